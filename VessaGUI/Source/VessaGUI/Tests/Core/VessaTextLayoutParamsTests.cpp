/*
 * Pins the defaults of a new set of text layout parameters and the rule by which two sets compare.
 * The second test changes one field at a time against an untouched set, so a field that the
 * comparison misses is reported by its index.
 */
#include "Core/VessaTextLayoutParams.h"

#include "Core/VessaUIRichTextCustomStyleData.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <functional>

TEST(VessaTextLayoutParams, DefaultsOfANewSet)
{
	const FVessaTextLayoutParams P;
	EXPECT_EQ(P.FontSize, 16.f);
	EXPECT_EQ(P.TabSize, 8.f);
	EXPECT_EQ(P.LineHeightPercentage, 1.f);
	EXPECT_EQ(P.DynamicPixelsPerUnit, 1.f);
	EXPECT_EQ(P.CanvasScale, 1.f);
	// -1 has every bit set, so no tag flag is masked out by default.
	EXPECT_EQ(P.RichTextTagFilterFlags, -1);
	EXPECT_EQ(P.VAlign, 2);
	EXPECT_EQ(P.WrappingPolicy, 1);
	EXPECT_EQ(P.Color, FColor(255, 255, 255, 255));
	EXPECT_FALSE(P.bWorldSpace || P.bPixelSnap || P.bAllowLigatures);
	EXPECT_TRUE(P.bColorFaces);
}

TEST(VessaTextLayoutParams, EqualityIgnoresOnlyTheColour)
{
	const FVessaTextLayoutParams Base;
	FVessaTextLayoutParams Colour;
	Colour.Color = FColor(1, 2, 3, 4);
	// FVessaTextLayout behaves to match: a new colour alone makes no layout due.
	EXPECT_TRUE(Base == Colour);

	UVessaUIRichTextCustomStyleData* Styles = NewObject<UVessaUIRichTextCustomStyleData>(GetTransientPackage());
	const std::function<void(FVessaTextLayoutParams&)> Changes[] = {
		[](FVessaTextLayoutParams& P) { P.Text = TEXT("a"); },
		[](FVessaTextLayoutParams& P) { P.FontSize = 17.f; },
		[](FVessaTextLayoutParams& P) { P.PivotOffset.Y = 0.5f; },
		[](FVessaTextLayoutParams& P) { P.Language = TEXT("fr"); },
		[](FVessaTextLayoutParams& P) { P.RichTextTagFilterFlags = 3; },
		[](FVessaTextLayoutParams& P) { P.CanvasScale = 2.f; },
		[](FVessaTextLayoutParams& P) { P.bColorFaces = false; },
		[Styles](FVessaTextLayoutParams& P) { P.RichTextCustomStyleData = Styles; },
	};
	for (int32 i = 0; i < int32(std::size(Changes)); ++i)
	{
		// A fresh set per round keeps the changes from adding up.
		FVessaTextLayoutParams Changed;
		Changes[i](Changed);
		EXPECT_FALSE(Base == Changed) << "change " << i;
	}
}
