/*
 * Turns pointer, wheel and programmatic scroll requests into one state: a content position with a
 * minimum and maximum per axis, and Progress and Velocity kept beside it. UUIScrollView takes the
 * requests through Blueprint functions and four interfaces; dragging, inertia and the glide tween
 * share its protected fields. The layout, range and progress steps are virtual, so a derived view
 * can add work to them. UUIScrollViewHelper passes size changes of the viewport and its children
 * back to the view. The two refer to one another by weak pointers, so neither keeps the other
 * alive.
 */
#pragma once
// UUIScrollView: moves one content widget inside its parent, the viewport. It keeps the range the
// content's position may take on each axis, converts between position, scroll offset and
// progress (0..1), scrolls on request at once or gliding, brings a descendant into view, and
// follows drags, the wheel and its own inertia with an elastic return into range.
//
// Positions are y-up: scrolling forward moves the content left and up.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIScrollable.h"
#include "Event/VessaPointerDragInterface.h"
#include "Event/VessaPointerScrollInterface.h"
#include "Event/VessaUIEventDelegate.h"
#include "InputCoreTypes.h"
#include "Layout/VessaLayoutContainerScrollBox.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaTweener.h"

// Both names are needed early: IVessaScrollHost returns a UUIScrollView pointer although the view
// derives from that interface, and the view holds a weak pointer to the helper, which is defined
// after it.
class UUIScrollView;
class UUIScrollViewHelper;

UENUM(EVessaScrollCoordinateMode, uint8, VessaGUIControls, RelativeLocation, AnchoredPosition)

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FUIScrollViewValueChangedEvent, FVector2D, InVector2);

// What a control that hosts a scroll view offers to the code that scrolls on its behalf.
class IVessaScrollHost
{
public:
	virtual ~IVessaScrollHost() = default;
	// Const, yet it hands back a mutable view, since callers scroll through the result. An
	// implementer that is itself the view has to cast its own constness away.
	virtual UUIScrollView* GetHostScrollView() const = 0;
	virtual UVessaWidget* GetHostWidget() const = 0;
	virtual bool CanScrollIntoView(UVessaWidget* Widget) const = 0;
	virtual bool ScrollIntoView(UVessaWidget* Widget, bool bAnimate) = 0;
};

// Two of the base interfaces ask for overlapping things, and the view answers both from the same
// place: GetScrollWidget and GetHostWidget return GetWidget(), and CanScrollIntoView forwards to
// CanScrollWidgetIntoView. A rule changed in the shared function therefore reaches both kinds of
// caller.
class UUIScrollView : public UVessaUIBehaviour,
					  public IVessaPointerDragInterface,
					  public IVessaPointerScrollInterface,
					  public IVessaUIScrollable,
					  public IVessaScrollHost
{
	UCLASS_BODY(UUIScrollView, UVessaUIBehaviour, VessaGUIControls)
	IMPLEMENTS_INTERFACE(IVessaPointerDragInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerScrollInterface)
	IMPLEMENTS_INTERFACE(IVessaUIScrollable)

public:
	using FNativeValueEvent = TMulticastDelegate<void(FVector2D)>;
	// Phase (0 begin, 1 drag, 2 end) and whether the pointer's user is on touch input.
	using FDragStateEvent = TMulticastDelegate<void(uint8, bool)>;
	using FFocusWidgetEvent = TMulticastDelegate<void(UVessaWidget*)>;

	UUIScrollView();

	// Own virtual operations, in slot order.
	virtual void UpdateLayout();
	// Each axis has its own virtual so that a derived view can extend them separately, as
	// UUIScrollViewWithScrollbar does by overriding both. Inserting or reordering a virtual in
	// this group shifts the slots after it, and code built against the old order would then call
	// the wrong function.
	virtual void UpdateHorizontalRange();
	virtual void UpdateVerticalRange();
	virtual bool CanDragWidget(UVessaWidget* Widget) const;
	// The flag separates a change that listeners should hear about from a silent refresh. An
	// override that calls the base must hand it on, or a silent refresh could raise events.
	virtual void UpdateProgress(bool bNotify);
	virtual void ApplyProgress();

	void OnUnregister() override;
	void Awake() override;
	void OnEnable() override;
	void Tick(float DeltaTime) override;
	void OnDestroy() override;
	void OnTransformChanged() override;
	void OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged) override;

	bool OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerScroll_Implementation(UVessaPointerEventData* EventData) override;

	// IVessaUIScrollable
	UVessaWidget* GetScrollWidget() const override { return GetWidget(); }
	UFUNCTION(CanScrollWidgetIntoView, FUNC_BlueprintCallable, "InChild")
	bool CanScrollWidgetIntoView(UVessaWidget* Widget) const override;
	// The caller gives no destination, padding or duration here, whereas ScrollWidgetIntoView
	// takes all three as arguments.
	bool ScrollWidgetIntoViewOnFocus(UVessaWidget* Widget, bool bAnimated) override;
	EVessaUIScrollWhenFocusChanges GetScrollWhenFocusChanges() const override { return ScrollWhenFocusChanges; }
	// Does no scrolling itself: it tells the subscribers of OnFocusWidgetChanged which widget was
	// focused and leaves the rest to them. Without a subscriber the call has no effect.
	void OnDescendantFocused(UVessaWidget* Widget) override { OnFocusWidgetChanged.Broadcast(Widget); }
	bool IsGamepadScrollingEnabled() const override { return bIsGamepadScrollingEnabled; }
	FKey GetAnalogMouseWheelKey() const override { return AnalogMouseWheelKey; }
	// Forwards to the Blueprint-callable query, so native users of the interface and Blueprint get
	// the same answer for an axis.
	bool CanScroll(bool bHorizontal) const override { return CanScrollOnAxis(bHorizontal); }
	UFUNCTION(GetScrollOffset, FUNC_BlueprintCallable)
	FVector2D GetScrollOffset() const override;
	UFUNCTION(ScrollBy, FUNC_BlueprintCallable, "InDelta")
	void ScrollBy(const FVector2D& Delta) override;
	void ScrollToEdge(bool bToStart) override;

	// IVessaScrollHost
	UUIScrollView* GetHostScrollView() const override { return const_cast<UUIScrollView*>(this); }
	UVessaWidget* GetHostWidget() const override { return GetWidget(); }
	bool CanScrollIntoView(UVessaWidget* Widget) const override { return CanScrollWidgetIntoView(Widget); }
	bool ScrollIntoView(UVessaWidget* Widget, bool bAnimate) override;

	// Getters ---------------------------------------------------------------------------------
	UFUNCTION(GetContent, FUNC_BlueprintCallable)
	UVessaWidget* GetContent() const { return Content.Get(); }
	// The result is null while no viewport is set and again once that widget is destroyed, because
	// ContentParent is a weak pointer. Callers have to test it.
	UFUNCTION(GetContentViewport, FUNC_BlueprintCallable)
	UVessaWidget* GetContentViewport() const { return ContentParent.Get(); }
	UFUNCTION(GetContentSize, FUNC_BlueprintCallable)
	FVector2D GetContentSize() const;
	UFUNCTION(GetViewportSize, FUNC_BlueprintCallable)
	FVector2D GetViewportSize() const;
	UFUNCTION(GetScrollableExtent, FUNC_BlueprintCallable)
	FVector2D GetScrollableExtent() const;
	// Returns the stored pair without recomputing it, so it is as recent as the last write to
	// Progress. The two fractions are independent: (0.25, 1) is a quarter of the way horizontally
	// and at the limit vertically.
	UFUNCTION(GetScrollProgress, FUNC_BlueprintCallable)
	FVector2D GetScrollProgress() const { return Progress; }
	UFUNCTION(GetVelocity, FUNC_BlueprintCallable)
	FVector2D GetVelocity() const { return Velocity; }
	// X is the minimum and Y the maximum of this one axis; the pair is not a point. A result of
	// (-300, 0) lets the horizontal position vary over 300 units.
	UFUNCTION(GetHorizontalRange, FUNC_BlueprintCallable)
	FVector2D GetHorizontalRange() const { return FVector2D(HorizontalMin, HorizontalMax); }
	UFUNCTION(GetVerticalRange, FUNC_BlueprintCallable)
	FVector2D GetVerticalRange() const { return FVector2D(VerticalMin, VerticalMax); }
	UFUNCTION(GetOverscrollOffset, FUNC_BlueprintCallable)
	FVector2D GetOverscrollOffset() const;
	UFUNCTION(GetOverscrollPercentage, FUNC_BlueprintCallable)
	FVector2D GetOverscrollPercentage() const;
	UFUNCTION(CanScrollOnAxis, FUNC_BlueprintCallable, "bInHorizontalAxis")
	bool CanScrollOnAxis(bool bInHorizontalAxis) const;
	UFUNCTION(IsScrolling, FUNC_BlueprintCallable)
	bool IsScrolling() const;
	// The setting is stored the other way round, as AllowEventBubbleUp. With that field's default
	// of false this returns true, so input is consumed unless bubbling has been turned on.
	UFUNCTION(GetConsumePointerInput, FUNC_BlueprintCallable)
	bool GetConsumePointerInput() const { return !AllowEventBubbleUp; }

	// Setters ---------------------------------------------------------------------------------
	UFUNCTION(SetContent, FUNC_BlueprintCallable, "Value")
	void SetContent(UVessaWidget* Value);
	UFUNCTION(SetHorizontal, FUNC_BlueprintCallable, "Value")
	void SetHorizontal(bool Value);
	UFUNCTION(SetVertical, FUNC_BlueprintCallable, "Value")
	void SetVertical(bool Value);
	UFUNCTION(SetCoordinateMode, FUNC_BlueprintCallable, "Value")
	void SetCoordinateMode(EVessaScrollCoordinateMode Value);
	UFUNCTION(SetBackPadScrolling, FUNC_BlueprintCallable, "Value")
	void SetBackPadScrolling(bool Value);
	UFUNCTION(SetFrontPadScrolling, FUNC_BlueprintCallable, "Value")
	void SetFrontPadScrolling(bool Value);
	UFUNCTION(SetCanScrollInSmallSize, FUNC_BlueprintCallable, "Value")
	void SetCanScrollInSmallSize(bool Value);
	UFUNCTION(SetKeepProgress, FUNC_BlueprintCallable, "Value")
	void SetKeepProgress(bool Value);
	UFUNCTION(SetAllowOverscroll, FUNC_BlueprintCallable, "Value")
	void SetAllowOverscroll(bool Value);
	UFUNCTION(SetRestrictRectArea, FUNC_BlueprintCallable, "Value")
	void SetRestrictRectArea(bool Value);
	// Negative input becomes 0, but there is no upper limit: -1 is stored as 0 and 2 stays 2.
	UFUNCTION(SetDecelerateRate, FUNC_BlueprintCallable, "Value")
	void SetDecelerateRate(float Value) { DecelerateRate = FMath::Max(Value, 0.f); }
	// Kept as a fraction: 1.5 is stored as 1 and -0.5 as 0.
	UFUNCTION(SetOutOfRangeDamper, FUNC_BlueprintCallable, "Value")
	void SetOutOfRangeDamper(float Value) { OutOfRangeDamper = FMath::Clamp(Value, 0.f, 1.f); }
	// A NaN or infinite value is stored as 0, so it cannot spread into later arithmetic. Negative
	// values are kept with their sign, unlike in SetWheelScrollMultiplier.
	UFUNCTION(SetScrollSensitivity, FUNC_BlueprintCallable, "Value")
	void SetScrollSensitivity(float Value) { ScrollSensitivity = FMath::IsFinite(Value) ? Value : 0.f; }
	// The finite test has to come before the clamp: infinity is stored as 0 here, whereas the
	// clamp alone would turn it into 1. A finite 1.2 does become 1.
	UFUNCTION(SetWheelProgressStep, FUNC_BlueprintCallable, "Value")
	void SetWheelProgressStep(float Value) { WheelProgressStep = FMath::Clamp(FMath::IsFinite(Value) ? Value : 0.f, 0.f, 1.f); }
	// Non-finite input falls back to 1, the factor that changes nothing, and the low side stops at
	// 0. So NaN gives 1, -2 gives 0 and 3 stays 3.
	UFUNCTION(SetWheelScrollMultiplier, FUNC_BlueprintCallable, "Value")
	void SetWheelScrollMultiplier(float Value) { WheelScrollMultiplier = FMath::Max(FMath::IsFinite(Value) ? Value : 1.f, 0.f); }
	UFUNCTION(SetWheelScrollAnimationDuration, FUNC_BlueprintCallable, "Value")
	void SetWheelScrollAnimationDuration(float Value) { WheelScrollAnimationDuration = FMath::Max(Value, 0.f); }
	UFUNCTION(SetNavigationScrollPadding, FUNC_BlueprintCallable, "Value")
	void SetNavigationScrollPadding(float Value) { NavigationScrollPadding = FMath::Max(Value, 0.f); }
	// Inverts the value so that a single flag is stored. A second field for the positive sense
	// could come to disagree with AllowEventBubbleUp.
	UFUNCTION(SetConsumePointerInput, FUNC_BlueprintCallable, "Value")
	void SetConsumePointerInput(bool Value) { AllowEventBubbleUp = !Value; }
	// From here to SetFlipDirectionInSmallSize the setters just store their value. They neither
	// lay out again nor stop a drag or glide under way; the new value counts from the next time it
	// is read.
	UFUNCTION(SetEnableTouchScrolling, FUNC_BlueprintCallable, "Value")
	void SetEnableTouchScrolling(bool Value) { bEnableTouchScrolling = Value; }
	UFUNCTION(SetAllowRightClickDragScrolling, FUNC_BlueprintCallable, "Value")
	void SetAllowRightClickDragScrolling(bool Value) { bAllowRightClickDragScrolling = Value; }
	UFUNCTION(SetIsPointerScrollingEnabled, FUNC_BlueprintCallable, "Value")
	void SetIsPointerScrollingEnabled(bool Value) { bIsPointerScrollingEnabled = Value; }
	UFUNCTION(SetIsGamepadScrollingEnabled, FUNC_BlueprintCallable, "Value")
	void SetIsGamepadScrollingEnabled(bool Value) { bIsGamepadScrollingEnabled = Value; }
	UFUNCTION(SetAnimateTouchScrolling, FUNC_BlueprintCallable, "Value")
	void SetAnimateTouchScrolling(bool Value) { bAnimateTouchScrolling = Value; }
	UFUNCTION(SetAnimateWheelScrolling, FUNC_BlueprintCallable, "Value")
	void SetAnimateWheelScrolling(bool Value) { bAnimateWheelScrolling = Value; }
	UFUNCTION(SetOnlyOneDirection, FUNC_BlueprintCallable, "Value")
	void SetOnlyOneDirection(bool Value) { OnlyOneDirection = Value; }
	UFUNCTION(SetConsumeMouseWheel, FUNC_BlueprintCallable, "Value")
	void SetConsumeMouseWheel(EVessaScrollBoxConsumeMouseWheel Value) { ConsumeMouseWheel = Value; }
	UFUNCTION(SetAnalogMouseWheelKey, FUNC_BlueprintCallable, "Value")
	void SetAnalogMouseWheelKey(FKey Value) { AnalogMouseWheelKey = Value; }
	UFUNCTION(SetNavigationDestination, FUNC_BlueprintCallable, "Value")
	void SetNavigationDestination(EVessaUIScrollDestination Value) { NavigationDestination = Value; }
	UFUNCTION(SetScrollWhenFocusChanges, FUNC_BlueprintCallable, "Value")
	void SetScrollWhenFocusChanges(EVessaUIScrollWhenFocusChanges Value) { ScrollWhenFocusChanges = Value; }
	// Has no UFUNCTION line, unlike its neighbours. Blueprint reaches the setting through the
	// property, which is marked visible to it.
	void SetFlipDirectionInSmallSize(bool Value) { FlipDirectionInSmallSize = Value; }
	UFUNCTION(RectRangeChanged, FUNC_BlueprintCallable)
	void RectRangeChanged();

	// Scrolling -------------------------------------------------------------------------------
	UFUNCTION(SetScrollOffset, FUNC_BlueprintCallable, "InOffset")
	void SetScrollOffset(FVector2D InOffset);
	UFUNCTION(ScrollToStart, FUNC_BlueprintCallable)
	void ScrollToStart();
	UFUNCTION(ScrollToEnd, FUNC_BlueprintCallable)
	void ScrollToEnd();
	UFUNCTION(SetScrollProgress, FUNC_BlueprintCallable, "Value")
	void SetScrollProgress(FVector2D Value);
	UFUNCTION(SetScrollValue, FUNC_BlueprintCallable, "Value")
	void SetScrollValue(FVector2D Value);
	UFUNCTION(SetScrollDelta, FUNC_BlueprintCallable, "Value")
	void SetScrollDelta(FVector2D Value);
	// The value is in position units per second, so its sign follows positions and not progress. A
	// velocity of (-200, 0) moves the content left, which is forward, and would cover 50 units in
	// 0.25 seconds if nothing slowed it.
	UFUNCTION(SetVelocity, FUNC_BlueprintCallable, "Value")
	void SetVelocity(FVector2D Value);
	UFUNCTION(EndInertialScrolling, FUNC_BlueprintCallable)
	void EndInertialScrolling();
	// Works in scroll offsets, whereas SetContentPosition and ClampToRange work in positions. A
	// value from one family has to be converted before it is passed to the other.
	UFUNCTION(GlideToScrollOffset, FUNC_BlueprintCallable, "InOffset", "InDuration")
	void GlideToScrollOffset(FVector2D InOffset, float InDuration);
	UFUNCTION(ScrollTo, FUNC_BlueprintCallable, "InChild", "InEaseAnimation", "InAnimationDuration")
	void ScrollTo(UVessaWidget* InChild, bool InEaseAnimation, float InAnimationDuration);
	UFUNCTION(ScrollWidgetIntoView, FUNC_BlueprintCallable, "InChild", "InEaseAnimation", "InAnimationDuration", "InDestination", "InPadding")
	bool ScrollWidgetIntoView(UVessaWidget* InChild, bool InEaseAnimation, float InAnimationDuration, EVessaUIScrollDestination InDestination, float InPadding);

	// Native operations the derived views and the controls build on.
	bool EnsureContentParent();
	// Forward scrolling lowers X and raises Y, so 30 units forward on both axes from a start of
	// (0, 0) is the position (-30, 30).
	FVector2D GetStartPosition() const;
	FVector2D GetContentPosition() const;
	void SetContentPosition(const FVector2D& Position);
	bool SnapToDevicePixels(const FVector2D& Requested, FVector2D& OutSnapped) const;
	// The target leaves through OutPosition and the view's own fields stay as they are, which lets
	// the caller decide afterwards whether to jump or glide there.
	bool ComputeIntoViewPosition(UVessaWidget* InChild, EVessaUIScrollDestination InDestination, float InPadding, FVector2D& OutPosition) const;
	void GlideTo(const FVector2D& Target, bool bAnimate, float Duration);
	void StopGlide();
	bool IsGliding() const;
	void LockDragAxis(const FVector2D& Movement);
	void UpdateInertia(float DeltaTime);
	float GetRealDeltaSeconds() const;
	// False from the moment InvalidateAndUpdateLayout clears the flag until it is set again.
	// Ranges read in between may be out of date.
	bool IsLayoutValid() const { return bLayoutValid; }
	bool IsDragging() const { return bDragging; }
	bool IsMoving() const { return bMoving; }
	// The position clamped to the range on the range-active axes.
	FVector2D ClampToRange(const FVector2D& Position) const;

	UPROPERTY(Content, CPF_Edit | CPF_BlueprintVisible)
	TWeakObjectPtr<UVessaWidget> Content;
	UPROPERTY(Horizontal, CPF_Edit | CPF_BlueprintVisible)
	bool Horizontal = true;
	UPROPERTY(Vertical, CPF_Edit | CPF_BlueprintVisible)
	bool Vertical = true;
	UPROPERTY(OnlyOneDirection, CPF_Edit | CPF_BlueprintVisible)
	bool OnlyOneDirection = true;
	UPROPERTY(ScrollSensitivity, CPF_Edit | CPF_BlueprintVisible)
	float ScrollSensitivity = 40.f;
	// The limits in SetWheelProgressStep hold for values that pass through that setter. Code that
	// writes this public field directly has to stay within 0..1 itself.
	UPROPERTY(WheelProgressStep, CPF_Edit | CPF_BlueprintVisible)
	float WheelProgressStep = 0.f;
	UPROPERTY(WheelScrollMultiplier, CPF_Edit | CPF_BlueprintVisible)
	float WheelScrollMultiplier = 1.f;
	UPROPERTY(ConsumeMouseWheel, CPF_Edit | CPF_BlueprintVisible)
	EVessaScrollBoxConsumeMouseWheel ConsumeMouseWheel = EVessaScrollBoxConsumeMouseWheel::WhenScrollingPossible;
	UPROPERTY(bAllowOverscroll, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowOverscroll = true;
	UPROPERTY(bEnableTouchScrolling, CPF_Edit | CPF_BlueprintVisible)
	bool bEnableTouchScrolling = true;
	UPROPERTY(bAllowRightClickDragScrolling, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowRightClickDragScrolling = true;
	UPROPERTY(bIsPointerScrollingEnabled, CPF_Edit | CPF_BlueprintVisible)
	bool bIsPointerScrollingEnabled = true;
	UPROPERTY(bIsGamepadScrollingEnabled, CPF_Edit | CPF_BlueprintVisible)
	bool bIsGamepadScrollingEnabled = true;
	UPROPERTY(bAnimateTouchScrolling, CPF_Edit | CPF_BlueprintVisible)
	bool bAnimateTouchScrolling = false;
	UPROPERTY(bBackPadScrolling, CPF_Edit | CPF_BlueprintVisible)
	bool bBackPadScrolling = false;
	UPROPERTY(bFrontPadScrolling, CPF_Edit | CPF_BlueprintVisible)
	bool bFrontPadScrolling = false;
	UPROPERTY(AnalogMouseWheelKey, CPF_Edit | CPF_BlueprintVisible)
	FKey AnalogMouseWheelKey;
	UPROPERTY(ScrollWhenFocusChanges, CPF_Edit | CPF_BlueprintVisible)
	EVessaUIScrollWhenFocusChanges ScrollWhenFocusChanges = EVessaUIScrollWhenFocusChanges::AnimatedScroll;
	UPROPERTY(bAnimateWheelScrolling, CPF_Edit | CPF_BlueprintVisible)
	bool bAnimateWheelScrolling = false;
	UPROPERTY(WheelScrollAnimationDuration, CPF_Edit | CPF_BlueprintVisible)
	float WheelScrollAnimationDuration = 0.15f;
	UPROPERTY(NavigationDestination, CPF_Edit | CPF_BlueprintVisible)
	EVessaUIScrollDestination NavigationDestination = EVessaUIScrollDestination::IntoView;
	UPROPERTY(NavigationScrollPadding, CPF_Edit | CPF_BlueprintVisible)
	float NavigationScrollPadding = 0.f;
	// Reading and writing the content's position must agree on this mode, and a range computed
	// under one mode need not fit the other. Change it through SetCoordinateMode rather than by
	// writing the field.
	UPROPERTY(CoordinateMode, CPF_Edit | CPF_BlueprintVisible)
	EVessaScrollCoordinateMode CoordinateMode = EVessaScrollCoordinateMode::RelativeLocation;
	UPROPERTY(CanScrollInSmallSize, CPF_Edit | CPF_BlueprintVisible)
	bool CanScrollInSmallSize = false;
	UPROPERTY(FlipDirectionInSmallSize, CPF_Edit | CPF_BlueprintVisible)
	bool FlipDirectionInSmallSize = false;
	UPROPERTY(DecelerateRate, CPF_Edit | CPF_BlueprintVisible)
	float DecelerateRate = 0.135f;
	UPROPERTY(RestrictRectArea, CPF_Edit | CPF_BlueprintVisible)
	bool RestrictRectArea = true;
	UPROPERTY(OutOfRangeDamper, CPF_Edit | CPF_BlueprintVisible)
	float OutOfRangeDamper = 0.5f;
	UPROPERTY(AllowEventBubbleUp, CPF_Edit | CPF_BlueprintVisible)
	bool AllowEventBubbleUp = false;
	UPROPERTY(KeepProgress, CPF_Edit | CPF_BlueprintVisible)
	bool KeepProgress = false;
	UPROPERTY(Progress, CPF_Edit | CPF_BlueprintVisible)
	FVector2D Progress = FVector2D(0, 0);
	UPROPERTY(ContentParent, CPF_Transient | CPF_BlueprintVisible)
	TWeakObjectPtr<UVessaWidget> ContentParent;
	UPROPERTY(RangeHelper, CPF_Transient | CPF_BlueprintVisible)
	TWeakObjectPtr<UUIScrollViewHelper> RangeHelper;
	// Value changes have three outlets: this Blueprint multicast, the editable OnValueChanged
	// delegate and OnValueChangedNative for C++. The multicast and the native event both carry an
	// FVector2D, so a new payload has to be given to both to keep them alike.
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FUIScrollViewValueChangedEvent OnValueChangedBP;
	UPROPERTY(OnValueChanged, CPF_Edit | CPF_BlueprintVisible)
	FVessaUIEventDelegate OnValueChanged;

	FNativeValueEvent OnValueChangedNative;
	FDragStateEvent OnDragStateChanged;
	FFocusWidgetEvent OnFocusWidgetChanged;

protected:
	void RemoveHelper();
	void InvalidateAndUpdateLayout()
	{
		// Cleared before the call, so that UpdateLayout, or an override of it, sees the layout as
		// invalid. Clearing it afterwards would mark a fresh layout as stale.
		bLayoutValid = false;
		UpdateLayout();
	}
	void RaiseValueChanged();
	// The world delta from the last drag point to the pointer's point, in the pressed widget's
	// units (scale and rotation only).
	FVector2D GetPointerMovement(const UVessaPointerEventData* EventData) const;
	float GetDragFactor(bool bHorizontalAxis, double Position) const;
	// Handles one axis per call, so the two axes can be stepped with different limits. Results
	// come back through the reference arguments; the method is const and cannot write the view's
	// fields by itself.
	void StepAxis(double& X, double Target, double Lo, double Hi, double& V, float DeltaTime, bool bHard, bool& bStill) const;
	bool IsUserOnTouch(const UVessaPointerEventData* EventData) const;

	// Velocity in position units per second; ranges as (min, max) per axis.
	FVector2D Velocity = FVector2D(0, 0);
	// Both ranges start as (0, 0), a single point, so clamping an active axis before its range is
	// computed would force it to 0. The minimum must not exceed the maximum, or a clamp between
	// them loses its meaning.
	double HorizontalMin = 0.0;
	double HorizontalMax = 0.0;
	double VerticalMin = 0.0;
	double VerticalMax = 0.0;
	// Separate from Horizontal and Vertical, which are settings: these two flags say whether the
	// stored range applies, and ClampToRange leaves an axis without its flag unchanged.
	bool bHorizontalRangeActive = false;
	bool bVerticalRangeActive = false;
	// Held apart from the Horizontal and Vertical settings, so the axes of a gesture can be
	// narrowed without altering what the user configured.
	bool bGestureHorizontal = false;
	bool bGestureVertical = false;
	bool bDragging = false;
	bool bMoving = false;
	bool bLayoutValid = false;
	// Must advance with each drag step, because movement is measured from it. If the pointer goes
	// 10 units and then 5 more, a point left at the start would yield 10 and then 15, moving the
	// content 25 units instead of 15.
	FVector LastDragWorldPoint = FVector(0, 0, 0);
	FVector2D LastDragVelocity = FVector2D(0, 0);
	double LastDragMoveTime = -1.0;
	// Tells whether the two positions below hold a snap. They start at (0, 0), which is also a
	// usable position, so zero cannot mark them as empty. SnapToDevicePixels is const and cannot
	// fill them; its caller has to.
	bool bSnapped = false;
	FVector2D SnapRequestedPosition = FVector2D(0, 0);
	FVector2D SnapSnappedPosition = FVector2D(0, 0);
	// Weak, so a tween that has been destroyed reads as null here instead of dangling. Code that
	// stops or tests a glide has to resolve the pointer first.
	TWeakObjectPtr<UVessaTweener> GlideTween;
	FVector2D GlideTarget = FVector2D(0, 0);
};

// Sits on the viewport and tells its scroll view to lay out again when the viewport's or a
// child's size changes.
class UUIScrollViewHelper : public UVessaUIBehaviour
{
	UCLASS_BODY(UUIScrollViewHelper, UVessaUIBehaviour, VessaGUIControls)

public:
	// Resizing the viewport arrives here, and resizing its child arrives through
	// OnChildDimensionsChanged. Both are needed because the scrollable extent depends on the two
	// sizes: content of 500 in a viewport of 200 leaves 300, and a viewport grown to 300 leaves
	// 200.
	void OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged) override;
	void OnChildDimensionsChanged(UVessaWidget* Child, bool PivotChanged, bool WidthChanged, bool HeightChanged) override;

	// Can become null while the helper lives on, if the view is destroyed first, so it has to be
	// tested before use.
	UPROPERTY(TargetComp, CPF_Transient)
	TWeakObjectPtr<UUIScrollView> TargetComp;

private:
	void Relayout();
};
