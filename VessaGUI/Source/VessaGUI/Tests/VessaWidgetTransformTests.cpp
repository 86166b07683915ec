/*
 * Builds small widget trees by hand and checks what each widget derives from its ancestors:
 * transforms, active and enabled state, opacity, raycasting, visibility, pixel snapping, tint and
 * render canvas. Most tests follow one path: make widgets, join them with AddChild, register the
 * root, attach listeners, change a setting above and read the result below. Listeners go on after
 * registration, so they hear just the changes under test. Several answers are kept between reads,
 * so the order of the reads is part of what is tested. Console variables and object deletion
 * tracking outlive a single test, and the tests that change them put them back.
 */
#include "VessaWidgetTestTypes.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaHierarchyStamp.h"
#include "Core/VessaObjectDeletionEpoch.h"

#include <gtest/gtest.h>

#include <limits>

using VessaWidgetTests::MakeWidget;

// Has to be a UObject with a reflected function, because the visibility event is bound with
// AddDynamic, which cannot take a lambda as the other events here do.
class UVisibilityListener : public UObject
{
	UCLASS_BODY(UVisibilityListener, UObject, VessaGUITests)

public:
	// AddDynamic binds by function name, so the handler must stay registered under the name it has
	// in code.
	UFUNCTION(HandleVisibilityChanged, FUNC_None, "Visibility")
	void HandleVisibilityChanged(EVessaWidgetVisibility Visibility) { Heard.Add(Visibility); }
	// Values in the order heard, repeats included, so a second event for one change would show as
	// an extra entry.
	TArray<EVessaWidgetVisibility> Heard;
};

namespace
{
// Compares each axis on its own, not the distance between the points, and a difference equal to
// Tolerance still passes. A NaN in any component makes its comparison false, so it never counts as
// near.
bool Near(const FVector& A, const FVector& B, double Tolerance = 1e-4)
{
	return std::abs(A.X - B.X) <= Tolerance && std::abs(A.Y - B.Y) <= Tolerance && std::abs(A.Z - B.Z) <= Tolerance;
}

// Restores a console variable when the test ends.
struct FScopedCVar
{
	FScopedCVar(TAutoConsoleVariable<int32>& InVariable, int32 Value)
		: Variable(InVariable), Old(InVariable.GetValueOnGameThread()), OldFlags(InVariable->GetFlags())
	{
		// The old value and flags are read in the initializer list, before this line overwrites
		// them.
		Variable->Set(Value);
	}
	// Who set it last goes back too, so the variable reads as never changed.
	~FScopedCVar()
	{
		// The value goes back before the flags, since Set records its own setter in the flags and
		// would undo a restore done first.
		Variable->Set(Old);
		Variable->SetFlags(OldFlags);
	}
	// A reference, so the console variable must outlive this object.
	TAutoConsoleVariable<int32>& Variable;
	int32 Old;
	EConsoleVariableFlags OldFlags;
};
}

TEST(VessaWidgetTransform, LocalIsRenderThenRelativeAndWorldIsLocalThenParent)
{
	UVessaWidget* Parent = MakeWidget(nullptr, TEXT("Parent"));
	UVessaWidget* Child = MakeWidget(nullptr, TEXT("Child"));
	Parent->AddChild(Child);
	Parent->SetRelativeLocation(FVector(0, 100, 0));
	Parent->SetRelativeRotationEuler(FRotator(0, 0, 90));
	Child->SetRelativeLocation(FVector(0, 10, 0));
	// The 2D render offset lies in the widget's plane: its X becomes Y in space, so 5 here adds to
	// the relative 10 and gives the 15 expected below.
	Child->SetRenderOffset(FVector2D(5, 0));

	// The render offset applies in the child's own frame before its relative placement, and
	// the parent's rotation turns both: (0, 15, 0) rotated by a roll of 90 about X.
	const FVector Expected = Parent->GetWorldTransform().TransformPosition(FVector(0, 15, 0));
	EXPECT_TRUE(Near(Child->GetWorldLocation(), Expected)) << TCHAR_TO_UTF8(*Child->GetWorldLocation().ToString());
	// The local transform leaves the parent out: its location of 100 and its roll show up in the
	// world location alone.
	EXPECT_TRUE(Near(Child->GetLocalTransform().GetTranslation(), FVector(0, 15, 0)));
}

TEST(VessaWidgetTransform, RenderTransformThresholds)
{
	UVessaWidget* W = MakeWidget(nullptr, TEXT("W"));
	EXPECT_FALSE(W->HasRenderTransform());
	// The scale is 0.00005 away from one, close enough to count as no render transform.
	W->SetRenderScale(FVector(1, 1.00005, 1));
	EXPECT_FALSE(W->HasRenderTransform());
	// A full turn leaves the widget where it was, so it must not count as a transform either,
	// although the stored angle is not zero.
	W->SetRenderRotation(FRotator(360, 0, 0));
	EXPECT_FALSE(W->HasRenderTransform());
	W->SetRenderTransformAngle(10.f);
	EXPECT_TRUE(W->HasRenderTransform());
	W->SetRenderOffset(FVector2D(3, 4));
	EXPECT_EQ(W->GetRenderTranslation(), FVector(0, 3, 4));
	// Clears what the angle, the offset and the near-one scale left behind, so the widget reads as
	// having no render transform again.
	W->ClearRenderTransform();
	EXPECT_FALSE(W->HasRenderTransform());

	W->SetWidth(200.f);
	W->SetPerspectiveFieldOfView(90.f);
	// Half the width over the tangent of half the field of view: 100 / tan(45) = 100.
	EXPECT_NEAR(W->GetPerspectiveDistance(), 100.f, 1e-3f);
}

TEST(VessaWidgetTransform, NoticesAreImmediateWithoutDeferral)
{
	// With deferral off, the setter itself must raise the event, so there is no flush anywhere in
	// this test.
	FScopedCVar Defer(CVarVessaUIDeferTransformNotifications, 0);
	UVessaUIManagerWorldSubsystem* Manager = NewObject<UVessaUIManagerWorldSubsystem>();
	UVessaWidget* Root = MakeWidget(Manager, TEXT("Root"));
	UVessaWidget* Child = MakeWidget(Manager, TEXT("Child"));
	Root->AddChild(Child);
	UVessaWidget::RegisterHierarchy(Root);
	int32 ChildNotices = 0;
	// Added after registration, so notices raised while the tree was being set up are not counted.
	Child->GetTransformChangedEvent().AddLambda([&ChildNotices]() { ++ChildNotices; });
	Root->SetRelativeLocation(FVector(0, 1, 0));
	EXPECT_EQ(ChildNotices, 1);
	// The child was told during its parent's move, so nothing may be left pending or queued that a
	// later flush would announce a second time.
	EXPECT_FALSE(Child->IsTransformNoticePending());
	EXPECT_EQ(Manager->GetQueuedTransformNoticeCount(), 0);
}

TEST(VessaWidgetTransform, DeferredMovesGiveOneNoticePerWidgetAtTheFlush)
{
	FScopedCVar Defer(CVarVessaUIDeferTransformNotifications, 1);
	UVessaUIManagerWorldSubsystem* Manager = NewObject<UVessaUIManagerWorldSubsystem>();
	UVessaWidget* Root = MakeWidget(Manager, TEXT("Root"));
	UVessaWidget* Child = MakeWidget(Manager, TEXT("Child"));
	UVessaWidget* Other = MakeWidget(Manager, TEXT("Other"));
	Root->AddChild(Child);
	Root->AddChild(Other);
	UVessaWidget::RegisterHierarchy(Root);
	// Empties whatever building and registering the tree queued, so the counts below start from
	// nothing.
	Manager->FlushTransformNotifications();

	int32 RootNotices = 0;
	int32 ChildNotices = 0;
	Root->GetTransformChangedEvent().AddLambda([&RootNotices]() { ++RootNotices; });
	Child->GetTransformChangedEvent().AddLambda([&ChildNotices]() { ++ChildNotices; });
	Root->SetRelativeLocation(FVector(0, 1, 0));
	Root->SetRelativeLocation(FVector(0, 2, 0));
	Child->SetRelativeLocation(FVector(0, 5, 0));
	EXPECT_EQ(RootNotices, 0);
	// Has to be checked before the location is read, because that read composes the transform.
	EXPECT_TRUE(Child->IsWorldTransformStale());
	// Reading works before the notice: the transform is composed on demand.
	EXPECT_TRUE(Near(Child->GetWorldLocation(), FVector(0, 7, 0)));
	// Root, Child and Other have one entry each, though three moves touched Child and two touched
	// the others. Reading the child's location did not take it out of the queue.
	EXPECT_EQ(Manager->GetQueuedTransformNoticeCount(), 3);

	Manager->FlushTransformNotifications();
	EXPECT_EQ(RootNotices, 1);
	EXPECT_EQ(ChildNotices, 1);
	EXPECT_EQ(Manager->GetQueuedTransformNoticeCount(), 0);

	// A move after the notice marks the subtree again.
	Root->SetRelativeLocation(FVector(0, 3, 0));
	// The flush must have cleared the child's earlier mark; if it stayed set, this move would look
	// already queued and the second notice would be lost.
	EXPECT_TRUE(Child->IsTransformNoticePending());
	Manager->FlushTransformNotifications();
	EXPECT_EQ(ChildNotices, 2);
}

TEST(VessaWidgetTransform, RenderLayerOwnerMovesWithoutVisitingAQuietSubtree)
{
	FScopedCVar Defer(CVarVessaUIDeferTransformNotifications, 0);
	// Both settings matter: notices are immediate, so an ordinary move would visit the subtree at
	// once, and quiet layers are what allow that visit to be skipped.
	FScopedCVar Quiet(CVarVessaUIQuietRenderLayers, 1);
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	UVessaWidget* Layer = MakeWidget(nullptr, TEXT("Layer"));
	UVessaWidget* Inner = MakeWidget(nullptr, TEXT("Inner"));
	Root->AddChild(Layer);
	Layer->AddChild(Inner);
	Inner->SetRelativeLocation(FVector(0, 1, 0));
	// Read for its side effect: it composes Inner's transform, so the staleness seen later comes
	// from moving the layer.
	Inner->GetWorldLocation();
	Layer->SetOwnsRenderLayer(true);
	VessaBumpChangeCounter();

	Layer->SetRelativeLocation(FVector(0, 10, 0));
	EXPECT_FALSE(Layer->IsTransformNoticePending());
	// Inner was not visited: still stale, composed correctly when read.
	EXPECT_TRUE(Inner->IsWorldTransformStale());
	// The layer's 10 plus Inner's own 1.
	EXPECT_TRUE(Near(Inner->GetWorldLocation(), FVector(0, 11, 0)));

	// A listener below makes the subtree no longer movable in place.
	Inner->GetTransformChangedEvent().AddLambda([]() {});
	// A listener has to be told of each move, so the layer can no longer move without visiting
	// what is below it.
	EXPECT_FALSE(Layer->IsSubtreeMovableInPlace());
}

TEST(VessaWidgetTransform, WorldLocationIgnoresAncestorRenderTransforms)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	UVessaWidget* Child = MakeWidget(nullptr, TEXT("Child"));
	Root->AddChild(Child);
	Root->SetRenderOffset(FVector2D(50, 0));
	// The root's render offset is not divided out when the relative location is worked out, so 20
	// is stored as it is. Reading back includes the offset and gives 20 + 50 = 70, so under such
	// an ancestor the setter and the getter do not round-trip.
	Child->SetWorldLocation(FVector(0, 20, 0));
	EXPECT_TRUE(Near(Child->GetRelativeLocation(), FVector(0, 20, 0)));
	EXPECT_TRUE(Near(Child->GetWorldLocation(), FVector(0, 70, 0)));
}

TEST(VessaWidgetState, DeactivationRaisesOneEventPerChangedWidget)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	UVessaWidget* A = MakeWidget(nullptr, TEXT("A"));
	UVessaWidget* B = MakeWidget(nullptr, TEXT("B"));
	UVessaWidget* AA = MakeWidget(nullptr, TEXT("AA"));
	Root->AddChild(A);
	Root->AddChild(B);
	A->AddChild(AA);
	UVessaWidget::RegisterHierarchy(Root);
	// Switched off before the listeners are added. B is then inactive whatever Root does, so
	// neither change of Root may raise an event for it.
	B->SetWidgetActive(false);

	TArray<FString> Events;
	bool bChildActiveWhenRootHeard = false;
	for (UVessaWidget* W : {Root, A, B, AA})
	{
		W->OnActiveInHierarchyChangedEvent.AddLambda([&Events, W, A, &bChildActiveWhenRootHeard](bool bActive)
		{
			Events.Add(W->GetDisplayName() + (bActive ? TEXT("+") : TEXT("-")));
			if (W->GetDisplayName() == TEXT("Root"))
			{
				// Asks about A from inside Root's event. The answer is still active, which shows
				// that each widget changes and announces itself before its children are walked.
				bChildActiveWhenRootHeard = A->GetWidgetActiveInHierarchy();
			}
		});
	}
	Root->SetWidgetActive(false);
	// Parents come before children, and A's whole subtree is finished in turn; B is absent because
	// its state did not change.
	EXPECT_EQ(Events, (TArray<FString>{TEXT("Root-"), TEXT("A-"), TEXT("AA-")}));
	EXPECT_TRUE(bChildActiveWhenRootHeard);
	Events.Reset();
	Root->SetWidgetActive(true);
	EXPECT_EQ(Events, (TArray<FString>{TEXT("Root+"), TEXT("A+"), TEXT("AA+")}));
	// Switching the root on again does not override B's own setting.
	EXPECT_FALSE(B->GetWidgetActiveInHierarchy());
}

TEST(VessaWidgetState, InheritedSettingsFollowTheirRules)
{
	UVessaWidget* Parent = MakeWidget(nullptr, TEXT("Parent"));
	UVessaWidget* Child = MakeWidget(nullptr, TEXT("Child"));
	Parent->AddChild(Child);
	UVessaWidget::RegisterHierarchy(Parent);

	Parent->SetRenderOpacity(0.5f);
	Child->SetRenderOpacity(0.5f);
	// Opacities multiply down the tree: 0.5 * 0.5 = 0.25.
	EXPECT_FLOAT_EQ(Child->GetFinalRenderOpacity(), 0.25f);

	Parent->SetRaycastable(EVessaWidgetRaycastableType::Disabled);
	EXPECT_FALSE(Child->GetRaycastableInHierarchy());
	// An explicit setting on the child wins over the parent's, unlike the enabled state below,
	// where a disabled parent overrules the child.
	Child->SetRaycastable(EVessaWidgetRaycastableType::Enabled);
	EXPECT_TRUE(Child->GetRaycastableInHierarchy());

	// Set explicitly so that what turns the child non-interactable below can only be the parent's
	// enabled state.
	Child->SetInteractable(EVessaWidgetInteractableType::Enabled);
	TArray<FString> Heard;
	Child->OnInteractableChangedEvent.AddLambda([&Heard](bool bValue) { Heard.Add(bValue ? TEXT("interactable") : TEXT("not interactable")); });
	Child->OnEnabledChangedEvent.AddLambda([&Heard](bool bValue) { Heard.Add(bValue ? TEXT("enabled") : TEXT("disabled")); });
	Parent->SetIsEnabled(false);
	EXPECT_FALSE(Child->GetInteractableInHierarchy());
	EXPECT_FALSE(Child->GetIsEnabledInHierarchy());
	// Repeats the value already set, so it must add nothing to Heard.
	Parent->SetIsEnabled(false);
	Parent->SetIsEnabled(true);
	EXPECT_EQ(Heard, (TArray<FString>{TEXT("not interactable"), TEXT("disabled"), TEXT("interactable"), TEXT("enabled")}))
		<< "the interactable event first, each once per change";
	Parent->SetIsEnabled(false);

	UVisibilityListener* Listener = NewObject<UVisibilityListener>();
	Child->OnVisibilityChanged.AddDynamic(Listener, &UVisibilityListener::HandleVisibilityChanged);
	Child->SetVisibility(EVessaWidgetVisibility::Hidden);
	// Showing acts on a collapsed widget but leaves a hidden one hidden, so this raises no event;
	// the same call after Collapsed gives Visible.
	Child->SetShown(true);
	EXPECT_EQ(Child->GetVisibility(), EVessaWidgetVisibility::Hidden);
	Child->SetVisibility(EVessaWidgetVisibility::Collapsed);
	Child->SetShown(true);
	EXPECT_EQ(Child->GetVisibility(), EVessaWidgetVisibility::Visible);
	// The widget is already visible, so the listener hears three values from five calls.
	Child->SetVisibility(EVessaWidgetVisibility::Visible);
	EXPECT_EQ(Listener->Heard, (TArray<EVessaWidgetVisibility>{EVessaWidgetVisibility::Hidden, EVessaWidgetVisibility::Collapsed,
								   EVessaWidgetVisibility::Visible}))
		<< "once per change; showing a hidden widget and an equal value change nothing";

	// Takes the parent itself out of hit testing and leaves its children in, so the two answers
	// differ.
	Parent->SetVisibility(EVessaWidgetVisibility::SelfHitTestInvisible);
	EXPECT_FALSE(Parent->GetHitTestVisibleInHierarchy());
	EXPECT_TRUE(Child->GetHitTestVisibleInHierarchy());
	EXPECT_EQ(Child->GetResolvedFlowDirection(), EVessaFlowDirection::LeftToRight);
	EXPECT_FALSE(Child->GetPixelSnappingInHierarchy());

	// A removed child is parked by its world's manager; without one it stays active.
	UVessaUIManagerWorldSubsystem* Manager = NewObject<UVessaUIManagerWorldSubsystem>();
	// These two have the manager as their outer, which is how they find it; the widgets above have
	// none.
	UVessaWidget* Holder = MakeWidget(Manager, TEXT("Holder"));
	UVessaWidget* Leaf = MakeWidget(Manager, TEXT("Leaf"));
	Holder->AddChild(Leaf);
	UVessaWidget::RegisterHierarchy(Holder);
	EXPECT_TRUE(Holder->RemoveChild(Leaf));
	EXPECT_FALSE(Leaf->GetWidgetActiveInHierarchy());
	// Adding the leaf back undoes the parking without a call to SetWidgetActive.
	Holder->AddChild(Leaf);
	EXPECT_TRUE(Leaf->GetWidgetActiveInHierarchy());
}

TEST(VessaWidgetState, InheritedSnappingAndTintFollowAncestorsWhileSiblingsShareTheAnswer)
{
	// Siblings ask about one parent's chain one after another, and the answer is kept between
	// them: a setting changed above, or a child moved under another parent, must still show.
	UVessaWidget* Top = MakeWidget(nullptr, TEXT("Top"));
	UVessaWidget* Middle = MakeWidget(nullptr, TEXT("Middle"));
	UVessaWidget* Other = MakeWidget(nullptr, TEXT("Other"));
	UVessaWidget* A = MakeWidget(nullptr, TEXT("A"));
	UVessaWidget* B = MakeWidget(nullptr, TEXT("B"));
	Top->AddChild(Middle);
	Top->AddChild(Other);
	Middle->AddChild(A);
	Middle->AddChild(B);
	UVessaWidget::RegisterHierarchy(Top);

	Top->SetPixelSnapping(EWidgetPixelSnapping::SnapToPixel);
	Other->SetPixelSnapping(EWidgetPixelSnapping::Disabled);
	// A is asked first and B right after, so B can be given the answer kept for their common
	// parent.
	EXPECT_TRUE(A->GetPixelSnappingInHierarchy());
	EXPECT_TRUE(B->GetPixelSnappingInHierarchy());
	// Changes the setting after both siblings have asked, so an answer kept from before would now
	// be wrong.
	Top->SetPixelSnapping(EWidgetPixelSnapping::Disabled);
	EXPECT_FALSE(A->GetPixelSnappingInHierarchy()) << "a setting two levels up";
	EXPECT_FALSE(B->GetPixelSnappingInHierarchy());
	Middle->SetPixelSnapping(EWidgetPixelSnapping::SnapToPixel);
	EXPECT_TRUE(A->GetPixelSnappingInHierarchy()) << "the parent's own setting";

	ASSERT_TRUE(Middle->RemoveChild(B));
	Other->AddChild(B);
	EXPECT_TRUE(A->GetPixelSnappingInHierarchy());
	EXPECT_FALSE(B->GetPixelSnappingInHierarchy()) << "moved under a parent that disables it";
	// Asked again after B, whose parent is now another one, so the answer for one chain must not
	// be handed to the other.
	EXPECT_TRUE(A->GetPixelSnappingInHierarchy());
	B->SetPixelSnapping(EWidgetPixelSnapping::SnapToPixel);
	EXPECT_TRUE(B->GetPixelSnappingInHierarchy()) << "its own setting wins";

	// The content tint is the product of the parents' tints, the widget's own left out.
	ASSERT_TRUE(Other->RemoveChild(B));
	Middle->AddChild(B);
	Top->SetContentTint(FLinearColor(0.5f, 1.f, 1.f, 1.f));
	Middle->SetContentTint(FLinearColor(1.f, 0.5f, 1.f, 1.f));
	// A tint of zero would wipe out the product if the widget's own tint were counted.
	A->SetContentTint(FLinearColor(0.f, 0.f, 0.f, 0.f));
	// Top times Middle by component: (0.5 * 1, 1 * 0.5, 1, 1).
	EXPECT_EQ(A->GetInheritedContentTint(), FLinearColor(0.5f, 0.5f, 1.f, 1.f));
	EXPECT_EQ(B->GetInheritedContentTint(), FLinearColor(0.5f, 0.5f, 1.f, 1.f));
	Top->SetContentTint(FLinearColor(1.f, 1.f, 0.25f, 1.f));
	EXPECT_EQ(A->GetInheritedContentTint(), FLinearColor(1.f, 0.5f, 0.25f, 1.f)) << "a tint two levels up";
	EXPECT_EQ(B->GetInheritedContentTint(), FLinearColor(1.f, 0.5f, 0.25f, 1.f));
	ASSERT_TRUE(Middle->RemoveChild(B));
	Other->AddChild(B);
	Other->SetContentTint(FLinearColor(1.f, 1.f, 1.f, 0.5f));
	EXPECT_EQ(A->GetInheritedContentTint(), FLinearColor(1.f, 0.5f, 0.25f, 1.f));
	// Top's (1, 1, 0.25, 1) times Other's (1, 1, 1, 0.5); Middle's green of 0.5 no longer applies.
	EXPECT_EQ(B->GetInheritedContentTint(), FLinearColor(1.f, 1.f, 0.25f, 0.5f)) << "moved under another parent";
	EXPECT_EQ(Top->GetInheritedContentTint(), FLinearColor(1.f, 1.f, 1.f, 1.f)) << "no parent";
}

// The raycastable and interactable walks raise events whose handlers run at once; one that puts
// a new child first under the walked parent leaves none of the children that were there unwalked.
TEST(VessaWidgetState, AHandlerThatAddsAChildDuringAWalkLeavesNoChildUnwalked)
{
	for (const bool bRaycastable : {true, false})
	{
		SCOPED_TRACE(bRaycastable ? "raycastable" : "interactable");
		UVessaWidget* Parent = MakeWidget(nullptr, TEXT("Parent"));
		TArray<UVessaWidget*> Kids;
		for (int32 Index = 0; Index < 3; ++Index)
		{
			Kids.Add(MakeWidget(nullptr, TEXT("Kid")));
			Parent->AddChild(Kids.Last());
		}
		UVessaWidget::RegisterHierarchy(Parent);
		UVessaWidget* Newcomer = MakeWidget(nullptr, TEXT("Newcomer"));
		// Makes the handler act once, so a further event on the same child cannot insert the
		// newcomer again.
		bool bAdded = false;
		auto AddFirst = [&](bool) {
			if (!bAdded)
			{
				bAdded = true;
				// Index 0 pushes each child one place along while the parent is being walked. A
				// walk that goes by index and stops at the old count of three would meet Kids[0]
				// twice and never reach Kids[2].
				Newcomer->SetParent(Parent, false, 0);
			}
		};
		if (bRaycastable)
		{
			Kids[0]->OnRaycastableChangedEvent.AddLambda(AddFirst);
			Parent->SetRaycastable(EVessaWidgetRaycastableType::Disabled);
		}
		else
		{
			Kids[0]->OnInteractableChangedEvent.AddLambda(AddFirst);
			Parent->SetInteractable(EVessaWidgetInteractableType::Disabled);
		}
		// Without this, the checks below would pass even if the event had never fired.
		ASSERT_TRUE(bAdded);
		ASSERT_EQ(Parent->GetChildByIndex(0), Newcomer);
		// The newcomer must take on the parent's new setting too, whether the walk or its own
		// attachment gives it.
		for (UVessaWidget* Widget : {Kids[0], Kids[1], Kids[2], Newcomer})
		{
			EXPECT_FALSE(bRaycastable ? Widget->GetRaycastableInHierarchy() : Widget->GetInteractableInHierarchy());
		}
	}
}

// A garbage mark two levels up ends the parent chain there, though it moves neither the hierarchy
// stamp nor the deletion epoch: a sibling asking after it must not get the answer kept before.
TEST(VessaWidgetState, AGarbageMarkUpTheChainShowsInTheInheritedTintAndSnapping)
{
	UVessaWidget* Top = MakeWidget(nullptr, TEXT("Top"));
	UVessaWidget* Middle = MakeWidget(nullptr, TEXT("Middle"));
	UVessaWidget* A = MakeWidget(nullptr, TEXT("A"));
	UVessaWidget* B = MakeWidget(nullptr, TEXT("B"));
	Top->AddChild(Middle);
	Middle->AddChild(A);
	Middle->AddChild(B);
	UVessaWidget::RegisterHierarchy(Top);
	Top->SetContentTint(FLinearColor(0.5f, 1.f, 1.f, 1.f));
	Top->SetPixelSnapping(EWidgetPixelSnapping::SnapToPixel);
	// A's reads leave an answer kept for the chain through Middle, which B must not receive after
	// the mark.
	EXPECT_EQ(A->GetInheritedContentTint(), FLinearColor(0.5f, 1.f, 1.f, 1.f));
	EXPECT_TRUE(A->GetPixelSnappingInHierarchy());
	Top->MarkAsGarbage();
	ASSERT_FALSE(IsValid(Top));
	// With Top gone from the chain, Middle's untouched tint is all that remains, so B gets white
	// and no snapping.
	EXPECT_EQ(B->GetInheritedContentTint(), FLinearColor(1.f, 1.f, 1.f, 1.f));
	EXPECT_FALSE(B->GetPixelSnappingInHierarchy());
}

// A tint component changes only when it is less or greater than the stored one: a NaN is never
// stored and a call that differs only by one is no change.
TEST(VessaWidgetState, ANaNTintComponentIsNeverApplied)
{
	UVessaWidget* Parent = MakeWidget(nullptr, TEXT("Parent"));
	UVessaWidget* Child = MakeWidget(nullptr, TEXT("Child"));
	Parent->AddChild(Child);
	UVessaWidget::RegisterHierarchy(Parent);
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	Parent->SetContentTint(FLinearColor(0.5f, 0.5f, 0.5f, 1.f));
	// Taken after the valid tint is stored, so it can move only if the NaN call counts as a
	// change.
	const int64 Stamp = VessaGUI::GetHierarchyStamp();
	Parent->SetContentTint(FLinearColor(NaN, 0.5f, 0.5f, 1.f));
	EXPECT_EQ(VessaGUI::GetHierarchyStamp(), Stamp) << "no change";
	// Also proves that no NaN was stored, since a NaN compares unequal to everything.
	EXPECT_EQ(Parent->GetContentTint(), FLinearColor(0.5f, 0.5f, 0.5f, 1.f));
	Parent->SetContentTint(FLinearColor(NaN, 0.25f, 0.5f, 1.f));
	EXPECT_EQ(Parent->GetContentTint(), FLinearColor(0.5f, 0.25f, 0.5f, 1.f)) << "the other components apply, the NaN keeps its own";
	EXPECT_EQ(Child->GetInheritedContentTint(), FLinearColor(0.5f, 0.25f, 0.5f, 1.f));
}

TEST(VessaWidgetCanvas, KeptCanvasIsTrustedOnlyWhileTheEpochHolds)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	UVessaWidget* Middle = MakeWidget(nullptr, TEXT("Middle"));
	UVessaWidget* Leaf = MakeWidget(nullptr, TEXT("Leaf"));
	Root->AddChild(Middle);
	Middle->AddChild(Leaf);
	UVessaCanvas* RootCanvas = Root->AddCanvasComponent();
	UVessaCanvas* MiddleCanvas = Middle->AddCanvasComponent();
	UVessaWidget::RegisterHierarchy(Root);
	// Both getters must agree: one resolves the canvas, the other may answer from the kept
	// pointer.
	EXPECT_EQ(Leaf->GetRenderCanvas(), MiddleCanvas);
	EXPECT_EQ(Leaf->GetRenderCanvasKept(), MiddleCanvas);
	EXPECT_EQ(MiddleCanvas->GetParentCanvas(), RootCanvas);

	// Removing the middle canvas hands its widgets to the next canvas up.
	Middle->RemoveComponent(MiddleCanvas);
	EXPECT_EQ(Middle->GetRenderCanvas(), RootCanvas);
	EXPECT_EQ(Leaf->GetRenderCanvas(), RootCanvas);
	EXPECT_EQ(Leaf->GetRenderCanvasKept(), RootCanvas);

	Root->RemoveComponent(RootCanvas);
	// No canvas is left up the chain, and then none of the three kinds of UI applies.
	EXPECT_EQ(Leaf->GetRenderCanvas(), nullptr);
	EXPECT_FALSE(Leaf->IsScreenSpaceOverlayUI());
	EXPECT_FALSE(Leaf->IsWorldSpaceUI());
	EXPECT_FALSE(Leaf->IsRenderTargetUI());
}

TEST(VessaWidgetCanvas, DeletionMovesTheEpochSoKeptPointersAreResolvedAgain)
{
	UVessaWidget* Root = MakeWidget(nullptr, TEXT("Root"));
	Root->AddCanvasComponent();
	UVessaWidget::RegisterHierarchy(Root);
	// Starts tracking if it is off and returns the current epoch, the base for the comparison
	// below.
	const int64 Before = VessaGUI::EnsureObjectDeletionTracking();
	EXPECT_NE(Root->GetRenderCanvasKept(), nullptr);
	UVessaWidget* Doomed = MakeWidget(nullptr, TEXT("Doomed"));
	Doomed->DestroyWidget();
	EXPECT_GT(VessaGUI::GetObjectDeletionEpoch(), Before);
	// The epoch has moved, so the kept pointer has to be resolved again, and it still finds the
	// canvas because a different object was destroyed.
	EXPECT_NE(Root->GetRenderCanvasKept(), nullptr);

	// While tracking is off the epoch reads 0 and the weak reference is always used.
	VessaGUI::StopObjectDeletionTracking();
	EXPECT_EQ(VessaGUI::GetObjectDeletionEpoch(), 0);
	UVessaCanvas* Canvas = Root->GetCanvasComponent();
	// With no epoch to compare against, the removed canvas must still not be returned.
	Root->RemoveComponent(Canvas);
	EXPECT_EQ(Root->GetRenderCanvas(), nullptr);
	// Tracking is shared by the whole process, so it is switched on again for the tests that
	// follow.
	VessaGUI::EnsureObjectDeletionTracking();
}

TEST(VessaWidgetTransform, InverseRenderMatrixUndoesShearAndGivesIdentityForAPointScale)
{
	UVessaWidget* Parent = MakeWidget(nullptr, TEXT("Parent"));
	UVessaWidget* Child = MakeWidget(nullptr, TEXT("Child"));
	Parent->AddChild(Child);
	Parent->SetRelativeLocation(FVector(0, 40, -10));
	// The shear sits on the parent and the rotation and uneven scale on the child, so the inverse
	// has to undo the whole chain and not just the widget's own part.
	Parent->SetRenderShear(FVector2D(20, 0));
	Child->SetRelativeScale(FVector(1, 2, 3));
	Child->SetRenderTransformAngle(30.f);

	const FVector Local(0, 7, -5);
	const FVector4 World = Child->GetRenderMatrix().TransformPosition(Local);
	const FVector4 Back = Child->GetInverseRenderMatrix().TransformPosition(FVector(World.X, World.Y, World.Z));
	EXPECT_TRUE(Near(FVector(Back.X, Back.Y, Back.Z), Local)) << TCHAR_TO_UTF8(*FVector(Back.X, Back.Y, Back.Z).ToString());

	// A widget scaled to nothing has no inverse: points pass through unchanged.
	Child->SetRelativeScale(FVector(0, 0, 0));
	// The tolerance is zero: the result must be exactly the identity, not a near-singular inverse.
	EXPECT_TRUE(Child->GetInverseRenderMatrix().Equals(FMatrix::Identity, 0.0));
}
