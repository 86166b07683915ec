/*
 * Groups static calls that pick a player by a world context object and a user index. The class
 * declares no fields of its own, so a chosen mode is not remembered here.
 */
#pragma once
// UVessaUIInputModeLibrary: blueprint functions that set a user's input mode and mouse
// cursor on its player controller and keep the UI's viewport client in step with the
// UI-only mode.
#include "CoreMinimal.h"
#include "Engine/MouseLockModeReflection.h"
#include "GameFramework/PlayerController.h"
#include "Core/VessaWidget.h"
#include "Kismet/BlueprintFunctionLibrary.h"

class UVessaWidget;

class UVessaUIInputModeLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UVessaUIInputModeLibrary, UBlueprintFunctionLibrary, VessaGUIInput)

public:
	// The user index has no default here, while the calls below fall back to user 0.
	UFUNCTION(GetPlayerControllerForUser, FUNC_BlueprintCallable | FUNC_Static, "WorldContextObject", "UserIndex")
	static APlayerController* GetPlayerControllerForUser(UObject* WorldContextObject, int32 UserIndex);
	// The defaults stand both in the reflection strings and in the signature; change them
	// together, or blueprint and C++ callers get different ones.
	UFUNCTION(SetInputModeGameAndUI, FUNC_BlueprintCallable | FUNC_Static, "WorldContextObject", "InWidgetToFocus", "UserIndex=0",
		"MouseLockMode=DoNotLock", "bHideCursorDuringCapture=true", "bFlushInput=false")
	static void SetInputModeGameAndUI(UObject* WorldContextObject, UVessaWidget* InWidgetToFocus, int32 UserIndex = 0,
		EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock, bool bHideCursorDuringCapture = true, bool bFlushInput = false);
	// The second argument is the user index, so passing just (World, true) selects user 1 and
	// leaves bFlushInput false.
	UFUNCTION(SetInputModeGameOnly, FUNC_BlueprintCallable | FUNC_Static, "WorldContextObject", "UserIndex=0", "bFlushInput=false")
	static void SetInputModeGameOnly(UObject* WorldContextObject, int32 UserIndex = 0, bool bFlushInput = false);
	// The fifth argument is bFlushInput here but bHideCursorDuringCapture in
	// SetInputModeGameAndUI, so the same five arguments mean different things.
	UFUNCTION(SetInputModeUIOnly, FUNC_BlueprintCallable | FUNC_Static, "WorldContextObject", "InWidgetToFocus", "UserIndex=0",
		"MouseLockMode=DoNotLock", "bFlushInput=false")
	static void SetInputModeUIOnly(UObject* WorldContextObject, UVessaWidget* InWidgetToFocus, int32 UserIndex = 0,
		EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock, bool bFlushInput = false);
	UFUNCTION(SetMouseLockMode, FUNC_BlueprintCallable | FUNC_Static, "WorldContextObject", "MouseLockMode", "UserIndex=0")
	static void SetMouseLockMode(UObject* WorldContextObject, EMouseLockMode MouseLockMode, int32 UserIndex = 0);
	// The flag comes before the index: (World, 1) asks to show the cursor of user 0, not user 1.
	UFUNCTION(SetShowMouseCursor, FUNC_BlueprintCallable | FUNC_Static, "WorldContextObject", "bShowCursor", "UserIndex=0")
	static void SetShowMouseCursor(UObject* WorldContextObject, bool bShowCursor, int32 UserIndex = 0);
	UFUNCTION(GetShowMouseCursor, FUNC_BlueprintCallable | FUNC_Static, "WorldContextObject", "UserIndex=0")
	static bool GetShowMouseCursor(UObject* WorldContextObject, int32 UserIndex = 0);
};
