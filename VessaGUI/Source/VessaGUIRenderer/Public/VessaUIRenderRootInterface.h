#pragma once
// What the renderer asks of a canvas tree's render root on the render thread. The UI core's
// render root implements it; the renderer sees the root's section proxies only as opaque
// pointers that it hands back to the root.
#include "CoreMinimal.h"
#include "Containers/ContainerAllocationPolicies.h"
#include "Math/BoxSphereBounds.h"
#include "Templates/SharedPointer.h"
#include "VessaUISectionDrawing.h"

class FSceneView;
class FVessaUIRenderSectionProxy;
class FVessaPostProcessRenderElementProxy;
class IVessaUIRenderRoot;
struct FVessaUISectionData;

enum class EVessaUISectionRunKind : int32
{
	Mesh = 0,
	PostProcess = 1,
	Layer = 2,
};

using FVessaUISectionProxyList = TArray<FVessaUIRenderSectionProxy*, TInlineAllocator<4>>;

// Consecutive sections of one kind, in drawing order.
struct FVessaUISectionRun
{
	IVessaUIRenderRoot* Owner = nullptr;
	int32 RunKind = 0;
	FVessaUISectionProxyList SectionProxies;
};

class IVessaUIRenderRoot
{
public:
	virtual ~IVessaUIRenderRoot() = default;
	// Attached to its mesh, visible and holding at least one section.
	virtual bool IsReadyToDraw() const = 0;
	virtual int32 GetTranslucentSortPriority() const = 0;
	// The engine primitive id matched against a view's hidden and show-only lists.
	virtual uint32 GetComponentId() const = 0;
	virtual FVector GetOrigin() const = 0;
	virtual FBoxSphereBounds GetBounds() const = 0;
	virtual void GatherSectionRuns(TArray<FVessaUISectionRun>& OutRuns) = 0;
	// Appends one draw item per mesh section of the run that can be drawn in the view.
	virtual void CollectDrawRecords(const FSceneView& View, const FVessaUISectionProxyList& MeshProxies,
		TArray<FVessaUIDrawItem>& OutItems) = 0;
	virtual TSharedPtr<FVessaPostProcessRenderElementProxy> GetPostProcessRenderProxy(FVessaUIRenderSectionProxy* Proxy) const = 0;
	// The layer record of a layer section, with whether it opens the layer; null for any other section.
	virtual const FVessaUISectionData* GetLayerSectionData(FVessaUIRenderSectionProxy* Proxy, bool& bOutLayerBegin) const = 0;
};
