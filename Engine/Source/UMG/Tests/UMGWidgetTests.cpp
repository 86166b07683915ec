/*
 * These tests drive UMG widgets through their public setters and check what reaches the Slate
 * widgets underneath, and then what a renderer draws from them. Each test gets a fresh world from
 * the fixture and makes its objects inside it. The panel class supplies a layout with fixed
 * coordinates, so the rendering test can work out which pixel and which hit-test point belongs to
 * which widget. That last test needs its steps in order: resource made, window drawn, render
 * thread flushed, pixels read.
 */
#include "Blueprint/UserWidget.h"
#include "Components/Border.h"
#include "Components/Button.h"
#include "Components/CanvasPanel.h"
#include "Components/Image.h"
#include "Engine/Engine.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "RenderingThread.h"
#include "Slate/WidgetRenderer.h"
#include "TextureResource.h"
#include "UObject/UObjectGlobals.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/SCanvas.h"
#include "Widgets/SVirtualWindow.h"

#include <gtest/gtest.h>

// A user widget whose tree is a 100 x 50 canvas with a red image at (10, 10) of 20 x 20 and a
// button at (50, 10) of 40 x 30.
class UUMGWidgetTests_Panel : public UUserWidget
{
	UCLASS_BODY(UUMGWidgetTests_Panel, UUserWidget, UMGTests)

public:
	UCanvasPanel* Canvas = nullptr;
	UImage* Red = nullptr;
	UButton* Button = nullptr;

protected:
	// Builds the tree in code and hands the canvas over as root at the end, when both slots
	// already have their place. The rendering test depends on these coordinates: the image covers
	// x 10 to 30 and y 10 to 30, the button x 50 to 90 and y 10 to 40.
	void NativeOnInitialized() override
	{
		Canvas = NewObject<UCanvasPanel>(this);
		Red = NewObject<UImage>(this);
		Red->SetColorAndOpacity(FLinearColor(1, 0, 0, 1));
		Button = NewObject<UButton>(this);
		Button->SetColorAndOpacity(FLinearColor(0, 0, 1, 1));
		UCanvasPanelSlot* RedSlot = Canvas->AddChildToCanvas(Red);
		RedSlot->SetPosition(FVector2D(10, 10));
		RedSlot->SetSize(FVector2D(20, 20));
		UCanvasPanelSlot* ButtonSlot = Canvas->AddChildToCanvas(Button);
		ButtonSlot->SetPosition(FVector2D(50, 10));
		ButtonSlot->SetSize(FVector2D(40, 30));
		SetRootWidget(Canvas);
	}
};

namespace
{
// Owns the world that the tests use as outer for their objects. Rooting keeps the world from being
// garbage collected during a test.
class UMGWidgetTests : public testing::Test
{
protected:
	void SetUp() override
	{
		World = UWorld::CreateWorld(EWorldType::Game, false);
		World->AddToRoot();
	}
	void TearDown() override
	{
		// The world is torn down and unrooted before the collection, because a rooted object would
		// survive it and leak into the next test.
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		CollectGarbage();
	}
	UWorld* World = nullptr;
};
}

TEST_F(UMGWidgetTests, SettersWriteThePropertyAndTheLiveSlateWidget)
{
	UBorder* Border = NewObject<UBorder>(World);
	Border->SetContentColorAndOpacity(FLinearColor(0.5f, 0.5f, 0.5f, 1));
	// Taking the widget builds the Slate border, so the colour set before this line has to arrive
	// through construction, and the one set after it through the live widget.
	const TSharedPtr<SBorder> Slate = StaticCastSharedRef<SBorder>(Border->TakeWidget()).ToSharedPtr();
	EXPECT_EQ(Slate->GetContentColorAndOpacity(), FLinearColor(0.5f, 0.5f, 0.5f, 1));
	Border->SetContentColorAndOpacity(FLinearColor(1, 0, 0, 1));
	EXPECT_EQ(Slate->GetContentColorAndOpacity(), FLinearColor(1, 0, 0, 1));
	// The getter reads the Slate border while it lives: a change made there is what it answers.
	Slate->SetContentColorAndOpacity(FLinearColor(0, 1, 0, 1));
	EXPECT_EQ(Border->GetContentColorAndOpacity(), FLinearColor(0, 1, 0, 1));
	// The property still holds the last value given to the UMG setter, since the change made
	// directly on the Slate border is not written back.
	EXPECT_EQ(Border->ContentColorAndOpacity, FLinearColor(1, 0, 0, 1));

	UImage* Inner = NewObject<UImage>(World);
	UBorderSlot* Slot = Cast<UBorderSlot>(Border->AddChild(Inner));
	ASSERT_NE(Slot, nullptr);
	// A border holds a single child, so a second one is refused with a null slot.
	EXPECT_EQ(Border->AddChild(NewObject<UImage>(World)), nullptr);
	Slot->SetPadding(FMargin(1, 2, 3, 4));
	EXPECT_EQ(Slate->GetPadding(), FMargin(1, 2, 3, 4));
	// Inner's widget was never taken here; adding it to a border that is already live is what
	// built it.
	EXPECT_EQ(Slate->GetContent(), Inner->GetCachedWidget());

	Inner->SetRenderOpacity(0.25f);
	EXPECT_FLOAT_EQ(StaticCastSharedPtr<SImage>(Inner->GetCachedWidget())->GetRenderOpacity(), 0.25f);
	Inner->SetRenderTransformAngle(30.0f);
	Inner->SetRenderScale(FVector2D(2, 3));
	EXPECT_FLOAT_EQ(Inner->GetRenderTransformAngle(), 30.0f);
	EXPECT_EQ(Inner->GetRenderTransform().Scale, FVector2D(2, 3));
}

// Collapsed is set twice but may be reported once, so the expected list has two entries for three
// calls.
TEST_F(UMGWidgetTests, VisibilityChangesAreToldOnceAndReachSlate)
{
	UImage* Image = NewObject<UImage>(World);
	const TSharedRef<SWidget> Slate = Image->TakeWidget();
	TArray<ESlateVisibility> Told;
	Image->OnNativeVisibilityChanged.AddLambda([&Told](ESlateVisibility V) { Told.Add(V); });
	Image->SetVisibility(ESlateVisibility::Collapsed);
	Image->SetVisibility(ESlateVisibility::Collapsed);
	EXPECT_FALSE(Slate->IsVisible());
	EXPECT_FALSE(Image->IsVisible());
	Image->SetVisibility(ESlateVisibility::HitTestInvisible);
	EXPECT_TRUE(Slate->IsVisible());
	EXPECT_FALSE(Slate->IsHitTestVisible());
	EXPECT_EQ(Told, TArray<ESlateVisibility>({ESlateVisibility::Collapsed, ESlateVisibility::HitTestInvisible}));
}

TEST_F(UMGWidgetTests, AUserWidgetIsMadeInAWorldFromItsClassOnly)
{
	EXPECT_EQ(CreateWidget<UUserWidget>(nullptr, UUMGWidgetTests_Panel::StaticClass()), nullptr);
	// TSubclassOf can be built from an unrelated class, so the creation itself has to turn down a
	// class that is no user widget.
	EXPECT_EQ(UUserWidget::CreateWidgetInstance(World, TSubclassOf<UUserWidget>(UImage::StaticClass())), nullptr);
	UUMGWidgetTests_Panel* Panel = CreateWidget<UUMGWidgetTests_Panel>(World, UUMGWidgetTests_Panel::StaticClass());
	ASSERT_NE(Panel, nullptr);
	EXPECT_EQ(Panel->GetWorld(), World);
	EXPECT_EQ(Panel->GetRootWidget(), Panel->Canvas);
	Panel->SetColorAndOpacity(FLinearColor(1, 1, 1, 0.5f));
	EXPECT_EQ(StaticCastSharedRef<SBorder>(Panel->TakeWidget())->GetContentColorAndOpacity(), FLinearColor(1, 1, 1, 0.5f));
}

TEST_F(UMGWidgetTests, TheRendererPaintsTheWindowAndLeavesAHitTestGridOfWhatItPainted)
{
	UUMGWidgetTests_Panel* Panel = CreateWidget<UUMGWidgetTests_Panel>(World, UUMGWidgetTests_Panel::StaticClass());
	const TSharedRef<SVirtualWindow> Window = MakeShared<SVirtualWindow>(FVector2D(100, 50));
	Window->SetSelfHitTestVisible(false);
	Window->SetContent(Panel->TakeWidget());
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>(World);
	Target->ClearColor = FLinearColor(0, 0, 0, 0);
	Target->InitCustomFormat(100, 50, PF_B8G8R8A8, false);
	// The render resource must exist before the draw, which paints into it.
	Target->UpdateResourceImmediate(true);

	FWidgetRenderer Renderer(false, true);
	// With scale 1 and a draw size equal to the target's, one layout unit is one pixel.
	Renderer.DrawWindow(Target, Window->GetHittestGrid(), Window, 1.0f, FVector2D(100, 50), 0.0f);
	// Drawing happens on the render thread; without this wait the pixels could be read before they
	// are painted.
	FlushRenderingCommands();
	TArray<FColor> Pixels;
	ASSERT_TRUE(Target->GameThread_GetRenderTargetResource()->ReadPixels(Pixels));
	ASSERT_EQ(Pixels.Num(), 100 * 50);
	// Pixels are stored row by row, so (15, 15) is index 15 * 100 + 15 = 1515, inside the image.
	// Channels of 0 and 1 come out the same with or without gamma conversion, which allows an
	// exact comparison.
	EXPECT_EQ(Pixels[15 * 100 + 15], FColor(255, 0, 0, 255));
	EXPECT_EQ(Pixels[15 * 100 + 60], FColor(0, 0, 255, 255));
	// (5, 45) lies outside both children and so shows the clear colour.
	EXPECT_EQ(Pixels[45 * 100 + 5], FColor(0, 0, 0, 0));

	// The button is on top of the path; the window itself lets hits through to its content.
	const TArray<FWidgetAndPointer> Path = Window->GetHittestGrid().GetBubblePath(FVector2D(60, 20), 0.0f, false);
	// The path runs from the outermost widget to the innermost, and the checks below read both
	// ends of it.
	ASSERT_GE(Path.Num(), 2);
	EXPECT_EQ(&Path.Last().Widget.Get(), Panel->Button->GetCachedWidget().Get());
	EXPECT_EQ(&Path[0].Widget.Get(), &Window.Get());
	EXPECT_TRUE(Window->GetHittestGrid().GetBubblePath(FVector2D(200, 20), 0.0f, false).IsEmpty());
	// A disabled button is passed over for what lies below it.
	Panel->Button->SetIsEnabled(false);
	// No new draw happens in between, so the grid has to look at the enabled state when it is
	// asked. The last argument set to true makes it ignore that state.
	EXPECT_NE(&Window->GetHittestGrid().GetBubblePath(FVector2D(60, 20), 0.0f, false).Last().Widget.Get(), Panel->Button->GetCachedWidget().Get());
	EXPECT_EQ(&Window->GetHittestGrid().GetBubblePath(FVector2D(60, 20), 0.0f, true).Last().Widget.Get(), Panel->Button->GetCachedWidget().Get());
}
