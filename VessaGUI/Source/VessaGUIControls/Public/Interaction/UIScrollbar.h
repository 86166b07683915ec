/*
 * Keeps a value and a size and shows them as the place and length of a handle within its area.
 * Pointer and navigation input becomes a value through private helpers, while programmatic changes
 * arrive through the setters, with or without an event. An owner such as a scroll view can write
 * the bar silently and listen to the native event, which keeps the two from answering one another
 * endlessly.
 */
#pragma once
// UUIScrollbar: lays a handle out inside its area from a value and a handle size (both 0..1) and
// turns presses on the track, drags and navigation along the bar into value changes.
#include "CoreMinimal.h"
#include "Event/VessaPointerDragInterface.h"
#include "Event/VessaUIScrollbarInterface.h"
#include "Event/VessaUIEventDelegate.h"
#include "UISelectable.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

// IsHorizontal and IsReversed test these names one by one. A direction added here without changing
// them would count as vertical and not reversed.
UENUM(EUIScrollbarDirectionType, uint8, VessaGUIControls, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FUIScrollbarValueChangedEvent, float, Value);

class UUIScrollbar : public UUISelectable, public IVessaPointerDragInterface, public IVessaUIScrollbarInterface
{
	UCLASS_BODY(UUIScrollbar, UUISelectable, VessaGUIControls)
	IMPLEMENTS_INTERFACE(IVessaPointerDragInterface)
	IMPLEMENTS_INTERFACE(IVessaUIScrollbarInterface)

public:
	using FNativeValueEvent = TMulticastDelegate<void(float)>;

	UUIScrollbar();

	void OnRegister() override;
	void OnEnable() override;
	void Start() override;
	void OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged) override;
	void OnChildDimensionsChanged(UVessaWidget* Child, bool PivotChanged, bool WidthChanged, bool HeightChanged) override;

	bool OnPointerDown_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerUp_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnNavigate_Implementation(EVessaUINavigationDirection Direction, TScriptInterface<IVessaNavigationInterface>& Result) override;

	// A scroll box that owns the bar mirrors its position here without notifying: only a user's
	// move of the bar reports back, through the native value event.
	void SetScrollbarValueAndSize(float InValue, float InSize, bool bNotify) override { SetValueAndSize(InValue, InSize, bNotify); }
	// Hands out the address of a member, so the pointer is good for as long as the bar exists.
	// FNativeValueEvent must stay the same type as the interface's FValueChanged, or this return
	// stops compiling.
	FValueChanged* GetScrollbarValueChangedEvent() override { return &OnValueChangedNative; }

	UFUNCTION(GetValue, FUNC_BlueprintCallable)
	float GetValue() const { return Value; }
	UFUNCTION(GetSize, FUNC_BlueprintCallable)
	float GetSize() const { return Size; }
	UFUNCTION(GetHandle, FUNC_BlueprintCallable)
	UVessaWidget* GetHandle() const { return Handle.Get(); }
	UFUNCTION(GetDirectionType, FUNC_BlueprintCallable)
	EUIScrollbarDirectionType GetDirectionType() const { return DirectionType; }
	UFUNCTION(GetNavigationChangeInterval, FUNC_BlueprintCallable)
	float GetNavigationChangeInterval() const { return NavigationChangeInterval; }
	UFUNCTION(GetMinHandleSize, FUNC_BlueprintCallable)
	float GetMinHandleSize() const { return MinHandleSize; }
	UFUNCTION(GetHandlePadding, FUNC_BlueprintCallable)
	float GetHandlePadding() const { return HandlePadding; }
	UFUNCTION(IsHorizontal, FUNC_BlueprintCallable)
	bool IsHorizontal() const { return DirectionType == EUIScrollbarDirectionType::LeftToRight || DirectionType == EUIScrollbarDirectionType::RightToLeft; }
	UFUNCTION(GetHandleAreaLength, FUNC_BlueprintCallable)
	float GetHandleAreaLength() const;
	UFUNCTION(GetEffectiveSize, FUNC_BlueprintCallable)
	float GetEffectiveSize() const;
	UFUNCTION(ApplyValueToVisual, FUNC_BlueprintCallable)
	void ApplyValueToVisual();

	UFUNCTION(SetValue, FUNC_BlueprintCallable, "InValue")
	void SetValue(float InValue);
	UFUNCTION(SetValueWithoutNotify, FUNC_BlueprintCallable, "InValue")
	void SetValueWithoutNotify(float InValue);
	// Takes both numbers in one call, so an owner whose content changed need not pass through a
	// state with the new value and the old size.
	UFUNCTION(SetValueAndSize, FUNC_BlueprintCallable, "InValue", "InSize", "FireEvent")
	void SetValueAndSize(float InValue, float InSize, bool FireEvent);
	UFUNCTION(SetSize, FUNC_BlueprintCallable, "InSize")
	void SetSize(float InSize);
	UFUNCTION(SetDirectionType, FUNC_BlueprintCallable, "InDirection")
	void SetDirectionType(EUIScrollbarDirectionType InDirection);
	UFUNCTION(SetHandle, FUNC_BlueprintCallable, "InHandle")
	void SetHandle(UVessaWidget* InHandle);
	UFUNCTION(SetHandlePadding, FUNC_BlueprintCallable, "InValue")
	void SetHandlePadding(float InValue);
	UFUNCTION(SetMinHandleSize, FUNC_BlueprintCallable, "InValue")
	void SetMinHandleSize(float InValue);
	// The interval is a fraction of the 0..1 value, hence the clamp: 1.5 is stored as 1 and -0.2
	// as 0.
	UFUNCTION(SetNavigationChangeInterval, FUNC_BlueprintCallable, "InValue")
	void SetNavigationChangeInterval(float InValue) { NavigationChangeInterval = FMath::Clamp(InValue, 0.f, 1.f); }

	// Length the handle can travel in area units.
	float GetTravelLength() const;

	// Writing this public field directly raises no event and moves no handle; use the setters, or
	// call ApplyValueToVisual afterwards.
	UPROPERTY(Value, CPF_Edit)
	float Value = 0.f;
	UPROPERTY(Size, CPF_Edit)
	float Size = 0.f;
	UPROPERTY(Handle, CPF_Edit)
	TWeakObjectPtr<UVessaWidget> Handle;
	UPROPERTY(DirectionType, CPF_Edit)
	EUIScrollbarDirectionType DirectionType = EUIScrollbarDirectionType::LeftToRight;
	UPROPERTY(NavigationChangeInterval, CPF_Edit)
	float NavigationChangeInterval = 0.1f;
	UPROPERTY(MinHandleSize, CPF_Edit)
	float MinHandleSize = 0.f;
	UPROPERTY(HandlePadding, CPF_Edit)
	float HandlePadding = 0.f;
	// Transient, so it is not saved with the bar and has to be found again after loading.
	UPROPERTY(HandleArea, CPF_Transient)
	TWeakObjectPtr<UVessaWidget> HandleArea;
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FUIScrollbarValueChangedEvent OnValueChangedBP;
	UPROPERTY(OnValueChanged, CPF_Edit)
	FVessaUIEventDelegate OnValueChanged;
	FNativeValueEvent OnValueChangedNative;

private:
	// Pointer positions are measured from the left or bottom edge, so the two directions that
	// begin at the opposite edge need the fraction mirrored. A point 30 units along a 100-unit
	// area is at 0.3, but at 0.7 when counted from the right or top.
	bool IsReversed() const { return DirectionType == EUIScrollbarDirectionType::RightToLeft || DirectionType == EUIScrollbarDirectionType::TopToBottom; }
	UVessaWidget* ResolveArea();
	// Where the pointer lies along the bar, from the area's left or bottom edge.
	float GetPointerAxisPosition(const UVessaPointerEventData* EventData, const UVessaWidget* Area) const;
	void SetValueFromInput(float InValue);
	void DragToValue(const UVessaPointerEventData* EventData);
	void RaiseValueChanged();

	// Kept apart from Value, which changes while the drag goes on. From a start of 0.2, total
	// movements of 0.1 and then 0.2 give 0.3 and then 0.4; adding those totals to the live value
	// would give 0.3 and then 0.5.
	float DragStartValue = 0.f;
};
