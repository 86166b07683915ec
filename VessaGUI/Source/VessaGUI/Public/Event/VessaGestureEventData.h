#pragma once
// UVessaGestureEventData: one pinch or swipe of one or more pointers.
#include "CoreMinimal.h"
#include "Event/VessaBaseEventData.h"

class UVessaGestureEventData : public UVessaBaseEventData
{
	UCLASS_BODY(UVessaGestureEventData, UVessaBaseEventData, VessaGUI)

public:
	FString ToString() const override;
	UPROPERTY(GestureType)
	EVessaUIGestureType GestureType = EVessaUIGestureType::None;
	UPROPERTY(UserIndex)
	int32 UserIndex = 0;
	UPROPERTY(PointerIDs)
	TArray<int32> PointerIDs;
	UPROPERTY(ScreenPosition)
	FVector2D ScreenPosition = FVector2D(0, 0);
	UPROPERTY(Widget)
	TObjectPtr<UVessaWidget> Widget;
	UPROPERTY(PinchScale)
	float PinchScale = 1.f;
	UPROPERTY(PinchDistanceDelta)
	float PinchDistanceDelta = 0.f;
	UPROPERTY(PinchDistance)
	float PinchDistance = 0.f;
	UPROPERTY(SwipeDirection)
	EVessaUINavigationDirection SwipeDirection = EVessaUINavigationDirection::None;
	UPROPERTY(SwipeDelta)
	FVector2D SwipeDelta = FVector2D(0, 0);
	UPROPERTY(SwipeDuration)
	float SwipeDuration = 0.f;
};
