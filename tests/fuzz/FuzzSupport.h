#pragma once
// What the fuzz programs share: input bytes as the text a reader of that input sees, a check
// that reports a broken property as a crash libFuzzer keeps, and a project folder of the
// program's own for readers that write logs or files.
#include "Containers/UnrealString.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// As a file reader sees the bytes: byte-order marks honoured, unmarked text as UTF-8.
inline FString MvFuzzFileText(const uint8_t* Data, size_t Size)
{
	FString Text;
	FFileHelper::BufferToString(Text, Data, int32(Size));
	return Text;
}

// As a socket reader sees the bytes: UTF-8.
inline FString MvFuzzUtf8(const uint8_t* Data, size_t Size)
{
	return FString::FromUTF8(reinterpret_cast<const char*>(Data), int32(Size));
}

// A property that does not hold is a finding: say which, then abort so that libFuzzer saves
// the input.
#define MV_FUZZ_CHECK(Condition, What)                                                                   \
	do                                                                                                   \
	{                                                                                                    \
		if (!(Condition))                                                                                \
		{                                                                                                \
			std::fprintf(stderr, "property broken: %s (%s at %s:%d)\n", What, #Condition, __FILE__, __LINE__); \
			std::abort();                                                                                \
		}                                                                                                \
	} while (0)

inline void MvFuzzCheckSameText(const FString& Expected, const FString& Got, const char* What)
{
	if (!Expected.Equals(Got, ESearchCase::CaseSensitive))
	{
		std::fprintf(stderr, "property broken: %s\n--- first\n%s\n--- second\n%s\n", What, Expected.ToUTF8().c_str(), Got.ToUTF8().c_str());
		std::abort();
	}
}

// Points -ProjectDir at a new temporary folder, named Marrowvale, removed when the program ends.
inline std::string MvFuzzUseTempProject()
{
	static std::string Path;
	if (Path.empty())
	{
		std::string Pattern = (std::filesystem::temp_directory_path() / "mvfuzz-XXXXXX").string();
		if (!mkdtemp(Pattern.data()))
		{
			std::perror("mkdtemp");
			std::abort();
		}
		Path = Pattern;
		FCommandLine::Set(*(FString(TEXT("-ProjectDir=\"")) + FString::FromUTF8(Path) + TEXT("\"")));
		FApp::SetProjectName(TEXT("Marrowvale"));
		std::atexit([] {
			std::error_code Ignored;
			std::filesystem::remove_all(Path, Ignored);
		});
	}
	return Path;
}
