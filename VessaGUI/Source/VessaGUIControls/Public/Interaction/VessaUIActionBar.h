#pragma once
// UVessaUIActionBar: the input prompts of one player. It spawns one entry widget per UI action
// the router shows for that player, plus previous-tab and next-tab prompts while something can
// switch tabs, and builds them again whenever the bindings, the player's input device or the
// gamepad model change. A button inside an entry runs the entry's action, so the bar doubles as
// touch and mouse buttons for the actions.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "UObject/WeakObjectPtr.h"
#include "UserWidget/VessaUserWidget.h"
#include "VessaUIActionRouter.h"

class UVessaEventSystem;
class UVessaUIInputUser;
class UVessaWidget;

class UVessaUIActionBar : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaUIActionBar, UVessaUIBehaviour, VessaGUIControls)

public:
	UVessaUIActionBar();

	void OnEnable() override;
	void OnDisable() override;
	void OnUnregister() override;

	// Own virtual operation.
	UFUNCTION(Rebuild, FUNC_BlueprintCallable)
	virtual void Rebuild();

	UFUNCTION(GetPrompts, FUNC_BlueprintCallable)
	TArray<FVessaUIActionBinding> GetPrompts() const { return Prompts; }
	UFUNCTION(GetEntryWidgets, FUNC_BlueprintCallable)
	TArray<UVessaWidget*> GetEntryWidgets() const;
	// UserIndex when it names a player, else the player owning the bar's widget (0 without one).
	UFUNCTION(GetUserIndex, FUNC_BlueprintCallable)
	int32 GetUserIndex() const;
	UFUNCTION(SetUserIndex, FUNC_BlueprintCallable, "Value")
	void SetUserIndex(int32 Value);

	UPROPERTY(EntryClass, CPF_Edit)
	TSubclassOf<UVessaUserWidget> EntryClass;
	// Negative: the owning player of the bar's widget.
	UPROPERTY(UserIndex, CPF_Edit)
	int32 UserIndex = -1;
	// Values below 1 count as 1.
	UPROPERTY(MaxEntries, CPF_Edit)
	int32 MaxEntries = 8;
	UPROPERTY(SpawnedEntries, CPF_Transient)
	TArray<TObjectPtr<UVessaWidget>> SpawnedEntries;
	UPROPERTY(EntryWidgets, CPF_Transient)
	TArray<TObjectPtr<UVessaWidget>> EntryWidgets;
	UPROPERTY(Prompts, CPF_Transient)
	TArray<FVessaUIActionBinding> Prompts;

private:
	void Subscribe();
	void DropSubscriptions();
	void DestroySpawnedEntries();
	void AppendTabPrompts(int32 InUserIndex, TArray<FVessaUIActionBinding>& InOutPrompts) const;
	void HandleBindingsChanged(int32 InUserIndex);

	TWeakObjectPtr<UVessaUIActionRouter> SubscribedRouter;
	FDelegateHandle BindingsChangedHandle;
	// The device notices live on the event system's input user when it has one, else on the
	// event system itself; the owner is kept so that the same delegate is left again.
	TWeakObjectPtr<UVessaEventSystem> SubscribedEventSystem;
	TWeakObjectPtr<UVessaUIInputUser> SubscribedInputUser;
	FDelegateHandle InputDeviceChangedHandle;
	FDelegateHandle GamepadModelChangedHandle;
	// Spawning an entry calls out to script; a rebuild started from there supersedes this one.
	int64 RebuildGeneration = 0;
};
