// Rounded-rectangle blocks drawn by the built-in UI shader on the CPU renderer: the block's own
// quad, its shader row and its widget row, read back as pixels.
#include "Core/VessaUIDataAsTexture.h"
#include "../VessaGeometryPicture.h"
#include "RHIQuadShading.h"
#include "RenderingThread.h"
#include "Shapes/VessaLayerStyle.h"
#include "TextureResource.h"
#include "VessaShapesTestWorld.h"

using VessaShapeTests::FShapesWorld;

namespace
{
// The target exceeds the 100 x 50 block by 14 pixels on the left and right and 7 above and below,
// which leaves room to sample shadows, strokes and glows outside the edge.
constexpr int32 TargetW = 128;
constexpr int32 TargetH = 64;
const FLinearColor Grey(0.5f, 0.5f, 0.5f, 1.0f);

// Turns a single block into pixels without drawing a whole canvas: Draw brings the block's
// geometry and its row textures up to date and shades that geometry alone, and At picks a pixel by
// widget coordinates. The settings live in the block, so a test may change one and call Draw again
// to see the difference.
class VessaRectBlockPicture : public FShapesWorld
{
protected:
	// Draws the block (a 100 x 50 widget centred in a 128 x 64 target over grey) and returns
	// the target's pixels, row by row from the top.
	TArray<FLinearColor> Draw(UVessaRectBlock* Block)
	{
		// Comes first because it may write rows that the flushes below then send on. With the
		// order turned round, the picture could show the block's previous settings.
		Block->UpdateGeometry();
		if (UVessaUIDataAsTexture* Widgets = Canvas->GetWidgetPropertyDataAsTexture())
		{
			Widgets->FlushPendingRowUpdates();
		}
		Block->GetDataRows()->FlushPendingRowUpdates();
		UVessaUIDataAsTexture* Paint = Manager->GetPaintRows();
		Paint->FlushPendingRowUpdates();
		Paint->BeginBatch();
		// Waits for the render thread, so the uploads queued above are finished before the
		// textures are read.
		FlushRenderingCommands();
		const FVessaUIGeometry& G = *Block->GetGeometry();
		// The shader takes the block's settings from rows in textures, so the callback binds the
		// widget, block and paint rows beside the texture the geometry itself names.
		return VessaPictureTests::DrawGeometryPicture(G, FIntPoint(TargetW, TargetH), Grey, [&](FVessaDrawTextureSet& Set) {
			Set.MainTextureRHI = static_cast<UTexture*>(G.Texture.Get())->GetResource()->TextureRHI;
			Set.WidgetPropertyDataRHI = Canvas->GetWidgetPropertyDataAsTexture()->GetTexture()->GetResource()->TextureRHI;
			Set.RectBlockDataRHI = Block->GetDataRows()->GetTexture()->GetResource()->TextureRHI;
			Set.PaintDataRHI = Paint->GetTexture()->GetResource()->TextureRHI;
		});
	}
	// The pixel at local (x, y) of the widget (y up).
	static FLinearColor At(const TArray<FLinearColor>& Pixels, float X, float Y)
	{
		// Local (0, 0) is the widget's centre, so a 100 x 50 block spans x from -50 to 50 and y
		// from -25 to 25, and (-49.5, 24.5) is the pixel in its top left corner.
		return VessaPictureTests::PictureAt(Pixels, FIntPoint(TargetW, TargetH), X, Y);
	}
};
}

TEST_F(VessaRectBlockPicture, BodyCornersBorderAndShadow)
{
	UVessaRectBlock* Block = MakeVisual<UVessaRectBlock>(100.0f, 50.0f);
	Block->SetCornerRadius(FVector4f(0.5f, 0.5f, 0.5f, 0.5f));
	TArray<FLinearColor> Pixels = Draw(Block);
	ASSERT_EQ(Pixels.Num(), TargetW * TargetH);
	EXPECT_NEAR(At(Pixels, 0.0f, 0.0f).R, 1.0f, 1e-3f) << "the centre is the white body";
	// Radii of half the shorter side: 12.5 units, so the very corner is cut off.
	EXPECT_NEAR(At(Pixels, -49.5f, 24.5f).R, 0.5f, 1e-3f) << "the corner shows the grey under it";
	// Half a unit inside the left edge, where the soft edge may take a little of the white, hence
	// the wider tolerance.
	EXPECT_NEAR(At(Pixels, -49.5f, 0.0f).R, 1.0f, 0.05f);

	Block->SetEnableBorder(true);
	Block->SetBorderColor(FColor(255, 0, 0, 255));
	Pixels = Draw(Block);
	// The block ends at y = 25, so this sample is one unit inside the edge and the one at y = 20
	// is five. The default border has to cover the first and stop before the second.
	const FLinearColor Band = At(Pixels, 0.0f, 24.0f);
	EXPECT_NEAR(Band.R, 1.0f, 1e-3f);
	EXPECT_NEAR(Band.G, 0.0f, 1e-3f) << "the band along the edge is red";
	EXPECT_NEAR(At(Pixels, 0.0f, 20.0f).G, 1.0f, 1e-3f) << "inside the band the body stays white";

	Block->SetEnableBorder(false);
	Block->SetEnableOuterShadow(true);
	Pixels = Draw(Block);
	// With default settings the shadow falls to the left and down. The darker samples lie 1.5
	// units past the left edge and 1 below the bottom; the unchanged ones are 3 units out on the
	// other two sides.
	EXPECT_LT(At(Pixels, -51.5f, -10.0f).R, 0.5f - 1e-3f) << "left of the box: darker";
	EXPECT_LT(At(Pixels, 10.0f, -26.0f).R, 0.5f - 1e-3f) << "below the box: darker";
	EXPECT_NEAR(At(Pixels, 53.0f, 10.0f).R, 0.5f, 1e-3f) << "right of the box: unchanged";
	EXPECT_NEAR(At(Pixels, -10.0f, 28.0f).R, 0.5f, 1e-3f) << "above the box: unchanged";
}

// A plain block (body, border, soft edge) shades its quads' four pixels side by side; each
// pixel must come out as the pixel entry makes it, at square, per-corner and over-large radii,
// through see-through and invisible borders, without a body, and on a block whose size puts its
// edges and centre between pixels.
TEST_F(VessaRectBlockPicture, PlainBlocksShadeTheSameByQuadsAsPixelByPixel)
{
	struct FCase
	{
		const char* Name;
		float Width, Height;
		FVector4f Radii;
		bool bBody, bBorder;
		float BorderWidth;
		FColor Body, Border;
	};
	// The inputs are picked for their edge cases: radii past half a side, a border with alpha 0, a
	// border wider than the 3.25-unit block is high, and a size of 37.3 x 21.7, whose edges at
	// 18.65 and 10.85 lie off the pixel grid.
	const FCase Cases[] = {
		{"square corners", 100.f, 50.f, FVector4f(0.f, 0.f, 0.f, 0.f), true, false, 0.f, FColor(255, 255, 255, 255), FColor::Black},
		{"a radius per corner, see-through border", 100.f, 50.f, FVector4f(0.1f, 0.3f, 0.5f, 0.9f), true, true, 3.f, FColor(30, 140, 220, 255),
			FColor(255, 0, 0, 120)},
		{"radii past half the side, invisible border", 100.f, 50.f, FVector4f(2.f, 2.f, 2.f, 2.f), true, true, 6.f, FColor(200, 90, 10, 160),
			FColor(255, 255, 0, 0)},
		{"border only, between pixels", 37.3f, 21.7f, FVector4f(0.5f, 0.f, 0.5f, 0.25f), false, true, 0.5f, FColor::White, FColor(0, 255, 60, 255)},
		{"thin block, wide border", 61.5f, 3.25f, FVector4f(1.f, 1.f, 1.f, 1.f), true, true, 4.f, FColor(90, 90, 90, 200), FColor(10, 20, 250, 230)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		UVessaRectBlock* Block = MakeVisual<UVessaRectBlock>(Case.Width, Case.Height);
		Block->SetCornerRadius(Case.Radii);
		Block->SetEnableBody(Case.bBody);
		Block->SetBodyColor(Case.Body);
		Block->SetEnableBorder(Case.bBorder);
		Block->SetBorderWidth(Case.BorderWidth);
		Block->SetBorderColor(Case.Border);
		// The switch also governs later draws, so the order matters: off for the reference
		// picture, then on for the second Draw, and still on when the loop ends.
		RHIShader::SetQuadShadingEnabled(false);
		const TArray<FLinearColor> PixelByPixel = Draw(Block);
		RHIShader::SetQuadShadingEnabled(true);
		const TArray<FLinearColor> ByQuads = Draw(Block);
		ASSERT_EQ(ByQuads.Num(), TargetW * TargetH);
		int32 Differing = 0, Shown = 0;
		for (int32 I = 0; I < ByQuads.Num(); ++I)
		{
			// Compared exactly, without a tolerance: one differing pixel out of 128 * 64 = 8192
			// fails the case.
			Differing += !(ByQuads[I] == PixelByPixel[I]);
			// Two empty pictures would agree as well, so some pixel has to differ from the
			// background.
			Shown += !(ByQuads[I] == Grey);
		}
		EXPECT_EQ(Differing, 0);
		EXPECT_GT(Shown, 0) << "the block shows";
	}
}

TEST_F(VessaRectBlockPicture, GradientsPaintTheBodyAndTheBorder)
{
	UVessaRectBlock* Block = MakeVisual<UVessaRectBlock>(100.0f, 50.0f);
	Block->SetCornerRadius(FVector4f(0.0f, 0.0f, 0.0f, 0.0f));
	FVessaGradient Across;
	Across.Angle = 90.0f; // to the right
	Across.Stops = {FVessaGradientStop(0.0f, FColor(255, 0, 0, 255)), FVessaGradientStop(1.0f, FColor(0, 0, 255, 255))};
	Block->SetBodyGradient(Across);
	Block->SetEnableBodyGradient(true);
	TArray<FLinearColor> Pixels = Draw(Block);
	// Zero or more means that the gradient has a row among the paint rows. The check stands after
	// Draw, which updates the geometry.
	ASSERT_GE(Block->GetBodyPaintRow(), 0);
	// x = -49 lies 1 % along the 100 units and x = 48 lies 98 % along, close enough to the two
	// stops for the margins of 0.05.
	const FLinearColor Left = At(Pixels, -49.0f, 0.0f);
	const FLinearColor Right = At(Pixels, 48.0f, 0.0f);
	const FLinearColor Middle = At(Pixels, 0.0f, 0.0f);
	EXPECT_GT(Left.R, 0.95f);
	EXPECT_LT(Left.B, 0.05f);
	EXPECT_GT(Right.B, 0.95f);
	EXPECT_LT(Right.R, 0.05f);
	// Only the balance of red and blue is fixed, and the lower bound below rules out a black
	// middle. The exact value would depend on the space in which the stops are mixed.
	EXPECT_NEAR(Middle.R, Middle.B, 0.05f) << "half way across";
	EXPECT_GT(Middle.R, 0.2f);
	// At 90 degrees the gradient runs straight across, so moving up a column may not change the
	// colour.
	EXPECT_NEAR(At(Pixels, 0.0f, 20.0f).R, Middle.R, 1e-3f) << "the same column down the box";

	// The border band takes the border's gradient: green at the top edge, over a white body.
	FVessaGradient Down;
	Down.Angle = 180.0f;
	// Both stops are the same green, so the band has one colour wherever it is sampled and the
	// angle has no influence on the result.
	Down.Stops = {FVessaGradientStop(0.0f, FColor(0, 255, 0, 255)), FVessaGradientStop(1.0f, FColor(0, 255, 0, 255))};
	// Returns the body to plain white, so any green in the band must come from the border.
	Block->SetEnableBodyGradient(false);
	Block->SetEnableBorder(true);
	Block->SetBorderGradient(Down);
	Block->SetEnableBorderGradient(true);
	Pixels = Draw(Block);
	ASSERT_GE(Block->GetBorderPaintRow(), 0);
	const FLinearColor Band = At(Pixels, 0.0f, 24.0f);
	EXPECT_NEAR(Band.G, 1.0f, 1e-3f);
	EXPECT_NEAR(Band.R, 0.0f, 1e-3f) << "the band is the gradient's, not the border colour's";
	EXPECT_NEAR(At(Pixels, 0.0f, 10.0f).R, 1.0f, 1e-3f) << "the body inside stays white";
}

namespace
{
// A texture whose texel colours come from their column and row.
UTexture2D* MakeTexture(int32 W, int32 H, TFunctionRef<FColor(int32, int32)> Texel)
{
	// Starts from a solid texture to have a first mip of the right size, then overwrites it. The
	// texels may be touched only between Lock and Unlock, and UpdateResource has to follow,
	// because the render resource is built from the bytes present at that time.
	UTexture2D* Texture = VessaShapeTests::MakeSolidTexture(W, H, FColor(0, 0, 0, 255));
	FColor* Texels = static_cast<FColor*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	for (int32 Y = 0; Y < H; ++Y)
	{
		for (int32 X = 0; X < W; ++X)
		{
			// Rows follow one another, W texels each: with W = 20, texel (5, 1) is entry 25.
			Texels[Y * W + X] = Texel(X, Y);
		}
	}
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	Texture->UpdateResource();
	return Texture;
}
}

TEST_F(VessaRectBlockPicture, NineSliceKeepsTheMarginsAndBorderLeavesTheMiddleEmpty)
{
	// Five red columns, ten green, five blue; margins of five texels left and right.
	UTexture2D* Bands = MakeTexture(20, 10, [](int32 X, int32) {
		return X < 5 ? FColor(255, 0, 0, 255) : X < 15 ? FColor(0, 255, 0, 255) : FColor(0, 0, 255, 255);
	});
	UVessaRectBlock* Block = MakeVisual<UVessaRectBlock>(100.0f, 50.0f);
	Block->SetCornerRadius(FVector4f(0.0f, 0.0f, 0.0f, 0.0f));
	Block->SetBodyTextureMode(EVessaRectBlockTextureMode::Texture);
	Block->SetBodyTexture(Bands);
	// The margins have no effect on the first picture, which still stretches the texture whole;
	// they count once the draw mode is Box or Border.
	Block->SetBodyTextureMargin(FMargin(5.0f, 0.0f, 5.0f, 0.0f));

	// Stretched whole, ten units in from the left edge are still in the red quarter.
	TArray<FLinearColor> Pixels = Draw(Block);
	// Ten of 100 units is a tenth of the 20 texels, so the sample falls at texel 2, which is red.
	EXPECT_NEAR(At(Pixels, -40.0f, 0.0f).R, 1.0f, 1e-3f);

	// Box keeps each margin at one unit a texel and stretches the ten middle texels over the
	// remaining 90 units. The point at x = -40 is now five units past the left margin, about 0.6
	// texels into the green, so the same spot turns from red to green.
	Block->SetBodyTextureDrawMode(EVessaRectBlockTextureDrawMode::Box);
	Pixels = Draw(Block);
	const struct
	{
		float X;
		FLinearColor Expected;
	} BoxCases[] = {
		{-47.5f, FLinearColor(1, 0, 0, 1)}, // inside the five-unit left margin
		{-40.0f, FLinearColor(0, 1, 0, 1)}, // the middle stretches over the rest
		{0.0f, FLinearColor(0, 1, 0, 1)},
		{47.5f, FLinearColor(0, 0, 1, 1)}, // the right margin
	};
	for (const auto& Case : BoxCases)
	{
		const FLinearColor Got = At(Pixels, Case.X, 0.0f);
		EXPECT_NEAR(Got.R, Case.Expected.R, 1e-3f) << Case.X;
		EXPECT_NEAR(Got.G, Case.Expected.G, 1e-3f) << Case.X;
		EXPECT_NEAR(Got.B, Case.Expected.B, 1e-3f) << Case.X;
	}

	// Border draws the margins as Box does but skips the centre, and the skipped part has to leave
	// the background alone instead of filling it with the body colour.
	Block->SetBodyTextureDrawMode(EVessaRectBlockTextureDrawMode::Border);
	Pixels = Draw(Block);
	EXPECT_NEAR(At(Pixels, -47.5f, 0.0f).R, 1.0f, 1e-3f) << "the margins draw";
	EXPECT_NEAR(At(Pixels, 47.5f, 0.0f).B, 1.0f, 1e-3f);
	EXPECT_NEAR(At(Pixels, 0.0f, 0.0f).R, 0.5f, 1e-3f) << "the middle shows the grey under the block";
	EXPECT_NEAR(At(Pixels, 0.0f, 0.0f).G, 0.5f, 1e-3f);
}

TEST_F(VessaRectBlockPicture, FitInAndEnvelopKeepTheTexturesAspect)
{
	// A square texture: two red rows at the top, green below.
	UTexture2D* Square = MakeTexture(10, 10, [](int32, int32 Y) { return Y < 2 ? FColor(255, 0, 0, 255) : FColor(0, 255, 0, 255); });
	UVessaRectBlock* Block = MakeVisual<UVessaRectBlock>(100.0f, 50.0f);
	Block->SetCornerRadius(FVector4f(0.0f, 0.0f, 0.0f, 0.0f));
	Block->SetBodyTextureMode(EVessaRectBlockTextureMode::Texture);
	Block->SetBodyTexture(Square);

	// Stretched, five units below the top edge is the first texel row.
	TArray<FLinearColor> Pixels = Draw(Block);
	// Five of 50 units is a tenth of the ten rows, so the sample falls near row 1, within the two
	// red ones.
	EXPECT_NEAR(At(Pixels, 0.0f, 20.0f).R, 1.0f, 1e-3f);

	// Fitted in: a 50 x 50 square in the middle, nothing beside it.
	Block->SetBodyTextureScaleMode(EVessaRectBlockTextureScaleMode::FitIn);
	Pixels = Draw(Block);
	// The fitted square reaches from x = -25 to 25, so the samples at -40 and 40 lie 15 units
	// beside it.
	EXPECT_NEAR(At(Pixels, 0.0f, 0.0f).G, 1.0f, 1e-3f);
	EXPECT_NEAR(At(Pixels, -40.0f, 0.0f).R, 0.5f, 1e-3f) << "beside the fitted image: the grey under the block";
	EXPECT_NEAR(At(Pixels, 40.0f, 0.0f).G, 0.5f, 1e-3f);

	// Enveloping: 100 x 100, cropped top and bottom, so five units below the top is a quarter down.
	Block->SetBodyTextureScaleMode(EVessaRectBlockTextureScaleMode::Envelop);
	Pixels = Draw(Block);
	// The 100 x 100 image begins 25 units above the block, so y = 20 is 30 units down the image,
	// at row 3. The two red rows take up its first 20 units and are cropped away.
	EXPECT_NEAR(At(Pixels, 0.0f, 20.0f).G, 1.0f, 1e-3f);
	EXPECT_NEAR(At(Pixels, 0.0f, 20.0f).R, 0.0f, 1e-3f);
	EXPECT_NEAR(At(Pixels, -45.0f, 0.0f).G, 1.0f, 1e-3f) << "the whole width is covered";
}

TEST_F(VessaRectBlockPicture, ALayerStyleOnTheElementPathFadesTheFillAndLaysColourOverlaysOnTheBlock)
{
	UVessaWidget* W = nullptr;
	UVessaRectBlock* Block = MakeVisual<UVessaRectBlock>(100.0f, 50.0f, &W);
	Block->SetCornerRadius(FVector4f(0.5f, 0.5f, 0.5f, 0.5f));
	UVessaLayerStyle* Style = W->AddComponent<UVessaLayerStyle>();
	auto Overlay = [](FColor Color, float Opacity, EVessaUIBlendMode Mode) {
		FVessaStyleColorOverlay O;
		O.Color = Color;
		O.Opacity = Opacity;
		O.BlendMode = Mode;
		return O;
	};
	struct FCase
	{
		const char* Name;
		float FillOpacity;
		TArray<FVessaStyleColorOverlay> Overlays;
		// Worked out from white over grey: half a fill gives 0.5 * 1 + 0.5 * 0.5 = 0.75, half a
		// red overlay leaves green and blue at 0.5, and cyan multiplied onto red gives (1 * 0, 0 *
		// 1, 0 * 1), which is black. In another order the last two overlays would end in red.
		FLinearColor Centre;
	};
	// A white block over grey 0.5: the fill fades towards the grey, an overlay covers the block at
	// its opacity whatever the fill, and a Multiply overlay darkens what lies under it.
	const FCase Cases[] = {
		{"fill opacity", 0.5f, {}, FLinearColor(0.75f, 0.75f, 0.75f)},
		{"opaque overlay", 1.0f, {Overlay(FColor(255, 0, 0), 1.0f, EVessaUIBlendMode::Alpha)}, FLinearColor(1.0f, 0.0f, 0.0f)},
		{"half overlay", 1.0f, {Overlay(FColor(255, 0, 0), 0.5f, EVessaUIBlendMode::Alpha)}, FLinearColor(1.0f, 0.5f, 0.5f)},
		{"overlay over no fill", 0.0f, {Overlay(FColor(0, 0, 255), 1.0f, EVessaUIBlendMode::Alpha)}, FLinearColor(0.0f, 0.0f, 1.0f)},
		{"multiply overlays in order", 1.0f,
			{Overlay(FColor(255, 0, 0), 1.0f, EVessaUIBlendMode::Alpha), Overlay(FColor(0, 255, 255), 1.0f, EVessaUIBlendMode::Multiply)},
			FLinearColor(0.0f, 0.0f, 0.0f)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FVessaLayerEffects Effects;
		Effects.FillOpacity = Case.FillOpacity;
		Effects.ColorOverlays = Case.Overlays;
		// Each case sets a whole new bundle on the same component, so no overlay or fill opacity
		// of the case before is left on the block.
		Style->SetStyle(Effects);
		// Draw shades only the block's own quad, so the effects can be seen in the picture only
		// while the style takes the element path.
		ASSERT_EQ(Style->GetPath(), EVessaLayerStylePath::Element);
		const TArray<FLinearColor> Pixels = Draw(Block);
		const FLinearColor Centre = At(Pixels, 0.0f, 0.0f);
		EXPECT_NEAR(Centre.R, Case.Centre.R, 0.01f);
		EXPECT_NEAR(Centre.G, Case.Centre.G, 0.01f);
		EXPECT_NEAR(Centre.B, Case.Centre.B, 0.01f);
		EXPECT_NEAR(At(Pixels, -49.5f, 24.5f).R, 0.5f, 1e-3f) << "the cut-off corner keeps the grey";
		EXPECT_NEAR(At(Pixels, 0.0f, 30.0f).G, 0.5f, 1e-3f) << "nothing outside the block";
	}

	// A gradient overlay from black on the left to white on the right, and reversed.
	for (const bool bReverse : {false, true})
	{
		SCOPED_TRACE(bReverse ? "reversed gradient" : "gradient");
		FVessaStyleGradientOverlay Across;
		Across.Fill.Gradient.ColorStops = {{0.f, 0.5f, FColor(0, 0, 0, 255)}, {1.f, 0.5f, FColor(255, 255, 255, 255)}};
		// The overlay still covers the block fully without opacity stops: the dark end is expected
		// at 0.05 although the body under it is white.
		Across.Fill.Gradient.OpacityStops.Empty();
		Across.Fill.Angle = 0.f;
		Across.Fill.bReverse = bReverse;
		FVessaLayerEffects Effects;
		Effects.GradientOverlays = {Across};
		Style->SetStyle(Effects);
		const TArray<FLinearColor> Pixels = Draw(Block);
		// x = -45 is 5 of 100 units along the ramp, hence 0.05 on the left and 0.95 on the right;
		// reversing the gradient swaps the two.
		const float Left = At(Pixels, -45.0f, 0.0f).R, Right = At(Pixels, 45.0f, 0.0f).R;
		EXPECT_NEAR(bReverse ? Right : Left, 0.05f, 0.03f);
		EXPECT_NEAR(bReverse ? Left : Right, 0.95f, 0.03f);
		EXPECT_NEAR(At(Pixels, 0.0f, 0.0f).R, 0.5f, 0.03f);
		EXPECT_NEAR(At(Pixels, 0.0f, 20.0f).R, At(Pixels, 0.0f, -20.0f).R, 1e-3f) << "the same down a column";
	}
}

TEST_F(VessaRectBlockPicture, InnerShadowsAndInnerGlowsFollowTheBlocksOwnEdge)
{
	// A white 100 x 50 block with square corners; effects ten units deep, at full opacity.
	UVessaWidget* W = nullptr;
	UVessaRectBlock* Block = MakeVisual<UVessaRectBlock>(100.0f, 50.0f, &W);
	Block->SetCornerRadius(FVector4f(0.0f, 0.0f, 0.0f, 0.0f));
	UVessaLayerStyle* Style = W->AddComponent<UVessaLayerStyle>();
	{
		SCOPED_TRACE("inner shadow");
		FVessaStyleInnerShadow Shadow;
		Shadow.Color = FColor(0, 0, 0, 255);
		Shadow.Opacity = 1.0f;
		// The shadow fades over ten units inwards: half a unit in it is nearly full, five units in
		// it covers half and leaves the white at 0.5, and the middle, 25 units from the nearest
		// edge, is out of its reach.
		Shadow.Size = 10.0f;
		Shadow.Distance = 0.0f;
		Shadow.Choke = 0.0f;
		Shadow.BlendMode = EVessaUIBlendMode::Alpha;
		Shadow.Contour = FVessaStyleContour();
		FVessaLayerEffects Effects;
		Effects.InnerShadows = {Shadow};
		Style->SetStyle(Effects);
		const TArray<FLinearColor> Pixels = Draw(Block);
		EXPECT_LT(At(Pixels, -49.5f, 0.0f).R, 0.2f) << "dark just inside the edge";
		EXPECT_NEAR(At(Pixels, -45.0f, 0.0f).R, 0.5f, 0.1f) << "half way through its size";
		EXPECT_NEAR(At(Pixels, 0.0f, 0.0f).R, 1.0f, 1e-3f) << "the middle stays white";
		EXPECT_NEAR(At(Pixels, -52.0f, 0.0f).R, 0.5f, 1e-3f) << "nothing outside";
	}
	for (const bool bFromCentre : {false, true})
	{
		SCOPED_TRACE(bFromCentre ? "inner glow from the centre" : "inner glow from the edge");
		FVessaStyleInnerGlow Glow;
		Glow.bEnabled = true;
		Glow.Color = FColor(255, 0, 0, 255);
		Glow.Opacity = 1.0f;
		Glow.Size = 10.0f;
		Glow.Choke = 0.0f;
		Glow.Noise = 0.0f;
		Glow.BlendMode = EVessaUIBlendMode::Alpha;
		// The two sources are opposites. From the edge the glow is whole at the rim and gone in
		// the middle; from the centre it is whole in the middle and gone at the rim. The checks
		// below therefore swap their samples.
		Glow.Source = bFromCentre ? EVessaStyleGlowSource::Center : EVessaStyleGlowSource::Edge;
		FVessaLayerEffects Effects;
		Effects.InnerGlow = Glow;
		Style->SetStyle(Effects);
		const TArray<FLinearColor> Pixels = Draw(Block);
		// Green is the lane to watch: red laid over white keeps the red lane at 1 however much it
		// covers, while green falls from 1 to 0.
		const float EdgeGreen = At(Pixels, -49.5f, 0.0f).G, MiddleGreen = At(Pixels, 0.0f, 0.0f).G;
		EXPECT_NEAR(bFromCentre ? MiddleGreen : EdgeGreen, 0.0f, 0.15f) << "red where the glow is whole";
		EXPECT_NEAR(bFromCentre ? EdgeGreen : MiddleGreen, 1.0f, 1e-3f) << "white where it has faded";
	}
}

TEST_F(VessaRectBlockPicture, StrokesLieInTheirBandAroundTheBlocksEdge)
{
	// A white 100 x 50 block with square corners over grey, a red stroke three units wide.
	UVessaWidget* W = nullptr;
	UVessaRectBlock* Block = MakeVisual<UVessaRectBlock>(100.0f, 50.0f, &W);
	Block->SetCornerRadius(FVector4f(0.0f, 0.0f, 0.0f, 0.0f));
	UVessaLayerStyle* Style = W->AddComponent<UVessaLayerStyle>();
	struct FCase
	{
		EVessaStyleStrokePosition Position;
		float X;
		FLinearColor Expected;
	};
	// This Grey hides the constant of the same name and holds the same value, since an omitted
	// alpha defaults to 1.
	const FLinearColor Red(1, 0, 0), White(1, 1, 1), Grey(0.5f, 0.5f, 0.5f);
	// With a width of 3 the band on the left side lies 50 to 53 units from the centre for Outside,
	// 47 to 50 for Inside and 48.5 to 51.5 for Center. Samples are taken within each band and
	// beyond it, so a band on the wrong side of the edge fails.
	const FCase Cases[] = {
		{EVessaStyleStrokePosition::Outside, -51.5f, Red},
		{EVessaStyleStrokePosition::Outside, -48.5f, White},
		{EVessaStyleStrokePosition::Outside, -54.5f, Grey},
		{EVessaStyleStrokePosition::Inside, -48.5f, Red},
		{EVessaStyleStrokePosition::Inside, -46.0f, White},
		{EVessaStyleStrokePosition::Inside, -51.5f, Grey},
		{EVessaStyleStrokePosition::Center, -49.5f, Red},
		{EVessaStyleStrokePosition::Center, -50.5f, Red},
		{EVessaStyleStrokePosition::Center, -53.0f, Grey},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(::testing::Message() << int32(Case.Position) << " at " << Case.X);
		FVessaStyleStroke Stroke;
		Stroke.bEnabled = true;
		Stroke.Size = 3.0f;
		Stroke.Position = Case.Position;
		Stroke.Opacity = 1.0f;
		Stroke.BlendMode = EVessaUIBlendMode::Alpha;
		Stroke.Color = FColor(255, 0, 0, 255);
		FVessaLayerEffects Effects;
		Effects.Strokes = {Stroke};
		Style->SetStyle(Effects);
		const TArray<FLinearColor> Pixels = Draw(Block);
		const FLinearColor Got = At(Pixels, Case.X, 0.0f);
		// Red, white and grey already differ in these two lanes, so blue needs no check.
		EXPECT_NEAR(Got.R, Case.Expected.R, 0.02f);
		EXPECT_NEAR(Got.G, Case.Expected.G, 0.02f);
	}
}

TEST_F(VessaRectBlockPicture, DropShadowsAndOuterGlowsLieUnderTheBlockOutsideItsEdge)
{
	// A white 100 x 50 block with square corners over grey 0.5; effects in plain Alpha blending at
	// full opacity with a linear falloff (range 1): a size-4 falloff covers the pixel whose centre
	// lies 2.5 units outside the edge by 0.375.
	UVessaWidget* W = nullptr;
	UVessaRectBlock* Block = MakeVisual<UVessaRectBlock>(100.0f, 50.0f, &W);
	Block->SetCornerRadius(FVector4f(0.0f, 0.0f, 0.0f, 0.0f));
	UVessaLayerStyle* Style = W->AddComponent<UVessaLayerStyle>();
	// The shadow uses its own angle, so the bundle's global light has no say in where it falls.
	auto Shadow = [](float Angle, float Distance, float Size) {
		FVessaStyleDropShadow S;
		S.BlendMode = EVessaUIBlendMode::Alpha;
		S.Opacity = 1.0f;
		S.bUseGlobalLight = false;
		S.Angle = Angle;
		S.Distance = Distance;
		S.Size = Size;
		return S;
	};
	{
		SCOPED_TRACE("a drop shadow without offset rings the block");
		FVessaLayerEffects Effects;
		Effects.DropShadows = {Shadow(0.0f, 0.0f, 4.0f)};
		Style->SetStyle(Effects);
		const TArray<FLinearColor> Pixels = Draw(Block);
		// A coverage of 1 - 2.5 / 4 = 0.375 in black over the grey gives 0.5 * (1 - 0.375) =
		// 0.3125. The same value left, right and above shows that the shadow is not displaced.
		EXPECT_NEAR(At(Pixels, -52.5f, 0.5f).R, 0.3125f, 0.02f);
		EXPECT_NEAR(At(Pixels, 52.5f, 0.5f).R, 0.3125f, 0.02f);
		EXPECT_NEAR(At(Pixels, 0.5f, 27.5f).R, 0.3125f, 0.02f);
		EXPECT_NEAR(At(Pixels, -58.0f, 0.0f).R, 0.5f, 1e-3f) << "nothing past its size";
		EXPECT_NEAR(At(Pixels, 0.0f, 0.0f).R, 1.0f, 1e-3f) << "the block lies over its shadow";
	}
	{
		SCOPED_TRACE("a light from the left throws the shadow to the right");
		FVessaLayerEffects Effects;
		// The shape moves from -50..50 to -44..56. x = 53 is then three units inside its right
		// edge, more than the size of 2, and x = -53 is nine units away from its left edge.
		Effects.DropShadows = {Shadow(180.0f, 6.0f, 2.0f)};
		Style->SetStyle(Effects);
		const TArray<FLinearColor> Pixels = Draw(Block);
		EXPECT_LT(At(Pixels, 53.0f, 0.0f).R, 0.05f) << "inside the moved shape";
		EXPECT_NEAR(At(Pixels, -53.0f, 0.0f).R, 0.5f, 1e-3f) << "the lit side has none";
	}
	{
		SCOPED_TRACE("a knocked-out shadow leaves a half-transparent block's own pixels");
		Block->SetBodyColor(FColor(255, 255, 255, 128));
		// Index 0 holds the green lane without the knock-out, index 1 with it. Half-transparent
		// white over the red shadow gives about 0.5, over the bare grey about 0.5 + 0.5 * 0.5 =
		// 0.75, which clears the required gap of 0.1.
		float Inside[2] = {};
		for (const bool bKnockOut : {false, true})
		{
			FVessaStyleDropShadow S = Shadow(0.0f, 0.0f, 4.0f);
			S.Color = FColor(255, 0, 0, 255);
			S.bLayerKnocksOut = bKnockOut;
			FVessaLayerEffects Effects;
			Effects.DropShadows = {S};
			Style->SetStyle(Effects);
			Inside[bKnockOut ? 1 : 0] = At(Draw(Block), 0.0f, 0.0f).G;
		}
		EXPECT_LT(Inside[0], Inside[1] - 0.1f) << "the red shadow shows through only without the knock-out";
		// The glow case below expects an opaque white centre, so the body colour has to be put
		// back.
		Block->SetBodyColor(FColor(255, 255, 255, 255));
	}
	{
		SCOPED_TRACE("an outer glow");
		FVessaLayerEffects Effects;
		Effects.OuterGlow.bEnabled = true;
		Effects.OuterGlow.BlendMode = EVessaUIBlendMode::Alpha;
		Effects.OuterGlow.Opacity = 1.0f;
		Effects.OuterGlow.Color = FColor(255, 0, 0, 255);
		Effects.OuterGlow.Size = 4.0f;
		Effects.OuterGlow.Range = 1.0f;
		Style->SetStyle(Effects);
		const TArray<FLinearColor> Pixels = Draw(Block);
		const FLinearColor Near = At(Pixels, -52.5f, 0.5f);
		// The same coverage of 0.375, now in red: the red lane rises to 0.5 * 0.625 + 0.375 =
		// 0.6875, while green falls to 0.5 * 0.625 = 0.3125.
		EXPECT_NEAR(Near.R, 0.6875f, 0.02f);
		EXPECT_NEAR(Near.G, 0.3125f, 0.02f);
		EXPECT_NEAR(At(Pixels, -58.0f, 0.0f).G, 0.5f, 1e-3f);
		EXPECT_NEAR(At(Pixels, 0.0f, 0.0f).G, 1.0f, 1e-3f);
	}
}

TEST_F(VessaRectBlockPicture, SatinAndBevelsShadeTheBlockFromItsOwnEdge)
{
	UVessaWidget* W = nullptr;
	UVessaRectBlock* Block = MakeVisual<UVessaRectBlock>(100.0f, 50.0f, &W);
	Block->SetCornerRadius(FVector4f(0.0f, 0.0f, 0.0f, 0.0f));
	UVessaLayerStyle* Style = W->AddComponent<UVessaLayerStyle>();
	for (const bool bInvert : {false, true})
	{
		// A black satin moved six units left and right, linear: the copies differ near the left
		// and right edges and agree in the middle.
		SCOPED_TRACE(bInvert ? "inverted satin" : "satin");
		FVessaLayerEffects Effects;
		Effects.Satin.bEnabled = true;
		Effects.Satin.BlendMode = EVessaUIBlendMode::Alpha;
		Effects.Satin.Opacity = 1.0f;
		Effects.Satin.Angle = 0.0f;
		// The two copies of the block lie at -56..44 and -44..56, and the satin shows where only
		// one of them covers. x = -47 is in the first alone and turns black; the middle is in both
		// and stays white. Inverting swaps the two results.
		Effects.Satin.Distance = 6.0f;
		Effects.Satin.Size = 1.0f;
		// A satin starts with a Gaussian contour. The plain default takes its place, so the
		// difference between the copies is shown linearly.
		Effects.Satin.Contour = FVessaStyleContour();
		Effects.Satin.bInvert = bInvert;
		Style->SetStyle(Effects);
		const TArray<FLinearColor> Pixels = Draw(Block);
		const float Edge = At(Pixels, -47.0f, 0.0f).R, Middle = At(Pixels, 0.0f, 0.0f).R;
		EXPECT_NEAR(bInvert ? Middle : Edge, 0.0f, 0.05f) << "the satin is whole";
		EXPECT_NEAR(bInvert ? Edge : Middle, 1.0f, 0.05f) << "no satin";
		EXPECT_NEAR(At(Pixels, -53.0f, 0.0f).R, 0.5f, 1e-3f) << "nothing outside the block";
	}
	{
		// A grey block with an inner bevel lit from the left, low: the left band faces the light,
		// the right band turns away from it, the flat middle and everything outside stay.
		SCOPED_TRACE("inner bevel");
		Block->SetBodyColor(FColor(128, 128, 128, 255));
		Style->SetStyle(FVessaLayerEffects());
		// The flat colour is measured instead of being worked out from 128, so the checks below
		// hold however the body colour is converted. The empty style set just before removes the
		// satin, which would otherwise tint this sample.
		const float Flat = At(Draw(Block), 0.0f, 0.0f).R;
		FVessaLayerEffects Effects;
		// A reference into Effects, so the later edits of angle and style change the bundle in
		// place. Each of them is followed by another SetStyle before the next Draw.
		FVessaStyleBevelEmboss& Bevel = Effects.BevelEmboss;
		Bevel.bEnabled = true;
		Bevel.Size = 8.0f;
		Bevel.bUseGlobalLight = false;
		Bevel.Angle = 180.0f;
		Bevel.Altitude = 30.0f;
		Bevel.HighlightMode = EVessaUIBlendMode::Alpha;
		Bevel.ShadowMode = EVessaUIBlendMode::Alpha;
		Style->SetStyle(Effects);
		const TArray<FLinearColor> Pixels = Draw(Block);
		// x = -46 and 46 lie four units inside the edges, in the middle of a bevel band eight
		// units wide. The samples at y = 21 and -21 further down sit in the top and bottom bands
		// the same way.
		EXPECT_GT(At(Pixels, -46.0f, 0.0f).R, Flat + 0.1f) << "highlight on the lit band";
		EXPECT_LT(At(Pixels, 46.0f, 0.0f).R, Flat - 0.1f) << "shadow on the far band";
		EXPECT_NEAR(At(Pixels, 0.0f, 0.0f).R, Flat, 0.01f) << "the flat middle";
		EXPECT_NEAR(At(Pixels, -53.0f, 0.0f).R, 0.5f, 1e-3f) << "an inner bevel stays on the block";
		Bevel.Angle = 90.0f;
		Style->SetStyle(Effects);
		const TArray<FLinearColor> FromAbove = Draw(Block);
		EXPECT_GT(At(FromAbove, 0.0f, 21.0f).R, Flat + 0.1f) << "a light from above lights the top band";
		EXPECT_LT(At(FromAbove, 0.0f, -21.0f).R, Flat - 0.1f);
		Bevel.Style = EVessaStyleBevelStyle::OuterBevel;
		Style->SetStyle(Effects);
		const TArray<FLinearColor> Outer = Draw(Block);
		// Three units outside the edge, where the inner bevel left the background alone. Only a
		// change from the grey is asked for, not whether it gets lighter or darker.
		EXPECT_NE(At(Outer, 53.0f, 0.0f).R, 0.5f) << "an outer bevel lights the surround";
	}
}

// A block with more than a body and border (shadows, a pie, gradients, a placed body texture,
// layer effects) reads its row once for a quad and takes its distances for the four pixels side
// by side; each pixel must still come out as the pixel entry makes it, on edges between pixels.
TEST_F(VessaRectBlockPicture, BlocksWithShadowsPiesAndGradientsShadeTheSameByQuadsAsPixelByPixel)
{
	UTexture2D* Bands = MakeTexture(20, 10, [](int32 X, int32 Y) {
		// The blue of the middle band grows with the row, up to 9 * 20 = 180, and its alpha is
		// 200, so sampling a wrong row or blending differently would change the pixel.
		return X < 5 ? FColor(255, 0, 0, 255) : X < 15 ? FColor(0, 255, uint8(Y * 20), 200) : FColor(0, 0, 255, 255);
	});
	FVessaGradient Across;
	Across.Angle = 60.0f;
	Across.Stops = {FVessaGradientStop(0.0f, FColor(255, 0, 0, 255)), FVessaGradientStop(1.0f, FColor(0, 0, 255, 160))};
	struct FCase
	{
		const char* Name;
		// Receives the block and its style, because the layer-style case needs both while the
		// others set the block alone.
		TFunction<void(UVessaRectBlock&, UVessaLayerStyle&)> Set;
	};
	const FCase Cases[] = {
		{"an inner shadow moved and blurred under a see-through body",
			[](UVessaRectBlock& B, UVessaLayerStyle&) {
				B.SetBodyColor(FColor(200, 220, 90, 170));
				B.SetEnableInnerShadow(true);
				B.SetInnerShadowColor(FColor(10, 0, 80, 230));
				B.SetInnerShadowSize(2.5f);
				B.SetInnerShadowBlur(4.f);
				B.SetInnerShadowAngle(35.f);
				B.SetInnerShadowDistance(3.3f);
			}},
		{"an outer shadow spread and moved, round corners",
			[](UVessaRectBlock& B, UVessaLayerStyle&) {
				B.SetCornerRadius(FVector4f(0.3f, 0.6f, 0.1f, 0.9f));
				B.SetEnableOuterShadow(true);
				B.SetOuterShadowColor(FColor(90, 0, 0, 200));
				B.SetOuterShadowSize(3.f);
				B.SetOuterShadowBlur(5.5f);
				B.SetOuterShadowAngle(-120.f);
				B.SetOuterShadowDistance(4.f);
			}},
		{"a ring's pie with a border, off centre",
			[](UVessaRectBlock& B, UVessaLayerStyle&) {
				B.SetEnableBody(false);
				B.SetEnableBorder(true);
				B.SetBorderWidth(6.5f);
				B.SetBorderColor(FColor(0, 200, 255, 255));
				B.SetEnableRadialFill(true);
				B.SetRadialFillCenter(FVector2f(0.43f, 0.61f));
				B.SetRadialFillRotation(-90.f);
				B.SetRadialFillAngle(250.f);
			}},
		{"body and border gradients",
			[&Across](UVessaRectBlock& B, UVessaLayerStyle&) {
				B.SetBodyGradient(Across);
				B.SetEnableBodyGradient(true);
				B.SetEnableBorder(true);
				B.SetBorderWidth(4.f);
				B.SetBorderGradient(Across);
				B.SetEnableBorderGradient(true);
			}},
		{"a nine-sliced body texture with an inner shadow",
			[Bands](UVessaRectBlock& B, UVessaLayerStyle&) {
				B.SetBodyTextureMode(EVessaRectBlockTextureMode::Texture);
				B.SetBodyTexture(Bands);
				B.SetBodyTextureMargin(FMargin(5.0f, 2.0f, 5.0f, 3.0f));
				B.SetBodyTextureDrawMode(EVessaRectBlockTextureDrawMode::Box);
				B.SetEnableInnerShadow(true);
				B.SetInnerShadowSize(1.5f);
				B.SetInnerShadowBlur(3.f);
			}},
		{"a stretched body texture with an outer shadow",
			[Bands](UVessaRectBlock& B, UVessaLayerStyle&) {
				B.SetBodyTextureMode(EVessaRectBlockTextureMode::Texture);
				B.SetBodyTexture(Bands);
				B.SetEnableOuterShadow(true);
				B.SetOuterShadowBlur(2.f);
				B.SetOuterShadowDistance(2.5f);
			}},
		{"a drop shadow and an inner glow from a layer style",
			[](UVessaRectBlock& B, UVessaLayerStyle& Style) {
				B.SetCornerRadius(FVector4f(0.4f, 0.4f, 0.4f, 0.4f));
				FVessaLayerEffects Effects;
				FVessaStyleDropShadow Shadow;
				Shadow.BlendMode = EVessaUIBlendMode::Alpha;
				Shadow.Opacity = 0.8f;
				Shadow.bUseGlobalLight = false;
				Shadow.Angle = 200.f;
				Shadow.Distance = 3.5f;
				Shadow.Size = 4.5f;
				Effects.DropShadows = {Shadow};
				FVessaStyleInnerGlow Glow;
				Glow.bEnabled = true;
				Glow.BlendMode = EVessaUIBlendMode::Alpha;
				Glow.Opacity = 0.9f;
				Effects.InnerGlow = Glow;
				Style.SetStyle(Effects);
			}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		UVessaWidget* W = nullptr;
		// Half of 93.7 x 41.3 is 46.85 x 20.65, so the edges cut through pixels and the comparison
		// includes partly covered ones on all four sides.
		UVessaRectBlock* Block = MakeVisual<UVessaRectBlock>(93.7f, 41.3f, &W);
		// Square corners are set before the case runs, so a case that wants round ones can
		// override them.
		Block->SetCornerRadius(FVector4f(0.f, 0.f, 0.f, 0.f));
		UVessaLayerStyle* Style = W->AddComponent<UVessaLayerStyle>();
		Case.Set(*Block, *Style);
		// As with the plain blocks, quad shading is off for the reference picture and on again
		// when the case ends.
		RHIShader::SetQuadShadingEnabled(false);
		const TArray<FLinearColor> PixelByPixel = Draw(Block);
		RHIShader::SetQuadShadingEnabled(true);
		const TArray<FLinearColor> ByQuads = Draw(Block);
		ASSERT_EQ(ByQuads.Num(), TargetW * TargetH);
		int32 Differing = 0;
		// Distinct colours are counted here instead of shown pixels. A flat fill over the
		// background would give only a few, so more than eight means that the shadows, gradients
		// or textures really took part in the comparison.
		TSet<FLinearColor> Colours;
		for (int32 I = 0; I < ByQuads.Num(); ++I)
		{
			Differing += !(ByQuads[I] == PixelByPixel[I]);
			Colours.Add(ByQuads[I]);
		}
		EXPECT_EQ(Differing, 0);
		EXPECT_GT(Colours.Num(), 8) << "the block shows with its shades";
	}
}
