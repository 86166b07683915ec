/*
 * Holds the entities, sequence instances and saved states of the playing sequences and drives the
 * systems over them. An evaluation sets each root's context, gathers the sections active at that
 * time down through nested sequences and compares them with those already linked: sections no
 * longer wanted are tagged for unlinking, new ones are imported as entities. The phases then run,
 * with a child entity per bound object made between spawn and instantiation, and only after them
 * are tagged entities erased and their saved states released. Instances and entities live in
 * containers that can move as they grow, so handles and IDs are the lasting way to refer to them.
 */
#include "EntitySystem/MovieSceneEntitySystemLinker.h"
#include "EntitySystem/MovieSceneBuiltInSystems.h"
#include "EntitySystem/MovieSceneEntitySystemRunner.h"
#include "MovieScene.h"
#include "MovieSceneSequence.h"
#include "Sections/MovieSceneSubSection.h"

#include "UObject/GCObject.h"

#include <utility>

namespace UE::MovieScene
{
FComponentRegistry& FComponentRegistry::Get()
{
	static FComponentRegistry Registry;
	return Registry;
}

// The ID is the type's index in Infos, so types are numbered in order of registration and an entry
// must keep its place once handed out.
uint16 FComponentRegistry::Allocate(const TCHAR* Name, EComponentTypeFlags Flags)
{
	Infos.Add(FInfo{FString(Name), Flags});
	return static_cast<uint16>(Infos.Num() - 1);
}

// An ID that was never registered simply doesn't copy, so callers needn't check it first.
bool FComponentRegistry::CopiesToChildren(FComponentTypeID Type) const
{
	return Infos.IsValidIndex(Type.Value) && (static_cast<uint8>(Infos[Type.Value].Flags) & static_cast<uint8>(EComponentTypeFlags::CopyToChildren)) != 0;
}

FString FComponentRegistry::GetName(FComponentTypeID Type) const
{
	return Infos.IsValidIndex(Type.Value) ? Infos[Type.Value].Name : FString();
}

// The copy flag marks what a child shares with its parent, such as instance, section and track.
// Bound object, material and pre-animated key belong to one object, and the link tags to one
// entity, so those are set on each child separately.
FBuiltInComponentTypes::FBuiltInComponentTypes()
{
	FComponentRegistry& Registry = FComponentRegistry::Get();
	// Left on the parent alone: the binding is what MakeChildren resolves into objects, and a
	// child already stands for one of them.
	GenericObjectBinding = Registry.NewComponentType<FGuid>(TEXT("Generic Object Binding ID"));
	InstanceHandle = Registry.NewComponentType<FInstanceHandle>(TEXT("Instance Handle"), EComponentTypeFlags::CopyToChildren);
	BoundObject = Registry.NewComponentType<UObject*>(TEXT("Bound Object"));
	ObjectResult = Registry.NewComponentType<UObject*>(TEXT("Object Result"), EComponentTypeFlags::CopyToChildren);
	ObjectPathChannel = Registry.NewComponentType<const FMovieSceneObjectPathChannel*>(TEXT("Object Path Channel"), EComponentTypeFlags::CopyToChildren);
	BoundMaterial = Registry.NewComponentType<UObject*>(TEXT("Bound Material"));
	Section = Registry.NewComponentType<UMovieSceneSection*>(TEXT("Section"), EComponentTypeFlags::CopyToChildren);
	Track = Registry.NewComponentType<UMovieSceneTrack*>(TEXT("Track"), EComponentTypeFlags::CopyToChildren);
	PreAnimatedKey = Registry.NewComponentType<FName>(TEXT("Pre-Animated Key"));
	Tags.NeedsLink = Registry.NewTag(TEXT("Needs Link"));
	Tags.NeedsUnlink = Registry.NewTag(TEXT("Needs Unlink"));
	Tags.AbsoluteBlend = Registry.NewTag(TEXT("Is Absolute Blend"));
	Tags.BoundMaterialChanged = Registry.NewTag(TEXT("Bound Material Changed"));
}

FBuiltInComponentTypes* FBuiltInComponentTypes::Get()
{
	static FBuiltInComponentTypes Types;
	return &Types;
}
}

using namespace UE::MovieScene;

namespace
{
TArray<UClass*>& SystemClasses()
{
	static TArray<UClass*> Classes;
	return Classes;
}
TArray<TPair<UClass*, UClass*>>& Prerequisites()
{
	static TArray<TPair<UClass*, UClass*>> Pairs;
	return Pairs;
}
// Runs its body once per process. The order here matters, since systems of the same phase with no
// prerequisite between them run in the order of registration.
void RegisterBuiltIns()
{
	static bool bDone = false;
	if (!bDone)
	{
		bDone = true;
		UMovieSceneEntitySystemLinker::RegisterSystemClass(UMovieScenePropertySystem::StaticClass());
		UMovieSceneEntitySystemLinker::RegisterSystemClass(UMovieSceneHookSystem::StaticClass());
		UMovieSceneEntitySystemLinker::RegisterSystemClass(UMovieSceneMaterialParameterSystem::StaticClass());
		UMovieSceneEntitySystemLinker::RegisterSystemClass(UMovieSceneObjectPathChannelEvaluatorSystem::StaticClass());
	}
}

// Expresses the parent's times on the nested time line. With equal tick rates, a section starting
// at tick 1000 with time scale 2, a playback start of 0 and a start offset of 100, parent tick
// 1500 becomes (1500 - 1000) * 2 + 100 = 1100.
FMovieSceneContext SubContext(const FMovieSceneContext& Parent, const UMovieSceneSubSection& Section, const UMovieScene& ParentScene, const UMovieScene& SubScene)
{
	// The nested time line: the section's start maps onto the sub-sequence's playback start.
	const FFrameRate ParentRate = ParentScene.GetTickResolution();
	const FFrameRate SubRate = SubScene.GetTickResolution();
	const TRange<FFrameNumber> Range = Section.GetRange();
	const double SectionStart = Range.HasLowerBound() ? static_cast<double>(DiscreteInclusiveLower(Range).Value) : 0.0;
	// The start offset is added after the rate conversion, so it counts in ticks of the
	// sub-sequence, not of the parent.
	const double SubStart = static_cast<double>(DiscreteInclusiveLower(SubScene.GetPlaybackRange()).Value + Section.StartFrameOffset);
	const auto Map = [&](FFrameTime ParentTickTime) {
		const double Local = (ParentTickTime.AsDecimal() - SectionStart) * Section.TimeScale;
		return FFrameTime::FromDecimal(FFrameRate::TransformTime(FFrameTime::FromDecimal(Local), ParentRate, SubRate).AsDecimal() + SubStart);
	};
	// Whatever is not overwritten below is inherited from the parent. Current, previous and
	// overriding time all go through the same mapping, so the range between them stays consistent
	// for hooks in the nested sequence.
	FMovieSceneContext Result = Parent;
	Result.CurrentTime = Map(FFrameRate::TransformTime(Parent.CurrentTime, Parent.FrameRate, ParentRate));
	Result.PreviousTime = Map(FFrameRate::TransformTime(Parent.PreviousTime, Parent.FrameRate, ParentRate));
	if (Parent.TimeOverride.IsSet())
	{
		Result.TimeOverride = Map(FFrameRate::TransformTime(Parent.TimeOverride.GetValue(), Parent.FrameRate, ParentRate));
	}
	// The mapped times are already in the sub-scene's ticks, so the rate has to change with them.
	// Keeping the parent's rate would make later conversions scale them a second time.
	Result.FrameRate = SubRate;
	return Result;
}
}

// Only notes the class; the system itself is made by the next EnsureSystems of each linker. Null
// and repeated classes are ignored.
void UMovieSceneEntitySystemLinker::RegisterSystemClass(UClass* SystemClass)
{
	if (SystemClass)
	{
		SystemClasses().AddUnique(SystemClass);
	}
}

// Stored as upstream, then downstream. A pair takes effect at the next sort, and EnsureSystems
// sorts only when it has added a system.
void UMovieSceneEntitySystemLinker::DefineImplicitPrerequisite(UClass* Upstream, UClass* Downstream)
{
	if (Upstream && Downstream)
	{
		Prerequisites().AddUnique(TPair<UClass*, UClass*>(Upstream, Downstream));
	}
}

UMovieSceneEntitySystem* UMovieSceneEntitySystemLinker::FindSystem(UClass* SystemClass) const
{
	for (const TObjectPtr<UMovieSceneEntitySystem>& System : Systems)
	{
		// Compares the exact class, so a system of a derived class doesn't stand in for its base.
		if (System && System->GetClass() == SystemClass)
		{
			return System.Get();
		}
	}
	return nullptr;
}

// Cheap to call again: with no class newly registered it returns before sorting. EvaluateAll
// relies on that and calls it both before and after importing sections.
void UMovieSceneEntitySystemLinker::EnsureSystems()
{
	RegisterBuiltIns();
	bool bAdded = false;
	for (UClass* Class : SystemClasses())
	{
		if (!FindSystem(Class))
		{
			if (UMovieSceneEntitySystem* System = NewObject<UMovieSceneEntitySystem>(this, Class, NAME_None, RF_Transient))
			{
				System->Linker = this;
				Systems.Add(System);
				bAdded = true;
			}
		}
	}
	if (!bAdded)
	{
		return;
	}
	// By phase; within a phase an upstream system runs before its downstream ones, otherwise
	// registration order holds.
	TArray<TObjectPtr<UMovieSceneEntitySystem>> Pending = Systems;
	TArray<TObjectPtr<UMovieSceneEntitySystem>> Ordered;
	for (const uint8 Phase : {uint8(ESystemPhase::Spawn), uint8(ESystemPhase::Instantiation), uint8(ESystemPhase::Evaluation), uint8(ESystemPhase::Finalization)})
	{
		TArray<TObjectPtr<UMovieSceneEntitySystem>> InPhase;
		for (const TObjectPtr<UMovieSceneEntitySystem>& System : Pending)
		{
			if (static_cast<uint8>(System->GetPhase()) == Phase)
			{
				InPhase.Add(System);
			}
		}
		while (InPhase.Num() > 0)
		{
			// Position 0 is the fallback when every system left is blocked, as in a circle of
			// prerequisites. One system leaves InPhase per round either way, so the loop ends.
			int32 Pick = 0;
			for (int32 Index = 0; Index < InPhase.Num(); ++Index)
			{
				bool bBlocked = false;
				for (const TPair<UClass*, UClass*>& Pair : Prerequisites())
				{
					if (Pair.Value == InPhase[Index]->GetClass())
					{
						// Only upstream systems still waiting in this phase block. One that has
						// been placed, or that belongs to another phase, has no say. If A was
						// registered before B and B is upstream of A, A is blocked at first, B is
						// placed, then A follows.
						for (const TObjectPtr<UMovieSceneEntitySystem>& Other : InPhase)
						{
							bBlocked |= Other->GetClass() == Pair.Key;
						}
					}
				}
				if (!bBlocked)
				{
					Pick = Index;
					break;
				}
			}
			Ordered.Add(InPhase[Pick]);
			InPhase.RemoveAt(Pick);
		}
	}
	Systems = Ordered;
}

// Instances -----------------------------------------------------------------------------------------

FInstanceHandle UMovieSceneEntitySystemLinker::AllocateRootInstance(const TSharedRef<FSharedPlaybackState>& State)
{
	// Freed slots are reused before the array grows. Slots are never taken out, since the position
	// of an instance is part of its handle.
	int32 Slot = INDEX_NONE;
	for (int32 Index = 0; Index < Instances.Num(); ++Index)
	{
		if (!Instances[Index].Handle.IsValid())
		{
			Slot = Index;
			break;
		}
	}
	if (Slot == INDEX_NONE)
	{
		Slot = Instances.AddDefaulted();
		InstanceSerials.Add(0);
	}
	FSequenceInstance& Instance = Instances[Slot];
	// Clears all that the slot's former owner left behind, such as its context and weights, before
	// the new identity is filled in.
	Instance = FSequenceInstance();
	Instance.Handle.InstanceID = static_cast<uint16>(Slot);
	// The serial outlives the instance it was given to. If slot 3 is freed at serial 1 and reused
	// at serial 2, an old handle to slot 3 no longer matches and FindInstance returns null.
	Instance.Handle.InstanceSerial = ++InstanceSerials[Slot];
	Instance.RootHandle = Instance.Handle;
	Instance.SequenceID = MovieSceneSequenceID::Root;
	Instance.Sequence = State->GetRootSequence();
	Instance.SharedPlaybackState = State;
	return Instance.Handle;
}

FInstanceHandle UMovieSceneEntitySystemLinker::AllocateSubInstance(FInstanceHandle Root, FMovieSceneSequenceID SequenceID, UMovieSceneSequence* Sequence)
{
	FSequenceInstance* RootInstance = FindInstance(Root);
	if (!RootInstance)
	{
		return FInstanceHandle();
	}
	// The state is held by its own pointer because the allocation below may grow Instances and
	// leave RootInstance dangling. The new instance is looked up by handle for the same reason.
	TSharedPtr<FSharedPlaybackState> State = RootInstance->SharedPlaybackState;
	const FInstanceHandle Handle = AllocateRootInstance(State.ToSharedRef());
	FSequenceInstance& Instance = *FindInstance(Handle);
	// The instance was allocated as a root of its own; this puts it under the real root, whose
	// playback state it shares.
	Instance.RootHandle = Root;
	Instance.SequenceID = SequenceID;
	Instance.Sequence = Sequence;
	State->SetSubSequence(SequenceID, Sequence);
	return Handle;
}

FSequenceInstance* UMovieSceneEntitySystemLinker::FindInstance(FInstanceHandle Handle)
{
	if (!Handle.IsValid() || !Instances.IsValidIndex(Handle.InstanceID))
	{
		return nullptr;
	}
	FSequenceInstance& Instance = Instances[Handle.InstanceID];
	// The slot alone is not enough: the whole handle has to match, or a stale handle would reach
	// whichever instance took the slot over.
	return Instance.Handle == Handle ? &Instance : nullptr;
}

void UMovieSceneEntitySystemLinker::DestroyInstance(FInstanceHandle Handle)
{
	FlushQueuedRunners();
	FSequenceInstance* Instance = FindInstance(Handle);
	if (!Instance)
	{
		return;
	}
	const FInstanceHandle Root = Instance->RootHandle;
	if (Root == Handle)
	{
		// Finishing has to come first, while the handle still resolves, because systems and the
		// release of saved states find the instance through it.
		FinishInstance(Handle);
		DestroySubInstances(Handle, false);
		// States still held for this root after finishing are dropped without being restored; the
		// objects keep their animated values.
		for (int32 Index = PreAnimated.Num() - 1; Index >= 0; --Index)
		{
			if (PreAnimated[Index].Root == Handle)
			{
				CountPreAnimated(PreAnimated[Index], -1);
				PreAnimated.RemoveAt(Index);
			}
		}
	}
	// Looked up again, since finishing runs systems that may have added instances and moved the
	// array.
	if (FSequenceInstance* Still = FindInstance(Handle))
	{
		Still->Handle = FInstanceHandle();
		Still->SharedPlaybackState.Reset();
	}
}

// Only blanks the handles and lets go of the playback state. The slots stay where they are, so the
// indexes in other handles remain right.
void UMovieSceneEntitySystemLinker::DestroySubInstances(FInstanceHandle Root, bool bKeepRoot)
{
	for (FSequenceInstance& Instance : Instances)
	{
		if (Instance.Handle.IsValid() && Instance.RootHandle == Root && !(Instance.Handle == Root))
		{
			Instance.Handle = FInstanceHandle();
			Instance.SharedPlaybackState.Reset();
		}
	}
	(void)bKeepRoot;
}

// Entities ------------------------------------------------------------------------------------------

FEntity& UMovieSceneEntitySystemLinker::AllocateEntity()
{
	// IDs count upwards and EntityOrder records them in creation order, which is the order the
	// systems visit. The returned reference is good only until another entity is added, as the map
	// may move its storage.
	const uint32 ID = NextEntityID++;
	FEntity& Entity = Entities.Add(ID);
	Entity.ID.Value = ID;
	EntityOrder.Add(ID);
	return Entity;
}

UE::MovieScene::FEntity* UMovieSceneEntitySystemLinker::FindEntity(FMovieSceneEntityID ID)
{
	return Entities.Find(ID.Value);
}

bool UMovieSceneEntitySystemLinker::HasAnyEntityWith(FComponentTypeID Type) const
{
	for (const auto& Pair : Entities)
	{
		if (Pair.Value.Has(Type))
		{
			return true;
		}
	}
	return false;
}

// Walks a copy of the order, so a callback may add or remove entities: those added during the walk
// are not visited and those removed are skipped. A callback that adds entities must not go on
// using its reference afterwards. An empty type list matches every entity.
void UMovieSceneEntitySystemLinker::ForEachEntity(const TArray<FComponentTypeID>& Types, const TFunction<void(FEntity&)>& Callback)
{
	const TArray<uint32> Order = EntityOrder;
	for (const uint32 ID : Order)
	{
		FEntity* Entity = Entities.Find(ID);
		if (!Entity)
		{
			continue;
		}
		bool bMatch = true;
		for (const FComponentTypeID Type : Types)
		{
			bMatch &= Entity->Has(Type);
		}
		if (bMatch)
		{
			Callback(*Entity);
		}
	}
}

// Evaluation ----------------------------------------------------------------------------------------

void UMovieSceneEntitySystemLinker::GatherActiveSections(FInstanceHandle Handle, TArray<FActiveSection>& Out)
{
	// Works on one instance and calls itself for each active sub-section. It gives nothing for an
	// instance without a scene or without a context, so the context must be set before the call.
	FSequenceInstance* Instance = FindInstance(Handle);
	UMovieSceneSequence* Sequence = Instance ? Instance->Sequence.Get() : nullptr;
	UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
	if (!Scene || !Instance->bHasContext)
	{
		return;
	}
	const FMovieSceneContext Context = Instance->Context;
	// Rounds down so that a time between two frames belongs to the earlier one. At tick 99.9 a
	// section ending just before 100 is still active.
	const FFrameNumber Frame = FFrameRate::TransformTime(Context.GetTime(), Context.GetFrameRate(), Scene->GetTickResolution()).FloorToFrame();
	const auto Visit = [&](UMovieSceneTrack* Track, const FGuid& Binding) {
		if (!IsValid(Track) || Track->IsEvalDisabled())
		{
			return;
		}
		for (UMovieSceneSection* Section : Track->GetAllSections())
		{
			if (!IsValid(Section) || !Section->IsActive() || !Section->GetRange().Contains(Frame))
			{
				continue;
			}
			// A sub-section is listed like any other section, besides what it contains. It thereby
			// gets an entity, and the removal of that entity is what frees the nested instance.
			Out.Add(FActiveSection{Handle, Section, Track, Binding});
			UMovieSceneSubSection* Sub = Cast<UMovieSceneSubSection>(Section);
			UMovieSceneSequence* SubSequence = Sub ? Sub->GetSequence() : nullptr;
			UMovieScene* SubScene = SubSequence ? SubSequence->GetMovieScene() : nullptr;
			if (!SubScene)
			{
				continue;
			}
			const FMovieSceneSequenceID SubID = Instance->SequenceID.AccumulateParentID(Sub->GetSequenceID());
			FInstanceHandle SubHandle;
			// The nested instance of an earlier evaluation is reused. Its handle is part of each
			// gathered section, so a fresh one every time would make all nested sections look new
			// and link them again.
			for (const FSequenceInstance& Existing : Instances)
			{
				if (Existing.Handle.IsValid() && Existing.RootHandle == Instance->RootHandle && Existing.SequenceID == SubID)
				{
					SubHandle = Existing.Handle;
				}
			}
			if (!SubHandle.IsValid())
			{
				SubHandle = AllocateSubInstance(Instance->RootHandle, SubID, SubSequence);
				// Allocating may have moved the array, so the captured pointer is refreshed. The
				// same is done after the recursion below, which can allocate deeper instances.
				Instance = FindInstance(Handle);
			}
			if (FSequenceInstance* SubInstance = FindInstance(SubHandle))
			{
				SubInstance->Context = SubContext(Context, *Sub, *Scene, *SubScene);
				SubInstance->bHasContext = true;
				GatherActiveSections(SubHandle, Out);
				Instance = FindInstance(Handle);
			}
		}
	};
	for (const FMovieSceneBinding& Binding : Scene->GetBindings())
	{
		for (const TObjectPtr<UMovieSceneTrack>& Track : Binding.Tracks)
		{
			Visit(Track.Get(), Binding.ObjectGuid);
		}
	}
	for (const TObjectPtr<UMovieSceneTrack>& Track : Scene->GetTracks())
	{
		// An empty binding marks a track that belongs to no object. Its sections get no binding
		// component on import and therefore no children.
		Visit(Track.Get(), FGuid());
	}
}

void UMovieSceneEntitySystemLinker::ImportSection(const FActiveSection& Active)
{
	const FBuiltInComponentTypes* Builtins = FBuiltInComponentTypes::Get();
	const FSequenceInstance* Instance = FindInstance(Active.Instance);
	FEntity& Entity = AllocateEntity();
	Entity.Add(Builtins->InstanceHandle, Active.Instance);
	Entity.Add(Builtins->Section, Active.Section);
	Entity.Add(Builtins->Track, Active.Track);
	if (Active.Binding.IsValid())
	{
		Entity.Add(Builtins->GenericObjectBinding, Active.Binding);
	}
	Entity.AddTag(Builtins->Tags.NeedsLink);
	// Sections that aren't entity providers are left with the basic components added above. For
	// the others, the collected builders run after those, so they can add to or replace them.
	if (IMovieSceneEntityProvider* Provider = dynamic_cast<IMovieSceneEntityProvider*>(Active.Section))
	{
		FMovieSceneEntityImportParams Params;
		Params.InstanceHandle = Active.Instance;
		Params.SequenceID = Instance ? Instance->SequenceID : MovieSceneSequenceID::Root;
		Params.ObjectBindingID = Active.Binding;
		Params.Track = Active.Track;
		FImportedEntity Imported;
		const FMovieSceneEntityID ID = Entity.ID;
		Provider->ImportEntityImpl(this, Params, &Imported);
		// The provider is handed the linker and could add or remove entities, so the entity is
		// looked up by its ID before the builders touch it.
		if (FEntity* Still = FindEntity(ID))
		{
			for (const FImportedEntity::FBuilder& Builder : Imported.Builders)
			{
				Builder(*Still);
			}
		}
	}
	// ActiveSections and ActiveEntities run in parallel: an index names a section in one and its
	// parent entity in the other. They must be added to and removed from together.
	ActiveSections.Add(Active);
	ActiveEntities.Add(Entity.ID);
}

// Resolves the parent's binding and makes one child for each valid object found; a binding bound
// to two objects yields two children. A parent without a binding, or whose binding finds nothing,
// gets none.
void UMovieSceneEntitySystemLinker::MakeChildren(FEntity& Parent)
{
	const FBuiltInComponentTypes* Builtins = FBuiltInComponentTypes::Get();
	const FGuid* Binding = Parent.Get(Builtins->GenericObjectBinding);
	const FInstanceHandle* Handle = Parent.Get(Builtins->InstanceHandle);
	const FSequenceInstance* Instance = Handle ? FindInstance(*Handle) : nullptr;
	if (!Binding || !Instance || !Instance->SharedPlaybackState)
	{
		return;
	}
	TArray<UObject*> Objects;
	Instance->SharedPlaybackState->FindBoundObjects(*Binding, Instance->SequenceID, Objects);
	const FMovieSceneEntityID ParentID = Parent.ID;
	const FComponentRegistry& Registry = FComponentRegistry::Get();
	for (UObject* Object : Objects)
	{
		FEntity* Source = FindEntity(ParentID);
		if (!Source || !IsValid(Object))
		{
			continue;
		}
		// Copied because allocating the child may move the entity storage, which would leave
		// Source dangling while its components are being read.
		const FEntity ParentCopy = *Source;
		FEntity& Child = AllocateEntity();
		Child.Parent = ParentID;
		for (const auto& Pair : ParentCopy.Components)
		{
			FComponentTypeID Type;
			Type.Value = Pair.Key;
			if (Registry.CopiesToChildren(Type))
			{
				Child.Components.Add(Pair.Key, Pair.Value);
			}
		}
		Child.Add(Builtins->BoundObject, Object);
		Child.AddTag(Builtins->Tags.NeedsLink);
		// Initializers run last, so they find the child with its shared components, object and
		// link tag in place, and can read the parent from the copy.
		for (const TSharedPtr<FChildEntityInitializer>& Initializer : Registry.GetChildInitializers())
		{
			if (Initializer && ParentCopy.Has(Initializer->GetParentComponent()))
			{
				Initializer->Run(ParentCopy, Child, Object);
			}
		}
	}
}

// Runs on a copy of the list because a system may cause a nested evaluation that sorts or extends
// Systems. Relevance is checked just before each system, so a component added by an earlier one in
// the phase already counts. A system that names no relevant component runs every time.
void UMovieSceneEntitySystemLinker::RunPhase(ESystemPhase Phase)
{
	const TArray<TObjectPtr<UMovieSceneEntitySystem>> Copy = Systems;
	for (const TObjectPtr<UMovieSceneEntitySystem>& System : Copy)
	{
		if (System && System->GetPhase() == Phase && (!System->GetRelevantComponent().IsValid() || HasAnyEntityWith(System->GetRelevantComponent())))
		{
			System->OnRun();
		}
	}
}

void UMovieSceneEntitySystemLinker::RunAllPhases()
{
	const FBuiltInComponentTypes* Builtins = FBuiltInComponentTypes::Get();
	RunPhase(ESystemPhase::Spawn);
	// Parents linked in this run get their children now, after the spawn systems had their
	// say on how bindings resolve.
	TArray<uint32> NewParents;
	// The IDs are collected first, since MakeChildren appends to EntityOrder and would disturb a
	// walk over it.
	for (const uint32 ID : EntityOrder)
	{
		const FEntity* Entity = Entities.Find(ID);
		if (Entity && !Entity->Parent.IsValid() && Entity->Has(Builtins->Tags.NeedsLink) && !Entity->Has(Builtins->Tags.NeedsUnlink))
		{
			NewParents.Add(ID);
		}
	}
	for (const uint32 ID : NewParents)
	{
		if (FEntity* Entity = Entities.Find(ID))
		{
			MakeChildren(*Entity);
		}
	}
	RunPhase(ESystemPhase::Instantiation);
	RunPhase(ESystemPhase::Evaluation);
	RunPhase(ESystemPhase::Finalization);
}

// An override on the root decides for all of its sections, nested ones included. Without one,
// every completion mode but KeepState restores; an entity without a section doesn't.
bool UMovieSceneEntitySystemLinker::ShouldRestore(const FEntity& Entity) const
{
	const FBuiltInComponentTypes* Builtins = FBuiltInComponentTypes::Get();
	const FInstanceHandle* Handle = Entity.Get(Builtins->InstanceHandle);
	const FSequenceInstance* Instance = Handle ? FindInstance(*Handle) : nullptr;
	const FSequenceInstance* Root = Instance ? FindInstance(Instance->RootHandle) : nullptr;
	if (Root && Root->RestoreStateOverride.IsSet())
	{
		return Root->RestoreStateOverride.GetValue();
	}
	UMovieSceneSection* const* Section = Entity.Get(Builtins->Section);
	return Section && *Section && (*Section)->GetCompletionMode() != EMovieSceneCompletionMode::KeepState;
}

// Runs after the phases, so the systems have had one run in which to see the unlink tag and react
// to it.
void UMovieSceneEntitySystemLinker::RemoveUnlinked()
{
	const FBuiltInComponentTypes* Builtins = FBuiltInComponentTypes::Get();
	TArray<uint32> Doomed;
	for (const uint32 ID : EntityOrder)
	{
		const FEntity* Entity = Entities.Find(ID);
		if (Entity && Entity->Has(Builtins->Tags.NeedsUnlink))
		{
			Doomed.Add(ID);
		}
	}
	for (const uint32 ID : Doomed)
	{
		FEntity* Entity = Entities.Find(ID);
		if (!Entity)
		{
			continue;
		}
		UObject* const* Object = Entity->Get(Builtins->BoundObject);
		const FName* Key = Entity->Get(Builtins->PreAnimatedKey);
		if (Object && Key)
		{
			const FInstanceHandle* Handle = Entity->Get(Builtins->InstanceHandle);
			const FSequenceInstance* Instance = Handle ? FindInstance(*Handle) : nullptr;
			// While another entity of the same play still animates that aspect, its saved state stays.
			bool bStillAnimated = false;
			for (const auto& Pair : Entities)
			{
				const FEntity& Other = Pair.Value;
				// Entities on their way out don't hold the state back. When two sections on one
				// property end in the same run, neither counts for the other and the state is
				// released.
				if (Other.Has(Builtins->Tags.NeedsUnlink) || !Instance)
				{
					continue;
				}
				UObject* const* OtherObject = Other.Get(Builtins->BoundObject);
				const FName* OtherKey = Other.Get(Builtins->PreAnimatedKey);
				const FInstanceHandle* OtherHandle = Other.Get(Builtins->InstanceHandle);
				const FSequenceInstance* OtherInstance = OtherHandle ? FindInstance(*OtherHandle) : nullptr;
				bStillAnimated |= OtherObject && *OtherObject == *Object && OtherKey && *OtherKey == *Key && OtherInstance
					&& OtherInstance->RootHandle == Instance->RootHandle;
			}
			if (Instance && !bStillAnimated)
			{
				// Reached only by the last user. If section A ends while B of the same play still
				// animates the property, nothing is put back; the release waits for B.
				ReleasePreAnimated(Instance->RootHandle, *Object, *Key, ShouldRestore(*Entity));
			}
		}
		// Only parent entities are listed as active, so for a child the search finds nothing and
		// the step is skipped.
		const int32 ActiveIndex = ActiveEntities.IndexOfByKey(Entity->ID);
		if (ActiveIndex != INDEX_NONE)
		{
			// Section and owner are read before the removal, which shifts the entries behind this
			// index.
			UMovieSceneSubSection* Sub = Cast<UMovieSceneSubSection>(ActiveSections[ActiveIndex].Section);
			const FInstanceHandle Owner = ActiveSections[ActiveIndex].Instance;
			ActiveEntities.RemoveAt(ActiveIndex);
			ActiveSections.RemoveAt(ActiveIndex);
			if (Sub)
			{
				if (const FSequenceInstance* Parent = FindInstance(Owner))
				{
					const FMovieSceneSequenceID SubID = Parent->SequenceID.AccumulateParentID(Sub->GetSequenceID());
					for (FSequenceInstance& Instance : Instances)
					{
						if (Instance.Handle.IsValid() && Instance.RootHandle == Parent->RootHandle && Instance.SequenceID == SubID)
						{
							Instance.Handle = FInstanceHandle();
							Instance.SharedPlaybackState.Reset();
						}
					}
				}
			}
		}
		Entities.Remove(ID);
		EntityOrder.Remove(ID);
	}
	// Link and material change tags last for a single run. Clearing them here lets systems treat
	// them as news in the next one.
	for (auto& Pair : Entities)
	{
		Pair.Value.Remove(Builtins->Tags.NeedsLink);
		Pair.Value.Remove(Builtins->Tags.BoundMaterialChanged);
	}
}

FInstanceHandle UMovieSceneEntitySystemLinker::FindInstance(FInstanceHandle Root, FMovieSceneSequenceID SequenceID) const
{
	for (const FSequenceInstance& Instance : Instances)
	{
		if (Instance.Handle.IsValid() && Instance.RootHandle == Root && Instance.SequenceID == SequenceID)
		{
			return Instance.Handle;
		}
	}
	return FInstanceHandle();
}

// Only tags the section's entity and its children; no system runs here. At the next evaluation
// PrepareEvaluation no longer counts the section as linked and imports it again, which resolves
// the binding afresh, while the tagged entities are removed in the same run.
void UMovieSceneEntitySystemLinker::InvalidateObjectBinding(const FGuid& ObjectBindingID, FInstanceHandle InstanceHandle)
{
	// Flushed before the loop, as an evaluation may change the arrays walked below.
	FlushQueuedRunners();
	const FBuiltInComponentTypes* Builtins = FBuiltInComponentTypes::Get();
	for (int32 Index = 0; Index < ActiveSections.Num(); ++Index)
	{
		if (!(ActiveSections[Index].Instance == InstanceHandle) || ActiveSections[Index].Binding != ObjectBindingID)
		{
			continue;
		}
		const FMovieSceneEntityID ID = ActiveEntities[Index];
		for (auto& Pair : Entities)
		{
			if (Pair.Value.ID == ID || Pair.Value.Parent == ID)
			{
				Pair.Value.AddTag(Builtins->Tags.NeedsUnlink);
			}
		}
	}
}

void UMovieSceneEntitySystemLinker::FlushQueuedRunners()
{
	// A runner flushing now is the one whose evaluation made this change: what it queued since
	// waits for its next round, as before.
	while (QueuedRunners.Num() > 0)
	{
		FMovieSceneEntitySystemRunner* Runner = nullptr;
		// The search starts over after each flush because the flushed runner may have changed the
		// queue. When only runners in the middle of evaluating are left, it returns instead of
		// entering one of them again.
		for (FMovieSceneEntitySystemRunner* Candidate : QueuedRunners)
		{
			if (!Candidate->IsCurrentlyEvaluating())
			{
				Runner = Candidate;
				break;
			}
		}
		if (!Runner)
		{
			return;
		}
		Runner->Flush();
		QueuedRunners.Remove(Runner);
	}
}

void UMovieSceneEntitySystemLinker::Evaluate(FInstanceHandle Root, const FMovieSceneContext& Context)
{
	FlushQueuedRunners();
	TArray<FRootEvaluation> One;
	One.Add(FRootEvaluation{Root, Context});
	EvaluateAll(One);
}

// Brings one root's entities in line with its new context and returns false when the root no
// longer exists. Own holds indexes into ActiveSections, which stay right across all roots because
// entries are taken out only in RemoveUnlinked, after the last root is prepared.
bool UMovieSceneEntitySystemLinker::PrepareEvaluation(FInstanceHandle Root, const FMovieSceneContext& Context, TArray<int32>& Own, TSet<uint32>& Unlinked)
{
	FSequenceInstance* RootInstance = FindInstance(Root);
	if (!RootInstance)
	{
		return false;
	}
	RootInstance->Context = Context;
	RootInstance->bHasContext = true;

	const FBuiltInComponentTypes* Builtins = FBuiltInComponentTypes::Get();
	TArray<FActiveSection> Desired;
	GatherActiveSections(Root, Desired);
	for (const int32 Index : Own)
	{
		if (!Desired.Contains(ActiveSections[Index]))
		{
			Unlinked.Add(ActiveEntities[Index].Value);
		}
	}
	if (Unlinked.Num() > 0)
	{
		// A single walk over the entities tags parents and children together: a child is
		// recognised by its parent's ID, so nothing has to list the children of a section.
		for (auto& Pair : Entities)
		{
			if (Unlinked.Contains(Pair.Value.ID.Value) || (Pair.Value.Parent.IsValid() && Unlinked.Contains(Pair.Value.Parent.Value)))
			{
				Pair.Value.AddTag(Builtins->Tags.NeedsUnlink);
			}
		}
		// The caller passes the same set for each root, so it has to be handed back empty.
		Unlinked.Reset();
	}
	// A section whose binding was invalidated is on its way out: it comes in again beside it.
	// Every section equal to a wanted one has this hierarchy's instance, so it is among Own.
	auto IsLinked = [&](const FActiveSection& Active) {
		for (const int32 Index : Own)
		{
			const FEntity* Entity = ActiveSections[Index] == Active ? FindEntity(ActiveEntities[Index]) : nullptr;
			if (Entity && !Entity->Has(Builtins->Tags.NeedsUnlink))
			{
				return true;
			}
		}
		return false;
	};
	for (const FActiveSection& Active : Desired)
	{
		if (!IsLinked(Active))
		{
			// Whatever was appended joins Own, so a second equal entry in Desired is found linked
			// and not imported twice.
			const int32 Before = ActiveSections.Num();
			ImportSection(Active);
			for (int32 Index = Before; Index < ActiveSections.Num(); ++Index)
			{
				Own.Add(Index);
			}
		}
	}
	return true;
}

void UMovieSceneEntitySystemLinker::EvaluateAll(const TArray<FRootEvaluation>& Evaluations)
{
	++EvaluationDepth;
	EnsureSystems();
	// A system may start another evaluation in the middle of this one. The outer set of roots is
	// put aside here and put back at the end, so each level sees only its own. A moved-from set
	// has no promised content, hence the reset.
	TSet<FInstanceHandle> OuterRoots = std::move(RunRoots);
	RunRoots.Reset();
	// The sections of each hierarchy: the linker holds every playing sequence's, and each
	// evaluation compares only its own with what it wants now. Those whose instance is gone
	// go with the first.
	TMap<FInstanceHandle, TArray<int32>> SectionsByRoot;
	// Every root gets an entry, even one without sections yet, so the later look-up can be
	// dereferenced unchecked.
	for (const FRootEvaluation& Evaluation : Evaluations)
	{
		SectionsByRoot.FindOrAdd(Evaluation.Root);
	}
	TArray<int32> Orphans;
	for (int32 Index = 0; Index < ActiveSections.Num(); ++Index)
	{
		const FSequenceInstance* Owner = FindInstance(ActiveSections[Index].Instance);
		if (!Owner)
		{
			Orphans.Add(Index);
		}
		else if (TArray<int32>* Own = SectionsByRoot.Find(Owner->RootHandle))
		{
			Own->Add(Index);
		}
	}
	TSet<uint32> Unlinked;
	for (const FRootEvaluation& Evaluation : Evaluations)
	{
		TArray<int32>& Own = *SectionsByRoot.Find(Evaluation.Root);
		// Orphaned sections are handed to the first root that still exists. Their instance handle
		// matches nothing that root wants, so they are tagged for unlinking there. With no such
		// root they stay until a later evaluation.
		if (Orphans.Num() > 0 && FindInstance(Evaluation.Root))
		{
			Own.Append(Orphans);
			Orphans.Reset();
		}
		if (PrepareEvaluation(Evaluation.Root, Evaluation.Context, Own, Unlinked))
		{
			RunRoots.Add(Evaluation.Root);
		}
	}
	// When none of the roots exist any more, no system runs at all.
	if (RunRoots.Num() > 0)
	{
		// Importing may have registered the systems of the components it made.
		EnsureSystems();
		RunAllPhases();
		RemoveUnlinked();
	}
	RunRoots = std::move(OuterRoots);
	--EvaluationDepth;
}

// Ends a play by tagging all entities under the root, nested sequences included, and running the
// phases once more, so that hooks end and saved states are released or restored. The root instance
// itself stays allocated and can be evaluated again.
void UMovieSceneEntitySystemLinker::FinishInstance(FInstanceHandle Root)
{
	FlushQueuedRunners();
	const FBuiltInComponentTypes* Builtins = FBuiltInComponentTypes::Get();
	bool bAny = false;
	for (auto& Pair : Entities)
	{
		const FInstanceHandle* Handle = Pair.Value.Get(Builtins->InstanceHandle);
		const FSequenceInstance* Instance = Handle ? FindInstance(*Handle) : nullptr;
		if (Instance && Instance->RootHandle == Root)
		{
			Pair.Value.AddTag(Builtins->Tags.NeedsUnlink);
			bAny = true;
		}
	}
	if (bAny)
	{
		++EvaluationDepth;
		TSet<FInstanceHandle> OuterRoots = std::move(RunRoots);
		// No root is brought to a new time by this run, so the set stays empty while the systems
		// work.
		RunRoots.Reset();
		RunAllPhases();
		RemoveUnlinked();
		RunRoots = std::move(OuterRoots);
		--EvaluationDepth;
	}
	// Sub-instances go only after the run, because the entities being unlinked find their root and
	// sequence through them.
	DestroySubInstances(Root, true);
	if (FSequenceInstance* Instance = FindInstance(Root))
	{
		Instance->bHasContext = false;
	}
}

// The root's weight times the sequence's own, each 1 when unset: a root at 0.5 with a nested
// sequence at 0.4 gives 0.2. Sequences nested between the two don't enter into it. A handle that
// resolves to nothing weighs 1.
double UMovieSceneEntitySystemLinker::GetSequenceWeight(FInstanceHandle Handle) const
{
	const FSequenceInstance* Instance = FindInstance(Handle);
	const FSequenceInstance* Root = Instance ? FindInstance(Instance->RootHandle) : nullptr;
	if (!Root)
	{
		return 1.0;
	}
	const double* RootWeight = Root->SequenceWeights.Find(MovieSceneSequenceID::Root);
	double Weight = RootWeight ? *RootWeight : 1.0;
	if (Instance != Root)
	{
		const double* Own = Root->SequenceWeights.Find(Instance->SequenceID);
		Weight *= Own ? *Own : 1.0;
	}
	return Weight;
}

// Pre-animated state ------------------------------------------------------------------------------

void UMovieSceneEntitySystemLinker::SavePreAnimatedState(FInstanceHandle Root, UObject* Object, FName Key, TFunction<void(UObject*)> Restore)
{
	// The first save wins. A second one for the same root, object and key would record a value
	// that is already animated, and restoring it would undo nothing.
	if (!Object || HasPreAnimatedState(Root, Object, Key))
	{
		return;
	}
	PreAnimated.Add(FPreAnimated{Root, Object, Key, std::move(Restore)});
	CountPreAnimated(PreAnimated.Last(), 1);
}

// Keeps the counts in step with PreAnimated so that HasPreAnimatedState needn't walk the list.
// Each entry added or removed needs its call here; a key that falls to zero is erased, so finding
// a key means at least one state exists.
void UMovieSceneEntitySystemLinker::CountPreAnimated(const FPreAnimated& Entry, int32 Delta)
{
	const FPreAnimatedKey Key{Entry.Root, Entry.Object, Entry.Key};
	int32& Count = PreAnimatedCounts.FindOrAdd(Key);
	Count += Delta;
	if (Count <= 0)
	{
		PreAnimatedCounts.Remove(Key);
	}
}

bool UMovieSceneEntitySystemLinker::HasPreAnimatedState(FInstanceHandle Root, UObject* Object, FName Key) const
{
	if (!Object)
	{
		// Only states whose object is gone match none: rare enough to walk for.
		for (const FPreAnimated& Entry : PreAnimated)
		{
			if (Entry.Root == Root && Entry.Object.Get() == nullptr && Entry.Key == Key)
			{
				return true;
			}
		}
		return false;
	}
	const FPreAnimatedKey Found{Root, Object, Key};
	// A garbage object resolves to none through its saved states' references.
	return Found.Object.Get() == Object && PreAnimatedCounts.Contains(Found);
}

// Takes the matching states out of the list and runs their restore functions only if asked to;
// otherwise the object keeps its present value. A key of None matches every key saved for that
// root and object.
void UMovieSceneEntitySystemLinker::ReleasePreAnimated(FInstanceHandle Root, UObject* Object, FName Key, bool bRestore)
{
	for (int32 Index = PreAnimated.Num() - 1; Index >= 0; --Index)
	{
		FPreAnimated& Entry = PreAnimated[Index];
		if (Entry.Root == Root && Entry.Object.Get() == Object && (Key.IsNone() || Entry.Key == Key))
		{
			// Counted down first, while the entry still holds the root, object and key that make
			// up its count key.
			CountPreAnimated(Entry, -1);
			FPreAnimated Taken = std::move(Entry);
			// The entry leaves the list before its restore function is called, so that function
			// finds the state already released and holds no reference into the array.
			PreAnimated.RemoveAt(Index);
			if (bRestore && IsValid(Object) && Taken.Restore)
			{
				Taken.Restore(Object);
			}
		}
	}
}

void UMovieSceneEntitySystemLinker::AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector)
{
	Super::AddReferencedObjects(InThis, Collector);
}
