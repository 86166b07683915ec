// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERSCROLLBOX_H
#define VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERSCROLLBOX_H
// UVessaLayoutContainerScrollBox: a stack box whose children are shown through a window that
// moves by a scroll offset. It keeps the scroll state (offset, the offset last asked for,
// maximum, velocity, overscroll, the animation's target), applies drag deltas with a rubber
// band at the ends, and steps its scroll physics when its input handler ticks it. It puts that
// handler on its widget when the widget starts.
#include "CoreMinimal.h"
#include "Layout/VessaLayoutContainerStackBox.h"
#include "Engine/InputKeyReflection.h"
#include "InputCoreTypes.h"
#include "Delegates/IDelegateInstance.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaTweenTypes.h"

class UVessaScrollBoxInputHandler;
class UVessaUIBehaviour;

UENUM(EVessaScrollBoxConsumeMouseWheel, uint8, VessaGUI, Never, WhenScrollingPossible, Always)
UENUM(EVessaUIScrollDestination, uint8, VessaGUI, IntoView, TopOrLeft, Center, BottomOrRight, Configured)
UENUM(EVessaUIScrollWhenFocusChanges, uint8, VessaGUI, NoScroll, InstantScroll, AnimatedScroll)
UENUM(EVessaScrollBoxScrollbarVisibility, uint8, VessaGUI, Permanent, AutoHide, Hidden)
UENUM(EVessaScrollAnimationMode, uint8, VessaGUI, InterpToSpeed, EaseCurve)

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaScrollBoxUserScrolledEvent, float, CurrentOffset);

class UVessaLayoutContainerScrollBox : public UVessaLayoutContainerStackBox
{
	UCLASS_BODY(UVessaLayoutContainerScrollBox, UVessaLayoutContainerStackBox, VessaGUI)

public:
	void OnWidgetStarted() override;
	void OnWidgetStopped() override;
	void OnAttached() override;
	void OnDetached() override;
	// Lays the children out along the axis without limit and shows them through the window.
	void ArrangeChildren() override;
	// Along its axis a scroll box asks only for its padding.
	FVector2D MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height) override;
	bool ScrollsAlongAxis(int32 Axis) const override { return Axis == static_cast<int32>(Orientation); }

	struct FContentLayout
	{
		TArray<double> Starts;
		TArray<double> Lengths;
		double ContentLength = 0.0;
	};
	// The children's start and length along the axis, and the content's whole length.
	FContentLayout ComputeScrollContentLayout(const TArray<UVessaWidget*>& Children, double ViewportLength, double CrossLength);
	// The offset that brings Widget (a descendant) into view; false when it needs no change.
	bool ComputeScrollIntoView(UVessaWidget* Widget, float& OutOffset, EVessaUIScrollDestination Destination, float PaddingValue);
	void SyncScrollbar();

	UFUNCTION(ScrollToStart, FUNC_BlueprintCallable)
	void ScrollToStart() { SetScrollOffset(0.f); }
	UFUNCTION(ScrollToEnd, FUNC_BlueprintCallable)
	void ScrollToEnd() { SetScrollOffset(MaxScrollOffset); }
	UFUNCTION(ScrollWidgetIntoView, FUNC_BlueprintCallable, "InWidget", "bAnimateScroll", "InDestination", "InPadding")
	bool ScrollWidgetIntoView(UVessaWidget* InWidget, bool bAnimateScroll, EVessaUIScrollDestination InDestination, float InPadding);
	UFUNCTION(CanScrollWidgetIntoView, FUNC_BlueprintCallable, "InWidget")
	bool CanScrollWidgetIntoView(UVessaWidget* InWidget);
	UFUNCTION(EndInertialScrolling, FUNC_BlueprintCallable)
	void EndInertialScrolling()
	{
		Velocity = 0.f;
		bAnimating = false;
	}
	UFUNCTION(HandleScrollbarValueChanged, FUNC_BlueprintCallable, "InValue")
	void HandleScrollbarValueChanged(float InValue);
	UFUNCTION(SetScrollbar, FUNC_BlueprintCallable, "Value")
	void SetScrollbar(UVessaUIBehaviour* Value);
	UFUNCTION(SetScrollbarVisibility, FUNC_BlueprintCallable, "Value")
	void SetScrollbarVisibility(EVessaScrollBoxScrollbarVisibility Value);
	UFUNCTION(GetViewFraction, FUNC_BlueprintCallable)
	float GetViewFraction() const;
	UFUNCTION(GetViewOffsetFraction, FUNC_BlueprintCallable)
	float GetViewOffsetFraction() const;
	UFUNCTION(GetOverscrollPercentage, FUNC_BlueprintCallable)
	float GetOverscrollPercentage() const;
	UFUNCTION(GetScrollOffsetOfEnd, FUNC_BlueprintCallable)
	float GetScrollOffsetOfEnd() const { return MaxScrollOffset; }

	UFUNCTION(SetAllowOverscroll, FUNC_BlueprintCallable, "Value")
	void SetAllowOverscroll(bool Value);
	UFUNCTION(SetOverscrollLimit, FUNC_BlueprintCallable, "Value")
	void SetOverscrollLimit(float Value);
	UFUNCTION(SetEnableInertia, FUNC_BlueprintCallable, "Value")
	void SetEnableInertia(bool Value);
	UFUNCTION(SetBackPadScrolling, FUNC_BlueprintCallable, "Value")
	void SetBackPadScrolling(bool Value);
	UFUNCTION(SetFrontPadScrolling, FUNC_BlueprintCallable, "Value")
	void SetFrontPadScrolling(bool Value);
	UFUNCTION(SetNavigationDestination, FUNC_BlueprintCallable, "Value")
	void SetNavigationDestination(EVessaUIScrollDestination Value);
	UFUNCTION(SetScrollSensitivity, FUNC_BlueprintCallable, "Value")
	void SetScrollSensitivity(float Value);
	UFUNCTION(SetWheelScrollMultiplier, FUNC_BlueprintCallable, "Value")
	void SetWheelScrollMultiplier(float Value);
	UFUNCTION(SetDecelerationRate, FUNC_BlueprintCallable, "Value")
	void SetDecelerationRate(float Value);
	UFUNCTION(SetScrollAnimationDuration, FUNC_BlueprintCallable, "Value")
	void SetScrollAnimationDuration(float Value);
	UFUNCTION(SetScrollAnimationInterpolationSpeed, FUNC_BlueprintCallable, "Value")
	void SetScrollAnimationInterpolationSpeed(float Value);
	UFUNCTION(SetNavigationScrollPadding, FUNC_BlueprintCallable, "Value")
	void SetNavigationScrollPadding(float Value);

	UFUNCTION(SetScrollOffset, FUNC_BlueprintCallable, "Value")
	void SetScrollOffset(float Value);
	UFUNCTION(SetScrollOffsetAnimated, FUNC_BlueprintCallable, "Value")
	void SetScrollOffsetAnimated(float Value);
	UFUNCTION(ScrollBy, FUNC_BlueprintCallable, "Delta")
	bool ScrollBy(float Delta);
	UFUNCTION(TickScrollPhysics, FUNC_BlueprintCallable, "DeltaTime")
	void TickScrollPhysics(float DeltaTime);
	UFUNCTION(SetScrollVelocity, FUNC_BlueprintCallable, "Value")
	void SetScrollVelocity(float Value);
	UFUNCTION(StopScrolling, FUNC_BlueprintCallable)
	void StopScrolling();
	UFUNCTION(GetScrollOffset, FUNC_BlueprintCallable)
	float GetScrollOffset() const { return ScrollOffset; }
	UFUNCTION(GetScrollVelocity, FUNC_BlueprintCallable)
	float GetScrollVelocity() const { return Velocity; }
	UFUNCTION(GetOverscroll, FUNC_BlueprintCallable)
	float GetOverscroll() const { return Overscroll; }
	UFUNCTION(GetMaxScrollOffset, FUNC_BlueprintCallable)
	float GetMaxScrollOffset() const { return MaxScrollOffset; }
	UFUNCTION(GetAnimatedScrollTarget, FUNC_BlueprintCallable)
	float GetAnimatedScrollTarget() const { return bAnimating ? AnimationTarget : ScrollOffset; }
	UFUNCTION(IsAnimatingScroll, FUNC_BlueprintCallable)
	bool IsAnimatingScroll() const { return bAnimating; }
	UFUNCTION(IsScrolling, FUNC_BlueprintCallable)
	bool IsScrolling() const;
	UFUNCTION(IsScrollNeeded, FUNC_BlueprintCallable)
	bool IsScrollNeeded() const { return bExtentValid && MaxScrollOffset > 1e-4f; }
	UFUNCTION(IsScrollGestureMirrored, FUNC_BlueprintCallable)
	bool IsScrollGestureMirrored() const;

	// For the input handler: a pointer holds the content (the physics waits meanwhile).
	void SetDragging(bool bInDragging);
	bool IsDragging() const { return bDragging; }
	// A drag step in layout units along the axis, with the rubber band past the ends.
	void ApplyDragDelta(float Delta);
	// ScrollBy that tells OnUserScrolled when the offset moved.
	bool UserScrollBy(float Delta);
	UVessaScrollBoxInputHandler* GetInputHandler() const { return InputHandler.Get(); }

	UPROPERTY(ScrollSensitivity, CPF_Edit)
	float ScrollSensitivity = 40.f;
	UPROPERTY(ConsumeMouseWheel, CPF_Edit)
	EVessaScrollBoxConsumeMouseWheel ConsumeMouseWheel = EVessaScrollBoxConsumeMouseWheel::WhenScrollingPossible;
	UPROPERTY(WheelScrollMultiplier, CPF_Edit)
	float WheelScrollMultiplier = 1.f;
	UPROPERTY(NavigationDestination, CPF_Edit)
	EVessaUIScrollDestination NavigationDestination = EVessaUIScrollDestination::IntoView;
	UPROPERTY(NavigationScrollPadding, CPF_Edit)
	float NavigationScrollPadding = 0.f;
	UPROPERTY(ScrollWhenFocusChanges, CPF_Edit)
	EVessaUIScrollWhenFocusChanges ScrollWhenFocusChanges = EVessaUIScrollWhenFocusChanges::AnimatedScroll;
	UPROPERTY(AnalogMouseWheelKey, CPF_Edit)
	FKey AnalogMouseWheelKey;
	UPROPERTY(OnUserScrolled)
	FVessaScrollBoxUserScrolledEvent OnUserScrolled;
	UPROPERTY(Scrollbar, CPF_Edit)
	TWeakObjectPtr<UVessaUIBehaviour> Scrollbar;
	UPROPERTY(ScrollbarVisibility, CPF_Edit)
	EVessaScrollBoxScrollbarVisibility ScrollbarVisibility = EVessaScrollBoxScrollbarVisibility::AutoHide;
	UPROPERTY(bAnimateWheelScrolling, CPF_Edit)
	bool bAnimateWheelScrolling = false;
	UPROPERTY(ScrollAnimationMode, CPF_Edit)
	EVessaScrollAnimationMode ScrollAnimationMode = EVessaScrollAnimationMode::InterpToSpeed;
	UPROPERTY(ScrollAnimationInterpolationSpeed, CPF_Edit)
	float ScrollAnimationInterpolationSpeed = 15.f;
	UPROPERTY(ScrollAnimationEase, CPF_Edit)
	EVessaTweenEase ScrollAnimationEase = EVessaTweenEase::OutCubic;
	UPROPERTY(ScrollAnimationDuration, CPF_Edit)
	float ScrollAnimationDuration = 0.25f;
	UPROPERTY(bEnableInertia, CPF_Edit)
	bool bEnableInertia = true;
	UPROPERTY(DecelerationRate, CPF_Edit)
	float DecelerationRate = 0.135f;
	UPROPERTY(bAllowOverscroll, CPF_Edit)
	bool bAllowOverscroll = true;
	UPROPERTY(OverscrollLimit, CPF_Edit)
	float OverscrollLimit = 120.f;
	UPROPERTY(bBackPadScrolling, CPF_Edit)
	bool bBackPadScrolling = false;
	UPROPERTY(bFrontPadScrolling, CPF_Edit)
	bool bFrontPadScrolling = false;
	UPROPERTY(bAllowRightClickDragScrolling, CPF_Edit)
	bool bAllowRightClickDragScrolling = true;
	UPROPERTY(bEnableTouchScrolling, CPF_Edit)
	bool bEnableTouchScrolling = true;

protected:
	UPROPERTY(ScrollOffset, CPF_Transient)
	float ScrollOffset = 0.f;
	UPROPERTY(InputHandler, CPF_Transient)
	TWeakObjectPtr<UVessaScrollBoxInputHandler> InputHandler;

private:
	float AxisLength(const class UVessaWidget* Widget) const;
	// Asks for a re-arrange without a re-measure.
	void RequestRelayout();

	float ContentLength = 0.f;
	float ViewportLength = 0.f;
	bool bExtentValid = false;
	float RequestedOffset = 0.f;
	float Velocity = 0.f;
	bool bDragging = false;
	bool bAnimating = false;
	float AnimationTarget = 0.f;
	float AnimationStart = 0.f;
	float AnimationElapsed = 0.f;
	float Overscroll = 0.f;
	float MaxScrollOffset = 0.f;
	bool bSyncingScrollbar = false;
	bool bClippingForced = false;
	TWeakObjectPtr<UVessaUIBehaviour> SubscribedScrollbar;
	FDelegateHandle ScrollbarHandle;
};

#include "Core/Components/VessaScrollBoxInputHandler.h"

#endif
