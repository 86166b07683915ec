// The glass pane on a real canvas: its settings as the proxy receives them, the blended outline
// of a shape blend group followed at each UI update, and hit tests against either outline.
#include "Extensions/VessaGlass.h"
#include "Event/VessaBaseRaycaster.h"
#include "Shapes/VessaRectBlock.h"
#include "Shapes/VessaShapeBlendGroup.h"
#include "VessaExtensionsTestWorld.h"

#include <cstring>

namespace
{
class FVessaGlassWorld : public VessaExtensionsTests::FExtensionsWorld
{
protected:
	// A 200 x 100 pane centred on its pivot; with members, two 40 x 40 rect blocks under it, at
	// (-50, 0) and (50, 10) (y up), blended with no smoothness by a group on the pane's widget.
	UVessaGlass* MakePane(bool bWithMembers)
	{
		Glass = MakeVisual<UVessaGlass>(200.0f, 100.0f, &Pane, TEXT("Pane"));
		Pane->SetPivot(FVector2D(0.5, 0.5));
		if (bWithMembers)
		{
			for (const FVector2D At : {FVector2D(-50.0, 0.0), FVector2D(50.0, 10.0)})
			{
				UVessaWidget* Member = VessaExtensionsTests::MakeWidget(World, TEXT("Member"));
				Pane->AddChild(Member);
				Member->SetWidth(40.0f);
				Member->SetHeight(40.0f);
				Member->SetPivot(FVector2D(0.5, 0.5));
				Member->SetAnchoredPosition(At);
				Member->CreateNewVisual(UVessaRectBlock::StaticClass());
				Members.Add(Member);
			}
		}
		VessaExtensionsTests::StartTree(Root);
		Group = Pane->AddComponent<UVessaShapeBlendGroup>();
		Group->SetSmoothness(0.0f);
		VessaExtensionsTests::StartTree(Root);
		Group->Refresh();
		return Glass;
	}

	// Traces through the pane's plane at the local point (x right, y up from its centre).
	bool TraceAt(double X, double Y)
	{
		const FVector Point = Pane->GetWorldTransform().TransformPosition(FVector(0.0, X, Y));
		FVessaUIHitResult Hit;
		return Glass->LineTraceUI(Hit, Point - FVector(10.0, 0.0, 0.0), Point + FVector(10.0, 0.0, 0.0));
	}

	UVessaWidget* Pane = nullptr;
	UVessaGlass* Glass = nullptr;
	UVessaShapeBlendGroup* Group = nullptr;
	TArray<UVessaWidget*> Members;
};
}

TEST_F(FVessaGlassWorld, SettersHoldTheirRulesAndThePackedBlockFollowsThem)
{
	UVessaGlass* G = MakePane(false);
	G->SetEdgeWidth(0.0f);
	G->SetFrost(2.0f);
	G->SetGlassTint(FColor(255, 0, 51, 255), -1.0f);
	G->SetHighlight(FColor(0, 255, 0, 255), 3.0f, -2.0f, 700.0f);
	G->SetInnerShadow(-1.0f, 0.5f);
	EXPECT_FLOAT_EQ(G->GetEdgeWidth(), 0.5f);
	EXPECT_FLOAT_EQ(G->GetFrost(), 1.0f);
	EXPECT_FLOAT_EQ(G->GetGlassTintStrength(), 0.0f);

	G->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Percentage);
	G->SetCornerRadius(FVector4f(1.0f, 1.0f, 0.5f, 0.0f));
	const FVessaGlassParams P = G->PackParameters();
	EXPECT_EQ(P.CornerRadii, FVector4f(50.0f, 50.0f, 25.0f, 0.0f)) << "half the short side of 200 x 100, corner by corner";
	EXPECT_EQ(P.ShapeMode, 0);
	EXPECT_EQ(P.GlassTint, FVector3f(1.0f, 0.0f, 0.2f));
	EXPECT_FLOAT_EQ(P.HighlightStrength, 1.0f);
	EXPECT_FLOAT_EQ(P.HighlightWidth, 0.0f);
	EXPECT_FLOAT_EQ(P.LightAngle, 700.0f) << "the angle goes as it is";
	EXPECT_FLOAT_EQ(P.ShadowWidth, 0.0f);
	EXPECT_FLOAT_EQ(P.Opacity, 1.0f);

	// Nothing reaches a proxy before there is one; making it sends the whole block.
	EXPECT_EQ(G->GetPushCount(), 0);
	ASSERT_TRUE(G->GetRenderProxy().IsValid());
	FlushRenderingCommands();
	const FVessaGlassProxy& Proxy = static_cast<const FVessaGlassProxy&>(*G->GetRenderProxyHandle().Get());
	EXPECT_FLOAT_EQ(Proxy.Glass.EdgeWidth, 0.5f);
	EXPECT_EQ(Proxy.Glass.CornerRadii, FVector4f(50.0f, 50.0f, 25.0f, 0.0f));
	G->SetAlpha(0.2f);
	G->SetRefraction(-4.0f);
	FlushRenderingCommands();
	EXPECT_FLOAT_EQ(Proxy.Glass.Refraction, -4.0f);
	EXPECT_NEAR(Proxy.Glass.Opacity, 51.0f / 255.0f, 1e-6f) << "the visual's final alpha";
}

TEST_F(FVessaGlassWorld, AGroupWithoutShapesLeavesTheRoundedRectangle)
{
	UVessaGlass* G = MakePane(false);
	G->SetShape(EVessaGlassShape::ShapeBlend);
	EXPECT_EQ(G->FindShapeBlendGroup(), nullptr) << "a group with no member is not active";
	EXPECT_FALSE(G->HasBlendBounds());
	EXPECT_EQ(G->PackParameters().ShapeMode, 0);
	FVector2D Min, Max;
	G->GetLocalRect(Min, Max);
	EXPECT_EQ(Min, FVector2D(-100.0, -50.0));
	EXPECT_EQ(Max, FVector2D(100.0, 50.0));
}

TEST_F(FVessaGlassWorld, TheBlendedOutlineIsFollowedBeforeEachCanvasUpdateAndPushedOnlyWhenItChanges)
{
	UVessaGlass* G = MakePane(true);
	G->GetRenderProxy();
	G->SetShape(EVessaGlassShape::ShapeBlend);
	EXPECT_TRUE(Manager->OnBeforeCanvasUpdate.IsBound());
	ASSERT_TRUE(G->HasBlendBounds());
	// The members' box, y down, grown by 2 on each side.
	EXPECT_EQ(G->GetBlendBounds(), FVector4f(-72.0f, -32.0f, 72.0f, 22.0f));
	const FVessaGlassParams P = G->PackParameters();
	EXPECT_EQ(P.ShapeMode, 1);
	// Byte for byte: a packed colour word may read as a NaN float.
	ASSERT_EQ(P.ShapeRows.Num(), G->GetBlendRows().Num());
	EXPECT_EQ(std::memcmp(P.ShapeRows.GetData(), G->GetBlendRows().GetData(), sizeof(FVector4f) * P.ShapeRows.Num()), 0);
	FlushRenderingCommands();
	EXPECT_EQ(static_cast<const FVessaGlassProxy&>(*G->GetRenderProxyHandle().Get()).Glass.ShapeMode, 1);

	const int32 Pushes = G->GetPushCount();
	G->RefreshShapeBlend();
	G->RefreshShapeBlend();
	EXPECT_EQ(G->GetPushCount(), Pushes) << "the same rows and bounds push nothing";

	// A member moved right widens the pane at the next UI update, quad and draw rectangle alike.
	Members[1]->SetAnchoredPosition(FVector2D(80.0, 10.0));
	Frame();
	EXPECT_EQ(G->GetBlendBounds(), FVector4f(-72.0f, -32.0f, 102.0f, 22.0f));
	FVector2D Min, Max;
	G->GetLocalRect(Min, Max);
	EXPECT_EQ(Min, FVector2D(-72.0, -22.0));
	EXPECT_EQ(Max, FVector2D(102.0, 32.0));
	G->UpdateGeometry();
	const FVessaUIGeometry& Quad = *G->GetGeometry();
	ASSERT_EQ(Quad.LocalVertices.Num(), 4);
	EXPECT_EQ(At(Quad, 0), FVector2D(-72.0, -22.0));
	EXPECT_EQ(At(Quad, 3), FVector2D(102.0, 32.0));
	EXPECT_NEAR(Quad.VertexAttributes[3].UV0.X, 102.0f / 200.0f + 0.5f, 1e-6f) << "UVs past 1 where the pane reaches past the widget";

	// Back to the rounded rectangle: no more following.
	G->SetShape(EVessaGlassShape::RoundedRect);
	EXPECT_FALSE(Manager->OnBeforeCanvasUpdate.IsBound());
	EXPECT_FALSE(G->HasBlendBounds());
	EXPECT_EQ(G->PackParameters().ShapeMode, 0);
}

TEST_F(FVessaGlassWorld, RaysHitOnlyInsideTheOutlineOfTheCurrentShape)
{
	UVessaGlass* G = MakePane(true);
	struct FCase
	{
		EVessaGlassShape Shape;
		double X, Y;
		bool bHit;
	};
	const FCase Cases[] = {
		{EVessaGlassShape::RoundedRect, 0.0, 30.0, true},
		{EVessaGlassShape::RoundedRect, 98.0, 48.0, false},	// cut off by the corner radius of 24
		{EVessaGlassShape::RoundedRect, 90.0, 0.0, true},
		{EVessaGlassShape::ShapeBlend, 0.0, 30.0, false},	// in the widget, outside the blended members
		{EVessaGlassShape::ShapeBlend, -50.0, 10.0, true},
		{EVessaGlassShape::ShapeBlend, 50.0, 25.0, true},	// the raised member reaches up to 30
		{EVessaGlassShape::ShapeBlend, -50.0, 25.0, false},
		{EVessaGlassShape::ShapeBlend, 0.0, 0.0, false},	// the gap between the two members
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(::testing::Message() << int32(Case.Shape) << " at " << Case.X << ", " << Case.Y);
		G->SetShape(Case.Shape);
		EXPECT_EQ(G->IsRectRaycast(), Case.Shape == EVessaGlassShape::RoundedRect);
		EXPECT_EQ(TraceAt(Case.X, Case.Y), Case.bHit);
	}
}
