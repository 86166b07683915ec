/*
 * Turns registered C++ functions into shader objects and gives them their parameters. An entry
 * point is registered under file and name, a FShaderType refers to it by the same two strings, and
 * CompilePermutation builds an FShader from the match through the type's construction function.
 * Permutation domains translate between a set of dimension values and the single integer id used
 * for that request. Parameters reach a shader either one by one, by names bound at construction,
 * or as a whole root structure described by its metadata.
 */
#pragma once
// Shader types and shaders. A shader's code is a C++ function compiled into the program and
// registered under its virtual source file and entry point (IMPLEMENT_SHADER_ENTRY_POINT);
// "compiling" a permutation looks that function up. A type whose entry point is not in the
// program is missing from every shader map, with a log line.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "RHICommandList.h"
#include "RHIShader.h"
#include "ShaderParameterMacros.h"

#include <initializer_list>
#include <type_traits>

class FShader;
class FShaderType;

// ---- platforms

// What the shader platforms can do; tests lower these to see filtered shaders go missing.
struct FDataDrivenShaderPlatformInfo
{
	RENDERCORE_API static bool GetSupportsMSAA(EShaderPlatform Platform);
	RENDERCORE_API static void SetSupportsMSAA(EShaderPlatform Platform, bool bSupports);
	RENDERCORE_API static ERHIFeatureLevel::Type GetMaxFeatureLevel(EShaderPlatform Platform);
	RENDERCORE_API static void SetMaxFeatureLevel(EShaderPlatform Platform, ERHIFeatureLevel::Type Level);
	RENDERCORE_API static void ResetForTests();
};
inline bool IsFeatureLevelSupported(EShaderPlatform Platform, ERHIFeatureLevel::Type FeatureLevel)
{
	// Relies on the feature level enumerators being ordered from least to most capable.
	return FDataDrivenShaderPlatformInfo::GetMaxFeatureLevel(Platform) >= FeatureLevel;
}
RENDERCORE_API EShaderPlatform GetFeatureLevelShaderPlatform(ERHIFeatureLevel::Type FeatureLevel);

// ---- source directories

RENDERCORE_API void AddShaderSourceDirectoryMapping(const FString& VirtualShaderDirectory, const FString& RealShaderDirectory);
RENDERCORE_API const TMap<FString, FString>& AllShaderSourceDirectoryMappings();

// ---- entry points

struct FShaderEntryPoint
{
	// Kept as bare pointers, so the strings must outlive the entry. The registration macro passes
	// literals, which last for the whole program.
	const TCHAR* VirtualSourceFile;
	const TCHAR* Name;
	EShaderFrequency Frequency;
	FVertexShaderFunction VertexFunction;
	FPixelShaderFunction PixelFunction;
	TArray<FName> ParameterNames;	// the loose parameters the code reads
};

struct FShaderEntryPointRegistration
{
	// The function's type picks between this overload and the pixel one, which is why the
	// registration macro takes no frequency.
	RENDERCORE_API FShaderEntryPointRegistration(const TCHAR* VirtualSourceFile, const TCHAR* Name, FVertexShaderFunction Function,
		std::initializer_list<const TCHAR*> ParameterNames = {});
	RENDERCORE_API FShaderEntryPointRegistration(const TCHAR* VirtualSourceFile, const TCHAR* Name, FPixelShaderFunction Function,
		std::initializer_list<const TCHAR*> ParameterNames = {});
	RENDERCORE_API static const FShaderEntryPoint* Find(const TCHAR* VirtualSourceFile, const TCHAR* Name);
};

// Two levels are needed: the outer macro expands __COUNTER__ to a number before the inner one
// pastes. Pasting directly would give every registration in a file the same variable name.
#define UE_SHADER_CONCAT_INNER(A, B) A##B
#define UE_SHADER_CONCAT(A, B) UE_SHADER_CONCAT_INNER(A, B)
// IMPLEMENT_SHADER_ENTRY_POINT("/Plugin/X/Private/File", "MainPS", &Function, TEXT("LooseName"), ...)
#define IMPLEMENT_SHADER_ENTRY_POINT(VirtualSourceFile, EntryName, Function, ...) \
	static FShaderEntryPointRegistration UE_SHADER_CONCAT(GShaderEntryPoint, __COUNTER__)(TEXT(VirtualSourceFile), TEXT(EntryName), Function, {__VA_ARGS__});

// ---- permutations

struct FShaderPermutationBool
{
	using Type = bool;
	static constexpr int32 PermutationCount = 2;
	static int32 ToDimensionValueId(bool V) { return V ? 1 : 0; }
	static bool FromDimensionValueId(int32 Id) { return Id != 0; }
};
template <int32 Count, int32 First = 0>
struct TShaderPermutationInt
{
	using Type = int32;
	static constexpr int32 PermutationCount = Count;
	// V must lie between First and First + Count - 1; nothing checks it here, and a value outside
	// spills into the neighbouring dimensions of the packed id. With First 2 and Count 3, the
	// values 2 to 4 become 0 to 2.
	static int32 ToDimensionValueId(int32 V) { return V - First; }
	static int32 FromDimensionValueId(int32 Id) { return Id + First; }
};
// Supplies the base class and the body, so the caller writes only the class name before it and the
// semicolon after. Each dimension thereby becomes a distinct type, which is what the domain looks
// it up by.
#define SHADER_PERMUTATION_BOOL(InDefineName) \
	public FShaderPermutationBool \
	{ \
	public: \
		static constexpr const TCHAR* DefineName = TEXT(InDefineName); \
	}
#define SHADER_PERMUTATION_INT(InDefineName, Count) \
	public TShaderPermutationInt<Count> \
	{ \
	public: \
		static constexpr const TCHAR* DefineName = TEXT(InDefineName); \
	}
#define SHADER_PERMUTATION_RANGE_INT(InDefineName, Start, Count) \
	public TShaderPermutationInt<Count, Start> \
	{ \
	public: \
		static constexpr const TCHAR* DefineName = TEXT(InDefineName); \
	}

// Dimensions pack least significant first: the first one listed varies fastest.
template <typename... Ts>
class TShaderPermutationDomain
{
public:
	// The leading 1 makes an empty domain count one permutation rather than none.
	static constexpr int32 PermutationCount = (1 * ... * Ts::PermutationCount);
	TShaderPermutationDomain() = default;
	explicit TShaderPermutationDomain(int32 PermutationId)
	{
		// Peels off one dimension per step, remainder first and then the quotient. With a bool
		// followed by a three-valued int, id 5 gives 5 % 2 = 1, then 5 / 2 = 2 and 2 % 3 = 2. What
		// is left after the last dimension is dropped, so id 6 would unpack like id 0.
		int32 I = 0;
		((Values[I++] = PermutationId % Ts::PermutationCount, PermutationId /= Ts::PermutationCount), ...);
	}
	// Stores the dimension's zero-based id, not the value itself; Get converts back.
	template <typename D>
	void Set(typename D::Type Value) { Values[IndexOf<D>()] = D::ToDimensionValueId(Value); }
	template <typename D>
	typename D::Type Get() const { return D::FromDimensionValueId(Values[IndexOf<D>()]); }
	int32 ToDimensionValueId() const
	{
		// The reverse of the unpacking constructor: Stride is the product of the counts already
		// passed. The slots 1 and 2 from the example there give 1 * 1 + 2 * 2 = 5. Reordering the
		// dimensions of a domain therefore changes the ids.
		int32 Id = 0, Stride = 1, I = 0;
		((Id += Values[I++] * Stride, Stride *= Ts::PermutationCount), ...);
		return Id;
	}

private:
	template <typename D>
	static constexpr int32 IndexOf()
	{
		// Walks the list and remembers the position where D matches. D must be one of the listed
		// dimensions, since -1 is not a slot of Values.
		int32 Index = 0, Found = -1;
		((std::is_same_v<D, Ts> ? (Found = Index, ++Index) : ++Index), ...);
		return Found;
	}
	// At least one element, because an empty domain would otherwise declare a zero-length array.
	int32 Values[sizeof...(Ts) > 0 ? sizeof...(Ts) : 1] = {};
};
using FShaderPermutationNone = TShaderPermutationDomain<>;

// ---- parameters bound by name

class FShaderParameterMap
{
public:
	TArray<FName> Names;
	bool Contains(const TCHAR* Name) const { return Names.Contains(FName(Name)); }
};

// A loose value parameter; unbound when the shader's code does not read the name.
class FShaderParameter
{
public:
	// The name is stored even when the shader does not read it; only bBound records the outcome.
	// Until Bind has run, the parameter counts as unbound and the setters below skip it.
	void Bind(const FShaderParameterMap& Map, const TCHAR* InName)
	{
		Name = FName(InName);
		bBound = Map.Contains(InName);
	}
	bool IsBound() const { return bBound; }
	FName GetName() const { return Name; }

private:
	FName Name;
	bool bBound = false;
};
using FShaderResourceParameter = FShaderParameter;
using FShaderUniformBufferParameter = FShaderParameter;
// Declares an ordinary member. A type with a comma outside parentheses, such as a two-argument
// template, would be split into separate macro arguments and needs an alias.
#define LAYOUT_FIELD(Type, Name) Type Name

// Hands over the address and sizeof(T), so T has to be the value in the exact layout the shader
// reads. Passing a pointer would send the pointer's own bytes. An unbound parameter is skipped
// silently, as in the three setters that follow.
template <typename T>
void SetShaderValue(FRHICommandList& RHICmdList, FRHIResource* Shader, const FShaderParameter& Parameter, const T& Value)
{
	if (Parameter.IsBound()) RHICmdList.SetShaderValue(Shader, Parameter.GetName(), &Value, sizeof(T));
}
inline void SetTextureParameter(FRHICommandList& RHICmdList, FRHIResource* Shader, const FShaderResourceParameter& Parameter,
	FRHITexture* Texture)
{
	if (Parameter.IsBound()) RHICmdList.SetShaderTexture(Shader, Parameter.GetName(), Texture);
}
inline void SetSamplerParameter(FRHICommandList& RHICmdList, FRHIResource* Shader, const FShaderResourceParameter& Parameter,
	FRHISamplerState* Sampler)
{
	if (Parameter.IsBound()) RHICmdList.SetShaderSampler(Shader, Parameter.GetName(), Sampler);
}
inline void SetUniformBufferParameter(FRHICommandList& RHICmdList, FRHIResource* Shader, const FShaderUniformBufferParameter& Parameter,
	FRHIUniformBuffer* Buffer)
{
	if (Parameter.IsBound()) RHICmdList.SetShaderUniformBuffer(Shader, Parameter.GetName(), Buffer);
}

// ---- types and shaders

struct FShaderPermutationParameters
{
	EShaderPlatform Platform = SP_PCD3D_SM5;
	int32 PermutationId = 0;
};
using FGlobalShaderPermutationParameters = FShaderPermutationParameters;

struct FShaderCompilerEnvironment
{
	TMap<FString, FString> Definitions;
	// Stores the number as text, so 3 becomes "3". Setting a name again replaces its earlier
	// value.
	void SetDefine(const TCHAR* Name, int32 Value) { Definitions.Add(Name, FString::Printf(TEXT("%d"), Value)); }
	void SetDefine(const TCHAR* Name, const TCHAR* Value) { Definitions.Add(Name, Value); }
};

struct FShaderCompiledInitializer
{
	FShaderType* Type = nullptr;
	int32 PermutationId = 0;
	FShaderParameterMap ParameterMap;
	TRefCountPtr<FRHIResource> RHIShader;
};

class FShaderType
{
public:
	enum class EShaderTypeForDynamicCast : uint8 { Global, Material };
	using FConstructCompiledFn = FShader* (*)(const FShaderCompiledInitializer&);

	// The type keeps the string and metadata pointers as they are, so they must stay valid as long
	// as it does.
	RENDERCORE_API FShaderType(EShaderTypeForDynamicCast InKind, const TCHAR* InName, const TCHAR* InSourceFilename,
		const TCHAR* InFunctionName, EShaderFrequency InFrequency, int32 InTotalPermutationCount, FConstructCompiledFn InConstruct,
		const FShaderParametersMetadata* InRootParameters);
	virtual ~FShaderType() = default;

	const TCHAR* GetName() const { return Name; }
	FName GetFName() const { return FName(Name); }
	const TCHAR* GetShaderFilename() const { return SourceFilename; }
	const TCHAR* GetFunctionName() const { return FunctionName; }
	EShaderFrequency GetFrequency() const { return Frequency; }
	int32 GetPermutationCount() const { return TotalPermutationCount; }
	EShaderTypeForDynamicCast GetTypeForDynamicCast() const { return Kind; }
	const FShaderParametersMetadata* GetRootParametersMetadata() const { return RootParameters; }
	// Searches at each call instead of caching the result, so a type may be constructed before its
	// entry point is registered.
	const FShaderEntryPoint* FindEntryPoint() const { return FShaderEntryPointRegistration::Find(SourceFilename, FunctionName); }

	// Builds one permutation from its entry point; null (with a log line) without one.
	RENDERCORE_API FShader* CompilePermutation(int32 PermutationId);

	// Every type of the program, in registration order.
	RENDERCORE_API static TArray<FShaderType*>& GetTypeList();
	RENDERCORE_API static FShaderType* GetShaderTypeByName(const TCHAR* Name);

private:
	EShaderTypeForDynamicCast Kind;
	const TCHAR* Name;
	const TCHAR* SourceFilename;
	const TCHAR* FunctionName;
	EShaderFrequency Frequency;
	int32 TotalPermutationCount;
	// Lets this base create the concrete shader class without knowing it; the IMPLEMENT macros
	// pass the class's ConstructCompiledInstance.
	FConstructCompiledFn Construct;
	const FShaderParametersMetadata* RootParameters;
};

class FShader
{
public:
	using FPermutationDomain = FShaderPermutationNone;
	using CompiledShaderInitializerType = FShaderCompiledInitializer;
	using FParameters = FEmptyShaderParameters;

	FShader() = default;
	// The parameter map is not kept. A class with loose parameters has to bind them in its own
	// constructor, while the initializer is still at hand.
	explicit FShader(const FShaderCompiledInitializer& I) : Type(I.Type), PermutationId(I.PermutationId), RHIShader(I.RHIShader) {}
	virtual ~FShader() = default;

	// These static members are defaults replaced by hiding, not by virtual dispatch. The IMPLEMENT
	// macros name them through the concrete class, so a replacement must be declared there or in a
	// base between it and FShader, with a matching signature.
	static bool ShouldCompilePermutation(const FShaderPermutationParameters&) { return true; }
	static void ModifyCompilationEnvironment(const FShaderPermutationParameters&, FShaderCompilerEnvironment&) {}
	static const FShaderParametersMetadata* GetRootParametersMetadata() { return nullptr; }

	FShaderType* GetType() const { return Type; }
	int32 GetPermutationId() const { return PermutationId; }
	// The resource is held under its base type, so the frequency check is what makes the cast
	// valid. A default-constructed shader has no type and answers null.
	FRHIVertexShader* GetVertexShader() const { return Type && Type->GetFrequency() == SF_Vertex ? static_cast<FRHIVertexShader*>(RHIShader.GetReference()) : nullptr; }
	FRHIPixelShader* GetPixelShader() const { return Type && Type->GetFrequency() == SF_Pixel ? static_cast<FRHIPixelShader*>(RHIShader.GetReference()) : nullptr; }
	FRHIResource* GetRHIShaderBase() const { return RHIShader.GetReference(); }

private:
	FShaderType* Type = nullptr;
	int32 PermutationId = 0;
	TRefCountPtr<FRHIResource> RHIShader;
};

// The shader uses its FParameters as its root structure: all of it is bound from there.
#define SHADER_USE_PARAMETER_STRUCT(ShaderClass, ShaderParentClass) \
	ShaderClass(const CompiledShaderInitializerType& Initializer) : ShaderParentClass(Initializer) {} \
	ShaderClass() = default; \
	static const FShaderParametersMetadata* GetRootParametersMetadata() { return FParameters::GetStructMetadata(); }
#define SHADER_USE_ROOT_PARAMETER_STRUCT(ShaderClass, ShaderParentClass) SHADER_USE_PARAMETER_STRUCT(ShaderClass, ShaderParentClass)

// Sets a whole root structure on a shader.
template <typename TShaderRefType, typename TParameters>
void SetShaderParameters(FRHICommandList& RHICmdList, const TShaderRefType& Shader, FRHIResource* ShaderRHI, const TParameters& Parameters)
{
	// The layout comes from the static type TParameters, so the argument must be declared as the
	// shader's own structure and not as a base of it. The target is ShaderRHI alone; Shader does
	// not affect the call.
	RHICmdList.SetShaderParameters(ShaderRHI, TParameters::GetStructMetadata(), &Parameters);
	(void)Shader;
}
// Takes the RHI shader from the reference, whatever its frequency, and so needs one that is set.
template <typename TShaderRefType, typename TParameters>
void SetShaderParameters(FRHICommandList& RHICmdList, const TShaderRefType& Shader, const TParameters& Parameters)
{
	RHICmdList.SetShaderParameters(Shader->GetRHIShaderBase(), TParameters::GetStructMetadata(), &Parameters);
}
