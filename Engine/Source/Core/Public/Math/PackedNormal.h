#pragma once
// FPackedNormal: a unit vector in four signed bytes (value / 127), as vertex tangents are stored.
#include "CoreTypes.h"
#include "Math/MathFwd.h"
#include "Math/Vector.h"
#include "Math/Vector4.h"

#include <cstring>

struct FPackedNormal
{
	int8 X = 0;
	int8 Y = 0;
	int8 Z = 0;
	int8 W = 0;

	constexpr FPackedNormal() = default;
	// The fourth byte is 127 (a binormal sign of +1).
	FPackedNormal(const FVector3f& V) : X(Pack(V.X)), Y(Pack(V.Y)), Z(Pack(V.Z)), W(127) {}
	FPackedNormal(const FVector4f& V) : X(Pack(V.X)), Y(Pack(V.Y)), Z(Pack(V.Z)), W(Pack(V.W)) {}

	FVector3f ToFVector3f() const { return FVector3f(float(X) / 127.f, float(Y) / 127.f, float(Z) / 127.f); }
	FVector4f ToFVector4f() const { return FVector4f(float(X) / 127.f, float(Y) / 127.f, float(Z) / 127.f, float(W) / 127.f); }
	// The four bytes as they lie in memory, X first, read as a little-endian word.
	uint32 GetPacked() const { uint32 P; std::memcpy(&P, &X, 4); return P; }

	bool operator==(const FPackedNormal& O) const { return X == O.X && Y == O.Y && Z == O.Z && W == O.W; }
	bool operator!=(const FPackedNormal& O) const { return !(*this == O); }

	// round(c * 254 + 0.5) halved by an arithmetic shift, clamped to a signed byte: 1 packs to 127,
	// -1 to -127 and 0 to 0.
	static int8 Pack(float C)
	{
		if (!(C == C)) return 0;
		const int32 Doubled = FMath::RoundToInt32(C * 254.f + 0.5f) >> 1;
		return int8(FMath::Clamp(Doubled, -128, 127));
	}
};

static_assert(sizeof(FPackedNormal) == 4, "packed normal layout");
