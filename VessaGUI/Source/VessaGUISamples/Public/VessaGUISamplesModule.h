#pragma once
// The samples module: the native halves of the UI family's demonstration screens. It adds no
// widget types; start-up and shut-down only list and unlist its script package.
#include "CoreMinimal.h"
#include "Modules/ModuleInterface.h"

#ifndef VESSAGUISAMPLES_API
#define VESSAGUISAMPLES_API
#endif

class FVessaGUISamplesModule : public IModuleInterface
{
public:
	~FVessaGUISamplesModule() override = default;
	void StartupModule() override;
	void ShutdownModule() override;
	bool SupportsDynamicReloading() override { return true; }
	bool SupportsAutomaticShutdown() override { return true; }
	bool IsGameModule() const override { return false; }
};

namespace VessaGUISamples
{
VESSAGUISAMPLES_API extern const FName ModuleName;
VESSAGUISAMPLES_API extern const FName ScriptPackageName;
} // namespace VessaGUISamples
