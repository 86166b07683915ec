// The mask transition as a player sees it: a red panel filling a 200 x 100 target, drawn through
// the renderer with its mask, probed where each shape must already show the panel and where it
// must still hide it.
#include "Engine/TextureRenderTarget2D.h"
#include "MaskTransition/VessaMaskTransition.h"
#include "Shapes/VessaRectBlock.h"
#include "VessaExtensionsTestWorld.h"
#include "VessaPictureTest.h"

namespace VessaMaskTransitionPictures
{
const FIntPoint PictureSize(200, 100);

// The panel is drawn as (230, 20, 20); the limits leave room for small differences in the drawn
// colour. A red between 60 and 200 satisfies neither test, so a half-faded pixel fails whichever
// answer a probe expects.
bool IsPanel(const FColor& C) { return C.R > 200 && C.G < 60 && C.B < 60; }
bool IsBackdrop(const FColor& C) { return C.R < 60; }

double PanelShare(const VessaPictureTest::FPicture& Picture)
{
	// Counts whole pixels only; those in the soft edge are left out. An empty picture gives 0
	// instead of dividing by zero, and then fails the lower bounds in the test.
	int32 Shown = 0;
	for (const FColor& C : Picture.Pixels)
	{
		Shown += IsPanel(C) ? 1 : 0;
	}
	return Picture.Pixels.IsEmpty() ? 0.0 : double(Shown) / double(Picture.Pixels.Num());
}
} // namespace VessaMaskTransitionPictures

namespace MTP = VessaMaskTransitionPictures;

class FVessaMaskTransitionPictures : public VessaExtensionsTests::FExtensionsWorld
{
protected:
	void SetUp() override
	{
		FExtensionsWorld::SetUp();
		// Root is sized to the target before the panel is added. A failed assertion here keeps the
		// test body from running with null pointers.
		ASSERT_NE(VessaPictureTest::DrawRootIntoTarget(Root, MTP::PictureSize), nullptr);
		Panel = VessaExtensionsTests::MakeWidget(World, TEXT("Panel"));
		Root->AddChild(Panel);
		Panel->SetWidth(float(MTP::PictureSize.X));
		Panel->SetHeight(float(MTP::PictureSize.Y));
		UVessaRectBlock* Face = Cast<UVessaRectBlock>(Panel->CreateNewVisual(UVessaRectBlock::StaticClass()));
		ASSERT_NE(Face, nullptr);
		Face->SetColor(FColor(230, 20, 20, 255));
		VessaExtensionsTests::StartTree(Root);
		Transition = UVessaMaskTransition::FindOrAdd(Panel);
		ASSERT_NE(Transition, nullptr);
	}
	VessaPictureTest::FPicture Draw()
	{
		Frame();
		// Component changes wait until the end of the frame before they reach the renderer.
		// Without this flush the capture could still show the previous case.
		World->SendAllEndOfFrameUpdates();
		return VessaPictureTest::CaptureCanvas(Canvas);
	}

	UVessaWidget* Panel = nullptr;
	UVessaMaskTransition* Transition = nullptr;
};

// Pixels are (x to the right, y down) in the picture; a centre of (0, 0) names its top-left corner.
TEST_F(FVessaMaskTransitionPictures, EachShapeRevealsWhereItStartsFirst)
{
	struct FProbe
	{
		FIntPoint Pixel;
		bool bShown;
	};
	struct FCase
	{
		const char* Name;
		EVessaMaskTransitionPreset Preset;
		FVector2D Centre;
		bool bReverse;
		bool bInvert;
		float Progress;
		TArray<FProbe> Probes;
	};
	const FVector2D Middle(0.5, 0.5);
	// Probes stay well away from the soft edge. The wipe at 0.5 has its edge near x = 100, so 20
	// and 180 are clear on either side; inverted at 0.3 it has hidden up to about x = 60. The
	// clock at 0.25 has swept from twelve to three, which is the upper right quarter only.
	const TArray<FCase> Cases = {
		{"wipe from the left", EVessaMaskTransitionPreset::Wipe, Middle, false, false, 0.5f, {{{20, 50}, true}, {{180, 50}, false}}},
		{"reversed wipe from the right", EVessaMaskTransitionPreset::Wipe, Middle, true, false, 0.5f, {{{20, 50}, false}, {{180, 50}, true}}},
		{"inverted wipe hides from the left", EVessaMaskTransitionPreset::Wipe, Middle, false, true, 0.3f, {{{20, 50}, false}, {{180, 50}, true}}},
		{"clock sweeps from twelve", EVessaMaskTransitionPreset::Clock, Middle, false, false, 0.25f,
			{{{150, 20}, true}, {{50, 20}, false}, {{150, 80}, false}}},
		{"iris opens at the centre", EVessaMaskTransitionPreset::Iris, Middle, false, false, 0.2f, {{{100, 50}, true}, {{5, 5}, false}, {{195, 95}, false}}},
		{"iris opens at the corner it names", EVessaMaskTransitionPreset::Iris, FVector2D(0, 0), false, false, 0.2f,
			{{{4, 4}, true}, {{100, 50}, false}, {{195, 95}, false}}},
		{"iris at full progress shows every corner", EVessaMaskTransitionPreset::Iris, FVector2D(0, 0), false, false, 0.999f,
			{{{4, 4}, true}, {{195, 95}, true}}},
		{"diamond opens at the centre", EVessaMaskTransitionPreset::Diamond, Middle, false, false, 0.2f, {{{100, 50}, true}, {{5, 5}, false}}},
		{"ink grows from its centre", EVessaMaskTransitionPreset::Ink, FVector2D(0.25, 0.25), false, false, 0.3f,
			{{{50, 25}, true}, {{195, 95}, false}}},
		{"zero progress hides every shape", EVessaMaskTransitionPreset::Shatter, Middle, false, false, 0.0f,
			{{{100, 50}, false}, {{5, 5}, false}}},
	};
	// One transition serves all cases, so each sets all five properties; leaving one out would
	// carry over the value of the case before.
	for (const FCase& Case : Cases)
	{
		Transition->SetPreset(Case.Preset);
		Transition->SetCentre(Case.Centre);
		Transition->SetReverse(Case.bReverse);
		Transition->SetInvert(Case.bInvert);
		Transition->SetProgress(Case.Progress);
		const VessaPictureTest::FPicture Drawn = Draw();
		// Stops before the probes read pixels from a picture that has none.
		ASSERT_FALSE(Drawn.IsEmpty()) << Case.Name;
		for (const FProbe& Probe : Case.Probes)
		{
			const FColor C = Drawn.At(Probe.Pixel.X, Probe.Pixel.Y);
			EXPECT_TRUE(Probe.bShown ? MTP::IsPanel(C) : MTP::IsBackdrop(C))
				<< Case.Name << " at (" << Probe.Pixel.X << ", " << Probe.Pixel.Y << "): " << TCHAR_TO_UTF8(*C.ToString());
		}
	}
}

// The generated order textures are what the renderer samples: half way through, part of the
// panel shows and part is still hidden, and just before the end all of it shows.
TEST_F(FVessaMaskTransitionPictures, OrderTexturesRevealThePanelPartWayAndThenWhole)
{
	for (const EVessaMaskTransitionPreset Preset : {EVessaMaskTransitionPreset::Checker, EVessaMaskTransitionPreset::Ink, EVessaMaskTransitionPreset::Shatter})
	{
		Transition->SetPreset(Preset);
		Transition->SetProgress(0.5f);
		const double Half = MTP::PanelShare(Draw());
		// The band is wide because the share shown at half progress depends on the pattern and the
		// soft edge. It only rules out a panel that is nearly all hidden or all shown.
		EXPECT_GT(Half, 0.15) << int32(Preset);
		EXPECT_LT(Half, 0.85) << int32(Preset);
		// Not 1: at full progress the mask is removed, and the picture would no longer prove
		// anything about the order texture.
		Transition->SetProgress(0.999f);
		EXPECT_GT(MTP::PanelShare(Draw()), 0.99) << int32(Preset);
		// Hidden again, so the next preset does not start from a shown panel.
		Transition->SetProgress(0.0f);
	}
}
