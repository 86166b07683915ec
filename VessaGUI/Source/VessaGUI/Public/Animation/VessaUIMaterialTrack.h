#pragma once
// The UI material track: animates parameters of the material a visual draws with. Its entities
// carry the name of the material property the track stands for and, for each bound visual, the
// slot where that visual keeps the material (an image's brush resource, a text's override
// material). The UI material system gives each such visual a dynamic instance of its material
// of its own, for the engine's parameter system to write into, and puts the earlier material
// back when the animation's state is restored.
#include "CoreMinimal.h"
#include "EntitySystem/MovieSceneEntitySystemLinker.h"
#include "Tracks/MovieSceneMaterialTrack.h"

class UMaterialInterface;
class UMaterialInstanceDynamic;

namespace VessaUI
{
// Where a visual keeps the animated material. The address only tells slots apart; the material
// is always read and written through the visual's own properties and setters.
struct FVessaUIMaterialSlot
{
	const void* Address = nullptr;
	// The property path of the slot on its visual ("Brush.ResourceObject", "OverrideMaterial").
	FName Path;
};

struct FVessaUIMaterialComponents
{
	// The track's PropertyName, copied to child entities.
	UE::MovieScene::TComponentTypeID<FName> MaterialPropertyName;
	// Made for each child entity from its bound visual; absent for objects without a material slot.
	UE::MovieScene::TComponentTypeID<FVessaUIMaterialSlot> MaterialSlot;

	// Made once per process, with the slot's child initializer and the UI material system.
	VESSAGUI_API static const FVessaUIMaterialComponents& Get();
};

// Reads and writes the material of one slot of one visual.
struct VESSAGUI_API FVessaUIMaterialAccessor
{
	UObject* Object = nullptr;
	FVessaUIMaterialSlot Slot;

	// A text's override material; an image's brush resource when that is a material; else none.
	UMaterialInterface* GetMaterial() const;
	// A text through its override-material setter; an image through a copy of its brush given to SetBrush.
	void SetMaterial(UMaterialInterface* Material) const;
	// A transient instance of Material inside the visual, named "<material>_Animated" (unique within the visual).
	UMaterialInstanceDynamic* CreateDynamicMaterial(UMaterialInterface* Material) const;
	// The slot of a visual, or an empty slot (null address) when it has none to animate.
	static FVessaUIMaterialSlot FindSlot(UObject* Object);
};
}

class UMovieSceneVessaUIMaterialTrack : public UMovieSceneMaterialTrack, public IMovieSceneParameterSectionExtender
{
	UCLASS_BODY(UMovieSceneVessaUIMaterialTrack, UMovieSceneMaterialTrack, VessaGUI)

public:
	UMovieSceneVessaUIMaterialTrack();
	FName GetTrackName() const override { return TrackName; }
	// The material property name goes on the entity, and a section that names no blend type of its own blends as absolute.
	void ExtendEntity(UMovieSceneSection* Section, UMovieSceneEntitySystemLinker* EntityLinker,
		const UE::MovieScene::FMovieSceneEntityImportParams& Params, UE::MovieScene::FImportedEntity* OutImportedEntity) override;

	UPROPERTY(PropertyName)
	FName PropertyName;
	UPROPERTY(TrackName)
	FName TrackName;
};

// Binds a dynamic material instance to every entity of a UI material track when it links (and
// again when the visual's material changed under it), switches materials chosen by the animation,
// and saves the visual's material before animation for restore.
class UMovieSceneVessaUIMaterialSystem : public UMovieSceneEntitySystem
{
	UCLASS_BODY(UMovieSceneVessaUIMaterialSystem, UMovieSceneEntitySystem, VessaGUI)

public:
	UMovieSceneVessaUIMaterialSystem();
	void OnRun() override;
	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

private:
	struct FSavedMaterial
	{
		UE::MovieScene::FInstanceHandle Root;
		TWeakObjectPtr<UObject> Visual;
		FName Key;
		VessaUI::FVessaUIMaterialSlot Slot;
		// Kept alive here until it is restored or discarded.
		UMaterialInterface* Material = nullptr;
	};
	struct FBoundMaterial
	{
		UE::MovieScene::FMovieSceneEntityID Entity;
		UMaterialInterface* Material = nullptr;
	};
	void SaveMaterial(TArray<FSavedMaterial>& Storage, UE::MovieScene::FInstanceHandle Root, const VessaUI::FVessaUIMaterialAccessor& Accessor, FName Key);
	void Restore(bool bSwitched, UObject* Visual, UE::MovieScene::FInstanceHandle Root, FName Key);

	// The materials visuals had before their parameters were animated, and before the animation chose another.
	TArray<FSavedMaterial> PreAnimatedMaterials;
	TArray<FSavedMaterial> PreAnimatedSwitchedMaterials;
	// What each entity's bound-material component holds, so that it stays alive while the entity does.
	TArray<FBoundMaterial> BoundMaterials;
};
