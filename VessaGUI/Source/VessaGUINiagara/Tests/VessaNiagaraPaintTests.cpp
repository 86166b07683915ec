// The element painting on a real canvas: particle space on the element, the UI parameters,
// section materials and the geometry handed to the canvas's mesh.
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaUIMeshComponent.h"
#include "Engine/Texture2D.h"
#include "Materials/MaterialInterface.h"
#include "NiagaraSpriteRendererProperties.h"
#include "RHIShader.h"
#include "TextureResource.h"
#include "VessaNiagaraTestWorld.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace VessaNiagaraTests;

namespace
{
// A JSON fragment without its outer braces, holding one fixed particle. Its coordinates 1, 5 and 2
// all differ, so a swapped axis shows up in the results.
const char* const OneRow = R"("bLocalSpace":true,"bFixedRows":true,"FixedRows":[{"Position":{"X":1,"Y":5,"Z":2},"Size":{"X":0.2,"Y":0.2}}])";
// The pointer-inside name is in lower case on purpose of the lookup below, which spells it in
// mixed case: FName comparison ignores case. Lookups also leave out the "User." prefix.
const char* const UIParameters = R"([{"Name":"User.VessaUI_WidgetSize","TypeDef":{"Kind":"Vec2"}},{"Name":"User.VessaUI_PointerPosition","TypeDef":{"Kind":"Vec2"}},
	{"Name":"User.vessaui_pointerinside","TypeDef":{"Kind":"Bool"}},{"Name":"User.VessaUI_TargetPosition","TypeDef":{"Kind":"Position"}}])";

// Averages the first four vertices, which is the centre of a section's first quad. It does not
// suit an empty section, whose triangle has just three vertices.
FVector3f Centre(const FVessaUIMeshSection& S)
{
	FVector3f Sum(0.0f, 0.0f, 0.0f);
	for (int32 K = 0; K < 4; ++K) Sum += S.Vertices[K].Position;
	return Sum / 4.0f;
}
}

TEST(VessaNiagaraPaint, LocalParticlesLandOnTheElementThroughThePlane)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("Plane", OneRow, {Sprite});
	for (const bool bFlatten : {false, true})
	{
		FElementWorld W;
		UVessaNiagaraSystem* E = W.AddElement(System, [bFlatten](UVessaNiagaraSystem& S) {
			S.PixelsPerUnit = 100.0f;
			S.bFlattenDepth = bFlatten;
		});
		W.Frame();
		W.Frame();
		ASSERT_EQ(E->GetSections().Num(), 1);
		TSharedPtr<FVessaUIMeshSection> Section = E->GetSectionAt(0);
		ASSERT_TRUE(Section.IsValid());
		EXPECT_EQ(Section->VertexCount, 4);
		EXPECT_EQ(E->GetSections()[0].ParticleCount, 1);
		const FVector3f C = Centre(*Section);
		// The particle's y of 5 is depth: 5 * 100 pixels, negated by the XZ plane, gives -500.
		// Flattening replaces it with 0 and leaves Y and Z as they are.
		EXPECT_NEAR(C.X, bFlatten ? 0.0f : -500.0f, 1e-3f);
		EXPECT_NEAR(C.Y, 100.0f, 1e-3f);
		EXPECT_NEAR(C.Z, 200.0f, 1e-3f);
		// 0.2 * 100 = 20 pixels wide, so the left edge is 10 to the left of the centre at 100.
		EXPECT_NEAR(Section->Vertices[0].Position.Y, 90.0f, 1e-3f) << "0.2 units wide at 100 pixels per unit";
		// UV1.X carries the element's row in the canvas's data texture, so it has to match
		// GetDataRow.
		EXPECT_EQ(Section->Vertices[0].UV1.X, float(E->GetDataRow()));
	}
	// The XY plane puts the particle's z into depth and its y up.
	FElementWorld W;
	UVessaNiagaraSystem* E = W.AddElement(System, [](UVessaNiagaraSystem& S) {
		S.PixelsPerUnit = 100.0f;
		S.bFlattenDepth = false;
		// Here x = 1 gives Y 100, y = 5 gives Z 500 and z = 2 gives X 200. Depth keeps its sign in
		// this plane, unlike in XZ.
		S.Plane = EVessaNiagaraPlane::XY;
	});
	W.Frame();
	W.Frame();
	const FVector3f C = Centre(*E->GetSectionAt(0));
	EXPECT_NEAR(C.X, 200.0f, 1e-3f);
	EXPECT_NEAR(C.Y, 100.0f, 1e-3f);
	EXPECT_NEAR(C.Z, 500.0f, 1e-3f);
}

// The UI shader takes its particle path (sub-image blend and intensity from UV3) only for a row
// whose first texel names shader kind 5; read here from the canvas's data texture as it does.
TEST(VessaNiagaraPaint, TheElementsDataRowTellsTheUIShaderItDrawsParticles)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("Kind", OneRow, {Sprite});
	FElementWorld W;
	UVessaNiagaraSystem* E = W.AddElement(System);
	W.Frame();
	W.Frame();
	// The row is used as a texel coordinate below, so a negative one has to stop the test here.
	ASSERT_GE(E->GetDataRow(), 0);
	UVessaUIDataAsTexture* Data = W.Canvas->GetWidgetPropertyDataAsTexture();
	ASSERT_TRUE(IsValid(Data) && Data->GetTexture() && Data->GetTexture()->GetResource());
	const float Texel = RHIShader::Load(Data->GetTexture()->GetResource()->TextureRHI, FIntPoint(0, E->GetDataRow())).X;
	uint32 Bits = 0;
	// The texel is a bit pattern stored in a float. Copying the bytes keeps it intact, where a
	// numeric conversion would round it to an integer.
	std::memcpy(&Bits, &Texel, sizeof(Bits));
	// The shader kind is the low byte of the upper half, 0x05. With 0x3F above it the pattern
	// reads as an ordinary float, a little over 0.5.
	EXPECT_EQ(Bits >> 16, 0x3F05u);
}

TEST(VessaNiagaraPaint, BurstsDrawAtTheirPointAndWorldSpaceEmittersFollowTheirComponent)
{
	FContent Content;
	for (const bool bLocal : {true, false})
	{
		// One particle at time 0 with a lifetime of 5 seconds, so it is still alive when the
		// section is read after the frames.
		UNiagaraSystem* System = Content.Load(bLocal ? "LocalBurst" : "WorldBurst",
			std::string(R"("LoopCount":1,"Bursts":[{"Time":0,"Count":1}],"LifetimeMin":5,"LifetimeMax":5,"bLocalSpace":)") + (bLocal ? "true" : "false"), {Sprite});
		FElementWorld W;
		W.Widget->SetAnchoredPosition(FVector2D(30.0, 20.0));
		UVessaNiagaraSystem* E = W.AddElement(System, [](UVessaNiagaraSystem& S) {
			S.PixelsPerUnit = 2.0f;
			// Without this the element's own component would start too and could add a particle
			// beside the one from the burst.
			S.bAutoActivate = false;
			// The same length as the step passed to Advance below, so that call covers exactly one
			// simulation step.
			S.FixedTimeStep = 0.01f;
		});
		ASSERT_EQ(E->BurstAt(FVector2D(10.0, -5.0)), 0);
		E->Advance(0.01f, 0.01f);
		W.Frame();
		W.Frame();
		const FVector3f C = Centre(*E->GetSectionAt(0));
		// Both emitter kinds must end at the same place: 30 + 10 = 40 across and 20 - 5 = 15 up.
		// The burst point is given in pixels, so PixelsPerUnit must cancel out.
		EXPECT_NEAR(C.Y, 40.0f, 1e-3f) << (bLocal ? "local" : "world") << ": the element at 30 plus the burst at 10";
		EXPECT_NEAR(C.Z, 15.0f, 1e-3f) << (bLocal ? "local" : "world");
	}
}

TEST(VessaNiagaraPaint, UIParametersDescribeTheElementAndThePointer)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("Params", OneRow, {Sprite}, UIParameters);
	FElementWorld W;
	UVessaNiagaraSystem* E = W.AddElement(System, [](UVessaNiagaraSystem& S) { S.PixelsPerUnit = 100.0f; });
	W.Frame();
	UNiagaraComponent* C = E->GetNiagaraComponent();
	const FNiagaraUserValue* Size = C->FindUserValue(FName(TEXT("VessaUI_WidgetSize")));
	ASSERT_NE(Size, nullptr);
	EXPECT_EQ(Size->Kind, ENiagaraUserValueKind::Vec2);
	// The size is given in particle units: 2 by 1 at 100 pixels per unit is an element of 200 by
	// 100 pixels.
	EXPECT_EQ(Size->Value, FVector4(2.0, 1.0, 0.0, 0.0));
	E->SetPointerPositionOverride(FVector2D(30.0, 40.0), true);
	// Read with no frame in between, so the override has to reach the component at once. 30 and 40
	// pixels become 0.3 and 0.4 units.
	const FNiagaraUserValue* Pointer = C->FindUserValue(FName(TEXT("VessaUI_PointerPosition")));
	ASSERT_NE(Pointer, nullptr);
	EXPECT_NEAR(Pointer->Value.X, 0.3, 1e-9) << "the particle-space X";
	EXPECT_NEAR(Pointer->Value.Y, 0.4, 1e-9) << "and its Z";
	const FNiagaraUserValue* Inside = C->FindUserValue(FName(TEXT("VessaUI_PointerInside")));
	ASSERT_NE(Inside, nullptr);
	EXPECT_EQ(Inside->Kind, ENiagaraUserValueKind::Bool);
	// A Bool is kept as 1 or 0 in the X of the value.
	EXPECT_EQ(Inside->Value.X, 1.0);
	E->SetPointerPositionOverride(FVector2D(30.0, 40.0), false);
	EXPECT_EQ(C->FindUserValue(FName(TEXT("VessaUI_PointerInside")))->Value.X, 0.0);

	UVessaWidget* Target = NewObject<UVessaWidget>(W.World);
	W.Root->AddChild(Target);
	Target->SetWidth(20.0f);
	Target->SetHeight(20.0f);
	Target->SetAnchoredPosition(FVector2D(-200.0, 100.0));
	// Set before BurstTo, which needs a system for the flight. The result 0 is the index of the
	// new component in BurstComponents.
	E->FlightSystem = System;
	ASSERT_EQ(E->BurstTo(Target, FVector2D::ZeroVector), 0);
	const FNiagaraUserValue* Goal = E->BurstComponents[0]->FindUserValue(FName(TEXT("VessaUI_TargetPosition")));
	ASSERT_NE(Goal, nullptr);
	EXPECT_EQ(Goal->Kind, ENiagaraUserValueKind::Position);
	// The target at (-200, 100) pixels becomes (-2, 0, 1) in the XZ plane: across goes to x, up
	// goes to z, and y, the depth, stays 0.
	EXPECT_NEAR(Goal->Value.X, -2.0, 1e-9);
	EXPECT_NEAR(Goal->Value.Y, 0.0, 1e-9);
	EXPECT_NEAR(Goal->Value.Z, 1.0, 1e-9);

	// A second world, so that no values written above can be found on this component. With the
	// switch off, neither the pointer override nor a frame writes any.
	FElementWorld Quiet;
	UVessaNiagaraSystem* Q = Quiet.AddElement(System, [](UVessaNiagaraSystem& S) { S.bWriteUIParameters = false; });
	Q->SetPointerPositionOverride(FVector2D(1.0, 1.0), true);
	Quiet.Frame();
	EXPECT_EQ(Q->GetNiagaraComponent()->FindUserValue(FName(TEXT("VessaUI_WidgetSize"))), nullptr);
	EXPECT_EQ(Q->GetNiagaraComponent()->FindUserValue(FName(TEXT("VessaUI_PointerPosition"))), nullptr);
}

TEST(VessaNiagaraPaint, SectionsTakeTheirTexturesFromOverridesMaterialsOrTheSoftShapes)
{
	FContent Content;
	// The renderers have the hints 2, none and -1. Sections are sorted by hint, so entry 2 comes
	// first and entry 0 last; the ribbon without a hint falls between them.
	UNiagaraSystem* System = Content.Load("Textures", OneRow,
		{std::string(Sprite) + R"(,"Properties":{"SortOrderHint":2})", Ribbon, std::string(Sprite) + R"(,"Properties":{"SortOrderHint":-1})"});
	UTexture2D* Picture = UTexture2D::CreateTransient(4, 4);
	UMaterial* Material = NewObject<UMaterial>();
	Material->BlendMode = BLEND_Additive;
	// A built-in section can take its picture from the material's parameter named Texture, which
	// is what section 2 is checked for.
	Material->TextureParameterDefaults.Add(FName(TEXT("Texture")), Picture);
	Cast<UNiagaraSpriteRendererProperties>(System->GetEmitterHandles()[0].GetEmitterData()->Renderers[0])->Material = Material;
	FElementWorld W;
	UVessaNiagaraSystem* E = W.AddElement(System);
	W.Frame();
	ASSERT_EQ(E->GetSections().Num(), 3);
	EXPECT_EQ(E->GetSections()[0].EntryIndex, 2) << "by sort order hint";
	EXPECT_EQ(E->GetSections()[1].EntryIndex, 1);
	EXPECT_EQ(E->GetSections()[2].EntryIndex, 0);
	FVessaNiagaraSectionMaterial M = E->GetSectionMaterial(0);
	EXPECT_TRUE(M.bBuiltIn);
	// With neither material nor override, a sprite section gets the soft disc and a ribbon section
	// the soft band.
	EXPECT_EQ(M.Texture->GetName(), FString(TEXT("VessaUI_ParticleSoftDisc")));
	EXPECT_EQ(E->GetSectionMaterial(1).Texture->GetName(), FString(TEXT("VessaUI_ParticleSoftBand")));
	M = E->GetSectionMaterial(2);
	EXPECT_EQ(M.Texture.Get(), Picture);
	EXPECT_EQ(M.BlendMode, EVessaUIBlendMode::Additive);

	// Material shading without a material falls back to built-in with the material's texture.
	FVessaNiagaraRendererOverride Override;
	Override.Emitter = FName(TEXT("Sparks"));
	// Counts renderers within the emitter, not sections. Renderer 0 is drawn last and is therefore
	// section 2.
	Override.Renderer = 0;
	Override.Shading = EVessaNiagaraShading::Material;
	Override.bOverrideBlendMode = true;
	Override.BlendMode = EVessaUIBlendMode::Screen;
	E->SetRendererOverrides({Override});
	M = E->GetSectionMaterial(2);
	EXPECT_TRUE(M.bBuiltIn);
	EXPECT_EQ(M.Texture.Get(), Picture);
	EXPECT_EQ(M.BlendMode, EVessaUIBlendMode::Screen);
	UMaterial* Replacement = NewObject<UMaterial>();
	// The map supplies a replacement for the renderer's material, so the Material shading asked
	// for above now takes effect. The texture still comes from the original material.
	E->SetMaterialMap({{TObjectPtr<UMaterialInterface>(Material), TObjectPtr<UMaterialInterface>(Replacement)}});
	M = E->GetSectionMaterial(2);
	EXPECT_FALSE(M.bBuiltIn);
	EXPECT_EQ(M.Material.Get(), Replacement);
	EXPECT_EQ(M.Texture.Get(), Picture);
	// Applies to the whole element, so it reaches section 0 too, which has no override of its own.
	E->SetBlendModeOverride(true, EVessaUIBlendMode::Multiply);
	EXPECT_EQ(E->GetSectionMaterial(0).BlendMode, EVessaUIBlendMode::Multiply);
	EXPECT_TRUE(E->GetSectionMaterial(7).bBuiltIn) << "no such section";
}

TEST(VessaNiagaraPaint, SoftTexturesFadeFromTheMiddleAndLiveOn)
{
	UTexture2D* Disc = UVessaNiagaraSystem::GetSoftParticleTexture(false);
	UTexture2D* Band = UVessaNiagaraSystem::GetSoftParticleTexture(true);
	ASSERT_NE(Disc, nullptr);
	// The same pointer comes back on a second call: the texture is made once and shared. Being
	// rooted keeps the garbage collector from freeing it.
	EXPECT_EQ(Disc, UVessaNiagaraSystem::GetSoftParticleTexture(false));
	EXPECT_TRUE(Disc->IsRooted());
	EXPECT_FALSE(Disc->SRGB);
	EXPECT_EQ(Disc->GetSizeX(), 64);
	// Four bytes per pixel with alpha last, in rows of 64: (31, 31) is byte 4 * 2015 + 3 = 8063.
	// The byte is copied out before Unlock, after which the pointer must not be used.
	auto Alpha = [](UTexture2D* T, int32 Row, int32 Col) {
		const uint8* P = static_cast<const uint8*>(T->GetPlatformData()->Mips[0].BulkData.LockReadOnly());
		const uint8 A = P[4 * (Row * 64 + Col) + 3];
		T->GetPlatformData()->Mips[0].BulkData.Unlock();
		return int32(A);
	};
	// With an even size no texel sits exactly in the middle. This one is half a texel off in both
	// directions, whereas the band's is off in one, hence 246 against 249.
	EXPECT_EQ(Alpha(Disc, 31, 31), 246);
	EXPECT_EQ(Alpha(Disc, 0, 0), 0);
	EXPECT_EQ(Alpha(Band, 31, 0), 249) << "constant along U";
	EXPECT_EQ(Alpha(Band, 31, 63), 249);
	EXPECT_EQ(Alpha(Band, 0, 31), 0);
}

TEST(VessaNiagaraPaint, AnEmptySectionHoldsOneInvisibleTriangleAtTheElementOrigin)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("Empty", "", {Sprite});
	FElementWorld W;
	// Away from the canvas's origin, so that the bounds below can tell the element's origin from
	// it.
	W.Widget->SetAnchoredPosition(FVector2D(100.0, 50.0));
	UVessaNiagaraSystem* E = W.AddElement(System);
	W.Frame();
	W.Frame();
	TSharedPtr<FVessaUIMeshSection> Section = E->GetSectionAt(0);
	ASSERT_TRUE(Section.IsValid());
	EXPECT_EQ(Section->VertexCount, 3);
	EXPECT_EQ(Section->IndexCount, 3);
	EXPECT_EQ(Section->Vertices[0].Color.A, 0);
	const FBox& B = E->GetSectionBounds(0);
	// The builder reports no bounds for an empty section, yet the element still gives a valid box:
	// a single point at its own origin.
	EXPECT_TRUE(B.IsValid);
	EXPECT_EQ(B.Min, FVector(0.0, 100.0, 50.0));
	EXPECT_EQ(B.Max, B.Min);
}

TEST(VessaNiagaraPaint, PaintWaitsForTheTickedSimulationAndSkipsWithoutACanvas)
{
	FContent Content;
	UNiagaraSystem* System = Content.Load("Waits", R"("SpawnRate":100,"LifetimeMin":5,"LifetimeMax":5)", {Sprite});
	FElementWorld W;
	UVessaNiagaraSystem* E = W.AddElement(System);
	W.Frame(0.1f);
	W.Frame(0.1f);
	W.Frame(0.1f);
	FNiagaraSystemInstance* I = E->GetNiagaraComponent()->GetSystemInstance();
	// At least one paint had to wait for the simulation. With no work left pending, the particles
	// are read after their update and not during it.
	EXPECT_GE(I->GetWaitCount(), 1);
	EXPECT_FALSE(I->HasPendingConcurrentWork());
	EXPECT_GT(E->GetSections()[0].ParticleCount, 0);
	// Created outside any widget or canvas, so painting has nowhere to go and must return false
	// instead of failing.
	UVessaNiagaraSystem* Loose = NewObject<UVessaNiagaraSystem>();
	EXPECT_FALSE(Loose->PaintSections());
}
