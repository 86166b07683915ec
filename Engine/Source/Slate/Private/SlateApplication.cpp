#include "Framework/Application/SlateApplication.h"

#include <memory>

namespace
{
std::unique_ptr<FSlateApplication>& CurrentApplication()
{
	static std::unique_ptr<FSlateApplication> Application;
	return Application;
}
}

bool FSlateApplication::IsInitialized()
{
	return CurrentApplication() != nullptr;
}

FSlateApplication& FSlateApplication::Get()
{
	check(IsInitialized());
	return *CurrentApplication();
}

void FSlateApplication::Create()
{
	if (!CurrentApplication())
	{
		CurrentApplication() = std::make_unique<FSlateApplication>();
	}
}

void FSlateApplication::Shutdown()
{
	CurrentApplication().reset();
}

void FSlateApplication::GetSafeZoneSize(FMargin& OutSafeZone, const FVector2D& OverrideSize) const
{
	OutSafeZone = DisplaySafeZone;
	if (OverrideSize.X <= 0.0 || OverrideSize.Y <= 0.0 || DisplaySize.X <= 0.0 || DisplaySize.Y <= 0.0)
	{
		return;
	}
	const float ScaleX = static_cast<float>(OverrideSize.X / DisplaySize.X);
	const float ScaleY = static_cast<float>(OverrideSize.Y / DisplaySize.Y);
	OutSafeZone = FMargin(DisplaySafeZone.Left * ScaleX, DisplaySafeZone.Top * ScaleY, DisplaySafeZone.Right * ScaleX, DisplaySafeZone.Bottom * ScaleY);
}

void FSlateApplication::SetDisplaySafeZone(const FVector2D& InDisplaySize, const FMargin& SafeZone)
{
	DisplaySize = InDisplaySize;
	DisplaySafeZone = SafeZone;
}
