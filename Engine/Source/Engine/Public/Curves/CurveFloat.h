#pragma once
// Curve assets: one float curve, or four channel curves for a colour; and the runtime curve a
// property holds, which uses an asset when one is set and its own keys otherwise.
#include "CoreMinimal.h"
#include "Curves/RichCurve.h"
#include "UObject/Object.h"

class UCurveBase : public UObject
{
	UCLASS_BODY(UCurveBase, UObject, Engine, CLASS_Abstract)

public:
	virtual void GetTimeRange(float& MinTime, float& MaxTime) const { MinTime = MaxTime = 0.0f; }
};

class UCurveFloat : public UCurveBase
{
	UCLASS_BODY(UCurveFloat, UCurveBase, Engine)

public:
	UPROPERTY(FloatCurve)
	FRichCurve FloatCurve;
	UPROPERTY(bIsEventCurve)
	bool bIsEventCurve = false;

	float GetFloatValue(float InTime) const { return FloatCurve.Eval(InTime); }
	void GetTimeRange(float& MinTime, float& MaxTime) const override { FloatCurve.GetTimeRange(MinTime, MaxTime); }
};

class UCurveLinearColor : public UCurveBase
{
	UCLASS_BODY(UCurveLinearColor, UCurveBase, Engine)

public:
	// Red, green, blue, alpha.
	UPROPERTY(FloatCurves)
	TArray<FRichCurve> FloatCurves = TArray<FRichCurve>({FRichCurve(), FRichCurve(), FRichCurve(), FRichCurve()});

	// A channel without keys reads 0 (alpha 1).
	FLinearColor GetLinearColorValue(float InTime) const;
	void GetTimeRange(float& MinTime, float& MaxTime) const override;
};

struct FRuntimeFloatCurve
{
	USTRUCT_BODY(FRuntimeFloatCurve, Engine)

	UPROPERTY(EditorCurveData)
	FRichCurve EditorCurveData;
	UPROPERTY(ExternalCurve)
	TObjectPtr<UCurveFloat> ExternalCurve;

	FRichCurve* GetRichCurve() { return ExternalCurve ? &ExternalCurve->FloatCurve : &EditorCurveData; }
	const FRichCurve* GetRichCurveConst() const { return ExternalCurve ? &ExternalCurve->FloatCurve : &EditorCurveData; }
	float Eval(float InTime, float InDefaultValue = 0.0f) const { return GetRichCurveConst()->Eval(InTime, InDefaultValue); }
	friend bool operator==(const FRuntimeFloatCurve& A, const FRuntimeFloatCurve& B)
	{
		return A.ExternalCurve == B.ExternalCurve && A.EditorCurveData.Keys == B.EditorCurveData.Keys;
	}
};
