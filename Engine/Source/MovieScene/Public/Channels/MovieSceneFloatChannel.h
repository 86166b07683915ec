#pragma once
// Keys of a float curve with constant or linear interpolation, and a default value used when
// the channel has no key.
#include "CoreMinimal.h"
#include "Channels/MovieSceneCurveChannelImpl.h"
#include "Curves/RichCurve.h"
#include "MovieSceneFrameTypes.h"

struct FMovieSceneFloatValue
{
	USTRUCT_BODY(FMovieSceneFloatValue, MovieScene)

	FMovieSceneFloatValue() = default;
	FMovieSceneFloatValue(float InValue, ERichCurveInterpMode InMode = RCIM_Linear) : Value(InValue), InterpMode(InMode) {}

	UPROPERTY(Value)
	float Value = 0;
	UPROPERTY(InterpMode)
	ERichCurveInterpMode InterpMode = RCIM_Linear;
};

struct FMovieSceneFloatChannel
{
	USTRUCT_BODY(FMovieSceneFloatChannel, MovieScene)

	static FName StaticChannelTypeName() { return FName(TEXT("MovieSceneFloatChannel")); }

	int32 AddLinearKey(FFrameNumber Time, float Value) { return AddKey(Time, FMovieSceneFloatValue(Value, RCIM_Linear)); }
	int32 AddConstantKey(FFrameNumber Time, float Value) { return AddKey(Time, FMovieSceneFloatValue(Value, RCIM_Constant)); }
	int32 AddKey(FFrameNumber Time, const FMovieSceneFloatValue& Value) { return UE::MovieScene::Private::InsertKey(Times, Values, Time, Value); }
	void SetDefault(float Value) { DefaultValue = Value; bHasDefaultValue = true; }
	void RemoveDefault() { bHasDefaultValue = false; }
	int32 GetNumKeys() const { return Times.Num(); }
	const TArray<FFrameNumber>& GetTimes() const { return Times; }
	const TArray<FMovieSceneFloatValue>& GetValues() const { return Values; }

	// False when the channel has neither keys nor a default. Before the first key and after
	// the last, the nearest key's value holds.
	bool Evaluate(const FFrameTime& Time, float& OutValue) const
	{
		return UE::MovieScene::Private::EvaluateCurve(Times, Values, DefaultValue, bHasDefaultValue, Time, OutValue);
	}

	UPROPERTY(Times)
	TArray<FFrameNumber> Times;
	UPROPERTY(Values)
	TArray<FMovieSceneFloatValue> Values;
	UPROPERTY(DefaultValue)
	float DefaultValue = 0;
	UPROPERTY(bHasDefaultValue)
	bool bHasDefaultValue = false;
};
