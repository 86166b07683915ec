#include "Event/VessaBaseRaycaster.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"

UVessaBaseRaycaster::UVessaBaseRaycaster()
{
	// A raycaster answers when asked; it has no per-frame work of its own.
	PrimaryComponentTick.bCanEverTick = false;
	PrimaryComponentTick.bStartWithTickEnabled = false;
	bAutoActivate = true;
}

bool UVessaBaseRaycaster::GenerateRay(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection,
	FVector& OutRayEnd, float& OutRayLength)
{
	(void)EventData;
	(void)OutRayOrigin;
	(void)OutRayDirection;
	(void)OutRayEnd;
	(void)OutRayLength;
	return false;
}

void UVessaBaseRaycaster::Raycast(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection,
	FVector& OutRayEnd, TArray<FVessaUIHitResult>& OutHits)
{
	(void)EventData;
	(void)OutRayOrigin;
	(void)OutRayDirection;
	(void)OutRayEnd;
	(void)OutHits;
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
{
	(void)EventData;
	return false;
}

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
