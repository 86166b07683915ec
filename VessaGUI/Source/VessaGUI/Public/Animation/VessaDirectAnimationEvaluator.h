#pragma once
// Direct evaluation: a widget animation made only of plain property tracks is evaluated by its
// player straight from the channels, without the entity system. Animated objects are kept as
// raw pointers across frames, trusted while the object-deletion epoch stands still; the
// setters are found once per class; and one frame's identical channel evaluations across
// players are shared through a small table.
#include "CoreMinimal.h"
#include "Evaluation/MovieScenePlayback.h"
#include "TrackInstancePropertyBindings.h"
#include "UObject/WeakObjectPtr.h"

class UMovieSceneSection;
class UMovieSceneSequence;
class UVessaWidgetAnimationPlayer;
struct FMovieSceneFloatChannel;
struct FMovieSceneDoubleChannel;
struct FMovieSceneBoolChannel;

enum class EVessaDirectTrackKind : uint8
{
	Float = 0,
	Double = 1,
	Bool = 2,
	Rotator = 3,
	DoubleVector = 4,
	FloatVector = 5,
	Color = 6,
};

// How a property holds its value; the same numbering as the engine's property value kinds.
using EVessaAnimatedValueKind = UE::MovieScene::EPropertyValueKind;

struct FVessaDirectPropertyTrack
{
	FGuid ObjectBindingId;
	EVessaDirectTrackKind Kind = EVessaDirectTrackKind::Float;
	TWeakObjectPtr<UMovieSceneSection> Section;
	TSharedPtr<FTrackInstancePropertyBindings> PropertyBindings;
	bool bTopLevel = true;
	EVessaAnimatedValueKind ValueKind = EVessaAnimatedValueKind::None;
	bool bValueKindVerified = false;

	// The native setter shortcut: the property and the class it was found on, and the last
	// object written with whether its class matched.
	FProperty* SetterProperty = nullptr;
	const UClass* SetterClass = nullptr;
	const UObject* LastWritten = nullptr;
	bool bLastWrittenMatched = false;

	bool bChannelsPrepared = false;
	const FMovieSceneFloatChannel* FloatChannels[4] = {};
	const FMovieSceneDoubleChannel* DoubleChannels[4] = {};
	const FMovieSceneBoolChannel* BoolChannel = nullptr;
	int32 NumFloatChannels = 0;
	int32 NumDoubleChannels = 0;
	int32 FloatOffsets[4] = {};
	int32 DoubleOffsets[4] = {};
	int32 BoolOffset = 0;
	FGuid SectionSignature;

	TArray<TWeakObjectPtr<UObject>> BoundObjects;
	bool bResolvedOnce = false;
	UObject* KeptHost = nullptr;
	UObject* KeptBoundObject = nullptr;
	int64 KeptEpoch = 0;

	struct FObjectRecord
	{
		TWeakObjectPtr<UObject> Key;
		UE::MovieScene::FIntermediateValue Initial;
	};
	TOptional<FObjectRecord> FastRecord;
	TArray<FObjectRecord> Records;
};

class VESSAGUI_API FVessaDirectAnimationEvaluator
{
public:
	// None when the sequence does not qualify (root, camera-cut or spawnable content, another
	// track class, more than one active section, easing, a short section, a blend type).
	static TSharedPtr<FVessaDirectAnimationEvaluator> Build(UMovieSceneSequence* Sequence);

	bool IsBuiltFor(const UMovieSceneSequence* Sequence) const;
	// Writes every entry's value at Time (in the tick resolution); false when the evaluation
	// cannot go on here and the engine should take over.
	bool Evaluate(UVessaWidgetAnimationPlayer& Player, const FFrameTime& Time);
	// Keep-state forgets the values before animation; restore-state writes them back first.
	void Release(bool bRestore);

	bool IsEvaluating() const { return bEvaluating; }
	bool HasApplied() const { return bApplied; }
	FFrameRate GetTickResolution() const { return TickResolution; }
	const TArray<FVessaDirectPropertyTrack>& GetTracks() const { return Tracks; }

private:
	bool PrepareChannels(FVessaDirectPropertyTrack& Track);
	void FindObjects(UVessaWidgetAnimationPlayer& Player, FVessaDirectPropertyTrack& Track, TArray<UObject*, TInlineAllocator<4>>& Out);
	bool DecideValueKind(FVessaDirectPropertyTrack& Track, UObject& Object);
	void Write(FVessaDirectPropertyTrack& Track, UObject& Object, const UE::MovieScene::FIntermediateValue& Value);

	TWeakObjectPtr<UMovieSceneSequence> Sequence;
	FGuid Signature;
	FFrameRate TickResolution;
	TArray<FVessaDirectPropertyTrack> Tracks;
	bool bEvaluating = false;
	bool bStopRequested = false;
	bool bApplied = false;
};

// Per-frame memo of channel evaluations, 64 slots, game thread only.
namespace VessaUI::ChannelValueCache
{
VESSAGUI_API bool EvaluateFloat(const FMovieSceneFloatChannel& Channel, const FGuid& Signature, int32 Offset, const FFrameTime& Time, float& Out);
VESSAGUI_API bool EvaluateDouble(const FMovieSceneDoubleChannel& Channel, const FGuid& Signature, int32 Offset, const FFrameTime& Time, double& Out);
VESSAGUI_API uint32 SlotFor(const void* Channel, const FGuid& Signature, int32 Offset);
}
