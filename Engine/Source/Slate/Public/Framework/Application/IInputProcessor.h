/*
 * Lets code act on input ahead of the widgets and on each application tick. The handlers answer
 * false by default, so a processor overrides just the events it wants and lets the rest pass. Tick
 * has no default and receives the cursor, through which a processor can read or move the pointer.
 */
#pragma once
// Sees every input event before the application's widgets do. A handler answering true
// consumes the event: no later pre-processor and no widget gets it.
#include "CoreMinimal.h"
#include "Input/Events.h"

// Declared rather than included, because SlateApplication.h includes this header.
class FSlateApplication;

// The platform's cursor.
class ICursor
{
public:
	virtual ~ICursor() = default;
	virtual FVector2D GetPosition() const = 0;
	// Takes whole numbers while GetPosition returns a vector, so a caller moving in fractional
	// steps must carry the remainder itself.
	virtual void SetPosition(int32 X, int32 Y) = 0;
};

class IInputProcessor
{
public:
	virtual ~IInputProcessor() = default;
	virtual void Tick(const float DeltaTime, FSlateApplication& SlateApp, TSharedRef<ICursor> Cursor) = 0;
	virtual bool HandleKeyDownEvent(FSlateApplication&, const FKeyEvent&) { return false; }
	virtual bool HandleKeyUpEvent(FSlateApplication&, const FKeyEvent&) { return false; }
	virtual bool HandleAnalogInputEvent(FSlateApplication&, const FAnalogInputEvent&) { return false; }
	virtual bool HandleMouseMoveEvent(FSlateApplication&, const FPointerEvent&) { return false; }
	virtual bool HandleMouseButtonDownEvent(FSlateApplication&, const FPointerEvent&) { return false; }
	virtual bool HandleMouseButtonUpEvent(FSlateApplication&, const FPointerEvent&) { return false; }
	virtual bool HandleMouseButtonDoubleClickEvent(FSlateApplication&, const FPointerEvent&) { return false; }
	virtual bool HandleMouseWheelOrGestureEvent(FSlateApplication&, const FPointerEvent&, const FPointerEvent*) { return false; }
	virtual bool HandleMotionDetectedEvent(FSlateApplication&, const FMotionEvent&) { return false; }
	virtual const TCHAR* GetDebugName() const { return TEXT("InputProcessor"); }
};
