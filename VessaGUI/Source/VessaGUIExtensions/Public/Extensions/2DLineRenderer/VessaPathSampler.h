#pragma once
// Arc-length sampling of a polyline (open or closed) or of a circle arc: its length and the
// point and direction at any distance along it, beyond both ends included. Single precision
// throughout.
#include "CoreMinimal.h"

struct VESSAGUIEXTENSIONS_API FVessaPathSampler
{
	// Empties the polyline and forgets the arc's radius; centre and angles stay.
	void Reset();
	// Takes the points as the polyline; a closed polyline needs more than 2 points.
	void BuildFromPoints(const TArray<FVector2f>& InPoints, bool bInClosed);
	float GetLength() const;
	void SampleAt(float Distance, FVector2f& OutPoint, FVector2f& OutDirection) const;

	TArray<FVector2f> Samples;
	// From the first sample to each sample; closed: one more, the whole length.
	TArray<float> CumulativeLengths;
	bool bClosed = false;
	bool bCircle = false;
	FVector2f Centre = FVector2f(0.0f, 0.0f);
	float Radius = 0.0f;
	// Degrees from +Z towards +Y.
	float StartAngle = 0.0f;
	float SweepAngle = 360.0f;
	// Runs with growing angle when set.
	bool bClockwise = true;
};
