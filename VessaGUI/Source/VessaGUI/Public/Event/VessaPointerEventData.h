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

	UPROPERTY(InputType)
	EVessaUIPointerInputType InputType = EVessaUIPointerInputType::Pointer;
	UPROPERTY(UserIndex)
	int32 UserIndex = 0;
	UPROPERTY(PointerID)
	int32 PointerID = 0;
	UPROPERTY(PointerPosition)
	FVector PointerPosition = FVector(0, 0, 0);
	UPROPERTY(PressPointerPosition)
	FVector PressPointerPosition = FVector(0, 0, 0);
	UPROPERTY(EnterWidget)
	TObjectPtr<UVessaWidget> EnterWidget;
	UPROPERTY(HitWidgetIgnoringEnabled)
	TObjectPtr<UVessaWidget> HitWidgetIgnoringEnabled;
	UPROPERTY(EnterWidgetStack)
	TArray<TObjectPtr<UVessaWidget>> EnterWidgetStack;
	UPROPERTY(HoverComponentArray)
	TArray<TObjectPtr<UVessaWidget>> HoverComponentArray;
	UPROPERTY(WorldPoint)
	FVector WorldPoint = FVector(0, 0, 0);
	UPROPERTY(WorldNormal)
	FVector WorldNormal = FVector(0, 0, 1);
	UPROPERTY(FaceIndex)
	int32 FaceIndex = -1;
	UPROPERTY(ScrollAxisValue)
	FVector2D ScrollAxisValue = FVector2D(0, 0);
	UPROPERTY(Raycaster)
	TObjectPtr<UVessaBaseRaycaster> Raycaster;
	UPROPERTY(MouseButtonType)
	EVessaUIMouseButtonType MouseButtonType = EVessaUIMouseButtonType::Left;
	UPROPERTY(PressWidget)
	TObjectPtr<UVessaWidget> PressWidget;
	UPROPERTY(PressWorldPoint)
	FVector PressWorldPoint = FVector(0, 0, 0);
	UPROPERTY(PressWorldNormal)
	FVector PressWorldNormal = FVector(0, 0, 1);
	UPROPERTY(PressDistance)
	float PressDistance = 0.f;
	UPROPERTY(PressRayOrigin)
	FVector PressRayOrigin = FVector(0, 0, 0);
	UPROPERTY(PressRayDirection)
	FVector PressRayDirection = FVector(0, 0, 0);
	UPROPERTY(PressWorldToLocalTransform)
	FTransform PressWorldToLocalTransform = FTransform::Identity;
	UPROPERTY(PressRaycaster)
	TObjectPtr<UVessaBaseRaycaster> PressRaycaster;

	// Set by the event system when it supplies the drag ray itself.
	FVector DragRayOrigin = FVector(0, 0, 0);
	FVector DragRayDirection = FVector(1, 0, 0);
	bool bUseDragRayOverride = false;

	UPROPERTY(ClickTime)
	double ClickTime = 0.0;
	UPROPERTY(ClickCount)
	int32 ClickCount = 0;
	UPROPERTY(LastClickWidget)
	TObjectPtr<UVessaWidget> LastClickWidget;
	UPROPERTY(LastClickMouseButtonType)
	EVessaUIMouseButtonType LastClickMouseButtonType = EVessaUIMouseButtonType::Left;
	UPROPERTY(LastClickPressPointerPosition)
	FVector LastClickPressPointerPosition = FVector(0, 0, 0);
	UPROPERTY(LastClickPressWorldPoint)
	FVector LastClickPressWorldPoint = FVector(0, 0, 0);
	UPROPERTY(ReleaseTime)
	double ReleaseTime = 0.0;
	UPROPERTY(PressTime)
	double PressTime = 0.0;
	UPROPERTY(bIsDragging)
	bool bIsDragging = false;
	UPROPERTY(DragWidget)
	TObjectPtr<UVessaWidget> DragWidget;
	UPROPERTY(DragOperation, CPF_Edit)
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
