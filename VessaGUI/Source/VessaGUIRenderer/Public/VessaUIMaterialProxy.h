#pragma once
// The render-thread proxy through which a UI draw with an engine material gets the UI's own
// textures and values as material parameters. It answers global parameters from its set and
// forwards everything else to the material's own proxy, or the default surface material's
// once the material is gone. Always deleted on the render thread.
#include "CoreMinimal.h"
#include "MaterialShared.h"
#include "Templates/SharedPointer.h"
#include "VessaUIMaterialParameterSet.h"

class UMaterialInterface;

class VESSAGUIRENDERER_API FVessaUIMaterialProxy : public FMaterialRenderProxy
{
public:
	// Game thread. The first call registers the collection sweep that lets go of dead materials
	// and textures.
	static TSharedPtr<FVessaUIMaterialProxy> Create(UMaterialInterface* Material);

	~FVessaUIMaterialProxy() override;

	// Game thread: always sends; callers compare with GetGameThreadParameters first.
	void SetParameters(const FVessaUIMaterialParameterSet& Parameters);
	// Render thread: re-caches when the material's proxy or its revision moved on.
	void SyncWithMaterial(ERHIFeatureLevel::Type FeatureLevel);

	const FVessaUIMaterialParameterSet& GetGameThreadParameters() const { return GameThreadParameters; }
	const FVessaUIMaterialParameterSet& GetRenderThreadParameters() const { return RenderThreadParameters; }
	UMaterialInterface* GetGameThreadMaterial() const { return GameThreadMaterial; }

	const FMaterial* GetMaterialNoFallback(ERHIFeatureLevel::Type FeatureLevel) const override;
	const FMaterialRenderProxy* GetFallback(ERHIFeatureLevel::Type FeatureLevel) const override;
	UMaterialInterface* GetMaterialInterface() const override { return RenderThreadMaterial; }
	bool GetParameterValue(EMaterialParameterType Type, const FHashedMaterialParameterInfo& ParameterInfo, FMaterialParameterValue& OutValue,
		const FMaterialRenderContext& Context) const override;

	// Proxies the registry still lists (alive or not yet swept).
	static int32 GetNumRegistered();

private:
	FVessaUIMaterialProxy(UMaterialInterface* Material, FString DebugName);
	// The material's proxy, or the default surface material's.
	const FMaterialRenderProxy* GetParentProxy() const;
	static void SweepAfterReachability();

	TWeakPtr<FVessaUIMaterialProxy> WeakSelf;
	UMaterialInterface* GameThreadMaterial = nullptr;
	UMaterialInterface* RenderThreadMaterial = nullptr;
	FVessaUIMaterialParameterSet GameThreadParameters;
	FVessaUIMaterialParameterSet RenderThreadParameters;
	const FMaterialRenderProxy* CachedParentProxy = nullptr;
	int64 CachedParentRevision = -1;
};
