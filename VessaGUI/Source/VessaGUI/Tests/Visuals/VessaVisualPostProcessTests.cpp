/*
 * Drives a post-process visual on the game thread and checks what reaches its render proxy, its
 * automatic render target and its hit tests. The fixture builds a started widget tree; a test
 * changes a widget, the canvas or the visual, rebuilds the geometry where that matters, and then
 * reads the result. Proxy state is written by queued render commands, so it is read after a flush.
 * Render command logging and the texture size limit are global, so the tests that change them set
 * them back.
 */
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Event/VessaBaseRaycaster.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "TextureResource.h"
#include "Visuals/VessaVisualPostProcess.h"
#include "VessaTestPostProcess.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

using VessaWidgetTests::MakeWidget;

namespace
{
// A 300 x 200 root with a canvas and a 100 x 100 child at (0, 20, 10) that carries the effect.
struct FEffectFixture
{
	FEffectFixture()
	{
		Root = MakeWidget(nullptr, TEXT("Root"));
		Root->SetWidth(300.0f);
		Root->SetHeight(200.0f);
		Canvas = Root->AddCanvasComponent();
		Child = MakeWidget(nullptr, TEXT("Effect"));
		Root->AddChild(Child);
		Child->SetWidth(100.0f);
		Child->SetHeight(100.0f);
		Child->SetRelativeLocation(FVector(0.0, 20.0, 10.0));
		// The cast is unchecked and relies on CreateNewVisual making an object of the class passed
		// to it.
		Visual = static_cast<UTestPostProcess*>(Child->CreateNewVisual(UTestPostProcess::StaticClass()));
		// The tree is started last, once the sizes, the canvas and the visual are all in place.
		VessaWidgetTests::StartTree(Root);
	}
	// Commands still queued by a test run here, before the next test begins.
	~FEffectFixture() { FlushRenderingCommands(); }

	FTestEffectProxy* Proxy()
	{
		// The proxy's fields are filled in by render commands, so the queue is emptied before the
		// game thread looks at them.
		FlushRenderingCommands();
		return static_cast<FTestEffectProxy*>(Visual->GetRenderProxy().Get());
	}

	UVessaWidget* Root = nullptr;
	UVessaWidget* Child = nullptr;
	UVessaCanvas* Canvas = nullptr;
	UTestPostProcess* Visual = nullptr;
};
}

TEST(VessaVisualPostProcess, QuadCoversTheWidgetOrTheRootCanvasAndReachesTheProxy)
{
	FEffectFixture F;
	F.Visual->SetColor(FColor(255, 0, 0, 200));
	F.Visual->SetTintStrength(0.25f);
	// Logging starts before the proxy is asked for, so the commands from that call and from the
	// geometry update both land in the log.
	SetRenderCommandLogging(true);
	F.Visual->GetRenderProxy();
	F.Visual->UpdateGeometry();
	FlushRenderingCommands();
	const TArray<FString> Log = TakeRenderCommandLog();
	SetRenderCommandLogging(false);
	for (const TCHAR* Name : {TEXT("FVessaPostProcess_UpdateData"), TEXT("FVessaPostProcess_UpdateMaskTexture"), TEXT("FVessaPostProcess_UpdateRenderTarget")})
	{
		EXPECT_TRUE(Log.Contains(FString(Name))) << TCHAR_TO_UTF8(Name);
	}

	const FVessaUIGeometry& G = *F.Visual->GetGeometry();
	ASSERT_EQ(G.LocalVertices.Num(), 4);
	// Corners run bottom left, bottom right, top left, top right, with Y to the right and Z up. V
	// runs downwards, so the bottom corners have V = 1.
	const FVector3f Local[4] = {FVector3f(0, -50, -50), FVector3f(0, 50, -50), FVector3f(0, -50, 50), FVector3f(0, 50, 50)};
	const FVector2f UVs[4] = {FVector2f(0, 1), FVector2f(1, 1), FVector2f(0, 0), FVector2f(1, 0)};
	for (int32 i = 0; i < 4; ++i)
	{
		EXPECT_EQ(G.LocalVertices[i].Position, Local[i]) << i;
		EXPECT_EQ(G.VertexAttributes[i].UV0, UVs[i]) << i;
		EXPECT_EQ(G.VertexAttributes[i].Position, Local[i] + FVector3f(0, 20, 10)) << "in the canvas's space: " << i;
		EXPECT_EQ(G.VertexAttributes[i].Color, F.Visual->GetFinalColor()) << i;
	}
	EXPECT_TRUE(F.Visual->ShouldDraw());

	FTestEffectProxy* P = F.Proxy();
	ASSERT_NE(P, nullptr);
	ASSERT_EQ(P->RegionVertices.Num(), 4);
	// The region quad spans -1 to 1 on both axes, whatever the size of the widget.
	EXPECT_EQ(P->RegionVertices[0].Position, FVector3f(-1, -1, 0));
	EXPECT_EQ(P->RegionVertices[3].Position, FVector3f(1, 1, 0));
	// Extra carries the same corner in the canvas's space: 50 + 20 = 70 across and 50 + 10 = 60
	// up.
	EXPECT_EQ(P->RegionVertices[3].Extra, FVector3f(0, 70, 60));
	ASSERT_EQ(P->MeshVertices.Num(), 4);
	EXPECT_EQ(P->MeshVertices[1].UV0, FVector2f(1, 1));
	EXPECT_EQ(P->PixelSize, FVector2f(100, 100));
	// The colour's own alpha of 200 does not show up here; the fourth component is the tint
	// strength.
	EXPECT_EQ(P->TintColor, FVector4f(1.0f, 0.0f, 0.0f, 0.25f)) << "linear red, the strength as alpha";
	EXPECT_EQ(P->bFullTarget, 0);
	// The 100 x 100 quad moved by (20, 10) runs from -50 + 20 = -30 to 70 in Y and from -50 + 10 =
	// -40 to 60 in Z.
	EXPECT_EQ(P->Bounds.Min, FVector(0, -30, -40));
	EXPECT_EQ(P->Bounds.Max, FVector(0, 70, 60));

	// The full size covers the root canvas's widget instead.
	F.Visual->SetUseFullSize(true);
	EXPECT_EQ(F.Visual->GetEffectAreaWidget(), F.Root);
	F.Visual->UpdateGeometry();
	// G is a reference to the visual's geometry, so it shows the rebuilt quad: half of 300 x 200
	// on either side of the centre.
	EXPECT_EQ(G.LocalVertices[0].Position, FVector3f(0, -150, -100));
	EXPECT_EQ(G.LocalVertices[3].Position, FVector3f(0, 150, 100));
	EXPECT_EQ(G.VertexAttributes[0].UV0, FVector2f(0, 1)) << "a positions-only rebuild keeps the UVs";
	FVector2D Min, Max;
	F.Visual->GetLocalRect(Min, Max);
	EXPECT_EQ(Min, FVector2D(-150, -100));
	EXPECT_EQ(Max, FVector2D(150, 100));
	EXPECT_EQ(F.Proxy()->bFullTarget, 1);
	EXPECT_EQ(F.Proxy()->PixelSize, FVector2f(300, 200));

	// Disabled, the canvas leaves it out.
	F.Visual->SetEnabled(false);
	EXPECT_FALSE(F.Visual->ShouldDraw());
}

// A mask texture that comes or goes above the effect changes what its quad samples on the render
// side: the quad's UVs are sent again, not only the batched draw calls refreshed.
TEST(VessaVisualPostProcess, AMaskTextureChangeAboveTheEffectSendsItsQuadAgain)
{
	FEffectFixture F;
	F.Visual->UpdateGeometry();
	// The update has to leave no flag set, or the check at the end could pass on one that was
	// there before the mask changed.
	ASSERT_EQ(F.Visual->GetEffectDirtyFlags(), 0);
	// This is a copy; the edits below take effect when SetClipMask hands it back.
	FVessaClipMask Mask = F.Root->GetClipMask();
	Mask.Source = EVessaClipMaskSource::Texture;
	Mask.Texture = VessaWidgetTests::MakeCoordinateTexture(4, 4);
	F.Root->SetClipMask(Mask);
	EXPECT_NE(F.Visual->GetEffectDirtyFlags() & UVessaVisualPostProcess::EffectDirtyUVs, 0);
}

TEST(VessaVisualPostProcess, TintStrengthIsKeptBetweenZeroAndOne)
{
	FEffectFixture F;
	struct FCase
	{
		float In;
		float Stored;
	};
	// Values beyond either end are clamped and one inside the range is stored unchanged.
	for (const FCase& C : {FCase{1.5f, 1.0f}, FCase{-2.0f, 0.0f}, FCase{0.5f, 0.5f}})
	{
		F.Visual->SetTintStrength(C.In);
		EXPECT_EQ(F.Visual->GetTintStrength(), C.Stored) << C.In;
	}
}

TEST(VessaVisualPostProcess, AutomaticTargetFollowsTheWidgetSizeWithinTheBackEndLimit)
{
	FEffectFixture F;
	F.Visual->GetRenderProxy();
	F.Visual->SetRenderType(EVessaBackgroundBlurRenderType::RenderTarget);
	// Switching the render type does not create the target by itself; a later size change does.
	EXPECT_EQ(F.Visual->GetAutoOutputRenderTarget(), nullptr) << "no target before a size or transform notice";
	EXPECT_FALSE(F.Proxy()->OutputTarget.IsValid());

	// Narrower than one unit: none.
	F.Child->SetWidth(0.5f);
	EXPECT_EQ(F.Visual->GetAutoOutputRenderTarget(), nullptr);

	const int32 SavedMax = GMaxTextureDimensions;
	// The limit is lowered to 256 so that a height of 1000 exceeds it without a huge texture being
	// made.
	GMaxTextureDimensions = 256;
	F.Child->SetWidth(200.0f);
	F.Child->SetHeight(1000.0f);
	// Restored before the assertions, because a failing ASSERT returns from the test and would
	// leave the low limit in force for later ones.
	GMaxTextureDimensions = SavedMax;
	UTextureRenderTarget2D* Target = F.Visual->GetAutoOutputRenderTarget();
	ASSERT_NE(Target, nullptr);
	// Being owned by the visual is what marks a target as an inner one, the kind that PostLoad
	// drops.
	EXPECT_EQ(Target->GetOuter(), F.Visual);
	EXPECT_EQ(Target->SizeX, 200);
	EXPECT_EQ(Target->SizeY, 256) << "clamped to the back end's largest texture";
	EXPECT_EQ(Target->GetFormat(), PF_B8G8R8A8);
	EXPECT_EQ(Target->AddressX, TA_Clamp);
	EXPECT_EQ(Target->AddressY, TA_Clamp);
	EXPECT_EQ(Target->ClearColor, FLinearColor(0, 0, 0, 0));
	FTestEffectProxy* P = F.Proxy();
	ASSERT_TRUE(P->OutputTarget.IsValid());
	EXPECT_EQ(P->OutputTarget->GetSizeXY(), FIntPoint(200, 256));

	// A full-size effect draws to the screen, whatever its render type.
	F.Visual->SetUseFullSize(true);
	F.Visual->MarkAllDirty();
	EXPECT_FALSE(F.Proxy()->OutputTarget.IsValid());
}

// A widget resized while the effect drew to the screen leaves no target behind; a change of its
// canvas's settings makes or resizes the one it draws into now.
TEST(VessaVisualPostProcess, ACanvasSettingChangeMakesOrResizesTheAutomaticTarget)
{
	FEffectFixture F;
	F.Visual->UpdateGeometry();
	// The effect still draws to the screen here, so the new width makes no target, and neither
	// does the switch of type that follows.
	F.Child->SetWidth(160.0f);
	F.Visual->SetRenderType(EVessaBackgroundBlurRenderType::RenderTarget);
	ASSERT_EQ(F.Visual->GetAutoOutputRenderTarget(), nullptr);
	int32 Heard = 0;
	F.Visual->OnOutputRenderTargetChanged.AddLambda([&Heard](UVessaVisualPostProcess*) { ++Heard; });

	// A new trace channel stands for any canvas setting: the notice makes the missing target at
	// the widget's current size, 160 x 100.
	F.Canvas->SetTraceChannel(1);
	UTextureRenderTarget2D* Target = F.Visual->GetAutoOutputRenderTarget();
	ASSERT_NE(Target, nullptr);
	EXPECT_EQ(FIntPoint(Target->SizeX, Target->SizeY), FIntPoint(160, 100));
	EXPECT_EQ(Heard, 1);
	EXPECT_NE(F.Visual->GetRenderDirtyFlags() & UVessaVisual::RenderDirtyTransform, 0);

	F.Visual->SetRenderType(EVessaBackgroundBlurRenderType::Screen);
	// Resized while drawing to the screen, the widget becomes 80 x 40 but the target stays at 160
	// x 100, even after the switch back.
	F.Child->SetWidth(80.0f);
	F.Child->SetHeight(40.0f);
	F.Visual->SetRenderType(EVessaBackgroundBlurRenderType::RenderTarget);
	EXPECT_EQ(FIntPoint(Target->SizeX, Target->SizeY), FIntPoint(160, 100));
	// Clears the transform flag left by the changes above, so that the next check can tell whether
	// the canvas call raised it.
	F.Visual->UpdateGeometry();
	const int32 HeardBefore = Heard;
	// The channel is already 1, so no notice goes out: the target keeps its old size and the flag
	// stays clear.
	F.Canvas->SetTraceChannel(1);
	EXPECT_EQ(FIntPoint(Target->SizeX, Target->SizeY), FIntPoint(160, 100)) << "the channel it has";
	EXPECT_EQ(F.Visual->GetRenderDirtyFlags() & UVessaVisual::RenderDirtyTransform, 0);
	F.Canvas->SetTraceChannel(2);
	EXPECT_EQ(F.Visual->GetAutoOutputRenderTarget(), Target) << "the same target, resized";
	// A real change of channel brings the target to the size the widget took on earlier.
	EXPECT_EQ(FIntPoint(Target->SizeX, Target->SizeY), FIntPoint(80, 40));
	EXPECT_GT(Heard, HeardBefore);
}

TEST(VessaVisualPostProcess, ReleaseOnDestructionAndStaleInnerTargetsDroppedOnLoad)
{
	// Held weakly, so the test does not keep the proxy alive itself, and declared outside the
	// block so that it can be checked after the fixture is gone.
	TWeakPtr<FVessaPostProcessRenderElementProxy> Weak;
	{
		FEffectFixture F;
		Weak = F.Visual->GetRenderProxy();
		SetRenderCommandLogging(true);
		F.Visual->ConditionalBeginDestroy();
		// The release is a render command too; without the flush, the check on the weak pointer
		// would depend on timing.
		FlushRenderingCommands();
		EXPECT_TRUE(TakeRenderCommandLog().Contains(FString(TEXT("FVessaPostProcess_ReleaseRenderProxy"))));
		SetRenderCommandLogging(false);
		EXPECT_FALSE(F.Visual->GetRenderProxyHandle().IsValid());
	}
	EXPECT_FALSE(Weak.IsValid()) << "the last reference went on the render thread";

	FEffectFixture F;
	// The two targets differ in their outer alone: the visual owns the first and the transient
	// package the second.
	UTextureRenderTarget2D* Inner = NewObject<UTextureRenderTarget2D>(F.Visual);
	UTextureRenderTarget2D* Outside = NewObject<UTextureRenderTarget2D>(GetTransientPackage());
	F.Visual->SetOutputRenderTargetForTest(Inner);
	F.Visual->PostLoad();
	EXPECT_EQ(F.Visual->GetOutputRenderTarget(), nullptr);
	F.Visual->SetOutputRenderTargetForTest(Outside);
	F.Visual->PostLoad();
	// A target from outside the visual survives the same PostLoad call that cleared the inner one.
	EXPECT_EQ(F.Visual->GetOutputRenderTarget(), Outside);
}

TEST(VessaVisualPostProcess, MeshRaycastsHitItsQuad)
{
	FEffectFixture F;
	// A mesh trace tests the built triangles, so the quad has to exist first.
	F.Visual->UpdateGeometry();
	F.Visual->SetRaycastType(EVessaVisualRaycastType::Mesh);
	struct FCase
	{
		double Y, Z;
		bool bHit;
	};
	// The child covers Y from -30 to 70 and Z from -40 to 60, so the first two points lie inside
	// and Y = 75 is just past the right edge.
	for (const FCase& C : {FCase{30.0, 0.0, true}, FCase{60.0, 40.0, true}, FCase{75.0, 10.0, false}})
	{
		FVessaUIHitResult Hit;
		EXPECT_EQ(F.Visual->LineTraceUI(Hit, FVector(-10.0, C.Y, C.Z), FVector(10.0, C.Y, C.Z)), C.bHit) << C.Y << ", " << C.Z;
	}
}
