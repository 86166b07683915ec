// The particle bridge's module: its script package, its widget type and the names its user
// parameters and trigger use.
#include "Core/VessaScriptPackages.h"
#include "Core/VessaWidgetTypeRegistry.h"
#include "Modules/ModuleManager.h"
#include "VessaNiagaraSystem.h"

namespace
{
const TCHAR* const PackageName = TEXT("/Script/VessaGUINiagara");
const TCHAR* const ModuleName = TEXT("VessaGUINiagara");

class FVessaGUINiagaraModule : public IModuleInterface
{
public:
	void StartupModule() override { VessaGUI::RegisterScriptPackage(FName(PackageName)); }
	void ShutdownModule() override
	{
		FVessaWidgetTypeRegistry::UnregisterModule(FName(ModuleName));
		VessaGUI::UnregisterScriptPackage(FName(PackageName));
	}
};

[[maybe_unused]] const bool GNiagaraWidgetTypeRegistered = [] {
	FVessaWidgetTypeEntry Entry;
	Entry.Category = NAME_None;
	Entry.TypeName = FName(TEXT("NiagaraSystem"));
	Entry.Factory = [] { return UVessaNiagaraSystem::StaticClass(); };
	Entry.Flags = 1;
	Entry.Module = FName(ModuleName);
	FVessaWidgetTypeRegistry::Register(Entry);
	return true;
}();

// Made once, before any element looks them up.
[[maybe_unused]] const FName GNiagaraNames[] = {FName(TEXT("VessaUI_PointerInside")), FName(TEXT("VessaUI_PointerPosition")),
	FName(TEXT("VessaUI_TargetPosition")), FName(TEXT("VessaUI_WidgetSize")), FName(TEXT("Percent"))};
}

IMPLEMENT_MODULE(FVessaGUINiagaraModule, VessaGUINiagara)
