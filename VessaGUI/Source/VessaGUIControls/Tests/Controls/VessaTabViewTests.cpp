/*
 * A fixture builds a tab view through the widget type registry and records its change, close,
 * generate and reorder events in a shared list, which Take() returns and empties. The tests add
 * pages and labels, then close, move, drag, switch and focus tabs. Changing pages or labels builds
 * the tabs anew, so a tab node held from before is stale afterwards, whereas moving a tab keeps
 * its node. Tests about focus first need MakePlayer, then start the tree again once their pages
 * exist.
 */
#include "Controls/VessaTabView.h"

#include "Core/VessaUIInputServices.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidgetTypeRegistry.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/Actor.h"
#include "Event/VessaPointerEventData.h"
#include "GameFramework/PlayerController.h"
#include "UObject/ScriptClass.h"
#include "UObject/UObjectGlobals.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "Layout/VessaLayoutContainerWidgetSwitcher.h"
#include "VessaUIActionRouter.h"
#include "Visuals/VessaText.h"

namespace
{
// Takes the first row of that name that has a factory, whatever its module, and returns null when
// there is none.
UClass* VessaTabViewTests_ClassOf(const TCHAR* TypeName)
{
	for (const FVessaWidgetTypeEntry& Entry : FVessaWidgetTypeRegistry::GetEntries())
	{
		if (Entry.TypeName == FName(TypeName) && Entry.Factory)
		{
			return Entry.Factory();
		}
	}
	return nullptr;
}

// An empty literal becomes an empty text, which the view treats as a tab without a label.
TArray<FText> VessaTabViewTests_Labels(std::initializer_list<const TCHAR*> Labels)
{
	TArray<FText> Out;
	for (const TCHAR* Label : Labels)
	{
		Out.Add(FText::FromString(Label));
	}
	return Out;
}

// A tab view made by its type name, with a listener on every event writing into Events.
class FVessaTabViewTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		UClass* Class = VessaTabViewTests_ClassOf(TEXT("TabView"));
		ASSERT_NE(Class, nullptr);
		View = MakeControl<UVessaTabView>(Class);
		ASSERT_NE(View, nullptr);
		View->OnTabChangedNative.AddLambda([this](int32 Index) { Events.Add(FString::Printf(TEXT("changedNative:%d"), Index)); });
		Listen(View->OnTabChanged, TEXT("changed"), TEXT("OnInt"));
		Listen(View->OnValueChangedBP, TEXT("value"), TEXT("OnInt"));
		View->OnTabClosedNative.AddLambda([this](int32 Index) { Events.Add(FString::Printf(TEXT("closedNative:%d"), Index)); });
		Listen(View->OnTabClosed, TEXT("closed"), TEXT("OnInt"));
		// A rebuild adds one such entry per tab, so the number of entries in the list shows how
		// many tabs were built.
		View->OnTabGeneratedNative.AddLambda([this](int32 Index, UVessaWidget*) { Events.Add(FString::Printf(TEXT("generatedNative:%d"), Index)); });
		View->OnTabReorderedNative.AddLambda([this](int32 From, int32 To) { Events.Add(FString::Printf(TEXT("reordered:%d,%d"), From, To)); });
	}

	// The display name matters: it becomes the tab's text wherever no label is set. Each call
	// makes the view rebuild its tabs.
	UVessaWidget* AddPage(const TCHAR* Name)
	{
		UVessaWidget* Page = NewObject<UVessaWidget>(World);
		Page->SetDisplayName(Name);
		Page->SetIsFocusable(true);
		View->AddPage(Page);
		return Page;
	}

	// Numbering starts at Page0 in each call, so a second call repeats names already in use.
	void AddPages(int32 Count)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			AddPage(*FString::Printf(TEXT("Page%d"), Index));
		}
	}

	// Reads what the label node shows rather than the stored labels, so the fallbacks are covered
	// too. The index must belong to an existing tab.
	FString LabelOf(int32 Index) const
	{
		const UVessaText* Text = Cast<UVessaText>(View->GetTabs()[Index].LabelNode->GetVisual());
		return Text ? Text->GetText().ToString() : FString(TEXT("no text"));
	}

	// Gives the page order as one string, such as "Page0,Page2", so a single comparison covers
	// both count and order.
	FString PageNames() const
	{
		FString Out;
		for (int32 Index = 0; Index < View->GetPageCount(); ++Index)
		{
			Out += (Index ? TEXT(",") : TEXT("")) + View->GetPage(Index)->GetDisplayName();
		}
		return Out;
	}

	UVessaUIInputServices* MakePlayer()
	{
		FString Error;
		// The last argument keeps the engine from spawning a controller, so one is spawned below
		// and linked with the player in both directions.
		ULocalPlayer* Player = GameInstance->CreateLocalPlayer(0, Error, false);
		APlayerController* Controller = World->SpawnActor<APlayerController>();
		Player->PlayerController = Controller;
		Controller->SetPlayer(Player);
		StartTree();
		return UVessaUIInputServices::Get(World);
	}

	UVessaTabView* View = nullptr;
};
}

TEST_F(FVessaTabViewTest, TabsFollowTheLargerOfPagesAndLabelsWithTheirPartsAndLabelFallbacks)
{
	EXPECT_TRUE(View->GetUnboundRequiredParts().IsEmpty());
	EXPECT_TRUE(View->GetTabs().IsEmpty());
	EXPECT_FALSE(View->GetIndicatorNode()->GetWidgetActive()) << "no tab, no indicator";

	AddPage(TEXT("Deck"));
	AddPage(TEXT("Shop"));
	Take();
	// Two pages and three labels make three tabs, since the larger count decides.
	View->SetTabLabels(VessaTabViewTests_Labels({TEXT("Cards"), TEXT(""), TEXT("Trade")}));
	EXPECT_EQ(Take(), TArray<FString>({TEXT("generatedNative:0"), TEXT("generatedNative:1"), TEXT("generatedNative:2")})) << "a rebuild raises no change";
	TArray<FText> Labels = View->GetTabLabels();
	// An empty text still counts as an entry: four labels make four tabs, the last with neither
	// label nor page.
	Labels.Add(FText());
	View->SetTabLabels(Labels);
	ASSERT_EQ(View->GetTabs().Num(), 4);
	EXPECT_EQ(View->GetPageCount(), 2);

	// Label, else the page's name, else the tab's number.
	EXPECT_EQ(LabelOf(0), TEXT("Cards"));
	// Tab 1 has an empty label and takes the name of its page. Tab 3 has no page either, so it
	// shows its number counted from one.
	EXPECT_EQ(LabelOf(1), TEXT("Shop"));
	EXPECT_EQ(LabelOf(2), TEXT("Trade"));
	EXPECT_EQ(LabelOf(3), TEXT("4"));

	// This refers into the view's own array, so it must not be read after a rebuild replaces the
	// entries.
	const FVessaTabViewTab& Tab = View->GetTabs()[3];
	EXPECT_EQ(Tab.TabNode->GetDisplayName(), TEXT("Tab_3"));
	EXPECT_EQ(Tab.SelectedNode->GetDisplayName(), TEXT("Selected"));
	EXPECT_EQ(Tab.CloseNode->GetDisplayName(), TEXT("Tab_3_Close"));
	// The close node exists on a tab that cannot be closed and is merely inactive.
	EXPECT_FALSE(Tab.CloseNode->GetWidgetActive()) << "not closable";
	const UVessaWidget* Glyph = Tab.CloseNode->FindChildByDisplayName(TEXT("Tab_3_CloseGlyph"));
	ASSERT_NE(Glyph, nullptr);
	EXPECT_EQ(Cast<UVessaText>(Glyph->GetVisual())->GetText().ToString(), TEXT("x"));
	EXPECT_EQ(Tab.TabNode->GetParent(), View->GetStripNode());
	EXPECT_FLOAT_EQ(Tab.SelectedNode->GetHeight(), 34.0f);

	Take();
	// Clamped to the tabs; the switcher takes the index as it stands, past the last page too.
	View->SetActiveTabIndex(3);
	// The native event comes first, then the two dynamic ones.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("changedNative:3"), TEXT("changed:3"), TEXT("value:3")}));
	EXPECT_EQ(View->GetPageSwitcher()->GetActiveWidgetIndex(), 3);
	EXPECT_TRUE(View->GetTabs()[3].Toggle->GetValue());
	EXPECT_FALSE(View->GetTabs()[0].Toggle->GetValue());
	EXPECT_TRUE(View->GetIndicatorNode()->GetWidgetActive());
	View->SetActiveTabIndex(3);
	EXPECT_TRUE(Take().IsEmpty()) << "the active index raises nothing";
	// Out-of-range indices are clamped to the four tabs: -5 becomes 0 and 99 becomes 3.
	View->SetActiveTabIndex(-5);
	EXPECT_EQ(View->GetActiveTabIndex(), 0);
	View->SetActiveTabIndex(99);
	EXPECT_EQ(View->GetActiveTabIndex(), 3);
	Take();
	View->SetActiveTabIndexWithoutNotify(1);
	EXPECT_EQ(View->GetActiveTabIndex(), 1);
	EXPECT_EQ(View->GetActivePage(), View->GetPage(1));
	EXPECT_TRUE(Take().IsEmpty());

	// Fewer labels clamp the index without an event.
	View->SetTabLabels({});
	View->SetActiveTabIndexWithoutNotify(1);
	EXPECT_TRUE(Take().Contains(TEXT("generatedNative:1")));
	// With the labels gone only the two pages count, so two tabs are left.
	EXPECT_EQ(View->GetTabs().Num(), 2);
}

TEST_F(FVessaTabViewTest, EnabledStatesGrowOnlyToDisableAndTogglesFollowThem)
{
	// A missing entry already means enabled, so there is nothing to store.
	View->SetTabEnabled(5, true);
	EXPECT_TRUE(View->GetTabEnabledStates().IsEmpty()) << "enabling beyond the array changes nothing";
	// Disabling index 5 has to store an entry, so places 0 to 4 are filled with true, giving six
	// entries. This works before the view has a single tab.
	View->SetTabEnabled(5, false);
	EXPECT_EQ(View->GetTabEnabledStates(), TArray<bool>({true, true, true, true, true, false}));
	// Indices outside the array read as enabled, negative ones included.
	EXPECT_TRUE(View->IsTabEnabled(-1));
	EXPECT_TRUE(View->IsTabEnabled(9));
	EXPECT_FALSE(View->IsTabEnabled(5));

	AddPages(3);
	// Replaces the whole array, so the false left at index 5 is gone and the third tab has no
	// entry.
	View->SetTabEnabledStates({true, false});
	EXPECT_TRUE(View->GetTabs()[0].Toggle->IsInteractable());
	EXPECT_FALSE(View->GetTabs()[1].Toggle->IsInteractable());
	EXPECT_TRUE(View->GetTabs()[2].Toggle->IsInteractable()) << "beyond the array counts as enabled";
}

TEST_F(FVessaTabViewTest, ClosingRaisesClosedThenRebuildsThenReportsTheChange)
{
	struct FCase
	{
		int32 Active;
		int32 Closed;
		TArray<FString> Tail;
		FString Pages;
	};
	// Closing the active middle tab keeps index 1, but another page now stands there, so a change
	// is reported. Closing the active last tab moves the index down to 1. Closing a tab before the
	// active one shifts it from 2 to 1, reported although the page is the same. Closing behind the
	// active tab changes nothing.
	const FCase Cases[] = {
		{1, 1, {TEXT("changedNative:1"), TEXT("changed:1"), TEXT("value:1")}, TEXT("Page0,Page2")},
		{2, 2, {TEXT("changedNative:1"), TEXT("changed:1"), TEXT("value:1")}, TEXT("Page0,Page1")},
		{2, 0, {TEXT("changedNative:1"), TEXT("changed:1"), TEXT("value:1")}, TEXT("Page1,Page2")},
		{0, 2, {}, TEXT("Page0,Page1")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(*FString::Printf(TEXT("active %d, close %d"), Case.Active, Case.Closed)));
		// Tabs come from pages and from labels, so both are cleared to give each row an empty
		// start.
		while (View->GetPageCount() > 0)
		{
			View->CloseTab(0);
		}
		View->SetTabLabels({});
		AddPages(3);
		View->SetActiveTabIndexWithoutNotify(Case.Active);
		Take();
		View->CloseTab(Case.Closed);
		// The closed events carry the place the tab had before removal and come before the
		// rebuild. The change is reported last, when the new tabs exist.
		TArray<FString> Expected = {FString::Printf(TEXT("closedNative:%d"), Case.Closed), FString::Printf(TEXT("closed:%d"), Case.Closed),
			TEXT("generatedNative:0"), TEXT("generatedNative:1")};
		Expected.Append(Case.Tail);
		EXPECT_EQ(Take(), Expected);
		EXPECT_EQ(PageNames(), Case.Pages);
		EXPECT_EQ(View->GetTabs().Num(), 2);
		EXPECT_EQ(View->GetStripNode()->GetChildrenCount(), 3) << "two tabs and the indicator";
	}

	// A tab with a label but no page takes its label and enabled entry with it.
	View->SetTabLabels(VessaTabViewTests_Labels({TEXT("A"), TEXT("B"), TEXT("C")}));
	View->SetTabEnabled(2, false);
	View->CloseTab(2);
	EXPECT_EQ(View->GetTabLabels().Num(), 2);
	// Disabling index 2 had filled the array up to three entries. The close removes the one of the
	// closed tab.
	EXPECT_EQ(View->GetTabEnabledStates().Num(), 2);
	EXPECT_EQ(View->GetPageCount(), 2);
	// There is no tab 7, so the call returns without touching pages or labels.
	View->CloseTab(7);
	EXPECT_EQ(View->GetTabs().Num(), 2) << "out of range does nothing";
}

TEST_F(FVessaTabViewTest, AListenerThatRebuildsDuringACloseEndsTheCloseSilently)
{
	AddPages(3);
	View->SetActiveTabIndexWithoutNotify(1);
	bool bRebuilt = false;
	// Runs in the middle of the close's own rebuild, when the page is already gone and two are
	// left, and starts a second rebuild from there. The flag is set before that call because the
	// inner rebuild raises this same event and would otherwise recurse without end.
	View->OnTabGeneratedNative.AddLambda([this, &bRebuilt](int32, UVessaWidget*) {
		if (!bRebuilt && View->GetPageCount() == 2)
		{
			bRebuilt = true;
			View->SetTabLabels(VessaTabViewTests_Labels({TEXT("One"), TEXT("Two")}));
		}
	});
	Take();
	View->CloseTab(1);
	EXPECT_TRUE(bRebuilt);
	const TArray<FString> Seen = Take();
	// Closing the active tab 1 of three would normally report index 1. The outer close must notice
	// that a newer rebuild ran inside it and stop before its change events.
	EXPECT_FALSE(Seen.Contains(TEXT("changedNative:1"))) << "the newer rebuild took over";
	EXPECT_EQ(View->GetTabs().Num(), 2);
	EXPECT_EQ(View->GetStripNode()->GetChildrenCount(), 3) << "no tab of the abandoned rebuild is left behind";
	// The labels of the inner rebuild are the ones shown, so the outer one did not write over
	// them.
	EXPECT_EQ(LabelOf(1), TEXT("Two"));
}

TEST_F(FVessaTabViewTest, MovingKeepsPagesLabelsAndTheActiveTabInStep)
{
	AddPages(3);
	View->SetTabLabels(VessaTabViewTests_Labels({TEXT("A"), TEXT("B"), TEXT("C")}));
	View->SetActiveTabIndexWithoutNotify(1);
	// Kept to show that a move reuses the tab's node instead of building a new one.
	UVessaWidget* Moved = View->GetTabs()[0].TabNode;
	// Sibling places are compared relative to the first tab, so the test does not assume that the
	// tabs start at place 0.
	const int32 Base = View->GetTabs()[0].TabNode->GetSiblingIndex();
	Take();

	// A, B, C becomes B, C, A. The active tab was B at index 1 and stays B at index 0, so the
	// change events report a new index for the same page.
	View->MoveTab(0, 2);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("reordered:0,2"), TEXT("changedNative:0"), TEXT("changed:0"), TEXT("value:0")}));
	EXPECT_EQ(View->GetActiveTabIndex(), 0);
	EXPECT_EQ(PageNames(), TEXT("Page1,Page2,Page0"));
	EXPECT_TRUE(View->GetTabLabels()[2].EqualTo(FText::FromString(TEXT("A"))));
	EXPECT_EQ(View->GetTabs()[2].TabNode, Moved);
	EXPECT_EQ(LabelOf(2), TEXT("A"));
	EXPECT_EQ(View->GetActivePage(), View->GetPage(0));

	// Back to the front: the tabs keep their run of places and the indicator, drawn over them,
	// stays after it.
	View->MoveTab(2, 0);
	EXPECT_EQ(Moved->GetSiblingIndex(), Base);
	// Three tabs take the places Base to Base + 2, which leaves Base + 3 for the indicator.
	EXPECT_EQ(View->GetIndicatorNode()->GetSiblingIndex(), Base + 3);
	Take();
	// Moving a tab onto itself, from a negative index or to 3, one past the last tab, is ignored
	// without an event.
	for (const TPair<int32, int32> Invalid : {TPair<int32, int32>(2, 2), TPair<int32, int32>(-1, 0), TPair<int32, int32>(0, 3)})
	{
		View->MoveTab(Invalid.Key, Invalid.Value);
	}
	EXPECT_TRUE(Take().IsEmpty());
}

TEST_F(FVessaTabViewTest, DraggingReordersTabByTabAsThePointerEntersEachTab)
{
	AddPages(3);
	Frame();
	auto PointerOver = [this](int32 Index, EVessaUIPointerInputType Type = EVessaUIPointerInputType::Pointer) {
		// The tab is looked up by its place at the time of the call, so after a reorder the same
		// index gives the tab that stands there now.
		UVessaWidget* Tab = View->GetTabs()[Index].TabNode;
		UVessaPointerEventData* Data = Pointer();
		Data->InputType = Type;
		// Aims at the left edge at half height. Horizontal is the local Y axis and vertical the
		// local Z axis, so the centre's Y goes into the third component.
		Data->WorldPoint = Tab->GetWorldTransform().TransformPosition(FVector(0.0, Tab->GetLocalSpaceLeft(), Tab->GetLocalSpaceCenter().Y));
		return Data;
	};
	ASSERT_NE(View->GetTabs()[0].TabNode->GetWorldLocation(), View->GetTabs()[2].TabNode->GetWorldLocation()) << "the strip laid the tabs out";

	// Not draggable, or navigation input: no drag.
	View->NativeOnBeginDrag(PointerOver(0));
	// An index of -1 means that no tab is being dragged.
	EXPECT_EQ(View->GetDraggingTabIndex(), -1);
	View->SetTabsDraggable(true);
	View->NativeOnBeginDrag(PointerOver(0, EVessaUIPointerInputType::Navigation));
	EXPECT_EQ(View->GetDraggingTabIndex(), -1);

	Take();
	View->NativeOnBeginDrag(PointerOver(0));
	EXPECT_EQ(View->GetDraggingTabIndex(), 0) << "the left edge counts";
	View->NativeOnDrag(PointerOver(1));
	View->NativeOnDrag(PointerOver(2));
	View->NativeOnEndDrag(PointerOver(2));
	TArray<FString> Seen = Take();
	// The active index can change along with a move and add change events, so only the reorder
	// entries are compared.
	Seen.RemoveAll([](const FString& Line) { return !Line.StartsWith(TEXT("reordered")); });
	// The dragged tab moves to 1 on entering that tab, and its next move therefore starts from 1,
	// not from 0.
	EXPECT_EQ(Seen, TArray<FString>({TEXT("reordered:0,1"), TEXT("reordered:1,2")}));
	EXPECT_EQ(View->GetDraggingTabIndex(), -1);
	EXPECT_EQ(PageNames(), TEXT("Page1,Page2,Page0"));

	// Lays the strip out in its new order, so the next pointer positions match the places of the
	// tabs.
	Frame();
	View->NativeOnBeginDrag(PointerOver(2));
	View->NativeOnDrag(PointerOver(0));
	Seen = Take();
	Seen.RemoveAll([](const FString& Line) { return !Line.StartsWith(TEXT("reordered")); });
	EXPECT_EQ(Seen, TArray<FString>({TEXT("reordered:2,0")})) << "a jump moves once";
	EXPECT_EQ(PageNames(), TEXT("Page0,Page1,Page2"));
}

TEST_F(FVessaTabViewTest, SwitchingSkipsDisabledTabsAndWraps)
{
	AddPages(4);
	View->SetTabEnabled(1, false);
	struct FCase
	{
		int32 Active;
		int32 Direction;
		int32 Expected;
	};
	// Direction counts steps over enabled tabs, negative ones going left. With tab 1 disabled, 1
	// step from 0 gives 2 and 2 steps give 3. From 3 one step wraps to 0, and from 0 one step back
	// wraps to 3. Zero steps, or three steps that lead back to the active tab, give -1.
	for (const FCase& Case : {FCase{0, 1, 2}, FCase{3, 1, 0}, FCase{0, 2, 3}, FCase{2, -1, 0}, FCase{0, -1, 3}, FCase{0, 0, -1}, FCase{0, 3, -1}})
	{
		View->SetActiveTabIndexWithoutNotify(Case.Active);
		EXPECT_EQ(View->FindNextEnabledTab(Case.Direction), Case.Expected) << Case.Active << " by " << Case.Direction;
	}
	EXPECT_TRUE(View->CanSwitchTab(7));

	// Only the active tab enabled: nowhere to go.
	View->SetTabEnabledStates({false, true, false, false});
	View->SetActiveTabIndexWithoutNotify(1);
	// The search comes back to the active tab, which counts as nothing found.
	EXPECT_EQ(View->FindNextEnabledTab(1), -1);
	EXPECT_EQ(View->FindNextEnabledTab(-1), -1);
	EXPECT_FALSE(View->CanSwitchTab(0));
	EXPECT_FALSE(View->SwitchTab(0, true));
}

TEST_F(FVessaTabViewTest, TheRouterHearsOnlyWhenAvailabilityChanges)
{
	UVessaUIActionRouter* Router = UVessaUIActionRouter::Get(World);
	ASSERT_NE(Router, nullptr);
	int32 Notices = 0;
	Router->OnBindingsChanged.AddLambda([&Notices](int32) { ++Notices; });
	AddPages(2);
	// Pages are added one at a time. A single tab leaves nowhere to switch to, so only the second
	// page makes switching available, and only that gives a notice.
	EXPECT_EQ(Notices, 1);
	EXPECT_TRUE(View->IsTabSwitchAvailableCached());
	// The tab is enabled already, so neither this nor the restyling changes whether switching is
	// possible.
	View->SetTabEnabled(0, true);
	View->SetStyle(FVessaTabViewStyle());
	EXPECT_EQ(Notices, 1) << "restyling with the same availability is silent";

	// An inactive view cannot switch tabs, so availability flips here and again when the view
	// comes back, with one notice each time.
	View->SetWidgetActive(false);
	EXPECT_EQ(Notices, 2);
	EXPECT_FALSE(View->IsTabSwitchAvailableCached());
	View->SetWidgetActive(true);
	EXPECT_EQ(Notices, 3);
}

TEST_F(FVessaTabViewTest, FocusOnAClosedTabLandsOnTheTabNowAtItsPlace)
{
	UVessaUIInputServices* Services = MakePlayer();
	ASSERT_NE(Services, nullptr);
	AddPages(3);
	View->SetTabsClosable(true);
	// Pages and close buttons were added after MakePlayer started the tree, so it is started again
	// before focus is set.
	StartTree();

	// On the active tab's close button: the tab that took its place.
	View->SetActiveTabIndex(1);
	// Holds the node that stood at place 2. It is only compared by address later, never read,
	// because the close builds new nodes.
	UVessaWidget* Replacement = View->GetTabs()[2].TabNode;
	ASSERT_TRUE(Services->SetFocusedWidget(View->GetTabs()[1].CloseNode, 0));
	View->GetTabs()[1].CloseBehaviour->OnClickNative.Broadcast();
	EXPECT_EQ(View->GetPageCount(), 2);
	// Checked separately, so that two null pointers cannot pass as a match in the next comparison.
	EXPECT_NE(Services->GetFocusedWidget(0), nullptr);
	EXPECT_EQ(Services->GetFocusedWidget(0), View->GetTabs()[1].TabNode);
	EXPECT_NE(Replacement, View->GetTabs()[1].TabNode) << "the tabs were built anew";

	// The last tab: the new last one.
	ASSERT_TRUE(Services->SetFocusedWidget(View->GetTabs()[1].TabNode, 0));
	// Two tabs are left and the last one is closed, so there is no tab at place 1 any more and
	// focus falls back to place 0.
	View->CloseTab(1);
	EXPECT_EQ(Services->GetFocusedWidget(0), View->GetTabs()[0].TabNode);

	// Focus outside the view stays where it is.
	UVessaWidget* Outside = AddWidget(TEXT("Outside"));
	Outside->SetIsFocusable(true);
	StartTree();
	ASSERT_TRUE(Services->SetFocusedWidget(Outside, 0));
	// Keeps one tab in the view after the close below, which the last part of the test needs.
	AddPage(TEXT("Late"));
	View->CloseTab(0);
	EXPECT_EQ(Services->GetFocusedWidget(0), Outside);

	// Closing buttons away moves focus off them to their tab.
	ASSERT_TRUE(Services->SetFocusedWidget(View->GetTabs()[0].CloseNode, 0));
	// The focused close button goes inactive, so focus must leave it at once.
	View->SetTabsClosable(false);
	EXPECT_EQ(Services->GetFocusedWidget(0), View->GetTabs()[0].TabNode);
	// The behaviour still exists on the inactive button and can still be triggered, so the view
	// itself has to check whether closing is allowed.
	View->GetTabs()[0].CloseBehaviour->OnClickNative.Broadcast();
	EXPECT_EQ(View->GetTabs().Num(), 1) << "a click closes only while closable";
}

TEST_F(FVessaTabViewTest, DisablingTheFocusedTabMovesFocusToTheNextUsableTab)
{
	UVessaUIInputServices* Services = MakePlayer();
	AddPages(3);
	StartTree();
	ASSERT_TRUE(Services->SetFocusedWidget(View->GetTabs()[1].TabNode, 0));
	// Focus on tab 1 goes to the next enabled tab, 2. Once that is disabled as well, only tab 0
	// can take it.
	View->SetTabEnabled(1, false);
	EXPECT_EQ(Services->GetFocusedWidget(0), View->GetTabs()[2].TabNode);
	View->SetTabEnabled(2, false);
	EXPECT_EQ(Services->GetFocusedWidget(0), View->GetTabs()[0].TabNode) << "no next usable tab: the last usable one";

	// Renaming keeps the player on the tab with its label.
	View->SetTabLabels(VessaTabViewTests_Labels({TEXT("A"), TEXT("B"), TEXT("C")}));
	// An empty array enables all tabs again. Tab 2 was disabled above and could not take the focus
	// otherwise.
	View->SetTabEnabledStates({});
	ASSERT_TRUE(Services->SetFocusedWidget(View->GetTabs()[2].TabNode, 0));
	// Equal labels still rebuild the tabs, so focus has to move from the old node to the new node
	// at the same index.
	View->SetTabLabels(VessaTabViewTests_Labels({TEXT("A"), TEXT("B"), TEXT("C")}));
	EXPECT_EQ(Services->GetFocusedWidget(0), View->GetTabs()[2].TabNode);
}

TEST_F(FVessaTabViewTest, APlayersTabChangeCanCarryFocusIntoTheNewPage)
{
	UVessaUIInputServices* Services = MakePlayer();
	AddPages(2);
	UVessaWidget* Inner = NewObject<UVessaWidget>(World);
	Inner->SetDisplayName(TEXT("Inner"));
	// The button gives the focus a target inside the page. The page is focusable too, yet the
	// focus is expected on this inner widget.
	Inner->AddComponent(UUIButton::StaticClass());
	Inner->SetParent(View->GetPage(1));
	StartTree();
	View->SetFocusPageOnTabChange(true);
	Take();

	// A click on a tab goes through the toggle group and raises the change once.
	UVessaPointerEventData* Mouse = Pointer();
	UUIToggle* Toggle = View->GetTabs()[1].Toggle;
	// A full press, release and click on the toggle stands for a player's input, which the view
	// tells apart from a change made by code.
	Toggle->OnPointerDown_Implementation(Mouse);
	Toggle->OnPointerUp_Implementation(Mouse);
	Toggle->OnPointerClick_Implementation(Mouse);
	// One toggle goes on and another goes off, yet the change may be raised only once.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("changedNative:1"), TEXT("changed:1"), TEXT("value:1")}));
	EXPECT_EQ(Services->GetFocusedWidget(0), Inner);

	// A next-tab key with focus on the strip moves the focus along with the active tab.
	View->SetFocusPageOnTabChange(false);
	ASSERT_TRUE(Services->SetFocusedWidget(View->GetTabs()[1].TabNode, 0));
	// Of two tabs the second is active, so the next one wraps around to the first.
	EXPECT_TRUE(View->SwitchTab(0, true));
	EXPECT_EQ(View->GetActiveTabIndex(), 0);
	EXPECT_EQ(Services->GetFocusedWidget(0), View->GetTabs()[0].TabNode);

	// Code changes are not the player's: focus stays.
	View->SetFocusPageOnTabChange(true);
	// The option is on, yet the index set by code leaves focus on the strip.
	View->SetActiveTabIndex(1);
	EXPECT_EQ(Services->GetFocusedWidget(0), View->GetTabs()[0].TabNode);
}


namespace
{
// What a player sees of every tab and of the indicator, one line per tab.
FString VessaTabViewTests_Shown(const UVessaTabView* View)
{
	// The state goes into one string, so a rebuild can be checked by comparing two snapshots.
	// Positions come from layout, so a frame must have run before.
	FString Out;
	const TArray<FVessaTabViewTab>& Tabs = View->GetTabs();
	for (int32 Index = 0; Index < Tabs.Num(); ++Index)
	{
		const FVessaTabViewTab& Tab = Tabs[Index];
		const UVessaText* Label = Cast<UVessaText>(Tab.LabelNode->GetVisual());
		// The strings behind the pointers are temporaries that live until this whole statement
		// ends, so the call to Printf may read them. One decimal keeps tiny layout differences out
		// of the comparison.
		Out += FString::Printf(TEXT("%d:%s colour=%s on=%d interactable=%d close=%d height=%.1f sibling=%d x=%.1f\n"), Index,
			Label ? *Label->GetText().ToString() : TEXT("?"), Label ? *Label->GetColor().ToString() : TEXT("?"), Tab.Toggle->GetValue() ? 1 : 0,
			Tab.Toggle->IsInteractable() ? 1 : 0, Tab.CloseNode->GetWidgetActive() ? 1 : 0, Tab.SelectedNode->GetHeight(), Tab.TabNode->GetSiblingIndex(),
			Tab.TabNode->GetAnchoredPosition().X);
	}
	const UVessaWidget* Indicator = View->GetIndicatorNode();
	Out += FString::Printf(TEXT("indicator active=%d sibling=%d of %d at %.1f,%.1f\n"), Indicator->GetWidgetActive() ? 1 : 0, Indicator->GetSiblingIndex(),
		View->GetStripNode()->GetChildrenCount(), Indicator->GetAnchoredPosition().X, Indicator->GetAnchoredPosition().Y);
	return Out;
}

// The widgets waiting for layout in the world, destroyed ones among them included.
TArray<UVessaWidget*> VessaTabViewTests_Queued(UWorld* World)
{
	TArray<UVessaWidget*> Out;
	for (const TWeakObjectPtr<UVessaWidget>& Entry : UVessaUIManagerWorldSubsystem::Get(World)->GetLayoutDirtyWidgets())
	{
		// Passing true also returns objects marked for destruction but not yet collected.
		// Collected ones give null and are left out. The results are plain pointers, so they must
		// be used before the next garbage collection.
		if (UVessaWidget* Widget = Entry.Get(true))
		{
			Out.Add(Widget);
		}
	}
	return Out;
}

int32 VessaTabViewTests_LiveCount(const TArray<UVessaWidget*>& Queued)
{
	int32 Live = 0;
	for (const UVessaWidget* Widget : Queued)
	{
		// IsValid is false for objects marked as garbage, so the difference from the size of the
		// list is the number of dead entries.
		Live += IsValid(Widget) ? 1 : 0;
	}
	return Live;
}
}

TEST_F(FVessaTabViewTest, AddingAPageBuildsEveryTabAgainAndKeepsSelectionStatesAndFocus)
{
	UVessaUIInputServices* Services = MakePlayer();
	AddPages(3);
	View->SetTabsClosable(true);
	View->SetTabEnabled(2, false);
	View->SetActiveTabIndex(1);
	StartTree();
	Frame();
	ASSERT_TRUE(Services->SetFocusedWidget(View->GetTabs()[1].TabNode, 0));
	// Collects the addresses of the old nodes, to show that none of them is reused.
	TArray<UVessaWidget*> Before;
	for (const FVessaTabViewTab& Tab : View->GetTabs())
	{
		Before.Add(Tab.TabNode);
	}
	Take();

	AddPage(TEXT("Late"));
	// All four tabs are announced, not just the new one, because adding a page rebuilds the three
	// existing tabs as well.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("generatedNative:0"), TEXT("generatedNative:1"), TEXT("generatedNative:2"), TEXT("generatedNative:3")}))
		<< "one event per tab and no change event";
	ASSERT_EQ(View->GetTabs().Num(), 4);
	for (int32 Index = 0; Index < Before.Num(); ++Index)
	{
		EXPECT_NE(View->GetTabs()[Index].TabNode.Get(), Before[Index]) << "tab " << Index << " was built again";
		// An old node may still exist until garbage collection, but it must no longer hang in the
		// strip. IsValid comes first, so a destroyed node is not asked for its parent.
		EXPECT_FALSE(IsValid(Before[Index]) && Before[Index]->GetParent() == View->GetStripNode()) << Index;
	}
	EXPECT_EQ(Services->GetFocusedWidget(0), View->GetTabs()[1].TabNode) << "focus follows the rebuilt tab";
	EXPECT_EQ(View->GetActivePage(), View->GetPage(1));
	Frame();
	const FString Shown = VessaTabViewTests_Shown(View);
	// Makes sure the snapshot holds the new tab, so that the comparison below does not match two
	// incomplete strings.
	EXPECT_NE(Shown.Find(TEXT("3:Late")), INDEX_NONE) << TCHAR_TO_UTF8(*Shown);

	// The same labels once more rebuild every tab: what shows must not differ.
	View->SetTabLabels(View->GetTabLabels());
	Frame();
	EXPECT_EQ(VessaTabViewTests_Shown(View), Shown);
}

TEST_F(FVessaTabViewTest, APageThatTakesALabelledTabGivesItsNameWhereTheLabelIsEmpty)
{
	AddPage(TEXT("Deck"));
	View->SetTabLabels(VessaTabViewTests_Labels({TEXT("Cards"), TEXT(""), TEXT("Trade")}));
	// Tab 1 has an empty label and no page yet, so it shows its number.
	EXPECT_EQ(LabelOf(1), TEXT("2"));
	Take();
	AddPage(TEXT("Shop"));
	// Two pages against three labels still make three tabs. The new page takes over tab 1 and does
	// not add one.
	ASSERT_EQ(View->GetTabs().Num(), 3);
	EXPECT_EQ(LabelOf(0), TEXT("Cards"));
	EXPECT_EQ(LabelOf(1), TEXT("Shop"));
	EXPECT_EQ(LabelOf(2), TEXT("Trade"));
	AddPage(TEXT("Bank"));
	AddPage(TEXT("Vault"));
	// Bank goes to tab 2, where the label Trade hides its name. Vault is the fourth page and
	// brings a fourth tab.
	ASSERT_EQ(View->GetTabs().Num(), 4);
	EXPECT_EQ(LabelOf(2), TEXT("Trade"));
	EXPECT_EQ(LabelOf(3), TEXT("Vault"));
}

TEST_F(FVessaTabViewTest, ADestroyedViewLeavesNothingWaitingAndIsCollectedWhole)
{
	UVessaUIInputServices* Services = MakePlayer();
	// Widgets outside the view may already be waiting for layout, so their number is taken as the
	// base before any page is added.
	const int32 LiveBefore = VessaTabViewTests_LiveCount(VessaTabViewTests_Queued(World));
	TArray<int32> QueuedAfter;
	TArray<int32> LiveAfter;
	// Two rounds are needed to see whether entries pile up. The first uses the view of the
	// fixture, the second a fresh one.
	for (int32 Round = 0; Round < 2; ++Round)
	{
		if (Round > 0)
		{
			View = MakeControl<UVessaTabView>(VessaTabViewTests_ClassOf(TEXT("TabView")));
			ASSERT_NE(View, nullptr);
		}
		AddPages(6);
		View->SetTabsClosable(true);
		StartTree();
		// Focus sits inside the view, so destroying it must also clear the focus.
		ASSERT_TRUE(Services->SetFocusedWidget(View->GetTabs()[2].TabNode, 0));
		// Weak pointers do not keep the objects alive, so they can show whether the collection
		// removed them.
		TArray<TWeakObjectPtr<UObject>> Built = {View, View->GetStripNode(), View->GetPageHostNode(), View->GetTabGroup()};
		// There are no labels here, so pages and tabs have the same count and one index serves
		// both.
		for (int32 Index = 0; Index < View->GetPageCount(); ++Index)
		{
			const FVessaTabViewTab& Tab = View->GetTabs()[Index];
			Built.Append({View->GetPage(Index), Tab.TabNode.Get(), Tab.Toggle.Get(), Tab.LabelNode.Get(), Tab.CloseNode.Get(), Tab.CloseBehaviour.Get()});
		}

		// No frame runs in between: nothing of the view may be left to lay out, and what waits
		// does not grow from one view to the next.
		View->DestroyWidget();
		// The collection below frees the view, and the member would be left pointing at it.
		View = nullptr;
		// Read before the collection, while the destroyed widgets can still be looked at.
		const TArray<UVessaWidget*> Queued = VessaTabViewTests_Queued(World);
		for (UVessaWidget* Widget : Queued)
		{
			EXPECT_TRUE(!IsValid(Widget) || Widget->GetLifecycleState() != EVessaWidgetLifecycleState::Destroyed) << TCHAR_TO_UTF8(*Widget->GetName());
		}
		QueuedAfter.Add(Queued.Num());
		LiveAfter.Add(VessaTabViewTests_LiveCount(Queued));

		CollectGarbage();
		for (const TWeakObjectPtr<UObject>& Object : Built)
		{
			// The message is only built when the check fails, that is when the object is still
			// there, so reading its name cannot hit a null pointer.
			EXPECT_FALSE(Object.IsValid()) << TCHAR_TO_UTF8(*Object->GetName()) << " outlived its view";
		}
		EXPECT_EQ(Services->GetFocusedWidget(0), nullptr);
	}
	// Every page added rebuilt the tabs, so entries of the tabs destroyed on the way may still
	// wait, as dead entries that a layout pass skips; they must not pile up from view to view.
	EXPECT_LE(LiveAfter[0], LiveBefore) << "only widgets outside the view stay queued";
	// The second view must leave exactly as many live widgets waiting as the first. The total may
	// fall but not grow.
	EXPECT_EQ(LiveAfter[1], LiveAfter[0]);
	EXPECT_LE(QueuedAfter[1], QueuedAfter[0]);
}

// With a tab template class each tab holds an instance of it named "TabContent", filling the tab,
// and the tab's own label steps aside; without one the label is back.
TEST_F(FVessaTabViewTest, ATabTemplateFillsEachTabInPlaceOfItsLabel)
{
	AddPages(2);
	UClass* Content = VessaControlsTests::MakeDesignedClass(TEXT("TabViewTestsTabContent"), UVessaUserWidget::StaticClass(), {TEXT("Badge")});
	View->SetTabTemplateClass(Content);
	ASSERT_EQ(View->GetTabs().Num(), 2);
	for (int32 Index = 0; Index < 2; ++Index)
	{
		SCOPED_TRACE(testing::Message() << "tab " << Index);
		UVessaWidget* Tab = View->GetTabs()[Index].TabNode;
		UVessaWidget* Made = Tab->FindChildByDisplayName(TEXT("TabContent"));
		ASSERT_NE(Made, nullptr);
		EXPECT_TRUE(Made->IsA(Content));
		// The label node stays in the tab and is only switched off, so it can return when the
		// template is cleared.
		EXPECT_FALSE(View->GetTabs()[Index].LabelNode->GetWidgetActive());
	}
	View->SetTabTemplateClass(nullptr);
	EXPECT_EQ(View->GetTabs()[0].TabNode->FindChildByDisplayName(TEXT("TabContent")), nullptr);
	EXPECT_TRUE(View->GetTabs()[0].LabelNode->GetWidgetActive());
}

// A listener of the tab content's construction that takes the content away and starts a new
// rebuild: the abandoned rebuild destroys the content only when nobody took it, that is when it
// still waits on the manager, without a parent and without another owner.
TEST_F(FVessaTabViewTest, AnAbandonedRebuildDestroysOnlyTabContentThatNobodyTook)
{
	enum class ETaken
	{
		RemovedAndLeft,
		DetachedWithoutParking,
		RemovedAndAdoptedByAnActorsTree,
		RemovedAndPlacedUnderAnotherWidget,
	};
	struct FCase
	{
		const TCHAR* Name;
		ETaken Taken;
		bool bKept;
	};
	const FCase Cases[] = {
		{TEXT("removed and left"), ETaken::RemovedAndLeft, false},
		{TEXT("detached without parking"), ETaken::DetachedWithoutParking, true},
		{TEXT("removed and adopted by an actor's tree"), ETaken::RemovedAndAdoptedByAnActorsTree, true},
		{TEXT("removed and placed under another widget"), ETaken::RemovedAndPlacedUnderAnotherWidget, true},
	};
	UVessaWidget* Elsewhere = NewObject<UVessaWidget>(World);
	// Registered so that it can act as a real parent for the content moved under it.
	UVessaWidget::RegisterHierarchy(Elsewhere);
	AActor* Holder = World->SpawnActor<AActor>();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Name));
		View->SetTabTemplateClass(nullptr);
		AddPages(1);
		// Each row gets a class of its own, because the event override below stays on the class
		// and must not carry over to the next row.
		UClass* Content = VessaControlsTests::MakeDesignedClass(*FString::Printf(TEXT("TabViewTestsTakenContent%d"), static_cast<int32>(Case.Taken)),
			UVessaUserWidget::StaticClass(), {TEXT("Badge")});
		// Only the first content acts: the newer rebuild constructs contents of its own.
		UVessaWidget* Taken = nullptr;
		UVessaTabView* Tabs = View;
		UE::CoreUObject::OverrideEvent(Content, TEXT("OnConstruct"), [&Taken, &Case, Tabs, Elsewhere, Holder](UObject* Object, UFunction*, void*) {
			UVessaWidget* Made = static_cast<UVessaWidget*>(Object);
			if (Taken)
			{
				return;
			}
			// Set before the page is added below: that call constructs new content and enters this
			// function again, where the check above must already stop it.
			Taken = Made;
			switch (Case.Taken)
			{
			case ETaken::RemovedAndLeft:
				Made->RemoveFromParent();
				break;
			case ETaken::DetachedWithoutParking:
				// The content has no parent now, but it was not handed to the manager either.
				// Whoever detached it like this is taken to hold it, so it is kept.
				Made->SetParent(nullptr, false, -1);
				break;
			case ETaken::RemovedAndAdoptedByAnActorsTree:
			{
				Made->RemoveFromParent();
				UVessaWidgetTree* Tree = NewObject<UVessaWidgetTree>(Holder);
				// Renaming moves the content under the tree as its new owner. It still has no
				// parent widget, so the owner is the only sign that somebody took it.
				Made->Rename(nullptr, Tree);
				Tree->RootWidget = Made;
				break;
			}
			case ETaken::RemovedAndPlacedUnderAnotherWidget:
				Made->RemoveFromParent();
				Made->SetParent(Elsewhere, false, -1);
				break;
			}
			// Adding a page here starts a rebuild inside the one that is constructing this
			// content, which makes the outer one the abandoned rebuild.
			Tabs->AddPage(NewObject<UVessaWidget>(Tabs->GetWorld()));
		});
		const int32 PagesBefore = View->GetPageCount();
		View->SetTabTemplateClass(Content);
		ASSERT_NE(Taken, nullptr) << "the content was never constructed";
		// The pointer may refer to a destroyed widget, so IsValid is asked before the lifecycle
		// state.
		EXPECT_EQ(IsValid(Taken) && Taken->GetLifecycleState() != EVessaWidgetLifecycleState::Destroyed, Case.bKept);
		// The newer rebuild built every tab, each with its own content.
		ASSERT_EQ(View->GetPageCount(), PagesBefore + 1);
		ASSERT_EQ(View->GetTabs().Num(), View->GetPageCount());
		for (const FVessaTabViewTab& Tab : View->GetTabs())
		{
			EXPECT_NE(Tab.TabNode->FindChildByDisplayName(TEXT("TabContent")), nullptr);
		}
		// Drops the template, so the page added for the next row builds plain tabs and does not
		// call this row's function, whose captured variables end with the row.
		View->SetTabTemplateClass(nullptr);
	}
}
