#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"

void UVessaVisual::OnRenderCanvasChanged(UVessaCanvas* OldCanvas, UVessaCanvas* NewCanvas, UVessaWidget* Widget)
{
	(void)OldCanvas;
	(void)NewCanvas;
	(void)Widget;
	DirtyBits |= DirtyAll;
}

void UVessaVisual::OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged)
{
	if (bPivotChanged || bWidthChanged || bHeightChanged)
	{
		DirtyBits |= DirtySize | DirtyVertices;
	}
}

void UVessaVisual::MarkColorDirty()
{
	DirtyBits |= DirtyColor;
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkWidgetDirty(false);
	}
}
