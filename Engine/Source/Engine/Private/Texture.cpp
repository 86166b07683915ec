/*
 * Holds texture data on the game thread and turns it into GPU textures on the render thread.
 * UpdateResource builds an FTextureResource from the texture's settings, then queues its
 * initialisation; ReleaseResource queues its deletion. A texture therefore keeps two resource
 * pointers, one for each thread, and the order of the queued commands keeps them consistent.
 * Resources copy what they need when they are constructed, so creating the GPU texture does not
 * read the UTexture.
 */
#include "Engine/Texture.h"
#include "Engine/Texture2D.h"
#include "Engine/TextureRenderTarget2D.h"
#include "ImageUtils.h"
#include "RenderingThread.h"
#include "TextureResource.h"

#include "HAL/FileManager.h"
#include "Logging/LogMacros.h"
#include "Misc/FileHelper.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"

#include <cstring>

DEFINE_LOG_CATEGORY_STATIC(LogTexture, Log, All);

namespace
{
UTexture::FResourceFactory GResourceFactoryOverride = nullptr;

FSamplerStateRHIRef MakeSampler(ESamplerFilter Filter, TextureAddress X, TextureAddress Y)
{
	// An address mode other than clamp or mirror is treated as wrap.
	auto Mode = [](TextureAddress A) { return A == TA_Clamp ? AM_Clamp : A == TA_Mirror ? AM_Mirror : AM_Wrap; };
	FSamplerStateInitializerRHI I;
	I.Filter = Filter;
	I.AddressU = Mode(X);
	I.AddressV = Mode(Y);
	I.AddressW = AM_Clamp;
	return RHICreateSamplerState(I);
}

// Texels of one mip of every slice, copied on the game thread for the render thread.
struct FMipSnapshot
{
	int32 SizeX, SizeY;
	TArray<uint8> Bytes;
};

// GPU side of 2D textures and 2D arrays. The constructor runs on the game thread and copies
// settings and texels; CreateTexture runs later on the render thread and uses only these copies,
// so the game thread may go on editing the platform data.
class FTexture2DResource : public FTextureResource
{
public:
	FTexture2DResource(const UTexture* Owner, const FTexturePlatformData& Data, bool bInArray)
		: Format(Data.PixelFormat), SizeX(Data.SizeX), SizeY(Data.SizeY), NumSlices(Data.NumSlices), bArray(bInArray),
		  Filter(Owner->GetSamplerFilter()), AddressX(Owner->AddressX), AddressY(Owner->AddressY)
	{
		bSRGB = Owner->SRGB;
		for (const FTexture2DMipMap& Mip : Data.Mips)
		{
			FMipSnapshot& S = Mips.AddDefaulted_GetRef();
			S.SizeX = Mip.SizeX;
			S.SizeY = Mip.SizeY;
			const uint8* P = static_cast<const uint8*>(Mip.BulkData.LockReadOnly());
			S.Bytes.Append(P, int32(Mip.BulkData.GetBulkDataSize()));
			Mip.BulkData.Unlock();
		}
	}

protected:
	void CreateTexture() override
	{
		FRHITextureCreateDesc Desc = bArray ? FRHITextureCreateDesc::Create2DArray(*TextureName, SizeX, SizeY, NumSlices, Format)
											: FRHITextureCreateDesc::Create2D(*TextureName, SizeX, SizeY, Format);
		// A GPU texture needs at least one mip level, even if no texels were supplied.
		Desc.SetNumMips(FMath::Max(Mips.Num(), 1)).SetFlags(TexCreate_ShaderResource | (bSRGB ? TexCreate_SRGB : TexCreate_None));
		TextureRHI = RHICreateTexture(Desc);
		if (!TextureRHI) return;
		for (int32 M = 0; M < Mips.Num(); ++M)
		{
			const uint64 SliceBytes = TextureRHI->GetMipBytes(M);
			for (int32 S = 0; S < NumSlices; ++S)
			{
				// The slices of a mip lie one after another. If the data ends early, the remaining
				// slices are not copied: with 64 bytes per slice and 128 bytes in all, slices 0
				// and 1 are filled and slice 2, which would need 192, stops the loop.
				if (uint64(Mips[M].Bytes.Num()) < SliceBytes * uint64(S + 1)) break;
				std::memcpy(TextureRHI->GetMipData(M, S), Mips[M].Bytes.GetData() + SliceBytes * S, SliceBytes);
			}
		}
		// The texels now live in the GPU texture, so the copy is freed. Another CreateTexture on
		// this resource would have nothing to upload; new content needs a new resource through
		// UpdateResource.
		Mips.Empty();
		SamplerStateRHI = MakeSampler(Filter, AddressX, AddressY);
	}

private:
	EPixelFormat Format;
	int32 SizeX, SizeY, NumSlices;
	bool bArray;
	ESamplerFilter Filter;
	TextureAddress AddressX, AddressY;
	TArray<FMipSnapshot> Mips;
};

// GPU side of a render target. It has no texels to upload, so it copies only the format, size,
// clear colour and sampler settings, again on the game thread.
class FTextureRenderTarget2DResource : public FTextureRenderTargetResource
{
public:
	explicit FTextureRenderTarget2DResource(const UTextureRenderTarget2D* Owner)
		: Format(Owner->GetFormat()), Size(FMath::Max(Owner->SizeX, 1), FMath::Max(Owner->SizeY, 1)), ClearColor(Owner->ClearColor),
		  Filter(Owner->GetSamplerFilter()), AddressX(Owner->AddressX), AddressY(Owner->AddressY)
	{
		bSRGB = Owner->IsSRGB();
	}

protected:
	void CreateTexture() override
	{
		TextureRHI = RHICreateTexture(FRHITextureCreateDesc::Create2D(*TextureName, Size.X, Size.Y, Format)
										  .SetFlags(TexCreate_RenderTargetable | TexCreate_ShaderResource | (bSRGB ? TexCreate_SRGB : TexCreate_None))
										  .SetClearValue(FClearValueBinding(ClearColor)));
		SamplerStateRHI = MakeSampler(Filter, AddressX, AddressY);
	}

private:
	EPixelFormat Format;
	FIntPoint Size;
	FLinearColor ClearColor;
	ESamplerFilter Filter;
	TextureAddress AddressX, AddressY;
};

bool ValidTextureRequest(int32 X, int32 Y, EPixelFormat Format, const TCHAR* What)
{
	// The size is checked against the limit before any memory is allocated. What names the caller
	// in the log.
	if (X > 0 && Y > 0 && IsValidPixelFormat(Format) && X <= GMaxTextureDimensions && Y <= GMaxTextureDimensions) return true;
	UE_LOG(LogTexture, Error, TEXT("%s: cannot make a %dx%d texture of format %s"), What, X, Y, GetPixelFormatString(Format));
	return false;
}

void InitPlatformData(FTexturePlatformData& Data, int32 X, int32 Y, int32 Slices, int32 NumMips, EPixelFormat Format)
{
	Data.SizeX = X;
	Data.SizeY = Y;
	Data.NumSlices = Slices;
	Data.PixelFormat = Format;
	Data.Mips.Empty();
	// Each mip halves the one before and stops at 1 on each axis: 8 x 2 is followed by 4 x 1, 2 x
	// 1 and 1 x 1. The number of slices does not shrink.
	for (int32 M = 0; M < NumMips; ++M)
	{
		FTexture2DMipMap& Mip = Data.Mips.AddDefaulted_GetRef();
		Mip.SizeX = FMath::Max(X >> M, 1);
		Mip.SizeY = FMath::Max(Y >> M, 1);
		Mip.SizeZ = Slices;
		std::memset(Mip.BulkData.Realloc(int64(CalculateImageBytes(uint32(Mip.SizeX), uint32(Mip.SizeY), uint32(Slices), Format))), 0,
			size_t(Mip.BulkData.GetBulkDataSize()));
	}
}
}

EPixelFormat GetPixelFormatFromRenderTargetFormat(ETextureRenderTargetFormat Format)
{
	// Two-channel formats keep their channels in the four-channel format of the same precision.
	switch (Format)
	{
	case RTF_R8: return PF_R8;
	case RTF_RG8:
	case RTF_RGBA8:
	// The sRGB variant has the same pixel format; UTextureRenderTarget2D::IsSRGB tells the two
	// apart.
	case RTF_RGBA8_SRGB: return PF_B8G8R8A8;
	case RTF_R16f: return PF_R16F;
	case RTF_RG16f:
	case RTF_RGBA16f: return PF_FloatRGBA;
	case RTF_R32f: return PF_R32_FLOAT;
	case RTF_RG32f:
	case RTF_RGBA32f: return PF_A32B32G32R32F;
	case RTF_RGB10A2: return PF_A2B10G10R10;
	}
	return PF_B8G8R8A8;
}

// ---- FByteBulkData

void* FByteBulkData::Lock(uint32 LockFlags)
{
	// LockState only records the kind of access and does not hold off a second user. The returned
	// pointer is good until Realloc, which may move the bytes.
	LockState = LockFlags;
	return Bytes.GetData();
}
const void* FByteBulkData::LockReadOnly() const
{
	LockState = LOCK_READ_ONLY;
	return Bytes.GetData();
}
void FByteBulkData::Unlock() const { LockState = 0; }
void* FByteBulkData::Realloc(int64 NumBytes)
{
	Bytes.SetNum(int32(NumBytes));
	return Bytes.GetData();
}

// ---- resources

void FTextureResource::InitRHI(FRHICommandListBase&)
{
	CreateTexture();
	// Points the texture's lasting reference at the new GPU texture, so code that holds the
	// reference follows along when the resource is replaced.
	if (TextureReferenceRHI) RHIUpdateTextureReference(TextureReferenceRHI, TextureRHI);
}

bool FRenderTarget::ReadPixels(TArray<FColor>& Out, FReadSurfaceDataFlags Flags, FIntRect Rect)
{
	// Drawing already queued must finish first, or the read would return an older picture. The
	// render thread itself must not wait for its own queue.
	if (!IsInRenderingThread()) FlushRenderingCommands();
	FRHITexture* T = GetRenderTargetTexture();
	if (!T) return false;
	// An empty rectangle means the whole target.
	if (Rect.Area() == 0) Rect = FIntRect(FIntPoint(0, 0), GetSizeXY());
	return RHIReadSurfaceData(T, Rect, Out, Flags);
}

bool FRenderTarget::ReadLinearColorPixels(TArray<FLinearColor>& Out, FReadSurfaceDataFlags Flags, FIntRect Rect)
{
	// The same steps as ReadPixels: flush, then read, with an empty rectangle meaning the whole
	// target. Only the result differs, as it comes back as floating-point colours.
	if (!IsInRenderingThread()) FlushRenderingCommands();
	FRHITexture* T = GetRenderTargetTexture();
	if (!T) return false;
	if (Rect.Area() == 0) Rect = FIntRect(FIntPoint(0, 0), GetSizeXY());
	return RHIReadSurfaceFloatData(T, Rect, Out, Flags);
}

FViewport::FOnViewportResized FViewport::ViewportResizedEvent;

void FViewport::Resize(FIntPoint NewSize)
{
	// Raised to at least 1 x 1, because a texture cannot have an empty side; a window shrunk to 0
	// x 0 still gets a valid target.
	NewSize = FIntPoint(FMath::Max(NewSize.X, 1), FMath::Max(NewSize.Y, 1));
	if (Texture && Size == NewSize) return;
	Size = NewSize;
	// The new texture has none of the old content, so the flag must fall together with the size
	// change.
	bHasPicture = false;
	Texture = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("GameViewport"), Size.X, Size.Y, PF_B8G8R8A8)
								   .SetFlags(TexCreate_RenderTargetable | TexCreate_ShaderResource)
								   .SetClearValue(FClearValueBinding::Black));
}

// ---- UTexture

UTexture::UTexture() { TextureReference.TextureReferenceRHI = RHICreateTextureReference(); }

// Broadcast on the render thread after a resource has been set or initialised, so handlers must
// not touch game-thread state. Releasing a resource does not broadcast.
UTexture::FOnResourceReplaced& UTexture::OnResourceReplacedRenderThread()
{
	static FOnResourceReplaced Event;
	return Event;
}

// Applies to every UTexture whose UpdateResource runs afterwards; null restores CreateResource.
void UTexture::SetResourceFactoryOverride(FResourceFactory Factory) { GResourceFactoryOverride = Factory; }

ESamplerFilter UTexture::GetSamplerFilter() const
{
	switch (Filter.GetValue())
	{
	case TF_Nearest: return SF_Point;
	case TF_Bilinear: return SF_Bilinear;
	case TF_Trilinear: return SF_Trilinear;
	default: return SF_Trilinear;
	}
}

// Each thread sees its own pointer. The render thread's one changes only when the queued command
// runs, so the two may differ for a while.
FTextureResource* UTexture::GetResource() const { return IsInRenderingThread() ? RenderThreadResource : GameThreadResource; }

void UTexture::SetResource(FTextureResource* Resource)
{
	GameThreadResource = Resource;
	ENQUEUE_RENDER_COMMAND(SetTextureResource)([this, Resource] {
		RenderThreadResource = Resource;
		OnResourceReplacedRenderThread().Broadcast(this);
	});
}

void UTexture::ReleaseResource()
{
	FTextureResource* Old = GameThreadResource;
	if (!Old) return;
	GameThreadResource = nullptr;
	ENQUEUE_RENDER_COMMAND(ReleaseTextureResource)([this, Old] {
		// Cleared only if it still names the old resource, so that a different one set in the
		// meantime is kept.
		if (RenderThreadResource == Old) RenderThreadResource = nullptr;
		Old->ReleaseResource();
		// Deleted on the render thread, after the commands queued earlier that may still use it.
		delete Old;
	});
}

void UTexture::UpdateResource()
{
	// The old resource goes first. If no new one can be made, the texture is left without a
	// resource.
	ReleaseResource();
	FTextureResource* Resource = GResourceFactoryOverride ? GResourceFactoryOverride(this) : CreateResource();
	if (!Resource) return;
	// Set before the command is queued, because InitRHI reads the reference and CreateTexture the
	// name on the render thread.
	Resource->TextureReferenceRHI = TextureReference.TextureReferenceRHI;
	Resource->TextureName = GetName();
	GameThreadResource = Resource;
	ENQUEUE_RENDER_COMMAND(InitTextureResource)([this, Resource](FRHICommandListImmediate& RHICmdList) {
		// Initialised before it is published, so render-thread code does not find a resource
		// without its GPU texture.
		Resource->InitResource(RHICmdList);
		RenderThreadResource = Resource;
		OnResourceReplacedRenderThread().Broadcast(this);
	});
}

void UTexture::BeginDestroy()
{
	// The queued commands capture this, so the object must not go away until the flush below has
	// run them.
	ReleaseResource();
	// The render thread may still name this texture in commands queued before.
	FlushRenderingCommands();
	Super::BeginDestroy();
}

// ---- UTexture2D

UTexture2D* UTexture2D::CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat, FName InName, int32 InNumMips)
{
	if (!ValidTextureRequest(InSizeX, InSizeY, InFormat, TEXT("UTexture2D::CreateTransient"))) return nullptr;
	// The length of a full mip chain down to 1 x 1: for 256 x 64 it is 1 + 8 = 9. The requested
	// count is clamped to 1..9 in that case, so 0 still gives one mip.
	const int32 MaxMips = 1 + int32(FMath::FloorLog2(uint32(FMath::Max(InSizeX, InSizeY))));
	UTexture2D* T = NewObject<UTexture2D>(GetTransientPackage(), UTexture2D::StaticClass(), InName, RF_Transient);
	InitPlatformData(T->PlatformData, InSizeX, InSizeY, 1, FMath::Clamp(InNumMips, 1, MaxMips), InFormat);
	// No GPU resource exists yet; the caller fills the mips and then calls UpdateResource.
	return T;
}

FTextureResource* UTexture2D::CreateResource()
{
	if (PlatformData.Mips.IsEmpty() || !IsValidPixelFormat(PlatformData.PixelFormat)) return nullptr;
	return new FTexture2DResource(this, PlatformData, false);
}

void UTexture2D::UpdateTextureRegions(int32 MipIndex, uint32 NumRegions, const FUpdateTextureRegion2D* Regions, uint32 SrcPitch, uint32,
	uint8* SrcData, TFunction<void(uint8*, const FUpdateTextureRegion2D*)> DataCleanupFunc)
{
	// The resource pointer is taken now. A ReleaseResource called later queues its deletion behind
	// this command, so the pointer stays valid while the command runs.
	FTextureResource* Resource = GetResource();
	ENQUEUE_RENDER_COMMAND(UpdateTextureRegionsData)([Resource, MipIndex, NumRegions, Regions, SrcPitch, SrcData, DataCleanupFunc] {
		if (Resource && Resource->TextureRHI)
			for (uint32 I = 0; I < NumRegions; ++I) RHIUpdateTexture2D(Resource->TextureRHI, uint32(MipIndex), Regions[I], SrcPitch, SrcData);
		// Regions and SrcData are not copied, so the caller must keep both alive until this
		// callback, which runs on the render thread. It is called even if there was no texture to
		// update, so memory freed in it does not leak.
		if (DataCleanupFunc) DataCleanupFunc(SrcData, Regions);
	});
}

bool UTexture2D::ImportPNGFile(const FString& Filename)
{
	TArray<uint8> Bytes;
	if (!FFileHelper::LoadFileToArray(Bytes, *Filename))
	{
		UE_LOG(LogTexture, Error, TEXT("Texture %s: cannot read %s"), *GetName(), *Filename);
		return false;
	}
	int32 W = 0, H = 0;
	TArray<FColor> Pixels;
	if (!FImageUtils::PNGDecompressImage(Bytes, W, H, Pixels))
	{
		UE_LOG(LogTexture, Error, TEXT("Texture %s: %s is not a PNG it can read"), *GetName(), *Filename);
		return false;
	}
	// PlatformData is replaced only after reading, decoding and this check have succeeded; a
	// failed import leaves the earlier picture in place.
	if (!ValidTextureRequest(W, H, PF_B8G8R8A8, *GetName())) return false;
	InitPlatformData(PlatformData, W, H, 1, 1, PF_B8G8R8A8);
	// Four bytes per FColor, matching PF_B8G8R8A8: a 2 x 2 picture copies 16 bytes. The GPU
	// resource is not touched here, so the caller has to follow with UpdateResource.
	std::memcpy(PlatformData.Mips[0].BulkData.Lock(LOCK_READ_WRITE), Pixels.GetData(), size_t(Pixels.Num()) * 4);
	PlatformData.Mips[0].BulkData.Unlock();
	return true;
}

void UTexture2D::PostLoad()
{
	Super::PostLoad();
	if (SourceFile.IsEmpty()) return;
	// The picture lies beside its package; a name that climbs out of the folder is refused.
	if (SourceFile.Contains(TEXT("..")) || !FPaths::IsRelative(SourceFile) || SourceFile.StartsWith(TEXT("/")))
	{
		UE_LOG(LogTexture, Error, TEXT("Texture %s: source file \"%s\" must lie beside its package"), *GetName(), *SourceFile);
		return;
	}
	FString PackageFile;
	// A package name that maps to no file falls back to the project's content folder.
	const FString Folder = FPackageName::TryConvertLongPackageNameToFilename(GetOutermost()->GetName(), PackageFile)
		? FPaths::GetPath(PackageFile)
		: FPaths::ProjectContentDir();
	if (ImportPNGFile(FPaths::Combine(Folder, SourceFile))) UpdateResource();
}

// ---- UTexture2DArray

UTexture2DArray* UTexture2DArray::CreateTransient(int32 InSizeX, int32 InSizeY, int32 InArraySize, EPixelFormat InFormat, FName InName)
{
	if (!ValidTextureRequest(InSizeX, InSizeY, InFormat, TEXT("UTexture2DArray::CreateTransient"))) return nullptr;
	// A layer limit of 0 or less means that no upper limit is tested.
	if (InArraySize < 1 || (GMaxTextureArrayLayers > 0 && InArraySize > GMaxTextureArrayLayers))
	{
		UE_LOG(LogTexture, Error, TEXT("UTexture2DArray::CreateTransient: %d slices (limit %d)"), InArraySize, GMaxTextureArrayLayers);
		return nullptr;
	}
	UTexture2DArray* T = NewObject<UTexture2DArray>(GetTransientPackage(), UTexture2DArray::StaticClass(), InName, RF_Transient);
	InitPlatformData(T->PlatformData, InSizeX, InSizeY, InArraySize, 1, InFormat);
	return T;
}

FTextureResource* UTexture2DArray::CreateResource()
{
	if (PlatformData.Mips.IsEmpty() || !IsValidPixelFormat(PlatformData.PixelFormat)) return nullptr;
	// The last argument makes an array texture even for a single slice, so shaders can rely on the
	// array type.
	return new FTexture2DResource(this, PlatformData, true);
}

// ---- UTextureRenderTarget2D

UTextureRenderTarget2D::UTextureRenderTarget2D() { SRGB = false; }

EPixelFormat UTextureRenderTarget2D::GetFormat() const
{
	// An explicit pixel format wins over RenderTargetFormat; PF_Unknown means that none was set.
	return OverrideFormat != PF_Unknown ? OverrideFormat : GetPixelFormatFromRenderTargetFormat(RenderTargetFormat);
}

bool UTextureRenderTarget2D::IsSRGB() const
{
	// The explicit sRGB format stays sRGB even with bForceLinearGamma set. In the other cases the
	// flag turns sRGB off, and without it the pixel format has to support sRGB.
	if (OverrideFormat == PF_Unknown && RenderTargetFormat == RTF_RGBA8_SRGB) return true;
	return !bForceLinearGamma && IsSRGBCapableFormat(GetFormat());
}

void UTextureRenderTarget2D::InitCustomFormat(uint32 InSizeX, uint32 InSizeY, EPixelFormat InOverrideFormat, bool bInForceLinearGamma)
{
	SizeX = int32(InSizeX);
	SizeY = int32(InSizeY);
	OverrideFormat = InOverrideFormat;
	bForceLinearGamma = bInForceLinearGamma;
	UpdateResource();
}

void UTextureRenderTarget2D::InitAutoFormat(uint32 InSizeX, uint32 InSizeY)
{
	// OverrideFormat is left alone, so a format set earlier through InitCustomFormat stays in
	// force.
	SizeX = int32(InSizeX);
	SizeY = int32(InSizeY);
	UpdateResource();
}

void UTextureRenderTarget2D::ResizeTarget(uint32 InSizeX, uint32 InSizeY)
{
	// The same size with a live resource keeps the picture. Otherwise a new resource is built and
	// the old content is lost.
	if (SizeX == int32(InSizeX) && SizeY == int32(InSizeY) && GetResource()) return;
	SizeX = int32(InSizeX);
	SizeY = int32(InSizeY);
	UpdateResource();
}

void UTextureRenderTarget2D::UpdateResourceImmediate(bool bClearRenderTarget)
{
	// An existing resource is reused, so a changed size or format does not take effect through
	// this call.
	if (!GetResource()) UpdateResource();
	FTextureRenderTargetResource* Resource = GameThread_GetRenderTargetResource();
	// Copied on the game thread so that the render command does not read the object.
	const FLinearColor Clear = ClearColor;
	if (Resource && bClearRenderTarget)
		ENQUEUE_RENDER_COMMAND(ClearRenderTarget)([Resource, Clear] {
			if (Resource->TextureRHI) Resource->TextureRHI->Fill(Clear);
		});
	// On return the creation and the clear have been carried out, not just queued.
	FlushRenderingCommands();
}

FTextureRenderTargetResource* UTextureRenderTarget2D::GameThread_GetRenderTargetResource() const
{
	// The cast relies on CreateResource returning a render target resource; a factory set through
	// SetResourceFactoryOverride must do the same for render targets.
	return static_cast<FTextureRenderTargetResource*>(GetResource());
}

FTextureResource* UTextureRenderTarget2D::CreateResource()
{
	// Also catches sizes too large for int32, which have turned negative in the conversion from
	// uint32.
	if (SizeX <= 0 || SizeY <= 0 || SizeX > GMaxTextureDimensions || SizeY > GMaxTextureDimensions)
	{
		UE_LOG(LogTexture, Error, TEXT("Render target %s: size %dx%d"), *GetName(), SizeX, SizeY);
		return nullptr;
	}
	return new FTextureRenderTarget2DResource(this);
}
