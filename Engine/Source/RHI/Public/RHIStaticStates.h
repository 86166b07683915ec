/*
 * Builds render states from template arguments and hands out one shared object for each distinct
 * argument list. The four class templates work alike: GetRHI fills an initializer from its
 * arguments, passes it to the matching RHICreate function on the first call, and keeps the result
 * in a function-local static. Later calls only read that static, so GetRHI can be called for each
 * draw without creating anything. Fields no template parameter covers keep the initializer's own
 * defaults.
 */
#pragma once
// States known at compile time, created once and shared: TStatic...State<...>::GetRHI().
#include "RHI.h"

// Arguments are positional, seven to a target, with the write mask first. Changing RT1 means
// spelling out all seven for RT0, and bUseAlphaToCoverage comes after 56 others. The defaults, One
// and Zero with BO_Add, replace what the target holds. With BF_One and BF_InverseSourceAlpha, a
// source of 0.4 with alpha 0.5 over 0.2 gives 0.4 + 0.2 * 0.5 = 0.5.
template <EColorWriteMask RT0ColorWriteMask = CW_RGBA, EBlendOperation RT0ColorBlendOp = BO_Add,
	EBlendFactor RT0ColorSrcBlend = BF_One, EBlendFactor RT0ColorDestBlend = BF_Zero, EBlendOperation RT0AlphaBlendOp = BO_Add,
	EBlendFactor RT0AlphaSrcBlend = BF_One, EBlendFactor RT0AlphaDestBlend = BF_Zero,
	EColorWriteMask RT1ColorWriteMask = CW_RGBA, EBlendOperation RT1ColorBlendOp = BO_Add,
	EBlendFactor RT1ColorSrcBlend = BF_One, EBlendFactor RT1ColorDestBlend = BF_Zero, EBlendOperation RT1AlphaBlendOp = BO_Add,
	EBlendFactor RT1AlphaSrcBlend = BF_One, EBlendFactor RT1AlphaDestBlend = BF_Zero,
	EColorWriteMask RT2ColorWriteMask = CW_RGBA, EBlendOperation RT2ColorBlendOp = BO_Add,
	EBlendFactor RT2ColorSrcBlend = BF_One, EBlendFactor RT2ColorDestBlend = BF_Zero, EBlendOperation RT2AlphaBlendOp = BO_Add,
	EBlendFactor RT2AlphaSrcBlend = BF_One, EBlendFactor RT2AlphaDestBlend = BF_Zero,
	EColorWriteMask RT3ColorWriteMask = CW_RGBA, EBlendOperation RT3ColorBlendOp = BO_Add,
	EBlendFactor RT3ColorSrcBlend = BF_One, EBlendFactor RT3ColorDestBlend = BF_Zero, EBlendOperation RT3AlphaBlendOp = BO_Add,
	EBlendFactor RT3AlphaSrcBlend = BF_One, EBlendFactor RT3AlphaDestBlend = BF_Zero,
	EColorWriteMask RT4ColorWriteMask = CW_RGBA, EBlendOperation RT4ColorBlendOp = BO_Add,
	EBlendFactor RT4ColorSrcBlend = BF_One, EBlendFactor RT4ColorDestBlend = BF_Zero, EBlendOperation RT4AlphaBlendOp = BO_Add,
	EBlendFactor RT4AlphaSrcBlend = BF_One, EBlendFactor RT4AlphaDestBlend = BF_Zero,
	EColorWriteMask RT5ColorWriteMask = CW_RGBA, EBlendOperation RT5ColorBlendOp = BO_Add,
	EBlendFactor RT5ColorSrcBlend = BF_One, EBlendFactor RT5ColorDestBlend = BF_Zero, EBlendOperation RT5AlphaBlendOp = BO_Add,
	EBlendFactor RT5AlphaSrcBlend = BF_One, EBlendFactor RT5AlphaDestBlend = BF_Zero,
	EColorWriteMask RT6ColorWriteMask = CW_RGBA, EBlendOperation RT6ColorBlendOp = BO_Add,
	EBlendFactor RT6ColorSrcBlend = BF_One, EBlendFactor RT6ColorDestBlend = BF_Zero, EBlendOperation RT6AlphaBlendOp = BO_Add,
	EBlendFactor RT6AlphaSrcBlend = BF_One, EBlendFactor RT6AlphaDestBlend = BF_Zero,
	EColorWriteMask RT7ColorWriteMask = CW_RGBA, EBlendOperation RT7ColorBlendOp = BO_Add,
	EBlendFactor RT7ColorSrcBlend = BF_One, EBlendFactor RT7ColorDestBlend = BF_Zero, EBlendOperation RT7AlphaBlendOp = BO_Add,
	EBlendFactor RT7AlphaSrcBlend = BF_One, EBlendFactor RT7AlphaDestBlend = BF_Zero, bool bUseAlphaToCoverage = false>
class TStaticBlendState
{
public:
	static FRHIBlendState* GetRHI()
	{
		// The language runs this initialiser once, even when several threads make the first call
		// together; the others wait for it.
		static FBlendStateRHIRef State = [] {
			FBlendStateInitializerRHI I;
			I.bUseIndependentRenderTargetBlendStates = true;
			I.bUseAlphaToCoverage = bUseAlphaToCoverage;
			// The order here is not that of the template parameters: the mask moves from first to
			// last. The colour and alpha factors share one enum type, so swapping two of them
			// would still compile.
			I.RenderTargets[0] = {RT0ColorBlendOp, RT0ColorSrcBlend, RT0ColorDestBlend, RT0AlphaBlendOp, RT0AlphaSrcBlend, RT0AlphaDestBlend, RT0ColorWriteMask};
			I.RenderTargets[1] = {RT1ColorBlendOp, RT1ColorSrcBlend, RT1ColorDestBlend, RT1AlphaBlendOp, RT1AlphaSrcBlend, RT1AlphaDestBlend, RT1ColorWriteMask};
			I.RenderTargets[2] = {RT2ColorBlendOp, RT2ColorSrcBlend, RT2ColorDestBlend, RT2AlphaBlendOp, RT2AlphaSrcBlend, RT2AlphaDestBlend, RT2ColorWriteMask};
			I.RenderTargets[3] = {RT3ColorBlendOp, RT3ColorSrcBlend, RT3ColorDestBlend, RT3AlphaBlendOp, RT3AlphaSrcBlend, RT3AlphaDestBlend, RT3ColorWriteMask};
			I.RenderTargets[4] = {RT4ColorBlendOp, RT4ColorSrcBlend, RT4ColorDestBlend, RT4AlphaBlendOp, RT4AlphaSrcBlend, RT4AlphaDestBlend, RT4ColorWriteMask};
			I.RenderTargets[5] = {RT5ColorBlendOp, RT5ColorSrcBlend, RT5ColorDestBlend, RT5AlphaBlendOp, RT5AlphaSrcBlend, RT5AlphaDestBlend, RT5ColorWriteMask};
			I.RenderTargets[6] = {RT6ColorBlendOp, RT6ColorSrcBlend, RT6ColorDestBlend, RT6AlphaBlendOp, RT6AlphaSrcBlend, RT6AlphaDestBlend, RT6ColorWriteMask};
			I.RenderTargets[7] = {RT7ColorBlendOp, RT7ColorSrcBlend, RT7ColorDestBlend, RT7AlphaBlendOp, RT7AlphaSrcBlend, RT7AlphaDestBlend, RT7ColorWriteMask};
			return RHICreateBlendState(I);
		}();
		// The caller gets a plain pointer; the static reference keeps the object alive until the
		// program's statics are destroyed.
		return State;
	}
};

// By default both windings are drawn. CullMode names the winding that is dropped: a quad wound
// clockwise on screen vanishes under CM_CW and is drawn under CM_CCW.
template <ERasterizerFillMode FillMode = FM_Solid, ERasterizerCullMode CullMode = CM_None, bool bEnableMSAA = true>
class TStaticRasterizerState
{
public:
	static FRHIRasterizerState* GetRHI()
	{
		static FRasterizerStateRHIRef State = [] {
			FRasterizerStateInitializerRHI I;
			I.FillMode = FillMode;
			I.CullMode = CullMode;
			I.bAllowMSAA = bEnableMSAA;
			return RHICreateRasterizerState(I);
		}();
		return State;
	}
};

// Depth is reversed, nearer being greater: under the default test 0.9 replaces 0.1, and 0.1 drawn
// afterwards fails. Drawing without regard to depth takes both arguments, <false, CF_Always>,
// since the first alone stops the writes but keeps the test.
template <bool bEnableDepthWrite = true, ECompareFunction DepthTest = CF_DepthNearOrEqual>
class TStaticDepthStencilState
{
public:
	static FRHIDepthStencilState* GetRHI()
	{
		static FDepthStencilStateRHIRef State = [] {
			FDepthStencilStateInitializerRHI I;
			I.bEnableDepthWrite = bEnableDepthWrite;
			I.DepthTest = DepthTest;
			return RHICreateDepthStencilState(I);
		}();
		return State;
	}
};

// The defaults match what the shader reads do with a null sampler: point sampling with clamping.
// There is no parameter for the border colour, so AM_Border here uses the initializer's; a sampler
// with another colour has to go through RHICreateSamplerState directly.
template <ESamplerFilter Filter = SF_Point, ESamplerAddressMode AddressU = AM_Clamp, ESamplerAddressMode AddressV = AM_Clamp,
	ESamplerAddressMode AddressW = AM_Clamp>
class TStaticSamplerState
{
public:
	static FRHISamplerState* GetRHI()
	{
		static FSamplerStateRHIRef State = [] {
			FSamplerStateInitializerRHI I;
			I.Filter = Filter;
			I.AddressU = AddressU;
			I.AddressV = AddressV;
			I.AddressW = AddressW;
			return RHICreateSamplerState(I);
		}();
		return State;
	}
};
