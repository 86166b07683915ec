/*
 * Checks the containers built around a single content widget (size box, border, scale box, safe
 * zone) and two that decide which child is shown, the widget switcher and the menu anchor. Content
 * usually gets a fixed desired size from UFixedSizeRule, so the expected numbers follow by hand
 * from that size, the root's rectangle and the container's settings. Checks on a child's rectangle
 * or collapsed state run W.Frame() first, while settings and desired sizes can be read without
 * one. The safe zone scaling test also replaces process-wide Slate and engine state while it runs.
 */
#include "VessaLayoutTestTypes.h"
#include "VessaLayoutTestWorld.h"
#include "../VessaWidgetTestTypes.h"
#include "Layout/VessaLayoutContainerBorder.h"
#include "Layout/VessaLayoutContainerMenuAnchor.h"
#include "Layout/VessaLayoutContainerSafeZone.h"
#include "Layout/VessaLayoutContainerScaleBox.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Layout/VessaLayoutContainerWidgetSwitcher.h"
#include "Library/VessaContentWidget.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "Misc/CoreDelegates.h"

using namespace VessaLayoutTests;

namespace
{
// A Slate application with a display safe zone and a game viewport of the display's size, all
// put back afterwards.
struct FSingleContentSafeZonePlatform
{
	FSingleContentSafeZonePlatform(FVector2D Size, const FMargin& Unsafe)
	{
		// Remembers whether the application was created here, so that the destructor doesn't shut
		// down one that was already running.
		bOwnApplication = !FSlateApplication::IsInitialized();
		if (bOwnApplication)
		{
			FSlateApplication::Create();
		}
		SavedEngine = GEngine;
		if (!GEngine)
		{
			GEngine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
		}
		SavedViewport = GEngine->GetGameViewport();
		UGameViewportClient* Viewport = NewObject<UGameViewportClient>();
		// Viewport sizes are whole pixels, so a fractional Size is truncated here while Slate
		// receives it unchanged.
		Viewport->SetViewportSize(FIntPoint(int32(Size.X), int32(Size.Y)));
		GEngine->GameViewport = Viewport;
		FSlateApplication::Get().SetDisplaySafeZone(Size, Unsafe);
	}
	~FSingleContentSafeZonePlatform()
	{
		// Needs the Slate application, so it has to come before the Shutdown below.
		FSlateApplication::Get().SetDisplaySafeZone(FVector2D(0, 0), FMargin(0));
		// The viewport is restored through GEngine before GEngine itself is, because SavedEngine
		// may be null and could not be dereferenced.
		GEngine->GameViewport = SavedViewport;
		GEngine = SavedEngine;
		if (bOwnApplication)
		{
			FSlateApplication::Shutdown();
		}
	}
	bool bOwnApplication = false;
	UEngine* SavedEngine = nullptr;
	UGameViewportClient* SavedViewport = nullptr;
};

// Adds a child whose authored 10 by 10 differs from the size it asks for, so a container that
// ignores the rule's answer shows up in the result. Wanted sets both the size returned and, by
// being non-negative, that the rule controls that axis.
UVessaWidget* SizedLayoutSingleContent(FLayoutWorld& W, UVessaWidget* Parent, const TCHAR* Name, double Width, double Height)
{
	UVessaWidget* Child = W.Make(Name, Parent, 10, 10);
	W.Rule<UFixedSizeRule>(Child)->Wanted = FVector2D(Width, Height);
	return Child;
}
}

TEST(VessaSizeBox, AnOverrideIsTheWholeSizeAndTheContentGetsWhatThePaddingLeaves)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Size"), nullptr, 200, 200);
	UVessaLayoutContainerSizeBox* Box = W.Container<UVessaLayoutContainerSizeBox>(Root);
	UVessaWidget* Content = SizedLayoutSingleContent(W, Root, TEXT("Content"), 500, 20);
	Box->SetOverrideWidth(true);
	Box->SetWidthOverride(200);
	Box->SetPadding(FMargin(10));
	// The override already includes the padding: the answer is 200, not 200 + 20, and the
	// content's wish for 500 has no say.
	EXPECT_EQ(Box->GetDesiredSize().X, 200.0);
	W.Frame();
	// 200 - 10 - 10 = 180.
	EXPECT_EQ(Content->GetWidth(), 180.f);
	EXPECT_NE(Root->GetComponent<UVessaContentWidget>(), nullptr);

	// A minimum wins over a narrower content; a maximum is never below the minimum.
	Box->SetOverrideWidth(false);
	Box->SetPadding(FMargin(0));
	// Creates a second rule on the same widget, and that one answers from here on: the desired
	// width drops from 500 to 20, which lets the minimum of 50 decide.
	W.Rule<UFixedSizeRule>(Content)->Wanted = FVector2D(20, 20);
	Box->SetMinDesiredSize(FVector2D(50, 0));
	EXPECT_EQ(Box->GetDesiredSize().X, 50.0);
	Box->SetMinDesiredSize(FVector2D(80, 10));
	Box->SetMaxDesiredSize(FVector2D(50, 0));
	// The maximum width of 50 is raised to the minimum of 80. The height stays 0 although the
	// minimum height is 10, so a zero maximum is not raised.
	EXPECT_EQ(Box->GetMaxDesiredSize(), FVector2D(80, 0));
}

TEST(VessaSizeBox, AspectLimitsWidenWithinTheRectangle)
{
	// 200 / 100 is a ratio of 2, above the limit of 1.5. The result grows both sides to 300 by
	// 200, which is exactly 1.5 and still inside the 400 by 400 available.
	EXPECT_EQ(UVessaLayoutContainerSizeBox::ApplyAspectLimits(FVector2D(200, 100), FVector2D(400, 400), 0.f, 1.5f, false, false), FVector2D(300, 200));
	// With both limits at zero no ratio is enforced and the size comes back unchanged.
	EXPECT_EQ(UVessaLayoutContainerSizeBox::ApplyAspectLimits(FVector2D(200, 100), FVector2D(400, 400), 0.f, 0.f, false, false), FVector2D(200, 100));

	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Size"), nullptr, 400, 400);
	UVessaLayoutContainerSizeBox* Box = W.Container<UVessaLayoutContainerSizeBox>(Root);
	UVessaWidget* Content = SizedLayoutSingleContent(W, Root, TEXT("Content"), 200, 100);
	UVessaPanelSlot* Slot = Box->EnsureSlot(Content);
	// Left and Top let the content start from its desired 200 by 100, the same input as the static
	// call above, so the frame must give the same 300 by 200.
	Slot->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Left);
	Slot->SetVerticalAlignment(EVessaPanelVerticalAlignment::Top);
	Box->SetMaxAspectRatio(1.5f);
	W.Frame();
	EXPECT_EQ(Content->GetWidth(), 300.f);
	EXPECT_EQ(Content->GetHeight(), 200.f);
	// The widened content still starts at the left edge; centred it would start at (400 - 300) / 2
	// = 50.
	EXPECT_DOUBLE_EQ(TopLeftInParent(Content).X, 0.0);
}

TEST(VessaBorder, ADisabledBorderDimsItsBrushAndPadsItsContent)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Border"), nullptr, 100, 100);
	Root->CreateNewVisual(UTestVisual::StaticClass());
	UVessaLayoutContainerBorder* Border = W.Container<UVessaLayoutContainerBorder>(Root);
	Border->SetBrushColor(FLinearColor(1, 0, 0, 1));
	Root->SetIsEnabled(false);
	W.Frame();
	EXPECT_FLOAT_EQ(Root->GetVisual()->GetColorMultiplier().A, 0.45f);
	Border->SetShowEffectWhenDisabled(false);
	// The setter takes effect without a frame, and the alpha returns to 1 although Root is still
	// disabled.
	EXPECT_FLOAT_EQ(Root->GetVisual()->GetColorMultiplier().A, 1.f);

	// The content is laid out inside the border's padding.
	UVessaWidget* Content = SizedLayoutSingleContent(W, Root, TEXT("Content"), 20, 20);
	Border->SetPadding(FMargin(5));
	W.Frame();
	// 100 - 5 - 5 = 90: the content fills the padded area instead of keeping its desired 20.
	EXPECT_EQ(Content->GetWidth(), 90.f);
	EXPECT_EQ(Border->GetDesiredSize(), FVector2D(30, 30));
	Border->SetDesiredSizeScale(FVector2D(2, 0.5));
	// The scale applies to the padded size: (20 + 10) * 2 = 60 and (20 + 10) * 0.5 = 15. Scaling
	// the content alone would give 50 by 20.
	EXPECT_EQ(Border->GetDesiredSize(), FVector2D(60, 15));
}

TEST(VessaScaleBox, ScaleToFillScalesUpAndForcesClipping)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Scale"), nullptr, 200, 100);
	UVessaLayoutContainerScaleBox* Box = W.Container<UVessaLayoutContainerScaleBox>(Root);
	UVessaWidget* Content = SizedLayoutSingleContent(W, Root, TEXT("Content"), 100, 100);
	// A child added to a scale box gets a centred slot without being told to.
	EXPECT_EQ(Content->GetPanelSlot()->GetHorizontalAlignment(), EVessaPanelHorizontalAlignment::Center);
	W.Frame();
	// ScaleToFit by default: 1, centred.
	EXPECT_EQ(Content->GetLayoutScale(), FVector2D(1, 1));
	EXPECT_DOUBLE_EQ(Content->GetAnchoredPosition().X, 0.0);
	Box->SetStretch(EVessaScaleBoxStretch::ScaleToFill);
	W.Frame();
	// Filling takes the larger of the two ratios, 200 / 100 = 2 over 100 / 100 = 1. The content
	// becomes 200 high in a root 100 high, which is why clipping is forced.
	EXPECT_EQ(Content->GetLayoutScale(), FVector2D(2, 2));
	EXPECT_TRUE(Box->HasForcedClipping());
	EXPECT_EQ(Root->GetEffectiveClipping(), EVessaWidgetClipping::ClipToBounds);
	// The setter stores ScaleToFit for this number and drops the forced clipping straight away,
	// with no frame in between.
	Box->SetStretch(static_cast<EVessaScaleBoxStretch>(12));
	EXPECT_EQ(Box->GetStretch(), EVessaScaleBoxStretch::ScaleToFit);
	EXPECT_FALSE(Box->HasForcedClipping());
}

TEST(VessaScaleBox, ScaleBySafeZoneShrinksTheContentByTheWorstUnsafeShareOfTheViewport)
{
	// 100 of 1000 pixels on the left is the worst share: the content is scaled to 0.9.
	FSingleContentSafeZonePlatform Platform(FVector2D(1000, 500), FMargin(100, 25, 50, 0));
	// Declared after Platform and therefore destroyed before it, so the world is torn down while
	// the Slate application and viewport still exist.
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Scale"), nullptr, 200, 100);
	UVessaLayoutContainerScaleBox* Box = W.Container<UVessaLayoutContainerScaleBox>(Root);
	UVessaWidget* Content = SizedLayoutSingleContent(W, Root, TEXT("Content"), 100, 100);
	W.Frame();
	EXPECT_EQ(Box->GetSafeZoneScale(), 1.f) << "other stretches leave it alone";
	Box->SetStretch(EVessaScaleBoxStretch::ScaleBySafeZone);
	W.Frame();
	// Each margin is taken as a share of its own axis: left 100 / 1000 = 0.1, top 25 / 500 = 0.05,
	// right 50 / 1000 = 0.05. The largest is removed once: 1 - 0.1 = 0.9.
	EXPECT_FLOAT_EQ(Box->GetSafeZoneScale(), 0.9f);
	EXPECT_NEAR(Content->GetLayoutScale().X, 0.9, 1e-6);
	EXPECT_NEAR(Content->GetLayoutScale().Y, 0.9, 1e-6);

	// The platform's safe zone changes: the notice refreshes the scale and the layout.
	FSlateApplication::Get().SetDisplaySafeZone(FVector2D(1000, 500), FMargin(0, 100, 0, 0));
	// Sent after the new margins are set, so whoever reacts reads the new ones.
	FCoreDelegates::OnSafeFrameChangedEvent.Broadcast();
	W.Frame();
	// Now the top is worst: 100 of 500 is 0.2, leaving 0.8. Measured against the width it would
	// have been 0.9.
	EXPECT_FLOAT_EQ(Box->GetSafeZoneScale(), 0.8f);
	EXPECT_NEAR(Content->GetLayoutScale().X, 0.8, 1e-6);
}

TEST(VessaSafeZone, NormalizedPaddingIsCappedAndScalesTheDesiredSize)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Safe"), nullptr, 1000, 100);
	UVessaLayoutContainerSafeZone* Zone = W.Container<UVessaLayoutContainerSafeZone>(Root);
	Zone->SetNormalizedSafePadding(FMargin(0.6f, 0, 0.6f, 0));
	// Each side is capped just below one half, so two opposite sides take at most 0.998 and some
	// room remains for the content.
	EXPECT_FLOAT_EQ(Zone->GetNormalizedSafePadding().Left, 0.499f);
	EXPECT_FLOAT_EQ(Zone->GetNormalizedSafePadding().Right, 0.499f);
	Zone->SetNormalizedSafePadding(FMargin(0.1f, 0, 0, 0));
	UVessaWidget* Content = SizedLayoutSingleContent(W, Root, TEXT("Content"), 90, 20);
	W.Frame();
	// The padding is a share of the zone's own width: 0.1 * 1000 = 100.
	EXPECT_NEAR(TopLeftInParent(Content).X, 100.0, 1e-3);
	// The content's 90 has to be the 0.9 that the padding leaves, so the desired width is 90 / 0.9
	// = 100.
	EXPECT_NEAR(Zone->GetDesiredSize().X, 100.0, 1e-3);
}

TEST(VessaWidgetSwitcher, TheIndexIsKeptButTheShownChildIsClamped)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Switcher"), nullptr, 100, 100);
	UVessaLayoutContainerWidgetSwitcher* Switcher = W.Container<UVessaLayoutContainerWidgetSwitcher>(Root);
	UVessaWidget* Children[3] = {W.Make(TEXT("A"), Root), W.Make(TEXT("B"), Root), W.Make(TEXT("C"), Root)};
	Switcher->SetActiveWidgetIndex(7);
	EXPECT_EQ(Switcher->GetActiveWidgetIndex(), 7);
	// No child has index 7, so the query returns null, while the layout below clamps to the last
	// child and shows C.
	EXPECT_EQ(Switcher->GetActiveWidget(), nullptr);
	W.Frame();
	EXPECT_FALSE(Children[2]->IsCollapsedByLayout());
	EXPECT_TRUE(Children[0]->IsCollapsedByLayout());
	Switcher->SetActiveWidgetIndex(-1);
	W.Frame();
	// A negative index, unlike one that is too high, is changed when stored: -1 becomes 0.
	EXPECT_EQ(Switcher->GetActiveWidgetIndex(), 0);
	EXPECT_FALSE(Children[0]->IsCollapsedByLayout());
	EXPECT_TRUE(Children[2]->IsCollapsedByLayout());
	EXPECT_TRUE(Switcher->SetActiveWidget(Children[1]));
	EXPECT_EQ(Switcher->GetActiveWidgetIndex(), 1);
}

TEST(VessaMenuAnchor, PlacesTheOpenMenuByItsPlacementAndHidesItWhenClosed)
{
	// Centred on x: 0 + (100 - 200) / 2 = -50. Below on y: 0 + 30 = 30.
	EXPECT_EQ(UVessaLayoutContainerMenuAnchor::ComputeMenuPlacement(EVessaMenuPlacement::CenteredBelowAnchor, FVector2D(0, 0), FVector2D(100, 30), FVector2D(200, 50)),
		FVector2D(-50, 30));
	// Right edges line up, 5 + 100 - 40 = 65, and the menu's bottom meets the anchor's top, 5 - 50
	// = -45.
	EXPECT_EQ(UVessaLayoutContainerMenuAnchor::ComputeMenuPlacement(EVessaMenuPlacement::AboveRightAnchor, FVector2D(5, 5), FVector2D(100, 30), FVector2D(40, 50)),
		FVector2D(65, -45));
	// Kept inside a 300-wide root: moved left until it touches the right edge, never past the left.
	EXPECT_EQ(UVessaLayoutContainerMenuAnchor::FitMenuInWindow(FVector2D(250, 0), FVector2D(100, 10), FVector2D(0, 0), 100, FVector2D(300, 300), false, FVector2D(1, 1)),
		FVector2D(200, 0));
	EXPECT_EQ(UVessaLayoutContainerMenuAnchor::FitMenuInWindow(FVector2D(-50, 0), FVector2D(100, 10), FVector2D(0, 0), 100, FVector2D(300, 300), false, FVector2D(1, 1)),
		FVector2D(0, 0));

	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Anchor"), nullptr, 100, 30);
	UVessaLayoutContainerMenuAnchor* Anchor = W.Container<UVessaLayoutContainerMenuAnchor>(Root);
	// Keeps window fitting out of the placement checked below.
	Anchor->SetFitInWindow(false);
	// Face is added first and stays in place as the anchor's content; Menu, added second, is the
	// child that opens and closes.
	UVessaWidget* Face = SizedLayoutSingleContent(W, Root, TEXT("Face"), 60, 20);
	UVessaWidget* Menu = SizedLayoutSingleContent(W, Root, TEXT("Menu"), 250, 80);
	W.Frame();
	EXPECT_TRUE(Menu->IsCollapsedByLayout());
	EXPECT_EQ(Face->GetWidth(), 100.f);
	Anchor->SetIsOpen(true);
	W.Frame();
	EXPECT_FALSE(Menu->IsCollapsedByLayout());
	// A combo box menu is exactly as wide as its anchor, below it.
	EXPECT_EQ(Menu->GetWidth(), 100.f);
	EXPECT_DOUBLE_EQ(TopLeftInParent(Menu).Y, 30.0);
	Anchor->SetIsOpen(false);
	W.Frame();
	EXPECT_TRUE(Menu->IsCollapsedByLayout());
	// Closing collapses the menu and leaves it in the tree, so it can be opened again without
	// being re-added.
	EXPECT_EQ(Menu->GetParent(), Root);

	// Nothing to show: the anchor stays open.
	UVessaWidget* Bare = W.Make(TEXT("Bare"), nullptr, 100, 30);
	UVessaLayoutContainerMenuAnchor* Empty = W.Container<UVessaLayoutContainerMenuAnchor>(Bare);
	Empty->SetIsOpen(true);
	EXPECT_TRUE(Empty->IsOpen());
}

TEST(VessaBorder, TheMirrorIsOnOnlyForRightToLeftFlowWhileTheBorderAsksForIt)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Border"), nullptr, 100, 100);
	Root->CreateNewVisual(UTestVisual::StaticClass());
	UVessaLayoutContainerBorder* Border = W.Container<UVessaLayoutContainerBorder>(Root);
	EXPECT_EQ(Border->GetFlipModifier(), nullptr) << "no mirror unless asked for";
	Border->SetFlipForRightToLeftFlowDirection(true);
	UVessaMeshModifierMirror* Mirror = Border->GetFlipModifier();
	// An assert, because the checks below dereference the pointer.
	ASSERT_NE(Mirror, nullptr);
	EXPECT_TRUE(Mirror->GetMirrorHorizontally());
	EXPECT_FALSE(Mirror->GetMirrorVertically());
	W.Frame();
	EXPECT_FALSE(Mirror->GetEnable()) << "left to right: nothing to mirror";

	Root->SetFlowDirectionPreference(EVessaFlowDirectionPreference::RightToLeft);
	W.Frame();
	// Both conditions now hold: the border asks for the flip and the flow is right to left.
	EXPECT_TRUE(Mirror->GetEnable());
	Border->SetFlipForRightToLeftFlowDirection(false);
	W.Frame();
	// Passes whether the modifier was destroyed or merely disabled; IsValid has to come first so
	// that a destroyed one is not called.
	EXPECT_FALSE(IsValid(Mirror) && Mirror->GetEnable()) << "not asked for any more";
}
