// Typing into a long field: 1,000 characters one at a time into the middle of a 10 KB single-line
// and multi-line text input, as a player types (each character edits, records its undo state and
// lays the text out to place the caret). The field asks for incremental layout while it is
// edited; the same typing runs with the four incremental switches on and with all four off (a
// full relayout per character). The floor beside them: the same 1,000 insertions into a plain
// string, each keeping a copy as the undo state does. Counters: layouts per keystroke and the
// bytes the undo stack holds at the end.
#include "BenchGameWorld.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "HAL/IConsoleManager.h"
#include "Interaction/UITextInput.h"
#include "RHI.h"
#include "Text/VessaTextIncrementalLayoutState.h"
#include "UObject/UObjectGlobals.h"
#include "Visuals/VessaText.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 TextUnits = 10 * 1024;
constexpr int32 Keystrokes = 1000;
constexpr int32 UndoLength = 64;
const TCHAR* const TypedUnits = TEXT("the quick brown fox jumps over a lazy dog ");

// Words of the game's card texts, in lines of about 60 units for the multi-line field.
FString MakeText(bool bMultiLine)
{
	const TCHAR* const Words[] = {TEXT("draw"), TEXT("a"), TEXT("card"), TEXT("then"), TEXT("discard"), TEXT("two"), TEXT("of"),
		TEXT("your"), TEXT("choice"), TEXT("at"), TEXT("the"), TEXT("end"), TEXT("turn")};
	FString Text;
	int32 Line = 0;
	for (int32 Index = 0; Text.Len() < TextUnits; ++Index)
	{
		const FString Word = Words[Index % UE_ARRAY_COUNT(Words)];
		Text += Word;
		Line += Word.Len() + 1;
		if (bMultiLine && Line >= 60)
		{
			Text += TEXT("\n");
			Line = 0;
		}
		else
		{
			Text += TEXT(" ");
		}
	}
	return Text.Left(TextUnits);
}

void SetIncrementalSwitches(int32 Value)
{
	for (const TCHAR* Name : {TEXT("VessaGUI.Text.IncrementalLayout"), TEXT("VessaGUI.Text.IncrementalParse"), TEXT("VessaGUI.Text.IncrementalMeasure"),
			 TEXT("VessaGUI.Text.InPlaceDisplayList")})
	{
		IConsoleManager::Get().FindConsoleVariable(Name)->Set(Value);
	}
}

struct FTextInputScene : FBenchGameWorld
{
	FTextInputScene()
		: FBenchGameWorld(EEngine::Started)
	{
		GMaxTextureArrayLayers = 256;
		Font = NewObject<UVessaUIFontData_Bitmap>(GetTransientPackage());
		Font->AddToRoot();
		Font->SetFontFilePath(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), false);
		Root = NewObject<UVessaWidget>(World);
		Root->AddToRoot();
		Root->AddCanvasComponent();
		Root->SetWidth(800.f);
		Root->SetHeight(600.f);
		for (const bool bMultiLine : {false, true})
		{
			UVessaWidget* Field = NewObject<UVessaWidget>(World);
			Field->SetParent(Root);
			Field->SetWidth(600.f);
			Field->SetHeight(bMultiLine ? 400.f : 30.f);
			UVessaText* Visual = static_cast<UVessaText*>(Field->CreateNewVisual(UVessaText::StaticClass()));
			Visual->SetFont(Font);
			Visual->SetFontSize(16.f);
			UUITextInput* Input = Field->AddComponent<UUITextInput>();
			Input->SetTextVisual(Visual);
			Input->SetAllowMultiLine(bMultiLine);
			Input->SetSelectAllWhenActivateInput(false);
			Input->SetUndoHistoryLength(UndoLength);
			Inputs[bMultiLine ? 1 : 0] = Input;
			Texts[bMultiLine ? 1 : 0] = MakeText(bMultiLine);
		}
		UVessaWidget::RegisterHierarchy(Root);
		World->Tick(LEVELTICK_All, 1.f / 60.f);
	}
	~FTextInputScene()
	{
		Root->RemoveFromRoot();
		Font->RemoveFromRoot();
	}

	// The field back at its long text, active, the caret in the middle, no history.
	UUITextInput* Reset(bool bMultiLine)
	{
		UUITextInput* Input = Inputs[bMultiLine ? 1 : 0];
		Input->DeactivateInput(false);
		Input->SetTextWithoutNotify(Texts[bMultiLine ? 1 : 0]);
		Input->ActivateInput(nullptr);
		const int32 Middle = Input->CharToCaretIndex(TextUnits / 2);
		Input->SetSelectionStops(Middle, Middle);
		return Input;
	}

	UVessaUIFontData_Bitmap* Font = nullptr;
	UVessaWidget* Root = nullptr;
	UUITextInput* Inputs[2] = {nullptr, nullptr};
	FString Texts[2];
};

FTextInputScene& Scene()
{
	static FTextInputScene Instance;
	return Instance;
}

int64 UndoBytes(const UUITextInput& Input)
{
	int64 Bytes = 0;
	for (const FUITextInputUndoState& State : Input.GetUndoStack())
	{
		Bytes += int64(sizeof(FUITextInputUndoState)) + int64(State.Text.Len() + 1) * int64(sizeof(TCHAR));
	}
	return Bytes;
}
} // namespace

// Arguments: multi-line (0/1), incremental switches (1 on, 0 off).
static void BM_TypeIntoTheMiddle(benchmark::State& State)
{
	FTextInputScene& S = Scene();
	const bool bMultiLine = State.range(0) != 0;
	SetIncrementalSwitches(int32(State.range(1)));
	int64 Layouts = 0;
	int64 Bytes = 0;
	const int32 TypedCount = FCString::Strlen(TypedUnits);
	for (auto _ : State)
	{
		State.PauseTiming();
		UUITextInput* Input = S.Reset(bMultiLine);
		UVessaText* Visual = Input->GetTextComponent();
		const int32 Before = Visual->GetLayout().GetGeneration();
		State.ResumeTiming();
		for (int32 Key = 0; Key < Keystrokes; ++Key)
		{
			Input->HandleCharacter(TypedUnits[Key % TypedCount]);
		}
		State.PauseTiming();
		Layouts += Visual->GetLayout().GetGeneration() - Before;
		Bytes = UndoBytes(*Input);
		benchmark::DoNotOptimize(Input->GetText().Len());
		State.ResumeTiming();
	}
	SetIncrementalSwitches(1);
	State.counters["LayoutsPerKeystroke"] = double(Layouts) / double(State.iterations() * Keystrokes);
	State.counters["UndoBytes"] = double(Bytes);
	State.SetItemsProcessed(State.iterations() * Keystrokes);
}
BENCHMARK(BM_TypeIntoTheMiddle)
	->ArgNames({"MultiLine", "Incremental"})
	->Args({0, 1})
	->Args({0, 0})
	->Args({1, 1})
	->Args({1, 0})
	->Unit(benchmark::kMillisecond)
	->Iterations(3);

// The floor: the same insertions into a plain string, each first copying the text as an undo
// state would, the copies kept to the same history length.
static void BM_StringInsertFloor(benchmark::State& State)
{
	const FString Original = MakeText(State.range(0) != 0);
	const int32 TypedCount = FCString::Strlen(TypedUnits);
	int64 Bytes = 0;
	for (auto _ : State)
	{
		FString Text = Original;
		TArray<FString> History;
		int32 Caret = TextUnits / 2;
		for (int32 Key = 0; Key < Keystrokes; ++Key)
		{
			if (History.Num() >= UndoLength)
			{
				History.RemoveAt(0);
			}
			History.Add(Text);
			Text.InsertAt(Caret++, TypedUnits[Key % TypedCount]);
		}
		Bytes = 0;
		for (const FString& Kept : History)
		{
			Bytes += int64(sizeof(FUITextInputUndoState)) + int64(Kept.Len() + 1) * int64(sizeof(TCHAR));
		}
		benchmark::DoNotOptimize(Text.Len());
	}
	State.counters["UndoBytes"] = double(Bytes);
	State.SetItemsProcessed(State.iterations() * Keystrokes);
}
BENCHMARK(BM_StringInsertFloor)->ArgName("MultiLine")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The second floor: only the moves and shifts an edit in the middle must make in the arrays a
// kept layout holds, as plain loops over copies of them (same record types, same lengths, the
// multi-line field's). Per keystroke: one element, code point, text offset, record, shaped glyph
// and text unit inserted at the caret and everything after it moved by one in source, text and
// glyph index; one display glyph, unplaced glyph position and unplaced caret position inserted,
// and every later display glyph and caret stop moved by one in element and source. Left out:
// the bit arrays (a few hundred bytes), shaping, breaking, laying out the edited line, placing,
// the caret, the undo copy. With the argument 1 only the layout result's own lists: the display
// glyphs and the caret stops, which stay flat in line order however the kept state is stored.
static void BM_KeptArraysTailFloor(benchmark::State& State)
{
	const bool bResultOnly = State.range(0) != 0;
	FTextInputScene& S = Scene();
	UUITextInput* Input = S.Reset(true);
	UVessaText* Visual = Input->GetTextComponent();
	Input->HandleCharacter(TEXT('x'));
	const FVessaTextIncrementalLayoutState* Kept = Visual->GetLayout().GetIncrementalState();
	if (!Kept || Kept->Elements.IsEmpty())
	{
		State.SkipWithError("no kept layout state");
		return;
	}
	const FVessaTextLayoutResult& Result = Visual->GetLayout().GetResult();
	for (auto _ : State)
	{
		State.PauseTiming();
		TArray<FVessaTextElement> Elements = Kept->Elements;
		TArray<int32> TextOffsets = Kept->ElementTextOffsets;
		TArray<int32> CodePoints = Kept->ElementCodePoints;
		TArray<FVessaTextElementRecord> Records = Kept->ElementRecords;
		TArray<FVessaTextGlyph> Glyphs = Kept->Glyphs;
		FString ElementText = Kept->ElementText;
		TArray<FVessaTextDisplayGlyph> Display = Result.Glyphs;
		TArray<TArray<FVessaTextCaretStop>> Lines = Result.Lines;
		TArray<FVector2f> GlyphPositions = Kept->UnplacedGlyphPositions;
		TArray<FVector2f> CaretPositions = Kept->UnplacedCaretPositions;
		int32 At = Elements.Num() / 2;
		int32 DisplayAt = Display.Num() / 2;
		State.ResumeTiming();
		// The result's lists: a display glyph in, every later glyph and caret stop moved.
		auto SpliceResult = [&](int32 GlyphAt)
		{
			Display.Insert(FVessaTextDisplayGlyph(), GlyphAt);
			for (int32 G = GlyphAt + 1; G < Display.Num(); ++G)
			{
				Display[G].Element += 1;
				Display[G].SourceIndex += 1;
			}
			for (int32 L = Lines.Num() / 2; L < Lines.Num(); ++L)
			{
				for (FVessaTextCaretStop& Stop : Lines[L])
				{
					Stop.SourceIndex += Stop.SourceIndex >= 0 ? 1 : 0;
				}
			}
		};
		for (int32 Key = 0; Key < Keystrokes; ++Key, ++At, ++DisplayAt)
		{
			SpliceResult(DisplayAt);
			if (bResultOnly)
			{
				continue;
			}
			Elements.Insert(FVessaTextElement(), At);
			CodePoints.Insert(0, At);
			TextOffsets.Insert(0, At);
			Records.Insert(FVessaTextElementRecord(), At);
			Glyphs.Insert(FVessaTextGlyph(), At);
			ElementText.InsertAt(At, TEXT('x'));
			for (int32 E = At + 1; E < Elements.Num(); ++E)
			{
				Elements[E].SourceIndex += 1;
				TextOffsets[E] += 1;
				Records[E].FirstGlyph += 1;
			}
			GlyphPositions.Insert(FVector2f(), DisplayAt);
			CaretPositions.Insert(FVector2f(), DisplayAt);
		}
		benchmark::DoNotOptimize(Elements.GetData());
		benchmark::DoNotOptimize(Display.GetData());
		benchmark::DoNotOptimize(Lines.GetData());
		benchmark::DoNotOptimize(ElementText.Len());
	}
	State.counters["Elements"] = double(Kept->Elements.Num());
	State.counters["DisplayGlyphs"] = double(Result.Glyphs.Num());
	State.SetItemsProcessed(State.iterations() * Keystrokes);
}
BENCHMARK(BM_KeptArraysTailFloor)->ArgName("ResultOnly")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
