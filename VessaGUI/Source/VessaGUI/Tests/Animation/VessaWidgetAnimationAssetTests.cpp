/*
 * Checks how a widget animation and a UI sequence record the widgets they drive, and how a
 * recorded path is turned back into a widget. Each test builds its own FAnimationWorld, in which
 * Target hangs below Root, so paths are relative to Root. A path is first followed segment by
 * segment and, where that fails, its last name is searched for in the tree. The sequence test goes
 * the whole way round: bind a widget, read the stored binding, then resolve it against Root.
 */
#include "VessaAnimationTestFixture.h"

#include "Animation/VessaUISequence.h"
#include "Animation/VessaUIWidgetBinding.h"

#include <gtest/gtest.h>

using VessaAnimationTests::FAnimationWorld;

TEST(VessaWidgetAnimationAssets, BindingKeepsOneReferencePerObjectAndUnbindingSwapsTheLastIn)
{
	FAnimationWorld W;
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
	const FGuid Bound = Animation->ObjectReferences.BindingIds[0];
	// The animation arrives with an id already bound, so this binds a second time and must leave
	// one entry in the array, not two.
	Animation->BindPossessableObject(Bound, *W.Target, W.Root);
	ASSERT_EQ(Animation->ObjectReferences.References[0].Array.Num(), 1);
	EXPECT_EQ(Animation->ObjectReferences.References[0].Array[0].HelperWidgetPath, TEXT("Target"));

	const FGuid Second = FGuid::NewGuid();
	const FGuid Third = FGuid::NewGuid();
	Animation->BindPossessableObject(Second, *W.Root, W.Root);
	Animation->BindPossessableObject(Third, *W.Target, W.Root);
	// The ids stand as Bound, Second, Third. Removing index 0 moves the last one into the hole,
	// giving Third, Second. References has to move in step, or an id would name another id's
	// widget; slot 1 therefore still holds Root's path "/".
	Animation->UnbindPossessableObjects(Bound);
	ASSERT_EQ(Animation->ObjectReferences.BindingIds.Num(), 2);
	EXPECT_EQ(Animation->ObjectReferences.BindingIds[0], Third);
	EXPECT_EQ(Animation->ObjectReferences.References.Num(), 2);
	EXPECT_EQ(Animation->ObjectReferences.References[1].Array[0].HelperWidgetPath, TEXT("/"));
	EXPECT_EQ(Animation->GetDisplayName(), TEXT("Fade"));
}

TEST(VessaWidgetAnimationAssets, PathsFallBackToAUniqueNameAndTheTwoWalksDiffer)
{
	FAnimationWorld W;
	UVessaWidget* Moved = NewObject<UVessaWidget>(W.World);
	Moved->SetDisplayName(TEXT("Icon"));
	W.Target->AddChild(Moved);
	// The recorded path "Icon" no longer matches, but the name is unique below the root.
	EXPECT_EQ(VessaUI::FindWidgetByAnimationPath(W.Root, TEXT("Icon")), Moved);
	// The walk by segments ignores case.
	EXPECT_EQ(VessaUI::FindWidgetByAnimationPath(W.Root, TEXT("target/icon")), Moved);
	EXPECT_EQ(VessaUI::FindWidgetByBindingPath(W.Root, TEXT("//Target//")), W.Target);
	EXPECT_EQ(VessaUI::FindWidgetByBindingPath(W.Root, TEXT("")), W.Root);
	// Only the binding's fallback may find the root itself.
	EXPECT_EQ(VessaUI::FindWidgetByAnimationPath(W.Root, TEXT("Missing/Root")), nullptr);
	EXPECT_EQ(VessaUI::FindWidgetByBindingPath(W.Root, TEXT("Missing/Root")), W.Root);
	UVessaWidget* Twin = NewObject<UVessaWidget>(W.World);
	Twin->SetDisplayName(TEXT("Icon"));
	W.Root->AddChild(Twin);
	// With two widgets named Icon the fallback has no unique answer and finds nothing. The path
	// starts with Missing because plain "Icon" would now match Twin directly.
	EXPECT_EQ(VessaUI::FindWidgetByAnimationPath(W.Root, TEXT("Missing/Icon")), nullptr);
	EXPECT_EQ(VessaUI::GetWidgetRelativePath(Moved, W.Root), TEXT("Target/Icon"));
	EXPECT_EQ(VessaUI::GetWidgetRelativePath(W.Root, Moved), TEXT(""));
}

TEST(VessaWidgetAnimationAssets, UISequenceBindingsFollowThePresenterTreeAndNameThemselves)
{
	FAnimationWorld W;
	UVessaUISequence* Sequence = NewObject<UVessaUISequence>(W.World, FName(TEXT("Intro")));
	EXPECT_EQ(Sequence->MovieScene->GetDisplayRate(), FFrameRate(30, 1));
	EXPECT_EQ(Sequence->GetParentObject(W.Root), nullptr);
	EXPECT_EQ(Sequence->GetParentObject(W.Target), W.Root);

	const FGuid Guid = Sequence->MovieScene->AddPossessable(TEXT("Target"), UVessaWidget::StaticClass());
	Sequence->BindPossessableObject(Guid, *W.Target, nullptr);
	const TArray<const FMovieSceneBindingReference*> References = Sequence->BindingReferences.GetReferences(Guid);
	ASSERT_EQ(References.Num(), 1);
	UVessaUIWidgetBinding* Binding = Cast<UVessaUIWidgetBinding>(References[0]->CustomBinding.Get());
	ASSERT_TRUE(Binding);
	EXPECT_EQ(Binding->GetName(), W.Target->GetName() + TEXT("_WidgetBinding"));
	EXPECT_EQ(Binding->WidgetPath, TEXT("Target"));
	EXPECT_EQ(Binding->GetCustomBindingPriority(), 100);

	TArray<UObject*> Found;
	FMovieSceneBindingResolveContext Context;
	Context.Context = W.Root;
	Sequence->LocateBoundObjects(Guid, Context, nullptr, Found);
	ASSERT_EQ(Found.Num(), 1);
	EXPECT_EQ(Found[0], W.Target);

	const struct
	{
		const TCHAR* Path;
		// The name is what follows the last slash, unless nothing follows it: "a/b" gives "b",
		// while "a/" stays whole.
		const TCHAR* Desired;
	} Names[] = {{TEXT("a/b"), TEXT("b")}, {TEXT("a/"), TEXT("a/")}, {TEXT("solo"), TEXT("solo")}};
	for (const auto& Case : Names)
	{
		Binding->WidgetPath = Case.Path;
		EXPECT_EQ(Binding->GetDesiredBindingName(), FString(Case.Desired));
	}
	UVessaUIWidgetBinding* Empty = Cast<UVessaUIWidgetBinding>(GetMutableDefault<UVessaUIWidgetBinding>()->CreateNewCustomBinding(nullptr, *Sequence->MovieScene));
	ASSERT_TRUE(Empty);
	EXPECT_TRUE(Empty->GetName().StartsWith(TEXT("VessaUIWidgetBinding")));
	// A sequence is not a widget, so it yields neither a path nor a presenter.
	Empty->InitializeFrom(Sequence);
	EXPECT_TRUE(Empty->WidgetPath.IsEmpty());
	EXPECT_TRUE(Empty->PresenterActor.ToSoftObjectPath().GetAssetPathString().IsEmpty());
}
