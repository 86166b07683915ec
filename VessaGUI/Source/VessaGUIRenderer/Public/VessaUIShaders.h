/*
 * Declares the global shader types that the UI passes look up in a shader map, each pairing a
 * parameter structure with, where it has variants, a permutation domain. A pass builds a
 * permutation vector, fetches the shader for it, fills FParameters and sets it before drawing.
 * Structures with RENDER_TARGET_BINDING_SLOTS serve as graph pass parameters and read their source
 * as a graph texture, so the graph orders and keeps those passes itself. The others hold plain
 * texture references, which the graph cannot see: a pass reading a graph texture through them must
 * declare that access separately. Where ShouldCompilePermutation is defined, it and the callers
 * must agree, because a rejected permutation cannot be fetched.
 */
#pragma once
// The UI renderer's global shaders: their permutation domains, compile filters and parameter
// structures. Their code lives under VessaGUI/Shaders/Private, one file per shader source; a type
// whose code is not in the program yet is missing from every shader map.
#include "GlobalShader.h"
#include "ShaderParameterMacros.h"

// Any shader may declare the scene depth of the world-space pass by this buffer's name.
BEGIN_GLOBAL_SHADER_PARAMETER_STRUCT(FVessaUIWorldRenderDepthTexUB, )
	SHADER_PARAMETER_TEXTURE(Texture2D, _SceneDepthTex)
	SHADER_PARAMETER_SAMPLER(SamplerState, _SceneDepthTexSampler)
END_GLOBAL_SHADER_PARAMETER_STRUCT()

// Shared by the pyramid's down and up steps.
BEGIN_SHADER_PARAMETER_STRUCT(FVessaUIPyramidParameters, )
	SHADER_PARAMETER_RDG_TEXTURE(Texture2D, VessaUI_SourceTex)
	SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_SourceSampler)
	SHADER_PARAMETER(FVector4f, VessaUI_FilterTexel)
	SHADER_PARAMETER(FVector4f, VessaUI_TargetTexel)
	RENDER_TARGET_BINDING_SLOTS()
END_SHADER_PARAMETER_STRUCT()

class FVessaUIAdjustPS : public FGlobalShader
{
public:
	// Only declares the type. Exactly one source file must implement it with its shader path,
	// entry point and stage, otherwise the program does not link.
	DECLARE_GLOBAL_SHADER(FVessaUIAdjustPS);
	// Generates the constructors that bind FParameters to the compiled shader by member name. A
	// member renamed or retyped here must change in the shader source too, and the structure has
	// to be called FParameters.
	SHADER_USE_PARAMETER_STRUCT(FVessaUIAdjustPS, FGlobalShader);
	// Only the source is a graph texture; the table and the lookup texture are plain references
	// that must stay alive until the pass executes. The row array is fixed at 32 rows of 16 bytes,
	// 512 bytes in all, so the last index that may be written is 31.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_RDG_TEXTURE(Texture2D, VessaUI_SourceTex)
		SHADER_PARAMETER(FVector4f, VessaUI_EffectFlags)
		SHADER_PARAMETER(FVector4f, VessaUI_EffectOrigin)
		SHADER_PARAMETER_ARRAY(FVector4f, VessaUI_AdjustRows, [32])
		SHADER_PARAMETER(int32, VessaUI_AdjustCount)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_AdjustTable)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_AdjustTableSampler)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_AdjustLut)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_AdjustLutSampler)
		RENDER_TARGET_BINDING_SLOTS()
	END_SHADER_PARAMETER_STRUCT()
};

// The domain spans 3 × 2 × 2 × 2 = 24 combinations. The filter drops glass shape rows for kinds 0
// and 1, which is 2 × 2 × 2 = 8, and leaves 16 to compile.
class FVessaUIBackdropCompositePS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIBackdropCompositePS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIBackdropCompositePS, FGlobalShader);
	// An integer dimension with the values 0, 1 and 2, passed to the shader source as the define's
	// value. Raising the 3 adds variants and shifts the id of every combination that uses a later
	// dimension.
	class FBackdropKind : SHADER_PERMUTATION_INT("VESSAUI_BACKDROP_KIND", 3);
	class FSceneDepth : SHADER_PERMUTATION_BOOL("VESSAUI_SCENE_DEPTH");
	class FElementMask : SHADER_PERMUTATION_BOOL("VESSAUI_ELEMENT_MASK");
	// Set this only together with kind 2; a vector that has it with another kind names a shader
	// that was never compiled.
	class FGlassShape : SHADER_PERMUTATION_BOOL("VESSAUI_GLASS_SHAPE");
	using FPermutationDomain = TShaderPermutationDomain<FBackdropKind, FSceneDepth, FElementMask, FGlassShape>;
	// One structure serves all 16 variants, and a member that a variant's code does not use is
	// simply not bound. A texture or sampler the variant does use must not be null when the
	// parameters are set. The shape array takes 129 × 16 = 2064 bytes, so the last valid row is
	// 128.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_BackdropTex)
		SHADER_PARAMETER(FVector4f, VessaUI_BackdropOrigin)
		SHADER_PARAMETER(FVector4f, VessaUI_BackdropFlags)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_LevelSampler)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_Level0)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_Level1)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_Level2)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_Level3)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_Level4)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_Level5)
		SHADER_PARAMETER_TEXTURE(Texture2D, ClipDataTex)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_MaskTex0)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_MaskTexSampler0)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_MaskTex1)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_MaskTexSampler1)
		SHADER_PARAMETER_TEXTURE(Texture2D, MaskTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, MaskTexSampler)
		SHADER_PARAMETER_TEXTURE(Texture2D, SceneDepthTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, SceneDepthTexSampler)
		SHADER_PARAMETER(FVector4f, SceneDepthTextureScaleOffset)
		SHADER_PARAMETER(float, SceneDepthBlend)
		SHADER_PARAMETER(int32, SceneDepthFade)
		SHADER_PARAMETER(FVector2f, ViewSizeInv)
		SHADER_PARAMETER(FVector4f, VessaUI_StrengthParams)
		SHADER_PARAMETER(FVector4f, VessaUI_StrengthPoints)
		SHADER_PARAMETER(FVector4f, VessaUI_StrengthRange)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_StrengthTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_StrengthSampler)
		SHADER_PARAMETER(FVector4f, VessaUI_GlassCorners)
		SHADER_PARAMETER(FVector4f, VessaUI_GlassRefraction)
		SHADER_PARAMETER(FVector4f, VessaUI_GlassTint)
		SHADER_PARAMETER(FVector4f, VessaUI_GlassTone)
		SHADER_PARAMETER(FVector4f, VessaUI_GlassHighlight)
		SHADER_PARAMETER(FVector4f, VessaUI_GlassLight)
		SHADER_PARAMETER_ARRAY(FVector4f, VessaUI_GlassShapeRows, [129])
	END_SHADER_PARAMETER_STRUCT()
	static bool ShouldCompilePermutation(const FGlobalShaderPermutationParameters& Parameters)
	{
		// Turns the flat id back into dimension values, the first dimension varying fastest. Id 17
		// is 2 + 3 × (1 + 2 × (0 + 2 × 1)): glass kind, scene depth, no element mask, shape rows,
		// and it is kept. Id 15 has kind 0 with shape rows and is rejected.
		const FPermutationDomain Domain(Parameters.PermutationId);
		// Glass shape rows go with the glass kind (2) only.
		return !(Domain.Get<FGlassShape>() && Domain.Get<FBackdropKind>() != 2);
	}
};

// Has no permutation domain, so a single compiled form goes with whichever pixel variant is bound
// beside it.
class FVessaUIBackdropCompositeVS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIBackdropCompositeVS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIBackdropCompositeVS, FGlobalShader);
	// The matrix is single precision. Combine large world transforms in double precision first and
	// convert the product, or positions far from the origin lose accuracy.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER(FMatrix44f, LocalToClip)
	END_SHADER_PARAMETER_STRUCT()
};

// Four switches give 16 combinations, of which the filter keeps 7: three without world space
// (plain, backdrop, screen variant) and four with it (depth fade and backdrop, each on or off).
class FVessaUIBasePS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIBasePS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIBasePS, FGlobalShader);
	// The first switch counts 1 in the permutation id, and the following ones 2, 4 and 8.
	// Reordering the domain changes these weights, so ids should be made from a permutation vector
	// and not written by hand.
	class FWorldSpace : SHADER_PERMUTATION_BOOL("VESSAUI_WORLD_SPACE");
	class FDepthFade : SHADER_PERMUTATION_BOOL("VESSAUI_DEPTH_FADE");
	// Excludes the other three switches: world space and backdrop directly, and depth fade because
	// that needs world space.
	class FScreenVariant : SHADER_PERMUTATION_BOOL("VESSAUI_SCREEN_VARIANT");
	class FBackdrop : SHADER_PERMUTATION_BOOL("VESSAUI_BACKDROP");
	using FPermutationDomain = TShaderPermutationDomain<FWorldSpace, FDepthFade, FScreenVariant, FBackdrop>;
	// The font atlas is a Texture2DArray, so even a single page must be bound as an array texture.
	// The scene depth and clip data members carry the VessaUI_ prefix here but not in the backdrop
	// composite or mesh shaders, so code that fills one structure cannot be copied to another
	// unchanged.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER(FVector4f, VessaUI_GammaValues)
		SHADER_PARAMETER(FVector4f, VessaUI_FontAtlasInfo)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_MainTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_MainTexSampler)
		SHADER_PARAMETER_TEXTURE(Texture2DArray, VessaUI_FontTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_FontTexSampler)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_WidgetDataTex)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_ClipDataTex)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_RectBlockDataTex)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_PaintDataTex)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_MaskTex0)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_MaskTexSampler0)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_MaskTex1)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_MaskTexSampler1)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_SceneDepthTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_SceneDepthTexSampler)
		SHADER_PARAMETER(FVector4f, VessaUI_SceneDepthTextureScaleOffset)
		SHADER_PARAMETER(float, VessaUI_SceneDepthBlend)
		SHADER_PARAMETER(int32, VessaUI_SceneDepthFade)
		SHADER_PARAMETER(FVector2f, VessaUI_ViewSizeInv)
		SHADER_PARAMETER(FVector4f, VessaUI_BlendParams)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_BackdropTex)
	END_SHADER_PARAMETER_STRUCT()
	static bool ShouldCompilePermutation(const FGlobalShaderPermutationParameters& Parameters)
	{
		// With weights 1, 2, 4 and 8, the ids that pass all three tests are 0, 1, 3, 4, 8, 9 and
		// 11. Id 2, depth fade alone, fails the first test.
		const FPermutationDomain Domain(Parameters.PermutationId);
		// Depth fade needs the world-space pass; the screen variant excludes both the world-space pass and the backdrop.
		if (Domain.Get<FDepthFade>() && !Domain.Get<FWorldSpace>()) return false;
		// Rejects id 5, for example, which is world space (1) plus screen variant (4).
		if (Domain.Get<FScreenVariant>() && Domain.Get<FWorldSpace>()) return false;
		// Rejects id 12, the screen variant (4) with the backdrop (8); what remains is valid.
		return !(Domain.Get<FBackdrop>() && Domain.Get<FScreenVariant>());
	}
};

// Shared by the screen-space and world-space variants of the base pixel shader, since it has no
// dimension of its own to tell them apart.
class FVessaUIBaseVS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIBaseVS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIBaseVS, FGlobalShader);
	// Both tables are read in the vertex stage. If either is a graph texture, its declared access
	// must cover that stage and not the pixel shader alone.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER(FMatrix44f, VessaUI_MVP)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_RenderLayerTable)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_RenderLayerWidgetData)
	END_SHADER_PARAMETER_STRUCT()
};

// Defines no filter of its own, so the three switches are independent and all 2 × 2 × 2 = 8
// variants compile; any vector is valid here.
class FVessaUICompositePS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUICompositePS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUICompositePS, FGlobalShader);
	// Uses the same define as the base shader's backdrop switch but is a separate dimension type,
	// so a value set in one domain does not carry over to the other.
	class FBackdrop : SHADER_PERMUTATION_BOOL("VESSAUI_BACKDROP");
	class FClip : SHADER_PERMUTATION_BOOL("VESSAUI_CLIP");
	class FReadyTexture : SHADER_PERMUTATION_BOOL("VESSAUI_READY_TEXTURE");
	using FPermutationDomain = TShaderPermutationDomain<FBackdrop, FClip, FReadyTexture>;
	// The paired vertex shader takes no parameters, so the mapping from clip position to canvas
	// and from canvas to texture coordinates is supplied here as two matrices. Both must describe
	// the layer being composited, not the one under it.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_GroupTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_GroupTexSampler)
		SHADER_PARAMETER(FMatrix44f, VessaUI_CanvasToUV)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_UnderlayTex)
		SHADER_PARAMETER(FVector4f, VessaUI_CompositeOrigins)
		SHADER_PARAMETER(FVector4f, VessaUI_CompositeParams)
		SHADER_PARAMETER(FVector4f, VessaUI_CompositeFlags)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_BackdropTex)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_ClipDataTex)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_MaskTex0)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_MaskTexSampler0)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_MaskTex1)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_MaskTexSampler1)
		SHADER_PARAMETER(float, VessaUI_MaskClipCoordinate)
		SHADER_PARAMETER(FMatrix44f, VessaUI_ClipToCanvas)
		SHADER_PARAMETER(FVector4f, VessaUI_ViewportRect)
	END_SHADER_PARAMETER_STRUCT()
};

// With empty parameters there is nothing to set for this stage; placement comes from the vertex
// input and the viewport.
class FVessaUICompositeVS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUICompositeVS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUICompositeVS, FGlobalShader);
	using FParameters = FEmptyShaderParameters;
};

// Takes LocalToClip in the pixel stage because a region vertex brings its own clip position in the
// destination, while the place to read in the source follows from projecting its local point.
class FVessaUICopyMeshRegionPS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUICopyMeshRegionPS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUICopyMeshRegionPS, FGlobalShader);
	// A boolean dimension, whereas CopyRenderTargetOnMeshRegion takes its switch as an int32; the
	// integer has to be reduced to false or true when the vector is built.
	class FRegionSwitch : SHADER_PERMUTATION_BOOL("VESSAUI_REGION_SWITCH");
	using FPermutationDomain = TShaderPermutationDomain<FRegionSwitch>;
	// IsRenderTarget is a flag carried as a float, so pass 0 or 1. MainTex must not be the texture
	// being drawn into, and since it is a plain reference the graph cannot catch that mistake.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_TEXTURE(Texture2D, MainTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, MainTexSampler)
		SHADER_PARAMETER(FVector4f, MainTextureScaleOffset)
		SHADER_PARAMETER(FMatrix44f, LocalToClip)
		SHADER_PARAMETER(float, IsRenderTarget)
	END_SHADER_PARAMETER_STRUCT()
};

class FVessaUICopyMeshRegionVS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUICopyMeshRegionVS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUICopyMeshRegionVS, FGlobalShader);
	using FParameters = FEmptyShaderParameters;
};

// Reads two graph textures and writes a third. The target cannot be either input, because a
// texture cannot be read and rendered to in the same pass.
class FVessaUIEffectMixPS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIEffectMixPS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIEffectMixPS, FGlobalShader);
	// Neither input has a sampler here, so the two textures must line up texel by texel through
	// the origin values instead of relying on filtering.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_RDG_TEXTURE(Texture2D, VessaUI_SourceTex)
		SHADER_PARAMETER_RDG_TEXTURE(Texture2D, VessaUI_EffectTex)
		SHADER_PARAMETER(FVector4f, VessaUI_EffectFlags)
		SHADER_PARAMETER(FVector4f, VessaUI_EffectOrigin)
		RENDER_TARGET_BINDING_SLOTS()
	END_SHADER_PARAMETER_STRUCT()
};

// Has the same parameter layout as the step shader, but a separate type: its result is the first
// source the steps read.
class FVessaUIJumpFloodInitPS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIJumpFloodInitPS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIJumpFloodInitPS, FGlobalShader);
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_RDG_TEXTURE(Texture2D, VessaUI_FloodSource)
		SHADER_PARAMETER(FVector4f, VessaUI_FloodParams)
		RENDER_TARGET_BINDING_SLOTS()
	END_SHADER_PARAMETER_STRUCT()
	static bool ShouldCompilePermutation(const FGlobalShaderPermutationParameters& Parameters)
	{
		// Platforms below SM5 get no compiled form of this type, nor of the step and layer style
		// shaders, which have the same filter. Callers there must skip the work before fetching
		// any of them.
		return IsFeatureLevelSupported(Parameters.Platform, ERHIFeatureLevel::SM5);
	}
};

// Meant to be run repeatedly, each pass reading the previous result. Since a pass cannot read its
// own target, the chain needs at least two textures that swap roles, and the last one written
// holds the result.
class FVessaUIJumpFloodStepPS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIJumpFloodStepPS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIJumpFloodStepPS, FGlobalShader);
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_RDG_TEXTURE(Texture2D, VessaUI_FloodSource)
		SHADER_PARAMETER(FVector4f, VessaUI_FloodParams)
		RENDER_TARGET_BINDING_SLOTS()
	END_SHADER_PARAMETER_STRUCT()
	static bool ShouldCompilePermutation(const FGlobalShaderPermutationParameters& Parameters)
	{
		return IsFeatureLevelSupported(Parameters.Platform, ERHIFeatureLevel::SM5);
	}
};

// Draws from two graph textures, so the passes that produce the group and the field are ordered
// before it by the graph, with no explicit dependency needed.
class FVessaUILayerStyleCompositePS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUILayerStyleCompositePS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUILayerStyleCompositePS, FGlobalShader);
	// Takes the values 0 to 3. A larger count must be clamped before the vector is built, as 4 is
	// already outside the dimension.
	class FOuterSlots : SHADER_PERMUTATION_INT("VESSAUI_OUTER_SLOTS", 4);
	using FPermutationDomain = TShaderPermutationDomain<FOuterSlots>;
	// The record and pattern textures are plain references: whoever owns them must keep them alive
	// until the graph executes, not just until the pass is recorded.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_RDG_TEXTURE(Texture2D, VessaUI_StyleGroup)
		SHADER_PARAMETER_RDG_TEXTURE(Texture2D, VessaUI_StyleField)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_StyleRecord)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_StylePattern0)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_StylePatternSampler0)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_StylePattern1)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_StylePatternSampler1)
		SHADER_PARAMETER(FVector4f, VessaUI_StyleFrame)
		SHADER_PARAMETER(FVector4f, VessaUI_StyleParams)
		RENDER_TARGET_BINDING_SLOTS()
	END_SHADER_PARAMETER_STRUCT()
	static bool ShouldCompilePermutation(const FGlobalShaderPermutationParameters& Parameters)
	{
		// Does not look at the permutation id, so a platform gets all four slot variants or none.
		return IsFeatureLevelSupported(Parameters.Platform, ERHIFeatureLevel::SM5);
	}
};

// Reads a single source and keeps no state, so blurring in several passes means feeding each
// result into the next through another target.
class FVessaUIPostProcessGaussianBlurPS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIPostProcessGaussianBlurPS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIPostProcessGaussianBlurPS, FGlobalShader);
	// The sampler's address mode decides what is read beyond the edge. Clamping repeats the border
	// colour, while wrapping would bleed in colour from the opposite side.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_TEXTURE(Texture2D, MainTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, MainTexSampler)
		SHADER_PARAMETER(FVector2f, BlurStrength)
	END_SHADER_PARAMETER_STRUCT()
};

// Reads a second texture besides the source, so it runs after the pass that fills that one.
class FVessaUIPostProcessPixelSortGatherPS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIPostProcessPixelSortGatherPS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIPostProcessPixelSortGatherPS, FGlobalShader);
	// RegionSize, SortAxis and SearchRadius also appear in the rank shader. Both passes over one
	// region need the same three values, or the positions will not match.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_TEXTURE(Texture2D, MainTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, MainTexSampler)
		SHADER_PARAMETER_TEXTURE(Texture2D, DestinationTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, DestinationTexSampler)
		SHADER_PARAMETER(FVector2f, RegionSize)
		SHADER_PARAMETER(float, SortAxis)
		SHADER_PARAMETER(float, SearchRadius)
	END_SHADER_PARAMETER_STRUCT()
};

class FVessaUIPostProcessPixelSortRankPS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIPostProcessPixelSortRankPS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIPostProcessPixelSortRankPS, FGlobalShader);
	// Axis, key and direction are float constants rather than permutations, so changing them never
	// selects another shader, and they should be given as whole numbers.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_TEXTURE(Texture2D, MainTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, MainTexSampler)
		SHADER_PARAMETER(FVector2f, RegionSize)
		SHADER_PARAMETER(FVector2f, Band)
		SHADER_PARAMETER(float, SortAxis)
		SHADER_PARAMETER(float, SortKey)
		SHADER_PARAMETER(float, Descending)
		SHADER_PARAMETER(float, SearchRadius)
		SHADER_PARAMETER(FVector4f, IntervalParams)
	END_SHADER_PARAMETER_STRUCT()
};

// Shares its structure with the up step. A graph texture parameter covers the whole texture, so
// each level has to be a texture of its own and not a mip of the one being written.
class FVessaUIPyramidDownPS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIPyramidDownPS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIPyramidDownPS, FGlobalShader);
	using FParameters = FVessaUIPyramidParameters;
};

class FVessaUIPyramidUpPS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIPyramidUpPS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIPyramidUpPS, FGlobalShader);
	using FParameters = FVessaUIPyramidParameters;
};

// Of the 8 combinations 6 compile; depth fade without scene depth is dropped both with and without
// the mask texture.
class FVessaUIRenderMeshPS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIRenderMeshPS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIRenderMeshPS, FGlobalShader);
	class FMaskTexture : SHADER_PERMUTATION_BOOL("VESSAUI_MASK_TEXTURE");
	class FSceneDepth : SHADER_PERMUTATION_BOOL("VESSAUI_SCENE_DEPTH");
	class FDepthFade : SHADER_PERMUTATION_BOOL("VESSAUI_DEPTH_FADE");
	using FPermutationDomain = TShaderPermutationDomain<FMaskTexture, FSceneDepth, FDepthFade>;
	// Mixes plain and VessaUI_ names as the shader source declares them. The depth members matter
	// only to variants with scene depth, but are filled through the same structure.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_TEXTURE(Texture2D, MainTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, MainTexSampler)
		SHADER_PARAMETER(FVector4f, TintColor)
		SHADER_PARAMETER(int32, TintMode)
		SHADER_PARAMETER_TEXTURE(Texture2D, MaskTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, MaskTexSampler)
		SHADER_PARAMETER_TEXTURE(Texture2D, ClipDataTex)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_MaskTex0)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_MaskTexSampler0)
		SHADER_PARAMETER_TEXTURE(Texture2D, VessaUI_MaskTex1)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_MaskTexSampler1)
		SHADER_PARAMETER_TEXTURE(Texture2D, SceneDepthTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, SceneDepthTexSampler)
		SHADER_PARAMETER(FVector4f, SceneDepthTextureScaleOffset)
		SHADER_PARAMETER(float, SceneDepthBlend)
		SHADER_PARAMETER(int32, SceneDepthFade)
		SHADER_PARAMETER(FVector2f, ViewSizeInv)
	END_SHADER_PARAMETER_STRUCT()
	static bool ShouldCompilePermutation(const FGlobalShaderPermutationParameters& Parameters)
	{
		// The switches weigh 1, 2 and 4. Id 6, scene depth with depth fade, passes; id 5, mask
		// texture with depth fade, has no scene depth and is rejected.
		const FPermutationDomain Domain(Parameters.PermutationId);
		// Depth fade reads the scene depth.
		return !(Domain.Get<FDepthFade>() && !Domain.Get<FSceneDepth>());
	}
};

class FVessaUIRenderMeshVS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIRenderMeshVS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIRenderMeshVS, FGlobalShader);
	// The pixel shader has a dimension with the same define, but the two vectors are separate. Set
	// both to the same value for a draw, since nothing here ties the stages together.
	class FSceneDepth : SHADER_PERMUTATION_BOOL("VESSAUI_SCENE_DEPTH");
	using FPermutationDomain = TShaderPermutationDomain<FSceneDepth>;
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER(FMatrix44f, LocalToClip)
		SHADER_PARAMETER(FMatrix44f, LocalToWorld)
	END_SHADER_PARAMETER_STRUCT()
};

class FVessaUIResolveShaderPS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIResolveShaderPS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIResolveShaderPS, FGlobalShader);
	// Holds an index from 0 to 2, not a sample count. The supported counts 2, 4 and 8 must be
	// translated first; a raw 4 or 8 would be out of range.
	class FSampleCountKind : SHADER_PERMUTATION_INT("VESSAUI_MSAA_KIND", 3);
	using FPermutationDomain = TShaderPermutationDomain<FSampleCountKind>;
	// Accepts only a multisampled texture, and has no sampler because such textures can only be
	// loaded sample by sample.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_TEXTURE(Texture2DMS<float4>, Tex)
	END_SHADER_PARAMETER_STRUCT()
};

class FVessaUIResolveShaderVS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIResolveShaderVS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIResolveShaderVS, FGlobalShader);
	using FParameters = FEmptyShaderParameters;
};

// Three of the four combinations compile: plain copy, colour-corrected copy and blended copy.
class FVessaUISimpleCopyTargetPS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUISimpleCopyTargetPS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUISimpleCopyTargetPS, FGlobalShader);
	class FColorCorrection : SHADER_PERMUTATION_BOOL("VESSAUI_COLOR_CORRECTION");
	class FBlendAlpha : SHADER_PERMUTATION_BOOL("VESSAUI_BLEND_ALPHA");
	using FPermutationDomain = TShaderPermutationDomain<FColorCorrection, FBlendAlpha>;
	// BlendAlpha is present in every variant's structure but takes effect only when the blended
	// variant is chosen; setting the value alone does not blend.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_TEXTURE(Texture2D, MainTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, MainTexSampler)
		SHADER_PARAMETER(float, BlendAlpha)
	END_SHADER_PARAMETER_STRUCT()
	static bool ShouldCompilePermutation(const FGlobalShaderPermutationParameters& Parameters)
	{
		// Ids 0, 1 and 2 pass. Id 3 has both switches on and is the one rejected.
		const FPermutationDomain Domain(Parameters.PermutationId);
		// Colour correction and a blended copy are never asked for together.
		return !(Domain.Get<FColorCorrection>() && Domain.Get<FBlendAlpha>());
	}
};

// Takes neither parameters nor permutations, so it can be bound with different pixel shaders
// without any setup of its own.
class FVessaUISimplePostProcessVS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUISimplePostProcessVS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUISimplePostProcessVS, FGlobalShader);
	using FParameters = FEmptyShaderParameters;
};

class FVessaUIStylizePS : public FGlobalShader
{
public:
	DECLARE_GLOBAL_SHADER(FVessaUIStylizePS);
	SHADER_USE_PARAMETER_STRUCT(FVessaUIStylizePS, FGlobalShader);
	// The row array holds exactly three rows, 48 bytes, with no count beside it, so unused rows
	// should be given defined values.
	BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
		SHADER_PARAMETER_RDG_TEXTURE(Texture2D, VessaUI_SourceTex)
		SHADER_PARAMETER_SAMPLER(SamplerState, VessaUI_SourceSampler)
		SHADER_PARAMETER(FVector4f, VessaUI_EffectFlags)
		SHADER_PARAMETER(FVector4f, VessaUI_EffectOrigin)
		SHADER_PARAMETER_ARRAY(FVector4f, VessaUI_StylizeRows, [3])
		SHADER_PARAMETER(FVector4f, VessaUI_StylizeFrame)
		SHADER_PARAMETER(FVector4f, VessaUI_StylizeParams)
		RENDER_TARGET_BINDING_SLOTS()
	END_SHADER_PARAMETER_STRUCT()
};
