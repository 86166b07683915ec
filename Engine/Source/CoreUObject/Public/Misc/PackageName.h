#pragma once
// Long package names and where their files are. "/Game/..." is the project's Content folder,
// "/<Plugin>/..." that plug-in's Content folder (<project>/<Plugin>/Content unless registered
// otherwise), "/Script/<Module>" the reflected types of a module (no file).
#include "CoreMinimal.h"

class FPackageName
{
public:
	// Root is "/Game/" or a plug-in's "/<Plugin>/"; ContentPath is a folder.
	static void RegisterMountPoint(const FString& RootPath, const FString& ContentPath);
	static void UnRegisterMountPoint(const FString& RootPath, const FString& ContentPath);
	// "/Game/Maps/A" -> "<Content>/Maps/A.json"; false for script packages and unknown roots.
	static bool TryConvertLongPackageNameToFilename(const FString& LongPackageName, FString& OutFilename, const FString& Extension = GetAssetPackageExtension());
	static FString LongPackageNameToFilename(const FString& LongPackageName, const FString& Extension = GetAssetPackageExtension());
	static const FString& GetAssetPackageExtension();
	// "/Game/Maps/A.A:Sub" -> "/Game/Maps/A".
	static FString ObjectPathToPackageName(const FString& ObjectPath);
	static FString GetShortName(const FString& LongName);
	static bool IsScriptPackage(const FString& PackageName) { return PackageName.StartsWith(TEXT("/Script/")); }
	static bool IsValidLongPackageName(const FString& LongPackageName);
	static bool DoesPackageExist(const FString& LongPackageName);
};
