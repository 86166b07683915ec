#pragma once
// UVessaUIManagerWorldSubsystem: the per-world owner of the UI's frame work. It keeps the
// widgets waiting for the next layout pass, the behaviour components waiting to start and
// those that tick, the deferred transform notices, the widgets removed from their parents,
// and the world's root widgets.
#include "CoreMinimal.h"
#include "Containers/Set.h"
#include "Core/VessaLayoutQueue.h"
#include "Core/VessaUIManagerTeardownListener.h"
#include "Subsystems/WorldSubsystem.h"
#include "UObject/WeakObjectPtr.h"

class UVessaWidget;
class UVessaUIBehaviour;
class UVessaCanvas;
class UVessaBaseRaycaster;
class UWorld;

struct FVessaParkedWidget
{
	USTRUCT_BODY(FVessaParkedWidget, VessaGUI)

	UPROPERTY(Widget)
	TWeakObjectPtr<UVessaWidget> Widget;
	UPROPERTY(ParkedAtSeconds)
	double ParkedAtSeconds = 0.0;
};

class UVessaUIManagerWorldSubsystem : public UTickableWorldSubsystem
{
	UCLASS_BODY(UVessaUIManagerWorldSubsystem, UTickableWorldSubsystem, VessaGUI)

public:
	// The world's manager; null for a null, dead or manager-less world.
	static UVessaUIManagerWorldSubsystem* Get(const UWorld* World);
	// The manager an object belongs to: its world's, else the manager it was created in.
	static UVessaUIManagerWorldSubsystem* GetForObject(const UObject* Object);

	void AddPendingWidget(UVessaWidget* Widget);
	void AddPendingStart(UVessaUIBehaviour* Component);
	void AddTickingBehaviour(UVessaUIBehaviour* Component);
	void RemoveBehaviour(UVessaUIBehaviour* Component);
	void RemoveTickingBehaviour(UVessaUIBehaviour* Component);
	void BumpRevision() { ++Revision; }
	int64 GetRevision() const { return Revision; }
	void InvalidateLayoutSet();
	bool IsDeferringTransformNotices() const;
	void QueueTransformNotice(UVessaWidget* Widget);
	// Runs the deferred notices; the frame does this after the layout pass and at its end.
	void FlushTransformNotices();
	void LayoutImmediately(UVessaWidget* Widget);
	FVessaLayoutQueue& GetLayoutQueue() { return LayoutQueue; }
	void QueueRemovedChild(UVessaWidget* Widget);
	bool UnqueueRemovedChild(UVessaWidget* Widget);
	void RegisterWidget(UVessaWidget* Widget);
	void UnregisterWidget(UVessaWidget* Widget);
	void RegisterRootWidget(UVessaWidget* Widget);
	// The canvases registered with the manager, in registration order.
	void AddCanvas(UVessaCanvas* Canvas);
	void RemoveCanvas(UVessaCanvas* Canvas);
	// The registered canvases resolved; a canvas that is gone reads as null.
	const TArray<UVessaCanvas*>& GetRegisteredCanvases();
	void UnregisterRootWidget(UVessaWidget* Widget);
	void DestroyExpiredParkedWidgets();

	// Registers a service to be told when the world's UI shuts down. False only when the
	// world has no manager; a null object or listener, or one already registered, is accepted.
	static bool AddShutdownListener(UWorld* World, UObject* Object, IVessaUIManagerTeardownListener* Listener);
	// Tells the listeners, then destroys every widget of the world. Runs once: at the world's
	// clean-up or at Deinitialize, whichever comes first.
	void Shutdown();
	bool IsShutDown() const { return bShutDown; }
	void DestroyAllWidgets();

	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	// The raycasters and selectables of the world, in registration order. Adding what is
	// listed already, or removing what is not, changes nothing; a raycaster change is counted
	// in the revision, so that cached raycasts are made again.
	void AddRaycaster(UVessaBaseRaycaster* Raycaster);
	void RemoveRaycaster(UVessaBaseRaycaster* Raycaster);
	void AddSelectable(UVessaUIBehaviour* Selectable);
	void RemoveSelectable(UVessaUIBehaviour* Selectable);
	const TArray<TWeakObjectPtr<UVessaBaseRaycaster>>& GetAllRaycasterArray() const { return AllRaycasterArray; }
	const TArray<TWeakObjectPtr<UVessaUIBehaviour>>& GetAllSelectableArray() const { return AllSelectableArray; }

	// Lets the world's widgets start; awake widgets registered from now on start at once.
	void BeginPlay();
	bool HasBegunPlay() const { return bStarted; }
	// One frame: the start walk, then the tick walk, then the deferred notices.
	void Tick(float DeltaTime) override;
	void OnWorldBeginPlay(UWorld& InWorld) override;
	bool IsWorldPaused() const;
	double GetWorldTimeSeconds() const;

	const TArray<TWeakObjectPtr<UVessaUIBehaviour>>& GetStartList() const { return StartList; }
	const TArray<TWeakObjectPtr<UVessaUIBehaviour>>& GetTickList() const { return TickList; }
	const TArray<TWeakObjectPtr<UVessaWidget>>& GetPendingWidgets() const { return PendingWidgets; }
	const TArray<TWeakObjectPtr<UVessaWidget>>& GetRootWidgets() const { return RootWidgets; }
	const TArray<FVessaParkedWidget>& GetParkedWidgets() const { return ParkedWidgets; }
	int32 GetQueuedTransformNoticeCount() const { return TransformNotices.Num(); }

	// Packages duplicated for play in the editor, kept UI-wide.
	static void NoteDuplicatedForPIE(const UObject* Object);

private:
	void RunStartWalk();
	void RunTickWalk(float DeltaTime);
	bool ShouldTick(UVessaUIBehaviour* Component, bool bPaused) const;
	void HandleWorldCleanup(UWorld* InWorld, bool bSessionEnded, bool bCleanupResources);

	struct FShutdownListenerEntry
	{
		TWeakObjectPtr<UObject> Object;
		IVessaUIManagerTeardownListener* Listener = nullptr;
	};
	TArray<FShutdownListenerEntry> ShutdownListeners;
	FDelegateHandle WorldCleanupHandle;
	bool bShutDown = false;

	UPROPERTY(ParkedWidgets, CPF_Transient)
	TArray<FVessaParkedWidget> ParkedWidgets;

	TArray<TWeakObjectPtr<UVessaBaseRaycaster>> AllRaycasterArray;
	TArray<TWeakObjectPtr<UVessaUIBehaviour>> AllSelectableArray;
	TArray<TWeakObjectPtr<UVessaWidget>> PendingWidgets;
	// Membership of the lists above and below, so that adding once stays cheap for big trees.
	TSet<TWeakObjectPtr<UVessaWidget>> PendingSet;
	TSet<TWeakObjectPtr<UVessaWidget>> AwakeSet;
	TArray<TWeakObjectPtr<UVessaUIBehaviour>> StartList;
	TArray<TWeakObjectPtr<UVessaUIBehaviour>> TickList;
	TArray<TWeakObjectPtr<UVessaUIBehaviour>> DeferredTickRemovals;
	TArray<TWeakObjectPtr<UVessaWidget>> TransformNotices;
	TArray<TWeakObjectPtr<UVessaWidget>> AwakeWidgets;
	TArray<TWeakObjectPtr<UVessaWidget>> RootWidgets;
	TArray<TWeakObjectPtr<UVessaCanvas>> AllCanvasArray;
	TArray<UVessaCanvas*> KeptRegisteredCanvases;
	FVessaLayoutQueue LayoutQueue;
	int64 Revision = 0;
	int32 TickWalkIndex = -1;
	bool bWalkingStartList = false;
	bool bFlushingNotices = false;
	bool bInUpdate = false;
	bool bLayoutSetInvalidationPending = false;
	bool bStarted = false;
};

#include "Core/VessaWidget.h"
