#pragma once
// How a text field asks the platform for an on-screen keyboard: its layout, when it opens and
// what closing it means for the text.
#include "CoreMinimal.h"
#include "Internationalization/Text.h"
#include "UObject/Object.h"

UENUM(EVirtualKeyboardType, uint8, Slate, Default = 0, Number = 1, Web = 2, Email = 3, Password = 4, AlphaNumeric = 5)
UENUM(EVirtualKeyboardTrigger, uint8, Slate, OnFocusByPointer = 0, OnAllFocusEvents = 1)
UENUM(EVirtualKeyboardDismissAction, uint8, Slate, TextChangeOnDismiss = 0, TextCommitOnAccept = 1, TextCommitOnDismiss = 2)

struct FVirtualKeyboardOptions
{
	USTRUCT_BODY(FVirtualKeyboardOptions, Slate)

	UPROPERTY(bEnableAutocorrect, CPF_Edit)
	bool bEnableAutocorrect = false;

	bool operator==(const FVirtualKeyboardOptions&) const = default;
};

// The text field an on-screen keyboard types into.
class IVirtualKeyboardEntry
{
public:
	enum class ETextEntryType : uint8
	{
		TextEntryCanceled = 0,
		TextEntryAccepted = 1,
		TextEntryUpdated = 2,
	};

	virtual ~IVirtualKeyboardEntry() = default;
	virtual void SetTextFromVirtualKeyboard(const FText& InNewText, ETextEntryType TextEntryType) = 0;
	virtual void SetSelectionFromVirtualKeyboard(int InSelStart, int InSelEnd) = 0;
	virtual FText GetText() const = 0;
	virtual bool GetSelection(int& OutSelStart, int& OutSelEnd) = 0;
	virtual FText GetHintText() const = 0;
	virtual EVirtualKeyboardType GetVirtualKeyboardType() const = 0;
	virtual FVirtualKeyboardOptions GetVirtualKeyboardOptions() const = 0;
	virtual bool IsMultilineEntry() const = 0;
	virtual bool IsVirtualKeyboardDismissedOnEnter() const = 0;
};
