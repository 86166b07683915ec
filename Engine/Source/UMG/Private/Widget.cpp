/*
 * Implements the link between UMG objects and their Slate widgets, and the parent-child
 * bookkeeping of panels. TakeWidget builds the Slate widget lazily and fills it from the
 * properties; ReleaseSlateResources drops it while the properties stay, ready for the next build.
 * In panels, a slot points to its parent and content and the child points back to its slot, and
 * AddChild and RemoveChild change these links together.
 */
#include "Components/Widget.h"
#include "Components/PanelWidget.h"
#include "Widgets/SLayoutWidget.h"

namespace
{
// How the stand-in's Slate widget carries a visibility.
void ApplyVisibilityToSlate(SWidget& Widget, ESlateVisibility Visibility)
{
	Widget.SetVisible(UE::UMG::IsVisibleVisibility(Visibility));
	Widget.SetHitTestVisible(Visibility == ESlateVisibility::Visible);
	if (SLayoutWidget* Layout = dynamic_cast<SLayoutWidget*>(&Widget))
	{
		// Only HitTestInvisible blocks the children. SelfHitTestInvisible fails the test above, so
		// the widget itself takes no hits, but passes this one.
		Layout->SetChildrenHitTestVisible(Visibility != ESlateVisibility::HitTestInvisible);
	}
}
}

TSharedRef<SWidget> UWidget::TakeWidget()
{
	if (!MyWidget)
	{
		// MyWidget must be assigned before SynchronizeProperties, which returns early while it is
		// null and would leave the new widget at its defaults.
		MyWidget = RebuildWidget().ToSharedPtr();
		SynchronizeProperties();
	}
	return MyWidget.ToSharedRef();
}

TSharedRef<SWidget> UWidget::RebuildWidget()
{
	return MakeShared<SCompoundWidget>();
}

void UWidget::SynchronizeProperties()
{
	if (!MyWidget)
	{
		return;
	}
	ApplyVisibilityToSlate(*MyWidget, Visibility);
	MyWidget->SetEnabled(bIsEnabled);
	if (SLayoutWidget* Layout = dynamic_cast<SLayoutWidget*>(MyWidget.Get()))
	{
		Layout->SetRenderOpacity(RenderOpacity);
	}
}

void UWidget::ReleaseSlateResources(bool /*bReleaseChildren*/)
{
	MyWidget.Reset();
}

void UWidget::SetRenderOpacity(float InOpacity)
{
	RenderOpacity = InOpacity;
	if (SLayoutWidget* Layout = dynamic_cast<SLayoutWidget*>(MyWidget.Get()))
	{
		Layout->SetRenderOpacity(InOpacity);
	}
}

void UWidget::SetRenderTransform(FWidgetTransform InTransform)
{
	RenderTransform = InTransform;
}

void UWidget::SetRenderTransformAngle(float Angle)
{
	RenderTransform.Angle = Angle;
}

void UWidget::SetRenderScale(FVector2D Scale)
{
	RenderTransform.Scale = Scale;
}

void UWidget::SetRenderShear(FVector2D Shear)
{
	RenderTransform.Shear = Shear;
}

void UWidget::SetRenderTranslation(FVector2D Translation)
{
	RenderTransform.Translation = Translation;
}

void UWidget::SetVisibility(ESlateVisibility InVisibility)
{
	// Setting the same value again neither touches Slate nor notifies listeners.
	if (Visibility == InVisibility)
	{
		return;
	}
	Visibility = InVisibility;
	if (MyWidget)
	{
		ApplyVisibilityToSlate(*MyWidget, InVisibility);
	}
	OnNativeVisibilityChanged.Broadcast(InVisibility);
}

void UWidget::SetIsEnabled(bool bInIsEnabled)
{
	bIsEnabled = bInIsEnabled;
	if (MyWidget)
	{
		MyWidget->SetEnabled(bInIsEnabled);
	}
}

FVector2D UWidget::GetDesiredSize() const
{
	// A dynamic_cast of a null pointer gives null, so a missing Slate widget and one without
	// layout both yield zero.
	const SLayoutWidget* Layout = dynamic_cast<const SLayoutWidget*>(MyWidget.Get());
	return Layout ? Layout->GetDesiredSize() : FVector2D(0, 0);
}

UPanelWidget* UWidget::GetParent() const
{
	return Slot ? Slot->Parent.Get() : nullptr;
}

// Panels ----------------------------------------------------------------------------------------

UPanelSlot* UPanelWidget::AddChild(UWidget* Content)
{
	if (!Content || (!CanHaveMultipleChildren() && Slots.Num() > 0))
	{
		return nullptr;
	}
	// Detaching comes first, since a child has only one Slot pointer. Adding a child again to its
	// own multi-child panel thus moves it to the end, in a fresh slot.
	if (UPanelWidget* OldParent = Content->GetParent())
	{
		OldParent->RemoveChild(Content);
	}
	UPanelSlot* NewSlot = NewObject<UPanelSlot>(this, GetSlotClass());
	NewSlot->Parent = this;
	NewSlot->Content = Content;
	Content->Slot = NewSlot;
	Slots.Add(NewSlot);
	// Called last, when the slot is fully linked and already in Slots, so an override can read
	// Parent and Content.
	OnSlotAdded(NewSlot);
	return NewSlot;
}

bool UPanelWidget::RemoveChild(UWidget* Content)
{
	for (int32 Index = 0; Index < Slots.Num(); ++Index)
	{
		UPanelSlot* Existing = Slots[Index];
		if (Existing && Existing->Content == Content)
		{
			// Called while the slot is still in Slots with both links set; they are cleared only
			// afterwards.
			OnSlotRemoved(Existing);
			Slots.RemoveAt(Index);
			Existing->Parent = nullptr;
			Existing->Content = nullptr;
			if (Content)
			{
				Content->Slot = nullptr;
			}
			return true;
		}
	}
	return false;
}

UWidget* UPanelWidget::GetChildAt(int32 Index) const
{
	return Slots.IsValidIndex(Index) && Slots[Index] ? Slots[Index]->Content.Get() : nullptr;
}

UClass* UPanelWidget::GetSlotClass() const
{
	return UPanelSlot::StaticClass();
}

void UPanelWidget::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	if (bReleaseChildren)
	{
		for (UPanelSlot* Each : Slots)
		{
			if (Each && Each->Content)
			{
				Each->Content->ReleaseSlateResources(true);
			}
		}
	}
}
