#pragma once
// The two objects through which the platform edits a text input from outside: the input-method
// context (composition of scripts typed in several keystrokes) and the on-screen keyboard entry.
// The input owns both through shared references; the engine may hold them longer, so each keeps
// a plain pointer to its input that the input clears when it is destroyed.
#include "CoreMinimal.h"
#include "GenericPlatform/ITextInputMethodSystem.h"
#include "UObject/WeakObjectPtr.h"
#include "Widgets/Input/IVirtualKeyboardEntry.h"

class SBox;
class UGameViewportClient;
class UUITextInput;

class FUITextInputMethodContext : public ITextInputMethodContext
{
public:
	explicit FUITextInputMethodContext(UUITextInput* InOwner) : Owner(InOwner) {}

	bool IsComposing() override { return bComposing; }
	bool IsReadOnly() override;
	uint32 GetTextLength() override;
	void GetSelectionRange(uint32& BeginIndex, uint32& Length, ECaretPosition& CaretPosition) override;
	void SetSelectionRange(const uint32 BeginIndex, const uint32 Length, const ECaretPosition CaretPosition) override;
	void GetTextInRange(const uint32 BeginIndex, const uint32 Length, FString& OutString) override;
	void SetTextInRange(const uint32 BeginIndex, const uint32 Length, const FString& InString) override;
	int32 GetCharacterIndexFromPoint(const FVector2D& Point) override;
	bool GetTextBounds(const uint32 BeginIndex, const uint32 Length, FVector2D& Position, FVector2D& Size) override;
	void GetScreenBounds(FVector2D& Position, FVector2D& Size) override;
	TSharedPtr<SWindow> GetWindow() override;
	void BeginComposition() override;
	void UpdateCompositionRange(const int32 InBeginIndex, const uint32 InLength) override;
	void EndComposition() override;

	// Ends an open composition; the value-changed event only when asked.
	void EndCompositionFor(bool bNotify);
	void ClearOwner() { Owner = nullptr; }
	// Takes the window box off the game viewport it was put on and lets it go.
	void ReleaseWindowBox();

private:
	UUITextInput* Owner = nullptr;
	// An empty widget on the game viewport: the input method asks for a window, and the field
	// itself is no Slate widget, so the box stands in to find the one the game shows in.
	TSharedPtr<SBox> WindowBox;
	TWeakObjectPtr<UGameViewportClient> WindowBoxViewport;
	FString TextBeforeComposition;
	bool bComposing = false;
	// The composition already recorded its undo state.
	bool bCompositionUndoRecorded = false;
};

class FUIVirtualKeyboardEntry : public IVirtualKeyboardEntry
{
public:
	explicit FUIVirtualKeyboardEntry(UUITextInput* InOwner) : Owner(InOwner) {}

	void SetTextFromVirtualKeyboard(const FText& InNewText, ETextEntryType TextEntryType) override;
	void SetSelectionFromVirtualKeyboard(int InSelStart, int InSelEnd) override;
	FText GetText() const override;
	bool GetSelection(int& OutSelStart, int& OutSelEnd) override;
	FText GetHintText() const override;
	EVirtualKeyboardType GetVirtualKeyboardType() const override;
	FVirtualKeyboardOptions GetVirtualKeyboardOptions() const override;
	bool IsMultilineEntry() const override;
	bool IsVirtualKeyboardDismissedOnEnter() const override { return false; }

	void ClearOwner() { Owner = nullptr; }

private:
	UUITextInput* Owner = nullptr;
};
