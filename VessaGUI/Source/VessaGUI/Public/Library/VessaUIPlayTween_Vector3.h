#pragma once
// A play tween of a 3-D vector value.
#include "CoreMinimal.h"
#include "Library/VessaUIPlayTween.h"

class UVessaUIPlayTween_Vector3 : public UVessaUIPlayTween
{
	UCLASS_BODY(UVessaUIPlayTween_Vector3, UVessaUIPlayTween, VessaGUI)

public:
	void ApplyProgress(float Progress) override;

	UPROPERTY(From, CPF_Edit)
	FVector From = FVector(0.0, 0.0, 0.0);
	UPROPERTY(To, CPF_Edit)
	FVector To = FVector(1.0, 1.0, 1.0);
	UPROPERTY(OnUpdateValue, CPF_Edit)
	FVessaUIEventDelegate OnUpdateValue = FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::Vector3);

protected:
	// The value at a progress, as ApplyProgress fires it.
	FVector ValueAt(float Progress) const;
};
