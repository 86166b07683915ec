/*
 * Checks the effects of a layer style in two stages: first the step that turns an effects bundle
 * into rows of four floats, then the widget component that picks a drawing path from the bundle.
 * The resolution tests call ResolveLayerEffects and read rows by index: two header rows, seven
 * rows for each effect from row 2 on, then contour tables, then gradient tables. The fixture tests
 * set a style, update the geometry and read the block's own row, which holds the same header from
 * byte 192. The last tests cover a shared preset's notifications and the isolation of a layer
 * group.
 */
#include "Shapes/VessaLayerEffects.h"
#include "Shapes/VessaLayerGroup.h"
#include "Shapes/VessaLayerStyle.h"
#include "Shapes/VessaRectBlock.h"
#include "VessaShapesTestWorld.h"

using VessaShapeTests::FShapesWorld;

namespace
{
UTexture2D* Pattern(int32 Size) { return VessaWidgetTests::MakeCoordinateTexture(Size, Size); }
}

TEST(VessaLayerEffectsResolution, DefaultsAndFillOpacity)
{
	const FVessaLayerEffects Default;
	EXPECT_TRUE(Default.bEnabled);
	EXPECT_FALSE(Default.HasAnyActiveEffect());
	FVessaResolvedLayerEffects Record;
	EXPECT_FALSE(ResolveLayerEffects(Default, Record));
	EXPECT_EQ(Record.Rows.Num(), 0);

	FVessaLayerEffects Faded;
	Faded.FillOpacity = 0.5f;
	ASSERT_TRUE(ResolveLayerEffects(Faded, Record));
	ASSERT_EQ(Record.Rows.Num(), 2);
	EXPECT_EQ(Record.Rows[0], FVector4f(0.0f, 0.0f, 0.5f, 0.0f));
	// Both table offsets are 2, the first row after the header, because there are no effect blocks
	// to skip.
	EXPECT_EQ(Record.Rows[1], FVector4f(2.0f, 2.0f, 0.0f, 0.0f));

	FVessaLayerEffects Off = Faded;
	Off.bEnabled = false;
	EXPECT_FALSE(ResolveLayerEffects(Off, Record));
}

// What the effect pass is asked for: switched-off effects never, a faded fill always, otherwise
// only an effect that would leave a mark.
TEST(VessaLayerEffectsResolution, AnyActiveEffectHonoursTheSwitchAndTheFill)
{
	struct FCase
	{
		const char* Name;
		TFunction<void(FVessaLayerEffects&)> Edit;
		bool bActive;
	};
	const FCase Cases[] = {
		{"defaults", [](FVessaLayerEffects&) {}, false},
		{"faded fill", [](FVessaLayerEffects& E) { E.FillOpacity = 0.5f; }, true},
		{"faded fill, switched off", [](FVessaLayerEffects& E) { E.FillOpacity = 0.5f; E.bEnabled = false; }, false},
		{"drop shadow", [](FVessaLayerEffects& E) { E.DropShadows.AddDefaulted(); }, true},
		{"drop shadow, switched off", [](FVessaLayerEffects& E) { E.DropShadows.AddDefaulted(); E.bEnabled = false; }, false},
		{"transparent drop shadow", [](FVessaLayerEffects& E) { E.DropShadows.AddDefaulted_GetRef().Opacity = 0.f; }, false},
	};
	for (const FCase& Case : Cases)
	{
		FVessaLayerEffects Effects;
		Case.Edit(Effects);
		EXPECT_EQ(Effects.HasAnyActiveEffect(), Case.bActive) << Case.Name;
	}

	FVessaLayerEffects Lit;
	Lit.GlobalLightAngle = 30.f;
	Lit.GlobalLightAltitude = 45.f;
	// The flag picks the source: true takes the bundle's global angle of 30 and ignores the 90
	// passed in, false hands the 90 back. Altitude works alike with 45 and 10.
	EXPECT_EQ(Lit.GetEffectAngle(true, 90.f), 30.f);
	EXPECT_EQ(Lit.GetEffectAngle(false, 90.f), 90.f);
	EXPECT_EQ(Lit.GetEffectAltitude(true, 10.f), 45.f);
	EXPECT_EQ(Lit.GetEffectAltitude(false, 10.f), 10.f);
}

TEST(VessaLayerEffectsResolution, DropShadowBlockExtentAndCap)
{
	FVessaLayerEffects Effects;
	Effects.DropShadows.AddDefaulted();
	FVessaResolvedLayerEffects Record;
	ASSERT_TRUE(ResolveLayerEffects(Effects, Record));
	ASSERT_EQ(Record.Rows.Num(), 2 + 7);
	EXPECT_EQ(Record.Rows[0], FVector4f(1.0f, 0.0f, 1.0f, 11.0f));
	EXPECT_FLOAT_EQ(Record.MaxExtent, 11.0f);
	EXPECT_EQ(Record.Rows[1], FVector4f(9.0f, 9.0f, 1.0f, 0.0f));
	// Kind 1, Multiply, opacity, knock-out flag.
	EXPECT_EQ(Record.Rows[2], FVector4f(1.0f, 2.0f, 0.75f, 2.0f));
	// Minus one stands for no entry: this shadow has no contour table, no gradient table and no
	// texture slot. Tests further down find numbers from 0 in the same lanes.
	EXPECT_EQ(Record.Rows[2 + 3].W, -1.0f);
	EXPECT_EQ(Record.Rows[2 + 4].X, -1.0f);
	EXPECT_EQ(Record.Rows[2 + 5].Z, -1.0f);
	// The global light (120 degrees) pushes the shadow right and down: x = -5 cos 120.
	EXPECT_NEAR(Record.Rows[2 + 2].Z, 2.5f, 1e-4f);
	EXPECT_NEAR(Record.Rows[2 + 2].W, 5.0f * std::sin(FMath::DegreesToRadians(120.0f)), 1e-4f);

	// The eleventh shadow is dropped and adds no rows: 2 + 10 * 7 = 72.
	Effects.DropShadows.SetNum(11);
	ASSERT_TRUE(ResolveLayerEffects(Effects, Record));
	EXPECT_EQ(Record.Rows[0].X, 10.0f);
	EXPECT_EQ(Record.Rows.Num(), 2 + 70);
}

// A stroke emboss bevels the first enabled stroke: its width, an inset by where the stroke sits,
// written as a plain emboss; without an enabled stroke there is nothing to bevel.
TEST(VessaLayerEffectsResolution, AStrokeEmbossFollowsTheFirstEnabledStroke)
{
	struct FCase
	{
		EVessaStyleStrokePosition Position;
		float Inset;
		// The inset, s / 2, the softening and one unit more: 4 + 4 + 2 + 1 = 11 outside, 0 + 4 + 2
		// + 1 = 7 centred, -4 + 4 + 2 + 1 = 3 inside.
		float MaxExtent;
	};
	// Scale 2 and a stroke of 4: s = 8; soften 1 reaches 2 more; the emboss reaches s / 2.
	for (const FCase& Case : {FCase{EVessaStyleStrokePosition::Outside, 4.f, 11.f}, FCase{EVessaStyleStrokePosition::Center, 0.f, 7.f},
			 FCase{EVessaStyleStrokePosition::Inside, -4.f, 3.f}})
	{
		SCOPED_TRACE(int32(Case.Position));
		FVessaLayerEffects Effects;
		Effects.Scale = 2.f;
		// A disabled stroke stands first, so taking it without looking at its switch would give a
		// size of 200 instead of 8. Its fields are set before the next add, which may move the
		// array and leave this reference dangling.
		FVessaStyleStroke& Ignored = Effects.Strokes.AddDefaulted_GetRef();
		Ignored.bEnabled = false;
		Ignored.Size = 100.f;
		FVessaStyleStroke& Stroke = Effects.Strokes.AddDefaulted_GetRef();
		Stroke.Size = 4.f;
		Stroke.Position = Case.Position;
		Effects.BevelEmboss.bEnabled = true;
		Effects.BevelEmboss.Style = EVessaStyleBevelStyle::StrokeEmboss;
		Effects.BevelEmboss.Size = 50.f;
		Effects.BevelEmboss.Soften = 1.f;
		FVessaResolvedLayerEffects Record;
		ASSERT_TRUE(ResolveLayerEffects(Effects, Record));
		ASSERT_EQ(Record.Rows[0].X, 2.f) << "the stroke and the bevel";
		// Skips the header and the stroke's block, which precedes the bevel's. The pointer looks
		// into Record.Rows, so it may not be used after the next resolve into the same record.
		const FVector4f* Bevel = Record.Rows.GetData() + 2 + 7;
		EXPECT_EQ(Bevel[0].X, 10.f);
		EXPECT_FLOAT_EQ(Bevel[1].W, Case.Inset);
		EXPECT_FLOAT_EQ(Bevel[2].X, 8.f);
		EXPECT_FLOAT_EQ(Bevel[2].Y, 2.f);
		EXPECT_EQ(Bevel[5].Z, float(uint8(EVessaStyleBevelStyle::Emboss)));
		EXPECT_FLOAT_EQ(Record.MaxExtent, Case.MaxExtent);

		// The filled record is reused to show that a resolve with nothing to draw also clears the
		// earlier rows.
		Effects.Strokes[1].bEnabled = false;
		EXPECT_FALSE(ResolveLayerEffects(Effects, Record)) << "no stroke to emboss";
		EXPECT_EQ(Record.Rows.Num(), 0);
	}
}

TEST(VessaLayerEffectsResolution, ChannelsAndTextureSlots)
{
	FVessaLayerEffects Effects;
	// Neighbouring shadows of one mode share a channel and a change of mode opens the next, so
	// these five take channels 0, 0, 1, 2, 2.
	const EVessaUIBlendMode Modes[] = {EVessaUIBlendMode::Alpha, EVessaUIBlendMode::Alpha, EVessaUIBlendMode::Multiply, EVessaUIBlendMode::Screen,
		EVessaUIBlendMode::Screen};
	for (const EVessaUIBlendMode Mode : Modes)
	{
		FVessaStyleDropShadow& S = Effects.DropShadows.AddDefaulted_GetRef();
		S.BlendMode = Mode;
	}
	FVessaResolvedLayerEffects Record;
	ASSERT_TRUE(ResolveLayerEffects(Effects, Record));
	const float Expected[] = {0.0f, 0.0f, 1.0f, 2.0f, 2.0f};
	for (int32 I = 0; I < 5; ++I)
	{
		EXPECT_EQ(Record.Rows[2 + 7 * I + 1].W, Expected[I]) << I;
	}
	EXPECT_EQ(Record.ChannelCount, 3);
	EXPECT_EQ(Record.ChannelBlendModes[1], uint8(EVessaUIBlendMode::Multiply));

	FVessaLayerEffects Patterns;
	Patterns.PatternOverlay.bEnabled = true;
	Patterns.PatternOverlay.Pattern.Pattern = Pattern(8);
	for (int32 Size : {16, 32})
	{
		FVessaStyleStroke& Stroke = Patterns.Strokes.AddDefaulted_GetRef();
		Stroke.Fill = EVessaStyleStrokeFill::Pattern;
		Stroke.Pattern.Pattern = Pattern(Size);
	}
	ASSERT_TRUE(ResolveLayerEffects(Patterns, Record));
	ASSERT_EQ(Record.Rows[0].X, 3.0f);
	EXPECT_EQ(Record.Rows[0].Y, 1.0f);
	// Two texture slots are handed out in block order. The third pattern gets -1, yet its effect
	// still counts among the three.
	EXPECT_EQ(Record.Rows[2 + 5].Z, 0.0f);
	EXPECT_EQ(Record.Rows[2 + 7 + 5].Z, 1.0f);
	EXPECT_EQ(Record.Rows[2 + 14 + 5].Z, -1.0f);
	// The pattern's texel size times its scale.
	EXPECT_EQ(Record.Rows[2 + 2].X, 8.0f);
}

TEST(VessaLayerEffectsResolution, ContourAndGradientTables)
{
	FVessaLayerEffects Effects;
	FVessaStyleDropShadow& S = Effects.DropShadows.AddDefaulted_GetRef();
	S.Contour.Shape = EVessaStyleContourShape::Cone;
	Effects.GradientOverlays.AddDefaulted();
	FVessaResolvedLayerEffects Record;
	ASSERT_TRUE(ResolveLayerEffects(Effects, Record));
	// Two effects, one contour table (16 rows), one gradient table (8 rows).
	ASSERT_EQ(Record.Rows.Num(), 2 + 14 + 16 + 8);
	// Contours start at 2 + 2 * 7 = 16 and gradients 16 rows later, at 32. The blocks store table
	// numbers, not row numbers, so both of them hold 0.
	EXPECT_EQ(Record.Rows[1].X, 16.0f);
	EXPECT_EQ(Record.Rows[1].Y, 32.0f);
	EXPECT_EQ(Record.Rows[2 + 3].W, 0.0f);
	EXPECT_EQ(Record.Rows[9 + 4].X, 0.0f);
	// Cone: 0 at both ends, 1 near the middle.
	EXPECT_NEAR(Record.Rows[16].X, 0.0f, 1e-5f);
	// The last of 64 samples: 16 rows of four lanes, from Rows[16].X to Rows[31].W.
	EXPECT_NEAR(Record.Rows[31].W, 0.0f, 1e-5f);
	// The default ramp is black to white, each lane an RGBA word.
	uint32 First = 0, Last = 0;
	// The lane carries packed colour bits, so they are copied out and compared as integers. Read
	// as a float, 0xFFFFFFFF is a NaN and would not even equal itself.
	std::memcpy(&First, &Record.Rows[32].X, 4);
	std::memcpy(&Last, &Record.Rows[39].W, 4);
	EXPECT_EQ(First, 0xFF000000u);
	EXPECT_EQ(Last, 0xFFFFFFFFu);
}

// A drop shadow starts enabled, so adding one to the list is enough to see it; the outer glow and
// the bevel are members of the bundle itself and start switched off.
TEST(VessaLayerEffectsRecords, DefaultsOfAddedEffects)
{
	const FVessaStyleDropShadow Drop;
	EXPECT_TRUE(Drop.bEnabled);
	EXPECT_EQ(Drop.BlendMode, EVessaUIBlendMode::Multiply);
	EXPECT_FLOAT_EQ(Drop.Opacity, 0.75f);
	const FVessaStyleStroke Stroke;
	EXPECT_EQ(Stroke.Position, EVessaStyleStrokePosition::Outside);
	EXPECT_FLOAT_EQ(Stroke.Size, 3.0f);
	const FVessaStyleColorOverlay Color;
	EXPECT_EQ(Color.Color, FColor(255, 0, 0, 255));
	const FVessaLayerEffects Bundle;
	EXPECT_FALSE(Bundle.OuterGlow.bEnabled);
	EXPECT_EQ(Bundle.Satin.Contour.Shape, EVessaStyleContourShape::Gaussian);
	EXPECT_FALSE(Bundle.BevelEmboss.bEnabled);
	const UVessaLayerStylePreset* Preset = GetDefault<UVessaLayerStylePreset>();
	EXPECT_FALSE(Preset->IncludesBlending());
	EXPECT_EQ(Preset->GetBlending().BlendMode, EVessaUIBlendMode::Alpha);
	EXPECT_FLOAT_EQ(Preset->GetBlending().Opacity, 1.0f);
}

namespace
{
class VessaLayerStyles : public FShapesWorld
{
protected:
	template <typename T>
	T* AddComponent(UVessaWidget* W)
	{
		return W->AddComponent<T>();
	}
};
}

TEST_F(VessaLayerStyles, PathFollowsEffectsAndGroup)
{
	UVessaWidget* W = nullptr;
	UVessaRectBlock* Block = MakeVisual<UVessaRectBlock>(100.0f, 100.0f, &W);
	UVessaLayerStyle* Style = AddComponent<UVessaLayerStyle>(W);
	ASSERT_EQ(UVessaLayerStyle::FindOnWidget(W), Style);
	EXPECT_EQ(Style->GetPath(), EVessaLayerStylePath::None);
	Block->UpdateGeometry();
	// Byte 2 of the little-endian first word holds bits 16 to 23, so its lowest bit is the one the
	// uint32 read below masks.
	EXPECT_EQ(ReadRow(Block)[2] & 1, 0) << "no effects: bit 16 clear";

	FVessaLayerEffects Faded;
	Faded.FillOpacity = 0.5f;
	Style->SetStyle(Faded);
	EXPECT_EQ(Style->GetPath(), EVessaLayerStylePath::Element);
	Block->UpdateGeometry();
	TArray<uint8> Row = ReadRow(Block);
	EXPECT_EQ(At<uint32>(Row, 0) & (1u << 16), 1u << 16);
	// The record's rows lie from byte 192 on, 16 bytes each: 192 + 8 is the fill opacity in the
	// first row, and 208 is the table offset of 2 that opens the second.
	EXPECT_FLOAT_EQ(At<float>(Row, 192 + 8), 0.5f);
	EXPECT_FLOAT_EQ(At<float>(Row, 208), 2.0f);

	FVessaLayerEffects Shadowed;
	Shadowed.DropShadows.AddDefaulted();
	Style->SetStyle(Shadowed);
	EXPECT_EQ(Style->GetPath(), EVessaLayerStylePath::Element);
	// The quad grows by the effects' reach.
	Block->UpdateGeometry();
	EXPECT_FLOAT_EQ(Block->GetLayerEffectExtent(), 11.0f);
	EXPECT_FLOAT_EQ(Block->GetGeometry()->LocalVertices[3].Position.Y, 50.0f + 11.0f + 1.0f);

	UVessaLayerGroup* Group = AddComponent<UVessaLayerGroup>(W);
	EXPECT_FALSE(Group->IsIsolated());
	Group->SetIsolation(EVessaLayerGroupIsolation::Isolated);
	EXPECT_EQ(Style->GetPath(), EVessaLayerStylePath::Group);
	EXPECT_TRUE(Style->NeedsGroupLayer());
}

TEST_F(VessaLayerStyles, PresetSubscriptionAndDetach)
{
	UVessaWidget* W = nullptr;
	MakeVisual<UVessaRectBlock>(100.0f, 100.0f, &W);
	UVessaLayerStyle* Style = AddComponent<UVessaLayerStyle>(W);
	UVessaLayerStylePreset* Preset = NewObject<UVessaLayerStylePreset>(GetTransientPackage());
	FVessaLayerEffects Look;
	Look.DropShadows.AddDefaulted();
	Preset->SetStyle(Look);
	Style->SetPreset(Preset);
	Style->SetPreset(Preset);
	EXPECT_EQ(Style->GetEffectiveStyle(), Look);
	EXPECT_EQ(Style->GetPath(), EVessaLayerStylePath::Element);

	// The preset's change reaches the style.
	FVessaLayerEffects Plain;
	// No call on the style follows, so its path can change only through the preset's notification.
	Preset->SetStyle(Plain);
	EXPECT_EQ(Style->GetPath(), EVessaLayerStylePath::None);
	Preset->SetStyle(Look);
	EXPECT_EQ(Style->GetPath(), EVessaLayerStylePath::Element);
	// Blending alone tells nobody.
	Preset->SetBlending(true, FVessaLayerStyleBlending());
	EXPECT_TRUE(Preset->IncludesBlending());

	Style->DetachFromPreset();
	EXPECT_EQ(Style->GetPreset(), nullptr);
	// Detaching keeps the preset's look as the style's own, and later changes to the preset no
	// longer arrive.
	EXPECT_EQ(Style->GetEffectiveStyle(), Look);
	Preset->SetStyle(Plain);
	EXPECT_EQ(Style->GetPath(), EVessaLayerStylePath::Element);
	EXPECT_EQ(Preset->OnStyleChanged.RemoveAll(Style), 0);

	Style->SetPreset(Preset);
	Style->SetPreset(Preset);
	// RemoveAll returns how many bindings it removed. It unbinds the style while counting, so this
	// check has to come last.
	EXPECT_EQ(Preset->OnStyleChanged.RemoveAll(Style), 1) << "the same preset twice is one listener";
}

TEST_F(VessaLayerStyles, GroupIsolationAndItsRefresh)
{
	UVessaWidget* W = nullptr;
	MakeVisual<UVessaRectBlock>(100.0f, 100.0f, &W);
	UVessaLayerGroup* Group = AddComponent<UVessaLayerGroup>(W);
	EXPECT_EQ(W->GetLayerGroup(), Group);
	EXPECT_FALSE(Group->IsIsolated());
	EXPECT_FALSE(Group->GetCachedIsolated());

	Group->SetGroupOpacity(0.99f);
	EXPECT_TRUE(Group->IsIsolated());
	EXPECT_TRUE(Group->GetCachedIsolated());
	// The 3 is clamped to 1; at full opacity the isolation ends, and the cached flag follows
	// without a separate refresh.
	Group->SetGroupOpacity(3.0f);
	EXPECT_FLOAT_EQ(Group->GetGroupOpacity(), 1.0f);
	EXPECT_FALSE(Group->GetCachedIsolated());

	FVessaLayerGroupRenderParams Params;
	Group->SetGroupBlendMode(EVessaUIBlendMode::Screen);
	Group->FillRenderLayerParams(Params, Canvas);
	EXPECT_EQ(Params.BlendMode, int32(EVessaUIBlendMode::Screen));
	EXPECT_EQ(Params.MaskRow, 0);

	// A disabled group stays on the widget but is no longer returned; enabling it brings the same
	// object back.
	Group->SetEnabled(false);
	EXPECT_EQ(W->GetLayerGroup(), nullptr);
	Group->SetEnabled(true);
	EXPECT_EQ(W->GetLayerGroup(), Group);
}
