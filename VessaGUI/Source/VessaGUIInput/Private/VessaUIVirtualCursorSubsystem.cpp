/*
 * Drives a mouse-like UI pointer for each user from the left gamepad stick. A device change or a
 * direct call activates a cursor, which overrides the mouse position of the user's standalone
 * input module and puts a widget on the screen root; Tick then moves both, and confirm presses go
 * to the module as left clicks. UserStates, keyed by user index, joins these steps. Calls into
 * modules and widgets can run other code, so map entries are looked up again after them. Teardown
 * deactivates the active cursors, and bTornDown then blocks activation and ticking.
 */
#include "VessaUIVirtualCursorSubsystem.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Misc/App.h"
#include "VessaUIServiceLifecycle.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "Shapes/VessaRectBlock.h"
#include "UserWidget/VessaUserWidget.h"
#include "VessaStandaloneInputModule.h"
#include "VessaUIInputUser.h"
#include "VessaUINestedSurface.h"

namespace
{
// Below this deflection the stick is at rest.
constexpr float StickDeadZone = 0.08f;
}

UVessaUIVirtualCursorSubsystem* UVessaUIVirtualCursorSubsystem::Get(const UObject* WorldContextObject)
{
	return VessaUIServiceLifecycle::FindInWorld<UVessaUIVirtualCursorSubsystem>(WorldContextObject);
}

// The world's delta counts only when it is above zero; an invalid context, a missing world or a
// zero delta gives FallbackSeconds unchanged.
float UVessaUIVirtualCursorSubsystem::GetUIFrameSeconds(const UObject* WorldContextObject, float FallbackSeconds)
{
	const UWorld* World = IsValid(WorldContextObject) ? WorldContextObject->GetWorld() : nullptr;
	const float Delta = World ? World->GetDeltaSeconds() : 0.f;
	return Delta > 0.f ? Delta : FallbackSeconds;
}

IVessaUITextInputTarget* UVessaUIVirtualCursorSubsystem::GetFocusedTextInputTarget(const UObject* WorldContextObject, int32 UserIndex)
{
	const UVessaUIInputSubsystem* Input = UVessaUIInputSubsystem::Get(WorldContextObject);
	const UVessaUIInputUser* User = Input ? Input->FindInputUser(UserIndex) : nullptr;
	UObject* Target = User ? User->GetTextInputTarget() : nullptr;
	return IsValid(Target) ? Cast<IVessaUITextInputTarget>(Target) : nullptr;
}

bool UVessaUIVirtualCursorSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
	return !IsRunningCommandlet() && Super::ShouldCreateSubsystem(Outer);
}

void UVessaUIVirtualCursorSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	if (UVessaUIInputSubsystem* Input = VessaUIServiceLifecycle::Start(this, Collection, true))
	{
		InputSubsystem = Input;
		DeviceChangedHandle = Input->NativeInputDeviceChangedEvent.AddUObject(this, &ThisClass::HandleInputDeviceChanged);
	}
}

void UVessaUIVirtualCursorSubsystem::Deinitialize()
{
	TeardownWorldUI();
	Super::Deinitialize();
}

void UVessaUIVirtualCursorSubsystem::OnUIManagerTeardown(UWorld* World)
{
	(void)World;
	TeardownWorldUI();
}

void UVessaUIVirtualCursorSubsystem::TeardownWorldUI()
{
	if (bTornDown)
	{
		return;
	}
	// The keys are copied because deactivation calls out to modules and widgets, and a map must
	// not change while it is iterated.
	TArray<int32> Users;
	UserStates.GetKeys(Users);
	for (const int32 User : Users)
	{
		DeactivateVirtualCursorForUser(User);
	}
	if (UVessaUIInputSubsystem* Input = Cast<UVessaUIInputSubsystem>(InputSubsystem.Get()))
	{
		Input->NativeInputDeviceChangedEvent.Remove(DeviceChangedHandle);
	}
	DeviceChangedHandle.Reset();
	// Emptied only after the loop, since deactivation needs each entry to release a held confirm
	// and destroy the holder.
	UserStates.Reset();
	bTornDown = true;
}

UVessaStandaloneInputModule* UVessaUIVirtualCursorSubsystem::GetStandaloneModuleForUser(int32 UserIndex) const
{
	const UVessaUIInputSubsystem* Input = Cast<UVessaUIInputSubsystem>(InputSubsystem.Get());
	const UVessaUIInputUser* User = Input ? Input->FindInputUser(UserIndex) : nullptr;
	return User ? Cast<UVessaStandaloneInputModule>(User->GetCurrentInputModule()) : nullptr;
}

bool UVessaUIVirtualCursorSubsystem::IsVirtualCursorActiveForUser(int32 InUserIndex) const
{
	const FVessaUIVirtualCursorUserState* State = UserStates.Find(InUserIndex);
	return State && State->bActive;
}

// After deactivation this still gives the last position; a user without an entry gets (0, 0).
FVector2D UVessaUIVirtualCursorSubsystem::GetVirtualCursorPositionForUser(int32 InUserIndex) const
{
	const FVessaUIVirtualCursorUserState* State = UserStates.Find(InUserIndex);
	return State ? State->Position : FVector2D(0, 0);
}

// Needs a current standalone module and does nothing for a cursor that is already active. The
// pointer override is set up before the visual and does not depend on it.
void UVessaUIVirtualCursorSubsystem::ActivateVirtualCursorForUser(int32 InUserIndex)
{
	UVessaStandaloneInputModule* Module = GetStandaloneModuleForUser(InUserIndex);
	if (bTornDown || IsVirtualCursorActiveForUser(InUserIndex) || !Module)
	{
		return;
	}
	FVessaUIVirtualCursorUserState& State = UserStates.FindOrAdd(InUserIndex);
	State.bActive = true;
	State.bConfirmPressed = false;
	if (!Module->GetOverrideMousePosition())
	{
		Module->SetOverrideMousePosition(true);
	}
	State.Position = Module->OverrideMousePosition;

	const UVessaUIInputSubsystem* Input = Cast<UVessaUIInputSubsystem>(InputSubsystem.Get());
	const int32 RootIndex = Input ? Input->ResolveControllerIndex(InUserIndex) : InUserIndex;
	UVessaScreenUISubsystem* Screens = UVessaScreenUISubsystem::GetForWorld(GetWorld());
	UVessaWidget* Root = Screens ? Screens->GetOrCreateScreenRootForUserIndex(RootIndex) : nullptr;
	// Without a root the cursor stays active and still steers the pointer; it just has no visual.
	if (!IsValid(Root))
	{
		return;
	}
	UVessaWidget* Holder = NewObject<UVessaWidget>(this);
	Holder->SetDisplayName(TEXT("VessaUIVirtualCursor"));
	// The holder lies right under the pointer, so a raycastable one could take the hits meant for
	// the UI below it.
	Holder->SetRaycastable(EVessaWidgetRaycastableType::Disabled);
	Holder->SetAnchorMin(FVector2D(0.5, 0.5));
	Holder->SetAnchorMax(FVector2D(0.5, 0.5));
	FVessaUIVirtualCursorUserState* Stored = UserStates.Find(InUserIndex);
	Stored->CursorHolder = Holder;
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	UClass* CursorClass = Settings ? Settings->VirtualCursorClass.LoadSynchronous() : nullptr;
	// A class that is unset, fails to load or is not a UVessaUserWidget falls back to a plain 22
	// by 22 square.
	if (!CursorClass || !CursorClass->IsChildOf(UVessaUserWidget::StaticClass()))
	{
		if (UVessaVisual* Square = Holder->CreateNewVisual(UVessaRectBlock::StaticClass()))
		{
			Square->SetColor(FColor(250, 250, 250, 255));
		}
		Holder->SetWidth(22.f);
		Holder->SetHeight(22.f);
		Holder->SetParent(Root);
		UVessaWidget::RegisterHierarchy(Holder);
	}
	else
	{
		Holder->SetParent(Root);
		UVessaWidget::RegisterHierarchy(Holder);
		UVessaUserWidget* Cursor = UVessaUserWidget::CreateWidgetInstance(GetWorld(), CursorClass, Holder);
		// Creating the widget can run its own code, and a pointer into the map does not survive
		// entries being added or removed. A null result means the user's entry is gone.
		Stored = UserStates.Find(InUserIndex);
		if (!Stored)
		{
			return;
		}
		Stored->CursorWidget = Cursor;
		if (IsValid(Cursor))
		{
			Holder->SetWidth(Cursor->GetWidth());
			Holder->SetHeight(Cursor->GetHeight());
			Cursor->SetAnchoredPosition(FVector2D(0, 0));
		}
	}
	UVessaCanvas* Canvas = Holder->GetComponent<UVessaCanvas>();
	if (!Canvas)
	{
		Canvas = Holder->AddComponent<UVessaCanvas>();
	}
	if (Canvas)
	{
		Canvas->SetOverrideSorting(true);
		Canvas->SetSortOrder(31000, true);
	}
	if ((Stored = UserStates.Find(InUserIndex)) != nullptr)
	{
		// Placed at once, because Tick updates the visual only while the stick is deflected.
		UpdateCursorVisual(*Stored);
	}
}

void UVessaUIVirtualCursorSubsystem::DeactivateVirtualCursorForUser(int32 InUserIndex)
{
	FVessaUIVirtualCursorUserState* State = UserStates.Find(InUserIndex);
	if (!State || !State->bActive)
	{
		return;
	}
	// Cleared before the calls below, so a nested deactivation or confirm from a release handler
	// returns early.
	State->bActive = false;
	UVessaStandaloneInputModule* Module = GetStandaloneModuleForUser(InUserIndex);
	if (Module)
	{
		// A held confirm is let go first, so that nothing stays pressed.
		if (State->bConfirmPressed)
		{
			Module->InputTrigger(FVector(State->Position.X, State->Position.Y, 0), false, EVessaUIMouseButtonType::Left);
		}
		Module->SetOverrideMousePosition(false);
	}
	State = UserStates.Find(InUserIndex);
	if (!State)
	{
		return;
	}
	State->bConfirmPressed = false;
	UVessaWidget* Holder = State->CursorHolder;
	// Both references are dropped before the widget is destroyed, so the entry does not point at a
	// dying holder.
	State->CursorHolder = nullptr;
	State->CursorWidget = nullptr;
	if (IsValid(Holder))
	{
		Holder->DestroyWidget();
	}
}

// A repeated value is ignored, which keeps presses and releases paired: true, true, false sends
// one press and one release.
void UVessaUIVirtualCursorSubsystem::SetConfirmPressedForUser(int32 InUserIndex, bool bInPressed)
{
	FVessaUIVirtualCursorUserState* State = UserStates.Find(InUserIndex);
	if (!State || !State->bActive || State->bConfirmPressed == bInPressed)
	{
		return;
	}
	UVessaStandaloneInputModule* Module = GetStandaloneModuleForUser(InUserIndex);
	if (!Module)
	{
		return;
	}
	// Stored before the trigger, so that if a press handler deactivates the cursor, the confirm is
	// seen as held and gets released.
	State->bConfirmPressed = bInPressed;
	if (bInPressed)
	{
		Module->MarkMouseMoved();
	}
	Module->InputTrigger(FVector(State->Position.X, State->Position.Y, 0), bInPressed, EVessaUIMouseButtonType::Left);
}

// The setting gates both directions: with it off, a cursor activated by a direct call survives a
// device change.
void UVessaUIVirtualCursorSubsystem::HandleInputDeviceChanged(int32 UserIndex, EVessaUIInputDevice Device)
{
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	if (bTornDown || !Settings || !Settings->bAutoVirtualCursorOnGamepad)
	{
		return;
	}
	if (Device == EVessaUIInputDevice::Gamepad)
	{
		ActivateVirtualCursorForUser(UserIndex);
	}
	else
	{
		DeactivateVirtualCursorForUser(UserIndex);
	}
}

void UVessaUIVirtualCursorSubsystem::Tick(float DeltaTime)
{
	const UWorld* World = GetWorld();
	if (bTornDown || !World || !InputSubsystem.IsValid())
	{
		return;
	}
	const float Step = GetUIFrameSeconds(this, DeltaTime);
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	const float Speed = Settings ? Settings->VirtualCursorSpeed : 1200.f;
	FVector2D ViewportSize(1920, 1080);
	// The engine's viewport may show another world (a second game instance in the same process).
	if (const UGameViewportClient* Client = GEngine ? GEngine->GetGameViewport() : nullptr; Client && Client->GetWorld() == World)
	{
		Client->GetViewportSize(ViewportSize);
	}
	TArray<int32> Users;
	UserStates.GetKeys(Users);
	for (const int32 User : Users)
	{
		FVessaUIVirtualCursorUserState* State = UserStates.Find(User);
		if (!State || !State->bActive)
		{
			continue;
		}
		UVessaStandaloneInputModule* Module = GetStandaloneModuleForUser(User);
		const UVessaUIInputSubsystem* Input = Cast<UVessaUIInputSubsystem>(InputSubsystem.Get());
		const UVessaUIInputUser* InputUser = Input ? Input->FindInputUser(User) : nullptr;
		const APlayerController* Controller = InputUser ? InputUser->GetPlayerController() : nullptr;
		if (!Module || !Controller)
		{
			continue;
		}
		float X = 0.f;
		float Y = 0.f;
		Controller->GetInputAnalogStickState(EControllerAnalogStick::CAS_LeftStick, X, Y);
		// At rest means both axes are within the dead zone. With X at 0.5 and Y at 0.05 the cursor
		// moves, and the small Y counts too.
		if (FMath::Abs(X) <= StickDeadZone && FMath::Abs(Y) <= StickDeadZone)
		{
			continue;
		}
		// Stick up moves the cursor up: viewport Y grows downwards.
		State->Position.X = FMath::Clamp(State->Position.X + Speed * X * Step, 0.0, ViewportSize.X);
		// Speed is per second at full deflection: 1200 with Y at 1 and a step of 0.016 moves the
		// cursor up 19.2, from 100 to 80.8. From 10 it stops at 0.
		State->Position.Y = FMath::Clamp(State->Position.Y - Speed * Y * Step, 0.0, ViewportSize.Y);
		// Copied out first, since the module call may change the map that State points into.
		const FVector2D Position = State->Position;
		Module->SetOverridePointerPosition(Position);
		if ((State = UserStates.Find(User)) != nullptr)
		{
			UpdateCursorVisual(*State);
		}
	}
}

void UVessaUIVirtualCursorSubsystem::UpdateCursorVisual(FVessaUIVirtualCursorUserState& State)
{
	UVessaWidget* Holder = State.CursorHolder;
	UVessaWidget* Root = IsValid(Holder) ? Holder->GetParent() : nullptr;
	UVessaCanvas* Canvas = Root ? Root->GetRenderCanvas() : nullptr;
	FVector2D InCanvas;
	if (Canvas && Canvas->ConvertPositionFromViewportToCanvas(State.Position, InCanvas))
	{
		// The holder is anchored at its parent's centre, so half the root's size is taken off:
		// with a root of 1920 by 1080, canvas point (960, 540) becomes (0, 0) and (0, 0) becomes
		// (-960, -540).
		Holder->SetAnchoredPosition(InCanvas - Root->GetSize() * 0.5);
	}
}
