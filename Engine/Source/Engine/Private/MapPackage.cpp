/*
 * Brings a map's saved actors into a new world in two steps. FindPlacedActors loads the package
 * and lists the actors directly inside it; SpawnPlacedActors then makes a new actor for each,
 * pairs its inner objects with the written ones and copies property values across. Remapped
 * redirects object references during that copy, and the written objects serve only as the source.
 */
#include "MapPackage.h"

#include "Components/SceneComponent.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Logging/LogMacros.h"
#include "Misc/PackageName.h"
#include "UObject/SavePackage.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

DEFINE_LOG_CATEGORY_STATIC(LogMapPackage, Log, All);

namespace
{
using FPlacedMap = TMap<const UObject*, UObject*>;

// A reference into the written actor must land on the spawned actor's own object; one the
// spawned actor has no counterpart for is dropped rather than left pointing into the package.
UObject* Remapped(UObject* Value, const UObject* Scope, const FPlacedMap& Map, bool& bOutKeepOwn)
{
	bOutKeepOwn = false;
	// References to objects outside the written actor, such as assets, stay as they are.
	if (!Value || !Value->IsIn(Scope))
	{
		return Value;
	}
	if (UObject* const* Found = Map.Find(Value))
	{
		return *Found;
	}
	bOutKeepOwn = true;
	return nullptr;
}

// Source's property list is used on both objects, so Dest must have the same class;
// SpawnPlacedActors checks this for inner objects.
void CopyPlacedValues(UObject* Dest, const UObject* Source, const UObject* Scope, const FPlacedMap& Map)
{
	for (FProperty* P : Source->GetClass()->GetPropertyLink())
	{
		if (P->HasAnyPropertyFlags(CPF_Transient | CPF_DuplicateTransient))
		{
			continue;
		}
		if (const FObjectPropertyBase* OP = CastField<FObjectPropertyBase>(P))
		{
			bool bKeepOwn = false;
			UObject* Value = Remapped(OP->GetObjectPropertyValue_InContainer(Source), Scope, Map, bKeepOwn);
			// With no counterpart the spawned object keeps the value its own construction gave it.
			if (!bKeepOwn)
			{
				OP->SetObjectPropertyValue_InContainer(Dest, Value);
			}
			continue;
		}
		P->CopyCompleteValue_InContainer(Dest, Source);
		const FArrayProperty* AP = CastField<FArrayProperty>(P);
		const FObjectPropertyBase* Inner = AP ? CastField<FObjectPropertyBase>(AP->Inner) : nullptr;
		if (!Inner)
		{
			continue;
		}
		// The array was copied whole and still points at the written objects, so each element is
		// remapped in place. One without a counterpart becomes null and the array keeps its
		// length.
		FScriptArrayHelper Array(AP, AP->ContainerPtrToValuePtr(Dest));
		for (int32 Index = 0; Index < Array.Num(); ++Index)
		{
			bool bKeepOwn = false;
			Inner->SetObjectPropertyValue(Array.GetRawPtr(Index), Remapped(Inner->GetObjectPropertyValue(Array.GetRawPtr(Index)), Scope, Map, bKeepOwn));
		}
	}
}

FTransform PlacedTransform(const AActor* Written)
{
	const USceneComponent* Root = Written->GetRootComponent();
	return Root ? FTransform(Root->GetRelativeRotation(), Root->GetRelativeLocation(), Root->GetRelativeScale3D()) : FTransform::Identity;
}
} // namespace

namespace UE::Engine::Private
{
bool MapNamesNoPackage(const FString& MapPath)
{
	// Turns an object path such as /Game/Maps/Arena.Arena into the package name /Game/Maps/Arena.
	const FString PackageName = FPackageName::ObjectPathToPackageName(MapPath);
	// A bare name ("Arena") is no package path at all: a world by that name, as ever.
	if (PackageName.StartsWith(TEXT("/Game/"), ESearchCase::IgnoreCase) || !FPackageName::IsValidLongPackageName(PackageName)) return false;
	return !FPackageName::DoesPackageExist(PackageName);
}

bool FindPlacedActors(const FString& MapPath, TArray<AActor*>& OutPlaced, FString& OutError)
{
	OutPlaced.Reset();
	const FString PackageName = FPackageName::ObjectPathToPackageName(MapPath);
	if (!FPackageName::IsValidLongPackageName(PackageName) || !FPackageName::DoesPackageExist(PackageName))
	{
		return true;
	}
	UPackage* Package = LoadPackage(nullptr, *PackageName);
	if (!Package)
	{
		OutError = FString::Printf(TEXT("The map package %s does not load"), *PackageName);
		return false;
	}
	TArray<UObject*> Objects;
	// False leaves out nested objects, so components are not collected here; SpawnPlacedActors
	// gathers them per actor.
	GetObjectsWithOuter(Package, Objects, false);
	for (UObject* Object : Objects)
	{
		if (AActor* Actor = Cast<AActor>(Object); IsValid(Actor))
		{
			OutPlaced.Add(Actor);
		}
	}
	return true;
}

void SpawnPlacedActors(UWorld* World, const TArray<AActor*>& Placed)
{
	for (AActor* Written : Placed)
	{
		const FTransform Transform = PlacedTransform(Written);
		FActorSpawnParameters Params;
		Params.Name = Written->GetFName();
		// Construction is held back until FinishSpawning, so that it runs with the copied values
		// in place.
		Params.bDeferConstruction = true;
		AActor* Actor = World->SpawnActor(Written->GetClass(), &Transform, Params);
		if (!Actor)
		{
			UE_LOG(LogMapPackage, Warning, TEXT("The map's actor %s could not be spawned"), *Written->GetName());
			continue;
		}
		// The written actor's inner objects pair with the spawned actor's by name, outer by outer.
		FPlacedMap Map;
		Map.Add(Written, Actor);
		TArray<UObject*> Inner;
		GetObjectsWithOuter(Written, Inner, true);
		TArray<TPair<const UObject*, UObject*>> Pairs;
		Pairs.Emplace(Written, Actor);
		for (UObject* Object : Inner)
		{
			// The outer must be paired already for the name search to have a place to look; if an
			// outer was left out, so is everything inside it.
			UObject* const* Outer = Map.Find(Object->GetOuter());
			UObject* Own = Outer ? StaticFindObjectFast(nullptr, *Outer, Object->GetFName()) : nullptr;
			if (!Own || Own->GetClass() != Object->GetClass())
			{
				UE_LOG(LogMapPackage, Warning, TEXT("The map's actor %s holds %s, which its class does not make; it is left out"), *Written->GetName(),
					*Object->GetName());
				continue;
			}
			Map.Add(Object, Own);
			Pairs.Emplace(Object, Own);
		}
		// Copying waits until all pairs are known, since one component may refer to another that
		// comes later in the list.
		for (const TPair<const UObject*, UObject*>& Pair : Pairs)
		{
			CopyPlacedValues(Pair.Value, Pair.Key, Written, Map);
		}
		Actor->FinishSpawning(Transform);
	}
}
} // namespace UE::Engine::Private
