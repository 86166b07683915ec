#pragma once
// UVessaPointerEventData: the state of one pointer of one user (mouse, touch finger, or the
// navigation input that stands in for a pointer). The event system keeps one per pointer and
// fills it as the pointer moves, presses, drags and scrolls; handlers read it. The drag
// queries derive positions from the press fields, so they mean something between a press and
// the following release.
#include "CoreMinimal.h"
#include "Event/VessaBaseEventData.h"
#include "Event/VessaBaseRaycaster.h"
#include "Event/VessaDragDropOperation.h"
#include "Math/Transform.h"
#include "UObject/WeakObjectPtr.h"

class UVessaPointerEventData : public UVessaBaseEventData
{
	UCLASS_BODY(UVessaPointerEventData, UVessaBaseEventData, VessaGUI)

public:
	FString ToString() const override;
	UFUNCTION(IsPointerOverUI, FUNC_BlueprintCallable)
	bool IsPointerOverUI() const;
	// The ray the drag follows: the event system's own while it supplies one, else the press
	// raycaster's current ray.
	UFUNCTION(GetDragRayOrigin, FUNC_BlueprintCallable)
	FVector GetDragRayOrigin() const;
	UFUNCTION(GetDragRayDirection, FUNC_BlueprintCallable)
	FVector GetDragRayDirection() const;
	// The point at the press distance along the drag ray.
	UFUNCTION(GetWorldPointSpherical, FUNC_BlueprintCallable)
	FVector GetWorldPointSpherical() const;
	// Where the drag ray crosses the plane of the press hit.
	UFUNCTION(GetWorldPointInPlane, FUNC_BlueprintCallable)
	FVector GetWorldPointInPlane() const;
	UFUNCTION(GetLocalPointInPlane, FUNC_BlueprintCallable)
	FVector GetLocalPointInPlane() const;
	UFUNCTION(GetCumulativeMoveDelta, FUNC_BlueprintCallable)
	FVector GetCumulativeMoveDelta() const;
	UFUNCTION(SetHighlightedWidgetForNavigation, FUNC_BlueprintCallable, "InWidget")
	void SetHighlightedWidgetForNavigation(UVessaWidget* InWidget);
	UFUNCTION(GetHighlightedComponentForNavigation, FUNC_BlueprintCallable)
	UVessaWidget* GetHighlightedComponentForNavigation() const;

	UPROPERTY(InputType, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	EVessaUIPointerInputType InputType = EVessaUIPointerInputType::Pointer;
	UPROPERTY(UserIndex, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 UserIndex = 0;
	UPROPERTY(PointerID, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 PointerID = 0;
	UPROPERTY(PointerPosition, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVector PointerPosition = FVector(0, 0, 0);
	UPROPERTY(PressPointerPosition, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVector PressPointerPosition = FVector(0, 0, 0);
	UPROPERTY(EnterWidget, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UVessaWidget> EnterWidget;
	UPROPERTY(HitWidgetIgnoringEnabled, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UVessaWidget> HitWidgetIgnoringEnabled;
	UPROPERTY(EnterWidgetStack, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<TObjectPtr<UVessaWidget>> EnterWidgetStack;
	UPROPERTY(HoverComponentArray, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<TObjectPtr<UVessaWidget>> HoverComponentArray;
	UPROPERTY(WorldPoint, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVector WorldPoint = FVector(0, 0, 0);
	UPROPERTY(WorldNormal, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVector WorldNormal = FVector(0, 0, 1);
	UPROPERTY(FaceIndex, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 FaceIndex = -1;
	UPROPERTY(ScrollAxisValue, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVector2D ScrollAxisValue = FVector2D(0, 0);
	UPROPERTY(Raycaster, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UVessaBaseRaycaster> Raycaster;
	UPROPERTY(MouseButtonType, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	EVessaUIMouseButtonType MouseButtonType = EVessaUIMouseButtonType::Left;
	UPROPERTY(PressWidget, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UVessaWidget> PressWidget;
	UPROPERTY(PressWorldPoint, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVector PressWorldPoint = FVector(0, 0, 0);
	UPROPERTY(PressWorldNormal, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVector PressWorldNormal = FVector(0, 0, 1);
	UPROPERTY(PressDistance, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float PressDistance = 0.f;
	UPROPERTY(PressRayOrigin, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVector PressRayOrigin = FVector(0, 0, 0);
	UPROPERTY(PressRayDirection, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVector PressRayDirection = FVector(0, 0, 0);
	UPROPERTY(PressWorldToLocalTransform, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FTransform PressWorldToLocalTransform = FTransform::Identity;
	UPROPERTY(PressRaycaster, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UVessaBaseRaycaster> PressRaycaster;

	// Set by the event system when it supplies the drag ray itself.
	FVector DragRayOrigin = FVector(0, 0, 0);
	FVector DragRayDirection = FVector(1, 0, 0);
	bool bUseDragRayOverride = false;

	UPROPERTY(ClickTime, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	double ClickTime = 0.0;
	UPROPERTY(ClickCount, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 ClickCount = 0;
	UPROPERTY(LastClickWidget, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UVessaWidget> LastClickWidget;
	UPROPERTY(LastClickMouseButtonType, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	EVessaUIMouseButtonType LastClickMouseButtonType = EVessaUIMouseButtonType::Left;
	UPROPERTY(LastClickPressPointerPosition, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVector LastClickPressPointerPosition = FVector(0, 0, 0);
	UPROPERTY(LastClickPressWorldPoint, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVector LastClickPressWorldPoint = FVector(0, 0, 0);
	UPROPERTY(ReleaseTime, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	double ReleaseTime = 0.0;
	UPROPERTY(PressTime, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	double PressTime = 0.0;
	UPROPERTY(bIsDragging, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bIsDragging = false;
	UPROPERTY(DragWidget, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UVessaWidget> DragWidget;
	UPROPERTY(DragOperation, CPF_Edit | CPF_BlueprintVisible)
	TObjectPtr<UVessaDragDropOperation> DragOperation;

	TWeakObjectPtr<UVessaWidget> HighlightedComponentForNavigation;
	// Delivery guards of one update of this pointer.
	bool bLongPressDelivered = false;
	bool bPointerUpDelivered = false;
	bool bPointerExitDelivered = false;
	bool bEndDragDelivered = false;
	// The button (or, for navigation input, the confirm input) now and at the previous update.
	bool bPressed = false;
	bool bWasPressed = false;
	// Seconds at which the held direction repeats next; 0 means at the next update.
	float NextNavigationRepeatTime = 0.f;
	EVessaUINavigationDirection HeldNavigationDirection = EVessaUINavigationDirection::None;
	TArray<EVessaUINavigationDirection> HeldNavigationDirections;
	TArray<EVessaUINavigationDirection> TappedNavigationQueue;
};
