/*
 * One vertex shader and a chain of three pixel shaders, each pixel shader deriving from the one
 * before and adding its own parameters. Constructors run base first, so a derived shader also
 * holds every binding of its bases. Setter code written for a base therefore works on the shaders
 * derived from it.
 */
#pragma once
// The UI's material shaders: compiled into every UI-domain material and every surface material
// whose only shading model is Unlit. They bind loose parameters by name; a parameter the
// compiled code does not read stays unbound and setting it does nothing.
#include "MaterialShader.h"

struct FVessaUIMaterialShaderFilter
{
	static bool ShouldCompile(const FMaterialShaderPermutationParameters& Parameters)
	{
		// A UI-domain material passes whatever its shading models; a surface material that mixes
		// Unlit with another model does not, nor does one of any other domain.
		const FMaterialShaderParameters& Material = Parameters.MaterialParameters;
		return Material.MaterialDomain == MD_UI || (Material.MaterialDomain == MD_Surface && Material.ShadingModels.HasOnlyShadingModel(MSM_Unlit));
	}
};

class FVessaUIScreenRenderVS : public FMaterialShader
{
public:
	DECLARE_SHADER_TYPE(FVessaUIScreenRenderVS, Material);
	// Used when a compiled shader is loaded; its bindings then come from the stored fields, as the
	// binding constructor runs only on fresh compiler results.
	FVessaUIScreenRenderVS() = default;
	explicit FVessaUIScreenRenderVS(const CompiledShaderInitializerType& Initializer) : FMaterialShader(Initializer)
	{
		// The name must match the shader source exactly; a mismatch raises no error and just
		// leaves the parameter unbound.
		RenderLayerWidgetDataParameter.Bind(Initializer.ParameterMap, TEXT("VessaUI_RenderLayerWidgetData"));
		RenderLayerTableParameter.Bind(Initializer.ParameterMap, TEXT("VessaUI_RenderLayerTable"));
	}
	static bool ShouldCompilePermutation(const FMaterialShaderPermutationParameters& Parameters) { return FVessaUIMaterialShaderFilter::ShouldCompile(Parameters); }

	// LAYOUT_FIELD puts the binding into the shader's stored memory layout; a plain member would
	// be lost on loading.
	LAYOUT_FIELD(FShaderResourceParameter, RenderLayerWidgetDataParameter);
	LAYOUT_FIELD(FShaderResourceParameter, RenderLayerTableParameter);
};

class FVessaUIScreenRenderPS : public FMaterialShader
{
public:
	DECLARE_SHADER_TYPE(FVessaUIScreenRenderPS, Material);
	FVessaUIScreenRenderPS() = default;
	explicit FVessaUIScreenRenderPS(const CompiledShaderInitializerType& Initializer) : FMaterialShader(Initializer)
	{
		VessaUIGammaValuesParameter.Bind(Initializer.ParameterMap, TEXT("_VessaUIGammaValues"));
	}
	static bool ShouldCompilePermutation(const FMaterialShaderPermutationParameters& Parameters) { return FVessaUIMaterialShaderFilter::ShouldCompile(Parameters); }

	LAYOUT_FIELD(FShaderParameter, VessaUIGammaValuesParameter);
};

// Declares no ShouldCompilePermutation, so the inherited one applies the same material filter here
// and in the class derived from it.
class FVessaUIWorldRenderPS : public FVessaUIScreenRenderPS
{
public:
	DECLARE_SHADER_TYPE(FVessaUIWorldRenderPS, Material);
	FVessaUIWorldRenderPS() = default;
	explicit FVessaUIWorldRenderPS(const CompiledShaderInitializerType& Initializer) : FVessaUIScreenRenderPS(Initializer)
	{
		SceneDepthTextureScaleOffsetParameter.Bind(Initializer.ParameterMap, TEXT("_SceneDepthTextureScaleOffset"));
		SceneDepthBlendParameter.Bind(Initializer.ParameterMap, TEXT("_SceneDepthBlend"));
	}

	LAYOUT_FIELD(FShaderParameter, SceneDepthTextureScaleOffsetParameter);
	LAYOUT_FIELD(FShaderParameter, SceneDepthBlendParameter);
};

class FVessaUIWorldRenderDepthFadePS : public FVessaUIWorldRenderPS
{
public:
	DECLARE_SHADER_TYPE(FVessaUIWorldRenderDepthFadePS, Material);
	FVessaUIWorldRenderDepthFadePS() = default;
	explicit FVessaUIWorldRenderDepthFadePS(const CompiledShaderInitializerType& Initializer) : FVessaUIWorldRenderPS(Initializer)
	{
		// Bound after the gamma and scene depth parameters, which the two base constructors have
		// already looked up in the same parameter map.
		SceneDepthFadeParameter.Bind(Initializer.ParameterMap, TEXT("_SceneDepthFade"));
	}

	LAYOUT_FIELD(FShaderParameter, SceneDepthFadeParameter);
};
