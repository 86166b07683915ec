// A level sequence actor's player keeps what its bindings found until a binding is invalidated.
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "LevelSequenceActor.h"
#include "MovieScene.h"
#include "MovieSceneSequencePlayer.h"
#include "Tracks/MovieScenePropertyTrack.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

class ULevelSequenceTestTarget : public UObject
{
	UCLASS_BODY(ULevelSequenceTestTarget, UObject, MovieSceneTests)

public:
	UPROPERTY(Level)
	float Level = 0.0f;
};

namespace
{
// A world with a level sequence that raises the Level of the object "Late" below the world, an
// object that does not exist yet, from 0 to 2 over two seconds.
struct FLevelSequenceWorld
{
	FLevelSequenceWorld()
	{
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("LevelSequenceWorld%d"), ++Serial)));
		World->BeginPlay();
		Sequence = NewObject<ULevelSequence>(World);
		UMovieScene* Scene = Sequence->MovieScene;
		Scene->SetTickResolutionDirectly(FFrameRate(60000, 1));
		Scene->SetDisplayRate(FFrameRate(30, 1));
		Scene->SetPlaybackRange(FFrameNumber(0), 120000);
		Guid = Scene->AddPossessable(TEXT("Late"), ULevelSequenceTestTarget::StaticClass());
		Sequence->BindingReferences.AddBinding(Guid, TEXT("Late"));
		UMovieSceneFloatTrack* Track = Scene->AddTrack<UMovieSceneFloatTrack>(Guid);
		Track->SetPropertyNameAndPath(FName(TEXT("Level")), TEXT("Level"));
		auto* Section = static_cast<UMovieSceneFloatSection*>(Track->AddNewSection());
		Section->SetRange(TRange<FFrameNumber>(FFrameNumber(0), FFrameNumber(120000)));
		Section->FloatCurve.AddLinearKey(FFrameNumber(0), 0.0f);
		Section->FloatCurve.AddLinearKey(FFrameNumber(120000), 2.0f);
	}
	~FLevelSequenceWorld() { World->DestroyWorld(false); }
	void Frames(int32 Count)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			++GFrameCounter;
			World->Tick(LEVELTICK_All, 0.1f);
		}
	}
	ULevelSequenceTestTarget* MakeLate() { return NewObject<ULevelSequenceTestTarget>(World, FName(TEXT("Late"))); }

	UWorld* World = nullptr;
	ULevelSequence* Sequence = nullptr;
	FGuid Guid;
};
}

TEST(LevelSequenceActor, ItsPlayerKeepsWhatABindingFoundUntilTheBindingIsInvalidated)
{
	FLevelSequenceWorld W;
	ALevelSequenceActor* Actor = W.World->SpawnActor<ALevelSequenceActor>();
	ASSERT_NE(Actor, nullptr);
	ULevelSequencePlayer* Player = Actor->GetSequencePlayer();
	ASSERT_NE(Player, nullptr);
	EXPECT_EQ(Player->GetSequence(), nullptr) << "no sequence yet";
	Actor->SetSequence(W.Sequence);
	EXPECT_EQ(Player->GetSequence(), W.Sequence);
	EXPECT_EQ(Player->GetPlaybackContext(), W.World);
	Player->Play();
	W.Frames(2);
	EXPECT_TRUE(Player->State.GetObjectCache(MovieSceneSequenceID::Root).IsCached(W.Guid)) << "the empty answer is kept too";

	// Made after the binding was looked for: the player keeps its empty answer.
	ULevelSequenceTestTarget* Late = W.MakeLate();
	W.Frames(2);
	EXPECT_EQ(Late->Level, 0.0f);
	Player->State.Invalidate(W.Guid, MovieSceneSequenceID::Root);
	W.Frames(1);
	EXPECT_NEAR(Late->Level, 0.5f, 1e-3);
	TArray<UObject*> Found;
	Player->LocateBoundObjects(W.Guid, MovieSceneSequenceID::Root, Found);
	EXPECT_EQ(Found, TArray<UObject*>{Late});

	// A new sequence starts with nothing kept.
	Actor->SetSequence(NewObject<ULevelSequence>(W.World));
	EXPECT_FALSE(Player->State.GetObjectCache(MovieSceneSequenceID::Root).IsCached(W.Guid));
}
