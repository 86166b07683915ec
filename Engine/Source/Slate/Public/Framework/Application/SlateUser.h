#pragma once
// One user of the application: a set of input devices with its own focus and cursor. The
// keyboard and mouse belong to user 0; each further gamepad's player is its own user.
#include "CoreMinimal.h"
#include "Input/Events.h"
#include "Math/Vector2D.h"

class SWidget;

class FSlateUser
{
public:
	explicit FSlateUser(int32 InUserIndex) : UserIndex(InUserIndex) {}

	int32 GetUserIndex() const { return UserIndex; }
	TSharedPtr<SWidget> GetFocusedWidget() const { return FocusedWidget.Pin(); }
	bool HasFocus(const SWidget* Widget) const { return Widget && FocusedWidget.Pin().Get() == Widget; }
	EFocusCause GetFocusCause() const { return FocusCause; }
	FVector2D GetCursorPosition() const { return CursorPosition; }
	void SetCursorPosition(const FVector2D& InPosition) { CursorPosition = InPosition; }
	FVector2D GetPreviousCursorPosition() const { return PreviousCursorPosition; }

private:
	friend class FSlateApplication;
	int32 UserIndex = 0;
	TWeakPtr<SWidget> FocusedWidget;
	EFocusCause FocusCause = EFocusCause::SetDirectly;
	FVector2D CursorPosition = FVector2D(0, 0);
	FVector2D PreviousCursorPosition = FVector2D(0, 0);
};
