/*
 * Offers streaming-style loading on top of blocking loads: a request only queues a handle, and
 * ProcessAsyncLoading later loads its targets and runs its callback. The queue and the call
 * counter are shared by all managers, while each manager keeps the handles it was asked to manage.
 * Nothing queued completes unless ProcessAsyncLoading is called repeatedly.
 */
#include "ObjectSystem.h"
#include "Engine/StreamableManager.h"
#include "UObject/SavePackage.h"

namespace
{
int32 GAsyncLoadingCalls = 0;

// Allocated once and never freed, so the queue stays usable while other static objects are
// destroyed at exit.
std::vector<TSharedPtr<FStreamableHandle>>& PendingHandles()
{
	static auto* Pending = new std::vector<TSharedPtr<FStreamableHandle>>();
	return *Pending;
}
}

void FStreamableHandle::CancelHandle()
{
	// Cancelling after completion changes nothing; loaded assets stay listed until ReleaseHandle.
	if (bLoadCompleted) return;
	bCanceled = true;
	Complete.Unbind();
}

void FStreamableHandle::ReleaseHandle()
{
	bReleased = true;
	LoadedAssets.Empty();
}

void FStreamableHandle::AddReferencedObjects(FReferenceCollector& Collector)
{
	for (UObject*& Object : LoadedAssets) Collector.AddReferencedObject(Object);
}

FStreamableManager::~FStreamableManager()
{
	// Keeps callbacks of managed requests from running after the manager is gone. Handles
	// requested without management are not in this list and stay queued.
	for (const TSharedPtr<FStreamableHandle>& Handle : ManagedHandles) Handle->CancelHandle();
}

TSharedPtr<FStreamableHandle> FStreamableManager::RequestAsyncLoad(const TArray<FSoftObjectPath>& TargetsToStream, FStreamableDelegate DelegateToCall,
	int32 Priority, bool bManageActiveHandle, bool bStartStalled, const FString& DebugName)
{
	(void)Priority;
	(void)bStartStalled;
	TArray<FSoftObjectPath> Targets;
	for (const FSoftObjectPath& Path : TargetsToStream)
	{
		if (!Path.IsNull()) Targets.Add(Path);
	}
	// Nothing to load gives no handle, and the delegate is not called: the caller answers itself.
	if (Targets.IsEmpty()) return nullptr;
	TSharedPtr<FStreamableHandle> Handle = MakeShared<FStreamableHandle>();
	Handle->Requested = std::move(Targets);
	Handle->Complete = std::move(DelegateToCall);
	Handle->DebugName = DebugName;
	Handle->RequestedAt = GAsyncLoadingCalls;
	PendingHandles().push_back(Handle);
	if (bManageActiveHandle) ManagedHandles.Add(Handle);
	return Handle;
}

TSharedPtr<FStreamableHandle> FStreamableManager::RequestAsyncLoad(const FSoftObjectPath& TargetToStream, FStreamableDelegate DelegateToCall,
	int32 Priority, bool bManageActiveHandle, bool bStartStalled, const FString& DebugName)
{
	return RequestAsyncLoad(TArray<FSoftObjectPath>{TargetToStream}, std::move(DelegateToCall), Priority, bManageActiveHandle, bStartStalled, DebugName);
}

UObject* FStreamableManager::LoadSynchronous(const FSoftObjectPath& Target, bool bManageActiveHandle)
{
	UObject* Loaded = Target.TryLoad();
	// A failed load gets no handle.
	if (Loaded && bManageActiveHandle)
	{
		TSharedPtr<FStreamableHandle> Handle = MakeShared<FStreamableHandle>();
		Handle->Requested.Add(Target);
		Handle->LoadedAssets.Add(Loaded);
		Handle->bLoadCompleted = true;
		ManagedHandles.Add(Handle);
	}
	return Loaded;
}

bool FStreamableManager::IsAsyncLoadComplete(const FSoftObjectPath& Target) const
{
	// Asks only whether the object can be found now, whoever loaded it; no request is looked up.
	return Target.ResolveObject() != nullptr;
}

void ProcessAsyncLoading()
{
	const int32 Call = ++GAsyncLoadingCalls;
	// A request is answered by the second call after it was made, so its callback always runs
	// in a later frame than the request, wherever in the frame the loop calls this.
	std::vector<TSharedPtr<FStreamableHandle>> Due;
	std::vector<TSharedPtr<FStreamableHandle>>& Pending = PendingHandles();
	for (auto It = Pending.begin(); It != Pending.end();)
	{
		if ((*It)->bCanceled) { It = Pending.erase(It); continue; }
		// A request made when the counter was 5 is passed over by call 6 and taken by call 7.
		if ((*It)->RequestedAt <= Call - 2)
		{
			// Due handles leave the queue before any callback runs, because a callback may request
			// another load and grow the vector, which would invalidate the iterator.
			Due.push_back(*It);
			It = Pending.erase(It);
			continue;
		}
		++It;
	}
	for (const TSharedPtr<FStreamableHandle>& Handle : Due)
	{
		if (Handle->bCanceled) continue;
		for (const FSoftObjectPath& Path : Handle->Requested)
		{
			// Targets that fail to load are left out, so LoadedAssets can be shorter than
			// Requested, and the callback still runs.
			if (UObject* Loaded = Path.TryLoad()) Handle->LoadedAssets.Add(Loaded);
		}
		// Set before the callback, so code in it sees a finished handle.
		Handle->bLoadCompleted = true;
		// A callback may cancel later handles of this batch; those are skipped above.
		FStreamableDelegate Callback = std::move(Handle->Complete);
		// The delegate is moved to a local and the handle's copy cleared, so the handle no longer
		// holds on to whatever the callback captured.
		Handle->Complete.Unbind();
		Callback.ExecuteIfBound();
	}
}
