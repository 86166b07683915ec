#pragma once
// A section: a keyed stretch of one track. It is active or not, may name how it blends, covers
// a range of frames (open ends allowed), eases in and out, and lists its channels through a
// channel proxy. Its signature changes whenever its data does, so that evaluation caches built
// from it can tell.
#include "CoreMinimal.h"
#include "Channels/MovieSceneChannelProxy.h"
#include "MovieSceneEasingFunction.h"
#include "MovieSceneFrameTypes.h"
#include "UObject/ScriptInterface.h"

UENUM(EMovieSceneBlendType, uint8, MovieScene, Absolute = 1, Additive = 2, Relative = 4, AdditiveFromBase = 8)
UENUM(EMovieSceneCompletionMode, uint8, MovieScene, KeepState, RestoreState, ProjectDefault)

struct FOptionalMovieSceneBlendType
{
	USTRUCT_BODY(FOptionalMovieSceneBlendType, MovieScene)

	FOptionalMovieSceneBlendType() = default;
	FOptionalMovieSceneBlendType(EMovieSceneBlendType InType) : BlendType(InType), bIsValid(true) {}
	bool IsValid() const { return bIsValid; }
	EMovieSceneBlendType Get() const { return BlendType; }

	UPROPERTY(BlendType)
	EMovieSceneBlendType BlendType = EMovieSceneBlendType::Absolute;
	UPROPERTY(bIsValid)
	bool bIsValid = false;
};

struct FMovieSceneEasingSettings
{
	USTRUCT_BODY(FMovieSceneEasingSettings, MovieScene)

	int32 GetEaseInDuration() const { return bManualEaseIn ? ManualEaseInDuration : AutoEaseInDuration; }
	int32 GetEaseOutDuration() const { return bManualEaseOut ? ManualEaseOutDuration : AutoEaseOutDuration; }

	UPROPERTY(AutoEaseInDuration)
	int32 AutoEaseInDuration = 0;
	UPROPERTY(AutoEaseOutDuration)
	int32 AutoEaseOutDuration = 0;
	UPROPERTY(EaseIn)
	TScriptInterface<IMovieSceneEasingFunction> EaseIn;
	UPROPERTY(bManualEaseIn)
	bool bManualEaseIn = false;
	UPROPERTY(ManualEaseInDuration)
	int32 ManualEaseInDuration = 0;
	UPROPERTY(EaseOut)
	TScriptInterface<IMovieSceneEasingFunction> EaseOut;
	UPROPERTY(bManualEaseOut)
	bool bManualEaseOut = false;
	UPROPERTY(ManualEaseOutDuration)
	int32 ManualEaseOutDuration = 0;
};

struct FMovieSceneSectionEvalOptions
{
	USTRUCT_BODY(FMovieSceneSectionEvalOptions, MovieScene)

	UPROPERTY(CompletionMode)
	EMovieSceneCompletionMode CompletionMode = EMovieSceneCompletionMode::ProjectDefault;
};

class UMovieSceneSection : public UObject
{
	UCLASS_BODY(UMovieSceneSection, UObject, MovieScene)

public:
	UMovieSceneSection();
	void PostInitProperties() override;

	bool IsActive() const { return bIsActive; }
	void SetIsActive(bool bInActive) { bIsActive = bInActive; MarkAsChanged(); }
	FOptionalMovieSceneBlendType GetBlendType() const { return BlendType; }
	void SetBlendType(EMovieSceneBlendType InType) { BlendType = FOptionalMovieSceneBlendType(InType); MarkAsChanged(); }
	TRange<FFrameNumber> GetRange() const { return SectionRange.Get(); }
	TRange<FFrameNumber> GetTrueRange() const { return SectionRange.Get(); }
	void SetRange(const TRange<FFrameNumber>& Range) { SectionRange.Set(Range); MarkAsChanged(); }
	bool HasStartFrame() const { return SectionRange.Get().HasLowerBound(); }
	bool HasEndFrame() const { return SectionRange.Get().HasUpperBound(); }
	const FGuid& GetSignature() const { return Signature; }
	// A new signature: what was cached from the section's data is stale.
	void MarkAsChanged() { Signature = FGuid::NewGuid(); }
	EMovieSceneCompletionMode GetCompletionMode() const { return EvalOptions.CompletionMode; }

	// The weight of the section's easing at Time: 1 outside the ease-in and ease-out stretches.
	double EvaluateEasing(const FFrameTime& Time) const;

	// The channel proxy, built on first use through CacheChannelProxy.
	FMovieSceneChannelProxy& GetChannelProxy() const;
	// Drops a dynamically built proxy, so that the next use rebuilds it; a static one stays.
	void InvalidateChannelProxy();
	// Fills ChannelProxy; the kind returned says whether it may be dropped.
	virtual EMovieSceneChannelProxyType CacheChannelProxy();

	UPROPERTY(Easing)
	FMovieSceneEasingSettings Easing;
	UPROPERTY(EvalOptions)
	FMovieSceneSectionEvalOptions EvalOptions;

protected:
	UPROPERTY(SectionRange)
	FMovieSceneFrameRange SectionRange;
	UPROPERTY(Signature)
	FGuid Signature;
	UPROPERTY(BlendType)
	FOptionalMovieSceneBlendType BlendType;
	UPROPERTY(bIsActive)
	bool bIsActive = true;

	template <typename ChannelType>
	void AddChannel(ChannelType& Channel)
	{
		ChannelProxy->Add(ChannelType::StaticChannelTypeName(), &Channel,
			static_cast<int32>(reinterpret_cast<const uint8*>(&Channel) - reinterpret_cast<const uint8*>(this)));
	}

	mutable TSharedPtr<FMovieSceneChannelProxy> ChannelProxy;
	mutable EMovieSceneChannelProxyType ChannelProxyType = EMovieSceneChannelProxyType::Static;
};
