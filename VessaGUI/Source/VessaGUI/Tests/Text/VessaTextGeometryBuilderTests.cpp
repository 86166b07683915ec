/*
 * Checks the quads that text geometry building makes from a finished layout: their order, colours,
 * layer codes, paint coordinates and per-character ranges. Most tests lay a string out into
 * Result, change settings in Build, call BuildIt and compare Geometry and Ranges with values
 * worked out by hand. The layout must come first, since the builder reads glyphs, metrics, looks
 * and rectangles from Result. Settings in Build stay from one BuildIt to the next within a test,
 * so a later step changes just what it is about. The last test needs no text and checks how the
 * geometry arrays grow and shrink.
 */
#include "Text/VessaTextGeometryBuilder.h"

#include "Misc/OutputDeviceCapture.h"
#include "Text/VessaTextTestFixture.h"
#include "VessaUIStats.h"

#include <cstring>

// A bitmap font whose small-text glyphs are ready at once, except that of one code point, which
// is always still on its way.
class USmallTextTestFont : public UVessaUIFontData_Bitmap
{
	UCLASS_BODY(USmallTextTestFont, UVessaUIFontData_Bitmap, VessaGUITests)

public:
	// Compared with a glyph index, not a character, so it can be set only after a first layout has
	// told which index a letter got.
	uint32 PendingGlyph = 0;
	int32 Lookups = 0;
	// Returns true for a pending glyph as well; the caller has to look at bPending to tell it from
	// one that can be drawn.
	virtual bool GetCoverageCharData(int32, uint32 GlyphIndex, int32 PixelSize, uint8, FVessaCoverageGlyph& Out) override
	{
		++Lookups;
		// Cleared first, so a pending glyph carries no rectangle left over from an earlier lookup.
		Out = FVessaCoverageGlyph();
		if (GlyphIndex == PendingGlyph)
		{
			Out.bPending = 1;
			return true;
		}
		Out.BearingX = 1;
		// Integer division drops the fraction: a PixelSize of 800 gives 12. Height is the same
		// number, so the glyph's bottom edge lies on its baseline.
		Out.BearingY = PixelSize / 64;
		Out.Width = 6;
		Out.Height = PixelSize / 64;
		Out.U0 = 0.25f;
		Out.V0 = 0.25f;
		Out.U1 = 0.5f;
		Out.V1 = 0.5f;
		Out.AtlasSlice = 3;
		return true;
	}
};

namespace
{
// Adds each snapshot to running totals, which is right as long as a snapshot holds what was
// counted since the one before. Totals also include what earlier tests caused, so callers take the
// difference between two calls.
uint64 CounterTotal(EVessaUIStatCounter Counter)
{
	static uint64 Totals[FVessaUIStats::NumCounters] = {};
	const FVessaUIStats::FSnapshot Snapshot = FVessaUIStats::TakeSnapshot();
	// Adds up all the counters, not just the one asked for, so that a later call for another
	// counter still finds what this snapshot held.
	for (int32 Index = 0; Index < FVessaUIStats::NumCounters; ++Index) Totals[Index] += Snapshot.Counters[Index];
	return Totals[static_cast<int32>(Counter)];
}

// The layer code tells how a quad is drawn. The tests below see -1 for an image, 0 for a plain
// face, and 128 added for paint slot 1.
float LayerCode(const FVessaUIGeometry& G, int32 Vertex) { return G.VertexAttributes[Vertex].UV2.X; }

// The paint coordinate is kept as the raw bytes of two floats at the start of ExtraData; memcpy
// reads them without assuming anything about alignment or type.
FVector2f PaintCoordinate(const FVessaUIGeometry& G, int32 Vertex)
{
	float Out[2];
	std::memcpy(Out, G.VertexAttributes[Vertex].ExtraData, sizeof(Out));
	return FVector2f(Out[0], Out[1]);
}

// Result and Params come from the layout fixture. Googletest makes a new fixture for each test,
// but within a test Geometry and Ranges are reused, so each build must replace what the last one
// left there.
struct FTextGeometryTest : public FTextLayoutTest
{
	FVessaUIGeometry Geometry;
	TArray<FVessaUITextCharProperty> Ranges;
	FVessaTextBuildParams Build;

	// Counts the glyphs expected to give a face quad: kind 0 with final metrics. A space is not
	// among them, so "ab c" gives 3.
	int32 DrawnGlyphs() const
	{
		int32 N = 0;
		for (const FVessaTextDisplayGlyph& G : Result.Glyphs) N += G.Kind == 0 && G.bMetricsFinal ? 1 : 0;
		return N;
	}
	// Returns void because googletest's ASSERT macros need that. The check keeps a missing font
	// from turning later comparisons into loops over nothing.
	void Lay(const FString& Text, bool bRichText = false, float Size = 20.f)
	{
		FVessaTextLayoutParams P = Params(MakeFont(DejaVuSansPath), Text, Size);
		P.bRichText = bRichText;
		VessaUI::LayoutText(P, Result, nullptr);
		ASSERT_GT(DrawnGlyphs(), 0) << "the layout drew nothing";
	}
	void BuildIt() { VessaUI::BuildTextGeometry(Result, Build, Geometry, Ranges); }
	int32 Quads() const { return Geometry.VertexAttributes.Num() / 4; }
};
} // namespace

TEST_F(FTextGeometryTest, GlyphsOfAPlainBitmapStrikeDrawFromTheirImageInTheTextsColour)
{
	FVessaTextLayoutParams P = Params(MakeFont(TerminusPath), TEXT("Abc"), 16.f);
	VessaUI::LayoutText(P, Result, nullptr);
	// The loop below indexes vertices for three glyphs, so the test stops here if the font is
	// missing or lacks them.
	ASSERT_EQ(DrawnGlyphs(), 3) << "fonts-terminus-otb";
	const FColor Face(200, 40, 10, 255);
	Build.Color = Face;
	BuildIt();
	ASSERT_EQ(Quads(), 3);
	for (int32 Glyph = 0; Glyph < 3; ++Glyph)
	{
		const int32 First = 4 * Glyph;
		// Drawn as an image (texel times vertex colour), the vertex colour being the text's.
		EXPECT_EQ(LayerCode(Geometry, First), -1.f) << Glyph;
		EXPECT_EQ(Geometry.VertexAttributes[First].Color, Face) << Glyph;
	}
}

// Vertices are written glyph by glyph, but indices are grouped by layer. Later triangles cover
// earlier ones, so this grouping keeps one glyph's outline from covering its neighbour's face. A
// glyph has one drop, eight outlines and one face: 10 quads, 40 vertices, 60 indices.
TEST_F(FTextGeometryTest, BitmapCopiesDrawLayerByLayerBelowTheFaces)
{
	Lay(TEXT("Abc"));
	const FColor Drop(0, 0, 255, 255), Outline(0, 255, 0, 255), Face(255, 0, 0, 255);
	Build.Color = Face;
	Build.UnderlayColor = Drop;
	// The offset is a fraction of the font size: 0.1 x 20 gives the 2 units checked below.
	Build.UnderlayOffset = FVector2f(0.1f, 0.1f);
	Build.OutlineColor = Outline;
	Build.OutlineWidth = 0.05f;
	BuildIt();

	const int32 N = DrawnGlyphs();
	ASSERT_EQ(Quads(), 10 * N);
	ASSERT_EQ(Geometry.Indices.Num(), 60 * N);
	ASSERT_EQ(Geometry.LocalVertices.Num(), 40 * N);
	EXPECT_TRUE(Geometry.bIsTextGeometry);
	// Emitted glyph by glyph: drop, eight outlines, face.
	for (int32 Glyph = 0; Glyph < N; ++Glyph)
	{
		const int32 First = 40 * Glyph;
		EXPECT_EQ(Geometry.VertexAttributes[First].Color, Drop) << Glyph;
		for (int32 Q = 1; Q <= 8; ++Q) EXPECT_EQ(Geometry.VertexAttributes[First + 4 * Q].Color, Outline) << Glyph << "." << Q;
		EXPECT_EQ(Geometry.VertexAttributes[First + 36].Color, Face) << Glyph;
		// The drop copy is the face moved by the offset times the size, down for a positive y.
		const FVector3f DropCorner = Geometry.LocalVertices[First].Position;
		const FVector3f FaceCorner = Geometry.LocalVertices[First + 36].Position;
		EXPECT_NEAR(DropCorner.Y - FaceCorner.Y, 2.f, 1e-4f);
		// Z points up, so a copy moved down has the smaller Z.
		EXPECT_NEAR(DropCorner.Z - FaceCorner.Z, -2.f, 1e-4f);
		EXPECT_EQ(LayerCode(Geometry, First), 0.f) << "bitmap fonts carry layer code 0";
	}
	// Index regions: every drop below every outline below every face.
	for (int32 I = 0; I < Geometry.Indices.Num(); ++I)
	{
		// The drops take 6 indices per glyph and the outlines 48, which puts the borders at 6N and
		// 54N. With N = 3, indices 0 to 17 are drops, 18 to 161 outlines and 162 to 179 faces.
		const FColor Expected = I < 6 * N ? Drop : I < 54 * N ? Outline : Face;
		EXPECT_EQ(Geometry.VertexAttributes[Geometry.Indices[I]].Color, Expected) << "index " << I;
	}
	// Quad shape: (0, 3, 2) and (0, 1, 3) over left-bottom, right-bottom, left-top, right-top.
	const int32 FaceIndex = 54 * N;
	const uint16 V = Geometry.Indices[FaceIndex];
	// The casts are needed because uint16 plus int is an int, which a braced uint16 list does not
	// accept without them.
	const uint16 Expected[6] = {V, uint16(V + 3), uint16(V + 2), V, uint16(V + 1), uint16(V + 3)};
	EXPECT_EQ(0, std::memcmp(&Geometry.Indices[FaceIndex], Expected, sizeof(Expected)));
	const FVessaUILocalVertex* Quad = &Geometry.LocalVertices[V];
	EXPECT_LT(Quad[0].Position.Y, Quad[1].Position.Y);
	EXPECT_LT(Quad[0].Position.Z, Quad[2].Position.Z);
	// Text lies flat in the Y-Z plane: Y runs to the right, Z upwards.
	EXPECT_EQ(Quad[0].Position.X, 0.f);
	const FVessaUICharData& First = Result.MetricsOf(Result.Glyphs[0]);
	EXPECT_EQ(Geometry.VertexAttributes[V].UV0, FVector2f(First.U0, First.V1)) << "the bottom row belongs to vertex 0";
	EXPECT_EQ(Geometry.VertexAttributes[V + 3].UV0, FVector2f(First.U1, First.V0));

	// A zero offset draws no drop copy even with an opaque colour.
	Build.UnderlayOffset = FVector2f(0.f, 0.f);
	BuildIt();
	EXPECT_EQ(Quads(), 9 * N);
	EXPECT_EQ(Geometry.VertexAttributes[0].Color, Outline);
}

// A range holds the character, its first vertex and vertex count, then its first index and index
// count. The merged underline belongs to no character's range: it is the fourth quad, vertices 12
// to 15, after the three faces.
TEST_F(FTextGeometryTest, CharacterRangesFollowVisibleCharactersAndDecorationsMerge)
{
	Lay(TEXT("<u>ab c</u>"), true);
	ASSERT_EQ(Result.VisibleCharCount, 3);
	BuildIt();
	const int32 N = DrawnGlyphs();
	ASSERT_EQ(N, 3);
	// Three faces, then one merged underline over the whole run.
	ASSERT_EQ(Quads(), 4);
	ASSERT_EQ(Ranges.Num(), 3);
	for (int32 C = 0; C < 3; ++C)
	{
		EXPECT_EQ(Ranges[C], (FVessaUITextCharProperty{C, 4 * C, 4, 6 * C, 6})) << C;
	}
	const FVessaUILocalVertex* Underline = &Geometry.LocalVertices[12];
	EXPECT_LE(Underline[0].Position.Y, Geometry.LocalVertices[0].Position.Y + 0.5f);
	EXPECT_GE(Underline[1].Position.Y, Geometry.LocalVertices[9].Position.Y - 0.5f) << "it reaches the last glyph";

	// Per character, each glyph carries its own underline; the one under "b" spans the space.
	Build.bPerCharacterGeometry = true;
	BuildIt();
	ASSERT_EQ(Quads(), 6);
	for (int32 C = 0; C < 3; ++C)
	{
		// Face and underline now both count for the character, hence 8 vertices and 12 indices
		// each.
		EXPECT_EQ(Ranges[C], (FVessaUITextCharProperty{C, 8 * C, 8, 12 * C, 12})) << C;
	}
	// The quads alternate face and underline: a, a's line, b, b's line, c, c's line. Quad 3 is
	// therefore b's underline, quad 4 is c's face, and corner 1 is a quad's bottom right.
	const float BRight = Geometry.LocalVertices[4 * 3 + 1].Position.Y;
	const float CLeft = Geometry.LocalVertices[4 * 4].Position.Y;
	EXPECT_GT(BRight, Geometry.LocalVertices[4 * 2 + 1].Position.Y) << "b's underline goes on past b";
	EXPECT_LE(BRight, CLeft + 0.5f);
}

TEST_F(FTextGeometryTest, ShaderPaintTagsFacesAndCpuPaintColoursThem)
{
	Lay(TEXT("Paint"));
	FVessaGradient Gradient;
	ASSERT_TRUE(FVessaGradient::ParseText(TEXT("linear-gradient(to right, red, blue)"), Gradient));
	Build.Color = FColor(10, 20, 30, 255);
	Build.PaintBaseColor = FColor(255, 255, 255, 200);
	BuildIt();
	// A copy, since the next build overwrites Geometry. It gives the unpainted layer codes to
	// compare with.
	const TArray<FVessaUIVertexAttribute> Plain = Geometry.VertexAttributes;

	// Build holds just a pointer, so the gradient must outlive every BuildIt that uses it.
	Build.PaintSlots[1].FaceGradient = &Gradient;
	BuildIt();
	ASSERT_EQ(Geometry.VertexAttributes.Num(), Plain.Num());
	const FVessaTextRect Box = Result.TextRect;
	for (int32 V = 0; V < Plain.Num(); ++V)
	{
		EXPECT_EQ(Geometry.VertexAttributes[V].UV2.X, Plain[V].UV2.X + 128.f) << "slot 1 adds 128";
		EXPECT_EQ(Geometry.VertexAttributes[V].Color, Build.PaintBaseColor) << "a painted face takes the paint base colour";
		const FVector3f P = Geometry.LocalVertices[V].Position;
		const FVector2f UV = PaintCoordinate(Geometry, V);
		EXPECT_NEAR(UV.X, (P.Y - Box.Left) / (Box.Right - Box.Left), 1e-5f);
		// Measured down from the top edge, so 0 is the top of the text and 1 the bottom, although
		// Z grows upwards.
		EXPECT_NEAR(UV.Y, (Box.Top - P.Z) / (Box.Top - Box.Bottom), 1e-5f);
	}

	Build.bPaintOnCpu = true;
	BuildIt();
	for (int32 V = 0; V < Plain.Num(); ++V)
	{
		EXPECT_EQ(Geometry.VertexAttributes[V].UV2.X, Plain[V].UV2.X) << "no shader slot on the CPU path";
		// On this path the paint is already in the vertex colour, so no coordinate is left for a
		// shader to use.
		EXPECT_EQ(PaintCoordinate(Geometry, V), FVector2f(0.f, 0.f));
		const FVector3f P = Geometry.LocalVertices[V].Position;
		const float U = (P.Y - Box.Left) / (Box.Right - Box.Left);
		const FLinearColor Paint = Gradient.Evaluate(FVector2f(U, (Box.Top - P.Z) / (Box.Top - Box.Bottom)), 1.f);
		// The base colour is white, so the gradient's red, green and blue come through unchanged
		// and only its alpha is scaled, by 200/255.
		const FColor Expected = FLinearColor(Paint.R, Paint.G, Paint.B, 200.f / 255.f * Paint.A).ToFColorSRGB();
		EXPECT_EQ(Geometry.VertexAttributes[V].Color, Expected) << V;
	}
	EXPECT_NE(Geometry.VertexAttributes[0].Color, Geometry.VertexAttributes.Last().Color) << "red on the left, blue on the right";

	// A glyph's own colour keeps it out of the layer paint.
	Lay(TEXT("<color=#00ff00>P</color>aint"), true);
	Build.bPaintOnCpu = false;
	BuildIt();
	EXPECT_EQ(Geometry.VertexAttributes[0].Color, FColor(0, 255, 0, 255));
	EXPECT_EQ(Geometry.VertexAttributes[0].UV2.X, 0.f);
	EXPECT_EQ(Geometry.VertexAttributes[4].UV2.X, 128.f);
}

TEST_F(FTextGeometryTest, EveryCornerIsPaintedInItsOwnPaintBox)
{
	// Two lines, slanted: each corner's place is its own (a sheared corner's x is not its
	// neighbour's), in the box its slot names, on its own line.
	FVessaTextLayoutParams P = Params(MakeFont(DejaVuSansPath), TEXT("<i>Paint these</i> words"), 20.f);
	P.bRichText = true;
	P.ContentWidth = 90.f;
	P.bAutoWrapText = true;
	VessaUI::LayoutText(P, Result, nullptr);
	ASSERT_GE(Result.LineRects.Num(), 2);
	// Maps a quad's number to its glyph: spaces and other glyphs without a quad are left out, so
	// the two numberings drift apart.
	TArray<int32> Drawn;
	for (int32 I = 0; I < Result.Glyphs.Num(); ++I)
	{
		if (Result.Glyphs[I].Kind == 0 && Result.Glyphs[I].bMetricsFinal) Drawn.Add(I);
	}
	FVessaGradient Gradient;
	ASSERT_TRUE(FVessaGradient::ParseText(TEXT("linear-gradient(60deg, red, rgba(0, 0, 255, 0.5), green)"), Gradient));
	Build.Slant = 0.25f;
	Build.PaintBaseColor = FColor(250, 240, 230, 200);
	Build.PaintSlots[1].FaceGradient = &Gradient;
	Build.PaintSlots[1].Aspect = 1.5f;

	struct FBoxCase
	{
		EVessaTextPaintBox Horizontal;
		EVessaTextPaintBox Vertical;
	};
	// Between them the four cases use each kind of box once across and once down, and three of
	// them mix two kinds, which would show the axes being swapped.
	const FBoxCase Cases[] = {
		{EVessaTextPaintBox::TextBlock, EVessaTextPaintBox::TextBlock},
		{EVessaTextPaintBox::ContentBox, EVessaTextPaintBox::Line},
		{EVessaTextPaintBox::Line, EVessaTextPaintBox::Glyph},
		{EVessaTextPaintBox::Glyph, EVessaTextPaintBox::ContentBox},
	};
	// Works out the box on its own from the layout. A glyph's box is the upright one, without the
	// slant, so a slanted corner may get a coordinate outside 0 to 1.
	auto BoxOf = [&](EVessaTextPaintBox Kind, const FVessaTextDisplayGlyph& G) {
		switch (Kind)
		{
		case EVessaTextPaintBox::ContentBox: return Result.BoxRect;
		case EVessaTextPaintBox::Line: return Result.LineRects[G.Line];
		case EVessaTextPaintBox::Glyph:
		{
			const FVessaUICharData& M = Result.MetricsOf(G);
			FVessaTextRect R;
			R.Left = G.X + M.BearingX;
			R.Right = R.Left + M.Width;
			R.Top = G.Y + M.BearingY;
			R.Bottom = R.Top - M.Height;
			return R;
		}
		default: return Result.TextRect;
		}
	};
	bool bSheared = false;
	for (const FBoxCase& Case : Cases)
	{
		Build.PaintSlots[1].BoxHorizontal = Case.Horizontal;
		Build.PaintSlots[1].BoxVertical = Case.Vertical;
		for (const bool bCpu : {false, true})
		{
			Build.bPaintOnCpu = bCpu;
			BuildIt();
			ASSERT_EQ(Quads(), Drawn.Num());
			for (int32 Q = 0; Q < Drawn.Num(); ++Q)
			{
				const FVessaTextDisplayGlyph& G = Result.Glyphs[Drawn[Q]];
				const FVessaTextRect H = BoxOf(Case.Horizontal, G), V = BoxOf(Case.Vertical, G);
				// Corners 0 and 2 are the bottom and top of the left edge, so they differ in Y
				// only when the quad is slanted. Without this check the test could pass on upright
				// glyphs and prove little.
				bSheared |= Geometry.LocalVertices[4 * Q].Position.Y != Geometry.LocalVertices[4 * Q + 2].Position.Y;
				for (int32 K = 0; K < 4; ++K)
				{
					const int32 Vertex = 4 * Q + K;
					const FVector3f Corner = Geometry.LocalVertices[Vertex].Position;
					const float U = (Corner.Y - H.Left) / (H.Right - H.Left);
					const float W = (V.Top - Corner.Z) / (V.Top - V.Bottom);
					if (!bCpu)
					{
						// Compared exactly, not within a tolerance: the builder has to reach the
						// same floats, so even a rearranged formula there can fail in the last
						// bit.
						EXPECT_EQ(PaintCoordinate(Geometry, Vertex), FVector2f(U, W)) << "quad " << Q << " corner " << K;
						continue;
					}
					const FLinearColor Paint = Gradient.Evaluate(FVector2f(U, W), 1.5f);
					const float* Linear = FLinearColor::sRGBToLinearTable;
					// A base colour other than white is turned from sRGB to linear before it
					// multiplies the paint, while alpha is scaled directly. The gradient is
					// evaluated with the slot's aspect, 1.5, which matters for its 60 degree
					// angle.
					const FColor Expected =
						FLinearColor(Linear[250] * Paint.R, Linear[240] * Paint.G, Linear[230] * Paint.B, 200.f / 255.f * Paint.A).ToFColorSRGB();
					EXPECT_EQ(Geometry.VertexAttributes[Vertex].Color, Expected)
						<< "quad " << Q << " corner " << K;
				}
			}
		}
	}
	EXPECT_TRUE(bSheared) << "the slanted glyphs were not slanted";
}

TEST_F(FTextGeometryTest, SmallTextGlyphsAreDrawnFromCoverageOrLeftPending)
{
	USmallTextTestFont* Font = NewObject<USmallTextTestFont>();
	Font->SetFontFilePath(DejaVuSansPath, false);
	FVessaTextLayoutParams P = Params(Font, TEXT("abab"), 12.f);
	VessaUI::LayoutText(P, Result, nullptr);
	ASSERT_EQ(DrawnGlyphs(), 4);
	// The second glyph of "abab" is b, so both b's are pending and both a's can be drawn: the two
	// and two expected below.
	Font->PendingGlyph = Result.MetricsOf(Result.Glyphs[1]).GlyphIndex;

	FVessaTextSmallTextReport Report;
	// A stale number the builder must overwrite; adding to it would give 101 instead of 2.
	Report.FacesDrawn = 99;
	Build.bSmallTextRaster = true;
	Build.SmallTextFont = Font;
	Build.SmallTextRasterScale = 1.f;
	Build.SmallTextSizeScale = 1.f;
	Build.SmallTextMaxPixelSize = 16.f;
	Build.SmallTextContrast = 0.5f;
	Build.bSmallTextToRenderTarget = true;
	Build.SmallTextReport = &Report;
	const uint64 DrawnBefore = CounterTotal(EVessaUIStatCounter::CoverageItemsDrawn);
	BuildIt();
	EXPECT_EQ(Report.FacesDrawn, 2);
	EXPECT_EQ(Report.GlyphsPending, 2);
	EXPECT_EQ(CounterTotal(EVessaUIStatCounter::CoverageItemsDrawn) - DrawnBefore, 2u);
	ASSERT_EQ(Quads(), 2) << "pending glyphs are not drawn";
	for (int32 V = 0; V < 8; ++V)
	{
		const FVessaUIVertexAttribute& A = Geometry.VertexAttributes[V];
		EXPECT_GE(A.UV2.X, 48.f);
		EXPECT_LE(A.UV2.X, 51.f) << "48 plus the quarter-pixel phase";
		EXPECT_EQ(A.UV1.Y, 3.f) << "the coverage glyph's atlas page";
		EXPECT_EQ(A.UV3.Y, 16.5f) << "the contrast, raised by 16 for render targets";
	}
	// Whole pixels vertically.
	EXPECT_EQ(Geometry.LocalVertices[2].Position.Z, std::floor(Geometry.LocalVertices[2].Position.Z));

	// Above the small-text size the glyphs are drawn from the atlas again.
	Build.SmallTextMaxPixelSize = 8.f;
	BuildIt();
	EXPECT_EQ(Report.FacesDrawn, 0);
	EXPECT_EQ(Quads(), 4);
}

// The result is put together by hand, so its parts must agree: the metrics and the look are added
// after Reset, since each glyph holds only their indices. All 20000 glyphs share one entry of
// each.
TEST_F(FTextGeometryTest, GlyphsPastTheQuadLimitAreNotDrawn)
{
	// One line of 20000 glyphs, one quad each.
	FVessaTextDisplayGlyph Glyph;
	Glyph.Kind = 0;
	Glyph.bMetricsFinal = true;
	Glyph.bVisible = true;
	FVessaUICharData Metrics;
	Metrics.Width = 5.f;
	Metrics.Height = 8.f;
	Metrics.BearingY = 8.f;
	Result.Reset();
	Glyph.MetricsIndex = Result.GlyphMetrics.Add(Metrics);
	FVessaTextGlyphLook Sized;
	Sized.FontSize = 10.f;
	Glyph.Look = Result.AddLook(Sized);
	for (int32 I = 0; I < 20000; ++I)
	{
		Glyph.Element = I;
		Glyph.X = 6.f * float(I);
		Result.Glyphs.Add(Glyph);
	}
	// Each glyph is a character of its own, so Ranges also reaches past the limit, to the
	// characters that get no quad.
	Result.VisibleCharCount = 20000;
	FOutputDeviceCapture Capture;
	BuildIt();
	EXPECT_EQ(Quads(), VessaUI::MaxTextQuads);
	EXPECT_EQ(Geometry.Indices.Num(), 6 * VessaUI::MaxTextQuads);
	EXPECT_TRUE(VessaUI::HasTextQuadLimitBeenHit());
	BuildIt();
	// At most one rather than exactly one: an earlier test in the same process may already have
	// caused the report.
	EXPECT_LE(Capture.CountContaining(TEXT("quads")), 1) << "the limit is reported once per process";
	EXPECT_EQ(Ranges[VessaUI::MaxTextQuads - 1].VertCount, 4);
	// A character past the limit keeps its entry, with no vertices, so Ranges can still be indexed
	// by character.
	EXPECT_EQ(Ranges[VessaUI::MaxTextQuads].VertCount, 0);
	int32 MaxIndex = 0;
	for (const uint16 Index : Geometry.Indices) MaxIndex = FMath::Max(MaxIndex, int32(Index));
	// Indices are 16 bits wide, so the last vertex, 4 x MaxTextQuads - 1, must not exceed 65535.
	// That allows at most 16384 quads; beyond it indices would wrap round to the first glyphs.
	EXPECT_EQ(MaxIndex, 4 * VessaUI::MaxTextQuads - 1);
}

TEST_F(FTextGeometryTest, DistanceFieldLayersCarryTheirModeCodesAndGrow)
{
	Lay(TEXT("Ab"));
	ASSERT_GE(Result.Glyphs.Num(), 2);
	// As a bold tag gives a face without a bold style face.
	FVessaTextDisplayStyle Bold = Result.StyleOf(Result.Glyphs[0]);
	Bold.bSyntheticBold = true;
	Result.SetStyle(Result.Glyphs[0], Bold);
	Build.bDistanceField = true;
	Build.bFieldEffects = true;
	Build.bUnderlayLayer = true;
	Build.bOutlineLayer = true;
	Build.BoldDilation = 0.25f;
	Build.TextAlpha = 0.5f;
	Build.Color = FColor(200, 100, 50, 255);
	Build.FieldParams.Spread = 4.f;
	Build.FieldParams.AtlasMargin = 3.f;
	Build.FieldParams.MarginTaken = 1.f;
	Build.FieldParams.TexelSize = 0.01f;
	// As a fraction of the font size: times the spread of 4 this is the 0.4 in the growth worked
	// out below.
	Build.EffectExtents = FVector2f(0.1f, 0.f);
	FVessaGradient Outline;
	ASSERT_TRUE(FVessaGradient::ParseText(TEXT("linear-gradient(red, blue)"), Outline));
	Build.PaintSlots[1].OutlineGradient = &Outline;
	BuildIt();

	ASSERT_EQ(DrawnGlyphs(), 2);
	ASSERT_EQ(Quads(), 6) << "underlay, outline-or-glow and face per glyph";
	// Emitted per glyph in layer order; the outline layer carries the outline paint's slot.
	const float Expected[6] = {56.25f, 16.25f + 128.f, 0.25f, 56.f, 16.f + 128.f, 0.f};
	for (int32 Q = 0; Q < 6; ++Q) EXPECT_EQ(LayerCode(Geometry, 4 * Q), Expected[Q]) << Q;
	// Half of 255 is 127.5, rounded to 128. Vertex 8 starts the third quad, the first glyph's
	// face, which keeps the full 255.
	EXPECT_EQ(Geometry.VertexAttributes[0].Color, FColor(200, 100, 50, 128)) << "effect layers take the text alpha";
	EXPECT_EQ(Geometry.VertexAttributes[8].Color, FColor(200, 100, 50, 255));
	// Regions: both underlays, both outlines, both faces.
	const int32 Order[6] = {0, 3, 1, 4, 2, 5};
	for (int32 R = 0; R < 6; ++R) EXPECT_EQ(Geometry.Indices[6 * R], 4 * Order[R]) << R;
	// grow = min(max(3 - 1, 0), 4 x 0.1 + 1.5 - 1) = 0.9 texels: UVs by 0.009, positions by 0.9 x size / 4.
	const FVessaTextDisplayGlyph& B = Result.Glyphs[1];
	// Vertex 20 starts quad 5, the second glyph's face, at its left edge; growing moves that edge
	// outwards, hence the minus signs.
	EXPECT_NEAR(Geometry.VertexAttributes[20].UV0.X, Result.MetricsOf(B).U0 - 0.009f, 1e-6f);
	EXPECT_NEAR(Geometry.LocalVertices[20].Position.Y, B.X + Result.MetricsOf(B).BearingX - 0.9f * Result.FontSizeOf(B) / 4.f, 1e-4f);
}

TEST_F(FTextGeometryTest, ColourGlyphsAreNeverPaintedAndCarryTheirOwnCodes)
{
	if (!FixtureHas(NotoColorEmojiPath, 0x1F600)) GTEST_SKIP() << "fonts-noto-color-emoji lacks U+1F600";
	FVessaTextLayoutParams P = Params(MakeFullFont(), Utf16({'a', 0x1F600}));
	VessaUI::LayoutText(P, Result, nullptr);
	// Stays -1 when no glyph came out in colour, which skips the test instead of failing it on a
	// machine whose fonts cannot show one.
	int32 Emoji = -1;
	for (int32 I = 0; I < Result.Glyphs.Num(); ++I)
		if (Result.MetricsOf(Result.Glyphs[I]).bColor && Result.Glyphs[I].bMetricsFinal) Emoji = I;
	if (Emoji < 0) GTEST_SKIP() << "the emoji was not laid out as a colour glyph";
	FVessaGradient Face;
	ASSERT_TRUE(FVessaGradient::ParseText(TEXT("linear-gradient(red, blue)"), Face));
	Build.PaintSlots[1].FaceGradient = &Face;
	Build.UnderlayColor = FColor(0, 0, 0, 255);
	Build.UnderlayOffset = FVector2f(0.1f, 0.f);
	// This alpha, 100, and the text alpha, 0.5, differ on purpose of the checks below: the emoji's
	// drop copy ends with 100 and its face with 128, so mixing them up would show.
	Build.Color = FColor(10, 20, 30, 100);
	Build.TextAlpha = 0.5f;
	BuildIt();
	// The letter: drop and face; the emoji: its drop copy and its white face.
	ASSERT_EQ(Quads(), 4);
	// Quads 0 and 1 are the letter's drop and face, 2 and 3 the emoji's. The drop copy has a code
	// of its own and is white, not the black of UnderlayColor.
	EXPECT_EQ(LayerCode(Geometry, 4 * 2), -17.f);
	EXPECT_EQ(Geometry.VertexAttributes[4 * 2].Color, FColor(255, 255, 255, 100)) << "white with the glyph colour's alpha";
	EXPECT_EQ(LayerCode(Geometry, 4 * 3), -1.f) << "no paint slot on a colour glyph";
	EXPECT_EQ(Geometry.VertexAttributes[4 * 3].Color, FColor(255, 255, 255, 128));
	EXPECT_EQ(LayerCode(Geometry, 4 * 1), 128.f) << "the letter is painted";
}

TEST(VessaUIGeometry, ResizingZeroFillsGrowthAndShrinksOnlyWhenAsked)
{
	FVessaUIGeometry G;
	G.ResizeUIVertexPositions(3);
	G.ResizeUIVertexAttributes(3);
	G.ResizeUIIndices(5);
	// Spelled out in full because a default vertex has a normal other than zero, while growing the
	// array must leave zero bytes.
	const FVessaUILocalVertex Zero{FVector3f(0.f, 0.f, 0.f), FVector3f(0.f, 0.f, 0.f), FVector3f(0.f, 0.f, 0.f)};
	EXPECT_EQ(G.LocalVertices[2].Normal, Zero.Normal) << "zero bytes, not the default normal";
	EXPECT_EQ(G.VertexAttributes[1].Color, FColor(0, 0, 0, 0));
	EXPECT_EQ(G.Indices[4], 0);
	// Grown to 64 and cut to 2: the count falls but the memory stays, so building a shorter text
	// needs no new allocation. Passing true, as below, gives the spare memory back.
	G.ResizeUIIndices(64);
	G.ResizeUIIndices(2);
	EXPECT_EQ(G.Indices.Num(), 2);
	EXPECT_GE(G.Indices.Max(), 64) << "kept for the next build";
	G.ResizeUIIndices(2, true);
	EXPECT_EQ(G.Indices.Max(), 2);
	G.ResizeUIVertexPositions(0, true);
	EXPECT_TRUE(G.LocalVertices.IsEmpty());
}
