// Rich-text markup through the whole text layout, with a real font. The first two bytes choose
// which tags are allowed and how the box wraps and overflows; the rest is the text. Every
// element, glyph, caret stop and segment of the layout points into the text.
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "FuzzSupport.h"
#include "RHI.h"
#include "Text/VessaTextLayoutContext.h"
#include "UObject/UObjectGlobals.h"

namespace
{
UVessaUIFontData_Bitmap* RichFuzzFont = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	GMaxTextureArrayLayers = 256;
	RichFuzzFont = NewObject<UVessaUIFontData_Bitmap>();
	RichFuzzFont->AddToRoot();
	RichFuzzFont->SetFontFilePath(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), false);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size < 2)
	{
		return 0;
	}
	FVessaTextLayoutParams Params;
	Params.Font = RichFuzzFont;
	Params.Text = MvFuzzUtf8(Data + 2, Size - 2);
	Params.bRichText = true;
	// Thirteen bits allow the tag kinds one each; a filter that allows none still reads entities.
	Params.RichTextTagFilterFlags = int32(Data[0]) | (int32(Data[1] & 0x1F) << 8);
	Params.FontSize = 20.f;
	Params.bAutoWrapText = (Data[1] & 0x20) != 0;
	Params.ContentWidth = Params.bAutoWrapText ? 120.f : 1000.f;
	Params.OverflowType = uint8(Data[1] >> 6);
	Params.ContentHeight = Params.OverflowType != 0 ? 30.f : 1000.f;

	FVessaTextLayoutResult Result;
	FVessaTextLayoutContext Context(Params, Result, nullptr);
	Context.Run();

	const int32 Length = Params.Text.Len();
	for (const FVessaTextElement& Element : Context.Elements)
	{
		MV_FUZZ_CHECK(Element.SourceIndex >= 0 && Element.SourceLength >= 0 && Element.SourceIndex + Element.SourceLength <= Length,
			"an element lies inside the text");
	}
	for (const FVessaTextDisplayGlyph& Glyph : Result.Glyphs)
	{
		MV_FUZZ_CHECK(Glyph.SourceIndex >= 0 && Glyph.SourceIndex <= Length, "a glyph points into the text");
	}
	for (const TArray<FVessaTextCaretStop>& Line : Result.Lines)
	{
		for (const FVessaTextCaretStop& Stop : Line)
		{
			MV_FUZZ_CHECK(Stop.SourceIndex >= -1 && Stop.SourceIndex <= Length, "a caret stop points into the text");
		}
	}
	for (const FVessaTextSegment& Segment : Result.Segments)
	{
		MV_FUZZ_CHECK(Segment.SourceStart >= 0 && Segment.SourceStart <= Segment.SourceEnd && Segment.SourceEnd <= Length,
			"a segment lies inside the text");
	}
	return 0;
}
