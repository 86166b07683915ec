#pragma once
// UUIToggleTransition: a script transition a toggle drives in place of a colour or a brush.
// Script classes answer through their Receive events; a native one overrides the operations.
#include "CoreMinimal.h"
#include "UITransition.h"

class UUIToggle;

class UUIToggleTransition : public UUITransition
{
	UCLASS_BODY(UUIToggleTransition, UUITransition, VessaGUIControls, CLASS_Abstract)

public:
	UUIToggleTransition();

	virtual void OnToggleOn(bool InImmediateSet);
	virtual void OnToggleOff(bool InImmediateSet);

	// The toggle of this transition's widget, cached once looked up.
	UFUNCTION(GetToggleComponent, FUNC_BlueprintCallable)
	UUIToggle* GetToggleComponent();

	UEVENT(ReceiveToggleOn, "InImmediateSet")
	virtual void ReceiveToggleOn_Implementation(bool InImmediateSet) { (void)InImmediateSet; }
	UEVENT(ReceiveToggleOff, "InImmediateSet")
	virtual void ReceiveToggleOff_Implementation(bool InImmediateSet) { (void)InImmediateSet; }

protected:
	UPROPERTY(UIToggleComp, CPF_Transient | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TWeakObjectPtr<UUIToggle> UIToggleComp;
};

#include "Interaction/UIToggle.h"
