/*
 * Checks how settings text becomes an FVessaLocSettings and which diagnostics come out beside it.
 * The tests feed text through Parse, or a directory through VessaLoc::LoadSettings, then compare
 * fields as UTF-8 strings and diagnostics as the one-line texts that Describe builds. The first
 * test pins the defaults, the second the accepted syntax, the third the code, position and
 * severity of rejected lines. Whole messages are compared, so a change of wording in the parser
 * has to be made here too.
 */
#include "VessaLocSettings.h"
#include "VessaLocTestUtil.h"

#include "Misc/FileHelper.h"

#include <gtest/gtest.h>

#include <filesystem>

using Lines = std::vector<std::string>;

namespace
{
// Flattens to std::string so that gtest can compare with a braced Lines literal and print readable
// text on a mismatch.
Lines L(const TArray<FString>& A)
{
	Lines Out;
	for (const FString& S : A) Out.push_back(S.ToUTF8());
	return Out;
}
// Joins each pair as key=value in array order, so a key with two values gives two entries, as
// pt-PT does below.
Lines Pairs(const TArray<TPair<FString, FString>>& A)
{
	Lines Out;
	for (const auto& P : A) Out.push_back(P.Key.ToUTF8() + "=" + P.Value.ToUTF8());
	return Out;
}
FVessaLocSettings Parse(const char* Text, TArray<FVessaLocDiagnostic>& Diags) { return VessaLoc::ParseSettings(U8(Text), Diags); }
}

TEST(VessaLocSettingsTest, DefaultsForAnEmptyOrMissingFile)
{
	TArray<FVessaLocDiagnostic> Diags;
	// The process id keeps test processes that run side by side out of each other's directory.
	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("vessaloc-settings-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Dir);
	// Three routes to the defaults share one diagnostics array: empty text, a directory without a
	// qloc.ini, and an empty directory string. The check after the loop therefore covers all
	// three.
	for (const FVessaLocSettings& S : {Parse("", Diags), VessaLoc::LoadSettings(FString(Dir.string()), &Diags), VessaLoc::LoadSettings(FString(), &Diags)})
	{
		EXPECT_EQ(S.SourceCulture.ToUTF8(), "zh-Hans");
		EXPECT_TRUE(S.TargetCultures.IsEmpty());
		EXPECT_EQ(L(S.SourcePaths), (Lines{"Source"}));
		EXPECT_EQ(L(S.ContentPaths), (Lines{"Content"}));
		EXPECT_EQ(L(S.ExcludePaths), (Lines{"Source/*Editor/*", "Content/Developers/*", "Content/Localization/*"}));
		EXPECT_EQ(S.LoadingPolicy.ToUTF8(), "Editor");
		EXPECT_FALSE(S.Native);
		EXPECT_EQ(S.BatchSize, 40);
		EXPECT_EQ(S.Concurrency, 2);
		EXPECT_EQ(S.Retry, 1);
		EXPECT_EQ(S.Style.ToUTF8(), "Qloc/_style.md");
	}
	EXPECT_TRUE(Diags.IsEmpty());

	// ASSERT ends the test here on failure, because the checks below mean nothing unless the file
	// was written.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(U8("[VessaLoc]\nSourceCulture=en\nBogus=1\n"), *FString((Dir / "qloc.ini").string())));
	const FVessaLocSettings Loaded = VessaLoc::LoadSettings(FString(Dir.string()), &Diags);
	EXPECT_EQ(Loaded.SourceCulture.ToUTF8(), "en");
	// Diags was empty until now, so this is the only entry. Bogus stands on the third line, and
	// the SourceCulture before it is still taken.
	EXPECT_EQ(Describe(Diags), (Lines{"1016 3:1 VessaLoc does not read 'Bogus' in [VessaLoc]; it reads SourceCulture and TargetCultures"}));
	std::filesystem::remove_all(Dir);
}

TEST(VessaLocSettingsTest, ListsFallbacksAndValues)
{
	TArray<FVessaLocDiagnostic> Diags;
	// The text opens with a UTF-8 byte order mark and a comment, and its first section name is in
	// lower case; none of these may raise a diagnostic.
	const FVessaLocSettings S = Parse(
		"\xEF\xBB\xBF; settings\n"
		"[vessaloc]\n"
		"TargetCultures=fr, de, fr\n"
		"+TargetCultures=ja,,de\n"
		"[Fallback]\n"
		"pt-PT = pt-BR, es\n"
		"pt-BR=es # Brazil\n"
		"[Gather]\n"
		"ExcludePaths=A\n"
		"+ExcludePaths=B\n"
		"+ContentPaths=Extra;Two\n"
		"EditorOnlyData=TRUE\n"
		"[Publish]\n"
		"Mode=native\n"
		"LoadingPolicy=always\n"
		"[Translate]\n"
		"Profile=base ; gone\n"
		"Profile.fr=formal\n"
		"Fallback=deepl\n"
		"Retry=0\n"
		"Concurrency=+8\n"
		"BatchSize=99999999999\n"
		"LocalOnly=UI,Cards\n",
		Diags);
	EXPECT_EQ(Describe(Diags), Lines{});
	// The plain assignment gives fr and de with the repeated fr dropped; the + line then adds ja
	// and skips both the empty item and the second de.
	EXPECT_EQ(L(S.TargetCultures), (Lines{"fr", "de", "ja"}));
	EXPECT_EQ(Pairs(S.Fallbacks), (Lines{"pt-PT=pt-BR", "pt-PT=es", "pt-BR=es"}));
	// A plain assignment replaces the default list, and the + line after it appends.
	EXPECT_EQ(L(S.ExcludePaths), (Lines{"A", "B"}));
	// With + alone the default stays in front. A semicolon with no space before it belongs to the
	// value, while 'base ; gone' is cut to base.
	EXPECT_EQ(L(S.ContentPaths), (Lines{"Content", "Extra;Two"}));
	EXPECT_TRUE(S.EditorOnlyData);
	EXPECT_TRUE(S.Native);
	EXPECT_EQ(S.LoadingPolicy.ToUTF8(), "Always");
	EXPECT_EQ(S.Profile.ToUTF8(), "base");
	EXPECT_EQ(Pairs(S.CultureProfiles), (Lines{"fr=formal"}));
	EXPECT_EQ(S.TranslateFallback.ToUTF8(), "deepl");
	EXPECT_EQ(S.Retry, 0);
	EXPECT_EQ(S.Concurrency, 8);
	// Past the range it saturates rather than wrapping to some small number.
	EXPECT_EQ(S.BatchSize, INT32_MAX);
	EXPECT_EQ(L(S.LocalOnly), (Lines{"UI", "Cards"}));

	TArray<FVessaLocDiagnostic> More;
	EXPECT_EQ(L(Parse("[Gather]\n+ExcludePaths=B\n", More).ExcludePaths),
		(Lines{"Source/*Editor/*", "Content/Developers/*", "Content/Localization/*", "B"}));
	EXPECT_TRUE(More.IsEmpty());
}

TEST(VessaLocSettingsTest, ProblemsKeepTheFieldAndGoOn)
{
	struct FCase
	{
		const char* Text;
		Lines Expected;
	};
	// 1015 goes with a line or value that cannot be used, 1016 with a name or place that is not
	// read. After a broken or unknown section header no section is open, so the key under it gets
	// a diagnostic of its own. The [gather] case shows that a message repeats the section as the
	// text spells it.
	const FCase Cases[] = {
		{"SourceCulture=en", {"1016 1:1 'SourceCulture' is outside the [VessaLoc], [Fallback], [Gather], [Publish] and [Translate] sections and is not read"}},
		{"[Other]\nKey=1", {"1016 1:1 VessaLoc does not read a [Other] section; the sections are [VessaLoc], [Fallback], [Gather], [Publish] and [Translate]",
			"1016 2:1 'Key' is outside the [VessaLoc], [Fallback], [Gather], [Publish] and [Translate] sections and is not read"}},
		{"[VessaLoc\nSourceCulture=en", {"1015 1:1 a section line ends with ']'",
			"1016 2:1 'SourceCulture' is outside the [VessaLoc], [Fallback], [Gather], [Publish] and [Translate] sections and is not read"}},
		{"[VessaLoc]\njust words", {"1015 2:1 expected key=value, not 'just words'"}},
		{"[VessaLoc]\nSourceCulture=", {"1015 2:1 SourceCulture is empty"}},
		{"[Fallback]\npt-PT=", {"1015 2:1 a fallback is <culture>=<culture it falls back to>, as in pt-PT=pt-BR"}},
		{"[Fallback]\n= fr", {"1015 2:1 a fallback is <culture>=<culture it falls back to>, as in pt-PT=pt-BR"}},
		{"[gather]\nMetaData=yes", {"1015 2:1 [gather] MetaData is true or false, not 'yes'"}},
		{"[Gather]\nPaths=x", {"1016 2:1 VessaLoc does not read 'Paths' in [Gather]; it reads SourcePaths, ContentPaths, ExcludePaths, EditorOnlyData and MetaData"}},
		{"[Publish]\nMode=Both\nLoadingPolicy=Never", {"1015 2:1 [Publish] Mode is Source or Native, not 'Both'",
			"1015 3:1 [Publish] LoadingPolicy is Editor, Always or Game, not 'Never'"}},
		{"[Publish]\nStyle=x", {"1016 2:1 VessaLoc does not read 'Style' in [Publish]; it reads Mode and LoadingPolicy"}},
		{"[Translate]\nBatchSize=0", {"1015 2:1 [Translate] BatchSize is a whole number of at least 1, not '0'"}},
		{"[Translate]\nRetry=1.5\nConcurrency=-99999999999\nBatchSize=\nRetry=+", {"1015 2:1 [Translate] Retry is a whole number of at least 0, not '1.5'",
			"1015 3:1 [Translate] Concurrency is a whole number of at least 1, not '-99999999999'",
			"1015 4:1 [Translate] BatchSize is a whole number of at least 1, not ''", "1015 5:1 [Translate] Retry is a whole number of at least 0, not '+'"}},
		{"[Translate]\nProfile.=x", {"1016 2:1 VessaLoc does not read 'Profile.' in [Translate]; it reads Profile, Profile.<culture>, Fallback, BatchSize, Concurrency, Retry, Style and LocalOnly"}},
	};
	for (const FCase& C : Cases)
	{
		TArray<FVessaLocDiagnostic> Diags;
		const FVessaLocSettings S = Parse(C.Text, Diags);
		EXPECT_EQ(Describe(Diags), C.Expected) << C.Text;
		for (const FVessaLocDiagnostic& D : Diags) EXPECT_EQ(D.Severity, D.Code == 1015 ? EVessaLocSeverity::Error : EVessaLocSeverity::Warning);
		// The cases name these fields only outside their section or with a rejected value, so the
		// defaults must survive every one of them.
		EXPECT_EQ(S.SourceCulture.ToUTF8(), "zh-Hans") << C.Text;
		EXPECT_EQ(S.BatchSize, 40) << C.Text;
		EXPECT_EQ(S.Retry, 1) << C.Text;
		EXPECT_EQ(S.Concurrency, 2) << C.Text;
		EXPECT_FALSE(S.MetaData) << C.Text;
		EXPECT_EQ(S.LoadingPolicy.ToUTF8(), "Editor") << C.Text;
		EXPECT_TRUE(S.Fallbacks.IsEmpty()) << C.Text;
	}
}
