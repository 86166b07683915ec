/*
 * Checks a rectangle packer that keeps a list of free rectangles, which may overlap, and a list of
 * placed ones. Insert takes a size and a rule number from 0 to 4, and answers with the placed
 * rectangle or with a height of 0 when nothing was placed. The tests compare exact positions for
 * small cases, then fill a bin under each rule and check the geometry of both lists.
 */
#include "Library/VessaRectPacker.h"

#include <gtest/gtest.h>

namespace
{
using R = FVessaPackerRect;
}

TEST(VessaRectPacker, AFullBinRequestLeavesNothingFree)
{
	FVessaRectPacker Packer;
	Packer.Init(256, 256, false);
	EXPECT_EQ(Packer.Insert(256, 256, 2), (R{0, 0, 256, 256}));
	EXPECT_EQ(Packer.FreeRects.Num(), 0);
	EXPECT_EQ(Packer.Insert(1, 1, 2).Height, 0);
	EXPECT_EQ(Packer.UsedRects.Num(), 1);
}

TEST(VessaRectPacker, SplittingLeavesTheMaximalFreeRectanglesInOrder)
{
	FVessaRectPacker Packer;
	Packer.Init(100, 100, false);
	EXPECT_EQ(Packer.Insert(10, 20, 0), (R{0, 0, 10, 20}));
	ASSERT_EQ(Packer.FreeRects.Num(), 2);
	// The 10 x 20 corner leaves everything below it and everything to its right. These two overlap
	// in the area from (10, 20) on, because each free rectangle is kept as large as possible.
	EXPECT_EQ(Packer.FreeRects[0], (R{0, 20, 100, 80}));
	EXPECT_EQ(Packer.FreeRects[1], (R{10, 0, 90, 100}));
	EXPECT_FALSE(Packer.IsEmpty());
}

TEST(VessaRectPacker, RotationTurnsARequestThatOnlyFitsTurned)
{
	FVessaRectPacker Packer;
	Packer.Init(10, 30, false);
	EXPECT_EQ(Packer.Insert(30, 10, 2).Height, 0);
	Packer.Reset(10, 30, true);
	// The result carries the turned size, so the caller can tell from width 10 and height 30 that
	// the request was rotated.
	EXPECT_EQ(Packer.Insert(30, 10, 2), (R{0, 0, 10, 30}));
}

TEST(VessaRectPacker, FailedRequestsChangeNothing)
{
	FVessaRectPacker Packer;
	Packer.Init(64, 64, true);
	Packer.Insert(8, 8, 0);
	const TArray<R> Free = Packer.FreeRects;
	for (const int32 Rule : {0, 1, 2, 3, 4})
	{
		EXPECT_EQ(Packer.Insert(65, 65, Rule).Height, 0) << Rule;
	}
	// Rule numbers outside 0 to 4 place nothing, even though a 1 x 1 request would fit.
	for (const int32 Rule : {5, -1, 100})
	{
		EXPECT_EQ(Packer.Insert(1, 1, Rule).Height, 0) << Rule;
	}
	EXPECT_EQ(Packer.FreeRects, Free);
	EXPECT_EQ(Packer.UsedRects.Num(), 1);
}

TEST(VessaRectPacker, EveryRuleFillsABinWithoutOverlap)
{
	for (const int32 Rule : {0, 1, 2, 3, 4})
	{
		FVessaRectPacker Packer;
		// Rotation is on for the odd rules 1 and 3 and off for the others.
		Packer.Init(128, 128, Rule % 2 == 1);
		int32 Area = 0;
		for (int32 I = 0; I < 200; ++I)
		{
			// Widths run from 3 to 15 and heights from 2 to 12. As 13 and 11 share no factor, the
			// first 143 requests cover each pair of sizes once.
			const int32 W = 3 + (I * 7) % 13;
			const int32 H = 2 + (I * 5) % 11;
			const R Placed = Packer.Insert(W, H, Rule);
			if (Placed.Height == 0)
			{
				continue;
			}
			EXPECT_GE(Placed.X, 0);
			EXPECT_GE(Placed.Y, 0);
			EXPECT_LE(Placed.X + Placed.Width, 128);
			EXPECT_LE(Placed.Y + Placed.Height, 128);
			// The product is the same whether or not the rectangle was turned.
			Area += W * H;
		}
		for (int32 A = 0; A < Packer.UsedRects.Num(); ++A)
		{
			for (int32 B = A + 1; B < Packer.UsedRects.Num(); ++B)
			{
				const R& P = Packer.UsedRects[A];
				const R& Q = Packer.UsedRects[B];
				// Strict comparisons let rectangles share an edge: one ending at X = 10 and one
				// starting there do not overlap.
				const bool bOverlap = P.X < Q.X + Q.Width && Q.X < P.X + P.Width && P.Y < Q.Y + Q.Height && Q.Y < P.Y + P.Height;
				EXPECT_FALSE(bOverlap) << "rule " << Rule << " rects " << A << ", " << B;
			}
		}
		// The free list stays maximal: no free rectangle lies inside another.
		for (int32 A = 0; A < Packer.FreeRects.Num(); ++A)
		{
			for (int32 B = 0; B < Packer.FreeRects.Num(); ++B)
			{
				const R& P = Packer.FreeRects[A];
				const R& Q = Packer.FreeRects[B];
				// Here the comparisons include equality, so two identical free rectangles would
				// also be reported. A rectangle lies inside itself, hence the A != B test below.
				const bool bInside = P.X >= Q.X && P.Y >= Q.Y && P.X + P.Width <= Q.X + Q.Width && P.Y + P.Height <= Q.Y + Q.Height;
				EXPECT_FALSE(A != B && bInside) << "rule " << Rule << " free " << A << " inside " << B;
			}
		}
		// MaxRects packs these sizes densely; a fault in splitting or pruning loses most of the bin.
		EXPECT_GT(Area, 128 * 128 * 7 / 10) << Rule;
	}
}

TEST(VessaRectPacker, AnOffsetFreeRectGivesTextureCoordinates)
{
	FVessaRectPacker Packer;
	Packer.Init(256, 256, false);
	Packer.ResetWithFreeRect(R{512, 256, 256, 256});
	// Positions come out in the coordinates of the free rectangle, so its corner (512, 256) is the
	// first place used rather than (0, 0).
	EXPECT_EQ(Packer.Insert(10, 12, 2), (R{512, 256, 10, 12}));
	// The strip below (256 x 244) leaves less area than the one to the right (246 x 256).
	EXPECT_EQ(Packer.Insert(246, 12, 2), (R{512, 268, 246, 12}));
	EXPECT_EQ(Packer.Insert(257, 1, 2).Height, 0);
}

TEST(VessaRectPacker, ContactPointPrefersTheCornerNextToPlacedRectangles)
{
	FVessaRectPacker Packer;
	Packer.Init(100, 100, false);
	Packer.Insert(50, 50, 4);
	// Touching the first rectangle and the bin's edge beats any lone corner.
	const R Second = Packer.Insert(50, 50, 4);
	EXPECT_TRUE((Second == R{50, 0, 50, 50}) || (Second == R{0, 50, 50, 50}));
	// The last free corner touches the right and bottom edges of the bin, 50 each, and shares one
	// 50 long side with the second rectangle. The first meets it only at a point and adds nothing.
	EXPECT_EQ(Packer.ContactPointScore(50, 50, 50, 50), 100 + 50);
}
