#pragma once
// UUISelectableTransition: a script transition a selectable drives, one operation per state.
// Script classes answer the states through their Receive events; native ones do nothing.
#include "CoreMinimal.h"
#include "UITransition.h"

class UUISelectable;

class UUISelectableTransition : public UUITransition
{
	UCLASS_BODY(UUISelectableTransition, UUITransition, VessaGUIInput, CLASS_Abstract)

public:
	UUISelectableTransition();

	virtual void OnNormal(bool InImmediateSet);
	virtual void OnHovered(bool InImmediateSet);
	virtual void OnPressed(bool InImmediateSet);
	virtual void OnDisabled(bool InImmediateSet);
	virtual void OnFocused(bool InImmediateSet);

	// The selectable of this transition's widget, cached once found.
	UFUNCTION(GetSelectableComponent, FUNC_BlueprintCallable)
	UUISelectable* GetSelectableComponent();

	UEVENT(ReceiveOnNormal, "InImmediateSet")
	virtual void ReceiveOnNormal_Implementation(bool InImmediateSet) { (void)InImmediateSet; }
	UEVENT(ReceiveOnHovered, "InImmediateSet")
	virtual void ReceiveOnHovered_Implementation(bool InImmediateSet) { (void)InImmediateSet; }
	UEVENT(ReceiveOnPressed, "InImmediateSet")
	virtual void ReceiveOnPressed_Implementation(bool InImmediateSet) { (void)InImmediateSet; }
	UEVENT(ReceiveOnDisabled, "InImmediateSet")
	virtual void ReceiveOnDisabled_Implementation(bool InImmediateSet) { (void)InImmediateSet; }
	UEVENT(ReceiveOnFocused, "InImmediateSet")
	virtual void ReceiveOnFocused_Implementation(bool InImmediateSet) { (void)InImmediateSet; }

protected:
	UPROPERTY(UISelectableComp, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UUISelectable> UISelectableComp;
};

// The reflected members above name the selectable; every file that sees this one sees it whole.
#include "UISelectable.h"
