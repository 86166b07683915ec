/*
 * Lets a sequence animate the parameters of a visual's material, for images through the brush and
 * for texts through the override material. The track tags its entities with a property name, and a
 * child initializer finds the material slot of each bound visual. The system then saves the
 * present material, applies a material chosen by the animation, and binds a dynamic instance for
 * the parameter channels to write to. This order matters: saving after a change would restore the
 * wrong material. FVessaUIMaterialAccessor does the reading and writing for both kinds of visual.
 */
#include "Animation/VessaUIMaterialTrack.h"

#include "EntitySystem/MovieSceneBuiltInSystems.h"
#include "Materials/MaterialInterface.h"
#include "UObject/GCObject.h"
#include "Visuals/VessaImage.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaVisualBatchMesh.h"

#include <mutex>

using namespace UE::MovieScene;

namespace VessaUI
{
namespace
{
const FName BrushName(TEXT("Brush"));
const FName ResourceObjectName(TEXT("ResourceObject"));
const FName OverrideMaterialName(TEXT("OverrideMaterial"));
const FName SetOverrideMaterialName(TEXT("SetOverrideMaterial"));
const FName BrushSlotPath(TEXT("Brush.ResourceObject"));

// The text's override material is reached through its reflected property and setter, so that
// the track follows the text visual's own change logic.
const FObjectPropertyBase* OverrideMaterialProperty(const UObject& Object)
{
	return CastField<FObjectPropertyBase>(Object.GetClass()->FindPropertyByName(OverrideMaterialName));
}

// Calls the reflected setter with the material as its first parameter. Does nothing if the
// function is missing or its first parameter is no object reference.
void CallOverrideMaterialSetter(UObject& Object, UMaterialInterface* Material)
{
	UFunction* Setter = Object.FindFunction(SetOverrideMaterialName);
	if (!Setter)
	{
		return;
	}
	const FObjectPropertyBase* Parameter = nullptr;
	for (TFieldIterator<FProperty> It(Setter); It; ++It)
	{
		if (It->HasAnyPropertyFlags(CPF_Parm) && !It->HasAnyPropertyFlags(CPF_ReturnParm))
		{
			Parameter = CastField<FObjectPropertyBase>(*It);
			break;
		}
	}
	if (!Parameter)
	{
		return;
	}
	TArray<uint8> Parms;
	// Zeroed, so further parameters of the setter read as zero. The 16 spare bytes leave room for
	// the alignment on the next line.
	Parms.SetNumZeroed(Setter->ParmsSize + 16);
	// Moves the start up to a 16-byte boundary: an address ending in 8 moves by 8, one ending in 0
	// by (16 - 0) % 16 = 0.
	uint8* Block = Parms.GetData() + (16 - (reinterpret_cast<uintptr_t>(Parms.GetData()) & 15)) % 16;
	Parameter->SetObjectPropertyValue_InContainer(Block, Material);
	Object.ProcessEvent(Setter, Block);
}
}

// Hands out the shared component types. The first call also registers the slot initializer, the
// system and its order after the object path evaluator, so nothing here works until it has been
// called once.
const FVessaUIMaterialComponents& FVessaUIMaterialComponents::Get()
{
	static FVessaUIMaterialComponents Components;
	static std::once_flag Once;
	std::call_once(Once, [] {
		FComponentRegistry& Registry = FComponentRegistry::Get();
		Components.MaterialPropertyName = Registry.NewComponentType<FName>(TEXT("VessaUI Material Property Name"), EComponentTypeFlags::CopyToChildren);
		Components.MaterialSlot = Registry.NewComponentType<FVessaUIMaterialSlot>(TEXT("VessaUI Material Slot"));

		// Runs for each bound object of an entity that carries the material property name.
		struct FSlotInitializer : FChildEntityInitializer
		{
			FComponentTypeID GetParentComponent() const override { return FVessaUIMaterialComponents::Get().MaterialPropertyName; }
			void Run(const FEntity& Parent, FEntity& Child, UObject* BoundObject) override
			{
				(void)Parent;
				const FVessaUIMaterialSlot Slot = FVessaUIMaterialAccessor::FindSlot(BoundObject);
				// No slot means no MaterialSlot component, and without that the material system
				// does not see the entity.
				if (Slot.Address)
				{
					Child.Add(FVessaUIMaterialComponents::Get().MaterialSlot, Slot);
				}
			}
		};
		Registry.RegisterChildInitializer(MakeShared<FSlotInitializer>());
		UMovieSceneEntitySystemLinker::RegisterSystemClass(UMovieSceneVessaUIMaterialSystem::StaticClass());
		// The chosen material must be known before it is put on the visuals.
		UMovieSceneEntitySystemLinker::DefineImplicitPrerequisite(
			UMovieSceneObjectPathChannelEvaluatorSystem::StaticClass(), UMovieSceneVessaUIMaterialSystem::StaticClass());
	});
	return Components;
}

// Finds where the visual keeps its material. Address stays null when the object has no slot that
// can be animated, and callers test for that.
FVessaUIMaterialSlot FVessaUIMaterialAccessor::FindSlot(UObject* Object)
{
	FVessaUIMaterialSlot Slot;
	if (UVessaImage* Image = Cast<UVessaImage>(Object))
	{
		const FStructProperty* Brush = CastField<FStructProperty>(Image->GetClass()->FindPropertyByName(BrushName));
		const FProperty* Resource = Brush ? Brush->Struct->FindPropertyByName(ResourceObjectName) : nullptr;
		// An image qualifies only if its brush already holds a material; one showing a texture or
		// nothing is left alone. A text qualifies even with no override material set.
		if (Resource && Cast<UMaterialInterface>(Image->GetBrush().ResourceObject.Get()))
		{
			// Two steps, since the resource is a member of the brush struct, which is itself a
			// member of the image.
			Slot.Address = Resource->ContainerPtrToValuePtr<void>(Brush->ContainerPtrToValuePtr<void>(Image));
			Slot.Path = BrushSlotPath;
		}
	}
	else if (UVessaText* Text = Cast<UVessaText>(Object))
	{
		if (const FObjectPropertyBase* Property = OverrideMaterialProperty(*Text))
		{
			Slot.Address = Property->ContainerPtrToValuePtr<void>(Text);
			Slot.Path = OverrideMaterialName;
		}
	}
	return Slot;
}

// Reads the visual's present material from the object itself and not through the slot address.
// Null when there is none.
UMaterialInterface* FVessaUIMaterialAccessor::GetMaterial() const
{
	if (const UVessaText* Text = Cast<UVessaText>(Object))
	{
		const FObjectPropertyBase* Property = OverrideMaterialProperty(*Text);
		return Property ? Cast<UMaterialInterface>(Property->GetObjectPropertyValue_InContainer(Text)) : nullptr;
	}
	if (const UVessaImage* Image = Cast<UVessaImage>(Object))
	{
		return Cast<UMaterialInterface>(Image->GetBrush().ResourceObject.Get());
	}
	return nullptr;
}

// Goes through the visual's own setters and does not write to the slot address, so the visual
// notices the change and can update itself.
void FVessaUIMaterialAccessor::SetMaterial(UMaterialInterface* Material) const
{
	if (UVessaText* Text = Cast<UVessaText>(Object))
	{
		CallOverrideMaterialSetter(*Text, Material);
	}
	else if (UVessaImage* Image = Cast<UVessaImage>(Object))
	{
		// The brush's other settings stay as they are now.
		FVessaUIImageBrush Brush = Image->GetBrush();
		Brush.ResourceObject = Material;
		Image->SetBrush(Brush);
	}
}

// Makes an instance of the material with the visual as its outer. Returns null without a material
// or an object.
UMaterialInstanceDynamic* FVessaUIMaterialAccessor::CreateDynamicMaterial(UMaterialInterface* Material) const
{
	if (!Material || !Object)
	{
		return nullptr;
	}
	// The plain name while it is free; a number only beside an instance of an earlier play.
	FName Name(*(Material->GetName() + TEXT("_Animated")));
	if (StaticFindObjectFast(nullptr, Object, Name))
	{
		Name = MakeUniqueObjectName(Object, UMaterialInstanceDynamic::StaticClass(), Name);
	}
	UMaterialInstanceDynamic* Instance = UMaterialInstanceDynamic::Create(Material, Object, Name);
	if (Instance)
	{
		// The instance belongs to the running animation, so it is kept out of saving, duplication
		// and text export.
		Instance->SetFlags(RF_Transient | RF_DuplicateTransient | RF_TextExportTransient);
	}
	return Instance;
}
}

// Track ---------------------------------------------------------------------------------------------

UMovieSceneVessaUIMaterialTrack::UMovieSceneVessaUIMaterialTrack()
{
	// The slot initializer must be known before the first of the track's entities gets its children.
	if (!HasAnyFlags(RF_ClassDefaultObject))
	{
		VessaUI::FVessaUIMaterialComponents::Get();
	}
}

// Adds the track's own components to an entity that the section has already started to fill.
void UMovieSceneVessaUIMaterialTrack::ExtendEntity(UMovieSceneSection* Section, UMovieSceneEntitySystemLinker* EntityLinker,
	const FMovieSceneEntityImportParams& Params, FImportedEntity* OutImportedEntity)
{
	(void)EntityLinker;
	(void)Params;
	if (!Section || !OutImportedEntity)
	{
		return;
	}
	// Copied to a local so that the builder captures the name and not the track.
	const FName Property = PropertyName;
	// A section without a blend type is treated as absolute; one that has a type is left to bring
	// its own tag.
	const bool bAbsolute = !Section->GetBlendType().IsValid();
	OutImportedEntity->AddBuilder([Property, bAbsolute](FEntity& Entity) {
		Entity.Add(VessaUI::FVessaUIMaterialComponents::Get().MaterialPropertyName, Property);
		if (bAbsolute)
		{
			Entity.AddTag(FBuiltInComponentTypes::Get()->Tags.AbsoluteBlend);
		}
	});
}

// System --------------------------------------------------------------------------------------------

namespace
{
const FName SwitchedKeySuffix(TEXT("Switched"));

// Gives the key under which the original material is saved. A track that switches materials and
// one that animates parameters may act on the same visual, so their keys differ:
// "Brush.ResourceObject" against "Brush.ResourceObject:Switched".
FName PreAnimatedKeyFor(const VessaUI::FVessaUIMaterialSlot& Slot, bool bSwitched)
{
	return bSwitched ? FName(*(Slot.Path.ToString() + TEXT(":") + SwitchedKeySuffix.ToString())) : Slot.Path;
}
}

UMovieSceneVessaUIMaterialSystem::UMovieSceneVessaUIMaterialSystem()
{
	Phase = ESystemPhase::Instantiation;
	if (!HasAnyFlags(RF_ClassDefaultObject))
	{
		RelevantComponent = VessaUI::FVessaUIMaterialComponents::Get().MaterialSlot;
	}
}

// Remembers the visual's material and registers how to put it back. Storage must be one of the
// system's two arrays.
void UMovieSceneVessaUIMaterialSystem::SaveMaterial(TArray<FSavedMaterial>& Storage, FInstanceHandle Root, const VessaUI::FVessaUIMaterialAccessor& Accessor, FName Key)
{
	UMovieSceneEntitySystemLinker& Linker = *GetLinker();
	// The first save wins. A second entity on the same visual and key would otherwise record a
	// material that the animation has set.
	if (Linker.HasPreAnimatedState(Root, Accessor.Object, Key))
	{
		return;
	}
	Storage.Add(FSavedMaterial{Root, Accessor.Object, Key, Accessor.Slot, Accessor.GetMaterial()});
	// The callback carries this flag and not the array's address, and holds the system weakly
	// because the saved state can outlive it.
	const bool bSwitched = &Storage == &PreAnimatedSwitchedMaterials;
	TWeakObjectPtr<UMovieSceneVessaUIMaterialSystem> WeakThis(this);
	Linker.SavePreAnimatedState(Root, Accessor.Object, Key, [WeakThis, bSwitched, Root, Key](UObject* Visual) {
		if (UMovieSceneVessaUIMaterialSystem* System = WeakThis.Get())
		{
			System->Restore(bSwitched, Visual, Root, Key);
		}
	});
}

// Puts a saved material back and drops its entry. If no entry matches, nothing happens.
void UMovieSceneVessaUIMaterialSystem::Restore(bool bSwitched, UObject* Visual, FInstanceHandle Root, FName Key)
{
	TArray<FSavedMaterial>& Storage = bSwitched ? PreAnimatedSwitchedMaterials : PreAnimatedMaterials;
	for (int32 Index = 0; Index < Storage.Num(); ++Index)
	{
		if (Storage[Index].Root == Root && Storage[Index].Visual.Get() == Visual && Storage[Index].Key == Key)
		{
			// Copied out before RemoveAt destroys the entry, and removed before SetMaterial runs
			// the visual's own code.
			const FSavedMaterial Saved = Storage[Index];
			Storage.RemoveAt(Index);
			if (IsValid(Visual))
			{
				VessaUI::FVessaUIMaterialAccessor{Visual, Saved.Slot}.SetMaterial(Saved.Material);
			}
			return;
		}
	}
}

// Runs in fixed steps: drop stale entries, collect the live entities, save, switch, bind. Each
// step finishes for all rows before the next begins, since several entities can share one visual.
void UMovieSceneVessaUIMaterialSystem::OnRun()
{
	UMovieSceneEntitySystemLinker& Linker = *GetLinker();
	const FBuiltInComponentTypes* Builtins = FBuiltInComponentTypes::Get();
	const VessaUI::FVessaUIMaterialComponents& Components = VessaUI::FVessaUIMaterialComponents::Get();

	// Saved materials the linker discarded without a restore, and bindings of entities that are gone.
	for (TArray<FSavedMaterial>* Storage : {&PreAnimatedMaterials, &PreAnimatedSwitchedMaterials})
	{
		// Backwards, so that RemoveAt does not shift entries that are still to be checked.
		for (int32 Index = Storage->Num() - 1; Index >= 0; --Index)
		{
			const FSavedMaterial& Saved = (*Storage)[Index];
			if (!Saved.Visual.IsValid() || !Linker.HasPreAnimatedState(Saved.Root, Saved.Visual.Get(), Saved.Key))
			{
				Storage->RemoveAt(Index);
			}
		}
	}
	for (int32 Index = BoundMaterials.Num() - 1; Index >= 0; --Index)
	{
		const FEntity* Entity = Linker.FindEntity(BoundMaterials[Index].Entity);
		// An entity being unlinked counts as gone, which also ends the reference that kept its
		// instance alive.
		if (!Entity || Entity->Has(Builtins->Tags.NeedsUnlink))
		{
			BoundMaterials.RemoveAt(Index);
		}
	}

	// What the later steps need of an entity, gathered first so that they can change entities and
	// visuals outside the linker's iteration.
	struct FLive
	{
		FMovieSceneEntityID ID;
		FInstanceHandle Root;
		VessaUI::FVessaUIMaterialAccessor Accessor;
		bool bLinking = false;
		bool bSwitcher = false;
	};
	TArray<FLive> Live;
	Linker.ForEachEntity({Components.MaterialSlot, Builtins->BoundObject, Builtins->InstanceHandle}, [&](FEntity& Entity) {
		if (Entity.Has(Builtins->Tags.NeedsUnlink))
		{
			return;
		}
		UObject* Visual = *Entity.Get(Builtins->BoundObject);
		const FSequenceInstance* Instance = Linker.FindInstance(*Entity.Get(Builtins->InstanceHandle));
		if (!IsValid(Visual) || !Visual->IsA<UVessaVisualBatchMesh>() || !Instance)
		{
			// Without a usable visual, a material left from an earlier run must not keep receiving
			// parameter values.
			Entity.Remove(Builtins->BoundMaterial);
			return;
		}
		FLive& Row = Live.AddDefaulted_GetRef();
		Row.ID = Entity.ID;
		Row.Root = Instance->RootHandle;
		Row.Accessor = VessaUI::FVessaUIMaterialAccessor{Visual, *Entity.Get(Components.MaterialSlot)};
		Row.bLinking = Entity.Has(Builtins->Tags.NeedsLink);
		// An ObjectResult means the entity's channel chooses a material; other entities only
		// animate parameters.
		Row.bSwitcher = Entity.Has(Builtins->ObjectResult);
		if (Row.bLinking)
		{
			// Must be the same key that SaveMaterial uses below, so both come from
			// PreAnimatedKeyFor.
			Entity.Add(Builtins->PreAnimatedKey, PreAnimatedKeyFor(Row.Accessor.Slot, Row.bSwitcher));
		}
	});

	// Every material is saved before anything of this run changes one, so that all keys of a
	// visual remember the material it had before the animation.
	for (const FLive& Row : Live)
	{
		if (Row.bLinking)
		{
			SaveMaterial(Row.bSwitcher ? PreAnimatedSwitchedMaterials : PreAnimatedMaterials, Row.Root, Row.Accessor, PreAnimatedKeyFor(Row.Accessor.Slot, Row.bSwitcher));
		}
	}

	// Materials chosen by the animation; an instance of the chosen material already on the visual
	// stays. Not only on link: a later key of the channel that chooses another material switches too.
	for (const FLive& Row : Live)
	{
		// Looked up again by id, because the reference from the iteration is not kept.
		FEntity* Entity = Row.bSwitcher ? Linker.FindEntity(Row.ID) : nullptr;
		UObject* const* Result = Entity ? Entity->Get(Builtins->ObjectResult) : nullptr;
		if (!Result)
		{
			continue;
		}
		UMaterialInterface* Chosen = Cast<UMaterialInterface>(*Result);
		UMaterialInterface* Current = Row.Accessor.GetMaterial();
		const UMaterialInstanceDynamic* CurrentDynamic = Cast<UMaterialInstanceDynamic>(Current);
		// If the animation chooses A and the visual shows an instance of A, nothing is set;
		// replacing it would drop the instance that is being animated. A null choice clears the
		// material.
		if (Current != Chosen && !(CurrentDynamic && Chosen && CurrentDynamic->Parent == Chosen))
		{
			Row.Accessor.SetMaterial(Chosen);
		}
	}

	// The bound material of each entity: on link, and whenever the visual's material is no longer it.
	for (const FLive& Row : Live)
	{
		FEntity* Entity = Linker.FindEntity(Row.ID);
		if (!Entity)
		{
			continue;
		}
		// BoundMaterial is what the parameter channels write to, so it has to follow the material
		// that the visual really shows.
		UObject* const* HeldPtr = Entity->Get(Builtins->BoundMaterial);
		UMaterialInterface* Held = HeldPtr ? Cast<UMaterialInterface>(*HeldPtr) : nullptr;
		UMaterialInterface* Current = Row.Accessor.GetMaterial();
		// The usual case for an entity that is already running: nothing has moved since the last
		// run.
		if (!Row.bLinking && Current == Held)
		{
			continue;
		}
		FBoundMaterial* Kept = BoundMaterials.FindByPredicate([&Row](const FBoundMaterial& Bound) { return Bound.Entity == Row.ID; });
		UMaterialInterface* Bound = Held;
		bool bChanged = false;
		if (!Current)
		{
			// The visual has lost its material, so the binding is cleared, and this counts as a
			// change only if there was one.
			bChanged = Held != nullptr;
			Bound = nullptr;
		}
		else if (UMaterialInstanceDynamic* Dynamic = Cast<UMaterialInstanceDynamic>(Current))
		{
			// A dynamic instance already on the visual is used as it is. When two entities animate
			// one visual, the first creates the instance and the second arrives here and shares
			// it.
			bChanged = Dynamic != Held;
			Bound = Dynamic;
		}
		else if (const UMaterialInstanceDynamic* HeldDynamic = Cast<UMaterialInstanceDynamic>(Held); HeldDynamic && HeldDynamic->Parent == Current)
		{
			// Something put the plain material back under a running animation: its instance returns.
			Row.Accessor.SetMaterial(Held);
		}
		else
		{
			// A plain material gets an instance of its own, so that animated parameters do not
			// alter the shared asset. After a switch from A to B the held instance has parent A,
			// which does not match, and a new one is made from B.
			Bound = Row.Accessor.CreateDynamicMaterial(Current);
			if (Bound)
			{
				Row.Accessor.SetMaterial(Bound);
			}
			bChanged = true;
		}
		if (Bound)
		{
			Entity->Add(Builtins->BoundMaterial, static_cast<UObject*>(Bound));
			// One entry for each entity: the old one is updated, so a replaced instance is no
			// longer referenced from here.
			if (Kept)
			{
				Kept->Material = Bound;
			}
			else
			{
				BoundMaterials.Add(FBoundMaterial{Row.ID, Bound});
			}
		}
		else
		{
			Entity->Remove(Builtins->BoundMaterial);
			BoundMaterials.RemoveAll([&Row](const FBoundMaterial& B) { return B.Entity == Row.ID; });
		}
		if (bChanged)
		{
			// Tells later systems that the bound material is another one and that what they
			// derived from it is out of date.
			Entity->AddTag(Builtins->Tags.BoundMaterialChanged);
		}
	}
}

// Reports the saved originals and the bound instances to the garbage collector. While an animation
// runs, the original may be referenced from nowhere else, and it must survive until Restore.
void UMovieSceneVessaUIMaterialSystem::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	UMovieSceneVessaUIMaterialSystem* This = static_cast<UMovieSceneVessaUIMaterialSystem*>(InThis);
	for (TArray<FSavedMaterial>* Storage : {&This->PreAnimatedMaterials, &This->PreAnimatedSwitchedMaterials})
	{
		for (FSavedMaterial& Saved : *Storage)
		{
			Collector.AddReferencedObject(Saved.Material, This);
		}
	}
	for (FBoundMaterial& Bound : This->BoundMaterials)
	{
		Collector.AddReferencedObject(Bound.Material, This);
	}
	Super::AddReferencedObjects(InThis, Collector);
}
