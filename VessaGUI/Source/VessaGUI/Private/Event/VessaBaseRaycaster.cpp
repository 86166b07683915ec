#include "Event/VessaBaseRaycaster.h"
#include "HAL/ThreadScratch.h"
#include "Misc/AssertionMacros.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Async/ParallelFor.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaGeometryStamp.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaVisual.h"
#include "Engine/World.h"
#include "Misc/App.h"

#include <algorithm>
#include <utility>

namespace
{
// A widget whose world transform went stale has its bounds composed afresh on every ray and
// never kept; reading the transform on the raycasting thread keeps both for the rays after.
void RaycastKeepWorldTransform(UVessaVisual* Visual)
{
	UVessaWidget* Widget = Visual ? Visual->GetWidget() : nullptr;
	if (Widget && Widget->IsWorldTransformStale())
	{
		(void)Widget->GetWorldTransform();
	}
}

void PrimeWidget(UVessaWidget* Widget)
{
	if (Widget)
	{
		(void)Widget->GetWorldTransform();
		(void)Widget->GetHeight();
		(void)Widget->GetWidth();
	}
}

void SortedDistinct(TArray<UVessaWidget*>& Widgets)
{
	// Siblings sit next to each other in a canvas's list, so most repeats are runs: dropping
	// those first leaves a short list to sort instead of one entry per visual.
	int32 Kept = 0;
	for (UVessaWidget* Widget : Widgets)
	{
		if (Widget && (Kept == 0 || Widgets[Kept - 1] != Widget))
		{
			Widgets[Kept++] = Widget;
		}
	}
	Widgets.SetNum(Kept);
	Widgets.Sort([](const UVessaWidget* A, const UVessaWidget* B) { return A < B; });
	Kept = 0;
	for (UVessaWidget* Widget : Widgets)
	{
		if (Kept == 0 || Widgets[Kept - 1] != Widget)
		{
			Widgets[Kept++] = Widget;
		}
	}
	Widgets.SetNum(Kept);
}

// What a canvas's visual list looks like to a ray, kept between rays: the visuals whose widgets
// can be hit (raycastable and hit-test visible in the hierarchy), each with its widget's
// bounding sphere, in list order, as flat arrays. A ray then tests spheres in one pass instead
// of walking from each visual to its widget and its caches. The list is exact while no widget
// moved (the geometry stamp), no widget flag or list membership changed (the hit-test stamp)
// and no object was deleted (the deletion epoch); any of them moving, or the parallel threshold
// changing, builds it again. The visual's own raycast-target flag and raycast type are plain
// fields that reflection and loading write too, so every ray reads them afresh.
struct FRaycastKeptCanvas
{
	const UVessaCanvas* Canvas = nullptr;
	int64 GeometryStamp = 0;
	int64 HitTestStamp = 0;
	int64 DeletionEpoch = 0;
	int32 MinVisuals = 0;
	bool bThreading = false;
	uint64 LastUse = 0;
	// Sphere centres and squared radii; a negative squared radius marks a widget without
	// bounds, whose visual no sphere can rule out.
	TArray<double> CentreX;
	TArray<double> CentreY;
	TArray<double> CentreZ;
	TArray<double> RadiusSquared;
	TArray<UVessaVisual*> Visuals;

	void Reset()
	{
		CentreX.Reset();
		CentreY.Reset();
		CentreZ.Reset();
		RadiusSquared.Reset();
		Visuals.Reset();
	}
	void Add(UVessaVisual* Visual, const FVector& Centre, double InRadiusSquared)
	{
		CentreX.Add(Centre.X);
		CentreY.Add(Centre.Y);
		CentreZ.Add(Centre.Z);
		RadiusSquared.Add(InRadiusSquared);
		Visuals.Add(Visual);
	}
};

// A thread's kept canvases (the world raycaster gathers on workers): a few, the least
// recently used one making room for a new canvas.
struct FRaycastKeptCanvases
{
	static constexpr int32 MaxCanvases = 64;
	TArray<FRaycastKeptCanvas> Canvases;
	uint64 Clock = 0;
};
constinit thread_local TThreadScratch<FRaycastKeptCanvases> RaycastKeptCanvases;

// False for a visual whose widget can never be hit; otherwise its widget's sphere, with a
// negative squared radius when the widget has none.
bool RaycastKeptSphere(UVessaVisual* Visual, FVector& OutCentre, double& OutRadiusSquared)
{
	UVessaWidget* Widget = Visual ? Visual->GetWidget() : nullptr;
	if (!Widget || !Widget->GetRaycastableInHierarchy() || !Widget->GetHitTestVisibleInHierarchy())
	{
		return false;
	}
	double Radius = 0.0;
	OutRadiusSquared = Widget->GetWorldBoundingSphere(OutCentre, Radius) ? Radius * Radius : -1.0;
	return true;
}

void RaycastKeepVisual(FRaycastKeptCanvas& Kept, UVessaVisual* Visual)
{
	FVector Centre(0, 0, 0);
	double RadiusSquared = -1.0;
	if (RaycastKeptSphere(Visual, Centre, RadiusSquared))
	{
		Kept.Add(Visual, Centre, RadiusSquared);
	}
}

void BuildRaycastKeptCanvas(UVessaCanvas* Canvas, FRaycastKeptCanvas& Kept)
{
	Kept.Reset();
	const TArray<TWeakObjectPtr<UVessaVisual>>& List = Canvas->GetVisualList();
	const int32 Count = List.Num();
	if (Kept.MinVisuals <= 0 || Count < Kept.MinVisuals || !Kept.bThreading)
	{
		for (const TWeakObjectPtr<UVessaVisual>& Weak : List)
		{
			UVessaVisual* Visual = Weak.Get();
			RaycastKeepWorldTransform(Visual);
			RaycastKeepVisual(Kept, Visual);
		}
		return;
	}
	// Widget geometry caches fill from the parent's: prime the grandparents here and the
	// parents level by level, so that no two threads ever fill the same widget's cache.
	TArray<UVessaVisual*> Visuals;
	Visuals.SetNum(Count);
	TArray<UVessaWidget*> Parents;
	TArray<UVessaWidget*> Grandparents;
	Parents.SetNum(Count);
	Grandparents.SetNum(Count);
	ParallelFor(TEXT("VessaUI_RaycastParentsOf"), Count, 512, [&](int32 Index) {
		UVessaVisual* Visual = List[Index].Get();
		Visuals[Index] = Visual;
		UVessaWidget* Widget = Visual ? Visual->GetWidget() : nullptr;
		UVessaWidget* Parent = Widget ? Widget->GetParent() : nullptr;
		Parents[Index] = Parent;
		Grandparents[Index] = Parent ? Parent->GetParent() : nullptr;
	});
	SortedDistinct(Parents);
	SortedDistinct(Grandparents);
	for (UVessaWidget* Grandparent : Grandparents)
	{
		PrimeWidget(Grandparent);
	}
	ParallelFor(TEXT("VessaUI_RaycastParents"), Parents.Num(), 256, [&](int32 Index) { PrimeWidget(Parents[Index]); });
	TArray<uint8> Flags;
	Flags.SetNumZeroed(Count);
	TArray<FVector> Centres;
	Centres.SetNumZeroed(Count);
	TArray<double> Radii;
	Radii.SetNumZeroed(Count);
	ParallelFor(TEXT("VessaUI_RaycastCandidates"), Count, 256, [&](int32 Index) {
		UVessaWidget* Widget = Visuals[Index] ? Visuals[Index]->GetWidget() : nullptr;
		const uint8 Stale = Widget && Widget->IsWorldTransformStale() ? 2 : 0;
		Flags[Index] = (RaycastKeptSphere(Visuals[Index], Centres[Index], Radii[Index]) ? 1 : 0) | Stale;
	});
	for (int32 Index = 0; Index < Count; ++Index)
	{
		if (Flags[Index] & 1)
		{
			Kept.Add(Visuals[Index], Centres[Index], Radii[Index]);
		}
		// Workers only compose a stale widget's transform; keeping it is done here, on the
		// raycasting thread, so that later builds read it (and the bounds) from the caches.
		if (Flags[Index] & 2)
		{
			RaycastKeepWorldTransform(Visuals[Index]);
		}
	}
}

const FRaycastKeptCanvas& RaycastKeptCanvasFor(UVessaCanvas* Canvas)
{
	FRaycastKeptCanvases& Store = RaycastKeptCanvases.Get();
	// Read before the geometry is: a change made while the list is built leaves it stale.
	const int64 GeometryStamp = VessaGUI::GetGeometryStamp();
	const int64 HitTestStamp = VessaGUI::GetHitTestStamp();
	const int64 Epoch = VessaGUI::EnsureObjectDeletionTracking();
	const int32 MinVisuals = CVarVessaUIParallelRaycastMinVisuals.GetValueOnAnyThread();
	const bool bThreading = FApp::ShouldUseThreadingForPerformance();
	FRaycastKeptCanvas* Kept = nullptr;
	for (FRaycastKeptCanvas& Entry : Store.Canvases)
	{
		if (Entry.Canvas == Canvas)
		{
			Kept = &Entry;
			break;
		}
	}
	if (!Kept)
	{
		if (Store.Canvases.Num() < FRaycastKeptCanvases::MaxCanvases)
		{
			Kept = &Store.Canvases.AddDefaulted_GetRef();
		}
		else
		{
			Kept = &Store.Canvases[0];
			for (FRaycastKeptCanvas& Entry : Store.Canvases)
			{
				Kept = Entry.LastUse < Kept->LastUse ? &Entry : Kept;
			}
		}
		Kept->Canvas = Canvas;
		Kept->DeletionEpoch = 0;
	}
	Kept->LastUse = ++Store.Clock;
	if (Epoch != 0 && Kept->DeletionEpoch == Epoch && Kept->GeometryStamp == GeometryStamp && Kept->HitTestStamp == HitTestStamp
		&& Kept->MinVisuals == MinVisuals && Kept->bThreading == bThreading)
	{
		return *Kept;
	}
	Kept->GeometryStamp = GeometryStamp;
	Kept->HitTestStamp = HitTestStamp;
	Kept->DeletionEpoch = Epoch;
	Kept->MinVisuals = MinVisuals;
	Kept->bThreading = bThreading;
	BuildRaycastKeptCanvas(Canvas, *Kept);
	return *Kept;
}

void GatherFromOneCanvas(UVessaCanvas* Canvas, const FVector& Start, const FVector& End, TArray<UVessaVisual*>& OutVisuals)
{
	const FRaycastKeptCanvas& Kept = RaycastKeptCanvasFor(Canvas);
	const FVector Segment = End - Start;
	const double LengthSquared = Segment.SizeSquared();
	const double* const X = Kept.CentreX.GetData();
	const double* const Y = Kept.CentreY.GetData();
	const double* const Z = Kept.CentreZ.GetData();
	const double* const R2 = Kept.RadiusSquared.GetData();
	UVessaVisual* const* const Visuals = Kept.Visuals.GetData();
	const int32 Count = Kept.Visuals.Num();
	for (int32 Index = 0; Index < Count; ++Index)
	{
		UVessaVisual* Visual = Visuals[Index];
		if (!Visual->GetRaycastTarget())
		{
			continue;
		}
		// Only a rectangle is known to lie within the widget's sphere.
		if (R2[Index] < 0.0 || Visual->GetRaycastType() != EVessaVisualRaycastType::Rect)
		{
			OutVisuals.Add(Visual);
			continue;
		}
		// The segment's point nearest the centre.
		const FVector Centre(X[Index], Y[Index], Z[Index]);
		double T = LengthSquared == 0.0 ? 0.0 : FVector::DotProduct(Centre - Start, Segment) / LengthSquared;
		if (!(T > 0.0))
		{
			T = 0.0;
		}
		T = FMath::Min(T, 1.0);
		if ((Centre - (Start + Segment * T)).SizeSquared() <= R2[Index])
		{
			OutVisuals.Add(Visual);
		}
	}
}
} // namespace

UVessaBaseRaycaster::UVessaBaseRaycaster()
{
	// A raycaster answers when asked; it has no per-frame work of its own.
	PrimaryComponentTick.bCanEverTick = false;
	PrimaryComponentTick.bStartWithTickEnabled = false;
	bAutoActivate = true;
}

bool UVessaBaseRaycaster::GenerateRay(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection,
	FVector& OutRayEnd, float& OutRayLength)
PURE_VIRTUAL(UVessaGUIBaseRaycaster::GenerateRay, (void)EventData; (void)OutRayOrigin; (void)OutRayDirection; (void)OutRayEnd; (void)OutRayLength; return false;)

void UVessaBaseRaycaster::Raycast(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection,
	FVector& OutRayEnd, TArray<FVessaUIHitResult>& OutHits)
PURE_VIRTUAL(UVessaGUIBaseRaycaster::Raycast, (void)EventData; (void)OutRayOrigin; (void)OutRayDirection; (void)OutRayEnd; (void)OutHits;)

void UVessaBaseRaycaster::RaycastCanvas(UVessaPointerEventData* EventData, UVessaCanvas* Canvas, FVector& OutRayOrigin,
	FVector& OutRayDirection, FVector& OutRayEnd, TArray<FVessaUIHitResult>& OutHits)
{
	float Length = RayLength;
	if (!GenerateRay(EventData, OutRayOrigin, OutRayDirection, OutRayEnd, Length))
	{
		return;
	}
	RayLength = Length;
	SetRememberedRay(OutRayOrigin, OutRayDirection);
	TArray<UVessaVisual*> Candidates;
	GatherRaycastCandidates(Canvas, OutRayOrigin, OutRayEnd, Candidates);
	BuildSortedHits(Candidates, OutRayOrigin, OutRayEnd, OutHits);
}

void UVessaBaseRaycaster::GatherRaycastCandidates(UVessaCanvas* Canvas, const FVector& RayStart, const FVector& RayEnd, TArray<UVessaVisual*>& OutVisuals)
{
	if (!Canvas)
	{
		return;
	}
	TArray<UVessaCanvas*> Work;
	Work.Add(Canvas);
	for (int32 Index = 0; Index < Work.Num(); ++Index)
	{
		UVessaCanvas* Current = Work[Index];
		GatherFromOneCanvas(Current, RayStart, RayEnd, OutVisuals);
		int32 Insert = Index + 1;
		for (const TWeakObjectPtr<UVessaCanvas>& Child : Current->GetChildrenCanvasArray())
		{
			// A canvas listed twice would be visited forever; the list is never long.
			UVessaCanvas* Live = Child.Get();
			if (Live && !Work.Contains(Live))
			{
				Work.Insert(Live, Insert++);
			}
		}
	}
}

void UVessaBaseRaycaster::BuildSortedHits(const TArray<UVessaVisual*>& Visuals, const FVector& RayStart, const FVector& RayEnd, TArray<FVessaUIHitResult>& OutHits)
{
	const int32 First = OutHits.Num();
	for (UVessaVisual* Visual : Visuals)
	{
		if (!IsValid(Visual))
		{
			continue;
		}
		FVessaUIHitResult Hit = FVessaUIHitResult::MakeForHit();
		if (!Visual->LineTraceUI(Hit, RayStart, RayEnd))
		{
			continue;
		}
		UVessaWidget* Widget = Visual->GetWidget();
		if (Widget && Widget->IsPointVisibleOnClip(Hit.Location))
		{
			OutHits.Add(Hit);
		}
	}
	if (OutHits.Num() - First > 1)
	{
		std::sort(OutHits.GetData() + First, OutHits.GetData() + OutHits.Num(), &UVessaBaseRaycaster::CompareHits);
	}
}

void UVessaBaseRaycaster::PrimeWidgetGeometry(UVessaUIBehaviour* Component)
{
	PrimeWidget(Component ? Component->GetWidget() : nullptr);
}

void UVessaBaseRaycaster::TraceWorld(UVessaPointerEventData* EventData, bool bReturnFaceIndex, ETraceTypeQuery TraceChannel, FVector& OutRayOrigin,
	FVector& OutRayDirection, FVector& OutRayEnd, TArray<FVessaUIHitResult>& OutHits)
{
	OutHits.Reset();
	WorldHitObject.Reset();
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	if (!GenerateRay(EventData, OutRayOrigin, OutRayDirection, OutRayEnd, RayLength))
	{
		return;
	}
	SetRememberedRay(OutRayOrigin, OutRayDirection);
	FCollisionQueryParams Params(FName(TEXT("VessaUIRaycastWorld")), true, GetOwner());
	Params.bReturnFaceIndex = bReturnFaceIndex;
	FHitResult EngineHit;
	if (!World->LineTraceSingleByChannel(EngineHit, OutRayOrigin, OutRayEnd, UEngineTypes::ConvertToCollisionChannel(TraceChannel), Params)
		|| !EngineHit.bBlockingHit)
	{
		return;
	}
	FVessaUIHitResult& Hit = OutHits.Add_GetRef(FVessaUIHitResult::MakeForHit());
	Hit.FaceIndex = bReturnFaceIndex ? EngineHit.FaceIndex : -1;
	Hit.Time = EngineHit.Time;
	Hit.Distance = EngineHit.Distance;
	Hit.Location = EngineHit.Location;
	Hit.ImpactPoint = EngineHit.ImpactPoint;
	Hit.Normal = EngineHit.ImpactNormal;
	Hit.TraceStart = EngineHit.TraceStart;
	Hit.TraceEnd = EngineHit.TraceEnd;
	RememberWorldHit(EngineHit.GetComponent(), Hit.Distance, Hit.Location);
}

bool UVessaBaseRaycaster::ShouldStartDrag(UVessaPointerEventData* EventData)
PURE_VIRTUAL(UVessaBaseRaycaster::ShouldStartDrag, (void)EventData; return false;)

bool UVessaBaseRaycaster::IsPointerWithinDragThreshold(UVessaPointerEventData* EventData)
{
	(void)EventData;
	return true;
}

void UVessaBaseRaycaster::ActivateRaycaster()
{
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(GetWorld()))
	{
		Manager->AddRaycaster(this);
	}
}

void UVessaBaseRaycaster::DeactivateRaycaster()
{
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(GetWorld()))
	{
		Manager->RemoveRaycaster(this);
	}
}

void UVessaBaseRaycaster::Activate(bool bReset)
{
	Super::Activate(bReset);
	if (GetWorld())
	{
		ActivateRaycaster();
	}
}

void UVessaBaseRaycaster::Deactivate()
{
	Super::Deactivate();
	DeactivateRaycaster();
}

void UVessaBaseRaycaster::OnUnregister()
{
	// The manager is reached through the world, which unregistration takes away.
	DeactivateRaycaster();
	Super::OnUnregister();
}

bool UVessaBaseRaycaster::CompareHits(const FVessaUIHitResult& A, const FVessaUIHitResult& B)
{
	UVessaWidget* WidgetA = A.GetWidget();
	UVessaWidget* WidgetB = B.GetWidget();
	UVessaCanvas* CanvasA = WidgetA ? WidgetA->GetRenderCanvas() : nullptr;
	UVessaCanvas* CanvasB = WidgetB ? WidgetB->GetRenderCanvas() : nullptr;
	if (CanvasA != CanvasB)
	{
		const int32 OrderA = CanvasA ? CanvasA->GetActualSortOrder() : 0;
		const int32 OrderB = CanvasB ? CanvasB->GetActualSortOrder() : 0;
		if (OrderA != OrderB)
		{
			return OrderA > OrderB;
		}
	}
	const int32 IndexA = WidgetA ? WidgetA->GetFlattenHierarchyIndex() : -1;
	const int32 IndexB = WidgetB ? WidgetB->GetFlattenHierarchyIndex() : -1;
	return IndexA > IndexB;
}

UObject* UVessaBaseRaycaster::FindWorldHitComponent(const FVessaUIHitResult& Hit) const
{
	if (!Hit.HitWidget.IsExplicitlyNull())
	{
		return nullptr;
	}
	// Bit-for-bit: a copied record of the same hit still matches, a recomputed one need not.
	if (std::memcmp(&Hit.Distance, &WorldHitDistance, sizeof(float)) != 0
		|| std::memcmp(&Hit.Location, &WorldHitLocation, sizeof(FVector)) != 0)
	{
		return nullptr;
	}
	return WorldHitObject.Get();
}
