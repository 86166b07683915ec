/*
 * Starts the tween it holds, on Awake if bPlayOnStart is set, and stops it on destruction; without
 * one it does nothing.
 */
#include "Library/VessaUIPlayTweenComponent.h"

void UVessaUIPlayTweenComponent::Play()
{
	if (IsValid(PlayTween))
	{
		PlayTween->Start();
	}
}

void UVessaUIPlayTweenComponent::Stop()
{
	if (IsValid(PlayTween))
	{
		PlayTween->Stop();
	}
}

void UVessaUIPlayTweenComponent::Awake()
{
	Super::Awake();
	if (bPlayOnStart)
	{
		Play();
	}
}

void UVessaUIPlayTweenComponent::OnDestroy()
{
	Stop();
	Super::OnDestroy();
}
