#pragma once
// Pixel formats: their block layout (for sizes and pitches) and, for every uncompressed
// format, how a texel turns into four floats and back. Compressed formats are known by size
// only: memory reports count whole blocks, nothing samples or renders them.
#include "CoreTypes.h"
#include "Math/Color.h"

enum EPixelFormat : uint8
{
	PF_Unknown = 0,
	PF_A32B32G32R32F,
	PF_B8G8R8A8,
	PF_DXT1,
	PF_DXT3,
	PF_DXT5,
	PF_FloatRGB,
	PF_FloatRGBA,
	PF_DepthStencil,
	PF_R32_FLOAT,
	PF_A2B10G10R10,
	PF_A16B16G16R16,
	PF_R16F,
	PF_BC5,
	PF_FloatR11G11B10,
	PF_R5G6B5_UNORM,
	PF_R8G8B8A8,
	PF_BC4,
	PF_BC6H,
	PF_BC7,
	PF_R8,
	PF_B5G5R5A1_UNORM,
	PF_MAX,
};

struct FPixelFormatInfo
{
	const TCHAR* Name;
	int32 BlockSizeX;
	int32 BlockSizeY;
	int32 BlockBytes;
	int32 NumComponents;
	bool bSupported;	// samples and renders on this RHI
	EPixelFormat UnrealFormat;
};

RHI_API extern const FPixelFormatInfo GPixelFormats[PF_MAX];

inline bool IsValidPixelFormat(int32 Format) { return Format > PF_Unknown && Format < PF_MAX; }
RHI_API bool IsBlockCompressedFormat(EPixelFormat Format);
// Formats whose stored channels are 8-bit codes, the only ones an sRGB flag changes.
RHI_API bool IsSRGBCapableFormat(EPixelFormat Format);
RHI_API bool IsFloatFormat(EPixelFormat Format);
RHI_API const TCHAR* GetPixelFormatString(EPixelFormat Format);

// Bytes of an image of whole blocks: ceil(X / block) * ceil(Y / block) * block bytes * Z.
RHI_API uint64 CalculateImageBytes(uint32 SizeX, uint32 SizeY, uint32 SizeZ, uint8 Format);

namespace UE::PixelFormat
{
// One texel in linear values; channels a format lacks read as 0 (colour) or 1 (alpha).
RHI_API FLinearColor DecodeTexel(EPixelFormat Format, const uint8* Texel, bool bSRGB);
// Writes one texel, quantised to the format's bits (8-bit codes round to nearest).
RHI_API void EncodeTexel(EPixelFormat Format, const FLinearColor& Value, uint8* Texel, bool bSRGB);
}
