/*
 * Remembers the layout a child had of its own, so that it can be put back after a panel has
 * arranged it. Capturing fills Authored and sets bCaptured, restoring writes Authored to the
 * child, and forgetting clears both. The alignment setters only store a value and ask for a new
 * layout pass.
 */
#include "Core/Layout/VessaLayoutContainer.h"
#include "Core/VessaWidget.h"

#include <cmath>

FVector2D UVessaLayoutContainer::GetChildDesiredSize(UVessaWidget* Child) const
{
	return Child ? FVector2D(Child->GetWidth(), Child->GetHeight()) : FVector2D(0, 0);
}

void UVessaPanelSlot::CaptureAuthoredLayout(bool bForce)
{
	// The first capture wins unless forced; otherwise values written to the child since then would
	// replace the authored ones.
	if (bCaptured && !bForce)
	{
		return;
	}
	UVessaWidget* Child = GetWidget();
	if (!IsValid(Child))
	{
		return;
	}
	Authored.AnchorMin = Child->GetAnchorMin();
	Authored.AnchorMax = Child->GetAnchorMax();
	Authored.Pivot = Child->GetPivot();
	Authored.AnchoredPosition = Child->GetAnchoredPosition();
	const float Width = Child->GetWidth();
	const float Height = Child->GetHeight();
	// NaN, infinite and negative sizes are stored as 0, so a restore cannot hand them back to the
	// child.
	Authored.Width = std::isfinite(Width) && Width >= 0.f ? Width : 0.f;
	Authored.Height = std::isfinite(Height) && Height >= 0.f ? Height : 0.f;
	bCaptured = true;
}

void UVessaPanelSlot::SyncAuthoredSize()
{
	UVessaWidget* Child = GetWidget();
	if (!IsValid(Child))
	{
		return;
	}
	const float Width = Child->GetWidth();
	const float Height = Child->GetHeight();
	Authored.Width = std::isfinite(Width) && Width > 0.f ? Width : 0.f;
	Authored.Height = std::isfinite(Height) && Height > 0.f ? Height : 0.f;
	bCaptured = true;
}

bool UVessaPanelSlot::RestoreAuthoredLayout(bool bFlag)
{
	(void)bFlag;
	if (!bCaptured)
	{
		return false;
	}
	UVessaWidget* Child = GetWidget();
	if (!IsValid(Child))
	{
		return false;
	}
	// Starting from the child's current data keeps any field that is not captured here at its
	// present value.
	FVessaUIAnchorData Data = Child->GetAnchorData();
	Data.AnchorMin = Authored.AnchorMin;
	Data.AnchorMax = Authored.AnchorMax;
	Data.Pivot = Authored.Pivot;
	Data.AnchoredPosition = Authored.AnchoredPosition;
	if (Data != Child->GetAnchorData())
	{
		Child->SetAnchorData(Data);
	}
	Child->SetWidth(Authored.Width);
	Child->SetHeight(Authored.Height);
	return true;
}

void UVessaPanelSlot::ForgetCapturedLayout()
{
	Authored = FVessaAuthoredLayout();
	bCaptured = false;
}

void UVessaPanelSlot::SetHorizontalAlignment(EVessaPanelHorizontalAlignment Value)
{
	if (Value == HorizontalAlignment)
	{
		return;
	}
	HorizontalAlignment = Value;
	if (UVessaWidget* Child = GetWidget())
	{
		// The parent places the child, so the parent is marked; a child without one is marked
		// itself.
		UVessaWidget* Owner = Child->GetParent();
		UVessaWidget::MarkLayoutForRebuild(Owner ? Owner : Child);
	}
}

void UVessaPanelSlot::SetVerticalAlignment(EVessaPanelVerticalAlignment Value)
{
	if (Value == VerticalAlignment)
	{
		return;
	}
	VerticalAlignment = Value;
	if (UVessaWidget* Child = GetWidget())
	{
		UVessaWidget* Owner = Child->GetParent();
		UVessaWidget::MarkLayoutForRebuild(Owner ? Owner : Child);
	}
}
