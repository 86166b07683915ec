/*
 * Works out the reading direction of UTF-16 text with ICU, either as one base direction or as a
 * list of runs that each read one way. The runs cover the text from 0 to Length without gaps, and
 * neighbouring runs differ in direction. If ICU fails, the whole text becomes one run in the base
 * direction.
 */
#include "Internationalization/TextBiDi.h"

#include <unicode/ubidi.h>

#include <memory>

namespace
{
struct FBidiCloser
{
	void operator()(UBiDi* Bidi) const { ubidi_close(Bidi); }
};
} // namespace

namespace TextBiDi
{
ETextDirection ComputeBaseDirection(const TCHAR* Text, int32 Length)
{
	if (!Text || Length <= 0)
	{
		return ETextDirection::LeftToRight;
	}
	// ICU goes by the first strongly directional character; text with none, such as "123", comes
	// back neutral and counts as left to right.
	const UBiDiDirection Direction = ubidi_getBaseDirection(reinterpret_cast<const UChar*>(Text), Length);
	return Direction == UBIDI_RTL ? ETextDirection::RightToLeft : ETextDirection::LeftToRight;
}

ETextDirection ComputeTextDirection(const TCHAR* Text, int32 Length, ETextDirection BaseDirection,
	TArray<FTextDirectionInfo>& OutRuns)
{
	OutRuns.Reset();
	const ETextDirection Base = BaseDirection == ETextDirection::RightToLeft ? ETextDirection::RightToLeft : ETextDirection::LeftToRight;
	if (!Text || Length <= 0)
	{
		return Base;
	}
	auto WholeText = [&]()
	{
		OutRuns.Reset();
		OutRuns.Add(FTextDirectionInfo{0, Length, Base});
		return Base;
	};
	UErrorCode Status = U_ZERO_ERROR;
	std::unique_ptr<UBiDi, FBidiCloser> Bidi(ubidi_openSized(Length, 0, &Status));
	if (U_FAILURE(Status) || !Bidi)
	{
		return WholeText();
	}
	ubidi_setPara(Bidi.get(), reinterpret_cast<const UChar*>(Text), Length,
		Base == ETextDirection::RightToLeft ? UBIDI_RTL : UBIDI_LTR, nullptr, &Status);
	if (U_FAILURE(Status))
	{
		return WholeText();
	}
	const UBiDiDirection Overall = ubidi_getDirection(Bidi.get());
	if (Overall != UBIDI_MIXED)
	{
		OutRuns.Add(FTextDirectionInfo{0, Length, Overall == UBIDI_RTL ? ETextDirection::RightToLeft : ETextDirection::LeftToRight});
		return OutRuns[0].TextDirection;
	}
	// Logical runs: walk the text and ask for the run that starts at each position.
	int32 Start = 0;
	while (Start < Length)
	{
		int32 Limit = 0;
		UBiDiLevel Level = 0;
		ubidi_getLogicalRun(Bidi.get(), Start, &Limit, &Level);
		// Without progress the loop would never end, so the runs gathered so far give way to a
		// single one.
		if (Limit <= Start)
		{
			return WholeText();
		}
		// Odd levels read right to left. With a left-to-right base, two Hebrew letters followed by
		// "12 x" get levels 1, 2 and 0, which gives the runs {0, 2, right to left} and {2, 4, left
		// to right}.
		const ETextDirection Direction = (Level & 1) ? ETextDirection::RightToLeft : ETextDirection::LeftToRight;
		// Runs of different even (or odd) levels read in one direction: they make one run here.
		if (OutRuns.Num() > 0 && OutRuns.Last().TextDirection == Direction)
		{
			OutRuns.Last().Length += Limit - Start;
		}
		else
		{
			OutRuns.Add(FTextDirectionInfo{Start, Limit - Start, Direction});
		}
		Start = Limit;
	}
	return OutRuns.Num() == 1 ? OutRuns[0].TextDirection : ETextDirection::Mixed;
}
} // namespace TextBiDi
