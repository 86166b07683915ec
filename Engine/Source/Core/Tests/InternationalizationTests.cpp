/*
 * Checks the fallback order of culture names and what a change of the current culture sets off.
 * The second test works on the shared instance: it counts notices through a delegate and compares
 * the text revision before and after.
 */
#include "CoreMinimal.h"
#include "Internationalization/Internationalization.h"

#include <gtest/gtest.h>

TEST(InternationalizationTest, PrioritizedCultureNames)
{
	struct FCase
	{
		const TCHAR* Name;
		TArray<FString> Expected;
	};
	// Fallback goes from the most to the least specific name, with language and region ahead of
	// language and script. An underscore is read as a hyphen, and an unknown language falls back
	// to "en" alone.
	const FCase Cases[] = {
		{u"zh-Hant-TW", {u"zh-Hant-TW", u"zh-TW", u"zh-Hant", u"zh"}},
		{u"zh-TW", {u"zh-TW", u"zh"}},
		{u"fr_CA", {u"fr-CA", u"fr"}},
		{u"de", {u"de"}},
		{u"xx-YY", {u"en"}},
		{u"", {u"en"}},
	};
	for (const FCase& C : Cases)
		EXPECT_EQ(FInternationalization::Get().GetPrioritizedCultureNames(C.Name), C.Expected) << TCHAR_TO_UTF8(C.Name);
}

TEST(InternationalizationTest, CurrentCultureChangeBroadcastsAndRightToLeft)
{
	FInternationalization& I18N = FInternationalization::Get();
	int32 Changes = 0;
	const FDelegateHandle H = I18N.OnCultureChanged().AddLambda([&] { ++Changes; });
	const uint16 Revision = FTextLocalizationManager::Get().GetTextRevision();
	// A refused culture must add neither a notice nor a revision.
	EXPECT_FALSE(I18N.SetCurrentCulture(u"xx"));
	EXPECT_TRUE(I18N.SetCurrentCulture(u"ar-EG"));
	EXPECT_TRUE(I18N.GetCurrentCulture()->IsRightToLeft());
	EXPECT_TRUE(I18N.SetCurrentCulture(u"ar-EG")); // same culture: no second notice
	EXPECT_TRUE(I18N.SetCurrentCulture(u"en"));
	EXPECT_FALSE(I18N.GetCurrentCulture()->IsRightToLeft());
	EXPECT_EQ(Changes, 2);
	EXPECT_EQ(FTextLocalizationManager::Get().GetTextRevision(), Revision + 2);
	// The lambda refers to the local Changes, so it must be unbound before this function returns.
	I18N.OnCultureChanged().Remove(H);
}
