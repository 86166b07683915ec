#pragma once
// UVessaUIActionBarEntry: the component on one prompt widget of an action bar. It shows the
// prompt's name and either its icon or the name of its key, and tells script about the prompt
// and about the hold progress of a hold-to-confirm action.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaUIActionRouter.h"

class UVessaImage;
class UVessaText;

class UVessaUIActionBarEntry : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaUIActionBarEntry, UVessaUIBehaviour, VessaGUIControls)

public:
	UVessaUIActionBarEntry();

	void OnEnable() override;
	void OnDisable() override;
	void OnUnregister() override;

	UFUNCTION(SetBinding, FUNC_BlueprintCallable, "InBinding")
	void SetBinding(const FVessaUIActionBinding& InBinding);
	UFUNCTION(GetBinding, FUNC_BlueprintCallable)
	FVessaUIActionBinding GetBinding() const { return Binding; }
	UFUNCTION(GetHoldProgress, FUNC_BlueprintCallable)
	float GetHoldProgress() const { return Binding.HoldProgress; }
	// The three setters only keep the reference: the next SetBinding fills them.
	UFUNCTION(SetLabelText, FUNC_BlueprintCallable, "Value")
	void SetLabelText(UVessaText* Value) { LabelText = Value; }
	UFUNCTION(SetIconImage, FUNC_BlueprintCallable, "Value")
	void SetIconImage(UVessaImage* Value) { IconImage = Value; }
	UFUNCTION(SetKeyText, FUNC_BlueprintCallable, "Value")
	void SetKeyText(UVessaText* Value) { KeyText = Value; }

	UEVENT(ReceiveOnBindingChanged, "InBinding")
	virtual void ReceiveOnBindingChanged_Implementation(const FVessaUIActionBinding& InBinding) { (void)InBinding; }
	UEVENT(ReceiveOnHoldProgressChanged, "InHoldProgress")
	virtual void ReceiveOnHoldProgressChanged_Implementation(float InHoldProgress) { (void)InHoldProgress; }

	UPROPERTY(LabelText, CPF_Edit)
	TWeakObjectPtr<UVessaText> LabelText;
	UPROPERTY(IconImage, CPF_Edit)
	TWeakObjectPtr<UVessaImage> IconImage;
	UPROPERTY(KeyText, CPF_Edit)
	TWeakObjectPtr<UVessaText> KeyText;
	UPROPERTY(Binding, CPF_Transient)
	FVessaUIActionBinding Binding;

private:
	void SubscribeToRouter();
	void DropRouterSubscription();
	void HandleHoldProgress(int32 HandleId, float Progress);

	TWeakObjectPtr<UVessaUIActionRouter> SubscribedRouter;
	FDelegateHandle HoldProgressHandle;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Visuals/VessaImage.h"
#include "Visuals/VessaText.h"
