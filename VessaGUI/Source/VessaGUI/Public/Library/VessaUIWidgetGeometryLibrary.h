#pragma once
// UVessaUIWidgetGeometryLibrary: converts points, vectors and lengths between a widget's local
// units, viewport pixels and DPI-scaled viewport units. Local space has its origin at the
// widget's bottom-left with y up; viewport pixels have theirs at the top-left with y down.
#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Core/VessaWidget.h"
#include "Library/VessaUIWidgetGeometry.h"

class UGameViewportClient;
class UVessaWidget;
class UWorld;

class VESSAGUI_API UVessaUIWidgetGeometryLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UVessaUIWidgetGeometryLibrary, UBlueprintFunctionLibrary, VessaGUI)

public:
	UFUNCTION(GetWidgetGeometry, FUNC_Static | FUNC_BlueprintCallable, "InWidget")
	static FVessaUIWidgetGeometry GetWidgetGeometry(UVessaWidget* InWidget);
	UFUNCTION(GetLocalSize, FUNC_Static | FUNC_BlueprintCallable, "InGeometry")
	static FVector2D GetLocalSize(const FVessaUIWidgetGeometry& InGeometry);
	// Local space starts at the widget's own corner, so this is always the origin.
	UFUNCTION(GetLocalTopLeft, FUNC_Static | FUNC_BlueprintCallable, "InGeometry")
	static FVector2D GetLocalTopLeft(const FVessaUIWidgetGeometry& InGeometry);
	UFUNCTION(GetAbsoluteSize, FUNC_Static | FUNC_BlueprintCallable, "InGeometry", "OutAbsoluteSize")
	static bool GetAbsoluteSize(const FVessaUIWidgetGeometry& InGeometry, FVector2D& OutAbsoluteSize);
	// Borders count as inside on all four sides.
	UFUNCTION(IsUnderLocation, FUNC_Static | FUNC_BlueprintCallable, "InGeometry", "InAbsoluteCoordinate")
	static bool IsUnderLocation(const FVessaUIWidgetGeometry& InGeometry, const FVector2D& InAbsoluteCoordinate);
	UFUNCTION(LocalToAbsolute, FUNC_Static | FUNC_BlueprintCallable, "InGeometry", "InLocalCoordinate", "OutAbsoluteCoordinate")
	static bool LocalToAbsolute(const FVessaUIWidgetGeometry& InGeometry, const FVector2D& InLocalCoordinate, FVector2D& OutAbsoluteCoordinate);
	// Only under screen-space overlay canvases: elsewhere a pixel names no single point.
	UFUNCTION(AbsoluteToLocal, FUNC_Static | FUNC_BlueprintCallable, "InGeometry", "InAbsoluteCoordinate", "OutLocalCoordinate")
	static bool AbsoluteToLocal(const FVessaUIWidgetGeometry& InGeometry, const FVector2D& InAbsoluteCoordinate, FVector2D& OutLocalCoordinate);
	UFUNCTION(ScreenToWidgetLocal, FUNC_Static | FUNC_BlueprintCallable, "InGeometry", "InScreenPosition", "OutLocalCoordinate")
	static bool ScreenToWidgetLocal(const FVessaUIWidgetGeometry& InGeometry, const FVector2D& InScreenPosition, FVector2D& OutLocalCoordinate);
	UFUNCTION(ScreenToWidgetAbsolute, FUNC_Static | FUNC_BlueprintCallable, "InScreenPosition", "OutAbsoluteCoordinate")
	static bool ScreenToWidgetAbsolute(const FVector2D& InScreenPosition, FVector2D& OutAbsoluteCoordinate);
	UFUNCTION(LocalToViewport, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "InGeometry", "InLocalCoordinate", "OutPixelPosition",
		"OutViewportPosition")
	static bool LocalToViewport(UObject* WorldContextObject, const FVessaUIWidgetGeometry& InGeometry, const FVector2D& InLocalCoordinate,
		FVector2D& OutPixelPosition, FVector2D& OutViewportPosition);
	UFUNCTION(AbsoluteToViewport, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "InAbsoluteCoordinate", "OutPixelPosition",
		"OutViewportPosition")
	static bool AbsoluteToViewport(UObject* WorldContextObject, const FVector2D& InAbsoluteCoordinate, FVector2D& OutPixelPosition,
		FVector2D& OutViewportPosition);
	UFUNCTION(ScreenToViewport, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "InScreenPosition", "OutViewportPosition")
	static bool ScreenToViewport(UObject* WorldContextObject, const FVector2D& InScreenPosition, FVector2D& OutViewportPosition);
	// Lengths scale by the larger of the two axis ratios, so a length never shrinks on the axis
	// that stretched most.
	UFUNCTION(TransformScalarLocalToAbsolute, FUNC_Static | FUNC_BlueprintCallable, "InGeometry", "InLocalScalar", "OutAbsoluteScalar")
	static bool TransformScalarLocalToAbsolute(const FVessaUIWidgetGeometry& InGeometry, float InLocalScalar, float& OutAbsoluteScalar);
	UFUNCTION(TransformScalarAbsoluteToLocal, FUNC_Static | FUNC_BlueprintCallable, "InGeometry", "InAbsoluteScalar", "OutLocalScalar")
	static bool TransformScalarAbsoluteToLocal(const FVessaUIWidgetGeometry& InGeometry, float InAbsoluteScalar, float& OutLocalScalar);
	UFUNCTION(TransformVectorLocalToAbsolute, FUNC_Static | FUNC_BlueprintCallable, "InGeometry", "InLocalVector", "OutAbsoluteVector")
	static bool TransformVectorLocalToAbsolute(const FVessaUIWidgetGeometry& InGeometry, const FVector2D& InLocalVector, FVector2D& OutAbsoluteVector);
	UFUNCTION(TransformVectorAbsoluteToLocal, FUNC_Static | FUNC_BlueprintCallable, "InGeometry", "InAbsoluteVector", "OutLocalVector")
	static bool TransformVectorAbsoluteToLocal(const FVessaUIWidgetGeometry& InGeometry, const FVector2D& InAbsoluteVector, FVector2D& OutLocalVector);

	// The conversions the layout library and other UI code share.
	static FVector LocalPointToWorld(const UVessaWidget* Widget, const FVector2D& LocalPoint);
	static FVector2D WorldPointToLocal(const UVessaWidget* Widget, const FVector& WorldPoint);
	// Through the widget's root canvas: its own projection for a screen-space overlay, the owning
	// player's for world space (whole viewport, not the player's part); false otherwise.
	static bool WorldPointToViewport(const UVessaWidget* Widget, const FVector& WorldPoint, FVector2D& OutAbsolutePoint);
	static bool ViewportPointToWorld(const UVessaWidget* Widget, const FVector2D& AbsolutePoint, FVector& OutWorldPoint);
	// The engine's UI scale for the game viewport's size; 1 without world or game viewport.
	static float GetViewportDPIScale(const UObject* WorldContextObject);
	// The game viewport that shows this world (the engine's, unless it belongs to another game
	// instance); null without one.
	static UGameViewportClient* FindGameViewport(const UWorld* World);
};
