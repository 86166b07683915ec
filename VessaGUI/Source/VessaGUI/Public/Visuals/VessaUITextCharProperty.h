#pragma once
// Where one visible character of a laid-out text lies in the text's geometry: its vertices of
// every layer, and its indices among the faces. Rebuilt with the geometry.
#include "CoreMinimal.h"
#include "UObject/NoExportTypes.h"

struct FVessaUITextCharProperty
{
	USTRUCT_BODY(FVessaUITextCharProperty, VessaGUI)

	UPROPERTY(CharIndex)
	int32 CharIndex = 0;
	UPROPERTY(StartVertIndex)
	int32 StartVertIndex = 0;
	// 0 for a character that drew nothing.
	UPROPERTY(VertCount)
	int32 VertCount = 0;
	UPROPERTY(StartTriangleIndex)
	int32 StartTriangleIndex = 0;
	UPROPERTY(IndicesCount)
	int32 IndicesCount = 0;

	friend bool operator==(const FVessaUITextCharProperty&, const FVessaUITextCharProperty&) = default;
};
