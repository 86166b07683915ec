#pragma once
// A play tween of a linear colour value.
#include "CoreMinimal.h"
#include "Library/VessaUIPlayTween.h"

class UVessaUIPlayTween_LinearColor : public UVessaUIPlayTween
{
	UCLASS_BODY(UVessaUIPlayTween_LinearColor, UVessaUIPlayTween, VessaGUI)

public:
	void ApplyProgress(float Progress) override;

	UPROPERTY(From, CPF_Edit)
	FLinearColor From = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	UPROPERTY(To, CPF_Edit)
	FLinearColor To = FLinearColor(0.0f, 1.0f, 0.0f, 1.0f);
	UPROPERTY(OnUpdateValue, CPF_Edit)
	FVessaUIEventDelegate OnUpdateValue = FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::LinearColor);

protected:
	// The value at a progress, as ApplyProgress fires it.
	FLinearColor ValueAt(float Progress) const;
};
