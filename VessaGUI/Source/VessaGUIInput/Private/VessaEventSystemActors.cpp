/*
 * Turns player input into calls on an input module, an input user and an action router, by way of
 * two event-system actors. The standalone actor binds raw keys, axes and touches once in
 * BeginPlay. The enhanced-input actor builds on it and takes mouse buttons and the wheel from
 * input actions instead, polling the pointer position itself. Handlers first drop what Slate
 * already supplies, then, for presses and moves, what a pause blocks. BoundKeys ties the bindings
 * together: it tells the any-key handlers which keys have a binding of their own.
 */
#include "Components/InputComponent.h"
#include "Components/SceneComponent.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidget.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "EnhancedInputComponent.h"
#include "EnhancedInputSubsystems.h"
#include "GameFramework/PlayerController.h"
#include "GameFramework/PlayerInput.h"
#include "InputAction.h"
#include "InputMappingContext.h"
#include "Library/VessaUIScrollRoutines.h"
#include "VessaEnhancedInputEventSystemActor.h"
#include "VessaEventSystem.h"
#include "VessaEventSystemActor.h"
#include "VessaStandaloneInputEventSystemActor.h"
#include "VessaStandaloneInputModule.h"
#include "VessaUIActionRouter.h"
#include "VessaUIInputKeyConfig.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"

namespace
{
struct FMouseButtonEntry
{
	FKey Key;
	EVessaUIMouseButtonType Button;
};

// Returns null for a key that is no mouse button in the table. A found entry lives in a static
// table, so callers may hold the pointer without owning it.
const FMouseButtonEntry* FindMouseButton(const FKey& Key)
{
	static const FMouseButtonEntry Table[] = {
		{EKeys::LeftMouseButton, EVessaUIMouseButtonType::Left},
		{EKeys::RightMouseButton, EVessaUIMouseButtonType::Right},
		{EKeys::MiddleMouseButton, EVessaUIMouseButtonType::Middle},
	};
	for (const FMouseButtonEntry& Entry : Table)
	{
		if (Entry.Key == Key)
		{
			return &Entry;
		}
	}
	return nullptr;
}

// The position starts at (-1, -1), so a null module yields (-1, -1, 0) and not a point at the
// screen's origin. Z is 0 throughout.
FVector MousePositionOf(const UVessaStandaloneInputModule* Module)
{
	FVector2D Position(-1, -1);
	if (Module)
	{
		Module->GetMousePosition(Position);
	}
	return FVector(Position.X, Position.Y, 0);
}

// The event system's user index follows AutoReceiveInput when the actor takes a player's input.
void PickUpAutoReceiveInput(AActor& Actor, UVessaEventSystem* EventSystem)
{
	if (Actor.AutoReceiveInput == EAutoReceiveInput::Disabled || !IsValid(EventSystem))
	{
		return;
	}
	// The enum keeps 0 for Disabled, so player numbers sit one too high: Player0 has the value 1
	// and gives index 0, Player1 has 2 and gives index 1. Without the early return, Disabled would
	// give -1.
	const int32 Index = static_cast<int32>(Actor.AutoReceiveInput) - 1;
	if (EventSystem->GetUserIndex() != Index)
	{
		EventSystem->SetUserIndex(Index);
	}
}
}

// Base actor -----------------------------------------------------------------------------------

AVessaEventSystemActor::AVessaEventSystemActor()
{
	PrimaryActorTick.bCanEverTick = false;
	EventSystem = CreateDefaultSubobject<UVessaEventSystem>(TEXT("EventSystem"));
	AddOwnedComponent(EventSystem);
}

// Standalone actor -----------------------------------------------------------------------------

AVessaStandaloneInputEventSystemActor::AVessaStandaloneInputEventSystemActor()
{
	InputModule = CreateDefaultSubobject<UVessaStandaloneInputModule>(TEXT("VessaStandaloneInputModule"));
	AddOwnedComponent(InputModule);
	USceneComponent* Root = CreateDefaultSubobject<USceneComponent>(TEXT("DefaultSceneRoot"));
	SetRootComponent(Root);
	// With a player set here the engine enables input on the actor, which is what creates the
	// InputComponent that SetupInputBindings needs.
	AutoReceiveInput = EAutoReceiveInput::Player0;
	PrimaryActorTick.bCanEverTick = false;
}

AVessaStandaloneInputEventSystemActor::~AVessaStandaloneInputEventSystemActor() = default;

void AVessaStandaloneInputEventSystemActor::PostInitializeComponents()
{
	Super::PostInitializeComponents();
	PickUpAutoReceiveInput(*this, EventSystem);
}

void AVessaStandaloneInputEventSystemActor::BeginPlay()
{
	Super::BeginPlay();
	// Looks again because AutoReceiveInput may have been changed since PostInitializeComponents.
	// If the index already agrees, the helper leaves the event system alone.
	PickUpAutoReceiveInput(*this, EventSystem);
	if (IsValid(InputModule))
	{
		// The module joins the event system before the first binding is made, so none of this
		// actor's handlers can run ahead of the registration.
		InputModule->RegisterInputModuleToEventSystem(EventSystem);
		SetupInputBindings();
	}
}

void AVessaStandaloneInputEventSystemActor::SetupInputBindings()
{
	// An actor without input enabled has no InputComponent; it then gets no bindings at all.
	if (!IsValid(InputComponent))
	{
		return;
	}
	BindPointerInput();
	BindNavigationInput();
	BindAnyKey();
}

void AVessaStandaloneInputEventSystemActor::BindPointerInput()
{
	for (const FKey& Key : {EKeys::LeftMouseButton, EKeys::RightMouseButton, EKeys::MiddleMouseButton})
	{
		Configure(InputComponent->BindKey(Key, IE_Pressed, this, &ThisClass::OnMouseButtonPressed));
		Configure(InputComponent->BindKey(Key, IE_Released, this, &ThisClass::OnMouseButtonReleased));
	}
	// An axis binding fires every frame, also with a zero value, so both axis handlers have to
	// tell movement from rest themselves.
	Configure(InputComponent->BindVectorAxis(EKeys::Mouse2D, this, &ThisClass::OnMouseAxis2D));
	Configure(InputComponent->BindAxisKey(EKeys::MouseWheelAxis, this, &ThisClass::OnMouseWheelAxis));
}

// Touch is bound here and not with the mouse, so an actor that replaces BindPointerInput keeps its
// touch handling. The rest collects the keys of every configured role and binds each one once.
void AVessaStandaloneInputEventSystemActor::BindNavigationInput()
{
	Configure(InputComponent->BindTouch(IE_Pressed, this, &ThisClass::OnTouchPressed));
	Configure(InputComponent->BindTouch(IE_Released, this, &ThisClass::OnTouchReleased));
	Configure(InputComponent->BindTouch(IE_Repeat, this, &ThisClass::OnTouchMoved));
	// Emptied first, so that the set holds just the keys bound by this run.
	BoundKeys.Reset();
	const FVessaUIInputKeyConfig& Config = FVessaUIInputKeyConfig::Get();
	TArray<FKey> Keys = Config.GetConfirmKeys();
	for (const FVessaUIDirectionKey& Entry : Config.GetDirectionEntries())
	{
		Keys.Add(Entry.Key);
	}
	for (const FVessaUIPageKey& Entry : Config.GetPageEntries())
	{
		Keys.Add(Entry.Key);
	}
	for (const FVessaUIExtentKey& Entry : Config.GetExtentEntries())
	{
		Keys.Add(Entry.Key);
	}
	if (const UVessaGUISettings* Settings = UVessaGUISettings::Get())
	{
		Keys.Append(Settings->PreviousTabKeys);
		Keys.Append(Settings->NextTabKeys);
	}
	for (const FKey& Key : Keys)
	{
		// A key may be listed under several roles, for example as a direction key and as a tab
		// key. Binding it twice would run the handlers twice for one press, so repeats and invalid
		// keys are skipped; RouteBoundKey sorts out the role later.
		if (!Key.IsValid() || BoundKeys.Contains(Key))
		{
			continue;
		}
		BoundKeys.Add(Key);
		Configure(InputComponent->BindKey(Key, IE_Pressed, this, &ThisClass::OnBoundKeyPressed));
		Configure(InputComponent->BindKey(Key, IE_Released, this, &ThisClass::OnBoundKeyReleased));
	}
	for (const FKey& Axis : {EKeys::Gamepad_RightX, EKeys::Gamepad_RightY, EKeys::Gamepad_LeftX, EKeys::Gamepad_LeftY,
			 EKeys::Gamepad_LeftTriggerAxis, EKeys::Gamepad_RightTriggerAxis})
	{
		// The axis delegate delivers only a float, so the key travels along as a payload. Without
		// it the one shared handler could not tell a stick from a trigger.
		Configure(InputComponent->BindAxisKey(Axis, FInputAxisHandlerSignature::CreateUObject(this, &ThisClass::OnGamepadAxis, Axis)));
	}
}

void AVessaStandaloneInputEventSystemActor::BindAnyKey()
{
	Configure(InputComponent->BindKey(EKeys::AnyKey, IE_Pressed, this, &ThisClass::OnAnyKeyPressed));
	Configure(InputComponent->BindKey(EKeys::AnyKey, IE_Released, this, &ThisClass::OnAnyKeyReleased));
}

// Only Next and Prev depend on modifiers; other directions come back as configured. With Tab set
// to Next, plain Tab gives Next, Shift+Tab gives Prev and Ctrl+Tab gives None. If there is no
// controller or player input to ask, the configured direction stands.
EVessaUINavigationDirection AVessaStandaloneInputEventSystemActor::GetNavigationDirection(const FKey& Key)
{
	const EVessaUINavigationDirection Direction = FVessaUIInputKeyConfig::Get().GetDirectionForKey(Key);
	if (Direction != EVessaUINavigationDirection::Next && Direction != EVessaUINavigationDirection::Prev)
	{
		return Direction;
	}
	const APlayerController* Controller = EventSystem ? EventSystem->GetPlayerController() : nullptr;
	const UPlayerInput* Input = Controller ? Controller->GetPlayerInput() : nullptr;
	if (!Input)
	{
		return Direction;
	}
	// Tested before Shift, so Ctrl+Shift+Tab also ends as None and is not turned round.
	if (Input->IsCtrlPressed() || Input->IsAltPressed() || Input->IsCmdPressed())
	{
		return EVessaUINavigationDirection::None;
	}
	if (Input->IsShiftPressed())
	{
		return Direction == EVessaUINavigationDirection::Next ? EVessaUINavigationDirection::Prev : EVessaUINavigationDirection::Next;
	}
	return Direction;
}

UVessaUIInputUser* AVessaStandaloneInputEventSystemActor::GetInputUser() const
{
	return IsValid(EventSystem) ? EventSystem->GetInputUser() : nullptr;
}

// True only when the world is paused and the settings let a pause affect the UI. Handlers for
// presses, scrolling and touch moves obey it, while those for releases pass their event on
// regardless.
bool AVessaStandaloneInputEventSystemActor::IsInputBlocked() const
{
	const UWorld* World = GetWorld();
	const UVessaUISettings* Settings = GetDefault<UVessaUISettings>();
	return World && World->IsPaused() && Settings && Settings->bScreenSpaceUIAffectByGamePause;
}

// While this is true the handlers of both actors drop their events, releases included, so that
// input arriving through Slate is not processed a second time here. Without a subsystem the answer
// is false and the bindings do the work.
bool AVessaStandaloneInputEventSystemActor::IsSlateInputActive() const
{
	const UVessaUIInputSubsystem* Subsystem = UVessaUIInputSubsystem::Get(this);
	return Subsystem && Subsystem->HasSlateInputSource();
}

void AVessaStandaloneInputEventSystemActor::NoteKey(const FKey& Key)
{
	if (UVessaUIInputUser* User = GetInputUser())
	{
		User->NoteInputKey(Key, -1);
	}
}

// Sends a key to the first role that claims it: confirm, direction, page or extent, tab, then
// everything else. The order matters for keys with two roles; one listed for both confirm and
// direction is routed as confirm alone.
void AVessaStandaloneInputEventSystemActor::RouteBoundKey(const FKey& Key, bool bPressed)
{
	UVessaUIInputUser* User = GetInputUser();
	if (!User)
	{
		return;
	}
	if (!bPressed)
	{
		// A release needs no role lookup. Releasing a modifier is not routed, although pressing
		// one can reach the last branch below.
		if (!Key.IsModifierKey())
		{
			User->RouteKeyRelease(Key, nullptr);
		}
		return;
	}
	const FVessaUIInputKeyConfig& Config = FVessaUIInputKeyConfig::Get();
	if (Config.IsConfirmKey(Key))
	{
		User->RouteConfirmKey(Key, true, nullptr);
	}
	else if (Config.HasDirectionEntry(Key))
	{
		// The branch asks whether the key has a direction entry, not which direction results.
		// Ctrl+Tab therefore still arrives here, carrying None, and does not fall through to the
		// tab-switch branch.
		User->RouteDirectionKey(Key, GetNavigationDirection(Key), true, nullptr);
	}
	else if (Config.FindPageEntry(Key) || Config.FindExtentEntry(Key))
	{
		User->RoutePageOrExtentKey(Key, nullptr);
	}
	else if (Config.GetTabKeyStep(Key) != 0)
	{
		User->RouteTabSwitchKey(Key, nullptr);
	}
	else
	{
		User->RouteOtherKey(Key, true, nullptr);
	}
}

// Handlers ---------------------------------------------------------------------------------------

void AVessaStandaloneInputEventSystemActor::OnMouseButtonPressed(FKey Key)
{
	if (IsSlateInputActive() || IsInputBlocked())
	{
		return;
	}
	// Noted before the trigger, so the input user has already seen the key by the time the module
	// handles the press.
	NoteKey(Key);
	if (const FMouseButtonEntry* Entry = FindMouseButton(Key); Entry && IsValid(InputModule))
	{
		InputModule->InputTrigger(MousePositionOf(InputModule), true, Entry->Button);
	}
}

void AVessaStandaloneInputEventSystemActor::OnMouseButtonReleased(FKey Key)
{
	if (IsSlateInputActive())
	{
		return;
	}
	// During a blocking pause the release is still queued below, but it does not count as fresh
	// input from the user.
	if (!IsInputBlocked())
	{
		NoteKey(Key);
	}
	// A release gets through a pause, so that no button stays pressed in the UI.
	if (const FMouseButtonEntry* Entry = FindMouseButton(Key); Entry && IsValid(InputModule))
	{
		InputModule->QueueTrigger(MousePositionOf(InputModule), false, 0, Entry->Button, false);
	}
}

void AVessaStandaloneInputEventSystemActor::OnMouseAxis2D(FVector Value)
{
	if (IsSlateInputActive() || !IsValid(InputModule))
	{
		return;
	}
	// The axis also reports while the mouse lies still. Without this threshold Mouse2D would be
	// noted every frame, even while the player uses only keys or a gamepad.
	if ((FMath::Abs(Value.X) > 0.0001 || FMath::Abs(Value.Y) > 0.0001 || FMath::Abs(Value.Z) > 0.0001) && !IsInputBlocked())
	{
		NoteKey(EKeys::Mouse2D);
	}
	// Runs whatever the movement and even in a blocking pause, so the module keeps an up-to-date
	// pointer position.
	InputModule->InputMouseMove(MousePositionOf(InputModule));
}

void AVessaStandaloneInputEventSystemActor::OnMouseWheelAxis(float Value)
{
	// The negated comparison rejects the zero sent on frames without wheel movement, and NaN too,
	// since any comparison with NaN is false.
	if (IsSlateInputActive() || !(FMath::Abs(Value) > 1e-8f) || IsInputBlocked() || !IsValid(InputModule))
	{
		return;
	}
	NoteKey(EKeys::MouseWheelAxis);
	InputModule->InputScroll(FVector2D(Value, Value), 0);
}

void AVessaStandaloneInputEventSystemActor::OnTouchPressed(ETouchIndex::Type Finger, FVector Location)
{
	if (IsSlateInputActive() || IsInputBlocked() || !IsValid(InputModule))
	{
		return;
	}
	const int32 Index = static_cast<int32>(Finger);
	// The clamp keeps the lookup inside the key table: index 0 reads the first entry, and anything
	// above 10 reads entry 10. The pointer ID below is made from the unclamped index.
	NoteKey(EKeys::TouchKeys[FMath::Clamp(Index, 0, 10)]);
	// A touch acts as a left-button press on its own pointer. The release derives the ID from the
	// same finger index, which is how the two are matched.
	InputModule->QueueTrigger(Location, true, UVessaStandaloneInputModule::GetTouchPointerID(Index), EVessaUIMouseButtonType::Left, true);
}

void AVessaStandaloneInputEventSystemActor::OnTouchReleased(ETouchIndex::Type Finger, FVector Location)
{
	// Has no pause check, like the mouse release, so a finger lifted during a pause still ends its
	// press.
	if (IsSlateInputActive() || !IsValid(InputModule))
	{
		return;
	}
	const int32 Index = static_cast<int32>(Finger);
	InputModule->QueueTrigger(Location, false, UVessaStandaloneInputModule::GetTouchPointerID(Index), EVessaUIMouseButtonType::Left, true);
}

void AVessaStandaloneInputEventSystemActor::OnTouchMoved(ETouchIndex::Type Finger, FVector Location)
{
	if (IsSlateInputActive() || IsInputBlocked() || !IsValid(InputModule))
	{
		return;
	}
	InputModule->InputTouchMoved(static_cast<int32>(Finger), Location);
}

void AVessaStandaloneInputEventSystemActor::OnBoundKeyPressed(FKey Key)
{
	if (IsSlateInputActive() || IsInputBlocked())
	{
		return;
	}
	ProcessKeyPress(Key, true);
}

void AVessaStandaloneInputEventSystemActor::OnBoundKeyReleased(FKey Key)
{
	// Only Slate input stops a release. A key pressed before a blocking pause and let go during it
	// still gets its release processed.
	if (IsSlateInputActive())
	{
		return;
	}
	ProcessKeyPress(Key, false);
}

void AVessaStandaloneInputEventSystemActor::OnAnyKeyPressed(FKey Key)
{
	if (IsSlateInputActive() || IsInputBlocked())
	{
		return;
	}
	// A key in BoundKeys has its own press binding that processes it. Here it is just noted, since
	// processing it again would make one press act twice.
	if (BoundKeys.Contains(Key))
	{
		NoteKey(Key);
		return;
	}
	ProcessKeyPress(Key, true);
}

void AVessaStandaloneInputEventSystemActor::OnAnyKeyReleased(FKey Key)
{
	// A bound key's release belongs to OnBoundKeyReleased, so this handler takes only keys without
	// a binding of their own.
	if (IsSlateInputActive() || BoundKeys.Contains(Key))
	{
		return;
	}
	ProcessKeyPress(Key, false);
}

void AVessaStandaloneInputEventSystemActor::OnGamepadAxis(float Value, FKey Key)
{
	if (IsSlateInputActive() || IsInputBlocked())
	{
		return;
	}
	// Every axis reaches the action router first; what nobody took there, the right stick
	// spends on scrolling.
	const int32 UserIndex = IsValid(EventSystem) ? EventSystem->GetUserIndex() : 0;
	UVessaUIActionRouter* Router = UVessaUIActionRouter::Get(this);
	// The router gets the raw value, with no dead zone applied, so small deflections and the
	// return to zero reach it as well.
	if (Router && Router->RouteAnalog(UserIndex, Key, Value))
	{
		return;
	}
	const bool bRightStick = Key == EKeys::Gamepad_RightX || Key == EKeys::Gamepad_RightY;
	UVessaUIInputUser* User = GetInputUser();
	// Scrolling starts at a deflection of 0.2 in either direction: 0.15 has been offered to the
	// router but scrolls nothing, while -0.2 scrolls. NaN fails the comparison and is dropped.
	if (!bRightStick || !(FMath::Abs(Value) >= 0.2f) || !User || !User->IsUIInputAllowed())
	{
		return;
	}
	UVessaWidget* Focused = User->GetFocusedWidget();
	// The focus can outlast a widget's visibility or interactability, so both are checked on every
	// event before anything scrolls.
	if (!IsValid(Focused) || !Focused->GetRenderVisibleInHierarchy() || !Focused->GetInteractableInHierarchy())
	{
		return;
	}
	const UWorld* World = GetWorld();
	float FrameTime = 0.f;
	if (World)
	{
		const float RealDelta = static_cast<float>(World->GetDeltaRealTimeSeconds());
		// Real time keeps the scroll speed steady under time dilation. Game time stands in when
		// the real delta is not positive, and without a world the time stays 0, which gives a zero
		// delta.
		FrameTime = RealDelta > 0.f ? RealDelta : static_cast<float>(World->GetDeltaSeconds());
	}
	// The handler runs once per frame, so the speed is scaled by frame time to make the distance
	// independent of frame rate. With a speed of 1000, a value of 0.5 over 0.016 seconds gives 8;
	// on the Y axis that becomes (0, -8), since the vertical sign is flipped.
	const float Amount = Value * GamepadScrollSpeed * FrameTime;
	const FVector2D Delta = Key == EKeys::Gamepad_RightX ? FVector2D(Amount, 0) : FVector2D(0, -Amount);
	// The key is noted only if something really scrolled, so a stick pushed to no effect does not
	// count as input.
	if (VessaUIScroll::ScrollByDelta(Focused, Key, Delta))
	{
		NoteKey(Key);
	}
}

// Enhanced-input actor -----------------------------------------------------------------------------

AVessaEnhancedInputEventSystemActor::AVessaEnhancedInputEventSystemActor()
{
	// The standalone constructor turned ticking off. This actor needs it, because its
	// BindPointerInput binds no mouse axis and Tick has to supply the pointer position.
	PrimaryActorTick.bCanEverTick = true;
}

AVessaEnhancedInputEventSystemActor::~AVessaEnhancedInputEventSystemActor()
{
	// Covers an actor destroyed without EndPlay. EndPlay resets the handle, so after it there is
	// nothing left to remove.
	if (PauseFeedHandle.IsValid())
	{
		FWorldDelegates::OnWorldTickStart.Remove(PauseFeedHandle);
	}
}

// Goes from the event system's user index, or 0 without one, through controller and local player
// to the subsystem. Any missing link gives null, which callers must check.
UEnhancedInputLocalPlayerSubsystem* AVessaEnhancedInputEventSystemActor::FindEnhancedInputSubsystem() const
{
	const int32 UserIndex = IsValid(EventSystem) ? EventSystem->GetUserIndex() : 0;
	const APlayerController* Controller = UVessaEventSystem::GetPlayerControllerForUser(this, UserIndex);
	const ULocalPlayer* Player = Controller ? Controller->GetLocalPlayer() : nullptr;
	return Player ? Player->GetSubsystem<UEnhancedInputLocalPlayerSubsystem>() : nullptr;
}

void AVessaEnhancedInputEventSystemActor::BeginPlay()
{
	// Must come first: it brings the user index into line with AutoReceiveInput, and the subsystem
	// lookup below depends on that index.
	Super::BeginPlay();
	if (IsValid(MappingContext))
	{
		if (UEnhancedInputLocalPlayerSubsystem* Subsystem = FindEnhancedInputSubsystem())
		{
			Subsystem->AddMappingContext(MappingContext, MappingContextPriority);
		}
	}
	PauseFeedHandle = FWorldDelegates::OnWorldTickStart.AddUObject(this, &ThisClass::OnWorldTickStart);
}

void AVessaEnhancedInputEventSystemActor::EndPlay(EEndPlayReason::Type Reason)
{
	// Unhooked first, so no tick-start call reaches the actor during the rest of the teardown.
	if (PauseFeedHandle.IsValid())
	{
		FWorldDelegates::OnWorldTickStart.Remove(PauseFeedHandle);
		PauseFeedHandle.Reset();
	}
	if (IsValid(MappingContext))
	{
		if (UEnhancedInputLocalPlayerSubsystem* Subsystem = FindEnhancedInputSubsystem())
		{
			Subsystem->RemoveMappingContext(MappingContext);
		}
	}
	Super::EndPlay(Reason);
}

// Called from Tick while the world runs and from OnWorldTickStart while it is paused. It ignores
// IsInputBlocked, so the pointer moves even when presses are refused.
void AVessaEnhancedInputEventSystemActor::FeedMousePosition()
{
	if (IsValid(InputModule) && !IsSlateInputActive())
	{
		InputModule->InputMouseMove(MousePositionOf(InputModule));
	}
}

void AVessaEnhancedInputEventSystemActor::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	FeedMousePosition();
}

void AVessaEnhancedInputEventSystemActor::OnWorldTickStart(UWorld* World, ELevelTick TickType, float DeltaSeconds)
{
	(void)TickType;
	(void)DeltaSeconds;
	// A paused world does not tick the actor; the pointer still follows the mouse.
	if (World && World == GetWorld() && World->IsPaused())
	{
		FeedMousePosition();
	}
}

void AVessaEnhancedInputEventSystemActor::BindPointerInput()
{
	UEnhancedInputComponent* Enhanced = Cast<UEnhancedInputComponent>(InputComponent);
	// With any other kind of input component the actions cannot be bound, and mouse buttons and
	// wheel stay without handlers.
	if (!Enhanced)
	{
		return;
	}
	const TPair<UInputAction*, EVessaUIMouseButtonType> Buttons[] = {
		{TriggerLeftAction, EVessaUIMouseButtonType::Left},
		{TriggerRightAction, EVessaUIMouseButtonType::Right},
		{TriggerMiddleAction, EVessaUIMouseButtonType::Middle},
	};
	for (const TPair<UInputAction*, EVessaUIMouseButtonType>& Entry : Buttons)
	{
		// Actions are optional; a button whose action is unset is simply left unbound.
		if (!IsValid(Entry.Key))
		{
			continue;
		}
		// Started serves as the press, and Completed and Canceled both serve as the release, so an
		// interrupted action cannot leave the button down. Triggered is left out because it can
		// repeat while the button is held.
		for (ETriggerEvent Event : {ETriggerEvent::Started, ETriggerEvent::Completed, ETriggerEvent::Canceled})
		{
			Enhanced->BindAction(Entry.Key, Event,
				FEnhancedInputActionHandlerInstanceSignature::CreateUObject(this, &ThisClass::OnPointerAction, Entry.Value));
		}
	}
	if (IsValid(MouseWheelAction))
	{
		Enhanced->BindAction(MouseWheelAction, ETriggerEvent::Triggered, this, &ThisClass::OnWheelAction);
	}
}

void AVessaEnhancedInputEventSystemActor::OnPointerAction(const FInputActionInstance& Instance, EVessaUIMouseButtonType Button)
{
	if (IsSlateInputActive() || !IsValid(InputModule))
	{
		return;
	}
	// Anything but Started counts as a release. In a blocking pause a press ends here, while a
	// release goes on to the queue without its device being reported.
	const bool bPress = Instance.GetTriggerEvent() == ETriggerEvent::Started;
	const bool bBlocked = IsInputBlocked();
	if (bPress && bBlocked)
	{
		return;
	}
	if (!bBlocked)
	{
		ReportActionKeyDevice(Instance.GetSourceAction());
	}
	const FVector Position = MousePositionOf(InputModule);
	if (bPress)
	{
		InputModule->InputTrigger(Position, true, Button);
	}
	else
	{
		InputModule->QueueTrigger(Position, false, 0, Button, false);
	}
}

void AVessaEnhancedInputEventSystemActor::OnWheelAction(const FInputActionValue& Value)
{
	const float Amount = Value.Get<float>();
	if (!(FMath::Abs(Amount) > 1e-8f) || IsSlateInputActive() || IsInputBlocked() || !IsValid(InputModule))
	{
		return;
	}
	NoteKey(EKeys::MouseWheelAxis);
	InputModule->InputScroll(FVector2D(Amount, Amount), 0);
}

// An action does not say which key set it off, so the key is worked out from those mapped to it.
// If an action is mapped to the left mouse button and a gamepad button, the one in use decides the
// device reported.
void AVessaEnhancedInputEventSystemActor::ReportActionKeyDevice(const UInputAction* Action)
{
	if (!Action || !IsValid(EventSystem))
	{
		return;
	}
	UVessaUIInputUser* User = EventSystem->GetInputUser();
	const int32 UserIndex = User ? User->GetUserIndex() : EventSystem->GetUserIndex();
	const APlayerController* Controller = UVessaEventSystem::GetPlayerControllerForUser(this, UserIndex);
	const UEnhancedInputLocalPlayerSubsystem* Subsystem = FindEnhancedInputSubsystem();
	if (!Controller || !Subsystem || !User)
	{
		return;
	}
	// The mapped key held now; else the one the player input saw pressed or let go this frame,
	// for a release leaves no key down, and neither does a press and release within one frame.
	const TArray<FKey> Keys = Subsystem->QueryKeysMappedToAction(Action);
	// The first match in mapping order wins if several mapped keys are held. The result points
	// into Keys, so that array has to outlive its use below.
	const FKey* Key = Keys.FindByPredicate([Controller](const FKey& K) { return K.IsValid() && Controller->IsInputKeyDown(K); });
	if (const UPlayerInput* Input = Controller->GetPlayerInput(); !Key && Input)
	{
		Key = Keys.FindByPredicate([Input](const FKey& K) { return K.IsValid() && (Input->WasJustPressed(K) || Input->WasJustReleased(K)); });
	}
	// With no mapped key held, pressed or released this frame, nothing is reported and the user's
	// current device stands.
	if (Key)
	{
		User->ReportInputDeviceForKey(*Key, -1);
	}
}
