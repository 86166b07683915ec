#pragma once
// The layout of a shader parameter structure: its members in declaration order with their
// names, kinds, shader types, array sizes and byte offsets.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

enum class EUniformBufferBaseType : uint8
{
	UBMT_INVALID,
	UBMT_BOOL,
	UBMT_INT32,
	UBMT_UINT32,
	UBMT_FLOAT32,
	UBMT_TEXTURE,
	UBMT_SAMPLER,
	UBMT_RDG_TEXTURE,
	UBMT_RDG_TEXTURE_ACCESS,
	UBMT_RENDER_TARGET_BINDING_SLOTS,
	UBMT_REFERENCED_STRUCT,
	UBMT_NESTED_STRUCT,
};
using enum EUniformBufferBaseType;

struct FShaderParametersMetadata
{
	struct FMember
	{
		const TCHAR* Name;
		const TCHAR* ShaderType;	// "float4", "float4x4", "Texture2D", "SamplerState", ...
		EUniformBufferBaseType BaseType;
		uint32 NumRows;
		uint32 NumColumns;
		uint32 NumElements;	// 0 when not an array
		uint32 Offset;

		const TCHAR* GetName() const { return Name; }
		const TCHAR* GetShaderType() const { return ShaderType; }
		EUniformBufferBaseType GetBaseType() const { return BaseType; }
		uint32 GetNumElements() const { return NumElements; }
		uint32 GetOffset() const { return Offset; }
	};

	enum class EUseCase : uint8 { ShaderParameterStruct, UniformBuffer, Data };

	FShaderParametersMetadata(EUseCase InUseCase, const TCHAR* InStructName, const TCHAR* InShaderVariableName, uint32 InSize)
		: UseCase(InUseCase), StructTypeName(InStructName), ShaderVariableName(InShaderVariableName), Size(InSize)
	{
	}

	EUseCase UseCase;
	const TCHAR* StructTypeName;
	const TCHAR* ShaderVariableName;	// global uniform buffers only
	uint32 Size;
	TArray<FMember> Members;

	const TCHAR* GetStructTypeName() const { return StructTypeName; }
	const TCHAR* GetShaderVariableName() const { return ShaderVariableName; }
	uint32 GetSize() const { return Size; }
	const TArray<FMember>& GetMembers() const { return Members; }
	RHI_API const FMember* FindMember(const TCHAR* MemberName) const;

	// Global uniform buffer layouts, by shader variable name.
	RHI_API static void RegisterGlobal(const FShaderParametersMetadata* Metadata);
	RHI_API static const FShaderParametersMetadata* FindGlobal(const TCHAR* ShaderVariableName);
	RHI_API static TArray<const FShaderParametersMetadata*> GetAllGlobal();
};
