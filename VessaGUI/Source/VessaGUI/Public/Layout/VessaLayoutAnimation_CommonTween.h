#pragma once
// Moves and resizes each child from its rectangle before the layout flush to the new one.
#include "CoreMinimal.h"
#include "Curves/CurveFloat.h"
#include "Layout/VessaLayoutAnimation.h"
#include "VessaTweenTypes.h"

class UVessaLayoutAnimation_CommonTween : public UVessaLayoutAnimation
{
	UCLASS_BODY(UVessaLayoutAnimation_CommonTween, UVessaLayoutAnimation, VessaGUI)

public:
	void OnApplyLayoutResults(const TArray<FLayoutAnimationSnapshotData>& Snapshots, TArray<TWeakObjectPtr<UVessaTweener>>& InOutTweeners) override;

	UPROPERTY(Duration, CPF_Edit)
	float Duration = 0.3f;
	UPROPERTY(Ease, CPF_Edit)
	EVessaTweenEase Ease = EVessaTweenEase::OutCubic;
	UPROPERTY(EaseCurve, CPF_Edit)
	FRuntimeFloatCurve EaseCurve;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Layout/VessaLayoutContainer.h"
#include "VessaTweener.h"
#include "Core/VessaWidget.h"
