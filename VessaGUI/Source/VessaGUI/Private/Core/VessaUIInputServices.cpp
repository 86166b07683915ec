/*
 * Gives UI code one place to ask about focus, pointers, actions and drags, with neutral answers
 * where no input system supplies real ones. Queries answer false, null or an empty value, and
 * requests change nothing. Only the focus comparisons, the lookup through the world and the focus
 * visibility setting do work of their own. The comparisons build on GetFocusedWidget, so they
 * follow whatever that method reports.
 */
#include "Core/VessaUIInputServices.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"

UVessaUIInputServices* UVessaUIInputServices::Get(const UObject* WorldContextObject)
{
	// A null context, a context without a world and a world that is no longer valid all give null,
	// so callers have to check the result.
	const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	if (!World || !IsValid(World))
	{
		return nullptr;
	}
	return static_cast<UVessaUIInputServices*>(World->GetSubsystemBase(UVessaUIInputServices::StaticClass()));
}

bool UVessaUIInputServices::SetFocusedWidgetForPointer(UVessaWidget* Widget, int32 UserIndex, int32 PointerID)
{
	(void)Widget;
	(void)UserIndex;
	(void)PointerID;
	// False tells the caller that the focus did not move.
	return false;
}

bool UVessaUIInputServices::IsFocusedWidget(const UVessaWidget* Widget, int32 UserIndex) const
{
	// The null test matters: GetFocusedWidget answers null when nothing has focus, and a null
	// widget would otherwise count as focused.
	return Widget && GetFocusedWidget(UserIndex) == Widget;
}

void UVessaUIInputServices::ClearFocus(UVessaWidget* Widget, int32 UserIndex, int32 PointerID)
{
	(void)Widget;
	(void)UserIndex;
	(void)PointerID;
}

bool UVessaUIInputServices::HasFocusWithin(const UVessaWidget* Widget, int32 UserIndex) const
{
	// Strictly within: a widget that holds the focus itself gets false here and true from
	// IsFocusedWidget.
	const UVessaWidget* Focused = GetFocusedWidget(UserIndex);
	return IsValid(Focused) && Focused != Widget && Focused->IsChildOf(Widget);
}

bool UVessaUIInputServices::IsHovered(const UVessaWidget* Widget, int32 UserIndex) const
{
	(void)Widget;
	(void)UserIndex;
	return false;
}

bool UVessaUIInputServices::IsPressed(const UVessaWidget* Widget, int32 UserIndex, int32 PointerID) const
{
	(void)Widget;
	(void)UserIndex;
	(void)PointerID;
	return false;
}

void UVessaUIInputServices::GetUserIndices(TArray<int32>& OutUserIndices) const
{
	// Clears the caller's array, so entries from an earlier call are not taken for users.
	OutUserIndices.Reset();
}

UVessaWidget* UVessaUIInputServices::GetFocusedWidget(int32 UserIndex) const
{
	(void)UserIndex;
	return nullptr;
}

FVessaUIFocusToken UVessaUIInputServices::GetFocusToken(int32 UserIndex) const
{
	(void)UserIndex;
	// A default token, as there is no focus to describe.
	return FVessaUIFocusToken();
}

bool UVessaUIInputServices::SetFocusedWidget(UVessaWidget* Widget, int32 UserIndex)
{
	(void)Widget;
	(void)UserIndex;
	return false;
}

UVessaWidget* UVessaUIInputServices::GetScopeFocusTarget(int32 UserIndex) const
{
	(void)UserIndex;
	return nullptr;
}

EVessaUIFocusCause UVessaUIInputServices::GetFocusCause(int32 UserIndex) const
{
	(void)UserIndex;
	return EVessaUIFocusCause::None;
}

bool UVessaUIInputServices::IsFocusVisible(int32 UserIndex) const
{
	(void)UserIndex;
	// Without a user nobody has shown whether keys are in use: focus shows unless the
	// settings keep it for key input.
	return !UVessaGUISettings::Get()->bFocusVisibleOnlyFromKeys;
}

UVessaPointerEventData* UVessaUIInputServices::FindPointerEventData(int32 UserIndex, int32 PointerID) const
{
	(void)UserIndex;
	(void)PointerID;
	return nullptr;
}

bool UVessaUIInputServices::HasActionRouter() const
{
	// Lets callers find out beforehand that RegisterAction would register nothing.
	return false;
}

FVessaUIActionHandle UVessaUIInputServices::RegisterAction(UVessaWidget* Widget, const FDataTableRowHandle& Action,
	const FVessaUIActionExecutedDelegate& Callback, int32 UserIndex, bool bDisplayInActionBar)
{
	(void)Widget;
	(void)Action;
	(void)Callback;
	(void)UserIndex;
	(void)bDisplayInActionBar;
	// The callback is not kept, so it will not be called; the caller gets a default handle, which
	// UnregisterAction accepts and ignores.
	return FVessaUIActionHandle();
}

void UVessaUIInputServices::UnregisterAction(FVessaUIActionHandle Handle)
{
	(void)Handle;
}

bool UVessaUIInputServices::IsDragInProgress() const
{
	return false;
}

UVessaDragDropOperation* UVessaUIInputServices::GetDragOperation(int32 UserIndex) const
{
	(void)UserIndex;
	return nullptr;
}

UVessaDragDropOperation* UVessaUIInputServices::GetDragDroppingContent(int32 PointerID) const
{
	(void)PointerID;
	return nullptr;
}

bool UVessaUIInputServices::CancelActiveDrag()
{
	// False because there was no drag to cancel.
	return false;
}

void UVessaUIInputServices::EnsureEventSystemForUser(int32 UserIndex, bool bWorldSpace)
{
	(void)UserIndex;
	(void)bWorldSpace;
}

void UVessaUIInputServices::EnsureScreenRaycasterForCanvas(UVessaCanvas* Canvas, int32 UserIndex)
{
	(void)Canvas;
	(void)UserIndex;
}
