#pragma once
// A play tween of a 4-D vector value.
#include "CoreMinimal.h"
#include "Library/VessaUIPlayTween.h"

class UVessaUIPlayTween_Vector4 : public UVessaUIPlayTween
{
	UCLASS_BODY(UVessaUIPlayTween_Vector4, UVessaUIPlayTween, VessaGUI)

public:
	void ApplyProgress(float Progress) override;

	UPROPERTY(From, CPF_Edit)
	FVector4 From = FVector4(0.0, 0.0, 0.0, 0.0);
	UPROPERTY(To, CPF_Edit)
	FVector4 To = FVector4(1.0, 1.0, 1.0, 1.0);
	UPROPERTY(OnUpdateValue, CPF_Edit)
	FVessaUIEventDelegate OnUpdateValue = FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::Vector4);

protected:
	// The value at a progress, as ApplyProgress fires it.
	FVector4 ValueAt(float Progress) const;
};
