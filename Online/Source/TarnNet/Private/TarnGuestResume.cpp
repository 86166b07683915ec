// A client restoring its persistent guest identity on the lobby or in a room.
#include "TarnIdentitySubsystem.h"

#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "TarnEventLog.h"
#include "TarnIdentityProvider.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnProfileSubsystem.h"
#include "TarnRoomSubsystem.h"
#include "TarnSessionSubsystem.h"
#include "TarnSha256.h"

namespace
{
const TCHAR* const ProfileCategoryGuestResume = TEXT("Profile");

void LogProfileGuestResume(const FString& Line) { TarnLogEvent(ProfileCategoryGuestResume, Line); }

FString IdTextGuestResume(const FGuid& Id) { return Id.ToString(EGuidFormats::Digits); }
}

FGuid TarnGuestPublicId(const FGuid& GuestSecret)
{
	const FTCHARToUTF8 Text(*(FString(TEXT("TarnNet:guest:")) + IdTextGuestResume(GuestSecret)));
	uint8 Digest[32];
	TarnSha256(reinterpret_cast<const uint8*>(Text.Get()), Text.Length(), Digest);
	uint32 Words[4];
	for (int32 W = 0; W < 4; ++W)
		Words[W] = (uint32(Digest[W * 4]) << 24) | (uint32(Digest[W * 4 + 1]) << 16) | (uint32(Digest[W * 4 + 2]) << 8) | uint32(Digest[W * 4 + 3]);
	return FGuid(Words[0], Words[1], Words[2], Words[3]);
}

namespace
{
// A client sends its guest secret once a connection; a few more changes are room for a retry.
constexpr int32 MaxGuestIdChangesPerConnection = 3;
}

void ATarnPlayerController::ServerSetGuestId(FGuid GuestId)
{
	// Lobby and rooms alike. Throttled, and only a few changes a connection: each new identity
	// makes, stores and caches a profile. What the client sends is its secret: ids are public
	// (replicated, in party snapshots), so taking the sent value as the id would let anyone
	// become anyone. The player is known by the id derived from it, and the secret is never
	// written anywhere.
	if (GetNetMode() == NM_Client || !CheckRpcThrottle(TEXT("guest_id"), 1.0f)) return;
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!Settings || !Settings->bPersistGuestIdentity || !GuestId.IsValid()) return;
	const UTarnIdentitySubsystem* Identity = UTarnIdentitySubsystem::Get(this);
	if (!Identity || !Identity->Provider.IsValid() || !Identity->Provider->GetName().Equals(TEXT("Guest"), ESearchCase::IgnoreCase))
	{
		LogProfileGuestResume(FString::Printf(TEXT("[%s] event=%s reason=non_guest_provider"), ProfileCategoryGuestResume, TEXT("GuestIdRejected")));
		return;
	}
	ATarnPlayerState* State = GetTarnPlayerState();
	const FGuid PlayerId = TarnGuestPublicId(GuestId);
	if (!State || State->TarnPlayerId == PlayerId) return;
	if (Settings->bRequireJoinToken && State->TokenPlayerId.IsValid() && State->TokenPlayerId != PlayerId)
	{
		LogProfileGuestResume(FString::Printf(TEXT("[%s] event=%s reason=token_mismatch tokenPlayer=%s guest=%s"), ProfileCategoryGuestResume, TEXT("GuestIdRejected"), *IdTextGuestResume(State->TokenPlayerId),
			*IdTextGuestResume(PlayerId)));
		SendClientError(4002, TEXT("identity does not match join token"));
		return;
	}
	if (GuestIdChanges >= MaxGuestIdChangesPerConnection)
	{
		// Said once: the refusals themselves must not fill the log.
		if (GuestIdChanges++ == MaxGuestIdChangesPerConnection)
			LogProfileGuestResume(FString::Printf(TEXT("[%s] event=%s reason=too_many_changes player=%s"), ProfileCategoryGuestResume, TEXT("GuestIdRejected"), *GetName()));
		return;
	}
	++GuestIdChanges;
	const FGuid PreviousId = State->TarnPlayerId;
	State->TarnPlayerId = PlayerId;
	LogProfileGuestResume(FString::Printf(TEXT("[%s] event=%s player=%s id=%s"), ProfileCategoryGuestResume, TEXT("GuestIdResumed"), *GetName(), *IdTextGuestResume(PlayerId)));
	UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::Get(this);
	if (Profiles && Profiles->IsBanned(PlayerId))
	{
		LogProfileGuestResume(FString::Printf(TEXT("[%s] event=%s player=%s id=%s stage=guest_resume"), ProfileCategoryGuestResume, TEXT("AdminBannedLogin"), *GetName(), *IdTextGuestResume(PlayerId)));
		SendClientError(4004, TEXT("banned"));
		Destroy();
		return;
	}
	if (UTarnSessionSubsystem* Session = UTarnSessionSubsystem::Get(this))
	{
		APlayerController* Older = Session->ClaimPlayerController(PlayerId, this);
		if (Older && Older != this && IsValid(Older))
		{
			const bool bAllow = FParse::Param(FCommandLine::Get(), TEXT("TarnNetTestAllowDuplicateSession"));
			LogProfileGuestResume(FString::Printf(TEXT("[%s] event=%s player=%s old=%s new=%s"), ProfileCategoryGuestResume, bAllow ? TEXT("SessionDuplicateAllowed") : TEXT("SessionReplaced"),
				*IdTextGuestResume(PlayerId), *Older->GetName(), *GetName()));
			if (!bAllow)
			{
				// The newer connection is the one that stays.
				if (ATarnPlayerController* OlderTarn = Cast<ATarnPlayerController>(Older)) OlderTarn->SendClientError(4003, TEXT("session replaced by new login"));
				Older->Destroy();
			}
		}
	}
	if (Profiles)
	{
		// The identity this connection leaves keeps no cached profile behind for it.
		if (PreviousId.IsValid()) Profiles->UnloadProfile(PreviousId);
		Profiles->UnloadProfile(PlayerId);
		FTarnBasicProfile Basic;
		if (Profiles->ReadBasicBlock(PlayerId, FName(TEXT("Basic")), &Basic))
		{
			State->Elo = Profiles->ApplySeasonRollAndDecay(PlayerId, Basic);
			LogProfileGuestResume(FString::Printf(TEXT("[%s] event=%s player=%s elo=%d level=%d season=%d"), ProfileCategoryGuestResume, TEXT("BasicLoaded"), *IdTextGuestResume(PlayerId), State->Elo, Basic.Level,
				Basic.SeasonId));
		}
	}
	UTarnRoomSubsystem* Room = UTarnRoomSubsystem::Get(this);
	if (Room && Room->IsRoomActive())
	{
		Room->NotifyPlayerIdentity(State);
		Room->ReclaimSeat(State);
	}
}
