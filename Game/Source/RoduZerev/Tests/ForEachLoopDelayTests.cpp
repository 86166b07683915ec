/*
 * Checks the delayed loop node by ticking a started game world by hand and comparing the text its
 * handlers record. Each test makes a node through Start, which binds both pins to a shared
 * ULoopRecorder and normally activates it. Periods then ticks the world once per timer period and
 * returns one string per tick, so a test can tell which step raised which event. SetUp builds a
 * new recorder for each test, so BreakAt and the recorded events never carry over. The last test
 * needs no world, since it reads only the reflected class.
 */
#include "StartedGameEngine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "ForEachLoopDelay.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Writes what the node's pins report, and can break the loop from a handler.
class ULoopRecorder : public UObject
{
	UCLASS_BODY(ULoopRecorder, UObject, RoduZerevTests)

public:
	// AddDynamic binds by function name, so both handlers have to be reflected functions; a plain
	// member function could not be bound.
	UFUNCTION(HandleLoop, FUNC_None, "Index")
	void HandleLoop(int32 Index)
	{
		Events.Add(FString::Printf(TEXT("Loop %d"), Index));
		// Runs inside the node's own OnLoop broadcast, so it shows what a break in the middle of a
		// step does.
		if (Node && Index == BreakAt) Node->Break();
	}
	UFUNCTION(HandleFinish, FUNC_None, "Index")
	void HandleFinish(int32 Index) { Events.Add(FString::Printf(TEXT("Finish %d"), Index)); }

	TArray<FString> Events;
	// Not a reflected property, so the recorder does not keep the node alive; the collection test
	// depends on this.
	UForEachLoopDelay* Node = nullptr;
	// INDEX_NONE is -1, which no loop here ever reports, so nothing breaks until a test sets it.
	int32 BreakAt = INDEX_NONE;
};

class ForEachLoopDelayTest : public testing::Test
{
protected:
	void SetUp() override
	{
		FString Error;
		ASSERT_TRUE(Game.Start(Error)) << TCHAR_TO_UTF8(*Error);
		Engine = Game.Engine;
		World = Game.World;
		ASSERT_NE(World, nullptr);
		Context = NewContext();
		Recorder = NewObject<ULoopRecorder>(GetTransientPackage());
		// Rooted because only raw pointers in the fixture refer to it, and several tests collect
		// garbage.
		Recorder->AddToRoot();
	}
	void TearDown() override
	{
		for (UObject* C : Contexts) C->RemoveFromRoot();
		Recorder->RemoveFromRoot();
		Game.Stop();
	}
	// Makes a node with a period of 1.0 second, the same length as one tick in Periods, so one
	// tick is one step. Passing false for bActivate returns a bound node that has not started, for
	// tests that act before activation.
	UForEachLoopDelay* Start(int32 InStart, int32 InEnd, bool bForce, bool bActivate = true)
	{
		UForEachLoopDelay* Node = UForEachLoopDelay::Async_ForLoopDelay(Context, InStart, InEnd, 1.0f, bForce);
		Node->OnLoop.AddDynamic(Recorder, &ULoopRecorder::HandleLoop);
		Node->OnFinish.AddDynamic(Recorder, &ULoopRecorder::HandleFinish);
		// Set before Activate, because a forced first step raises OnLoop inside that call and the
		// handler may need the node to break it.
		Recorder->Node = Node;
		if (bActivate) Node->Activate();
		return Node;
	}
	// Advances the world by whole timer periods and returns what each period brought.
	TArray<FString> Periods(int32 Count)
	{
		TArray<FString> Out;
		for (int32 I = 0; I < Count; ++I)
		{
			// Cleared before each tick, so an entry holds the events of that period alone; an
			// empty string means that nothing was raised.
			Recorder->Events.Reset();
			World->Tick(LEVELTICK_All, 1.0f);
			Out.Add(FString::Join(Recorder->Events, TEXT(", ")));
		}
		return Out;
	}
	UObject* NewContext()
	{
		UObject* C = NewObject<UObject>(World);
		C->AddToRoot();
		// Every rooted context is listed, so TearDown can unroot it even after Context has been
		// pointed at another object.
		Contexts.Add(C);
		return C;
	}
	// Makes the context really vanish, so that weak pointers to it go stale. It must leave the
	// root set first, or it would survive the collection, and leave Contexts, or TearDown would
	// touch a collected object. Context itself still holds the old address afterwards, so assign a
	// new one before calling Start again.
	void DestroyContext()
	{
		Context->RemoveFromRoot();
		Contexts.Remove(Context);
		Context->MarkAsGarbage();
		CollectGarbage();
	}
	FString Now() const { return FString::Join(Recorder->Events, TEXT(", ")); }

	FStartedGameEngine Game;
	UEngine* Engine = nullptr;
	UWorld* World = nullptr;
	UObject* Context = nullptr;
	ULoopRecorder* Recorder = nullptr;
	TArray<UObject*> Contexts;
};

static std::vector<std::string> U8(const TArray<FString>& In)
{
	std::vector<std::string> Out;
	for (const FString& S : In) Out.push_back(TCHAR_TO_UTF8(*S));
	return Out;
}

// For 0 to 3 without force, activation raises nothing and four ticks follow: Loop 0, Loop 1, Loop
// 2, then Loop 3 with Finish 3 in the same step. Forcing moves the first index into Activate,
// which leaves one tick fewer. A start past the end, such as 5 to 2, still raises Loop 5 once, and
// OnFinish reports the end value 2, not the last index.
TEST_F(ForEachLoopDelayTest, StepsOnePeriodApartAndFinishesInTheLastStep)
{
	struct FCase
	{
		int32 Start, End;
		bool bForce;
		const char* AtActivation;
		std::vector<std::string> ThenPeriods;
	};
	const FCase Cases[] = {
		{0, 3, false, "", {"Loop 0", "Loop 1", "Loop 2", "Loop 3, Finish 3", "", ""}},
		{0, 3, true, "Loop 0", {"Loop 1", "Loop 2", "Loop 3, Finish 3", "", ""}},
		{4, 4, true, "Loop 4, Finish 4", {"", ""}},
		{5, 2, false, "", {"Loop 5, Finish 2", "", ""}},
		{5, 2, true, "Loop 5, Finish 2", {"", ""}},
	};
	for (const FCase& C : Cases)
	{
		Recorder->Events.Reset();
		UForEachLoopDelay* Node = Start(C.Start, C.End, C.bForce);
		EXPECT_EQ(std::string(TCHAR_TO_UTF8(*Now())), C.AtActivation) << C.Start << ".." << C.End;
		// The two empty entries that close each list prove that no further step follows the
		// finish.
		EXPECT_EQ(U8(Periods(static_cast<int32>(C.ThenPeriods.size()))), C.ThenPeriods) << C.Start << ".." << C.End;
		EXPECT_FALSE(Node->LoopTimerHandle.IsValid());
		EXPECT_FALSE(World->GetTimerManager().TimerExists(Node->LoopTimerHandle));
	}
}

TEST_F(ForEachLoopDelayTest, NodeStaysAliveWithItsGameInstance)
{
	// Held weakly, so that the test itself cannot be what keeps the node alive through the
	// collections.
	TWeakObjectPtr<UForEachLoopDelay> Node = Start(0, 1, false);
	CollectGarbage();
	ASSERT_TRUE(Node.IsValid());
	// Two ticks run 0 to 1 to its end, so the second collection meets a finished node.
	Periods(2);
	CollectGarbage();
	EXPECT_TRUE(Node.IsValid()) << "an ended node is never marked ready to destroy";
	EXPECT_EQ(Node->GetOuter(), GetTransientPackage());
}

TEST_F(ForEachLoopDelayTest, BreakStopsTheLoopExceptInItsLastStep)
{
	UForEachLoopDelay* Node = Start(0, 3, false);
	Recorder->BreakAt = 1;
	EXPECT_EQ(U8(Periods(4)), (std::vector<std::string>{"Loop 0", "Loop 1", "", ""}));
	// The break came while index 1 was being reported, yet the index already stands at the next
	// value.
	EXPECT_EQ(Node->CurrentIndex, 2) << "a break keeps the index";
	EXPECT_FALSE(Node->LoopTimerHandle.IsValid());

	Recorder->BreakAt = 3;
	Start(2, 3, false);
	// Index 3 is the last one, so its step goes on to raise OnFinish although the handler has just
	// broken the loop.
	EXPECT_EQ(U8(Periods(3)), (std::vector<std::string>{"Loop 2", "Loop 3, Finish 3", ""}));

	// Breaking in the forced step leaves no timer behind.
	Recorder->BreakAt = 7;
	// BreakAt is set before Start here, because the forced step runs inside it.
	Recorder->Events.Reset();
	Start(7, 9, true);
	EXPECT_EQ(std::string(TCHAR_TO_UTF8(*Now())), "Loop 7");
	EXPECT_EQ(U8(Periods(2)), (std::vector<std::string>{"", ""}));

	// On a node whose timer is not running it does nothing.
	UForEachLoopDelay* Idle = Start(0, 3, false, false);
	Idle->Break();
	EXPECT_EQ(Idle->CurrentIndex, 0);
}

TEST_F(ForEachLoopDelayTest, ContextGoneAtActivationRunsOnlyTheForcedStep)
{
	for (bool bForce : {true, false})
	{
		Recorder->Events.Reset();
		// Needed on each pass, since the pass before destroyed its context.
		Context = NewContext();
		UForEachLoopDelay* Node = Start(0, 3, bForce, false);
		DestroyContext();
		Node->Activate();
		// The forced step needs no world and still reports index 0; without force there is nothing
		// to run, and in neither case may a timer be left.
		EXPECT_EQ(std::string(TCHAR_TO_UTF8(*Now())), bForce ? "Loop 0" : "");
		EXPECT_EQ(U8(Periods(2)), (std::vector<std::string>{"", ""}));
		EXPECT_FALSE(Node->LoopTimerHandle.IsValid());
	}
}

TEST_F(ForEachLoopDelayTest, ContextGoneDuringTheLoopStillEndsIt)
{
	UForEachLoopDelay* Node = Start(0, 1, false);
	EXPECT_EQ(U8(Periods(1)), (std::vector<std::string>{"Loop 0"}));
	// The context goes between two steps, with the timer already running; the loop must still
	// reach its end and clear its handle.
	DestroyContext();
	EXPECT_EQ(U8(Periods(3)), (std::vector<std::string>{"Loop 1, Finish 1", "", ""}));
	EXPECT_FALSE(Node->LoopTimerHandle.IsValid());
}

// No int32 is greater than 2147483647, so a loop that stepped past the end before comparing would
// never see it passed. The forced step has to report this index and finish at once.
TEST_F(ForEachLoopDelayTest, EndAtTheLargestIndexStops)
{
	Start(std::numeric_limits<int32>::max(), std::numeric_limits<int32>::max(), true);
	EXPECT_EQ(std::string(TCHAR_TO_UTF8(*Now())), "Loop 2147483647, Finish 2147483647");
	EXPECT_EQ(U8(Periods(1)), (std::vector<std::string>{""}));
}

// The context lives in Other, yet ticking World alone drives the loop. When the loop stops, a
// timer in Other that happens to have an equal handle must survive.
TEST_F(ForEachLoopDelayTest, AContextInAnotherWorldLeavesThatWorldsTimersAlone)
{
	UWorld* Other = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("LoopOtherWorld")));
	ASSERT_NE(Other, nullptr);
	Other->AddToRoot();
	Context = NewObject<UObject>(Other);
	Context->AddToRoot();
	Contexts.Add(Context);
	UForEachLoopDelay* Node = Start(0, 1, false);
	ASSERT_TRUE(Node->LoopTimerHandle.IsValid());
	// Timer ids count per manager: give the other world a timer with the loop's id.
	FTimerHandle Victim;
	// Setting a timer through a handle in use replaces that timer and issues a new handle, so the
	// ids climb until they match. The guard bounds the search if they never do.
	for (int32 Guard = 0; Guard < 1000 && Victim != Node->LoopTimerHandle; ++Guard)
	{
		Other->GetTimerManager().SetTimer(Victim, FTimerDelegate::CreateLambda([] {}), 100.0f, false);
	}
	ASSERT_EQ(Victim, Node->LoopTimerHandle);

	EXPECT_EQ(U8(Periods(4)), (std::vector<std::string>{"Loop 0", "Loop 1, Finish 1", "", ""}));
	EXPECT_TRUE(Other->GetTimerManager().TimerExists(Victim));
	Other->DestroyWorld(false);
	Other->RemoveFromRoot();
}

// Pins and calls are found through reflection, so the plain C++ fields must not turn up there.
TEST(ForEachLoopDelaySurface, ScriptsSeeTheTwoPinsAndTheTwoCallsOnly)
{
	UClass* Class = UForEachLoopDelay::StaticClass();
	for (const TCHAR* Pin : {TEXT("OnLoop"), TEXT("OnFinish")})
	{
		const FProperty* Property = Class->FindPropertyByName(FName(Pin));
		ASSERT_NE(Property, nullptr) << FString(Pin).ToUTF8();
		EXPECT_TRUE(Property->HasAllPropertyFlags(CPF_BlueprintAssignable)) << FString(Pin).ToUTF8();
	}
	for (const TCHAR* Hidden : {TEXT("CurrentIndex"), TEXT("EndIndex"), TEXT("LoopDuration"), TEXT("bForceFirst"), TEXT("LoopWorldContext")})
		EXPECT_EQ(Class->FindPropertyByName(FName(Hidden)), nullptr) << FString(Hidden).ToUTF8();

	const UFunction* Create = Class->FindFunctionByName(FName(TEXT("Async_ForLoopDelay")));
	ASSERT_NE(Create, nullptr);
	EXPECT_TRUE(Create->HasAllFunctionFlags(FUNC_Static | FUNC_BlueprintCallable));
	std::vector<std::string> Params;
	// The iterator also visits the return value, which is skipped to leave the parameters in their
	// declared order.
	for (TFieldIterator<FProperty> It(Create); It; ++It)
		if (!It->HasAnyPropertyFlags(CPF_ReturnParm)) Params.push_back(It->GetName().ToUTF8());
	EXPECT_EQ(Params, (std::vector<std::string>{"WorldContextObject", "InStart", "InEnd", "InDuration", "bInForce"}));
	const UFunction* Break = Class->FindFunctionByName(FName(TEXT("Break")));
	ASSERT_NE(Break, nullptr);
	EXPECT_TRUE(Break->HasAllFunctionFlags(FUNC_BlueprintCallable));
}
