#pragma once
// AVessaStandaloneInputEventSystemActor: an event-system actor with the standalone input
// module that binds the engine's legacy input on its own input component: mouse buttons and
// axes, the wheel, touch, the gamepad axes and every key of the UI's key configuration. Back
// keys and any other key arrive through the AnyKey binding.
#include "CoreMinimal.h"
#include "Containers/Set.h"
#include "InputCoreTypes.h"
#include "VessaEventSystemActor.h"
#include "VessaStandaloneInputModule.h"
#include "VessaUIInputTypes.h"

class UVessaStandaloneInputModule;
class UVessaUIInputUser;

class AVessaStandaloneInputEventSystemActor : public AVessaEventSystemActor
{
	UCLASS_BODY(AVessaStandaloneInputEventSystemActor, AVessaEventSystemActor, VessaGUIInput, TEXT("Engine"))

public:
	AVessaStandaloneInputEventSystemActor();
	~AVessaStandaloneInputEventSystemActor() override;
	void BeginPlay() override;
	void PostInitializeComponents() override;

	virtual void SetupInputBindings();
	virtual void BindPointerInput();
	virtual void BindNavigationInput();
	virtual void BindAnyKey();
	// The key's direction from the key configuration; Shift turns Next into Prev and back,
	// and Ctrl, Alt or Cmd held with it makes either of them None.
	virtual EVessaUINavigationDirection GetNavigationDirection(const FKey& Key);

	// A key from the bindings: pressed keys go to their kind's routing, releases to the
	// routing that took the press. Modifier releases alone route nothing.
	void RouteBoundKey(const FKey& Key, bool bPressed);
	void ProcessKeyPress(const FKey& Key, bool bPressed) { RouteBoundKey(Key, bPressed); }

	UVessaStandaloneInputModule* GetInputModule() const { return InputModule; }
	const TSet<FKey>& GetBoundKeys() const { return BoundKeys; }

	UPROPERTY(bConsumeBoundInput, CPF_Edit)
	bool bConsumeBoundInput = false;

protected:
	UPROPERTY(InputModule, CPF_Edit | CPF_EditConst | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UVessaStandaloneInputModule> InputModule;

public:
	UPROPERTY(GamepadScrollSpeed, CPF_Edit)
	float GamepadScrollSpeed = 1500.f;

protected:
	// The keys the last binding bound, each once.
	TSet<FKey> BoundKeys;

	// True while the world is paused and the screen UI follows the pause.
	bool IsInputBlocked() const;
	// True while a Slate input source feeds this world's UI instead of the bindings.
	bool IsSlateInputActive() const;
	UVessaUIInputUser* GetInputUser() const;
	void NoteKey(const FKey& Key);
	template <typename TBinding>
	TBinding& Configure(TBinding& Binding)
	{
		Binding.bConsumeInput = bConsumeBoundInput;
		Binding.bExecuteWhenPaused = true;
		return Binding;
	}

	// Handlers of the legacy bindings.
	void OnMouseButtonPressed(FKey Key);
	void OnMouseButtonReleased(FKey Key);
	void OnMouseAxis2D(FVector Value);
	void OnMouseWheelAxis(float Value);
	void OnTouchPressed(ETouchIndex::Type Finger, FVector Location);
	void OnTouchReleased(ETouchIndex::Type Finger, FVector Location);
	void OnTouchMoved(ETouchIndex::Type Finger, FVector Location);
	void OnBoundKeyPressed(FKey Key);
	void OnBoundKeyReleased(FKey Key);
	void OnAnyKeyPressed(FKey Key);
	void OnAnyKeyReleased(FKey Key);
	void OnGamepadAxis(float Value, FKey Key);
};
