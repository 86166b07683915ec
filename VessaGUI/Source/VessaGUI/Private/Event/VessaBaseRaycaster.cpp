#include "Event/VessaBaseRaycaster.h"
#include "Misc/AssertionMacros.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Async/ParallelFor.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaVisual.h"
#include "Engine/World.h"
#include "Misc/App.h"

#include <algorithm>
#include <utility>

namespace
{
// The cheap test: could the segment touch what the visual draws? Only reads flags and the
// widget's bounds (computed from its primed parents when stale).
bool IsRaycastCandidate(UVessaVisual* Visual, const FVector& Start, const FVector& End)
{
	UVessaWidget* Widget = Visual ? Visual->GetWidget() : nullptr;
	if (!Widget || !Widget->GetRaycastableInHierarchy() || !Widget->GetHitTestVisibleInHierarchy() || !Visual->GetRaycastTarget())
	{
		return false;
	}
	// Only a rectangle is known to lie within the widget's sphere.
	if (Visual->GetRaycastType() != EVessaVisualRaycastType::Rect)
	{
		return true;
	}
	FVector Centre;
	double Radius = 0.0;
	if (!Widget->GetWorldBoundingSphere(Centre, Radius))
	{
		return true;
	}
	const FVector Segment = End - Start;
	const double LengthSquared = Segment.SizeSquared();
	double T = LengthSquared == 0.0 ? 0.0 : FVector::DotProduct(Centre - Start, Segment) / LengthSquared;
	if (!(T > 0.0))
	{
		T = 0.0;
	}
	T = FMath::Min(T, 1.0);
	return (Centre - (Start + Segment * T)).SizeSquared() <= Radius * Radius;
}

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

void GatherFromOneCanvas(UVessaCanvas* Canvas, const FVector& Start, const FVector& End, TArray<UVessaVisual*>& OutVisuals)
{
	const TArray<TWeakObjectPtr<UVessaVisual>>& List = Canvas->GetVisualList();
	const int32 Count = List.Num();
	const int32 MinVisuals = CVarVessaUIParallelRaycastMinVisuals.GetValueOnAnyThread();
	if (MinVisuals <= 0 || Count < MinVisuals || !FApp::ShouldUseThreadingForPerformance())
	{
		for (const TWeakObjectPtr<UVessaVisual>& Weak : List)
		{
			UVessaVisual* Visual = Weak.Get();
			RaycastKeepWorldTransform(Visual);
			if (IsRaycastCandidate(Visual, Start, End))
			{
				OutVisuals.Add(Visual);
			}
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
	ParallelFor(TEXT("VessaUI_RaycastCandidates"), Count, 256, [&](int32 Index) {
		UVessaWidget* Widget = Visuals[Index] ? Visuals[Index]->GetWidget() : nullptr;
		const uint8 Stale = Widget && Widget->IsWorldTransformStale() ? 2 : 0;
		Flags[Index] = (IsRaycastCandidate(Visuals[Index], Start, End) ? 1 : 0) | Stale;
	});
	for (int32 Index = 0; Index < Count; ++Index)
	{
		if (Flags[Index] & 1)
		{
			OutVisuals.Add(Visuals[Index]);
		}
		// Workers only compose a stale widget's transform; keeping it is done here, on the
		// raycasting thread, so that the next ray reads it (and the bounds) from the caches.
		if (Flags[Index] & 2)
		{
			RaycastKeepWorldTransform(Visuals[Index]);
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
