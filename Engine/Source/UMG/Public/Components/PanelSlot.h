#pragma once
// UPanelSlot: where one child sits in its panel. Each panel kind has its own slot class with
// its own layout settings.
#include "CoreMinimal.h"
#include "UObject/Object.h"

class UPanelWidget;
class UWidget;

class UPanelSlot : public UObject
{
	UCLASS_BODY(UPanelSlot, UObject, UMG)

public:
	// Writes the slot's settings into the panel's Slate slot when both exist.
	virtual void SynchronizeProperties() {}

	UPROPERTY(Parent, CPF_Transient)
	TObjectPtr<UPanelWidget> Parent;
	UPROPERTY(Content, CPF_Transient)
	TObjectPtr<UWidget> Content;
};

#include "Components/PanelWidget.h"
