/*
 * Flows children into lines, starting a new line when the next child does not fit. Measuring and
 * arranging repeat the same breaking rules, so a change to one must be made in the other or the
 * reported size no longer matches the result. Arranging first collects the lines, since alignment,
 * stretching and the shared cross size need whole lines, and then places the items. Measuring
 * keeps only running totals, and without an explicit wrap size or a constraint its result depends
 * on the widget's current size.
 */
#include "Layout/VessaLayoutContainerWrapBox.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"

using namespace VessaLayout;

namespace
{
void RebuildLayoutContainerWrapBox(UVessaWidget* Owner)
{
	if (Owner)
	{
		UVessaWidget::MarkLayoutForRebuild(Owner);
	}
}

// Both extents include the child's slot padding, since lines are filled with whole slots.
struct FWrapItem
{
	UVessaWidget* Child = nullptr;
	double LineExtent = 0.0;
	double CrossExtent = 0.0;
	bool bFillEmptySpace = false;
};

struct FWrapLine
{
	TArray<FWrapItem> Items;
	double Length = 0.0;
	double Cross = 0.0;
};
}

void UVessaLayoutContainerWrapBox::SetExplicitWrapSize(bool Value)
{
	if (Value != bExplicitWrapSize)
	{
		bExplicitWrapSize = Value;
		RebuildLayoutContainerWrapBox(GetWidget());
	}
}

void UVessaLayoutContainerWrapBox::SetHorizontalAlignment(EVessaPanelHorizontalAlignment Value)
{
	if (Value != HorizontalAlignment)
	{
		HorizontalAlignment = Value;
		RebuildLayoutContainerWrapBox(GetWidget());
	}
}

void UVessaLayoutContainerWrapBox::SetOrientation(EVessaPanelOrientation Value)
{
	const EVessaPanelOrientation Clean = static_cast<uint8>(Value) > 1 ? EVessaPanelOrientation::Vertical : Value;
	if (Clean != Orientation)
	{
		Orientation = Clean;
		RebuildLayoutContainerWrapBox(GetWidget());
	}
}

void UVessaLayoutContainerWrapBox::SetPadding(FMargin Value)
{
	const FMargin Clean = SafeMargin(Value);
	if (!(Clean == Padding))
	{
		Padding = Clean;
		RebuildLayoutContainerWrapBox(GetWidget());
	}
}

void UVessaLayoutContainerWrapBox::SetSpacing(FVector2D Value)
{
	// Each axis is cleaned on its own, so (-5, 8) is stored as (0, 8), and a non-finite part
	// becomes 0.
	const FVector2D Clean(std::isfinite(Value.X) ? FMath::Max(Value.X, 0.0) : 0.0, std::isfinite(Value.Y) ? FMath::Max(Value.Y, 0.0) : 0.0);
	if (Clean != Spacing)
	{
		Spacing = Clean;
		RebuildLayoutContainerWrapBox(GetWidget());
	}
}

void UVessaLayoutContainerWrapBox::SetWrapSize(float Value)
{
	const float Clean = SafeNonNegative(Value);
	if (Clean != WrapSize)
	{
		WrapSize = Clean;
		RebuildLayoutContainerWrapBox(GetWidget());
	}
}

void UVessaLayoutContainerWrapBox::FlushDeferredInvalidations()
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return;
	}
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(Owner->GetWorld());
	// The measure that asks counts itself; any deeper one means a pass is already running.
	if (!Manager || Owner->GetLayoutQueue().Depth > 1)
	{
		return;
	}
	// The loop runs over a local copy, so queueing roots cannot disturb the iteration, and widgets
	// that have gone are skipped.
	const TArray<TWeakObjectPtr<UVessaWidget>> Pending = Manager->GetLayoutDirtyWidgets();
	for (const TWeakObjectPtr<UVessaWidget>& Entry : Pending)
	{
		if (UVessaWidget* Widget = Entry.Get())
		{
			Manager->QueueLayoutRoot(Widget);
		}
	}
}

void UVessaLayoutContainerWrapBox::ArrangeChildren()
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return;
	}
	const bool bHorizontal = Orientation == EVessaPanelOrientation::Horizontal;
	// Spacing.X is the gap along a line and Spacing.Y the gap between lines, in vertical
	// orientation too.
	const double ItemGap = FMath::Max(0.f, Safe(Spacing.X));
	const double LineGap = FMath::Max(0.f, Safe(Spacing.Y));
	const double AlongPadding = bHorizontal ? HorizontalTotal(Padding) : VerticalTotal(Padding);
	const double LineStart = bHorizontal ? Safe(Padding.Left) : Safe(Padding.Top);
	double CrossCursor = bHorizontal ? Safe(Padding.Top) : Safe(Padding.Left);
	const double OwnerAlong = bHorizontal ? Owner->GetWidth() : Owner->GetHeight();
	// An explicit wrap size is the line length as it stands; padding is taken off only when the
	// length comes from the owner.
	const double LineLength = FMath::Max(0.0, bExplicitWrapSize ? static_cast<double>(Safe(WrapSize)) : OwnerAlong - AlongPadding);

	TArray<FWrapLine> Lines;
	bool bPreviousSpans = false;
	for (UVessaWidget* Child : CollectLayoutChildren(true))
	{
		const UVessaPanelSlot* Slot = GetSlotOrDefault(Child);
		const double Pa = bHorizontal ? HorizontalTotal(Slot->GetPadding()) : VerticalTotal(Slot->GetPadding());
		const double Pc = bHorizontal ? VerticalTotal(Slot->GetPadding()) : HorizontalTotal(Slot->GetPadding());
		const FVessaLayoutConstraint Along = FVessaLayoutConstraint::AtMost(static_cast<float>(FMath::Max(0.0, LineLength - FMath::Max(Pa, 0.0))));
		const FVector2D Desired = bHorizontal ? MeasureChild(Child, Along, FVessaLayoutConstraint()) : MeasureChild(Child, FVessaLayoutConstraint(), Along);
		FWrapItem Item;
		Item.Child = Child;
		Item.LineExtent = (bHorizontal ? Desired.X : Desired.Y) + Pa;
		Item.CrossExtent = (bHorizontal ? Desired.Y : Desired.X) + Pc;
		Item.bFillEmptySpace = Slot->GetFillEmptySpace();
		// A child spans when the line is shorter than its threshold. It then takes the full line
		// length and shares the line with no other child, as bPreviousSpans sends the next one to
		// a new line.
		const bool bSpans = Slot->GetFillSpanWhenLessThan() > 0.f && LineLength < Slot->GetFillSpanWhenLessThan();
		if (Lines.Num() == 0)
		{
			Lines.AddDefaulted();
		}
		FWrapLine* Line = &Lines.Last();
		// With a line of 300, a gap of 10 and items of 100, 120 and 90, the first two use 230; the
		// third would need 330 and wraps. The first item of a line is never wrapped, so one that
		// is too long stays where it is.
		if (Line->Items.Num() > 0
			&& (bPreviousSpans || bSpans || Slot->GetNewLine() || LineLength < Line->Length + ItemGap + Item.LineExtent))
		{
			Lines.AddDefaulted();
			// Adding a line can move the array's storage, so the pointer is taken again.
			Line = &Lines.Last();
		}
		if (bSpans)
		{
			Item.LineExtent = LineLength;
		}
		Line->Cross = FMath::Max(Line->Cross, Item.CrossExtent);
		Line->Length += (Line->Items.Num() > 0 ? ItemGap : 0.0) + Item.LineExtent;
		Line->Items.Add(Item);
		bPreviousSpans = bSpans;
	}

	for (const FWrapLine& Line : Lines)
	{
		const int32 Count = Line.Items.Num();
		double Used = FMath::Max(Count - 1, 0) * ItemGap;
		for (const FWrapItem& Item : Line.Items)
		{
			Used += Item.LineExtent;
		}
		const double Free = FMath::Max(0.0, LineLength - Used);
		// Only the last item of a line can take up its free space, and then nothing is left to
		// align.
		const bool bFillLast = Count > 0 && Line.Items.Last().bFillEmptySpace;
		double Cursor = LineStart;
		if (bHorizontal && !bFillLast)
		{
			if (HorizontalAlignment == EVessaPanelHorizontalAlignment::Center)
			{
				Cursor += Free * 0.5;
			}
			else if (HorizontalAlignment == EVessaPanelHorizontalAlignment::Right)
			{
				Cursor += Free;
			}
		}
		double Factor = 1.0;
		const bool bStretch = bHorizontal && HorizontalAlignment == EVessaPanelHorizontalAlignment::Fill;
		if (bStretch)
		{
			const double Gaps = FMath::Max(Count - 1, 0) * ItemGap;
			// Stretching scales the items, not the gaps, to the owner's inner width. At 300 with a
			// gap of 10, items of 50 and 95 give a factor of 290 / 145 = 2 and become 100 and 190.
			// If the last item fills a line of that same length, its free space is already in the
			// divisor and the factor is 1.
			const double Divisor = Used + (bFillLast ? Free : 0.0) - Gaps;
			Factor = FMath::Abs(Divisor) <= 1e-8 ? 0.0 : (FMath::Max(0.0, Owner->GetWidth() - AlongPadding) - Gaps) / Divisor;
		}
		for (int32 Index = 0; Index < Count; ++Index)
		{
			const FWrapItem& Item = Line.Items[Index];
			double Length = Item.LineExtent + (Index == Count - 1 && bFillLast ? Free : 0.0);
			if (bStretch)
			{
				// Gaps that add up to more than the inner width make the factor negative, hence
				// the clamp.
				Length = FMath::Max(0.0, Length * Factor);
			}
			if (bHorizontal)
			{
				ArrangeChildInSlot(Item.Child, FVector2D(Cursor, CrossCursor), FVector2D(Length, Line.Cross));
			}
			else
			{
				ArrangeChildInSlot(Item.Child, FVector2D(CrossCursor, Cursor), FVector2D(Line.Cross, Length));
			}
			Cursor += Length + ItemGap;
		}
		CrossCursor += LineGap + Line.Cross;
	}
	SetCachedDesiredSize(MeasureSelfUnconstrained());
}

FVector2D UVessaLayoutContainerWrapBox::MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	const bool bHorizontal = Orientation == EVessaPanelOrientation::Horizontal;
	const double ItemGap = FMath::Max(Safe(Spacing.X), 0.f);
	const double LineGap = FMath::Max(Safe(Spacing.Y), 0.f);
	const double MainPadding = bHorizontal ? HorizontalTotal(Padding) : VerticalTotal(Padding);
	const double CrossPadding = bHorizontal ? VerticalTotal(Padding) : HorizontalTotal(Padding);
	const FVessaLayoutConstraint& MainLimit = bHorizontal ? Width : Height;
	UVessaWidget* Owner = GetWidget();
	double L = 0.0;
	// The line length comes from the explicit size first, then from the parent's constraint, and
	// last from the widget itself.
	if (bExplicitWrapSize)
	{
		L = std::isfinite(WrapSize) && WrapSize > 0.f ? WrapSize : 0.f;
	}
	else if (MainLimit.IsConstrained())
	{
		L = FMath::Max(Safe(MainLimit.Value) - FMath::Max(MainPadding, 0.0), 0.0);
	}
	else
	{
		// The line can only be as long as the widget is; make sure that size is current.
		FlushDeferredInvalidations();
		if (IsValid(Owner))
		{
			L = FMath::Max((bHorizontal ? Owner->GetWidth() : Owner->GetHeight()) - MainPadding, 0.0);
		}
	}

	double LineCross = 0.0;
	double LinesCross = 0.0;
	double Longest = 0.0;
	double Used = 0.0;
	int32 InLine = 0;
	bool bPreviousSpans = false;
	for (UVessaWidget* Child : CollectLayoutChildren(false))
	{
		const UVessaPanelSlot* Slot = GetSlotOrDefault(Child);
		const double MainMargin = bHorizontal ? HorizontalTotal(Slot->GetPadding()) : VerticalTotal(Slot->GetPadding());
		const double CrossMargin = bHorizontal ? VerticalTotal(Slot->GetPadding()) : HorizontalTotal(Slot->GetPadding());
		const FVessaLayoutConstraint Along = FVessaLayoutConstraint::AtMost(static_cast<float>(FMath::Max(L - MainMargin, 0.0)));
		const FVector2D Desired = bHorizontal ? MeasureChild(Child, Along, FVessaLayoutConstraint()) : MeasureChild(Child, FVessaLayoutConstraint(), Along);
		double ItemMain = (bHorizontal ? Desired.X : Desired.Y) + MainMargin;
		const double ItemCross = bHorizontal ? Desired.Y : Desired.X;
		const bool bSpans = Slot->GetFillSpanWhenLessThan() > 0.f && L < Slot->GetFillSpanWhenLessThan();
		// Used already holds the gap after the previous item, so this matches the test in
		// ArrangeChildren without adding it again.
		if (InLine > 0 && (bPreviousSpans || bSpans || Slot->GetNewLine() || L < Used + ItemMain))
		{
			LinesCross += LineCross + LineGap;
			LineCross = 0.0;
			Used = 0.0;
			InLine = 0;
		}
		if (bSpans)
		{
			ItemMain = L;
		}
		LineCross = FMath::Max(LineCross, ItemCross + CrossMargin);
		// Taken before the trailing gap is added, so the longest line does not include one.
		Longest = FMath::Max(Longest, Used + ItemMain);
		Used += ItemMain + ItemGap;
		++InLine;
		bPreviousSpans = bSpans;
	}
	const double Main = Longest + MainPadding;
	// The last line was never closed into LinesCross, so it is added here, without a line gap.
	// With no children, only the padding remains.
	const double Cross = LineCross + LinesCross + CrossPadding;
	return bHorizontal ? FVector2D(Main, Cross) : FVector2D(Cross, Main);
}
