#include "Fonts/VessaUIFontData_Bitmap.h"
#include "RHI.h"
#include "TextAnimation/VessaMeshModifierTextAnimation.h"
#include "TextAnimation/VessaTextAnimationEasedProperties.h"
#include "TextAnimation/VessaTextAnimationWaveProperties.h"
#include "VessaExtensionsTestWorld.h"
#include "VessaTweenBPLibrary.h"
#include "Visuals/VessaText.h"

#include <cmath>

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
		SavedLayers = GMaxTextureArrayLayers;
		GMaxTextureArrayLayers = 256;
		FExtensionsWorld::SetUp();
	}
	void TearDown() override
	{
		FExtensionsWorld::TearDown();
		GMaxTextureArrayLayers = SavedLayers;
	}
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
				OutGeometry.LocalVertices[4 * i + v].Position = FVector3f(0.0f, 10.0f * i + float(v & 1), float(v >> 1));
				OutGeometry.VertexAttributes[4 * i + v].Color = FColor(255, 255, 255, 200);
			}
		}
	}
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
		EXPECT_NEAR(S.Weights[i], Expected[9 - i], 1e-4f) << i;
	}
	Range->SetRange(0.00005f);
	EXPECT_FALSE(Range->Select(Text, S));
	Range->SetRange(0.1f);
	Range->SetEnd(0.0f);
	EXPECT_FALSE(Range->Select(Text, S)) << "start not below end";

	Text->SetText(FText::FromString(TEXT("abcde")));
	Built(Text);
	Range->SetEnd(0.5f);
	ASSERT_TRUE(Range->Select(Text, S));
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
	EXPECT_EQ(A.Weights, B.Weights);
	FRandomStream Stream(42);
	EXPECT_EQ(A.Weights[0], Stream.GetFraction()) << "Offset 0.5: the plain fractions";
	Random->SetOffset(0.0f);
	ASSERT_TRUE(Random->Select(Text, A));
	for (float W : A.Weights)
	{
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
	EXPECT_EQ(S.EndIndex, Tags[0].CharIndexEnd + 1);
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
	M->GetModifiedChannels(T, P, U, C);
	EXPECT_TRUE(Text->HasPerCharacterAnimation()) << "laid out glyph by glyph while animated";
	EXPECT_TRUE(T && C);
	EXPECT_FALSE(P || U) << "no property moves anything yet";

	auto* Counting = NewObject<UCountingTextProperty>(M);
	M->SetProperties({Counting, Counting});
	EXPECT_EQ(Counting->Registers, 1);
	M->SetProperty(1, Counting);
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
	M->SetSelectorOffset(0.7f);
	EXPECT_FLOAT_EQ(M->GetSelectorOffset(), 0.0f) << "no selector: nothing is stored";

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
	Range->SetOffset(1.0f);
	M->SetSelector(Range);
	auto* Move = NewObject<UVessaMeshModifierTextAnimation_PositionProperty>(M);
	Move->SetPosition(FVector(0.0, 0.0, 7.0));
	M->SetProperties({Move});
	bool T, P, U, C;
	M->GetModifiedChannels(T, P, U, C);
	const FVessaUIGeometry& G = Built(Text);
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
	SyntheticGlyphs(2, Chars, G);
	Move->ApplyToGeometry(Chars, Uniform(2, 0.5f), G);
	EXPECT_FLOAT_EQ(G.LocalVertices[0].Position.Y, 5.0f);
	Move->SetEaseType(EVessaTweenEase::InOutSine);
	SyntheticGlyphs(2, Chars, G);
	Move->ApplyToGeometry(Chars, Uniform(2, 0.25f), G);
	EXPECT_NEAR(G.LocalVertices[0].Position.Y, 10.0f * (1.0f - std::cos(3.14159265f / 4.0f)) / 2.0f, 1e-4f);
	SyntheticGlyphs(2, Chars, G);
	Move->ApplyToGeometry(Chars, Uniform(2, 1.7f), G);
	EXPECT_FLOAT_EQ(G.LocalVertices[0].Position.Y, 10.0f) << "weights clamp to 1";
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
	Alpha->ApplyToGeometry(Chars, Uniform(1, 1.0f), G);
	EXPECT_EQ(G.VertexAttributes[0].Color.A, 44);
	Alpha->SetAlpha(0.5f);
	SyntheticGlyphs(1, Chars, G);
	Alpha->ApplyToGeometry(Chars, Uniform(1, 1.0f), G);
	EXPECT_EQ(G.VertexAttributes[0].Color.A, 100);

	// A quarter turn about the glyph's own centre.
	auto* Turn = NewObject<UVessaMeshModifierTextAnimation_RotationProperty>(M);
	Turn->SetEaseType(EVessaTweenEase::Linear);
	Turn->SetRotator(FRotator(0.0, 0.0, 90.0));
	SyntheticGlyphs(2, Chars, G);
	Turn->ApplyToGeometry(Chars, Uniform(2, 1.0f), G);
	const FVector3f Pivot = VessaTextAnimation::GlyphPivot(G, 4, 4);
	EXPECT_NEAR(Pivot.Y, 10.5f, 1e-5f);
	EXPECT_NEAR(Pivot.Z, 0.5f, 1e-5f);
	EXPECT_NEAR((G.LocalVertices[4].Position - Pivot).Size(), std::sqrt(0.5f), 1e-5f);
	EXPECT_NEAR(G.LocalVertices[4].Position.Y, 10.0f, 1e-5f) << "(-0.5, -0.5) turned a quarter";
	EXPECT_NEAR(G.LocalVertices[4].Position.Z, 1.0f, 1e-5f);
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
		Stream.GetFraction();
		Stream.GetFraction();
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
	const double T0 = World->GetTimeSeconds();
	SyntheticGlyphs(4, Chars, G);
	Wave->ApplyToGeometry(Chars, Uniform(4, 1.0f), G);
	const float Phase0 = float(T0 * 3.1415927410125732);
	for (int32 i = 0; i < 4; ++i)
	{
		EXPECT_NEAR(G.LocalVertices[4 * i].Position.Y - 10.0f * i, 10.0f * std::sin(float(i) + Phase0), 1e-3f) << i;
	}
	Frame(0.25f);
	Frame(0.25f);
	const double T1 = World->GetTimeSeconds();
	ASSERT_NEAR(T1 - T0, 0.5, 1e-6);
	SyntheticGlyphs(4, Chars, G);
	Wave->ApplyToGeometry(Chars, Uniform(4, 0.5f), G);
	EXPECT_NEAR(G.LocalVertices[8].Position.Y - 20.0f, 5.0f * std::sin(2.0f + Phase0 + 3.14159265f / 2.0f), 1e-3f) << "half as far at weight 0.5";

	M->SetProperties({Wave});
	UVessaTweener* Tweener = Wave->GetUpdateTweener();
	ASSERT_NE(Tweener, nullptr);
	Frame();
	EXPECT_TRUE(UVessaTweenBPLibrary::IsTweening(Wave, Tweener)) << "an update tweener runs until it is killed";
	M->SetProperties({});
	// A killed tweener leaves the manager's list at its next tick.
	Frame();
	EXPECT_FALSE(UVessaTweenBPLibrary::IsTweening(Wave, Tweener)) << "removing the wave kills its tweener";
}
