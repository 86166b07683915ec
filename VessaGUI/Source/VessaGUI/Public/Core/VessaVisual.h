#pragma once
// The renderable part of a widget, as the widget core drives it: the widget tells it about
// moves, size and colour changes and canvas switches, and asks it to rebuild its geometry.
// The visual kinds build their geometry on top of these hooks.
#include "CoreMinimal.h"
#include "Core/VessaWidgetSubObjectBehaviour.h"

class UVessaCanvas;
class UVessaWidget;

class UVessaVisual : public UVessaWidgetSubObjectBehaviour
{
	UCLASS_BODY(UVessaVisual, UVessaWidgetSubObjectBehaviour, VessaGUI)

public:
	enum EDirty : uint32
	{
		DirtyTransform = 1u << 0,
		DirtySize = 1u << 1,
		DirtyColor = 1u << 2,
		DirtyVertices = 1u << 3,
		DirtyAll = 0xffu,
	};

	virtual void OnTransformUpdated() { DirtyBits |= DirtyTransform; }
	virtual void OnRenderCanvasChanged(UVessaCanvas* OldCanvas, UVessaCanvas* NewCanvas, UVessaWidget* Widget);
	virtual void MarkAllDirty() { DirtyBits |= DirtyAll; }
	virtual void OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged);
	// Sets the colour-dirty bit and asks the owning widget for a redraw.
	virtual void MarkColorDirty();
	virtual void OnPixelSnappingChanged() {}
	virtual void UpdateGeometry() { DirtyBits = 0; }
	void SetDataRow(int32 Row) { DataRow = Row; }
	int32 GetDataRow() const { return DataRow; }
	uint32 GetDirtyBits() const { return DirtyBits; }

protected:
	uint32 DirtyBits = DirtyAll;
	int32 DataRow = -1;
};
