/*
 * Keeps the registries that tie shader types to C++ entry functions and builds shaders from them
 * on demand. Entry points and shader types add themselves to their lists when constructed. Each
 * platform has a global shader map that builds a permutation on its first request, matching the
 * type's source file and function name to an entry point, and caches the result, failures
 * included. Changing a platform's feature level empties the maps, so later requests build again.
 */
#include "GlobalShader.h"

#include "Logging/LogMacros.h"

#include <mutex>

DEFINE_LOG_CATEGORY_STATIC(LogShaders, Log, All);

namespace
{
struct FPlatformCaps
{
	ERHIFeatureLevel::Type MaxFeatureLevel;
	bool bSupportsMSAA;
};
FPlatformCaps DefaultCaps(int32 P) { return {P == SP_PCD3D_ES3_1 ? ERHIFeatureLevel::ES3_1 : ERHIFeatureLevel::SM5, true}; }
// Needs one initialiser per platform: a platform added to the enum without one would start zeroed,
// with MSAA off.
FPlatformCaps GCaps[SP_NumPlatforms] = {DefaultCaps(0), DefaultCaps(1), DefaultCaps(2)};

std::mutex& RegistryMutex()
{
	// A local static is built on first use. Registration runs from static constructors in several
	// source files, whose order is not fixed, so a plain global might not exist yet. The lists
	// below use the same pattern.
	static std::mutex M;
	return M;
}

TArray<FShaderEntryPoint>& EntryPoints()
{
	static TArray<FShaderEntryPoint> List;
	return List;
}

void AddEntryPoint(FShaderEntryPoint&& E)
{
	std::lock_guard Lock(RegistryMutex());
	EntryPoints().Add(std::move(E));
}

FGlobalShaderMap* GlobalMaps[SP_NumPlatforms] = {};

void EmptyGlobalMaps()
{
	// The entries are null until the first call to GetGlobalShaderMap.
	for (FGlobalShaderMap* M : GlobalMaps)
		if (M) M->Empty();
}
}

bool FDataDrivenShaderPlatformInfo::GetSupportsMSAA(EShaderPlatform P) { return P < SP_NumPlatforms && GCaps[P].bSupportsMSAA; }
void FDataDrivenShaderPlatformInfo::SetSupportsMSAA(EShaderPlatform P, bool b)
{
	if (P < SP_NumPlatforms) GCaps[P].bSupportsMSAA = b;
}
ERHIFeatureLevel::Type FDataDrivenShaderPlatformInfo::GetMaxFeatureLevel(EShaderPlatform P)
{
	// An unknown platform reports the lowest level used here, just as it reports no MSAA support.
	return P < SP_NumPlatforms ? GCaps[P].MaxFeatureLevel : ERHIFeatureLevel::ES3_1;
}
void FDataDrivenShaderPlatformInfo::SetMaxFeatureLevel(EShaderPlatform P, ERHIFeatureLevel::Type Level)
{
	if (P >= SP_NumPlatforms) return;
	GCaps[P].MaxFeatureLevel = Level;
	// Cached results, nulls included, were made under the old level and must not be served under
	// the new one.
	EmptyGlobalMaps();
}
void FDataDrivenShaderPlatformInfo::ResetForTests()
{
	for (int32 P = 0; P < SP_NumPlatforms; ++P) GCaps[P] = DefaultCaps(P);
	EmptyGlobalMaps();
}

EShaderPlatform GetFeatureLevelShaderPlatform(ERHIFeatureLevel::Type FeatureLevel)
{
	return FeatureLevel >= ERHIFeatureLevel::SM5 ? GMaxRHIShaderPlatform : SP_PCD3D_ES3_1;
}

void AddShaderSourceDirectoryMapping(const FString& VirtualShaderDirectory, const FString& RealShaderDirectory)
{
	// "/Engine" is accepted, while "Engine" and "/Engine/" are refused.
	if (!VirtualShaderDirectory.StartsWith(TEXT("/")) || VirtualShaderDirectory.EndsWith(TEXT("/")))
	{
		UE_LOG(LogShaders, Error, TEXT("Shader directory \"%s\" must start with / and not end with one"), *VirtualShaderDirectory);
		return;
	}
	std::lock_guard Lock(RegistryMutex());
	// The accessor returns a const view of a map that is not itself const, so casting it away is
	// well defined.
	auto& Map = const_cast<TMap<FString, FString>&>(AllShaderSourceDirectoryMappings());
	// The first mapping wins; a repeat is logged and dropped, even if the real directory is the
	// same.
	if (Map.Contains(VirtualShaderDirectory))
	{
		UE_LOG(LogShaders, Error, TEXT("Shader directory \"%s\" is mapped already"), *VirtualShaderDirectory);
		return;
	}
	Map.Add(VirtualShaderDirectory, RealShaderDirectory);
}

const TMap<FString, FString>& AllShaderSourceDirectoryMappings()
{
	static TMap<FString, FString> Map;
	return Map;
}

FShaderEntryPointRegistration::FShaderEntryPointRegistration(const TCHAR* File, const TCHAR* Name, FVertexShaderFunction Function,
	std::initializer_list<const TCHAR*> ParameterNames)
{
	// Only the function slot that fits the frequency is filled, and the other stays null.
	// CompilePermutation checks Frequency before using either.
	FShaderEntryPoint E{File, Name, SF_Vertex, Function, nullptr, {}};
	for (const TCHAR* P : ParameterNames) E.ParameterNames.Add(FName(P));
	AddEntryPoint(std::move(E));
}

FShaderEntryPointRegistration::FShaderEntryPointRegistration(const TCHAR* File, const TCHAR* Name, FPixelShaderFunction Function,
	std::initializer_list<const TCHAR*> ParameterNames)
{
	FShaderEntryPoint E{File, Name, SF_Pixel, nullptr, Function, {}};
	for (const TCHAR* P : ParameterNames) E.ParameterNames.Add(FName(P));
	AddEntryPoint(std::move(E));
}

const FShaderEntryPoint* FShaderEntryPointRegistration::Find(const TCHAR* File, const TCHAR* Name)
{
	std::lock_guard Lock(RegistryMutex());
	for (const FShaderEntryPoint& E : EntryPoints())
		if (FCString::Strcmp(E.VirtualSourceFile, File) == 0 && FCString::Strcmp(E.Name, Name) == 0) return &E;
	return nullptr;
}

FShaderType::FShaderType(EShaderTypeForDynamicCast InKind, const TCHAR* InName, const TCHAR* InSourceFilename, const TCHAR* InFunctionName,
	EShaderFrequency InFrequency, int32 InTotalPermutationCount, FConstructCompiledFn InConstruct, const FShaderParametersMetadata* InRoot)
	: Kind(InKind), Name(InName), SourceFilename(InSourceFilename), FunctionName(InFunctionName), Frequency(InFrequency),
	  TotalPermutationCount(InTotalPermutationCount), Construct(InConstruct), RootParameters(InRoot)
{
	std::lock_guard Lock(RegistryMutex());
	GetTypeList().Add(this);
}

TArray<FShaderType*>& FShaderType::GetTypeList()
{
	static TArray<FShaderType*> List;
	return List;
}

FShaderType* FShaderType::GetShaderTypeByName(const TCHAR* InName)
{
	for (FShaderType* T : GetTypeList())
		if (FCString::Strcmp(T->GetName(), InName) == 0) return T;
	return nullptr;
}

// Nothing is translated here: the registered C++ function is wrapped in an RHI shader. All
// permutations of a type share that function and differ by the PermutationId stamped on the
// shader. Returns null when the entry point is missing or of the other frequency.
FShader* FShaderType::CompilePermutation(int32 PermutationId)
{
	const FShaderEntryPoint* Entry = FindEntryPoint();
	if (!Entry || Entry->Frequency != Frequency)
	{
		UE_LOG(LogShaders, Error, TEXT("Shader type %s has no %s entry point %s in %s; it is missing from the shader map"), Name,
			Frequency == SF_Vertex ? TEXT("vertex") : TEXT("pixel"), FunctionName, SourceFilename);
		return nullptr;
	}
	FShaderCompiledInitializer I;
	I.Type = this;
	I.PermutationId = PermutationId;
	I.ParameterMap.Names = Entry->ParameterNames;
	// Names from the root parameter struct join those given at registration; AddUnique keeps a
	// name present in both from appearing twice.
	if (RootParameters)
		for (const FShaderParametersMetadata::FMember& M : RootParameters->GetMembers()) I.ParameterMap.Names.AddUnique(FName(M.Name));
	if (Frequency == SF_Vertex)
	{
		FVertexShaderRHIRef VS = RHICreateVertexShader(Entry->VertexFunction, Name);
		VS->PermutationId = PermutationId;
		I.RHIShader = VS.GetReference();
	}
	else
	{
		FPixelShaderRHIRef PS = RHICreatePixelShader(Entry->PixelFunction, Name);
		PS->PermutationId = PermutationId;
		I.RHIShader = PS.GetReference();
	}
	return Construct(I);
}

FGlobalShaderMap::~FGlobalShaderMap() { Empty(); }

FShader* FGlobalShaderMap::GetShader(FGlobalShaderType* Type, int32 PermutationId) const
{
	if (!Type || PermutationId < 0 || PermutationId >= Type->GetPermutationCount()) return nullptr;
	// A permutation the platform does not want gives null without being cached or logged, so the
	// question is asked again on each request.
	if (!Type->ShouldCompilePermutation(Platform, PermutationId)) return nullptr;
	// Multiplying by 4096 frees the low 12 bits for the permutation: a type at 0x1000 with id 3
	// gives 0x1000003.
	const uint64 Key = uint64(reinterpret_cast<uintptr_t>(Type)) * 4096u + uint64(PermutationId);
	std::lock_guard Lock(Mutex);
	auto Found = Shaders.find(Key);
	if (Found != Shaders.end()) return Found->second;
	// Built with the lock held, so two threads asking for the same permutation end up with one
	// shader.
	FShader* Shader = Type->CompilePermutation(PermutationId);
	// A null result is stored as well, so a missing entry point is logged once and not on every
	// request, until the map is emptied.
	Shaders.emplace(Key, Shader);
	return Shader;
}

void FGlobalShaderMap::Empty()
{
	std::lock_guard Lock(Mutex);
	// Callers may still hold shaders from before; they stay valid until the map goes.
	for (auto& [Key, Shader] : Shaders)
		if (Shader) Retired.Add(Shader);
	Shaders.clear();
}

FGlobalShaderMap* GetGlobalShaderMap(EShaderPlatform Platform)
{
	if (Platform >= SP_NumPlatforms) return nullptr;
	static std::once_flag Once;
	// All maps are created together, exactly once, even if several threads make the first call.
	std::call_once(Once, [] {
		for (int32 P = 0; P < SP_NumPlatforms; ++P) GlobalMaps[P] = new FGlobalShaderMap(EShaderPlatform(P));
	});
	return GlobalMaps[Platform];
}

FGlobalShaderMap* GetGlobalShaderMap(ERHIFeatureLevel::Type FeatureLevel)
{
	return GetGlobalShaderMap(GetFeatureLevelShaderPlatform(FeatureLevel));
}
