/*
 * Builds a timeline out of child tweeners and plays it by handing its own local time to the
 * unfinished ones. Adding a child writes its place on the timeline into the child's delay, so
 * there is no separate table of start times. Finished children move from tweenerList to
 * finishedTweenerList, and the loop and restart paths move them back before playing again.
 * Callbacks can run in the middle of these walks, so the loops compare generation with the value
 * they began with and give up once it has changed. Children, callbacks and intervals can be added
 * only before the sequence starts.
 */
#include "VessaTweenerSequence.h"

#include "VessaCallTweeners.h"
#include "VessaTweenManager.h"

#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogVessaTweenSequence, Log, All);

namespace
{
// A child whose outer is gone counts as unusable even if the child itself still looks valid, and
// CompactChildLists then drops it from both lists.
bool IsUsableChild(const UVessaTweener* Child)
{
	if (!Child || Child->IsInvalidTweener()) return false;
	const UObject* Outer = Child->GetOuter();
	return ::IsValid(Outer);
}

// Cycles a child plays on the timeline. A looping child with count 0 plays one cycle, so it
// takes one cycle's room, not none.
float ChildCycles(const UVessaTweener* Child)
{
	if (Child->loopType == EVessaTweenLoop::Once || Child->loopCount == 0) return 1.0f;
	return static_cast<float>(Child->loopCount);
}

void ResetChildState(UVessaTweener* Child)
{
	++Child->generation;
	Child->elapsedTime = 0.0f;
	Child->reversed = false;
	Child->started = false;
	Child->loopCycleCount = Child->loopCycleBase = 0;
}
}

// Walks the candidate's nested sequences with an explicit stack, looking for this sequence. If an
// outer sequence already holds this one, adding the outer one here meets this one on the walk and
// is refused; otherwise playing either would recurse without end. Adding a sequence to itself is
// caught on the first pop.
bool UVessaTweenerSequence::WouldFormCycle(const UVessaTweener* candidate) const
{
	const UVessaTweenerSequence* First = Cast<UVessaTweenerSequence>(candidate);
	if (!First) return false;
	TArray<const UVessaTweenerSequence*> Stack;
	TArray<const UVessaTweenerSequence*> Visited;
	Stack.Add(First);
	while (Stack.Num() > 0)
	{
		const UVessaTweenerSequence* Current = Stack.Pop();
		if (Current == this) return true;
		if (!Current || Current->IsInvalidTweener() || Visited.Contains(Current)) continue;
		Visited.Add(Current);
		for (const TArray<TObjectPtr<UVessaTweener>>* List : {&Current->tweenerList, &Current->finishedTweenerList})
			for (UVessaTweener* Child : *List)
				if (const UVessaTweenerSequence* Nested = Cast<UVessaTweenerSequence>(Child); Nested && !Nested->IsInvalidTweener())
					Stack.Add(Nested);
	}
	return false;
}

bool UVessaTweenerSequence::CanAdd(const UVessaTweener* Child, float Time, bool bCheckTime) const
{
	if (!Child || Child->IsInvalidTweener()) return false;
	if (WouldFormCycle(Child)) return false;
	if (Child->IsA(UVessaTweenerFrame::StaticClass()) || Child->IsA(UVessaTweenerVirtual::StaticClass())) return false;
	if (!IsBeforeStart()) return false;
	if (tweenerList.Contains(Child)) return false;
	if (bCheckTime && !std::isfinite(Time)) return false;
	// A stale owner does not block the move: the child is refused here only while another valid
	// sequence still lists it.
	if (const UVessaTweenerSequence* Other = Cast<UVessaTweenerSequence>(Child->owningSequence.Get());
		Other && Other != this && !Other->IsInvalidTweener() && (Other->tweenerList.Contains(Child) || Other->finishedTweenerList.Contains(Child)))
	{
		UE_LOG(LogVessaTweenSequence, Warning, TEXT("%s already belongs to the sequence %s; a tweener plays in one sequence at a time, so %s does not take it."),
			*Child->GetName(), *Other->GetName(), *GetName());
		return false;
	}
	return true;
}

void UVessaTweenerSequence::PrepareChild(UVessaTweener* Child)
{
	Child->owningSequence = this;
	// An endless child plays once; other negative counts stay as they are.
	if (Child->loopType != EVessaTweenLoop::Once && Child->loopCount == -1) Child->loopCount = 1;
	// From here the sequence drives the child through SeekTo; left with its manager as well, the
	// child could be advanced from two places.
	UVessaTweenManager::RemoveFromOwningManager(Child);
}

UVessaTweenerSequence* UVessaTweenerSequence::AddChildAt(UVessaTweener* Child, float Time)
{
	PrepareChild(Child);
	const float Cycles = ChildCycles(Child);
	const float OwnDelay = Child->delay;
	ResetChildState(Child);
	Child->delay = OwnDelay + Time;
	tweenerList.Add(Child);
	lastInsertTime = Time;
	// A 2 second child with three cycles and its own delay of 0.5, placed at 1, gets delay 1.5 and
	// ends at 3 * 2 + 0.5 + 1 = 7.5. The sequence grows to that end if it was shorter and keeps
	// its length otherwise.
	const float End = Cycles * Child->duration + OwnDelay + Time;
	if (End > duration) duration = End;
	return this;
}

UVessaTweenerSequence* UVessaTweenerSequence::Append(UObject*, UVessaTweener* tweener)
{
	const float Time = FMath::Max(GetDuration(), 0.0f);
	if (!CanAdd(tweener, Time, true)) return this;
	return AddChildAt(tweener, Time);
}

UVessaTweenerSequence* UVessaTweenerSequence::Insert(UObject*, float timePosition, UVessaTweener* tweener)
{
	if (!CanAdd(tweener, timePosition, true)) return this;
	return AddChildAt(tweener, FMath::Max(timePosition, 0.0f));
}

// Starts the tweener together with the one added last. With an empty list there is nothing to
// join, so the call has no effect; an AppendInterval in between does not move the start.
UVessaTweenerSequence* UVessaTweenerSequence::Join(UObject*, UVessaTweener* tweener)
{
	const float Time = FMath::Max(lastInsertTime, 0.0f);
	if (tweenerList.Num() == 0 || !CanAdd(tweener, Time, true)) return this;
	return AddChildAt(tweener, Time);
}

UVessaTweenerSequence* UVessaTweenerSequence::Prepend(UObject*, UVessaTweener* tweener)
{
	if (!CanAdd(tweener, 0.0f, false)) return this;
	PrepareChild(tweener);
	CompactChildLists();
	// A child with a negative loop count (other than endless) never finishes inside the
	// sequence and takes no cycles' room; it must not pull everything else earlier.
	const float Length = FMath::Max(ChildCycles(tweener), 0.0f) * tweener->duration + tweener->delay;
	// Everything moves later by the new child's whole length, keeping the gaps: putting a 2 second
	// child with a 0.5 delay in front moves a child from 1 to 3.5.
	for (UVessaTweener* Child : tweenerList) Child->delay += Length;
	ResetChildState(tweener);
	tweenerList.Insert(tweener, 0);
	lastInsertTime = 0.0f;
	duration += Length;
	return this;
}

UVessaTweenerSequence* UVessaTweenerSequence::AppendInterval(UObject*, float interval)
{
	if (IsBeforeStart() && std::isfinite(interval) && interval >= 0.0f) duration += interval;
	return this;
}

UVessaTweenerSequence* UVessaTweenerSequence::PrependInterval(UObject*, float interval)
{
	if (!IsBeforeStart() || !std::isfinite(interval) || interval < 0.0f) return this;
	CompactChildLists();
	for (UVessaTweener* Child : tweenerList) Child->delay += interval;
	duration += interval;
	// Shifted with the children, so a following Join still lines up with the child added last.
	lastInsertTime += interval;
	return this;
}

UVessaTweenerSequence* UVessaTweenerSequence::AppendCallback(const FVessaTweenSimpleDynamicDelegate& callback)
{
	return InsertCallback(duration, callback);
}

UVessaTweenerSequence* UVessaTweenerSequence::InsertCallback(float timePosition, const FVessaTweenSimpleDynamicDelegate& callback)
{
	return InsertCallbackNative(timePosition, [callback]() { callback.ExecuteIfBound(); });
}

UVessaTweenerSequence* UVessaTweenerSequence::InsertCallbackNative(float time, TFunction<void()> callable)
{
	if (!IsBeforeStart() || !callable || !std::isfinite(time)) return this;
	UVessaTweenerCallback* Callback = NewObject<UVessaTweenerCallback>(this);
	if (!Callback) return this;
	const float At = FMath::Max(time, 0.0f);
	Callback->duration = 0.0f;
	// The small lead makes the callback fire on the frame that reaches its time.
	Callback->delay = FMath::Max(At - 0.0001f, 0.0f);
	Callback->onCompleteDelegate.AddLambda(std::move(callable));
	tweenerList.Add(Callback);
	lastInsertTime = At;
	duration = FMath::Max(GetDuration(), At);
	return this;
}

void UVessaTweenerSequence::CompactChildLists()
{
	const auto Unusable = [](const TObjectPtr<UVessaTweener>& Child) { return !IsUsableChild(Child.Get()); };
	tweenerList.RemoveAll(Unusable);
	finishedTweenerList.RemoveAll(Unusable);
}

void UVessaTweenerSequence::TweenAndApplyValue(float localTime)
{
	CompactChildLists();
	const int32 Generation = generation;
	// The loop walks a copy, since it moves finished children out of tweenerList itself and a
	// callback run by SeekTo may change the list too.
	const TArray<TObjectPtr<UVessaTweener>> Children = tweenerList;
	for (UVessaTweener* Child : Children)
	{
		if (!Child || Child->IsInvalidTweener()) continue;
		// The children all get the same local time; the delay holds the position, so a child at
		// 1.5 is still waiting at local time 1.
		const bool bRunning = Child->SeekTo(localTime);
		if (generation != Generation) return;
		if (!bRunning)
		{
			tweenerList.RemoveSingle(Child);
			finishedTweenerList.Add(Child);
		}
	}
}

// Readies the finished children for the next loop cycle. They all return to tweenerList before any
// of them is touched, so a callback that restarts the sequence midway finds them there.
void UVessaTweenerSequence::TurnFinishedChildren(bool bIncremental)
{
	CompactChildLists();
	const TArray<TObjectPtr<UVessaTweener>> Moved = std::move(finishedTweenerList);
	finishedTweenerList.Reset();
	for (UVessaTweener* Child : Moved) tweenerList.Add(Child);
	const int32 Generation = generation;
	for (UVessaTweener* Child : Moved)
	{
		if (!Child || Child->IsInvalidTweener()) continue;
		const int32 ChildGeneration = Child->generation;
		if (bIncremental)
			Child->SetValueForIncremental();
		else
			Child->OnRestartLoopEnd();
		if (generation != Generation) return;
		// The child was restarted or reset from a callback; clearing its counters now would undo
		// that.
		if (Child->generation != ChildGeneration) continue;
		Child->elapsedTime = 0.0f;
		Child->loopCycleCount = Child->loopCycleBase = 0;
		Child->reversed = false;
		Child->TweenAndApplyValue(0.0f);
		if (generation != Generation) return;
	}
}

void UVessaTweenerSequence::OnRestartLoopEnd() { TurnFinishedChildren(false); }

void UVessaTweenerSequence::SetValueForIncremental() { TurnFinishedChildren(true); }

void UVessaTweenerSequence::OnYoyoLoopEnd()
{
	CompactChildLists();
	// The sequence itself always runs forward; its children play the timeline mirrored.
	reversed = !reversed;
	const TArray<TObjectPtr<UVessaTweener>> Finished = std::move(finishedTweenerList);
	finishedTweenerList.Reset();
	for (UVessaTweener* Child : Finished)
	{
		if (!IsUsableChild(Child)) continue;
		if (Child->loopType != EVessaTweenLoop::Yoyo) Child->reversed = !Child->reversed;
		Child->elapsedTime = 0.0f;
		Child->loopCycleCount = Child->loopCycleBase = 0;
		// Mirrors the child's slot within the sequence: in a 5 second sequence a 2 second child
		// with delay 1 gets 5 - (2 + 1) = 2, and the next turn gives 5 - (2 + 2) = 1 again.
		Child->delay = duration - (ChildCycles(Child) * Child->duration + Child->delay);
		tweenerList.Add(Child);
	}
}

void UVessaTweenerSequence::ResetChildren()
{
	CompactChildLists();
	const int32 Generation = generation;
	// An odd count means the delays are currently mirrored, and one more turn restores them. The
	// parity has to be read before the loop counters are cleared below.
	if (loopType == EVessaTweenLoop::Yoyo && (loopCycleCount % 2) != 0)
	{
		// The timeline is mirrored: mirror every child back.
		reversed = true;
		for (UVessaTweener* Child : tweenerList) finishedTweenerList.Add(Child);
		tweenerList.Reset();
		OnYoyoLoopEnd();
	}
	for (UVessaTweener* Child : finishedTweenerList) tweenerList.Add(Child);
	finishedTweenerList.Reset();
	loopCycleCount = loopCycleBase = 0;
	// Latest start first: a property several children animate ends on the earliest one's start.
	tweenerList.StableSort([](const TObjectPtr<UVessaTweener>& A, const TObjectPtr<UVessaTweener>& B) { return A->delay > B->delay; });
	const TArray<TObjectPtr<UVessaTweener>> Children = tweenerList;
	for (UVessaTweener* Child : Children)
	{
		if (!Child || Child->IsInvalidTweener()) continue;
		if (Child->started)
		{
			const int32 ChildGeneration = Child->generation;
			Child->SetOriginValueForRestart();
			if (generation != Generation) return;
			if (Child->generation == ChildGeneration)
			{
				Child->TweenAndApplyValue(0.0f);
				if (generation != Generation) return;
			}
		}
		Child->elapsedTime = 0.0f;
		ResetChildState(Child);
	}
}

void UVessaTweenerSequence::SetOriginValueForRestart()
{
	CompactChildLists();
	for (UVessaTweener* Child : finishedTweenerList) tweenerList.Add(Child);
	finishedTweenerList.Reset();
	const int32 Generation = generation;
	const TArray<TObjectPtr<UVessaTweener>> Children = tweenerList;
	for (UVessaTweener* Child : Children)
	{
		if (!Child || Child->IsInvalidTweener()) continue;
		if (Child->elapsedTime > 0.0f || Child->started)
		{
			const int32 ChildGeneration = Child->generation;
			Child->SetOriginValueForRestart();
			if (generation != Generation) return;
			if (Child->generation == ChildGeneration)
			{
				Child->TweenAndApplyValue(0.0f);
				if (generation != Generation) return;
			}
		}
	}
	for (UVessaTweener* Child : Children)
		if (Child && !Child->IsInvalidTweener()) ResetChildState(Child);
}

void UVessaTweenerSequence::Restart()
{
	if (removedFromManager || IsInvalidTweener()) return;
	if (elapsedTime == 0.0f && !started) return;
	// Restart and Goto share this depth, as callbacks fired on the way may call either again; at
	// most 16 calls run inside one another and a further one is ignored.
	if (nestingDepth > 15) return;
	++nestingDepth;
	const int32 Generation = ++generation;
	killed = paused = false;
	started = false;
	ResetChildren();
	// A changed generation means a callback in ResetChildren has already restarted or moved the
	// sequence, and that newer request wins.
	if (generation == Generation) SeekTo(0.0f);
	--nestingDepth;
}

// Rewinds the children first and then seeks forward, so going back and going ahead take the same
// path and children play from their original values.
void UVessaTweenerSequence::Goto(float timePoint)
{
	if (killed || removedFromManager || IsInvalidTweener() || !std::isfinite(timePoint)) return;
	if (nestingDepth > 15) return;
	++nestingDepth;
	const int32 Generation = ++generation;
	const float Point = FMath::Max(FMath::Min(GetDuration(), timePoint), 0.0f);
	ResetChildren();
	if (generation == Generation)
	{
		// Point does not include the sequence's own delay, so it is added: asking for 12 on a 5
		// second sequence with delay 1 clamps to 5 and seeks to 6.
		const bool bRunning = SeekTo(delay + Point);
		if (!bRunning && !killed && !autoKill) paused = true;
	}
	--nestingDepth;
}
