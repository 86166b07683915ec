#pragma once
// FVessaUIWidgetGeometry: where a widget lay on the game viewport when it was taken, for scripts
// that convert between widget units and screen pixels.
#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"
#include "Core/VessaWidget.h"

class UVessaWidget;

struct VESSAGUI_API FVessaUIWidgetGeometry
{
	USTRUCT_BODY(FVessaUIWidgetGeometry, VessaGUI)

	UPROPERTY(Widget)
	TWeakObjectPtr<UVessaWidget> Widget;
	// The widget's width and height in its own units.
	UPROPERTY(LocalSize)
	FVector2D LocalSize = FVector2D(0, 0);
	// Top-left corner of the widget's box in viewport pixels (y down).
	UPROPERTY(AbsolutePosition)
	FVector2D AbsolutePosition = FVector2D(0, 0);
	UPROPERTY(AbsoluteSize)
	FVector2D AbsoluteSize = FVector2D(0, 0);
	// The absolute fields are known: the widget could be projected onto the viewport.
	UPROPERTY(bHasAbsolute)
	bool bHasAbsolute = false;
};
