#include "EbbrookConnectCheckAsync.h"

#include "EbbrookSessionProject.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

namespace
{
constexpr float RetryDelay = 0.25f;
const FTimespan ProbeWait = FTimespan::FromSeconds(0.5);

UWorld* WorldOf(const TWeakObjectPtr<UObject>& Context)
{
	const UObject* Object = Context.Get();
	return Object ? Object->GetWorld() : nullptr;
}
}

UEbbrookConnectCheckAsync* UEbbrookConnectCheckAsync::CheckSessionServiceConnectableAsync(UObject* WorldContextObject, const FString& IP, int32 CheckPort,
	float Timeout)
{
	UEbbrookConnectCheckAsync* Action = NewObject<UEbbrookConnectCheckAsync>();
	Action->WorldContext = WorldContextObject;
	Action->IP = IP;
	Action->CheckPort = CheckPort;
	Action->Timeout = Timeout;
	Action->RegisterWithGameInstance(WorldContextObject);
	return Action;
}

void UEbbrookConnectCheckAsync::Activate()
{
	if (!WorldContext.IsValid() || IP.IsEmpty() || CheckPort < 1 || CheckPort > 65535)
	{
		Finish(false);
		return;
	}
	StartTime = FPlatformTime::Seconds();
	Attempt();
}

void UEbbrookConnectCheckAsync::Attempt()
{
	if (bFinished) return;
	if (Probe(IP, CheckPort))
	{
		Finish(true);
		return;
	}
	double Limit = Timeout;
	if (Limit < 0.0)
	{
		const UEbbrookSessionProject* Settings = UEbbrookSessionProject::Get();
		Limit = Settings ? FMath::Max(static_cast<double>(EbbrookReadFinite(Settings->ConnectCheckTimeout, 15.f)), 0.0) : 15.0;
	}
	UWorld* World = WorldOf(WorldContext);
	if (FPlatformTime::Seconds() - StartTime < Limit && World)
	{
		TWeakObjectPtr<UEbbrookConnectCheckAsync> WeakThis(this);
		World->GetTimerManager().SetTimer(
			RetryTimer,
			[WeakThis] {
				if (UEbbrookConnectCheckAsync* Action = WeakThis.Get()) Action->Attempt();
			},
			RetryDelay, false);
		return;
	}
	Finish(false);
}

void UEbbrookConnectCheckAsync::Finish(bool bSuccess)
{
	if (bFinished) return;
	bFinished = true;
	if (UWorld* World = WorldOf(WorldContext)) World->GetTimerManager().ClearTimer(RetryTimer);
	if (bSuccess) OnConnectable.Broadcast();
	else OnTimeout.Broadcast();
	SetReadyToDestroy();
}

void UEbbrookConnectCheckAsync::Cancel()
{
	if (UWorld* World = WorldOf(WorldContext)) World->GetTimerManager().ClearTimer(RetryTimer);
	bFinished = true;
	SetReadyToDestroy();
}

bool UEbbrookConnectCheckAsync::Probe(const FString& InIP, int32 Port)
{
	ISocketSubsystem* Sockets = ISocketSubsystem::Get();
	if (!Sockets) return false;
	FString Host = InIP.TrimStartAndEnd();
	for (const TCHAR* Scheme : {TEXT("http://"), TEXT("https://")})
		if (Host.StartsWith(Scheme, ESearchCase::IgnoreCase))
		{
			Host.RightChopInline(FCString::Strlen(Scheme));
			break;
		}
	int32 Colon = INDEX_NONE;
	if (Host.FindChar(TEXT(':'), Colon)) Host.LeftInline(Colon);
	// Numeric only: a name would need a lookup that could hold the game thread for seconds.
	FInternetAddr Address;
	bool bValid = false;
	Address.SetIp(*Host, bValid);
	if (!bValid) return false;
	Address.SetPort(Port);
	FSocket* Socket = Sockets->CreateSocket(NAME_Stream, TEXT("EbbrookSessionConnectCheck"));
	if (!Socket) return false;
	bool bOk = false;
	Socket->SetNonBlocking(true);
	const bool bConnectStarted = Socket->Connect(Address);
	if (bConnectStarted || Socket->Wait(ESocketWaitConditions::WaitForWrite, ProbeWait))
	{
		if (Socket->Wait(ESocketWaitConditions::WaitForRead, ProbeWait))
		{
			uint8 Buffer[8];
			int32 Read = 0;
			bOk = Socket->Recv(Buffer, sizeof(Buffer), Read) && Read > 0;
		}
	}
	Sockets->DestroySocket(Socket);
	return bOk;
}
