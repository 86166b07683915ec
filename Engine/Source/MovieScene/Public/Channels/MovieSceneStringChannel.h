/*
 * Stores a string track as times and values under matching indices, with evaluation handing out a
 * copy of the string in force.
 */
#pragma once
// Keys that hold their value until the next key, and a default used when there is no key.
#include "CoreMinimal.h"
#include "Channels/MovieSceneCurveChannelImpl.h"
#include "MovieSceneFrameTypes.h"

struct FMovieSceneStringChannel
{
	USTRUCT_BODY(FMovieSceneStringChannel, MovieScene)

	static FName StaticChannelTypeName() { return FName(TEXT("MovieSceneStringChannel")); }

	// Keeps Times sorted, which the lookup in Evaluate depends on; writing to the arrays directly
	// must preserve that order and equal lengths.
	int32 AddKey(FFrameNumber Time, const FString& Value) { return UE::MovieScene::Private::InsertKey(Times, Values, Time, Value); }
	void SetDefault(const FString& Value) { DefaultValue = Value; bHasDefaultValue = true; }
	// Clears only the flag; the old text stays in DefaultValue but is no longer used.
	void RemoveDefault() { bHasDefaultValue = false; }
	int32 GetNumKeys() const { return Times.Num(); }
	const TArray<FFrameNumber>& GetTimes() const { return Times; }
	const TArray<FString>& GetValues() const { return Values; }

	// The result says whether a value exists, so an empty string from a key still returns true.
	bool Evaluate(const FFrameTime& Time, FString& OutValue) const
	{
		return UE::MovieScene::Private::EvaluateSteps(Times, Values, DefaultValue, bHasDefaultValue, Time, OutValue);
	}

	UPROPERTY(Times)
	TArray<FFrameNumber> Times;
	UPROPERTY(Values)
	TArray<FString> Values;
	UPROPERTY(DefaultValue)
	FString DefaultValue;
	UPROPERTY(bHasDefaultValue)
	bool bHasDefaultValue = false;
};
