#pragma once
// A play tween of a 2-D vector value.
#include "CoreMinimal.h"
#include "Library/VessaUIPlayTween.h"

class UVessaUIPlayTween_Vector2 : public UVessaUIPlayTween
{
	UCLASS_BODY(UVessaUIPlayTween_Vector2, UVessaUIPlayTween, VessaGUI)

public:
	void ApplyProgress(float Progress) override;

	UPROPERTY(From, CPF_Edit)
	FVector2D From = FVector2D(0.0, 0.0);
	UPROPERTY(To, CPF_Edit)
	FVector2D To = FVector2D(1.0, 1.0);
	UPROPERTY(OnUpdateValue, CPF_Edit)
	FVessaUIEventDelegate OnUpdateValue = FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::Vector2);

protected:
	// The value at a progress, as ApplyProgress fires it.
	FVector2D ValueAt(float Progress) const;
};
