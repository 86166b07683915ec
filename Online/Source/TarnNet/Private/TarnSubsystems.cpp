#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "TarnJoinToken.h"
#include "TarnNetSettings.h"
#include "GameFramework/PlayerController.h"
#include "TarnAccountSubsystem.h"
#include "TarnAdminSubsystem.h"
#include "TarnClientSubsystem.h"
#include "TarnDeviceRegistrySubsystem.h"
#include "TarnEventsSubsystem.h"
#include "TarnIdentitySubsystem.h"
#include "TarnLANSubsystem.h"
#include "TarnMatcherSubsystem.h"
#include "TarnPartySubsystem.h"
#include "TarnProfileSubsystem.h"
#include "TarnRoomSubsystem.h"
#include "TarnSessionSubsystem.h"

namespace
{
// The engine's world lookup, null instead of failing, then the world's game instance.
UGameInstance* GameInstanceOfWorld(const UObject* WorldContextObject)
{
	if (!WorldContextObject) return nullptr;
	UWorld* World = GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::ReturnNull) : WorldContextObject->GetWorld();
	return World ? World->GetGameInstance() : nullptr;
}

// The context's own world (without the engine's lookup), then its game instance.
UGameInstance* GameInstanceOfContextWorld(const UObject* WorldContextObject)
{
	UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	return World ? World->GetGameInstance() : nullptr;
}
}

UTarnAccountSubsystem* UTarnAccountSubsystem::Get(const UObject* WorldContextObject) { return GetForGameInstance(UGameplayStatics::GetGameInstance(WorldContextObject)); }
UTarnAccountSubsystem* UTarnAccountSubsystem::GetForGameInstance(const UGameInstance* GameInstance)
{
	return GameInstance ? GameInstance->GetSubsystem<UTarnAccountSubsystem>() : nullptr;
}

UTarnAdminSubsystem* UTarnAdminSubsystem::Get(const UObject* WorldContextObject) { return GetForGameInstance(GameInstanceOfContextWorld(WorldContextObject)); }
UTarnAdminSubsystem* UTarnAdminSubsystem::GetForGameInstance(const UGameInstance* GameInstance)
{
	return GameInstance ? GameInstance->GetSubsystem<UTarnAdminSubsystem>() : nullptr;
}

UTarnClientSubsystem* UTarnClientSubsystem::Get(const UObject* WorldContextObject) { return GetForGameInstance(GameInstanceOfWorld(WorldContextObject)); }
UTarnClientSubsystem* UTarnClientSubsystem::GetForGameInstance(const UGameInstance* GameInstance)
{
	return GameInstance ? GameInstance->GetSubsystem<UTarnClientSubsystem>() : nullptr;
}

UTarnDeviceRegistrySubsystem* UTarnDeviceRegistrySubsystem::Get(const UObject* WorldContextObject) { return GetForGameInstance(GameInstanceOfWorld(WorldContextObject)); }
UTarnDeviceRegistrySubsystem* UTarnDeviceRegistrySubsystem::GetForGameInstance(const UGameInstance* GameInstance)
{
	return GameInstance ? GameInstance->GetSubsystem<UTarnDeviceRegistrySubsystem>() : nullptr;
}

UTarnEventsSubsystem* UTarnEventsSubsystem::Get(const UObject* WorldContextObject) { return GetForGameInstance(GameInstanceOfWorld(WorldContextObject)); }
UTarnEventsSubsystem* UTarnEventsSubsystem::GetForGameInstance(const UGameInstance* GameInstance)
{
	return GameInstance ? GameInstance->GetSubsystem<UTarnEventsSubsystem>() : nullptr;
}

UTarnIdentitySubsystem* UTarnIdentitySubsystem::Get(const UObject* WorldContextObject) { return GetForGameInstance(GameInstanceOfWorld(WorldContextObject)); }
UTarnIdentitySubsystem* UTarnIdentitySubsystem::GetForGameInstance(const UGameInstance* GameInstance)
{
	return GameInstance ? GameInstance->GetSubsystem<UTarnIdentitySubsystem>() : nullptr;
}

UTarnLANSubsystem* UTarnLANSubsystem::Get(const UObject* WorldContextObject) { return GetForGameInstance(GameInstanceOfWorld(WorldContextObject)); }
UTarnLANSubsystem* UTarnLANSubsystem::GetForGameInstance(const UGameInstance* GameInstance)
{
	return GameInstance ? GameInstance->GetSubsystem<UTarnLANSubsystem>() : nullptr;
}

UTarnMatcherSubsystem* UTarnMatcherSubsystem::Get(const UObject* WorldContextObject) { return GetForGameInstance(GameInstanceOfWorld(WorldContextObject)); }
UTarnMatcherSubsystem* UTarnMatcherSubsystem::GetForGameInstance(const UGameInstance* GameInstance)
{
	return GameInstance ? GameInstance->GetSubsystem<UTarnMatcherSubsystem>() : nullptr;
}

UTarnPartySubsystem* UTarnPartySubsystem::Get(const UObject* WorldContextObject) { return GetForGameInstance(GameInstanceOfWorld(WorldContextObject)); }
UTarnPartySubsystem* UTarnPartySubsystem::GetForGameInstance(const UGameInstance* GameInstance)
{
	return GameInstance ? GameInstance->GetSubsystem<UTarnPartySubsystem>() : nullptr;
}

UTarnProfileSubsystem* UTarnProfileSubsystem::Get(const UObject* WorldContextObject) { return GetForGameInstance(GameInstanceOfWorld(WorldContextObject)); }
UTarnProfileSubsystem* UTarnProfileSubsystem::GetForGameInstance(const UGameInstance* GameInstance)
{
	return GameInstance ? GameInstance->GetSubsystem<UTarnProfileSubsystem>() : nullptr;
}

UTarnRoomSubsystem* UTarnRoomSubsystem::Get(const UObject* WorldContextObject) { return GetForGameInstance(GameInstanceOfWorld(WorldContextObject)); }
UTarnRoomSubsystem* UTarnRoomSubsystem::GetForGameInstance(const UGameInstance* GameInstance)
{
	return GameInstance ? GameInstance->GetSubsystem<UTarnRoomSubsystem>() : nullptr;
}

UTarnSessionSubsystem* UTarnSessionSubsystem::Get(const UObject* WorldContextObject) { return GetForGameInstance(GameInstanceOfWorld(WorldContextObject)); }
UTarnSessionSubsystem* UTarnSessionSubsystem::GetForGameInstance(const UGameInstance* GameInstance)
{
	return GameInstance ? GameInstance->GetSubsystem<UTarnSessionSubsystem>() : nullptr;
}

void UTarnPartySubsystem::RemoveInvite(const FGuid& InviteId)
{
	if (const FTarnPartyInvite* Invite = Invites.Find(InviteId))
	{
		InviteByInvitee.Remove(Invite->InviteeId);
	}
	Invites.Remove(InviteId);
}

bool UTarnPartySubsystem::RemovePartyMember(FTarnParty& Party, const FGuid& PlayerId)
{
	Party.Members.RemoveAll([&PlayerId](const FTarnPartyMember& Member) { return Member.PlayerId == PlayerId; });
	return PartyByPlayer.Remove(PlayerId) > 0;
}

TArray<FGuid> UTarnPartySubsystem::GetPartyIds() const
{
	TArray<FGuid> Ids;
	Parties.GenerateKeyArray(Ids);
	return Ids;
}

APlayerController* UTarnSessionSubsystem::ClaimPlayerController(const FGuid& PlayerId, APlayerController* PC)
{
	if (!PlayerId.IsValid() || !PC) return nullptr;
	APlayerController* Previous = nullptr;
	if (const TWeakObjectPtr<APlayerController>* Held = ControllersByPlayer.Find(PlayerId))
	{
		APlayerController* Holder = Held->Get();
		if (Holder && Holder != PC) Previous = Holder;
	}
	// The controller's earlier identity and controllers that are gone hold nothing: dropped here,
	// so the table stays as large as the players connected.
	for (auto It = ControllersByPlayer.CreateIterator(); It; ++It)
		if (It->Key != PlayerId && (!It->Value.IsValid() || It->Value.Get() == PC)) It.RemoveCurrent();
	ControllersByPlayer.Add(PlayerId, PC);
	return Previous;
}

void UTarnSessionSubsystem::LoadSettlementJournal() { SettlementJournal.Load(); }

FString UTarnSessionSubsystem::ResolveRoomMap(const FString& Mode, const FString& MapOverride)
{
	return TarnResolveRoomMap(RoomMapRoundRobin, Mode, MapOverride);
}

FString UTarnSessionSubsystem::CreateJoinToken(FGuid InstanceId, FGuid PlayerId, ETarnJoinRole Role, int32 TeamId) const
{
	return TarnCreateJoinToken(UTarnNetSettings::Get(), InstanceId, PlayerId, Role, TeamId);
}
