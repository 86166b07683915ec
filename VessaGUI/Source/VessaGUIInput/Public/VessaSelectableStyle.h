#pragma once
// UVessaSelectableStyle: one reusable set of state visuals. A selectable whose style is set
// takes its colours, brushes, animation duration and state sounds from here; the clicked sound
// and force feedback are for the controls that activate on a click.
#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "Geometry/VessaUIImageBrush.h"
#include "GameFramework/ForceFeedbackEffect.h"
#include "Sound/SoundBase.h"

class UVessaSelectableStyle : public UDataAsset
{
	UCLASS_BODY(UVessaSelectableStyle, UDataAsset, VessaGUIInput)

public:
	UPROPERTY(NormalColor, CPF_Edit)
	FColor NormalColor = FColor(255, 255, 255, 255);
	UPROPERTY(HoveredColor, CPF_Edit)
	FColor HoveredColor = FColor(200, 200, 200, 255);
	UPROPERTY(PressedColor, CPF_Edit)
	FColor PressedColor = FColor(150, 150, 150, 255);
	UPROPERTY(DisabledColor, CPF_Edit)
	FColor DisabledColor = FColor(150, 150, 150, 128);
	UPROPERTY(bUseFocusedVisuals, CPF_Edit)
	bool bUseFocusedVisuals = false;
	UPROPERTY(FocusedColor, CPF_Edit)
	FColor FocusedColor = FColor(220, 220, 255, 255);
	UPROPERTY(NormalImageBrush, CPF_Edit)
	FVessaUIImageBrush NormalImageBrush;
	UPROPERTY(HoveredImageBrush, CPF_Edit)
	FVessaUIImageBrush HoveredImageBrush;
	UPROPERTY(PressedImageBrush, CPF_Edit)
	FVessaUIImageBrush PressedImageBrush;
	UPROPERTY(DisabledImageBrush, CPF_Edit)
	FVessaUIImageBrush DisabledImageBrush;
	UPROPERTY(FocusedImageBrush, CPF_Edit)
	FVessaUIImageBrush FocusedImageBrush;
	UPROPERTY(AnimationDuration, CPF_Edit)
	float AnimationDuration = 0.2f;
	UPROPERTY(HoveredSound, CPF_Edit)
	TObjectPtr<USoundBase> HoveredSound;
	UPROPERTY(PressedSound, CPF_Edit)
	TObjectPtr<USoundBase> PressedSound;
	UPROPERTY(ClickedSound, CPF_Edit)
	TObjectPtr<USoundBase> ClickedSound;
	UPROPERTY(ClickedForceFeedback, CPF_Edit)
	TObjectPtr<UForceFeedbackEffect> ClickedForceFeedback;
};
