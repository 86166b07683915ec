/*
 * Stands in for a material at draw time and overrides some of its parameters. Lookups try the
 * proxy's own set first and then the parent, which is the material's render proxy or the default
 * surface one. Material and parameters are held twice, for the game thread and the render thread,
 * and after construction the render copies change only inside render commands. Create lists each
 * proxy weakly in a registry, and a sweep during garbage collection walks that list to let go of
 * dying objects.
 */
#include "VessaUIMaterialProxy.h"

#include "Engine/Texture.h"
#include "Materials/MaterialInterface.h"
#include "RenderingThread.h"
#include "UObject/UObjectGlobals.h"

#include <memory>

namespace
{
// Game thread only.
TArray<TWeakPtr<FVessaUIMaterialProxy>>& Registry()
{
	static TArray<TWeakPtr<FVessaUIMaterialProxy>> Proxies;
	return Proxies;
}

bool IsDead(const UObject* Object)
{
	return Object && (Object->IsUnreachable() || Object->IsGarbage());
}

const FMaterialRenderProxy* DefaultSurfaceProxy()
{
	const UMaterial* Default = UMaterial::GetDefaultMaterial(MD_Surface);
	return Default ? Default->GetRenderProxy() : nullptr;
}
}

FVessaUIMaterialProxy::FVessaUIMaterialProxy(UMaterialInterface* Material, FString DebugName)
	: FMaterialRenderProxy(std::move(DebugName)), GameThreadMaterial(Material), RenderThreadMaterial(Material)
{
}

FVessaUIMaterialProxy::~FVessaUIMaterialProxy() = default;

TSharedPtr<FVessaUIMaterialProxy> FVessaUIMaterialProxy::Create(UMaterialInterface* Material)
{
	static const bool bSweepRegistered = [] {
		FCoreUObjectDelegates::GetPostReachabilityAnalysis().AddStatic(&FVessaUIMaterialProxy::SweepAfterReachability);
		return true;
	}();
	(void)bSweepRegistered;

	FVessaUIMaterialProxy* Raw = new FVessaUIMaterialProxy(Material, Material ? Material->GetName() : FString(TEXT("VessaUIMaterialProxy")));
	// The last owner may let go on another thread. Deleting through the render queue lets commands
	// queued earlier finish with the proxy first.
	TSharedPtr<FVessaUIMaterialProxy> Proxy(std::shared_ptr<FVessaUIMaterialProxy>(Raw, [](FVessaUIMaterialProxy* Doomed) {
		if (IsInRenderingThread())
		{
			delete Doomed;
			return;
		}
		ENQUEUE_RENDER_COMMAND(VessaUIMaterialProxyDelete)([Doomed] { delete Doomed; });
	}));
	// SetParameters pins this to keep the proxy alive, so it has to be set before the proxy is
	// handed out.
	Raw->WeakSelf = TWeakPtr<FVessaUIMaterialProxy>(Proxy);
	Registry().Add(TWeakPtr<FVessaUIMaterialProxy>(Proxy));
	return Proxy;
}

void FVessaUIMaterialProxy::SetParameters(const FVessaUIMaterialParameterSet& Parameters)
{
	GameThreadParameters = Parameters;
	TSharedPtr<FVessaUIMaterialProxy> Self = WeakSelf.Pin();
	// The command holds a strong reference and its own copy of the parameters, since it runs
	// later, when the caller may have dropped or changed both.
	ENQUEUE_RENDER_COMMAND(VessaUIMaterialProxySetParameters)([Self, Parameters] {
		Self->RenderThreadParameters = Parameters;
		Self->InvalidateUniformExpressionCache(false);
	});
}

void FVessaUIMaterialProxy::SyncWithMaterial(ERHIFeatureLevel::Type)
{
	const FMaterialRenderProxy* Parent = GetParentProxy();
	const int64 Revision = Parent ? int64(Parent->GetRevision()) : -1;
	// The pointer catches a different parent, the revision a parent that changed in place, say
	// from 7 to 8. With neither changed, the cached expressions still hold.
	if (Parent == CachedParentProxy && Revision == CachedParentRevision) return;
	CachedParentProxy = Parent;
	CachedParentRevision = Revision;
	CacheUniformExpressions(false);
}

const FMaterialRenderProxy* FVessaUIMaterialProxy::GetParentProxy() const
{
	const FMaterialRenderProxy* Own = RenderThreadMaterial ? RenderThreadMaterial->GetRenderProxy() : nullptr;
	return Own ? Own : DefaultSurfaceProxy();
}

const FMaterial* FVessaUIMaterialProxy::GetMaterialNoFallback(ERHIFeatureLevel::Type FeatureLevel) const
{
	const FMaterialRenderProxy* Parent = GetParentProxy();
	return Parent ? Parent->GetMaterialNoFallback(FeatureLevel) : nullptr;
}

const FMaterialRenderProxy* FVessaUIMaterialProxy::GetFallback(ERHIFeatureLevel::Type FeatureLevel) const
{
	const FMaterialRenderProxy* Parent = GetParentProxy();
	return Parent ? Parent->GetFallback(FeatureLevel) : nullptr;
}

bool FVessaUIMaterialProxy::GetParameterValue(EMaterialParameterType Type, const FHashedMaterialParameterInfo& ParameterInfo,
	FMaterialParameterValue& OutValue, const FMaterialRenderContext& Context) const
{
	// Only global parameters can be overridden; layer and blend ones go straight to the parent.
	// With two scalars of one name, 0.2 and then 0.8, the first wins.
	if (ParameterInfo.Association == EMaterialParameterAssociation::GlobalParameter)
	{
		const FVessaUIMaterialParameterSet& Set = RenderThreadParameters;
		switch (Type)
		{
		case EMaterialParameterType::Scalar:
			for (const auto& Entry : Set.Scalars)
				if (Entry.Name == ParameterInfo.Name)
				{
					OutValue = FMaterialParameterValue(Entry.Value);
					return true;
				}
			break;
		case EMaterialParameterType::Vector:
			for (const auto& Entry : Set.Vectors)
				if (Entry.Name == ParameterInfo.Name)
				{
					OutValue = FMaterialParameterValue(Entry.Value);
					return true;
				}
			break;
		case EMaterialParameterType::Texture:
			// Only the first entry of the name counts; a null one leaves the material's own.
			for (const auto& Entry : Set.Textures)
				if (Entry.Name == ParameterInfo.Name)
				{
					if (!Entry.Value) break;
					OutValue = FMaterialParameterValue(Entry.Value);
					return true;
				}
			break;
		default:
			break;
		}
	}
	const FMaterialRenderProxy* Parent = GetParentProxy();
	return Parent && Parent->GetParameterValue(Type, ParameterInfo, OutValue, Context);
}

int32 FVessaUIMaterialProxy::GetNumRegistered()
{
	// Includes proxies that are already gone, until the next sweep drops their entries.
	return Registry().Num();
}

// Runs once unreachable objects are known but not yet destroyed, which is the time to clear
// pointers to them. The proxy doesn't keep its material or textures alive.
void FVessaUIMaterialProxy::SweepAfterReachability()
{
	TArray<TWeakPtr<FVessaUIMaterialProxy>>& Proxies = Registry();
	bool bRemoved = false;
	// Backwards, so that removing an entry doesn't shift one still to be visited.
	for (int32 Index = Proxies.Num() - 1; Index >= 0; --Index)
	{
		TSharedPtr<FVessaUIMaterialProxy> Proxy = Proxies[Index].Pin();
		if (!Proxy)
		{
			Proxies.RemoveAt(Index);
			bRemoved = true;
			continue;
		}
		const bool bMaterialDead = IsDead(Proxy->GameThreadMaterial);
		bool bTextureDead = false;
		for (const auto& Entry : Proxy->GameThreadParameters.Textures) bTextureDead |= IsDead(Entry.Value);
		if (!bMaterialDead && !bTextureDead) continue;

		if (bMaterialDead) Proxy->GameThreadMaterial = nullptr;
		auto& Textures = Proxy->GameThreadParameters.Textures;
		// The index stays put after a removal, since the next entry slides into its place. Order
		// must survive because lookups take the first entry of a name.
		for (int32 Entry = 0; Entry < Textures.Num();)
		{
			if (IsDead(Textures[Entry].Value)) Textures.RemoveAt(Entry);
			else ++Entry;
		}
		ENQUEUE_RENDER_COMMAND(VessaUIMaterialProxyLetGo)
		([Proxy, Material = Proxy->GameThreadMaterial, Parameters = Proxy->GameThreadParameters] {
			Proxy->RenderThreadMaterial = Material;
			Proxy->RenderThreadParameters = Parameters;
			Proxy->InvalidateUniformExpressionCache(false);
		});
	}
	if (bRemoved) Proxies.Shrink();
}
