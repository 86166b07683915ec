/*
 * Builds a tab strip over a page host and keeps tabs, pages, labels, enabled flags, selection and
 * focus in step. A tab and its page are matched by index: tab N shows the page host's Nth child.
 * Changes to pages, labels or template go through RebuildTabs, which destroys the tabs, makes them
 * again, restyles them and puts focus back. Calls out to listeners and widgets can re-enter the
 * view or destroy it, so long operations hold weak pointers and compare RebuildGeneration and
 * SelectionGeneration afterwards, giving way to whichever newer operation moved them on.
 */
#include "Controls/VessaTabView.h"

#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidgetSpec.h"
#include "Engine/World.h"
#include "Layout/VessaLayoutContainerStackBox.h"
#include "Layout/VessaLayoutContainerWidgetSwitcher.h"
#include "Layout/VessaPanelSlot.h"
#include "Library/VessaFocusSnapshot.h"
#include "Shapes/VessaRectBlock.h"
#include "UserWidget/VessaWidgetTree.h"
#include "VessaUIActionRouter.h"
#include "Visuals/VessaText.h"

#include <utility>

namespace VessaTabViewInternal
{
bool IsLiveWidget(const UVessaWidget* Widget)
{
	// A widget can still be a valid object after its lifecycle has reached Destroyed, so both are
	// tested. Null counts as not live.
	return Widget && IsValid(Widget) && Widget->GetLifecycleState() != EVessaWidgetLifecycleState::Destroyed;
}

bool IsAtOrInside(const UVessaWidget* Widget, const UVessaWidget* Container)
{
	// The container itself counts as inside, so focus on a tab's own widget is treated like focus
	// on one of its children. Null on either side gives false.
	return Widget && Container && (Widget == Container || Widget->IsChildOf(Container));
}

void SetSlotAlignment(UVessaWidget* Widget, EVessaPanelHorizontalAlignment Horizontal, EVessaPanelVerticalAlignment Vertical)
{
	if (UVessaPanelSlot* Slot = Widget ? Widget->GetPanelSlot() : nullptr)
	{
		Slot->SetHorizontalAlignment(Horizontal);
		Slot->SetVerticalAlignment(Vertical);
	}
}

void CaptureSlot(UVessaWidget* Widget)
{
	if (UVessaPanelSlot* Slot = Widget ? Widget->GetPanelSlot() : nullptr)
	{
		// ApplyTabStyle calls this just after setting a width and height, so the slot records the
		// new size. Called before them, it would capture the old one.
		Slot->CaptureAuthoredLayout(true);
	}
}

void SlotRightCenter(UVessaPanelSlot* Slot)
{
	Slot->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Right);
	Slot->SetVerticalAlignment(EVessaPanelVerticalAlignment::Center);
}

void SlotAutoFill(UVessaPanelSlot* Slot)
{
	Slot->SetSizeRule(EVessaPanelSizeRule::Auto);
	VessaPartInit::SlotFillFill(Slot);
}

void TextGlyphX(UVessaText* Text)
{
	Text->SetText(FText::FromString(FString(TEXT("x"))));
	VessaPartInit::TextCentered(Text);
}

// The subtree of tab Index; the parts land in the record as they are made.
FVessaWidgetSpec MakeTabSpec(int32 Index, FVessaTabViewTab& Record)
{
	// The index goes into the widget names, so tab 3 yields Tab_3, Tab_3_Close and
	// Tab_3_CloseGlyph. The specs below keep addresses of Record's fields, so Record has to stay
	// where it is until the widgets have been created.
	const FString TabName = FString::Printf(TEXT("Tab_%d"), Index);

	FVessaWidgetSpec Selected;
	Selected.Name = FName(TEXT("Selected"));
	Selected.VisualClass = UVessaRectBlock::StaticClass();
	Selected.OnLayoutElementCreated(&VessaPartInit::SlotFillFill).BindTo(&Record.SelectedNode);

	FVessaWidgetSpec Label;
	Label.Name = FName(TEXT("Label"));
	Label.VisualClass = UVessaText::StaticClass();
	Label.OnVisualCreated(&VessaPartInit::TextCentered).OnLayoutElementCreated(&VessaPartInit::SlotFillFill).BindTo(&Record.LabelNode);

	FVessaWidgetSpec Glyph;
	Glyph.Name = FName(*(TabName + TEXT("_CloseGlyph")));
	Glyph.VisualClass = UVessaText::StaticClass();
	Glyph.OnVisualCreated(&TextGlyphX).OnLayoutElementCreated(&VessaPartInit::SlotFillFill);

	FVessaWidgetSpec Close;
	Close.Name = FName(*(TabName + TEXT("_Close")));
	Close.VisualClass = UVessaRectBlock::StaticClass();
	// The close button starts inactive. ApplyTabStyle activates it when bTabsClosable is set, and
	// gives it its size then.
	Close.WithOverlayLayout().OnWidgetCreated(&VessaPartInit::Deactivate).OnLayoutElementCreated(&SlotRightCenter).BindTo(&Record.CloseNode);
	Close.AddChild(std::move(Glyph));

	FVessaWidgetSpec Tab;
	Tab.Name = FName(*TabName);
	Tab.VisualClass = UVessaRectBlock::StaticClass();
	Tab.WithOverlayLayout().WithComponent<UUIToggle>().OnLayoutElementCreated(&SlotAutoFill).BindTo(&Record.TabNode);
	// Order matters in the overlay: the Selected layer comes first so the label is drawn over it,
	// and the close button comes last so it lies over both.
	Tab.AddChildren(std::move(Selected), std::move(Label), std::move(Close));
	return Tab;
}
}

void UVessaTabView::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	// These names have to match the ones BuildDefaultParts gives its widgets. The indicator alone
	// is declared with false, and UpdateIndicator copes with its absence by returning early.
	OutParts.Add({FName(TEXT("Body")), &BodyNode, true});
	OutParts.Add({FName(TEXT("TabStrip")), &StripNode, true});
	OutParts.Add({FName(TEXT("PageHost")), &PageHostNode, true});
	OutParts.Add({FName(TEXT("Indicator")), &IndicatorNode, false});
}

void UVessaTabView::BuildDefaultParts()
{
	using namespace VessaTabViewInternal;
	FVessaWidgetSpec Indicator;
	Indicator.Name = FName(TEXT("Indicator"));
	Indicator.VisualClass = UVessaRectBlock::StaticClass();
	// The strip's horizontal box must not give the indicator a place of its own among the tabs.
	// UpdateIndicator sets its position and size by hand.
	Indicator.OnWidgetCreated([](UVessaWidget* Widget) { Widget->SetIgnoreLayout(true); });

	FVessaWidgetSpec Strip;
	Strip.Name = FName(TEXT("TabStrip"));
	// The strip keeps its automatic size while the page host below is set to grow, so the pages
	// take the height that the tabs leave over.
	Strip.WithHorizontalBox().WithComponent<UUIToggleGroup>().OnLayoutElementCreated(&SlotAutoFill);
	Strip.AddChild(std::move(Indicator));

	FVessaWidgetSpec PageHost;
	PageHost.Name = FName(TEXT("PageHost"));
	PageHost.VisualClass = UVessaRectBlock::StaticClass();
	PageHost.WithComponent<UVessaLayoutContainerWidgetSwitcher>().OnLayoutElementCreated(&VessaPartInit::SlotGrowFillBoth);

	FVessaWidgetSpec Body;
	Body.Name = FName(TEXT("Body"));
	Body.OnWidgetCreated(&VessaPartInit::StretchToParent).WithVerticalBox();
	Body.AddChildren(std::move(Strip), std::move(PageHost));
	UVessaWidget::BuildFromSpec(this, std::move(Body));
}

void UVessaTabView::OnPartsBound()
{
	// Cleared first, so binding again without a strip doesn't leave the group of an earlier strip
	// in use.
	TabGroup = nullptr;
	if (StripNode)
	{
		// A strip that comes without a toggle group gets one here, since the tabs' toggles join
		// this group in BuildTab.
		TabGroup = StripNode->GetComponent<UUIToggleGroup>();
		if (!TabGroup)
		{
			TabGroup = Cast<UUIToggleGroup>(StripNode->AddComponent(UUIToggleGroup::StaticClass()));
		}
	}
	if (TabGroup)
	{
		TabGroup->SetAllowNoneSelected(false);
	}
	if (StripNode)
	{
		// The indicator sits on the strip's lower edge.
		StripNode->OnDimensionsChangedEvent.RemoveAll(this);
		// Only the height matters here, because the indicator's vertical offset is worked out from
		// it. Changes in a tab's width or position arrive through the events bound in BuildTab.
		// The handler is removed before being added, so binding twice doesn't make it run twice.
		StripNode->OnDimensionsChangedEvent.AddWeakLambda(this, [this](bool, bool, bool bHeightChanged) {
			if (bHeightChanged) UpdateIndicator();
		});
	}
	// A page host with a different kind of layout container leaves this null. Each use of
	// PageSwitcher checks for that, so tabs can still be selected without a page being switched.
	PageSwitcher = PageHostNode ? Cast<UVessaLayoutContainerWidgetSwitcher>(PageHostNode->GetLayoutContainer()) : nullptr;
}

void UVessaTabView::PopulateParts()
{
	TWeakObjectPtr<UVessaTabView> Self(this);
	// Works on a copy, because moving a child under the page host can change the list of supplied
	// children during the loop. The body is skipped since it is the view's own part and not a
	// page. Pages are added through AddPageInternal so that the tabs are built once at the end and
	// not once per page.
	for (UVessaWidget* Child : TArray<TObjectPtr<UVessaWidget>>(HostSuppliedChildren))
	{
		if (VessaTabViewInternal::IsLiveWidget(Child) && Child != BodyNode)
		{
			AddPageInternal(Child);
		}
	}
	if (Self.IsValid())
	{
		RebuildTabs();
	}
}

void UVessaTabView::AddPage(UVessaWidget* InPage)
{
	if (!VessaTabViewInternal::IsLiveWidget(InPage))
	{
		return;
	}
	// Attaching the page can run outside code that destroys this view, so its survival is checked
	// before the tabs are rebuilt.
	TWeakObjectPtr<UVessaTabView> Self(this);
	AddPageInternal(InPage);
	if (!Self.IsValid())
	{
		return;
	}
	// Every tab is built again, so a listener that styles tabs as they are generated sees each one.
	RebuildTabs();
}

// Attaches the page without touching the tabs, so the caller has to call RebuildTabs afterwards.
// The page's place among the host's children becomes its tab index.
void UVessaTabView::AddPageInternal(UVessaWidget* Page)
{
	if (!VessaTabViewInternal::IsLiveWidget(Page) || !PageHostNode)
	{
		return;
	}
	if (Page->IsAwakeOrStarted())
	{
		Page->SetParent(PageHostNode, false, -1);
		return;
	}
	// A page that hasn't woken yet is parented by the call meant for that state. It is registered
	// here only when the host is already awake; otherwise registration is left until later.
	Page->SetParentBeforeAwake(PageHostNode);
	if (PageHostNode->IsAwakeOrStarted())
	{
		UVessaWidget::RegisterHierarchy(Page);
	}
}

// Destroys the tabs and builds them anew from the current pages and labels. Callers whose change
// would alter what the focus records describe, such as CloseTab and SetTabLabels, capture them
// beforehand and pass them in; with null they are captured here.
void UVessaTabView::RebuildTabs(const TArray<FVessaTabFocusRecord>* Records)
{
	using namespace VessaTabViewInternal;
	if (!StripNode)
	{
		return;
	}
	TWeakObjectPtr<UVessaTabView> Self(this);
	TWeakObjectPtr<UVessaWidget> Strip(StripNode.Get());
	// Taking a new number makes any rebuild still running further up the stack see that it has
	// been overtaken, and it then stops at its next check.
	const int64 Generation = ++RebuildGeneration;
	// A nested rebuild, a dead view or a replaced strip takes over from this one.
	auto Holds = [&] { return Self.IsValid() && IsLiveWidget(Strip.Get()) && RebuildGeneration == Generation && StripNode == Strip.Get(); };

	// Must come before the old tabs are destroyed, because a focused widget inside them could no
	// longer be matched to a tab afterwards.
	const TArray<FVessaTabFocusRecord> FocusRecords = Records ? *Records : CaptureFocusRecords(-1, nullptr);

	// Iterates over a copy, since destroying a tab can call back into this view and change Tabs.
	for (const FVessaTabViewTab& Old : TArray<FVessaTabViewTab>(Tabs))
	{
		if (Old.Toggle)
		{
			// The toggle leaves its group before its widget is destroyed, so the group isn't left
			// with a toggle whose tab is gone.
			Old.Toggle->SetToggleGroup(nullptr);
			if (!Holds())
			{
				return;
			}
		}
		if (IsLiveWidget(Old.TabNode))
		{
			Strip->DestroyChild(Old.TabNode);
			if (!Holds())
			{
				return;
			}
		}
	}
	Tabs.Reset();
	if (TabGroup)
	{
		TabGroup->ClearSelection();
		if (!Holds())
		{
			return;
		}
	}

	// The longer list decides. With 2 pages and 3 labels there are 3 tabs, and the third has a
	// label but no page.
	const int32 Count = FMath::Max(GetPageCount(), TabLabels.Num());
	for (int32 Index = 0; Index < Count; ++Index)
	{
		// False means that a newer rebuild took over, the view died or the tab was destroyed by a
		// listener, so styling and focus are not touched from here.
		if (!BuildTab(Index, Strip, Generation))
		{
			return;
		}
	}

	// Read only after the tabs are built, so a selection made by a listener during building is
	// accepted. Only a change made during ApplyStyle below cancels the focus restore.
	const int64 Selection = SelectionGeneration;
	// The index is capped only when there are tabs. An active index of 4 stays 4 while the view is
	// empty, so it can be chosen before pages arrive; once 3 tabs exist it becomes 2.
	ActiveTabIndex = FMath::Max(ActiveTabIndex, 0);
	if (Tabs.Num() > 0)
	{
		ActiveTabIndex = FMath::Min(ActiveTabIndex, Tabs.Num() - 1);
	}
	ApplyStyle();
	if (Holds() && SelectionGeneration == Selection)
	{
		// Has to follow ApplyStyle, because RestoreFocus asks the toggles whether they are
		// interactable and ApplyTabStyle is what sets that.
		RestoreFocus(FocusRecords);
	}
}

// Makes one tab, wires its events and announces it. Returns false when the rebuild identified by
// Generation no longer holds or the tab didn't survive; RebuildTabs then stops.
bool UVessaTabView::BuildTab(int32 Index, const TWeakObjectPtr<UVessaWidget>& Strip, int64 Generation)
{
	using namespace VessaTabViewInternal;
	TWeakObjectPtr<UVessaTabView> Self(this);
	auto Holds = [&] { return Self.IsValid() && IsLiveWidget(Strip.Get()) && RebuildGeneration == Generation && StripNode == Strip.Get(); };
	// The spec writes its parts into this local record, which is copied into Tabs once creation
	// has succeeded. Pointing the spec at an array element instead would break if the array were
	// reallocated.
	FVessaTabViewTab Record;
	UObject* Owner = WidgetTree ? static_cast<UObject*>(WidgetTree.Get()) : static_cast<UObject*>(this);
	UVessaWidget* Tab = FVessaWidgetSpec::CreateUnder(Owner, MakeTabSpec(Index, Record), Strip.Get());
	if (!Holds() || !Tab)
	{
		return false;
	}
	TWeakObjectPtr<UVessaWidget> WeakTab(Tab);
	Record.TabNode = Tab;
	Record.Toggle = Tab->GetComponent<UUIToggle>();
	Tabs.Add(Record);
	// A reference into Tabs, last used just before the toggle joins its group. From there on
	// listeners may have changed the array, so later steps go through weak pointers or index into
	// Tabs again after a check.
	FVessaTabViewTab& Added = Tabs.Last();
	// The strip's layout sizes and places the tabs after they are built: the indicator
	// follows the active tab wherever the layout puts it, not where it stood when selected.
	Tab->GetTransformChangedEvent().AddWeakLambda(this, [this, WeakTab] { HandleTabRectChanged(WeakTab.Get()); });
	// The handler holds the tab weakly. If the event comes after the tab is gone,
	// HandleTabRectChanged receives null and ignores it.
	Tab->OnDimensionsChangedEvent.AddWeakLambda(this, [this, WeakTab](bool, bool, bool) { HandleTabRectChanged(WeakTab.Get()); });

	if (Added.CloseNode)
	{
		Added.CloseBehaviour = VessaControls::FindOrAddButtonComponent(Added.CloseNode);
		if (Added.CloseBehaviour)
		{
			Added.CloseBehaviour->SetTransitionTarget(Added.CloseNode->GetVisual());
			// The handler carries the tab and not its index, because MoveTab can change the index
			// without building the tab again.
			Added.CloseBehaviour->OnClickNative.AddWeakLambda(this, [this, WeakTab] { HandleCloseClicked(WeakTab); });
		}
	}

	if (UUIToggle* Toggle = Added.Toggle)
	{
		TWeakObjectPtr<UUIToggle> WeakToggle(Toggle);
		Toggle->SetTransitionTarget(Tab->GetVisual());
		Toggle->SetToggleTransitionTarget(Added.SelectedNode ? Added.SelectedNode->GetVisual() : nullptr);
		// The toggle is switched off silently and joins the group before the value handler is
		// bound below, so this setup doesn't pass for a tab change by the user.
		Toggle->SetIsOnWithoutNotify(false);
		Toggle->SetToggleGroup(TabGroup);
		if (!Holds() || !IsLiveWidget(WeakTab.Get()) || !WeakToggle.IsValid())
		{
			return false;
		}
		Toggle->OnValueChangedNative.AddWeakLambda(this, [this](bool bValue) { HandleToggleValueChanged(bValue); });
	}

	UClass* TemplateClass = TabTemplateClass.Get();
	if (TemplateClass && TemplateClass->IsChildOf(UVessaUserWidget::StaticClass()) && GetWorld() && IsLiveWidget(Tab))
	{
		// Taken before the template is created, since that can run code which rebuilds Tabs and
		// makes Tabs[Index] a different tab.
		TWeakObjectPtr<UVessaWidget> WeakLabel(Tabs[Index].LabelNode.Get());
		UVessaUserWidget* Instance = UVessaUserWidget::CreateWidgetInstance(GetWorld(), TemplateClass, Tab);
		if (!Holds())
		{
			// Only an instance nobody took would linger: one still waiting on the manager with no
			// parent and no other owner. A listener that detached it and kept it elsewhere keeps it.
			UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(GetWorld());
			if (IsLiveWidget(Instance) && Manager && Manager->IsWidgetParked(Instance) && !Instance->GetParent() && !Manager->IsOwnedElsewhere(Instance))
			{
				Instance->DestroyWidget();
			}
			return false;
		}
		// Code run during creation may have moved the instance elsewhere, so it is treated as the
		// tab's content only if it is still a child of this tab.
		if (IsLiveWidget(WeakTab.Get()) && Instance && WeakTab->HasChild(Instance))
		{
			Instance->SetDisplayName(TEXT("TabContent"));
			SetSlotAlignment(Instance, EVessaPanelHorizontalAlignment::Fill, EVessaPanelVerticalAlignment::Fill);
			if (IsLiveWidget(WeakLabel.Get()))
			{
				// The template's content takes the place of the plain label, which stays in the
				// tab but inactive. ApplyTabStyle still writes its text.
				WeakLabel->SetWidgetActive(false);
			}
			if (!Holds())
			{
				return false;
			}
		}
	}

	// When the strip is already awake the new tab has to be registered by hand, and this is done
	// once its content is complete. A strip that isn't awake yet leaves the tab unregistered here.
	if (Strip->IsAwakeOrStarted() && IsLiveWidget(WeakTab.Get()) && !WeakTab->IsAwakeOrStarted())
	{
		UVessaWidget::RegisterHierarchy(WeakTab.Get());
		if (!Holds())
		{
			return false;
		}
	}

	// Announced last, so listeners receive a finished tab. Each broadcast is followed by a check,
	// because a listener may rebuild the view, destroy it or destroy the tab.
	OnTabGeneratedNative.Broadcast(Index, WeakTab.Get());
	if (!Holds() || !IsLiveWidget(WeakTab.Get()))
	{
		return false;
	}
	OnTabGenerated.Broadcast(Index, WeakTab.Get());
	if (!Holds() || !IsLiveWidget(WeakTab.Get()))
	{
		return false;
	}
	return true;
}

int32 UVessaTabView::ClampToTabs(int32 Index) const
{
	// With 3 tabs, 5 becomes 2 and -2 becomes 0. Without tabs the result is -1, which callers test
	// before indexing.
	return Tabs.Num() > 0 ? FMath::Clamp(Index, 0, Tabs.Num() - 1) : -1;
}

UVessaText* UVessaTabView::LabelTextOf(int32 TabIndex) const
{
	const UVessaWidget* Label = Tabs.IsValidIndex(TabIndex) ? Tabs[TabIndex].LabelNode.Get() : nullptr;
	return Label && IsValid(Label) ? Cast<UVessaText>(Label->GetVisual()) : nullptr;
}

void UVessaTabView::SetStyle(const FVessaTabViewStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

// Applies the resolved style to the page host, the strip and each tab. It doesn't advance either
// generation itself, but stops as soon as one moves, because the call that moved it does its own
// refresh.
void UVessaTabView::ApplyStyle_Implementation()
{
	using namespace VessaTabViewInternal;
	TWeakObjectPtr<UVessaTabView> Self(this);
	const int64 Rebuild = RebuildGeneration;
	const int64 Selection = SelectionGeneration;
	auto Current = [&] { return Self.IsValid() && RebuildGeneration == Rebuild && SelectionGeneration == Selection; };

	FVessaTabViewStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupTabViewStyle);

	if (PageHostNode)
	{
		VessaControls::SetUniformCornerRadius(PageHostNode, Resolved.CornerRadius);
		VessaControls::ApplyFaceBrush(PageHostNode, Resolved.PageBrush);
		if (UVessaVisual* Visual = PageHostNode->GetVisual())
		{
			Visual->SetColor(Resolved.PageBackground);
		}
	}
	if (PageSwitcher)
	{
		PageSwitcher->SetPadding(Resolved.PagePadding);
	}
	if (UVessaLayoutContainerStackBox* Box = StripNode ? Cast<UVessaLayoutContainerStackBox>(StripNode->GetLayoutContainer()) : nullptr)
	{
		Box->SetSpacing(Resolved.TabSpacing);
	}

	// Runs before the tabs are styled, so the right page and toggle are already selected when
	// colours and interactable states are set.
	RefreshSelectionVisuals();
	if (!Current())
	{
		return;
	}

	for (int32 Index = 0; Index < Tabs.Num(); ++Index)
	{
		if (!ApplyTabStyle(Index, Resolved) || !Current())
		{
			return;
		}
	}
	// Reached only after a complete pass. Enabled flags or the number of tabs may have changed,
	// and either can decide whether there is another tab to switch to.
	RefreshTabSwitchAvailability();
}

// Styles one tab and returns false when the caller should stop, because the view, the rebuild, the
// selection or the tab didn't last. Index must be valid on entry.
bool UVessaTabView::ApplyTabStyle(int32 Index, const FVessaTabViewStyle& Resolved)
{
	using namespace VessaTabViewInternal;
	TWeakObjectPtr<UVessaTabView> Self(this);
	const int64 Rebuild = RebuildGeneration;
	const int64 Selection = SelectionGeneration;
	auto Current = [&] { return Self.IsValid() && RebuildGeneration == Rebuild && SelectionGeneration == Selection; };
	// A copy, so the calls below can change Tabs without pulling the record away.
	const FVessaTabViewTab Record = Tabs[Index];
	TWeakObjectPtr<UVessaWidget> WeakTab(Record.TabNode.Get());
	if (IsLiveWidget(Record.TabNode))
	{
		VessaControls::SetUniformCornerRadius(Record.TabNode, Resolved.CornerRadius);
		VessaControls::ApplyFaceBrush(Record.TabNode, Resolved.TabBrush);
	}
	if (IsLiveWidget(Record.SelectedNode))
	{
		VessaControls::SetUniformCornerRadius(Record.SelectedNode, Resolved.CornerRadius);
		// The Selected layer's authored height is what makes every tab TabHeight tall.
		Record.SelectedNode->SetWidth(0.0f);
		Record.SelectedNode->SetHeight(Resolved.TabHeight);
		CaptureSlot(Record.SelectedNode);
	}
	if (!Current() || !IsLiveWidget(WeakTab.Get()))
	{
		return false;
	}

	if (UVessaText* Text = LabelTextOf(Index))
	{
		// The text is chosen in order: a label that isn't empty, then the page's display name,
		// then the position counted from one, so index 2 without label or page shows "3".
		FText Shown;
		if (TabLabels.IsValidIndex(Index) && !TabLabels[Index].IsEmpty())
		{
			Shown = TabLabels[Index];
		}
		else if (const UVessaWidget* Page = GetPage(Index))
		{
			Shown = FText::FromString(Page->GetDisplayName());
		}
		else
		{
			Shown = FText::FromString(FString::Printf(TEXT("%d"), Index + 1));
		}
		Text->SetText(Shown);
		Text->SetFontSize(Resolved.FontSize);
		// LabelTextOf returned a text, which means LabelNode is valid and needs no check of its
		// own here.
		if (UVessaPanelSlot* Slot = Record.LabelNode->GetPanelSlot())
		{
			Slot->SetPadding(Resolved.TabPadding);
		}
	}

	// Shared by the tab's toggle and its close button, so both react with the same state colours
	// and timing.
	auto ApplyStateColours = [&Resolved](UUISelectable* Selectable) {
		Selectable->SetNormalColor(Resolved.TabNormal);
		Selectable->SetHoveredColor(Resolved.TabHovered);
		Selectable->SetPressedColor(Resolved.TabPressed);
		Selectable->SetDisabledColor(Resolved.TabDisabled);
		Selectable->SetFocusedColor(Resolved.TabFocused);
		Selectable->SetUseFocusedVisuals(true);
		Selectable->SetAnimDuration(Resolved.TransitionDuration);
	};

	if (IsLiveWidget(Record.CloseNode))
	{
		// Changing the active state can run other code, so the checks follow before anything more
		// is done to the button.
		Record.CloseNode->SetWidgetActive(bTabsClosable);
		if (!Current())
		{
			return false;
		}
		if (bTabsClosable)
		{
			// The button is a square half as high as the tab: a TabHeight of 32 gives 16 by 16.
			const float Side = Resolved.TabHeight * 0.5f;
			Record.CloseNode->SetWidth(Side);
			Record.CloseNode->SetHeight(Side);
			CaptureSlot(Record.CloseNode);
			VessaControls::SetUniformCornerRadius(Record.CloseNode, Resolved.CornerRadius);
			if (IsValid(Record.CloseBehaviour))
			{
				ApplyStateColours(Record.CloseBehaviour);
			}
		}
	}

	if (UUIToggle* Toggle = IsValid(Record.Toggle) ? Record.Toggle.Get() : nullptr)
	{
		ApplyStateColours(Toggle);
		// A disabled tab can't be chosen with the pointer, and RestoreFocus passes it over because
		// it reads this same state.
		Toggle->SetInteractable(IsTabEnabled(Index));
		if (!Current())
		{
			return false;
		}
		Toggle->SetOnColor(Resolved.TabSelected);
		// The off colour is the selected colour with zero alpha, so the Selected layer fades in
		// and out without shifting through another hue.
		FColor Off = Resolved.TabSelected;
		Off.A = 0;
		Toggle->SetOffColor(Off);
	}
	return true;
}

// Brings the page, the toggles, the label colours and the indicator into line with ActiveTabIndex.
// It sends no events, so it can be called again for the same index.
void UVessaTabView::RefreshSelectionVisuals()
{
	TWeakObjectPtr<UVessaTabView> Self(this);
	const int64 Rebuild = RebuildGeneration;
	const int64 Selection = SelectionGeneration;
	FVessaTabViewStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupTabViewStyle);

	if (PageSwitcher)
	{
		// Unclamped: labels may outnumber the pages.
		PageSwitcher->SetActiveWidgetIndex(ActiveTabIndex);
	}
	const int32 Active = ClampToTabs(ActiveTabIndex);
	if (Active >= 0 && IsValid(Tabs[Active].Toggle))
	{
		// Set without notification, because a notified change would reach HandleToggleValueChanged
		// and start another selection. Other code may still run through the toggle group, hence
		// the check that follows.
		Tabs[Active].Toggle->SetIsOnWithoutNotify(true);
		if (!Self.IsValid() || RebuildGeneration != Rebuild || SelectionGeneration != Selection)
		{
			return;
		}
	}
	for (int32 Index = 0; Index < Tabs.Num(); ++Index)
	{
		if (UVessaText* Text = LabelTextOf(Index))
		{
			// Active is -1 when there are no tabs, and otherwise exactly one index matches it.
			Text->SetColor(Index == Active ? Resolved.LabelSelectedColor : Resolved.LabelColor);
		}
	}
	UpdateIndicator();
}

void UVessaTabView::HandleTabRectChanged(UVessaWidget* Tab)
{
	const int32 Active = ClampToTabs(ActiveTabIndex);
	// Events from tabs other than the active one are dropped, as the indicator depends only on the
	// active tab's rectangle.
	if (Tab && Active >= 0 && Tabs[Active].TabNode.Get() == Tab)
	{
		UpdateIndicator();
	}
}

void UVessaTabView::UpdateIndicator()
{
	using namespace VessaTabViewInternal;
	if (!IsLiveWidget(IndicatorNode))
	{
		return;
	}
	FVessaTabViewStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupTabViewStyle);
	if (UVessaVisual* Visual = IndicatorNode->GetVisual())
	{
		Visual->SetColor(Resolved.IndicatorColor);
	}
	const int32 Active = ClampToTabs(ActiveTabIndex);
	UVessaWidget* Tab = Active >= 0 ? Tabs[Active].TabNode.Get() : nullptr;
	const bool bTabLives = IsLiveWidget(Tab);
	// Hidden when there is no live active tab or when the style gives a thickness of zero or less.
	IndicatorNode->SetWidgetActive(bTabLives && Resolved.IndicatorThickness > 0.0f);
	if (!bTabLives)
	{
		return;
	}
	// Tabs are built under the strip after the indicator and fill the strip's height: drawn
	// before them, the indicator would lie hidden under the active tab's face.
	if (StripNode && IndicatorNode->GetParent() == StripNode.Get())
	{
		// The tab's sibling place is changed only when it differs, so repeated calls with nothing
		// new leave the order alone.
		const int32 Last = StripNode->GetChildren().Num() - 1;
		if (IndicatorNode->GetSiblingIndex() != Last)
		{
			IndicatorNode->SetSiblingIndex(Last);
		}
	}
	// The tab's anchored X belongs to its pivot and is converted to its centre: width 100, pivot 0
	// and X 30 give 0.5 * 100 + 30 = 80. Vertically the origin is the strip's centre: thickness 4
	// in a strip 40 high gives 2 - 20 = -18, so the bar covers -20 to -16 and rests on the lower
	// edge.
	const double Width = Tab->GetWidth();
	const double StripHeight = StripNode ? StripNode->GetHeight() : 0.0;
	const double PivotX = Tab->GetPivot().X;
	const double X = Tab->GetAnchoredPosition().X;
	IndicatorNode->SetPivot(FVector2D(0.5, 0.5));
	IndicatorNode->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.5, 0.5), FVector2D(0.5, 0.5), false, false);
	IndicatorNode->SetAnchoredPositionAndSizeDelta(FVector2D((0.5 - PivotX) * Width + X, Resolved.IndicatorThickness * 0.5 - StripHeight * 0.5),
		FVector2D(Width, Resolved.IndicatorThickness));
}

// Stores the index and refreshes the visuals without telling listeners. It advances
// SelectionGeneration exactly once, and SetActiveTabIndex relies on that. Index must already be
// limited by the caller.
void UVessaTabView::SetActiveTabIndexInternal(int32 Index)
{
	TWeakObjectPtr<UVessaTabView> Self(this);
	const int64 Rebuild = RebuildGeneration;
	const int64 Selection = ++SelectionGeneration;
	if (Index != ActiveTabIndex)
	{
		UVessaWidget* OldPage = PageSwitcher ? PageSwitcher->GetActiveWidget() : nullptr;
		const int32 NewTab = ClampToTabs(Index);
		UVessaWidget* NewTabWidget = NewTab >= 0 ? Tabs[NewTab].TabNode.Get() : nullptr;
		if (VessaTabViewInternal::IsLiveWidget(OldPage))
		{
			// Focus leaves the old page for the new tab while that page is still the active one.
			// After the switch it could be left on a page that isn't shown.
			VessaUIFocus::RelocateFocusFrom(OldPage, NewTabWidget);
			if (!Self.IsValid() || SelectionGeneration != Selection || RebuildGeneration != Rebuild)
			{
				return;
			}
		}
	}
	// Stored only after the focus move has gone undisturbed. If a focus listener chose another
	// tab, that newer choice stands and this one is dropped.
	ActiveTabIndex = Index;
	RefreshSelectionVisuals();
}

// Selects a tab and tells listeners if the index really changed. After each broadcast the rest is
// skipped when a listener has selected again, rebuilt or destroyed the view, so later listeners
// don't receive an outdated index.
void UVessaTabView::SetActiveTabIndex(int32 InIndex)
{
	TWeakObjectPtr<UVessaTabView> Self(this);
	const int64 SelectionBefore = SelectionGeneration;
	const int64 Rebuild = RebuildGeneration;
	const int32 Previous = ActiveTabIndex;
	int32 Index = FMath::Max(InIndex, 0);
	if (Tabs.Num() > 0)
	{
		// Capped only when there are tabs. With 3 tabs and the last one active, a request for 9
		// becomes 2, equals the previous index and raises no event.
		Index = FMath::Min(Index, Tabs.Num() - 1);
	}
	SetActiveTabIndexInternal(Index);
	// Exactly one step is expected, the one taken inside SetActiveTabIndexInternal. A larger
	// number means someone else selected, closed or moved a tab in the meantime.
	auto Current = [&] { return Self.IsValid() && SelectionGeneration == SelectionBefore + 1 && RebuildGeneration == Rebuild; };
	if (!Current() || Index == Previous)
	{
		return;
	}
	OnTabChangedNative.Broadcast(Index);
	if (!Current())
	{
		return;
	}
	OnTabChanged.Broadcast(Index);
	if (!Current())
	{
		return;
	}
	OnValueChangedBP.Broadcast(Index);
	// bTabChangeFromUser is set only by HandleToggleValueChanged and SwitchTab, so selecting from
	// code doesn't pull focus into the page.
	if (!Current() || !bFocusPageOnTabChange || !bTabChangeFromUser || !PageHostNode)
	{
		return;
	}
	// The new page's layout is brought up to date before its first selectable is looked up and
	// focused. That can run other code too, so the state is checked again.
	UVessaWidget::RebuildLayoutImmediately(PageHostNode);
	if (!Current())
	{
		return;
	}
	UVessaWidget* Page = PageSwitcher ? PageSwitcher->GetActiveWidget() : nullptr;
	if (!VessaTabViewInternal::IsLiveWidget(Page) || !GetWorld())
	{
		return;
	}
	UUISelectable* First = UUISelectable::FindFirstSelectable(this, Page);
	UVessaWidget* Target = First ? First->GetWidget() : nullptr;
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	if (Target && Services)
	{
		// SwitchTab names the user whose input caused the change. A value of -1 means none was
		// named, and the owning player is used.
		Services->SetFocusedWidget(Target, TabChangeUserIndex != -1 ? TabChangeUserIndex : GetOwningPlayerIndex());
	}
}

void UVessaTabView::SetActiveTabIndexWithoutNotify(int32 InIndex)
{
	int32 Index = FMath::Max(InIndex, 0);
	if (Tabs.Num() > 0)
	{
		Index = FMath::Min(Index, Tabs.Num() - 1);
	}
	// Limits the index like SetActiveTabIndex, but skips the events and the move of focus into the
	// page. Focus inside the old page is still moved to the new tab.
	SetActiveTabIndexInternal(Index);
}

// Reports a change of index that came from closing or moving tabs and not from a selection. bForce
// covers the case where the number stays the same but the page doesn't: closing active tab 1 of 3
// leaves index 1, now with another page behind it.
void UVessaTabView::NotifyTabChanged(int32 PreviousIndex, bool bForce)
{
	if (Tabs.IsEmpty() || (PreviousIndex == ActiveTabIndex && !bForce))
	{
		return;
	}
	TWeakObjectPtr<UVessaTabView> Self(this);
	const int64 Rebuild = RebuildGeneration;
	const int64 Selection = SelectionGeneration;
	const int32 Index = ActiveTabIndex;
	OnTabChangedNative.Broadcast(Index);
	OnTabChanged.Broadcast(Index);
	if (Self.IsValid() && RebuildGeneration == Rebuild && SelectionGeneration == Selection)
	{
		OnValueChangedBP.Broadcast(Index);
	}
}

UVessaWidget* UVessaTabView::GetActivePage() const
{
	return PageSwitcher ? PageSwitcher->GetActiveWidget() : nullptr;
}

UVessaWidget* UVessaTabView::GetPage(int32 InIndex) const
{
	// An index outside the host's children gives null, which is normal for a tab that exists only
	// because of its label.
	return PageHostNode && InIndex >= 0 && InIndex < PageHostNode->GetChildrenCount() ? PageHostNode->GetChildByIndex(InIndex) : nullptr;
}

int32 UVessaTabView::GetPageCount() const
{
	return PageHostNode ? PageHostNode->GetChildrenCount() : 0;
}

bool UVessaTabView::IsTabEnabled(int32 InIndex) const
{
	// TabEnabled may be shorter than the list of tabs. An index without an entry counts as
	// enabled.
	return InIndex < 0 || InIndex >= TabEnabled.Num() || TabEnabled[InIndex];
}

void UVessaTabView::SetTabEnabled(int32 InIndex, bool bInEnabled)
{
	if (InIndex < 0)
	{
		return;
	}
	if (InIndex >= TabEnabled.Num())
	{
		// Enabling a tab that has no entry changes nothing, since it counts as enabled already,
		// and the array isn't grown for it.
		if (bInEnabled)
		{
			return;
		}
		// Fills the gap with true. With one entry and index 3, entries 1 to 3 are added as true,
		// and entry 3 is then set to false below.
		while (TabEnabled.Num() <= InIndex)
		{
			TabEnabled.Add(true);
		}
	}
	if (TabEnabled[InIndex] == bInEnabled)
	{
		return;
	}
	// Only disabling can push focus off a tab. The records are taken before ApplyStyle turns the
	// toggle off, while focus is still on it.
	const TArray<FVessaTabFocusRecord> Records = bInEnabled ? TArray<FVessaTabFocusRecord>() : CaptureFocusRecords(InIndex, nullptr);
	TabEnabled[InIndex] = bInEnabled;
	TWeakObjectPtr<UVessaTabView> Self(this);
	ApplyStyle();
	if (Self.IsValid())
	{
		RestoreFocus(Records);
	}
}

void UVessaTabView::SetTabEnabledStates(const TArray<bool>& InTabEnabled)
{
	TArray<FVessaTabFocusRecord> Records;
	for (int32 Index = 0; Index < Tabs.Num(); ++Index)
	{
		// Only tabs that go from enabled to disabled are recorded. An index beyond the new array
		// counts as enabled and needs nothing.
		if (IsTabEnabled(Index) && InTabEnabled.IsValidIndex(Index) && !InTabEnabled[Index])
		{
			Records.Append(CaptureFocusRecords(Index, nullptr));
		}
	}
	TabEnabled = InTabEnabled;
	TWeakObjectPtr<UVessaTabView> Self(this);
	ApplyStyle();
	if (Self.IsValid())
	{
		RestoreFocus(Records);
	}
}

void UVessaTabView::SetTabLabels(const TArray<FText>& InLabels)
{
	// Captured before the labels are replaced, so each record holds the old text. After the
	// rebuild it is compared with the new labels when neither tab nor page identifies the place.
	const TArray<FVessaTabFocusRecord> Records = CaptureFocusRecords(-1, nullptr);
	TabLabels = InLabels;
	RebuildTabs(&Records);
}

void UVessaTabView::SetTabTemplateClass(TSubclassOf<UVessaUserWidget> InTabTemplateClass)
{
	// A class that isn't a user widget is treated like none, as BuildTab would ignore it. Swapping
	// one such value for another therefore causes no rebuild.
	auto Resolve = [](UClass* Class) { return Class && Class->IsChildOf(UVessaUserWidget::StaticClass()) ? Class : nullptr; };
	if (Resolve(TabTemplateClass.Get()) == Resolve(InTabTemplateClass.Get()))
	{
		return;
	}
	TabTemplateClass = InTabTemplateClass;
	RebuildTabs();
}

void UVessaTabView::SetTabsClosable(bool bInTabsClosable)
{
	if (bTabsClosable && !bInTabsClosable)
	{
		for (const FVessaTabViewTab& Record : TArray<FVessaTabViewTab>(Tabs))
		{
			if (VessaTabViewInternal::IsLiveWidget(Record.CloseNode))
			{
				// Focus on a close button goes to its own tab before ApplyStyle deactivates the
				// button. The loop uses a copy because moving focus can run code that changes
				// Tabs.
				VessaUIFocus::RelocateFocusFrom(Record.CloseNode, Record.TabNode);
			}
		}
	}
	bTabsClosable = bInTabsClosable;
	ApplyStyle();
}

void UVessaTabView::HandleCloseClicked(TWeakObjectPtr<UVessaWidget> TabWidget)
{
	if (!bTabsClosable || !VessaTabViewInternal::IsLiveWidget(TabWidget.Get()))
	{
		return;
	}
	// The position is looked up at the moment of the click, so it is right even after tabs were
	// moved. A tab that is no longer in the list is ignored.
	const int32 Index = Tabs.IndexOfByPredicate([&](const FVessaTabViewTab& Record) { return Record.TabNode == TabWidget.Get(); });
	if (Index != INDEX_NONE)
	{
		CloseTab(Index);
	}
}

void UVessaTabView::HandleToggleValueChanged(bool bValue)
{
	// Selecting a tab can also switch another one off. Only the switch to on leads to a selection.
	if (!bValue || Tabs.IsEmpty())
	{
		return;
	}
	// One handler serves all toggles and isn't told which one fired, so it takes the first tab
	// whose toggle is on.
	const int32 Index = Tabs.IndexOfByPredicate([](const FVessaTabViewTab& Record) { return IsValid(Record.Toggle) && Record.Toggle->GetValue(); });
	if (Index == INDEX_NONE)
	{
		return;
	}
	TWeakObjectPtr<UVessaTabView> Self(this);
	// The old value is put back afterwards and not simply cleared, so a nested change doesn't end
	// the user state of the outer one.
	const bool bWasFromUser = bTabChangeFromUser;
	bTabChangeFromUser = true;
	SetActiveTabIndex(Index);
	if (Self.IsValid())
	{
		bTabChangeFromUser = bWasFromUser;
	}
}

// Enable, disable and the tab-switch input -------------------------------------------------------

void UVessaTabView::NativeOnEnable()
{
	Super::NativeOnEnable();
	// CanSwitchTab depends on the widget being active and enabled, so the cached answer is worked
	// out again.
	RefreshTabSwitchAvailability();
}

void UVessaTabView::NativeOnDisable()
{
	// Sets the cached answer to false directly, without asking CanSwitchTab, and reports it only
	// if switching was possible before.
	if (bCanSwitchTabCached)
	{
		bCanSwitchTabCached = false;
		RaiseBindingsChanged(GetOwningPlayerIndex());
	}
	Super::NativeOnDisable();
}

void UVessaTabView::RaiseBindingsChanged(int32 UserIndex)
{
	const UWorld* World = GetWorld();
	// Nothing is sent while the world is being torn down or when there is none.
	if (!World || World->IsTearingDown())
	{
		return;
	}
	if (UVessaUIActionRouter* Router = UVessaUIActionRouter::Get(this))
	{
		Router->OnBindingsChanged.Broadcast(UserIndex);
	}
}

void UVessaTabView::RefreshTabSwitchAvailability()
{
	const int32 UserIndex = GetOwningPlayerIndex();
	const bool bCan = CanSwitchTab(UserIndex);
	// Listeners hear only about a real change, so frequent calls from ApplyStyle don't flood the
	// router.
	if (bCan == bCanSwitchTabCached)
	{
		return;
	}
	bCanSwitchTabCached = bCan;
	RaiseBindingsChanged(UserIndex);
}

// Walks from the active tab over enabled tabs, wrapping at the ends, and returns -1 when that
// leads nowhere new. The sign of Direction gives the way and its size the number of enabled tabs
// to advance.
int32 UVessaTabView::FindNextEnabledTab(int32 Direction) const
{
	const int32 Count = Tabs.Num();
	if (Direction == 0 || Count < 2)
	{
		return -1;
	}
	const int32 Start = FMath::Clamp(ActiveTabIndex, 0, Count - 1);
	const int32 Step = Direction > 0 ? 1 : -1;
	int32 Position = Start;
	for (int32 Repeat = 0; Repeat < FMath::Abs(Direction); ++Repeat)
	{
		int32 Taken = 0;
		do
		{
			// Adding Count keeps the value from going negative: with 4 tabs, a step of -1 from 0
			// gives (0 - 1 + 4) % 4 = 3. A step of +1 from 3 gives 0, and if tab 0 is disabled the
			// walk goes on to 1.
			Position = (Position + Step + Count) % Count;
			// Counting the steps ends the loop after one full round, even if no tab is enabled.
			++Taken;
		} while (!IsTabEnabled(Position) && Taken < Count);
		if (!IsTabEnabled(Position))
		{
			return -1;
		}
	}
	// Coming back to the start counts as no target, for example when the active tab is the only
	// enabled one.
	return Position == Start ? -1 : Position;
}

bool UVessaTabView::CanSwitchTab(int32 UserIndex) const
{
	(void)UserIndex;
	// One step forward is enough to test for any other enabled tab, since the walk wraps round the
	// whole strip.
	return GetLifecycleState() == EVessaWidgetLifecycleState::Started && GetWidgetActiveInHierarchy() && GetIsEnabledInHierarchy() &&
		FindNextEnabledTab(1) != -1;
}

bool UVessaTabView::SwitchTab(int32 UserIndex, int32 Direction)
{
	using namespace VessaTabViewInternal;
	if (!CanSwitchTab(UserIndex))
	{
		return false;
	}
	const int32 Target = FindNextEnabledTab(Direction);
	if (Target == -1)
	{
		return false;
	}
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	UVessaWidget* Focused = Services ? Services->GetFocusedWidget(UserIndex) : nullptr;
	// Noted before the switch, while it can still be seen whether this user's focus was in the
	// strip. Focus elsewhere isn't drawn to the new tab.
	const bool bFollowFocus = IsLiveWidget(Focused) && StripNode && IsAtOrInside(Focused, StripNode);

	TWeakObjectPtr<UVessaTabView> Self(this);
	const int32 Previous = ActiveTabIndex;
	const bool bWasFromUser = bTabChangeFromUser;
	const int32 WasUserIndex = TabChangeUserIndex;
	bTabChangeFromUser = true;
	TabChangeUserIndex = UserIndex;
	SetActiveTabIndex(Target);
	// The view died during the change, so its fields can't be restored, but the input did have an
	// effect and true is returned.
	if (!Self.IsValid())
	{
		return true;
	}
	bTabChangeFromUser = bWasFromUser;
	TabChangeUserIndex = WasUserIndex;

	if (bFollowFocus && Tabs.IsValidIndex(ActiveTabIndex))
	{
		Services = UVessaUIInputServices::Get(this);
		UVessaWidget* NewTab = Tabs[ActiveTabIndex].TabNode;
		UVessaWidget* Now = Services ? Services->GetFocusedWidget(UserIndex) : nullptr;
		// Focus is looked up afresh, because the page or a listener may have taken it during the
		// change. It moves to the new tab only if it is still somewhere in the strip.
		if (IsLiveWidget(NewTab) && IsLiveWidget(Now) && NewTab != Now && StripNode && IsAtOrInside(Now, StripNode))
		{
			Services->SetFocusedWidget(NewTab, UserIndex);
		}
	}
	return Self.IsValid() && ActiveTabIndex != Previous;
}

// Focus keeping ----------------------------------------------------------------------------------

TArray<FVessaTabFocusRecord> UVessaTabView::CaptureFocusRecords(int32 TabIndex, UVessaWidget* Page) const
{
	using namespace VessaTabViewInternal;
	// Notes for each user which tab holds their focus. TabIndex limits the search to one tab, with
	// -1 for no limit. Focus inside a page counts only for the page passed in, since a rebuild of
	// the tabs leaves pages alone and only CloseTab destroys one.
	TArray<FVessaTabFocusRecord> Records;
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	if (!Services || Tabs.IsEmpty())
	{
		return Records;
	}
	TArray<int32> Users;
	Services->GetUserIndices(Users);
	for (const int32 User : Users)
	{
		UVessaWidget* Focused = Services->GetFocusedWidget(User);
		if (!IsLiveWidget(Focused))
		{
			continue;
		}
		for (int32 Index = 0; Index < Tabs.Num(); ++Index)
		{
			if (TabIndex != -1 && Index != TabIndex)
			{
				continue;
			}
			UVessaWidget* Tab = Tabs[Index].TabNode;
			UVessaWidget* TabPage = GetPage(Index);
			const bool bOnTab = IsLiveWidget(Tab) && IsAtOrInside(Focused, Tab);
			const bool bInPage = Page && Page == TabPage && IsAtOrInside(Focused, TabPage);
			if (bOnTab || bInPage)
			{
				// The record keeps tab, page, label and index together, because the tab widget
				// doesn't survive a rebuild and FindRecordTabIndex then needs the others.
				FVessaTabFocusRecord Record;
				Record.UserIndex = User;
				Record.Tab = Tab;
				Record.Page = TabPage;
				Record.Label = TabLabels.IsValidIndex(Index) ? TabLabels[Index] : FText();
				Record.TabIndex = Index;
				Records.Add(Record);
				// One record per user is enough, as the focused widget belongs to a single tab.
				break;
			}
		}
	}
	return Records;
}

// Finds where a recorded tab is now, trying the surest sign first: the tab widget, then the page's
// place in the host, then the label. Returns -1 if none of them matches.
int32 UVessaTabView::FindRecordTabIndex(const FVessaTabFocusRecord& Record) const
{
	using namespace VessaTabViewInternal;
	if (UVessaWidget* Tab = Record.Tab.Get(); IsLiveWidget(Tab))
	{
		const int32 Index = Tabs.IndexOfByPredicate([Tab](const FVessaTabViewTab& Built) { return Built.TabNode == Tab; });
		if (Index != INDEX_NONE)
		{
			return Index;
		}
	}
	if (UVessaWidget* Page = Record.Page.Get(); IsLiveWidget(Page) && PageHostNode && Page->GetParent() == PageHostNode)
	{
		const int32 Index = PageHostNode->GetChildIndex(Page);
		// The host may hold more pages than there are tabs at this moment, so the page's index is
		// checked against Tabs.
		if (Index >= 0 && Index < Tabs.Num())
		{
			return Index;
		}
	}
	if (Record.Label.IsEmpty())
	{
		return -1;
	}
	// Labels needn't be unique, so the match nearest to the old index wins. If the text stands at
	// 0 and 4 and the record says 3, the result is 4.
	int32 Best = -1;
	for (int32 Index = 0; Index < Tabs.Num() && Index < TabLabels.Num(); ++Index)
	{
		if (!TabLabels[Index].EqualTo(Record.Label))
		{
			continue;
		}
		// Scanning upwards, a tie keeps the lower index.
		if (Best == -1 || FMath::Abs(Index - Record.TabIndex) < FMath::Abs(Best - Record.TabIndex))
		{
			Best = Index;
		}
	}
	return Best;
}

// Turns the records into positions that hold after the close. It must run before the rebuild,
// while Tabs still includes the closed tab and the others can be found by their widgets.
void UVessaTabView::AdjustRecordsForClose(TArray<FVessaTabFocusRecord>& Records, int32 ClosedIndex, UVessaWidget* ClosedTab, UVessaWidget* ClosedPage) const
{
	const bool bPageLives = VessaTabViewInternal::IsLiveWidget(ClosedPage);
	for (FVessaTabFocusRecord& Record : Records)
	{
		// The closed tab must not be null and the page must be live before they are compared.
		// Otherwise a null would match records that have no tab or page.
		const bool bClosed = (ClosedTab && Record.Tab.Get() == ClosedTab) || (bPageLives && Record.Page.Get() == ClosedPage);
		if (bClosed)
		{
			// With its identity wiped the record can't be found again, so RestoreFocus falls back
			// on this index, where the following tab has slid in.
			Record.TabIndex = ClosedIndex;
			Record.Tab = nullptr;
			Record.Page = nullptr;
			Record.Label = FText();
			continue;
		}
		const int32 Found = FindRecordTabIndex(Record);
		if (Found != -1)
		{
			// Tabs behind the closed one move down by one: with tab 1 closed, a record found at 3
			// becomes 2, while one at 0 stays.
			Record.TabIndex = ClosedIndex < Found ? Found - 1 : Found;
		}
	}
}

// Gives recorded users a focus target again after tabs were rebuilt or disabled. It stops
// altogether if setting focus leads to a new selection, a rebuild or the end of the view.
void UVessaTabView::RestoreFocus(const TArray<FVessaTabFocusRecord>& Records)
{
	using namespace VessaTabViewInternal;
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	if (Records.IsEmpty() || !Services)
	{
		return;
	}
	TWeakObjectPtr<UVessaTabView> Self(this);
	TWeakObjectPtr<UVessaUIInputServices> WeakServices(Services);
	const int64 Rebuild = RebuildGeneration;
	const int64 Selection = SelectionGeneration;
	auto Current = [&] { return Self.IsValid() && WeakServices.IsValid() && RebuildGeneration == Rebuild && SelectionGeneration == Selection; };

	// One token per user, taken before any focus is set. A different token later shows that this
	// user's focus has moved since, including by an earlier record in this same loop.
	TMap<int32, FVessaUIFocusToken> Stamps;
	for (const FVessaTabFocusRecord& Record : Records)
	{
		if (!Stamps.Contains(Record.UserIndex))
		{
			Stamps.Add(Record.UserIndex, Services->GetFocusToken(Record.UserIndex));
		}
	}

	auto IsUsable = [this](int32 Index) {
		return Tabs.IsValidIndex(Index) && IsLiveWidget(Tabs[Index].TabNode) && IsValid(Tabs[Index].Toggle) && Tabs[Index].Toggle->IsInteractable();
	};

	for (const FVessaTabFocusRecord& Record : Records)
	{
		const int32 User = Record.UserIndex;
		// The user's focus moved meanwhile, or sits outside the view: it is theirs to keep.
		if (!(Services->GetFocusToken(User) == Stamps[User]))
		{
			continue;
		}
		UVessaWidget* Focused = Services->GetFocusedWidget(User);
		// No focus, or focus on a destroyed widget, passes this test, since that is what a rebuild
		// can leave behind.
		if (IsLiveWidget(Focused) && !IsAtOrInside(Focused, this))
		{
			continue;
		}

		const int32 Found = FindRecordTabIndex(Record);
		// If the tab still exists but can't be used, its right-hand neighbour is next. If it is
		// gone, the recorded index is used. For disabled tab 1 the order is 1, 2, the last usable
		// tab, then the first selectable in the view.
		const int32 Next = Found != -1 ? Found + 1 : Record.TabIndex;
		int32 LastUsable = -1;
		for (int32 Index = Tabs.Num() - 1; Index >= 0; --Index)
		{
			if (IsUsable(Index))
			{
				LastUsable = Index;
				break;
			}
		}
		TArray<UVessaWidget*, TInlineAllocator<4>> Candidates;
		for (const int32 Index : {Found, Next, LastUsable})
		{
			// Unusable places become null and are skipped below, which also covers -1 and indices
			// past the end.
			Candidates.Add(IsUsable(Index) ? Tabs[Index].TabNode.Get() : nullptr);
		}
		UUISelectable* First = UUISelectable::FindFirstSelectable(this, this);
		Candidates.Add(First ? First->GetWidget() : nullptr);

		bool bDone = false;
		for (UVessaWidget* Candidate : Candidates)
		{
			if (!Candidate)
			{
				continue;
			}
			const FVessaUIFocusToken Before = Services->GetFocusToken(User);
			const bool bTaken = Services->SetFocusedWidget(Candidate, User);
			if (!Current())
			{
				return;
			}
			// A refused request still counts as settled if the token changed, because then
			// something else has placed the focus and it shouldn't be overridden.
			if (bTaken || !(Services->GetFocusToken(User) == Before))
			{
				bDone = true;
				break;
			}
		}
		if (!bDone)
		{
			// Nothing accepted the focus. If it still sits in this view, for instance on a tab
			// just disabled, it is cleared so that it doesn't stay there.
			UVessaWidget* Now = Services->GetFocusedWidget(User);
			if (IsLiveWidget(Now) && IsAtOrInside(Now, this))
			{
				Services->ClearFocus(Now, User, 0);
				if (!Current())
				{
					return;
				}
			}
		}
	}
}

// Closing, moving and dragging -------------------------------------------------------------------

int32 UVessaTabView::FindClosedTabIndex(UVessaWidget* Page, UVessaWidget* Tab) const
{
	// The page is asked first, because its place in the host is the tab index. The tab widget is
	// used when there is no page or it has left the host.
	if (VessaTabViewInternal::IsLiveWidget(Page) && PageHostNode && Page->GetParent() == PageHostNode)
	{
		return PageHostNode->GetChildIndex(Page);
	}
	if (Tab)
	{
		const int32 Index = Tabs.IndexOfByPredicate([Tab](const FVessaTabViewTab& Record) { return Record.TabNode == Tab; });
		if (Index != INDEX_NONE)
		{
			return Index;
		}
	}
	return -1;
}

void UVessaTabView::CloseTab(int32 InIndex)
{
	using namespace VessaTabViewInternal;
	if (!Tabs.IsValidIndex(InIndex))
	{
		return;
	}
	// Makes a selection change that is still running count as outdated, so it won't go on to
	// report an index that this close shifts.
	++SelectionGeneration;
	TWeakObjectPtr<UVessaTabView> Self(this);
	// Both are held weakly, since listeners may destroy either one before the close goes on.
	TWeakObjectPtr<UVessaWidget> Tab(Tabs[InIndex].TabNode.Get());
	TWeakObjectPtr<UVessaWidget> Page(GetPage(InIndex));

	// Sent before anything is removed, so listeners can still read the page and label at this
	// index.
	OnTabClosedNative.Broadcast(InIndex);
	if (!Self.IsValid())
	{
		return;
	}
	OnTabClosed.Broadcast(InIndex);
	if (!Self.IsValid())
	{
		return;
	}
	// A listener may have removed the tab, or moved it.
	int32 Closed = FindClosedTabIndex(Page.Get(), Tab.Get());
	if (Closed == -1)
	{
		return;
	}

	// Taken before the page is destroyed, and with the page passed in, so that focus inside its
	// content is recorded as well.
	TArray<FVessaTabFocusRecord> Records = CaptureFocusRecords(-1, Page.Get());
	if (IsLiveWidget(Page.Get()) && PageHostNode && Page->GetParent() == PageHostNode)
	{
		Page->DestroyWidget();
		if (!Self.IsValid())
		{
			return;
		}
		// The page is gone and the host's indices have shifted, so only the tab widget can tell
		// the position now. Destroying the page may also have rebuilt the tabs, in which case
		// nothing is found and the close ends.
		Closed = FindClosedTabIndex(nullptr, Tab.Get());
		if (Closed == -1)
		{
			return;
		}
	}
	AdjustRecordsForClose(Records, Closed, Tab.Get(), Page.Get());

	// Worked out before the index is shifted below, as the comparison makes sense only with the
	// old numbering.
	const bool bWasActive = Closed == ClampToTabs(ActiveTabIndex);
	const int32 Previous = ActiveTabIndex;
	if (TabLabels.IsValidIndex(Closed))
	{
		// Labels and enabled flags are matched to tabs by index, so the closed entry is taken out
		// of both. A label left behind would also keep a tab alive, because the count follows the
		// longer list.
		TabLabels.RemoveAt(Closed);
	}
	if (TabEnabled.IsValidIndex(Closed))
	{
		TabEnabled.RemoveAt(Closed);
	}
	// With tab 3 active and tab 1 closed, the active index becomes 2 and the same page stays
	// selected. If the active tab itself is closed, the index stays and the next tab takes its
	// place, or RebuildTabs caps it at the new last one.
	if (Closed < ActiveTabIndex)
	{
		--ActiveTabIndex;
	}
	const int64 Rebuild = RebuildGeneration;
	RebuildTabs(&Records);
	// Exactly one rebuild since the number was read means that ours ran without a nested one.
	// Otherwise the newer state isn't reported from here.
	if (Self.IsValid() && RebuildGeneration == Rebuild + 1)
	{
		NotifyTabChanged(Previous, bWasActive);
	}
}

// Moves a tab with its page, label and enabled flag, without rebuilding the strip, so the tab
// widgets and their focus survive. Indices outside the tabs or equal ones are ignored.
void UVessaTabView::MoveTab(int32 InFromIndex, int32 InToIndex)
{
	using namespace VessaTabViewInternal;
	const int32 Count = Tabs.Num();
	if (InFromIndex == InToIndex || InFromIndex < 0 || InFromIndex >= Count || InToIndex < 0 || InToIndex >= Count)
	{
		return;
	}
	TWeakObjectPtr<UVessaTabView> Self(this);
	const int64 Selection = ++SelectionGeneration;
	const int64 Rebuild = RebuildGeneration;
	auto Current = [&] { return Self.IsValid() && SelectionGeneration == Selection && RebuildGeneration == Rebuild; };

	if (PageHostNode)
	{
		TArray<UVessaWidget*> Pages = PageHostNode->GetChildren();
		// Tabs can outnumber pages, so pages are reordered only when both places have one.
		if (InFromIndex < Pages.Num() && InToIndex < Pages.Num())
		{
			UVessaWidget* Moved = Pages[InFromIndex];
			Pages.RemoveAt(InFromIndex);
			Pages.Insert(Moved, InToIndex);
			for (int32 Index = 0; Index < Pages.Num(); ++Index)
			{
				if (IsLiveWidget(Pages[Index]))
				{
					// The raw indices are written for the whole list and sorted once afterwards,
					// so the host doesn't pass through half-finished orders.
					Pages[Index]->SetSiblingIndexRaw(Index);
				}
			}
			PageHostNode->EnsureChildrenSorted();
		}
	}
	auto MoveEntry = [InFromIndex, InToIndex](auto& Array) {
		if (Array.IsValidIndex(InFromIndex) && Array.IsValidIndex(InToIndex))
		{
			auto Element = Array[InFromIndex];
			Array.RemoveAt(InFromIndex);
			Array.Insert(Element, InToIndex);
		}
	};
	MoveEntry(TabLabels);
	MoveEntry(TabEnabled);

	// The tabs keep one run of sibling places; the indicator, drawn over them, stays after it.
	int32 Base = -1;
	for (const FVessaTabViewTab& Record : Tabs)
	{
		if (IsLiveWidget(Record.TabNode) && (Base == -1 || Record.TabNode->GetSiblingIndex() < Base))
		{
			// The lowest sibling place among the live tabs is where their run starts. The moved
			// tab goes to that base plus its new index.
			Base = Record.TabNode->GetSiblingIndex();
		}
	}
	// Read before Tabs is reordered, because afterwards this index belongs to another tab.
	UVessaWidget* Moved = Tabs[InFromIndex].TabNode;
	MoveEntry(Tabs);
	if (IsLiveWidget(Moved) && Base != -1)
	{
		Moved->SetSiblingIndex(InToIndex + Base);
		if (!Current())
		{
			return;
		}
	}

	const int32 Previous = ActiveTabIndex;
	if (InFromIndex == Previous)
	{
		ActiveTabIndex = InToIndex;
	}
	else if (InFromIndex < Previous && InToIndex >= Previous)
	{
		// The active tab keeps its page but changes its number. With tab 2 active, moving 0 to 3
		// makes it 1; with tab 1 active, moving 3 to 0 makes it 2.
		ActiveTabIndex = Previous - 1;
	}
	else if (Previous < InFromIndex && Previous >= InToIndex)
	{
		ActiveTabIndex = Previous + 1;
	}
	// Besides styling, this passes the new index to the page switcher and places the indicator.
	ApplyStyle();
	if (!Current())
	{
		return;
	}
	OnTabReorderedNative.Broadcast(InFromIndex, InToIndex);
	if (!Current())
	{
		return;
	}
	OnTabReordered.Broadcast(InFromIndex, InToIndex);
	if (Current())
	{
		// The same page stays active, so listeners are told only if its index changed, and nothing
		// is forced.
		NotifyTabChanged(Previous, false);
	}
}

bool UVessaTabView::NativeOnBeginDrag(UVessaPointerEventData* EventData)
{
	const bool bBubble = Super::NativeOnBeginDrag(EventData);
	// Only drags by a pointer can reorder tabs. Starting away from the tabs gives -1, which leaves
	// the rest of the drag without effect.
	if (bTabsDraggable && EventData && EventData->InputType == EVessaUIPointerInputType::Pointer)
	{
		DraggingTabIndex = FindTabAtPointer(EventData);
	}
	return bBubble;
}

bool UVessaTabView::NativeOnDrag(UVessaPointerEventData* EventData)
{
	const bool bBubble = Super::NativeOnDrag(EventData);
	if (DraggingTabIndex != -1)
	{
		const int32 Over = FindTabAtPointer(EventData);
		if (Over != -1 && Over != DraggingTabIndex)
		{
			TWeakObjectPtr<UVessaTabView> Self(this);
			MoveTab(DraggingTabIndex, Over);
			if (Self.IsValid())
			{
				// The dragged tab now stands at the place under the pointer. Keeping the old index
				// would make the next move pick up a different tab.
				DraggingTabIndex = Over;
			}
		}
	}
	return bBubble;
}

bool UVessaTabView::NativeOnEndDrag(UVessaPointerEventData* EventData)
{
	const bool bBubble = Super::NativeOnEndDrag(EventData);
	DraggingTabIndex = -1;
	return bBubble;
}

int32 UVessaTabView::FindTabAtPointer(UVessaPointerEventData* EventData) const
{
	if (!EventData)
	{
		return -1;
	}
	// The point is taken into each tab's local space by hand: subtract the translation, undo the
	// rotation, then divide by the scale. An offset of 50 on an axis scaled by 2 becomes 25.
	const FVector Point = EventData->GetWorldPointInPlane();
	for (int32 Index = 0; Index < Tabs.Num(); ++Index)
	{
		const UVessaWidget* Tab = Tabs[Index].TabNode;
		if (!VessaTabViewInternal::IsLiveWidget(Tab))
		{
			continue;
		}
		const FTransform World = Tab->GetWorldTransform();
		const FVector Unrotated = World.GetRotation().UnrotateVector(Point - World.GetTranslation());
		const FVector Scale = World.GetScale3D();
		// A flattened axis maps everything onto its origin.
		auto Unscale = [](double Value, double Factor) { return FMath::Abs(Factor) <= 1e-8 ? 0.0 : Value / Factor; };
		// Widgets lie in the YZ plane of their transform, so local horizontal comes from Y and
		// local vertical from Z.
		const double LocalX = Unscale(Unrotated.Y, Scale.Y);
		const double LocalY = Unscale(Unrotated.Z, Scale.Z);
		// The edges count as inside, so a point on the border shared by two tabs goes to the one
		// with the lower index.
		if (LocalX >= Tab->GetLocalSpaceLeft() && LocalX <= Tab->GetLocalSpaceRight() && LocalY >= Tab->GetLocalSpaceBottom() && LocalY <= Tab->GetLocalSpaceTop())
		{
			return Index;
		}
	}
	return -1;
}
