#pragma once
// What a platform input method (an IME for composed scripts) asks of the text field it edits.
// Lengths and indices are UTF-16 units of the field's text.
#include "CoreMinimal.h"
#include "Math/Vector2D.h"
#include "Templates/SharedPointer.h"

class SWindow;

class ITextInputMethodContext
{
public:
	enum class ECaretPosition : uint8
	{
		Beginning = 0,
		Ending = 1,
	};

	virtual ~ITextInputMethodContext() = default;
	virtual bool IsComposing() = 0;
	virtual bool IsReadOnly() = 0;
	virtual uint32 GetTextLength() = 0;
	virtual void GetSelectionRange(uint32& BeginIndex, uint32& Length, ECaretPosition& CaretPosition) = 0;
	virtual void SetSelectionRange(const uint32 BeginIndex, const uint32 Length, const ECaretPosition CaretPosition) = 0;
	virtual void GetTextInRange(const uint32 BeginIndex, const uint32 Length, FString& OutString) = 0;
	virtual void SetTextInRange(const uint32 BeginIndex, const uint32 Length, const FString& InString) = 0;
	virtual int32 GetCharacterIndexFromPoint(const FVector2D& Point) = 0;
	// True when the bounds were clipped.
	virtual bool GetTextBounds(const uint32 BeginIndex, const uint32 Length, FVector2D& Position, FVector2D& Size) = 0;
	virtual void GetScreenBounds(FVector2D& Position, FVector2D& Size) = 0;
	virtual TSharedPtr<SWindow> GetWindow() = 0;
	virtual void BeginComposition() = 0;
	virtual void UpdateCompositionRange(const int32 InBeginIndex, const uint32 InLength) = 0;
	virtual void EndComposition() = 0;
};

// What a registered context tells the input method when its side changes.
class ITextInputMethodChangeNotifier
{
public:
	enum class ELayoutChangeType : uint8
	{
		Created = 0,
		Changed = 1,
		Destroyed = 2,
	};

	virtual ~ITextInputMethodChangeNotifier() = default;
	virtual void NotifyLayoutChanged(const ELayoutChangeType ChangeType) = 0;
};

// The platform's input method: a context takes part only while registered, and composes only
// while it is the active one.
class ITextInputMethodSystem
{
public:
	virtual ~ITextInputMethodSystem() = default;
	virtual TSharedPtr<ITextInputMethodChangeNotifier> RegisterContext(const TSharedRef<ITextInputMethodContext>& Context) = 0;
	virtual void UnregisterContext(const TSharedRef<ITextInputMethodContext>& Context) = 0;
	virtual void ActivateContext(const TSharedRef<ITextInputMethodContext>& Context) = 0;
	virtual void DeactivateContext(const TSharedRef<ITextInputMethodContext>& Context) = 0;
	virtual bool IsActiveContext(const TSharedRef<ITextInputMethodContext>& Context) const = 0;
};
