#include "RHIShader.h"
#include "RHIPrivate.h"

#include <cmath>
#include <cstring>

FRHITexture* (*GResolveGraphTexture)(const void* GraphTexture) = nullptr;

const void* FRHIShaderBindings::FindRaw(const TCHAR* Name, uint32& OutBytes) const
{
	if (const FLooseShaderParameter* L = FindLoose(Name))
	{
		OutBytes = L->NumBytes;
		return L->Bytes;
	}
	if (RootData && RootLayout)
		if (const FShaderParametersMetadata::FMember* M = RootLayout->FindMember(Name))
		{
			OutBytes = M->NumRows * M->NumColumns * 4 * FMath::Max(M->NumElements, 1u);
			return RootData + M->Offset;
		}
	OutBytes = 0;
	return nullptr;
}

FVector4f FRHIShaderBindings::GetVector(const TCHAR* Name) const
{
	uint32 Bytes = 0;
	float V[4] = {0, 0, 0, 0};
	if (const void* P = FindRaw(Name, Bytes)) std::memcpy(V, P, FMath::Min(Bytes, 16u));
	return FVector4f(V[0], V[1], V[2], V[3]);
}

float FRHIShaderBindings::GetFloat(const TCHAR* Name) const { return GetVector(Name).X; }

int32 FRHIShaderBindings::GetInt(const TCHAR* Name) const
{
	uint32 Bytes = 0;
	int32 V = 0;
	if (const void* P = FindRaw(Name, Bytes)) std::memcpy(&V, P, FMath::Min(Bytes, 4u));
	return V;
}

FMatrix44f FRHIShaderBindings::GetMatrix(const TCHAR* Name) const
{
	uint32 Bytes = 0;
	FMatrix44f M = FMatrix44f::Identity;
	if (const void* P = FindRaw(Name, Bytes); P && Bytes >= 64) std::memcpy(&M, P, 64);
	return M;
}

namespace
{
template <typename T>
T* RootPointer(const FRHIShaderBindings& B, const TCHAR* Name, EUniformBufferBaseType Kind)
{
	if (!B.RootData || !B.RootLayout) return nullptr;
	const FShaderParametersMetadata::FMember* M = B.RootLayout->FindMember(Name);
	if (!M) return nullptr;
	void* P = nullptr;
	std::memcpy(&P, B.RootData + M->Offset, sizeof(P));
	if (M->BaseType == Kind) return static_cast<T*>(P);
	if constexpr (std::is_same_v<T, FRHITexture>)
		if (M->BaseType == UBMT_RDG_TEXTURE && P && GResolveGraphTexture) return GResolveGraphTexture(P);
	return nullptr;
}
}

FRHITexture* FRHIShaderBindings::GetTexture(const TCHAR* Name) const
{
	FRHITexture* T = nullptr;
	if (const FLooseShaderParameter* L = FindLoose(Name)) T = L->Texture;
	else T = RootPointer<FRHITexture>(*this, Name, UBMT_TEXTURE);
	return T ? T->GetReferencedTexture() : nullptr;
}

FRHISamplerState* FRHIShaderBindings::GetSampler(const TCHAR* Name) const
{
	if (const FLooseShaderParameter* L = FindLoose(Name)) return L->Sampler;
	return RootPointer<FRHISamplerState>(*this, Name, UBMT_SAMPLER);
}

FRHIUniformBuffer* FRHIShaderBindings::GetUniformBuffer(const TCHAR* Name) const
{
	if (const FLooseShaderParameter* L = FindLoose(Name)) return L->UniformBuffer;
	return RootPointer<FRHIUniformBuffer>(*this, Name, UBMT_REFERENCED_STRUCT);
}

namespace RHIShader
{
namespace
{
int32 Address(int32 I, int32 Size, ESamplerAddressMode Mode, bool& bBorder)
{
	switch (Mode)
	{
	case AM_Wrap: { const int32 M = I % Size; return M < 0 ? M + Size : M; }
	case AM_Mirror:
	{
		const int32 Period = 2 * Size;
		int32 M = I % Period;
		if (M < 0) M += Period;
		return M < Size ? M : Period - 1 - M;
	}
	case AM_Border:
		if (I < 0 || I >= Size) bBorder = true;
		return FMath::Clamp(I, 0, Size - 1);
	default: return FMath::Clamp(I, 0, Size - 1);
	}
}

// The layouts the UI's textures and data rows use, decoded in place; the rest go through the
// format's decoder. Each gives the decoder's very values.
enum class ETexelLayout : uint8
{
	Generic,
	B8G8R8A8,
	R8G8B8A8,
	R8,
	FloatRGBA,
	A32B32G32R32F,
};

ETexelLayout LayoutOf(EPixelFormat Format)
{
	switch (Format)
	{
	case PF_B8G8R8A8: return ETexelLayout::B8G8R8A8;
	case PF_R8G8B8A8: return ETexelLayout::R8G8B8A8;
	case PF_R8: return ETexelLayout::R8;
	case PF_FloatRGBA: return ETexelLayout::FloatRGBA;
	case PF_A32B32G32R32F: return ETexelLayout::A32B32G32R32F;
	default: return ETexelLayout::Generic;
	}
}

// One mip of a texture as the sampler reads it, looked up once per sample rather than per texel.
struct FMipView
{
	const uint8* Data = nullptr;
	FIntPoint Extent;
	uint64 TexelStride = 0;	// a texel's bytes times the samples it holds: texels read sample 0
	EPixelFormat Format = PF_Unknown;
	bool bSRGB = false;
	ETexelLayout Layout = ETexelLayout::Generic;
	const float* Half = nullptr;	// the half-float values, for the layouts that hold them

	FMipView(const FRHITexture* T, int32 Mip, int32 Slice)
		: Data(T->GetMipData(Mip, Slice)), Extent(T->GetDesc().GetMipExtent(Mip)),
		  TexelStride(uint64(T->GetNumSamples()) * T->GetBytesPerTexel()), Format(T->GetFormat()), bSRGB(T->IsSRGB()),
		  Layout(LayoutOf(Format)), Half(Layout == ETexelLayout::FloatRGBA ? RHIHalfFloatValues() : nullptr)
	{
	}
};

// float(B) / 255.f for every code, made when compiling: a table read in place of a division per channel.
struct FUnormTable
{
	float Values[256];
	constexpr FUnormTable() : Values()
	{
		for (int32 B = 0; B < 256; ++B) Values[B] = float(B) / 255.f;
	}
};
constexpr FUnormTable GRHIShaderUnorm8;

inline float DecodeChannel(uint8 B, bool bSRGB) { return bSRGB ? FLinearColor::sRGBToLinearTable[B] : GRHIShaderUnorm8.Values[B]; }

inline FLinearColor DecodeIn(ETexelLayout Layout, EPixelFormat Format, bool bSRGB, const float* Half, const uint8* P)
{
	switch (Layout)
	{
	case ETexelLayout::B8G8R8A8: return FLinearColor(DecodeChannel(P[2], bSRGB), DecodeChannel(P[1], bSRGB), DecodeChannel(P[0], bSRGB), GRHIShaderUnorm8.Values[P[3]]);
	case ETexelLayout::R8G8B8A8: return FLinearColor(DecodeChannel(P[0], bSRGB), DecodeChannel(P[1], bSRGB), DecodeChannel(P[2], bSRGB), GRHIShaderUnorm8.Values[P[3]]);
	case ETexelLayout::R8: return FLinearColor(DecodeChannel(P[0], bSRGB), 0.f, 0.f, 1.f);
	case ETexelLayout::FloatRGBA:
	{
		uint16 H[4];
		std::memcpy(H, P, 8);
		return FLinearColor(Half[H[0]], Half[H[1]], Half[H[2]], Half[H[3]]);
	}
	case ETexelLayout::A32B32G32R32F:
	{
		FLinearColor C;
		std::memcpy(&C, P, 16);
		return C;
	}
	default: return UE::PixelFormat::DecodeTexel(Format, P, bSRGB);
	}
}

inline FLinearColor DecodeAt(const FMipView& M, const uint8* P) { return DecodeIn(M.Layout, M.Format, M.bSRGB, M.Half, P); }

FLinearColor Fetch(const FMipView& M, const FSamplerStateInitializerRHI& S, int32 X, int32 Y)
{
	bool bBorder = false;
	X = Address(X, M.Extent.X, S.AddressU, bBorder);
	Y = Address(Y, M.Extent.Y, S.AddressV, bBorder);
	if (bBorder) return S.BorderColor;
	return DecodeAt(M, M.Data + (uint64(Y) * uint64(M.Extent.X) + uint64(X)) * M.TexelStride);
}

FLinearColor SampleMip(const FRHITexture* T, const FSamplerStateInitializerRHI& S, FVector2f UV, int32 Mip, int32 Slice, bool bLinear)
{
	const FMipView M(T, Mip, Slice);
	const FIntPoint E = M.Extent;
	const float U = UV.X * float(E.X);
	const float V = UV.Y * float(E.Y);
	if (!bLinear) return Fetch(M, S, int32(std::floor(U)), int32(std::floor(V)));
	const float FU = U - 0.5f;
	const float FV = V - 0.5f;
	const int32 X0 = int32(std::floor(FU));
	const int32 Y0 = int32(std::floor(FV));
	const float AX = FU - float(X0);
	const float AY = FV - float(Y0);
	FLinearColor C00, C10, C01, C11;
	if (X0 >= 0 && Y0 >= 0 && X0 + 1 < E.X && Y0 + 1 < E.Y)
	{
		// All four inside: every address mode leaves them where they are.
		const uint8* P00 = M.Data + (uint64(Y0) * uint64(E.X) + uint64(X0)) * M.TexelStride;
		const uint8* P01 = P00 + uint64(E.X) * M.TexelStride;
		C00 = DecodeAt(M, P00);
		C10 = DecodeAt(M, P00 + M.TexelStride);
		C01 = DecodeAt(M, P01);
		C11 = DecodeAt(M, P01 + M.TexelStride);
	}
	else
	{
		C00 = Fetch(M, S, X0, Y0);
		C10 = Fetch(M, S, X0 + 1, Y0);
		C01 = Fetch(M, S, X0, Y0 + 1);
		C11 = Fetch(M, S, X0 + 1, Y0 + 1);
	}
	return (C00 * (1.f - AX) + C10 * AX) * (1.f - AY) + (C01 * (1.f - AX) + C11 * AX) * AY;
}

const FSamplerStateInitializerRHI& SamplerOf(const FRHISamplerState* Sampler)
{
	static const FSamplerStateInitializerRHI PointClamp = [] {
		FSamplerStateInitializerRHI I;
		I.AddressU = I.AddressV = I.AddressW = AM_Clamp;
		return I;
	}();
	return Sampler ? Sampler->Initializer : PointClamp;
}

bool Readable(const FRHITexture*& T, int32& Slice)
{
	if (T) T = T->GetReferencedTexture();
	if (!T) return false;
	const EPixelFormat Format = T->GetFormat();
	if (IsValidPixelFormat(Format) && GPixelFormats[Format].BlockSizeX > 1) return false;
	Slice = FMath::Clamp(Slice, 0, int32(T->GetDesc().ArraySize) - 1);
	return true;
}
}

FVector4f SampleLevel(const FRHITexture* T, const FRHISamplerState* Sampler, FVector2f UV, float Level, int32 Slice)
{
	if (!Readable(T, Slice)) return FVector4f(0, 0, 0, 0);
	const FSamplerStateInitializerRHI& S = SamplerOf(Sampler);
	const int32 MaxMip = int32(T->GetNumMips()) - 1;
	Level = FMath::Clamp(Level, 0.f, float(MaxMip));
	const bool bLinear = S.Filter != SF_Point && S.Filter != SF_AnisotropicPoint;
	if (S.Filter == SF_Trilinear || S.Filter == SF_AnisotropicLinear)
	{
		const int32 M0 = int32(std::floor(Level));
		const int32 M1 = FMath::Min(M0 + 1, MaxMip);
		const float F = Level - float(M0);
		const FLinearColor A = SampleMip(T, S, UV, M0, Slice, true);
		if (F <= 0.f || M1 == M0) return ToVector(A);
		return ToVector(A * (1.f - F) + SampleMip(T, S, UV, M1, Slice, true) * F);
	}
	return ToVector(SampleMip(T, S, UV, FMath::Clamp(int32(std::floor(Level + 0.5f)), 0, MaxMip), Slice, bLinear));
}

FVector4f Sample(const FRHITexture* T, const FRHISamplerState* Sampler, FVector2f UV, FVector2f DX, FVector2f DY, int32 Slice)
{
	if (!T) return FVector4f(0, 0, 0, 0);
	T = T->GetReferencedTexture();
	float Level = 0.f;
	if (T->GetNumMips() > 1)
	{
		const FIntPoint E = T->GetSizeXY();
		const float LX = (DX.X * E.X) * (DX.X * E.X) + (DX.Y * E.Y) * (DX.Y * E.Y);
		const float LY = (DY.X * E.X) * (DY.X * E.X) + (DY.Y * E.Y) * (DY.Y * E.Y);
		const float L = FMath::Max(LX, LY);
		Level = L > 0.f ? 0.5f * std::log2(L) : 0.f;
	}
	return SampleLevel(T, Sampler, UV, Level, Slice);
}

FVector4f Load(const FRHITexture* T, FIntPoint P, int32 Mip, int32 Slice)
{
	if (!Readable(T, Slice) || Mip < 0 || Mip >= int32(T->GetNumMips())) return FVector4f(0, 0, 0, 0);
	// As ReadTexel reads sample 0, with the layouts data rows use most read in place.
	const FIntPoint E = T->GetDesc().GetMipExtent(Mip);
	if (P.X < 0 || P.Y < 0 || P.X >= E.X || P.Y >= E.Y) return FVector4f(0, 0, 0, 0);
	const uint8* Texel = T->GetMipData(Mip, Slice) + (uint64(P.Y) * uint64(E.X) + uint64(P.X)) * uint64(T->GetNumSamples()) * T->GetBytesPerTexel();
	const ETexelLayout Layout = LayoutOf(T->GetFormat());
	return ToVector(DecodeIn(Layout, T->GetFormat(), T->IsSRGB(), Layout == ETexelLayout::FloatRGBA ? RHIHalfFloatValues() : nullptr, Texel));
}

FVector4f LoadSample(const FRHITexture* T, FIntPoint P, int32 SampleIndex)
{
	int32 Slice = 0;
	if (!Readable(T, Slice)) return FVector4f(0, 0, 0, 0);
	return ToVector(T->ReadTexel(P.X, P.Y, 0, 0, SampleIndex));
}
}
