/*
 * Holds the keyed curves behind animated properties, one section class per value type. Each class
 * stores its channels as reflected members and overrides CacheChannelProxy, the hook through which
 * the base section obtains its channel proxy. The two vector classes also carry a channel count,
 * and changing it through the setter invalidates the proxy because the set of channels in use may
 * have changed. Single-channel and vector sections hand out mutable references to their channels,
 * while rotator and colour sections expose them as public members.
 */
#pragma once
// The sections of the property tracks: the channels of one value type each.
#include "CoreMinimal.h"
#include "Channels/MovieSceneBoolChannel.h"
#include "Channels/MovieSceneDoubleChannel.h"
#include "Channels/MovieSceneFloatChannel.h"
#include "MovieSceneSection.h"

class UMovieSceneFloatSection : public UMovieSceneSection
{
	UCLASS_BODY(UMovieSceneFloatSection, UMovieSceneSection, MovieScene)

public:
	EMovieSceneChannelProxyType CacheChannelProxy() override;
	// Returns the section's own curve even while HasChannelOverrides is true, so check that first
	// when the result must match what is played.
	FMovieSceneFloatChannel& GetChannel() { return FloatCurve; }
	// Set when channel overrides replace the curve; evaluation by the section's own channel
	// then no longer tells the value.
	bool HasChannelOverrides() const { return OverrideRegistry != nullptr; }

	UPROPERTY(FloatCurve)
	FMovieSceneFloatChannel FloatCurve;
	// Null means no overrides; HasChannelOverrides tests nothing but this pointer.
	UPROPERTY(OverrideRegistry, CPF_Instanced)
	TObjectPtr<UObject> OverrideRegistry;
};

class UMovieSceneDoubleSection : public UMovieSceneSection
{
	UCLASS_BODY(UMovieSceneDoubleSection, UMovieSceneSection, MovieScene)

public:
	EMovieSceneChannelProxyType CacheChannelProxy() override;
	FMovieSceneDoubleChannel& GetChannel() { return DoubleCurve; }

	UPROPERTY(DoubleCurve)
	FMovieSceneDoubleChannel DoubleCurve;
};

class UMovieSceneBoolSection : public UMovieSceneSection
{
	UCLASS_BODY(UMovieSceneBoolSection, UMovieSceneSection, MovieScene)

public:
	EMovieSceneChannelProxyType CacheChannelProxy() override;
	FMovieSceneBoolChannel& GetChannel() { return BoolCurve; }

	UPROPERTY(BoolCurve)
	FMovieSceneBoolChannel BoolCurve;
};

// Rotation channels in the order a rotator record holds them: roll, pitch, yaw.
class UMovieSceneRotatorSection : public UMovieSceneSection
{
	UCLASS_BODY(UMovieSceneRotatorSection, UMovieSceneSection, MovieScene)

public:
	EMovieSceneChannelProxyType CacheChannelProxy() override;

	// Same order as a rotator's components in FIntermediateValue: roll is 0, pitch 1, yaw 2.
	UPROPERTY(Roll)
	FMovieSceneDoubleChannel Roll;
	UPROPERTY(Pitch)
	FMovieSceneDoubleChannel Pitch;
	UPROPERTY(Yaw)
	FMovieSceneDoubleChannel Yaw;
};

// 2 to 4 channels, X first; ChannelsUsed says how many the track's property has.
class UMovieSceneDoubleVectorSection : public UMovieSceneSection
{
	UCLASS_BODY(UMovieSceneDoubleVectorSection, UMovieSceneSection, MovieScene)

public:
	EMovieSceneChannelProxyType CacheChannelProxy() override;
	// Clamps to 2..4: 1 becomes 2, 3 stays, 7 becomes 4. Only the count changes, so keys in a
	// channel no longer counted remain and return if the count is raised again.
	void SetChannelsUsed(int32 InChannelsUsed) { ChannelsUsed = InChannelsUsed < 2 ? 2 : (InChannelsUsed > 4 ? 4 : InChannelsUsed); InvalidateChannelProxy(); }
	int32 GetChannelsUsed() const { return ChannelsUsed; }
	// Ignores ChannelsUsed: with two channels in use, index 2 still gives Z. Every index other
	// than 0, 1 or 2, negatives included, gives W.
	FMovieSceneDoubleChannel& GetChannel(int32 Index) { return Index == 0 ? X : (Index == 1 ? Y : (Index == 2 ? Z : W)); }

	UPROPERTY(X)
	FMovieSceneDoubleChannel X;
	UPROPERTY(Y)
	FMovieSceneDoubleChannel Y;
	UPROPERTY(Z)
	FMovieSceneDoubleChannel Z;
	UPROPERTY(W)
	FMovieSceneDoubleChannel W;
	UPROPERTY(ChannelsUsed)
	int32 ChannelsUsed = 3;
};

class UMovieSceneFloatVectorSection : public UMovieSceneSection
{
	UCLASS_BODY(UMovieSceneFloatVectorSection, UMovieSceneSection, MovieScene)

public:
	EMovieSceneChannelProxyType CacheChannelProxy() override;
	// Same clamp as the double version; a direct write to ChannelsUsed skips both the clamp and
	// the proxy invalidation.
	void SetChannelsUsed(int32 InChannelsUsed) { ChannelsUsed = InChannelsUsed < 2 ? 2 : (InChannelsUsed > 4 ? 4 : InChannelsUsed); InvalidateChannelProxy(); }
	int32 GetChannelsUsed() const { return ChannelsUsed; }
	// Callers looping over channels must stop at GetChannelsUsed themselves, since an index past
	// it still yields a valid reference.
	FMovieSceneFloatChannel& GetChannel(int32 Index) { return Index == 0 ? X : (Index == 1 ? Y : (Index == 2 ? Z : W)); }

	UPROPERTY(X)
	FMovieSceneFloatChannel X;
	UPROPERTY(Y)
	FMovieSceneFloatChannel Y;
	UPROPERTY(Z)
	FMovieSceneFloatChannel Z;
	UPROPERTY(W)
	FMovieSceneFloatChannel W;
	UPROPERTY(ChannelsUsed)
	int32 ChannelsUsed = 3;
};

// Channels in linear colour space, red, green, blue, alpha.
class UMovieSceneColorSection : public UMovieSceneSection
{
	UCLASS_BODY(UMovieSceneColorSection, UMovieSceneSection, MovieScene)

public:
	EMovieSceneChannelProxyType CacheChannelProxy() override;

	UPROPERTY(RedCurve)
	FMovieSceneFloatChannel RedCurve;
	UPROPERTY(GreenCurve)
	FMovieSceneFloatChannel GreenCurve;
	UPROPERTY(BlueCurve)
	FMovieSceneFloatChannel BlueCurve;
	UPROPERTY(AlphaCurve)
	FMovieSceneFloatChannel AlphaCurve;
};
