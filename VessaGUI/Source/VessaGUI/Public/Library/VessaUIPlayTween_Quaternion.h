#pragma once
// A play tween of a quaternion value. Spherical interpolation, normalised; a degenerate result is the identity.
#include "CoreMinimal.h"
#include "Library/VessaUIPlayTween.h"

class UVessaUIPlayTween_Quaternion : public UVessaUIPlayTween
{
	UCLASS_BODY(UVessaUIPlayTween_Quaternion, UVessaUIPlayTween, VessaGUI)

public:
	void ApplyProgress(float Progress) override;

	UPROPERTY(From, CPF_Edit)
	FQuat From = FQuat(0.0, 0.0, 0.0, 1.0);
	UPROPERTY(To, CPF_Edit)
	FQuat To = FQuat(0.0, 0.0, 0.7071067966408575, 0.7071067657322372);
	UPROPERTY(OnUpdateValue, CPF_Edit)
	FVessaUIEventDelegate OnUpdateValue = FVessaUIEventDelegate(EVessaUIEventDelegateParameterType::Quaternion);

protected:
	// The value at a progress, as ApplyProgress fires it.
	FQuat ValueAt(float Progress) const;
};
