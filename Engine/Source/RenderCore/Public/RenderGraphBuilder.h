#pragma once
// The render graph: passes recorded with their parameters and run by Execute, every pass and
// in record order (nothing is culled or reordered). A raster pass's render targets are bound
// with their load actions: ELoad keeps the content, EClear clears to the texture's clear
// value, ENoAction keeps nothing (the content is poisoned, so a pass that relies on it shows).
#include "CoreTypes.h"
#include "RHICommandList.h"
#include "RenderGraphResources.h"
#include "ShaderParameterMacros.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

enum class ERDGPassFlags : uint8
{
	None = 0,
	Raster = 1 << 0,
	Compute = 1 << 1,
	Copy = 1 << 2,
	NeverCull = 1 << 3,
	SkipRenderPass = 1 << 4,
};
ENUM_CLASS_FLAGS(ERDGPassFlags)

enum class ERDGTextureFlags : uint8 { None = 0, MultiFrame = 1 };

struct FRDGEventName
{
	FRDGEventName() = default;
	FRDGEventName(const TCHAR* InName) : Name(InName) {}
	explicit FRDGEventName(FString InName) : Name(std::move(InName)) {}
	const TCHAR* GetTCHAR() const { return *Name; }
	FString Name;
};
#define RDG_EVENT_NAME(Format, ...) FRDGEventName(FString::Printf(TEXT(Format), ##__VA_ARGS__))
#define RDG_EVENT_SCOPE(GraphBuilder, Format, ...)

// The colour a graph writes into targets that a pass binds without loading.
RENDERCORE_API extern const FLinearColor GRDGPoisonColor;

class FRDGPass
{
public:
	struct FTargetRecord
	{
		FRDGTexture* Texture;
		ERenderTargetLoadAction LoadAction;
		bool bDepth;
	};
	const TCHAR* GetName() const { return *Name; }
	ERDGPassFlags GetFlags() const { return Flags; }
	const TArray<FRDGTexture*>& GetReads() const { return Reads; }
	const TArray<FRDGTexture*>& GetWrites() const { return Writes; }
	const TArray<FTargetRecord>& GetRenderTargets() const { return Targets; }
	const FShaderParametersMetadata* GetParametersMetadata() const { return Metadata; }
	const void* GetParameters() const { return Parameters; }

private:
	friend class FRDGBuilder;
	FString Name;
	ERDGPassFlags Flags = ERDGPassFlags::None;
	const FShaderParametersMetadata* Metadata = nullptr;
	const void* Parameters = nullptr;
	TArray<FRDGTexture*> Reads;
	TArray<FRDGTexture*> Writes;
	TArray<FTargetRecord> Targets;
	std::function<void(FRHICommandListImmediate&)> Lambda;
};
using FRDGPassRef = FRDGPass*;

class FRDGBuilder
{
public:
	RENDERCORE_API explicit FRDGBuilder(FRHICommandListImmediate& InRHICmdList, FRDGEventName InName = FRDGEventName());
	RENDERCORE_API ~FRDGBuilder();
	FRDGBuilder(const FRDGBuilder&) = delete;
	FRDGBuilder& operator=(const FRDGBuilder&) = delete;

	// A texture from the render-target pool, returned to it when the graph goes; null with a log
	// line when the pool cannot make it.
	RENDERCORE_API FRDGTextureRef CreateTexture(const FRDGTextureDesc& Desc, const TCHAR* Name, ERDGTextureFlags Flags = ERDGTextureFlags::None);
	RENDERCORE_API FRDGTextureRef RegisterExternalTexture(const TRefCountPtr<IPooledRenderTarget>& External,
		ERDGTextureFlags Flags = ERDGTextureFlags::None);
	RENDERCORE_API FRDGTextureRef RegisterExternalTexture(const TRefCountPtr<IPooledRenderTarget>& External, const TCHAR* Name,
		ERDGTextureFlags Flags = ERDGTextureFlags::None);
	RENDERCORE_API FRDGTextureRef FindExternalTexture(FRHITexture* Texture) const;
	RENDERCORE_API FRDGTextureRef FindExternalTexture(IPooledRenderTarget* External) const;
	// Hands a graph texture out beyond the graph's life, filled once Execute has run.
	RENDERCORE_API void QueueTextureExtraction(FRDGTextureRef Texture, TRefCountPtr<IPooledRenderTarget>* OutTexture);

	template <typename T>
	T* AllocParameters()
	{
		auto Holder = std::make_unique<THolder<T>>();
		T* Result = &Holder->Value;
		Allocations.push_back(std::move(Holder));
		return Result;
	}
	template <typename T, typename... Args>
	T* AllocObject(Args&&... InArgs)
	{
		auto Holder = std::make_unique<THolder<T>>(std::forward<Args>(InArgs)...);
		T* Result = &Holder->Value;
		Allocations.push_back(std::move(Holder));
		return Result;
	}

	template <typename ParameterStructType, typename LambdaType>
	FRDGPassRef AddPass(FRDGEventName&& Name, const ParameterStructType* Parameters, ERDGPassFlags Flags, LambdaType&& Lambda)
	{
		return AddPassInternal(std::move(Name), ParameterStructType::GetStructMetadata(), Parameters, Flags, Wrap(std::forward<LambdaType>(Lambda)));
	}
	template <typename LambdaType>
	FRDGPassRef AddPass(FRDGEventName&& Name, ERDGPassFlags Flags, LambdaType&& Lambda)
	{
		return AddPassInternal(std::move(Name), nullptr, nullptr, Flags, Wrap(std::forward<LambdaType>(Lambda)));
	}
	// A pass recorded with a layout known only at run time.
	RENDERCORE_API FRDGPassRef AddPassInternal(FRDGEventName&& Name, const FShaderParametersMetadata* Metadata, const void* Parameters,
		ERDGPassFlags Flags, std::function<void(FRHICommandListImmediate&)>&& Lambda);

	// Runs every pass in record order; a second call does nothing.
	RENDERCORE_API void Execute();

	// What the graph holds, in order, for tests and diagnostics.
	const TArray<FRDGPass*>& GetPasses() const { return Passes; }
	const TArray<FRDGTexture*>& GetTextures() const { return Textures; }
	bool HasExecuted() const { return bExecuted; }

	FRHICommandListImmediate& RHICmdList;

private:
	struct FHolderBase
	{
		virtual ~FHolderBase() = default;
	};
	template <typename T>
	struct THolder : FHolderBase
	{
		template <typename... Args>
		explicit THolder(Args&&... InArgs) : Value(std::forward<Args>(InArgs)...) {}
		T Value;
	};
	template <typename LambdaType>
	static std::function<void(FRHICommandListImmediate&)> Wrap(LambdaType&& Lambda)
	{
		return [L = std::forward<LambdaType>(Lambda)](FRHICommandListImmediate& RHICmdList) mutable {
			if constexpr (std::is_invocable_v<LambdaType&, FRHICommandListImmediate&>) L(RHICmdList);
			else L();
		};
	}
	void ExecutePass(FRDGPass& Pass);

	FRDGEventName Name;
	TArray<FRDGPass*> Passes;
	TArray<FRDGTexture*> Textures;
	TArray<std::pair<FRDGTexture*, TRefCountPtr<IPooledRenderTarget>*>> Extractions;
	std::vector<std::unique_ptr<FHolderBase>> Allocations;
	bool bExecuted = false;
};

BEGIN_SHADER_PARAMETER_STRUCT(FRDGCopyTextureParameters, )
	RDG_TEXTURE_ACCESS(Input, ERHIAccess::CopySrc)
	RDG_TEXTURE_ACCESS(Output, ERHIAccess::CopyDest)
END_SHADER_PARAMETER_STRUCT()

// Common passes.
RENDERCORE_API void AddCopyTexturePass(FRDGBuilder& GraphBuilder, FRDGTextureRef Source, FRDGTextureRef Destination,
	const FRHICopyTextureInfo& CopyInfo = FRHICopyTextureInfo());
RENDERCORE_API void AddClearRenderTargetPass(FRDGBuilder& GraphBuilder, FRDGTextureRef Texture);
RENDERCORE_API void AddClearRenderTargetPass(FRDGBuilder& GraphBuilder, FRDGTextureRef Texture, const FLinearColor& ClearColor);
RENDERCORE_API void AddClearDepthStencilPass(FRDGBuilder& GraphBuilder, FRDGTextureRef Texture, float Depth = 0.f);
