// Push lines as the lobby's receiver takes them from its rooms: a binary frame or text lines,
// settlements journalled first, then every line handled by the session service, on a lobby with
// one (mock) room. "{room}" in the input stands for that room's id, so that lines reach the room's
// entry. A RESULT the journal accepts reads back from the file under the same key.
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "FuzzSupport.h"
#include "HAL/FileManager.h"
#include "TarnControlFrame.h"
#include "TarnNetSettings.h"
#include "TarnRoomSpawner.h"
#include "TarnSessionSubsystem.h"
#include "TarnSettlementJournal.h"
#include "UObject/UObjectGlobals.h"

namespace
{
UTarnSessionSubsystem* PushFuzzSession = nullptr;
FGuid PushFuzzRoom;

void PushFuzzEnsureRoom()
{
	if (PushFuzzRoom.IsValid() && PushFuzzSession->RoomInstances.Contains(PushFuzzRoom))
	{
		return;
	}
	TArray<FGuid> Left;
	PushFuzzSession->RoomInstances.GetKeys(Left);
	for (const FGuid& Id : Left)
	{
		PushFuzzSession->CloseInstance(Id, ETarnCloseReason::ClosedByOwner);
	}
	PushFuzzSession->RoomInstances.Empty();
	int32 Port = 0;
	FString Error;
	const bool bSpawned = PushFuzzSession->SpawnInstance(TEXT("1v1"), PushFuzzRoom, Port, Error);
	if (!bSpawned)
	{
		std::fprintf(stderr, "spawn failed: %s\n", Error.ToUTF8().c_str());
	}
	MV_FUZZ_CHECK(bSpawned, "the lobby spawns its mock room");
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	MvFuzzUseTempProject();
	UTarnNetSettings* Settings = GetMutableDefault<UTarnNetSettings>();
	Settings->ControlToken = TEXT("T");
	Settings->LobbyControlAddress.Empty();
	Settings->bEnableWarmPool = false;
	Settings->bEnableEmptyReap = false;
	Settings->MaxInstances = 8;
	Settings->ExtraServerArgs.Empty();
	// The mock spawner starts nothing, but the lobby checks that a server program and a map are set.
	Settings->ServerExePath = TEXT("/bin/true");
	Settings->RoomMapPackage = TEXT("/Game/Maps/PlotMap");
	UGameInstance* GameInstance = NewObject<UGameInstance>();
	GameInstance->AddToRoot();
	GameInstance->Init();
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, /*bInformEngineOfWorld=*/false, NAME_None, GameInstance);
	World->AddToRoot();
	GameInstance->SetWorld(World);
	PushFuzzSession = UTarnSessionSubsystem::GetForGameInstance(GameInstance);
	MV_FUZZ_CHECK(PushFuzzSession != nullptr, "the game instance has a session service");
	PushFuzzSession->Spawner = MakeUnique<FTarnMockSpawner>();
	PushFuzzSession->LoadSettlementJournal();
	PushFuzzEnsureRoom();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	UTarnSessionSubsystem& Session = *PushFuzzSession;
	PushFuzzEnsureRoom();
	// Each input starts from an empty journal, so that no input's outcome rests on another's.
	FTarnSettlementJournal& Journal = Session.SettlementJournal;
	const FString JournalPath = Journal.JournalPath;
	Journal = FTarnSettlementJournal();
	Journal.JournalPath = JournalPath;
	IFileManager::Get().Delete(*JournalPath, false, true, true);
	if (Session.ReconnectEntries.Num() > 1000)
	{
		Session.ReconnectEntries.Empty();
	}

	const FString RoomText = PushFuzzRoom.ToString(EGuidFormats::Digits);
	const TArray<uint8> Buffer(Data, int32(Size));
	FTarnControlFrame Frame;
	TArray<FString> Lines;
	if (TarnDecodeControlFrame(Buffer, Frame))
	{
		Lines.Add(Frame.Payload);
	}
	else
	{
		TarnControlBytesToText(Buffer).ParseIntoArrayLines(Lines, true);
	}
	for (FString& Line : Lines)
	{
		Line.ReplaceInline(TEXT("{room}"), *RoomText);
		if (!TarnControlTokenMatches(Line, TEXT("T")))
		{
			continue;
		}
		if (Line.StartsWith(TEXT("RESULT;"), ESearchCase::IgnoreCase))
		{
			FString Error;
			if (Session.RecordSettlementInJournal(Line, Error))
			{
				FString Key;
				TarnFindControlField(Line, TEXT("match"), Key);
				if (Key.IsEmpty())
				{
					TarnFindControlField(Line, TEXT("instance"), Key);
				}
				FTarnSettlementJournal Reloaded;
				Reloaded.Load();
				if (!Key.IsEmpty() && !Key.Contains(TEXT("|")) && !Key.Contains(TEXT("\r")) && !Key.Contains(TEXT("\n")) &&
					!Reloaded.RecordedMatchIds.Contains(Key))
				{
					std::fprintf(stderr, "journalled key: [%s]\n", Key.ToUTF8().c_str());
					MV_FUZZ_CHECK(false, "a journalled settlement reads back under its key");
				}
			}
		}
		Session.HandlePushLine(Line);
	}
	return 0;
}
