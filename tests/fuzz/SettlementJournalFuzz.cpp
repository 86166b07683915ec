// The lobby's settlement journal (Saved/TarnNet/Settlements.log) as it comes off the disk. The
// lines a start keeps, rewritten as the recorder rewrites the file and read again, are the same
// lines with the same match keys: a restart after a rewrite knows every result it knew before.
#include "FuzzSupport.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "TarnSettlementJournal.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	MvFuzzUseTempProject();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	static const FString Path = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("TarnNet"), TEXT("Settlements.log"));
	static const bool bFolder = IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), true);
	MV_FUZZ_CHECK(bFolder, "the journal's folder can be made");
	MV_FUZZ_CHECK(FFileHelper::SaveArrayToFile(TArray<uint8>(Data, int32(Size)), *Path), "the journal can be written");

	FTarnSettlementJournal Journal;
	Journal.Load();
	MV_FUZZ_CHECK(Journal.JournalPath == Path, "the journal reads from its place");
	FString Text;
	for (const FString& Line : Journal.JournalLines)
	{
		Text += Line + TEXT("\r\n");
	}
	MV_FUZZ_CHECK(FFileHelper::SaveStringToFile(Text, *Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM), "the journal can be rewritten");

	FTarnSettlementJournal Again;
	Again.Load();
	MV_FUZZ_CHECK(Again.JournalLines == Journal.JournalLines, "a rewritten journal keeps its lines");
	MV_FUZZ_CHECK(Again.RecordedMatchIds.Num() == Journal.RecordedMatchIds.Num(), "a rewritten journal keeps its match keys");
	for (const FString& Key : Journal.RecordedMatchIds)
	{
		MV_FUZZ_CHECK(Again.RecordedMatchIds.Contains(Key), "a rewritten journal keeps each match key");
	}
	return 0;
}
