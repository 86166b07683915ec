#pragma once
// UVessaUILayoutLibrary: the game viewport's size and scale, mouse positions, world locations
// projected onto the screen, a player's screen geometry and panel slot access, for scripts.
#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Core/VessaWidget.h"
#include "GameFramework/PlayerController.h"
#include "Layout/VessaPanelSlot.h"
#include "Library/VessaUIWidgetGeometry.h"

class APlayerController;
class UVessaPanelSlot;
class UVessaWidget;

class VESSAGUI_API UVessaUILayoutLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UVessaUILayoutLibrary, UBlueprintFunctionLibrary, VessaGUI)

public:
	// Pixels; (0, 0) without world or game viewport.
	UFUNCTION(GetViewportSize, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject")
	static FVector2D GetViewportSize(UObject* WorldContextObject);
	UFUNCTION(GetViewportScale, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject")
	static float GetViewportScale(UObject* WorldContextObject);
	// Desktop pixels of the platform cursor.
	UFUNCTION(GetMousePositionOnPlatform, FUNC_Static | FUNC_BlueprintCallable, "OutMousePosition")
	static bool GetMousePositionOnPlatform(FVector2D& OutMousePosition);
	UFUNCTION(GetMousePositionOnViewport, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "OutMousePosition")
	static bool GetMousePositionOnViewport(UObject* WorldContextObject, FVector2D& OutMousePosition);
	UFUNCTION(GetMousePositionScaledByDPI, FUNC_Static | FUNC_BlueprintCallable, "InPlayer", "OutMousePosition")
	static bool GetMousePositionScaledByDPI(APlayerController* InPlayer, FVector2D& OutMousePosition);
	UFUNCTION(GetPlayerScreenWidgetGeometry, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "InPlayer")
	static FVessaUIWidgetGeometry GetPlayerScreenWidgetGeometry(UObject* WorldContextObject, APlayerController* InPlayer);
	UFUNCTION(ProjectWorldLocationToWidgetPosition, FUNC_Static | FUNC_BlueprintCallable, "InPlayer", "InWorldLocation", "OutScreenPosition",
		"bPlayerViewportRelative")
	static bool ProjectWorldLocationToWidgetPosition(APlayerController* InPlayer, const FVector& InWorldLocation, FVector2D& OutScreenPosition,
		bool bPlayerViewportRelative);
	// The distance is the depth along the view direction (negative behind the camera), given
	// even when the point does not project.
	UFUNCTION(ProjectWorldLocationToWidgetPositionWithDistance, FUNC_Static | FUNC_BlueprintCallable, "InPlayer", "InWorldLocation",
		"OutScreenPosition", "OutDistance", "bPlayerViewportRelative")
	static bool ProjectWorldLocationToWidgetPositionWithDistance(APlayerController* InPlayer, const FVector& InWorldLocation,
		FVector2D& OutScreenPosition, float& OutDistance, bool bPlayerViewportRelative);
	UFUNCTION(RemoveAllWidgets, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject")
	static void RemoveAllWidgets(UObject* WorldContextObject);
	UFUNCTION(SlotAsPanelSlot, FUNC_Static | FUNC_BlueprintCallable, "InWidget")
	static UVessaPanelSlot* SlotAsPanelSlot(UVessaWidget* InWidget);
};
