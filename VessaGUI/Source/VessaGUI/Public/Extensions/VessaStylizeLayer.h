/*
 * Holds a layer's settings as one flat value with public fields, changed by plain assignment, and
 * nothing here checks or clamps what is written. Changing Type leaves the other fields untouched,
 * so settings made for one kind are still there when the layer is switched back to it. The fields
 * follow the order of the kinds, from CRT to the vignette.
 */
#pragma once
// One layer of a stylize stack: which stylization it is and every setting any kind of layer reads.
// A layer only reads the fields of its own kind; the others keep their defaults.
#include "CoreMinimal.h"
#include "Math/Color.h"
#include "UObject/NoExportTypes.h"

// The explicit numbers keep a value's meaning when names are reordered; a new kind can take 9
// without shifting the others.
UENUM(EVessaStylizeType, uint8, VessaGUI, None = 0, CRT = 1, Glitch = 2, ChromaticAberration = 3, Halftone = 4, Dither = 5, FilmGrain = 6, Vignette = 7, Posterize = 8)

UENUM(EVessaChromaticAberrationMode, uint8, VessaGUI, Radial = 0, Directional = 1)

UENUM(EVessaHalftoneShape, uint8, VessaGUI, Dots = 0, Lines = 1)

struct FVessaStylizeLayer
{
	// A default-constructed layer is an enabled CRT layer, since Type starts at 1 rather than 0;
	// code that wants no stylization has to set None itself.
	USTRUCT_BODY(FVessaStylizeLayer, VessaGUI)

	UPROPERTY(Type, CPF_Edit)
	EVessaStylizeType Type = EVessaStylizeType::CRT;
	// Separate from Type, so a layer can be switched off and on again without losing its kind.
	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = true;

	UPROPERTY(ScanlineStrength, CPF_Edit)
	float ScanlineStrength = 0.35f;
	UPROPERTY(ScanlineSpacing, CPF_Edit)
	float ScanlineSpacing = 3.0f;
	UPROPERTY(Curvature, CPF_Edit)
	float Curvature = 0.2f;
	UPROPERTY(PhosphorStrength, CPF_Edit)
	float PhosphorStrength = 0.25f;
	UPROPERTY(PhosphorSize, CPF_Edit)
	float PhosphorSize = 1.0f;
	UPROPERTY(FlickerStrength, CPF_Edit)
	float FlickerStrength = 0.03f;
	UPROPERTY(FlickerFrequency, CPF_Edit)
	float FlickerFrequency = 30.0f;

	UPROPERTY(GlitchIntensity, CPF_Edit)
	float GlitchIntensity = 0.3f;
	UPROPERTY(BlockSize, CPF_Edit)
	float BlockSize = 16.0f;
	UPROPERTY(BlockShift, CPF_Edit)
	float BlockShift = 12.0f;
	UPROPERTY(ColorSplit, CPF_Edit)
	float ColorSplit = 2.0f;
	UPROPERTY(LineJitter, CPF_Edit)
	float LineJitter = 4.0f;
	UPROPERTY(LineDensity, CPF_Edit)
	float LineDensity = 0.1f;
	UPROPERTY(Rate, CPF_Edit)
	float Rate = 12.0f;
	UPROPERTY(Seed, CPF_Edit)
	int32 Seed = 0;

	UPROPERTY(AberrationMode, CPF_Edit)
	EVessaChromaticAberrationMode AberrationMode = EVessaChromaticAberrationMode::Radial;
	UPROPERTY(AberrationAmount, CPF_Edit)
	float AberrationAmount = 3.0f;
	UPROPERTY(AberrationAngle, CPF_Edit)
	float AberrationAngle = 90.0f;

	UPROPERTY(HalftoneShape, CPF_Edit)
	EVessaHalftoneShape HalftoneShape = EVessaHalftoneShape::Dots;
	UPROPERTY(bCMYK, CPF_Edit)
	bool bCMYK = false;
	// No range is declared, so 0 and negative values can be stored.
	UPROPERTY(CellSize, CPF_Edit)
	float CellSize = 6.0f;
	UPROPERTY(ScreenAngle, CPF_Edit)
	float ScreenAngle = 45.0f;
	UPROPERTY(PaperColor, CPF_Edit)
	FColor PaperColor = FColor(255, 255, 255, 255);

	// Whole numbers only, with no restriction here to powers of two.
	UPROPERTY(MatrixSize, CPF_Edit)
	int32 MatrixSize = 4;
	UPROPERTY(Levels, CPF_Edit)
	int32 Levels = 4;
	UPROPERTY(PixelSize, CPF_Edit)
	float PixelSize = 1.0f;

	UPROPERTY(GrainIntensity, CPF_Edit)
	float GrainIntensity = 0.12f;
	UPROPERTY(GrainSize, CPF_Edit)
	float GrainSize = 1.0f;
	UPROPERTY(bAnimateGrain, CPF_Edit)
	bool bAnimateGrain = true;

	UPROPERTY(VignetteIntensity, CPF_Edit)
	float VignetteIntensity = 0.5f;
	UPROPERTY(VignetteRadius, CPF_Edit)
	float VignetteRadius = 0.5f;
	UPROPERTY(VignetteSoftness, CPF_Edit)
	float VignetteSoftness = 0.5f;
	UPROPERTY(VignetteRoundness, CPF_Edit)
	float VignetteRoundness = 1.0f;
	// Red, green, blue, alpha as bytes: opaque black by default.
	UPROPERTY(VignetteColor, CPF_Edit)
	FColor VignetteColor = FColor(0, 0, 0, 255);
};
