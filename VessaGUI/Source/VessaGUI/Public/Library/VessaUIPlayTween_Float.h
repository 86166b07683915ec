#pragma once
// A play tween of a float value.
#include "CoreMinimal.h"
#include "Library/VessaUIPlayTween.h"

class UVessaUIPlayTween_Float : public UVessaUIPlayTween
{
	UCLASS_BODY(UVessaUIPlayTween_Float, UVessaUIPlayTween, VessaGUI)

public:
	void ApplyProgress(float Progress) override;

	UPROPERTY(From, CPF_Edit)
	float From = 0.0f;
	UPROPERTY(To, CPF_Edit)
	float To = 1.0f;
	UPROPERTY(OnUpdateValue, CPF_Edit)
	FVessaUIEventDelegate OnUpdateValue = FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::Float);

protected:
	// The value at a progress, as ApplyProgress fires it.
	float ValueAt(float Progress) const;
};
