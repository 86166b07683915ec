/*
 * Checks what the game instance's services let go of when it shuts down: tickers, event handlers,
 * queues, caches, a socket and a control queue shared with a worker. The usual path is to build a
 * world fixture, put state straight into a service's fields, call Shutdown, and read those fields
 * while the fixture still keeps the service alive. Counters, tickers and listeners that must
 * record the effects are declared outside the fixture's scope, so they can be read after it is
 * gone. Settings and event handlers that belong to the whole process are put back or removed, or
 * they would leak into later tests.
 */
#include "TarnClientSubsystem.h"
#include "TarnDeviceRegistrySubsystem.h"
#include "TarnIdentitySubsystem.h"
#include "TarnLANSubsystem.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnPartySubsystem.h"
#include "TarnProfileSubsystem.h"
#include "TarnSessionSubsystem.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "Containers/Ticker.h"
#include "GameFramework/GameModeBase.h"
#include "SocketSubsystem.h"
#include "Sockets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace
{
// Runs a callable when destroyed: stands for whatever a ticker delegate holds that reacts to
// the delegate going away.
struct FOnDestroy
{
	std::function<void()> Run;
	~FOnDestroy()
	{
		// Calling an empty std::function throws, and an exception leaving a destructor would end
		// the program.
		if (Run) Run();
	}
};

// The pointer to member picks the handle field to test, so one function body serves services whose
// handle fields have different names.
template <typename T>
struct FTickerCase
{
	const char* Name;
	FTSTicker::FDelegateHandle T::*Handle;
};

// The three services that keep a core-ticker registration all treat it the same way.
template <typename T>
void ExpectTickerRemovedAtShutdown(const FTickerCase<T>& Case)
{
	SCOPED_TRACE(Case.Name);
	// A ticker of its own keeps the counts below exact. The services can still be given its
	// handles, because RemoveTicker is static and needs nothing but the handle.
	FTSTicker Ticker;
	int32 Other = 0;
	// Returns true on each tick and so stays registered. It is the one ticker left in every count
	// of 1 below, and shows that a shutdown removes no registration but the service's own.
	const FTSTicker::FDelegateHandle OtherHandle = Ticker.AddTicker(TEXT("Other"), 0.f, [&Other](float) { ++Other; return true; });

	// A live registration is taken off the ticker, and the handle is forgotten.
	{
		FTarnWorldFixture Fixture;
		T* Service = Fixture.GameInstance->GetSubsystem<T>();
		int32 Calls = 0;
		Service->*Case.Handle = Ticker.AddTicker(TEXT("Service"), 0.f, [&Calls](float) { ++Calls; return true; });
		// Proves the registration was live before the shutdown; otherwise an unchanged call count
		// afterwards would mean nothing.
		Ticker.Tick(0.1f);
		ASSERT_EQ(Calls, 1);
		Fixture.GameInstance->Shutdown();
		EXPECT_FALSE(Service->*Case.Handle);
		Ticker.Tick(0.1f);
		EXPECT_EQ(Calls, 1);
		EXPECT_EQ(Ticker.GetNumTickers(), 1);
	}

	// A registration the ticker already ended is only forgotten; the other tickers go on.
	{
		FTarnWorldFixture Fixture;
		T* Service = Fixture.GameInstance->GetSubsystem<T>();
		// Returning false ends the registration on its first tick, which takes the count from 2
		// back to 1 while the service still holds the old handle.
		Service->*Case.Handle = Ticker.AddTicker(TEXT("Once"), 0.f, [](float) { return false; });
		Ticker.Tick(0.1f);
		ASSERT_EQ(Ticker.GetNumTickers(), 1);
		Fixture.GameInstance->Shutdown();
		EXPECT_FALSE(Service->*Case.Handle);
		Ticker.Tick(0.1f);
		EXPECT_EQ(Ticker.GetNumTickers(), 1);
	}

	// The delegate's own state clears the service's handle as the removal destroys it.
	{
		FTarnWorldFixture Fixture;
		T* Service = Fixture.GameInstance->GetSubsystem<T>();
		bool bCleared = false;
		auto Guard = std::make_shared<FOnDestroy>();
		// Writes to the very field the shutdown is working on, in the middle of the removal. A
		// service that went back to its handle field after removing the ticker would find it
		// already empty.
		Guard->Run = [Service, &Case, &bCleared] { (Service->*Case.Handle).reset(); bCleared = true; };
		Service->*Case.Handle = Ticker.AddTicker(TEXT("Guarded"), 0.f, [Guard](float) { return true; });
		// Leaves the delegate's copy as the only owner, so Run fires exactly when the delegate is
		// destroyed and not at the end of this scope.
		Guard.reset();
		Fixture.GameInstance->Shutdown();
		EXPECT_TRUE(bCleared);
		EXPECT_FALSE(Service->*Case.Handle);
		EXPECT_EQ(Ticker.GetNumTickers(), 1);
	}

	// No registration at all.
	{
		FTarnWorldFixture Fixture;
		Fixture.GameInstance->Shutdown();
		EXPECT_EQ(Ticker.GetNumTickers(), 1);
	}
	// Compared as a difference because the ticks in the first two blocks have already raised the
	// count to 4.
	const int32 OtherBefore = Other;
	Ticker.Tick(0.1f);
	EXPECT_EQ(Other, OtherBefore + 1);
	FTSTicker::RemoveTicker(OtherHandle);
}

// Points LAN discovery at a given port and address for one scope. The settings are the class's
// default object, shared by the whole process, so the destructor has to restore all three values.
class FScopedLANSettings
{
public:
	FScopedLANSettings(int32 Port, const FString& GroupAddress)
		: Settings(GetMutableDefault<UTarnNetSettings>()), SavedPort(Settings->LANDiscoveryPort),
		  SavedGroup(Settings->LANMulticastAddress), bSavedMulticast(Settings->LANUseMulticast)
	{
		Settings->LANDiscoveryPort = Port;
		Settings->LANMulticastAddress = GroupAddress;
		Settings->LANUseMulticast = true;
	}
	~FScopedLANSettings()
	{
		Settings->LANDiscoveryPort = SavedPort;
		Settings->LANMulticastAddress = SavedGroup;
		Settings->LANUseMulticast = bSavedMulticast;
	}

private:
	// Must stay the first member: members are initialised in declaration order, and the saved
	// values are read through this pointer.
	UTarnNetSettings* Settings;
	int32 SavedPort;
	FString SavedGroup;
	bool bSavedMulticast;
};

// Notes how often the room list was announced and how long it was at that moment, which a check
// after the shutdown could no longer tell.
class UTarnRoomsListenerForTest : public UObject
{
	UCLASS_BODY(UTarnRoomsListenerForTest, UObject, TarnNet)

public:
	UFUNCTION(HandleRoomsUpdated, FUNC_None)
	void HandleRoomsUpdated()
	{
		++Calls;
		// -1 means there was no service to ask, and keeps that case apart from an empty list.
		RoomsSeen = LAN ? LAN->Rooms.Num() : -1;
	}

	UTarnLANSubsystem* LAN = nullptr;
	int32 Calls = 0;
	int32 RoomsSeen = -1;
};

// Has no profiles to give, and reports its saves and its own destruction through counters the test
// owns, since the store is gone by the time they are read.
class FCountingProfileStore : public ITarnProfileStore
{
public:
	explicit FCountingProfileStore(int32& InDestroyed, int32& InSaves) : Destroyed(InDestroyed), Saves(InSaves) {}
	~FCountingProfileStore() override { ++Destroyed; }
	FString GetName() const override { return TEXT("Counting"); }
	bool HasProfile(const FGuid&) const override { return false; }
	bool LoadProfile(const FGuid&, FTarnProfileData&) override { return false; }
	bool SaveProfile(const FGuid&, const FTarnProfileData&) override
	{
		++Saves;
		return true;
	}

private:
	int32& Destroyed;
	int32& Saves;
};
}

TEST(TarnServiceShutdown, CoreTickerRegistrationsAreRemovedWhenLiveAndOnlyForgottenWhenStale)
{
	ExpectTickerRemovedAtShutdown(FTickerCase<UTarnClientSubsystem>{"Client", &UTarnClientSubsystem::TravelTickerHandle});
	ExpectTickerRemovedAtShutdown(FTickerCase<UTarnMatcherSubsystem>{"Matcher", &UTarnMatcherSubsystem::MatcherTickerHandle});
	ExpectTickerRemovedAtShutdown(FTickerCase<UTarnPartySubsystem>{"Party", &UTarnPartySubsystem::InviteTickerHandle});
}

TEST(TarnServiceShutdown, MatcherEmptiesItsQueueAndTheTablesItFeeds)
{
	FTarnWorldFixture Fixture;
	UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(Fixture.GameInstance);
	Matcher->Queue.AddDefaulted(3);
	Matcher->PendingMatches.AddDefaulted(1);
	Matcher->ReadyCheckPlayers.Add(FGuid(1, 0, 0, 0), {});
	Fixture.GameInstance->Shutdown();
	EXPECT_EQ(Matcher->Queue.Num(), 0);
	EXPECT_EQ(Matcher->PendingMatches.Num(), 0);
	EXPECT_EQ(Matcher->ReadyCheckPlayers.Num(), 0);
}

TEST(TarnServiceShutdown, IdentityUnhooksOnlyItsOwnPostLoginHandler)
{
	int32 Own = 0, Others = 0;
	const FDelegateHandle OtherHandle = FGameModeEvents::GameModePostLoginEvent.AddLambda([&Others](AGameModeBase*, APlayerController*) { ++Others; });
	{
		FTarnWorldFixture Fixture;
		UTarnIdentitySubsystem* Identity = UTarnIdentitySubsystem::GetForGameInstance(Fixture.GameInstance);
		Identity->PostLoginHandle = FGameModeEvents::GameModePostLoginEvent.AddLambda([&Own](AGameModeBase*, APlayerController*) { ++Own; });
		FGameModeEvents::GameModePostLoginEvent.Broadcast(nullptr, nullptr);
		Fixture.GameInstance->Shutdown();
		EXPECT_FALSE(Identity->PostLoginHandle.IsValid());
		FGameModeEvents::GameModePostLoginEvent.Broadcast(nullptr, nullptr);
	}
	// A client never hooked the event: its shut-down leaves the others alone.
	{
		FTarnWorldFixture Fixture;
		Fixture.World->SetNetMode(NM_Client);
		Fixture.GameInstance->Shutdown();
		FGameModeEvents::GameModePostLoginEvent.Broadcast(nullptr, nullptr);
	}
	// Own heard only the broadcast before its service shut down. Others heard that one, the one
	// after it and the one after the client's shutdown, which makes 3.
	EXPECT_EQ(Own, 1);
	EXPECT_EQ(Others, 3);
	// The event is global and the handler refers to a local counter, so a later broadcast would
	// write to a variable that no longer exists.
	FGameModeEvents::GameModePostLoginEvent.Remove(OtherHandle);
}

TEST(TarnServiceShutdown, DeviceFileIsWrittenAgainOnlyAfterChangesAndNeverByANetworkClient)
{
	struct FCase
	{
		ENetMode NetMode;
		bool bDirty;
		bool bSave;
	};
	// A save needs both changed records and a net mode other than client; either one alone is not
	// enough.
	const FCase Cases[] = {
		{NM_Standalone, true, true},
		{NM_DedicatedServer, true, true},
		{NM_ListenServer, true, true},
		{NM_Client, true, false},
		{NM_Standalone, false, false},
		{NM_DedicatedServer, false, false},
		{NM_Client, false, false},
	};
	for (const FCase& Case : Cases)
	{
		FTarnWorldFixture Fixture;
		Fixture.World->SetNetMode(Case.NetMode);
		UTarnDeviceRegistrySubsystem* Devices = UTarnDeviceRegistrySubsystem::GetForGameInstance(Fixture.GameInstance);
		Devices->bDevicesDirty = Case.bDirty;
		EXPECT_EQ(Devices->ShouldSaveDevicesAtShutdown(), Case.bSave) << "net mode " << int(Case.NetMode) << " dirty " << Case.bDirty;
	}

	// A client that changed records shuts down without touching the device file.
	FTarnTestProject& Project = TarnSharedTestProject();
	const std::filesystem::path DeviceFile = Project / "Saved/TarnNet/Devices.json";
	// Removed first, so that a file left from earlier cannot be taken for one written by this
	// shutdown.
	std::filesystem::remove(DeviceFile);
	FTarnWorldFixture Fixture;
	Fixture.World->SetNetMode(NM_Client);
	UTarnDeviceRegistrySubsystem* Devices = UTarnDeviceRegistrySubsystem::GetForGameInstance(Fixture.GameInstance);
	// With a real record and the dirty flag set, the client net mode is the only thing left to
	// hold back the write.
	Devices->Devices.FindOrAdd(TEXT("ab")).Key = TEXT("ab");
	Devices->bDevicesDirty = true;
	Fixture.GameInstance->Shutdown();
	EXPECT_FALSE(std::filesystem::exists(DeviceFile));
	EXPECT_FALSE(std::filesystem::exists(DeviceFile.string() + ".tmp"));
}

TEST(TarnServiceShutdown, ProfileServiceDropsItsCacheAndStoreWithoutSaving)
{
	int32 Destroyed = 0, Saves = 0;
	{
		FTarnWorldFixture Fixture;
		UTarnProfileSubsystem* Profiles = UTarnProfileSubsystem::GetForGameInstance(Fixture.GameInstance);
		// The service becomes the sole owner, so Destroyed reaches 1 only if the shutdown drops
		// the last reference.
		Profiles->Store = MakeShared<FCountingProfileStore>(Destroyed, Saves);
		FTarnProfileBlock Block;
		Block.Header.BlockId = FName(TEXT("Basic"));
		Profiles->Profiles.FindOrAdd(FGuid(1, 0, 0, 0)).Add(Block.Header.BlockId, Block);
		Profiles->BlockDefinitions.Add(FName(TEXT("Basic")), FTarnProfileBlockDefinition{nullptr, 1, true});
		Fixture.GameInstance->Shutdown();
		EXPECT_EQ(Destroyed, 1);
		EXPECT_FALSE(Profiles->Store.IsValid());
		EXPECT_EQ(Profiles->Profiles.Num(), 0);
		EXPECT_EQ(Profiles->BlockDefinitions.Num(), 0);
	}
	// Checked again outside the scope, so a save or a second destruction during the fixture's own
	// teardown would show as well.
	EXPECT_EQ(Saves, 0);
	EXPECT_EQ(Destroyed, 1);
}

TEST(TarnServiceShutdown, LANSaysGoodbyeThenClosesItsSocketAndEmptiesTheRoomList)
{
	ISocketSubsystem* Sockets = ISocketSubsystem::Get();
	ASSERT_NE(Sockets, nullptr);
	FSocket* Listener = Sockets->CreateSocket(NAME_DGram, TEXT("bye listener"));
	ASSERT_NE(Listener, nullptr);
	FInternetAddr Loopback;
	Loopback.SetLoopbackAddress();
	// Port 0 lets the system choose a free port. The settings below need that number, so the
	// socket has to be bound before they are made.
	Loopback.SetPort(0);
	ASSERT_TRUE(Listener->Bind(Loopback));
	// The group address stands in for multicast so the goodbye can be heard on 127.0.0.1.
	FScopedLANSettings Settings(Listener->GetPortNo(), TEXT("127.0.0.1"));

	FTSTicker Ticker;
	{
		FTarnWorldFixture Fixture;
		UTarnLANSubsystem* LAN = UTarnLANSubsystem::GetForGameInstance(Fixture.GameInstance);
		UTarnRoomsListenerForTest* Watcher = NewObject<UTarnRoomsListenerForTest>();
		// Only a plain local pointer refers to the watcher, so rooting it keeps garbage collection
		// away until RemoveFromRoot.
		Watcher->AddToRoot();
		Watcher->LAN = LAN;
		LAN->OnRoomsUpdated.AddDynamic(Watcher, &UTarnRoomsListenerForTest::HandleRoomsUpdated);
		// The test creates the socket but the service takes it over: the shutdown has to close it
		// and clear the pointer.
		LAN->DiscoverySocket = Sockets->CreateSocket(NAME_DGram, TEXT("TarnLANDiscovery"));
		ASSERT_NE(LAN->DiscoverySocket, nullptr);
		LAN->LANTickerHandle = Ticker.AddTicker(TEXT("LAN"), 0.f, [](float) { return true; });
		LAN->bAdvertising = true;
		LAN->bHostPending = true;
		LAN->HostId = TEXT("0123456789abcdef0123456789abcdef");
		// One room is listed, so a notice sent before the list is emptied would record 1 and not
		// 0.
		LAN->Rooms.Add(TEXT("host"), FTarnLANRoomInfo());

		Fixture.GameInstance->Shutdown();
		EXPECT_EQ(LAN->DiscoverySocket, nullptr);
		EXPECT_FALSE(LAN->bAdvertising);
		EXPECT_FALSE(LAN->bHostPending);
		EXPECT_FALSE(LAN->LANTickerHandle);
		EXPECT_EQ(Ticker.GetNumTickers(), 0);
		EXPECT_EQ(Watcher->Calls, 1);
		EXPECT_EQ(Watcher->RoomsSeen, 0) << "the list is empty by the time listeners hear of it";
		Watcher->RemoveFromRoot();
	}

	// The datagram waits in the listener's own socket, so it can be read after the sender is gone.
	// Five seconds is only the upper limit; the wait ends as soon as data arrives.
	ASSERT_TRUE(Listener->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(5.0)));
	uint8 Buffer[1024];
	int32 Read = 0;
	FInternetAddr From;
	ASSERT_TRUE(Listener->RecvFrom(Buffer, sizeof(Buffer), Read, From));
	// The buffer has no terminating zero, so the string takes its length from Read. The comparison
	// covers every byte, including tabs and line breaks.
	EXPECT_EQ(std::string(reinterpret_cast<const char*>(Buffer), Read),
		"{\n\t\"magic\": \"TRNLAN\",\n\t\"version\": 1,\n\t\"type\": \"bye\",\n\t\"hostId\": \"0123456789abcdef0123456789abcdef\"\n}");
	// One goodbye only.
	EXPECT_FALSE(Listener->Wait(ESocketWaitConditions::WaitForRead, FTimespan::FromSeconds(0.2)));
	Sockets->DestroySocket(Listener);
}

TEST(TarnServiceShutdown, LANWithNothingOpenStillTellsListenersTheListIsEmpty)
{
	FTarnWorldFixture Fixture;
	UTarnLANSubsystem* LAN = UTarnLANSubsystem::GetForGameInstance(Fixture.GameInstance);
	UTarnRoomsListenerForTest* Watcher = NewObject<UTarnRoomsListenerForTest>();
	Watcher->AddToRoot();
	Watcher->LAN = LAN;
	LAN->OnRoomsUpdated.AddDynamic(Watcher, &UTarnRoomsListenerForTest::HandleRoomsUpdated);
	// Advertising without a socket sends nothing and does not fail.
	LAN->bAdvertising = true;
	// Called directly, without a shutdown. The list was empty before, yet listeners still get
	// exactly one notice.
	LAN->StopDiscovery();
	EXPECT_FALSE(LAN->bAdvertising);
	EXPECT_EQ(Watcher->Calls, 1);
	Watcher->RemoveFromRoot();
}

TEST(TarnServiceShutdown, SessionDropsQueuedControlCommandsUnansweredAndStopsTheWorker)
{
	TSharedPtr<FTarnControlQueue> WorkerHeld;
	int32 Completions = 0;
	// Counts the living completions: each queued one holds a copy, so the use count is 3 with both
	// in the queue and returns to 1 only when both have been destroyed.
	auto Captured = std::make_shared<int>(0);
	{
		FTarnWorldFixture Fixture;
		UTarnSessionSubsystem* Session = UTarnSessionSubsystem::GetForGameInstance(Fixture.GameInstance);
		Session->ControlQueue = MakeShared<FTarnControlQueue>();
		// Set by hand: the test itself starts no worker to take the two requests out before the
		// shutdown.
		Session->ControlQueue->bWorkerRunning = true;
		for (int32 Port : {58100, 58101})
			Session->ControlQueue->Requests.Add(FTarnControlRequest{Port, TEXT("STOP"), TEXT("t"), [&Completions, Captured](bool) { ++Completions; }});
		// Plays the part of the worker's own reference, which outlives the service.
		WorkerHeld = Session->ControlQueue;
		Fixture.GameInstance->Shutdown();
	}
	// The worker's reference keeps the queue, and its lock, usable after the service is gone.
	ASSERT_TRUE(WorkerHeld.IsValid());
	// The flag lives in the shared queue, so a worker can still see it when the service no longer
	// exists.
	EXPECT_TRUE(WorkerHeld->bShuttingDown);
	EXPECT_EQ(WorkerHeld->Requests.Num(), 0);
	// Dropped means not called at all, not even with false to report a failure.
	EXPECT_EQ(Completions, 0);
	EXPECT_EQ(Captured.use_count(), 1) << "the dropped completions are destroyed";
}
