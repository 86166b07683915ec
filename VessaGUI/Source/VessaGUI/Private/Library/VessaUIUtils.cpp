#include "Library/VessaUIUtils.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaGUISettings.h"
#include "Internationalization/Text.h"
#include "Library/VessaStyleFunctions.h"
#include "Containers/Set.h"
#include "Engine/Texture2D.h"
#include <cmath>
#include <mutex>

namespace
{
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
} // namespace

UTexture2D* FVessaUIUtils::GetDefaultWhiteTexture()
{
	if (GDefaultWhiteTexture && IsValid(GDefaultWhiteTexture) && !GDefaultWhiteTexture->IsUnreachable())
	{
		return GDefaultWhiteTexture;
	}
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	UTexture2D* Loaded = Settings ? Cast<UTexture2D>(VessaLoadSoftObject(Settings->DefaultWhiteSolidTexture)) : nullptr;
	if (GDefaultWhiteTexture)
	{
		GDefaultWhiteTexture->RemoveFromRoot();
		GDefaultWhiteTexture = nullptr;
	}
	if (Loaded && IsValid(Loaded))
	{
		Loaded->AddToRoot();
		GDefaultWhiteTexture = Loaded;
		return Loaded;
	}
	const FText Message = FText::Format(NSLOCTEXT("VessaUIUtils", "MissingDefaultContent",
		"{0} Load default texture error! Missing some content of VessaUI plugin, reinstall this plugin may fix the issue."),
		FText::FromString(FString::Printf(TEXT("[%s].%d"), TEXT("FVessaUIUtils::GetDefaultWhiteTexture"), 230)));
	UE_LOG(LogVessaGUI, Error, TEXT("%s"), *Message.ToString());
	return nullptr;
}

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
	OutPixel = FColor(Pixel[2], Pixel[1], Pixel[0], Pixel[3]);
	Mip.BulkData.Unlock();
	return true;
}
