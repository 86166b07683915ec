#pragma once
// AVessaEnhancedInputEventSystemActor: the standalone actor with its pointer buttons and wheel
// taken from four enhanced-input actions, and a mapping context added for its player while
// it plays. Touch, keys, axes and AnyKey stay legacy bindings.
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "InputAction.h"
#include "InputMappingContext.h"
#include "VessaStandaloneInputEventSystemActor.h"

class UInputAction;
class UInputMappingContext;
class UEnhancedInputLocalPlayerSubsystem;
struct FInputActionInstance;
struct FInputActionValue;

class AVessaEnhancedInputEventSystemActor : public AVessaStandaloneInputEventSystemActor
{
	UCLASS_BODY(AVessaEnhancedInputEventSystemActor, AVessaStandaloneInputEventSystemActor, VessaGUIInput, TEXT("Engine"))

public:
	AVessaEnhancedInputEventSystemActor();
	~AVessaEnhancedInputEventSystemActor() override;
	void BeginPlay() override;
	void EndPlay(EEndPlayReason::Type Reason) override;
	void Tick(float DeltaSeconds) override;
	void BindPointerInput() override;

	// Reports the device of the first key mapped to the action that is down on the player, else of
	// the first one pressed or let go this frame (a release and a tap within a frame note too).
	void ReportActionKeyDevice(const UInputAction* Action);

	UPROPERTY(MappingContext, CPF_Edit)
	TObjectPtr<UInputMappingContext> MappingContext;
	UPROPERTY(MappingContextPriority, CPF_Edit)
	int32 MappingContextPriority = 0;
	UPROPERTY(TriggerLeftAction, CPF_Edit)
	TObjectPtr<UInputAction> TriggerLeftAction;
	UPROPERTY(TriggerRightAction, CPF_Edit)
	TObjectPtr<UInputAction> TriggerRightAction;
	UPROPERTY(TriggerMiddleAction, CPF_Edit)
	TObjectPtr<UInputAction> TriggerMiddleAction;
	UPROPERTY(MouseWheelAction, CPF_Edit)
	TObjectPtr<UInputAction> MouseWheelAction;

private:
	UEnhancedInputLocalPlayerSubsystem* FindEnhancedInputSubsystem() const;
	void OnPointerAction(const FInputActionInstance& Instance, EVessaUIMouseButtonType Button);
	void OnWheelAction(const FInputActionValue& Value);
	void FeedMousePosition();
	void OnWorldTickStart(UWorld* World, ELevelTick TickType, float DeltaSeconds);

	FDelegateHandle PauseFeedHandle;
};
