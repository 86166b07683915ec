/*
 * Exercises a host that draws a UMG user widget or Slate content into a render target for a Vessa
 * widget. MakeHost builds a sized widget with the host as its visual and starts the tree; the
 * tests then change a setting, run frames and compare the draw count, the target or the ticking
 * state. Size and format are worked out during a frame, so their checks come after one. The
 * fixture keeps a Slate application alive until the world has been torn down.
 */
#include "Components/Image.h"
#include "Engine/WorldRenderTime.h"
#include "Framework/Application/SlateApplication.h"
#include "Interaction/VessaInteractionTestTypes.h"
#include "RHI.h"
#include "UMG/VessaUMGWidget.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SVirtualWindow.h"

// A user widget whose tree is one 40 x 20 image.
class UVessaUMGWidgetTests_Panel : public UUserWidget
{
	UCLASS_BODY(UVessaUMGWidgetTests_Panel, UUserWidget, VessaGUIControlsTests)

public:
	UImage* Image = nullptr;

protected:
	void NativeOnInitialized() override
	{
		Image = NewObject<UImage>(this);
		// The override gives the panel a known size without a texture; the replacement test reads
		// it back as a preferred width of 40 on a host that is 100 wide.
		Image->SetDesiredSizeOverride(FVector2D(40, 20));
		SetRootWidget(Image);
	}
};

namespace
{
class VessaUMGWidgetHost : public FInteractionWorld
{
protected:
	void SetUp() override
	{
		FInteractionWorld::SetUp();
		FSlateApplication::Create();
	}
	void TearDown() override
	{
		// The size test overwrites this global, and later tests in the same process would inherit
		// its cap.
		GMaxTextureDimensions = SavedMaxDimension;
		// The world goes down while Slate still exists, so hosts can still let go of their virtual
		// windows.
		FInteractionWorld::TearDown();
		FSlateApplication::Shutdown();
	}
	// A started widget of the size whose visual is a host drawing even when nothing renders the world.
	UVessaUMGWidget* MakeHost(float Width, float Height, bool bWithPanel = true)
	{
		UVessaWidget* Widget = AddWidget(TEXT("Host"));
		Widget->SetWidth(Width);
		Widget->SetHeight(Height);
		UVessaUMGWidget* Host = static_cast<UVessaUMGWidget*>(Widget->CreateNewVisual(UVessaUMGWidget::StaticClass()));
		Host->SetTickWhenOffscreen(true);
		if (bWithPanel)
		{
			Host->SetWidgetClass(UVessaUMGWidgetTests_Panel::StaticClass());
		}
		// Comes last so that the size, the offscreen switch and the widget class are set before
		// the widget starts.
		StartTree();
		return Host;
	}
	// The -1 marks a host without a renderer, so a count of 0 also proves that a renderer exists
	// and has not drawn.
	int32 Draws(UVessaUMGWidget* Host) const { return Host->GetWidgetRenderer() ? Host->GetWidgetRenderer()->GetDrawCount() : -1; }
	int32 SavedMaxDimension = GMaxTextureDimensions;
};
}

TEST_F(VessaUMGWidgetHost, TheDrawSizeIsTheWidgetSizeTimesTheScaleTruncatedAndCapped)
{
	struct FCase
	{
		float Width, Height, Scale;
		int32 MaxDimension;
		FVector2D Expected;
		bool bTarget;
	};
	// Each axis is capped on its own: at scale 10 and a limit of 1024, 300 becomes 3000 and is cut
	// to 1024, while 100 becomes 1000 and fits. A width of 0.4 truncates to 0, and one empty axis
	// makes the whole size zero, so no target is made.
	const FCase Cases[] = {
		{300, 100, 2.0f, 16384, FVector2D(600, 200), true},
		{300, 100, 10.0f, 1024, FVector2D(1024, 1000), true},
		{0.4f, 1, 1.0f, 16384, FVector2D(0, 0), false},
		{0, 50, 1.0f, 16384, FVector2D(0, 0), false},
	};
	for (const FCase& Case : Cases)
	{
		GMaxTextureDimensions = Case.MaxDimension;
		UVessaUMGWidget* Host = MakeHost(Case.Width, Case.Height);
		Host->SetResolutionScale(Case.Scale);
		Frame();
		EXPECT_EQ(Host->GetCurrentDrawSize(), Case.Expected) << Case.Width << " x " << Case.Height << " at " << Case.Scale;
		// An assert rather than an expect, because the checks below dereference the target.
		ASSERT_EQ(Host->GetRenderTarget() != nullptr, Case.bTarget);
		if (Case.bTarget)
		{
			EXPECT_EQ(Host->GetRenderTarget()->SizeX, int32(Case.Expected.X));
			EXPECT_EQ(Host->GetRenderTarget()->SizeY, int32(Case.Expected.Y));
			EXPECT_EQ(Host->GetTextureToCreateGeometry(), Host->GetRenderTarget());
		}
	}
}

TEST_F(VessaUMGWidgetHost, AManualHostDrawsOncePerRequest)
{
	UVessaUMGWidget* Host = MakeHost(100, 50);
	Host->SetManuallyRedraw(true);
	Frame();
	Frame();
	EXPECT_EQ(Draws(Host), 0);
	Host->RequestRenderUpdate();
	Frame();
	// The second frame shows that the first one used the request up; the count stays at 1.
	Frame();
	EXPECT_EQ(Draws(Host), 1);
	Host->RequestRenderUpdate();
	Frame();
	EXPECT_EQ(Draws(Host), 2);
}

TEST_F(VessaUMGWidgetHost, TickModesTurnThePerFrameUpdateOnAndOff)
{
	UVessaUMGWidget* Host = MakeHost(100, 50);
	Frame();
	Host->SetTickMode(ETickMode::Disabled);
	EXPECT_FALSE(Host->IsTickingOn());
	// The automatic frame above may already have drawn, so the checks below count from here.
	const int32 Before = Draws(Host);
	// A request overrides the disabled mode for a single frame: it switches ticking on, the next
	// frame draws once and switches it off again.
	Host->RequestRenderUpdate();
	EXPECT_TRUE(Host->IsTickingOn());
	Frame();
	EXPECT_EQ(Draws(Host), Before + 1);
	EXPECT_FALSE(Host->IsTickingOn());
	Frame();
	EXPECT_EQ(Draws(Host), Before + 1);

	// Automatic: a collapsed user widget stops the updates; Hidden keeps them stopped; Visible
	// starts them again.
	Host->SetTickMode(ETickMode::Automatic);
	UUserWidget* Panel = Host->GetUserWidgetObject();
	ASSERT_NE(Panel, nullptr);
	Panel->SetVisibility(ESlateVisibility::Collapsed);
	Frame();
	EXPECT_FALSE(Host->IsTickingOn());
	Panel->SetVisibility(ESlateVisibility::Hidden);
	EXPECT_FALSE(Host->IsTickingOn());
	// No frame runs before the check. A host that has stopped ticking cannot notice the change in
	// an update of its own, so the visibility change itself has to restart it.
	Panel->SetVisibility(ESlateVisibility::Visible);
	EXPECT_TRUE(Host->IsTickingOn());
	Frame();
	EXPECT_TRUE(Host->IsTickingOn());
}

TEST_F(VessaUMGWidgetHost, TheFirstTargetTakesTheRecommendedFormatAndAColourChangeMakesItBGRA)
{
	// Set before the host's first frame, since the format is picked up when the target is first
	// made.
	FSlateApplication::Get().GetRenderer()->SetSlateRecommendedColorFormat(PF_R8G8B8A8);
	UVessaUMGWidget* Host = MakeHost(100, 50);
	Frame();
	UTextureRenderTarget2D* Target = Host->GetRenderTarget();
	ASSERT_NE(Target, nullptr);
	EXPECT_EQ(Target->GetFormat(), PF_R8G8B8A8);
	Frame();
	EXPECT_EQ(Target->GetFormat(), PF_R8G8B8A8);
	Host->SetBackgroundColor(FLinearColor(0, 0, 1, 1));
	Frame();
	// The colour change alters the existing target in place, so pointers to it stay valid.
	EXPECT_EQ(Host->GetRenderTarget(), Target);
	EXPECT_EQ(Target->GetFormat(), PF_B8G8R8A8);
	EXPECT_FALSE(Target->bForceLinearGamma);
	EXPECT_EQ(Target->ClearColor, FLinearColor(0, 0, 1, 1));
}

TEST_F(VessaUMGWidgetHost, OffscreenHostsWaitForTheWorldToBeDrawn)
{
	UVessaUMGWidget* Host = MakeHost(100, 50);
	Host->SetTickWhenOffscreen(false);
	Frame(1.0f);
	Frame(1.0f);
	// A baseline instead of an assumed 0: only the growth of the count matters here.
	const int32 NeverDrawn = Draws(Host);
	Frame(1.0f);
	EXPECT_EQ(Draws(Host), NeverDrawn);
	NoteWorldRendered(World);
	Frame(0.1f);
	EXPECT_GT(Draws(Host), NeverDrawn);
	// More than half a second after the world's last render the host stops drawing.
	Frame(0.7f);
	// About 0.8 seconds have passed since the render was noted. The count is read after this
	// frame, so only draws in the next one would fail the check.
	const int32 Stale = Draws(Host);
	Frame(0.7f);
	EXPECT_EQ(Draws(Host), Stale);
}

TEST_F(VessaUMGWidgetHost, CornersMapToTheWindowsPixelsWithYDown)
{
	UVessaUMGWidget* Host = MakeHost(300, 100);
	Host->SetResolutionScale(2.0f);
	Frame();
	UVessaWidget* Widget = Host->GetWidget();
	const FTransform T = Widget->GetWorldTransform();
	// Local Y runs across from the left edge and Z up from the bottom, so the top is the bottom
	// plus the height of 100. At scale 2 the opposite corner lands on pixel 600 x 200.
	const FVector TopLeft = T.TransformPosition(FVector(0, Widget->GetLocalSpaceLeft(), Widget->GetLocalSpaceBottom() + 100));
	const FVector BottomRight = T.TransformPosition(FVector(0, Widget->GetLocalSpaceLeft() + 300, Widget->GetLocalSpaceBottom()));
	// Starts outside the window so that an output left unwritten cannot pass for the corner at 0,
	// 0.
	FVector2D Pixels(-1, -1);
	Host->MapHitToWindowPixels(0, TopLeft, TopLeft, TopLeft, Pixels);
	EXPECT_NEAR(Pixels.X, 0.0, 1e-3);
	EXPECT_NEAR(Pixels.Y, 0.0, 1e-3);
	Host->MapHitToWindowPixels(0, BottomRight, BottomRight, BottomRight, Pixels);
	EXPECT_NEAR(Pixels.X, 600.0, 1e-3);
	EXPECT_NEAR(Pixels.Y, 200.0, 1e-3);
}

TEST_F(VessaUMGWidgetHost, AUserWidgetAndSlateContentReplaceEachOther)
{
	UVessaUMGWidget* Host = MakeHost(100, 50);
	Frame();
	UUserWidget* Panel = Host->GetUserWidgetObject();
	ASSERT_NE(Panel, nullptr);
	EXPECT_FLOAT_EQ(Host->GetPreferredWidth(), 40.0f);
	const TSharedRef<SBox> Box = MakeShared<SBox>();
	Host->SetHostedSlateWidget(Box.ToSharedPtr());
	EXPECT_EQ(Host->GetUserWidgetObject(), nullptr);
	EXPECT_EQ(&Host->GetVirtualWindow()->GetContent().Get(), &Box.Get());
	// Hands back the same panel that the Slate content displaced, which also shows that it can be
	// hosted again.
	Host->SetWidget(Panel);
	EXPECT_FALSE(Host->GetHostedSlateWidget().IsValid());
	EXPECT_EQ(&Host->GetVirtualWindow()->GetContent().Get(), Panel->GetCachedWidget().Get());
	// The render target outlives the release of everything else.
	UTextureRenderTarget2D* Target = Host->GetRenderTarget();
	Host->ReleaseHostResources();
	EXPECT_EQ(Host->GetRenderTarget(), Target);
	EXPECT_FALSE(Host->GetVirtualWindow().IsValid());
	EXPECT_TRUE(FSlateApplication::Get().GetVirtualWindows().IsEmpty());
}
