/*
 * Turns pointer events of the retained UI and scripted key calls into Slate input for the hosted
 * window. Pointer handlers receive a UVessaPointerEventData, and what must survive between its
 * events is kept in a record in PointerStates. The scripted calls carry no pointer, so they depend
 * on what the object already holds. Window positions and pressed keys are kept per pointer, while
 * the hover flags, modifier keys, local hit location and virtual user exist once for the whole
 * object. Widget paths are stored weakly between events and passed as full FWidgetPath values to
 * the send calls.
 */
#pragma once
// UVessaUMGWidgetInteraction: makes the UMG widget hosted by its widget's UVessaUMGWidget react
// to the retained UI's pointers and to scripted keys. It keeps one state per pointer, maps each
// pointer's hit into the host's window pixels, finds the Slate widgets there and hands Slate
// the engine's pointer events as a virtual Slate user of its own.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Event/VessaPointerDoubleClickInterface.h"
#include "Event/VessaPointerDownUpInterface.h"
#include "Event/VessaPointerEnterExitInterface.h"
#include "Event/VessaPointerScrollInterface.h"
#include "Framework/Application/SlateApplication.h"
#include "Input/HittestGrid.h"
#include "Engine/InputKeyReflection.h"
#include "UMG/VessaUMGWidget.h"
#include "UMG/VessaUMGWidgetInteractionManager.h"

class UWidget;

// A plain struct outside reflection, so the garbage collector does not see its members; the event
// data is therefore held weakly and has to be checked before use.
struct FVessaUMGPointerState
{
	TWeakObjectPtr<UVessaPointerEventData> EventData;
	int32 SlatePointerIndex = 0;
	bool bIsTouch = false;
	bool bHovered = false;
	bool bPressed = false;
	bool bExitPending = false;
	bool bTouchDown = false;
	bool bFirstMovePending = false;
	// Being a set, it holds a key once however often it is added, so a single removal clears a
	// repeated press.
	TSet<FKey> PressedKeys;
	FVector LastPointerPosition = FVector(0, 0, 0);
	FVector2D WindowPosition = FVector2D(0, 0);
	// Slate's pointer event derives its cursor delta from the current and last positions: (100,
	// 40) followed by (120, 40) is a move of (20, 0). Leaving this stale would report a jump.
	FVector2D LastWindowPosition = FVector2D(0, 0);
	FWeakWidgetPath LastWidgetPath;
};

class UVessaUMGWidgetInteraction : public UVessaUIBehaviour,
								   public IVessaPointerEnterExitInterface,
								   public IVessaPointerDownUpInterface,
								   public IVessaPointerDoubleClickInterface,
								   public IVessaPointerScrollInterface
{
	UCLASS_BODY(UVessaUMGWidgetInteraction, UVessaUIBehaviour, VessaGUIControls)
	IMPLEMENTS_INTERFACE(IVessaPointerEnterExitInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDownUpInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDoubleClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerScrollInterface)

public:
	void Awake() override;
	void Tick(float DeltaTime) override;
	void OnDestroy() override;

	bool OnPointerEnter_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerExit_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDown_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerUp_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDoubleClick_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerScroll_Implementation(UVessaPointerEventData* EventData) override;

	// Own operations, in slot order.
	virtual void SendPointerDownToWindow(const FWidgetPath& Path, const FPointerEvent& Event);
	// The path parameter holds strong references to its widgets, so they stay alive during the
	// call even if a handler removes them from the tree.
	virtual void SendPointerUpToWindow(const FWidgetPath& Path, const FPointerEvent& Event);
	virtual bool SendPointerMoveToWindow(const FWidgetPath& Path, const FPointerEvent& Event);
	UFUNCTION(PressPointerKey, FUNC_BlueprintCallable, "Key")
	virtual void PressPointerKey(FKey Key);
	UFUNCTION(ReleasePointerKey, FUNC_BlueprintCallable, "Key")
	virtual void ReleasePointerKey(FKey Key);
	UFUNCTION(PressKey, FUNC_BlueprintCallable, "Key", "bRepeat=false")
	virtual bool PressKey(FKey Key, bool bRepeat = false);
	UFUNCTION(ReleaseKey, FUNC_BlueprintCallable, "Key")
	virtual bool ReleaseKey(FKey Key);
	UFUNCTION(PressAndReleaseKey, FUNC_BlueprintCallable, "Key")
	virtual bool PressAndReleaseKey(FKey Key);
	UFUNCTION(SendKeyChar, FUNC_BlueprintCallable, "Characters", "bRepeat=false")
	virtual bool SendKeyChar(FString Characters, bool bRepeat = false);
	UFUNCTION(ScrollWheel, FUNC_BlueprintCallable, "ScrollDelta")
	virtual void ScrollWheel(float ScrollDelta);

	UFUNCTION(SetFocus, FUNC_BlueprintCallable, "FocusWidget")
	void SetFocus(UWidget* FocusWidget);
	// One value for the whole object; with several pointers, read WindowPosition in the pointer's
	// own state instead.
	UFUNCTION(Get2DHitLocation, FUNC_BlueprintCallable)
	FVector2D Get2DHitLocation() const { return LocalHitLocation; }
	UFUNCTION(IsOverInteractableWidget, FUNC_BlueprintCallable)
	bool IsOverInteractableWidget() const { return bIsHoveredWidgetInteractable; }
	UFUNCTION(IsOverFocusableWidget, FUNC_BlueprintCallable)
	bool IsOverFocusableWidget() const { return bIsHoveredWidgetFocusable; }
	UFUNCTION(IsOverHitTestVisibleWidget, FUNC_BlueprintCallable)
	bool IsOverHitTestVisibleWidget() const { return bIsHoveredWidgetHitTestVisible; }

	// What tests read.
	const TMap<int32, FVessaUMGPointerState>& GetPointerStates() const { return PointerStates; }
	// Sharing this handle prolongs the virtual user's life, because Slate unregisters the user
	// when the last reference goes.
	TSharedPtr<FSlateVirtualUserHandle> GetVirtualUser() const { return VirtualUser; }
	UVessaUMGWidget* GetHostVisual() const { return WidgetComponent; }
	// Stores the number only; a handle already held in VirtualUser stays as it is.
	void SetVirtualUserIndex(int32 InIndex) { VirtualUserIndex = InIndex; }
	bool OwnsVirtualUser() const;

	UPROPERTY(bAllowEventBubbleUp, CPF_Edit)
	bool bAllowEventBubbleUp = false;

protected:
	// The reference points into PointerStates. Adding or removing an entry can move or destroy it,
	// so look the state up again after either.
	FVessaUMGPointerState& FindOrInitState(UVessaPointerEventData* EventData);
	FVessaUMGPointerState* FindStateOf(UVessaPointerEventData* EventData);
	FVessaUMGPointerState* GetPrimaryState();
	bool CanRoute() const;
	FKey KeyOf(const FVessaUMGPointerState& State, const UVessaPointerEventData* EventData) const;
	FWidgetPath FindWidgetsUnder(FVessaUMGPointerState& State);
	void RoutePointerKey(FVessaUMGPointerState& State, const FKey& Key, bool bPress, bool bClearPressed);
	void PointerLeave(UVessaPointerEventData* EventData);
	void ChooseNewPrimary();
	void ClearOwnershipIfIdle();
	void UpdateTicking();
	void ScrollOnState(FVessaUMGPointerState& State, float Delta);
	FVessaUMGVirtualUserEntry* GetManagerEntry() const;
	// Returns 0 without a virtual user, and 0 is also an ordinary Slate user's index, so test
	// VirtualUser where the difference matters.
	uint32 SlateUserIndex() const { return VirtualUser ? static_cast<uint32>(VirtualUser->GetUserIndex()) : 0u; }

	TWeakObjectPtr<UVessaUMGWidgetInteractionManager> Manager;
	TWeakObjectPtr<UVessaPointerEventData> PrimaryPointer;
	TMap<int32, FVessaUMGPointerState> PointerStates;
	TSharedPtr<FSlateVirtualUserHandle> VirtualUser;
	// This is the number asked for, not the index that goes into Slate events; SlateUserIndex
	// reads that from the handle, and the two need not match.
	UPROPERTY(VirtualUserIndex, CPF_Edit)
	int32 VirtualUserIndex = 0;
	// Does not keep widgets alive, so it must be resolved to a full path before use, and the
	// result may be shorter if widgets have gone.
	FWeakWidgetPath LastWidgetPath;
	FModifierKeysState ModifierKeys;
	UPROPERTY(LocalHitLocation)
	FVector2D LocalHitLocation = FVector2D(0, 0);
	UPROPERTY(LastLocalHitLocation)
	FVector2D LastLocalHitLocation = FVector2D(0, 0);
	UPROPERTY(WidgetComponent, CPF_Transient)
	TObjectPtr<UVessaUMGWidget> WidgetComponent;
	UPROPERTY(bIsHoveredWidgetInteractable, CPF_Transient)
	bool bIsHoveredWidgetInteractable = false;
	UPROPERTY(bIsHoveredWidgetFocusable, CPF_Transient)
	bool bIsHoveredWidgetFocusable = false;
	UPROPERTY(bIsHoveredWidgetHitTestVisible, CPF_Transient)
	bool bIsHoveredWidgetHitTestVisible = false;
};
