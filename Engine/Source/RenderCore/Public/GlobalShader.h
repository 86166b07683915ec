/*
 * Ties shader classes to a per-platform cache of compiled permutations. The IMPLEMENT macros give
 * a class one static type object, which records its source names, frequency, construction function
 * and permutation filter. TShaderMapRef asks a map for that type and a permutation id, then keeps
 * the pointer it gets back, cast to the caller's class. A null answer leaves the reference unset,
 * so callers have to test IsValid before they reach through it.
 */
#pragma once
// Global shaders: compiled once per platform with their permutations and fetched from the
// global shader map.
//   class FMyPS : public FGlobalShader
//   {
//       DECLARE_GLOBAL_SHADER(FMyPS);
//       SHADER_USE_PARAMETER_STRUCT(FMyPS, FGlobalShader);
//       class FDim : SHADER_PERMUTATION_BOOL("MY_DIM");
//       using FPermutationDomain = TShaderPermutationDomain<FDim>;
//       BEGIN_SHADER_PARAMETER_STRUCT(FParameters, ) ... END_SHADER_PARAMETER_STRUCT()
//   };
//   IMPLEMENT_GLOBAL_SHADER(FMyPS, "/Plugin/X/Private/File", "MainPS", SF_Pixel);
#include "Shader.h"

#include <mutex>
#include <unordered_map>

class FGlobalShaderType : public FShaderType
{
public:
	using FShouldCompileFn = bool (*)(const FShaderPermutationParameters&);
	FGlobalShaderType(const TCHAR* InName, const TCHAR* InSourceFilename, const TCHAR* InFunctionName, EShaderFrequency InFrequency,
		int32 InPermutationCount, FConstructCompiledFn InConstruct, const FShaderParametersMetadata* InRoot, FShouldCompileFn InShouldCompile)
		: FShaderType(EShaderTypeForDynamicCast::Global, InName, InSourceFilename, InFunctionName, InFrequency, InPermutationCount, InConstruct, InRoot),
		  ShouldCompileFn(InShouldCompile)
	{
	}
	// The filter is a static function of the shader class, held as a plain pointer. A class that
	// declares its own ShouldCompilePermutation hides the FShader default, which accepts every
	// permutation.
	bool ShouldCompilePermutation(EShaderPlatform Platform, int32 PermutationId) const
	{
		FShaderPermutationParameters P;
		P.Platform = Platform;
		P.PermutationId = PermutationId;
		return ShouldCompileFn(P);
	}

private:
	FShouldCompileFn ShouldCompileFn;
};

class FGlobalShader : public FShader
{
public:
	using ShaderMetaType = FGlobalShaderType;
	FGlobalShader() = default;
	explicit FGlobalShader(const FShaderCompiledInitializer& I) : FShader(I) {}
};

// The compiled permutations of every global shader type for one platform. A permutation is
// built on first request; a filtered or missing one answers null.
class FGlobalShaderMap
{
public:
	explicit FGlobalShaderMap(EShaderPlatform InPlatform) : Platform(InPlatform) {}
	RENDERCORE_API ~FGlobalShaderMap();
	RENDERCORE_API FShader* GetShader(FGlobalShaderType* Type, int32 PermutationId) const;
	EShaderPlatform GetShaderPlatform() const { return Platform; }
	// Forgets every permutation (after a platform's capabilities changed).
	RENDERCORE_API void Empty();

private:
	EShaderPlatform Platform;
	// Mutable because GetShader is const to its callers and yet builds a permutation on first
	// request.
	mutable std::mutex Mutex;
	mutable std::unordered_map<uint64, FShader*> Shaders;
	mutable TArray<FShader*> Retired;
};

RENDERCORE_API FGlobalShaderMap* GetGlobalShaderMap(ERHIFeatureLevel::Type FeatureLevel);
RENDERCORE_API FGlobalShaderMap* GetGlobalShaderMap(EShaderPlatform Platform);

template <typename ShaderType>
class TShaderRef
{
public:
	TShaderRef() = default;
	explicit TShaderRef(ShaderType* In) : Shader(In) {}
	bool IsValid() const { return Shader != nullptr; }
	bool IsNull() const { return Shader == nullptr; }
	explicit operator bool() const { return Shader != nullptr; }
	// Does not check for null, unlike the getters below, so an unset reference must not be
	// dereferenced.
	ShaderType* operator->() const { return Shader; }
	ShaderType* GetShader() const { return Shader; }
	// Null has two causes here: the reference is unset, or the shader's type has another
	// frequency. GetRHIShaderBase does not look at the frequency.
	FRHIVertexShader* GetVertexShader() const { return Shader ? Shader->GetVertexShader() : nullptr; }
	FRHIPixelShader* GetPixelShader() const { return Shader ? Shader->GetPixelShader() : nullptr; }
	FRHIResource* GetRHIShaderBase() const { return Shader ? Shader->GetRHIShaderBase() : nullptr; }

protected:
	// A plain pointer without a reference count: copying the reference, for instance into a pass
	// lambda, does not keep the shader alive.
	ShaderType* Shader = nullptr;
};

template <typename ShaderType>
class TShaderMapRef : public TShaderRef<ShaderType>
{
public:
	// A null map is accepted and gives an unset reference. The downcast holds because the type
	// object passed in is ShaderType's own, whose construction function creates a ShaderType.
	explicit TShaderMapRef(const FGlobalShaderMap* Map, int32 PermutationId = 0)
		: TShaderRef<ShaderType>(Map ? static_cast<ShaderType*>(Map->GetShader(&ShaderType::GetStaticType(), PermutationId)) : nullptr)
	{
	}
	// Packs the dimension values into an id first. A domain left at its defaults holds zero in
	// every slot and so selects permutation 0.
	TShaderMapRef(const FGlobalShaderMap* Map, const typename ShaderType::FPermutationDomain& Permutation)
		: TShaderMapRef(Map, Permutation.ToDimensionValueId())
	{
	}
};

// Pastes the shortcut into the type name, so Global gives FGlobalShaderType. The class must have a
// constructor taking the compiled initializer, since ConstructCompiledInstance calls it. Members
// written after the macro are public until another access specifier.
#define DECLARE_SHADER_TYPE(ShaderClass, ShaderMetaTypeShortcut) \
public: \
	using ShaderMetaType = F##ShaderMetaTypeShortcut##ShaderType; \
	static ShaderMetaType& GetStaticType(); \
	static FShader* ConstructCompiledInstance(const FShaderCompiledInitializer& Initializer) { return new ShaderClass(Initializer); }
#define DECLARE_GLOBAL_SHADER(ShaderClass) DECLARE_SHADER_TYPE(ShaderClass, Global)

// Source file and entry point as TCHAR strings.
#define IMPLEMENT_GLOBAL_SHADER_TYPE_INTERNAL(ShaderClass, SourceFilename, FunctionName, Frequency) \
	FGlobalShaderType& ShaderClass::GetStaticType() \
	{ \
		static FGlobalShaderType Type(TEXT(#ShaderClass), SourceFilename, FunctionName, Frequency, \
			ShaderClass::FPermutationDomain::PermutationCount, &ShaderClass::ConstructCompiledInstance, \
			ShaderClass::GetRootParametersMetadata(), &ShaderClass::ShouldCompilePermutation); \
		return Type; \
	} \
	static struct FRegister##ShaderClass \
	{ \
		FRegister##ShaderClass() { ShaderClass::GetStaticType(); } \
	} GRegister##ShaderClass;
// Wraps both strings in TEXT, so plain literals are expected here.
#define IMPLEMENT_GLOBAL_SHADER(ShaderClass, SourceFilename, FunctionName, Frequency) \
	IMPLEMENT_GLOBAL_SHADER_TYPE_INTERNAL(ShaderClass, TEXT(SourceFilename), TEXT(FunctionName), Frequency)
// Passes both strings on unchanged, so the caller supplies them as TEXT literals. TemplatePrefix
// is dropped.
#define IMPLEMENT_SHADER_TYPE(TemplatePrefix, ShaderClass, SourceFilename, FunctionName, Frequency) \
	IMPLEMENT_GLOBAL_SHADER_TYPE_INTERNAL(ShaderClass, SourceFilename, FunctionName, Frequency)
