#pragma once
// A gradient in the form its evaluation reads, for the UI's own code that paints many points
// with one gradient and wants to ready it once.
#include "CoreMinimal.h"
#include "Library/VessaGradient.h"
#include "VessaPaintEvaluation.h"

// Enumerations in range, finite numbers, at most 16 stops whose positions never go down, stop
// colours premultiplied in the mixing space.
FVessaPreparedPaint VessaPrepareGradient(const FVessaGradient& Gradient);
// Evaluates as FVessaGradient::Evaluate does under that aspect and transform.
FVessaPaintEvaluator VessaMakeGradientEvaluator(const FVessaGradient& Gradient, float Aspect, const FVessaPaintTransform& Transform);
