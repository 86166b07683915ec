#pragma once
// UUIToggleGroup: makes its toggles mutually exclusive and reports the selected one by its place
// in the widget tree, -1 for none.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Event/VessaUIEventDelegate.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

class UUIToggle;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FUIToggleGroupValueChangedEvent, int32, Value);

class UUIToggleGroup : public UVessaUIBehaviour
{
	UCLASS_BODY(UUIToggleGroup, UVessaUIBehaviour, VessaGUIControls)

public:
	using FNativeIndexEvent = TMulticastDelegate<void(int32)>;

	UUIToggleGroup();

	UFUNCTION(SetSelection, FUNC_BlueprintCallable, "Target")
	void SetSelection(UUIToggle* Target);
	UFUNCTION(ClearSelection, FUNC_BlueprintCallable)
	void ClearSelection();
	UFUNCTION(GetSelectedItem, FUNC_BlueprintCallable)
	UUIToggle* GetSelectedItem() const { return LastSelect.Get(); }
	UFUNCTION(GetToggleIndex, FUNC_BlueprintCallable, "InComp")
	int32 GetToggleIndex(UUIToggle* InComp);
	UFUNCTION(GetToggleByIndex, FUNC_BlueprintCallable, "InIndex")
	UUIToggle* GetToggleByIndex(int32 InIndex);
	UFUNCTION(SetAllowNoneSelected, FUNC_BlueprintCallable, "InBool")
	void SetAllowNoneSelected(bool InBool) { bAllowNoneSelected = InBool; }
	UFUNCTION(GetAllowNoneSelected, FUNC_BlueprintCallable)
	bool GetAllowNoneSelected() const { return bAllowNoneSelected; }

	void RegisterToggle(UUIToggle* Toggle);
	void UnregisterToggle(UUIToggle* Toggle, bool bNotify);
	// Forgets the selection of a toggle whose value became undetermined, leaving its value alone.
	void DeselectToggle(UUIToggle* Toggle);
	// Raises -1: no toggle selected.
	void RaiseNoneSelected() { RaiseIndex(-1); }

	UPROPERTY(LastSelect, CPF_Transient)
	TWeakObjectPtr<UUIToggle> LastSelect;
	UPROPERTY(ToggleCollection, CPF_Transient)
	TArray<TWeakObjectPtr<UUIToggle>> ToggleCollection;
	UPROPERTY(bAllowNoneSelected, CPF_Edit)
	bool bAllowNoneSelected = true;
	FNativeIndexEvent OnValueChangedNative;
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FUIToggleGroupValueChangedEvent OnValueChangedBP;
	UPROPERTY(OnValueChanged, CPF_Edit)
	FVessaUIEventDelegate OnValueChanged;

private:
	void RaiseIndex(int32 Index);
	// Drops gone toggles and puts the rest in tree order.
	void PruneAndSort();
};

#include "Interaction/UIToggle.h"
