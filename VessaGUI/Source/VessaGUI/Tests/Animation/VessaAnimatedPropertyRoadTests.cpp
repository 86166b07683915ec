/*
 * Plays a two-second opacity ramp, and once a colour, to check the two roads by which an animation
 * writes a property: a direct evaluator held by the player, or the engine's entity evaluation. A
 * test builds a FAnimationWorld, shapes the animation before PlayAnimation, steps frames of 0.1 s
 * and reads the widget back. Such a frame is 3 of the 60 ticks, so the opacity ramp gains 0.05 a
 * frame on either road. W.Section points at the section of the last opacity animation made, and
 * console variables outlive a test, so they are set through FScopedCVar.
 */
#include "VessaAnimationTestFixture.h"

#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaVisual.h"
#include "../VessaWidgetTestTypes.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

using VessaAnimationTests::FAnimationWorld;
using VessaAnimationTests::FScopedCVar;

TEST(VessaAnimatedPropertyRoads, EasingOrAShortSectionTakesTheEntityRoadWithTheSameValues)
{
	const struct
	{
		const TCHAR* Name;
		int32 EaseIn;
		// The end is exclusive: 59 leaves the last of the 60 playback ticks uncovered. The keys
		// stay at 0 and 60, so tick 30 still reads 0.5.
		int32 SectionEnd;
	} Cases[] = {{TEXT("EaseIn"), 1, 60}, {TEXT("Short"), 0, 59}};
	for (const auto& Case : Cases)
	{
		FAnimationWorld W;
		UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
		W.Section->Easing.bManualEaseIn = Case.EaseIn > 0;
		// An ease-in of one tick is over long before tick 30, so it changes the road taken but not
		// the value compared.
		W.Section->Easing.ManualEaseInDuration = Case.EaseIn;
		W.Section->SetRange(TRange<FFrameNumber>(FFrameNumber(0), FFrameNumber(Case.SectionEnd)));
		const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation);
		EXPECT_FALSE(Handle.GetPlayer()->HasDirectEvaluator()) << Case.SectionEnd;
		W.Frames(10);
		EXPECT_NEAR(W.Target->GetRenderOpacity(), 0.5f, 1e-3) << Case.SectionEnd;
		EXPECT_FALSE(Handle.GetPlayer()->TickedLite()) << Case.SectionEnd;
	}
}

TEST(VessaAnimatedPropertyRoads, RestoreStatePutsBackTheValueBeforeTheFirstWriteOnBothRoads)
{
	for (const bool bDirect : {true, false})
	{
		// Declared before the world, so it is destroyed after it: the whole play, teardown
		// included, runs under one setting.
		FScopedCVar Direct(TEXT("VessaUI.Animation.DirectEvaluation"), bDirect ? 1 : 0);
		FAnimationWorld W;
		W.Target->SetRenderOpacity(0.75f);
		UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
		// The last argument asks for the state to be restored on stop. The starting 0.75 differs
		// from the 0.25 reached at 0.5 s, so a missing restore would show.
		const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation, 0.0f, 1, EVessaUIAnimationPlayMode::Forward, 1.0f, true);
		EXPECT_EQ(Handle.GetPlayer()->HasDirectEvaluator(), bDirect);
		W.Frames(5);
		EXPECT_NEAR(W.Target->GetRenderOpacity(), 0.25f, 1e-3) << bDirect;
		W.Component->StopAnimation(Handle);
		EXPECT_FLOAT_EQ(W.Target->GetRenderOpacity(), 0.75f) << bDirect;
	}
}

TEST(VessaAnimatedPropertyRoads, TurningDirectEvaluationOffMidPlayHandsTheInstanceToTheEngine)
{
	FAnimationWorld W;
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
	const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation);
	W.Frames(5);
	ASSERT_TRUE(Handle.GetPlayer()->HasDirectEvaluator());
	{
		FScopedCVar Direct(TEXT("VessaUI.Animation.DirectEvaluation"), 0);
		W.Frames(5);
		EXPECT_FALSE(Handle.GetPlayer()->HasDirectEvaluator());
		// Five frames on each road make 1 s, hence 0.5. A hand-over that restarted the play would
		// show 0.25 here.
		EXPECT_NEAR(W.Target->GetRenderOpacity(), 0.5f, 1e-3);
		EXPECT_TRUE(W.Component->IsAnimationPlaying(Handle));
	}
}

TEST(VessaAnimatedPropertyRoads, AnEightBitColourIsKeyedLinearAndWrittenSRGB)
{
	FAnimationWorld W;
	UVessaVisual* Visual = W.Target->CreateNewVisual(UTestVisual::StaticClass());
	ASSERT_TRUE(Visual);
	UVessaWidgetAnimation* Animation = NewObject<UVessaWidgetAnimation>(W.Component, FName(TEXT("Tint")));
	UMovieScene* Scene = Animation->MovieScene;
	Scene->SetTickResolutionDirectly(FFrameRate(30, 1));
	Scene->SetPlaybackRange(FFrameNumber(0), 60);
	const FGuid Guid = Scene->AddPossessable(TEXT("Visual"), UVessaVisual::StaticClass());
	Animation->BindPossessableObject(Guid, *Visual, W.Root);
	UMovieSceneColorTrack* Track = Scene->AddTrack<UMovieSceneColorTrack>(Guid);
	Track->SetPropertyNameAndPath(FName(TEXT("Color")), TEXT("Color"));
	UMovieSceneColorSection* Section = static_cast<UMovieSceneColorSection*>(Track->AddNewSection());
	Section->SetRange(TRange<FFrameNumber>::All());
	// Linear 0.5 is sRGB 188; a linear mix of the bytes would give 128.
	Section->RedCurve.AddLinearKey(FFrameNumber(0), 0.5f);
	Section->GreenCurve.SetDefault(0.0f);
	Section->BlueCurve.SetDefault(1.0f);
	Section->AlphaCurve.SetDefault(1.0f);
	W.Component->SequenceArray.Add(Animation);
	const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation);
	EXPECT_TRUE(Handle.GetPlayer()->HasDirectEvaluator());
	// Read without stepping a frame, so PlayAnimation itself must have written the first value.
	// Only red tells the conversions apart: 1.055 × 0.5^(1/2.4) − 0.055 is about 0.735, or 188 of
	// 255, whereas 0 and 1 map to 0 and 255 either way.
	const FColor Written = Visual->GetColor();
	EXPECT_EQ(Written.R, 188);
	EXPECT_EQ(Written.G, 0);
	EXPECT_EQ(Written.B, 255);
}

TEST(VessaAnimatedPropertyRoads, AnyDeletionMakesTheKeptBoundObjectBeLookedUpAgain)
{
	FScopedCVar Verify(TEXT("r.VessaUI.VerifyKeptPointers"), 1);
	FAnimationWorld W;
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
	const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation);
	W.Frame();
	const FVessaDirectPropertyTrack& Track = Handle.GetPlayer()->GetDirectEvaluator()->GetTracks()[0];
	EXPECT_EQ(Track.KeptBoundObject, W.Target);
	const int64 Kept = Track.KeptEpoch;
	// The count is shared by the whole process, so it is compared with this earlier reading and
	// not with zero.
	const int64 Failures = VessaGUI::GetKeptPointerVerificationFailures();
	// Any object deleted, not only a UI one.
	W.World->AddToRoot();
	// The collection below frees what nothing references. Rooting the world and the root widget
	// keeps the tree alive through it, and the assert on W.Target confirms that before the next
	// frame uses it.
	W.Root->AddToRoot();
	UObject* Doomed = NewObject<UVessaWidget>(GetTransientPackage());
	Doomed->MarkAsGarbage();
	CollectGarbage();
	W.Root->RemoveFromRoot();
	W.World->RemoveFromRoot();
	ASSERT_TRUE(IsValid(W.Target));
	W.Frame();
	// A new epoch with the same pointer means the object was looked up again and found to be the
	// same one.
	EXPECT_NE(Track.KeptEpoch, Kept);
	EXPECT_EQ(Track.KeptBoundObject, W.Target);
	EXPECT_EQ(VessaGUI::GetKeptPointerVerificationFailures(), Failures);
}

TEST(VessaAnimatedPropertyRoads, AWeightBlendsThePlayWithTheValueBeforeItOnTheEngineRoad)
{
	FAnimationWorld W;
	W.Target->SetRenderOpacity(0.2f);
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
	const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation, 0.0f, 1, EVessaUIAnimationPlayMode::Forward, 1.0f, true);
	W.Frames(2);
	ASSERT_TRUE(Handle.GetPlayer()->HasDirectEvaluator());
	// The weight takes the play off the direct road midway, so the blend needs the 0.2 from before
	// the play and not the 0.1 reached after two frames.
	W.Component->SetAnimationWeight(Handle, 0.5f);
	W.Frames(8);
	// 1 s into a 0 → 1 ramp over 2 s, at half weight against the 0.2 before the play.
	EXPECT_FALSE(Handle.GetPlayer()->HasDirectEvaluator());
	EXPECT_NEAR(W.Target->GetRenderOpacity(), 0.5f * 0.5f + 0.5f * 0.2f, 1e-3);
	W.Component->ClearAnimationWeight(Handle);
	W.Frames(5);
	// 1.5 s into the ramp at full weight again: the time kept running while the weight was set.
	EXPECT_NEAR(W.Target->GetRenderOpacity(), 0.75f, 1e-3);
	W.Component->StopAnimation(Handle);
	EXPECT_FLOAT_EQ(W.Target->GetRenderOpacity(), 0.2f);

	// A weight of 0 from the start leaves the value as it was.
	const FVessaUIAnimationHandle Quiet = W.Component->PlayAnimation(Animation, 0.0f, 1, EVessaUIAnimationPlayMode::Forward, 1.0f, true);
	W.Component->SetAnimationWeight(Quiet, 0.0f);
	W.Frames(10);
	EXPECT_NEAR(W.Target->GetRenderOpacity(), 0.2f, 1e-3);
}

