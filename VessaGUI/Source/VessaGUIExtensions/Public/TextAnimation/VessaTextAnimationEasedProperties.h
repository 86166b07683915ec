/*
 * Splits each effect into a shared driver and small per-character hooks. The ease base implements
 * ApplyToGeometry once; the concrete properties below override only the hooks, so selection,
 * weighting and range checking stay in one place. Random properties also carry state from hook to
 * hook: BeginApplication restarts the stream, PrepareCharacter fills Drawn, and ApplyToCharacter
 * uses it, so that order must be kept. Colour and alpha properties check glyph ranges against a
 * different array from the ones that move vertices.
 */
#pragma once
// Text animation effects whose strength follows an ease curve of the selector's weight: move,
// turn, scale, fade or recolour each selected glyph by a fixed amount or by one drawn per
// character from a seeded stream (the same values at every regeneration).
#include "CoreMinimal.h"
#include "Curves/CurveFloat.h"
#include "TextAnimation/VessaMeshModifierTextAnimation.h"
#include "VessaTweenEase.h"
#include "VessaTweenTypes.h"

namespace VessaTextAnimation
{
// The average of a glyph's vertex positions, as earlier properties left them.
VESSAGUIEXTENSIONS_API FVector3f GlyphPivot(const FVessaUIGeometry& Geometry, int32 First, int32 Count);
// Turns the glyph's vertices about the pivot by the rotator's matrix (angles in degrees).
VESSAGUIEXTENSIONS_API void RotateGlyph(FVessaUIGeometry& Geometry, int32 First, int32 Count, float Pitch, float Yaw, float Roll);
// Factor is per axis. No pivot is passed in, so, as with RotateGlyph, a centre can only come from
// the vertex range itself.
VESSAGUIEXTENSIONS_API void ScaleGlyph(FVessaUIGeometry& Geometry, int32 First, int32 Count, const FVector3f& Factor);
// Whether character Index has a vertex range inside VertexLimit.
VESSAGUIEXTENSIONS_API bool HasGeometry(const FVessaUITextCharProperty& Char, int32 VertexLimit);
// The HSV conversions of the colour properties: hue in degrees, saturation and value 0..1.
VESSAGUIEXTENSIONS_API FVector ColorToHSV(FColor Color);
// An FVector holds just hue, saturation and value, so alpha is lost in a round trip through
// ColorToHSV and has to be carried separately by the caller.
VESSAGUIEXTENSIONS_API FColor HSVToColor(const FVector& HSV);
}

// Base of the eased properties. A new effect normally overrides ApplyToCharacter, plus
// GetVertexLimit if it writes something other than positions, and leaves ApplyToGeometry alone.
class UVessaMeshModifierTextAnimation_PropertyWithEase : public UVessaMeshModifierTextAnimation_Property
{
	// Abstract, so only subclasses can be created; the other two flags let an instance be made
	// inline in the editor and belong to the object that refers to it.
	UCLASS_BODY(UVessaMeshModifierTextAnimation_PropertyWithEase, UVessaMeshModifierTextAnimation_Property, VessaGUIExtensions,
		CLASS_Abstract | CLASS_DefaultToInstanced | CLASS_EditInlineNew)

public:
	UFUNCTION(GetEaseType, FUNC_BlueprintCallable)
	EVessaTweenEase GetEaseType() const { return EaseType; }
	// No field beside CachedEase records the type it was built for, so code that writes EaseType
	// directly must take care that a stale ease is not kept.
	UFUNCTION(SetEaseType, FUNC_BlueprintCallable, "Value")
	void SetEaseType(EVessaTweenEase Value);
	// Reads the field that SetEaseCurve writes, although the two names do not match. Null until a
	// curve is assigned.
	UFUNCTION(GetCurveFloat, FUNC_BlueprintCallable)
	UCurveFloat* GetCurveFloat() const { return EaseCurve; }
	// CachedEase may still be bound to the former curve, so replacing the curve matters to the
	// cache as much as changing the type does.
	UFUNCTION(SetEaseCurve, FUNC_BlueprintCallable, "Value")
	void SetEaseCurve(UCurveFloat* Value);

	// The ease of the weight: built once, rebuilt when the type changed or its curve binding died.
	FVessaEaseFunction GetEaseFunction();

	// Drives the hooks: BeginApplication before the first character, then for each character of
	// the run PrepareCharacter, the range check against GetVertexLimit, and ApplyToCharacter with
	// the eased weight. The check follows PrepareCharacter, so a character that fails it has still
	// taken its random draw.
	void ApplyToGeometry(
		const TArray<FVessaUITextCharProperty>& InCharProperties, const FVessaTextAnimationSelection& InSelection, FVessaUIGeometry& InGeometry) override;

protected:
	// Per character of the run, before the geometry check: random properties draw here.
	virtual void PrepareCharacter() {}
	// The vertex count this property checks ranges against.
	virtual int32 GetVertexLimit(const FVessaUIGeometry& InGeometry) const { return InGeometry.LocalVertices.Num(); }
	// First and Count give the glyph's vertex range, already checked against GetVertexLimit. Do
	// not rely on Eased lying within 0..1, since a UCurveFloat can return values beyond it. The
	// casts merely silence unused-parameter warnings.
	virtual void ApplyToCharacter(FVessaUIGeometry& InGeometry, int32 First, int32 Count, float Eased)
	{
		(void)InGeometry;
		(void)First;
		(void)Count;
		(void)Eased;
	}
	// Runs once per application, ahead of the characters. Properties that keep no state between
	// characters leave it empty; the random ones reseed here.
	virtual void BeginApplication() {}

	// By its usual formula, (1 - cos(pi * w)) / 2, the default turns a weight of 0.25 into about
	// 0.15 and leaves 0, 0.5 and 1 unchanged.
	UPROPERTY(EaseType, CPF_Edit)
	EVessaTweenEase EaseType = EVessaTweenEase::InOutSine;
	UPROPERTY(EaseCurve, CPF_Edit)
	TObjectPtr<UCurveFloat> EaseCurve;
	// Kept between applications so that the ease is not rebuilt at every regeneration. Get it
	// through GetEaseFunction, which checks that it is still valid.
	FVessaEaseFunction CachedEase;
	// Weak, so the cache does not keep the bound object alive, and its destruction shows up as a
	// null here instead of a call into a dead object.
	TWeakObjectPtr<UObject> CachedEaseOwner;
	// Tells two cases of a null CachedEaseOwner apart: an ease that never had an owner is still
	// usable, while one that needs an owner and lost it must be rebuilt.
	bool bCachedEaseNeedsOwner = false;
};

// All selected glyphs share one offset; only the eased weight differs between them. The default of
// zero moves nothing.
class UVessaMeshModifierTextAnimation_PositionProperty : public UVessaMeshModifierTextAnimation_PropertyWithEase
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation_PositionProperty, UVessaMeshModifierTextAnimation_PropertyWithEase, VessaGUIExtensions)

public:
	UFUNCTION(GetPosition, FUNC_BlueprintCallable)
	FVector GetPosition() const { return Position; }
	UFUNCTION(SetPosition, FUNC_BlueprintCallable, "Value")
	void SetPosition(FVector Value) { SetAndMark(Position, Value); }

protected:
	// The inherited GetVertexLimit applies, so the range is known to fit LocalVertices, not
	// VertexAttributes.
	void ApplyToCharacter(FVessaUIGeometry& InGeometry, int32 First, int32 Count, float Eased) override;
	UPROPERTY(Position, CPF_Edit)
	FVector Position = FVector(0.0, 0.0, 0.0);
};

class UVessaMeshModifierTextAnimation_RotationProperty : public UVessaMeshModifierTextAnimation_PropertyWithEase
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation_RotationProperty, UVessaMeshModifierTextAnimation_PropertyWithEase, VessaGUIExtensions)

public:
	UFUNCTION(GetRotator, FUNC_BlueprintCallable)
	FRotator GetRotator() const { return rotator; }
	UFUNCTION(SetRotator, FUNC_BlueprintCallable, "Value")
	void SetRotator(FRotator Value) { SetAndMark(rotator, Value); }

protected:
	void ApplyToCharacter(FVessaUIGeometry& InGeometry, int32 First, int32 Count, float Eased) override;
	// The lower-case spelling is also the name given to UPROPERTY, so the two have to change
	// together.
	UPROPERTY(rotator, CPF_Edit)
	FRotator rotator = FRotator(0.0, 0.0, 0.0);
};

class UVessaMeshModifierTextAnimation_ScaleProperty : public UVessaMeshModifierTextAnimation_PropertyWithEase
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation_ScaleProperty, UVessaMeshModifierTextAnimation_PropertyWithEase, VessaGUIExtensions)

public:
	UFUNCTION(GetScale, FUNC_BlueprintCallable)
	FVector GetScale() const { return Scale; }
	UFUNCTION(SetScale, FUNC_BlueprintCallable, "Value")
	void SetScale(FVector Value) { SetAndMark(Scale, Value); }

protected:
	void ApplyToCharacter(FVessaUIGeometry& InGeometry, int32 First, int32 Count, float Eased) override;
	// One, not zero, is the neutral value here, because scale multiplies where position and
	// rotation add.
	UPROPERTY(Scale, CPF_Edit)
	FVector Scale = FVector(1.0, 1.0, 1.0);
};

// The random properties restart their stream from Seed at every application; every character
// of the run draws, with or without geometry, so its values depend only on its place in the run.
#define VESSA_TEXT_ANIMATION_RANDOM_FIELDS(FieldType, MinDefault, MaxDefault)                                                   \
public:                                                                                                                         \
	UFUNCTION(GetSeed, FUNC_BlueprintCallable)                                                                                  \
	int32 GetSeed() const { return Seed; }                                                                                      \
	UFUNCTION(SetSeed, FUNC_BlueprintCallable, "Value")                                                                         \
	void SetSeed(int32 Value) { SetAndMark(Seed, Value); }                                                                      \
	UFUNCTION(GetMin, FUNC_BlueprintCallable)                                                                                   \
	FieldType GetMin() const { return Min; }                                                                                    \
	UFUNCTION(SetMin, FUNC_BlueprintCallable, "Value")                                                                          \
	void SetMin(FieldType Value) { SetAndMark(Min, Value); }                                                                    \
	UFUNCTION(GetMax, FUNC_BlueprintCallable)                                                                                   \
	FieldType GetMax() const { return Max; }                                                                                    \
	UFUNCTION(SetMax, FUNC_BlueprintCallable, "Value")                                                                          \
	void SetMax(FieldType Value) { SetAndMark(Max, Value); }                                                                    \
                                                                                                                                \
protected:                                                                                                                      \
	void BeginApplication() override { Stream.Initialize(Seed); }                                                              \
	UPROPERTY(Seed, CPF_Edit)                                                                                                   \
	int32 Seed = 0;                                                                                                             \
	UPROPERTY(Min, CPF_Edit)                                                                                                    \
	FieldType Min = MinDefault;                                                                                                 \
	UPROPERTY(Max, CPF_Edit)                                                                                                    \
	FieldType Max = MaxDefault;                                                                                                 \
	FRandomStream Stream;

class UVessaMeshModifierTextAnimation_PositionRandomProperty : public UVessaMeshModifierTextAnimation_PropertyWithEase
{
	// With the defaults below only Y has a span, 0 to 10; X and Z have equal bounds and stay at 0.
	UCLASS_BODY(UVessaMeshModifierTextAnimation_PositionRandomProperty, UVessaMeshModifierTextAnimation_PropertyWithEase, VessaGUIExtensions)
	VESSA_TEXT_ANIMATION_RANDOM_FIELDS(FVector, FVector(0.0, 0.0, 0.0), FVector(0.0, 10.0, 0.0))

protected:
	// Must draw for every character. If the middle character of three were skipped for lack of
	// geometry, the last one would take the second draw instead of the third and change its look.
	void PrepareCharacter() override;
	void ApplyToCharacter(FVessaUIGeometry& InGeometry, int32 First, int32 Count, float Eased) override;
	// A single slot overwritten for each character, so it is meaningful only between
	// PrepareCharacter and the ApplyToCharacter that follows. Single precision, like the vertex
	// maths, although Min and Max are doubles.
	FVector3f Drawn = FVector3f(0.0f, 0.0f, 0.0f);
};

class UVessaMeshModifierTextAnimation_RotationRandomProperty : public UVessaMeshModifierTextAnimation_PropertyWithEase
{
	// FRotator takes pitch, yaw, roll, so the defaults vary yaw alone, from 0 to 90 degrees.
	UCLASS_BODY(UVessaMeshModifierTextAnimation_RotationRandomProperty, UVessaMeshModifierTextAnimation_PropertyWithEase, VessaGUIExtensions)
	VESSA_TEXT_ANIMATION_RANDOM_FIELDS(FRotator, FRotator(0.0, 0.0, 0.0), FRotator(0.0, 90.0, 0.0))

protected:
	void PrepareCharacter() override;
	void ApplyToCharacter(FVessaUIGeometry& InGeometry, int32 First, int32 Count, float Eased) override;
	FRotator Drawn = FRotator(0.0, 0.0, 0.0);
};

class UVessaMeshModifierTextAnimation_ScaleRandomProperty : public UVessaMeshModifierTextAnimation_PropertyWithEase
{
	// The defaults range from the glyph's own size to double; a factor of 1.5 at full strength
	// makes a glyph 10 units wide 15 wide.
	UCLASS_BODY(UVessaMeshModifierTextAnimation_ScaleRandomProperty, UVessaMeshModifierTextAnimation_PropertyWithEase, VessaGUIExtensions)
	VESSA_TEXT_ANIMATION_RANDOM_FIELDS(FVector, FVector(1.0, 1.0, 1.0), FVector(2.0, 2.0, 2.0))

protected:
	void PrepareCharacter() override;
	void ApplyToCharacter(FVessaUIGeometry& InGeometry, int32 First, int32 Count, float Eased) override;
	FVector3f Drawn = FVector3f(1.0f, 1.0f, 1.0f);
};

class UVessaMeshModifierTextAnimation_AlphaProperty : public UVessaMeshModifierTextAnimation_PropertyWithEase
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation_AlphaProperty, UVessaMeshModifierTextAnimation_PropertyWithEase, VessaGUIExtensions)

public:
	UFUNCTION(GetAlpha, FUNC_BlueprintCallable)
	float GetAlpha() const { return Alpha; }
	UFUNCTION(SetAlpha, FUNC_BlueprintCallable, "Value")
	void SetAlpha(float Value) { SetAndMark(Alpha, Value); }

protected:
	// Alpha belongs to the vertex attributes, so the range has to fit that array; the inherited
	// limit would measure LocalVertices instead.
	int32 GetVertexLimit(const FVessaUIGeometry& InGeometry) const override { return InGeometry.VertexAttributes.Num(); }
	void ApplyToCharacter(FVessaUIGeometry& InGeometry, int32 First, int32 Count, float Eased) override;
	// The default of 0 makes selected glyphs fade out.
	UPROPERTY(Alpha, CPF_Edit)
	float Alpha = 0.0f;
};

class UVessaMeshModifierTextAnimation_ColorProperty : public UVessaMeshModifierTextAnimation_PropertyWithEase
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation_ColorProperty, UVessaMeshModifierTextAnimation_PropertyWithEase, VessaGUIExtensions)

public:
	UFUNCTION(GetColor, FUNC_BlueprintCallable)
	FColor GetColor() const { return Color; }
	UFUNCTION(SetColor, FUNC_BlueprintCallable, "Value")
	void SetColor(FColor Value) { SetAndMark(Color, Value); }
	UFUNCTION(GetUseHSV, FUNC_BlueprintCallable)
	bool GetUseHSV() const { return bUseHSV; }
	UFUNCTION(SetUseHSV, FUNC_BlueprintCallable, "Value")
	void SetUseHSV(bool Value);

	// Blends every vertex of a glyph towards Target (RGB, or HSV with alpha blended plainly).
	static void BlendColors(FVessaUIGeometry& InGeometry, int32 First, int32 Count, FColor Target, bool bHSV, float Eased);

protected:
	int32 GetVertexLimit(const FVessaUIGeometry& InGeometry) const override { return InGeometry.VertexAttributes.Num(); }
	// BlendColors is static and takes target and mode as arguments, so a fixed Color and a drawn
	// one can share the same blend.
	void ApplyToCharacter(FVessaUIGeometry& InGeometry, int32 First, int32 Count, float Eased) override;
	// Alpha is part of the target: the default 255 pulls a translucent glyph towards opaque as
	// well as towards green.
	UPROPERTY(Color, CPF_Edit)
	FColor Color = FColor(0, 255, 0, 255);
	// Halfway from green to red, HSV goes from hue 120 to 0 through 60, a full yellow (255, 255,
	// 0), where RGB gives a darker one near (128, 128, 0).
	UPROPERTY(bUseHSV, CPF_Edit)
	bool bUseHSV = true;
};

class UVessaMeshModifierTextAnimation_ColorRandomProperty : public UVessaMeshModifierTextAnimation_PropertyWithEase
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation_ColorRandomProperty, UVessaMeshModifierTextAnimation_PropertyWithEase, VessaGUIExtensions)
	VESSA_TEXT_ANIMATION_RANDOM_FIELDS(FColor, FColor(0, 255, 0, 255), FColor(255, 0, 0, 255))

public:
	// The field macro ends in a protected section, so public has to be reopened before these
	// accessors.
	UFUNCTION(GetUseHSV, FUNC_BlueprintCallable)
	bool GetUseHSV() const { return bUseHSV; }
	UFUNCTION(SetUseHSV, FUNC_BlueprintCallable, "Value")
	void SetUseHSV(bool Value);

protected:
	int32 GetVertexLimit(const FVessaUIGeometry& InGeometry) const override { return InGeometry.VertexAttributes.Num(); }
	void PrepareCharacter() override;
	void ApplyToCharacter(FVessaUIGeometry& InGeometry, int32 First, int32 Count, float Eased) override;
	UPROPERTY(bUseHSV, CPF_Edit)
	bool bUseHSV = true;
	// Transparent black is a placeholder, not a neutral colour, so PrepareCharacter must run
	// before this is used as a blend target.
	FColor Drawn = FColor(0, 0, 0, 0);
};
