#include "Visuals/VessaText.h"

#include "HAL/ThreadScratch.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaHierarchyStamp.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIRichTextCustomStyleData.h"
#include "Core/VessaUIRichTextImageData_BaseObject.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidget.h"
#include "CoreGlobals.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/TextLocalizationManager.h"
#include "Materials/MaterialInterface.h"

namespace
{
// Measured sizes within this of the room still fit: layout sums are not exact.
constexpr float FitTolerance = 0.0001f;
const FName ShadeMarkerName(TEXT("VessaUI_ShadeMarker"));

// Whether a material is the plug-in's text shader (which draws colour and coverage glyphs).
// Without a material to ask, the built-in shader draws the text. Parameter queries walk the
// material's parents, so each material is asked once per frame; an answer that came from a
// material sets bOutPerFrame, as it holds for this frame only.
bool IsTextShaderMaterial(const UMaterialInterface* Material, bool& bOutPerFrame)
{
	if (!IsValid(Material))
	{
		return true;
	}
	bOutPerFrame = true;
	static uint64 CachedFrame = ~uint64(0);
	// Weak keys: a material freed and another made at its address within a frame is not confused.
	static TMap<TWeakObjectPtr<const UMaterialInterface>, bool> Answers;
	if (CachedFrame != GFrameCounter)
	{
		CachedFrame = GFrameCounter;
		Answers.Reset();
	}
	const TWeakObjectPtr<const UMaterialInterface> Key(Material);
	if (const bool* Known = Answers.Find(Key))
	{
		return *Known;
	}
	float Marker = 0.f;
	const bool bCapable = Material->GetScalarParameterValue(ShadeMarkerName, Marker) && Marker > 0.5f;
	Answers.Add(Key, bCapable);
	return bCapable;
}

bool IsDefaultUIMaterialListed()
{
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	return Settings && !Settings->DefaultUIMaterial.IsNull();
}

// Whether the material a text draws with takes colour and coverage glyphs; the canvas is the one
// that draws the text, which the refresh has found already.
bool IsCoverageCapableMaterialFor(UMaterialInterface* OverrideMaterial, UVessaUIFontData_BaseObject* Font, UVessaCanvas* Canvas, bool& bOutPerFrame)
{
	if (IsValid(OverrideMaterial)) return IsTextShaderMaterial(OverrideMaterial, bOutPerFrame);
	if (IsValid(Font))
	{
		if (UMaterialInterface* FontMaterial = Font->GetFontMaterial(); IsValid(FontMaterial)) return IsTextShaderMaterial(FontMaterial, bOutPerFrame);
	}
	if (!Canvas) return true;
	// The plug-in's own renderer draws a canvas without materials with the built-in text shader.
	if (GetDefault<UVessaUISettings>()->bUseBuiltInUIShader && Canvas->IsRenderedByVessaUIRenderer()) return true;
	UMaterialInterface* Default = Canvas->GetDefaultMaterial();
	// A listed default material not found yet is looked for again in a later frame.
	if (!IsValid(Default) && IsDefaultUIMaterialListed())
	{
		bOutPerFrame = true;
	}
	return IsTextShaderMaterial(Default, bOutPerFrame);
}

// The content box and the pivot inside it, as fractions of it: one computation for the full
// refresh and the check of the kept parameters, so both read the same bits.
void ComputeTextContentBox(float W, float H, const FVector2D& Pivot, const FMargin& Margin, float& OutAw, float& OutAh, FVector2f& OutPivotOffset)
{
	const float Aw = FMath::Max(W - Margin.Left - Margin.Right, 0.f);
	const float Ah = FMath::Max(H - Margin.Top - Margin.Bottom, 0.f);
	OutAw = Aw;
	OutAh = Ah;
	const float Px = float(Pivot.X);
	const float Py = float(Pivot.Y);
	OutPivotOffset.X = Aw > 1e-8f ? 0.5f - ((Margin.Left - Margin.Right) * 0.5f + (0.5f - Px) * W) / Aw : Px;
	OutPivotOffset.Y = Ah > 1e-8f ? 0.5f - ((Margin.Bottom - Margin.Top) * 0.5f + (0.5f - Py) * H) / Ah : Py;
}
} // namespace

bool UVessaText::IsMaterialCoverageCapable() const
{
	UVessaWidget* Widget = GetWidget();
	bool bPerFrame = false;
	return IsCoverageCapableMaterialFor(OverrideMaterial.Get(), Font.Get(), Widget ? Widget->GetRenderCanvas() : nullptr, bPerFrame);
}

FVessaTextLayoutParams UVessaText::BuildLayoutParams(float InFontSize) const
{
	FVessaTextLayoutParams P;
	FillLayoutParams(P, InFontSize);
	return P;
}

void UVessaText::FillLayoutParams(FVessaTextLayoutParams& P, float InFontSize) const
{
	UVessaWidget* Widget = GetWidget();
	const float W = Widget ? Widget->GetWidth() : 0.f;
	const float H = Widget ? Widget->GetHeight() : 0.f;
	const FVector2D Pivot = Widget ? Widget->GetPivot() : FVector2D(0.5, 0.5);

	P.Text = Text.ToString();
	if (TextTransform == EVessaUITextTransformPolicy::ToLower)
	{
		P.Text = P.Text.ToLower();
	}
	else if (TextTransform == EVessaUITextTransformPolicy::ToUpper)
	{
		P.Text = P.Text.ToUpper();
	}
	ComputeTextContentBox(W, H, Pivot, Margin, P.ContentWidth, P.ContentHeight, P.PivotOffset);
	P.Color = GetFinalColor();
	P.FontSpace = FVector2f(float(FontSpace.X), float(FontSpace.Y));
	P.FontSize = InFontSize;
	P.HAlign = uint8(HAlign);
	P.VAlign = uint8(VAlign);
	P.OverflowType = uint8(OverflowType);
	P.WrappingPolicy = uint8(WrappingPolicy);
	P.PhraseWrap = uint8(PhraseWrap);
	P.bUseKerning = bUseKerning;
	P.FontStyle = uint8(FontStyle);
	P.bUnderline = bUnderline;
	P.bStrikethrough = bStrikethrough;
	P.TextTransform = uint8(TextTransform);
	P.FlowDirection = uint8(FlowDirection);
	P.Language = Language.IsEmpty() ? FInternationalization::Get().GetCurrentCulture()->GetName() : Language;
	P.TabSize = TabSize;
	P.TextJustify = uint8(TextJustify);
	P.LastLineAlign = uint8(LastLineAlign);
	P.bAutoWrapText = bAutoWrapText;
	P.bRichText = bRichText;
	P.RichTextTagFilterFlags = RichTextTagFilterFlags;
	P.LineHeightPercentage = LineHeightPercentage;
	P.WrapTextAt = WrapTextAt;
	P.ExpandMeshSize = ExpandMeshSize;
	P.DynamicPixelsPerUnit = DynamicPixelsPerUnit;
	UVessaCanvas* Canvas = Widget ? Widget->GetRenderCanvas() : nullptr;
	UVessaCanvas* Root = Canvas ? Canvas->GetRootCanvas() : nullptr;
	P.CanvasScale = Root ? Root->GetCanvasScale() : 1.f;
	P.bWorldSpace = Root ? Root->IsWorldSpace() : false;
	P.bPixelSnap = UsesPixelSnappedVertices() && Widget && Widget->GetPixelSnappingInHierarchy();
	P.bAllowLigatures = bLigatures && !HasPerCharacterAnimation();
	bool bPerFrame = false;
	P.bColorFaces = IsCoverageCapableMaterialFor(OverrideMaterial.Get(), Font.Get(), Canvas, bPerFrame);
	P.Font = Font.Get();
	P.RichTextImageData = RichTextImageData.Get();
	P.RichTextCustomStyleData = RichTextCustomStyleData.Get();
}

bool UVessaText::IsRefreshKeyCurrent(const UVessaWidget* Widget) const
{
	const FRefreshKey& K = RefreshKey;
	// Without deletion tracking (epoch 0) no kept pointer is trusted, and neither is the key.
	if (K.Widget != Widget || Layout.IsDirty() || K.DeletionEpoch == 0)
	{
		return false;
	}
	if (K.HierarchyStamp != VessaGUI::GetHierarchyStamp() || K.DeletionEpoch != VessaGUI::GetObjectDeletionEpoch()
		|| K.TextRevision != FTextLocalizationManager::Get().GetTextRevision())
	{
		return false;
	}
	if (K.MaterialFrame != ~uint64(0) && K.MaterialFrame != GFrameCounter)
	{
		return false;
	}
	const FVessaTextLayoutParams& P = Layout.GetParams();
	// The inputs of the material's answer that no stamp covers.
	if (K.OverrideMaterial != OverrideMaterial.Get() || K.FontMaterial != Font->GetFontMaterial()
		|| K.bBuiltInShader != GetDefault<UVessaUISettings>()->bUseBuiltInUIShader || K.bDefaultMaterialListed != IsDefaultUIMaterialListed())
	{
		return false;
	}
	// The colour: the text's own and its multiplier; what comes from above is under the stamp.
	if (K.BaseColor != Color || K.ColorMultiplier.R != ColorMultiplier.R || K.ColorMultiplier.G != ColorMultiplier.G
		|| K.ColorMultiplier.B != ColorMultiplier.B || K.ColorMultiplier.A != ColorMultiplier.A)
	{
		return false;
	}
	if (K.FontSize != FontSize || K.bBestFit != bBestFit || K.BestFitMinSize != BestFitMinSize)
	{
		return false;
	}
	// The widget's own rectangle, read as the full refresh reads it.
	float Aw = 0.f;
	float Ah = 0.f;
	FVector2f PivotOffset(0.f, 0.f);
	ComputeTextContentBox(Widget->GetWidth(), Widget->GetHeight(), Widget->GetPivot(), Margin, Aw, Ah, PivotOffset);
	if (!(P.ContentWidth == Aw && P.ContentHeight == Ah && P.PivotOffset == PivotOffset))
	{
		return false;
	}
	if (!(P.FontSpace == FVector2f(float(FontSpace.X), float(FontSpace.Y)) && P.HAlign == uint8(HAlign) && P.VAlign == uint8(VAlign)
			&& P.OverflowType == uint8(OverflowType) && P.WrappingPolicy == uint8(WrappingPolicy) && P.PhraseWrap == uint8(PhraseWrap)
			&& P.bUseKerning == bUseKerning && P.FontStyle == uint8(FontStyle) && P.bUnderline == bUnderline
			&& P.bStrikethrough == bStrikethrough && P.TextTransform == uint8(TextTransform) && P.FlowDirection == uint8(FlowDirection)
			&& P.TabSize == TabSize && P.TextJustify == uint8(TextJustify) && P.LastLineAlign == uint8(LastLineAlign)
			&& P.bAutoWrapText == bAutoWrapText && P.bRichText == bRichText && P.RichTextTagFilterFlags == RichTextTagFilterFlags
			&& P.LineHeightPercentage == LineHeightPercentage && P.WrapTextAt == WrapTextAt && P.ExpandMeshSize == ExpandMeshSize
			&& P.DynamicPixelsPerUnit == DynamicPixelsPerUnit))
	{
		return false;
	}
	// Kept raw pointers are safe to compare: the deletion epoch stood still since they were read.
	if (K.Font != Font.Get() || K.RichTextImageData != RichTextImageData.Get() || K.RichTextCustomStyleData != RichTextCustomStyleData.Get())
	{
		return false;
	}
	if (P.bAllowLigatures != (bLigatures && !HasPerCharacterAnimation()))
	{
		return false;
	}
	const bool bSnapping = UsesPixelSnappedVertices();
	if (!bSnapping && P.bPixelSnap)
	{
		return false;
	}
	if (bSnapping && P.bPixelSnap != K.bPixelSnapInHierarchy)
	{
		return false;
	}
	if (Language.IsEmpty() != K.bLanguageFromCulture || (!Language.IsEmpty() && !Language.Equals(P.Language, ESearchCase::CaseSensitive)))
	{
		return false;
	}
	const FString& Now = Text.ToString();
	const FString& Then = K.SourceText.ToString();
	return &Now == &Then || Now.Equals(Then, ESearchCase::CaseSensitive);
}

void UVessaText::RecordRefreshKey(FRefreshKey& Key)
{
	UVessaWidget* Widget = const_cast<UVessaWidget*>(Key.Widget);
	// The module binds it at start-up; a program that lays out texts without it still gets it.
	VessaGUI::WatchCultureForHierarchyStamp();
	bool bPerFrame = false;
	IsCoverageCapableMaterialFor(OverrideMaterial.Get(), Font.Get(), Widget->GetRenderCanvas(), bPerFrame);
	Key.MaterialFrame = bPerFrame ? GFrameCounter : ~uint64(0);
	Key.OverrideMaterial = OverrideMaterial.Get();
	Key.FontMaterial = IsValid(Font) ? Font->GetFontMaterial() : nullptr;
	Key.bBuiltInShader = GetDefault<UVessaUISettings>()->bUseBuiltInUIShader;
	Key.bDefaultMaterialListed = IsDefaultUIMaterialListed();
	Key.bLanguageFromCulture = Language.IsEmpty();
	Key.bPixelSnapInHierarchy = Widget->GetPixelSnappingInHierarchy();
	Key.BaseColor = Color;
	Key.Font = Font.Get();
	Key.RichTextImageData = RichTextImageData.Get();
	Key.RichTextCustomStyleData = RichTextCustomStyleData.Get();
	Key.ColorMultiplier = ColorMultiplier;
	Key.FontSize = FontSize;
	Key.BestFitMinSize = BestFitMinSize;
	Key.bBestFit = bBestFit;
	Key.SourceText = Text;
	RefreshKey = std::move(Key);
}

void UVessaText::UpdateLayoutIfDirty()
{
	if (!IsValid(Font))
	{
		return;
	}
	UVessaWidget* Widget = GetWidget();
	if (!Widget || !Widget->GetRenderCanvas())
	{
		return;
	}
	if (IsRefreshKeyCurrent(Widget))
	{
		return;
	}
	// Read before anything is filled: a change made while this refresh runs (a layout that adds
	// image widgets) leaves the key behind, and the next refresh fills again.
	FRefreshKey Key;
	Key.Widget = Widget;
	Key.HierarchyStamp = VessaGUI::GetHierarchyStamp();
	Key.DeletionEpoch = VessaGUI::EnsureObjectDeletionTracking();
	Key.TextRevision = FTextLocalizationManager::Get().GetTextRevision();
	const float Aw = FMath::Max(Widget->GetWidth() - Margin.Left - Margin.Right, 0.f);
	const float Ah = FMath::Max(Widget->GetHeight() - Margin.Top - Margin.Bottom, 0.f);
	RenderedFontSize = FontSize;
	bool bChanged = false;

	if (bBestFit && Aw > 0.f && Ah > 0.f)
	{
		const FVessaTextLayoutParams Requested = BuildLayoutParams(FontSize);
		if (const TOptional<float> Cached = Layout.FindBestFitSize(Requested))
		{
			RenderedFontSize = *Cached;
		}
		else
		{
			auto MeasureAtSize = [this, &bChanged](float Size) {
				Layout.SetParams(BuildLayoutParams(Size));
				bChanged |= Layout.UpdateIfDirty();
				return Layout.GetTextSize();
			};
			auto Fits = [Aw, Ah](const FVector2f& Size) { return Size.X <= Aw + FitTolerance && Size.Y <= Ah + FitTolerance; };
			int32 Lo = FMath::Max(FMath::FloorToInt32(BestFitMinSize), 1);
			int32 Hi = FMath::FloorToInt32(FontSize);
			int32 Result = Lo;
			if (Hi > Lo)
			{
				if (Fits(MeasureAtSize(float(Hi))))
				{
					Result = Hi;
				}
				else
				{
					int32 Best = Lo;
					while (Lo <= Hi)
					{
						const int32 Mid = Lo + (Hi - Lo) / 2;
						if (Fits(MeasureAtSize(float(Mid))))
						{
							Best = Mid;
							Lo = Mid + 1;
						}
						else
						{
							Hi = Mid - 1;
						}
					}
					Result = Best;
				}
			}
			RenderedFontSize = float(Result);
			Layout.StoreBestFitSize(Requested, RenderedFontSize);
		}
	}

	{
		// One set per thread, filled in place: the unchanged refresh, which is by far the most
		// common, then copies no string into fresh storage. A changed set is swapped into the
		// layout, which leaves this one with the layout's former strings to be filled over next
		// time (every field is written), and the layout's own set is one a refresh reached again
		// from inside the layout below cannot disturb.
		constinit thread_local TThreadScratch<FVessaTextLayoutParams> CurrentOfThread;
		FVessaTextLayoutParams& Current = CurrentOfThread.Get();
		FillLayoutParams(Current, RenderedFontSize);
		Layout.SetParams(std::move(Current));
	}
	RecordRefreshKey(Key);
	bChanged |= Layout.UpdateIfDirty();
	if (!bChanged)
	{
		return;
	}
	const FVessaTextLayoutResult& Result = Layout.GetResult();
	bLayoutUsedPendingGlyphs = Result.bGlyphsPending;
	if (IsValid(RichTextImageData))
	{
		RichTextImageData->UpdateRichTextImageObjects(Widget, Result.ImageTags, CreatedRichTextImageObjectArray);
	}
	if (IsValid(Font) && IsValid(Font->EmojiData))
	{
		Font->EmojiData->UpdateEmojiWidgets(Widget, Result.Emojis, CreatedEmojiObjectArray);
	}
	RevalidateTagColorOverrides();
}

bool UVessaText::IsTextTruncated()
{
	UpdateLayoutIfDirty();
	return Layout.IsTruncated();
}

int32 UVessaText::GetVisibleCharCount()
{
	UpdateLayoutIfDirty();
	return Layout.GetCharProperties().Num();
}

float UVessaText::GetPreferredWidth() const
{
	UVessaText* Self = const_cast<UVessaText*>(this);
	Self->UpdateLayoutIfDirty();
	if (Layout.GetGeneration() == 0)
	{
		return -1.f;
	}
	return FMath::Max(Layout.GetTextSize().X + Margin.Left + Margin.Right, MinDesiredWidth);
}

float UVessaText::GetPreferredHeight() const
{
	UVessaText* Self = const_cast<UVessaText*>(this);
	Self->UpdateLayoutIfDirty();
	if (Layout.GetGeneration() == 0)
	{
		return -1.f;
	}
	return Layout.GetTextSize().Y + Margin.Top + Margin.Bottom;
}

FVector2D UVessaText::GetPreferredSize(const TOptional<float>& ConstraintWidth) const
{
	const float Width = GetPreferredWidth();
	const float Height = GetPreferredHeight();
	const bool bWraps = OverflowType == EVessaUITextOverflowType::VerticalOverflow || bAutoWrapText;
	if (!bWraps || WrapTextAt > 0.f || bBestFit || Width < 0.f || Height < 0.f)
	{
		return FVector2D(Width, Height);
	}
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return FVector2D(Width, Height);
	}
	if (ConstraintWidth.IsSet())
	{
		const float W = FMath::Max(*ConstraintWidth, 0.f);
		if (FMath::Abs(Widget->GetWidth() - W) > 0.5f)
		{
			FVessaTextLayoutParams P = BuildLayoutParams(FontSize);
			P.ContentHeight = 0.f;
			P.ContentWidth = FMath::Max(W - Margin.Left - Margin.Right, 0.f);
			UVessaText* Self = const_cast<UVessaText*>(this);
			if (!Self->MeasureLayout)
			{
				Self->MeasureLayout = MakeUnique<FVessaTextLayout>();
			}
			Self->MeasureLayout->SetParams(P);
			Self->MeasureLayout->UpdateIfDirty();
			const FVector2f Size = Self->MeasureLayout->GetTextSize();
			return FVector2D(FMath::Max(FMath::Min(Size.X + Margin.Left + Margin.Right, W), MinDesiredWidth), Size.Y + Margin.Top + Margin.Bottom);
		}
	}
	else
	{
		// The height depends on a width not known yet: the container lays this child out again
		// once it is.
		Widget->GetLayoutQueue().RecordSizeDependency();
	}
	return FVector2D(Width, Height);
}

void UVessaText::OnRichTextCustomStyleChanged()
{
	if (PaintState)
	{
		PaintState->bTagsStale = true;
	}
	InvalidateLayouts();
	MarkVerticesDirty(true, true, true, false);
}

void UVessaText::OnFontGlyphsReady()
{
	if (!bLayoutUsedPendingGlyphs)
	{
		return;
	}
	bLayoutUsedPendingGlyphs = false;
	InvalidateLayouts();
	MarkVerticesDirty(true, true, true, true);
}
