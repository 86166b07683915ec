// A shader's bound parameters, read by name: values from the parameter block a draw set, and
// textures, samplers and uniform buffers from the block's resource slots (a graph texture
// resolved through the hook its owner installs).
#include "RHIShader.h"
#include "RHIPrivate.h"

#include <cstring>

// While this is null, graph texture slots read as null textures.
FRHITexture* (*GResolveGraphTexture)(const void* GraphTexture) = nullptr;

// A loose parameter takes precedence over a root block member of the same name. When neither
// exists, the result is null with a size of 0.
const void* FRHIShaderBindings::FindRaw(const TCHAR* Name, uint32& OutBytes) const
{
	if (const FLooseShaderParameter* L = FindLoose(Name))
	{
		OutBytes = L->NumBytes;
		return L->Bytes;
	}
	if (RootData && RootLayout)
		if (const FShaderParametersMetadata::FMember* M = RootLayout->FindMember(Name))
		{
			// Counts 4 bytes per component, and NumElements 0 means a single value: a 4x4 matrix
			// gives 4 * 4 * 4 * 1 = 64 bytes, the size GetMatrix requires.
			OutBytes = M->NumRows * M->NumColumns * 4 * FMath::Max(M->NumElements, 1u);
			return RootData + M->Offset;
		}
	OutBytes = 0;
	return nullptr;
}

// Copies at most 16 bytes over zeros, so a two-float value reads as (x, y, 0, 0) and a missing one
// as all zeros.
FVector4f FRHIShaderBindings::GetVector(const TCHAR* Name) const
{
	uint32 Bytes = 0;
	float V[4] = {0, 0, 0, 0};
	if (const void* P = FindRaw(Name, Bytes)) std::memcpy(V, P, FMath::Min(Bytes, 16u));
	return FVector4f(V[0], V[1], V[2], V[3]);
}

float FRHIShaderBindings::GetFloat(const TCHAR* Name) const { return GetVector(Name).X; }

int32 FRHIShaderBindings::GetInt(const TCHAR* Name) const
{
	uint32 Bytes = 0;
	int32 V = 0;
	if (const void* P = FindRaw(Name, Bytes)) std::memcpy(&V, P, FMath::Min(Bytes, 4u));
	return V;
}

// Identity is returned when the name is missing or holds fewer than 64 bytes; a partial matrix is
// never used.
FMatrix44f FRHIShaderBindings::GetMatrix(const TCHAR* Name) const
{
	uint32 Bytes = 0;
	FMatrix44f M = FMatrix44f::Identity;
	if (const void* P = FindRaw(Name, Bytes); P && Bytes >= 64) std::memcpy(&M, P, 64);
	return M;
}

namespace
{
template <typename T>
T* RootPointer(const FRHIShaderBindings& B, const TCHAR* Name, EUniformBufferBaseType Kind)
{
	if (!B.RootData || !B.RootLayout) return nullptr;
	const FShaderParametersMetadata::FMember* M = B.RootLayout->FindMember(Name);
	if (!M) return nullptr;
	void* P = nullptr;
	// The member's slot in the block holds a pointer, and memcpy reads it without alignment or
	// aliasing trouble.
	std::memcpy(&P, B.RootData + M->Offset, sizeof(P));
	// The cast is valid only if the slot was declared with the requested kind; a sampler asked for
	// as a texture gives null.
	if (M->BaseType == Kind) return static_cast<T*>(P);
	if constexpr (std::is_same_v<T, FRHITexture>)
		if (M->BaseType == UBMT_RDG_TEXTURE && P && GResolveGraphTexture) return GResolveGraphTexture(P);
	return nullptr;
}
}

FRHITexture* FRHIShaderBindings::GetTexture(const TCHAR* Name) const
{
	FRHITexture* T = nullptr;
	// A loose entry decides the result even when its texture is null; the root block is not tried
	// then.
	if (const FLooseShaderParameter* L = FindLoose(Name)) T = L->Texture;
	else T = RootPointer<FRHITexture>(*this, Name, UBMT_TEXTURE);
	return T ? T->GetReferencedTexture() : nullptr;
}

FRHISamplerState* FRHIShaderBindings::GetSampler(const TCHAR* Name) const
{
	if (const FLooseShaderParameter* L = FindLoose(Name)) return L->Sampler;
	return RootPointer<FRHISamplerState>(*this, Name, UBMT_SAMPLER);
}

FRHIUniformBuffer* FRHIShaderBindings::GetUniformBuffer(const TCHAR* Name) const
{
	if (const FLooseShaderParameter* L = FindLoose(Name)) return L->UniformBuffer;
	return RootPointer<FRHIUniformBuffer>(*this, Name, UBMT_REFERENCED_STRUCT);
}
