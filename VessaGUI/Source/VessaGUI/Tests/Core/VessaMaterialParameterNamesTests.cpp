/*
 * Checks which declared parameter names make a material count as a UI material, and when its shade
 * marker counts as set. The tests build throwaway materials with MakeMaterial, which fills the
 * declared texture and scalar defaults, and pass them to IsVessaUIMaterial or
 * HasVessaUIShadeMarker. Dynamic instances and null go through the same two functions.
 */
#include "Core/VessaMaterialParameterNames.h"

#include "Materials/MaterialInterface.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
// Textures are declared with a null default, so a match has to come from the name and not from an
// assigned texture.
UMaterial* MakeMaterial(TArray<FName> Textures, TMap<FName, float> Scalars)
{
	UMaterial* Material = NewObject<UMaterial>();
	for (FName Name : Textures) Material->TextureParameterDefaults.Add(Name, nullptr);
	Material->ScalarParameterDefaults = std::move(Scalars);
	return Material;
}
}

TEST(VessaMaterialParameterNames, UIMaterialsAreKnownByTheirDeclaredNames)
{
	using namespace VessaUIMaterialParameters;
	EXPECT_EQ(GetDrawCallParameterOrder(),
		TArray<FName>({TEXT("VessaUI_IsRenderByVessaUIRenderer"), TEXT("VessaUI_WidgetPropertyDataTexture"), TEXT("VessaUI_ClipDataTexture"),
			TEXT("VessaUI_MainTexture"), TEXT("VessaUI_FontTexture"), TEXT("VessaUI_PaintDataTexture"), TEXT("VessaUI_ClipMaskTexture0"),
			TEXT("VessaUI_ClipMaskTexture1"), TEXT("VessaUI_FontAtlasInfo")}));
	EXPECT_EQ(GetTextureNames().Num(), 7);
	EXPECT_EQ(RectBlockDataTexture, FName(TEXT("VessaUI_RectBlockDataTexture")));
	EXPECT_EQ(Vector3f, FName(TEXT("Vector3f")));

	struct FCase
	{
		const char* Name;
		UMaterialInterface* Material;
		bool bUIMaterial;
	};
	// The value is 0 and the material still counts: declaring the name is enough.
	UMaterial* OnlyScalar = MakeMaterial({}, {{IsRenderByVessaUIRenderer, 0.f}});
	const FCase Cases[] = {
		{"only the renderer scalar", OnlyScalar, true},
		{"a clip mask texture", MakeMaterial({TEXT("Albedo"), ClipMaskTexture1}, {}), true},
		{"none of the names", MakeMaterial({TEXT("Albedo"), RectBlockDataTexture}, {{ShadeMarker, 1.f}, {TEXT("Roughness"), 0.5f}}), false},
		{"nothing declared", MakeMaterial({}, {}), false},
		{"an instance of a UI material", UMaterialInstanceDynamic::Create(OnlyScalar, nullptr), true},
		{"no material", nullptr, false},
	};
	for (const FCase& Case : Cases) EXPECT_EQ(IsVessaUIMaterial(Case.Material), Case.bUIMaterial) << Case.Name;
}

TEST(VessaMaterialParameterNames, TheShadeMarkerCountsOnlyAboveOneHalf)
{
	using namespace VessaUIMaterialParameters;
	// The bound is strict: 0.51 passes and 0.5 does not. A missing marker answers like 0.
	const std::pair<TMap<FName, float>, bool> Cases[] = {
		{{{ShadeMarker, 1.f}}, true},
		{{{ShadeMarker, 0.51f}}, true},
		{{{ShadeMarker, 0.5f}}, false},
		{{{ShadeMarker, 0.f}}, false},
		{{}, false},
	};
	for (const auto& [Scalars, bCapable] : Cases)
	{
		UMaterial* Material = MakeMaterial({}, Scalars);
		EXPECT_EQ(HasVessaUIShadeMarker(Material), bCapable) << (Scalars.Num() ? *Scalars.Find(ShadeMarker) : -1.f);
	}
	// An instance's own value wins over its parent's.
	UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(MakeMaterial({}, {{ShadeMarker, 1.f}}), nullptr);
	// The parent's 1 alone would pass, so a false answer shows that the instance's 0.5 was read.
	Instance->SetScalarParameterValue(ShadeMarker, 0.5f);
	EXPECT_FALSE(HasVessaUIShadeMarker(Instance));
	EXPECT_FALSE(HasVessaUIShadeMarker(nullptr));
}
