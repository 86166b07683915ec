/*
 * Drives selectables, navigation scopes and event routing inside a small test world and checks the
 * state that results. Placed buttons get pointer events either by direct handler calls or through
 * the world's simulated mouse, which takes effect when a frame is run. Scope activations go into a
 * shared journal, so their order can be compared as a list of strings. Reading the journal also
 * empties it, so a test that wants just the latest entries drains it first. Settings that a test
 * overrides are put back by a restorer on the stack.
 */
#include "Assets/VessaUISpriteData.h"
#include "Core/Components/VessaNavigationSearch.h"
#include "Core/VessaGUISettings.h"
#include "Engine/Texture2D.h"
#include "Kismet/GameplayStatics.h"
#include "Sound/SoundBase.h"
#include "UIEventBlocker.h"
#include "UIEventTrigger.h"
#include "UISelectable.h"
#include "UISelectableTransition.h"
#include "UITransition.h"
#include "VessaInputSettingsGuard.h"
#include "VessaInputTestWorld.h"
#include "VessaSettingRestore.h"
#include "VessaSelectableStyle.h"
#include "VessaTweenBPLibrary.h"
#include "VessaUINavigationScope.h"
#include "VessaUINavigationStack.h"
#include "Visuals/VessaImage.h"

#include <cmath>
#include <gtest/gtest.h>

// A scope that writes its activations into the journal.
class UJournalScope : public UVessaUINavigationScope
{
	UCLASS_BODY(UJournalScope, UVessaUINavigationScope, VessaGUIInputTests)

public:
	// Writes entries such as "A:Activated", built from the name of the scope's widget. Two scopes
	// write into the same journal, so the entries show which of them changed first.
	void ReceiveScopeActivated_Implementation() override { VessaInputTests::Journal().Add(GetWidget()->GetDisplayName() + TEXT(":Activated")); }
	void ReceiveScopeDeactivated_Implementation() override { VessaInputTests::Journal().Add(GetWidget()->GetDisplayName() + TEXT(":Deactivated")); }
};

namespace
{
// Takes the journal, which empties it, and keeps the scope entries. The suffix match ignores case,
// so "A:Deactivated" passes as well as "A:Activated"; a case-sensitive match would lose the
// deactivations.
TArray<FString> Activations(FVessaInputTestWorld& W)
{
	return W.TakeJournal().FilterByPredicate([](const FString& E) { return E.EndsWith(TEXT("Activated")); });
}

// A selectable on a widget with an image, placed at (X, Y) in a screen root.
UUISelectable* PlaceButton(FVessaInputTestWorld& W, UVessaWidget* Root, const TCHAR* Name, double X, double Y)
{
	UVessaWidget* Widget = W.Widget(Name, Root);
	Widget->SetAnchoredPositionAndSizeDelta(FVector2D(X, Y), FVector2D(40, 40));
	// The image is made before the selectable is added, so a tint applied at registration has a
	// visual to land on.
	Widget->CreateNewVisual(UVessaImage::StaticClass());
	return Widget->AddComponent<UUISelectable>();
}
}

TEST(VessaSelectable, RegistrationTintsAtOnceAndPressesCountPerPointer)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* Button = PlaceButton(W, Root, TEXT("Button"), 0, 0);
	// No frame has run since the button was placed, so the normal colour has to be there from
	// registration on.
	EXPECT_EQ(Button->GetWidget()->GetVisual()->GetColor(), FColor(255, 255, 255, 255));
	EXPECT_TRUE(Button->GetWidget()->GetIsFocusable());
	UVessaPointerEventData* One = NewObject<UVessaPointerEventData>(W.World);
	One->PointerID = 1;
	UVessaPointerEventData* Two = NewObject<UVessaPointerEventData>(W.World);
	Two->PointerID = 2;
	Button->OnPointerDown_Implementation(One);
	Button->OnPointerDown_Implementation(Two);
	// Pointer 2 still holds the button after pointer 1 lets go, so the state stays Pressed. A
	// single pressed flag instead of one entry per pointer would already read Normal here.
	Button->OnPointerUp_Implementation(One);
	EXPECT_EQ(Button->GetCurrentSelectionState(), EUISelectableSelectionState::Pressed);
	Button->OnPointerUp_Implementation(Two);
	EXPECT_EQ(Button->GetCurrentSelectionState(), EUISelectableSelectionState::Normal);
	// No event data presses as (-1, -1), and releases the same.
	Button->OnPointerDown_Implementation(nullptr);
	EXPECT_TRUE(Button->IsPressed());
	Button->OnPointerUp_Implementation(nullptr);
	EXPECT_FALSE(Button->IsPressed());
}

// State brushes nobody set show the white sprite: the transition puts the whole brush on the
// image, not just its tint over whatever the image showed.
TEST(VessaSelectable, AnImageBrushTransitionWithUnsetBrushesShowsTheWhiteSprite)
{
	FVessaInputTestWorld W;
	UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
	// Has to be built before the override below, because it saves the value it finds at
	// construction. The settings object outlives the test, so a value left behind would reach the
	// tests that run later.
	TSettingRestore<TSoftObjectPtr<UVessaUISpriteData>> Restore(Settings->DefaultWhiteSolidSprite);
	UVessaUISpriteData* White = NewObject<UVessaUISpriteData>(GetTransientPackage());
	Settings->DefaultWhiteSolidSprite = White;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* Button = PlaceButton(W, Root, TEXT("Button"), 0, 0);
	UVessaImage* Image = Cast<UVessaImage>(Button->GetWidget()->GetVisual());
	ASSERT_NE(Image, nullptr);
	EXPECT_EQ(Button->GetPressedImageBrush().ResourceObject, White);
	FVessaUIImageBrush Shown = Image->GetBrush();
	// The image starts with a foreign texture and tint. If the transition set just the colour,
	// this texture would still be there after the press and the resource check would fail.
	Shown.ResourceObject = NewObject<UTexture2D>(GetTransientPackage());
	Shown.TintColor = FColor(10, 20, 30, 255);
	Image->SetBrush(Shown);
	Button->SetTransitionType(EUISelectableTransitionType::ImageBrush);
	Button->SetTransitionTarget(Image);
	// The brush is checked right after this press with no frame in between, so the swap has to
	// happen within the call.
	Button->OnPointerDown_Implementation(nullptr);
	ASSERT_EQ(Button->GetCurrentSelectionState(), EUISelectableSelectionState::Pressed);
	EXPECT_EQ(Image->GetBrush().ResourceObject, White);
	EXPECT_EQ(Image->GetBrush().DrawAs, EVessaUIImageBrushDrawType::Box) << "the pressed brush whole";
	EXPECT_EQ(Image->GetBrush().TintColor, FColor(255, 255, 255, 255));
}

TEST(VessaSelectable, TurningInteractableOffWhilePressedDisablesAndBackOnHovers)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* Button = PlaceButton(W, Root, TEXT("Button"), 0, 0);
	W.Raycaster->AddRect(Button->GetWidget(), 0, 0, 100, 100);
	W.Move(50, 50);
	W.Press(50, 50);
	// Moves and presses are acted on when the frame runs; without it the button would not be
	// Pressed yet.
	W.Frame();
	ASSERT_EQ(Button->GetCurrentSelectionState(), EUISelectableSelectionState::Pressed);
	// The mouse button is not released here. Disabling has to drop the press itself, which is why
	// enabling again gives Hovered and not Pressed.
	Button->SetInteractable(false);
	EXPECT_EQ(Button->GetCurrentSelectionState(), EUISelectableSelectionState::Disabled);
	EXPECT_FALSE(Button->IsPressed());
	Button->SetInteractable(true);
	EXPECT_EQ(Button->GetCurrentSelectionState(), EUISelectableSelectionState::Hovered) << "the mouse is still over it";
	// The button is interactable again at this point, so the Disabled state comes from the hidden
	// widget alone.
	Button->GetWidget()->SetVisibility(EVessaWidgetVisibility::Hidden);
	EXPECT_EQ(Button->GetSelectionState(), EUISelectableSelectionState::Disabled);
}

TEST(VessaSelectable, SettingsAndClickPredicates)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* Button = PlaceButton(W, Root, TEXT("Button"), 0, 0);
	Button->SetAnimDuration(-1.f);
	EXPECT_EQ(Button->GetAnimDuration(), 0.f);
	// NaN needs its own care: a comparison with it is false, so a plain "less than zero" test
	// would let it through. Like the negative value, it ends as 0.
	Button->SetAnimDuration(std::nanf(""));
	EXPECT_EQ(Button->GetAnimDuration(), 0.f);
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>(W.World);
	Data->bIsDragging = true;
	EXPECT_TRUE(Button->ShouldActivateOnClick(Data)) << "DownAndUp clicks after a drag";
	Button->SetClickMethod(EVessaUIClickMethod::PreciseClick);
	// The same event data, still marked as dragging, now gets the opposite answer: PreciseClick
	// refuses a click that ends a drag, and accepts it once the flag is cleared below.
	EXPECT_FALSE(Button->ShouldActivateOnClick(Data));
	Data->bIsDragging = false;
	EXPECT_TRUE(Button->ShouldActivateOnClick(Data));
	Data->InputType = EVessaUIPointerInputType::Navigation;
	// With ButtonPress a navigation press activates on the way down. The click must then be
	// refused, or one key press would activate the button twice.
	Button->SetPressMethod(EVessaUIPressMethod::ButtonPress);
	EXPECT_TRUE(Button->ShouldActivateOnDown(Data));
	EXPECT_FALSE(Button->ShouldActivateOnClick(Data));
	Data->InputType = EVessaUIPointerInputType::Pointer;
	// The value 1 lets the left button through and refuses the right one, as the next two checks
	// show.
	Button->SetAcceptedMouseButtons(1);
	Data->MouseButtonType = EVessaUIMouseButtonType::Left;
	EXPECT_TRUE(Button->IsPointerButtonAccepted(Data));
	Data->MouseButtonType = EVessaUIMouseButtonType::Right;
	EXPECT_FALSE(Button->IsPointerButtonAccepted(Data));
	// The data still carries the right button that was just refused, so the input type alone makes
	// it pass.
	Data->InputType = EVessaUIPointerInputType::Navigation;
	EXPECT_TRUE(Button->IsPointerButtonAccepted(Data)) << "navigation always passes";
	// A style decides the visible colour over the selectable's own.
	UVessaSelectableStyle* Style = NewObject<UVessaSelectableStyle>(W.World);
	Style->NormalColor = FColor(9, 9, 9, 255);
	Button->SetStyle(Style);
	// The selectable's own colour is changed after the style was set, yet (9, 9, 9) stays visible:
	// a later write to the selectable does not win over the style.
	Button->SetNormalColor(FColor(1, 1, 1, 255));
	EXPECT_EQ(Button->GetWidget()->GetVisual()->GetColor(), FColor(9, 9, 9, 255));
}

TEST(VessaSelectable, ExplicitLinksSkipWhatCannotBeReachedAndLoopsEndEmpty)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* A = PlaceButton(W, Root, TEXT("A"), 0, 0);
	UUISelectable* B = PlaceButton(W, Root, TEXT("B"), 100, 0);
	UUISelectable* C = PlaceButton(W, Root, TEXT("C"), 200, 0);
	A->SetNavigationLeft(EUISelectableNavigationMode::Explicit);
	A->SetNavigationLeftExplicit(B);
	// B cannot be reached, so the search goes on along B's own left link: A to B, skipped, then to
	// C.
	B->SetInteractable(false);
	B->SetNavigationLeft(EUISelectableNavigationMode::Explicit);
	B->SetNavigationLeftExplicit(C);
	EXPECT_EQ(A->FindSelectableOnLeft(), C);
	C->SetInteractable(false);
	C->SetNavigationLeft(EUISelectableNavigationMode::Explicit);
	// Closes the ring: A leads to B, B to C and C back to B, none of the linked two being
	// interactable. The search has to notice the repeat, or it would not end.
	C->SetNavigationLeftExplicit(B);
	EXPECT_EQ(A->FindSelectableOnLeft(), nullptr) << "B and C point at each other";
	// The explicit target B is still set, but the mode decides first, so the link is not followed.
	A->SetNavigationLeft(EUISelectableNavigationMode::None);
	EXPECT_EQ(A->FindSelectableOnLeft(), nullptr);
}

TEST(VessaNavigationSearch, EqualScoresKeepTheEarlierCandidate)
{
	FVessaInputTestWorld W;
	UVessaWidget* Root = W.Root(TEXT("Root"));
	UUISelectable* Origin = PlaceButton(W, Root, TEXT("Origin"), 0, 0);
	// Upper and Lower lie at the same distance, 30 above and 30 below the origin's row, so their
	// scores tie. Upper is placed first and keeps the win.
	UUISelectable* Upper = PlaceButton(W, Root, TEXT("Upper"), 100, 30);
	UUISelectable* Lower = PlaceButton(W, Root, TEXT("Lower"), 100, -30);
	(void)Lower;
	EXPECT_EQ(Origin->FindSelectableOnRight(), Upper);
}

// Scopes -------------------------------------------------------------------------------------

TEST(VessaNavigationScopes, PushingCoversTheLowerScopeAndRemovingRestoresItsFocus)
{
	FVessaInputTestWorld W;
	UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(W.World);
	ASSERT_TRUE(Stack);
	UVessaWidget* RootA = W.Root(TEXT("A"));
	UUISelectable* First = PlaceButton(W, RootA, TEXT("First"), 0, 0);
	UUISelectable* Second = PlaceButton(W, RootA, TEXT("Second"), 100, 0);
	UVessaWidget* RootB = W.Root(TEXT("B"), 5);
	UUISelectable* Inside = PlaceButton(W, RootB, TEXT("Inside"), 0, 0);
	// Adding the component is enough to make the scope active and to move focus; the test makes no
	// push of its own.
	UJournalScope* A = Cast<UJournalScope>(RootA->AddComponent(UJournalScope::StaticClass()));
	ASSERT_EQ(Stack->GetActiveScope(0), A);
	EXPECT_EQ(W.User()->GetFocusedWidget(), First->GetWidget()) << "the first selectable of A";
	// Focus moves off the first selectable, so that the later return to Second proves a remembered
	// focus and not a fresh start at First. The journal is then drained of A's own activation.
	ASSERT_TRUE(Second->GetWidget()->SetFocus(0, 0));
	W.TakeJournal();
	UJournalScope* B = Cast<UJournalScope>(RootB->AddComponent(UJournalScope::StaticClass()));
	// The covered scope is told first, then the new one. Closing B below mirrors this: B goes down
	// before A comes back.
	EXPECT_EQ(Activations(W), TArray<FString>({TEXT("A:Deactivated"), TEXT("B:Activated")}));
	EXPECT_EQ(A->GetRememberedFocus(), Second);
	EXPECT_EQ(W.User()->GetFocusedWidget(), Inside->GetWidget());
	EXPECT_EQ(Stack->GetNavigationRoot(Inside->GetWidget(), -1), RootB);
	B->DeactivateScope();
	EXPECT_EQ(Activations(W), TArray<FString>({TEXT("B:Deactivated"), TEXT("A:Activated")}));
	EXPECT_EQ(W.User()->GetFocusedWidget(), Second->GetWidget());
	EXPECT_EQ(W.Subsystem->GetScopeFocusTarget(0), Second->GetWidget());
}

TEST(VessaNavigationScopes, BackClosesTheFirstScopeThatClosesOnBack)
{
	FVessaInputTestWorld W;
	UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(W.World);
	UVessaWidget* Lower = W.Root(TEXT("Lower"));
	UVessaWidget* Upper = W.Root(TEXT("Upper"), 5);
	auto* LowerScope = Cast<UVessaUINavigationScope>(Lower->AddComponent(UVessaUINavigationScope::StaticClass()));
	auto* UpperScope = Cast<UVessaUINavigationScope>(Upper->AddComponent(UVessaUINavigationScope::StaticClass()));
	// Upper refuses to close on back, so the request passes it and closes Lower underneath. Upper
	// stays the active scope throughout.
	UpperScope->SetCloseOnBack(false);
	EXPECT_TRUE(Stack->HandleBack(0));
	EXPECT_FALSE(LowerScope->IsScopeActive());
	EXPECT_EQ(Stack->GetActiveScope(0), UpperScope);
	EXPECT_FALSE(Stack->HandleBack(0)) << "nothing left that closes";
	// The active scope of user 0 sets the input mode, and Game shuts off UI input for that user.
	// User 1 has no scope and falls back to All.
	UpperScope->SetInputMode(EVessaUIScopeInputMode::Game);
	EXPECT_EQ(Stack->GetEffectiveInputMode(0), EVessaUIScopeInputMode::Game);
	EXPECT_FALSE(W.User()->IsUIInputAllowed());
	EXPECT_EQ(Stack->GetEffectiveInputMode(1), EVessaUIScopeInputMode::All) << "another user without a scope";
}

// Trigger and blocker --------------------------------------------------------------------------

TEST(VessaEventTrigger, ABlockerStopsAClickButNotADoubleClick)
{
	FVessaInputTestWorld W;
	UVessaWidget* Parent = W.Widget(TEXT("Parent"), nullptr, false);
	UUIEventTrigger* Trigger = Parent->AddComponent<UUIEventTrigger>();
	UVessaWidget* Panel = W.Widget(TEXT("Panel"), Parent, false);
	Panel->AddComponent<UUIEventBlocker>();
	TArray<FString> Heard;
	Trigger->NativeOnPointerClick.AddLambda([&](UVessaPointerEventData*) { Heard.Add(TEXT("Click")); });
	Trigger->NativeOnPointerDoubleClick.AddLambda([&](UVessaPointerEventData*) { Heard.Add(TEXT("DoubleClick")); });
	Trigger->NativeOnPointerSelect.AddLambda([&](UVessaBaseEventData*) { Heard.Add(TEXT("Select")); });
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>(W.World);
	// The last argument lets the event climb from Panel towards Parent. The blocker on Panel ends
	// the click there, while the double click still reaches the trigger on Parent.
	UVessaEventSystem::ExecuteEvent_OnPointerClick(Panel, Data, true);
	UVessaEventSystem::ExecuteEvent_OnPointerDoubleClick(Panel, Data, true);
	// Sent to Parent directly, so the blocker on Panel is not on its way.
	UVessaEventSystem::ExecuteEvent_OnPointerSelect(Parent, Data, false);
	EXPECT_EQ(Heard, TArray<FString>({TEXT("DoubleClick"), TEXT("Select")}));
}

