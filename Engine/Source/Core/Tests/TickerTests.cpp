/*
 * Steps a ticker by hand in quarter seconds and records which callbacks ran, checking intervals,
 * call order and removal by return value or by handle.
 */
#include "CoreMinimal.h"
#include "Containers/Ticker.h"

#include <gtest/gtest.h>

TEST(TickerTest, IntervalsAndRemoval)
{
	FTSTicker Ticker;
	TArray<FString> Calls;
	FTSTicker::FDelegateHandle Every = Ticker.AddTicker(u"Every", 0.0f, [&](float) { Calls.Add(u"every"); return true; });
	Ticker.AddTicker(u"Half", 0.5f, [&](float) { Calls.Add(u"half"); return true; });
	Ticker.AddTicker(u"Once", 0.0f, [&](float) { Calls.Add(u"once"); return false; });
	FTSTicker::FDelegateHandle Self;
	// Captured by reference, as the handle is assigned only after the lambda exists. Returning
	// true must not revive a ticker that removed itself.
	Self = Ticker.AddTicker(u"Self", 0.0f, [&](float) { Calls.Add(u"self"); FTSTicker::RemoveTicker(Self); return true; });

	Ticker.Tick(0.25f);
	EXPECT_EQ(Calls, TArray<FString>({u"every", u"once", u"self"}));
	Calls.Reset();
	Ticker.Tick(0.25f); // 0.5 s since added
	EXPECT_EQ(Calls, TArray<FString>({u"every", u"half"}));
	Calls.Reset();
	Ticker.Tick(0.25f); // half fired at 0.5, next at 1.0
	EXPECT_EQ(Calls, TArray<FString>({u"every"}));
	FTSTicker::RemoveTicker(Every);
	Calls.Reset();
	Ticker.Tick(0.25f);
	EXPECT_EQ(Calls, TArray<FString>({u"half"}));
	EXPECT_EQ(Ticker.GetNumTickers(), 1);
}
