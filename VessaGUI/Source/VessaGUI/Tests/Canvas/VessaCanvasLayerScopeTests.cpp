/*
 * Builds small widget trees in a throwaway world and checks which layers the canvas opens around
 * its batches, and what each checked layer section carries. Most tests follow one path: place
 * quads and groups under a root, call Start to add the canvas and run two frames, then read the
 * draw calls back as a short string such as "(B)B". Further checks look at the section data behind
 * a layer begin: kind, index, opacity, bounds and clip row. One test needs no world and calls the
 * sorting, index and rectangle helpers directly.
 */
#include "../VessaTestPostProcess.h"
#include "../VessaWidgetTestTypes.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaClipShape.h"
#include "Core/VessaLayerScopes.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaUISettings.h"
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "RenderingThread.h"
#include "Shapes/VessaLayerGroup.h"
#include "Shapes/VessaLayerStyle.h"
#include "UObject/UObjectGlobals.h"
#include "Core/VessaClipNode.h"
#include "Visuals/VessaVisualPostProcess.h"
#include "VessaUIClipShading.h"
#include "VessaUIEffect.h"
#include "VessaUISectionData.h"

#include <gtest/gtest.h>

#include <cstring>

using VessaWidgetTests::MakeWidget;

// A quad whose shape no clip level can follow, as a textured or reshaped element would be.
class UTestUnmaskableQuad : public UTestQuadVisual
{
	UCLASS_BODY(UTestUnmaskableQuad, UTestQuadVisual, VessaGUITests)

public:
	// Refusing a shape is what pushes a clip-to-below sibling onto layers. With the plain test
	// quad underneath, the same setup draws batches only.
	bool GetClipShape(FVessaClipShape& OutShape) const override
	{
		OutShape = FVessaClipShape();
		OutShape.Reason = TEXT("it cannot be a mask");
		return false;
	}
};

namespace
{
// Holds one world per test case. Widgets go under Root first, then Start is called once; Canvas is
// null until then, so nothing may read draw calls earlier.
struct FScopeWorld
{
	FScopeWorld()
	{
		// The counter gives worlds made in one process different names, LayerScopeWorld1,
		// LayerScopeWorld2 and so on; the blend test alone makes four.
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("LayerScopeWorld%d"), ++Serial)));
		World->BeginPlay();
		Root = MakeWidget(World, TEXT("Root"));
		Root->SetWidth(800.0f);
		Root->SetHeight(200.0f);
	}
	~FScopeWorld()
	{
		World->DestroyWorld(false);
		// Waits for the render thread to finish what the destroyed world queued, so no command
		// runs on into the next test.
		FlushRenderingCommands();
	}
	// Makes a 10 x 10 child at X. The cast is unchecked, so Class must derive from
	// UTestQuadVisual. Callers that need the widget itself go through GetWidget on the result.
	UTestQuadVisual* Quad(UVessaWidget* Parent, double X, UClass* Class = UTestQuadVisual::StaticClass())
	{
		UVessaWidget* W = MakeWidget(World, TEXT("Quad"));
		Parent->AddChild(W);
		W->SetWidth(10.0f);
		W->SetHeight(10.0f);
		W->SetAnchoredPosition(FVector2D(X, 0.0));
		return static_cast<UTestQuadVisual*>(W->CreateNewVisual(Class));
	}
	void Start()
	{
		UVessaWidget::RegisterHierarchy(Root);
		Canvas = Root->AddComponent<UVessaCanvas>();
		Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
		// No viewport here: an overlay canvas would cull everything outside its 2 x 2 pixels.
		Canvas->SetCullElementsOutsideCanvas(false);
		Frame();
		Frame();
	}
	void Frame()
	{
		// The world is ticked directly, with no engine loop around it, so the frame counter has to
		// be advanced by hand. The flush at the end lets a test read render results as soon as
		// Frame returns.
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
		FlushRenderingCommands();
	}
	// The kinds of the canvas's draw calls as a string: B batch, ( layer begin, ) layer end.
	FString Kinds() const
	{
		// A layer holding one batch, followed by a batch outside it, reads "(B)B". P stands for a
		// screen effect.
		FString Out;
		for (const FVessaUIDrawCall& Call : Canvas->GetDrawCalls())
		{
			switch (Call.GetKind())
			{
			case EVessaUIDrawCallKind::Batch: Out += TEXT("B"); break;
			case EVessaUIDrawCallKind::PostProcess: Out += TEXT("P"); break;
			case EVessaUIDrawCallKind::LayerBegin: Out += TEXT("("); break;
			case EVessaUIDrawCallKind::LayerEnd: Out += TEXT(")"); break;
			// An unknown kind leaves a visible mark, so a comparison fails instead of passing over
			// the call.
			default: Out += TEXT("?"); break;
			}
		}
		return Out;
	}
	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaCanvas* Canvas = nullptr;
};
}

// A layer needs both conditions at once: Overlay and Dissolve get one with a material, while
// Multiply with a material and Overlay without one stay plain batches. The special quad sits
// between two ordinary ones, so a layer shows up as "B(B)B".
TEST(VessaLayerScopes, BlendModesAboveMultiplyWithAMaterialMakeABlendLayer)
{
	struct FCase
	{
		EVessaUIBlendMode Mode;
		bool bMaterial;
		const TCHAR* Expected;
	};
	for (const FCase& Case : {FCase{EVessaUIBlendMode::Overlay, true, TEXT("B(B)B")}, FCase{EVessaUIBlendMode::Multiply, true, TEXT("B")},
			 FCase{EVessaUIBlendMode::Overlay, false, TEXT("B")}, FCase{EVessaUIBlendMode::Dissolve, true, TEXT("B(B)B")}})
	{
		FScopeWorld W;
		W.Quad(W.Root, -100.0);
		UTestQuadVisual* Special = W.Quad(W.Root, 0.0);
		W.Quad(W.Root, 100.0);
		Special->SetBlendMode(Case.Mode);
		if (Case.bMaterial)
		{
			Special->SetMaterialOverride(NewObject<UMaterial>(GetTransientPackage()));
		}
		W.Start();
		// Runs of batches are collapsed before comparing, because only the presence of a layer
		// matters here. Two passes are needed for three quads: "BBB" becomes "BB", then "B". The
		// message prints the string as it was.
		const FString Kinds = W.Kinds();
		// The special element never batches with its neighbours; without a layer the three
		// plain-material cases still split where materials differ.
		EXPECT_EQ(Kinds.Replace(TEXT("BB"), TEXT("B")).Replace(TEXT("BB"), TEXT("B")), FString(Case.Expected).Replace(TEXT("BB"), TEXT("B")))
			<< TCHAR_TO_UTF8(*Kinds) << " blend " << int32(Case.Mode);
	}
}

TEST(VessaLayerScopes, TwoClipToBelowSiblingsShareOneSourceAndOneIndex)
{
	FScopeWorld W;
	W.Quad(W.Root, -100.0, UTestUnmaskableQuad::StaticClass());
	UTestQuadVisual* A = W.Quad(W.Root, 0.0);
	UTestQuadVisual* B = W.Quad(W.Root, 10.0);
	A->GetWidget()->SetClipToBelow(true);
	B->GetWidget()->SetClipToBelow(true);
	W.Start();
	// The first pair holds the unmaskable quad as clip source. The second holds A and B together
	// in one batch; a source or layer per clipped sibling would give more pairs.
	EXPECT_EQ(W.Kinds(), TEXT("(B)(B)"));
	TArray<int32> Indices;
	TArray<int32> Kinds;
	for (const FVessaUIDrawCall& Call : W.Canvas->GetDrawCalls())
	{
		if (Call.GetKind() == EVessaUIDrawCallKind::LayerBegin)
		{
			ASSERT_TRUE(Call.LayerSectionData.IsValid());
			Indices.Add(Call.LayerSectionData->LayerIndex);
			Kinds.Add(Call.LayerSectionData->Kind);
		}
	}
	// Stops the test before the indexing below if a layer is missing or extra.
	ASSERT_EQ(Indices.Num(), 2);
	// The common index is what ties the clipped layer to its source.
	EXPECT_EQ(Indices[0], Indices[1]);
	EXPECT_EQ(Kinds, (TArray<int32>{1, 2})) << "the clip source, then what it clips";
}

// A widget that clips to its sibling below holds a pair of its own that does the same: the inner
// pair gets its own source and clipped layers inside the outer clipped layer.
TEST(VessaLayerScopes, ClipToBelowInsideAClippedWidgetKeepsItsOwnLayers)
{
	FScopeWorld W;
	W.Quad(W.Root, -100.0, UTestUnmaskableQuad::StaticClass());
	UTestQuadVisual* Outer = W.Quad(W.Root, 0.0);
	Outer->GetWidget()->SetClipToBelow(true);
	W.Quad(Outer->GetWidget(), 0.0, UTestUnmaskableQuad::StaticClass());
	W.Quad(Outer->GetWidget(), 2.0)->GetWidget()->SetClipToBelow(true);
	W.Start();
	// Read from the left: the outer source, then the outer clipped layer opening with the Outer
	// quad itself, then the inner source and the inner clipped layer, and last the end of the
	// outer layer.
	EXPECT_EQ(W.Kinds(), TEXT("(B)(B(B)(B))"));
	TArray<int32> Kinds;
	for (const FVessaUIDrawCall& Call : W.Canvas->GetDrawCalls())
	{
		if (Call.GetKind() == EVessaUIDrawCallKind::LayerBegin)
		{
			ASSERT_TRUE(Call.LayerSectionData.IsValid());
			Kinds.Add(Call.LayerSectionData->Kind);
		}
	}
	// Kinds are gathered in the order the layers begin, so the inner 1, 2 follows the outer 1, 2
	// even though the outer clipped layer is still open at that point.
	EXPECT_EQ(Kinds, (TArray<int32>{1, 2, 1, 2}));
}

TEST(VessaLayerScopes, ASiblingThatServesAsAMaskMakesNoClipLayers)
{
	FScopeWorld W;
	W.Quad(W.Root, -100.0);
	W.Quad(W.Root, 0.0)->GetWidget()->SetClipToBelow(true);
	W.Start();
	// The plain quad's shape goes into the clipped widget's clip row instead.
	const FString Kinds = W.Kinds();
	// An empty string would also pass the next check, which only proves that nothing but batches
	// was drawn.
	EXPECT_FALSE(Kinds.IsEmpty());
	EXPECT_EQ(Kinds.Replace(TEXT("B"), TEXT("")), FString()) << TCHAR_TO_UTF8(*Kinds);
}

TEST(VessaLayerScopes, SortIsStableWiderFirstAndIndicesWrapUnsigned)
{
	TArray<FVessaLayerScope> Scopes;
	auto Add = [&Scopes](int32 First, int32 Last, int32 Type) {
		FVessaLayerScope& S = Scopes.AddDefaulted_GetRef();
		S.First = First;
		S.Last = Last;
		S.Type = Type;
	};
	// Added out of order on purpose. First sorts ascending, then Last descending so that an
	// enclosing scope precedes the ones inside it: (2, 9) comes before (2, 4). Type settles the
	// remaining tie, putting (2, 4, 0) before (2, 4, 1) although it was added later.
	Add(5, 5, 3);
	Add(2, 4, 1);
	Add(2, 9, 2);
	Add(0, 1, 0);
	Add(2, 4, 0);
	VessaSortLayerScopes(Scopes);
	const int32 Expected[][3] = {{0, 1, 0}, {2, 9, 2}, {2, 4, 0}, {2, 4, 1}, {5, 5, 3}};
	for (int32 Index = 0; Index < 5; ++Index)
	{
		EXPECT_EQ(Scopes[Index].First, Expected[Index][0]) << Index;
		EXPECT_EQ(Scopes[Index].Last, Expected[Index][1]) << Index;
		EXPECT_EQ(Scopes[Index].Type, Expected[Index][2]) << Index;
	}

	// Each canvas number owns a block of 4096 indices, so 3 and 1 give 12289. The next line is the
	// largest value an int32 holds, 2147483647.
	EXPECT_EQ(VessaMakeLayerIndex(3, 1), 3 * 4096 + 1);
	EXPECT_EQ(VessaMakeLayerIndex(524287, 4095), 524287 * 4096 + 4095);
	// One canvas further the result no longer fits a signed int32, so both sides are compared as
	// unsigned: 2147483649.
	EXPECT_EQ(uint32(VessaMakeLayerIndex(524288, 1)), 524288u * 4096u + 1u) << "wrapped, never undefined";
	// Plain arithmetic would give 7 * 4096 + 4096 = 32768, which is also 8 * 4096 + 0. The line
	// after it rules out simply stopping at 4095, since that would repeat an index of the same
	// canvas.
	EXPECT_NE(VessaMakeLayerIndex(7, 4096), VessaMakeLayerIndex(8, 0)) << "past 4095 a canvas keeps clear of the next one";
	EXPECT_NE(VessaMakeLayerIndex(7, 4096), VessaMakeLayerIndex(7, 4095));

	// A widget centred on the component, scaled twice as much: half sizes in component units.
	const FTransform Component(FQuat::Identity, FVector(0, 0, 0), FVector(1, 1, 1));
	// The widget's Y and Z land in Rect.X and Rect.Y as the centre, 10 and 20. The half sizes take
	// the scale: 100 * 0.5 * 2 = 100 and 50 * 0.5 * 2 = 50.
	const FTransform Widget(FQuat::Identity, FVector(0, 10, 20), FVector(1, 2, 2));
	const FVector4f Rect = VessaComputeLayerStyleRect(Component, Widget, 100.f, 50.f, FVector2D(0.5, 0.5));
	EXPECT_FLOAT_EQ(Rect.X, 10.f);
	EXPECT_FLOAT_EQ(Rect.Y, 20.f);
	EXPECT_FLOAT_EQ(Rect.Z, 100.f);
	EXPECT_FLOAT_EQ(Rect.W, 50.f);
	// A zero scale on Y cannot be divided out, so the coordinate along it must come back as 0 and
	// not as infinity or NaN.
	const FTransform Flat(FQuat::Identity, FVector(0, 0, 0), FVector(1, 0, 1));
	EXPECT_FLOAT_EQ(VessaComputeLayerStyleRect(Flat, Widget, 100.f, 50.f, FVector2D(0.5, 0.5)).X, 0.f) << "no scale: no coordinate";
}

namespace
{
// The section data the mesh holds for the canvas's first layer section.
const FVessaUISectionData* FirstLayerData(const UVessaCanvas* Canvas)
{
	for (const FVessaUIDrawCall& Call : Canvas->GetDrawCalls())
	{
		if (Call.GetKind() == EVessaUIDrawCallKind::LayerBegin && Call.Section)
		{
			// Points into the live section and is no copy. Fetch it again after a frame or a
			// bounds update, as the tests below do. The result is null when no layer begin has a
			// section.
			return &Call.Section->SectionData;
		}
	}
	return nullptr;
}

// The world bounds of the canvas's first batch section.
FBox FirstBatchBounds(const UVessaCanvas* Canvas)
{
	for (const FVessaUIDrawCall& Call : Canvas->GetDrawCalls())
	{
		if (Call.GetKind() == EVessaUIDrawCallKind::Batch && Call.Section)
		{
			return Call.Section->Bounds;
		}
	}
	// This box is marked invalid, so callers check IsValid before using its size.
	return FBox(ForceInit);
}

class FMarginEffect final : public IVessaUIEffect
{
public:
	// Hands the source back untouched; only the margin below matters to these tests.
	FRDGTextureRef Apply(FRDGBuilder&, FGlobalShaderMap*, FRDGTextureRef Source, const FVessaUIEffectContext&) const override { return Source; }
	float GetCaptureMargin() const override { return 5.f; }
};

// A quad drawn into a layer of its own, with an effect that reaches 5 units past it.
class ULayeredQuadVisual : public UTestQuadVisual
{
	UCLASS_BODY(ULayeredQuadVisual, UTestQuadVisual, VessaGUITests)

public:
	bool DrawsAsOwnLayer() const override { return true; }
	TSharedPtr<const IVessaUIEffect> GetLayerData() const override { return Effect; }
	TSharedPtr<const IVessaUIEffect> Effect = MakeShared<FMarginEffect>();
};

// A quad that is its own layer section: it fills the section data, or declines once told to.
class UCustomSectionQuadVisual : public UTestQuadVisual
{
	UCLASS_BODY(UCustomSectionQuadVisual, UTestQuadVisual, VessaGUITests)

public:
	bool FillsOwnLayerSectionData() const override { return true; }
	// On a decline Data is left exactly as it was passed in, so whatever a test then reads was put
	// there by the canvas.
	bool FillCustomSectionData(FVessaUISectionData& Data) override
	{
		++Fills;
		if (bFill)
		{
			Data.Opacity = 0.25f;
			Data.bCustomContent = 1;
		}
		return bFill;
	}
	bool bFill = true;
	int32 Fills = 0;
};
}

TEST(VessaLayerScopes, AGroupBelowFullOpacityDrawsItsSubtreeAsOneLayer)
{
	FScopeWorld W;
	UVessaWidget* Group = MakeWidget(W.World, TEXT("Group"));
	W.Root->AddChild(Group);
	Group->SetWidth(100.0f);
	Group->SetHeight(100.0f);
	for (const double X : {-20.0, 0.0, 20.0})
	{
		W.Quad(Group, X);
	}
	W.Quad(W.Root, 200.0);
	UVessaLayerGroup* Layer = Group->AddComponent<UVessaLayerGroup>();
	ASSERT_NE(Layer, nullptr);
	Layer->SetGroupOpacity(0.5f);
	W.Start();
	W.Frame();
	// The three quads are 10 wide and 20 apart, so they do not overlap and can share one batch.
	EXPECT_EQ(W.Kinds(), TEXT("(B)B")) << "the three images batch inside the layer; the fourth stays out";
	const FVessaUISectionData* Data = FirstLayerData(W.Canvas);
	ASSERT_NE(Data, nullptr);
	// Kind 0 is a group's layer, unlike the 1 and 2 of a clip source and what it clips.
	EXPECT_EQ(Data->Kind, 0);
	EXPECT_FLOAT_EQ(Data->Opacity, 0.5f);
	ASSERT_TRUE(Data->Bounds.IsValid);
	// The first batch is the one inside the layer, as the "(B)B" above establishes.
	const FBox Images = FirstBatchBounds(W.Canvas);
	ASSERT_TRUE(Images.IsValid);
	EXPECT_TRUE(Data->Bounds.GetSize().Equals(Images.GetSize(), 1e-3)) << "the layer covers the three images";

	// Back at full opacity the group needs no layer.
	Layer->SetGroupOpacity(1.0f);
	W.Canvas->MarkAllDirty(true);
	W.Frame();
	W.Frame();
	const FString Kinds = W.Kinds();
	EXPECT_FALSE(Kinds.IsEmpty());
	EXPECT_EQ(Kinds.Replace(TEXT("B"), TEXT("")), FString()) << TCHAR_TO_UTF8(*Kinds);
}

// A layer style on a screen effect cannot take the whole widget: its layer holds the effect
// alone, and the widget's children draw after it, outside the layer.
TEST(VessaLayerScopes, AStyleOnAScreenEffectTakesTheWidgetAloneAsItsLayer)
{
	FScopeWorld W;
	UVessaWidget* Effect = MakeWidget(W.World, TEXT("Effect"));
	W.Root->AddChild(Effect);
	Effect->SetWidth(60.0f);
	Effect->SetHeight(40.0f);
	Effect->CreateNewVisual(UTestPostProcess::StaticClass());
	W.Quad(Effect, 0.0);
	FVessaLayerEffects Effects;
	// A single default shadow is enough to make the style ask for a layer.
	Effects.DropShadows.AddDefaulted();
	UVessaLayerStyle* Style = Effect->AddComponent<UVessaLayerStyle>();
	ASSERT_NE(Style, nullptr);
	Style->SetStyle(Effects);
	W.Start();
	W.Frame();
	// Were the whole widget taken into the layer, the child's batch would sit inside it and this
	// would read "(PB)".
	EXPECT_EQ(W.Kinds(), TEXT("(P)B"));
}

TEST(VessaLayerScopes, AScreenEffectInALayerGivesTheLayerTheEffectsRectangle)
{
	FScopeWorld W;
	UVessaWidget* Group = MakeWidget(W.World, TEXT("Group"));
	W.Root->AddChild(Group);
	Group->SetWidth(100.0f);
	Group->SetHeight(100.0f);
	UVessaWidget* Effect = MakeWidget(W.World, TEXT("Effect"));
	Group->AddChild(Effect);
	Effect->SetWidth(60.0f);
	Effect->SetHeight(40.0f);
	Effect->SetAnchoredPosition(FVector2D(30.0, -10.0));
	Effect->CreateNewVisual(UTestPostProcess::StaticClass());
	UVessaLayerGroup* Layer = Group->AddComponent<UVessaLayerGroup>();
	ASSERT_NE(Layer, nullptr);
	Layer->SetGroupOpacity(0.5f);
	W.Start();
	W.Frame();
	ASSERT_EQ(W.Kinds(), TEXT("(P)"));

	// Index 1 is the effect, between the layer's begin and end; the ASSERT on "(P)" makes the
	// index valid.
	const FVessaUIDrawCall& Call = W.Canvas->GetDrawCalls()[1];
	// A 60 x 40 rectangle centred at (30, -10): X runs from 30 - 30 = 0 to 60, Y from -10 - 20 =
	// -30 to 10.
	EXPECT_EQ(Call.PostProcessRectMin, FVector2D(0.0, -30.0)) << "the effect's rectangle in the canvas";
	EXPECT_EQ(Call.PostProcessRectMax, FVector2D(60.0, 10.0));
	ASSERT_NE(Call.Section, nullptr);
	// These corners are relative to the effect's own centre, half of 60 and half of 40, so the
	// offset (30, -10) does not appear in them.
	EXPECT_EQ(Call.Section->Bounds.Min, FVector(0.1, -30.0, -20.0)) << "the section spans the visual's own corners";
	EXPECT_EQ(Call.Section->Bounds.Max, FVector(0.1, 30.0, 20.0));

	const FVessaUISectionData* Data = FirstLayerData(W.Canvas);
	ASSERT_NE(Data, nullptr);
	ASSERT_TRUE(Data->Bounds.IsValid);
	// The canvas rectangle becomes a box on the plane X = 0, its X going to Y and its Y to Z, and
	// the mesh's transform then takes it to world space.
	const FBox Expected = FBox(FVector(0.0, 0.0, -30.0), FVector(0.0, 60.0, 10.0)).TransformBy(W.Canvas->GetUIMesh()->GetComponentTransform().ToMatrixWithScale());
	EXPECT_TRUE(Data->Bounds.Min.Equals(Expected.Min, 1e-6)) << "the layer covers the effect in the canvas plane";
	EXPECT_TRUE(Data->Bounds.Max.Equals(Expected.Max, 1e-6));
	// The expected box passes through the same transform, so a collapsed transform could make both
	// sides agree on nothing. The 60 unit width must really be there.
	EXPECT_GT(Data->Bounds.GetSize().Y, 59.0);
}

TEST(VessaLayerScopes, ALayerVisualWidensItsLayerAndACustomSectionReplacesItsEntry)
{
	{
		FScopeWorld W;
		UVessaWidget* Holder = MakeWidget(W.World, TEXT("Holder"));
		W.Root->AddChild(Holder);
		Holder->SetWidth(10.0f);
		Holder->SetHeight(10.0f);
		Holder->CreateNewVisual(ULayeredQuadVisual::StaticClass());
		W.Start();
		W.Frame();
		EXPECT_EQ(W.Kinds(), TEXT("(B)"));
		const FVessaUISectionData* Data = FirstLayerData(W.Canvas);
		ASSERT_NE(Data, nullptr);
		ASSERT_TRUE(Data->LayerData.IsValid());
		ASSERT_TRUE(Data->Bounds.IsValid);
		const FBox Quad = FirstBatchBounds(W.Canvas);
		ASSERT_TRUE(Quad.IsValid);
		// A margin of 5 on both sides adds 10 to the batch's width.
		EXPECT_NEAR(Data->Bounds.GetSize().Y, Quad.GetSize().Y + 10.0, 1e-3) << "the effect's margin on each side";
	}
	{
		FScopeWorld W;
		W.Quad(W.Root, -100.0);
		UVessaWidget* Holder = MakeWidget(W.World, TEXT("Custom"));
		W.Root->AddChild(Holder);
		Holder->SetWidth(10.0f);
		Holder->SetHeight(10.0f);
		UCustomSectionQuadVisual* Custom = static_cast<UCustomSectionQuadVisual*>(Holder->CreateNewVisual(UCustomSectionQuadVisual::StaticClass()));
		W.Quad(W.Root, 100.0);
		W.Start();
		W.Frame();
		// The custom visual contributes no batch, so its pair is empty. It also keeps the quads on
		// either side in separate batches.
		EXPECT_EQ(W.Kinds(), TEXT("B()B")) << "the entry became a layer section of its own";
		const FVessaUISectionData* Data = FirstLayerData(W.Canvas);
		ASSERT_NE(Data, nullptr);
		EXPECT_FLOAT_EQ(Data->Opacity, 0.25f) << "the visual's own record";
		EXPECT_NE(Data->LayerIndex, 0) << "the index survives the refill";

		// The scope is finished again every frame the canvas hands its sections over.
		Custom->bFill = false;
		// Called directly, without a frame, so only the finishing step runs again. The earlier
		// 0.25 must not linger in the record, and bCustomContent has to be set by the canvas
		// because the visual now writes nothing.
		W.Canvas->UpdateLayerScopeBounds();
		Data = FirstLayerData(W.Canvas);
		ASSERT_NE(Data, nullptr);
		EXPECT_FLOAT_EQ(Data->Opacity, 1.0f) << "a declined fill starts from the default record";
		EXPECT_EQ(Data->bCustomContent, 1) << "and shows nothing of its own";
	}
}

TEST(VessaLayerScopes, AMaskedGroupsLayerCarriesItsOwnClipRowUntilTheMaskMasksNothing)
{
	FScopeWorld W;
	UTestQuadVisual* Quad = W.Quad(W.Root, 0.0);
	UVessaWidget* Widget = Quad->GetWidget();
	Widget->SetWidth(100.0f);
	Widget->SetHeight(50.0f);
	UVessaLayerGroup* Group = Widget->AddComponent<UVessaLayerGroup>();
	// Isolation asks for a layer by itself, so the layer outlives the mask when it is removed at
	// the end of the test.
	Group->SetIsolation(EVessaLayerGroupIsolation::Isolated);
	FVessaClipMask Ellipse;
	Ellipse.Shape = EVessaClipMaskShape::Ellipse;
	Group->SetGroupMask(Ellipse);
	W.Start();

	auto BeginData = [&W]() -> const FVessaUISectionData* {
		for (const FVessaUIDrawCall& Call : W.Canvas->GetDrawCalls())
		{
			if (Call.GetKind() == EVessaUIDrawCallKind::LayerBegin && Call.Section)
			{
				return &Call.Section->SectionData;
			}
		}
		return nullptr;
	};
	const FVessaUISectionData* Data = BeginData();
	ASSERT_NE(Data, nullptr);
	const TSharedPtr<FVessaClipNode> Entry = Group->GetMaskEntry();
	ASSERT_TRUE(Entry.IsValid());
	EXPECT_GE(Entry->DataRowIndex, 1) << "row 0 is the canvas's own";
	// The layer refers to its mask by row number. Since row 0 belongs to the canvas, a MaskData of
	// 0 can stand for no mask, as checked at the end.
	EXPECT_EQ(Data->MaskData, uint64(Entry->DataRowIndex));
	EXPECT_EQ(Data->Textures.ClipDataTexture.Get(), W.Canvas->GetClipDataTexture());
	EXPECT_TRUE(W.Canvas->GetClipDataEntries().Contains(Entry));

	// The row as the group composite reads it per pixel: the ellipse inscribed in the widget.
	TArray<FVector4f> Row;
	// A row is stored as raw bytes, 16 to an FVector4f. Copying them gives properly typed and
	// aligned vectors to read.
	Row.SetNum(Entry->LastRowBytes.Num() / 16);
	std::memcpy(Row.GetData(), Entry->LastRowBytes.GetData(), Row.Num() * 16);
	ASSERT_GT(Row.Num(), 0);
	// Y and Z are measured from the widget's centre, while its local space starts at the pivot.
	// The shift of (0.5 - pivot) times the size bridges the two: none for a centred pivot, 50
	// along Y for a pivot of 0. The point then goes through world space into the root's space,
	// where the row is evaluated.
	auto Coverage = [&](double Y, double Z) {
		const FVector2D Pivot = Widget->GetPivot();
		const FVector Local(0.0, Y + (0.5 - Pivot.X) * 100.0, Z + (0.5 - Pivot.Y) * 50.0);
		const FVector P = W.Root->GetWorldTransform().InverseTransformPosition(Widget->GetWorldTransform().TransformPosition(Local));
		auto NoTexture = [](int32, const FVector2f&, FLinearColor&) { return false; };
		return VessaUIClip::RowCoverage(Row.GetData(), Row.Num(), FVector3f(float(P.X), float(P.Y), float(P.Z)), 0.0f, NoTexture);
	};
	struct FCase
	{
		double Y, Z;
		float Expected;
	};
	// The ellipse has half axes 50 and 25. (45, 0) gives 0.81 and (0, -23) about 0.85, both
	// inside. (45, 20) gives 0.81 + 0.64 = 1.45, outside the ellipse yet inside the widget's
	// rectangle, which tells an ellipse from a plain rectangle clip.
	for (const FCase& Case : {FCase{0, 0, 1.f}, FCase{45, 0, 1.f}, FCase{0, -23, 1.f}, FCase{45, 20, 0.f}, FCase{-45, -20, 0.f}, FCase{60, 0, 0.f}})
	{
		EXPECT_FLOAT_EQ(Coverage(Case.Y, Case.Z), Case.Expected) << Case.Y << ", " << Case.Z;
	}

	// A mask that masks nothing gives the row back; the layer stays (isolated) without it.
	Group->SetGroupMask(FVessaClipMask());
	// No rebuild is requested here; setting the mask has to be enough for one frame to drop the
	// row.
	W.Frame();
	Data = BeginData();
	ASSERT_NE(Data, nullptr);
	EXPECT_FALSE(Group->HasMaskEntry());
	EXPECT_EQ(Data->MaskData, 0u);
	EXPECT_EQ(Data->Textures.ClipDataTexture.Get(), nullptr);
	// The test's own shared pointer keeps the old entry alive, so this looks for that very node in
	// the canvas's list.
	EXPECT_FALSE(W.Canvas->GetClipDataEntries().Contains(Entry));
}
