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
struct FVessaUIRendererSettings
{
	// Samples per pixel of the screen-space UI target; 1 means no multisampling.
	uint8 MSAASampleCount = 1;
	// Whether render roots whose bounds miss the view frustum are skipped.
	bool bFrustumCulling = true;
	// Priority of the UI's scene view extension among the engine's view extensions.
	int32 PriorityInSceneViewExtension = 0;
};

class VESSAGUIRENDERER_API FVessaGUIRendererModule : public IModuleInterface
{
public:
	using FRendererSettingsProvider = TFunction<FVessaUIRendererSettings()>;

	// Maps "/Plugin/VessaGUI" to the plug-in's Shaders folder when the plug-in is known and the
	// directory is not mapped yet.
	void StartupModule() override;

	// Swaps the provider in and destroys the one that was there; an empty one removes it.
	static void SetRendererSettingsProvider(FRendererSettingsProvider Provider);
	// The provider's answer, or sample count 1, culling on and priority 0 without one.
	static FVessaUIRendererSettings GetRendererSettings();
	static bool HasRendererSettingsProvider();
};
