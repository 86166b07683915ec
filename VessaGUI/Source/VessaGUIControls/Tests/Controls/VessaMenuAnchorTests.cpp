/*
 * Exercises a menu anchor from placement to teardown: where the popup goes, how opening and
 * closing pass through the popup layer, where the menu content comes from, and what happens when a
 * listener changes the state halfway through an opening. The fixture places a 100 x 30 anchor in
 * an 800 x 600 area and records the native and script events, which have to alternate between open
 * and closed. Take() returns those events and empties the list. Positions are measured from the
 * anchor's top-left corner with Y growing upwards, so a menu below has a negative Y.
 */
#include "Controls/VessaMenuAnchor.h"

#include <type_traits>
#include <utility>

#include "Core/VessaGUISettings.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidgetTypeRegistry.h"
#include "Engine/LocalPlayer.h"
#include "Event/VessaPointerEventData.h"
#include "GameFramework/PlayerController.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "Layout/VessaLayoutContainerMenuAnchor.h"
#include "Library/VessaUIPopupLayer.h"
#include "Style/VessaUIStyleSheet.h"
#include "Style/VessaUIStyles.h"
#include "UObject/ScriptClass.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"

// The game's content event: makes a fresh widget each time it is asked, and counts the asks.
class UVessaMenuAnchorTestsContentSource : public UObject
{
	UCLASS_BODY(UVessaMenuAnchorTestsContentSource, UObject, VessaGUIControlsTests)

public:
	// Registered with the class under this name, because the cases bind it to the anchor's content
	// event with BindUFunction, by name.
	UFUNCTION(MakeContent, FUNC_None)
	UVessaWidget* MakeContent()
	{
		// Counted before the hook runs, so an opening started from inside the hook adds its own
		// call.
		++Calls;
		if (Hook)
		{
			Hook();
		}
		// Takes the outer of this source, which the cases set to the test world, so the content
		// lives in the same world as the anchor.
		UVessaWidget* Content = NewObject<UVessaWidget>(GetOuter());
		Content->SetDisplayName(TEXT("Provided"));
		return Content;
	}

	int32 Calls = 0;
	// Runs while the anchor waits for the content, as a game's handler may.
	TFunction<void()> Hook;
};

namespace
{
// A 100 x 30 anchor hanging from the root's top-left corner at (X, Y), made by its type name.
class FVessaMenuAnchorTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		UClass* Class = nullptr;
		// Finding the class through the registry also checks that the control is registered; if
		// the name is missing, Class stays null and the setup stops at the assertion.
		for (const FVessaWidgetTypeEntry& Entry : FVessaWidgetTypeRegistry::GetEntries())
		{
			if (Entry.TypeName == FName(TEXT("MenuAnchor")))
			{
				Class = Entry.Factory();
			}
		}
		ASSERT_NE(Class, nullptr);
		Anchor = MakeControl<UVessaMenuAnchor>(Class);
		ASSERT_NE(Anchor, nullptr);
		Place(10.0, 10.0);
		Anchor->OnMenuOpenChangedNative.AddLambda([this](bool bOpen) { Events.Add(bOpen ? TEXT("native:open") : TEXT("native:closed")); });
		Listen(Anchor->OnMenuOpenChanged, TEXT("script"), TEXT("OnBool"));
	}

	void Place(double X, double Y)
	{
		// Both anchor points and the pivot sit at the top-left corner, where Y is 1. Callers give
		// Y as a distance down from the top, so it is negated when the position is set.
		Anchor->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.0, 1.0), FVector2D(0.0, 1.0), false, false);
		Anchor->SetPivot(FVector2D(0.0, 1.0));
		Anchor->SetAnchoredPositionAndSizeDelta(FVector2D(X, -Y), FVector2D(100.0, 30.0));
	}

	UVessaMenuAnchor* Anchor = nullptr;
};
}

TEST_F(FVessaMenuAnchorTest, PlacementsHangTheMenuFromTheAnchorsTopLeftCorner)
{
	EXPECT_TRUE(Anchor->GetUnboundRequiredParts().IsEmpty());
	EXPECT_EQ(Anchor->GetDefaultSlotName(), FName(TEXT("Menu")));
	EXPECT_FALSE(Anchor->GetPopupNode()->GetWidgetActive());
	// The style has to be the inline one here; under the style sheet, SetPlacement would not move
	// the menu.
	Anchor->SetStyleSource(EVessaUIStyleSource::Inline);
	struct FCase
	{
		EVessaMenuPlacement Placement;
		FVector2D Position;
		FVector2D Size;
	};
	// The anchor is 100 x 30, the menu 200 x 150 and the gap between them 2. Below is therefore
	// -(30 + 2) = -32, above is 150 + 2 = 152, right is 100 + 2 and left is -(200 + 2). Centring
	// gives (100 - 200) / 2 = -50 across and (150 - 30) / 2 = 60 up, and aligning the right edges
	// gives 100 - 200 = -100. The combo box placements take the anchor's width, so their left
	// edges coincide at 0.
	const FCase Cases[] = {
		{EVessaMenuPlacement::BelowAnchor, FVector2D(0.0, -32.0), FVector2D(200.0, 150.0)},
		{EVessaMenuPlacement::CenteredBelowAnchor, FVector2D(-50.0, -32.0), FVector2D(200.0, 150.0)},
		{EVessaMenuPlacement::BelowRightAnchor, FVector2D(-100.0, -32.0), FVector2D(200.0, 150.0)},
		{EVessaMenuPlacement::ComboBox, FVector2D(0.0, -32.0), FVector2D(100.0, 150.0)},
		{EVessaMenuPlacement::ComboBoxRight, FVector2D(0.0, -32.0), FVector2D(100.0, 150.0)},
		{EVessaMenuPlacement::AboveAnchor, FVector2D(0.0, 152.0), FVector2D(200.0, 150.0)},
		{EVessaMenuPlacement::AboveRightAnchor, FVector2D(-100.0, 152.0), FVector2D(200.0, 150.0)},
		{EVessaMenuPlacement::MenuRight, FVector2D(102.0, 0.0), FVector2D(200.0, 150.0)},
		{EVessaMenuPlacement::MenuLeft, FVector2D(-202.0, 0.0), FVector2D(200.0, 150.0)},
		{EVessaMenuPlacement::Center, FVector2D(-50.0, 60.0), FVector2D(200.0, 150.0)},
	};
	for (const FCase& Case : Cases)
	{
		Anchor->SetPlacement(Case.Placement);
		const UVessaWidget* Popup = Anchor->GetPopupNode();
		EXPECT_EQ(Anchor->GetMenuPosition(), Case.Position) << static_cast<int32>(Case.Placement);
		EXPECT_EQ(Popup->GetSizeDelta(), Case.Size) << static_cast<int32>(Case.Placement);
		// The pivot stays at the top-left for all placements, which is what lets the positions
		// above be read as that corner.
		EXPECT_EQ(Popup->GetPivot(), FVector2D(0.0, 1.0));
	}

	// No menu size: the part's own size on that axis.
	Anchor->SetPlacement(EVessaMenuPlacement::MenuLeft);
	Anchor->SetMenuSize(FVector2D(0.0, 0.0));
	Anchor->ApplyStyle();
	EXPECT_EQ(Anchor->GetPopupNode()->GetSizeDelta(), FVector2D(200.0, 150.0));
}

TEST_F(FVessaMenuAnchorTest, FittingInTheWindowPushesTheMenuBackWithoutFlipping)
{
	Anchor->SetStyleSource(EVessaUIStyleSource::Inline);
	Place(750.0, 10.0);
	Anchor->FitInWindow(true);
	Anchor->ApplyStyle();
	// The menu may start no further right than 800 - 200 = 600, which is 150 to the left of the
	// anchor at 750.
	EXPECT_EQ(Anchor->GetMenuPosition(), FVector2D(-150.0, -32.0)) << "the right edge meets the window's, still below";

	Place(300.0, 500.0);
	Anchor->ApplyStyle();
	// Below the anchor the menu would reach 500 + 32 + 150 = 682, past the bottom at 600. Its top
	// moves up to 450, which is 50 above the anchor's top and covers the anchor.
	EXPECT_EQ(Anchor->GetMenuPosition(), FVector2D(0.0, -(600.0 - 150.0 - 500.0))) << "pushed up from the bottom, not moved above";

	Place(750.0, 10.0);
	// A width of 1000 cannot fit into 800, so one side has to give way: the menu starts at the
	// window's left edge, 750 to the left of the anchor.
	Anchor->SetMenuSize(FVector2D(1000.0, 150.0));
	Anchor->ApplyStyle();
	EXPECT_EQ(Anchor->GetMenuPosition(), FVector2D(-750.0, -32.0)) << "wider than the window: its left edge";

	// With fitting off, the same oversized menu hangs at its plain place again and runs past the
	// right edge.
	Anchor->FitInWindow(false);
	Anchor->ApplyStyle();
	EXPECT_EQ(Anchor->GetMenuPosition(), FVector2D(0.0, -32.0));
}

TEST_F(FVessaMenuAnchorTest, UnderTheSheetSetPlacementChangesOnlyTheInlineStyle)
{
	UVessaUIStyleSheet* Sheet = NewObject<UVessaUIStyleSheet>(GetTransientPackage());
	Sheet->AddToRoot();
	Sheet->MenuAnchor.Placement = EVessaMenuPlacement::MenuRight;
	const_cast<UVessaGUISettings*>(UVessaGUISettings::Get())->DefaultStyleSheet = Sheet;
	Anchor->ApplyStyle();
	Anchor->SetPlacement(EVessaMenuPlacement::MenuLeft);
	// GetPlacement tells the placement in effect, here the sheet's, while GetStyle returns the
	// inline style that the setter changed.
	EXPECT_EQ(Anchor->GetPlacement(), EVessaMenuPlacement::MenuRight);
	EXPECT_EQ(Anchor->GetStyle().Placement, EVessaMenuPlacement::MenuLeft);
	EXPECT_EQ(Anchor->GetMenuPosition(), FVector2D(102.0, 0.0));
	// The settings object outlives this case, so it lets go of the sheet before the sheet loses
	// its root and may be collected.
	const_cast<UVessaGUISettings*>(UVessaGUISettings::Get())->DefaultStyleSheet = nullptr;
	Sheet->RemoveFromRoot();
}

TEST_F(FVessaMenuAnchorTest, OpenAndCloseAlternateTheirEventsThroughThePopupLayer)
{
	UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(World);
	ASSERT_NE(Layer, nullptr);
	Anchor->ToggleOpen(false);
	EXPECT_TRUE(Anchor->IsOpen());
	// Elevated means that the popup layer holds the popup. On closing, the popup node has to
	// return to the anchor as its parent.
	EXPECT_TRUE(Anchor->IsPopupElevated());
	EXPECT_TRUE(Layer->IsPopupOpen(Anchor->GetPopupNode()));
	EXPECT_TRUE(Anchor->GetPopupNode()->GetWidgetActive());
	EXPECT_FLOAT_EQ(Anchor->GetPopupNode()->GetRenderOpacity(), 0.0f) << "the fade starts from nothing";
	EXPECT_NE(Anchor->GetOpenTween(), nullptr);
	Anchor->Open(false);
	// One pair for two calls: the Open after the toggle finds the menu open and raises nothing.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:open"), TEXT("script:true")})) << "opening while open does nothing";

	Anchor->ToggleOpen(false);
	EXPECT_FALSE(Anchor->IsOpen());
	EXPECT_FALSE(Layer->IsPopupOpen(Anchor->GetPopupNode()));
	EXPECT_FALSE(Anchor->GetPopupNode()->GetWidgetActive());
	EXPECT_EQ(Anchor->GetPopupNode()->GetParent(), Anchor) << "back at its place";
	EXPECT_EQ(Anchor->GetMenuPosition(), FVector2D(0.0, -32.0));
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:closed"), TEXT("script:false")}));
	// Closing a closed menu is equally quiet, which keeps the events strictly alternating.
	Anchor->Close();
	EXPECT_TRUE(Take().IsEmpty());

	// Without a duration the menu shows at once; an inactive anchor does not open.
	FVessaMenuAnchorStyle Instant;
	// A zero duration skips the fade, so the opacity is full right after Open, without a frame in
	// between.
	Instant.TransitionDuration = 0.0f;
	Anchor->SetStyleSource(EVessaUIStyleSource::Inline);
	Anchor->SetStyle(Instant);
	Anchor->Open(false);
	EXPECT_FLOAT_EQ(Anchor->GetPopupNode()->GetRenderOpacity(), 1.0f);
	Anchor->Close();
	// An inactive anchor ignores Open altogether; the menu was closed first, so IsOpen can only
	// turn true through that call.
	Anchor->SetWidgetActive(false);
	Anchor->Open(false);
	EXPECT_FALSE(Anchor->IsOpen());
}

TEST_F(FVessaMenuAnchorTest, ThePressThatDismissedTheMenuDoesNotReopenIt)
{
	FString Error;
	ULocalPlayer* Player = GameInstance->CreateLocalPlayer(0, Error, false);
	APlayerController* Controller = World->SpawnActor<APlayerController>();
	Player->PlayerController = Controller;
	Controller->SetPlayer(Player);
	// The tree and the player have to be in place first, as the input user for player 0 is looked
	// up right after.
	StartTree();
	UVessaUIInputUser* User = UVessaUIInputSubsystem::Get(World)->FindInputUser(0);
	ASSERT_NE(User, nullptr);
	UVessaWidget* Opener = AddWidget(TEXT("Opener"));
	EXPECT_TRUE(Anchor->ShouldOpenDueToClick());

	Anchor->Open(false);
	// The pointer state is filled in by hand to look like a press that has just begun on the
	// opener. The press time and the pressed widget are what later tell this press from another.
	UVessaPointerEventData* Mouse = User->FindOrCreatePointerEventData(0);
	Mouse->bPressed = true;
	Mouse->bWasPressed = false;
	Mouse->PressTime = 4.0;
	Mouse->PressWidget = Opener;
	// The layer sees a press outside the menu and closes it, and the anchor remembers which press
	// that was.
	UVessaUIPopupLayer::Get(World)->HandlePointerPress(0, Opener);
	EXPECT_FALSE(Anchor->IsOpen());
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:open"), TEXT("script:true"), TEXT("native:closed"), TEXT("script:false")}));
	// A button that toggles the menu would otherwise close it on the press and open it again on
	// the click of the same press.
	EXPECT_FALSE(Anchor->ShouldOpenDueToClick()) << "the same press";

	Mouse->PressTime = 5.0;
	EXPECT_TRUE(Anchor->ShouldOpenDueToClick()) << "a new press";
	Mouse->PressTime = 4.0;
	// The time matches the remembered press again, but without a pressed widget it no longer
	// counts as the same one.
	Mouse->PressWidget = nullptr;
	EXPECT_TRUE(Anchor->ShouldOpenDueToClick()) << "the press lost its widget";

	Anchor->SetCloseOnClickOutside(false);
	Anchor->Open(false);
	// The result is false because the layer had nothing to dismiss.
	EXPECT_FALSE(UVessaUIPopupLayer::Get(World)->HandlePointerPress(0, Opener));
	EXPECT_TRUE(Anchor->IsOpen()) << "outside clicks are ignored";
	EXPECT_FALSE(Anchor->ShouldOpenDueToClick()) << "never while open";
}

TEST_F(FVessaMenuAnchorTest, TheMenuClassInstanceIsKeptUntilTheClassChanges)
{
	UClass* MenuClass = VessaControlsTests::MakeDesignedClass(TEXT("VessaMenuAnchorTests_Menu"), UVessaUserWidget::StaticClass(), {TEXT("Item")});
	Anchor->SetMenuClass(MenuClass);
	Anchor->Open(false);
	UVessaUserWidget* Instance = Anchor->GetMenuInstance();
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Instance->GetDisplayName(), TEXT("MenuContent"));
	// The instance goes below the menu node, the same place where content from the host or the
	// event goes.
	EXPECT_EQ(Instance->GetParent(), Anchor->GetMenuNode());
	Anchor->Close();
	Anchor->Open(false);
	EXPECT_EQ(Anchor->GetMenuInstance(), Instance) << "reused by the next opening";

	// Clears the events of the two openings, so that the next list shows the single closing caused
	// by the class change.
	Take();
	Anchor->SetMenuClass(MenuClass);
	EXPECT_TRUE(Anchor->IsOpen()) << "the same class changes nothing";
	// Changing the class while the menu is open first closes it, with the usual events, and then
	// destroys the instance of the old class.
	Anchor->SetMenuClass(nullptr);
	EXPECT_FALSE(Anchor->IsOpen());
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:closed"), TEXT("script:false")}));
	EXPECT_EQ(Anchor->GetMenuInstance(), nullptr);
	EXPECT_EQ(Instance->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed);

	// Content the game supplies, and a nested anchor that is open.
	UVessaMenuAnchor* Nested = static_cast<UVessaMenuAnchor*>(UVessaUserWidget::CreateWidgetInstance(World, UVessaMenuAnchor::StaticClass(), Anchor->GetMenuNode()));
	StartTree();
	Anchor->Open(false);
	// The nested anchor already exists inside the menu, but it counts as a submenu only while it
	// is open itself.
	EXPECT_FALSE(Anchor->HasOpenSubMenus());
	Nested->Open(false);
	EXPECT_TRUE(Anchor->HasOpenSubMenus());
}

TEST_F(FVessaMenuAnchorTest, TheHostsSlotContentComesBeforeTheContentEventWhichBeatsTheMenuClass)
{
	UVessaMenuAnchorTestsContentSource* Source = NewObject<UVessaMenuAnchorTestsContentSource>(World);
	// The event and the menu class are both set from the start, so each step shows which source
	// wins and not merely which one is present.
	Anchor->OnGetUserMenuContentEvent.BindUFunction(Source, FName(TEXT("MakeContent")));
	Anchor->SetMenuClass(VessaControlsTests::MakeDesignedClass(TEXT("VessaMenuAnchorTests_Unused"), UVessaUserWidget::StaticClass(), {}));

	// What the host placed into the anchor is the menu: the event is not asked.
	ASSERT_EQ(Anchor->FindSlotWidget(FName(TEXT("Menu"))), Anchor->GetMenuNode());
	UVessaWidget* Placed = NewObject<UVessaWidget>(World);
	Placed->SetParent(Anchor->GetMenuNode(), false, -1);
	Anchor->Open(false);
	EXPECT_EQ(Source->Calls, 0);
	// No instance was made either: content placed by the host also keeps the menu class from being
	// used.
	EXPECT_EQ(Anchor->GetMenuInstance(), nullptr);
	Anchor->Close();

	// Without it the event supplies the content once, kept across openings, ahead of the class.
	Placed->DestroyWidget();
	// With the placed widget destroyed the menu node is empty, so this opening has to look for
	// content elsewhere.
	Anchor->Open(false);
	Anchor->Close();
	Anchor->Open(false);
	EXPECT_EQ(Source->Calls, 1);
	// The provided widget is no menu class instance, so it is found only as the single child of
	// the menu node.
	EXPECT_EQ(Anchor->GetMenuInstance(), nullptr);
	ASSERT_EQ(Anchor->GetMenuNode()->GetChildrenCount(), 1);
	EXPECT_EQ(Anchor->GetMenuNode()->GetChildByIndex(0)->GetDisplayName(), TEXT("Provided"));

	// A destructed anchor closes and refuses to open until it is constructed again.
	Anchor->NativeDestruct();
	EXPECT_FALSE(Anchor->IsOpen());
	// After the destruct the anchor ignores Open, so no popup can appear for a widget that is no
	// longer constructed.
	Anchor->Open(false);
	EXPECT_FALSE(Anchor->IsOpen());
	Anchor->NativeConstruct();
	Anchor->Open(false);
	EXPECT_TRUE(Anchor->IsOpen());
}

// The styled anchor and the layout container share one placement type: both headers build in one
// source, and the style's placement is the very type the container lays out by.
TEST(VessaMenuPlacement, TheControlAndTheLayoutShareOnePlacementType)
{
	// Settled at compile time: a second enum with equal names would stop the build here.
	static_assert(std::is_same_v<decltype(FVessaMenuAnchorStyle::Placement), EVessaMenuPlacement>);
	const UEnum* Placement = StaticEnum<EVessaMenuPlacement>();
	ASSERT_NE(Placement, nullptr);
	// The numbers are fixed on purpose, so that inserting or moving an enum entry fails here and
	// does not silently change what a number means.
	EXPECT_EQ(Placement->GetValueByNameString(TEXT("ComboBoxRight")), 4);
	EXPECT_EQ(Placement->GetValueByNameString(TEXT("Center")), 10);
	// The style's default placement goes into the layout function without a cast and has to give
	// the same point as BelowAnchor.
	const FVector2D Below = UVessaLayoutContainerMenuAnchor::ComputeMenuPlacement(FVessaMenuAnchorStyle().Placement, FVector2D(0, 0), FVector2D(100, 20), FVector2D(80, 40));
	EXPECT_EQ(Below, UVessaLayoutContainerMenuAnchor::ComputeMenuPlacement(EVessaMenuPlacement::BelowAnchor, FVector2D(0, 0), FVector2D(100, 20), FVector2D(80, 40)));
}

// Listeners that close, or close and reopen, the menu while it opens: the outer opening ends
// quietly, the events still alternate, and the popup layer holds the popup only while open.
TEST_F(FVessaMenuAnchorTest, AListenerThatClosesOrReopensDuringOpenEndsTheOuterOpeningQuietly)
{
	UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(World);
	ASSERT_NE(Layer, nullptr);
	UVessaMenuAnchorTestsContentSource* Source = NewObject<UVessaMenuAnchorTestsContentSource>(World);
	Anchor->OnGetUserMenuContentEvent.BindUFunction(Source, FName(TEXT("MakeContent")));
	struct FCase
	{
		const char* Name;
		bool bReopen;
		bool bOpenAfter;
		TArray<FString> Expected;
	};
	// In the first row the menu is closed before the opening was announced, so neither an open nor
	// a closed event may appear. In the second row the inner Open announces itself once, and the
	// outer one must not add a second pair.
	const FCase Cases[] = {
		{"closed by the content event", false, false, {}},
		{"closed and opened again by the content event", true, true, {TEXT("native:open"), TEXT("script:true")}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// Every opening asks again: the content it gave is dropped before the next case.
		bool bActed = false;
		Source->Hook = [this, &Case, &bActed] {
			// std::exchange marks the hook as used and returns the former value. The inner Open
			// asks for content again and so re-enters the hook; without this guard it would close
			// and reopen without end.
			if (std::exchange(bActed, true))
			{
				return;
			}
			Anchor->Close();
			if (Case.bReopen)
			{
				Anchor->Open(false);
			}
		};
		Anchor->Open(false);
		// The hook refers to locals of this loop pass, so it is removed before they go out of
		// scope.
		Source->Hook = nullptr;
		EXPECT_EQ(Anchor->IsOpen(), Case.bOpenAfter);
		EXPECT_EQ(Take(), Case.Expected);
		EXPECT_EQ(Layer->IsPopupOpen(Anchor->GetPopupNode()), Case.bOpenAfter);
		EXPECT_EQ(Anchor->IsPopupElevated(), Case.bOpenAfter);
		EXPECT_EQ(Anchor->GetPopupNode()->GetWidgetActive(), Case.bOpenAfter);
		// For the first row the menu is closed already and this does nothing, which is why no
		// events are expected there.
		Anchor->Close();
		EXPECT_FALSE(Layer->IsPopupOpen(Anchor->GetPopupNode()));
		EXPECT_EQ(Anchor->GetPopupNode()->GetParent(), Anchor) << "back at its place";
		EXPECT_EQ(Take(), Case.bOpenAfter ? TArray<FString>({TEXT("native:closed"), TEXT("script:false")}) : TArray<FString>());
		// Runs backwards, because destroying a child takes it out of the list and would shift the
		// indices still to come.
		for (int32 Index = Anchor->GetMenuNode()->GetChildrenCount() - 1; Index >= 0; --Index)
		{
			Anchor->GetMenuNode()->GetChildByIndex(Index)->DestroyWidget();
		}
	}
}

// A menu instance whose construction closes the menu is the anchor's own and is kept for the
// next opening; one made for an anchor that died meanwhile is destroyed, not left as a stray root.
TEST_F(FVessaMenuAnchorTest, AMenuInstanceMadeForAStaleOpeningIsKeptOnlyWhenItIsTheAnchorsOwn)
{
	UClass* Closing = VessaControlsTests::MakeDesignedClass(TEXT("VessaMenuAnchorTests_ClosingMenu"), UVessaUserWidget::StaticClass(), {TEXT("Item")});
	// The handlers capture this pointer and not the fixture, so they do not depend on the Anchor
	// member, which is cleared at the end.
	UVessaMenuAnchor* Owner = Anchor;
	int32 Constructed = 0;
	UE::CoreUObject::OverrideEvent(Closing, TEXT("OnConstruct"), [Owner, &Constructed](UObject*, UFunction*, void*) {
		// Only the first construction closes the menu. The count also proves later that the second
		// opening made no new instance.
		if (++Constructed == 1)
		{
			Owner->Close();
		}
	});
	Anchor->SetMenuClass(Closing);
	Anchor->Open(false);
	// The close came from within Open, while the instance was being constructed, so the outer
	// opening has to see that it is outdated and stop.
	EXPECT_FALSE(Anchor->IsOpen());
	UVessaUserWidget* Kept = Anchor->GetMenuInstance();
	ASSERT_NE(Kept, nullptr);
	EXPECT_NE(Kept->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed);
	Anchor->Open(false);
	EXPECT_TRUE(Anchor->IsOpen());
	EXPECT_EQ(Anchor->GetMenuInstance(), Kept) << "reused, not made again";
	EXPECT_EQ(Constructed, 1);
	Anchor->Close();

	UClass* Killing = VessaControlsTests::MakeDesignedClass(TEXT("VessaMenuAnchorTests_KillingMenu"), UVessaUserWidget::StaticClass(), {TEXT("Item")});
	UVessaWidget* Made = nullptr;
	// Runs inside Open as well, but here the anchor itself is destroyed and marked as garbage
	// while its menu is still being made.
	UE::CoreUObject::OverrideEvent(Killing, TEXT("OnInitialized"), [Owner, &Made](UObject* Object, UFunction*, void*) {
		Made = static_cast<UVessaWidget*>(Object);
		Owner->DestroyWidget();
		Owner->MarkAsGarbage();
	});
	Anchor->SetMenuClass(Killing);
	Anchor->Open(false);
	ASSERT_NE(Made, nullptr);
	// No living anchor is left to own the new widget, so Open has to destroy it.
	EXPECT_EQ(Made->GetLifecycleState(), EVessaWidgetLifecycleState::Destroyed);
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World);
	// A widget without a parent could otherwise stay among the manager's free roots.
	EXPECT_FALSE(Manager->GetFreeRoots().Contains(Made));
	// The anchor is garbage by now, so the fixture's pointer is cleared to keep anything later
	// from reaching it.
	Anchor = nullptr;
}

// The world going away closes the menu without the closing events: nobody is left to hear them.
// What follows opens afresh, without the layer, which takes no popups after the teardown.
TEST_F(FVessaMenuAnchorTest, WorldTeardownClosesTheMenuSilentlyAndTheNextOpeningStartsAfresh)
{
	UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(World);
	ASSERT_NE(Layer, nullptr);
	Anchor->Open(false);
	// The menu must really be held by the layer, as the teardown reaches it through there.
	ASSERT_TRUE(Anchor->IsPopupElevated());
	Take();
	// The teardown handler is called directly and the world itself stays alive, so the next
	// openings can still run in it.
	Layer->OnUIManagerTeardown(World);
	EXPECT_FALSE(Anchor->IsOpen());
	EXPECT_FALSE(Anchor->IsPopupElevated());
	EXPECT_TRUE(Take().IsEmpty()) << "no closing events";

	Anchor->Open(false);
	// The open state was reset without events, so this counts as a new opening and is announced as
	// one.
	EXPECT_TRUE(Anchor->IsOpen());
	EXPECT_FALSE(Anchor->IsPopupElevated()) << "the layer takes no popups after the teardown";
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:open"), TEXT("script:true")})) << "opened again, so told again";
	Anchor->Close();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native:closed"), TEXT("script:false")}));
}

// A world without a popup layer: the menu opens in place under its anchor, with the same events.
TEST_F(FVessaMenuAnchorTest, WithoutAPopupLayerTheMenuOpensInPlaceUnderItsAnchor)
{
	UWorld* Preview = UWorld::CreateWorld(EWorldType::EditorPreview, false, NAME_None, GameInstance);
	// Rooted so that the garbage collector leaves this world alone until it is destroyed at the
	// end.
	Preview->AddToRoot();
	ASSERT_EQ(UVessaUIPopupLayer::Get(Preview), nullptr);
	UVessaWidget* PreviewRoot = NewObject<UVessaWidget>(Preview);
	// The preview world has no root of its own from the fixture, so a canvas of 800 x 600 is built
	// here.
	PreviewRoot->AddCanvasComponent();
	PreviewRoot->SetWidth(800.0f);
	PreviewRoot->SetHeight(600.0f);
	// Uses the class that the fixture found in the registry, so both worlds work with the same
	// control.
	UVessaMenuAnchor* InPlace = static_cast<UVessaMenuAnchor*>(UVessaUserWidget::CreateWidgetInstance(Preview, Anchor->GetClass(), PreviewRoot));
	ASSERT_NE(InPlace, nullptr);
	// The same place and size as Place(10, 10) gives, so the -32 for a menu below applies here
	// too.
	InPlace->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.0, 1.0), FVector2D(0.0, 1.0), false, false);
	InPlace->SetPivot(FVector2D(0.0, 1.0));
	InPlace->SetAnchoredPositionAndSizeDelta(FVector2D(10.0, -10.0), FVector2D(100.0, 30.0));
	// Registered once the anchor hangs below the root, so the call covers the whole small tree.
	UVessaWidget::RegisterHierarchy(PreviewRoot);
	TArray<FString> Heard;
	InPlace->OnMenuOpenChangedNative.AddLambda([&Heard](bool bOpen) { Heard.Add(bOpen ? TEXT("open") : TEXT("closed")); });

	InPlace->Open(true);
	EXPECT_TRUE(InPlace->IsOpen());
	EXPECT_FALSE(InPlace->IsPopupElevated());
	EXPECT_TRUE(InPlace->GetPopupNode()->GetWidgetActive());
	// With no layer to move to, the popup keeps its parent during the whole opening.
	EXPECT_EQ(InPlace->GetPopupNode()->GetParent(), InPlace);
	EXPECT_EQ(InPlace->GetMenuPosition(), FVector2D(0.0, -32.0)) << "hung below the anchor as when closed";
	InPlace->Close();
	EXPECT_FALSE(InPlace->IsOpen());
	EXPECT_FALSE(InPlace->GetPopupNode()->GetWidgetActive());
	InPlace->ToggleOpen(false);
	InPlace->ToggleOpen(false);
	// Open, Close and two toggles give two complete pairs, the same alternation as with a layer.
	EXPECT_EQ(Heard, TArray<FString>({TEXT("open"), TEXT("closed"), TEXT("open"), TEXT("closed")}));

	Preview->DestroyWorld(false);
	Preview->RemoveFromRoot();
}
