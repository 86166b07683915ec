/*
 * Declares plain data whose reflection entries sit directly above the C++ members they register,
 * with the flag sets in MarrowvaleFields deciding who may edit or write them. The two table rows
 * derive from FTableRowBase; the other records have no base. Piles, hands and events mention cards
 * by FName instead of embedding the card record. For a battle, FResolutionFrame holds one
 * FBattleEventContext by value and an array of FTriggerRequest, and GUID fields tie them together.
 * Nothing here validates or synchronises fields, so whoever fills a record must keep related
 * values in step.
 */
#pragma once
// The card game's shared vocabulary: the enumerations and records that data tables, the game
// mode, the player controllers and the skill tasks exchange. No native code reads them; the
// game's assets do, by these names.
#include "CoreMinimal.h"
#include "Engine/DataTable.h"
#include "Engine/Texture2D.h"
#include "GameFramework/PlayerController.h"
#include "GameplayTagContainer.h"
#include "Templates/SubclassOf.h"
#include "UObject/NoExportTypes.h"
#include "UObject/SoftObjectPtr.h"
#include "QirranSkillTask.h"


namespace MarrowvaleFields
{
// Editable in the editor, read and written by scripts: what most fields are.
inline constexpr EPropertyFlags EditReadWrite = CPF_Edit | CPF_BlueprintVisible;
// Set on class defaults only.
inline constexpr EPropertyFlags DefaultsReadWrite = CPF_Edit | CPF_DisableEditOnInstance | CPF_BlueprintVisible;
// Runtime records: scripts read and write them, nobody edits them.
inline constexpr EPropertyFlags ScriptReadWrite = CPF_BlueprintVisible;
}

// The numbers are written out, so a stored number keeps its meaning only while they stay as they
// are; add new names with new numbers. The first name of each enumeration is 0, which is also what
// a zeroed byte reads as.
UENUM(EPokerType, uint8, Marrowvale, Hearts = 0, Diamonds = 1, Clubs = 2, Spade = 3)
UENUM(ECardType, uint8, Marrowvale, Base = 0, Zdy = 1, Equip = 2, Judge = 3)
UENUM(ECardUseMode, uint8, Marrowvale, Initiative = 0, Asked = 1, Drop = 2)
UENUM(EEquipType, uint8, Marrowvale, Weapon = 0, Armor = 1, Prop = 2)
UENUM(ECardIsWhere, uint8, Marrowvale, Gamein = 0, Inventory = 1, Select = 2)
UENUM(EPlayMode, uint8, Marrowvale, PtoP = 0, Eight = 1)
UENUM(EGameStateStage, uint8, Marrowvale, Waiting = 0, SelectingCharacter = 1, InitialDeal = 2, PreparingBattle = 3, Playing = 4,
	Settling = 5, End = 6)
UENUM(ETurnPhase, uint8, Marrowvale, Prepare = 0, Draw = 1, Resonance = 2, Play = 3, Discard = 4, End = 5)
UENUM(EResolutionState, uint8, Marrowvale, Collecting = 0, Resolving = 1, WaitingChoice = 2, Completed = 3, Cancelled = 4)

// A card's row in the card table.
struct MARROWVALE_API FCardStruct : public FTableRowBase
{
	// The base is named here as well as in the C++ declaration, because reflection takes the
	// parent struct from this line; the two must agree.
	USTRUCT_BODY(FCardStruct, Marrowvale, FTableRowBase)

	UPROPERTY(Name, MarrowvaleFields::EditReadWrite)
	FString Name;
	// A soft pointer stores the asset's path, so loading a row does not by itself load the
	// texture, and the pointer may resolve to null until it is loaded.
	UPROPERTY(Background, MarrowvaleFields::EditReadWrite)
	TSoftObjectPtr<UTexture2D> Background;
	UPROPERTY(Description, MarrowvaleFields::EditReadWrite)
	FString Description;
	// There is no value for "no suit", so a row that leaves this out reads as Hearts.
	UPROPERTY(Poker, MarrowvaleFields::EditReadWrite)
	EPokerType Poker = EPokerType::Hearts;
	UPROPERTY(Number, MarrowvaleFields::EditReadWrite)
	int32 Number = 0;
	// Holds Weapon by default even when Type is Base, so this field alone does not show that a
	// card is equipment; look at Type first.
	UPROPERTY(EquipType, MarrowvaleFields::EditReadWrite)
	EEquipType EquipType = EEquipType::Weapon;
	UPROPERTY(EXValue, MarrowvaleFields::EditReadWrite)
	int32 EXValue = 0;
	UPROPERTY(Expression, MarrowvaleFields::EditReadWrite)
	FString Expression;
	UPROPERTY(bIsCarryCard, MarrowvaleFields::EditReadWrite)
	bool bIsCarryCard = false;
	UPROPERTY(CardUse, MarrowvaleFields::EditReadWrite)
	ECardUseMode CardUse = ECardUseMode::Initiative;
	UPROPERTY(LogicType, MarrowvaleFields::EditReadWrite)
	FString LogicType;
	// Starts true, unlike the other flags of this record, so a row that leaves it out still allows
	// what it stands for.
	UPROPERTY(BeSelfUse, MarrowvaleFields::EditReadWrite)
	bool BeSelfUse = true;
	UPROPERTY(BeSelfTarget, MarrowvaleFields::EditReadWrite)
	bool BeSelfTarget = false;
	UPROPERTY(Type, MarrowvaleFields::EditReadWrite)
	ECardType Type = ECardType::Base;
	// A gameplay tag container here, but FCharacterData::Tags is an array of strings, so the two
	// cannot be compared without conversion.
	UPROPERTY(Tags, MarrowvaleFields::EditReadWrite)
	FGameplayTagContainer Tags;
	UPROPERTY(AttackCapacity, MarrowvaleFields::EditReadWrite)
	FIntPoint AttackCapacity = FIntPoint(0, 0);
	UPROPERTY(FunctionGroup, MarrowvaleFields::EditReadWrite)
	TArray<FString> FunctionGroup;
	UPROPERTY(UpdateUsable, MarrowvaleFields::EditReadWrite)
	FString UpdateUsable;
	// The default of -1 keeps an untouched row apart from one that sets 0.
	UPROPERTY(BaseUseLimit, MarrowvaleFields::EditReadWrite)
	int32 BaseUseLimit = -1;
};

// A character's row in the character table.
struct MARROWVALE_API FCharacterData : public FTableRowBase
{
	USTRUCT_BODY(FCharacterData, Marrowvale, FTableRowBase)

	UPROPERTY(Name, MarrowvaleFields::EditReadWrite)
	FString Name;
	UPROPERTY(Background, MarrowvaleFields::EditReadWrite)
	TSoftObjectPtr<UTexture2D> Background;
	UPROPERTY(Description, MarrowvaleFields::EditReadWrite)
	FString Description;
	UPROPERTY(HP, MarrowvaleFields::EditReadWrite)
	int32 HP = 0;
	// Independent of HP: both start at 0, and setting HP to 4 leaves this at 0 until it is written
	// too.
	UPROPERTY(HPNow, MarrowvaleFields::EditReadWrite)
	int32 HPNow = 0;
	UPROPERTY(Stage, MarrowvaleFields::EditReadWrite)
	int32 Stage = 0;
	UPROPERTY(Tags, MarrowvaleFields::EditReadWrite)
	TArray<FString> Tags;
	// Holds classes, not task objects, so a task has to be created from an entry before it can
	// run. The bound is UVessaTask, which is wider than the UQirranSkillTask that trigger requests
	// accept.
	UPROPERTY(SkillGroup, MarrowvaleFields::EditReadWrite)
	TArray<TSubclassOf<UVessaTask>> SkillGroup;
	// A single name in spite of the plural, None by default.
	UPROPERTY(CarryCards, MarrowvaleFields::EditReadWrite)
	FName CarryCards;
};

// A player's profile.
struct MARROWVALE_API FPlayerData
{
	// NickName starts with the same literal as in FPtopGMPlayerData, and the type test checks
	// both; change them together.
	USTRUCT_BODY(FPlayerData, Marrowvale)

	UPROPERTY(NickName, MarrowvaleFields::EditReadWrite)
	FString NickName = FString(TEXT("NoneNameTOResetDaTa"));
	UPROPERTY(Characters, MarrowvaleFields::EditReadWrite)
	TArray<FName> Characters;
	UPROPERTY(CardGroup, MarrowvaleFields::EditReadWrite)
	TArray<FName> CardGroup;
	UPROPERTY(Friends, MarrowvaleFields::EditReadWrite)
	TArray<FGuid> Friends;
};

// A room's record. Password is a plain field that only the game's assets read.
struct MARROWVALE_API FSessionData
{
	// These fields use the defaults-only flags, so the editor offers them on class defaults but
	// not on placed instances, while scripts can still read and write them at run time.
	USTRUCT_BODY(FSessionData, Marrowvale)

	UPROPERTY(RoomID, MarrowvaleFields::DefaultsReadWrite)
	int32 RoomID = 0;
	UPROPERTY(PlayMode, MarrowvaleFields::DefaultsReadWrite)
	EPlayMode PlayMode = EPlayMode::PtoP;
	UPROPERTY(RoomPlayers, MarrowvaleFields::DefaultsReadWrite)
	TArray<FGuid> RoomPlayers;
	// The owner is kept as text but the players as GUIDs, so the owner cannot be found in
	// RoomPlayers by comparing the two fields.
	UPROPERTY(OwnerName, MarrowvaleFields::DefaultsReadWrite)
	FString OwnerName;
	UPROPERTY(Password, MarrowvaleFields::DefaultsReadWrite)
	FString Password;
};

// The context of a question put to a player.
struct MARROWVALE_API FPlayerAskContextData
{
	USTRUCT_BODY(FPlayerAskContextData, Marrowvale)

	UPROPERTY(MasterPlayer, MarrowvaleFields::EditReadWrite)
	TObjectPtr<APlayerController> MasterPlayer;
	// Targets are integers here, while FBattleEventContext identifies its targets by GUID; the two
	// lists are not interchangeable.
	UPROPERTY(Targets, MarrowvaleFields::EditReadWrite)
	TArray<int32> Targets;
	UPROPERTY(NeedTags, MarrowvaleFields::EditReadWrite)
	FGameplayTagContainer NeedTags;
	UPROPERTY(NeedTagsNum, MarrowvaleFields::EditReadWrite)
	FIntPoint NeedTagsNum = FIntPoint(0, 0);
	// Success and Failure are names rather than callbacks, and both start as None, so a reader has
	// to allow for an outcome that was left unset.
	UPROPERTY(Success, MarrowvaleFields::EditReadWrite)
	FName Success;
	UPROPERTY(Failure, MarrowvaleFields::EditReadWrite)
	FName Failure;
	UPROPERTY(DamageAppend, MarrowvaleFields::EditReadWrite)
	int32 DamageAppend = 0;
};

struct MARROWVALE_API FGMSelfData
{
	USTRUCT_BODY(FGMSelfData, Marrowvale)

	UPROPERTY(CardPile, MarrowvaleFields::EditReadWrite)
	TArray<FName> CardPile;
};

// The match state without the card pile, which FGMSelfData holds on its own. A fresh record is a
// PtoP match in the Waiting stage, at round 0, with no current player.
struct MARROWVALE_API FGMPublicData
{
	USTRUCT_BODY(FGMPublicData, Marrowvale)

	UPROPERTY(GameModeType, MarrowvaleFields::EditReadWrite)
	EPlayMode GameModeType = EPlayMode::PtoP;
	UPROPERTY(CurrentStage, MarrowvaleFields::EditReadWrite)
	EGameStateStage CurrentStage = EGameStateStage::Waiting;
	UPROPERTY(CurrentPlayer, MarrowvaleFields::EditReadWrite)
	TObjectPtr<APlayerController> CurrentPlayer;
	UPROPERTY(CurrentTurnPhase, MarrowvaleFields::EditReadWrite)
	ETurnPhase CurrentTurnPhase = ETurnPhase::Prepare;
	UPROPERTY(CurrentRound, MarrowvaleFields::EditReadWrite)
	int32 CurrentRound = 0;
	// Dispose, Discard and Alone are separate lists that may hold repeated names. Moving a card
	// means removing one occurrence here and adding it there, since nothing stops a name from
	// standing in two lists.
	UPROPERTY(Dispose, MarrowvaleFields::EditReadWrite)
	TArray<FName> Dispose;
	UPROPERTY(Discard, MarrowvaleFields::EditReadWrite)
	TArray<FName> Discard;
	UPROPERTY(Alone, MarrowvaleFields::EditReadWrite)
	TArray<FName> Alone;
};

// A player controller's own hand.
struct MARROWVALE_API FPCSelfData
{
	USTRUCT_BODY(FPCSelfData, Marrowvale)

	UPROPERTY(HandCards, MarrowvaleFields::EditReadWrite)
	TArray<FName> HandCards;
};

// Has the fields of FGMSelfData and FGMPublicData together, with the same names, types and
// defaults, but derives from neither. A field added or changed there must be repeated here by
// hand.
struct MARROWVALE_API FPtopGMGlobalData
{
	USTRUCT_BODY(FPtopGMGlobalData, Marrowvale)

	UPROPERTY(CardPile, MarrowvaleFields::EditReadWrite)
	TArray<FName> CardPile;
	UPROPERTY(GameModeType, MarrowvaleFields::EditReadWrite)
	EPlayMode GameModeType = EPlayMode::PtoP;
	UPROPERTY(CurrentStage, MarrowvaleFields::EditReadWrite)
	EGameStateStage CurrentStage = EGameStateStage::Waiting;
	UPROPERTY(CurrentPlayer, MarrowvaleFields::EditReadWrite)
	TObjectPtr<APlayerController> CurrentPlayer;
	UPROPERTY(CurrentTurnPhase, MarrowvaleFields::EditReadWrite)
	ETurnPhase CurrentTurnPhase = ETurnPhase::Prepare;
	UPROPERTY(CurrentRound, MarrowvaleFields::EditReadWrite)
	int32 CurrentRound = 0;
	UPROPERTY(Dispose, MarrowvaleFields::EditReadWrite)
	TArray<FName> Dispose;
	UPROPERTY(Discard, MarrowvaleFields::EditReadWrite)
	TArray<FName> Discard;
	UPROPERTY(Alone, MarrowvaleFields::EditReadWrite)
	TArray<FName> Alone;
};

struct MARROWVALE_API FPtopGMPlayerData
{
	USTRUCT_BODY(FPtopGMPlayerData, Marrowvale)

	UPROPERTY(NickName, MarrowvaleFields::EditReadWrite)
	FString NickName = FString(TEXT("NoneNameTOResetDaTa"));
	// Starts at -1 so that a player without a position is not mistaken for the one at position 0.
	UPROPERTY(Position, MarrowvaleFields::EditReadWrite)
	int32 Position = -1;
	UPROPERTY(bIsRoomMaster, MarrowvaleFields::EditReadWrite)
	bool bIsRoomMaster = false;
	UPROPERTY(SelectedCharacter, MarrowvaleFields::EditReadWrite)
	FName SelectedCharacter;
	UPROPERTY(HPNow, MarrowvaleFields::EditReadWrite)
	int32 HPNow = 0;
	UPROPERTY(CharStage, MarrowvaleFields::EditReadWrite)
	int32 CharStage = 0;
	// A list of names, not a number: a count for one card has to come from counting its entries,
	// so two uses can be held as the same name twice.
	UPROPERTY(HandCardUseCount, MarrowvaleFields::EditReadWrite)
	TArray<FName> HandCardUseCount;
	// Starts false, so a freshly made record describes a player who is not alive until this is
	// set.
	UPROPERTY(bIsAlive, MarrowvaleFields::EditReadWrite)
	bool bIsAlive = false;
};

// One battle event as the resolution sees it.
struct MARROWVALE_API FBattleEventContext
{
	// Making a context does not generate ids: the GUIDs start out invalid, and EventId must be
	// filled before a child event or a trigger request can refer to it.
	USTRUCT_BODY(FBattleEventContext, Marrowvale)

	UPROPERTY(EventId, MarrowvaleFields::EditReadWrite)
	FGuid EventId;
	// Links an event to the one that caused it: if A has id 1 and leads to B, B carries 1 here. An
	// invalid GUID means that no parent was given.
	UPROPERTY(ParentEventId, MarrowvaleFields::EditReadWrite)
	FGuid ParentEventId;
	UPROPERTY(EventTag, MarrowvaleFields::EditReadWrite)
	FGameplayTag EventTag;
	UPROPERTY(SourceUID, MarrowvaleFields::EditReadWrite)
	FGuid SourceUID;
	UPROPERTY(TargetUIDs, MarrowvaleFields::EditReadWrite)
	TArray<FGuid> TargetUIDs;
	// A card source is known by name alone, whereas skills and statuses also carry an instance id,
	// so two cards of the same name look alike here.
	UPROPERTY(SourceCard, MarrowvaleFields::EditReadWrite)
	FName SourceCard;
	UPROPERTY(SourceSkillInstanceId, MarrowvaleFields::EditReadWrite)
	FGuid SourceSkillInstanceId;
	UPROPERTY(SourceSkill, MarrowvaleFields::EditReadWrite)
	FName SourceSkill;
	UPROPERTY(SourceStatusInstanceId, MarrowvaleFields::EditReadWrite)
	FGuid SourceStatusInstanceId;
	UPROPERTY(SourceStatus, MarrowvaleFields::EditReadWrite)
	FGameplayTag SourceStatus;
	UPROPERTY(TurnSeat, MarrowvaleFields::EditReadWrite)
	int32 TurnSeat = 0;
	UPROPERTY(TurnPhase, MarrowvaleFields::EditReadWrite)
	ETurnPhase TurnPhase = ETurnPhase::Prepare;
	UPROPERTY(OriginalValue, MarrowvaleFields::EditReadWrite)
	int32 OriginalValue = 0;
	// Kept beside OriginalValue so that a change can be measured: 3 originally and 1 now is a
	// reduction by 2. Both start at 0 and need filling, as neither follows the other.
	UPROPERTY(CurrentValue, MarrowvaleFields::EditReadWrite)
	int32 CurrentValue = 0;
	UPROPERTY(RelatedCards, MarrowvaleFields::EditReadWrite)
	TArray<FName> RelatedCards;
	UPROPERTY(ContextTags, MarrowvaleFields::EditReadWrite)
	FGameplayTagContainer ContextTags;
	// Separate from the frame's EResolutionState::Cancelled; setting one does not set the other.
	UPROPERTY(bCancelled, MarrowvaleFields::EditReadWrite)
	bool bCancelled = false;
};

// A skill task's request to act on a battle event.
struct MARROWVALE_API FTriggerRequest
{
	USTRUCT_BODY(FTriggerRequest, Marrowvale)

	UPROPERTY(RequestId, MarrowvaleFields::ScriptReadWrite)
	FGuid RequestId;
	// Matches the EventId of the context that the request answers.
	UPROPERTY(EventId, MarrowvaleFields::ScriptReadWrite)
	FGuid EventId;
	UPROPERTY(ListenerTask, MarrowvaleFields::ScriptReadWrite)
	TObjectPtr<UQirranSkillTask> ListenerTask;
	UPROPERTY(SkillInstanceId, MarrowvaleFields::ScriptReadWrite)
	FGuid SkillInstanceId;
	UPROPERTY(OwnerUID, MarrowvaleFields::ScriptReadWrite)
	FGuid OwnerUID;
	UPROPERTY(OwnerSeat, MarrowvaleFields::ScriptReadWrite)
	int32 OwnerSeat = 0;
	UPROPERTY(Priority, MarrowvaleFields::ScriptReadWrite)
	int32 Priority = 0;
	// Independent of bForceLast, so the type allows both to be true and the code that orders
	// requests needs a rule for that case.
	UPROPERTY(bForceFirst, MarrowvaleFields::ScriptReadWrite)
	bool bForceFirst = false;
	UPROPERTY(bForceLast, MarrowvaleFields::ScriptReadWrite)
	bool bForceLast = false;
	UPROPERTY(bMandatory, MarrowvaleFields::ScriptReadWrite)
	bool bMandatory = false;
	UPROPERTY(bNeedsPlayerChoice, MarrowvaleFields::ScriptReadWrite)
	bool bNeedsPlayerChoice = false;
};

// A battle event being resolved, with the trigger requests it collected.
struct MARROWVALE_API FResolutionFrame
{
	// Context is a copy, so a CurrentValue changed in the frame does not reach the context it was
	// filled from.
	USTRUCT_BODY(FResolutionFrame, Marrowvale)

	UPROPERTY(Context, MarrowvaleFields::ScriptReadWrite)
	FBattleEventContext Context;
	UPROPERTY(PendingTriggers, MarrowvaleFields::ScriptReadWrite)
	TArray<FTriggerRequest> PendingTriggers;
	// An index into PendingTriggers, valid only while it is below the array's length; a new frame
	// has 0 and an empty array. Inserting or removing an earlier request shifts what it points to.
	UPROPERTY(CurrentTriggerIndex, MarrowvaleFields::ScriptReadWrite)
	int32 CurrentTriggerIndex = 0;
	UPROPERTY(State, MarrowvaleFields::ScriptReadWrite)
	EResolutionState State = EResolutionState::Collecting;
	UPROPERTY(WaitingPlayerUID, MarrowvaleFields::ScriptReadWrite)
	FGuid WaitingPlayerUID;
	// Compared with the RequestId of the pending requests, this tells which one is waiting; it
	// starts invalid.
	UPROPERTY(WaitingRequestId, MarrowvaleFields::ScriptReadWrite)
	FGuid WaitingRequestId;
};

// Holds raw text: MakeTravelOptions does the trimming, drops a pair whose key is blank and keeps
// one whose value is blank.
struct MARROWVALE_API FTravelOptionPair
{
	USTRUCT_BODY(FTravelOptionPair, Marrowvale)

	UPROPERTY(Key, MarrowvaleFields::EditReadWrite)
	FString Key;
	UPROPERTY(Value, MarrowvaleFields::EditReadWrite)
	FString Value;
};
