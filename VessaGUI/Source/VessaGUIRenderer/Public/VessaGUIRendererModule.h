#pragma once
// The UI renderer module. The renderer does not read the UI's settings classes itself: the
// core module installs a provider at its start-up and removes it at its shut-down, so the
// renderer depends on nothing above it.
#include "CoreTypes.h"
#include "Modules/ModuleInterface.h"
#include "Templates/Function.h"

#ifndef VESSAGUIRENDERER_API
#define VESSAGUIRENDERER_API
#endif

// What the provider answers.
struct FVessaUIRendererSettingsAnswer
{
	// MSAA samples of the UI passes: 1, 2, 4 or 8.
	uint8 SampleCount = 1;
	bool bFrustumCulling = true;
	// Priority of the UI's scene view extension.
	int32 ViewExtensionPriority = 0;
};

class VESSAGUIRENDERER_API FVessaGUIRendererModule : public IModuleInterface
{
public:
	using FRendererSettingsProvider = TFunction<FVessaUIRendererSettingsAnswer()>;

	// Swaps the provider in and destroys the one that was there; an empty one removes it.
	static void SetRendererSettingsProvider(FRendererSettingsProvider Provider);
	// The provider's answer, or sample count 1, culling on and priority 0 without one.
	static FVessaUIRendererSettingsAnswer GetRendererSettings();
	static bool HasRendererSettingsProvider();
};
