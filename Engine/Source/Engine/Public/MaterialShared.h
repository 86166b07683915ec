#pragma once
// What the render thread knows of a material: its render proxy (the parameter values a draw
// reads), its FMaterial (domain, blend mode, shading models, the shaders its filter admits)
// and the registered C++ function that computes it.
#include "CoreMinimal.h"
#include "GlobalShader.h"
#include "Misc/Guid.h"
#include "RHIShader.h"
#include "UObject/Object.h"

#include <atomic>

class FMaterial;
class FMaterialRenderProxy;
class UMaterialInterface;
class UTexture;

namespace EMaterialQualityLevel
{
enum Type : uint8 { Low, High, Medium, Epic, Num };
}

UENUM(EMaterialDomain, uint8, Engine, MD_Surface, MD_DeferredDecal, MD_LightFunction, MD_Volume, MD_PostProcess, MD_UI,
	MD_RuntimeVirtualTexture)
using enum EMaterialDomain;

UENUM(EBlendMode, uint8, Engine, BLEND_Opaque, BLEND_Masked, BLEND_Translucent, BLEND_Additive, BLEND_Modulate,
	BLEND_AlphaComposite, BLEND_AlphaHoldout)
using enum EBlendMode;

UENUM(EMaterialShadingModel, uint8, Engine, MSM_Unlit, MSM_DefaultLit, MSM_Subsurface, MSM_PreintegratedSkin, MSM_ClearCoat,
	MSM_SubsurfaceProfile, MSM_TwoSidedFoliage, MSM_Hair, MSM_Cloth, MSM_Eye, MSM_SingleLayerWater, MSM_ThinTranslucent)
using enum EMaterialShadingModel;

struct FMaterialShadingModelField
{
	uint16 ShadingModelField = 0;
	FMaterialShadingModelField() = default;
	FMaterialShadingModelField(EMaterialShadingModel Model) { AddShadingModel(Model); }
	void AddShadingModel(EMaterialShadingModel M) { ShadingModelField |= uint16(1u << uint32(M)); }
	void RemoveShadingModel(EMaterialShadingModel M) { ShadingModelField &= uint16(~(1u << uint32(M))); }
	bool HasShadingModel(EMaterialShadingModel M) const { return (ShadingModelField & (1u << uint32(M))) != 0; }
	bool HasOnlyShadingModel(EMaterialShadingModel M) const { return ShadingModelField == uint16(1u << uint32(M)); }
	bool IsUnlit() const { return HasShadingModel(MSM_Unlit); }
	bool IsValid() const { return ShadingModelField != 0; }
	int32 CountShadingModels() const { return __builtin_popcount(ShadingModelField); }
	bool operator==(const FMaterialShadingModelField& O) const { return ShadingModelField == O.ShadingModelField; }
};

enum class EMaterialParameterAssociation : uint8 { LayerParameter, BlendParameter, GlobalParameter };

struct FMaterialParameterInfo
{
	FName Name;
	EMaterialParameterAssociation Association = EMaterialParameterAssociation::GlobalParameter;
	int32 Index = INDEX_NONE;
	FMaterialParameterInfo() = default;
	FMaterialParameterInfo(FName InName, EMaterialParameterAssociation InAssociation = EMaterialParameterAssociation::GlobalParameter,
		int32 InIndex = INDEX_NONE)
		: Name(InName), Association(InAssociation), Index(InIndex)
	{
	}
	bool operator==(const FMaterialParameterInfo& O) const { return Name == O.Name && Association == O.Association && Index == O.Index; }
};
using FHashedMaterialParameterInfo = FMaterialParameterInfo;

enum class EMaterialParameterType : uint8 { Scalar, Vector, DoubleVector, Texture, Font, RuntimeVirtualTexture, StaticSwitch };

struct FMaterialParameterValue
{
	EMaterialParameterType Type = EMaterialParameterType::Scalar;
	FLinearColor Vector = FLinearColor::Black;
	UTexture* Texture = nullptr;
	FMaterialParameterValue() = default;
	FMaterialParameterValue(float V) : Type(EMaterialParameterType::Scalar), Vector(V, 0, 0, 0) {}
	FMaterialParameterValue(const FLinearColor& V) : Type(EMaterialParameterType::Vector), Vector(V) {}
	FMaterialParameterValue(UTexture* T) : Type(EMaterialParameterType::Texture), Texture(T) {}
	float AsScalar() const { return Vector.R; }
	FLinearColor AsLinearColor() const { return Vector; }
	UTexture* AsTexture() const { return Texture; }
};

struct FMaterialRenderContext
{
};

// The render thread's view of a material's parameters. Made and changed by render commands,
// and deleted on the render thread.
class FMaterialRenderProxy
{
public:
	ENGINE_API explicit FMaterialRenderProxy(FString InMaterialName = FString());
	ENGINE_API virtual ~FMaterialRenderProxy();
	FMaterialRenderProxy(const FMaterialRenderProxy&) = delete;
	FMaterialRenderProxy& operator=(const FMaterialRenderProxy&) = delete;

	virtual const FMaterial* GetMaterialNoFallback(ERHIFeatureLevel::Type FeatureLevel) const = 0;
	virtual const FMaterialRenderProxy* GetFallback(ERHIFeatureLevel::Type FeatureLevel) const = 0;
	virtual UMaterialInterface* GetMaterialInterface() const { return nullptr; }
	virtual bool GetParameterValue(EMaterialParameterType Type, const FHashedMaterialParameterInfo& ParameterInfo,
		FMaterialParameterValue& OutValue, const FMaterialRenderContext& Context) const = 0;

	// The material to draw with: this proxy's, else its fallback's.
	ENGINE_API const FMaterial& GetMaterialWithFallback(ERHIFeatureLevel::Type FeatureLevel, const FMaterialRenderProxy*& OutFallbackProxy) const;
	ENGINE_API const FMaterial* GetIncompleteMaterialWithFallback(ERHIFeatureLevel::Type FeatureLevel) const;

	// Cached values are dropped (and the revision moves on) when parameters change; draws
	// re-cache. Both are counted so that callers can see what they caused.
	ENGINE_API void InvalidateUniformExpressionCache(bool bRecreateUniformBuffer);
	ENGINE_API void CacheUniformExpressions(bool bRecreateUniformBuffer);
	ENGINE_API void CacheUniformExpressions_GameThread(bool bRecreateUniformBuffer);
	bool IsUniformExpressionCacheValid() const { return bCacheValid; }
	uint32 GetRevision() const { return Revision.load(); }
	uint32 GetNumInvalidations() const { return NumInvalidations.load(); }
	uint32 GetNumCacheUpdates() const { return NumCacheUpdates.load(); }
	const FString& GetMaterialName() const { return MaterialName; }

	// Proxies alive now (tests check that deletion happened on the render thread).
	ENGINE_API static int32 GetNumLiveProxies();
	// Deletes the proxy on the render thread (at once when already there).
	ENGINE_API static void DeleteOnRenderThread(FMaterialRenderProxy* Proxy);

private:
	FString MaterialName;
	std::atomic<uint32> Revision{0};
	std::atomic<uint32> NumInvalidations{0};
	std::atomic<uint32> NumCacheUpdates{0};
	bool bCacheValid = false;
};

// The inputs of a material's function at one pixel.
struct FMaterialPixelParameters
{
	FVector2f TexCoords[4] = {FVector2f(0, 0), FVector2f(0, 0), FVector2f(0, 0), FVector2f(0, 0)};
	FVector2f TexCoordsDDX[4] = {FVector2f(0, 0), FVector2f(0, 0), FVector2f(0, 0), FVector2f(0, 0)};
	FVector2f TexCoordsDDY[4] = {FVector2f(0, 0), FVector2f(0, 0), FVector2f(0, 0), FVector2f(0, 0)};
	FLinearColor VertexColor = FLinearColor::White;
	FVector4f SvPosition = FVector4f(0, 0, 0, 1);
	bool bFrontFace = true;
	float Time = 0.f;
	const FMaterialRenderProxy* Proxy = nullptr;
	const FMaterial* Material = nullptr;

	// Parameter reads through the proxy; the default when it does not know the name.
	ENGINE_API float GetScalar(FName Name, float Default = 0.f) const;
	ENGINE_API FLinearColor GetVector(FName Name, const FLinearColor& Default = FLinearColor::Black) const;
	// A texture parameter sampled with its texture's sampler at a UV set; Default without one.
	ENGINE_API FLinearColor SampleTexture(FName Name, int32 UVIndex, const FLinearColor& Default = FLinearColor::White) const;
};

struct FMaterialPixelOutputs
{
	FLinearColor EmissiveColor = FLinearColor::Black;
	float Opacity = 1.f;
	float OpacityMask = 1.f;
};

using FMaterialFunction = void (*)(const FMaterialPixelParameters&, FMaterialPixelOutputs&);

struct FMaterialFunctionRegistration
{
	ENGINE_API FMaterialFunctionRegistration(const TCHAR* Name, FMaterialFunction Function);
	ENGINE_API static FMaterialFunction Find(FName Name);
};
#define IMPLEMENT_MATERIAL_FUNCTION(Name, Function) \
	static FMaterialFunctionRegistration UE_SHADER_CONCAT(GMaterialFunction, __LINE__)(TEXT(Name), Function);

class FMaterialShaderType;

struct FMaterialShaderParameters
{
	EMaterialDomain MaterialDomain = MD_Surface;
	FMaterialShadingModelField ShadingModels;
	EBlendMode BlendMode = BLEND_Opaque;
	bool bIsDefaultMaterial = false;
	bool bIsTwoSided = false;
	bool bIsWireframe = false;
};

struct FMaterialShaderPermutationParameters : FShaderPermutationParameters
{
	FMaterialShaderParameters MaterialParameters;
};

// The render-thread material. Its shader map holds every material shader type whose filter
// admits this material, compiled from the program's entry points.
class FMaterial
{
public:
	ENGINE_API FMaterial(const FString& InName, const FMaterialShaderParameters& InParameters, FName InFunction, float InOpacityMaskClipValue,
		bool bInDisableDepthTest);
	ENGINE_API ~FMaterial();

	EMaterialDomain GetMaterialDomain() const { return Parameters.MaterialDomain; }
	EBlendMode GetBlendMode() const { return Parameters.BlendMode; }
	FMaterialShadingModelField GetShadingModels() const { return Parameters.ShadingModels; }
	bool IsTwoSided() const { return Parameters.bIsTwoSided; }
	bool IsWireframe() const { return Parameters.bIsWireframe; }
	bool IsDefaultMaterial() const { return Parameters.bIsDefaultMaterial; }
	bool ShouldDisableDepthTest() const { return bDisableDepthTest; }
	bool IsMasked() const { return Parameters.BlendMode == BLEND_Masked; }
	bool IsTranslucent() const { return Parameters.BlendMode != BLEND_Opaque && Parameters.BlendMode != BLEND_Masked; }
	float GetOpacityMaskClipValue() const { return OpacityMaskClipValue; }
	const FString& GetFriendlyName() const { return Name; }
	const FMaterialShaderParameters& GetShaderParameters() const { return Parameters; }

	// Runs the material's function (the default one when it names none or an unknown one).
	ENGINE_API void Evaluate(const FMaterialPixelParameters& In, FMaterialPixelOutputs& Out) const;

	// The compiled shader of a type, or null when the filter left it out or it has no code.
	ENGINE_API FShader* GetShader(FShaderType* Type, int32 PermutationId = 0) const;
	template <typename ShaderType>
	TShaderRef<ShaderType> GetShader(int32 PermutationId = 0) const
	{
		return TShaderRef<ShaderType>(static_cast<ShaderType*>(GetShader(&ShaderType::GetStaticType(), PermutationId)));
	}
	bool HasShader(FShaderType* Type, int32 PermutationId = 0) const { return GetShader(Type, PermutationId) != nullptr; }
	// The shader types this material holds, in registration order.
	ENGINE_API TArray<FShaderType*> GetShaderTypes() const;
	const FMaterial* GetRenderingThreadShaderMap() const { return this; }

private:
	FString Name;
	FMaterialShaderParameters Parameters;
	FMaterialFunction Function;
	float OpacityMaskClipValue;
	bool bDisableDepthTest;
	TArray<TPair<FShaderType*, TArray<FShader*>>> Shaders;
};
