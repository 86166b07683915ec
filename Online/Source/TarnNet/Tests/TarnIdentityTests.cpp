/*
 * Tests the identity service from its start to a player's login: choosing a provider by name,
 * making guest ids, keeping them on disk per slot and turning away banned players. The slot tests
 * run a child process for each case, because slot and test id come from the command line, and an
 * id that comes back in a new process must have been stored. The ban test goes through the
 * engine's post-login event, which is shared by all worlds in the process, so the service has to
 * tell its own world's logins from others.
 */
#include "TarnGameMode.h"
#include "TarnIdentitySubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPlayerController.h"
#include "TarnPlayerState.h"
#include "TarnProfileSubsystem.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "GameFramework/GameModeBase.h"
#include "HAL/PlatformProcess.h"
#include "Misc/TestClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace
{
// Changes the provider name in the settings' default object, which the whole process shares, for
// as long as this object lives. Declare it before the fixture, since the service picks its
// provider while the game instance starts. The old name is back afterwards: the loop in the first
// test sees requested=Guest again.
struct FScopedProviderName : TTarnScopedValue<FString>
{
	explicit FScopedProviderName(const TCHAR* Name) : TTarnScopedValue<FString>(GetMutableDefault<UTarnNetSettings>()->AuthProviderName, Name) {}
};

// A game instance whose world exists before its services start, as a client's does when it
// starts over again after a travel.
struct FWorldFirstFixture
{
	explicit FWorldFirstFixture(ENetMode Mode)
	{
		GameInstance = NewObject<UGameInstance>();
		// Only this plain struct points to the two objects, which doesn't stop garbage collection,
		// so they are rooted. The destructor has to undo that for both.
		GameInstance->AddToRoot();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		World->SetNetMode(Mode);
		GameInstance->SetWorld(World);
		// Subsystems start inside Init, so the world and its net mode have to be in place by now;
		// the identity service decides here whether to hook the login.
		GameInstance->Init();
	}
	~FWorldFirstFixture()
	{
		// Shutdown ends the subsystems while their world still exists, so it has to come before
		// DestroyWorld.
		GameInstance->Shutdown();
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->RemoveFromRoot();
	}
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
};

// Whole lines have to match, so one extra field at the end of an event makes the count 0.
size_t CountIdentity(const std::vector<std::string>& Lines, const std::string& Line) { return static_cast<size_t>(std::count(Lines.begin(), Lines.end(), Line)); }

// Runs the identity child with a project folder of its own and returns what it printed.
std::string RunChild(const std::string& ProjectDir, const std::string& Args)
{
	void* Read = nullptr;
	void* Write = nullptr;
	EXPECT_TRUE(FPlatformProcess::CreatePipe(Read, Write));
	// The folder is quoted so that a path with spaces stays one argument.
	const FString Params = FString::FromUTF8("-ProjectDir=\"" + ProjectDir + "\" " + Args);
	FProcHandle Proc = FPlatformProcess::CreateProc(TEXT(TARN_IDENTITY_TEST_CHILD), *Params, false, true, true, nullptr, 0, nullptr, Write);
	EXPECT_TRUE(Proc.IsValid());
	// The pipe is read after the child has ended. This relies on the child printing one short
	// line; more than the pipe can buffer would block the child, and this wait with it.
	FPlatformProcess::WaitForProc(Proc);
	FPlatformProcess::CloseProc(Proc);
	std::string Out = FPlatformProcess::ReadPipe(Read).ToUTF8();
	FPlatformProcess::ClosePipe(Read, Write);
	while (!Out.empty() && (Out.back() == '\n' || Out.back() == '\r')) Out.pop_back();
	return Out;
}
}

TEST(TarnIdentity, AnUnknownProviderFallsBackToGuestAndOnlyServersHookTheLogin)
{
	{
		UE::Test::FTestClock Clock(FDateTime(2026, 10, 1, 8, 0, 0));
		FScopedProviderName Name(TEXT("Nope"));
		FTarnWorldFixture Fixture;
		UTarnIdentitySubsystem* Identity = UTarnIdentitySubsystem::GetForGameInstance(Fixture.GameInstance);
		ASSERT_TRUE(Identity->Provider.IsValid());
		EXPECT_EQ(Identity->Provider->GetName(), TEXT("Guest"));
		EXPECT_TRUE(Identity->PostLoginHandle.IsValid());
		const std::vector<std::string> Lines = TarnEventLines("Identity", "2026.10.01");
		EXPECT_EQ(CountIdentity(Lines, "[Identity] event=ProviderMissing requested=Nope fallback=Guest"), 1u);
		// "requested" keeps the configured name, while "provider" names the one in use.
		EXPECT_EQ(CountIdentity(Lines, "[Identity] event=ProviderReady provider=Guest requested=Nope"), 1u);
	}
	for (ENetMode Mode : {NM_Client, NM_DedicatedServer})
	{
		// Each mode logs to its own day, so the server's line can't disturb the count of 0
		// expected for the client.
		const FDateTime Day = Mode == NM_Client ? FDateTime(2026, 10, 2) : FDateTime(2026, 10, 3);
		UE::Test::FTestClock Clock(Day);
		FWorldFirstFixture Fixture(Mode);
		UTarnIdentitySubsystem* Identity = UTarnIdentitySubsystem::GetForGameInstance(Fixture.GameInstance);
		EXPECT_TRUE(Identity->Provider.IsValid());
		// A client still has a provider, but neither the login hook nor the ProviderReady line.
		EXPECT_EQ(Identity->PostLoginHandle.IsValid(), Mode != NM_Client);
		const std::vector<std::string> Lines = TarnEventLines("Identity", Mode == NM_Client ? "2026.10.02" : "2026.10.03");
		EXPECT_EQ(CountIdentity(Lines, "[Identity] event=ProviderReady provider=Guest requested=Guest"), Mode == NM_Client ? 0u : 1u);
	}
}

TEST(TarnIdentity, GuestsGetRandomIdsAndNamesFromTheirShortForm)
{
	FTarnGuestIdentityProvider Guest;
	std::set<std::string> Ids;
	for (int I = 0; I < 20; ++I)
	{
		FGuid Id;
		FString Name;
		// Starts at -1 so that the 0 checked below must have been written by the provider.
		int32 Code = -1;
		ASSERT_TRUE(Guest.ProvideIdentity(FString(), Id, Name, Code));
		EXPECT_EQ(Code, 0);
		EXPECT_TRUE(Id.IsValid());
		EXPECT_EQ(Name, TEXT("Guest_") + Id.ToString(EGuidFormats::Short).Left(6));
		Ids.insert(Id.ToString().ToUTF8());
	}
	// A set keeps equal ids once, so 20 entries mean that no id came twice.
	EXPECT_EQ(Ids.size(), 20u);
	// The short form writes each word most significant byte first, URL-safe.
	FGuid Fixed(0xFBFFFFFF, 0, 0, 0);
	// The first bytes are FB FF FF FF 00 00. In groups of six bits they give 62, 63, 63, 63, 63,
	// 48, and the URL-safe alphabet writes 62 as "-", 63 as "_" and 48 as "w".
	EXPECT_EQ(Fixed.ToString(EGuidFormats::Short).Left(6), TEXT("-____w"));
}

TEST(TarnIdentity, GuestSlotsKeepTheirOwnIdsAcrossRuns)
{
	const std::string Project = TarnSharedTestProject() / "GuestSlots";
	std::filesystem::remove_all(Project);
	const std::string Slot1 = RunChild(Project, "-TarnNetGuestSlot=1");
	const std::string Slot2 = RunChild(Project, "-TarnNetGuestSlot=2");
	ASSERT_EQ(Slot1.size(), 32u);
	ASSERT_EQ(Slot2.size(), 32u);
	EXPECT_NE(Slot1, Slot2);
	// A new process has nothing but the file to get the same id from.
	EXPECT_EQ(RunChild(Project, "-TarnNetGuestSlot=1"), Slot1);
	EXPECT_EQ(RunChild(Project, "-TarnNetGuestSlot=2"), Slot2);
	// The file holds the 32 digits and nothing else, not even a line end.
	EXPECT_EQ(FTarnTestProject::ReadBytes(Project + "/Saved/TarnNet/LocalPlayer_1.id"), Slot1);
	EXPECT_EQ(FTarnTestProject::ReadBytes(Project + "/Saved/TarnNet/LocalPlayer_2.id"), Slot2);

	// Slot 0, a negative slot and no slot share LocalPlayer.id, which the local id uses too.
	const std::string Local = RunChild(Project, "-TarnNetGuestSlot=0");
	EXPECT_NE(Local, Slot1);
	EXPECT_EQ(RunChild(Project, "-TarnNetGuestSlot=-1"), Local);
	EXPECT_EQ(RunChild(Project, ""), Local);
	// Slot 2 has a file of its own by now, yet -Local ignores the slot.
	EXPECT_EQ(RunChild(Project, "-Local -TarnNetGuestSlot=2"), Local);
	EXPECT_EQ(FTarnTestProject::ReadBytes(Project + "/Saved/TarnNet/LocalPlayer.id"), Local);

	// A test id that parses wins without touching a file; one that does not is ignored.
	EXPECT_EQ(RunChild(Project, "-TarnNetGuestSlot=1 -TarnNetTestGuestId=0000000A-0000-000B-0000-000C0000000D"), "0000000A0000000B0000000C0000000D");
	// Getting Slot1 back also shows that the run with the valid test id left the slot's file
	// alone.
	EXPECT_EQ(RunChild(Project, "-TarnNetGuestSlot=1 -TarnNetTestGuestId=nonsense"), Slot1);

	// The zero id in the file is no id: it is replaced, and the new one kept.
	std::ofstream(Project + "/Saved/TarnNet/LocalPlayer.id") << "{00000000-0000-0000-0000-000000000000}";
	// The zero id is well-formed text, so parsing alone would accept it; a guid of four zero words
	// is not valid.
	const std::string Replaced = RunChild(Project, "");
	EXPECT_NE(Replaced, "00000000000000000000000000000000");
	EXPECT_EQ(Replaced.size(), 32u);
	EXPECT_EQ(RunChild(Project, ""), Replaced);
	std::filesystem::remove_all(Project);
}

TEST(TarnIdentity, ABannedProfileIsTurnedAwayAfterLogin)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 10, 5, 8, 0, 0));
	FTarnWorldFixture Fixture;
	Fixture.World->SetNetMode(NM_DedicatedServer);
	UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::GetForGameInstance(Fixture.GameInstance);
	AGameModeBase* Mode = Fixture.World->SpawnActor<ATarnGameMode>();
	ASSERT_NE(Mode, nullptr);

	// Plays a login as the identity service sees it. Broadcast runs its handlers before it
	// returns, so the id and the player state must be in place first, and the caller can check the
	// result at once.
	auto Arrive = [&](const FGuid& Id) {
		ATarnPlayerController* Controller = Fixture.World->SpawnActor<ATarnPlayerController>();
		ATarnPlayerState* State = Fixture.World->SpawnActor<ATarnPlayerState>();
		State->TarnPlayerId = Id;
		Controller->PlayerState = State;
		FGameModeEvents::GameModePostLoginEvent.Broadcast(Mode, Controller);
		return Controller;
	};

	const FGuid Banned = FGuid::NewGuid();
	FTarnBasicProfile Basic;
	Basic.bBanned = true;
	Basic.BanReason = TEXT("cheating");
	// The ban has to be stored before the player arrives, because it is looked up during the login
	// event.
	ASSERT_TRUE(Profiles->WriteBasicBlock(Banned, FName(TEXT("Basic")), Basic));
	ATarnPlayerController* Refused = Arrive(Banned);
	// A destroyed actor is marked at once, but its memory stays until garbage collection, so the
	// pointer can still be asked.
	EXPECT_TRUE(Refused->IsActorBeingDestroyed());

	const FGuid Welcome = FGuid::NewGuid();
	ATarnPlayerController* Kept = Arrive(Welcome);
	EXPECT_FALSE(Kept->IsActorBeingDestroyed());

	const std::vector<std::string> Lines = TarnEventLines("Identity", "2026.10.05");
	EXPECT_EQ(CountIdentity(Lines, "[Identity] event=AdminBannedLogin player=" + Banned.ToString(EGuidFormats::Digits).ToUTF8()), 1u);
	EXPECT_EQ(CountIdentity(Lines, "[Identity] event=AdminBannedLogin player=" + Welcome.ToString(EGuidFormats::Digits).ToUTF8()), 0u);

	// A login to another world's game mode is not this service's business.
	FTarnWorldFixture Other;
	AGameModeBase* OtherMode = Other.World->SpawnActor<ATarnGameMode>();
	ATarnPlayerController* Elsewhere = Other.World->SpawnActor<ATarnPlayerController>();
	ATarnPlayerState* ElsewhereState = Other.World->SpawnActor<ATarnPlayerState>();
	ElsewhereState->TarnPlayerId = Banned;
	Elsewhere->PlayerState = ElsewhereState;
	// Called directly on the first fixture's service. A broadcast would also reach the service of
	// the other game instance, for which this login does count.
	UTarnIdentitySubsystem::GetForGameInstance(Fixture.GameInstance)->HandlePostLogin(OtherMode, Elsewhere);
	EXPECT_FALSE(Elsewhere->IsActorBeingDestroyed());
}
