#pragma once
// A curve of keys with constant, linear or cubic segments. Cubic keys with automatic tangents
// take the slope between their neighbours (flat at the ends), as curve editors do.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/EnumAsByte.h"
#include "UObject/Object.h"

UENUM(ERichCurveInterpMode, uint8, Engine, RCIM_Linear, RCIM_Constant, RCIM_Cubic, RCIM_None)
UENUM(ERichCurveTangentMode, uint8, Engine, RCTM_Auto, RCTM_User, RCTM_Break, RCTM_None, RCTM_SmartAuto)
UENUM(ERichCurveExtrapolation, uint8, Engine, RCCE_Cycle, RCCE_CycleWithOffset, RCCE_Oscillate, RCCE_Linear, RCCE_Constant, RCCE_None)
// The engine's code names these entries without their type.
using enum ERichCurveInterpMode;
using enum ERichCurveTangentMode;
using enum ERichCurveExtrapolation;

struct FRichCurveKey
{
	USTRUCT_BODY(FRichCurveKey, Engine)

	UPROPERTY(InterpMode)
	TEnumAsByte<ERichCurveInterpMode> InterpMode = RCIM_Linear;
	UPROPERTY(TangentMode)
	TEnumAsByte<ERichCurveTangentMode> TangentMode = RCTM_Auto;
	UPROPERTY(Time)
	float Time = 0.0f;
	UPROPERTY(Value)
	float Value = 0.0f;
	UPROPERTY(ArriveTangent)
	float ArriveTangent = 0.0f;
	UPROPERTY(LeaveTangent)
	float LeaveTangent = 0.0f;

	FRichCurveKey() = default;
	FRichCurveKey(float InTime, float InValue, ERichCurveInterpMode Mode = RCIM_Linear) : InterpMode(Mode), Time(InTime), Value(InValue) {}
	friend bool operator==(const FRichCurveKey& A, const FRichCurveKey& B)
	{
		return A.InterpMode == B.InterpMode && A.TangentMode == B.TangentMode && A.Time == B.Time && A.Value == B.Value &&
			A.ArriveTangent == B.ArriveTangent && A.LeaveTangent == B.LeaveTangent;
	}
};

struct FRichCurve
{
	USTRUCT_BODY(FRichCurve, Engine)

	UPROPERTY(Keys)
	TArray<FRichCurveKey> Keys;
	UPROPERTY(PreInfinityExtrap)
	TEnumAsByte<ERichCurveExtrapolation> PreInfinityExtrap = RCCE_Constant;
	UPROPERTY(PostInfinityExtrap)
	TEnumAsByte<ERichCurveExtrapolation> PostInfinityExtrap = RCCE_Constant;
	UPROPERTY(DefaultValue)
	float DefaultValue = 3.402823466e+38f; // unset

	// Keeps keys in time order; returns the new key's index.
	ENGINE_API int32 AddKey(float InTime, float InValue, ERichCurveInterpMode Mode = RCIM_Linear);
	ENGINE_API void SetKeyInterpMode(int32 KeyIndex, ERichCurveInterpMode Mode);
	ENGINE_API void AutoSetTangents(float Tension = 0.0f);
	// With no keys, the default value (0 when unset).
	ENGINE_API float Eval(float InTime, float InDefaultValue = 0.0f) const;
	int32 GetNumKeys() const { return Keys.Num(); }
	bool HasAnyData() const { return Keys.Num() > 0 || DefaultValue != 3.402823466e+38f; }
	ENGINE_API void GetTimeRange(float& OutMin, float& OutMax) const;
	ENGINE_API void Reset();
};
