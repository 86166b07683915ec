#pragma once
// FSlateApplication: the running UI application of the platform, as far as the game's own UI
// needs it: whether one runs, and its accessible-announcement service (what a screen reader
// would speak). The executable and tests create and shut it down; there is at most one.
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Math/Vector2D.h"
#include "Templates/SharedPointer.h"

// Speaks announcements for assistive technology. Here it keeps them, in order, for whoever
// reads them back (a test, a diagnostic command).
class FGenericAccessibleMessageHandler
{
public:
	void MakeAccessibleAnnouncement(const FString& Announcement) { Announcements.Add(Announcement); }
	const TArray<FString>& GetAnnouncements() const { return Announcements; }
	void ClearAnnouncements() { Announcements.Reset(); }

private:
	TArray<FString> Announcements;
};

class FSlateApplication
{
public:
	static bool IsInitialized();
	// Only while IsInitialized().
	static FSlateApplication& Get();
	static void Create();
	static void Shutdown();

	FGenericAccessibleMessageHandler& GetAccessibleMessageHandler() { return AccessibleMessageHandler; }

	// The unsafe margins of the display, in pixels, for a screen of OverrideSize (the display's
	// own size when that is zero): the display's margins scaled to the size asked about.
	void GetSafeZoneSize(FMargin& OutSafeZone, const FVector2D& OverrideSize) const;
	// What the platform reports; tests and the executable set it.
	void SetDisplaySafeZone(const FVector2D& DisplaySize, const FMargin& SafeZone);
	FVector2D GetDisplaySize() const { return DisplaySize; }

private:
	FVector2D DisplaySize = FVector2D(1920, 1080);
	FMargin DisplaySafeZone;
	FGenericAccessibleMessageHandler AccessibleMessageHandler;
};
