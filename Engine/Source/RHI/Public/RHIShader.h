#pragma once
// Shaders on the CPU. A shader is a C++ function compiled into the program; the command list
// calls vertex shaders once per vertex and pixel shaders once per covered pixel, in 2x2 quads
// so that derivatives (and through them mip selection) are those of the neighbouring pixels.
#include "CoreTypes.h"
#include "Containers/Map.h"
#include "Math/Color.h"
#include "Math/Matrix.h"
#include "Math/Vector2D.h"
#include "Math/Vector4.h"
#include "RHIResources.h"
#include "ShaderParameterMetadata.h"
#include "UObject/NameTypes.h"

inline constexpr int32 MaxShaderInterpolants = 16;

// A parameter set loose, by name (shaders whose parameters are not one structure).
struct FLooseShaderParameter
{
	uint8 Bytes[64] = {};
	uint32 NumBytes = 0;
	FRHITexture* Texture = nullptr;
	FRHISamplerState* Sampler = nullptr;
	FRHIUniformBuffer* UniformBuffer = nullptr;
};

// What a shader reads its parameters from: the bound root structure and the loose values.
struct FRHIShaderBindings
{
	const uint8* RootData = nullptr;
	const FShaderParametersMetadata* RootLayout = nullptr;
	TMap<FName, FLooseShaderParameter> Loose;
	int32 PermutationId = 0;

	template <typename T>
	const T& As() const
	{
		static const T Empty = T();
		return RootData ? *reinterpret_cast<const T*>(RootData) : Empty;
	}
	const FLooseShaderParameter* FindLoose(const TCHAR* Name) const { return Loose.Find(FName(Name)); }
	// By a name made once (static FName in shader code): no name lookup per pixel.
	const FLooseShaderParameter* FindLoose(FName Name) const { return Loose.Find(Name); }
	FRHITexture* GetTexture(FName Name) const
	{
		const FLooseShaderParameter* L = FindLoose(Name);
		return L && L->Texture ? L->Texture->GetReferencedTexture() : nullptr;
	}
	FRHISamplerState* GetSampler(FName Name) const
	{
		const FLooseShaderParameter* L = FindLoose(Name);
		return L ? L->Sampler : nullptr;
	}
	FRHIUniformBuffer* GetUniformBuffer(FName Name) const
	{
		const FLooseShaderParameter* L = FindLoose(Name);
		return L ? L->UniformBuffer : nullptr;
	}
	// Reads a value from a loose parameter or a root member of that name; 0 when unset.
	RHI_API FVector4f GetVector(const TCHAR* Name) const;
	RHI_API float GetFloat(const TCHAR* Name) const;
	RHI_API int32 GetInt(const TCHAR* Name) const;
	RHI_API FMatrix44f GetMatrix(const TCHAR* Name) const;
	RHI_API FRHITexture* GetTexture(const TCHAR* Name) const;
	RHI_API FRHISamplerState* GetSampler(const TCHAR* Name) const;
	RHI_API FRHIUniformBuffer* GetUniformBuffer(const TCHAR* Name) const;

private:
	const void* FindRaw(const TCHAR* Name, uint32& OutBytes) const;
};

struct FVertexShaderInput
{
	FVector4f Attributes[MaxVertexElementCount];	// by attribute index; unset ones are (0, 0, 0, 1)
	uint32 VertexId = 0;
	uint32 InstanceId = 0;
};

struct FVertexShaderOutput
{
	FVector4f Position = FVector4f(0, 0, 0, 1);	// clip space, y up
	FVector4f Interpolants[MaxShaderInterpolants];
	int32 NumInterpolants = 0;
};

struct FPixelShaderInput
{
	FVector4f SvPosition;	// pixel centre x + 0.5, y + 0.5, depth, 1 / w
	const FVector4f* Interpolants = nullptr;
	const FVector4f* DDX = nullptr;	// per interpolant, to the right-hand neighbour of the quad
	const FVector4f* DDY = nullptr;	// per interpolant, to the lower neighbour
	int32 NumInterpolants = 0;
	bool bIsFrontFace = true;

	FVector4f Get(int32 I) const { return I < NumInterpolants ? Interpolants[I] : FVector4f(0, 0, 0, 0); }
	FVector2f UV(int32 I) const { const FVector4f V = Get(I); return FVector2f(V.X, V.Y); }
	FVector2f DUVDX(int32 I) const { return I < NumInterpolants ? FVector2f(DDX[I].X, DDX[I].Y) : FVector2f(0, 0); }
	FVector2f DUVDY(int32 I) const { return I < NumInterpolants ? FVector2f(DDY[I].X, DDY[I].Y) : FVector2f(0, 0); }
};

struct FPixelShaderOutput
{
	FVector4f Color[MaxSimultaneousRenderTargets];
};

// Vertex shaders fill the output; pixel shaders return false to discard the pixel.
using FVertexShaderFunction = void (*)(const FVertexShaderInput&, FVertexShaderOutput&, const FRHIShaderBindings&);
using FPixelShaderFunction = bool (*)(const FPixelShaderInput&, FPixelShaderOutput&, const FRHIShaderBindings&);

class FRHIVertexShader : public FRHIResource
{
public:
	FRHIVertexShader(FVertexShaderFunction InFunction, const TCHAR* InName) : Function(InFunction), Name(InName) {}
	FVertexShaderFunction Function;
	FString Name;
	int32 PermutationId = 0;
};
class FRHIPixelShader : public FRHIResource
{
public:
	FRHIPixelShader(FPixelShaderFunction InFunction, const TCHAR* InName) : Function(InFunction), Name(InName) {}
	FPixelShaderFunction Function;
	FString Name;
	int32 PermutationId = 0;
};
using FRHIGraphicsShader = FRHIResource;
using FVertexShaderRHIRef = TRefCountPtr<FRHIVertexShader>;
using FPixelShaderRHIRef = TRefCountPtr<FRHIPixelShader>;

// Set by the render graph: the texture behind one of its graph textures, so that shaders can
// read graph-texture members of their parameters by name.
RHI_API extern FRHITexture* (*GResolveGraphTexture)(const void* GraphTexture);

// Texture reads as shader code makes them. A null texture reads 0; a null sampler is point
// sampling with clamping. Sample picks its mip from the UV derivatives.
namespace RHIShader
{
RHI_API FVector4f Sample(const FRHITexture* Texture, const FRHISamplerState* Sampler, FVector2f UV, FVector2f DUVDX,
	FVector2f DUVDY, int32 Slice = 0);
RHI_API FVector4f SampleLevel(const FRHITexture* Texture, const FRHISamplerState* Sampler, FVector2f UV, float Level,
	int32 Slice = 0);
RHI_API FVector4f Load(const FRHITexture* Texture, FIntPoint Pixel, int32 Mip = 0, int32 Slice = 0);
// One sample of a multisampled texture.
RHI_API FVector4f LoadSample(const FRHITexture* Texture, FIntPoint Pixel, int32 SampleIndex);
inline FVector4f ToVector(const FLinearColor& C) { return FVector4f(C.R, C.G, C.B, C.A); }
inline FLinearColor ToColor(const FVector4f& V) { return FLinearColor(V.X, V.Y, V.Z, V.W); }
}
