#pragma once
// UVessaScrollBar: a styled scroll bar. The "Track" part carries the scrollbar component that
// moves the "Handle" part; optional arrow buttons at both ends step the value. The bar keeps
// its own copy of the value and the handle size, and can follow a scroll view: the view's moves
// come back into the bar without events, the user's moves of the bar scroll the view.
#include "Components/UIButton.h"
#include "Core/VessaUIControl.h"
#include "Delegates/Delegate.h"
#include "Interaction/UIScrollView.h"
#include "Interaction/UIScrollbar.h"
#include "Style/VessaUIStyles.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaScrollBarValueChangedEvent, float, Value);

class UVessaScrollBar : public UVessaUIControl
{
	UCLASS_BODY(UVessaScrollBar, UVessaUIControl, VessaGUIControls)
	// A scroll box styles its bar directly, without the setters' re-applications.
	friend class UVessaScrollBox;

public:
	using FNativeValueEvent = TMulticastDelegate<void(float)>;

	UVessaScrollBar() = default;

	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	UFUNCTION(GetAcceptedMouseButtons, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetAcceptedMouseButtons() const { return AcceptedMouseButtons; }
	UFUNCTION(GetAlwaysShowScrollbar, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAlwaysShowScrollbar() const { return bAlwaysShowScrollbar; }
	UFUNCTION(GetAlwaysShowScrollbarTrack, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAlwaysShowScrollbarTrack() const { return bAlwaysShowScrollbarTrack; }
	UFUNCTION(GetArrowStepSize, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetArrowStepSize() const { return ArrowStepSize; }
	UFUNCTION(GetDirection, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EUIScrollbarDirectionType GetDirection() const { return Direction; }
	UFUNCTION(GetHandleSize, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetHandleSize() const { return HandleSize; }
	UFUNCTION(GetMinHandleLength, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetMinHandleLength() const { return MinHandleLength; }
	UFUNCTION(GetNavigationChangeInterval, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetNavigationChangeInterval() const { return NavigationChangeInterval; }
	UFUNCTION(GetShowArrows, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetShowArrows() const { return bShowArrows; }
	// The inline style, not the resolved one.
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaScrollBarStyle GetStyle() const { return Style; }
	// The component's value once there is one: a drag moves it before anything else hears.
	UFUNCTION(GetValue, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetValue() const;
	UFUNCTION(GetScrollView, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UUIScrollView* GetScrollView() const { return ScrollView.Get(); }
	UFUNCTION(IsHorizontal, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsHorizontal() const { return Direction == EUIScrollbarDirectionType::LeftToRight || Direction == EUIScrollbarDirectionType::RightToLeft; }

	UFUNCTION(SetAcceptedMouseButtons, FUNC_BlueprintCallable, "InAcceptedMouseButtons")
	void SetAcceptedMouseButtons(int32 InAcceptedMouseButtons);
	UFUNCTION(SetAlwaysShowScrollbar, FUNC_BlueprintCallable, "bInAlwaysShow")
	void SetAlwaysShowScrollbar(bool bInAlwaysShow);
	UFUNCTION(SetAlwaysShowScrollbarTrack, FUNC_BlueprintCallable, "bInAlwaysShow")
	void SetAlwaysShowScrollbarTrack(bool bInAlwaysShow);
	UFUNCTION(SetArrowStepSize, FUNC_BlueprintCallable, "InStep")
	void SetArrowStepSize(float InStep);
	UFUNCTION(SetDirection, FUNC_BlueprintCallable, "InDirection")
	void SetDirection(EUIScrollbarDirectionType InDirection);
	UFUNCTION(SetShowArrows, FUNC_BlueprintCallable, "bInShowArrows")
	void SetShowArrows(bool bInShowArrows);
	UFUNCTION(SetMinHandleLength, FUNC_BlueprintCallable, "InLength")
	void SetMinHandleLength(float InLength);
	UFUNCTION(SetNavigationChangeInterval, FUNC_BlueprintCallable, "InInterval")
	void SetNavigationChangeInterval(float InInterval);
	UFUNCTION(SetHandleSize, FUNC_BlueprintCallable, "InFraction")
	void SetHandleSize(float InFraction);
	UFUNCTION(SetValue, FUNC_BlueprintCallable, "InValue")
	void SetValue(float InValue);
	UFUNCTION(SetValueWithoutNotify, FUNC_BlueprintCallable, "InValue")
	void SetValueWithoutNotify(float InValue);
	// Position and handle size at once, without events; with bInCollapseIfNecessary the bar then
	// hides itself by the size as given, before clamping.
	UFUNCTION(SetState, FUNC_BlueprintCallable, "InOffsetFraction", "InThumbSizeFraction", "bInCollapseIfNecessary")
	void SetState(float InOffsetFraction, float InThumbSizeFraction, bool bInCollapseIfNecessary);
	// StyleSource stays as it is.
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaScrollBarStyle& InStyle);
	// Follows the view from now on (and drops the view followed before); null unlinks.
	UFUNCTION(SetScrollView, FUNC_BlueprintCallable, "InView")
	void SetScrollView(UUIScrollView* InView);
	// Takes position and handle size from the linked view, without events.
	UFUNCTION(RefreshFromScrollView, FUNC_BlueprintCallable)
	void RefreshFromScrollView();

	UUIScrollbar* GetBarBehaviour() const { return BarBehaviour; }
	UUIButton* GetArrowStartBehaviour() const { return ArrowStartBehaviour; }
	UUIButton* GetArrowEndBehaviour() const { return ArrowEndBehaviour; }
	UVessaWidget* GetTrackNode() const { return TrackNode; }
	UVessaWidget* GetHandleNode() const { return HandleNode; }
	UVessaWidget* GetArrowStartNode() const { return ArrowStartNode; }
	UVessaWidget* GetArrowEndNode() const { return ArrowEndNode; }
	UVessaWidget* GetArrowStartGlyphNode() const { return ArrowStartGlyphNode; }
	UVessaWidget* GetArrowEndGlyphNode() const { return ArrowEndGlyphNode; }

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaScrollBarStyle Style;
	UPROPERTY(Direction, CPF_Edit | CPF_BlueprintVisible)
	EUIScrollbarDirectionType Direction = EUIScrollbarDirectionType::TopToBottom;
	UPROPERTY(Value, CPF_Edit | CPF_BlueprintVisible)
	float Value = 0.0f;
	UPROPERTY(HandleSize, CPF_Edit | CPF_BlueprintVisible)
	float HandleSize = 0.25f;
	UPROPERTY(bAlwaysShowScrollbar, CPF_Edit | CPF_BlueprintVisible)
	bool bAlwaysShowScrollbar = true;
	UPROPERTY(bAlwaysShowScrollbarTrack, CPF_Edit | CPF_BlueprintVisible)
	bool bAlwaysShowScrollbarTrack = false;
	UPROPERTY(MinHandleLength, CPF_Edit | CPF_BlueprintVisible)
	float MinHandleLength = 24.0f;
	UPROPERTY(NavigationChangeInterval, CPF_Edit | CPF_BlueprintVisible)
	float NavigationChangeInterval = 0.1f;
	UPROPERTY(bShowArrows, CPF_Edit | CPF_BlueprintVisible)
	bool bShowArrows = false;
	UPROPERTY(ArrowStepSize, CPF_Edit | CPF_BlueprintVisible)
	float ArrowStepSize = 0.1f;
	UPROPERTY(AcceptedMouseButtons, CPF_Edit | CPF_BlueprintVisible)
	int32 AcceptedMouseButtons = 1;
	// Raised for the user's changes only, the native twin first and OnValueChangedBP last.
	UPROPERTY(OnValueChanged, CPF_BlueprintAssignable)
	FVessaScrollBarValueChangedEvent OnValueChanged;
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FVessaScrollBarValueChangedEvent OnValueChangedBP;
	FNativeValueEvent OnValueChangedNative;

protected:
	UPROPERTY(TrackNode, CPF_Transient)
	TObjectPtr<UVessaWidget> TrackNode;
	UPROPERTY(HandleNode, CPF_Transient)
	TObjectPtr<UVessaWidget> HandleNode;
	UPROPERTY(BarBehaviour, CPF_Transient)
	TObjectPtr<UUIScrollbar> BarBehaviour;
	UPROPERTY(ArrowStartNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ArrowStartNode;
	UPROPERTY(ArrowEndNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ArrowEndNode;
	UPROPERTY(ArrowStartGlyphNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ArrowStartGlyphNode;
	UPROPERTY(ArrowEndGlyphNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ArrowEndGlyphNode;
	UPROPERTY(ArrowStartBehaviour, CPF_Transient)
	TObjectPtr<UUIButton> ArrowStartBehaviour;
	UPROPERTY(ArrowEndBehaviour, CPF_Transient)
	TObjectPtr<UUIButton> ArrowEndBehaviour;
	UPROPERTY(ScrollView, CPF_Transient)
	TWeakObjectPtr<UUIScrollView> ScrollView;

private:
	void ArrangeParts(const FVessaScrollBarStyle& Resolved);
	void UpdateAutoHide(float Fraction);
	void OnArrowStartClicked();
	void OnArrowEndClicked();
	void StepByArrow(float Delta);
	void OnBarValueChanged(float NewValue);
	void PushValueAndSize(bool bNotify);
	void WriteAcceptedMouseButtons();

	FDelegateHandle ScrollViewChangedHandle;
};
