// A plain float tween is stepped by the manager from its tick records alone; any subclass of the
// float tweener goes through the object's own Advance. Both must give the same values and
// events frame by frame, and records handed on to new tweeners must start clean.
#include "VessaTweenTestFixture.h"
#include "UObject/StrongObjectPtr.h"
#include "UObject/UObjectHash.h"
#include "VessaValueTweeners.h"

#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

// The float tweener with nothing changed: the manager steps it through the object.
class UVessaTweenTestFloatThroughObject : public UVessaTweenerFloat
{
	UCLASS_BODY(UVessaTweenTestFloatThroughObject, UVessaTweenerFloat, VessaTweenTests)
};

namespace
{
struct FTweenRecordCell
{
	float Value = 0.0f;
	TArray<uint32> Written; // bit patterns, so that equal means the same float
	void Take(float V)
	{
		Value = V;
		uint32 Bits = 0;
		std::memcpy(&Bits, &V, sizeof(Bits));
		Written.Add(Bits);
	}
};

class VessaTweenRecord : public FTweenWorldTest
{
protected:
	// The same float tween twice: as the library makes it, and as a subclass.
	template <typename TweenerType>
	TweenerType* Make(FTweenRecordCell& Cell, float End, float Duration, UObject* Outer = nullptr)
	{
		TweenerType* T = NewObject<TweenerType>(Outer ? Outer : Target);
		T->SetInitialValue(FVessaTweenFloatGetterFunction::CreateLambda([&Cell]() { return Cell.Value; }),
			FVessaTweenFloatSetterFunction::CreateLambda([&Cell](float V) { Cell.Take(V); }), End, Duration);
		Manager->RegisterTweener(T);
		return T;
	}
	bool IsListed(UVessaTweener* T) const { return Manager->tweenerList.Contains(T); }
};

struct FTweenRecordCase
{
	const char* Name;
	std::function<void(UVessaTweenerFloat*)> Set;
	// Runs before frame N (0-based): pauses, resumes, world pause and dilation.
	std::function<void(int32, UVessaTweenerFloat*, UWorld*)> Before;
};
}

TEST_F(VessaTweenRecord, AFloatTweenSteppedFromItsRecordsMatchesTheSameTweenSteppedThroughItsObject)
{
	const auto Nothing = [](int32, UVessaTweenerFloat*, UWorld*) {};
	UCurveFloat* Curve = NewObject<UCurveFloat>(Target);
	Curve->FloatCurve.Keys.Add(FRichCurveKey(0.0f, 0.0f));
	Curve->FloatCurve.Keys.Add(FRichCurveKey(0.5f, 0.9f));
	Curve->FloatCurve.Keys.Add(FRichCurveKey(1.0f, 1.0f));
	const FTweenRecordCase Cases[] = {
		{"once with a delay", [](UVessaTweenerFloat* T) { T->SetDelay(0.25f)->SetEase(EVessaTweenEase::OutBack); }, Nothing},
		{"endless restart", [](UVessaTweenerFloat* T) { T->SetEase(EVessaTweenEase::InOutSine)->SetLoop(EVessaTweenLoop::Restart, -1); }, Nothing},
		{"yoyo three times, time scale", [](UVessaTweenerFloat* T) { T->SetEase(EVessaTweenEase::OutBounce)->SetLoop(EVessaTweenLoop::Yoyo, 3)->SetTimeScale(1.7f); },
			Nothing},
		{"incremental, kept after the end", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Incremental, 2)->SetAutoKill(false); }, Nothing},
		{"from, with a curve asset for its ease", [Curve](UVessaTweenerFloat* T) { T->SetFrom(true)->SetCurveFloat(Curve)->SetEase(EVessaTweenEase::CurveFloat); }, Nothing},
		{"a curve asset, then a built-in ease again", [Curve](UVessaTweenerFloat* T) { T->SetCurveFloat(Curve)->SetEase(EVessaTweenEase::InQuad); }, Nothing},
		{"paused and played",
			[](UVessaTweenerFloat* T) { T->SetEase(EVessaTweenEase::InExpo); },
			[](int32 Frame, UVessaTweenerFloat* T, UWorld*) {
				if (Frame == 3) T->Pause();
				if (Frame == 6) T->Play();
			}},
		{"world paused and dilated",
			[](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Yoyo, -1); },
			[](int32 Frame, UVessaTweenerFloat*, UWorld* W) {
				if (Frame == 2) W->SetPaused(true);
				if (Frame == 4) W->SetPaused(false);
				if (Frame == 5) W->SetTimeDilation(0.5f);
			}},
		{"real time past a pause",
			[](UVessaTweenerFloat* T) { T->SetAffectByGamePause(false)->SetAffectByTimeDilation(false); },
			[](int32 Frame, UVessaTweenerFloat*, UWorld* W) {
				if (Frame == 1) W->SetTimeDilation(3.0f);
				if (Frame == 2) W->SetPaused(true);
			}},
	};
	for (const FTweenRecordCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		World->SetPaused(false);
		World->SetTimeDilation(1.0f);
		FTweenRecordCell RecordCell, ObjectCell;
		RecordCell.Value = ObjectCell.Value = 3.0f;
		UVessaTweenerFloat* ByRecord = Make<UVessaTweenerFloat>(RecordCell, 10.0f, 0.55f);
		UVessaTweenerFloat* ByObject = Make<UVessaTweenTestFloatThroughObject>(ObjectCell, 10.0f, 0.55f);
		FTweenEventLog RecordLog, ObjectLog;
		for (UVessaTweenerFloat* T : {ByRecord, ByObject})
		{
			Case.Set(T);
			(T == ByRecord ? RecordLog : ObjectLog).Watch(T);
		}
		for (int32 F = 0; F < 30; ++F)
		{
			Case.Before(F, ByRecord, World);
			Case.Before(F, ByObject, World);
			Frame(0.07f);
			ASSERT_EQ(IsListed(ByRecord), IsListed(ByObject)) << "frame " << F;
			ASSERT_EQ(RecordCell.Written, ObjectCell.Written) << "frame " << F;
			ASSERT_EQ(ByRecord->elapsedTime, ByObject->elapsedTime) << "frame " << F;
		}
		EXPECT_EQ(RecordLog.Events, ObjectLog.Events) << Str(RecordLog.Events);
		EXPECT_GT(RecordCell.Written.Num(), 5);
		ByRecord->Kill(false);
		ByObject->Kill(false);
		Frame(0.07f);
	}
}

TEST_F(VessaTweenRecord, ASetterThatKillsRestartsOrPausesItsTweenIsObeyedTheSameFrame)
{
	// Each callback runs inside the record step of the plain float tween.
	FTweenRecordCell Killed, Restarted, Paused;
	UVessaTweenerFloat* K = Make<UVessaTweenerFloat>(Killed, 1.0f, 1.0f);
	UVessaTweenerFloat* R = Make<UVessaTweenerFloat>(Restarted, 1.0f, 1.0f);
	UVessaTweenerFloat* P = Make<UVessaTweenerFloat>(Paused, 1.0f, 1.0f);
	for (UVessaTweenerFloat* T : {K, R, P}) T->SetEase(EVessaTweenEase::Linear);
	int32 KillUpdates = 0;
	K->onUpdateDelegate.AddLambda([&](float Progress) {
		++KillUpdates;
		if (Progress > 0.25f) K->Kill(false);
	});
	int32 Restarts = 0;
	R->onUpdateDelegate.AddLambda([&](float Progress) {
		if (Progress > 0.25f && Restarts == 0)
		{
			++Restarts;
			R->Restart();
		}
	});
	P->onUpdateDelegate.AddLambda([&](float Progress) {
		if (Progress > 0.25f) P->Pause();
	});
	for (int32 F = 0; F < 6; ++F) Frame(0.1f);
	EXPECT_FALSE(IsListed(K));
	EXPECT_EQ(KillUpdates, 3); // 0.1, 0.2, then 0.3 kills it
	EXPECT_TRUE(IsListed(R));
	EXPECT_FLOAT_EQ(R->elapsedTime, 0.3f); // restarted at 0.3, then three more frames
	EXPECT_TRUE(IsListed(P));
	EXPECT_TRUE(P->paused);
	EXPECT_FLOAT_EQ(Paused.Value, 0.3f);
	EXPECT_FLOAT_EQ(P->elapsedTime, 0.3f);
}

TEST_F(VessaTweenRecord, RecordsOfCollectedTweenersStartCleanForTheNextOnes)
{
	// Enough tweens to fill more than one block of records, with every timing member moved off
	// its default; then they go, the collector frees them, and new tweens take their slots.
	constexpr int32 Count = 5000;
	FTweenRecordCell Old;
	int32 OldCallbacks = 0;
	TArray<UVessaTweenerFloat*> First;
	for (int32 I = 0; I < Count; ++I)
	{
		UVessaTweenerFloat* T = Make<UVessaTweenerFloat>(Old, 1.0f, 2.0f);
		T->SetDelay(0.5f)->SetLoop(EVessaTweenLoop::Yoyo, -1)->SetAffectByGamePause(false)->SetAffectByTimeDilation(false)->SetAutoKill(false)->SetTimeScale(4.0f)->SetTickType(
			EVessaTweenTickType::PostPhysics);
		T->onUpdateDelegate.AddLambda([&OldCallbacks](float) { ++OldCallbacks; });
		First.Add(T);
	}
	Frame(0.2f);
	Frame(0.2f);
	ASSERT_GT(OldCallbacks, 0);
	for (UVessaTweenerFloat* T : First) T->Kill(false);
	Frame(0.1f);
	CollectGarbage();
	const int32 CallbacksBefore = OldCallbacks;
	// The new tweens under an outer of their own: what matters is that they take the freed slots.
	UObject* FreshOuter = NewObject<UVessaTweenTestTarget>(World);
	const int32 WritesBefore = Old.Written.Num();

	FTweenRecordCell Fresh;
	TArray<UVessaTweenerFloat*> Second;
	for (int32 I = 0; I < Count; ++I) Second.Add(Make<UVessaTweenerFloat>(Fresh, 1.0f, 1.0f, FreshOuter));
	for (UVessaTweenerFloat* T : Second)
	{
		ASSERT_EQ(T->delay, 0.0f);
		ASSERT_EQ(T->elapsedTime, 0.0f);
		ASSERT_EQ(T->timeScale, 1.0f);
		ASSERT_EQ(T->loopType, EVessaTweenLoop::Once);
		ASSERT_EQ(T->loopCycleCount, 0);
		ASSERT_EQ(T->tickType, EVessaTweenTickType::DuringPhysics);
		ASSERT_TRUE(T->affectByGamePause && T->affectByTimeDilation && T->autoKill);
		ASSERT_FALSE(T->started || T->paused || T->killed || T->removedFromManager || T->reversed);
		ASSERT_EQ(T->onUpdateDelegate.Num(), 0);
	}
	World->SetPaused(true); // the fresh tweens follow the pause; the old ones did not
	Frame(0.1f);
	World->SetPaused(false);
	Frame(0.25f);
	EXPECT_EQ(OldCallbacks, CallbacksBefore);
	EXPECT_EQ(Old.Written.Num(), WritesBefore);
	EXPECT_EQ(Fresh.Written.Num(), Count); // each started and wrote once, after the pause
}

TEST_F(VessaTweenRecord, AnOuterWhoseTweensWereCollectedTakesAsManyNewOnes)
{
	// Tweens made under one outer, run out, collected, then as many again under the same outer:
	// the outer's list of inners and the tick records must both take the new ones in the freed
	// slots. The outer is held strongly: its tweens were all that kept it alive, and making
	// objects under a collected outer reads freed memory.
	constexpr int32 Count = 5000;
	TStrongObjectPtr<UVessaTweenTestTarget> Outer(NewObject<UVessaTweenTestTarget>(World));
	const auto ListedTweens = [&Outer]() {
		int32 Listed = 0;
		ForEachObjectWithOuter(Outer.Get(), [&Listed](UObject* Inner) { Listed += Inner->IsA<UVessaTweenerFloat>() ? 1 : 0; }, false);
		return Listed;
	};
	for (int32 Round = 0; Round < 3; ++Round)
	{
		SCOPED_TRACE(Round);
		TArray<FTweenRecordCell> Cells;
		Cells.SetNum(Count);
		TArray<UVessaTweenerFloat*> Made;
		for (int32 I = 0; I < Count; ++I)
		{
			UVessaTweenerFloat* T = Make<UVessaTweenerFloat>(Cells[I], 1.0f, 0.15f, Outer.Get());
			T->SetEase(EVessaTweenEase::Linear);
			// Half the tweens end by themselves; the rest loop until they are killed.
			if (I % 2) T->SetLoop(EVessaTweenLoop::Restart, -1);
			Made.Add(T);
		}
		ASSERT_EQ(ListedTweens(), Count);
		Frame(0.1f);
		for (int32 I = 1; I < Count; I += 2) Made[I]->Kill(false);
		Frame(0.1f);
		Frame(0.1f);
		for (UVessaTweenerFloat* T : Made) ASSERT_FALSE(IsListed(T));
		for (int32 I = 0; I < Count; I += 2) ASSERT_FLOAT_EQ(Cells[I].Value, 1.0f) << I;
		for (int32 I = 1; I < Count; I += 2) ASSERT_EQ(Cells[I].Written.Num(), 1) << I; // killed before its second frame
		Made.Reset();
		CollectGarbage();
		ASSERT_EQ(ListedTweens(), 0);
	}
}

TEST_F(VessaTweenRecord, TweensAliveTogetherInMoreRecordsThanOneRegionHoldsEachKeepTheirOwn)
{
	// More live tweens than the records carved from one region, of all four world tick types:
	// records that overlapped another block's would show as a cell written twice or not at all.
	constexpr int32 Count = 20000;
	static const EVessaTweenTickType Types[] = {EVessaTweenTickType::PrePhysics, EVessaTweenTickType::DuringPhysics, EVessaTweenTickType::PostPhysics,
		EVessaTweenTickType::PostUpdateWork};
	TArray<FTweenRecordCell> Cells;
	Cells.SetNum(Count);
	TArray<UVessaTweenerFloat*> Made;
	for (int32 I = 0; I < Count; ++I)
	{
		UVessaTweenerFloat* T = Make<UVessaTweenerFloat>(Cells[I], static_cast<float>(I + 1), 1.0f);
		T->SetEase(EVessaTweenEase::Linear)->SetTickType(Types[I % 4]);
		Made.Add(T);
	}
	Frame(0.5f);
	Frame(0.25f);
	for (int32 I = 0; I < Count; ++I)
	{
		ASSERT_EQ(Cells[I].Written.Num(), 2) << I;
		ASSERT_FLOAT_EQ(Cells[I].Value, static_cast<float>(I + 1) * 0.75f) << I;
		ASSERT_EQ(Made[I]->elapsedTime, 0.75f) << I;
	}
	for (UVessaTweenerFloat* T : Made) T->Kill(false);
	Frame(0.1f);
}

TEST_F(VessaTweenRecord, AnOuterMarkedByACallbackStopsItsLaterTweensInTheSameTick)
{
	// Runs of tweens under two outers. A tween under B marks B as garbage from its own update:
	// the tweens after it under B, in this tick and of any tick type, must not step again, while
	// A's tweens, before and after, go on. The first tween under B is the one a tick resolves B
	// for; the second is stepped with B already resolved.
	struct FPlanned
	{
		bool bUnderA;
		EVessaTweenTickType TickType;
	};
	const FPlanned Plan[] = {{true, EVessaTweenTickType::DuringPhysics}, {false, EVessaTweenTickType::DuringPhysics},
		{false, EVessaTweenTickType::DuringPhysics}, {false, EVessaTweenTickType::PostPhysics}, {false, EVessaTweenTickType::DuringPhysics},
		{true, EVessaTweenTickType::DuringPhysics}, {true, EVessaTweenTickType::PostPhysics}};
	constexpr int32 Num = static_cast<int32>(UE_ARRAY_COUNT(Plan));
	struct FMarkCase
	{
		int32 Marker;
		int32 Expected[Num];
	};
	const FMarkCase Cases[] = {{1, {2, 2, 1, 1, 1, 2, 2}}, {2, {2, 2, 2, 1, 1, 2, 2}}};
	for (const FMarkCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Marker);
		UVessaTweenTestTarget* A = NewObject<UVessaTweenTestTarget>(World);
		UVessaTweenTestTarget* B = NewObject<UVessaTweenTestTarget>(World);
		FTweenRecordCell Cells[Num];
		UVessaTweenerFloat* Tweens[Num] = {};
		for (int32 I = 0; I < Num; ++I)
		{
			Tweens[I] = Make<UVessaTweenerFloat>(Cells[I], 1.0f, 1.0f, Plan[I].bUnderA ? A : B);
			Tweens[I]->SetEase(EVessaTweenEase::Linear)->SetTickType(Plan[I].TickType);
		}
		Tweens[Case.Marker]->onUpdateDelegate.AddLambda([B](float Progress) {
			if (Progress > 0.15f) B->MarkAsGarbage();
		});
		Frame(0.1f);
		for (int32 I = 0; I < Num; ++I) ASSERT_EQ(Cells[I].Written.Num(), 1) << I;
		Frame(0.1f);
		for (int32 I = 0; I < Num; ++I)
		{
			EXPECT_EQ(Cells[I].Written.Num(), Case.Expected[I]) << I;
			EXPECT_EQ(IsListed(Tweens[I]), Plan[I].bUnderA) << I;
		}
		Manager->KillAllTweens(false);
		Frame(0.1f);
	}
}

TEST_F(VessaTweenRecord, ARunOfFloatTweensUnderOneOuterMatchesTheSameTweensSteppedThroughTheirObjects)
{
	// Every built-in ease under every variant, the plain tweens one after another under one
	// outer (a tick resolves it once for the run) and their twins, stepped through the object,
	// after them. Frames of uneven length end cycles inside a frame; setters act on their own
	// tween and on the next one of their side; the world pauses and dilates in between.
	struct FSide
	{
		TArray<UVessaTweenerFloat*> Tweens;
		TArray<FTweenRecordCell> Cells;
		TArray<FTweenEventLog> Logs;
	};
	// What a tween's setter reaches, behind one pointer: a setter capturing only that is small
	// enough to be held in the tween's record, one with more is held on the heap.
	struct FSetterContext
	{
		FTweenRecordCell* Cell = nullptr;
		UVessaTweenerFloat* const* Tweens = nullptr;
		int32 Index = 0;
		int32 Num = 0;
		std::function<void(float, UVessaTweenerFloat*, UVessaTweenerFloat*)> OnWrite;
		void Take(float Value) const
		{
			Cell->Take(Value);
			OnWrite(Value, Tweens[Index], Index + 1 < Num ? Tweens[Index + 1] : nullptr);
		}
	};
	// What a setter does on the write that passes a value: to its own tween or to the next one.
	using FOnWrite = std::function<void(float, UVessaTweenerFloat* Self, UVessaTweenerFloat* Next)>;
	struct FVariant
	{
		const char* Name;
		std::function<void(UVessaTweenerFloat*)> Set;
		bool bWatched; // event callbacks on it, so that its steady frames have update callbacks
		FOnWrite OnWrite;
		// Runs before frame N (0-based).
		std::function<void(int32, UVessaTweenerFloat*)> Before;
	};
	const auto NoWrite = [](float, UVessaTweenerFloat*, UVessaTweenerFloat*) {};
	const auto NoFrame = [](int32, UVessaTweenerFloat*) {};
	const FVariant Variants[] = {
		{"once", [](UVessaTweenerFloat*) {}, false, NoWrite, NoFrame},
		{"once, watched, with a delay", [](UVessaTweenerFloat* T) { T->SetDelay(0.3f); }, true, NoWrite, NoFrame},
		{"endless restart", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, -1); }, false, NoWrite, NoFrame},
		// The fields are public: written directly they tell nobody, and every tick must still see
		// them. Each of these acts on a next one that does nothing to others.
		{"setter marks the next one killed by its field", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, -1); }, false,
			[](float V, UVessaTweenerFloat*, UVessaTweenerFloat* Next) {
				if (Next && V > 5.0f) Next->killed = true;
			},
			NoFrame},
		{"endless yoyo, time scale", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Yoyo, -1)->SetTimeScale(1.3f); }, false, NoWrite, NoFrame},
		{"yoyo three times, watched", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Yoyo, 3); }, true, NoWrite, NoFrame},
		{"setter takes the next one off by its field", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Yoyo, -1); }, false,
			[](float V, UVessaTweenerFloat*, UVessaTweenerFloat* Next) {
				if (Next && V > 5.0f) Next->removedFromManager = true;
			},
			NoFrame},
		{"incremental twice, kept", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Incremental, 2)->SetAutoKill(false); }, false, NoWrite, NoFrame},
		{"from, real time", [](UVessaTweenerFloat* T) { T->SetFrom(true)->SetAffectByTimeDilation(false)->SetAffectByGamePause(false); }, false, NoWrite,
			NoFrame},
		{"setter gives the next one another tick type by its field", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, -1); }, false,
			[](float V, UVessaTweenerFloat*, UVessaTweenerFloat* Next) {
				if (Next && V > 5.0f) Next->tickType = EVessaTweenTickType::PostPhysics;
			},
			NoFrame},
		{"paused and played", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, 4); }, false, NoWrite,
			[](int32 Frame, UVessaTweenerFloat* T) {
				if (Frame == 4) T->Pause();
				if (Frame == 7) T->Play();
			}},
		{"another tick type", [](UVessaTweenerFloat* T) { T->SetTickType(EVessaTweenTickType::PostPhysics)->SetLoop(EVessaTweenLoop::Yoyo, -1); }, false,
			NoWrite, NoFrame},
		{"setter kills it", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, -1); }, false,
			[](float V, UVessaTweenerFloat* Self, UVessaTweenerFloat*) {
				if (V > 6.0f) Self->Kill(true);
			},
			NoFrame},
		{"setter restarts it once, watched", [](UVessaTweenerFloat*) {}, true,
			[Restarts = 0](float V, UVessaTweenerFloat* Self, UVessaTweenerFloat*) mutable {
				if (V > 5.0f && Restarts++ == 0) Self->Restart();
			},
			NoFrame},
		{"setter pauses the next one", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, -1); }, false,
			[](float V, UVessaTweenerFloat*, UVessaTweenerFloat* Next) {
				if (Next && V > 4.0f) Next->Pause();
			},
			NoFrame},
		{"setter kills the next one", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Yoyo, -1); }, false,
			[](float V, UVessaTweenerFloat*, UVessaTweenerFloat* Next) {
				if (Next && V > 7.0f) Next->Kill(false);
			},
			NoFrame},
		{"kept after the end", [](UVessaTweenerFloat* T) { T->SetAutoKill(false)->SetTimeScale(2.0f); }, false, NoWrite, NoFrame},
		// Ticked last in a frame: one its setter kills is dropped by that tick or not before the next frame.
		{"last tick type, setter kills it", [](UVessaTweenerFloat* T) { T->SetTickType(EVessaTweenTickType::PostUpdateWork)->SetLoop(EVessaTweenLoop::Yoyo, -1); },
			false,
			[](float V, UVessaTweenerFloat* Self, UVessaTweenerFloat*) {
				if (V > 6.0f) Self->Kill(false);
			},
			NoFrame},
		{"setter jumps it to its end", [](UVessaTweenerFloat*) {}, false,
			[Jumps = 0](float V, UVessaTweenerFloat* Self, UVessaTweenerFloat*) mutable {
				if (V > 4.0f && Jumps++ == 0) Self->Goto(Self->GetDuration());
			},
			NoFrame},
		{"kept, setter jumps it to its end", [](UVessaTweenerFloat* T) { T->SetAutoKill(false); }, false,
			[Jumps = 0](float V, UVessaTweenerFloat* Self, UVessaTweenerFloat*) mutable {
				if (V > 4.0f && Jumps++ == 0) Self->Goto(Self->GetDuration());
			},
			NoFrame},
		// Cycle ends of endless loops: with callbacks of each kind, and with setters that act on
		// the write of a cycle's last value (10 for most eases). The callbacks change the time
		// scale, so that one not called shows in every later elapsed time.
		{"endless restart, watched", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, -1); }, true, NoWrite, NoFrame},
		{"endless yoyo, a cycle complete callback only",
			[](UVessaTweenerFloat* T) {
				T->SetLoop(EVessaTweenLoop::Yoyo, -1);
				T->onCycleCompleteDelegate.AddLambda([T]() { T->SetTimeScale(T->GetTimeScale() * 1.25f); });
			},
			false, NoWrite, NoFrame},
		{"endless restart, a cycle start callback only",
			[](UVessaTweenerFloat* T) {
				T->SetLoop(EVessaTweenLoop::Restart, -1);
				T->onCycleStartDelegate.AddLambda([T]() { T->SetTimeScale(T->GetTimeScale() * 0.8f); });
			},
			false, NoWrite, NoFrame},
		{"setter adds a cycle complete callback at a cycle's end", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, -1); }, false,
			[Adds = 0](float V, UVessaTweenerFloat* Self, UVessaTweenerFloat*) mutable {
				if (V > 9.99f && Adds++ == 0) Self->onCycleCompleteDelegate.AddLambda([Self]() { Self->SetTimeScale(Self->GetTimeScale() * 1.5f); });
			},
			NoFrame},
		{"setter adds an update callback at a cycle's end", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Yoyo, -1); }, false,
			[Adds = 0](float V, UVessaTweenerFloat* Self, UVessaTweenerFloat*) mutable {
				if (V > 9.99f && Adds++ == 0) Self->onUpdateDelegate.AddLambda([Self](float) { Self->SetTimeScale(Self->GetTimeScale() * 1.1f); });
			},
			NoFrame},
		{"setter restarts it at a cycle's end", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Yoyo, -1); }, false,
			[Restarts = 0](float V, UVessaTweenerFloat* Self, UVessaTweenerFloat*) mutable {
				if (V > 9.99f && Restarts++ == 0) Self->Restart();
			},
			NoFrame},
		{"kept, setter kills it at a cycle's end", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, -1)->SetAutoKill(false); }, false,
			[](float V, UVessaTweenerFloat* Self, UVessaTweenerFloat*) {
				if (V > 9.99f) Self->Kill(false);
			},
			NoFrame},
		{"setter marks it killed by its field at a cycle's end", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Yoyo, -1); }, false,
			[](float V, UVessaTweenerFloat* Self, UVessaTweenerFloat*) {
				if (V > 9.99f) Self->killed = true;
			},
			NoFrame},
		{"setter pauses it at a cycle's end", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Yoyo, -1); }, false,
			[Pauses = 0](float V, UVessaTweenerFloat* Self, UVessaTweenerFloat*) mutable {
				if (V > 9.99f && Pauses++ == 0) Self->Pause();
			},
			[](int32 Frame, UVessaTweenerFloat* T) {
				if (Frame == 30) T->Play();
			}},
		{"endless incremental", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Incremental, -1); }, false, NoWrite, NoFrame},
		// Timing fields written directly in the middle of a run, each on a next one that does
		// nothing to others: its very next step must go by the new values.
		{"setter ends the next one's endless loop by its count", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, -1); }, false,
			[](float V, UVessaTweenerFloat*, UVessaTweenerFloat* Next) {
				if (Next && V > 5.0f) Next->loopCount = 2;
			},
			NoFrame},
		{"endless yoyo, delayed", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Yoyo, -1)->SetDelay(0.1f); }, false, NoWrite, NoFrame},
		{"setter makes the next one endless by its count", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Yoyo, -1); }, false,
			[](float V, UVessaTweenerFloat*, UVessaTweenerFloat* Next) {
				if (Next && V > 5.0f) Next->loopCount = -1;
			},
			NoFrame},
		{"restart three times", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, 3); }, false, NoWrite, NoFrame},
		{"setter stretches the next one's duration and delay once", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, -1); }, false,
			[Stretches = 0](float V, UVessaTweenerFloat*, UVessaTweenerFloat* Next) mutable {
				if (!Next || V <= 5.0f || Stretches++ > 0) return;
				Next->duration = Next->duration * 1.5f;
				Next->delay += 0.05f;
			},
			NoFrame},
		{"endless restart, slowed", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, -1)->SetTimeScale(0.7f); }, false, NoWrite, NoFrame},
		{"setter gives the next one an infinite duration", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, -1); }, false,
			[](float V, UVessaTweenerFloat*, UVessaTweenerFloat* Next) {
				if (Next && V > 5.0f) Next->duration = std::numeric_limits<float>::infinity();
			},
			NoFrame},
		{"endless yoyo, watched", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Yoyo, -1); }, true, NoWrite, NoFrame},
		{"setter gives the next one a negative delay", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, -1); }, false,
			[](float V, UVessaTweenerFloat*, UVessaTweenerFloat* Next) {
				if (Next && V > 5.0f) Next->delay = -0.25f;
			},
			NoFrame},
		{"restart twice", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, 2); }, false, NoWrite, NoFrame},
		{"setter turns the next one's loop to once by its type", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Yoyo, -1); }, false,
			[](float V, UVessaTweenerFloat*, UVessaTweenerFloat* Next) {
				if (Next && V > 5.0f) Next->loopType = EVessaTweenLoop::Once;
			},
			NoFrame},
		{"endless restart, last", [](UVessaTweenerFloat* T) { T->SetLoop(EVessaTweenLoop::Restart, -1); }, false, NoWrite, NoFrame},
	};
	constexpr int32 NumVariants = static_cast<int32>(UE_ARRAY_COUNT(Variants));
	constexpr int32 NumEases = static_cast<int32>(EVessaTweenEase::CurveFloat);
	constexpr int32 Num = NumVariants * NumEases;
	FSide Record, Object;
	TArray<FSetterContext> Contexts[2];
	for (FSide* Side : {&Record, &Object})
	{
		Side->Cells.SetNum(Num);
		Side->Logs.SetNum(Num);
		Side->Tweens.SetNum(Num);
	}
	for (FSide* Side : {&Record, &Object})
	{
		TArray<FSetterContext>& SideContexts = Contexts[Side == &Record ? 0 : 1];
		SideContexts.SetNum(Num);
		for (int32 I = 0; I < Num; ++I)
		{
			const FVariant& V = Variants[I % NumVariants];
			FTweenRecordCell& Cell = Side->Cells[I];
			Cell.Value = 3.0f;
			UVessaTweenerFloat*& Slot = Side->Tweens[I];
			const FSetterContext* Context = &SideContexts[I];
			SideContexts[I] = {&Cell, Side->Tweens.GetData(), I, Num, V.OnWrite};
			// Every other ease of a variant has a setter too large for its record.
			const FVessaTweenFloatSetterFunction Setter = (I / NumVariants) % 2
				? FVessaTweenFloatSetterFunction::CreateLambda([Context, Unused = std::array<const void*, 3>{}](float Value) {
					(void)Unused;
					Context->Take(Value);
				})
				: FVessaTweenFloatSetterFunction::CreateLambda([Context](float Value) { Context->Take(Value); });
			Slot = Side == &Record ? NewObject<UVessaTweenerFloat>(Target) : NewObject<UVessaTweenTestFloatThroughObject>(Target);
			Slot->SetInitialValue(FVessaTweenFloatGetterFunction::CreateLambda([&Cell]() { return Cell.Value; }), Setter, 10.0f, 0.5f + 0.05f * static_cast<float>(I % 5));
			Manager->RegisterTweener(Slot);
			Slot->SetEase(static_cast<EVessaTweenEase>((I / NumVariants) % NumEases));
			V.Set(Slot);
			if (V.bWatched) Side->Logs[I].Watch(Slot);
		}
	}

	const float Deltas[] = {0.07f, 0.013f, 0.21f, 0.05f, 0.0f, 0.33f, 0.017f, 0.09f};
	for (int32 F = 0; F < 40; ++F)
	{
		World->SetPaused(F == 9 || F == 10);
		World->SetTimeDilation(F >= 14 && F < 20 ? 0.5f : 1.0f);
		for (int32 I = 0; I < Num; ++I)
		{
			Variants[I % NumVariants].Before(F, Record.Tweens[I]);
			Variants[I % NumVariants].Before(F, Object.Tweens[I]);
		}
		Frame(Deltas[F % UE_ARRAY_COUNT(Deltas)]);
		for (int32 I = 0; I < Num; ++I)
		{
			SCOPED_TRACE(testing::Message() << Variants[I % NumVariants].Name << ", ease " << (I / NumVariants) << ", frame " << F);
			ASSERT_EQ(IsListed(Record.Tweens[I]), IsListed(Object.Tweens[I]));
			ASSERT_EQ(Record.Cells[I].Written, Object.Cells[I].Written);
			ASSERT_EQ(Record.Tweens[I]->elapsedTime, Object.Tweens[I]->elapsedTime);
			ASSERT_EQ(Record.Tweens[I]->paused, Object.Tweens[I]->paused);
		}
	}
	int32 Written = 0;
	for (int32 I = 0; I < Num; ++I)
	{
		SCOPED_TRACE(testing::Message() << Variants[I % NumVariants].Name << ", ease " << (I / NumVariants));
		EXPECT_EQ(Record.Logs[I].Events, Object.Logs[I].Events) << Str(Record.Logs[I].Events);
		Written += Record.Cells[I].Written.Num();
	}
	EXPECT_GT(Written, Num * 5);
	World->SetPaused(false);
	World->SetTimeDilation(1.0f);
}

TEST_F(VessaTweenRecord, TweensOfOtherKindsAmongFloatTweensOfOneOuterWriteEveryFrame)
{
	// Between plain float tweens of one outer, on frames where those run on from one to the next
	// without a check of the object, tweens of other kinds must still be stepped by their own.
	FTweenRecordCell Cells[3];
	double DoubleValues[2] = {};
	int32 DoubleWrites[2] = {};
	TArray<UVessaTweener*> Doubles;
	for (int32 I = 0; I < 3; ++I)
	{
		Make<UVessaTweenerFloat>(Cells[I], 10.0f, 2.0f)->SetLoop(EVessaTweenLoop::Restart, -1);
		if (I == 2) break;
		UVessaTweenerDouble* D = NewObject<UVessaTweenerDouble>(Target);
		D->SetInitialValue(FVessaTweenDoubleGetterFunction::CreateLambda([&DoubleValues, I]() { return DoubleValues[I]; }),
			FVessaTweenDoubleSetterFunction::CreateLambda([&DoubleValues, &DoubleWrites, I](double V) {
				DoubleValues[I] = V;
				++DoubleWrites[I];
			}),
			10.0, 2.0f);
		Manager->RegisterTweener(D);
		D->SetEase(EVessaTweenEase::Linear)->SetLoop(EVessaTweenLoop::Restart, -1);
		Doubles.Add(D);
	}
	for (int32 F = 0; F < 12; ++F)
	{
		Frame(0.1f);
		for (int32 I = 0; I < 2; ++I) ASSERT_EQ(DoubleWrites[I], F + 1) << "double " << I << ", frame " << F;
	}
	for (int32 I = 0; I < 2; ++I) EXPECT_NEAR(DoubleValues[I], 10.0 * 1.2 / 2.0, 1e-4);
	EXPECT_EQ(Cells[2].Written.Num(), 12);
	for (UVessaTweener* D : Doubles) D->Kill(false);
}

TEST_F(VessaTweenRecord, ASetterHeldInItsRecordIsDestroyedOnceForEachCopyAndTheOneLastBoundIsCalled)
{
	// A setter's capture counts its copies and destructions, and its calls. One setter replaces
	// itself from inside its own call, one is replaced between frames, one stays; small captures
	// are held in the record, large ones on the heap, and both must behave alike.
	struct FCounts
	{
		int32 Made = 0;
		int32 Dropped = 0;
		int32 Calls = 0;
		UVessaTweenerFloat* Tween = nullptr;
		FCounts* Replacement = nullptr; // bound by the setter's own second call
	};
	struct FCounted
	{
		FCounts* Counts;
		explicit FCounted(FCounts* InCounts) : Counts(InCounts) { ++Counts->Made; }
		FCounted(const FCounted& Other) : Counts(Other.Counts) { ++Counts->Made; }
		FCounted& operator=(const FCounted&) = delete;
		~FCounted() { ++Counts->Dropped; }
	};
	struct FSetters
	{
		static FVessaTweenFloatSetterFunction Make(FCounts* Counts, bool bLarge)
		{
			if (bLarge)
				return FVessaTweenFloatSetterFunction::CreateLambda([Counted = FCounted(Counts), Unused = std::array<const void*, 3>{}](float) {
					(void)Unused;
					Take(Counted.Counts, true);
				});
			return FVessaTweenFloatSetterFunction::CreateLambda([Counted = FCounted(Counts)](float) { Take(Counted.Counts, false); });
		}
		static void Take(FCounts* Counts, bool bLarge)
		{
			if (++Counts->Calls == 2 && Counts->Replacement) Counts->Tween->setter = Make(Counts->Replacement, bLarge);
		}
	};
	// Held strongly: the collection below would free an outer only its tweens kept alive.
	TStrongObjectPtr<UVessaTweenTestTarget> Outer(NewObject<UVessaTweenTestTarget>(World));
	for (const bool bLarge : {false, true})
	{
		SCOPED_TRACE(bLarge ? "large captures" : "small captures");
		FCounts Stays, SelfReplaced, ItsReplacement, ReplacedOutside, OutsideReplacement;
		SelfReplaced.Replacement = &ItsReplacement;
		UVessaTweenerFloat* Tweens[3] = {};
		FCounts* First[3] = {&Stays, &SelfReplaced, &ReplacedOutside};
		for (int32 I = 0; I < 3; ++I)
		{
			Tweens[I] = NewObject<UVessaTweenerFloat>(Outer.Get());
			Tweens[I]->SetInitialValue(FVessaTweenFloatGetterFunction(), FSetters::Make(First[I], bLarge), 1.0f, 10.0f);
			Manager->RegisterTweener(Tweens[I]);
			First[I]->Tween = Tweens[I];
			ASSERT_EQ(Tweens[I]->setter.HoldsInline(), !bLarge);
		}
		for (int32 F = 0; F < 5; ++F)
		{
			if (F == 2) Tweens[2]->setter = FSetters::Make(&OutsideReplacement, bLarge);
			Frame(0.1f);
		}
		EXPECT_EQ(Stays.Calls, 5);
		EXPECT_EQ(SelfReplaced.Calls, 2);
		EXPECT_EQ(ItsReplacement.Calls, 3);
		EXPECT_EQ(ReplacedOutside.Calls, 2);
		EXPECT_EQ(OutsideReplacement.Calls, 3);
		// The replaced ones are gone already; the others go with their tweens.
		EXPECT_EQ(SelfReplaced.Made, SelfReplaced.Dropped);
		EXPECT_EQ(ReplacedOutside.Made, ReplacedOutside.Dropped);
		for (FCounts* Held : {&Stays, &ItsReplacement, &OutsideReplacement}) EXPECT_EQ(Held->Made, Held->Dropped + 1);
		for (UVessaTweenerFloat* T : Tweens) T->Kill(false);
		Frame(0.1f);
		CollectGarbage();
		for (FCounts* Counts : {&Stays, &SelfReplaced, &ItsReplacement, &ReplacedOutside, &OutsideReplacement})
			EXPECT_EQ(Counts->Made, Counts->Dropped);
	}
}

TEST_F(VessaTweenRecord, ACycleCallbackAddedInAnyFormIsCalledAtEveryCycleEndOfAnEndlessLoop)
{
	// A tick ends the cycles of an endless plain float loop from its records alone unless the
	// record knows of cycle callbacks: every form of add must tell it, on both cycle lists. Each
	// record tween is checked against its twin stepped through the object, which calls the lists
	// whatever the record knows. A plain tween without callbacks goes first under the same outer,
	// so that the one checked is stepped inside a run, as most are.
	using FList = TVessaTweenMarkedCallbackList<>;
	struct FAddForm
	{
		const char* Name;
		std::function<void(FList&, int32&, UVessaTweenTestTarget*)> Add;
	};
	const FAddForm Forms[] = {
		{"a delegate", [](FList& List, int32& Calls, UVessaTweenTestTarget*) { List.Add(FList::FCallback::CreateLambda([&Calls]() { ++Calls; })); }},
		{"a lambda", [](FList& List, int32& Calls, UVessaTweenTestTarget*) { List.AddLambda([&Calls]() { ++Calls; }); }},
		{"a weak lambda", [](FList& List, int32& Calls, UVessaTweenTestTarget* Object) { List.AddWeakLambda(Object, [&Calls]() { ++Calls; }); }},
		{"an object's method", [](FList& List, int32&, UVessaTweenTestTarget* Object) { List.AddUObject(Object, &UVessaTweenTestTarget::Ping); }},
	};
	FList UVessaTweener::*const Lists[] = {&UVessaTweener::onCycleStartDelegate, &UVessaTweener::onCycleCompleteDelegate};
	for (const FAddForm& Form : Forms)
		for (FList UVessaTweener::*const List : Lists)
		{
			SCOPED_TRACE(testing::Message() << Form.Name << (List == Lists[0] ? ", cycle start" : ", cycle complete"));
			FTweenRecordCell Lead, Cells[2];
			Make<UVessaTweenerFloat>(Lead, 1.0f, 0.25f)->SetLoop(EVessaTweenLoop::Restart, -1);
			int32 Calls[2] = {};
			UVessaTweenTestTarget* Objects[2] = {NewObject<UVessaTweenTestTarget>(World), NewObject<UVessaTweenTestTarget>(World)};
			UVessaTweenerFloat* Tweens[2] = {Make<UVessaTweenerFloat>(Cells[0], 1.0f, 0.25f), Make<UVessaTweenTestFloatThroughObject>(Cells[1], 1.0f, 0.25f)};
			for (int32 Side = 0; Side < 2; ++Side)
			{
				Tweens[Side]->SetEase(EVessaTweenEase::Linear)->SetLoop(EVessaTweenLoop::Restart, -1);
				Form.Add(Tweens[Side]->*List, Calls[Side], Objects[Side]);
			}
			for (int32 F = 0; F < 12; ++F) Frame(0.1f);
			EXPECT_GE(Calls[0] + Objects[0]->Calls.Num(), 4);
			EXPECT_EQ(Calls[0] + Objects[0]->Calls.Num(), Calls[1] + Objects[1]->Calls.Num());
			EXPECT_EQ(Cells[0].Written, Cells[1].Written);
			Manager->KillAllTweens(false);
			Frame(0.1f);
		}
}

TEST_F(VessaTweenRecord, ASetterThatPausesTheWorldHoldsTheTweensAfterItInTheSameTick)
{
	// Plain float tweens one after another under one outer; the second one's setter pauses the
	// world on its second write. In that tick the ones after it that follow the pause must not
	// move, and the one that ignores the pause must; the next tick holds them all but that one.
	constexpr int32 Num = 5;
	FTweenRecordCell Cells[Num];
	UVessaTweenerFloat* Tweens[Num] = {};
	for (int32 I = 0; I < Num; ++I)
	{
		Tweens[I] = Make<UVessaTweenerFloat>(Cells[I], 1.0f, 1.0f);
		Tweens[I]->SetEase(EVessaTweenEase::Linear);
	}
	Tweens[3]->SetAffectByGamePause(false);
	int32 Writes = 0;
	Tweens[1]->SetInitialValue(FVessaTweenFloatGetterFunction::CreateLambda([&Cells]() { return Cells[1].Value; }),
		FVessaTweenFloatSetterFunction::CreateLambda([&Cells, &Writes, this](float V) {
			Cells[1].Take(V);
			if (++Writes == 2) World->SetPaused(true);
		}),
		1.0f, 1.0f);
	Frame(0.1f);
	Frame(0.1f);
	const int32 Expected[2][Num] = {{2, 2, 1, 2, 1}, {2, 2, 1, 3, 1}};
	for (int32 I = 0; I < Num; ++I) EXPECT_EQ(Cells[I].Written.Num(), Expected[0][I]) << I;
	Frame(0.1f);
	for (int32 I = 0; I < Num; ++I) EXPECT_EQ(Cells[I].Written.Num(), Expected[1][I]) << I;
	World->SetPaused(false);
}

TEST_F(VessaTweenRecord, ATweenTakenOffTheListByASetterLeavesTheRestOfTheTickToTheTweensAsListedAtItsStart)
{
	// Plain float tweens one after another under one outer. On one frame the second one's setter
	// takes the third off the list (not a kill: no object's validity and no tick watch moves),
	// and the fourth one's setter then kills its own tween. The rest of that tick must see the
	// list as it was when the tick began: the fourth is the one dropped, and the fifth stays.
	// (The first is a plain one only so that the others are stepped within a run.)
	constexpr int32 Num = 5;
	FTweenRecordCell Cells[Num];
	UVessaTweenerFloat* Tweens[Num] = {};
	for (int32 I = 0; I < Num; ++I)
	{
		Tweens[I] = Make<UVessaTweenerFloat>(Cells[I], 1.0f, 1.0f);
		Tweens[I]->SetEase(EVessaTweenEase::Linear)->SetLoop(EVessaTweenLoop::Restart, -1);
	}
	bool bArmed = false;
	Tweens[1]->SetInitialValue(FVessaTweenFloatGetterFunction::CreateLambda([&Cells]() { return Cells[1].Value; }),
		FVessaTweenFloatSetterFunction::CreateLambda([&Cells, &Tweens, &bArmed, this](float V) {
			Cells[1].Take(V);
			if (bArmed) Manager->RemoveTweener(Tweens[2]);
		}),
		1.0f, 1.0f);
	Tweens[3]->SetInitialValue(FVessaTweenFloatGetterFunction::CreateLambda([&Cells]() { return Cells[3].Value; }),
		FVessaTweenFloatSetterFunction::CreateLambda([&Cells, &Tweens, &bArmed](float V) {
			Cells[3].Take(V);
			if (bArmed) Tweens[3]->Kill(false);
		}),
		1.0f, 1.0f);
	Frame(0.1f);
	// Restarted once, the fifth has the generation the fourth's kill gives the fourth: a drop
	// meant for the fourth that went to the tween after it would take the fifth.
	Tweens[4]->Restart();
	for (int32 F = 0; F < 2; ++F) Frame(0.1f);
	ASSERT_EQ(Tweens[4]->generation, Tweens[3]->generation + 1);
	const int32 FifthWrites = Cells[4].Written.Num();
	bArmed = true;
	Frame(0.1f);
	bArmed = false;
	Frame(0.1f);
	EXPECT_FALSE(IsListed(Tweens[2]));
	EXPECT_FALSE(IsListed(Tweens[3]));
	EXPECT_EQ(Cells[3].Written.Num(), 4);
	EXPECT_TRUE(IsListed(Tweens[4]));
	EXPECT_FALSE(Tweens[4]->killed);
	EXPECT_EQ(Cells[4].Written.Num(), FifthWrites + 2);
	EXPECT_EQ(Cells[1].Written.Num(), 5);
}

TEST_F(VessaTweenRecord, TweensListedByASetterThatMoveTheirTypesRunLeaveTheRestOfTheTickAsListedAtItsStart)
{
	// Plain float tweens one after another under one outer, all alike. In one tick the second
	// one's setter lists so many more of the same tick type that the run of that type moves to
	// larger storage, then takes blocks of the sizes the old storage may have had and fills
	// them, as the game's own allocations would. The tweens after it are stepped as listed when
	// the tick began, each once and with the value the first one had; the new ones wait for the
	// next tick.
	constexpr int32 Num = 48;
	FTweenRecordCell Cells[Num];
	UVessaTweenerFloat* Tweens[Num] = {};
	for (int32 I = 0; I < Num; ++I)
	{
		Tweens[I] = Make<UVessaTweenerFloat>(Cells[I], 1.0f, 1.0f);
		Tweens[I]->SetEase(EVessaTweenEase::Linear)->SetLoop(EVessaTweenLoop::Restart, -1);
	}
	TArray<FTweenRecordCell> ListedCells;
	ListedCells.SetNum(512);
	TArray<UVessaTweenerFloat*> Listed;
	std::vector<std::unique_ptr<uint8[]>> Blocks;
	bool bArmed = false;
	Tweens[1]->SetInitialValue(FVessaTweenFloatGetterFunction::CreateLambda([&Cells]() { return Cells[1].Value; }),
		FVessaTweenFloatSetterFunction::CreateLambda([&, this](float V) {
			Cells[1].Take(V);
			if (!bArmed) return;
			bArmed = false;
			for (FTweenRecordCell& Cell : ListedCells)
			{
				Listed.Add(Make<UVessaTweenerFloat>(Cell, 1.0f, 1.0f));
				Listed.Last()->SetEase(EVessaTweenEase::Linear);
			}
			for (size_t Size = 16; Size <= 8192; Size += 16)
			{
				Blocks.emplace_back(new uint8[Size]);
				std::memset(Blocks.back().get(), 0xA5, Size);
			}
		}),
		1.0f, 1.0f);
	for (int32 F = 0; F < 3; ++F) Frame(0.1f);
	int32 WritesBefore[Num];
	for (int32 I = 0; I < Num; ++I) WritesBefore[I] = Cells[I].Written.Num();
	bArmed = true;
	Frame(0.1f);
	ASSERT_FALSE(bArmed);
	for (int32 I = 0; I < Num; ++I)
	{
		SCOPED_TRACE(testing::Message() << "tween " << I);
		ASSERT_EQ(Cells[I].Written.Num(), WritesBefore[I] + 1);
		EXPECT_EQ(Cells[I].Written.Last(), Cells[0].Written.Last());
	}
	for (const FTweenRecordCell& Cell : ListedCells) EXPECT_EQ(Cell.Written.Num(), 0);
	Frame(0.1f);
	for (int32 I = 0; I < Num; ++I) EXPECT_EQ(Cells[I].Written.Num(), WritesBefore[I] + 2);
	for (const FTweenRecordCell& Cell : ListedCells) EXPECT_EQ(Cell.Written.Num(), 1);
}

TEST_F(VessaTweenRecord, ATweenListedAgainByASetterWaitsForTheNextTick)
{
	// Plain float tweens one after another under one outer, and one more taken off the list a
	// while. The second one's setter lists it again: it comes after the tweens the tick walks,
	// and like any tween listed during a tick it moves from the next one on, not within this one.
	// (The first is a plain one only so that the others are stepped within a run.)
	constexpr int32 Num = 4;
	FTweenRecordCell Cells[Num], Again;
	UVessaTweenerFloat* Tweens[Num] = {};
	for (int32 I = 0; I < Num; ++I)
	{
		Tweens[I] = Make<UVessaTweenerFloat>(Cells[I], 1.0f, 1.0f);
		Tweens[I]->SetEase(EVessaTweenEase::Linear)->SetLoop(EVessaTweenLoop::Restart, -1);
	}
	UVessaTweenerFloat* Listed = Make<UVessaTweenerFloat>(Again, 1.0f, 1.0f);
	Listed->SetEase(EVessaTweenEase::Linear)->SetLoop(EVessaTweenLoop::Restart, -1);
	bool bArmed = false;
	Tweens[1]->SetInitialValue(FVessaTweenFloatGetterFunction::CreateLambda([&Cells]() { return Cells[1].Value; }),
		FVessaTweenFloatSetterFunction::CreateLambda([&Cells, &bArmed, Listed, this](float V) {
			Cells[1].Take(V);
			if (bArmed) Manager->RegisterTweener(Listed);
			bArmed = false;
		}),
		1.0f, 1.0f);
	for (int32 F = 0; F < 2; ++F) Frame(0.1f);
	Manager->RemoveTweener(Listed);
	for (int32 F = 0; F < 2; ++F) Frame(0.1f);
	ASSERT_FALSE(IsListed(Listed));
	const int32 Writes = Again.Written.Num();
	const float Elapsed = Listed->elapsedTime;
	bArmed = true;
	Frame(0.1f);
	ASSERT_TRUE(IsListed(Listed));
	EXPECT_EQ(Again.Written.Num(), Writes);
	EXPECT_EQ(Listed->elapsedTime, Elapsed);
	Frame(0.1f);
	EXPECT_EQ(Again.Written.Num(), Writes + 1);
	for (int32 I = 0; I < Num; ++I) EXPECT_EQ(Cells[I].Written.Num(), 6) << I;
}

TEST_F(VessaTweenRecord, TweensMadeInAnOuterWithoutAWorldStepAsThroughTheirObjectsAndIgnoreThePause)
{
	// An outer of no world: no pause holds its tweens. Its plain tweens, one after another, and
	// their twins stepped through the object after them must write the same values every frame,
	// the world's pause in between included.
	TStrongObjectPtr<UVessaTweenTestTarget> Outer(NewObject<UVessaTweenTestTarget>(GetTransientPackage()));
	ASSERT_EQ(Outer->GetWorld(), nullptr);
	constexpr int32 Num = 4;
	FTweenRecordCell Cells[2][Num];
	UVessaTweenerFloat* Tweens[2][Num] = {};
	const EVessaTweenEase Eases[Num] = {EVessaTweenEase::InOutSine, EVessaTweenEase::OutBounce, EVessaTweenEase::InExpo, EVessaTweenEase::Linear};
	for (int32 Side = 0; Side < 2; ++Side)
		for (int32 I = 0; I < Num; ++I)
		{
			const float Duration = 0.3f + 0.1f * static_cast<float>(I);
			Tweens[Side][I] = Side == 0 ? Make<UVessaTweenerFloat>(Cells[Side][I], 10.0f, Duration, Outer.Get())
										: Make<UVessaTweenTestFloatThroughObject>(Cells[Side][I], 10.0f, Duration, Outer.Get());
			Tweens[Side][I]->SetEase(Eases[I])->SetLoop(I % 2 ? EVessaTweenLoop::Yoyo : EVessaTweenLoop::Restart, -1);
		}
	const float Deltas[] = {0.07f, 0.013f, 0.21f, 0.05f};
	for (int32 F = 0; F < 16; ++F)
	{
		World->SetPaused(F >= 5 && F < 8);
		Frame(Deltas[F % UE_ARRAY_COUNT(Deltas)]);
		for (int32 I = 0; I < Num; ++I)
		{
			SCOPED_TRACE(testing::Message() << "tween " << I << ", frame " << F);
			ASSERT_EQ(Cells[0][I].Written, Cells[1][I].Written);
			ASSERT_EQ(Tweens[0][I]->elapsedTime, Tweens[1][I]->elapsedTime);
		}
	}
	World->SetPaused(false);
	EXPECT_EQ(Cells[0][Num - 1].Written.Num(), 16); // a write every frame, paused ones too
	Manager->KillAllTweens(false);
	Frame(0.1f);
}

TEST_F(VessaTweenRecord, CallbacksThatChangeTheListMidTickReachOnlyTheirOwnTweensAsThroughTheirObjects)
{
	// Two sides alike but for how their tweens are stepped: plain float tweens first, from their
	// records, and their twins, through the object, after them. One tween's setter or cycle end
	// kills, completes or starts tweens of its side, of its own tick type or another, once. Each
	// event and write is logged under the side's index of the tween it belongs to: a callback run
	// for the wrong tween, or a tween stepped twice or skipped, makes the two logs differ.
	constexpr int32 Num = 6;
	constexpr int32 ActFrame = 6;
	enum class EWhen : uint8
	{
		Write,
		CycleEnd,
		Complete
	};
	struct FSide;
	using FAct = std::function<void(FSide&, int32 Self)>;
	struct FCase
	{
		const char* Name;
		int32 Actor;
		EWhen When;
		FAct Act;
	};
	struct FSide
	{
		UObject* Outer = nullptr;
		UVessaTweenManager* Manager = nullptr;
		bool bThroughObject = false;
		TArray<UVessaTweenerFloat*> Tweens;
		std::vector<std::unique_ptr<FTweenRecordCell>> Cells;
		TArray<FString> Log;
		std::vector<std::unique_ptr<uint8[]>> Blocks;
		const FCase* Case = nullptr;
		int32 FrameNumber = 0;
		bool bActed = false;

		void TryAct(int32 Self, EWhen When)
		{
			if (bActed || FrameNumber < ActFrame || Self != Case->Actor || When != Case->When) return;
			bActed = true;
			Log.Add(FString::Printf(TEXT("%d acts"), Self));
			Case->Act(*this, Self);
		}
		UVessaTweenerFloat* Add(EVessaTweenLoop Loop, int32 Count, EVessaTweenTickType Type, bool bWatched)
		{
			const int32 Self = Tweens.Num();
			Cells.push_back(std::make_unique<FTweenRecordCell>());
			FTweenRecordCell* Cell = Cells.back().get();
			UVessaTweenerFloat* T = bThroughObject ? static_cast<UVessaTweenerFloat*>(NewObject<UVessaTweenTestFloatThroughObject>(Outer))
												   : NewObject<UVessaTweenerFloat>(Outer);
			T->SetInitialValue(FVessaTweenFloatGetterFunction::CreateLambda([Cell]() { return Cell->Value; }),
				FVessaTweenFloatSetterFunction::CreateLambda([this, Cell, Self](float V) {
					Cell->Take(V);
					Log.Add(FString::Printf(TEXT("%d: %d = %g"), FrameNumber, Self, V));
					TryAct(Self, EWhen::Write);
				}),
				10.0f, 0.5f);
			T->SetEase(EVessaTweenEase::Linear)->SetLoop(Loop, Count)->SetTickType(Type);
			if (bWatched)
			{
				T->onCycleCompleteDelegate.AddLambda([this, Self]() {
					Log.Add(FString::Printf(TEXT("%d cycle-complete"), Self));
					TryAct(Self, EWhen::CycleEnd);
				});
				T->onCompleteDelegate.AddLambda([this, Self]() {
					Log.Add(FString::Printf(TEXT("%d complete"), Self));
					TryAct(Self, EWhen::Complete);
				});
				T->onKillDelegate.AddLambda([this, Self]() { Log.Add(FString::Printf(TEXT("%d kill"), Self)); });
				T->onStartDelegate.AddLambda([this, Self]() { Log.Add(FString::Printf(TEXT("%d start"), Self)); });
			}
			Manager->RegisterTweener(T);
			Tweens.Add(T);
			return T;
		}
	};
	static constexpr EVessaTweenTickType Own = EVessaTweenTickType::PrePhysics;
	static constexpr EVessaTweenTickType Other = EVessaTweenTickType::PostPhysics;
	const FCase Cases[] = {
		{"a setter kills the next one with its completion", 1, EWhen::Write, [](FSide& S, int32 Self) { S.Tweens[Self + 1]->Kill(true); }},
		{"a setter kills the one after next and the last", 1, EWhen::Write,
			[](FSide& S, int32 Self) {
				S.Tweens[Self + 2]->Kill(false);
				S.Tweens.Last()->Kill(false);
			}},
		{"a setter completes the next one", 1, EWhen::Write, [](FSide& S, int32 Self) { S.Tweens[Self + 1]->ForceComplete(); }},
		{"a setter completes its own", 1, EWhen::Write, [](FSide& S, int32 Self) { S.Tweens[Self]->ForceComplete(); }},
		{"a setter completes the one before it", 2, EWhen::Write, [](FSide& S, int32 Self) { S.Tweens[Self - 1]->ForceComplete(); }},
		{"a setter starts tweens of its type and another", 1, EWhen::Write,
			[](FSide& S, int32) {
				S.Add(EVessaTweenLoop::Restart, -1, Own, true);
				S.Add(EVessaTweenLoop::Restart, -1, Other, true);
				S.Add(EVessaTweenLoop::Once, 1, Own, false);
			}},
		{"a setter kills the next one and starts one", 1, EWhen::Write,
			[](FSide& S, int32 Self) {
				S.Tweens[Self + 1]->Kill(true);
				S.Add(EVessaTweenLoop::Restart, -1, Own, true);
			}},
		{"a setter kills the one of another type", 1, EWhen::Write, [](FSide& S, int32) { S.Tweens[4]->Kill(true); }},
		{"a cycle end kills the next one", 1, EWhen::CycleEnd, [](FSide& S, int32 Self) { S.Tweens[Self + 1]->Kill(true); }},
		{"a cycle end completes the next one", 1, EWhen::CycleEnd, [](FSide& S, int32 Self) { S.Tweens[Self + 1]->ForceComplete(); }},
		{"a cycle end completes its own", 1, EWhen::CycleEnd, [](FSide& S, int32 Self) { S.Tweens[Self]->ForceComplete(); }},
		{"a cycle end restarts the next one and kills the one before", 2, EWhen::CycleEnd,
			[](FSide& S, int32 Self) {
				S.Tweens[Self + 1]->Restart();
				S.Tweens[Self - 1]->Kill(true);
			}},
		{"a cycle end starts tweens and kills itself", 1, EWhen::CycleEnd,
			[](FSide& S, int32 Self) {
				S.Add(EVessaTweenLoop::Restart, -1, Own, true);
				S.Add(EVessaTweenLoop::Yoyo, 2, Other, true);
				S.Tweens[Self]->Kill(true);
			}},
		// Enough to move the run of their type to larger storage, whose old blocks the game's own
		// allocations then fill.
		{"a cycle end lists many tweens of its type", 1, EWhen::CycleEnd,
			[](FSide& S, int32) {
				for (int32 I = 0; I < 600; ++I)
				{
					S.Add(EVessaTweenLoop::Restart, -1, Own, false);
				}
				for (size_t Size = 16; Size <= 16384; Size += 16)
				{
					S.Blocks.emplace_back(new uint8[Size]);
					std::memset(S.Blocks.back().get(), 0xA5, Size);
				}
			}},
		{"a cycle end of another type kills one of the first type", 4, EWhen::CycleEnd, [](FSide& S, int32) { S.Tweens[2]->Kill(true); }},
		{"a completion kills the next one and starts one", 3, EWhen::Complete,
			[](FSide& S, int32 Self) {
				S.Tweens[Self + 2]->Kill(true);
				S.Add(EVessaTweenLoop::Restart, 2, Own, true);
			}},
		{"a completion completes the one before it", 3, EWhen::Complete, [](FSide& S, int32 Self) { S.Tweens[Self - 1]->ForceComplete(); }},
		{"a completion kills every other one", 3, EWhen::Complete,
			[](FSide& S, int32 Self) {
				for (int32 I = 0; I < Num; ++I)
					if (I != Self) S.Tweens[I]->Kill(true);
			}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FSide Sides[2];
		for (int32 SideIndex = 0; SideIndex < 2; ++SideIndex)
		{
			FSide& S = Sides[SideIndex];
			S.Outer = Target;
			S.Manager = Manager;
			S.bThroughObject = SideIndex == 1;
			S.Case = &Case;
			// 0 plain, 1 and 2 watched endless loops, 3 one of three cycles, 4 of another tick
			// type, 5 plain again.
			S.Add(EVessaTweenLoop::Restart, -1, Own, false);
			S.Add(EVessaTweenLoop::Restart, -1, Own, true);
			S.Add(EVessaTweenLoop::Yoyo, -1, Own, true);
			S.Add(EVessaTweenLoop::Restart, 3, Own, true);
			S.Add(EVessaTweenLoop::Yoyo, -1, Other, true);
			S.Add(EVessaTweenLoop::Restart, -1, Own, false);
		}
		// Frames of an eighth of a second, so that every fourth ends a cycle exactly.
		for (int32 F = 0; F < 20; ++F)
		{
			for (FSide& S : Sides) S.FrameNumber = F;
			Frame(0.125f);
		}
		EXPECT_TRUE(Sides[0].bActed);
		EXPECT_EQ(Str(Sides[0].Log), Str(Sides[1].Log));
		for (FSide& S : Sides)
		{
			// A tween written after its kill was stepped by another's record.
			for (int32 I = 0; I < S.Tweens.Num(); ++I)
			{
				UVessaTweenerFloat* T = S.Tweens[I];
				if (!IsListed(T)) continue;
				EXPECT_FALSE(T->killed) << I;
			}
		}
		for (int32 I = 0; I < FMath::Min(Sides[0].Tweens.Num(), Sides[1].Tweens.Num()); ++I)
		{
			SCOPED_TRACE(testing::Message() << "tween " << I);
			EXPECT_EQ(IsListed(Sides[0].Tweens[I]), IsListed(Sides[1].Tweens[I]));
			EXPECT_EQ(Sides[0].Cells[I]->Written, Sides[1].Cells[I]->Written);
		}
		ASSERT_EQ(Sides[0].Tweens.Num(), Sides[1].Tweens.Num());
		Manager->KillAllTweens(false);
		Frame(0.125f);
	}
}
