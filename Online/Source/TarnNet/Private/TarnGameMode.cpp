/*
 * Screens a joining player's URL options and records on the player state who the player is and
 * which team and role were asked for. PreLogin can refuse the connection; Login runs after it,
 * lets the parent create the controller and then only marks the state, so a bad or absent join
 * token still gives a controller. The identity service's post-login hook comes later and keeps an
 * id that Login has already bound. The test mode beside it logs whether it runs as lobby or room
 * and who logs in.
 */
#include "TarnGameMode.h"

#include "TarnErrorCodes.h"
#include "TarnLANSubsystem.h"

#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnEventLog.h"
#include "TarnJoinToken.h"
#include "TarnNetSettings.h"
#include "Misc/CString.h"

ATarnGameMode::ATarnGameMode()
{
	PlayerControllerClass = ATarnPlayerController::StaticClass();
	// Login casts to this class; with another one it returns the controller and binds nothing.
	PlayerStateClass = ATarnPlayerState::StaticClass();
}

AGM_TarnTest::AGM_TarnTest()
{
	PlayerControllerClass = ATarnPlayerController::StaticClass();
	PlayerStateClass = ATarnPlayerState::StaticClass();
}

void AGM_TarnTest::InitGame(const FString& MapName, const FString& Options, FString& ErrorMessage)
{
	Super::InitGame(MapName, Options, ErrorMessage);
	Mode = UGameplayStatics::ParseOption(Options, TEXT("TarnMode"));
}

void AGM_TarnTest::BeginPlay()
{
	Super::BeginPlay();
	Mode = UGameplayStatics::ParseOption(OptionsString, TEXT("TarnMode"));
	// No TarnMode option means the lobby; with ?TarnMode=Duel the role is Room and the mode Duel.
	Role = Mode.IsEmpty() ? TEXT("Lobby") : TEXT("Room");
	const UWorld* World = GetWorld();
	TarnLogEvent(TEXT("Test"), FString::Printf(TEXT("[%s] event=%s role=%s mode=%s map=%s"), TEXT("Test"), TEXT("RoleBoot"), *Role, *Mode,
		World ? *World->GetMapName() : TEXT("None")));
}

void AGM_TarnTest::PostLogin(APlayerController* NewPlayer)
{
	Super::PostLogin(NewPlayer);
	const APlayerState* State = NewPlayer ? NewPlayer->PlayerState.Get() : nullptr;
	TarnLogEvent(TEXT("Test"), FString::Printf(TEXT("[%s] event=%s role=%s pc=%s ps=%s"), TEXT("Test"), TEXT("PostLogin"), *Role, NewPlayer ? *NewPlayer->GetName() : TEXT("None"),
		State ? *State->GetName() : TEXT("None")));
}

namespace
{
const TCHAR* const RoomCategoryGameMode = TEXT("Room");

void LogRoomGameMode(const FString& Line) { TarnLogEvent(RoomCategoryGameMode, Line); }

// Text that is not a GUID leaves the state's trace as it was and logs nothing.
void BindTrace(ATarnPlayerState& State, const FString& Text, const APlayerController& Controller)
{
	FGuid Trace;
	if (!FGuid::Parse(Text, Trace)) return;
	State.TarnTraceId = Trace;
	LogRoomGameMode(FString::Printf(TEXT("[%s] event=%s trace=%s player=%s"), RoomCategoryGameMode, TEXT("TraceBound"), *Text, *Controller.GetName()));
}
}

void ATarnGameMode::PreLogin(const FString& Options, const FString& Address, const FString& UniqueId, FString& ErrorMessage)
{
	Super::PreLogin(Options, Address, UniqueId, ErrorMessage);
	// A refusal from the parent keeps its own message; a non-empty message is what makes the
	// engine turn the connection away.
	if (!ErrorMessage.IsEmpty()) return;
	const UTarnLANSubsystem* LAN = UTarnLANSubsystem::Get(this);
	if (LAN && !LAN->AcceptsJoinPassword(UGameplayStatics::ParseOption(Options, TEXT("TarnLANPassword"))))
		ErrorMessage = TarnErrorCodeName(ETarnErrorCode::BadPassword);
}

APlayerController* ATarnGameMode::Login(UObject* NewPlayer, const FString& Portal, const FString& Options, const FString& UniqueId, FString& ErrorMessage)
{
	APlayerController* Controller = Super::Login(NewPlayer, Portal, Options, UniqueId, ErrorMessage);
	ATarnPlayerState* State = Controller ? Cast<ATarnPlayerState>(Controller->PlayerState) : nullptr;
	if (!State) return Controller;
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	const bool bRequireToken = Settings && Settings->bRequireJoinToken;
	const FString Meta = UGameplayStatics::ParseOption(Options, TEXT("TarnMeta"));
	// Without TarnMeta the trace and team come as separate options and no token is read, so the
	// player is valid only where none is required.
	if (Meta.IsEmpty())
	{
		if (UGameplayStatics::HasOption(Options, TEXT("TarnTrace"))) BindTrace(*State, UGameplayStatics::ParseOption(Options, TEXT("TarnTrace")), *Controller);
		if (UGameplayStatics::HasOption(Options, TEXT("TarnTeam")))
		{
			State->DesiredTeamId = FCString::Atoi(*UGameplayStatics::ParseOption(Options, TEXT("TarnTeam")));
			LogRoomGameMode(FString::Printf(TEXT("[%s] event=%s team=%d player=%s"), RoomCategoryGameMode, TEXT("TeamBound"), State->DesiredTeamId, *Controller->GetName()));
		}
		State->bJoinTokenValid = !bRequireToken;
		return Controller;
	}
	// Split writes nothing when there is no colon, so TracePart starts as the whole text.
	FString TracePart = Meta;
	FString Rest;
	Meta.Split(TEXT(":"), &TracePart, &Rest);
	BindTrace(*State, TracePart, *Controller);
	if (!bRequireToken)
	{
		State->bJoinTokenValid = true;
		TArray<FString> Parts;
		// Empty parts are kept so that positions hold: T::9 gives T, an empty team that changes
		// nothing, and role 9, clamped to 3.
		Meta.ParseIntoArray(Parts, TEXT(":"), false);
		if (Parts.Num() > 1 && !Parts[1].IsEmpty()) State->DesiredTeamId = FCString::Atoi(*Parts[1]);
		if (Parts.Num() > 2 && !Parts[2].IsEmpty()) State->JoinRole = static_cast<ETarnJoinRole>(FMath::Clamp(FCString::Atoi(*Parts[2]), 0, 3));
		return Controller;
	}
	if (Rest.IsEmpty())
	{
		State->bJoinTokenPending = true;
		LogRoomGameMode(FString::Printf(TEXT("[%s] event=%s player=%s trace=%s"), RoomCategoryGameMode, TEXT("JoinTokenPending"), *Controller->GetName(), *TracePart));
		return Controller;
	}
	FGuid TokenInstance, TokenPlayer;
	uint8 Role = 0;
	int32 Team = 0;
	FString Error;
	// Settings cannot be null here, since bRequireToken is true only with settings. The outputs
	// reach the state only after this succeeds.
	if (!TarnValidateJoinTokenWithRotation(Settings->JoinTokenSecret, Settings->JoinTokenPreviousSecret, Rest, FGuid(), TokenInstance, TokenPlayer, Role, Team, Error))
	{
		State->bJoinTokenValid = false;
		if (!State->bJoinTokenPending)
			LogRoomGameMode(FString::Printf(TEXT("[%s] event=%s player=%s error=%s"), RoomCategoryGameMode, TEXT("JoinTokenRejected"), *Controller->GetName(),
				Error.IsEmpty() ? TEXT("missing") : *Error));
		return Controller;
	}
	State->bJoinTokenValid = true;
	State->bJoinTokenPending = false;
	State->TokenInstanceId = TokenInstance;
	State->TokenPlayerId = TokenPlayer;
	State->JoinTokenRaw = Rest;
	State->JoinRole = static_cast<ETarnJoinRole>(Role);
	// A spectator gets team -1 whatever the token says; the log line below still shows the token's
	// team.
	State->DesiredTeamId = State->JoinRole == ETarnJoinRole::Spectator ? -1 : Team;
	// Set before the post-login hook, which gives an id only to a state that has none.
	if (TokenPlayer.IsValid()) State->TarnPlayerId = TokenPlayer;
	LogRoomGameMode(FString::Printf(TEXT("[%s] event=%s player=%s instance=%s role=%d team=%d"), RoomCategoryGameMode, TEXT("JoinTokenBound"), *TokenPlayer.ToString(EGuidFormats::Digits),
		*TokenInstance.ToString(EGuidFormats::Digits), static_cast<int32>(Role), Team));
	return Controller;
}
