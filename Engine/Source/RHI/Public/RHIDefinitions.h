/*
 * Gives the RHI the vocabulary its callers and its resource classes share: plain value
 * enumerations, bit-flag enumerations, and a few size limits. The unscoped enumerations put their
 * names straight into the surrounding scope, so their prefixes keep them apart, while the scoped
 * flag sets get their operators from ENUM_CLASS_FLAGS and, for buffers and textures, short macro
 * names. Two small functions take combined values apart: GetLoadAction yields the load half of a
 * colour target action, and IsDepthWrite tests one bit of a depth-stencil access.
 */
#pragma once
// The RHI's enumerations: states, usages, flags and load actions.
#include "CoreTypes.h"
#include "Misc/EnumClassFlags.h"

enum EBlendOperation : uint8 { BO_Add, BO_Subtract, BO_Min, BO_Max, BO_ReverseSubtract };
// An inverse factor is one minus the plain one. With BF_One and BF_InverseSourceAlpha under
// BO_Add, source 0.2 at alpha 0.25 over 0.8 gives 0.2 + 0.8 x 0.75 = 0.8.
enum EBlendFactor : uint8
{
	BF_Zero,
	BF_One,
	BF_SourceColor,
	BF_InverseSourceColor,
	BF_SourceAlpha,
	BF_InverseSourceAlpha,
	BF_DestAlpha,
	BF_InverseDestAlpha,
	BF_DestColor,
	BF_InverseDestColor,
};
// One bit a channel, so masks combine with |. The enumeration is unscoped, so | yields an int and
// a combination not named here needs a cast back, as in EColorWriteMask(CW_RED | CW_ALPHA).
enum EColorWriteMask : uint8
{
	CW_RED = 0x01,
	CW_GREEN = 0x02,
	CW_BLUE = 0x04,
	CW_ALPHA = 0x08,
	CW_NONE = 0,
	CW_RGB = CW_RED | CW_GREEN | CW_BLUE,
	CW_RGBA = CW_RED | CW_GREEN | CW_BLUE | CW_ALPHA,
	CW_RG = CW_RED | CW_GREEN,
	CW_BA = CW_BLUE | CW_ALPHA,
};
enum ERasterizerFillMode : uint8 { FM_Point, FM_Wireframe, FM_Solid };
// Culling by the winding a triangle shows on screen: CM_CW culls the clockwise ones, CM_CCW
// the counter-clockwise ones. Counter-clockwise triangles are front faces.
enum ERasterizerCullMode : uint8 { CM_None, CM_CW, CM_CCW };
enum ECompareFunction : uint8
{
	CF_Less,
	CF_LessEqual,
	CF_Greater,
	CF_GreaterEqual,
	CF_Equal,
	CF_NotEqual,
	CF_Never,
	CF_Always,
	// Depth is reversed: near is 1, far is 0.
	CF_DepthNearOrEqual = CF_GreaterEqual,
	// These names are aliases with the same values as the plain comparisons, so a switch cannot
	// have a case for both. Of depths 0.8 and 0.3, 0.8 is the nearer, which is why nearer maps to
	// greater.
	CF_DepthNear = CF_Greater,
	CF_DepthFartherOrEqual = CF_LessEqual,
	CF_DepthFarther = CF_Less,
};
enum ESamplerFilter : uint8 { SF_Point, SF_Bilinear, SF_Trilinear, SF_AnisotropicPoint, SF_AnisotropicLinear };
enum ESamplerAddressMode : uint8 { AM_Wrap, AM_Clamp, AM_Mirror, AM_Border };
enum EPrimitiveType : uint8 { PT_TriangleList, PT_TriangleStrip, PT_LineList, PT_PointList };
enum EResourceLockMode : uint8 { RLM_ReadOnly, RLM_WriteOnly, RLM_WriteOnlyNoOverwrite };

enum EVertexElementType : uint8
{
	VET_None,
	VET_Float1,
	VET_Float2,
	VET_Float3,
	VET_Float4,
	VET_PackedNormal,	// four signed bytes, each / 127
	VET_UByte4,
	VET_UByte4N,
	VET_Color,	// four bytes B, G, R, A, each / 255, read as (R, G, B, A)
	VET_Half2,
	VET_Half4,
	VET_UInt,
};

enum class EBufferUsageFlags : uint32
{
	None = 0,
	Static = 1 << 0,
	Dynamic = 1 << 1,
	Volatile = 1 << 2,
	VertexBuffer = 1 << 3,
	IndexBuffer = 1 << 4,
	UniformBuffer = 1 << 5,
	ShaderResource = 1 << 6,
	StructuredBuffer = 1 << 7,
	MultiGPUAllocate = 1 << 8,
};
// A scoped enumeration has no bitwise operators of its own; this supplies them, so that usages can
// be joined and tested without casts.
ENUM_CLASS_FLAGS(EBufferUsageFlags)
#define BUF_None EBufferUsageFlags::None
#define BUF_Static EBufferUsageFlags::Static
#define BUF_Dynamic EBufferUsageFlags::Dynamic
#define BUF_Volatile EBufferUsageFlags::Volatile
#define BUF_VertexBuffer EBufferUsageFlags::VertexBuffer
#define BUF_IndexBuffer EBufferUsageFlags::IndexBuffer
#define BUF_ShaderResource EBufferUsageFlags::ShaderResource

enum class ETextureCreateFlags : uint64
{
	None = 0,
	RenderTargetable = 1 << 0,
	ResolveTargetable = 1 << 1,
	DepthStencilTargetable = 1 << 2,
	ShaderResource = 1 << 3,
	SRGB = 1 << 4,
	CPUReadback = 1 << 5,
	Dynamic = 1 << 6,
	UAV = 1 << 7,
	// The shifts are int expressions although the enumeration is 64 bits wide: a flag at bit 31 or
	// above needs a 64-bit operand to shift.
	NoTiling = 1 << 8,
};
ENUM_CLASS_FLAGS(ETextureCreateFlags)
#define TexCreate_None ETextureCreateFlags::None
#define TexCreate_RenderTargetable ETextureCreateFlags::RenderTargetable
#define TexCreate_ResolveTargetable ETextureCreateFlags::ResolveTargetable
#define TexCreate_DepthStencilTargetable ETextureCreateFlags::DepthStencilTargetable
#define TexCreate_ShaderResource ETextureCreateFlags::ShaderResource
#define TexCreate_SRGB ETextureCreateFlags::SRGB
#define TexCreate_CPUReadback ETextureCreateFlags::CPUReadback
#define TexCreate_Dynamic ETextureCreateFlags::Dynamic
#define TexCreate_UAV ETextureCreateFlags::UAV

enum class ETextureDimension : uint8 { Texture2D, Texture2DArray };

// Resource states are tracked by nothing on a CPU; transitions are accepted and checked for
// sense only.
enum class ERHIAccess : uint32
{
	Unknown = 0,
	CPURead = 1 << 0,
	Present = 1 << 1,
	SRVGraphics = 1 << 2,
	SRVMask = 1 << 3,
	RTV = 1 << 4,
	DSVRead = 1 << 5,
	DSVWrite = 1 << 6,
	CopySrc = 1 << 7,
	CopyDest = 1 << 8,
	UAVMask = 1 << 9,
	VertexOrIndexBuffer = 1 << 10,
};
ENUM_CLASS_FLAGS(ERHIAccess)

enum class ERenderTargetLoadAction : uint8 { ENoAction, ELoad, EClear };
enum class ERenderTargetStoreAction : uint8 { ENoAction, EStore, EMultisampleResolve };
enum class ERenderTargetActions : uint8
{
	DontLoad_DontStore,
	DontLoad_Store,
	Clear_Store,
	Load_Store,
	Clear_DontStore,
	Load_DontStore,
};
// Looks at the load half only, so actions that differ just in storing give the same answer. Both
// DontLoad values fall to the default and yield ENoAction.
inline ERenderTargetLoadAction GetLoadAction(ERenderTargetActions Action)
{
	switch (Action)
	{
	case ERenderTargetActions::Clear_Store:
	case ERenderTargetActions::Clear_DontStore: return ERenderTargetLoadAction::EClear;
	case ERenderTargetActions::Load_Store:
	case ERenderTargetActions::Load_DontStore: return ERenderTargetLoadAction::ELoad;
	default: return ERenderTargetLoadAction::ENoAction;
	}
}
enum class EDepthStencilTargetActions : uint8
{
	DontLoad_DontStore,
	DontLoad_StoreDepthStencil,
	ClearDepthStencil_StoreDepthStencil,
	LoadDepthStencil_StoreDepthStencil,
	LoadDepthNotStencil_DontStore,
	ClearDepthStencil_DontStoreDepthStencil,
};
// How a pass may touch the depth and stencil of its depth target.
enum class EExclusiveDepthStencil : uint8
{
	// The values are bits: 1 reads depth, 2 writes depth, 4 reads stencil, 8 writes stencil. A
	// combined name is the sum of its halves, as DepthRead_StencilWrite = 1 + 8 = 9.
	DepthNop_StencilNop = 0,
	DepthRead_StencilNop = 1,
	DepthWrite_StencilNop = 2,
	DepthNop_StencilRead = 4,
	DepthNop_StencilWrite = 8,
	DepthRead_StencilRead = 5,
	DepthWrite_StencilWrite = 10,
	DepthRead_StencilWrite = 9,
	DepthWrite_StencilRead = 6,
};
// DepthWrite_StencilRead is 6, and 6 & 2 is 2, so true; DepthRead_StencilWrite is 9, and 9 & 2 is
// 0, so false.
inline bool IsDepthWrite(EExclusiveDepthStencil A) { return (uint8(A) & 2) != 0; }

enum class EUniformBufferUsage : uint8 { UniformBuffer_SingleDraw, UniformBuffer_SingleFrame, UniformBuffer_MultiFrame };
using enum EUniformBufferUsage;

// SF_ is also the prefix of ESamplerFilter in the same scope, so a new name must not clash with
// either. SF_NumFrequencies counts the entries before it and has to stay last.
enum EShaderFrequency : uint8 { SF_Vertex, SF_Pixel, SF_NumFrequencies };
enum EShaderPlatform : uint8 { SP_PCD3D_SM5 = 0, SP_VULKAN_SM5 = 1, SP_PCD3D_ES3_1 = 2, SP_NumPlatforms };
namespace ERHIFeatureLevel
{
// The namespace scopes the names while the values still convert to integers. Num must stay last to
// remain the count.
enum Type : uint8 { ES3_1, SM5, SM6, Num };
}

// Sizes the per-target array of every blend state, so a target index runs from 0 to 7.
inline constexpr int32 MaxSimultaneousRenderTargets = 8;
inline constexpr int32 MaxVertexElementCount = 16;
inline constexpr int32 MaxVertexStreams = 8;
