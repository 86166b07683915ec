/*
 * Separates the ticking of a wave from its drawing. Between OnModifierRegister and
 * OnModifierUnregister the base holds the update tweener and the text it serves; OnWaveUpdate is
 * the tick side and receives no geometry. Vertices change only in ApplyToGeometry, which hands
 * each character's wave value and weight to ApplyWave. The subclasses therefore add just an
 * amplitude and an ApplyWave override, and hold no timing state of their own.
 */
#pragma once
// Text animation effects that move by themselves: a sine wave travelling along the text moves,
// turns or scales each selected glyph. While registered, each keeps its text regenerating every
// tween tick through one update tweener, and reads the world's game time (so it stops while the
// game is paused).
#include "CoreMinimal.h"
#include "TextAnimation/VessaMeshModifierTextAnimation.h"

class UVessaTweener;

// Unlike the eased properties, this base has no curve: the weight reaches the subclass clamped but
// not eased.
class UVessaMeshModifierTextAnimation_PropertyWithWave : public UVessaMeshModifierTextAnimation_Property
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation_PropertyWithWave, UVessaMeshModifierTextAnimation_Property, VessaGUIExtensions,
		CLASS_Abstract | CLASS_DefaultToInstanced | CLASS_EditInlineNew)

public:
	UFUNCTION(GetFrequency, FUNC_BlueprintCallable)
	float GetFrequency() const { return Frequency; }
	UFUNCTION(SetFrequency, FUNC_BlueprintCallable, "Value")
	void SetFrequency(float Value) { SetAndMark(Frequency, Value); }
	UFUNCTION(GetSpeed, FUNC_BlueprintCallable)
	float GetSpeed() const { return Speed; }
	UFUNCTION(SetSpeed, FUNC_BlueprintCallable, "Value")
	void SetSpeed(float Value) { SetAndMark(Speed, Value); }
	// Null before registration and once the tweener has been destroyed, so check the result.
	UVessaTweener* GetUpdateTweener() const { return UpdateTweener.Get(); }

	// An override must call this base version, or the wave has no tweener to drive it.
	void OnModifierRegister() override;
	// Counterpart of OnModifierRegister; an override that leaves out the base call would skip the
	// release of the update tweener.
	void OnModifierUnregister() override;
	virtual void OnWaveUpdate();
	void ApplyToGeometry(
		const TArray<FVessaUITextCharProperty>& InCharProperties, const FVessaTextAnimationSelection& InSelection, FVessaUIGeometry& InGeometry) override;

protected:
	// The wave value S and the clamped weight W of one character with geometry.
	virtual void ApplyWave(FVessaUIGeometry& InGeometry, int32 First, int32 Count, float S, float W)
	{
		(void)InGeometry;
		(void)First;
		(void)Count;
		(void)S;
		(void)W;
	}

	UPROPERTY(Frequency, CPF_Edit)
	float Frequency = 1.0f;
	UPROPERTY(Speed, CPF_Edit)
	float Speed = 1.0f;
	// Has no accessor here, unlike Frequency and Speed, so it is set through the editor's property
	// panel.
	UPROPERTY(FlipDirection, CPF_Edit)
	bool FlipDirection = false;
	// Transient: never saved with the asset, so it has to be found again at run time.
	UPROPERTY(TextObject, CPF_Transient)
	TObjectPtr<UVessaText> TextObject;
	// Weak, so this property does not keep the tweener alive and can notice when it has gone.
	TWeakObjectPtr<UVessaTweener> UpdateTweener;
};

class UVessaMeshModifierTextAnimation_PositionWaveProperty : public UVessaMeshModifierTextAnimation_PropertyWithWave
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation_PositionWaveProperty, UVessaMeshModifierTextAnimation_PropertyWithWave, VessaGUIExtensions)

public:
	UFUNCTION(GetPosition, FUNC_BlueprintCallable)
	FVector GetPosition() const { return Position; }
	UFUNCTION(SetPosition, FUNC_BlueprintCallable, "Value")
	void SetPosition(FVector Value) { SetAndMark(Position, Value); }

protected:
	// S is a sine and changes sign, so the glyph swings to both sides of its laid-out place, with
	// Position as the amplitude.
	void ApplyWave(FVessaUIGeometry& InGeometry, int32 First, int32 Count, float S, float W) override;
	UPROPERTY(Position, CPF_Edit)
	FVector Position = FVector(0.0, 0.0, 0.0);
};

class UVessaMeshModifierTextAnimation_RotationWaveProperty : public UVessaMeshModifierTextAnimation_PropertyWithWave
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation_RotationWaveProperty, UVessaMeshModifierTextAnimation_PropertyWithWave, VessaGUIExtensions)

public:
	UFUNCTION(GetRotator, FUNC_BlueprintCallable)
	FRotator GetRotator() const { return Rotator; }
	UFUNCTION(SetRotator, FUNC_BlueprintCallable, "Value")
	void SetRotator(FRotator Value) { SetAndMark(Rotator, Value); }

protected:
	void ApplyWave(FVessaUIGeometry& InGeometry, int32 First, int32 Count, float S, float W) override;
	// Amplitude in degrees per axis. Spelled with a capital here, unlike the field of the eased
	// rotation property.
	UPROPERTY(Rotator, CPF_Edit)
	FRotator Rotator = FRotator(0.0, 0.0, 0.0);
};

class UVessaMeshModifierTextAnimation_ScaleWaveProperty : public UVessaMeshModifierTextAnimation_PropertyWithWave
{
	UCLASS_BODY(UVessaMeshModifierTextAnimation_ScaleWaveProperty, UVessaMeshModifierTextAnimation_PropertyWithWave, VessaGUIExtensions)

public:
	UFUNCTION(GetScale, FUNC_BlueprintCallable)
	FVector GetScale() const { return Scale; }
	UFUNCTION(SetScale, FUNC_BlueprintCallable, "Value")
	void SetScale(FVector Value) { SetAndMark(Scale, Value); }

protected:
	// S passes through zero and below during a cycle, so it cannot serve as a scale factor by
	// itself: 0 would collapse the glyph and a negative value would mirror it.
	void ApplyWave(FVessaUIGeometry& InGeometry, int32 First, int32 Count, float S, float W) override;
	UPROPERTY(Scale, CPF_Edit)
	FVector Scale = FVector(1.0, 1.0, 1.0);
};
