#pragma once
// The records the UI input keeps between the moments input arrives and the frame that
// processes it, and the enumerations users and event systems report.
#include "CoreMinimal.h"
#include "Event/VessaBaseRaycaster.h"
#include "Event/VessaUIEventTypes.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

class AActor;
class UVessaWidget;

UENUM(EVessaUIInputDevice, uint8, VessaGUIInput, MouseAndKeyboard, Gamepad, Touch)
UENUM(EVessaUIGamepadModel, uint8, VessaGUIInput, Generic, Xbox, PlayStation, Switch)
UENUM(EVessaWorldPointerSource, uint8, VessaGUIInput, Mouse, ScreenCenter)

// Who took a pressed key, so that its release goes to the same receiver.
enum class EVessaUIKeyHandler : uint8
{
	TextInput = 0,
	ActionRouter = 1,
	VirtualCursor = 2,
	Submit = 3,
	Navigation = 4,
	Unhandled = 5,
};

struct FVessaUIKeyRecord
{
	EVessaUIKeyHandler Code = EVessaUIKeyHandler::Unhandled;
	EVessaUINavigationDirection Direction = EVessaUINavigationDirection::None;
};

// One press, release or move of a pointer, waiting for the next frame.
struct FVessaUIQueuedPointerInput
{
	int32 PointerID = 0;
	FVector Position = FVector(0, 0, 0);
	bool bPressed = false;
	EVessaUIMouseButtonType MouseButton = EVessaUIMouseButtonType::Left;
	// A touch: the pointer is forgotten once this release is processed.
	bool bRemoveAfter = false;
	double Time = 0.0;
};

struct FVessaUIQueuedScrollInput
{
	int32 PointerID = 0;
	FVector2D AxisValue = FVector2D(0, 0);
};

// What one raycaster found under a pointer.
struct FVessaPointerRaycastResult
{
	// The raycaster's best hit; its widget is the target, the interactable widget the events go to.
	FVessaUIHitResult Hit;
	FVector RayOrigin = FVector(0, 0, 0);
	FVector RayDirection = FVector(0, 0, 0);
	FVector RayEnd = FVector(0, 0, 0);
	TWeakObjectPtr<UVessaBaseRaycaster> Raycaster;
	TArray<TWeakObjectPtr<UVessaWidget>> HitWidgets;
	// The widget actually hit, before the interactable one was looked for.
	TWeakObjectPtr<UVessaWidget> RawWidget;
};

// The world actors a pointer hovers, pressed and last clicked.
struct FVessaUIPointerTargets
{
	TWeakObjectPtr<AActor> HoverTarget;
	TWeakObjectPtr<AActor> PressTarget;
	TWeakObjectPtr<AActor> LastClickTarget;
	double LastClickTime = 0.0;
};

// A pointer's last raycast, reused while nothing that could change its answer has changed.
struct FVessaPointerRaycastCacheEntry
{
	FVector PointerPosition = FVector(0, 0, 0);
	int64 ManagerRevision = 0;
	bool bWorldPaused = false;
	bool bHadResult = false;
	FVessaPointerRaycastResult Result;
	TArray<TWeakObjectPtr<UVessaWidget>> HoverWidgets;
};

// The clicks of a pointer that went away (a lifted finger), for the next one of its id.
struct FVessaSavedClickHistory
{
	int32 ClickCount = 0;
	double ClickTime = 0.0;
	TWeakObjectPtr<UVessaWidget> LastClickWidget;
	EVessaUIMouseButtonType LastClickMouseButtonType = EVessaUIMouseButtonType::Left;
	FVector LastClickPressPointerPosition = FVector(0, 0, 0);
	FVector LastClickPressWorldPoint = FVector(0, 0, 0);
	TWeakObjectPtr<AActor> PressTarget;
	TWeakObjectPtr<AActor> LastClickTarget;
	double LastClickTime = 0.0;
};

// The pressed widget and its ancestors (parent first) as they were at the press.
struct FVessaPressedChain
{
	TWeakObjectPtr<UVessaWidget> Widget;
	TArray<TWeakObjectPtr<UVessaWidget>> Ancestors;
};

// A widget that is being told it lost focus.
struct FVessaPendingDeselect
{
	TWeakObjectPtr<UVessaWidget> Widget;
	int64 Counter = 0;
	bool bReselected = false;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Core/VessaWidget.h"
