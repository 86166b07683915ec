#pragma once
// The text visual. Fonts call back into it when what it drew with changed: its fallbacks or
// metrics (layout again) or its atlas texture (rebuild the vertices against the new texels).
#include "CoreMinimal.h"
#include "Core/VessaTextLayout.h"
#include "Templates/UniquePtr.h"
#include "Visuals/VessaVisualBatchMesh.h"

// The text's share of the world's paint rows.
struct FVessaTextPaintState
{
	// The next geometry build resolves the text's paint rows again.
	bool bPaintRowsDirty = true;
};

class UVessaText : public UVessaVisualBatchMesh
{
	UCLASS_BODY(UVessaText, UVessaVisualBatchMesh, VessaGUI)

public:
	virtual void OnFontChanged() { MarkAllDirty(); }
	virtual void OnFontTextureChanged()
	{
		MarkVerticesDirty(true, true, true, true);
		MarkTextureDirty();
		RenderDirtyFlags |= RenderDirtyPropertyData;
	}
	// The custom-style asset changed its map (equal or not): tagged text may lay out and paint
	// differently, so both layouts and the paint rows are redone at the next build.
	void OnRichTextCustomStyleChanged();
	// The font took in finished glyphs: a text laid out with placeholders lays out again.
	void OnFontGlyphsReady();

	const FVessaTextLayout& GetLayout() const { return Layout; }
	const FVessaTextLayout* GetMeasureLayout() const { return MeasureLayout.get(); }
	const FVessaTextPaintState* GetPaintState() const { return PaintState.get(); }
	bool IsAwaitingFontGlyphs() const { return bAwaitingFontGlyphs; }

protected:
	// The layout the text draws.
	FVessaTextLayout Layout;
	// Only for desired-size queries under another width; none until one is made.
	TUniquePtr<FVessaTextLayout> MeasureLayout;
	// None until a geometry build makes it.
	TUniquePtr<FVessaTextPaintState> PaintState;
	// The last layout used glyphs the font was still rasterising.
	bool bAwaitingFontGlyphs = false;
};
