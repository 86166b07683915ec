/*
 * Feeds mouse, touch, scroll and navigation input to the input user of an event system. A module
 * reaches that user through the event system it registered with, so before registration the Input
 * calls have nobody to deliver to. They set pointer positions or queue input on the user, and
 * ProcessInput then has the user work through a frame. The mouse is pointer 0, while touches get
 * their pointer ids from GetTouchPointerID.
 */
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Engine/Engine.h"
#include "VessaBaseInputModule.h"
#include "VessaEventSystem.h"
#include "VessaStandaloneInputModule.h"
#include "VessaUIInputUser.h"

UVessaBaseInputModule::UVessaBaseInputModule()
{
	// The component does not tick by itself; a frame of input is handled when ProcessInput is
	// called.
	PrimaryComponentTick.bCanEverTick = false;
	PrimaryComponentTick.bStartWithTickEnabled = false;
}

UVessaUIInputUser* UVessaBaseInputModule::GetInputUser() const
{
	// Null before registration and after unregistration, so callers must check the returned user.
	UVessaEventSystem* System = EventSystem.Get();
	return IsValid(System) ? System->GetInputUser() : nullptr;
}

void UVessaBaseInputModule::RegisterInputModuleToEventSystem(UVessaEventSystem* TargetEventSystem)
{
	if (!IsValid(TargetEventSystem))
	{
		return;
	}
	// The module that was current before is not told. The check in
	// UnregisterInputModuleFromEventSystem keeps it from clearing this one later.
	EventSystem = TargetEventSystem;
	TargetEventSystem->CurrentInputModule = this;
	if (UVessaUIInputUser* User = TargetEventSystem->GetInputUser())
	{
		User->CurrentInputModule = this;
	}
}

void UVessaBaseInputModule::UnregisterInputModuleFromEventSystem()
{
	UVessaEventSystem* System = EventSystem.Get();
	// Only the current module may clear the link. If A registers and then B does, a late
	// unregister of A stops here and B stays current.
	if (!IsValid(System) || System->CurrentInputModule.Get() != this)
	{
		return;
	}
	// Checked apart from the event system, because the user may already point to a different
	// module.
	if (UVessaUIInputUser* User = System->GetInputUser(); User && User->CurrentInputModule.Get() == this)
	{
		User->CurrentInputModule.Reset();
	}
	System->CurrentInputModule.Reset();
	EventSystem.Reset();
}

void UVessaBaseInputModule::ProcessInput()
{
	UVessaUIInputUser* User = GetInputUser();
	// bProcessing stops re-entry: a handler that calls ProcessInput while the frame is being
	// processed returns here.
	if (!User || User->IsStopped() || User->bProcessing)
	{
		return;
	}
	// Handlers run by ProcessFrameInput may destroy the user, so the flag is written back only if
	// it is still alive.
	const TWeakObjectPtr<UVessaUIInputUser> Weak(User);
	User->bProcessing = true;
	User->ProcessFrameInput();
	if (Weak.IsValid())
	{
		User->bProcessing = false;
	}
}

void UVessaBaseInputModule::ReleaseAllPointers()
{
	if (UVessaUIInputUser* User = GetInputUser())
	{
		User->ResetAllPointers();
	}
}

// Standalone ---------------------------------------------------------------------------------

void UVessaStandaloneInputModule::InputMouseMove(const FVector& InMousePosition)
{
	UVessaUIInputUser* User = GetInputUser();
	if (!User)
	{
		return;
	}
	// A resting mouse must not take over the pointer. The first position seen only serves as the
	// reference, and moves are dropped until the mouse leaves it.
	if (bIgnoreMouseUntilItMoves && !bOverrideMousePosition && !bMouseHasMoved)
	{
		if (!bFirstMousePositionSeen)
		{
			bFirstMousePositionSeen = true;
			FirstMousePosition = InMousePosition;
			return;
		}
		// Measured from the first position, not the previous one, so slow drift adds up. From
		// (100, 100), a move to (100.5, 100) is still ignored and (101, 100) is accepted.
		const FVector Delta = InMousePosition - FirstMousePosition;
		if (FMath::Abs(Delta.X) <= 0.5 && FMath::Abs(Delta.Y) <= 0.5 && FMath::Abs(Delta.Z) <= 0.5)
		{
			return;
		}
		bMouseHasMoved = true;
	}
	User->SetPointerPosition(0, InMousePosition);
}

void UVessaStandaloneInputModule::InputTrigger(const FVector& InMousePosition, bool InTriggerPress, EVessaUIMouseButtonType InMouseButtonType)
{
	// A press shows the mouse is in use, so later moves pass even near the first position. A
	// release does not count.
	if (InTriggerPress)
	{
		bMouseHasMoved = true;
	}
	QueueTrigger(InMousePosition, InTriggerPress, 0, InMouseButtonType, false);
}

void UVessaStandaloneInputModule::InputTouchTrigger(bool InTouchPress, int32 InTouchID, const FVector& InTouchPointPosition)
{
	// A touch has no button, so it is queued as the left one with the touch flag set.
	QueueTrigger(InTouchPointPosition, InTouchPress, GetTouchPointerID(InTouchID), EVessaUIMouseButtonType::Left, true);
}

void UVessaStandaloneInputModule::InputTouchMoved(int32 InTouchID, const FVector& InTouchPointPosition)
{
	UVessaUIInputUser* User = GetInputUser();
	// Data is null without a user too, so the single test below covers both cases.
	UVessaPointerEventData* Data = User ? User->FindOrCreatePointerEventData(GetTouchPointerID(InTouchID)) : nullptr;
	if (!Data)
	{
		return;
	}
	User->SetPointerInputType(Data, EVessaUIPointerInputType::Pointer);
	User->SetPointerPosition(Data->PointerID, InTouchPointPosition);
}

void UVessaStandaloneInputModule::InputScroll(const FVector2D& InAxisValue, int32 InPointerID)
{
	UVessaUIInputUser* User = GetInputUser();
	UVessaPointerEventData* Data = User ? User->FindOrCreatePointerEventData(InPointerID) : nullptr;
	if (!Data)
	{
		return;
	}
	// A zero axis is still queued but does not switch a navigating pointer back to pointer input.
	if (!InAxisValue.IsZero())
	{
		User->SetPointerInputType(Data, EVessaUIPointerInputType::Pointer);
	}
	User->QueueScrollInput(InPointerID, InAxisValue);
}

void UVessaStandaloneInputModule::InputNavigation(EVessaUINavigationDirection InDirection, bool InPressOrRelease, int32 InPointerID)
{
	if (UVessaUIInputUser* User = GetInputUser())
	{
		User->HandleNavigationInput(InDirection, InPressOrRelease, InPointerID);
	}
}

void UVessaStandaloneInputModule::InputTriggerForNavigation(bool InTriggerPress, int32 InPointerID)
{
	if (UVessaUIInputUser* User = GetInputUser())
	{
		User->HandleNavigationTrigger(InTriggerPress, InPointerID);
	}
}

void UVessaStandaloneInputModule::TapNavigation(EVessaUINavigationDirection InDirection, int32 InPointerID)
{
	UVessaUIInputUser* User = GetInputUser();
	UVessaPointerEventData* Data = User ? User->FindOrCreatePointerEventData(InPointerID) : nullptr;
	// None is rejected before the type switch, so it cannot put the pointer into navigation mode.
	if (!Data || InDirection == EVessaUINavigationDirection::None)
	{
		return;
	}
	User->SetPointerInputType(Data, EVessaUIPointerInputType::Navigation);
	// Taps are appended, so two taps made before the queue is read are both kept, in order.
	Data->TappedNavigationQueue.Add(InDirection);
}

namespace
{
// The engine's game viewport when it shows this world.
UGameViewportClient* GameViewportOfWorld(const UWorld* World)
{
	UGameViewportClient* Client = GEngine ? GEngine->GetGameViewport() : nullptr;
	return (World && Client && Client->GetWorld() == World) ? Client : nullptr;
}
}

void UVessaStandaloneInputModule::GetMousePosition(FVector2D& OutMousePos) const
{
	// (-1, -1) means that no position is known.
	OutMousePos = FVector2D(-1, -1);
	if (bOverrideMousePosition)
	{
		OutMousePos = OverrideMousePosition;
		return;
	}
	const UGameViewportClient* Client = GameViewportOfWorld(GetWorld());
	if (!Client || Client->GetMousePosition(OutMousePos))
	{
		return;
	}
	// Outside the viewport the client reports nothing; the viewport still knows where the
	// mouse is, so a press that left the viewport keeps following it.
	OutMousePos = FVector2D(-1, -1);
	FIntPoint Pixel;
	if (Client->GetViewportMousePosition(Pixel))
	{
		OutMousePos = FVector2D(Pixel.X, Pixel.Y);
	}
}

void UVessaStandaloneInputModule::SetOverrideMousePosition(bool bInOverride)
{
	// Enabling twice must not replace a position already set through SetOverridePointerPosition.
	if (bInOverride == bOverrideMousePosition)
	{
		return;
	}
	bOverrideMousePosition = bInOverride;
	if (bInOverride)
	{
		// The override starts at the real mouse position where there is one, and at (0, 0)
		// otherwise.
		OverrideMousePosition = FVector2D(0, 0);
		FVector2D ClientPosition;
		if (const UGameViewportClient* Client = GameViewportOfWorld(GetWorld()); Client && Client->GetMousePosition(ClientPosition))
		{
			OverrideMousePosition = ClientPosition;
		}
	}
}

void UVessaStandaloneInputModule::SetOverridePointerPosition(const FVector2D& InPosition)
{
	// Stored even while the override is off, but enabling it overwrites the value, so enable first
	// and set the position afterwards.
	OverrideMousePosition = InPosition;
	if (bOverrideMousePosition)
	{
		InputMouseMove(FVector(InPosition.X, InPosition.Y, 0));
	}
}

void UVessaStandaloneInputModule::QueueTrigger(const FVector& Position, bool bPress, int32 PointerID, EVessaUIMouseButtonType Button,
	bool bIsTouch)
{
	UVessaUIInputUser* User = GetInputUser();
	UVessaPointerEventData* Data = User ? User->FindOrCreatePointerEventData(PointerID) : nullptr;
	if (!Data)
	{
		return;
	}
	User->SetPointerInputType(Data, EVessaUIPointerInputType::Pointer);
	User->QueuePointerInput(PointerID, Position, bPress, Button, bIsTouch);
}
