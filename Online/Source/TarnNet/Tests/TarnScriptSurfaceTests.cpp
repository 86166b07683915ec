// What a script or a data-driven binding sees of the online layer: functions found by name
// with their parameter names and marks, called through ProcessEvent, and the records' field
// flags that decide what scripts may read and write.
#include "TarnAccountRecords.h"
#include "TarnAccountSettings.h"
#include "TarnAccountSubsystem.h"
#include "TarnAdminSubsystem.h"
#include "TarnEditorAccountSettings.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPartySubsystem.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "ScriptSurfaceTest.h"
#include "TarnRecords.h"
#include "TarnSessionSubsystem.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

using ScriptSurface::ScriptReadOnly;

// Scripts and data bindings find these functions by text, so renaming a function or a parameter
// breaks them without any compile error. A deliberate rename has to be made in this table too.
TEST(TarnScriptSurface, FunctionsAreFoundByNameWithTheirParametersAndMarks)
{
	const EFunctionFlags Query = ScriptSurface::PureQuery;
	// Each row gives the class, the function, its parameters in order, the flags it must have and
	// the flags it must not have. KickPlayer, for example, must be callable but not pure: a pure
	// node has no execution pin and may be evaluated again for each use of its result, which does
	// not suit a call with effects.
	const ScriptSurface::FFunctionCase Cases[] = {
		{ATarnPlayerController::StaticClass(), "GetMyParty", {"OutSnapshot"}, Query, FUNC_None},
		{ATarnPlayerController::StaticClass(), "GetPendingPartyInvite", {"OutInvite"}, Query, FUNC_None},
		{UTarnPartySubsystem::StaticClass(), "GetPartySnapshot", {"PC", "OutSnapshot"}, Query, FUNC_None},
		{UTarnPartySubsystem::StaticClass(), "GetPartyIdForPlayer", {"PlayerId"}, Query, FUNC_None},
		{UTarnPartySubsystem::StaticClass(), "Get", {"WorldContextObject"}, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, FUNC_None},
		{UTarnAdminSubsystem::StaticClass(), "Get", {"WorldContext"}, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, FUNC_None},
		{UTarnAdminSubsystem::StaticClass(), "KickPlayer", {"PlayerId", "Reason"}, FUNC_BlueprintCallable, FUNC_BlueprintPure},
		{UTarnSessionSubsystem::StaticClass(), "GetAvailableSlots", {"Record"}, Query, FUNC_None},
		{UTarnSessionSubsystem::StaticClass(), "GetInstances", {}, FUNC_BlueprintCallable, FUNC_BlueprintPure},
		{UTarnSessionSubsystem::StaticClass(), "CreateJoinToken", {"InstanceId", "PlayerId", "Role", "TeamId"}, Query, FUNC_None},
		{UTarnAccountSubsystem::StaticClass(), "Get", {"WorldContextObject"}, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, FUNC_None},
		{UTarnAccountSubsystem::StaticClass(), "HasCachedLogin", {}, Query, FUNC_None},
		{UTarnAccountSubsystem::StaticClass(), "GetCachedPlayerId", {}, Query, FUNC_None},
		{UTarnAccountSubsystem::StaticClass(), "GetLocalAccounts", {}, Query, FUNC_None},
		{UTarnAccountSubsystem::StaticClass(), "GetLocalAccountsFilePath", {}, Query, FUNC_None},
		{UTarnAccountSubsystem::StaticClass(), "IsPersistentDebugLoginEnabled", {}, Query, FUNC_None},
		{UTarnAccountSubsystem::StaticClass(), "FindAccount", {"User", "OutRecord"}, FUNC_BlueprintCallable, FUNC_BlueprintPure},
		{UTarnAccountSubsystem::StaticClass(), "CacheLogin", {"User", "PlayerId", "ServerAddress"}, FUNC_BlueprintCallable, FUNC_BlueprintPure},
		{UTarnMatcherSubsystem::StaticClass(), "Get", {"WorldContextObject"}, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, FUNC_None},
	};
	// Engine names compare without regard to case, so finding a function by name would not notice
	// a change of capitals; the exact spelling is therefore asked for.
	ScriptSurface::ExpectFunctions(Cases, ScriptSurface::ENameSpelling::Exact);
}

TEST(TarnScriptSurface, PartyQueriesCalledByNameAnswerAsTheirNativeForms)
{
	// Called for its effect only: the shared project has to be set up before the world fixture is
	// built.
	TarnSharedTestProject();
	FTarnWorldFixture Fixture;
	UTarnPartySubsystem* Parties = UTarnPartySubsystem::GetForGameInstance(Fixture.GameInstance);
	ASSERT_NE(Parties, nullptr);
	ATarnPlayerController* Member = Fixture.World->SpawnActor<ATarnPlayerController>();
	ATarnPlayerState* State = Fixture.World->SpawnActor<ATarnPlayerState>();
	// Any non-zero value would do; an FGuid of four zeros counts as invalid.
	State->TarnPlayerId = FGuid(7, 0, 0, 0);
	// Joined by hand because a controller spawned directly has gone through no login. The party
	// subsystem reaches the player's id through this state, as the lookup by the same GUID below
	// shows.
	Member->PlayerState = State;
	// Gets no player state and joins no party, so it stands for a caller with nothing to report.
	ATarnPlayerController* Outsider = Fixture.World->SpawnActor<ATarnPlayerController>();
	FString Reason;
	ASSERT_TRUE(Parties->CreateParty(Member, Reason));
	// Fetched through the native call, to serve as the expected value for the calls made by name.
	const FGuid PartyId = Parties->GetPartyIdForPlayer(FGuid(7, 0, 0, 0));

	// ProcessEvent treats this struct as raw parameter memory. The members must therefore match
	// the function's parameters in type and order, with the return value last; a mismatch would
	// make the call read and write the wrong bytes.
	struct FMyPartyParms
	{
		FTarnPartySnapshot OutSnapshot;
		bool ReturnValue = false;
	};
	UFunction* GetMyParty = ATarnPlayerController::StaticClass()->FindFunctionByName(FName(TEXT("GetMyParty")));
	ASSERT_NE(GetMyParty, nullptr);
	FMyPartyParms Mine;
	Member->ProcessEvent(GetMyParty, &Mine);
	EXPECT_TRUE(Mine.ReturnValue);
	EXPECT_TRUE(Mine.OutSnapshot.bValid);
	EXPECT_EQ(Mine.OutSnapshot.Party.PartyId, PartyId);
	FMyPartyParms None;
	Outsider->ProcessEvent(GetMyParty, &None);
	// ReturnValue starts out false, so this shows that the call did not set it to true, and the
	// snapshot must stay invalid along with it.
	EXPECT_FALSE(None.ReturnValue);
	EXPECT_FALSE(None.OutSnapshot.bValid);

	// Same layout rule as above, here with an input parameter in front of the output.
	struct FSnapshotParms
	{
		ATarnPlayerController* PC = nullptr;
		FTarnPartySnapshot OutSnapshot;
		bool ReturnValue = false;
	};
	UFunction* GetPartySnapshot = UTarnPartySubsystem::StaticClass()->FindFunctionByName(FName(TEXT("GetPartySnapshot")));
	ASSERT_NE(GetPartySnapshot, nullptr);
	FSnapshotParms ForMember{Member, {}, false};
	Parties->ProcessEvent(GetPartySnapshot, &ForMember);
	EXPECT_TRUE(ForMember.ReturnValue);
	EXPECT_EQ(ForMember.OutSnapshot.Party.PartyId, PartyId);
	// PC stays null: the query must answer false for a missing controller instead of failing.
	FSnapshotParms ForNobody;
	Parties->ProcessEvent(GetPartySnapshot, &ForNobody);
	EXPECT_FALSE(ForNobody.ReturnValue);
}

TEST(TarnScriptSurface, RecordFieldsCarryTheirScriptAndEditorFlags)
{
	// Records scripts only read: every field visible and read-only, none editable.
	for (UScriptStruct* Struct : {FTarnPartyMember::StaticStruct(), FTarnParty::StaticStruct(), FTarnPartySnapshot::StaticStruct(),
			 FTarnPartyInvite::StaticStruct(), FTarnFaction::StaticStruct(), FTarnInstanceRecord::StaticStruct(),
			 FTarnEloChange::StaticStruct(), FTarnSettlement::StaticStruct(), FTarnMatchRecord::StaticStruct(),
			 FTarnMatchStats::StaticStruct(), FTarnRoundPairing::StaticStruct(), FTarnRoundResult::StaticStruct(),
			 FTarnSeriesState::StaticStruct(), FTarnBotSeat::StaticStruct(), FTarnAccountToken::StaticStruct(),
			 FTarnAccountRecord::StaticStruct(), FTarnLoginOutcome::StaticStruct(), FTarnDeviceEvidence::StaticStruct(),
			 FTarnDeviceRecord::StaticStruct(), FTarnBasicProfile::StaticStruct(), FTarnRankInfo::StaticStruct(),
			 FTarnProfileBlockHeader::StaticStruct(), FTarnLANRoomInfo::StaticStruct()})
	{
		int32 Fields = 0;
		// The field counter advances together with the iterator, so it ends as the number of
		// properties visited.
		for (TFieldIterator<FProperty> It(Struct); It; ++It, ++Fields)
		{
			SCOPED_TRACE(Struct->GetName().ToUTF8() + "." + It->GetName().ToUTF8());
			EXPECT_TRUE(It->HasAllPropertyFlags(ScriptReadOnly));
			// Any one of these flags is enough to fail, whereas the check above needs the complete
			// set to be present.
			EXPECT_FALSE(It->HasAnyPropertyFlags(CPF_Edit | CPF_Config));
		}
		// A struct that registered no properties would skip the loop and pass without checking
		// anything.
		EXPECT_GT(Fields, 0) << Struct->GetName().ToUTF8();
	}

	// The exceptions, field by field.
	const ScriptSurface::FFieldCase Cases[] = {
		{FTarnModeConfig::StaticStruct(), TEXT("Mode"), CPF_Edit | CPF_Config | ScriptReadOnly, CPF_None},
		{FTarnModeConfig::StaticStruct(), TEXT("TeamSize"), CPF_Edit | CPF_Config | ScriptReadOnly, CPF_None},
		{FTarnProfileBlock::StaticStruct(), TEXT("Header"), ScriptReadOnly, CPF_Edit},
		{FTarnProfileBlock::StaticStruct(), TEXT("Payload"), CPF_None, CPF_BlueprintVisible | CPF_Edit},
		{FTarnLANHostSettings::StaticStruct(), TEXT("RoomName"), CPF_Edit | CPF_BlueprintVisible, CPF_BlueprintReadOnly},
		{FTarnLANHostSettings::StaticStruct(), TEXT("Password"), CPF_Edit | CPF_BlueprintVisible, CPF_BlueprintReadOnly},
		{FTarnPieAccountEntry::StaticStruct(), TEXT("User"), CPF_Edit | CPF_Config, CPF_BlueprintVisible},
		{FTarnPieAccountEntry::StaticStruct(), TEXT("Password"), CPF_Edit | CPF_Config, CPF_BlueprintVisible},
		{FTarnEditorSessionSlot::StaticStruct(), TEXT("Token"), CPF_Config, CPF_BlueprintVisible | CPF_Edit},
		{FTarnEditorSessionSlot::StaticStruct(), TEXT("PieIndex"), CPF_Config, CPF_BlueprintVisible | CPF_Edit},
	};
	// The last two columns are the flags a field must have and must not have. LAN host settings
	// are filled in by scripts, so read-only is forbidden there. The raw profile payload is hidden
	// from scripts and editor, and an editor session slot is saved to config without being shown
	// in either.
	ScriptSurface::ExpectFields(Cases);
}

TEST(TarnScriptSurface, EverySettingIsAConfigValueEditableInTheProjectSettings)
{
	for (UClass* Class : {UTarnNetSettings::StaticClass(), UTarnAccountSettings::StaticClass(), UTarnEditorAccountSettings::StaticClass()})
	{
		int32 Keys = 0;
		for (TFieldIterator<FProperty> It(Class); It; ++It)
		{
			// The iterator also visits inherited properties. Those of the engine's base classes do
			// not follow this rule, so they are skipped before being counted.
			if (It->GetOwnerStruct() != Class) continue;
			++Keys;
			SCOPED_TRACE(Class->GetName().ToUTF8() + "." + It->GetName().ToUTF8());
			// Both flags are required: Config alone would be loaded but not shown for editing, and
			// Edit alone would be shown but not read from the config file.
			EXPECT_TRUE(It->HasAllPropertyFlags(CPF_Config | CPF_Edit));
		}
		EXPECT_GT(Keys, 0) << Class->GetName().ToUTF8();
	}
}

// Parameter defaults are checked against their types when a class is first used; using every
// class here keeps a slip in one no other test touches from reaching the game.
TEST(TarnScriptSurface, EveryClassRegistersWithParameterDefaultsThatReadAsTheirTypes)
{
	// The argument is the module name under which the classes are registered. A count of zero
	// means that nothing was exercised, so it fails the test instead of passing quietly.
	EXPECT_GT(ScriptSurface::RegisterEveryClassOf(TEXT("TarnNet")), 0) << "no class of the module was found";
}
