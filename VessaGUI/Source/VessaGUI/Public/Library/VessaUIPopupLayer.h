#pragma once
// UVessaUIPopupLayer: shows ordinary widgets (menus, drop-down lists) as popups. To open one the
// layer elevates the widget: it moves it under the popup host of its screen or world canvas,
// keeping it where it was on screen, gives it a canvas sorted above everything else of that
// host, and remembers where it came from so that closing puts it back exactly. Popups belong to
// the local user of their opener; a press of that user outside them closes them (an invisible
// sheet under them catches presses on the rest of the host), back closes the top one, and a
// popup follows its opener each frame or asks its owner where to go. Focus moves in when a
// popup opens and goes back to where it was when it closes.
#include "CoreMinimal.h"
#include "Core/VessaUIManagerTeardownListener.h"
#include "Delegates/Delegate.h"
#include "Library/VessaFocusSnapshot.h"
#include "Subsystems/WorldSubsystem.h"
#include "UObject/WeakObjectPtr.h"

class UVessaWidget;
class UVessaCanvas;
class UVessaPanelSlot;
class UVessaUIManagerWorldSubsystem;

UENUM(EVessaPopupDismissReason, uint8, VessaGUI, Explicit = 0, OutsideClick = 1, Back = 2, ParentClosed = 3, Replaced = 4, OpenerLost = 5,
	WorldTeardown = 6, Tab = 7)
UENUM(EVessaPopupOutsideClick, uint8, VessaGUI, Consume = 0, PassThrough = 1, Ignore = 2)
UENUM(EVessaPopupTabBehavior, uint8, VessaGUI, Cycle = 0, CloseAndContinue = 1)

// What a caller fills to open a popup; every caller starts from these defaults.
struct FVessaPopupRequest
{
	UVessaWidget* Widget = nullptr;
	// Decides the parent popup, the host and what the popup follows; may be null.
	UVessaWidget* Opener = nullptr;
	int32 UserIndex = 0;
	EVessaPopupOutsideClick OutsideClick = EVessaPopupOutsideClick::Consume;
	bool bFocusOnOpen = true;
	// Taken only when it is the popup or inside it; else the popup's first navigable widget.
	UVessaWidget* InitialFocus = nullptr;
	bool bRestoreOnClose = true;
	// What the tab key does while this popup is the user's top one.
	EVessaPopupTabBehavior TabBehavior = EVessaPopupTabBehavior::Cycle;
	// When bound: run right after opening and then once a frame, instead of following the opener.
	TDelegate<void(UVessaWidget*)> OnReposition;
	// Run last when the popup closes (the widget is null when it died), and at world teardown.
	TDelegate<void(UVessaWidget*, uint8)> OnClosed;
	// Run first when the popup closes, before focus and placement are given back.
	TDelegate<void(UVessaWidget*, uint8)> OnClosing;
};

// Where an elevated widget came from.
struct FVessaPopupPlacement
{
	TWeakObjectPtr<UVessaWidget> HomeParent;
	int32 HomeSiblingIndex = -1;
	// A detached copy of the widget's panel slot; the layer reports it to the collector while
	// the record exists.
	UVessaPanelSlot* SavedPanelSlot = nullptr;
	TWeakObjectPtr<UVessaCanvas> PopupCanvas;
	bool bCanvasAdded = false;
	bool bSavedOverrideSorting = false;
	int32 SavedSortOrder = 0;
	uint8 SavedTraceChannel = 0;
};

// One open popup. Its key is the widget's object index and serial, so that it still names the
// entry after the widget died.
struct FVessaPopupEntry
{
	TWeakObjectPtr<UVessaWidget> Widget;
	uint64 Key = 0;
	TWeakObjectPtr<UVessaWidget> Opener;
	bool bHasOpener = false;
	uint64 ParentPopup = 0;
	bool bIsRoot = true;
	int32 UserIndex = 0;
	EVessaPopupOutsideClick OutsideClick = EVessaPopupOutsideClick::Consume;
	bool bRestoreOnClose = true;
	EVessaPopupTabBehavior TabBehavior = EVessaPopupTabBehavior::Cycle;
	TDelegate<void(UVessaWidget*)> OnReposition;
	TDelegate<void(UVessaWidget*, uint8)> OnClosed;
	TDelegate<void(UVessaWidget*, uint8)> OnClosing;
	FVessaFocusSnapshot FocusSnapshot;
	FVector2D OpenerOffset = FVector2D(0, 0);
	bool bClosing = false;
};

class UVessaUIPopupLayer : public UWorldSubsystem, public IVessaUIManagerTeardownListener
{
	UCLASS_BODY(UVessaUIPopupLayer, UWorldSubsystem, VessaGUI)

public:
	static UVessaUIPopupLayer* Get(const UObject* WorldContextObject);

	// True when the widget is an open popup afterwards.
	bool OpenPopup(const FVessaPopupRequest& Request);
	void ClosePopup(uint64 Key, EVessaPopupDismissReason Reason);
	void ClosePopupOf(UVessaWidget* Widget, EVessaPopupDismissReason Reason);
	void CloseAllPopupsOfUser(int32 UserIndex, EVessaPopupDismissReason Reason);
	bool IsPopupOpen(UVessaWidget* Widget) const;
	int32 FindPopupIndex(UVessaWidget* Widget) const;
	// From the top down, the user's open popup that is the widget or holds it (-1: any user).
	UVessaWidget* FindPopupContaining(UVessaWidget* Widget, int32 UserIndex) const;
	UVessaWidget* GetTopPopupWidget(int32 UserIndex) const;
	// Cycle when the user has no popup.
	EVessaPopupTabBehavior GetTopPopupTabBehavior(int32 UserIndex) const;
	// The widget lies in no popup and its canvas sorts above the popup's under one root canvas
	// (a dialog shown over an open menu).
	bool IsAbovePopup(UVessaWidget* Widget, UVessaWidget* Popup) const;
	void GetOpenPopupWidgets(int32 UserIndex, TArray<UVessaWidget*>& OutWidgets) const;
	void SetPopupDismissOnOutsideClick(UVessaWidget* Widget, EVessaPopupOutsideClick Value);
	// A press of one of the user's pointers, before any widget sees it: closes the popups it
	// lands outside of; true when the press is used up by that.
	bool HandlePointerPress(int32 UserIndex, UVessaWidget* Pressed);
	// Closes the user's top popup unless the focus sits on something drawn above it.
	bool HandleBack(int32 UserIndex);
	// Closes the run of close-and-continue popups on top of the user's stack; the widget tab
	// navigation goes on from (their opener, or the focus inside it), null when none.
	UVessaWidget* CloseForTab(int32 UserIndex);
	// A sheet blocks only its own user's pointers.
	bool IsOtherUsersSheet(const UVessaWidget* Widget, int32 UserIndex) const;
	// The panel slot an elevated widget had at home.
	UVessaPanelSlot* GetSavedPanelSlot(UVessaWidget* Widget) const;

	UFUNCTION(Elevate, FUNC_BlueprintCallable, "InWidget")
	bool Elevate(UVessaWidget* InWidget);
	UFUNCTION(Restore, FUNC_BlueprintCallable, "InWidget")
	void Restore(UVessaWidget* InWidget);

	// Open popups of every user; closing ones do not count.
	int32 GetNumPopups() const;

	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;
	int32 GetTeardownPriority() const override { return 200; }
	void OnUIManagerTeardown(UWorld* World) override;

private:
	bool ElevateInto(UVessaWidget* Widget, UVessaWidget* Host);
	void RestoreWidget(UVessaWidget* Widget);
	UVessaWidget* FindPopupHost(UVessaWidget* Widget, UVessaWidget* Reference) const;
	static int32 ComputePopupSortOrder(UVessaWidget* Host, UVessaWidget* Popup);
	void PreparePopupCanvas(UVessaWidget* Widget, UVessaWidget* Parent);
	void RefreshClickBlocker(int32 UserIndex);
	void UpdatePostTickBinding();
	void OnPostTick();
	static bool IsWidgetLive(UVessaWidget* Widget);
	static UVessaWidget* FindFirstNavigable(UVessaWidget* Widget);
	int32 FindTopOpenEntry(int32 UserIndex) const;
	static FVector2D ComputeOpenerOffset(UVessaWidget* Opener, UVessaWidget* Parent);
	int32 FindEntryByKey(uint64 Key) const;
	FVessaPopupPlacement* FindPlacement(UVessaWidget* Widget);

	TMap<TWeakObjectPtr<UVessaWidget>, FVessaPopupPlacement> Placements;
	TArray<FVessaPopupEntry> Popups;
	FDelegateHandle PostTickHandle;
	TWeakObjectPtr<UVessaUIManagerWorldSubsystem> PostTickSource;
	TMap<int32, TWeakObjectPtr<UVessaWidget>> Sheets;
	bool bTornDown = false;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Core/VessaWidget.h"
