#pragma once
// FVessaLayoutDebugInfo: who decides a widget's position and size, by which rule, with the
// sizes involved. Containers fill it for their own widget and their direct children.
#include "CoreMinimal.h"
#include "UObject/NoExportTypes.h"

class UVessaWidget;

struct FVessaLayoutDebugInfo
{
	USTRUCT_BODY(FVessaLayoutDebugInfo, VessaGUI)

	UPROPERTY(Widget)
	TObjectPtr<UVessaWidget> Widget;
	UPROPERTY(DesiredSize)
	FVector2D DesiredSize = FVector2D(0, 0);
	UPROPERTY(ArrangedPosition)
	FVector2D ArrangedPosition = FVector2D(0, 0);
	UPROPERTY(ArrangedSize)
	FVector2D ArrangedSize = FVector2D(0, 0);
	UPROPERTY(AuthoredSize)
	FVector2D AuthoredSize = FVector2D(0, 0);
	UPROPERTY(ContentBounds)
	FVector2D ContentBounds = FVector2D(0, 0);
	UPROPERTY(Algorithm)
	FString Algorithm;
	UPROPERTY(SlotRule)
	FString SlotRule;
	UPROPERTY(PositionOwner)
	FString PositionOwner;
	UPROPERTY(SizeOwner)
	FString SizeOwner;
	UPROPERTY(Clipping)
	FString Clipping;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Core/VessaWidget.h"
