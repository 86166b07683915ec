/*
 * Gives Blueprints handle queries and an asynchronous play node. The two factory functions of the
 * proxy lead to Start, which plays the animation, fills the handle and then either watches the
 * component for the end of that play or schedules Finished at once. HandlePlayerFinished picks out
 * the watched play, and ScheduleBroadcast delivers Finished from the core ticker, outside the
 * caller's stack. BeginDestroy takes back whatever is still registered.
 */
#include "Animation/VessaUIAnimationLibrary.h"
#include "Animation/VessaUIAnimationPlayCallbackProxy.h"
#include "Animation/VessaWidgetAnimationComponent.h"

#include "UserWidget/VessaUserWidget.h"

bool UVessaUIAnimationLibrary::EqualAnimationHandles(const FVessaUIAnimationHandle& A, const FVessaUIAnimationHandle& B)
{
	return A == B;
}

// A handle counts as valid only while its player lives, has an owning component, and that
// component still reports the handle as active.
bool UVessaUIAnimationLibrary::IsAnimationHandleValid(const FVessaUIAnimationHandle& Handle)
{
	const UVessaWidgetAnimationPlayer* Player = Handle.GetPlayer();
	const UVessaWidgetAnimationComponent* Component = IsValid(Player) ? Player->GetOwningComponent() : nullptr;
	return Component && Component->IsHandleActive(Handle);
}

UMovieSceneSequence* UVessaUIAnimationLibrary::GetAnimationFromHandle(const FVessaUIAnimationHandle& Handle)
{
	// Dereferencing the player needs no further check, because IsAnimationHandleValid has just
	// passed it.
	return IsAnimationHandleValid(Handle) ? Handle.GetPlayer()->GetSequence() : nullptr;
}

// Play proxy --------------------------------------------------------------------------------------

UVessaUIAnimationPlayCallbackProxy* UVessaUIAnimationPlayCallbackProxy::NewPlayAnimationProxyObject(FVessaUIAnimationHandle& Result, UVessaWidget* Widget,
	UMovieSceneSequence* Animation, float StartAtTime, int32 NumLoopsToPlay, EVessaUIAnimationPlayMode PlayMode, float PlaybackSpeed)
{
	return Start(Result, Widget, Animation, StartAtTime, TOptional<float>(), NumLoopsToPlay, PlayMode, PlaybackSpeed);
}

UVessaUIAnimationPlayCallbackProxy* UVessaUIAnimationPlayCallbackProxy::NewPlayAnimationTimeRangeProxyObject(FVessaUIAnimationHandle& Result,
	UVessaWidget* Widget, UMovieSceneSequence* Animation, float StartAtTime, float EndAtTime, int32 NumLoopsToPlay, EVessaUIAnimationPlayMode PlayMode,
	float PlaybackSpeed)
{
	// An end time of zero or less means that no end was given: 2.5 limits the range, 0 plays as
	// NewPlayAnimationProxyObject does.
	return Start(Result, Widget, Animation, StartAtTime, EndAtTime > 0.0f ? TOptional<float>(EndAtTime) : TOptional<float>(), NumLoopsToPlay, PlayMode,
		PlaybackSpeed);
}

UVessaUIAnimationPlayCallbackProxy* UVessaUIAnimationPlayCallbackProxy::Start(FVessaUIAnimationHandle& Result, UVessaWidget* Widget,
	UMovieSceneSequence* Animation, float StartAtTime, TOptional<float> EndAtTime, int32 NumLoopsToPlay, EVessaUIAnimationPlayMode PlayMode,
	float PlaybackSpeed)
{
	// Kept alive by the calling frame only: whoever waits on Finished holds the proxy.
	UVessaUIAnimationPlayCallbackProxy* Proxy = NewObject<UVessaUIAnimationPlayCallbackProxy>(GetTransientPackage(), NAME_None, RF_StrongRefOnFrame);
	// Cleared first, so that a null widget or one without an animation component yields an empty
	// handle and not the caller's old one.
	Result = FVessaUIAnimationHandle();
	if (UVessaUserWidget* User = Cast<UVessaUserWidget>(Widget))
	{
		Result = EndAtTime.IsSet() ? User->PlayAnimationTimeRange(Animation, StartAtTime, EndAtTime.GetValue(), NumLoopsToPlay, PlayMode, PlaybackSpeed, false)
								   : User->PlayAnimation(Animation, StartAtTime, NumLoopsToPlay, PlayMode, PlaybackSpeed, false);
	}
	else if (IsValid(Widget))
	{
		if (UVessaWidgetAnimationComponent* Component = Widget->GetComponent<UVessaWidgetAnimationComponent>())
		{
			Result = Component->PlayInternal(Animation, StartAtTime, EndAtTime, NumLoopsToPlay, PlayMode, PlaybackSpeed, false);
		}
	}
	if (!Proxy)
	{
		return nullptr;
	}
	UVessaWidgetAnimationPlayer* Player = Result.GetPlayer();
	UVessaWidgetAnimationComponent* Component = IsValid(Player) ? Player->GetOwningComponent() : nullptr;
	// A play that did not start, or was already over when the call returned, will send no later
	// notice. The listener is therefore added only for a play that is running or paused; otherwise
	// Finished is scheduled directly, so a waiting graph still continues.
	if (IsValid(Component) && Component->IsHandleActive(Result) && (Player->IsPlaying() || Player->IsPaused()))
	{
		Proxy->WatchedComponent = Component;
		Proxy->WatchedPlayer = Player;
		// A player alone does not identify a play; the serial tells this play from another one on
		// the same player.
		Proxy->WatchedSerial = Result.GetSerial();
		Proxy->ListenerHandle = Component->OnPlayerFinished.AddUObject(Proxy, &UVessaUIAnimationPlayCallbackProxy::HandlePlayerFinished);
	}
	else
	{
		Proxy->ScheduleBroadcast();
	}
	return Proxy;
}

void UVessaUIAnimationPlayCallbackProxy::HandlePlayerFinished(FVessaUIAnimationHandle Handle)
{
	// The component's delegate reports the end of its other plays too, and those are ignored.
	if (Handle.GetPlayer() != WatchedPlayer.Get() || Handle.GetSerial() != WatchedSerial)
	{
		return;
	}
	if (UVessaWidgetAnimationComponent* Component = WatchedComponent.Get())
	{
		// The proxy waits for one end only, so it stops listening before it schedules the
		// broadcast.
		Component->OnPlayerFinished.Remove(ListenerHandle);
	}
	ListenerHandle.Reset();
	ScheduleBroadcast();
}

void UVessaUIAnimationPlayCallbackProxy::ScheduleBroadcast()
{
	// A broadcast is already on its way; a second ticker would fire Finished twice.
	if (PendingBroadcast)
	{
		return;
	}
	// Through the core ticker, so that Finished never arrives inside the component's own
	// finished notices.
	PendingBroadcast = FTSTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateWeakLambda(this, [this](float) {
		// Cleared before the broadcast, so the proxy no longer counts as pending while listeners
		// run.
		PendingBroadcast.reset();
		Finished.Broadcast();
		// Returning false removes the ticker after this one call.
		return false;
	}));
}

void UVessaUIAnimationPlayCallbackProxy::BeginDestroy()
{
	// The proxy can be collected before the tick or before the animation ends, so both
	// registrations are undone here.
	if (PendingBroadcast)
	{
		FTSTicker::RemoveTicker(PendingBroadcast);
		PendingBroadcast.reset();
	}
	if (UVessaWidgetAnimationComponent* Component = WatchedComponent.Get(); Component && ListenerHandle.IsValid())
	{
		Component->OnPlayerFinished.Remove(ListenerHandle);
	}
	Super::BeginDestroy();
}
