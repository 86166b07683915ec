/*
 * Decides whether two queued players may meet: mode and party size must agree and name themselves
 * as the reason when they do not, while the Elo rule widens its window with the waiting time, and
 * the factory at the end builds all three from the settings.
 */
#include "TarnMatchDimension.h"

#include "TarnNetSettings.h"

#include <cmath>

bool FTarnModeDimension::IsCompatible(const FTarnQueueEntry& A, const FTarnQueueEntry& B, FString& OutReason) const
{
	if (A.Mode.Equals(B.Mode, ESearchCase::IgnoreCase))
	{
		return true;
	}
	OutReason = TEXT("mode");
	return false;
}

bool FTarnPartySizeDimension::IsCompatible(const FTarnQueueEntry& A, const FTarnQueueEntry& B, FString& OutReason) const
{
	if (A.PartySize == B.PartySize)
	{
		return true;
	}
	OutReason = TEXT("partySize");
	return false;
}

float FTarnEloDimension::Distance(const FTarnQueueEntry& A, const FTarnQueueEntry& B) const
{
	return std::fabs(float(A.Elo) - float(B.Elo));
}

bool FTarnEloDimension::AcceptsWait(const FTarnQueueEntry& A, const FTarnQueueEntry& B, double WaitSeconds) const
{
	// A negative wait counts as 0. With a Base of 100 and a Growth of 20, ten seconds allow a gap
	// of 300.
	return double(Distance(A, B)) <= (WaitSeconds > 0.0 ? WaitSeconds : 0.0) * double(Growth) + double(Base);
}

TArray<TSharedRef<ITarnMatchDimension>> TarnMakeDefaultMatchDimensions()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	TArray<TSharedRef<ITarnMatchDimension>> Dimensions;
	Dimensions.Add(MakeShared<FTarnModeDimension>());
	Dimensions.Add(MakeShared<FTarnPartySizeDimension>());
	Dimensions.Add(MakeShared<FTarnEloDimension>(Settings ? Settings->MatchBaseEloWindow : 100.f, Settings ? Settings->MatchEloGrowthPerSecond : 20.f));
	return Dimensions;
}
