#pragma once
// A temporary project folder: -ProjectDir points at it and the project is named Marrowvale, so
// event logs and saved files land where the game's would, but inside a folder of the test's own.
//
// The event log keeps its per-category file states for the whole process, so all tests of one
// process share one project folder (TarnSharedTestProject) and each test writes categories of
// its own.
#include "Containers/UnrealString.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

struct FTarnTestProject
{
	FTarnTestProject()
	{
		std::string Pattern = (std::filesystem::temp_directory_path() / "tarntest-XXXXXX").string();
		if (mkdtemp(Pattern.data())) Path = Pattern;
		OldCommandLine = FCommandLine::Get();
		OldProjectName = FApp::GetProjectName();
		FCommandLine::Set(*(FString(TEXT("-ProjectDir=\"")) + FString::FromUTF8(Path) + TEXT("\"")));
		FApp::SetProjectName(TEXT("Marrowvale"));
	}
	~FTarnTestProject()
	{
		FCommandLine::Set(*OldCommandLine);
		FApp::SetProjectName(OldProjectName);
		std::error_code Ignored;
		if (!Path.empty()) std::filesystem::remove_all(Path, Ignored);
	}
	FTarnTestProject(const FTarnTestProject&) = delete;
	FTarnTestProject& operator=(const FTarnTestProject&) = delete;

	std::string operator/(const std::string& Relative) const { return Path + "/" + Relative; }

	static std::string ReadBytes(const std::string& File)
	{
		std::ifstream In(File, std::ios::binary);
		std::stringstream S;
		S << In.rdbuf();
		return S.str();
	}
	static bool Exists(const std::string& File) { return std::filesystem::exists(File); }

	std::string Path;
	FString OldCommandLine;
	FString OldProjectName;
};

// The event lines (without their time stamps) of one category's file of one local day, e.g.
// TarnEventLines("Profile", "2026.11.01").
inline std::vector<std::string> TarnEventLines(const std::string& Category, const std::string& Date);

// Gives a value (a setting, mostly) another value for one scope and puts the old one back.
template <typename T>
struct TTarnScopedValue
{
	template <typename V>
	TTarnScopedValue(T& InRef, V&& Value) : Ref(InRef), Saved(InRef)
	{
		Ref = T(std::forward<V>(Value));
	}
	~TTarnScopedValue() { Ref = Saved; }
	TTarnScopedValue(const TTarnScopedValue&) = delete;
	TTarnScopedValue& operator=(const TTarnScopedValue&) = delete;
	T& Ref;
	T Saved;
};
// Every line of a category's event log files in a project folder, in file order (a test may
// straddle midnight).
inline std::string TarnCategoryLog(const std::string& ProjectDir, const std::string& Category)
{
	const std::filesystem::path Dir = std::filesystem::path(ProjectDir) / "Saved/Logs/TarnNet" / Category;
	std::vector<std::filesystem::path> Files;
	std::error_code Ignored;
	for (const auto& Entry : std::filesystem::directory_iterator(Dir, Ignored)) Files.push_back(Entry.path());
	std::sort(Files.begin(), Files.end());
	std::string All;
	for (const auto& File : Files) All += FTarnTestProject::ReadBytes(File.string());
	return All;
}

// What a category's logs gain after the mark is made, day files oldest first. An offset into the
// joined text would not do: a test whose clock stands in the future leaves a file that sorts
// after today's, so today's new lines land before the offset.
class FTarnCategoryLogMark
{
public:
	FTarnCategoryLogMark(const std::string& ProjectDir, const std::string& Category)
		: Dir(std::filesystem::path(ProjectDir) / "Saved/Logs/TarnNet" / Category)
	{
		for (const auto& [File, Text] : Files()) Sizes[File] = Text.size();
	}
	std::string Gained() const
	{
		std::string All;
		for (const auto& [File, Text] : Files())
		{
			const auto Found = Sizes.find(File);
			All += Found == Sizes.end() ? Text : Text.substr(std::min(Found->second, Text.size()));
		}
		return All;
	}

private:
	std::map<std::string, std::string> Files() const
	{
		std::map<std::string, std::string> Out;
		std::error_code Ignored;
		for (const auto& Entry : std::filesystem::directory_iterator(Dir, Ignored)) Out[Entry.path().string()] = FTarnTestProject::ReadBytes(Entry.path().string());
		return Out;
	}
	std::filesystem::path Dir;
	std::map<std::string, size_t> Sizes;
};

inline FTarnTestProject& TarnSharedTestProject()
{
	static FTarnTestProject Project;
	return Project;
}

inline std::vector<std::string> TarnEventLines(const std::string& Category, const std::string& Date)
{
	std::vector<std::string> Out;
	std::ifstream In(TarnSharedTestProject() / ("Saved/Logs/TarnNet/" + Category + "/Marrowvale-" + Category + "-" + Date + ".log"));
	for (std::string Line; std::getline(In, Line);)
	{
		if (!Line.empty() && Line.back() == '\r') Line.pop_back();
		const size_t Bar = Line.find(" | ");
		Out.push_back(Bar == std::string::npos ? Line : Line.substr(Bar + 3));
	}
	return Out;
}
