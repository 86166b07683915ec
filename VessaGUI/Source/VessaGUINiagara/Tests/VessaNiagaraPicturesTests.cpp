// Particles as a player sees them: the element's canvas drawn through the renderer into a target
// and read back, for elements whose settings arrive after the canvas first drew them.
#include "VessaNiagaraTestWorld.h"
#include "VessaPictureTest.h"

#include <gtest/gtest.h>

using namespace VessaNiagaraTests;

namespace
{
const FIntPoint PictureSize(200, 100);
const TCHAR* const ReferenceFolder = TEXT("VessaGUI/Source/VessaGUINiagara/Tests/Pictures");
// One orange particle, half a unit wide, in the middle of the element.
const char* const OneOrangeRow =
	R"("bLocalSpace":true,"bFixedRows":true,"FixedRows":[{"Position":{"X":0,"Y":0,"Z":0},"Size":{"X":0.6,"Y":0.6},"Color":{"R":1,"G":0.4,"B":0,"A":1}}])";

struct FPictureWorld : FElementWorld
{
	FPictureWorld()
	{
		Target = VessaPictureTest::DrawRootIntoTarget(Root, PictureSize);
		Widget->SetWidth(float(PictureSize.X));
		Widget->SetHeight(float(PictureSize.Y));
	}
	UVessaNiagaraSystem* AddEmptyElement()
	{
		Element = Cast<UVessaNiagaraSystem>(Widget->CreateNewVisual(UVessaNiagaraSystem::StaticClass()));
		Element->PixelsPerUnit = 100.0f;
		Element->FixedTimeStep = 0.01f;
		return Element;
	}
	VessaPictureTest::FPicture Draw()
	{
		for (int32 I = 0; I < 3; ++I) Frame();
		return VessaPictureTest::CaptureCanvas(Canvas);
	}
	UTextureRenderTarget2D* Target = nullptr;
};

bool IsOrange(const FColor& C) { return C.R > 200 && C.G > 60 && C.G < 200 && C.B < 60; }
}

TEST(VessaNiagaraPictures, AnElementGivenItsSystemAfterItsFirstFrameDraws)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("PictureLateSystem", OneOrangeRow, {Sprite});
	FPictureWorld W;
	ASSERT_NE(W.Target, nullptr);
	UVessaNiagaraSystem* E = W.AddEmptyElement();
	const VessaPictureTest::FPicture Before = W.Draw();
	ASSERT_FALSE(Before.IsEmpty());
	EXPECT_FALSE(IsOrange(Before.At(100, 50))) << "nothing to draw yet";

	E->SetSystem(System);
	const VessaPictureTest::FPicture After = W.Draw();
	ASSERT_FALSE(After.IsEmpty());
	EXPECT_TRUE(IsOrange(After.At(100, 50))) << "the particle in the middle of the element";
	EXPECT_PICTURE(After, VessaPictureTest::ReferencePath(ReferenceFolder, TEXT("LateSystem")));

}

// What a setter changes on screen must not depend on whether the canvas had drawn the element
// before: set after the first frames, the picture is the one drawn with the setting from the start.
TEST(VessaNiagaraPictures, SettingsGivenAfterTheFirstFrameShowAsIfGivenBefore)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("PictureLateSettings", OneOrangeRow, {Sprite});
	FVessaNiagaraRendererOverride Override;
	Override.Emitter = FName(TEXT("Sparks"));
	Override.Renderer = 0;
	Override.bOverrideBlendMode = true;
	Override.BlendMode = EVessaUIBlendMode::Multiply;
	struct FCase
	{
		const char* Name;
		TFunction<void(UVessaNiagaraSystem&)> Set;
	};
	const TArray<FCase> Cases = {
		{"blend mode override", [](UVessaNiagaraSystem& E) { E.SetBlendModeOverride(true, EVessaUIBlendMode::Multiply); }},
		{"renderer overrides", [Override](UVessaNiagaraSystem& E) { E.SetRendererOverrides({Override}); }},
	};
	FPictureWorld Plain;
	Plain.AddEmptyElement()->SetSystem(System);
	const VessaPictureTest::FPicture Unset = Plain.Draw();
	ASSERT_TRUE(IsOrange(Unset.At(100, 50)));
	for (const FCase& Case : Cases)
	{
		FPictureWorld Early;
		UVessaNiagaraSystem* A = Early.AddEmptyElement();
		Case.Set(*A);
		A->SetSystem(System);
		const VessaPictureTest::FPicture Wanted = Early.Draw();
		ASSERT_FALSE(Wanted.IsEmpty()) << Case.Name;
		EXPECT_NE(Wanted.At(100, 50), Unset.At(100, 50)) << Case.Name << ": the setting shows at all";

		FPictureWorld Late;
		UVessaNiagaraSystem* B = Late.AddEmptyElement();
		B->SetSystem(System);
		(void)Late.Draw();
		Case.Set(*B);
		const VessaPictureTest::FPicture Drawn = Late.Draw();
		EXPECT_EQ(Drawn.At(100, 50), Wanted.At(100, 50)) << Case.Name;
		EXPECT_EQ(Drawn.Pixels, Wanted.Pixels) << Case.Name;
	}
}
