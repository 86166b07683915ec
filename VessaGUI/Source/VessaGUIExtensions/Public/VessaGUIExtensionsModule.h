#pragma once
// The UI extensions module: line and shape visuals, screen effects, mesh modifiers, text
// animation, hosts, card effects and the lyrics display. Everything it offers is set up by static
// initialisation; start-up and shut-down only list and unlist its script package and take its
// widget types back out of the registry.
#include "CoreMinimal.h"
#include "Modules/ModuleInterface.h"

#ifndef VESSAGUIEXTENSIONS_API
#define VESSAGUIEXTENSIONS_API
#endif

class FVessaGUIExtensionsModule : public IModuleInterface
{
public:
	~FVessaGUIExtensionsModule() override = default;
	void StartupModule() override;
	void PreUnloadCallback() override {}
	void PostLoadCallback() override {}
	void ShutdownModule() override;
	bool SupportsDynamicReloading() override { return true; }
	bool SupportsAutomaticShutdown() override { return true; }
	bool IsGameModule() const override { return false; }
};

namespace VessaGUIExtensions
{
// The module's name, its script package and the engine names its effects look up, made once
// when the library loads.
VESSAGUIEXTENSIONS_API extern const FName ModuleName;
VESSAGUIEXTENSIONS_API extern const FName ScriptPackageName;
VESSAGUIEXTENSIONS_API extern const FName PostProcessTextureName;
// The four rows of the world-to-post-process transform.
VESSAGUIEXTENSIONS_API extern const FName World2PostProcessRowNames[4];
VESSAGUIEXTENSIONS_API extern const FName FoilMaskName;
VESSAGUIEXTENSIONS_API extern const FName FoilRainbowName;
VESSAGUIEXTENSIONS_API extern const FName FoilViewName;
VESSAGUIEXTENSIONS_API extern const FName FoilPatternName;
// Functions of the render-target interaction source, found by name.
VESSAGUIEXTENSIONS_API extern const FName GetTargetCanvasFunctionName;
VESSAGUIEXTENSIONS_API extern const FName PerformLineTraceFunctionName;
// Always empty: what a point source without points of its own answers.
VESSAGUIEXTENSIONS_API const TArray<FVector2D>& GetEmptyPointArray();
}
