/*
 * Checks the renderer's shader declarations through engine reflection, without drawing anything.
 * Registered types are looked up by name and compared with a table, permutation filters are run
 * over their whole id range, materials are built to see which of them receive shaders, and
 * parameter structures are flattened into text for comparison. The helpers at the top turn engine
 * metadata into plain strings and id lists, so one equality check covers a whole layout or filter.
 * The tests hand nothing to each other; what they share is the process-wide set of registered
 * types and global shader maps.
 */
#include "VessaUIBlendMode.h"
#include "VessaUIMaterialShaders.h"
#include "VessaUIPassParameters.h"
#include "VessaUIShaders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A null name becomes an empty string, because building std::string from a null pointer is
// undefined. The text is copied out before the temporary conversion buffer dies.
std::string Utf8(const TCHAR* Text) { return Text ? std::string(TCHAR_TO_UTF8(Text)) : std::string(); }

// "Name:ShaderType[N]" for each member, in order.
std::string Layout(const FShaderParametersMetadata* Metadata)
{
	std::string Out;
	for (const FShaderParametersMetadata::FMember& Member : Metadata->GetMembers())
	{
		if (!Out.empty()) Out += ' ';
		Out.append(Utf8(Member.GetName())).append(":").append(Utf8(Member.GetShaderType()));
		// An element count of zero marks a member that is not an array, so it gets no suffix: a
		// plain member reads "float4", an array of 32 reads "float4[32]".
		if (Member.GetNumElements()) Out.append("[").append(std::to_string(Member.GetNumElements())).append("]");
	}
	return Out;
}

// Asks the platform's shader map which ids really hold a shader, so an id counts only if it passed
// the filter and was also built. Ids come back in ascending order, which lets callers compare
// against a literal list.
std::vector<int32> CompiledPermutations(FGlobalShaderType& Type, EShaderPlatform Platform)
{
	std::vector<int32> Out;
	FGlobalShaderMap* Map = GetGlobalShaderMap(Platform);
	for (int32 Id = 0; Id < Type.GetPermutationCount(); ++Id)
		if (Map->GetShader(&Type, Id)) Out.push_back(Id);
	return Out;
}
}

TEST(VessaUIShaders, EveryTypeIsRegisteredWithItsSourceEntryPointStageAndPermutationCount)
{
	struct FCase
	{
		const char* Class;
		const char* File;
		const char* Entry;
		EShaderFrequency Stage;
		// Size of the full id range before filtering. FVessaUIBasePS has 16 here, while the next
		// test expects only seven of those ids to be compiled.
		int32 Permutations;
		// True for shaders compiled per material, false for those in the global shader map.
		bool bMaterial;
	};
	const FCase Cases[] = {
		{"FVessaUIAdjustPS", "VessaUIImageEffect", "AdjustPS", SF_Pixel, 1, false},
		{"FVessaUIBackdropCompositePS", "VessaUIBackdropComposite", "MainPS", SF_Pixel, 24, false},
		{"FVessaUIBackdropCompositeVS", "VessaUIBackdropComposite", "MainVS", SF_Vertex, 1, false},
		{"FVessaUIBasePS", "VessaUIBase", "MainPS", SF_Pixel, 16, false},
		{"FVessaUIBaseVS", "VessaUIBase", "MainVS", SF_Vertex, 1, false},
		{"FVessaUICompositePS", "VessaUIComposite", "MainPS", SF_Pixel, 8, false},
		{"FVessaUICompositeVS", "VessaUIComposite", "MainVS", SF_Vertex, 1, false},
		{"FVessaUICopyMeshRegionPS", "PostProcess/VessaUIPostProcessPixelShader", "CopyMeshRegionPS", SF_Pixel, 2, false},
		{"FVessaUICopyMeshRegionVS", "PostProcess/VessaUIPostProcessVertexShader", "CopyMeshRegionVS", SF_Vertex, 1, false},
		{"FVessaUIEffectMixPS", "VessaUIImageEffect", "MixPS", SF_Pixel, 1, false},
		{"FVessaUIJumpFloodInitPS", "VessaUIJumpFlood", "InitPS", SF_Pixel, 1, false},
		{"FVessaUIJumpFloodStepPS", "VessaUIJumpFlood", "StepPS", SF_Pixel, 1, false},
		{"FVessaUILayerStyleCompositePS", "VessaUILayerStyleComposite", "MainPS", SF_Pixel, 4, false},
		{"FVessaUIPostProcessGaussianBlurPS", "PostProcess/VessaUIPostProcessGaussianBlur", "GaussianBlurPS", SF_Pixel, 1, false},
		{"FVessaUIPostProcessPixelSortGatherPS", "PostProcess/VessaUIPostProcessPixelSort", "GatherPS", SF_Pixel, 1, false},
		{"FVessaUIPostProcessPixelSortRankPS", "PostProcess/VessaUIPostProcessPixelSort", "RankPS", SF_Pixel, 1, false},
		{"FVessaUIPyramidDownPS", "VessaUIImageEffect", "DownPS", SF_Pixel, 1, false},
		{"FVessaUIPyramidUpPS", "VessaUIImageEffect", "UpPS", SF_Pixel, 1, false},
		{"FVessaUIRenderMeshPS", "PostProcess/VessaUIRenderMeshPixelShader", "RenderMeshPS", SF_Pixel, 8, false},
		{"FVessaUIRenderMeshVS", "PostProcess/VessaUIRenderMeshVertexShader", "RenderMeshVS", SF_Vertex, 2, false},
		{"FVessaUIResolveShaderPS", "VessaUIResolveShader", "VessaUIResolvePS", SF_Pixel, 3, false},
		{"FVessaUIResolveShaderVS", "VessaUIResolveShader", "VessaUIResolveVS", SF_Vertex, 1, false},
		{"FVessaUISimpleCopyTargetPS", "PostProcess/VessaUIPostProcessPixelShader", "SimpleCopyTargetPS", SF_Pixel, 4, false},
		{"FVessaUISimplePostProcessVS", "PostProcess/VessaUIPostProcessVertexShader", "SimplePostProcessVS", SF_Vertex, 1, false},
		{"FVessaUIStylizePS", "VessaUIImageEffect", "StylizePS", SF_Pixel, 1, false},
		{"FVessaUIScreenRenderVS", "VessaUIShader", "MainVS", SF_Vertex, 1, true},
		{"FVessaUIScreenRenderPS", "VessaUIShader", "MainPS", SF_Pixel, 1, true},
		{"FVessaUIWorldRenderPS", "VessaUIShader", "MainPS", SF_Pixel, 1, true},
		{"FVessaUIWorldRenderDepthFadePS", "VessaUIShader", "MainPS", SF_Pixel, 1, true},
	};
	// Tallied from the kind each type reports, not from the table's flag. Adding a row to the
	// table means raising one of the totals checked after the loop.
	int32 Globals = 0, Materials = 0;
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Class);
		FShaderType* Type = FShaderType::GetShaderTypeByName(*FString(Case.Class));
		// Must be an ASSERT: the pointer is dereferenced straight away, so a missing type ends the
		// test here and later rows are not visited.
		ASSERT_NE(Type, nullptr);
		// Source paths are registered without a file extension, so "VessaUIBase" must come back as
		// "/Plugin/VessaGUI/Private/VessaUIBase".
		EXPECT_EQ(Utf8(Type->GetShaderFilename()), std::string("/Plugin/VessaGUI/Private/") + Case.File);
		EXPECT_EQ(Utf8(Type->GetFunctionName()), Case.Entry);
		EXPECT_EQ(Type->GetFrequency(), Case.Stage);
		EXPECT_EQ(Type->GetPermutationCount(), Case.Permutations);
		const bool bMaterial = Type->GetTypeForDynamicCast() == FShaderType::EShaderTypeForDynamicCast::Material;
		EXPECT_EQ(bMaterial, Case.bMaterial);
		(bMaterial ? Materials : Globals)++;
	}
	EXPECT_EQ(Globals, 25);
	EXPECT_EQ(Materials, 4);
	// The sources this renderer has written so far answer; the others come with their passes.
	for (const char* Written : {"FVessaUIBasePS", "FVessaUIBaseVS", "FVessaUISimpleCopyTargetPS", "FVessaUISimplePostProcessVS"})
		EXPECT_NE(FShaderType::GetShaderTypeByName(*FString(Written))->FindEntryPoint(), nullptr) << Written;
}

TEST(VessaUIShaders, CompileFiltersLetThroughExactlyThePermutationsThePassesAskFor)
{
	// The exact list pins both sides of the filter: an id that is newly let through fails the test
	// just as a lost one does. For the copy shader below, id 3 of 0 to 3 is the one refused.
	EXPECT_EQ(CompiledPermutations(FVessaUIBasePS::GetStaticType(), SP_PCD3D_SM5), (std::vector<int32>{0, 1, 3, 4, 8, 9, 11}));
	EXPECT_EQ(CompiledPermutations(FVessaUISimpleCopyTargetPS::GetStaticType(), SP_PCD3D_SM5), (std::vector<int32>{0, 1, 2}));

	// The filters themselves, for types whose code comes later.
	auto Admitted = [](FGlobalShaderType& Type, EShaderPlatform Platform) {
		// Calls the type's filter directly and never touches a shader map, so it also works for
		// types that have no compiled code to find.
		std::vector<int32> Out;
		for (int32 Id = 0; Id < Type.GetPermutationCount(); ++Id)
			if (Type.ShouldCompilePermutation(Platform, Id)) Out.push_back(Id);
		return Out;
	};
	const std::vector<int32> Backdrop = Admitted(FVessaUIBackdropCompositePS::GetStaticType(), SP_PCD3D_SM5);
	// 16 of the 24 ids pass. Each id is pushed at most once, so the counts below can only be 0 or
	// 1 and act as membership tests.
	EXPECT_EQ(Backdrop.size(), 16u);
	EXPECT_EQ(std::count(Backdrop.begin(), Backdrop.end(), 12), 0) << "glass rows without the glass kind";
	EXPECT_EQ(std::count(Backdrop.begin(), Backdrop.end(), 14), 1);
	// Ids 4 and 5 are the two refused out of eight.
	EXPECT_EQ(Admitted(FVessaUIRenderMeshPS::GetStaticType(), SP_PCD3D_SM5), (std::vector<int32>{0, 1, 2, 3, 6, 7}));
	for (FGlobalShaderType* Type : {&FVessaUIJumpFloodInitPS::GetStaticType(), &FVessaUIJumpFloodStepPS::GetStaticType(),
			 &FVessaUILayerStyleCompositePS::GetStaticType()})
	{
		SCOPED_TRACE(Utf8(Type->GetName()));
		// As no id repeats, a list as long as the permutation count means every id was admitted.
		EXPECT_EQ(Admitted(*Type, SP_PCD3D_SM5).size(), size_t(Type->GetPermutationCount()));
		EXPECT_TRUE(Admitted(*Type, SP_PCD3D_ES3_1).empty()) << "absent below SM5";
	}
	// The contrast to the loop above: this type keeps all eight permutations on the lower
	// platform.
	EXPECT_EQ(Admitted(FVessaUICompositePS::GetStaticType(), SP_PCD3D_ES3_1).size(), 8u);
}

TEST(VessaUIShaders, MaterialShadersGoIntoUIAndUnlitSurfaceMaterialsOnly)
{
	struct FCase
	{
		EMaterialDomain Domain;
		// A list, since one material can carry several shading models at once.
		std::vector<EMaterialShadingModel> Models;
		bool bGetsShaders;
	};
	// The UI domain qualifies even with a lit model. A surface qualifies only when Unlit is its
	// sole model, so Unlit together with DefaultLit is refused, and an unlit post-process material
	// is refused for its domain.
	const FCase Cases[] = {
		{MD_UI, {MSM_DefaultLit}, true},
		{MD_Surface, {MSM_Unlit}, true},
		{MD_Surface, {MSM_Unlit, MSM_DefaultLit}, false},
		{MD_Surface, {MSM_DefaultLit}, false},
		{MD_PostProcess, {MSM_Unlit}, false},
	};
	for (const FCase& Case : Cases)
	{
		FMaterialShaderParameters Parameters;
		Parameters.MaterialDomain = Case.Domain;
		for (EMaterialShadingModel Model : Case.Models) Parameters.ShadingModels.AddShadingModel(Model);
		const FMaterial Material(TEXT("M"), Parameters, NAME_None, 0.3333f, false);
		SCOPED_TRACE(int(Case.Domain));
		// All four types must give the same answer for a material; one that differed would mean
		// its filter had drifted from the others.
		EXPECT_EQ(Material.GetShader<FVessaUIScreenRenderVS>().IsValid(), Case.bGetsShaders);
		EXPECT_EQ(Material.GetShader<FVessaUIScreenRenderPS>().IsValid(), Case.bGetsShaders);
		EXPECT_EQ(Material.GetShader<FVessaUIWorldRenderPS>().IsValid(), Case.bGetsShaders);
		EXPECT_EQ(Material.GetShader<FVessaUIWorldRenderDepthFadePS>().IsValid(), Case.bGetsShaders);
	}
	// No shading model is added here, so the shaders have to come from the domain alone.
	FMaterialShaderParameters UI;
	UI.MaterialDomain = MD_UI;
	const FMaterial Material(TEXT("UI"), UI, NAME_None, 0.3333f, false);
	const TShaderRef<FVessaUIWorldRenderDepthFadePS> Fade = Material.GetShader<FVessaUIWorldRenderDepthFadePS>();
	ASSERT_TRUE(Fade.IsValid());
	// Getting a shader does not prove its parameters were found. These checks confirm that the
	// members are bound in the compiled result.
	EXPECT_TRUE(Fade->VessaUIGammaValuesParameter.IsBound());
	EXPECT_TRUE(Fade->SceneDepthFadeParameter.IsBound());
	const TShaderRef<FVessaUIScreenRenderVS> Vertex = Material.GetShader<FVessaUIScreenRenderVS>();
	EXPECT_TRUE(Vertex->RenderLayerTableParameter.IsBound());
}

TEST(VessaUIShaders, ParameterStructuresCarryTheirMembersInOrder)
{
	struct FCase
	{
		const FShaderParametersMetadata* Metadata;
		const char* Expected;
	};
	// Neighbouring literals are joined by the compiler, so each piece that continues must end in a
	// space or two members would run together. Renaming, retyping, reordering or inserting a
	// member changes the string and has to be repeated here.
	const FCase Cases[] = {
		{FVessaUIBaseVS::FParameters::GetStructMetadata(),
			"VessaUI_MVP:float4x4 VessaUI_RenderLayerTable:Texture2D VessaUI_RenderLayerWidgetData:Texture2D"},
		{FVessaUIBasePS::FParameters::GetStructMetadata(),
			"VessaUI_GammaValues:float4 VessaUI_FontAtlasInfo:float4 VessaUI_MainTex:Texture2D VessaUI_MainTexSampler:SamplerState "
			"VessaUI_FontTex:Texture2DArray VessaUI_FontTexSampler:SamplerState VessaUI_WidgetDataTex:Texture2D VessaUI_ClipDataTex:Texture2D "
			"VessaUI_RectBlockDataTex:Texture2D VessaUI_PaintDataTex:Texture2D VessaUI_MaskTex0:Texture2D VessaUI_MaskTexSampler0:SamplerState "
			"VessaUI_MaskTex1:Texture2D VessaUI_MaskTexSampler1:SamplerState VessaUI_SceneDepthTex:Texture2D "
			"VessaUI_SceneDepthTexSampler:SamplerState VessaUI_SceneDepthTextureScaleOffset:float4 VessaUI_SceneDepthBlend:float "
			"VessaUI_SceneDepthFade:int VessaUI_ViewSizeInv:float2 VessaUI_BlendParams:float4 VessaUI_BackdropTex:Texture2D"},
		{FVessaUISimpleCopyTargetPS::FParameters::GetStructMetadata(), "MainTex:Texture2D MainTexSampler:SamplerState BlendAlpha:float"},
		{FVessaUIAdjustPS::FParameters::GetStructMetadata(),
			"VessaUI_SourceTex:Texture2D VessaUI_EffectFlags:float4 VessaUI_EffectOrigin:float4 VessaUI_AdjustRows:float4[32] "
			"VessaUI_AdjustCount:int VessaUI_AdjustTable:Texture2D VessaUI_AdjustTableSampler:SamplerState VessaUI_AdjustLut:Texture2D "
			"VessaUI_AdjustLutSampler:SamplerState RenderTargets:FRenderTargetBindingSlots"},
		{FVessaUITextureReadRenderTargetParameters::GetStructMetadata(), "SourceTexture:FRDGTextureAccess RenderTargets:FRenderTargetBindingSlots"},
		{FVessaUIWorldRenderDepthTexUB::GetStructMetadata(), "_SceneDepthTex:Texture2D _SceneDepthTexSampler:SamplerState"},
	};
	for (const FCase& Case : Cases) EXPECT_EQ(Layout(Case.Metadata), Case.Expected);
	// Only the array length is pinned for this structure, not its whole layout.
	EXPECT_EQ(FVessaUIBackdropCompositePS::FParameters::GetStructMetadata()->FindMember(TEXT("VessaUI_GlassShapeRows"))->GetNumElements(), 129u);
	// Compares pointers: the lookup by name, which leaves off the leading F, must return the very
	// same metadata object as the type itself.
	EXPECT_EQ(FShaderParametersMetadata::FindGlobal(TEXT("VessaUIWorldRenderDepthTexUB")), FVessaUIWorldRenderDepthTexUB::GetStructMetadata());
	// The pyramid's two steps take one structure.
	EXPECT_EQ(FVessaUIPyramidDownPS::GetStaticType().GetRootParametersMetadata(), FVessaUIPyramidUpPS::GetStaticType().GetRootParametersMetadata());
	// A shader with no parameters of its own reports the shared empty structure, not null.
	EXPECT_EQ(FVessaUICompositeVS::GetStaticType().GetRootParametersMetadata(), FEmptyShaderParameters::GetStructMetadata());

	UEnum* Blend = StaticEnum<EVessaUIBlendMode>();
	ASSERT_NE(Blend, nullptr);
	// Pins the numeric values behind the names. An implicitly numbered entry inserted between the
	// two would move Luminosity from 26 to 27 and leave Dissolve at 3, so both are checked.
	EXPECT_EQ(Blend->GetValueByName(FName(TEXT("Luminosity"))), 26);
	EXPECT_EQ(Blend->GetValueByName(FName(TEXT("Dissolve"))), 3);
}
