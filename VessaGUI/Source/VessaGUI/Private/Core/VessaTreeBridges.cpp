/*
 * Lists the references that objects saved with a world's levels hold into widget trees, and tells
 * which actor's presenter loaded the tree. FindTreeBridges first maps loaded trees to their
 * owners, then walks the actors of the levels with their inner objects and records the references
 * that land in a tree. Both passes identify a tree by its outermost tree object, so the lookup
 * between them matches. LogTreeBridges writes the result out, using Label for the owner.
 */
#include "Core/VessaTreeBridges.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaWidget.h"
#include "Core/VessaWidgetPresenterComponentBase.h"
#include "Engine/Level.h"
#include "Engine/World.h"
#include "UObject/ReferenceVisitor.h"
#include "UObject/UObjectIterator.h"
#include "UserWidget/VessaWidgetTree.h"

namespace
{
// The outermost tree, widget or behaviour on the object's outer chain, the object included.
const UObject* TreeObjectOf(const UObject* Object)
{
	const UObject* Found = nullptr;
	for (const UObject* It = Object; It; It = It->GetOuter())
	{
		// The walk goes on after a match, so a later, outer match replaces an inner one: a
		// behaviour inside a widget inside a tree resolves to the tree.
		if (It->IsA<UVessaWidgetTree>() || It->IsA<UVessaWidget>() || It->IsA<UVessaUIBehaviour>())
		{
			Found = It;
		}
	}
	return Found;
}

bool HasTransientOuterBefore(const UObject* Object, const ULevel* Level)
{
	// Stops at the level, whose own flags are not tested.
	for (const UObject* It = Object; It && It != Level; It = It->GetOuter())
	{
		if (It->HasAnyFlags(RF_Transient))
		{
			return true;
		}
	}
	return false;
}
}

FString FVessaTreeBridge::Label() const
{
	if (bOwnActor)
	{
		return TEXT("its own actor's tree");
	}
	if (!TreeOwnerPath.IsEmpty())
	{
		return FString::Printf(TEXT("the tree of %s"), *TreeOwnerPath);
	}
	return TEXT("a tree no presenter in this world loaded");
}

namespace VessaDiag
{
TArray<FVessaTreeBridge> FindTreeBridges(UWorld* World)
{
	TArray<FVessaTreeBridge> Bridges;
	if (!IsValid(World))
	{
		return Bridges;
	}
	// Must be complete before the scan below, which looks up owners in it.
	TMap<const UObject*, TWeakObjectPtr<AActor>> Owners;
	for (TObjectIterator<UVessaWidgetPresenterComponentBase> It; It; ++It)
	{
		const UVessaWidgetPresenterComponentBase* Presenter = *It;
		if (!IsValid(Presenter) || Presenter->HasAnyFlags(RF_ClassDefaultObject) || Presenter->GetWorld() != World)
		{
			continue;
		}
		if (const UObject* Tree = TreeObjectOf(Presenter->GetLoadedWidget()))
		{
			Owners.Add(Tree, Presenter->GetOwner());
		}
	}
	for (const ULevel* Level : World->GetLevels())
	{
		if (!IsValid(Level))
		{
			continue;
		}
		for (AActor* Actor : Level->Actors)
		{
			if (!IsValid(Actor) || Actor->HasAnyFlags(RF_Transient))
			{
				continue;
			}
			TArray<UObject*> Sources{Actor};
			GetObjectsWithOuter(Actor, Sources, true);
			for (UObject* Source : Sources)
			{
				if (!IsValid(Source) || HasTransientOuterBefore(Source, Level))
				{
					continue;
				}
				UE::CoreUObject::ForEachObjectReference(Source, [&](const UE::CoreUObject::FObjectReferenceSite& Site) {
					const UObject* Referenced = Site.Get();
					// Targets outside this world, such as assets, are not bridges.
					const UObject* Tree = Referenced && Referenced->IsIn(World) ? TreeObjectOf(Referenced) : nullptr;
					if (!Tree)
					{
						return;
					}
					// One entry per reference site, so the same pair of paths can appear more than
					// once.
					FVessaTreeBridge& Bridge = Bridges.AddDefaulted_GetRef();
					Bridge.ReferencingPath = Source->GetPathName();
					Bridge.ReferencedPath = Referenced->GetPathName();
					if (const TWeakObjectPtr<AActor>* Owner = Owners.Find(Tree))
					{
						const AActor* OwnerActor = Owner->Get();
						// An owner that is gone still gives a non-empty path, which keeps Label
						// from reporting that no presenter loaded the tree.
						Bridge.TreeOwnerPath = OwnerActor ? OwnerActor->GetPathName() : FString(TEXT("None"));
						Bridge.bOwnActor = OwnerActor == Actor;
					}
				});
			}
		}
	}
	return Bridges;
}

void LogTreeBridges(UWorld* World)
{
	if (!World)
	{
		return;
	}
	for (const FVessaTreeBridge& Bridge : FindTreeBridges(World))
	{
		UE_LOG(LogVessaGUI, Display, TEXT("%s -> %s: %s"), *Bridge.ReferencingPath, *Bridge.ReferencedPath, *Bridge.Label());
	}
}
}
