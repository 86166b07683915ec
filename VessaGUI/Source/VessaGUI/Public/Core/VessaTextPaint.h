#pragma once
// How one layer of a text (its faces, outlines or overlay) is painted with a gradient: its own,
// or that of a shared gradient asset.
#include "CoreMinimal.h"
#include "Library/VessaGradient.h"
#include "Library/VessaGradientAsset.h"

class UVessaUIRichTextCustomStyleData;

// The three painted layers of a text's glyphs.
UENUM(EVessaTextPaintLayer, uint8, VessaGUI, Face, Outline, Overlay)

struct VESSAGUI_API FVessaTextPaint
{
	USTRUCT_BODY(FVessaTextPaint, VessaGUI)

	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = false;
	// When set, its gradient is used in place of Gradient.
	UPROPERTY(Preset, CPF_Edit)
	UVessaGradientAsset* Preset = nullptr;
	UPROPERTY(Gradient, CPF_Edit)
	FVessaGradient Gradient;

	// The preset's gradient while the preset is live, else the paint's own.
	const FVessaGradient& GetEffectiveGradient() const;
	// Enabled, and its effective gradient has a painting type and at least one stop.
	bool HasGradient() const;

	// The same preset object, not merely an equal one.
	friend bool operator==(const FVessaTextPaint& A, const FVessaTextPaint& B)
	{
		return A.bEnabled == B.bEnabled && A.Preset == B.Preset && A.Gradient == B.Gradient;
	}
};

// The gradient a rich-text paint name stands for: the custom style entry of that name when it
// sets a paint, else the project's gradient preset of that name, else the name itself read as
// gradient text. Each source counts only when what it gives is set; false for a none name or
// when no source gives a set gradient (OutGradient is then left as it was).
VESSAGUI_API bool ResolveNamedTextGradient(FName Name, const UVessaUIRichTextCustomStyleData* CustomStyleData, FVessaGradient& OutGradient);
