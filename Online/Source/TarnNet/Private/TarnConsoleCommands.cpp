// The online layer's console commands that exist from the program's start in every role, with
// the help texts that double as their syntax. "TarnNet.DebugAssign" and "TarnNet.Status" come
// and go with the module; "TarnNet.ServerLogPath" with the server text log.
#include "Engine/World.h"
#include "HAL/IConsoleManager.h"
#include "TarnNetLog.h"
#include "TarnNetModule.h"

namespace
{
// The administration and LAN handlers come with their services; until then a command says so
// instead of doing nothing silently.
FConsoleCommandWithWorldAndArgsDelegate NotAvailable(const TCHAR* Name)
{
	return FConsoleCommandWithWorldAndArgsDelegate::CreateLambda([Name](const TArray<FString>&, UWorld*) {
		UE_LOG(LogTarnNet, Warning, TEXT("%s is not available in this build yet."), Name);
	});
}

#define TARN_AT_LOAD_COMMAND(Var, Name, Help) FAutoConsoleCommand Var(TEXT(Name), TEXT(Help), NotAvailable(TEXT(Name)))

TARN_AT_LOAD_COMMAND(BanCommand, "TarnNet.Ban", "TarnNet.Ban <PlayerId> [reason]");
TARN_AT_LOAD_COMMAND(CloseInstanceCommand, "TarnNet.CloseInstance", "TarnNet.CloseInstance <InstanceId>");
TARN_AT_LOAD_COMMAND(DeviceBanCommand, "TarnNet.DeviceBan", "TarnNet.DeviceBan <deviceKey|playerGuid> [minutes] [reason]");
TARN_AT_LOAD_COMMAND(DeviceInfoCommand, "TarnNet.DeviceInfo", "TarnNet.DeviceInfo <deviceKey|playerGuid>");
TARN_AT_LOAD_COMMAND(DeviceListCommand, "TarnNet.DeviceList", "TarnNet.DeviceList [banned]");
TARN_AT_LOAD_COMMAND(DeviceUnbanCommand, "TarnNet.DeviceUnban", "TarnNet.DeviceUnban <deviceKey>");
TARN_AT_LOAD_COMMAND(ForceSettleCommand, "TarnNet.ForceSettle", "TarnNet.ForceSettle <WinnerTeam>");
TARN_AT_LOAD_COMMAND(KickCommand, "TarnNet.Kick", "TarnNet.Kick <PlayerId>");
TARN_AT_LOAD_COMMAND(LANAdvertiseCommand, "TarnNet.LANAdvertise", "TarnNet.LANAdvertise [roomName] [gamePort]");
TARN_AT_LOAD_COMMAND(LANDiscoverCommand, "TarnNet.LANDiscover", "Start LAN room discovery");
TARN_AT_LOAD_COMMAND(LANHostCommand, "TarnNet.LANHost", "TarnNet.LANHost [roomName] [map] [gamePort]");
TARN_AT_LOAD_COMMAND(LANInfoCommand, "TarnNet.LANInfo", "Show LAN host/discovery state");
TARN_AT_LOAD_COMMAND(LANJoinCommand, "TarnNet.LANJoin", "TarnNet.LANJoin <ip:port>");
TARN_AT_LOAD_COMMAND(LANListCommand, "TarnNet.LANList", "List discovered LAN rooms");
TARN_AT_LOAD_COMMAND(LANStopCommand, "TarnNet.LANStop", "Stop LAN discovery/advertising");
TARN_AT_LOAD_COMMAND(UnbanCommand, "TarnNet.Unban", "TarnNet.Unban <PlayerId>");

#undef TARN_AT_LOAD_COMMAND
}

void TarnDebugAssignCommand(const TArray<FString>&, UWorld*)
{
	UE_LOG(LogTarnNet, Warning, TEXT("TarnNet.DebugAssign is not available in this build yet."));
}

void TarnStatusCommand(UWorld*)
{
	UE_LOG(LogTarnNet, Warning, TEXT("TarnNet.Status is not available in this build yet."));
}
