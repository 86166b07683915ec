#pragma once
// Shows or hides its widget through a clip mask it generates (wipe, clock, iris, ..., ink blot,
// shattered cells or a texture of the user's), driven by one number, Progress. It draws nothing:
// the widget's clip-mask rendering does the pixel work. On top of that: tweened playback, a
// cross-fade between two widgets and a full-screen colour transition that covers the screen,
// lets the caller swap what is under it, and uncovers it again.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaWidgetTypes.h"
#include "Engine/Texture2D.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaTweenTypes.h"

class UVessaTweener;

UENUM(EVessaMaskTransitionPreset, uint8, VessaGUIExtensions, Wipe = 0, Clock = 1, Iris = 2, Diamond = 3, Blinds = 4, Checker = 5,
	Dissolve = 6, Ink = 7, Shatter = 8, Texture = 9)

DECLARE_DYNAMIC_DELEGATE(FVessaScreenTransitionEvent);

class UVessaMaskTransition : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaMaskTransition, UVessaUIBehaviour, VessaGUIExtensions)

public:
	static constexpr int32 MaxCount = 256;

	UVessaMaskTransition();

	UFUNCTION(GetProgress, FUNC_BlueprintCallable)
	float GetProgress() const { return Progress; }
	UFUNCTION(SetProgress, FUNC_BlueprintCallable, "Value")
	void SetProgress(float Value);
	UFUNCTION(GetPreset, FUNC_BlueprintCallable)
	EVessaMaskTransitionPreset GetPreset() const { return Preset; }
	UFUNCTION(SetPreset, FUNC_BlueprintCallable, "Value")
	void SetPreset(EVessaMaskTransitionPreset Value);
	UFUNCTION(GetSoftness, FUNC_BlueprintCallable)
	float GetSoftness() const { return Softness; }
	UFUNCTION(SetSoftness, FUNC_BlueprintCallable, "Value")
	void SetSoftness(float Value);
	UFUNCTION(GetInvert, FUNC_BlueprintCallable)
	bool GetInvert() const { return bInvert; }
	UFUNCTION(SetInvert, FUNC_BlueprintCallable, "Value")
	void SetInvert(bool Value);
	UFUNCTION(GetReverse, FUNC_BlueprintCallable)
	bool GetReverse() const { return bReverse; }
	UFUNCTION(SetReverse, FUNC_BlueprintCallable, "Value")
	void SetReverse(bool Value);
	UFUNCTION(IsEnabled, FUNC_BlueprintCallable)
	bool IsEnabled() const { return bEnabled; }
	UFUNCTION(SetEnabled, FUNC_BlueprintCallable, "Value")
	void SetEnabled(bool Value);
	UFUNCTION(GetCentre, FUNC_BlueprintCallable)
	FVector2D GetCentre() const { return Centre; }
	UFUNCTION(SetCentre, FUNC_BlueprintCallable, "Value")
	void SetCentre(FVector2D Value);
	UFUNCTION(GetAngle, FUNC_BlueprintCallable)
	float GetAngle() const { return Angle; }
	UFUNCTION(SetAngle, FUNC_BlueprintCallable, "Value")
	void SetAngle(float Value);
	UFUNCTION(GetCount, FUNC_BlueprintCallable)
	int32 GetCount() const { return Count; }
	UFUNCTION(SetCount, FUNC_BlueprintCallable, "Value")
	void SetCount(int32 Value);
	UFUNCTION(GetGrain, FUNC_BlueprintCallable)
	float GetGrain() const { return Grain; }
	UFUNCTION(SetGrain, FUNC_BlueprintCallable, "Value")
	void SetGrain(float Value);
	UFUNCTION(GetSeed, FUNC_BlueprintCallable)
	int32 GetSeed() const { return Seed; }
	UFUNCTION(SetSeed, FUNC_BlueprintCallable, "Value")
	void SetSeed(int32 Value);
	UFUNCTION(SetTexture, FUNC_BlueprintCallable, "Value", "InChannel")
	void SetTexture(UTexture* Value, EVessaClipMaskChannel InChannel);
	UFUNCTION(IsFullyShown, FUNC_BlueprintCallable)
	bool IsFullyShown() const;
	UFUNCTION(IsFullyHidden, FUNC_BlueprintCallable)
	bool IsFullyHidden() const;
	// Builds the mask for the current settings and puts it on the widget, or takes it off when the
	// widget is fully shown.
	UFUNCTION(Refresh, FUNC_BlueprintCallable)
	void Refresh();

	UFUNCTION(PlayFromTo, FUNC_BlueprintCallable, "InFrom", "InTo", "InDuration", "InEase")
	UVessaTweener* PlayFromTo(float InFrom, float InTo, float InDuration, EVessaTweenEase InEase);
	UFUNCTION(PlayForward, FUNC_BlueprintCallable, "InDuration", "InEase")
	UVessaTweener* PlayForward(float InDuration, EVessaTweenEase InEase);
	UFUNCTION(PlayBackward, FUNC_BlueprintCallable, "InDuration", "InEase")
	UVessaTweener* PlayBackward(float InDuration, EVessaTweenEase InEase);
	// Kills the running tween without its completion.
	UFUNCTION(Stop, FUNC_BlueprintCallable)
	void Stop();

	UFUNCTION(FindOrAdd, FUNC_Static | FUNC_BlueprintCallable, "InWidget")
	static UVessaMaskTransition* FindOrAdd(UVessaWidget* InWidget);
	// Hides InFrom while revealing InTo with one tween; either widget may be missing.
	UFUNCTION(CrossFade, FUNC_Static | FUNC_BlueprintCallable, "InFrom", "InTo", "InPreset", "InDuration", "InEase")
	static UVessaTweener* CrossFade(UVessaWidget* InFrom, UVessaWidget* InTo, EVessaMaskTransitionPreset InPreset, float InDuration,
		EVessaTweenEase InEase);
	// Covers the viewport with a colour layer ("ScreenTransition"), fires OnCovered, holds, then
	// uncovers, takes the layer away and fires OnFinished.
	UFUNCTION(PlayScreenTransition, FUNC_Static | FUNC_BlueprintCallable, "WorldContextObject", "InPreset", "InCoverSeconds", "InHoldSeconds",
		"InUncoverSeconds", "OnCovered", "OnFinished", "InColour", "InSortOrder")
	static UVessaMaskTransition* PlayScreenTransition(UObject* WorldContextObject, EVessaMaskTransitionPreset InPreset, float InCoverSeconds,
		float InHoldSeconds, float InUncoverSeconds, FVessaScreenTransitionEvent OnCovered, FVessaScreenTransitionEvent OnFinished,
		FLinearColor InColour, int32 InSortOrder);

	// The mask that hides the whole widget and lets no hit through.
	static FVessaClipMask HideAllMask();
	// The mask for a widget of that size; false when none can be made (a zero size, or a texture
	// preset without a texture).
	bool BuildMask(float Width, float Height, FVessaClipMask& OutMask);
	// The generated order texture of the checker, ink and shatter presets, remade only when what
	// it depends on changed; none for the other presets.
	UTexture2D* GetOrderTexture(float Width, float Height);
	UTexture2D* GetGeneratedOrderTexture() const { return OrderTexture; }
	bool IsMaskInstalled() const { return bMaskInstalled; }
	const FVessaClipMask& GetInstalledMask() const { return InstalledMask; }
	UVessaTweener* GetRunningTweener() const { return RunningTweener.Get(); }

	void OnRegister() override;
	void OnUnregister() override;
	void OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged) override;

protected:
	void KillRunningTweener();
	// Sets Progress (clamped) and refreshes when it changed.
	void ApplyProgress(float Value);
	void TakeMaskOff();

	UPROPERTY(bEnabled, CPF_Edit)
	bool bEnabled = true;
	UPROPERTY(Progress, CPF_Edit)
	float Progress = 1.0f;
	UPROPERTY(Preset, CPF_Edit)
	EVessaMaskTransitionPreset Preset = EVessaMaskTransitionPreset::Wipe;
	UPROPERTY(Softness, CPF_Edit)
	float Softness = 0.08f;
	UPROPERTY(bInvert, CPF_Edit)
	bool bInvert = false;
	UPROPERTY(bReverse, CPF_Edit)
	bool bReverse = false;
	UPROPERTY(Centre, CPF_Edit)
	FVector2D Centre = FVector2D(0.5, 0.5);
	UPROPERTY(Angle, CPF_Edit)
	float Angle = 0.0f;
	UPROPERTY(Count, CPF_Edit)
	int32 Count = 8;
	UPROPERTY(Grain, CPF_Edit)
	float Grain = 4.0f;
	UPROPERTY(Seed, CPF_Edit)
	int32 Seed = 0;
	UPROPERTY(Texture, CPF_Edit)
	TObjectPtr<UTexture> Texture;
	UPROPERTY(Channel, CPF_Edit)
	EVessaClipMaskChannel Channel = EVessaClipMaskChannel::Red;
	UPROPERTY(bHitTestMask, CPF_Edit)
	bool bHitTestMask = true;
	UPROPERTY(OrderTexture, CPF_Transient)
	TObjectPtr<UTexture2D> OrderTexture;

	int32 OrderTextureKey = 0;
	// The widget holds a pointer to this record while the mask is on it.
	FVessaClipMask InstalledMask;
	bool bMaskInstalled = false;
	TWeakObjectPtr<UVessaWidget> InstalledOn;
	TWeakObjectPtr<UVessaTweener> RunningTweener;
};
