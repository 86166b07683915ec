/*
 * Shows one child at a time and collapses the others. The chosen index is the lasting state; the
 * child reference beside it is refreshed at each arrange and answers queries for as long as that
 * child stays under the owner. Measuring and arranging clamp the index in the same way, so the
 * reported size belongs to the child that will be shown.
 */
#include "Layout/VessaLayoutContainerWidgetSwitcher.h"
#include "Core/VessaWidget.h"

using namespace VessaLayout;

UVessaWidget* UVessaLayoutContainerWidgetSwitcher::GetActiveWidget() const
{
	const UVessaWidget* Owner = GetWidget();
	UVessaWidget* Remembered = ActiveChild.Get();
	// The remembered child counts only while it is still parented here; otherwise the lookup goes
	// back to the index.
	if (IsValid(Remembered) && IsValid(Owner) && Remembered->GetParent() == Owner)
	{
		return Remembered;
	}
	return GetChildAt(ActiveWidgetIndex);
}

void UVessaLayoutContainerWidgetSwitcher::SetActiveWidgetIndex(int32 Value)
{
	const int32 Index = FMath::Max(Value, 0);
	UVessaWidget* Child = GetChildAt(Index);
	// The child is compared too, because a changed child list can put another widget at the same
	// index.
	if (Index == ActiveWidgetIndex && Child == ActiveChild.Get())
	{
		return;
	}
	// The index is kept even past the children: a child added later may fill it.
	ActiveWidgetIndex = Index;
	ActiveChild = Child;
	UVessaWidget::MarkLayoutForRebuild(GetWidget());
}

bool UVessaLayoutContainerWidgetSwitcher::SetActiveWidget(UVessaWidget* Value)
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner) || !IsValid(Value) || Value->GetParent() != Owner)
	{
		return false;
	}
	SetActiveWidgetIndex(GetChildIndex(Value));
	return true;
}

void UVessaLayoutContainerWidgetSwitcher::SetPadding(FMargin Value)
{
	const FMargin Clean = SafeMargin(Value);
	if (!(Clean == Padding))
	{
		Padding = Clean;
		UVessaWidget::MarkLayoutForRebuild(GetWidget());
	}
}

void UVessaLayoutContainerWidgetSwitcher::ArrangeChildren()
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return;
	}
	const TArray<UVessaWidget*> Children = Owner->GetChildren();
	// An index of 5 with three children shows the last one, at position 2. ActiveWidgetIndex
	// itself is not changed.
	UVessaWidget* Active = Children.Num() > 0 ? Children[FMath::Clamp(ActiveWidgetIndex, 0, Children.Num() - 1)] : nullptr;
	ActiveChild = Active;
	{
		FVessaArrangingScope Receiving(Owner->GetLayoutQueue(), Owner);
		for (UVessaWidget* Child : Children)
		{
			if (!IsValid(Child))
			{
				continue;
			}
			// An active child that ignores layout gets its authored layout back but is not
			// collapsed, and the test after this block leaves it unarranged.
			if (Child != Active || Child->GetIgnoreLayout())
			{
				if (UVessaPanelSlot* Slot = Child->GetPanelSlot(); IsValid(Slot))
				{
					Slot->RestoreAuthoredLayout(false);
				}
			}
			Child->SetCollapsedByLayout(Child != Active);
		}
	}
	if (IsValid(Active) && Active->GetParent() == Owner && Active->GetWidgetActive() && !Active->GetIgnoreLayout())
	{
		EnsureSlot(Active);
		ArrangeChildInSlot(Active, FVector2D(Safe(Padding.Left), Safe(Padding.Top)),
			FVector2D(FMath::Max(0.0, Owner->GetWidth() - HorizontalTotal(Padding)), FMath::Max(0.0, Owner->GetHeight() - VerticalTotal(Padding))));
	}
	SetCachedDesiredSize(MeasureSelfUnconstrained());
}

FVector2D UVessaLayoutContainerWidgetSwitcher::MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return FVector2D(0, 0);
	}
	const TArray<UVessaWidget*> Children = Owner->GetChildren();
	if (Children.Num() == 0)
	{
		return FVector2D(0, 0);
	}
	UVessaWidget* Child = Children[FMath::Clamp(ActiveWidgetIndex, 0, Children.Num() - 1)];
	if (!IsValid(Child) || !Child->GetWidgetActiveInHierarchy() || Child->GetVisibility() == EVessaWidgetVisibility::Collapsed || Child->GetIgnoreLayout())
	{
		return FVector2D(0, 0);
	}
	const FMargin& SP = GetSlotOrDefault(Child)->GetPadding();
	// Slot and container padding come off the constraints together and are added back to the
	// child's size.
	const float PadX = HorizontalTotal(SP) + HorizontalTotal(Padding);
	const float PadY = VerticalTotal(SP) + VerticalTotal(Padding);
	return MeasureChild(Child, Reduced(Width, PadX), Reduced(Height, PadY)) + FVector2D(PadX, PadY);
}

void UVessaLayoutContainerWidgetSwitcher::OnDetached()
{
	if (UVessaWidget* Owner = GetWidget(); IsValid(Owner))
	{
		// Children collapsed by ArrangeChildren would otherwise stay collapsed after this
		// container has let go of them, so every valid child is released.
		for (UVessaWidget* Child : Owner->GetChildren())
		{
			if (IsValid(Child))
			{
				Child->SetCollapsedByLayout(false);
			}
		}
	}
	ActiveChild.Reset();
	Super::OnDetached();
}
