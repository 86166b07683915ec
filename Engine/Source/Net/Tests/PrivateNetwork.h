#pragma once
// A network of its own for tests of broadcast and multicast: a private network namespace with
// a veth pair and a default route, so broadcasts and groups have somewhere to go and loop back
// to the local sockets. Needs root and iproute2; GetFailure says why when it cannot be built.
#include "Containers/UnrealString.h"
#include "HAL/PlatformProcess.h"
#include "SocketTestUtils.h"

#include <fcntl.h>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace SocketTest
{
inline bool RunIp(const FString& Parms)
{
	FProcHandle Handle = FPlatformProcess::CreateProc(TEXT("ip"), *Parms, false, true, true, nullptr, 0, nullptr, nullptr);
	if (!Handle.IsValid())
	{
		return false;
	}
	FPlatformProcess::WaitForProc(Handle);
	int32 Code = -1;
	FPlatformProcess::GetProcReturnCode(Handle, &Code);
	FPlatformProcess::CloseProc(Handle);
	return Code == 0;
}

class FPrivateNetwork
{
public:
	FPrivateNetwork()
	{
		Name = FString::Printf(TEXT("mvnet%u"), FPlatformProcess::GetCurrentProcessId());
		const struct
		{
			const TCHAR* Step;
			FString Parms;
		} Steps[] = {
			{TEXT("create the namespace"), FString::Printf(TEXT("netns add %s"), *Name)},
			{TEXT("bring up its loopback"), FString::Printf(TEXT("-n %s link set lo up"), *Name)},
			{TEXT("add a veth pair"), FString::Printf(TEXT("-n %s link add mva type veth peer name mvb"), *Name)},
			{TEXT("address it"), FString::Printf(TEXT("-n %s addr add 10.213.7.1/24 dev mva"), *Name)},
			{TEXT("bring it up"), FString::Printf(TEXT("-n %s link set mva up"), *Name)},
			{TEXT("bring its peer up"), FString::Printf(TEXT("-n %s link set mvb up"), *Name)},
			{TEXT("route through it"), FString::Printf(TEXT("-n %s route add default dev mva"), *Name)},
		};
		for (const auto& Step : Steps)
		{
			if (!RunIp(Step.Parms))
			{
				Failure = FString::Printf(TEXT("cannot %s (`ip %s`); these tests need root and iproute2"), Step.Step, *Step.Parms);
				return;
			}
			bCreated = true;
		}
		const std::string Path = "/run/netns/" + Name.ToUTF8();
		NamespaceFd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
		if (NamespaceFd < 0)
		{
			Failure = TEXT("cannot open the namespace");
		}
	}

	~FPrivateNetwork()
	{
		if (NamespaceFd >= 0)
		{
			close(NamespaceFd);
		}
		if (bCreated)
		{
			RunIp(FString::Printf(TEXT("netns del %s"), *Name));
		}
	}

	const FString& GetFailure() const { return Failure; }

	// The calling thread joins the namespace.
	bool Enter() { return NamespaceFd >= 0 && setns(NamespaceFd, CLONE_NEWNET) == 0; }

	// Sockets keep the namespace they were made in, so make them on a thread that has entered
	// it and leave this process's own namespace untouched.
	FSocketPtr MakeSocketInside(const FName& Type)
	{
		FSocketPtr Result;
		std::thread Worker([&] {
			if (setns(NamespaceFd, CLONE_NEWNET) == 0)
			{
				Result = MakeSocket(Type);
			}
		});
		Worker.join();
		return Result;
	}

private:
	FString Name;
	FString Failure;
	bool bCreated = false;
	int NamespaceFd = -1;
};

// Puts the calling thread inside the namespace (its new sockets belong there) until the scope
// ends; the rest of the process keeps its own network.
class FInsidePrivateNetwork
{
public:
	explicit FInsidePrivateNetwork(FPrivateNetwork& Network)
	{
		Own = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
		bInside = Own >= 0 && Network.Enter();
	}
	~FInsidePrivateNetwork()
	{
		if (bInside) setns(Own, CLONE_NEWNET);
		if (Own >= 0) close(Own);
	}
	FInsidePrivateNetwork(const FInsidePrivateNetwork&) = delete;
	FInsidePrivateNetwork& operator=(const FInsidePrivateNetwork&) = delete;
	bool IsInside() const { return bInside; }

private:
	int Own = -1;
	bool bInside = false;
};
}
