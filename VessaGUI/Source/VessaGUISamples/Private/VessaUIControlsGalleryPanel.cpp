/*
 * Records what the user does with the gallery's controls and supplies the two controls that need
 * entries. The control handlers all end in LogEvent, which numbers a line and puts it on top of a
 * bounded list, and the two text getters turn the count and the list into display text.
 * NativeOnInitialized first sees to the demo data, then finds the dropdown and the ring menu by
 * variable name in the widget tree and fills them.
 */
#include "VessaUIControlsGalleryPanel.h"

#include "Controls/VessaDropdown.h"
#include "Controls/VessaRingMenu.h"
#include "UserWidget/VessaWidgetTree.h"

#define LOCTEXT_NAMESPACE "VessaUIShowcase"

namespace VessaUIControlsGalleryPanelImpl
{
const TCHAR* const DropdownOptions[] = {
	TEXT("Low"), TEXT("Medium"), TEXT("High"), TEXT("Ultra"), TEXT("Epic"), TEXT("Cinematic"), TEXT("Custom"), TEXT("Auto"),
};

struct FWheelEntry
{
	const TCHAR* Label;
	const TCHAR* Tag;
	float Weight;
	bool bEnabled;
};

// Label is shown on the wheel, while Tag is what OnGalleryWheelPick logs. One entry has twice the
// weight of the others and one is disabled, so both cases can be seen.
const FWheelEntry WheelEntries[] = {
	{TEXT("攻击"), TEXT("Attack"), 1.0f, true},
	{TEXT("防御"), TEXT("Defend"), 1.0f, true},
	{TEXT("道具"), TEXT("Item"), 2.0f, true},
	{TEXT("逃跑"), TEXT("Flee"), 1.0f, false},
	{TEXT("等待"), TEXT("Wait"), 1.0f, true},
};
} // namespace VessaUIControlsGalleryPanelImpl

// The count rises before it is printed, so the first line is 01, and it keeps rising when old
// lines drop out. New lines go in at index 0, so cutting the end of the array removes the oldest.
void UVessaUIControlsGalleryPanel::LogEvent(const FString& InLine)
{
	++GalleryClickTotal;
	EventLines.Insert(FString::Printf(TEXT("%02d · %s"), GalleryClickTotal, *InLine), 0);
	if (EventLines.Num() > MaxEventLines)
	{
		EventLines.SetNum(MaxEventLines);
	}
}

void UVessaUIControlsGalleryPanel::OnGalleryButton() { LogEvent(TEXT("Button A clicked")); }

void UVessaUIControlsGalleryPanel::OnGallerySecondButton() { LogEvent(TEXT("Button B clicked")); }

void UVessaUIControlsGalleryPanel::OnGalleryChipDropped(UVessaDragDropOperation* InOperation)
{
	(void)InOperation;
	LogEvent(TEXT("Chip landed in the well"));
}

void UVessaUIControlsGalleryPanel::OnGalleryToggle(bool InValue) { LogEvent(FString::Printf(TEXT("Toggle -> %s"), InValue ? TEXT("on") : TEXT("off"))); }

void UVessaUIControlsGalleryPanel::HandleGallerySpin(float InValue) { LogEvent(FString::Printf(TEXT("SpinBox -> %g"), double(InValue))); }

void UVessaUIControlsGalleryPanel::OnGalleryWheelPick(int32 InIndex, FName InTag)
{
	(void)InIndex;
	LogEvent(FString::Printf(TEXT("RingMenu -> %s"), *InTag.ToString()));
}

FText UVessaUIControlsGalleryPanel::GetClickTotalText() const { return FText::FromString(FString::Printf(TEXT("events: %d"), GalleryClickTotal)); }

FText UVessaUIControlsGalleryPanel::GetEventLogText() const
{
	if (EventLines.IsEmpty())
	{
		return LOCTEXT("NoEvents", "interact with anything below…");
	}
	return FText::FromString(FString::Join(EventLines, TEXT("\n")));
}

void UVessaUIControlsGalleryPanel::NativeOnInitialized()
{
	// The user widget's own hook, not the showcase's: the demo-data rule follows here once.
	UVessaUserWidget::NativeOnInitialized();
	// Comes before the tree check, so a panel without a widget tree still gets its demo data.
	PopulateDemoDataWhenEmpty();
	if (!WidgetTree)
	{
		return;
	}
	using namespace VessaUIControlsGalleryPanelImpl;
	// The screen may leave either control out or put something else under its name.
	if (UVessaDropdown* Dropdown = Cast<UVessaDropdown>(WidgetTree->FindWidgetByVariableName(TEXT("NativeDropdown"))))
	{
		TArray<FText> Options;
		for (const TCHAR* Option : DropdownOptions)
		{
			Options.Add(FText::FromString(Option));
		}
		Dropdown->SetOptions(Options);
	}
	if (UVessaRingMenu* Wheel = Cast<UVessaRingMenu>(WidgetTree->FindWidgetByVariableName(TEXT("GalleryWheel"))))
	{
		TArray<FVessaRingMenuItem> Items;
		for (const FWheelEntry& Entry : WheelEntries)
		{
			// Refers to an element inside Items, which the next add may move, so it is filled at
			// once and not kept.
			FVessaRingMenuItem& Item = Items.AddDefaulted_GetRef();
			Item.Label = FText::FromString(Entry.Label);
			Item.Tag = FName(Entry.Tag);
			Item.Weight = Entry.Weight;
			Item.bEnabled = Entry.bEnabled;
		}
		Wheel->SetItems(Items);
	}
}

#undef LOCTEXT_NAMESPACE
