// What a canvas's widgets look like once the renderer has drawn them: clipping, layer-group masks,
// render layers and perspective as the UI shader reads them from the canvas's data, checked as
// pixels of a render target and against the hit test.
#include "../VessaWidgetTestTypes.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaWidgetTypes.h"
#include "Core/VessaWidget.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "Misc/Optional.h"
#include "RenderingThread.h"
#include "Shapes/VessaLayerGroup.h"
#include "TextureResource.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace VessaWidgetTests;

namespace
{
constexpr int32 DrawnPixelsWidth = 64;
constexpr int32 DrawnPixelsHeight = 48;

// A root canvas that draws into a 64 × 48 target of its own every frame; one canvas unit is one
// pixel, canvas (0, 0) the target's centre, y up.
struct FDrawnPixelsWorld
{
	FDrawnPixelsWorld()
	{
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("DrawnPixelsWorld%d"), ++Serial)));
		World->BeginPlay();
		Root = MakeWidget(World, TEXT("Root"));
		Root->SetWidth(float(DrawnPixelsWidth));
		Root->SetHeight(float(DrawnPixelsHeight));
		UVessaWidget::RegisterHierarchy(Root);
		Canvas = Root->AddComponent<UVessaCanvas>();
		Target = NewObject<UTextureRenderTarget2D>(World);
		Target->InitCustomFormat(DrawnPixelsWidth, DrawnPixelsHeight, PF_B8G8R8A8, true);
		Target->UpdateResourceImmediate(true);
		Canvas->SetRenderTargetUpdateMode(EVessaCanvasRenderTargetUpdateMode::Always);
		Canvas->SetRenderMode(EVessaRenderMode::RenderTarget);
		Canvas->SetRenderTarget(Target);
	}
	~FDrawnPixelsWorld() { World->DestroyWorld(false); }

	// A widget of the size at the place (its centre, relative to the parent's centre) with a quad
	// of the colour, or none without one.
	UVessaWidget* Add(UVessaWidget* Parent, FVector2D Centre, FVector2D Size, TOptional<FColor> Color = {})
	{
		UVessaWidget* W = MakeWidget(World, TEXT("Part"));
		Parent->AddChild(W);
		W->SetWidth(float(Size.X));
		W->SetHeight(float(Size.Y));
		W->SetAnchoredPosition(Centre);
		if (Color)
		{
			W->CreateNewVisual(UTestQuadVisual::StaticClass())->SetColor(*Color);
		}
		return W;
	}
	void Frame()
	{
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
	}
	// The drawn colour at canvas point (x, y): the pixel whose centre is nearest.
	FLinearColor At(float X, float Y) const
	{
		FlushRenderingCommands();
		const int32 Px = FMath::Clamp(FMath::FloorToInt32(X + DrawnPixelsWidth * 0.5f), 0, DrawnPixelsWidth - 1);
		const int32 Py = FMath::Clamp(FMath::FloorToInt32(DrawnPixelsHeight * 0.5f - Y), 0, DrawnPixelsHeight - 1);
		return Target->GameThread_GetRenderTargetResource()->GetRenderTargetTexture()->ReadTexel(Px, Py);
	}
	// The canvas point as a world point, for the hit test.
	FVector WorldPoint(float X, float Y) const { return Root->GetWorldTransform().TransformPosition(FVector(0.0, X, Y)); }

	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaCanvas* Canvas = nullptr;
	UTextureRenderTarget2D* Target = nullptr;
};

const FColor DrawnRed(255, 0, 0, 255);

bool IsDrawnRed(const FLinearColor& C) { return C.R > 0.98f && C.G < 0.02f && C.B < 0.02f && C.A > 0.98f; }
bool IsDrawnEmpty(const FLinearColor& C) { return C.A < 0.02f; }
} // namespace

// Each case: a red widget larger than its clip, with points (canvas units) that must show red and
// points that must stay empty; the widget's hit test agrees with every one of them.
TEST(VessaCanvasDrawnPixels, ClippedContentIsCutWhereItsClipSaysAndHitsOnlyWhereItShows)
{
	struct FCase
	{
		const char* Name;
		TFunction<UVessaWidget*(FDrawnPixelsWorld&)> Build;
		TArray<FVector2D> Shown;
		TArray<FVector2D> Hidden;
	};
	const TArray<FCase> Cases = {
		{"a panel clips its larger content to its bounds",
			[](FDrawnPixelsWorld& W) {
				UVessaWidget* Panel = W.Add(W.Root, FVector2D(0, 0), FVector2D(20, 16));
				Panel->SetClipping(EVessaWidgetClipping::ClipToBounds);
				return W.Add(Panel, FVector2D(0, 0), FVector2D(60, 40), DrawnRed);
			},
			{{0, 0}, {9.4, 7.4}, {-9.4, -7.4}}, {{10.6, 0}, {-10.6, 0}, {0, 8.6}, {0, -8.6}, {25, 15}}},
		{"rounded clip corners cut the content's corners",
			[](FDrawnPixelsWorld& W) {
				UVessaWidget* Panel = W.Add(W.Root, FVector2D(0, 0), FVector2D(30, 30));
				Panel->SetClipping(EVessaWidgetClipping::ClipToBounds);
				Panel->SetClippingCornerRadius(FVector4f(12, 0, 0, 0));
				return W.Add(Panel, FVector2D(0, 0), FVector2D(60, 40), DrawnRed);
			},
			// Bottom-right is rounded (its arc runs from y = -3 down); the other corners are square.
			{{14.4, 14.4}, {-14.4, -14.4}, {14.4, -1}}, {{14.4, -14.4}, {13, -13}}},
		{"nested clips intersect",
			[](FDrawnPixelsWorld& W) {
				UVessaWidget* Outer = W.Add(W.Root, FVector2D(0, 0), FVector2D(20, 20));
				Outer->SetClipping(EVessaWidgetClipping::ClipToBounds);
				UVessaWidget* Inner = W.Add(Outer, FVector2D(10, 0), FVector2D(20, 20));
				Inner->SetClipping(EVessaWidgetClipping::ClipToBounds);
				return W.Add(Inner, FVector2D(0, 0), FVector2D(60, 40), DrawnRed);
			},
			{{5, 0}, {1, 9}}, {{-5, 0}, {15, 0}, {5, 12}}},
		{"a clip that ignores its ancestors' clip reaches past them",
			[](FDrawnPixelsWorld& W) {
				UVessaWidget* Outer = W.Add(W.Root, FVector2D(0, 0), FVector2D(20, 20));
				Outer->SetClipping(EVessaWidgetClipping::ClipToBounds);
				UVessaWidget* Inner = W.Add(Outer, FVector2D(10, 0), FVector2D(20, 20));
				Inner->SetClipping(EVessaWidgetClipping::ClipToBoundsWithoutIntersecting);
				return W.Add(Inner, FVector2D(0, 0), FVector2D(60, 40), DrawnRed);
			},
			{{5, 0}, {15, 0}, {19, 9}}, {{-5, 0}, {21, 0}}},
		{"an ellipse mask hit-tested by its mask hides the rectangle's corners",
			[](FDrawnPixelsWorld& W) {
				UVessaWidget* Panel = W.Add(W.Root, FVector2D(0, 0), FVector2D(30, 20));
				Panel->SetClipping(EVessaWidgetClipping::ClipToBounds);
				FVessaClipMask Mask;
				Mask.Shape = EVessaClipMaskShape::Ellipse;
				Mask.HitTest = EVessaClipMaskHitTest::Mask;
				Panel->SetClipMask(Mask);
				return W.Add(Panel, FVector2D(0, 0), FVector2D(60, 40), DrawnRed);
			},
			{{0, 0}, {13, 0}, {0, 8.5}}, {{14, 9}, {-14, -9}, {16, 0}}},
		{"a widget clipped to the sibling below shows only over it",
			[](FDrawnPixelsWorld& W) {
				W.Add(W.Root, FVector2D(-10, 0), FVector2D(16, 16), FColor(0, 0, 255, 255));
				UVessaWidget* Over = W.Add(W.Root, FVector2D(0, 0), FVector2D(60, 40), DrawnRed);
				Over->SetClipToBelow(true);
				return Over;
			},
			{{-10, 0}, {-17.4, 7.4}}, {{0, 0}, {10, 10}, {-10, 9}}},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		FDrawnPixelsWorld W;
		UVessaWidget* Content = Case.Build(W);
		W.Frame();
		W.Frame();
		for (const FVector2D& P : Case.Shown)
		{
			const FLinearColor C = W.At(float(P.X), float(P.Y));
			EXPECT_TRUE(IsDrawnRed(C)) << "drawn at " << P.X << "," << P.Y << ": " << C.R << " " << C.G << " " << C.B << " " << C.A;
			EXPECT_TRUE(Content->IsPointVisibleOnClip(W.WorldPoint(float(P.X), float(P.Y)))) << "hit at " << P.X << "," << P.Y;
		}
		for (const FVector2D& P : Case.Hidden)
		{
			const FLinearColor C = W.At(float(P.X), float(P.Y));
			EXPECT_FALSE(IsDrawnRed(C)) << "cut at " << P.X << "," << P.Y << ": " << C.R << " " << C.G << " " << C.B << " " << C.A;
			EXPECT_FALSE(Content->IsPointVisibleOnClip(W.WorldPoint(float(P.X), float(P.Y)))) << "no hit at " << P.X << "," << P.Y;
		}
	}
}

// A feathered edge fades the content over the feather's width, the pixel on the clip's edge half
// covered; the hard one-pixel edge of a plain clip lands on the pixel boundary.
TEST(VessaCanvasDrawnPixels, SoftClipEdgesFadeOverTheirFeather)
{
	FDrawnPixelsWorld W;
	UVessaWidget* Panel = W.Add(W.Root, FVector2D(0, 0), FVector2D(40, 20));
	Panel->SetClipping(EVessaWidgetClipping::ClipToBounds);
	FVessaClipMask Mask;
	Mask.Feather = FMargin(10.f, 0.f, 0.f, 0.f);
	Panel->SetClipMask(Mask);
	W.Add(Panel, FVector2D(0, 0), FVector2D(60, 40), DrawnRed);
	W.Frame();
	W.Frame();
	// The left edge is at x = -20: the coverage grows by a tenth per unit from there.
	EXPECT_NEAR(W.At(-17.5f, 0.f).A, 0.25f, 0.03f);
	EXPECT_NEAR(W.At(-12.5f, 0.f).A, 0.75f, 0.03f);
	EXPECT_NEAR(W.At(-5.f, 0.f).A, 1.f, 0.01f);
	EXPECT_NEAR(W.At(19.5f, 0.f).A, 1.f, 0.01f) << "the right side has no feather";
	EXPECT_TRUE(IsDrawnEmpty(W.At(20.5f, 0.f)));
	EXPECT_TRUE(IsDrawnEmpty(W.At(0.f, 10.5f)));
}

// A widget whose render translation changes every frame becomes a render layer; from then on only
// its row of the layer table moves, and the picture follows the row on every frame.
TEST(VessaCanvasDrawnPixels, AWidgetMovedAsARenderLayerDrawsWhereItsTransformSaysOnEveryFrame)
{
	FDrawnPixelsWorld W;
	UVessaWidget* Mover = W.Add(W.Root, FVector2D(-24, 0), FVector2D(8, 8), DrawnRed);
	UVessaWidget* Inside = W.Add(Mover, FVector2D(0, 0), FVector2D(4, 4), FColor(0, 255, 0, 255));
	(void)Inside;
	W.Frame();
	bool bWasLayer = false;
	for (int32 Step = 0; Step <= 12; ++Step)
	{
		const float X = float(Step * 4);
		Mover->SetRenderTranslation(FVector(0.0, X, 0.0));
		W.Frame();
		bWasLayer |= Mover->GetRenderLayerRow() > 0;
		SCOPED_TRACE(Step);
		const float Centre = -24.f + X;
		EXPECT_TRUE(IsDrawnRed(W.At(Centre - 3.f, 3.f))) << "the mover's corner";
		const FLinearColor Middle = W.At(Centre, 0.f);
		EXPECT_GT(Middle.G, 0.98f) << "its child moves with it";
		EXPECT_TRUE(IsDrawnEmpty(W.At(Centre - 5.f, 0.f))) << "nothing left behind";
		EXPECT_TRUE(IsDrawnEmpty(W.At(Centre + 5.f, 0.f))) << "nothing ahead";
	}
	EXPECT_TRUE(bWasLayer) << "the moving widget was promoted to a render layer";
}

// A render layer inside a clip: the moved geometry is still cut by the clip at its new place.
TEST(VessaCanvasDrawnPixels, ARenderLayerMovingInsideAClipIsCutByIt)
{
	FDrawnPixelsWorld W;
	UVessaWidget* Panel = W.Add(W.Root, FVector2D(0, 0), FVector2D(20, 20));
	Panel->SetClipping(EVessaWidgetClipping::ClipToBounds);
	UVessaWidget* Mover = W.Add(Panel, FVector2D(0, 0), FVector2D(12, 12), DrawnRed);
	W.Frame();
	for (int32 Step = 0; Step < 6; ++Step)
	{
		Mover->SetRenderTranslation(FVector(0.0, double(Step * 2), 0.0));
		W.Frame();
	}
	ASSERT_GT(Mover->GetRenderLayerRow(), 0);
	// The mover spans x 4..16 now; the clip ends at 10.
	EXPECT_TRUE(IsDrawnRed(W.At(9.f, 0.f)));
	EXPECT_TRUE(IsDrawnEmpty(W.At(12.f, 0.f)));
	EXPECT_TRUE(IsDrawnEmpty(W.At(2.f, 0.f))) << "its old place is empty";
}

// A widget in perspective is drawn as its own eye (set by its field of view) would see it, whatever
// the canvas's view: its render matrix moves points off its plane so that, seen from the canvas's
// view location, each lands where the line from the widget's eye through it meets the plane.
TEST(VessaCanvasDrawnPixels, APerspectiveWidgetLooksFromTheCanvasViewAsFromItsOwnEye)
{
	FDrawnPixelsWorld W;
	W.Canvas->SetFieldOfView(60.f);
	UVessaWidget* Panel = W.Add(W.Root, FVector2D(4, -3), FVector2D(40, 30), DrawnRed);
	Panel->SetPerspective(true);
	Panel->SetPerspectiveFieldOfView(100.f);
	W.Frame();
	ASSERT_TRUE(Panel->HasPerspectiveInHierarchy());

	const FTransform World = Panel->GetWorldTransform();
	const FVector Normal = World.TransformVector(FVector(1, 0, 0)).GetSafeNormal();
	const FVector PlanePoint = World.TransformPosition(FVector::ZeroVector);
	const FVector Eye = PlanePoint - (20.0 / std::tan(FMath::DegreesToRadians(50.0))) * Normal;
	const FVector View = W.Canvas->GetViewLocation();
	auto OnPlaneFrom = [&](const FVector& From, const FVector& Through) {
		const FVector Ray = Through - From;
		return From + Ray * (FVector::DotProduct(PlanePoint - From, Normal) / FVector::DotProduct(Ray, Normal));
	};
	const FMatrix Render = Panel->GetRenderMatrix();
	for (const FVector Local : {FVector(0, 10, 7), FVector(-6, 10, 7), FVector(5, -12, 3), FVector(-9, 15, -11)})
	{
		SCOPED_TRACE(::testing::Message() << Local.X << "," << Local.Y << "," << Local.Z);
		const FVector Drawn = FVector(Render.TransformPosition(Local));
		const FVector Seen = OnPlaneFrom(View, Drawn);
		const FVector Meant = OnPlaneFrom(Eye, World.TransformPosition(Local));
		EXPECT_NEAR(Seen.Y, Meant.Y, 1e-6);
		EXPECT_NEAR(Seen.Z, Meant.Z, 1e-6);
	}
	// A point on the plane stays where it is.
	EXPECT_TRUE(FVector(Render.TransformPosition(FVector(0, 10, 7))).Equals(World.TransformPosition(FVector(0, 10, 7)), 1e-9));

	// A canvas in world space draws its widgets without the projection.
	W.Canvas->SetRenderMode(EVessaRenderMode::WorldSpace);
	W.Frame();
	EXPECT_TRUE(Panel->GetRenderMatrix().Equals(Panel->GetWorldTransform().ToMatrixWithScale(), 1e-9));
}

// A layer group shows its members through its mask when it composites them; a point the mask hides
// is neither drawn nor hit on any member, though no member clips by it.
TEST(VessaCanvasDrawnPixels, ALayerGroupsMaskHidesItsMembersFromTheEyeAndTheHitTest)
{
	FDrawnPixelsWorld W;
	UVessaWidget* GroupWidget = W.Add(W.Root, FVector2D(0, 0), FVector2D(40, 30));
	UVessaWidget* Member = W.Add(GroupWidget, FVector2D(0, 0), FVector2D(40, 30), DrawnRed);
	UVessaLayerGroup* Group = GroupWidget->AddComponent<UVessaLayerGroup>();
	Group->SetIsolation(EVessaLayerGroupIsolation::Isolated);
	FVessaClipMask Ellipse;
	Ellipse.Shape = EVessaClipMaskShape::Ellipse;
	Group->SetGroupMask(Ellipse);
	StartTree(W.Root);
	W.Frame();
	W.Frame();
	for (const FVector2D P : {FVector2D(0, 0), FVector2D(18, 0), FVector2D(0, -13)})
	{
		EXPECT_TRUE(IsDrawnRed(W.At(float(P.X), float(P.Y)))) << "drawn at " << P.X << "," << P.Y;
		EXPECT_TRUE(Member->IsPointVisibleOnClip(W.WorldPoint(float(P.X), float(P.Y)))) << "hit at " << P.X << "," << P.Y;
	}
	for (const FVector2D P : {FVector2D(18, 13), FVector2D(-18, -13)})
	{
		EXPECT_TRUE(IsDrawnEmpty(W.At(float(P.X), float(P.Y)))) << "masked at " << P.X << "," << P.Y;
		EXPECT_FALSE(Member->IsPointVisibleOnClip(W.WorldPoint(float(P.X), float(P.Y)))) << "no hit at " << P.X << "," << P.Y;
		EXPECT_FALSE(GroupWidget->IsPointVisibleOnClip(W.WorldPoint(float(P.X), float(P.Y))));
	}
	// Without the mask the whole rectangle is back.
	Group->SetGroupMask(FVessaClipMask());
	W.Frame();
	W.Frame();
	EXPECT_TRUE(IsDrawnRed(W.At(18.f, 13.f)));
	EXPECT_TRUE(Member->IsPointVisibleOnClip(W.WorldPoint(18.f, 13.f)));
}
