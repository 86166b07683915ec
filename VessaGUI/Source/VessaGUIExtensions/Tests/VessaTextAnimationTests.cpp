/*
 * Checks per-character text animation, in which a selector gives each character a weight and
 * properties move, turn, scale or colour its vertices by that weight. Some tests run the whole
 * path through a text visual and its modifier; others call ApplyToGeometry directly on hand-made
 * quads, so that expected values follow from simple numbers. Random selectors and properties are
 * checked by replaying the same seeded stream, which makes the order and number of draws part of
 * what is tested. The wave tests also follow the tweener that starts on registration and must be
 * killed on removal.
 */
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "RHI.h"
#include "TextAnimation/VessaMeshModifierTextAnimation.h"
#include "TextAnimation/VessaTextAnimationEasedProperties.h"
#include "TextAnimation/VessaTextAnimationWaveProperties.h"
#include "VessaExtensionsTestWorld.h"
#include "VessaTweenBPLibrary.h"
#include "Visuals/VessaText.h"

#include <cmath>
#include <limits>

using VessaExtensionsTests::FExtensionsWorld;

// A property that counts its registration hooks.
class UCountingTextProperty : public UVessaMeshModifierTextAnimation_Property
{
	UCLASS_BODY(UCountingTextProperty, UVessaMeshModifierTextAnimation_Property, VessaGUIExtensionsTests)

public:
	void OnModifierRegister() override { ++Registers; }
	void OnModifierUnregister() override { ++Unregisters; }
	int32 Registers = 0;
	int32 Unregisters = 0;
};

namespace
{
class VessaTextAnimationModifier : public FExtensionsWorld
{
protected:
	// The glyph atlases are texture arrays.
	void SetUp() override
	{
		// The limit is a global, so it is raised before the world is set up and put back only
		// after the world is torn down. Other tests then find it as it was.
		SavedLayers = GMaxTextureArrayLayers;
		GMaxTextureArrayLayers = 256;
		FExtensionsWorld::SetUp();
	}
	void TearDown() override
	{
		FExtensionsWorld::TearDown();
		GMaxTextureArrayLayers = SavedLayers;
	}
	// Leaves the owning widget in TextWidget, where AddAnimation and the tests pick it up. A
	// second call would replace it, so a modifier must be added to the text made last.
	UVessaText* MakeText(const TCHAR* String, bool bRich = false)
	{
		UVessaText* Text = MakeVisual<UVessaText>(400.0f, 60.0f, &TextWidget, TEXT("Text"));
		UVessaUIFontData_Bitmap* Font = NewObject<UVessaUIFontData_Bitmap>(World);
		Font->SetFontFilePath(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), false);
		Text->SetFont(Font);
		Text->SetRichText(bRich);
		Text->SetText(FText::FromString(String));
		// The character records come with the geometry.
		Built(Text);
		return Text;
	}
	// Puts the modifier on the text's own widget and enters it in the text's list. It starts
	// without a selector or properties; the tests set those as needed.
	UVessaMeshModifierTextAnimation* AddAnimation(UVessaText* Text)
	{
		UVessaMeshModifierTextAnimation* M = TextWidget->AddComponent<UVessaMeshModifierTextAnimation>();
		Text->AddMeshModifier(M);
		return M;
	}
	// One quad per character at x = 10 i, unit square, white.
	static void SyntheticGlyphs(int32 Count, TArray<FVessaUITextCharProperty>& OutChars, FVessaUIGeometry& OutGeometry)
	{
		OutChars.SetNum(Count);
		OutGeometry.LocalVertices.SetNum(4 * Count);
		OutGeometry.VertexAttributes.SetNum(4 * Count);
		for (int32 i = 0; i < Count; ++i)
		{
			OutChars[i].CharIndex = i;
			OutChars[i].StartVertIndex = 4 * i;
			OutChars[i].VertCount = 4;
			for (int32 v = 0; v < 4; ++v)
			{
				// Y is the horizontal axis and Z the vertical one. The corners run (0, 0), (1, 0),
				// (0, 1), (1, 1), so vertex 5, the second of character 1, is at Y 11 and Z 0.
				OutGeometry.LocalVertices[4 * i + v].Position = FVector3f(0.0f, 10.0f * i + float(v & 1), float(v >> 1));
				// Alpha starts at 200 rather than 255 so that a scaled, replaced or untouched
				// alpha can be told apart.
				OutGeometry.VertexAttributes[4 * i + v].Color = FColor(255, 255, 255, 200);
			}
		}
	}
	// Selects characters 0 to Count - 1 with one weight for all; EndIndex is one past the last
	// character. This takes selectors out of the property tests.
	static FVessaTextAnimationSelection Uniform(int32 Count, float Weight)
	{
		FVessaTextAnimationSelection S;
		S.StartIndex = 0;
		S.EndIndex = Count;
		S.Weights.Init(Weight, Count);
		return S;
	}

	UVessaWidget* TextWidget = nullptr;
	int32 SavedLayers = 0;
};
}

TEST_F(VessaTextAnimationModifier, RangeSelectorRampsAcrossTheRun)
{
	UVessaText* Text = MakeText(TEXT("abcdefghij"));
	ASSERT_EQ(Text->GetCharPropertyArray().Num(), 10);
	UVessaMeshModifierTextAnimation* M = AddAnimation(Text);
	auto* Range = NewObject<UVessaMeshModifierTextAnimation_RangeSelector>(M);
	FVessaTextAnimationSelection S;
	ASSERT_TRUE(Range->Select(Text, S));
	// The weights fall by 1 from character to character and are not clamped by the selector, so
	// they go above 1 and below 0. Limiting them is left to the properties.
	const float Expected[] = {5.5f, 4.5f, 3.5f, 2.5f, 1.5f, 0.5f, -0.5f, -1.5f, -2.5f, -3.5f};
	ASSERT_EQ(S.Weights.Num(), 10);
	for (int32 i = 0; i < 10; ++i)
	{
		EXPECT_NEAR(S.Weights[i], Expected[i], 1e-4f) << i;
	}
	Range->SetFlipDirection(true);
	ASSERT_TRUE(Range->Select(Text, S));
	for (int32 i = 0; i < 10; ++i)
	{
		// Flipping mirrors the ramp: character 0 gets what character 9 had.
		EXPECT_NEAR(S.Weights[i], Expected[9 - i], 1e-4f) << i;
	}
	// A range this close to zero is refused instead of giving an almost endless slope.
	Range->SetRange(0.00005f);
	EXPECT_FALSE(Range->Select(Text, S));
	// The range is made usable again first, so that the next refusal can only come from the end
	// position.
	Range->SetRange(0.1f);
	Range->SetEnd(0.0f);
	EXPECT_FALSE(Range->Select(Text, S)) << "start not below end";

	Text->SetText(FText::FromString(TEXT("abcde")));
	// The selector reads the character records, which are refreshed by building; without this it
	// would still see ten characters.
	Built(Text);
	Range->SetEnd(0.5f);
	ASSERT_TRUE(Range->Select(Text, S));
	// Half of five characters is 2.5, so only characters 0 and 1 are selected.
	EXPECT_EQ(S.EndIndex, 2) << "2.5 truncated";
}

TEST_F(VessaTextAnimationModifier, RandomSelectorRepeatsItsSeed)
{
	UVessaText* Text = MakeText(TEXT("abcdefgh"));
	UVessaMeshModifierTextAnimation* M = AddAnimation(Text);
	auto* Random = NewObject<UVessaMeshModifierTextAnimation_RandomSelector>(M);
	Random->SetSeed(42);
	FVessaTextAnimationSelection A, B;
	ASSERT_TRUE(Random->Select(Text, A));
	ASSERT_TRUE(Random->Select(Text, B));
	ASSERT_EQ(A.Weights.Num(), 8);
	// Two calls give equal weights only because the stream restarts at the seed on every Select. A
	// stream kept between calls would make the text flicker at each rebuild.
	EXPECT_EQ(A.Weights, B.Weights);
	FRandomStream Stream(42);
	EXPECT_EQ(A.Weights[0], Stream.GetFraction()) << "Offset 0.5: the plain fractions";
	Random->SetOffset(0.0f);
	ASSERT_TRUE(Random->Select(Text, A));
	for (float W : A.Weights)
	{
		// Fractions lie in [0, 1); with offset 0 the weights lie one lower, in [-1, 0).
		EXPECT_LT(W, 0.0f);
		EXPECT_GE(W, -1.0f);
	}
}

TEST_F(VessaTextAnimationModifier, TagSelectorUsesTheFirstTagOfItsName)
{
	UVessaText* Text = MakeText(TEXT("<wave>abc</wave> <wave>de</wave>"), true);
	UVessaMeshModifierTextAnimation* M = AddAnimation(Text);
	auto* Tag = NewObject<UVessaMeshModifierTextAnimation_RichTextTagSelector>(M);
	FVessaTextAnimationSelection S;
	EXPECT_FALSE(Tag->Select(Text, S)) << "no tag name";
	Tag->SetTagName(FName(TEXT("wave")));
	ASSERT_TRUE(Tag->Select(Text, S));
	const TArray<FVessaUIText_RichTextCustomTag>& Tags = Text->GetRichTextCustomTagArray();
	ASSERT_EQ(Tags.Num(), 2);
	EXPECT_EQ(S.StartIndex, Tags[0].CharIndexStart);
	// CharIndexEnd is the tag's last character, while a selection ends one past it.
	EXPECT_EQ(S.EndIndex, Tags[0].CharIndexEnd + 1);
	// Weights has one entry per selected character, here the three of the first tag, not one for
	// each character of the text.
	ASSERT_EQ(S.Weights.Num(), 3);
	EXPECT_FLOAT_EQ(S.Weights[0], 1.0f) << "the ramp runs over the tag's own characters";
	EXPECT_FLOAT_EQ(S.Weights[2], 0.0f);
}

TEST_F(VessaTextAnimationModifier, PropertiesRegisterOncePerObjectAndTheTextDropsLigatures)
{
	UVessaText* Text = MakeText(TEXT("office"));
	UVessaMeshModifierTextAnimation* M = AddAnimation(Text);
	ASSERT_TRUE(M->IsRegistered());
	bool T, P, U, C;
	// Even with an empty property list the modifier reports two of the four channels as modified.
	M->GetModifiedChannels(T, P, U, C);
	EXPECT_TRUE(Text->HasPerCharacterAnimation()) << "laid out glyph by glyph while animated";
	EXPECT_TRUE(T && C);
	EXPECT_FALSE(P || U) << "no property moves anything yet";

	auto* Counting = NewObject<UCountingTextProperty>(M);
	// The same object fills two slots but is registered once, and the later SetProperties({})
	// unregisters it once.
	M->SetProperties({Counting, Counting});
	EXPECT_EQ(Counting->Registers, 1);
	M->SetProperty(1, Counting);
	// Slot 5 does not exist in a list of two, so the call is ignored; the list does not grow.
	M->SetProperty(5, nullptr);
	EXPECT_EQ(Counting->Registers, 1);
	M->SetProperties({});
	EXPECT_EQ(Counting->Unregisters, 1);

	// Only the exact colour and alpha classes leave positions alone.
	M->SetProperties({NewObject<UVessaMeshModifierTextAnimation_AlphaProperty>(M)});
	M->GetModifiedChannels(T, P, U, C);
	EXPECT_FALSE(P);
	M->SetProperties({NewObject<UVessaMeshModifierTextAnimation_PositionProperty>(M)});
	M->GetModifiedChannels(T, P, U, C);
	EXPECT_TRUE(P && U);

	EXPECT_FLOAT_EQ(M->GetSelectorOffset(), 0.0f);
	// The offset belongs to the selector, so without one there is nowhere to keep it and the
	// getter goes on returning 0.
	M->SetSelectorOffset(0.7f);
	EXPECT_FLOAT_EQ(M->GetSelectorOffset(), 0.0f) << "no selector: nothing is stored";

	// Removing the component must also end the glyph-by-glyph layout, or the text would go on
	// without ligatures although nothing animates it.
	TextWidget->RemoveComponent(M);
	EXPECT_FALSE(Text->HasPerCharacterAnimation()) << "unregistered: ligatures again";
}

TEST_F(VessaTextAnimationModifier, AnimatedTextMovesItsSelectedGlyphs)
{
	UVessaText* Text = MakeText(TEXT("abcd"));
	// The geometry's own copy leaves the local vertices out: keep them by hand.
	const TArray<FVessaUILocalVertex> Plain = Built(Text).LocalVertices;
	UVessaMeshModifierTextAnimation* M = AddAnimation(Text);
	auto* Range = NewObject<UVessaMeshModifierTextAnimation_RangeSelector>(M);
	// At this offset the first character must have a weight of at least 1, since it is expected to
	// move by the full 7 units below.
	Range->SetOffset(1.0f);
	M->SetSelector(Range);
	auto* Move = NewObject<UVessaMeshModifierTextAnimation_PositionProperty>(M);
	Move->SetPosition(FVector(0.0, 0.0, 7.0));
	M->SetProperties({Move});
	bool T, P, U, C;
	M->GetModifiedChannels(T, P, U, C);
	const FVessaUIGeometry& G = Built(Text);
	// Vertex 0 can be compared before and after only if the animation keeps the number of
	// vertices.
	ASSERT_EQ(G.LocalVertices.Num(), Plain.Num());
	ASSERT_GT(G.LocalVertices.Num(), 0);
	EXPECT_NEAR(G.LocalVertices[0].Position.Z - Plain[0].Position.Z, 7.0f, 1e-3f);
}

TEST_F(VessaTextAnimationModifier, EasedPropertiesFollowTheWeight)
{
	UVessaText* Text = MakeText(TEXT("x"));
	UVessaMeshModifierTextAnimation* M = AddAnimation(Text);
	TArray<FVessaUITextCharProperty> Chars;
	FVessaUIGeometry G;

	auto* Move = NewObject<UVessaMeshModifierTextAnimation_PositionProperty>(M);
	Move->SetPosition(FVector(0.0, 10.0, 0.0));
	Move->SetEaseType(EVessaTweenEase::Linear);
	// ApplyToGeometry changes the vertices in place, so the quads are made afresh before every
	// application; otherwise the offsets would add up.
	SyntheticGlyphs(2, Chars, G);
	Move->ApplyToGeometry(Chars, Uniform(2, 0.5f), G);
	EXPECT_FLOAT_EQ(G.LocalVertices[0].Position.Y, 5.0f);
	Move->SetEaseType(EVessaTweenEase::InOutSine);
	SyntheticGlyphs(2, Chars, G);
	Move->ApplyToGeometry(Chars, Uniform(2, 0.25f), G);
	// InOutSine at 0.25 gives (1 - cos(45 degrees)) / 2 = 0.14645, so the glyph moves 1.4645 of
	// the 10 units.
	EXPECT_NEAR(G.LocalVertices[0].Position.Y, 10.0f * (1.0f - std::cos(3.14159265f / 4.0f)) / 2.0f, 1e-4f);
	SyntheticGlyphs(2, Chars, G);
	Move->ApplyToGeometry(Chars, Uniform(2, 1.7f), G);
	EXPECT_FLOAT_EQ(G.LocalVertices[0].Position.Y, 10.0f) << "weights clamp to 1";
	// 200 stands for an ease value that matches no known one.
	Move->SetEaseType(EVessaTweenEase(200));
	SyntheticGlyphs(2, Chars, G);
	Move->ApplyToGeometry(Chars, Uniform(2, 0.25f), G);
	EXPECT_NEAR(G.LocalVertices[0].Position.Y, 1.4645f, 1e-3f) << "an unknown ease is InOutSine";

	// A missing curve eases linearly.
	Move->SetEaseType(EVessaTweenEase::CurveFloat);
	SyntheticGlyphs(2, Chars, G);
	Move->ApplyToGeometry(Chars, Uniform(2, 0.5f), G);
	EXPECT_FLOAT_EQ(G.LocalVertices[0].Position.Y, 5.0f);

	// The alpha target wraps to its low byte: 200 x 1.5 = 300 -> 44.
	auto* Alpha = NewObject<UVessaMeshModifierTextAnimation_AlphaProperty>(M);
	Alpha->SetEaseType(EVessaTweenEase::Linear);
	Alpha->SetAlpha(1.5f);
	SyntheticGlyphs(1, Chars, G);
	// Full weight puts the result right on the target, so only the wrap to a byte is tested, not
	// the blend.
	Alpha->ApplyToGeometry(Chars, Uniform(1, 1.0f), G);
	EXPECT_EQ(G.VertexAttributes[0].Color.A, 44);
	Alpha->SetAlpha(0.5f);
	SyntheticGlyphs(1, Chars, G);
	Alpha->ApplyToGeometry(Chars, Uniform(1, 1.0f), G);
	// Alpha is a factor on the glyph's own value: 200 x 0.5 = 100.
	EXPECT_EQ(G.VertexAttributes[0].Color.A, 100);
	// Products beyond the int32 range (all multiples of 256 as floats) and non-numbers wrap to 0.
	for (const float Huge : {1e10f, -1e10f, 3e38f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
	{
		Alpha->SetAlpha(Huge);
		SyntheticGlyphs(1, Chars, G);
		Alpha->ApplyToGeometry(Chars, Uniform(1, 1.0f), G);
		EXPECT_EQ(G.VertexAttributes[0].Color.A, 0) << Huge;
	}

	// A quarter turn about the glyph's own centre.
	auto* Turn = NewObject<UVessaMeshModifierTextAnimation_RotationProperty>(M);
	Turn->SetEaseType(EVessaTweenEase::Linear);
	Turn->SetRotator(FRotator(0.0, 0.0, 90.0));
	SyntheticGlyphs(2, Chars, G);
	Turn->ApplyToGeometry(Chars, Uniform(2, 1.0f), G);
	// Start vertex 4 and count 4 pick the second glyph, centred at (10.5, 0.5). The pivot can be
	// taken after the turn because turning a quad about its centre leaves the centre in place.
	const FVector3f Pivot = VessaTextAnimation::GlyphPivot(G, 4, 4);
	EXPECT_NEAR(Pivot.Y, 10.5f, 1e-5f);
	EXPECT_NEAR(Pivot.Z, 0.5f, 1e-5f);
	EXPECT_NEAR((G.LocalVertices[4].Position - Pivot).Size(), std::sqrt(0.5f), 1e-5f);
	EXPECT_NEAR(G.LocalVertices[4].Position.Y, 10.0f, 1e-5f) << "(-0.5, -0.5) turned a quarter";
	// Vertex 4 began at (10, 0), half a unit left of and below the pivot. The quarter turn takes
	// it to half a unit left and above, which is (10, 1).
	EXPECT_NEAR(G.LocalVertices[4].Position.Z, 1.0f, 1e-5f);
}

// Each random transform is the fixed one with the values it draws per character: Z (roll), then
// Y (yaw), then X (pitch), from a stream restarted at the seed for every application.
TEST_F(VessaTextAnimationModifier, RandomTransformsApplyWhatTheyDrawInOrder)
{
	UVessaText* Text = MakeText(TEXT("x"));
	UVessaMeshModifierTextAnimation* M = AddAnimation(Text);
	constexpr int32 Count = 3;
	auto* Move = NewObject<UVessaMeshModifierTextAnimation_PositionRandomProperty>(M);
	Move->SetMin(FVector(-1.0, 2.0, 0.0));
	Move->SetMax(FVector(1.0, 12.0, 30.0));
	auto* Turn = NewObject<UVessaMeshModifierTextAnimation_RotationRandomProperty>(M);
	Turn->SetMin(FRotator(0.0, -10.0, 0.0));
	Turn->SetMax(FRotator(20.0, 10.0, 90.0));
	auto* Grow = NewObject<UVessaMeshModifierTextAnimation_ScaleRandomProperty>(M);
	Grow->SetMin(FVector(0.5, 1.0, 2.0));
	Grow->SetMax(FVector(1.5, 3.0, 2.5));
	auto Lerp = [](double Low, double High, float F) { return Low + (High - Low) * double(F); };
	struct FCase
	{
		const char* Name;
		UVessaMeshModifierTextAnimation_PropertyWithEase* Random;
		// The fixed property carrying the three draws (first, second, third) of one character.
		TFunction<UVessaMeshModifierTextAnimation_PropertyWithEase*(float, float, float)> Fixed;
	};
	// Each case pairs a random property with a function that builds the fixed property for one
	// character. The limits repeated here must stay equal to those set on the random properties
	// above.
	const FCase Cases[] = {
		{"position", Move, [&](float A, float B, float C) {
			 auto* P = NewObject<UVessaMeshModifierTextAnimation_PositionProperty>(M);
			 // The first draw goes to Z and the last to X. A first draw of 0.5 gives Z = 15 from
			 // the range 0 to 30, and the half weight then moves the glyph by 7.5.
			 P->SetPosition(FVector(float(Lerp(-1.0, 1.0, C)), float(Lerp(2.0, 12.0, B)), float(Lerp(0.0, 30.0, A))));
			 return P;
		 }},
		{"rotation", Turn, [&](float A, float B, float C) {
			 auto* P = NewObject<UVessaMeshModifierTextAnimation_RotationProperty>(M);
			 // FRotator takes pitch, yaw and roll in that order, so the third draw comes first in
			 // the argument list.
			 P->SetRotator(FRotator(Lerp(0.0, 20.0, C), Lerp(-10.0, 10.0, B), Lerp(0.0, 90.0, A)));
			 return P;
		 }},
		{"scale", Grow, [&](float A, float B, float C) {
			 auto* P = NewObject<UVessaMeshModifierTextAnimation_ScaleProperty>(M);
			 P->SetScale(FVector(float(Lerp(0.5, 1.5, C)), float(Lerp(1.0, 3.0, B)), float(Lerp(2.0, 2.5, A))));
			 return P;
		 }},
	};
	for (const FCase& Case : Cases)
	{
		TArray<FVessaUITextCharProperty> Chars;
		FVessaUIGeometry G;
		Case.Random->SetEaseType(EVessaTweenEase::Linear);
		SyntheticGlyphs(Count, Chars, G);
		Case.Random->ApplyToGeometry(Chars, Uniform(Count, 0.5f), G);
		// The random properties were given no seed, so this replay relies on their default being
		// 0.
		FRandomStream Stream(0);
		for (int32 i = 0; i < Count; ++i)
		{
			// Three draws are taken per character. One more or fewer would shift the values of all
			// characters after it.
			const float First = Stream.GetFraction();
			const float Second = Stream.GetFraction();
			const float Third = Stream.GetFraction();
			UVessaMeshModifierTextAnimation_PropertyWithEase* Fixed = Case.Fixed(First, Second, Third);
			Fixed->SetEaseType(EVessaTweenEase::Linear);
			TArray<FVessaUITextCharProperty> WantedChars;
			FVessaUIGeometry Wanted;
			SyntheticGlyphs(Count, WantedChars, Wanted);
			Fixed->ApplyToGeometry(WantedChars, Uniform(Count, 0.5f), Wanted);
			// The fixed property holds the draws of character i but is applied to all glyphs, so
			// only the four vertices of that character are comparable.
			for (int32 v = 4 * i; v < 4 * i + 4; ++v)
			{
				const FVector3f Got = G.LocalVertices[v].Position, Want = Wanted.LocalVertices[v].Position;
				EXPECT_NEAR(Got.X, Want.X, 1e-4f) << Case.Name << " character " << i;
				EXPECT_NEAR(Got.Y, Want.Y, 1e-4f) << Case.Name << " character " << i;
				EXPECT_NEAR(Got.Z, Want.Z, 1e-4f) << Case.Name << " character " << i;
			}
		}
	}
}

// Hue, saturation and value move toward the target's, the hue as a plain number of degrees: blue
// (240) to red (0) passes through green, not magenta. Alpha blends as in the RGB path.
TEST_F(VessaTextAnimationModifier, HSVColourMovesHueSaturationAndValue)
{
	UVessaText* Text = MakeText(TEXT("x"));
	UVessaMeshModifierTextAnimation* M = AddAnimation(Text);
	auto* Colour = NewObject<UVessaMeshModifierTextAnimation_ColorProperty>(M);
	Colour->SetEaseType(EVessaTweenEase::Linear);
	EXPECT_TRUE(Colour->GetUseHSV()) << "the default";
	struct FCase
	{
		const char* Name;
		FColor From, Target;
		float Weight;
		FColor Wanted;
	};
	// White has hue 0, saturation 0 and value 1, and red differs only in saturation 1. Half way,
	// saturation 0.5 leaves green and blue at 127.5, which becomes 128, while alpha 227.5 becomes
	// 227. The last case expects the starting bytes back exactly at weight 0.
	const FCase Cases[] = {
		{"white half way to red", FColor(255, 255, 255, 200), FColor(255, 0, 0, 255), 0.5f, FColor(255, 128, 128, 227)},
		{"blue half way to red", FColor(0, 0, 255, 255), FColor(255, 0, 0, 255), 0.5f, FColor(0, 255, 0, 255)},
		{"all the way", FColor(0, 0, 255, 100), FColor(255, 0, 0, 0), 1.0f, FColor(255, 0, 0, 0)},
		{"not at all", FColor(10, 20, 30, 40), FColor(255, 0, 0, 255), 0.0f, FColor(10, 20, 30, 40)},
	};
	for (const FCase& C : Cases)
	{
		TArray<FVessaUITextCharProperty> Chars;
		FVessaUIGeometry G;
		SyntheticGlyphs(1, Chars, G);
		for (FVessaUIVertexAttribute& A : G.VertexAttributes) A.Color = C.From;
		Colour->SetColor(C.Target);
		Colour->ApplyToGeometry(Chars, Uniform(1, C.Weight), G);
		EXPECT_EQ(G.VertexAttributes[0].Color, C.Wanted) << C.Name << ": got " << int(G.VertexAttributes[0].Color.R) << " " << int(G.VertexAttributes[0].Color.G) << " "
												   << int(G.VertexAttributes[0].Color.B) << " " << int(G.VertexAttributes[0].Color.A);
	}
}

TEST_F(VessaTextAnimationModifier, RandomColourKeepsGreenAndDrawsRed)
{
	UVessaText* Text = MakeText(TEXT("x"));
	UVessaMeshModifierTextAnimation* M = AddAnimation(Text);
	auto* Colour = NewObject<UVessaMeshModifierTextAnimation_ColorRandomProperty>(M);
	Colour->SetEaseType(EVessaTweenEase::Linear);
	Colour->SetUseHSV(false);
	TArray<FVessaUITextCharProperty> Chars;
	FVessaUIGeometry G;
	SyntheticGlyphs(6, Chars, G);
	// A character without geometry still draws.
	Chars[1].VertCount = 0;
	Colour->ApplyToGeometry(Chars, Uniform(6, 1.0f), G);
	FRandomStream Stream(0);
	for (int32 i = 0; i < 6; ++i)
	{
		// Red comes from the third draw of each character. The first two are skipped here only to
		// keep the stream in step.
		Stream.GetFraction();
		Stream.GetFraction();
		// A fraction is scaled by 256 and truncated, so 0.5 gives 128 and the largest fractions
		// give 255.
		const uint8 Red = uint8(int32(Stream.GetFraction() * 256.0f));
		const FColor Got = G.VertexAttributes[4 * i].Color;
		if (i == 1)
		{
			EXPECT_EQ(Got, FColor(255, 255, 255, 200));
			continue;
		}
		EXPECT_EQ(Got.G, 255);
		EXPECT_EQ(Got.B, 0);
		EXPECT_EQ(Got.A, 255);
		EXPECT_EQ(Got.R, Red) << i;
	}
}

TEST_F(VessaTextAnimationModifier, WavesTravelWithWorldTimeAndStopWhenRemoved)
{
	UVessaText* Text = MakeText(TEXT("abc"));
	UVessaMeshModifierTextAnimation* M = AddAnimation(Text);
	auto* Wave = NewObject<UVessaMeshModifierTextAnimation_PositionWaveProperty>(M);
	Wave->SetPosition(FVector(0.0, 10.0, 0.0));
	TArray<FVessaUITextCharProperty> Chars;
	FVessaUIGeometry G;
	// World time is read with no frame in between, so the wave below sees the same time as the
	// expected phase.
	const double T0 = World->GetTimeSeconds();
	SyntheticGlyphs(4, Chars, G);
	Wave->ApplyToGeometry(Chars, Uniform(4, 1.0f), G);
	// The factor is pi as a float holds it, multiplied in double before narrowing. The wave thus
	// advances by pi radians per second.
	const float Phase0 = float(T0 * 3.1415927410125732);
	for (int32 i = 0; i < 4; ++i)
	{
		// Neighbouring characters are one radian apart, so character i is at sin(i + phase), and
		// 10 x i is its resting position.
		EXPECT_NEAR(G.LocalVertices[4 * i].Position.Y - 10.0f * i, 10.0f * std::sin(float(i) + Phase0), 1e-3f) << i;
	}
	Frame(0.25f);
	Frame(0.25f);
	const double T1 = World->GetTimeSeconds();
	ASSERT_NEAR(T1 - T0, 0.5, 1e-6);
	SyntheticGlyphs(4, Chars, G);
	Wave->ApplyToGeometry(Chars, Uniform(4, 0.5f), G);
	// Vertex 8 belongs to character 2, which rests at 20. Half a second adds pi / 2 to the phase,
	// and the weight cuts the amplitude from 10 to 5.
	EXPECT_NEAR(G.LocalVertices[8].Position.Y - 20.0f, 5.0f * std::sin(2.0f + Phase0 + 3.14159265f / 2.0f), 1e-3f) << "half as far at weight 0.5";

	// The wave worked above without being registered, because its phase comes from world time.
	// Registering it is what starts the tweener.
	M->SetProperties({Wave});
	UVessaTweener* Tweener = Wave->GetUpdateTweener();
	ASSERT_NE(Tweener, nullptr);
	// The manager gets a tick first, so the check shows that the tweener outlives a frame rather
	// than just having been created.
	Frame();
	EXPECT_TRUE(UVessaTweenBPLibrary::IsTweening(Wave, Tweener)) << "an update tweener runs until it is killed";
	M->SetProperties({});
	// A killed tweener leaves the manager's list at its next tick.
	Frame();
	EXPECT_FALSE(UVessaTweenBPLibrary::IsTweening(Wave, Tweener)) << "removing the wave kills its tweener";
}

// A wave listed twice in a modifier's list is registered once per entry when the modifier
// registers; only one tweener may stay, and it is the one unregistering kills.
TEST_F(VessaTextAnimationModifier, AWaveRegisteredTwiceKeepsOneTweener)
{
	UVessaText* Text = MakeText(TEXT("abc"));
	UVessaMeshModifierTextAnimation* M = AddAnimation(Text);
	auto* Wave = NewObject<UVessaMeshModifierTextAnimation_PositionWaveProperty>(M);
	M->SetProperties({Wave, Wave});
	UVessaTweener* First = Wave->GetUpdateTweener();
	ASSERT_NE(First, nullptr);
	// SetProperties registers an object once however often it is listed, so the second
	// registration is made by calling the hook directly.
	Wave->OnModifierRegister();
	UVessaTweener* Second = Wave->GetUpdateTweener();
	ASSERT_NE(Second, First);
	// The tick is needed before looking: a killed tweener stays in the manager's list until then.
	Frame();
	EXPECT_FALSE(UVessaTweenBPLibrary::IsTweening(Wave, First)) << "the earlier tweener is killed";
	EXPECT_TRUE(UVessaTweenBPLibrary::IsTweening(Wave, Second));
	// The wave only knows its latest tweener. Had the first one been left running, nothing here
	// could stop it any more.
	M->SetProperties({});
	Frame();
	EXPECT_FALSE(UVessaTweenBPLibrary::IsTweening(Wave, Second));
}

// A text visual replaced under its widget takes the widget's mesh modifiers with it; the old one,
// stopped, keeps none.
TEST_F(VessaTextAnimationModifier, AReplacedTextVisualTakesTheModifiersAlong)
{
	UVessaText* Old = MakeText(TEXT("abc"));
	UVessaMeshModifierTextAnimation* M = AddAnimation(Old);
	// The text's list is searched by weak pointer, so the modifier is wrapped once and the same
	// entry is looked up in both visuals.
	const TWeakObjectPtr<UVessaMeshModifierBase> Entry(M);
	ASSERT_TRUE(Old->GetMeshModifiers().Contains(Entry));
	UVessaText* New = Cast<UVessaText>(TextWidget->CreateNewVisual(UVessaText::StaticClass()));
	ASSERT_NE(New, nullptr);
	EXPECT_TRUE(New->GetMeshModifiers().Contains(Entry));
	EXPECT_FALSE(Old->GetMeshModifiers().Contains(Entry));
	// The modifier has to look up its text again after the swap; from then on it must refer to the
	// new visual and not to the stopped one.
	EXPECT_TRUE(M->RefreshTextObject());
	EXPECT_EQ(M->GetTextObject(), New);
}
