#include "VessaTweenManager.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "HAL/IConsoleManager.h"
#include "Kismet/GameplayStatics.h"
#include "UObject/UObjectArray.h"
#include "UObject/ObjectValiditySerial.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaTweenTickState.h"
#include "VessaTweenTickWatch.h"
#include "VessaValueTweeners.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace
{
TAutoConsoleVariable<float> CVarVessaTweenMaxStepSeconds(TEXT("VessaTween.MaxStepSeconds"), 0.0f,
	TEXT("The longest step, in seconds, one frame moves the tweens the world ticks; a longer frame moves them this far only. 0 (default) takes every frame's whole delta. Manual ticks are never capped."),
	ECVF_Default);

bool IsLiveTweener(const UVessaTweener* Tweener) { return Tweener && !Tweener->IsInvalidTweener(); }

struct FTweenerGeneration
{
	UVessaTweener* Tweener;
	int32 Generation;
};
}

// Internal, so that the walk's helpers inline into it (a library's exported functions may not).
namespace
{
namespace VessaTweenManagerWalk
{
// The validity test of the walk, answered from the records: the tweener's object-array slot
// still holds it, and it is neither garbage nor unreachable.
bool IsLiveEntry(const FVessaTweenTickKey& Key, const UVessaTweener* Tweener)
{
	const FUObjectItem* Item = GUObjectArray.IndexToObject(Key.ownerIndex);
	return Item && Item->Object == static_cast<const UObjectBase*>(Tweener) &&
		!Item->HasAnyFlags(EInternalObjectFlags::Garbage | EInternalObjectFlags::Unreachable);
}

// A tweener moved to another outer moves the validity serial, so the record's outer is brought
// up to date wherever a walk checks the tweener itself; while the list is known live, it is.
void FollowOuter(FVessaTweenTickKey& Key, const UVessaTweener* Tweener)
{
	UObject* Outer = Tweener->GetOuter();
	if (Key.outer.Get() != Outer) Key.outer = Outer;
}

// The world whose pause holds tweens made in an outer, looked up once for a run of tweens made
// in the same one.
struct FWorldOfOuter
{
	const UObject* Outer = nullptr;
	const UWorld* World = nullptr;

	const UWorld* Find(const UObject* InOuter)
	{
		if (InOuter != Outer)
		{
			Outer = InOuter;
			World = InOuter->GetWorld();
		}
		return World;
	}
};

// A frame of a plain float tweener that neither starts nor ends a cycle, done on its records
// alone with the arithmetic and callback order of UVessaTweener::Advance. The first half moves
// the time: ByObject, with nothing changed, when the frame needs more (the start, a cycle's end,
// timings to clean up, a curve asset for an ease), and Advance then takes the frame; Held when
// the frame ends there (paused, or still in the delay); Apply with the cycle time to ease.
enum class EPlainStep : uint8
{
	ByObject,
	Held,
	Apply
};

inline EPlainStep BeginPlainFloat(FVessaTweenTickState& State, const UWorld* World, float DilatedDeltaTime, float RealDeltaTime, float& OutLocal)
{
	if (!State.IsPlainFloat() || !State.curve) return EPlainStep::ByObject;
	if ((State.affectByGamePause && World && World->IsPaused()) || State.paused) return EPlainStep::Held;
	if (State.HasFinishedCycles() || !State.HasSaneTimings()) return EPlainStep::ByObject;
	int32 CycleBase = State.loopCycleBase;
	const float Time = State.AdvancedTime(DilatedDeltaTime, RealDeltaTime, CycleBase);
	if (!std::isfinite(Time)) return EPlainStep::ByObject;
	if (!(Time > State.delay))
	{
		State.elapsedTime = Time;
		State.loopCycleBase = CycleBase;
		return EPlainStep::Held;
	}
	if (!State.started) return EPlainStep::ByObject;
	float Local = State.CycleTime(Time, CycleBase);
	if (Local >= State.duration) return EPlainStep::ByObject;
	State.elapsedTime = Time;
	State.loopCycleBase = CycleBase;
	if (State.reversed) Local = State.duration - Local;
	OutLocal = Local;
	return EPlainStep::Apply;
}

// After the setter, when its call restarted or killed the tween or update callbacks wait:
// Advance's answer.
FORCENOINLINE bool FinishPlainFloat(FVessaTweenTickState& State, const FVessaTweenTickKey& Key, const UVessaTweener* Tweener, int32 Generation, float Local)
{
	bool bRunning = true;
	if (State.generation != Generation)
		bRunning = Tweener->IsStillRunning();
	else if (State.onUpdate.Num() > 0)
		State.onUpdate.Broadcast(Local / State.duration);
	if (Key.killed) return false;
	if (!bRunning)
	{
		if (State.autoKill) return false;
		State.paused = true;
	}
	return true;
}

// The eased value to the setter. True where nothing the setter did touched the tween and there
// are no update callbacks: it goes on. Otherwise FinishPlainFloat, given OutGeneration, ends it.
[[gnu::always_inline]] inline bool SetPlainFloat(FVessaTweenTickState& State, const FVessaTweenTickKey& Key, float Local, int32& OutGeneration)
{
	OutGeneration = State.generation;
	const float Value = State.curve(State.changeFloat, State.startFloat, Local, State.duration);
	// The setter's ExecuteIfBound, spelt out so that every copy of the walk keeps it inline.
	if (const FVessaTweenFloatSetter::FInstance* Setter = State.floatSetter.GetDelegateInstance()) Setter->ExecuteIfSafe(Value);
	// The three in one test: each is a plain read that needs none of the others' answers.
	return ((static_cast<uint32>(State.generation ^ OutGeneration) | static_cast<uint32>(State.onUpdate.Num()) | static_cast<uint32>(Key.killed)) == 0);
}

// The eased value to the setter; Advance's answer.
inline bool ApplyPlainFloat(FVessaTweenTickState& State, const FVessaTweenTickKey& Key, const UVessaTweener* Tweener, float Local)
{
	int32 Generation;
	if (SetPlainFloat(State, Key, Local, Generation)) return true;
	return FinishPlainFloat(State, Key, Tweener, Generation, Local);
}

// The state's eight flag bytes as one word. A bool's byte is 0 or 1 and the last byte holds the
// flags its setters keep, so one mask and compare tell a started, unpaused plain float tween
// with a built-in ease and sane timings, endless or not. A loop reads mask and heads from
// memory: as constants they would be ten-byte immediates a step.
static_assert(std::endian::native == std::endian::little);
static_assert(offsetof(FVessaTweenTickState, started) == 0 && offsetof(FVessaTweenTickState, paused) == 1 &&
	offsetof(FVessaTweenTickState, plainFlags) == 7 && offsetof(FVessaTweenTickState, elapsedTime) == 8);
static_assert(FVessaTweenTickState::PlainFloatFlag == 1 && FVessaTweenTickState::ReadyFlag == 2 && FVessaTweenTickState::EndlessFlag == 4);
constexpr uint64 SteadyStateMask = 0x0700'0000'0000'FFFFull;
constexpr uint64 SteadyEndlessHead = 0x0700'0000'0000'0001ull;
constexpr uint64 SteadyOnceHead = 0x0300'0000'0000'0001ull;
inline uint64 StateHead(const FVessaTweenTickState& State)
{
	uint64 Head;
	std::memcpy(&Head, &State, sizeof(Head));
	return Head;
}

// What BeginSteadyPlainFloat found: a frame for the general step (nothing changed), one in the
// middle of a cycle, or the end of an endless loop's cycle.
enum class ESteadyStep : uint8
{
	General,
	Apply,
	CycleEnd
};

// The usual frame of a plain float tween: started, running and in the middle of a cycle, with
// sane timings; its world's pause is the caller's to see, once for a run. It takes the frames it
// can, with BeginPlainFloat's arithmetic, as BeginPlainFloat would answer Apply for them. It
// also takes the end of a cycle of an endless restart or yoyo loop as the tweener's seek does up
// to the cycle's last value, which OutLocal then gives.
// The caller has seen by StateHead that the state is a started, unpaused plain float one with a
// built-in ease, a delay and duration finite and not negative, and an endless loop or not.
template <bool bEndless>
[[gnu::always_inline]] inline ESteadyStep BeginSteadyPlainFloat(FVessaTweenTickState& State, const float (&Deltas)[2], float& OutLocal)
{
	const float Delay = State.delay;
	const float Duration = State.duration;
	const int32 Cycles = State.loopCycleCount - State.loopCycleBase;
	// Deltas: the real one, then the dilated one.
	float Time = State.elapsedTime + Deltas[State.affectByTimeDilation ? 1 : 0] * State.timeScale;
	float Local;
	if constexpr (bEndless)
	{
		// An endless loop never finishes its cycles. On the frame after a cycle's end it takes
		// them off its time, as AdvancedTime does, and its cycle base catches up: CycleTime's
		// share of the finite duration is then +0, which takes nothing off. (A zero duration,
		// whose cycles AdvancedTime leaves, never gets past the cycle's end below.) A base past
		// the count, which only a direct write of the fields makes, AdvancedTime leaves be.
		if (Cycles != 0)
		{
			if (Cycles < 0) return ESteadyStep::General;
			Time -= static_cast<float>(Cycles) * Duration;
		}
		// Past the delay: a NaN time fails.
		if (!(Time > Delay)) return ESteadyStep::General;
		Local = Time - Delay;
		if (!(Local < Duration))
		{
			// The cycle's end, which the seek takes at a finite time and, but for a zero
			// duration, with the cycles taken off; an incremental loop's next values lie in the
			// object.
			if (!std::isfinite(Time) || !(Duration > 0.0f)) return ESteadyStep::General;
			if (State.loopType != EVessaTweenLoop::Restart && State.loopType != EVessaTweenLoop::Yoyo) return ESteadyStep::General;
			State.elapsedTime = Time;
			if (Cycles != 0) State.loopCycleBase = State.loopCycleCount;
			++State.loopCycleCount;
			OutLocal = State.reversed ? 0.0f : Duration;
			return ESteadyStep::CycleEnd;
		}
	}
	else
	{
		if (State.HasFinishedCycles()) return ESteadyStep::General;
		if (!(Time > Delay)) return ESteadyStep::General;
		// CycleTime: with no cycles the finite duration's share is +0, which takes nothing off.
		Local = Time - Delay;
		if (Cycles != 0) Local -= static_cast<float>(Cycles) * Duration;
		if (!(Local < Duration)) return ESteadyStep::General;
	}
	State.elapsedTime = Time;
	if (bEndless && Cycles != 0) State.loopCycleBase = State.loopCycleCount;
	if (State.reversed) Local = Duration - Local;
	OutLocal = Local;
	return ESteadyStep::Apply;
}

// One tweener's frame, by its records where it is a plain float tween, else by the tweener.
inline bool StepTweener(FVessaTweenTickState& State, const FVessaTweenTickKey& Key, UVessaTweener* Tweener, const UWorld* World, float DilatedDeltaTime,
	float RealDeltaTime)
{
	float Local = 0.0f;
	switch (BeginPlainFloat(State, World, DilatedDeltaTime, RealDeltaTime, Local))
	{
	case EPlainStep::Held: return true;
	case EPlainStep::Apply: return ApplyPlainFloat(State, Key, Tweener, Local);
	case EPlainStep::ByObject: break;
	}
	return Tweener->Advance(DilatedDeltaTime, RealDeltaTime);
}

// The first four bytes and the outer of a tick key, as one word each.
inline uint32 KeyHead(const FVessaTweenTickKey& Key)
{
	static_assert(offsetof(FVessaTweenTickKey, zeroByte) == 3 && offsetof(FVessaTweenTickKey, ownerIndex) == 4);
	uint32 Head;
	std::memcpy(&Head, &Key, sizeof(Head));
	return Head;
}
inline uint64 OuterWord(const FWeakObjectPtr& Outer)
{
	static_assert(sizeof(FWeakObjectPtr) == sizeof(uint64));
	uint64 Word;
	std::memcpy(&Word, &Outer, sizeof(Word));
	return Word;
}

// Steps the entries of one tick type's run from a cursor on for as long as each is of the usual
// kind: listed, live and neither killed nor taken off, of this tick type and made in Outer, on
// a frame BeginSteadyPlainFloat takes. It stops before the first entry it cannot take this way,
// and after any step whose callbacks moved the validity serial or the tick watch, copied the
// walk or paused the world: the tick's per-entry walk takes over from there. What the steps read
// lies in this one object, read again after every step since a step's callbacks may append to
// the run and the list.
template <typename EntryType, typename CandidateListType>
struct TSteadyRun
{
	const TArray<EntryType>& Run;
	const TArray<TObjectPtr<UVessaTweener>>& List;
	CandidateListType& Candidates;
	uint64 WatchAtStart;
	uint64 Serial;
	// A key of this tick's type, neither killed nor taken off, and made in the run's outer.
	uint32 Head;
	uint64 Outer;
	const UWorld* World;
	// How long the run was when the tick began. Until a step's callbacks end the run, it only
	// grows, by the tweeners listed since, which are after all those the tick walks: so the
	// entries before this are the ones of the tick's walk.
	int32 End;
	float Deltas[2];
	uint64 StateMask = SteadyStateMask;
	uint64 StateEndless = SteadyEndlessHead;
	uint64 StateOnce = SteadyOnceHead;
	// The list position of the last entry stepped, and its cycle time.
	int32 LastIndex = 0;
	float LastLocal = 0.0f;

	// How far ahead a step asks for the records it will read. A tick of one type among several
	// reads every few records; at half this distance the reads still waited on memory.
	static constexpr int32 RecordsAhead = 16;

	// The cursor after the last entry it stepped.
	FORCENOINLINE int32 Step(int32 Cursor)
	{
		// The run's world is the same for all of it: paused, the per-entry walk holds them all;
		// a step's callbacks that pause it end the run.
		if (World && World->IsPaused()) return Cursor;
		// A setter binding too large for its record (one bound weakly to an object, as a widget's
		// are) lies wherever the heap had room when it was made, a line the step would wait on.
		// Tweens made together are mostly bound alike, so the first one tells for the run.
		bool bHeapBindings = false;
		if (Cursor < Run.Num())
		{
			const FVessaTweenFloatSetter& Setter = Run.GetData()[Cursor].Record->State.floatSetter;
			bHeapBindings = Setter.GetDelegateInstance() && !Setter.HoldsInline();
		}
		if (World) return bHeapBindings ? Walk<true, true>(Cursor) : Walk<false, true>(Cursor);
		return bHeapBindings ? Walk<true, false>(Cursor) : Walk<false, false>(Cursor);
	}

	template <bool bHeapBindings, bool bInWorld>
	[[gnu::always_inline]] int32 Walk(int32 Cursor)
	{
		// One unsigned position for the look-ups, the compares and the answer alike.
		size_t At = static_cast<size_t>(Cursor);
		const size_t RunEnd = static_cast<size_t>(End);
		// The loop starts on a cache line of its own: where its first instructions fell otherwise
		// followed from the code before it, and moved the time of a step by up to a tenth from
		// one build of the same loop to the next.
		// The run's storage stays where it is for as long as the loop goes on: a step whose
		// callbacks move it (by listing tweens of this type) moves the watch, which ends the loop.
		const EntryType* const Entries = Run.GetData();
		asm volatile(".p2align 6");
		for (;;)
		{
			const EntryType* Here = Entries + At;
			// With bindings on the heap the records are asked for twice as far ahead: a binding's
			// address is read from its record half way, and at the usual distance that read itself
			// still waited on memory.
			constexpr size_t Ahead = bHeapBindings ? 2 * RecordsAhead : RecordsAhead;
			if (At + Ahead < RunEnd) [[likely]]
			{
				// Only a hint: a prefetch of any address never faults. A record is two whole
				// lines, and holds the usual setter binding too.
				static_assert(sizeof(FVessaTweenTickPool::FRecord) == 128);
				const char* Far = reinterpret_cast<const char*>(Here[Ahead].Record);
				__builtin_prefetch(Far);
				__builtin_prefetch(Far + 64);
				// A binding held in its record is asked for along with it, which costs nothing.
				if constexpr (bHeapBindings) __builtin_prefetch(Here[Ahead / 2].Record->State.floatSetter.GetDelegateInstance());
			}
			else if (At >= RunEnd)
				break;
			const EntryType Entry = *Here;
			// Code outside the manager may shorten the object list.
			if (Entry.Index >= List.Num()) break;
			UVessaTweener* Tweener = List.GetData()[Entry.Index].Get();
			if (!Tweener) break;
			FVessaTweenTickPool::FRecord& Record = *Entry.Record;
			const FVessaTweenTickKey& Key = Record.Key;
			if (((KeyHead(Key) ^ Head) | (OuterWord(Key.outer) ^ Outer)) != 0) break;
			FVessaTweenTickState& State = Record.State;
			float Local = 0.0f;
			const uint64 StateWord = StateHead(State) & StateMask;
			ESteadyStep Kind;
			if (StateWord == StateEndless)
				Kind = BeginSteadyPlainFloat<true>(State, Deltas, Local);
			else if (StateWord == StateOnce)
				Kind = BeginSteadyPlainFloat<false>(State, Deltas, Local);
			else
				break;
			if (Kind == ESteadyStep::General) break;
			++At;
			LastIndex = Entry.Index;
			if (Kind == ESteadyStep::CycleEnd) [[unlikely]]
			{
				EndCycle(Record, Tweener, Local);
				if (HasMovedIn<bInWorld>()) break;
				continue;
			}
			// ApplyPlainFloat, with what its rare ending needs kept here across the calls.
			LastLocal = Local;
			const int32 Generation = State.generation;
			const float Value = State.curve(State.changeFloat, State.startFloat, Local, State.duration);
			// The setter's ExecuteIfBound, spelt out so that every copy of the walk keeps it inline.
			if (const FVessaTweenFloatSetter::FInstance* Setter = State.floatSetter.GetDelegateInstance()) Setter->ExecuteIfSafe(Value);
			// What the setter may have done, all told by one test: to this tween (a restart, a kill,
			// update callbacks to call), or to the run (the validity serial moved, which every move
			// of the watch does too, or the world paused).
			const uint64 Changed = static_cast<uint32>(State.generation ^ Generation) | static_cast<uint32>(State.onUpdate.Num()) | static_cast<uint32>(Key.killed);
			uint64 Moved = UE::CoreUObject::GetObjectValiditySerial() ^ Serial;
			if constexpr (bInWorld) Moved |= static_cast<uint64>(World->IsPaused());
			if ((Changed | Moved) != 0) [[unlikely]]
			{
				if (Changed != 0) Finish(Record, Tweener, Generation);
				if (HasMovedIn<bInWorld>()) break;
			}
		}
		return static_cast<int32>(At);
	}
	// The runs are made invalid only together with a copy of the walk, which moves the watch, or
	// with a move of the watch itself (a new tick type), so the watch and the validity serial tell
	// every change that ends the run; and a paused world holds the rest of it. The watch moves the
	// validity serial with it, so that a step with nothing to tell reads that one alone.
	template <bool bInWorld>
	bool HasMovedIn() const
	{
		if (VessaTweenTickWatch::Serial != WatchAtStart || UE::CoreUObject::GetObjectValiditySerial() != Serial) return true;
		if constexpr (bInWorld) return World->IsPaused();
		return false;
	}
	FORCENOINLINE void Finish(FVessaTweenTickPool::FRecord& Record, UVessaTweener* Tweener, int32 Generation)
	{
		if (!FinishPlainFloat(Record.State, Record.Key, Tweener, Generation, LastLocal)) Candidates.Add({Tweener, Record.State.generation});
	}
	// The rest of the seek's cycle end from the cycle's last value on, and Advance's answer. With
	// no callbacks and nothing the setter did to the tween, what is left is the loop's turn.
	FORCENOINLINE void EndCycle(FVessaTweenTickPool::FRecord& Record, UVessaTweener* Tweener, float Local)
	{
		FVessaTweenTickState& State = Record.State;
		const int32 Generation = State.generation;
		State.floatSetter.ExecuteIfBound(State.curve(State.changeFloat, State.startFloat, Local, State.duration));
		if (State.generation == Generation && State.onUpdate.Num() == 0 && !State.bCycleCallbacks && !Record.Key.killed)
		{
			if (State.loopType == EVessaTweenLoop::Yoyo) State.reversed = !State.reversed;
			return;
		}
		const bool bRunning = Tweener->FinishCycle(Generation, false);
		if (Record.Key.killed || (!bRunning && State.autoKill))
			Candidates.Add({Tweener, State.generation});
		else if (!bRunning)
			State.paused = true;
	}
};
}
}

uint64 VessaTweenTickWatch::Serial = 0;
uint64 VessaTweenTickWatch::TypeSerial = 0;

UVessaTweenManager::FOnTweenManagerInitialized UVessaTweenManager::OnTweenManagerInitialized;

void UVessaTweenManager::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	OnTweenManagerInitialized.Broadcast(this);
}

void UVessaTweenManager::Deinitialize()
{
	KillAllTweens(false);
	DetachWalks();
	tweenerList.Empty();
	tickSlots.Empty();
	for (TArray<FTypeRunEntry>& Run : typeRuns) Run.Empty();
	Super::Deinitialize();
}

void UVessaTweenManager::RegisterTweener(UVessaTweener* Tweener)
{
	if (!Tweener) return;
	Tweener->tickState.SetPlainFloat(Tweener->GetClass() == UVessaTweenerFloat::StaticClass());
	AddListed(Tweener);
}

void UVessaTweenManager::AddListed(UVessaTweener* Tweener)
{
	SyncTickSlots();
	tweenerList.Add(Tweener);
	tickSlots.Add(Tweener->tickSlot);
	const FVessaTweenTickKey& Key = Tweener->tickKey;
	if (!VessaTweenManagerWalk::IsLiveEntry(Key, Tweener)) DoubtListLive();
	// One that comes killed or orphaned is for the next tick of any type to drop.
	if (Key.killed || !Key.outer.Get()) VessaTweenTickWatch::NoteChange();
	const uint8 Type = static_cast<uint8>(Key.tickType);
	if (bTypeRunsValid && Type < 8)
	{
		TArray<FTypeRunEntry>& Run = typeRuns[Type];
		const FTypeRunEntry* const Storage = Run.GetData();
		Run.Add({&FVessaTweenTickPool::Get().Record(Tweener->tickSlot), tweenerList.Num() - 1});
		// A tick's lean loop holds on to the storage of the run it steps.
		if (Run.GetData() != Storage) VessaTweenTickWatch::NoteChange();
	}
}

void UVessaTweenManager::RebuildTypeRuns()
{
	for (TArray<FTypeRunEntry>& Run : typeRuns) Run.Reset();
	FVessaTweenTickPool& Pool = FVessaTweenTickPool::Get();
	for (int32 Index = 0; Index < tickSlots.Num(); ++Index)
	{
		if (tickSlots[Index] < 0) continue;
		const uint8 Type = static_cast<uint8>(Pool.Key(tickSlots[Index]).tickType);
		if (Type < 8) typeRuns[Type].Add({&Pool.Record(tickSlots[Index]), Index});
	}
	bTypeRunsValid = true;
	typeRunsTypeSerial = VessaTweenTickWatch::TypeSerial;
}

void UVessaTweenManager::DetachWalks()
{
	bTypeRunsValid = false;
	for (FTickWalk* Walk : activeWalks)
	{
		if (Walk->bCopied) continue;
		// The live lists still hold the walk's entries unchanged: only appends came before.
		const int32 Count = FMath::Min(Walk->Count, FMath::Min(tweenerList.Num(), tickSlots.Num()));
		Walk->Copy->Reset(Count);
		for (int32 Index = 0; Index < Count; ++Index) Walk->Copy->Add({tweenerList[Index].Get(), tickSlots[Index]});
		Walk->Count = Count;
		Walk->bCopied = true;
		// A tick's lean loop then needs no look at the walk after each step: its test of the
		// watch ends the run.
		VessaTweenTickWatch::NoteChange();
	}
}

void UVessaTweenManager::SyncTickSlots()
{
	if (tickSlots.Num() == tweenerList.Num()) return;
	DoubtListLive();
	DetachWalks();
	tickSlots.Reset(tweenerList.Num());
	for (UVessaTweener* Tweener : tweenerList) tickSlots.Add(Tweener ? Tweener->tickSlot : INDEX_NONE);
}

void UVessaTweenManager::CompactList()
{
	SyncTickSlots();
	DetachWalks();
	FVessaTweenTickPool& Pool = FVessaTweenTickPool::Get();
	for (TArray<FTypeRunEntry>& Run : typeRuns) Run.Reset();
	int32 Kept = 0;
	for (int32 Index = 0; Index < tweenerList.Num(); ++Index)
	{
		UVessaTweener* Tweener = tweenerList[Index].Get();
		if (!Tweener) continue;
		FVessaTweenTickKey& Key = Pool.Key(tickSlots[Index]);
		if (Key.removedFromManager || !VessaTweenManagerWalk::IsLiveEntry(Key, Tweener)) continue;
		VessaTweenManagerWalk::FollowOuter(Key, Tweener);
		const uint8 Type = static_cast<uint8>(Key.tickType);
		if (Type < 8) typeRuns[Type].Add({&Pool.Record(tickSlots[Index]), Kept});
		if (Kept != Index)
		{
			tweenerList[Kept] = tweenerList[Index];
			tickSlots[Kept] = tickSlots[Index];
		}
		++Kept;
	}
	tweenerList.SetNum(Kept);
	tickSlots.SetNum(Kept);
	bTypeRunsValid = true;
	typeRunsTypeSerial = VessaTweenTickWatch::TypeSerial;
	// Nothing above runs code that could change an object's validity.
	NoteListLive(UE::CoreUObject::GetObjectValiditySerial());
}

void UVessaTweenManager::NoteListLive(uint64 ValiditySerial)
{
	bListKnownLive = true;
	listLiveSerial = ValiditySerial;
}

void UVessaTweenManager::DoubtListLive()
{
	bListKnownLive = false;
	++listDoubts;
}

UVessaTweenManager* UVessaTweenManager::FindForGameInstance(const UGameInstance* GameInstance)
{
	UVessaTweenManager* Manager = UGameInstance::GetSubsystem<UVessaTweenManager>(GameInstance);
	return (Manager && ::IsValid(Manager)) ? Manager : nullptr;
}

UVessaTweenManager* UVessaTweenManager::FindForObject(const UObject* WorldContextObject)
{
	return FindForGameInstance(UGameplayStatics::GetGameInstance(WorldContextObject));
}

float UVessaTweenManager::ClampStepSeconds(float Delta)
{
	const float MaxStep = CVarVessaTweenMaxStepSeconds.GetValueOnGameThread();
	return MaxStep > 0.0f ? FMath::Min(MaxStep, Delta) : Delta;
}

void UVessaTweenManager::GetWorldDeltas(float DeltaTime, float& OutDilated, float& OutReal) const
{
	if (const UWorld* World = GetWorld())
	{
		OutDilated = ClampStepSeconds(World->GetDeltaSeconds());
		OutReal = ClampStepSeconds(World->GetDeltaRealTimeSeconds());
		return;
	}
	OutDilated = OutReal = ClampStepSeconds(DeltaTime);
}

void UVessaTweenManager::TickForType(EVessaTweenTickType TickType, float DeltaTime)
{
	if (tickDisabled) return;
	if (TickType == EVessaTweenTickType::Manual)
	{
		TickTweens(TickType, DeltaTime, DeltaTime);
		return;
	}
	float Dilated = 0.0f, Real = 0.0f;
	GetWorldDeltas(DeltaTime, Dilated, Real);
	TickTweens(TickType, Dilated, Real);
}

void UVessaTweenManager::ManualTick(float DeltaTime)
{
	if (!tickDisabled) TickTweens(EVessaTweenTickType::Manual, DeltaTime, DeltaTime);
}

bool UVessaTweenManager::TryClaimFrame(EVessaTweenTickType TickType)
{
	const uint8 Type = static_cast<uint8>(TickType);
	if (Type >= 8) return true;
	if (lastTickedFrame[Type] == GFrameCounter + 1) return false;
	lastTickedFrame[Type] = GFrameCounter + 1;
	return true;
}

void UVessaTweenManager::TickTweens(EVessaTweenTickType TickType, float DilatedDeltaTime, float RealDeltaTime)
{
	if (!std::isfinite(DilatedDeltaTime) || DilatedDeltaTime < 0.0f) DilatedDeltaTime = 0.0f;
	if (!std::isfinite(RealDeltaTime) || RealDeltaTime < 0.0f) RealDeltaTime = 0.0f;

	// The outermost tick keeps one copy for when it needs one; a tick started by a callback has
	// its own.
	SyncTickSlots();
	TArray<FTickEntry> LocalCopy;
	FTickWalk Walk;
	Walk.Count = tweenerList.Num();
	Walk.Copy = tickDepth == 0 ? &tickSnapshot : &LocalCopy;
	++tickDepth;
	activeWalks.Add(&Walk);

	using namespace VessaTweenManagerWalk;
	FVessaTweenTickPool& Pool = FVessaTweenTickPool::Get();
	FWorldOfOuter Worlds;
	TArray<FTweenerGeneration, TInlineAllocator<16>> Candidates;
	bool bAnyInvalid = false;
	bool bWalkedAll = true;
	// While the object validity serial stays where it was when every listed tweener was last
	// found live, none of them can have been freed or marked since: the walk skips their
	// validity checks until a step's callbacks move the serial.
	const uint64 StartSerial = UE::CoreUObject::GetObjectValiditySerial();
	uint64 Serial = StartSerial;
	bool bListLive = bListKnownLive && listLiveSerial == StartSerial;
	const uint32 DoubtsAtStart = listDoubts;
	// The outer of the previous entry and what it resolved to, kept while the serial stays:
	// tweens made in one context lie in runs.
	FWeakObjectPtr LastOuterRef;
	const UObject* LastOuter = nullptr;
	bool bLastOuterHolds = false;
	// One tweener's step, by its records where it is a plain float tween, else by the tweener; a
	// step whose callbacks marked or freed something has every entry after it checked again.
	const auto StepOne = [&](FVessaTweenTickState& State, const FVessaTweenTickKey& Key, UVessaTweener* Tweener, const UWorld* World)
	{
		if (!StepTweener(State, Key, Tweener, World, DilatedDeltaTime, RealDeltaTime)) Candidates.Add({Tweener, State.generation});
		const uint64 Now = UE::CoreUObject::GetObjectValiditySerial();
		if (Now != Serial)
		{
			Serial = Now;
			bListLive = false;
			bLastOuterHolds = false;
		}
	};
	// While the list is known live and no listed tweener was killed, retired or retyped since a
	// tick last saw them all, the tweeners of other types would each be passed over: the walk
	// goes from one of this type to the next. Once a step's callbacks could have changed that, it
	// looks at every entry from there on.
	const uint64 WatchAtStart = VessaTweenTickWatch::Serial;
	const uint8 TypeIndex = static_cast<uint8>(TickType);
	bool bOwnTypeOnly = bListLive && bTypeRunsValid && typeRunsTypeSerial == VessaTweenTickWatch::TypeSerial && bWatchClean &&
		cleanWatchSerial == WatchAtStart && TypeIndex < 8;
	int32 Index = 0;
	if (bOwnTypeOnly)
	{
		// The walk over this type's own, for as long as nothing a step's callbacks did makes it
		// look at every entry: then the general walk below goes on after the last one stepped.
		const TArray<FTypeRunEntry>& Run = typeRuns[TypeIndex];
		const UWorld* World = nullptr;
		// Valid runs hold only entries of the list as this tick began (a shorter list makes them
		// invalid), and the ones listed from now on come after them.
		const int32 RunEnd = Run.Num();
		FVessaTweenTickKey SteadyKey;
		SteadyKey.tickType = TickType;
		const uint32 SteadyHead = KeyHead(SteadyKey);
		for (int32 RunCursor = 0;; ++RunCursor)
		{
			if (!bListLive || !bTypeRunsValid || Walk.bCopied || VessaTweenTickWatch::Serial != WatchAtStart) break;
			if (bLastOuterHolds && LastOuter)
			{
				TSteadyRun<FTypeRunEntry, decltype(Candidates)> Steady{Run, tweenerList, Candidates, WatchAtStart,
					Serial, SteadyHead, OuterWord(LastOuterRef), World, RunEnd, {RealDeltaTime, DilatedDeltaTime}};
				const int32 Next = Steady.Step(RunCursor);
				if (Next > RunCursor)
				{
					Index = Steady.LastIndex + 1;
					RunCursor = Next - 1;
					const uint64 Now = UE::CoreUObject::GetObjectValiditySerial();
					if (Now != Serial)
					{
						Serial = Now;
						bListLive = false;
						bLastOuterHolds = false;
					}
					continue;
				}
			}
			if (RunCursor >= Run.Num())
			{
				Index = Walk.Count;
				break;
			}
			const FTypeRunEntry Entry = Run.GetData()[RunCursor];
			if (Entry.Index >= Walk.Count)
			{
				Index = Walk.Count;
				break;
			}
			Index = Entry.Index + 1;
			if (Entry.Index >= tweenerList.Num() || Entry.Index >= tickSlots.Num())
			{
				bWalkedAll = false;
				Index = Walk.Count;
				break; // only code outside the manager shortens the list without telling it
			}
			UVessaTweener* Tweener = tweenerList.GetData()[Entry.Index].Get();
			if (!Tweener)
			{
				bAnyInvalid = true;
				continue;
			}
			FVessaTweenTickKey& Key = Entry.Record->Key;
			if (Key.removedFromManager)
			{
				bAnyInvalid = true;
				continue;
			}
			if (!bLastOuterHolds || !(Key.outer == LastOuterRef))
			{
				LastOuterRef = Key.outer;
				LastOuter = Key.outer.Get();
				bLastOuterHolds = true;
				if (LastOuter) World = Worlds.Find(LastOuter);
			}
			// A killed or orphaned tweener goes at the next tick of any type, without a step.
			if (Key.killed || !LastOuter)
			{
				Candidates.Add({Tweener, Entry.Record->State.generation});
				continue;
			}
			if (Key.tickType != TickType) continue;
			StepOne(Entry.Record->State, Key, Tweener, World);
		}
	}
	for (; Index < Walk.Count; ++Index)
	{
		FTickEntry Entry;
		if (Walk.bCopied)
			Entry = Walk.Copy->GetData()[Index];
		else if (Index < tweenerList.Num() && Index < tickSlots.Num())
			Entry = {tweenerList.GetData()[Index].Get(), tickSlots.GetData()[Index]};
		else
		{
			bWalkedAll = false;
			break; // only code outside the manager shortens the list without telling it
		}
		UVessaTweener* Tweener = Entry.Tweener;
		if (!Tweener)
		{
			bAnyInvalid = true;
			continue;
		}
		const int32 Slot = Entry.Slot;
		FVessaTweenTickKey& Key = Pool.Key(Slot);
		if (Key.removedFromManager || (!bListLive && !IsLiveEntry(Key, Tweener)))
		{
			bAnyInvalid = true;
			continue;
		}
		if (!bListLive) FollowOuter(Key, Tweener);
		if (!bLastOuterHolds || !(Key.outer == LastOuterRef))
		{
			LastOuterRef = Key.outer;
			LastOuter = Key.outer.Get();
			bLastOuterHolds = true;
		}
		const UObject* Outer = LastOuter;
		FVessaTweenTickState& State = Pool.State(Slot);
		// A killed or orphaned tweener goes at the next tick of any type, without a step.
		if (Key.killed || !Outer)
		{
			Candidates.Add({Tweener, State.generation});
			continue;
		}
		if (Key.tickType != TickType) continue;
		StepOne(State, Key, Tweener, Worlds.Find(Outer));
	}
	activeWalks.Pop();
	if (Walk.bCopied) Walk.Copy->Reset();
	// Every entry was found live (or known to be) at one unchanged serial, and all that was
	// added meanwhile was live when it came: the list is known live until the serial moves.
	if (bWalkedAll && !bAnyInvalid && Serial == StartSerial && listDoubts == DoubtsAtStart) NoteListLive(StartSerial);

	TArray<UVessaTweener*, TInlineAllocator<16>> Dropped;
	for (const FTweenerGeneration& Candidate : Candidates)
	{
		UVessaTweener* Tweener = Candidate.Tweener;
		if (!IsLiveTweener(Tweener) || Tweener->removedFromManager) continue;
		// One a later callback restarted in between stays.
		if (Tweener->generation == Candidate.Generation || Tweener->killed || !Tweener->tickKey.outer.Get())
		{
			Tweener->removedFromManager = true;
			Dropped.Add(Tweener);
		}
	}
	if (Dropped.Num() > 0 || bAnyInvalid) CompactList();
	for (UVessaTweener* Tweener : Dropped) RetireTweener(Tweener);
	// Every entry was looked at or known to need nothing, and no kill, retirement or new type
	// came since the tick began: what is listed now has none killed or orphaned.
	if (bWalkedAll && VessaTweenTickWatch::Serial == WatchAtStart)
	{
		if (!bTypeRunsValid || typeRunsTypeSerial != VessaTweenTickWatch::TypeSerial) RebuildTypeRuns();
		bWatchClean = true;
		cleanWatchSerial = WatchAtStart;
	}

	--tickDepth;
}

void UVessaTweenManager::ReplaceEarlierTweens(UVessaTweener* Tweener)
{
	if (!IsLiveTweener(Tweener) || Tweener->replaceKey == 0 || !Tweener->replacesEarlierTweens) return;
	bool bFound = false;
	TArray<UVessaTweener*> Victims;
	for (UVessaTweener* Other : tweenerList)
	{
		if (Other == Tweener)
		{
			bFound = true;
			continue;
		}
		if (!IsLiveTweener(Other) || Other->removedFromManager || Other->killed || !Other->replacesEarlierTweens) continue;
		if ((Other->replaceKey & Tweener->replaceKey) == 0) continue;
		if (!(Other->replaceTarget == Tweener->replaceTarget)) continue;
		if (Other->creationSerial < Tweener->creationSerial || Other->started) Victims.Add(Other);
	}
	if (!bFound) return;
	for (UVessaTweener* Victim : Victims)
	{
		if (!IsLiveTweener(Victim) || Victim->removedFromManager || Victim->killed) continue;
		if (Victim->autoKill)
			Victim->Kill(false);
		else
			Victim->paused = true;
	}
}

void UVessaTweenManager::RemoveTweener(UVessaTweener* Tweener)
{
	SyncTickSlots();
	if (!tweenerList.Contains(Tweener)) return;
	DetachWalks();
	int32 Kept = 0;
	for (int32 Index = 0; Index < tweenerList.Num(); ++Index)
	{
		if (tweenerList[Index].Get() == Tweener) continue;
		if (Kept != Index)
		{
			tweenerList[Kept] = tweenerList[Index];
			tickSlots[Kept] = tickSlots[Index];
		}
		++Kept;
	}
	tweenerList.SetNum(Kept);
	tickSlots.SetNum(Kept);
}

void UVessaTweenManager::RemoveFromOwningManager(UVessaTweener* Tweener)
{
	if (!Tweener) return;
	if (UVessaTweenManager* Manager = FindForGameInstance(Tweener->GetWorld() ? Tweener->GetWorld()->GetGameInstance() : nullptr))
		Manager->RemoveTweener(Tweener);
}

void UVessaTweenManager::RetireTweener(UVessaTweener* Tweener)
{
	if (!Tweener) return;
	Tweener->removedFromManager = true;
	VessaTweenTickWatch::NoteChange();
	if (!Tweener->IsRooted() && !IsGarbageCollecting()) Tweener->MarkAsGarbage();
}

void UVessaTweenManager::KillIfRegistered(UVessaTweener* Tweener, bool callComplete)
{
	if (IsLiveTweener(Tweener) && tweenerList.Contains(Tweener)) Tweener->Kill(callComplete);
}

void UVessaTweenManager::KillAllTweens(bool callComplete)
{
	DetachWalks();
	TArray<TObjectPtr<UVessaTweener>> Taken = std::move(tweenerList);
	tweenerList.Reset();
	tickSlots.Reset();
	for (UVessaTweener* Tweener : Taken)
	{
		if (!IsLiveTweener(Tweener)) continue;
		Tweener->Kill(callComplete);
		if (Tweener->killed)
			RetireTweener(Tweener);
		else if (!tweenerList.Contains(Tweener))
			AddListed(Tweener);
	}
}

void UVessaTweenManager::KillAllTweensOnTarget(UObject* WorldContextObject, UObject* TargetObject, bool callComplete)
{
	UVessaTweenManager* Manager = FindForObject(WorldContextObject);
	if (!Manager) return;
	const TArray<TObjectPtr<UVessaTweener>> Copy = Manager->tweenerList;
	for (UVessaTweener* Tweener : Copy)
	{
		if (!IsLiveTweener(Tweener)) continue;
		if (TargetObject && !Tweener->IsIn(TargetObject)) continue;
		Tweener->Kill(callComplete);
	}
}
