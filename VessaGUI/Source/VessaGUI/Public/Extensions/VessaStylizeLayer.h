#pragma once
// One layer of a stylize stack: which stylization it is and every setting any kind of layer reads.
// A layer only reads the fields of its own kind; the others keep their defaults.
#include "CoreMinimal.h"
#include "Math/Color.h"

enum class EVessaStylizeType : uint8
{
	None = 0,
	CRT = 1,
	Glitch = 2,
	ChromaticAberration = 3,
	Halftone = 4,
	Dither = 5,
	FilmGrain = 6,
	Vignette = 7,
	Posterize = 8,
};

enum class EVessaChromaticAberrationMode : uint8
{
	Radial = 0,
	Directional = 1,
};

enum class EVessaHalftoneShape : uint8
{
	Dots = 0,
	Lines = 1,
};

struct FVessaStylizeLayer
{
	EVessaStylizeType Type = EVessaStylizeType::CRT;
	bool bEnabled = true;

	float ScanlineStrength = 0.35f;
	float ScanlineSpacing = 3.0f;
	float Curvature = 0.2f;
	float PhosphorStrength = 0.25f;
	float PhosphorSize = 1.0f;
	float FlickerStrength = 0.03f;
	float FlickerFrequency = 30.0f;

	float GlitchIntensity = 0.3f;
	float BlockSize = 16.0f;
	float BlockShift = 12.0f;
	float ColorSplit = 2.0f;
	float LineJitter = 4.0f;
	float LineDensity = 0.1f;
	float Rate = 12.0f;
	int32 Seed = 0;

	EVessaChromaticAberrationMode AberrationMode = EVessaChromaticAberrationMode::Radial;
	float AberrationAmount = 3.0f;
	float AberrationAngle = 90.0f;

	EVessaHalftoneShape HalftoneShape = EVessaHalftoneShape::Dots;
	bool bCMYK = false;
	float CellSize = 6.0f;
	float ScreenAngle = 45.0f;
	FColor PaperColor = FColor(255, 255, 255, 255);

	int32 MatrixSize = 4;
	int32 Levels = 4;
	float PixelSize = 1.0f;

	float GrainIntensity = 0.12f;
	float GrainSize = 1.0f;
	bool bAnimateGrain = true;

	float VignetteIntensity = 0.5f;
	float VignetteRadius = 0.5f;
	float VignetteSoftness = 0.5f;
	float VignetteRoundness = 1.0f;
	FColor VignetteColor = FColor(0, 0, 0, 255);
};
