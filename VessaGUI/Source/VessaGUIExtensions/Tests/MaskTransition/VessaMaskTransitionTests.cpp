// The mask transition on real widgets of a game world: the masks it installs, the order textures
// it generates and caches, and its tweened playback driven by the world's tween manager.
#include "Library/VessaUIBPLibrary.h"
#include "MaskTransition/VessaMaskTransition.h"
#include "MaskTransition/VessaMaskTransitionOrder.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "VessaExtensionsTestWorld.h"
#include "VessaTweener.h"

#include <cmath>
#include <limits>

namespace VessaMaskTransitionTests
{
// Writes each event with the world time to two decimals, so one string comparison checks which
// event came, in which order and when.
class UScreenTransitionListener : public UObject
{
	UCLASS_BODY(UScreenTransitionListener, UObject, VessaGUIExtensionsTests)

public:
	UFUNCTION(Covered)
	void Covered() { Log.Add(FString::Printf(TEXT("covered %.2f"), Clock())); }
	UFUNCTION(Finished)
	void Finished() { Log.Add(FString::Printf(TEXT("finished %.2f"), Clock())); }

	float Clock() const { return float(GetWorld()->GetTimeSeconds()); }
	// The test has to set World right after creating the listener, since Clock dereferences the
	// result when an event fires.
	UWorld* GetWorld() const override { return World; }

	UWorld* World = nullptr;
	TArray<FString> Log;
};

// Binds by name, so the text must match a UFUNCTION of the listener; a typing error shows up only
// at run time.
FVessaScreenTransitionEvent Bound(UObject* Listener, const TCHAR* Function)
{
	FVessaScreenTransitionEvent Event;
	Event.BindUFunction(Listener, FName(Function));
	return Event;
}
} // namespace VessaMaskTransitionTests

namespace MTT = VessaMaskTransitionTests;

class FVessaMaskTransitionWorld : public VessaExtensionsTests::FExtensionsWorld
{
protected:
	// The transition is added after the tree has started and the size is set. A width of 0 is
	// allowed, and one test relies on it. Target is kept for the checks on the widget itself.
	UVessaMaskTransition* MakeTransition(float Width, float Height)
	{
		Target = VessaExtensionsTests::MakeWidget(World, TEXT("Target"));
		Root->AddChild(Target);
		Target->SetWidth(Width);
		Target->SetHeight(Height);
		VessaExtensionsTests::StartTree(Root);
		return UVessaMaskTransition::FindOrAdd(Target);
	}
	// Frames of 0.1 s until the world clock reaches the time.
	void RunUntil(double Seconds)
	{
		// The tolerance absorbs the rounding of summed 0.1 s steps, which could otherwise cost one
		// frame more. The clock can pass the asked time by almost a frame: from 0, RunUntil(0.35)
		// stops at 0.4.
		while (World->GetTimeSeconds() < Seconds - 1e-6)
		{
			Frame(0.1f);
		}
	}

	UVessaWidget* Target = nullptr;
};

TEST_F(FVessaMaskTransitionWorld, TheMaskFollowsProgressFromNoneToHidingEverything)
{
	UVessaMaskTransition* Transition = MakeTransition(200.0f, 100.0f);
	ASSERT_NE(Transition, nullptr);
	EXPECT_EQ(UVessaMaskTransition::FindOrAdd(Target), Transition) << "one component per widget";
	EXPECT_TRUE(Transition->IsFullyShown());
	EXPECT_FALSE(Transition->IsMaskInstalled()) << "fully shown costs no mask at all";
	EXPECT_FALSE(Target->IsClipMaskOverrideActive());

	Transition->SetProgress(0.0f);
	ASSERT_TRUE(Transition->IsMaskInstalled());
	EXPECT_TRUE(Target->IsClipMaskOverrideActive());
	// Progress 0 uses one shared mask that hides everything, whatever the preset, so it can be
	// compared as a whole.
	EXPECT_EQ(Target->GetClipMaskInEffect(), UVessaMaskTransition::HideAllMask());
	// The hit tests are asked after a frame, once the changed mask has gone through an update.
	Frame();
	EXPECT_FALSE(Target->IsPointVisibleOnClip(Target->GetWorldLocation())) << "a hidden widget takes no hit";
	Transition->SetProgress(1.0f);
	Frame();
	EXPECT_TRUE(Target->IsPointVisibleOnClip(Target->GetWorldLocation()));
	Transition->SetProgress(0.0f);

	// A wipe half way: the soft edge straddles the middle.
	Transition->SetProgress(0.5f);
	const FVessaClipMask& Wipe = Target->GetClipMaskInEffect();
	EXPECT_EQ(Wipe.Source, EVessaClipMaskSource::Procedural);
	EXPECT_EQ(Wipe.Pattern, EVessaClipMaskPattern::Linear);
	// The formula in the iris test, with a range of 1 and an edge of 0.08, gives 1 + 0.08 - 0.5 x
	// 1.16 = 0.5.
	EXPECT_NEAR(Wipe.Threshold, 0.5f, 1e-6f);
	EXPECT_NEAR(Wipe.Softness, 0.08f, 1e-6f);
	EXPECT_TRUE(Wipe.bReverse);
	EXPECT_EQ(Wipe.HitTest, EVessaClipMaskHitTest::Mask);
	Transition->SetInvert(true);
	// Half way through, the inverted threshold is 0.5 as well. Only the flipped direction tells
	// the two masks apart, which is why bReverse is checked next.
	EXPECT_NEAR(Target->GetClipMaskInEffect().Threshold, 0.5f, 1e-6f);
	EXPECT_FALSE(Target->GetClipMaskInEffect().bReverse);

	// Back to shown, or switched off: the mask comes off again.
	Transition->SetProgress(0.0f);
	EXPECT_FALSE(Transition->IsMaskInstalled()) << "inverted, 0 is fully shown";
	// The same progress of 0 now means hidden, so changing the flag alone has to bring the mask
	// back.
	Transition->SetInvert(false);
	EXPECT_TRUE(Transition->IsMaskInstalled());
	// Progress is still 0 here: a disabled transition gives up its override even though the widget
	// would be hidden.
	Transition->SetEnabled(false);
	EXPECT_FALSE(Target->IsClipMaskOverrideActive());

	struct FClamp
	{
		int32 Count;
		int32 Stored;
	};
	// Counts are kept within 1 to 256. The component is disabled by now, and its setters still
	// clamp and store.
	for (const FClamp& Case : {FClamp{0, 1}, FClamp{1000, 256}, FClamp{-5, 1}, FClamp{12, 12}})
	{
		Transition->SetCount(Case.Count);
		EXPECT_EQ(Transition->GetCount(), Case.Stored) << Case.Count;
	}
	Transition->SetSoftness(0.9f);
	EXPECT_FLOAT_EQ(Transition->GetSoftness(), 0.5f);
	Transition->SetGrain(0.0f);
	EXPECT_FLOAT_EQ(Transition->GetGrain(), 1.0f);
	Transition->SetSeed(-3);
	EXPECT_EQ(Transition->GetSeed(), 0);
}

TEST_F(FVessaMaskTransitionWorld, MasksThatCannotBeBuiltHideTheWidget)
{
	// Without a width there is no aspect to build a mask from. The widget is then hidden rather
	// than shown whole in the middle of a transition.
	UVessaMaskTransition* Transition = MakeTransition(0.0f, 100.0f);
	Transition->SetProgress(0.5f);
	EXPECT_EQ(Target->GetClipMaskInEffect(), UVessaMaskTransition::HideAllMask()) << "zero width";

	// A texture preset without a texture counts as a wipe; with one it samples it.
	Target->SetWidth(200.0f);
	Transition->SetPreset(EVessaMaskTransitionPreset::Texture);
	// Falls back to the default wipe instead of hiding, because a missing texture still leaves a
	// usable size.
	EXPECT_EQ(Target->GetClipMaskInEffect().Pattern, EVessaClipMaskPattern::Linear);
	EXPECT_EQ(Target->GetClipMaskInEffect().Source, EVessaClipMaskSource::Procedural);
	UTexture2D* Order = VessaExtensionsTests::MakeSolidTexture(4, 4, FColor(128, 128, 128, 255));
	// Setting the texture is enough to replace the fallback; neither a frame nor Refresh is
	// needed.
	Transition->SetTexture(Order, EVessaClipMaskChannel::Green);
	const FVessaClipMask& Textured = Target->GetClipMaskInEffect();
	EXPECT_EQ(Textured.Source, EVessaClipMaskSource::Texture);
	EXPECT_EQ(Textured.Texture.Get(), Order);
	EXPECT_EQ(Textured.Channel, EVessaClipMaskChannel::Green);
	EXPECT_EQ(Textured.HitTest, EVessaClipMaskHitTest::Bounds) << "only procedural masks are hit-tested by shape";
}

TEST_F(FVessaMaskTransitionWorld, IrisRangeRunsFromItsCentreToTheFarthestCorner)
{
	UVessaMaskTransition* Transition = MakeTransition(200.0f, 100.0f);
	Transition->SetPreset(EVessaMaskTransitionPreset::Iris);
	Transition->SetCentre(FVector2D(0.0, 0.0));
	Transition->SetProgress(0.5f);
	const FVessaClipMask& Iris = Target->GetClipMaskInEffect();
	EXPECT_EQ(Iris.Pattern, EVessaClipMaskPattern::Radial);
	// The widget is 200 / 100 = 2 times as wide as tall; scaling Y by that keeps the iris a
	// circle.
	EXPECT_EQ(Iris.Scale, FVector2D(1.0, 2.0));
	// 0 at the corner the centre names, 2 x sqrt(1 + (h / w)^2) at the opposite one.
	const float Hi = 2.0f * std::sqrt(1.25f);
	// Softness is a share of the whole range: 2.236 x 0.08 = 0.179.
	const float Edge = Hi * 0.08f;
	EXPECT_NEAR(Iris.Softness, Edge, 1e-5f);
	// Progress moves the threshold across the range plus one edge at either end, so nothing shows
	// at 0 and nothing is cut off at 1. Here it runs from 1.179 down to -1.415, and half way it is
	// -0.118: a threshold below 0 is valid and must not be clamped.
	EXPECT_NEAR(Iris.Threshold, 1.0f + Edge - 0.5f * (Hi + 2.0f * Edge), 1e-5f);
	// From the middle to the corner, measured in widths: half of 1 across and half of 0.5 down.
	EXPECT_EQ(Iris.Offset, FVector2D(0.5, 0.25));

	// Centred, the range starts at 0 in the middle and ends at the corners, at 2 x sqrt(0.5^2 + 0.25^2).
	Transition->SetCentre(FVector2D(0.5, 0.5));
	// The farthest corner is now half as far away, so the range and with it the edge are halved:
	// 1.118 x 0.08 = 0.089.
	EXPECT_NEAR(Target->GetClipMaskInEffect().Softness, std::sqrt(1.25f) * 0.08f, 1e-5f);
}

TEST_F(FVessaMaskTransitionWorld, OrderTexturesAreMadeOncePerKey)
{
	UVessaMaskTransition* Transition = MakeTransition(200.0f, 100.0f);
	// Needs a progress between the ends, since fully shown installs no mask that would use a
	// texture.
	Transition->SetProgress(0.5f);
	struct FCase
	{
		EVessaMaskTransitionPreset Preset;
		int32 Size;
		TextureFilter Filter;
	};
	for (const FCase& Case : {FCase{EVessaMaskTransitionPreset::Checker, 64, TF_Nearest}, FCase{EVessaMaskTransitionPreset::Ink, 256, TF_Bilinear},
			 FCase{EVessaMaskTransitionPreset::Shatter, 512, TF_Bilinear}})
	{
		Transition->SetPreset(Case.Preset);
		UTexture2D* Made = Transition->GetGeneratedOrderTexture();
		ASSERT_NE(Made, nullptr);
		EXPECT_EQ(Target->GetClipMaskInEffect().Texture.Get(), Made);
		EXPECT_EQ(Made->GetSizeX(), Case.Size);
		EXPECT_EQ(Made->GetPixelFormat(), PF_R16F);
		// The checker is read without filtering: blending across a cell border would mix the early
		// ramp of one cell with the late ramp of its neighbour.
		EXPECT_EQ(Made->Filter, Case.Filter);
		// The texels are order values, not colours; an sRGB conversion would bend them and shift
		// when each part shows.
		EXPECT_FALSE(Made->SRGB);
	}
	EXPECT_EQ(Target->GetClipMaskInEffect().HitTest, EVessaClipMaskHitTest::Bounds);

	// The ink blot depends on centre, seed and aspect only.
	Transition->SetPreset(EVessaMaskTransitionPreset::Ink);
	UTexture2D* Ink = Transition->GetGeneratedOrderTexture();
	// The count is not an input of the ink blot, so even with a forced refresh the same pointer
	// must come back.
	Transition->SetCount(3);
	Transition->Refresh();
	EXPECT_EQ(Transition->GetGeneratedOrderTexture(), Ink) << "equal inputs reuse the texture";
	Transition->SetSeed(7);
	EXPECT_NE(Transition->GetGeneratedOrderTexture(), Ink);
	UTexture2D* Seeded = Transition->GetGeneratedOrderTexture();
	// Resizing the widget is enough: the mask is rebuilt for 100 x 100 without a call on the
	// transition.
	Target->SetWidth(100.0f);
	EXPECT_NE(Transition->GetGeneratedOrderTexture(), Seeded) << "another aspect";

	// The largest seed still gives a field (its derived seeds wrap).
	for (const EVessaMaskTransitionPreset Preset : {EVessaMaskTransitionPreset::Ink, EVessaMaskTransitionPreset::Shatter})
	{
		Transition->SetPreset(Preset);
		Transition->SetSeed(std::numeric_limits<int32>::max());
		EXPECT_EQ(Transition->GetSeed(), std::numeric_limits<int32>::max());
		ASSERT_NE(Transition->GetGeneratedOrderTexture(), nullptr);
		EXPECT_EQ(Target->GetClipMaskInEffect().Texture.Get(), Transition->GetGeneratedOrderTexture());
	}
}

TEST(VessaMaskTransitionOrder, FieldsSpanZeroToOneAndOrderAsDescribed)
{
	TArray<float> Checker;
	VessaMaskTransitionOrder::BuildCheckerOrder(Checker);
	// Two by two cells of 32 texels, the smallest piece that repeats as a checkerboard.
	ASSERT_EQ(Checker.Num(), 64 * 64);
	// Ramps are taken at texel centres: the first is 0.5 / 32 x 0.5 = 0.0078, the last of an even
	// cell 0.492 and the first of an odd cell 0.508, so the odd cells start just after the even
	// ones are done.
	EXPECT_FLOAT_EQ(Checker[0], 0.5f / 32.0f * 0.5f);
	EXPECT_FLOAT_EQ(Checker[31], 31.5f / 32.0f * 0.5f) << "even cells ramp through 0..0.5";
	EXPECT_FLOAT_EQ(Checker[32], (0.5f / 32.0f + 1.0f) * 0.5f) << "odd cells through 0.5..1";
	// One cell right and one down is an even cell again.
	EXPECT_FLOAT_EQ(Checker[32 * 64 + 32], Checker[0]);

	for (const bool bShatter : {false, true})
	{
		TArray<float> Field;
		if (bShatter)
		{
			VessaMaskTransitionOrder::BuildShatterOrder(FVector2D(0.5, 0.5), 2.0f, 3, 16, Field);
		}
		else
		{
			VessaMaskTransitionOrder::BuildInkOrder(FVector2D(0.5, 0.5), 2.0f, 3, Field);
		}
		const int32 N = bShatter ? 512 : 256;
		ASSERT_EQ(Field.Num(), N * N);
		// Both start at the opposite end, so the checks pass only if the field really reaches 0
		// and 1 and never leaves that range.
		float Min = 1.0f;
		float Max = 0.0f;
		for (const float V : Field)
		{
			Min = FMath::Min(Min, V);
			Max = FMath::Max(Max, V);
		}
		EXPECT_FLOAT_EQ(Min, 0.0f);
		EXPECT_FLOAT_EQ(Max, 1.0f);
		// Both grow from the centre outwards: the middle comes before the corners.
		const float Middle = Field[(N / 2) * N + N / 2];
		const float Corner = Field[0];
		EXPECT_LT(Middle, Corner) << (bShatter ? "shatter" : "ink");
	}
	TArray<float> Flat = {0.3f, 0.3f};
	// A flat field has no range to divide by; it becomes all 0 rather than NaN.
	VessaMaskTransitionOrder::NormaliseOrder(Flat);
	EXPECT_EQ(Flat, (TArray<float>{0.0f, 0.0f}));
}

TEST_F(FVessaMaskTransitionWorld, PlaybackRunsItsFullDurationAndStopLeavesProgressWhereItIs)
{
	UVessaMaskTransition* Transition = MakeTransition(200.0f, 100.0f);
	// Already at 1, a forward play still takes its whole second.
	UVessaTweener* Forward = Transition->PlayForward(1.0f, EVessaTweenEase::Linear);
	ASSERT_NE(Forward, nullptr);
	// Nothing changes on screen from 1 to 1, but the tween must still be running half way, so
	// whatever waits for its end is not called early.
	RunUntil(0.5);
	EXPECT_EQ(Transition->GetRunningTweener(), Forward);
	EXPECT_FLOAT_EQ(Transition->GetProgress(), 1.0f);

	UVessaTweener* Back = Transition->PlayFromTo(1.0f, 0.0f, 1.0f, EVessaTweenEase::Linear);
	EXPECT_TRUE(Forward->killed) << "a new play kills the previous tween";
	const double Start = World->GetTimeSeconds();
	RunUntil(Start + 0.4);
	// 0.4 of a linear second down from 1 leaves 0.6; the tolerance allows for one frame of 0.1 s.
	EXPECT_NEAR(Transition->GetProgress(), 0.6f, 0.11f);
	EXPECT_TRUE(Transition->IsMaskInstalled());
	Transition->Stop();
	EXPECT_TRUE(Back->killed);
	const float Stopped = Transition->GetProgress();
	// A second past the planned end: a tween that survived Stop would have brought progress to 0
	// by now.
	RunUntil(Start + 2.0);
	EXPECT_FLOAT_EQ(Transition->GetProgress(), Stopped) << "no completion after a stop";

	// Starts from where Stop left it, with no start value given, and 0.6 s is twice the time it
	// needs.
	Transition->PlayBackward(0.3f, EVessaTweenEase::InOutSine);
	RunUntil(World->GetTimeSeconds() + 0.6);
	EXPECT_FLOAT_EQ(Transition->GetProgress(), 0.0f);
	EXPECT_TRUE(Transition->IsFullyHidden());
}

TEST_F(FVessaMaskTransitionWorld, CrossFadeHidesOneWidgetWhileRevealingTheOther)
{
	UVessaWidget* From = VessaExtensionsTests::MakeWidget(World, TEXT("From"));
	UVessaWidget* To = VessaExtensionsTests::MakeWidget(World, TEXT("To"));
	for (UVessaWidget* W : {From, To})
	{
		Root->AddChild(W);
		W->SetWidth(100.0f);
		W->SetHeight(100.0f);
	}
	VessaExtensionsTests::StartTree(Root);
	// Only the incoming widget is set up beforehand. The outgoing one has no transition yet, so
	// the seed found on it later can only have been copied.
	UVessaMaskTransition::FindOrAdd(To)->SetSeed(9);
	UVessaTweener* Fade = UVessaMaskTransition::CrossFade(From, To, EVessaMaskTransitionPreset::Dissolve, 0.5f, EVessaTweenEase::Linear);
	ASSERT_NE(Fade, nullptr);
	UVessaMaskTransition* A = From->GetComponent<UVessaMaskTransition>();
	UVessaMaskTransition* B = To->GetComponent<UVessaMaskTransition>();
	// Checked before any frame: the call itself puts both widgets at their starting states, so
	// neither flashes in the wrong one.
	EXPECT_TRUE(A->IsFullyShown());
	EXPECT_TRUE(B->IsFullyHidden());
	EXPECT_EQ(A->GetSeed(), 9) << "the outgoing widget takes the incoming one's settings";
	// The tween returned for the pair is also the one the outgoing transition reports as running.
	EXPECT_EQ(A->GetRunningTweener(), Fade);
	RunUntil(1.0);
	EXPECT_TRUE(A->IsFullyHidden());
	EXPECT_TRUE(B->IsFullyShown());
	EXPECT_FALSE(B->IsMaskInstalled());
	EXPECT_EQ(UVessaMaskTransition::CrossFade(nullptr, nullptr, EVessaMaskTransitionPreset::Wipe, 1.0f, EVessaTweenEase::Linear), nullptr);

	// A destroyed widget counts as missing, even while something still roots it: the other one
	// fades in alone.
	UVessaWidget* Gone = VessaExtensionsTests::MakeWidget(World, TEXT("Gone"));
	Root->AddChild(Gone);
	VessaExtensionsTests::StartTree(Root);
	// Rooting keeps the object from being collected, so the pointer stays readable and not null
	// after DestroyWidget. A plain null check would not notice that the widget is gone.
	Gone->AddToRoot();
	Gone->DestroyWidget();
	EXPECT_EQ(UVessaMaskTransition::FindOrAdd(Gone), nullptr);
	UVessaTweener* Alone = UVessaMaskTransition::CrossFade(Gone, To, EVessaMaskTransitionPreset::Wipe, 0.3f, EVessaTweenEase::Linear);
	ASSERT_NE(Alone, nullptr);
	EXPECT_EQ(Gone->GetComponent<UVessaMaskTransition>(), nullptr);
	// It was fully shown after the first fade, so the new one has to put it back to hidden before
	// it starts.
	EXPECT_TRUE(B->IsFullyHidden());
	RunUntil(World->GetTimeSeconds() + 0.5);
	EXPECT_TRUE(B->IsFullyShown());
	// Pairs with AddToRoot; without it the object would outlive the test.
	Gone->RemoveFromRoot();
}

TEST_F(FVessaMaskTransitionWorld, ScreenTransitionCoversHoldsUncoversAndGoes)
{
	auto* Listener = NewObject<MTT::UScreenTransitionListener>(World);
	Listener->World = World;
	// 0.3 s to cover, 0.5 s to hold and 0.4 s to uncover: covered is due at 0.3 and finished at
	// 1.2.
	UVessaMaskTransition* Transition = UVessaMaskTransition::PlayScreenTransition(World, EVessaMaskTransitionPreset::Iris, 0.3f, 0.5f, 0.4f,
		MTT::Bound(Listener, TEXT("Covered")), MTT::Bound(Listener, TEXT("Finished")), FLinearColor(1, 0, 0, 1), 50);
	ASSERT_NE(Transition, nullptr);
	UVessaWidget* Layer = Transition->GetWidget();
	ASSERT_NE(Layer, nullptr);
	EXPECT_EQ(Layer->GetDisplayName(), TEXT("ScreenTransition"));
	UVessaScreenUISubsystem* Screen = UVessaScreenUISubsystem::GetForWorld(World);
	ASSERT_NE(Screen, nullptr);
	EXPECT_TRUE(Screen->IsInViewport(Layer));
	EXPECT_EQ(Layer->GetVisual()->GetColor(), FColor(255, 0, 0, 255));

	RunUntil(0.35);
	ASSERT_EQ(Listener->Log.Num(), 1);
	EXPECT_EQ(Listener->Log[0], TEXT("covered 0.30"));
	// Covering ends at progress 1. The hold then uses an inverted mask at progress 0, which looks
	// the same, so uncovering can run from 0 to 1 again.
	EXPECT_TRUE(Transition->IsFullyShown()) << "the colour covers the screen";
	EXPECT_TRUE(Transition->GetInvert());
	// The clock stops at about 0.8, just as the hold ends, and uncovering has not moved yet.
	RunUntil(0.75);
	EXPECT_FLOAT_EQ(Transition->GetProgress(), 0.0f) << "still holding";
	RunUntil(1.1);
	EXPECT_GT(Transition->GetProgress(), 0.0f) << "uncovering";
	RunUntil(1.5);
	ASSERT_EQ(Listener->Log.Num(), 2);
	EXPECT_EQ(Listener->Log[1], TEXT("finished 1.20"));
	// Finishing also takes the layer off the screen, so the caller has nothing to clean up.
	EXPECT_FALSE(Screen->IsInViewport(Layer));
}

TEST_F(FVessaMaskTransitionWorld, StoppingAScreenTransitionSkipsTheEventsToCome)
{
	auto* Listener = NewObject<MTT::UScreenTransitionListener>(World);
	Listener->World = World;
	UVessaMaskTransition* Transition = UVessaMaskTransition::PlayScreenTransition(World, EVessaMaskTransitionPreset::Wipe, 0.3f, 0.0f, 0.3f,
		MTT::Bound(Listener, TEXT("Covered")), MTT::Bound(Listener, TEXT("Finished")), FLinearColor::Black, 0);
	ASSERT_NE(Transition, nullptr);
	// Stopped before the cover is complete at 0.3, so neither event has fired yet.
	RunUntil(0.2);
	Transition->Stop();
	RunUntil(2.0);
	EXPECT_TRUE(Listener->Log.IsEmpty());
	// After a stop the layer stays on screen, even long after the planned end, so whoever stops a
	// transition has to deal with the layer.
	EXPECT_TRUE(UVessaScreenUISubsystem::GetForWorld(World)->IsInViewport(Transition->GetWidget())) << "left where it is";
	EXPECT_EQ(UVessaMaskTransition::PlayScreenTransition(nullptr, EVessaMaskTransitionPreset::Wipe, 1, 1, 1, {}, {}, FLinearColor::Black, 0), nullptr);
}
