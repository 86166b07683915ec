#pragma once
// Parties and invites on the lobby.
#include "CoreMinimal.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "TarnEventDelegates.h"
// The snapshot query takes the controller by pointer in its reflected signature, which needs the full type.
#include "TarnPlayerController.h"
#include "TarnRecords.h"
#include "Containers/Ticker.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UGameInstance;
class APlayerController;

class UTarnPartySubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UTarnPartySubsystem, UGameInstanceSubsystem, TarnNet)

public:
	// Through the context's world (null instead of failing), then its game instance; null when any link is missing.
	UFUNCTION(Get, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "WorldContextObject")
	TARNNET_API static UTarnPartySubsystem* Get(const UObject* WorldContextObject);
	// The game instance's own; null without one.
	TARNNET_API static UTarnPartySubsystem* GetForGameInstance(const UGameInstance* GameInstance);

	UPROPERTY(OnPartyCreated, CPF_BlueprintAssignable)
	FTarnPartyCreated OnPartyCreated;
	UPROPERTY(OnPartyUpdated, CPF_BlueprintAssignable)
	FTarnPartyUpdated OnPartyUpdated;
	UPROPERTY(OnPartyLeft, CPF_BlueprintAssignable)
	FTarnPartyLeft OnPartyLeft;
	UPROPERTY(OnPartyInviteReceived, CPF_BlueprintAssignable)
	FTarnPartyInviteReceived OnPartyInviteReceived;
	UPROPERTY(OnPartyInviteResult, CPF_BlueprintAssignable)
	FTarnPartyInviteResult OnPartyInviteResult;
	UPROPERTY(OnPartyReadyChanged, CPF_BlueprintAssignable)
	FTarnPartyReadyChanged OnPartyReadyChanged;
	UPROPERTY(OnPartyStateChanged, CPF_BlueprintAssignable)
	FTarnPartyStateChanged OnPartyStateChanged;
	UPROPERTY(OnPartyReturned, CPF_BlueprintAssignable)
	FTarnPartyReturned OnPartyReturned;
	UPROPERTY(OnPartyRematchStarted, CPF_BlueprintAssignable)
	FTarnPartyRematchStarted OnPartyRematchStarted;

	TMap<FGuid, FTarnParty> Parties;
	TMap<FGuid, FGuid> PartyByPlayer;
	TMap<FGuid, FTarnPartyInvite> Invites;
	TMap<FGuid, FGuid> InviteByInvitee;
	// Expires invites once a second.
	FTSTicker::FDelegateHandle InviteTickerHandle;

	// Removes the invite and its invitee's entry. An unknown id changes nothing.
	TARNNET_API void RemoveInvite(const FGuid& InviteId);
	// Removes every member with the id from the party (the others keep their order) and the
	// player's party entry; true when that entry existed.
	TARNNET_API bool RemovePartyMember(FTarnParty& Party, const FGuid& PlayerId);
	// Every party id once, in storage order.
	TARNNET_API TArray<FGuid> GetPartyIds() const;

	// Each operation that can fail empties OutReason, and on failure sets one reason word and
	// changes nothing.
	// A new Idle, Open, ranked "1v1" party of 5 led by the controller's player, who is ready.
	TARNNET_API bool CreateParty(ATarnPlayerController* Controller, FString& OutReason);
	// A member other than the leader sets its ready flag (Idle parties only).
	TARNNET_API bool SetMemberReady(const FGuid& PlayerId, bool bReady, FString& OutReason);
	// The leader names the party's mode; the text is stored unchanged.
	TARNNET_API bool SetPartyMode(const FGuid& PlayerId, const FString& Mode, FString& OutReason);
	TARNNET_API bool SetPartyRanked(const FGuid& PlayerId, bool bRanked, FString& OutReason);
	// The leader hands leadership to a member (itself included), in any state.
	TARNNET_API bool TransferLeader(const FGuid& PlayerId, const FGuid& TargetId, FString& OutReason);
	// Adds the controller's player as a member who is not ready; reads neither state nor join policy.
	TARNNET_API bool JoinParty(ATarnPlayerController* Controller, const FGuid& PartyId, FString& OutReason);
	// Removes the player (cancelling a Queued party's queue first); the first remaining member
	// leads when the leader left; an emptied party closes and goes.
	TARNNET_API bool LeaveParty(const FGuid& PlayerId, const FString& Reason, FString& OutReason);
	// The leader removes another member of an Idle party.
	TARNNET_API bool KickPartyMember(const FGuid& LeaderId, const FGuid& TargetId, FString& OutReason);
	// Any member invites a connected player who is in no party and holds no open invite; the
	// invite lives 30 s. Only a Closed party is refused for its state.
	TARNNET_API bool InvitePartyMember(const FGuid& InviterId, const FGuid& TargetId, FTarnPartyInvite& OutInvite, FString& OutReason);
	// The invitee joins the invite's party; a failed join leaves the invite open. Accepting
	// stays possible during the second the invite expires in, until the expiry tick runs.
	TARNNET_API bool AcceptInvite(const FGuid& PlayerId, const FGuid& InviteId, FString& OutReason);
	// The invitee turns the invite down, expired or not.
	TARNNET_API bool DeclineInvite(const FGuid& PlayerId, const FGuid& InviteId, FString& OutReason);
	// Ends every invite whose expiry time has come and tells its invitee; always true, which
	// keeps it on the ticker.
	TARNNET_API bool TickInviteExpiry();
	// Takes every connected member out of the match queue; a Queued party becomes Idle.
	TARNNET_API void CancelPartyQueue(const FTarnParty& Party);
	// The leader queues every member of an Idle party under the party's id, with the party's
	// rating; the rating and whether the party fills a team are stored even when a later check
	// fails.
	TARNNET_API bool StartPartyMatch(const FGuid& PlayerId, FString& OutReason);
	// Marks, once each, the party of every controller's player as in the match; true when any was.
	TARNNET_API bool BeginPartyMatches(const FGuid& MatchId, const TArray<APlayerController*>& Controllers);
	// In any state: InMatch with the match id, every member in the match and not ready.
	TARNNET_API bool MarkPartyInMatch(const FGuid& PartyId, const FGuid& MatchId, FString& OutReason);
	// The leader requeues the party from any state; a failed start leaves it Idle.
	TARNNET_API bool PartyRematch(const FGuid& PlayerId, FString& OutReason);
	// Back to Idle after a match, the leader ready and the others not. A zero match id fits any
	// party; otherwise it must be the party's own (when that is set).
	TARNNET_API bool ReturnPartyFromMatch(const FGuid& PartyId, const FGuid& MatchId, FString& OutReason);
	// Returns every party of the match; true when any returned.
	TARNNET_API bool ReturnPartiesFromMatch(const FGuid& MatchId);
	// Tells local listeners and every connected member's client the party's content.
	TARNNET_API void BroadcastPartyUpdate(const FTarnParty& Party);
	// The first player controller of the world whose player state carries the id; null when
	// the player is not connected here.
	TARNNET_API ATarnPlayerController* FindMemberController(const FGuid& PlayerId) const;

	UFUNCTION(GetPartyIdForPlayer, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "PlayerId")
	TARNNET_API FGuid GetPartyIdForPlayer(FGuid PlayerId) const;
	// Invalid (holding a default party) unless the controller's player is in a live party.
	UFUNCTION(GetPartySnapshot, FUNC_BlueprintCallable | FUNC_BlueprintPure | FUNC_Const, "PC", "OutSnapshot")
	TARNNET_API bool GetPartySnapshot(ATarnPlayerController* PC, FTarnPartySnapshot& OutSnapshot) const;

	// Starts the invite expiry tick in every role.
	TARNNET_API void Initialize(FSubsystemCollectionBase& Collection) override;
	TARNNET_API void Deinitialize() override;
};
