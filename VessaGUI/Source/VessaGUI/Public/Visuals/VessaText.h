#pragma once
// The text visual: one block of text on a widget. It owns the text's properties, lays the text
// out lazily through its layout holder (only when the parameters built from its properties and
// its widget's rectangle differ from the last ones), picks a whole font size when best fit is on,
// and turns the laid-out glyphs into batched vertices. Fonts call back into it when what it drew
// with changed: its fallbacks or metrics (layout again) or its atlas texture (rebuild the
// vertices against the new texels).
#include "CoreMinimal.h"
#include "Core/VessaTextLayout.h"
#include "Core/VessaTextStyle.h"
#include "Core/VessaUIRichTextCustomStyleData.h"
#include "Core/VessaUIRichTextImageData_BaseObject.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
#include "Framework/Text/TextLayout.h"
#include "Layout/Margin.h"
#include "Templates/UniquePtr.h"
#include "Text/VessaRichTextReader.h"
#include "Text/VessaTextShaper.h"
#include "Visuals/VessaTextFillSegment.h"
#include "Visuals/VessaUITextCharProperty.h"
#include "Visuals/VessaVisualBatchMesh.h"


UENUM(EVessaUITextParagraphHorizontalAlign, uint8, VessaGUI, Left, Center, Right, Justify)
UENUM(EVessaUITextParagraphVerticalAlign, uint8, VessaGUI, Top, Middle, Bottom)
UENUM(EVessaUITextOverflowType, uint8, VessaGUI, HorizontalOverflow, VerticalOverflow, Truncate, Ellipsis, MiddleEllipsis)
UENUM(EVessaTextPhraseWrap, uint8, VessaGUI, Off, CJKDictionary)
UENUM(EVessaUITextTransformPolicy, uint8, VessaGUI, None, ToLower, ToUpper)
UENUM(EVessaTextJustify, uint8, VessaGUI, Auto, InterWord, InterCharacter, None)
UENUM(EVessaTextLastLineAlign, uint8, VessaGUI, Auto, Start, Center, End, Justify)
UENUM(EVessaTextSmallTextRaster, uint8, VessaGUI, Auto, Off)
UENUM(EVessaTextCaretMove, uint8, VessaGUI, Left, Right, Up, Down, Start, End)
// Stored values; 12 is not used.
UENUM(EVessaTextSmallTextState, uint8, VessaGUI, Undecided = 0, Coverage = 1, RasterOff = 2, FontUnsupported = 3,
	OverrideMaterialUnsupported = 4, MaterialUnsupported = 5, EffectsNeedField = 6, ModifiedGeometry = 7, PixelSnappingDisabled = 8,
	NoCanvas = 9, CanvasModeUnsupported = 10, ScreenScaleBelowOne = 11, NotPixelAligned = 13, TooLarge = 14, Moving = 15,
	SoftOrDilatedFace = 16, LayerMoving = 17)

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaTextHyperlinkEvent, FName, Id);

// One gradient a text paints with, and the shared gradient row of the world that holds it.
struct FVessaTextPaintStateSlot
{
	FVessaGradient Gradient;
	// Index of the shared row in the owner's paint rows; -1 none.
	int32 Entry = -1;
	bool bSet = false;
};

// The text's share of the world's paint rows: which gradient fills which slot, the row of its
// own the shader reads the slots from, and the texels last written there.
struct FVessaTextPaintState
{
	static constexpr int32 NumSlots = 11;
	static constexpr int32 FirstTagSlot = 3;
	static constexpr int32 NumTagSlots = 8;
	static constexpr int32 NumTexels = 32;

	TWeakObjectPtr<UVessaUIManagerWorldSubsystem> Owner;
	int32 PaintRow = -1;
	// 0 face, 1 outline, 2 overlay; 3..10 the rich-text gradient tags in order of appearance.
	FVessaTextPaintStateSlot Slots[NumSlots];
	// The layout's gradient tag names and serial the tag slots were resolved from.
	TArray<FName> TagKeys;
	uint64 TagSerial = 0;
	// Per gradient tag: 0 no gradient, 2..9 the tag slot 0..7 it paints with.
	TArray<uint8> TagPaintIndices;
	bool bTagsStale = true;
	bool bBaked = false;
	float PaintBoxAspect = 1.f;
	FVector4f TexelCache[NumTexels];
	bool bTexelCacheValid = false;
	struct FAssetListener
	{
		TWeakObjectPtr<UVessaGradientAsset> Asset;
		FDelegateHandle Handle;
	};
	TArray<FAssetListener> AssetListeners;

	// Bit 0 baked, bit k + 1 slot k in use; 0 while neither baked nor holding a row.
	uint32 GetPaintFlags() const;
	bool IsSlotInUse(int32 Slot) const { return Slots[Slot].bSet && (bBaked || Slots[Slot].Entry >= 0); }
};

// One rectangle of a character range: left x, the line's caret y and the width in whole units.
struct FVessaTextRangeRect
{
	float X = 0.f;
	float Y = 0.f;
	int32 Width = 0;
};

// The local box of a hyperlink's vertices (Y horizontal, Z vertical).
struct FVessaTextLocalBox
{
	FVector2f Min = FVector2f(0.f, 0.f);
	FVector2f Max = FVector2f(0.f, 0.f);
	bool bIsValid = false;
};

class UVessaText : public UVessaVisualBatchMesh, public IVessaUICultureChangedInterface
{
	UCLASS_BODY(UVessaText, UVessaVisualBatchMesh, VessaGUI)
	IMPLEMENTS_INTERFACE(IVessaUICultureChangedInterface)

public:
	UVessaText();
	~UVessaText() override;

	// Setters and getters: every setter compares first (a NaN never replaces a stored float) and
	// marks only what the change reaches.
	UFUNCTION(GetFont, FUNC_BlueprintCallable)
	UVessaUIFontData_BaseObject* GetFont() const { return Font; }
	UFUNCTION(SetFont, FUNC_BlueprintCallable, "Value")
	void SetFont(UVessaUIFontData_BaseObject* Value);
	UFUNCTION(GetText, FUNC_BlueprintCallable)
	FText GetText() const { return Text; }
	UFUNCTION(SetText, FUNC_BlueprintCallable, "Value")
	void SetText(const FText& Value);
	UFUNCTION(GetFontSize, FUNC_BlueprintCallable)
	float GetFontSize() const { return FontSize; }
	UFUNCTION(SetFontSize, FUNC_BlueprintCallable, "Value")
	void SetFontSize(float Value);
	UFUNCTION(GetFontSpace, FUNC_BlueprintCallable)
	FVector2D GetFontSpace() const { return FontSpace; }
	UFUNCTION(SetFontSpace, FUNC_BlueprintCallable, "Value")
	void SetFontSpace(FVector2D Value);
	UFUNCTION(GetFontStyle, FUNC_BlueprintCallable)
	EVessaUITextFontStyle GetFontStyle() const { return FontStyle; }
	UFUNCTION(SetFontStyle, FUNC_BlueprintCallable, "Value")
	void SetFontStyle(EVessaUITextFontStyle Value);
	UFUNCTION(GetUseKerning, FUNC_BlueprintCallable)
	bool GetUseKerning() const { return bUseKerning; }
	UFUNCTION(SetUseKerning, FUNC_BlueprintCallable, "Value")
	void SetUseKerning(bool Value);
	UFUNCTION(GetLigatures, FUNC_BlueprintCallable)
	bool GetLigatures() const { return bLigatures; }
	UFUNCTION(SetLigatures, FUNC_BlueprintCallable, "Value")
	void SetLigatures(bool Value);
	UFUNCTION(GetParagraphHorizontalAlignment, FUNC_BlueprintCallable)
	EVessaUITextParagraphHorizontalAlign GetParagraphHorizontalAlignment() const { return HAlign; }
	UFUNCTION(SetParagraphHorizontalAlignment, FUNC_BlueprintCallable, "Value")
	void SetParagraphHorizontalAlignment(EVessaUITextParagraphHorizontalAlign Value);
	UFUNCTION(GetParagraphVerticalAlignment, FUNC_BlueprintCallable)
	EVessaUITextParagraphVerticalAlign GetParagraphVerticalAlignment() const { return VAlign; }
	UFUNCTION(SetParagraphVerticalAlignment, FUNC_BlueprintCallable, "Value")
	void SetParagraphVerticalAlignment(EVessaUITextParagraphVerticalAlign Value);
	UFUNCTION(GetOverflowType, FUNC_BlueprintCallable)
	EVessaUITextOverflowType GetOverflowType() const { return OverflowType; }
	UFUNCTION(SetOverflowType, FUNC_BlueprintCallable, "Value")
	void SetOverflowType(EVessaUITextOverflowType Value);
	UFUNCTION(GetWrappingPolicy, FUNC_BlueprintCallable)
	ETextWrappingPolicy GetWrappingPolicy() const { return WrappingPolicy; }
	UFUNCTION(SetWrappingPolicy, FUNC_BlueprintCallable, "Value")
	void SetWrappingPolicy(ETextWrappingPolicy Value);
	UFUNCTION(GetPhraseWrap, FUNC_BlueprintCallable)
	EVessaTextPhraseWrap GetPhraseWrap() const { return PhraseWrap; }
	UFUNCTION(SetPhraseWrap, FUNC_BlueprintCallable, "Value")
	void SetPhraseWrap(EVessaTextPhraseWrap Value);
	UFUNCTION(GetTextStyle, FUNC_BlueprintCallable)
	FVessaTextStyle GetTextStyle() const { return TextStyle; }
	UFUNCTION(SetTextStyle, FUNC_BlueprintCallable, "Value")
	void SetTextStyle(const FVessaTextStyle& Value);
	UFUNCTION(GetFacePaint, FUNC_BlueprintCallable)
	FVessaTextPaint GetFacePaint() const { return TextStyle.FacePaint; }
	UFUNCTION(SetFacePaint, FUNC_BlueprintCallable, "Value")
	void SetFacePaint(const FVessaTextPaint& Value) { SetPaint(TextStyle.FacePaint, Value); }
	UFUNCTION(GetOutlinePaint, FUNC_BlueprintCallable)
	FVessaTextPaint GetOutlinePaint() const { return TextStyle.OutlinePaint; }
	UFUNCTION(SetOutlinePaint, FUNC_BlueprintCallable, "Value")
	void SetOutlinePaint(const FVessaTextPaint& Value) { SetPaint(TextStyle.OutlinePaint, Value); }
	UFUNCTION(GetOverlayPaint, FUNC_BlueprintCallable)
	FVessaTextPaint GetOverlayPaint() const { return TextStyle.OverlayPaint; }
	UFUNCTION(SetOverlayPaint, FUNC_BlueprintCallable, "Value")
	void SetOverlayPaint(const FVessaTextPaint& Value) { SetPaint(TextStyle.OverlayPaint, Value); }
	UFUNCTION(GetOverlayBlend, FUNC_BlueprintCallable)
	EVessaTextOverlayBlend GetOverlayBlend() const { return TextStyle.OverlayBlend; }
	UFUNCTION(SetOverlayBlend, FUNC_BlueprintCallable, "Value")
	void SetOverlayBlend(EVessaTextOverlayBlend Value);
	UFUNCTION(SetPaintBoxes, FUNC_BlueprintCallable, "InHorizontal", "InVertical")
	void SetPaintBoxes(EVessaTextPaintBox InHorizontal, EVessaTextPaintBox InVertical);
	UFUNCTION(GetFacePaintPhase, FUNC_BlueprintCallable)
	float GetFacePaintPhase() const { return FacePaintPhase; }
	UFUNCTION(SetFacePaintPhase, FUNC_BlueprintCallable, "Value")
	void SetFacePaintPhase(float Value) { SetPaintParameter(FacePaintPhase, Value); }
	UFUNCTION(GetOutlinePaintPhase, FUNC_BlueprintCallable)
	float GetOutlinePaintPhase() const { return OutlinePaintPhase; }
	UFUNCTION(SetOutlinePaintPhase, FUNC_BlueprintCallable, "Value")
	void SetOutlinePaintPhase(float Value) { SetPaintParameter(OutlinePaintPhase, Value); }
	UFUNCTION(GetOverlayPaintPhase, FUNC_BlueprintCallable)
	float GetOverlayPaintPhase() const { return OverlayPaintPhase; }
	UFUNCTION(SetOverlayPaintPhase, FUNC_BlueprintCallable, "Value")
	void SetOverlayPaintPhase(float Value) { SetPaintParameter(OverlayPaintPhase, Value); }
	UFUNCTION(GetPaintAngleOffset, FUNC_BlueprintCallable)
	float GetPaintAngleOffset() const { return PaintAngleOffset; }
	UFUNCTION(SetPaintAngleOffset, FUNC_BlueprintCallable, "Value")
	void SetPaintAngleOffset(float Value) { SetPaintParameter(PaintAngleOffset, Value); }
	UFUNCTION(GetPaintScale, FUNC_BlueprintCallable)
	float GetPaintScale() const { return PaintScale; }
	UFUNCTION(SetPaintScale, FUNC_BlueprintCallable, "Value")
	void SetPaintScale(float Value) { SetPaintParameter(PaintScale, Value); }
	UFUNCTION(GetPaintCenterOffset, FUNC_BlueprintCallable)
	FVector2D GetPaintCenterOffset() const { return FVector2D(PaintCenterOffset.X, PaintCenterOffset.Y); }
	UFUNCTION(SetPaintCenterOffset, FUNC_BlueprintCallable, "Value")
	void SetPaintCenterOffset(FVector2D Value);
	UFUNCTION(GetFillProgress, FUNC_BlueprintCallable)
	float GetFillProgress() const { return FillProgress; }
	UFUNCTION(SetFillProgress, FUNC_BlueprintCallable, "Value")
	void SetFillProgress(float Value);
	UFUNCTION(GetGlowBoost, FUNC_BlueprintCallable)
	float GetGlowBoost() const { return GlowBoost; }
	UFUNCTION(SetGlowBoost, FUNC_BlueprintCallable, "Value")
	void SetGlowBoost(float Value);
	UFUNCTION(GetFillSegments, FUNC_BlueprintCallable)
	TArray<FVessaTextFillSegment> GetFillSegments() const { return FillSegments; }
	UFUNCTION(SetFillSegments, FUNC_BlueprintCallable, "Value")
	void SetFillSegments(const TArray<FVessaTextFillSegment>& Value);
	UFUNCTION(ClearFillSegments, FUNC_BlueprintCallable)
	void ClearFillSegments();
	UFUNCTION(GetMargin, FUNC_BlueprintCallable)
	FMargin GetMargin() const { return Margin; }
	UFUNCTION(SetMargin, FUNC_BlueprintCallable, "Value")
	void SetMargin(const FMargin& Value);
	UFUNCTION(GetLineHeightPercentage, FUNC_BlueprintCallable)
	float GetLineHeightPercentage() const { return LineHeightPercentage; }
	UFUNCTION(SetLineHeightPercentage, FUNC_BlueprintCallable, "Value")
	void SetLineHeightPercentage(float Value);
	UFUNCTION(GetWrapTextAt, FUNC_BlueprintCallable)
	float GetWrapTextAt() const { return WrapTextAt; }
	UFUNCTION(SetWrapTextAt, FUNC_BlueprintCallable, "Value")
	void SetWrapTextAt(float Value);
	UFUNCTION(GetMinDesiredWidth, FUNC_BlueprintCallable)
	float GetMinDesiredWidth() const { return MinDesiredWidth; }
	UFUNCTION(SetMinDesiredWidth, FUNC_BlueprintCallable, "Value")
	void SetMinDesiredWidth(float Value);
	UFUNCTION(GetAutoWrapText, FUNC_BlueprintCallable)
	bool GetAutoWrapText() const { return bAutoWrapText; }
	UFUNCTION(SetAutoWrapText, FUNC_BlueprintCallable, "Value")
	void SetAutoWrapText(bool Value);
	UFUNCTION(GetTextTransform, FUNC_BlueprintCallable)
	EVessaUITextTransformPolicy GetTextTransform() const { return TextTransform; }
	UFUNCTION(SetTextTransform, FUNC_BlueprintCallable, "Value")
	void SetTextTransform(EVessaUITextTransformPolicy Value);
	UFUNCTION(GetFlowDirection, FUNC_BlueprintCallable)
	EVessaTextFlowDirection GetFlowDirection() const { return FlowDirection; }
	UFUNCTION(SetFlowDirection, FUNC_BlueprintCallable, "Value")
	void SetFlowDirection(EVessaTextFlowDirection Value);
	UFUNCTION(GetLanguage, FUNC_BlueprintCallable)
	FString GetLanguage() const { return Language; }
	UFUNCTION(SetLanguage, FUNC_BlueprintCallable, "Value")
	void SetLanguage(const FString& Value);
	UFUNCTION(GetTabSize, FUNC_BlueprintCallable)
	float GetTabSize() const { return TabSize; }
	UFUNCTION(SetTabSize, FUNC_BlueprintCallable, "Value")
	void SetTabSize(float Value);
	UFUNCTION(GetTextJustify, FUNC_BlueprintCallable)
	EVessaTextJustify GetTextJustify() const { return TextJustify; }
	UFUNCTION(SetTextJustify, FUNC_BlueprintCallable, "Value")
	void SetTextJustify(EVessaTextJustify Value);
	UFUNCTION(GetLastLineAlign, FUNC_BlueprintCallable)
	EVessaTextLastLineAlign GetLastLineAlign() const { return LastLineAlign; }
	UFUNCTION(SetLastLineAlign, FUNC_BlueprintCallable, "Value")
	void SetLastLineAlign(EVessaTextLastLineAlign Value);
	UFUNCTION(GetSmallTextRaster, FUNC_BlueprintCallable)
	EVessaTextSmallTextRaster GetSmallTextRaster() const { return SmallTextRaster; }
	UFUNCTION(SetSmallTextRaster, FUNC_BlueprintCallable, "Value")
	void SetSmallTextRaster(EVessaTextSmallTextRaster Value);
	UFUNCTION(GetUnderline, FUNC_BlueprintCallable)
	bool GetUnderline() const { return bUnderline; }
	UFUNCTION(SetUnderline, FUNC_BlueprintCallable, "Value")
	void SetUnderline(bool Value);
	UFUNCTION(GetStrikethrough, FUNC_BlueprintCallable)
	bool GetStrikethrough() const { return bStrikethrough; }
	UFUNCTION(SetStrikethrough, FUNC_BlueprintCallable, "Value")
	void SetStrikethrough(bool Value);
	UFUNCTION(GetBestFit, FUNC_BlueprintCallable)
	bool GetBestFit() const { return bBestFit; }
	UFUNCTION(SetBestFit, FUNC_BlueprintCallable, "Value")
	void SetBestFit(bool Value);
	UFUNCTION(GetBestFitMinSize, FUNC_BlueprintCallable)
	float GetBestFitMinSize() const { return BestFitMinSize; }
	UFUNCTION(SetBestFitMinSize, FUNC_BlueprintCallable, "Value")
	void SetBestFitMinSize(float Value);
	UFUNCTION(GetOverrideMaterial, FUNC_BlueprintCallable)
	UMaterialInterface* GetOverrideMaterial() const { return OverrideMaterial; }
	UFUNCTION(SetOverrideMaterial, FUNC_BlueprintCallable, "Value")
	void SetOverrideMaterial(UMaterialInterface* Value);
	UFUNCTION(GetExpandMeshSize, FUNC_BlueprintCallable)
	float GetExpandMeshSize() const { return ExpandMeshSize; }
	UFUNCTION(SetExpandMeshSize, FUNC_BlueprintCallable, "Value")
	void SetExpandMeshSize(float Value);
	UFUNCTION(GetDynamicPixelsPerUnit, FUNC_BlueprintCallable)
	float GetDynamicPixelsPerUnit() const { return DynamicPixelsPerUnit; }
	UFUNCTION(SetDynamicPixelsPerUnit, FUNC_BlueprintCallable, "Value")
	void SetDynamicPixelsPerUnit(float Value);
	UFUNCTION(GetRichText, FUNC_BlueprintCallable)
	bool GetRichText() const { return bRichText; }
	UFUNCTION(SetRichText, FUNC_BlueprintCallable, "Value")
	void SetRichText(bool Value);
	UFUNCTION(GetRichTextTagFilterFlags, FUNC_BlueprintCallable)
	int32 GetRichTextTagFilterFlags() const { return RichTextTagFilterFlags; }
	UFUNCTION(SetRichTextTagFilterFlags, FUNC_BlueprintCallable, "Value")
	void SetRichTextTagFilterFlags(int32 Value);
	UFUNCTION(GetRichTextCustomStyleData, FUNC_BlueprintCallable)
	UVessaUIRichTextCustomStyleData* GetRichTextCustomStyleData() const { return RichTextCustomStyleData; }
	UFUNCTION(SetRichTextCustomStyleData, FUNC_BlueprintCallable, "Value")
	void SetRichTextCustomStyleData(UVessaUIRichTextCustomStyleData* Value);
	UFUNCTION(GetRichTextImageData, FUNC_BlueprintCallable)
	UVessaUIRichTextImageData_BaseObject* GetRichTextImageData() const { return RichTextImageData; }
	UFUNCTION(SetRichTextImageData, FUNC_BlueprintCallable, "Value")
	void SetRichTextImageData(UVessaUIRichTextImageData_BaseObject* Value);
	UFUNCTION(GetRenderedFontSize, FUNC_BlueprintCallable)
	float GetRenderedFontSize() const { return RenderedFontSize; }
	const TArray<UVessaWidget*>& GetCreatedRichTextImageObjectArray() const { return CreatedRichTextImageObjectArray; }
	const TArray<UVessaWidget*>& GetCreatedEmojiObjectArray() const { return CreatedEmojiObjectArray; }

	// Layout refresh: one parameter build and one comparison when nothing changed.
	void UpdateLayoutIfDirty();
	FVessaTextLayoutParams BuildLayoutParams(float InFontSize) const;
	// Writes every member of Out, reusing its strings' storage, so a refresh that finds nothing
	// changed allocates nothing.
	void FillLayoutParams(FVessaTextLayoutParams& Out, float InFontSize) const;
	void SetIncrementalLayoutRequested(bool bRequested) { Layout.SetIncrementalWanted(bRequested); }
	UFUNCTION(IsTextTruncated, FUNC_BlueprintCallable)
	bool IsTextTruncated();
	UFUNCTION(GetVisibleCharCount, FUNC_BlueprintCallable)
	int32 GetVisibleCharCount();
	float GetPreferredWidth() const override;
	float GetPreferredHeight() const override;
	FVector2D GetPreferredSize() const override { return GetPreferredSize(TOptional<float>()); }
	// With a proposed width a wrapping text measures its height at that width.
	FVector2D GetPreferredSize(const TOptional<float>& ConstraintWidth) const override;

	// Tags, hyperlinks and the characters of the laid-out text.
	UFUNCTION(GetRichTextCustomTagArray, FUNC_BlueprintCallable)
	const TArray<FVessaUIText_RichTextCustomTag>& GetRichTextCustomTagArray();
	UFUNCTION(GetRichTextImageTagArray, FUNC_BlueprintCallable)
	const TArray<FVessaUIText_RichTextImageTag>& GetRichTextImageTagArray();
	UFUNCTION(GetHyperlinks, FUNC_BlueprintCallable)
	TArray<FVessaUIText_RichTextCustomTag> GetHyperlinks();
	UFUNCTION(GetCharPropertyArray, FUNC_BlueprintCallable)
	const TArray<FVessaUITextCharProperty>& GetCharPropertyArray();
	UFUNCTION(FindHyperlinkIndexByWorldPosition, FUNC_BlueprintCallable, "InWorldPosition")
	int32 FindHyperlinkIndexByWorldPosition(const FVector& InWorldPosition);
	UFUNCTION(FindHyperlinkByWorldPosition, FUNC_BlueprintCallable, "InWorldPosition", "OutId")
	bool FindHyperlinkByWorldPosition(const FVector& InWorldPosition, FName& OutId);
	UFUNCTION(ClickHyperlink, FUNC_BlueprintCallable, "InTagIndex")
	bool ClickHyperlink(int32 InTagIndex);
	UFUNCTION(TryClickHyperlinkAtWorldPosition, FUNC_BlueprintCallable, "InWorldPosition")
	bool TryClickHyperlinkAtWorldPosition(const FVector& InWorldPosition);
	bool GetHyperlinkBounds(int32 InTagIndex, FVessaTextLocalBox& OutBox);
	UFUNCTION(SetTagColorOverride, FUNC_BlueprintCallable, "InTagIndex", "InColor")
	void SetTagColorOverride(int32 InTagIndex, FColor InColor);
	UFUNCTION(GetTagColorOverride, FUNC_BlueprintCallable, "InTagIndex", "OutColor")
	bool GetTagColorOverride(int32 InTagIndex, FColor& OutColor);
	UFUNCTION(ClearTagColorOverride, FUNC_BlueprintCallable, "InTagIndex")
	void ClearTagColorOverride(int32 InTagIndex);
	UFUNCTION(ClearTagColorOverrides, FUNC_BlueprintCallable)
	void ClearTagColorOverrides();
	UFUNCTION(RegisterPerCharacterAnimation, FUNC_BlueprintCallable, "InAnimator")
	void RegisterPerCharacterAnimation(UObject* InAnimator);
	UFUNCTION(UnregisterPerCharacterAnimation, FUNC_BlueprintCallable, "InAnimator")
	void UnregisterPerCharacterAnimation(UObject* InAnimator);
	UFUNCTION(HasPerCharacterAnimation, FUNC_BlueprintCallable)
	bool HasPerCharacterAnimation() const;

	// Caret slots count the caret stops of every line from the first line.
	void GetCaretAtCharacterIndex(int32& InOutSlot, FVector2f& OutPosition, int32& OutLine);
	void FindCharacterIndexAtWorldPosition(const FVector& InWorldPosition, FVector2f& OutPosition, int32& OutLine, int32& OutSlot);
	int32 SourceIndexToCharacterIndex(int32 SourceIndex);
	int32 CharacterIndexToSourceIndex(int32 Slot);
	int32 GetLastCharacterIndex();
	void GetCharacterRangeBounds(int32 SlotA, int32 SlotB, TArray<FVessaTextRangeRect>& OutRects);
	bool MoveCaret(EVessaTextCaretMove Move, int32& InOutSlot, int32& InOutLine, FVector2f& InOutPosition);

	// The native hyperlink notice; scripts bind OnHyperlinkClickedBP.
	TMulticastDelegate<void(FName)> OnHyperlinkClicked;
	UPROPERTY(OnHyperlinkClickedBP, CPF_BlueprintAssignable)
	FVessaTextHyperlinkEvent OnHyperlinkClickedBP;

	// Font notices.
	virtual void OnFontChanged();
	virtual void OnFontTextureChanged();
	// The custom-style asset changed its map (equal or not): tagged text may lay out and paint
	// differently, so both layouts and the paint rows are redone at the next build.
	void OnRichTextCustomStyleChanged();
	// The font took in finished glyphs: a text laid out with placeholders lays out again.
	void OnFontGlyphsReady();
	void RegisterWithFont();
	void UnregisterFromFont();
	bool IsRegisteredWithFont() const { return bFontRegistered; }

	void OnCultureChanged_Implementation() override;

	// Overrides of the visual line.
	void BeginDestroy() override;
	void Serialize(FArchive& Ar) override;
	void OnWidgetStarted() override;
	void OnWidgetStopped() override;
	void OnAttached() override;
	void OnDetached() override;
	void OnPixelSnappingChanged() override;
	void OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged) override;
	void OnRenderCanvasChanged(UVessaCanvas* OldCanvas, UVessaCanvas* NewCanvas, UVessaWidget* Widget) override;
	void MarkAllDirty() override;
	bool UsesPixelSnappedVertices() const override;
	void MarkTextureDirty() override;
	UTexture* GetTextureToCreateGeometry() override;
	UMaterialInterface* GetMaterialToCreateGeometry() override;
	void OnBeforeCreateOrUpdateGeometry() override;
	void OnUpdateGeometry(FVessaUIGeometry& InGeometry, bool bTriangleChanged, bool bVertexPositionChanged, bool bVertexUVChanged,
		bool bVertexColorChanged) override;
	uint8 GetFontPropertyData() const override;
	void WritePropertyData(UVessaUIDataAsTexture* DataTexture) override;

	// The canvas parks the atlas reference before it rebuilds draw calls; the next geometry update
	// takes it back when the font still draws from the same atlas generation.
	void ParkFontAtlasReference();
	UVessaUIFontData_BaseObject* GetFontAtlasReferenceFont() const { return AtlasReference.Font.Get(); }
	int32 GetFontAtlasReferenceId() const { return AtlasReference.Id; }

	// The style's 60-byte block as nine words, in the order the shader reads them.
	static void PackStyleBlock(const FVessaTextStyle& Style, uint32 OutWords[9]);

	const FVessaTextLayout& GetLayout() const { return Layout; }
	const FVessaTextLayout* GetMeasureLayout() const { return MeasureLayout.get(); }
	const FVessaTextPaintState* GetPaintState() const { return PaintState.get(); }
	// The text's own paint row + 1; 0 without one.
	uint16 GetPaintRowReference() const override;

	// Resolves the gradient slots, their rows and the text's own row; answers whether the vertices
	// must be rebuilt because what is painted, or with which slot, changed.
	bool RefreshPaints();
	// Marks all vertices when a paint change needs new ones and no rebuild is pending.
	void PaintRefresh();
	// Writes the runs of the 32 texels that differ from what the row holds.
	void UploadPaintTexels();
	void ReleasePaintRows();
	void ReleasePaintState();
	// Whether the material the text draws with is the plug-in's text shader (reads paint rows and
	// draws coverage glyphs); answered once per material and frame.
	bool IsMaterialCoverageCapable() const;
	bool IsAwaitingFontGlyphs() const { return bLayoutUsedPendingGlyphs; }

	// Small text drawn from the font's coverage glyphs while it lands on the pixel grid.
	EVessaTextSmallTextState GetSmallTextState() const { return SmallTextState; }
	// Coverage glyphs the last build drew without, still on their way or waiting for cells.
	int32 GetCoverageGlyphsPending() const { return CoverageGlyphsPending; }
	void UpdateSmallTextState();
	virtual bool NeedsRefreshOnTransformChange() const override;
	// The canvas tells a render-layer root's texts that the root moved; a no-op for roots without
	// registered texts.
	static void OnLayerRootMoved(UVessaWidget* Root);
	// Sends the world's still texts back to coverage, a budget of them per frame.
	static void ProcessStillWatch(TWeakObjectPtr<UVessaUIManagerWorldSubsystem> Manager);
	static void OnSmallTextSettingsChanged();

	struct FSmallTextPlacement
	{
		float Scale = 0.f;
		FVector2f Offset = FVector2f(0.f, 0.f);
		bool bToRenderTarget = false;
	};
	// The pixel mapping of a widget under its root canvas: a state other than Coverage on failure.
	static EVessaTextSmallTextState MeasurePixelMapping(UVessaWidget* Widget, FSmallTextPlacement& Out);

protected:
	friend struct FVessaTextSmallTextRegistry;
	EVessaTextSmallTextState MeasureWithLayerTest(FSmallTextPlacement& Out);
	bool HandleSmallTextMove();
	void RecheckSmallText(bool& bOutRebuild, bool& bOutReregister);
	void JoinStillWatch();
	void LeaveStillWatch();
	void RegisterUnderLayerRoot(UVessaWidget* Root, bool bMoving);
	void LeaveLayerRegistration();
	void ResetSmallText();
	static void BindSmallTextSettingsListener();
	UVessaWidget* FindSmallTextLayerRoot() const;
	bool IsSamePlacement(const FSmallTextPlacement& P) const;
	void MarkSmallTextRebuild() { MarkVerticesDirty(true, true, true, false); }

	void MarkLayout();
	void InvalidateLayouts();
	void SetPaint(FVessaTextPaint& Stored, const FVessaTextPaint& Value);
	void SetPaintParameter(float& Stored, float Value);
	void OnPaintParameterChanged();
	void DestroyCreatedWidgets(TArray<UVessaWidget*>& Widgets);
	void BindRichTextDataNotices();
	void UnbindRichTextDataNotices();
	void RevalidateTagColorOverrides();
	void MarkForAnimatorChange();
	// Bring a world point into the widget's local plane: (Y, Z).
	bool WorldToLocal(const FVector& InWorldPosition, float& OutH, float& OutV) const;
	void LocateSlot(int32& InOutSlot, FVector2f& OutPosition, int32& OutLine) const;
	int32 NearestEntryInLine(int32 Line, float X, int32& OutSlot, FVector2f& OutPosition) const;
	void SetFontAtlasReference(UVessaUIFontData_BaseObject* InFont, int32 Id);
	void ReleaseFontAtlasReference();
	void BuildRenderParams(struct FVessaTextBuildParams& Out, TArray<struct FVessaTextTagColor>& TagColors);
	// Whether the kept parameters still hold for this widget: the layout is not due, nothing
	// outside the text moved a stamp since the last full refresh, and the text's own fields
	// read what the parameters hold.
	bool IsRefreshKeyCurrent(const UVessaWidget* Widget) const;

	UPROPERTY(Font, CPF_Edit | CPF_Protected)
	TObjectPtr<UVessaUIFontData_BaseObject> Font;
	UPROPERTY(Text, CPF_Edit | CPF_Protected)
	FText Text;
	UPROPERTY(FontSize, CPF_Edit | CPF_Protected)
	float FontSize = 16.f;
	UPROPERTY(bUseKerning, CPF_Edit | CPF_Protected)
	bool bUseKerning = true;
	UPROPERTY(bLigatures, CPF_Edit | CPF_Protected)
	bool bLigatures = true;
	UPROPERTY(FontSpace, CPF_Edit | CPF_Protected)
	FVector2D FontSpace = FVector2D(0.0, 0.0);
	UPROPERTY(HAlign, CPF_Edit | CPF_Protected)
	EVessaUITextParagraphHorizontalAlign HAlign = EVessaUITextParagraphHorizontalAlign::Center;
	UPROPERTY(VAlign, CPF_Edit | CPF_Protected)
	EVessaUITextParagraphVerticalAlign VAlign = EVessaUITextParagraphVerticalAlign::Middle;
	UPROPERTY(OverflowType, CPF_Edit | CPF_Protected)
	EVessaUITextOverflowType OverflowType = EVessaUITextOverflowType::VerticalOverflow;
	UPROPERTY(WrappingPolicy, CPF_Edit | CPF_Protected)
	ETextWrappingPolicy WrappingPolicy = ETextWrappingPolicy::AllowPerCharacterWrapping;
	UPROPERTY(PhraseWrap, CPF_Edit | CPF_Protected)
	EVessaTextPhraseWrap PhraseWrap = EVessaTextPhraseWrap::Off;
	UPROPERTY(TextStyle, CPF_Edit | CPF_Protected)
	FVessaTextStyle TextStyle;
	UPROPERTY(FillProgress, CPF_Transient | CPF_Protected)
	float FillProgress = 1.0f;
	UPROPERTY(GlowBoost, CPF_Transient | CPF_Protected)
	float GlowBoost = 0.f;
	UPROPERTY(FillSegments, CPF_Transient | CPF_Protected)
	TArray<FVessaTextFillSegment> FillSegments;
	UPROPERTY(FacePaintPhase, CPF_Edit | CPF_BlueprintVisible | CPF_Interp | CPF_Protected)
	float FacePaintPhase = 0.f;
	UPROPERTY(OutlinePaintPhase, CPF_Edit | CPF_BlueprintVisible | CPF_Interp | CPF_Protected)
	float OutlinePaintPhase = 0.f;
	UPROPERTY(OverlayPaintPhase, CPF_Edit | CPF_BlueprintVisible | CPF_Interp | CPF_Protected)
	float OverlayPaintPhase = 0.f;
	UPROPERTY(PaintAngleOffset, CPF_Edit | CPF_BlueprintVisible | CPF_Interp | CPF_Protected)
	float PaintAngleOffset = 0.f;
	UPROPERTY(Margin, CPF_Edit | CPF_Protected)
	FMargin Margin;
	UPROPERTY(LineHeightPercentage, CPF_Edit | CPF_Protected)
	float LineHeightPercentage = 1.0f;
	UPROPERTY(WrapTextAt, CPF_Edit | CPF_Protected)
	float WrapTextAt = 0.f;
	UPROPERTY(MinDesiredWidth, CPF_Edit | CPF_Protected)
	float MinDesiredWidth = 0.f;
	UPROPERTY(bAutoWrapText, CPF_Edit | CPF_Protected)
	bool bAutoWrapText = false;
	UPROPERTY(TextTransform, CPF_Edit | CPF_Protected)
	EVessaUITextTransformPolicy TextTransform = EVessaUITextTransformPolicy::None;
	UPROPERTY(FlowDirection, CPF_Edit | CPF_Protected)
	EVessaTextFlowDirection FlowDirection = EVessaTextFlowDirection::Auto;
	UPROPERTY(Language, CPF_Edit | CPF_Protected)
	FString Language;
	UPROPERTY(TabSize, CPF_Edit | CPF_Protected)
	float TabSize = 8.f;
	UPROPERTY(TextJustify, CPF_Edit | CPF_Protected)
	EVessaTextJustify TextJustify = EVessaTextJustify::Auto;
	UPROPERTY(LastLineAlign, CPF_Edit | CPF_Protected)
	EVessaTextLastLineAlign LastLineAlign = EVessaTextLastLineAlign::Auto;
	UPROPERTY(SmallTextRaster, CPF_Edit | CPF_AdvancedDisplay | CPF_Protected)
	EVessaTextSmallTextRaster SmallTextRaster = EVessaTextSmallTextRaster::Auto;
	UPROPERTY(bUnderline, CPF_Edit | CPF_Protected)
	bool bUnderline = false;
	UPROPERTY(bStrikethrough, CPF_Edit | CPF_Protected)
	bool bStrikethrough = false;
	UPROPERTY(bBestFit, CPF_Edit | CPF_Protected)
	bool bBestFit = false;
	UPROPERTY(BestFitMinSize, CPF_Edit | CPF_Protected)
	float BestFitMinSize = 8.f;
	UPROPERTY(OverrideMaterial, CPF_Edit | CPF_Protected)
	TObjectPtr<UMaterialInterface> OverrideMaterial;
	UPROPERTY(ExpandMeshSize, CPF_Edit | CPF_Protected)
	float ExpandMeshSize = 0.f;
	UPROPERTY(FontStyle, CPF_Edit | CPF_Protected)
	EVessaUITextFontStyle FontStyle = EVessaUITextFontStyle::None;
	UPROPERTY(bRichText, CPF_Edit | CPF_Protected)
	bool bRichText = false;
	UPROPERTY(RichTextTagFilterFlags, CPF_Edit | CPF_Protected)
	int32 RichTextTagFilterFlags = -1;
	UPROPERTY(RichTextCustomStyleData, CPF_Edit | CPF_Protected)
	TObjectPtr<UVessaUIRichTextCustomStyleData> RichTextCustomStyleData;
	UPROPERTY(RichTextImageData, CPF_Edit | CPF_Protected)
	TObjectPtr<UVessaUIRichTextImageData_BaseObject> RichTextImageData;
	UPROPERTY(DynamicPixelsPerUnit, CPF_Edit | CPF_AdvancedDisplay | CPF_Protected)
	float DynamicPixelsPerUnit = 1.0f;
	UPROPERTY(CreatedRichTextImageObjectArray, CPF_Transient | CPF_EditConst | CPF_Protected)
	TArray<UVessaWidget*> CreatedRichTextImageObjectArray;
	UPROPERTY(CreatedEmojiObjectArray, CPF_Transient | CPF_EditConst | CPF_Protected)
	TArray<UVessaWidget*> CreatedEmojiObjectArray;

	float RenderedFontSize = 16.f;
	FVector2f PaintCenterOffset = FVector2f(0.f, 0.f);
	float PaintScale = 1.0f;
	// The layout the text draws.
	FVessaTextLayout Layout;
	// Only for desired-size queries under another width; none until one is made.
	TUniquePtr<FVessaTextLayout> MeasureLayout;
	// None until a geometry build makes it.
	TUniquePtr<FVessaTextPaintState> PaintState;
	// The last layout used glyphs the font was still rasterising.
	bool bLayoutUsedPendingGlyphs = false;

	// What the last full refresh read from outside the text, with the stamps it read them at.
	// While the stamps stand and these inputs read the same, the values derived from above (the
	// canvas scale, world space, pixel snapping, the inherited colour, the culture's name and
	// the material's answer) are those the parameters hold.
	struct FRefreshKey
	{
		// None until a full refresh; the key holds for this widget only.
		const UVessaWidget* Widget = nullptr;
		int64 HierarchyStamp = 0;
		int64 DeletionEpoch = 0;
		uint16 TextRevision = 0;
		// The frame whose material answers it used; ~0 when no material was asked.
		uint64 MaterialFrame = ~uint64(0);
		const UMaterialInterface* OverrideMaterial = nullptr;
		const UMaterialInterface* FontMaterial = nullptr;
		bool bBuiltInShader = false;
		bool bDefaultMaterialListed = false;
		bool bLanguageFromCulture = false;
		bool bPixelSnapInHierarchy = false;
		// What the kept parameters' weak references named when they were set.
		const UVessaUIFontData_BaseObject* Font = nullptr;
		const UVessaUIRichTextImageData_BaseObject* RichTextImageData = nullptr;
		const UVessaUIRichTextCustomStyleData* RichTextCustomStyleData = nullptr;
		FColor BaseColor = FColor(0, 0, 0, 0);
		FLinearColor ColorMultiplier = FLinearColor(0.f, 0.f, 0.f, 0.f);
		float FontSize = 0.f;
		float BestFitMinSize = 0.f;
		bool bBestFit = false;
		// The text before its transform. Its display string cannot change while the text revision
		// stands, so the same string object means the same letters without reading them.
		FText SourceText;
	};
	FRefreshKey RefreshKey;
	void RecordRefreshKey(FRefreshKey& Key);

	bool bFontRegistered = false;
	TWeakObjectPtr<UVessaUIFontData_BaseObject> RegisteredFont;
	FDelegateHandle FontDataChangedHandle;
	FDelegateHandle GlyphsRasterizedHandle;
	FDelegateHandle FontEffectsChangedHandle;
	TWeakObjectPtr<UVessaUIRichTextImageData_BaseObject> BoundImageData;
	TWeakObjectPtr<UVessaUIRichTextCustomStyleData> BoundCustomStyleData;
	FDelegateHandle RichTextImageDataHandle;
	FDelegateHandle RichTextCustomStyleDataHandle;
	bool bCultureRegistered = false;

	struct FTagColorOverride
	{
		int32 TagIndex = 0;
		FColor Color;
	};
	TArray<FTagColorOverride> TagColorOverrides;
	TArray<FVessaUIText_RichTextCustomTag> TagColorOverrideTags;
	TArray<TWeakObjectPtr<UObject>> PerCharacterAnimators;

	struct FAtlasReference
	{
		TWeakObjectPtr<UVessaUIFontData_BaseObject> Font;
		int32 Id = 0;
	};
	// The coverage atlas generation the current geometry draws from, and the copy parked while
	// the canvas rebuilds its draw calls.
	FAtlasReference AtlasReference;
	TOptional<FAtlasReference> ParkedAtlasReference;
	// Coverage glyph counts of the current geometry.
	int32 CoverageFacesDrawn = 0;
	int32 CoverageGlyphsPending = 0;
	int32 LastTriangleCount = 0;

	EVessaTextSmallTextState SmallTextState = EVessaTextSmallTextState::Undecided;
	float SmallTextPixelScale = 0.f;
	float CoveragePixelScale = 0.f;
	FVector2f SmallTextPixelOffset = FVector2f(0.f, 0.f);
	bool bSmallTextToRenderTarget = false;
	float MinGlyphScale = 0.f;
	float LastMeasuredScale = 0.f;
	int32 StillFrames = 0;
	bool bScaleKnown = false;
	bool bInStillWatch = false;
	int32 StillWatchIndex = -1;
	TWeakObjectPtr<UVessaUIManagerWorldSubsystem> StillWatchManager;
	bool bCoveragePending = false;
	TWeakObjectPtr<UVessaWidget> SmallTextLayerRoot;
	TWeakObjectPtr<UVessaUIManagerWorldSubsystem> SmallTextLayerManager;
	int32 SmallTextLayerIndex = -1;
	bool bSmallTextLayerMoving = false;
};
