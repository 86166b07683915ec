#pragma once
// UUIButton: the selectable that makes a widget a button. It counts the pointers pressing it, so
// that several fingers make one press and one release, decides the moment of the click from the
// click, touch or press method, and raises every event to native listeners first, then to
// script listeners, then (for the click) to the asset-authored targets.
#include "CoreMinimal.h"
#include "Containers/Set.h"
#include "Event/VessaPointerClickInterface.h"
#include "Event/VessaPointerDoubleClickInterface.h"
#include "Event/VessaUIEventDelegate.h"
#include "UISelectable.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FUIButtonEvent);

class UUIButton : public UUISelectable, public IVessaPointerClickInterface, public IVessaPointerDoubleClickInterface
{
	UCLASS_BODY(UUIButton, UUISelectable, VessaGUIControls)
	IMPLEMENTS_INTERFACE(IVessaPointerClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDoubleClickInterface)

public:
	using FNativeEvent = TMulticastDelegate<void()>;

	UUIButton();

	bool OnPointerEnter_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerExit_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDown_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerUp_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerClick_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDoubleClick_Implementation(UVessaPointerEventData* EventData) override;

	// The event data of the click being raised; what it held before once the click is done.
	UVessaPointerEventData* GetCurrentClickEventData() const { return CurrentClickEventData.Get(); }
	bool IsButtonPressed() const { return bButtonPressed; }

	UPROPERTY(OnClick, CPF_Edit)
	FVessaUIEventDelegate OnClick;
	FNativeEvent OnClickNative;
	UPROPERTY(OnClickBP, CPF_BlueprintAssignable)
	FUIButtonEvent OnClickBP;
	UPROPERTY(OnHoveredBP, CPF_BlueprintAssignable)
	FUIButtonEvent OnHoveredBP;
	UPROPERTY(OnUnhoveredBP, CPF_BlueprintAssignable)
	FUIButtonEvent OnUnhoveredBP;
	FNativeEvent OnHoveredNative;
	FNativeEvent OnUnhoveredNative;
	UPROPERTY(OnPressedBP, CPF_BlueprintAssignable)
	FUIButtonEvent OnPressedBP;
	UPROPERTY(OnReleasedBP, CPF_BlueprintAssignable)
	FUIButtonEvent OnReleasedBP;
	FNativeEvent OnPressedNative;
	FNativeEvent OnReleasedNative;
	UPROPERTY(OnDoubleClickBP, CPF_BlueprintAssignable)
	FUIButtonEvent OnDoubleClickBP;
	FNativeEvent OnDoubleClickNative;

private:
	void RaiseClick(UVessaPointerEventData* EventData);

	TWeakObjectPtr<UVessaPointerEventData> CurrentClickEventData;
	bool bButtonPressed = false;
	// (user index, pointer id) of every pointer that pressed and has not been released.
	TSet<TPair<int32, int32>> ButtonPressingPointers;
};
