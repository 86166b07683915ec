#pragma once
// Material parameter sections: float curves keyed by parameter name, for scalar, vector (X, Y, Z)
// and colour (red, green, blue, alpha) parameters. Each section makes one entity; the material
// parameter system writes what its curves give into the material bound to that entity's
// objects. The track holding the section may add components of its own to that entity.
#include "CoreMinimal.h"
#include "Channels/MovieSceneFloatChannel.h"
#include "EntitySystem/MovieSceneEntitySystemTypes.h"
#include "Math/Color.h"
#include "Math/Vector.h"
#include "MovieSceneSection.h"

struct FScalarParameterNameAndCurve
{
	USTRUCT_BODY(FScalarParameterNameAndCurve, MovieScene)

	UPROPERTY(ParameterName)
	FName ParameterName;
	UPROPERTY(ParameterCurve)
	FMovieSceneFloatChannel ParameterCurve;
};

struct FVectorParameterNameAndCurves
{
	USTRUCT_BODY(FVectorParameterNameAndCurves, MovieScene)

	UPROPERTY(ParameterName)
	FName ParameterName;
	UPROPERTY(XCurve)
	FMovieSceneFloatChannel XCurve;
	UPROPERTY(YCurve)
	FMovieSceneFloatChannel YCurve;
	UPROPERTY(ZCurve)
	FMovieSceneFloatChannel ZCurve;
};

struct FColorParameterNameAndCurves
{
	USTRUCT_BODY(FColorParameterNameAndCurves, MovieScene)

	UPROPERTY(ParameterName)
	FName ParameterName;
	UPROPERTY(RedCurve)
	FMovieSceneFloatChannel RedCurve;
	UPROPERTY(GreenCurve)
	FMovieSceneFloatChannel GreenCurve;
	UPROPERTY(BlueCurve)
	FMovieSceneFloatChannel BlueCurve;
	UPROPERTY(AlphaCurve)
	FMovieSceneFloatChannel AlphaCurve;
};

class UMovieSceneParameterSection;

// A track that adds to the entities its material sections import (parameter sections, and
// sections that choose the material).
class IMovieSceneParameterSectionExtender
{
public:
	virtual ~IMovieSceneParameterSectionExtender() = default;
	virtual void ExtendEntity(UMovieSceneSection* Section, UMovieSceneEntitySystemLinker* EntityLinker,
		const UE::MovieScene::FMovieSceneEntityImportParams& Params, UE::MovieScene::FImportedEntity* OutImportedEntity) = 0;
};

class UMovieSceneParameterSection : public UMovieSceneSection, public IMovieSceneEntityProvider
{
	UCLASS_BODY(UMovieSceneParameterSection, UMovieSceneSection, MovieScene)

public:
	// A key on the named parameter's curves; the parameter is added when the section has none of that name.
	void AddScalarParameterKey(FName ParameterName, FFrameNumber Time, float Value);
	void AddVectorParameterKey(FName ParameterName, FFrameNumber Time, const FVector& Value);
	void AddColorParameterKey(FName ParameterName, FFrameNumber Time, const FLinearColor& Value);

	EMovieSceneChannelProxyType CacheChannelProxy() override;
	void ImportEntityImpl(UMovieSceneEntitySystemLinker* EntityLinker, const UE::MovieScene::FMovieSceneEntityImportParams& Params,
		UE::MovieScene::FImportedEntity* OutImportedEntity) override;

	UPROPERTY(ScalarParameterNamesAndCurves)
	TArray<FScalarParameterNameAndCurve> ScalarParameterNamesAndCurves;
	UPROPERTY(VectorParameterNamesAndCurves)
	TArray<FVectorParameterNameAndCurves> VectorParameterNamesAndCurves;
	UPROPERTY(ColorParameterNamesAndCurves)
	TArray<FColorParameterNameAndCurves> ColorParameterNamesAndCurves;
};
