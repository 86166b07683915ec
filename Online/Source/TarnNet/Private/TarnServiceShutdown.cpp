// What each online service undoes when its game instance ends.
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Misc/ScopeLock.h"
#include "TarnClientSubsystem.h"
#include "TarnCoreTicker.h"
#include "TarnDeviceRegistrySubsystem.h"
#include "TarnIdentitySubsystem.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetLog.h"
#include "TarnPartySubsystem.h"
#include "TarnProfileSubsystem.h"
#include "TarnSessionSubsystem.h"

void UTarnClientSubsystem::Deinitialize()
{
	TarnRemoveCoreTicker(TravelTickerHandle);
	Super::Deinitialize();
}

void UTarnMatcherSubsystem::Deinitialize()
{
	TarnRemoveCoreTicker(MatcherTickerHandle);
	Queue.Empty();
	PendingMatches.Empty();
	ReadyCheckPlayers.Empty();
	Super::Deinitialize();
}

void UTarnPartySubsystem::Deinitialize()
{
	TarnRemoveCoreTicker(InviteTickerHandle);
	Super::Deinitialize();
}

void UTarnIdentitySubsystem::Deinitialize()
{
	if (PostLoginHandle.IsValid())
	{
		FGameModeEvents::GameModePostLoginEvent.Remove(PostLoginHandle);
		PostLoginHandle.Reset();
	}
	Super::Deinitialize();
}

void UTarnDeviceRegistrySubsystem::Deinitialize()
{
	if (ShouldSaveDevicesAtShutdown())
	{
		// Nobody is left to tell of a failure; the file keeps what the last good save wrote.
		FString Error;
		SaveDevices(Error);
	}
	Super::Deinitialize();
}

void UTarnProfileSubsystem::Deinitialize()
{
	Profiles.Empty();
	Store.Reset();
	BlockDefinitions.Empty();
	Super::Deinitialize();
}

void UTarnSessionSubsystem::Deinitialize()
{
	if (WorldReadyHandle.IsValid())
	{
		FWorldDelegates::OnPostWorldInitialization.Remove(WorldReadyHandle);
	}
	if (ControlQueue)
	{
		// A worker may still hold the queue; it sees the flag and stops. The dropped requests take
		// their completions with them, so none of them can call back into this service.
		TArray<FTarnControlRequest> Dropped;
		{
			FScopeLock Lock(&ControlQueue->Lock);
			ControlQueue->bShuttingDown = true;
			Dropped = std::move(ControlQueue->Requests);
			ControlQueue->Requests.Reset();
		}
		// Wait for the worker to leave the command it is sending (it gives up between attempts,
		// an attempt is bounded by its wait): a worker left running past the service would go on
		// logging while the process tears down what it reads.
		const double Deadline = FPlatformTime::Seconds() + 2.0;
		while (true)
		{
			{
				FScopeLock Lock(&ControlQueue->Lock);
				if (!ControlQueue->bWorkerRunning)
				{
					break;
				}
			}
			if (FPlatformTime::Seconds() > Deadline)
			{
				UE_LOG(LogTarnNet, Warning, TEXT("The room control worker is still sending a command as the session service shuts down"));
				break;
			}
			FPlatformProcess::Sleep(0.005f);
		}
	}
	StopLobbyControlListener();
	TarnRemoveCoreTicker(InstanceTickerHandle);
	++AnnounceHoldDepth;
	for (auto& Pair : RoomInstances)
	{
		CloseInstanceEntry(Pair.Value, ETarnCloseReason::StopAll);
	}
	--AnnounceHoldDepth;
	FlushInstanceAnnouncements();
	RoomInstances.Empty();
	Super::Deinitialize();
}
