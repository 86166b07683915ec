#pragma once
// The project's localization settings, Qloc/qloc.ini:
//   [VessaLoc]   SourceCulture, TargetCultures
//   [Fallback]   <culture>=<culture it falls back to>[, ...]
//   [Gather]     SourcePaths, ContentPaths, ExcludePaths, EditorOnlyData, MetaData
//   [Publish]    Mode (Source or Native), LoadingPolicy (Editor, Always or Game)
//   [Translate]  Profile, Profile.<culture>, Fallback, BatchSize, Concurrency, Retry, Style, LocalOnly
// The file has its own reader, not the engine's configuration: it never fails as a whole, and
// whatever cannot be read keeps its default (errors 1015, warnings 1016, at column 1).
#include "CoreMinimal.h"
#include "Templates/Tuple.h"
#include "VessaLocDiagnostic.h"

struct FVessaLocSettings
{
	FString SourceCulture = TEXT("zh-Hans");
	TArray<FString> TargetCultures;
	// (culture, fallback culture), in file order.
	TArray<TPair<FString, FString>> Fallbacks;

	TArray<FString> SourcePaths = {TEXT("Source")};
	TArray<FString> ContentPaths = {TEXT("Content")};
	TArray<FString> ExcludePaths = {TEXT("Source/*Editor/*"), TEXT("Content/Developers/*"), TEXT("Content/Localization/*")};
	bool EditorOnlyData = false;
	bool MetaData = false;

	// [Publish] Mode: Native when true, Source when false.
	bool Native = false;
	FString LoadingPolicy = TEXT("Editor");

	FString Profile;
	// (culture, profile) from the Profile.<culture> keys.
	TArray<TPair<FString, FString>> CultureProfiles;
	// [Translate] Fallback.
	FString TranslateFallback;
	int32 BatchSize = 40;
	int32 Concurrency = 2;
	int32 Retry = 1;
	FString Style = TEXT("Qloc/_style.md");
	TArray<FString> LocalOnly;
};

namespace VessaLoc
{
// The settings of <Folder>/qloc.ini; the defaults when the folder is empty or the file is
// missing or unreadable. Diagnostics, when asked for, are appended.
VESSALOC_API FVessaLocSettings LoadSettings(const FString& Folder, TArray<FVessaLocDiagnostic>* Diagnostics = nullptr);
VESSALOC_API FVessaLocSettings ParseSettings(const FString& Text, TArray<FVessaLocDiagnostic>& Diagnostics);
}
