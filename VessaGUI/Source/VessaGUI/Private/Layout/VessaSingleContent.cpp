/*
 * Enforces that a container lays out just one child. ApplySingleContentRule picks the first live
 * child, collapses the rest and returns the pick, while the other helpers answer questions about
 * that content or give it its own rectangle back.
 */
#include "VessaSingleContent.h"
#include "Core/VessaWidget.h"

namespace VessaLayout
{
UVessaWidget* FindContent(const UVessaWidget* Owner)
{
	if (!IsValid(Owner))
	{
		return nullptr;
	}
	for (UVessaWidget* Child : const_cast<UVessaWidget*>(Owner)->GetChildren())
	{
		if (IsValid(Child) && Child->GetParent() == Owner)
		{
			return Child;
		}
	}
	return nullptr;
}

UVessaWidget* ApplySingleContentRule(UVessaWidget* Owner, bool bResetLayoutScale)
{
	if (!IsValid(Owner))
	{
		return nullptr;
	}
	// The loop below works on a copy, because the calls it makes on children could change the
	// owner's list while it is being walked. Validity and parent are tested again for each entry
	// for the same reason.
	TArray<UVessaWidget*, TInlineAllocator<16>> Copy;
	for (UVessaWidget* Child : Owner->GetChildren())
	{
		Copy.Add(Child);
	}
	UVessaWidget* Content = nullptr;
	for (UVessaWidget* Child : Copy)
	{
		if (!IsValid(Child) || Child->GetParent() != Owner)
		{
			continue;
		}
		if (!Content)
		{
			Content = Child;
			// Undoes an earlier collapse, for instance when a former second child has moved up to
			// first.
			Child->SetCollapsedByLayout(false);
			continue;
		}
		if (UVessaPanelSlot* Slot = Child->GetPanelSlot(); IsValid(Slot))
		{
			Slot->RestoreAuthoredLayout(false);
		}
		if (bResetLayoutScale)
		{
			Child->SetLayoutScale(1.f, 1.f);
		}
		Child->SetCollapsedByLayout(true);
	}
	return Content;
}

bool IsContentLaidOut(const UVessaWidget* Content)
{
	return IsValid(Content) && Content->GetWidgetActive() && Content->GetVisibility() != EVessaWidgetVisibility::Collapsed && !Content->GetIgnoreLayout();
}

void RestoreIgnoringContent(UVessaWidget* Content)
{
	if (IsValid(Content) && Content->GetIgnoreLayout())
	{
		if (UVessaPanelSlot* Slot = Content->GetPanelSlot(); IsValid(Slot))
		{
			Slot->RestoreAuthoredLayout(false);
		}
	}
}

FVessaLayoutControlAnchor ContentControls(const UVessaWidget* Owner, const UVessaWidget* Widget)
{
	// A widget that ignores layout, or is not the first valid child, reports no controlled parts.
	if (!IsValid(Widget) || Widget->GetIgnoreLayout() || Widget != FindContent(Owner))
	{
		return FVessaLayoutControlAnchor();
	}
	return FVessaLayoutControlAnchor::All();
}

void AddContentWidgetClass(TArray<UClass*>& InOutClasses)
{
	UClass* Class = UVessaContentWidget::StaticClass();
	if (!InOutClasses.Contains(Class))
	{
		InOutClasses.Add(Class);
	}
}
}
