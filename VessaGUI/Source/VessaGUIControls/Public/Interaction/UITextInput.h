/*
 * Keeps the state of one editable text field and declares the ways text, keys and pointers reach
 * it. The input layer talks to it through IVessaUITextInputTarget, whose small inline overrides
 * forward to the field's own methods, while pointer and selection events arrive through the
 * handler overrides. Public text setters meet in SetTextInternal, which is told whether to notify.
 * Positions live in two spaces, caret stops of the visual and character indices of Text, and
 * CaretToCharIndex and CharToCaretIndex are the bridge between them. Caret, selection and
 * composition visuals are derived from that state, so they go stale when the text or its layout
 * changes.
 */
#pragma once
// UUITextInput: the selectable that turns a widget with a text visual into an edit field. The
// caret and the anchor are caret stops of the visual (what the player sees), converted to
// character indices of Text on every edit, so masked, wrapped and combined characters all place
// the caret where it is drawn. Editing, undo and the key tables live in UITextInputEditing.cpp;
// activation, commit and the routing of keys and pointers in UITextInputActivation.cpp.
#include "CoreMinimal.h"
#include "Event/VessaPointerClickInterface.h"
#include "Event/VessaPointerDoubleClickInterface.h"
#include "Event/VessaPointerDragInterface.h"
#include "Event/VessaUIEventDelegate.h"
#include "Engine/InputKeyReflection.h"
#include "Framework/Text/TextLayout.h"
#include "InputCoreTypes.h"
#include "Visuals/VessaText.h"
#include "UISelectable.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaUINestedSurface.h"
#include "Widgets/Input/IVirtualKeyboardEntry.h"

// This class and the two below it are held here through shared pointers alone, for which an
// incomplete type is enough. Code that creates one of these objects needs the full definition.
class FUITextInputMethodContext;
class FUIVirtualKeyboardEntry;
class ITextInputMethodChangeNotifier;
class UVessaText;
// Completed by the include at the very end of the file. Placed there, an include cycle back to
// this header finds UUITextInput already declared.
class UVessaTextInputCustomValidation;
class UVessaWidget;
class UVessaVisual;
class APlayerController;

// The numbers are written out and 4 is unused, so a new entry must not renumber the others: a raw
// uint8 kept anywhere would then mean another type. Password also exists as a display type, and
// IsPasswordMode accepts either.
UENUM(EUITextInputType, uint8, VessaGUIControls, Standard = 0, IntegerNumber = 1, DecimalNumber = 2, Password = 3, Alphanumeric = 5,
	EmailAddress = 6, Custom = 7)
UENUM(EUITextInputDisplayType, uint8, VessaGUIControls, Standard = 0, Password = 1)
// Caret moves, in the text visual's units.
UENUM(EUITextInputCaretMove, uint8, VessaGUIControls, Left = 0, Right = 1, LineUp = 2, LineDown = 3, TextStart = 4, TextEnd = 5)

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FUITextInputValueChangedEvent, const FString&, Value);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FUITextInputActivateEvent, bool, Value);

// One snapshot for undo or redo. The caret is a character index and not a caret stop, because
// stops belong to a layout and the layout differs once another text is restored. The anchor is not
// stored, so a snapshot cannot bring a selection back.
struct FUITextInputUndoState
{
	// A full copy and not a difference, so memory grows with text length times depth: 64 snapshots
	// of a 1,000-character text hold about 64,000 characters.
	FString Text;
	int32 CaretCharIndex = 0;
};

// Each interface base has its own IMPLEMENTS_INTERFACE line in the body, and the two lists must
// stay equal. The enter, down, up and select handlers overridden below have no interface in this
// list; they come in through UUISelectable.
class UUITextInput : public UUISelectable,
					 public IVessaPointerClickInterface,
					 public IVessaPointerDoubleClickInterface,
					 public IVessaPointerDragInterface,
					 public IVessaUITextInputTarget
{
	UCLASS_BODY(UUITextInput, UUISelectable, VessaGUIControls)
	IMPLEMENTS_INTERFACE(IVessaPointerClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDoubleClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerDragInterface)
	IMPLEMENTS_INTERFACE(IVessaUITextInputTarget)

public:
	using FNativeStringEvent = TMulticastDelegate<void(const FString&)>;
	using FNativeBoolEvent = TMulticastDelegate<void(bool)>;
	// Answers whether a key is held, for the multi-line submit keys.
	using FIsKeyHeld = TFunctionRef<bool(const FKey&)>;

	UUITextInput();
	~UUITextInput() override;

	// Lifecycle.
	void Awake() override;
	void OnEnable() override;
	void OnUnregister() override;
	void OnDestroy() override;
	// A new width can wrap the text elsewhere, which outdates the caret line, CaretPosition and
	// the selection rectangles although Text itself has not changed.
	void OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged) override;
	void OnInteractableChanged(bool Interactable) override;
	// Caret blink and the long press that opens the edit menu.
	void Tick(float DeltaTime) override;

	// Pointer and selection handlers.
	bool OnPointerEnter_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDown_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerUp_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerClick_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDoubleClick_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerSelect_Implementation(UVessaBaseEventData* EventData) override;
	// A press on the open edit menu takes the selection away as well. IsClickInsideContextMenu
	// tells that case from a real departure, and ReselectOwnWidget brings the selection back.
	bool OnPointerDeselect_Implementation(UVessaBaseEventData* EventData) override;

	// The input layer's text target.
	UObject* GetTextInputOwner() override { return this; }
	bool IsEditingText() const override { return bInputActive; }
	// The input layer ends an edit on the cancel path and not through DeactivateInput, so a change
	// to CancelInput also changes what happens when that layer stops the field.
	void StopEditingText() override { CancelInput(); }
	// The interface returns nothing, so the result of HandleCharacter is dropped and the input
	// layer does not learn whether the character was accepted.
	void HandleTextCharacter(TCHAR Character) override { HandleCharacter(Character); }
	// Forwards to GetConsumedKeys, so the keys reported to the input layer and those the field
	// says it consumes come from one list.
	void GetCapturedKeys(TArray<FKey>& OutKeys) const override { GetConsumedKeys(OutKeys); }
	// Deliberately empty: pointers are served by the OnPointer handlers above. The cast to void
	// only keeps the unused parameter from raising a warning.
	void HandlePointerEvent(UVessaPointerEventData* EventData) override { (void)EventData; }
	// Releases can come in here as well as presses. Look at bPressed before editing, or one stroke
	// could act twice.
	bool HandleCapturedKey(const FKey& Key, bool bPressed, APlayerController* Controller) override;

	// Activation, commit and routing --------------------------------------------------------
	UFUNCTION(ActivateInput, FUNC_BlueprintCallable, "EventData=None")
	void ActivateInput(UVessaPointerEventData* EventData = nullptr);
	// The event data of ActivateInput may be null, as it is by default when code and not a pointer
	// starts the edit. Here InFireEvent defaults to false, so a caller that wants the event has to
	// ask for it.
	UFUNCTION(DeactivateInput, FUNC_BlueprintCallable, "InFireEvent=false")
	void DeactivateInput(bool InFireEvent = false);
	UFUNCTION(CancelInput, FUNC_BlueprintCallable)
	void CancelInput();
	UFUNCTION(IsInputActive, FUNC_BlueprintCallable)
	bool IsInputActive() const { return bInputActive; }
	UFUNCTION(GetActiveTextInput, FUNC_BlueprintCallable)
	static UUITextInput* GetActiveTextInput();
	// Being static, it has no object to take a world from, hence WorldContextObject.
	// GetActiveTextInput takes no player, so code that serves one of several local players should
	// ask here instead.
	UFUNCTION(GetActiveTextInputForPlayer, FUNC_BlueprintCallable, "WorldContextObject", "PlayerIndex")
	static UUITextInput* GetActiveTextInputForPlayer(UObject* WorldContextObject, int32 PlayerIndex);
	void Submit();
	void FinishSubmitKey();
	bool HandleTabKey(bool bShift, bool bCtrl, bool bAlt, bool bCommand);
	void CommitOnUnboundConfirmKey(const FKey& Key);
	// Whether a deselection came from a press on the open edit menu or its blocker.
	bool IsClickInsideContextMenu(UVessaBaseEventData* EventData) const;
	void GetConsumedKeys(TArray<FKey>& OutKeys) const;
	// Bits: 0 LeftShift, 1 RightShift, 2 LeftControl, 3 RightControl, 4 LeftAlt, 5 RightAlt,
	// 6 LeftCommand, 7 RightCommand.
	bool HandleKeyWithModifierBits(const FKey& Key, uint8 ModifierBits);
	// Takes the controller in place of modifier bits. In the bit form above, LeftShift and
	// RightControl held together are bits 0 and 3, so 1 + 8 = 9.
	bool HandleKeyFromPlayerInput(const FKey& Key, APlayerController* Controller);

	// Editing ------------------------------------------------------------------------------
	UFUNCTION(GetText, FUNC_BlueprintCallable)
	FString GetText() const { return Text; }
	UFUNCTION(GetTextComponent, FUNC_BlueprintCallable)
	UVessaText* GetTextComponent() const;
	UFUNCTION(SetText, FUNC_BlueprintCallable, "InText")
	void SetText(const FString& InText) { SetTextInternal(InText, true); }
	// For code that writes the text from inside a value-changed handler, where SetText could raise
	// the same event again and recurse.
	UFUNCTION(SetTextWithoutNotify, FUNC_BlueprintCallable, "InText")
	void SetTextWithoutNotify(const FString& InText) { SetTextInternal(InText, false); }
	UFUNCTION(SetTextVisual, FUNC_BlueprintCallable, "Value")
	void SetTextVisual(UVessaText* Value);
	// Goes through GetTextComponent and does not read TextVisual itself, so the two getters cannot
	// disagree.
	UFUNCTION(GetTextVisual, FUNC_BlueprintCallable)
	UVessaText* GetTextVisual() const { return GetTextComponent(); }
	UFUNCTION(HandleCharacterInputString, FUNC_BlueprintCallable, "InCharacters")
	bool HandleCharacterInputString(const FString& InCharacters);
	UFUNCTION(VerifyAndInsertStringAtCaretPosition, FUNC_BlueprintCallable, "Value")
	bool VerifyAndInsertStringAtCaretPosition(const FString& Value);
	// FilterInsertion looks at newly inserted characters. Text accepted under an earlier input
	// type, validation object or length limit can therefore break the present rules until it is
	// checked as a whole.
	UFUNCTION(RevalidateText, FUNC_BlueprintCallable)
	void RevalidateText();
	UFUNCTION(SelectWordAtCaret, FUNC_BlueprintCallable)
	void SelectWordAtCaret();
	UFUNCTION(Undo, FUNC_BlueprintCallable)
	bool Undo();
	UFUNCTION(Redo, FUNC_BlueprintCallable)
	bool Redo();
	UFUNCTION(ClearUndoHistory, FUNC_BlueprintCallable)
	void ClearUndoHistory();
	// The selection is the gap between the two stops: caret 5 with anchor 2 selects, 5 with 5 does
	// not. The caret may also lie before the anchor, so code that needs a range must order the two
	// first.
	UFUNCTION(IsAnyTextSelected, FUNC_BlueprintCallable)
	bool IsAnyTextSelected() const { return CaretStop != AnchorStop; }

	// Works on one TCHAR unit. In UTF-16 that can be half a character, which is why
	// PendingHighSurrogate exists.
	bool InsertCharacter(TCHAR Unit);
	// With bNotify false, a caller that goes on to insert a replacement can raise one change event
	// for the whole edit instead of two.
	bool DeleteSelection(bool bNotify);
	void CopySelection();
	void CutSelection();
	void PasteClipboard();
	void SelectAll();
	// Extending has to move CaretStop and leave AnchorStop, because the difference between them is
	// the selection. From 4 and 4, an extending step to the right gives caret 5 and anchor 4, one
	// stop selected.
	void MoveCaret(EUITextInputCaretMove Unit, bool bExtend);
	void MoveCaretByWord(int32 Direction, bool bExtend);
	void MoveCaretByPage(int32 Direction, bool bExtend);
	// IsKeyHeld is a TFunctionRef, which points at the caller's callable without owning it. Use it
	// during the call; kept in a member or a deferred lambda it would dangle.
	void HandleKeyDown(const FKey& Key, bool bCtrl, bool bShift, bool bAlt, FIsKeyHeld IsKeyHeld);
	bool HandleCharacter(TCHAR Unit);
	// Takes no argument, so it can record only the text and caret as they stand at the moment of
	// the call. Its place relative to the change decides which state comes back.
	void PushUndoState();
	// Both public setters end here and differ only in bNotify, so a rule added here holds for
	// script and native callers alike.
	void SetTextInternal(const FString& InText, bool bNotify);
	void RefreshAfterEdit(bool bNotify);
	// Stops and indices drift apart as soon as one drawn character takes several units. For the
	// letter a, an emoji of two UTF-16 units and the letter b, drawn on one line with one step per
	// character, stops 0, 1, 2, 3 stand for indices 0, 1, 3, 4.
	int32 CaretToCharIndex(int32 Stop);
	// Not an exact inverse: an index inside a pair, such as 2 in the example above, has no stop of
	// its own, so converting there and back can return another index.
	int32 CharToCaretIndex(int32 Index);
	// Kept apart from Text because a password field draws a mask. Text and GetText keep the real
	// characters, so anything meant for the screen should come from here.
	FString GetDisplayText() const;
	// Inserts into InOutCandidate what the filter accepts of Source, from InsertIndex on.
	FString FilterInsertion(const FString& Source, FString& InOutCandidate, int32 InsertIndex);
	// Judges the unit against Candidate and not Text, since a paste is built up step by step. When
	// 1.2.3 is pasted into a decimal field, the second point can be recognised only if the
	// candidate already holds the first. InsertIndex matters for rules tied to a place, such as a
	// leading minus sign.
	bool IsCharacterAllowed(TCHAR Unit, const FString& Candidate, int32 InsertIndex);
	void ApplyOverflowMode();
	void ShowContextMenu();
	void HideContextMenu();
	UFUNCTION(IsContextMenuOpen, FUNC_BlueprintCallable)
	bool IsContextMenuOpen() const;
	// 0 Undo, 1 Redo, 2 Cut, 3 Copy, 4 Paste, 5 Select All.
	void RunContextMenuAction(int32 Action);
	UFUNCTION(SetCompositionRange, FUNC_BlueprintCallable, "InBeginCharIndex", "InLength")
	void SetCompositionRange(int32 InBeginCharIndex, int32 InLength);
	void ClearCompositionVisuals();
	// While an input method composes, keys belong to it.
	bool IsComposing() const;
	// A new text from the on-screen keyboard: only the changed middle goes through the filter.
	void ApplyTextFromVirtualKeyboard(const FString& InNewText);
	// Caret at InCaret, anchor at InAnchor (character indices), never inside a pair.
	void SetSelectionByCharIndices(int32 InCaret, int32 InAnchor);
	// Either of these two getters can return null, as both pointers start empty. The result shares
	// ownership, so holding it keeps the object alive independently of the field.
	TSharedPtr<FUITextInputMethodContext> GetTextInputMethodContext() const { return TextInputMethodContext; }
	TSharedPtr<FUIVirtualKeyboardEntry> GetVirtualKeyboardEntry() const { return VirtualKeyboardEntry; }

	// The user whose field this is while active (the last one after).
	int32 GetActiveUserIndex() const { return ActiveUserIndex; }
	// A stop of the laid-out visual and not an index into Text. Use GetCaretCharIndex before
	// cutting or searching the string.
	int32 GetCaretStop() const { return CaretStop; }
	int32 GetAnchorStop() const { return AnchorStop; }
	int32 GetCaretLine() const { return CaretLine; }
	int32 GetCaretCharIndex() { return CaretToCharIndex(CaretStop); }
	// Puts caret and anchor on caret stops (clamped to the laid-out stops) without editing.
	void SetSelectionStops(int32 InAnchorStop, int32 InCaretStop);
	// The same without touching the caret or selection visuals.
	void SetStopsQuietly(int32 InAnchorStop, int32 InCaretStop);
	// Nothing left to submit: a later deactivation stays silent about the text.
	void MarkSubmitted() { bSubmitted = true; }
	// A reference to the live array, as are the two stack getters below. Copy it if it must
	// outlast the next edit or layout.
	const TArray<FVessaTextRangeRect>& GetSelectionRects() const { return SelectionRects; }
	const TArray<FUITextInputUndoState>& GetUndoStack() const { return UndoStack; }
	const TArray<FUITextInputUndoState>& GetRedoStack() const { return RedoStack; }

	// Setters with effects.
	UFUNCTION(SetInputType, FUNC_BlueprintCallable, "Value")
	void SetInputType(EUITextInputType Value);
	UFUNCTION(GetInputType, FUNC_BlueprintCallable)
	EUITextInputType GetInputType() const { return InputType; }
	UFUNCTION(SetCustomValidation, FUNC_BlueprintCallable, "Value")
	void SetCustomValidation(UVessaTextInputCustomValidation* Value);
	UFUNCTION(GetCustomValidation, FUNC_BlueprintCallable)
	UVessaTextInputCustomValidation* GetCustomValidation() const { return CustomValidation; }
	UFUNCTION(SetMaxLength, FUNC_BlueprintCallable, "Value")
	void SetMaxLength(int32 Value);
	UFUNCTION(GetMaxLength, FUNC_BlueprintCallable)
	int32 GetMaxLength() const { return MaxLength; }
	UFUNCTION(SetDisplayType, FUNC_BlueprintCallable, "Value")
	void SetDisplayType(EUITextInputDisplayType Value);
	UFUNCTION(GetDisplayType, FUNC_BlueprintCallable)
	EUITextInputDisplayType GetDisplayType() const { return DisplayType; }
	// The mask is a string and not a single TCHAR, so a symbol that needs two UTF-16 units fits as
	// well.
	UFUNCTION(SetPasswordChar, FUNC_BlueprintCallable, "Value")
	void SetPasswordChar(const FString& Value);
	UFUNCTION(GetPasswordChar, FUNC_BlueprintCallable)
	FString GetPasswordChar() const { return PasswordChar; }
	UFUNCTION(SetAllowMultiLine, FUNC_BlueprintCallable, "Value")
	void SetAllowMultiLine(bool Value);
	UFUNCTION(GetAllowMultiLine, FUNC_BlueprintCallable)
	bool GetAllowMultiLine() const { return bAllowMultiLine; }
	UFUNCTION(SetOverflowPolicy, FUNC_BlueprintCallable, "Value")
	void SetOverflowPolicy(ETextOverflowPolicy Value);
	UFUNCTION(GetOverflowPolicy, FUNC_BlueprintCallable)
	ETextOverflowPolicy GetOverflowPolicy() const { return OverflowPolicy; }
	UFUNCTION(SetReadOnly, FUNC_BlueprintCallable, "Value")
	void SetReadOnly(bool Value);
	UFUNCTION(GetReadOnly, FUNC_BlueprintCallable)
	bool GetReadOnly() const { return bReadOnly; }
	UFUNCTION(SetCaretColor, FUNC_BlueprintCallable, "Value")
	void SetCaretColor(FColor Value);
	UFUNCTION(GetCaretColor, FUNC_BlueprintCallable)
	FColor GetCaretColor() const { return CaretColor; }
	UFUNCTION(SetCaretWidth, FUNC_BlueprintCallable, "Value")
	void SetCaretWidth(float Value);
	UFUNCTION(GetCaretWidth, FUNC_BlueprintCallable)
	float GetCaretWidth() const { return CaretWidth; }
	UFUNCTION(SetSelectionColor, FUNC_BlueprintCallable, "Value")
	void SetSelectionColor(FColor Value);
	UFUNCTION(GetSelectionColor, FUNC_BlueprintCallable)
	FColor GetSelectionColor() const { return SelectionColor; }
	UFUNCTION(GetCompositionUnderlineColor, FUNC_BlueprintCallable)
	FColor GetCompositionUnderlineColor() const { return CompositionUnderlineColor; }
	UFUNCTION(GetCompositionUnderlineThickness, FUNC_BlueprintCallable)
	float GetCompositionUnderlineThickness() const { return CompositionUnderlineThickness; }
	UFUNCTION(GetContextMenuLongPressTime, FUNC_BlueprintCallable)
	float GetContextMenuLongPressTime() const { return ContextMenuLongPressTime; }
	UFUNCTION(GetContextMenuBackgroundColor, FUNC_BlueprintCallable)
	FColor GetContextMenuBackgroundColor() const { return ContextMenuBackgroundColor; }
	UFUNCTION(GetContextMenuTextColor, FUNC_BlueprintCallable)
	FColor GetContextMenuTextColor() const { return ContextMenuTextColor; }
	UFUNCTION(GetContextMenuWidth, FUNC_BlueprintCallable)
	float GetContextMenuWidth() const { return ContextMenuWidth; }
	UFUNCTION(SetAllowContextMenu, FUNC_BlueprintCallable, "Value")
	void SetAllowContextMenu(bool Value);
	UFUNCTION(GetAllowContextMenu, FUNC_BlueprintCallable)
	bool GetAllowContextMenu() const { return bAllowContextMenu; }

	// Plain setters and getters.
	UFUNCTION(SetAutoActivateInputWhenNavigateIn, FUNC_BlueprintCallable, "Value")
	void SetAutoActivateInputWhenNavigateIn(bool Value) { bAutoActivateInputWhenNavigateIn = Value; }
	UFUNCTION(GetAutoActivateInputWhenNavigateIn, FUNC_BlueprintCallable)
	bool GetAutoActivateInputWhenNavigateIn() const { return bAutoActivateInputWhenNavigateIn; }
	// Stores the rate and nothing else. A blink toggle already scheduled in BlinkNextToggle is not
	// moved by this call.
	UFUNCTION(SetCaretBlinkRate, FUNC_BlueprintCallable, "Value")
	void SetCaretBlinkRate(float Value) { CaretBlinkRate = Value; }
	UFUNCTION(GetCaretBlinkRate, FUNC_BlueprintCallable)
	float GetCaretBlinkRate() const { return CaretBlinkRate; }
	UFUNCTION(SetClearKeyboardFocusOnCommit, FUNC_BlueprintCallable, "Value")
	void SetClearKeyboardFocusOnCommit(bool Value) { bClearKeyboardFocusOnCommit = Value; }
	UFUNCTION(GetClearKeyboardFocusOnCommit, FUNC_BlueprintCallable)
	bool GetClearKeyboardFocusOnCommit() const { return bClearKeyboardFocusOnCommit; }
	UFUNCTION(SetIsCaretMovedWhenGainFocus, FUNC_BlueprintCallable, "Value")
	void SetIsCaretMovedWhenGainFocus(bool Value) { bIsCaretMovedWhenGainFocus = Value; }
	UFUNCTION(GetIsCaretMovedWhenGainFocus, FUNC_BlueprintCallable)
	bool GetIsCaretMovedWhenGainFocus() const { return bIsCaretMovedWhenGainFocus; }
	UFUNCTION(SetKeyboardType, FUNC_BlueprintCallable, "Value")
	void SetKeyboardType(EVirtualKeyboardType Value) { KeyboardType = Value; }
	UFUNCTION(GetKeyboardType, FUNC_BlueprintCallable)
	EVirtualKeyboardType GetKeyboardType() const { return KeyboardType; }
	UFUNCTION(SetRevertTextOnEscape, FUNC_BlueprintCallable, "Value")
	void SetRevertTextOnEscape(bool Value) { bRevertTextOnEscape = Value; }
	UFUNCTION(GetRevertTextOnEscape, FUNC_BlueprintCallable)
	bool GetRevertTextOnEscape() const { return bRevertTextOnEscape; }
	UFUNCTION(SetSelectAllTextOnCommit, FUNC_BlueprintCallable, "Value")
	void SetSelectAllTextOnCommit(bool Value) { bSelectAllTextOnCommit = Value; }
	UFUNCTION(GetSelectAllTextOnCommit, FUNC_BlueprintCallable)
	bool GetSelectAllTextOnCommit() const { return bSelectAllTextOnCommit; }
	UFUNCTION(SetSelectAllWhenActivateInput, FUNC_BlueprintCallable, "Value")
	void SetSelectAllWhenActivateInput(bool Value) { bSelectAllWhenActivateInput = Value; }
	UFUNCTION(GetSelectAllWhenActivateInput, FUNC_BlueprintCallable)
	bool GetSelectAllWhenActivateInput() const { return bSelectAllWhenActivateInput; }
	UFUNCTION(SetSubmitWhenDeactivate, FUNC_BlueprintCallable, "Value")
	void SetSubmitWhenDeactivate(bool Value) { bSubmitWhenDeactivate = Value; }
	UFUNCTION(GetSubmitWhenDeactivate, FUNC_BlueprintCallable)
	bool GetSubmitWhenDeactivate() const { return bSubmitWhenDeactivate; }
	UFUNCTION(SetTabTypesTabCharacter, FUNC_BlueprintCallable, "Value")
	void SetTabTypesTabCharacter(bool Value) { bTabTypesTabCharacter = Value; }
	UFUNCTION(GetTabTypesTabCharacter, FUNC_BlueprintCallable)
	bool GetTabTypesTabCharacter() const { return bTabTypesTabCharacter; }
	UFUNCTION(SetVirtualKeyboardDismissAction, FUNC_BlueprintCallable, "Value")
	void SetVirtualKeyboardDismissAction(EVirtualKeyboardDismissAction Value) { VirtualKeyboardDismissAction = Value; }
	UFUNCTION(GetVirtualKeyboardDismissAction, FUNC_BlueprintCallable)
	EVirtualKeyboardDismissAction GetVirtualKeyboardDismissAction() const { return VirtualKeyboardDismissAction; }
	UFUNCTION(SetVirtualKeyboardTrigger, FUNC_BlueprintCallable, "Value")
	void SetVirtualKeyboardTrigger(EVirtualKeyboardTrigger Value) { VirtualKeyboardTrigger = Value; }
	UFUNCTION(GetVirtualKeyboardTrigger, FUNC_BlueprintCallable)
	EVirtualKeyboardTrigger GetVirtualKeyboardTrigger() const { return VirtualKeyboardTrigger; }
	UFUNCTION(SetVirtualKeyboardOptions, FUNC_BlueprintCallable, "Value")
	void SetVirtualKeyboardOptions(const FVirtualKeyboardOptions& Value) { VirtualKeyboardOptions = Value; }
	// Scripts saved against the old spelling still call it.
	UFUNCTION(SetVirtualKeyboradOptions, FUNC_BlueprintCallable, "Value")
	void SetVirtualKeyboradOptions(const FVirtualKeyboardOptions& Value) { SetVirtualKeyboardOptions(Value); }
	UFUNCTION(GetVirtualKeyboardOptions, FUNC_BlueprintCallable)
	FVirtualKeyboardOptions GetVirtualKeyboardOptions() const { return VirtualKeyboardOptions; }
	UFUNCTION(SetIgnoreKeys, FUNC_BlueprintCallable, "Value")
	void SetIgnoreKeys(const TArray<FKey>& Value) { IgnoreKeys = Value; }
	// Returns a copy, so editing the result leaves the field unchanged until it is handed back
	// through SetIgnoreKeys. GetMultiLineSubmitFunctionKeys works the same way.
	UFUNCTION(GetIgnoreKeys, FUNC_BlueprintCallable)
	TArray<FKey> GetIgnoreKeys() const { return IgnoreKeys; }
	UFUNCTION(SetMultiLineSubmitFunctionKeys, FUNC_BlueprintCallable, "Value")
	void SetMultiLineSubmitFunctionKeys(const TArray<FKey>& Value) { MultiLineSubmitFunctionKeys = Value; }
	UFUNCTION(GetMultiLineSubmitFunctionKeys, FUNC_BlueprintCallable)
	TArray<FKey> GetMultiLineSubmitFunctionKeys() const { return MultiLineSubmitFunctionKeys; }
	UFUNCTION(SetPlaceHolder, FUNC_BlueprintCallable, "Value")
	void SetPlaceHolder(UVessaWidget* Value);
	// Returns a widget despite its name. The reference is weak, so the result becomes null once
	// that widget is gone.
	UFUNCTION(GetPlaceHolderActor, FUNC_BlueprintCallable)
	UVessaWidget* GetPlaceHolderActor() const { return PlaceHolder.Get(); }
	UFUNCTION(GetAllowUndoRedo, FUNC_BlueprintCallable)
	bool GetAllowUndoRedo() const { return bAllowUndoRedo; }
	// Sets the flag alone. Snapshots already on the two stacks are still there after the call;
	// ClearUndoHistory is the separate way to drop them.
	void SetAllowUndoRedo(bool Value) { bAllowUndoRedo = Value; }
	UFUNCTION(GetUndoHistoryLength, FUNC_BlueprintCallable)
	int32 GetUndoHistoryLength() const { return UndoHistoryLength; }
	// Does not trim: with 64 snapshots stored, setting 10 still leaves 64 on the stack when this
	// returns.
	void SetUndoHistoryLength(int32 Value) { UndoHistoryLength = Value; }
	UFUNCTION(GetCompositionBeginIndex, FUNC_BlueprintCallable)
	int32 GetCompositionBeginIndex() const { return CompositionBegin; }
	UFUNCTION(GetCompositionLength, FUNC_BlueprintCallable)
	int32 GetCompositionLength() const { return CompositionLength; }

	// Reflected state ----------------------------------------------------------------------
	UPROPERTY(TextVisual, CPF_Edit | CPF_BlueprintVisible)
	TWeakObjectPtr<UVessaText> TextVisual;
	// The real value, unmasked even in password mode. Assigning the field directly goes past
	// SetTextInternal, so neither the refresh nor the notification requested there takes place;
	// use the setters at run time.
	UPROPERTY(Text, CPF_Edit | CPF_BlueprintVisible)
	FString Text;
	UPROPERTY(InputType, CPF_Edit | CPF_BlueprintVisible)
	EUITextInputType InputType = EUITextInputType::Standard;
	// A strong reference that keeps the validation object alive, unlike the weak ones to the text
	// visual and the placeholder, which belong to others.
	UPROPERTY(CustomValidation, CPF_Edit | CPF_BlueprintVisible)
	TObjectPtr<UVessaTextInputCustomValidation> CustomValidation;
	UPROPERTY(DisplayType, CPF_Edit | CPF_BlueprintVisible)
	EUITextInputDisplayType DisplayType = EUITextInputDisplayType::Standard;
	UPROPERTY(PasswordChar, CPF_Edit | CPF_BlueprintVisible)
	FString PasswordChar = TEXT("*");
	UPROPERTY(bAllowMultiLine, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowMultiLine = false;
	UPROPERTY(MultiLineSubmitFunctionKeys, CPF_Edit | CPF_BlueprintVisible)
	TArray<FKey> MultiLineSubmitFunctionKeys;
	UPROPERTY(bTabTypesTabCharacter, CPF_Edit | CPF_BlueprintVisible)
	bool bTabTypesTabCharacter = false;
	UPROPERTY(PlaceHolder, CPF_Edit | CPF_BlueprintVisible)
	TWeakObjectPtr<UVessaWidget> PlaceHolder;
	UPROPERTY(CaretBlinkRate, CPF_Edit | CPF_BlueprintVisible)
	float CaretBlinkRate = 0.5f;
	UPROPERTY(CaretWidth, CPF_Edit | CPF_BlueprintVisible)
	float CaretWidth = 2.0f;
	UPROPERTY(CaretColor, CPF_Edit | CPF_BlueprintVisible)
	FColor CaretColor = FColor(230, 233, 240, 255);
	// An alpha of 128 out of 255 is about half opaque, so text and selection rectangle stay
	// visible together whichever is drawn on top.
	UPROPERTY(SelectionColor, CPF_Edit | CPF_BlueprintVisible)
	FColor SelectionColor = FColor(168, 206, 255, 128);
	UPROPERTY(CompositionUnderlineColor, CPF_Edit | CPF_BlueprintVisible)
	FColor CompositionUnderlineColor = FColor(230, 233, 240, 255);
	UPROPERTY(CompositionUnderlineThickness, CPF_Edit | CPF_BlueprintVisible)
	float CompositionUnderlineThickness = 1.5f;
	UPROPERTY(VirtualKeyboardOptions, CPF_Edit | CPF_BlueprintVisible)
	FVirtualKeyboardOptions VirtualKeyboardOptions;
	UPROPERTY(IgnoreKeys, CPF_Edit | CPF_BlueprintVisible)
	TArray<FKey> IgnoreKeys;
	UPROPERTY(bAutoActivateInputWhenNavigateIn, CPF_Edit | CPF_BlueprintVisible)
	bool bAutoActivateInputWhenNavigateIn = false;
	UPROPERTY(bSelectAllWhenActivateInput, CPF_Edit | CPF_BlueprintVisible)
	bool bSelectAllWhenActivateInput = true;
	UPROPERTY(bReadOnly, CPF_Edit | CPF_BlueprintVisible)
	bool bReadOnly = false;
	UPROPERTY(MaxLength, CPF_Edit | CPF_BlueprintVisible)
	int32 MaxLength = 0;
	UPROPERTY(bSubmitWhenDeactivate, CPF_Edit | CPF_BlueprintVisible)
	bool bSubmitWhenDeactivate = true;
	UPROPERTY(bRevertTextOnEscape, CPF_Edit | CPF_BlueprintVisible)
	bool bRevertTextOnEscape = false;
	UPROPERTY(bClearKeyboardFocusOnCommit, CPF_Edit | CPF_BlueprintVisible)
	bool bClearKeyboardFocusOnCommit = true;
	UPROPERTY(bSelectAllTextOnCommit, CPF_Edit | CPF_BlueprintVisible)
	bool bSelectAllTextOnCommit = false;
	UPROPERTY(bIsCaretMovedWhenGainFocus, CPF_Edit | CPF_BlueprintVisible)
	bool bIsCaretMovedWhenGainFocus = true;
	UPROPERTY(OverflowPolicy, CPF_Edit | CPF_BlueprintVisible)
	ETextOverflowPolicy OverflowPolicy = ETextOverflowPolicy::Clip;
	UPROPERTY(KeyboardType, CPF_Edit | CPF_BlueprintVisible)
	EVirtualKeyboardType KeyboardType = EVirtualKeyboardType::Default;
	UPROPERTY(VirtualKeyboardTrigger, CPF_Edit | CPF_BlueprintVisible)
	EVirtualKeyboardTrigger VirtualKeyboardTrigger = EVirtualKeyboardTrigger::OnAllFocusEvents;
	UPROPERTY(VirtualKeyboardDismissAction, CPF_Edit | CPF_BlueprintVisible)
	EVirtualKeyboardDismissAction VirtualKeyboardDismissAction = EVirtualKeyboardDismissAction::TextCommitOnDismiss;
	UPROPERTY(bAllowUndoRedo, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowUndoRedo = true;
	UPROPERTY(UndoHistoryLength, CPF_Edit | CPF_BlueprintVisible)
	int32 UndoHistoryLength = 64;
	UPROPERTY(bAllowContextMenu, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowContextMenu = true;
	UPROPERTY(ContextMenuLongPressTime, CPF_Edit | CPF_BlueprintVisible)
	float ContextMenuLongPressTime = 0.5f;
	UPROPERTY(ContextMenuBackgroundColor, CPF_Edit | CPF_BlueprintVisible)
	FColor ContextMenuBackgroundColor = FColor(52, 57, 70, 255);
	UPROPERTY(ContextMenuTextColor, CPF_Edit | CPF_BlueprintVisible)
	FColor ContextMenuTextColor = FColor(230, 233, 240, 255);
	UPROPERTY(ContextMenuWidth, CPF_Edit | CPF_BlueprintVisible)
	float ContextMenuWidth = 150.0f;

	// Value change, submit and activation each exist in three forms: a native delegate for C++, an
	// assignable one for scripts and an event delegate set in the editor. Code that raises one of
	// them has to serve all three, or some listeners miss it.
	FNativeStringEvent OnValueChangedNative;
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FUITextInputValueChangedEvent OnValueChangedBP;
	UPROPERTY(OnValueChanged, CPF_Edit | CPF_BlueprintVisible)
	FVessaUIEventDelegate OnValueChanged;
	FNativeStringEvent OnSubmitNative;
	UPROPERTY(OnSubmitBP, CPF_BlueprintAssignable)
	FUITextInputValueChangedEvent OnSubmitBP;
	UPROPERTY(OnSubmit, CPF_Edit | CPF_BlueprintVisible)
	FVessaUIEventDelegate OnSubmit;
	FNativeBoolEvent OnInputActivateNative;
	UPROPERTY(OnInputActivateBP, CPF_BlueprintAssignable)
	FUITextInputActivateEvent OnInputActivateBP;
	UPROPERTY(OnInputActivate, CPF_Edit | CPF_BlueprintVisible)
	FVessaUIEventDelegate OnInputActivate;

	// The widgets and visuals from here on are made at run time: transient, so not saved with the
	// field, and weak, so they read as null once destroyed elsewhere. Check each before use.
	UPROPERTY(ContextMenuRoot, CPF_Transient)
	TWeakObjectPtr<UVessaWidget> ContextMenuRoot;
	UPROPERTY(ContextMenuBlocker, CPF_Transient)
	TWeakObjectPtr<UVessaWidget> ContextMenuBlocker;
	UPROPERTY(CaretWidget, CPF_Transient)
	TWeakObjectPtr<UVessaWidget> CaretWidget;
	// The length of this pool says nothing about the present selection. After one of five
	// rectangles and then one of two, it still holds five visuals with three hidden; count
	// SelectionRects instead.
	UPROPERTY(SelectionMaskObjectArray, CPF_Transient)
	TArray<TWeakObjectPtr<UVessaVisual>> SelectionMaskObjectArray;
	// A pool of its own, so that clearing the selection leaves the composition underlines in place
	// and the other way round.
	UPROPERTY(CompositionUnderlineObjectArray, CPF_Transient)
	TArray<TWeakObjectPtr<UVessaVisual>> CompositionUnderlineObjectArray;

protected:
	// The visual when it lives and has laid its text out into caret stops.
	UVessaText* GetLaidOutVisual();
	// Either setting is enough, so a field of any other input type is also masked when its display
	// type is Password. Test this and not InputType alone, or such a field would be treated as
	// plain text.
	bool IsPasswordMode() const { return InputType == EUITextInputType::Password || DisplayType == EUITextInputDisplayType::Password; }
	// Puts both ends on the same stop, which by the test in IsAnyTextSelected leaves nothing
	// selected.
	void SetCaretAndAnchor(int32 Stop);
	// Shows the caret at its stop; the selection rectangles go unless kept.
	void ShowCaret(bool bKeepSelection);
	void UpdateDisplayAndScroll();
	void UpdateSelectionRects();
	void ClearSelectionRects();
	void UpdatePlaceHolder();
	void UpdateCompositionUnderlines();
	// Listeners can run any code, including a new SetText on this field. Finish the edit's own
	// bookkeeping before the call, and do not rely on values read before it.
	void RaiseValueChanged();
	void RaiseActivation(bool bValue);
	// Caret stop and line under a pointer, in the widget's plane.
	bool FindStopUnderPointer(UVessaPointerEventData* EventData, int32& OutStop, int32& OutLine);
	// Sees a single unit, so a character made of two UTF-16 units can be judged only half by half.
	bool IsWordCharacter(TCHAR Unit) const;
	void UpdateCaretWidget(const FVector2f& Position, bool bClearRects);
	void UpdateCaretPosition(bool bClearRects);
	// Draws what SelectionRects holds, so the rectangles must be brought up to date first or the
	// masks show the previous selection.
	void UpdateSelectionMasks();
	void ClearSelectionMasks();
	// Places one pooled rectangle per entry; the pool only grows, unused entries are hidden.
	void LayOutRects(const TArray<FVessaTextRangeRect>& Rects, TArray<TWeakObjectPtr<UVessaVisual>>& Pool, const TCHAR* NameFormat,
		float Height, FColor Color, float YOffset);
	// Selects the field's widget again after a press on the menu or its blocker took the selection.
	void ReselectOwnWidget();
	// The world's time; without a world a counter far above any world time, as press times were kept.
	double GetPressClockSeconds() const;
	// Types for a key event, while the host may still send a character event for the same press.
	// KeyTypedUnit is what prevents a space from appearing twice.
	bool TypeFromKey(TCHAR Unit);
	// The platform's input method hears of the field only while it is active and not a password.
	void RegisterTextInputMethod();
	void UnregisterTextInputMethod();
	// An active field that turns into a password leaves the input method, and one that stops
	// being one joins it.
	void ReconsiderTextInputMethod();
	// The platform user of the active user's local player; 0 without one.
	int32 GetVirtualKeyboardUserId() const;
	bool HaveCharacterEventsArrived() const;

	// Valid only for the layout it was taken from. A shorter text or another layout can leave it
	// past the last stop, so clamp or convert it again after either.
	int32 CaretStop = 0;
	// Kept beside the stop because the stop alone can be ambiguous: where a line wraps, one
	// position can be drawn at the end of a line or at the start of the next. FindStopUnderPointer
	// returns both for the same reason.
	int32 CaretLine = 0;
	// The end of the selection that stays put while the caret extends it; equal to CaretStop when
	// nothing is selected.
	int32 AnchorStop = 0;
	int32 AnchorLine = 0;
	FVector2f CaretPosition = FVector2f(0.f, 0.f);
	// The one flag behind both IsInputActive and IsEditingText, so script and the input layer see
	// the same answer.
	bool bInputActive = false;
	// Starts at 0 and outlives the edit, so it never shows by itself that somebody is typing.
	// Check bInputActive first.
	int32 ActiveUserIndex = 0;
	// Set by MarkSubmitted, so that a text already sent is not sent a second time when the field
	// is left with bSubmitWhenDeactivate on.
	bool bSubmitted = false;
	// A copy of its own, since Text changes in place and the undo stack is no dependable source:
	// history can be switched off or cleared in the middle of an edit.
	FString TextAtActivation;
	// Optional because an empty string is a legitimate submission: unset means none is recorded,
	// while a set empty value means an empty text was.
	TOptional<FString> LastSubmittedText;
	// The first half of a UTF-16 pair waiting for its second, 0 when none waits. U+1F600 arrives
	// as D83D and then DE00; inserting the first at once would leave a broken character in Text.
	TCHAR PendingHighSurrogate = 0;
	// The unit a key (Tab, SpaceBar, the fallback table) typed itself; the host's character event
	// for the same key press then types nothing.
	TCHAR KeyTypedUnit = 0;
	TArray<FUITextInputUndoState> UndoStack;
	TArray<FUITextInputUndoState> RedoStack;
	// Character indices into Text, not caret stops. A begin of 3 and a length of 2 cover the units
	// at 3 and 4; a length of 0 covers nothing.
	int32 CompositionBegin = 0;
	int32 CompositionLength = 0;
	bool bPressed = false;
	bool bLongPress = false;
	FVector PressWorldPoint = FVector::ZeroVector;
	// Taken from GetPressClockSeconds and comparable only with that clock. With the default
	// ContextMenuLongPressTime of 0.5, a press at 12.0 counts as long from 12.5.
	double PressTime = 0.0;
	float BlinkNextToggle = 0.f;
	float BlinkElapsed = 0.f;
	TArray<FVessaTextRangeRect> SelectionRects;
	TArray<FVessaTextRangeRect> CompositionRects;
	// Shared ownership means that a holder outside the field can keep this object alive after the
	// field has gone, so the context must not take a living field for granted.
	TSharedPtr<FUITextInputMethodContext> TextInputMethodContext;
	TSharedPtr<FUIVirtualKeyboardEntry> VirtualKeyboardEntry;
	TSharedPtr<ITextInputMethodChangeNotifier> TextInputMethodChangeNotifier;
	// Remembers whether the field is registered now, so that registering and unregistering can
	// stay paired when activation, password mode and teardown each ask for one of them.
	bool bTextInputMethodRegistered = false;
};

#include "Controls/VessaTextInputCustomValidation.h"
