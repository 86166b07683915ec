#pragma once
// A gradient kept as an asset, so that many texts and effects can share one and follow its edits.
#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "Library/VessaGradient.h"

class VESSAGUI_API UVessaGradientAsset : public UDataAsset
{
	UCLASS_BODY(UVessaGradientAsset, UDataAsset, VessaGUI)

public:
	DECLARE_MULTICAST_DELEGATE(FOnGradientChanged);
	// Heard by everything painting with this asset when SetGradient changes it.
	FOnGradientChanged OnGradientChangedEvent;

	UPROPERTY(Gradient, CPF_Edit)
	FVessaGradient Gradient;

	UFUNCTION(GetGradient, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaGradient GetGradient() const { return Gradient; }
	// Stores the gradient and tells every listener, changed or not.
	UFUNCTION(SetGradient, FUNC_BlueprintCallable, "Value")
	void SetGradient(const FVessaGradient& Value);
};
