#pragma once
// Multi-channel and true signed distance fields of a coloured shape, with the error correction
// that clears false edges where the channels' median would cross 0.5 away from any real edge.
#include "Msdf/MsdfShape.h"

#include <cstdint>
#include <vector>

namespace msdf
{
// Shape units to pixels: Scale * (P + Translate).
struct Projection
{
	Vector2 Scale{1.0, 1.0};
	Vector2 Translate{0.0, 0.0};
	Vector2 project(const Vector2& P) const { return {Scale.x * (P.x + Translate.x), Scale.y * (P.y + Translate.y)}; }
	Vector2 unproject(const Vector2& P) const { return {P.x / Scale.x - Translate.x, P.y / Scale.y - Translate.y}; }
};

// Four floats per pixel: three field channels, then the true distance. Row 0 is the bottom
// row, or the top row when the shape's Y axis is inverted.
struct Bitmap4
{
	int Width = 0;
	int Height = 0;
	std::vector<float> Pixels;
	void resize(int W, int H)
	{
		Width = W;
		Height = H;
		Pixels.assign(size_t(W) * size_t(H) * 4, 0.f);
	}
	float* at(int X, int Y) { return Pixels.data() + (size_t(Y) * size_t(Width) + size_t(X)) * 4; }
	const float* at(int X, int Y) const { return Pixels.data() + (size_t(Y) * size_t(Width) + size_t(X)) * 4; }
};

struct ErrorCorrectionConfig
{
	enum class Mode
	{
		Disabled,
		// Corrects false edges only where no real edge or corner needs the texel.
		EdgePriority
	};
	enum class DistanceCheck
	{
		None,
		// Texels next to real edges are corrected only when the shape's distance there says the
		// correction brings the field closer to the truth.
		AtEdge
	};
	Mode mode = Mode::EdgePriority;
	DistanceCheck distanceCheckMode = DistanceCheck::AtEdge;
	double minDeviationRatio = 1.1111111111111112;
	double minImprovementRatio = 1.1111111111111112;
	// One byte per pixel of work memory; allocated by the generator when empty.
	std::vector<uint8_t>* buffer = nullptr;
};

// Pseudo-distances of the three channels and the true distance at a point, combined across
// contours by their winding so that overlapping contours fill as one (overlap support).
struct MultiAndTrueDistance
{
	double r = 0.0, g = 0.0, b = 0.0, a = 0.0;
};
MultiAndTrueDistance shapeMultiAndTrueDistance(const Shape& InShape, const std::vector<int>& Windings, const Vector2& P);

// The true signed distance from the shape to a point: the nearest edge by absolute distance,
// ties broken by the smaller dot value.
SignedDistance shapeTrueDistance(const Shape& InShape, const Vector2& P);

// Fills Out (already sized) with value = 0.5 + distance / Range per channel, Range in shape
// units, at pixel centres mapped through the projection; then corrects errors.
void generateMTSDF(Bitmap4& Out, const Shape& InShape, const Projection& InProjection, double Range, const ErrorCorrectionConfig& Config);

// The error correction alone, over a field made from the same shape, projection and range.
void correctErrors(Bitmap4& Field, const Shape& InShape, const Projection& InProjection, double Range, const ErrorCorrectionConfig& Config);

// Stencil flags of the correction's byte mask.
constexpr uint8_t StencilError = 1;
constexpr uint8_t StencilProtected = 2;
}
