// The text geometry builder. One pass plans every glyph (colour, paint slots, small-text item,
// quads needed), a second sizes the arrays and the five index regions, a third emits. Working
// arrays live in a reused workspace so that a steady text rebuilds without allocating.
#include "Text/VessaTextGeometryBuilder.h"

#include "Core/VessaGUILog.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Library/VessaGradientPreparation.h"
#include "Library/VessaUIUtils.h"
#include "Tasks/Task.h"
#include "VessaUIStats.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
using namespace VessaUI;

// Compared with an array's capacity in elements, not its count. An array that grew past this is
// freed when the build ends, so one huge text does not hold its memory for good.
constexpr int32 WorkspaceKeepLimit = 16384;
// Fill spans and paint boxes narrower or lower than this are not divided by; their coordinate
// stays 0.
constexpr float Thin = 0.000001f;

// Goes from false to true once and is not cleared again, so the warning is logged for the first
// text that overruns and not for later ones.
std::atomic<bool> GTextQuadLimitHit{false};

// Index regions, drawn in this order.
enum ERegion : int32
{
	RegionDrop,
	RegionOutline,
	RegionUnderlay,
	RegionOutlineGlow,
	RegionFace,
	// Sizes the per-region arrays, so it must stay last. The regions' indices lie one after
	// another in the order above, which puts faces over their effects.
	NumRegions
};

enum class EDraw : uint8
{
	// Not drawn: whitespace, inline objects, provisional or hidden glyphs, and glyphs past the
	// quad limit.
	None,
	Normal,
	SmallText,
	Color,
	// A small-text glyph still being rasterised: not drawn this time.
	Pending,
};

// One plan per layout glyph, at the same index. PlanGlyphs fills it, ApplyBudget adds the
// rectangle or turns Draw back to None, and emission only reads it.
struct FGlyphPlan
{
	FColor Color = FColor(255, 255, 255, 255);
	// Stays -1 for an invisible glyph. Glyphs of one element share a number.
	int32 CharIndex = -1;
	// With -1 the glyph fills along its whole line, with the progress of the build parameters.
	int32 FillSegment = -1;
	// Index into the workspace's small items; read only while Draw is SmallText.
	int32 SmallItem = -1;
	float Dilation = 0.f;
	// 0 is no paint, 1 the layer's own paint, 2 and up the paints that markup keys select.
	uint8 FaceSlot = 0;
	uint8 OutlineSlot = 0;
	bool bTagColored = false;
	EDraw Draw = EDraw::None;
	// The face rectangle, once the glyph is known to be drawn.
	FVessaTextRect Rect;
};

// A rasterised coverage image with its place snapped to the pixel grid and converted back to text
// units.
struct FSmallItem
{
	FVessaCoverageGlyph Glyph;
	FVessaTextRect Rect;
	int32 Phase = 0;
};

// Starts inverted, so the first Add sets both edges. A span nothing was added to has a negative
// width, fails the Thin test in Emit and leaves the fill at 0.
struct FSpan
{
	float Left = std::numeric_limits<float>::max();
	float Right = -std::numeric_limits<float>::max();
	void Add(float L, float R)
	{
		Left = FMath::Min(Left, L);
		Right = FMath::Max(Right, R);
	}
};

// A decoration stretched over neighbouring glyphs. Glyph is the first of them, and its plan, strip
// and font size stand for the whole run. Kind 0 is the underline, 1 the strikethrough.
struct FDecorationRun
{
	int32 Glyph = 0;
	uint8 Kind = 0;
	float Left = 0.f;
	float Right = 0.f;
};

// A line of the text for the Run box: its rectangle and the widths of the lines before it.
struct FLineEntry
{
	FVessaTextRect Rect;
	float Before = 0.f;
};

// Scratch storage for one build at a time. Quad owners point into the span arrays during emission,
// so those arrays must not be resized once ApplyBudget has filled them.
struct FWorkspace
{
	TArray<FGlyphPlan> Glyphs;
	TArray<FSmallItem> SmallItems;
	TArray<FSpan> SegmentSpans;
	TArray<FSpan> LineSpans;
	TArray<FDecorationRun> Runs;
	TArray<FLineEntry> Lines;
	// The CPU paints of the slots, made when a build first paints with one.
	FVessaPaintEvaluator Evaluators[FVessaTextBuildParams::NumPaintSlots];
	// Cleared by the emitter's constructor rather than by Reset. A flag left over from an earlier
	// build would paint with that build's gradient.
	bool bEvaluatorReady[FVessaTextBuildParams::NumPaintSlots] = {};
	// Keeps a build that starts while another is running on the game thread from taking over the
	// shared workspace.
	bool bInUse = false;

	// Empties the arrays but keeps their memory, which is what lets the next build run without
	// allocating.
	void Reset()
	{
		Glyphs.Reset();
		SmallItems.Reset();
		SegmentSpans.Reset();
		LineSpans.Reset();
		Runs.Reset();
		Lines.Reset();
	}
	template <typename T>
	static void Trim(TArray<T>& Array)
	{
		if (Array.Max() > WorkspaceKeepLimit) Array.Empty();
	}
	// Must come last in a build: trimming can free arrays that plans, spans and runs are still
	// read from.
	void Release()
	{
		Trim(Glyphs);
		Trim(SmallItems);
		Trim(SegmentSpans);
		Trim(LineSpans);
		Trim(Runs);
		Trim(Lines);
		bInUse = false;
	}
};

FWorkspace GWorkspace;

// Which layers the text has.
struct FLayerPlan
{
	bool bDrop = false;
	bool bOutlines = false;
	bool bUnderlay = false;
	bool bOutlineGlow = false;
	bool bColorDrop = false;
	bool bColorInset = false;

	int32 FieldQuads() const { return int32(bUnderlay) + int32(bOutlineGlow); }
	// Has to equal the number of quads EmitNormalLayers emits, as the arrays are sized from it and
	// written without a bounds check. A drop copy with outlines, for example, needs 1 + 8 + 0 + 1
	// = 10.
	int32 NormalQuads() const { return int32(bDrop) + 8 * int32(bOutlines) + FieldQuads() + 1; }
	// Leaves out drop and outline copies because PlanLayers turns small text off when the text has
	// either.
	int32 SmallQuads() const { return FieldQuads() + 1; }
	int32 ColorQuads() const { return int32(bColorDrop) + int32(bColorInset) + 1; }

	// The same quads as NormalQuads, split by region. A layer added to one must be added to the
	// other and to the emitting code, or a region's indices run into the next.
	void CountNormal(int32* Regions) const
	{
		Regions[RegionDrop] += int32(bDrop);
		Regions[RegionOutline] += 8 * int32(bOutlines);
		Regions[RegionUnderlay] += int32(bUnderlay);
		Regions[RegionOutlineGlow] += int32(bOutlineGlow);
		Regions[RegionFace] += 1;
	}
	void CountSmall(int32* Regions) const
	{
		Regions[RegionUnderlay] += int32(bUnderlay);
		Regions[RegionOutlineGlow] += int32(bOutlineGlow);
		Regions[RegionFace] += 1;
	}
	void CountColor(int32* Regions) const
	{
		// The inset copy of a colour glyph stands in for its underlay, so it is counted in that
		// region.
		Regions[RegionDrop] += int32(bColorDrop);
		Regions[RegionUnderlay] += int32(bColorInset);
		Regions[RegionFace] += 1;
	}
};

// Rounds and then clamps, as a factor above 1 would otherwise wrap the byte: 255 by 0.5 gives 128,
// and 200 by 1.5 gives 255 rather than 44.
uint8 ScaleAlpha(uint8 A, float By)
{
	return uint8(FMath::Clamp(FMath::RoundToInt(float(A) * By), 0, 255));
}

FColor WithFloatAlpha(FColor C, float Alpha)
{
	C.A = ScaleAlpha(C.A, Alpha);
	return C;
}

// What a quad needs besides its corners. Aligned so that its copies (one per layer) are a few
// vector moves.
struct alignas(16) FQuad
{
	// Top is the larger value, as heights grow upwards, while V0 is the texture row that belongs
	// to the top edge.
	float Left = 0.f, Right = 0.f, Bottom = 0.f, Top = 0.f;
	float U0 = 0.f, V0 = 0.f, U1 = 0.f, V1 = 0.f;
	float Page = 0.f;
	FColor Color = FColor(255, 255, 255, 255);
	float LayerCode = 0.f;
	// Glow boost, or for a small-text face its contrast.
	float Extra44 = 0.f;
	// Synthetic italic about this baseline.
	bool bItalic = false;
	float Baseline = 0.f;
	// Paint: the slot and whether this is a face layer (the only ones the CPU paints).
	uint8 Slot = 0;
	// Set just before a face is emitted, so that the copies made for other layers keep it false
	// and are not painted on the CPU.
	bool bFaceLayer = false;
};

// The glyph whose quads are being emitted: what fill and paint read of it.
struct FQuadOwner
{
	int32 Line = 0;
	int32 RunBox = -1;
	FVessaTextRect GlyphRect;
	// Points into the workspace's segment or line spans; null leaves the quad's fill coordinates
	// at 0.
	const FSpan* FillSpan = nullptr;
	float FillProgress = 0.f;
};

// One side of a paint box: left and width across, bottom and top down.
struct FTextPaintBoxSide
{
	// A box yields all four values, but a horizontal box is read for Left and Width only and a
	// vertical one for Bottom and Top only, as the two may be of different kinds.
	float Left = 0.f;
	float Width = 0.f;
	float Bottom = 0.f;
	float Top = 0.f;
};

// Writes quads into arrays that are already sized. Vertices go down in the order of the calls,
// which keeps a glyph's layers together, while indices go to their layer's region, which sets the
// drawing order. It checks no bounds: the quads emitted per region must match the counts given to
// the constructor.
class FEmitter
{
public:
	FEmitter(const FVessaTextLayoutResult& InResult, const FVessaTextBuildParams& InParams, FVessaUIGeometry& InGeometry, FWorkspace& InWork,
		const int32* RegionQuads)
		: Result(InResult), Params(InParams), Geometry(InGeometry), Work(InWork)
	{
		int32 Start = 0;
		for (int32 R = 0; R < NumRegions; ++R)
		{
			// Each region starts where the one before it ends, at six indices a quad. With quads
			// {2, 0, 0, 0, 5} the drop region starts at 0 and the face region at 12.
			RegionNext[R] = Start;
			Start += 6 * RegionQuads[R];
		}
		Normal = Params.bWriteNormals ? FVector3f(-1.f, 0.f, 0.f) : FVector3f(0.f, 0.f, 0.f);
		Tangent = Params.bWriteNormals ? FVector3f(0.f, 1.f, 0.f) : FVector3f(0.f, 0.f, 0.f);
		// The text block and the content box are the same for every glyph: resolved once.
		for (int32 S = 1; S < FVessaTextBuildParams::NumPaintSlots; ++S)
		{
			const FVessaTextPaintSlot& Slot = Params.PaintSlots[S];
			bFixedBox[S][0] = IsFixedBox(Slot.BoxHorizontal);
			bFixedBox[S][1] = IsFixedBox(Slot.BoxVertical);
			// An empty owner will do here, since the fixed kinds read nothing from it.
			if (bFixedBox[S][0]) Box(Slot.BoxHorizontal, uint8(S), FQuadOwner(), FixedBox[S][0]);
			if (bFixedBox[S][1]) Box(Slot.BoxVertical, uint8(S), FQuadOwner(), FixedBox[S][1]);
		}
		// The evaluators outlive a build in the shared workspace, and the slots may hold other
		// gradients this time.
		for (bool& bReady : Work.bEvaluatorReady) bReady = false;
	}

	int32 GetNextVertex() const { return NextVertex; }
	int32 GetNextFaceIndex() const { return RegionNext[RegionFace]; }

	// Writes four vertices and six indices for one quad. Corners run bottom left, bottom right,
	// top left, top right, and the arrays below all follow that order.
	void Emit(const FQuad& Q, ERegion Region, const FQuadOwner& Owner)
	{
		const int32 First = NextVertex;
		NextVertex += 4;
		float Ys[4] = {Q.Left, Q.Right, Q.Left, Q.Right};
		const float Zs[4] = {Q.Bottom, Q.Bottom, Q.Top, Q.Top};
		const float Us[4] = {Q.U0, Q.U1, Q.U0, Q.U1};
		const float Vs[4] = {Q.V1, Q.V1, Q.V0, Q.V0};
		// With a slant of 0.2, a corner 10 above the baseline moves 2 to the right and one 5 below
		// it moves 1 to the left.
		if (Q.bItalic)
		{
			// Shears about the baseline: what lies below it moves left, what lies above moves right.
			for (int32 K = 0; K < 4; ++K) Ys[K] += (Zs[K] - Q.Baseline) * Params.Slant;
		}
		// Unsheared, the left and the right corners share their x and the bottom and the top
		// ones their y: what is worked out of x or y alone is worked out once for each.
		const int32 Distinct = Q.bItalic ? 4 : 2;

		// How far each corner lies across the fill span, from 0 to 1. In a span from 10 to 110 a
		// corner at 35 gets 0.25. Corners outside the span, as on a grown quad, are clamped to its
		// ends.
		float Fill[4] = {0.f, 0.f, 0.f, 0.f};
		if (const FSpan* Span = Owner.FillSpan)
		{
			const float SpanWidth = Span->Right - Span->Left;
			if (SpanWidth >= Thin)
			{
				for (int32 K = 0; K < Distinct; ++K) Fill[K] = FMath::Clamp((Ys[K] - Span->Left) / SpanWidth, 0.f, 1.f);
				if (!Q.bItalic)
				{
					Fill[2] = Fill[0];
					Fill[3] = Fill[1];
				}
			}
		}

		// The paint: the quad's place in its slot's box, as shader tags or as colours painted here.
		const FVessaTextPaintSlot* Slot = Q.Slot > 0 ? &Params.PaintSlots[Q.Slot] : nullptr;
		// Painting on the CPU covers face gradients only. In that mode no layer gets shader tags,
		// so an outline's or overlay's slot has no effect on its vertices.
		const bool bCpuPaint = Slot && Params.bPaintOnCpu && Q.bFaceLayer && Slot->FaceGradient;
		const bool bTags = Slot && !Params.bPaintOnCpu;
		float PaintU[4] = {0.f, 0.f, 0.f, 0.f};
		float PaintV[4] = {0.f, 0.f, 0.f, 0.f};
		if (bCpuPaint || bTags) PaintCoordinates(Q, Owner, Ys, Zs, PaintU, PaintV);
		FColor Colors[4] = {Q.Color, Q.Color, Q.Color, Q.Color};
		if (bCpuPaint)
		{
			const FVessaPaintEvaluator& Paint = EvaluatorOf(Q.Slot);
			const FColor C = Q.Color;
			// The gradient is multiplied in linear space, so the colour goes through the sRGB
			// table first and back again at the end. Alpha is linear already and is only divided
			// by 255.
			const float R = FLinearColor::sRGBToLinearTable[C.R], G = FLinearColor::sRGBToLinearTable[C.G], B = FLinearColor::sRGBToLinearTable[C.B];
			const float A = float(C.A) / 255.f;
			for (int32 K = 0; K < 4; ++K)
			{
				const FLinearColor P = Paint.Evaluate(FVector2f(PaintU[K], PaintV[K]));
				Colors[K] = FLinearColor(R * P.R, G * P.G, B * P.B, A * P.A).ToFColorSRGB();
			}
		}
		// The slot travels in the same number as the layer code, in steps of 128. A small-text
		// face of phase 2 painted by slot 1 gets 48 + 2 + 128 = 178.
		const float LayerCode = bTags ? Q.LayerCode + 128.f * float(Q.Slot) : Q.LayerCode;

		// Field by field: a vector built whole on the stack and copied out is read back wider than
		// it was written, which stalls every store behind it.
		FVessaUILocalVertex* Locals = Geometry.LocalVertices.GetData() + First;
		FVessaUIVertexAttribute* Attributes = Geometry.VertexAttributes.GetData() + First;
		for (int32 K = 0; K < 4; ++K)
		{
			FVessaUILocalVertex& Local = Locals[K];
			Local.Position.X = 0.f;
			Local.Position.Y = Ys[K];
			Local.Position.Z = Zs[K];
			Local.Normal = Normal;
			Local.Tangent = Tangent;

			FVessaUIVertexAttribute& A = Attributes[K];
			// The canvas transform replaces these; until then the record is local and whole.
			A.Position.X = 0.f;
			A.Position.Y = Ys[K];
			A.Position.Z = Zs[K];
			A.TangentX = FPackedNormal();
			A.TangentZ = FPackedNormal();
			A.Color = Colors[K];
			A.UV0.X = Us[K];
			A.UV0.Y = Vs[K];
			// UV1.x is the visual's data row, written by the batch mesh.
			A.UV1.Y = Q.Page;
			A.UV2.X = LayerCode;
			A.UV2.Y = Fill[K];
			A.UV3.X = Owner.FillProgress;
			A.UV3.Y = Q.Extra44;
			// Both floats are written even without tags, as zeros, so these bytes are set on each
			// vertex. The copy avoids relying on the element type of ExtraData.
			const float Coordinate[2] = {bTags ? PaintU[K] : 0.f, bTags ? PaintV[K] : 0.f};
			std::memcpy(A.ExtraData, Coordinate, sizeof(Coordinate));
		}
		uint16* Index = Geometry.Indices.GetData() + RegionNext[Region];
		RegionNext[Region] += 6;
		// Indices are 16 bits wide, so the quad limit must keep vertex numbers below 65536. Quad
		// 16384 is the last that fits: it starts at vertex 65532 and ends at 65535.
		const uint16 V = uint16(First);
		// Two triangles sharing the diagonal from bottom left to top right, both wound the same
		// way.
		Index[0] = V;
		Index[1] = uint16(V + 3);
		Index[2] = uint16(V + 2);
		Index[3] = V;
		Index[4] = uint16(V + 1);
		Index[5] = uint16(V + 3);
	}

private:
	static bool IsFixedBox(EVessaTextPaintBox Kind)
	{
		// Names the kinds that depend on the glyph. A new kind of that sort must be added here, or
		// its box would be worked out once in the constructor from an empty owner and used for the
		// whole text.
		return Kind != EVessaTextPaintBox::Line && Kind != EVessaTextPaintBox::Glyph && Kind != EVessaTextPaintBox::Run;
	}

	// The rectangle of the glyph's Run box: its paint run's, else every line laid end to end.
	void RunBox(uint8 Slot, const FQuadOwner& Owner, FTextPaintBoxSide& Out) const
	{
		// Only markup paints have run boxes of their own; slot 1 covers the whole text and goes on
		// to the line table.
		if (Slot >= 2 && Result.PaintRunBoxes.IsValidIndex(Owner.RunBox))
		{
			const FVessaTextPaintRunBox& Box = Result.PaintRunBoxes[Owner.RunBox];
			// Places the box so that the paint goes on from the earlier parts of the run. With X0
			// = 20, Offset = 100 and Total = 250, Left is -80, and a corner at 20 gets u = 100 /
			// 250 = 0.4.
			Out.Left = Box.X0 - Box.Offset;
			Out.Width = Box.Total;
			Out.Bottom = Box.Y0;
			Out.Top = Box.Y1;
			return;
		}
		if (Work.Lines.IsValidIndex(Owner.Line))
		{
			const FLineEntry& Line = Work.Lines[Owner.Line];
			const FLineEntry& Last = Work.Lines.Last();
			// Shifts the box left by the width of the lines before. For two lines starting at 0,
			// 100 and 60 wide, the second has Left = -100 and Width = 160, so its first corner
			// gets u = 0.625, where the first line stopped.
			Out.Left = Line.Rect.Left - Line.Before;
			Out.Width = Last.Before + (Last.Rect.Right - Last.Rect.Left);
			Out.Bottom = Line.Rect.Bottom;
			Out.Top = Line.Rect.Top;
			return;
		}
		// Without a usable line entry the run falls back to the whole text's rectangle.
		Out.Left = Result.TextRect.Left;
		Out.Width = Result.TextRect.Right - Result.TextRect.Left;
		Out.Bottom = Result.TextRect.Bottom;
		Out.Top = Result.TextRect.Top;
	}

	void Box(EVessaTextPaintBox Kind, uint8 Slot, const FQuadOwner& Owner, FTextPaintBoxSide& Out) const
	{
		// Serves as the fallback too: a line index with no rectangle and the kinds not handled
		// below end up with the text block.
		FVessaTextRect R = Result.TextRect;
		switch (Kind)
		{
		case EVessaTextPaintBox::ContentBox: R = Result.BoxRect; break;
		case EVessaTextPaintBox::Line:
			if (Result.LineRects.IsValidIndex(Owner.Line)) R = Result.LineRects[Owner.Line];
			break;
		case EVessaTextPaintBox::Glyph: R = Owner.GlyphRect; break;
		case EVessaTextPaintBox::Run: RunBox(Slot, Owner, Out); return;
		default: break;
		}
		Out.Left = R.Left;
		Out.Width = R.Right - R.Left;
		Out.Bottom = R.Bottom;
		Out.Top = R.Top;
	}

	// The corners' place in the slot's paint box: u across its width, v down its height.
	void PaintCoordinates(const FQuad& Q, const FQuadOwner& Owner, const float* Ys, const float* Zs, float* OutU, float* OutV) const
	{
		const FVessaTextPaintSlot& Slot = Params.PaintSlots[Q.Slot];
		FTextPaintBoxSide H, V;
		if (bFixedBox[Q.Slot][0]) H = FixedBox[Q.Slot][0];
		else Box(Slot.BoxHorizontal, Q.Slot, Owner, H);
		if (bFixedBox[Q.Slot][1]) V = FixedBox[Q.Slot][1];
		else Box(Slot.BoxVertical, Q.Slot, Owner, V);
		const float VHeight = V.Top - V.Bottom;
		if (Q.bItalic)
		{
			// The shear gives the bottom and top corners different x, so each needs its own u. It
			// does not change z, so v below is worked out once for each edge either way.
			for (int32 K = 0; K < 4; ++K) OutU[K] = H.Width >= Thin ? (Ys[K] - H.Left) / H.Width : 0.f;
		}
		else
		{
			OutU[0] = OutU[2] = H.Width >= Thin ? (Ys[0] - H.Left) / H.Width : 0.f;
			OutU[1] = OutU[3] = H.Width >= Thin ? (Ys[1] - H.Left) / H.Width : 0.f;
		}
		// v runs downwards: 0 at the box's top and 1 at its bottom. In a box from 0 to 20, a
		// corner at height 15 gets 0.25.
		OutV[0] = OutV[1] = VHeight >= Thin ? (V.Top - Zs[0]) / VHeight : 0.f;
		OutV[2] = OutV[3] = VHeight >= Thin ? (V.Top - Zs[2]) / VHeight : 0.f;
	}

	// The CPU paint of a slot's face gradient, readied once per build.
	const FVessaPaintEvaluator& EvaluatorOf(uint8 Slot)
	{
		// Made on first use, so a slot that no drawn face uses costs nothing. The caller must have
		// checked that the slot has a face gradient, as it is dereferenced here.
		if (!Work.bEvaluatorReady[Slot])
		{
			const FVessaTextPaintSlot& S = Params.PaintSlots[Slot];
			Work.Evaluators[Slot] = VessaMakeGradientEvaluator(*S.FaceGradient, S.Aspect, Params.PaintTransform);
			Work.bEvaluatorReady[Slot] = true;
		}
		return Work.Evaluators[Slot];
	}

	const FVessaTextLayoutResult& Result;
	const FVessaTextBuildParams& Params;
	FVessaUIGeometry& Geometry;
	FWorkspace& Work;
	FVector3f Normal;
	FVector3f Tangent;
	bool bFixedBox[FVessaTextBuildParams::NumPaintSlots][2] = {};
	FTextPaintBoxSide FixedBox[FVessaTextBuildParams::NumPaintSlots][2];
	int32 NextVertex = 0;
	// The next free index position of each region. Together with NextVertex, it gives Emit of the
	// build the start and end of a glyph's range.
	int32 RegionNext[NumRegions] = {};
};

// The builder's state for one build.
class FBuild
{
public:
	FBuild(const FVessaTextLayoutResult& InResult, const FVessaTextBuildParams& InParams, FVessaUIGeometry& InGeometry,
		TArray<FVessaUITextCharProperty>& InRanges, FWorkspace& InWork)
		: Result(InResult), Params(InParams), Geometry(InGeometry), Ranges(InRanges), Work(InWork)
	{
	}

	// Runs the steps in the one order that works: layers set the quads per glyph, the budget needs
	// the plans, decoration runs need what the budget left over, sizing needs both counts, and
	// emission needs the sized arrays.
	void Run()
	{
		Ranges.Reset();
		Ranges.SetNum(Result.VisibleCharCount);
		PlanLayers();
		PlanGlyphs();
		ApplyBudget();
		BuildLineTable();
		// In per-character mode the decorations are counted and emitted with their glyphs;
		// collecting runs as well would draw them twice.
		if (!Params.bPerCharacterGeometry && bAnyMark) CollectDecorationRuns();
		Size();
		Emit();
		if (Params.SmallTextReport)
		{
			Params.SmallTextReport->FacesDrawn = SmallFacesDrawn;
			Params.SmallTextReport->GlyphsPending = GlyphsPending;
		}
		if (SmallFacesDrawn > 0) FVessaUIStats::AddCounter(EVessaUIStatCounter::CoverageItemsDrawn, uint64(SmallFacesDrawn));
	}

private:
	// Step 2: the layers every glyph has.
	void PlanLayers()
	{
		// Without a distance field, the shadow and outline are made of shifted copies of the
		// glyph. With one, they are single extra quads that need Params.bFieldEffects.
		if (!Params.bDistanceField)
		{
			// A drop copy that is transparent, or lies exactly under the face, would cost a quad
			// and show nothing.
			Layers.bDrop = Params.UnderlayColor.A != 0
				&& (FMath::Abs(Params.UnderlayOffset.X) > 0.0001f || FMath::Abs(Params.UnderlayOffset.Y) > 0.0001f);
			Layers.bOutlines = Params.OutlineColor.A != 0 && Params.OutlineWidth > 0.f;
		}
		else if (Params.bFieldEffects)
		{
			Layers.bUnderlay = Params.bUnderlayLayer;
			// Left out only when there is an underlay and no outline layer. With field effects on,
			// a glyph therefore has at least one of the two quads.
			Layers.bOutlineGlow = !(Layers.bUnderlay && !Params.bOutlineLayer);
		}
		Layers.bColorDrop = Layers.bDrop;
		Layers.bColorInset = Params.bDistanceField && Layers.bUnderlay;

		// Coverage images have no drop or outline copies, so either one rules them out. With field
		// layers they are used only if the effect setting does not ask for the field's own face.
		bSmallText = Params.bSmallTextRaster && IsValid(Params.SmallTextFont) && Params.SmallTextRasterScale > 0.f
			&& Params.SmallTextSizeScale > 0.f && !Layers.bDrop && !Layers.bOutlines
			&& (Layers.FieldQuads() == 0 || Params.SmallTextEffectFace != EVessaSmallTextEffectFace::Field);

		bAnySlot = false;
		for (int32 S = 1; S < FVessaTextBuildParams::NumPaintSlots; ++S) bAnySlot |= Params.PaintSlots[S].IsInUse();

		if (Params.bDistanceField && Params.bFieldEffects && Params.FieldParams.Spread > 0.f)
		{
			const FVessaTextFieldParams& F = Params.FieldParams;
			const float Extent = FMath::Max(Params.EffectExtents.X, Params.EffectExtents.Y);
			// Counted in atlas texels: what the effect needs, but no more than the margin around
			// the glyph still has, so a neighbour's image is not sampled. With margin 8, taken 2,
			// spread 8 and extent 0.5, it is min(6, 4 + 1.5 - 2) = 3.5.
			Grow = FMath::Max(FMath::Min(FMath::Max(F.AtlasMargin - F.MarginTaken, 0.f), F.Spread * Extent + 1.5f - F.MarginTaken), 0.f);
		}
	}

	uint8 SlotOfKey(int32 PaintIndex) const
	{
		if (!Params.PaintSlotOfKey.IsValidIndex(PaintIndex)) return 0;
		const uint8 Slot = Params.PaintSlotOfKey[PaintIndex];
		// A key that leads to slot 0 or 1, past the last slot or to an unused slot counts as no
		// paint; PlanGlyphs may then still give the glyph slot 1.
		return Slot >= 2 && Slot < FVessaTextBuildParams::NumPaintSlots && Params.PaintSlots[Slot].IsInUse() ? Slot : 0;
	}

	int32 FindFillSegment(int32 CharIndex) const
	{
		if (!Params.FillSegments || CharIndex < 0) return -1;
		for (int32 S = 0; S < Params.FillSegments->Num(); ++S)
		{
			const FVessaTextFillSegment& Segment = (*Params.FillSegments)[S];
			// Both ends belong to the segment, and where segments overlap the first in the list
			// wins.
			if (CharIndex >= Segment.StartCharIndex && CharIndex <= Segment.EndCharIndex) return S;
		}
		return -1;
	}

	// Steps 3 and 4: colour, paint slots and how each glyph is drawn.
	void PlanGlyphs()
	{
		const TArray<FVessaTextDisplayGlyph>& Glyphs = Result.Glyphs;
		Work.Glyphs.SetNum(Glyphs.Num());
		LineCount = Result.LineRects.Num();
		const FVessaTextPaintSlot& Layer = Params.PaintSlots[1];
		int32 NextChar = 0;
		int32 LastElement = -1;
		for (int32 I = 0; I < Glyphs.Num(); ++I)
		{
			const FVessaTextDisplayGlyph& G = Glyphs[I];
			FGlyphPlan& Plan = Work.Glyphs[I];
			// The workspace may be reused, so each plan starts from the defaults; the early exits
			// below rely on that.
			Plan = FGlyphPlan();
			// A glyph may name a line that has no rectangle. Counting it here keeps the line span
			// index in ApplyBudget within range.
			LineCount = FMath::Max(LineCount, G.Line + 1);
			const FVessaTextDisplayStyle& S = Result.StyleOf(G);
			bAnyMark |= S.bUnderline || S.bStrikethrough;
			// Visible characters are numbered as the layout numbers them: one per element.
			if (G.bVisible)
			{
				// A new character starts when the element changes; visible glyphs of elements 0,
				// 0, 1 are numbered 0, 0, 1. The second test lets the first visible glyph count
				// whatever its element is.
				if (G.Element != LastElement || NextChar == 0)
				{
					++NextChar;
					LastElement = G.Element;
				}
				Plan.CharIndex = NextChar - 1;
			}
			Plan.FillSegment = FindFillSegment(Plan.CharIndex);

			// Later steps override earlier ones: the text's colour, the markup colour, the tint on
			// top, then the tag colours. The last matching tag wins and replaces the tint as well.
			FColor Color = Params.Color;
			if (S.bHasColor) Color = WithFloatAlpha(S.Color, Params.Alpha);
			if (S.bHasTint) Color = MultiplyColor(Color, S.Tint);
			if (Params.TagColors && Plan.CharIndex >= 0)
			{
				for (const FVessaTextTagColor& Tag : *Params.TagColors)
				{
					if (!Result.CustomTags.IsValidIndex(Tag.TagIndex)) continue;
					const FVessaUIText_RichTextCustomTag& Custom = Result.CustomTags[Tag.TagIndex];
					if (Plan.CharIndex >= Custom.CharIndexStart && Plan.CharIndex <= Custom.CharIndexEnd)
					{
						Color = WithFloatAlpha(Tag.Color, Params.Alpha);
						Plan.bTagColored = true;
					}
				}
			}
			const bool bColorGlyph = Result.MetricsOf(G).bColor != 0;
			// Tag colours, a paint-off style and colour glyphs all keep the face unpainted, so a
			// tag colour set above survives the gradient step below.
			if (bAnySlot && !Plan.bTagColored && !S.bPaintOff && !bColorGlyph)
			{
				Plan.FaceSlot = SlotOfKey(S.PaintIndex);
				// The layer's paint is for glyphs without a markup colour of their own; a paint
				// picked by key applies even with one.
				if (Plan.FaceSlot == 0 && (Layer.FaceGradient || Layer.OverlayGradient) && !S.bHasColor) Plan.FaceSlot = 1;
			}
			Plan.OutlineSlot = Layer.OutlineGradient && !S.bPaintOff ? 1 : 0;
			if (Plan.FaceSlot > 0 && Params.PaintSlots[Plan.FaceSlot].FaceGradient)
			{
				// The gradient multiplies the vertex colour, so the text's own colour is exchanged
				// for the paint's base colour. The tint is kept.
				Color = S.bHasTint ? MultiplyColor(Params.PaintBaseColor, S.Tint) : Params.PaintBaseColor;
			}
			Plan.Color = Color;
			Plan.Dilation = Params.bDistanceField && S.bSyntheticBold ? Params.BoldDilation : 0.f;

			// Glyphs that are not drawn still leave with a colour and slots, which decoration runs
			// over spaces read.
			if (G.Kind != 0 || !G.bMetricsFinal) continue;
			Plan.Draw = bColorGlyph ? EDraw::Color : EDraw::Normal;
			if (bColorGlyph || !bSmallText || Result.FontSizeOf(G) * Params.SmallTextRasterScale > Params.SmallTextMaxPixelSize) continue;
			PlanSmallText(G, Plan);
		}
	}

	void PlanSmallText(const FVessaTextDisplayGlyph& G, FGlyphPlan& Plan)
	{
		// The size is asked for in sixty-fourths: 12.5 at a scale of 1 becomes 800.
		const int32 PixelSize = FMath::RoundToInt(Result.FontSizeOf(G) * Params.SmallTextSizeScale * 64.f);
		const FVessaTextDisplayStyle& S = Result.StyleOf(G);
		uint8 Flags = (S.bSyntheticBold ? 1 : 0) | (S.bSyntheticItalic ? 2 : 0);
		if (Layers.FieldQuads() > 0)
		{
			// The outline's width in raster pixels. In Auto mode a width above 0 and below 2 sets
			// the flag: size 20 with an outline of 0.05 at scale 1 gives 1.
			const float Outline = Result.FontSizeOf(G) * Params.SmallTextOutlineWidth * Params.SmallTextRasterScale;
			if (Params.SmallTextEffectFace == EVessaSmallTextEffectFace::Unhinted
				|| (Params.SmallTextEffectFace == EVessaSmallTextEffectFace::Auto && Outline > 0.f && Outline < 2.f))
			{
				Flags |= 4;
			}
		}
		FVessaCoverageGlyph Coverage;
		const FVessaUICharData& Metrics = Result.MetricsOf(G);
		if (PixelSize <= 0 || !Params.SmallTextFont->GetCoverageCharData(Metrics.FontIndex, Metrics.GlyphIndex, PixelSize, Flags, Coverage))
		{
			// Draw is Normal already, so a glyph without a coverage image is drawn from its
			// ordinary atlas entry.
			return;
		}
		if (Coverage.bPending)
		{
			// A pending glyph takes no quads in this build. The count reaches the caller through
			// the report, which can tell that the text is not complete yet.
			Plan.Draw = EDraw::Pending;
			++GlyphsPending;
			return;
		}
		// Quarter pixels across, whole pixels down, on the screen's pixel grid.
		const float Scale = Params.SmallTextRasterScale;
		const FVector2f Offset = Params.SmallTextPixelOffset;
		// Rounds the pen to the nearest quarter pixel: 10.3 * 4 + 0.5 = 41.7, floored to 41, gives
		// 10.25. The whole pixel 10 places the quad and the remaining quarter becomes phase 1.
		const float PenX = std::floor((G.X * Scale + Offset.X) * 4.f + 0.5f) * 0.25f;
		const float PenPixel = std::floor(PenX);
		const float BaselinePixel = std::floor(G.Y * Scale + Offset.Y + 0.5f);
		FSmallItem& Item = Work.SmallItems.AddDefaulted_GetRef();
		Item.Glyph = Coverage;
		Item.Phase = FMath::Clamp(int32((PenX - PenPixel) * 4.f + 0.5f), 0, 3);
		const float Left = PenPixel + float(Coverage.BearingX);
		const float Top = BaselinePixel + float(Coverage.BearingY);
		// Undoes the mapping to raster pixels, so the corners are in text units but land on whole
		// pixels once scaled.
		Item.Rect.Left = (Left - Offset.X) / Scale;
		Item.Rect.Right = (Left + float(Coverage.Width) - Offset.X) / Scale;
		Item.Rect.Top = (Top - Offset.Y) / Scale;
		Item.Rect.Bottom = (Top - float(Coverage.Height) - Offset.Y) / Scale;
		Plan.SmallItem = Work.SmallItems.Num() - 1;
		Plan.Draw = EDraw::SmallText;
	}

	int32 QuadsOf(const FVessaTextDisplayGlyph& G, const FGlyphPlan& Plan) const
	{
		int32 Quads = 0;
		switch (Plan.Draw)
		{
		case EDraw::Normal: Quads = Layers.NormalQuads(); break;
		case EDraw::SmallText: Quads = Layers.SmallQuads(); break;
		case EDraw::Color: Quads = Layers.ColorQuads(); break;
		default: return 0;
		}
		if (Params.bPerCharacterGeometry)
		{
			// A decoration takes as many quads as a glyph, as it goes through the same layers. A
			// plain glyph with both marks needs 1 + 1 * 2 = 3. Undrawn glyphs returned 0 above, so
			// they bring no decoration of their own.
			Quads += Layers.NormalQuads() * (int32(Result.StyleOf(G).bUnderline) + int32(Result.StyleOf(G).bStrikethrough));
		}
		return Quads;
	}

	// Steps 5 and 6 and the glyphs' share of step 9, in one pass: the first glyph that would pass
	// the quad limit and all after it are not drawn; each drawn one gets its face rectangle,
	// widens its fill spans and counts its quads by region.
	void ApplyBudget()
	{
		Work.SegmentSpans.SetNum(Params.FillSegments ? Params.FillSegments->Num() : 0);
		Work.LineSpans.SetNum(LineCount);
		for (FSpan& Span : Work.SegmentSpans) Span = FSpan();
		for (FSpan& Span : Work.LineSpans) Span = FSpan();
		for (int32 R = 0; R < NumRegions; ++R) RegionQuads[R] = 0;
		int32 Quads = 0;
		DrawnEnd = Result.Glyphs.Num();
		for (int32 I = 0; I < Result.Glyphs.Num(); ++I)
		{
			const FVessaTextDisplayGlyph& G = Result.Glyphs[I];
			FGlyphPlan& Plan = Work.Glyphs[I];
			const int32 Need = QuadsOf(G, Plan);
			// Tests before adding, so a glyph is drawn with all its layers or not at all. The loop
			// then stops, and a smaller glyph further on does not slip in.
			if (Quads + Need > MaxTextQuads)
			{
				// The first glyph that is cut. Decorations stop here too, so no line is drawn
				// under text that is not there.
				DrawnEnd = I;
				for (int32 J = I; J < Result.Glyphs.Num(); ++J) Work.Glyphs[J].Draw = EDraw::None;
				if (!GTextQuadLimitHit.exchange(true))
				{
					UE_LOG(LogVessaGUI, Warning, TEXT("A text needs more than %d quads; the glyphs past them are not drawn."), MaxTextQuads);
				}
				break;
			}
			Quads += Need;
			switch (Plan.Draw)
			{
			case EDraw::Normal: Layers.CountNormal(RegionQuads); break;
			case EDraw::SmallText: Layers.CountSmall(RegionQuads); break;
			case EDraw::Color: Layers.CountColor(RegionQuads); break;
			// Goes on to the next glyph, not just out of the switch: an undrawn glyph gets no
			// rectangle and must not widen the fill spans.
			default: continue;
			}
			if (Params.bPerCharacterGeometry)
			{
				// Must agree with what QuadsOf added, or the region sizes and the budget drift
				// apart.
				for (uint8 Kind = 0; Kind < 2; ++Kind)
					if (HasMark(G, Kind)) Layers.CountNormal(RegionQuads);
			}
			Plan.Rect = GlyphRect(G, Plan);
			if (Plan.FillSegment >= 0) Work.SegmentSpans[Plan.FillSegment].Add(Plan.Rect.Left, Plan.Rect.Right);
			// The line's span also takes in glyphs that belong to a segment, so the rest of the
			// line fills across its full drawn width.
			if (G.Line >= 0) Work.LineSpans[G.Line].Add(Plan.Rect.Left, Plan.Rect.Right);
		}
		GlyphQuads = Quads;
	}

	// The face rectangle of a normal or colour glyph.
	FVessaTextRect GlyphRect(const FVessaTextDisplayGlyph& G, const FGlyphPlan& Plan) const
	{
		if (Plan.Draw == EDraw::SmallText) return Work.SmallItems[Plan.SmallItem].Rect;
		const FVessaUICharData& Metrics = Result.MetricsOf(G);
		FVessaTextRect R;
		// Synthetic bold moves an ordinary glyph to the right by its dilation and leaves its width
		// alone; a colour glyph is not dilated and stays put.
		R.Left = G.X + Metrics.BearingX + (Plan.Draw == EDraw::Normal ? Plan.Dilation * Result.FontSizeOf(G) : 0.f);
		R.Right = R.Left + Metrics.Width;
		R.Top = G.Y + Metrics.BearingY;
		R.Bottom = R.Top - Metrics.Height;
		return R;
	}

	static bool IsDrawn(EDraw Draw) { return Draw == EDraw::Normal || Draw == EDraw::SmallText || Draw == EDraw::Color; }

	// Step 7.
	void BuildLineTable()
	{
		bool bRun = false;
		for (const FVessaTextPaintSlot& Slot : Params.PaintSlots)
		{
			bRun |= Slot.IsInUse() && (Slot.BoxHorizontal == EVessaTextPaintBox::Run || Slot.BoxVertical == EVessaTextPaintBox::Run);
		}
		// The table stays empty unless some slot in use has a Run box, and RunBox then takes its
		// fallback.
		if (!bRun) return;
		float Before = 0.f;
		for (const FVessaTextRect& Rect : Result.LineRects)
		{
			FLineEntry& Entry = Work.Lines.AddDefaulted_GetRef();
			Entry.Rect = Rect;
			Entry.Before = Before;
			Before += Rect.Right - Rect.Left;
		}
	}

	bool UsesGlyphBox(uint8 Slot) const
	{
		const FVessaTextPaintSlot& S = Params.PaintSlots[Slot];
		return Slot > 0 && (S.BoxHorizontal == EVessaTextPaintBox::Glyph || S.BoxVertical == EVessaTextPaintBox::Glyph);
	}

	const FVessaTextDecorationStrip& Strip(const FVessaTextDisplayGlyph& G, uint8 Kind) const
	{
		return Kind == 0 ? Result.UnderlineOf(G) : Result.StrikethroughOf(G);
	}
	bool HasMark(const FVessaTextDisplayGlyph& G, uint8 Kind) const
	{
		const FVessaTextDisplayStyle& S = Result.StyleOf(G);
		return Kind == 0 ? S.bUnderline : S.bStrikethrough;
	}

	// The horizontal extent a decoration covers under a glyph: its advance box.
	static void PenBox(const FVessaTextDisplayGlyph& G, float& OutLeft, float& OutRight)
	{
		// The advance box rather than the ink, so that the strips of neighbouring glyphs and
		// spaces meet without gaps.
		OutLeft = G.X + G.Adjust;
		OutRight = OutLeft + G.Advance;
	}

	// Step 8: underline runs, then strikethrough runs, merged while they look alike.
	void CollectDecorationRuns()
	{
		const int32 Left = MaxTextQuads - GlyphQuads;
		const int32 PerRun = Layers.NormalQuads();
		for (uint8 Kind = 0; Kind < 2; ++Kind)
		{
			// Index of the run that the next glyph may still extend, or -1. A glyph without the
			// mark closes it.
			int32 Open = -1;
			for (int32 I = 0; I < DrawnEnd; ++I)
			{
				const FVessaTextDisplayGlyph& G = Result.Glyphs[I];
				if (!HasMark(G, Kind))
				{
					Open = -1;
					continue;
				}
				const FGlyphPlan& Plan = Work.Glyphs[I];
				float L, R;
				PenBox(G, L, R);
				if (Open >= 0)
				{
					FDecorationRun& Run = Work.Runs[Open];
					const FVessaTextDisplayGlyph& F = Result.Glyphs[Run.Glyph];
					const FGlyphPlan& FPlan = Work.Glyphs[Run.Glyph];
					const FVessaTextDecorationStrip& A = Strip(F, Kind);
					const FVessaTextDecorationStrip& B = Strip(G, Kind);
					// A run is emitted with its first glyph's plan, so whatever shows in the quad
					// must match that glyph: line, colour, fill, slots, run box, dilation, height
					// and thickness. A paint boxed per glyph is not merged, as one long quad would
					// stretch it.
					if (F.Line == G.Line && FPlan.Color == Plan.Color && FPlan.FillSegment == Plan.FillSegment && FPlan.FaceSlot == Plan.FaceSlot
						&& FPlan.OutlineSlot == Plan.OutlineSlot && F.PaintRunBox == G.PaintRunBox && FPlan.Dilation == Plan.Dilation
						&& FMath::Abs((F.Y + A.BearingY) - (G.Y + B.BearingY)) <= 0.01f && FMath::Abs(A.Height - B.Height) <= 0.01f
						&& !UsesGlyphBox(Plan.FaceSlot))
					{
						Run.Left = FMath::Min(Run.Left, L);
						Run.Right = FMath::Max(Run.Right, R);
						continue;
					}
				}
				// Decorations use only the quads the glyphs left. With 25 left and 10 per run, two
				// runs fit and the third would need 30, so it is dropped.
				if ((Work.Runs.Num() + 1) * PerRun > Left)
				{
					Open = -1;
					continue;
				}
				Work.Runs.Add({I, Kind, L, R});
				// A run painted per glyph is left closed, so the next glyph starts its own.
				Open = UsesGlyphBox(Plan.FaceSlot) ? -1 : Work.Runs.Num() - 1;
			}
		}
	}

	// Step 9: the decorations' share, then the arrays.
	void Size()
	{
		// Runs are counted only here, after the last one is collected; from now on the region
		// counts must not change. Three quads in all give 12 vertices and 18 indices.
		for (int32 Run = 0; Run < Work.Runs.Num(); ++Run) Layers.CountNormal(RegionQuads);
		int32 Quads = 0;
		for (int32 R = 0; R < NumRegions; ++R) Quads += RegionQuads[R];
		Geometry.ResizeUIVertexPositions(4 * Quads);
		Geometry.ResizeUIVertexAttributes(4 * Quads);
		Geometry.ResizeUIIndices(6 * Quads);
		Geometry.bIsTextGeometry = true;
	}

	float Code(int32 ModeBase, float Dilation) const { return Params.bDistanceField ? float(ModeBase) + Dilation : 0.f; }

	FQuadOwner OwnerOf(int32 I, const FVessaTextRect& Rect) const
	{
		const FVessaTextDisplayGlyph& G = Result.Glyphs[I];
		const FGlyphPlan& Plan = Work.Glyphs[I];
		FQuadOwner Owner;
		Owner.Line = G.Line;
		Owner.RunBox = G.PaintRunBox;
		Owner.GlyphRect = Rect;
		if (Plan.FillSegment >= 0)
		{
			// The pointer is good for the rest of the build, as the spans are complete and no
			// longer move.
			Owner.FillSpan = &Work.SegmentSpans[Plan.FillSegment];
			Owner.FillProgress = (*Params.FillSegments)[Plan.FillSegment].Progress;
		}
		else
		{
			Owner.FillSpan = Work.LineSpans.IsValidIndex(G.Line) ? &Work.LineSpans[G.Line] : nullptr;
			Owner.FillProgress = Params.FillProgress;
		}
		return Owner;
	}

	float GlowOf(const FGlyphPlan& Plan) const
	{
		return Plan.FillSegment >= 0 ? (*Params.FillSegments)[Plan.FillSegment].GlowBoost : Params.GlowBoost;
	}

	static void Offset(FQuad& Q, float Dx, float Dz)
	{
		Q.Left += Dx;
		Q.Right += Dx;
		Q.Bottom += Dz;
		Q.Top += Dz;
	}

	// Grows a distance-field quad so that its effect is not cut off.
	void GrowField(FQuad& Q, float FontSize) const
	{
		// Widens the corners and the texture window by the same number of texels, so the image
		// keeps its scale. Spread texels span one font size: with Grow 4, size 32 and Spread 8,
		// each side moves out by 16.
		if (Grow <= 0.f) return;
		const float UV = Grow * Params.FieldParams.TexelSize;
		const float Pos = Grow * FontSize / Params.FieldParams.Spread;
		Q.U0 -= UV;
		Q.V0 -= UV;
		Q.U1 += UV;
		Q.V1 += UV;
		Q.Left -= Pos;
		Q.Right += Pos;
		Q.Bottom -= Pos;
		Q.Top += Pos;
	}

	// Drop copy, outline copies, underlay, outline-or-glow and face of a glyph or decoration. The
	// face is the caller's own and is finished in place.
	void EmitNormalLayers(FEmitter& Out, FQuad& Face, const FGlyphPlan& Plan, float FontSize, const FQuadOwner& Owner, bool bField)
	{
		// Set before any copy is taken, so the layers that start from the face carry the glow
		// boost as well.
		Face.Extra44 = GlowOf(Plan);
		if (Layers.bDrop)
		{
			FQuad Q = Face;
			// Offsets are fractions of the font size, and a positive Y moves the copy down. At
			// size 20, an offset of 0.05 is 1 unit.
			Offset(Q, Params.UnderlayOffset.X * FontSize, -Params.UnderlayOffset.Y * FontSize);
			Q.Color = WithFloatAlpha(Params.UnderlayColor, Params.TextAlpha);
			Q.LayerCode = Code(32, Plan.Dilation);
			Out.Emit(Q, RegionDrop, Owner);
		}
		if (Layers.bOutlines)
		{
			// The diagonals are shortened to 0.7071, so all eight copies lie at the same distance.
			static const FVector2f Directions[8] = {{1.f, 0.f}, {-1.f, 0.f}, {0.f, 1.f}, {0.f, -1.f}, {0.7071f, 0.7071f}, {-0.7071f, 0.7071f},
				{0.7071f, -0.7071f}, {-0.7071f, -0.7071f}};
			const float Width = Params.OutlineWidth * FontSize;
			for (const FVector2f& D : Directions)
			{
				FQuad Q = Face;
				Offset(Q, D.X * Width, D.Y * Width);
				Q.Color = WithFloatAlpha(Params.OutlineColor, Params.TextAlpha);
				Q.LayerCode = Code(32, Plan.Dilation);
				Out.Emit(Q, RegionOutline, Owner);
			}
		}
		EmitFieldLayers(Out, Face, Plan, FontSize, Owner, bField);
		// Only after the field layers, which grow a copy of their own; growing the face earlier
		// would widen them twice.
		if (bField) GrowField(Face, FontSize);
		Face.LayerCode = Code(Params.bFieldEffects ? 0 : 32, Plan.Dilation);
		Face.Slot = Plan.FaceSlot;
		Face.bFaceLayer = true;
		Out.Emit(Face, RegionFace, Owner);
	}

	void EmitFieldLayers(FEmitter& Out, const FQuad& Face, const FGlyphPlan& Plan, float FontSize, const FQuadOwner& Owner, bool bField)
	{
		if (!Layers.bUnderlay && !Layers.bOutlineGlow) return;
		FQuad Field = Face;
		if (bField) GrowField(Field, FontSize);
		// Keeps the face's red, green and blue but drops its alpha, so the effects fade with the
		// text and not with a translucent face colour.
		Field.Color.A = ScaleAlpha(255, Params.TextAlpha);
		if (Layers.bUnderlay)
		{
			FQuad Q = Field;
			Q.LayerCode = Code(56, Plan.Dilation);
			Out.Emit(Q, RegionUnderlay, Owner);
		}
		if (Layers.bOutlineGlow)
		{
			FQuad Q = Field;
			Q.LayerCode = Code(16, Plan.Dilation);
			// This layer carries the outline's paint slot; the underlay keeps slot 0 and is not
			// painted.
			Q.Slot = Plan.OutlineSlot;
			Out.Emit(Q, RegionOutlineGlow, Owner);
		}
	}

	FQuad GlyphQuad(const FVessaTextDisplayGlyph& G, const FGlyphPlan& Plan, const FVessaTextRect& R) const
	{
		const FVessaUICharData& Metrics = Result.MetricsOf(G);
		FQuad Q;
		Q.Left = R.Left;
		Q.Right = R.Right;
		Q.Bottom = R.Bottom;
		Q.Top = R.Top;
		Q.U0 = Metrics.U0;
		Q.V0 = Metrics.V0;
		Q.U1 = Metrics.U1;
		Q.V1 = Metrics.V1;
		Q.Page = float(Metrics.AtlasSlice);
		Q.Color = Plan.Color;
		// Without a slant the quad is marked upright, which spares Emit the shear and lets it
		// share values between corners.
		Q.bItalic = Result.StyleOf(G).bSyntheticItalic && Params.Slant != 0.f;
		Q.Baseline = G.Y;
		return Q;
	}

	void EmitColorGlyph(FEmitter& Out, const FVessaTextDisplayGlyph& G, const FGlyphPlan& Plan, const FQuadOwner& Owner)
	{
		FQuad Face = GlyphQuad(G, Plan, Owner.GlyphRect);
		Face.Extra44 = GlowOf(Plan);
		const FColor Copy(255, 255, 255, Plan.Color.A);
		if (Layers.bColorDrop)
		{
			FQuad Q = Face;
			Offset(Q, Params.UnderlayOffset.X * Result.FontSizeOf(G), -Params.UnderlayOffset.Y * Result.FontSizeOf(G));
			Q.Color = Copy;
			Q.LayerCode = -17.f;
			Out.Emit(Q, RegionDrop, Owner);
		}
		if (Layers.bColorInset)
		{
			FQuad Q = Face;
			const float Inset = Params.FieldParams.Spread * Params.FieldParams.TexelSize;
			// Cuts the atlas margin from the sampled window while the corners stay put. An image
			// no wider or higher than two insets is left whole, as its window would shrink to
			// nothing or turn inside out.
			if (Q.U1 - Q.U0 > 2.f * Inset && Q.V1 - Q.V0 > 2.f * Inset)
			{
				Q.U0 += Inset;
				Q.V0 += Inset;
				Q.U1 -= Inset;
				Q.V1 -= Inset;
			}
			Q.Color = Copy;
			Q.LayerCode = -17.f;
			Out.Emit(Q, RegionUnderlay, Owner);
		}
		// A plain strike's white coverage takes the text's colour; a colour glyph keeps its own.
		Face.Color = Result.MetricsOf(G).bTextColored ? Plan.Color : FColor(255, 255, 255, ScaleAlpha(255, Params.TextAlpha));
		Face.LayerCode = -1.f;
		Out.Emit(Face, RegionFace, Owner);
	}

	void EmitSmallText(FEmitter& Out, const FVessaTextDisplayGlyph& G, const FGlyphPlan& Plan, const FQuadOwner& Owner)
	{
		const FSmallItem& Item = Work.SmallItems[Plan.SmallItem];
		// The effect layers sample the glyph's field but sit on the coverage image's pixel-aligned
		// rectangle, so effect and face line up.
		FQuad Field = GlyphQuad(G, Plan, Item.Rect);
		Field.Extra44 = GlowOf(Plan);
		EmitFieldLayers(Out, Field, Plan, Result.FontSizeOf(G), Owner, Params.bDistanceField && Params.bFieldEffects);
		// The coverage image carries its own slant and bold.
		FQuad Face = Field;
		Face.bItalic = false;
		Face.U0 = Item.Glyph.U0;
		Face.V0 = Item.Glyph.V0;
		Face.U1 = Item.Glyph.U1;
		Face.V1 = Item.Glyph.V1;
		Face.Page = float(Item.Glyph.AtlasSlice);
		// The quarter-pixel phase travels in the layer code: phases 0 to 3 give 48 to 51.
		Face.LayerCode = 48.f + float(Item.Phase);
		Face.Extra44 = Params.SmallTextContrast + (Params.bSmallTextToRenderTarget ? 16.f : 0.f);
		Face.Slot = Plan.FaceSlot;
		Face.bFaceLayer = true;
		Out.Emit(Face, RegionFace, Owner);
		++SmallFacesDrawn;
	}

	// A decoration quad set from Left to Right at the strip of glyph I.
	void EmitDecoration(FEmitter& Out, int32 I, uint8 Kind, float Left, float Right)
	{
		const FVessaTextDisplayGlyph& G = Result.Glyphs[I];
		const FGlyphPlan& Plan = Work.Glyphs[I];
		const FVessaTextDecorationStrip& M = Strip(G, Kind);
		FQuad Q;
		Q.Left = Left;
		Q.Right = Right;
		Q.Top = G.Y + M.BearingY;
		float Height = M.Height;
		if (bSmallText)
		{
			// Whole pixels, on the pixel grid.
			const float Scale = Params.SmallTextRasterScale;
			const float Offset = Params.SmallTextPixelOffset.Y;
			// At least one pixel, so a thin line does not vanish. At scale 2 a height of 1.3 is
			// 2.6 pixels, rounded to 3, which is 1.5 units; a height of 0.2 still gets one pixel.
			Height = FMath::Max(std::floor(Height * Scale + 0.5f), 1.f) / Scale;
			Q.Top = (std::floor(Q.Top * Scale + Offset + 0.5f) - Offset) / Scale;
		}
		Q.Bottom = Q.Top - Height;
		// Both sides use the same texture column, so a strip can be stretched to any length
		// without showing its ends.
		Q.U0 = M.U;
		Q.V0 = M.V0;
		Q.U1 = M.U;
		Q.V1 = M.V1;
		Q.Page = float(M.AtlasSlice);
		Q.Color = Plan.Color;
		FVessaTextRect Rect;
		Rect.Left = Q.Left;
		Rect.Right = Q.Right;
		Rect.Bottom = Q.Bottom;
		Rect.Top = Q.Top;
		// The strip is not grown for field effects, and its own rectangle stands in for the
		// glyph's in Glyph paint boxes.
		EmitNormalLayers(Out, Q, Plan, Result.FontSizeOf(G), OwnerOf(I, Rect), false);
	}

	// In per-character mode a glyph's decoration also spans the undrawn glyphs (spaces) after it
	// on its line that carry the same mark.
	void EmitOwnDecorations(FEmitter& Out, int32 I)
	{
		const FVessaTextDisplayGlyph& G = Result.Glyphs[I];
		for (uint8 Kind = 0; Kind < 2; ++Kind)
		{
			if (!HasMark(G, Kind)) continue;
			float Left, Right;
			PenBox(G, Left, Right);
			for (int32 J = I + 1; J < DrawnEnd; ++J)
			{
				const FVessaTextDisplayGlyph& Next = Result.Glyphs[J];
				// Stops at the next drawn glyph, which brings its own decoration; going over it
				// would draw the line twice.
				if (Next.Line != G.Line || !HasMark(Next, Kind) || IsDrawn(Work.Glyphs[J].Draw)) break;
				float L, R;
				PenBox(Next, L, R);
				Left = FMath::Min(Left, L);
				Right = FMath::Max(Right, R);
			}
			EmitDecoration(Out, I, Kind, Left, Right);
		}
	}

	// Steps 10 and 11.
	void Emit()
	{
		FEmitter Out(Result, Params, Geometry, Work, RegionQuads);
		const bool bField = Params.bDistanceField && Params.bFieldEffects;
		for (int32 I = 0; I < Result.Glyphs.Num(); ++I)
		{
			const FVessaTextDisplayGlyph& G = Result.Glyphs[I];
			const FGlyphPlan& Plan = Work.Glyphs[I];
			if (!IsDrawn(Plan.Draw)) continue;
			// Noted before the glyph and its own decorations are emitted; what lies between these
			// and the later positions is the character's range. Vertices cover all its layers,
			// indices only the face region.
			const int32 FirstVertex = Out.GetNextVertex();
			const int32 FirstFace = Out.GetNextFaceIndex();
			const FVessaTextRect& Rect = Plan.Rect;
			const FQuadOwner Owner = OwnerOf(I, Rect);
			switch (Plan.Draw)
			{
			case EDraw::Normal:
			{
				FQuad Face = GlyphQuad(G, Plan, Rect);
				EmitNormalLayers(Out, Face, Plan, Result.FontSizeOf(G), Owner, bField);
				break;
			}
			case EDraw::SmallText: EmitSmallText(Out, G, Plan, Owner); break;
			case EDraw::Color: EmitColorGlyph(Out, G, Plan, Owner); break;
			default: break;
			}
			if (Params.bPerCharacterGeometry) EmitOwnDecorations(Out, I);
			if (Plan.CharIndex >= 0 && Ranges.IsValidIndex(Plan.CharIndex))
			{
				AddToRange(Ranges[Plan.CharIndex], Plan.CharIndex, FirstVertex, Out.GetNextVertex(), FirstFace, Out.GetNextFaceIndex());
			}
		}
		// Merged runs come after all the glyphs, so their vertices lie outside the character
		// ranges and, within a region, they are drawn over the glyphs.
		for (const FDecorationRun& Run : Work.Runs) EmitDecoration(Out, Run.Glyph, Run.Kind, Run.Left, Run.Right);
		// Characters that drew nothing point where they would have been.
		int32 Vertex = 0, Face = 0;
		for (int32 C = 0; C < Ranges.Num(); ++C)
		{
			FVessaUITextCharProperty& Range = Ranges[C];
			Range.CharIndex = C;
			if (Range.VertCount > 0)
			{
				Vertex = Range.StartVertIndex + Range.VertCount;
				Face = Range.StartTriangleIndex + Range.IndicesCount;
				continue;
			}
			// A space after a first character with 4 vertices and 6 face indices starts at 4 and 6
			// with counts of 0. Characters before the first drawn one point at 0.
			Range.StartVertIndex = Vertex;
			Range.StartTriangleIndex = Face;
		}
	}

	static void AddToRange(FVessaUITextCharProperty& Range, int32 Char, int32 VertexStart, int32 VertexEnd, int32 FaceStart, int32 FaceEnd)
	{
		if (Range.VertCount == 0)
		{
			Range.CharIndex = Char;
			Range.StartVertIndex = VertexStart;
			Range.VertCount = VertexEnd - VertexStart;
			Range.StartTriangleIndex = FaceStart;
			Range.IndicesCount = FaceEnd - FaceStart;
			return;
		}
		// Glyphs of one character: one range covering all of them.
		const int32 VertexLast = FMath::Max(Range.StartVertIndex + Range.VertCount, VertexEnd);
		const int32 FaceLast = FMath::Max(Range.StartTriangleIndex + Range.IndicesCount, FaceEnd);
		// Both ends were taken above from the old starts, so the starts may move now and the
		// counts follow. Vertices 0 to 4 joined with 8 to 12 become start 0, count 12, taking in
		// what lies between.
		Range.StartVertIndex = FMath::Min(Range.StartVertIndex, VertexStart);
		Range.StartTriangleIndex = FMath::Min(Range.StartTriangleIndex, FaceStart);
		Range.VertCount = VertexLast - Range.StartVertIndex;
		Range.IndicesCount = FaceLast - Range.StartTriangleIndex;
	}

	const FVessaTextLayoutResult& Result;
	const FVessaTextBuildParams& Params;
	FVessaUIGeometry& Geometry;
	TArray<FVessaUITextCharProperty>& Ranges;
	FWorkspace& Work;
	FLayerPlan Layers;
	bool bSmallText = false;
	bool bAnySlot = false;
	// Whether some glyph is underlined or struck through.
	bool bAnyMark = false;
	// Lines the glyphs and the line rectangles name.
	int32 LineCount = 0;
	float Grow = 0.f;
	int32 DrawnEnd = 0;
	int32 GlyphQuads = 0;
	// Glyphs are added by ApplyBudget and runs by Size; the emitter turns the sums into the start
	// of each region.
	int32 RegionQuads[NumRegions] = {};
	int32 SmallFacesDrawn = 0;
	int32 GlyphsPending = 0;
};
} // namespace

namespace VessaUI
{
void BuildTextGeometry(const FVessaTextLayoutResult& Result, const FVessaTextBuildParams& Params, FVessaUIGeometry& Geometry,
	TArray<FVessaUITextCharProperty>& CharRanges)
{
	FVessaUIStats::AddCounter(EVessaUIStatCounter::TextPaints, 1);
	// The thread is tested first, so other threads do not touch the shared flag. They, and a build
	// nested in another, work in the local workspace and pay for its allocations.
	const bool bShared = IsInGameThread() && !GWorkspace.bInUse;
	FWorkspace Local;
	FWorkspace& Work = bShared ? GWorkspace : Local;
	Work.bInUse = true;
	Work.Reset();
	// Cleared before the build, as Run fills in its counts only at the end.
	if (Params.SmallTextReport) *Params.SmallTextReport = FVessaTextSmallTextReport();
	FBuild(Result, Params, Geometry, CharRanges, Work).Run();
	Work.Release();
}

// Tells whether a text has overrun the limit since the program started, not whether the latest one
// did.
bool HasTextQuadLimitBeenHit()
{
	return GTextQuadLimitHit.load();
}
} // namespace VessaUI
