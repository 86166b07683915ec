/*
 * Gathers what the text mesh builder needs and keeps the font's coverage atlas referenced while
 * the built geometry draws from it. An update runs in a fixed order: layout, paints, small text
 * state, build parameters, mesh, and then the atlas reference chosen from what the build reported.
 * That reference can be parked and is taken back before a later update if the font still has the
 * same coverage generation. Style values also go to the widget's data row, as a packed block apart
 * from the vertices.
 */
#include "Visuals/VessaText.h"

#include "Core/VessaGUISettings.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaCanvasPixelSnapping.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaWidget.h"
#include "Text/VessaTextBuildParams.h"

#include <cmath>
#include <cstring>

namespace
{
bool IsBoldStyle(EVessaUITextFontStyle Style)
{
	return Style == EVessaUITextFontStyle::Bold || Style == EVessaUITextFontStyle::BoldAndItalic;
}
} // namespace

// The default font is stored in Font itself, so the calls that follow see it as if it had been
// assigned. With no default font either, the result is null and Geometry keeps its previous font.
UTexture* UVessaText::GetTextureToCreateGeometry()
{
	if (!IsValid(Font))
	{
		Font = UVessaUIFontData_BaseObject::GetDefaultFont();
	}
	if (!IsValid(Font))
	{
		return nullptr;
	}
	Font->InitFont();
	Geometry->Font = Font.Get();
	return Font->GetFontTexture();
}

UMaterialInterface* UVessaText::GetMaterialToCreateGeometry()
{
	// A valid override wins before the font is looked at, so on this path Font is neither replaced
	// by the default nor initialised here.
	if (IsValid(OverrideMaterial))
	{
		return OverrideMaterial;
	}
	if (!IsValid(Font))
	{
		Font = UVessaUIFontData_BaseObject::GetDefaultFont();
	}
	if (!IsValid(Font))
	{
		return nullptr;
	}
	Font->InitFont();
	return Font->GetFontMaterial();
}

// Moves this text's one generation reference. With the font unchanged, going from 3 to 4 is a
// single call (3, 4); with another font, the old one gets (3, 0) and the new one (0, 4). Id 0
// means no reference.
void UVessaText::SetFontAtlasReference(UVessaUIFontData_BaseObject* InFont, int32 Id)
{
	UVessaUIFontData_BaseObject* Held = AtlasReference.Font.Get();
	if (Held == InFont && AtlasReference.Id == Id)
	{
		return;
	}
	const bool bSameFont = Held == InFont;
	if (!bSameFont && Held)
	{
		Held->UpdateCoverageGenerationReference(AtlasReference.Id, 0);
	}
	if (InFont)
	{
		InFont->UpdateCoverageGenerationReference(bSameFont ? AtlasReference.Id : 0, Id);
	}
	AtlasReference.Font = InFont;
	// A null font is stored with id 0, so a font set later starts from "no reference" and not from
	// a stale number.
	AtlasReference.Id = InFont ? Id : 0;
}

void UVessaText::ReleaseFontAtlasReference()
{
	if (UVessaUIFontData_BaseObject* Held = AtlasReference.Font.Get())
	{
		Held->UpdateCoverageGenerationReference(AtlasReference.Id, 0);
	}
	AtlasReference = FAtlasReference();
}

// Gives the reference up but remembers font and generation, so OnBeforeCreateOrUpdateGeometry can
// try to take it again. When nothing is held, a reference parked earlier is left as it is.
void UVessaText::ParkFontAtlasReference()
{
	// Copied first, because the release below clears AtlasReference.
	const FAtlasReference Kept = AtlasReference;
	ReleaseFontAtlasReference();
	if (Kept.Font.IsValid() && Kept.Id != 0)
	{
		ParkedAtlasReference = Kept;
	}
}

void UVessaText::OnBeforeCreateOrUpdateGeometry()
{
	if (IsValid(Font))
	{
		RegisterWithFont();
	}
	if (ParkedAtlasReference.IsSet())
	{
		// Taken out and cleared before the check, so a parked reference is used up once, whichever
		// branch follows.
		const FAtlasReference Parked = *ParkedAtlasReference;
		ParkedAtlasReference.Reset();
		UVessaUIFontData_BaseObject* ParkedFont = Parked.Font.Get();
		// The parked reference is worthless if the font is gone, was swapped, or has moved on, for
		// example parked at generation 3 while the font is now at 4.
		if (!ParkedFont || ParkedFont != Font || Parked.Id != ParkedFont->GetCoverageGeneration())
		{
			// The atlas the geometry drew from is gone: its coverage quads must be rebuilt.
			MarkVerticesDirty(true, true, true, false);
		}
		else
		{
			SetFontAtlasReference(ParkedFont, Parked.Id);
		}
	}
	if (bRichText)
	{
		BindRichTextDataNotices();
	}
}

// Needs a valid Font, which is used unchecked. Out receives pointers to FillSegments, to the
// caller's TagColors and to gradients inside PaintState, so all of these must stay alive and
// unchanged until the build is done.
void UVessaText::BuildRenderParams(FVessaTextBuildParams& Out, TArray<FVessaTextTagColor>& TagColors)
{
	UVessaWidget* Widget = GetWidget();
	UVessaCanvas* Canvas = Widget ? Widget->GetRenderCanvas() : nullptr;
	FVessaFontRenderParams Metrics;
	Font->GetRenderParams(Metrics, ExpandMeshSize);

	Out.Slant = Metrics.ItalicShear;
	Out.bWriteNormals = Canvas && Canvas->GetActualRequireNormalAndTangent();
	Out.Color = GetFinalColor();
	Out.Alpha = Widget ? Widget->GetInheritedContentTint().A * Widget->GetFinalRenderOpacity() : 1.f;
	Out.FillSegments = &FillSegments;
	Out.FillProgress = FillProgress;
	Out.GlowBoost = GlowBoost;
	// Fonts without a distance field get underlay and outline as colours and sizes. Distance-field
	// fonts get layer flags and extents further down instead.
	if (!Metrics.bDistanceField)
	{
		Out.UnderlayColor = TextStyle.UnderlayColor;
		Out.UnderlayOffset = TextStyle.UnderlayOffset;
		Out.OutlineColor = TextStyle.OutlineColor;
		Out.OutlineWidth = TextStyle.OutlineWidth;
	}
	TagColors.Reset();
	for (const FTagColorOverride& Entry : TagColorOverrides)
	{
		TagColors.Add({Entry.TagIndex, Entry.Color});
	}
	Out.TagColors = TagColors.IsEmpty() ? nullptr : &TagColors;
	Out.bPerCharacterGeometry = HasPerCharacterAnimation();
	if (Metrics.bDistanceField)
	{
		const bool bEffects = TextStyle.HasEffects();
		// Rich text takes the bold offset whatever FontStyle says, so the extents leave room for
		// bold runs inside it.
		const float T = (bRichText || IsBoldStyle(FontStyle)) ? Metrics.BoldOffset : 0.f;
		float J = GlowBoost;
		// The strongest boost of the text and its segments sets one extent for all: 0.2 on the
		// text with segments at 0.5 and 0.1 gives 0.5.
		for (const FVessaTextFillSegment& Segment : FillSegments) J = FMath::Max(J, Segment.GlowBoost);
		Out.bDistanceField = true;
		Out.bFieldEffects = bEffects;
		Out.bOutlineLayer = (TextStyle.OutlineColor.A != 0 && TextStyle.OutlineWidth > 0.f) || (TextStyle.GlowColor.A != 0 && TextStyle.GlowWidth > 0.f);
		Out.BoldDilation = Metrics.BoldOffset;
		// X is the extent without glow boost, Y the one with the strongest boost, or 0 when the
		// style has no effects.
		Out.EffectExtents = FVector2f(TextStyle.GetEffectExtent(T, 0.f), bEffects ? TextStyle.GetEffectExtent(T, J) : 0.f);
		Out.FieldParams.Spread = float(Metrics.SampleFontSize);
		Out.FieldParams.AtlasMargin = Metrics.DistanceFieldRadius;
		Out.FieldParams.MarginTaken = Metrics.DistanceFieldSpread;
		Out.FieldParams.TexelSize = Metrics.AtlasTexelSize;
		Out.bUnderlayLayer = TextStyle.UnderlayColor.A != 0;
	}
	// The paint block: style paints share builder slot 1, tag gradients take slots 2..9. A slot is
	// handed over only where something can draw it: baked colours, or a shared row the shader reads.
	if (PaintState && (PaintState->bBaked || PaintState->PaintRow >= 0))
	{
		const FVessaTextPaintState& State = *PaintState;
		auto SlotGradient = [&State](int32 K) { return State.IsSlotInUse(K) ? &State.Slots[K].Gradient : nullptr; };
		FVessaTextPaintSlot& Style = Out.PaintSlots[1];
		Style.FaceGradient = SlotGradient(0);
		Style.OutlineGradient = SlotGradient(1);
		Style.OverlayGradient = SlotGradient(2);
		Style.BoxHorizontal = TextStyle.PaintBoxHorizontal;
		Style.BoxVertical = TextStyle.PaintBoxVertical;
		Style.Aspect = State.PaintBoxAspect;
		for (int32 K = 0; K < FVessaTextPaintState::NumTagSlots; ++K)
		{
			// The offset of 2 must match the one RefreshPaints adds when it fills TagPaintIndices;
			// otherwise characters would pick up another tag's gradient.
			FVessaTextPaintSlot& Tag = Out.PaintSlots[2 + K];
			Tag.FaceGradient = SlotGradient(FVessaTextPaintState::FirstTagSlot + K);
			Tag.BoxHorizontal = EVessaTextPaintBox::Run;
			Tag.BoxVertical = EVessaTextPaintBox::Run;
			Tag.Aspect = 1.f;
		}
		Out.PaintSlotOfKey = State.TagPaintIndices;
		Out.bPaintOnCpu = State.bBaked;
		// A NaN or infinite value falls back to the neutral one, 0 for phase and offsets and 1 for
		// scale, before it can reach vertex colours.
		auto Finite = [](float V, float Fallback) { return std::isfinite(V) ? V : Fallback; };
		Out.PaintTransform.Phase = Finite(FacePaintPhase, 0.f);
		Out.PaintTransform.AngleOffset = Finite(PaintAngleOffset, 0.f);
		Out.PaintTransform.CenterOffset = FVector2f(Finite(PaintCenterOffset.X, 0.f), Finite(PaintCenterOffset.Y, 0.f));
		Out.PaintTransform.Scale = Finite(PaintScale, 1.f);
	}
	// Passing opaque white through the colour calculation leaves just the tint; a tint alpha of 51
	// gives a TextAlpha of 0.2.
	const FColor Tint = GetFinalColorOf(FColor(255, 255, 255, 255));
	Out.PaintBaseColor = Tint;
	Out.TextAlpha = Tint.A / 255.f;
}

void UVessaText::OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged,
	bool bVertexColorChanged)
{
	if (!bTriangleChanged && !bVertexPositionChanged && !bVertexUVChanged && !bVertexColorChanged)
	{
		return;
	}
	// Must come first: RefreshPaints reads the layout result's paint keys, serial and box sizes.
	UpdateLayoutIfDirty();
	UVessaWidget* Widget = GetWidget();
	if (!IsValid(Font) || !Widget || !Widget->GetRenderCanvas())
	{
		// Nothing can be built without font, widget or canvas, so the counters drop to zero and
		// the atlas generation is no longer held.
		CoverageFacesDrawn = 0;
		CoverageGlyphsPending = 0;
		ReleaseFontAtlasReference();
		return;
	}
	// Runs before BuildRenderParams, which stores pointers into the slots that this call may
	// refill or free.
	RefreshPaints();
	UpdateSmallTextState();
	FVessaTextBuildParams Params;
	TArray<FVessaTextTagColor> TagColors;
	BuildRenderParams(Params, TagColors);
	if (SmallTextState == EVessaTextSmallTextState::Coverage)
	{
		const UVessaGUISettings* Settings = GetDefault<UVessaGUISettings>();
		Params.bSmallTextRaster = true;
		Params.SmallTextFont = Font;
		Params.SmallTextRasterScale = SmallTextPixelScale;
		// Glyphs are rasterised at the scale kept while the text moves within a percent of it, so
		// that a small drift does not re-render every glyph; placement follows the current scale.
		Params.SmallTextSizeScale = CoveragePixelScale;
		Params.SmallTextMaxPixelSize = Font->GetSmallTextMaxPixelSize();
		Params.SmallTextPixelOffset = SmallTextPixelOffset;
		Params.SmallTextContrast = Settings->SmallTextContrast;
		Params.bSmallTextToRenderTarget = bSmallTextToRenderTarget;
		Params.SmallTextEffectFace = Settings->SmallTextEffectFace;
		Params.SmallTextOutlineWidth = TextStyle.OutlineColor.A != 0 && TextStyle.OutlineWidth > 0.f ? TextStyle.OutlineWidth : 0.f;
	}
	FVessaTextSmallTextReport Report;
	// Points at a local variable, so Params must not be kept beyond this call.
	Params.SmallTextReport = &Report;
	Layout.UpdateAndBuildGeometry(InGeometry, Params);
	// The builder writes every stream of every vertex, the positions in the widget's own space
	// among them, whatever asked for the rebuild: a colour change alone (a parent fading in)
	// would otherwise leave the text drawn at the canvas origin until the widget next moves.
	VertexDirtyFlags |= VertexDirtyPosition;
	CoverageFacesDrawn = Report.FacesDrawn;
	CoverageGlyphsPending = Report.GlyphsPending;
	// The reference follows what was really drawn: a build that used no coverage faces lets go of
	// the atlas even if small text was asked for.
	if (CoverageFacesDrawn > 0)
	{
		SetFontAtlasReference(Font, Font->GetCoverageGeneration());
	}
	else
	{
		ReleaseFontAtlasReference();
	}
	const int32 Triangles = InGeometry.Indices.Num() / 3;
	// The build can change the number of triangles although the caller did not announce it, for
	// example from 20 to 24. The flag then makes the index change known as well.
	if (!bTriangleChanged && Triangles != LastTriangleCount)
	{
		VertexDirtyFlags |= VertexDirtyTriangles;
	}
	LastTriangleCount = Triangles;
	// Coverage glyphs are made on the pixel grid already; moving them again would blur them.
	if (Layout.GetParams().bPixelSnap && SmallTextState != EVessaTextSmallTextState::Coverage)
	{
		VessaUI::SnapTextGeometryToPixels(Widget->GetRenderCanvas(), InGeometry, Layout.GetCharProperties(), this);
	}
}

uint8 UVessaText::GetFontPropertyData() const
{
	return IsValid(Font) ? Font->GetRenderKind() : 0;
}

void UVessaText::PackStyleBlock(const FVessaTextStyle& Style, uint32 OutWords[9])
{
	// The first fourteen fields of the style in declaration order, packed without padding.
	uint8 Block[60] = {};
	// Copies raw bits, so floats and colours enter the block unconverted. The fifteen writes of
	// four bytes fill its 60 bytes exactly, with UnderlayOffset taking two of them.
	auto Put = [&Block](int32 Offset, const void* Source, size_t Bytes) { std::memcpy(Block + Offset, Source, Bytes); };
	Put(0, &Style.FaceSoftness, 4);
	Put(4, &Style.FaceDilate, 4);
	Put(8, &Style.OutlineColor, 4);
	Put(12, &Style.OutlineWidth, 4);
	Put(16, &Style.OutlineSoftness, 4);
	Put(20, &Style.UnderlayColor, 4);
	Put(24, &Style.UnderlayOffset.X, 4);
	Put(28, &Style.UnderlayOffset.Y, 4);
	Put(32, &Style.UnderlaySoftness, 4);
	Put(36, &Style.UnderlayDilate, 4);
	Put(40, &Style.GlowColor, 4);
	Put(44, &Style.GlowWidth, 4);
	Put(48, &Style.GlowPower, 4);
	Put(52, &Style.FillDimAlpha, 4);
	Put(56, &Style.FillFadeWidth, 4);
	VessaEncodeWidgetDataBlock(Block, OutWords);
}

void UVessaText::WritePropertyData(UVessaUIDataAsTexture* DataTexture)
{
	// A negative DataRow means the text has no row to write to.
	if (DataRow < 0 || !DataTexture)
	{
		return;
	}
	uint32 Words[9];
	PackStyleBlock(TextStyle, Words);
	WriteDataRowColumns(DataTexture, 4, Words, 9);
}
