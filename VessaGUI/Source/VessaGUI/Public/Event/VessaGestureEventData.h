/*
 * Carries one gesture to the OnPointerSwipe and OnPointerPinch handlers of
 * IVessaPointerGestureInterface. Both kinds share this class, so a handler reads GestureType first
 * and then the pinch or the swipe fields. Scripts can read the fields but not write them.
 */
#pragma once
// UVessaGestureEventData: one pinch or swipe of one or more pointers.
#include "CoreMinimal.h"
#include "Event/VessaBaseEventData.h"

class UVessaGestureEventData : public UVessaBaseEventData
{
	UCLASS_BODY(UVessaGestureEventData, UVessaBaseEventData, VessaGUI)

public:
	FString ToString() const override;
	UPROPERTY(GestureType, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	EVessaUIGestureType GestureType = EVessaUIGestureType::None;
	UPROPERTY(UserIndex, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	int32 UserIndex = 0;
	UPROPERTY(PointerIDs, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<int32> PointerIDs;
	UPROPERTY(ScreenPosition, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVector2D ScreenPosition = FVector2D(0, 0);
	UPROPERTY(Widget, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UVessaWidget> Widget;
	// Starts at 1, the neutral factor, while the distances start at 0: a size of 200 multiplied by
	// an unfilled scale stays 200 instead of collapsing to 0.
	UPROPERTY(PinchScale, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float PinchScale = 1.f;
	UPROPERTY(PinchDistanceDelta, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float PinchDistanceDelta = 0.f;
	UPROPERTY(PinchDistance, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float PinchDistance = 0.f;
	// None until filled in, so a pinch event need not name a direction.
	UPROPERTY(SwipeDirection, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	EVessaUINavigationDirection SwipeDirection = EVessaUINavigationDirection::None;
	UPROPERTY(SwipeDelta, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FVector2D SwipeDelta = FVector2D(0, 0);
	UPROPERTY(SwipeDuration, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float SwipeDuration = 0.f;
};
