#include "VessaGUIModule.h"

#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaScriptPackages.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidgetTypeRegistry.h"
#include "Modules/ModuleManager.h"
#include "UObject/UObjectGlobals.h"

IMPLEMENT_MODULE(FVessaGUIModule, VessaGUI)

void FVessaGUIModule::StartupModule()
{
	VessaGUI::RegisterScriptPackage(FName(TEXT("/Script/VessaGUI")));
	VessaGUI::RegisterScriptPackage(FName(TEXT("/Script/VessaGUIRenderer")));
	FVessaGUIRendererModule::SetRendererSettingsProvider(&VessaGUI::GetRendererSettings);
}

void FVessaGUIModule::ShutdownModule()
{
	FVessaGUIRendererModule::SetRendererSettingsProvider(nullptr);
	VessaGUI::StopObjectDeletionTracking();
	FVessaWidgetTypeRegistry::UnregisterModule(FName(TEXT("VessaGUI")));
	VessaGUI::UnregisterScriptPackage(FName(TEXT("/Script/VessaGUIRenderer")));
	VessaGUI::UnregisterScriptPackage(FName(TEXT("/Script/VessaGUI")));
}

namespace VessaGUI
{
FVessaUIRendererSettingsAnswer GetRendererSettings()
{
	FVessaUIRendererSettingsAnswer Answer;
	Answer.SampleCount = 1;
	Answer.bFrustumCulling = true;
	if (const UVessaUISettings* Settings = GetDefault<UVessaUISettings>())
	{
		if (Settings->AntiAliasingMethod == EVessaUIRendererAntiAliasingMethod::MSAA)
		{
			// Hidden (0) is no sample count a target can have; it draws as one sample.
			const uint8 Samples = static_cast<uint8>(Settings->MSAASampleCount);
			Answer.SampleCount = Samples > 0 ? Samples : 1;
		}
		Answer.bFrustumCulling = Settings->bFrustumCulling;
		Answer.ViewExtensionPriority = Settings->PriorityInSceneViewExtension;
	}
	return Answer;
}
}
