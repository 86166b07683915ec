/*
 * Packs rectangles into a bin by keeping a list of free rectangles that may overlap one another.
 * Insert asks FindPosition for the best free corner under the chosen rule, cuts the placed area
 * out of each free rectangle it overlaps, then prunes those lying inside another. SplitFreeRect
 * leaves in SplitAddedCount how many pieces it appended, and PruneFreeList relies on that count
 * and on their place at the end of the list.
 */
#include "Library/VessaRectPacker.h"

#include <climits>
#include <cstdlib>

namespace
{
// Gives the length two intervals share: 0 to 10 and 6 to 20 share 4, while intervals that merely
// touch share 0.
int32 CommonIntervalLength(int32 Start1, int32 End1, int32 Start2, int32 End2)
{
	if (End1 < Start2 || End2 < Start1)
	{
		return 0;
	}
	return FMath::Min(End1, End2) - FMath::Max(Start1, Start2);
}

bool IsContainedIn(const FVessaPackerRect& A, const FVessaPackerRect& B)
{
	return A.X >= B.X && A.Y >= B.Y && A.X + A.Width <= B.X + B.Width && A.Y + A.Height <= B.Y + B.Height;
}
}

void FVessaRectPacker::Init(int32 Width, int32 Height, bool bInAllowRotation)
{
	// A fresh packer gives its storage back; Reset keeps it for the next fill.
	UsedRects.Empty();
	FreeRects.Empty();
	Reset(Width, Height, bInAllowRotation);
}

void FVessaRectPacker::ResetWithFreeRect(const FVessaPackerRect& Rect)
{
	// Bin size and rotation flag stay as the last Reset left them; only the free area changes.
	UsedRects.Reset();
	FreeRects.Reset();
	FreeRects.Add(Rect);
}

void FVessaRectPacker::Reset(int32 Width, int32 Height, bool bInAllowRotation)
{
	BinWidth = Width;
	BinHeight = Height;
	bAllowRotation = bInAllowRotation;
	UsedRects.Reset();
	FreeRects.Reset();
	FreeRects.Add(FVessaPackerRect{0, 0, Width, Height});
}

// Sums the edge length that would touch the bin border or placed rectangles. A 10 by 20 rectangle
// at the origin of an empty, larger bin scores 20 + 10 = 30.
int32 FVessaRectPacker::ContactPointScore(int32 X, int32 Y, int32 Width, int32 Height) const
{
	int32 Score = 0;
	if (X == 0 || X + Width == BinWidth)
	{
		Score += Height;
	}
	if (Y == 0 || Y + Height == BinHeight)
	{
		Score += Width;
	}
	for (const FVessaPackerRect& U : UsedRects)
	{
		if (U.X == X + Width || U.X + U.Width == X)
		{
			Score += CommonIntervalLength(U.Y, U.Y + U.Height, Y, Y + Height);
		}
		if (U.Y == Y + Height || U.Y + U.Height == Y)
		{
			Score += CommonIntervalLength(U.X, U.X + U.Width, X, X + Width);
		}
	}
	return Score;
}

// If the rule is out of range or nothing is large enough, Best comes back as constructed, and
// Insert reads a zero Height as no placement.
FVessaPackerRect FVessaRectPacker::FindPosition(int32 Width, int32 Height, int32 Rule) const
{
	FVessaPackerRect Best;
	if (Rule < 0 || Rule > 4)
	{
		return Best;
	}
	const bool bContact = Rule == static_cast<int32>(EVessaRectPackRule::ContactPoint);
	// Contact is maximised and the other scores are minimised, hence the opposite starting values.
	// Starting at -1 lets a spot with no contact at all, scoring 0, still be taken.
	int32 BestScore = bContact ? -1 : INT_MAX;
	int32 BestTie = INT_MAX;

	auto Consider = [&](const FVessaPackerRect& Free, int32 W, int32 H)
	{
		if (Free.Width < W || Free.Height < H)
		{
			return;
		}
		const int32 LeftoverH = std::abs(Free.Width - W);
		const int32 LeftoverV = std::abs(Free.Height - H);
		int32 Score = 0;
		int32 Tie = 0;
		switch (static_cast<EVessaRectPackRule>(Rule))
		{
		case EVessaRectPackRule::BestShortSideFit:
			// A 30 by 20 rectangle in a 50 by 25 space leaves 20 and 5: this rule scores 5 with
			// tie 20, the long side rule the reverse.
			Score = FMath::Min(LeftoverH, LeftoverV);
			Tie = FMath::Max(LeftoverH, LeftoverV);
			break;
		case EVessaRectPackRule::BestLongSideFit:
			Score = FMath::Max(LeftoverH, LeftoverV);
			Tie = FMath::Min(LeftoverH, LeftoverV);
			break;
		case EVessaRectPackRule::BestAreaFit:
			// Computed in 64 bits: a bin near the int32 edge must not wrap the leftover area.
			Score = static_cast<int32>(FMath::Min<int64>(int64(Free.Width) * Free.Height - int64(W) * H, INT_MAX - 1));
			Tie = FMath::Min(LeftoverH, LeftoverV);
			break;
		case EVessaRectPackRule::BottomLeft:
			// Prefers the smallest far edge in Y, then the smallest X.
			Score = Free.Y + H;
			Tie = Free.X;
			break;
		case EVessaRectPackRule::ContactPoint:
		{
			const int32 Contact = ContactPointScore(Free.X, Free.Y, W, H);
			if (Contact > BestScore)
			{
				BestScore = Contact;
				Best = FVessaPackerRect{Free.X, Free.Y, W, H};
			}
			return;
		}
		}
		// Strict comparisons let the earlier candidate win a full tie, so the unrotated form is
		// preferred within a free rectangle.
		if (Score < BestScore || (Score == BestScore && Tie < BestTie))
		{
			BestScore = Score;
			BestTie = Tie;
			Best = FVessaPackerRect{Free.X, Free.Y, W, H};
		}
	};

	for (const FVessaPackerRect& Free : FreeRects)
	{
		Consider(Free, Width, Height);
		if (bAllowRotation)
		{
			// A rotated result carries swapped Width and Height, which is how the caller can tell.
			Consider(Free, Height, Width);
		}
	}
	return Best;
}

FVessaPackerRect FVessaRectPacker::Insert(int32 Width, int32 Height, int32 Rule)
{
	const FVessaPackerRect Placed = FindPosition(Width, Height, Rule);
	if (Placed.Height == 0)
	{
		return Placed;
	}
	// The split has to come first, since pruning reads the count it stores.
	SplitFreeRect(Placed);
	PruneFreeList();
	UsedRects.Add(Placed);
	return Placed;
}

void FVessaRectPacker::SplitFreeRect(const FVessaPackerRect& P)
{
	const int32 Count = FreeRects.Num();
	TArray<FVessaPackerRect> Added;
	TArray<FVessaPackerRect> Kept;
	Kept.Reserve(Count);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FVessaPackerRect F = FreeRects[Index];
		const int32 FRight = F.X + F.Width;
		const int32 FBottom = F.Y + F.Height;
		const int32 PRight = P.X + P.Width;
		const int32 PBottom = P.Y + P.Height;
		// Shared edges are no overlap, so a merely touching free rectangle is kept whole.
		if (P.X >= FRight || PRight <= F.X || P.Y >= FBottom || PBottom <= F.Y)
		{
			Kept.Add(F);
			continue;
		}
		// Each piece spans the full width or height of F, so pieces may overlap. Placing 30 by 20
		// at the origin of a 100 by 100 space leaves 100 by 80 at (0, 20) and 70 by 100 at (30,
		// 0).
		if (P.Y > F.Y)
		{
			Added.Add(FVessaPackerRect{F.X, F.Y, F.Width, P.Y - F.Y});
		}
		if (PBottom < FBottom)
		{
			Added.Add(FVessaPackerRect{F.X, PBottom, F.Width, FBottom - PBottom});
		}
		if (P.X > F.X && P.X < FRight)
		{
			Added.Add(FVessaPackerRect{F.X, F.Y, P.X - F.X, F.Height});
		}
		if (PRight < FRight)
		{
			Added.Add(FVessaPackerRect{PRight, F.Y, FRight - PRight, F.Height});
		}
	}
	// Survivors keep their order; the pieces cut from overlapped rectangles follow them.
	FreeRects.Reset();
	FreeRects.Append(Kept);
	FreeRects.Append(Added);
	SplitAddedCount = Added.Num();
}

void FVessaRectPacker::PruneFreeList()
{
	// Rectangles that survived the split were pruned against each other last time, so only
	// pairs with a rectangle cut by this insertion can hold one inside the other.
	int32 OldCount = FreeRects.Num() - SplitAddedCount;
	for (int32 I = 0; I < FreeRects.Num(); ++I)
	{
		for (int32 J = I + 1; J < FreeRects.Num();)
		{
			if (I < OldCount && J < OldCount)
			{
				J = OldCount;
				continue;
			}
			if (IsContainedIn(FreeRects[I], FreeRects[J]))
			{
				// Of two equal rectangles only this one goes, as the break ends its comparisons.
				FreeRects.RemoveAt(I);
				// OldCount shrinks with each survivor removed, so it keeps marking the first cut
				// piece.
				OldCount -= I < OldCount ? 1 : 0;
				// The next rectangle has moved into slot I; stepping back makes the outer loop
				// visit it.
				--I;
				break;
			}
			if (IsContainedIn(FreeRects[J], FreeRects[I]))
			{
				FreeRects.RemoveAt(J);
				OldCount -= J < OldCount ? 1 : 0;
				continue;
			}
			++J;
		}
	}
}
