#pragma once
// Slides, resizes and fades each child in from an offset of its new rectangle.
#include "CoreMinimal.h"
#include "Curves/CurveFloat.h"
#include "Layout/VessaLayoutAnimation.h"
#include "VessaTweenTypes.h"

class UVessaLayoutAnimation_SlideIn : public UVessaLayoutAnimation
{
	UCLASS_BODY(UVessaLayoutAnimation_SlideIn, UVessaLayoutAnimation, VessaGUI)

public:
	void OnApplyLayoutResults(const TArray<FLayoutAnimationSnapshotData>& Snapshots, TArray<TWeakObjectPtr<UVessaTweener>>& InOutTweeners) override;

	UPROPERTY(Duration, CPF_Edit)
	float Duration = 0.3f;
	UPROPERTY(Ease, CPF_Edit)
	EVessaTweenEase Ease = EVessaTweenEase::OutCubic;
	UPROPERTY(EaseCurve, CPF_Edit)
	FRuntimeFloatCurve EaseCurve;
	UPROPERTY(OpacityOffset, CPF_Edit)
	float OpacityOffset = 0.f;
	UPROPERTY(PositionOffset, CPF_Edit)
	FVector2D PositionOffset = FVector2D(100, 0);
	UPROPERTY(SizeOffset, CPF_Edit)
	FVector2D SizeOffset = FVector2D(0, 0);
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Layout/VessaLayoutContainer.h"
#include "VessaTweener.h"
#include "Core/VessaWidget.h"
