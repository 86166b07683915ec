/*
 * Passes a console variable change on to one shared delegate, at once on the game thread or queued
 * to it from any other thread.
 */
#include "Core/VessaSmallTextSettings.h"

#include "Async/Async.h"
#include "Tasks/Task.h"

namespace VessaGUI
{
FVessaOnSmallTextSettingsChanged& GetOnSmallTextSettingsChanged()
{
	static FVessaOnSmallTextSettingsChanged Notice;
	return Notice;
}

void BroadcastSmallTextSettingsChanged()
{
	GetOnSmallTextSettingsChanged().Broadcast();
}

void HandleSmallTextSettingsChanged(IConsoleVariable*)
{
	if (IsInGameThread())
	{
		BroadcastSmallTextSettingsChanged();
		return;
	}
	// Listeners touch text visuals, which live on the game thread.
	AsyncTask(ENamedThreads::GameThread, [] { BroadcastSmallTextSettingsChanged(); });
}
}
