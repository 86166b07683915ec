#pragma once
// FVessaUISlateInputSource feeds the UI's input users straight from the application. As an
// input pre-processor it sees every pointer, wheel, key and analog event before the
// application's widgets do: it maps the event's Slate user to a UI user and its position to
// the game viewport's pixels, skips what falls outside the viewport or on other application
// widgets, hands the rest to the input user and tells the application whether the UI consumed
// it. Every release it forwards matches a press it forwarded; losing the foreground releases
// everything it holds.
#include "CoreMinimal.h"
#include "Core/VessaGUISettings.h"
#include "Framework/Application/IInputProcessor.h"
#include "Templates/Function.h"
#include "UObject/WeakObjectPtr.h"

class UVessaUIInputSubsystem;
class UVessaUIInputUser;

class FVessaUISlateInputSource : public IInputProcessor
{
public:
	// Replaceable steps: each, when bound, stands in for the application and game viewport.
	// Screen position to viewport pixels; answers whether the position lies on the viewport.
	using FScreenToViewport = TFunction<bool(const FVector2D& ScreenPosition, FVector2D& OutViewportPosition)>;
	// Slate user to UI user index; -1 ignores the event.
	using FMapSlateUser = TFunction<int32(int32 SlateUserIndex)>;
	// Whether another application widget covers the viewport at the screen position.
	using FIsBlocked = TFunction<bool(const FVector2D& ScreenPosition, int32 SlateUserIndex)>;
	// Whether a key event belongs to the game.
	using FShouldHandleKey = TFunction<bool(const FKeyEvent& Event)>;
	// Whether that Slate user's mouse lies inside the game viewport.
	using FIsMouseInside = TFunction<bool(int32 SlateUserIndex)>;

	explicit FVessaUISlateInputSource(UVessaUIInputSubsystem* InSubsystem);
	~FVessaUISlateInputSource() override;
	FVessaUISlateInputSource(const FVessaUISlateInputSource&) = delete;
	FVessaUISlateInputSource& operator=(const FVessaUISlateInputSource&) = delete;

	void Tick(const float DeltaTime, FSlateApplication& SlateApp, TSharedRef<ICursor> Cursor) override;
	bool HandleKeyDownEvent(FSlateApplication& SlateApp, const FKeyEvent& Event) override;
	bool HandleKeyUpEvent(FSlateApplication& SlateApp, const FKeyEvent& Event) override;
	bool HandleAnalogInputEvent(FSlateApplication& SlateApp, const FAnalogInputEvent& Event) override;
	bool HandleMouseMoveEvent(FSlateApplication& SlateApp, const FPointerEvent& Event) override;
	bool HandleMouseButtonDownEvent(FSlateApplication& SlateApp, const FPointerEvent& Event) override;
	bool HandleMouseButtonUpEvent(FSlateApplication& SlateApp, const FPointerEvent& Event) override;
	// Slate's double click is a second press; the input user counts clicks itself.
	bool HandleMouseButtonDoubleClickEvent(FSlateApplication& SlateApp, const FPointerEvent& Event) override;
	bool HandleMouseWheelOrGestureEvent(FSlateApplication& SlateApp, const FPointerEvent& Event, const FPointerEvent* GestureEvent) override;
	bool HandleMotionDetectedEvent(FSlateApplication&, const FMotionEvent&) override { return false; }
	const TCHAR* GetDebugName() const override { return TEXT("VessaUISlateInputSource"); }

	// The application went to the background (false): every press and key taken through the
	// source is released. Becoming active again changes nothing.
	void HandleApplicationActivationChanged(bool bActive);

	// Stick scrolling for every user with a stored right-stick value; the tick's second half.
	void TickStickScroll(float DeltaTime);
	// Releases the UI's mouse hover when the application's mouse has left the game viewport.
	void CheckMouseLeave(int32 SlateUserIndex);

	bool IsPressTracked(int32 UserIndex, int32 PointerID) const { return TrackedPresses.Contains(FPress{UserIndex, PointerID}); }
	bool IsKeyHeld(int32 UserIndex, const FKey& Key) const { return HeldKeys.Contains(FHeldKey{UserIndex, Key}); }
	bool GetRightStick(int32 UserIndex, FVector2D& OutValue) const;

	FScreenToViewport ScreenToViewport;
	FMapSlateUser MapSlateUser;
	FIsBlocked IsBlockedByWidget;
	FShouldHandleKey ShouldHandleKey;
	FIsMouseInside IsMouseInsideViewport;
	EVessaUIInputConsumePolicy ConsumePolicy = EVessaUIInputConsumePolicy::Never;

private:
	struct FPress
	{
		int32 UserIndex = 0;
		int32 PointerID = 0;
		bool operator==(const FPress& Other) const { return UserIndex == Other.UserIndex && PointerID == Other.PointerID; }
		friend uint32 GetTypeHash(const FPress& P) { return HashCombine(GetTypeHash(P.UserIndex), GetTypeHash(P.PointerID)); }
	};
	struct FHeldKey
	{
		int32 UserIndex = 0;
		FKey Key;
		bool operator==(const FHeldKey& Other) const { return UserIndex == Other.UserIndex && Key == Other.Key; }
		friend uint32 GetTypeHash(const FHeldKey& K) { return HashCombine(GetTypeHash(K.UserIndex), GetTypeHash(K.Key)); }
	};
	struct FStick
	{
		double X = 0.0;
		double Y = 0.0;
	};
	// What the pointer handlers share: the user and the event's place on the viewport.
	struct FPointerContext
	{
		UVessaUIInputSubsystem* Subsystem = nullptr;
		UVessaUIInputUser* User = nullptr;
		int32 UserIndex = -1;
		FVector2D Position = FVector2D(0, 0);
		bool bUnderViewport = false;
	};

	bool PreparePointer(const FPointerEvent& Event, bool bPauseTest, FPointerContext& Out) const;
	int32 MapUser(int32 SlateUserIndex) const;
	bool IsGamePausedForUI() const;
	bool ConvertPosition(const FVector2D& ScreenPosition, FVector2D& OutPosition, bool& bOutUnder) const;
	bool IsBlocked(const FVector2D& ScreenPosition, int32 SlateUserIndex) const;
	bool ShouldHandle(const FKeyEvent& Event) const;
	bool IsPressConsumed(UVessaUIInputUser* User, int32 PointerID) const;
	bool HandlePress(const FPointerEvent& Event);

	TWeakObjectPtr<UVessaUIInputSubsystem> Subsystem;
	FDelegateHandle ActivationHandle;
	TSet<FPress> TrackedPresses;
	TSet<FPress> ConsumedPresses;
	TSet<FHeldKey> HeldKeys;
	TSet<FHeldKey> ConsumedKeys;
	TMap<int32, FStick> RightSticks;
};
