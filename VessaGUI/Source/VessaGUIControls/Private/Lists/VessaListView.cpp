/*
 * Resolves the list's style through a lookup and reapplies it when replaced.
 */
#include "Lists/VessaListView.h"

void UVessaListView::GetListStyle(FVessaListStyle& OutStyle) const
{
	ResolveStyle(OutStyle, Style, &VessaControls::LookupListStyle);
}

void UVessaListView::SetStyle(const FVessaListStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}
