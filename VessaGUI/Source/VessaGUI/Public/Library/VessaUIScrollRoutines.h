#pragma once
// The scroll routines keyboard, gamepad and focus navigation share: find the scroll
// containers around a widget and scroll them by a delta, by pages, to an edge, or so that a
// widget comes into view. Containers are the widgets' scroll-box layouts and their scrollable
// components.
#include "CoreMinimal.h"
#include "InputCoreTypes.h"

class IVessaUIScrollable;
class UVessaLayoutContainerScrollBox;
class UVessaWidget;

// A scroll container: a scroll box or a scrollable component.
struct FVessaScrollTarget
{
	UVessaLayoutContainerScrollBox* ScrollBox = nullptr;
	IVessaUIScrollable* Scrollable = nullptr;
	bool IsSet() const { return ScrollBox != nullptr || Scrollable != nullptr; }
};

namespace VessaUIScroll
{
// Every container around the widget, innermost first (the widget itself is not one).
VESSAGUI_API void CollectScrollContainers(UVessaWidget* Widget, TArray<FVessaScrollTarget>& Out);
VESSAGUI_API FVessaScrollTarget GetScrollTargetOf(UVessaWidget* Widget);
// The container that scrolls for the widget: its scroll delegate's or its own, else its
// nearest ancestor's.
VESSAGUI_API FVessaScrollTarget FindScrollTarget(UVessaWidget* Widget);
// Whether some enclosing container would scroll to reveal the widget; nothing scrolls.
VESSAGUI_API bool CanScrollIntoView(UVessaWidget* Widget);
// Every enclosing container that scrolls on focus brings the widget into view; true when one moved.
VESSAGUI_API bool ScrollFocusedIntoView(UVessaWidget* Widget, bool bAllowAnimation);
// Only the container whose analog key is unset or is the given key moves.
VESSAGUI_API bool ScrollByDelta(UVessaWidget* Widget, const FKey& Key, const FVector2D& Delta);
VESSAGUI_API bool ScrollByPage(UVessaWidget* Widget, float Pages, bool bAnimated);
VESSAGUI_API bool ScrollToEdge(UVessaWidget* Widget, bool bToStart);
}
