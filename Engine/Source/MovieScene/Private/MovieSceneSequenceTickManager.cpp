/*
 * Drives the sequence players of a world from one tickable object and batches their evaluations.
 * Clients are grouped by rounded interval and pause behaviour; when a group is due, its clients
 * tick and queue updates on the group's runner, which is then flushed once. All groups share one
 * linker, and latent actions run after the last group. The runner keeps at most one queued update
 * per instance and drains its queue in batches, including whatever is queued while a batch runs.
 */
#include "MovieSceneSequenceTickManager.h"
#include "EntitySystem/MovieSceneEntitySystemLinker.h"
#include "EntitySystem/MovieSceneEntitySystemRunner.h"

#include "Engine/World.h"
#include "Tickable.h"
#include "UObject/GCObject.h"

// Connects the engine's tick to the manager and ties the manager's lifetime to its world. It is
// rooted on construction and unrooted at world cleanup, after which garbage collection can take
// it.
struct UMovieSceneSequenceTickManager::FWorldTick : FTickableGameObject
{
	explicit FWorldTick(UMovieSceneSequenceTickManager* InOwner) : Owner(InOwner)
	{
		// Nothing in the world refers to its manager; it lives until the world is cleaned up.
		InOwner->AddToRoot();
		World = InOwner->GetTypedOuter<UWorld>();
		// The delegate fires for every world, so the cleaned one is compared with the manager's
		// own before unrooting.
		CleanupHandle = FWorldDelegates::OnWorldCleanup.AddLambda([this](UWorld* Cleaned, bool, bool) {
			if (Cleaned == World.Get() && Owner.IsValid())
			{
				Owner->RemoveFromRoot();
			}
		});
	}
	// The lambda holds a raw pointer to this object and must not outlive it.
	~FWorldTick() override { FWorldDelegates::OnWorldCleanup.Remove(CleanupHandle); }
	void Tick(float DeltaTime) override
	{
		if (UMovieSceneSequenceTickManager* Manager = Owner.Get())
		{
			Manager->TickSequenceActors(DeltaTime);
		}
	}
	ETickableTickType GetTickableTickType() const override { return ETickableTickType::Always; }
	// Ticks during pause too, because groups with bTickWhenPaused have to run. TickSequenceActors
	// skips the others.
	bool IsTickableWhenPaused() const override { return true; }
	UWorld* GetTickableGameObjectWorld() const override { return Owner.IsValid() ? Owner->GetTypedOuter<UWorld>() : nullptr; }

	TWeakObjectPtr<UMovieSceneSequenceTickManager> Owner;
	TWeakObjectPtr<UWorld> World;
	FDelegateHandle CleanupHandle;
};

UMovieSceneSequenceTickManager::UMovieSceneSequenceTickManager() = default;
// Defined here, where FWorldTick is complete, since destroying the owned tick object needs the
// full type.
UMovieSceneSequenceTickManager::~UMovieSceneSequenceTickManager() = default;

UMovieSceneSequenceTickManager* UMovieSceneSequenceTickManager::Get(UObject* PlaybackContext)
{
	UWorld* World = PlaybackContext ? PlaybackContext->GetWorld() : nullptr;
	// A world being torn down gets no manager, so callers have to handle null.
	if (!IsValid(World) || World->IsTearingDown())
	{
		return nullptr;
	}
	static const FName ManagerName(TEXT("GlobalMovieSceneSequenceTickManager"));
	// The fixed name with the world as outer gives one manager per world: the first call creates
	// it, later ones find it.
	if (UObject* Found = StaticFindObjectFast(UMovieSceneSequenceTickManager::StaticClass(), World, ManagerName, true))
	{
		return static_cast<UMovieSceneSequenceTickManager*>(Found);
	}
	UMovieSceneSequenceTickManager* Manager = NewObject<UMovieSceneSequenceTickManager>(World, ManagerName, RF_Transient);
	if (Manager)
	{
		Manager->WorldTick = MakeUnique<FWorldTick>(Manager);
	}
	return Manager;
}

// Intervals that round to the same number of milliseconds share a group, provided they treat pause
// alike. The pointer is good only until Groups grows.
UMovieSceneSequenceTickManager::FTickGroup* UMovieSceneSequenceTickManager::FindGroup(const FMovieSceneSequenceTickInterval& Interval)
{
	const int32 Ms = Interval.RoundTickIntervalMs();
	for (FTickGroup& Group : Groups)
	{
		if (Group.RoundedIntervalMs == Ms && Group.bTickWhenPaused == Interval.bTickWhenPaused)
		{
			return &Group;
		}
	}
	return nullptr;
}

UMovieSceneSequenceTickManager::FTickGroup& UMovieSceneSequenceTickManager::FindOrAddGroup(const FMovieSceneSequenceTickInterval& Interval)
{
	if (FTickGroup* Found = FindGroup(Interval))
	{
		return *Found;
	}
	// Adding may move the array, so references to other groups must not be held across this call.
	FTickGroup& Group = Groups.AddDefaulted_GetRef();
	Group.RoundedIntervalMs = Interval.RoundTickIntervalMs();
	Group.bTickWhenPaused = Interval.bTickWhenPaused;
	Group.Interval = Interval;
	return Group;
}

void UMovieSceneSequenceTickManager::RegisterTickClient(const FMovieSceneSequenceTickInterval& Interval, UObject* Client)
{
	if (!Client || !dynamic_cast<IMovieSceneSequenceTickManagerClient*>(Client))
	{
		return;
	}
	// Removing the client first keeps it in a single group; registering with another interval
	// therefore moves it.
	UnregisterTickClient(Client);
	FindOrAddGroup(Interval).Clients.Add(Client);
}

void UMovieSceneSequenceTickManager::UnregisterTickClient(UObject* Client)
{
	for (FTickGroup& Group : Groups)
	{
		// Runs backwards so that a removal doesn't shift entries still to be checked. An emptied
		// group stays, along with its runner.
		for (int32 Index = Group.Clients.Num() - 1; Index >= 0; --Index)
		{
			if (Group.Clients[Index].Get() == Client)
			{
				Group.Clients.RemoveAt(Index);
			}
		}
	}
}

int32 UMovieSceneSequenceTickManager::NumClients() const
{
	int32 Count = 0;
	for (const FTickGroup& Group : Groups)
	{
		for (const TWeakObjectPtr<UObject>& Client : Group.Clients)
		{
			// Entries are weak, and those whose object is gone aren't counted.
			Count += Client.IsValid() ? 1 : 0;
		}
	}
	return Count;
}

TSharedPtr<FMovieSceneEntitySystemRunner> UMovieSceneSequenceTickManager::GetRunner(const FMovieSceneSequenceTickInterval& Interval) const
{
	const FTickGroup* Group = const_cast<UMovieSceneSequenceTickManager*>(this)->FindGroup(Interval);
	// Null both when no group matches and when the group hasn't needed a runner yet;
	// FindOrCreateRunner fills in either.
	return Group ? Group->Runner : nullptr;
}

TSharedPtr<FMovieSceneEntitySystemRunner> UMovieSceneSequenceTickManager::FindOrCreateRunner(const FMovieSceneSequenceTickInterval& Interval)
{
	FTickGroup& Group = FindOrAddGroup(Interval);
	if (!Group.Runner)
	{
		Group.Runner = MakeShared<FMovieSceneEntitySystemRunner>(GetLinker());
	}
	return Group.Runner;
}

UMovieSceneEntitySystemLinker* UMovieSceneSequenceTickManager::GetLinker()
{
	if (!Linker)
	{
		Linker = NewObject<UMovieSceneEntitySystemLinker>(this, NAME_None, RF_Transient);
	}
	return Linker;
}

void UMovieSceneSequenceTickManager::AddLatentAction(FMovieSceneSequenceLatentActionDelegate Delegate)
{
	LatentActions.Add(std::move(Delegate));
}

void UMovieSceneSequenceTickManager::ClearLatentActions(UObject* Object)
{
	for (int32 Index = LatentActions.Num() - 1; Index >= 0; --Index)
	{
		if (LatentActions[Index].IsBoundToObject(Object))
		{
			LatentActions.RemoveAt(Index);
		}
	}
}

void UMovieSceneSequenceTickManager::RunLatentActions()
{
	// Actions may queue more; those run in the same pass, in order.
	for (int32 Index = 0; Index < LatentActions.Num(); ++Index)
	{
		// Copied, because the action may add to LatentActions and so move the array while it is
		// running.
		const FMovieSceneSequenceLatentActionDelegate Action = LatentActions[Index];
		Action.ExecuteIfBound();
	}
	LatentActions.Reset();
}

void UMovieSceneSequenceTickManager::TickSequenceActors(float DeltaSeconds)
{
	const UWorld* World = GetTypedOuter<UWorld>();
	const bool bPaused = World && World->IsPaused();
	const bool bWasTicking = bTicking;
	bTicking = true;
	// Goes by index and looks the group up afresh each time, since a ticking client may add groups
	// and move the array. Groups added that way are reached in the same pass.
	for (int32 GroupIndex = 0; GroupIndex < Groups.Num(); ++GroupIndex)
	{
		// Skipped before time is added, so a paused group doesn't catch up on the pause
		// afterwards.
		if (bPaused && !Groups[GroupIndex].bTickWhenPaused)
		{
			continue;
		}
		Groups[GroupIndex].Accumulated += DeltaSeconds;
		const float Interval = static_cast<float>(Groups[GroupIndex].RoundedIntervalMs) / 1000.0f;
		// With an interval of 33 ms and ticks of 16 ms, the sum is 16, 32, then 48, and the group
		// runs on the third tick. An interval of zero runs on every tick.
		if (Groups[GroupIndex].RoundedIntervalMs > 0 && Groups[GroupIndex].Accumulated < Interval)
		{
			continue;
		}
		// Clients receive the whole accumulated time, 48 ms in that case, so nothing is carried
		// over when the sum is reset.
		const float Delta = Groups[GroupIndex].Accumulated;
		Groups[GroupIndex].Accumulated = 0.0f;
		TSharedPtr<FMovieSceneEntitySystemRunner> Runner = FindOrCreateRunner(Groups[GroupIndex].Interval);
		// Iterates over a copy because clients may register or unregister while ticking. Being
		// weak, the entries also cover clients destroyed on the way.
		const TArray<TWeakObjectPtr<UObject>> Clients = Groups[GroupIndex].Clients;
		for (const TWeakObjectPtr<UObject>& Weak : Clients)
		{
			if (IMovieSceneSequenceTickManagerClient* Client = dynamic_cast<IMovieSceneSequenceTickManagerClient*>(Weak.Get()))
			{
				Client->TickFromSequenceTickManager(Delta, Runner.Get());
			}
		}
		// One flush after all clients have ticked evaluates their queued updates together.
		if (Runner && Runner->HasQueuedUpdates())
		{
			Runner->Flush();
		}
	}
	bTicking = bWasTicking;
	RunLatentActions();
}

void UMovieSceneSequenceTickManager::BeginDestroy()
{
	// Dropping the tick object first ends both ticking and the cleanup callback before the rest is
	// released.
	WorldTick.reset();
	Groups.Reset();
	LatentActions.Reset();
	Super::BeginDestroy();
}

void UMovieSceneSequenceTickManager::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	Super::AddReferencedObjects(InThis, Collector);
}

// Runner -----------------------------------------------------------------------------------------

FMovieSceneEntitySystemRunner::~FMovieSceneEntitySystemRunner()
{
	if (UMovieSceneEntitySystemLinker* Target = Linker.Get())
	{
		// The linker was handed a raw pointer to this runner, so it has to be withdrawn before the
		// runner goes away.
		Target->RemoveQueuedRunner(this);
	}
}

bool FMovieSceneEntitySystemRunner::HasQueuedUpdates(UE::MovieScene::FInstanceHandle Instance) const
{
	return QueuedSlots.Contains(Instance);
}

void FMovieSceneEntitySystemRunner::QueueUpdate(const FMovieSceneContext& Context, UE::MovieScene::FInstanceHandle Instance, FPostEvaluation PostEvaluation)
{
	// A newer update of the same instance replaces a queued one.
	if (const int32* Slot = QueuedSlots.Find(Instance))
	{
		FUpdate& Update = Queue[*Slot];
		Update.Context.CurrentTime = Context.CurrentTime;
		Update.Context.Status = Context.Status;
		// A jump in either update marks the merged one. Context fields not assigned here keep
		// their queued values.
		Update.Context.bHasJumped |= Context.bHasJumped;
		Update.Context.TimeOverride = Context.TimeOverride;
		// An update without a callback leaves the earlier one in place, so its owner still gets
		// called.
		if (PostEvaluation)
		{
			Update.PostEvaluation = std::move(PostEvaluation);
		}
		return;
	}
	// Queue.Num() is the index the next line fills, so the slot has to be recorded before the add.
	QueuedSlots.Add(Instance, Queue.Num());
	Queue.Add(FUpdate{Context, Instance, std::move(PostEvaluation)});
	if (UMovieSceneEntitySystemLinker* Target = Linker.Get())
	{
		Target->AddQueuedRunner(this);
	}
}

void FMovieSceneEntitySystemRunner::Flush(double BudgetMs)
{
	(void)BudgetMs;
	// A nested call returns at once; the loop of the outer call picks up whatever has been queued
	// meanwhile.
	if (bEvaluating)
	{
		return;
	}
	bEvaluating = true;
	while (Queue.Num() > 0)
	{
		// The batch is moved out and the slots cleared before evaluating, so updates queued during
		// it start a fresh queue for the next round instead of changing the batch.
		TArray<FUpdate> Batch = std::move(Queue);
		Queue.Reset();
		QueuedSlots.Reset();
		if (UMovieSceneEntitySystemLinker* Target = Linker.Get())
		{
			TArray<UMovieSceneEntitySystemLinker::FRootEvaluation> Evaluations;
			Evaluations.Reserve(Batch.Num());
			for (const FUpdate& Update : Batch)
			{
				// Instances destroyed since they were queued are left out of the evaluation,
				// though their callbacks still run below.
				if (Target->IsHandleValid(Update.Instance))
				{
					Evaluations.Add(UMovieSceneEntitySystemLinker::FRootEvaluation{Update.Instance, Update.Context});
				}
			}
			if (Evaluations.Num() > 0)
			{
				Target->EvaluateAll(Evaluations);
			}
		}
		// Callbacks wait until the whole batch is evaluated, so each one sees the results of all
		// its instances.
		for (FUpdate& Update : Batch)
		{
			if (Update.PostEvaluation)
			{
				Update.PostEvaluation();
			}
		}
	}
	bEvaluating = false;
	if (UMovieSceneEntitySystemLinker* Target = Linker.Get())
	{
		Target->RemoveQueuedRunner(this);
	}
}

void FMovieSceneEntitySystemRunner::EvaluateNow(const FMovieSceneContext& Context, UE::MovieScene::FInstanceHandle Instance)
{
	if (bEvaluating)
	{
		// During an evaluation the update can only be queued, and it runs in a later round of the
		// active Flush. The caller therefore can't count on results when this returns.
		QueueUpdate(Context, Instance);
		return;
	}
	// What was queued before runs first, each instance in its own evaluation.
	if (HasQueuedUpdates(Instance))
	{
		Flush();
	}
	QueueUpdate(Context, Instance);
	// Flushes the whole queue, so updates waiting for other instances are evaluated along with
	// this one.
	Flush();
}

void FMovieSceneEntitySystemRunner::DiscardQueuedUpdates(UE::MovieScene::FInstanceHandle Instance)
{
	if (!QueuedSlots.Contains(Instance))
	{
		return;
	}
	for (int32 Index = Queue.Num() - 1; Index >= 0; --Index)
	{
		if (Queue[Index].Instance == Instance)
		{
			Queue.RemoveAt(Index);
		}
	}
	// Removal shifts the later entries, so the slots are rebuilt: after dropping the first of
	// three, the others move from 1 and 2 to 0 and 1.
	QueuedSlots.Reset();
	for (int32 Index = 0; Index < Queue.Num(); ++Index)
	{
		QueuedSlots.Add(Queue[Index].Instance, Index);
	}
}
