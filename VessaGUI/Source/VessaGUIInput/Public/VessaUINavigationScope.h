#pragma once
// UVessaUINavigationScope: marks the area of the UI (a menu, a dialog) that owns a user's key
// and gamepad focus while it is active. Active scopes stand on the world's navigation stack;
// the top one of a user decides the user's input mode, where focus goes when it opens and
// comes back when a scope above it closes, whether navigation may leave it, and who hears the
// back action first.
#include "CoreMinimal.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUIBehaviour.h"
#include "UISelectable.h"
#include "UObject/ScriptDelegates.h"

class UUISelectable;
class UVessaUINavigationScope;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaUINavigationScopeActivationEvent, UVessaUINavigationScope*, Scope);

class UVessaUINavigationScope : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaUINavigationScope, UVessaUIBehaviour, VessaGUIInput)

public:
	void OnUnregister() override;
	void OnEnable() override;
	void OnDisable() override;

	UFUNCTION(ActivateScope, FUNC_BlueprintCallable)
	void ActivateScope();
	UFUNCTION(DeactivateScope, FUNC_BlueprintCallable)
	void DeactivateScope();
	UFUNCTION(IsScopeActive, FUNC_BlueprintCallable)
	bool IsScopeActive() const { return bIsScopeActive; }
	// The user the scope belongs to: its own index, else its widget's owning player.
	UFUNCTION(GetUserIndex, FUNC_BlueprintCallable)
	int32 GetUserIndex() const;
	UFUNCTION(SetUserIndex, FUNC_BlueprintCallable, "Value")
	void SetUserIndex(int32 Value) { UserIndex = Value; }
	UFUNCTION(GetActivateWhenEnabled, FUNC_BlueprintCallable)
	bool GetActivateWhenEnabled() const { return bActivateWhenEnabled; }
	UFUNCTION(SetActivateWhenEnabled, FUNC_BlueprintCallable, "Value")
	void SetActivateWhenEnabled(bool Value) { bActivateWhenEnabled = Value; }
	UFUNCTION(GetConfineNavigation, FUNC_BlueprintCallable)
	bool GetConfineNavigation() const { return bConfineNavigation; }
	UFUNCTION(SetConfineNavigation, FUNC_BlueprintCallable, "Value")
	void SetConfineNavigation(bool Value) { bConfineNavigation = Value; }
	UFUNCTION(GetCloseOnBack, FUNC_BlueprintCallable)
	bool GetCloseOnBack() const { return bCloseOnBack; }
	UFUNCTION(SetCloseOnBack, FUNC_BlueprintCallable, "Value")
	void SetCloseOnBack(bool Value) { bCloseOnBack = Value; }
	UFUNCTION(GetRestoreLastFocus, FUNC_BlueprintCallable)
	bool GetRestoreLastFocus() const { return bRestoreLastFocus; }
	UFUNCTION(SetRestoreLastFocus, FUNC_BlueprintCallable, "Value")
	void SetRestoreLastFocus(bool Value) { bRestoreLastFocus = Value; }
	UFUNCTION(GetDesiredFocusTarget, FUNC_BlueprintCallable)
	UUISelectable* GetDesiredFocusTarget() const { return DesiredFocusTarget.Get(); }
	UFUNCTION(SetDesiredFocusTarget, FUNC_BlueprintCallable, "Value")
	void SetDesiredFocusTarget(UUISelectable* Value) { DesiredFocusTarget = Value; }
	UFUNCTION(GetInputMode, FUNC_BlueprintCallable)
	EVessaUIScopeInputMode GetInputMode() const { return InputMode; }
	UFUNCTION(SetInputMode, FUNC_BlueprintCallable, "Value")
	void SetInputMode(EVessaUIScopeInputMode Value) { InputMode = Value; }
	UFUNCTION(GetRememberedFocus, FUNC_BlueprintCallable)
	UUISelectable* GetRememberedFocus() const { return RememberedFocus.Get(); }

	// The selectable focus would go to now: the remembered one, the desired one, else the
	// first one under the scope's widget.
	UFUNCTION(ResolveFocusTarget, FUNC_BlueprintCallable)
	UUISelectable* ResolveFocusTarget() const;
	// Kept only when the selectable lies in the scope.
	void RememberFocus(UUISelectable* Selectable);

	// True when the back action was consumed; the native answer is no.
	UEVENT(HandleBackAction)
	virtual bool HandleBackAction_Implementation() { return false; }
	UEVENT(ReceiveScopeActivated)
	virtual void ReceiveScopeActivated_Implementation() {}
	UEVENT(ReceiveScopeDeactivated)
	virtual void ReceiveScopeDeactivated_Implementation() {}

	// The only places bIsScopeActive changes.
	void RunActivationStep();
	void RunDeactivationStep();

	// The first live scope on the component's widget or its ancestors.
	static UVessaUINavigationScope* FindEnclosingScope(const UVessaUIBehaviour* Component);

	UPROPERTY(OnScopeActivated, CPF_BlueprintAssignable)
	FVessaUINavigationScopeActivationEvent OnScopeActivated;
	UPROPERTY(OnScopeDeactivated, CPF_BlueprintAssignable)
	FVessaUINavigationScopeActivationEvent OnScopeDeactivated;

	// Set by the stack: the focus when this scope was pushed over the user's previous one.
	TWeakObjectPtr<UVessaWidget> FocusBeforeActivation;
	bool bHadFocusBeforeActivation = false;

protected:
	UPROPERTY(bActivateWhenEnabled, CPF_Edit)
	bool bActivateWhenEnabled = true;
	UPROPERTY(bConfineNavigation, CPF_Edit)
	bool bConfineNavigation = true;
	UPROPERTY(bCloseOnBack, CPF_Edit)
	bool bCloseOnBack = true;
	UPROPERTY(bRestoreLastFocus, CPF_Edit)
	bool bRestoreLastFocus = true;
	UPROPERTY(DesiredFocusTarget, CPF_Edit)
	TWeakObjectPtr<UUISelectable> DesiredFocusTarget;
	UPROPERTY(UserIndex, CPF_Edit)
	int32 UserIndex = -1;
	UPROPERTY(InputMode, CPF_Edit)
	EVessaUIScopeInputMode InputMode = EVessaUIScopeInputMode::All;
	UPROPERTY(bIsScopeActive, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bIsScopeActive = false;
	UPROPERTY(RememberedFocus, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TWeakObjectPtr<UUISelectable> RememberedFocus;
};
