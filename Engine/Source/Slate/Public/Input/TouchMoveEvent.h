#pragma once
// A touch move that may be the first one of its touch: the platform marks the first move after
// a touch starts, which widgets that wait for a drag threshold read.
#include "CoreMinimal.h"
#include "Input/Events.h"

class FTouchMoveEvent : public FPointerEvent
{
public:
	FTouchMoveEvent(uint32 InUserIndex, uint32 InPointerIndex, const FVector2D& InScreenSpacePosition, const FVector2D& InLastScreenSpacePosition,
		float InForce, bool bPressLeftMouseButton, bool bInIsFirstTouchMove, const FModifierKeysState& InModifierKeys = FModifierKeysState())
		: FPointerEvent(InUserIndex, InPointerIndex, InScreenSpacePosition, InLastScreenSpacePosition, InForce, bPressLeftMouseButton, InModifierKeys),
		  bIsFirstTouchMove(bInIsFirstTouchMove)
	{
	}
	bool IsFirstTouchMove() const { return bIsFirstTouchMove; }

	// Whether any pointer event is a first touch move.
	static bool IsFirstTouchMove(const FPointerEvent& Event)
	{
		const FTouchMoveEvent* Move = dynamic_cast<const FTouchMoveEvent*>(&Event);
		return Move && Move->bIsFirstTouchMove;
	}

private:
	bool bIsFirstTouchMove = false;
};
