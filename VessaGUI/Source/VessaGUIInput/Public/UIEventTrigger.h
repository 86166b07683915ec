/*
 * Lets listeners react to a widget's pointer input without a component class of their own. Each of
 * the thirteen events has one handler and three outlets that share its name: a native multicast
 * delegate, a BP delegate and an editable FVessaUIEventDelegate. Eleven events carry
 * UVessaPointerEventData, while select and deselect carry UVessaBaseEventData. A new event
 * therefore needs its handler and all three outlets, with matching data types.
 */
#pragma once
// UUIEventTrigger: hands every pointer event of its widget to three kinds of listener, in this
// order: native code, blueprint delegates and the UI's typed event delegates.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Event/VessaUIEventDelegate.h"
#include "Event/VessaPointerEnterExitInterface.h"
#include "Event/VessaPointerDownUpInterface.h"
#include "Event/VessaPointerClickInterface.h"
#include "Event/VessaPointerDoubleClickInterface.h"
#include "Event/VessaPointerDragInterface.h"
#include "Event/VessaPointerDragDropInterface.h"
#include "Event/VessaPointerScrollInterface.h"
#include "Event/VessaPointerSelectDeselectInterface.h"
#include "UObject/ScriptDelegates.h"

// Blueprints can bind only to dynamic multicast delegates, which is why this type exists beside
// the native ones. It serves the eleven events that carry pointer data.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FUIEventTriggerPointerEvent, UVessaPointerEventData*, Value);
// Select and deselect need their own signature, because their event data is only known to be the
// base type.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FUIEventTriggerBaseEvent, UVessaBaseEventData*, Value);

class UUIEventTrigger : public UVessaUIBehaviour,
					   public IVessaPointerEnterExitInterface,
					   public IVessaPointerDownUpInterface,
					   public IVessaPointerClickInterface,
					   public IVessaPointerDoubleClickInterface,
					   public IVessaPointerDragInterface,
					   public IVessaPointerDragDropInterface,
					   public IVessaPointerScrollInterface,
					   public IVessaPointerSelectDeselectInterface
{
	UCLASS_BODY(UUIEventTrigger, UVessaUIBehaviour, VessaGUIInput)
	IMPLEMENTS_INTERFACE(IVessaPointerEnterExitInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDownUpInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDoubleClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDragInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDragDropInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerScrollInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerSelectDeselectInterface)

public:
	UUIEventTrigger();

	UFUNCTION(GetAllowEventBubbleUp, FUNC_BlueprintCallable)
	bool GetAllowEventBubbleUp() const { return AllowEventBubbleUp; }
	// Writes the same public field that the editor shows, so both routes are equal. It sends
	// nothing: a change matters only when the flag is next read.
	UFUNCTION(SetAllowEventBubbleUp, FUNC_BlueprintCallable, "Value")
	void SetAllowEventBubbleUp(bool Value) { AllowEventBubbleUp = Value; }

	// The suffix keeps the handlers apart from the fields below: OnPointerEnter is a delegate
	// member here, so it cannot also name a method of this class.
	bool OnPointerEnter_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerExit_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDown_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerUp_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerClick_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDoubleClick_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDragDrop_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerScroll_Implementation(UVessaPointerEventData* EventData) override;
	// Takes the base event type, so a listener that needs pointer details must cast and be ready
	// for the cast to fail.
	bool OnPointerSelect_Implementation(UVessaBaseEventData* EventData) override;
	bool OnPointerDeselect_Implementation(UVessaBaseEventData* EventData) override;

	// One setting for all thirteen events; it cannot be set for a single kind of event.
	UPROPERTY(AllowEventBubbleUp, CPF_Edit)
	bool AllowEventBubbleUp = false;
	// The thirteen fields of this type carry CPF_Edit, so they are filled in from the editor and
	// not by binding in a blueprint graph.
	UPROPERTY(OnPointerEnter, CPF_Edit)
	FVessaUIEventDelegate OnPointerEnter;
	UPROPERTY(OnPointerExit, CPF_Edit)
	FVessaUIEventDelegate OnPointerExit;
	UPROPERTY(OnPointerDown, CPF_Edit)
	FVessaUIEventDelegate OnPointerDown;
	UPROPERTY(OnPointerUp, CPF_Edit)
	FVessaUIEventDelegate OnPointerUp;
	UPROPERTY(OnPointerClick, CPF_Edit)
	FVessaUIEventDelegate OnPointerClick;
	UPROPERTY(OnPointerDoubleClick, CPF_Edit)
	FVessaUIEventDelegate OnPointerDoubleClick;
	UPROPERTY(OnPointerBeginDrag, CPF_Edit)
	FVessaUIEventDelegate OnPointerBeginDrag;
	UPROPERTY(OnPointerDrag, CPF_Edit)
	FVessaUIEventDelegate OnPointerDrag;
	UPROPERTY(OnPointerEndDrag, CPF_Edit)
	FVessaUIEventDelegate OnPointerEndDrag;
	UPROPERTY(OnPointerDragDrop, CPF_Edit)
	FVessaUIEventDelegate OnPointerDragDrop;
	UPROPERTY(OnPointerScroll, CPF_Edit)
	FVessaUIEventDelegate OnPointerScroll;
	// Has the same type as the pointer events above, so the declaration does not show that the
	// data here is UVessaBaseEventData. The native and BP versions do show it.
	UPROPERTY(OnPointerSelect, CPF_Edit)
	FVessaUIEventDelegate OnPointerSelect;
	UPROPERTY(OnPointerDeselect, CPF_Edit)
	FVessaUIEventDelegate OnPointerDeselect;
	// Without UPROPERTY the native delegates are invisible to reflection and blueprints, and their
	// bindings are not saved. Code has to bind them again for each instance, and a listener bound
	// by raw pointer must unbind before it is destroyed.
	TMulticastDelegate<void(UVessaPointerEventData*)> NativeOnPointerEnter;
	TMulticastDelegate<void(UVessaPointerEventData*)> NativeOnPointerExit;
	TMulticastDelegate<void(UVessaPointerEventData*)> NativeOnPointerDown;
	TMulticastDelegate<void(UVessaPointerEventData*)> NativeOnPointerUp;
	TMulticastDelegate<void(UVessaPointerEventData*)> NativeOnPointerClick;
	TMulticastDelegate<void(UVessaPointerEventData*)> NativeOnPointerDoubleClick;
	TMulticastDelegate<void(UVessaPointerEventData*)> NativeOnPointerBeginDrag;
	TMulticastDelegate<void(UVessaPointerEventData*)> NativeOnPointerDrag;
	TMulticastDelegate<void(UVessaPointerEventData*)> NativeOnPointerEndDrag;
	TMulticastDelegate<void(UVessaPointerEventData*)> NativeOnPointerDragDrop;
	TMulticastDelegate<void(UVessaPointerEventData*)> NativeOnPointerScroll;
	// The signature changes here: a function that takes UVessaPointerEventData* does not bind to
	// this delegate or to the next one.
	TMulticastDelegate<void(UVessaBaseEventData*)> NativeOnPointerSelect;
	TMulticastDelegate<void(UVessaBaseEventData*)> NativeOnPointerDeselect;
	// The BP suffix is needed because the plain name belongs to the editable field. These are
	// assignable in blueprints but lack CPF_Edit.
	UPROPERTY(OnPointerEnterBP, CPF_BlueprintAssignable)
	FUIEventTriggerPointerEvent OnPointerEnterBP;
	UPROPERTY(OnPointerExitBP, CPF_BlueprintAssignable)
	FUIEventTriggerPointerEvent OnPointerExitBP;
	UPROPERTY(OnPointerDownBP, CPF_BlueprintAssignable)
	FUIEventTriggerPointerEvent OnPointerDownBP;
	UPROPERTY(OnPointerUpBP, CPF_BlueprintAssignable)
	FUIEventTriggerPointerEvent OnPointerUpBP;
	UPROPERTY(OnPointerClickBP, CPF_BlueprintAssignable)
	FUIEventTriggerPointerEvent OnPointerClickBP;
	UPROPERTY(OnPointerDoubleClickBP, CPF_BlueprintAssignable)
	FUIEventTriggerPointerEvent OnPointerDoubleClickBP;
	UPROPERTY(OnPointerBeginDragBP, CPF_BlueprintAssignable)
	FUIEventTriggerPointerEvent OnPointerBeginDragBP;
	UPROPERTY(OnPointerDragBP, CPF_BlueprintAssignable)
	FUIEventTriggerPointerEvent OnPointerDragBP;
	UPROPERTY(OnPointerEndDragBP, CPF_BlueprintAssignable)
	FUIEventTriggerPointerEvent OnPointerEndDragBP;
	UPROPERTY(OnPointerDragDropBP, CPF_BlueprintAssignable)
	FUIEventTriggerPointerEvent OnPointerDragDropBP;
	UPROPERTY(OnPointerScrollBP, CPF_BlueprintAssignable)
	FUIEventTriggerPointerEvent OnPointerScrollBP;
	UPROPERTY(OnPointerSelectBP, CPF_BlueprintAssignable)
	FUIEventTriggerBaseEvent OnPointerSelectBP;
	UPROPERTY(OnPointerDeselectBP, CPF_BlueprintAssignable)
	FUIEventTriggerBaseEvent OnPointerDeselectBP;
};
