#pragma once
// What the engine's widgets add to the least SWidget: children, a desired size measured by the
// prepass, an arrangement of the children inside the allotted geometry, the pointer entering
// and leaving, a render opacity and whether the children may be hit. The hit-test grid and the
// widget renderer walk only widgets of this kind; any other SWidget counts as a leaf.
#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "Widgets/SWidget.h"

class SLayoutWidget : public SWidget
{
public:
	// Children in paint order: later ones lie over earlier ones.
	virtual void GetChildWidgets(TArray<TSharedRef<SWidget>>& OutChildren) const { (void)OutChildren; }
	// Where each child goes inside this widget's geometry (every child gets one).
	virtual void ArrangeChildren(const FGeometry& AllottedGeometry, TArray<FGeometry>& OutChildGeometries) const;
	// The size the widget asks for once its children have measured themselves.
	virtual FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const
	{
		(void)LayoutScaleMultiplier;
		return FVector2D(0, 0);
	}
	// The colour the renderer fills the widget's rectangle with; nothing without one.
	virtual bool GetPaintColor(FLinearColor& OutColor) const
	{
		(void)OutColor;
		return false;
	}
	// Whether the widget reacts to presses (a button); other widgets are only looked at.
	virtual bool IsInteractable() const { return false; }
	virtual void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
	{
		(void)MyGeometry;
		(void)MouseEvent;
	}
	virtual void OnMouseLeave(const FPointerEvent& MouseEvent) { (void)MouseEvent; }

	// Measures the children first, then this widget, and keeps the result.
	SLATE_API void SlatePrepass(float LayoutScaleMultiplier = 1.0f);
	const FVector2D& GetDesiredSize() const { return DesiredSize; }

	float GetRenderOpacity() const { return RenderOpacity; }
	void SetRenderOpacity(float InOpacity) { RenderOpacity = InOpacity; }
	// Self hit-test invisible widgets let hits through to their children; hit-test invisible
	// ones to neither.
	bool AreChildrenHitTestVisible() const { return bChildrenHitTestVisible; }
	void SetChildrenHitTestVisible(bool bInVisible) { bChildrenHitTestVisible = bInVisible; }

private:
	FVector2D DesiredSize = FVector2D(0, 0);
	float RenderOpacity = 1.0f;
	bool bChildrenHitTestVisible = true;
};

// The widget that stands for "nothing here": it takes no room and is never hit.
class SNullWidget
{
public:
	SLATE_API static TSharedRef<SWidget> NullWidget;
};

// A widget with one child slot, the child inset by the slot's padding.
class SCompoundWidget : public SLayoutWidget
{
public:
	void SetContent(const TSharedRef<SWidget>& InContent) { Content = InContent.ToSharedPtr(); }
	TSharedPtr<SWidget> GetContent() const { return Content; }
	void SetPadding(const FMargin& InPadding) { Padding = InPadding; }
	const FMargin& GetPadding() const { return Padding; }

	SLATE_API void GetChildWidgets(TArray<TSharedRef<SWidget>>& OutChildren) const override;
	SLATE_API void ArrangeChildren(const FGeometry& AllottedGeometry, TArray<FGeometry>& OutChildGeometries) const override;
	SLATE_API FVector2D ComputeDesiredSize(float LayoutScaleMultiplier) const override;

private:
	TSharedPtr<SWidget> Content;
	FMargin Padding;
};
