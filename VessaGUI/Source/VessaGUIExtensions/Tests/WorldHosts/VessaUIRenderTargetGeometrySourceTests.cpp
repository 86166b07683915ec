#include "WorldHosts/VessaUIRenderTargetGeometrySource.h"
#include "WorldHosts/VessaUIRenderTargetInteraction.h"

#include "Components/StaticMeshComponent.h"
#include "Core/VessaWidgetPresenterComponentBase.h"
#include "Engine/StaticMesh.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Event/VessaPointerEventData.h"
#include "Visuals/VessaImage.h"
#include "Materials/MaterialInterface.h"
#include "PrimitiveSceneProxy.h"
#include "SceneInterface.h"
#include "GameFramework/Actor.h"
#include "PhysicsEngine/BodySetup.h"
#include "PhysicsEngine/PhysicsSettings.h"
#include "UObject/ScriptClass.h"
#include "UObject/UnrealType.h"
#include "UserWidget/VessaUserWidget.h"
#include "UserWidget/VessaWidgetGeneratedClass.h"
#include "UserWidget/VessaWidgetTree.h"
#include "VessaExtensionsTestWorld.h"
#include "WorldHosts/VessaUIRenderTargetGeometrySourceSceneProxy.h"

#include <gtest/gtest.h>

namespace
{
using namespace VessaExtensionsTests;

// An actor with a geometry source in front of a canvas that renders into a W x H target.
class FGeometrySourceTest : public FExtensionsWorld
{
protected:
	void SetUp() override
	{
		FExtensionsWorld::SetUp();
		Actor = World->SpawnActor<AActor>();
		Source = Actor->CreateComponent<UVessaUIRenderTargetGeometrySource>();
		Actor->SetRootComponent(Source);
		Source->RegisterComponent();
	}
	void TearDown() override
	{
		UPhysicsSettings::Get()->bSupportUVFromHitResults = false;
		FExtensionsWorld::TearDown();
	}

	void ShowCanvas(int32 Width, int32 Height)
	{
		Target = NewObject<UTextureRenderTarget2D>(World);
		Target->InitAutoFormat(uint32(Width), uint32(Height));
		Canvas->SetRenderMode(EVessaRenderMode::RenderTarget);
		Canvas->SetRenderTarget(Target);
		Source->SetCanvas(Canvas);
	}

	void Cylinder(float Angle)
	{
		Source->SetGeometryMode(EVessaUIRenderTargetGeometryMode::Cylinder);
		Source->SetCylinderArcAngle(Angle);
	}

	FVector2D Trace(int32 Face, const FVector& Point, const FVector& Start, const FVector& End, bool& bOk)
	{
		FVector2D UV(-1, -1);
		bOk = Source->PerformLineTrace_Implementation(Face, Point, Start, End, UV);
		return UV;
	}

	AActor* Actor = nullptr;
	UVessaUIRenderTargetGeometrySource* Source = nullptr;
	UTextureRenderTarget2D* Target = nullptr;
};
}

TEST_F(FGeometrySourceTest, TheArcIsSplitByItsAngleAndTheAngleIsKeptWithinAHalfTurn)
{
	ShowCanvas(800, 600);
	struct FCase
	{
		float Set;
		float Stored;
		int32 Segments;
	};
	const FCase Cases[] = {
		{45.0f, 45.0f, 11},
		{90.0f, 90.0f, 18},
		{180.0f, 180.0f, 32},
		{200.0f, 180.0f, 32},
		{-400.0f, -180.0f, 32},
		{0.0f, 1.0f, 4},
	};
	Source->SetGeometryMode(EVessaUIRenderTargetGeometryMode::Cylinder);
	for (const FCase& Case : Cases)
	{
		Source->SetCylinderArcAngle(Case.Set);
		EXPECT_EQ(Source->GetCylinderArcAngle(), Case.Stored) << Case.Set;
		EXPECT_EQ(UVessaUIRenderTargetGeometrySource::GetCylinderSegmentCount(Case.Stored), Case.Segments) << Case.Set;
		EXPECT_EQ(Source->GetVertices().Num(), 2 * Case.Segments + 2) << Case.Set;
		EXPECT_EQ(Source->GetIndices().Num(), 6 * Case.Segments) << Case.Set;
	}
}

TEST_F(FGeometrySourceTest, TheArcStartsAndEndsOnTheOriginPlaneAndBulgesTowardItsSign)
{
	ShowCanvas(800, 600);
	for (const float Angle : {90.0f, -90.0f})
	{
		Cylinder(Angle);
		const TArray<FDynamicMeshVertex>& V = Source->GetVertices();
		const int32 Last = V.Num() - 1;
		const float Sagitta = Source->GetSurfaceDepth();
		EXPECT_GT(Sagitta, 0.0f);
		EXPECT_EQ(V[0].Position.X, 0.0f);
		EXPECT_NEAR(V[Last].Position.X, 0.0f, 1e-2);
		// The middle column of an even split lies on the axis of symmetry.
		const int32 Middle = (V.Num() / 2 - 1) / 2 * 2;
		EXPECT_NEAR(FMath::Abs(V[Middle].Position.X), Sagitta, 1.0) << Angle;
		EXPECT_GT(V[Middle].Position.X * Angle, 0.0f) << Angle;
		// Arc length W: the chord is shorter, and the bounds sit half the depth toward the bulge.
		EXPECT_LT(Source->GetSurfaceWidth(), 800.0f);
		const FBoxSphereBounds Bounds = Source->CalcBounds(FTransform::Identity);
		EXPECT_NEAR(Bounds.Origin.X, (Angle > 0 ? 0.5 : -0.5) * Sagitta, 1e-3) << Angle;
		EXPECT_NEAR(Bounds.BoxExtent.Y, Source->GetSurfaceWidth() * 0.5, 1e-3);
		// Half the 800 x 600 target's diagonal, no larger than the box's corner once transformed.
		EXPECT_NEAR(Bounds.SphereRadius, FMath::Min(500.0, Bounds.BoxExtent.Size()), 1e-6);
	}

	// Zero set on the property itself: a flat strip as wide as the chord of a 0.01-radian arc.
	Source->SetGeometryMode(EVessaUIRenderTargetGeometryMode::Plane);
	// Written as a property edit would, past the setter's clamp.
	const FProperty* Angle = Source->GetClass()->FindPropertyByName(FName(TEXT("CylinderArcAngle")));
	ASSERT_NE(Angle, nullptr);
	*Angle->ContainerPtrToValuePtr<float>(Source) = 0.0f;
	Source->SetGeometryMode(EVessaUIRenderTargetGeometryMode::Cylinder);
	for (const FDynamicMeshVertex& Vertex : Source->GetVertices())
	{
		EXPECT_EQ(Vertex.Position.X, 0.0f);
	}
	const float Chord = 2.0f * (800.0f / 0.01f) * std::sin(0.005f);
	EXPECT_NEAR(Source->GetVertices().Last().Position.Y - Source->GetVertices()[0].Position.Y, Chord, 0.05);
}

TEST_F(FGeometrySourceTest, ThePivotPutsThatPointOfThePictureAtTheOrigin)
{
	ShowCanvas(800, 600);
	struct FCase
	{
		FVector2D Pivot;
		int32 Corner;
	};
	// Vertex 0 is the bottom-left corner, vertex 3 the top-right one.
	const FCase Cases[] = {{FVector2D(0, 0), 0}, {FVector2D(1, 1), 3}};
	for (const FCase& Case : Cases)
	{
		Source->SetPivot(Case.Pivot);
		EXPECT_EQ(Source->GetVertices()[Case.Corner].Position, FVector3f(0, 0, 0));
	}
	Source->SetPivot(FVector2D(0.5, 0.5));
	EXPECT_EQ(Source->GetVertices()[3].Position, FVector3f(0, 400, 300));
	EXPECT_EQ(Source->GetIndices(), TArray<uint16>({0, 3, 2, 0, 1, 3}));
	// Simple collision: one box of the picture's size about its centre.
	UBodySetup* Setup = Source->GetBodySetup();
	ASSERT_NE(Setup, nullptr);
	ASSERT_EQ(Setup->AggGeom.BoxElems.Num(), 1);
	EXPECT_EQ(Setup->AggGeom.BoxElems[0].Y, 800.0f);
	EXPECT_EQ(Setup->AggGeom.BoxElems[0].Z, 600.0f);
}

TEST_F(FGeometrySourceTest, WithoutACanvasThereIsNothingToShowOrHit)
{
	EXPECT_EQ(Source->GetRenderTargetSize(), FIntPoint(2, 2));
	EXPECT_TRUE(Source->GetVertices().IsEmpty());
	EXPECT_EQ(Source->GetBodySetup(), nullptr);
	EXPECT_FALSE(Source->ContainsPhysicsTriMeshData(true));
	Source->SetWorldScale3D(FVector(1, 3, 5));
	EXPECT_EQ(Source->GetCollisionShape(0.0f).GetBox(), FVector(0.01, 3, 5));
	EXPECT_EQ(Source->GetCollisionShape(-10.0f).GetBox(), FVector(0, 0, 0));

	// Begun with the world, a rebuild keeps retrying on tween updates until a canvas turns up.
	ASSERT_NE(Source->GetPendingRebuild(), nullptr);
	Frame();
	EXPECT_NE(Source->GetPendingRebuild(), nullptr);
	Target = NewObject<UTextureRenderTarget2D>(World);
	Target->InitAutoFormat(64, 32);
	Canvas->SetRenderMode(EVessaRenderMode::RenderTarget);
	Canvas->SetRenderTarget(Target);
	Source->SetCanvas(Canvas);
	Frame();
	EXPECT_EQ(Source->GetPendingRebuild(), nullptr);
	EXPECT_EQ(Source->GetRenderTargetSize(), FIntPoint(64, 32));
	EXPECT_TRUE(Source->ContainsPhysicsTriMeshData(true));

	// The target removed: the canvas is forgotten.
	Source->OnCanvasRenderTargetChanged(nullptr);
	Canvas->SetRenderTarget(nullptr);
	EXPECT_EQ(Source->GetRenderTargetSize(), FIntPoint(2, 2));
}

TEST_F(FGeometrySourceTest, TheSurfaceFollowsItsCanvasTargetUntilTheCanvasGoes)
{
	StartTree(Root);
	ShowCanvas(800, 600);
	Source->SetMaterial(0, UMaterial::GetDefaultMaterial(MD_Surface));
	UMaterialInstanceDynamic* Instance = Source->GetMaterialInstance();
	ASSERT_NE(Instance, nullptr);
	const auto MainTexture = [Instance] {
		UTexture* Texture = nullptr;
		return Instance->GetTextureParameterValue(FName(TEXT("MainTexture")), Texture) ? Texture : nullptr;
	};
	EXPECT_EQ(MainTexture(), Target);
	// Vertex 3 is the top-right corner: half the target's pixels each way from the centre.
	const auto TopRight = [this] { return Source->GetVertices()[3].Position; };
	EXPECT_EQ(TopRight(), FVector3f(0, 400, 300));

	UTextureRenderTarget2D* Replacement = NewObject<UTextureRenderTarget2D>(World);
	Replacement->InitAutoFormat(256, 128);
	Canvas->SetRenderTarget(Replacement);
	EXPECT_EQ(MainTexture(), Replacement);
	EXPECT_EQ(TopRight(), FVector3f(0, 128, 64));

	// Redrawn, the target is resized to the 400 x 400 canvas, and the surface with it.
	Canvas->SetRenderTargetUpdateMode(EVessaCanvasRenderTargetUpdateMode::Always);
	Frame();
	ASSERT_EQ(Replacement->SizeX, 400);
	EXPECT_EQ(TopRight(), FVector3f(0, 200, 200));

	// Shown elsewhere, the first canvas's changes no longer reach it.
	UVessaWidget* OtherRoot = MakeWidget(World, TEXT("OtherRoot"));
	StartTree(OtherRoot);
	UVessaCanvas* Other = OtherRoot->AddCanvasComponent();
	OtherRoot->SetWidth(50.0f);
	OtherRoot->SetHeight(50.0f);
	Other->SetRenderMode(EVessaRenderMode::RenderTarget);
	UTextureRenderTarget2D* OtherTarget = NewObject<UTextureRenderTarget2D>(World);
	OtherTarget->InitAutoFormat(32, 16);
	Other->SetRenderTarget(OtherTarget);
	Source->SetCanvas(Other);
	EXPECT_FALSE(Canvas->OnRenderTargetChanged.IsBoundToObject(Source));
	EXPECT_EQ(TopRight(), FVector3f(0, 16, 8));
	Canvas->SetRenderTarget(Target);
	EXPECT_EQ(TopRight(), FVector3f(0, 16, 8));
	EXPECT_EQ(Source->GetCanvas(), Other);

	// Torn down, the canvas is forgotten and the texture let go.
	ASSERT_NE(MainTexture(), nullptr);
	Other->DestroyComponent();
	EXPECT_EQ(Source->GetCanvas(), nullptr);
	EXPECT_EQ(Source->GetRenderTargetSize(), FIntPoint(2, 2));
	EXPECT_EQ(MainTexture(), nullptr);
}

// A canvas set directly that loses its target is let go for good: it is no longer heard, and a
// later target of it does not reach the surface.
TEST_F(FGeometrySourceTest, ACanvasGivenDirectlyThatLosesItsTargetIsNoLongerHeard)
{
	StartTree(Root);
	ShowCanvas(800, 600);
	Source->SetMaterial(0, UMaterial::GetDefaultMaterial(MD_Surface));
	UMaterialInstanceDynamic* Instance = Source->GetMaterialInstance();
	ASSERT_NE(Instance, nullptr);
	ASSERT_TRUE(Canvas->OnRenderTargetChanged.IsBoundToObject(Source));
	Canvas->SetRenderTarget(nullptr);
	EXPECT_EQ(Source->GetCanvas(), nullptr);
	EXPECT_FALSE(Canvas->OnRenderTargetChanged.IsBoundToObject(Source));
	UTextureRenderTarget2D* Later = NewObject<UTextureRenderTarget2D>(World);
	Later->InitAutoFormat(64, 32);
	Canvas->SetRenderTarget(Later);
	UTexture* Shown = nullptr;
	EXPECT_FALSE(Instance->GetTextureParameterValue(FName(TEXT("MainTexture")), Shown) && Shown) << "the surface shows no canvas";
	EXPECT_EQ(Source->GetRenderTargetSize(), FIntPoint(2, 2));
}

TEST_F(FGeometrySourceTest, ACanvasFoundThroughThePresenterStaysFollowedWhenFoundAgain)
{
	AVessaWorldWidgetActor* Host = World->SpawnActor<AVessaWorldWidgetActor>();
	ASSERT_NE(Host, nullptr);
	auto* Class = static_cast<UVessaWidgetGeneratedClass*>(UE::CoreUObject::CreateScriptClass(
		UVessaUserWidget::StaticClass(), TEXT("WBP_GeometrySourceScreen"), nullptr, UVessaWidgetGeneratedClass::StaticClass()));
	UVessaWidgetTree* Tree = NewObject<UVessaWidgetTree>(Class, FName(TEXT("WidgetTree")), RF_ArchetypeObject);
	Class->WidgetTree = Tree;
	Tree->RootWidget = NewObject<UVessaWidget>(Tree, UVessaWidget::StaticClass(), FName(TEXT("Root")), RF_ArchetypeObject);
	Host->GetWidgetComponent()->SetWidgetClass(Class);
	UVessaCanvas* Shown = Host->GetWidgetComponent()->GetLoadedCanvas();
	ASSERT_NE(Shown, nullptr);
	Shown->SetRenderMode(EVessaRenderMode::RenderTarget);
	Target = NewObject<UTextureRenderTarget2D>(World);
	Target->InitAutoFormat(200, 100);
	Shown->SetRenderTarget(Target);

	Source->TargetWidgetPresenter.HelperActor = Host;
	ASSERT_EQ(Source->GetCanvas(), Shown);
	const auto ShowTarget = [this, Shown](int32 Width, int32 Height) {
		UTextureRenderTarget2D* Next = NewObject<UTextureRenderTarget2D>(World);
		Next->InitAutoFormat(uint32(Width), uint32(Height));
		Shown->SetRenderTarget(Next);
		return Source->GetVertices()[3].Position;
	};
	EXPECT_EQ(ShowTarget(64, 32), FVector3f(0, 32, 16));

	// Without a target the canvas is let go; the next target finds it again and keeps it followed.
	Shown->SetRenderTarget(nullptr);
	EXPECT_EQ(Source->GetRenderTargetSize(), FIntPoint(2, 2));
	EXPECT_EQ(ShowTarget(16, 8), FVector3f(0, 8, 4));
	EXPECT_EQ(Source->GetCanvas(), Shown);
	EXPECT_EQ(ShowTarget(40, 20), FVector3f(0, 20, 10));
}

TEST_F(FGeometrySourceTest, APlaneHitMapsToTheCanvasPositionUnderIt)
{
	ShowCanvas(800, 600);
	Source->SetWorldLocation(FVector(100, 0, 0));
	struct FCase
	{
		FVector Local;
		FVector2D UV;
	};
	const FCase Cases[] = {
		{FVector(0, 0, 0), FVector2D(0.5, 0.5)},
		{FVector(0, 400, 300), FVector2D(1, 1)},
		{FVector(0, -400, -300), FVector2D(0, 0)},
		{FVector(0, 200, 0), FVector2D(0.75, 0.5)},
	};
	for (const FCase& Case : Cases)
	{
		bool bOk = false;
		const FVector2D UV = Trace(-1, Case.Local + FVector(100, 0, 0), FVector::ZeroVector, FVector::ZeroVector, bOk);
		EXPECT_TRUE(bOk);
		EXPECT_NEAR(UV.X, Case.UV.X, 1e-9) << TCHAR_TO_UTF8(*Case.Local.ToString());
		EXPECT_NEAR(UV.Y, Case.UV.Y, 1e-9) << TCHAR_TO_UTF8(*Case.Local.ToString());
	}
}

TEST_F(FGeometrySourceTest, CylinderTracesTakeTheNearerCrossingAndTheBackOnlyWhenAllowed)
{
	ShowCanvas(800, 600);
	Cylinder(90.0f);
	const float Depth = Source->GetSurfaceDepth();
	bool bOk = false;

	// From the front (the -X side, inside the arc) through the middle, 10 units right of centre:
	// the arc runs nearly along Y there, so u moves by about 10 / W.
	FVector2D UV = Trace(-1, FVector::ZeroVector, FVector(-1000, 10, 0), FVector(1000, 10, 0), bOk);
	ASSERT_TRUE(bOk);
	EXPECT_NEAR(UV.X, 0.5125, 1e-3);
	EXPECT_NEAR(UV.Y, 0.5, 1e-6);

	// From behind (+X): refused until the back answers too.
	Trace(-1, FVector::ZeroVector, FVector(1000, 10, 0), FVector(-1000, 10, 0), bOk);
	EXPECT_FALSE(bOk);
	Source->SetEnableInteractOnBackside(true);
	UV = Trace(-1, FVector::ZeroVector, FVector(1000, 10, 0), FVector(-1000, 10, 0), bOk);
	EXPECT_TRUE(bOk);
	EXPECT_NEAR(UV.X, 0.5125, 1e-3);

	// A line along Y inside the bulge crosses the arc twice (it starts behind one of the two
	// crossings, so the back must answer); the crossing nearer its start wins.
	const FVector Start(Depth * 0.5, -1000, 150);
	const FVector End(Depth * 0.5, 1000, 150);
	UV = Trace(-1, FVector::ZeroVector, Start, End, bOk);
	ASSERT_TRUE(bOk);
	EXPECT_LT(UV.X, 0.5);
	UV = Trace(-1, FVector::ZeroVector, End, Start, bOk);
	ASSERT_TRUE(bOk);
	EXPECT_GT(UV.X, 0.5);
	EXPECT_NEAR(UV.Y, 0.75, 1e-6);
	Source->SetEnableInteractOnBackside(false);

	// A line parallel to the surface, outside the strip's height, and a face that does not exist.
	Trace(-1, FVector::ZeroVector, FVector(-1000, 0, 700), FVector(1000, 0, 700), bOk);
	EXPECT_FALSE(bOk);
	Trace(Source->GetIndices().Num() / 3, FVector::ZeroVector, FVector::ZeroVector, FVector::ZeroVector, bOk);
	EXPECT_FALSE(bOk);
}

TEST_F(FGeometrySourceTest, AFaceOfTheComplexCollisionMapsToTheSamePlaceAsTheLine)
{
	ShowCanvas(800, 600);
	Cylinder(120.0f);
	Source->SetWorldLocation(FVector(0, 50, 20));
	FCollisionQueryParams Params(FName(TEXT("Test")), true);
	Params.bReturnFaceIndex = true;
	const FVector Start(-1000, 180, 80);
	const FVector End(1000, 180, 80);
	FHitResult Hit;
	ASSERT_TRUE(Source->LineTraceComponent(Hit, Start, End, Params));
	ASSERT_GE(Hit.FaceIndex, 0);
	bool bByFace = false;
	bool bByLine = false;
	const FVector2D ByFace = Trace(Hit.FaceIndex, Hit.Location, Start, End, bByFace);
	const FVector2D ByLine = Trace(-1, Hit.Location, Start, End, bByLine);
	ASSERT_TRUE(bByFace && bByLine);
	EXPECT_NEAR(ByFace.X, ByLine.X, 1e-4);
	EXPECT_NEAR(ByFace.Y, ByLine.Y, 1e-4);
	EXPECT_NEAR(ByFace.Y, 0.6, 1e-4);
}

TEST_F(FGeometrySourceTest, OnAStaticMeshTheHitsUVsNeedTheProjectSetting)
{
	ShowCanvas(800, 600);
	// A 2 x 2 quad facing -X, its UVs running with Y and down Z.
	UStaticMesh* Mesh = NewObject<UStaticMesh>(World);
	Mesh->Positions = {FVector3f(0, -1, -1), FVector3f(0, 1, -1), FVector3f(0, -1, 1), FVector3f(0, 1, 1)};
	Mesh->Indices = {0, 3, 2, 0, 1, 3};
	Mesh->UVChannels = {{FVector2D(0, 1), FVector2D(1, 1), FVector2D(0, 0), FVector2D(1, 0)}};
	UStaticMeshComponent* MeshComponent = Actor->CreateComponent<UStaticMeshComponent>();
	MeshComponent->SetStaticMesh(Mesh);
	MeshComponent->RegisterComponent();
	Source->AttachToComponent(MeshComponent, FAttachmentTransformRules::KeepRelativeTransform);
	Source->SetGeometryMode(EVessaUIRenderTargetGeometryMode::StaticMesh);
	EXPECT_TRUE(Source->GetVertices().IsEmpty());
	EXPECT_FALSE(Source->ContainsPhysicsTriMeshData(true));
	EXPECT_EQ(Source->CalcBounds(FTransform::Identity).BoxExtent, FVector(0, 0, 0));

	bool bOk = true;
	Trace(-1, FVector::ZeroVector, FVector(-5, 0.5, 0.5), FVector(5, 0.5, 0.5), bOk);
	EXPECT_FALSE(bOk) << "UVs of hits are off by default";
	UPhysicsSettings::Get()->bSupportUVFromHitResults = true;
	const FVector2D UV = Trace(-1, FVector::ZeroVector, FVector(-5, 0.5, 0.5), FVector(5, 0.5, 0.5), bOk);
	ASSERT_TRUE(bOk);
	EXPECT_NEAR(UV.X, 0.75, 1e-6);
	EXPECT_NEAR(UV.Y, 0.75, 1e-6);
}

TEST_F(FGeometrySourceTest, ARebuildOfTheSameCountsReachesTheProxyInPlaceAndOtherCountsMakeANewOne)
{
	ASSERT_NE(World->Scene, nullptr);
	Source->SetMaterial(0, UMaterial::GetDefaultMaterial(MD_Surface));
	ShowCanvas(800, 600);
	Cylinder(45.0f);
	Source->RecreateRenderState();
	FlushRenderingCommands();
	const auto* Proxy = static_cast<const FPrimitiveSceneProxy*>(Source->SceneProxy);
	ASSERT_NE(Proxy, nullptr);
	Source->ClearRenderDirtyFlags();

	// Another pivot moves every vertex but keeps the counts: no new proxy is asked for, the new
	// positions reach the one there is.
	const FVector3f Before = Source->GetVertices()[3].Position;
	Source->SetPivot(FVector2D(0, 0));
	EXPECT_FALSE(Source->IsRenderStateDirty());
	Source->SendRenderUpdates();
	FlushRenderingCommands();
	ASSERT_EQ(Source->SceneProxy, Proxy);
	const FVessaUIGeometrySourceSection* Section = static_cast<const FVessaUIRenderTargetGeometrySourceSceneProxy*>(Proxy)->GetSection();
	ASSERT_NE(Section, nullptr);
	EXPECT_EQ(Section->VertexBuffers.PositionVertexBuffer.VertexPosition(3), Source->GetVertices()[3].Position);
	EXPECT_NE(Source->GetVertices()[3].Position, Before);

	// Another segment count does.
	Source->SetCylinderArcAngle(180.0f);
	EXPECT_TRUE(Source->IsRenderStateDirty());
}

TEST_F(FGeometrySourceTest, ANestedRaycastFindsTheCanvasWidgetUnderTheWorldHit)
{
	ShowCanvas(400, 400);
	UVessaWidget* Panel = nullptr;
	UVessaImage* Image = MakeVisual<UVessaImage>(400.0f, 400.0f, &Panel, TEXT("Panel"));
	Image->SetRaycastTarget(true);
	UVessaUIRenderTargetInteraction* Interaction = Actor->CreateComponent<UVessaUIRenderTargetInteraction>();
	Interaction->RegisterComponent();
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>(World);

	// The world ray met the picture a quarter from its left and a quarter from its top.
	FVessaPointerRaycastResult Outer;
	Outer.RayOrigin = FVector(-500, -100, 100);
	Outer.RayDirection = FVector(1, 0, 0);
	Outer.Hit.FaceIndex = -1;
	Outer.Hit.Location = FVector(0, -100, 100);
	FVessaPointerRaycastResult Nested;
	ASSERT_TRUE(Interaction->RaycastNested(Outer, Data, Nested));
	EXPECT_EQ(Interaction->GetLineTraceSource(), Source);
	EXPECT_EQ(Interaction->GetTargetCanvas(), Canvas);
	EXPECT_EQ(Nested.Raycaster.Get(), Interaction);
	EXPECT_NEAR(Nested.RayDirection.Size(), 1.0, 1e-9);
	EXPECT_EQ(Nested.Hit.GetWidget(), Panel);
	EXPECT_TRUE(Nested.HitWidgets.Contains(Panel));

	// Mapped beyond the picture's right edge: the ray passes beside the panel, and the answer is
	// still yes, with the ray and no target.
	Outer.Hit.Location = FVector(0, 280, 100);
	ASSERT_TRUE(Interaction->RaycastNested(Outer, Data, Nested));
	EXPECT_EQ(Nested.Hit.GetWidget(), nullptr);
	EXPECT_TRUE(Nested.HitWidgets.IsEmpty());
	EXPECT_EQ(Nested.Raycaster.Get(), Interaction);

	// A world hit the surface cannot map (a face the plane ignores still maps; a cylinder face
	// that does not exist does not) leaves the event system's own result.
	Cylinder(90.0f);
	Outer.Hit.FaceIndex = 100000;
	EXPECT_FALSE(Interaction->RaycastNested(Outer, Data, Nested));
}

TEST(FVessaUIRenderTargetInteraction, EveryPointerHandlerAnswersTheBubbleSetting)
{
	UVessaUIRenderTargetInteraction* Interaction = NewObject<UVessaUIRenderTargetInteraction>();
	for (const bool bBubble : {false, true})
	{
		Interaction->bAllowEventBubbleUp = bBubble;
		EXPECT_EQ(Interaction->OnPointerExit_Implementation(nullptr), bBubble);
		EXPECT_EQ(Interaction->OnPointerEnter_Implementation(nullptr), bBubble);
		EXPECT_EQ(Interaction->OnPointerUp_Implementation(nullptr), bBubble);
		EXPECT_EQ(Interaction->OnPointerDown_Implementation(nullptr), bBubble);
		EXPECT_EQ(Interaction->OnPointerDoubleClick_Implementation(nullptr), bBubble);
		EXPECT_EQ(Interaction->OnPointerScroll_Implementation(nullptr), bBubble);
	}
	// Without a source on an actor there is nothing to continue into.
	FVessaPointerRaycastResult Out;
	EXPECT_FALSE(Interaction->RaycastNested(FVessaPointerRaycastResult(), nullptr, Out));
}
