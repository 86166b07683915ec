#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "GenericPlatform/GenericTextInputMethodSystem.h"
#include "Interaction/UITextInputMethodContext.h"
#include "UITextInputTestTypes.h"

#include <gtest/gtest.h>

namespace
{
// The field of the text input world with a running Slate application and an 800 x 600 game
// viewport whose first player looks down +X from the origin (90 degrees): a point (500, y, z)
// lands on pixel (400 + 0.8 y, 300 - 0.8 z).
class FUITextInputPlatformTest : public FTextInputWorld
{
protected:
	void SetUp() override
	{
		FSlateApplication::Create();
		FTextInputWorld::SetUp();
		Viewport = NewObject<UGameViewportClient>(Engine);
		Viewport->Init(GameInstance, World);
		Viewport->SetViewportSize(FIntPoint(800, 600));
		Engine->GameViewport = Viewport;
		FString Error;
		ULocalPlayer* Player = GameInstance->CreateLocalPlayer(0, Error, false);
		APlayerController* Controller = World->SpawnActor<APlayerController>();
		Player->PlayerController = Controller;
		Controller->SetPlayer(Player);
		ListenToEvents();
	}
	void TearDown() override
	{
		FPlatformApplicationMisc::SetRequiresVirtualKeyboard(false);
		Engine->GameViewport = nullptr;
		FTextInputWorld::TearDown();
		FSlateApplication::Shutdown();
	}

	FGenericTextInputMethodSystem& Ime() const { return FSlateApplication::Get().GetGenericTextInputMethodSystem(); }
	bool IsRegistered() const { return Ime().IsRegistered(Input->GetTextInputMethodContext().Get()); }
	// The field faces the player 500 units ahead, unturned.
	void PlaceBeforeThePlayer()
	{
		Field->SetWorldLocation(FVector(500, 0, 0));
		Field->SetWorldRotation(FQuat::Identity);
	}
	static FVector2D Pixel(double Y, double Z) { return FVector2D(400 + 0.8 * Y, 300 - 0.8 * Z); }

	UGameViewportClient* Viewport = nullptr;
};
}

TEST_F(FUITextInputPlatformTest, TheInputMethodComposesIntoTheActiveFieldOnly)
{
	EXPECT_EQ(Ime().GetNumRegisteredContexts(), 0);
	Start(TEXT("ab"));
	ASSERT_TRUE(IsRegistered());
	ASSERT_EQ(Ime().GetActiveContext().Get(), Input->GetTextInputMethodContext().Get());
	EXPECT_EQ(Ime().GetNotifier(Ime().GetActiveContext().Get())->GetLayoutChanges(),
		TArray<ITextInputMethodChangeNotifier::ELayoutChangeType>({ITextInputMethodChangeNotifier::ELayoutChangeType::Changed}));

	// What an input method does with the context it was handed.
	Take();
	ITextInputMethodContext& Context = *Ime().GetActiveContext();
	Context.BeginComposition();
	Context.SetTextInRange(2, 0, TEXT("k"));
	Context.SetTextInRange(2, 1, TEXT("\u304b"));
	Context.EndComposition();
	EXPECT_EQ(Input->GetText(), TEXT("ab\u304b"));
	EXPECT_EQ(Take(), TArray<FString>({TEXT("change:ab\u304b")}));

	// Leaving mid-composition ends it and takes the field away from the input method.
	Context.BeginComposition();
	Input->DeactivateInput(true);
	EXPECT_FALSE(Context.IsComposing());
	EXPECT_FALSE(IsRegistered());
	EXPECT_FALSE(Ime().GetActiveContext().IsValid());
	EXPECT_EQ(Ime().GetNumRegisteredContexts(), 0);
}

TEST_F(FUITextInputPlatformTest, APasswordNeverReachesTheInputMethod)
{
	struct FCase
	{
		EUITextInputType Type;
		EUITextInputDisplayType Display;
	};
	for (const FCase& Case : {FCase{EUITextInputType::Password, EUITextInputDisplayType::Standard},
			 FCase{EUITextInputType::Standard, EUITextInputDisplayType::Password}})
	{
		Input->SetInputType(Case.Type);
		Input->SetDisplayType(Case.Display);
		Start(TEXT("secret"));
		EXPECT_FALSE(IsRegistered()) << int(Case.Type) << " " << int(Case.Display);
		EXPECT_FALSE(Ime().GetActiveContext().IsValid());
		Input->DeactivateInput(false);
		Input->SetInputType(EUITextInputType::Standard);
		Input->SetDisplayType(EUITextInputDisplayType::Standard);
	}

	// A field that turns into a password while edited leaves the input method, and comes back
	// when it turns back.
	Start(TEXT("pin"));
	ASSERT_TRUE(IsRegistered());
	Input->SetDisplayType(EUITextInputDisplayType::Password);
	EXPECT_FALSE(IsRegistered());
	EXPECT_FALSE(Ime().GetActiveContext().IsValid());
	Input->SetDisplayType(EUITextInputDisplayType::Standard);
	EXPECT_TRUE(IsRegistered());
	Input->SetInputType(EUITextInputType::Password);
	EXPECT_FALSE(IsRegistered());
}

TEST_F(FUITextInputPlatformTest, TheOnScreenKeyboardOpensByItsTriggerAndTypesIntoTheField)
{
	FPlatformApplicationMisc::SetRequiresVirtualKeyboard(true);
	FSlateApplication& App = FSlateApplication::Get();

	// Focus from anywhere opens it by default, and a keyboard device never registers a context.
	Start(TEXT("ab"));
	EXPECT_TRUE(App.IsVirtualKeyboardShown());
	EXPECT_EQ(App.GetVirtualKeyboardEntry().Get(), Input->GetVirtualKeyboardEntry().Get());
	EXPECT_FALSE(IsRegistered());
	Input->DeactivateInput(false);
	EXPECT_FALSE(App.IsVirtualKeyboardShown());
	EXPECT_FALSE(App.GetVirtualKeyboardEntry().IsValid());

	// With the pointer trigger only a press opens it.
	Input->SetVirtualKeyboardTrigger(EVirtualKeyboardTrigger::OnFocusByPointer);
	Start(TEXT("ab"));
	EXPECT_FALSE(App.IsVirtualKeyboardShown());
	Input->DeactivateInput(false);
	UVessaPointerEventData* Press = Pointer();
	Press->InputType = EVessaUIPointerInputType::Pointer;
	Input->ActivateInput(Press);
	ASSERT_TRUE(App.IsVirtualKeyboardShown());
	EXPECT_EQ(App.GetVirtualKeyboardUserIndex(), 0);

	// The keyboard types through the entry it was given; accepting submits and closes it.
	Take();
	App.GetVirtualKeyboardEntry()->SetTextFromVirtualKeyboard(FText::FromString(TEXT("abc")), IVirtualKeyboardEntry::ETextEntryType::TextEntryAccepted);
	EXPECT_EQ(Take(), TArray<FString>({TEXT("change:abc"), TEXT("submit:abc"), TEXT("active:false")}));
	EXPECT_FALSE(Input->IsInputActive());
	EXPECT_FALSE(App.IsVirtualKeyboardShown());
}

TEST_F(FUITextInputPlatformTest, TheInputMethodFindsTheGamesWindowThroughABoxOverTheViewport)
{
	Start(TEXT("ab"));
	// Held as the platform would hold it, past the field's end.
	const TSharedPtr<FUITextInputMethodContext> Held = Input->GetTextInputMethodContext();
	ITextInputMethodContext& Context = *Held;
	const TSharedPtr<SViewport> Game = Viewport->GetGameViewportWidget();
	const TSharedPtr<SWindow> Window = FSlateApplication::Get().FindWidgetWindow(Game.ToSharedRef());
	ASSERT_TRUE(Window.IsValid());
	const int32 Before = Window->GetOverlays().Num();

	EXPECT_EQ(Context.GetWindow().Get(), Window.Get());
	EXPECT_EQ(Context.GetWindow().Get(), Window.Get());
	ASSERT_EQ(Window->GetOverlays().Num(), Before + 1) << "one box, made on the first question";
	const int32 GameIndex = Window->GetOverlays().IndexOfByKey(Game.ToSharedRef());
	const TSharedRef<SWidget> Box = Window->GetOverlays()[GameIndex + 1];
	EXPECT_FALSE(Box->IsHitTestVisible()) << "the box lets the pointer through to the game";

	// Destroying the field takes the box away; the context then answers no window.
	Field->DestroyWidget();
	Frame();
	EXPECT_EQ(Window->GetOverlays().Num(), Before);
	EXPECT_FALSE(Context.GetWindow().IsValid());
}

TEST_F(FUITextInputPlatformTest, TheInputMethodPlacesItsListByTheFieldOnScreen)
{
	Start(TEXT("hello"));
	PlaceBeforeThePlayer();
	ITextInputMethodContext& Context = *Input->GetTextInputMethodContext();

	// The 400 x 40 field around its centre covers 320 x 32 pixels around the viewport's centre.
	FVector2D Position;
	FVector2D Size;
	Context.GetScreenBounds(Position, Size);
	EXPECT_NEAR(Position.X, 240.0, 1e-6);
	EXPECT_NEAR(Position.Y, 284.0, 1e-6);
	EXPECT_NEAR(Size.X, 320.0, 1e-6);
	EXPECT_NEAR(Size.Y, 32.0, 1e-6);

	// A range spans its two caret points, a font size high.
	FVector2f First(0.f, 0.f);
	FVector2f Third(0.f, 0.f);
	int32 Stop = Input->CharToCaretIndex(1);
	int32 Line = 0;
	Visual->GetCaretAtCharacterIndex(Stop, First, Line);
	Stop = Input->CharToCaretIndex(3);
	Visual->GetCaretAtCharacterIndex(Stop, Third, Line);
	ASSERT_GT(Third.X, First.X);
	EXPECT_FALSE(Context.GetTextBounds(1, 2, Position, Size)) << "never clipped";
	const FVector2D TopLeft = Pixel(First.X, First.Y + Visual->GetFontSize() * 0.5);
	EXPECT_NEAR(Position.X, TopLeft.X, 1e-3);
	EXPECT_NEAR(Position.Y, TopLeft.Y, 1e-3);
	EXPECT_NEAR(Size.X, 0.8 * (Third.X - First.X), 1e-3);
	EXPECT_NEAR(Size.Y, 0.8 * Visual->GetFontSize(), 1e-3);

	// A point on the screen finds the character under it.
	EXPECT_EQ(Context.GetCharacterIndexFromPoint(Pixel(Third.X, Third.Y)), 3);
	EXPECT_EQ(Context.GetCharacterIndexFromPoint(Pixel(First.X, First.Y)), 1);

	// Turned edge-on, the field meets no ray: the caret answers, and behind the eye nothing
	// projects.
	Input->SetSelectionStops(Input->CharToCaretIndex(2), Input->CharToCaretIndex(2));
	Field->SetWorldRotation(FQuat(FVector(0, 0, 1), UE_DOUBLE_PI / 2));
	EXPECT_EQ(Context.GetCharacterIndexFromPoint(Pixel(Third.X, Third.Y)), 2);
	Field->SetWorldLocation(FVector(-500, 0, 0));
	Field->SetWorldRotation(FQuat::Identity);
	Context.GetScreenBounds(Position, Size);
	EXPECT_EQ(Position, FVector2D(0, 0));
	EXPECT_EQ(Size, FVector2D(0, 0));

	// Without a game viewport there is no view to place anything by.
	PlaceBeforeThePlayer();
	Engine->GameViewport = nullptr;
	EXPECT_FALSE(Context.GetTextBounds(0, 5, Position, Size));
	EXPECT_EQ(Size, FVector2D(0, 0));
	EXPECT_EQ(Context.GetCharacterIndexFromPoint(Pixel(First.X, First.Y)), 2);
}

TEST_F(FUITextInputPlatformTest, TheFieldShowsTheTextBeamUnlessItsWidgetAsksForAnother)
{
	Input->OnPointerEnter_Implementation(Pointer());
	EXPECT_EQ(Field->GetCursor(), EMouseCursor::TextEditBeam);
	Field->SetCursor(EMouseCursor::ResizeLeftRight);
	Input->OnPointerEnter_Implementation(Pointer());
	EXPECT_EQ(Field->GetCursor(), EMouseCursor::ResizeLeftRight);
}
