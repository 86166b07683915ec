/*
 * Passes widget input on to a game-side object that the widget does not own. A handler wraps the
 * matching interface call in a lambda and gives it to Forward, which pins the weak pointer, makes
 * the call and returns the reply unchanged. When the object is gone or was not set, the reply is
 * unhandled and the event stays open to others. Navigation does not take this path: whoever moves
 * focus has to fetch the interface and ask OnNavigation itself.
 */
#pragma once
// The widget that shows the game: it takes focus and hands every input event it receives to
// the viewport behind it (the engine's game viewport), which decides what the game makes of it.
#include "CoreMinimal.h"
#include "Widgets/SWidget.h"

// The defaults decline, so an implementation overrides just the events it uses and the rest count
// as unhandled.
class ISlateViewport
{
public:
	virtual ~ISlateViewport() = default;
	virtual FReply OnKeyDown(const FGeometry&, const FKeyEvent&) { return FReply::Unhandled(); }
	virtual FReply OnKeyUp(const FGeometry&, const FKeyEvent&) { return FReply::Unhandled(); }
	virtual FReply OnKeyChar(const FGeometry&, const FCharacterEvent&) { return FReply::Unhandled(); }
	virtual FReply OnAnalogValueChanged(const FGeometry&, const FAnalogInputEvent&) { return FReply::Unhandled(); }
	virtual FReply OnMouseButtonDown(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply OnMouseButtonUp(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply OnMouseButtonDoubleClick(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply OnMouseMove(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply OnMouseWheel(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply OnTouchStarted(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply OnTouchMoved(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply OnTouchEnded(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	// Slate wants to move this user's focus away from the viewport; true keeps it here.
	virtual bool OnNavigation(uint32 /*UserIndex*/, const TSharedPtr<SWidget>& /*Destination*/) { return false; }
};

class SViewport : public SWidget
{
public:
	// Stores a weak reference: the caller keeps the object alive, and passing null detaches it.
	void SetViewportInterface(const TSharedPtr<ISlateViewport>& InViewport) { ViewportInterface = InViewport; }
	// Pin the result and test it before use, since the object may already be gone.
	TWeakPtr<ISlateViewport> GetViewportInterface() const { return ViewportInterface; }
	bool SupportsKeyboardFocus() const override { return true; }

	FReply OnKeyDown(const FGeometry& G, const FKeyEvent& E) override { return Forward([&](ISlateViewport& V) { return V.OnKeyDown(G, E); }); }
	FReply OnKeyUp(const FGeometry& G, const FKeyEvent& E) override { return Forward([&](ISlateViewport& V) { return V.OnKeyUp(G, E); }); }
	FReply OnKeyChar(const FGeometry& G, const FCharacterEvent& E) override { return Forward([&](ISlateViewport& V) { return V.OnKeyChar(G, E); }); }
	FReply OnAnalogValueChanged(const FGeometry& G, const FAnalogInputEvent& E) override
	{
		return Forward([&](ISlateViewport& V) { return V.OnAnalogValueChanged(G, E); });
	}
	FReply OnMouseButtonDown(const FGeometry& G, const FPointerEvent& E) override
	{
		return Forward([&](ISlateViewport& V) { return V.OnMouseButtonDown(G, E); });
	}
	FReply OnMouseButtonUp(const FGeometry& G, const FPointerEvent& E) override
	{
		return Forward([&](ISlateViewport& V) { return V.OnMouseButtonUp(G, E); });
	}
	// SWidget's own version falls back to OnMouseButtonDown; this override drops that fallback, so
	// an interface that implements the press alone does not see a double click.
	FReply OnMouseButtonDoubleClick(const FGeometry& G, const FPointerEvent& E) override
	{
		return Forward([&](ISlateViewport& V) { return V.OnMouseButtonDoubleClick(G, E); });
	}
	FReply OnMouseMove(const FGeometry& G, const FPointerEvent& E) override { return Forward([&](ISlateViewport& V) { return V.OnMouseMove(G, E); }); }
	FReply OnMouseWheel(const FGeometry& G, const FPointerEvent& E) override { return Forward([&](ISlateViewport& V) { return V.OnMouseWheel(G, E); }); }
	FReply OnTouchStarted(const FGeometry& G, const FPointerEvent& E) override
	{
		return Forward([&](ISlateViewport& V) { return V.OnTouchStarted(G, E); });
	}
	FReply OnTouchMoved(const FGeometry& G, const FPointerEvent& E) override { return Forward([&](ISlateViewport& V) { return V.OnTouchMoved(G, E); }); }
	FReply OnTouchEnded(const FGeometry& G, const FPointerEvent& E) override { return Forward([&](ISlateViewport& V) { return V.OnTouchEnded(G, E); }); }

private:
	// The functor runs before this returns, which is why the handlers' lambdas may capture their
	// event arguments by reference.
	template <typename FunctorType>
	FReply Forward(FunctorType&& Functor)
	{
		// The strong reference lasts for the whole call, so a handler that releases the object's
		// last other owner does not destroy it while its own method is running.
		const TSharedPtr<ISlateViewport> Pinned = ViewportInterface.Pin();
		return Pinned ? Functor(*Pinned) : FReply::Unhandled();
	}

	TWeakPtr<ISlateViewport> ViewportInterface;
};
