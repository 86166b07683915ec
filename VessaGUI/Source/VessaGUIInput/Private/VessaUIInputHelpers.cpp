/*
 * Plays a flat 2D sound in a widget's world, silently skipped outside game worlds or without a
 * valid sound, and climbs from a widget to the closest one active in its hierarchy, or null.
 */
#include "VessaUIInputHelpers.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Kismet/GameplayStatics.h"
#include "Sound/SoundBase.h"

namespace VessaUI
{
void PlayUISound(const UVessaWidget* Widget, USoundBase* Sound)
{
	UWorld* World = Widget ? Widget->GetWorld() : nullptr;
	if (!IsValid(Sound) || !IsValid(World) || !World->IsGameWorld())
	{
		return;
	}
	UGameplayStatics::PlaySound2D(World, Sound, 1.f, 1.f, 0.f);
}

UVessaWidget* FindNearestActiveWidget(UVessaWidget* Widget)
{
	for (UVessaWidget* W = Widget; W; W = W->GetParent())
	{
		if (IsValid(W) && W->GetWidgetActiveInHierarchy())
		{
			return W;
		}
	}
	return nullptr;
}
}
