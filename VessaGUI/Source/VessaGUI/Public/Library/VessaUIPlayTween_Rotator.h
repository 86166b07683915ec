#pragma once
// A play tween of a rotator value. Each axis turns the shortest way, less than half a turn either side.
#include "CoreMinimal.h"
#include "Library/VessaUIPlayTween.h"

class UVessaUIPlayTween_Rotator : public UVessaUIPlayTween
{
	UCLASS_BODY(UVessaUIPlayTween_Rotator, UVessaUIPlayTween, VessaGUI)

public:
	void ApplyProgress(float Progress) override;

	UPROPERTY(From, CPF_Edit)
	FRotator From = FRotator(0.0, 0.0, 0.0);
	UPROPERTY(To, CPF_Edit)
	FRotator To = FRotator(0.0, 0.0, 90.0);
	UPROPERTY(OnUpdateValue, CPF_Edit)
	FVessaUIEventDelegate OnUpdateValue = FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::Rotator);

protected:
	// The value at a progress, as ApplyProgress fires it.
	FRotator ValueAt(float Progress) const;
};
