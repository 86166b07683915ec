#pragma once
// A window that lives in no desktop: its content is drawn into a texture by a widget renderer
// and reached by input that a host maps into its pixels. Its own geometry starts at (0, 0).
#include "CoreMinimal.h"
#include "Input/HittestGrid.h"
#include "Widgets/SLayoutWidget.h"

class SVirtualWindow : public SWindow
{
public:
	explicit SVirtualWindow(const FVector2D& InSize = FVector2D(100, 100)) { Resize(InSize); }

	SLATE_API void Resize(const FVector2D& NewSize);
	FVector2D GetSizeInScreen() const { return GetCachedGeometry().GetLocalSize(); }
	// The content fills the window; the null widget when none was given.
	SLATE_API void SetContent(const TSharedRef<SWidget>& InContent);
	TSharedRef<SWidget> GetContent() const { return Content; }
	void SetShouldResolveDeferred(bool) {}
	bool SupportsKeyboardFocus() const override { return bIsFocusable; }
	void SetIsFocusable(bool bInFocusable) { bIsFocusable = bInFocusable; }
	bool IsFocusable() const { return bIsFocusable; }
	// Visible: the window itself may be hit; self hit-test invisible: only its content.
	void SetSelfHitTestVisible(bool bInVisible) { SetHitTestVisible(bInVisible); }
	// Measures the content at the given scale.
	SLATE_API void SlatePrepass(float LayoutScaleMultiplier);
	FHittestGrid& GetHittestGrid() { return HittestGrid; }
	const FHittestGrid& GetHittestGrid() const { return HittestGrid; }
	void AssignParentWidget(const TSharedPtr<SWidget>& InParent) { ParentWidget = InParent; }
	TSharedPtr<SWidget> GetParentWidget() const { return ParentWidget.Pin(); }

private:
	TSharedRef<SWidget> Content = SNullWidget::NullWidget;
	FHittestGrid HittestGrid;
	TWeakPtr<SWidget> ParentWidget;
	bool bIsFocusable = true;
};
