/*
 * Alternates between idle and listening, and keeps the outcome as both a chord and a plain key.
 * BeginListening and CancelListening are the two directions of SetListening, which owns the
 * switch. NotifyKeyPressed and SetSelectedKey wrap their key into a chord and pass it on, so
 * presses and direct selections each have one path to maintain, NotifyChordPressed and
 * SetSelectedChord. The listening flag, the weakly held input actor and the selection serial are
 * the state these paths share. Results go out through Blueprint events and native delegates for
 * the key, the chord and the listening state.
 */
#pragma once
// UVessaInputKeySelector: picks a key binding. A click starts listening; the next key press,
// with the modifiers held when they are allowed, becomes the selected chord, and an escape key
// cancels. Presses come from outside (NotifyKeyPressed, NotifyChordPressed) or, with capture
// on, from an input actor of the highest priority spawned for the owning player.
#include "Components/InputComponent.h"
#include "Components/UIButton.h"
#include "Core/VessaUIControl.h"
#include "Engine/InputChordReflection.h"
#include "GameFramework/Actor.h"
#include "InputCoreTypes.h"
#include "Internationalization/Text.h"
#include "Style/VessaUIStyles.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

// Carries the key alone. For Ctrl+S a handler of this type gets S and can't tell that Ctrl was
// part of the binding; the chord event below has the whole combination.
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaInputKeySelectorKeyEvent, FKey, SelectedKey);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaInputKeySelectorChordEvent, FInputChord, SelectedChord);
DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaInputKeySelectorListeningEvent, bool, bIsListening);

class UVessaInputKeySelector : public UVessaUIControl
{
	UCLASS_BODY(UVessaInputKeySelector, UVessaUIControl, VessaGUIControls)

public:
	UVessaInputKeySelector();

	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeOnDisable() override;
	void ApplyStyle_Implementation() override;
	void DeclareParts(TArray<FVessaPartDeclaration>& OutParts) override;
	void BuildDefaultParts() override;
	void OnPartsBound() override;

	UFUNCTION(BeginListening, FUNC_BlueprintCallable)
	void BeginListening() { SetListening(true); }
	// Requests the idle state without passing any chord, so this call itself selects nothing.
	UFUNCTION(CancelListening, FUNC_BlueprintCallable)
	void CancelListening() { SetListening(false); }
	UFUNCTION(GetIsListening, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetIsListening() const { return bIsListening; }
	// A second name for GetIsListening: both read the same flag, so a change to one needs the same
	// change in the other.
	UFUNCTION(GetIsSelectingKey, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetIsSelectingKey() const { return bIsListening; }
	// Whether the chord was consumed: selected, cancelling, or a modifier still being held.
	UFUNCTION(NotifyChordPressed, FUNC_BlueprintCallable, "InChord")
	bool NotifyChordPressed(const FInputChord& InChord);
	// The chord built here has the key and no modifier flags. With Ctrl held, a caller passing S
	// reports plain S; to report Ctrl+S it must build the chord itself and call
	// NotifyChordPressed. The result is that of the chord version.
	UFUNCTION(NotifyKeyPressed, FUNC_BlueprintCallable, "InKey")
	bool NotifyKeyPressed(const FKey& InKey) { return NotifyChordPressed(FInputChord(InKey)); }
	UFUNCTION(SetSelectedChord, FUNC_BlueprintCallable, "InChord")
	void SetSelectedChord(const FInputChord& InChord);
	// Passes a chord without modifiers, so with Ctrl+S selected, SetSelectedKey(S) asks for plain
	// S and doesn't carry the old Ctrl over.
	UFUNCTION(SetSelectedKey, FUNC_BlueprintCallable, "InKey")
	void SetSelectedKey(const FKey& InKey) { SetSelectedChord(FInputChord(InKey)); }
	UFUNCTION(GetSelectedChord, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FInputChord GetSelectedChord() const { return SelectedChord; }
	UFUNCTION(GetSelectedKey, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FKey GetSelectedKey() const { return SelectedKey; }
	UFUNCTION(SetListeningText, FUNC_BlueprintCallable, "InListeningText")
	void SetListeningText(const FText& InListeningText);
	// Another name for SetListeningText; both write the one listening text, and the later call
	// wins.
	UFUNCTION(SetKeySelectionText, FUNC_BlueprintCallable, "InKeySelectionText")
	void SetKeySelectionText(const FText& InKeySelectionText) { SetListeningText(InKeySelectionText); }
	UFUNCTION(GetListeningText, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FText GetListeningText() const { return ListeningText; }
	UFUNCTION(SetNoKeyText, FUNC_BlueprintCallable, "InNoKeyText")
	void SetNoKeyText(const FText& InNoKeyText);
	// Forwards to SetNoKeyText, so there is a single text for the state without a key.
	UFUNCTION(SetNoKeySpecifiedText, FUNC_BlueprintCallable, "InNoKeySpecifiedText")
	void SetNoKeySpecifiedText(const FText& InNoKeySpecifiedText) { SetNoKeyText(InNoKeySpecifiedText); }
	UFUNCTION(GetNoKeyText, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FText GetNoKeyText() const { return NoKeyText; }
	// Only stores the flag. A chord that is already selected keeps its modifiers, and nothing is
	// refreshed or broadcast from here.
	UFUNCTION(SetAllowModifierKeys, FUNC_BlueprintCallable, "bInAllowModifierKeys")
	void SetAllowModifierKeys(bool bInAllowModifierKeys) { bAllowModifierKeys = bInAllowModifierKeys; }
	UFUNCTION(AllowModifierKeys, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool AllowModifierKeys() const { return bAllowModifierKeys; }
	// The capture binds a filtered key list, so the filter's inputs restart a running capture.
	UFUNCTION(SetAllowGamepadKeys, FUNC_BlueprintCallable, "bInAllowGamepadKeys")
	void SetAllowGamepadKeys(bool bInAllowGamepadKeys);
	UFUNCTION(AllowGamepadKeys, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool AllowGamepadKeys() const { return bAllowGamepadKeys; }
	UFUNCTION(SetEscapeCancels, FUNC_BlueprintCallable, "bInEscapeCancels")
	void SetEscapeCancels(bool bInEscapeCancels);
	UFUNCTION(GetEscapeCancels, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetEscapeCancels() const { return bEscapeCancels; }
	UFUNCTION(SetEscapeKeys, FUNC_BlueprintCallable, "InKeys")
	void SetEscapeKeys(const TArray<FKey>& InKeys);
	// Returns a copy of the list. Adding a key to the result changes nothing in the control; pass
	// the edited list to SetEscapeKeys.
	UFUNCTION(GetEscapeKeys, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TArray<FKey> GetEscapeKeys() const { return EscapeKeys; }
	UFUNCTION(SetCaptureKeysWhileListening, FUNC_BlueprintCallable, "bInCaptureKeysWhileListening")
	void SetCaptureKeysWhileListening(bool bInCaptureKeysWhileListening);
	UFUNCTION(GetCaptureKeysWhileListening, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetCaptureKeysWhileListening() const { return bCaptureKeysWhileListening; }
	// No field of this class holds the visibility and there is no matching getter, so a caller
	// that needs the value later must remember it.
	UFUNCTION(SetTextBlockVisibility, FUNC_BlueprintCallable, "InVisibility")
	void SetTextBlockVisibility(EVessaWidgetVisibility InVisibility);
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaInputKeySelectorStyle& InStyle);
	// Returns a copy, so a change of style means editing the copy and handing it back through
	// SetStyle.
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaInputKeySelectorStyle GetStyle() const { return Style; }

	// Null when no input actor was spawned and also once the actor has been destroyed, so check
	// the result on each use and don't cache it.
	AActor* GetInputAgent() const { return InputAgent.Get(); }
	UUIButton* GetButtonBehaviour() const { return ButtonBehaviour; }
	UVessaWidget* GetLabelNode() const { return LabelNode; }
	// The capture's key handler; presses are ignored while a pause holds this kind of UI.
	void HandleCapturedKey(FKey Key);

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaInputKeySelectorStyle Style;
	// The chord and the key below are separate fields and each getter reads its own. Writing one
	// directly leaves the other as it was and raises no event, so change a selection through
	// SetSelectedChord or SetSelectedKey.
	UPROPERTY(SelectedChord, CPF_Edit | CPF_BlueprintVisible)
	FInputChord SelectedChord;
	UPROPERTY(SelectedKey, CPF_Edit | CPF_BlueprintVisible)
	FKey SelectedKey;
	UPROPERTY(NoKeyText, CPF_Edit | CPF_BlueprintVisible)
	FText NoKeyText;
	UPROPERTY(ListeningText, CPF_Edit | CPF_BlueprintVisible)
	FText ListeningText;
	UPROPERTY(bEscapeCancels, CPF_Edit | CPF_BlueprintVisible)
	bool bEscapeCancels = true;
	UPROPERTY(EscapeKeys, CPF_Edit | CPF_BlueprintVisible)
	TArray<FKey> EscapeKeys;
	UPROPERTY(bAllowModifierKeys, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowModifierKeys = true;
	UPROPERTY(bAllowGamepadKeys, CPF_Edit | CPF_BlueprintVisible)
	bool bAllowGamepadKeys = true;
	// Each event fires its native twin first.
	UPROPERTY(OnKeySelected, CPF_BlueprintAssignable)
	FVessaInputKeySelectorKeyEvent OnKeySelected;
	UPROPERTY(OnChordSelected, CPF_BlueprintAssignable)
	FVessaInputKeySelectorChordEvent OnChordSelected;
	UPROPERTY(OnIsListeningChanged, CPF_BlueprintAssignable)
	FVessaInputKeySelectorListeningEvent OnIsListeningChanged;
	// Has the same type as OnKeySelected and so also gives only the key. Bind OnChordSelected
	// where the modifiers matter.
	UPROPERTY(OnValueChangedBP, CPF_BlueprintAssignable)
	FVessaInputKeySelectorKeyEvent OnValueChangedBP;
	// The native twins are plain C++ delegates outside reflection: Blueprints can't bind them, and
	// they aren't saved with the object.
	TMulticastDelegate<void(FKey)> OnKeySelectedNative;
	TMulticastDelegate<void(FInputChord)> OnChordSelectedNative;
	TMulticastDelegate<void(bool)> OnIsListeningChangedNative;

protected:
	UPROPERTY(FaceNode, CPF_Transient)
	TObjectPtr<UVessaWidget> FaceNode;
	UPROPERTY(LabelNode, CPF_Transient)
	TObjectPtr<UVessaWidget> LabelNode;
	UPROPERTY(ButtonBehaviour, CPF_Transient)
	TObjectPtr<UUIButton> ButtonBehaviour;
	// Blueprints can read this but not write it, since a direct write would skip the work of
	// SetListening. Being transient, it isn't saved, so a loaded control doesn't come up
	// listening.
	UPROPERTY(bIsListening, CPF_Transient | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bIsListening = false;
	// Protected, unlike the other settings, so outside C++ code has to use
	// SetCaptureKeysWhileListening, which can act on a capture that is already running.
	UPROPERTY(bCaptureKeysWhileListening, CPF_Edit | CPF_BlueprintVisible)
	bool bCaptureKeysWhileListening = true;
	// A weak pointer doesn't keep the actor alive. The world can destroy it first, for example
	// when a level is torn down, and the pointer then reads as null.
	UPROPERTY(InputAgent, CPF_Transient)
	TWeakObjectPtr<AActor> InputAgent;

private:
	// The common end of BeginListening and CancelListening; work that belongs to entering or
	// leaving the listening state goes here, so that both calls get it.
	void SetListening(bool bInListening);
	void RefreshLabel();
	void RefreshStateColours();
	void BeginKeyCapture();
	void EndKeyCapture();
	void RestartKeyCapture();
	bool IsGone() const;

	// Raised by every selection change, so a selection a handler made while this one was
	// broadcasting wins over it.
	int64 SelectionSerial = 0;
	bool bDestructing = false;
};
