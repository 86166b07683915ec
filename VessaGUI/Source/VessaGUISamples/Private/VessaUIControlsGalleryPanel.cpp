#include "VessaUIControlsGalleryPanel.h"

#define LOCTEXT_NAMESPACE "VessaUIShowcase"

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
	PopulateDemoDataWhenEmpty();
}

#undef LOCTEXT_NAMESPACE
