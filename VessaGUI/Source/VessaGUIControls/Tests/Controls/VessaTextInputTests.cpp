/*
 * Exercises the text input control together with the UUITextInput component that does its editing.
 * The tests build a control on the fixture's world, act on the control or on its component, and
 * check that the other side and the visible parts followed. ListenTo turns delegate calls into
 * strings in the shared Events list, and Take hands that list over and empties it, so a test has
 * to drain it between steps to see the events of one action. The last test swaps validators on one
 * input to show whose answer counts.
 */
#include "Controls/VessaEditableText.h"
#include "Controls/VessaTextInput.h"
#include "Controls/VessaTextInputCustomValidation.h"

#include "Fonts/VessaUIFontData_Bitmap.h"
#include "Interaction/UITextInputTestTypes.h"
#include "Shapes/VessaRectBlock.h"
#include "UObject/ScriptClass.h"
#include "VessaControlsTestWorld.h"

#include <gtest/gtest.h>

// A native rule that would take everything: a native class is never asked.
class UTextInputTestNativeValidation : public UVessaTextInputCustomValidation
{
	UCLASS_BODY(UTextInputTestNativeValidation, UVessaTextInputCustomValidation, VessaGUIControlsTests)

public:
	// Accepts any character, so an input that did consult this class would end up holding the
	// whole of "a1b2". The validation test expects an empty text instead.
	bool ReceiveOnValidateInput_Implementation(UUITextInput* InTextInput, const FString& InString, int32 InIndexOfInsertedChar) override
	{
		(void)InTextInput;
		(void)InString;
		(void)InIndexOfInsertedChar;
		return true;
	}
};

namespace
{
// Text inputs on a started canvas, their texts in DejaVu Sans so that typing lays out.
class FVessaTextInputTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		Font = NewObject<UVessaUIFontData_Bitmap>();
		// The fixture is not a reflected class, so its Font pointer does not keep the object
		// alive. The root set does that until TearDown.
		Font->AddToRoot();
		Font->SetFontFilePath(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), false);
	}
	void TearDown() override
	{
		// Undoes SetUp in reverse: the font leaves the root set before the base fixture goes down.
		Font->RemoveFromRoot();
		FInteractionWorld::TearDown();
	}

	// Builds a control of type T, gives it the test font and runs a frame before handing it back.
	// T defaults to the plain input; the multi-line test passes the editable variants, so whatever
	// is passed needs SetFont as well.
	template <typename T = UVessaTextInput>
	T* MakeInput()
	{
		T* Input = MakeControl<T>();
		Input->SetFont(Font);
		Frame();
		return Input;
	}

	// Gives null for a null part and for a part whose visual is no text. The tests dereference the
	// result directly, so they pass just the parts that carry a text.
	static UVessaText* TextOf(UVessaWidget* Part) { return Part ? Cast<UVessaText>(Part->GetVisual()) : nullptr; }

	// Subscribes to the native and the script form of the change, submit and commit events. The
	// order in which the strings land in Events is that of the control's broadcasts, not that of
	// the subscriptions here, because these are separate delegates.
	void ListenTo(UVessaTextInput* Input)
	{
		// A script delegate calls a reflected function on an object rather than a lambda, so each
		// one gets a listener of its own, whose tag tells the entries apart. The auto parameter
		// lets one helper serve delegates of different declared types.
		auto Bind = [this](auto& Delegate, const TCHAR* Tag) {
			UTextInputTestListener* Listener = NewObject<UTextInputTestListener>(World);
			Listener->Events = &Events;
			Listener->Tag = Tag;
			FScriptDelegate Bound;
			// The function is found by its name at run time, so renaming OnString on the listener
			// would not be caught by the compiler here.
			Bound.BindUFunction(Listener, FName(TEXT("OnString")));
			Delegate.Add(Bound);
		};
		Input->OnTextChangedNative.AddLambda([this, Input](const FString& Value) {
			Events.Add(TEXT("changedNative:") + Value);
			// Reading back inside the handler proves that the control already returns the new text
			// while it is still broadcasting. Typing "a" has to log "changedNative:a" and then
			// "read:a".
			Events.Add(TEXT("read:") + Input->GetText());
		});
		Bind(Input->OnTextChanged, TEXT("changed"));
		Bind(Input->OnValueChangedBP, TEXT("valueBP"));
		Input->OnSubmittedNative.AddLambda([this](const FString& Value) { Events.Add(TEXT("submittedNative:") + Value); });
		Bind(Input->OnSubmitted, TEXT("submitted"));
		Input->OnTextCommittedNative.AddLambda([this](const FString& Value) { Events.Add(TEXT("committedNative:") + Value); });
		Bind(Input->OnTextCommitted, TEXT("committed"));
	}

	UVessaUIFontData_Bitmap* Font = nullptr;
};
}

// Checks the part tree, the wiring of the component and the default look of an input on which
// nothing but the font was set.
TEST_F(FVessaTextInputTest, DefaultPartsAreTheFieldWithPlaceholderClippedTextAndAnInactiveErrorLine)
{
	UVessaTextInput* Input = MakeInput();
	UVessaWidget* Field = Input->GetBackgroundNode();
	ASSERT_NE(Field, nullptr);
	EXPECT_EQ(Field->GetDisplayName(), TEXT("Field"));
	EXPECT_NE(Cast<UVessaRectBlock>(Field->GetVisual()), nullptr);
	TArray<FString> Children;
	for (UVessaWidget* Child : Field->GetChildren())
	{
		Children.Add(Child->GetDisplayName());
	}
	// Names are compared in child order, so a moved, missing or extra part fails. The Text part is
	// not in the list because it hangs under ClipArea, which is what clips it.
	EXPECT_EQ(Children, TArray<FString>({TEXT("Placeholder"), TEXT("ClipArea"), TEXT("Error")}));
	EXPECT_EQ(Input->GetClipNode()->GetClipping(), EVessaWidgetClipping::ClipToBounds);
	EXPECT_EQ(Input->GetTextNode()->GetParent(), Input->GetClipNode());
	EXPECT_FALSE(Input->GetErrorNode()->GetWidgetActive());

	// The component sits on the field, edits the Text part and hides the placeholder itself.
	UUITextInput* Component = Input->GetInputBehaviour();
	ASSERT_NE(Component, nullptr);
	EXPECT_EQ(Field->GetComponent<UUITextInput>(), Component);
	EXPECT_EQ(Component->GetTextVisual(), TextOf(Input->GetTextNode()));
	EXPECT_EQ(Component->GetPlaceHolderActor(), Input->GetPlaceholderNode());

	// Padding insets the three stretched parts; the error line is right-aligned and centred.
	const FMargin Padding = FVessaTextInputStyle().Padding;
	for (UVessaWidget* Part : {Input->GetClipNode(), Input->GetPlaceholderNode(), Input->GetErrorNode()})
	{
		EXPECT_EQ(Part->GetAnchorOffset(), Padding) << TCHAR_TO_UTF8(*Part->GetDisplayName());
	}
	EXPECT_EQ(TextOf(Input->GetErrorNode())->GetParagraphHorizontalAlignment(), EVessaUITextParagraphHorizontalAlign::Right);
	EXPECT_EQ(TextOf(Input->GetErrorNode())->GetColor(), FVessaTextInputStyle().ErrorColor);
	EXPECT_EQ(TextOf(Input->GetTextNode())->GetColor(), FVessaTextInputStyle().TextColor);
	EXPECT_EQ(TextOf(Input->GetPlaceholderNode())->GetColor(), FVessaTextInputStyle().PlaceholderColor);
	EXPECT_FLOAT_EQ(Input->GetHeight(), FVessaTextInputStyle().Height);
}

TEST_F(FVessaTextInputTest, PropertiesSetBeforeThePartsExistReachTheComponentWhenTheyAreBound)
{
	// CreateWidget leaves the build open until FinishDeferredBuild, so the setters below have no
	// component to write to. The control has to keep their values and hand them on later.
	UVessaTextInput* Input = static_cast<UVessaTextInput*>(UVessaUserWidget::CreateWidget(World, UVessaTextInput::StaticClass()));
	Input->SetMaxLength(-3);
	// A negative length is stored as 0 even before there is a component. The 12 set next is the
	// value that must arrive.
	EXPECT_EQ(Input->GetMaxLength(), 0);
	Input->SetMaxLength(12);
	Input->SetIsReadOnly(true);
	Input->SetPasswordChar(TEXT("#"));
	Input->SetIsPassword(true);
	Input->SetInputType(EUITextInputType::IntegerNumber);
	Input->SetAllowContextMenu(false);
	Input->SetSubmitWhenDeactivate(false);
	Input->SetTextOverflowPolicy(ETextOverflowPolicy::Ellipsis);
	Input->SetTabSize(-1.0f);
	Input->SetLanguage(TEXT("ar"));
	Input->SetText(TEXT("42"));
	// The parts come into being here, so any setter meant to test the stored path has to stand
	// above this line. The control is then attached and the tree started before the component is
	// read.
	UVessaUserWidget::FinishDeferredBuild(Input);
	Input->SetParent(Root);
	StartTree();

	UUITextInput* Component = Input->GetInputBehaviour();
	ASSERT_NE(Component, nullptr);
	EXPECT_EQ(Component->GetMaxLength(), 12);
	EXPECT_TRUE(Component->GetReadOnly());
	EXPECT_EQ(Component->GetPasswordChar(), TEXT("#"));
	EXPECT_EQ(Component->GetDisplayType(), EUITextInputDisplayType::Password);
	EXPECT_EQ(Component->GetInputType(), EUITextInputType::IntegerNumber);
	EXPECT_FALSE(Component->GetAllowContextMenu());
	EXPECT_FALSE(Component->GetSubmitWhenDeactivate());
	EXPECT_EQ(Component->GetOverflowPolicy(), ETextOverflowPolicy::Ellipsis);
	EXPECT_EQ(Component->GetText(), TEXT("42"));
	// The tab size of -1 set above was raised to 0, and the text parts below must show the
	// corrected value, not the raw one.
	EXPECT_EQ(Input->GetTabSize(), 0.0f);
	// Language and tab size are checked on the text parts themselves, the inactive error line
	// included, so that it is already right when an error first appears.
	for (UVessaWidget* Part : {Input->GetTextNode(), Input->GetPlaceholderNode(), Input->GetErrorNode()})
	{
		EXPECT_EQ(TextOf(Part)->GetLanguage(), TEXT("ar"));
		EXPECT_EQ(TextOf(Part)->GetTabSize(), 0.0f);
	}

	// Once bound, a setter passes its value on at once.
	Input->SetIsPassword(false);
	// The password flag and the display type are two views of one state: clearing the flag gives
	// Standard, and setting the type to Password turns the flag back on.
	EXPECT_EQ(Input->GetDisplayType(), EUITextInputDisplayType::Standard);
	EXPECT_FALSE(Input->GetIsPassword());
	EXPECT_EQ(Component->GetDisplayType(), EUITextInputDisplayType::Standard);
	Input->SetDisplayType(EUITextInputDisplayType::Password);
	EXPECT_TRUE(Input->GetIsPassword());
	// The lower limit holds on the bound path too: -7 reaches the component as 0.
	Input->SetMaxLength(-7);
	EXPECT_EQ(Component->GetMaxLength(), 0);
}

// Multi-line reaches the component in two ways: from the class default during the first style
// pass, as for the multi-line class, or later through SetMultiLine.
TEST_F(FVessaTextInputTest, MultiLineIsForwardedByTheFirstStyleAndReappliedOnlyWhenItChanges)
{
	UVessaTextInput* Plain = MakeInput<UVessaTextInput>();
	UVessaEditableText* Editable = MakeInput<UVessaEditableText>();
	UVessaMultiLineEditableText* MultiLine = MakeInput<UVessaMultiLineEditableText>();
	EXPECT_FALSE(Plain->GetInputBehaviour()->GetAllowMultiLine());
	EXPECT_FALSE(Editable->GetInputBehaviour()->GetAllowMultiLine());
	EXPECT_TRUE(MultiLine->GetInputBehaviour()->GetAllowMultiLine());

	// A colour changed behind the control's back shows whether the style ran again.
	UVessaText* Shown = TextOf(Plain->GetTextNode());
	Shown->SetColor(FColor(1, 2, 3, 255));
	Plain->SetMultiLine(false);
	// Setting false over false must not restyle, so the planted colour (1, 2, 3) survives. The
	// change to true further down runs the style, which paints the text colour back.
	EXPECT_EQ(Shown->GetColor(), FColor(1, 2, 3, 255));
	Plain->SetMultiLine(true);
	EXPECT_EQ(Shown->GetColor(), FVessaTextInputStyle().TextColor);
	EXPECT_TRUE(Plain->GetInputBehaviour()->GetAllowMultiLine());
}

TEST_F(FVessaTextInputTest, TheErrorLineShowsExactlyWhileThereIsAnError)
{
	UVessaTextInput* Input = MakeInput();
	UVessaWidget* Error = Input->GetErrorNode();
	struct FCase
	{
		const TCHAR* Message;
		bool bClear;
		bool bShown;
	};
	// The cases run in order on one control, so each starts from what the one before left. An
	// error shows the line, an empty message hides it, a new error shows it again, and ClearError
	// hides it once more.
	const FCase Cases[] = {
		{TEXT("Too short"), false, true},
		{TEXT(""), false, false},
		{TEXT("Taken"), false, true},
		{nullptr, true, false},
	};
	for (const FCase& Case : Cases)
	{
		if (Case.bClear)
		{
			Input->ClearError();
		}
		else
		{
			Input->SetError(FText::FromString(Case.Message));
			EXPECT_EQ(TextOf(Error)->GetText().ToString(), Case.Message);
		}
		// The clear case carries a null message, which must not be streamed as a string, so a
		// fixed word labels it.
		EXPECT_EQ(Error->GetWidgetActive(), Case.bShown) << (Case.Message ? TCHAR_TO_UTF8(Case.Message) : "clear");
		EXPECT_EQ(Input->HasError(), Case.bShown);
	}

	// Justification moves the text and the placeholder; the error line stays right-aligned.
	Input->SetJustification(EVessaUITextParagraphHorizontalAlign::Center);
	EXPECT_EQ(TextOf(Input->GetTextNode())->GetParagraphHorizontalAlignment(), EVessaUITextParagraphHorizontalAlign::Center);
	EXPECT_EQ(TextOf(Input->GetPlaceholderNode())->GetParagraphHorizontalAlignment(), EVessaUITextParagraphHorizontalAlign::Center);
	EXPECT_EQ(TextOf(Error)->GetParagraphHorizontalAlignment(), EVessaUITextParagraphHorizontalAlign::Right);
	// A style pass sets the alignments again. It must keep the centred text and must not spread
	// that choice to the error line.
	Input->SetStyle(FVessaTextInputStyle());
	EXPECT_EQ(TextOf(Error)->GetParagraphHorizontalAlignment(), EVessaUITextParagraphHorizontalAlign::Right);
	EXPECT_EQ(TextOf(Input->GetTextNode())->GetParagraphHorizontalAlignment(), EVessaUITextParagraphHorizontalAlign::Center);
}

// The stored minimum and the actual width part ways here. From a width of 100, a minimum of 120
// widens to 120; 80 is stored but the width stays at 120; -5 is stored as 0; 150 widens to 150.
TEST_F(FVessaTextInputTest, TheMinimumWidthOnlyEverWidens)
{
	UVessaTextInput* Input = MakeInput();
	Input->SetWidth(100.0f);
	struct FCase
	{
		float Minimum;
		float Stored;
		float Width;
	};
	const FCase Cases[] = {
		{120.0f, 120.0f, 120.0f},
		{80.0f, 80.0f, 120.0f},
		{-5.0f, 0.0f, 120.0f},
		{150.0f, 150.0f, 150.0f},
	};
	for (const FCase& Case : Cases)
	{
		Input->SetMinimumDesiredWidth(Case.Minimum);
		EXPECT_EQ(Input->GetMinimumDesiredWidth(), Case.Stored) << Case.Minimum;
		EXPECT_FLOAT_EQ(Input->GetWidth(), Case.Width) << Case.Minimum;
	}
	// The text part is given the minimum as well and holds the last one set.
	EXPECT_FLOAT_EQ(TextOf(Input->GetTextNode())->GetMinDesiredWidth(), 150.0f);
	// A style pass keeps the widened width.
	Input->SetStyle(FVessaTextInputStyle());
	EXPECT_FLOAT_EQ(Input->GetWidth(), 150.0f);
}

TEST_F(FVessaTextInputTest, TypingAndSubmittingRaiseTheControlsEventsInOrder)
{
	UVessaTextInput* Input = MakeInput();
	// Selecting on activation is on by default. With it off, typed characters are added instead of
	// replacing a selection.
	Input->SetSelectAllWhenActivateInput(false);
	ListenTo(Input);
	UUITextInput* Component = Input->GetInputBehaviour();
	Component->ActivateInput(nullptr);
	Component->HandleCharacterInputString(TEXT("a"));
	EXPECT_EQ(Take(), TArray<FString>({TEXT("changedNative:a"), TEXT("read:a"), TEXT("changed:a"), TEXT("valueBP:a")}));
	// The control's own Text property has to follow typing too, not just the text inside the
	// component.
	EXPECT_EQ(Input->Text, TEXT("a"));

	// A style pass puts the text back without a change event.
	Input->SetStyle(FVessaTextInputStyle());
	EXPECT_TRUE(Take().IsEmpty());
	EXPECT_EQ(Input->GetText(), TEXT("a"));

	Component->Submit();
	const TArray<FString> Submitted = Take();
	const TArray<FString> Expected({TEXT("submittedNative:a"), TEXT("submitted:a"), TEXT("committedNative:a"), TEXT("committed:a")});
	// Submitting may log more than these four events, so only the leading ones are compared. The
	// assertion keeps the copy of the first four entries within the array.
	ASSERT_GE(Submitted.Num(), Expected.Num());
	EXPECT_EQ(TArray<FString>(Submitted.GetData(), Expected.Num()), Expected);

	// The control's own SetText goes through the component and its notification.
	Input->SetText(TEXT("xyz"));
	EXPECT_EQ(Take(), TArray<FString>({TEXT("changedNative:xyz"), TEXT("read:xyz"), TEXT("changed:xyz"), TEXT("valueBP:xyz")}));
}

TEST_F(FVessaTextInputTest, OnlyAScriptValidationClassDecidesWhichCharactersACustomInputTakes)
{
	UBlueprintGeneratedClass* Script = UE::CoreUObject::CreateScriptClass(UVessaTextInputCustomValidation::StaticClass(), TEXT("DigitsOnlyValidation"));
	// Stands in for a script override: it reads the arguments by name from the parameter block and
	// writes its answer to ReturnValue. It judges just the character at the given index, so in
	// "a1b2" the letters are refused and the digits pass.
	UE::CoreUObject::OverrideEvent(Script, TEXT("ReceiveOnValidateInput"), [](UObject*, UFunction* F, void* Parms) {
		const FString Candidate = *F->GetParam<FString>(Parms, TEXT("InString"));
		const int32 Index = *F->GetParam<int32>(Parms, TEXT("InIndexOfInsertedChar"));
		*F->GetParam<bool>(Parms, TEXT("ReturnValue")) = Candidate[Index] >= '0' && Candidate[Index] <= '9';
	});
	struct FCase
	{
		const TCHAR* What;
		UVessaTextInputCustomValidation* Validation;
		const TCHAR* Expected;
	};
	UVessaTextInput* Input = MakeInput();
	Input->SetSelectAllWhenActivateInput(false);
	Input->SetInputType(EUITextInputType::Custom);
	// The typed text is the same for each row, so the expected text shows who decided. The script
	// rule keeps "12", the native rule leaves nothing although it would accept everything, and
	// with no validator the four characters all pass.
	const FCase Cases[] = {
		{TEXT("script"), NewObject<UVessaTextInputCustomValidation>(Input, Script), TEXT("12")},
		{TEXT("native"), NewObject<UTextInputTestNativeValidation>(Input), TEXT("")},
		{TEXT("no validator"), nullptr, TEXT("a1b2")},
	};
	for (const FCase& Case : Cases)
	{
		Input->SetCustomValidation(Case.Validation);
		EXPECT_EQ(Input->GetInputBehaviour()->GetCustomValidation(), Case.Validation);
		// Empties the text left by the previous case, without a change event, so that the expected
		// string holds just what this case let in.
		Input->GetInputBehaviour()->SetTextWithoutNotify(TEXT(""));
		Input->GetInputBehaviour()->ActivateInput(nullptr);
		Input->GetInputBehaviour()->HandleCharacterInputString(TEXT("a1b2"));
		EXPECT_EQ(Input->GetText(), Case.Expected) << TCHAR_TO_UTF8(Case.What);
	}
}
