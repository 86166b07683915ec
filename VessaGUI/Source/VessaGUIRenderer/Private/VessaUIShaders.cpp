/*
 * Ties the C++ shader classes of the UI renderer to their shader source, entry point and pipeline
 * stage, and gives the depth-texture parameter struct its shader-side name. Nothing here runs per
 * frame: the macros define static objects that register with the engine while the module loads,
 * and drawing code later looks the shaders up by class. Global shaders are compiled once per
 * platform and permutation, while the material shaders at the end are compiled for the materials
 * that use them. A class may be implemented only once, or its static type object is defined twice.
 */
#include "VessaUIShaders.h"
#include "VessaUIMaterialShaders.h"

// The quoted name is what shader code uses to reach the struct's members, so renaming it here
// means renaming it there too.
IMPLEMENT_GLOBAL_SHADER_PARAMETER_STRUCT(FVessaUIWorldRenderDepthTexUB, "VessaUIWorldRenderDepthTexUB");

// Source paths are virtual and resolve through the "/Plugin/VessaGUI" mapping that the renderer
// module adds at start-up. Five pixel shaders share this source, and only the entry point tells
// them apart.
IMPLEMENT_GLOBAL_SHADER(FVessaUIAdjustPS, "/Plugin/VessaGUI/Private/VessaUIImageEffect", "AdjustPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUIBackdropCompositePS, "/Plugin/VessaGUI/Private/VessaUIBackdropComposite", "MainPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUIBackdropCompositeVS, "/Plugin/VessaGUI/Private/VessaUIBackdropComposite", "MainVS", SF_Vertex);
IMPLEMENT_GLOBAL_SHADER(FVessaUIBasePS, "/Plugin/VessaGUI/Private/VessaUIBase", "MainPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUIBaseVS, "/Plugin/VessaGUI/Private/VessaUIBase", "MainVS", SF_Vertex);
IMPLEMENT_GLOBAL_SHADER(FVessaUICompositePS, "/Plugin/VessaGUI/Private/VessaUIComposite", "MainPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUICompositeVS, "/Plugin/VessaGUI/Private/VessaUIComposite", "MainVS", SF_Vertex);
// This pixel entry point and its vertex partner live in different source files, so a change to the
// values passed between them must be made in both.
IMPLEMENT_GLOBAL_SHADER(FVessaUICopyMeshRegionPS, "/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessPixelShader", "CopyMeshRegionPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUICopyMeshRegionVS, "/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessVertexShader", "CopyMeshRegionVS", SF_Vertex);
IMPLEMENT_GLOBAL_SHADER(FVessaUIEffectMixPS, "/Plugin/VessaGUI/Private/VessaUIImageEffect", "MixPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUIJumpFloodInitPS, "/Plugin/VessaGUI/Private/VessaUIJumpFlood", "InitPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUIJumpFloodStepPS, "/Plugin/VessaGUI/Private/VessaUIJumpFlood", "StepPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUILayerStyleCompositePS, "/Plugin/VessaGUI/Private/VessaUILayerStyleComposite", "MainPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUIPostProcessGaussianBlurPS, "/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessGaussianBlur", "GaussianBlurPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUIPostProcessPixelSortGatherPS, "/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessPixelSort", "GatherPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUIPostProcessPixelSortRankPS, "/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessPixelSort", "RankPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUIPyramidDownPS, "/Plugin/VessaGUI/Private/VessaUIImageEffect", "DownPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUIPyramidUpPS, "/Plugin/VessaGUI/Private/VessaUIImageEffect", "UpPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUIRenderMeshPS, "/Plugin/VessaGUI/Private/PostProcess/VessaUIRenderMeshPixelShader", "RenderMeshPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUIRenderMeshVS, "/Plugin/VessaGUI/Private/PostProcess/VessaUIRenderMeshVertexShader", "RenderMeshVS", SF_Vertex);
IMPLEMENT_GLOBAL_SHADER(FVessaUIResolveShaderPS, "/Plugin/VessaGUI/Private/VessaUIResolveShader", "VessaUIResolvePS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUIResolveShaderVS, "/Plugin/VessaGUI/Private/VessaUIResolveShader", "VessaUIResolveVS", SF_Vertex);
IMPLEMENT_GLOBAL_SHADER(FVessaUISimpleCopyTargetPS, "/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessPixelShader", "SimpleCopyTargetPS", SF_Pixel);
IMPLEMENT_GLOBAL_SHADER(FVessaUISimplePostProcessVS, "/Plugin/VessaGUI/Private/PostProcess/VessaUIPostProcessVertexShader", "SimplePostProcessVS", SF_Vertex);
IMPLEMENT_GLOBAL_SHADER(FVessaUIStylizePS, "/Plugin/VessaGUI/Private/VessaUIImageEffect", "StylizePS", SF_Pixel);

// The empty first argument is the slot for a template prefix, which a plain class does not need.
IMPLEMENT_MATERIAL_SHADER_TYPE(, FVessaUIScreenRenderVS, TEXT("/Plugin/VessaGUI/Private/VessaUIShader"), TEXT("MainVS"), SF_Vertex);
IMPLEMENT_MATERIAL_SHADER_TYPE(, FVessaUIScreenRenderPS, TEXT("/Plugin/VessaGUI/Private/VessaUIShader"), TEXT("MainPS"), SF_Pixel);
// Shares source and entry point with the screen and depth-fade pixel shaders, so any difference
// between the three must come from their classes, such as parameters or compile defines.
IMPLEMENT_MATERIAL_SHADER_TYPE(, FVessaUIWorldRenderPS, TEXT("/Plugin/VessaGUI/Private/VessaUIShader"), TEXT("MainPS"), SF_Pixel);
IMPLEMENT_MATERIAL_SHADER_TYPE(, FVessaUIWorldRenderDepthFadePS, TEXT("/Plugin/VessaGUI/Private/VessaUIShader"), TEXT("MainPS"), SF_Pixel);
#include "VessaUIBlendMode.h"
