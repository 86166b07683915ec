#pragma once
// The online benchmarks' temporary project: -ProjectDir points at a fresh folder and the project
// is named Marrowvale, so logs and store files land where the game's would; the folder goes at exit.
#include "Misc/App.h"
#include "Misc/CommandLine.h"

#include <cstdlib>
#include <filesystem>
#include <string>

struct FTarnBenchProject
{
	FTarnBenchProject()
	{
		std::string Pattern = (std::filesystem::temp_directory_path() / "tarnbench-XXXXXX").string();
		if (mkdtemp(Pattern.data())) Path = Pattern;
		FCommandLine::Set(*(FString(TEXT("-ProjectDir=\"")) + FString::FromUTF8(Path) + TEXT("\"")));
		FApp::SetProjectName(TEXT("Marrowvale"));
	}
	~FTarnBenchProject()
	{
		std::error_code Ignored;
		std::filesystem::remove_all(Path, Ignored);
	}
	std::string Path;
};
