#pragma once
// A play tween of a double value. Lerps in double precision.
#include "CoreMinimal.h"
#include "Library/VessaUIPlayTween.h"

class UVessaUIPlayTween_Double : public UVessaUIPlayTween
{
	UCLASS_BODY(UVessaUIPlayTween_Double, UVessaUIPlayTween, VessaGUI)

public:
	void ApplyProgress(float Progress) override;

	UPROPERTY(From, CPF_Edit)
	double From = 0.0;
	UPROPERTY(To, CPF_Edit)
	double To = 1.0;
	UPROPERTY(OnUpdateValue, CPF_Edit)
	FVessaUIEventDelegate OnUpdateValue = FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::Double);

protected:
	// The value at a progress, as ApplyProgress fires it.
	double ValueAt(float Progress) const;
};
