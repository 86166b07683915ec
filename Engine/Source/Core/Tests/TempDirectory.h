#pragma once
// A fresh folder under the system temp directory for one test, removed with everything in it.
#include "Containers/UnrealString.h"

#include <cstdlib>
#include <filesystem>
#include <string>

struct FTempDirectory
{
	FTempDirectory()
	{
		std::string Pattern = (std::filesystem::temp_directory_path() / "mvtest-XXXXXX").string();
		if (mkdtemp(Pattern.data())) Path = Pattern;
	}
	~FTempDirectory()
	{
		std::error_code Ignored;
		if (!Path.empty()) std::filesystem::remove_all(Path, Ignored);
	}
	FTempDirectory(const FTempDirectory&) = delete;
	FTempDirectory& operator=(const FTempDirectory&) = delete;

	// "<dir>/<Relative>" as engine text.
	FString operator/(const char* Relative) const { return FString::FromUTF8(Path + "/" + Relative); }
	FString Dir() const { return FString::FromUTF8(Path); }

	std::string Path;
};
