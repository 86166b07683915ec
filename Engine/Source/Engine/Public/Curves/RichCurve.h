#pragma once
// A curve of keys with constant, linear or cubic segments. Cubic keys with automatic tangents
// take the slope between their neighbours (flat at the ends), as curve editors do.
#include "CoreTypes.h"
#include "Containers/Array.h"


enum ERichCurveInterpMode : uint8 { RCIM_Linear, RCIM_Constant, RCIM_Cubic, RCIM_None };
enum ERichCurveTangentMode : uint8 { RCTM_Auto, RCTM_User, RCTM_Break, RCTM_None, RCTM_SmartAuto };
enum ERichCurveExtrapolation : uint8 { RCCE_Cycle, RCCE_CycleWithOffset, RCCE_Oscillate, RCCE_Linear, RCCE_Constant, RCCE_None };

struct FRichCurveKey
{
	ERichCurveInterpMode InterpMode = RCIM_Linear;
	ERichCurveTangentMode TangentMode = RCTM_Auto;
	float Time = 0.0f;
	float Value = 0.0f;
	float ArriveTangent = 0.0f;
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
	TArray<FRichCurveKey> Keys;
	ERichCurveExtrapolation PreInfinityExtrap = RCCE_Constant;
	ERichCurveExtrapolation PostInfinityExtrap = RCCE_Constant;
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
