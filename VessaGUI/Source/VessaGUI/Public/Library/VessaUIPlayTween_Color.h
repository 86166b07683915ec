#pragma once
// A play tween of an 8-bit colour value. Each channel lerps in float, truncates and is held to 0..255.
#include "CoreMinimal.h"
#include "Library/VessaUIPlayTween.h"

class UVessaUIPlayTween_Color : public UVessaUIPlayTween
{
	UCLASS_BODY(UVessaUIPlayTween_Color, UVessaUIPlayTween, VessaGUI)

public:
	void ApplyProgress(float Progress) override;

	UPROPERTY(From, CPF_Edit)
	FColor From = FColor(255, 255, 255, 255);
	UPROPERTY(To, CPF_Edit)
	FColor To = FColor(0, 255, 0, 255);
	UPROPERTY(OnUpdateValue, CPF_Edit)
	FVessaUIEventDelegate OnUpdateValue = FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::Color);

protected:
	// The value at a progress, as ApplyProgress fires it.
	FColor ValueAt(float Progress) const;
};
