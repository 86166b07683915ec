// The operator's actions on players, devices and room instances, and the console commands
// that call them.
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Misc/CString.h"
#include "TarnAdminSubsystem.h"
#include "TarnDeviceRegistrySubsystem.h"
#include "TarnEventLog.h"
#include "TarnNetLog.h"
#include "TarnPlayerState.h"
#include "TarnProfileSubsystem.h"
#include "TarnRoomSubsystem.h"
#include "TarnSessionSubsystem.h"

namespace
{
// Carries out operator actions in two layers. The console command functions refuse client worlds,
// read their arguments and call the admin subsystem's methods or, for devices, the device registry
// directly. The admin methods look up the profile, session or room subsystem through the world's
// game instance at the moment of the call and hand the work on, keeping no state here. A missing
// subsystem ends in false or an early return. Player and room actions write event lines under the
// Admin category, while device details go to LogTarnNet.
const TCHAR* const AdminCategory = TEXT("Admin");

void LogAdmin(const FString& Line) { TarnLogEvent(AdminCategory, Line); }

FString Plain(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }

// Standalone, listen server and dedicated server worlds pass; a null world or a connected client
// does not.
bool IsServerWorld(const UWorld* World) { return World && World->GetNetMode() != NM_Client; }

UTarnProfileSubsystem* ProfilesOf(const UWorld* World)
{
	// Null covers both no world and no game instance, since the static GetSubsystem accepts a null
	// instance. Callers therefore test just the returned pointer.
	return World ? UGameInstance::GetSubsystem<UTarnProfileSubsystem>(World->GetGameInstance()) : nullptr;
}

UTarnDeviceRegistrySubsystem* DevicesOf(const UWorld* World)
{
	return World ? UGameInstance::GetSubsystem<UTarnDeviceRegistrySubsystem>(World->GetGameInstance()) : nullptr;
}

// The console's player or instance id, or the command's usage line.
bool ParseIdArgument(const TArray<FString>& Args, const TCHAR* Usage, FGuid& OutId)
{
	// The emptiness test must come first, because Args[0] is out of bounds on an empty array. An
	// all-zero GUID still parses, so the admin methods check IsValid again.
	if (!Args.IsEmpty() && FGuid::Parse(Args[0], OutId)) return true;
	LogAdmin(FString::Printf(TEXT("[%s] event=%s %s usage"), AdminCategory, TEXT("CommandFailed"), Usage));
	return false;
}

// A player id names the device the player used last; anything else is the key itself.
bool ResolveDeviceKey(const UTarnDeviceRegistrySubsystem& Devices, const FString& Argument, FString& OutKey)
{
	FGuid PlayerId;
	// The registry's answer is passed straight back; on false the calling command stops without
	// touching a device.
	if (FGuid::Parse(Argument, PlayerId)) return Devices.FindLatestDeviceKeyForAccount(PlayerId, OutKey);
	OutKey = Argument;
	return true;
}

// One line per record and nothing secret: the registry holds no token or password.
FString DescribeDevice(const FTarnDeviceRecord& Record)
{
	// IPs appear as a count, while accounts are listed in full, joined by commas. The casts give
	// %lld the argument type it expects.
	return FString::Printf(TEXT("device key=%s platform=%s weak=%d accounts=%s ips=%d firstSeen=%lld lastSeen=%lld banned=%d until=%lld operator=%s reason=%s"),
		*Record.Key, *Record.Platform, Record.bWeak ? 1 : 0, *FString::Join(Record.Accounts, TEXT(",")), Record.LastIps.Num(),
		static_cast<long long>(Record.FirstSeen), static_cast<long long>(Record.LastSeen), Record.bBanned ? 1 : 0,
		static_cast<long long>(Record.BanUntil), *Record.BanOperator, *Record.BanReason);
}
}

// The result tells whether the ban was stored; the outcome of the kick shows up only in
// KickPlayer's own log line.
bool UTarnAdminSubsystem::BanPlayer(FGuid PlayerId, const FString& Reason)
{
	if (!PlayerId.IsValid()) return false;
	UTarnProfileSubsystem* Profiles = ProfilesOf(GetWorld());
	const bool bOk = Profiles && Profiles->BanPlayer(PlayerId, Reason);
	LogAdmin(FString::Printf(TEXT("[%s] event=%s player=%s ok=%d reason=%s"), AdminCategory, TEXT("Ban"), *Plain(PlayerId), bOk ? 1 : 0, *Reason));
	// Runs whatever the ban returned. For a player who is offline, KickPlayer adds a CommandFailed
	// line with reason=not_online after the Ban line.
	KickPlayer(PlayerId, TEXT("banned"));
	return bOk;
}

bool UTarnAdminSubsystem::UnbanPlayer(FGuid PlayerId)
{
	if (!PlayerId.IsValid()) return false;
	UTarnProfileSubsystem* Profiles = ProfilesOf(GetWorld());
	// The short circuit turns a missing subsystem into ok=0, so the line below is logged either
	// way.
	const bool bOk = Profiles && Profiles->UnbanPlayer(PlayerId);
	LogAdmin(FString::Printf(TEXT("[%s] event=%s player=%s ok=%d"), AdminCategory, TEXT("Unban"), *Plain(PlayerId), bOk ? 1 : 0));
	return bOk;
}

// Finds the player by the id in the player state and destroys the first matching controller. The
// reason goes to the log; it is not sent to the player here.
bool UTarnAdminSubsystem::KickPlayer(FGuid PlayerId, const FString& Reason)
{
	UWorld* World = GetWorld();
	if (!IsServerWorld(World) || !PlayerId.IsValid()) return false;
	for (APlayerController* Controller : World->GetPlayerControllers())
	{
		const ATarnPlayerState* State = Controller ? Controller->GetPlayerState<ATarnPlayerState>() : nullptr;
		// Also skips a controller that has no player state yet or one of another class, as
		// GetPlayerState returns null for both.
		if (!State || State->TarnPlayerId != PlayerId) continue;
		LogAdmin(FString::Printf(TEXT("[%s] event=%s player=%s reason=%s"), AdminCategory, TEXT("Kick"), *Plain(PlayerId), *Reason));
		Controller->Destroy();
		// Leaving at once matters, because destroying a controller changes the set of controllers
		// this loop walks.
		return true;
	}
	LogAdmin(FString::Printf(TEXT("[%s] event=%s kick player=%s reason=not_online"), AdminCategory, TEXT("CommandFailed"), *Plain(PlayerId)));
	return false;
}

bool UTarnAdminSubsystem::CloseInstance(FGuid InstanceId)
{
	const UWorld* World = GetWorld();
	UTarnSessionSubsystem* Sessions = World ? UGameInstance::GetSubsystem<UTarnSessionSubsystem>(World->GetGameInstance()) : nullptr;
	// One failure line serves both cases, so reason=no_session can also mean that the id was zero.
	if (!Sessions || !InstanceId.IsValid())
	{
		LogAdmin(FString::Printf(TEXT("[%s] event=%s close_instance reason=no_session"), AdminCategory, TEXT("CommandFailed")));
		return false;
	}
	// Written before the call, so this line records the request; the session subsystem's answer
	// goes to the caller.
	LogAdmin(FString::Printf(TEXT("[%s] event=%s instance=%s"), AdminCategory, TEXT("CloseInstance"), *Plain(InstanceId)));
	return Sessions->CloseInstance(InstanceId, ETarnCloseReason::ClosedByOwner);
}

// Ends a running match with the given team as winner. The room must be active and its game
// started; otherwise nothing changes and the line says no_active_match.
bool UTarnAdminSubsystem::ForceSettle(int32 WinnerTeam)
{
	const UWorld* World = GetWorld();
	UTarnRoomSubsystem* Room = World ? UTarnRoomSubsystem::GetForGameInstance(World->GetGameInstance()) : nullptr;
	if (!Room || !Room->IsRoomActive() || !Room->HasGameStarted())
	{
		LogAdmin(FString::Printf(TEXT("[%s] event=%s force_settle reason=no_active_match"), AdminCategory, TEXT("CommandFailed")));
		return false;
	}
	LogAdmin(FString::Printf(TEXT("[%s] event=%s winner=%d"), AdminCategory, TEXT("ForceSettle"), WinnerTeam));
	Room->FinishGame(TEXT("AdminForceSettle"), ETarnMatchResult::TeamWin, WinnerTeam);
	return true;
}

void TarnAdminBanCommand(const TArray<FString>& Args, UWorld* World)
{
	if (!IsServerWorld(World)) return;
	FGuid PlayerId;
	if (!ParseIdArgument(Args, TEXT("ban"), PlayerId)) return;
	UTarnAdminSubsystem* Admin = UTarnAdminSubsystem::Get(World);
	if (!Admin) return;
	// Words after the id are appended: the arguments id, spam, chat give "console_ban spam chat",
	// and the id alone gives "console_ban".
	FString Reason = TEXT("console_ban");
	for (int32 Index = 1; Index < Args.Num(); ++Index) Reason += TEXT(" ") + Args[Index];
	Admin->BanPlayer(PlayerId, Reason);
}

void TarnAdminUnbanCommand(const TArray<FString>& Args, UWorld* World)
{
	if (!IsServerWorld(World)) return;
	FGuid PlayerId;
	if (!ParseIdArgument(Args, TEXT("unban"), PlayerId)) return;
	if (UTarnAdminSubsystem* Admin = UTarnAdminSubsystem::Get(World)) Admin->UnbanPlayer(PlayerId);
}

void TarnAdminKickCommand(const TArray<FString>& Args, UWorld* World)
{
	if (!IsServerWorld(World)) return;
	FGuid PlayerId;
	if (!ParseIdArgument(Args, TEXT("kick"), PlayerId)) return;
	if (UTarnAdminSubsystem* Admin = UTarnAdminSubsystem::Get(World)) Admin->KickPlayer(PlayerId, TEXT("console_kick"));
}

void TarnAdminCloseInstanceCommand(const TArray<FString>& Args, UWorld* World)
{
	if (!IsServerWorld(World)) return;
	FGuid InstanceId;
	if (!ParseIdArgument(Args, TEXT("close_instance"), InstanceId)) return;
	if (UTarnAdminSubsystem* Admin = UTarnAdminSubsystem::Get(World)) Admin->CloseInstance(InstanceId);
}

void TarnAdminForceSettleCommand(const TArray<FString>& Args, UWorld* World)
{
	if (!IsServerWorld(World)) return;
	// A missing or unreadable team settles for team 0, as the test switch relies on.
	const int32 WinnerTeam = !Args.IsEmpty() && FCString::IsNumeric(*Args[0]) ? FCString::Atoi(*Args[0]) : 0;
	if (UTarnAdminSubsystem* Admin = UTarnAdminSubsystem::Get(World)) Admin->ForceSettle(WinnerTeam);
}

// Arguments go by position: device key or player id, minutes, reason. For key, 30, bad, actor the
// ban gets 30 and "bad actor"; for the key alone it gets 0 and "console".
void TarnDeviceBanCommand(const TArray<FString>& Args, UWorld* World)
{
	UTarnDeviceRegistrySubsystem* Devices = IsServerWorld(World) ? DevicesOf(World) : nullptr;
	FString Key;
	if (!Devices || Args.IsEmpty() || !ResolveDeviceKey(*Devices, Args[0], Key)) return;
	// The second argument is the minutes slot even when it is not a number; it then counts as 0
	// and does not join the reason.
	const int32 Minutes = Args.Num() > 1 && FCString::IsNumeric(*Args[1]) ? FCString::Atoi(*Args[1]) : 0;
	FString Reason = TEXT("console");
	if (Args.Num() > 2)
	{
		TArray<FString> Words(Args.GetData() + 2, Args.Num() - 2);
		Reason = FString::Join(Words, TEXT(" "));
	}
	FString Error;
	Devices->BanDevice(Key, Minutes, TEXT("console"), Reason, Error);
}

void TarnDeviceUnbanCommand(const TArray<FString>& Args, UWorld* World)
{
	UTarnDeviceRegistrySubsystem* Devices = IsServerWorld(World) ? DevicesOf(World) : nullptr;
	if (!Devices || Args.IsEmpty()) return;
	FString Error;
	Devices->UnbanDevice(Args[0], TEXT("console"), Error);
}

void TarnDeviceInfoCommand(const TArray<FString>& Args, UWorld* World)
{
	UTarnDeviceRegistrySubsystem* Devices = IsServerWorld(World) ? DevicesOf(World) : nullptr;
	FString Key;
	if (!Devices || Args.IsEmpty() || !ResolveDeviceKey(*Devices, Args[0], Key)) return;
	// An unknown key prints nothing. The record is formatted at once and the pointer is not kept.
	if (const FTarnDeviceRecord* Record = Devices->FindDevice(Key)) UE_LOG(LogTarnNet, Display, TEXT("%s"), *DescribeDevice(*Record));
}

void TarnDeviceListCommand(const TArray<FString>& Args, UWorld* World)
{
	UTarnDeviceRegistrySubsystem* Devices = IsServerWorld(World) ? DevicesOf(World) : nullptr;
	if (!Devices) return;
	const TArray<FTarnDeviceRecord> Records = Devices->ListDevices(!Args.IsEmpty() && Args[0].Equals(TEXT("banned"), ESearchCase::IgnoreCase));
	// The count comes first, so an empty list still prints a line.
	UE_LOG(LogTarnNet, Display, TEXT("devices count=%d"), Records.Num());
	for (const FTarnDeviceRecord& Record : Records) UE_LOG(LogTarnNet, Display, TEXT("%s"), *DescribeDevice(Record));
}
