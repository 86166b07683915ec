// The program the account tests run as a lobby and as clients: the real frame loop with the
// online layer's services. What each side sees is written, one line at a time, to the file of
// -NetLog=; the event log goes to the project of -ProjectDir=.
//   lobby:  TarnAccountTestPeer Lobby?game=TarnAccountTestGameMode -server -PORT=0 -NetLog=...
//           [-TestMac=<12 hex digits>] [-Login_<Name>=<user>:<password>] [-Register_<Name>=<user>:<password>]
//   client: TarnAccountTestPeer 127.0.0.1:<port>?Name=<Name> -NetLog=... [-RequestBlock=<id>] [-KnownVersion=<n>]
//           [-ChunkTimeout=<seconds>]
//
// No client call logs in, so the lobby logs each connected player in itself, with the user and
// password its command line gives for the player's name.
#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "EngineLoop.h"
#include "HAL/PlatformMisc.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TarnAccountSubsystem.h"
#include "TarnEventsSubsystem.h"
#include "TarnGameMode.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"

#include <cstdio>

namespace
{
std::FILE* GNetLog = nullptr;

void Record(const FString& Line)
{
	if (!GNetLog) return;
	std::fprintf(GNetLog, "%s\n", TCHAR_TO_UTF8(*Line));
	std::fflush(GNetLog);
}

bool SplitCredentials(const FString& Text, FString& User, FString& Password) { return Text.Split(TEXT(":"), &User, &Password); }
}

class ATarnAccountTestGameMode : public ATarnGameMode
{
	UCLASS_BODY(ATarnAccountTestGameMode, ATarnGameMode, TarnAccountTestPeer)

public:
	void StartPlay() override
	{
		Super::StartPlay();
		if (UNetDriver* Driver = GetWorld()->GetNetDriver()) Record(FString::Printf(TEXT("server listening %d"), Driver->GetListenPort()));
	}
	void PostLogin(APlayerController* NewPlayer) override
	{
		// The identity is assigned here, on the engine's post-login event.
		Super::PostLogin(NewPlayer);
		const FString Name = NewPlayer->PlayerState ? NewPlayer->PlayerState->GetPlayerName() : FString(TEXT("?"));
		const ATarnPlayerState* State = Cast<ATarnPlayerState>(NewPlayer->PlayerState);
		Record(FString::Printf(TEXT("server PostLogin %s controller=%s id=%s"), *Name, *NewPlayer->GetName(),
			State ? *State->TarnPlayerId.ToString(EGuidFormats::Digits) : TEXT("none")));
		UTarnAccountSubsystem* Accounts = UTarnAccountSubsystem::Get(this);
		FString Credentials;
		FString User;
		FString Password;
		if (Accounts && FParse::Value(FCommandLine::Get(), *(TEXT("Login_") + Name + TEXT("=")), Credentials) && SplitCredentials(Credentials, User, Password))
		{
			const FTarnLoginOutcome Out = Accounts->Login(NewPlayer, User, Password);
			// The token goes to this file only, so the test can look for it where it must not be.
			Record(FString::Printf(TEXT("server Login %s result=%d success=%d id=%s token=%s message=%s"), *Name, static_cast<int32>(Out.Result), Out.bSuccess ? 1 : 0,
				*Out.PlayerId.ToString(EGuidFormats::DigitsWithHyphens), *Out.Token, *Out.Message));
		}
		if (Accounts && FParse::Value(FCommandLine::Get(), *(TEXT("Register_") + Name + TEXT("=")), Credentials) && SplitCredentials(Credentials, User, Password))
		{
			const FTarnLoginOutcome Out = Accounts->RegisterAccount(User, Password);
			Record(FString::Printf(TEXT("server Register %s result=%d success=%d message=%s"), *Name, static_cast<int32>(Out.Result), Out.bSuccess ? 1 : 0, *Out.Message));
		}
	}
};

// Writes down the profile events of the client.
class UTarnAccountTestRecorder : public UObject
{
	UCLASS_BODY(UTarnAccountTestRecorder, UObject, TarnAccountTestPeer)

public:
	UFUNCTION(ProfileUpdated, FUNC_None, "BlockId", "Version", "SizeBytes")
	void ProfileUpdated(FName BlockId, int32 Version, int32 SizeBytes)
	{
		Record(FString::Printf(TEXT("client ProfileUpdated %s version=%d size=%d"), *BlockId.ToString(), Version, SizeBytes));
	}
	UFUNCTION(Error, FUNC_None, "Code", "Message")
	void Error(int32 Code, const FString& Message) { Record(FString::Printf(TEXT("client Error %d %s"), Code, *Message)); }
};

namespace
{
ATarnPlayerController* FindLocalController()
{
	UGameInstance* GI = GEngine ? GEngine->GetGameInstance() : nullptr;
	UWorld* World = GI ? GI->GetWorld() : nullptr;
	if (!World || World->GetNetMode() != NM_Client) return nullptr;
	ATarnPlayerController* PC = Cast<ATarnPlayerController>(GI->GetFirstLocalPlayerController(World));
	return PC && PC->HasActorBegunPlay() ? PC : nullptr;
}

void ApplyMachineOverrides()
{
	FString Mac;
	if (!FParse::Value(FCommandLine::Get(), TEXT("TestMac="), Mac) || Mac.Len() != 12) return;
	FPlatformMisc::FTestOverrides Overrides;
	TArray<uint8> Bytes;
	auto Nibble = [](TCHAR C) { return C <= TEXT('9') ? C - TEXT('0') : (C | 0x20) - TEXT('a') + 10; };
	for (int32 I = 0; I < 12; I += 2) Bytes.Add(static_cast<uint8>(Nibble(Mac[I]) * 16 + Nibble(Mac[I + 1])));
	Overrides.MacAddress = Bytes;
	FPlatformMisc::SetTestOverrides(Overrides);
}
}

int main(int argc, char** argv)
{
	FEngineLoop EngineLoop;
	FString LogPath;
	for (int i = 1; i < argc; ++i)
	{
		const FString Arg = FString::FromUTF8(argv[i]);
		if (Arg.StartsWith(TEXT("-NetLog="))) LogPath = Arg.Mid(8);
	}
	if (!LogPath.IsEmpty()) GNetLog = std::fopen(TCHAR_TO_UTF8(*LogPath), "a");
	if (int32 Code = EngineLoop.PreInit(argc, argv)) return Code;
	FApp::SetProjectName(TEXT("Marrowvale"));
	ApplyMachineOverrides();
	float ChunkTimeout = 0.f;
	if (FParse::Value(FCommandLine::Get(), TEXT("ChunkTimeout="), ChunkTimeout)) GetMutableDefault<UTarnNetSettings>()->ProfileChunkTimeoutSeconds = ChunkTimeout;
	if (int32 Code = EngineLoop.Init()) return Code;

	FString RequestBlock;
	FParse::Value(FCommandLine::Get(), TEXT("RequestBlock="), RequestBlock);
	int32 KnownVersion = 0;
	FParse::Value(FCommandLine::Get(), TEXT("KnownVersion="), KnownVersion);
	UTarnAccountTestRecorder* Recorder = nullptr;
	TWeakObjectPtr<ATarnPlayerController> Bound;
	double BoundAt = -1.0;
	bool bRequested = false;
	bool bReturned = false;
	while (EngineLoop.ShouldContinue())
	{
		EngineLoop.Tick();
		if (!Recorder)
		{
			if (ATarnPlayerController* PC = FindLocalController())
			{
				Recorder = NewObject<UTarnAccountTestRecorder>();
				Recorder->AddToRoot();
				if (UTarnEventsSubsystem* Events = UTarnEventsSubsystem::Get(PC))
				{
					Events->OnProfileUpdated.AddDynamic(Recorder, &UTarnAccountTestRecorder::ProfileUpdated);
					Events->OnError.AddDynamic(Recorder, &UTarnAccountTestRecorder::Error);
				}
				Bound = PC;
				BoundAt = FPlatformTime::Seconds();
				Record(TEXT("client Bound"));
			}
		}
		// The lobby has assigned the identity by the time the controller is ours; a moment more
		// lets its login finish too.
		if (ATarnPlayerController* PC = Bound.Get(); PC && !bRequested && !RequestBlock.IsEmpty() && FPlatformTime::Seconds() - BoundAt > 0.3)
		{
			bRequested = true;
			UE::Net::CallRemote<&ATarnPlayerController::ServerRequestProfileBlock>(PC, TEXT("ServerRequestProfileBlock"), FName(*RequestBlock), KnownVersion);
		}
		if (!bReturned && GEngine && !GEngine->LastReturnToMainMenuReason.IsEmpty())
		{
			bReturned = true;
			Record(TEXT("client ReturnToMenu ") + GEngine->LastReturnToMainMenuReason.ToString());
		}
	}
	EngineLoop.Exit();
	if (GNetLog) std::fclose(GNetLog);
	return EngineLoop.GetExitCode();
}
