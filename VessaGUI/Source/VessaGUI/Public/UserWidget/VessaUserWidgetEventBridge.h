/*
 * Declares a component that sits between the UI event system and a user widget, receiving pointer,
 * gesture, navigation and key events through one interface per event family. Lifecycle and tick
 * calls arrive through the behaviour base class instead. Both routes need the owning widget, which
 * a private lookup supplies. Between calls the class itself keeps just a pointer position and a
 * flag saying whether that position is real.
 */
#pragma once
// UVessaUserWidgetEventBridge: the behaviour component through which a user widget takes part
// in input, ticking and the component lifecycle. Each operation runs the component's own step,
// then the user widget's native handler, which raises the blueprint event of the same meaning.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Event/VessaKeyInterface.h"
#include "Event/VessaNavigationInterface.h"
#include "Event/VessaPointerClickInterface.h"
#include "Event/VessaPointerDoubleClickInterface.h"
#include "Event/VessaPointerDownUpInterface.h"
#include "Event/VessaPointerDragDropInterface.h"
#include "Event/VessaPointerDragInterface.h"
#include "Event/VessaPointerEnterExitInterface.h"
#include "Event/VessaPointerGestureInterface.h"
#include "Event/VessaPointerLongPressInterface.h"
#include "Event/VessaPointerScrollInterface.h"

// A forward declaration is enough here because the header uses the widget only through pointers;
// code that calls into the widget needs its full definition.
class UVessaUserWidget;

class UVessaUserWidgetEventBridge : public UVessaUIBehaviour,
									public IVessaPointerEnterExitInterface,
									public IVessaPointerDownUpInterface,
									public IVessaPointerClickInterface,
									public IVessaPointerDragInterface,
									public IVessaPointerDragDropInterface,
									public IVessaNavigationInterface,
									public IVessaPointerScrollInterface,
									public IVessaPointerDoubleClickInterface,
									public IVessaPointerLongPressInterface,
									public IVessaPointerGestureInterface,
									public IVessaKeyInterface
{
	// Transient keeps instances out of saved packages, so nothing stored on the bridge survives a
	// save and load. HideDropDown keeps the class out of the editor's class pickers.
	UCLASS_BODY(UVessaUserWidgetEventBridge, UVessaUIBehaviour, VessaGUI, CLASS_Transient | CLASS_HideDropDown)
	IMPLEMENTS_INTERFACE(IVessaPointerEnterExitInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDownUpInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDragInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDragDropInterface)
	IMPLEMENTS_INTERFACE(IVessaNavigationInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerScrollInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDoubleClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerLongPressInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerGestureInterface)
	IMPLEMENTS_INTERFACE(IVessaKeyInterface)

public:
	UVessaUserWidgetEventBridge();

	void Awake() override;
	// The wish to tick and actual ticking are separate states. For example, ApplyWantsTick(true)
	// on a disabled bridge changes just the start-with-tick switch, and the can-tick bit has to
	// wait until the bridge is enabled.
	void OnEnable() override;
	void Tick(float DeltaTime) override;
	void OnDisable() override;
	void OnDestroy() override;

	bool OnPointerExit_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerEnter_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerUp_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDown_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerClick_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDragDrop_Implementation(UVessaPointerEventData* EventData) override;
	// The result parameter is a non-const reference, so the handler can hand a navigation target
	// back to the caller in addition to its bool.
	bool OnNavigate_Implementation(EVessaUINavigationDirection direction, TScriptInterface<IVessaNavigationInterface>& result) override;
	bool CanNavigateHere_Implementation() const override;
	bool OnPointerScroll_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDoubleClick_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerLongPress_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerSwipe_Implementation(UVessaGestureEventData* EventData) override;
	bool OnPointerPinch_Implementation(UVessaGestureEventData* EventData) override;
	// Unlike the pointer and gesture handlers, the key handlers return void, so they give the
	// caller no handled or unhandled answer.
	void OnAnalogValueChanged_Implementation(UVessaKeyEventData* EventData) override;
	void OnKeyChar_Implementation(UVessaKeyEventData* EventData) override;
	void OnKeyUp_Implementation(UVessaKeyEventData* EventData) override;
	void OnKeyDown_Implementation(UVessaKeyEventData* EventData) override;

	// The user widget's tick wish: kept as the start-with-tick switch, and as the can-tick bit
	// (which adds the bridge to the manager's tick list) while the bridge is enabled.
	void ApplyWantsTick(bool bValue);

private:
	UVessaUserWidget* GetUserWidget() const;
	void SampleHover(UVessaUserWidget* Owner);

	FVector LastPointerPoint = FVector(0, 0, 0);
	// Needed because the zero vector is also a valid position: (0, 0, 0) with this flag false is
	// merely the initial value, while with it true it is a recorded point.
	bool bHasLastPoint = false;
};
