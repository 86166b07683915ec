// Blur, pixelate and pixel sort under a real canvas: what their proxies hold once the render
// commands they sent have run.
#include "Extensions/VessaBackgroundBlur.h"
#include "Extensions/VessaBackgroundPixelate.h"
#include "Extensions/VessaPixelSort.h"
#include "Extensions/VessaPostProcessRenderElement.h"
#include "VessaGUIExtensionsModule.h"
#include "RenderingThread.h"
#include "VessaExtensionsTestWorld.h"

namespace VessaScreenEffectsTests
{
// A pixel sort whose pass limit can be set past the setter's clamp, as a saved asset may hold.
class UVessaPixelSortProbe : public UVessaPixelSort
{
	UCLASS_BODY(UVessaPixelSortProbe, UVessaPixelSort, VessaGUIExtensionsTests)

public:
	// Writes the field directly, so the value skips the clamp and reaches no proxy by itself; the
	// case loop below pushes it with UpdateRenderProxy.
	void ForceMaxSortPasses(int32 Value) { MaxSortPasses = Value; }
};

// Flushes first, so the values the game thread has sent are in the proxy before a test reads them.
// The visual must already have its proxy, because the handle is dereferenced without a check, and
// TProxy must be the type that visual makes, because the cast is unchecked. The reference is to
// the live proxy, so later pushes show through it.
template <typename TProxy, typename TVisual>
TProxy& ProxyOf(TVisual* Visual)
{
	FlushRenderingCommands();
	return static_cast<TProxy&>(*Visual->GetRenderProxyHandle().Get());
}
}

using FVessaScreenEffectsWorld = VessaExtensionsTests::FExtensionsWorld;

TEST_F(FVessaScreenEffectsWorld, BlurSendsNothingBeforeItsProxyAndEverythingWhenItIsMade)
{
	UVessaBackgroundBlur* Blur = MakeVisual<UVessaBackgroundBlur>(100.0f, 100.0f);
	Blur->SetBlurStrength(0.2f);
	Blur->SetMaxDownSampleLevel(4);
	FVessaBlurStrengthMap Map;
	Map.Kind = EVessaBlurStrengthMapKind::Radial;
	Map.Start = FVector2D(0.25, 0.75);
	// The radii are crossed on purpose, inner 0.5 over outer 0.3, and the level and frequency
	// below lie outside the range that is sent.
	Map.InnerRadius = 0.5f;
	Map.OuterRadius = 0.3f;
	Map.MaxLevel = 9;
	Map.Frequency = 0.0f;
	Map.Channel = EVessaClipMaskChannel::Red;
	Blur->SetStrengthMap(Map);
	Blur->SetAlpha(0.5f);
	// Reading the handle does not make a proxy, so this shows that none of the setters above made
	// one. GetRenderProxy below does make it, and everything set so far must arrive with it.
	EXPECT_FALSE(Blur->GetRenderProxyHandle().IsValid());

	ASSERT_TRUE(Blur->GetRenderProxy().IsValid());
	FVessaBackgroundBlurProxy& Proxy = VessaScreenEffectsTests::ProxyOf<FVessaBackgroundBlurProxy>(Blur);
	// The strength times the final alpha (an alpha byte of 127).
	EXPECT_NEAR(Proxy.BlurStrength, 0.2f * 127.0f / 255.0f, 1e-6f);
	EXPECT_EQ(Proxy.MaxDownSampleLevel, 4);
	EXPECT_EQ(Proxy.StrengthMap.Kind, EVessaBlurStrengthMapKind::Radial);
	// An outer radius below the inner one sends the inner one twice.
	EXPECT_EQ(Proxy.StrengthMap.Points, FVector4f(0.25f, 0.75f, 0.5f, 0.5f));
	// The 9 set above arrives as 5, and the 0 set further down arrives as 1, so both ends of the
	// level range are covered.
	EXPECT_EQ(Proxy.StrengthMap.MaxLevel, 5);
	EXPECT_FLOAT_EQ(Proxy.StrengthMap.Frequency, 0.01f);
	EXPECT_EQ(Proxy.StrengthMap.Channel, 0);

	// Without the alpha rule the stored strength goes as it is; a map is sent even when equal.
	Blur->SetApplyAlphaToBlur(false);
	// No explicit push here: the setter alone must have sent the new strength. The alpha is still
	// 0.5, so 0.2 can come out only if the alpha is left out of the product.
	EXPECT_FLOAT_EQ(VessaScreenEffectsTests::ProxyOf<FVessaBackgroundBlurProxy>(Blur).BlurStrength, 0.2f);
	Map.MaxLevel = 0;
	Map.Kind = EVessaBlurStrengthMapKind::Procedural;
	Blur->SetStrengthMap(Map);
	FVessaBackgroundBlurProxy& After = VessaScreenEffectsTests::ProxyOf<FVessaBackgroundBlurProxy>(Blur);
	EXPECT_EQ(After.StrengthMap.MaxLevel, 1);
	// The map still holds the radial start and radii, yet the points are no longer 0.25, 0.75,
	// 0.5, 0.5: what they carry depends on the kind.
	EXPECT_EQ(After.StrengthMap.Points, FVector4f(0.0f, 0.5f, 1.0f, 0.5f));
}

TEST_F(FVessaScreenEffectsWorld, PixelateFollowsTheFinalAlphaAtEveryPush)
{
	UVessaBackgroundPixelate* Pixelate = MakeVisual<UVessaBackgroundPixelate>(100.0f, 100.0f);
	Pixelate->SetPixelateStrength(20.0f);
	// Called for its side effect of making the proxy, which ProxyOf needs to find.
	Pixelate->GetRenderProxy();
	EXPECT_FLOAT_EQ(VessaScreenEffectsTests::ProxyOf<FVessaBackgroundPixelateProxy>(Pixelate).PixelateStrength, 20.0f);
	Pixelate->SetAlpha(0.2f);
	Pixelate->UpdateRenderProxy();
	// An alpha of 0.2 is the byte 51, and 51 / 255 of 20 is 4.
	EXPECT_NEAR(VessaScreenEffectsTests::ProxyOf<FVessaBackgroundPixelateProxy>(Pixelate).PixelateStrength, 20.0f * 51.0f / 255.0f, 1e-5f);
	Pixelate->SetApplyAlphaToStrength(false);
	EXPECT_FLOAT_EQ(VessaScreenEffectsTests::ProxyOf<FVessaBackgroundPixelateProxy>(Pixelate).PixelateStrength, 20.0f);
}

TEST_F(FVessaScreenEffectsWorld, PixelSortBoundsWhatItSends)
{
	auto* Sort = MakeVisual<VessaScreenEffectsTests::UVessaPixelSortProbe>(100.0f, 100.0f);
	Sort->SetMaxSortPasses(0);
	EXPECT_EQ(Sort->GetMaxSortPasses(), 1);
	Sort->SetMaxSortPasses(1000);
	EXPECT_EQ(Sort->GetMaxSortPasses(), 512);
	Sort->SetMaxSortPasses(32);
	// The thresholds are set the wrong way round; the proxy must get them in order, as 0.1 to 0.9,
	// while an interval of 1 goes out as 2 and a randomness of 3 as 1.
	Sort->SetThresholdMin(0.9f);
	Sort->SetThresholdMax(0.1f);
	Sort->SetIntervalLength(1);
	Sort->SetRandomness(3.0f);
	Sort->SetSortKey(EVessaPixelSortKey::Hue);
	Sort->GetRenderProxy();
	const FVessaPixelSortProxy& Proxy = VessaScreenEffectsTests::ProxyOf<FVessaPixelSortProxy>(Sort);
	// No strength has been set yet, so this count rests on the visual's starting strength: 16 of
	// 32 passes is what a strength of 0.5 gives in the first case below.
	EXPECT_EQ(Proxy.Passes, 16);
	EXPECT_EQ(Proxy.Band, FVector2f(0.1f, 0.9f));
	EXPECT_EQ(Proxy.IntervalLength, 2);
	EXPECT_FLOAT_EQ(Proxy.Randomness, 1.0f);
	EXPECT_EQ(Proxy.SortKey, uint8(EVessaPixelSortKey::Hue));
	EXPECT_EQ(Proxy.SortAxis, uint8(EVessaPixelSortAxis::Vertical));

	struct FCase
	{
		float Strength;
		int32 MaxPasses;
		int32 Passes;
	};
	// Halves round up; strength beyond 1 is full; a limit of 0 (from an asset) sends none.
	const FCase Cases[] = {{0.5f, 32, 16}, {1.5f, 32, 32}, {0.5f, 33, 17}, {-1.0f, 32, 0}, {0.5f, 0, 0}};
	for (const FCase& Case : Cases)
	{
		Sort->ForceMaxSortPasses(Case.MaxPasses);
		Sort->SetSortStrength(Case.Strength);
		// Pushes explicitly, so the forced limit arrives whether or not the strength setter sent
		// anything. For 0.5 and 33 the product is 16.5, which goes out as 17.
		Sort->UpdateRenderProxy();
		EXPECT_EQ(VessaScreenEffectsTests::ProxyOf<FVessaPixelSortProxy>(Sort).Passes, Case.Passes) << Case.Strength << " x " << Case.MaxPasses;
	}
}

TEST_F(FVessaScreenEffectsWorld, RenderElementFollowsItsSourcesTargetAndPlace)
{
	UVessaWidget* SourceWidget = nullptr;
	UVessaBackgroundBlur* Source = MakeVisual<UVessaBackgroundBlur>(120.0f, 80.0f, &SourceWidget, TEXT("Source"));
	// An off-centre pivot makes the left edge differ from half the width, so the offsets checked
	// below cannot pass by symmetry.
	SourceWidget->SetPivot(FVector2D(0.25, 0.5));
	UVessaPostProcessRenderElement* Element = MakeVisual<UVessaPostProcessRenderElement>(60.0f, 40.0f, nullptr, TEXT("Element"));
	Element->Material = NewObject<UMaterial>(World, FName(TEXT("ElementMaterial")));
	Element->PostProcess = Source;
	Built(Element);
	ASSERT_TRUE(Element->IsSubscribed());
	UMaterialInstanceDynamic* Instance = Element->GetMaterialInstance();
	ASSERT_NE(Instance, nullptr);
	EXPECT_TRUE(Instance->HasAnyFlags(RF_Transient | RF_TextExportTransient | RF_DuplicateTransient));
	EXPECT_EQ(Element->GetMaterialToCreateGeometry(), Instance);
	// A source drawn to the screen gives no texture and no matrix.
	EXPECT_EQ(Element->GetTextureToCreateGeometry(), nullptr);
	FLinearColor Row;
	EXPECT_FALSE(Instance->GetVectorParameterValue(VessaGUIExtensions::World2PostProcessRowNames[0], Row));

	// Switching it to a target raises its event; the target it makes is the element's texture.
	Source->SetRenderType(EVessaBackgroundBlurRenderType::RenderTarget);
	// Checked before any rebuild, so the flag can come only from the event the element subscribed
	// to when it was built.
	EXPECT_NE(Element->GetVertexDirtyFlags() & UVessaVisualBatchMesh::VertexDirtyTexture, 0);
	SourceWidget->SetWidth(128.0f);
	ASSERT_NE(Source->GetAutoOutputRenderTarget(), nullptr);
	EXPECT_EQ(Element->GetTextureToCreateGeometry(), Source->GetAutoOutputRenderTarget());
	// The matrix rows are written to the instance during a build, so the element is built again
	// before they are read.
	Built(Element);
	ASSERT_TRUE(Instance->GetVectorParameterValue(VessaGUIExtensions::World2PostProcessRowNames[0], Row));
	// The fourth components carry the source's rectangle, here its new width of 128.
	EXPECT_FLOAT_EQ(Row.A, 128.0f);
	ASSERT_TRUE(Instance->GetVectorParameterValue(VessaGUIExtensions::World2PostProcessRowNames[2], Row));
	// The left edge from the pivot: 0.25 of 128 to the left, so -32.
	EXPECT_FLOAT_EQ(Row.A, -32.0f);
	ASSERT_TRUE(Instance->GetVectorParameterValue(VessaGUIExtensions::World2PostProcessRowNames[3], Row));
	// The bottom edge from the pivot: half of the height of 80, so -40.
	EXPECT_FLOAT_EQ(Row.A, -40.0f);

	// A source with zero world scale gives the identity rows.
	SourceWidget->SetRelativeScale(FVector(0.0, 0.0, 0.0));
	Built(Element);
	for (int32 R = 0; R < 4; ++R)
	{
		ASSERT_TRUE(Instance->GetVectorParameterValue(VessaGUIExtensions::World2PostProcessRowNames[R], Row));
		// Stops before the fourth component, which holds the rectangle and is not part of the
		// identity. The last row has no diagonal element here, so its three values are all 0.
		for (int32 C = 0; C < 3; ++C)
		{
			EXPECT_FLOAT_EQ((&Row.R)[C], R == C ? 1.0f : 0.0f) << R << "," << C;
		}
	}
}

TEST_F(FVessaScreenEffectsWorld, TextRenderElementRemakesItsInstanceForANewOverrideMaterial)
{
	UVessaWidget* SourceWidget = nullptr;
	UVessaBackgroundBlur* Source = MakeVisual<UVessaBackgroundBlur>(64.0f, 32.0f, &SourceWidget, TEXT("TextSource"));
	Source->SetRenderType(EVessaBackgroundBlurRenderType::RenderTarget);
	SourceWidget->SetWidth(100.0f);
	ASSERT_NE(Source->GetAutoOutputRenderTarget(), nullptr);
	auto* Text = MakeVisual<UVessaPostProcessRenderElement_Text>(60.0f, 20.0f, nullptr, TEXT("GlassText"));
	Text->PostProcess = Source;
	EXPECT_EQ(Text->GetMaterialToCreateGeometry(), nullptr) << "no override, no instance";

	UMaterial* First = NewObject<UMaterial>(World, FName(TEXT("TextFirst")));
	UMaterial* Second = NewObject<UMaterial>(World, FName(TEXT("TextSecond")));
	Text->SetOverrideMaterial(First);
	UMaterialInstanceDynamic* Instance = Cast<UMaterialInstanceDynamic>(Text->GetMaterialToCreateGeometry());
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Instance->Parent, First);
	// Asking again with the same override must return the same instance, not a fresh one for each
	// call.
	EXPECT_EQ(Text->GetMaterialToCreateGeometry(), Instance);
	// Called directly in place of a full build: this is the step that subscribes to the source and
	// binds its target to the instance.
	Text->OnBeforeCreateOrUpdateGeometry();
	EXPECT_TRUE(Text->IsSubscribed());
	UTexture* Bound = nullptr;
	ASSERT_TRUE(Instance->GetTextureParameterValue(VessaGUIExtensions::PostProcessTextureName, Bound));
	EXPECT_EQ(Bound, Source->GetAutoOutputRenderTarget());

	Text->SetOverrideMaterial(Second);
	UMaterialInstanceDynamic* Remade = Cast<UMaterialInstanceDynamic>(Text->GetMaterialToCreateGeometry());
	ASSERT_NE(Remade, nullptr);
	// Both checks matter: a new instance, and one whose parent is the second material, so text
	// does not go on drawing with the first.
	EXPECT_NE(Remade, Instance);
	EXPECT_EQ(Remade->Parent, Second);
}
