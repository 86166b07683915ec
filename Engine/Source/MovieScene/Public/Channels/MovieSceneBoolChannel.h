/*
 * Stores a bool track as parallel arrays of times and values; insertion keeps them sorted, and
 * evaluation steps through them by binary search.
 */
#pragma once
// Keys that hold their value until the next key, and a default used when there is no key.
#include "CoreMinimal.h"
#include "Channels/MovieSceneCurveChannelImpl.h"
#include "MovieSceneFrameTypes.h"

struct FMovieSceneBoolChannel
{
	USTRUCT_BODY(FMovieSceneBoolChannel, MovieScene)

	static FName StaticChannelTypeName() { return FName(TEXT("MovieSceneBoolChannel")); }

	// Returns the key's index; a key already at Time has its value replaced.
	int32 AddKey(FFrameNumber Time, const bool& Value) { return UE::MovieScene::Private::InsertKey(Times, Values, Time, Value); }
	void SetDefault(const bool& Value) { DefaultValue = Value; bHasDefaultValue = true; }
	void RemoveDefault() { bHasDefaultValue = false; }
	int32 GetNumKeys() const { return Times.Num(); }
	const TArray<FFrameNumber>& GetTimes() const { return Times; }
	const TArray<bool>& GetValues() const { return Values; }

	// With keys true at 10 and false at 20, 15.5 gives true, and so does 5, before the first key.
	// Without keys or default it returns false and leaves OutValue alone.
	bool Evaluate(const FFrameTime& Time, bool& OutValue) const
	{
		return UE::MovieScene::Private::EvaluateSteps(Times, Values, DefaultValue, bHasDefaultValue, Time, OutValue);
	}

	UPROPERTY(Times)
	TArray<FFrameNumber> Times;
	UPROPERTY(Values)
	TArray<bool> Values;
	UPROPERTY(DefaultValue)
	bool DefaultValue = false;
	UPROPERTY(bHasDefaultValue)
	bool bHasDefaultValue = false;
};
