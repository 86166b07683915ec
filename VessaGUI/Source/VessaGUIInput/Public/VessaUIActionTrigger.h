#pragma once
// UVessaUIActionTrigger: registers one UI action for its widget while the widget can take
// input, and answers the action with a click on the widget, as if the pointer had clicked it.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Engine/DataTable.h"
#include "Event/VessaPointerEventData.h"

class UVessaUIActionTrigger : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaUIActionTrigger, UVessaUIBehaviour, VessaGUIInput)

public:
	UFUNCTION(GetAction, FUNC_BlueprintCallable)
	FDataTableRowHandle GetAction() const { return Action; }
	UFUNCTION(SetAction, FUNC_BlueprintCallable, "InAction")
	void SetAction(FDataTableRowHandle InAction);
	// UserIndex when 0 or more, else the widget's owning player (0 without a widget).
	UFUNCTION(GetUserIndex, FUNC_BlueprintCallable)
	int32 GetUserIndex() const;
	UFUNCTION(SetUserIndex, FUNC_BlueprintCallable, "Value")
	void SetUserIndex(int32 Value);
	UFUNCTION(IsActionBound, FUNC_BlueprintCallable)
	bool IsActionBound() const { return RegisteredHandle != -1; }
	UFUNCTION(TriggerAction, FUNC_BlueprintCallable)
	void TriggerAction();
	// The callback the registration names.
	UFUNCTION(HandleActionExecuted, FUNC_BlueprintCallable)
	void HandleActionExecuted() { TriggerAction(); }

	UEVENT(ReceiveOnActionTriggered)
	virtual void ReceiveOnActionTriggered_Implementation() {}

	void RegisterWithRouter();
	void UnregisterFromRouter();
	int32 GetRegisteredHandle() const { return RegisteredHandle; }

	void OnEnable() override;
	void Start() override;
	void OnDisable() override;
	void OnUnregister() override;
	void OnInteractableChanged(bool Interactable) override;

	UPROPERTY(Action, CPF_Edit)
	FDataTableRowHandle Action;
	UPROPERTY(bBindGlobally, CPF_Edit)
	bool bBindGlobally = false;
	UPROPERTY(bDisplayInActionBar, CPF_Edit)
	bool bDisplayInActionBar = true;
	UPROPERTY(UserIndex, CPF_Edit)
	int32 UserIndex = -1;
	UPROPERTY(SyntheticPointerEvent, CPF_Transient)
	TObjectPtr<UVessaPointerEventData> SyntheticPointerEvent;

private:
	int32 RegisteredHandle = -1;
};
