#pragma once
// Objects that keep data beside their properties (a data table's rows) write it into their
// package entry and read it back through hooks their class registers. Loading runs a class's
// import once the properties of every object of the package are in, before PostLoad.
#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"

class FJsonObject;
class UObject;
class UStruct;

struct FPackageJsonHooks
{
	// Adds the object's own fields to its package entry.
	TFunction<void(const UObject*, FJsonObject&)> Export;
	// Reads them back from the entry; FileHint names the package file for log lines.
	TFunction<void(UObject*, const FJsonObject&, const FString&)> Import;
};

namespace UE::CoreUObject
{
// By class path ("/Script/Engine.DataTable"); the hooks serve the class and its subclasses.
COREUOBJECT_API void RegisterPackageJsonHooks(const TCHAR* ClassPath, FPackageJsonHooks Hooks);
// A structure value as package JSON (every field), and back. The import skips fields the
// structure does not have, logging them, and answers false when any value did not fit.
COREUOBJECT_API TSharedPtr<FJsonObject> ExportStructToJson(const UStruct* Struct, const void* Value);
COREUOBJECT_API bool ImportStructFromJson(const UStruct* Struct, const FJsonObject& Object, void* Value, UObject* Owner);
}
