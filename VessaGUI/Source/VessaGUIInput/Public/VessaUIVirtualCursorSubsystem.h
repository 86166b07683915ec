#pragma once
// UVessaUIVirtualCursorSubsystem: lets a gamepad drive the pointer. A small cursor on the
// user's screen root follows the left stick, its position replaces the mouse position in the
// user's standalone input module, and a confirm key presses and releases the pointer there,
// so hover, press, click and drag work as with a mouse.
#include "CoreMinimal.h"
#include "Core/VessaUIManagerTeardownListener.h"
#include "Core/VessaWidget.h"
#include "Subsystems/WorldSubsystem.h"
#include "UserWidget/VessaUserWidget.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaUIInputTypes.h"

class IVessaUITextInputTarget;
class UVessaStandaloneInputModule;

struct FVessaUIVirtualCursorUserState
{
	USTRUCT_BODY(FVessaUIVirtualCursorUserState, VessaGUIInput)

	bool bActive = false;
	// Viewport pixels.
	FVector2D Position = FVector2D(0, 0);
	bool bConfirmPressed = false;
	UPROPERTY(CursorHolder)
	TObjectPtr<UVessaWidget> CursorHolder;
	UPROPERTY(CursorWidget)
	TObjectPtr<UVessaUserWidget> CursorWidget;
};

class UVessaUIVirtualCursorSubsystem : public UTickableWorldSubsystem, public IVessaUIManagerTeardownListener
{
	UCLASS_BODY(UVessaUIVirtualCursorSubsystem, UTickableWorldSubsystem, VessaGUIInput)

public:
	UFUNCTION(Get, FUNC_BlueprintCallable | FUNC_Static, "WorldContextObject")
	static UVessaUIVirtualCursorSubsystem* Get(const UObject* WorldContextObject);

	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;
	int32 GetTeardownPriority() const override { return 300; }
	void OnUIManagerTeardown(UWorld* World) override;
	void Tick(float DeltaTime) override;

	UFUNCTION(ActivateVirtualCursorForUser, FUNC_BlueprintCallable, "InUserIndex")
	void ActivateVirtualCursorForUser(int32 InUserIndex);
	UFUNCTION(DeactivateVirtualCursorForUser, FUNC_BlueprintCallable, "InUserIndex")
	void DeactivateVirtualCursorForUser(int32 InUserIndex);
	UFUNCTION(ActivateVirtualCursor, FUNC_BlueprintCallable)
	void ActivateVirtualCursor() { ActivateVirtualCursorForUser(0); }
	UFUNCTION(DeactivateVirtualCursor, FUNC_BlueprintCallable)
	void DeactivateVirtualCursor() { DeactivateVirtualCursorForUser(0); }
	UFUNCTION(IsVirtualCursorActiveForUser, FUNC_BlueprintCallable, "InUserIndex")
	bool IsVirtualCursorActiveForUser(int32 InUserIndex) const;
	UFUNCTION(IsVirtualCursorActive, FUNC_BlueprintCallable)
	bool IsVirtualCursorActive() const { return IsVirtualCursorActiveForUser(0); }
	// Kept after deactivation; (0, 0) for a user that never had a cursor.
	UFUNCTION(GetVirtualCursorPositionForUser, FUNC_BlueprintCallable, "InUserIndex")
	FVector2D GetVirtualCursorPositionForUser(int32 InUserIndex) const;
	UFUNCTION(GetVirtualCursorPosition, FUNC_BlueprintCallable)
	FVector2D GetVirtualCursorPosition() const { return GetVirtualCursorPositionForUser(0); }
	UFUNCTION(SetConfirmPressedForUser, FUNC_BlueprintCallable, "InUserIndex", "bInPressed")
	void SetConfirmPressedForUser(int32 InUserIndex, bool bInPressed);
	UFUNCTION(SetConfirmPressed, FUNC_BlueprintCallable, "bInPressed")
	void SetConfirmPressed(bool bInPressed) { SetConfirmPressedForUser(0, bInPressed); }

	const FVessaUIVirtualCursorUserState* FindUserState(int32 UserIndex) const { return UserStates.Find(UserIndex); }

	// The world's frame time when above 0, else the fallback.
	static float GetUIFrameSeconds(const UObject* WorldContextObject, float FallbackSeconds);
	UVessaStandaloneInputModule* GetStandaloneModuleForUser(int32 UserIndex) const;
	static IVessaUITextInputTarget* GetFocusedTextInputTarget(const UObject* WorldContextObject, int32 UserIndex);

private:
	void HandleInputDeviceChanged(int32 UserIndex, EVessaUIInputDevice Device);
	void UpdateCursorVisual(FVessaUIVirtualCursorUserState& State);
	void TeardownWorldUI();

	TWeakObjectPtr<UObject> InputSubsystem;
	FDelegateHandle DeviceChangedHandle;
	UPROPERTY(UserStates, CPF_Transient)
	TMap<int32, FVessaUIVirtualCursorUserState> UserStates;
	bool bTornDown = false;
};
