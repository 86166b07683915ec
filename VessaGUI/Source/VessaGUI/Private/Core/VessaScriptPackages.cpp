/*
 * Keeps one process-wide list of script package names, built on first use, in which a name appears
 * once and None is refused.
 */
#include "Core/VessaScriptPackages.h"

namespace VessaGUI
{
static TArray<FName>& GetMutableScriptPackages()
{
	static TArray<FName> Packages;
	return Packages;
}

void RegisterScriptPackage(FName PackageName)
{
	if (PackageName.IsNone()) return;
	GetMutableScriptPackages().AddUnique(PackageName);
}

void UnregisterScriptPackage(FName PackageName)
{
	GetMutableScriptPackages().Remove(PackageName);
}

const TArray<FName>& GetScriptPackages()
{
	return GetMutableScriptPackages();
}
}
