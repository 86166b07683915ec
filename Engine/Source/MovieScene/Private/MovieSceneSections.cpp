#include "MovieSceneSection.h"
#include "MovieSceneTrack.h"
#include "MovieSceneEasingFunction.h"
#include "Sections/MovieScenePropertySections.h"
#include "Sections/MovieSceneHookSection.h"
#include "Sections/MovieSceneSubSection.h"
#include "Tracks/MovieScenePropertyTrack.h"
#include "Tracks/MovieSceneSubTrack.h"
#include "MovieSceneSequence.h"
#include "MovieScene.h"
#include "EntitySystem/MovieSceneEntitySystemLinker.h"

#include <cmath>

double UMovieSceneBuiltInEasingFunction::Evaluate(double Interp) const
{
	const double T = Interp < 0.0 ? 0.0 : (Interp > 1.0 ? 1.0 : Interp);
	switch (Type)
	{
	case EMovieSceneBuiltInEasing::SinInOut: return 0.5 - 0.5 * std::cos(T * 3.14159265358979323846);
	case EMovieSceneBuiltInEasing::CubicInOut: return T < 0.5 ? 4.0 * T * T * T : 1.0 - std::pow(-2.0 * T + 2.0, 3.0) / 2.0;
	default: return T;
	}
}

UMovieSceneSection::UMovieSceneSection()
{
	SectionRange.Set(TRange<FFrameNumber>::All());
}

void UMovieSceneSection::PostInitProperties()
{
	Super::PostInitProperties();
	if (!HasAnyFlags(RF_ClassDefaultObject) && !Signature.IsValid())
	{
		Signature = FGuid::NewGuid();
	}
}

double UMovieSceneSection::EvaluateEasing(const FFrameTime& Time) const
{
	const TRange<FFrameNumber> Range = GetRange();
	double Weight = 1.0;
	const int32 EaseIn = Easing.GetEaseInDuration();
	if (EaseIn > 0 && Range.HasLowerBound())
	{
		const double Start = static_cast<double>(UE::MovieScene::DiscreteInclusiveLower(Range).Value);
		const double Alpha = (Time.AsDecimal() - Start) / static_cast<double>(EaseIn);
		if (Alpha < 1.0)
		{
			const IMovieSceneEasingFunction* Curve = Easing.EaseIn.GetInterface();
			Weight *= Curve ? Curve->Evaluate(Alpha) : (Alpha < 0.0 ? 0.0 : Alpha);
		}
	}
	const int32 EaseOut = Easing.GetEaseOutDuration();
	if (EaseOut > 0 && Range.HasUpperBound())
	{
		const double End = static_cast<double>(UE::MovieScene::DiscreteExclusiveUpper(Range).Value);
		const double Alpha = (End - Time.AsDecimal()) / static_cast<double>(EaseOut);
		if (Alpha < 1.0)
		{
			const IMovieSceneEasingFunction* Curve = Easing.EaseOut.GetInterface();
			// The ease-out curve runs from the start of the ease to its end.
			Weight *= Curve ? 1.0 - Curve->Evaluate(1.0 - Alpha) : (Alpha < 0.0 ? 0.0 : Alpha);
		}
	}
	return Weight < 0.0 ? 0.0 : Weight;
}

FMovieSceneChannelProxy& UMovieSceneSection::GetChannelProxy() const
{
	if (!ChannelProxy)
	{
		ChannelProxy = MakeShared<FMovieSceneChannelProxy>();
		ChannelProxyType = const_cast<UMovieSceneSection*>(this)->CacheChannelProxy();
	}
	return *ChannelProxy;
}

void UMovieSceneSection::InvalidateChannelProxy()
{
	if (ChannelProxy && ChannelProxyType == EMovieSceneChannelProxyType::Dynamic)
	{
		ChannelProxy.Reset();
	}
}

EMovieSceneChannelProxyType UMovieSceneSection::CacheChannelProxy()
{
	return EMovieSceneChannelProxyType::Static;
}

EMovieSceneChannelProxyType UMovieSceneFloatSection::CacheChannelProxy()
{
	AddChannel(FloatCurve);
	return EMovieSceneChannelProxyType::Static;
}

EMovieSceneChannelProxyType UMovieSceneDoubleSection::CacheChannelProxy()
{
	AddChannel(DoubleCurve);
	return EMovieSceneChannelProxyType::Static;
}

EMovieSceneChannelProxyType UMovieSceneBoolSection::CacheChannelProxy()
{
	AddChannel(BoolCurve);
	return EMovieSceneChannelProxyType::Static;
}

EMovieSceneChannelProxyType UMovieSceneRotatorSection::CacheChannelProxy()
{
	AddChannel(Roll);
	AddChannel(Pitch);
	AddChannel(Yaw);
	return EMovieSceneChannelProxyType::Static;
}

EMovieSceneChannelProxyType UMovieSceneDoubleVectorSection::CacheChannelProxy()
{
	FMovieSceneDoubleChannel* Channels[4] = {&X, &Y, &Z, &W};
	for (int32 Index = 0; Index < ChannelsUsed && Index < 4; ++Index)
	{
		AddChannel(*Channels[Index]);
	}
	return EMovieSceneChannelProxyType::Dynamic;
}

EMovieSceneChannelProxyType UMovieSceneFloatVectorSection::CacheChannelProxy()
{
	FMovieSceneFloatChannel* Channels[4] = {&X, &Y, &Z, &W};
	for (int32 Index = 0; Index < ChannelsUsed && Index < 4; ++Index)
	{
		AddChannel(*Channels[Index]);
	}
	return EMovieSceneChannelProxyType::Dynamic;
}

EMovieSceneChannelProxyType UMovieSceneColorSection::CacheChannelProxy()
{
	AddChannel(RedCurve);
	AddChannel(GreenCurve);
	AddChannel(BlueCurve);
	AddChannel(AlphaCurve);
	return EMovieSceneChannelProxyType::Static;
}

const TArray<UMovieSceneSection*> UMovieSceneSectionListTrack::GetAllSections() const
{
	TArray<UMovieSceneSection*> Result;
	for (const TObjectPtr<UMovieSceneSection>& Section : Sections)
	{
		if (Section)
		{
			Result.Add(Section.Get());
		}
	}
	return Result;
}

FMovieSceneSequenceID UMovieSceneSubSection::GetSequenceID() const
{
	// Stable across copies: the ID comes from the section's path below its movie scene, which
	// duplicates and loaded copies keep.
	const UObject* Scene = GetTypedOuter(UMovieScene::StaticClass());
	const FString Path = GetPathName(Scene);
	uint32 Hash = 2166136261u;
	for (int32 Index = 0; Index < Path.Len(); ++Index)
	{
		Hash = (Hash ^ static_cast<uint32>(Path[Index])) * 16777619u;
	}
	return FMovieSceneSequenceID(Hash == 0 ? 1 : Hash);
}

void UMovieSceneSubSection::ImportEntityImpl(UMovieSceneEntitySystemLinker* EntityLinker, const UE::MovieScene::FMovieSceneEntityImportParams& Params,
	UE::MovieScene::FImportedEntity* OutImportedEntity)
{
	(void)EntityLinker;
	(void)Params;
	(void)OutImportedEntity;
}

UMovieSceneSubSection* UMovieSceneSubTrack::AddSequence(UMovieSceneSequence* InSequence, FFrameNumber StartFrame, int32 Duration)
{
	UMovieSceneSubSection* Section = static_cast<UMovieSceneSubSection*>(AddNewSection());
	if (Section)
	{
		Section->SetSequence(InSequence);
		Section->SetRange(TRange<FFrameNumber>(StartFrame, StartFrame + Duration));
	}
	return Section;
}
