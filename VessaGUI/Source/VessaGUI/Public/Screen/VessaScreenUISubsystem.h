#pragma once
// UVessaScreenUISubsystem: the screen UI of one game world. Every local player gets a screen
// root (a plain widget with a screen-space overlay canvas covering the player's view), and UI
// pages are placed under those roots, layered by the sort order of their own canvases. Pages
// are named and registered; each player has a stack of pages whose top is shown and active.
// Pages can be made from user-widget classes, also from classes registered by name and loaded
// in the background, and any live widget can be put on a player's screen as an unnamed page
// in the way a widget is added to the viewport.
#include "CoreMinimal.h"
#include "Containers/Map.h"
#include "Containers/Set.h"
#include "Core/VessaUIManagerTeardownListener.h"
#include "Subsystems/WorldSubsystem.h"
#include "Templates/SharedPointer.h"
#include "Templates/SubclassOf.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/SoftObjectPtr.h"
#include "UserWidget/VessaUserWidget.h"

class APlayerController;
class UVessaCanvas;
class UVessaWidget;
struct FStreamableHandle;

UENUM(EVessaUIScreenPageState, uint8, VessaGUI, Unloaded, Loading, Inactive, Active)
UENUM(EVessaUIScreenPageCachePolicy, uint8, VessaGUI, DestroyOnPop, KeepAlive)

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVessaUIScreenPageEvent, FName, PageName, UVessaWidget*, Page);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVessaUIScreenStackChangedEvent, FName, PreviousTop, FName, NewTop);
DECLARE_DYNAMIC_DELEGATE_ThreeParams(FVessaUIScreenPageAsyncCallback, FName, PageName, UVessaWidget*, Page, bool, bSuccess);

// One registered page.
struct FVessaUIScreenPage
{
	USTRUCT_BODY(FVessaUIScreenPage, VessaGUI)

	UPROPERTY(Widget)
	TWeakObjectPtr<UVessaWidget> Widget;
	// Empty for pages registered from a widget.
	UPROPERTY(PageClass)
	TSoftClassPtr<UVessaUserWidget> PageClass;
	// The sort order last given to the page's canvas.
	UPROPERTY(SortOrder)
	int32 SortOrder = 0;
	UPROPERTY(CachePolicy)
	EVessaUIScreenPageCachePolicy CachePolicy = EVessaUIScreenPageCachePolicy::DestroyOnPop;
	// Only Inactive or Active while the entry exists.
	UPROPERTY(State)
	EVessaUIScreenPageState State = EVessaUIScreenPageState::Unloaded;
	// While the page is in the stack, every page below it is inactive.
	UPROPERTY(bHidePrevious)
	bool bHidePrevious = true;
	UPROPERTY(PlayerIndex)
	int32 PlayerIndex = 0;
	// The page keeps its own anchors, position and size when placed.
	UPROPERTY(bCustomPlacement)
	bool bCustomPlacement = false;
	// The change serial of the page's last activity change.
	UPROPERTY(Serial)
	int64 Serial = 0;
};

// What a stack refresh found at one place of the shared stack, kept for the next refresh: the
// entry (while no entry was added or removed) and the page's canvas (while no object was
// deleted or torn down), so that pages which did not move are not looked up again.
struct FVessaUIScreenStackSlot
{
	FName Name;
	FVessaUIScreenPage* Page = nullptr;
	const UVessaWidget* CanvasOwner = nullptr;
	UVessaCanvas* Canvas = nullptr;
	int64 CanvasEpoch = 0;
	// The page's widget as last found, while no object was deleted or torn down since.
	UVessaWidget* Widget = nullptr;
	int32 WidgetIndex = INDEX_NONE;
	int64 WidgetEpoch = 0;
	// The widget's change stamp when the last refresh found it placed on PlacedRoot with
	// PlacedSortOrder (0: not known to be placed).
	uint64 PlacedStamp = 0;
	const UVessaWidget* PlacedRoot = nullptr;
	int32 PlacedSortOrder = 0;
	bool bPlacedCustom = false;
	// The widget's change stamp when the last refresh found its activity settled as
	// bSettledActive (0: not known to be settled).
	bool bSettledActive = false;
	uint64 SettledStamp = 0;
	// One past the object validity serial when Widget was last found not marked as garbage
	// (0: not known; the serial itself reads 0 until the first mark): while the serial reads
	// the same, it still is not.
	uint64 LiveSerial = 0;
};

// A name of a player's stack and its entry as found when a refresh gathered the stack.
struct FVessaUIScreenStackEntry
{
	FName Name;
	FVessaUIScreenPage* Page = nullptr;
	UVessaWidget* Widget = nullptr;
	// Its place in the subsystem's stack slots.
	int32 Slot = INDEX_NONE;
	// The widget's change stamp as the placement pass read it (0: not read); it holds until a
	// handler may have run.
	uint64 ReadStamp = 0;
};

// A page class registered by name.
struct FVessaUIScreenPageClass
{
	USTRUCT_BODY(FVessaUIScreenPageClass, VessaGUI)

	UPROPERTY(PageClass)
	TSoftClassPtr<UVessaUserWidget> PageClass;
	UPROPERTY(CachePolicy)
	EVessaUIScreenPageCachePolicy CachePolicy = EVessaUIScreenPageCachePolicy::DestroyOnPop;
};

// A background load of a registered page class; at most one per name.
struct FVessaUIScreenPendingLoad
{
	TSharedPtr<FStreamableHandle> Handle;
	TArray<FVessaUIScreenPageAsyncCallback> Callbacks;
	bool bHidePrevious = true;
};

namespace VessaUI
{
// The index of the controller's local player in the game instance's list of local players
// (the world's game instance, else the local player's); 0 when there is none to find.
VESSAGUI_API int32 GetLocalPlayerIndex(const APlayerController* PlayerController);
// Ascending by text, comparing character codes with ASCII letters folded to one case.
VESSAGUI_API void SortNamesByFoldedText(TArray<FName>& Names);
}

class UVessaScreenUISubsystem : public UWorldSubsystem, public IVessaUIManagerTeardownListener
{
	UCLASS_BODY(UVessaScreenUISubsystem, UWorldSubsystem, VessaGUI)

public:
	~UVessaScreenUISubsystem() override;

	UPROPERTY(OnPageCreated, CPF_BlueprintAssignable)
	FVessaUIScreenPageEvent OnPageCreated;
	UPROPERTY(OnPageShown, CPF_BlueprintAssignable)
	FVessaUIScreenPageEvent OnPageShown;
	UPROPERTY(OnPageHidden, CPF_BlueprintAssignable)
	FVessaUIScreenPageEvent OnPageHidden;
	UPROPERTY(OnPageRemoved, CPF_BlueprintAssignable)
	FVessaUIScreenPageEvent OnPageRemoved;
	UPROPERTY(OnStackChanged, CPF_BlueprintAssignable)
	FVessaUIScreenStackChangedEvent OnStackChanged;

	// Screen roots ------------------------------------------------------------------------------
	// The subsystem of the context object's world; null without a world or subsystem.
	UFUNCTION(GetVessaScreenUISubsystem, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject")
	static UVessaScreenUISubsystem* GetVessaScreenUISubsystem(const UObject* WorldContextObject);
	// The same lookup for a world.
	static UVessaScreenUISubsystem* GetForWorld(const UWorld* World);

	UFUNCTION(GetOrCreateScreenRoot, FUNC_BlueprintCallable, "InOwningPlayer")
	UVessaWidget* GetOrCreateScreenRoot(APlayerController* InOwningPlayer);
	// Negative indices mean player 0.
	UFUNCTION(GetOrCreateScreenRootForUserIndex, FUNC_BlueprintCallable, "InUserIndex")
	UVessaWidget* GetOrCreateScreenRootForUserIndex(int32 InUserIndex);
	UFUNCTION(GetOrCreateScreenRootForWidget, FUNC_BlueprintCallable, "InContextWidget")
	UVessaWidget* GetOrCreateScreenRootForWidget(UVessaWidget* InContextWidget);
	// What is stored for the player, unchecked; creates nothing.
	UFUNCTION(GetScreenRoot, FUNC_BlueprintCallable, "InOwningPlayer")
	UVessaWidget* GetScreenRoot(APlayerController* InOwningPlayer) const;
	// The canvas of the player's root while the root is live; creates nothing.
	UFUNCTION(GetScreenCanvas, FUNC_BlueprintCallable, "InOwningPlayer")
	UVessaCanvas* GetScreenCanvas(APlayerController* InOwningPlayer) const;
	UFUNCTION(GetScreenPlayerIndices, FUNC_BlueprintCallable)
	TArray<int32> GetScreenPlayerIndices() const;
	// What is stored for the player index, unchecked; creates nothing.
	UVessaWidget* GetScreenRootOfPlayerIndex(int32 PlayerIndex) const;

	// The page stack ----------------------------------------------------------------------------
	// Registers and shows a page that is not on the stack.
	UFUNCTION(RegisterUI, FUNC_BlueprintCallable, "InName", "InRoot", "InSortOrder")
	void RegisterUI(FName InName, UVessaWidget* InRoot, int32 InSortOrder);
	UFUNCTION(PushUI, FUNC_BlueprintCallable, "InName", "InRoot", "InCachePolicy", "bHidePrevious")
	void PushUI(FName InName, UVessaWidget* InRoot, EVessaUIScreenPageCachePolicy InCachePolicy, bool bHidePrevious);
	UFUNCTION(PopUI, FUNC_BlueprintCallable, "InOwningPlayer")
	void PopUI(APlayerController* InOwningPlayer);
	UFUNCTION(PopToUI, FUNC_BlueprintCallable, "InName")
	bool PopToUI(FName InName);
	UFUNCTION(ClearStack, FUNC_BlueprintCallable, "bRemovePages", "InOwningPlayer")
	void ClearStack(bool bRemovePages, APlayerController* InOwningPlayer);
	// Drops the widget's registration without hiding or destroying it.
	UFUNCTION(ForgetPage, FUNC_BlueprintCallable, "InRoot")
	bool ForgetPage(UVessaWidget* InRoot);
	UFUNCTION(RemoveUI, FUNC_BlueprintCallable, "InName")
	void RemoveUI(FName InName);
	UFUNCTION(RemoveAllUI, FUNC_BlueprintCallable)
	void RemoveAllUI();
	// Activates or deactivates a page without touching the stack.
	UFUNCTION(SetUIVisible, FUNC_BlueprintCallable, "InName", "bVisible")
	void SetUIVisible(FName InName, bool bVisible);
	UFUNCTION(GetUI, FUNC_BlueprintCallable, "InName")
	UVessaWidget* GetUI(FName InName) const;
	UFUNCTION(IsUIShowing, FUNC_BlueprintCallable, "InName")
	bool IsUIShowing(FName InName) const;
	UFUNCTION(IsUIInStack, FUNC_BlueprintCallable, "InName")
	bool IsUIInStack(FName InName) const;
	UFUNCTION(GetAllUINames, FUNC_BlueprintCallable)
	TArray<FName> GetAllUINames() const;
	// Bottom first.
	UFUNCTION(GetUIStack, FUNC_BlueprintCallable, "InOwningPlayer")
	TArray<FName> GetUIStack(APlayerController* InOwningPlayer) const;
	UFUNCTION(GetStackDepth, FUNC_BlueprintCallable, "InOwningPlayer")
	int32 GetStackDepth(APlayerController* InOwningPlayer) const;
	UFUNCTION(GetTopUI, FUNC_BlueprintCallable, "InOwningPlayer")
	FName GetTopUI(APlayerController* InOwningPlayer) const;
	UFUNCTION(GetPageHasCustomPlacement, FUNC_BlueprintCallable, "InRoot")
	bool GetPageHasCustomPlacement(UVessaWidget* InRoot) const;
	// Switching it off stretches the page over its root again.
	UFUNCTION(SetPageHasCustomPlacement, FUNC_BlueprintCallable, "InRoot", "bInCustomPlacement")
	bool SetPageHasCustomPlacement(UVessaWidget* InRoot, bool bInCustomPlacement);

	// Page classes ------------------------------------------------------------------------------
	UFUNCTION(RegisterPageClass, FUNC_BlueprintCallable, "InName", "InWidgetClass", "InCachePolicy")
	bool RegisterPageClass(FName InName, TSoftClassPtr<UVessaUserWidget> InWidgetClass, EVessaUIScreenPageCachePolicy InCachePolicy);
	UFUNCTION(UnregisterPageClass, FUNC_BlueprintCallable, "InName", "bRemoveLoadedPage")
	void UnregisterPageClass(FName InName, bool bRemoveLoadedPage);
	UFUNCTION(GetPageClass, FUNC_BlueprintCallable, "InName")
	TSoftClassPtr<UVessaUserWidget> GetPageClass(FName InName) const;
	UFUNCTION(GetRegisteredPageNames, FUNC_BlueprintCallable)
	TArray<FName> GetRegisteredPageNames() const;
	UFUNCTION(GetPageState, FUNC_BlueprintCallable, "InName")
	EVessaUIScreenPageState GetPageState(FName InName) const;
	// Answers every waiting callback with failure.
	UFUNCTION(CancelPageLoad, FUNC_BlueprintCallable, "InName")
	bool CancelPageLoad(FName InName);
	UFUNCTION(PushWidgetOfClass, FUNC_BlueprintCallable, "InName", "InWidgetClass", "InCachePolicy", "bHidePrevious", "InOwningPlayer")
	UVessaUserWidget* PushWidgetOfClass(FName InName, TSubclassOf<UVessaUserWidget> InWidgetClass, EVessaUIScreenPageCachePolicy InCachePolicy,
		bool bHidePrevious, APlayerController* InOwningPlayer);
	UFUNCTION(ShowWidgetOfClass, FUNC_BlueprintCallable, "InName", "InWidgetClass", "InSortOrder", "InOwningPlayer")
	UVessaUserWidget* ShowWidgetOfClass(FName InName, TSubclassOf<UVessaUserWidget> InWidgetClass, int32 InSortOrder, APlayerController* InOwningPlayer);
	// Pushes the registered page, loading its class first when it is not in memory. OnComplete
	// is called once, with the page or with null and false.
	UFUNCTION(PushPageAsync, FUNC_BlueprintCallable, "InName", "OnComplete", "bHidePrevious")
	void PushPageAsync(FName InName, FVessaUIScreenPageAsyncCallback OnComplete, bool bHidePrevious);

	// Viewport pages ----------------------------------------------------------------------------
	UFUNCTION(AddToViewport, FUNC_BlueprintCallable, "InRoot", "InSortOrder")
	void AddToViewport(UVessaWidget* InRoot, int32 InSortOrder);
	UFUNCTION(AddToPlayerScreen, FUNC_BlueprintCallable, "InRoot", "InOwningPlayer", "InSortOrder")
	void AddToPlayerScreen(UVessaWidget* InRoot, APlayerController* InOwningPlayer, int32 InSortOrder);
	UFUNCTION(CreateWidgetOnScreen, FUNC_BlueprintCallable, "InWidgetClass", "InSortOrder", "InOwningPlayer")
	UVessaUserWidget* CreateWidgetOnScreen(TSubclassOf<UVessaUserWidget> InWidgetClass, int32 InSortOrder, APlayerController* InOwningPlayer);
	UFUNCTION(RemoveFromViewport, FUNC_BlueprintCallable, "InRoot")
	void RemoveFromViewport(UVessaWidget* InRoot);
	// Registered as a page, stacked or not.
	UFUNCTION(IsInViewport, FUNC_BlueprintCallable, "InRoot")
	bool IsInViewport(UVessaWidget* InRoot) const;

	// Subsystem ---------------------------------------------------------------------------------
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;
	bool DoesSupportWorldType(EWorldType::Type WorldType) const override;
	int32 GetTeardownPriority() const override { return 200; }
	void OnUIManagerTeardown(UWorld* World) override;

	// Not null, not dying, awake or started, and of this subsystem's world.
	bool IsLiveWidgetOfWorld(const UVessaWidget* Widget) const;
	bool IsScreenRoot(const UVessaWidget* Widget) const;
	int32 ResolvePlayerIndex(APlayerController* PlayerController) const;
	int32 ResolvePlayerIndexForWidget(UVessaWidget* Widget) const;
	const FVessaUIScreenPage* FindPage(FName InName) const { return Pages.Find(InName); }
	bool IsLoadPending(FName InName) const { return PendingPageLoads.Contains(InName); }
	bool IsTornDown() const { return bTornDown; }

private:
	UVessaWidget* GetOrCreateScreenRootInternal(int32 PlayerIndex);
	void PlaceOnScreenRoot(UVessaWidget* Widget, int32 SortOrder, int32 PlayerIndex, bool bCustomPlacement);
	void RegisterScreenCanvasWithInput(UVessaCanvas* Canvas, int32 PlayerIndex);
	// The local player index of the world's first player controller, else 0.
	int32 GetPrimaryPlayerIndex() const;

	FName FindPageNameOfWidget(const UVessaWidget* Widget) const;
	TArray<FName> GetPlayerStack(int32 PlayerIndex) const;
	FName GetTopPageName(int32 PlayerIndex) const;
	int32 GetPagePlayerIndex(FName InName) const;
	bool IsPageShowing(const UVessaWidget* Widget) const;
	void RegisterPageInternal(FName InName, UVessaWidget* Widget, int32 SortOrder, EVessaUIScreenPageCachePolicy CachePolicy,
		const TSoftClassPtr<UVessaUserWidget>& PageClass, bool bActivate, int32 PlayerIndex);
	void SetPageActive(FName InName, bool bActive);
	void RemovePageEntry(FName InName);
	void DestroyPageWidget(UVessaWidget* Widget);
	// Drops the entries of pages that are no longer live; true when it dropped any (and so ran
	// the removal handlers).
	bool PurgeDeadPages();
	void RefreshStack(int32 PlayerIndex, FName PreviousTop);
	// Takes the player's stack from the top until one live page is popped; false when none was.
	bool PopTopPage(int32 PlayerIndex);

	UVessaUserWidget* CreatePageWidget(UClass* WidgetClass, APlayerController* OwningPlayer, int32& OutPlayerIndex);
	void OnPageClassLoaded(FName InName);
	static void AnswerCallbacks(const TArray<FVessaUIScreenPageAsyncCallback>& Callbacks, FName InName, UVessaWidget* Page, bool bSuccess);
	void TearDown();

	UPROPERTY(ScreenRoots, CPF_Transient)
	TMap<int32, TObjectPtr<UVessaWidget>> ScreenRoots;
	// Roots this subsystem made; adopted roots are not listed.
	TSet<int32> CreatedRootIndices;
	bool bTornDown = false;

	UPROPERTY(Pages, CPF_Transient)
	TMap<FName, FVessaUIScreenPage> Pages;
	// Moves whenever an entry is added to or removed from Pages, so that pointers to entries
	// found before a handler ran are known to still hold.
	int64 PageEntriesStamp = 0;
	int64 ChangeSerial = 0;
	// Page names in push order, shared by every player; a name occurs at most once.
	TArray<FName> UIStack;
	// One slot per name of UIStack as the last refresh left it; its entries hold while
	// PageEntriesStamp reads StackSlotsStamp.
	TArray<FVessaUIScreenStackSlot> StackSlots;
	TArray<FVessaUIScreenStackSlot> StackSlotsScratch;
	int64 StackSlotsStamp = -1;
	// The deletion epoch and entries stamp at which the last purge found every page live.
	int64 PurgedCleanEpoch = 0;
	int64 PurgedCleanEntries = -1;
	TArray<bool> ActivityScratch;
	TArray<FVessaUIScreenStackEntry> StackEntriesScratch;
	bool bRefreshingStack = false;
	TSet<int32> PendingStackRefreshes;
	// The top each deferred player had before the change that asked for its refresh.
	TMap<int32, FName> DeferredPreviousTops;

	UPROPERTY(PageClasses, CPF_Transient)
	TMap<FName, FVessaUIScreenPageClass> PageClasses;
	TMap<FName, FVessaUIScreenPendingLoad> PendingPageLoads;

	int32 ViewportNameCounter = 0;
};
