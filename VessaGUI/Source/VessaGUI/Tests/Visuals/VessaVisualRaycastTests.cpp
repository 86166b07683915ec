/*
 * Traces line segments against a visual and checks the hit or miss for each raycast type:
 * rectangle, mesh, visible pixel and custom object. A test visual supplies hand-placed triangles
 * and a texture for pixel reads, and the fixture puts it on a 100 x 100 widget centred on the
 * origin. Traces run along X through the widget's plane at X = 0, so a case is mostly a choice of
 * Y and Z. The ring sector's angle functions are tested alone before the object is used in a
 * trace.
 */
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Engine/Texture2D.h"
#include "Event/VessaBaseRaycaster.h"
#include "Library/VessaUIUtils.h"
#include "Visuals/VessaRingSectorRaycast.h"
#include "Visuals/VessaVisualBatchMesh.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

// Draws the triangles it is given, and reads its texels from one texture.
class URaycastTestVisual : public UVessaVisualBatchMesh
{
	UCLASS_BODY(URaycastTestVisual, UVessaVisualBatchMesh, VessaGUITests)

public:
	// The four flags are ignored: vertices, UVs and indices are written afresh on each call, so
	// later edits to Points or Indices show up after the next update.
	void OnUpdateGeometry(FVessaUIGeometry& G, bool, bool, bool, bool) override
	{
		G.LocalVertices.SetNum(Points.Num());
		G.VertexAttributes.SetNum(Points.Num());
		for (int32 i = 0; i < Points.Num(); ++i)
		{
			G.LocalVertices[i] = FVessaUILocalVertex();
			G.LocalVertices[i].Position = Points[i];
			G.VertexAttributes[i] = FVessaUIVertexAttribute();
			// Maps a 100 x 100 square centred on the origin to UVs from 0 to 1, with V running
			// downwards: Y = 20, Z = 0 gives (0.7, 0.5).
			G.VertexAttributes[i].UV0 = FVector2f(Points[i].Y / 100.0f + 0.5f, 0.5f - Points[i].Z / 100.0f);
		}
		G.Indices = Indices;
	}
	// Returns whether a texel could be read; a false result is not the same as a transparent
	// pixel.
	bool GetPixelAtUV(const FVector2D& UV, FColor& OutColor) override { return ReadTexturePixel(PixelTexture, UV, OutColor); }

	TArray<FVector3f> Points;
	TArray<uint16> Indices;
	UTexture2D* PixelTexture = nullptr;
};

namespace
{
struct FTraceFixture
{
	FTraceFixture()
	{
		Root = VessaWidgetTests::MakeWidget(nullptr, TEXT("Root"));
		Root->AddCanvasComponent();
		Child = VessaWidgetTests::MakeWidget(nullptr, TEXT("Target"));
		Root->AddChild(Child);
		Child->SetWidth(100.0f);
		Child->SetHeight(100.0f);
		Visual = static_cast<URaycastTestVisual*>(Child->CreateNewVisual(URaycastTestVisual::StaticClass()));
		// A quad over the rectangle, and over its left half a second one nearer the viewer.
		Visual->Points = {FVector3f(0, -50, -50), FVector3f(0, 50, -50), FVector3f(0, -50, 50), FVector3f(0, 50, 50),
			FVector3f(-10, -50, -50), FVector3f(-10, 0, -50), FVector3f(-10, -50, 50)};
		// Faces 0 and 1 split the quad along the diagonal from bottom left to top right: face 0
		// lies above it, where Z > Y, and face 1 below.
		Visual->Indices = {0, 3, 2, 0, 1, 3, 4, 5, 6};
		VessaWidgetTests::StartTree(Root);
		// The points are set before this call, which copies them into the geometry that the mesh
		// traces test.
		Visual->UpdateGeometry();
	}
	// Hit belongs to the fixture and is not reset here, so a test that compares untouched fields
	// must reset it first.
	bool Trace(const FVector& Start, const FVector& End) { return Visual->LineTraceUI(Hit, Start, End); }

	UVessaWidget* Root = nullptr;
	UVessaWidget* Child = nullptr;
	URaycastTestVisual* Visual = nullptr;
	FVessaUIHitResult Hit;
};

UTexture2D* SolidTexture(uint8 Alpha)
{
	// All four texels are alike, so the alpha read back does not depend on the UV of the hit.
	UTexture2D* Texture = UTexture2D::CreateTransient(2, 2, PF_B8G8R8A8);
	uint8* Bytes = static_cast<uint8*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	for (int32 i = 0; i < 4; ++i)
	{
		Bytes[i * 4 + 0] = Bytes[i * 4 + 1] = Bytes[i * 4 + 2] = 255;
		// In this format the bytes run blue, green, red, alpha, which puts alpha fourth.
		Bytes[i * 4 + 3] = Alpha;
	}
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	return Texture;
}
} // namespace

TEST(VessaVisualRaycast, TracesByKind)
{
	FTraceFixture F;
	struct FCase
	{
		EVessaVisualRaycastType Type;
		FVector Start, End;
		bool bHit;
		int32 Face;
		const char* What;
	};
	// A face of -1 means that the trace must leave the face index as it was. The edge case shows
	// that the rectangle's border is outside: half of 100 is 50, and Y = 50 misses.
	const FCase Cases[] = {
		{EVessaVisualRaycastType::Rect, FVector(-100, 10, 10), FVector(100, 10, 10), true, -1, "through the middle"},
		{EVessaVisualRaycastType::Rect, FVector(0, 10, 10), FVector(0, 20, 10), false, -1, "in the plane"},
		{EVessaVisualRaycastType::Rect, FVector(0, 10, 10), FVector(100, 10, 10), true, -1, "starting on the plane"},
		{EVessaVisualRaycastType::Rect, FVector(-100, 50, 0), FVector(100, 50, 0), false, -1, "on the edge"},
		{EVessaVisualRaycastType::Rect, FVector(-100, 10, 10), FVector(-50, 10, 10), false, -1, "short of the plane"},
		{EVessaVisualRaycastType::Mesh, FVector(-100, -20, 0), FVector(100, -20, 0), true, 0, "the earlier of two overlapping triangles"},
		{EVessaVisualRaycastType::Mesh, FVector(-100, 20, 10), FVector(100, 20, 10), true, 1, "the second triangle of the quad"},
		{EVessaVisualRaycastType::Mesh, FVector(-100, 70, 0), FVector(100, 70, 0), false, -1, "beside every triangle"},
	};
	for (const FCase& Case : Cases)
	{
		F.Visual->SetRaycastType(Case.Type);
		F.Hit = FVessaUIHitResult::MakeForHit();
		// Remembered because a rectangle hit does not write a face index; the value from
		// MakeForHit must still be there afterwards.
		const int32 Before = F.Hit.FaceIndex;
		EXPECT_EQ(F.Trace(Case.Start, Case.End), Case.bHit) << Case.What;
		if (Case.bHit)
		{
			EXPECT_EQ(F.Hit.HitWidget.Get(), F.Child) << Case.What;
			EXPECT_EQ(F.Hit.TraceStart, Case.Start) << Case.What;
			EXPECT_EQ(F.Hit.FaceIndex, Case.Face < 0 ? Before : Case.Face) << Case.What;
		}
	}
	F.Visual->SetRaycastType(EVessaVisualRaycastType::Rect);
	ASSERT_TRUE(F.Trace(FVector(-100, 10, 20), FVector(100, 10, 20)));
	EXPECT_EQ(F.Hit.Location, FVector(0, 10, 20));
	// The segment starts at X = -100 and meets the plane at X = 0, so the distance is measured
	// from its start.
	EXPECT_FLOAT_EQ(F.Hit.Distance, 100.0f);
	EXPECT_EQ(F.Hit.Normal, FVector(1, 0, 0));

	// The widget moved and turned: the trace follows it into local space and back.
	F.Child->SetRelativeLocation(FVector(0, 300, 0));
	// In the widget's space Y is 310 - 300 = 10, well inside, while the reported location is back
	// in world space.
	ASSERT_TRUE(F.Trace(FVector(-100, 310, 20), FVector(100, 310, 20)));
	EXPECT_NEAR(F.Hit.Location.Y, 310.0, 1e-6);
	// The spot that was hit before the move is now at local Y = 10 - 300 = -290.
	EXPECT_FALSE(F.Trace(FVector(-100, 10, 20), FVector(100, 10, 20)));
}

TEST(VessaVisualRaycast, VisiblePixelReadsOnlyTheFirstTriangleHit)
{
	FTraceFixture F;
	F.Visual->SetRaycastType(EVessaVisualRaycastType::VisiblePixel);
	struct FCase
	{
		uint8 Alpha;
		bool bHit;
	};
	// The cutoff lies between 25 and 26, about a tenth of 255: the first is treated as see-through
	// and the second as visible.
	for (const FCase Case : {FCase{25, false}, FCase{26, true}, FCase{255, true}})
	{
		F.Visual->PixelTexture = SolidTexture(Case.Alpha);
		EXPECT_EQ(F.Trace(FVector(-100, 20, 0), FVector(100, 20, 0)), Case.bHit) << int32(Case.Alpha);
	}
	F.Visual->PixelTexture = nullptr;
	EXPECT_TRUE(F.Trace(FVector(-100, 20, 0), FVector(100, 20, 0))) << "an unreadable pixel is a hit";
}

TEST(VessaVisualRaycast, RingSectorAnglesAndRadii)
{
	// Angles start at straight up and grow towards the right: right is 90 and down is 180.
	EXPECT_FLOAT_EQ(UVessaRingSectorRaycast::AngleOfLocalPoint(FVector2D(1, 0)), 90.0f);
	EXPECT_FLOAT_EQ(UVessaRingSectorRaycast::AngleOfLocalPoint(FVector2D(0, -1)), 180.0f);
	EXPECT_FLOAT_EQ(UVessaRingSectorRaycast::AngleOfLocalPoint(FVector2D(0, 1)), 0.0f);
	struct FSweep
	{
		float Angle, Start, Sweep;
		bool bIn;
	};
	// A start of 350 with a sweep of 30 runs through zero to 20, so 10 and -5 (that is, 355) are
	// in and 30 is out. A sweep of 0 holds nothing and one of 360 everything. Whole turns drop
	// out: 770 is 50, so its arc runs to 140; -800 is 280, running to 310; and an angle of -1000
	// is 80, inside 70 to 90 but not 90 to 110.
	for (const FSweep S : {FSweep{10, 350, 30, true}, FSweep{10, 350, 0, false}, FSweep{200, 0, 360, true}, FSweep{30, 350, 30, false},
			 FSweep{-5, 350, 30, true},
			 // Start angles past 720 or far below zero: the arc is where the angle says, not everywhere.
			 FSweep{10, 770, 90, false}, FSweep{55, 770, 90, true}, FSweep{40, 770, 90, false}, FSweep{10, -800, 30, false}, FSweep{285, -800, 30, true},
			 FSweep{-1000, 70, 20, true}, FSweep{-1000, 90, 20, false}})
	{
		EXPECT_EQ(UVessaRingSectorRaycast::IsAngleInSweep(S.Angle, S.Start, S.Sweep), S.bIn) << S.Angle << " " << S.Start << " " << S.Sweep;
	}

	FTraceFixture F;
	UVessaRingSectorRaycast* Ring = NewObject<UVessaRingSectorRaycast>(F.Visual);
	Ring->InnerRadius = 20.0f;
	Ring->OuterRadius = 40.0f;
	Ring->StartAngle = 0.0f;
	Ring->SweepAngle = 90.0f;
	// The object and the type are both needed: the object answers the trace when the type is
	// Custom.
	F.Visual->SetCustomRaycastObject(Ring);
	F.Visual->SetRaycastType(EVessaVisualRaycastType::Custom);
	struct FCase
	{
		double Y, Z;
		bool bHit;
	};
	// The sweep runs from straight up towards the right.
	for (const FCase C : {FCase{0, 30, true}, FCase{21, 21, true}, FCase{-21, 21, false}, FCase{0, 10, false}, FCase{0, 45, false}})
	{
		// (21, 21) is about 29.7 from the centre at 45 degrees, so it is in, while (-21, 21) has
		// the same radius at 315 degrees. The last two fail on radius: 10 is under 20 and 45 is
		// over 40.
		EXPECT_EQ(F.Trace(FVector(-100, C.Y, C.Z), FVector(100, C.Y, C.Z)), C.bHit) << C.Y << ", " << C.Z;
	}
	// Changed on the object already in use, with no need to set it again; zero lifts the limit, so
	// the point at 45 that missed above now hits.
	Ring->OuterRadius = 0.0f;
	EXPECT_TRUE(F.Trace(FVector(-100, 0, 45), FVector(100, 0, 45))) << "no outer limit";
	F.Visual->SetCustomRaycastObject(nullptr);
	// With the type still Custom but no object to ask, even a point that was inside the ring is a
	// miss.
	EXPECT_FALSE(F.Trace(FVector(-100, 0, 30), FVector(100, 0, 30)));
}
