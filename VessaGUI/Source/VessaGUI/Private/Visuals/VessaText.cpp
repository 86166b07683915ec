/*
 * Holds a text's content, font, style and layout settings and turns changes to them into dirty
 * marks. A typical setter returns on an equal value, stores a new one, marks the vertex data it
 * affects and, where the measured size may change, the widget's layout. Changes in the font and
 * the rich-text data arrive through delegates that are bound when the widget starts and removed
 * when it stops or the text is destroyed. Attaching and detaching look after what depends on the
 * world and the canvas, such as culture notices and paint state. Inline images and emoji are
 * widgets that the text creates and must destroy itself.
 */
#include "Visuals/VessaText.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaUIRichTextCustomStyleData.h"
#include "Core/VessaUIRichTextImageData_BaseObject.h"
#include "Core/VessaWidget.h"
#include "Serialization/Archive.h"
#include "VessaGUICustomVersion.h"
#include "Dom/JsonObject.h"
#include "UObject/PackageJsonHooks.h"
#include "Visuals/VessaTextPaintDefaults.h"

namespace
{
constexpr uint32 PortFlagDuplicateForPIE = 0x1000;

// A float setter applies only when the new value is less or greater, so a NaN never lands.
bool FloatDiffersText(float Stored, float Value) { return Value < Stored || Value > Stored; }

// With the italic bit masked off, any bit that remains counts as bold, so a style with only italic
// set answers false.
bool HasBoldBit(EVessaUITextFontStyle Style) { return (uint8(Style) & ~uint8(EVessaUITextFontStyle::Italic)) != 0; }

// Going into or out of either type can change which glyphs are drawn, so SetOverflowType marks
// everything in that case.
bool CutsGlyphs(EVessaUITextOverflowType Type)
{
	return Type == EVessaUITextOverflowType::Truncate || Type == EVessaUITextOverflowType::MiddleEllipsis;
}
} // namespace

FVessaGradient VessaTextPaintDefaults::MakeTextPaintGradient()
{
	FVessaGradient Gradient;
	Gradient.Type = EVessaPaintType::Linear;
	// The stops are cleared, so the default gradient brings no colours of its own.
	Gradient.Stops.Reset();
	Gradient.Angle = 180.f;
	Gradient.Center = FVector2f(0.5f, 0.5f);
	Gradient.Shape = EVessaPaintRadialShape::Ellipse;
	Gradient.Size = EVessaPaintRadialSize::FarthestCorner;
	Gradient.Radius = FVector2f(0.5f, 0.5f);
	Gradient.Spread = EVessaPaintSpread::Pad;
	Gradient.Scale = 1.f;
	Gradient.Offset = 0.f;
	Gradient.Interpolation = EVessaPaintInterpolation::SRGB;
	return Gradient;
}

UVessaText::UVessaText()
{
	Text = FText::FromString(TEXT("New Text"));
	bRaycastTarget = false;
	Geometry->bIsTextGeometry = true;
	const FVessaGradient Gradient = VessaTextPaintDefaults::MakeTextPaintGradient();
	TextStyle.FacePaint.Gradient = Gradient;
	TextStyle.OutlinePaint.Gradient = Gradient;
	TextStyle.OverlayPaint.Gradient = Gradient;
	// The class default is made before any content can load; instances take the default font.
	if (!HasAnyFlags(RF_ClassDefaultObject))
	{
		Font = UVessaUIFontData_BaseObject::GetDefaultFont();
	}
}

UVessaText::~UVessaText() = default;

void UVessaText::MarkLayout()
{
	if (UVessaWidget* Widget = GetWidget())
	{
		UVessaWidget::MarkLayoutDirty(Widget, false);
	}
}

void UVessaText::InvalidateLayouts()
{
	Layout.Invalidate();
	// The measuring layout may not exist. When it does, it has to be dropped together with the
	// main one, or measuring would go on with old values.
	if (MeasureLayout)
	{
		MeasureLayout->Invalidate();
	}
}

void UVessaText::DestroyCreatedWidgets(TArray<UVessaWidget*>& Widgets)
{
	// Destroying may call back into the text; work on a detached copy.
	TArray<UVessaWidget*> Taken = std::move(Widgets);
	// The member reads as empty before the first widget is destroyed, so a callback finds nothing
	// left to destroy a second time.
	Widgets.Empty();
	for (UVessaWidget* Widget : Taken)
	{
		if (IsValid(Widget))
		{
			Widget->DestroyWidget();
		}
	}
}

void UVessaText::SetFont(UVessaUIFontData_BaseObject* Value)
{
	if (Font == Value)
	{
		return;
	}
	// The atlas reference and the registration belong to the old font, so both are given up before
	// Font is replaced.
	ReleaseFontAtlasReference();
	UnregisterFromFont();
	Font = Value;
	MarkTextureDirty();
	MarkVerticesDirty(true, true, true, true);
	RenderDirtyFlags |= RenderDirtyPropertyData;
	// Emoji come from the font's own EmojiData, so widgets made for the old font do not fit the
	// new one.
	DestroyCreatedWidgets(CreatedEmojiObjectArray);
	if (IsValid(Font))
	{
		RegisterWithFont();
	}
	MarkLayout();
}

void UVessaText::SetText(const FText& Value)
{
	// Only the displayed strings are compared, case included. Two texts that read the same count
	// as equal even if their localization keys differ, and the stored one is kept.
	if (Text.ToString().Equals(Value.ToString(), ESearchCase::CaseSensitive))
	{
		return;
	}
	Text = Value;
	MarkVerticesDirty(true, true, true, false);
	MarkLayout();
	// Inline images and emoji are widgets of their own: they must exist before the next pass
	// arranges the children.
	const bool bNeedsWidgetsNow = IsValid(RichTextImageData) || (IsValid(Font) && IsValid(Font->EmojiData));
	if (bNeedsWidgetsNow)
	{
		UpdateLayoutIfDirty();
	}
}

void UVessaText::SetFontSize(float Value)
{
	if (!FloatDiffersText(FontSize, Value)) return;
	FontSize = Value;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetFontSpace(FVector2D Value)
{
	if (!FloatDiffersText(float(FontSpace.X), float(Value.X)) && !FloatDiffersText(float(FontSpace.Y), float(Value.Y))) return;
	FontSpace = Value;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetFontStyle(EVessaUITextFontStyle Value)
{
	if (FontStyle == Value) return;
	// Worked out before FontStyle is overwritten, because switching bold off needs the full
	// rebuild as much as switching it on.
	const bool bAll = HasBoldBit(FontStyle) || HasBoldBit(Value);
	FontStyle = Value;
	if (bAll)
	{
		MarkVerticesDirty(true, true, true, true);
	}
	else
	{
		MarkVertexPositionDirty();
	}
	MarkLayout();
}

void UVessaText::SetUseKerning(bool Value)
{
	if (bUseKerning == Value) return;
	bUseKerning = Value;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetLigatures(bool Value)
{
	if (bLigatures == Value) return;
	bLigatures = Value;
	// A detached text only stores the value; its vertices are marked anyway when the widget
	// starts.
	if (IsAttached())
	{
		MarkVerticesDirty(true, true, true, false);
		MarkLayout();
	}
}

void UVessaText::SetParagraphHorizontalAlignment(EVessaUITextParagraphHorizontalAlign Value)
{
	if (HAlign == Value) return;
	HAlign = Value;
	// Alignment moves lines within the box and leaves the measured size alone, so no layout mark
	// follows here or for the vertical alignment.
	MarkVertexPositionDirty();
}

void UVessaText::SetParagraphVerticalAlignment(EVessaUITextParagraphVerticalAlign Value)
{
	if (VAlign == Value) return;
	VAlign = Value;
	MarkVertexPositionDirty();
}

void UVessaText::SetOverflowType(EVessaUITextOverflowType Value)
{
	if (OverflowType == Value) return;
	const bool bAll = CutsGlyphs(OverflowType) || CutsGlyphs(Value);
	OverflowType = Value;
	if (bAll)
	{
		MarkVerticesDirty(true, true, true, true);
	}
	else
	{
		MarkVertexPositionDirty();
	}
	MarkLayout();
}

void UVessaText::SetWrappingPolicy(ETextWrappingPolicy Value)
{
	if (WrappingPolicy == Value) return;
	WrappingPolicy = Value;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetPhraseWrap(EVessaTextPhraseWrap Value)
{
	if (PhraseWrap == Value) return;
	PhraseWrap = Value;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetTextStyle(const FVessaTextStyle& Value)
{
	if (TextStyle == Value) return;
	TextStyle = Value;
	MarkVerticesDirty(true, true, true, false);
	RenderDirtyFlags |= RenderDirtyPropertyData;
}

void UVessaText::SetPaint(FVessaTextPaint& Stored, const FVessaTextPaint& Value)
{
	if (Stored == Value) return;
	// Compared before Stored is overwritten. Gaining or losing a gradient marks all vertex data,
	// while a change that keeps the kind of paint, such as another plain colour, goes through the
	// cheaper PaintRefresh.
	const bool bGradientChanged = Stored.HasGradient() != Value.HasGradient();
	Stored = Value;
	if (!IsAttached()) return;
	if (bGradientChanged)
	{
		MarkVerticesDirty(true, true, true, true);
	}
	else
	{
		PaintRefresh();
	}
}

void UVessaText::SetOverlayBlend(EVessaTextOverlayBlend Value)
{
	if (TextStyle.OverlayBlend == Value) return;
	TextStyle.OverlayBlend = Value;
	if (IsAttached())
	{
		PaintRefresh();
	}
}

void UVessaText::SetPaintBoxes(EVessaTextPaintBox InHorizontal, EVessaTextPaintBox InVertical)
{
	if (TextStyle.PaintBoxHorizontal == InHorizontal && TextStyle.PaintBoxVertical == InVertical) return;
	TextStyle.PaintBoxHorizontal = InHorizontal;
	TextStyle.PaintBoxVertical = InVertical;
	if (IsAttached())
	{
		MarkVerticesDirty(true, true, true, true);
	}
}

void UVessaText::SetPaintParameter(float& Stored, float Value)
{
	if (!FloatDiffersText(Stored, Value)) return;
	Stored = Value;
	OnPaintParameterChanged();
}

void UVessaText::OnPaintParameterChanged()
{
	// Without a paint state there is nothing to refresh, and the caller has already stored the
	// value.
	if (!PaintState) return;
	// The shader reads the parameters from the paint row; baked paints need new vertex colours.
	if (!PaintState->bBaked)
	{
		UploadPaintTexels();
	}
	else if (IsAttached())
	{
		MarkVerticesDirty(false, false, false, true);
	}
}

void UVessaText::SetPaintCenterOffset(FVector2D Value)
{
	// Narrowed before the comparison because the stored offset holds floats; a double that rounds
	// to the stored value is no change.
	const FVector2f Narrow(float(Value.X), float(Value.Y));
	if (!FloatDiffersText(PaintCenterOffset.X, Narrow.X) && !FloatDiffersText(PaintCenterOffset.Y, Narrow.Y)) return;
	PaintCenterOffset = Narrow;
	OnPaintParameterChanged();
}

void UVessaText::SetFillProgress(float Value)
{
	// Clamping comes before the comparison, so 1.2 followed by 1.5 gives 1 both times and the
	// second call returns early.
	const float Clamped = FMath::Clamp(Value, 0.f, 1.f);
	if (!FloatDiffersText(FillProgress, Clamped)) return;
	FillProgress = Clamped;
	MarkVertexUVDirty();
}

void UVessaText::SetGlowBoost(float Value)
{
	// Negative values become 0; there is no upper limit.
	const float Clamped = FMath::Max(Value, 0.f);
	if (!FloatDiffersText(GlowBoost, Clamped)) return;
	GlowBoost = Clamped;
	MarkVerticesDirty(false, true, true, false);
}

void UVessaText::SetFillSegments(const TArray<FVessaTextFillSegment>& Value)
{
	// No comparison is made, so setting an equal array still marks the vertices.
	FillSegments = Value;
	MarkVerticesDirty(false, true, true, false);
}

void UVessaText::ClearFillSegments()
{
	if (FillSegments.IsEmpty()) return;
	FillSegments.Empty();
	MarkVerticesDirty(false, true, true, false);
}

void UVessaText::SetMargin(const FMargin& Value)
{
	if (!FloatDiffersText(Margin.Left, Value.Left) && !FloatDiffersText(Margin.Top, Value.Top) && !FloatDiffersText(Margin.Right, Value.Right) &&
		!FloatDiffersText(Margin.Bottom, Value.Bottom))
	{
		return;
	}
	Margin = Value;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetLineHeightPercentage(float Value)
{
	const float Clamped = FMath::Max(Value, 0.f);
	if (!FloatDiffersText(LineHeightPercentage, Clamped)) return;
	LineHeightPercentage = Clamped;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetWrapTextAt(float Value)
{
	const float Clamped = FMath::Max(Value, 0.f);
	if (!FloatDiffersText(WrapTextAt, Clamped)) return;
	WrapTextAt = Clamped;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetMinDesiredWidth(float Value)
{
	const float Clamped = FMath::Max(Value, 0.f);
	if (!FloatDiffersText(MinDesiredWidth, Clamped)) return;
	// Affects only the size the text asks for, so the layout is marked and the vertices are not.
	MinDesiredWidth = Clamped;
	MarkLayout();
}

void UVessaText::SetAutoWrapText(bool Value)
{
	if (bAutoWrapText == Value) return;
	bAutoWrapText = Value;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetTextTransform(EVessaUITextTransformPolicy Value)
{
	if (TextTransform == Value) return;
	TextTransform = Value;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetFlowDirection(EVessaTextFlowDirection Value)
{
	if (FlowDirection == Value) return;
	FlowDirection = Value;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetLanguage(const FString& Value)
{
	if (Language.Equals(Value, ESearchCase::CaseSensitive)) return;
	Language = Value;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetTabSize(float Value)
{
	const float Clamped = FMath::Max(Value, 0.f);
	if (!FloatDiffersText(TabSize, Clamped)) return;
	TabSize = Clamped;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetTextJustify(EVessaTextJustify Value)
{
	if (TextJustify == Value) return;
	TextJustify = Value;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetLastLineAlign(EVessaTextLastLineAlign Value)
{
	if (LastLineAlign == Value) return;
	LastLineAlign = Value;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetSmallTextRaster(EVessaTextSmallTextRaster Value)
{
	if (SmallTextRaster == Value) return;
	SmallTextRaster = Value;
	if (IsAttached())
	{
		// No layout mark follows, which holds only as long as the raster choice does not change
		// the measured size.
		MarkVerticesDirty(true, true, true, false);
	}
}

void UVessaText::SetUnderline(bool Value)
{
	if (bUnderline == Value) return;
	bUnderline = Value;
	MarkAllDirty();
	MarkLayout();
}

void UVessaText::SetStrikethrough(bool Value)
{
	if (bStrikethrough == Value) return;
	bStrikethrough = Value;
	MarkAllDirty();
	MarkLayout();
}

void UVessaText::SetBestFit(bool Value)
{
	if (bBestFit == Value) return;
	// A layout computed under the old setting must not be reused under the new one.
	InvalidateLayouts();
	bBestFit = Value;
	MarkVertexPositionDirty();
	MarkLayout();
}

void UVessaText::SetBestFitMinSize(float Value)
{
	const float Clamped = FMath::Max(Value, 1.f);
	if (!FloatDiffersText(BestFitMinSize, Clamped)) return;
	BestFitMinSize = Clamped;
	// The minimum counts only while best fit is on. Otherwise it is just stored, and SetBestFit
	// drops the layouts when the feature is switched on.
	if (bBestFit)
	{
		InvalidateLayouts();
		MarkVertexPositionDirty();
		MarkLayout();
	}
}

void UVessaText::SetOverrideMaterial(UMaterialInterface* Value)
{
	if (OverrideMaterial == Value) return;
	OverrideMaterial = Value;
	MarkVerticesDirty(true, true, true, false);
	MarkMaterialDirty();
}

void UVessaText::SetExpandMeshSize(float Value)
{
	if (!FloatDiffersText(ExpandMeshSize, Value)) return;
	ExpandMeshSize = Value;
	MarkVerticesDirty(false, true, true, false);
}

void UVessaText::SetDynamicPixelsPerUnit(float Value)
{
	if (!FloatDiffersText(DynamicPixelsPerUnit, Value)) return;
	DynamicPixelsPerUnit = Value;
	MarkVerticesDirty(false, true, true, false);
}

void UVessaText::SetRichText(bool Value)
{
	if (bRichText == Value) return;
	bRichText = Value;
	// Plain text places no inline images, so their widgets go at once instead of waiting for the
	// next rebuild.
	if (!bRichText)
	{
		DestroyCreatedWidgets(CreatedRichTextImageObjectArray);
	}
	MarkVerticesDirty(true, true, true, true);
	MarkLayout();
}

void UVessaText::SetRichTextTagFilterFlags(int32 Value)
{
	if (RichTextTagFilterFlags == Value) return;
	RichTextTagFilterFlags = Value;
	// The enum value is a bit position and not a mask. If it were 3, the mask would be 8: a Value
	// of 7 would remove the image widgets and 15 would keep them.
	if ((Value & (1 << int32(EVessaUIText_RichTextTagFilterFlags::Image))) == 0)
	{
		DestroyCreatedWidgets(CreatedRichTextImageObjectArray);
	}
	MarkVerticesDirty(true, true, true, true);
	MarkLayout();
}

void UVessaText::SetRichTextCustomStyleData(UVessaUIRichTextCustomStyleData* Value)
{
	if (RichTextCustomStyleData == Value) return;
	// Removal goes through the object the handle was taken from, which need not be the one the
	// property names. Resetting the handle afterwards matters too, because BindRichTextDataNotices
	// binds only while the handle is invalid.
	if (UVessaUIRichTextCustomStyleData* Bound = BoundCustomStyleData.Get())
	{
		Bound->OnDataChange.Remove(RichTextCustomStyleDataHandle);
	}
	RichTextCustomStyleDataHandle.Reset();
	BoundCustomStyleData.Reset();
	RichTextCustomStyleData = Value;
	if (PaintState)
	{
		PaintState->bTagsStale = true;
	}
	MarkVerticesDirty(true, true, true, true);
	MarkLayout();
}

void UVessaText::SetRichTextImageData(UVessaUIRichTextImageData_BaseObject* Value)
{
	if (RichTextImageData == Value) return;
	if (UVessaUIRichTextImageData_BaseObject* Bound = BoundImageData.Get())
	{
		Bound->OnDataChange.Remove(RichTextImageDataHandle);
	}
	RichTextImageDataHandle.Reset();
	BoundImageData.Reset();
	RichTextImageData = Value;
	// Only a null or dying asset removes the widgets here; swapping one live asset for another
	// leaves them in place.
	if (!IsValid(RichTextImageData))
	{
		DestroyCreatedWidgets(CreatedRichTextImageObjectArray);
	}
	MarkVerticesDirty(true, true, true, true);
	MarkLayout();
}

void UVessaText::MarkAllDirty()
{
	InvalidateLayouts();
	// The flags are set directly instead of through the mark methods, so the widget is notified
	// once, at the end.
	VertexDirtyFlags |= VertexDirtyPosition | VertexDirtyUV | VertexDirtyTriangles | VertexDirtyTexture | VertexDirtyMaterial;
	RenderDirtyFlags |= RenderDirtyAll;
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->MarkWidgetDirty(true);
	}
}

void UVessaText::MarkTextureDirty()
{
	// Cached layouts are dropped along with the texture, so that none is reused with glyphs placed
	// in the old one.
	InvalidateLayouts();
	Super::MarkTextureDirty();
}

bool UVessaText::UsesPixelSnappedVertices() const
{
	// Without a valid font the text counts as pixel-snapped.
	return IsValid(Font) ? Font->UsesVertexColorDirectly() : true;
}

// Font binding ------------------------------------------------------------------------------

void UVessaText::RegisterWithFont()
{
	// A repeated call for the same font does nothing, so SetFont and OnWidgetStarted may both come
	// here without binding the delegates twice. RegisteredFont records where the registration
	// went, since Font may change in the meantime.
	if (bFontRegistered && RegisteredFont.Get() == Font)
	{
		return;
	}
	if (bFontRegistered)
	{
		UnregisterFromFont();
	}
	if (!IsValid(Font))
	{
		return;
	}
	bFontRegistered = true;
	RegisteredFont = Font.Get();
	Font->RegisterRenderText(this);
	// The lambdas hold a weak pointer, so a font that outlives this text finds null instead of a
	// destroyed object.
	const TWeakObjectPtr<UVessaText> Weak(this);
	FontDataChangedHandle = Font->OnFontDataChanged.AddLambda([Weak] {
		if (UVessaText* Self = Weak.Get())
		{
			Self->DestroyCreatedWidgets(Self->CreatedEmojiObjectArray);
			Self->InvalidateLayouts();
			Self->MarkVerticesDirty(true, true, true, true);
		}
	});
	GlyphsRasterizedHandle = Font->OnGlyphsRasterized.AddLambda([Weak] {
		if (UVessaText* Self = Weak.Get())
		{
			Self->OnFontGlyphsReady();
		}
	});
	FontEffectsChangedHandle = Font->OnFontEffectsChanged.AddLambda([Weak] {
		UVessaText* Self = Weak.Get();
		// Effect changes concern coverage glyphs alone. A text that has drawn none and waits for
		// none, or is detached, ignores the notice.
		if (Self && (Self->CoverageFacesDrawn > 0 || Self->CoverageGlyphsPending > 0) && Self->IsAttached())
		{
			Self->MarkVerticesDirty(true, true, true, false);
		}
	});
}

void UVessaText::UnregisterFromFont()
{
	// No glyphs-ready notice reaches an unregistered text, so it has nothing left to wait for.
	bLayoutUsedPendingGlyphs = false;
	ReleaseFontAtlasReference();
	if (!bFontRegistered)
	{
		return;
	}
	// A font that is already gone resolves to null and its delegates went with it, so only the
	// text's own handles are left to clear.
	if (UVessaUIFontData_BaseObject* Registered = RegisteredFont.Get())
	{
		Registered->UnregisterRenderText(this);
		Registered->OnFontDataChanged.Remove(FontDataChangedHandle);
		Registered->OnGlyphsRasterized.Remove(GlyphsRasterizedHandle);
		Registered->OnFontEffectsChanged.Remove(FontEffectsChangedHandle);
	}
	FontDataChangedHandle.Reset();
	GlyphsRasterizedHandle.Reset();
	FontEffectsChangedHandle.Reset();
	RegisteredFont.Reset();
	bFontRegistered = false;
}

void UVessaText::OnFontChanged()
{
	if (!IsValid(Font)) return;
	InvalidateLayouts();
	MarkVerticesDirty(true, true, true, true);
	MarkLayout();
}

void UVessaText::OnFontTextureChanged()
{
	if (!IsValid(Font)) return;
	MarkVerticesDirty(true, true, true, true);
	MarkTextureDirty();
	// Assigned at once, so the geometry does not keep the old texture until the next rebuild.
	Geometry->Texture = Font->GetFontTexture();
	RenderDirtyFlags |= RenderDirtyPropertyData;
}

void UVessaText::BindRichTextDataNotices()
{
	const TWeakObjectPtr<UVessaText> Weak(this);
	// A valid handle means the notice is already bound, so repeated calls add no second lambda.
	// The bound object is remembered because the property can point elsewhere by the time the
	// lambda is removed.
	if (IsValid(RichTextImageData) && !RichTextImageDataHandle.IsValid())
	{
		BoundImageData = RichTextImageData.Get();
		RichTextImageDataHandle = RichTextImageData->OnDataChange.AddLambda([Weak] {
			if (UVessaText* Self = Weak.Get())
			{
				Self->InvalidateLayouts();
				Self->MarkVerticesDirty(true, true, true, true);
				Self->MarkLayout();
			}
		});
	}
	if (IsValid(RichTextCustomStyleData) && !RichTextCustomStyleDataHandle.IsValid())
	{
		BoundCustomStyleData = RichTextCustomStyleData.Get();
		RichTextCustomStyleDataHandle = RichTextCustomStyleData->OnDataChange.AddLambda([Weak] {
			if (UVessaText* Self = Weak.Get())
			{
				Self->OnRichTextCustomStyleChanged();
				Self->MarkLayout();
			}
		});
	}
}

void UVessaText::UnbindRichTextDataNotices()
{
	// The weak pointers give null for an asset that has been collected; its handle is then merely
	// cleared.
	if (UVessaUIRichTextImageData_BaseObject* Bound = BoundImageData.Get())
	{
		Bound->OnDataChange.Remove(RichTextImageDataHandle);
	}
	if (UVessaUIRichTextCustomStyleData* Bound = BoundCustomStyleData.Get())
	{
		Bound->OnDataChange.Remove(RichTextCustomStyleDataHandle);
	}
	RichTextImageDataHandle.Reset();
	RichTextCustomStyleDataHandle.Reset();
	BoundImageData.Reset();
	BoundCustomStyleData.Reset();
}

void UVessaText::OnCultureChanged_Implementation()
{
	InvalidateLayouts();
	// Kept and Text are the same value, so SetText would find them equal and return. Emptying Text
	// first lets the call go through and mark vertices and layout. For a text that reads as empty
	// SetText still returns early, and only the layouts are dropped.
	const FText Kept = Text;
	Text = FText::GetEmpty();
	SetText(Kept);
}

// Lifecycle ---------------------------------------------------------------------------------

void UVessaText::BeginDestroy()
{
	Super::BeginDestroy();
	// Repeats the clean-up of stopping and detaching, so a text destroyed without either still
	// gives back its font registration, data notices and paint state.
	ResetSmallText();
	UnregisterFromFont();
	UnbindRichTextDataNotices();
	ReleasePaintState();
}

namespace VessaTextPackageJson
{
// Packages read their properties without calling Serialize, so the version-6 raycast rule is
// applied here as well: the entry tells whether the saved data stored the flag, which then wins
// as it does when the rule runs before the properties are read.
const bool bRegistered = []()
{
	FPackageJsonHooks Hooks;
	Hooks.Import = [](UObject* Object, const FJsonObject& Entry, const FString&)
	{
		// The cast relies on the hook being registered for the VessaText class below.
		UVessaText* Text = static_cast<UVessaText*>(Object);
		// From this version on, a missing flag means the present default of false, so there is
		// nothing to correct.
		if (Text->GetLinkerCustomVersion(FVessaGUICustomVersion::GUID) >= FVessaGUICustomVersion::TextNotRaycastTargetByDefault)
		{
			return;
		}
		const TSharedPtr<FJsonObject>* Properties = nullptr;
		// In older data a missing flag stands for the old default, so it becomes true; a stored
		// value, true or false, is left alone.
		if (!(Entry.TryGetObjectField(TEXT("Properties"), Properties) && Properties && (*Properties)->HasField(TEXT("bRaycastTarget"))))
		{
			Text->SetRaycastTarget(true);
		}
	};
	UE::CoreUObject::RegisterPackageJsonHooks(TEXT("/Script/VessaGUI.VessaText"), std::move(Hooks));
	// The value itself has no use; initialising a static from it makes the registration run when
	// the module loads.
	return true;
}();
}

void UVessaText::Serialize(FArchive& Ar)
{
	Ar.UsingCustomVersion(FVessaGUICustomVersion::GUID);
	// Texts saved before they stopped being raycast targets by default load as targets unless
	// their data says otherwise; copies made for play in the editor carry their own value.
	if (Ar.IsLoading() && Ar.IsPersistent() && !Ar.HasAnyPortFlags(PortFlagDuplicateForPIE) &&
		Ar.CustomVer(FVessaGUICustomVersion::GUID) < FVessaGUICustomVersion::TextNotRaycastTargetByDefault)
	{
		// Has to precede Super::Serialize, which reads the properties and lets a stored value
		// overwrite this one.
		bRaycastTarget = true;
	}
	Super::Serialize(Ar);
}

void UVessaText::OnWidgetStarted()
{
	VertexDirtyFlags |= VertexDirtyPosition | VertexDirtyUV | VertexDirtyTriangles;
	if (IsValid(Font))
	{
		Font->InitFont();
		// Does nothing if SetFont has already registered the text with this font.
		RegisterWithFont();
	}
	BindRichTextDataNotices();
}

void UVessaText::OnWidgetStopped()
{
	if (IsValid(Font))
	{
		UnregisterFromFont();
	}
	UnbindRichTextDataNotices();
	DestroyCreatedWidgets(CreatedRichTextImageObjectArray);
}

void UVessaText::OnAttached()
{
	Super::OnAttached();
	BindSmallTextSettingsListener();
	RenderDirtyFlags |= RenderDirtyColor | RenderDirtyTransform;
	// Registering needs a world. The flag prevents a second registration on a repeated attach and
	// lets OnDetached undo only what was done.
	if (!bCultureRegistered && GetWorld())
	{
		UVessaUIManagerWorldSubsystem::RegisterVessaUICultureChangedEvent(this);
		bCultureRegistered = true;
	}
}

void UVessaText::OnDetached()
{
	ResetSmallText();
	ReleasePaintState();
	ReleaseFontAtlasReference();
	ParkedAtlasReference.Reset();
	if (bCultureRegistered)
	{
		UVessaUIManagerWorldSubsystem::UnregisterVessaUICultureChangedEvent(this);
		bCultureRegistered = false;
	}
}

void UVessaText::OnPixelSnappingChanged()
{
	if (IsAttached())
	{
		MarkVerticesDirty(true, true, true, false);
	}
}

void UVessaText::OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged)
{
	(void)bPivotChanged;
	(void)bWidthChanged;
	(void)bHeightChanged;
	// The three flags make no difference: a new pivot, width or height each marks positions and
	// texture coordinates.
	MarkVertexPositionDirty();
	MarkVertexUVDirty();
}

void UVessaText::OnRenderCanvasChanged(UVessaCanvas* OldCanvas, UVessaCanvas* NewCanvas, UVessaWidget* Widget)
{
	Super::OnRenderCanvasChanged(OldCanvas, NewCanvas, Widget);
	MarkAllDirty();
	ResetSmallText();
	// The counts describe what was drawn on the old canvas. At zero they also keep the
	// font-effects notice from marking this text until coverage glyphs turn up again.
	CoverageFacesDrawn = 0;
	CoverageGlyphsPending = 0;
	ReleaseFontAtlasReference();
	ParkedAtlasReference.Reset();
	// Paint rows belong to one manager's texture; a text moving to another must take new ones.
	if (PaintState)
	{
		UVessaWidget* NewWidget = NewCanvas ? NewCanvas->GetWidget() : nullptr;
		UVessaUIManagerWorldSubsystem* Manager = NewWidget ? UVessaUIManagerWorldSubsystem::GetForObject(NewWidget) : nullptr;
		// Losing the canvas, its widget or the manager gives the rows back as well, while a move
		// between two canvases of one manager keeps them.
		if (!Manager || PaintState->Owner.Get() != Manager) ReleasePaintRows();
	}
}
