/*
 * Supplies low-level texture and colour helpers plus a saturating number cast for the UI code. The
 * default white texture is resolved from the settings path, kept in file-level globals and rooted
 * so garbage collection cannot take it; those globals have no lock of their own. Pixel reading
 * works on the first mip of 8-bit BGRA textures, the same layout the solid texture builder writes.
 * The colour functions treat bytes as plain fractions of 255, with no sRGB decoding in either
 * direction.
 */
#include "Library/VessaUIUtils.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaGUISettings.h"
#include "Internationalization/Text.h"
#include "Library/VessaStyleFunctions.h"
#include "Containers/Set.h"
#include "Engine/Texture2D.h"
#include <cmath>
#include <limits>
#include <mutex>

namespace
{
// Maps a 0 to 1 coordinate to a texel index; Size must be at least 1. With Size 4, 0.5 gives 2,
// and 1.0 floors to 4 and is clamped to 3, so the far edge still reads the last texel.
int32 PixelIndex(double Coordinate, int32 Size)
{
	const double Scaled = std::floor(Coordinate * Size);
	// What an int cannot hold (NaN or far out of range) reads as 0.
	if (!(Scaled >= -2147483648.0 && Scaled <= 2147483647.0))
	{
		return 0;
	}
	return FMath::Clamp(static_cast<int32>(Scaled), 0, Size - 1);
}

UTexture2D* GDefaultWhiteTexture = nullptr;
// What the kept texture was loaded from: a changed setting loads its new texture.
FString GDefaultWhiteTexturePath;
// The setting whose missing texture was reported: every image brush asks, and one line says it.
FString GDefaultWhiteTextureReportedPath;
bool bDefaultWhiteTextureReported = false;
} // namespace

// Returns the cached texture while it is alive and the settings path is unchanged. Otherwise it
// reloads, and a failed load also drops the previous texture, so the result is null rather than a
// stale image.
UTexture2D* FVessaUIUtils::GetDefaultWhiteTexture()
{
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	const FString Path = Settings ? Settings->DefaultWhiteSolidTexture.ToString() : FString();
	if (GDefaultWhiteTexture && IsValid(GDefaultWhiteTexture) && !GDefaultWhiteTexture->IsUnreachable()
		&& GDefaultWhiteTexturePath.Equals(Path, ESearchCase::CaseSensitive))
	{
		return GDefaultWhiteTexture;
	}
	UTexture2D* Loaded = Settings ? Cast<UTexture2D>(VessaLoadSoftObject(Settings->DefaultWhiteSolidTexture)) : nullptr;
	if (GDefaultWhiteTexture)
	{
		// The old texture is unrooted before the new one is rooted. If both are the same object,
		// the opposite order would leave it without its root flag.
		GDefaultWhiteTexture->RemoveFromRoot();
		GDefaultWhiteTexture = nullptr;
		GDefaultWhiteTexturePath.Empty();
	}
	if (Loaded && IsValid(Loaded) && !Loaded->IsUnreachable())
	{
		Loaded->AddToRoot();
		GDefaultWhiteTexture = Loaded;
		GDefaultWhiteTexturePath = Path;
		// Rearms the error, so a later failure is logged again even for a path already reported.
		bDefaultWhiteTextureReported = false;
		return Loaded;
	}
	if (bDefaultWhiteTextureReported && GDefaultWhiteTextureReportedPath.Equals(Path, ESearchCase::CaseSensitive))
	{
		return nullptr;
	}
	bDefaultWhiteTextureReported = true;
	GDefaultWhiteTextureReportedPath = Path;
	const FText Message = FText::Format(NSLOCTEXT("VessaUIUtils", "MissingDefaultContent",
		"{0} Load default texture error! Missing some content of VessaUI plugin, reinstall this plugin may fix the issue."),
		FText::FromString(FString::Printf(TEXT("[%s].%d"), TEXT("FVessaUIUtils::GetDefaultWhiteTexture"), 230)));
	UE_LOG(LogVessaGUI, Error, TEXT("%s"), *Message.ToString());
	return nullptr;
}

// OutPixel is written only on success; a false return leaves the caller's value as it was.
bool ReadTexturePixel(const UTexture* Texture, const FVector2D& UV, FColor& OutPixel)
{
	const UTexture2D* Texture2D = Cast<UTexture2D>(Texture);
	if (!Texture2D || Texture2D->IsUnreachable() || !IsValid(Texture2D))
	{
		return false;
	}
	const FTexturePlatformData* Data = Texture2D->GetPlatformData();
	if (!Data || Data->Mips.Num() == 0)
	{
		return false;
	}
	if (Data->PixelFormat != PF_B8G8R8A8)
	{
		// The lock guards the static set, which limits the warning to one per texture path.
		static std::mutex Guard;
		static TSet<FString> Reported;
		const std::lock_guard<std::mutex> Lock(Guard);
		const FString Name = Texture2D->GetPathName();
		if (!Reported.Contains(Name))
		{
			Reported.Add(Name);
			UE_LOG(LogVessaGUI, Warning, TEXT("ReadTexturePixel: %s is not an 8-bit BGRA texture; its pixels are not read on the CPU."), *Name);
		}
		return false;
	}
	const FTexture2DMipMap& Mip = Data->Mips[0];
	// Computed in 64 bits because a 32768 by 32768 mip needs 4294967296 bytes, more than an int32
	// holds.
	const int64 Needed = int64(Mip.SizeX) * int64(Mip.SizeY) * 4;
	if (Mip.SizeX <= 0 || Mip.SizeY <= 0 || Mip.BulkData.GetBulkDataSize() < Needed)
	{
		return false;
	}
	const uint8* Bytes = static_cast<const uint8*>(Mip.BulkData.LockReadOnly());
	if (!Bytes)
	{
		Mip.BulkData.Unlock();
		return false;
	}
	const int32 X = PixelIndex(UV.X, Mip.SizeX);
	const int32 Y = PixelIndex(UV.Y, Mip.SizeY);
	const uint8* Pixel = Bytes + (int64(Y) * Mip.SizeX + X) * 4;
	// Memory order is blue, green, red, alpha, while FColor's constructor takes red first.
	OutPixel = FColor(Pixel[2], Pixel[1], Pixel[0], Pixel[3]);
	Mip.BulkData.Unlock();
	return true;
}

FColor MultiplyColor(FColor A, FColor B)
{
	// The factor is slightly above 1/255, so truncation still keeps 255 as the neutral value: 255
	// times 255 gives 255, and 128 times 255 gives 128.
	auto Channel = [](uint8 X, uint8 Y) { return static_cast<uint8>(static_cast<float>(X) * static_cast<float>(Y) * 0.003921569f); };
	return FColor(Channel(A.R, B.R), Channel(A.G, B.G), Channel(A.B, B.B), Channel(A.A, B.A));
}

FColor FVessaUIUtils::HsvToColor(const FVector& Hsv)
{
	const FLinearColor Rgb = FLinearColor(static_cast<float>(Hsv.X), static_cast<float>(Hsv.Y), static_cast<float>(Hsv.Z), 1.f).HSVToLinearRGB();
	// Adding 0.5 rounds to nearest: 0.5 becomes 128. The clamp comes first, so the cast stays
	// within a byte.
	auto Byte = [](float C) { return static_cast<uint8>(FMath::Clamp(C, 0.f, 1.f) * 255.f + 0.5f); };
	return FColor(Byte(Rgb.R), Byte(Rgb.G), Byte(Rgb.B), Byte(Rgb.A));
}

FVector FVessaUIUtils::ColorToHsv(FColor Color)
{
	const FLinearColor Hsv = FLinearColor(Color.R / 255.f, Color.G / 255.f, Color.B / 255.f, 1.f).LinearRGBToHSV();
	return FVector(Hsv.R, Hsv.G, Hsv.B);
}

// FillValue is stored as a raw 32-bit word, so on a little-endian platform its lowest byte is blue
// and its highest is alpha.
UTexture2D* FVessaUIUtils::CreateSolidTexture(int32 Size, uint32 FillValue, UObject* Outer, FName Name)
{
	if (Size < 1)
	{
		UE_LOG(LogVessaGUI, Error, TEXT("CreateSolidTexture: a texture of size %d cannot be made."), Size);
		return nullptr;
	}
	const FPixelFormatInfo& Format = GPixelFormats[PF_B8G8R8A8];
	const int64 BlocksX = (Size + Format.BlockSizeX - 1) / Format.BlockSizeX;
	const int64 BlocksY = (Size + Format.BlockSizeY - 1) / Format.BlockSizeY;
	const int64 Bytes = BlocksX * BlocksY * Format.BlockBytes;
	UTexture2D* Texture = NewObject<UTexture2D>(Outer ? Outer : GetTransientPackage(), UTexture2D::StaticClass(), Name);
	FTexturePlatformData* Data = Texture->GetPlatformData();
	Data->SizeX = Size;
	Data->SizeY = Size;
	Data->NumSlices = 1;
	Data->PixelFormat = PF_B8G8R8A8;
	Data->Mips.Reset();
	FTexture2DMipMap& Mip = Data->Mips.AddDefaulted_GetRef();
	Mip.SizeX = Size;
	Mip.SizeY = Size;
	Mip.BulkData.Realloc(Bytes);
	uint32* Pixels = static_cast<uint32*>(Mip.BulkData.Lock(LOCK_READ_WRITE));
	const int64 Count = int64(Size) * Size;
	for (int64 I = 0; I < Count; ++I) Pixels[I] = FillValue;
	Mip.BulkData.Unlock();
	return Texture;
}

// The limits are tested before the cast because converting an out-of-range double to int32 is
// undefined in C++. So 3e9 gives 2147483647, NaN gives 0, and -2.9 gives -2.
int32 TruncateToInt32Saturating(double Value)
{
	if (std::isnan(Value))
	{
		return 0;
	}
	if (Value >= 2147483647.0)
	{
		return std::numeric_limits<int32>::max();
	}
	if (Value <= -2147483648.0)
	{
		return std::numeric_limits<int32>::min();
	}
	return static_cast<int32>(Value);
}
