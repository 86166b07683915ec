/*
 * Plays a scripted exchange between a server and its clients and writes what happens as lines of
 * text, which a test finds again by their prefix. A controller that begins play on a client sends
 * ServerSubmit with sample values; the server records them, answers through ClientEcho and puts
 * the raised count into the player state's replicated score. The game mode names the controller
 * and player state classes, so it has to be the mode of the served world. It also records the
 * listen port, logins, first pings and logouts. The records share GNetLog, which the program opens
 * before it starts the engine.
 */
#pragma once
// The small game the net-driver tests and benchmark play: a game mode that refuses on request,
// a controller with server and client calls, a player state with a replicated score.
#include "Containers/Ticker.h"
#include "Engine/Engine.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Misc/CommandLine.h"
#include "Misc/Guid.h"
#include "Misc/Parse.h"

#include <cstdio>

// Stays null when no -NetLog= was given or the file could not be opened; the game then plays the
// same and Record drops its lines.
inline std::FILE* GNetLog = nullptr;

inline void Record(const FString& Line)
{
	if (!GNetLog) return;
	std::fprintf(GNetLog, "%s\n", TCHAR_TO_UTF8(*Line));
	// The test polls the file while the peer runs and may kill the peer at the end, so a line must
	// not wait in the stdio buffer.
	std::fflush(GNetLog);
}

// Whatever is not NM_Client counts as server, a standalone game included.
inline const TCHAR* Side(const AActor* Actor) { return Actor->GetNetMode() == NM_Client ? TEXT("client") : TEXT("server"); }

UENUM(ENetTestColour, uint8, NetTestPeer, Red, Green, Blue)

struct FNetTestItem
{
	USTRUCT_BODY(FNetTestItem, NetTestPeer)

	UPROPERTY(Id)
	FGuid Id;
	UPROPERTY(Label)
	FString Label;
	UPROPERTY(Count)
	int32 Count = 0;
	UPROPERTY(Weight)
	float Weight = 0.0f;
};

// Puts a whole argument set on one line so that submit and echo can be compared as text. For the
// items BeginPlay sends, the bracketed part reads "[ card0:0 card1:10 card2:20 ]"; their Id and
// Weight are not shown.
inline FString Describe(const FNetTestItem& Item, const TArray<FNetTestItem>& Items, ENetTestColour Colour, const TArray<uint8>& Blob, bool bFlag)
{
	FString Text = FString::Printf(TEXT("%s %s %d %.2f ["), *Item.Id.ToString(), *Item.Label, Item.Count, Item.Weight);
	for (const FNetTestItem& I : Items) Text += FString::Printf(TEXT(" %s:%d"), *I.Label, I.Count);
	Text += FString::Printf(TEXT(" ] colour %d blob"), static_cast<int32>(Colour));
	for (uint8 B : Blob) Text += FString::Printf(TEXT(" %d"), B);
	return Text + (bFlag ? TEXT(" true") : TEXT(" false"));
}

class ANetTestPlayerState : public APlayerState
{
	UCLASS_BODY(ANetTestPlayerState, APlayerState, NetTestPeer)

public:
	// Written on the server in ServerSubmit; clients get it by replication, and the notify below
	// records its arrival.
	UPROPERTY(Score, CPF_Net | CPF_RepNotify)
	int32 Score = 0;
	UEVENT(OnRep_Score)
	virtual void OnRep_Score_Implementation() { Record(FString::Printf(TEXT("%s OnRep_Score %s %d"), Side(this), *GetPlayerName(), Score)); }
	void OnRep_PlayerName_Implementation() override
	{
		// The side check keeps the server's log free of this line, should the notify run there
		// too.
		if (GetNetMode() == NM_Client) Record(FString::Printf(TEXT("client OnRep_PlayerName %s"), *GetPlayerName()));
	}
};

class ANetTestController : public APlayerController
{
	UCLASS_BODY(ANetTestController, APlayerController, NetTestPeer)

public:
	UFUNCTION(ServerSubmit, FUNC_Net | FUNC_NetServer | FUNC_NetReliable, "Item", "Items", "Colour", "Blob", "bFlag")
	void ServerSubmit(FNetTestItem Item, TArray<FNetTestItem> Items, ENetTestColour Colour, TArray<uint8> Blob, bool bFlag)
	{
		// Recorded before the count is raised, so the line shows the values as they arrived.
		Record(FString::Printf(TEXT("%s ServerSubmit %s"), Side(this), *Describe(Item, Items, Colour, Blob, bFlag)));
		// Answer with the same values, one changed, so the echo shows it went both ways.
		Item.Count += 1;
		UE::Net::CallRemote<&ANetTestController::ClientEcho>(this, TEXT("ClientEcho"), Item, Items, Colour, Blob, bFlag);
		// The score takes the same raised count as the echo: 41 comes in, 42 goes back and 42 is
		// replicated.
		if (ANetTestPlayerState* PS = GetPlayerState<ANetTestPlayerState>()) PS->Score = Item.Count;
	}
	UFUNCTION(ClientEcho, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "Item", "Items", "Colour", "Blob", "bFlag")
	void ClientEcho(FNetTestItem Item, TArray<FNetTestItem> Items, ENetTestColour Colour, TArray<uint8> Blob, bool bFlag)
	{
		Record(FString::Printf(TEXT("%s ClientEcho %s"), Side(this), *Describe(Item, Items, Colour, Blob, bFlag)));
	}

	void BeginPlay() override
	{
		Super::BeginPlay();
		// The server's copy of the controller begins play too; stopping it here leaves the submit
		// to the owning client.
		if (GetNetMode() != NM_Client) return;
		AGameStateBase* GS = GetWorld()->GetGameState();
		Record(FString::Printf(TEXT("client BeginPlay controller local=%d gamestate=%d"), IsLocalController() ? 1 : 0, GS ? 1 : 0));
		FNetTestItem Item;
		Item.Id = FGuid(1, 2, 3, 4);
		// The accented letter shows whether text outside ASCII survives both the call and the
		// UTF-8 log.
		Item.Label = TEXT("Ember \u00e9");
		Item.Count = 41;
		Item.Weight = 2.5f;
		TArray<FNetTestItem> Items;
		for (int32 I = 0; I < 3; ++I)
		{
			FNetTestItem Entry;
			Entry.Label = FString::Printf(TEXT("card%d"), I);
			Entry.Count = I * 10;
			Items.Add(Entry);
		}
		// Holds both ends of the byte range; the leading 0 would cut the blob short if it were
		// handled as a C string.
		TArray<uint8> Blob = {0, 255, 7};
		UE::Net::CallRemote<&ANetTestController::ServerSubmit>(this, TEXT("ServerSubmit"), Item, Items, ENetTestColour::Blue, Blob, true);
		FString TravelTo;
		// The command line still holds TravelTo= after the journey, when a new controller begins
		// play in the same process. Without the flag the client would travel again on each
		// arrival.
		if (FParse::Value(FCommandLine::Get(), TEXT("TravelTo="), TravelTo) && !bTravelled)
		{
			bTravelled = true;
			ClientTravel(TravelTo, TRAVEL_Absolute, false);
		}
	}

	// A server call without arguments, and a function no client may call.
	UFUNCTION(ServerPoke, FUNC_Net | FUNC_NetServer | FUNC_NetReliable)
	void ServerPoke() { Record(TEXT("server Poke ") + (PlayerState ? PlayerState->GetPlayerName() : FString(TEXT("?")))); }
	// Registered without the FUNC_Net flags its neighbours carry, so it is reflected but not a
	// remote function.
	UFUNCTION(Reveal)
	void Reveal() { Record(TEXT("server Reveal")); }

	// Round trips for the benchmark: the server answers each ping with its number.
	UFUNCTION(ServerBenchPing, FUNC_Net | FUNC_NetServer | FUNC_NetReliable, "Seq", "Payload")
	void ServerBenchPing(int32 Seq, FString Payload)
	{
		(void)Payload;
		// Payload only adds weight to the ping; the answer carries the number alone.
		UE::Net::CallRemote<&ANetTestController::ClientBenchPong>(this, TEXT("ClientBenchPong"), Seq);
	}
	UFUNCTION(ClientBenchPong, FUNC_Net | FUNC_NetClient | FUNC_NetReliable, "Seq")
	void ClientBenchPong(int32 Seq) { LastPong = Seq; }
	// Stays -1 until the first answer, so an answer to ping 0 can be told from none.
	int32 LastPong = -1;

	// Static, because it has to outlive the controller that set it.
	static inline bool bTravelled = false;
};

class ANetTestGameMode : public AGameModeBase
{
	UCLASS_BODY(ANetTestGameMode, AGameModeBase, NetTestPeer)

public:
	ANetTestGameMode()
	{
		PlayerControllerClass = ANetTestController::StaticClass();
		PlayerStateClass = ANetTestPlayerState::StaticClass();
	}
	void StartPlay() override
	{
		Super::StartPlay();
		// With -PORT=0 the port is known only once the driver listens. The fixture's StartServer
		// waits for this line and parses the number after the prefix.
		if (UNetDriver* Driver = GetWorld()->GetNetDriver()) Record(FString::Printf(TEXT("server listening %d"), Driver->GetListenPort()));
	}
	void PreLogin(const FString& Options, const FString& Address, const FString& UniqueId, FString& ErrorMessage) override
	{
		Super::PreLogin(Options, Address, UniqueId, ErrorMessage);
		// Set after the base class has run, so this text replaces whatever message it left.
		if (HasOption(Options, TEXT("Refuse"))) ErrorMessage = TEXT("The table is full");
	}
	void PostLogin(APlayerController* NewPlayer) override
	{
		Super::PostLogin(NewPlayer);
		const FString Name = NewPlayer->PlayerState->GetPlayerName();
		// Null when the player is not a network connection; the line then says remote=0.
		UNetConnection* Connection = Cast<UNetConnection>(NewPlayer->GetPlayer());
		Record(FString::Printf(TEXT("server PostLogin %s remote=%d"), *Name,
			Connection && Connection->LowLevelGetRemoteAddress(true).StartsWith(TEXT("127.0.0.1:")) ? 1 : 0));
		// The driver keeps the ping of each player state: it shows once the first answer is in.
		TWeakObjectPtr<APlayerState> WeakState = NewPlayer->PlayerState.Get();
		// Runs about every 0.05 seconds while it returns true. It ends after the first ping above
		// zero, or when the player state has gone, hence the weak pointer.
		FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([WeakState](float) {
			APlayerState* PS = WeakState.Get();
			if (!PS) return false;
			if (PS->GetPingInMilliseconds() <= 0.0f) return true;
			Record(FString::Printf(TEXT("server Ping %s"), *PS->GetPlayerName()));
			return false;
		}), 0.05f);
		// Named players exercise the ways a server ends a player's game.
		if (Name == TEXT("Kicked") || Name == TEXT("Menu"))
		{
			TWeakObjectPtr<APlayerController> Weak = NewPlayer;
			const bool bKick = Name == TEXT("Kicked");
			// A single shot after half a second, since it returns false. The player may have left
			// by then, so the controller is held weakly.
			FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateLambda([Weak, bKick](float) {
				if (APlayerController* PC = Weak.Get())
				{
					if (bKick) PC->Destroy();
					else PC->ClientReturnToMainMenuWithTextReason(FText::FromString(TEXT("The room has closed")));
				}
				return false;
			}), 0.5f);
		}
	}
	void Logout(AController* Exiting) override
	{
		// Read before Super::Logout, so the name does not depend on what the base class does with
		// the controller.
		Record(FString::Printf(TEXT("server Logout %s"), Exiting && Exiting->PlayerState ? *Exiting->PlayerState->GetPlayerName() : TEXT("?")));
		Super::Logout(Exiting);
	}
};

