#pragma once
// The application's renderer, as far as the widget renderers that draw into textures ask it.
#include "CoreMinimal.h"
#include "PixelFormat.h"

class FSlateRenderer
{
public:
	// The format textures that Slate draws into should take; the platform's display decides.
	EPixelFormat GetSlateRecommendedColorFormat() const { return RecommendedColorFormat; }
	void SetSlateRecommendedColorFormat(EPixelFormat InFormat) { RecommendedColorFormat = InFormat; }

private:
	EPixelFormat RecommendedColorFormat = PF_B8G8R8A8;
};
