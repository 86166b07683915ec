/*
 * Drives player input through a started engine: keys and axes enter through the controller or
 * through Slate, and a world tick delivers them to the bindings of the pushed input components.
 * Key handlers write to a journal that the tests compare in order, so a typical test injects
 * input, calls Frame and then checks. The same fixture carries tests of the device mapper, box
 * line traces, force feedback and viewport overlays. Slate is created before the game starts and
 * shut down after it stops. The chord text test at the end needs neither.
 */
#include "Components/InputComponent.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/ForceFeedbackEffect.h"
#include "GameFramework/InputDeviceSubsystem.h"
#include "GameFramework/InputSettings.h"
#include "GameFramework/PlayerController.h"
#include "StartedGameEngine.h"

#include <gtest/gtest.h>

// A box of half extent Extent around its location.
class UTestBoxComponent : public UPrimitiveComponent
{
	UCLASS_BODY(UTestBoxComponent, UPrimitiveComponent, EngineTests)

public:
	// The transform gives only the centre, so rotation and scale leave the box as it is. The
	// sphere radius is the half diagonal, about 86.6 for the default extent of 50 on each axis.
	FBoxSphereBounds CalcBounds(const FTransform& LocalToWorld) const override
	{
		return FBoxSphereBounds(LocalToWorld.GetLocation(), Extent, Extent.Size());
	}
	FVector Extent = FVector(50, 50, 50);
};

// Adds no behaviour. Being a distinct class, it lets a cast tell whether the configured component
// class was used instead of the base one.
class UTestInputComponent : public UInputComponent
{
	UCLASS_BODY(UTestInputComponent, UInputComponent, EngineTests)
};

// Records whether its input component existed by the time its components were initialised.
class ATestInputActor : public AActor
{
	UCLASS_BODY(ATestInputActor, AActor, EngineTests)

public:
	void PostInitializeComponents() override
	{
		// Sampled before Super runs, so a component that appeared during the Super call would not
		// count.
		bHadInputAtPostInit = InputComponent != nullptr;
		Super::PostInitializeComponents();
	}
	bool bHadInputAtPostInit = false;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in FString's own
// namespace, here the global one, and not in the anonymous namespace below.
void PrintTo(const FString& S, std::ostream* Os) { *Os << TCHAR_TO_UTF8(*S); }

namespace
{
class FInputTest : public testing::Test
{
protected:
	void SetUp() override
	{
		FSlateApplication::Create();
		FString Error;
		// A failed ASSERT leaves SetUp at once and GoogleTest skips the test body, but TearDown
		// still runs, so Stop is also called on a game whose Start failed.
		ASSERT_TRUE(Game.Start(Error)) << TCHAR_TO_UTF8(*Error);
		PC = Game.Engine->GetGameInstance()->GetFirstLocalPlayerController();
		ASSERT_NE(PC, nullptr);
		Game.World->BeginPlay();
	}
	void TearDown() override
	{
		// The setting lives on the class default object, not in the fixture, so the class chosen
		// by the auto-receive test has to be undone here for the tests that follow.
		GetMutableDefault<UInputSettings>()->DefaultInputComponentClass = TSoftClassPtr<UInputComponent>(UInputComponent::StaticClass());
		Game.Stop();
		FSlateApplication::Shutdown();
	}
	// One world tick, in which the controller works through the input queued since the last one.
	// The default step matters to tests that count time in frames.
	void Frame(float Delta = 0.016f) { Game.World->Tick(LEVELTICK_All, Delta); }
	// Priority and blocking are in place before the stack takes the component. Callers add their
	// bindings afterwards.
	UInputComponent* Push(int32 Priority, bool bBlock = false)
	{
		UInputComponent* IC = PC->CreateComponent<UInputComponent>();
		IC->Priority = Priority;
		IC->bBlockInput = bBlock;
		PC->PushInputComponent(IC);
		return IC;
	}
	// The name is copied into the handler but the journal is reached through the fixture, so a
	// handler must not run once the test is over. The key noted is the one that fired, so an
	// AnyKey binding writes "LowAny A".
	FInputActionHandlerWithKeySignature Note(const FString& Name)
	{
		return FInputActionHandlerWithKeySignature::CreateLambda([this, Name](FKey Key) { Journal.Add(Name + TEXT(" ") + Key.ToString()); });
	}

	FStartedGameEngine Game;
	APlayerController* PC = nullptr;
	TArray<FString> Journal;
};
}

TEST_F(FInputTest, BindingsFireInTheControllersTickFromTheTopOfTheStackWithConsumeAndBlock)
{
	// Pushed as 0, 10, 5, so the walk from High through Mid to Low can only come from Priority and
	// not from the order of the pushes.
	UInputComponent* Low = Push(0);
	UInputComponent* High = Push(10);
	UInputComponent* Mid = Push(5);
	Low->BindKey(FInputChord(EKeys::Enter), IE_Pressed, Note(TEXT("Low")));
	Low->BindKey(FInputChord(EKeys::AnyKey), IE_Pressed, Note(TEXT("LowAny")));
	// A binding consumes its key by default, which hides the key from components further down the
	// stack. Turning that off here lets Enter go on to Low. Consuming does not hide a key within
	// one component: Low's Enter and AnyKey bindings both fire.
	Mid->BindKey(FInputChord(EKeys::Enter), IE_Pressed, Note(TEXT("Mid"))).bConsumeInput = false;
	High->BindKey(FInputChord(EKeys::Enter), IE_Released, Note(TEXT("HighUp")));
	High->BindKey(FInputChord(EKeys::A, true), IE_Pressed, Note(TEXT("HighShiftA")));

	PC->InputKey(EKeys::Enter, IE_Pressed);
	PC->InputKey(EKeys::A, IE_Pressed);
	EXPECT_TRUE(Journal.IsEmpty()) << "nothing runs before the controller ticks";
	Frame();
	// Mid lets Enter through; A had no shift so High's chord did not take it.
	EXPECT_EQ(Journal, TArray<FString>({TEXT("Mid Enter"), TEXT("Low Enter"), TEXT("LowAny Enter"), TEXT("LowAny A")}));

	Journal.Reset();
	PC->InputKey(EKeys::LeftShift, IE_Pressed);
	PC->InputKey(EKeys::A, IE_Pressed);
	// Enter is released last, yet HighUp is noted first: entries follow the order of the
	// components and their bindings, not the order of the key events.
	PC->InputKey(EKeys::Enter, IE_Released);
	Frame();
	// High consumed A; the shift press itself still reaches the AnyKey binding below.
	EXPECT_EQ(Journal, TArray<FString>({TEXT("HighUp Enter"), TEXT("HighShiftA A"), TEXT("LowAny LeftShift")})) << TCHAR_TO_UTF8(*FString::Join(Journal, TEXT(",")));

	Journal.Reset();
	// Mid's Enter binding still does not consume, so it is the block that keeps both of Low's
	// bindings silent.
	Mid->bBlockInput = true;
	PC->InputKey(EKeys::Enter, IE_Pressed);
	Frame();
	EXPECT_EQ(Journal, TArray<FString>({TEXT("Mid Enter")}));

	Journal.Reset();
	Mid->bBlockInput = false;
	// Index 0 is Low's Enter binding, the first one bound. HighUp, Mid and LowAny lack this flag
	// and stay silent while the world is paused.
	Low->KeyBindings[0].bExecuteWhenPaused = true;
	Game.World->SetPaused(true);
	// Enter is still down from the step before, so it is released first to make the next press a
	// new one.
	PC->InputKey(EKeys::Enter, IE_Released);
	PC->InputKey(EKeys::Enter, IE_Pressed);
	Frame();
	Game.World->SetPaused(false);
	EXPECT_EQ(Journal, TArray<FString>({TEXT("Low Enter")}));
}

TEST_F(FInputTest, AxesRunOnceAFrameWithMouseMovementPerFrameAndSticksHeld)
{
	UInputComponent* IC = Push(0);
	TArray<float> MouseX;
	TArray<FVector> Stick;
	IC->BindAxisKey(EKeys::MouseX, FInputAxisHandlerSignature::CreateLambda([&MouseX](float V) { MouseX.Add(V); }));
	IC->BindVectorAxis(EKeys::Gamepad_Left2D, FInputVectorAxisHandlerSignature::CreateLambda([&Stick](FVector V) { Stick.Add(V); }));

	// Movements within one frame add up: 3 + 2 reaches the handler as a single 5. The next frame
	// has no movement, and the handler still runs, with 0.
	PC->InputKey(FInputKeyParams(EKeys::MouseX, 3.0, 0.016f, 1));
	PC->InputKey(FInputKeyParams(EKeys::MouseX, 2.0, 0.016f, 1));
	PC->InputKey(FInputKeyParams(EKeys::Gamepad_LeftX, 0.5, 0.016f, 1, true));
	PC->InputKey(FInputKeyParams(EKeys::Gamepad_LeftY, -0.25, 0.016f, 1, true));
	Frame();
	Frame();
	EXPECT_EQ(MouseX, TArray<float>({5.0f, 0.0f}));
	ASSERT_EQ(Stick.Num(), 2);
	// Nothing was sent for the second frame, so its entry shows that the stick's last position is
	// held, with X and Y joined into one vector.
	EXPECT_EQ(Stick[1], FVector(0.5, -0.25, 0));
	float X = 0, Y = 0;
	PC->GetInputAnalogStickState(EControllerAnalogStick::CAS_LeftStick, X, Y);
	EXPECT_FLOAT_EQ(X, 0.5f);
	EXPECT_FLOAT_EQ(Y, -0.25f);
	// X still holds 0.5 from the left stick, so the zero shows that the call writes the value of a
	// stick at rest and does not leave X alone.
	PC->GetInputAnalogStickState(EControllerAnalogStick::CAS_RightStick, X, Y);
	EXPECT_EQ(X, 0.0f);
}

TEST_F(FInputTest, AutoReceiveInputPushesTheConfiguredComponentBeforeInitOrOnceThePlayerExists)
{
	GetMutableDefault<UInputSettings>()->DefaultInputComponentClass = TSoftClassPtr<UInputComponent>(UTestInputComponent::StaticClass());
	FActorSpawnParameters Params;
	// Deferring construction leaves room to set AutoReceiveInput before FinishSpawning, the step
	// in which First gets its input component.
	Params.bDeferConstruction = true;
	ATestInputActor* First = Cast<ATestInputActor>(Game.World->SpawnActor(ATestInputActor::StaticClass(), nullptr, Params));
	ATestInputActor* Second = Cast<ATestInputActor>(Game.World->SpawnActor(ATestInputActor::StaticClass(), nullptr, Params));
	ASSERT_TRUE(First && Second);
	First->AutoReceiveInput = EAutoReceiveInput::Player0;
	Second->AutoReceiveInput = EAutoReceiveInput::Player1;
	First->FinishSpawning(FTransform::Identity);
	Second->FinishSpawning(FTransform::Identity);

	EXPECT_TRUE(First->bHadInputAtPostInit);
	ASSERT_TRUE(Cast<UTestInputComponent>(First->InputComponent.Get()));
	// The last element is the top of the stack, so the actor's component was pushed and not merely
	// created.
	EXPECT_EQ(PC->GetInputStack().Last().Get(), First->InputComponent.Get());
	// Player 1 does not exist yet, so Second has finished spawning without a component.
	EXPECT_EQ(Second->InputComponent.Get(), nullptr);

	FString Error;
	// Creating the player together with its controller is what gives Second its component, with no
	// further call on the actor.
	ULocalPlayer* Player1 = Game.Engine->GetGameInstance()->CreateLocalPlayer(1, Error, true);
	ASSERT_TRUE(Player1 && Player1->PlayerController) << TCHAR_TO_UTF8(*Error);
	ASSERT_NE(Second->InputComponent.Get(), nullptr);
	EXPECT_EQ(Player1->PlayerController->GetInputStack().Last().Get(), Second->InputComponent.Get());
}

TEST_F(FInputTest, SlateEventsReachTheControllerThroughTheGameViewportUnlessConsumedOrIgnored)
{
	UGameViewportClient* Viewport = Game.Engine->GetGameViewport();
	ASSERT_NE(Viewport, nullptr);
	ASSERT_TRUE(Viewport->GetGameViewportWidget());
	FSlateApplication& App = FSlateApplication::Get();
	// Starting the game has already registered its widget with Slate and given it user 0's focus,
	// which is how the key events below find it.
	EXPECT_EQ(App.GetGameViewport(), Viewport->GetGameViewportWidget());
	EXPECT_EQ(App.GetUserFocusedWidget(0), StaticCastSharedPtr<SWidget>(Viewport->GetGameViewportWidget()));

	UInputComponent* IC = Push(0);
	IC->BindKey(FInputChord(EKeys::AnyKey), IE_Pressed, Note(TEXT("Down")));
	IC->BindKey(FInputChord(EKeys::AnyKey), IE_Released, Note(TEXT("Up")));
	EXPECT_TRUE(App.ProcessKeyDownEvent(App.MakeKeyEvent(EKeys::Enter)));
	App.ProcessMouseButtonDownEvent(App.MakeMouseEvent(FVector2D(100, 100), EKeys::LeftMouseButton));
	// The release comes at a different position from the press and still reaches the game, so the
	// button does not stay down.
	App.ProcessMouseButtonUpEvent(App.MakeMouseEvent(FVector2D(2000, 100), EKeys::LeftMouseButton));
	Frame();
	EXPECT_EQ(Journal, TArray<FString>({TEXT("Down Enter"), TEXT("Down LeftMouseButton"), TEXT("Up LeftMouseButton")}));

	Journal.Reset();
	Viewport->SetIgnoreInput(true);
	// While input is ignored the event counts as not handled, and Escape leaves no entry in the
	// journal after the next tick.
	EXPECT_FALSE(App.ProcessKeyDownEvent(App.MakeKeyEvent(EKeys::Escape)));
	Viewport->SetIgnoreInput(false);
	// Sent after input is let in again. The stick's value arrives, but moving an axis fires
	// neither AnyKey binding, so the journal stays empty.
	App.ProcessAnalogInputEvent(FAnalogInputEvent(EKeys::Gamepad_RightX, FModifierKeysState(), 0, false, 0.75f));
	Frame();
	EXPECT_TRUE(Journal.IsEmpty());
	float X = 0, Y = 0;
	PC->GetInputAnalogStickState(EControllerAnalogStick::CAS_RightStick, X, Y);
	EXPECT_FLOAT_EQ(X, 0.75f);
}

TEST_F(FInputTest, TheViewportsMousePositionIsWholePixelsInsideOnlyAndNavigationAsksTheCustomHandler)
{
	UGameViewportClient* Viewport = Game.Engine->GetGameViewport();
	FSlateApplication& App = FSlateApplication::Get();
	FVector2D Mouse(-5, -5);
	// The fraction is dropped, not rounded: 10.75 becomes 10 and 20.25 becomes 20.
	App.SetCursorPos(FVector2D(10.75, 20.25));
	ASSERT_TRUE(Viewport->GetMousePosition(Mouse));
	EXPECT_EQ(Mouse, FVector2D(10, 20));
	const FIntPoint Size = Viewport->GetViewportSizeInt();
	// Columns run from 0 to Size.X - 1, so Size.X is the first one outside.
	App.SetCursorPos(FVector2D(Size.X, 5));
	EXPECT_FALSE(Viewport->GetMousePosition(Mouse));
	EXPECT_EQ(Mouse, FVector2D(10, 20)) << "a failed query leaves the position alone";

	// A key the game took is not navigation; one it ignores (the UI-only mode) is, and
	// without a handler Slate may move focus while a bound one decides.
	EXPECT_TRUE(App.ProcessKeyDownEvent(App.MakeKeyEvent(EKeys::Gamepad_DPad_Down)));
	Viewport->SetIgnoreInput(true);
	EXPECT_FALSE(App.ProcessKeyDownEvent(App.MakeKeyEvent(EKeys::Gamepad_DPad_Down)));
	TArray<uint32> Asked;
	// The handler's answer becomes the result of the key event: the ignored key that just gave
	// false now gives true. The single entry in Asked shows one call, made for user 0.
	Viewport->SetCustomNavigationEvent(FCustomNavigationHandler::CreateLambda([&Asked](const uint32 User, TSharedPtr<SWidget>) {
		Asked.Add(User);
		return true;
	}));
	EXPECT_TRUE(App.ProcessKeyDownEvent(App.MakeKeyEvent(EKeys::Gamepad_DPad_Down)));
	EXPECT_EQ(Asked, TArray<uint32>({0u}));
}

TEST_F(FInputTest, TheControllerReadsAndPlacesTheMouseInViewportPixelsThroughItsViewportClient)
{
	UGameViewportClient* Viewport = Game.Engine->GetGameViewport();
	ASSERT_EQ(PC->GetLocalPlayer()->ViewportClient.Get(), Viewport);
	FSlateApplication& App = FSlateApplication::Get();
	const FIntPoint Size = Viewport->GetViewportSizeInt();
	struct FCase
	{
		FIntPoint At;
		bool bInside;
	};
	const FCase Cases[] = {
		{FIntPoint(30, 40), true},
		{FIntPoint(0, 0), true},
		{FIntPoint(Size.X - 1, Size.Y - 1), true},
		{FIntPoint(Size.X, 5), false},
		{FIntPoint(-1, 5), false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(testing::Message() << Case.At.X << "," << Case.At.Y);
		// A position outside the viewport is not pulled back to its edge, so the queries that
		// follow fail for those cases.
		PC->SetMouseLocation(Case.At.X, Case.At.Y);
		// No case uses -7, so an untouched output can be told from one that was written.
		FVector2D FromClient(-7, -7);
		EXPECT_EQ(Viewport->GetMousePosition(FromClient), Case.bInside);
		float X = -7.f, Y = -7.f;
		EXPECT_EQ(PC->GetMousePosition(X, Y), Case.bInside);
		if (Case.bInside)
		{
			EXPECT_EQ(FVector2D(X, Y), FVector2D(Case.At.X, Case.At.Y));
			EXPECT_EQ(FromClient, FVector2D(X, Y)) << "the controller answers what its viewport client does";
		}
		else
		{
			EXPECT_EQ(X, -7.f) << "a failed query leaves the outs alone";
			EXPECT_EQ(Y, -7.f);
		}
	}
	// A controller without a local player has no viewport to ask or move.
	const FVector2D Before = App.GetCursorPos();
	APlayerController* Remote = Game.World->SpawnActor<APlayerController>();
	ASSERT_NE(Remote, nullptr);
	float X = -7.f, Y = -7.f;
	EXPECT_FALSE(Remote->GetMousePosition(X, Y));
	Remote->SetMouseLocation(1, 1);
	EXPECT_EQ(App.GetCursorPos(), Before);
}

TEST_F(FInputTest, TheDeviceSubsystemKeepsEachUsersLatestHardwareAndTheMapperEachDevicesUser)
{
	IPlatformInputDeviceMapper& Mapper = IPlatformInputDeviceMapper::Get();
	// The mapper is reached through a static accessor and shared between tests, so its mappings
	// are cleared both before and after this one.
	Mapper.ResetMappings();
	const FPlatformUserId User0 = FPlatformUserId::CreateFromInternalId(0);
	const FPlatformUserId User1 = FPlatformUserId::CreateFromInternalId(1);
	const FInputDeviceId Pad = FInputDeviceId::CreateFromInternalId(7);
	// With nothing mapped, user 1 falls back to the device with the same number. Mapping Pad to
	// that user below replaces this answer.
	EXPECT_EQ(Mapper.GetPrimaryInputDeviceForUser(User1), FInputDeviceId::CreateFromInternalId(1));
	EXPECT_EQ(Mapper.GetPrimaryInputDeviceForUser(PLATFORMUSERID_NONE), INPUTDEVICEID_NONE);
	ASSERT_TRUE(Mapper.Internal_MapInputDeviceToUser(Pad, User1, EInputDeviceConnectionState::Connected));
	EXPECT_EQ(Mapper.GetUserForInputDevice(Pad), User1);
	EXPECT_EQ(Mapper.GetPrimaryInputDeviceForUser(User1), Pad);
	EXPECT_FALSE(Mapper.Internal_MapInputDeviceToUser(INPUTDEVICEID_NONE, User1, EInputDeviceConnectionState::Connected));

	UInputDeviceSubsystem* Devices = UInputDeviceSubsystem::Get();
	ASSERT_NE(Devices, nullptr);
	TArray<int32> Changes;
	// Packs user and device into one number: user 1 with device 7 gives 1 * 100 + 7 = 107, and
	// user 0 with device 0 gives 0.
	Devices->OnInputHardwareDeviceChanged.AddLambda([&Changes](const FPlatformUserId U, const FInputDeviceId D) { Changes.Add(U.GetInternalId() * 100 + D.GetId()); });
	EXPECT_FALSE(Devices->GetMostRecentlyUsedHardwareDevice(User1).IsValid());
	const FHardwareDeviceIdentifier DualSense(FName(TEXT("SDLGamepad")), FName(TEXT("DualSense")), EHardwareDevicePrimaryType::Gamepad);
	Devices->SetMostRecentlyUsedHardwareDevice(Pad, DualSense);
	Devices->SetMostRecentlyUsedHardwareDevice(Pad, DualSense);
	// Callers name only the device, and the user comes from the mapping. Device 0 was never mapped
	// here, yet it counts for user 0.
	Devices->SetMostRecentlyUsedHardwareDevice(FInputDeviceId::CreateFromInternalId(0), FHardwareDeviceIdentifier::DefaultKeyboardAndMouse);
	EXPECT_EQ(Devices->GetMostRecentlyUsedHardwareDevice(User1), DualSense);
	EXPECT_EQ(Devices->GetMostRecentlyUsedInputDeviceId(User0), FInputDeviceId::CreateFromInternalId(0));
	EXPECT_EQ(Devices->GetInputDeviceHardwareIdentifier(Pad).HardwareDeviceIdentifier, FName(TEXT("DualSense")));
	EXPECT_EQ(Changes, TArray<int32>({107, 0})) << "the same device again is no change";
	Mapper.ResetMappings();
}

TEST_F(FInputTest, ALineTraceFindsTheNearestBlockingBoxOnItsChannel)
{
	const auto Box = [this](const FVector& Location) {
		AActor* Actor = Game.World->SpawnActor<AActor>();
		UTestBoxComponent* Component = Actor->CreateComponent<UTestBoxComponent>();
		Actor->SetRootComponent(Component);
		Component->RegisterComponent();
		Component->SetWorldLocation(Location);
		Component->SetCollisionEnabled(true);
		return Component;
	};
	UTestBoxComponent* Near = Box(FVector(300, 0, 0));
	UTestBoxComponent* Far = Box(FVector(600, 0, 0));
	const FVector Start(0, 0, 0), End(1000, 0, 0);

	FHitResult Hit;
	FCollisionQueryParams Params(FName(TEXT("Test")), true);
	Params.bReturnFaceIndex = true;
	ASSERT_TRUE(Game.World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility, Params));
	EXPECT_EQ(Hit.GetComponent(), Near);
	// A box centred at 300 with half extent 50 has its near face at X = 250, which is 250 / 1000 =
	// 0.25 of the trace.
	EXPECT_FLOAT_EQ(Hit.Time, 0.25f);
	EXPECT_FLOAT_EQ(Hit.Distance, 250.0f);
	EXPECT_EQ(Hit.ImpactNormal, FVector(-1, 0, 0));
	EXPECT_EQ(Hit.FaceIndex, 0);
	EXPECT_EQ(Hit.TraceEnd, End);

	// Ignored actors, channels the box does not block and disabled collision let it through.
	Near->SetCollisionResponseToChannel(ECC_Camera, ECR_Ignore);
	// TraceTypeQuery2 converts to the camera channel, the one Near was just told to ignore, so the
	// trace goes on to Far.
	ASSERT_TRUE(Game.World->LineTraceSingleByChannel(Hit, Start, End, UEngineTypes::ConvertToCollisionChannel(TraceTypeQuery2)));
	EXPECT_EQ(Hit.GetComponent(), Far);
	// This trace passed no query parameters, so no face index was asked for, and the 0 from the
	// earlier hit is gone.
	EXPECT_EQ(Hit.FaceIndex, INDEX_NONE);
	// Far is left out through its owner and Near by disabling its collision, so nothing remains on
	// the line.
	FCollisionQueryParams Ignoring(FName(TEXT("Test")), false, Far->GetOwner());
	Near->SetCollisionEnabled(false);
	EXPECT_FALSE(Game.World->LineTraceSingleByChannel(Hit, Start, End, ECC_Visibility, Ignoring));
	// Hit still described Far before this trace, so a miss also has to clear the old result.
	EXPECT_FALSE(Hit.bBlockingHit);
	EXPECT_FALSE(Game.World->LineTraceSingleByChannel(Hit, FVector(0, 500, 0), FVector(1000, 500, 0), ECC_Visibility));
}

TEST_F(FInputTest, ForceFeedbackRunsForItsDurationLoopsHoldsWhilePausedAndATagReplaces)
{
	UForceFeedbackEffect* Short = NewObject<UForceFeedbackEffect>(Game.World);
	Short->Duration = 0.05f;
	UForceFeedbackEffect* Long = NewObject<UForceFeedbackEffect>(Game.World);
	Long->Duration = 1.0f;
	PC->ClientPlayForceFeedback(nullptr);
	EXPECT_EQ(PC->GetForceFeedbackPlayCount(), 0) << "no effect, nothing plays";

	PC->ClientPlayForceFeedback(Short);
	FForceFeedbackParameters Looping;
	Looping.bLooping = true;
	PC->ClientPlayForceFeedback(Short, Looping);
	ASSERT_EQ(PC->GetActiveForceFeedbackEffects().Num(), 2);
	// Five frames of 0.016 s make 0.08 s, past the 0.05 s duration. The plain effect ends, while
	// the looping one wraps and its play time falls below the duration again.
	for (int32 Index = 0; Index < 5; ++Index)
	{
		Frame();
	}
	ASSERT_EQ(PC->GetActiveForceFeedbackEffects().Num(), 1) << "the plain one ended after its duration";
	EXPECT_TRUE(PC->GetActiveForceFeedbackEffects()[0].Parameters.bLooping);
	EXPECT_LT(PC->GetActiveForceFeedbackEffects()[0].PlayTime, Short->Duration);

	// A tag replaces the effect playing under it; stopping by tag leaves the others.
	FForceFeedbackParameters Tagged;
	Tagged.Tag = TEXT("Hit");
	PC->ClientPlayForceFeedback(Long, Tagged);
	// Short takes Long's place under the tag, so the count is the looping effect plus this one.
	PC->ClientPlayForceFeedback(Short, Tagged);
	EXPECT_EQ(PC->GetActiveForceFeedbackEffects().Num(), 2);
	EXPECT_EQ(PC->GetActiveForceFeedbackEffects().Last().ForceFeedbackEffect.Get(), Short);
	PC->ClientStopForceFeedback(nullptr, TEXT("Hit"));
	EXPECT_EQ(PC->GetActiveForceFeedbackEffects().Num(), 1);

	// While paused only an effect that plays while paused runs on.
	PC->ClientStopForceFeedback(nullptr, NAME_None);
	// A null effect with no tag stopped everything, the looping effect included, so the next two
	// plays sit at indexes 0 and 1.
	FForceFeedbackParameters WhilePaused;
	WhilePaused.bPlayWhilePaused = true;
	PC->ClientPlayForceFeedback(Long);
	PC->ClientPlayForceFeedback(Long, WhilePaused);
	Game.World->SetPaused(true);
	// Half a second is less than Long's full second, so neither effect can end within this frame.
	Frame(0.5f);
	ASSERT_EQ(PC->GetActiveForceFeedbackEffects().Num(), 2);
	EXPECT_EQ(PC->GetActiveForceFeedbackEffects()[0].PlayTime, 0.f);
	EXPECT_FLOAT_EQ(PC->GetActiveForceFeedbackEffects()[1].PlayTime, 0.5f);
	Game.World->SetPaused(false);
	// Six effects were started: two before the tag, two under it and two for the pause. The null
	// request is not counted, and stopping or replacing an effect does not lower the number.
	EXPECT_EQ(PC->GetForceFeedbackPlayCount(), 6);
}

TEST_F(FInputTest, ViewportContentSitsOverTheGameByOrderInTheGamesWindow)
{
	UGameViewportClient* Viewport = Game.Engine->GetGameViewport();
	FSlateApplication& App = FSlateApplication::Get();
	const TSharedRef<SWidget> GameWidget = Viewport->GetGameViewportWidget().ToSharedRef();
	const TSharedPtr<SWindow> Window = App.FindWidgetWindow(GameWidget);
	ASSERT_TRUE(Window.IsValid());
	const TSharedRef<SWidget> Other = MakeShared<SWidget>();
	// Added straight to the window before any viewport content, so later content has to be slotted
	// in beneath it.
	Window->AddOverlay(Other);

	const TSharedRef<SWidget> High = MakeShared<SWidget>();
	const TSharedRef<SWidget> Low = MakeShared<SWidget>();
	const TSharedRef<SWidget> LowLater = MakeShared<SWidget>();
	// The highest order is added first, so its place above the other two comes from the order
	// value. Low and LowLater tie at 0 and keep the order they were added in.
	Viewport->AddViewportWidgetContent(High, 5);
	Viewport->AddViewportWidgetContent(Low, 0);
	Viewport->AddViewportWidgetContent(LowLater, 0);
	// Held by reference, so the count checked after the removal below is the window's current one.
	const TArray<TSharedRef<SWidget>>& Overlays = Window->GetOverlays();
	const int32 At = Overlays.IndexOfByKey(GameWidget);
	// At widgets come before the game's, then the game widget, three pieces of content and Other:
	// At + 5 in total.
	ASSERT_EQ(Overlays.Num(), At + 5);
	EXPECT_TRUE(Overlays[At + 1] == Low);
	EXPECT_TRUE(Overlays[At + 2] == LowLater);
	EXPECT_TRUE(Overlays[At + 3] == High);
	EXPECT_TRUE(Overlays[At + 4] == Other) << "the window's own widgets stay over the game's";
	EXPECT_EQ(App.FindWidgetWindow(Low).Get(), Window.Get());
	EXPECT_EQ(App.FindWidgetWindow(Window.ToSharedRef()).Get(), Window.Get());

	Viewport->RemoveViewportWidgetContent(Low);
	EXPECT_FALSE(App.FindWidgetWindow(Low).IsValid());
	EXPECT_EQ(Overlays.Num(), At + 4);
	Window->RemoveOverlay(Other);
}

// A chord reads as its held modifiers in a fixed order, then the key's display name.
TEST(InputChordText, ModifiersComeBeforeTheKeysDisplayNameInAFixedOrder)
{
	struct FCase
	{
		// The constructor takes shift, ctrl, alt and cmd in that order, while the text lists Ctrl,
		// Cmd, Alt, Shift. With LeftShift itself as the key, no "Shift+" is added, because the
		// prefix comes from the flags alone.
		FInputChord Chord;
		const TCHAR* Shown;
	};
	const FKey NumSeven(TEXT("NumPadSeven"));
	const FCase Cases[] = {
		{FInputChord(NumSeven), TEXT("Num 7")},
		{FInputChord(EKeys::A, true), TEXT("Shift+A")},
		{FInputChord(NumSeven, false, true, true), TEXT("Ctrl+Alt+Num 7")},
		{FInputChord(EKeys::SpaceBar, true, true, true, true), TEXT("Ctrl+Cmd+Alt+Shift+Space Bar")},
		{FInputChord(EKeys::LeftShift, false, false, false, true), TEXT("Cmd+Left Shift")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Case.Chord.GetInputText().ToString(), FString(Case.Shown));
	}
}
