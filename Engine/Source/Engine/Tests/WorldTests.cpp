/*
 * Checks worlds, their subsystems and actors, and a started game engine from the outside, by
 * running them and comparing what they report. Test actors, tick functions and subsystems append
 * lines to one shared log, so an order across different kinds of object is a single array
 * comparison. WorldTest gives a test bare worlds that it begins, ticks and cleans up itself, while
 * EngineTest initialises an engine and leaves each test to start a map. The port tests go further
 * down and arrange real sockets before asking a world to listen. Both fixtures end with a garbage
 * collection, so objects of one test do not pile up in the next.
 */
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/NetDriver.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerState.h"
#include "Kismet/BlueprintAsyncActionBase.h"
#include "Kismet/GameplayStatics.h"
#include "Sound/SoundBase.h"
#include "Subsystems/WorldSubsystem.h"

#include <gtest/gtest.h>

namespace
{
// Shared by the recorders, actors and subsystems below. The fixtures empty it in SetUp, and tests
// empty it again after set-up steps that log, so that a comparison sees just the calls under test.
TArray<FString> GLog;

// Writes its name when its tick group runs. It is registered directly with a level, without an
// actor.
struct FTickRecorder : FTickFunction
{
	FString Name;
	void ExecuteTick(float, ELevelTick) override { GLog.Add(Name); }
};
}

// Logs its life as "BeginPlay", "Tick" and "EndPlay" lines with its Label, and keeps the last
// delta time it was given. A test must set Label before the call it wants to recognise in the log.
class ATestTickActor : public AActor
{
	UCLASS_BODY(ATestTickActor, AActor, EngineTests)

public:
	ATestTickActor()
	{
		PrimaryActorTick.bCanEverTick = true;
		PrimaryActorTick.TickGroup = TG_PostPhysics;
	}
	void BeginPlay() override
	{
		// Logged ahead of the base call, so this line precedes whatever the base's begin play sets
		// off.
		GLog.Add(TEXT("BeginPlay ") + Label);
		Super::BeginPlay();
	}
	void Tick(float DeltaSeconds) override
	{
		GLog.Add(TEXT("Tick ") + Label);
		LastDelta = DeltaSeconds;
		Super::Tick(DeltaSeconds);
	}
	void EndPlay(EEndPlayReason::Type Reason) override
	{
		// The end reason is logged as its number. The tests below expect 0 for an actor that was
		// destroyed and 4 for a session that quit.
		GLog.Add(FString::Printf(TEXT("EndPlay %s %d"), *Label, static_cast<int32>(Reason)));
		Super::EndPlay(Reason);
	}
	UPROPERTY(Label)
	FString Label;
	float LastDelta = 0.0f;
};

// Logs when it is set up, when the world begins play and when it is shut down.
class UTestWorldSubsystem : public UWorldSubsystem
{
	UCLASS_BODY(UTestWorldSubsystem, UWorldSubsystem, EngineTests)

public:
	void Initialize(FSubsystemCollectionBase& Collection) override
	{
		Super::Initialize(Collection);
		// The name comes from the object's real class, so the derived subsystem inherits this code
		// and still logs under its own name.
		GLog.Add(TEXT("Init ") + FString(GetClass()->GetName()));
	}
	// Carries no class name, so a world with both test subsystems logs the same line twice.
	void OnWorldBeginPlay(UWorld&) override { GLog.Add(TEXT("WorldBeginPlay")); }
	void Deinitialize() override { GLog.Add(TEXT("Deinit ") + FString(GetClass()->GetName())); }
};

// Made only for game worlds, and asks for its base first.
class UTestDerivedWorldSubsystem : public UTestWorldSubsystem
{
	UCLASS_BODY(UTestDerivedWorldSubsystem, UTestWorldSubsystem, EngineTests)

public:
	bool DoesSupportWorldType(EWorldType::Type WorldType) const override { return WorldType == EWorldType::Game; }
};

// A login is refused by leaving a text in ErrorMessage. The check runs after the base's, so a
// wrong or absent password overwrites any message the base has set, while the right one leaves the
// base's verdict standing.
class ARefusingGameMode : public AGameModeBase
{
	UCLASS_BODY(ARefusingGameMode, AGameModeBase, EngineTests)

public:
	void PreLogin(const FString& Options, const FString& Address, const FString& UniqueId, FString& ErrorMessage) override
	{
		Super::PreLogin(Options, Address, UniqueId, ErrorMessage);
		if (ParseOption(Options, TEXT("Password")) != TEXT("open")) ErrorMessage = TEXT("Wrong password");
	}
};

namespace
{
// Owns one world at a time through World. TearDown destroys whatever World still points to, so a
// test that destroys its world itself must set World to null afterwards.
class WorldTest : public testing::Test
{
protected:
	void SetUp() override { GLog.Reset(); }
	void TearDown() override
	{
		if (World)
		{
			World->DestroyWorld();
			World = nullptr;
		}
		CollectGarbage();
	}
	// Overwrites World without destroying the earlier one, so a test that needs a second world
	// ends the first one before calling this again. The world is rooted so that a collection in
	// the middle of a test cannot take it.
	UWorld* MakeWorld(EWorldType::Type Type = EWorldType::Game)
	{
		World = UWorld::CreateWorld(Type, false, FName(TEXT("TestWorld")));
		World->AddToRoot();
		return World;
	}
	UWorld* World = nullptr;
};
}

TEST_F(WorldTest, TickGroupsRunInOrderAndPausedWorldsTickOnlyWhatTicksWhenPaused)
{
	MakeWorld();
	FTickRecorder Late, Early, PausedToo;
	Late.Name = TEXT("PostUpdateWork");
	Late.TickGroup = TG_PostUpdateWork;
	Early.Name = TEXT("PrePhysics");
	Early.TickGroup = TG_PrePhysics;
	PausedToo.Name = TEXT("DuringPhysics");
	PausedToo.TickGroup = TG_DuringPhysics;
	PausedToo.bTickEvenWhenPaused = true;
	// Registered with the latest group first, so the expected order can come only from the tick
	// groups and not from the order of registration.
	for (FTickRecorder* F : {&Late, &Early, &PausedToo}) F->RegisterTickFunction(World->PersistentLevel);
	GLog.Reset();
	World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(GLog, TArray<FString>({TEXT("PrePhysics"), TEXT("DuringPhysics"), TEXT("PostUpdateWork")}));
	GLog.Reset();
	World->SetPaused(true);
	World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(GLog, TArray<FString>({TEXT("DuringPhysics")}));
	// The paused tick adds nothing to game time but does add to real time: 0.1 against 0.1 + 0.1 =
	// 0.2. The expected value is the float 0.1f, since widened to double it differs from the
	// double 0.1 by more than this comparison allows.
	EXPECT_DOUBLE_EQ(World->GetTimeSeconds(), 0.1f);
	EXPECT_NEAR(World->GetRealTimeSeconds(), 0.2, 1e-6);
	// Paused state and the enable flag are separate: after unpausing, Late ticks again while Early
	// stays out.
	Early.SetTickFunctionEnable(false);
	World->SetPaused(false);
	GLog.Reset();
	World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_EQ(GLog, TArray<FString>({TEXT("DuringPhysics"), TEXT("PostUpdateWork")}));
}

TEST_F(WorldTest, SubsystemsPerWorldTypeFoundByDerivedClassAndDeinitialisedInReverse)
{
	MakeWorld(EWorldType::Game);
	EXPECT_EQ(GLog, TArray<FString>({TEXT("Init TestWorldSubsystem"), TEXT("Init TestDerivedWorldSubsystem")}));
	UTestWorldSubsystem* Base = World->GetSubsystem<UTestWorldSubsystem>();
	ASSERT_NE(Base, nullptr);
	// Both subsystems are of the base type, so asking for the base could match either. The one
	// created first is returned.
	EXPECT_EQ(Base->GetClass(), UTestWorldSubsystem::StaticClass()); // the first of its kind
	EXPECT_NE(World->GetSubsystem<UTestDerivedWorldSubsystem>(), nullptr);
	EXPECT_EQ(Base->GetWorld(), World);
	GLog.Reset();
	World->CleanupWorld();
	EXPECT_EQ(GLog, TArray<FString>({TEXT("Deinit TestDerivedWorldSubsystem"), TEXT("Deinit TestWorldSubsystem")}));
	World->DestroyWorld();
	// Keeps TearDown from destroying the same world a second time.
	World = nullptr;

	// These two worlds are held in locals, not in World, so the test has to destroy them itself.
	UWorld* Preview = UWorld::CreateWorld(EWorldType::EditorPreview, false);
	EXPECT_EQ(Preview->GetSubsystem<UTestWorldSubsystem>(), nullptr);
	UWorld* Editor = UWorld::CreateWorld(EWorldType::Editor, false);
	EXPECT_NE(Editor->GetSubsystem<UTestWorldSubsystem>(), nullptr);
	// The derived class accepts only Game worlds, so an editor world gets the base subsystem
	// alone.
	EXPECT_EQ(Editor->GetSubsystem<UTestDerivedWorldSubsystem>(), nullptr);
	Preview->DestroyWorld();
	Editor->DestroyWorld();
}

TEST_F(WorldTest, DeferredSpawnBeginsPlayOnlyWhenFinishedAndDestroyEndsPlay)
{
	MakeWorld();
	World->BeginPlay();
	GLog.Reset();
	// World play has already begun here, so an ordinary spawn would begin the actor's play at
	// once. Deferring leaves a gap in which Label can be set before BeginPlay logs it.
	ATestTickActor* A = World->SpawnActorDeferred<ATestTickActor>(ATestTickActor::StaticClass(), FTransform(FVector(1, 2, 3)));
	ASSERT_NE(A, nullptr);
	A->Label = TEXT("A"); // set between spawn and finish, as a deferred spawn is for
	EXPECT_FALSE(A->HasActorBegunPlay());
	World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_TRUE(GLog.IsEmpty()); // not ticking before it is finished
	A->FinishSpawning(FTransform(FVector(1, 2, 3)));
	EXPECT_EQ(GLog, TArray<FString>({TEXT("BeginPlay A")}));
	World->Tick(LEVELTICK_All, 0.25f);
	EXPECT_EQ(GLog.Last(), FString(TEXT("Tick A")));
	EXPECT_FLOAT_EQ(A->LastDelta, 0.25f);
	TActorIterator<ATestTickActor> It(World);
	EXPECT_TRUE(static_cast<bool>(It));
	EXPECT_EQ(*It, A);

	TWeakObjectPtr<ATestTickActor> Weak(A);
	EXPECT_TRUE(A->Destroy());
	EXPECT_EQ(GLog.Last(), FString(TEXT("EndPlay A 0")));
	EXPECT_FALSE(Weak.IsValid()); // garbage at once, memory until collected
	GLog.Reset();
	World->Tick(LEVELTICK_All, 0.1f);
	EXPECT_TRUE(GLog.IsEmpty());
	CollectGarbage();
	// Passing true asks for the object even when it is marked as garbage, so null here shows that
	// the memory is really gone and not merely that the actor was destroyed.
	EXPECT_EQ(Weak.Get(true), nullptr);
}

TEST_F(WorldTest, ActorsSpawnedBeforePlayBeginWithTheWorldAfterItsSubsystems)
{
	MakeWorld();
	ATestTickActor* A = World->SpawnActor<ATestTickActor>();
	A->Label = TEXT("A");
	GLog.Reset();
	World->BeginPlay();
	// Two equal lines, one from each subsystem, and only then the actor that was waiting since
	// before play began.
	EXPECT_EQ(GLog, TArray<FString>({TEXT("WorldBeginPlay"), TEXT("WorldBeginPlay"), TEXT("BeginPlay A")}));
	GLog.Reset();
	World->CleanupWorld(true);
	// One EndPlay line and two Deinit lines. Only the first is compared by text, which is enough
	// to show that actors end before the subsystems go.
	EXPECT_EQ(GLog.Num(), 3);
	EXPECT_EQ(GLog[0], FString(TEXT("EndPlay A 4"))); // ends with the session: Quit
}

namespace
{
// Sets up an engine as GEngine but does not start a map, so a test can still change settings such
// as the game mode class before calling Start.
class EngineTest : public testing::Test
{
protected:
	void SetUp() override
	{
		GLog.Reset();
		Engine = NewObject<UEngine>(GetTransientPackage(), UGameEngine::StaticClass());
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
	}
	void TearDown() override
	{
		Engine->PreExit();
		// The root reference is dropped before the collection, which otherwise could not free the
		// engine.
		Engine->RemoveFromRoot();
		GEngine = nullptr;
		CollectGarbage();
	}
	UEngine* Engine = nullptr;
};
}

TEST_F(EngineTest, StartLogsTheLocalPlayerInAndLoadsTheMap)
{
	TArray<FString> Events;
	// Bound before Start because the login happens inside it. The event is global and the handler
	// refers to the local Events, so it is removed again at the end of the test.
	const FDelegateHandle H = FGameModeEvents::GameModePostLoginEvent.AddLambda([&](AGameModeBase*, APlayerController* PC) {
		Events.Add(TEXT("PostLogin ") + PC->PlayerState->GetPlayerName());
	});
	FString Error;
	// The Name option in the URL becomes the player name that the login handler reads from the
	// player state.
	ASSERT_TRUE(Engine->Start(FURL(TEXT("/Game/Maps/Arena?Name=Ada")), false, Error)) << TCHAR_TO_UTF8(*Error);
	UWorld* World = Engine->GetGameInstance()->GetWorld();
	ASSERT_NE(World, nullptr);
	EXPECT_EQ(World->GetMapName(), FString(TEXT("Arena")));
	EXPECT_TRUE(World->HasBegunPlay());
	APlayerController* PC = World->GetFirstPlayerController();
	ASSERT_NE(PC, nullptr);
	EXPECT_TRUE(PC->IsLocalController());
	EXPECT_EQ(PC->GetLocalPlayer(), Engine->GetGameInstance()->GetFirstGamePlayer());
	EXPECT_EQ(Events, TArray<FString>({TEXT("PostLogin Ada")}));
	EXPECT_EQ(UGameplayStatics::GetPlayerController(World, 0), PC);
	EXPECT_EQ(World->GetGameState()->PlayerArray.Num(), 1);
	FGameModeEvents::GameModePostLoginEvent.Remove(H);
}

TEST_F(EngineTest, AGameModeCanRefuseALoginWithItsText)
{
	Engine->GameModeClass = ARefusingGameMode::StaticClass();
	FString Error;
	EXPECT_FALSE(Engine->Start(FURL(TEXT("/Game/Maps/Arena?Password=guess")), false, Error));
	EXPECT_EQ(Error, FString(TEXT("Wrong password")));

	// The refused start still leaves a game instance and a world context behind, so the second
	// attempt loads the map into that same context instead of starting the engine again.
	UGameInstance* GI = Engine->GetGameInstance();
	FWorldContext* Context = Engine->GetWorldContexts()[0];
	// Emptied so that a text printed on failure belongs to this load and not to the refused one.
	Error.Reset();
	EXPECT_TRUE(Engine->LoadMap(*Context, FURL(TEXT("/Game/Maps/Arena?Password=open")), Error)) << TCHAR_TO_UTF8(*Error);
	EXPECT_NE(GI->GetFirstLocalPlayerController(), nullptr);
}

TEST_F(EngineTest, LocalPlayersAddedAndRemovedWithEventsAndALogout)
{
	FString Error;
	ASSERT_TRUE(Engine->Start(FURL(TEXT("/Game/Maps/Arena")), false, Error));
	UGameInstance* GI = Engine->GetGameInstance();
	TArray<FString> Events;
	GI->OnLocalPlayerAddedEvent.AddLambda([&](ULocalPlayer* LP) { Events.Add(FString::Printf(TEXT("added %d"), LP->GetControllerId())); });
	GI->OnLocalPlayerRemovedEvent.AddLambda([&](ULocalPlayer* LP) { Events.Add(FString::Printf(TEXT("removed %d"), LP->GetControllerId())); });
	const FDelegateHandle H = FGameModeEvents::GameModeLogoutEvent.AddLambda([&](AGameModeBase*, AController*) { Events.Add(TEXT("logout")); });

	// Start has already made the player with controller 0, so asking for it again fails with a
	// text. That player is absent from Events because the handlers were added after Start.
	EXPECT_EQ(GI->CreateLocalPlayer(0, Error, true), nullptr);
	EXPECT_TRUE(Error.Contains(TEXT("already exists")));
	ULocalPlayer* Second = GI->CreateLocalPlayer(1, Error, true);
	ASSERT_NE(Second, nullptr);
	ASSERT_NE(Second->PlayerController, nullptr);
	EXPECT_EQ(GI->GetWorld()->GetNumPlayerControllers(), 2);
	EXPECT_TRUE(GI->RemoveLocalPlayer(Second));
	EXPECT_EQ(GI->GetWorld()->GetNumPlayerControllers(), 1);
	// The logout comes before the removed event: the second player's controller leaves the game
	// first, and then listeners hear that the local player is gone.
	EXPECT_EQ(Events, TArray<FString>({TEXT("added 1"), TEXT("logout"), TEXT("removed 1")}));
	FGameModeEvents::GameModeLogoutEvent.Remove(H);
	GI->OnLocalPlayerAddedEvent.Clear();
	GI->OnLocalPlayerRemovedEvent.Clear();
}

TEST_F(EngineTest, ProjectionPutsWhatIsStraightAheadAtTheViewportCentre)
{
	FString Error;
	ASSERT_TRUE(Engine->Start(FURL(TEXT("/Game/Maps/Arena")), false, Error));
	// An 800 by 600 viewport puts the centre at (400, 300), the numbers expected below.
	Engine->GetGameViewport()->SetViewportSize(FIntPoint(800, 600));
	APlayerController* PC = Engine->GetGameInstance()->GetFirstLocalPlayerController();
	ASSERT_NE(PC, nullptr);
	FVector2D Screen;
	ASSERT_TRUE(PC->ProjectWorldLocationToScreen(FVector(500, 0, 0), Screen));
	EXPECT_NEAR(Screen.X, 400.0, 1e-6);
	EXPECT_NEAR(Screen.Y, 300.0, 1e-6);
	// 90 degrees across: a point as far right as it is ahead sits at the right edge.
	ASSERT_TRUE(PC->ProjectWorldLocationToScreen(FVector(500, 500, 0), Screen));
	// 500 to the right over 500 ahead is 1, the tangent of half of 90 degrees, so X = 400 + 400 *
	// 1 = 800.
	EXPECT_NEAR(Screen.X, 800.0, 1e-6);
	EXPECT_FALSE(PC->ProjectWorldLocationToScreen(FVector(-500, 0, 0), Screen)); // behind
	FVector Origin, Direction;
	// The way back: the centre pixel must give a ray along the camera's forward axis, which is +X
	// here.
	ASSERT_TRUE(PC->DeprojectScreenPositionToWorld(400, 300, Origin, Direction));
	EXPECT_NEAR(Direction.X, 1.0, 1e-6);
	EXPECT_NEAR(Direction.Y, 0.0, 1e-6);
}

TEST_F(EngineTest, AsyncActionsLiveWhileRegisteredWithTheGameInstance)
{
	FString Error;
	ASSERT_TRUE(Engine->Start(FURL(TEXT("/Game/Maps/Arena")), false, Error));
	UBlueprintAsyncActionBase* Action = NewObject<UBlueprintAsyncActionBase>();
	TWeakObjectPtr<UBlueprintAsyncActionBase> Weak(Action);
	Action->RegisterWithGameInstance(Engine->GetGameInstance()->GetWorld());
	// The weak pointer does not keep the action alive, so surviving this collection is due to the
	// registration.
	CollectGarbage();
	ASSERT_TRUE(Weak.IsValid());
	// Ends the registration. The object itself goes only with the next collection.
	Weak->SetReadyToDestroy();
	CollectGarbage();
	EXPECT_FALSE(Weak.IsValid());
}

#include "UObject/ScriptClass.h"

TEST_F(WorldTest, AScriptActorClassReceivesTicksThroughItsOverride)
{
	MakeWorld();
	UClass* Script = UE::CoreUObject::CreateScriptClass(ATestTickActor::StaticClass(), TEXT("BP_Ticker"));
	ASSERT_NE(Script, nullptr);
	float Received = 0.0f;
	// Replaces the event for the script class alone. The handler finds its argument by name in the
	// parameter block and adds it up, so Received is the total time the script actors were ticked.
	UE::CoreUObject::OverrideEvent(Script, FName(TEXT("ReceiveTick")), [&](UObject*, UFunction* Function, void* Parms) {
		Received += *Function->GetParam<float>(Parms, FName(TEXT("DeltaSeconds")));
	});
	ATestTickActor* A = Cast<ATestTickActor>(World->SpawnActor(Script));
	ASSERT_NE(A, nullptr);
	World->BeginPlay();
	World->Tick(LEVELTICK_All, 0.5f);
	World->Tick(LEVELTICK_All, 0.25f);
	EXPECT_FLOAT_EQ(Received, 0.75f);

	// A native actor of the same class keeps the native (empty) event.
	ATestTickActor* Native = World->SpawnActor<ATestTickActor>();
	World->Tick(LEVELTICK_All, 0.25f);
	// Only the script actor adds its 0.25 to the 0.75 so far. Had the native actor reached the
	// handler too, the sum would be 1.25.
	EXPECT_FLOAT_EQ(Received, 1.0f);
	EXPECT_FLOAT_EQ(Native->LastDelta, 0.25f);
}

TEST_F(EngineTest, PlayerControllerKeysInputStackAndIgnoreCounters)
{
	FString Error;
	ASSERT_TRUE(Engine->Start(FURL(TEXT("/Game/Maps/Arena")), false, Error));
	APlayerController* PC = Engine->GetGameInstance()->GetFirstLocalPlayerController();
	ASSERT_NE(PC, nullptr);
	PC->InputKey(EKeys::SpaceBar, IE_Pressed);
	PC->InputKey(EKeys::Enter, IE_Pressed);
	PC->InputKey(EKeys::Enter, IE_Released);
	EXPECT_TRUE(PC->IsInputKeyDown(EKeys::SpaceBar));
	EXPECT_FALSE(PC->IsInputKeyDown(EKeys::Enter));
	// The space bar was pressed and never released, so it is the key that shows the flush working.
	PC->FlushPressedKeys();
	EXPECT_FALSE(PC->IsInputKeyDown(EKeys::SpaceBar));

	UInputComponent* A = PC->CreateComponent<UInputComponent>();
	UInputComponent* B = PC->CreateComponent<UInputComponent>();
	PC->PushInputComponent(A);
	PC->PushInputComponent(B);
	PC->PushInputComponent(A); // pushed again: moves to the top
	ASSERT_EQ(PC->GetInputStack().Num(), 2);
	EXPECT_EQ(PC->GetInputStack().Last().Get(), A);
	EXPECT_TRUE(PC->PopInputComponent(B));
	EXPECT_FALSE(PC->PopInputComponent(B));

	PC->SetIgnoreMoveInput(true);
	PC->SetIgnoreMoveInput(true);
	// Requests are counted: two calls with true and one with false leave one, so movement is still
	// ignored until the next false.
	PC->SetIgnoreMoveInput(false);
	EXPECT_TRUE(PC->IsMoveInputIgnored());
	PC->SetIgnoreMoveInput(false);
	PC->SetIgnoreMoveInput(false); // never below zero
	EXPECT_FALSE(PC->IsMoveInputIgnored());
	PC->SetInputMode(FInputModeGameAndUI().SetLockMouseToViewportBehavior(EMouseLockMode::LockAlways));
	EXPECT_EQ(PC->GetInputModeKind(), FInputModeDataBase::EKind::GameAndUI);
	EXPECT_EQ(PC->GetMouseLockMode(), EMouseLockMode::LockAlways);
	EXPECT_EQ(Engine->GetGameUserSettings()->GetScreenResolution(), FIntPoint(1920, 1080));
}

TEST_F(WorldTest, AListenUrlsPortOptionNamesThePortItListensOn)
{
	// A free port: what the system hands out for port 0, given back at once.
	const int32 SavedDefault = FURL::UrlConfig.DefaultPort;
	// With a default of 0, a URL without a Port option asks the system for a free port. The
	// setting is shared by all URLs, so the old value is put back at the end.
	FURL::UrlConfig.DefaultPort = 0;
	UWorld* Probe = MakeWorld();
	FString Error;
	ASSERT_TRUE(Probe->Listen(FURL(TEXT("Arena?listen")), Error)) << Error.ToUTF8();
	ASSERT_NE(Probe->GetNetDriver(), nullptr);
	const int32 Port = Probe->GetNetDriver()->GetListenPort();
	ASSERT_GT(Port, 0);
	// The port must be released before the second world can bind the same number.
	Probe->GetNetDriver()->Shutdown();
	Probe->DestroyWorld();
	World = nullptr;

	UWorld* Listening = MakeWorld();
	ASSERT_TRUE(Listening->Listen(FURL(*FString::Printf(TEXT("Arena?listen?Port=%d"), Port)), Error)) << Error.ToUTF8();
	ASSERT_NE(Listening->GetNetDriver(), nullptr);
	EXPECT_EQ(Listening->GetNetDriver()->GetListenPort(), Port);
	Listening->GetNetDriver()->Shutdown();
	FURL::UrlConfig.DefaultPort = SavedDefault;
}

#include "PortProbe.h"
#include "Sockets.h"
#include "SocketSubsystem.h"

#include <functional>
#include <memory>
#include <vector>

// Runs a table of situations on a port. In each one the quick check CanListenOnPortNow and a real
// Listen must give the same answer, the one written in the table.
TEST_F(WorldTest, APortIsCalledFreeToListenOnExactlyWhenAWorldCanListenThere)
{
	ISocketSubsystem& Sockets = *ISocketSubsystem::Get();
	using FHeld = std::vector<std::shared_ptr<FSocket>>;
	// Binds a socket and returns it, or null when any step fails. The socket goes into Held either
	// way, so its deleter destroys it when Held is emptied; the returned pointer is only borrowed.
	const auto Hold = [&](FHeld& Held, const FName& Kind, const TCHAR* Ip, int32 Port, bool bReuse) {
		FSocket* Socket = Sockets.CreateSocket(Kind, TEXT("holder"));
		bool bValid = false;
		FInternetAddr Addr;
		Addr.SetIp(Ip, bValid);
		Addr.SetPort(Port);
		const bool bBound = Socket && Socket->SetReuseAddr(bReuse) && Socket->Bind(Addr);
		Held.emplace_back(Socket, [&Sockets](FSocket* S) { Sockets.DestroySocket(S); });
		return bBound ? Socket : nullptr;
	};
	// A server's connection closed from its end stays on the port after the server is gone.
	const auto Linger = [&](FHeld& Held, int32 Port) {
		FHeld Server;
		FSocket* Listener = Hold(Server, NAME_Stream, TEXT("0.0.0.0"), Port, true);
		ASSERT_TRUE(Listener && Listener->Listen(4));
		FSocket* Client = Hold(Held, NAME_Stream, TEXT("127.0.0.1"), 0, false);
		FInternetAddr To;
		To.SetLoopbackAddress();
		To.SetPort(Port);
		ASSERT_TRUE(Client && Client->Connect(To));
		FSocket* Accepted = Listener->Accept(TEXT("accepted"));
		ASSERT_NE(Accepted, nullptr);
		// The server's end closes first, because TCP keeps the waiting state on the side that does
		// so. If the client closed first, its own port would linger instead of the server's.
		Sockets.DestroySocket(Accepted);
		uint8 Byte = 0;
		int32 Read = 0;
		EXPECT_FALSE(Client->Recv(&Byte, 1, Read)) << "the server's close reaches the client";
		// Closes the client as well. The listener goes with the local Server on return, so no open
		// socket remains, only the system's memory of the connection.
		Held.clear();
	};
	// Arrange puts the port into the state Name describes and leaves its sockets in the list it is
	// given. bFree is the answer expected from both the check and the world.
	const struct
	{
		const char* Name;
		std::function<void(FHeld&, int32)> Arrange;
		bool bFree;
	} Cases[] = {
		{"nothing holds it", [](FHeld&, int32) {}, true},
		{"UDP on every address", [&](FHeld& H, int32 P) { ASSERT_TRUE(Hold(H, NAME_DGram, TEXT("0.0.0.0"), P, false)); }, false},
		{"UDP on loopback", [&](FHeld& H, int32 P) { ASSERT_TRUE(Hold(H, NAME_DGram, TEXT("127.0.0.1"), P, false)); }, false},
		{"a TCP listener on another address", [&](FHeld& H, int32 P) {
			 FSocket* Listener = Hold(H, NAME_Stream, TEXT("127.0.0.2"), P, true);
			 ASSERT_TRUE(Listener && Listener->Listen(4));
			 // Loopback itself is free: a probe there alone would be fooled.
			 FInternetAddr Loopback;
			 Loopback.SetLoopbackAddress();
			 Loopback.SetPort(P);
			 ASSERT_TRUE(CanBindPortNow(Sockets, NAME_Stream, Loopback));
		 },
			false},
		{"TCP bound on every address, not listening", [&](FHeld& H, int32 P) { ASSERT_TRUE(Hold(H, NAME_Stream, TEXT("0.0.0.0"), P, false)); }, false},
		{"a closed connection of an earlier server", [&](FHeld& H, int32 P) {
			 Linger(H, P);
			 FInternetAddr Any;
			 Any.SetPort(P);
			 // A plain bind is refused here, yet the expected answer is true: a leftover
			 // connection must not stop a new server from listening.
			 ASSERT_FALSE(CanBindPortNow(Sockets, NAME_Stream, Any)) << "the connection lingers";
		 },
			true},
	};
	for (const auto& Case : Cases)
	{
		// A port the system hands out for a bind, given back at once.
		FHeld Pick;
		FSocket* Picker = Hold(Pick, NAME_Stream, TEXT("0.0.0.0"), 0, false);
		ASSERT_NE(Picker, nullptr);
		const int32 Port = Picker->GetPortNo();
		// Frees the number again, so the case starts from an unused port.
		Pick.clear();
		FHeld Held;
		Case.Arrange(Held, Port);
		// A failed ASSERT inside a lambda leaves only that lambda, so the test has to look for the
		// failure itself and stop.
		if (HasFatalFailure()) return;
		EXPECT_EQ(UNetDriver::CanListenOnPortNow(Sockets, Port), Case.bFree) << Case.Name;
		// Held is still alive here, so the real attempt meets the same sockets as the check before
		// it. They are released at the end of each round.
		UWorld* Listening = MakeWorld();
		FString Error;
		EXPECT_EQ(Listening->Listen(FURL(*FString::Printf(TEXT("Arena?listen?Port=%d"), Port)), Error), Case.bFree) << Case.Name;
		if (UNetDriver* Driver = Listening->GetNetDriver()) Driver->Shutdown();
		Listening->DestroyWorld();
		World = nullptr;
	}
	// Ports outside 1 to 65535 are refused. 0 would otherwise mean that the system picks one.
	for (const int32 Port : {0, -1, 65536}) EXPECT_FALSE(UNetDriver::CanListenOnPortNow(Sockets, Port)) << Port;
}

// Every UI sound goes through PlaySound2D: the record keeps the latest ones, not all of them.
TEST_F(WorldTest, PlayedSoundsKeepOnlyTheLatestOnes)
{
	MakeWorld();
	UGameplayStatics::ClearPlayedSounds();
	USoundBase* Sound = NewObject<USoundBase>();
	// Enough to overrun the limit several times, and not a multiple of it, so the end does not
	// fall on a round boundary.
	const int32 Played = UGameplayStatics::MaxPlayedSoundRecords * 5 + 7;
	for (int32 Index = 0; Index < Played; ++Index)
	{
		// The start time carries the index, which lets the checks below tell which sounds were
		// kept.
		UGameplayStatics::PlaySound2D(World, Sound, 1.0f, 1.0f, float(Index));
	}
	const TArray<FPlayedSound>& Sounds = UGameplayStatics::GetPlayedSounds();
	EXPECT_LE(Sounds.Num(), UGameplayStatics::MaxPlayedSoundRecords);
	// How far the record is cut back is left open: anything from half the limit up to the limit
	// passes.
	EXPECT_GE(Sounds.Num(), UGameplayStatics::MaxPlayedSoundRecords / 2);
	ASSERT_FALSE(Sounds.IsEmpty());
	EXPECT_EQ(Sounds.Last().StartTime, float(Played - 1)) << "the latest is kept";
	// With a limit of 100, 507 sounds are played. If 60 are kept, they must run from 447 to 506.
	EXPECT_EQ(Sounds[0].StartTime, float(Played - Sounds.Num())) << "oldest first, none skipped";
	UGameplayStatics::ClearPlayedSounds();
}
