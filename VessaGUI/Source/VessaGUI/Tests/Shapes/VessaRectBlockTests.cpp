/*
 * Tests a rectangle block that packs its look into one row of bytes in a data texture and its
 * outline into a four-vertex quad. The tests set properties, rebuild the block with
 * UpdateGeometry, then compare row bytes at fixed offsets, vertex positions, ray hits or shared
 * gradient rows with values worked out by hand. The offsets and flag bits written here are
 * therefore a contract: moving a field in the row means changing these numbers too. Further tests
 * cover conversion to and from layer styles, tweens, builds reused when nothing changed, and the
 * block's listening to its sprite's atlas. Two conversion tests call static functions and need no
 * world.
 */
#include "Core/VessaPaintRows.h"
#include "Event/VessaBaseRaycaster.h"
#include "Shapes/VessaLayerStyle.h"
#include "Shapes/VessaRectBlock.h"
#include "VessaShapesTestWorld.h"
#include "VessaTweener.h"

#include <cmath>

using VessaShapeTests::FShapesWorld;

namespace
{
// A sprite whose renderers join a list per atlas texture, as packed sprites share their atlas's.
class URectBlockTests_Sprite : public UVessaUISpriteData_BaseObject
{
	UCLASS_BODY(URectBlockTests_Sprite, UVessaUISpriteData_BaseObject, VessaGUITests)

public:
	UTexture* GetAtlasTexture() override { return Atlas; }
	const FVessaUISpriteInfo& GetSpriteInfo() override { return Info; }
	// Not individual, so the block has to treat this as a sprite packed with others in an atlas.
	bool IsIndividual() const override { return false; }
	bool ReadPixel(const FVector2D&, FColor&) const override { return false; }
	bool SupportReadPixel() const override { return false; }
	// AddUnique keeps a renderer listed once per atlas even if it is added through two sprites of
	// that atlas. One Remove, through either sprite, then takes it off the list altogether.
	void AddRenderSprite(UObject* Renderer) override { Listeners().AddUnique(Renderer); }
	void RemoveRenderSprite(UObject* Renderer) override { Listeners().Remove(Renderer); }

	// The reference points into the map, and adding another atlas may move the map's entries. Use
	// it at once and do not hold it across a call for a different atlas.
	TArray<UObject*>& Listeners() { return ByAtlas.FindOrAdd(Atlas); }
	UTexture* Atlas = nullptr;
	FVessaUISpriteInfo Info;
	// Static because two sprites with the same Atlas must see the same list. It outlives a single
	// test, so a test that uses it has to reset it.
	static TMap<UTexture*, TArray<UObject*>> ByAtlas;
};
TMap<UTexture*, TArray<UObject*>> URectBlockTests_Sprite::ByAtlas;

class VessaRectBlock : public FShapesWorld
{
protected:
	// OutWidget gives back the widget that owns the block, for tests that cast rays at it or
	// remove its visual.
	UVessaRectBlock* Block(float W, float H, UVessaWidget** OutWidget = nullptr) { return MakeVisual<UVessaRectBlock>(W, H, OutWidget); }

	// Rebuilds the block and reads its row back.
	TArray<uint8> Row(UVessaRectBlock* B)
	{
		// Setters alone do not bring the row up to date here, so the build comes first; reading
		// before it could return the bytes of the previous state.
		B->UpdateGeometry();
		return ReadRow(B);
	}

	// A ray straight through the widget plane at local (x, y) of the widget.
	static bool Hits(UVessaRectBlock* B, UVessaWidget* W, float X, float Y)
	{
		// The widget lies in its local YZ plane, so the caller's x and y become local Y and Z, and
		// the ray runs along local X from 10 in front to 10 behind. Going through the world
		// transform keeps the aim right wherever the widget stands.
		const FTransform T = W->GetWorldTransform();
		const FVector Start = T.TransformPosition(FVector(10.0, X, Y));
		const FVector End = T.TransformPosition(FVector(-10.0, X, Y));
		FVessaUIHitResult Hit;
		return B->LineTraceUI(Hit, Start, End);
	}
};
}

TEST_F(VessaRectBlock, NewBlockWritesItsDefaultRow)
{
	UVessaRectBlock* B = Block(100.0f, 50.0f);
	// An assertion rather than an expectation, because the lines below call through this pointer.
	ASSERT_NE(B->GetDataRows(), nullptr);
	// In a world the rows live in the manager's copy, not in the asset.
	EXPECT_NE(B->GetDataRows(), static_cast<UVessaUIDataAsTexture*>(BlockData));
	EXPECT_EQ(B->GetDataRows()->GetRowSizeInBytes(), 2876);
	EXPECT_EQ(B->GetDataRows()->GetFormat(), EVessaUIDataAsTexturePixelFormat::R32G32B32A32);
	EXPECT_GE(B->GetDataRowIndex(), 0);
	EXPECT_EQ(B->GetFontPropertyData(), 4);

	const TArray<uint8> R = Row(B);
	ASSERT_GE(R.Num(), 192);
	// The first four bytes are flags. The low byte is the draw mode, here 0; bit 23 says the body
	// is drawn; bits 17 to 22 are clear because border, shadows, gradients and radial fill are
	// off.
	EXPECT_EQ(At<uint32>(R, 0), 0x3F800000u);
	EXPECT_EQ(At<float>(R, 4), 0.0f);
	EXPECT_EQ(At<float>(R, 8), 100.0f);
	EXPECT_EQ(At<float>(R, 12), 50.0f);
	for (int32 K = 0; K < 4; ++K)
	{
		EXPECT_FLOAT_EQ(At<float>(R, 16 + 4 * K), 2.5f);
	}
	EXPECT_EQ(At<uint32>(R, 32), 0xFFFFFFFFu);
	// The centre of the default sprite's place in its atlas.
	const FVessaUISpriteInfo& Sprite = White->GetSpriteInfo();
	EXPECT_FLOAT_EQ(At<float>(R, 36), (Sprite.MinUV.X + Sprite.MaxUV.X) * 0.5f);
	EXPECT_FLOAT_EQ(At<float>(R, 40), (Sprite.MinUV.Y + Sprite.MaxUV.Y) * 0.5f);
	// Offset 44 holds the body's gradient row as a float, and -1 stands for no gradient.
	EXPECT_EQ(At<float>(R, 44), -1.0f);
	EXPECT_EQ(At<float>(R, 68), 2.0f);
	EXPECT_EQ(At<uint32>(R, 72), 0xFF000000u);
	EXPECT_EQ(At<float>(R, 76), -1.0f);
	EXPECT_EQ(At<uint32>(R, 136), 0x80000000u);
	EXPECT_EQ(At<float>(R, 140), 0.0f);
	EXPECT_EQ(At<float>(R, 144), 4.0f);
	// The shadow offset is distance 4 at 45 degrees: 4 * 0.7071 = 2.83, negative on both axes, so
	// the shadow falls to the left and down.
	EXPECT_NEAR(At<float>(R, 148), -2.83f, 0.01f);
	EXPECT_NEAR(At<float>(R, 152), -2.83f, 0.01f);
	EXPECT_FLOAT_EQ(At<float>(R, 132), 270.0f);
	// Nothing beyond the header without layer effects.
	for (int32 Offset = 192; Offset < 208; Offset += 4)
	{
		EXPECT_EQ(At<uint32>(R, Offset), 0u);
	}
	// The vertices name the row at byte 40.
	for (const FVessaUIVertexAttribute& A : B->GetGeometry()->VertexAttributes)
	{
		// -2 is neither a row nor the -1 that means no row. The index is stored as raw integer
		// bits in a float slot, so it has to be copied out with memcpy; a cast would convert the
		// number instead.
		int32 Index = -2;
		std::memcpy(&Index, &A.UV3.X, 4);
		EXPECT_EQ(Index, B->GetDataRowIndex());
	}
}

TEST_F(VessaRectBlock, UnitModesMarginsAndDrawMode)
{
	UVessaRectBlock* B = Block(100.0f, 50.0f);
	B->SetBorderWidthUnitMode(EVessaRectBlockUnitMode::Percentage);
	B->SetBorderWidth(0.1f);
	B->SetOuterShadowBlurUnitMode(EVessaRectBlockUnitMode::Percentage);
	B->SetOuterShadowBlur(0.1f);
	B->SetBodyTextureMargin(FMargin(60.0f, 10.0f, 60.0f, 10.0f));
	TArray<uint8> R = Row(B);
	// Percentages are taken of the shorter side: 0.1 * 50 = 5. The border width is then stored
	// halved, as 2.5.
	EXPECT_FLOAT_EQ(At<float>(R, 68), 2.5f);
	// Blurs are not halved.
	EXPECT_FLOAT_EQ(At<float>(R, 144), 5.0f);
	// Sprite mode: margins divide by 1; fitted into the width.
	EXPECT_FLOAT_EQ(At<float>(R, 156), 60.0f);
	EXPECT_FLOAT_EQ(At<float>(R, 164), 60.0f);
	// The fitted margins are a second set of four. Left and right want 60 + 60 = 120 in a width of
	// 100, so both shrink by 100/120 to 50. Top and bottom want 20 of 50 and stay at 10.
	EXPECT_FLOAT_EQ(At<float>(R, 172), 50.0f);
	EXPECT_FLOAT_EQ(At<float>(R, 180), 50.0f);
	EXPECT_FLOAT_EQ(At<float>(R, 176), 10.0f);

	B->SetBodyTextureDrawMode(EVessaRectBlockTextureDrawMode::Box);
	R = Row(B);
	EXPECT_EQ(At<uint32>(R, 0) & 0xFF, 0u) << "Sprite mode always writes draw mode 0";

	UTexture2D* Texture = VessaWidgetTests::MakeCoordinateTexture(120, 40);
	B->SetBodyTextureMode(EVessaRectBlockTextureMode::Texture);
	B->SetBodyTexture(Texture);
	R = Row(B);
	EXPECT_EQ(At<uint32>(R, 0) & 0xFF, 1u);
	// In texture mode the first set becomes fractions of the 120 x 40 texture: 60/120 = 0.5 and
	// 10/40 = 0.25. The fitted set is still measured in the block, so it stays at 50.
	EXPECT_FLOAT_EQ(At<float>(R, 156), 0.5f);
	EXPECT_FLOAT_EQ(At<float>(R, 160), 0.25f);
	EXPECT_FLOAT_EQ(At<float>(R, 172), 50.0f);

	// No texture installs the white one; a second none changes nothing.
	B->SetBodyTexture(nullptr);
	EXPECT_EQ(B->GetBodyTexture(), WhiteTexture);
	B->SetEnableBorder(true);
	B->SetEnableOuterShadow(true);
	B->SetEnableRadialFill(true);
	B->SetEnableInnerShadow(true);
	B->SetEnableBody(false);
	R = Row(B);
	// Switching the body off clears bit 23 of the default flags, and the four features switched on
	// add bits 17, 18, 20 and 22. The mask leaves out the low half, where the draw mode lives.
	EXPECT_EQ(At<uint32>(R, 0) & 0xFFFF0000u, 0x3F000000u | (1u << 17) | (1u << 18) | (1u << 20) | (1u << 22));
}

TEST_F(VessaRectBlock, QuadGrowsForSoftEdgeAndOuterShadow)
{
	UVessaRectBlock* B = Block(200.0f, 100.0f);
	B->UpdateGeometry();
	const FVessaUIGeometry& G = *B->GetGeometry();
	ASSERT_EQ(G.LocalVertices.Num(), 4);
	// Vertices 0 and 3 are opposite corners shared by both triangles, which is why the size can be
	// measured as vertex 3 minus vertex 0.
	EXPECT_EQ(G.Indices, TArray<uint16>({0, 3, 2, 0, 1, 3}));
	// The soft edge adds one unit on each side: 200 + 2 wide and 100 + 2 high.
	EXPECT_FLOAT_EQ(G.LocalVertices[3].Position.Y - G.LocalVertices[0].Position.Y, 202.0f);
	EXPECT_FLOAT_EQ(G.LocalVertices[3].Position.Z - G.LocalVertices[0].Position.Z, 102.0f);

	UVessaRectBlock* S = Block(100.0f, 100.0f);
	// The soft edge is switched off so that its extra unit does not blur the shadow arithmetic
	// below.
	S->SetSoftEdge(false);
	S->SetEnableOuterShadow(true);
	S->SetOuterShadowDistance(4.0f);
	S->SetOuterShadowSize(0.0f);
	S->SetOuterShadowBlur(4.0f);
	S->UpdateGeometry();
	const FVessaUIGeometry& SG = *S->GetGeometry();
	// The left edge is 50 for half the block, 2.83 for the shadow offset and 2 for half the blur
	// of 4, together 54.83. On the right the shadow ends at 50 - 2.83 + 2 = 49.17, inside the
	// block, so that edge stays at 50.
	EXPECT_NEAR(SG.LocalVertices[0].Position.Y, -54.83f, 0.01f);
	EXPECT_NEAR(SG.LocalVertices[0].Position.Z, -54.83f, 0.01f);
	EXPECT_FLOAT_EQ(SG.LocalVertices[3].Position.Y, 50.0f);
	EXPECT_FLOAT_EQ(SG.LocalVertices[3].Position.Z, 50.0f);
}

TEST_F(VessaRectBlock, AGarbageTextureIsUnsetAndAnEmptyBlockKeepsFiniteUVs)
{
	UVessaRectBlock* B = Block(100.0f, 50.0f);
	B->SetBodyTextureMargin(FMargin(60.0f, 10.0f, 60.0f, 10.0f));
	B->SetBodyTextureDrawMode(EVessaRectBlockTextureDrawMode::Box);
	B->SetBodyTextureMode(EVessaRectBlockTextureMode::Texture);
	UTexture2D* Texture = VessaWidgetTests::MakeCoordinateTexture(120, 40);
	B->SetBodyTexture(Texture);
	EXPECT_EQ(At<uint32>(Row(B), 0) & 0xFF, 1u);
	// Marking the object does not clear the block's pointer to it, so the block has to test for
	// validity and not just for null.
	Texture->MarkAsGarbage();
	// A real property change after the marking, so that the row read next comes from a new build
	// and not from the one made while the texture was alive.
	B->SetBorderWidth(3.0f);
	const TArray<uint8> R = Row(B);
	EXPECT_EQ(At<uint32>(R, 0) & 0xFF, 0u) << "a garbage texture is not drawn";
	EXPECT_FLOAT_EQ(At<float>(R, 156), 60.0f) << "nor are margins measured in it";

	// A zero width, a zero height and both together: a UV computed by dividing by the size would
	// come out infinite or not a number.
	for (const FVector2f Size : {FVector2f(0.0f, 50.0f), FVector2f(50.0f, 0.0f), FVector2f(0.0f, 0.0f)})
	{
		UVessaRectBlock* Empty = Block(Size.X, Size.Y);
		Empty->UpdateGeometry();
		const FVessaUIGeometry& G = *Empty->GetGeometry();
		ASSERT_EQ(G.VertexAttributes.Num(), 4);
		for (const FVessaUIVertexAttribute& A : G.VertexAttributes)
		{
			EXPECT_TRUE(FMath::IsFinite(A.UV0.X) && FMath::IsFinite(A.UV0.Y) && FMath::IsFinite(A.UV2.X) && FMath::IsFinite(A.UV2.Y))
				<< Size.X << " x " << Size.Y;
		}
	}
}

TEST_F(VessaRectBlock, RaycastFollowsTheRoundedCorners)
{
	UVessaWidget* W = nullptr;
	UVessaRectBlock* B = Block(100.0f, 100.0f, &W);
	B->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Value);
	B->SetCornerRadius(FVector4f(20.0f, 20.0f, 20.0f, 20.0f));
	// The corner circle of the top-right corner is centred at (30, 30).
	const float OnCircle = 30.0f + 20.0f * std::sqrt(0.5f) - 0.001f;
	struct FCase
	{
		float X, Y;
		bool bHit;
	};
	const FCase Cases[] = {
		{0.0f, 0.0f, true},
		{OnCircle, OnCircle, true},
		{48.0f, 48.0f, false},
		{-48.0f, -48.0f, false},
		{48.0f, 0.0f, true},
		{50.0f, 0.0f, false}, // on the edge: strict
		{-45.0f, 29.0f, true},
	};
	// (48, 48) lies 18 * 1.414 = 25.5 from the corner centre, beyond the radius of 20, and misses.
	// (-45, 29) hits because 29 is still below 30, where the straight side begins.
	for (const FCase& C : Cases)
	{
		EXPECT_EQ(Hits(B, W, C.X, C.Y), C.bHit) << C.X << ", " << C.Y;
	}
	// Radii above half the side behave as that half: a circle.
	B->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Percentage);
	for (const float Radius : {1.0f, 3.0f})
	{
		B->SetCornerRadius(FVector4f(Radius, Radius, Radius, Radius));
		// With a circle of radius 50, (35, 35) is 49.5 from the centre and hits, while (36, 36) is
		// 50.9 away and misses.
		EXPECT_TRUE(Hits(B, W, 35.0f, 35.0f));
		EXPECT_FALSE(Hits(B, W, 36.0f, 36.0f));
	}
	B->SetRaycastSupportCornerRadius(false);
	EXPECT_TRUE(Hits(B, W, 48.0f, 48.0f));

	FVessaClipShape Shape;
	EXPECT_TRUE(B->GetClipShape(Shape));
	EXPECT_EQ(Shape.Form, 2);
	EXPECT_FLOAT_EQ(Shape.HalfSize.X, 50.0f);
	// The clip shape keeps its corners although ray tests now ignore them, and it carries the
	// radius unclamped: 3.0 times the half side of 50 is 150. Whoever reads the shape has to
	// expect radii larger than HalfSize.
	EXPECT_FLOAT_EQ(Shape.CornerRadii[0], 150.0f);
}

TEST_F(VessaRectBlock, DetachReleasesTheRowAndMaterialFollowsTheRenderer)
{
	UVessaWidget* W = nullptr;
	UVessaRectBlock* B = Block(100.0f, 50.0f, &W);
	// Taken before the visual is removed, because afterwards the block answers null and -1 and the
	// freed row could no longer be looked up.
	UVessaUIDataAsTexture* Rows = B->GetDataRows();
	const int32 Index = B->GetDataRowIndex();
	TMap<FName, UTexture*> Parameters;
	B->FillMaterialTextureParameters(Parameters);
	EXPECT_EQ(Parameters.FindRef(FName(TEXT("VessaUI_RectBlockDataTexture"))), Rows->GetTexture());

	W->RemoveVisual();
	EXPECT_EQ(B->GetDataRows(), nullptr);
	EXPECT_EQ(B->GetDataRowIndex(), -1);
	EXPECT_TRUE(Rows->GetFreeRows().Contains(Index));
	Parameters.Reset();
	B->FillMaterialTextureParameters(Parameters);
	EXPECT_EQ(Parameters.Num(), 0);
}

TEST_F(VessaRectBlock, WithoutAWorldTheAssetHoldsTheRows)
{
	// A null world leaves no manager to supply a copy of the rows, so the block falls back to the
	// asset itself.
	UVessaWidget* Loose = VessaWidgetTests::MakeWidget(nullptr, TEXT("Loose"));
	UVessaRectBlock* B = static_cast<UVessaRectBlock*>(Loose->CreateNewVisual(UVessaRectBlock::StaticClass()));
	EXPECT_EQ(B->GetDataRows(), static_cast<UVessaUIDataAsTexture*>(BlockData));
	EXPECT_EQ(BlockData->GetRowCapacity(), 32);
	EXPECT_GE(B->GetDataRowIndex(), 0);
}

TEST_F(VessaRectBlock, SettersStoreWhereTheGradientIsInForce)
{
	UVessaRectBlock* B = Block(200.0f, 100.0f);
	FVessaGradient G;
	G.Stops.Add(FVessaGradientStop(0.0f, FColor(1, 2, 3, 255)));
	G.Stops.Add(FVessaGradientStop(1.0f, FColor(9, 9, 9, 255)));
	B->SetBodyGradient(G);
	B->SetBodyGradientColor(FColor(200, 0, 0, 255));
	// While the gradient has stops, the colour setter writes into stop 0 and the getter reads from
	// there; the separate two-colour field is not touched.
	EXPECT_EQ(B->GetBodyGradient().Stops[0].Color, FColor(200, 0, 0, 255));
	EXPECT_EQ(B->GetBodyGradientColor(), FColor(200, 0, 0, 255));
	B->SetBodyGradientCenterUnitMode(EVessaRectBlockUnitMode::Value);
	B->SetBodyGradientCenter(FVector2f(50.0f, 25.0f));
	// The centre is stored as a fraction with Y counted from the other end: 50/200 = 0.25 and 1 -
	// 25/100 = 0.75. The getter undoes both steps and returns 50 and 25.
	EXPECT_FLOAT_EQ(B->GetBodyGradient().Center.X, 0.25f);
	EXPECT_FLOAT_EQ(B->GetBodyGradient().Center.Y, 0.75f);
	EXPECT_FLOAT_EQ(B->GetBodyGradientCenter().X, 50.0f);
	EXPECT_FLOAT_EQ(B->GetBodyGradientCenter().Y, 25.0f);

	// Removing the stops brings the two-colour fields back, untouched.
	B->SetBodyGradient(FVessaGradient());
	B->SetBodyGradientCenterUnitMode(EVessaRectBlockUnitMode::Percentage);
	// Still black, which shows that the earlier red went to the stop and not to this field.
	EXPECT_EQ(B->GetBodyGradientColor(), FColor(0, 0, 0, 255));
	const FVessaGradient Simple = B->GetEffectiveBodyGradient();
	EXPECT_EQ(Simple.Type, EVessaPaintType::Radial);
	EXPECT_EQ(Simple.Size, EVessaPaintRadialSize::Explicit);
	EXPECT_EQ(Simple.Center, FVector2f(0.5f, 0.5f));
	EXPECT_EQ(Simple.Radius, FVector2f(0.5f, 0.5f));
	ASSERT_EQ(Simple.Stops.Num(), 2);
	EXPECT_EQ(Simple.Stops[0], FVessaGradientStop(0.0f, FColor(0, 0, 0, 255)));
	EXPECT_EQ(Simple.Stops[1], FVessaGradientStop(1.0f, FColor(255, 255, 255, 255)));

	B->SetBodyGradientColor(FColor(10, 20, 30, 0));
	const FVessaGradient Flat = B->GetEffectiveBodyGradient();
	// A start colour with alpha 0 gives two equal stops, so the gradient is one flat colour
	// instead of a fade.
	EXPECT_EQ(Flat.Stops[0].Color, Flat.Stops[1].Color);
}

TEST_F(VessaRectBlock, LayerEffectsBothWays)
{
	UVessaRectBlock* B = Block(200.0f, 100.0f);
	EXPECT_EQ(B->GetEffectsAsLayerStyle(), FVessaLayerEffects());
	B->SetEnableOuterShadow(true);
	B->SetOuterShadowSize(0.0f);
	B->SetOuterShadowBlur(4.0f);
	B->SetEnableInnerShadow(true);
	B->SetInnerShadowSize(0.0f);
	B->SetInnerShadowBlur(4.0f);
	const FVessaLayerEffects Out = B->GetEffectsAsLayerStyle();
	ASSERT_EQ(Out.DropShadows.Num(), 1);
	// An outer blur of 4 with size 0 becomes a drop shadow of size 2 with spread 0.5, while the
	// same numbers on the inner shadow give size 4 and choke 0. The two directions need separate
	// conversions.
	EXPECT_FLOAT_EQ(Out.DropShadows[0].Size, 2.0f);
	EXPECT_FLOAT_EQ(Out.DropShadows[0].Spread, 0.5f);
	// The shadow's alpha moves out of the colour into Opacity as 128/255, and the colour itself
	// becomes opaque, so the transparency is not applied twice.
	EXPECT_EQ(Out.DropShadows[0].Color, FColor(0, 0, 0, 255));
	EXPECT_NEAR(Out.DropShadows[0].Opacity, 128.0f / 255.0f, 1e-6f);
	ASSERT_EQ(Out.InnerShadows.Num(), 1);
	EXPECT_FLOAT_EQ(Out.InnerShadows[0].Size, 4.0f);
	EXPECT_FLOAT_EQ(Out.InnerShadows[0].Choke, 0.0f);

	FVessaLayerEffects In;
	In.DropShadows.AddDefaulted();
	B->SetEffectsFromLayerStyle(In);
	EXPECT_TRUE(B->GetEnableOuterShadow());
	EXPECT_FLOAT_EQ(B->GetOuterShadowBlur(), 10.0f);
	EXPECT_FLOAT_EQ(B->GetOuterShadowSize(), 0.0f);
	EXPECT_FLOAT_EQ(B->GetOuterShadowDistance(), 5.0f);
	EXPECT_EQ(B->GetOuterShadowColor().A, 191);
	EXPECT_FLOAT_EQ(B->GetOuterShadowAngle(), 120.0f);
	// The inner shadow was switched on above. An effect missing from the incoming style is
	// switched off, not left as it was.
	EXPECT_FALSE(B->GetEnableInnerShadow());
	EXPECT_FALSE(B->GetEnableBorder());
}

TEST(VessaRectBlockConversions, StyleFillKeepsTheSixteenLowestStops)
{
	FVessaStyleGradientFill Fill;
	Fill.Gradient.ColorStops.Reset();
	Fill.Gradient.OpacityStops.Reset();
	// Stops go in from the highest position to the lowest, so keeping the first sixteen as they
	// come would give the wrong set. The lowest sixteen of twenty run from 0 to 15/20 = 0.75.
	for (int32 I = 19; I >= 0; --I)
	{
		Fill.Gradient.ColorStops.Add(FVessaStyleGradientColorStop(I / 20.0f, 0.5f, FColor(255, 0, 0, 255)));
	}
	const FVessaGradient G = UVessaRectBlock::GradientFromStyleFill(Fill, 0.5f);
	ASSERT_EQ(G.Stops.Num(), 16);
	EXPECT_FLOAT_EQ(G.Stops[0].Position, 0.0f);
	EXPECT_FLOAT_EQ(G.Stops[15].Position, 0.75f);
	// The opacity of 0.5 ends up in the stop's alpha: 127.5 rounds up to 128.
	EXPECT_EQ(G.Stops[3].Color, FColor(255, 0, 0, 128));
	EXPECT_FLOAT_EQ(G.Angle, 0.0f);

	struct FCase
	{
		float Alpha;
		uint8 Byte;
	};
	// Values outside 0 to 1 are clamped before the conversion, so 1.5 gives 255 and -1 gives 0
	// instead of wrapping round in the byte.
	for (const FCase& C : {FCase{0.5f, 128}, FCase{1.5f, 255}, FCase{-1.0f, 0}, FCase{0.0f, 0}, FCase{1.0f, 255}})
	{
		EXPECT_EQ(UVessaRectBlock::AlphaToByte(C.Alpha), C.Byte) << C.Alpha;
	}
}

// Reaches the block's shadow offset; never made into an object.
struct FRectBlockShadowProbe : public UVessaRectBlock
{
	static FVector2f Offset(float Angle, float Distance) { return ShadowOffset(Angle, Distance); }
};

TEST(VessaRectBlockConversions, ShadowOffsetsFollowEachAngleWhenAnglesTakeTurns)
{
	// Blocks ask for their inner and outer angles in turn; a third angle, a repeat after it and
	// the two zeros must each give their own direction, not one met before.
	const float Angles[] = {45.0f, 135.0f, 45.0f, 200.0f, 135.0f, 45.0f, 0.0f, -0.0f, 0.0f, 90.0f, 200.0f};
	for (const float Angle : Angles)
	{
		const float Phi = FMath::DegreesToRadians(Angle) + UE_PI * 0.5f;
		const FVector2f Offset = FRectBlockShadowProbe::Offset(Angle, 10.0f);
		// The comparison is exact, so the function must produce the same floats as this formula,
		// not merely close ones. At 45 degrees Phi is 135 degrees and a distance of 10 gives about
		// (-7.07, -7.07).
		EXPECT_EQ(Offset, FVector2f(-10.0f * std::sin(Phi), 10.0f * std::cos(Phi))) << Angle;
	}
}

TEST_F(VessaRectBlock, TweensReplaceByKeyAndStopWithTheirBlock)
{
	UVessaRectBlock* B = Block(100.0f, 100.0f);
	UVessaTweener* Alpha = B->OuterShadowAlphaTo(0.5f, 0.2f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(Alpha, nullptr);
	EXPECT_EQ(Alpha->replaceKey, 0x04000000u);
	Frame(0.1f);
	// The two frames add up to 0.3 seconds, past the tween's 0.2, so it has reached its end value:
	// 0.5 becomes 128.
	Frame(0.2f);
	EXPECT_EQ(B->GetOuterShadowColor().A, 128);

	// A colour key covers its alpha bit; blur and size never meet.
	UVessaTweener* BodyAlpha = B->BodyAlphaTo(0.0f, 10.0f, 0.0f, EVessaTweenEase::Linear);
	UVessaTweener* Border = B->BorderColorTo(FColor::Red, 10.0f, 0.0f, EVessaTweenEase::Linear);
	UVessaTweener* Blur = B->OuterShadowBlurTo(1.0f, 10.0f, 0.0f, EVessaTweenEase::Linear);
	UVessaTweener* Size = B->OuterShadowSizeTo(1.0f, 10.0f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_TRUE(BodyAlpha && Border && Blur && Size);
	// A key is a set of bits. The body alpha's bits lie within the lowest two, the border colour's
	// lie outside them, and tweens whose keys share no bit leave each other running.
	EXPECT_EQ(BodyAlpha->replaceKey & 0x3u, BodyAlpha->replaceKey);
	EXPECT_EQ(Border->replaceKey & 0x3u, 0u);
	EXPECT_EQ(Blur->replaceKey & Size->replaceKey, 0u);

	// Distance steps rebuild the quad.
	B->SetEnableOuterShadow(true);
	B->UpdateGeometry();
	const float Before = B->GetGeometry()->LocalVertices[0].Position.Y;
	UVessaTweener* Distance = B->OuterShadowDistanceTo(10.0f, 0.2f, 0.0f, EVessaTweenEase::Linear);
	ASSERT_NE(Distance, nullptr);
	for (int32 Step = 0; Step < 4; ++Step)
	{
		Frame(0.1f);
	}
	B->UpdateGeometry();
	// Going from distance 4 to 10 at 45 degrees moves the shadow 6 * 0.7071 = 4.24 further left,
	// just over the 4 asked for here.
	EXPECT_LT(B->GetGeometry()->LocalVertices[0].Position.Y, Before - 4.0f);

	// A destroyed block: the tween runs on and touches nothing.
	B->MarkAsGarbage();
	// B points to a collected object from here on, so nothing below may use it.
	CollectGarbage();
	Frame(0.5f);
	Frame(0.5f);
}

TEST_F(VessaRectBlock, GradientsTakeSharedPaintRows)
{
	UVessaWidget* WA = nullptr;
	UVessaRectBlock* A = MakeVisual<UVessaRectBlock>(100.0f, 50.0f, &WA, TEXT("A"));
	UVessaRectBlock* B = MakeVisual<UVessaRectBlock>(100.0f, 50.0f, nullptr, TEXT("B"));
	// The table is held by a shared pointer, so its records can still be read after A has left its
	// widget.
	const TSharedPtr<FVessaPaintRows> Table = Manager->GetPaintRowTable();
	ASSERT_TRUE(Table.IsValid());
	for (UVessaRectBlock* Each : {A, B})
	{
		Each->SetEnableBodyGradient(true);
	}
	TArray<uint8> RA = Row(A);
	const TArray<uint8> RB = Row(B);
	const int32 Shared = A->GetBodyPaintRow();
	ASSERT_GE(Shared, 0);
	EXPECT_EQ(B->GetBodyPaintRow(), Shared) << "equal gradients, one row";
	// Rows are counted by their users: two blocks with equal gradients make 2, and a row goes away
	// once its last user lets go.
	EXPECT_EQ(Table->GetRowRecords().FindChecked(Shared).RefCount, 2);
	EXPECT_EQ(At<float>(RA, 44), float(Shared));
	EXPECT_NE(At<uint32>(RA, 0) & (1u << 21), 0u);
	EXPECT_EQ(At<uint32>(RB, 0) & (1u << 19), 0u) << "no border gradient";
	// The row holds the block's effective gradient as the shader reads it.
	TArray<FVector4f> Expected;
	A->GetEffectiveBodyGradient().WritePaintRow(Expected);
	EXPECT_EQ(Table->GetRowRecords().FindChecked(Shared).Texels, Expected);

	// A changed gradient moves to a row of its own; the other block keeps the old one.
	A->SetBodyGradientColor(FColor(255, 0, 0, 255));
	// Called for its rebuild alone, since the paint row changes hands during the build and not in
	// the setter.
	Row(A);
	EXPECT_NE(A->GetBodyPaintRow(), Shared);
	EXPECT_EQ(Table->GetRowRecords().FindChecked(Shared).RefCount, 1);

	// The border light paints the border in place of its gradient, only while the border is on.
	A->SetEnableBorderGradient(true);
	A->SetBorderLight(true, FVector2f(0.0f, 0.0f), 10.0f, FColor::White);
	Row(A);
	// Both the border gradient and the light are on, yet no row is taken, because the border
	// itself is still off.
	EXPECT_EQ(A->GetBorderPaintRow(), -1);
	A->SetEnableBorder(true);
	RA = Row(A);
	ASSERT_GE(A->GetBorderPaintRow(), 0);
	EXPECT_NE(At<uint32>(RA, 0) & (1u << 19), 0u);
	TArray<FVector4f> LightRow;
	// The light is a radial gradient from its own colour to the border's. Its radius is a fraction
	// of each side: 10/100 = 0.1 across and 10/50 = 0.2 up.
	UVessaRectBlock::MakeSimpleGradient(FColor::White, A->GetBorderColor(), FVector2f(0.5f, 0.5f), FVector2f(0.1f, 0.2f), 0.0f).WritePaintRow(LightRow);
	EXPECT_EQ(Table->GetRowRecords().FindChecked(A->GetBorderPaintRow()).Texels, LightRow) << "centred on the pivot, radius 10 of 100 x 50";

	// Gradients off, or the block gone from its widget, give the rows back.
	const int32 Own = A->GetBodyPaintRow();
	A->SetEnableBodyGradient(false);
	Row(A);
	EXPECT_EQ(A->GetBodyPaintRow(), -1);
	// A was the only user of this row, so switching the gradient off removes the record itself and
	// not just one reference.
	EXPECT_FALSE(Table->GetRowRecords().Contains(Own));
	WA->RemoveVisual();
	// No rebuild is needed here: removing the visual returns the rows at once.
	EXPECT_EQ(A->GetBorderPaintRow(), -1);
	EXPECT_EQ(Table->GetRowRecords().Num(), 1) << "only B's row is left";
}

// A block marked dirty with nothing changed keeps its last build. Each change below is made
// after such a kept build, to one side of two like trees; the kept block must then build just
// what a block that never kept anything builds with the same change.
TEST_F(VessaRectBlock, AKeptBuildGivesWayToEveryChangeItWasMadeFrom)
{
	struct FSide
	{
		UVessaWidget* Holder = nullptr;
		UVessaWidget* Widget = nullptr;
		UVessaRectBlock* Block = nullptr;
	};
	using FChange = TFunction<void(FSide&)>;
	struct FCase
	{
		const char* Label;
		FChange Change;
	};
	UTexture2D* Red = VessaShapeTests::MakeSolidTexture(8, 4, FColor(255, 0, 0, 255));
	const FCase Cases[] = {
		{"block corner radius", [](FSide& S) { S.Block->SetCornerRadius(FVector4f(0.4f, 0.3f, 0.2f, 0.1f)); }},
		{"block body colour", [](FSide& S) { S.Block->SetBodyColor(FColor(10, 200, 30, 255)); }},
		{"block border width", [](FSide& S) { S.Block->SetBorderWidth(7.0f); }},
		{"block outer shadow off", [](FSide& S) { S.Block->SetEnableOuterShadow(false); }},
		{"block outer shadow distance", [](FSide& S) { S.Block->SetOuterShadowDistance(12.0f); }},
		{"block texture", [Red](FSide& S) {
			 S.Block->SetBodyTextureMode(EVessaRectBlockTextureMode::Texture);
			 S.Block->SetBodyTexture(Red);
			 S.Block->SetBodyTextureMargin(FMargin(2.0f));
		 }},
		{"visual colour", [](FSide& S) { S.Block->SetColor(FColor(90, 90, 255, 255)); }},
		{"visual alpha", [](FSide& S) { S.Block->SetAlpha(0.25f); }},
		{"widget width", [](FSide& S) { S.Widget->SetWidth(140.0f); }},
		{"widget pivot", [](FSide& S) { S.Widget->SetPivot(FVector2D(0.0, 1.0)); }},
		{"widget opacity", [](FSide& S) { S.Widget->SetRenderOpacity(0.5f); }},
		{"widget render offset", [](FSide& S) { S.Widget->SetRenderOffset(FVector2D(5.0, -3.0)); }},
		{"parent location", [](FSide& S) { S.Holder->SetRelativeLocation(FVector(0.0, 30.0, -20.0)); }},
		{"parent scale", [](FSide& S) { S.Holder->SetRelativeScale(FVector(1.0, 2.0, 0.5)); }},
		{"parent tint", [](FSide& S) { S.Holder->SetContentTint(FLinearColor(1.0f, 0.5f, 0.25f, 1.0f)); }},
		{"parent opacity", [](FSide& S) { S.Holder->SetRenderOpacity(0.3f); }},
		{"parent hidden and shown", [](FSide& S) {
			 S.Holder->SetWidgetActive(false);
			 S.Holder->SetWidgetActive(true);
			 // Hiding and showing leaves the holder active as before, so this move is what makes
			 // the old build wrong. It checks that the block still notices changes after having
			 // been hidden.
			 S.Holder->SetRelativeLocation(FVector(0.0, 4.0, 0.0));
		 }},
	};
	int32 Made = 0;
	auto MakeSide = [&]() {
		FSide S;
		// The running number gives each tree's widgets their own names.
		const FString Suffix = FString::FromInt(Made++);
		S.Holder = VessaWidgetTests::MakeWidget(World, *(TEXT("Holder") + Suffix));
		Root->AddChild(S.Holder);
		S.Holder->SetWidth(200.0f);
		S.Holder->SetHeight(200.0f);
		S.Widget = VessaWidgetTests::MakeWidget(World, *(TEXT("Block") + Suffix));
		S.Holder->AddChild(S.Widget);
		S.Widget->SetWidth(100.0f);
		S.Widget->SetHeight(40.0f);
		S.Block = static_cast<UVessaRectBlock*>(S.Widget->CreateNewVisual(UVessaRectBlock::StaticClass()));
		// Border and outer shadow start switched on, so that the case turning the shadow off is a
		// real change and a new distance alters the quad.
		S.Block->SetEnableBorder(true);
		S.Block->SetEnableOuterShadow(true);
		VessaWidgetTests::StartTree(Root);
		// A negative row means the canvas has not given the block one yet, so it is registered by
		// hand before it is built.
		if (S.Block->GetDataRow() < 0)
		{
			Canvas->RegisterWidgetDataRow(S.Block);
		}
		return S;
	};
	auto Rebuild = [](FSide& S) {
		S.Block->MarkAllDirty();
		S.Block->UpdateGeometry();
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Label);
		FSide Kept = MakeSide();
		FSide Fresh = MakeSide();
		Rebuild(Kept);
		// Nothing changed: this build is the kept one.
		Rebuild(Kept);
		// The kept block changes after two equal builds, the fresh one before its first explicit
		// rebuild. Any input the block forgets to compare shows up as a difference between them.
		Case.Change(Kept);
		Case.Change(Fresh);
		Rebuild(Kept);
		Rebuild(Fresh);

		const FVessaUIGeometry& A = *Kept.Block->GetGeometry();
		const FVessaUIGeometry& B = *Fresh.Block->GetGeometry();
		// Stops the test on a mismatch, because the loop below indexes both arrays by the first
		// one's count.
		ASSERT_EQ(A.VertexAttributes.Num(), B.VertexAttributes.Num());
		for (int32 V = 0; V < A.VertexAttributes.Num(); ++V)
		{
			EXPECT_EQ(A.VertexAttributes[V].Position, B.VertexAttributes[V].Position) << "vertex " << V;
			EXPECT_EQ(A.VertexAttributes[V].Color, B.VertexAttributes[V].Color) << "vertex " << V;
			EXPECT_EQ(A.VertexAttributes[V].UV0, B.VertexAttributes[V].UV0) << "vertex " << V;
		}
		EXPECT_EQ(A.Texture, B.Texture);
		EXPECT_EQ(A.Material, B.Material);
		EXPECT_EQ(ReadRow(Kept.Block), ReadRow(Fresh.Block));

		// Both trees go before the next case, so that each case starts from the same root.
		Kept.Holder->DestroyWidget();
		Fresh.Holder->DestroyWidget();
	}
}

// A block listens to whichever live sprite it shows, whether or not it had one before: an atlas
// evicts and moves the sprites nobody listens to.
TEST_F(VessaRectBlock, ABlockListensToTheAtlasOfTheSpriteItShows)
{
	URectBlockTests_Sprite::ByAtlas.Reset();
	UTexture2D* PageA = NewObject<UTexture2D>();
	UTexture2D* PageB = NewObject<UTexture2D>();
	auto Sprite = [](UTexture* Page) {
		URectBlockTests_Sprite* Made = NewObject<URectBlockTests_Sprite>();
		Made->Atlas = Page;
		return Made;
	};
	URectBlockTests_Sprite* A = Sprite(PageA);
	URectBlockTests_Sprite* A2 = Sprite(PageA);
	URectBlockTests_Sprite* B = Sprite(PageB);
	UVessaRectBlock* Face = Block(40.0f, 40.0f);
	// New blocks come with a default sprite; clearing it makes the first step a true change from
	// none.
	Face->SetBodySpriteTexture(nullptr);

	struct FStep
	{
		UVessaUISpriteData_BaseObject* Sprite;
		int32 OnA;
		int32 OnB;
	};
	const FStep Steps[] = {
		{A, 1, 0},       // from no sprite at all
		{A2, 1, 0},      // the same atlas: the one listing serves both
		{B, 0, 1},
		{nullptr, 0, 0},
		{A, 1, 0},
	};
	int32 Index = 0;
	for (const FStep& Step : Steps)
	{
		SCOPED_TRACE(testing::Message() << "step " << Index++);
		// Moving from A to A2 depends on order. Adding to the new sprite first would do nothing,
		// as the block is already on that atlas's list, and removing from the old one would then
		// leave 0 listeners instead of 1.
		Face->SetBodySpriteTexture(Step.Sprite);
		EXPECT_EQ(Face->GetBodySpriteTexture(), Step.Sprite);
		EXPECT_EQ(URectBlockTests_Sprite::ByAtlas.FindOrAdd(PageA).Num(), Step.OnA);
		EXPECT_EQ(URectBlockTests_Sprite::ByAtlas.FindOrAdd(PageB).Num(), Step.OnB);
	}
	Face->GetWidget()->DestroyWidget();
	EXPECT_TRUE(URectBlockTests_Sprite::ByAtlas.FindOrAdd(PageA).IsEmpty()) << "a destroyed block stops listening";
	// The keys are raw texture pointers that keep nothing alive, so the map is emptied before
	// these pages can be collected.
	URectBlockTests_Sprite::ByAtlas.Reset();
}
