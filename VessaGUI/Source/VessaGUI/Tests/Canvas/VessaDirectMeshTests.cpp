// Direct-mesh visuals on a real canvas: their draw calls, the sections the canvas hands them,
// the data row they write into their sections and the traces against those sections.
#include "../VessaWidgetTestTypes.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaUIRenderRoot.h"
#include "Core/VessaUISettings.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "Event/VessaBaseRaycaster.h"
#include "RenderingThread.h"
#include "TextureResource.h"
#include "UObject/UObjectGlobals.h"
#include "Visuals/VessaVisualDirectMesh.h"
#include "VessaUIBlendMode.h"

#include <gtest/gtest.h>

using VessaWidgetTests::MakeWidget;

// Draws its widget's rectangle as one quad per section, each section a quarter narrower; the
// rectangle is written in the canvas widget's space (the widget sits at the canvas origin).
class UTestDirectMeshVisual : public UVessaVisualDirectMesh
{
	UCLASS_BODY(UTestDirectMeshVisual, UVessaVisualDirectMesh, VessaGUITests)

public:
	bool HaveValidData() const override { return bValid; }
	UMaterialInterface* GetMaterial() const override { return nullptr; }
	int32 GetSectionCount() const override { return SectionCount; }
	bool GetSectionDrawInfo(int32 Index, FVessaDirectMeshSectionInfo& OutInfo) const override
	{
		OutInfo = FVessaDirectMeshSectionInfo();
		OutInfo.bUseUIShader = true;
		OutInfo.BlendMode = BlendMode;
		return Index != HiddenSection;
	}
	bool NeedsPerFrameUpdate() const override { return bPerFrame || Super::NeedsPerFrameUpdate(); }
	bool HasChangedThisFrame() override
	{
		++ChangeQueries;
		return Super::HasChangedThisFrame();
	}
	bool CanBoundsChangeEveryFrame() const override { return bBoundsMove; }
	bool HaveBoundsChanged() override
	{
		++BoundsQueries;
		return bBoundsMove;
	}
	void FillSection(const TWeakObjectPtr<UVessaCanvas>& InCanvas, const TSharedPtr<FVessaUIMeshSection>& InSection, int32 Index) override
	{
		Super::FillSection(InCanvas, InSection, Index);
		++Fills;
		UVessaWidget* W = GetWidget();
		const float Inset = float(Index) * W->GetWidth() * 0.125f;
		const FVector2D Min = W->GetLocalSpaceLeftBottomPoint();
		const FVector2D Max = W->GetLocalSpaceRightTopPoint();
		FVessaUIMeshSection& S = *InSection;
		S.Vertices.SetNum(4);
		const FVector3f Corners[4] = {FVector3f(0.f, float(Min.X) + Inset, float(Min.Y)), FVector3f(0.f, float(Max.X) - Inset, float(Min.Y)),
			FVector3f(0.f, float(Min.X) + Inset, float(Max.Y)), FVector3f(0.f, float(Max.X) - Inset, float(Max.Y))};
		for (int32 K = 0; K < 4; ++K)
		{
			S.Vertices[K] = FVessaUIVertex();
			S.Vertices[K].Position = Corners[K];
		}
		S.Indices = {0, 3, 2, 0, 1, 3};
		S.VertexCount = 4;
		S.IndexCount = 6;
		S.Bounds = FBox(FVector(Corners[0]), FVector(Corners[3]));
		if (UVessaUIMeshComponent* Mesh = GetMeshComponent())
		{
			Mesh->UpdateSectionGeometry(InSection, true);
		}
		if (Index == 0)
		{
			UpdateSectionRowData();
		}
		ClearSectionDirty();
	}

	bool bValid = true;
	uint8 BlendMode = 0;
	bool bPerFrame = false;
	int32 SectionCount = 1;
	int32 HiddenSection = -1;
	int32 Fills = 0;
	int32 ChangeQueries = 0;
	bool bBoundsMove = false;
	int32 BoundsQueries = 0;
};

namespace
{
// Quad, direct mesh, quad: the direct mesh keeps the two quads apart.
struct FDirectMeshWorld
{
	explicit FDirectMeshWorld(int32 Sections = 1)
	{
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("DirectMeshWorld%d"), ++Serial)));
		World->BeginPlay();
		Root = MakeWidget(World, TEXT("Root"));
		Root->SetWidth(800.0f);
		Root->SetHeight(200.0f);
		auto AddQuad = [this](double X) {
			UVessaWidget* W = MakeWidget(World, TEXT("Quad"));
			Root->AddChild(W);
			W->SetWidth(10.0f);
			W->SetHeight(10.0f);
			W->SetAnchoredPosition(FVector2D(X, 0.0));
			W->CreateNewVisual(UTestQuadVisual::StaticClass());
		};
		AddQuad(-300.0);
		Widget = MakeWidget(World, TEXT("Direct"));
		Root->AddChild(Widget);
		Widget->SetWidth(80.0f);
		Widget->SetHeight(40.0f);
		Visual = Cast<UTestDirectMeshVisual>(Widget->CreateNewVisual(UTestDirectMeshVisual::StaticClass()));
		Visual->SectionCount = Sections;
		AddQuad(300.0);
		UVessaWidget::RegisterHierarchy(Root);
		Canvas = Root->AddComponent<UVessaCanvas>();
		Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
		Canvas->SetCullElementsOutsideCanvas(false);
	}
	~FDirectMeshWorld()
	{
		World->DestroyWorld(false);
		FlushRenderingCommands();
	}
	void Frame()
	{
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
		FlushRenderingCommands();
	}
	const TArray<FVessaUIDrawCall>& DrawCalls() const { return Canvas->GetDrawCalls(); }

	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaWidget* Widget = nullptr;
	UTestDirectMeshVisual* Visual = nullptr;
	UVessaCanvas* Canvas = nullptr;
};
}

TEST(VessaDirectMesh, SetSectionAtGrowsTheListAndIndexZeroStartsItAgain)
{
	FDirectMeshWorld W;
	W.Frame();
	UVessaUIMeshComponent* Mesh = W.Canvas->GetUIMesh();
	ASSERT_NE(Mesh, nullptr);
	UTestDirectMeshVisual* Visual = NewObject<UTestDirectMeshVisual>(GetTransientPackage());
	TSharedPtr<FVessaUIMeshSection> Section = MakeShared<FVessaUIMeshSection>();
	Section->Visual = Visual;
	Section->VisualSectionIndex = 2;
	Visual->SetSectionAt(Mesh, Section, 2);
	EXPECT_EQ(Visual->GetExtraSectionCount(), 3);
	EXPECT_EQ(Visual->GetSectionAt(0), nullptr) << "entries 0 and 1 stay empty";
	EXPECT_EQ(Visual->GetSectionAt(2), Section);
	EXPECT_EQ(Visual->GetMeshComponent(), Mesh);

	// A record handed on to another index or visual is no longer the visual's.
	Section->VisualSectionIndex = 1;
	EXPECT_EQ(Visual->GetSectionAt(2), nullptr);
	Section->VisualSectionIndex = 2;
	Section->Visual = W.Visual;
	EXPECT_EQ(Visual->GetSectionAt(2), nullptr);
	Section->Visual = Visual;
	Visual->SetSectionAt(nullptr, nullptr, -1);
	EXPECT_EQ(Visual->GetExtraSectionCount(), 3) << "a negative index only remembers the component";
	EXPECT_EQ(Visual->GetSectionAt(2), nullptr) << "no live component";
	Visual->SetSectionAt(Mesh, Section, 0);
	EXPECT_EQ(Visual->GetExtraSectionCount(), 1);
}

TEST(VessaDirectMesh, ACanvasGivesEachDrawnSectionItsOwnMeshSection)
{
	FDirectMeshWorld W(3);
	W.Visual->HiddenSection = 1;
	W.Frame();
	W.Frame();
	const TArray<FVessaUIDrawCall>& Calls = W.DrawCalls();
	ASSERT_EQ(Calls.Num(), 5) << "batch, three direct-mesh sections, batch";
	EXPECT_EQ(Calls[0].GetKind(), EVessaUIDrawCallKind::Batch);
	EXPECT_EQ(Calls[4].GetKind(), EVessaUIDrawCallKind::Batch) << "a quad never joins a batch before a direct mesh";
	for (int32 Index = 0; Index < 3; ++Index)
	{
		const FVessaUIDrawCall& Call = Calls[1 + Index];
		ASSERT_EQ(Call.GetKind(), EVessaUIDrawCallKind::DirectMesh);
		EXPECT_EQ(Call.SectionIndex, uint32(Index));
		EXPECT_EQ(Call.bSectionDrawn, Index != 1);
		ASSERT_TRUE(Call.Section.IsValid());
		EXPECT_EQ(Call.Section->Kind, EVessaUISectionKind::DirectMesh);
		EXPECT_EQ(W.Visual->GetSectionAt(Index), Call.Section) << Index;
		EXPECT_EQ(Call.Section->RenderPriority, 1 + Index);
		// Drawn through the UI shader: the full texture set; the hidden section is left unbound.
		EXPECT_EQ(Call.Section->Textures.bHasDrawTextures, Index != 1 ? 1 : 0) << Index;
	}
	EXPECT_EQ(W.Visual->Fills, 3);

	// The render side holds each section's quad.
	const FVessaUIMeshSection& First = *Calls[1].Section;
	ASSERT_NE(First.Proxy, nullptr);
	const FVessaUISectionProxy_Mesh* Proxy = static_cast<const FVessaUISectionProxy_Mesh*>(First.Proxy);
	EXPECT_EQ(Proxy->VertexCount, 4);
	EXPECT_EQ(Proxy->TriangleCount, 2);
	ASSERT_TRUE(W.Canvas->GetUIMesh()->GetRenderRoot().IsValid());
	EXPECT_TRUE(W.Canvas->GetUIMesh()->GetRenderRoot()->SectionProxies.Contains(First.Proxy));

	// Bounds: the widget's 80 x 40 rectangle, in world space (the canvas sits at the origin).
	EXPECT_TRUE(First.Bounds.IsValid);
	EXPECT_NEAR(First.Bounds.GetExtent().Y, 40.0, 1e-3);
	EXPECT_NEAR(First.Bounds.GetExtent().Z, 20.0, 1e-3);

	// The data row went into the first section's vertices.
	ASSERT_GE(W.Visual->GetDataRow(), 0);
	EXPECT_EQ(First.Vertices[0].UV1.X, float(W.Visual->GetDataRow()));
}

TEST(VessaDirectMesh, InvalidDataDrawsNothingAndThePerFrameListIsAskedEachFrame)
{
	{
		FDirectMeshWorld W;
		W.Visual->bValid = false;
		W.Frame();
		for (const FVessaUIDrawCall& Call : W.DrawCalls())
		{
			EXPECT_NE(Call.GetKind(), EVessaUIDrawCallKind::DirectMesh);
		}
		EXPECT_EQ(W.Visual->Fills, 0);
	}
	{
		FDirectMeshWorld W;
		W.Visual->bPerFrame = true;
		W.Frame();
		const int32 After = W.Visual->ChangeQueries;
		EXPECT_GE(After, 1);
		W.Frame();
		W.Frame();
		EXPECT_EQ(W.Visual->ChangeQueries, After + 2) << "once per frame";
		EXPECT_EQ(W.Visual->BoundsQueries, W.Visual->ChangeQueries) << "the bounds are what may have changed";
	}
	{
		// Bounds that may move every frame put the visual on the list by themselves.
		FDirectMeshWorld W;
		W.Visual->bBoundsMove = true;
		W.Frame();
		const int32 After = W.Visual->BoundsQueries;
		EXPECT_GE(After, 1);
		W.Frame();
		W.Frame();
		EXPECT_EQ(W.Visual->BoundsQueries, After + 2);
	}
	{
		FDirectMeshWorld W;
		W.Frame();
		W.Frame();
		EXPECT_EQ(W.Visual->ChangeQueries, 0) << "fixed bounds: never on the list";
	}
}

TEST(VessaDirectMesh, AMeshTraceWalksTheSectionAndFallsBackToTheRectangle)
{
	FDirectMeshWorld W(1);
	W.Frame();
	W.Frame();
	W.Visual->SetRaycastType(EVessaVisualRaycastType::Mesh);
	struct FCase
	{
		double Y;
		double Z;
		bool bHit;
	};
	// The section covers the widget's rectangle, 80 x 40 around the canvas widget's origin; the
	// overlay canvas scales its widget into the world, so the rays are aimed through it.
	const FTransform Space = W.Root->GetWorldTransform();
	for (const FCase& Case : {FCase{10.0, -5.0, true}, FCase{35.0, 15.0, true}, FCase{45.0, 0.0, false}, FCase{0.0, 25.0, false}})
	{
		FVessaUIHitResult Hit;
		const FVector Start = Space.TransformPosition(FVector(-10.0, Case.Y, Case.Z));
		const FVector End = Space.TransformPosition(FVector(10.0, Case.Y, Case.Z));
		EXPECT_EQ(W.Visual->LineTraceUI(Hit, Start, End), Case.bHit) << Case.Y << ", " << Case.Z;
		if (Case.bHit)
		{
			EXPECT_EQ(Hit.HitWidget, W.Widget);
			EXPECT_NEAR(Space.InverseTransformPosition(Hit.Location).Y, Case.Y, 1e-3);
			EXPECT_GE(Hit.FaceIndex, 0);
		}
	}

	// Without a section the trace is the rectangle's.
	UTestDirectMeshVisual* Loose = NewObject<UTestDirectMeshVisual>(GetTransientPackage());
	Loose->SetRaycastType(EVessaVisualRaycastType::Mesh);
	FVessaUIHitResult Hit;
	EXPECT_FALSE(Loose->LineTraceUI(Hit, FVector(-10.0, 0.0, 0.0), FVector(10.0, 0.0, 0.0))) << "no widget: no hit";
}

// A direct mesh drawn with the UI shader in a blend mode that reads what lies under it gets the
// area under it as its backdrop bounds, as a batch in such a mode does: the renderer copies the
// backdrop only within valid bounds, and without them the mesh would blend with nothing.
TEST(VessaDirectMesh, ASpecialBlendSectionGetsTheAreaUnderItAsItsBackdropBounds)
{
	for (const EVessaUIBlendMode Mode : {EVessaUIBlendMode::Difference, EVessaUIBlendMode::Alpha})
	{
		FDirectMeshWorld W;
		W.Visual->BlendMode = uint8(Mode);
		W.Frame();
		W.Frame();
		W.Frame();
		const UVessaUIMeshComponent* Mesh = W.Canvas->GetUIMesh();
		ASSERT_NE(Mesh, nullptr);
		const FVessaUIMeshSection* Direct = nullptr;
		for (const FVessaUIMeshSectionRef& Section : Mesh->GetSections())
		{
			if (Section->Kind == EVessaUISectionKind::DirectMesh)
			{
				Direct = Section.Get();
			}
		}
		ASSERT_NE(Direct, nullptr);
		if (Mode == EVessaUIBlendMode::Alpha)
		{
			EXPECT_FALSE(Direct->BackdropBounds.IsValid) << "plain alpha reads no backdrop";
			continue;
		}
		ASSERT_TRUE(Direct->BackdropBounds.IsValid);
		ASSERT_TRUE(Direct->Bounds.IsValid);
		EXPECT_EQ(Direct->BackdropBounds.Min, Direct->Bounds.Min);
		EXPECT_EQ(Direct->BackdropBounds.Max, Direct->Bounds.Max);
	}
}

namespace
{
// A root canvas drawing into a 64 x 48 target of its own every frame (one unit a pixel, y up,
// (0, 0) the centre): a red backdrop over the whole target, then the direct mesh over its middle.
struct FDirectMeshPixels
{
	static constexpr int32 Width = 64;
	static constexpr int32 Height = 48;

	explicit FDirectMeshPixels(EVessaUIBlendMode Mode)
	{
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("DirectMeshPixels%d"), ++Serial)));
		World->BeginPlay();
		Root = MakeWidget(World, TEXT("Root"));
		Root->SetWidth(float(Width));
		Root->SetHeight(float(Height));
		UVessaWidget* Backdrop = MakeWidget(World, TEXT("Backdrop"));
		Root->AddChild(Backdrop);
		Backdrop->SetWidth(float(Width));
		Backdrop->SetHeight(float(Height));
		Backdrop->CreateNewVisual(UTestQuadVisual::StaticClass())->SetColor(FColor(255, 0, 0, 255));
		UVessaWidget* Direct = MakeWidget(World, TEXT("Direct"));
		Root->AddChild(Direct);
		Direct->SetWidth(32.0f);
		Direct->SetHeight(16.0f);
		Visual = Cast<UTestDirectMeshVisual>(Direct->CreateNewVisual(UTestDirectMeshVisual::StaticClass()));
		Visual->BlendMode = uint8(Mode);
		UVessaWidget::RegisterHierarchy(Root);
		Canvas = Root->AddComponent<UVessaCanvas>();
		Target = NewObject<UTextureRenderTarget2D>(World);
		Target->InitCustomFormat(Width, Height, PF_B8G8R8A8, true);
		Target->UpdateResourceImmediate(true);
		Canvas->SetRenderTargetUpdateMode(EVessaCanvasRenderTargetUpdateMode::Always);
		Canvas->SetRenderMode(EVessaRenderMode::RenderTarget);
		Canvas->SetRenderTarget(Target);
	}
	~FDirectMeshPixels()
	{
		World->DestroyWorld(false);
		FlushRenderingCommands();
	}
	void Frame()
	{
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
		FlushRenderingCommands();
	}
	FLinearColor At(float X, float Y) const
	{
		const int32 Px = FMath::Clamp(FMath::FloorToInt32(X + Width * 0.5f), 0, Width - 1);
		const int32 Py = FMath::Clamp(FMath::FloorToInt32(Height * 0.5f - Y), 0, Height - 1);
		return Target->GameThread_GetRenderTargetResource()->GetRenderTargetTexture()->ReadTexel(Px, Py);
	}

	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	UTestDirectMeshVisual* Visual = nullptr;
	UVessaCanvas* Canvas = nullptr;
	UTextureRenderTarget2D* Target = nullptr;
};
}

TEST(VessaDirectMesh, ASpecialBlendSectionBlendsWithTheBackdropDrawnUnderIt)
{
	// White over red: alpha covers it, difference leaves |1 - 1|, |1 - 0|, |1 - 0|.
	struct FCase
	{
		EVessaUIBlendMode Mode;
		FLinearColor Inside;
	};
	const FCase Cases[] = {{EVessaUIBlendMode::Alpha, FLinearColor(1, 1, 1, 1)}, {EVessaUIBlendMode::Difference, FLinearColor(0, 1, 1, 1)}};
	for (const FCase& Case : Cases)
	{
		FDirectMeshPixels W(Case.Mode);
		W.Frame();
		W.Frame();
		W.Frame();
		for (const FVector2D Point : {FVector2D(0, 0), FVector2D(-14.5, -6.5), FVector2D(14.5, 6.5)})
		{
			const FLinearColor C = W.At(float(Point.X), float(Point.Y));
			EXPECT_NEAR(C.R, Case.Inside.R, 0.02f) << int32(Case.Mode) << " at " << Point.X << ", " << Point.Y;
			EXPECT_NEAR(C.G, Case.Inside.G, 0.02f) << int32(Case.Mode) << " at " << Point.X << ", " << Point.Y;
			EXPECT_NEAR(C.B, Case.Inside.B, 0.02f) << int32(Case.Mode) << " at " << Point.X << ", " << Point.Y;
		}
		for (const FVector2D Point : {FVector2D(-20, 0), FVector2D(20, 0), FVector2D(0, 12), FVector2D(0, -12)})
		{
			const FLinearColor C = W.At(float(Point.X), float(Point.Y));
			EXPECT_TRUE(C.R > 0.98f && C.G < 0.02f && C.B < 0.02f) << int32(Case.Mode) << ": the backdrop alone at " << Point.X << ", " << Point.Y;
		}
	}
}
