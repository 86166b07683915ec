/*
 * Plays a sequence by evaluating its property channels directly and writing the results to the
 * bound objects. Build accepts a sequence made of plain property tracks and returns null for one
 * it cannot handle; IsBuiltFor tells whether a built evaluator still matches its sequence.
 * Evaluate then goes track by track: it prepares the channels, finds the objects, records the
 * value an object had before its first write, and writes the channel values over that record.
 * Release ends the run, and restores the recorded values if asked. Float and double channels are
 * read through a small value cache shared by the evaluators on the game thread.
 */
#include "Animation/VessaDirectAnimationEvaluator.h"
#include "Animation/VessaWidgetAnimationPlayer.h"

#include "Channels/MovieSceneBoolChannel.h"
#include "Channels/MovieSceneDoubleChannel.h"
#include "Channels/MovieSceneFloatChannel.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaWidget.h"
#include "CoreGlobals.h"
#include "Hash/CityHash.h"
#include "MovieScene.h"
#include "MovieSceneSequence.h"
#include "Tasks/Task.h"
#include "Tracks/MovieScenePropertyTrack.h"

using UE::MovieScene::EPropertyValueKind;
using UE::MovieScene::FIntermediateValue;

// Channel value cache -----------------------------------------------------------------------------

namespace
{
// One remembered channel result. It answers a request only when channel identity, offset, engine
// frame, frame time and signature all match.
struct FCacheSlot
{
	// With a valid signature, Signature and Offset identify the channel and Channel stays null;
	// with an invalid one, the channel's address does.
	FGuid Signature;
	const void* Channel = nullptr;
	int32 Offset = -1;
	// The start value, like the offset of -1, keeps an unused slot from passing for a stored
	// result.
	uint64 EngineFrame = ~0ull;
	int32 Frame = 0;
	float SubFrame = 0.0f;
	double Value = 0.0;
	// Failure is cached too: a channel that gave no value is not asked again for the same time in
	// this frame.
	bool bHasValue = false;
};

// Direct-mapped: a channel has one possible slot, and two channels that land on it overwrite each
// other. That costs a new evaluation but gives no wrong value, since the whole key is compared.
// Touched on the game thread alone, hence no lock.
FCacheSlot GCache[64];

// Returns what Channel.Evaluate returned. Values are stored as double, which holds a float
// exactly, so float and double channels can share the slots.
template <typename ValueType, typename ChannelType>
bool EvaluateCached(const ChannelType& Channel, const FGuid& Signature, int32 Offset, const FFrameTime& Time, ValueType& Out)
{
	if (!IsInGameThread())
	{
		// Other threads bypass the shared slots, which have no synchronisation.
		return Channel.Evaluate(Time, Out);
	}
	// Copies of one section share a signature, so their channels share slots: the same curve
	// asked at the same time by many players is evaluated once a frame.
	const void* Key = Signature.IsValid() ? nullptr : static_cast<const void*>(&Channel);
	FCacheSlot& Slot = GCache[VessaUI::ChannelValueCache::SlotFor(&Channel, Signature, Offset)];
	if (Slot.Offset == Offset && Slot.Channel == Key && Slot.EngineFrame == GFrameCounter && Slot.Frame == Time.GetFrame().Value
		&& Slot.SubFrame == Time.GetSubFrame() && Slot.Signature == Signature)
	{
		Out = static_cast<ValueType>(Slot.Value);
		return Slot.bHasValue;
	}
	ValueType Value{};
	const bool bHas = Channel.Evaluate(Time, Value);
	Slot.Signature = Signature;
	Slot.Channel = Key;
	Slot.Offset = Offset;
	Slot.EngineFrame = GFrameCounter;
	Slot.Frame = Time.GetFrame().Value;
	Slot.SubFrame = Time.GetSubFrame();
	Slot.Value = static_cast<double>(Value);
	Slot.bHasValue = bHas;
	Out = Value;
	return bHas;
}
}

namespace VessaUI::ChannelValueCache
{
// Gives an index from 0 to 63 for the 64 slots of GCache. The mask needs a power of two, so the
// array size and both masks must change together.
uint32 SlotFor(const void* Channel, const FGuid& Signature, int32 Offset)
{
	if (!Signature.IsValid())
	{
		// Without a signature nothing is shared between copies, so the address alone picks the
		// slot.
		return PointerHash(Channel) & 63u;
	}
	const uint32 H = static_cast<uint32>(CityHash64(reinterpret_cast<const char*>(&Signature), sizeof(FGuid)));
	// The offset is mixed in so that channels of one section spread out. For H = 0, offset 8 gives
	// 0x9E3779C1 and slot 1, offset 16 gives 0x9E3779C9 and slot 9.
	return (H ^ (static_cast<uint32>(Offset) + 0x9E3779B9u + (H >> 2))) & 63u;
}

bool EvaluateFloat(const FMovieSceneFloatChannel& Channel, const FGuid& Signature, int32 Offset, const FFrameTime& Time, float& Out)
{
	return EvaluateCached(Channel, Signature, Offset, Time, Out);
}

bool EvaluateDouble(const FMovieSceneDoubleChannel& Channel, const FGuid& Signature, int32 Offset, const FFrameTime& Time, double& Out)
{
	return EvaluateCached(Channel, Signature, Offset, Time, Out);
}
}

// Building ----------------------------------------------------------------------------------------

namespace
{
// True when the section reaches over the whole playback range. An open end of the section covers
// that side; an open end of the playback range needs an open section end. For playback [0, 100), a
// section [0, 100) passes and [10, 100) fails, because 10 <= 0 is false.
bool CoversPlayback(const TRange<FFrameNumber>& Section, const TRange<FFrameNumber>& Playback)
{
	using namespace UE::MovieScene;
	const bool bLower = !Section.HasLowerBound() || (Playback.HasLowerBound() && DiscreteInclusiveLower(Section) <= DiscreteInclusiveLower(Playback));
	const bool bUpper = !Section.HasUpperBound() || (Playback.HasUpperBound() && DiscreteExclusiveUpper(Section) >= DiscreteExclusiveUpper(Playback));
	return bLower && bUpper;
}

// Finds the track's kind and the section class that belongs to it. Out and OutSectionClass are
// left untouched when it returns false.
bool KindOf(const UMovieSceneTrack& Track, EVessaDirectTrackKind& Out, UClass*& OutSectionClass)
{
	const UClass* Class = Track.GetClass();
	const struct
	{
		UClass* Track;
		UClass* Section;
		EVessaDirectTrackKind Kind;
	} Table[] = {
		{UMovieSceneFloatTrack::StaticClass(), UMovieSceneFloatSection::StaticClass(), EVessaDirectTrackKind::Float},
		{UMovieSceneDoubleTrack::StaticClass(), UMovieSceneDoubleSection::StaticClass(), EVessaDirectTrackKind::Double},
		{UMovieSceneBoolTrack::StaticClass(), UMovieSceneBoolSection::StaticClass(), EVessaDirectTrackKind::Bool},
		{UMovieSceneRotatorTrack::StaticClass(), UMovieSceneRotatorSection::StaticClass(), EVessaDirectTrackKind::Rotator},
		{UMovieSceneDoubleVectorTrack::StaticClass(), UMovieSceneDoubleVectorSection::StaticClass(), EVessaDirectTrackKind::DoubleVector},
		{UMovieSceneFloatVectorTrack::StaticClass(), UMovieSceneFloatVectorSection::StaticClass(), EVessaDirectTrackKind::FloatVector},
		{UMovieSceneColorTrack::StaticClass(), UMovieSceneColorSection::StaticClass(), EVessaDirectTrackKind::Color},
	};
	for (const auto& Row : Table)
	{
		// Exact class comparison: a subclass may evaluate differently, so it gets no kind and
		// Build gives up on the sequence.
		if (Row.Track == Class)
		{
			Out = Row.Kind;
			OutSectionClass = Row.Section;
			return true;
		}
	}
	return false;
}
}

// Returns an evaluator, or null as soon as one thing in the sequence is beyond direct evaluation.
// It is all or nothing: no sequence is evaluated half here and half elsewhere.
TSharedPtr<FVessaDirectAnimationEvaluator> FVessaDirectAnimationEvaluator::Build(UMovieSceneSequence* InSequence)
{
	UMovieScene* Scene = InSequence ? InSequence->GetMovieScene() : nullptr;
	// Tracks without a binding, camera cuts and spawnables have no counterpart in the property
	// loop below.
	if (!Scene || Scene->GetTracks().Num() > 0 || Scene->GetCameraCutTrack() || Scene->GetSpawnableCount() > 0)
	{
		return nullptr;
	}
	const TRange<FFrameNumber> Playback = Scene->GetPlaybackRange();
	TSharedPtr<FVessaDirectAnimationEvaluator> Evaluator = MakeShared<FVessaDirectAnimationEvaluator>();
	for (const FMovieSceneBinding& Binding : Scene->GetBindings())
	{
		for (const TObjectPtr<UMovieSceneTrack>& TrackPtr : Binding.Tracks)
		{
			UMovieSceneTrack* Track = TrackPtr.Get();
			if (!Track || Track->IsEvalDisabled())
			{
				// A disabled track has no effect on playback, so it is passed over before its kind
				// can reject the sequence.
				continue;
			}
			EVessaDirectTrackKind Kind;
			UClass* SectionClass = nullptr;
			if (!KindOf(*Track, Kind, SectionClass))
			{
				return nullptr;
			}
			UMovieSceneSection* Active = nullptr;
			for (UMovieSceneSection* Section : Track->GetAllSections())
			{
				if (Section && Section->IsActive())
				{
					if (Active)
					{
						// Two active sections would need blending or switching over time; an entry
						// holds a single section.
						return nullptr;
					}
					Active = Section;
				}
			}
			if (!Active)
			{
				continue;
			}
			const UMovieSceneFloatSection* FloatSection = Cast<UMovieSceneFloatSection>(Active);
			const FOptionalMovieSceneBlendType Blend = Active->GetBlendType();
			// What remains is one section that applies its channels unchanged over the whole
			// range: no channel overrides, no relative or additive blending, no easing and no gap
			// in which the property would be left alone. An unset blend type is accepted like
			// Absolute.
			if (Active->GetClass() != SectionClass || (FloatSection && FloatSection->HasChannelOverrides())
				|| (Blend.IsValid() && Blend.Get() != EMovieSceneBlendType::Absolute) || Active->Easing.GetEaseInDuration() != 0
				|| Active->Easing.GetEaseOutDuration() != 0 || !CoversPlayback(Active->GetRange(), Playback))
			{
				return nullptr;
			}
			// The static cast holds because KindOf has matched the exact class against a table of
			// property tracks.
			const UMovieScenePropertyTrack* PropertyTrack = static_cast<const UMovieScenePropertyTrack*>(Track);
			FVessaDirectPropertyTrack& Entry = Evaluator->Tracks.AddDefaulted_GetRef();
			Entry.ObjectBindingId = Binding.ObjectGuid;
			Entry.Kind = Kind;
			Entry.Section = Active;
			Entry.PropertyBindings = MakeShared<FTrackInstancePropertyBindings>(PropertyTrack->GetPropertyName(), PropertyTrack->GetPropertyPath().ToString());
			Entry.bTopLevel = PropertyTrack->GetPropertyBinding().IsTopLevel();
		}
	}
	// Nothing to animate, for example when the tracks are disabled or have no active section.
	if (Evaluator->Tracks.Num() == 0)
	{
		return nullptr;
	}
	Evaluator->Sequence = InSequence;
	// Signature and tick resolution are a snapshot that IsBuiltFor compares later, so an edited
	// sequence is noticed.
	Evaluator->Signature = Scene->GetSignature();
	Evaluator->TickResolution = Scene->GetTickResolution();
	return Evaluator;
}

bool FVessaDirectAnimationEvaluator::IsBuiltFor(const UMovieSceneSequence* InSequence) const
{
	const UMovieScene* Scene = InSequence ? InSequence->GetMovieScene() : nullptr;
	return Scene && Sequence.Get() == InSequence && Signature == Scene->GetSignature() && TickResolution == Scene->GetTickResolution();
}

// Evaluation --------------------------------------------------------------------------------------

bool FVessaDirectAnimationEvaluator::PrepareChannels(FVessaDirectPropertyTrack& Track)
{
	// Checked on each call, before the flag: the channel pointers kept below point into the
	// section and must not be used without it.
	UMovieSceneSection* Section = Track.Section.Get();
	if (!Section)
	{
		return false;
	}
	if (Track.bChannelsPrepared)
	{
		return Track.NumFloatChannels + Track.NumDoubleChannels + (Track.BoolChannel ? 1 : 0) > 0;
	}
	Track.bChannelsPrepared = true;
	const FMovieSceneChannelProxy& Proxy = Section->GetChannelProxy();
	for (const FMovieSceneChannelProxyEntry& Entry : Proxy.GetEntries())
	{
		// At most four channels of each number type are taken, matching the four components of an
		// intermediate value. Proxy order decides the component, so the first channel drives
		// component 0.
		if (Entry.ChannelTypeName == FMovieSceneFloatChannel::StaticChannelTypeName() && Track.NumFloatChannels < 4)
		{
			Track.FloatOffsets[Track.NumFloatChannels] = Entry.Offset;
			Track.FloatChannels[Track.NumFloatChannels++] = static_cast<const FMovieSceneFloatChannel*>(Entry.Channel);
		}
		else if (Entry.ChannelTypeName == FMovieSceneDoubleChannel::StaticChannelTypeName() && Track.NumDoubleChannels < 4)
		{
			Track.DoubleOffsets[Track.NumDoubleChannels] = Entry.Offset;
			Track.DoubleChannels[Track.NumDoubleChannels++] = static_cast<const FMovieSceneDoubleChannel*>(Entry.Channel);
		}
		else if (Entry.ChannelTypeName == FMovieSceneBoolChannel::StaticChannelTypeName())
		{
			Track.BoolOffset = Entry.Offset;
			Track.BoolChannel = static_cast<const FMovieSceneBoolChannel*>(Entry.Channel);
		}
	}
	// The signature becomes part of the cache key, which lets copies of this section share
	// evaluated values.
	Track.SectionSignature = Section->GetSignature();
	return Track.NumFloatChannels + Track.NumDoubleChannels + (Track.BoolChannel ? 1 : 0) > 0;
}

// Fills Out with the objects the track drives, trying the cheapest source first: the kept host,
// the object kept for the current deletion epoch, the weak list, and last a new lookup through the
// player.
void FVessaDirectAnimationEvaluator::FindObjects(UVessaWidgetAnimationPlayer& Player, FVessaDirectPropertyTrack& Track, TArray<UObject*, TInlineAllocator<4>>& Out)
{
	// Used while kept pointers are being verified, to compare them with what a lookup finds now.
	const auto FreshFirst = [&Player, &Track]() -> UObject* {
		TArray<UObject*> Fresh;
		Player.LocateBoundObjects(Track.ObjectBindingId, MovieSceneSequenceID::Root, Fresh);
		return Fresh.Num() > 0 ? Fresh[0] : nullptr;
	};
	if (Track.KeptHost)
	{
		if (VessaGUI::IsVerifyingKeptPointers())
		{
			VessaGUI::VerifyKeptPointer(Track.KeptHost, FreshFirst(), TEXT("an animated property's host"));
		}
		Out.Add(Track.KeptHost);
		return;
	}
	const int64 Epoch = VessaGUI::GetObjectDeletionEpoch();
	// The raw pointer is trusted only while the deletion epoch is the one it was stored under.
	// Epoch 0 does not count, so the weak list is used then.
	if (Track.KeptBoundObject && Epoch != 0 && Track.KeptEpoch == Epoch)
	{
		if (VessaGUI::IsVerifyingKeptPointers())
		{
			VessaGUI::VerifyKeptPointer(Track.KeptBoundObject, FreshFirst(), TEXT("an animated property's bound object"));
		}
		Out.Add(Track.KeptBoundObject);
		return;
	}
	bool bFresh = !Track.bResolvedOnce;
	if (Track.bResolvedOnce)
	{
		for (const TWeakObjectPtr<UObject>& Weak : Track.BoundObjects)
		{
			UObject* Object = Weak.Get();
			if (!Object)
			{
				// One dead object makes the whole list stale; the binding is looked up again
				// instead of running on with the rest.
				bFresh = true;
				break;
			}
			Out.Add(Object);
		}
	}
	if (bFresh)
	{
		// Drops the live objects the loop above had added before it met the dead one, which would
		// otherwise appear twice.
		Out.Reset();
		TArray<UObject*> Located;
		Player.LocateBoundObjects(Track.ObjectBindingId, MovieSceneSequenceID::Root, Located);
		Track.BoundObjects.Reset();
		for (UObject* Object : Located)
		{
			Track.BoundObjects.Add(Object);
			Out.Add(Object);
		}
		Track.bResolvedOnce = true;
		// A binding that resolves to the player's own playback context and nothing else is kept
		// without an epoch.
		if (Located.Num() == 1 && Located[0] == Player.GetPlaybackContext())
		{
			Track.KeptHost = Located[0];
		}
	}
	// Keeping a raw pointer is limited to a single widget or UI behaviour. For other objects, or
	// several at once, the next call goes through the weak list.
	if (!Track.KeptHost && Out.Num() == 1 && (Out[0]->IsA<UVessaWidget>() || Out[0]->IsA<UVessaUIBehaviour>()))
	{
		Track.KeptBoundObject = Out[0];
		Track.KeptEpoch = VessaGUI::EnsureObjectDeletionTracking();
	}
	else
	{
		Track.KeptBoundObject = nullptr;
	}
}

// Checks that the property on the object can take this track's values, and remembers its kind and
// setter. PrepareChannels must have run, since vector kinds are told apart by channel count.
bool FVessaDirectAnimationEvaluator::DecideValueKind(FVessaDirectPropertyTrack& Track, UObject& Object)
{
	FProperty* Property = Track.PropertyBindings->GetProperty(Object);
	const EPropertyValueKind Kind = UE::MovieScene::GetPropertyValueKind(Property);
	bool bFits = false;
	switch (Track.Kind)
	{
	case EVessaDirectTrackKind::Float:
	// Float and double tracks both fit either width, since the value is held in between as an
	// intermediate value.
	case EVessaDirectTrackKind::Double: bFits = Kind == EPropertyValueKind::Float || Kind == EPropertyValueKind::Double; break;
	case EVessaDirectTrackKind::Bool: bFits = Kind == EPropertyValueKind::Bool; break;
	case EVessaDirectTrackKind::Rotator: bFits = Kind == EPropertyValueKind::Rotator; break;
	case EVessaDirectTrackKind::DoubleVector:
		// The number of channels must equal the size of the vector: three double channels fit a
		// Vector3d but not a Vector2d.
		bFits = (Track.NumDoubleChannels == 2 && Kind == EPropertyValueKind::Vector2d) || (Track.NumDoubleChannels == 3 && Kind == EPropertyValueKind::Vector3d)
			|| (Track.NumDoubleChannels == 4 && Kind == EPropertyValueKind::Vector4d);
		break;
	case EVessaDirectTrackKind::FloatVector:
		bFits = (Track.NumFloatChannels == 2 && Kind == EPropertyValueKind::Vector2f) || (Track.NumFloatChannels == 3 && Kind == EPropertyValueKind::Vector3f)
			|| (Track.NumFloatChannels == 4 && Kind == EPropertyValueKind::Vector4f);
		break;
	case EVessaDirectTrackKind::Color: bFits = Kind == EPropertyValueKind::LinearColor || Kind == EPropertyValueKind::Color; break;
	}
	if (!bFits)
	{
		return false;
	}
	Track.ValueKind = Kind;
	Track.bValueKindVerified = true;
	// The direct setter call is for properties that sit on the object itself. A nested path goes
	// through the property bindings.
	if (Track.bTopLevel && Property->HasSetter())
	{
		Track.SetterProperty = Property;
		Track.SetterClass = Object.GetClass();
	}
	return true;
}

// Puts one value on the object, through the property's native setter where possible and through
// the property bindings otherwise.
void FVessaDirectAnimationEvaluator::Write(FVessaDirectPropertyTrack& Track, UObject& Object, const FIntermediateValue& Value)
{
	if (Track.SetterProperty && Track.ValueKind != EPropertyValueKind::Bool)
	{
		// The class comparison is remembered for the last object, so a track with one target
		// compares classes once. The setter is called only on objects of the class it was found
		// on.
		if (Track.LastWritten != &Object)
		{
			Track.LastWritten = &Object;
			Track.bLastWrittenMatched = Object.GetClass() == Track.SetterClass;
		}
		if (Track.bLastWrittenMatched)
		{
			// CallSetter reads the value from memory, so it is first laid out here in the
			// property's own type. The widest kind accepted by DecideValueKind, a Vector4d, takes
			// 32 of the 64 bytes.
			alignas(16) uint8 Storage[64] = {};
			UE::MovieScene::WritePropertyValue(Track.ValueKind, Value, Storage);
			Track.SetterProperty->CallSetter(&Object, Storage);
			return;
		}
	}
	Track.PropertyBindings->SetCurrentValue(Object, Value);
}

// Writes the values for Time to the bound objects. Returns false only when a property does not fit
// its track and nothing has been applied yet, so the caller can still choose another way to play.
bool FVessaDirectAnimationEvaluator::Evaluate(UVessaWidgetAnimationPlayer& Player, const FFrameTime& Time)
{
	// Marks the evaluator as running, so that a Release made from inside a written setter can ask
	// the loop to stop. The destructor puts the flag back on each way out.
	struct FScope
	{
		FVessaDirectAnimationEvaluator& Self;
		bool bPrevious;
		FScope(FVessaDirectAnimationEvaluator& In) : Self(In), bPrevious(In.bEvaluating)
		{
			Self.bEvaluating = true;
			Self.bStopRequested = false;
		}
		~FScope()
		{
			Self.bEvaluating = bPrevious;
			Self.bStopRequested = false;
		}
	} Scope(*this);

	for (int32 TrackIndex = 0; TrackIndex < Tracks.Num(); ++TrackIndex)
	{
		FVessaDirectPropertyTrack& Track = Tracks[TrackIndex];
		if (!PrepareChannels(Track))
		{
			continue;
		}
		TArray<UObject*, TInlineAllocator<4>> Objects;
		FindObjects(Player, Track, Objects);
		for (UObject* Object : Objects)
		{
			if (!Object)
			{
				continue;
			}
			FVessaDirectPropertyTrack::FObjectRecord* Record = nullptr;
			// FastRecord is a copy of the first record made, which spares the search in the common
			// case of one object.
			if (Track.FastRecord.IsSet() && Track.FastRecord.GetValue().Key.Get() == Object)
			{
				Record = &Track.FastRecord.GetValue();
			}
			else
			{
				Record = Track.Records.FindByPredicate([Object](const FVessaDirectPropertyTrack::FObjectRecord& R) { return R.Key.Get() == Object; });
			}
			if (!Record)
			{
				if (!Track.bValueKindVerified && !DecideValueKind(Track, *Object))
				{
					if (!bApplied)
					{
						return false;
					}
					// Something has already been applied, so the run goes on and this object alone
					// is skipped.
					continue;
				}
				FVessaDirectPropertyTrack::FObjectRecord Added;
				Added.Key = Object;
				// Must happen before the first write: this is the value that Release restores. An
				// object whose value cannot be read is not animated.
				if (!Track.PropertyBindings->GetCurrentValue(*Object, Added.Initial))
				{
					continue;
				}
				Track.Records.Add(Added);
				if (!Track.FastRecord.IsSet())
				{
					Track.FastRecord = Added;
				}
				Record = &Track.Records.Last();
			}
			// Starts from the initial value, not from the last one written, so a component without
			// a channel value keeps what it had before the animation. If a colour's alpha channel
			// alone gives a value, red, green and blue stay as recorded.
			FIntermediateValue Value = Record->Initial;
			bool bBool = false;
			if (Track.BoolChannel && Track.BoolChannel->Evaluate(Time, bBool))
			{
				Value.Bool = bBool ? 1 : 0;
			}
			else
			{
				// Components are filled in channel order, floats before doubles. Three double
				// channels set components 0 to 2 and leave component 3 alone; a channel without a
				// value still uses up its place.
				int32 Component = 0;
				for (int32 Index = 0; Index < Track.NumFloatChannels && Component < 4; ++Index, ++Component)
				{
					float Out = 0.0f;
					if (VessaUI::ChannelValueCache::EvaluateFloat(*Track.FloatChannels[Index], Track.SectionSignature, Track.FloatOffsets[Index], Time, Out))
					{
						Value.Components[Component] = Out;
					}
				}
				for (int32 Index = 0; Index < Track.NumDoubleChannels && Component < 4; ++Index, ++Component)
				{
					double Out = 0.0;
					if (VessaUI::ChannelValueCache::EvaluateDouble(*Track.DoubleChannels[Index], Track.SectionSignature, Track.DoubleOffsets[Index], Time, Out))
					{
						Value.Components[Component] = Out;
					}
				}
			}
			Write(Track, *Object, Value);
			bApplied = true;
			// The write ran foreign code that may have called Release and emptied the records.
			// Going on would record and animate the remaining objects again.
			if (bStopRequested)
			{
				return true;
			}
		}
	}
	return true;
}

// Forgets the recorded values, after writing them back when bRestore is set. The evaluator keeps
// its tracks and channels and can be evaluated again, which records new initial values.
void FVessaDirectAnimationEvaluator::Release(bool bRestore)
{
	for (FVessaDirectPropertyTrack& Track : Tracks)
	{
		if (bRestore)
		{
			for (const FVessaDirectPropertyTrack::FObjectRecord& Record : Track.Records)
			{
				// Objects destroyed in the meantime are passed over.
				if (UObject* Object = Record.Key.Get())
				{
					Write(Track, *Object, Record.Initial);
				}
			}
		}
		Track.Records.Reset();
		Track.FastRecord.Reset();
	}
	bApplied = false;
	if (bEvaluating)
	{
		// Called from within Evaluate, for instance by a setter: the loop there ends after the
		// current write.
		bStopRequested = true;
	}
}
