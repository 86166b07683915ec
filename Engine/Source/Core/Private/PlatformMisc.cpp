#include "HAL/PlatformMisc.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/types.h>

namespace
{
std::atomic<bool> GRequestingExit{false};
std::atomic<int32> GExitCode{0};
std::mutex GOverrideMutex;
FPlatformMisc::FTestOverrides GOverrides;
}

void FPlatformMisc::RequestExit(bool bForce, const TCHAR*)
{
	if (bForce)
	{
		std::fflush(nullptr);
		std::_Exit(GExitCode.load());
	}
	GRequestingExit.store(true);
}

void FPlatformMisc::RequestExitWithStatus(bool bForce, uint8 ReturnCode)
{
	GExitCode.store(ReturnCode);
	RequestExit(bForce);
}

bool FPlatformMisc::IsRequestingExit() { return GRequestingExit.load(); }
void FPlatformMisc::CancelRequestExit() { GRequestingExit.store(false); }
int32 FPlatformMisc::GetRequestedExitCode() { return GExitCode.load(); }

TArray<uint8> FPlatformMisc::GetMacAddress()
{
	{
		std::lock_guard Lock(GOverrideMutex);
		if (GOverrides.MacAddress.IsSet()) return GOverrides.MacAddress.GetValue();
	}
	TArray<uint8> Result;
	ifaddrs* List = nullptr;
	if (getifaddrs(&List) != 0) return Result;
	// The first adapter, in the system's order, that has a non-zero hardware address and is
	// not the loopback device.
	for (ifaddrs* It = List; It; It = It->ifa_next)
	{
		if (!It->ifa_addr || It->ifa_addr->sa_family != AF_PACKET || (It->ifa_flags & IFF_LOOPBACK)) continue;
		const sockaddr_ll* Link = reinterpret_cast<const sockaddr_ll*>(It->ifa_addr);
		bool bNonZero = false;
		for (int32 I = 0; I < Link->sll_halen; ++I) bNonZero |= Link->sll_addr[I] != 0;
		if (!bNonZero) continue;
		for (int32 I = 0; I < Link->sll_halen; ++I) Result.Add(Link->sll_addr[I]);
		break;
	}
	freeifaddrs(List);
	return Result;
}

FString FPlatformMisc::GetLoginId()
{
	{
		std::lock_guard Lock(GOverrideMutex);
		if (GOverrides.LoginId.IsSet()) return GOverrides.LoginId.GetValue();
	}
	for (const char* Path : {"/etc/machine-id", "/var/lib/dbus/machine-id"})
	{
		std::ifstream In(Path);
		std::string Line;
		if (In && std::getline(In, Line))
		{
			FString Id(Line.c_str());
			Id.TrimStartAndEndInline();
			bool bHex = Id.Len() == 32;
			for (TCHAR C : Id) bHex &= FChar::IsHexDigit(C);
			if (bHex) return Id.ToLower();
		}
	}
	return FString();
}

FString FPlatformMisc::GetPlatformName()
{
	std::lock_guard Lock(GOverrideMutex);
	if (GOverrides.PlatformName.IsSet()) return GOverrides.PlatformName.GetValue();
	return FString(FPlatformProperties::PlatformName());
}

FString FPlatformMisc::GetDeviceId()
{
	std::lock_guard Lock(GOverrideMutex);
	if (GOverrides.DeviceId.IsSet()) return GOverrides.DeviceId.GetValue();
	return FString();
}

void FPlatformMisc::SetTestOverrides(const FTestOverrides& Overrides)
{
	std::lock_guard Lock(GOverrideMutex);
	GOverrides = Overrides;
}

void FPlatformMisc::ClearTestOverrides()
{
	std::lock_guard Lock(GOverrideMutex);
	GOverrides = FTestOverrides();
}
