#include "../VessaWidgetTestTypes.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUISettings.h"
#include "CoreGlobals.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "Fonts/VessaUIFontData_DistanceField.h"
#include "Fonts/VessaUIFontData_FreeTypeRender.h"
#include "RHI.h"
#include "VessaUIStats.h"
#include "Visuals/VessaText.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

// A text whose small-text bookkeeping a test can read.
class UTextSmallTextProbe : public UVessaText
{
	UCLASS_BODY(UTextSmallTextProbe, UVessaText, VessaGUITests)

public:
	float PixelScale() const { return SmallTextPixelScale; }
	FVector2f PixelOffset() const { return SmallTextPixelOffset; }
	int32 Still() const { return StillFrames; }
	bool Watched() const { return bInStillWatch; }
	bool LayerRegistered() const { return SmallTextLayerIndex >= 0; }
	int32 FacesDrawn() const { return CoverageFacesDrawn; }
	void ClearMarks() { VertexDirtyFlags = 0; }
};

namespace
{
using VessaWidgetTests::MakeWidget;
const TCHAR* VessaTextSmallTextTests_DejaVu = TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");

uint64 VessaTextSmallTextTests_Counter(const FVessaUIStats::FSnapshot& S, EVessaUIStatCounter C)
{
	return S.Counters[int32(C)];
}

// A game world with a UI manager, an 800 x 600 screen-space root canvas and small texts in
// DejaVu Sans drawn from its coverage glyphs, rasterised at once.
struct FVessaTextSmallTextTests_World
{
	FVessaTextSmallTextTests_World()
	{
		static int32 Serial = 0;
		SavedLayers = GMaxTextureArrayLayers;
		GMaxTextureArrayLayers = 256;
		UISettings = GetMutableDefault<UVessaUISettings>();
		bSavedAsync = UISettings->bAsyncGlyphRasterization;
		UISettings->bAsyncGlyphRasterization = false;
		GUISettings = GetMutableDefault<UVessaGUISettings>();
		SavedBudget = GUISettings->SmallTextRepaintBudgetPerFrame;
		SavedOnMove = CVarVessaGUITextSmallTextOnMove.GetValueOnGameThread();
		SavedOnMoveFlags = CVarVessaGUITextSmallTextOnMove->GetFlags();
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("SmallTextWorld%d"), ++Serial)), GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		World->BeginPlay();
		Font = NewObject<UVessaUIFontData_DistanceField>();
		Font->SetFontFilePath(VessaTextSmallTextTests_DejaVu, false);
		Font->SmallTextCoverage = EVessaUISmallTextCoverage::On;
		Root = MakeWidget(World, TEXT("Root"));
		Root->CreateNewLayoutContainer(UTwoChildContainer::StaticClass());
		Text = AddText(Root, TEXT("Text"));
		UVessaWidget::RegisterHierarchy(Root);
		Canvas = Root->AddComponent<UVessaCanvas>();
		Canvas->SetOverrideViewportSize(true, FIntPoint(800, 600));
		Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
		Frame();
		Frame();
	}
	~FVessaTextSmallTextTests_World()
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		GMaxTextureArrayLayers = SavedLayers;
		UISettings->bAsyncGlyphRasterization = bSavedAsync;
		GUISettings->SmallTextRepaintBudgetPerFrame = SavedBudget;
		CVarVessaGUITextSmallTextOnMove->Set(SavedOnMove);
		// Who set it last goes back too, so the variable reads as never changed.
		CVarVessaGUITextSmallTextOnMove->SetFlags(SavedOnMoveFlags);
		UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	}
	UTextSmallTextProbe* AddText(UVessaWidget* Parent, const TCHAR* Name)
	{
		UVessaWidget* Child = MakeWidget(World, Name);
		Parent->AddChild(Child);
		Child->SetWidth(200.f);
		Child->SetHeight(30.f);
		UTextSmallTextProbe* Made = static_cast<UTextSmallTextProbe*>(Child->CreateNewVisual(UTextSmallTextProbe::StaticClass()));
		Made->SetFont(Font);
		Made->SetFontSize(12.f);
		Made->SetText(FText::FromString(TEXT("Small text")));
		return Made;
	}
	void Frame()
	{
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
	}
	UVessaWidget* Widget() const { return Text->GetWidget(); }

	int32 SavedLayers = 0;
	bool bSavedAsync = true;
	int32 SavedBudget = 0;
	int32 SavedOnMove = 0;
	EConsoleVariableFlags SavedOnMoveFlags = ECVF_Default;
	UVessaUISettings* UISettings = nullptr;
	UVessaGUISettings* GUISettings = nullptr;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UVessaUIFontData_DistanceField* Font = nullptr;
	UVessaWidget* Root = nullptr;
	UTextSmallTextProbe* Text = nullptr;
	UVessaCanvas* Canvas = nullptr;
};
} // namespace

// Each row breaks one condition of a text that otherwise draws from coverage; the first failing
// test names the state, and the text then draws from the field.
TEST(VessaTextSmallText, EachUnmetConditionNamesItsState)
{
	struct FRow
	{
		const char* Name;
		std::function<void(FVessaTextSmallTextTests_World&)> Break;
		EVessaTextSmallTextState Expected;
	};
	const FRow Rows[] = {
		{"nothing broken", [](FVessaTextSmallTextTests_World&) {}, EVessaTextSmallTextState::Coverage},
		{"render scale 0.5", [](FVessaTextSmallTextTests_World& W) { W.Canvas->SetScreenSpaceRenderScale(0.5f); },
			EVessaTextSmallTextState::ScreenScaleBelowOne},
		{"world space", [](FVessaTextSmallTextTests_World& W) { W.Canvas->SetRenderMode(EVessaRenderMode::WorldSpace); },
			EVessaTextSmallTextState::CanvasModeUnsupported},
		{"raster off", [](FVessaTextSmallTextTests_World& W) { W.Text->SetSmallTextRaster(EVessaTextSmallTextRaster::Off); },
			EVessaTextSmallTextState::RasterOff},
		{"font without coverage", [](FVessaTextSmallTextTests_World& W) { W.Font->SmallTextCoverage = EVessaUISmallTextCoverage::Off; W.Text->MarkAllDirty(); },
			EVessaTextSmallTextState::FontUnsupported},
		{"dilated face",
			[](FVessaTextSmallTextTests_World& W) {
				FVessaTextStyle Style = W.Text->GetTextStyle();
				Style.FaceDilate = 0.2f;
				W.Text->SetTextStyle(Style);
			},
			EVessaTextSmallTextState::SoftOrDilatedFace},
		{"snapping disabled on the parent", [](FVessaTextSmallTextTests_World& W) { W.Root->SetPixelSnapping(EWidgetPixelSnapping::Disabled); },
			EVessaTextSmallTextState::PixelSnappingDisabled},
		{"snapping forced on the text over a disabled parent",
			[](FVessaTextSmallTextTests_World& W) {
				W.Root->SetPixelSnapping(EWidgetPixelSnapping::Disabled);
				W.Widget()->SetPixelSnapping(EWidgetPixelSnapping::SnapToPixel);
			},
			EVessaTextSmallTextState::Coverage},
		{"turned 30 degrees", [](FVessaTextSmallTextTests_World& W) { W.Widget()->SetRelativeRotationEuler(FRotator(0, 0, 30)); },
			EVessaTextSmallTextState::NotPixelAligned},
		{"tilted out of the plane", [](FVessaTextSmallTextTests_World& W) { W.Widget()->SetRelativeRotationEuler(FRotator(0, 5, 0)); },
			EVessaTextSmallTextState::NotPixelAligned},
		{"stretched across", [](FVessaTextSmallTextTests_World& W) { W.Widget()->SetRelativeScale(FVector(1, 1.5, 1)); },
			EVessaTextSmallTextState::NotPixelAligned},
		{"larger than the coverage limit", [](FVessaTextSmallTextTests_World& W) { W.Text->SetFontSize(200.f); },
			EVessaTextSmallTextState::TooLarge},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Name);
		FVessaTextSmallTextTests_World W;
		ASSERT_EQ(W.Text->GetSmallTextState(), EVessaTextSmallTextState::Coverage) << "the unbroken text draws from coverage";
		EXPECT_GT(W.Text->FacesDrawn(), 0);
		Row.Break(W);
		W.Text->MarkAllDirty();
		W.Frame();
		W.Frame();
		EXPECT_EQ(W.Text->GetSmallTextState(), Row.Expected);
		EXPECT_EQ(W.Text->FacesDrawn() > 0, Row.Expected == EVessaTextSmallTextState::Coverage);
	}
}

// Within the tilt threshold the axes pass, but a long text's far edge lands more than 1/8 pixel
// off where a pure scale would put it.
TEST(VessaTextSmallText, ATinyTurnOfALongTextIsNotPixelAligned)
{
	FVessaTextSmallTextTests_World W;
	const float Threshold = VessaUISettings::GetAutoBatchThreshold();
	ASSERT_GT(Threshold, 0.f);
	W.Widget()->SetWidth(6000.f);
	W.Text->MarkAllDirty();
	W.Frame();
	ASSERT_EQ(W.Text->GetSmallTextState(), EVessaTextSmallTextState::Coverage) << "unturned it is aligned";
	W.Widget()->SetRelativeRotationEuler(FRotator(0, 0, Threshold * 0.5f));
	W.Text->MarkAllDirty();
	W.Frame();
	EXPECT_EQ(W.Text->GetSmallTextState(), EVessaTextSmallTextState::NotPixelAligned);
	// The same turn of a short text stays within the 1/8 pixel: once the turned text has held
	// still for three frames it is back on coverage.
	W.Widget()->SetWidth(200.f);
	W.Text->MarkAllDirty();
	for (int32 F = 0; F < 4; ++F) W.Frame();
	EXPECT_EQ(W.Text->GetSmallTextState(), EVessaTextSmallTextState::Coverage);
}

// The mapping follows the camera the screen canvas is drawn with. A text brought nearer to the
// camera keeps a pure scale, larger by the ratio of the distances, and its origin lands where
// that camera puts it; a long text turned by less than the threshold about the vertical axis has
// its far end foreshortened by the perspective beyond 1/8 pixel, which an orthographic camera
// does not do.
TEST(VessaTextSmallText, ThePixelMappingProjectsThroughTheCanvasCamera)
{
	struct FRow
	{
		const char* Name;
		ECameraProjectionMode Projection;
		double DepthShare; // of the camera's distance, towards it
		float Width;
		double Yaw; // share of the tilt threshold
		EVessaTextSmallTextState Expected;
	};
	const FRow Rows[] = {
		{"on the plane", ECameraProjectionMode::Perspective, 0.0, 200.f, 0.0, EVessaTextSmallTextState::Coverage},
		{"a quarter of the way to the camera", ECameraProjectionMode::Perspective, 0.25, 200.f, 0.0, EVessaTextSmallTextState::Coverage},
		{"a quarter of the way, orthographic", ECameraProjectionMode::Orthographic, 0.25, 200.f, 0.0, EVessaTextSmallTextState::Coverage},
		{"long and turned a little", ECameraProjectionMode::Perspective, 0.0, 6000.f, 0.5, EVessaTextSmallTextState::NotPixelAligned},
		{"long and turned a little, orthographic", ECameraProjectionMode::Orthographic, 0.0, 6000.f, 0.5, EVessaTextSmallTextState::Coverage},
	};
	for (const FRow& Row : Rows)
	{
		SCOPED_TRACE(Row.Name);
		FVessaTextSmallTextTests_World W;
		W.Canvas->SetProjectionType(Row.Projection);
		const double CameraDistance = -W.Root->GetWorldTransform().InverseTransformPosition(W.Canvas->GetViewLocation()).X;
		ASSERT_GT(CameraDistance, 1.0);
		const double OnPlaneScale = 800.0 / W.Root->GetWidth();
		const double Across = 50.0;
		W.Widget()->SetWidth(Row.Width);
		W.Widget()->SetRelativeLocation(FVector(-Row.DepthShare * CameraDistance, Across, 0.0));
		W.Widget()->SetRelativeRotationEuler(FRotator(0, Row.Yaw * VessaUISettings::GetAutoBatchThreshold(), 0));
		W.Text->MarkAllDirty();
		for (int32 F = 0; F < 5; ++F) W.Frame();
		ASSERT_EQ(W.Text->GetSmallTextState(), Row.Expected);
		if (Row.Expected != EVessaTextSmallTextState::Coverage)
		{
			EXPECT_EQ(W.Text->FacesDrawn(), 0);
			continue;
		}
		const double Nearer = Row.Projection == ECameraProjectionMode::Perspective ? 1.0 / (1.0 - Row.DepthShare) : 1.0;
		EXPECT_NEAR(W.Text->PixelScale(), OnPlaneScale * Nearer, 1e-4);
		EXPECT_NEAR(W.Text->PixelOffset().X, 400.0 + Across * OnPlaneScale * Nearer, 1e-3) << "pixels from the left edge";
		EXPECT_NEAR(W.Text->PixelOffset().Y, 300.0, 1e-3) << "pixels from the bottom edge";
		EXPECT_GT(W.Text->FacesDrawn(), 0);
	}
}

// With moves set to keep coverage, a dragged text keeps its quads and is repainted for its new
// place only after three still frames.
TEST(VessaTextSmallText, ADraggedTextKeepsCoverageAndRepaintsWhenItHoldsStill)
{
	FVessaTextSmallTextTests_World W;
	CVarVessaGUITextSmallTextOnMove->Set(1);
	ASSERT_EQ(W.Text->GetSmallTextState(), EVessaTextSmallTextState::Coverage);
	const FVector2f Start = W.Text->PixelOffset();
	FVessaUIStats::TakeSnapshot();
	for (int32 I = 1; I <= 4; ++I)
	{
		W.Widget()->SetRelativeLocation(FVector(0, 0.3 * I, 0));
		W.Frame();
		EXPECT_EQ(W.Text->GetSmallTextState(), EVessaTextSmallTextState::Coverage);
		EXPECT_TRUE(W.Text->Watched());
		EXPECT_EQ(W.Text->PixelOffset(), Start) << "no rebuild while dragged";
	}
	int32 FramesToRepaint = 0;
	while (W.Text->PixelOffset() == Start && FramesToRepaint < 10)
	{
		W.Frame();
		++FramesToRepaint;
	}
	const FVessaUIStats::FSnapshot S = FVessaUIStats::TakeSnapshot();
	EXPECT_EQ(FramesToRepaint, 3);
	EXPECT_NEAR(W.Text->PixelOffset().X - Start.X, 1.2f * W.Canvas->GetCanvasScale(), 1e-3f) << "placed where the drag ended";
	EXPECT_EQ(W.Text->GetSmallTextState(), EVessaTextSmallTextState::Coverage);
	EXPECT_FALSE(W.Text->Watched());
	EXPECT_EQ(VessaTextSmallTextTests_Counter(S, EVessaUIStatCounter::SharpenRepaints), 1u);
	EXPECT_EQ(VessaTextSmallTextTests_Counter(S, EVessaUIStatCounter::TextMoveRepaints), 0u);
}

// With moves repainted at once, a slide by a fraction of a pixel repaints, a slide by whole
// pixels at the same scale needs nothing.
TEST(VessaTextSmallText, ImmediateMovesRepaintOnlyForFractionsOfAPixel)
{
	FVessaTextSmallTextTests_World W;
	CVarVessaGUITextSmallTextOnMove->Set(0);
	ASSERT_EQ(W.Text->GetSmallTextState(), EVessaTextSmallTextState::Coverage);
	const double Unit = 1.0 / W.Canvas->GetCanvasScale();
	struct FSlide
	{
		const char* Name;
		double Pixels;
		uint64 Repaints;
	};
	double At = 0.0;
	for (const FSlide& Slide : {FSlide{"half a pixel", 0.5, 1}, FSlide{"two pixels", 2.0, 0}, FSlide{"a quarter", 0.25, 1}, FSlide{"one pixel down", -1.0, 0}})
	{
		SCOPED_TRACE(Slide.Name);
		FVessaUIStats::TakeSnapshot();
		At += Slide.Pixels * Unit;
		W.Widget()->SetRelativeLocation(FVector(0, At, 0));
		W.Frame();
		const FVessaUIStats::FSnapshot S = FVessaUIStats::TakeSnapshot();
		EXPECT_EQ(VessaTextSmallTextTests_Counter(S, EVessaUIStatCounter::TextMoveRepaints), Slide.Repaints);
		EXPECT_EQ(W.Text->GetSmallTextState(), EVessaTextSmallTextState::Coverage);
		EXPECT_FALSE(W.Text->Watched());
	}
}

// A rescale beyond 1% takes the text off coverage until it has held still for three frames.
TEST(VessaTextSmallText, ARescaledTextMovesUntilItHoldsStill)
{
	FVessaTextSmallTextTests_World W;
	CVarVessaGUITextSmallTextOnMove->Set(0);
	W.Widget()->SetRelativeScale(FVector(1.0, 1.005, 1.005));
	W.Frame();
	EXPECT_EQ(W.Text->GetSmallTextState(), EVessaTextSmallTextState::Coverage) << "within 1% the coverage scale is kept";
	W.Widget()->SetRelativeScale(FVector(1.0, 1.2, 1.2));
	W.Frame();
	EXPECT_EQ(W.Text->GetSmallTextState(), EVessaTextSmallTextState::Moving);
	EXPECT_EQ(W.Text->FacesDrawn(), 0) << "a moving text draws from the field";
	EXPECT_TRUE(W.Text->Watched());
	int32 Frames = 0;
	while (W.Text->GetSmallTextState() != EVessaTextSmallTextState::Coverage && Frames < 10)
	{
		W.Frame();
		++Frames;
	}
	EXPECT_EQ(Frames, 3);
	EXPECT_GT(W.Text->FacesDrawn(), 0);
	EXPECT_FALSE(W.Text->Watched());
}

// Within 1% the coverage scale is kept, and the glyphs are drawn at its pixel size: a text rebuilt
// after such a rescale finds every glyph it needs already rasterised.
TEST(VessaTextSmallText, AKeptCoverageScaleKeepsTheGlyphsPixelSize)
{
	FVessaTextSmallTextTests_World W;
	CVarVessaGUITextSmallTextOnMove->Set(0);
	ASSERT_EQ(W.Text->GetSmallTextState(), EVessaTextSmallTextState::Coverage);
	ASSERT_GT(W.Text->FacesDrawn(), 0);
	const int32 Glyphs = W.Font->GetCoverageGlyphCount();
	ASSERT_GT(Glyphs, 0);
	W.Widget()->SetRelativeScale(FVector(1.0, 1.005, 1.005));
	// The same glyphs in another order: the text is built again.
	W.Text->SetText(FText::FromString(TEXT("text Small")));
	W.Frame();
	W.Frame();
	ASSERT_EQ(W.Text->GetSmallTextState(), EVessaTextSmallTextState::Coverage);
	EXPECT_GT(W.Text->FacesDrawn(), 0);
	EXPECT_EQ(W.Font->GetCoverageGlyphCount(), Glyphs) << "no glyph rasterised again at the drifted scale";
}

// The sweep sends back at most the budget per frame; the rest wait their turn. Once the last
// watched text leaves, the world's entry goes and its per-frame callback with it.
TEST(VessaTextSmallText, TwentyTextsWithABudgetOfFourTakeFiveFrames)
{
	FVessaTextSmallTextTests_World W;
	CVarVessaGUITextSmallTextOnMove->Set(0);
	W.GUISettings->SmallTextRepaintBudgetPerFrame = 4;
	UVessaWidget* Group = MakeWidget(W.World, TEXT("Group"));
	W.Root->AddChild(Group);
	TArray<UTextSmallTextProbe*> Texts;
	for (int32 I = 0; I < 20; ++I)
	{
		Texts.Add(W.AddText(Group, *FString::Printf(TEXT("T%d"), I)));
	}
	W.Frame();
	W.Frame();
	for (UTextSmallTextProbe* T : Texts) ASSERT_EQ(T->GetSmallTextState(), EVessaTextSmallTextState::Coverage);
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(W.Root);
	ASSERT_TRUE(Manager);
	EXPECT_FALSE(Manager->OnPostBehaviourTick.IsBound()) << "nothing watched, nothing bound";

	Group->SetRelativeScale(FVector(1.0, 1.5, 1.5));
	W.Frame();
	for (UTextSmallTextProbe* T : Texts) ASSERT_EQ(T->GetSmallTextState(), EVessaTextSmallTextState::Moving);
	EXPECT_TRUE(Manager->OnPostBehaviourTick.IsBound());
	TArray<uint64> RepaintsPerFrame;
	for (int32 F = 0; F < 12; ++F)
	{
		FVessaUIStats::TakeSnapshot();
		W.Frame();
		const uint64 Repaints = VessaTextSmallTextTests_Counter(FVessaUIStats::TakeSnapshot(), EVessaUIStatCounter::SharpenRepaints);
		if (Repaints > 0 || !RepaintsPerFrame.IsEmpty()) RepaintsPerFrame.Add(Repaints);
		if (RepaintsPerFrame.Num() >= 6) break;
	}
	const TArray<uint64> Expected = {4, 4, 4, 4, 4, 0};
	EXPECT_EQ(RepaintsPerFrame, Expected);
	W.Frame();
	for (UTextSmallTextProbe* T : Texts) EXPECT_EQ(T->GetSmallTextState(), EVessaTextSmallTextState::Coverage);
	EXPECT_FALSE(Manager->OnPostBehaviourTick.IsBound()) << "the emptied entry unbinds its callback";
}

// A watched text that is removed leaves the watch list; the others keep their places in it.
TEST(VessaTextSmallText, DetachingAWatchedTextLeavesTheOthersWatched)
{
	FVessaTextSmallTextTests_World W;
	CVarVessaGUITextSmallTextOnMove->Set(1);
	UTextSmallTextProbe* Second = W.AddText(W.Root, TEXT("Second"));
	W.Frame();
	W.Frame();
	ASSERT_EQ(Second->GetSmallTextState(), EVessaTextSmallTextState::Coverage);
	W.Widget()->SetRelativeLocation(FVector(0, 0.4, 0));
	Second->GetWidget()->SetRelativeLocation(FVector(0, 0.4, 0));
	W.Frame();
	ASSERT_TRUE(W.Text->Watched());
	ASSERT_TRUE(Second->Watched());
	W.Widget()->RemoveVisual();
	EXPECT_FALSE(W.Text->Watched());
	EXPECT_EQ(W.Text->GetSmallTextState(), EVessaTextSmallTextState::Undecided);
	const FVector2f Before = Second->PixelOffset();
	for (int32 F = 0; F < 4; ++F) W.Frame();
	EXPECT_NE(Second->PixelOffset(), Before) << "the remaining text was still swept back to coverage";
	EXPECT_FALSE(Second->Watched());
}

// A text on a render layer that moved within the last three frames waits for the layer, whatever
// the move setting says, and comes back to coverage once the layer holds still.
TEST(VessaTextSmallText, ATextOnAMovingLayerWaitsForTheLayer)
{
	FVessaTextSmallTextTests_World W;
	CVarVessaGUITextSmallTextOnMove->Set(1);
	UVessaWidget* Layer = MakeWidget(W.World, TEXT("Layer"));
	W.Root->AddChild(Layer);
	UTextSmallTextProbe* OnLayer = W.AddText(Layer, TEXT("OnLayer"));
	Layer->SetRenderLayerMode(EVessaWidgetRenderLayer::Always);
	W.Frame();
	W.Frame();
	ASSERT_TRUE(Layer->OwnsRenderLayer()) << "the layer root has a render layer of its own";
	for (int32 F = 0; F < 4; ++F) W.Frame();
	OnLayer->MarkAllDirty();
	W.Frame();
	ASSERT_EQ(OnLayer->GetSmallTextState(), EVessaTextSmallTextState::Coverage);
	EXPECT_TRUE(OnLayer->LayerRegistered());

	Layer->SetRelativeLocation(FVector(0, 0.5, 0));
	W.Frame();
	OnLayer->MarkAllDirty();
	W.Frame();
	EXPECT_EQ(OnLayer->GetSmallTextState(), EVessaTextSmallTextState::LayerMoving);
	int32 Frames = 0;
	while (OnLayer->GetSmallTextState() != EVessaTextSmallTextState::Coverage && Frames < 10)
	{
		W.Frame();
		++Frames;
	}
	EXPECT_LE(Frames, 4);
	EXPECT_EQ(OnLayer->GetSmallTextState(), EVessaTextSmallTextState::Coverage);
}
