/*
 * Applies the sections of playing sequences to objects, materials and hook sections through
 * systems that share one pattern: visit the linker's entities, resolve the sequence instance
 * behind each and work at that instance's time. The property and material runs first gather
 * weighted contributions per target, then save the value from before animation with the linker,
 * blend, and write the result. Values remembered here are good only while the linker keeps the
 * matching saved state, so both runs begin by pruning them against it. Object path results are put
 * on the entity in the instantiation phase, ahead of the systems that evaluate. Hook sections are
 * called directly, steered by the link and unlink tags.
 */
#include "EntitySystem/MovieSceneBuiltInSystems.h"
#include "Channels/MovieSceneBoolChannel.h"
#include "Channels/MovieSceneDoubleChannel.h"
#include "Channels/MovieSceneFloatChannel.h"
#include "Channels/MovieSceneObjectPathChannel.h"
#include "MovieScene.h"
#include "MovieSceneSequence.h"
#include "MovieSceneTracksComponentTypes.h"
#include "Materials/MaterialInterface.h"
#include "Sections/MovieSceneParameterSection.h"
#include "Sections/MovieSceneHookSection.h"
#include "Tracks/MovieScenePropertyTrack.h"

using namespace UE::MovieScene;

namespace UE::MovieScene
{
// Fills Out from the section's channels and returns whether any of them gave a value. Float and
// double channels share one running component index in proxy order, so a section with three double
// channels fills components 0, 1 and 2. Bool channels have a slot of their own and use up no
// index.
bool EvaluatePropertySection(const UMovieSceneSection& Section, const FFrameTime& Time, FEvaluatedChannels& Out)
{
	// Names made once: this runs for every animated value of every run.
	static const FName FloatChannel = FMovieSceneFloatChannel::StaticChannelTypeName();
	static const FName DoubleChannel = FMovieSceneDoubleChannel::StaticChannelTypeName();
	static const FName BoolChannel = FMovieSceneBoolChannel::StaticChannelTypeName();
	bool bAny = false;
	int32 Component = 0;
	for (const FMovieSceneChannelProxyEntry& Entry : Section.GetChannelProxy().GetEntries())
	{
		// Four components is all the value holds. A fifth numeric channel matches none of the
		// branches and is passed over, which keeps the index inside the array.
		if (Entry.ChannelTypeName == FloatChannel && Component < 4)
		{
			float Value = 0.0f;
			// A channel without a value leaves its flag unset, so this section takes no part in
			// blending that component instead of pulling it towards zero.
			if (static_cast<const FMovieSceneFloatChannel*>(Entry.Channel)->Evaluate(Time, Value))
			{
				Out.Value.Components[Component] = Value;
				Out.bComponents[Component] = bAny = true;
			}
			// Counted even when the channel gave nothing. If only the second of three channels has
			// keys, its value must still land in component 1, not 0.
			++Component;
		}
		else if (Entry.ChannelTypeName == DoubleChannel && Component < 4)
		{
			double Value = 0.0;
			if (static_cast<const FMovieSceneDoubleChannel*>(Entry.Channel)->Evaluate(Time, Value))
			{
				Out.Value.Components[Component] = Value;
				Out.bComponents[Component] = bAny = true;
			}
			++Component;
		}
		else if (Entry.ChannelTypeName == BoolChannel)
		{
			bool Value = false;
			if (static_cast<const FMovieSceneBoolChannel*>(Entry.Channel)->Evaluate(Time, Value))
			{
				Out.Value.Bool = Value ? 1 : 0;
				Out.bBool = bAny = true;
			}
		}
	}
	return bAny;
}
}

namespace
{
// Null when the entity has no instance handle or when the handle's instance has been freed, so
// callers have to check before using it.
const FSequenceInstance* InstanceOf(UMovieSceneEntitySystemLinker& Linker, const FEntity& Entity)
{
	const FInstanceHandle* Handle = Entity.Get(FBuiltInComponentTypes::Get()->InstanceHandle);
	return Handle ? Linker.FindInstance(*Handle) : nullptr;
}

// Converts the context's time from its own frame rate into the scene's tick resolution, the unit
// in which sections and keys are placed. Frame 15 at 30 fps becomes tick 12000 at a resolution of
// 24000. Without a scene the time comes back unconverted.
FFrameTime SceneTime(const FSequenceInstance& Instance, bool bPrevious = false)
{
	const UMovieSceneSequence* Sequence = Instance.Sequence.Get();
	const UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
	const FFrameTime Time = bPrevious ? Instance.Context.GetPreviousTime() : Instance.Context.GetTime();
	return Scene ? FFrameRate::TransformTime(Time, Instance.Context.GetFrameRate(), Scene->GetTickResolution()) : Time;
}

// How one property of one object is read and written on the engine's generic road.
struct FPropertyRoute
{
	// A route built by RouteFor has either an accessor or bindings, and Read and Write prefer the
	// accessor. Bindings are dereferenced unchecked, so a default-made route with neither must not
	// be used.
	const UE::MovieScene::TCustomPropertyAccessor<FDoubleIntermediateVector>* Accessor = nullptr;
	TSharedPtr<FTrackInstancePropertyBindings> Bindings;

	bool Read(UObject& Object, FIntermediateValue& Out) const
	{
		if (Accessor)
		{
			const FDoubleIntermediateVector V = Accessor->Getter(&Object);
			Out.Components[0] = V.X;
			Out.Components[1] = V.Y;
			Out.Components[2] = V.Z;
			Out.Components[3] = V.W;
			return true;
		}
		return Bindings->GetCurrentValue(Object, Out);
	}
	void Write(UObject& Object, const FIntermediateValue& Value) const
	{
		if (Accessor)
		{
			// All four components are written together. A caller that animates only one must fill
			// the others with the values they are meant to keep.
			Accessor->Setter(&Object, FDoubleIntermediateVector(Value.Components[0], Value.Components[1], Value.Components[2], Value.Components[3]));
			return;
		}
		Bindings->SetCurrentValue(Object, Value);
	}
};

// Only double vector tracks look for a registered accessor for the object's class and path. Any
// other track, or a vector track whose look-up finds nothing, falls back to bindings made from the
// property's name and path.
FPropertyRoute RouteFor(const UMovieScenePropertyTrack& Track, const UObject& Object)
{
	FPropertyRoute Route;
	if (Track.IsA<UMovieSceneDoubleVectorTrack>())
	{
		Route.Accessor = FMovieSceneTracksComponentTypes::Get()->Accessors.DoubleVector.Find(Object.GetClass(), Track.GetPropertyPath());
	}
	if (!Route.Accessor)
	{
		Route.Bindings = MakeShared<FTrackInstancePropertyBindings>(Track.GetPropertyName(), Track.GetPropertyPath().ToString());
	}
	return Route;
}
}

void UMovieScenePropertySystem::OnRun()
{
	UMovieSceneEntitySystemLinker& Linker = *GetLinker();
	const FBuiltInComponentTypes* Builtins = FBuiltInComponentTypes::Get();
	const int32 AccessorCount = FMovieSceneTracksComponentTypes::Get()->Accessors.DoubleVector.Num();
	// A route cached before an accessor was registered would go on using the fallback bindings. A
	// changed accessor count therefore drops the whole cache and lets each route be made again on
	// demand.
	if (AccessorCount != RoutesAccessorCount)
	{
		Routes.Reset();
		RoutesAccessorCount = AccessorCount;
	}
	// One target per object, key and owning root: found by look-up, as the entities of one
	// target may lie anywhere among all the others.
	NumTargets = 0;
	// Only the look-up is emptied. The entries of Targets stay allocated for reuse, and NumTargets
	// tells how many belong to this run, so nothing at or past that index may be read.
	TargetSlots.Reset();
	// Values saved for keys whose state the linker no longer keeps for any of their roots are stale.
	bool bRemovedSaved = false;
	// Walks from the end so that a removal shifts only entries already checked.
	for (int32 Index = SavedValues.Num() - 1; Index >= 0; --Index)
	{
		const FSavedValue& Saved = SavedValues[Index];
		const bool bKept = Saved.Object.IsValid()
			&& Saved.Roots.ContainsByPredicate([&](FInstanceHandle Root) { return Linker.HasPreAnimatedState(Root, Saved.Object.Get(), Saved.Key); });
		if (!bKept)
		{
			SavedValues.RemoveAt(Index);
			bRemovedSaved = true;
		}
	}
	// The slots are indexes into SavedValues, and one removal shifts every later entry. They are
	// rebuilt before any look-up, as a stale slot would hand one property the saved value of
	// another.
	if (bRemovedSaved || SavedValueSlots.Num() != SavedValues.Num())
	{
		SavedValueSlots.Reset();
		for (int32 Index = 0; Index < SavedValues.Num(); ++Index)
		{
			SavedValueSlots.Add(FSavedValueKey{SavedValues[Index].Root, SavedValues[Index].Object, SavedValues[Index].Key}, Index);
		}
	}
	Linker.ForEachEntity({Builtins->BoundObject, Builtins->Section, Builtins->Track}, [&](FEntity& Entity) {
		UObject* Object = *Entity.Get(Builtins->BoundObject);
		UMovieScenePropertyTrack* Track = Cast<UMovieScenePropertyTrack>(*Entity.Get(Builtins->Track));
		UMovieSceneSection* Section = *Entity.Get(Builtins->Section);
		const FSequenceInstance* Instance = InstanceOf(Linker, Entity);
		// An entity being unlinked gives no contribution, so the remaining sections are blended
		// without it in the very run that removes it.
		if (!IsValid(Object) || !Track || !IsValid(Section) || !Instance || Entity.Has(Builtins->Tags.NeedsUnlink))
		{
			return;
		}
		const FName Key = Track->GetPropertyPath();
		// The linker reads this key when the entity is removed, to find which saved state to
		// release. It is added before the section is evaluated, so an entity whose section gives
		// no value right now carries it as well.
		if (!Entity.Has(Builtins->PreAnimatedKey))
		{
			Entity.Add(Builtins->PreAnimatedKey, Key);
		}
		const FFrameTime Time = SceneTime(*Instance);
		FContribution Contribution;
		if (!EvaluatePropertySection(*Section, Time, Contribution.Channels))
		{
			return;
		}
		// Easing and sequence weight multiply: a section halfway through its ease-in, in a
		// sequence weighted 0.5, contributes with 0.25.
		Contribution.Weight = Section->EvaluateEasing(Time) * Linker.GetSequenceWeight(Instance->Handle);
		const FSequenceInstance* RootInstance = Linker.FindInstance(Instance->RootHandle);
		// Roots with dynamic weighting share an empty owner handle, so their contributions to one
		// property meet in a single target and blend with each other. Any other root owns its
		// target: two such roots on the same property are blended apart and written one after the
		// other.
		const FInstanceHandle Owner = RootInstance && RootInstance->bDynamicWeighting ? FInstanceHandle() : Instance->RootHandle;
		const FTargetKey TargetKey{Object, Key, Owner};
		FTarget* Target = nullptr;
		if (const int32* Slot = TargetSlots.Find(TargetKey))
		{
			Target = &Targets[*Slot];
		}
		else
		{
			TargetSlots.Add(TargetKey, NumTargets);
			// Reuses an entry of an earlier run where there is one, which is why the fields and
			// both arrays are set afresh below. Growing Targets may move it, so the pointer is
			// good only within this visit.
			Target = NumTargets < Targets.Num() ? &Targets[NumTargets] : &Targets.AddDefaulted_GetRef();
			++NumTargets;
			Target->Object = Object;
			Target->Track = Track;
			Target->Root = Owner;
			Target->Key = Key;
			Target->Contributions.Reset();
			Target->Roots.Reset();
		}
		Target->Contributions.Add(Contribution);
		Target->Roots.AddUnique(Instance->RootHandle);
	});
	for (int32 TargetIndex = 0; TargetIndex < NumTargets; ++TargetIndex)
	{
		FTarget& Target = Targets[TargetIndex];
		// The class is part of the key because the accessor look-up depends on it, and the track
		// kind because it decides whether an accessor is looked for at all. Objects of one class
		// can then share a route.
		const FRouteKey RouteKey{Target.Object->GetClass(), Target.Track->GetPropertyName(), Target.Track->GetPropertyPath(), Target.Track->IsA<UMovieSceneDoubleVectorTrack>()};
		FRoute* Cached = Routes.Find(RouteKey);
		if (!Cached)
		{
			const FPropertyRoute Made = RouteFor(*Target.Track, *Target.Object);
			Cached = &Routes.Add(RouteKey, FRoute{Made.Accessor, Made.Bindings});
		}
		const FPropertyRoute Route{Cached->Accessor, Cached->Bindings};
		// The value before animation is what a partial weight blends towards and what a
		// restore puts back; it is taken before the first write.
		const FSavedValueKey SavedKey{Target.Root, Target.Object, Target.Key};
		const int32* SavedSlot = SavedKey.Object.Get() == Target.Object ? SavedValueSlots.Find(SavedKey) : nullptr;
		FSavedValue* Saved = SavedSlot ? &SavedValues[*SavedSlot] : nullptr;
		if (!Saved)
		{
			FIntermediateValue Current;
			// A property that can't be read is left alone for this run: nothing is saved and
			// nothing is written, since there would be no value to blend from or restore.
			if (!Route.Read(*Target.Object, Current))
			{
				continue;
			}
			// The slot is taken before the append, so the current count is the index the new entry
			// is about to get.
			SavedValueSlots.Add(SavedKey, SavedValues.Num());
			Saved = &SavedValues.AddDefaulted_GetRef();
			Saved->Root = Target.Root;
			Saved->Object = Target.Object;
			Saved->Key = Target.Key;
			Saved->Value = Current;
		}
		// A root that joins a shared property while others animate it restores the value from
		// before any of them, not what they made of it.
		for (const FInstanceHandle Root : Target.Roots)
		{
			if (!Linker.HasPreAnimatedState(Root, Target.Object, Target.Key))
			{
				Saved->Roots.AddUnique(Root);
				// The restore function holds its own copy of the route, shared bindings included,
				// and of the saved value. It still works after the route cache has been reset or
				// the saved entry pruned.
				Linker.SavePreAnimatedState(Root, Target.Object, Target.Key, [Route, Current = Saved->Value](UObject* Object) { Route.Write(*Object, Current); });
			}
		}
		const FIntermediateValue Initial = Saved->Value;
		// Starting from the saved value means a component that no section animates is written back
		// as it was before animation, not as the previous run left it.
		FIntermediateValue Result = Initial;
		for (int32 Component = 0; Component < 4; ++Component)
		{
			double Sum = 0.0;
			double TotalWeight = 0.0;
			for (const FContribution& C : Target.Contributions)
			{
				if (C.Channels.bComponents[Component])
				{
					Sum += C.Channels.Value.Components[Component] * C.Weight;
					TotalWeight += C.Weight;
				}
			}
			if (TotalWeight > 0.0)
			{
				// From a total weight of 1 upwards this is a weighted average: 10 and 20, each at
				// 0.75, give 22.5 / 1.5 = 15. Below 1 the saved value fills the rest: 10 at 0.25
				// over a saved 2 gives 2.5 + 1.5 = 4.
				Result.Components[Component] = TotalWeight >= 1.0 ? Sum / TotalWeight : Sum + Initial.Components[Component] * (1.0 - TotalWeight);
			}
		}
		// Bools can't be mixed, so the heaviest contribution wins and the first one holds on a
		// tie. Starting below zero lets a contribution of weight 0 still count when it is the only
		// one.
		double BoolWeight = -1.0;
		for (const FContribution& C : Target.Contributions)
		{
			if (C.Channels.bBool && C.Weight > BoolWeight)
			{
				Result.Bool = C.Channels.Value.Bool;
				BoolWeight = C.Weight;
			}
		}
		Route.Write(*Target.Object, Result);
	}
}

void UMovieSceneHookSystem::OnRun()
{
	UMovieSceneEntitySystemLinker& Linker = *GetLinker();
	const FBuiltInComponentTypes* Builtins = FBuiltInComponentTypes::Get();
	Linker.ForEachEntity({Builtins->Section}, [&](FEntity& Entity) {
		// Children copy the section component from their parent. Without this check the hook would
		// be called once more for each bound object.
		if (Entity.Parent.IsValid())
		{
			return;
		}
		const UMovieSceneHookSection* Hook = Cast<UMovieSceneHookSection>(*Entity.Get(Builtins->Section));
		const FSequenceInstance* Instance = InstanceOf(Linker, Entity);
		if (!Hook || !Instance || !Instance->SharedPlaybackState)
		{
			return;
		}
		FEvaluationHookParams Params;
		Params.Context = Instance->Context;
		Params.SequenceID = Instance->SequenceID;
		if (const FGuid* Binding = Entity.Get(Builtins->GenericObjectBinding))
		{
			Params.ObjectBindingID = *Binding;
		}
		const TSharedRef<const FSharedPlaybackState> State = Instance->SharedPlaybackState.ToSharedRef();
		const bool bLinking = Entity.Has(Builtins->Tags.NeedsLink);
		const bool bUnlinking = Entity.Has(Builtins->Tags.NeedsUnlink);
		if (Hook->bRequiresRangedHook)
		{
			// Begin comes before Update in the same run, so a newly linked hook gets both at once.
			// An entity tagged for linking and unlinking together gets Begin and then End, with no
			// Update between.
			if (bLinking)
			{
				Hook->Begin(State, Params);
			}
			if (!bUnlinking)
			{
				Hook->Update(State, Params);
			}
			else
			{
				Hook->End(State, Params);
			}
		}
		// Only a play brought to a new time by this run passed its keys: another play's range is
		// the one it fired last time.
		if (!Hook->bRequiresTriggerHooks || bUnlinking || Instance->Context.HasJumped() || !Linker.WasEvaluatedInThisRun(Instance->RootHandle))
		{
			return;
		}
		// Both ends are in tick resolution, the unit of the trigger times they are compared with.
		const FFrameTime From = SceneTime(*Instance, true);
		const FFrameTime To = SceneTime(*Instance);
		if (From == To)
		{
			return;
		}
		// Keys passed by the range, in the order of play: (From, To] forwards, [To, From) backwards.
		const TArray<FFrameNumber> Times = Hook->GetTriggerTimes();
		const bool bForwards = From < To;
		for (int32 Step = 0; Step < Times.Num(); ++Step)
		{
			// Playing backwards visits the times from the last to the first, yet Index remains the
			// position in the section's own list, which is what TriggerIndex reports. With keys at
			// 10, 20 and 30, playing from 10 to 30 fires 20 then 30, and from 30 to 10 fires 20
			// then 10.
			const int32 Index = bForwards ? Step : Times.Num() - 1 - Step;
			const FFrameTime Key(Times[Index]);
			const bool bPassed = bForwards ? (Key > From && Key <= To) : (Key >= To && Key < From);
			if (bPassed)
			{
				Params.TriggerIndex = Index;
				Hook->Trigger(State, Params);
			}
		}
	});
}

// Material parameters ------------------------------------------------------------------------------

namespace
{
enum class EParameterKind : uint8
{
	Scalar,
	Vector,
	Color,
};

// What one section gives one parameter at a time: up to four components, and how it blends.
struct FParameterContribution
{
	FLinearColor Value;
	// Only the first NumComponents of Value count: one for a scalar, three for a vector and four
	// for a colour. Blending must skip the others.
	int32 NumComponents = 0;
	double Weight = 1.0;
	bool bAbsolute = true;
};

// Vector and colour parameters share a prefix because both are written through the material's
// vector parameter, so a vector and a colour section naming the same parameter blend into one
// target. A scalar of that name stays apart: "Scalar:Tint" against "Vector:Tint".
FName ParameterKey(EParameterKind Kind, FName ParameterName)
{
	return FName(*FString::Printf(TEXT("%s:%s"), Kind == EParameterKind::Scalar ? TEXT("Scalar") : TEXT("Vector"), *ParameterName.ToString()));
}

// Calls Visit(kind, name, key, contribution) for every parameter of the section that gives a value at Time.
template <typename VisitorType>
void EvaluateParameters(const UMovieSceneParameterSection& Section, const FFrameTime& Time, const VisitorType& Visit)
{
	const auto Evaluate = [&Time](std::initializer_list<const FMovieSceneFloatChannel*> Channels, FParameterContribution& Out) {
		bool bAny = false;
		float* Components[4] = {&Out.Value.R, &Out.Value.G, &Out.Value.B, &Out.Value.A};
		int32 Index = 0;
		for (const FMovieSceneFloatChannel* Channel : Channels)
		{
			bAny |= Channel->Evaluate(Time, *Components[Index++]);
		}
		Out.NumComponents = Index;
		return bAny;
	};
	for (const FScalarParameterNameAndCurve& Entry : Section.ScalarParameterNamesAndCurves)
	{
		FParameterContribution C;
		if (Evaluate({&Entry.ParameterCurve}, C))
		{
			Visit(EParameterKind::Scalar, Entry.ParameterName, C);
		}
	}
	for (const FVectorParameterNameAndCurves& Entry : Section.VectorParameterNamesAndCurves)
	{
		FParameterContribution C;
		if (Evaluate({&Entry.XCurve, &Entry.YCurve, &Entry.ZCurve}, C))
		{
			Visit(EParameterKind::Vector, Entry.ParameterName, C);
		}
	}
	for (const FColorParameterNameAndCurves& Entry : Section.ColorParameterNamesAndCurves)
	{
		FParameterContribution C;
		if (Evaluate({&Entry.RedCurve, &Entry.GreenCurve, &Entry.BlueCurve, &Entry.AlphaCurve}, C))
		{
			Visit(EParameterKind::Color, Entry.ParameterName, C);
		}
	}
}

// A scalar travels in the red component with the others at zero, so the blending code can treat
// all kinds as four floats.
bool ReadParameter(const UMaterialInstanceDynamic& Material, EParameterKind Kind, FName ParameterName, FLinearColor& Out)
{
	if (Kind == EParameterKind::Scalar)
	{
		float Value = 0.0f;
		const bool bFound = Material.GetScalarParameterValue(ParameterName, Value);
		Out = FLinearColor(Value, 0.0f, 0.0f, 0.0f);
		return bFound;
	}
	return Material.GetVectorParameterValue(ParameterName, Out);
}

void WriteParameter(UMaterialInstanceDynamic& Material, EParameterKind Kind, FName ParameterName, const FLinearColor& Value)
{
	if (Kind == EParameterKind::Scalar)
	{
		Material.SetScalarParameterValue(ParameterName, Value.R);
	}
	else
	{
		Material.SetVectorParameterValue(ParameterName, Value);
	}
}
}

UMovieSceneMaterialParameterSystem::UMovieSceneMaterialParameterSystem()
{
	Phase = ESystemPhase::Evaluation;
	// The class default object never runs, so it doesn't touch the component registry. On real
	// instances the relevant component lets the linker skip this system while no entity has a
	// bound material.
	if (!HasAnyFlags(RF_ClassDefaultObject))
	{
		RelevantComponent = FBuiltInComponentTypes::Get()->BoundMaterial;
	}
}

// Entities are sorted into targets to write and keys to release in one pass. Releasing waits until
// every target is known, as only then can it be told whether another section still animates the
// parameter.
void UMovieSceneMaterialParameterSystem::OnRun()
{
	UMovieSceneEntitySystemLinker& Linker = *GetLinker();
	const FBuiltInComponentTypes* Builtins = FBuiltInComponentTypes::Get();
	struct FTarget
	{
		FInstanceHandle Root;
		UMaterialInstanceDynamic* Material = nullptr;
		EParameterKind Kind = EParameterKind::Scalar;
		FName ParameterName;
		FName Key;
		TArray<FParameterContribution> Contributions;
	};
	struct FReleased
	{
		FInstanceHandle Root;
		UMaterialInstanceDynamic* Material = nullptr;
		FName Key;
		bool bRestore = false;
	};
	TArray<FTarget> Targets;
	TArray<FReleased> Released;
	for (int32 Index = SavedParameters.Num() - 1; Index >= 0; --Index)
	{
		const FSavedParameter& Saved = SavedParameters[Index];
		if (!Saved.Material.IsValid() || !Linker.HasPreAnimatedState(Saved.Root, Saved.Material.Get(), Saved.Key))
		{
			SavedParameters.RemoveAt(Index);
		}
	}
	Linker.ForEachEntity({Builtins->BoundMaterial, Builtins->Section, Builtins->InstanceHandle}, [&](FEntity& Entity) {
		UMaterialInstanceDynamic* Material = Cast<UMaterialInstanceDynamic>(*Entity.Get(Builtins->BoundMaterial));
		const UMovieSceneParameterSection* Section = Cast<UMovieSceneParameterSection>(*Entity.Get(Builtins->Section));
		const FSequenceInstance* Instance = InstanceOf(Linker, Entity);
		if (!IsValid(Material) || !IsValid(Section) || !Instance)
		{
			return;
		}
		const FInstanceHandle Root = Instance->RootHandle;
		const FFrameTime Time = SceneTime(*Instance);
		if (Entity.Has(Builtins->Tags.NeedsUnlink))
		{
			// The section is evaluated here only to learn the keys of its parameters; the values
			// are ignored. Whether to restore is decided now, while the entity is at hand.
			const bool bRestore = Linker.ShouldRestore(Entity);
			EvaluateParameters(*Section, Time, [&](EParameterKind Kind, FName Name, const FParameterContribution&) {
				Released.Add(FReleased{Root, Material, ParameterKey(Kind, Name), bRestore});
			});
			return;
		}
		const FOptionalMovieSceneBlendType Blend = Section->GetBlendType();
		// The tag on the entity outranks the section's own blend type, and a section without a
		// blend type counts as absolute. Everything else is added on top of the blended value.
		const bool bAbsolute = Entity.Has(Builtins->Tags.AbsoluteBlend) || !Blend.IsValid() || Blend.Get() == EMovieSceneBlendType::Absolute;
		const double Weight = Section->EvaluateEasing(Time) * Linker.GetSequenceWeight(Instance->Handle);
		EvaluateParameters(*Section, Time, [&](EParameterKind Kind, FName Name, FParameterContribution Contribution) {
			Contribution.Weight = Weight;
			Contribution.bAbsolute = bAbsolute;
			const FName Key = ParameterKey(Kind, Name);
			FTarget* Target = Targets.FindByPredicate([&](const FTarget& T) { return T.Root == Root && T.Material == Material && T.Key == Key; });
			if (!Target)
			{
				Target = &Targets.AddDefaulted_GetRef();
				Target->Root = Root;
				Target->Material = Material;
				Target->Kind = Kind;
				Target->ParameterName = Name;
				Target->Key = Key;
			}
			Target->Contributions.Add(Contribution);
		});
	});
	for (FTarget& Target : Targets)
	{
		FSavedParameter* Saved = SavedParameters.FindByPredicate([&](const FSavedParameter& S) {
			return S.Root == Target.Root && S.Material.Get() == Target.Material && S.Key == Target.Key;
		});
		if (!Saved || !Linker.HasPreAnimatedState(Target.Root, Target.Material, Target.Key))
		{
			FLinearColor Current(0.0f, 0.0f, 0.0f, Target.Kind == EParameterKind::Scalar ? 0.0f : 1.0f);
			ReadParameter(*Target.Material, Target.Kind, Target.ParameterName, Current);
			if (!Saved)
			{
				Saved = &SavedParameters.AddDefaulted_GetRef();
				Saved->Root = Target.Root;
				Saved->Material = Target.Material;
				Saved->Key = Target.Key;
			}
			Saved->Value = Current;
			const EParameterKind Kind = Target.Kind;
			const FName Name = Target.ParameterName;
			// Captures the value and the parameter's name but not the material, which is handed in
			// at restore time, so the saved state holds no pointer to it.
			Linker.SavePreAnimatedState(Target.Root, Target.Material, Target.Key, [Kind, Name, Current](UObject* Object) {
				if (UMaterialInstanceDynamic* Material = Cast<UMaterialInstanceDynamic>(Object))
				{
					WriteParameter(*Material, Kind, Name, Current);
				}
			});
		}
		const FLinearColor Initial = Saved->Value;
		const float InitialComponents[4] = {Initial.R, Initial.G, Initial.B, Initial.A};
		float Result[4] = {Initial.R, Initial.G, Initial.B, Initial.A};
		// Absolute values blend with the saved one, then additive values go on top whatever the
		// total weight. With a saved 0.2, an absolute 1.0 at weight 0.5 and an additive 0.3 at
		// weight 1, the result is 0.5 + 0.1 + 0.3 = 0.9.
		for (int32 Component = 0; Component < 4; ++Component)
		{
			double Sum = 0.0;
			double TotalWeight = 0.0;
			double Added = 0.0;
			for (const FParameterContribution& C : Target.Contributions)
			{
				// A vector has three components, so its fourth falls through to the saved value
				// and the material's own alpha is kept.
				if (Component >= C.NumComponents)
				{
					continue;
				}
				const float Values[4] = {C.Value.R, C.Value.G, C.Value.B, C.Value.A};
				if (C.bAbsolute)
				{
					Sum += Values[Component] * C.Weight;
					TotalWeight += C.Weight;
				}
				else
				{
					Added += Values[Component] * C.Weight;
				}
			}
			double Value = InitialComponents[Component];
			if (TotalWeight > 0.0)
			{
				Value = TotalWeight >= 1.0 ? Sum / TotalWeight : Sum + InitialComponents[Component] * (1.0 - TotalWeight);
			}
			Result[Component] = static_cast<float>(Value + Added);
		}
		WriteParameter(*Target.Material, Target.Kind, Target.ParameterName, FLinearColor(Result[0], Result[1], Result[2], Result[3]));
	}
	for (const FReleased& Release : Released)
	{
		// Another section of the same play still animating the parameter keeps its saved value.
		bool bStillAnimated = false;
		for (const FTarget& Target : Targets)
		{
			bStillAnimated |= Target.Root == Release.Root && Target.Material == Release.Material && Target.Key == Release.Key;
		}
		if (!bStillAnimated)
		{
			// The same key may be listed twice when two sections end together. The first call
			// takes the saved state out and the second finds nothing to do.
			Linker.ReleasePreAnimated(Release.Root, Release.Material, Release.Key, Release.bRestore);
		}
	}
}

UMovieSceneObjectPathChannelEvaluatorSystem::UMovieSceneObjectPathChannelEvaluatorSystem()
{
	// Instantiation comes before evaluation, so the chosen object is on the entity by the time
	// evaluation systems ask for it.
	Phase = ESystemPhase::Instantiation;
	if (!HasAnyFlags(RF_ClassDefaultObject))
	{
		RelevantComponent = FBuiltInComponentTypes::Get()->ObjectPathChannel;
	}
}

void UMovieSceneObjectPathChannelEvaluatorSystem::OnRun()
{
	UMovieSceneEntitySystemLinker& Linker = *GetLinker();
	const FBuiltInComponentTypes* Builtins = FBuiltInComponentTypes::Get();
	Linker.ForEachEntity({Builtins->ObjectPathChannel, Builtins->InstanceHandle}, [&](FEntity& Entity) {
		const FSequenceInstance* Instance = InstanceOf(Linker, Entity);
		const FMovieSceneObjectPathChannel* Channel = *Entity.Get(Builtins->ObjectPathChannel);
		if (!Instance || !Channel || Entity.Has(Builtins->Tags.NeedsUnlink))
		{
			return;
		}
		UObject* Chosen = nullptr;
		// Success with a null object is a real choice and is stored as such, so readers must tell
		// a null result from an absent component.
		if (Channel->Evaluate(SceneTime(*Instance), Chosen))
		{
			Entity.Add(Builtins->ObjectResult, Chosen);
		}
		else
		{
			// A channel without keys or a default chooses nothing, not "no object".
			Entity.Remove(Builtins->ObjectResult);
		}
	});
}
