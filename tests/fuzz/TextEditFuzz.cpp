// Keystrokes into a laid-out text, each laid out from the kept state of the one before and
// again from nothing: the two layouts must agree in every glyph, caret stop, segment and
// rectangle, as a player typing and a fresh look at the same text would see it.
// The first byte chooses wrapping, alignment, markup, letter spacing and how often the text is
// repeated (a long paragraph takes the windowed paths), the second the overflow, the flow
// direction, kerning, ligatures and decoration; the text follows up to a zero byte; after it each
// edit is two bytes of position, a byte of units deleted and a byte of length, then as many
// bytes of UTF-8 typed. An edit whose deletion byte has its top bit set is made together with
// the next one before the text is laid out, as an undo over several keystrokes changes it.
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "FuzzSupport.h"
#include "FuzzTextLayouts.h"
#include "RHI.h"
#include "Text/VessaTextIncrementalLayoutState.h"
#include "Text/VessaTextLayoutContext.h"
#include "UObject/UObjectGlobals.h"

namespace
{
UVessaUIFontData_Bitmap* EditFuzzFont = nullptr;
constexpr int32 MaxUnits = 2048;
constexpr int32 MaxEdits = 12;

int32 ReadPosition(const uint8_t* Data)
{
	return int32(Data[0]) | (int32(Data[1]) << 8);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	GMaxTextureArrayLayers = 256;
	EditFuzzFont = NewObject<UVessaUIFontData_Bitmap>();
	EditFuzzFont->AddToRoot();
	EditFuzzFont->SetFontFilePath(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), false);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size < 3)
	{
		return 0;
	}
	const uint8_t Choice = Data[0];
	const uint8_t More = Data[1];
	const uint8_t* const Text = Data + 2;
	const uint8_t* const End = Data + Size;
	const uint8_t* TextEnd = Text;
	while (TextEnd < End && *TextEnd != 0)
	{
		++TextEnd;
	}
	const FString Piece = MvFuzzUtf8(Text, size_t(TextEnd - Text));
	FVessaTextLayoutParams Params;
	Params.Font = EditFuzzFont;
	for (int32 Repeat = 1 << ((Choice >> 5) & 3); Repeat > 0 && Params.Text.Len() + Piece.Len() <= MaxUnits; --Repeat)
	{
		Params.Text += Piece;
	}
	Params.FontSize = 16.f;
	Params.bAutoWrapText = (Choice & 1) != 0;
	Params.ContentWidth = Params.bAutoWrapText ? 160.f : 1000.f;
	Params.HAlign = uint8((Choice >> 1) & 3);
	Params.bRichText = (Choice & 8) != 0;
	Params.FontSpace.X = (Choice & 16) != 0 ? 1.5f : 0.f;
	// Overflows that cut the text get a box it overflows.
	Params.OverflowType = uint8((More & 7) % 5);
	Params.ContentHeight = VessaUI::IsCutOverflow(Params.OverflowType) ? 60.f : 1000.f;
	Params.FlowDirection = uint8(((More >> 3) & 3) % 3);
	Params.bUseKerning = (More & 32) != 0;
	Params.bAllowLigatures = (More & 64) != 0;
	Params.bUnderline = (More & 128) != 0;
	Params.bStrikethrough = (More & 128) != 0;

	// The first layout of a font makes its atlas and keeps no state.
	FVessaTextLayoutResult Fresh;
	VessaUI::LayoutText(Params, Fresh, nullptr);
	TUniquePtr<FVessaTextIncrementalLayoutState> State;
	VessaUI::CreateIncrementalLayoutState(State);
	FVessaTextLayoutResult Kept;
	VessaUI::LayoutText(Params, Kept, &State);
	VessaUI::LayoutText(Params, Fresh, nullptr);
	MvFuzzCheckSameLayout(Kept, Fresh);

	const uint8_t* Edit = TextEnd < End ? TextEnd + 1 : End;
	for (int32 Count = 0; Count < MaxEdits && End - Edit >= 4; ++Count)
	{
		FString& Current = Params.Text;
		const int32 At = ReadPosition(Edit) % (Current.Len() + 1);
		const int32 Deleted = FMath::Min(int32(Edit[2] & 7), Current.Len() - At);
		const bool bWithNext = (Edit[2] & 0x80) != 0;
		const int32 Length = FMath::Min(int32(Edit[3] & 15), int32(End - Edit - 4));
		const FString Typed = MvFuzzUtf8(Edit + 4, size_t(Length));
		Edit += 4 + Length;
		if (Current.Len() - Deleted + Typed.Len() > MaxUnits)
		{
			break;
		}
		Current.RemoveAt(At, Deleted);
		Current.InsertAt(At, Typed);
		if (bWithNext && End - Edit >= 4)
		{
			continue;
		}
		VessaUI::LayoutText(Params, Kept, &State);
		VessaUI::LayoutText(Params, Fresh, nullptr);
		MvFuzzCheckSameLayout(Kept, Fresh);
	}
	VessaUI::DestroyIncrementalLayoutState(State);
	return 0;
}
