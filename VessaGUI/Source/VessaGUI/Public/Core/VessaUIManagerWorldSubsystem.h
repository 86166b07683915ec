#pragma once
// UVessaUIManagerWorldSubsystem: the per-world hub of the UI. It knows every canvas and awake
// widget of its world, starts and ticks the behaviour components, runs the layout pass and
// announces deferred widget moves, drives both canvas passes every frame, owns the world's
// paint rows and rect-block data textures, sends culture-change notices and shuts the
// world's UI down. Others look it up per use with Get and never hold it strongly.
#include "CoreMinimal.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Core/VessaLayoutQueue.h"
#include "Core/VessaUICultureChangedInterface.h"
#include "Core/VessaUIManagerTeardownListener.h"
#include "Event/VessaEventDispatch.h"
#include "Subsystems/WorldSubsystem.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "UObject/WeakObjectPtr.h"

#include <atomic>

class UVessaWidget;
class UVessaUIBehaviour;
class UVessaCanvas;
class UVessaUIRenderLayerTable;
class UVessaBaseRaycaster;
class UVessaUserWidget;
class UVessaUIDataAsTexture;
class UTexture;
class ULevel;
class UWorld;
class FVessaUIRendererViewExtension;
class FVessaPaintRows;
enum class EVessaRenderMode : uint8;

struct FVessaParkedWidgetEntry
{
	USTRUCT_BODY(FVessaParkedWidgetEntry, VessaGUI)

	UPROPERTY(Widget)
	TObjectPtr<UVessaWidget> Widget;
	UPROPERTY(ParkedAtSeconds)
	double ParkedAtSeconds = 0.0;
};

// Raised by every change of a canvas's root or render mode and by every canvas a manager
// adds or removes; cached canvas lists are rebuilt when it moved.
VESSAGUI_API int64 VessaGetCanvasRevision();
VESSAGUI_API void VessaBumpCanvasRevision();

class UVessaUIManagerWorldSubsystem : public UTickableWorldSubsystem
{
	UCLASS_BODY(UVessaUIManagerWorldSubsystem, UTickableWorldSubsystem, VessaGUI)

public:
	// The world's manager; null for a null, dead or manager-less world.
	static UVessaUIManagerWorldSubsystem* Get(const UWorld* World);
	// The manager an object belongs to: its world's, else the manager it was created in.
	static UVessaUIManagerWorldSubsystem* GetForObject(const UObject* Object);
	// Increments the revision of the manager of the object's world.
	static void BumpRevision(const UObject* Object);
	void BumpRevision() { ++Revision; }
	// Signed, as the caches that compare with it keep it.
	int64 GetRevision() const { return static_cast<int64>(Revision); }

	// Canvases.
	void AddCanvas(UVessaCanvas* Canvas);
	void RemoveCanvas(UVessaCanvas* Canvas);
	void AddCanvasToResort(UVessaCanvas* Canvas);
	void AddRenderTargetCanvas(UVessaCanvas* Canvas);
	const TArray<UVessaCanvas*>& GetRegisteredCanvases();
	// Every root canvas, list by list: screen overlay, world space, world space drawn by the UI
	// renderer, render target. Callbacks may add or remove canvases.
	void ForEachRootCanvas(bool bUseActualRenderMode, TFunctionRef<void(UVessaCanvas*)> Callback);
	void RefreshRootCanvasLists();

	// Behaviour components.
	static void AddTickingBehaviour(UVessaUIBehaviour* Behaviour);
	static void AddBehaviourToStart(UVessaUIBehaviour* Behaviour);
	static void RemoveTickingBehaviour(UVessaUIBehaviour* Behaviour);
	static void RemoveBehaviour(UVessaUIBehaviour* Behaviour);

	// Widgets.
	void RegisterWidget(UVessaWidget* Widget);
	TArray<UVessaWidget*> GetRegisteredWidgets() const;
	void AddFreeRoot(UVessaWidget* Widget);
	void RemoveFreeRoot(UVessaWidget* Widget);
	bool IsOwnedElsewhere(const UVessaWidget* Widget) const;
	void AddPendingWidget(UVessaWidget* Widget);
	// Lays out at once from the highest ancestor that has a layout container.
	void QueueLayoutRoot(UVessaWidget* Widget);
	void QueueRemovedChild(UVessaWidget* Widget);
	bool UnqueueRemovedChild(UVessaWidget* Widget);
	bool IsWidgetParked(const UVessaWidget* Widget) const;
	void ForgetDestroyedWidget(UVessaWidget* Widget);
	// The same for each of a teardown's widgets in turn, with no code between them: the
	// registered list and the layout queue close their holes once, after the last.
	void ForgetDestroyedWidgets(const TArray<UVessaWidget*>& Widgets);
	bool ShouldDeferTransformNotifications() const;
	void QueueTransformNotice(UVessaWidget* Widget);
	void FlushTransformNotifications();
	void InvalidateLayoutOrderCache();
	void InvalidateLayoutOrderOf(UVessaWidget* Widget);
	FVessaLayoutQueue& GetLayoutQueue() { return LayoutBookkeeping; }

	// The raycasters and selectables of the world, in registration order. Adding what is
	// listed already, or removing what is not, changes nothing; a raycaster change is counted
	// in the revision, so that cached raycasts are made again.
	void AddRaycaster(UVessaBaseRaycaster* Raycaster);
	void RemoveRaycaster(UVessaBaseRaycaster* Raycaster);
	void AddSelectable(UVessaUIBehaviour* Selectable);
	void RemoveSelectable(UVessaUIBehaviour* Selectable);
	const TArray<TWeakObjectPtr<UVessaBaseRaycaster>>& GetAllRaycasterArray() const { return AllRaycasterArray; }
	const TArray<TWeakObjectPtr<UVessaUIBehaviour>>& GetAllSelectableArray() const { return AllSelectableArray; }

	// Hosts, binding polls, listeners.
	void AddBindingPollWidget(UVessaUserWidget* Widget);
	void RemoveBindingPollWidget(UVessaUserWidget* Widget);
	// Registers a service to be told when the world's UI shuts down. False only when the
	// world has no manager; a null object or listener, or one already registered, is accepted.
	static bool AddShutdownListener(UWorld* World, UObject* Object, IVessaUIManagerTeardownListener* Listener);
	UFUNCTION(RegisterVessaUICultureChangedEvent, FUNC_BlueprintCallable | FUNC_Static, "InItem")
	static void RegisterVessaUICultureChangedEvent(UObject* InItem);
	// Hosts of widget trees (objects implementing UVessaWidgetTreeHost), told by
	// NotifyWidgetTreeHosts to release their trees. Registering refuses other objects and adds a
	// host once; both calls drop stale entries.
	bool RegisterWidgetTreeHost(UObject* Host);
	void UnregisterWidgetTreeHost(UObject* Host);
	// Every live host whose level is Level (any host when Level is null) releases its tree.
	void NotifyWidgetTreeHosts(uint8 Reason, ULevel* Level);
	int32 GetWidgetTreeHostCount() const { return WidgetTreeHosts.Num(); }
	UFUNCTION(UnregisterVessaUICultureChangedEvent, FUNC_BlueprintCallable | FUNC_Static, "InItem")
	static void UnregisterVessaUICultureChangedEvent(UObject* InItem);

	// Data owners.
	static TSharedPtr<FVessaUIRendererViewExtension> GetRendererViewExtension(UWorld* World, bool bCreate);
	UTexture* GetPaintRowsTexture() const;
	// Makes the world's paint rows once; nothing after shutdown.
	void CreatePaintRows();
	UVessaUIDataAsTexture* GetPaintRows() const { return PaintRows; }
	// The world's shared and exclusive paint rows; null before PostInitialize.
	const TSharedPtr<FVessaPaintRows>& GetPaintRowTable() const { return PaintRowTable; }
	// The data texture of the project's default rect-block data, once a block has laid it out
	// in this world; none otherwise.
	UTexture* GetDefaultRectBlockDataTexture() const;
	// The world's render-layer table, made on the first request and kept.
	UVessaUIRenderLayerTable* GetRenderLayerTable();
	UVessaUIRenderLayerTable* FindRenderLayerTable() const { return RenderLayerTable; }
	UVessaUIDataAsTexture* FindOrCreateRectBlockDataRows(UObject* Asset, int32 RowBytes, uint8 Format);

	// Tells the listeners, then destroys every widget of the world. Runs once: at the world's
	// clean-up or at Deinitialize, whichever comes first.
	void Shutdown();
	bool IsShutDown() const { return bShutDown; }
	void DestroyAllWidgets();

	// Game, editor, PIE and editor-preview worlds have a UI; a commandlet or a dedicated server
	// draws nothing, so none is made there.
	bool ShouldCreateSubsystem(UObject* Outer) const override;
	bool DoesSupportWorldType(EWorldType::Type WorldType) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void PostInitialize() override;
	void Deinitialize() override;
	void OnWorldBeginPlay(UWorld& InWorld) override;
	void Tick(float DeltaTime) override;
	// Tickable while the game is paused: the manager applies its own pause rules.
	bool IsTickableWhenPaused() const override { return true; }
	bool HasBegunPlay() const { return bBegunPlay; }
	bool IsWorldPaused() const;
	double GetWorldTimeSeconds() const;
	// Runs the end-of-frame pass when the engine is about to send this world's end-of-frame
	// updates: at most once per engine frame, plus once after every manager tick.
	void OnPreEndOfFrameUpdates(UWorld* InWorld);

	const TArray<TWeakObjectPtr<UVessaUIBehaviour>>& GetTickList() const { return VessaUIBehavioursForTick; }
	const TArray<TWeakObjectPtr<UVessaUIBehaviour>>& GetStartList() const { return VessaUIBehavioursForStart; }
	// In the order they were marked; the entry of a widget destroyed meanwhile may be empty.
	const TArray<TWeakObjectPtr<UVessaWidget>>& GetLayoutDirtyWidgets() const { return LayoutDirtyWidgetArray; }
	const TArray<TObjectPtr<UVessaWidget>>& GetFreeRoots() const { return FreeRoots; }
	const TArray<FVessaParkedWidgetEntry>& GetParkedWidgets() const { return ParkedWidgets; }
	int32 GetQueuedTransformNoticeCount() const { return TransformNoticeQueue.Num(); }
	int32 GetLayoutPassNumber() const { return LayoutPassNumber; }
	int32 GetEndOfFramePassCount() const { return EndOfFramePasses; }

	TMulticastDelegate<void()> OnLayoutPassCompleted;
	// Once per tick, after every ticking behaviour ran: for services that follow what the
	// behaviours moved.
	TMulticastDelegate<void()> OnPostBehaviourTick;
	TMulticastDelegate<void()> OnTransformNotificationsFlushed;
	// Once per UI update, after layout and before the canvases update: for what follows the laid-out
	// widgets into what the canvases draw.
	TMulticastDelegate<void()> OnBeforeCanvasUpdate;

	// Packages duplicated for play in the editor, kept UI-wide.
	static void NoteDuplicatedForPIE(const UObject* Object);

	// Index of the behaviour being ticked, -1 outside the tick walk.
	int32 GetCurrentTickIndex() const { return CurrentTickIndex; }
	// Runs the call once, after this world's next end-of-frame pass: for work asked for inside the
	// tick walk that needs the frame drawn whole.
	void CallAfterEndOfFramePass(TFunction<void()> Call) { AfterEndOfFramePass.Add(std::move(Call)); }
	// The engine frame of the last end-of-frame pass (all bits set before the first) and whether
	// the next end-of-frame notice runs the pass regardless.
	uint64 GetLastEndOfFramePassFrame() const { return LastEndOfFramePassFrame; }
	bool IsEndOfFramePassForced() const { return bForceEndOfFramePass; }

private:
	void ExpireParkedWidgets();
	void SendCultureNotices();
	void RunBindingPoll();
	void RunStartWalk();
	void RunTickWalk(float DeltaTime);
	void RemoveDeferredTickEntries();
	void RunLayoutPasses(int32& PassCounter);
	void ForgetLayoutDirtyWidget(UVessaWidget* Widget);
	void ForgetRegisteredWidget(const UVessaWidget* Widget);
	// One widget's part of ForgetDestroyedWidget, with the lists' holes left for the caller to close.
	void ForgetDestroyedWidgetLeavingHoles(UVessaWidget* Widget);
	void CloseRegisteredWidgetHoles();
	void CloseLayoutDirtyHoles();
	void LayoutWidget(UVessaWidget* Root);
	void ApplyLayoutOrderCacheReset();
	void RunCanvasPass();
	void RunResorts();
	void UpdateCanvasesEndOfFrame();
	void HandleWorldCleanup(UWorld* InWorld, bool bSessionEnded, bool bCleanupResources);
	void HandleLevelRemoved(ULevel* Level, UWorld* InWorld);
	void HandleCultureChanged();
	bool ShouldTick(UVessaUIBehaviour* Behaviour, bool bPaused) const;

	UPROPERTY(RectBlockDataRows, CPF_Transient)
	TMap<TObjectPtr<UObject>, TObjectPtr<UVessaUIDataAsTexture>> RectBlockDataRows;
	UPROPERTY(PaintRows, CPF_Transient)
	TObjectPtr<UVessaUIDataAsTexture> PaintRows;
	TSharedPtr<FVessaPaintRows> PaintRowTable;
	UPROPERTY(RenderLayerTable, CPF_Transient)
	TObjectPtr<UVessaUIRenderLayerTable> RenderLayerTable;
	UPROPERTY(AllCanvasArray, CPF_Transient)
	TArray<TWeakObjectPtr<UVessaCanvas>> AllCanvasArray;
	// One list per render mode in declaration order: overlay, world, world by the UI renderer,
	// render target.
	TArray<TWeakObjectPtr<UVessaCanvas>> RootCanvasLists[4];
	TArray<UVessaCanvas*> KeptRootCanvasLists[4];
	int64 KeptRootCanvasEpoch = 0;
	TArray<UVessaCanvas*> KeptRegisteredCanvases;
	int64 KeptRegisteredCanvasesRevision = -1;
	int64 KeptRegisteredCanvasesEpoch = -1;
	int64 RootCanvasListsRevision = -1;
	// In registration order; a forgotten widget leaves a hole until enough holes are closed at
	// once, so registering and forgetting a widget cost the same however many are registered.
	UPROPERTY(RegisteredWidgets, CPF_Transient)
	TArray<TWeakObjectPtr<UVessaWidget>> RegisteredWidgets;
	// Where each registered widget sits in RegisteredWidgets, by the widget's object index. A
	// slot counts only while the entry there is that widget (index and serial), so stale slots
	// need no clearing.
	TArray<int32> RegisteredWidgetSlots;
	int32 RegisteredWidgetHoles = 0;
	UPROPERTY(FreeRoots, CPF_Transient)
	TArray<TObjectPtr<UVessaWidget>> FreeRoots;
	UPROPERTY(ParkedWidgets, CPF_Transient)
	TArray<FVessaParkedWidgetEntry> ParkedWidgets;
	UPROPERTY(AllRaycasterArray, CPF_Transient)
	TArray<TWeakObjectPtr<UVessaBaseRaycaster>> AllRaycasterArray;
	UPROPERTY(AllSelectableArray, CPF_Transient)
	TArray<TWeakObjectPtr<UVessaUIBehaviour>> AllSelectableArray;
	UPROPERTY(AllCultureChangedArray, CPF_Transient)
	TArray<TWeakObjectPtr<UObject>> AllCultureChangedArray;
	UPROPERTY(VessaUIBehavioursForTick, CPF_Transient)
	TArray<TWeakObjectPtr<UVessaUIBehaviour>> VessaUIBehavioursForTick;
	UPROPERTY(VessaUIBehavioursForStart, CPF_Transient)
	TArray<TWeakObjectPtr<UVessaUIBehaviour>> VessaUIBehavioursForStart;
	UPROPERTY(LayoutDirtyWidgetArray, CPF_Transient)
	TArray<TWeakObjectPtr<UVessaWidget>> LayoutDirtyWidgetArray;
	// Where each widget waiting for layout sits in LayoutDirtyWidgetArray, by the widget's object
	// index, counted as RegisteredWidgetSlots are. Marking answers "already queued" from it, and
	// a destroyed widget leaves its entry empty instead of shifting the queue; the queue closes
	// its holes once they are half of it.
	TArray<int32> LayoutDirtySlots;
	int32 LayoutDirtyHoles = 0;
	UPROPERTY(VessaUIBehavioursNeedToRemoveFromTick, CPF_Transient)
	TArray<TObjectPtr<UVessaUIBehaviour>> VessaUIBehavioursNeedToRemoveFromTick;
	TArray<TWeakObjectPtr<UObject>> WidgetTreeHosts;
	TArray<TWeakObjectPtr<UVessaUserWidget>> BindingPollWidgets;
	TMap<TWeakObjectPtr<UVessaWidget>, TArray<TWeakObjectPtr<UVessaWidget>>> LayoutOrderCache;
	TSet<TWeakObjectPtr<UObject>> LayoutRoundObjects;
	bool bWalkingStartList = false;
	bool bTickingBehaviours = false;
	bool bLayoutInProgress = false;
	bool bLayoutOrderCacheResetPending = false;
	int32 LayoutPassNumber = 0;
	uint64 Revision = 0;
	TArray<TWeakObjectPtr<UVessaWidget>> TransformNoticeQueue;
	TArray<TWeakObjectPtr<UVessaWidget>> TransformNoticeWorkList;
	bool bFlushingTransformNotices = false;
	FVessaLayoutQueue LayoutBookkeeping;
	struct FShutdownListenerEntry
	{
		TWeakObjectPtr<UObject> Object;
		IVessaUIManagerTeardownListener* Listener = nullptr;
	};
	TArray<FShutdownListenerEntry> ShutdownListeners;
	bool bShutDown = false;
	int32 CurrentTickIndex = -1;
	uint64 LastEndOfFramePassFrame = ~0ull;
	// Set from the start, so that the first end-of-frame notice runs the pass.
	bool bForceEndOfFramePass = true;
	TArray<TWeakObjectPtr<UVessaCanvas>> RenderTargetCanvases;
	TArray<TWeakObjectPtr<UVessaCanvas>> ResortCanvases;
	bool bCultureChanged = false;
	FDelegateHandle CultureChangedHandle;
	FDelegateHandle TextRevisionHandle;
	TSharedPtr<FVessaUIRendererViewExtension> RendererViewExtension;
	FDelegateHandle WorldCleanupHandle;
	FDelegateHandle LevelRemovedHandle;
	FDelegateHandle PreEndOfFrameHandle;
	bool bBegunPlay = false;
	int32 EndOfFramePasses = 0;
	TArray<TFunction<void()>> AfterEndOfFramePass;
};

#include "Core/VessaWidget.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaUIRenderLayerTable.h"
#include "Event/VessaBaseRaycaster.h"
