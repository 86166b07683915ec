/*
 * Holds a bar's percent, fill direction, target widget and marquee settings as editable fields,
 * with the fill computed from that state by a private update that takes no arguments. The fields
 * are public, so assigning one directly runs no setter code and sends no change event by itself.
 */
#pragma once
// UUIProgressBar: fills its fill widget by the anchors to a percent, or runs a marquee span across
// it; it ticks only while the marquee runs.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

UENUM(EUIProgressBarFillType, uint8, VessaGUIControls, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FUIProgressChangedEvent, float, Percent);

class UUIProgressBar : public UVessaUIBehaviour
{
	UCLASS_BODY(UUIProgressBar, UVessaUIBehaviour, VessaGUIControls)

public:
	UUIProgressBar();

	void Awake() override;
	void Tick(float DeltaTime) override;

	UFUNCTION(GetPercent, FUNC_BlueprintCallable)
	float GetPercent() const { return Percent; }
	UFUNCTION(GetFillType, FUNC_BlueprintCallable)
	EUIProgressBarFillType GetFillType() const { return FillType; }
	// The widget is held weakly, so this returns null when none is set or once it has been
	// destroyed; callers must check.
	UFUNCTION(GetFillWidget, FUNC_BlueprintCallable)
	UVessaWidget* GetFillWidget() const { return FillWidget.Get(); }
	UFUNCTION(SetPercent, FUNC_BlueprintCallable, "Value")
	void SetPercent(float Value);
	UFUNCTION(SetFillType, FUNC_BlueprintCallable, "Value")
	void SetFillType(EUIProgressBarFillType Value);
	UFUNCTION(SetFillWidget, FUNC_BlueprintCallable, "Value")
	void SetFillWidget(UVessaWidget* Value);
	UFUNCTION(SetIsMarquee, FUNC_BlueprintCallable, "Value")
	void SetIsMarquee(bool Value);
	bool IsMarquee() const { return bIsMarquee; }
	float GetMarqueePhase() const { return MarqueePhase; }
	// Width and speed are only stored here: nothing is redrawn at the call, and the new value
	// counts when the fill is next worked out.
	void SetMarqueeWidth(float Value) { MarqueeWidth = Value; }
	void SetMarqueeSpeed(float Value) { MarqueeSpeed = Value; }

	UPROPERTY(Percent, CPF_Edit)
	float Percent = 0.f;
	UPROPERTY(FillWidget, CPF_Edit)
	TWeakObjectPtr<UVessaWidget> FillWidget;
	UPROPERTY(FillType, CPF_Edit)
	EUIProgressBarFillType FillType = EUIProgressBarFillType::LeftToRight;
	UPROPERTY(bIsMarquee, CPF_Edit)
	bool bIsMarquee = false;
	UPROPERTY(MarqueeWidth, CPF_Edit)
	float MarqueeWidth = 0.25f;
	UPROPERTY(MarqueeSpeed, CPF_Edit)
	float MarqueeSpeed = 0.75f;
	UPROPERTY(OnPercentChanged, CPF_BlueprintAssignable)
	FUIProgressChangedEvent OnPercentChanged;

private:
	void UpdateFill();

	// Runtime state outside reflection, so it is neither editable nor serialized with the
	// properties and starts at zero in each new bar.
	float MarqueePhase = 0.f;
};
