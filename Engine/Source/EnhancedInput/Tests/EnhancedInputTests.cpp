/*
 * Runs enhanced input end to end: the fixture starts a real game engine on a map, feeds key events
 * to the player controller and ticks the world. Watch binds handlers that write each event into
 * Journal as text, and the tests compare that list exactly, so a missing, extra or reordered event
 * fails. A test maps keys and applies contexts, then watches actions, then alternates key input
 * with frames.
 */
#include "EnhancedInputComponent.h"
#include "EnhancedInputSubsystems.h"
#include "EnhancedPlayerInput.h"
#include "InputMappingContext.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/InputSettings.h"
#include "GameFramework/PlayerController.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
class FEnhancedInputTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// Set before the engine starts, so that the player controller made during the start gets
		// an enhanced player input.
		GetMutableDefault<UInputSettings>()->DefaultPlayerInputClass = TSoftClassPtr<UPlayerInput>(UEnhancedPlayerInput::StaticClass());
		Engine = NewObject<UEngine>(GetTransientPackage(), UGameEngine::StaticClass());
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
		FString Error;
		// A failed assertion here leaves SetUp at once and skips the test body, but TearDown still
		// runs, with the later members still null.
		ASSERT_TRUE(Engine->Start(FURL(TEXT("/Game/Maps/Arena")), false, Error)) << TCHAR_TO_UTF8(*Error);
		World = Engine->GetGameInstance()->GetWorld();
		PC = Engine->GetGameInstance()->GetFirstLocalPlayerController();
		ASSERT_TRUE(PC && World);
		Subsystem = ULocalPlayer::GetSubsystem<UEnhancedInputLocalPlayerSubsystem>(PC->GetLocalPlayer());
		ASSERT_NE(Subsystem, nullptr);
		Component = PC->CreateComponent<UEnhancedInputComponent>();
		PC->PushInputComponent(Component);
		Jump = NewObject<UInputAction>(GetTransientPackage());
		// The fixture holds its objects by raw pointers, which the garbage collector does not see,
		// so they are rooted until TearDown.
		Jump->AddToRoot();
		Move = NewObject<UInputAction>(GetTransientPackage());
		// Jump keeps the default Boolean type; Move needs an axis type to carry values such as
		// 0.5.
		Move->ValueType = EInputActionValueType::Axis1D;
		Move->AddToRoot();
		Context = NewObject<UInputMappingContext>(GetTransientPackage());
		Context->AddToRoot();
	}
	void TearDown() override
	{
		// The null check covers a SetUp that stopped before these objects were made.
		for (UObject* O : {static_cast<UObject*>(Jump), static_cast<UObject*>(Move), static_cast<UObject*>(Context)})
			if (O) O->RemoveFromRoot();
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
		// Collects only after the roots are gone and GEngine is cleared, so this test's objects do
		// not linger into the next one.
		CollectGarbage();
		// The class default object outlives the test, so the setting has to be put back by hand.
		GetMutableDefault<UInputSettings>()->DefaultPlayerInputClass = TSoftClassPtr<UPlayerInput>(UPlayerInput::StaticClass());
	}
	void Frame() { World->Tick(LEVELTICK_All, 0.1f); }
	// Name is captured as a bare pointer and read when an event fires, so it must outlive the
	// bindings; the tests pass literals.
	void Watch(const UInputAction* Action, const TCHAR* Name)
	{
		for (const ETriggerEvent Event : {ETriggerEvent::Started, ETriggerEvent::Triggered, ETriggerEvent::Completed, ETriggerEvent::Canceled})
		{
			Component->BindAction(Action, Event, FEnhancedInputActionHandlerInstanceSignature::CreateLambda([this, Name](const FInputActionInstance& I) {
				// Indexed by the event's bit value: 1 is Triggered, 2 Started, 4 Ongoing and 8
				// Canceled. Completed is 0x10, or 16, past the end of these nine entries, so it is
				// handled apart.
				static const TCHAR* const Names[] = {TEXT("?"), TEXT("Triggered"), TEXT("Started"), TEXT("?"), TEXT("Ongoing"), TEXT("?"), TEXT("?"),
					TEXT("?"), TEXT("Canceled")};
				const uint8 Bits = static_cast<uint8>(I.GetTriggerEvent());
				Journal.Add(FString(Name) + TEXT(" ") + (Bits == 0x10 ? TEXT("Completed") : Names[Bits]) + TEXT(" ")
					+ FString::SanitizeFloat(I.GetValue().Get<float>()));
			}));
		}
	}

	UEngine* Engine = nullptr;
	UWorld* World = nullptr;
	APlayerController* PC = nullptr;
	UEnhancedInputLocalPlayerSubsystem* Subsystem = nullptr;
	UEnhancedInputComponent* Component = nullptr;
	UInputAction* Jump = nullptr;
	UInputAction* Move = nullptr;
	UInputMappingContext* Context = nullptr;
	TArray<FString> Journal;
};
}

TEST_F(FEnhancedInputTest, PressStartsAndTriggersHoldTriggersEachFrameReleaseCompletes)
{
	Context->MapKey(Jump, EKeys::SpaceBar);
	Context->MapKey(Jump, EKeys::Gamepad_FaceButton_Bottom);
	Subsystem->AddMappingContext(Context, 0);
	Watch(Jump, TEXT("Jump"));

	PC->InputKey(EKeys::SpaceBar, IE_Pressed);
	Frame();
	Frame();
	PC->InputKey(EKeys::SpaceBar, IE_Released);
	Frame();
	Frame();
	// The first frame gives Started and Triggered, the second Triggered alone, the third Completed
	// with the value back at 0. The fourth frame adds nothing, which shows that Completed fires
	// once.
	EXPECT_EQ(Journal, TArray<FString>({TEXT("Jump Started 1.0"), TEXT("Jump Triggered 1.0"), TEXT("Jump Triggered 1.0"), TEXT("Jump Completed 0.0")}))
		<< TCHAR_TO_UTF8(*FString::Join(Journal, TEXT(", ")));

	// A tap within one frame still starts and triggers once, and completes the next frame.
	Journal.Reset();
	// Both events arrive before the next tick, so the key is already up when the frame is
	// evaluated.
	PC->InputKey(EKeys::Gamepad_FaceButton_Bottom, IE_Pressed);
	PC->InputKey(EKeys::Gamepad_FaceButton_Bottom, IE_Released);
	Frame();
	Frame();
	EXPECT_EQ(Journal, TArray<FString>({TEXT("Jump Started 1.0"), TEXT("Jump Triggered 1.0"), TEXT("Jump Completed 0.0")}))
		<< TCHAR_TO_UTF8(*FString::Join(Journal, TEXT(", ")));
}

TEST_F(FEnhancedInputTest, AnAxisTriggersInFramesWhereItIsNotZero)
{
	Context->MapKey(Move, EKeys::Gamepad_LeftX);
	Subsystem->AddMappingContext(Context, 0);
	Watch(Move, TEXT("Move"));
	PC->InputKey(FInputKeyParams(EKeys::Gamepad_LeftX, 0.5, 0.1f, 1, true));
	// The second frame gets no new axis event, yet Move triggers again at 0.5: the axis keeps its
	// last value until a 0.0 is sent.
	Frame();
	Frame();
	PC->InputKey(FInputKeyParams(EKeys::Gamepad_LeftX, 0.0, 0.1f, 1, true));
	Frame();
	Frame();
	EXPECT_EQ(Journal, TArray<FString>({TEXT("Move Started 0.5"), TEXT("Move Triggered 0.5"), TEXT("Move Triggered 0.5"), TEXT("Move Completed 0.0")}))
		<< TCHAR_TO_UTF8(*FString::Join(Journal, TEXT(", ")));
}

TEST_F(FEnhancedInputTest, ContextsByPriorityQueryMappedKeysConsumeKeysAndRemovalCompletes)
{
	UInputMappingContext* Menu = NewObject<UInputMappingContext>(PC);
	Context->MapKey(Jump, EKeys::SpaceBar);
	Context->MapKey(Jump, EKeys::Gamepad_FaceButton_Bottom);
	Menu->MapKey(Move, EKeys::SpaceBar);
	Menu->MapKey(Move, EKeys::Enter);
	Subsystem->AddMappingContext(Context, 0);
	Subsystem->AddMappingContext(Menu, 5);
	EXPECT_TRUE(Subsystem->HasMappingContext(Menu));
	// The query still lists the space bar for Jump although Menu, at priority 5, also maps it:
	// consuming a key affects evaluation, not this lookup.
	EXPECT_EQ(Subsystem->QueryKeysMappedToAction(Jump), TArray<FKey>({EKeys::SpaceBar, EKeys::Gamepad_FaceButton_Bottom}));
	EXPECT_EQ(Subsystem->QueryKeysMappedToAction(Move), TArray<FKey>({EKeys::SpaceBar, EKeys::Enter}));
	EXPECT_TRUE(Subsystem->QueryKeysMappedToAction(nullptr).IsEmpty());

	Watch(Jump, TEXT("Jump"));
	Watch(Move, TEXT("Move"));
	PC->InputKey(EKeys::SpaceBar, IE_Pressed);
	Frame();
	// The menu's higher priority took the space bar from the game's jump.
	EXPECT_EQ(Journal, TArray<FString>({TEXT("Move Started 1.0"), TEXT("Move Triggered 1.0")})) << TCHAR_TO_UTF8(*FString::Join(Journal, TEXT(", ")));

	Journal.Reset();
	Subsystem->RemoveMappingContext(Menu);
	Frame();
	// The space bar is still held, so once Menu is gone Jump starts without a new press, while
	// Move has lost its key and completes at 0.
	EXPECT_EQ(Journal, TArray<FString>({TEXT("Jump Started 1.0"), TEXT("Jump Triggered 1.0"), TEXT("Move Completed 0.0")}))
		<< TCHAR_TO_UTF8(*FString::Join(Journal, TEXT(", ")));
	EXPECT_FALSE(Subsystem->HasMappingContext(Menu));
}
