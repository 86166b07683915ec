/*
 * Checks how a navigation move finds its target, both by the rules on a UVessaWidgetNavigation and
 * by the geometric search in VessaNavigation. The tests place widgets by anchored position under a
 * root, ask for a move through OnNavigate, FindSelectable or FindNavigationTargetInDirection, and
 * compare the component that comes back. The routes report "nowhere to go" differently: OnNavigate
 * on a rules component gives a null result, while the direct search gives back the origin itself.
 * Rules components also enter a registry that outlives a single test world, so the last test
 * builds several worlds in turn.
 */
#include "Core/Components/VessaNavigationSearch.h"
#include "Core/Components/VessaWidgetNavigation.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "UISelectable.h"
#include "VessaInputSettingsGuard.h"
#include "VessaInputTestWorld.h"
#include "UserWidget/VessaUserWidget.h"
#include "Visuals/VessaImage.h"

#include <gtest/gtest.h>

// Answers a custom navigation rule with whatever widget a test puts in.
class UNavigationAnswer : public UObject
{
	UCLASS_BODY(UNavigationAnswer, UObject, VessaGUIInputTests)

public:
	// Bound() finds this function by the name "Answer", so renaming it here means changing the
	// string there too.
	UFUNCTION(Answer, FUNC_None, "Direction")
	UVessaWidget* Answer(EVessaUINavigationDirection Direction)
	{
		// Noted before answering, so a test can tell a delegate that was not asked from one that
		// was asked and gave nothing useful.
		Asked.Add(Direction);
		return Widget;
	}
	UVessaWidget* Widget = nullptr;
	TArray<EVessaUINavigationDirection> Asked;
};

// A selectable that runs a test's hook whenever the search asks whether it may be landed on.
class UNavigationProbeSelectable : public UUISelectable
{
	UCLASS_BODY(UNavigationProbeSelectable, UUISelectable, VessaGUIInputTests)

public:
	// bAnswer can turn a yes into a no but not the reverse, since the base class still has to
	// agree.
	bool CanNavigateHere_Implementation() const override
	{
		// Counted ahead of the hook and the answer, so a refusal counts as a question too.
		++Asked;
		if (OnAsked)
		{
			OnAsked();
		}
		return bAnswer && UUISelectable::CanNavigateHere_Implementation();
	}
	// Runs in the middle of a search, before the answer goes back, so a hook can change the widget
	// tree while candidates are still being worked through.
	TFunction<void()> OnAsked;
	bool bAnswer = true;
	// Mutable because the question is a const method.
	mutable int32 Asked = 0;
};

namespace
{
// Size is the side of a square. With the pivot in the middle, the default 40 puts the edges 20
// from (X, Y), and the distances worked out in the tests below count on that.
UVessaWidget* Place(FVessaInputTestWorld& W, UVessaWidget* Parent, const TCHAR* Name, double X, double Y, double Size = 40)
{
	UVessaWidget* Widget = W.Widget(Name, Parent, false);
	Widget->SetAnchoredPositionAndSizeDelta(FVector2D(X, Y), FVector2D(Size, Size));
	return Widget;
}

// Returns the selectable, not the widget, because the searches start from and answer with
// components; tests reach the widget through GetWidget().
UUISelectable* PlaceRuleButton(FVessaInputTestWorld& W, UVessaWidget* Parent, const TCHAR* Name, double X, double Y)
{
	UVessaWidget* Widget = Place(W, Parent, Name, X, Y);
	Widget->CreateNewVisual(UVessaImage::StaticClass());
	return Widget->AddComponent<UUISelectable>();
}

FVessaCustomWidgetNavigationDelegate Bound(UNavigationAnswer* Answer)
{
	FVessaCustomWidgetNavigationDelegate Delegate;
	Delegate.BindUFunction(Answer, TEXT("Answer"));
	return Delegate;
}

// Splits the two outputs of OnNavigate. The bool says whether the component dealt with the move,
// the result says where it goes: a Stop rule gives true with null, the direction None gives false
// with null.
UVessaUIBehaviour* Navigate(UVessaUIBehaviour* From, EVessaUINavigationDirection Direction, bool* bOutAnswered = nullptr)
{
	TScriptInterface<IVessaNavigationInterface> Result;
	const bool bAnswered = IVessaNavigationInterface::Execute_OnNavigate(From, Direction, Result);
	if (bOutAnswered)
	{
		*bOutAnswered = bAnswered;
	}
	return Cast<UVessaUIBehaviour>(Result.GetObject());
}

// The vector is derived from the component's widget, so a test that keeps it for several searches
// must leave that widget as it was.
FVector RightOf(const UVessaUIBehaviour* Component)
{
	return VessaNavigation::GetDirectionVector(Component->GetWidget(), EVessaUINavigationDirection::Right);
}

// Takes null so that a search with no answer shows up as a failed comparison and not as a crash in
// the test.
UVessaWidget* WidgetOf(const UVessaUIBehaviour* Component)
{
	return Component ? Component->GetWidget() : nullptr;
}
}

TEST(VessaNavigationRules, ARulesComponentDecidesOnlyOnceItHasARule)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* Button = PlaceRuleButton(W, Root, TEXT("Button"), 0, 0);
	UVessaWidgetNavigation* Rules = Button->GetWidget()->GetOrCreateNavigation();
	ASSERT_TRUE(Rules);
	EXPECT_TRUE(UVessaWidgetNavigation::GetRegisteredNavigations().Contains(TWeakObjectPtr<UVessaWidgetNavigation>(Rules)));
	EXPECT_EQ(VessaNavigation::FindNavigationComponent(Button->GetWidget()), Button) << "all six rules are Escape";
	// One rule other than Escape is enough to make the rules component speak for the widget,
	// although the other five directions still escape.
	Rules->SetRule(EVessaUINavigationDirection::Left, EVessaUINavigationRule::Stop);
	EXPECT_EQ(VessaNavigation::FindNavigationComponent(Button->GetWidget()), Rules);

	// A widget with rules alone is focusable once they register, and navigable.
	UVessaWidget* Plain = Place(W, Root, TEXT("Plain"), 100, 0);
	EXPECT_FALSE(Plain->GetIsFocusable());
	// Focusability is read before and after this call, which shows that creating the rules turns
	// it on.
	UVessaWidgetNavigation* PlainRules = Plain->GetOrCreateNavigation();
	EXPECT_TRUE(Plain->GetIsFocusable());
	// No rule has been set here either, but without a selectable beside it there is no other
	// component to prefer.
	EXPECT_EQ(VessaNavigation::FindNavigationComponent(Plain), PlainRules);
	EXPECT_TRUE(VessaNavigation::CanNavigateToComponent(PlainRules));
	// Closes the widget as a target without touching its rules or its registration.
	PlainRules->bCanNavigateHere = false;
	EXPECT_FALSE(VessaNavigation::CanNavigateToComponent(PlainRules));
	// Removing the component has to take it out of the registry at once; the check follows with no
	// frame in between.
	Plain->RemoveComponent(PlainRules);
	EXPECT_FALSE(UVessaWidgetNavigation::GetRegisteredNavigations().Contains(TWeakObjectPtr<UVessaWidgetNavigation>(PlainRules)));
}

TEST(VessaNavigationRules, RuleSettersAndDirectionRecords)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UVessaWidget* Target = Place(W, Root, TEXT("Target"), 100, 0);
	UVessaWidgetNavigation* Rules = Place(W, Root, TEXT("Origin"), 0, 0)->GetOrCreateNavigation();
	UNavigationAnswer* Answer = NewObject<UNavigationAnswer>(W.World);

	EXPECT_FALSE(Rules->HasAnyRule());
	// Setting a target also switches the rule to Explicit, and clearing it switches the rule back
	// to Escape, so the two cannot disagree after this setter.
	Rules->SetExplicitTarget(EVessaUINavigationDirection::Right, Target);
	EXPECT_EQ(Rules->Right.Rule, EVessaUINavigationRule::Explicit);
	Rules->SetExplicitTarget(EVessaUINavigationDirection::Right, nullptr);
	EXPECT_EQ(Rules->Right.Rule, EVessaUINavigationRule::Escape) << "no target, no explicit rule";
	// The same bargain for delegates: one that is not bound leaves the direction at Escape, not at
	// a Custom rule with nobody to ask.
	Rules->SetCustomDelegate(EVessaUINavigationDirection::Up, FVessaCustomWidgetNavigationDelegate());
	EXPECT_EQ(Rules->Up.Rule, EVessaUINavigationRule::Escape) << "an unbound delegate";
	Rules->SetNavigationRuleCustomBoundary(EVessaUINavigationDirection::Up, Bound(Answer));
	EXPECT_EQ(Rules->Up.Rule, EVessaUINavigationRule::CustomBoundary);
	EXPECT_TRUE(Rules->HasRuleFor(EVessaUINavigationDirection::Up));
	// Up holds a rule at this point, so if None were read from the Up record this would come out
	// true.
	EXPECT_FALSE(Rules->HasRuleFor(EVessaUINavigationDirection::None));

	// All rules at once keep each direction's link and delegate.
	Rules->SetExplicitTarget(EVessaUINavigationDirection::Left, Target);
	// Left has a link and Up a bound delegate by now, so a setter that replaced whole records
	// would lose both.
	Rules->SetAllNavigationRules(EVessaUINavigationRule::Stop, TEXT("Named"));
	EXPECT_EQ(Rules->Left.Widget.Get(), Target);
	EXPECT_TRUE(Rules->Up.CustomDelegate.IsBound());
	// Next and Previous are walked along with the four sides, since the setter has to reach the
	// sequential directions too.
	for (const FVessaWidgetNavigationData* Data : {&Rules->Up, &Rules->Down, &Rules->Left, &Rules->Right, &Rules->Next, &Rules->Previous})
	{
		EXPECT_EQ(Data->Rule, EVessaUINavigationRule::Stop);
		EXPECT_EQ(Data->WidgetToFocus, FName(TEXT("Named")));
	}
	// A direction past the last one reads the Up record; Prev reads Previous.
	Rules->Up.WidgetToFocus = TEXT("UpRecord");
	// The rules can no longer tell the records apart, as they are all Stop, so differing names
	// show which record a lookup read.
	Rules->Previous.WidgetToFocus = TEXT("PrevRecord");
	EXPECT_EQ(Rules->GetDataForDirection(static_cast<EVessaUINavigationDirection>(9)).WidgetToFocus, FName(TEXT("UpRecord")));
	EXPECT_EQ(Rules->GetDataForDirection(EVessaUINavigationDirection::Prev).WidgetToFocus, FName(TEXT("PrevRecord")));
}

TEST(VessaNavigationRules, OnNavigateFollowsEachRule)
{
	// Around the origin, Named lies 200 above, Linked 200 below and Beside 100 to the right.
	// Nothing lies to the left, so an answer for Left has to come from the rule and not from the
	// geometry.
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* Named = PlaceRuleButton(W, Root, TEXT("Named Target"), 0, 200);
	UUISelectable* Linked = PlaceRuleButton(W, Root, TEXT("Linked"), 0, -200);
	UUISelectable* Beside = PlaceRuleButton(W, Root, TEXT("Beside"), 100, 0);
	UVessaWidget* Origin = Place(W, Root, TEXT("Origin"), 0, 0);
	UVessaWidgetNavigation* Rules = Origin->GetOrCreateNavigation();
	UNavigationAnswer* Answer = NewObject<UNavigationAnswer>(W.World);
	Answer->Widget = Linked->GetWidget();

	// Starts as true, so the false expected for None must have come from the call.
	bool bAnswered = true;
	EXPECT_EQ(Navigate(Rules, EVessaUINavigationDirection::None, &bAnswered), nullptr);
	EXPECT_FALSE(bAnswered);
	// Escape with no other navigable component searches.
	EXPECT_EQ(Navigate(Rules, EVessaUINavigationDirection::Right), Beside);

	Rules->SetRule(EVessaUINavigationDirection::Right, EVessaUINavigationRule::Stop);
	// Stop counts as an answer without a target. The bool is what keeps "stay here" apart from
	// "not dealt with".
	EXPECT_EQ(Navigate(Rules, EVessaUINavigationDirection::Right, &bAnswered), nullptr);
	EXPECT_TRUE(bAnswered);

	// Explicit: a live link, else the named widget anywhere in the tree (ASCII case ignored),
	// else nothing.
	Rules->SetExplicitTarget(EVessaUINavigationDirection::Left, Linked->GetWidget());
	EXPECT_EQ(Navigate(Rules, EVessaUINavigationDirection::Left), Linked);
	// Name and link are both set for a moment. Once Linked is destroyed its link reads as null and
	// the name takes over, matching "Named Target" in spite of the different case.
	Rules->Left.WidgetToFocus = TEXT("NAMED target");
	Linked->GetWidget()->DestroyWidget();
	EXPECT_EQ(Navigate(Rules, EVessaUINavigationDirection::Left), Named);
	Rules->Left.WidgetToFocus = NAME_None;
	// With neither link nor name the rule is still Explicit, so the move counts as answered
	// although it leads nowhere.
	EXPECT_EQ(Navigate(Rules, EVessaUINavigationDirection::Left, &bAnswered), nullptr);
	EXPECT_TRUE(bAnswered);
	// A target that cannot be navigated to gives nothing.
	Rules->Left.WidgetToFocus = TEXT("Named Target");
	Named->SetInteractable(false);
	EXPECT_EQ(Navigate(Rules, EVessaUINavigationDirection::Left), nullptr);
	// Put back because the Custom and boundary checks below expect to land on Named.
	Named->SetInteractable(true);

	// Custom asks the delegate with the direction.
	Answer->Widget = Named->GetWidget();
	Rules->SetCustomDelegate(EVessaUINavigationDirection::Down, Bound(Answer));
	EXPECT_EQ(Navigate(Rules, EVessaUINavigationDirection::Down), Named);
	EXPECT_EQ(Answer->Asked, TArray<EVessaUINavigationDirection>({EVessaUINavigationDirection::Down}));

	// A custom boundary answers only when the search finds nothing.
	Answer->Asked.Reset();
	// Named at y = 200 lies above the origin, so the search succeeds and the delegate must stay
	// silent; the list was emptied just before to make that visible.
	Rules->SetNavigationRuleCustomBoundary(EVessaUINavigationDirection::Up, Bound(Answer));
	EXPECT_EQ(Navigate(Rules, EVessaUINavigationDirection::Up), Named) << "found by the search";
	EXPECT_TRUE(Answer->Asked.IsEmpty());
	// Beside lies level with the origin, behind the start point of an upward move, so getting it
	// as the answer proves that the delegate was asked.
	Answer->Widget = Beside->GetWidget();
	Named->GetWidget()->DestroyWidget();
	EXPECT_EQ(Navigate(Rules, EVessaUINavigationDirection::Up), Beside) << "nothing above any more";
	// Asks the delegate directly and gives its widget as it is, without the step to a navigable
	// component that OnNavigate takes.
	EXPECT_EQ(Rules->InvokeCustomBoundary(EVessaUINavigationDirection::Up), Beside->GetWidget());
	EXPECT_EQ(Rules->InvokeCustomBoundary(EVessaUINavigationDirection::Down), nullptr) << "Down is Custom, not a boundary";
}

TEST(VessaNavigationRules, AnEscapingRuleLeavesTheMoveToTheWidgetsSelectable)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* Origin = PlaceRuleButton(W, Root, TEXT("Origin"), 0, 0);
	UUISelectable* Right = PlaceRuleButton(W, Root, TEXT("Right"), 100, 0);
	UUISelectable* Left = PlaceRuleButton(W, Root, TEXT("Left"), -100, 0);
	// The link points left while a neighbour stands on the right, so the two ways of deciding give
	// different answers.
	Origin->SetNavigationRight(EUISelectableNavigationMode::Explicit);
	Origin->SetNavigationRightExplicit(Left);
	UVessaWidgetNavigation* Rules = Origin->GetWidget()->GetOrCreateNavigation();
	// Without some rule the component would not be chosen for the widget at all, and the Escape on
	// Right would go untested.
	Rules->SetRule(EVessaUINavigationDirection::Up, EVessaUINavigationRule::Stop);
	// Right is Escape: the selectable's explicit link decides, not the geometry.
	EXPECT_EQ(Navigate(Rules, EVessaUINavigationDirection::Right), Left);
	(void)Right;
}

TEST(VessaNavigationRules, FindWidgetToFocusSearchesTheWholeTreeLastChildFirst)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UVessaWidget* Early = Place(W, Root, TEXT("Twin"), 0, 0);
	// Differs from its twin in case alone, so "TWIN" matches both and the visiting order decides.
	UVessaWidget* Late = Place(W, Root, TEXT("twin"), 0, 0);
	UVessaWidget* Deep = Place(W, Early, TEXT("Deep"), 0, 0);
	EXPECT_EQ(VessaNavigation::FindWidgetToFocus(Deep, TEXT("TWIN")), Late) << "the last child is visited first";
	// Deep lies under Early, not under Late, so the lookup has to climb to the root before it goes
	// down.
	EXPECT_EQ(VessaNavigation::FindWidgetToFocus(Late, TEXT("deep")), Deep) << "from the top of the tree";
	// An unset name gives nothing, instead of matching the first widget or the one asked from.
	EXPECT_EQ(VessaNavigation::FindWidgetToFocus(Deep, NAME_None), nullptr);
	EXPECT_EQ(VessaNavigation::FindWidgetToFocus(Deep, TEXT("Missing")), nullptr);
}

// The search ------------------------------------------------------------------------------------

TEST(VessaNavigationSearch, DirectionsOnALaidOutGrid)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	// A 3 x 3 grid, 100 apart; y grows upwards.
	UUISelectable* Grid[3][3];
	const TCHAR* Names[3][3] = {{TEXT("TL"), TEXT("TC"), TEXT("TR")}, {TEXT("ML"), TEXT("MC"), TEXT("MR")}, {TEXT("BL"), TEXT("BC"), TEXT("BR")}};
	for (int32 Row = 0; Row < 3; ++Row)
	{
		for (int32 Col = 0; Col < 3; ++Col)
		{
			// Columns 0 to 2 become x = -100, 0, 100 and rows 0 to 2 become y = 100, 0, -100, so
			// Grid[0][0] is TL at (-100, 100) and Grid[2][2] is BR at (100, -100).
			Grid[Row][Col] = PlaceRuleButton(W, Root, Names[Row][Col], (Col - 1) * 100.0, (1 - Row) * 100.0);
		}
	}
	UUISelectable* Centre = Grid[1][1];
	struct FCase
	{
		UUISelectable* From;
		EVessaUINavigationDirection Direction;
		UUISelectable* Expected;
	};
	const FCase Cases[] = {
		{Centre, EVessaUINavigationDirection::Right, Grid[1][2]},
		{Centre, EVessaUINavigationDirection::Left, Grid[1][0]},
		{Centre, EVessaUINavigationDirection::Up, Grid[0][1]},
		{Centre, EVessaUINavigationDirection::Down, Grid[2][1]},
		// Straight ahead beats the diagonals, which are farther and off the axis.
		{Grid[0][0], EVessaUINavigationDirection::Right, Grid[0][1]},
		{Grid[2][2], EVessaUINavigationDirection::Up, Grid[1][2]},
		// Nothing ahead: the origin itself.
		{Grid[1][2], EVessaUINavigationDirection::Right, Grid[1][2]},
		{Grid[0][1], EVessaUINavigationDirection::Up, Grid[0][1]},
	};
	for (const FCase& Case : Cases)
	{
		// Taken from the widget of the case at hand, as the origin changes from one case to the
		// next.
		const FVector Vector = VessaNavigation::GetDirectionVector(Case.From->GetWidget(), Case.Direction);
		UVessaUIBehaviour* Found = VessaNavigation::FindNavigationTargetInDirection(Case.From, Vector, Root, nullptr);
		EXPECT_EQ(WidgetOf(Found), Case.Expected->GetWidget())
			<< "from " << TCHAR_TO_UTF8(*Case.From->GetWidget()->GetDisplayName()) << " in direction " << static_cast<int>(Case.Direction);
	}
	// A disabled neighbour is passed over for the next in line.
	Grid[1][2]->SetInteractable(false);
	// TR and BR both lie 80 ahead and 100 across from the start point (20, 0), which is a tie. TR
	// was made first, and the test pins that it wins.
	EXPECT_EQ(WidgetOf(VessaNavigation::FindNavigationTargetInDirection(Centre, RightOf(Centre), Root, nullptr)), Grid[0][2]->GetWidget());
}

TEST(VessaNavigationSearch, ACandidateExactlyBesideTheStartIsNeverChosen)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* Origin = PlaceRuleButton(W, Root, TEXT("Origin"), 0, 0);
	// The start point for Right is the origin's right edge, x = 20: a candidate centred there
	// lies at a right angle to the move.
	UUISelectable* Above = PlaceRuleButton(W, Root, TEXT("Above"), 20, 100);
	const FVector Right = RightOf(Origin);
	// Measured from (20, 0) the candidate is 0 ahead and 100 across. With no part of its offset
	// along the move it is no candidate, so the origin comes back.
	EXPECT_EQ(VessaNavigation::FindNavigationTargetInDirection(Origin, Right, Root, nullptr), Origin);
	// Half a unit further right it is 0.5 ahead, which is enough when nothing else competes.
	Above->GetWidget()->SetAnchoredPosition(FVector2D(20.5, 100));
	EXPECT_EQ(VessaNavigation::FindNavigationTargetInDirection(Origin, Right, Root, nullptr), Above);
}

TEST(VessaNavigationSearch, SelectablesScoreBeforeRulesComponentsOnEqualScores)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* Origin = PlaceRuleButton(W, Root, TEXT("Origin"), 0, 0);
	// The rules widget registers first and sits at the mirror place of the selectable.
	UVessaWidgetNavigation* Rules = Place(W, Root, TEXT("Rules"), 100, 30)->GetOrCreateNavigation();
	// Both centres are 80 ahead of the start and 30 off the axis, so distance and angle cannot
	// decide. Were the first to register to win, it would be Rules.
	UUISelectable* Button = PlaceRuleButton(W, Root, TEXT("Button"), 100, -30);
	EXPECT_EQ(Origin->FindSelectable(EVessaUINavigationDirection::Right), Button);
	Button->SetInteractable(false);
	EXPECT_EQ(Origin->FindSelectable(EVessaUINavigationDirection::Right), Rules) << "a rules component is a candidate too";
	// The same direction that gave Rules above gives null here, because a rules component is not a
	// selectable.
	EXPECT_EQ(Origin->FindSelectableOnRight(), nullptr) << "the selectable lookups answer selectables only";
}

// The best candidates are asked first and the search stops at the first that may be landed on:
// those behind it are never asked, and one destroyed by another's answer is passed over.
TEST(VessaNavigationSearch, OnlyCandidatesThatOutscoreTheWinnerAreAskedAndADestroyedOneIsPassedOver)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* Origin = PlaceRuleButton(W, Root, TEXT("Origin"), 0, 0);
	// Does what PlaceRuleButton does, but adds the probe class, which counts the questions and can
	// run a hook.
	auto Probe = [&W, Root](const TCHAR* Name, double X, double Y) {
		UVessaWidget* Widget = Place(W, Root, Name, X, Y);
		Widget->CreateNewVisual(UVessaImage::StaticClass());
		return Widget->AddComponent<UNavigationProbeSelectable>();
	};
	// Listed farthest first, so that listing order and score order disagree.
	UNavigationProbeSelectable* Farthest = Probe(TEXT("Farthest"), 400, 0);
	UNavigationProbeSelectable* Far = Probe(TEXT("Far"), 250, 0);
	UNavigationProbeSelectable* Near = Probe(TEXT("Near"), 100, 0);
	UNavigationProbeSelectable* Behind = Probe(TEXT("Behind"), -100, 0);
	const FVector Right = RightOf(Origin);

	EXPECT_EQ(VessaNavigation::FindNavigationTargetInDirection(Origin, Right, Root, nullptr), Near);
	EXPECT_EQ(Near->Asked, 1);
	// The counters do not go below zero, so a sum of zero means that none of the three was asked.
	EXPECT_EQ(Far->Asked + Farthest->Asked + Behind->Asked, 0) << "nothing scoring below the winner is asked";

	// Near refuses and, while answering, destroys Far: the search lands on Farthest.
	Near->bAnswer = false;
	// From the start at x = 20 the candidates lie 80, 230 and 380 ahead. Near is asked first, so
	// Far dies after the search has begun but before its own turn.
	Near->OnAsked = [Far]() {
		// Makes the hook harmless if Near is asked again after Far is gone.
		if (IsValid(Far) && IsValid(Far->GetWidget()))
		{
			Far->GetWidget()->DestroyWidget();
		}
	};
	EXPECT_EQ(VessaNavigation::FindNavigationTargetInDirection(Origin, Right, Root, nullptr), Farthest);
	EXPECT_EQ(Behind->Asked, 0) << "a widget behind the start is never a candidate";
}

// Each change below flips the answer, so a search that answered from what it saw the time
// before would be caught: a move, a pivot, a width, a parent's move, a deletion, a new candidate.
TEST(VessaNavigationSearch, EachSearchSeesWhatChangedSinceTheLastOne)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* Origin = PlaceRuleButton(W, Root, TEXT("Origin"), 0, 0);
	UUISelectable* Near = PlaceRuleButton(W, Root, TEXT("Near"), 100, 0);
	// Sits at the root's centre, so Far's 200 is also its place in the root until the box moves.
	UVessaWidget* Box = Place(W, Root, TEXT("Box"), 0, 0);
	UUISelectable* Far = PlaceRuleButton(W, Box, TEXT("Far"), 200, 0);
	// Worked out once, which holds because the origin stays put while the other widgets change.
	const FVector Right = RightOf(Origin);
	// Runs a whole new search at each call, with the same arguments, so a different answer can
	// come from the changed widgets alone.
	auto Found = [&]() { return VessaNavigation::FindNavigationTargetInDirection(Origin, Right, Root, nullptr); };
	ASSERT_EQ(Found(), Near);

	// From x = 20, Near is now 280 ahead and Far 180.
	Near->GetWidget()->SetAnchoredPosition(FVector2D(300, 0));
	EXPECT_EQ(Found(), Far) << "moved behind the other";
	// The centre lies (0.5 - pivot) widths from the widget's place: 300 - 5 * 40.
	Near->GetWidget()->SetPivot(FVector2D(5.5, 0.5));
	// The centre is now at 100, in front of Far at 200, although the anchored position is still
	// 300.
	EXPECT_EQ(Found(), Near) << "a pivot moves the centre";
	// The same pivot now shifts the centre by 20 and not by 200, which puts it at 280, past Far
	// again.
	Near->GetWidget()->SetWidth(4.f);
	EXPECT_EQ(Found(), Far) << "so does a width: 300 - 5 * 4";
	// Far's own position is untouched; through its parent it now stands at -400 + 200 = -200.
	Box->SetAnchoredPosition(FVector2D(-400, 0));
	EXPECT_EQ(Found(), Near) << "the parent took the other behind the start";
	Near->GetWidget()->DestroyWidget();
	EXPECT_EQ(Found(), Origin) << "nothing left ahead";
	UUISelectable* Added = PlaceRuleButton(W, Root, TEXT("Added"), 50, 0);
	EXPECT_EQ(Found(), Added) << "a new selectable is a candidate at once";
	Added->SetInteractable(false);
	EXPECT_EQ(Found(), Origin) << "and one that cannot be landed on is passed over";
}

TEST(VessaNavigationSearch, NextFallsBackToTheRowBelow)
{
	FVessaInputSettingsGuard Settings;
	// With this order Next and Prev follow the geometry: Next tries right and then down, Prev
	// tries left and then up.
	Settings->TabOrder = EVessaUITabOrder::LegacyGeometric;
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* A = PlaceRuleButton(W, Root, TEXT("A"), -100, 100);
	UUISelectable* B = PlaceRuleButton(W, Root, TEXT("B"), 0, 100);
	UUISelectable* C = PlaceRuleButton(W, Root, TEXT("C"), -100, 0);
	EXPECT_EQ(A->FindSelectable(EVessaUINavigationDirection::Next), B);
	// Seen from B's lower edge at (0, 80), C is 80 below and 100 to the left. That is off the axis
	// but still ahead, so it is found.
	EXPECT_EQ(B->FindSelectable(EVessaUINavigationDirection::Next), C) << "nothing to the right of B";
	// A is straight above C, while B is above it too but 100 to the side, so A wins.
	EXPECT_EQ(C->FindSelectable(EVessaUINavigationDirection::Prev), A) << "nothing to the left: up";
}

TEST(VessaNavigationSearch, AWrapRuleWalksBackToTheFarEnd)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* First = PlaceRuleButton(W, Root, TEXT("First"), -100, 0);
	// Stands between the two ends so that the wrap has to go on past the first widget it meets.
	PlaceRuleButton(W, Root, TEXT("Middle"), 0, 0);
	UVessaWidgetNavigation* Rules = Place(W, Root, TEXT("Last"), 100, 0)->GetOrCreateNavigation();
	EXPECT_EQ(Navigate(Rules, EVessaUINavigationDirection::Right), nullptr) << "Escape finds nothing on the right";
	Rules->SetRule(EVessaUINavigationDirection::Right, EVessaUINavigationRule::Wrap);
	// Going left from Last reaches Middle, then First, and nothing after that, so First is the far
	// end.
	EXPECT_EQ(Navigate(Rules, EVessaUINavigationDirection::Right), First);
	Rules->SetRule(EVessaUINavigationDirection::Next, EVessaUINavigationRule::Wrap);
	EXPECT_EQ(Navigate(Rules, EVessaUINavigationDirection::Next), First) << "sequential wrap steps back through Prev";
}

namespace
{
// Areas nested Count deep inside the root, each restricting navigation and escaping at its
// edge; the innermost holds the origin. Each area is wider than the one inside it.
TArray<UVessaWidget*> NestAreas(FVessaInputTestWorld& W, UVessaWidget* Root, int32 Count)
{
	TArray<UVessaWidget*> Areas;
	UVessaWidget* Parent = Root;
	for (int32 Index = 0; Index < Count; ++Index)
	{
		// Sides run 2000, 1900 and so on, so with nine areas the innermost is 1200 wide and
		// reaches 600 to either side of the centre.
		UVessaWidget* Area = Place(W, Parent, *FString::Printf(TEXT("Area%d"), Index), 0, 0, 2000.0 - Index * 100.0);
		Area->SetRestrictNavigationArea(true);
		Area->SetNavigationBoundaryRule(EVessaUINavigationBoundaryRule::Escape);
		// Inserted at the front, since the loop builds from the outside in and the list is wanted
		// the other way round.
		Areas.Insert(Area, 0);
		Parent = Area;
	}
	return Areas;
}
}

TEST(VessaNavigationSearch, NestedEscapeAreasStopAtTheEighth)
{
	// The two depths stand on either side of the limit, so an off-by-one in the number of areas
	// left fails one of them.
	for (const int32 Depth : {8, 9})
	{
		FVessaInputTestWorld W;
		UVessaWidget* Root = W.Root(TEXT("Root"));
		TArray<UVessaWidget*> Areas = NestAreas(W, Root, Depth);
		UUISelectable* Origin = PlaceRuleButton(W, Areas[0], TEXT("Origin"), 0, 0);
		// At x = 300 it lies within the rectangle of the innermost area. It counts as outside
		// because it hangs under the root: the tree decides what belongs to an area, not the place
		// on screen.
		UUISelectable* Outside = PlaceRuleButton(W, Root, TEXT("Outside"), 300, 0);
		UVessaUIBehaviour* Found = VessaNavigation::FindNavigationTargetInDirection(Origin, RightOf(Origin), Root, Areas[0]);
		if (Depth == 8)
		{
			EXPECT_EQ(Found, Outside) << "eight areas are left one by one, then the search runs without one";
		}
		else
		{
			// After eight exits the search is confined to the last area, which holds nothing
			// ahead, so the origin comes back.
			EXPECT_EQ(Found, Origin) << "the ninth area is not left";
			// Inside the ninth area (outside the eighth) is still reached.
			UUISelectable* InNinth = PlaceRuleButton(W, Areas[8], TEXT("InNinth"), 250, 0);
			// Areas[8] is the outermost area, and InNinth is its direct child. Eight exits lead
			// just far enough to see it.
			EXPECT_EQ(VessaNavigation::FindNavigationTargetInDirection(Origin, RightOf(Origin), Root, Areas[0]), InNinth);
		}
	}
}

TEST(VessaNavigationSearch, BoundaryRulesOfTheRestrictArea)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	// Reaches 200 to either side, so the three buttons at -100, 0 and 100 fit inside and Outside
	// at 300 does not.
	UVessaWidget* Area = Place(W, Root, TEXT("Area"), 0, 0, 400);
	Area->SetRestrictNavigationArea(true);
	UUISelectable* First = PlaceRuleButton(W, Area, TEXT("First"), -100, 0);
	PlaceRuleButton(W, Area, TEXT("Middle"), 0, 0);
	UUISelectable* Last = PlaceRuleButton(W, Area, TEXT("Last"), 100, 0);
	// Has to be the last child added to the root, because the Escape case below fetches it as
	// Root->GetChildren().Last().
	PlaceRuleButton(W, Root, TEXT("Outside"), 300, 0);
	const FVector Right = RightOf(Last);
	struct FCase
	{
		EVessaUINavigationBoundaryRule Rule;
		UVessaWidget* Expected;
	};
	for (const FCase& Case : {FCase{EVessaUINavigationBoundaryRule::Stop, Last->GetWidget()}, FCase{EVessaUINavigationBoundaryRule::Wrap, First->GetWidget()},
			 FCase{EVessaUINavigationBoundaryRule::Escape, Root->GetChildren().Last()}})
	{
		// The rule is changed on the same area and the search repeated with the same arguments, so
		// the three answers differ by the rule alone. Stop gives back the origin, Last.
		Area->SetNavigationBoundaryRule(Case.Rule);
		EXPECT_EQ(WidgetOf(VessaNavigation::FindNavigationTargetInDirection(Last, Right, Root, Area)), Case.Expected)
			<< "boundary rule " << static_cast<int>(Case.Rule);
	}
}

TEST(VessaNavigationRules, TheWidgetsRulesGoBeforeTheSelectablesOwnModes)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* Button = PlaceRuleButton(W, Root, TEXT("Button"), 0, 0);
	// Straight above the button, so an answer of Far to a move to the right cannot come from the
	// geometry.
	UUISelectable* Far = PlaceRuleButton(W, Root, TEXT("Far"), 0, 300);
	PlaceRuleButton(W, Root, TEXT("Near"), 100, 0);
	W.Frame();
	// Near stands ready on the right, so the null that follows comes from the mode and not from a
	// lack of candidates.
	Button->SetNavigationRight(EUISelectableNavigationMode::None);
	EXPECT_EQ(Button->FindSelectableOnRight(), nullptr) << "no rule yet: the selectable's mode closes the direction";

	UVessaWidgetNavigation* Rules = Button->GetWidget()->GetOrCreateNavigation();
	Rules->SetRule(EVessaUINavigationDirection::Right, EVessaUINavigationRule::Explicit);
	Rules->SetExplicitTarget(EVessaUINavigationDirection::Right, Far->GetWidget());
	EXPECT_EQ(Button->FindSelectableOnRight(), Far);
	// A rule that keeps the move where it is answers the selectable itself.
	Rules->SetRule(EVessaUINavigationDirection::Right, EVessaUINavigationRule::Stop);
	// Unlike mode None, which gives null, Stop gives the button itself; callers of the selectable
	// lookups can see this difference.
	EXPECT_EQ(Button->FindSelectableOnRight(), Button);
}

// Navigation of a user starts on the player's screen root, then on the player's other screen
// overlays from the highest sort order down; a screen root belongs to its player whoever
// owns its widget.
TEST(VessaNavigationRules, NavigationStartsOnThePlayersScreenRootThenOnHigherSortedOverlays)
{
	FVessaInputTestWorld W;
	FString Error;
	ULocalPlayer* SecondPlayer = W.GameInstance->CreateLocalPlayer(1, Error, false);
	ASSERT_NE(SecondPlayer, nullptr) << TCHAR_TO_UTF8(*Error);
	// The false above keeps CreateLocalPlayer from spawning a controller, so one is made here and
	// tied to the player.
	APlayerController* SecondController = W.World->SpawnActor<APlayerController>();
	SecondPlayer->PlayerController = SecondController;
	SecondController->SetPlayer(SecondPlayer);

	// Made before any other overlay, so that player 0 gets a root of its own.
	UVessaScreenUISubsystem* Screens = UVessaScreenUISubsystem::GetForWorld(W.World);
	ASSERT_NE(Screens, nullptr);
	UVessaWidget* Screen0 = Screens->GetOrCreateScreenRootForUserIndex(0);
	UVessaWidget* Screen1 = Screens->GetOrCreateScreenRootForUserIndex(1);
	ASSERT_TRUE(Screen0 && Screen1 && Screen0 != Screen1);
	// A plain root widget answers the first controller as its owner.
	ASSERT_EQ(Screen1->GetOwningPlayerIndex(), 0);

	// Shares sort order 5 with Tie, made later; the expected list puts Low first, so equal orders
	// keep the order of creation.
	W.Root(TEXT("Low"), 5);
	UVessaWidget* Hud = W.Root(TEXT("Hud"), 1000);
	W.Root(TEXT("Tie"), 5);
	UVessaWidget* InWorld = W.Root(TEXT("InWorld"), 2000);
	// Its order of 2000 would put it ahead of Hud, but a canvas in world space is not a screen
	// overlay and is left out.
	InWorld->GetComponent<UVessaCanvas>()->SetRenderMode(EVessaRenderMode::WorldSpace);
	UVessaWidget* Hidden = W.Root(TEXT("Hidden"), 3000);
	// Has the highest order of them all, so it would lead the overlays if inactive widgets
	// counted.
	Hidden->SetWidgetActive(false);
	UVessaUserWidget* Theirs = NewObject<UVessaUserWidget>(W.World);
	Theirs->SetDisplayName(TEXT("Theirs"));
	// The owner is what sends this overlay to user 1; those made through W.Root go to user 0.
	Theirs->SetOwningPlayer(SecondController);
	UVessaCanvas* TheirCanvas = Theirs->AddComponent<UVessaCanvas>();
	TheirCanvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
	TheirCanvas->SetOverrideSorting(true);
	TheirCanvas->SetSortOrder(50);
	UVessaWidget::RegisterHierarchy(Theirs);
	PlaceRuleButton(W, Hud, TEXT("OnHud"), 0, 0);
	PlaceRuleButton(W, Screen0, TEXT("OnScreen0"), 0, 0);
	PlaceRuleButton(W, Theirs, TEXT("OnTheirs"), 0, 0);
	W.Frame();

	const auto Names = [&W](int32 UserIndex) {
		TArray<UVessaWidget*> Roots;
		// A leftover entry on purpose: the expected lists hold no "none", so the gathering must
		// clear the array before filling it.
		Roots.Add(nullptr);
		UVessaUIInputUser::GatherUserNavigationRoots(W.World, UserIndex, Roots);
		TArray<FString> Out;
		for (const UVessaWidget* Root : Roots)
		{
			Out.Add(Root ? Root->GetDisplayName() : TEXT("none"));
		}
		return Out;
	};
	const FString S0 = Screen0->GetDisplayName();
	const FString S1 = Screen1->GetDisplayName();
	EXPECT_EQ(Names(0), TArray<FString>({S0, TEXT("Hud"), TEXT("Low"), TEXT("Tie")}));
	EXPECT_EQ(Names(1), TArray<FString>({S1, TEXT("Theirs")}));
	// A user without a local player navigates the first player's screens.
	ASSERT_NE(W.Subsystem->FindOrCreateInputUser(5), nullptr);
	ASSERT_TRUE(W.Subsystem->FindInputUser(5)->IsScriptUser());
	EXPECT_EQ(Names(5), Names(0));
	// No input user was made for 7, so there is nothing to fall back from, unlike 5 above.
	EXPECT_TRUE(Names(7).IsEmpty());

	// Where a navigation move lands when nothing is focused: the screen root before the
	// higher-sorted overlay.
	const auto FirstOf = [](const UVessaUIInputUser* User) {
		const UVessaWidget* First = User ? User->FindDefaultFirstSelectable() : nullptr;
		return First ? First->GetDisplayName() : FString(TEXT("none"));
	};
	EXPECT_EQ(FirstOf(W.User()), TEXT("OnScreen0"));
	EXPECT_EQ(FirstOf(W.Subsystem->FindOrCreateInputUser(1)), TEXT("OnTheirs"));
}

// Rules whose widgets go with their world, unregistered or not, leave no entry behind once a
// later one registers: the list does not grow with every screen a session opens.
TEST(VessaNavigationRules, RulesCollectedWithTheirWorldLeaveTheRegistry)
{
	// Counts entries whose object is gone, which a plain Num() could not tell from live ones.
	auto Stale = []
	{
		int32 N = 0;
		for (const TWeakObjectPtr<UVessaWidgetNavigation>& Entry : UVessaWidgetNavigation::GetRegisteredNavigations())
		{
			N += Entry.IsValid() ? 0 : 1;
		}
		return N;
	};
	// Each pass ends one world with four rules components in it, so twelve entries could be left
	// behind.
	for (int32 Screen = 0; Screen < 3; ++Screen)
	{
		FVessaInputTestWorld Gone;
		UVessaWidget* Root = Gone.Root(TEXT("Root"));
		for (int32 I = 0; I < 4; ++I)
		{
			ASSERT_TRUE(Place(Gone, Root, *FString::Printf(TEXT("Item%d"), I), 100.f * I, 0)->GetOrCreateNavigation());
		}
	}
	FVessaInputTestWorld W;
	// Stale entries are expected to be gone once a later component registers, so the count has to
	// follow this line.
	UVessaWidgetNavigation* Rules = Place(W, W.Root(TEXT("Root")), TEXT("Next"), 0, 0)->GetOrCreateNavigation();
	ASSERT_TRUE(Rules);
	EXPECT_EQ(Stale(), 0);
	EXPECT_TRUE(UVessaWidgetNavigation::GetRegisteredNavigations().Contains(TWeakObjectPtr<UVessaWidgetNavigation>(Rules)));
}
