/*
 * Keeps a playlist and a play history of track objects, fills both with demo entries when there
 * are none, and offers them as text and as a plain array. HandleOpenModal opens the dialog class
 * set in the constructor, or whatever has replaced it, and the dialog's callback stores the answer
 * in LastModalResult.
 */
#include "VessaUIShowcasePanel.h"

#include "VessaUIModalSubsystem.h"
#include "VessaUIShowcaseDialog.h"
#include "VessaUIShowcaseTrack.h"

#define LOCTEXT_NAMESPACE "VessaUIShowcase"

namespace VessaUIShowcasePanelImpl
{
struct FDemoEntry
{
	const TCHAR* Title;
	const TCHAR* Artist;
};

// More rows than DemoTrackCount do not compile, but fewer do, and leave null titles at the end.
// The history reads rows 3 to 5, so these must exist.
const FDemoEntry DemoTable[UVessaUIShowcasePanel::DemoTrackCount] = {
	{TEXT("Lanterns on the Weir"), TEXT("The Marrow Choir")},
	{TEXT("Copper Tide"), TEXT("Eda Vance")},
	{TEXT("Nine Small Suns"), TEXT("Harbour Lights")},
	{TEXT("Paper Kingdoms"), TEXT("Olin & the Reeds")},
	{TEXT("Slow Orbit"), TEXT("Mira Holt")},
	{TEXT("The Long Shuffle"), TEXT("Deckhands")},
	{TEXT("Saltglass"), TEXT("North Quay")},
	{TEXT("Last Card Standing"), TEXT("The Vale Quartet")},
};

UVessaUIShowcaseTrack* MakeTrack(UObject* Outer, const FString& Title, const FString& Artist, const FString& Label)
{
	UVessaUIShowcaseTrack* Track = NewObject<UVessaUIShowcaseTrack>(Outer);
	Track->Title = FText::FromString(Title);
	Track->Artist = FText::FromString(Artist);
	Track->Label = FText::FromString(Label);
	return Track;
}
} // namespace VessaUIShowcasePanelImpl

UVessaUIShowcasePanel::UVessaUIShowcasePanel() { ModalDialogClass = UVessaUIShowcaseDialog::StaticClass(); }

// Replaces both lists instead of adding to them. The count is clamped: −1 gives an empty playlist,
// and anything above DemoTrackCount gives the whole table.
void UVessaUIShowcasePanel::PopulateDemoData(int32 InTrackCount)
{
	using namespace VessaUIShowcasePanelImpl;
	Tracks.Reset();
	const int32 Count = FMath::Clamp(InTrackCount, 0, DemoTrackCount);
	for (int32 I = 0; I < Count; ++I)
	{
		const FDemoEntry& Entry = DemoTable[I];
		Tracks.Add(MakeTrack(this, Entry.Title, Entry.Artist, FString::Printf(TEXT("%s — %s"), Entry.Title, Entry.Artist)));
	}
	// The history is the same three plays whatever the playlist holds.
	History.Reset();
	for (const int32 I : {3, 4, 5})
	{
		// These tracks carry a label alone, such as "Yesterday · Paper Kingdoms" for row 3; title
		// and artist stay empty.
		History.Add(MakeTrack(this, FString(), FString(), FString::Printf(TEXT("Yesterday · %s"), DemoTable[I].Title)));
	}
}

// The first track counts as the one playing. If that entry is null or of another class the text is
// empty, not "Nothing playing".
FText UVessaUIShowcasePanel::GetNowPlaying() const
{
	if (Tracks.IsEmpty())
	{
		return LOCTEXT("NothingPlaying", "Nothing playing");
	}
	if (const UVessaUIShowcaseTrack* First = Cast<UVessaUIShowcaseTrack>(Tracks[0].Get()))
	{
		return FText::Format(LOCTEXT("NowPlaying", "Now playing · {0} — {1}"), First->Title, First->Artist);
	}
	return FText::GetEmpty();
}

TArray<UObject*> UVessaUIShowcasePanel::GetHistory() const
{
	TArray<UObject*> Copy;
	for (const TObjectPtr<UObject>& Entry : History)
	{
		Copy.Add(Entry.Get());
	}
	return Copy;
}

void UVessaUIShowcasePanel::HandleChipDropped(UVessaDragDropOperation* InOperation)
{
	(void)InOperation;
	++DropCount;
}

void UVessaUIShowcasePanel::HandleOpenModal()
{
	UVessaUIModalSubsystem* Modals = UVessaUIModalSubsystem::Get(this);
	UClass* DialogClass = ModalDialogClass.Get();
	// If any of these fails no dialog opens, and LastModalResult keeps its earlier value.
	if (!Modals || !DialogClass || !DialogClass->IsChildOf(UVessaUserWidget::StaticClass()))
	{
		return;
	}
	// The panel may be gone by the time the dialog is answered; the callback then finds null and
	// does nothing.
	TWeakObjectPtr<UVessaUIShowcasePanel> WeakThis = this;
	Modals->ShowModalNative(DialogClass, [WeakThis](FName Result) {
		if (UVessaUIShowcasePanel* Panel = WeakThis.Get())
		{
			Panel->LastModalResult = Result;
		}
	}, 0);
}

void UVessaUIShowcasePanel::PopulateDemoDataWhenEmpty()
{
	// Both lists must be empty, because PopulateDemoData would clear the one that was already
	// filled.
	if (Tracks.IsEmpty() && History.IsEmpty())
	{
		PopulateDemoData(6);
	}
}

void UVessaUIShowcasePanel::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	PopulateDemoDataWhenEmpty();
}

#undef LOCTEXT_NAMESPACE
