/*
 * Animates material parameters and material choices on visuals and checks what the visual draws
 * during and after a play. The animation writes into a dynamic instance of the visual's material,
 * so the shared material keeps its own values. FMaterialWorld builds the image, the material and a
 * default parameter animation, which tests often edit through Track and Parameters before playing.
 * A frame of 0.1 s moves Glow by 0.05, so the usual tolerance of 0.02 still catches a play that is
 * one frame off.
 */
#include "VessaAnimationTestFixture.h"

#include "Animation/VessaUIMaterialTrack.h"
#include "Assets/VessaUISpriteData.h"
#include "Materials/MaterialInterface.h"
#include "Sections/MovieScenePrimitiveMaterialSection.h"
#include "Visuals/VessaImage.h"
#include "Visuals/VessaText.h"

#include <gtest/gtest.h>

using VessaAnimationTests::FAnimationWorld;

namespace
{
const FName Glow(TEXT("Glow"));
const FName Tint(TEXT("Tint"));

// The animation world with an image under the root that draws a material ("Glass", whose Glow
// parameter defaults to 5), and animations of that material's parameters over [0, 60) at 30/1.
struct FMaterialWorld : FAnimationWorld
{
	// Runs after the base constructor, which has made World and Root. Glow's default of 5 lies far
	// outside the animated 0 to 1, so a value that was never written is easy to tell from an
	// animated one.
	FMaterialWorld()
	{
		Icon = NewObject<UVessaWidget>(World);
		Icon->SetDisplayName(TEXT("Icon"));
		Root->AddChild(Icon);
		Image = Cast<UVessaImage>(Icon->CreateNewVisual(UVessaImage::StaticClass()));
		Glass = NewObject<UMaterial>(World, FName(TEXT("Glass")));
		Glass->ScalarParameterDefaults.Add(Glow, 5.0f);
		Image->SetBrush_Material(Glass);
	}

	// Glow runs 0 → 1 and Tint red → blue over the whole range, in one section of a UI material track.
	UVessaWidgetAnimation* MakeMaterialAnimation(const TCHAR* Name, UObject* Bound = nullptr)
	{
		// Any object may be bound, and the tests also pass a text and a plain widget. Track and
		// Parameters are overwritten on each call and refer to the latest animation only.
		Bound = Bound ? Bound : Image;
		UVessaWidgetAnimation* Animation = NewObject<UVessaWidgetAnimation>(Component, FName(Name));
		UMovieScene* Scene = Animation->MovieScene;
		Scene->SetTickResolutionDirectly(FFrameRate(30, 1));
		Scene->SetDisplayRate(FFrameRate(30, 1));
		Scene->SetPlaybackRange(FFrameNumber(0), 60);
		const FGuid Guid = Scene->AddPossessable(Bound->GetName(), Bound->GetClass());
		// Bound relative to Root, the widget that owns Component, so the object is found again
		// from there when the animation plays.
		Animation->BindPossessableObject(Guid, *Bound, Root);
		Track = Scene->AddTrack<UMovieSceneVessaUIMaterialTrack>(Guid);
		Track->PropertyName = FName(TEXT("Brush"));
		Parameters = static_cast<UMovieSceneParameterSection*>(Track->AddNewSection());
		Parameters->SetRange(TRange<FFrameNumber>(FFrameNumber(0), FFrameNumber(60)));
		Parameters->AddScalarParameterKey(Glow, FFrameNumber(0), 0.0f);
		Parameters->AddScalarParameterKey(Glow, FFrameNumber(60), 1.0f);
		Parameters->AddColorParameterKey(Tint, FFrameNumber(0), FLinearColor(1.0f, 0.0f, 0.0f, 1.0f));
		Parameters->AddColorParameterKey(Tint, FFrameNumber(60), FLinearColor(0.0f, 0.0f, 1.0f, 1.0f));
		Component->SequenceArray.Add(Animation);
		return Animation;
	}

	// Null when the brush holds a plain material, a sprite or nothing, so a non-null result means
	// a dynamic instance is being drawn.
	UMaterialInstanceDynamic* Animated() const { return Cast<UMaterialInstanceDynamic>(Image->GetBrush().ResourceObject.Get()); }
	// Gives −1 for a null material or one without Glow. The animations here never produce a
	// negative value, so −1 stands for "not there".
	float GlowOf(const UMaterialInterface* Material) const
	{
		float Value = -1.0f;
		return Material && Material->GetScalarParameterValue(Glow, Value) ? Value : -1.0f;
	}

	UVessaWidget* Icon = nullptr;
	UVessaImage* Image = nullptr;
	UMaterial* Glass = nullptr;
	UMovieSceneVessaUIMaterialTrack* Track = nullptr;
	UMovieSceneParameterSection* Parameters = nullptr;
};
}

TEST(VessaUIMaterialTrack, AnImageDrawsAnAnimatedInstanceOfItsMaterialUntilItsStateIsRestored)
{
	FMaterialWorld W;
	UVessaWidgetAnimation* Animation = W.MakeMaterialAnimation(TEXT("Shine"));
	W.Image->SetBrushTintColor(FColor(10, 20, 30, 255));
	const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation, 0.0f, 1, EVessaUIAnimationPlayMode::Forward, 1.0f, true);
	W.Frames(5);

	UMaterialInstanceDynamic* Instance = W.Animated();
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Instance->Parent, W.Glass);
	// Owned by the image and marked transient, so the instance lives with the visual but is left
	// out of saves, duplicates and text exports.
	EXPECT_EQ(Instance->GetOuter(), W.Image);
	EXPECT_EQ(Instance->GetName(), TEXT("Glass_Animated"));
	EXPECT_TRUE(Instance->HasAllFlags(RF_Transient | RF_DuplicateTransient | RF_TextExportTransient));
	EXPECT_EQ(W.Image->GetBrush().TintColor, FColor(10, 20, 30, 255));
	// 0.5 s into 2 s of a linear 0 → 1; the material itself is untouched.
	EXPECT_NEAR(W.GlowOf(Instance), 0.25f, 0.02f);
	EXPECT_FLOAT_EQ(W.GlowOf(W.Glass), 5.0f);
	FLinearColor Color;
	// Red → blue at a quarter of the way: red has fallen to 0.75 and blue has risen to 0.25.
	ASSERT_TRUE(Instance->GetVectorParameterValue(Tint, Color));
	EXPECT_NEAR(Color.R, 0.75f, 0.02f);
	EXPECT_NEAR(Color.B, 0.25f, 0.02f);
	EXPECT_FLOAT_EQ(Color.A, 1.0f);
	W.Frames(5);
	EXPECT_EQ(W.Animated(), Instance) << "one instance for the whole play";
	EXPECT_NEAR(W.GlowOf(Instance), 0.5f, 0.02f);

	// The restore puts the material back and keeps the brush's other settings as they are by then.
	W.Image->SetBrushTintColor(FColor(40, 50, 60, 255));
	W.Component->StopAnimation(Handle);
	// The material is checked one frame after the stop.
	W.Frame();
	EXPECT_EQ(W.Image->GetBrush().ResourceObject, W.Glass);
	EXPECT_EQ(W.Image->GetBrush().TintColor, FColor(40, 50, 60, 255));
}

TEST(VessaUIMaterialTrack, AKeptInstanceIsReusedByTheNextPlayAndAPlainMaterialPutBackGivesWayToIt)
{
	FMaterialWorld W;
	UVessaWidgetAnimation* Animation = W.MakeMaterialAnimation(TEXT("Shine"));
	const FVessaUIAnimationHandle First = W.Component->PlayAnimation(Animation);
	// 2.5 s, so the play has ended by itself. It was started without a state restore, which is why
	// its instance remains in the brush.
	W.Frames(25);
	UMaterialInstanceDynamic* Instance = W.Animated();
	ASSERT_NE(Instance, nullptr);
	EXPECT_FALSE(W.Component->IsHandleActive(First));
	EXPECT_NEAR(W.GlowOf(Instance), 1.0f, 0.02f) << "kept state stays at the end value";

	W.Component->PlayAnimation(Animation);
	W.Frames(3);
	EXPECT_EQ(W.Animated(), Instance);
	// 0.3 s into the new play. The reused instance held 1 from the last play, so 0.15 shows that
	// it is being written again.
	EXPECT_NEAR(W.GlowOf(Instance), 0.15f, 0.02f);

	// Something puts the plain material back under the running animation: its instance returns.
	W.Image->SetBrush_Material(W.Glass);
	W.Frame();
	EXPECT_EQ(W.Animated(), Instance);
	// Another material entirely gets an instance of its own.
	UMaterial* Frost = NewObject<UMaterial>(W.World, FName(TEXT("Frost")));
	W.Image->SetBrush_Material(Frost);
	W.Frame();
	ASSERT_NE(W.Animated(), nullptr);
	EXPECT_NE(W.Animated(), Instance);
	EXPECT_EQ(W.Animated()->Parent, Frost);
	EXPECT_EQ(W.Animated()->GetName(), TEXT("Frost_Animated"));
	// Frost has no Glow of its own, so GlowOf would give −1 unless the animation had written the
	// parameter into the new instance.
	EXPECT_GE(W.GlowOf(W.Animated()), 0.0f);
}

TEST(VessaUIMaterialTrack, ImagesWithoutAMaterialAreLeftAlone)
{
	FMaterialWorld W;
	UVessaUISpriteData* Sprite = NewObject<UVessaUISpriteData>(W.World);
	W.Image->SetBrush_VessaUISprite(Sprite);
	UVessaWidgetAnimation* Animation = W.MakeMaterialAnimation(TEXT("Shine"));
	const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation, 0.0f, 1, EVessaUIAnimationPlayMode::Forward, 1.0f, true);
	W.Frames(5);
	// Having nothing to animate does not end the play; it runs on without touching the brush.
	EXPECT_TRUE(W.Component->IsHandleActive(Handle));
	EXPECT_EQ(W.Image->GetBrush().ResourceObject, Sprite);
	TArray<UObject*> Inner;
	// Looks for instances made but never drawn, which the brush alone would not reveal.
	GetObjectsWithOuter(W.Image, Inner);
	for (UObject* Object : Inner)
	{
		EXPECT_FALSE(Object->IsA<UMaterialInstanceDynamic>());
	}

	// A widget is no visual at all: the track bound to it does nothing either.
	FMaterialWorld V;
	// The image sits on this same widget, so its unchanged brush also shows that the track does
	// not go on from the widget to its visual.
	UVessaWidgetAnimation* OnWidget = V.MakeMaterialAnimation(TEXT("Shine"), V.Icon);
	V.Component->PlayAnimation(OnWidget);
	V.Frames(3);
	EXPECT_EQ(V.Image->GetBrush().ResourceObject, V.Glass);
}

TEST(VessaUIMaterialTrack, SectionsWithoutABlendTypeBlendAsAbsoluteAndAdditiveOnesAddOnTop)
{
	const struct
	{
		bool bSecondAdditive;
		float Expected;
	} Cases[] = {
		// Absolute 2 and additive 1 on a material whose default is 5: 3.
		{true, 3.0f},
		// Two absolute sections at full weight share the value: (2 + 1) / 2.
		{false, 1.5f},
	};
	for (const auto& Case : Cases)
	{
		FMaterialWorld W;
		UVessaWidgetAnimation* Animation = W.MakeMaterialAnimation(TEXT("Shine"));
		// Drops the default ramp, so that one constant key per section remains and the result does
		// not depend on the time.
		W.Parameters->ScalarParameterNamesAndCurves.Empty();
		W.Parameters->ColorParameterNamesAndCurves.Empty();
		W.Parameters->AddScalarParameterKey(Glow, FFrameNumber(0), 2.0f);
		UMovieSceneParameterSection* Second = static_cast<UMovieSceneParameterSection*>(W.Track->AddNewSection());
		Second->SetRange(TRange<FFrameNumber>(FFrameNumber(0), FFrameNumber(60)));
		Second->AddScalarParameterKey(Glow, FFrameNumber(0), 1.0f);
		// The other case leaves the blend type unset on both sections, which is what shows that
		// unset counts as absolute.
		if (Case.bSecondAdditive)
		{
			Second->SetBlendType(EMovieSceneBlendType::Additive);
		}
		W.Component->PlayAnimation(Animation);
		W.Frames(3);
		EXPECT_NEAR(W.GlowOf(W.Animated()), Case.Expected, 1e-4f) << Case.bSecondAdditive;
	}
}

TEST(VessaUIMaterialTrack, AnEaseInBlendsFromTheValueBeforeTheAnimationAndARestoreReturnsIt)
{
	FMaterialWorld W;
	// The image already draws a dynamic instance of its own: the animation writes into it.
	UMaterialInstanceDynamic* Own = UMaterialInstanceDynamic::Create(W.Glass, W.Image, FName(TEXT("Own")));
	Own->SetScalarParameterValue(Glow, 4.0f);
	W.Image->SetBrush_Material(Own);
	UVessaWidgetAnimation* Animation = W.MakeMaterialAnimation(TEXT("Shine"));
	W.Parameters->ScalarParameterNamesAndCurves.Empty();
	W.Parameters->AddScalarParameterKey(Glow, FFrameNumber(0), 0.0f);
	W.Parameters->Easing.bManualEaseIn = true;
	// 30 ticks are 1 s, so five frames end in the middle of the ease-in. The wider tolerance below
	// suits the steep change there, from 4 to 0 within a second.
	W.Parameters->Easing.ManualEaseInDuration = 30;
	const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation, 0.0f, 1, EVessaUIAnimationPlayMode::Forward, 1.0f, true);
	W.Frames(5);
	EXPECT_EQ(W.Animated(), Own);
	// Half way through the ease-in: halfway between 4 and 0.
	EXPECT_NEAR(W.GlowOf(Own), 2.0f, 0.15f);
	W.Component->StopAnimation(Handle);
	W.Frame();
	EXPECT_EQ(W.Image->GetBrush().ResourceObject, Own);
	EXPECT_FLOAT_EQ(W.GlowOf(Own), 4.0f);
}

TEST(VessaUIMaterialTrack, AMaterialChosenByTheAnimationIsDrawnAsAnInstanceAndTheOldOneRestored)
{
	FMaterialWorld W;
	UVessaWidgetAnimation* Animation = W.MakeMaterialAnimation(TEXT("Shine"));
	UMaterial* Frost = NewObject<UMaterial>(W.World, FName(TEXT("Frost")));
	UMaterial* Ember = NewObject<UMaterial>(W.World, FName(TEXT("Ember")));
	ASSERT_TRUE(W.Track->SupportsType(UMovieScenePrimitiveMaterialSection::StaticClass()));
	// Made by hand, because AddNewSection on this track gives a parameter section.
	UMovieScenePrimitiveMaterialSection* Choice = NewObject<UMovieScenePrimitiveMaterialSection>(W.Track);
	Choice->SetRange(TRange<FFrameNumber>(FFrameNumber(0), FFrameNumber(60)));
	Choice->MaterialChannel.AddKey(FFrameNumber(0), Frost);
	Choice->MaterialChannel.AddKey(FFrameNumber(30), Ember);
	W.Track->AddSection(*Choice);

	// The chosen material is drawn as an instance, and the parameter section writes into it.
	const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation, 0.0f, 1, EVessaUIAnimationPlayMode::Forward, 1.0f, true);
	W.Frames(5);
	UMaterialInstanceDynamic* First = W.Animated();
	ASSERT_NE(First, nullptr);
	EXPECT_EQ(First->Parent, Frost);
	EXPECT_EQ(First->GetName(), TEXT("Frost_Animated"));
	// Frost declares no Glow, so this value can only come from the parameter section writing into
	// the new instance.
	EXPECT_NEAR(W.GlowOf(First), 0.25f, 0.02f);
	// 0.8 s, short of the next key at 1 s (which a tenth-second step would reach only by rounding).
	W.Frames(3);
	EXPECT_EQ(W.Animated(), First) << "the same choice keeps its instance";

	// The key at 1 s chooses another material; the parameters follow into its instance.
	W.Frames(7);
	ASSERT_NE(W.Animated(), nullptr);
	EXPECT_EQ(W.Animated()->Parent, Ember);
	EXPECT_EQ(W.Animated()->GetName(), TEXT("Ember_Animated"));
	EXPECT_NEAR(W.GlowOf(W.Animated()), 0.75f, 0.02f);
	W.Component->StopAnimation(Handle);
	W.Frame();
	// The restore goes back to the material from before the play, not to the first one that was
	// chosen.
	EXPECT_EQ(W.Image->GetBrush().ResourceObject, W.Glass);

	// An instance of the chosen material already drawn stays; nothing new is made.
	W.Track->RemoveSection(*W.Parameters);
	UMaterialInstanceDynamic* Own = UMaterialInstanceDynamic::Create(Frost, W.Image, FName(TEXT("Own")));
	W.Image->SetBrush_Material(Own);
	W.Component->PlayAnimation(Animation, 0.0f, 1, EVessaUIAnimationPlayMode::Forward, 1.0f, true);
	W.Frames(2);
	EXPECT_EQ(W.Animated(), Own);
}

TEST(VessaUIMaterialTrack, AChoiceThatIsNoMaterialDrawsNoneAndAnEmptyChannelChoosesNothing)
{
	FMaterialWorld W;
	UVessaWidgetAnimation* Animation = W.MakeMaterialAnimation(TEXT("Shine"));
	// Leaves the material choice as the only section, so what is drawn depends on its channel
	// alone.
	W.Track->RemoveSection(*W.Parameters);
	UMovieScenePrimitiveMaterialSection* Choice = NewObject<UMovieScenePrimitiveMaterialSection>(W.Track);
	Choice->SetRange(TRange<FFrameNumber>(FFrameNumber(0), FFrameNumber(60)));
	W.Track->AddSection(*Choice);

	// No key and no default: the image keeps drawing an instance of its own material.
	FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation, 0.0f, 1, EVessaUIAnimationPlayMode::Forward, 1.0f, true);
	W.Frames(2);
	ASSERT_NE(W.Animated(), nullptr);
	EXPECT_EQ(W.Animated()->Parent, W.Glass);
	W.Component->StopAnimation(Handle);
	W.Frame();
	// Asserted, since the next part needs the plain material back to have something to replace.
	ASSERT_EQ(W.Image->GetBrush().ResourceObject, W.Glass);

	// A key holding something that is not a material chooses none.
	Choice->MaterialChannel.SetDefault(NewObject<UVessaUISpriteData>(W.World));
	Handle = W.Component->PlayAnimation(Animation, 0.0f, 1, EVessaUIAnimationPlayMode::Forward, 1.0f, true);
	W.Frames(2);
	// An object of the wrong kind clears the brush instead of being ignored, unlike the empty
	// channel above. Stopping still brings the material back.
	EXPECT_EQ(W.Image->GetBrush().ResourceObject, nullptr);
	W.Component->StopAnimation(Handle);
	W.Frame();
	EXPECT_EQ(W.Image->GetBrush().ResourceObject, W.Glass);
}

TEST(VessaUIMaterialTrack, APlaysWeightScalesItsParametersAgainstTheMaterialsOwnValues)
{
	FMaterialWorld W;
	UVessaWidgetAnimation* Animation = W.MakeMaterialAnimation(TEXT("Shine"));
	const FVessaUIAnimationHandle Handle = W.Component->PlayAnimation(Animation, 0.0f, 1, EVessaUIAnimationPlayMode::Forward, 1.0f, true);
	// Set before the first frame, so the blend is against Glass's untouched 5: 0.25 + 2.5 = 2.75.
	// Without the weight Glow would read 0.5.
	W.Component->SetAnimationWeight(Handle, 0.5f);
	W.Frames(10);
	// Half of the ramp's 0.5 at 1 s and half of Glass's own 5.
	EXPECT_NEAR(W.GlowOf(W.Animated()), 0.5f * 0.5f + 0.5f * 5.0f, 0.02f);
}

TEST(VessaUIMaterialTrack, ATextGetsItsOverrideMaterialBackAndReusesAKeptInstance)
{
	FMaterialWorld W;
	UVessaText* Text = Cast<UVessaText>(W.Icon->CreateNewVisual(UVessaText::StaticClass()));
	ASSERT_NE(Text, nullptr);
	Text->SetOverrideMaterial(W.Glass);
	// The track's PropertyName is still "Brush" from the helper, yet for a text it is the override
	// material that gets animated.
	UVessaWidgetAnimation* Animation = W.MakeMaterialAnimation(TEXT("Shine"), Text);
	const FVessaUIAnimationHandle First = W.Component->PlayAnimation(Animation, 0.0f, 1, EVessaUIAnimationPlayMode::Forward, 1.0f, true);
	W.Frames(3);
	UMaterialInstanceDynamic* Instance = Cast<UMaterialInstanceDynamic>(Text->GetOverrideMaterial());
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Instance->Parent, W.Glass);
	EXPECT_EQ(Instance->GetName(), TEXT("Glass_Animated"));
	EXPECT_NEAR(W.GlowOf(Instance), 0.15f, 0.02f);
	// This first play restores its state, so the override material is plain Glass again before the
	// second part begins.
	W.Component->StopAnimation(First);
	W.Frame();
	EXPECT_EQ(Text->GetOverrideMaterial(), W.Glass);

	W.Component->PlayAnimation(Animation);
	// Runs past the end without a restore, which leaves the instance in place for the next play to
	// find.
	W.Frames(25);
	UMaterialInstanceDynamic* Kept = Cast<UMaterialInstanceDynamic>(Text->GetOverrideMaterial());
	ASSERT_NE(Kept, nullptr);
	W.Component->PlayAnimation(Animation);
	W.Frames(3);
	// The same pointer, so a replay on a text makes no further instance, just as with an image.
	EXPECT_EQ(Text->GetOverrideMaterial(), Kept);
}
