#pragma once
// Copies a named property of a source object into a named property of a target object (the
// widget it sits on unless another target is given): once when it awakes, every frame, or only
// on request. A widget's visibility, activity, opacity, interactability and raycastability go
// through the widget's setters so that the widget reacts; anything else is copied raw.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"

// Named apart from the user widgets' binding modes, which hold the shorter name.
UENUM(EVessaDataBindingUpdateMode, uint8, VessaGUI, OnAwake, EveryFrame, Manual)

class UVessaDataBinding : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaDataBinding, UVessaUIBehaviour, VessaGUI)

public:
	// False, writing nothing, when an object or a property is missing or the two properties are
	// not of the same type. The properties found are kept for the classes and names they were
	// found for, so a binding follows objects that change class or names that change.
	UFUNCTION(ApplyBinding, FUNC_BlueprintCallable)
	bool ApplyBinding();

	UPROPERTY(SourceObject, CPF_Edit)
	TObjectPtr<UObject> SourceObject;
	UPROPERTY(SourceProperty, CPF_Edit)
	FName SourceProperty;
	UPROPERTY(TargetObject, CPF_Edit)
	TObjectPtr<UObject> TargetObject;
	UPROPERTY(TargetProperty, CPF_Edit)
	FName TargetProperty;
	UPROPERTY(UpdateMode, CPF_Edit)
	EVessaDataBindingUpdateMode UpdateMode = EVessaDataBindingUpdateMode::OnAwake;

protected:
	void Awake() override;
	void Tick(float DeltaTime) override;

private:
	// The last look-up: trusted while both classes and names are the ones it was made for and
	// no object was deleted since (which could have taken a class and its properties).
	const UClass* ResolvedSourceClass = nullptr;
	const UClass* ResolvedTargetClass = nullptr;
	FName ResolvedSourceName;
	FName ResolvedTargetName;
	const FProperty* ResolvedFrom = nullptr;
	const FProperty* ResolvedTo = nullptr;
	bool bResolvedSameType = false;
	int64 ResolvedDeletionEpoch = 0;
};
