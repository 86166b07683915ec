/*
 * Drives a stick-controlled cursor through a test world and checks how it moves, presses, takes
 * keys and keeps to the viewport. FCursorWorld joins the world with its cursor subsystem; its
 * helpers feed stick values to the player controller and then run frames, since movement shows
 * only after frames have run. The effects are read back from the cursor's own position, the input
 * module's mouse override and the user's pointer queue. The tests that change a setting or GEngine
 * put it back before they end.
 */
#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "GameFramework/PlayerInput.h"
#include "UISelectable.h"
#include "VessaInputTestWorld.h"
#include "VessaSettingRestore.h"
#include "VessaUIVirtualCursorSubsystem.h"
#include "VessaUINavigationScope.h"

#include <gtest/gtest.h>

namespace
{
struct FCursorWorld : FVessaInputTestWorld
{
	FCursorWorld() { Cursor = UVessaUIVirtualCursorSubsystem::Get(World); }

	void Stick(float X, float Y)
	{
		Controller->InputKey(FInputKeyParams(EKeys::Gamepad_LeftX, X, 0.f, 1, true));
		Controller->InputKey(FInputKeyParams(EKeys::Gamepad_LeftY, Y, 0.f, 1, true));
	}
	// Holds the stick for the time in frames of 0.05 s.
	void Hold(float X, float Y, float Seconds)
	{
		Stick(X, Y);
		// RoundToInt keeps a float quotient just under a whole number from losing a frame: 0.25 s
		// gives 5 frames, 4 s gives 80.
		for (int32 Frame = 0; Frame < FMath::RoundToInt(Seconds / 0.05f); ++Frame)
		{
			W().Frame(0.05f);
		}
		Stick(0, 0);
	}
	FVessaInputTestWorld& W() { return *this; }
	FVector2D Position() const { return Cursor->GetVirtualCursorPosition(); }
	int32 QueuedPresses() const
	{
		return User()->GetQueuedPointerInput().FilterByPredicate([](const FVessaUIQueuedPointerInput& E) { return E.bPressed; }).Num();
	}
	FVector2D ViewportSize() const
	{
		FVector2D Size(1920, 1080);
		if (const UGameViewportClient* Client = GEngine ? GEngine->GetGameViewport() : nullptr)
		{
			Client->GetViewportSize(Size);
		}
		return Size;
	}

	UVessaUIVirtualCursorSubsystem* Cursor = nullptr;
};
}

TEST(VessaVirtualCursor, TheStickMovesTheCursorBeyondTheDeadZoneAtSpeedTimesDeflection)
{
	FCursorWorld W;
	ASSERT_NE(W.Cursor, nullptr);
	W.Cursor->ActivateVirtualCursor();
	ASSERT_TRUE(W.Cursor->IsVirtualCursorActive());
	const FVector2D Start = W.Position();
	const struct
	{
		float Deflection;
		bool bMoves;
	} Cases[] = {{0.05f, false}, {0.08f, false}, {0.081f, true}};
	// Each case starts where the previous one left the cursor and runs a single frame. The dead
	// zone's edge lies at 0.08: that value still does nothing, while 0.081 moves.
	for (const auto& Case : Cases)
	{
		const FVector2D Before = W.Position();
		W.Hold(Case.Deflection, 0, 0.05f);
		EXPECT_EQ(W.Position().X > Before.X, Case.bMoves) << Case.Deflection;
	}
	(void)Start;

	// From the left edge: 0.5 s at full right with the default speed is 600 px.
	W.Hold(-1, 0, 4.f);
	// At 1200 px/s, 4 s would cover 4800 px, more than the 1920 px default width, so the position
	// is clamped and can be compared exactly.
	EXPECT_DOUBLE_EQ(W.Position().X, 0.0) << "the cursor stops at the left edge";
	W.Hold(1, 0, 0.5f);
	EXPECT_NEAR(W.Position().X, 600.0, 1e-3);
	{
		TSettingRestore<float> Restore(GetMutableDefault<UVessaGUISettings>()->VirtualCursorSpeed);
		// The setting changes while the cursor is active, so the new speed must be picked up
		// without reactivation: 1000 px/s for 0.5 s is 500 px.
		Restore.Value = 1000.f;
		W.Hold(-1, 0, 4.f);
		W.Hold(1, 0, 0.5f);
		EXPECT_NEAR(W.Position().X, 500.0, 1e-3);
	}
	W.Hold(1, 0, 4.f);
	EXPECT_DOUBLE_EQ(W.Position().X, W.ViewportSize().X) << "the right edge is inclusive";

	// Going down about 300 px first leaves room for the 120 px upwards (1200 px/s for 0.1 s),
	// which the top edge could otherwise cut short.
	W.Hold(0, -1, 0.25f);
	const double Lowered = W.Position().Y;
	W.Hold(0, 1, 0.1f);
	EXPECT_NEAR(W.Position().Y, Lowered - 120.0, 1e-3) << "stick up lowers Y";
	EXPECT_EQ(W.Module->OverrideMousePosition, W.Position());
}

TEST(VessaVirtualCursor, OneHolderOnePressAndAReleaseBeforeDeactivating)
{
	FCursorWorld W;
	W.Cursor->ActivateVirtualCursor();
	W.Cursor->ActivateVirtualCursor();
	const FVessaUIVirtualCursorUserState* State = W.Cursor->FindUserState(0);
	ASSERT_NE(State, nullptr);
	UVessaWidget* Holder = State->CursorHolder;
	ASSERT_NE(Holder, nullptr);
	EXPECT_EQ(Holder->GetDisplayName(), TEXT("VessaUIVirtualCursor"));
	EXPECT_FLOAT_EQ(Holder->GetWidth(), 22.f);
	EXPECT_EQ(Holder->GetComponent<UVessaCanvas>()->GetSortOrder(), 31000);
	int32 Holders = 0;
	for (UVessaWidget* Child : Holder->GetParent()->GetChildren())
	{
		Holders += Child->GetDisplayName() == TEXT("VessaUIVirtualCursor");
	}
	EXPECT_EQ(Holders, 1) << "activating twice keeps one holder";

	W.Cursor->SetConfirmPressed(true);
	// The second call repeats a state already set and must not queue another press. No frame runs
	// in between, so the first press is still in the queue.
	W.Cursor->SetConfirmPressed(true);
	EXPECT_EQ(W.QueuedPresses(), 1);
	W.Hold(1, 0, 0.1f);
	const FVector2D Last = W.Position();
	W.Cursor->DeactivateVirtualCursor();
	const TArray<FVessaUIQueuedPointerInput>& Queue = W.User()->GetQueuedPointerInput();
	ASSERT_FALSE(Queue.IsEmpty());
	EXPECT_FALSE(Queue.Last().bPressed) << "deactivating while pressed releases first";
	EXPECT_FALSE(W.Module->GetOverrideMousePosition());
	// IsValid is also false for an object marked for destruction, so the old pointer can be
	// checked without waiting for garbage collection.
	EXPECT_FALSE(IsValid(Holder));
	EXPECT_EQ(W.Position(), Last) << "the position stays after deactivation";
}

TEST(VessaVirtualCursor, ConfirmKeysPressTheCursorAndDirectionsAreConsumed)
{
	FCursorWorld W;
	UVessaWidget* Button = W.Widget(TEXT("Button"));
	Button->AddComponent<UUISelectable>();
	W.Raycaster->AddRect(Button, 0, 0, 2000, 2000);
	Button->SetFocus(0, 0);
	W.Cursor->ActivateVirtualCursor();
	W.Frame();
	W.TakeJournal();
	bool bText = false;
	EXPECT_TRUE(W.User()->RouteSlateKey(EKeys::Enter, true, nullptr, bText));
	EXPECT_EQ(W.User()->GetKeyRecords().FindRef(EKeys::Enter).Code, EVessaUIKeyHandler::VirtualCursor);
	// A frame between press and release lets the pointer input of each be handled on its own
	// before the journal is read.
	W.Frame();
	EXPECT_TRUE(W.User()->RouteSlateKey(EKeys::Enter, false, nullptr, bText));
	W.Frame();
	const TArray<FString> Journal = W.TakeJournal();
	EXPECT_TRUE(Journal.Contains(TEXT("Button:Down")));
	EXPECT_TRUE(Journal.Contains(TEXT("Button:Click")));
	EXPECT_FALSE(W.Cursor->FindUserState(0)->bConfirmPressed);

	// A direction key is consumed without going to a handler: the route returns true, yet the
	// record says Unhandled.
	EXPECT_TRUE(W.User()->RouteSlateKey(EKeys::Down, true, nullptr, bText));
	EXPECT_EQ(W.User()->GetKeyRecords().FindRef(EKeys::Down).Code, EVessaUIKeyHandler::Unhandled);
	EXPECT_FALSE(W.User()->RouteSlateKey(EKeys::Down, false, nullptr, bText)) << "its release does nothing";
}

TEST(VessaVirtualCursor, GamepadUseShowsTheCursorWhenAutomatic)
{
	// Declared before the world, so it is destroyed after it and the setting holds for the world's
	// whole life.
	TSettingRestore<bool> Restore(GetMutableDefault<UVessaGUISettings>()->bAutoVirtualCursorOnGamepad);
	Restore.Value = true;
	FCursorWorld W;
	W.User()->ReportInputDevice(EVessaUIInputDevice::Gamepad, -1);
	EXPECT_TRUE(W.Cursor->IsVirtualCursorActive());
	W.User()->ReportInputDevice(EVessaUIInputDevice::MouseAndKeyboard, -1);
	EXPECT_FALSE(W.Cursor->IsVirtualCursorActive());
}

TEST(VessaVirtualCursor, EveryKeyTheRouterLeavesIsTheCursorsWhileItIsActive)
{
	FCursorWorld W;
	UVessaUINavigationScope* Scope = W.Root(TEXT("Menu"))->AddComponent<UVessaUINavigationScope>();
	Scope->SetCloseOnBack(true);
	ASSERT_TRUE(Scope->IsScopeActive());
	W.Cursor->ActivateVirtualCursor();
	bool bText = false;
	for (const FKey& Key : {EKeys::Escape, EKeys::PageDown, EKeys::Gamepad_LeftShoulder, EKeys::A})
	{
		EXPECT_TRUE(W.User()->RouteSlateKey(Key, true, nullptr, bText)) << TCHAR_TO_UTF8(*Key.ToString());
		// Releasing each key makes the Escape after deactivation a new press.
		W.User()->RouteSlateKey(Key, false, nullptr, bText);
	}
	EXPECT_TRUE(Scope->IsScopeActive()) << "the back key went to the cursor";
	W.Cursor->DeactivateVirtualCursor();
	EXPECT_TRUE(W.User()->RouteSlateKey(EKeys::Escape, true, nullptr, bText));
	EXPECT_FALSE(Scope->IsScopeActive()) << "without the cursor it closes the scope";
}

TEST(VessaVirtualCursor, OnlyTheViewportOfItsOwnWorldBoundsTheCursor)
{
	FCursorWorld W;
	UEngine* const OwnEngine = GEngine ? nullptr : NewObject<UEngine>(GetTransientPackage());
	if (OwnEngine)
	{
		// Rooting keeps garbage collection from destroying the temporary engine while GEngine
		// points to it.
		OwnEngine->AddToRoot();
		GEngine = OwnEngine;
	}
	UGameViewportClient* Client = NewObject<UGameViewportClient>(GEngine);
	Client->SetViewportSize(FIntPoint(800, 600));
	UGameViewportClient* Before = GEngine->GameViewport;
	GEngine->GameViewport = Client;
	W.Cursor->ActivateVirtualCursor();
	Client->SetWorld(W.World);
	W.Hold(1, -1, 4.f);
	EXPECT_EQ(W.Position(), FVector2D(800, 600));
	Client->SetWorld(nullptr);
	W.Hold(1, -1, 4.f);
	EXPECT_EQ(W.Position(), FVector2D(1920, 1080)) << "another world's viewport leaves the default";
	// The checks above are EXPECTs, which do not leave the function, so this cleanup also runs
	// after one of them fails.
	GEngine->GameViewport = Before;
	if (OwnEngine)
	{
		GEngine = nullptr;
		OwnEngine->RemoveFromRoot();
	}
}
