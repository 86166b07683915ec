#pragma once
// FSlateApplication: the running UI application of the platform. The executable and tests
// create and shut it down; there is at most one. Input enters through the Process... entry
// points (from the platform, tests or the engine's input console command): each event goes to
// the input pre-processors in order, the first that consumes it ends it; otherwise it reaches
// the focused widget (keys) or the widget under the pointer (mouse and touch).
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Framework/Application/GenericApplicationMessageHandler.h"
#include "Framework/Application/IInputProcessor.h"
#include "Framework/Application/SlateUser.h"
#include "Input/HittestGrid.h"
#include "Layout/Margin.h"
#include "Math/Vector2D.h"
#include "Rendering/SlateRenderer.h"
#include "Templates/SharedPointer.h"
#include "Widgets/SViewport.h"
#include "Widgets/SWidget.h"

class FGenericTextInputMethodSystem;
class ITextInputMethodSystem;
class IVirtualKeyboardEntry;

// Speaks announcements for assistive technology. Here it keeps the latest ones, in order, for
// whoever reads them back (a test, a diagnostic command); a long run keeps only the newest.
class FGenericAccessibleMessageHandler
{
public:
	static constexpr int32 MaxKeptAnnouncements = 256;
	void MakeAccessibleAnnouncement(const FString& Announcement)
	{
		if (Announcements.Num() >= MaxKeptAnnouncements)
		{
			Announcements.RemoveAt(0);
		}
		Announcements.Add(Announcement);
	}
	const TArray<FString>& GetAnnouncements() const { return Announcements; }
	void ClearAnnouncements() { Announcements.Reset(); }

private:
	TArray<FString> Announcements;
};

// What the platform says of its displays. Paddings are (left, top, right, bottom) in pixels.
struct FDisplayMetrics
{
	FVector4 TitleSafePaddingSize = FVector4(0, 0, 0, 0);
	FVector4 ActionSafePaddingSize = FVector4(0, 0, 0, 0);
};

// A user that no device drives: a host of widgets in a texture sends its input as this user.
// The handle keeps the user's index; the user goes when it is unregistered.
class FSlateVirtualUserHandle
{
public:
	FSlateVirtualUserHandle(int32 InUserIndex, int32 InVirtualUserIndex) : UserIndex(InUserIndex), VirtualUserIndex(InVirtualUserIndex) {}
	int32 GetUserIndex() const { return UserIndex; }
	int32 GetVirtualUserIndex() const { return VirtualUserIndex; }

private:
	int32 UserIndex = 0;
	int32 VirtualUserIndex = 0;
};

class FSlateApplication
{
public:
	static bool IsInitialized();
	// Only while IsInitialized().
	static FSlateApplication& Get();
	static void Create();
	static void Shutdown();

	FSlateApplication();
	~FSlateApplication();

	FGenericAccessibleMessageHandler& GetAccessibleMessageHandler() { return AccessibleMessageHandler; }

	// The unsafe margins of the display, in pixels, for a screen of OverrideSize (the display's
	// own size when that is zero): the display's margins scaled to the size asked about.
	void GetSafeZoneSize(FMargin& OutSafeZone, const FVector2D& OverrideSize) const;
	// What the platform reports; tests and the executable set it.
	void SetDisplaySafeZone(const FVector2D& DisplaySize, const FMargin& SafeZone);
	FVector2D GetDisplaySize() const { return DisplaySize; }
	void GetDisplayMetrics(FDisplayMetrics& OutDisplayMetrics) const { OutDisplayMetrics = DisplayMetrics; }
	// What the platform reports; tests and the executable set it.
	void SetDisplayMetrics(const FDisplayMetrics& InDisplayMetrics) { DisplayMetrics = InDisplayMetrics; }

	// The handler the platform calls for controller input: it feeds the key and analog entry
	// points below with the user of the platform user, and keeps what it was handed.
	FGenericApplicationMessageHandler& GetMessageHandler();
	const TArray<FControllerMessage>& GetControllerMessages() const { return ControllerMessages; }
	void ClearControllerMessages() { ControllerMessages.Reset(); }

	// Pre-processors -------------------------------------------------------------------------
	// Index INDEX_NONE appends; another index inserts there (clamped). A processor already
	// registered is refused.
	bool RegisterInputPreProcessor(TSharedPtr<IInputProcessor> InputProcessor, const int32 Index = INDEX_NONE);
	void UnregisterInputPreProcessor(TSharedPtr<IInputProcessor> InputProcessor);
	int32 GetNumInputPreProcessors() const { return PreProcessors.Num(); }

	// Input entry points: true when something consumed the event.
	bool ProcessKeyDownEvent(const FKeyEvent& InKeyEvent);
	bool ProcessKeyUpEvent(const FKeyEvent& InKeyEvent);
	bool ProcessKeyCharEvent(const FCharacterEvent& InCharacterEvent);
	bool ProcessAnalogInputEvent(const FAnalogInputEvent& InAnalogInputEvent);
	bool ProcessMouseMoveEvent(const FPointerEvent& MouseEvent);
	bool ProcessMouseButtonDownEvent(const FPointerEvent& MouseEvent);
	bool ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent);
	bool ProcessMouseButtonDoubleClickEvent(const FPointerEvent& MouseEvent);
	bool ProcessMouseWheelOrGestureEvent(const FPointerEvent& InWheelEvent, const FPointerEvent* InGestureEvent);
	bool ProcessMotionDetectedEvent(const FMotionEvent& MotionEvent);
	// Touches reach the pre-processors as presses, moves and releases of their pointer.
	bool ProcessTouchStartedEvent(const FPointerEvent& TouchEvent);
	bool ProcessTouchMovedEvent(const FPointerEvent& TouchEvent);
	bool ProcessTouchEndedEvent(const FPointerEvent& TouchEvent);
	// The application became the foreground one (true) or lost that (false).
	void ProcessApplicationActivationEvent(bool InAppActivated);
	bool IsActive() const { return bAppIsActive; }
	using FOnApplicationActivationStateChanged = TMulticastDelegate<void(const bool)>;
	FOnApplicationActivationStateChanged& OnApplicationActivationStateChanged() { return ActivationStateChangedEvent; }

	// Once a frame: ticks the pre-processors with the platform cursor.
	void Tick(float DeltaTime = 0.0f);

	// Events built from the application's current state, for callers that only know the key
	// or the position (the engine's input console command, tests).
	FKeyEvent MakeKeyEvent(const FKey& Key, int32 UserIndex = 0, bool bIsRepeat = false, uint32 Character = 0) const;
	FPointerEvent MakeMouseEvent(const FVector2D& ScreenPosition, const FKey& EffectingButton = FKey(), float WheelDelta = 0.0f) const;

	// Users, focus and the cursor ------------------------------------------------------------
	TSharedPtr<FSlateUser> GetUser(int32 UserIndex) const;
	TSharedRef<FSlateUser> GetOrCreateUser(int32 UserIndex);
	TSharedPtr<FSlateUser> GetCursorUser() const { return GetUser(GetUserIndexForMouse()); }
	int32 GetUserIndexForKeyboard() const { return 0; }
	int32 GetUserIndexForMouse() const { return 0; }
	// False (nothing changes) for a widget that does not take keyboard focus or is hidden.
	bool SetUserFocus(uint32 UserIndex, const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
	void SetAllUserFocus(const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
	// Every user's focus to the game viewport; nothing without one.
	void SetAllUserFocusToGameViewport(EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
	// How the last call above asked for it (tests).
	int32 GetGameViewportFocusRequests() const { return GameViewportFocusRequests; }
	EFocusCause GetLastGameViewportFocusCause() const { return LastGameViewportFocusCause; }
	void ClearUserFocus(uint32 UserIndex, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
	void ClearAllUserFocus(EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
	TSharedPtr<SWidget> GetUserFocusedWidget(uint32 UserIndex) const;
	bool IsFocusedByAnyUser(const SWidget* Widget) const;
	bool SetKeyboardFocus(const TSharedPtr<SWidget>& WidgetToFocus, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly)
	{
		return SetUserFocus(GetUserIndexForKeyboard(), WidgetToFocus, ReasonFocusIsChanging);
	}
	TSharedPtr<SWidget> GetKeyboardFocusedWidget() const { return GetUserFocusedWidget(GetUserIndexForKeyboard()); }
	FVector2D GetCursorPos() const;
	FVector2D GetLastCursorPos() const;
	void SetCursorPos(const FVector2D& MouseCoordinate);
	TSharedRef<ICursor> GetPlatformCursor() const { return PlatformCursor; }
	FModifierKeysState GetModifierKeys() const { return ModifierKeys; }
	const TSet<FKey>& GetPressedMouseButtons() const { return PressedMouseButtons; }

	// Windows and the game viewport ----------------------------------------------------------
	void AddWindow(const TSharedRef<SWindow>& Window);
	void RemoveWindow(const TSharedRef<SWindow>& Window);
	const TArray<TSharedRef<SWindow>>& GetInteractiveTopLevelWindows() const { return Windows; }
	// The widgets under a position, topmost hit-testable widget last; invalid over nothing.
	FWidgetPath LocateWindowUnderMouse(const FVector2D& ScreenspaceMouseCoordinate, const TArray<TSharedRef<SWindow>>& InWindows,
		bool bIgnoreEnabledStatus = false, int32 UserIndex = INDEX_NONE) const;
	// The game's viewport goes under everything else in the main window (made when missing)
	// and takes every user's focus.
	void RegisterGameViewport(const TSharedRef<SViewport>& InViewport);
	void UnregisterGameViewport();
	TSharedPtr<SViewport> GetGameViewport() const { return GameViewport.Pin(); }
	// The window that is the widget or holds it among its widgets; null when none does.
	TSharedPtr<SWindow> FindWidgetWindow(TSharedRef<const SWidget> InWidget) const;

	// Text input methods and the on-screen keyboard ------------------------------------------
	// The platform's input method; text fields register their contexts with it while edited.
	ITextInputMethodSystem* GetTextInputMethodSystem() const;
	// The same, for whoever plays the input method (tests, tools).
	FGenericTextInputMethodSystem& GetGenericTextInputMethodSystem() const { return *TextInputMethodSystem; }
	// Shows the on-screen keyboard for a user, typing into the entry, or hides it (the entry is
	// then let go). There is one keyboard: showing it again moves it to the new user and entry.
	void ShowVirtualKeyboard(bool bShow, int32 UserIndex, TSharedPtr<IVirtualKeyboardEntry> TextEntryWidget = nullptr);
	bool IsVirtualKeyboardShown() const { return bVirtualKeyboardShown; }
	int32 GetVirtualKeyboardUserIndex() const { return VirtualKeyboardUserIndex; }
	TSharedPtr<IVirtualKeyboardEntry> GetVirtualKeyboardEntry() const { return VirtualKeyboardEntry; }

	// Virtual windows and users ---------------------------------------------------------------
	// The user of a virtual user index: the same handle while one is held, else a new user
	// after the hardware users' indices.
	TSharedRef<FSlateVirtualUserHandle> FindOrCreateVirtualUser(int32 VirtualUserIndex);
	// Drops the user with its focus and the pointer paths routed for it.
	void UnregisterUser(int32 UserIndex);
	void RegisterVirtualWindow(const TSharedRef<SWindow>& InWindow);
	void UnregisterVirtualWindow(const TSharedRef<SWindow>& InWindow);
	const TArray<TSharedRef<SWindow>>& GetVirtualWindows() const { return VirtualWindows; }
	// Input along a path that a host found itself: the event bubbles from the last widget to
	// the first until one handles it. A press gives the user's focus to the deepest focusable
	// widget of the path; a move sends leave and enter to the widgets that left or joined the
	// path of that user's pointer.
	FReply RoutePointerDownEvent(const FWidgetPath& WidgetsUnderPointer, const FPointerEvent& PointerEvent);
	FReply RoutePointerUpEvent(const FWidgetPath& WidgetsUnderPointer, const FPointerEvent& PointerEvent);
	bool RoutePointerMoveEvent(const FWidgetPath& WidgetsUnderPointer, const FPointerEvent& PointerEvent, bool bIsSynthetic);
	FReply RouteMouseWheelOrGestureEvent(const FWidgetPath& WidgetsUnderPointer, const FPointerEvent& InWheelEvent, const FPointerEvent* InGestureEvent = nullptr);
	FSlateRenderer* GetRenderer() { return &Renderer; }

private:
	struct FCapture
	{
		uint32 UserIndex = 0;
		uint32 PointerIndex = 0;
		TWeakPtr<SWidget> Widget;
	};

	// Runs Handler on each pre-processor in order until one consumes. A copy of the list is
	// walked, so a processor may unregister itself (or another) while handling.
	template <typename FunctorType>
	bool RunPreProcessors(FunctorType&& Handler);
	TSharedPtr<SWidget> FindPointerTarget(const FPointerEvent& Event) const;
	void SetCapture(const FPointerEvent& Event, const TSharedPtr<SWidget>& Widget);
	void ReleaseCapture(const FPointerEvent& Event);
	void NoteCursorMove(const FPointerEvent& Event);
	bool RouteNavigation(const FKeyEvent& KeyEvent);

	FVector2D DisplaySize = FVector2D(1920, 1080);
	FMargin DisplaySafeZone;
	FDisplayMetrics DisplayMetrics;
	TSharedPtr<FGenericApplicationMessageHandler> MessageHandler;
	TArray<FControllerMessage> ControllerMessages;
	int32 GameViewportFocusRequests = 0;
	EFocusCause LastGameViewportFocusCause = EFocusCause::SetDirectly;
	friend class FSlateControllerMessageHandler;
	FGenericAccessibleMessageHandler AccessibleMessageHandler;
	TArray<TSharedPtr<IInputProcessor>> PreProcessors;
	TMap<int32, TSharedPtr<FSlateUser>> Users;
	TArray<TSharedRef<SWindow>> Windows;
	TSharedPtr<SWindow> MainWindow;
	TWeakPtr<SViewport> GameViewport;
	TArray<FCapture> Captures;
	FModifierKeysState ModifierKeys;
	TSet<FKey> PressedMouseButtons;
	TSharedRef<ICursor> PlatformCursor;
	FOnApplicationActivationStateChanged ActivationStateChangedEvent;
	bool bAppIsActive = true;
	TMap<int32, TWeakPtr<FSlateVirtualUserHandle>> VirtualUsers;
	TArray<TSharedRef<SWindow>> VirtualWindows;
	// The widgets each routed pointer (user index << 32 | pointer index) was last over.
	TMap<uint64, TArray<TWeakPtr<SWidget>>> RoutedPointerPaths;
	FSlateRenderer Renderer;
	TSharedPtr<FGenericTextInputMethodSystem> TextInputMethodSystem;
	TSharedPtr<IVirtualKeyboardEntry> VirtualKeyboardEntry;
	int32 VirtualKeyboardUserIndex = 0;
	bool bVirtualKeyboardShown = false;
};
