#pragma once
// UVessaUIWidgetLibrary: drag and drop, closing every open menu, listing widgets, the platform's
// safe zone, the mouse, game viewport focus and image brushes, for scripts and controls.
#include "CoreMinimal.h"
#include "Geometry/VessaUIImageBrush.h"
#include "Engine/Texture2D.h"
#include "Event/VessaDragDropOperation.h"
#include "Event/VessaPointerEventData.h"
#include "Core/VessaWidget.h"
#include "GameFramework/PlayerController.h"
#include "Materials/MaterialInterface.h"
#include "Kismet/BlueprintFunctionLibrary.h"

class APlayerController;
class UMaterialInstanceDynamic;
class UMaterialInterface;
class UTexture2D;
class UVessaDragDropOperation;
class UVessaPointerEventData;
class UVessaWidget;

class VESSAGUI_API UVessaUIWidgetLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UVessaUIWidgetLibrary, UBlueprintFunctionLibrary, VessaGUI)

public:
	// Drag and drop ------------------------------------------------------------------------
	// The pointer's pressed widget becomes the source; a pointer already carrying a live
	// operation keeps it.
	UFUNCTION(BeginDragWithOperation, FUNC_Static | FUNC_BlueprintCallable, "InPointerEvent", "InOperation")
	static bool BeginDragWithOperation(UVessaPointerEventData* InPointerEvent, UVessaDragDropOperation* InOperation);
	UFUNCTION(CreateDragDropOperation, FUNC_Static | FUNC_BlueprintCallable, "InOperationClass")
	static UVessaDragDropOperation* CreateDragDropOperation(UClass* InOperationClass);
	UFUNCTION(IsDragDropping, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject")
	static bool IsDragDropping(UObject* WorldContextObject);
	// The operation the pointer with that number drags: the mouse or any touch.
	UFUNCTION(GetDragDroppingContent, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "InPointerID")
	static UVessaDragDropOperation* GetDragDroppingContent(UObject* WorldContextObject, int32 InPointerID);
	UFUNCTION(CancelDragDrop, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject")
	static bool CancelDragDrop(UObject* WorldContextObject);

	// Menus, widgets and platform ------------------------------------------------------------
	// How many open menu anchors of the world were closed.
	UFUNCTION(DismissAllMenus, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject")
	static int32 DismissAllMenus(UObject* WorldContextObject);
	// In registration order; "top level" widgets are the roots of their own trees.
	UFUNCTION(GetAllWidgetsOfClass, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "InWidgetClass", "OutFoundWidgets", "bTopLevelOnly")
	static void GetAllWidgetsOfClass(UObject* WorldContextObject, UClass* InWidgetClass, TArray<UVessaWidget*>& OutFoundWidgets, bool bTopLevelOnly);
	UFUNCTION(GetAllWidgetsWithInterface, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "InInterface", "OutFoundWidgets",
		"bTopLevelOnly")
	static void GetAllWidgetsWithInterface(UObject* WorldContextObject, UClass* InInterface, TArray<UVessaWidget*>& OutFoundWidgets, bool bTopLevelOnly);
	// The title-safe padding in pixels (left, top, right, bottom) and its left and top share of
	// the game viewport; the share stays zero without a viewport.
	UFUNCTION(GetSafeZonePadding, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "OutSafePadding", "OutSafePaddingScale")
	static bool GetSafeZonePadding(UObject* WorldContextObject, FVector4& OutSafePadding, FVector2D& OutSafePaddingScale);
	// Whole viewport pixels: NaN gives 0, values beyond the integer range are clamped to it.
	UFUNCTION(SetMousePosition, FUNC_Static | FUNC_BlueprintCallable, "InPlayer", "InPosition")
	static bool SetMousePosition(APlayerController* InPlayer, const FVector2D& InPosition);
	UFUNCTION(SetFocusToGameViewport, FUNC_Static | FUNC_BlueprintCallable)
	static void SetFocusToGameViewport();

	// Image brushes --------------------------------------------------------------------------
	// The size is taken only when both sides are above zero.
	UFUNCTION(MakeBrushFromAsset, FUNC_Static | FUNC_BlueprintCallable, "InAsset", "InWidth", "InHeight")
	static FVessaUIImageBrush MakeBrushFromAsset(UObject* InAsset, int32 InWidth, int32 InHeight);
	UFUNCTION(MakeBrushFromMaterial, FUNC_Static | FUNC_BlueprintCallable, "InMaterial", "InWidth", "InHeight")
	static FVessaUIImageBrush MakeBrushFromMaterial(UMaterialInterface* InMaterial, int32 InWidth, int32 InHeight);
	UFUNCTION(MakeBrushFromTexture, FUNC_Static | FUNC_BlueprintCallable, "InTexture", "InWidth", "InHeight")
	static FVessaUIImageBrush MakeBrushFromTexture(UTexture2D* InTexture, int32 InWidth, int32 InHeight);
	UFUNCTION(NoResourceBrush, FUNC_Static | FUNC_BlueprintCallable)
	static FVessaUIImageBrush NoResourceBrush();
	UFUNCTION(GetBrushResource, FUNC_Static | FUNC_BlueprintCallable, "InBrush")
	static UObject* GetBrushResource(const FVessaUIImageBrush& InBrush);
	UFUNCTION(GetBrushResourceAsMaterial, FUNC_Static | FUNC_BlueprintCallable, "InBrush")
	static UMaterialInterface* GetBrushResourceAsMaterial(const FVessaUIImageBrush& InBrush);
	UFUNCTION(GetBrushResourceAsTexture2D, FUNC_Static | FUNC_BlueprintCallable, "InBrush")
	static UTexture2D* GetBrushResourceAsTexture2D(const FVessaUIImageBrush& InBrush);
	UFUNCTION(SetBrushResourceToMaterial, FUNC_Static | FUNC_BlueprintCallable, "InBrush", "InMaterial")
	static void SetBrushResourceToMaterial(FVessaUIImageBrush& InBrush, UMaterialInterface* InMaterial);
	UFUNCTION(SetBrushResourceToTexture, FUNC_Static | FUNC_BlueprintCallable, "InBrush", "InTexture")
	static void SetBrushResourceToTexture(FVessaUIImageBrush& InBrush, UTexture2D* InTexture);
	// A material resource is replaced by its own dynamic instance the first time, so edits made
	// through the instance show on the brush.
	UFUNCTION(GetDynamicMaterial, FUNC_Static | FUNC_BlueprintCallable, "InBrush")
	static UMaterialInstanceDynamic* GetDynamicMaterial(FVessaUIImageBrush& InBrush);
	UFUNCTION(EqualEqual_VessaUIImageBrush, FUNC_Static | FUNC_BlueprintCallable, "A", "B")
	static bool EqualEqual_VessaUIImageBrush(const FVessaUIImageBrush& A, const FVessaUIImageBrush& B);
};
