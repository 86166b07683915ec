// What each online service undoes when its game instance ends.
#include "Engine/World.h"
#include "GameFramework/GameModeBase.h"
#include "Misc/ScopeLock.h"
#include "TarnClientSubsystem.h"
#include "TarnCoreTicker.h"
#include "TarnDeviceRegistrySubsystem.h"
#include "TarnIdentitySubsystem.h"
#include "TarnMatcherSubsystem.h"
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
