#pragma once
// A play tween of an integer value. Lerps in float and truncates toward zero.
#include "CoreMinimal.h"
#include "Library/VessaUIPlayTween.h"

class UVessaUIPlayTween_Int : public UVessaUIPlayTween
{
	UCLASS_BODY(UVessaUIPlayTween_Int, UVessaUIPlayTween, VessaGUI)

public:
	void ApplyProgress(float Progress) override;

	UPROPERTY(From, CPF_Edit)
	int32 From = 0;
	UPROPERTY(To, CPF_Edit)
	int32 To = 100;
	UPROPERTY(OnUpdateValue, CPF_Edit)
	FVessaUIEventDelegate OnUpdateValue = FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::Int32);

protected:
	// The value at a progress, as ApplyProgress fires it.
	int32 ValueAt(float Progress) const;
};
