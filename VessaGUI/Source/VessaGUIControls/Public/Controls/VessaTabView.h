#pragma once
// UVessaTabView: one page at a time under a strip of tabs. The pages are the children of the
// "PageHost" part, whose widget switcher shows the active one; the tabs are built by the control,
// one per page or per label, each with a toggle of the strip's group (so exactly one is on), a
// "Selected" layer, a label and a close button that shows while tabs are closable. Tabs change by
// pointer, by code and by the players' previous/next-tab keys; they close, move, drag and turn
// off one by one, and every player's focus is carried over to a sensible tab when the tab it sat
// on goes away.
//
// Listeners may call back into the control at any point. Every operation that calls out keeps
// the rebuild and selection generations it expects and stops silently once a listener started a
// newer rebuild, selection, close or move.
#include "Components/UIButton.h"
#include "Core/VessaUIControl.h"
#include "Internationalization/Text.h"
#include "Interaction/UIToggle.h"
#include "Layout/VessaLayoutContainerWidgetSwitcher.h"
#include "Style/VessaUIStyles.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaUINestedSurface.h"

class UVessaPointerEventData;
class UVessaText;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVessaTabViewTabEvent, int32, TabIndex, UVessaWidget*, Tab);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaTabViewChangedEvent, int32, ActiveTabIndex);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVessaTabViewReorderEvent, int32, FromIndex, int32, ToIndex);

// One built tab. The close button and its behaviour exist whether or not tabs are closable.
struct FVessaTabViewTab
{
	USTRUCT_BODY(FVessaTabViewTab, VessaGUIControls)

	UPROPERTY(TabNode)
	TObjectPtr<UVessaWidget> TabNode;
	UPROPERTY(SelectedNode)
	TObjectPtr<UVessaWidget> SelectedNode;
	UPROPERTY(LabelNode)
	TObjectPtr<UVessaWidget> LabelNode;
	UPROPERTY(Toggle)
	TObjectPtr<UUIToggle> Toggle;
	UPROPERTY(CloseNode)
	TObjectPtr<UVessaWidget> CloseNode;
	UPROPERTY(CloseBehaviour)
	TObjectPtr<UUIButton> CloseBehaviour;
};

// Where one player's focus was before tabs changed: the tab, its page and its label, and the
// index to fall back to.
struct FVessaTabFocusRecord
{
	USTRUCT_BODY(FVessaTabFocusRecord, VessaGUIControls)

	UPROPERTY(UserIndex)
	int32 UserIndex = 0;
	UPROPERTY(Tab)
	TWeakObjectPtr<UVessaWidget> Tab;
	UPROPERTY(Page)
	TWeakObjectPtr<UVessaWidget> Page;
	UPROPERTY(Label)
	FText Label;
	UPROPERTY(TabIndex)
	int32 TabIndex = -1;
};

class UVessaTabView : public UVessaUIControl, public IVessaUITabSwitchTarget
{
	UCLASS_BODY(UVessaTabView, UVessaUIControl, VessaGUIControls)
	IMPLEMENTS_INTERFACE(IVessaUITabSwitchTarget)

public:
	using FNativeTabEvent = TMulticastDelegate<void(int32, UVessaWidget*)>;
	using FNativeIndexEvent = TMulticastDelegate<void(int32)>;
	using FNativeReorderEvent = TMulticastDelegate<void(int32, int32)>;

	UVessaTabView() = default;

	void NativeOnEnable() override;
	void NativeOnDisable() override;
	bool NativeOnBeginDrag(UVessaPointerEventData* EventData) override;
	bool NativeOnDrag(UVessaPointerEventData* EventData) override;
	bool NativeOnEndDrag(UVessaPointerEventData* EventData) override;
	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;
	// The children the host placed inside the tab view become its pages.
	void PopulateParts() override;

	// The tab-switch input of the players' event systems.
	bool CanSwitchTabs(int32 UserIndex) const override { return CanSwitchTab(UserIndex); }
	bool SwitchTab(int32 UserIndex, bool bForward) override { return SwitchTab(UserIndex, bForward ? 1 : -1); }
	// The user index is not consulted: whether the view can switch is the same for everyone.
	bool CanSwitchTab(int32 UserIndex) const;
	bool SwitchTab(int32 UserIndex, int32 Direction);
	// The tab |Direction| enabled tabs away from the active one, wrapping; -1 for none.
	int32 FindNextEnabledTab(int32 Direction) const;

	UFUNCTION(AddPage, FUNC_BlueprintCallable, "InPage")
	void AddPage(UVessaWidget* InPage);
	UFUNCTION(CloseTab, FUNC_BlueprintCallable, "InIndex")
	void CloseTab(int32 InIndex);
	UFUNCTION(MoveTab, FUNC_BlueprintCallable, "InFromIndex", "InToIndex")
	void MoveTab(int32 InFromIndex, int32 InToIndex);
	UFUNCTION(GetActivePage, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaWidget* GetActivePage() const;
	UFUNCTION(GetActiveTabIndex, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetActiveTabIndex() const { return ActiveTabIndex; }
	UFUNCTION(GetPage, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InIndex")
	UVessaWidget* GetPage(int32 InIndex) const;
	UFUNCTION(GetPageCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetPageCount() const;
	// An index beyond the enabled states counts as enabled.
	UFUNCTION(IsTabEnabled, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InIndex")
	bool IsTabEnabled(int32 InIndex) const;
	// Clamped to the tabs; raises the change events when the index changed.
	UFUNCTION(SetActiveTabIndex, FUNC_BlueprintCallable, "InIndex")
	void SetActiveTabIndex(int32 InIndex);
	UFUNCTION(SetActiveTabIndexWithoutNotify, FUNC_BlueprintCallable, "InIndex")
	void SetActiveTabIndexWithoutNotify(int32 InIndex);
	UFUNCTION(SetFocusPageOnTabChange, FUNC_BlueprintCallable, "bInFocusPageOnTabChange")
	void SetFocusPageOnTabChange(bool bInFocusPageOnTabChange) { bFocusPageOnTabChange = bInFocusPageOnTabChange; }
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaTabViewStyle& InStyle);
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaTabViewStyle GetStyle() const { return Style; }
	UFUNCTION(SetTabEnabled, FUNC_BlueprintCallable, "InIndex", "bInEnabled")
	void SetTabEnabled(int32 InIndex, bool bInEnabled);
	UFUNCTION(SetTabEnabledStates, FUNC_BlueprintCallable, "InTabEnabled")
	void SetTabEnabledStates(const TArray<bool>& InTabEnabled);
	UFUNCTION(SetTabLabels, FUNC_BlueprintCallable, "InLabels")
	void SetTabLabels(const TArray<FText>& InLabels);
	UFUNCTION(SetTabTemplateClass, FUNC_BlueprintCallable, "InTabTemplateClass")
	void SetTabTemplateClass(TSubclassOf<UVessaUserWidget> InTabTemplateClass);
	UFUNCTION(SetTabsClosable, FUNC_BlueprintCallable, "bInTabsClosable")
	void SetTabsClosable(bool bInTabsClosable);
	UFUNCTION(SetTabsDraggable, FUNC_BlueprintCallable, "bInTabsDraggable")
	void SetTabsDraggable(bool bInTabsDraggable) { bTabsDraggable = bInTabsDraggable; }

	const TArray<FVessaTabViewTab>& GetTabs() const { return Tabs; }
	const TArray<FText>& GetTabLabels() const { return TabLabels; }
	const TArray<bool>& GetTabEnabledStates() const { return TabEnabled; }
	bool GetTabsClosable() const { return bTabsClosable; }
	int32 GetDraggingTabIndex() const { return DraggingTabIndex; }
	bool IsTabSwitchAvailableCached() const { return bCanSwitchTabCached; }
	UVessaWidget* GetBodyNode() const { return BodyNode; }
	UVessaWidget* GetStripNode() const { return StripNode; }
	UVessaWidget* GetIndicatorNode() const { return IndicatorNode; }
	UVessaWidget* GetPageHostNode() const { return PageHostNode; }
	UVessaLayoutContainerWidgetSwitcher* GetPageSwitcher() const { return PageSwitcher; }
	UUIToggleGroup* GetTabGroup() const { return TabGroup; }

	// Focus keeping: which tab each player's focus is in (tab index -1: any tab; page: also a
	// focus inside that page counts), where a record's tab stands now, and giving focus back.
	TArray<FVessaTabFocusRecord> CaptureFocusRecords(int32 TabIndex, UVessaWidget* Page) const;
	int32 FindRecordTabIndex(const FVessaTabFocusRecord& Record) const;
	void RestoreFocus(const TArray<FVessaTabFocusRecord>& Records);

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaTabViewStyle Style;
	UPROPERTY(TabLabels, CPF_Edit | CPF_BlueprintVisible)
	TArray<FText> TabLabels;
	UPROPERTY(ActiveTabIndex, CPF_Edit | CPF_BlueprintVisible)
	int32 ActiveTabIndex = 0;
	UPROPERTY(TabTemplateClass, CPF_Edit | CPF_BlueprintVisible)
	TSubclassOf<UVessaUserWidget> TabTemplateClass;
	UPROPERTY(TabEnabled, CPF_Edit | CPF_BlueprintVisible)
	TArray<bool> TabEnabled;
	UPROPERTY(bTabsClosable, CPF_Edit | CPF_BlueprintVisible)
	bool bTabsClosable = false;
	UPROPERTY(bTabsDraggable, CPF_Edit | CPF_BlueprintVisible)
	bool bTabsDraggable = false;
	// A tab change made by a player moves that player's focus into the new page.
	UPROPERTY(bFocusPageOnTabChange, CPF_Edit | CPF_BlueprintVisible)
	bool bFocusPageOnTabChange = false;
	// Each event fires its native twin first.
	UPROPERTY(OnTabGenerated, CPF_BlueprintAssignable)
	FVessaTabViewTabEvent OnTabGenerated;
	FNativeTabEvent OnTabGeneratedNative;
	UPROPERTY(OnTabChanged, CPF_BlueprintAssignable)
	FVessaTabViewChangedEvent OnTabChanged;
	FNativeIndexEvent OnTabChangedNative;
	// After OnTabChanged, with the same index.
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FVessaTabViewChangedEvent OnValueChangedBP;
	// Carries the index of the tab being closed.
	UPROPERTY(OnTabClosed, CPF_BlueprintAssignable)
	FVessaTabViewChangedEvent OnTabClosed;
	FNativeIndexEvent OnTabClosedNative;
	UPROPERTY(OnTabReordered, CPF_BlueprintAssignable)
	FVessaTabViewReorderEvent OnTabReordered;
	FNativeReorderEvent OnTabReorderedNative;

protected:
	UPROPERTY(BodyNode, CPF_Transient)
	TObjectPtr<UVessaWidget> BodyNode;
	UPROPERTY(StripNode, CPF_Transient)
	TObjectPtr<UVessaWidget> StripNode;
	UPROPERTY(IndicatorNode, CPF_Transient)
	TObjectPtr<UVessaWidget> IndicatorNode;
	UPROPERTY(PageHostNode, CPF_Transient)
	TObjectPtr<UVessaWidget> PageHostNode;
	UPROPERTY(PageSwitcher, CPF_Transient)
	TObjectPtr<UVessaLayoutContainerWidgetSwitcher> PageSwitcher;
	UPROPERTY(TabGroup, CPF_Transient)
	TObjectPtr<UUIToggleGroup> TabGroup;
	UPROPERTY(Tabs, CPF_Transient)
	TArray<FVessaTabViewTab> Tabs;
	UPROPERTY(bCanSwitchTabCached)
	bool bCanSwitchTabCached = false;
	UPROPERTY(TabChangeUserIndex)
	int32 TabChangeUserIndex = -1;
	UPROPERTY(RebuildGeneration)
	int64 RebuildGeneration = 0;
	UPROPERTY(SelectionGeneration)
	int64 SelectionGeneration = 0;
	UPROPERTY(DraggingTabIndex, CPF_Transient)
	int32 DraggingTabIndex = -1;
	UPROPERTY(bTabChangeFromUser, CPF_Transient)
	bool bTabChangeFromUser = false;

private:
	void RebuildTabs(const TArray<FVessaTabFocusRecord>* Records = nullptr);
	// One tab of a rebuild of the given generation, built at Index under the strip; false once
	// the rebuild no longer holds or the tab died.
	bool BuildTab(int32 Index, const TWeakObjectPtr<UVessaWidget>& Strip, int64 Generation);
	// The style of tab Index; false once a listener started a newer rebuild or selection.
	bool ApplyTabStyle(int32 Index, const FVessaTabViewStyle& Resolved);
	void AddPageInternal(UVessaWidget* Page);
	void RefreshSelectionVisuals();
	void UpdateIndicator();
	// The indicator again when the active tab's place or size changed.
	void HandleTabRectChanged(UVessaWidget* Tab);
	void SetActiveTabIndexInternal(int32 Index);
	void NotifyTabChanged(int32 PreviousIndex, bool bForce);
	void AdjustRecordsForClose(TArray<FVessaTabFocusRecord>& Records, int32 ClosedIndex, UVessaWidget* ClosedTab, UVessaWidget* ClosedPage) const;
	void RefreshTabSwitchAvailability();
	void RaiseBindingsChanged(int32 UserIndex);
	int32 FindTabAtPointer(UVessaPointerEventData* EventData) const;
	int32 ClampToTabs(int32 Index) const;
	// Where a closed tab stands now: through its page while the page is still hosted, else
	// through its tab widget; -1 when a listener removed it.
	int32 FindClosedTabIndex(UVessaWidget* Page, UVessaWidget* Tab) const;
	void HandleToggleValueChanged(bool bValue);
	void HandleCloseClicked(TWeakObjectPtr<UVessaWidget> TabWidget);
	UVessaText* LabelTextOf(int32 TabIndex) const;
};
