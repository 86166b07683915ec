#include "Tracks/MovieSceneMaterialTrack.h"

#include "Sections/MovieScenePrimitiveMaterialSection.h"
#include "Materials/MaterialInterface.h"

namespace
{
template <typename EntryType>
EntryType& FindOrAddParameter(TArray<EntryType>& Entries, FName ParameterName)
{
	for (EntryType& Entry : Entries)
	{
		if (Entry.ParameterName == ParameterName)
		{
			return Entry;
		}
	}
	EntryType& Added = Entries.AddDefaulted_GetRef();
	Added.ParameterName = ParameterName;
	return Added;
}
}

void UMovieSceneParameterSection::AddScalarParameterKey(FName ParameterName, FFrameNumber Time, float Value)
{
	FindOrAddParameter(ScalarParameterNamesAndCurves, ParameterName).ParameterCurve.AddLinearKey(Time, Value);
	// The arrays may have moved their curves.
	InvalidateChannelProxy();
	MarkAsChanged();
}

void UMovieSceneParameterSection::AddVectorParameterKey(FName ParameterName, FFrameNumber Time, const FVector& Value)
{
	FVectorParameterNameAndCurves& Entry = FindOrAddParameter(VectorParameterNamesAndCurves, ParameterName);
	Entry.XCurve.AddLinearKey(Time, static_cast<float>(Value.X));
	Entry.YCurve.AddLinearKey(Time, static_cast<float>(Value.Y));
	Entry.ZCurve.AddLinearKey(Time, static_cast<float>(Value.Z));
	InvalidateChannelProxy();
	MarkAsChanged();
}

void UMovieSceneParameterSection::AddColorParameterKey(FName ParameterName, FFrameNumber Time, const FLinearColor& Value)
{
	FColorParameterNameAndCurves& Entry = FindOrAddParameter(ColorParameterNamesAndCurves, ParameterName);
	Entry.RedCurve.AddLinearKey(Time, Value.R);
	Entry.GreenCurve.AddLinearKey(Time, Value.G);
	Entry.BlueCurve.AddLinearKey(Time, Value.B);
	Entry.AlphaCurve.AddLinearKey(Time, Value.A);
	InvalidateChannelProxy();
	MarkAsChanged();
}

EMovieSceneChannelProxyType UMovieSceneParameterSection::CacheChannelProxy()
{
	// The curves live in arrays, not at fixed places in the section: no offsets to compare by.
	const FName Float = FMovieSceneFloatChannel::StaticChannelTypeName();
	for (FScalarParameterNameAndCurve& Entry : ScalarParameterNamesAndCurves)
	{
		ChannelProxy->Add(Float, &Entry.ParameterCurve, -1);
	}
	for (FVectorParameterNameAndCurves& Entry : VectorParameterNamesAndCurves)
	{
		for (FMovieSceneFloatChannel* Channel : {&Entry.XCurve, &Entry.YCurve, &Entry.ZCurve})
		{
			ChannelProxy->Add(Float, Channel, -1);
		}
	}
	for (FColorParameterNameAndCurves& Entry : ColorParameterNamesAndCurves)
	{
		for (FMovieSceneFloatChannel* Channel : {&Entry.RedCurve, &Entry.GreenCurve, &Entry.BlueCurve, &Entry.AlphaCurve})
		{
			ChannelProxy->Add(Float, Channel, -1);
		}
	}
	return EMovieSceneChannelProxyType::Dynamic;
}

void UMovieSceneParameterSection::ImportEntityImpl(UMovieSceneEntitySystemLinker* EntityLinker, const UE::MovieScene::FMovieSceneEntityImportParams& Params,
	UE::MovieScene::FImportedEntity* OutImportedEntity)
{
	if (IMovieSceneParameterSectionExtender* Extender = dynamic_cast<IMovieSceneParameterSectionExtender*>(GetOuter()))
	{
		Extender->ExtendEntity(this, EntityLinker, Params, OutImportedEntity);
	}
}

bool FMovieSceneObjectPathChannel::Evaluate(const FFrameTime& Time, UObject*& OutValue) const
{
	TSoftObjectPtr<UObject> Chosen;
	if (!UE::MovieScene::Private::EvaluateSteps(Times, Values, DefaultValue, bHasDefaultValue, Time, Chosen))
	{
		return false;
	}
	UObject* Object = Chosen.IsNull() ? nullptr : Chosen.LoadSynchronous();
	OutValue = Object && (!PropertyClass || Object->IsA(PropertyClass.Get())) ? Object : nullptr;
	return true;
}

UMovieScenePrimitiveMaterialSection::UMovieScenePrimitiveMaterialSection()
{
	MaterialChannel.PropertyClass = UMaterialInterface::StaticClass();
}

EMovieSceneChannelProxyType UMovieScenePrimitiveMaterialSection::CacheChannelProxy()
{
	AddChannel(MaterialChannel);
	return EMovieSceneChannelProxyType::Static;
}

void UMovieScenePrimitiveMaterialSection::ImportEntityImpl(UMovieSceneEntitySystemLinker* EntityLinker,
	const UE::MovieScene::FMovieSceneEntityImportParams& Params, UE::MovieScene::FImportedEntity* OutImportedEntity)
{
	if (!OutImportedEntity)
	{
		return;
	}
	const FMovieSceneObjectPathChannel* Channel = &MaterialChannel;
	OutImportedEntity->AddBuilder([Channel](UE::MovieScene::FEntity& Entity) {
		Entity.Add(UE::MovieScene::FBuiltInComponentTypes::Get()->ObjectPathChannel, Channel);
	});
	if (IMovieSceneParameterSectionExtender* Extender = dynamic_cast<IMovieSceneParameterSectionExtender*>(GetOuter()))
	{
		Extender->ExtendEntity(this, EntityLinker, Params, OutImportedEntity);
	}
}

bool UMovieSceneMaterialTrack::SupportsType(TSubclassOf<UMovieSceneSection> SectionClass) const
{
	return SectionClass.Get() == UMovieSceneParameterSection::StaticClass() || SectionClass.Get() == UMovieScenePrimitiveMaterialSection::StaticClass();
}

UMovieSceneSection* UMovieSceneMaterialTrack::CreateNewSection()
{
	return NewObject<UMovieSceneParameterSection>(this, NAME_None, RF_Transactional);
}

UMovieSceneParameterSection* UMovieSceneMaterialTrack::FirstParameterSection()
{
	for (const TObjectPtr<UMovieSceneSection>& Section : Sections)
	{
		if (UMovieSceneParameterSection* Parameters = Cast<UMovieSceneParameterSection>(Section.Get()))
		{
			return Parameters;
		}
	}
	return Cast<UMovieSceneParameterSection>(AddNewSection());
}

void UMovieSceneMaterialTrack::AddScalarParameterKey(FName ParameterName, FFrameNumber Time, float Value)
{
	if (UMovieSceneParameterSection* Section = FirstParameterSection())
	{
		Section->AddScalarParameterKey(ParameterName, Time, Value);
	}
}

void UMovieSceneMaterialTrack::AddColorParameterKey(FName ParameterName, FFrameNumber Time, const FLinearColor& Value)
{
	if (UMovieSceneParameterSection* Section = FirstParameterSection())
	{
		Section->AddColorParameterKey(ParameterName, Time, Value);
	}
}
