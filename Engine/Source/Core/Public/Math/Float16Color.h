#pragma once
// FFloat16Color: four half-precision channels, red, green, blue, alpha, as a half-float texel
// stores them.
#include "Math/Color.h"
#include "Math/Float16.h"

struct FFloat16Color
{
	FFloat16 R;
	FFloat16 G;
	FFloat16 B;
	FFloat16 A;

	FFloat16Color() = default;
	explicit FFloat16Color(const FLinearColor& Color) : R(Color.R), G(Color.G), B(Color.B), A(Color.A) {}
	FLinearColor GetFloats() const { return FLinearColor(R.GetFloat(), G.GetFloat(), B.GetFloat(), A.GetFloat()); }
	bool operator==(const FFloat16Color& O) const { return R == O.R && G == O.G && B == O.B && A == O.A; }
};

static_assert(sizeof(FFloat16Color) == 8, "half texel layout");
