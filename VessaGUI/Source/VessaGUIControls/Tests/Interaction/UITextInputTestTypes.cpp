/*
 * Builds and tears down the world that the text input tests share, and records the input's events
 * as strings. Setup adds the font, field, visual and input before the tree starts, so that a test
 * can activate the input at once; event recording is opt-in through a separate call.
 */
#include "UITextInputTestTypes.h"

#include "UObject/UObjectGlobals.h"

void UTextInputTestListener::OnString(const FString& Value)
{
	Events->Add(FString::Printf(TEXT("%s:%s"), *Tag, *Value));
}

void FTextInputWorld::SetUp()
{
	FInteractionWorld::SetUp();
	Font = NewObject<UVessaUIFontData_Bitmap>();
	// Rooted so that a garbage collection during the test cannot take the font; TearDown must
	// unroot it or its own collection would leave it alive.
	Font->AddToRoot();
	Font->SetFontFilePath(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), false);
	Field = AddWidget(TEXT("Field"));
	Field->SetWidth(400.f);
	Field->SetHeight(40.f);
	Visual = static_cast<UVessaText*>(Field->CreateNewVisual(UVessaText::StaticClass()));
	Visual->SetFont(Font);
	Input = Field->AddComponent<UUITextInput>();
	Input->SetTextVisual(Visual);
	Input->SetSelectAllWhenActivateInput(false);
	StartTree();
	Frame();
	// The clipboard outlives a test, so it is emptied to keep an earlier copy from satisfying a
	// later check.
	FPlatformApplicationMisc::ClipboardCopy(TEXT(""));
}

void FTextInputWorld::TearDown()
{
	Font->RemoveFromRoot();
	FInteractionWorld::TearDown();
	// Each test's font holds its own glyph atlas, a hundred megabytes of it: collected here, the
	// fonts of a whole run in one process do not pile up.
	CollectGarbage();
}

void FTextInputWorld::Start(const FString& Initial)
{
	Input->SetTextWithoutNotify(Initial);
	Input->ActivateInput(nullptr);
}

void FTextInputWorld::ListenToEvents()
{
	auto Bind = [this](auto& Delegate, const TCHAR* Tag, const TCHAR* Function) {
		UTextInputTestListener* Listener = NewObject<UTextInputTestListener>(World);
		// A raw pointer into the fixture, so the listener must not be called once the fixture is
		// gone.
		Listener->Events = &Events;
		Listener->Tag = Tag;
		FScriptDelegate Bound;
		Bound.BindUFunction(Listener, FName(Function));
		Delegate.Add(Bound);
	};
	Bind(Input->OnValueChangedBP, TEXT("change"), TEXT("OnString"));
	Bind(Input->OnSubmitBP, TEXT("submit"), TEXT("OnString"));
	Input->OnInputActivateNative.AddLambda([this](bool bValue) { Events.Add(bValue ? TEXT("active:true") : TEXT("active:false")); });
}
