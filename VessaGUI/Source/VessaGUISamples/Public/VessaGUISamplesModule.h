#pragma once
// The samples module: the native halves of the UI family's demonstration screens. It adds no
// widget types; start-up and shut-down list and unlist its script package and mount its content
// (the screens' widget trees and the maps that show them) as /VessaGUISamples/.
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
VESSAGUISAMPLES_API extern const TCHAR* const ContentRoot;
// The folder the content root is mounted on.
VESSAGUISAMPLES_API FString GetContentDir();
} // namespace VessaGUISamples
