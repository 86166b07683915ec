#pragma once
// FSlateApplication: the running UI application of the platform, as far as the game's own UI
// needs it: whether one runs, and its accessible-announcement service (what a screen reader
// would speak). The executable and tests create and shut it down; there is at most one.
#include "CoreMinimal.h"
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

private:
	FGenericAccessibleMessageHandler AccessibleMessageHandler;
};
