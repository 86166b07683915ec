/*
 * Keeps one number and lets several kinds of input change it. SetValueInternal snaps, clamps and
 * reports a change, and CommitValue adds the commit that marks an edit as finished; buttons, typed
 * text, drags and arrow keys close with the latter, while SetValue stops at the former. Bounds and
 * drag limits are pairs of a number and a flag, and the number counts while its flag is set. A
 * drag spans several pointer events, so its progress is held in members until EndSliderMovement
 * closes it.
 */
#pragma once
// UVessaSpinBox: a styled control that edits one number in a field between a decrement and an
// increment button. The control owns the value model (optional bounds, an optional drag range
// with a curve exponent, snapping to the step, the digits shown); the buttons, the typed text,
// horizontal dragging across the control and the arrow keys all end in the same commit.
#include "Components/UIButton.h"
#include "Core/VessaUIControl.h"
#include "Interaction/UITextInput.h"
#include "Style/VessaUIStyles.h"
#include "UObject/ScriptDelegates.h"
#include "Visuals/VessaText.h"
#include "Widgets/Input/IVirtualKeyboardEntry.h"

// One type serves five events of the class, so the compiler cannot tell a handler meant for a
// change from one meant for a commit.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaSpinBoxValueChangedEvent, float, Value);

class UVessaSpinBox : public UVessaUIControl
{
	UCLASS_BODY(UVessaSpinBox, UVessaUIControl, VessaGUIControls)

public:
	using FNativeValueEvent = TMulticastDelegate<void(float)>;

	UVessaSpinBox() = default;

	// Begin, drag and end arrive as separate calls, so what they share has to live in members.
	// bSliderMoving tells the later calls whether a drag is under way.
	bool NativeOnBeginDrag(UVessaPointerEventData* EventData) override;
	bool NativeOnDrag(UVessaPointerEventData* EventData) override;
	bool NativeOnEndDrag(UVessaPointerEventData* EventData) override;
	bool NativeOnKeyDown(UVessaKeyEventData* EventData) override;
	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	// The stored number, which may have more digits than the field shows, since the digit limits
	// apply to the text.
	UFUNCTION(GetValue, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetValue() const { return Value; }
	// Changes the value without a commit.
	UFUNCTION(SetValue, FUNC_BlueprintCallable, "InValue")
	void SetValue(float InValue) { SetValueInternal(InValue); }
	// With the defaults and a value of 100, this asks for 101, which is clamped back to 100. No
	// change is reported, yet the commit is.
	UFUNCTION(Increment, FUNC_BlueprintCallable)
	void Increment() { CommitValue(Value + StepSize); }
	// Commits even when the bound keeps the value where it was.
	UFUNCTION(Decrement, FUNC_BlueprintCallable)
	void Decrement() { CommitValue(Value - StepSize); }

	// Answers the bound in force and not the MinValue field. After ClearMinValue the field still
	// holds its old number, so reading the field directly would report a bound that no longer
	// applies.
	UFUNCTION(GetMinValue, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetMinValue() const { return GetLowerBound(); }
	UFUNCTION(GetMaxValue, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetMaxValue() const { return GetUpperBound(); }
	UFUNCTION(SetMinValue, FUNC_BlueprintCallable, "InMinValue")
	void SetMinValue(float InMinValue);
	UFUNCTION(SetMaxValue, FUNC_BlueprintCallable, "InMaxValue")
	void SetMaxValue(float InMaxValue);
	// Lifts the bound only: the value stays where it is.
	UFUNCTION(ClearMinValue, FUNC_BlueprintCallable)
	void ClearMinValue() { bOverride_MinValue = false; }
	// Drops the flag and keeps the number in MaxValue. A value that was held at the old bound does
	// not move by itself.
	UFUNCTION(ClearMaxValue, FUNC_BlueprintCallable)
	void ClearMaxValue() { bOverride_MaxValue = false; }
	// Easily confused with GetSliderMinValue. This one belongs to the optional setting
	// MinSliderValue, with its own flag, setter and clear function; the other gives the lower end
	// of the range that a drag really sweeps.
	UFUNCTION(GetMinSliderValue, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetMinSliderValue() const;
	UFUNCTION(GetMaxSliderValue, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetMaxSliderValue() const;
	UFUNCTION(SetMinSliderValue, FUNC_BlueprintCallable, "InMinSliderValue")
	void SetMinSliderValue(float InMinSliderValue);
	UFUNCTION(SetMaxSliderValue, FUNC_BlueprintCallable, "InMaxSliderValue")
	void SetMaxSliderValue(float InMaxSliderValue);
	UFUNCTION(ClearMinSliderValue, FUNC_BlueprintCallable)
	void ClearMinSliderValue() { bOverride_MinSliderValue = false; }
	UFUNCTION(ClearMaxSliderValue, FUNC_BlueprintCallable)
	void ClearMaxSliderValue() { bOverride_MaxSliderValue = false; }
	// The range a drag across the whole control sweeps.
	UFUNCTION(GetSliderMinValue, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetSliderMinValue() const;
	// The upper end of the drag's sweep, as opposed to the setting read by GetMaxSliderValue.
	UFUNCTION(GetSliderMaxValue, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetSliderMaxValue() const;
	// Dragging across the control can be mapped to a share of the range only if both ends are
	// finite. With a bound lifted and no drag limit in its place there is no width to take a share
	// of, so ask this before using the range in a division.
	UFUNCTION(HasFiniteSliderRange, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool HasFiniteSliderRange() const;
	UFUNCTION(GetStepSize, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetStepSize() const { return StepSize; }
	// Delta is a second name for the step: this returns StepSize and SetDelta forwards to
	// SetStepSize, so there is no separate value to keep in line.
	UFUNCTION(GetDelta, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetDelta() const { return StepSize; }
	UFUNCTION(SetStepSize, FUNC_BlueprintCallable, "InStepSize")
	void SetStepSize(float InStepSize);
	UFUNCTION(SetDelta, FUNC_BlueprintCallable, "InDelta")
	void SetDelta(float InDelta) { SetStepSize(InDelta); }
	// Decides whether SetValueInternal snaps. With it off and a step of 1, a value of 2.37 stays
	// 2.37.
	UFUNCTION(GetAlwaysUsesDeltaSnap, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetAlwaysUsesDeltaSnap() const { return bAlwaysUsesDeltaSnap; }
	UFUNCTION(SetAlwaysUsesDeltaSnap, FUNC_BlueprintCallable, "bInAlwaysUsesDeltaSnap")
	void SetAlwaysUsesDeltaSnap(bool bInAlwaysUsesDeltaSnap);
	// Bends the relation between travel and value during a drag. At 1 it is a straight line, so
	// half the travel gives half the range.
	UFUNCTION(GetSliderExponent, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetSliderExponent() const { return SliderExponent; }
	UFUNCTION(SetSliderExponent, FUNC_BlueprintCallable, "InSliderExponent")
	void SetSliderExponent(float InSliderExponent);
	UFUNCTION(GetEnableSlider, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetEnableSlider() const { return bEnableSlider; }
	// Turning dragging off mid-drag ends the drag with its commit.
	UFUNCTION(SetEnableSlider, FUNC_BlueprintCallable, "bInEnableSlider")
	void SetEnableSlider(bool bInEnableSlider);
	// True from the start of a drag to its end. A listener can use it to put off costly work while
	// further changes are likely to follow.
	UFUNCTION(IsSliderMoving, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsSliderMoving() const { return bSliderMoving; }
	// The two digit limits shape the text and leave the value alone. With a minimum of 0 the value
	// 2.5 needs no padding; with a minimum of 2 it is written as 2.50.
	UFUNCTION(GetMinFractionalDigits, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetMinFractionalDigits() const { return MinFractionalDigits; }
	UFUNCTION(SetMinFractionalDigits, FUNC_BlueprintCallable, "InMinFractionalDigits")
	void SetMinFractionalDigits(int32 InMinFractionalDigits);
	UFUNCTION(GetMaxFractionalDigits, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetMaxFractionalDigits() const { return MaxFractionalDigits; }
	UFUNCTION(SetMaxFractionalDigits, FUNC_BlueprintCallable, "InMaxFractionalDigits")
	void SetMaxFractionalDigits(int32 InMaxFractionalDigits);
	UFUNCTION(GetMinDesiredWidth, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetMinDesiredWidth() const { return MinDesiredWidth; }
	UFUNCTION(SetMinDesiredWidth, FUNC_BlueprintCallable, "InMinDesiredWidth")
	void SetMinDesiredWidth(float InMinDesiredWidth);
	UFUNCTION(GetJustification, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaUITextParagraphHorizontalAlign GetJustification() const { return Justification; }
	UFUNCTION(SetJustification, FUNC_BlueprintCallable, "InJustification")
	void SetJustification(EVessaUITextParagraphHorizontalAlign InJustification);
	UFUNCTION(GetKeyboardType, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVirtualKeyboardType GetKeyboardType() const { return KeyboardType; }
	UFUNCTION(SetKeyboardType, FUNC_BlueprintCallable, "InKeyboardType")
	void SetKeyboardType(EVirtualKeyboardType InKeyboardType);
	UFUNCTION(GetVirtualKeyboardDismissAction, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVirtualKeyboardDismissAction GetVirtualKeyboardDismissAction() const { return VirtualKeyboardDismissAction; }
	UFUNCTION(SetVirtualKeyboardDismissAction, FUNC_BlueprintCallable, "InDismissAction")
	void SetVirtualKeyboardDismissAction(EVirtualKeyboardDismissAction InDismissAction);
	UFUNCTION(GetClearKeyboardFocusOnCommit, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetClearKeyboardFocusOnCommit() const { return bClearKeyboardFocusOnCommit; }
	UFUNCTION(SetClearKeyboardFocusOnCommit, FUNC_BlueprintCallable, "bInClearKeyboardFocusOnCommit")
	void SetClearKeyboardFocusOnCommit(bool bInClearKeyboardFocusOnCommit);
	UFUNCTION(GetSelectAllTextOnCommit, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetSelectAllTextOnCommit() const { return bSelectAllTextOnCommit; }
	UFUNCTION(SetSelectAllTextOnCommit, FUNC_BlueprintCallable, "bInSelectAllTextOnCommit")
	void SetSelectAllTextOnCommit(bool bInSelectAllTextOnCommit);
	// The inline style's font.
	UFUNCTION(GetFont, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaUIFontData_BaseObject* GetFont() const { return Style.Font.Get(); }
	UFUNCTION(SetFont, FUNC_BlueprintCallable, "InFont")
	void SetFont(UVessaUIFontData_BaseObject* InFont);
	// A copy of the inline style, so edits to it take effect only when passed to SetStyle.
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaSpinBoxStyle GetStyle() const { return Style; }
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaSpinBoxStyle& InStyle);

	// Snapped when asked, clamped, and told only when it changed.
	void SetValueInternal(float InValue);
	// As SetValueInternal, then always a commit.
	void CommitValue(float InValue);
	// Returns the snapped number and stores nothing. Clamping comes after snapping, so a bound can
	// be reached even when it is off the grid: with steps of 3 from 0 and a maximum of 10, an
	// input of 12 is on the grid but ends as 10.
	float SnapToDelta(float InValue) const;
	// The three modifier flags are plain bools in a row, so a call with two of them swapped still
	// compiles. Keep to the order shift, ctrl, alt.
	void StepByKey(float Direction, bool bShift, bool bCtrl, bool bAlt);
	void RefreshValueText();
	void ApplyMinDesiredWidth();
	// Typed text joins the other inputs at the commit, so it is held to the same bounds: 250 typed
	// under the default maximum of 100 ends as 100.
	void OnValueTextSubmitted(const FString& Submitted);

	// Raw pointers to the parts for C++ callers, null until the parts are there. The clip node and
	// the two button labels have no accessor.
	UVessaWidget* GetDecrementNode() const { return DecrementNode; }
	UVessaWidget* GetIncrementNode() const { return IncrementNode; }
	UVessaWidget* GetFieldNode() const { return FieldNode; }
	UVessaWidget* GetValueTextNode() const { return ValueTextNode; }
	UUIButton* GetDecrementBehaviour() const { return DecrementBehaviour; }
	UUIButton* GetIncrementBehaviour() const { return IncrementBehaviour; }
	UUITextInput* GetInputBehaviour() const { return InputBehaviour; }

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaSpinBoxStyle Style;
	// Assigning this field directly skips the snapping, the clamping and the events. Use SetValue
	// for a quiet change and CommitValue for a finished edit.
	UPROPERTY(Value, CPF_Edit | CPF_BlueprintVisible)
	float Value = 0.0f;
	// MinValue counts as a bound only while this is set; it also decides where the snapping grid
	// starts. The flag is editable but not visible to Blueprint, which lifts the bound through
	// ClearMinValue.
	UPROPERTY(bOverride_MinValue, CPF_Edit)
	bool bOverride_MinValue = true;
	UPROPERTY(MinValue, CPF_Edit | CPF_BlueprintVisible)
	float MinValue = 0.0f;
	UPROPERTY(bOverride_MaxValue, CPF_Edit)
	bool bOverride_MaxValue = true;
	UPROPERTY(MaxValue, CPF_Edit | CPF_BlueprintVisible)
	float MaxValue = 100.0f;
	UPROPERTY(StepSize, CPF_Edit | CPF_BlueprintVisible)
	float StepSize = 1.0f;
	// Off by default, so the 0 in MinSliderValue is merely a stored number and no drag limit until
	// the flag is set.
	UPROPERTY(bOverride_MinSliderValue, CPF_Edit)
	bool bOverride_MinSliderValue = false;
	UPROPERTY(MinSliderValue, CPF_Edit | CPF_BlueprintVisible)
	float MinSliderValue = 0.0f;
	UPROPERTY(bOverride_MaxSliderValue, CPF_Edit)
	bool bOverride_MaxSliderValue = false;
	UPROPERTY(MaxSliderValue, CPF_Edit | CPF_BlueprintVisible)
	float MaxSliderValue = 100.0f;
	UPROPERTY(SliderExponent, CPF_Edit | CPF_BlueprintVisible)
	float SliderExponent = 1.0f;
	UPROPERTY(bEnableSlider, CPF_Edit | CPF_BlueprintVisible)
	bool bEnableSlider = true;
	UPROPERTY(bAlwaysUsesDeltaSnap, CPF_Edit | CPF_BlueprintVisible)
	bool bAlwaysUsesDeltaSnap = false;
	UPROPERTY(MinFractionalDigits, CPF_Edit | CPF_BlueprintVisible)
	int32 MinFractionalDigits = 0;
	UPROPERTY(MaxFractionalDigits, CPF_Edit | CPF_BlueprintVisible)
	int32 MaxFractionalDigits = 6;
	UPROPERTY(bClearKeyboardFocusOnCommit, CPF_Edit | CPF_BlueprintVisible)
	bool bClearKeyboardFocusOnCommit = false;
	UPROPERTY(bSelectAllTextOnCommit, CPF_Edit | CPF_BlueprintVisible)
	bool bSelectAllTextOnCommit = true;
	UPROPERTY(Justification, CPF_Edit | CPF_BlueprintVisible)
	EVessaUITextParagraphHorizontalAlign Justification = EVessaUITextParagraphHorizontalAlign::Center;
	UPROPERTY(MinDesiredWidth, CPF_Edit | CPF_BlueprintVisible)
	float MinDesiredWidth = 0.0f;
	UPROPERTY(KeyboardType, CPF_Edit | CPF_BlueprintVisible)
	EVirtualKeyboardType KeyboardType = EVirtualKeyboardType::Number;
	UPROPERTY(VirtualKeyboardDismissAction, CPF_Edit | CPF_BlueprintVisible)
	EVirtualKeyboardDismissAction VirtualKeyboardDismissAction = EVirtualKeyboardDismissAction::TextCommitOnDismiss;
	// Raised after OnValueChangedBP, the reverse of the slider and the scroll box, where
	// OnValueChangedBP comes last. A handler that relies on the order cannot be carried over
	// unchanged.
	UPROPERTY(OnValueChanged, CPF_BlueprintAssignable)
	FVessaSpinBoxValueChangedEvent OnValueChanged;
	// Also raised when a commit leaves the value as it was, so a listener that cares about real
	// changes has to remember the last value itself.
	UPROPERTY(OnValueCommitted, CPF_BlueprintAssignable)
	FVessaSpinBoxValueChangedEvent OnValueCommitted;
	UPROPERTY(OnBeginSliderMovement, CPF_BlueprintAssignable)
	FVessaSpinBoxValueChangedEvent OnBeginSliderMovement;
	UPROPERTY(OnEndSliderMovement, CPF_BlueprintAssignable)
	FVessaSpinBoxValueChangedEvent OnEndSliderMovement;
	// Raised before OnValueChanged.
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FVessaSpinBoxValueChangedEvent OnValueChangedBP;

	// Native events exist for the commit and for both ends of a drag, but not for a plain change.
	// C++ code that wants to hear changes binds a UFUNCTION to OnValueChanged.
	FNativeValueEvent OnValueCommittedNative;
	FNativeValueEvent OnBeginSliderMovementNative;
	FNativeValueEvent OnEndSliderMovementNative;

protected:
	UPROPERTY(DecrementNode, CPF_Transient)
	TObjectPtr<UVessaWidget> DecrementNode;
	UPROPERTY(DecrementLabelNode, CPF_Transient)
	TObjectPtr<UVessaWidget> DecrementLabelNode;
	UPROPERTY(FieldNode, CPF_Transient)
	TObjectPtr<UVessaWidget> FieldNode;
	UPROPERTY(ClipNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ClipNode;
	UPROPERTY(ValueTextNode, CPF_Transient)
	TObjectPtr<UVessaWidget> ValueTextNode;
	UPROPERTY(IncrementNode, CPF_Transient)
	TObjectPtr<UVessaWidget> IncrementNode;
	UPROPERTY(IncrementLabelNode, CPF_Transient)
	TObjectPtr<UVessaWidget> IncrementLabelNode;
	UPROPERTY(DecrementBehaviour, CPF_Transient)
	TObjectPtr<UUIButton> DecrementBehaviour;
	UPROPERTY(IncrementBehaviour, CPF_Transient)
	TObjectPtr<UUIButton> IncrementBehaviour;
	UPROPERTY(InputBehaviour, CPF_Transient)
	TObjectPtr<UUITextInput> InputBehaviour;
	// Has to return to false on every way out of a drag, or IsSliderMoving would go on reporting
	// one.
	UPROPERTY(bSliderMoving, CPF_Transient)
	bool bSliderMoving = false;
	UPROPERTY(SliderPressFraction, CPF_Transient)
	float SliderPressFraction = 0.0f;
	UPROPERTY(ScrubStartTravel, CPF_Transient)
	float ScrubStartTravel = 0.0f;

private:
	// The public GetMinValue forwards here, so what callers are told and what this class uses
	// internally come from one place.
	float GetLowerBound() const;
	float GetUpperBound() const;
	// The grid starts at the lower bound when there is one, otherwise at 0. With MinValue 1 and a
	// step of 2 it runs 1, 3, 5; after ClearMinValue it runs 0, 2, 4, so the next snap can move a
	// value that was on the grid before.
	float GetSnapBase() const { return bOverride_MinValue ? MinValue : 0.0f; }
	// Gives the end of a drag one place, so that a drag cut short by SetEnableSlider(false) closes
	// with its commit just like one that was released.
	void EndSliderMovement();
};
