/*
 * Holds the authored data of one sequence as plain arrays and values that a player or editor reads
 * and changes. Bindings and possessables are keyed by GUID, and a track is added either under such
 * a GUID or at the root. Frame numbers count in tick resolution and are converted to the display
 * rate for playback. The setters for the range and the rates go through MarkAsChanged, which
 * renews Signature so that a holder of an older signature can see the difference.
 */
#pragma once
// A movie scene: the playback range, its frame rates and clock, object bindings with their
// tracks, root tracks, a camera-cut track and spawnables.
#include "CoreMinimal.h"
#include "MovieSceneFrameTypes.h"
#include "MovieSceneTrack.h"

UENUM(EUpdateClockSource, uint8, MovieScene, Tick, Platform, Audio, RelativeTimecode, Timecode, PlayEveryFrame, Custom)

struct FMovieSceneBinding
{
	USTRUCT_BODY(FMovieSceneBinding, MovieScene)

	UPROPERTY(ObjectGuid)
	FGuid ObjectGuid;
	UPROPERTY(BindingName)
	FString BindingName;
	UPROPERTY(Tracks, CPF_Instanced)
	TArray<TObjectPtr<UMovieSceneTrack>> Tracks;
};

struct FMovieScenePossessable
{
	USTRUCT_BODY(FMovieScenePossessable, MovieScene)

	UPROPERTY(Guid)
	FGuid Guid;
	UPROPERTY(Name)
	FString Name;
	UPROPERTY(ParentGuid)
	FGuid ParentGuid;
};

struct FMovieSceneSpawnable
{
	USTRUCT_BODY(FMovieSceneSpawnable, MovieScene)

	UPROPERTY(Guid)
	FGuid Guid;
	UPROPERTY(Name)
	FString Name;
};

class UMovieScene : public UObject
{
	UCLASS_BODY(UMovieScene, UObject, MovieScene)

public:
	UMovieScene();

	// Rebuilt from the stored bounds and returned by value, so changing the result leaves the
	// scene as it was.
	TRange<FFrameNumber> GetPlaybackRange() const { return PlaybackRange.Get(); }
	void SetPlaybackRange(const TRange<FFrameNumber>& Range) { PlaybackRange.Set(Range); MarkAsChanged(); }
	// The range is half-open: Start 10 with Duration 50 gives 10 up to but excluding 60, so 59 is
	// the last whole frame. Duration counts ticks, not display frames.
	void SetPlaybackRange(FFrameNumber Start, int32 Duration) { SetPlaybackRange(TRange<FFrameNumber>(Start, Start + Duration)); }
	FFrameRate GetTickResolution() const { return TickResolution; }
	FFrameRate GetDisplayRate() const { return DisplayRate; }
	// Stored frame numbers are not rescaled. A range of 60000 ticks lasts 1 second at 60000/1 but
	// 2.5 seconds once the rate is 24000/1.
	void SetTickResolutionDirectly(FFrameRate Rate) { TickResolution = Rate; MarkAsChanged(); }
	void SetDisplayRate(FFrameRate Rate) { DisplayRate = Rate; MarkAsChanged(); }
	EUpdateClockSource GetClockSource() const { return ClockSource; }
	void SetClockSource(EUpdateClockSource Source) { ClockSource = Source; }
	const FGuid& GetSignature() const { return Signature; }
	// The GUID carries no order, so two signatures can be compared for equality but not for which
	// is newer.
	void MarkAsChanged() { Signature = FGuid::NewGuid(); }

	// Bindings.
	FGuid AddPossessable(const FString& Name, UClass* Class);
	const TArray<FMovieSceneBinding>& GetBindings() const { return ObjectBindings; }
	// Edits through this reference leave Signature alone, so call MarkAsChanged after them. Adding
	// elements may reallocate the array and invalidate pointers to its bindings.
	TArray<FMovieSceneBinding>& GetBindings() { return ObjectBindings; }
	FMovieSceneBinding* FindBinding(const FGuid& Guid);
	const TArray<FMovieScenePossessable>& GetPossessables() const { return Possessables; }
	bool RemovePossessable(const FGuid& Guid);
	int32 GetSpawnableCount() const { return Spawnables.Num(); }
	// Each call makes a fresh GUID, so spawnables with equal names stay distinct. No entry is
	// added to ObjectBindings here.
	void AddSpawnable(const FString& Name) { FMovieSceneSpawnable S; S.Guid = FGuid::NewGuid(); S.Name = Name; Spawnables.Add(S); }

	// Tracks.
	UMovieSceneTrack* AddTrack(TSubclassOf<UMovieSceneTrack> TrackClass, const FGuid& ObjectGuid);
	// The cast relies on the untyped overload creating exactly the class it is passed; a null
	// result stays null.
	template <typename TrackType>
	TrackType* AddTrack(const FGuid& ObjectGuid) { return static_cast<TrackType*>(AddTrack(TrackType::StaticClass(), ObjectGuid)); }
	UMovieSceneTrack* AddTrack(TSubclassOf<UMovieSceneTrack> TrackClass);
	template <typename TrackType>
	TrackType* AddTrack() { return static_cast<TrackType*>(AddTrack(TrackType::StaticClass())); }
	const TArray<TObjectPtr<UMovieSceneTrack>>& GetTracks() const { return Tracks; }
	UMovieSceneTrack* GetCameraCutTrack() const { return CameraCutTrack; }
	void SetCameraCutTrack(UMovieSceneTrack* Track) { CameraCutTrack = Track; }
	// Every section of every binding track, root track and the camera-cut track.
	TArray<UMovieSceneSection*> GetAllSections() const;

private:
	UPROPERTY(PlaybackRange)
	FMovieSceneFrameRange PlaybackRange;
	// With the defaults, one display frame spans 60000 / 30 = 2000 ticks.
	UPROPERTY(TickResolution)
	FFrameRate TickResolution{60000, 1};
	UPROPERTY(DisplayRate)
	FFrameRate DisplayRate{30, 1};
	UPROPERTY(ClockSource)
	EUpdateClockSource ClockSource = EUpdateClockSource::Tick;
	UPROPERTY(Signature)
	FGuid Signature;
	UPROPERTY(Possessables)
	TArray<FMovieScenePossessable> Possessables;
	UPROPERTY(Spawnables)
	TArray<FMovieSceneSpawnable> Spawnables;
	UPROPERTY(ObjectBindings)
	TArray<FMovieSceneBinding> ObjectBindings;
	UPROPERTY(Tracks, CPF_Instanced)
	TArray<TObjectPtr<UMovieSceneTrack>> Tracks;
	UPROPERTY(CameraCutTrack, CPF_Instanced)
	TObjectPtr<UMovieSceneTrack> CameraCutTrack;
};
