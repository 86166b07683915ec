/*
 * A fixture builds a spin box through the widget type registry, lets a layout frame run and routes
 * its value, commit and drag events into the shared event list. The tests drive it by button
 * clicks, typed text, key events and pointer drags, then compare value, shown text and event
 * order. Take() hands over the events recorded since the last call and empties the list, so a test
 * calls it after its setup steps to leave only the events of the step under test.
 */
#include "Controls/VessaSpinBox.h"

#include "Core/VessaWidgetTypeRegistry.h"
#include "Event/VessaKeyEventData.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "Visuals/VessaText.h"

#include <clocale>
#include <limits>

namespace VessaSpinBoxTestsInternal
{
// Matches the module as well as the name, so a type of the same name from another module is passed
// over. Without a matching row the result is null, which the class comparison in SetUp reports.
UClass* RegisteredClass(const TCHAR* TypeName)
{
	for (const FVessaWidgetTypeEntry& Entry : FVessaWidgetTypeRegistry::GetEntries())
	{
		if (Entry.TypeName == FName(TypeName) && Entry.Module == FName(TEXT("VessaGUIControls")))
		{
			return Entry.Factory();
		}
	}
	return nullptr;
}

// Sets a process locale for one test and puts "C" back afterwards.
struct FScopedProcessLocale
{
	// setlocale returns null and changes nothing when the locale is not installed, so bSet must be
	// checked before a test relies on it.
	explicit FScopedProcessLocale(const char* Name) : bSet(std::setlocale(LC_ALL, Name) != nullptr) {}
	~FScopedProcessLocale() { std::setlocale(LC_ALL, "C"); }
	bool bSet;
};
}

// A spin box 200 wide, made from its registry row, with every value event written into the
// event list.
class FVessaSpinBoxTest : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		UClass* Class = VessaSpinBoxTestsInternal::RegisteredClass(TEXT("SpinBox"));
		ASSERT_EQ(Class, UVessaSpinBox::StaticClass());
		Spin = MakeControl<UVessaSpinBox>(Class);
		// A fatal failure in SetUp keeps the test body from running, so the tests use Spin without
		// a null check.
		ASSERT_NE(Spin, nullptr);
		// The drag test counts on this width: 100 units of travel are half of it and so half of
		// the range.
		Spin->SetWidth(200.0f);
		// Each listener sits on a delegate of its own, so the order of the entries is the order in
		// which the control broadcasts, not the order of binding here.
		Listen(Spin->OnValueChangedBP, TEXT("bp"), TEXT("OnFloat"));
		Listen(Spin->OnValueChanged, TEXT("changed"), TEXT("OnFloat"));
		// %g drops trailing zeros, which is why 1.0 is recorded as "native-committed:1".
		Spin->OnValueCommittedNative.AddLambda([this](float Value) { Events.Add(FString::Printf(TEXT("native-committed:%g"), Value)); });
		Listen(Spin->OnValueCommitted, TEXT("committed"), TEXT("OnFloat"));
		Spin->OnBeginSliderMovementNative.AddLambda([this](float Value) { Events.Add(FString::Printf(TEXT("native-begin:%g"), Value)); });
		Listen(Spin->OnBeginSliderMovement, TEXT("begin"), TEXT("OnFloat"));
		Spin->OnEndSliderMovementNative.AddLambda([this](float Value) { Events.Add(FString::Printf(TEXT("native-end:%g"), Value)); });
		Listen(Spin->OnEndSliderMovement, TEXT("end"), TEXT("OnFloat"));
		Frame();
	}

	// What the field shows; the text input must hold the same text.
	FString Shown() const
	{
		const FString Visual = Cast<UVessaText>(Spin->GetValueTextNode()->GetVisual())->GetText().ToString();
		// This has to be EXPECT: ASSERT returns without a value, which does not compile in a
		// function that returns a string.
		EXPECT_EQ(Spin->GetInputBehaviour()->GetText(), Visual);
		return Visual;
	}
	// Goes through the text input's submit, so reading, clamping, committing and writing back the
	// field all run.
	void Type(const TCHAR* Text)
	{
		Spin->GetInputBehaviour()->SetText(Text);
		Spin->GetInputBehaviour()->Submit();
	}
	// Calls the key handler directly, so focus plays no part. The result tells whether the spin
	// box used the key.
	bool PressKey(const FKey& Key, bool bShift = false, bool bCtrl = false, bool bAlt = false)
	{
		UVessaKeyEventData* Data = NewObject<UVessaKeyEventData>(World);
		Data->Key = Key;
		Data->bIsPressed = true;
		Data->bShiftDown = bShift;
		Data->bCtrlDown = bCtrl;
		Data->bAltDown = bAlt;
		return Spin->NativeOnKeyDown(Data);
	}
	// A pointer pressed at the world origin and now Travel units along the control's
	// horizontal axis.
	UVessaPointerEventData* DragPointer(double Travel)
	{
		UVessaPointerEventData* Data = Pointer();
		Data->InputType = EVessaUIPointerInputType::Pointer;
		Data->PressWorldPoint = FVector(0.0, 0.0, 0.0);
		// Travel counts from the press point, not from the previous event: 100 followed by 400
		// puts the pointer 400 away from the press.
		Data->WorldPoint = FVector(0.0, Travel, 0.0);
		return Data;
	}

	UVessaSpinBox* Spin = nullptr;
};

TEST_F(FVessaSpinBoxTest, ANewSpinBoxCountsInWholeStepsWithinItsBoundsAndCommitsEveryPress)
{
	ASSERT_TRUE(Spin->GetUnboundRequiredParts().IsEmpty());
	EXPECT_EQ(Cast<UVessaText>(Spin->FindPart(FName(TEXT("DecrementGlyph")))->GetVisual())->GetText().ToString(), TEXT("-"));
	EXPECT_EQ(Cast<UVessaText>(Spin->FindPart(FName(TEXT("IncrementGlyph")))->GetVisual())->GetText().ToString(), TEXT("+"));
	EXPECT_FLOAT_EQ(Spin->GetHeight(), 34.0f);
	EXPECT_EQ(Spin->GetInputBehaviour()->GetInputType(), EUITextInputType::DecimalNumber);
	EXPECT_FLOAT_EQ(Spin->GetMinValue(), 0.0f);
	EXPECT_FLOAT_EQ(Spin->GetMaxValue(), 100.0f);
	// With neither drag bound overridden, a drag sweeps the value range itself, 0 to 100.
	EXPECT_FALSE(Spin->bOverride_MinSliderValue || Spin->bOverride_MaxSliderValue);
	EXPECT_EQ(Shown(), TEXT("0"));
	// Laid out by the frame of the fixture: each button keeps its styled size, not its glyph's width.
	for (const UVessaWidget* Button : {Spin->FindPart(FName(TEXT("Decrement"))), Spin->FindPart(FName(TEXT("Increment")))})
	{
		ASSERT_NE(Button, nullptr);
		EXPECT_FLOAT_EQ(Button->GetWidth(), 26.0f);
		EXPECT_FLOAT_EQ(Button->GetHeight(), 34.0f);
	}

	Spin->GetIncrementBehaviour()->OnClickNative.Broadcast();
	// Value events come before commit events, so a commit listener runs after the new value has
	// been announced.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("bp:1"), TEXT("changed:1"), TEXT("native-committed:1"), TEXT("committed:1")}));
	EXPECT_EQ(Shown(), TEXT("1"));
	Spin->Decrement();
	// Drops the events of the step back to 0, so the next check sees only the press at the bound.
	Take();
	// At the lower bound the value cannot move, yet the press is still a commit.
	Spin->GetDecrementBehaviour()->OnClickNative.Broadcast();
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native-committed:0"), TEXT("committed:0")}));
	Spin->SetValue(7.0f);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("bp:7"), TEXT("changed:7")})) << "setting is no commit";

	// The desired width only ever widens the control.
	Spin->SetMinDesiredWidth(300.0f);
	EXPECT_FLOAT_EQ(Spin->GetWidth(), 300.0f);
	Spin->SetMinDesiredWidth(80.0f);
	EXPECT_FLOAT_EQ(Spin->GetWidth(), 300.0f);
	// A negative width is stored as 0.
	Spin->SetMinDesiredWidth(-5.0f);
	EXPECT_FLOAT_EQ(Spin->GetMinDesiredWidth(), 0.0f);
}

TEST_F(FVessaSpinBoxTest, TypedTextCommitsOnlyWhatReadsAsANumber)
{
	Spin->SetMaxValue(10.0f);
	Spin->SetValue(4.0f);
	Take();
	struct FCase
	{
		const TCHAR* Typed;
		bool bCommits;
		float Value;
		const TCHAR* Shows;
	};
	// The rows share one control, so a rejected row expects the value left by the row before: 12.5
	// is clamped to 10, and "abc", "" and "." keep that 10. "2.5kg" is read up to its first
	// letter, and "-3" is raised to the lower bound 0.
	const FCase Cases[] = {
		{TEXT("12.5"), true, 10.0f, TEXT("10")},
		{TEXT("abc"), false, 10.0f, TEXT("10")},
		{TEXT(""), false, 10.0f, TEXT("10")},
		{TEXT("."), false, 10.0f, TEXT("10")},
		{TEXT("2.5kg"), true, 2.5f, TEXT("2.5")},
		{TEXT("-0"), true, 0.0f, TEXT("0")},
		{TEXT("3"), true, 3.0f, TEXT("3")},
		{TEXT("  0.0"), true, 0.0f, TEXT("0")},
		{TEXT("+.0"), true, 0.0f, TEXT("0")},
		{TEXT("-3"), true, 0.0f, TEXT("0")},
	};
	for (const FCase& Case : Cases)
	{
		Type(Case.Typed);
		const TArray<FString> Seen = Take();
		// Only the commit is looked for, as value events depend on whether the value moved. For
		// "-0" the entry must be "committed:0"; %g would print a negative zero as "-0".
		EXPECT_EQ(Seen.Contains(FString::Printf(TEXT("committed:%g"), Case.Value)), Case.bCommits) << TCHAR_TO_UTF8(Case.Typed);
		if (!Case.bCommits)
		{
			EXPECT_TRUE(Seen.IsEmpty()) << TCHAR_TO_UTF8(Case.Typed);
		}
		EXPECT_FLOAT_EQ(Spin->GetValue(), Case.Value) << TCHAR_TO_UTF8(Case.Typed);
		// After rejected text the field goes back to the current value, so "abc" does not stay
		// visible.
		EXPECT_EQ(Shown(), Case.Shows) << TCHAR_TO_UTF8(Case.Typed);
	}
}

TEST_F(FVessaSpinBoxTest, TheFieldShowsBetweenTheLeastAndTheMostFractionalDigits)
{
	// Without this the row with 1000 would be clamped to the upper bound 100.
	Spin->ClearMaxValue();
	struct FCase
	{
		int32 MinDigits;
		int32 MaxDigits;
		float Value;
		const TCHAR* Shows;
	};
	// Extra digits are rounded, so 2.6 with no fractional digits shows 3. Where the least exceeds
	// the most, as in 4 and 2, the most wins and 1 shows as 1.00.
	const FCase Cases[] = {
		{0, 6, 2.5f, TEXT("2.5")},
		{0, 6, 2.0f, TEXT("2")},
		{0, 3, 1.25f, TEXT("1.25")},
		{2, 6, 1.0f, TEXT("1.00")},
		{2, 6, 1.125f, TEXT("1.125")},
		{0, 0, 2.6f, TEXT("3")},
		{3, 3, 0.5f, TEXT("0.500")},
		{4, 2, 1.0f, TEXT("1.00")},
		{0, 6, 1000.0f, TEXT("1000")},
	};
	for (const FCase& Case : Cases)
	{
		Spin->SetMaxFractionalDigits(Case.MaxDigits);
		Spin->SetMinFractionalDigits(Case.MinDigits);
		Spin->SetValue(Case.Value);
		EXPECT_EQ(Shown(), Case.Shows) << Case.MinDigits << "/" << Case.MaxDigits << " " << Case.Value;
	}
	// Digit counts are held between 0 and 9, so 12 becomes 9 and -1 becomes 0.
	Spin->SetMaxFractionalDigits(12);
	Spin->SetMinFractionalDigits(-1);
	EXPECT_EQ(Spin->GetMaxFractionalDigits(), 9);
	EXPECT_EQ(Spin->GetMinFractionalDigits(), 0);
}

TEST_F(FVessaSpinBoxTest, HugeValuesAreWrittenInFullWithAPointUnderAGermanLocale)
{
	// The guard also runs when an assertion leaves the test early, so the German locale cannot
	// leak into later tests.
	VessaSpinBoxTestsInternal::FScopedProcessLocale Locale("de_DE.UTF-8");
	ASSERT_TRUE(Locale.bSet) << "scripts/setup generates de_DE.UTF-8";
	// Both bounds must go, or the largest floats would be clamped to 0 and 100.
	Spin->ClearMinValue();
	Spin->ClearMaxValue();
	Spin->SetMinFractionalDigits(9);
	Spin->SetMaxFractionalDigits(9);
	Spin->SetValue(std::numeric_limits<float>::max());
	// The largest float has 39 integer digits. With the point, nine decimals and a minus sign the
	// text reaches 50 characters, which the formatting must hold without cutting.
	EXPECT_EQ(Shown(), TEXT("340282346638528859811704183484516925440.000000000"));
	Spin->SetValue(-std::numeric_limits<float>::max());
	EXPECT_EQ(Shown(), TEXT("-340282346638528859811704183484516925440.000000000"));
	// The German decimal sign is a comma, so reading by the process locale would stop at the point
	// and give 2.
	Type(TEXT("2.5"));
	EXPECT_FLOAT_EQ(Spin->GetValue(), 2.5f) << "typed text reads with a point too";
	EXPECT_EQ(Shown(), TEXT("2.500000000"));
}

TEST_F(FVessaSpinBoxTest, SnappingKeepsTheValueOnAStepGridThatStartsAtTheLowerBound)
{
	Spin->SetStepSize(0.5f);
	Spin->SetAlwaysUsesDeltaSnap(true);
	struct FCase
	{
		float MinValue;
		float Set;
		float Expected;
	};
	// The nearest step counted from the lower bound wins. From 0, 1.3 is 2.6 steps, so 3 steps
	// give 1.5. From 0.2, 1.3 is 2.2 steps, so 2 steps give 1.2, and 1.5 is 2.6 steps, which gives
	// 1.7.
	for (const FCase Case : {FCase{0.0f, 1.3f, 1.5f}, FCase{0.0f, 1.2f, 1.0f}, FCase{0.2f, 1.3f, 1.2f}, FCase{0.2f, 1.5f, 1.7f}})
	{
		Spin->SetMinValue(Case.MinValue);
		Spin->SetValue(Case.Set);
		EXPECT_NEAR(Spin->GetValue(), Case.Expected, 1e-5) << Case.MinValue << " " << Case.Set;
	}
	// Without a lower bound the grid starts at zero.
	Spin->ClearMinValue();
	// Negative values also go to the nearest step: -2.6 steps become -3, which is -1.5.
	Spin->SetValue(-1.3f);
	EXPECT_NEAR(Spin->GetValue(), -1.5, 1e-5);
}

TEST_F(FVessaSpinBoxTest, ArrowKeysStepByTheStepOrByAModifiedShareOfTheRange)
{
	// A step of 0 makes the keys take their distance from the range instead.
	Spin->SetStepSize(0.0f);
	Spin->SetMaxValue(5.0f);
	struct FCase
	{
		FKey Key;
		bool bShift, bCtrl, bAlt;
		float From, To;
	};
	// On the range 0 to 5 a plain key moves 0.1, Shift 1, Ctrl 0.01 and Ctrl with Alt 0.001. Shift
	// with Alt moves far enough to reach the upper bound from 1, and Shift with Down stops at 0.
	const FCase Cases[] = {
		{EKeys::Up, false, false, false, 1.0f, 1.1f},
		{EKeys::Right, true, false, false, 1.0f, 2.0f},
		{EKeys::Up, false, true, false, 1.0f, 1.01f},
		{EKeys::Up, false, true, true, 1.0f, 1.001f},
		{EKeys::Up, true, false, true, 1.0f, 5.0f},
		{EKeys::Down, true, false, false, 1.0f, 0.0f},
		{EKeys::Left, false, false, false, 1.0f, 0.9f},
	};
	for (const FCase& Case : Cases)
	{
		Spin->SetValue(Case.From);
		Take();
		EXPECT_TRUE(PressKey(Case.Key, Case.bShift, Case.bCtrl, Case.bAlt));
		EXPECT_NEAR(Spin->GetValue(), Case.To, 1e-5) << TCHAR_TO_UTF8(*Case.Key.ToString()) << Case.bShift << Case.bCtrl << Case.bAlt;
		EXPECT_EQ(Take().Last(), FString::Printf(TEXT("committed:%g"), Spin->GetValue()));
	}
	Spin->SetMaxValue(100.0f);
	Spin->SetValue(1.0f);
	PressKey(EKeys::Up);
	EXPECT_NEAR(Spin->GetValue(), 2.0f, 1e-5) << "a wide range steps by whole units";

	// With a step the keys move by it, on its grid.
	Spin->SetStepSize(0.5f);
	Spin->SetValue(1.3f);
	PressKey(EKeys::Up);
	// The result is 2.0, a point of the 0.5 grid, and not 1.8, which is 1.3 plus a step.
	EXPECT_NEAR(Spin->GetValue(), 2.0f, 1e-5);
	Take();
	// Enter is no stepping key, so it is reported as unused and raises nothing.
	EXPECT_FALSE(PressKey(EKeys::Enter));
	Spin->SetInteractable(EVessaWidgetInteractableType::Disabled);
	EXPECT_FALSE(PressKey(EKeys::Up));
	EXPECT_TRUE(Take().IsEmpty());
}

TEST_F(FVessaSpinBoxTest, DraggingAcrossTheControlSweepsABoundedRange)
{
	Spin->NativeOnBeginDrag(DragPointer(0.0));
	ASSERT_TRUE(Spin->IsSliderMoving());
	// The value is the one at the press plus travel over width times range: 0 + 100 / 200 * 100 =
	// 50. A travel of 400 would give 200 and is clamped to 100.
	Spin->NativeOnDrag(DragPointer(100.0));
	EXPECT_FLOAT_EQ(Spin->GetValue(), 50.0f) << "half the width from 0 sweeps half of 0..100";
	Spin->NativeOnDrag(DragPointer(400.0));
	EXPECT_FLOAT_EQ(Spin->GetValue(), 100.0f);
	Spin->NativeOnEndDrag(DragPointer(400.0));
	EXPECT_FALSE(Spin->IsSliderMoving());
	// Moves raise value events only. The single commit comes after the end events.
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native-begin:0"), TEXT("begin:0"), TEXT("bp:50"), TEXT("changed:50"), TEXT("bp:100"),
		TEXT("changed:100"), TEXT("native-end:100"), TEXT("end:100"), TEXT("native-committed:100"), TEXT("committed:100")}));

	// Turning dragging off mid-drag ends the drag with a commit.
	Spin->NativeOnBeginDrag(DragPointer(0.0));
	// This drag starts from 100, so -50 of travel takes off a quarter of the range.
	Spin->NativeOnDrag(DragPointer(-50.0));
	EXPECT_FLOAT_EQ(Spin->GetValue(), 75.0f);
	Take();
	Spin->SetEnableSlider(false);
	EXPECT_FALSE(Spin->IsSliderMoving());
	EXPECT_EQ(Take(), TArray<FString>({TEXT("native-end:75"), TEXT("end:75"), TEXT("native-committed:75"), TEXT("committed:75")}));
	Spin->NativeOnBeginDrag(DragPointer(0.0));
	EXPECT_FALSE(Spin->IsSliderMoving());
	Spin->SetEnableSlider(true);

	// An open end leaves nothing to sweep, unless a drag range closes it.
	Spin->ClearMaxValue();
	EXPECT_FALSE(Spin->HasFiniteSliderRange());
	Spin->NativeOnBeginDrag(DragPointer(0.0));
	EXPECT_FALSE(Spin->IsSliderMoving());
	// A refused press leaves no drag running, so a later move changes nothing.
	Spin->NativeOnDrag(DragPointer(100.0));
	EXPECT_FLOAT_EQ(Spin->GetValue(), 75.0f);
	// The drag range is now the lower value bound 0 up to 200, which is finite although the value
	// itself has no upper bound.
	Spin->SetMaxSliderValue(200.0f);
	EXPECT_TRUE(Spin->HasFiniteSliderRange());
	UVessaPointerEventData* Navigation = DragPointer(0.0);
	Navigation->InputType = EVessaUIPointerInputType::Navigation;
	Spin->NativeOnBeginDrag(Navigation);
	EXPECT_FALSE(Spin->IsSliderMoving()) << "navigation input never scrubs";
	// Covers everything since the forced end of the drag: refused presses and changes of the
	// bounds raise no event.
	EXPECT_TRUE(Take().IsEmpty());
}
