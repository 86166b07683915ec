/*
 * Splits a scrolling area into stored settings and working parts: the editable properties hold
 * what the box was told, and the transient pointers hold the widgets and components that carry it
 * out. Settings travel one way, from the fields through PushSettings to the scroll view, while
 * offsets and progress are read back from the view. Movement of the view comes back through
 * OnViewValueChanged and leaves as events, in a Blueprint and a C++ form. The flag set by
 * InternalScroll is what separates the box's own moves from those of the user. Whether the bar
 * shows and whether it takes room are worked out together by ComputeBarRules but kept as two
 * answers.
 */
#pragma once
// UVessaScrollBox: a styled scroll box. A background "Face" holds a clipped "Viewport" whose
// scroll view moves the "Content" widget (the box's named slot, a stack of the box's children),
// and a scroll bar control beside the viewport. The box sizes the content from its children,
// shows, hides and makes room for the bar by its visibility rule, hands its settings to the
// scroll view and keeps a scroll progress until the content is long enough to take it.
#include "Controls/VessaScrollBar.h"
#include "Core/VessaUIControl.h"
#include "Delegates/Delegate.h"
#include "InputCoreTypes.h"
#include "Interaction/UIScrollView.h"
#include "Layout/VessaLayoutContainerScrollBox.h"
#include "Layout/VessaLayoutContainerStackBox.h"
#include "Layout/VessaLayoutTypes.h"
#include "Style/VessaUIStyles.h"
#include "UObject/ScriptDelegates.h"

// A dynamic delegate binds its handler by function name, so the handler has to be a UFUNCTION. C++
// code that wants to bind a lambda or a plain method uses the native events of the class instead.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaScrollBoxScrolledEvent, float, Progress);
// Carries an offset where the scrolled event carries a progress. Both are a single float, so a
// handler written for one binds to the other without complaint and then misreads its number.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaScrollBoxUserScrolledOffsetEvent, float, CurrentOffset);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaScrollBoxBarVisibilityChangedEvent, bool, bVisible);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaScrollBoxFocusUpdatedEvent, UVessaWidget*, FocusedWidget);

class UVessaScrollBox : public UVessaUIControl
{
	UCLASS_BODY(UVessaScrollBox, UVessaUIControl, VessaGUIControls)

public:
	using FNativeFloatEvent = TMulticastDelegate<void(float)>;
	using FNativeBoolEvent = TMulticastDelegate<void(bool)>;
	using FNativeWidgetEvent = TMulticastDelegate<void(UVessaWidget*)>;

	UVessaScrollBox() = default;

	TArray<FName> GetNativeSlotNames() const override;
	FName GetDefaultSlotName() const override;
	// The scroll routines reach the box's scroll view through its viewport.
	UVessaWidget* GetScrollableRedirect() override;
	// By Unreal's convention for native events the body lives in the _Implementation method.
	// Callers use ApplyStyle itself, so that a Blueprint override gets its turn.
	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	// The setting getters from here to GetWheelScrollAnimationDuration and its neighbours answer
	// from the box's own fields. A setting changed directly on the component from GetScrollView is
	// therefore not seen by them.
	UFUNCTION(GetAllowOverscroll, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAllowOverscroll() const { return bAllowOverscroll; }
	UFUNCTION(GetAllowRightClickDragScrolling, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAllowRightClickDragScrolling() const { return bAllowRightClickDragScrolling; }
	UFUNCTION(GetAnalogMouseWheelKey, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FKey GetAnalogMouseWheelKey() const { return AnalogMouseWheelKey; }
	UFUNCTION(GetAnimateWheelScrolling, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAnimateWheelScrolling() const { return bAnimateWheelScrolling; }
	UFUNCTION(GetBackPadScrolling, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetBackPadScrolling() const { return bBackPadScrolling; }
	UFUNCTION(GetConsumeMouseWheel, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaScrollBoxConsumeMouseWheel GetConsumeMouseWheel() const { return ConsumeMouseWheel; }
	UFUNCTION(GetConsumePointerInput, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetConsumePointerInput() const { return bConsumePointerInput; }
	UFUNCTION(GetDecelerateRate, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetDecelerateRate() const { return DecelerateRate; }
	UFUNCTION(GetEnableTouchScrolling, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetEnableTouchScrolling() const { return bEnableTouchScrolling; }
	UFUNCTION(GetFrontPadScrolling, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetFrontPadScrolling() const { return bFrontPadScrolling; }
	UFUNCTION(GetNavigationDestination, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUIScrollDestination GetNavigationDestination() const { return NavigationDestination; }
	UFUNCTION(GetNavigationScrollPadding, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetNavigationScrollPadding() const { return NavigationScrollPadding; }
	UFUNCTION(GetOrientation, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaPanelOrientation GetOrientation() const { return Orientation; }
	UFUNCTION(GetScrollBarVisibility, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaScrollBoxScrollbarVisibility GetScrollBarVisibility() const { return ScrollBarVisibility; }
	UFUNCTION(GetScrollSensitivity, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetScrollSensitivity() const { return ScrollSensitivity; }
	UFUNCTION(GetScrollWhenFocusChanges, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUIScrollWhenFocusChanges GetScrollWhenFocusChanges() const { return ScrollWhenFocusChanges; }
	// The stored wish, not the present state: it can be true while the visibility rule keeps the
	// bar hidden. IsBarVisible answers for the present state.
	UFUNCTION(GetShowScrollBar, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetShowScrollBar() const { return bShowScrollBar; }
	UFUNCTION(GetWheelScrollAnimationDuration, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetWheelScrollAnimationDuration() const { return WheelScrollAnimationDuration; }
	UFUNCTION(GetWheelScrollMultiplier, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetWheelScrollMultiplier() const { return WheelScrollMultiplier; }
	UFUNCTION(IsAlwaysShowScrollbarTrack, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsAlwaysShowScrollbarTrack() const { return bAlwaysShowScrollbarTrack; }
	// Derived from the visibility rule, with no field of its own. A rule other than Permanent
	// reads as false, and writing that false back through SetAlwaysShowScrollbar stores AutoHide,
	// so reading and restoring this flag can lose the rule that was set before.
	UFUNCTION(IsAlwaysShowScrollbar, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsAlwaysShowScrollbar() const { return ScrollBarVisibility == EVessaScrollBoxScrollbarVisibility::Permanent; }
	UFUNCTION(GetContentNode, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaWidget* GetContentNode() const { return ContentNode; }
	// The pointer starts null, so code that may run before the parts exist has to check it. The
	// box keeps the reference; a caller should ask again and not store the raw pointer.
	UFUNCTION(GetScrollView, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UUIScrollView* GetScrollView() const { return ScrollView; }
	// The inline style, not the resolved one.
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaScrollBoxStyle GetStyle() const { return Style; }
	// Of the resolved style's bar.
	UFUNCTION(GetScrollbarThickness, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetScrollbarThickness() const;
	UFUNCTION(GetScrollbarPadding, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FMargin GetScrollbarPadding() const;

	// The offset and progress functions read the box's axis of the view; without a view they
	// answer 0, except the progress, which then answers the stored one.
	UFUNCTION(GetIsScrolling, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetIsScrolling() const;
	// An answer of 0 has two meanings, content at its start or no scroll view yet. GetScrollView
	// tells them apart.
	UFUNCTION(GetScrollOffset, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetScrollOffset() const;
	// Test for 0 before dividing by this, because that is also the answer while there is no view.
	UFUNCTION(GetScrollOffsetOfEnd, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetScrollOffsetOfEnd() const;
	UFUNCTION(GetOverscrollOffset, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetOverscrollOffset() const;
	UFUNCTION(GetOverscrollPercentage, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetOverscrollPercentage() const;
	// Falling back to the stored progress lets a value that was set early be read back before
	// there is a view to hold it.
	UFUNCTION(GetScrollProgress, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetScrollProgress() const;
	// A second name for the progress, including its fallback to the stored value. It tells where
	// the view stands, whereas GetViewFraction tells how much of the content it covers; a bar's
	// thumb needs both, one for its place and one for its length.
	UFUNCTION(GetViewOffsetFraction, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetViewOffsetFraction() const { return GetScrollProgress(); }
	// The share of the content in view, 1 when all of it is.
	UFUNCTION(GetViewFraction, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetViewFraction() const;

	// Changes what IsVertical answers, and with it the axis that the offset and progress functions
	// read, so a number read before the change belongs to the other axis. The quoted names in
	// these UFUNCTION lines repeat the parameters in their order; a changed parameter has to be
	// changed in both places.
	UFUNCTION(SetOrientation, FUNC_BlueprintCallable, "InOrientation")
	void SetOrientation(EVessaPanelOrientation InOrientation);
	// Works beside the visibility rule and does not replace it: this flag and ScrollBarVisibility
	// are stored separately, so changing one leaves the other as it was.
	UFUNCTION(SetShowScrollBar, FUNC_BlueprintCallable, "bInShowScrollBar")
	void SetShowScrollBar(bool bInShowScrollBar);
	UFUNCTION(SetScrollBarVisibility, FUNC_BlueprintCallable, "InVisibility")
	void SetScrollBarVisibility(EVessaScrollBoxScrollbarVisibility InVisibility);
	// Permanent when true, AutoHide when false.
	UFUNCTION(SetAlwaysShowScrollbar, FUNC_BlueprintCallable, "bInAlwaysShow")
	void SetAlwaysShowScrollbar(bool bInAlwaysShow);
	UFUNCTION(SetAlwaysShowScrollbarTrack, FUNC_BlueprintCallable, "bInAlwaysShow")
	void SetAlwaysShowScrollbarTrack(bool bInAlwaysShow);
	// Both switch the box to its inline style, so a style sheet no longer applies.
	UFUNCTION(SetScrollbarThickness, FUNC_BlueprintCallable, "InThickness")
	void SetScrollbarThickness(float InThickness);
	UFUNCTION(SetScrollbarPadding, FUNC_BlueprintCallable, "InPadding")
	void SetScrollbarPadding(const FMargin& InPadding);
	// StyleSource stays as it is.
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaScrollBoxStyle& InStyle);
	UFUNCTION(SetScrollSensitivity, FUNC_BlueprintCallable, "InSensitivity")
	void SetScrollSensitivity(float InSensitivity);
	UFUNCTION(SetDecelerateRate, FUNC_BlueprintCallable, "InRate")
	void SetDecelerateRate(float InRate);
	UFUNCTION(SetWheelScrollMultiplier, FUNC_BlueprintCallable, "InMultiplier")
	void SetWheelScrollMultiplier(float InMultiplier);
	UFUNCTION(SetWheelScrollAnimationDuration, FUNC_BlueprintCallable, "InDuration")
	void SetWheelScrollAnimationDuration(float InDuration);
	UFUNCTION(SetNavigationScrollPadding, FUNC_BlueprintCallable, "InPadding")
	void SetNavigationScrollPadding(float InPadding);
	UFUNCTION(SetAnimateWheelScrolling, FUNC_BlueprintCallable, "bInAnimate")
	void SetAnimateWheelScrolling(bool bInAnimate);
	UFUNCTION(SetConsumeMouseWheel, FUNC_BlueprintCallable, "InConsume")
	void SetConsumeMouseWheel(EVessaScrollBoxConsumeMouseWheel InConsume);
	UFUNCTION(SetEnableTouchScrolling, FUNC_BlueprintCallable, "bInEnable")
	void SetEnableTouchScrolling(bool bInEnable);
	UFUNCTION(SetAllowRightClickDragScrolling, FUNC_BlueprintCallable, "bInAllow")
	void SetAllowRightClickDragScrolling(bool bInAllow);
	UFUNCTION(SetAnalogMouseWheelKey, FUNC_BlueprintCallable, "InKey")
	void SetAnalogMouseWheelKey(FKey InKey);
	UFUNCTION(SetScrollWhenFocusChanges, FUNC_BlueprintCallable, "InRule")
	void SetScrollWhenFocusChanges(EVessaUIScrollWhenFocusChanges InRule);
	UFUNCTION(SetNavigationDestination, FUNC_BlueprintCallable, "InDestination")
	void SetNavigationDestination(EVessaUIScrollDestination InDestination);
	// Off lets pointer events bubble on past the scroll view.
	UFUNCTION(SetConsumePointerInput, FUNC_BlueprintCallable, "bInConsume")
	void SetConsumePointerInput(bool bInConsume);
	UFUNCTION(SetAllowOverscroll, FUNC_BlueprintCallable, "bInAllow")
	void SetAllowOverscroll(bool bInAllow);
	UFUNCTION(SetBackPadScrolling, FUNC_BlueprintCallable, "bInPad")
	void SetBackPadScrolling(bool bInPad);
	UFUNCTION(SetFrontPadScrolling, FUNC_BlueprintCallable, "bInPad")
	void SetFrontPadScrolling(bool bInPad);

	// The box's own moves of the view raise OnScrolled but not OnUserScrolled.
	UFUNCTION(SetScrollOffset, FUNC_BlueprintCallable, "InOffset")
	void SetScrollOffset(float InOffset);
	// Kept and applied again until the content is long enough to scroll.
	UFUNCTION(SetScrollProgress, FUNC_BlueprintCallable, "InProgress")
	void SetScrollProgress(float InProgress);
	UFUNCTION(ScrollToStart, FUNC_BlueprintCallable)
	void ScrollToStart();
	UFUNCTION(ScrollToEnd, FUNC_BlueprintCallable)
	void ScrollToEnd();
	// Animation, destination and padding have no default arguments, so the caller decides them for
	// this one call. Pass GetNavigationDestination() and GetNavigationScrollPadding() to match
	// what the box is set to use for navigation. The result is worth checking, since the widget
	// argument may be one the box cannot scroll to.
	UFUNCTION(ScrollWidgetIntoView, FUNC_BlueprintCallable, "InWidget", "bInAnimate", "InDestination", "InPadding")
	bool ScrollWidgetIntoView(UVessaWidget* InWidget, bool bInAnimate, EVessaUIScrollDestination InDestination, float InPadding);
	UFUNCTION(EndInertialScrolling, FUNC_BlueprintCallable)
	void EndInertialScrolling();
	// Appends the widget to the content and measures the content again.
	UFUNCTION(AddContent, FUNC_BlueprintCallable, "InWidget")
	bool AddContent(UVessaWidget* InWidget);
	// Measures the content; children added by other means than AddContent count from here.
	UFUNCTION(RefreshContentExtent, FUNC_BlueprintCallable)
	void RefreshContentExtent();

	// Plain C++ accessors without a UFUNCTION, so Blueprint cannot call them. They hand out the
	// box's own pointers, which start null.
	UVessaWidget* GetFaceNode() const { return FaceNode; }
	UVessaWidget* GetViewportNode() const { return ViewportNode; }
	UVessaScrollBar* GetScrollBarNode() const { return ScrollBarNode; }
	UUISelectable* GetFocusSelectable() const { return FocusSelectable; }
	// Tells whether the bar is shown, not whether the viewport has given up room for it. Layout
	// code should ask IsBarSpaceReserved, because the two are stored and computed as separate
	// answers.
	bool IsBarVisible() const { return bBarVisible; }
	bool IsBarSpaceReserved() const { return bBarSpaceReserved; }

	// The settings from here on are public fields, and assigning one from C++ runs no code of the
	// box. Once the scroll view exists, use the setter, or the view goes on with the old value.
	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaScrollBoxStyle Style;
	UPROPERTY(Orientation, CPF_Edit | CPF_BlueprintVisible)
	EVessaPanelOrientation Orientation = EVessaPanelOrientation::Vertical;
	UPROPERTY(bShowScrollBar, CPF_Edit | CPF_BlueprintVisible)
	bool bShowScrollBar = true;
	// The one place the rule is stored; IsAlwaysShowScrollbar and SetAlwaysShowScrollbar are just
	// views of it.
	UPROPERTY(ScrollBarVisibility, CPF_Edit | CPF_BlueprintVisible)
	EVessaScrollBoxScrollbarVisibility ScrollBarVisibility = EVessaScrollBoxScrollbarVisibility::AutoHide;
	UPROPERTY(ScrollSensitivity, CPF_Edit | CPF_BlueprintVisible)
	float ScrollSensitivity = 40.0f;
	UPROPERTY(DecelerateRate, CPF_Edit | CPF_BlueprintVisible)
	float DecelerateRate = 0.135f;
	UPROPERTY(bAnimateWheelScrolling, CPF_Edit | CPF_BlueprintVisible)
	bool bAnimateWheelScrolling = false;
	UPROPERTY(WheelScrollAnimationDuration, CPF_Edit | CPF_BlueprintVisible)
	float WheelScrollAnimationDuration = 0.15f;
	UPROPERTY(WheelScrollMultiplier, CPF_Edit | CPF_BlueprintVisible)
	float WheelScrollMultiplier = 1.0f;
	UPROPERTY(ConsumeMouseWheel, CPF_Edit | CPF_BlueprintVisible)
	EVessaScrollBoxConsumeMouseWheel ConsumeMouseWheel = EVessaScrollBoxConsumeMouseWheel::WhenScrollingPossible;
	// The track stays half visible while the pointer is not on the bar.
	UPROPERTY(bAlwaysShowScrollbarTrack, CPF_Edit | CPF_BlueprintVisible)
	bool bAlwaysShowScrollbarTrack = false;
	UPROPERTY(bAllowOverscroll, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowOverscroll = true;
	UPROPERTY(bBackPadScrolling, CPF_Edit | CPF_BlueprintVisible)
	bool bBackPadScrolling = false;
	UPROPERTY(bFrontPadScrolling, CPF_Edit | CPF_BlueprintVisible)
	bool bFrontPadScrolling = false;
	UPROPERTY(bEnableTouchScrolling, CPF_Edit | CPF_BlueprintVisible)
	bool bEnableTouchScrolling = true;
	UPROPERTY(bAllowRightClickDragScrolling, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowRightClickDragScrolling = true;
	UPROPERTY(bConsumePointerInput, CPF_Edit | CPF_BlueprintVisible)
	bool bConsumePointerInput = true;
	// Default constructed, which for an FKey means no valid key, so no analog key is named until
	// one is set.
	UPROPERTY(AnalogMouseWheelKey, CPF_Edit | CPF_BlueprintVisible)
	FKey AnalogMouseWheelKey;
	UPROPERTY(ScrollWhenFocusChanges, CPF_Edit | CPF_BlueprintVisible)
	EVessaUIScrollWhenFocusChanges ScrollWhenFocusChanges = EVessaUIScrollWhenFocusChanges::AnimatedScroll;
	UPROPERTY(NavigationDestination, CPF_Edit | CPF_BlueprintVisible)
	EVessaUIScrollDestination NavigationDestination = EVessaUIScrollDestination::IntoView;
	UPROPERTY(NavigationScrollPadding, CPF_Edit | CPF_BlueprintVisible)
	float NavigationScrollPadding = 0.0f;
	// The progress on the box's axis.
	UPROPERTY(ScrollProgress, CPF_Edit | CPF_BlueprintVisible)
	float ScrollProgress = 0.0f;
	// Each but OnValueChangedBP fires its native twin first; OnValueChangedBP follows OnScrolled.
	UPROPERTY(OnScrolled, CPF_BlueprintAssignable)
	FVessaScrollBoxScrolledEvent OnScrolled;
	// The event to use for keeping two boxes in step. A user scroll in the first raises this, its
	// handler calls SetScrollOffset on the second, and the second raises OnScrolled but not this
	// event, so the exchange stops there. Handlers on OnScrolled that set each other's offset
	// would keep answering.
	UPROPERTY(OnUserScrolled, CPF_BlueprintAssignable)
	FVessaScrollBoxUserScrolledOffsetEvent OnUserScrolled;
	UPROPERTY(OnScrollBarVisibilityChanged, CPF_BlueprintAssignable)
	FVessaScrollBoxBarVisibilityChangedEvent OnScrollBarVisibilityChanged;
	UPROPERTY(OnFocusUpdated, CPF_BlueprintAssignable)
	FVessaScrollBoxFocusUpdatedEvent OnFocusUpdated;
	// Follows the same changes as OnScrolled, so a handler bound to both runs twice for one
	// change. It has no native twin.
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FVessaScrollBoxScrolledEvent OnValueChangedBP;
	// Adding a listener to a native event returns a handle. A listener bound by raw pointer has to
	// remove itself with that handle before it is destroyed, because the delegate cannot notice
	// that it is gone.
	FNativeFloatEvent OnScrolledNative;
	FNativeFloatEvent OnUserScrolledNative;
	FNativeBoolEvent OnScrollBarVisibilityChangedNative;
	FNativeWidgetEvent OnFocusUpdatedNative;

protected:
	// Transient keeps these references out of saved data, so they have to be set again for each
	// instance. Declaring them as properties still matters, since that is how the garbage
	// collector sees that the box uses these objects.
	UPROPERTY(FaceNode, CPF_Transient)
	TObjectPtr<UVessaWidget> FaceNode;
	UPROPERTY(ViewportNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ViewportNode;
	UPROPERTY(ContentNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ContentNode;
	UPROPERTY(ScrollBarNode, CPF_Transient)
	TObjectPtr<UVessaScrollBar> ScrollBarNode;
	UPROPERTY(ScrollView, CPF_Transient)
	TObjectPtr<UUIScrollView> ScrollView;
	UPROPERTY(ContentStack, CPF_Transient)
	TObjectPtr<UVessaLayoutContainerStackBox> ContentStack;
	UPROPERTY(FocusSelectable, CPF_Transient)
	TObjectPtr<UUISelectable> FocusSelectable;

private:
	// Compares with Vertical alone, so whatever else the enum holds is treated as horizontal.
	bool IsVertical() const { return Orientation == EVessaPanelOrientation::Vertical; }
	bool IsScrollable() const;
	// The bar rules: shown and reserved, from the visibility rule and the content.
	void ComputeBarRules(bool& bOutShown, bool& bOutReserved) const;
	// Copies from the fields to the scroll view and not back. A new setting needs its field, its
	// setter and a line in here, or it is stored without taking effect.
	void PushSettings();
	// A progress cannot always be shown at the moment it is set. With content 300 long in a
	// viewport of 500 there is nothing to scroll, so 0.5 has no offset to stand for and must wait
	// until the content has grown.
	void ApplyScrollProgress();
	void RefreshTrackEmphasis();
	// The view reports both axes at once while the box's events carry one float, so Orientation
	// decides which component is passed on.
	void OnViewValueChanged(FVector2D Progress);
	void OnViewFocusChanged(UVessaWidget* Widget);
	// Has the same signature as OnFocusStateChanged below, so binding the wrong one of the two
	// compiles without a warning.
	void OnBarStateChanged(EUISelectableSelectionState State, bool bInstant);
	void OnFocusStateChanged(EUISelectableSelectionState State, bool bInstant);
	// Runs Work with bInternalScroll set, then puts the flag back as it was.
	template <typename FWork>
	auto InternalScroll(FWork&& Work)
	{
		// The old value is saved, and not assumed to be false, so that calls can nest. An inner
		// call finds true, and puts true back; resetting to false there would make the rest of the
		// outer work look like a scroll by the user.
		const bool bWas = bInternalScroll;
		// Covers what runs inside Work before it returns. Movement that goes on in later frames,
		// such as an animation started by Work, happens after the flag has been put back.
		bInternalScroll = true;
		// The destructor does the restoring, so the flag is put back however Work is left, early
		// returns included. The braces fill the members by position, so Flag must stay declared
		// before Value.
		struct FRestore
		{
			// A reference to the member, because a copy would be restored in place of the real
			// flag.
			bool& Flag;
			bool Value;
			~FRestore() { Flag = Value; }
		} Restore{bInternalScroll, bWas};
		// The result is made before Restore is destroyed, so Work runs wholly under the flag. Work
		// may return nothing. With the plain auto return type, a reference returned by Work
		// reaches the caller as a copy.
		return Work();
	}

	// Starts true so that a ScrollProgress set in the editor counts as waiting, without a call to
	// SetScrollProgress.
	bool bProgressPending = true;
	bool bApplyingProgress = false;
	bool bBarEmphasized = false;
	// Names one binding so that exactly that one can be removed. Binding again without removing
	// the old one would leave a multicast delegate calling the handler twice.
	FDelegateHandle BarStateHandle;
	// Starts false like bBarVisible, so until the bar rules have first been applied the box
	// reports no bar and no room for it, even under the Permanent rule.
	bool bBarSpaceReserved = false;
	bool bFocused = false;
	FDelegateHandle FocusChangedHandle;
	bool bInternalScroll = false;
	bool bBarVisible = false;
	bool bApplyingStyle = false;
};
