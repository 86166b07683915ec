/*
 * Routes Slate input for the game viewport to the player who made it and manages the widgets
 * stacked over that viewport. FGameViewportInput turns widget events into calls on
 * UGameViewportClient, which offers keys and characters to the console first and passes keys, axes
 * and touches to the PlayerController of the local player whose controller id equals the Slate
 * user index. The bool results travel back as handled or unhandled replies. The remaining methods
 * convert between screen positions and viewport pixels, and keep ViewportContent sorted for
 * stacking above GameViewportWidget.
 */
#include "Engine/GameViewportClient.h"

#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"

// Turns what the game viewport widget receives into the viewport client's input calls. It
// holds the client weakly: Slate may outlive the engine's objects during shutdown.
class FGameViewportInput : public ISlateViewport
{
public:
	explicit FGameViewportInput(UGameViewportClient* InClient) : Client(InClient) {}

	FReply OnKeyDown(const FGeometry&, const FKeyEvent& E) override { return Key(E, E.IsRepeat() ? IE_Repeat : IE_Pressed); }
	FReply OnKeyUp(const FGeometry&, const FKeyEvent& E) override { return Key(E, IE_Released); }
	FReply OnKeyChar(const FGeometry&, const FCharacterEvent& E) override
	{
		UGameViewportClient* C = Client.Get();
		return Reply(C && C->InputChar(C->Viewport, static_cast<int32>(E.GetUserIndex()), E.GetCharacter()));
	}
	FReply OnAnalogValueChanged(const FGeometry&, const FAnalogInputEvent& E) override
	{
		UGameViewportClient* C = Client.Get();
		return Reply(C && C->InputAxis(C->Viewport, static_cast<int32>(E.GetUserIndex()), E.GetKey(), E.GetAnalogValue(), 0.0f, 1, E.GetKey().IsGamepadKey()));
	}
	FReply OnMouseButtonDown(const FGeometry&, const FPointerEvent& E) override { return Button(E, IE_Pressed); }
	FReply OnMouseButtonUp(const FGeometry&, const FPointerEvent& E) override { return Button(E, IE_Released); }
	FReply OnMouseButtonDoubleClick(const FGeometry&, const FPointerEvent& E) override { return Button(E, IE_DoubleClick); }
	FReply OnMouseMove(const FGeometry&, const FPointerEvent& E) override
	{
		UGameViewportClient* C = Client.Get();
		if (!C)
		{
			return FReply::Unhandled();
		}
		const int32 Id = static_cast<int32>(E.GetUserIndex());
		// Each axis is sent by itself and only when it moved, so a purely horizontal move makes
		// one MouseX call. The |= operator does not short-circuit: MouseY is still sent after
		// MouseX was handled.
		bool bHandled = false;
		// Screen y grows downwards; the mouse's y axis grows upwards.
		if (E.GetCursorDelta().X != 0.0)
		{
			bHandled |= C->InputAxis(C->Viewport, Id, EKeys::MouseX, static_cast<float>(E.GetCursorDelta().X), 0.0f, 1, false);
		}
		if (E.GetCursorDelta().Y != 0.0)
		{
			bHandled |= C->InputAxis(C->Viewport, Id, EKeys::MouseY, static_cast<float>(-E.GetCursorDelta().Y), 0.0f, 1, false);
		}
		return Reply(bHandled);
	}
	FReply OnMouseWheel(const FGeometry&, const FPointerEvent& E) override
	{
		UGameViewportClient* C = Client.Get();
		if (!C || E.GetWheelDelta() == 0.0f)
		{
			return FReply::Unhandled();
		}
		const int32 Id = static_cast<int32>(E.GetUserIndex());
		const FKey Step = E.GetWheelDelta() > 0.0f ? EKeys::MouseScrollUp : EKeys::MouseScrollDown;
		// One wheel event becomes three calls: the signed amount on the axis, then a press and a
		// release of the step key. A wheel has no held state, so the release must follow at once
		// or the key would stay down. A delta of -2.0 gives MouseWheelAxis -2.0 and a single
		// MouseScrollDown click.
		bool bHandled = C->InputAxis(C->Viewport, Id, EKeys::MouseWheelAxis, E.GetWheelDelta(), 0.0f, 1, false);
		bHandled |= C->InputKey(FInputKeyEventArgs(C->Viewport, Id, Step, IE_Pressed));
		bHandled |= C->InputKey(FInputKeyEventArgs(C->Viewport, Id, Step, IE_Released));
		return Reply(bHandled);
	}
	FReply OnTouchStarted(const FGeometry& G, const FPointerEvent& E) override { return Touch(G, E, ETouchType::Began); }
	FReply OnTouchMoved(const FGeometry& G, const FPointerEvent& E) override { return Touch(G, E, ETouchType::Moved); }
	FReply OnTouchEnded(const FGeometry& G, const FPointerEvent& E) override { return Touch(G, E, ETouchType::Ended); }
	bool OnNavigation(uint32 UserIndex, const TSharedPtr<SWidget>& Destination) override
	{
		UGameViewportClient* C = Client.Get();
		return C && C->HandleNavigation(UserIndex, Destination);
	}

private:
	static FReply Reply(bool bHandled) { return bHandled ? FReply::Handled() : FReply::Unhandled(); }
	FReply Key(const FKeyEvent& E, EInputEvent Event)
	{
		UGameViewportClient* C = Client.Get();
		return Reply(C && C->InputKey(FInputKeyEventArgs(C->Viewport, static_cast<int32>(E.GetUserIndex()), E.GetKey(), Event)));
	}
	FReply Button(const FPointerEvent& E, EInputEvent Event)
	{
		UGameViewportClient* C = Client.Get();
		if (!C || !E.GetEffectingButton().IsValid())
		{
			return FReply::Unhandled();
		}
		return Reply(C->InputKey(FInputKeyEventArgs(C->Viewport, static_cast<int32>(E.GetUserIndex()), E.GetEffectingButton(), Event)));
	}
	FReply Touch(const FGeometry& G, const FPointerEvent& E, ETouchType::Type Type)
	{
		UGameViewportClient* C = Client.Get();
		if (!C)
		{
			return FReply::Unhandled();
		}
		// AbsoluteToLocal removes the widget's origin and scale; multiplying by the scale again
		// yields viewport pixels. With the widget at (100, 50) and scale 2, a touch at (300, 150)
		// is local (100, 50) and is sent as (200, 100).
		const FVector2D Local = G.AbsoluteToLocal(E.GetScreenSpacePosition()) * static_cast<double>(G.Scale);
		return Reply(C->InputTouch(C->Viewport, static_cast<int32>(E.GetUserIndex()), E.GetPointerIndex(), Type, Local, E.GetTouchForce(),
			E.GetTouchpadIndex()));
	}

	TWeakObjectPtr<UGameViewportClient> Client;
};

// Returns null without a game instance or a matching player, and the input methods below then
// report the event as not handled.
ULocalPlayer* UGameViewportClient::FindLocalPlayerByControllerId(int32 ControllerId) const
{
	if (!GameInstance)
	{
		return nullptr;
	}
	for (ULocalPlayer* LP : GameInstance->GetLocalPlayers())
	{
		if (LP && LP->GetControllerId() == ControllerId)
		{
			return LP;
		}
	}
	return nullptr;
}

bool UGameViewportClient::InputKey(const FInputKeyEventArgs& EventArgs)
{
	// The console comes before the IgnoreInput test, so it still receives keys while game input is
	// ignored. A key it takes never reaches the player.
	if (ViewportConsole && ViewportConsole->InputKey(EventArgs.ControllerId, EventArgs.Key, EventArgs.Event, EventArgs.AmountDepressed, EventArgs.IsGamepad()))
	{
		return true;
	}
	if (IgnoreInput())
	{
		return false;
	}
	ULocalPlayer* LP = FindLocalPlayerByControllerId(EventArgs.ControllerId);
	APlayerController* PC = LP ? LP->PlayerController.Get() : nullptr;
	return PC && PC->InputKey(FInputKeyParams(EventArgs.Key, EventArgs.Event, FVector(EventArgs.AmountDepressed, 0, 0), EventArgs.IsGamepad()));
}

bool UGameViewportClient::InputAxis(FViewport*, int32 ControllerId, FKey Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad)
{
	if (IgnoreInput())
	{
		return false;
	}
	ULocalPlayer* LP = FindLocalPlayerByControllerId(ControllerId);
	APlayerController* PC = LP ? LP->PlayerController.Get() : nullptr;
	return PC && PC->InputKey(FInputKeyParams(Key, Delta, DeltaTime, NumSamples, bGamepad));
}

bool UGameViewportClient::InputChar(FViewport*, int32 ControllerId, TCHAR Character)
{
	// The console takes a string, so the character is wrapped in a null-terminated array first.
	// Characters go nowhere else: without a console they are unhandled.
	const TCHAR Text[2] = {Character, 0};
	return ViewportConsole && ViewportConsole->InputChar(ControllerId, FString(Text));
}

bool UGameViewportClient::InputTouch(FViewport*, int32 ControllerId, uint32 Handle, ETouchType::Type Type, const FVector2D& TouchLocation, float Force,
	uint32 TouchpadIndex)
{
	if (IgnoreInput())
	{
		return false;
	}
	ULocalPlayer* LP = FindLocalPlayerByControllerId(ControllerId);
	APlayerController* PC = LP ? LP->PlayerController.Get() : nullptr;
	return PC && PC->InputTouch(Handle, Type, TouchLocation, Force, TouchpadIndex);
}

bool UGameViewportClient::HandleNavigation(const uint32 InUserIndex, TSharedPtr<SWidget> InDestination)
{
	return CustomNavigationEvent.IsBound() && CustomNavigationEvent.Execute(InUserIndex, InDestination);
}

// Succeeds for a cursor outside the viewport too, giving negative or too large coordinates;
// GetMousePosition adds the bounds test.
bool UGameViewportClient::GetViewportMousePosition(FIntPoint& OutPosition) const
{
	if (!FSlateApplication::IsInitialized() || !GameViewportWidget)
	{
		return false;
	}
	const FGeometry& Geometry = GameViewportWidget->GetCachedGeometry();
	const FVector2D Local = Geometry.AbsoluteToLocal(FSlateApplication::Get().GetCursorPos()) * static_cast<double>(Geometry.Scale);
	// Floor, not truncation: -0.4 must become -1, since truncating it to 0 would make
	// GetMousePosition count a cursor just left of the viewport as inside.
	OutPosition = FIntPoint(FMath::FloorToInt32(Local.X), FMath::FloorToInt32(Local.Y));
	return true;
}

bool UGameViewportClient::SetViewportMousePosition(const FIntPoint& Position)
{
	if (!FSlateApplication::IsInitialized() || !GameViewportWidget)
	{
		return false;
	}
	// Viewport pixels are the widget's local units times its scale.
	const FGeometry& Geometry = GameViewportWidget->GetCachedGeometry();
	// A scale of zero or less falls back to 1 to keep the division below defined. At scale 2,
	// pixel (200, 100) becomes local (100, 50), the reverse of GetViewportMousePosition.
	const double Scale = Geometry.Scale > 0.f ? static_cast<double>(Geometry.Scale) : 1.0;
	FSlateApplication::Get().SetCursorPos(Geometry.LocalToAbsolute(FVector2D(Position.X, Position.Y) / Scale));
	return true;
}

bool UGameViewportClient::GetMousePosition(FVector2D& MousePosition) const
{
	FIntPoint Pixel;
	if (!GetViewportMousePosition(Pixel))
	{
		return false;
	}
	// The upper bounds are exclusive: in a viewport 1920 wide, 1919 is inside and 1920 is not.
	// MousePosition is left untouched on failure.
	if (Pixel.X < 0 || Pixel.Y < 0 || Pixel.X >= ViewportSize.X || Pixel.Y >= ViewportSize.Y)
	{
		return false;
	}
	MousePosition = FVector2D(Pixel.X, Pixel.Y);
	return true;
}

void UGameViewportClient::CreateGameViewportWidget()
{
	if (GameViewportWidget || !FSlateApplication::IsInitialized() || HasAnyFlags(RF_ClassDefaultObject))
	{
		return;
	}
	GameViewportWidget = MakeShared<SViewport>().ToSharedPtr();
	GameViewportWidget->SetTag(FName(TEXT("GameViewport")));
	GameViewportInput = MakeShared<FGameViewportInput>(this).ToSharedPtr();
	GameViewportWidget->SetViewportInterface(GameViewportInput);
	UpdateGameViewportWidgetGeometry();
	FSlateApplication::Get().RegisterGameViewport(GameViewportWidget.ToSharedRef());
	// Content added before the widget existed is already in ViewportContent and gets its place
	// now.
	PlaceViewportWidgetContent();
}

void UGameViewportClient::AddViewportWidgetContent(TSharedRef<SWidget> InViewportContent, const int32 ZOrder)
{
	for (const FViewportContent& Existing : ViewportContent)
	{
		// A widget already in the list is ignored, even with a different ZOrder; remove it first
		// to move it.
		if (Existing.Widget == InViewportContent)
		{
			return;
		}
	}
	// Skips entries with an equal ZOrder as well, so among equals the latest comes last. With
	// orders 0, 10, 10, a new 10 goes to index 3 and a new 5 to index 1.
	int32 Index = 0;
	while (Index < ViewportContent.Num() && ViewportContent[Index].ZOrder <= ZOrder)
	{
		++Index;
	}
	ViewportContent.Insert(FViewportContent{InViewportContent, ZOrder}, Index);
	PlaceViewportWidgetContent();
}

void UGameViewportClient::RemoveViewportWidgetContent(TSharedRef<SWidget> InViewportContent)
{
	// Backwards, so that RemoveAt shifts only entries that were already visited.
	for (int32 Index = ViewportContent.Num() - 1; Index >= 0; --Index)
	{
		if (ViewportContent[Index].Widget == InViewportContent)
		{
			ViewportContent.RemoveAt(Index);
		}
	}
	if (FSlateApplication::IsInitialized())
	{
		if (const TSharedPtr<SWindow> Window = FSlateApplication::Get().FindWidgetWindow(InViewportContent))
		{
			Window->RemoveOverlay(InViewportContent);
		}
	}
}

void UGameViewportClient::PlaceViewportWidgetContent()
{
	if (!GameViewportWidget || !FSlateApplication::IsInitialized())
	{
		return;
	}
	const TSharedPtr<SWindow> Window = FSlateApplication::Get().FindWidgetWindow(GameViewportWidget.ToSharedRef());
	// Without a window nothing is placed, but the entries stay in ViewportContent for a later
	// call.
	if (!Window)
	{
		return;
	}
	const int32 ViewportIndex = Window->GetOverlays().IndexOfByKey(GameViewportWidget.ToSharedRef());
	for (int32 Index = 0; Index < ViewportContent.Num(); ++Index)
	{
		// Slots follow the viewport in list order: with the viewport at 2, entries go to 3, 4 and
		// so on. If it is not among the overlays, IndexOfByKey gives -1 and they start at 0.
		Window->InsertOverlay(ViewportContent[Index].Widget, ViewportIndex + 1 + Index);
	}
}

void UGameViewportClient::UpdateGameViewportWidgetGeometry()
{
	if (GameViewportWidget)
	{
		GameViewportWidget->SetCachedGeometry(FGeometry(FVector2D(0, 0), FVector2D(ViewportSize.X, ViewportSize.Y), 1.0f));
	}
}
