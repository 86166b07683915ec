#pragma once
// UVessaNiagaraTrigger: wires a widget's clicks, pointer enter and exit and a progress
// widget's "Percent" reaching full to actions of a UI particle element, without script.
#include "Core/VessaUIBehaviour.h"
#include "Event/VessaPointerClickInterface.h"
#include "Event/VessaPointerEnterExitInterface.h"
#include "VessaNiagaraTypes.h"

class UVessaNiagaraSystem;
class UVessaPointerEventData;
class UVessaWidget;

class VESSAGUINIAGARA_API UVessaNiagaraTrigger : public UVessaUIBehaviour, public IVessaPointerClickInterface, public IVessaPointerEnterExitInterface
{
	UCLASS_BODY(UVessaNiagaraTrigger, UVessaUIBehaviour, VessaGUINiagara)
	IMPLEMENTS_INTERFACE(IVessaPointerClickInterface)
	IMPLEMENTS_INTERFACE(IVessaPointerEnterExitInterface)

public:
	UVessaNiagaraTrigger();

	UPROPERTY(SystemWidget, CPF_Edit | CPF_BlueprintVisible)
	TObjectPtr<UVessaWidget> SystemWidget;
	UPROPERTY(OnClick, CPF_Edit | CPF_BlueprintVisible)
	EVessaNiagaraTriggerAction OnClick = EVessaNiagaraTriggerAction::BurstAtPointer;
	UPROPERTY(OnEnter, CPF_Edit | CPF_BlueprintVisible)
	EVessaNiagaraTriggerAction OnEnter = EVessaNiagaraTriggerAction::None;
	UPROPERTY(OnExit, CPF_Edit | CPF_BlueprintVisible)
	EVessaNiagaraTriggerAction OnExit = EVessaNiagaraTriggerAction::None;
	UPROPERTY(FlightTarget, CPF_Edit | CPF_BlueprintVisible)
	TObjectPtr<UVessaWidget> FlightTarget;
	UPROPERTY(FlightTargetName, CPF_Edit | CPF_BlueprintVisible)
	FName FlightTargetName;
	UPROPERTY(ProgressWidget, CPF_Edit | CPF_BlueprintVisible)
	TObjectPtr<UVessaWidget> ProgressWidget;
	UPROPERTY(ProgressWidgetName, CPF_Edit | CPF_BlueprintVisible)
	FName ProgressWidgetName;
	UPROPERTY(OnProgressFull, CPF_Edit | CPF_BlueprintVisible)
	EVessaNiagaraTriggerAction OnProgressFull = EVessaNiagaraTriggerAction::BurstAtCentre;
	UPROPERTY(ClickAddsProgress, CPF_Edit | CPF_BlueprintVisible)
	float ClickAddsProgress = 0.0f;

	UFUNCTION(Fire, FUNC_BlueprintCallable, "InAction")
	void Fire(EVessaNiagaraTriggerAction InAction);
	UFUNCTION(FindSystem, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	UVessaNiagaraSystem* FindSystem() const;

	bool OnPointerClick_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerEnter_Implementation(UVessaPointerEventData* EventData) override;
	bool OnPointerExit_Implementation(UVessaPointerEventData* EventData) override;
	void Tick(float DeltaTime) override;

	static UVessaNiagaraSystem* FindSystemInWidget(UVessaWidget* Widget);
	UVessaWidget* FindWidgetByName(FName Name) const;
	FVector2D GetPointerLocalPosition(const UVessaPointerEventData* EventData) const;
	// The progress widget's "Percent" when it is a 32-bit float property; false without one.
	bool ReadProgressPercent(float& OutValue) const;

private:
	UVessaWidget* FindProgressWidget() const;

	FVector2D PointerPosition = FVector2D::ZeroVector;
	bool bPointerKnown = false;
	bool bWasFull = false;
};

// The types this class reflects references to.
#include "Core/VessaWidget.h"

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "VessaNiagaraSystem.h"
