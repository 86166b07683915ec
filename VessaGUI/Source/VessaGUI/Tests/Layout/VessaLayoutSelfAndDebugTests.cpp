/*
 * Checks four things: how a widget's own sizing rule behaves, how a container describes who owns a
 * child's rectangle, what the layout trace logs, and which values class default objects start
 * with. Tests that need widgets build a small tree in an FLayoutWorld and read the results either
 * straight after a setter or after W.Frame(), which ticks the world so that queued layout runs.
 * Which of the two a check uses is part of what it proves, so adding or removing a frame changes
 * the meaning of the test.
 */
#include "VessaLayoutTestTypes.h"
#include "VessaLayoutTestWorld.h"
#include "Layout/VessaLayoutAnimation_CommonTween.h"
#include "Layout/VessaLayoutAnimation_SlideIn.h"
#include "Layout/VessaLayoutContainerBorder.h"
#include "Layout/VessaLayoutContainerCanvasPanel.h"
#include "Layout/VessaLayoutContainerSafeZone.h"
#include "Layout/VessaLayoutContainerScaleBox.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Layout/VessaLayoutContainerStackBox.h"
#include "Layout/VessaLayoutContainerWrapBox.h"
#include "Layout/VessaLayoutSelfAspectRatio.h"
#include "Layout/VessaLayoutSelfSpacer.h"
#include "HAL/IConsoleManager.h"
#include "Misc/OutputDeviceCapture.h"

using namespace VessaLayoutTests;

TEST(VessaLayoutSelf, AspectRatioDrivesTheFreeSideOrFitsTheParent)
{
	FLayoutWorld W;
	UVessaWidget* Parent = W.Make(TEXT("Parent"), nullptr, 400, 200);
	UVessaWidget* Free = W.Make(TEXT("Free"), Parent, 300, 10);
	UVessaLayoutSelfAspectRatio* Rule = W.Rule<UVessaLayoutSelfAspectRatio>(Free);
	Rule->SetAspectRatio(2.f);
	Rule->SetAspectRatioType(EVessaLayoutAspectRatioType::WidthControlHeight);
	// The ratio is width divided by height, so a width of 300 at ratio 2 gives 300 / 2 = 150. The
	// authored height of 10 is overwritten without a frame having run.
	EXPECT_EQ(Free->GetHeight(), 150.f);
	// The widget's size notice reaches the rule at once, before any layout pass.
	Free->SetWidth(100.f);
	EXPECT_EQ(Free->GetHeight(), 50.f);

	Rule->SetAspectRatio(1.f);
	Rule->SetAspectRatioType(EVessaLayoutAspectRatioType::FitInParent);
	// The largest square inside 400 by 200 has sides of 200; the parent's shorter side decides.
	EXPECT_EQ(Free->GetSize(), FVector2D(200, 200));
	EXPECT_EQ(Free->GetAnchoredPosition(), FVector2D(0, 0));
	Rule->SetAspectRatioType(EVessaLayoutAspectRatioType::EnvelopeParent);
	// Enveloping takes the longer side instead: a square that covers 400 by 200 needs sides of 400
	// and overflows the parent's height by 200.
	EXPECT_EQ(Free->GetSize(), FVector2D(400, 400));

	Rule->SetAspectRatio(0.f);
	// Zero is raised to a small positive ratio, which keeps a division by the ratio finite.
	EXPECT_FLOAT_EQ(Rule->GetAspectRatio(), 0.0001f);
	Rule->SetAspectRatio(NAN);
	// NaN fails ordered comparisons, so it can't be relied on to land on a lower bound as zero
	// does; the setter answers it with 1.
	EXPECT_EQ(Rule->GetAspectRatio(), 1.f);
}

TEST(VessaLayoutSelf, InsideAStackTheRuleOnlyAnswersTheMeasure)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Root"), nullptr, 300, 600);
	W.Container<UVessaLayoutContainerVerticalBox>(Root);
	UVessaWidget* Child = W.Make(TEXT("Child"), Root, 50, 50);
	UVessaLayoutSelfAspectRatio* Rule = W.Rule<UVessaLayoutSelfAspectRatio>(Child);
	Rule->SetAspectRatio(2.f);
	Rule->SetAspectRatioType(EVessaLayoutAspectRatioType::WidthControlHeight);
	W.Frame();
	// The stack stretches the child over its own 300, replacing the authored 50, and the rule then
	// answers the height for that width: 300 / 2 = 150. Had it worked from the authored width, the
	// height would be 25.
	EXPECT_EQ(Child->GetWidth(), 300.f);
	EXPECT_EQ(Child->GetHeight(), 150.f);

	// A spacer sizes a free widget, not one whose container owns the size.
	UVessaWidget* Loose = W.Make(TEXT("Loose"), nullptr, 5, 5);
	W.Rule<UVessaLayoutSelfSpacer>(Loose);
	W.Frame();
	// Loose has no parent and so no container to size it; the spacer's default Size replaces the
	// authored 5 by 5.
	EXPECT_EQ(Loose->GetSize(), FVector2D(32, 32));
}

TEST(VessaLayoutDebugInfo, DescribesWhoOwnsAChildsRectangle)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Root"), nullptr, 300, 300);
	UVessaLayoutContainerVerticalBox* Box = W.Container<UVessaLayoutContainerVerticalBox>(Root);
	UVessaWidget* Child = W.Make(TEXT("Child"), Root, 50, 50);
	UVessaPanelSlot* Slot = Box->EnsureSlot(Child);
	Slot->SetSizeRule(EVessaPanelSizeRule::Fill);
	Slot->SetFillWeight(2.f);
	Slot->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Left);
	Slot->SetVerticalAlignment(EVessaPanelVerticalAlignment::Center);
	Slot->SetPadding(FMargin(4, 0, 4, 0));
	FVessaLayoutDebugInfo Info;
	ASSERT_TRUE(Box->GetLayoutDebugInfo(Child, Info));
	// The text is compared exactly: size rule with its weight to two decimals, both alignments,
	// then padding as left, top, right, bottom. A change to the format has to be repeated here.
	EXPECT_EQ(Info.SlotRule, TEXT("Fill 2.00 | H:Left V:Center | Pad 4,0,4,0"));
	EXPECT_EQ(Info.PositionOwner, TEXT("Panel X+Y"));
	EXPECT_EQ(Info.Algorithm, TEXT("UMG Compatible / VessaLayoutContainerVerticalBox"));
	// Asking a container about its own widget succeeds too, but there is no slot to describe, so a
	// fixed text takes its place. Info is reused and must be overwritten.
	ASSERT_TRUE(Box->GetLayoutDebugInfo(Root, Info));
	EXPECT_EQ(Info.SlotRule, TEXT("Panel root"));

	FVessaLayoutDebugInfo Untouched;
	// A marker value: Stranger is not a child of Root, so the call has to return false and leave
	// the caller's struct as it was.
	Untouched.SlotRule = TEXT("kept");
	UVessaWidget* Stranger = W.Make(TEXT("Stranger"));
	EXPECT_FALSE(Box->GetLayoutDebugInfo(Stranger, Untouched));
	EXPECT_EQ(Untouched.SlotRule, TEXT("kept"));

	UVessaWidget* CanvasRoot = W.Make(TEXT("CanvasRoot"), nullptr, 300, 300);
	UVessaLayoutContainerCanvasPanel* Canvas = W.Container<UVessaLayoutContainerCanvasPanel>(CanvasRoot);
	UVessaWidget* Placed = W.Make(TEXT("Placed"), CanvasRoot, 50, 50);
	ASSERT_TRUE(Canvas->GetLayoutDebugInfo(Placed, Info));
	// In a canvas the size comes from what the child was authored with and the position from its
	// anchors, whereas the vertical box above owns the position on both axes.
	EXPECT_EQ(Info.SizeOwner, TEXT("Authored X+Y"));
	EXPECT_EQ(Info.PositionOwner, TEXT("Anchors X+Y"));
}

TEST(VessaLayoutDebugInfo, TheLayoutTraceLogsWhereEachMarkQueuesALayout)
{
	FLayoutWorld W;
	UVessaWidget* Root = W.Make(TEXT("Root"), nullptr, 300, 600);
	W.Container<UVessaLayoutContainerVerticalBox>(Root);
	UVessaWidget* Child = W.Make(TEXT("Child"), Root, 50, 50);
	// Flushes the marks left over from building the tree, so that the counts below start from a
	// settled layout.
	W.Frame();
	// The expected lines name the marked child first, then the cause, then the widget where the
	// layout is queued.
	const FString Rebuild = FString::Printf(TEXT("Layout mark %s (rebuild): %s"), *Child->GetPathDisplayName(), *Root->GetPathDisplayName());
	const FString SlotChange = FString::Printf(TEXT("Layout mark %s (slot change): %s"), *Child->GetPathDisplayName(), *Root->GetPathDisplayName());
	IConsoleVariable* Trace = IConsoleManager::Get().FindConsoleVariable(TEXT("vessagui.LayoutTrace"));
	ASSERT_NE(Trace, nullptr);
	{
		// The capture lives in its own scope so that its lines don't mix with those of the traced
		// block. With the trace off, a resize must log no mark.
		FOutputDeviceCapture Capture;
		Child->SetSizeDelta(FVector2D(60, 60));
		EXPECT_EQ(Capture.CountContaining(TEXT("Layout mark")), 0);
	}
	Trace->Set(TEXT("1"));
	{
		FOutputDeviceCapture Capture;
		// A size change marks up to the container that owns the child's rectangle; a move only
		// tells the parent's container.
		Child->SetSizeDelta(FVector2D(70, 70));
		Child->SetAnchoredPosition(FVector2D(5, 5));
		EXPECT_EQ(Capture.CountContaining(*Rebuild), 1);
		EXPECT_EQ(Capture.CountContaining(*SlotChange), 1);
		// The arrange that follows tells what it commits: its one child's rect.
		W.Frame();
		EXPECT_EQ(Capture.CountContaining(*FString::Printf(TEXT("Layout arrange %s: 1 rects"), *Root->GetPathDisplayName())), 1);
		EXPECT_EQ(Capture.CountContaining(*FString::Printf(TEXT("Layout rect %s: position ("), *Child->GetPathDisplayName())), 1);
	}
	// The console variable is shared by the whole process, so it is switched off again for later
	// tests. Between the two Set calls there are just EXPECT checks, which don't return early, so
	// a failed count still reaches this line.
	Trace->Set(TEXT("0"));
}

TEST(VessaLayoutDefaults, NewObjectsStartWithTheirDocumentedValues)
{
	// GetDefault hands out the shared class default object, hence the const pointers: changing it
	// would alter what later objects start with.
	const UVessaPanelSlot* Slot = GetDefault<UVessaPanelSlot>();
	EXPECT_EQ(Slot->GetAuthoredAnchorData().SizeDelta, FVector2D(100, 100));
	EXPECT_EQ(Slot->GetAuthoredAnchorData().AnchorMin, FVector2D(0.5, 0.5));
	EXPECT_EQ(Slot->GetFillWeight(), 1.f);
	EXPECT_EQ(Slot->GetRowSpan(), 1);
	EXPECT_EQ(Slot->GetColumnSpan(), 1);
	const UVessaLayoutContainerSizeBox* Size = GetDefault<UVessaLayoutContainerSizeBox>();
	// The override values and the flags that enable them are separate: both values hold 100 while
	// both flags are off.
	EXPECT_EQ(Size->GetWidthOverride(), 100.f);
	EXPECT_EQ(Size->GetHeightOverride(), 100.f);
	EXPECT_FALSE(Size->GetOverrideWidth());
	EXPECT_FALSE(Size->GetOverrideHeight());
	const UVessaLayoutContainerSafeZone* Safe = GetDefault<UVessaLayoutContainerSafeZone>();
	EXPECT_EQ(Safe->GetSafeAreaScale(), FMargin(1, 1, 1, 1));
	const UVessaLayoutContainerScaleBox* Scale = GetDefault<UVessaLayoutContainerScaleBox>();
	EXPECT_EQ(Scale->GetStretch(), EVessaScaleBoxStretch::ScaleToFit);
	EXPECT_EQ(Scale->GetUserSpecifiedScale(), 1.f);
	EXPECT_EQ(Scale->GetSafeZoneScale(), 1.f);
	const UVessaLayoutContainerBorder* Border = GetDefault<UVessaLayoutContainerBorder>();
	EXPECT_EQ(Border->GetBrushColor(), FLinearColor(1, 1, 1, 1));
	EXPECT_TRUE(Border->GetShowEffectWhenDisabled());
	EXPECT_TRUE(GetDefault<UVessaLayoutContainerCanvasPanel>()->GetSortChildrenByZOrder());
	EXPECT_EQ(GetDefault<UVessaLayoutContainerWrapBox>()->GetHorizontalAlignment(), EVessaPanelHorizontalAlignment::Left);
	// The free spacer test above relies on this size.
	EXPECT_EQ(GetDefault<UVessaLayoutSelfSpacer>()->Size, FVector2D(32, 32));
	EXPECT_EQ(GetDefault<UVessaLayoutSelfAspectRatio>()->GetAspectRatio(), 1.f);
	EXPECT_EQ(GetDefault<UVessaLayoutAnimation_CommonTween>()->Duration, 0.3f);
	EXPECT_EQ(GetDefault<UVessaLayoutAnimation_CommonTween>()->Ease, EVessaTweenEase::OutCubic);
	EXPECT_EQ(GetDefault<UVessaLayoutAnimation_SlideIn>()->PositionOffset, FVector2D(100, 0));
	EXPECT_EQ(GetDefault<UVessaLayoutContainerHorizontalBox>()->GetOrientation(), EVessaPanelOrientation::Horizontal);
	// A spacer's rule answers for its widget's size; the base answers nothing.
	FLayoutWorld W;
	UVessaWidget* Widget = W.Make(TEXT("Spacer"));
	UVessaLayoutSelfSpacer* Spacer = W.Rule<UVessaLayoutSelfSpacer>(Widget);
	EXPECT_TRUE(Spacer->GetLayoutControlAnchor(Widget).bControlsWidth);
	// A self rule doesn't bring a container with it; the widget has none until one is created
	// below.
	EXPECT_EQ(Widget->GetLayoutContainer(), nullptr);
	UVessaLayoutContainerVerticalBox* Box = W.Container<UVessaLayoutContainerVerticalBox>(Widget);
	// A class that is not a layout animation yields null instead of an object of the wrong type.
	EXPECT_EQ(Box->CreateNewLayoutAnimation(UVessaWidget::StaticClass()), nullptr);
	EXPECT_NE(Box->CreateNewLayoutAnimation(UVessaLayoutAnimation_SlideIn::StaticClass()), nullptr);
}
