#pragma once
// UVessaUIModalSubsystem: dialogs that take over a user's input. Each modal is a full-screen
// scrim on the user's screen root that swallows pointer events, sorted above the screens, with
// a modal scope that confines navigation and answers Back, and the dialog inside it. Modals
// stack per user; closing one hands a result name to whoever opened it.
#include "CoreMinimal.h"
#include "Core/VessaUIManagerTeardownListener.h"
#include "Subsystems/WorldSubsystem.h"
#include "UserWidget/VessaUserWidget.h"
#include "Templates/Function.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaUINavigationScope.h"

class UVessaUIModalSubsystem;
class UVessaWidget;

DECLARE_DYNAMIC_DELEGATE_OneParam(FVessaUIModalResultDynamicDelegate, FName, Result);

// The scope of one modal: opened by the subsystem, not by enabling, and Back closes the modal
// through the subsystem instead of deactivating the scope.
class UVessaUIModalScope : public UVessaUINavigationScope
{
	UCLASS_BODY(UVessaUIModalScope, UVessaUINavigationScope, VessaGUIInput)

public:
	UVessaUIModalScope();
	bool HandleBackAction_Implementation() override;

	TWeakObjectPtr<UVessaUIModalSubsystem> OwningModalSubsystem;
};

struct FVessaUIModalEntry
{
	TWeakObjectPtr<UVessaWidget> Scrim;
	TWeakObjectPtr<UVessaUserWidget> Dialog;
	TWeakObjectPtr<UVessaUIModalScope> Scope;
	FVessaUIModalResultDynamicDelegate OnResult;
	TFunction<void(FName)> NativeOnResult;
};

class UVessaUIModalSubsystem : public UWorldSubsystem, public IVessaUIManagerTeardownListener
{
	UCLASS_BODY(UVessaUIModalSubsystem, UWorldSubsystem, VessaGUIInput)

public:
	UFUNCTION(Get, FUNC_BlueprintCallable | FUNC_Static, "WorldContextObject")
	static UVessaUIModalSubsystem* Get(const UObject* WorldContextObject);

	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;
	int32 GetTeardownPriority() const override { return 300; }
	void OnUIManagerTeardown(UWorld* World) override;

	// The dialog opened, or none after "Invalid" was reported.
	UFUNCTION(ShowModal, FUNC_BlueprintCallable, "InDialogClass", "OnResult", "InUserIndex")
	UVessaUserWidget* ShowModal(UClass* InDialogClass, FVessaUIModalResultDynamicDelegate OnResult, int32 InUserIndex);
	UVessaUserWidget* ShowModalNative(UClass* InDialogClass, TFunction<void(FName)> OnResult, int32 InUserIndex);
	UFUNCTION(CloseTopModal, FUNC_BlueprintCallable, "InResult", "InUserIndex")
	void CloseTopModal(FName InResult, int32 InUserIndex);
	// Reports the result to every modal of the user, top first.
	UFUNCTION(CloseAllModals, FUNC_BlueprintCallable, "InResult", "InUserIndex")
	void CloseAllModals(FName InResult, int32 InUserIndex);
	UFUNCTION(GetActiveModalWidget, FUNC_BlueprintCallable, "InUserIndex")
	UVessaUserWidget* GetActiveModalWidget(int32 InUserIndex) const;
	UFUNCTION(GetModalDepth, FUNC_BlueprintCallable, "InUserIndex")
	int32 GetModalDepth(int32 InUserIndex) const;
	UFUNCTION(IsModalActive, FUNC_BlueprintCallable, "InUserIndex")
	bool IsModalActive(int32 InUserIndex) const { return GetModalDepth(InUserIndex) > 0; }
	UFUNCTION(IsAnyModalActive, FUNC_BlueprintCallable)
	bool IsAnyModalActive() const;

	// The scrim of the user's top modal; none without one.
	UVessaWidget* GetTopScrim(int32 InUserIndex) const;

private:
	UVessaUserWidget* OpenModal(UClass* DialogClass, FVessaUIModalEntry&& Request, int32 UserIndex);
	void CloseEntry(FVessaUIModalEntry& Entry, FName Result);
	static void Report(FVessaUIModalEntry& Entry, FName Result);
	void TeardownWorldUI();

	TMap<int32, TArray<FVessaUIModalEntry>> ModalStacks;
	bool bTornDown = false;
};
