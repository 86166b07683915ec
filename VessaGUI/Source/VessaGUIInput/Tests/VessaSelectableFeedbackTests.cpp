// What a selectable shows and plays: the transition tint on the way through a click, the
// sounds, the click feedback, and the focus ring that the navigation highlight draws.
#include "Core/VessaWidgetPresenterComponentBase.h"
#include "Event/UINavigationInputSelectionHandler.h"
#include "GameFramework/ForceFeedbackEffect.h"
#include "Kismet/GameplayStatics.h"
#include "Sound/SoundBase.h"
#include "UISelectable.h"
#include "UserWidget/VessaUserWidget.h"
#include "VessaInputSettingsGuard.h"
#include "VessaInputTestWorld.h"
#include "VessaSelectableStyle.h"
#include "VessaTweenBPLibrary.h"
#include "VessaTweenManager.h"
#include "Visuals/VessaImage.h"

#include <gtest/gtest.h>

// Shows the running transition tween.
class UTweenWatchedSelectable : public UUISelectable
{
	UCLASS_BODY(UTweenWatchedSelectable, UUISelectable, VessaGUIInputTests)

public:
	// Each state change puts another tweener here, so a test must keep the returned pointer before
	// it triggers the next change if it wants to look at the old one.
	UVessaTweener* GetTransitionTweener() const { return TransitionTweener; }
};

// The highlight the settings name for these tests.
class UTestNavigationHighlight : public UVessaUserWidget
{
	UCLASS_BODY(UTestNavigationHighlight, UVessaUserWidget, VessaGUIInputTests)
};

namespace
{
// Builds a 40 x 40 widget with an image and then adds the selectable to it. The image is needed
// because ColourOf reads the tint from the widget's visual without a null check. T lets a test
// place a subclass that exposes more state.
template <typename T = UUISelectable>
T* PlaceFeedbackButton(FVessaInputTestWorld& W, UVessaWidget* Root, const TCHAR* Name, double X, double Y)
{
	UVessaWidget* Widget = W.Widget(Name, Root);
	Widget->SetAnchoredPositionAndSizeDelta(FVector2D(X, Y), FVector2D(40, 40));
	Widget->CreateNewVisual(UVessaImage::StaticClass());
	return Widget->AddComponent<T>();
}

// Sounds are matched by path name, not by pointer, so two sounds in one test need different names
// to be counted apart. The list outlives a single call, which is why tests clear it before they
// start counting.
int32 CountPlayed(const USoundBase* Sound)
{
	int32 Count = 0;
	for (const FPlayedSound& Played : UGameplayStatics::GetPlayedSounds())
	{
		Count += Played.SoundPath == Sound->GetPathName() ? 1 : 0;
	}
	return Count;
}

// The simulated time is Count * DeltaSeconds: 8 frames at the default step are 0.4 s. Tests choose
// the count so that a tint, glide or fade has ended by the time they check it.
void RunFrames(FVessaInputTestWorld& W, int32 Count, float DeltaSeconds = 0.05f)
{
	for (int32 Index = 0; Index < Count; ++Index)
	{
		W.Frame(DeltaSeconds);
	}
}

void UseTestHighlight(FVessaInputSettingsGuard& Settings)
{
	// The setting holds a path rather than a class pointer. It must be set before the first
	// highlight is requested, since that is when the class is used.
	Settings->NavigationSelectionClass = FSoftObjectPath(UTestNavigationHighlight::StaticClass()->GetPathName());
}

FColor ColourOf(const UUISelectable* Button)
{
	return Button->GetWidget()->GetVisual()->GetColor();
}
}

TEST(VessaSelectableFeedback, TheClickRoadTintsThroughHoverAndPressWithItsSounds)
{
	// Declared before the world: its teardown still moves the pointer off the button, and the
	// handler below writes here.
	TArray<EUISelectableSelectionState> States;
	FVessaInputTestWorld W;
	ASSERT_TRUE(UVessaTweenManager::FindForObject(W.World));
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* Button = PlaceFeedbackButton(W, Root, TEXT("Button"), 0, 0);
	// The hit area is registered apart from the widget's own 40 x 40 layout. The pointer position
	// (50, 50) used below lies inside this rectangle.
	W.Raycaster->AddRect(Button->GetWidget(), 0, 0, 100, 100);
	USoundBase* HoverSound = NewObject<USoundBase>(W.World, TEXT("HoverSound"));
	USoundBase* PressSound = NewObject<USoundBase>(W.World, TEXT("PressSound"));
	Button->SetHoveredSound(HoverSound);
	Button->SetPressedSound(PressSound);
	// A state reported twice in a row is stored once, so the array holds the sequence of changes
	// and not the number of broadcasts.
	Button->OnSelectionStateChanged.AddLambda([&](EUISelectableSelectionState State, bool) {
		if (States.IsEmpty() || States.Last() != State)
		{
			States.Add(State);
		}
	});
	UGameplayStatics::ClearPlayedSounds();
	// Before its first frame a selectable is not started and applies every state at once.
	W.Frame();

	W.Move(50, 50);
	W.Frame();
	EXPECT_EQ(Button->GetCurrentSelectionState(), EUISelectableSelectionState::Hovered);
	EXPECT_NE(ColourOf(Button), FColor(200, 200, 200, 255)) << "the tint tweens, it does not jump";
	// With the frame above this makes 6 * 0.05 = 0.3 s since the pointer moved, enough for the
	// hover tint to reach its end colour.
	RunFrames(W, 5);
	EXPECT_EQ(ColourOf(Button), FColor(200, 200, 200, 255));

	W.Press(50, 50);
	W.Frame();
	EXPECT_EQ(Button->GetCurrentSelectionState(), EUISelectableSelectionState::Pressed);
	// The press tint is now 0.05 + 0.1 = 0.15 s old, so red must have left 200 without having to
	// be at 150 yet. The three frames after the check bring it to 0.45 s, where the end colour is
	// exact.
	W.Frame(0.1f);
	EXPECT_LT(ColourOf(Button).R, 200) << "on its way";
	RunFrames(W, 3, 0.1f);
	EXPECT_EQ(ColourOf(Button), FColor(150, 150, 150, 255));

	W.Release(50, 50);
	RunFrames(W, 6);
	EXPECT_EQ(Button->GetCurrentSelectionState(), EUISelectableSelectionState::Hovered);
	EXPECT_EQ(ColourOf(Button), FColor(200, 200, 200, 255));
	EXPECT_EQ(States, TArray<EUISelectableSelectionState>({EUISelectableSelectionState::Hovered, EUISelectableSelectionState::Pressed,
						  EUISelectableSelectionState::Hovered}));
	// Hovered is entered twice, once from outside and once when the release leaves Pressed with
	// the pointer still on the button, so its sound plays twice for one click.
	EXPECT_EQ(CountPlayed(HoverSound), 2);
	EXPECT_EQ(CountPlayed(PressSound), 1);
}

TEST(VessaSelectableFeedback, ANewStateKillsTheRunningTintTween)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	auto* Button = PlaceFeedbackButton<UTweenWatchedSelectable>(W, Root, TEXT("Button"), 0, 0);
	W.Frame();
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>(W.World);
	// The handlers are called directly, so this test needs no hit rectangle and decides itself at
	// which moment of the tween the next state arrives.
	Button->OnPointerEnter_Implementation(Data);
	UVessaTweener* Hover = Button->GetTransitionTweener();
	ASSERT_TRUE(Hover);
	W.Frame(0.1f);
	ASSERT_TRUE(UVessaTweenBPLibrary::IsTweening(W.World, Hover)) << "halfway through";
	// Pressing only 0.1 s into the hover tint makes the two tweens overlap, which is the case
	// under test. If the old one kept running, both would write the same colour.
	Button->OnPointerDown_Implementation(Data);
	UVessaTweener* Press = Button->GetTransitionTweener();
	ASSERT_TRUE(Press);
	EXPECT_NE(Press, Hover);
	// A killed tweener stays listed, so still "tweening", until the manager's next tick drops it.
	EXPECT_FALSE(Hover->IsStillRunning()) << "killed";
	EXPECT_NE(ColourOf(Button), FColor(200, 200, 200, 255)) << "a completed hover tween would have set its end colour";
	// The next change stops the press tween in turn and tints on to its own colour.
	Button->SetInteractable(false);
	EXPECT_FALSE(Press->IsStillRunning());
	// This is the tick that drops both killed tweeners from the manager's list, so IsTweening can
	// only be expected to be false after it.
	W.Frame();
	EXPECT_FALSE(UVessaTweenBPLibrary::IsTweening(W.World, Hover));
	EXPECT_FALSE(UVessaTweenBPLibrary::IsTweening(W.World, Press));
	// Together with the frame above, the disabled tint gets 0.3 s to finish.
	RunFrames(W, 5);
	EXPECT_EQ(ColourOf(Button), Button->GetDisabledColor());
}

TEST(VessaSelectableFeedback, ClickFeedbackPlaysTheStylesSoundAndRumbleOnTheUsersController)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* Button = PlaceFeedbackButton(W, Root, TEXT("Button"), 0, 0);
	USoundBase* Own = NewObject<USoundBase>(W.World, TEXT("OwnClick"));
	USoundBase* Styled = NewObject<USoundBase>(W.World, TEXT("StyleClick"));
	Button->SetClickedSound(Own);
	UGameplayStatics::ClearPlayedSounds();

	// Without a style the button falls back on its own clicked sound, and the call works without
	// event data.
	Button->PlayClickFeedback();
	EXPECT_EQ(CountPlayed(Own), 1);
	EXPECT_EQ(W.Controller->GetForceFeedbackPlayCount(), 0) << "no style, no rumble";

	UVessaSelectableStyle* Style = NewObject<UVessaSelectableStyle>(W.World);
	Style->ClickedSound = Styled;
	UForceFeedbackEffect* Rumble = NewObject<UForceFeedbackEffect>(W.World);
	Rumble->Duration = 0.2f;
	Style->ClickedForceFeedback = Rumble;
	Button->SetStyle(Style);
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>(W.World);
	// The style is now set, so its sound is the one that counts: Styled rises to 1 while Own stays
	// at the 1 from the call above.
	Button->PlayClickFeedback(Data);
	EXPECT_EQ(CountPlayed(Styled), 1);
	EXPECT_EQ(CountPlayed(Own), 1) << "the style's sound replaces the own one";
	ASSERT_EQ(W.Controller->GetActiveForceFeedbackEffects().Num(), 1);
	const FActiveForceFeedbackEffect& Active = W.Controller->GetActiveForceFeedbackEffects()[0];
	EXPECT_EQ(Active.ForceFeedbackEffect.Get(), Rumble);
	EXPECT_EQ(Active.Parameters.Tag, NAME_None);
	EXPECT_FALSE(Active.Parameters.bLooping || Active.Parameters.bIgnoreTimeDilation || Active.Parameters.bPlayWhilePaused);
	// 5 * 0.05 = 0.25 s is longer than the effect's 0.2 s, so a rumble that does not loop must be
	// gone from the active list.
	RunFrames(W, 5);
	EXPECT_TRUE(W.Controller->GetActiveForceFeedbackEffects().IsEmpty()) << "it ends with its duration";

	// A user without a controller gets no rumble.
	Data->UserIndex = 3;
	// Only the rumble depends on the controller. The play count stays at 1 while the sound is
	// heard a second time.
	Button->PlayClickFeedback(Data);
	EXPECT_EQ(W.Controller->GetForceFeedbackPlayCount(), 1);
	EXPECT_EQ(CountPlayed(Styled), 2);
}

// The focus ring ------------------------------------------------------------------------------

namespace
{
// Two buttons side by side under a root, the first focused through navigation.
struct FRingFixture
{
	// Members are built in this order and destroyed in reverse, so the settings guard exists
	// before the world and outlives its teardown.
	FVessaInputSettingsGuard Settings;
	FVessaInputTestWorld W;
	UVessaWidget* Root = nullptr;
	UUISelectable* Left = nullptr;
	UUISelectable* Right = nullptr;

	FRingFixture()
	{
		UseTestHighlight(Settings);
		Root = W.Root(TEXT("Root"));
		// The buttons sit 100 apart and are 40 wide, so they do not overlap and Right has a clear
		// neighbour to move to.
		Left = PlaceFeedbackButton(W, Root, TEXT("Left"), -50, 0);
		Right = PlaceFeedbackButton(W, Root, TEXT("Right"), 50, 0);
		// Runs the selectables' first frame, so that they are started before navigation looks for
		// one.
		W.Frame();
	}
	// Presses and releases a key with one frame after each, 0.1 s in all. The release lets a
	// second call with the same key count as a new move. The result tells whether the press was
	// handled; that of the release is ignored.
	bool Key(const FKey& Key)
	{
		bool bText = false;
		// The key only holds a direction; the user's frame moves the focus while it is held.
		const bool bHandled = W.User()->RouteSlateKey(Key, true, nullptr, bText);
		W.Frame();
		W.User()->RouteSlateKey(Key, false, nullptr, bText);
		W.Frame();
		return bHandled;
	}
	// Looking up through Left is enough because both buttons share one root canvas and so one
	// highlight. The result is null until a navigation selection has made it.
	UUINavigationInputSelectionHandler* Handler() const { return UUINavigationInputSelectionHandler::FindForWidget(Left->GetWidget()); }
};
}

TEST(VessaFocusRing, TheHighlightFollowsNavigationAndGlidesFromOneButtonToTheNext)
{
	FRingFixture F;
	F.Key(EKeys::Right);
	ASSERT_EQ(F.W.User()->GetFocusedWidget(), F.Left->GetWidget()) << "the first move focuses the first selectable";
	UUINavigationInputSelectionHandler* Handler = F.Handler();
	ASSERT_TRUE(Handler) << "made from the settings' class on the first navigation selection";
	EXPECT_TRUE(F.Left->IsFocusRingShown());
	EXPECT_EQ(Handler->GetCurrentSelected(), F.Left->GetWidget());
	UVessaWidget* Highlight = Handler->GetWidget();
	EXPECT_TRUE(Highlight->IsChildOf(F.Root));
	// The highlight is a widget under the same root and lies over the focused button, so it must
	// not take pointer hits meant for that button.
	EXPECT_EQ(Highlight->GetRaycastable(), EVessaWidgetRaycastableType::Disabled);

	F.Key(EKeys::Right);
	ASSERT_EQ(F.W.User()->GetFocusedWidget(), F.Right->GetWidget());
	EXPECT_EQ(F.Handler(), Handler) << "one highlight for the canvas";
	EXPECT_EQ(Handler->GetCurrentSelected(), F.Right->GetWidget()) << "handed over, not hidden";
	EXPECT_FALSE(F.Left->IsFocusRingShown());
	EXPECT_TRUE(F.Right->IsFocusRingShown());
	RunFrames(F.W, 8);
	EXPECT_TRUE(IsValid(Highlight));
	EXPECT_EQ(Highlight->GetRenderOpacity(), 1.f);
	// The target is computed in the space of the highlight's parent, because that is what its
	// relative location is measured in. The tolerance absorbs rounding.
	EXPECT_TRUE(Highlight->GetRelativeLocation().Equals(UUINavigationInputSelectionHandler::ComputeHighlightPosition(F.Right->GetWidget(), Highlight->GetParent()), 1e-3))
		<< "the glide ends on the new button";
}

TEST(VessaFocusRing, ARinglessSuccessorHidesTheRingAndSoDoesTurningInteractableOff)
{
	FRingFixture F;
	F.Key(EKeys::Right);
	UUINavigationInputSelectionHandler* Handler = F.Handler();
	ASSERT_TRUE(Handler);
	// Set before the focus arrives, so the move itself has to take the ring off Left without
	// passing it on to Right.
	F.Right->SetUseFocusRing(false);
	F.Key(EKeys::Right);
	ASSERT_EQ(F.W.User()->GetFocusedWidget(), F.Right->GetWidget());
	EXPECT_EQ(Handler->GetCurrentSelected(), nullptr) << "the next button draws no ring, so the old one goes";
	EXPECT_FALSE(F.Left->IsFocusRingShown());

	// The ring comes back with the setting while focused, and goes with the interactable flag.
	F.Right->SetUseFocusRing(true);
	EXPECT_TRUE(F.Right->IsFocusRingShown());
	EXPECT_EQ(Handler->GetCurrentSelected(), F.Right->GetWidget());
	// Turning the flag off takes the ring away at once: both checks below hold without another
	// frame.
	F.Right->SetInteractable(false);
	EXPECT_FALSE(F.Right->IsFocusRingShown());
	EXPECT_EQ(Handler->GetCurrentSelected(), nullptr);
}

// The highlight -------------------------------------------------------------------------------

TEST(VessaNavigationHighlight, EachRootCanvasHasItsOwnHighlight)
{
	FVessaInputSettingsGuard Settings;
	UseTestHighlight(Settings);
	FVessaInputTestWorld W;
	UVessaWidget* RootA = W.Root(TEXT("A"));
	UVessaWidget* RootB = W.Root(TEXT("B"), 3);
	UUISelectable* InA = PlaceFeedbackButton(W, RootA, TEXT("InA"), 0, 0);
	UUISelectable* InB = PlaceFeedbackButton(W, RootB, TEXT("InB"), 0, 0);
	EXPECT_EQ(UUINavigationInputSelectionHandler::FindForWidget(InA->GetWidget()), nullptr) << "finding never makes one";
	// Unlike the find call above, this one makes the highlight when the canvas has none. Asking
	// again for the same canvas gives back the same one, as the later check on A shows.
	UUINavigationInputSelectionHandler* A = UUINavigationInputSelectionHandler::GetForWidget(InA->GetWidget());
	UUINavigationInputSelectionHandler* B = UUINavigationInputSelectionHandler::GetForWidget(InB->GetWidget());
	ASSERT_TRUE(A && B);
	EXPECT_NE(A, B);
	EXPECT_EQ(UUINavigationInputSelectionHandler::GetForWidget(InA->GetWidget()), A);
	// A needs a selection here for SelectNone below to have something to fade out; with nothing
	// selected that call leaves the highlight alone.
	A->SelectWidget(InA->GetWidget());
	B->SelectWidget(InB->GetWidget());
	EXPECT_TRUE(A->GetWidget()->IsChildOf(RootA));
	EXPECT_TRUE(B->GetWidget()->IsChildOf(RootB));
	EXPECT_EQ(A->GetCurrentSelected(), InA->GetWidget()) << "B's selection never moves A";

	// A highlight destroyed after its fade is replaced by a new one on the next request.
	A->SelectNone();
	// 0.4 s covers the whole fade, at the end of which the highlight is destroyed.
	RunFrames(W, 8);
	EXPECT_FALSE(IsValid(A));
	UUINavigationInputSelectionHandler* Again = UUINavigationInputSelectionHandler::GetForWidget(InA->GetWidget());
	ASSERT_TRUE(Again);
	EXPECT_NE(Again, A);
}

TEST(VessaNavigationHighlight, SelectingAgainRestartsTheGlideAndNoneFadesWithoutDestroying)
{
	FVessaInputSettingsGuard Settings;
	UseTestHighlight(Settings);
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* One = PlaceFeedbackButton(W, Root, TEXT("One"), -100, 0);
	UUISelectable* Two = PlaceFeedbackButton(W, Root, TEXT("Two"), 100, 0);
	UUINavigationInputSelectionHandler* Handler = UUINavigationInputSelectionHandler::GetForWidget(One->GetWidget());
	ASSERT_TRUE(Handler);
	UVessaWidget* Highlight = Handler->GetWidget();
	Handler->SelectNone();
	EXPECT_TRUE(IsValid(Highlight)) << "nothing selected: nothing to do";

	Handler->SelectWidget(One->GetWidget());
	// No frame has run since the selection, so the button's 40 x 40 size was applied directly and
	// not by a glide.
	EXPECT_EQ(Highlight->GetSizeDelta(), FVector2D(40, 40)) << "the first selection places it at once";
	RunFrames(W, 8);
	EXPECT_EQ(Highlight->GetRenderOpacity(), 1.f);
	Handler->SelectWidget(Two->GetWidget());
	W.Frame(0.1f);
	// The buttons differ only in anchored X, yet the comparison below uses Y, because the
	// horizontal axis of the layout is Y in the relative location.
	const FVector Partway = Highlight->GetRelativeLocation();
	// Selecting the current target again is not ignored. A glide restarted from One would, after
	// the same 0.1 s, be back at about Partway.Y, so the strict comparison below tells the two
	// apart.
	Handler->SelectWidget(Two->GetWidget());
	EXPECT_EQ(Highlight->GetRenderOpacity(), 1.f);
	W.Frame(0.1f);
	EXPECT_TRUE(Highlight->GetRelativeLocation().Y > Partway.Y) << "the second glide starts where the first stopped";
	RunFrames(W, 8);
	const FVector End = UUINavigationInputSelectionHandler::ComputeHighlightPosition(Two->GetWidget(), Highlight->GetParent());
	EXPECT_TRUE(Highlight->GetRelativeLocation().Equals(End, 1e-3));

	// Selecting null fades the highlight to opacity 0 but keeps it, whereas SelectNone on a
	// selected highlight destroys it after the fade.
	Handler->SelectWidget(nullptr);
	RunFrames(W, 8);
	EXPECT_TRUE(IsValid(Highlight));
	EXPECT_EQ(Highlight->GetRenderOpacity(), 0.f);
}

TEST(VessaNavigationHighlight, ACentredChildOfTheHighlightsSizeStretchesWithIt)
{
	FVessaInputTestWorld W;
	UVessaWidget* Highlight = W.Widget(TEXT("Highlight"), nullptr, false);
	Highlight->SetSizeDelta(FVector2D(100, 60));
	struct FCase
	{
		const TCHAR* Name;
		FVector2D Anchor;
		FVector2D Size;
		bool bStretches;
	};
	// A child stretches when its anchor is the centre and its size is no more than a small
	// tolerance below the highlight's. 99.5 x 59.5 against 100 x 60 still passes; 99 x 60 fails on
	// the width alone although the height is equal. The last case has the right size but the wrong
	// anchor.
	const FCase Cases[] = {
		{TEXT("Same"), FVector2D(0.5, 0.5), FVector2D(100, 60), true},
		{TEXT("Larger"), FVector2D(0.5, 0.5), FVector2D(120, 80), true},
		{TEXT("HalfUnitLess"), FVector2D(0.5, 0.5), FVector2D(99.5, 59.5), true},
		{TEXT("Smaller"), FVector2D(0.5, 0.5), FVector2D(99, 60), false},
		{TEXT("Cornered"), FVector2D(0, 0), FVector2D(100, 60), false},
	};
	TArray<UVessaWidget*> Children;
	for (const FCase& Case : Cases)
	{
		UVessaWidget* Child = W.Widget(Case.Name, Highlight, false);
		Child->SetHorizontalAndVerticalAnchorMinMax(Case.Anchor, Case.Anchor, false, false);
		// With both anchors on one point the size delta is the size itself, so the sizes in the
		// table can be used directly.
		Child->SetSizeDelta(Case.Size);
		Children.Add(Child);
	}
	// The children are examined in this call, so they must already have their parent, anchors and
	// sizes.
	ASSERT_TRUE(UUINavigationInputSelectionHandler::EnsureOnWidget(Highlight));
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FCase& Case = Cases[Index];
		UVessaWidget* Child = Children[Index];
		EXPECT_EQ(Child->GetAnchorMin(), Case.bStretches ? FVector2D(0, 0) : Case.Anchor) << TCHAR_TO_UTF8(Case.Name);
		EXPECT_EQ(Child->GetAnchorMax(), Case.bStretches ? FVector2D(1, 1) : Case.Anchor) << TCHAR_TO_UTF8(Case.Name);
		// Moving the anchors to the corners would change the width if the size delta were left as
		// it was, so this checks that it was adjusted along with them.
		EXPECT_NEAR(Child->GetWidth(), Case.Size.X, 1e-3) << "the size stays: " << TCHAR_TO_UTF8(Case.Name);
	}
	// A stretching child follows the highlight onto a target of another size.
	Highlight->SetSizeDelta(FVector2D(200, 30));
	// The first child had exactly the highlight's size, so it has no margin and takes on the new
	// 200 x 30 in full.
	EXPECT_NEAR(Children[0]->GetWidth(), 200.0, 1e-3);
	EXPECT_NEAR(Children[0]->GetHeight(), 30.0, 1e-3);
}

// A panel shown in the world by a presenter.
class UTestPresentedPanel : public UVessaUserWidget
{
	UCLASS_BODY(UTestPresentedPanel, UVessaUserWidget, VessaGUIInputTests)
};

TEST(VessaNavigationHighlight, AWorldWidgetsHighlightLivesOnItsPresenter)
{
	FVessaInputSettingsGuard Settings;
	UseTestHighlight(Settings);
	FVessaInputTestWorld W;
	AVessaWorldWidgetActor* Actor = W.World->SpawnActor<AVessaWorldWidgetActor>();
	ASSERT_TRUE(Actor);
	UVessaWorldWidgetComponent* Presenter = Actor->GetWidgetComponent();
	// The panel is available straight after this call, without a frame in between, so the button
	// can be placed under it at once.
	Presenter->SetWidgetClass(UTestPresentedPanel::StaticClass());
	UVessaWidget* Panel = Presenter->GetLoadedWidget();
	ASSERT_TRUE(Panel);
	UUISelectable* Button = PlaceFeedbackButton(W, Panel, TEXT("Button"), 0, 0);
	EXPECT_EQ(UUINavigationInputSelectionHandler::FindForWidget(Button->GetWidget()), nullptr);
	UUINavigationInputSelectionHandler* Handler = UUINavigationInputSelectionHandler::GetForWidget(Button->GetWidget());
	ASSERT_TRUE(Handler);
	// The presenter holds the highlight for its panel, and the find call below reaches the same
	// object from a widget inside that panel.
	EXPECT_EQ(Handler, Presenter->GetNavigationSelection());
	EXPECT_EQ(UUINavigationInputSelectionHandler::FindForWidget(Button->GetWidget()), Handler);
	EXPECT_EQ(Handler->GetWidget()->GetParent(), Panel) << "made inside the presented widget";
	EXPECT_TRUE(Handler->GetWidget()->IsA<UTestNavigationHighlight>());
	// A screen widget of the same world is served by its own root canvas, not the presenter.
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* OnScreen = PlaceFeedbackButton(W, Root, TEXT("OnScreen"), 0, 0);
	UUINavigationInputSelectionHandler* Screen = UUINavigationInputSelectionHandler::GetForWidget(OnScreen->GetWidget());
	ASSERT_TRUE(Screen);
	// Two different handlers show that the lookup depends on where the widget lives and not just
	// on its world.
	EXPECT_NE(Screen, Handler);
}
