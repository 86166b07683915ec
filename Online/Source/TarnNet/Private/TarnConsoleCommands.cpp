// The online layer's console commands that exist from the program's start in every role, with
// the help texts that double as their syntax. "TarnNet.DebugAssign" and "TarnNet.Status" come
// and go with the module; "TarnNet.ServerLogPath" with the server text log.
#include "Engine/World.h"
#include "HAL/IConsoleManager.h"
#include "TarnAdminSubsystem.h"
#include "TarnLANSubsystem.h"
#include "TarnNetLog.h"
#include "TarnNetModule.h"

namespace
{
FAutoConsoleCommand BanCommand(TEXT("TarnNet.Ban"), TEXT("TarnNet.Ban <PlayerId> [reason]"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnAdminBanCommand));
FAutoConsoleCommand CloseInstanceCommand(TEXT("TarnNet.CloseInstance"), TEXT("TarnNet.CloseInstance <InstanceId>"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnAdminCloseInstanceCommand));
FAutoConsoleCommand DeviceBanCommand(TEXT("TarnNet.DeviceBan"), TEXT("TarnNet.DeviceBan <deviceKey|playerGuid> [minutes] [reason]"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnDeviceBanCommand));
FAutoConsoleCommand DeviceInfoCommand(TEXT("TarnNet.DeviceInfo"), TEXT("TarnNet.DeviceInfo <deviceKey|playerGuid>"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnDeviceInfoCommand));
FAutoConsoleCommand DeviceListCommand(TEXT("TarnNet.DeviceList"), TEXT("TarnNet.DeviceList [banned]"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnDeviceListCommand));
FAutoConsoleCommand DeviceUnbanCommand(TEXT("TarnNet.DeviceUnban"), TEXT("TarnNet.DeviceUnban <deviceKey>"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnDeviceUnbanCommand));
FAutoConsoleCommand ForceSettleCommand(TEXT("TarnNet.ForceSettle"), TEXT("TarnNet.ForceSettle <WinnerTeam>"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnAdminForceSettleCommand));
FAutoConsoleCommand KickCommand(TEXT("TarnNet.Kick"), TEXT("TarnNet.Kick <PlayerId>"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnAdminKickCommand));
FAutoConsoleCommand LANAdvertiseCommand(TEXT("TarnNet.LANAdvertise"), TEXT("TarnNet.LANAdvertise [roomName] [gamePort]"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnLANAdvertiseCommand));
FAutoConsoleCommand LANDiscoverCommand(TEXT("TarnNet.LANDiscover"), TEXT("Start LAN room discovery"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnLANDiscoverCommand));
FAutoConsoleCommand LANHostCommand(TEXT("TarnNet.LANHost"), TEXT("TarnNet.LANHost [roomName] [map] [gamePort]"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnLANHostCommand));
FAutoConsoleCommand LANInfoCommand(TEXT("TarnNet.LANInfo"), TEXT("Show LAN host/discovery state"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnLANInfoCommand));
FAutoConsoleCommand LANJoinCommand(TEXT("TarnNet.LANJoin"), TEXT("TarnNet.LANJoin <ip:port>"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnLANJoinCommand));
FAutoConsoleCommand LANListCommand(TEXT("TarnNet.LANList"), TEXT("List discovered LAN rooms"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnLANListCommand));
FAutoConsoleCommand LANStopCommand(TEXT("TarnNet.LANStop"), TEXT("Stop LAN discovery/advertising"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnLANStopCommand));
FAutoConsoleCommand UnbanCommand(TEXT("TarnNet.Unban"), TEXT("TarnNet.Unban <PlayerId>"), FConsoleCommandWithWorldAndArgsDelegate::CreateStatic(&TarnAdminUnbanCommand));

}
