#pragma once
// What a frame of tweening reads and writes of each tweener, kept out of the tweener objects.
// A tweener's timing members are references into its two records here; the records of all
// tweeners lie side by side in large blocks, so the manager's walk over many thousands of
// tweens reads a few dense arrays instead of the first cache lines of as many objects.
#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaTweenTypes.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

using FVessaTweenCurveFunction = float (*)(float, float, float, float);

// A float tweener's setter as its tick record holds it. A binding that fits (a lambda with a
// pointer, a static function) is copied into the record itself, so that a tick calls it
// from the lines it has read already instead of waiting on a heap line of its own; a larger one
// lives on the heap, as in a delegate. Calls, binds and copies as the delegate does.
class FVessaTweenFloatSetter
{
public:
	using FDelegate = FVessaTweenFloatSetterFunction;
	using FInstance = FDelegate::FInstance;

	FVessaTweenFloatSetter() = default;
	FVessaTweenFloatSetter(const FDelegate& Delegate) : Instance(Place(Delegate.GetDelegateInstance())) {}
	FVessaTweenFloatSetter(const FVessaTweenFloatSetter& Other) : Instance(Place(Other.Instance)) {}
	FVessaTweenFloatSetter& operator=(const FVessaTweenFloatSetter& Other)
	{
		if (this != &Other) Assign(Other.Instance);
		return *this;
	}
	FVessaTweenFloatSetter& operator=(FVessaTweenFloatSetter&& Other) noexcept
	{
		if (this == &Other) return *this;
		if (Other.Instance && !Other.HoldsInline())
		{
			Drop();
			Instance = Other.Instance;
			Other.Instance = nullptr;
			return *this;
		}
		Assign(Other.Instance);
		Other.Drop();
		return *this;
	}
	FVessaTweenFloatSetter& operator=(const FDelegate& Delegate)
	{
		Assign(Delegate.GetDelegateInstance());
		return *this;
	}
	~FVessaTweenFloatSetter() { Drop(); }

	bool IsBound() const { return Instance && Instance->IsSafeToExecute(); }
	bool ExecuteIfBound(float Value) const { return Instance && Instance->ExecuteIfSafe(Value); }
	void Unbind() { Drop(); }
	const FInstance* GetDelegateInstance() const { return Instance; }
	bool HoldsInline() const { return IsInStorage(Instance); }

private:
	bool IsInStorage(const FInstance* At) const
	{
		const std::uintptr_t Address = reinterpret_cast<std::uintptr_t>(At);
		const std::uintptr_t Start = reinterpret_cast<std::uintptr_t>(Storage);
		return Address >= Start && Address < Start + sizeof(Storage);
	}
	FInstance* Place(const FInstance* Source)
	{
		if (!Source) return nullptr;
		if (FInstance* Inline = Source->CloneInto(Storage, sizeof(Storage))) return Inline;
		return Source->Clone();
	}
	void Assign(const FInstance* Source)
	{
		if (!Instance)
		{
			Instance = Place(Source);
			return;
		}
		// A binding replaced, perhaps from inside its own call: the new one goes to the heap, so
		// that the bytes of one still running are not written over under it. The copy comes
		// first, since the source may belong to what the old binding holds.
		FInstance* Copy = Source ? Source->Clone() : nullptr;
		Drop();
		Instance = Copy;
	}
	void Drop()
	{
		FInstance* Old = Instance;
		// Unbound before the binding's destructor runs, which may look at the setter.
		Instance = nullptr;
		if (!Old) return;
		if (IsInStorage(Old))
			std::destroy_at(Old);
		else
			delete Old;
	}

	FInstance* Instance = nullptr;
	alignas(8) unsigned char Storage[24];
};

// What every tick of every type asks of every listed tweener: its type, whether it goes, and
// the two objects whose life decides whether it may still run.
struct FVessaTweenTickKey
{
	EVessaTweenTickType tickType = EVessaTweenTickType::DuringPhysics;
	bool killed = false;
	bool removedFromManager = false;
	// Never anything but zero: the first four bytes then tell the three above, and a tick's walk
	// compares them in one go.
	uint8 zeroByte = 0;
	// The tweener's own slot in the object array and its outer, both fixed when it is made.
	int32 ownerIndex = INDEX_NONE;
	FWeakObjectPtr outer;
};

// A field of the tick state that the state's flags tell of: it reads as its value, and only
// the state's setters write it, so that the flags stay true whoever changes it and when.
template <typename T>
class TVessaTweenFlaggedField
{
public:
	constexpr TVessaTweenFlaggedField(T InValue) : Value(InValue) {}
	operator T() const { return Value; }
	TVessaTweenFlaggedField& operator=(T) = delete;

private:
	friend struct FVessaTweenTickState;
	T Value;
};

// The rest of a frame's state: timing, loop counters, and for a plain float tweener the whole
// value step (ease, start and change, setter, update callbacks).
struct FVessaTweenTickState
{
	bool started = false;
	bool paused = false;
	bool reversed = false;
	bool affectByGamePause = true;
	bool affectByTimeDilation = true;
	bool autoKill = true;
	TVessaTweenFlaggedField<EVessaTweenLoop> loopType = EVessaTweenLoop::Once;
	// What a tick's lean loop would otherwise test of the fields below on every step, kept by
	// their setters: a tick then reads it with the flags above in one word.
	uint8 plainFlags = 0;
	// The float tweener itself (not a subclass): its frame needs nothing of the object.
	static constexpr uint8 PlainFloatFlag = 1;
	// A built-in ease, and a delay and duration finite and not negative (nor -0).
	static constexpr uint8 ReadyFlag = 2;
	// A loop that never ends.
	static constexpr uint8 EndlessFlag = 4;
	float elapsedTime = 0.0f;
	TVessaTweenFlaggedField<float> delay = 0.0f;
	TVessaTweenFlaggedField<float> duration = 0.0f;
	float timeScale = 1.0f;
	TVessaTweenFlaggedField<int32> loopCount = 0;
	int32 loopCycleCount = 0;
	int32 loopCycleBase = 0;
	int32 generation = 0;
	// The built-in ease in use; null while a curve asset or copied curve eases the tween.
	TVessaTweenFlaggedField<FVessaTweenCurveFunction> curve = nullptr;
	float startFloat = 0.0f;
	float changeFloat = 0.0f;
	// Set once a cycle start or cycle complete callback is added (they are never taken away):
	// until then a cycle's end calls nothing of the object's.
	bool bCycleCallbacks = false;
	FVessaTweenFloatSetter floatSetter;
	FVessaTweenFloatCallbackList onUpdate;

	EVessaTweenLoop GetLoopType() const { return loopType; }
	int32 GetLoopCount() const { return loopCount; }
	float GetDelay() const { return delay; }
	float GetDuration() const { return duration; }
	void SetLoopType(EVessaTweenLoop Value)
	{
		loopType.Value = Value;
		UpdateFlags();
	}
	void SetLoopCount(int32 Value)
	{
		loopCount.Value = Value;
		UpdateFlags();
	}
	void SetDelay(float Value)
	{
		delay.Value = Value;
		UpdateFlags();
	}
	void SetDuration(float Value)
	{
		duration.Value = Value;
		UpdateFlags();
	}
	void SetCurve(FVessaTweenCurveFunction Value)
	{
		curve.Value = Value;
		UpdateFlags();
	}
	bool IsPlainFloat() const { return (plainFlags & PlainFloatFlag) != 0; }
	void SetPlainFloat(bool bValue) { plainFlags = static_cast<uint8>((plainFlags & ~PlainFloatFlag) | (bValue ? PlainFloatFlag : 0)); }

	// All cycles the loop allows are done (noted on an earlier frame).
	bool HasFinishedCycles() const
	{
		return loopCycleCount > 0 && (loopType == EVessaTweenLoop::Once || (loopCount >= 0 && loopCycleCount >= loopCount));
	}
	// Where a frame moves the elapsed time. Endless loops keep it within one cycle of the delay:
	// InOutCycleBase takes the cycles taken off.
	float AdvancedTime(float DilatedDeltaTime, float RealDeltaTime, int32& InOutCycleBase) const
	{
		const float Delta = affectByTimeDilation ? DilatedDeltaTime : RealDeltaTime;
		float Time = elapsedTime + Delta * timeScale;
		if (loopType != EVessaTweenLoop::Once && loopCount < 0 && duration > 0.0f)
		{
			const int32 Cycles = loopCycleCount - InOutCycleBase;
			if (Cycles > 0)
			{
				Time -= static_cast<float>(Cycles) * duration;
				InOutCycleBase = loopCycleCount;
			}
		}
		return Time;
	}
	// The time within the current cycle at an elapsed time and cycle base.
	float CycleTime(float Elapsed, int32 CycleBase) const
	{
		return Elapsed - delay - static_cast<float>(loopCycleCount - CycleBase) * duration;
	}
	bool HasSaneTimings() const { return std::isfinite(delay.Value) && delay >= 0.0f && std::isfinite(duration.Value) && duration >= 0.0f; }

private:
	// Finite and not negative, told by the bits alone (-0 is not among them).
	static bool IsPositiveFinite(float Value) { return std::bit_cast<uint32>(Value) < 0x7F800000u; }
	void UpdateFlags()
	{
		const bool bReady = curve.Value && IsPositiveFinite(delay.Value) && IsPositiveFinite(duration.Value);
		const bool bEndless = loopType.Value != EVessaTweenLoop::Once && loopCount.Value < 0;
		plainFlags = static_cast<uint8>((plainFlags & PlainFloatFlag) | (bReady ? ReadyFlag : 0) | (bEndless ? EndlessFlag : 0));
	}
};

// A tweener's public view of one flagged field of its tick state: it reads as the value, and a
// write goes through the state's setter, whoever writes and whenever.
template <typename T, T (FVessaTweenTickState::*Get)() const, void (FVessaTweenTickState::*Set)(T)>
class TVessaTweenStateField
{
public:
	explicit TVessaTweenStateField(FVessaTweenTickState& InState) : State(InState) {}
	operator T() const { return (State.*Get)(); }
	TVessaTweenStateField& operator=(T Value)
	{
		(State.*Set)(Value);
		return *this;
	}
	TVessaTweenStateField& operator=(const TVessaTweenStateField& Other) { return *this = static_cast<T>(Other); }
	TVessaTweenStateField& operator+=(T Value) { return *this = static_cast<T>(static_cast<T>(*this) + Value); }
	TVessaTweenStateField& operator-=(T Value) { return *this = static_cast<T>(static_cast<T>(*this) - Value); }

private:
	FVessaTweenTickState& State;
};

// The blocks the records live in. Blocks never move, so a record's address holds for its
// tweener's life; the lowest free slot goes first, so tweeners made one after another lie in
// address order and a long-running game keeps its records packed. The records are game-thread
// data like the tweeners; the lock only guards the slot bookkeeping against objects made on
// other threads.
class VESSATWEEN_API FVessaTweenTickPool
{
public:
	static FVessaTweenTickPool& Get();

	int32 Allocate();
	// Resets the slot's records (dropping their callbacks) and frees it.
	void Release(int32 Slot);

	// A tweener's two records side by side: a tick of one type reads both of each of its own and
	// passes over the others', so apart they would cost it every line of the key array as well.
	// Two whole cache lines from a block's start, which is a line's.
	struct alignas(64) FRecord
	{
		FVessaTweenTickKey Key;
		FVessaTweenTickState State;
	};

	FRecord& Record(int32 Slot) { return Blocks[static_cast<size_t>(Slot) >> BlockShift]->Records[static_cast<size_t>(Slot) & (BlockSize - 1)]; }
	FVessaTweenTickKey& Key(int32 Slot) { return Record(Slot).Key; }
	FVessaTweenTickState& State(int32 Slot) { return Record(Slot).State; }

private:
	static constexpr int32 BlockShift = 12;
	static constexpr int32 BlockSize = 1 << BlockShift;
	static constexpr int32 MaxBlocks = 4096;
	struct FBlock
	{
		FRecord Records[BlockSize];
	};
	// Blocks are carved from regions of one huge page each, which the kernel may back as one.
	static constexpr size_t RegionBytes = size_t(2) << 20;
	static_assert(RegionBytes % sizeof(FBlock) == 0);
	void* CarveBlock();
	char* RegionCursor = nullptr;
	char* RegionEnd = nullptr;
	std::array<FBlock*, MaxBlocks> Blocks{};
	int32 NumSlots = 0;
	std::vector<int32> FreeSlots; // a min-heap
	std::mutex Lock;
};
