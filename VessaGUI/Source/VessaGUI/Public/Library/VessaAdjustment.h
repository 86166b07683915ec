/*
 * Holds plain values: a kind and one flat set of parameters, with no methods of its own.
 * PackAdjustments takes an array of these, passes over disabled entries and those of type None,
 * and packs at most eight in array order, so skipped entries take none of the eight places.
 * Changing the kind leaves the other fields as they were, so switching back finds the earlier
 * settings.
 */
#pragma once
// One image adjustment of an adjustment layer's stack (levels, curves, gradient map, lookup
// table and the others). Each kind reads its own fields; the rest are kept but unused.
#include "CoreMinimal.h"
#include "Curves/CurveFloat.h"
#include "Engine/Texture2D.h"
#include "Library/VessaGradient.h"
#include "UObject/NoExportTypes.h"

UENUM(EVessaAdjustmentType, uint8, VessaGUI, None, BrightnessContrast, Levels, Curves, Exposure, HueSaturation, Vibrance,
	ColorBalance, BlackAndWhite, PhotoFilter, ChannelMixer, Invert, Posterize, Threshold, GradientMap, LookupTable)

struct FVessaAdjustment
{
	USTRUCT_BODY(FVessaAdjustment, VessaGUI)

	UPROPERTY(Type, CPF_Edit)
	EVessaAdjustmentType Type = EVessaAdjustmentType::BrightnessContrast;
	// A fresh entry is enabled and of type BrightnessContrast, so it takes a place in the pack
	// even while both amounts are 0.
	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = true;
	UPROPERTY(Brightness, CPF_Edit)
	float Brightness = 0.f;
	UPROPERTY(Contrast, CPF_Edit)
	float Contrast = 0.f;
	// The five levels defaults map 0..1 onto 0..1 with gamma 1, which changes nothing.
	UPROPERTY(InputBlack, CPF_Edit)
	float InputBlack = 0.f;
	UPROPERTY(InputWhite, CPF_Edit)
	float InputWhite = 1.f;
	UPROPERTY(Gamma, CPF_Edit)
	float Gamma = 1.f;
	UPROPERTY(OutputBlack, CPF_Edit)
	float OutputBlack = 0.f;
	UPROPERTY(OutputWhite, CPF_Edit)
	float OutputWhite = 1.f;
	// Red, green and blue are its first three curves.
	UPROPERTY(Curve, CPF_Edit)
	TObjectPtr<UCurveLinearColor> Curve;
	// Applied to the input before the channel curves.
	UPROPERTY(MasterCurve, CPF_Edit)
	TObjectPtr<UCurveFloat> MasterCurve;
	UPROPERTY(Exposure, CPF_Edit)
	float Exposure = 0.f;
	UPROPERTY(ExposureOffset, CPF_Edit)
	float ExposureOffset = 0.f;
	UPROPERTY(ExposureGamma, CPF_Edit)
	float ExposureGamma = 1.f;
	UPROPERTY(Hue, CPF_Edit)
	float Hue = 0.f;
	UPROPERTY(Saturation, CPF_Edit)
	float Saturation = 0.f;
	UPROPERTY(Lightness, CPF_Edit)
	float Lightness = 0.f;
	UPROPERTY(bColorize, CPF_Edit)
	bool bColorize = false;
	UPROPERTY(Vibrance, CPF_Edit)
	float Vibrance = 0.f;
	// Kept apart from Saturation, so an entry switched between the two kinds holds both amounts.
	UPROPERTY(VibranceSaturation, CPF_Edit)
	float VibranceSaturation = 0.f;
	UPROPERTY(Shadows, CPF_Edit)
	FVector3f Shadows = FVector3f(0.f, 0.f, 0.f);
	UPROPERTY(Midtones, CPF_Edit)
	FVector3f Midtones = FVector3f(0.f, 0.f, 0.f);
	UPROPERTY(Highlights, CPF_Edit)
	FVector3f Highlights = FVector3f(0.f, 0.f, 0.f);
	UPROPERTY(bPreserveLuminosity, CPF_Edit)
	bool bPreserveLuminosity = true;
	// The six weights are not normalised: the defaults add up to 3.
	UPROPERTY(Reds, CPF_Edit)
	float Reds = 0.4f;
	UPROPERTY(Yellows, CPF_Edit)
	float Yellows = 0.6f;
	UPROPERTY(Greens, CPF_Edit)
	float Greens = 0.4f;
	UPROPERTY(Cyans, CPF_Edit)
	float Cyans = 0.6f;
	UPROPERTY(Blues, CPF_Edit)
	float Blues = 0.2f;
	UPROPERTY(Magentas, CPF_Edit)
	float Magentas = 0.8f;
	UPROPERTY(TintColor, CPF_Edit)
	FColor TintColor = FColor(225, 211, 179, 255);
	UPROPERTY(TintStrength, CPF_Edit)
	float TintStrength = 0.f;
	UPROPERTY(FilterColor, CPF_Edit)
	FColor FilterColor = FColor(236, 138, 0, 255);
	UPROPERTY(Density, CPF_Edit)
	float Density = 0.25f;
	// The three mix rows start as the identity matrix: for an input of (0.2, 0.5, 0.8) red stays 1
	// * 0.2 + 0 * 0.5 + 0 * 0.8 = 0.2.
	UPROPERTY(RedMix, CPF_Edit)
	FVector3f RedMix = FVector3f(1.f, 0.f, 0.f);
	UPROPERTY(GreenMix, CPF_Edit)
	FVector3f GreenMix = FVector3f(0.f, 1.f, 0.f);
	UPROPERTY(BlueMix, CPF_Edit)
	FVector3f BlueMix = FVector3f(0.f, 0.f, 1.f);
	UPROPERTY(MixConstants, CPF_Edit)
	FVector3f MixConstants = FVector3f(0.f, 0.f, 0.f);
	UPROPERTY(bMonochrome, CPF_Edit)
	bool bMonochrome = false;
	UPROPERTY(PosterizeLevels, CPF_Edit)
	int32 PosterizeLevels = 4;
	UPROPERTY(ThresholdLevel, CPF_Edit)
	float ThresholdLevel = 0.5f;
	// Starts without stops, so IsSet is false and Evaluate gives opaque white until one is added.
	UPROPERTY(Gradient, CPF_Edit)
	FVessaGradient Gradient;
	UPROPERTY(bReverse, CPF_Edit)
	bool bReverse = false;
	// Null until a texture is assigned, even when the kind is LookupTable.
	UPROPERTY(LookupTable, CPF_Edit)
	TObjectPtr<UTexture2D> LookupTable;
	// Belongs to this entry; PackAdjustments takes another intensity once for the whole stack.
	UPROPERTY(Intensity, CPF_Edit)
	float Intensity = 1.f;
};
