/*
 * Implements two sequencer tracks for widget animations. The event track fires named events: its
 * section's Trigger finds the animation component and broadcasts the key's text as a name. The UI
 * sequence track nests one widget animation in another: the section's import adds a component
 * holding the nested root binding, and UVessaUISequenceSystem turns it into a binding override on
 * link and takes that away on unlink.
 */
#include "Animation/VessaUIAnimEventTrack.h"
#include "Animation/VessaUISequence.h"
#include "Animation/VessaUISequenceTrack.h"
#include "Animation/VessaWidgetAnimationComponent.h"

#include "Core/VessaWidget.h"
#include "MovieSceneSequence.h"

#include <mutex>

// Event track -------------------------------------------------------------------------------------

UVessaUIAnimEventSection::UVessaUIAnimEventSection()
{
	// Makes the sequencer call Trigger for the keys; the section has nothing to do between keys,
	// so the ranged hook stays off.
	bRequiresTriggerHooks = true;
	bRequiresRangedHook = false;
	// An unbounded range, so that no key falls outside the section wherever it is placed.
	SectionRange.Set(TRange<FFrameNumber>::All());
}

EMovieSceneChannelProxyType UVessaUIAnimEventSection::CacheChannelProxy()
{
	AddChannel(EventChannel);
	return EMovieSceneChannelProxyType::Static;
}

// Fires one key. Keys met while not playing, such as when scrubbing or stopped, during pre-roll,
// or with empty text are ignored.
void UVessaUIAnimEventSection::Trigger(const TSharedRef<const UE::MovieScene::FSharedPlaybackState>& State, const UE::MovieScene::FEvaluationHookParams& Params) const
{
	const TArray<FString>& Values = EventChannel.GetValues();
	if (!Values.IsValidIndex(Params.TriggerIndex) || Params.Context.GetStatus() != EMovieScenePlayerStatus::Playing || Params.Context.IsPreRoll()
		|| Values[Params.TriggerIndex].IsEmpty())
	{
		return;
	}
	// A sequence that lives inside a component reports to that component. Otherwise the component
	// is looked up on the widget the sequence is played on.
	UVessaWidgetAnimationComponent* Component = GetTypedOuter<UVessaWidgetAnimationComponent>();
	if (!Component)
	{
		UVessaWidget* Widget = Cast<UVessaWidget>(State->GetPlaybackContext());
		Component = Widget ? Widget->GetComponent<UVessaWidgetAnimationComponent>() : nullptr;
	}
	if (Component)
	{
		Component->BroadcastAnimationEvent(FName(*Values[Params.TriggerIndex]));
	}
}

UMovieSceneSection* UVessaUIAnimEventTrack::CreateNewSection()
{
	return NewObject<UVessaUIAnimEventSection>(this, NAME_None, RF_Transactional);
}

const TArray<UMovieSceneSection*> UVessaUIAnimEventTrack::GetAllSections() const
{
	TArray<UMovieSceneSection*> Result;
	for (const TObjectPtr<UMovieSceneSection>& Section : Sections)
	{
		// Leaves out null entries, so callers can use the returned sections without a check.
		if (Section)
		{
			Result.Add(Section.Get());
		}
	}
	return Result;
}

// UI sequence track -------------------------------------------------------------------------------

namespace VessaUI
{
// Registers the component type and the system together on first use; later calls return the same
// id.
UE::MovieScene::TComponentTypeID<FUISequenceRootOperand> GetUISequenceComponent()
{
	static UE::MovieScene::TComponentTypeID<FUISequenceRootOperand> Component;
	static std::once_flag Once;
	std::call_once(Once, [] {
		// CopyToChildren also puts the operand on the entities made per bound object, which is why
		// OnRun has to skip those.
		Component = UE::MovieScene::FComponentRegistry::Get().NewComponentType<FUISequenceRootOperand>(TEXT("VessaUI Sequence"),
			UE::MovieScene::EComponentTypeFlags::CopyToChildren);
		UMovieSceneEntitySystemLinker::RegisterSystemClass(UVessaUISequenceSystem::StaticClass());
	});
	return Component;
}
}

UMovieSceneSection* UVessaUISequenceTrack::CreateNewSection()
{
	return NewObject<UVessaUISequenceSection>(this, NAME_None, RF_Transactional);
}

void UVessaUISequenceSection::ImportEntityImpl(UMovieSceneEntitySystemLinker* EntityLinker, const UE::MovieScene::FMovieSceneEntityImportParams& Params,
	UE::MovieScene::FImportedEntity* OutImportedEntity)
{
	using namespace UE::MovieScene;
	const FSequenceInstance* Instance = EntityLinker ? EntityLinker->FindInstance(Params.InstanceHandle) : nullptr;
	if (!Instance)
	{
		return;
	}
	const UVessaUISequence* Nested = Cast<UVessaUISequence>(GetSequence());
	// Without a valid root binding there is nothing to redirect, and the section is imported as an
	// ordinary sub-sequence.
	if (Nested && Nested->RootBindingGuid.IsValid() && OutImportedEntity)
	{
		const FGuid ParentBinding = Params.GetObjectBindingID();
		// The nested sequence's id is local to its parent; accumulating it gives the id as seen
		// from the root, under which bindings are resolved.
		const VessaUI::FUISequenceRootOperand Operand{Nested->RootBindingGuid, Instance->SequenceID.AccumulateParentID(GetSequenceID())};
		// Both values are captured by copy, so the builder depends on neither the section nor
		// Params.
		OutImportedEntity->AddBuilder([ParentBinding, Operand](FEntity& Entity) {
			if (ParentBinding.IsValid())
			{
				Entity.Add(FBuiltInComponentTypes::Get()->GenericObjectBinding, ParentBinding);
			}
			Entity.Add(VessaUI::GetUISequenceComponent(), Operand);
		});
	}
	Super::ImportEntityImpl(EntityLinker, Params, OutImportedEntity);
}

UVessaUISequenceSystem::UVessaUISequenceSystem()
{
	// Overrides have to be in place before the nested sequence's bindings are resolved, hence the
	// early phase.
	Phase = UE::MovieScene::ESystemPhase::Spawn;
	// The class default object runs no entities, and skipping it keeps the component registry out
	// of class construction.
	if (!HasAnyFlags(RF_ClassDefaultObject))
	{
		RelevantComponent = VessaUI::GetUISequenceComponent();
	}
}

void UVessaUISequenceSystem::OnRun()
{
	using namespace UE::MovieScene;
	UMovieSceneEntitySystemLinker& Linker = *GetLinker();
	const FBuiltInComponentTypes* Builtins = FBuiltInComponentTypes::Get();
	const TComponentTypeID<VessaUI::FUISequenceRootOperand> Component = VessaUI::GetUISequenceComponent();
	if (!Linker.HasAnyEntityWith(Component))
	{
		return;
	}
	Linker.ForEachEntity({Component, Builtins->GenericObjectBinding, Builtins->InstanceHandle}, [&](FEntity& Entity) {
		const bool bLink = Entity.Has(Builtins->Tags.NeedsLink);
		const bool bUnlink = Entity.Has(Builtins->Tags.NeedsUnlink);
		// Work is done when an entity arrives or leaves, and on the parent entity alone. Its
		// children carry copies of the operand and would repeat the same override.
		if ((!bLink && !bUnlink) || Entity.Parent.IsValid())
		{
			return;
		}
		const FSequenceInstance* Instance = Linker.FindInstance(*Entity.Get(Builtins->InstanceHandle));
		IStaticBindingOverridesPlaybackCapability* Overrides =
			Instance && Instance->SharedPlaybackState ? Instance->SharedPlaybackState->FindCapability<IStaticBindingOverridesPlaybackCapability>() : nullptr;
		if (!Overrides)
		{
			return;
		}
		const VessaUI::FUISequenceRootOperand& Operand = *Entity.Get(Component);
		// The override's source is the nested sequence's root binding; its target, on link, is the
		// binding of the track in the parent sequence. Objects bound to the parent's widget thus
		// serve as the root of the nested animation.
		const FMovieSceneEvaluationOperand In(Operand.SequenceID, Operand.RootBindingGuid);
		if (bLink)
		{
			Overrides->AddBindingOverride(In, FMovieSceneEvaluationOperand(Instance->SequenceID, *Entity.Get(Builtins->GenericObjectBinding)));
		}
		else
		{
			// Removal needs the source alone, which is rebuilt from the same operand that was used
			// to add it.
			Overrides->RemoveBindingOverride(In);
		}
	});
}
