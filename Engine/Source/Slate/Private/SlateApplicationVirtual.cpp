// Virtual users and windows, and input routed along a path a host found in its own window.
#include "Framework/Application/SlateApplication.h"
#include "Widgets/SLayoutWidget.h"

namespace
{
// The first index a virtual user may take: the ones below belong to local devices.
constexpr int32 SlateApplicationVirtual_FirstVirtualUserIndex = 8;

// Packs the user index into the high 32 bits and the pointer index into the low ones: user 8 with
// pointer 1 gives 0x0000000800000001. UnregisterUser shifts the key right by 32 to get the user
// back, so both places must keep the same layout.
uint64 SlateApplicationVirtual_PointerKey(const FPointerEvent& Event)
{
	return (static_cast<uint64>(Event.GetUserIndex()) << 32) | static_cast<uint64>(Event.GetPointerIndex());
}

// Calls Handler from the last widget of the path to the first and returns the first handled reply,
// so outer widgets see only what inner ones declined. An empty path comes back unhandled.
template <typename FunctorType>
FReply SlateApplicationVirtual_Bubble(const FWidgetPath& Path, FunctorType&& Handler)
{
	for (int32 Index = Path.Widgets.Num() - 1; Index >= 0; --Index)
	{
		SWidget& Widget = Path.Widgets[Index].Get();
		const FReply Reply = Handler(Widget);
		if (Reply.IsEventHandled())
		{
			return Reply;
		}
	}
	return FReply::Unhandled();
}
}

// The map holds handles weakly, so the mapping lasts only as long as a caller keeps its handle.
// Letting the handle go does not remove the user; UnregisterUser does that.
TSharedRef<FSlateVirtualUserHandle> FSlateApplication::FindOrCreateVirtualUser(int32 VirtualUserIndex)
{
	if (const TWeakPtr<FSlateVirtualUserHandle>* Found = VirtualUsers.Find(VirtualUserIndex))
	{
		if (const TSharedPtr<FSlateVirtualUserHandle> Existing = Found->Pin())
		{
			// A handle can outlive its user when UnregisterUser ran in between. Such a handle is
			// not reused: a new user is made and the map entry is replaced.
			if (Users.Contains(Existing->GetUserIndex()))
			{
				return Existing.ToSharedRef();
			}
		}
	}
	// Takes the lowest free index from 8 up: with 8 and 9 in use the new user gets 10, and an
	// index freed by UnregisterUser can be given out again.
	int32 UserIndex = SlateApplicationVirtual_FirstVirtualUserIndex;
	while (Users.Contains(UserIndex))
	{
		++UserIndex;
	}
	GetOrCreateUser(UserIndex);
	const TSharedRef<FSlateVirtualUserHandle> Handle = MakeShared<FSlateVirtualUserHandle>(UserIndex, VirtualUserIndex);
	VirtualUsers.Add(VirtualUserIndex, Handle.ToSharedPtr());
	return Handle;
}

void FSlateApplication::UnregisterUser(int32 UserIndex)
{
	if (const TSharedPtr<FSlateUser> User = GetUser(UserIndex))
	{
		// Focus is cleared while the user is still in Users, so this has to stay ahead of the
		// Remove below.
		ClearUserFocus(static_cast<uint32>(UserIndex), EFocusCause::Cleared);
	}
	Users.Remove(UserIndex);
	// The keys are copied out first because entries are removed from the map inside the loop.
	TArray<uint64> Keys;
	RoutedPointerPaths.GetKeys(Keys);
	for (const uint64 Key : Keys)
	{
		if (static_cast<int32>(Key >> 32) == UserIndex)
		{
			RoutedPointerPaths.Remove(Key);
		}
	}
}

void FSlateApplication::RegisterVirtualWindow(const TSharedRef<SWindow>& InWindow)
{
	// Removing first keeps one entry per window; registering a window again moves it to the end of
	// the list.
	VirtualWindows.Remove(InWindow);
	VirtualWindows.Add(InWindow);
}

void FSlateApplication::UnregisterVirtualWindow(const TSharedRef<SWindow>& InWindow)
{
	VirtualWindows.Remove(InWindow);
}

FReply FSlateApplication::RoutePointerDownEvent(const FWidgetPath& WidgetsUnderPointer, const FPointerEvent& PointerEvent)
{
	// Focus is set before the press is delivered, so a handler that sets focus itself has the last
	// word. The search ends at the deepest widget that supports focus, even if SetUserFocus
	// refuses it.
	for (int32 Index = WidgetsUnderPointer.Widgets.Num() - 1; Index >= 0; --Index)
	{
		const TSharedRef<SWidget>& Widget = WidgetsUnderPointer.Widgets[Index];
		if (Widget->SupportsKeyboardFocus())
		{
			SetUserFocus(PointerEvent.GetUserIndex(), Widget.ToSharedPtr(), EFocusCause::Mouse);
			break;
		}
	}
	return SlateApplicationVirtual_Bubble(WidgetsUnderPointer, [&](SWidget& Widget) {
		return PointerEvent.IsTouchEvent() ? Widget.OnTouchStarted(Widget.GetCachedGeometry(), PointerEvent)
										   : Widget.OnMouseButtonDown(Widget.GetCachedGeometry(), PointerEvent);
	});
}

FReply FSlateApplication::RoutePointerUpEvent(const FWidgetPath& WidgetsUnderPointer, const FPointerEvent& PointerEvent)
{
	return SlateApplicationVirtual_Bubble(WidgetsUnderPointer, [&](SWidget& Widget) {
		return PointerEvent.IsTouchEvent() ? Widget.OnTouchEnded(Widget.GetCachedGeometry(), PointerEvent)
										   : Widget.OnMouseButtonUp(Widget.GetCachedGeometry(), PointerEvent);
	});
}

bool FSlateApplication::RoutePointerMoveEvent(const FWidgetPath& WidgetsUnderPointer, const FPointerEvent& PointerEvent, bool /*bIsSynthetic*/)
{
	const uint64 Key = SlateApplicationVirtual_PointerKey(PointerEvent);
	// A copy, since the Add below replaces the map's entry; it is empty on a pointer's first move.
	// Going from path A, B, C to A, D sends leave to C then B, and enter to D, while A gets
	// neither.
	const TArray<TWeakPtr<SWidget>> Previous = RoutedPointerPaths.FindRef(Key);
	TArray<TWeakPtr<SWidget>> Current;
	for (const TSharedRef<SWidget>& Widget : WidgetsUnderPointer.Widgets)
	{
		Current.Add(Widget.ToSharedPtr());
	}
	// Stored before any handler runs, so a handler that routes another move for this pointer is
	// compared with the new path.
	RoutedPointerPaths.Add(Key, Current);
	// Leaves first, innermost first; then enters, outermost first.
	for (int32 Index = Previous.Num() - 1; Index >= 0; --Index)
	{
		const TSharedPtr<SWidget> Left = Previous[Index].Pin();
		// Widgets destroyed since the last move no longer pin and get no leave.
		if (Left && !WidgetsUnderPointer.ContainsWidget(Left.Get()))
		{
			if (SLayoutWidget* Layout = dynamic_cast<SLayoutWidget*>(Left.Get()))
			{
				Layout->OnMouseLeave(PointerEvent);
			}
		}
	}
	for (const TSharedRef<SWidget>& Widget : WidgetsUnderPointer.Widgets)
	{
		bool bWasThere = false;
		for (const TWeakPtr<SWidget>& Old : Previous)
		{
			// An expired entry pins to null, which never equals the address of a live widget.
			bWasThere |= Old.Pin().Get() == &Widget.Get();
		}
		if (!bWasThere)
		{
			if (SLayoutWidget* Layout = dynamic_cast<SLayoutWidget*>(&Widget.Get()))
			{
				Layout->OnMouseEnter(Widget->GetCachedGeometry(), PointerEvent);
			}
		}
	}
	return SlateApplicationVirtual_Bubble(WidgetsUnderPointer, [&](SWidget& Widget) {
		return PointerEvent.IsTouchEvent() ? Widget.OnTouchMoved(Widget.GetCachedGeometry(), PointerEvent)
										   : Widget.OnMouseMove(Widget.GetCachedGeometry(), PointerEvent);
	}).IsEventHandled();
}

FReply FSlateApplication::RouteMouseWheelOrGestureEvent(const FWidgetPath& WidgetsUnderPointer, const FPointerEvent& InWheelEvent,
	const FPointerEvent* /*InGestureEvent*/)
{
	// The wheel changes neither the user's focus nor the remembered pointer path.
	return SlateApplicationVirtual_Bubble(WidgetsUnderPointer, [&](SWidget& Widget) { return Widget.OnMouseWheel(Widget.GetCachedGeometry(), InWheelEvent); });
}
