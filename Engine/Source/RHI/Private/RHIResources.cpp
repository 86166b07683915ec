/*
 * Keeps textures, buffers, uniform buffers and state objects in ordinary CPU memory and implements
 * the calls that create, lock, update, copy and read them. Creation checks the request first, and
 * a refused one is logged and comes back as a null handle. Texture locks, updates, copies and
 * readbacks first resolve a texture reference to the texture behind it, then address bytes by mip,
 * slice and block. Locks give out pointers straight into the storage, which is why the unlock
 * calls are empty. The limits set up by RHIInit and the list of global parameter layouts are
 * shared by the whole process.
 */
#include "RHI.h"
#include "RHIPrivate.h"

#include "Logging/LogMacros.h"

#include <algorithm>
#include <cstring>
#include <mutex>

DEFINE_LOG_CATEGORY(LogRHI);

// Largest width or height that RHICreateTexture accepts; a texture of exactly this size still
// passes.
int32 GMaxTextureDimensions = 16384;
// Zero means not set yet. RHIInit replaces it with 2048, but keeps a value that was stored before
// the first call.
int32 GMaxTextureArrayLayers = 0;
bool GIsRHIInitialized = false;
bool GUsingNullRHI = false;
ERHIFeatureLevel::Type GMaxRHIFeatureLevel = ERHIFeatureLevel::SM5;
EShaderPlatform GMaxRHIShaderPlatform = SP_PCD3D_SM5;

// Kind None makes RHICreateTexture skip the initial fill, so such a texture starts with zero
// bytes.
const FClearValueBinding FClearValueBinding::None = [] { FClearValueBinding B; B.Kind = EKind::None; return B; }();
const FClearValueBinding FClearValueBinding::Black(FLinearColor(0.f, 0.f, 0.f, 1.f));
const FClearValueBinding FClearValueBinding::White(FLinearColor(1.f, 1.f, 1.f, 1.f));
const FClearValueBinding FClearValueBinding::Transparent(FLinearColor(0.f, 0.f, 0.f, 0.f));
const FClearValueBinding FClearValueBinding::DepthZero(0.f, 0);
const FClearValueBinding FClearValueBinding::DepthOne(1.f, 0);
// Holds the same pair as DepthZero, not DepthOne: far depth is 0 here.
const FClearValueBinding FClearValueBinding::DepthFar(0.f, 0);

// Safe to call repeatedly, as both RHICreateTexture and RHICreateBuffer do; calls after the first
// return at once until RHIExit clears the flag.
void RHIInit()
{
	if (GIsRHIInitialized) return;
	GIsRHIInitialized = true;
	if (GMaxTextureArrayLayers == 0) GMaxTextureArrayLayers = 2048;
}

// Only the flag is reset. Existing resources stay alive through their references, and the array
// layer limit keeps its value into the next RHIInit.
void RHIExit() { GIsRHIInitialized = false; }

// ---- textures

FRHITexture::FRHITexture(const FRHITextureCreateDesc& InDesc) : Desc(InDesc), Name(InDesc.DebugName)
{
	// Storage is one byte vector per slice and mip, with all mips of a slice next to each other:
	// with 3 mips, slice 1 mip 2 is entry 1 * 3 + 2 = 5. Each vector has room for every sample and
	// starts as zeros. The description must already be validated, since nothing is checked here.
	const int32 NumSlices = Desc.ArraySize;
	Subresources.SetNum(NumSlices * Desc.NumMips);
	for (int32 Slice = 0; Slice < NumSlices; ++Slice)
		for (int32 Mip = 0; Mip < Desc.NumMips; ++Mip)
			Subresources[Slice * Desc.NumMips + Mip].assign(GetMipBytes(Mip) * Desc.NumSamples, 0);
}

// Bytes in one row of blocks for a single sample; multisampled callers multiply by the sample
// count themselves. The width is rounded up to whole blocks: 10 texels in 4-wide blocks of 8 bytes
// give (10 + 3) / 4 = 3 blocks, so 24 bytes.
uint32 FRHITexture::GetMipPitch(int32 Mip) const
{
	const FPixelFormatInfo& Info = GPixelFormats[Desc.Format];
	const FIntPoint E = Desc.GetMipExtent(Mip);
	return uint32((E.X + Info.BlockSizeX - 1) / Info.BlockSizeX * Info.BlockBytes);
}

// Size of one slice of the mip for one sample. The constructor and the initial data check both
// multiply it by NumSamples.
uint64 FRHITexture::GetMipBytes(int32 Mip) const
{
	const FIntPoint E = Desc.GetMipExtent(Mip);
	return CalculateImageBytes(uint32(E.X), uint32(E.Y), 1, Desc.Format);
}

// Adds up the vectors as allocated, so slices, mips and samples are all counted.
uint64 FRHITexture::GetTotalBytes() const
{
	uint64 Total = 0;
	for (const std::vector<uint8>& S : Subresources) Total += S.size();
	return Total;
}

// A coordinate, mip, slice or sample out of range, or a block-compressed format, yields
// transparent black instead of an error. RHIReadSurfaceFloatData therefore returns zeros for a
// slice that does not exist. For an sRGB texture the decoder is told so through IsSRGB.
FLinearColor FRHITexture::ReadTexel(int32 X, int32 Y, int32 Mip, int32 Slice, int32 Sample) const
{
	if (Mip < 0 || Mip >= Desc.NumMips || Slice < 0 || Slice >= Desc.ArraySize || Sample < 0 || Sample >= Desc.NumSamples
		|| IsBlockCompressedFormat(Desc.Format))
		return FLinearColor(0.f, 0.f, 0.f, 0.f);
	// The extent belongs to the mip, so it can be asked for only after the mip index has passed
	// the test above.
	const FIntPoint E = Desc.GetMipExtent(Mip);
	if (X < 0 || Y < 0 || X >= E.X || Y >= E.Y) return FLinearColor(0.f, 0.f, 0.f, 0.f);
	return UE::PixelFormat::DecodeTexel(Desc.Format, GetSamplePtr(X, Y, Mip, Slice, Sample), IsSRGB());
}

// Accepts the same range as ReadTexel; a write outside it is dropped without a log message.
void FRHITexture::WriteTexel(int32 X, int32 Y, const FLinearColor& Value, int32 Mip, int32 Slice, int32 Sample)
{
	if (Mip < 0 || Mip >= Desc.NumMips || Slice < 0 || Slice >= Desc.ArraySize || Sample < 0 || Sample >= Desc.NumSamples
		|| IsBlockCompressedFormat(Desc.Format))
		return;
	const FIntPoint E = Desc.GetMipExtent(Mip);
	if (X < 0 || Y < 0 || X >= E.X || Y >= E.Y) return;
	UE::PixelFormat::EncodeTexel(Desc.Format, Value, GetSamplePtr(X, Y, Mip, Slice, Sample), IsSRGB());
}

// Writes one colour to every sample of the texels in Rect, or to the whole mip when Rect is null.
// Block-compressed formats are left untouched, as they have no single texel to encode.
void FRHITexture::Fill(const FLinearColor& Value, int32 Mip, int32 Slice, const FIntRect* Rect)
{
	if (IsBlockCompressedFormat(Desc.Format) || Mip >= Desc.NumMips || Slice >= Desc.ArraySize) return;
	const FIntPoint E = Desc.GetMipExtent(Mip);
	FIntRect R(0, 0, E.X, E.Y);
	// A rectangle that reaches past the mip is cut to it; if nothing remains, the size test below
	// returns before any byte is written.
	if (Rect) R.Clip(*Rect);
	const uint32 Bpp = GetBytesPerTexel();
	uint8 Texel[16];
	// The colour is encoded once, and from here on only its bytes are compared and copied.
	UE::PixelFormat::EncodeTexel(Desc.Format, Value, Texel, IsSRGB());
	if (R.Width() <= 0 || R.Height() <= 0) return;
	// Render targets are cleared every frame and often nothing is drawn into them in between: the
	// bytes are then already the clear's.
	const bool bWhole = Subresources.Num() == 1 && R == FIntRect(0, 0, E.X, E.Y) && Bpp <= sizeof(UniformTexel);
	// The acquire load pairs with the release store at the end: a thread that sees true also sees
	// the texel bytes written before it.
	if (bWhole && bUniformKnown.load(std::memory_order_acquire) && std::memcmp(UniformTexel, Texel, Bpp) == 0) return;
	// The first row texel by texel, then every row as a copy of it.
	uint8* First = GetSamplePtr(R.Min.X, R.Min.Y, Mip, Slice, 0);
	// The samples of a texel lie side by side, so a row of 8 texels with 4 samples of 4 bytes is
	// 128 bytes, and filling it from sample 0 reaches all of them.
	const size_t RowBytes = size_t(R.Width()) * Desc.NumSamples * Bpp;
	bool bUniformBytes = true;
	// memset can write only one repeated byte, so it serves texels such as 0,0,0,0 but not
	// 0,0,0,255. A one-byte texel skips this loop and always qualifies.
	for (uint32 I = 1; I < Bpp; ++I) bUniformBytes &= Texel[I] == Texel[0];
	if (bUniformBytes) std::memset(First, Texel[0], RowBytes);
	else
		for (size_t Offset = 0; Offset < RowBytes; Offset += Bpp) std::memcpy(First + Offset, Texel, Bpp);
	// Starts one row down, because the first row is the source of the copies.
	for (int32 Y = R.Min.Y + 1; Y < R.Max.Y; ++Y) std::memcpy(GetSamplePtr(R.Min.X, Y, Mip, Slice, 0), First, RowBytes);
	if (bWhole)
	{
		// The bytes must be in place before the flag is raised, or another thread could compare
		// against a half-written texel.
		std::memcpy(UniformTexel, Texel, Bpp);
		bUniformKnown.store(true, std::memory_order_release);
	}
}

// The reference is itself a 1x1 texture so that it can be passed wherever an FRHITexture is
// expected; calls in this code go through GetReferencedTexture to reach the real one.
FRHITextureReference::FRHITextureReference()
	: FRHITexture(FRHITextureCreateDesc::Create2D(TEXT("TextureReference"), 1, 1, PF_B8G8R8A8))
{
}

FRHITexture* FRHITextureReference::DefaultTexture()
{
	// Built on the first call and held by this static reference afterwards, so the raw pointer
	// returned is borrowed and callers need not release it. Initialization of a local static is
	// thread-safe.
	static FTextureRHIRef Black = [] {
		FTextureRHIRef T = new FRHITexture(FRHITextureCreateDesc::Create2D(TEXT("TextureReferenceDefault"), 1, 1, PF_B8G8R8A8));
		// A new texture is all zeros, alpha included; the fill makes it opaque black.
		T->Fill(FLinearColor(0, 0, 0, 1));
		return T;
	}();
	return Black;
}

FTextureReferenceRHIRef RHICreateTextureReference(FRHITexture* InitialTexture)
{
	FTextureReferenceRHIRef R = new FRHITextureReference;
	R->SetReferencedTexture(InitialTexture);
	return R;
}

// Whoever holds the reference sees the new texture at its next lookup, without being handed a new
// pointer. A null reference is ignored.
void RHIUpdateTextureReference(FRHITextureReference* Reference, FRHITexture* NewTexture)
{
	if (Reference) Reference->SetReferencedTexture(NewTexture);
}

FTextureRHIRef RHICreateTexture(const FRHITextureCreateDesc& Desc)
{
	// Must come before the checks: while the layer limit is still 0, every array texture would
	// exceed it and be refused.
	RHIInit();
	const TCHAR* Name = Desc.DebugName ? Desc.DebugName : TEXT("");
	// Logs the reason and returns an empty handle, so each check below can refuse in one
	// statement. Name has already been replaced by an empty string if it was null, which keeps the
	// format argument valid.
	auto Refuse = [Name](const FString& Why) {
		UE_LOG(LogRHI, Error, TEXT("Texture \"%s\" not created: %s"), Name, *Why);
		return FTextureRHIRef();
	};
	if (!IsValidPixelFormat(Desc.Format)) return Refuse(TEXT("no pixel format"));
	if (Desc.Extent.X <= 0 || Desc.Extent.Y <= 0) return Refuse(FString::Printf(TEXT("size %dx%d"), Desc.Extent.X, Desc.Extent.Y));
	if (Desc.Extent.X > GMaxTextureDimensions || Desc.Extent.Y > GMaxTextureDimensions)
		return Refuse(FString::Printf(TEXT("size %dx%d exceeds the limit %d"), Desc.Extent.X, Desc.Extent.Y, GMaxTextureDimensions));
	// A texture that is not an array must have exactly one slice; an array needs at least one.
	if (Desc.ArraySize < 1 || (!Desc.IsTextureArray() && Desc.ArraySize != 1))
		return Refuse(FString::Printf(TEXT("%d slices"), int32(Desc.ArraySize)));
	if (Desc.IsTextureArray() && Desc.ArraySize > GMaxTextureArrayLayers)
		return Refuse(FString::Printf(TEXT("%d slices exceed the limit %d"), int32(Desc.ArraySize), GMaxTextureArrayLayers));
	// Length of a full chain down to 1x1, taken from the longer side: for 300x200, FloorLog2(300)
	// is 8, so at most 9 mips.
	const int32 MaxMips = 1 + FMath::FloorLog2(uint32(FMath::Max(Desc.Extent.X, Desc.Extent.Y)));
	if (Desc.NumMips < 1 || Desc.NumMips > MaxMips) return Refuse(FString::Printf(TEXT("%d mips"), int32(Desc.NumMips)));
	if (!RHIIsValidSampleCount(Desc.NumSamples)) return Refuse(FString::Printf(TEXT("%d samples"), int32(Desc.NumSamples)));
	if (Desc.NumSamples > 1 && (Desc.NumMips > 1 || IsBlockCompressedFormat(Desc.Format)))
		return Refuse(TEXT("a multisampled texture has one mip and an uncompressed format"));
	// Rendering writes single texels, which block-compressed storage cannot take.
	if (IsBlockCompressedFormat(Desc.Format) && EnumHasAnyFlags(Desc.Flags, TexCreate_RenderTargetable | TexCreate_DepthStencilTargetable))
		return Refuse(TEXT("a compressed format cannot be rendered to"));

	FTextureRHIRef Texture = new FRHITexture(Desc);
	if (Desc.InitialData)
	{
		// Initial data covers mip 0 only, with the slices packed one after another: at 64 bytes a
		// slice, slice 1 starts at byte 64 and two slices need 128. Smaller mips keep the zeros
		// from the constructor.
		const uint64 SliceBytes = Texture->GetMipBytes(0) * Desc.NumSamples;
		const uint64 Needed = SliceBytes * Desc.ArraySize;
		// The texture already exists here, but returning the empty handle drops its only reference
		// and frees it.
		if (Desc.InitialDataSize < Needed)
			return Refuse(FString::Printf(TEXT("initial data of %llu bytes, %llu needed"), (unsigned long long)Desc.InitialDataSize,
				(unsigned long long)Needed));
		for (int32 Slice = 0; Slice < Desc.ArraySize; ++Slice)
			std::memcpy(Texture->GetMipData(0, Slice), static_cast<const uint8*>(Desc.InitialData) + Slice * SliceBytes, SliceBytes);
	}
	else if (Desc.ClearValue.Kind == FClearValueBinding::EKind::Color
		&& EnumHasAnyFlags(Desc.Flags, TexCreate_RenderTargetable) && !IsBlockCompressedFormat(Desc.Format))
	{
		// A colour render target without initial data starts at its clear colour in every slice
		// and mip. Depth targets and textures without a colour clear value stay at zero bytes.
		for (int32 Slice = 0; Slice < Desc.ArraySize; ++Slice)
			for (int32 Mip = 0; Mip < Desc.NumMips; ++Mip) Texture->Fill(Desc.ClearValue.Color, Mip, Slice);
	}
	return Texture;
}

namespace
{
// Common path of the lock and update calls: checks the indices and returns the start of the
// subresource with its row pitch. On failure the result is null and the stride 0. Multisampled
// textures are refused, since the pitch reported is that of a single sample.
void* LockSubresource(FRHITexture* Texture, uint32 Slice, uint32 Mip, uint32& DestStride)
{
	DestStride = 0;
	if (!Texture) return nullptr;
	// Comes before the description is read, otherwise the indices would be checked against the 1x1
	// placeholder of a reference.
	Texture = Texture->GetReferencedTexture();
	const FRHITextureDesc& D = Texture->GetDesc();
	if (Mip >= D.NumMips || Slice >= D.ArraySize || D.NumSamples > 1)
	{
		UE_LOG(LogRHI, Error, TEXT("Texture \"%s\": cannot lock slice %u mip %u"), *Texture->GetName(), Slice, Mip);
		return nullptr;
	}
	DestStride = Texture->GetMipPitch(int32(Mip));
	return Texture->GetMipData(int32(Mip), int32(Slice));
}

bool UpdateSubresource(FRHITexture* Texture, uint32 Slice, uint32 Mip, const FUpdateTextureRegion2D& Region, uint32 SourcePitch,
	const uint8* SourceData)
{
	uint32 DestPitch = 0;
	uint8* Dest = static_cast<uint8*>(LockSubresource(Texture, Slice, Mip, DestPitch));
	// A failed lock on an existing texture has already been logged, so nothing is added here.
	if (!Dest || !SourceData) return false;
	// LockSubresource resolved only its own copy of the pointer; the description used below has to
	// be that of the texture Dest points into.
	Texture = Texture->GetReferencedTexture();
	const FRHITextureDesc& D = Texture->GetDesc();
	const FPixelFormatInfo& Info = GPixelFormats[D.Format];
	const FIntPoint E = D.GetMipExtent(int32(Mip));
	// The whole region is tested before the first copy, so a refused update changes nothing. The
	// destination has to begin on a block boundary, because a block can only be replaced as a
	// unit.
	if (Region.DestX + Region.Width > uint32(E.X) || Region.DestY + Region.Height > uint32(E.Y) || Region.SrcX < 0 || Region.SrcY < 0
		|| Region.DestX % Info.BlockSizeX || Region.DestY % Info.BlockSizeY)
	{
		UE_LOG(LogRHI, Error, TEXT("Texture \"%s\": update region outside mip %u"), *Texture->GetName(), Mip);
		return false;
	}
	// Sizes are in texels but the copy works in blocks, rounded up: a width of 6 with 4-wide
	// blocks gives (6 + 3) / 4 = 2 blocks.
	const uint32 BlocksX = (Region.Width + Info.BlockSizeX - 1) / Info.BlockSizeX;
	const uint32 BlocksY = (Region.Height + Info.BlockSizeY - 1) / Info.BlockSizeY;
	const uint32 RowBytes = BlocksX * Info.BlockBytes;
	for (uint32 Row = 0; Row < BlocksY; ++Row)
	{
		// SourcePitch is the distance between rows of blocks, not rows of texels. The region's
		// source offset is applied here, so SourceData must point to the start of the source image
		// and not to the region. The products are computed in 64 bits to avoid wrapping on large
		// images.
		const uint8* Src = SourceData + (uint64(Region.SrcY / Info.BlockSizeY) + Row) * SourcePitch
			+ uint64(Region.SrcX / Info.BlockSizeX) * Info.BlockBytes;
		uint8* Dst = Dest + (uint64(Region.DestY / Info.BlockSizeY) + Row) * DestPitch + uint64(Region.DestX / Info.BlockSizeX) * Info.BlockBytes;
		std::memcpy(Dst, Src, RowBytes);
	}
	return true;
}
}

// The plain 2D form is slice 0 of the array form. The lock mode is ignored: reading and writing
// get the same pointer.
void* RHILockTexture2D(FRHITexture* Texture, uint32 MipIndex, EResourceLockMode, uint32& DestStride, bool)
{
	return LockSubresource(Texture, 0, MipIndex, DestStride);
}
// Nothing to copy back, as writes through the locked pointer land in the texture directly.
void RHIUnlockTexture2D(FRHITexture*, uint32, bool) {}
void* RHILockTexture2DArray(FRHITexture* Texture, uint32 SliceIndex, uint32 MipIndex, EResourceLockMode, uint32& DestStride, bool)
{
	return LockSubresource(Texture, SliceIndex, MipIndex, DestStride);
}
void RHIUnlockTexture2DArray(FRHITexture*, uint32, uint32, bool) {}

void RHIUpdateTexture2D(FRHITexture* Texture, uint32 MipIndex, const FUpdateTextureRegion2D& Region, uint32 SourcePitch,
	const uint8* SourceData)
{
	// The result is dropped, so a refused region shows only in the log.
	UpdateSubresource(Texture, 0, MipIndex, Region, SourcePitch, SourceData);
}

void RHIUpdateTexture2DArray(FRHITexture* Texture, uint32 SliceIndex, uint32 MipIndex, const FUpdateTextureRegion2D& Region,
	uint32 SourcePitch, const uint8* SourceData)
{
	UpdateSubresource(Texture, SliceIndex, MipIndex, Region, SourcePitch, SourceData);
}

// Copies a run of mips and slices between textures of the same format and sample count. Checks are
// made as each mip and slice is reached, so when it returns false, those already copied stay in
// Dest.
bool RHICopyTexture(FRHITexture* Source, FRHITexture* Dest, const FRHICopyTextureInfo& Info)
{
	if (!Source || !Dest)
	{
		UE_LOG(LogRHI, Error, TEXT("Copy without a source or a destination texture"));
		return false;
	}
	// Both ends are resolved first, so that formats, extents and names below are those of the real
	// textures.
	Source = Source->GetReferencedTexture();
	Dest = Dest->GetReferencedTexture();
	const FRHITextureDesc& S = Source->GetDesc();
	const FRHITextureDesc& D = Dest->GetDesc();
	if (S.Format != D.Format || S.NumSamples != D.NumSamples)
	{
		UE_LOG(LogRHI, Error, TEXT("Copy from \"%s\" to \"%s\": formats or sample counts differ"), *Source->GetName(), *Dest->GetName());
		return false;
	}
	const FPixelFormatInfo& PF = GPixelFormats[S.Format];
	for (uint32 M = 0; M < Info.NumMips; ++M)
	{
		const int32 SrcMip = int32(Info.SourceMipIndex + M);
		const int32 DstMip = int32(Info.DestMipIndex + M);
		if (SrcMip >= S.NumMips || DstMip >= D.NumMips) return false;
		const FIntPoint SrcExtent = S.GetMipExtent(SrcMip);
		const FIntPoint DstExtent = D.GetMipExtent(DstMip);
		// Info.Size is given for the first mip and halved for each further one, never below 1:
		// 64x16 at M = 5 becomes 2x1. A width of 0 or less selects the whole source mip.
		FIntPoint Size = Info.Size.X > 0 ? FIntPoint(FMath::Max(Info.Size.X >> M, 1), FMath::Max(Info.Size.Y >> M, 1)) : SrcExtent;
		// Offsets shrink along with the mips: position 32 in the first mip is 8 at M = 2.
		const FIntPoint SrcPos(Info.SourcePosition.X >> M, Info.SourcePosition.Y >> M);
		const FIntPoint DstPos(Info.DestPosition.X >> M, Info.DestPosition.Y >> M);
		if (SrcPos.X + Size.X > SrcExtent.X || SrcPos.Y + Size.Y > SrcExtent.Y || DstPos.X + Size.X > DstExtent.X
			|| DstPos.Y + Size.Y > DstExtent.Y || SrcPos.X % PF.BlockSizeX || DstPos.X % PF.BlockSizeX)
		{
			UE_LOG(LogRHI, Error, TEXT("Copy from \"%s\" to \"%s\": region outside a texture"), *Source->GetName(), *Dest->GetName());
			return false;
		}
		for (uint32 Slice = 0; Slice < Info.NumSlices; ++Slice)
		{
			const int32 SrcSlice = int32(Info.SourceSliceIndex + Slice);
			const int32 DstSlice = int32(Info.DestSliceIndex + Slice);
			if (SrcSlice >= S.ArraySize || DstSlice >= D.ArraySize)
			{
				UE_LOG(LogRHI, Error, TEXT("Copy from \"%s\" to \"%s\": slice outside a texture"), *Source->GetName(), *Dest->GetName());
				return false;
			}
			// GetMipPitch counts one sample, while samples are stored interleaved, so pitch, row
			// length and column offset are all scaled: 8 texels of 4 bytes with 4 samples give 32
			// * 4 = 128 bytes.
			const uint32 SrcPitch = Source->GetMipPitch(SrcMip) * S.NumSamples;
			const uint32 DstPitch = Dest->GetMipPitch(DstMip) * D.NumSamples;
			const uint32 RowBytes = uint32((Size.X + PF.BlockSizeX - 1) / PF.BlockSizeX) * PF.BlockBytes * S.NumSamples;
			// Counts rows of blocks: a height of 10 with 4-high blocks takes 3 passes.
			const int32 Rows = (Size.Y + PF.BlockSizeY - 1) / PF.BlockSizeY;
			for (int32 R = 0; R < Rows; ++R)
			{
				const uint8* Src = static_cast<const FRHITexture*>(Source)->GetMipData(SrcMip, SrcSlice) + uint64(SrcPos.Y / PF.BlockSizeY + R) * SrcPitch
					+ uint64(SrcPos.X / PF.BlockSizeX) * PF.BlockBytes * S.NumSamples;
				uint8* Dst = Dest->GetMipData(DstMip, DstSlice) + uint64(DstPos.Y / PF.BlockSizeY + R) * DstPitch
					+ uint64(DstPos.X / PF.BlockSizeX) * PF.BlockBytes * D.NumSamples;
				// Source and Dest may be the same texture, and memcpy does not allow the two
				// ranges of a row to overlap.
				std::memmove(Dst, Src, RowBytes);
			}
		}
	}
	return true;
}

// Appends the texels row by row, decoded to linear colour. Because the rectangle is clipped to the
// mip, the array can be smaller than asked for: a rectangle 8 wide on a mip 4 wide gives 4 entries
// per row.
bool RHIReadSurfaceFloatData(FRHITexture* Texture, FIntRect Rect, TArray<FLinearColor>& OutData, FReadSurfaceDataFlags Flags)
{
	// Emptied before any check, so a false result never leaves old texels behind.
	OutData.Reset();
	if (Texture) Texture = Texture->GetReferencedTexture();
	if (!Texture || IsBlockCompressedFormat(Texture->GetFormat())) return false;
	const FIntPoint E = Texture->GetDesc().GetMipExtent(int32(Flags.MipLevel));
	Rect.Clip(FIntRect(0, 0, E.X, E.Y));
	OutData.Reserve(Rect.Area());
	for (int32 Y = Rect.Min.Y; Y < Rect.Max.Y; ++Y)
		for (int32 X = Rect.Min.X; X < Rect.Max.X; ++X) OutData.Add(Texture->ReadTexel(X, Y, int32(Flags.MipLevel), int32(Flags.ArrayIndex)));
	return true;
}

// Returns stored values as 8-bit colours, without the sRGB decoding that RHIReadSurfaceFloatData
// applies. Only sample 0 is read; multisampled texels are not averaged.
bool RHIReadSurfaceData(FRHITexture* Texture, FIntRect Rect, TArray<FColor>& OutData, FReadSurfaceDataFlags Flags)
{
	OutData.Reset();
	if (Texture) Texture = Texture->GetReferencedTexture();
	if (!Texture || IsBlockCompressedFormat(Texture->GetFormat())) return false;
	const EPixelFormat Format = Texture->GetFormat();
	const FIntPoint E = Texture->GetDesc().GetMipExtent(int32(Flags.MipLevel));
	Rect.Clip(FIntRect(0, 0, E.X, E.Y));
	OutData.Reserve(Rect.Area());
	for (int32 Y = Rect.Min.Y; Y < Rect.Max.Y; ++Y)
		for (int32 X = Rect.Min.X; X < Rect.Max.X; ++X)
		{
			const uint8* T = static_cast<const FRHITexture*>(Texture)->GetSamplePtr(X, Y, int32(Flags.MipLevel), int32(Flags.ArrayIndex), 0);
			switch (Format)
			{
			// FColor takes red, green, blue, alpha, while this format stores blue first, hence the
			// swapped indices.
			case PF_B8G8R8A8: OutData.Add(FColor(T[2], T[1], T[0], T[3])); break;
			case PF_R8G8B8A8: OutData.Add(FColor(T[0], T[1], T[2], T[3])); break;
			// The single channel is repeated to give an opaque grey.
			case PF_R8: OutData.Add(FColor(T[0], T[0], T[0], 255)); break;
			default:
			{
				// Decoded with sRGB off to keep the stored values. Only float formats are
				// gamma-encoded, and only if the caller asked for it; everything else is just
				// rounded to 8 bits.
				const FLinearColor C = UE::PixelFormat::DecodeTexel(Format, T, false);
				OutData.Add(IsFloatFormat(Format) && Flags.bLinearToGamma ? C.ToFColorSRGB() : C.QuantizeRound());
			}
			}
		}
	return true;
}

bool RHIGetSamplePositions(int32 NumSamples, const FIntPoint*& OutPositions)
{
	// The tables are static, so the returned pointer stays valid and must not be freed. Offsets
	// follow Direct3D's standard patterns, in sixteenths of a pixel from the centre: {4, 4} is a
	// quarter pixel right and down.
	static const FIntPoint One[] = {{0, 0}};
	static const FIntPoint Two[] = {{4, 4}, {-4, -4}};
	static const FIntPoint Four[] = {{-2, -6}, {6, -2}, {-6, 2}, {2, 6}};
	static const FIntPoint Eight[] = {{1, -3}, {-1, 3}, {5, 1}, {-3, -5}, {-5, 5}, {-7, -1}, {3, 7}, {7, -7}};
	switch (NumSamples)
	{
	case 1: OutPositions = One; return true;
	case 2: OutPositions = Two; return true;
	case 4: OutPositions = Four; return true;
	case 8: OutPositions = Eight; return true;
	// An unsupported count clears the caller's pointer as well as returning false.
	default: OutPositions = nullptr; return false;
	}
}

// ---- buffers

FBufferRHIRef RHICreateBuffer(uint32 Size, EBufferUsageFlags Usage, uint32 Stride, ERHIAccess, FRHIResourceCreateInfo& CreateInfo)
{
	RHIInit();
	const TCHAR* Name = CreateInfo.DebugName ? CreateInfo.DebugName : TEXT("");
	// A request for nothing is a caller's mistake; a null handle lets it carry on.
	if (Size == 0)
	{
		UE_LOG(LogRHI, Error, TEXT("Buffer \"%s\" not created: size 0"), Name);
		return FBufferRHIRef();
	}
	// Indices are 16 or 32 bits wide, so no other stride can be read back as an index.
	if (EnumHasAnyFlags(Usage, BUF_IndexBuffer) && Stride != 2 && Stride != 4)
	{
		UE_LOG(LogRHI, Error, TEXT("Index buffer \"%s\" not created: stride %u (2 or 4)"), Name, Stride);
		return FBufferRHIRef();
	}
	FBufferRHIRef Buffer = new FRHIBuffer(Size, Stride, Usage, Name);
	// The shorter length wins: 60 bytes of data for a 100-byte buffer fill only the first 60, and
	// data beyond the buffer's size is ignored.
	if (CreateInfo.InitialData) std::memcpy(Buffer->GetData(), CreateInfo.InitialData, FMath::Min(Size, CreateInfo.InitialDataSize));
	return Buffer;
}

FBufferRHIRef RHICreateVertexBuffer(uint32 Size, EBufferUsageFlags Usage, FRHIResourceCreateInfo& CreateInfo)
{
	// A vertex buffer records stride 0 here, since this call is given none.
	return RHICreateBuffer(Size, Usage | BUF_VertexBuffer, 0, ERHIAccess::VertexOrIndexBuffer, CreateInfo);
}

FBufferRHIRef RHICreateIndexBuffer(uint32 Stride, uint32 Size, EBufferUsageFlags Usage, FRHIResourceCreateInfo& CreateInfo)
{
	return RHICreateBuffer(Size, Usage | BUF_IndexBuffer, Stride, ERHIAccess::VertexOrIndexBuffer, CreateInfo);
}

void* RHILockBuffer(FRHIBuffer* Buffer, uint32 Offset, uint32 Size, EResourceLockMode)
{
	// Added in 64 bits, because offset 0xFFFFFFF0 plus size 0x20 would wrap to 0x10 in 32 bits and
	// pass. A range ending exactly at the buffer's end is accepted.
	if (!Buffer || uint64(Offset) + Size > Buffer->GetSize())
	{
		UE_LOG(LogRHI, Error, TEXT("Buffer lock of %u bytes at %u outside the buffer"), Size, Offset);
		return nullptr;
	}
	return Buffer->GetData() + Offset;
}

void RHIUnlockBuffer(FRHIBuffer*) {}

// ---- declarations, states, uniform buffers, shaders

FVertexDeclarationRHIRef RHICreateVertexDeclaration(const FVertexDeclarationElementList& Elements)
{
	// One element out of range refuses the whole declaration, so an existing declaration has only
	// usable attribute and stream indices.
	for (const FVertexElement& E : Elements)
		if (E.AttributeIndex >= MaxVertexElementCount || E.StreamIndex >= MaxVertexStreams)
		{
			UE_LOG(LogRHI, Error, TEXT("Vertex declaration refused: attribute %d on stream %d"), int32(E.AttributeIndex), int32(E.StreamIndex));
			return FVertexDeclarationRHIRef();
		}
	return new FRHIVertexDeclaration(Elements);
}

// The layout alone decides the size, so InContents must supply at least that many bytes. They are
// copied and the caller may free its block afterwards. Null contents leave zeros.
FRHIUniformBuffer::FRHIUniformBuffer(const void* InContents, const FShaderParametersMetadata* InLayout, EUniformBufferUsage InUsage)
	: Layout(InLayout), Usage(InUsage), Contents(InLayout ? InLayout->GetSize() : 0, 0)
{
	if (InContents && !Contents.empty()) std::memcpy(Contents.data(), InContents, Contents.size());
}

// Replaces the whole block in place, so holders of this uniform buffer see the new values. Null
// keeps the old ones.
void FRHIUniformBuffer::Update(const void* NewContents)
{
	if (NewContents && !Contents.empty()) std::memcpy(Contents.data(), NewContents, Contents.size());
}

FUniformBufferRHIRef RHICreateUniformBuffer(const void* Contents, const FShaderParametersMetadata* Layout, EUniformBufferUsage Usage)
{
	if (!Layout)
	{
		UE_LOG(LogRHI, Error, TEXT("Uniform buffer without a layout"));
		return FUniformBufferRHIRef();
	}
	return new FRHIUniformBuffer(Contents, Layout, Usage);
}

// Each call makes a new object; equal initializers do not share one.
FBlendStateRHIRef RHICreateBlendState(const FBlendStateInitializerRHI& I) { return new FRHIBlendState(I); }
FRasterizerStateRHIRef RHICreateRasterizerState(const FRasterizerStateInitializerRHI& I) { return new FRHIRasterizerState(I); }
FDepthStencilStateRHIRef RHICreateDepthStencilState(const FDepthStencilStateInitializerRHI& I) { return new FRHIDepthStencilState(I); }
FSamplerStateRHIRef RHICreateSamplerState(const FSamplerStateInitializerRHI& I) { return new FRHISamplerState(I); }
// A null function gives a null handle, so a shader object created here always has code to call.
FVertexShaderRHIRef RHICreateVertexShader(FVertexShaderFunction F, const TCHAR* Name) { return F ? new FRHIVertexShader(F, Name) : nullptr; }
FPixelShaderRHIRef RHICreatePixelShader(FPixelShaderFunction F, const TCHAR* Name) { return F ? new FRHIPixelShader(F, Name) : nullptr; }

// Linear search with a case-sensitive match; null means the name is not in the layout. The result
// points into Members and is valid only as long as that array is unchanged.
const FShaderParametersMetadata::FMember* FShaderParametersMetadata::FindMember(const TCHAR* MemberName) const
{
	for (const FMember& M : Members)
		if (FCString::Strcmp(M.Name, MemberName) == 0) return &M;
	return nullptr;
}

namespace
{
struct FGlobalLayouts
{
	std::mutex Mutex;
	TArray<const FShaderParametersMetadata*> List;
	// A local static is built on first use, so layouts can register from static constructors in
	// other source files whatever order those run in.
	static FGlobalLayouts& Get()
	{
		static FGlobalLayouts G;
		return G;
	}
};
}

void FShaderParametersMetadata::RegisterGlobal(const FShaderParametersMetadata* Metadata)
{
	FGlobalLayouts& G = FGlobalLayouts::Get();
	std::lock_guard Lock(G.Mutex);
	// Registering a layout twice has no further effect. Only the pointer is stored, so the
	// metadata must outlive the list.
	G.List.AddUnique(Metadata);
}

const FShaderParametersMetadata* FShaderParametersMetadata::FindGlobal(const TCHAR* ShaderVariableName)
{
	FGlobalLayouts& G = FGlobalLayouts::Get();
	std::lock_guard Lock(G.Mutex);
	// Layouts without a variable name are skipped, and if two share a name, the one registered
	// first is found.
	for (const FShaderParametersMetadata* M : G.List)
		if (M->ShaderVariableName && FCString::Strcmp(M->ShaderVariableName, ShaderVariableName) == 0) return M;
	return nullptr;
}

TArray<const FShaderParametersMetadata*> FShaderParametersMetadata::GetAllGlobal()
{
	FGlobalLayouts& G = FGlobalLayouts::Get();
	std::lock_guard Lock(G.Mutex);
	// The copy is made while the lock is still held, so the caller can walk it without locking.
	return G.List;
}
