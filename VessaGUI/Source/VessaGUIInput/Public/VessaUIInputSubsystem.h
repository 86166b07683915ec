#pragma once
// UVessaUIInputSubsystem: the UI input of one world. Per user index it keeps the input user,
// the event system registered for it (or one it made itself), the event-system actor it
// spawned and the host of the user's interaction raycasters; once a frame its tick drives
// every user. It answers the widget core's input questions (focus, hover, press) for them.
#include "CoreMinimal.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaUIManagerTeardownListener.h"
#include "Engine/EngineBaseTypes.h"
#include "Engine/GameViewportClient.h"
#include "Event/VessaBaseEventData.h"
#include "GenericPlatform/GenericPlatformInputDeviceMapper.h"
#include "GameFramework/Actor.h"
#include "VessaEventSystem.h"
#include "VessaUIInputTypes.h"
#include "VessaUIInputUser.h"

class AActor;
class APlayerController;
class ULocalPlayer;
class UVessaBaseRaycaster;
class UVessaEventSystem;
class UVessaUIInputUser;
class UVessaUIInputSubsystem;
class FVessaUISlateInputSource;

struct FVessaUIInputTickFunction : public FTickFunction
{
	TWeakObjectPtr<UVessaUIInputSubsystem> Target;
	void ExecuteTick(float DeltaTime, ELevelTick TickType) override;
	FString DiagnosticMessage() override { return TEXT("FVessaUIInputTickFunction"); }
	FName DiagnosticContext(bool bDetailed) override { (void)bDetailed; return FName(TEXT("VessaUIInput")); }
};

class UVessaUIInputSubsystem : public UVessaUIInputServices, public IVessaUIManagerTeardownListener
{
	UCLASS_BODY(UVessaUIInputSubsystem, UVessaUIInputServices, VessaGUIInput)

public:
	DECLARE_MULTICAST_DELEGATE_OneParam(FInputEvent, UVessaBaseEventData*);
	DECLARE_MULTICAST_DELEGATE_TwoParams(FInputDeviceChangedEvent, int32, EVessaUIInputDevice);
	DECLARE_MULTICAST_DELEGATE_OneParam(FInputUserEvent, UVessaUIInputUser*);

	~UVessaUIInputSubsystem() override;
	static UVessaUIInputSubsystem* Get(const UObject* Object);

	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;
	void OnWorldBeginPlay(UWorld& InWorld) override;
	int32 GetTeardownPriority() const override { return 300; }
	void OnUIManagerTeardown(UWorld* World) override;

	UVessaUIInputUser* FindInputUser(int32 UserIndex) const;
	UVessaUIInputUser* FindOrCreateInputUser(int32 UserIndex);
	void GetAllInputUsers(TArray<UVessaUIInputUser*>& OutUsers) const;
	bool CanCreateInputUser(int32 UserIndex) const;
	void RemoveInputUser(int32 UserIndex);
	void AddEventSystem(UVessaEventSystem* EventSystem);
	void RemoveEventSystem(UVessaEventSystem* EventSystem);
	// A dying event system leaves its registration, or a stale one of its index.
	void ForgetEventSystemEntry(UVessaEventSystem* EventSystem);
	UVessaEventSystem* FindRegisteredEventSystem(int32 UserIndex) const;
	UVessaEventSystem* FindOrCreateImplicitEventSystem(int32 UserIndex);
	void EnsureEventSystemForUser(int32 UserIndex, bool bWorldSpace, UVessaCanvas* Host);
	UVessaBaseRaycaster* FindOrCreateInteractionRaycaster(int32 UserIndex, bool bWorldSpace, UVessaCanvas* Host);
	void DestroyUserActors(int32 UserIndex);
	static APlayerController* GetPlayerControllerForUser(const UObject* Object, int32 UserIndex);
	static ULocalPlayer* GetLocalPlayerForUser(const UObject* Object, int32 UserIndex);
	int32 ResolveControllerIndex(int32 UserIndex) const;
	int32 UserIndexForSlateUser(int32 SlateUserIndex) const;
	// The model of the pad behind an input device; a device the engine holds no hardware
	// record of reads as a generic pad.
	static EVessaUIGamepadModel GamepadModelForInputDevice(FInputDeviceId InputDeviceId);
	static UVessaWidget* GetUsableFocusedWidgetForUser(const UObject* Object, int32 UserIndex);
	static void ClearTextInputTarget(UObject* Object);
	// Makes the object the text input target of that user: it takes the user's keys while it
	// edits. Any other user holding it loses it.
	static void ActivateTextInputTarget(UObject* Target, int32 UserIndex);
	// Whether Slate must not move that Slate user's focus off the game viewport: the UI has
	// a focused widget or a navigation target there.
	bool ShouldConsumeNavigation(int32 SlateUserIndex) const;
	// Puts the subsystem in front of the game viewport client's navigation handler, whatever
	// the client's class: without it Slate moves keyboard focus away from the UI. The handler
	// bound before keeps getting what the UI does not take.
	void HookViewport();
	void UnhookViewport();
	UGameViewportClient* GetHookedViewportClient() const { return HookedViewportClient.Get(); }
	// A Slate input source feeds this world's UI input (the bindings of the event-system actors
	// then stand aside).
	bool HasSlateInputSource() const { return SlateInputSource.IsValid(); }
	// Creates the source and registers it with the application (at its default place), or
	// unregisters and drops it. Nothing is made while shutting down.
	void SetSlateInputSourceEnabled(bool bEnable);
	FVessaUISlateInputSource* GetSlateInputSource() const { return SlateInputSource.Get(); }
	bool SetUserFocus(UVessaWidget* Widget, int32 UserIndex, int32 PointerID);
	bool IsShuttingDown() const { return bShuttingDown; }
	// Once a text field has seen a character event, keys stop typing characters of their own: the
	// host delivers characters, and typing from both would double them.
	bool HasSeenCharacterEvents() const { return bCharacterEventsSeen; }
	void MarkCharacterEventsSeen() { bCharacterEventsSeen = true; }
	// Drives every user once; the tick function calls it.
	void TickInput();

	const TMap<int32, TObjectPtr<AActor>>& GetInteractionHosts() const { return InteractionHosts; }
	const TMap<int32, TObjectPtr<AActor>>& GetCreatedEventSystemActors() const { return CreatedEventSystemActors; }
	FVessaUIInputTickFunction& GetInputTickFunction() { return InputTickFunction; }

	// The input services, in slot order.
	bool SetFocusedWidgetForPointer(UVessaWidget* Widget, int32 UserIndex, int32 PointerID) override;
	bool IsFocusedWidget(const UVessaWidget* Widget, int32 UserIndex) const override;
	void ClearFocus(UVessaWidget* Widget, int32 UserIndex, int32 PointerID) override;
	bool HasFocusWithin(const UVessaWidget* Widget, int32 UserIndex) const override;
	bool IsHovered(const UVessaWidget* Widget, int32 UserIndex) const override;
	bool IsPressed(const UVessaWidget* Widget, int32 UserIndex, int32 PointerID) const override;
	void GetUserIndices(TArray<int32>& OutUserIndices) const override;
	UVessaWidget* GetFocusedWidget(int32 UserIndex) const override;
	FVessaUIFocusToken GetFocusToken(int32 UserIndex) const override;
	bool SetFocusedWidget(UVessaWidget* Widget, int32 UserIndex) override;
	UVessaWidget* GetScopeFocusTarget(int32 UserIndex) const override;
	EVessaUIFocusCause GetFocusCause(int32 UserIndex) const override;
	bool IsFocusVisible(int32 UserIndex) const override;
	UVessaPointerEventData* FindPointerEventData(int32 UserIndex, int32 PointerID) const override;
	bool HasActionRouter() const override;
	// Registers with the nearest live navigation scope on the widget or above it.
	FVessaUIActionHandle RegisterAction(UVessaWidget* Widget, const FDataTableRowHandle& Action,
		const FVessaUIActionExecutedDelegate& Callback, int32 UserIndex, bool bDisplayInActionBar) override;
	void UnregisterAction(FVessaUIActionHandle Handle) override;
	bool IsDragInProgress() const override;
	// The operation of the user's pointer 0.
	UVessaDragDropOperation* GetDragOperation(int32 UserIndex) const override;
	UVessaDragDropOperation* GetDragDroppingContent(int32 PointerID) const override;
	bool CancelActiveDrag() override;
	void EnsureEventSystemForUser(int32 UserIndex, bool bWorldSpace) override;
	void EnsureScreenRaycasterForCanvas(UVessaCanvas* Canvas, int32 UserIndex) override;

	FInputEvent NativeInputEvent;
	FInputDeviceChangedEvent NativeInputDeviceChangedEvent;
	FInputUserEvent NativeInputUserCreatedEvent;
	FInputUserEvent NativeInputUserRemovedEvent;

	// A widget may take a user's focus: it and its ancestors live, awake and shown.
	static bool CanTakeFocus(const UVessaWidget* Widget);

protected:
	UPROPERTY(Users)
	TMap<int32, TObjectPtr<UVessaUIInputUser>> Users;
	UPROPERTY(MapUserIndexToEventSystem)
	TMap<int32, TWeakObjectPtr<UVessaEventSystem>> MapUserIndexToEventSystem;
	UPROPERTY(ImplicitEventSystems)
	TMap<int32, TObjectPtr<UVessaEventSystem>> ImplicitEventSystems;
	UPROPERTY(InteractionHosts)
	TMap<int32, TObjectPtr<AActor>> InteractionHosts;
	UPROPERTY(CreatedEventSystemActors)
	TMap<int32, TObjectPtr<AActor>> CreatedEventSystemActors;

private:
	void TeardownWorldUI(UWorld* World);
	int32 GetFirstPlayerLocalIndex() const;

	// The local player each user index was made for: removal events come after the player
	// left the game instance's list.
	TMap<int32, TWeakObjectPtr<ULocalPlayer>> KnownPlayers;
	FVessaUIInputTickFunction InputTickFunction;
	FDelegateHandle LocalPlayerAddedHandle;
	FDelegateHandle LocalPlayerRemovedHandle;
	TSharedPtr<FVessaUISlateInputSource> SlateInputSource;
	TWeakObjectPtr<UGameViewportClient> HookedViewportClient;
	FCustomNavigationHandler PreviousNavigationHandler;
	bool bShuttingDown = false;
	bool bCharacterEventsSeen = false;
	bool bTicking = false;
};
