// Reads every profile of a File store folder through the store itself and prints one line per
// player: its "Basic" counters and its newest match-history record.
//   TarnProfileDump <Saved/TarnNet/Profiles folder>
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Serialization/MemoryReader.h"
#include "TarnAccountRecords.h"
#include "TarnProfileStores.h"

#include <cstdio>
#include <filesystem>

namespace
{
// False means that the profile has no such block, and Out then keeps its defaults. T has to be a
// reflected struct, since its StaticStruct() does the reading.
template <typename T>
bool ReadBlock(const FTarnProfileData& Profile, const TCHAR* Block, T& Out)
{
	const FTarnProfileBlock* Found = Profile.Find(FName(Block));
	if (!Found) return false;
	FMemoryReader Reader(Found->Payload);
	T::StaticStruct()->SerializeItem(Reader, &Out);
	return true;
}
}

int main(int ArgC, char** ArgV)
{
	FCommandLine::Set(*FCommandLine::BuildFromArgV(nullptr, ArgC, ArgV, nullptr));
	FApp::SetProjectName(TEXT("Marrowvale"));
	if (ArgC < 2)
	{
		std::fprintf(stderr, "usage: TarnProfileDump <profiles folder>\n");
		return 2;
	}
	FTarnFileProfileStore Store;
	Store.Folder = FString::FromUTF8(ArgV[1]);
	// With an error code, opening a bad folder does not throw: the loop gets an empty range, and
	// nothing is printed.
	std::error_code Error;
	for (const auto& Entry : std::filesystem::directory_iterator(ArgV[1], Error))
	{
		if (Entry.path().extension() != ".profile") continue;
		FGuid Id;
		// The file name without its extension is the player's id; files named otherwise are passed
		// over.
		if (!FGuid::Parse(FString::FromUTF8(Entry.path().stem().string().c_str()), Id)) continue;
		FTarnProfileData Profile;
		if (!Store.LoadProfile(Id, Profile)) continue;
		FTarnBasicProfile Basic;
		FTarnMatchHistoryProfile History;
		if (!ReadBlock(Profile, TEXT("Basic"), Basic)) continue;
		// The history is optional, unlike the Basic block above: without it the player is still
		// printed, with records=0 and last=none.
		ReadBlock(Profile, TEXT("MatchHistory"), History);
		FString Last = TEXT("none");
		// Last() may not be called on an empty array. New records are appended, so the last one is
		// the newest.
		if (History.Matches.Num() > 0)
		{
			const FTarnMatchRecord& Newest = History.Matches.Last();
			Last = FString::Printf(TEXT("%s,%s,%d"), LexToString(Newest.Result), LexToString(Newest.Outcome), Newest.EloDelta);
		}
		std::printf("player=%s elo=%d matches=%d wins=%d losses=%d records=%d last=%s\n", TCHAR_TO_UTF8(*Id.ToString(EGuidFormats::Digits)), Basic.Elo, Basic.Matches,
			Basic.Wins, Basic.Losses, History.Matches.Num(), TCHAR_TO_UTF8(*Last));
	}
	return 0;
}
