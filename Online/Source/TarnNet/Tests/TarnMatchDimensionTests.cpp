/*
 * Pins down the rules by which two queue entries may be matched: mode and party size give a plain
 * yes or no, while rating has a window that widens with waiting. One test takes the default
 * dimensions, checks their order and traits, then calls each rule directly with entries built by
 * hand.
 */
#include "TarnMatchDimension.h"
#include "TarnNetSettings.h"
#include "TarnTestProject.h"

#include <gtest/gtest.h>

namespace
{
FTarnQueueEntry Entry(const TCHAR* Mode, int32 Elo, int32 PartySize = 1)
{
	FTarnQueueEntry Out;
	Out.Mode = Mode;
	Out.Elo = Elo;
	Out.PartySize = PartySize;
	return Out;
}
}

TEST(TarnMatchDimension, TheThreeDefaultsInOrderWithTheirRules)
{
	TTarnScopedValue<float> Base(GetMutableDefault<UTarnNetSettings>()->MatchBaseEloWindow, 100.f);
	TTarnScopedValue<float> Growth(GetMutableDefault<UTarnNetSettings>()->MatchEloGrowthPerSecond, 20.f);
	const TArray<TSharedRef<ITarnMatchDimension>> Dimensions = TarnMakeDefaultMatchDimensions();
	ASSERT_EQ(Dimensions.Num(), 3);
	const char* Names[] = {"Mode", "PartySize", "Elo"};
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_EQ(Dimensions[Index]->GetName().ToUTF8(), Names[Index]);
		EXPECT_EQ(Dimensions[Index]->IsWindowed(), Index == 2);
		EXPECT_EQ(Dimensions[Index]->Weight(), Index == 2 ? 1.f : 0.f);
	}
	const ITarnMatchDimension& Mode = *Dimensions[0];
	const ITarnMatchDimension& Party = *Dimensions[1];
	const ITarnMatchDimension& Elo = *Dimensions[2];
	FString Reason;
	EXPECT_TRUE(Mode.IsCompatible(Entry(TEXT("1v1"), 1000), Entry(TEXT("1V1"), 2000), Reason));
	EXPECT_FALSE(Mode.IsCompatible(Entry(TEXT("1v1"), 1000), Entry(TEXT("2v2"), 1000), Reason));
	EXPECT_EQ(Reason.ToUTF8(), "mode");
	EXPECT_FALSE(Party.IsCompatible(Entry(TEXT("2v2"), 1000, 2), Entry(TEXT("2v2"), 1000, 1), Reason));
	EXPECT_EQ(Reason.ToUTF8(), "partySize");
	// Mode is not windowed, so its waiting check passes even for different modes; IsCompatible is
	// what keeps them apart.
	EXPECT_TRUE(Mode.AcceptsWait(Entry(TEXT("a"), 0), Entry(TEXT("b"), 5000), 0.0));

	// 1200 and 1150 are 50 apart in either order; 300 apart needs 10 s of waiting.
	EXPECT_EQ(Elo.Distance(Entry(TEXT("1v1"), 1200), Entry(TEXT("1v1"), 1150)), 50.f);
	EXPECT_EQ(Elo.Distance(Entry(TEXT("1v1"), 1150), Entry(TEXT("1v1"), 1200)), 50.f);
	struct FCase
	{
		int32 Gap;
		double Wait;
		bool bAccepted;
	};
	// The window is 100 + 20 per second, limit included: 10 s give 300, but 9.9 s give 298 and
	// refuse a gap of 300. A negative wait counts as zero; unclamped, -5 s would shrink the window
	// to 0 and refuse 100.
	const FCase Cases[] = {{100, 0.0, true}, {101, 0.0, false}, {300, 10.0, true}, {300, 9.9, false}, {100, -5.0, true}, {101, -5.0, false}};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Elo.AcceptsWait(Entry(TEXT("1v1"), 1000), Entry(TEXT("1v1"), 1000 + Case.Gap), Case.Wait), Case.bAccepted)
			<< Case.Gap << " after " << Case.Wait;
	}
}
