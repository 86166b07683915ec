#pragma once
// The least of a Slate widget that the application's input path needs: where it is, whether
// it can be hit and focused, and the input handlers an event reaches when no pre-processor
// consumed it. Whoever owns a widget places it (there is no layout pass here).
#include "CoreMinimal.h"
#include "Input/Events.h"
#include "Input/Reply.h"
#include "Layout/Geometry.h"

class SWidget : public TSharedFromThis<SWidget>
{
public:
	virtual ~SWidget() = default;

	const FGeometry& GetCachedGeometry() const { return Geometry; }
	void SetCachedGeometry(const FGeometry& InGeometry) { Geometry = InGeometry; }
	// Hidden widgets are neither drawn nor hit; hit-test-invisible ones are drawn but let
	// the pointer through to what lies below.
	bool IsVisible() const { return bVisible; }
	void SetVisible(bool bInVisible) { bVisible = bInVisible; }
	bool IsHitTestVisible() const { return bVisible && bHitTestVisible; }
	void SetHitTestVisible(bool bInHitTestVisible) { bHitTestVisible = bInHitTestVisible; }
	bool IsEnabled() const { return bEnabled; }
	void SetEnabled(bool bInEnabled) { bEnabled = bInEnabled; }
	virtual bool SupportsKeyboardFocus() const { return false; }

	// Set while the widget holds that Slate user's focus, with the cause it was given.
	SLATE_API TOptional<EFocusCause> HasUserFocus(int32 UserIndex) const;
	SLATE_API bool HasAnyUserFocus() const;

	// A name for logs and tests.
	FName GetTag() const { return Tag; }
	void SetTag(FName InTag) { Tag = InTag; }

	virtual FReply OnKeyDown(const FGeometry&, const FKeyEvent&) { return FReply::Unhandled(); }
	virtual FReply OnKeyUp(const FGeometry&, const FKeyEvent&) { return FReply::Unhandled(); }
	virtual FReply OnKeyChar(const FGeometry&, const FCharacterEvent&) { return FReply::Unhandled(); }
	virtual FReply OnAnalogValueChanged(const FGeometry&, const FAnalogInputEvent&) { return FReply::Unhandled(); }
	virtual FReply OnMouseButtonDown(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply OnMouseButtonUp(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& Event) { return OnMouseButtonDown(MyGeometry, Event); }
	virtual FReply OnMouseMove(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply OnMouseWheel(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply OnTouchStarted(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply OnTouchMoved(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual FReply OnTouchEnded(const FGeometry&, const FPointerEvent&) { return FReply::Unhandled(); }
	virtual void OnFocusReceived(int32 /*UserIndex*/, EFocusCause /*Cause*/) {}
	virtual void OnFocusLost(int32 /*UserIndex*/, EFocusCause /*Cause*/) {}

private:
	FGeometry Geometry;
	FName Tag;
	bool bVisible = true;
	bool bHitTestVisible = true;
	bool bEnabled = true;
};

// A top-level window: its widgets bottom to top, the first usually the game viewport and the
// rest overlays over it.
class SWindow : public SWidget
{
public:
	void AddOverlay(const TSharedRef<SWidget>& Widget)
	{
		Overlays.Remove(Widget);
		Overlays.Add(Widget);
	}
	// At Index among the widgets (clamped), bottom first.
	void InsertOverlay(const TSharedRef<SWidget>& Widget, int32 Index)
	{
		Overlays.Remove(Widget);
		Overlays.Insert(Widget, FMath::Clamp(Index, 0, Overlays.Num()));
	}
	void RemoveOverlay(const TSharedRef<SWidget>& Widget) { Overlays.Remove(Widget); }
	const TArray<TSharedRef<SWidget>>& GetOverlays() const { return Overlays; }

private:
	TArray<TSharedRef<SWidget>> Overlays;
};

// The widgets under a point, outermost (the window) first.
class FWidgetPath
{
public:
	FWidgetPath() = default;
	explicit FWidgetPath(TArray<TSharedRef<SWidget>> InWidgets) : Widgets(std::move(InWidgets)) {}
	bool IsValid() const { return Widgets.Num() > 0; }
	TSharedPtr<SWidget> GetLastWidget() const { return IsValid() ? Widgets.Last().ToSharedPtr() : TSharedPtr<SWidget>(); }
	bool ContainsWidget(const SWidget* Widget) const
	{
		for (const TSharedRef<SWidget>& Entry : Widgets)
		{
			if (&Entry.Get() == Widget)
			{
				return true;
			}
		}
		return false;
	}
	TArray<TSharedRef<SWidget>> Widgets;
};
