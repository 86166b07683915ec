#pragma once
// UVessaUserWidget: a widget built from a widget-tree asset and owned by a player. Widgets
// below it answer GetOwningPlayer with its owner.
#include "CoreMinimal.h"
#include "Core/VessaWidget.h"
#include "UObject/WeakObjectPtr.h"

class UVessaUserWidget : public UVessaWidget
{
	UCLASS_BODY(UVessaUserWidget, UVessaWidget, VessaGUI)

public:
	// The owner set with SetOwningPlayer while it is live, else the default rule.
	APlayerController* GetOwningPlayer() const override;
	UFUNCTION(SetOwningPlayer, FUNC_BlueprintCallable, "InPlayerController")
	void SetOwningPlayer(APlayerController* InPlayerController) { OwningPlayer = InPlayerController; }

protected:
	UPROPERTY(OwningPlayer, CPF_Transient)
	TWeakObjectPtr<APlayerController> OwningPlayer;
};
