/*
 * Switches a player's controller between game, UI and mixed input, together with the mouse cursor,
 * key flushing and widget focus. Each call resolves the controller from the user index and does
 * nothing without one. The engine's input mode and the viewport client's own UI-only state are two
 * separate things, so every mode change here sets both: UI-only begins that state and the other
 * modes end it.
 */
#include "VessaUIInputModeLibrary.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaWidget.h"
#include "Engine/LocalPlayer.h"
#include "VessaEventSystem.h"
#include "VessaGameViewportClient.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"

namespace
{
UVessaGameViewportClient* UIViewportClientOf(const APlayerController* Controller)
{
	const ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
	// Null also when the game runs with another viewport client class; callers then do only the
	// engine's part.
	return Player ? Cast<UVessaGameViewportClient>(Player->ViewportClient.Get()) : nullptr;
}

void EndUIOnly(APlayerController* Controller)
{
	if (UVessaGameViewportClient* Client = UIViewportClientOf(Controller))
	{
		Client->EndUIOnlyInput();
	}
}

void FocusFor(UVessaWidget* Widget, int32 UserIndex)
{
	if (IsValid(Widget))
	{
		Widget->SetFocus(UserIndex, 0);
	}
}
}

APlayerController* UVessaUIInputModeLibrary::GetPlayerControllerForUser(UObject* WorldContextObject, int32 UserIndex)
{
	return UVessaEventSystem::GetPlayerControllerForUser(WorldContextObject, UserIndex);
}

void UVessaUIInputModeLibrary::SetInputModeGameAndUI(UObject* WorldContextObject, UVessaWidget* InWidgetToFocus, int32 UserIndex,
	EMouseLockMode MouseLockMode, bool bHideCursorDuringCapture, bool bFlushInput)
{
	APlayerController* Controller = GetPlayerControllerForUser(WorldContextObject, UserIndex);
	if (!Controller)
	{
		return;
	}
	Controller->SetInputMode(FInputModeGameAndUI().SetLockMouseToViewportBehavior(MouseLockMode).SetHideCursorDuringCapture(bHideCursorDuringCapture));
	EndUIOnly(Controller);
	Controller->bShowMouseCursor = true;
	if (bFlushInput)
	{
		// Keys held during the switch would otherwise stay pressed for the controller, as their
		// release may go to the UI.
		Controller->FlushPressedKeys();
	}
	// Focus comes last, once the input mode is in place, because setting the mode moves focus on
	// its own. A null widget leaves the UI's focus as it is.
	FocusFor(InWidgetToFocus, UserIndex);
}

void UVessaUIInputModeLibrary::SetInputModeGameOnly(UObject* WorldContextObject, int32 UserIndex, bool bFlushInput)
{
	APlayerController* Controller = GetPlayerControllerForUser(WorldContextObject, UserIndex);
	if (!Controller)
	{
		return;
	}
	Controller->SetInputMode(FInputModeGameOnly());
	EndUIOnly(Controller);
	Controller->bShowMouseCursor = false;
	if (bFlushInput)
	{
		Controller->FlushPressedKeys();
	}
}

void UVessaUIInputModeLibrary::SetInputModeUIOnly(UObject* WorldContextObject, UVessaWidget* InWidgetToFocus, int32 UserIndex,
	EMouseLockMode MouseLockMode, bool bFlushInput)
{
	APlayerController* Controller = GetPlayerControllerForUser(WorldContextObject, UserIndex);
	if (!Controller)
	{
		return;
	}
	Controller->SetInputMode(FInputModeUIOnly().SetLockMouseToViewportBehavior(MouseLockMode));
	UVessaGameViewportClient* Client = UIViewportClientOf(Controller);
	if (Client)
	{
		// Must come before the cursor choice below, which reads bUIOnlyInput from the client.
		Client->BeginUIOnlyInput(Controller);
	}
	// A gamepad user in the UI's own UI-only mode plays without a cursor.
	bool bHideCursor = false;
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	// The cursor is hidden only if all of this holds: the setting is on, the client really is in
	// UI-only input and the user's current device is a gamepad. A missing client, subsystem or
	// user leaves it shown.
	if (Settings && Settings->bHideCursorOnGamepad && Client && Client->bUIOnlyInput)
	{
		const UVessaUIInputSubsystem* Subsystem = UVessaUIInputSubsystem::Get(WorldContextObject);
		const UVessaUIInputUser* User = Subsystem ? Subsystem->FindInputUser(UserIndex) : nullptr;
		bHideCursor = User && User->GetCurrentInputDevice() == EVessaUIInputDevice::Gamepad;
	}
	Controller->bShowMouseCursor = !bHideCursor;
	if (bFlushInput)
	{
		Controller->FlushPressedKeys();
	}
	FocusFor(InWidgetToFocus, UserIndex);
}

void UVessaUIInputModeLibrary::SetMouseLockMode(UObject* WorldContextObject, EMouseLockMode MouseLockMode, int32 UserIndex)
{
	APlayerController* Controller = GetPlayerControllerForUser(WorldContextObject, UserIndex);
	if (!Controller)
	{
		return;
	}
	// The lock mode is applied through a game-and-UI input mode, so calling this during UI-only or
	// game-only input also changes the mode. The cursor flag is left alone.
	Controller->SetInputMode(FInputModeGameAndUI().SetLockMouseToViewportBehavior(MouseLockMode));
	EndUIOnly(Controller);
}

void UVessaUIInputModeLibrary::SetShowMouseCursor(UObject* WorldContextObject, bool bShowCursor, int32 UserIndex)
{
	if (APlayerController* Controller = GetPlayerControllerForUser(WorldContextObject, UserIndex))
	{
		Controller->bShowMouseCursor = bShowCursor;
	}
}

bool UVessaUIInputModeLibrary::GetShowMouseCursor(UObject* WorldContextObject, int32 UserIndex)
{
	const APlayerController* Controller = GetPlayerControllerForUser(WorldContextObject, UserIndex);
	// Without a controller the answer is false, the same as a hidden cursor.
	return Controller && Controller->bShowMouseCursor;
}
