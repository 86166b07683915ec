// Channel colours of edges. At a corner the two edges must share exactly one channel: the
// channels they do not share meet at the corner, and their median keeps it sharp.
#include "Msdf/MsdfShape.h"

#include <vector>

namespace msdf
{
namespace
{
bool isCorner(const Vector2& A, const Vector2& B, double CrossThreshold)
{
	return dot(A, B) <= 0.0 || std::fabs(cross(A, B)) > CrossThreshold;
}

// The next two-channel colour after Color, never Banned's single shared channel.
void switchColor(EdgeColor& Color, unsigned long long& Seed, EdgeColor Banned = BLACK)
{
	const int Combined = Color & Banned;
	if (Combined == RED || Combined == GREEN || Combined == BLUE)
	{
		Color = EdgeColor(Combined ^ WHITE);
		return;
	}
	if (Color == BLACK || Color == WHITE)
	{
		static const EdgeColor Start[3] = {CYAN, MAGENTA, YELLOW};
		Color = Start[Seed % 3];
		Seed /= 3;
		return;
	}
	const int Shifted = int(Color) << (1 + (Seed & 1));
	Color = EdgeColor((Shifted | Shifted >> 3) & WHITE);
	Seed >>= 1;
}

// One corner: the contour is split into three runs, so that the corner still sees two colours
// sharing one channel.
void colorTeardrop(Contour& C, int Corner, unsigned long long& Seed)
{
	EdgeColor Colors[3] = {WHITE, WHITE, WHITE};
	switchColor(Colors[0], Seed);
	Colors[2] = Colors[0];
	switchColor(Colors[2], Seed);
	const int M = int(C.edges.size());
	if (M >= 3)
	{
		for (int I = 0; I < M; ++I)
		{
			// Thirds of the contour from the corner on: first colour, white, second colour.
			const int Run = (3 * I) / M;
			C.edges[size_t((Corner + I) % M)]->color = Run == 0 ? Colors[0] : (Run == 1 ? WHITE : Colors[2]);
		}
		return;
	}
	// Fewer than three edges: split into parts so that three colours fit.
	std::vector<std::unique_ptr<EdgeSegment>> Parts(7);
	if (M == 1)
	{
		C.edges[0]->splitInThirds(Parts[0], Parts[1], Parts[2]);
		Parts[0]->color = Colors[0];
		Parts[1]->color = WHITE;
		Parts[2]->color = Colors[2];
		C.edges.clear();
		for (int I = 0; I < 3; ++I)
		{
			C.edges.push_back(std::move(Parts[size_t(I)]));
		}
		return;
	}
	if (M == 2)
	{
		// Both edges in thirds, starting at the corner.
		const int First = Corner % 2;
		C.edges[size_t(First)]->splitInThirds(Parts[0], Parts[1], Parts[2]);
		C.edges[size_t(1 - First)]->splitInThirds(Parts[3], Parts[4], Parts[5]);
		Parts[0]->color = Parts[1]->color = Colors[0];
		Parts[2]->color = Parts[3]->color = WHITE;
		Parts[4]->color = Parts[5]->color = Colors[2];
		C.edges.clear();
		for (int I = 0; I < 6; ++I)
		{
			C.edges.push_back(std::move(Parts[size_t(I)]));
		}
	}
}
}

void edgeColoringInkTrap(Shape& InOut, double AngleThreshold, unsigned long long Seed)
{
	struct FCorner
	{
		int Index = 0;
		double PrevEdgeLength = 0.0;
		bool bMinor = false;
		EdgeColor Color = BLACK;
	};
	const double CrossThreshold = std::sin(AngleThreshold);
	std::vector<FCorner> Corners;
	for (Contour& C : InOut.contours)
	{
		if (C.edges.empty())
		{
			continue;
		}
		Corners.clear();
		double SplineLength = 0.0;
		Vector2 PrevDirection = C.edges.back()->direction(1.0);
		for (size_t I = 0; I < C.edges.size(); ++I)
		{
			const EdgeSegment& Edge = *C.edges[I];
			if (isCorner(PrevDirection.normalize(), Edge.direction(0.0).normalize(), CrossThreshold))
			{
				FCorner Corner;
				Corner.Index = int(I);
				Corner.PrevEdgeLength = SplineLength;
				Corners.push_back(Corner);
				SplineLength = 0.0;
			}
			SplineLength += Edge.approximateLength();
			PrevDirection = Edge.direction(1.0);
		}

		if (Corners.empty())
		{
			// A smooth contour: every channel follows it.
			EdgeColor Color = WHITE;
			switchColor(Color, Seed);
			for (std::unique_ptr<EdgeSegment>& Edge : C.edges)
			{
				Edge->color = Color;
			}
			continue;
		}
		if (Corners.size() == 1)
		{
			colorTeardrop(C, Corners[0].Index, Seed);
			continue;
		}

		// The spline before the first corner runs on from the last corner.
		const size_t N = Corners.size();
		Corners[0].PrevEdgeLength += SplineLength;
		size_t MajorCount = N;
		if (N > 3)
		{
			// A spline shorter than both its neighbours is an ink trap: the corner that ends it
			// takes a colour between its neighbours' instead of a new one.
			for (size_t I = 0; I < N; ++I)
			{
				const FCorner& Next = Corners[(I + 1) % N];
				const FCorner& AfterNext = Corners[(I + 2) % N];
				if (Corners[I].PrevEdgeLength > Next.PrevEdgeLength && Next.PrevEdgeLength < AfterNext.PrevEdgeLength)
				{
					Corners[I].bMinor = true;
					--MajorCount;
				}
			}
		}
		EdgeColor Color = WHITE;
		EdgeColor Initial = BLACK;
		for (size_t I = 0; I < N; ++I)
		{
			if (!Corners[I].bMinor)
			{
				--MajorCount;
				switchColor(Color, Seed, MajorCount == 0 ? Initial : BLACK);
				Corners[I].Color = Color;
				if (Initial == BLACK)
				{
					Initial = Color;
				}
			}
		}
		for (size_t I = 0; I < N; ++I)
		{
			if (Corners[I].bMinor)
			{
				const EdgeColor Next = Corners[(I + 1) % N].Color;
				Corners[I].Color = EdgeColor((Color & Next) ^ WHITE);
			}
			else
			{
				Color = Corners[I].Color;
			}
		}
		// Each spline takes the colour of the corner it starts at.
		size_t Spline = 0;
		const int M = int(C.edges.size());
		for (int I = 0; I < M; ++I)
		{
			const int Index = (Corners[0].Index + I) % M;
			if (Spline + 1 < N && Corners[Spline + 1].Index == Index)
			{
				++Spline;
			}
			C.edges[size_t(Index)]->color = Corners[Spline].Color;
		}
	}
}
}
