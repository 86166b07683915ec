/*
 * Fills a four-channel bitmap with the distance from texel centres to a shape's outline, then
 * repairs texels whose channels would draw false edges when the field is read between texels. For
 * a given point, edges compete per colour channel within their contour, and the contours are then
 * combined by winding so that overlapping outlines do not cut into the fill. The error check calls
 * the same distance function, so both passes must share shape, projection and range. Correction
 * keeps one byte of flags per texel: protection is marked first, errors second, and the bitmap is
 * written last.
 */
#include "Msdf/MsdfGenerator.h"

#include <algorithm>

namespace msdf
{
namespace
{
struct FChannelNear
{
	SignedDistance Distance;
	const EdgeSegment* Edge = nullptr;
	double Param = 0.0;
};

// The nearest edge of each channel and of any colour, over a set of edges.
struct FSelector
{
	FChannelNear R, G, B;
	SignedDistance True;

	// An edge competes in each channel whose bit its colour has, so one edge can win several
	// channels. The strict comparison keeps the edge seen first on a full tie.
	void add(const EdgeSegment& Edge, const Vector2& P)
	{
		double Param = 0.0;
		const SignedDistance D = Edge.signedDistance(P, Param);
		if (D < True)
		{
			True = D;
		}
		if ((Edge.color & RED) && D < R.Distance)
		{
			R = FChannelNear{D, &Edge, Param};
		}
		if ((Edge.color & GREEN) && D < G.Distance)
		{
			G = FChannelNear{D, &Edge, Param};
		}
		if ((Edge.color & BLUE) && D < B.Distance)
		{
			B = FChannelNear{D, &Edge, Param};
		}
	}

	void merge(const FSelector& O)
	{
		if (O.True < True)
		{
			True = O.True;
		}
		if (O.R.Distance < R.Distance)
		{
			R = O.R;
		}
		if (O.G.Distance < G.Distance)
		{
			G = O.G;
		}
		if (O.B.Distance < B.Distance)
		{
			B = O.B;
		}
	}

	// Works on a copy, so the true distance stays in Near for later merges. Past an edge's end the
	// copy can become the distance to the edge's extended tangent; a channel that met no edge
	// returns its initial distance.
	static double pseudo(const FChannelNear& Near, const Vector2& P)
	{
		SignedDistance D = Near.Distance;
		if (Near.Edge)
		{
			Near.Edge->distanceToPseudoDistance(D, P, Near.Param);
		}
		return D.distance;
	}

	MultiAndTrueDistance distance(const Vector2& P) const
	{
		return MultiAndTrueDistance{pseudo(R, P), pseudo(G, P), pseudo(B, P), True.distance};
	}
};

double resolve(const MultiAndTrueDistance& D)
{
	return median(D.r, D.g, D.b);
}

std::vector<int> windingsOf(const Shape& InShape)
{
	std::vector<int> Windings;
	Windings.reserve(InShape.contours.size());
	for (const Contour& C : InShape.contours)
	{
		Windings.push_back(C.winding());
	}
	return Windings;
}
}

SignedDistance shapeTrueDistance(const Shape& InShape, const Vector2& P)
{
	SignedDistance Best;
	for (const Contour& C : InShape.contours)
	{
		for (const std::unique_ptr<EdgeSegment>& Edge : C.edges)
		{
			double Param = 0.0;
			const SignedDistance D = Edge->signedDistance(P, Param);
			if (D < Best)
			{
				Best = D;
			}
		}
	}
	return Best;
}

MultiAndTrueDistance shapeMultiAndTrueDistance(const Shape& InShape, const std::vector<int>& Windings, const Vector2& P)
{
	// Contours that wind outwards bound the fill from inside, inward ones from outside; where
	// contours overlap, the nearest edge of all is not always the one that bounds the fill.
	const size_t Count = InShape.contours.size();
	FSelector ShapeSelector, Inner, Outer;
	std::vector<MultiAndTrueDistance> Distances(Count);
	for (size_t I = 0; I < Count; ++I)
	{
		FSelector Contour;
		for (const std::unique_ptr<EdgeSegment>& Edge : InShape.contours[I].edges)
		{
			Contour.add(*Edge, P);
		}
		Distances[I] = Contour.distance(P);
		ShapeSelector.merge(Contour);
		const double Resolved = resolve(Distances[I]);
		// Positive winding with a distance of zero or more means the point is inside a filled
		// contour; negative winding with zero or less, tested below, means it is inside a hole.
		// Only those contours enter Inner and Outer.
		if (Windings[I] > 0 && Resolved >= 0.0)
		{
			Inner.merge(Contour);
		}
		if (Windings[I] < 0 && Resolved <= 0.0)
		{
			Outer.merge(Contour);
		}
	}
	const MultiAndTrueDistance ShapeDistance = ShapeSelector.distance(P);
	const MultiAndTrueDistance InnerDistance = Inner.distance(P);
	const MultiAndTrueDistance OuterDistance = Outer.distance(P);
	const double InnerScalar = resolve(InnerDistance);
	const double OuterScalar = resolve(OuterDistance);
	MultiAndTrueDistance Distance;
	int Winding = 0;
	if (InnerScalar >= 0.0 && std::fabs(InnerScalar) <= std::fabs(OuterScalar))
	{
		Distance = InnerDistance;
		Winding = 1;
		for (size_t I = 0; I < Count; ++I)
		{
			if (Windings[I] > 0)
			{
				const double D = resolve(Distances[I]);
				// Among filled contours around the point the deepest one wins, as long as it is
				// nearer than the hole side. With distances 2 and 5 and an outer distance of -9,
				// the start value 2 becomes 5: the edge 2 away lies inside the other contour and
				// does not bound the fill.
				if (std::fabs(D) < std::fabs(OuterScalar) && D > resolve(Distance))
				{
					Distance = Distances[I];
				}
			}
		}
	}
	else if (OuterScalar <= 0.0 && std::fabs(OuterScalar) < std::fabs(InnerScalar))
	{
		Distance = OuterDistance;
		Winding = -1;
		for (size_t I = 0; I < Count; ++I)
		{
			if (Windings[I] < 0)
			{
				const double D = resolve(Distances[I]);
				if (std::fabs(D) < std::fabs(InnerScalar) && D < resolve(Distance))
				{
					Distance = Distances[I];
				}
			}
		}
	}
	else
	{
		return ShapeDistance;
	}
	for (size_t I = 0; I < Count; ++I)
	{
		if (Windings[I] != Winding)
		{
			const double D = resolve(Distances[I]);
			// The remaining contours can still be nearer on the same side. Inside a fill at 5, a
			// hole whose edge is 3 away reads 3 from outside it: the product is positive and 3 is
			// below 5, so the hole's edge takes over.
			if (D * resolve(Distance) >= 0.0 && std::fabs(D) < std::fabs(resolve(Distance)))
			{
				Distance = Distances[I];
			}
		}
	}
	// When the scalar agrees, the channels chosen over the whole shape are used, so edges of
	// different contours can each supply a channel.
	if (resolve(Distance) == resolve(ShapeDistance))
	{
		Distance = ShapeDistance;
	}
	return Distance;
}

void generateMTSDF(Bitmap4& Out, const Shape& InShape, const Projection& InProjection, double Range, const ErrorCorrectionConfig& Config)
{
	const std::vector<int> Windings = windingsOf(InShape);
	for (int Y = 0; Y < Out.Height; ++Y)
	{
		// Sampling runs in shape order and only the row written is mirrored; the correction has to
		// undo the same mirroring.
		const int Row = InShape.inverseYAxis ? Out.Height - 1 - Y : Y;
		for (int X = 0; X < Out.Width; ++X)
		{
			const Vector2 P = InProjection.unproject(Vector2(X + 0.5, Y + 0.5));
			const MultiAndTrueDistance D = shapeMultiAndTrueDistance(InShape, Windings, P);
			float* Texel = Out.at(X, Row);
			// An edge maps to 0.5 and Range is the full width from 0 to 1: with Range 4, a
			// distance of 1 gives 0.75 and -2 gives 0. Values beyond that are not clamped here.
			Texel[0] = float(D.r / Range + 0.5);
			Texel[1] = float(D.g / Range + 0.5);
			Texel[2] = float(D.b / Range + 0.5);
			Texel[3] = float(D.a / Range + 0.5);
		}
	}
	correctErrors(Out, InShape, InProjection, Range, Config);
}

// Error correction -----------------------------------------------------------------------------

namespace
{
constexpr double ArtifactTEpsilon = 0.01;
constexpr double ProtectionRadiusTolerance = 1.001;
constexpr int FlagCandidate = 1;
constexpr int FlagArtifact = 2;

float texelMedian(const float* T)
{
	return median(T[0], T[1], T[2]);
}

// Whether the channel's own crossing of 0.5 between A and B is where the median crosses: then
// an edge runs between the two texels and the channel draws it.
bool edgeBetweenTexelsChannel(const float* A, const float* B, int Channel)
{
	// Position where the channel reads 0.5: from 0.8 to 0.3 it is 0.3 / 0.5 = 0.6. Equal values
	// divide by zero, and the infinity or NaN fails the range test below.
	const double T = (A[Channel] - 0.5) / (A[Channel] - B[Channel]);
	if (T > 0.0 && T < 1.0)
	{
		float C[3];
		for (int I = 0; I < 3; ++I)
		{
			C[I] = float(A[I] + T * (B[I] - A[I]));
		}
		// Exact comparison works because the median is one of its three inputs.
		return median(C[0], C[1], C[2]) == C[Channel];
	}
	return false;
}

int edgeBetweenTexels(const float* A, const float* B)
{
	return (edgeBetweenTexelsChannel(A, B, 0) ? RED : 0) | (edgeBetweenTexelsChannel(A, B, 1) ? GREEN : 0)
		| (edgeBetweenTexelsChannel(A, B, 2) ? BLUE : 0);
}

// A texel whose channel draws an edge while it is not the texel's median is needed as it is.
void protectExtremeChannels(uint8_t& Stencil, const float* Msd, float M, int Mask)
{
	if (((Mask & RED) && Msd[0] != M) || ((Mask & GREEN) && Msd[1] != M) || ((Mask & BLUE) && Msd[2] != M))
	{
		Stencil |= StencilProtected;
	}
}

// Judges one texel A against one neighbour B. The caller fills the texel's own fields once, then
// sets Span, Dx, Dy and B for each neighbour before calling hasLinearArtifact.
struct FClassifier
{
	double Span = 0.0;
	bool bProtected = false;
	// With a distance check: the shape, for what the field should read between texels.
	const Shape* CheckShape = nullptr;
	const std::vector<int>* Windings = nullptr;
	const Projection* Proj = nullptr;
	double Range = 1.0;
	double MinImprovementRatio = 1.0;
	int X = 0, Y = 0, Dx = 0, Dy = 0;
	const float* A = nullptr;
	const float* B = nullptr;
	bool bInverseY = false;
	int Height = 0;

	int rangeTest(double At, double Bt, double Xt, float Am, float Bm, float Xm) const
	{
		// Protected texels only count inversions (the median between them on the wrong side of
		// both); the others count any median outside what its neighbours bound.
		if ((Am > 0.5f && Bm > 0.5f && Xm <= 0.5f) || (Am < 0.5f && Bm < 0.5f && Xm >= 0.5f) || (!bProtected && median(Am, Bm, Xm) != Xm))
		{
			// The median may drift from each end by Span times the distance to that end. With
			// medians 0.7 and 0.6, Span 0.2 and the halfway point, 0.3 lies outside 0.6 to 0.8 and
			// is an artifact; on an unprotected texel, 0.72 between 0.70 and 0.68 stays inside and
			// is only a candidate.
			const double AxSpan = (Xt - At) * Span;
			const double BxSpan = (Bt - Xt) * Span;
			if (!(Xm >= Am - AxSpan && Xm <= Am + AxSpan && Xm >= Bm - BxSpan && Xm <= Bm + BxSpan))
			{
				return FlagCandidate | FlagArtifact;
			}
			return FlagCandidate;
		}
		return 0;
	}

	bool evaluate(double T, int Flags) const
	{
		if (!(Flags & FlagCandidate))
		{
			return false;
		}
		if (Flags & FlagArtifact)
		{
			return true;
		}
		if (!CheckShape)
		{
			return false;
		}
		// Would replacing the texel by its median bring the field between the two texels
		// closer to the shape's own distance there?
		const double RowY = bInverseY ? double(Height - 1 - Y) : double(Y);
		// The stored rows may be mirrored, so the texel's row and the step towards the neighbour
		// are both turned back to shape order before unprojecting.
		const double DyShape = bInverseY ? -Dy : Dy;
		const Vector2 Pixel(X + 0.5 + T * Dx, RowY + 0.5 + T * DyShape);
		const MultiAndTrueDistance D = shapeMultiAndTrueDistance(*CheckShape, *Windings, Proj->unproject(Pixel));
		const double Ref = median(D.r, D.g, D.b) / Range + 0.5;
		float OldMsd[3], NewMsd[3];
		const float Am = texelMedian(A);
		for (int I = 0; I < 3; ++I)
		{
			OldMsd[I] = float(A[I] + T * (B[I] - A[I]));
			// Replacing A shifts the blend by A's remaining weight: at T = 0.25, three quarters of
			// the change reaches this point.
			NewMsd[I] = float(OldMsd[I] + (1.0 - T) * (Am - A[I]));
		}
		const double OldPsd = median(OldMsd[0], OldMsd[1], OldMsd[2]);
		const double NewPsd = median(NewMsd[0], NewMsd[1], NewMsd[2]);
		return MinImprovementRatio * std::fabs(NewPsd - Ref) < std::fabs(OldPsd - Ref);
	}

	bool inner(float Am, float Bm, double DA, double DB) const
	{
		// The median can bend only where two channels cross, so that is where it is tested.
		// Channel differences of 0.3 at A and -0.1 at B meet at 0.3 / 0.4 = 0.75; equal
		// differences fail the range test.
		const double T = DA / (DA - DB);
		if (T > ArtifactTEpsilon && T < 1.0 - ArtifactTEpsilon)
		{
			float C[3];
			for (int I = 0; I < 3; ++I)
			{
				C[I] = float(A[I] + T * (B[I] - A[I]));
			}
			const float Xm = median(C[0], C[1], C[2]);
			return evaluate(T, rangeTest(0.0, 1.0, T, Am, Bm, Xm));
		}
		return false;
	}

	// Only the texel of the pair farther from the edge is judged: the nearer one is right.
	bool hasLinearArtifact() const
	{
		const float Am = texelMedian(A);
		const float Bm = texelMedian(B);
		return std::fabs(Am - 0.5f) >= std::fabs(Bm - 0.5f)
			&& (inner(Am, Bm, A[1] - A[0], B[1] - B[0]) || inner(Am, Bm, A[2] - A[1], B[2] - B[1]) || inner(Am, Bm, A[0] - A[2], B[0] - B[2]));
	}
};
}

void correctErrors(Bitmap4& Field, const Shape& InShape, const Projection& InProjection, double Range, const ErrorCorrectionConfig& Config)
{
	if (Config.mode == ErrorCorrectionConfig::Mode::Disabled || Field.Width <= 0 || Field.Height <= 0)
	{
		return;
	}
	const int W = Field.Width;
	const int H = Field.Height;
	std::vector<uint8_t> OwnBuffer;
	std::vector<uint8_t>& Stencil = Config.buffer ? *Config.buffer : OwnBuffer;
	// A caller's buffer is resized and cleared here, and holds the flags afterwards.
	Stencil.assign(size_t(W) * size_t(H), 0);
	auto StencilAt = [&](int X, int Y) -> uint8_t& { return Stencil[size_t(Y) * size_t(W) + size_t(X)]; };

	// The field's change per pixel along each axis and the diagonal, in field values.
	const double HSpan = 1.0 / (Range * InProjection.Scale.x);
	// With Range 4 and a scale of 0.5, one pixel changes the field by 1 / 2 = 0.5.
	const double VSpan = 1.0 / (Range * InProjection.Scale.y);
	const double DSpan = std::sqrt(HSpan * HSpan + VSpan * VSpan);

	// Corners where the colour changes need every channel as it is.
	for (const Contour& C : InShape.contours)
	{
		if (C.edges.empty())
		{
			continue;
		}
		const EdgeSegment* Previous = C.edges.back().get();
		for (const std::unique_ptr<EdgeSegment>& Edge : C.edges)
		{
			const int Common = Previous->color & Edge->color;
			// True when the two colours share at most one channel: clearing the lowest set bit
			// leaves zero.
			if (!(Common & (Common - 1)))
			{
				const Vector2 P = InProjection.project(Edge->point(0.0));
				// The four texels whose centres surround the corner: x = 3.2 gives floor(2.7) = 2,
				// so columns 2 and 3 with centres 2.5 and 3.5. Near the border some of them fall
				// outside the bitmap and are skipped.
				const int L = int(std::floor(P.x - 0.5));
				const int B = int(std::floor(P.y - 0.5));
				for (int Y = B; Y <= B + 1; ++Y)
				{
					for (int X = L; X <= L + 1; ++X)
					{
						if (X >= 0 && X < W && Y >= 0 && Y < H)
						{
							StencilAt(X, InShape.inverseYAxis ? H - 1 - Y : Y) |= StencilProtected;
						}
					}
				}
			}
			Previous = Edge.get();
		}
	}

	// Texels on either side of a real edge.
	auto ProtectPair = [&](int X0, int Y0, int X1, int Y1, double Radius)
	{
		const float* A = Field.at(X0, Y0);
		const float* B = Field.at(X1, Y1);
		const float Am = texelMedian(A);
		const float Bm = texelMedian(B);
		if (std::fabs(Am - 0.5f) + std::fabs(Bm - 0.5f) < Radius)
		{
			const int Mask = edgeBetweenTexels(A, B);
			protectExtremeChannels(StencilAt(X0, Y0), A, Am, Mask);
			protectExtremeChannels(StencilAt(X1, Y1), B, Bm, Mask);
		}
	};
	for (int Y = 0; Y < H; ++Y)
	{
		for (int X = 0; X < W; ++X)
		{
			if (X + 1 < W)
			{
				ProtectPair(X, Y, X + 1, Y, ProtectionRadiusTolerance * HSpan);
			}
			if (Y + 1 < H)
			{
				ProtectPair(X, Y, X, Y + 1, ProtectionRadiusTolerance * VSpan);
			}
			if (X + 1 < W && Y + 1 < H)
			{
				ProtectPair(X, Y, X + 1, Y + 1, ProtectionRadiusTolerance * DSpan);
				ProtectPair(X + 1, Y, X, Y + 1, ProtectionRadiusTolerance * DSpan);
			}
		}
	}

	// False edges: between a texel and a neighbour the median leaves the range the two bound.
	const std::vector<int> Windings = windingsOf(InShape);
	static const int Offsets[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
	for (int Y = 0; Y < H; ++Y)
	{
		for (int X = 0; X < W; ++X)
		{
			FClassifier Classifier;
			Classifier.bProtected = (StencilAt(X, Y) & StencilProtected) != 0;
			if (Classifier.bProtected && Config.distanceCheckMode == ErrorCorrectionConfig::DistanceCheck::AtEdge)
			{
				Classifier.CheckShape = &InShape;
				Classifier.Windings = &Windings;
				Classifier.Proj = &InProjection;
				Classifier.Range = Range;
				Classifier.MinImprovementRatio = Config.minImprovementRatio;
			}
			Classifier.X = X;
			Classifier.Y = Y;
			Classifier.A = Field.at(X, Y);
			Classifier.bInverseY = InShape.inverseYAxis;
			Classifier.Height = H;
			for (const auto& Offset : Offsets)
			{
				const int NX = X + Offset[0];
				const int NY = Y + Offset[1];
				if (NX < 0 || NX >= W || NY < 0 || NY >= H)
				{
					continue;
				}
				const bool bDiagonal = Offset[0] != 0 && Offset[1] != 0;
				Classifier.Span = Config.minDeviationRatio * (bDiagonal ? DSpan : (Offset[0] != 0 ? HSpan : VSpan));
				Classifier.Dx = Offset[0];
				Classifier.Dy = Offset[1];
				Classifier.B = Field.at(NX, NY);
				if (Classifier.hasLinearArtifact())
				{
					StencilAt(X, Y) |= StencilError;
					break;
				}
			}
		}
	}

	// Texels marked as errors read their median in every field channel.
	for (int Y = 0; Y < H; ++Y)
	{
		for (int X = 0; X < W; ++X)
		{
			// Written only after classification, because the classifier reads neighbours straight
			// from this bitmap and needs their original values. The fourth channel is left as it
			// is.
			if (StencilAt(X, Y) & StencilError)
			{
				float* T = Field.at(X, Y);
				const float M = texelMedian(T);
				T[0] = T[1] = T[2] = M;
			}
		}
	}
}
}
