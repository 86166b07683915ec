#pragma once
// Keys that choose an object (an asset, by its path) and hold it until the next key, with a
// default used when there is no key. Only objects of the channel's class are ever answered.
#include "CoreMinimal.h"
#include "Channels/MovieSceneCurveChannelImpl.h"
#include "MovieSceneFrameTypes.h"
#include "UObject/SoftObjectPtr.h"

struct MOVIESCENE_API FMovieSceneObjectPathChannel
{
	USTRUCT_BODY(FMovieSceneObjectPathChannel, MovieScene)

	static FName StaticChannelTypeName() { return FName(TEXT("MovieSceneObjectPathChannel")); }

	int32 AddKey(FFrameNumber Time, UObject* Value) { return UE::MovieScene::Private::InsertKey(Times, Values, Time, TSoftObjectPtr<UObject>(Value)); }
	void SetDefault(UObject* Value) { DefaultValue = TSoftObjectPtr<UObject>(Value); bHasDefaultValue = true; }
	void RemoveDefault() { bHasDefaultValue = false; }
	int32 GetNumKeys() const { return Times.Num(); }
	const TArray<FFrameNumber>& GetTimes() const { return Times; }
	const TArray<TSoftObjectPtr<UObject>>& GetValues() const { return Values; }

	// False when neither a key nor the default applies. A key whose object cannot be loaded, or is
	// not of the channel's class, answers null: the animation then chooses nothing.
	bool Evaluate(const FFrameTime& Time, UObject*& OutValue) const;

	UPROPERTY(PropertyClass)
	TObjectPtr<UClass> PropertyClass;
	UPROPERTY(Times)
	TArray<FFrameNumber> Times;
	UPROPERTY(Values)
	TArray<TSoftObjectPtr<UObject>> Values;
	UPROPERTY(DefaultValue)
	TSoftObjectPtr<UObject> DefaultValue;
	UPROPERTY(bHasDefaultValue)
	bool bHasDefaultValue = false;
};
