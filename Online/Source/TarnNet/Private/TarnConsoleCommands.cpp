// The online layer's console commands that exist from the program's start in every role, with
// the help texts that double as their syntax. "TarnNet.DebugAssign" and "TarnNet.Status" come
// and go with the module; "TarnNet.ServerLogPath" with the server text log.
#include "Engine/World.h"
#include "HAL/IConsoleManager.h"
#include "TarnAdminSubsystem.h"
#include "TarnNetLog.h"
#include "TarnNetModule.h"

namespace
{
// The LAN handlers come with their service; until then a command says so
// instead of doing nothing silently.
FConsoleCommandWithWorldAndArgsDelegate NotAvailable(const TCHAR* Name)
{
	return FConsoleCommandWithWorldAndArgsDelegate::CreateLambda([Name](const TArray<FString>&, UWorld*) {
		UE_LOG(LogTarnNet, Warning, TEXT("%s is not available in this build yet."), Name);
	});
}

#define TARN_AT_LOAD_COMMAND(Var, Name, Help) FAutoConsoleCommand Var(TEXT(Name), TEXT(Help), NotAvailable(TEXT(Name)))

FAutoConsoleCommand BanCommand(TEXT("TarnNet.Ban"), TEXT("TarnNet.Ban <PlayerId> [reason]"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnAdminBanCommand));
FAutoConsoleCommand CloseInstanceCommand(TEXT("TarnNet.CloseInstance"), TEXT("TarnNet.CloseInstance <InstanceId>"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnAdminCloseInstanceCommand));
FAutoConsoleCommand DeviceBanCommand(TEXT("TarnNet.DeviceBan"), TEXT("TarnNet.DeviceBan <deviceKey|playerGuid> [minutes] [reason]"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnDeviceBanCommand));
FAutoConsoleCommand DeviceInfoCommand(TEXT("TarnNet.DeviceInfo"), TEXT("TarnNet.DeviceInfo <deviceKey|playerGuid>"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnDeviceInfoCommand));
FAutoConsoleCommand DeviceListCommand(TEXT("TarnNet.DeviceList"), TEXT("TarnNet.DeviceList [banned]"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnDeviceListCommand));
FAutoConsoleCommand DeviceUnbanCommand(TEXT("TarnNet.DeviceUnban"), TEXT("TarnNet.DeviceUnban <deviceKey>"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnDeviceUnbanCommand));
FAutoConsoleCommand ForceSettleCommand(TEXT("TarnNet.ForceSettle"), TEXT("TarnNet.ForceSettle <WinnerTeam>"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnAdminForceSettleCommand));
FAutoConsoleCommand KickCommand(TEXT("TarnNet.Kick"), TEXT("TarnNet.Kick <PlayerId>"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnAdminKickCommand));
TARN_AT_LOAD_COMMAND(LANAdvertiseCommand, "TarnNet.LANAdvertise", "TarnNet.LANAdvertise [roomName] [gamePort]");
TARN_AT_LOAD_COMMAND(LANDiscoverCommand, "TarnNet.LANDiscover", "Start LAN room discovery");
TARN_AT_LOAD_COMMAND(LANHostCommand, "TarnNet.LANHost", "TarnNet.LANHost [roomName] [map] [gamePort]");
TARN_AT_LOAD_COMMAND(LANInfoCommand, "TarnNet.LANInfo", "Show LAN host/discovery state");
TARN_AT_LOAD_COMMAND(LANJoinCommand, "TarnNet.LANJoin", "TarnNet.LANJoin <ip:port>");
TARN_AT_LOAD_COMMAND(LANListCommand, "TarnNet.LANList", "List discovered LAN rooms");
TARN_AT_LOAD_COMMAND(LANStopCommand, "TarnNet.LANStop", "Stop LAN discovery/advertising");
FAutoConsoleCommand UnbanCommand(TEXT("TarnNet.Unban"), TEXT("TarnNet.Unban <PlayerId>"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnAdminUnbanCommand));

#undef TARN_AT_LOAD_COMMAND
}
