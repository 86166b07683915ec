// What shaders register about themselves at start-up (quad entries, their run forms, the
// interpolants they read, constant outputs), read once per draw; and the switches that turn the
// quad paths and the eight-lane loops on and off, which tests use to compare them.
#include "RHIShader.h"
#include "RHIPrivate.h"
#include "RHIQuadShading.h"
#include "RHILanes.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace
{
// What shaders register at start-up about their quad entries, read once per draw.
struct FQuadFunctionRegistry
{
	// Guards all the lists below; every register and find call takes it.
	std::mutex Mutex;
	std::vector<std::pair<FPixelShaderFunction, FPixelShaderQuadFunction>> Entries;
	// Keyed by the quad function, not the pixel function, so a caller first needs the result of
	// FindQuadFunction.
	std::vector<std::pair<FPixelShaderQuadFunction, uint32>> InterpolantReads;
	std::vector<std::pair<FPixelShaderQuadFunction, bool>> ValueReads;
	std::vector<std::pair<FPixelShaderQuadFunction, FPixelShaderQuadRunFunction>> Runs;
	std::vector<std::pair<FPixelShaderQuadRunFunction, bool>> RunKeptOutputs;
	std::vector<FPixelShaderFunction> Constant;
	static FQuadFunctionRegistry& Get()
	{
		static FQuadFunctionRegistry Registry;
		return Registry;
	}
};
// These switches are atomics outside the mutex, so a lookup can give up before locking. Relaxed
// order is enough, because no other data is published through them.
std::atomic<bool> GRHIQuadShadingEnabled{true};
std::atomic<bool> GRHIQuadRunShadingEnabled{true};

// A later registration of the same key replaces the earlier one.
template <typename KeyType, typename ValueType>
void SetQuadRegistryEntry(std::vector<std::pair<KeyType, ValueType>>& Entries, KeyType Key, ValueType Value)
{
	for (auto& Entry : Entries)
		if (Entry.first == Key)
		{
			Entry.second = Value;
			return;
		}
	Entries.emplace_back(Key, Value);
}

// Returns Missing for an unknown key, which lets each caller choose what an unregistered shader
// means.
template <typename KeyType, typename ValueType>
ValueType FindQuadRegistryEntry(const std::vector<std::pair<KeyType, ValueType>>& Entries, KeyType Key, ValueType Missing)
{
	for (const auto& Entry : Entries)
		if (Entry.first == Key) return Entry.second;
	return Missing;
}
}

// Registering a null Quad overwrites an earlier entry, after which the lookup gives null as if
// nothing were registered.
void RHIShader::RegisterQuadFunction(FPixelShaderFunction Pixel, FPixelShaderQuadFunction Quad)
{
	if (!Pixel) return;
	FQuadFunctionRegistry& R = FQuadFunctionRegistry::Get();
	std::lock_guard Lock(R.Mutex);
	SetQuadRegistryEntry(R.Entries, Pixel, Quad);
}

// With the switch off, the answer is the same null as for an unregistered shader, so callers need
// only one test. The registration is kept and works again when the switch is turned back on.
FPixelShaderQuadFunction RHIShader::FindQuadFunction(FPixelShaderFunction Pixel)
{
	if (!Pixel || !GRHIQuadShadingEnabled.load(std::memory_order_relaxed)) return nullptr;
	FQuadFunctionRegistry& R = FQuadFunctionRegistry::Get();
	std::lock_guard Lock(R.Mutex);
	return FindQuadRegistryEntry(R.Entries, Pixel, FPixelShaderQuadFunction(nullptr));
}

void RHIShader::RegisterQuadRunFunction(FPixelShaderQuadFunction Quad, FPixelShaderQuadRunFunction Run)
{
	if (!Quad) return;
	FQuadFunctionRegistry& R = FQuadFunctionRegistry::Get();
	std::lock_guard Lock(R.Mutex);
	SetQuadRegistryEntry(R.Runs, Quad, Run);
}

// Has its own switch, so runs can be turned off while single quads stay on. Turning quads off also
// cuts off callers that get their key from FindQuadFunction.
FPixelShaderQuadRunFunction RHIShader::FindQuadRunFunction(FPixelShaderQuadFunction Quad)
{
	if (!Quad || !GRHIQuadRunShadingEnabled.load(std::memory_order_relaxed)) return nullptr;
	FQuadFunctionRegistry& R = FQuadFunctionRegistry::Get();
	std::lock_guard Lock(R.Mutex);
	return FindQuadRegistryEntry(R.Runs, Quad, FPixelShaderQuadRunFunction(nullptr));
}

void RHIShader::RegisterQuadRunKeptOutputs(FPixelShaderQuadRunFunction Run)
{
	if (!Run) return;
	FQuadFunctionRegistry& R = FQuadFunctionRegistry::Get();
	std::lock_guard Lock(R.Mutex);
	SetQuadRegistryEntry(R.RunKeptOutputs, Run, true);
}

// Does not look at the switches: it describes the function itself, whether or not runs are in use.
bool RHIShader::HasQuadRunKeptOutputs(FPixelShaderQuadRunFunction Run)
{
	if (!Run) return false;
	FQuadFunctionRegistry& R = FQuadFunctionRegistry::Get();
	std::lock_guard Lock(R.Mutex);
	return FindQuadRegistryEntry(R.RunKeptOutputs, Run, false);
}

void RHIShader::SetQuadRunShadingEnabled(bool bEnabled) { GRHIQuadRunShadingEnabled.store(bEnabled, std::memory_order_relaxed); }
bool RHIShader::IsQuadRunShadingEnabled() { return GRHIQuadRunShadingEnabled.load(std::memory_order_relaxed); }

void RHIShader::RegisterQuadInterpolantReads(FPixelShaderQuadFunction Quad, uint32 Reads)
{
	if (!Quad) return;
	FQuadFunctionRegistry& R = FQuadFunctionRegistry::Get();
	std::lock_guard Lock(R.Mutex);
	SetQuadRegistryEntry(R.InterpolantReads, Quad, Reads);
}

uint32 RHIShader::FindQuadInterpolantReads(FPixelShaderQuadFunction Quad)
{
	FQuadFunctionRegistry& R = FQuadFunctionRegistry::Get();
	std::lock_guard Lock(R.Mutex);
	// An unregistered quad function gets all bits set, meaning it may read every interpolant;
	// assuming fewer could leave it without an input it needs.
	return FindQuadRegistryEntry(R.InterpolantReads, Quad, ~0u);
}

void RHIShader::RegisterQuadValueReads(FPixelShaderQuadFunction Quad)
{
	if (!Quad) return;
	FQuadFunctionRegistry& R = FQuadFunctionRegistry::Get();
	std::lock_guard Lock(R.Mutex);
	SetQuadRegistryEntry(R.ValueReads, Quad, true);
}

// False unless registered, so a quad function has to opt in.
bool RHIShader::HasQuadValueReads(FPixelShaderQuadFunction Quad)
{
	FQuadFunctionRegistry& R = FQuadFunctionRegistry::Get();
	std::lock_guard Lock(R.Mutex);
	return FindQuadRegistryEntry(R.ValueReads, Quad, false);
}

void RHIShader::SetQuadShadingEnabled(bool bEnabled) { GRHIQuadShadingEnabled.store(bEnabled, std::memory_order_relaxed); }
bool RHIShader::IsQuadShadingEnabled() { return GRHIQuadShadingEnabled.load(std::memory_order_relaxed); }

void RHIShader::RegisterConstantOutput(FPixelShaderFunction Pixel)
{
	if (!Pixel) return;
	FQuadFunctionRegistry& R = FQuadFunctionRegistry::Get();
	std::lock_guard Lock(R.Mutex);
	// The list is kept free of duplicates, so registering again does not lengthen the search made
	// for each draw.
	for (FPixelShaderFunction Known : R.Constant)
		if (Known == Pixel) return;
	R.Constant.push_back(Pixel);
}

// Also answers false while quad shading is off, so that switch disables this shortcut together
// with the quad functions.
bool RHIShader::HasConstantOutput(FPixelShaderFunction Pixel)
{
	if (!Pixel || !GRHIQuadShadingEnabled.load(std::memory_order_relaxed)) return false;
	FQuadFunctionRegistry& R = FQuadFunctionRegistry::Get();
	std::lock_guard Lock(R.Mutex);
	for (FPixelShaderFunction Known : R.Constant)
		if (Known == Pixel) return true;
	return false;
}

namespace
{
bool RHIShaderDetectWideLanes()
{
#if RHI_WIDE_LANES
	// GCC and Clang need this call before __builtin_cpu_supports if the query may run ahead of
	// static constructors, which is possible when a start-up initializer asks for the lanes.
	__builtin_cpu_init();
	return __builtin_cpu_supports("avx2");
#else
	return false;
#endif
}

std::atomic<bool>& RHIShaderWideLanesFlag()
{
	// Set once, on first use: on if the processor has AVX2, unless MV_RHI_LANES is exactly "sse2".
	// Changing the variable later has no effect; SetWideLanesEnabled does.
	static std::atomic<bool> Flag{[] {
		const char* Wanted = std::getenv("MV_RHI_LANES");
		return RHIShader::HasWideLanes() && !(Wanted && std::strcmp(Wanted, "sse2") == 0);
	}()};
	return Flag;
}
}

bool RHIShader::HasWideLanes()
{
	// Detection runs once and the result is reused, as the processor's features do not change.
	static const bool bHas = RHIShaderDetectWideLanes();
	return bHas;
}

// Combined with HasWideLanes, so a request to enable is ignored on a processor without AVX2, where
// the wide loops would hit illegal instructions. Test AreWideLanesEnabled afterwards to learn what
// took effect.
void RHIShader::SetWideLanesEnabled(bool bEnabled) { RHIShaderWideLanesFlag().store(bEnabled && HasWideLanes(), std::memory_order_relaxed); }
bool RHIShader::AreWideLanesEnabled() { return RHIShaderWideLanesFlag().load(std::memory_order_relaxed); }
