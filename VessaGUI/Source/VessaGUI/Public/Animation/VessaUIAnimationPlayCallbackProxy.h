#pragma once
// The object behind the latent "play animation" node: it starts an animation on a widget, hands
// back the handle at once and raises Finished on a frame after the instance has ended (or at
// once on the next frame when it never ran).
#include "CoreMinimal.h"
#include "Animation/VessaWidgetAnimationPlayer.h"
#include "Animation/VessaUIAnimationTypes.h"
#include "Containers/Ticker.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

class UVessaWidget;
class UVessaWidgetAnimationComponent;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FVessaUIAnimationResult);

class UVessaUIAnimationPlayCallbackProxy : public UObject
{
	UCLASS_BODY(UVessaUIAnimationPlayCallbackProxy, UObject, VessaGUI)

public:
	UFUNCTION(NewPlayAnimationProxyObject, FUNC_BlueprintCallable, "Result", "Widget", "Animation", "StartAtTime=0.000000", "NumLoopsToPlay=1", "PlayMode=Forward", "PlaybackSpeed=1.000000")
	static UVessaUIAnimationPlayCallbackProxy* NewPlayAnimationProxyObject(FVessaUIAnimationHandle& Result, UVessaWidget* Widget, UMovieSceneSequence* Animation,
		float StartAtTime = 0.0f, int32 NumLoopsToPlay = 1, EVessaUIAnimationPlayMode PlayMode = EVessaUIAnimationPlayMode::Forward, float PlaybackSpeed = 1.0f);
	UFUNCTION(NewPlayAnimationTimeRangeProxyObject, FUNC_BlueprintCallable, "Result", "Widget", "Animation", "StartAtTime=0.000000", "EndAtTime=0.000000", "NumLoopsToPlay=1", "PlayMode=Forward",
		"PlaybackSpeed=1.000000")
	static UVessaUIAnimationPlayCallbackProxy* NewPlayAnimationTimeRangeProxyObject(FVessaUIAnimationHandle& Result, UVessaWidget* Widget,
		UMovieSceneSequence* Animation, float StartAtTime = 0.0f, float EndAtTime = 0.0f, int32 NumLoopsToPlay = 1,
		EVessaUIAnimationPlayMode PlayMode = EVessaUIAnimationPlayMode::Forward, float PlaybackSpeed = 1.0f);

	void BeginDestroy() override;

	UPROPERTY(Finished, CPF_BlueprintAssignable)
	FVessaUIAnimationResult Finished;

private:
	static UVessaUIAnimationPlayCallbackProxy* Start(FVessaUIAnimationHandle& Result, UVessaWidget* Widget, UMovieSceneSequence* Animation, float StartAtTime,
		TOptional<float> EndAtTime, int32 NumLoopsToPlay, EVessaUIAnimationPlayMode PlayMode, float PlaybackSpeed);
	void HandlePlayerFinished(FVessaUIAnimationHandle Handle);
	void ScheduleBroadcast();

	TWeakObjectPtr<UVessaWidgetAnimationComponent> WatchedComponent;
	TWeakObjectPtr<UVessaWidgetAnimationPlayer> WatchedPlayer;
	int32 WatchedSerial = 0;
	FDelegateHandle ListenerHandle;
	FTSTicker::FDelegateHandle PendingBroadcast;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Core/VessaWidget.h"
