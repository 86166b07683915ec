/*
 * Draws small quads through the renderer extension into test targets and compares pixels, to pin
 * down the order and hiding of world items, the compositing of layer groups and the projection of
 * bounds. The group tests mostly take one path: FGroupFixture registers a canvas with a single
 * screen item, the test appends a begin marker, mesh sections and an end marker to Root.Sections
 * in drawing order, and Render draws one view and returns the counters of that draw. Begin and end
 * markers are paired by layer id. Two tests at the end call the region copy and the projection
 * functions directly, without a fixture.
 */
#include "VessaUIRenderTestFixture.h"

#include "RHIQuadShading.h"
#include "RenderingThread.h"
#include "UObject/UObjectGlobals.h"
#include "VessaUIRenderItemWalk.h"
#include "VessaUIStats.h"
#include "Math/TranslationMatrix.h"

#include <gtest/gtest.h>

using namespace VessaUIRenderTest;

namespace
{
const FColor RedUIWorldAndGroup(255, 0, 0, 255);
const FColor Blue(0, 0, 255, 255);


FSection MeshSection(float X0, float Y0, float X1, float Y1, FColor Color, EVessaUIBlendMode Mode = EVessaUIBlendMode::Alpha)
{
	// One quad per section, so that a test can put layer markers between any two quads.
	FSection Section;
	Section.Items.Add(QuadItem(X0, Y0, X1, Y1, Color, Mode));
	return Section;
}

// A layer marker over the pixels [X0, X1) × [Y0, Y1) of the plane x = 0.
FSection LayerMarker(bool bBegin, int32 Id, float X0 = 0, float Y0 = 0, float X1 = 0, float Y1 = 0, int32 Kind = 0,
	EVessaUIBlendMode Mode = EVessaUIBlendMode::Alpha, float Opacity = 1.f)
{
	FSection Section;
	// Section.Kind 2 makes this a marker instead of geometry. Layer.Kind is a separate value: in
	// these tests 0 is a plain group, 1 a group remembered as a clip source, and 2 a group clipped
	// by the remembered one with the same id.
	Section.Kind = 2;
	Section.bLayerBegin = bBegin;
	Section.Layer.Kind = Kind;
	Section.Layer.LayerIndex = Id;
	Section.Layer.BlendMode = uint8(Mode);
	Section.Layer.Opacity = Opacity;
	// Pixel X runs along world Y and pixel Y along world Z. The box reaches one unit to either
	// side of the plane, so it has a volume although the quads are flat.
	Section.Layer.Bounds = FBox(FVector(-1, X0, Y0), FVector(1, X1, Y1));
	return Section;
}

// Family is built from Target, so Target has to stay declared before it: members are initialised
// in the order of declaration, whatever the initialiser list says.
struct FGroupFixture : FExtensionFixture
{
	explicit FGroupFixture(int32 InSize = 16, EPixelFormat Format = PF_B8G8R8A8, FLinearColor Clear = FLinearColor(0, 0, 0, 1), uint8 SampleCount = 1)
		: FExtensionFixture(SampleCount), Size(InSize), Provider(InSize, InSize), Target(InSize, InSize, Format, Clear),
		  Family(Target, {FIntRect(0, 0, InSize, InSize)})
	{
		// The canvas is registered with its view provider before the item that names it by weak
		// id. The item is handed over as a pointer to Root, which is why sections that a test adds
		// after construction are still drawn.
		Canvas = NewObject<UObject>();
		Extension->RegisterCanvas(Canvas, &Provider);
		Extension->AddScreenItem(&Root, FVessaUICanvasWeakId::FromObject(Canvas));
		Extension->SetScreenSpaceViewParameter();
	}
	// The first snapshot is thrown away, so that the returned counters hold this draw alone and
	// nothing left by an earlier case. This method hides the base's Render, hence the qualified
	// call.
	FVessaUIStats::FSnapshot Render(TFunction<void(FRDGBuilder&)> Inspect = nullptr)
	{
		FVessaUIStats::TakeSnapshot();
		FExtensionFixture::Render(Family.View(0), Inspect);
		return FVessaUIStats::TakeSnapshot();
	}
	int32 Size;
	FTestViewProvider Provider;
	FTestTarget Target;
	FTestFamily Family;
	FTestRoot Root;
	UObject* Canvas = nullptr;
};

uint64 Counter(const FVessaUIStats::FSnapshot& Snapshot, EVessaUIStatCounter Which) { return Snapshot.Counters[int32(Which)]; }
}

// Priorities are equal, so distance decides: Far, at 20 units, is drawn first and Near, at 10,
// goes over it. The quads overlap for X from 6 to 10, so pixel 8 must be red, while pixel 12 is
// covered by Far alone and stays blue.
TEST(VessaUIWorldSpace, EqualPrioritiesDrawFartherFirstSoTheNearOneIsOnTop)
{
	FExtensionFixture F;
	FTestRoot Near, Far;
	Near.Sections.Add(MeshSection(0, 0, 10, 16, RedUIWorldAndGroup));
	Near.Origin = FVector(0, 8, 8);	// 10 units from the camera
	Near.ComponentId = 7;
	Far.Sections.Add(MeshSection(6, 0, 16, 16, Blue));
	Far.Origin = FVector(10, 8, 8);	// 20 units
	Far.ComponentId = 8;
	// Registered near first: the order of collection alone would put it underneath.
	F.Extension->AddWorldItem(FVessaUICanvasWeakId(), 0.f, 0, &Near);
	F.Extension->AddWorldItem(FVessaUICanvasWeakId(), 0.f, 0, &Far);
	// Waits for the render thread to work through what has been queued, so both items are in place
	// before the first draw.
	FlushRenderingCommands();

	FTestTarget Target(16, 16);
	FTestFamily Family(Target, {FIntRect(0, 0, 16, 16)});
	F.Render(Family.View(0));
	ExpectTexel(Target.Texel(8, 8), FLinearColor(1, 0, 0, 1), 4e-3f);
	ExpectTexel(Target.Texel(12, 8), FLinearColor(0, 0, 1, 1), 4e-3f);

	// Hidden in one view, still drawn in another.
	FTestTarget HiddenTarget(16, 16), OtherTarget(16, 16);
	FTestFamily Hidden(HiddenTarget, {FIntRect(0, 0, 16, 16)}), Other(OtherTarget, {FIntRect(0, 0, 16, 16)});
	// Id 7 is Near's. Without Near, pixel 8 shows the blue beneath it and pixel 3, which Far does
	// not reach, keeps the black clear colour. The list belongs to the view, so the other view
	// still shows red at pixel 3.
	Hidden.View(0).HiddenPrimitives.Add(FPrimitiveComponentId{7});
	F.Render(Hidden.View(0));
	F.Render(Other.View(0));
	ExpectTexel(HiddenTarget.Texel(8, 8), FLinearColor(0, 0, 1, 1), 4e-3f);
	ExpectTexel(HiddenTarget.Texel(3, 8), FLinearColor(0, 0, 0, 1), 4e-3f);
	ExpectTexel(OtherTarget.Texel(3, 8), FLinearColor(1, 0, 0, 1), 4e-3f);
}

TEST(VessaUIWorldSpace, DepthParametersReachTheWorldItemsOfTheirCanvas)
{
	FExtensionFixture F;
	UObject* Canvas = NewObject<UObject>();
	FTestRoot Root;
	F.Extension->AddWorldItem(FVessaUICanvasWeakId::FromObject(Canvas), 1.f, 0, &Root);
	// The same root again, this time under an empty canvas id: the update below looks items up by
	// canvas and must pass this one by.
	F.Extension->AddWorldItem(FVessaUICanvasWeakId(), 1.f, 0, &Root);
	F.Extension->UpdateCanvasDepthParams(Canvas, 5.f, 3);
	FlushRenderingCommands();
	// A reference to the extension's own list and not a copy, so the later checks see the second
	// update and the removal through it.
	const TArray<FVessaUIWorldCanvasItem>& Items = F.Extension->GetWorldItems_RenderThread();
	ASSERT_EQ(Items.Num(), 2);
	EXPECT_EQ(Items[0].BlendDepth, 5.f);
	EXPECT_EQ(Items[0].DepthFade, 3);
	EXPECT_EQ(Items[1].DepthFade, 0);
	F.Extension->UpdateCanvasDepthParams(Canvas, 5.f, 0);
	FlushRenderingCommands();
	EXPECT_EQ(Items[0].DepthFade, 0);
	// Root was added twice and one call takes away one registration, so one item is left.
	F.Extension->RemoveWorldItem(&Root);
	EXPECT_EQ(Items.Num(), 1);
}

TEST(VessaUIGroups, AnOverlayGroupOnAFloatTargetGetsAHalfFloatTextureAtItsBoundsAndABackdrop)
{
	// R11G11B10 has no alpha channel to hold a group's coverage. The group's texture is therefore
	// expected in PF_FloatRGBA, which has alpha and still holds float colours.
	FGroupFixture F(16, PF_FloatR11G11B10, FLinearColor(0.5f, 0.5f, 0.5f, 1));
	F.Root.Sections.Add(LayerMarker(true, 42, 4, 4, 8, 8, 0, EVessaUIBlendMode::Overlay));
	F.Root.Sections.Add(MeshSection(4, 4, 8, 8, FColor(255, 255, 255, 255)));
	F.Root.Sections.Add(LayerMarker(false, 42));
	FIntPoint GroupSize(0, 0);
	EPixelFormat GroupFormat = PF_Unknown;
	bool bBackdrop = false;
	// The textures are picked from the graph by name. If either name changed in the renderer,
	// GroupSize would stay at (0, 0) or bBackdrop at false, and the checks below would fail.
	const FVessaUIStats::FSnapshot Stats = F.Render([&](FRDGBuilder& GraphBuilder) {
		for (FRDGTexture* Texture : GraphBuilder.GetTextures())
		{
			if (FString(Texture->GetName()) == TEXT("VessaUI_GroupTexture"))
			{
				GroupSize = Texture->Desc.Extent;
				GroupFormat = Texture->Desc.Format;
			}
			bBackdrop |= FString(Texture->GetName()) == TEXT("VessaUI_GroupBackdrop");
		}
	});
	// Bounds 4..8 grow by one pixel on each side.
	EXPECT_EQ(GroupSize, FIntPoint(6, 6));
	EXPECT_EQ(GroupFormat, PF_FloatRGBA);
	EXPECT_TRUE(bBackdrop);
	EXPECT_EQ(Counter(Stats, EVessaUIStatCounter::GroupsComposited), 1u);
	// Overlay needs the colours beneath the group, so one backdrop copy belongs to this one group.
	EXPECT_EQ(Counter(Stats, EVessaUIStatCounter::BackdropCopies), 1u);
	// White over mid grey in Overlay: 1 − 2 × 0.5 × 0.5 = 1 inside, the grey untouched outside.
	ExpectTexel(F.Target.Texel(6, 6), FLinearColor(1, 1, 1, 1), 2e-2f);
	ExpectTexel(F.Target.Texel(12, 12), FLinearColor(0.5f, 0.5f, 0.5f, 1), 2e-2f);
}

// A group that blends with what lies under it, in a multisampled view: its backdrop is the view
// resolved under the group's rectangle, so each pixel there blends with its own scene pixel and
// the rest of the view is left as it was.
TEST(VessaUIGroups, AnOverlayGroupInAMultisampledViewBlendsWithTheSceneUnderEachOfItsPixels)
{
	constexpr int32 Size = 16;
	FGroupFixture F(Size, PF_B8G8R8A8, FLinearColor(0, 0, 0, 1), 4);
	// Red encodes X and green encodes Y, so a backdrop shifted by one pixel gives a wrong colour:
	// a step is 1/32, about 0.03, doubled to 0.06 inside the group, against a tolerance of 0.02.
	// The largest channel value is 15/32, which keeps Overlay in its doubling half.
	auto Scene = [](int32 X, int32 Y) { return FLinearColor(float(X) / 32.f, float(Y) / 32.f, 0.25f, 1.f); };
	for (int32 Y = 0; Y < Size; ++Y)
		for (int32 X = 0; X < Size; ++X) F.Target.Texture->WriteTexel(X, Y, Scene(X, Y));
	// The rectangle starts at 5 in X and 3 in Y. Unequal offsets make swapped axes or a forgotten
	// group origin visible.
	F.Root.Sections.Add(LayerMarker(true, 7, 5, 3, 11, 9, 0, EVessaUIBlendMode::Overlay));
	F.Root.Sections.Add(MeshSection(5, 3, 11, 9, FColor(255, 255, 255, 255)));
	F.Root.Sections.Add(LayerMarker(false, 7));
	const FVessaUIStats::FSnapshot Stats = F.Render();
	EXPECT_EQ(Counter(Stats, EVessaUIStatCounter::BackdropCopies), 1u);
	for (int32 Y = 0; Y < Size; ++Y)
		for (int32 X = 0; X < Size; ++X)
		{
			SCOPED_TRACE(testing::Message() << X << ", " << Y);
			// White in Overlay over channels at most one half doubles them.
			const FLinearColor Under = Scene(X, Y);
			// Half-open, like the quad. The group's texture is one pixel larger on each side, but
			// nothing is drawn in that border, so the scene there must come through unchanged.
			const bool bInside = X >= 5 && X < 11 && Y >= 3 && Y < 9;
			ExpectTexel(F.Target.Texel(X, Y), bInside ? FLinearColor(Under.R * 2.f, Under.G * 2.f, Under.B * 2.f, 1.f) : Under, 2e-2f);
		}
}

// Difference gives |1 − 0.5| in red and |0 − 0.5| in green and blue, so the grey keeps its value.
// When the backdrop cannot be made there is nothing to subtract from, and the opaque group is laid
// over the scene as plain red.
TEST(VessaUIGroups, CompositeClampsOpacityAndFallsBackToAlphaWhenTheBackdropCopyFails)
{
	struct FCase
	{
		const char* Name;
		EVessaUIBlendMode Mode;
		float Opacity;
		bool bFailCopy;
		FLinearColor Expected;
	};
	// Half red over mid grey: Alpha gives (0.75, 0.25, 0.25); Multiply would give (0.5, 0, 0) × ½ + ….
	const FCase Cases[] = {
		{"opacity above one", EVessaUIBlendMode::Alpha, 1.7f, false, FLinearColor(1, 0, 0, 1)},
		{"half opacity", EVessaUIBlendMode::Alpha, 0.5f, false, FLinearColor(0.75f, 0.25f, 0.25f, 1)},
		{"difference", EVessaUIBlendMode::Difference, 1.f, false, FLinearColor(0.5f, 0.5f, 0.5f, 1)},
		{"difference without a copy", EVessaUIBlendMode::Difference, 1.f, true, FLinearColor(1, 0, 0, 1)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// A float target does not cut values to 0..1, so an opacity of 1.7 used as it stands would
		// show: 1.7 × 1 − 0.7 × 0.5 = 1.35 in red and −0.35 in green and blue.
		FGroupFixture F(16, PF_A32B32G32R32F, FLinearColor(0.5f, 0.5f, 0.5f, 1));
		F.Root.Sections.Add(LayerMarker(true, 1, 2, 2, 14, 14, 0, Case.Mode, Case.Opacity));
		F.Root.Sections.Add(MeshSection(2, 2, 14, 14, RedUIWorldAndGroup));
		F.Root.Sections.Add(LayerMarker(false, 1));
		if (Case.bFailCopy)
		{
			// Refuses the backdrop alone, by name, so that the group's own texture is still
			// created and the fallback has something to composite. Name can be null and is tested
			// before it is compared.
			GRenderTargetPool.SetFailureInjection([](const FRDGTextureDesc&, const TCHAR* Name) {
				return Name && FString(Name) == TEXT("VessaUI_GroupBackdrop");
			});
		}
		F.Render();
		ExpectTexel(F.Target.Texel(8, 8), Case.Expected, 1e-2f);
	}
}

TEST(VessaUIGroups, GroupsOutsideTheParentOrUnmatchedDrawNothingAndAClosingMarkerBelowPopsAllAbove)
{
	{
		SCOPED_TRACE("outside");
		FGroupFixture F;
		// The bounds lie beyond the 16-pixel target, so nothing is composited. The quad inside
		// would cover the whole target, which shows that a skipped group takes its contents with
		// it and does not let them fall through to the parent.
		F.Root.Sections.Add(LayerMarker(true, 1, 40, 40, 50, 50));
		F.Root.Sections.Add(MeshSection(0, 0, 16, 16, RedUIWorldAndGroup));
		F.Root.Sections.Add(LayerMarker(false, 1));
		const FVessaUIStats::FSnapshot Stats = F.Render();
		EXPECT_EQ(Counter(Stats, EVessaUIStatCounter::GroupsComposited), 0u);
		ExpectTexel(F.Target.Texel(8, 8), FLinearColor(0, 0, 0, 1), 4e-3f);
	}
	{
		SCOPED_TRACE("dependent without its remembered group");
		FGroupFixture F;
		// Kind 2 depends on an earlier kind 1 group with id 5. There is none in this frame, so the
		// group and the quad in it are dropped instead of being drawn unclipped.
		F.Root.Sections.Add(LayerMarker(true, 5, 0, 0, 16, 16, 2));
		F.Root.Sections.Add(MeshSection(0, 0, 16, 16, RedUIWorldAndGroup));
		F.Root.Sections.Add(LayerMarker(false, 5));
		F.Render();
		ExpectTexel(F.Target.Texel(8, 8), FLinearColor(0, 0, 0, 1), 4e-3f);
	}
	{
		SCOPED_TRACE("clip source then clipped");
		FGroupFixture F;
		// The first group covers the left half and is composited as usual, and is also remembered
		// under id 5. The second group reuses the id and is limited to that coverage: red replaces
		// blue at pixel 4, and pixel 12 stays black although the red quad spans it.
		F.Root.Sections.Add(LayerMarker(true, 5, 0, 0, 8, 16, 1));
		F.Root.Sections.Add(MeshSection(0, 0, 8, 16, Blue));
		F.Root.Sections.Add(LayerMarker(false, 5));
		F.Root.Sections.Add(LayerMarker(true, 5, 0, 0, 16, 16, 2));
		F.Root.Sections.Add(MeshSection(0, 0, 16, 16, RedUIWorldAndGroup));
		F.Root.Sections.Add(LayerMarker(false, 5));
		const FVessaUIStats::FSnapshot Stats = F.Render();
		EXPECT_EQ(Counter(Stats, EVessaUIStatCounter::GroupsComposited), 2u);
		// The clipped red shows only where the clip source covered.
		ExpectTexel(F.Target.Texel(4, 8), FLinearColor(1, 0, 0, 1), 4e-3f);
		ExpectTexel(F.Target.Texel(12, 8), FLinearColor(0, 0, 0, 1), 4e-3f);
	}
	{
		SCOPED_TRACE("closing below");
		FGroupFixture F;
		// Both groups are open when the end marker for 1 arrives, and 2 has no end marker of its
		// own. They close from the innermost outwards, 2 into 1 and then 1 into the view, which
		// makes the count of two.
		F.Root.Sections.Add(LayerMarker(true, 1, 0, 0, 16, 16));
		F.Root.Sections.Add(LayerMarker(true, 2, 0, 0, 16, 16));
		F.Root.Sections.Add(MeshSection(0, 0, 8, 16, RedUIWorldAndGroup));
		F.Root.Sections.Add(LayerMarker(false, 99));	// not open: nothing happens
		F.Root.Sections.Add(LayerMarker(false, 1));	// pops 2, then 1
		F.Root.Sections.Add(MeshSection(8, 0, 16, 16, Blue));	// now on the base layer
		const FVessaUIStats::FSnapshot Stats = F.Render();
		EXPECT_EQ(Counter(Stats, EVessaUIStatCounter::GroupsComposited), 2u);
		ExpectTexel(F.Target.Texel(4, 8), FLinearColor(1, 0, 0, 1), 4e-3f);
		ExpectTexel(F.Target.Texel(12, 8), FLinearColor(0, 0, 1, 1), 4e-3f);
	}
}

namespace
{
// Clip data rows as the canvas writes them: row 1 holds one level, a rounded square of half size 5
// and corner radius 4 centred on the canvas point (0, 8, 8).
FTextureRHIRef WorldAndGroupTests_MakeClipRows()
{
	FTextureRHIRef Rows = RHICreateTexture(FRHITextureCreateDesc::Create2D(TEXT("VessaUITestClipRows"), 256, 4, PF_A32B32G32R32F)
											   .SetFlags(TexCreate_ShaderResource)
											   .SetClearValue(FClearValueBinding::Transparent));
	// The first three texels are the rows of a 3 × 4 transform to the shape's own centre, so Y and
	// Z each lose 8. The fourth starts with the half sizes and the fifth holds the corner radii.
	// Pixel (3, 3) has its centre at (−4.5, −4.5) there: within ±5, but about 4.9 from the corner
	// circle's centre at (−1, −1), so beyond the radius of 4.
	const FLinearColor Level[5] = {FLinearColor(1, 0, 0, 0), FLinearColor(0, 1, 0, -8), FLinearColor(0, 0, 1, -8), FLinearColor(5, 5, 0, 1),
		FLinearColor(4, 4, 4, 4)};
	// Every row but row 1 is zero; row 2 serves as the empty row in the test below.
	for (int32 Y = 0; Y < 4; ++Y)
		for (int32 X = 0; X < 256; ++X) Rows->WriteTexel(X, Y, Y == 1 && X < 5 ? Level[X] : FLinearColor(0, 0, 0, 0));
	return Rows;
}
}

TEST(VessaUIGroups, AMaskedGroupCompositesOnlyWhereItsClipDataRowCovers)
{
	struct FCase
	{
		const char* Name;
		uint64 MaskRow;
		bool bWithRows;
		bool bClipped;
	};
	// One case clips and three must not: row 0 stands for no mask, a row without its texture
	// cannot be looked up, and a row of zeros holds no level. In those three the group is still
	// composited, in full, so a missing mask never makes content vanish.
	const FCase Cases[] = {
		{"the mask's row", 1, true, true},
		{"no mask row", 0, true, false},
		{"a row without the clip data texture", 1, false, false},
		{"an empty row", 2, true, false},
	};
	const FTextureRHIRef Rows = WorldAndGroupTests_MakeClipRows();
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FGroupFixture F;
		// The mask is read at the pixel's point on the group's plane, so the camera's depth must invert.
		F.Provider.Projection.M[2][2] = 0.001;
		// The fixture's constructor has already passed the view parameters on, so the changed
		// projection needs this second call.
		F.Extension->SetScreenSpaceViewParameter();
		FSection Open = LayerMarker(true, 1, 0, 0, 16, 16, 0, EVessaUIBlendMode::Alpha, 1.f);
		Open.Layer.MaskData = Case.MaskRow;
		if (Case.bWithRows) Open.Layer.Textures.ClipDataRHI = Rows;
		F.Root.Sections.Add(Open);
		F.Root.Sections.Add(MeshSection(0, 0, 16, 16, RedUIWorldAndGroup));
		F.Root.Sections.Add(LayerMarker(false, 1));
		const FVessaUIStats::FSnapshot Stats = F.Render();
		EXPECT_EQ(Counter(Stats, EVessaUIStatCounter::GroupsComposited), 1u);
		const FLinearColor Red(1, 0, 0, 1), Black(0, 0, 0, 1);
		// Two points well inside the rounded square, red in each case: a mask that covered nothing
		// would fail here.
		ExpectTexel(F.Target.Texel(8, 8), Red, 4e-3f);
		ExpectTexel(F.Target.Texel(5, 10), Red, 4e-3f);
		// Outside the square, and inside its bounding box but beyond the rounded corner.
		ExpectTexel(F.Target.Texel(1, 8), Case.bClipped ? Black : Red, 4e-3f);
		ExpectTexel(F.Target.Texel(14, 14), Case.bClipped ? Black : Red, 4e-3f);
		ExpectTexel(F.Target.Texel(3, 3), Case.bClipped ? Black : Red, 4e-3f);
	}
}

TEST(VessaUIGroups, ARegionCopyOfAMultisampledLayerResolvesItWholeAtTheOrigin)
{
	FRDGBuilder GraphBuilder(FRHICommandListImmediate::Get());
	FRDGTextureRef Target = GraphBuilder.CreateTexture(
		FRDGTextureDesc::Create2D(FIntPoint(8, 8), PF_B8G8R8A8, FClearValueBinding(FLinearColor(1, 0, 0, 1)),
			TexCreate_RenderTargetable | TexCreate_ShaderResource, 1, 4),
		TEXT("VessaUITestMSAA"));
	AddClearRenderTargetPass(GraphBuilder, Target, FLinearColor(1, 0, 0, 1));
	FVessaUILayerEntry Layer;
	Layer.Target = Target;
	Layer.ValidRect = FIntRect(0, 0, 8, 8);
	Layer.SampleCount = 4;
	FIntPoint Origin(-1, -1);
	// A multisampled source is resolved whole, so the requested rectangle does not shape the
	// result: the copy is 8 × 8 with one sample. Origin says which texel of the layer the copy
	// starts at, here (0, 0); it is preset to (−1, −1) so that a call which left it unwritten
	// would fail.
	FRDGTextureRef Copy = CopyTargetRegion(GraphBuilder, Layer, FIntRect(2, 3, 5, 6), TEXT("VessaUI_ElementBackdrop"), Origin);
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Origin, FIntPoint(0, 0));
	EXPECT_EQ(Copy->Desc.Extent, FIntPoint(8, 8));
	EXPECT_EQ(Copy->Desc.NumSamples, 1);
	GraphBuilder.Execute();
	EXPECT_NEAR(Copy->GetRHI()->ReadTexel(7, 7).R, 1.f, 1e-3f);

	FRDGBuilder Single(FRHICommandListImmediate::Get());
	Layer.Target = Single.CreateTexture(FRDGTextureDesc::Create2D(FIntPoint(8, 8), PF_B8G8R8A8, FClearValueBinding::Black,
											 TexCreate_RenderTargetable | TexCreate_ShaderResource),
		TEXT("VessaUITestSingle"));
	Layer.Origin = FIntPoint(1, 1);
	// The request is cut to ValidRect first, giving (2, 3) to (5, 8) and so 3 × 5 texels. The
	// layer's origin (1, 1) is then taken off, and the copy starts at texel (1, 2) of the layer's
	// texture.
	FRDGTextureRef Region = CopyTargetRegion(Single, Layer, FIntRect(2, 3, 5, 20), TEXT("VessaUI_ElementBackdrop"), Origin);
	ASSERT_NE(Region, nullptr);
	EXPECT_EQ(Origin, FIntPoint(1, 2));
	EXPECT_EQ(Region->Desc.Extent, FIntPoint(3, 5));
	// This rectangle does not meet ValidRect at all, so there is nothing to copy and the result is
	// null. Callers have to check for it.
	EXPECT_EQ(CopyTargetRegion(Single, Layer, FIntRect(20, 20, 30, 30), TEXT("VessaUI_ElementBackdrop"), Origin), nullptr);
}

// A multisampled frame runs the copy of the view into the multisampled target, the draws, the
// group composites and the resolve; shaded by quads, each must leave the bytes of the pixel
// entries. The scene under the UI varies per pixel, the quads' edges fall between samples, and
// the quads overlap, so that samples of one pixel come to differ before the next draw blends
// over them. A flat scene (black and white regions the copy may take whole, a patch of other
// colours it may not) is copied as well.
TEST(VessaUIGroups, AMultisampledFrameWithGroupsDrawsTheSameBytesShadedByQuadsAsPixelByPixel)
{
	struct FCase
	{
		const char* Name;
		EPixelFormat Format;
		uint8 Samples;
		bool bFlatScene;
		// The whole scene one colour, black and opaque, as a cleared view holds it.
		bool bOneColour = false;
	};
	const FCase Cases[] = {
		{"four samples", PF_B8G8R8A8, 4, false},
		{"two samples", PF_B8G8R8A8, 2, false},
		{"eight samples, RGBA", PF_R8G8B8A8, 8, false},
		{"four samples, half floats", PF_FloatRGBA, 4, false},
		{"four samples, flat scene", PF_B8G8R8A8, 4, true},
		{"four samples, half floats, flat scene", PF_FloatRGBA, 4, true},
		{"four samples, a scene of one colour", PF_B8G8R8A8, 4, true, true},
		{"eight samples, RGBA, a scene of one colour", PF_R8G8B8A8, 8, true, true},
		{"two samples, half floats, a scene of one colour", PF_FloatRGBA, 2, true, true},
	};
	// Odd, so that blocks of 2 × 2 pixels do not fit evenly and those in the last column and row
	// hang over the target's edge.
	constexpr int32 Size = 45;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		TArray<uint8> Drawn[2];
		for (int32 Way = 0; Way < 2; ++Way)
		{
			// Way 0 shades by quads and way 1 pixel by pixel. Each way gets a new fixture and the
			// same scene, so the switch is the one difference between the two pictures.
			RHIShader::SetQuadShadingEnabled(Way == 0);
			FGroupFixture F(Size, Case.Format, FLinearColor(0, 0, 0, 1), Case.Samples);
			for (int32 Y = 0; Y < Size; ++Y)
				for (int32 X = 0; X < Size; ++X)
				{
					// Red and green encode the position, so no two pixels are alike, and blue
					// jumps between neighbours instead of rising evenly.
					const FLinearColor Varied(float(X) / Size, float(Y) / Size, float((X * 7 + Y * 3) % 11) / 10.f, 1.f);
					const bool bPatch = X >= 17 && X < 23 && Y >= 9 && Y < 14;
					// The patch begins at odd coordinates, (17, 9), so 2 × 2 blocks along its left
					// and top edges mix patch and flat pixels. It also lies across the diagonal X
					// + Y = 30 where black turns to white.
					const FLinearColor Flat = bPatch ? Varied : X + Y < 30 ? FLinearColor(0, 0, 0, 1) : FLinearColor(1, 1, 1, 1);
					F.Target.Texture->WriteTexel(X, Y, Case.bOneColour ? FLinearColor(0, 0, 0, 1) : Case.bFlatScene ? Flat : Varied);
				}
			F.Root.Sections.Add(MeshSection(1.3f, 2.6f, 30.2f, 20.7f, FColor(255, 128, 0, 128)));
			F.Root.Sections.Add(MeshSection(10.45f, 8.1f, 40.8f, 33.35f, FColor(20, 200, 90, 200)));
			F.Root.Sections.Add(LayerMarker(true, 1, 4, 4, 41, 41, 0, EVessaUIBlendMode::Alpha, 0.6f));
			F.Root.Sections.Add(MeshSection(5.5f, 6.25f, 25.75f, 39.9f, FColor(40, 60, 255, 180)));
			F.Root.Sections.Add(MeshSection(15.1f, 3.3f, 38.6f, 27.4f, FColor(250, 250, 250, 90)));
			F.Root.Sections.Add(LayerMarker(false, 1));
			// Multiply reads what lies beneath, so this group adds a backdrop taken from the
			// multisampled view. Its bounds touch three edges of the target, where the one-pixel
			// growth has to be cut off.
			F.Root.Sections.Add(LayerMarker(true, 2, 0, 20, 45, 45, 0, EVessaUIBlendMode::Multiply, 0.9f));
			F.Root.Sections.Add(MeshSection(2.2f, 22.7f, 43.1f, 44.2f, FColor(255, 30, 200, 255)));
			F.Root.Sections.Add(LayerMarker(false, 2));
			F.Root.Sections.Add(MeshSection(0.5f, 30.5f, 20.5f, 44.5f, FColor(255, 255, 0, 60)));
			F.Render();
			const FRHITexture* Texture = F.Target.Texture;
			// Raw bytes of the resolved target, compared without any tolerance, so a difference in
			// the last bit of a channel counts too.
			Drawn[Way].Append(Texture->GetMipData(0), int32(uint64(Size) * Size * Texture->GetBytesPerTexel()));
			if (Way == 0)
			{
				// A picture of something: the quads' colours over the scene.
				TSet<FLinearColor> Colours;
				for (int32 Y = 0; Y < Size; Y += 3)
					for (int32 X = 0; X < Size; X += 3) Colours.Add(F.Target.Texel(X, Y));
				// Two blank pictures would also be equal, so the first must hold enough different
				// colours. Every third pixel is read, 15 × 15 = 225 in all, and the bound is lower
				// for scenes that bring fewer colours of their own.
				EXPECT_GT(Colours.Num(), Case.bOneColour ? 5 : Case.bFlatScene ? 8 : 100);
			}
		}
		// The switch outlives the fixtures, so quad shading goes back on for the tests that
		// follow.
		RHIShader::SetQuadShadingEnabled(true);
		EXPECT_TRUE(Drawn[0] == Drawn[1]);
	}
}

TEST(VessaUIProjection, BoundsBecomeGrownPixelRectanglesAndPointsBehindTheCameraGiveTheViewport)
{
	// Moves the camera to the origin, then turns world Y into image X, world Z into image Y and
	// world X into depth. One unit is one pixel, so the Y and Z of the boxes below can be read as
	// pixel coordinates.
	const FMatrix ViewProjection = FTranslationMatrix(-CameraOrigin(100, 50))
		* FMatrix(FPlane(0, 0, 1, 0), FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 0, 1)) * OrthoProjection(100, 50);
	const FIntRect Viewport(0, 0, 100, 50);
	struct FCase
	{
		const char* Name;
		FBox Box;
		FIntRect Expected;
	};
	// The lower corner is rounded down, the upper one up, and both move out by one pixel:
	// 10.5..30.5 becomes 10..31 and then 9..32. The result is cut to the viewport, and a box
	// wholly outside gives an empty rectangle. A corner at −1e12 does not fit an int32, so it must
	// be limited before it is converted. A box that was never set gives the whole viewport.
	const FCase Cases[] = {
		{"inside", FBox(FVector(0, 10.5, 20.2), FVector(0, 30.5, 40.7)), FIntRect(9, 19, 32, 42)},
		{"clamped", FBox(FVector(0, -20, -20), FVector(0, 10, 10)), FIntRect(0, 0, 11, 11)},
		{"outside", FBox(FVector(0, 200, 200), FVector(0, 300, 300)), FIntRect(0, 0, 0, 0)},
		{"beyond int32", FBox(FVector(0, -1e12, -1e12), FVector(0, 10, 10)), FIntRect(0, 0, 11, 11)},
		{"invalid", FBox(ForceInit), Viewport},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		EXPECT_EQ(ProjectBoundsToPixelRect(Case.Box, ViewProjection, Viewport), Case.Expected);
	}
	// A perspective camera: a point behind it does not project.
	const FMatrix Perspective(FPlane(1, 0, 0, 0), FPlane(0, 1, 0, 0), FPlane(0, 0, 0, 1), FPlane(0, 0, 1, 0));
	// This matrix makes w equal to the point's z, so z = −5 gives a negative w and no pixel.
	FVector2D Pixel;
	EXPECT_FALSE(ProjectPointToPixel(FVector(0, 0, -5), Perspective, Viewport, Pixel));
	// The box spans z from −1 to 1, so some corners are behind the camera and the others do not
	// bound it on screen. The whole viewport is the answer that cannot cut anything off.
	EXPECT_EQ(ProjectBoundsToPixelRect(FBox(FVector(-1, -1, -1), FVector(1, 1, 1)), Perspective, Viewport), Viewport);
	ASSERT_TRUE(ProjectPointToPixel(FVector(0, 0, 5), Perspective, Viewport, Pixel));
	// The point lies on the view axis, so it lands in the middle of the 100 × 50 viewport.
	EXPECT_NEAR(Pixel.X, 50.0, 1e-9);
	EXPECT_NEAR(Pixel.Y, 25.0, 1e-9);
}
