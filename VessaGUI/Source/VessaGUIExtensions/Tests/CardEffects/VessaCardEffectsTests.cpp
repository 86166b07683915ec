// The tilt card and the holo foil on a real widget, following a pointer of the world's input
// users whose ray a test raycaster gives.
#include "CardEffects/VessaHoloFoil.h"
#include "CardEffects/VessaPointerLight.h"
#include "CardEffects/VessaTiltCard.h"
#include "Event/VessaBaseRaycaster.h"
#include "Event/VessaPointerEventData.h"
#include "Misc/PackageName.h"
#include "Shapes/VessaRectBlock.h"
#include "VessaExtensionsTestWorld.h"
#include "VessaGUIExtensionsModule.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"
#include "Visuals/VessaTexture.h"

#include <cstdlib>

namespace VessaCardEffectsTests
{
// The pointer device: the ray it gives is set by the test.
class UVessaCardTestRaycaster : public UVessaBaseRaycaster
{
	UCLASS_BODY(UVessaCardTestRaycaster, UVessaBaseRaycaster, VessaGUIExtensionsTests)

public:
	bool GenerateRay(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection, FVector& OutRayEnd, float& OutRayLength) override
	{
		(void)EventData;
		OutRayOrigin = Origin;
		OutRayDirection = Direction;
		OutRayEnd = Origin + Direction * 1000.0;
		OutRayLength = 1000.0f;
		return bHasRay;
	}
	FVector Origin = FVector::ZeroVector;
	FVector Direction = FVector(1.0, 0.0, 0.0);
	bool bHasRay = false;
};

class FVessaCardWorld : public VessaExtensionsTests::FExtensionsWorld
{
protected:
	void SetUp() override
	{
		FExtensionsWorld::SetUp();
		UVessaUIInputSubsystem* Input = World->GetSubsystem<UVessaUIInputSubsystem>();
		ASSERT_NE(Input, nullptr);
		UVessaUIInputUser* User = Input->FindOrCreateInputUser(0);
		ASSERT_NE(User, nullptr);
		Raycaster = NewObject<UVessaCardTestRaycaster>(World);
		User->FindOrCreatePointerEventData(0)->Raycaster = Raycaster;
		Visual = MakeVisual<UVessaTexture>(200.0f, 100.0f, &Card, TEXT("Card"));
		Visual->SetTexture(WhiteTexture);
	}
	// Points the pointer at the card's local (y, z), from in front of it.
	void PointAt(double Y, double Z)
	{
		const FMatrix M = Card->GetRenderMatrix();
		const FVector4 Origin = M.TransformPosition(FVector(-100.0, Y, Z));
		const FVector4 Direction = M.TransformVector(FVector(1.0, 0.0, 0.0));
		Raycaster->Origin = FVector(Origin.X, Origin.Y, Origin.Z);
		Raycaster->Direction = FVector(Direction.X, Direction.Y, Direction.Z);
		Raycaster->bHasRay = true;
	}
	UVessaCardTestRaycaster* Raycaster = nullptr;
	UVessaWidget* Card = nullptr;
	UVessaTexture* Visual = nullptr;
};
}

using VessaCardEffectsTests::FVessaCardWorld;

TEST_F(FVessaCardWorld, TiltCardStepsItsSpringAndUndoesExactlyWhatItApplied)
{
	Card->SetRenderRotation(FRotator(0.0f, 0.0f, 5.0f));
	Card->SetRenderScale(FVector(1.0, 2.0, 2.0));
	UVessaTiltCard* Tilt = Card->AddComponent<UVessaTiltCard>();
	Tilt->SetTargetTilt(FVector2D(2.0, -3.0));
	EXPECT_EQ(Tilt->GetTargetTilt(), FVector2D(1.0, -1.0));
	Tilt->SetFollowPointer(false);
	// A long frame integrates only a quarter second, in steps of 1/120 s.
	EXPECT_EQ(Tilt->UpdateTilt(1.0f), 30);
	EXPECT_EQ(Tilt->UpdateTilt(0.02f), 3);
	for (int32 K = 0; K < 40; ++K)
	{
		Tilt->UpdateTilt(0.1f);
	}
	EXPECT_NEAR(Tilt->GetTilt().X, 1.0, 1e-3);
	EXPECT_NEAR(Tilt->GetTilt().Y, -1.0, 1e-3);
	EXPECT_NEAR(Card->GetRenderRotation().Pitch, 12.0f, 0.02f);
	EXPECT_NEAR(Card->GetRenderRotation().Yaw, -12.0f, 0.02f);
	EXPECT_FLOAT_EQ(Card->GetRenderRotation().Roll, 5.0f);
	EXPECT_NEAR(Card->GetRenderScale().Y, 2.08, 1e-3);
	EXPECT_DOUBLE_EQ(Card->GetRenderScale().X, 1.0);

	// Switching off snaps back at once; unregistering leaves the widget as it was found.
	Tilt->SetEnabled(false);
	EXPECT_NEAR(Card->GetRenderRotation().Pitch, 0.0f, 1e-4f);
	EXPECT_NEAR(Card->GetRenderScale().Z, 2.0, 1e-5);
	Tilt->SetEnabled(true);
	Tilt->UpdateTilt(0.0f);
	Tilt->EnsureUnregistered();
	EXPECT_NEAR(Card->GetRenderRotation().Pitch, 0.0f, 1e-4f);
	EXPECT_NEAR(Card->GetRenderRotation().Yaw, 0.0f, 1e-4f);
	EXPECT_NEAR(Card->GetRenderScale().Y, 2.0, 1e-5);
}

TEST_F(FVessaCardWorld, TiltCardLeansTowardThePointerAndEasesBackWithoutOne)
{
	UVessaTiltCard* Tilt = Card->AddComponent<UVessaTiltCard>();
	// The top-right corner, found through the parent so that the tilt does not move it.
	PointAt(100.0, 50.0);
	for (int32 K = 0; K < 60; ++K)
	{
		Tilt->UpdateTilt(0.05f);
	}
	EXPECT_NEAR(Tilt->GetTilt().X, 1.0, 1e-2);
	EXPECT_NEAR(Tilt->GetTilt().Y, 1.0, 1e-2);
	EXPECT_NEAR(Card->GetRenderRotation().Pitch, -12.0f, 0.2f);
	EXPECT_NEAR(Card->GetRenderRotation().Yaw, -12.0f, 0.2f);
	EXPECT_NEAR(Tilt->GetScale(), 1.04f, 1e-3f);
	// Outside the card, or without a pointer, it returns to rest.
	Raycaster->bHasRay = false;
	for (int32 K = 0; K < 60; ++K)
	{
		Tilt->UpdateTilt(0.05f);
	}
	EXPECT_NEAR(Tilt->GetTilt().X, 0.0, 1e-2);
	EXPECT_NEAR(Tilt->GetScale(), 1.0f, 1e-3f);
}

TEST_F(FVessaCardWorld, HoloFoilAppliesItsMaterialAndFollowsThePointerUpToOneAndAHalf)
{
	const char* SourceDir = std::getenv("MV_SOURCE_DIR");
	ASSERT_NE(SourceDir, nullptr);
	const FString Content = FString(SourceDir) / TEXT("VessaGUI/Content");
	FPackageName::RegisterMountPoint(TEXT("/VessaGUI/"), Content);

	UVessaHoloFoil* Foil = Card->AddComponent<UVessaHoloFoil>();
	UMaterialInstanceDynamic* Material = Foil->GetFoilMaterial();
	ASSERT_NE(Material, nullptr);
	EXPECT_EQ(Visual->GetMaterialOverride(), Material);
	ASSERT_NE(Material->Parent, nullptr);
	EXPECT_EQ(Material->Parent->GetName(), TEXT("VessaUI_HoloFoil"));
	UTexture* Rainbow = nullptr;
	ASSERT_TRUE(Material->GetTextureParameterValue(VessaGUIExtensions::FoilRainbowName, Rainbow));
	ASSERT_EQ(Rainbow, Foil->GetRainbowTexture());
	UTexture2D* Texture = Foil->GetRainbowTexture();
	EXPECT_EQ(Texture->GetSizeX(), 256);
	EXPECT_EQ(Texture->AddressY, TA_Clamp);
	const FColor* Texels = static_cast<const FColor*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_ONLY));
	EXPECT_EQ(Texels[0], FColor(255, 90, 150, 255));
	EXPECT_EQ(Texels[255], FColor(255, 90, 150, 255));
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();

	// The right edge is x = 1; past it the view grows to 1.5 and stops.
	struct FCase
	{
		double Y, Z;
		FVector2D View;
	};
	const FCase Cases[] = {{100.0, 0.0, FVector2D(1.0, 0.0)}, {300.0, -25.0, FVector2D(1.5, -0.5)}, {-1000.0, 1000.0, FVector2D(-1.5, 1.5)}};
	for (const FCase& Case : Cases)
	{
		PointAt(Case.Y, Case.Z);
		Foil->UpdateFoil(0.0f);
		EXPECT_NEAR(Foil->GetCurrentView().X, Case.View.X, 1e-6) << Case.Y;
		EXPECT_NEAR(Foil->GetCurrentView().Y, Case.View.Y, 1e-6) << Case.Z;
	}
	// Smoothing moves part of the way; a manual view jumps.
	PointAt(0.0, 0.0);
	Foil->UpdateFoil(0.1f);
	EXPECT_NEAR(Foil->GetCurrentView().X, -1.5 * std::exp(-1.2), 1e-5);
	Foil->SetViewSource(EVessaHoloFoilView::Manual);
	Foil->SetManualView(FVector2D(0.25, -0.75));
	Foil->UpdateFoil(0.1f);
	EXPECT_EQ(Foil->GetCurrentView(), FVector2D(0.25, -0.75));
	Foil->SetIntensity(-2.0f);
	EXPECT_EQ(Foil->GetIntensity(), 0.0f);
	FLinearColor View;
	ASSERT_TRUE(Material->GetVectorParameterValue(VessaGUIExtensions::FoilViewName, View));
	EXPECT_EQ(View, FLinearColor(0.25f, -0.75f, 0.0f, 1.0f));
	FLinearColor Pattern;
	ASSERT_TRUE(Material->GetVectorParameterValue(VessaGUIExtensions::FoilPatternName, Pattern));
	EXPECT_NEAR(Pattern.G, 35.0f * 0.017453292f, 1e-6f);

	// Off takes back only its own override.
	Foil->SetEnabled(false);
	EXPECT_EQ(Visual->GetMaterialOverride(), nullptr);
	EXPECT_EQ(Foil->GetFoilMaterial(), nullptr);
	FPackageName::UnRegisterMountPoint(TEXT("/VessaGUI/"), Content);
}

namespace VessaCardEffectsTests
{
// A real rounded-rectangle block that lets the test see whether its border is revealed.
class UVessaLightProbeBlock : public UVessaRectBlock
{
	UCLASS_BODY(UVessaLightProbeBlock, UVessaRectBlock, VessaGUIExtensionsTests)

public:
	bool IsBorderLit() const { return bBorderLight; }
	FColor GetRevealColor() const { return BorderLightColor; }
};
}

TEST_F(FVessaCardWorld, PointerLightFadesWithThePointerAndSwitchesOffWhatLeftIt)
{
	UVessaPointerLight* Light = Card->AddComponent<UVessaPointerLight>();
	Light->SetRadius(0.5f);
	EXPECT_FLOAT_EQ(Light->GetRadius(), 1.0f);
	Light->SetRadius(180.0f);
	UVessaWidget* Inner = VessaExtensionsTests::MakeWidget(World, TEXT("Inner"));
	Card->AddChild(Inner);
	Inner->SetWidth(50.0f);
	Inner->SetHeight(50.0f);
	auto* Block = static_cast<VessaCardEffectsTests::UVessaLightProbeBlock*>(Inner->CreateNewVisual(VessaCardEffectsTests::UVessaLightProbeBlock::StaticClass()));
	Block->SetEnableBorder(true);

	// 50 units past the right edge is within the radius: the light fades in at 6 per second.
	PointAt(150.0, 0.0);
	Light->UpdateLight(0.1f);
	EXPECT_NEAR(Light->GetCurrentIntensity(), 0.6f, 1e-5f);
	EXPECT_EQ(Light->GetCurrentPosition(), FVector2D(150.0, 0.0));
	EXPECT_TRUE(Block->IsBorderLit());
	EXPECT_EQ(Block->GetRevealColor().A, 153);
	Light->UpdateLight(0.1f);
	EXPECT_FLOAT_EQ(Light->GetCurrentIntensity(), 1.0f);

	// 200 units out it fades away in a game world and the border goes dark when it is gone.
	PointAt(300.0, 0.0);
	Light->UpdateLight(0.1f);
	EXPECT_NEAR(Light->GetCurrentIntensity(), 0.4f, 1e-5f);
	EXPECT_EQ(Light->GetCurrentPosition(), FVector2D(150.0, 0.0)) << "an unseen pointer leaves the light where it was";
	EXPECT_TRUE(Block->IsBorderLit());
	Light->UpdateLight(0.1f);
	EXPECT_EQ(Light->GetCurrentIntensity(), 0.0f);
	EXPECT_FALSE(Block->IsBorderLit());

	// A block moved out of the lit subtree is switched off on the next update.
	Light->SetFollowPointer(false);
	Light->SetLightPosition(FVector2D(10.0, 10.0));
	EXPECT_TRUE(Block->IsBorderLit());
	Inner->SetParent(Root, false);
	Light->UpdateLight(0.1f);
	EXPECT_FALSE(Block->IsBorderLit());
	Inner->SetParent(Card, false);
	Light->UpdateLight(0.1f);
	EXPECT_TRUE(Block->IsBorderLit());
	Light->SetEnabled(false);
	EXPECT_FALSE(Block->IsBorderLit());
	EXPECT_EQ(Light->GetCurrentIntensity(), 0.0f);
}

TEST_F(FVessaCardWorld, ANegativeFadeSpeedFadesNothingRatherThanOvershooting)
{
	UVessaPointerLight* Light = Card->AddComponent<UVessaPointerLight>();
	Light->SetRadius(180.0f);
	Light->FadeSpeed = -6.0f;
	PointAt(50.0, 0.0);
	Light->UpdateLight(0.1f);
	EXPECT_EQ(Light->GetCurrentIntensity(), 0.0f) << "the target is 1; the light may not go the other way";
}

TEST_F(FVessaCardWorld, WithoutAWidgetTheTiltAndFoilUpdatesDoNothing)
{
	UVessaTiltCard* Tilt = NewObject<UVessaTiltCard>(World);
	EXPECT_EQ(Tilt->UpdateTilt(0.1f), 0);
	EXPECT_EQ(Tilt->GetTilt(), FVector2D::ZeroVector);
	UVessaHoloFoil* Foil = NewObject<UVessaHoloFoil>(World);
	Foil->SetViewSource(EVessaHoloFoilView::Manual);
	Foil->SetManualView(FVector2D(0.5, -0.5));
	Foil->UpdateFoil(0.0f);
	EXPECT_EQ(Foil->GetCurrentView(), FVector2D::ZeroVector);
}
