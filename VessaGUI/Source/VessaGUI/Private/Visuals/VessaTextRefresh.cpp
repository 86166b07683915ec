#include "Visuals/VessaText.h"

void UVessaText::OnRichTextCustomStyleChanged()
{
	if (PaintState)
	{
		PaintState->bPaintRowsDirty = true;
	}
	Layout.Invalidate();
	if (MeasureLayout)
	{
		MeasureLayout->Invalidate();
	}
	MarkVerticesDirty(true, true, true, false);
}

void UVessaText::OnFontGlyphsReady()
{
	if (!bAwaitingFontGlyphs)
	{
		return;
	}
	bAwaitingFontGlyphs = false;
	Layout.Invalidate();
	if (MeasureLayout)
	{
		MeasureLayout->Invalidate();
	}
	MarkVerticesDirty(true, true, true, true);
}
