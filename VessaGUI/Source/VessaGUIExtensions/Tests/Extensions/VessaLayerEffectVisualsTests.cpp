// The stylize effect and the adjustment layer under a real canvas: the packs their proxies hold
// once the render commands have run, and the layer the canvas draws for the children.
#include "Core/VessaUIMeshComponent.h"
#include "Extensions/VessaAdjustmentLayer.h"
#include "Extensions/VessaStylizeEffect.h"
#include "RenderingThread.h"
#include "Visuals/VessaImage.h"
#include "VessaExtensionsTestWorld.h"
#include "VessaPostProcessProxies.h"
#include "VessaUIImageEffects.h"
#include "VessaUISectionData.h"

#include <limits>

namespace VessaLayerEffectVisualsTests
{
// What the backdrop proxy holds after every command sent so far.
const IVessaUIEffect* ProxyEffectOf(UVessaVisualPostProcess* Visual)
{
	// The proxy is written by render commands, so the flush waits until those have run before the
	// game thread reads it. The visual must already have a proxy, because the handle is
	// dereferenced unchecked. The returned pointer is borrowed from the proxy and is null when the
	// proxy holds no effect.
	FlushRenderingCommands();
	return static_cast<FVessaBackdropEffectProxy&>(*Visual->GetRenderProxyHandle().Get()).Effect.Get();
}

const FVessaAdjustmentPack* ProxyPackOf(UVessaAdjustmentLayer* Layer)
{
	// The cast is unchecked and relies on an adjustment layer handing its proxy no other kind of
	// effect. The pack belongs to that effect, so fetch it again after anything that repacks.
	const auto* Effect = static_cast<const FVessaUIAdjustEffect*>(ProxyEffectOf(Layer));
	return Effect ? &Effect->GetPack() : nullptr;
}

FVessaAdjustment MakeAdjustment(EVessaAdjustmentType Type, bool bEnabled = true)
{
	FVessaAdjustment A;
	A.Type = Type;
	A.bEnabled = bEnabled;
	return A;
}

// Fields other than the type keep their defaults, and the tests below count on some of them, such
// as the CRT scanline strength of 0.35.
FVessaStylizeLayer MakeLayer(EVessaStylizeType Type)
{
	FVessaStylizeLayer L;
	L.Type = Type;
	return L;
}

// A canvas update as a frame of the game runs it.
void DrawFrame(UWorld* World)
{
	// The counter moves on before the tick, so the tick runs under a new frame number. Changes
	// deferred to the end of the frame are then sent, and the flush lets the render thread finish
	// with them.
	++GFrameCounter;
	World->Tick(LEVELTICK_All, 0.016f);
	World->SendAllEndOfFrameUpdates();
	FlushRenderingCommands();
}

// The section data of the canvas's first layer, or none.
const FVessaUISectionData* FirstLayerSection(const UVessaCanvas* Canvas)
{
	// The result points into a section that the canvas's draw call refers to, so callers look it
	// up again after each drawn frame instead of keeping it.
	for (const FVessaUIDrawCall& Call : Canvas->GetDrawCalls())
	{
		if (Call.GetKind() == EVessaUIDrawCallKind::LayerBegin && Call.Section)
		{
			return &Call.Section->SectionData;
		}
	}
	return nullptr;
}
} // namespace VessaLayerEffectVisualsTests

using FVessaLayerEffectVisualsWorld = VessaExtensionsTests::FExtensionsWorld;
namespace LEV = VessaLayerEffectVisualsTests;

TEST_F(FVessaLayerEffectVisualsWorld, AdjustmentLayerPacksAtMostEightEnabledRecordsAtTheFinalOpacity)
{
	UVessaAdjustmentLayer* Layer = MakeVisual<UVessaAdjustmentLayer>(100.0f, 100.0f);
	TArray<FVessaAdjustment> Stack;
	// A disabled record and a None record take no entry: the curves become entry 0.
	Stack.Add(LEV::MakeAdjustment(EVessaAdjustmentType::Invert, false));
	Stack.Add(LEV::MakeAdjustment(EVessaAdjustmentType::None));
	Stack.Add(LEV::MakeAdjustment(EVessaAdjustmentType::Curves));
	// With the curves in entry 0, the first seven of these fill entries 1 to 7 and the eighth
	// finds no room.
	for (int32 I = 0; I < 8; ++I)
	{
		Stack.Add(LEV::MakeAdjustment(EVessaAdjustmentType::Threshold));
	}
	Layer->SetAdjustments(Stack);
	Layer->SetOpacity(1.5f);
	EXPECT_FLOAT_EQ(Layer->GetOpacity(), 1.0f);
	EXPECT_FALSE(Layer->GetRenderProxyHandle().IsValid()) << "nothing goes to the renderer before the canvas asks";

	// The alpha is stored as a byte: 0.5 x 255 = 127.5 is cut to 127, which is why the intensity
	// below is 127/255 and not 0.5.
	Layer->SetAlpha(0.5f);
	ASSERT_TRUE(Layer->GetRenderProxy().IsValid());
	const FVessaAdjustmentPack* Pack = LEV::ProxyPackOf(Layer);
	ASSERT_NE(Pack, nullptr);
	EXPECT_EQ(Pack->Count, 8) << "nine enabled records, eight entries";
	EXPECT_FLOAT_EQ(Pack->Blocks[0][0], float(EVessaAdjustmentType::Curves));
	EXPECT_FLOAT_EQ(Pack->Blocks[7][0], float(EVessaAdjustmentType::Threshold));
	EXPECT_NEAR(Pack->Intensity, 127.0f / 255.0f, 1e-6f) << "the widget's alpha times the layer's opacity";

	// The widget's alpha repacks at the next proxy update, and only then.
	Layer->SetAlpha(1.0f);
	EXPECT_NEAR(LEV::ProxyPackOf(Layer)->Intensity, 127.0f / 255.0f, 1e-6f);
	Layer->UpdateRenderProxy();
	EXPECT_FLOAT_EQ(LEV::ProxyPackOf(Layer)->Intensity, 1.0f);
	// The comparison is by address, so it notices a new effect object even if its contents are
	// equal.
	const IVessaUIEffect* Before = LEV::ProxyEffectOf(Layer);
	Layer->UpdateRenderProxy();
	EXPECT_EQ(LEV::ProxyEffectOf(Layer), Before) << "an unchanged alpha keeps the pack";

	// A stack that packs to nothing leaves the proxy without an effect.
	Layer->SetAdjustments({LEV::MakeAdjustment(EVessaAdjustmentType::Levels, false)});
	// Unlike the alpha, a new stack reaches the proxy without a call to UpdateRenderProxy.
	EXPECT_EQ(LEV::ProxyEffectOf(Layer), nullptr);
	EXPECT_FALSE(Layer->GetPackedEffect().IsValid());
}

TEST_F(FVessaLayerEffectVisualsWorld, StylizeLayerParametersGoThroughTheFieldsKind)
{
	UVessaStylizeEffect* Effect = MakeVisual<UVessaStylizeEffect>(100.0f, 100.0f);
	Effect->SetLayers({LEV::MakeLayer(EVessaStylizeType::CRT)});
	struct FCase
	{
		int32 Index;
		const TCHAR* Name;
		float Value;
		bool bAccepted;
		float ReadBack;
	};
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	// The cases run in order on one layer, so later ones see what earlier ones stored.
	// Whole-number fields round halves upward: 2.5 becomes 3 and -2.5 becomes -2. A flag turns any
	// accepted nonzero value such as 2 into 1. Enum and colour fields, unknown names and indices
	// other than 0 are refused.
	const FCase Cases[] = {
		{0, TEXT("Curvature"), 0.5f, true, 0.5f},
		{0, TEXT("curvature"), 0.25f, true, 0.25f},
		{0, TEXT("Seed"), 2.5f, true, 3.0f},
		{0, TEXT("Levels"), -2.5f, true, -2.0f},
		{0, TEXT("bCMYK"), 2.0f, true, 1.0f},
		{0, TEXT("AberrationMode"), 1.0f, false, 0.0f},
		{0, TEXT("PaperColor"), 1.0f, false, 0.0f},
		{0, TEXT("NoSuchField"), 1.0f, false, 0.0f},
		{-1, TEXT("Curvature"), 0.5f, false, 0.0f},
		{1, TEXT("Curvature"), 0.5f, false, 0.0f},
		{0, TEXT("ScanlineStrength"), NaN, false, 0.35f},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Effect->SetLayerParameter(Case.Index, FName(Case.Name), Case.Value), Case.bAccepted) << TCHAR_TO_UTF8(Case.Name);
		// No case expects -7, so a refused read passes only if the getter itself writes 0.
		float Read = -7.0f;
		const bool bReadable = Effect->GetLayerParameter(Case.Index, FName(Case.Name), Read);
		EXPECT_FLOAT_EQ(Read, Case.ReadBack) << TCHAR_TO_UTF8(Case.Name);
		// Only NaN differs from itself: that case is refused as a value, yet its field stays
		// readable and keeps its default.
		EXPECT_EQ(bReadable, Case.bAccepted || Case.Value != Case.Value) << TCHAR_TO_UTF8(Case.Name);
	}
	// The accepted changes reach the pack.
	Effect->GetRenderProxy();
	const auto* Stylize = static_cast<const FVessaUIStylizeEffect*>(LEV::ProxyEffectOf(Effect));
	ASSERT_NE(Stylize, nullptr);
	EXPECT_EQ(Stylize->GetData().LayerCount, 1);
	// 0.25 is what the second case left in Curvature; the later ones at indices -1 and 1 did not
	// touch it.
	EXPECT_FLOAT_EQ(Stylize->GetData().Rows[0].W, 0.25f);
}

TEST_F(FVessaLayerEffectVisualsWorld, BurstIsStampedWithGameTimeAndPackedIntoTheGlitchRows)
{
	UVessaStylizeEffect* Effect = MakeVisual<UVessaStylizeEffect>(100.0f, 100.0f);
	Effect->SetLayers({LEV::MakeLayer(EVessaStylizeType::Glitch)});
	Effect->GetRenderProxy();
	// These frames move the world's clock off zero, so a start time that was never stamped cannot
	// pass for a real one.
	Frame(0.5f);
	Frame(0.25f);
	Effect->TriggerBurst(-1.0f, -2.0f);
	EXPECT_FLOAT_EQ(Effect->GetBurstStartTime(), float(World->GetTimeSeconds()));
	EXPECT_GT(Effect->GetBurstStartTime(), 0.0f);
	EXPECT_EQ(Effect->GetBurstDuration(), 0.0f);
	EXPECT_EQ(Effect->GetBurstIntensity(), 0.0f);

	// No frame runs between this call and the checks, so the same world time still applies, and
	// the burst must reach the proxy without a further update.
	Effect->TriggerBurst(2.0f, 0.5f);
	const auto* Stylize = static_cast<const FVessaUIStylizeEffect*>(LEV::ProxyEffectOf(Effect));
	ASSERT_NE(Stylize, nullptr);
	const FVessaUIStylizeData::FRow& Burst = Stylize->GetData().Rows[2];
	EXPECT_FLOAT_EQ(Burst.X, float(World->GetTimeSeconds()));
	EXPECT_FLOAT_EQ(Burst.Y, 2.0f);
	EXPECT_FLOAT_EQ(Burst.Z, 0.5f);
	// (0.3 + 0.5) x (12 + 2 + 4): the burst widens what the effect samples.
	EXPECT_NEAR(Stylize->GetCaptureMargin(), 0.8f * 18.0f, 1e-4f);
}

TEST_F(FVessaLayerEffectVisualsWorld, ChildrenTargetDrawsTheChildrenAsALayerInsteadOfABackdropPass)
{
	UVessaWidget* Holder = nullptr;
	UVessaStylizeEffect* Effect = MakeVisual<UVessaStylizeEffect>(100.0f, 100.0f, &Holder, TEXT("Holder"));
	UVessaWidget* Child = VessaExtensionsTests::MakeWidget(World, TEXT("Child"));
	Holder->AddChild(Child);
	Child->SetWidth(40.0f);
	Child->SetHeight(40.0f);
	Child->CreateNewVisual(UVessaImage::StaticClass());
	VessaExtensionsTests::StartTree(Root);
	// No viewport here: an overlay canvas would cull everything outside its few pixels.
	Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
	Canvas->SetCullElementsOutsideCanvas(false);
	FVessaStylizeLayer Aberration = LEV::MakeLayer(EVessaStylizeType::ChromaticAberration);
	Effect->SetLayers({Aberration});
	LEV::DrawFrame(World);
	LEV::DrawFrame(World);
	EXPECT_TRUE(Effect->ShouldDraw());
	// ProxyEffectOf needs an existing proxy, so one is requested here first.
	Effect->GetRenderProxy();
	EXPECT_NE(LEV::ProxyEffectOf(Effect), nullptr);
	EXPECT_EQ(LEV::FirstLayerSection(Canvas), nullptr);

	Effect->SetTarget(EVessaEffectTarget::Children);
	// The change of target takes the effect from the proxy at once, while the layer appears only
	// when the canvas draws its next frame.
	EXPECT_FALSE(Effect->ShouldDraw()) << "no backdrop pass at all";
	EXPECT_EQ(LEV::ProxyEffectOf(Effect), nullptr);
	EXPECT_TRUE(Effect->HasChildrenEffect());
	LEV::DrawFrame(World);
	const FVessaUISectionData* Section = LEV::FirstLayerSection(Canvas);
	ASSERT_NE(Section, nullptr) << "the children are drawn into a layer";
	// Equal addresses show that the layer uses the very effect the visual packed, not a copy.
	EXPECT_EQ(Section->LayerData.Get(), Effect->GetPackedEffect().Get());

	// A stack that packs to nothing drops the flag and, with it, the layer.
	Aberration.bEnabled = false;
	// SetLayers was given a copy of the record, so clearing the local flag has no effect until the
	// stack is set again.
	Effect->SetLayers({Aberration});
	EXPECT_FALSE(Effect->HasChildrenEffect());
	EXPECT_EQ(Effect->GetLayerData(), nullptr);
	LEV::DrawFrame(World);
	EXPECT_EQ(LEV::FirstLayerSection(Canvas), nullptr);
}
