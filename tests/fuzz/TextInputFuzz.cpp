// A player at a text field: keys, characters, undo and redo sent to a text input in a started
// world, as the input subsystem hands them on. After each one the text visual's layout, kept
// from the layouts before it, agrees with a layout of the same parameters from nothing, and
// the field shows the text it holds.
// The first byte chooses a single- or multi-line field, wrapping and alignment; the field's
// text follows up to a zero byte; every byte after it is one action: a character typed (the
// next byte chooses it) or a key, with shift and control chosen by the byte's top bits.
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "FuzzSupport.h"
#include "FuzzTextLayouts.h"
#include "InputCoreTypes.h"
#include "Interaction/UITextInput.h"
#include "RHI.h"
#include "Text/VessaTextLayoutContext.h"
#include "UObject/UObjectGlobals.h"
#include "Visuals/VessaText.h"

namespace
{
constexpr int32 MaxUnits = 2048;

struct FInputFuzzScene
{
	UWorld* World = nullptr;
	UUITextInput* Inputs[2] = {nullptr, nullptr};
};
FInputFuzzScene Scene;

// What a typed byte stands for: letters, a space, a tab, signs, and letters of other scripts.
TCHAR TypedUnit(uint8_t Byte)
{
	static const TCHAR Others[] = {TEXT(' '), TEXT('\t'), TEXT('%'), TEXT('-'), 0x0628, 0x0645, 0x05E9, 0x4E2D, 0x00E9, 0x0301, 0x0E01, 0x0915,
		0x094D, 0x00A0, 0x200B, 0xFB01};
	if (Byte < 52)
	{
		return TCHAR(Byte < 26 ? 'a' + Byte : 'A' + Byte - 26);
	}
	return Others[Byte % UE_ARRAY_COUNT(Others)];
}

void Act(UUITextInput& Input, uint8_t Action, uint8_t Next)
{
	const uint8 Modifiers = uint8(((Action & 0x40) != 0 ? 0x01 : 0) | ((Action & 0x80) != 0 ? 0x04 : 0));
	static const FKey* const Keys[] = {&EKeys::BackSpace, &EKeys::Delete, &EKeys::Left, &EKeys::Right, &EKeys::Up, &EKeys::Down, &EKeys::Home,
		&EKeys::End, &EKeys::Enter, &EKeys::Z, &EKeys::A};
	switch (Action & 0x3F)
	{
	case 0:
	case 1:
	case 2:
	case 3:
		Input.HandleCharacter(TypedUnit(Next));
		break;
	case 4:
		Input.Undo();
		break;
	case 5:
		Input.Redo();
		break;
	default:
		Input.HandleKeyWithModifierBits(*Keys[(Action & 0x3F) % UE_ARRAY_COUNT(Keys)], Modifiers);
		break;
	}
}

void CheckField(UUITextInput& Input)
{
	UVessaText* const Visual = Input.GetTextComponent();
	MV_FUZZ_CHECK(Visual != nullptr, "the field keeps its text visual");
	// Any query lays the text out if it is dirty.
	Visual->GetLastCharacterIndex();
	const FVessaTextLayout& Layout = Visual->GetLayout();
	MV_FUZZ_CHECK(Layout.GetParams().Text.Equals(Input.GetText(), ESearchCase::CaseSensitive), "the field shows the text it holds");
	FVessaTextLayoutResult Fresh;
	VessaUI::LayoutText(Layout.GetParams(), Fresh, nullptr);
	MvFuzzCheckSameLayout(Layout.GetResult(), Fresh);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	GMaxTextureArrayLayers = 256;
	UEngine* Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
	Engine->AddToRoot();
	Engine->Init();
	GEngine = Engine;
	UGameInstance* GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
	GameInstance->AddToRoot();
	GameInstance->Init();
	Scene.World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
	Scene.World->AddToRoot();
	GameInstance->SetWorld(Scene.World);
	Scene.World->BeginPlay();

	UVessaUIFontData_Bitmap* Font = NewObject<UVessaUIFontData_Bitmap>(GetTransientPackage());
	Font->AddToRoot();
	Font->SetFontFilePath(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), false);
	UVessaWidget* Root = NewObject<UVessaWidget>(Scene.World);
	Root->AddToRoot();
	Root->AddCanvasComponent();
	Root->SetWidth(800.f);
	Root->SetHeight(600.f);
	for (const bool bMultiLine : {false, true})
	{
		UVessaWidget* Field = NewObject<UVessaWidget>(Scene.World);
		Field->SetParent(Root);
		Field->SetWidth(200.f);
		Field->SetHeight(bMultiLine ? 300.f : 30.f);
		UVessaText* Visual = static_cast<UVessaText*>(Field->CreateNewVisual(UVessaText::StaticClass()));
		Visual->SetFont(Font);
		Visual->SetFontSize(16.f);
		UUITextInput* Input = Field->AddComponent<UUITextInput>();
		Input->SetTextVisual(Visual);
		Input->SetAllowMultiLine(bMultiLine);
		Input->SetSelectAllWhenActivateInput(false);
		Input->SetUndoHistoryLength(16);
		Scene.Inputs[bMultiLine ? 1 : 0] = Input;
	}
	UVessaWidget::RegisterHierarchy(Root);
	Scene.World->Tick(LEVELTICK_All, 1.f / 60.f);
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
	if (Size < 2)
	{
		return 0;
	}
	const uint8_t Choice = Data[0];
	const uint8_t* const End = Data + Size;
	const uint8_t* TextEnd = Data + 1;
	while (TextEnd < End && *TextEnd != 0)
	{
		++TextEnd;
	}
	FString Start = MvFuzzUtf8(Data + 1, size_t(TextEnd - Data - 1));
	for (int32 Repeat = 1 << ((Choice >> 4) & 3); Repeat > 1 && Start.Len() * 2 <= MaxUnits; --Repeat)
	{
		Start += Start;
	}
	UUITextInput& Input = *Scene.Inputs[Choice & 1];
	UVessaText& Visual = *Input.GetTextComponent();
	Visual.SetAutoWrapText((Choice & 2) != 0);
	Visual.SetParagraphHorizontalAlignment(EVessaUITextParagraphHorizontalAlign((Choice >> 2) & 3));
	Input.DeactivateInput(false);
	Input.SetTextWithoutNotify(Start);
	Input.ClearUndoHistory();
	Input.ActivateInput(nullptr);
	CheckField(Input);
	for (const uint8_t* At = TextEnd < End ? TextEnd + 1 : End; At < End && Input.GetText().Len() < MaxUnits; ++At)
	{
		const uint8_t Next = At + 1 < End ? At[1] : 0;
		// A confirm key in a single-line field ends the editing: the player clicks back in.
		if (!Input.IsInputActive())
		{
			Input.ActivateInput(nullptr);
		}
		Act(Input, *At, Next);
		if ((*At & 0x3F) < 4)
		{
			++At;
		}
		CheckField(Input);
	}
	return 0;
}
