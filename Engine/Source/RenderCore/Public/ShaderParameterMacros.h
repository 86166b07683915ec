/*
 * Turns a list of macro lines into a plain struct plus one metadata object that describes its
 * members. Each member macro finishes a typedef left open by the line before it, declares the
 * member, and adds a zzAddMembers overload that first calls the preceding member's overload. The
 * end macro names the last link, so GetStructMetadata starts from the end of the chain and the
 * members are still appended in declaration order. The binding structs serve as member types for
 * graph textures and targets, and TUniformBufferRef hands a struct's bytes and its metadata to the
 * RHI together.
 */
#pragma once
// Shader parameter structures, declared member by member:
//   BEGIN_SHADER_PARAMETER_STRUCT(FParameters, )
//       SHADER_PARAMETER(FVector4f, Tint)
//       SHADER_PARAMETER_ARRAY(FVector4f, Rows, [32])
//       SHADER_PARAMETER_TEXTURE(Texture2D, MainTex)
//       SHADER_PARAMETER_SAMPLER(SamplerState, MainTexSampler)
//       SHADER_PARAMETER_RDG_TEXTURE(Texture2D, Source)
//       RDG_TEXTURE_ACCESS(Backdrop, ERHIAccess::SRVGraphics)
//       RENDER_TARGET_BINDING_SLOTS()
//   END_SHADER_PARAMETER_STRUCT()
// Each structure is a plain C++ struct whose metadata lists its members in declaration order
// with names, shader types, kinds and array sizes.
#include "CoreTypes.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/Matrix.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"
#include "Math/Vector4.h"
#include "RHIResources.h"
#include "ShaderParameterMetadata.h"

#include <cstddef>
#include <type_traits>

class FRDGTexture;
using FRDGTextureRef = FRDGTexture*;

// A graph texture a pass reads or writes without a shader seeing it.
struct FRDGTextureAccess
{
	FRDGTextureAccess() = default;
	FRDGTextureAccess(FRDGTexture* InTexture, ERHIAccess InAccess = ERHIAccess::SRVGraphics) : Texture(InTexture), Access(InAccess) {}
	// Replaces the texture alone; an access state set earlier stays as it was.
	FRDGTextureAccess& operator=(FRDGTexture* InTexture) { Texture = InTexture; return *this; }
	FRDGTexture* GetTexture() const { return Texture; }
	ERHIAccess GetAccess() const { return Access; }
	operator FRDGTexture*() const { return Texture; }
	FRDGTexture* Texture = nullptr;
	ERHIAccess Access = ERHIAccess::SRVGraphics;
};

struct FRenderTargetBinding
{
	FRenderTargetBinding() = default;
	FRenderTargetBinding(FRDGTexture* InTexture, ERenderTargetLoadAction InLoadAction, uint8 InMipIndex = 0, int16 InArraySlice = -1)
		: Texture(InTexture), LoadAction(InLoadAction), MipIndex(InMipIndex), ArraySlice(InArraySlice)
	{
	}
	FRDGTexture* GetTexture() const { return Texture; }
	ERenderTargetLoadAction GetLoadAction() const { return LoadAction; }
	FRDGTexture* Texture = nullptr;
	ERenderTargetLoadAction LoadAction = ERenderTargetLoadAction::ENoAction;
	uint8 MipIndex = 0;
	int16 ArraySlice = -1;
};

// Depth and stencil carry separate load actions, so one can be kept while the other is cleared. A
// default-constructed binding has a null texture.
struct FDepthStencilBinding
{
	FDepthStencilBinding() = default;
	FDepthStencilBinding(FRDGTexture* InTexture, ERenderTargetLoadAction InDepthLoad, ERenderTargetLoadAction InStencilLoad,
		EExclusiveDepthStencil InAccess)
		: Texture(InTexture), DepthLoadAction(InDepthLoad), StencilLoadAction(InStencilLoad), DepthStencilAccess(InAccess)
	{
	}
	// Applies one load action to both aspects: passing EClear here clears stencil as well as
	// depth.
	FDepthStencilBinding(FRDGTexture* InTexture, ERenderTargetLoadAction InDepthLoad, EExclusiveDepthStencil InAccess)
		: FDepthStencilBinding(InTexture, InDepthLoad, InDepthLoad, InAccess)
	{
	}
	FRDGTexture* GetTexture() const { return Texture; }
	FRDGTexture* Texture = nullptr;
	ERenderTargetLoadAction DepthLoadAction = ERenderTargetLoadAction::ENoAction;
	ERenderTargetLoadAction StencilLoadAction = ERenderTargetLoadAction::ENoAction;
	EExclusiveDepthStencil DepthStencilAccess = EExclusiveDepthStencil::DepthNop_StencilNop;
};

// Used as the type of the RenderTargets member. Writing RenderTargets[0] goes through operator[]
// to Output[0], while depth is set by name through DepthStencil.
struct FRenderTargetBindingSlots
{
	FRenderTargetBinding Output[MaxSimultaneousRenderTargets];
	FDepthStencilBinding DepthStencil;
	// Index must lie in 0 to MaxSimultaneousRenderTargets - 1, since it goes straight to the
	// array.
	FRenderTargetBinding& operator[](int32 Index) { return Output[Index]; }
	const FRenderTargetBinding& operator[](int32 Index) const { return Output[Index]; }
};

namespace UE::ShaderParameters
{
// How a C++ member type appears to shaders.
template <typename T>
struct TTypeInfo;
// The primary template above has no definition, so a member of a type not listed below fails to
// compile instead of getting wrong metadata. To support a new type, add a line with its shader
// name, base type, rows and columns; a vector counts as one row, so FVector3f is 1 x 3.
#define UE_SHADER_PARAMETER_TYPE(CppType, Shader, Base, Rows, Columns) \
	template <> \
	struct TTypeInfo<CppType> \
	{ \
		static constexpr const TCHAR* ShaderType = TEXT(Shader); \
		static constexpr EUniformBufferBaseType BaseType = Base; \
		static constexpr uint32 NumRows = Rows; \
		static constexpr uint32 NumColumns = Columns; \
	};
UE_SHADER_PARAMETER_TYPE(float, "float", UBMT_FLOAT32, 1, 1)
UE_SHADER_PARAMETER_TYPE(int32, "int", UBMT_INT32, 1, 1)
UE_SHADER_PARAMETER_TYPE(uint32, "uint", UBMT_UINT32, 1, 1)
UE_SHADER_PARAMETER_TYPE(FVector2f, "float2", UBMT_FLOAT32, 1, 2)
UE_SHADER_PARAMETER_TYPE(FVector3f, "float3", UBMT_FLOAT32, 1, 3)
UE_SHADER_PARAMETER_TYPE(FVector4f, "float4", UBMT_FLOAT32, 1, 4)
UE_SHADER_PARAMETER_TYPE(FLinearColor, "float4", UBMT_FLOAT32, 1, 4)
UE_SHADER_PARAMETER_TYPE(FIntPoint, "int2", UBMT_INT32, 1, 2)
UE_SHADER_PARAMETER_TYPE(FMatrix44f, "float4x4", UBMT_FLOAT32, 4, 4)
#undef UE_SHADER_PARAMETER_TYPE

inline void AddMember(FShaderParametersMetadata& M, const TCHAR* Name, const TCHAR* ShaderType, EUniformBufferBaseType Base,
	uint32 Rows, uint32 Columns, uint32 Elements, size_t Offset)
{
	// Elements is 0 for a member that is not an array, which keeps it distinct from an array of
	// one.
	M.Members.Add({Name, ShaderType, Base, Rows, Columns, Elements, uint32(Offset)});
}
}

// The chain of member tags: each member defines a function that first asks the previous one.
#define INTERNAL_BEGIN_SHADER_PARAMETER_STRUCT(StructTypeName, UseCase, VariableName) \
	struct StructTypeName \
	{ \
	private: \
		using zzThisStruct = StructTypeName; \
		struct zzFirstMemberId \
		{ \
		}; \
		static void zzAddMembers(zzFirstMemberId, FShaderParametersMetadata&) {} \
	public: \
		static const FShaderParametersMetadata* GetStructMetadata() \
		{ \
			static const FShaderParametersMetadata* Metadata = [] { \
				auto* M = new FShaderParametersMetadata(UseCase, TEXT(#StructTypeName), VariableName, uint32(sizeof(zzThisStruct))); \
				zzAddMembers(zzLastMemberId(), *M); \
				return M; \
			}(); \
			return Metadata; \
		} \
		struct FTypeInfo \
		{ \
			static const FShaderParametersMetadata* GetStructMetadata() { return zzThisStruct::GetStructMetadata(); } \
		}; \
	private: \
		typedef zzFirstMemberId

// The {} makes unset pointers null and unset numbers zero. To follow the chain, take Tint and then
// Rows: BEGIN leaves "typedef zzFirstMemberId" open, Tint completes it as zzMemberIdTint and
// leaves "typedef zzNextMemberIdTint" open, and Rows completes that as zzMemberIdRows. The
// zzAddMembers overload of Rows therefore calls the one of Tint before adding itself. Because
// member names are pasted into these tags, a name must be a plain identifier.
#define INTERNAL_SHADER_PARAMETER(CppType, Name, ShaderTypeText, BaseType, Rows, Columns, ArrayDecl) \
	INTERNAL_SHADER_PARAMETER_INIT(CppType, Name, ShaderTypeText, BaseType, Rows, Columns, ArrayDecl, {})
// Arrays are default-initialised: their element types may have explicit default constructors.
#define INTERNAL_SHADER_PARAMETER_INIT(CppType, Name, ShaderTypeText, BaseType, Rows, Columns, ArrayDecl, Init) \
	zzMemberId##Name; \
	public: \
		CppType Name ArrayDecl Init; \
	private: \
		struct zzNextMemberId##Name \
		{ \
		}; \
		static void zzAddMembers(zzNextMemberId##Name, FShaderParametersMetadata& M) \
		{ \
			zzAddMembers(zzMemberId##Name(), M); \
			::UE::ShaderParameters::AddMember(M, TEXT(#Name), ShaderTypeText, BaseType, Rows, Columns, \
				uint32(std::extent_v<decltype(zzThisStruct::Name)>), offsetof(zzThisStruct, Name)); \
		} \
		typedef zzNextMemberId##Name

// The variable name given to the metadata is null here and for plain uniform buffers; the global
// form is the one that supplies a name.
#define BEGIN_SHADER_PARAMETER_STRUCT(StructTypeName, PrefixKeywords) \
	INTERNAL_BEGIN_SHADER_PARAMETER_STRUCT(StructTypeName, FShaderParametersMetadata::EUseCase::ShaderParameterStruct, nullptr)
#define BEGIN_UNIFORM_BUFFER_STRUCT(StructTypeName, PrefixKeywords) \
	INTERNAL_BEGIN_SHADER_PARAMETER_STRUCT(StructTypeName, FShaderParametersMetadata::EUseCase::UniformBuffer, nullptr)
// A uniform buffer any shader may declare by its variable name (IMPLEMENT_GLOBAL_SHADER_PARAMETER_STRUCT).
#define BEGIN_GLOBAL_SHADER_PARAMETER_STRUCT(StructTypeName, PrefixKeywords) \
	INTERNAL_BEGIN_SHADER_PARAMETER_STRUCT(StructTypeName, FShaderParametersMetadata::EUseCase::UniformBuffer, \
		::UE::ShaderParameters::GlobalVariableName<struct StructTypeName>())

// Closes the open typedef as zzLastMemberId. In a structure without members that is
// zzFirstMemberId itself, whose zzAddMembers does nothing, so the metadata stays empty.
// GetStructMetadata may use the name before this point because member function bodies are compiled
// with the whole class known.
#define END_SHADER_PARAMETER_STRUCT() \
	zzLastMemberId; \
	};
#define END_UNIFORM_BUFFER_STRUCT() END_SHADER_PARAMETER_STRUCT()
#define END_GLOBAL_SHADER_PARAMETER_STRUCT() END_SHADER_PARAMETER_STRUCT()

// The empty last argument is ArrayDecl, so std::extent_v of the member is 0 and no element count
// is recorded.
#define SHADER_PARAMETER(CppType, Name) \
	INTERNAL_SHADER_PARAMETER(CppType, Name, ::UE::ShaderParameters::TTypeInfo<CppType>::ShaderType, \
		::UE::ShaderParameters::TTypeInfo<CppType>::BaseType, ::UE::ShaderParameters::TTypeInfo<CppType>::NumRows, \
		::UE::ShaderParameters::TTypeInfo<CppType>::NumColumns, )
// ArrayDecl comes with its brackets: [32] declares Name[32] and records 32 elements. std::extent_v
// reads the first dimension only.
#define SHADER_PARAMETER_ARRAY(CppType, Name, ArrayDecl) \
	INTERNAL_SHADER_PARAMETER_INIT(CppType, Name, ::UE::ShaderParameters::TTypeInfo<CppType>::ShaderType, \
		::UE::ShaderParameters::TTypeInfo<CppType>::BaseType, ::UE::ShaderParameters::TTypeInfo<CppType>::NumRows, \
		::UE::ShaderParameters::TTypeInfo<CppType>::NumColumns, ArrayDecl, )
// The member is a raw pointer and holds no reference, so the texture must outlive the use of the
// structure.
#define SHADER_PARAMETER_TEXTURE(ShaderType, Name) INTERNAL_SHADER_PARAMETER(FRHITexture*, Name, TEXT(#ShaderType), UBMT_TEXTURE, 1, 1, )
#define SHADER_PARAMETER_SAMPLER(ShaderType, Name) \
	INTERNAL_SHADER_PARAMETER(FRHISamplerState*, Name, TEXT(#ShaderType), UBMT_SAMPLER, 1, 1, )
// Recorded under a base type of its own, so code that walks the metadata can tell a graph texture
// from an RHI texture and cast the member's bytes accordingly.
#define SHADER_PARAMETER_RDG_TEXTURE(ShaderType, Name) \
	INTERNAL_SHADER_PARAMETER(FRDGTexture*, Name, TEXT(#ShaderType), UBMT_RDG_TEXTURE, 1, 1, )
#define RDG_TEXTURE_ACCESS(Name, Access) INTERNAL_SHADER_PARAMETER(FRDGTextureAccess, Name, TEXT("FRDGTextureAccess"), UBMT_RDG_TEXTURE_ACCESS, 1, 1, )
// The member name is fixed as RenderTargets, so a structure can contain this line once.
#define RENDER_TARGET_BINDING_SLOTS() \
	INTERNAL_SHADER_PARAMETER(FRenderTargetBindingSlots, RenderTargets, TEXT("FRenderTargetBindingSlots"), UBMT_RENDER_TARGET_BINDING_SLOTS, 1, 1, )
// StructType is recorded as text only; the compiler does not check that the buffer assigned later
// holds that structure. The pointer does not own the buffer.
#define SHADER_PARAMETER_STRUCT_REF(StructType, Name) \
	INTERNAL_SHADER_PARAMETER(FRHIUniformBuffer*, Name, TEXT(#StructType), UBMT_REFERENCED_STRUCT, 1, 1, )

namespace UE::ShaderParameters
{
// Variable names of global uniform buffers, set by IMPLEMENT_GLOBAL_SHADER_PARAMETER_STRUCT.
template <typename T>
const TCHAR*& GlobalVariableNameSlot()
{
	// One slot per T, null until registration. Being local to the function, it is ready even when
	// the first access comes from another object's static initialisation.
	static const TCHAR* Name = nullptr;
	return Name;
}
template <typename T>
const TCHAR* GlobalVariableName() { return GlobalVariableNameSlot<T>(); }

template <typename T>
struct TGlobalStructRegistration
{
	explicit TGlobalStructRegistration(const TCHAR* VariableName)
	{
		// Has to precede the next line: GetStructMetadata builds its object once and reads the
		// name at that moment, so a name stored afterwards would never reach the metadata.
		GlobalVariableNameSlot<T>() = VariableName;
		FShaderParametersMetadata::RegisterGlobal(T::GetStructMetadata());
	}
};
}

// Defines a static object, so registration happens during static initialisation. Use it in one
// .cpp per structure, because in a header each including file would register again. StructType is
// pasted into the object's name and so cannot be qualified.
#define IMPLEMENT_GLOBAL_SHADER_PARAMETER_STRUCT(StructType, ShaderVariableName) \
	static ::UE::ShaderParameters::TGlobalStructRegistration<StructType> GGlobalStructRegistration##StructType(TEXT(ShaderVariableName));

BEGIN_SHADER_PARAMETER_STRUCT(FEmptyShaderParameters, )
END_SHADER_PARAMETER_STRUCT()

BEGIN_SHADER_PARAMETER_STRUCT(FRenderTargetParameters, )
	RENDER_TARGET_BINDING_SLOTS()
END_SHADER_PARAMETER_STRUCT()

// A uniform buffer holding one parameter structure.
template <typename TBufferStruct>
class TUniformBufferRef : public FUniformBufferRHIRef
{
public:
	TUniformBufferRef() = default;
	// The metadata comes from TBufferStruct itself, so the layout the RHI is told always matches
	// the bytes behind Value.
	static TUniformBufferRef CreateUniformBufferImmediate(const TBufferStruct& Value, EUniformBufferUsage Usage)
	{
		return TUniformBufferRef(RHICreateUniformBuffer(&Value, TBufferStruct::GetStructMetadata(), Usage));
	}
	// Dereferences the reference, so it must be valid; UpdateUniformBufferImmediate below does
	// nothing on a null one.
	const TBufferStruct& GetContents() const { return (*this)->template As<TBufferStruct>(); }
	void UpdateUniformBufferImmediate(const TBufferStruct& Value) { if (this->IsValid()) (*this)->Update(&Value); }

private:
	// Private, so that a buffer made for some other structure cannot be wrapped from outside;
	// GetContents relies on the contents being a TBufferStruct.
	explicit TUniformBufferRef(const FUniformBufferRHIRef& In) : FUniformBufferRHIRef(In) {}
};
