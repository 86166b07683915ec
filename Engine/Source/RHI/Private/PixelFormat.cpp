/*
 * Describes the pixel formats and converts single texels between their stored bytes and linear
 * colour. One table, indexed by the format, answers questions of name, block size and image size,
 * while DecodeTexel and EncodeTexel mirror each other format by format. Both go through the small
 * helpers for 8-bit, normalised and small-float channels, so a change to a format's bit layout has
 * to be made on both sides. Block-compressed formats have sizes here but no texel conversion.
 */
#include "PixelFormat.h"
#include "RHIPrivate.h"

#include "Math/Float16.h"

#include <cmath>
#include <cstring>
#include <vector>

const float* RHIHalfFloatValues()
{
	// Built once on first use, also when several threads arrive together, and not changed
	// afterwards, so the returned pointer stays valid. All 65536 codes have an entry, so any
	// uint16 can index it unchecked.
	static const std::vector<float> Values = [] {
		std::vector<float> V(65536);
		for (uint32 Code = 0; Code < 65536; ++Code) V[Code] = FFloat16::FromBits(uint16(Code)).GetFloat();
		return V;
	}();
	return Values.data();
}

// Indexed directly by EPixelFormat, so the rows must keep the order of the enum; the last column
// repeats the format of its row. The unknown row has zero block sizes, which must not reach a
// division.
const FPixelFormatInfo GPixelFormats[PF_MAX] = {
	{TEXT("unknown"), 0, 0, 0, 0, false, PF_Unknown},
	{TEXT("A32B32G32R32F"), 1, 1, 16, 4, true, PF_A32B32G32R32F},
	{TEXT("B8G8R8A8"), 1, 1, 4, 4, true, PF_B8G8R8A8},
	{TEXT("DXT1"), 4, 4, 8, 3, false, PF_DXT1},
	{TEXT("DXT3"), 4, 4, 16, 4, false, PF_DXT3},
	{TEXT("DXT5"), 4, 4, 16, 4, false, PF_DXT5},
	{TEXT("FloatRGB"), 1, 1, 4, 3, true, PF_FloatRGB},
	{TEXT("FloatRGBA"), 1, 1, 8, 4, true, PF_FloatRGBA},
	{TEXT("DepthStencil"), 1, 1, 4, 1, true, PF_DepthStencil},
	{TEXT("R32_FLOAT"), 1, 1, 4, 1, true, PF_R32_FLOAT},
	{TEXT("A2B10G10R10"), 1, 1, 4, 4, true, PF_A2B10G10R10},
	{TEXT("A16B16G16R16"), 1, 1, 8, 4, true, PF_A16B16G16R16},
	{TEXT("R16F"), 1, 1, 2, 1, true, PF_R16F},
	{TEXT("BC5"), 4, 4, 16, 2, false, PF_BC5},
	{TEXT("FloatR11G11B10"), 1, 1, 4, 3, true, PF_FloatR11G11B10},
	{TEXT("R5G6B5_UNORM"), 1, 1, 2, 3, true, PF_R5G6B5_UNORM},
	{TEXT("R8G8B8A8"), 1, 1, 4, 4, true, PF_R8G8B8A8},
	{TEXT("BC4"), 4, 4, 8, 1, false, PF_BC4},
	{TEXT("BC6H"), 4, 4, 16, 3, false, PF_BC6H},
	{TEXT("BC7"), 4, 4, 16, 4, false, PF_BC7},
	{TEXT("R8"), 1, 1, 1, 1, true, PF_R8},
	{TEXT("B5G5R5A1_UNORM"), 1, 1, 2, 4, true, PF_B5G5R5A1_UNORM},
};

bool IsBlockCompressedFormat(EPixelFormat Format)
{
	return IsValidPixelFormat(Format) && GPixelFormats[Format].BlockSizeX > 1;
}

bool IsSRGBCapableFormat(EPixelFormat Format)
{
	return Format == PF_B8G8R8A8 || Format == PF_R8G8B8A8 || Format == PF_R8;
}

// Tells how a format stores its values, not whether DecodeTexel can read it: PF_BC6H counts as
// float but has no case there.
bool IsFloatFormat(EPixelFormat Format)
{
	switch (Format)
	{
	case PF_A32B32G32R32F:
	case PF_FloatRGB:
	case PF_FloatRGBA:
	case PF_R32_FLOAT:
	case PF_R16F:
	case PF_FloatR11G11B10:
	case PF_BC6H: return true;
	default: return false;
	}
}

const TCHAR* GetPixelFormatString(EPixelFormat Format)
{
	return IsValidPixelFormat(Format) ? GPixelFormats[Format].Name : GPixelFormats[PF_Unknown].Name;
}

// Partial blocks count as whole ones: 10x10 in DXT1 is 3x3 blocks of 8 bytes, 72 in all. Sizes are
// widened to 64 bits before the rounding is added, so that sum cannot wrap. A depth of 0 counts as
// 1, while a width or height of 0 gives 0 bytes.
uint64 CalculateImageBytes(uint32 SizeX, uint32 SizeY, uint32 SizeZ, uint8 Format)
{
	if (!IsValidPixelFormat(Format)) return 0;
	const FPixelFormatInfo& Info = GPixelFormats[Format];
	const uint64 BlocksX = (uint64(SizeX) + Info.BlockSizeX - 1) / Info.BlockSizeX;
	const uint64 BlocksY = (uint64(SizeY) + Info.BlockSizeY - 1) / Info.BlockSizeY;
	return BlocksX * BlocksY * uint64(Info.BlockBytes) * uint64(SizeZ > 0 ? SizeZ : 1);
}

namespace
{
// V == V fails for NaN alone, which becomes 0; converting a NaN to an integer later would be
// undefined.
float Saturate(float V) { return V == V ? (V < 0.f ? 0.f : (V > 1.f ? 1.f : V)) : 0.f; }

// Rounds to the nearest code: 0.5 with MaxCode 255 gives floor(127.5 + 0.5) = 128.
uint32 QuantizeUnorm(float V, uint32 MaxCode) { return uint32(std::floor(Saturate(V) * float(MaxCode) + 0.5f)); }

float LinearToSRGB(float C)
{
	C = Saturate(C);
	return C <= 0.0031308f ? C * 12.92f : 1.055f * std::pow(C, 1.f / 2.4f) - 0.055f;
}

// Callers pass false for alpha, which is stored linearly even in sRGB textures.
uint8 EncodeByte(float V, bool bSRGB) { return uint8(QuantizeUnorm(bSRGB ? LinearToSRGB(V) : V, 255)); }
float DecodeByte(uint8 B, bool bSRGB) { return bSRGB ? FLinearColor::sRGBToLinearTable[B] : float(B) / 255.f; }

// Unsigned small floats (5-bit exponent) through the half-float bits: they share its exponent.
uint32 ToSmallFloat(float V, int32 MantissaBits)
{
	if (!(V > 0.f)) return 0;	// negatives and NaN clamp to 0
	const uint16 H = FFloat16(V).Encoded & 0x7fff;
	// Infinity keeps the full exponent with an empty mantissa: 0x7c0 for 6 mantissa bits.
	if ((H & 0x7c00) == 0x7c00) return (0x1fu << MantissaBits);	// infinity
	const int32 Drop = 10 - MantissaBits;
	// A carry out of the mantissa moves into the exponent, which is the right next value. For 1.0
	// and 6 bits, (0x3c00 + 8) >> 4 = 0x3c0.
	uint32 R = (uint32(H) + (1u << (Drop - 1))) >> Drop;	// round to nearest
	// The largest finite code, 0x7bf for 6 bits. The half 0x7bff would round up to 0x7c0,
	// infinity, and is held here instead.
	const uint32 Max = (0x1eu << MantissaBits) | ((1u << MantissaBits) - 1);
	return R > Max ? Max : R;
}
float FromSmallFloat(uint32 Bits, int32 MantissaBits)
{
	// Shifting the mantissa back up gives a half-float with a clear sign bit: 0x3c0 << 4 = 0x3c00,
	// which is 1.0.
	return RHIHalfFloatValues()[uint16(Bits << (10 - MantissaBits))];
}
}

namespace UE::PixelFormat
{
// T must hold one whole texel of Format. Values wider than a byte are copied out with memcpy, so T
// needs no alignment. Channels a format lacks read as 0, a missing alpha as 1, and formats without
// a case give transparent black.
FLinearColor DecodeTexel(EPixelFormat Format, const uint8* T, bool bSRGB)
{
	switch (Format)
	{
	case PF_B8G8R8A8: return FLinearColor(DecodeByte(T[2], bSRGB), DecodeByte(T[1], bSRGB), DecodeByte(T[0], bSRGB), T[3] / 255.f);
	case PF_R8G8B8A8: return FLinearColor(DecodeByte(T[0], bSRGB), DecodeByte(T[1], bSRGB), DecodeByte(T[2], bSRGB), T[3] / 255.f);
	case PF_R8: return FLinearColor(DecodeByte(T[0], bSRGB), 0.f, 0.f, 1.f);
	case PF_R16F: { uint16 H; std::memcpy(&H, T, 2); return FLinearColor(RHIHalfFloatValues()[H], 0.f, 0.f, 1.f); }
	case PF_R32_FLOAT:
	case PF_DepthStencil: { float F; std::memcpy(&F, T, 4); return FLinearColor(F, 0.f, 0.f, 1.f); }
	case PF_A32B32G32R32F: { FLinearColor C; std::memcpy(&C, T, 16); return C; }
	case PF_FloatRGBA:
	{
		uint16 H[4];
		std::memcpy(H, T, 8);
		const float* Half = RHIHalfFloatValues();
		return FLinearColor(Half[H[0]], Half[H[1]], Half[H[2]], Half[H[3]]);
	}
	case PF_A16B16G16R16:
	{
		uint16 U[4];
		std::memcpy(U, T, 8);
		return FLinearColor(U[0] / 65535.f, U[1] / 65535.f, U[2] / 65535.f, U[3] / 65535.f);
	}
	case PF_FloatRGB:
	case PF_FloatR11G11B10:
	{
		uint32 P;
		std::memcpy(&P, T, 4);
		// Red sits in bits 0-10 and green in 11-21, with 6 mantissa bits each; blue has the upper
		// 10 bits and just 5 mantissa bits.
		return FLinearColor(FromSmallFloat(P & 0x7ff, 6), FromSmallFloat((P >> 11) & 0x7ff, 6), FromSmallFloat(P >> 22, 5), 1.f);
	}
	case PF_A2B10G10R10:
	{
		uint32 P;
		std::memcpy(&P, T, 4);
		return FLinearColor((P & 0x3ff) / 1023.f, ((P >> 10) & 0x3ff) / 1023.f, ((P >> 20) & 0x3ff) / 1023.f, (P >> 30) / 3.f);
	}
	case PF_R5G6B5_UNORM:
	{
		uint16 P;
		std::memcpy(&P, T, 2);
		return FLinearColor((P >> 11) / 31.f, ((P >> 5) & 0x3f) / 63.f, (P & 0x1f) / 31.f, 1.f);
	}
	case PF_B5G5R5A1_UNORM:
	{
		uint16 P;
		std::memcpy(&P, T, 2);
		return FLinearColor(((P >> 10) & 0x1f) / 31.f, ((P >> 5) & 0x1f) / 31.f, (P & 0x1f) / 31.f, float(P >> 15));
	}
	default: return FLinearColor(0.f, 0.f, 0.f, 0.f);
	}
}

// The inverse of DecodeTexel, up to rounding and clamping. Channels the format lacks are dropped,
// and a format without a case leaves T untouched.
void EncodeTexel(EPixelFormat Format, const FLinearColor& C, uint8* T, bool bSRGB)
{
	switch (Format)
	{
	case PF_B8G8R8A8:
		T[0] = EncodeByte(C.B, bSRGB);
		T[1] = EncodeByte(C.G, bSRGB);
		T[2] = EncodeByte(C.R, bSRGB);
		T[3] = EncodeByte(C.A, false);
		break;
	case PF_R8G8B8A8:
		T[0] = EncodeByte(C.R, bSRGB);
		T[1] = EncodeByte(C.G, bSRGB);
		T[2] = EncodeByte(C.B, bSRGB);
		T[3] = EncodeByte(C.A, false);
		break;
	case PF_R8: T[0] = EncodeByte(C.R, bSRGB); break;
	case PF_R16F: { const uint16 H = FFloat16(C.R).Encoded; std::memcpy(T, &H, 2); break; }
	case PF_R32_FLOAT:
	case PF_DepthStencil: std::memcpy(T, &C.R, 4); break;
	case PF_A32B32G32R32F: std::memcpy(T, &C, 16); break;
	case PF_FloatRGBA:
	{
		const uint16 H[4] = {FFloat16(C.R).Encoded, FFloat16(C.G).Encoded, FFloat16(C.B).Encoded, FFloat16(C.A).Encoded};
		std::memcpy(T, H, 8);
		break;
	}
	case PF_A16B16G16R16:
	{
		// Normalised formats clamp to 0..1 before they are packed, so no channel can spill into
		// its neighbour's bits.
		const uint16 U[4] = {uint16(QuantizeUnorm(C.R, 65535)), uint16(QuantizeUnorm(C.G, 65535)), uint16(QuantizeUnorm(C.B, 65535)),
			uint16(QuantizeUnorm(C.A, 65535))};
		std::memcpy(T, U, 8);
		break;
	}
	case PF_FloatRGB:
	case PF_FloatR11G11B10:
	{
		const uint32 P = ToSmallFloat(C.R, 6) | (ToSmallFloat(C.G, 6) << 11) | (ToSmallFloat(C.B, 5) << 22);
		std::memcpy(T, &P, 4);
		break;
	}
	case PF_A2B10G10R10:
	{
		// Alpha has two bits, so 0.5 becomes code 2 and decodes as 2/3.
		const uint32 P = QuantizeUnorm(C.R, 1023) | (QuantizeUnorm(C.G, 1023) << 10) | (QuantizeUnorm(C.B, 1023) << 20)
			| (QuantizeUnorm(C.A, 3) << 30);
		std::memcpy(T, &P, 4);
		break;
	}
	case PF_R5G6B5_UNORM:
	{
		const uint16 P = uint16((QuantizeUnorm(C.R, 31) << 11) | (QuantizeUnorm(C.G, 63) << 5) | QuantizeUnorm(C.B, 31));
		std::memcpy(T, &P, 2);
		break;
	}
	case PF_B5G5R5A1_UNORM:
	{
		// One-bit alpha: 0.5 and above is stored as 1, anything lower as 0.
		const uint16 P = uint16((QuantizeUnorm(C.A, 1) << 15) | (QuantizeUnorm(C.R, 31) << 10) | (QuantizeUnorm(C.G, 31) << 5)
			| QuantizeUnorm(C.B, 31));
		std::memcpy(T, &P, 2);
		break;
	}
	default: break;
	}
}
}
