/*
 * Stores a sequence's bindings and tracks, and turns a binding's id into live objects. A lookup
 * starts in FSharedPlaybackState::FindBoundObjects, which applies overrides, then asks either a
 * custom resolver or the sequence concerned. The sequence passes the request to its binding
 * references, which resolve each entry through a custom binding or by finding an object from its
 * locator path. Results are appended to the caller's array, which is not cleared on the way.
 */
#include "MovieScene.h"
#include "MovieSceneBindingReferences.h"
#include "MovieSceneSequence.h"
#include "EntitySystem/MovieScenePlaybackCapabilities.h"
#include "UObject/UObjectGlobals.h"

UMovieScene::UMovieScene()
{
	// The upper bound is exclusive, so 0 to 0 is an empty range: a new movie scene has no frames
	// to play.
	PlaybackRange.Set(TRange<FFrameNumber>(FFrameNumber(0), FFrameNumber(0)));
}

FGuid UMovieScene::AddPossessable(const FString& Name, UClass* Class)
{
	(void)Class;
	FMovieScenePossessable Possessable;
	Possessable.Guid = FGuid::NewGuid();
	Possessable.Name = Name;
	Possessables.Add(Possessable);
	FMovieSceneBinding Binding;
	// The shared id is the only link between a possessable and its binding, so both entries must
	// be added and removed together.
	Binding.ObjectGuid = Possessable.Guid;
	Binding.BindingName = Name;
	ObjectBindings.Add(Binding);
	MarkAsChanged();
	return Possessable.Guid;
}

FMovieSceneBinding* UMovieScene::FindBinding(const FGuid& Guid)
{
	for (FMovieSceneBinding& Binding : ObjectBindings)
	{
		if (Binding.ObjectGuid == Guid)
		{
			// This points into the ObjectBindings array; adding or removing a binding can move the
			// elements and leave the pointer dangling.
			return &Binding;
		}
	}
	return nullptr;
}

bool UMovieScene::RemovePossessable(const FGuid& Guid)
{
	bool bRemoved = false;
	// Walking backwards keeps the remaining indices right, as RemoveAt shifts down only the
	// entries already visited.
	for (int32 Index = Possessables.Num() - 1; Index >= 0; --Index)
	{
		if (Possessables[Index].Guid == Guid)
		{
			Possessables.RemoveAt(Index);
			bRemoved = true;
		}
	}
	for (int32 Index = ObjectBindings.Num() - 1; Index >= 0; --Index)
	{
		if (ObjectBindings[Index].ObjectGuid == Guid)
		{
			// The binding's track list goes with it.
			ObjectBindings.RemoveAt(Index);
		}
	}
	MarkAsChanged();
	return bRemoved;
}

UMovieSceneTrack* UMovieScene::AddTrack(TSubclassOf<UMovieSceneTrack> TrackClass, const FGuid& ObjectGuid)
{
	FMovieSceneBinding* Binding = FindBinding(ObjectGuid);
	if (!Binding || !TrackClass.Get())
	{
		return nullptr;
	}
	// The movie scene is the track's outer, even though the binding lists it.
	UMovieSceneTrack* Track = NewObject<UMovieSceneTrack>(this, TrackClass.Get(), NAME_None, RF_Transactional);
	if (Track)
	{
		Binding->Tracks.Add(Track);
		MarkAsChanged();
	}
	return Track;
}

UMovieSceneTrack* UMovieScene::AddTrack(TSubclassOf<UMovieSceneTrack> TrackClass)
{
	if (!TrackClass.Get())
	{
		return nullptr;
	}
	UMovieSceneTrack* Track = NewObject<UMovieSceneTrack>(this, TrackClass.Get(), NAME_None, RF_Transactional);
	if (Track)
	{
		Tracks.Add(Track);
		MarkAsChanged();
	}
	return Track;
}

TArray<UMovieSceneSection*> UMovieScene::GetAllSections() const
{
	TArray<UMovieSceneSection*> Result;
	// Empty or dying tracks are skipped, so an unset camera cut track adds nothing. Sections come
	// out in the order bindings, unbound tracks, camera cut.
	auto AddTrackSections = [&Result](const UMovieSceneTrack* Track) {
		if (IsValid(Track))
		{
			Result.Append(Track->GetAllSections());
		}
	};
	for (const FMovieSceneBinding& Binding : ObjectBindings)
	{
		for (const TObjectPtr<UMovieSceneTrack>& Track : Binding.Tracks)
		{
			AddTrackSections(Track.Get());
		}
	}
	for (const TObjectPtr<UMovieSceneTrack>& Track : Tracks)
	{
		AddTrackSections(Track.Get());
	}
	AddTrackSections(CameraCutTrack.Get());
	return Result;
}

// Sequences -----------------------------------------------------------------------------------------

void UMovieSceneSequence::LocateBoundObjects(const FGuid& ObjectId, const FMovieSceneBindingResolveContext& ResolveContext,
	const TSharedPtr<UE::MovieScene::FSharedPlaybackState>& SharedPlaybackState, TArray<UObject*>& OutObjects) const
{
	const FMovieSceneBindingReferences* References = GetBindingReferences();
	if (!References)
	{
		return;
	}
	TSharedPtr<UE::MovieScene::FSharedPlaybackState> State = SharedPlaybackState;
	if (!State)
	{
		// A caller without playback state gets a temporary one with this sequence as its root,
		// because custom bindings need a state to resolve against.
		State = MakeShared<UE::MovieScene::FSharedPlaybackState>(const_cast<UMovieSceneSequence*>(this), ResolveContext.Context);
	}
	FMovieSceneBindingResolveParams Params;
	Params.Sequence = const_cast<UMovieSceneSequence*>(this);
	Params.ObjectBindingID = ObjectId;
	Params.SequenceID = ResolveContext.SequenceID;
	Params.Context = ResolveContext.Context;
	References->ResolveBinding(Params, State.ToSharedRef(), OutObjects);
}

// Binding references --------------------------------------------------------------------------------

void FMovieSceneBindingReferences::AddBinding(const FGuid& ID, const FString& Locator, uint32 ResolveFlags)
{
	FMovieSceneBindingReference Reference;
	Reference.ID = ID;
	Reference.Locator = Locator;
	Reference.ResolveFlags = ResolveFlags;
	int32 Index = 0;
	// Stops at the first larger id, so the new entry lands after those with an equal id. With ids
	// 1, 3, 3, a new 3 goes to index 3 and a new 2 to index 1. Entries of one id thus keep the
	// order they were added in, which is what BindingIndex counts.
	while (Index < SortedReferences.Num() && !(ID < SortedReferences[Index].ID))
	{
		++Index;
	}
	SortedReferences.Insert(Reference, Index);
}

void FMovieSceneBindingReferences::AddOrReplaceBinding(const FGuid& ID, UMovieSceneCustomBinding* CustomBinding, int32 BindingIndex)
{
	int32 Seen = 0;
	for (FMovieSceneBindingReference& Reference : SortedReferences)
	{
		// Seen goes up only when the id matches, so BindingIndex counts within this id. For ids A,
		// B, B, index 1 of B is the third entry.
		if (Reference.ID == ID && Seen++ == BindingIndex)
		{
			Reference.CustomBinding = CustomBinding;
			// A reference resolves by custom binding or by locator, so the old path is dropped.
			Reference.Locator.Reset();
			return;
		}
	}
	AddBinding(ID, FString());
	// The entry just added is the last one of its id, so searching from the end meets it first.
	for (int32 Index = SortedReferences.Num() - 1; Index >= 0; --Index)
	{
		if (SortedReferences[Index].ID == ID && !SortedReferences[Index].CustomBinding)
		{
			SortedReferences[Index].CustomBinding = CustomBinding;
			return;
		}
	}
}

void FMovieSceneBindingReferences::RemoveBinding(const FGuid& ID)
{
	for (int32 Index = SortedReferences.Num() - 1; Index >= 0; --Index)
	{
		if (SortedReferences[Index].ID == ID)
		{
			SortedReferences.RemoveAt(Index);
		}
	}
}

UObject* FMovieSceneBindingReferences::ResolveLocator(const FMovieSceneBindingReference& Reference, UObject* Context)
{
	if (Reference.Locator.IsEmpty())
	{
		return nullptr;
	}
	// A leading slash marks a full object path, which needs no context. Other locators are
	// relative: "Door" with a context at /Game/M.M is looked up as /Game/M.M.Door. Either way only
	// objects already in memory are found; nothing is loaded.
	if (Reference.Locator.StartsWith(TEXT("/")))
	{
		return StaticFindObject(UObject::StaticClass(), nullptr, *Reference.Locator);
	}
	return Context ? StaticFindObject(UObject::StaticClass(), nullptr, *(Context->GetPathName() + TEXT(".") + Reference.Locator)) : nullptr;
}

void FMovieSceneBindingReferences::RemoveObjects(const FGuid& ID, const TArray<UObject*>& Objects, UObject* Context)
{
	for (int32 Index = SortedReferences.Num() - 1; Index >= 0; --Index)
	{
		const FMovieSceneBindingReference& Reference = SortedReferences[Index];
		if (Reference.ID == ID && !Reference.CustomBinding && Objects.Contains(ResolveLocator(Reference, Context)))
		{
			SortedReferences.RemoveAt(Index);
		}
	}
}

void FMovieSceneBindingReferences::RemoveInvalidObjects(const FGuid& ID, UObject* Context)
{
	for (int32 Index = SortedReferences.Num() - 1; Index >= 0; --Index)
	{
		const FMovieSceneBindingReference& Reference = SortedReferences[Index];
		// An object that is not loaded counts as invalid too, as does a relative locator when
		// Context is null. Custom bindings have no locator to test and are kept.
		if (Reference.ID == ID && !Reference.CustomBinding && !IsValid(ResolveLocator(Reference, Context)))
		{
			SortedReferences.RemoveAt(Index);
		}
	}
}

void FMovieSceneBindingReferences::ResolveBinding(const FMovieSceneBindingResolveParams& Params,
	const TSharedRef<UE::MovieScene::FSharedPlaybackState>& State, TArray<UObject*>& OutObjects) const
{
	int32 BindingIndex = 0;
	for (const FMovieSceneBindingReference& Reference : SortedReferences)
	{
		if (Reference.ID != Params.ObjectBindingID)
		{
			continue;
		}
		UObject* Found = nullptr;
		if (Reference.CustomBinding)
		{
			Found = Reference.CustomBinding->ResolveBinding(Params, BindingIndex, State).Object;
		}
		else
		{
			Found = ResolveLocator(Reference, Params.Context);
		}
		if (IsValid(Found))
		{
			OutObjects.Add(Found);
		}
		// Counts entries that resolved to nothing as well, so a custom binding receives its fixed
		// position within the id: if the second of three fails, the third still gets index 2.
		++BindingIndex;
	}
}

TArray<const FMovieSceneBindingReference*> FMovieSceneBindingReferences::GetReferences(const FGuid& ID) const
{
	TArray<const FMovieSceneBindingReference*> Result;
	for (const FMovieSceneBindingReference& Reference : SortedReferences)
	{
		if (Reference.ID == ID)
		{
			Result.Add(&Reference);
		}
	}
	return Result;
}

// Shared playback state -----------------------------------------------------------------------------

namespace UE::MovieScene
{
FSharedPlaybackState::FSharedPlaybackState(UMovieSceneSequence* InRootSequence, UObject* InPlaybackContext)
	: RootSequence(InRootSequence), PlaybackContext(InPlaybackContext)
{
}

UMovieSceneSequence* FSharedPlaybackState::GetRootSequence() const
{
	return static_cast<UMovieSceneSequence*>(RootSequence.Get());
}

void FSharedPlaybackState::SetSubSequence(FMovieSceneSequenceID SequenceID, UMovieSceneSequence* Sequence)
{
	SubSequences.Add(SequenceID, Sequence);
}

UMovieSceneSequence* FSharedPlaybackState::FindSequence(FMovieSceneSequenceID SequenceID) const
{
	if (SequenceID == MovieSceneSequenceID::Root)
	{
		return GetRootSequence();
	}
	const TWeakObjectPtr<UObject>* Found = SubSequences.Find(SequenceID);
	// Sub-sequences are held weakly, so one that has been destroyed yields null, just like an
	// unknown id.
	return Found ? static_cast<UMovieSceneSequence*>(Found->Get()) : nullptr;
}

void FSharedPlaybackState::FindBoundObjects(const FGuid& Binding, FMovieSceneSequenceID SequenceID, TArray<UObject*>& OutObjects) const
{
	FMovieSceneEvaluationOperand Operand(SequenceID, Binding);
	// Overrides may chain (a nested sequence inside a nested sequence); a bounded walk keeps a
	// cycle of overrides from hanging the evaluation.
	for (int32 Hop = 0; Hop < 16 && BindingOverrides; ++Hop)
	{
		const FMovieSceneEvaluationOperand* Override = BindingOverrides->GetBindingOverride(Operand);
		if (!Override)
		{
			break;
		}
		// An override replaces both sequence and binding id, so it can lead into another sequence.
		// After 16 hops the operand reached last is used.
		Operand = *Override;
	}
	// A resolver replaces the sequence lookup entirely, but it receives the operand after
	// overrides.
	if (Resolver)
	{
		Resolver(Operand.ObjectBindingID, Operand.SequenceID, OutObjects);
		return;
	}
	if (UMovieSceneSequence* Sequence = FindSequence(Operand.SequenceID))
	{
		FMovieSceneBindingResolveContext Context;
		Context.Context = PlaybackContext.Get();
		Context.SequenceID = Operand.SequenceID;
		// Passing this state on lets nested lookups share it instead of creating a temporary one.
		// AsShared requires that a shared pointer already owns this object.
		Sequence->LocateBoundObjects(Operand.ObjectBindingID, Context,
			const_cast<FSharedPlaybackState*>(this)->AsShared(), OutObjects);
	}
}
}
