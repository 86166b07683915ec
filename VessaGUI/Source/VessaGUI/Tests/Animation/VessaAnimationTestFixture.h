#pragma once
// A real world with a widget tree and an animation component, and animations built in code:
// the movie scene runs at 30/1 over [0, 60), 2 s, with one binding found by its helper path and
// linear keys on the bound widget's RenderOpacity from 0 to 1.
#include "Animation/VessaWidgetAnimation.h"
#include "Animation/VessaWidgetAnimationComponent.h"
#include "Containers/Ticker.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaWidget.h"
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "Tracks/MovieScenePropertyTrack.h"
#include "UserWidget/VessaUserWidget.h"

namespace VessaAnimationTests
{
// Sets an integer console variable for the scope of a test.
struct FScopedCVar
{
	FScopedCVar(const TCHAR* Name, int32 Value) : Variable(IConsoleManager::Get().FindConsoleVariable(Name))
	{
		Previous = Variable->GetInt();
		PreviousFlags = Variable->GetFlags();
		Variable->Set(Value);
	}
	// Who set it last goes back too, so the variable reads as never changed.
	~FScopedCVar()
	{
		Variable->Set(Previous);
		Variable->SetFlags(PreviousFlags);
	}
	IConsoleVariable* Variable;
	int32 Previous = 0;
	EConsoleVariableFlags PreviousFlags = ECVF_Default;
};

struct FAnimationWorld
{
	FAnimationWorld()
	{
		static int32 Serial = 0;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("AnimationWorld%d"), ++Serial)));
		World->BeginPlay();
		Root = NewObject<UVessaWidget>(World);
		Root->SetDisplayName(TEXT("Root"));
		Target = NewObject<UVessaWidget>(World);
		Target->SetDisplayName(TEXT("Target"));
		Root->AddChild(Target);
		Component = Root->AddComponent<UVessaWidgetAnimationComponent>();
	}
	~FAnimationWorld() { World->DestroyWorld(false); }

	UVessaWidgetAnimation* MakeOpacityAnimation(const TCHAR* Name, UVessaWidget* Bound = nullptr, UVessaWidgetAnimationComponent* Owner = nullptr)
	{
		Owner = Owner ? Owner : Component;
		Bound = Bound ? Bound : Target;
		UVessaWidgetAnimation* Animation = NewObject<UVessaWidgetAnimation>(Owner, FName(Name));
		UMovieScene* Scene = Animation->MovieScene;
		Scene->SetTickResolutionDirectly(FFrameRate(30, 1));
		Scene->SetDisplayRate(FFrameRate(30, 1));
		Scene->SetPlaybackRange(FFrameNumber(0), 60);
		const FGuid Guid = Scene->AddPossessable(Bound->GetDisplayName(), UVessaWidget::StaticClass());
		Animation->BindPossessableObject(Guid, *Bound, Owner->GetWidget());
		UMovieSceneFloatTrack* Track = Scene->AddTrack<UMovieSceneFloatTrack>(Guid);
		Track->SetPropertyNameAndPath(FName(TEXT("RenderOpacity")), TEXT("RenderOpacity"));
		Section = static_cast<UMovieSceneFloatSection*>(Track->AddNewSection());
		Section->SetRange(TRange<FFrameNumber>(FFrameNumber(0), FFrameNumber(60)));
		Section->FloatCurve.AddLinearKey(FFrameNumber(0), 0.0f);
		Section->FloatCurve.AddLinearKey(FFrameNumber(60), 1.0f);
		Owner->SequenceArray.Add(Animation);
		return Animation;
	}

	// One engine frame: the frame counter, the world (its tick managers and tickers), the core ticker.
	void Frame(float Delta = 0.1f)
	{
		++GFrameCounter;
		World->Tick(LEVELTICK_All, Delta);
		FTSTicker::GetCoreTicker().Tick(Delta);
	}
	void Frames(int32 Count, float Delta = 0.1f)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Frame(Delta);
		}
	}

	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaWidget* Target = nullptr;
	UVessaWidgetAnimationComponent* Component = nullptr;
	UMovieSceneFloatSection* Section = nullptr;
};
}
