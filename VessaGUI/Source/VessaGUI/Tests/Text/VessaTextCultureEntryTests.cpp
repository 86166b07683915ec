/*
 * Checks how a culture name becomes a prioritised list of names: script forms for Chinese, a
 * fallback for names such as xx-YY, and a cache in front. The first test hands in the engine's
 * list itself, while the others ask for the finished one. Cache entries outlive a lookup, so the
 * last test compares counts with an earlier reading or fills the cache to a known size first.
 */
#include "Text/VessaTextCultureEntry.h"

#include "Internationalization/Internationalization.h"

#include <gtest/gtest.h>

TEST(VessaTextCulture, ChineseNamesGainTheirScriptForms)
{
	struct FCase
	{
		const TCHAR* Name;
		TArray<FString> Engine;
		TArray<FString> Expected;
	};
	// TW, HK and MO bring Hant; a bare zh, CN and 419 bring Hans. Each script form goes ahead of
	// the plain name it refines, and a plain zh that the engine did not list, as for mo, is not
	// added.
	const FCase Cases[] = {
		{TEXT("zh-TW"), {TEXT("zh-TW"), TEXT("zh")}, {TEXT("zh-Hant-TW"), TEXT("zh-TW"), TEXT("zh-Hant"), TEXT("zh")}},
		{TEXT("zh"), {TEXT("zh")}, {TEXT("zh-Hans"), TEXT("zh")}},
		{TEXT("zh_hk"), {TEXT("zh-HK"), TEXT("zh")}, {TEXT("zh-Hant-HK"), TEXT("zh-HK"), TEXT("zh-Hant"), TEXT("zh")}},
		{TEXT("ZH-mo"), {TEXT("zh-MO")}, {TEXT("zh-Hant-MO"), TEXT("zh-MO"), TEXT("zh-Hant")}},
		{TEXT("zh-CN"), {TEXT("zh-CN"), TEXT("zh")}, {TEXT("zh-Hans-CN"), TEXT("zh-CN"), TEXT("zh-Hans"), TEXT("zh")}},
		// The script written in the name wins over the region's.
		{TEXT("zh-Hans-HK"), {TEXT("zh-HK"), TEXT("zh")}, {TEXT("zh-Hans-HK"), TEXT("zh-HK"), TEXT("zh-Hans"), TEXT("zh")}},
		// A list that already names a script is left alone.
		{TEXT("zh-Hant-TW"), {TEXT("zh-Hant-TW"), TEXT("zh-TW"), TEXT("zh-Hant"), TEXT("zh")},
			{TEXT("zh-Hant-TW"), TEXT("zh-TW"), TEXT("zh-Hant"), TEXT("zh")}},
		{TEXT("zh-419"), {TEXT("zh")}, {TEXT("zh-Hans-419"), TEXT("zh-Hans"), TEXT("zh")}},
		{TEXT("ja-JP"), {TEXT("ja-JP"), TEXT("ja")}, {TEXT("ja-JP"), TEXT("ja")}},
	};
	for (const FCase& Case : Cases)
	{
		// A copy, because AddChineseScriptFallback edits the array in place.
		TArray<FString> Names = Case.Engine;
		VessaUI::AddChineseScriptFallback(Case.Name, Names);
		EXPECT_EQ(Names, Case.Expected) << TCHAR_TO_UTF8(Case.Name);
	}
}

TEST(VessaTextCulture, UnknownCulturesFallBackToTheirOwnLanguage)
{
	struct FCase
	{
		const TCHAR* Name;
		TArray<FString> Expected;
	};
	const FCase Cases[] = {
		{TEXT("xx-YY"), {TEXT("xx-YY"), TEXT("xx")}},
		{TEXT("xx"), {TEXT("xx")}},
		{TEXT("fr_CA"), {TEXT("fr-CA"), TEXT("fr")}},
		{TEXT("zh_hk"), {TEXT("zh-Hant-HK"), TEXT("zh-HK"), TEXT("zh-Hant"), TEXT("zh")}},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VessaUI::BuildPrioritizedCultureNames(Case.Name), Case.Expected) << TCHAR_TO_UTF8(Case.Name);
	}
	// English itself keeps whatever the engine answers.
	EXPECT_EQ(VessaUI::BuildPrioritizedCultureNames(TEXT("en-US")), FInternationalization::Get().GetPrioritizedCultureNames(TEXT("en-US")));
}

TEST(VessaTextCulture, EntriesNameTheirLanguageAndTheCacheIsEmptiedWhenFull)
{
	FInternationalization& I18N = FInternationalization::Get();
	const FString Saved = I18N.GetCurrentCulture()->GetName();
	ASSERT_TRUE(I18N.SetCurrentCulture(TEXT("de-DE")));
	// An empty name asks for the current culture, here de-DE.
	const FVessaTextCultureEntry Current = VessaUI::GetPrioritizedCultureNames(FString());
	EXPECT_EQ(Current.Language, TEXT("de-DE"));
	EXPECT_EQ(Current.CultureNames, (TArray<FString>{TEXT("de-DE"), TEXT("de")}));
	EXPECT_EQ(Current.ShaperLanguage, 0u);
	// The checks since the switch are EXPECTs, which carry on after a failure, so the saved
	// culture is put back either way.
	I18N.SetCurrentCulture(Saved);

	// Keys ignore case: one entry serves both spellings.
	VessaUI::GetPrioritizedCultureNames(TEXT("qa-AA"));
	const int32 Before = VessaUI::GetCachedCultureNameCount();
	EXPECT_EQ(VessaUI::GetPrioritizedCultureNames(TEXT("QA-aa")).CultureNames, (TArray<FString>{TEXT("qa-AA"), TEXT("qa")}));
	EXPECT_EQ(VessaUI::GetCachedCultureNameCount(), Before);

	// Tops the cache up to 64 entries from whatever it already holds. The next new name then
	// empties it and is stored alone, which gives a count of 1, not 65.
	for (int32 I = 0; VessaUI::GetCachedCultureNameCount() < 64; ++I)
	{
		VessaUI::GetPrioritizedCultureNames(FString::Printf(TEXT("qb-%d"), 100 + I));
	}
	VessaUI::GetPrioritizedCultureNames(TEXT("qc-ZZ"));
	EXPECT_EQ(VessaUI::GetCachedCultureNameCount(), 1);
	EXPECT_EQ(VessaUI::GetPrioritizedCultureNames(TEXT("qc-zz")).CultureNames, (TArray<FString>{TEXT("qc-ZZ"), TEXT("qc")}));
}
