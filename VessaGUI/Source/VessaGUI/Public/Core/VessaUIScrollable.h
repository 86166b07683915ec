#pragma once
// Scrollable components other than the scroll-box layout (the scroll view of the interaction
// components): what focus and gamepad navigation ask of them to scroll a widget into view, by a
// delta or to an edge.
#include "CoreMinimal.h"
#include "InputCoreTypes.h"
#include "Layout/VessaLayoutContainerScrollBox.h"
#include "UObject/Class.h"
#include "UObject/Object.h"
#include "UObject/ReflectionBuilder.h"

class UVessaWidget;

class UVessaUIScrollable : public UInterface
{
	UINTERFACE_BODY(UVessaUIScrollable, VessaGUI)
};

class IVessaUIScrollable
{
	IINTERFACE_BODY(IVessaUIScrollable, UVessaUIScrollable)

public:
	// The widget that scrolls (its size is the page).
	virtual UVessaWidget* GetScrollWidget() const = 0;
	// True when revealing the widget would move the offset by more than 1e-4 on an axis; nothing moves.
	virtual bool CanScrollWidgetIntoView(UVessaWidget* Widget) const = 0;
	// Whether the offset moved.
	virtual bool ScrollWidgetIntoViewOnFocus(UVessaWidget* Widget, bool bAnimated) = 0;
	virtual EVessaUIScrollWhenFocusChanges GetScrollWhenFocusChanges() const = 0;
	// Tells the listeners that a widget inside took the focus.
	virtual void OnDescendantFocused(UVessaWidget* Widget) = 0;
	virtual bool IsGamepadScrollingEnabled() const = 0;
	virtual FKey GetAnalogMouseWheelKey() const = 0;
	// That axis is enabled and its scroll range exceeds 0.01.
	virtual bool CanScroll(bool bHorizontal) const = 0;
	virtual FVector2D GetScrollOffset() const = 0;
	virtual void ScrollBy(const FVector2D& Delta) = 0;
	virtual void ScrollToEdge(bool bToStart) = 0;
};
