#pragma once
// UVessaGameViewportClient: the game viewport client the project runs with. It keeps Slate's
// navigation from leaving the UI while the UI has something to navigate, hands typed
// characters to the UI first, and lets input through to the player controllers while the
// UI-only input mode of the input-mode library is on.
#include "CoreMinimal.h"
#include "Engine/GameViewportClient.h"
#include "UObject/WeakObjectPtr.h"

class APlayerController;

class UVessaGameViewportClient : public UGameViewportClient
{
	UCLASS_BODY(UVessaGameViewportClient, UGameViewportClient, VessaGUIInput, TEXT("Engine"))

public:
	~UVessaGameViewportClient() override;

	bool InputKey(const FInputKeyEventArgs& EventArgs) override;
	bool InputAxis(FViewport* InViewport, int32 ControllerId, FKey Key, float Delta, float DeltaTime, int32 NumSamples = 1,
		bool bGamepad = false) override;
	bool InputChar(FViewport* InViewport, int32 ControllerId, TCHAR Character) override;
	bool InputTouch(FViewport* InViewport, int32 ControllerId, uint32 Handle, ETouchType::Type Type, const FVector2D& TouchLocation,
		float Force, uint32 TouchpadIndex = 0) override;
	bool HandleNavigation(const uint32 InUserIndex, TSharedPtr<SWidget> InDestination) override;

	// The UI-only input mode: move and look input of the controller are switched off once,
	// and on again when the mode ends.
	void BeginUIOnlyInput(APlayerController* Controller);
	void EndUIOnlyInput();

	bool bUIOnlyInput = false;
	TWeakObjectPtr<APlayerController> UIOnlyController;

private:
	// Runs the base handler with ignore-input lifted while the UI-only mode is on.
	template <typename FCall>
	bool RunLettingInputThrough(FCall&& Call);
};
