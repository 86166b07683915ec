#pragma once
// UVessaUIActionRouter: turns keys into the UI actions screens register at run time. An
// action is a data-table row naming its keys, icons and hold time; a registration binds one
// to a callback, a user and optionally a navigation scope, whose actions only fire while it is
// the user's active scope. The router also lists the prompts an action bar shows.
#include "CoreMinimal.h"
#include "Core/VessaUIManagerTeardownListener.h"
#include "Engine/DataTable.h"
#include "Engine/Texture2D.h"
#include "Event/VessaKeyEventData.h"
#include "Event/VessaUIInputTypes.h"
#include "InputAction.h"
#include "InputCoreTypes.h"
#include "Subsystems/WorldSubsystem.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaUIInputTypes.h"
#include "VessaUINavigationScope.h"


struct FVessaUIInputActionData : public FTableRowBase
{
	USTRUCT_BODY(FVessaUIInputActionData, VessaGUIInput, FTableRowBase)

	UPROPERTY(DisplayName, CPF_Edit)
	FText DisplayName;
	UPROPERTY(KeyboardKey, CPF_Edit)
	FKey KeyboardKey;
	UPROPERTY(GamepadKey, CPF_Edit)
	FKey GamepadKey;
	UPROPERTY(bRequiresShift, CPF_Edit)
	bool bRequiresShift = false;
	UPROPERTY(bRequiresCtrl, CPF_Edit)
	bool bRequiresCtrl = false;
	UPROPERTY(bRequiresAlt, CPF_Edit)
	bool bRequiresAlt = false;
	UPROPERTY(bRequiresCmd, CPF_Edit)
	bool bRequiresCmd = false;
	UPROPERTY(KeyboardIcon, CPF_Edit)
	TSoftObjectPtr<UTexture2D> KeyboardIcon;
	UPROPERTY(GamepadIcon, CPF_Edit)
	TSoftObjectPtr<UTexture2D> GamepadIcon;
	// Preferred over GamepadIcon for the model the user plays with.
	UPROPERTY(GamepadModelIcons, CPF_Edit)
	TMap<EVessaUIGamepadModel, TSoftObjectPtr<UTexture2D>> GamepadModelIcons;
	// The keys enhanced input maps to this action trigger the row too.
	UPROPERTY(InputAction, CPF_Edit)
	TSoftObjectPtr<UInputAction> InputAction;
	// 0 or less: fires on press; more: fires once held that long (seconds).
	UPROPERTY(HoldTime, CPF_Edit)
	float HoldTime = 0.f;
	UPROPERTY(bDisplayInActionBar, CPF_Edit)
	bool bDisplayInActionBar = true;

	int32 CountRequiredModifiers() const
	{
		return int32(bRequiresShift) + int32(bRequiresCtrl) + int32(bRequiresAlt) + int32(bRequiresCmd);
	}
};

// One prompt of an action bar.
struct FVessaUIActionBinding
{
	USTRUCT_BODY(FVessaUIActionBinding, VessaGUIInput)

	UPROPERTY(Handle)
	FVessaUIActionHandle Handle;
	UPROPERTY(DisplayName)
	FText DisplayName;
	UPROPERTY(Key)
	FKey Key;
	UPROPERTY(Icon)
	TSoftObjectPtr<UTexture2D> Icon;
	UPROPERTY(HoldTime)
	float HoldTime = 0.f;
	UPROPERTY(HoldProgress)
	float HoldProgress = 0.f;
};

// The router's record of one registration.
struct FVessaUIRegisteredAction
{
	int32 HandleId = -1;
	int32 UserIndex = 0;
	// Never set for a global action; a scoped one whose scope died is stale.
	TWeakObjectPtr<UVessaUINavigationScope> Scope;
	FVessaUIInputActionData Definition;
	FVessaUIActionExecutedDelegate Callback;
	bool bShowInActionBar = true;
	bool bHoldActive = false;
	float HoldElapsed = 0.f;
	bool bHoldCompleted = false;
	TArray<FKey> MappedKeys;
	bool bMappedKeysResolved = false;
};

class UVessaUIActionRouter : public UTickableWorldSubsystem, public IVessaUIManagerTeardownListener
{
	UCLASS_BODY(UVessaUIActionRouter, UTickableWorldSubsystem, VessaGUIInput)

public:
	DECLARE_MULTICAST_DELEGATE_TwoParams(FHoldProgressChanged, int32, float);
	DECLARE_MULTICAST_DELEGATE_OneParam(FBindingsChanged, int32);

	static UVessaUIActionRouter* Get(const UObject* WorldContextObject);

	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;
	int32 GetTeardownPriority() const override { return 300; }
	void OnUIManagerTeardown(UWorld* World) override;
	void Tick(float DeltaTime) override;

	UFUNCTION(RegisterAction, FUNC_BlueprintCallable, "InScope", "InAction", "InCallback", "InUserIndex", "bDisplayInActionBar")
	FVessaUIActionHandle RegisterAction(UVessaUINavigationScope* InScope, FDataTableRowHandle InAction,
		FVessaUIActionExecutedDelegate InCallback, int32 InUserIndex, bool bDisplayInActionBar);
	UFUNCTION(UnregisterAction, FUNC_BlueprintCallable, "InHandle")
	void UnregisterAction(FVessaUIActionHandle InHandle);
	UFUNCTION(UnregisterScope, FUNC_BlueprintCallable, "InScope")
	void UnregisterScope(UVessaUINavigationScope* InScope);
	UFUNCTION(RefreshInputActionKeys, FUNC_BlueprintCallable)
	void RefreshInputActionKeys();

	// Reads the user's modifiers from its player controller.
	UFUNCTION(HandleKey, FUNC_BlueprintCallable, "InUserIndex", "InKey", "bPressed")
	bool HandleKey(int32 InUserIndex, FKey InKey, bool bPressed);
	// True when the router took the key.
	UFUNCTION(HandleKeyWithModifiers, FUNC_BlueprintCallable, "InUserIndex", "InKey", "bPressed", "bShiftDown", "bCtrlDown", "bAltDown",
		"bCmdDown")
	bool HandleKeyWithModifiers(int32 InUserIndex, FKey InKey, bool bPressed, bool bShiftDown, bool bCtrlDown, bool bAltDown, bool bCmdDown);
	// A key the platform repeats while it stays down. A hold the first press started keeps
	// running; the focused widget sees the repeat as one.
	bool HandleKeyRepeat(int32 InUserIndex, const FKey& InKey, bool bShiftDown, bool bCtrlDown, bool bAltDown, bool bCmdDown);
	UFUNCTION(ExecuteAction, FUNC_BlueprintCallable, "InHandle")
	bool ExecuteAction(FVessaUIActionHandle InHandle);
	UFUNCTION(GetHoldProgress, FUNC_BlueprintCallable, "InHandle")
	float GetHoldProgress(FVessaUIActionHandle InHandle) const;
	UFUNCTION(GetDisplayBindings, FUNC_BlueprintCallable, "InUserIndex", "OutBindings")
	void GetDisplayBindings(int32 InUserIndex, TArray<FVessaUIActionBinding>& OutBindings);
	// An analog key's value for the focused widget; repeats of about the same value get the
	// stored answer.
	bool RouteAnalog(int32 UserIndex, const FKey& Key, float Value);

	// Whether the registration may fire now: a scoped one only while its scope is its user's
	// active scope.
	bool IsRegistrationActive(const FVessaUIRegisteredAction& Registration) const;
	void ResolveActionKeys(FVessaUIRegisteredAction& Registration) const;
	void PruneStaleActions();

	const TArray<FVessaUIRegisteredAction>& GetRegisteredActions() const { return RegisteredActions; }
	const TSet<FKey>& GetConflictingKeys() const { return ConflictingKeys; }
	// Keyed by user and key: local players on gamepads share key names.
	const TMap<TPair<int32, FKey>, int32>& GetHeldKeys() const { return HeldKeys; }
	bool IsTornDown() const { return bTornDown; }

	FHoldProgressChanged OnHoldProgressChanged;
	FBindingsChanged OnBindingsChanged;

private:
	struct FAnalogState
	{
		float LastValue = 0.f;
		bool bLastAnswer = false;
	};

	void TeardownWorldUI();
	FVessaUIRegisteredAction* FindRegistration(int32 HandleId);
	const FVessaUIRegisteredAction* FindRegistration(int32 HandleId) const;
	UVessaKeyEventData* GetKeyEvent();
	bool HandleKeyPress(int32 UserIndex, const FKey& Key, bool bShift, bool bCtrl, bool bAlt, bool bCmd, bool bRepeat);
	bool HandleKeyRelease(int32 UserIndex, const FKey& Key, bool bShift, bool bCtrl, bool bAlt, bool bCmd);
	void FillKeyEvent(int32 UserIndex, const FKey& Key, bool bPressed, bool bShift, bool bCtrl, bool bAlt, bool bCmd, bool bRepeat = false);
	void RunCallback(int32 HandleId);

	TArray<FVessaUIRegisteredAction> RegisteredActions;
	TMap<TPair<int32, FKey>, int32> HeldKeys;
	int32 NextHandleId = 0;
	TSet<FKey> ConflictingKeys;
	TMap<TPair<int32, FKey>, FAnalogState> AnalogStates;
	UPROPERTY(KeyEvent, CPF_Transient)
	TObjectPtr<UVessaKeyEventData> KeyEvent;
	bool bTornDown = false;
};
