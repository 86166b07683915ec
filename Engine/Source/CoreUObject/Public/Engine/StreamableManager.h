#pragma once
// Asynchronous loading of soft references. A request is answered on the game thread by
// ProcessAsyncLoading in a later frame (never inside the call that made it); a cancelled handle
// never calls back. An active handle keeps what it loaded alive.
#include "UObject/Object.h"
#include "UObject/GCObject.h"
#include "UObject/SoftObjectPath.h"
#include "Delegates/Delegate.h"

DECLARE_DELEGATE(FStreamableDelegate);

struct FStreamableHandle : public TSharedFromThis<FStreamableHandle>, public FGCObject
{
	bool HasLoadCompleted() const { return bLoadCompleted; }
	bool WasCanceled() const { return bCanceled; }
	bool IsLoadingInProgress() const { return !bLoadCompleted && !bCanceled; }
	bool IsActive() const { return !bCanceled && !bReleased; }
	// Stops the load: the callback is not called, now or later.
	void CancelHandle();
	// Drops the hold on the loaded objects.
	void ReleaseHandle();
	UObject* GetLoadedAsset() const { return LoadedAssets.IsEmpty() ? nullptr : LoadedAssets[0]; }
	void GetLoadedAssets(TArray<UObject*>& Out) const { Out = LoadedAssets; }
	const TArray<FSoftObjectPath>& GetRequestedAssets() const { return Requested; }
	FString GetDebugName() const { return DebugName; }

	void AddReferencedObjects(FReferenceCollector& Collector) override;
	FString GetReferencerName() const override { return TEXT("FStreamableHandle"); }

private:
	friend class FStreamableManager;
	friend void ProcessAsyncLoading();
	TArray<FSoftObjectPath> Requested;
	TArray<UObject*> LoadedAssets;
	FStreamableDelegate Complete;
	FString DebugName;
	int32 RequestedAt = 0;
	bool bLoadCompleted = false;
	bool bCanceled = false;
	bool bReleased = false;
};

class FStreamableManager
{
public:
	FStreamableManager() = default;
	~FStreamableManager();
	FStreamableManager(const FStreamableManager&) = delete;
	FStreamableManager& operator=(const FStreamableManager&) = delete;

	// Null paths are skipped; a request left with nothing to load returns no handle and never
	// calls DelegateToCall.
	TSharedPtr<FStreamableHandle> RequestAsyncLoad(const TArray<FSoftObjectPath>& TargetsToStream, FStreamableDelegate DelegateToCall = FStreamableDelegate(),
		int32 Priority = 0, bool bManageActiveHandle = false, bool bStartStalled = false, const FString& DebugName = TEXT("RequestAsyncLoad"));
	TSharedPtr<FStreamableHandle> RequestAsyncLoad(const FSoftObjectPath& TargetToStream, FStreamableDelegate DelegateToCall = FStreamableDelegate(),
		int32 Priority = 0, bool bManageActiveHandle = false, bool bStartStalled = false, const FString& DebugName = TEXT("RequestAsyncLoad"));
	// Loads now; null on failure.
	UObject* LoadSynchronous(const FSoftObjectPath& Target, bool bManageActiveHandle = false);
	template <typename T>
	T* LoadSynchronous(const TSoftObjectPtr<T>& Target) { return Cast<T>(LoadSynchronous(Target.ToSoftObjectPath())); }
	bool IsAsyncLoadComplete(const FSoftObjectPath& Target) const;

private:
	TArray<TSharedPtr<FStreamableHandle>> ManagedHandles;
};
