/*
 * Lets a section hold any easing curve through one interface, and supplies a built-in
 * implementation whose curve is chosen by a property.
 */
#pragma once
// The curve a section's ease-in or ease-out follows: maps 0 .. 1 of the ease to a weight.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ScriptInterface.h"

// The reflected half of the interface pair; implementing classes derive from
// IMovieSceneEasingFunction, not from this one.
class UMovieSceneEasingFunction : public UInterface
{
	UINTERFACE_BODY(UMovieSceneEasingFunction, MovieScene)
};

class IMovieSceneEasingFunction
{
	IINTERFACE_BODY(IMovieSceneEasingFunction, UMovieSceneEasingFunction)

public:
	// Interp is progress through the ease, not a frame number, so the caller divides by the ease's
	// duration first.
	virtual double Evaluate(double Interp) const = 0;
};

UENUM(EMovieSceneBuiltInEasing, uint8, MovieScene, Linear, SinInOut, CubicInOut)

class UMovieSceneBuiltInEasingFunction : public UObject, public IMovieSceneEasingFunction
{
	UCLASS_BODY(UMovieSceneBuiltInEasingFunction, UObject, MovieScene)
	IMPLEMENTS_INTERFACE(IMovieSceneEasingFunction)

public:
	double Evaluate(double Interp) const override;

	UPROPERTY(Type)
	EMovieSceneBuiltInEasing Type = EMovieSceneBuiltInEasing::Linear;
};
