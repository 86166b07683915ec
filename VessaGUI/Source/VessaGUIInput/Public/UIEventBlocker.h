/*
 * Swallows pointer input at one widget: each handler ignores its event data and returns the same
 * flag, whose default of false ends the event here. The handlers keep no state between calls, so
 * AllowEventBubbleUp alone decides all twelve answers.
 */
#pragma once
// UUIEventBlocker: takes its widget's pointer events only to keep them from bubbling to the
// parent. Double clicks pass: the blocker does not take them.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Event/VessaPointerEnterExitInterface.h"
#include "Event/VessaPointerDownUpInterface.h"
#include "Event/VessaPointerClickInterface.h"
#include "Event/VessaPointerDragInterface.h"
#include "Event/VessaPointerDragDropInterface.h"
#include "Event/VessaPointerScrollInterface.h"
#include "Event/VessaPointerSelectDeselectInterface.h"

// An event is taken here only if its interface is among these bases. Each base is paired with an
// IMPLEMENTS_INTERFACE line in the body, so keep the two lists in step when you add one.
class UUIEventBlocker : public UVessaUIBehaviour,
					   public IVessaPointerEnterExitInterface,
					   public IVessaPointerDownUpInterface,
					   public IVessaPointerClickInterface,
					   public IVessaPointerDragInterface,
					   public IVessaPointerDragDropInterface,
					   public IVessaPointerScrollInterface,
					   public IVessaPointerSelectDeselectInterface
{
	UCLASS_BODY(UUIEventBlocker, UVessaUIBehaviour, VessaGUIInput)
	IMPLEMENTS_INTERFACE(IVessaPointerEnterExitInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDownUpInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDragInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDragDropInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerScrollInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerSelectDeselectInterface)

public:
	// The parameter has no name because it is not read; the result does not depend on the event,
	// and even a null pointer gives the same answer.
	bool OnPointerEnter_Implementation(UVessaPointerEventData*) override { return AllowEventBubbleUp; }
	bool OnPointerExit_Implementation(UVessaPointerEventData*) override { return AllowEventBubbleUp; }
	bool OnPointerDown_Implementation(UVessaPointerEventData*) override { return AllowEventBubbleUp; }
	bool OnPointerUp_Implementation(UVessaPointerEventData*) override { return AllowEventBubbleUp; }
	bool OnPointerClick_Implementation(UVessaPointerEventData*) override { return AllowEventBubbleUp; }
	bool OnPointerBeginDrag_Implementation(UVessaPointerEventData*) override { return AllowEventBubbleUp; }
	bool OnPointerDrag_Implementation(UVessaPointerEventData*) override { return AllowEventBubbleUp; }
	bool OnPointerEndDrag_Implementation(UVessaPointerEventData*) override { return AllowEventBubbleUp; }
	bool OnPointerDragDrop_Implementation(UVessaPointerEventData*) override { return AllowEventBubbleUp; }
	bool OnPointerScroll_Implementation(UVessaPointerEventData*) override { return AllowEventBubbleUp; }
	bool OnPointerSelect_Implementation(UVessaBaseEventData*) override { return AllowEventBubbleUp; }
	bool OnPointerDeselect_Implementation(UVessaBaseEventData*) override { return AllowEventBubbleUp; }

	// With true the component still receives the events but lets them go on to the parent, so it
	// blocks nothing. There is no choice per event.
	UPROPERTY(AllowEventBubbleUp, CPF_Edit)
	bool AllowEventBubbleUp = false;
};
