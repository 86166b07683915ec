#pragma once
// The rule the size box, scale box, safe zone and border share: the first child is the content,
// every further child is put back to its authored rectangle and hidden.
#include "Layout/VessaPanelLayoutBase.h"
#include "Library/VessaContentWidget.h"

namespace VessaLayout
{
// The content child of a single-content container's widget, or null.
UVessaWidget* FindContent(const UVessaWidget* Owner);
// Sorts the children, makes the first the content (shown), hides and restores the others.
UVessaWidget* ApplySingleContentRule(UVessaWidget* Owner, bool bResetLayoutScale);
// The content takes part in layout: it is active and does not ignore layout.
bool IsContentLaidOut(const UVessaWidget* Content);
// A content that ignores layout gets its authored rectangle back.
void RestoreIgnoringContent(UVessaWidget* Content);
// All four parts of the content, nothing for anyone else.
FVessaLayoutControlAnchor ContentControls(const UVessaWidget* Owner, const UVessaWidget* Widget);
void AddContentWidgetClass(TArray<UClass*>& InOutClasses);
}
