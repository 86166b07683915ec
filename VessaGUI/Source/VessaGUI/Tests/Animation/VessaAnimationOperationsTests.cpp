/*
 * Exercises what surrounds a play: lookup by name, start and finish notices, handles, the callback
 * proxy, event keys and nested sequences. Two recording classes write what they hear into string
 * logs, which the tests compare with the expected entries. FUserWidgetWorld puts a user widget
 * above the fixture's tree, so notices can be followed from a component up to its user widget.
 * Times follow from frames of 0.1 s against scenes at 30 ticks a second, so a key at tick 45 is
 * passed at 1.5 s.
 */
#include "VessaAnimationTestFixture.h"

#include "Animation/VessaUIAnimEventTrack.h"
#include "Animation/VessaUIAnimationLibrary.h"
#include "Animation/VessaUIAnimationPlayCallbackProxy.h"
#include "Animation/VessaUISequence.h"
#include "Animation/VessaUISequenceTrack.h"
#include "UserWidget/VessaWidgetTree.h"

#include <gtest/gtest.h>

using VessaAnimationTests::FAnimationWorld;

// Target for the dynamic delegates. Both handlers append to one log, so the number and order of
// calls can be checked together. They are declared with UFUNCTION because dynamic delegates find
// their function by name.
class UAnimationTestListener : public UObject
{
	UCLASS_BODY(UAnimationTestListener, UObject, VessaGUITests)

public:
	UFUNCTION(OnEvent, FUNC_None, "EventName")
	void OnEvent(FName EventName) { Log.Add(Prefix + EventName.ToString()); }
	UFUNCTION(OnFinished)
	void OnFinished() { Log.Add(Prefix + TEXT("Finished")); }

	// Put before each entry, so set it before the first event; it tells apart the entries of two
	// listeners that hear the same event.
	FString Prefix;
	TArray<FString> Log;
};

// Records the start and finish hooks that a user widget receives for its animations. The entry
// holds the object name and not the display name, for example "UserStarted Fade".
class UAnimationTestUserWidget : public UVessaUserWidget
{
	UCLASS_BODY(UAnimationTestUserWidget, UVessaUserWidget, VessaGUITests)

public:
	void OnAnimationStarted_Implementation(UMovieSceneSequence* Animation) override { Log.Add(TEXT("UserStarted ") + Animation->GetName()); }
	void OnAnimationFinished_Implementation(UMovieSceneSequence* Animation) override { Log.Add(TEXT("UserFinished ") + Animation->GetName()); }

	TArray<FString> Log;
};

namespace
{
// A user widget whose own component lists a UI sequence asset and whose tree root holds a
// second component with a widget animation, both named Name.
struct FUserWidgetWorld : FAnimationWorld
{
	// The base constructor has already made Root, Target and Component, so Root can be hung under
	// User here. Own then sits on the user widget and Component on the tree's root widget.
	FUserWidgetWorld()
	{
		User = NewObject<UAnimationTestUserWidget>(World);
		User->SetDisplayName(TEXT("User"));
		User->WidgetTree = NewObject<UVessaWidgetTree>(User);
		User->WidgetTree->RootWidget = Root;
		// Root is both the tree's RootWidget and a child of User, so it can be reached through the
		// widget tree and through the hierarchy.
		User->AddChild(Root);
		Own = User->AddComponent<UVessaWidgetAnimationComponent>();
	}
	UAnimationTestUserWidget* User = nullptr;
	UVessaWidgetAnimationComponent* Own = nullptr;
};
}

TEST(VessaUserWidgetAnimations, ByNameDisplayNamesWinWhenPlayingAndComponentOrderWinsWhenGetting)
{
	FUserWidgetWorld W;
	UVessaUISequence* Asset = NewObject<UVessaUISequence>(W.World, FName(TEXT("Pulse")));
	W.Own->SequenceAssets.Add(Asset);
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("PulseAnimation"));
	// The asset matches "Pulse" by object name and the animation by display name only, in another
	// case. One name therefore has two candidates, one in each component.
	Animation->SetDisplayName(TEXT("pulse"));

	const TArray<UVessaWidgetAnimationComponent*> Collected = W.User->CollectAnimationComponents();
	ASSERT_EQ(Collected.Num(), 2);
	// The user widget's own component comes before the one inside its tree. The lookup by
	// GetAnimationByName below depends on this order.
	EXPECT_EQ(Collected[0], W.Own);
	EXPECT_EQ(Collected[1], W.Component);

	// Playing prefers the display name, so the animation in the second component wins although the
	// asset's component comes first. GetAnimationByName goes by component order and answers with
	// the asset.
	const FVessaUIAnimationHandle Handle = W.User->PlayAnimationByName(TEXT("Pulse"));
	EXPECT_EQ(UVessaUIAnimationLibrary::GetAnimationFromHandle(Handle), Animation);
	EXPECT_EQ(W.User->GetAnimationByName(TEXT("Pulse")), Asset);
	EXPECT_EQ(W.User->FindAnimationComponentFor(Animation), W.Component);
	EXPECT_EQ(W.User->FindAnimationComponentFor(Asset), W.Own);
	EXPECT_TRUE(W.User->IsAnyAnimationPlaying());
	// The play runs on the component inside the tree, so stopping through the user widget has to
	// reach beyond its own component.
	W.User->StopAllAnimations();
	EXPECT_FALSE(W.User->IsAnyAnimationPlaying());
	EXPECT_FALSE(UVessaUIAnimationLibrary::IsAnimationHandleValid(Handle));
}

TEST(VessaUserWidgetAnimations, TheOwningUserWidgetHearsStartsAndEnds)
{
	FUserWidgetWorld W;
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"), W.Root, W.Own);
	W.User->PlayAnimation(Animation);
	// 2.5 s, past the end at 2 s, so the finish is due. The exact list also fails on a notice that
	// arrives twice.
	W.Frames(25);
	const TArray<FString> Expected = {TEXT("UserStarted Fade"), TEXT("UserFinished Fade")};
	EXPECT_EQ(W.User->Log, Expected);
}

TEST(VessaUserWidgetAnimations, BindingsRunOverACopyTakenAfterTheComponentEvent)
{
	FAnimationWorld W;
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
	UAnimationTestListener* Listener = NewObject<UAnimationTestListener>(W.World);
	FVessaUIAnimationDynamicEvent Delegate;
	Delegate.BindUFunction(Listener, FName(TEXT("OnFinished")));
	W.Component->BindToAnimationStarted(Animation, Delegate);
	// The same delegate bound twice counts twice: both calls are logged, and they arrive during
	// PlayAnimation, before any frame.
	W.Component->BindToAnimationStarted(Animation, Delegate);
	W.Component->PlayAnimation(Animation);
	EXPECT_EQ(Listener->Log.Num(), 2);
	W.Component->UnbindFromAnimationStarted(Animation, Delegate);
	W.Component->BindToAnimationFinished(Animation, Delegate);
	// Clears whatever started bindings remain for the animation. The finished binding added just
	// before must survive, which the single remaining entry confirms.
	W.Component->UnbindAllFromAnimationStarted(Animation);
	ASSERT_EQ(W.Component->AnimationCallbacks.Num(), 1);
	EXPECT_EQ(W.Component->AnimationCallbacks[0].Event, EVessaUIAnimationEvent::Finished);
	// A null animation is accepted without a crash and adds no entry.
	W.Component->BindToAnimationStarted(nullptr, Delegate);
	EXPECT_EQ(W.Component->AnimationCallbacks.Num(), 1);
}

// Runs the proxy to its natural end and to an early stop. In both cases the handle turns invalid
// first, and Finished follows on the next tick of the core ticker.
TEST(VessaAnimationProxy, FinishedArrivesOneCoreTickAfterTheEndOrAStop)
{
	for (const bool bStopAll : {false, true})
	{
		FAnimationWorld W;
		UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
		UAnimationTestListener* Listener = NewObject<UAnimationTestListener>(W.World);
		FVessaUIAnimationHandle Result;
		UVessaUIAnimationPlayCallbackProxy* Proxy = UVessaUIAnimationPlayCallbackProxy::NewPlayAnimationProxyObject(Result, W.Root, Animation);
		ASSERT_TRUE(Proxy);
		EXPECT_TRUE(Proxy->HasAnyFlags(RF_StrongRefOnFrame));
		EXPECT_EQ(Proxy->GetOuter(), GetTransientPackage());
		// Bound only after the proxy has started the play, which works because Finished is never
		// sent from inside the creating call.
		Proxy->Finished.AddDynamic(Listener, &UAnimationTestListener::OnFinished);
		EXPECT_TRUE(UVessaUIAnimationLibrary::IsAnimationHandleValid(Result));
		if (bStopAll)
		{
			W.Component->StopAllAnimations();
		}
		else
		{
			// Steps the world by hand, since W.Frame would also tick the core ticker and deliver
			// Finished inside the loop. The cap of 40 frames is 4 s, twice the animation's length,
			// so a play that never ends fails the test instead of hanging it.
			for (int32 Frame = 0; Frame < 40 && UVessaUIAnimationLibrary::IsAnimationHandleValid(Result); ++Frame)
			{
				++GFrameCounter;
				W.World->Tick(LEVELTICK_All, 0.1f);
			}
		}
		EXPECT_TRUE(Listener->Log.IsEmpty()) << bStopAll;
		FTSTicker::GetCoreTicker().Tick(0.1f);
		EXPECT_EQ(Listener->Log.Num(), 1) << bStopAll;
		// A second tick must stay silent: the notice is sent once.
		FTSTicker::GetCoreTicker().Tick(0.1f);
		EXPECT_EQ(Listener->Log.Num(), 1) << bStopAll;
	}
}

TEST(VessaAnimationProxy, HandlesCompareByPlayerAndSerial)
{
	FAnimationWorld W;
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"));
	EXPECT_TRUE(UVessaUIAnimationLibrary::EqualAnimationHandles(FVessaUIAnimationHandle(), FVessaUIAnimationHandle()));
	const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation);
	// Same player but the next serial: a handle to one play must not equal a handle to another
	// play on the same player.
	EXPECT_FALSE(UVessaUIAnimationLibrary::EqualAnimationHandles(Handle, FVessaUIAnimationHandle(Handle.GetPlayer(), Handle.GetSerial() + 1)));
	EXPECT_FALSE(UVessaUIAnimationLibrary::IsAnimationHandleValid(FVessaUIAnimationHandle()));
	// No widget: the default handle, and Finished on the next frame.
	FVessaUIAnimationHandle Result;
	UAnimationTestListener* Listener = NewObject<UAnimationTestListener>(W.World);
	// With a null widget nothing can play, yet the proxy is still created. The delayed notice lets
	// a caller bind afterwards and still hear that it is over.
	UVessaUIAnimationPlayCallbackProxy* Proxy = UVessaUIAnimationPlayCallbackProxy::NewPlayAnimationTimeRangeProxyObject(Result, nullptr, Animation, 0.0f, 0.0f);
	Proxy->Finished.AddDynamic(Listener, &UAnimationTestListener::OnFinished);
	EXPECT_EQ(Result, FVessaUIAnimationHandle());
	FTSTicker::GetCoreTicker().Tick(0.1f);
	EXPECT_EQ(Listener->Log.Num(), 1);
}

TEST(VessaAnimationEvents, PlayingAcrossAKeyTellsTheComponentThenTheUserWidget)
{
	FUserWidgetWorld W;
	UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(TEXT("Fade"), W.Root, W.Own);
	UVessaUIAnimEventTrack* Track = Animation->MovieScene->AddTrack<UVessaUIAnimEventTrack>();
	UVessaUIAnimEventSection* Section = static_cast<UVessaUIAnimEventSection*>(Track->CreateNewSection());
	Track->AddSection(*Section);
	// Tick 30 is 1 s. The track is added without a binding, so the event belongs to the animation
	// as a whole and not to a widget.
	Section->EventChannel.AddKey(FFrameNumber(30), TEXT("Ping"));
	Section->EventChannel.AddKey(FFrameNumber(45), TEXT(""));
	UAnimationTestListener* Log = NewObject<UAnimationTestListener>(W.World);
	UAnimationTestListener* UserLog = NewObject<UAnimationTestListener>(W.World);
	UserLog->Log = {};
	UserLog->Prefix = TEXT("User ");
	Log->Prefix = TEXT("Component ");
	W.Own->OnAnimationEvent.AddDynamic(Log, &UAnimationTestListener::OnEvent);
	W.User->OnAnimationEvent.AddDynamic(UserLog, &UAnimationTestListener::OnEvent);

	// Scrubbing or jumping across the key says nothing.
	const FVessaUIAnimationHandle Handle = W.Own->PlayAnimation(Animation);
	// The event track alone takes the play off the direct road, as the opacity section still
	// covers the whole range without easing.
	EXPECT_FALSE(Handle.GetPlayer()->HasDirectEvaluator());
	W.Own->SetAnimationCurrentTime(Handle, 1.5f);
	EXPECT_TRUE(Log->Log.IsEmpty());
	// Jumps back to 0.5 s; eight frames then run to 1.3 s, which passes the key at 1 s once and
	// stops short of the one at 1.5 s.
	W.Own->SetAnimationCurrentTime(Handle, 0.5f);
	W.Frames(8);
	EXPECT_EQ(Log->Log, TArray<FString>({TEXT("Component Ping")}));
	EXPECT_EQ(UserLog->Log, TArray<FString>({TEXT("User Ping")}));
	// The values still follow their keys on the entity road.
	EXPECT_NEAR(W.Root->GetRenderOpacity(), 1.3f / 2.0f, 1e-3);
}

TEST(VessaAnimationEvents, EachPlayTellsItsOwnKeysOnceWhilePlaysShareTheEngine)
{
	FUserWidgetWorld W;
	// Two plays on the engine's road, one key each at 1.5 s; a third play with no keys.
	const auto WithKey = [&W](const TCHAR* Name, UVessaWidget* Bound) {
		UVessaWidgetAnimation* Animation = W.MakeOpacityAnimation(Name, Bound, W.Own);
		UVessaUIAnimEventTrack* Track = Animation->MovieScene->AddTrack<UVessaUIAnimEventTrack>();
		UVessaUIAnimEventSection* Section = static_cast<UVessaUIAnimEventSection*>(Track->CreateNewSection());
		Track->AddSection(*Section);
		Section->EventChannel.AddKey(FFrameNumber(45), Name);
		return Animation;
	};
	UVessaWidgetAnimation* First = WithKey(TEXT("First"), W.Root);
	UVessaWidgetAnimation* Second = WithKey(TEXT("Second"), W.Target);
	UVessaWidgetAnimation* Quiet = W.MakeOpacityAnimation(TEXT("Quiet"), W.Root, W.Own);
	UAnimationTestListener* Log = NewObject<UAnimationTestListener>(W.World);
	W.Own->OnAnimationEvent.AddDynamic(Log, &UAnimationTestListener::OnEvent);
	const FVessaUIAnimationHandle FirstHandle = W.Own->PlayAnimation(First);
	const FVessaUIAnimationHandle SecondHandle = W.Own->PlayAnimation(Second);
	EXPECT_FALSE(FirstHandle.GetPlayer()->HasDirectEvaluator());
	EXPECT_FALSE(SecondHandle.GetPlayer()->HasDirectEvaluator());
	// 1.6 s, one frame past both keys. The entries follow the order in which the plays were
	// started.
	W.Frames(16);
	EXPECT_EQ(Log->Log, TArray<FString>({TEXT("First"), TEXT("Second")}));
	// Another play's evaluation between frames passes no key of theirs again.
	W.Own->PlayAnimation(Quiet);
	// Moves only the second play, from 1.6 s to 1.7 s. The next frame takes it to 1.8 s, hence an
	// opacity of 0.9, and neither key may fire again.
	W.Own->SetAnimationCurrentTime(SecondHandle, 1.7f);
	W.Frames(1);
	EXPECT_EQ(Log->Log, TArray<FString>({TEXT("First"), TEXT("Second")}));
	EXPECT_NEAR(W.Target->GetRenderOpacity(), 1.8f / 2.0f, 1e-3);
}

TEST(VessaUISequenceTracks, ANestedSequencesRootStandsForTheParentBindingWhileItsSectionPlays)
{
	FAnimationWorld W;
	UVessaWidgetAnimation* Parent = W.MakeOpacityAnimation(TEXT("Parent"), W.Root);
	UMovieScene* Scene = Parent->MovieScene;
	const FGuid TargetBinding = Scene->AddPossessable(TEXT("Target"), UVessaWidget::StaticClass());
	Parent->BindPossessableObject(TargetBinding, *W.Target, W.Root);

	// The nested sequence binds nothing itself: its root is only what the parent's binding is.
	UVessaUISequence* Nested = NewObject<UVessaUISequence>(W.World, FName(TEXT("Nested")));
	UMovieScene* NestedScene = Nested->MovieScene;
	// The same tick rate as the parent, so tick numbers mean the same time in both scenes.
	NestedScene->SetTickResolutionDirectly(FFrameRate(30, 1));
	NestedScene->SetDisplayRate(FFrameRate(30, 1));
	NestedScene->SetPlaybackRange(FFrameNumber(0), 60);
	Nested->RootBindingGuid = NestedScene->AddPossessable(TEXT("Root"), UVessaWidget::StaticClass());
	UMovieSceneFloatTrack* Fade = NestedScene->AddTrack<UMovieSceneFloatTrack>(Nested->RootBindingGuid);
	Fade->SetPropertyNameAndPath(FName(TEXT("RenderOpacity")), TEXT("RenderOpacity"));
	UMovieSceneFloatSection* Keys = static_cast<UMovieSceneFloatSection*>(Fade->AddNewSection());
	Keys->SetRange(TRange<FFrameNumber>(FFrameNumber(0), FFrameNumber(60)));
	Keys->FloatCurve.AddLinearKey(FFrameNumber(0), 1.0f);
	// Runs against the parent's ramp: at 0.5 s the nested keys give 0.75 and the parent's give
	// 0.25, so a value written to the wrong widget is noticed.
	Keys->FloatCurve.AddLinearKey(FFrameNumber(60), 0.0f);

	// Hung on the binding for Target, which makes Target the object that the nested root stands
	// for.
	UVessaUISequenceTrack* Track = Scene->AddTrack<UVessaUISequenceTrack>(TargetBinding);
	UVessaUISequenceSection* Section = static_cast<UVessaUISequenceSection*>(Track->CreateNewSection());
	Section->SetSequence(Nested);
	Section->SetRange(TRange<FFrameNumber>(FFrameNumber(0), FFrameNumber(60)));
	Track->AddSection(*Section);

	// The second round checks that stopping leaves the nested binding fit to be resolved again.
	// Target is reset to 0.25 each time, so 0.75 cannot be left over from the first round.
	for (const TCHAR* Round : {TEXT("first play"), TEXT("replay")})
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Round));
		W.Target->SetRenderOpacity(0.25f);
		const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Parent);
		W.Frames(5);
		EXPECT_NEAR(W.Target->GetRenderOpacity(), 1.0f - 0.5f / 2.0f, 1e-3) << "the nested keys reach the parent's target";
		EXPECT_NEAR(W.Root->GetRenderOpacity(), 0.5f / 2.0f, 1e-3);
		W.Component->StopAnimation(Handle);
		W.Frames(1);
		EXPECT_FALSE(UVessaUIAnimationLibrary::IsAnimationHandleValid(Handle));
	}
}
