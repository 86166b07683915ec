// The text engine's whole layout (markup, elements, breaks, faces, shaping, lines, placement) over
// a mix of paragraphs with the shape cache off and on, beside ICU's character and line iterators
// and HarfBuzz run directly over the same UTF-16 text: the floor any break-aware layout pays.
// Typing into a long text is measured with the kept layout state against a relayout from nothing.
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "HAL/IConsoleManager.h"
#include "Text/VessaShapeCache.h"
#include "RHI.h"
#include "Text/VessaTextLayoutContext.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>
#include <hb.h>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace
{
UVessaUIFontData_Bitmap* MakeFont(const TCHAR* Path)
{
	UVessaUIFontData_Bitmap* Font = NewObject<UVessaUIFontData_Bitmap>();
	Font->AddToRoot();
	Font->SetFontFilePath(Path, false);
	return Font;
}

UVessaUIFontData_Bitmap* BenchFont()
{
	static UVessaUIFontData_Bitmap* Font = [] {
		GMaxTextureArrayLayers = FMath::Max(GMaxTextureArrayLayers, 256);
		UVessaUIFontData_Bitmap* Primary = MakeFont(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
		Primary->SetFallbackFonts({MakeFont(TEXT("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf")),
			MakeFont(TEXT("/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf")),
			MakeFont(TEXT("/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf")),
			MakeFont(TEXT("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"))});
		return Primary;
	}();
	return Font;
}

FString Repeat(const FString& Piece, int32 Units)
{
	FString Out;
	while (Out.Len() < Units)
	{
		Out += Piece;
	}
	return Out;
}

// Short labels, a 10 KB paragraph, CJK, Arabic and Hebrew, Thai and emoji.
const TArray<FString>& Mix()
{
	static const TArray<FString> Texts = {
		TEXT("Play"),
		TEXT("Settings"),
		TEXT("Deck 3 of 12"),
		Repeat(TEXT("The marrow-vale card battle opens at dusk; every player draws seven. "), 5 * 1024),
		Repeat(FString(u"\u6211\u4eec\u662f\u5b66\u751f\uff0c\u4eca\u5929\u5929\u6c14\u5f88\u597d\u3002"), 400),
		Repeat(FString(u"\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 \u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd "), 400),
		Repeat(FString(u"\u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35\u0e04\u0e23\u0e31\u0e1a\u0e1e\u0e27\u0e01\u0e40\u0e23\u0e32 "), 400),
		Repeat(FString(u"GG \U0001F600\U0001F44D\U0001F3FD 1\uFE0F\u20E3 \U0001F1E9\U0001F1EA "), 200),
	};
	return Texts;
}

// Argument: the shape cache off (0) or on (1); with it on, repeated layouts find their words.
void BM_LayoutText(benchmark::State& State)
{
	UVessaUIFontData_Bitmap* Font = BenchFont();
	IConsoleManager::Get().FindConsoleVariable(TEXT("VessaGUI.Text.ShapeCache"))->Set(State.range(0) ? TEXT("1") : TEXT("0"));
	VessaUI::FlushShapeCache();
	TArray<FVessaTextLayoutParams> Params;
	int64 Units = 0;
	for (const FString& Text : Mix())
	{
		FVessaTextLayoutParams& P = Params.AddDefaulted_GetRef();
		P.Font = Font;
		P.Text = Text;
		P.FontSize = 18.f;
		P.ContentWidth = 480.f;
		P.bAutoWrapText = true;
		Units += Text.Len();
	}
	FVessaTextLayoutResult Result;
	const uint64 CallsBefore = VessaUI::GetShapeStatistics().ShapeCalls.load();
	for (auto _ : State)
	{
		for (const FVessaTextLayoutParams& P : Params)
		{
			VessaUI::LayoutText(P, Result, nullptr);
			benchmark::DoNotOptimize(Result.Glyphs.Num());
		}
	}
	State.SetItemsProcessed(State.iterations() * Units);
	State.counters["HarfBuzzCalls"] = benchmark::Counter(double(VessaUI::GetShapeStatistics().ShapeCalls.load() - CallsBefore),
		benchmark::Counter::kAvgIterations);
	IConsoleManager::Get().FindConsoleVariable(TEXT("VessaGUI.Text.ShapeCache"))->Set(TEXT("1"));
}
BENCHMARK(BM_LayoutText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void SetTextVariables(int32 Value)
{
	for (const TCHAR* Name : {TEXT("VessaGUI.Text.IncrementalLayout"), TEXT("VessaGUI.Text.IncrementalParse"),
			 TEXT("VessaGUI.Text.IncrementalMeasure"), TEXT("VessaGUI.Text.InPlaceDisplayList")})
	{
		IConsoleManager::Get().FindConsoleVariable(Name)->Set(*FString::FromInt(Value));
	}
}

// One character typed into (and, the next iteration, taken out of) a wrapped 10 KB paragraph at
// its start, middle or end (first argument), laid out with the kept state (second argument 1) or
// from nothing with the incremental switches off (0). Droid Sans Fallback is the face because its
// runs are cut into cached words, so a window of a few words can be shaped alone.
void BM_TypeCharacter(benchmark::State& State)
{
	static UVessaUIFontData_Bitmap* Font = [] {
		GMaxTextureArrayLayers = FMath::Max(GMaxTextureArrayLayers, 256);
		return MakeFont(TEXT("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"));
	}();
	const bool bIncremental = State.range(1) != 0;
	SetTextVariables(bIncremental ? 1 : 0);
	FVessaTextLayoutParams P;
	P.Font = Font;
	P.Text = Repeat(TEXT("The marrow-vale card battle opens at dusk; every player draws seven. "), 10 * 1024);
	P.FontSize = 18.f;
	P.ContentWidth = 480.f;
	P.ContentHeight = 100000.f;
	P.bAutoWrapText = true;
	const int32 At = State.range(0) == 0 ? 0 : State.range(0) == 1 ? P.Text.Len() / 2 : P.Text.Len();
	const FString Plain = P.Text;
	FString Typed = Plain;
	Typed.InsertAt(At, TEXT('x'));

	FVessaTextLayoutResult Result;
	TUniquePtr<FVessaTextIncrementalLayoutState> Kept;
	VessaUI::CreateIncrementalLayoutState(Kept);
	// The first layout makes the atlas and keeps nothing; the second fills the state.
	VessaUI::LayoutText(P, Result, &Kept);
	VessaUI::LayoutText(P, Result, &Kept);
	const uint64 CallsBefore = VessaUI::GetShapeStatistics().ShapeCalls.load();
	int64 Relaid = 0;
	bool bTyped = false;
	for (auto _ : State)
	{
		bTyped = !bTyped;
		P.Text = bTyped ? Typed : Plain;
		uint64 Mark = 0;
		for (const uint64 Serial : Result.LineSerials)
		{
			Mark = FMath::Max(Mark, Serial);
		}
		VessaUI::LayoutText(P, Result, bIncremental ? &Kept : nullptr);
		for (const uint64 Serial : Result.LineSerials)
		{
			Relaid += Serial > Mark ? 1 : 0;
		}
		benchmark::DoNotOptimize(Result.Glyphs.Num());
	}
	State.counters["HarfBuzzCalls"] = benchmark::Counter(double(VessaUI::GetShapeStatistics().ShapeCalls.load() - CallsBefore),
		benchmark::Counter::kAvgIterations);
	State.counters["RelaidLines"] = benchmark::Counter(double(Relaid), benchmark::Counter::kAvgIterations);
	State.counters["Lines"] = double(Result.Lines.Num());
	SetTextVariables(1);
}
BENCHMARK(BM_TypeCharacter)->ArgsProduct({{0, 1, 2}, {0, 1}})->ArgNames({"at", "incremental"})->Unit(benchmark::kMillisecond);

// The floor: ICU's character and line iterators over the same text, nothing else.
void BM_IcuCharacterAndLineIterators(benchmark::State& State)
{
	UErrorCode Status = U_ZERO_ERROR;
	std::unique_ptr<icu::BreakIterator> Characters(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), Status));
	std::unique_ptr<icu::BreakIterator> Lines(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), Status));
	int64 Units = 0;
	for (const FString& Text : Mix())
	{
		Units += Text.Len();
	}
	UText Text = UTEXT_INITIALIZER;
	for (auto _ : State)
	{
		int64 Boundaries = 0;
		for (const FString& Source : Mix())
		{
			UErrorCode S = U_ZERO_ERROR;
			utext_openUChars(&Text, reinterpret_cast<const UChar*>(*Source), Source.Len(), &S);
			for (icu::BreakIterator* Iterator : {Characters.get(), Lines.get()})
			{
				Iterator->setText(&Text, S);
				for (int32 B = Iterator->first(); B != icu::BreakIterator::DONE; B = Iterator->next())
				{
					++Boundaries;
				}
			}
		}
		benchmark::DoNotOptimize(Boundaries);
	}
	utext_close(&Text);
	State.SetItemsProcessed(State.iterations() * Units);
}
BENCHMARK(BM_IcuCharacterAndLineIterators)->Unit(benchmark::kMillisecond);

// The peer of the layout's shaping: HarfBuzz over each whole paragraph on the primary face, plus
// ICU's line iterator over it, with no face choice, bidi or measuring.
void BM_HarfBuzzShapeAndIcuLines(benchmark::State& State)
{
	UVessaUIFontData_Bitmap* Font = BenchFont();
	hb_font_t* HbFont = Font->GetHarfBuzzFont(0, 18.f);
	if (!HbFont)
	{
		State.SkipWithError("the primary face has no HarfBuzz font");
		return;
	}
	UErrorCode Status = U_ZERO_ERROR;
	std::unique_ptr<icu::BreakIterator> Lines(icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), Status));
	hb_buffer_t* Buffer = hb_buffer_create();
	int64 Units = 0;
	for (const FString& Text : Mix())
	{
		Units += Text.Len();
	}
	UText Text = UTEXT_INITIALIZER;
	for (auto _ : State)
	{
		int64 Glyphs = 0;
		for (const FString& Source : Mix())
		{
			hb_buffer_clear_contents(Buffer);
			hb_buffer_add_utf16(Buffer, reinterpret_cast<const uint16_t*>(*Source), Source.Len(), 0, Source.Len());
			hb_buffer_guess_segment_properties(Buffer);
			hb_shape(HbFont, Buffer, nullptr, 0);
			Glyphs += hb_buffer_get_length(Buffer);
			UErrorCode S = U_ZERO_ERROR;
			utext_openUChars(&Text, reinterpret_cast<const UChar*>(*Source), Source.Len(), &S);
			Lines->setText(&Text, S);
			for (int32 B = Lines->first(); B != icu::BreakIterator::DONE; B = Lines->next())
			{
				++Glyphs;
			}
		}
		benchmark::DoNotOptimize(Glyphs);
	}
	utext_close(&Text);
	hb_buffer_destroy(Buffer);
	State.SetItemsProcessed(State.iterations() * Units);
}
BENCHMARK(BM_HarfBuzzShapeAndIcuLines)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
