#include "VessaGUIModule.h"

#include "Core/VessaAnimatedPropertyAccessors.h"
#include "Core/VessaHierarchyStamp.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaScriptPackages.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidgetTypeRegistry.h"
#include "Engine/Engine.h"
#include "Misc/CoreDelegates.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "UObject/UObjectGlobals.h"

IMPLEMENT_MODULE(FVessaGUIModule, VessaGUI)

namespace
{
// Set only while the accessor registration waits for the engine to finish starting.
FDelegateHandle GPostEngineInitHandle;

const TCHAR* const ContentRoot = TEXT("/VessaGUI/");
// Kept from start-up, so that shut-down takes back the very mount it made.
FString GMountedContentDir;
}

FString VessaGUI::FindShippedContentDir(const TCHAR* RelativeDir)
{
	// Found at run time as the project's own content is, not at a path fixed when the program was
	// built: a copy installed or moved elsewhere finds the content beside it.
	const FString Program = FPaths::Combine(FPaths::RootDir(), RelativeDir);
	const FString Project = FPaths::Combine(FPaths::ProjectDir(), RelativeDir);
	FString Dir = Project != Program && FPaths::DirectoryExists(Project) ? Project : Program;
	if (!Dir.EndsWith(TEXT("/"))) Dir += TEXT("/");
	return Dir;
}

void FVessaGUIModule::StartupModule()
{
	// First among the culture listeners, so that whatever a later one refreshes sees the change.
	VessaGUI::WatchCultureForHierarchyStamp();
	VessaGUI::RegisterScriptPackage(FName(TEXT("/Script/VessaGUI")));
	VessaGUI::RegisterScriptPackage(FName(TEXT("/Script/VessaGUIRenderer")));
	FVessaGUIRendererModule::SetRendererSettingsProvider(&VessaGUI::GetRendererSettings);
	// What the drawing path falls back on (the white texture and sprite, the rect-block rows, the
	// default font) travels with the program: a run pointed at its own project folder finds it too.
	GMountedContentDir = VessaGUI::FindShippedContentDir(TEXT("VessaGUI/Content/"));
	FPackageName::RegisterMountPoint(ContentRoot, GMountedContentDir);
	// Before the engine object exists the animation system is not set up; the registration
	// then waits for the engine to say it has started.
	if (GEngine)
	{
		FVessaAnimatedPropertyAccessors::EnsureRegistered();
		return;
	}
	GPostEngineInitHandle = FCoreDelegates::OnPostEngineInit.AddStatic(&FVessaAnimatedPropertyAccessors::EnsureRegistered);
}

void FVessaGUIModule::ShutdownModule()
{
	if (GPostEngineInitHandle.IsValid())
	{
		FCoreDelegates::OnPostEngineInit.Remove(GPostEngineInitHandle);
		GPostEngineInitHandle.Reset();
	}
	FVessaGUIRendererModule::SetRendererSettingsProvider(nullptr);
	FPackageName::UnRegisterMountPoint(ContentRoot, GMountedContentDir);
	VessaGUI::StopObjectDeletionTracking();
	FVessaWidgetTypeRegistry::UnregisterModule(FName(TEXT("VessaGUI")));
	VessaGUI::UnregisterScriptPackage(FName(TEXT("/Script/VessaGUIRenderer")));
	VessaGUI::UnregisterScriptPackage(FName(TEXT("/Script/VessaGUI")));
}

namespace VessaGUI
{
FVessaUIRendererSettings GetRendererSettings()
{
	FVessaUIRendererSettings Answer;
	Answer.MSAASampleCount = 1;
	Answer.bFrustumCulling = true;
	if (const UVessaUISettings* Settings = GetDefault<UVessaUISettings>())
	{
		if (Settings->AntiAliasingMethod == EVessaUIRendererAntiAliasingMethod::MSAA)
		{
			// Hidden (0) is no sample count a target can have; it draws as one sample.
			const uint8 Samples = static_cast<uint8>(Settings->MSAASampleCount);
			Answer.MSAASampleCount = Samples > 0 ? Samples : 1;
		}
		Answer.bFrustumCulling = Settings->bFrustumCulling;
		Answer.PriorityInSceneViewExtension = Settings->PriorityInSceneViewExtension;
	}
	return Answer;
}
}
