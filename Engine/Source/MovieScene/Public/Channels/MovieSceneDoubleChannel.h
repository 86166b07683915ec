#pragma once
// Keys of a double curve with constant or linear interpolation, and a default value used when
// the channel has no key.
#include "CoreMinimal.h"
#include "Channels/MovieSceneCurveChannelImpl.h"
#include "Curves/RichCurve.h"
#include "MovieSceneFrameTypes.h"

struct FMovieSceneDoubleValue
{
	USTRUCT_BODY(FMovieSceneDoubleValue, MovieScene)

	FMovieSceneDoubleValue() = default;
	FMovieSceneDoubleValue(double InValue, ERichCurveInterpMode InMode = RCIM_Linear) : Value(InValue), InterpMode(InMode) {}

	UPROPERTY(Value)
	double Value = 0;
	UPROPERTY(InterpMode)
	ERichCurveInterpMode InterpMode = RCIM_Linear;
};

struct FMovieSceneDoubleChannel
{
	USTRUCT_BODY(FMovieSceneDoubleChannel, MovieScene)

	static FName StaticChannelTypeName() { return FName(TEXT("MovieSceneDoubleChannel")); }

	int32 AddLinearKey(FFrameNumber Time, double Value) { return AddKey(Time, FMovieSceneDoubleValue(Value, RCIM_Linear)); }
	int32 AddConstantKey(FFrameNumber Time, double Value) { return AddKey(Time, FMovieSceneDoubleValue(Value, RCIM_Constant)); }
	int32 AddKey(FFrameNumber Time, const FMovieSceneDoubleValue& Value) { return UE::MovieScene::Private::InsertKey(Times, Values, Time, Value); }
	void SetDefault(double Value) { DefaultValue = Value; bHasDefaultValue = true; }
	void RemoveDefault() { bHasDefaultValue = false; }
	int32 GetNumKeys() const { return Times.Num(); }
	const TArray<FFrameNumber>& GetTimes() const { return Times; }
	const TArray<FMovieSceneDoubleValue>& GetValues() const { return Values; }

	// False when the channel has neither keys nor a default. Before the first key and after
	// the last, the nearest key's value holds.
	bool Evaluate(const FFrameTime& Time, double& OutValue) const
	{
		return UE::MovieScene::Private::EvaluateCurve(Times, Values, DefaultValue, bHasDefaultValue, Time, OutValue);
	}

	UPROPERTY(Times)
	TArray<FFrameNumber> Times;
	UPROPERTY(Values)
	TArray<FMovieSceneDoubleValue> Values;
	UPROPERTY(DefaultValue)
	double DefaultValue = 0;
	UPROPERTY(bHasDefaultValue)
	bool bHasDefaultValue = false;
};
