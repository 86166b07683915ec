#pragma once
// The game's viewport: headless here, with a size and a DPI scale.
#include "CoreMinimal.h"
#include "SceneView.h"
#include "UnrealClient.h"
#include "InputCoreTypes.h"
#include "Delegates/Delegate.h"
#include "UObject/Object.h"
#include "Widgets/SViewport.h"

class UGameInstance;
class UWorld;
class ULocalPlayer;
class FGameViewportInput;

// A key as it reaches the viewport: the controller id is the local player's.
struct FInputKeyEventArgs
{
	FInputKeyEventArgs() = default;
	FInputKeyEventArgs(FViewport* InViewport, int32 InControllerId, const FKey& InKey, EInputEvent InEvent, float InAmountDepressed = 1.0f,
		bool bInIsTouchEvent = false)
		: Viewport(InViewport), ControllerId(InControllerId), Key(InKey), Event(InEvent), AmountDepressed(InAmountDepressed),
		  bIsTouchEvent(bInIsTouchEvent)
	{
	}
	bool IsGamepad() const { return Key.IsGamepadKey(); }
	FViewport* Viewport = nullptr;
	int32 ControllerId = 0;
	FKey Key;
	EInputEvent Event = IE_Pressed;
	float AmountDepressed = 1.0f;
	bool bIsTouchEvent = false;
};

// The in-game console; closed, it takes nothing.
class UConsole : public UObject
{
	UCLASS_BODY(UConsole, UObject, Engine)

public:
	virtual bool InputKey(int32 /*ControllerId*/, const FKey& /*Key*/, EInputEvent /*Event*/, float /*AmountDepressed*/, bool /*bGamepad*/)
	{
		return false;
	}
	virtual bool InputChar(int32 /*ControllerId*/, const FString& /*Character*/) { return false; }
};

// What decides, instead of Slate, whether a Slate user's focus may leave the game viewport for
// the destination widget: true keeps it (Slate does not navigate).
using FCustomNavigationHandler = TDelegate<bool(const uint32, TSharedPtr<SWidget>)>;

// Each client frame draws the world into the viewport, one view per local player in its part
// of it; a dedicated server and a client started with -nullrhi draw nothing.
class UGameViewportClient : public UObject, public FViewportClient
{
	UCLASS_BODY(UGameViewportClient, UObject, Engine)

public:
	void GetViewportSize(FVector2D& OutViewportSize) const { OutViewportSize = FVector2D(ViewportSize.X, ViewportSize.Y); }
	FIntPoint GetViewportSizeInt() const { return ViewportSize; }
	// A new size raises the engine's viewport-resized event.
	ENGINE_API void SetViewportSize(FIntPoint InSize);
	float GetDPIScale() const { return DPIScale; }
	void SetDPIScale(float InScale) { DPIScale = InScale; }
	UWorld* GetWorld() const override { return World; }
	UGameInstance* GetGameInstance() const { return GameInstance; }
	void Init(UGameInstance* InGameInstance, UWorld* InWorld)
	{
		GameInstance = InGameInstance;
		World = InWorld;
		CreateGameViewportWidget();
	}
	void SetWorld(UWorld* InWorld) { World = InWorld; }

	// Builds this frame's view family and hands it to the renderer.
	void Draw();

	// Input --------------------------------------------------------------------------------------
	// What the game viewport widget hands on: keys, axes and touches go to the controller of
	// the local player with that controller id (the console first); false when nobody took it.
	ENGINE_API virtual bool InputKey(const FInputKeyEventArgs& EventArgs);
	ENGINE_API virtual bool InputAxis(FViewport* InViewport, int32 ControllerId, FKey Key, float Delta, float DeltaTime, int32 NumSamples = 1,
		bool bGamepad = false);
	ENGINE_API virtual bool InputChar(FViewport* InViewport, int32 ControllerId, TCHAR Character);
	ENGINE_API virtual bool InputTouch(FViewport* InViewport, int32 ControllerId, uint32 Handle, ETouchType::Type Type, const FVector2D& TouchLocation,
		float Force, uint32 TouchpadIndex = 0);
	// Slate wants to move the user's focus off the viewport: the custom handler decides when
	// one is bound, else Slate may.
	ENGINE_API virtual bool HandleNavigation(const uint32 InUserIndex, TSharedPtr<SWidget> InDestination);
	void SetCustomNavigationEvent(FCustomNavigationHandler InCustomNavigationEvent) { CustomNavigationEvent = std::move(InCustomNavigationEvent); }
	FCustomNavigationHandler& OnNavigation() { return CustomNavigationEvent; }
	// While set, input reaches only the console.
	virtual bool IgnoreInput() { return bIgnoreInput; }
	void SetIgnoreInput(bool bInIgnoreInput) { bIgnoreInput = bInIgnoreInput; }
	UPROPERTY(ViewportConsole, CPF_Transient)
	TObjectPtr<UConsole> ViewportConsole;
	// The mouse in viewport pixels (whole pixels, as the platform reports them); false when
	// the cursor is outside the viewport or there is no application to ask.
	ENGINE_API bool GetMousePosition(FVector2D& MousePosition) const;
	// The mouse in viewport-local whole pixels wherever it is (negative or beyond the size
	// outside); false only when there is no application or viewport widget to ask.
	ENGINE_API bool GetViewportMousePosition(FIntPoint& OutPosition) const;
	// Moves the application's cursor to those viewport-local whole pixels; false when there is
	// no application or viewport widget to place it by.
	ENGINE_API bool SetViewportMousePosition(const FIntPoint& Position);
	// The widget that shows the game, made with the client while a Slate application runs.
	TSharedPtr<SViewport> GetGameViewportWidget() const { return GameViewportWidget; }
	ENGINE_API void CreateGameViewportWidget();
	// Widgets shown over the game in the viewport's window, higher orders above lower ones
	// (equal orders in the order they came); they sit right over the game, under the window's
	// other widgets. Without a window yet they wait and are placed when the widget is made.
	ENGINE_API void AddViewportWidgetContent(TSharedRef<SWidget> ViewportContent, const int32 ZOrder = 0);
	ENGINE_API void RemoveViewportWidgetContent(TSharedRef<SWidget> ViewportContent);
	// The local player with that controller id, else null.
	ENGINE_API ULocalPlayer* FindLocalPlayerByControllerId(int32 ControllerId) const;
	// The picture; null until the first frame drew.
	FViewport* Viewport = nullptr;
	FEngineShowFlags EngineShowFlags = FEngineShowFlags(ESFIM_Game);
	EViewModeIndex ViewModeIndex = VMI_Lit;

protected:
	void BeginDestroy() override;

private:
	void UpdateGameViewportWidgetGeometry();
	void PlaceViewportWidgetContent();

	struct FViewportContent
	{
		TSharedRef<SWidget> Widget;
		int32 ZOrder = 0;
	};
	TArray<FViewportContent> ViewportContent;

	FCustomNavigationHandler CustomNavigationEvent;
	TSharedPtr<SViewport> GameViewportWidget;
	TSharedPtr<FGameViewportInput> GameViewportInput;
	bool bIgnoreInput = false;
	FIntPoint ViewportSize = FIntPoint(1920, 1080);
	float DPIScale = 1.0f;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
};
