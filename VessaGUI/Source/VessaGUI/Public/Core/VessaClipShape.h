#pragma once
#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

class UTexture;

// The shape a clip level can follow: what the element under the level draws.
struct FVessaClipShape
{
	// 0 no shape; 1 a textured simple or nine-sliced quad; 2 a rounded rectangle.
	uint8 Form = 0;
	FVector2f Centre = FVector2f(0.0f, 0.0f);
	FVector2f HalfSize = FVector2f(0.0f, 0.0f);
	float CornerRadii[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	TWeakObjectPtr<UTexture> Texture;
	// Nine-slice border widths: left, right, bottom, top.
	float Insets[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	float SliceU[4] = {0.0f, 0.0f, 1.0f, 1.0f};
	float SliceV[4] = {1.0f, 1.0f, 0.0f, 0.0f};
	bool bFillCenter = true;
	float Alpha = 1.0f;
	FString Reason;
	bool bNotDrawnYet = false;
};
