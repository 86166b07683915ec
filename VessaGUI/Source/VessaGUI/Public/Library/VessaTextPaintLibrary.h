#pragma once
// Script helpers that animate a text's gradient paints with tweens. The tweens hold the text
// weakly: a text destroyed while one runs is simply no longer written.
#include "CoreMinimal.h"
#include "Core/VessaTextPaint.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "VessaTweenTypes.h"

class UVessaText;
class UVessaTweener;

class UVessaTextPaintLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UVessaTextPaintLibrary, UBlueprintFunctionLibrary, VessaGUI)

public:
	UFUNCTION(PaintAngleTo, FUNC_Static | FUNC_BlueprintCallable, "Text", "To", "Duration", "Delay", "Ease")
	static UVessaTweener* PaintAngleTo(UVessaText* Text, float To, float Duration, float Delay, EVessaTweenEase Ease);
	// Outline and Overlay animate their own phase; every other layer value the face's.
	UFUNCTION(PaintPhaseTo, FUNC_Static | FUNC_BlueprintCallable, "Text", "Layer", "To", "Duration", "Delay", "Ease")
	static UVessaTweener* PaintPhaseTo(UVessaText* Text, EVessaTextPaintLayer Layer, float To, float Duration, float Delay, EVessaTweenEase Ease);
	// Sweeps the overlay phase from -1 to 1; a negative loop count loops for ever.
	UFUNCTION(PlayShimmer, FUNC_Static | FUNC_BlueprintCallable, "Text", "Duration", "Delay", "Loops")
	static UVessaTweener* PlayShimmer(UVessaText* Text, float Duration, float Delay, int32 Loops);
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Visuals/VessaText.h"
#include "VessaTweener.h"
