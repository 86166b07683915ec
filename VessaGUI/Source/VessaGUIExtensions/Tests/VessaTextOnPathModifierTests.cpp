#include "Extensions/2DLineRenderer/VessaPath.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "MeshModifier/VessaMeshModifierTextOnPath.h"
#include "RHI.h"
#include "VessaExtensionsTestWorld.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaUIGeometry.h"

#include <cmath>

using VessaExtensionsTests::FExtensionsWorld;

namespace
{
class VessaTextOnPathModifier : public FExtensionsWorld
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
	UVessaMeshModifierTextOnPath* TextOnPath(const TCHAR* String)
	{
		Text = MakeVisual<UVessaText>(300.0f, 40.0f, &TextWidget, TEXT("Text"));
		UVessaUIFontData_Bitmap* Font = NewObject<UVessaUIFontData_Bitmap>(World);
		Font->SetFontFilePath(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), false);
		Text->SetFont(Font);
		Text->SetText(FText::FromString(String));
		Flat = Built(Text).LocalVertices;
		UVessaMeshModifierTextOnPath* M = TextWidget->AddComponent<UVessaMeshModifierTextOnPath>();
		Text->AddMeshModifier(M);
		return M;
	}
	// A straight path along Y through the text widget's own plane.
	UVessaPath* StraightPath(float From, float To)
	{
		UVessaPath* Path = MakeVisual<UVessaPath>(10.0f, 10.0f, &PathWidget, TEXT("Path"));
		Path->SetCurveType(EVessaPathCurve::Linear);
		Path->SetPoints({FVector2D(From, 0.0), FVector2D(To, 0.0)});
		return Path;
	}
	// Per glyph, the centre of its vertices.
	TArray<FVector2f> GlyphCentres()
	{
		const FVessaUIGeometry& G = Built(Text);
		TArray<FVector2f> Out;
		for (const FVessaUITextCharProperty& C : Text->GetCharPropertyArray())
		{
			FVector2f Sum(0.0f, 0.0f);
			for (int32 v = C.StartVertIndex; v < C.StartVertIndex + C.VertCount; ++v)
			{
				Sum += FVector2f(G.LocalVertices[v].Position.Y, G.LocalVertices[v].Position.Z);
			}
			Out.Add(Sum / float(FMath::Max(C.VertCount, 1)));
		}
		return Out;
	}
	UVessaText* Text = nullptr;
	UVessaWidget* TextWidget = nullptr;
	UVessaWidget* PathWidget = nullptr;
	TArray<FVessaUILocalVertex> Flat;
	int32 SavedLayers = 0;
};
}

TEST_F(VessaTextOnPathModifier, DefaultArcCentresTheTextOnItsTop)
{
	UVessaMeshModifierTextOnPath* M = TextOnPath(TEXT("HHHHH"));
	FVessaPathSampler Sampler;
	ASSERT_TRUE(M->BuildSampler(Sampler));
	EXPECT_NEAR(Sampler.GetLength(), 100.0f * 3.14159265f, 1e-3f);
	const TArray<FVector2f> Centres = GlyphCentres();
	ASSERT_EQ(Centres.Num(), 5);
	// The middle glyph sits upright on the arc's highest point, the widget's centre; the others
	// fall away symmetrically on both sides.
	EXPECT_NEAR(Centres[2].X, 0.0f, 1e-3f);
	EXPECT_GT(Centres[2].Y, 0.0f);
	EXPECT_NEAR(Centres[0].X, -Centres[4].X, 1e-2f);
	EXPECT_NEAR(Centres[0].Y, Centres[4].Y, 1e-2f);
	EXPECT_LT(Centres[0].Y, Centres[1].Y);
	EXPECT_LT(Centres[1].Y, Centres[2].Y);
	// Glyphs stay rigid: no vertex is added.
	EXPECT_EQ(Built(Text).LocalVertices.Num(), Flat.Num());
	bool T, P, U, C;
	M->GetModifiedChannels(T, P, U, C);
	EXPECT_TRUE(P && !T && !U && !C) << "rigid glyphs on a text move positions only";
}

TEST_F(VessaTextOnPathModifier, BeforeTheStartGlyphsRunStraightOrHide)
{
	UVessaMeshModifierTextOnPath* M = TextOnPath(TEXT("HHHHH"));
	M->SetAlign(EVessaTextPathAlign::Start);
	M->SetStartOffset(-20.0f);
	// The default arc starts at (-100, -100) heading up (+Z): before it, the path goes on
	// straight below that point.
	const TArray<FVector2f> Centres = GlyphCentres();
	ASSERT_EQ(Centres.Num(), 5);
	EXPECT_LT(Centres[0].Y, -100.0f);
	EXPECT_LT(Centres[0].X, -100.0f) << "the text stands on the left of an upward path";
	const FVessaUIGeometry& Shown = Built(Text);
	EXPECT_NE(Shown.VertexAttributes[Text->GetCharPropertyArray()[0].StartVertIndex].Color.A, 0);

	M->SetHideOutside(true);
	bool T, P, U, C;
	M->GetModifiedChannels(T, P, U, C);
	EXPECT_TRUE(P && C);
	const FVessaUIGeometry& G = Built(Text);
	const TArray<FVessaUITextCharProperty>& Chars = Text->GetCharPropertyArray();
	EXPECT_EQ(G.VertexAttributes[Chars[0].StartVertIndex].Color.A, 0) << "before the start";
	EXPECT_NE(G.VertexAttributes[Chars[4].StartVertIndex].Color.A, 0) << "on the arc";
}

TEST_F(VessaTextOnPathModifier, SpacingAnchorAndFlipOnAStraightPath)
{
	UVessaMeshModifierTextOnPath* M = TextOnPath(TEXT("HHHHH"));
	StraightPath(-300.0f, 300.0f);
	M->SetSource(EVessaTextPathSource::Path);
	M->SetPathWidget(PathWidget);
	M->SetAlign(EVessaTextPathAlign::Start);
	const TArray<FVector2f> Plain = GlyphCentres();
	ASSERT_EQ(Plain.Num(), 5);
	M->SetLetterSpacing(10.0f);
	const TArray<FVector2f> Spaced = GlyphCentres();
	for (int32 k = 0; k < 5; ++k)
	{
		EXPECT_NEAR(Spaced[k].X - Plain[k].X, 10.0f * k, 1e-3f) << k;
	}
	// Centred, the 40 the spacing adds to the length shifts everything back by half of it.
	M->SetAlign(EVessaTextPathAlign::Centre);
	const TArray<FVector2f> Centred = GlyphCentres();
	EXPECT_NEAR(Centred[0].X + Centred[4].X, 0.0f, 1e-2f);
	EXPECT_NEAR(Centred[4].X - Centred[0].X, Plain[4].X - Plain[0].X + 40.0f, 1e-3f);

	struct FCase
	{
		EVessaTextPathAnchor Anchor;
		bool bFlip;
		bool bAbove;
		bool bReversed;
	};
	const FCase Cases[] = {
		{EVessaTextPathAnchor::Bottom, false, true, false},
		{EVessaTextPathAnchor::Top, false, false, false},
		{EVessaTextPathAnchor::Bottom, true, false, true},
		{EVessaTextPathAnchor::Top, true, true, true},
	};
	for (const FCase& C : Cases)
	{
		M->SetAnchor(C.Anchor);
		M->SetFlip(C.bFlip);
		const FVessaUIGeometry& G = Built(Text);
		for (const FVessaUILocalVertex& V : G.LocalVertices)
		{
			if (C.bAbove)
			{
				ASSERT_GE(V.Position.Z, -1e-3f) << int32(C.Anchor) << C.bFlip;
			}
			else
			{
				ASSERT_LE(V.Position.Z, 1e-3f) << int32(C.Anchor) << C.bFlip;
			}
		}
		const TArray<FVector2f> Order = GlyphCentres();
		EXPECT_EQ(Order[0].X > Order[4].X, C.bReversed) << int32(C.Anchor) << C.bFlip;
	}
}

TEST_F(VessaTextOnPathModifier, FollowsThePathAndBothWidgetsMoving)
{
	UVessaMeshModifierTextOnPath* M = TextOnPath(TEXT("HHHHH"));
	UVessaPath* Path = StraightPath(-300.0f, 300.0f);
	M->SetSource(EVessaTextPathSource::Path);
	M->SetPathWidget(PathWidget);
	const float Before = GlyphCentres()[2].Y;
	// The path widget moves up: its transform notice, which comes with the frame, rebuilds the
	// text's positions.
	PathWidget->SetRelativeLocation(PathWidget->GetRelativeLocation() + FVector(0.0, 0.0, 50.0));
	Frame();
	EXPECT_NEAR(GlyphCentres()[2].Y, Before + 50.0f, 1e-3f);
	// The text widget moves up as well: relative to it the path is where it was.
	TextWidget->SetRelativeLocation(TextWidget->GetRelativeLocation() + FVector(0.0, 0.0, 50.0));
	Frame();
	EXPECT_NEAR(GlyphCentres()[2].Y, Before, 1e-3f);
	// A changed curve arrives through the path's own event.
	Path->SetPoints({FVector2D(-300.0, 30.0), FVector2D(300.0, 30.0)});
	EXPECT_NEAR(GlyphCentres()[2].Y, Before + 30.0f, 1e-3f);

	// Each of the three notices asks for the text's positions; once back on the circle, none does.
	const TFunction<void()> Notices[] = {
		[&] { Path->OnPathChanged.Broadcast(); },
		[&] { PathWidget->GetTransformChangedEvent().Broadcast(); },
		[&] { TextWidget->GetTransformChangedEvent().Broadcast(); },
	};
	for (int32 Round = 0; Round < 2; ++Round)
	{
		if (Round == 1)
		{
			M->SetSource(EVessaTextPathSource::Circle);
		}
		for (int32 n = 0; n < 3; ++n)
		{
			Built(Text);
			ASSERT_EQ(Text->GetVertexDirtyFlags() & UVessaVisualBatchMesh::VertexDirtyPosition, 0);
			Notices[n]();
			EXPECT_EQ((Text->GetVertexDirtyFlags() & UVessaVisualBatchMesh::VertexDirtyPosition) != 0, Round == 0) << "notice " << n;
		}
	}
	M->SetSource(EVessaTextPathSource::Path);

	// A path widget whose visual is no path leaves the text as built.
	M->SetPathWidget(Root);
	const FVessaUIGeometry& G = Built(Text);
	for (int32 i = 0; i < Flat.Num(); ++i)
	{
		EXPECT_EQ(G.LocalVertices[i].Position, Flat[i].Position) << i;
	}
}

TEST_F(VessaTextOnPathModifier, CircleSettingsClampAndAZeroRadiusStaysFlat)
{
	UVessaMeshModifierTextOnPath* M = TextOnPath(TEXT("HHHHH"));
	M->SetCircle(-1.0f, FVector2D(0.0, 0.0), 0.0f, 500.0f, true);
	EXPECT_EQ(M->GetRadius(), 0.0f);
	EXPECT_EQ(M->GetSweepAngle(), 360.0f);
	FVessaPathSampler Sampler;
	EXPECT_FALSE(M->BuildSampler(Sampler));
	const FVessaUIGeometry& G = Built(Text);
	for (int32 i = 0; i < Flat.Num(); ++i)
	{
		EXPECT_EQ(G.LocalVertices[i].Position, Flat[i].Position) << i;
	}
}

TEST_F(VessaTextOnPathModifier, OffsetSpeedWrapsRoundAClosedCircle)
{
	UVessaMeshModifierTextOnPath* M = TextOnPath(TEXT("HHHHH"));
	M->SetCircle(200.0f / (2.0f * 3.14159265f), FVector2D(0.0, 0.0), 0.0f, 360.0f, true);
	Frame();
	M->SetOffsetSpeed(30.0f);
	for (int32 i = 0; i < 40; ++i)
	{
		Frame(0.25f);
	}
	EXPECT_NEAR(M->GetStartOffset(), 100.0f, 1e-2f) << "300 round a circle of 200";
	M->SetOffsetSpeed(0.0f);
	Frame(0.25f);
	EXPECT_NEAR(M->GetStartOffset(), 100.0f, 1e-2f);
}

TEST_F(VessaTextOnPathModifier, BentGlyphsAreCutIntoColumns)
{
	UVessaMeshModifierTextOnPath* M = TextOnPath(TEXT("HHHHH"));
	M->SetBendGlyphs(true);
	bool T, P, U, C;
	M->GetModifiedChannels(T, P, U, C);
	EXPECT_TRUE(T && P && U && C);
	const FVessaUIGeometry& G = Built(Text);
	EXPECT_GT(G.LocalVertices.Num(), Flat.Num()) << "columns of 4 units";
	// Every vertex lies on or above the arc: at least the radius away from its centre.
	for (const FVessaUILocalVertex& V : G.LocalVertices)
	{
		const float FromCentre = std::sqrt(V.Position.Y * V.Position.Y + (V.Position.Z + 100.0f) * (V.Position.Z + 100.0f));
		EXPECT_GE(FromCentre, 100.0f - 1e-2f);
	}
}
