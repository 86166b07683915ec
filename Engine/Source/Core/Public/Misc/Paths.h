#pragma once
// Path text and the project's folders. Paths use '/'; '\' is accepted on input.
//
// The project folder is, in order:
//  1. the -ProjectDir= value of the command line (relative to the working directory);
//  2. the environment variable MARROWVALE_PROJECT_DIR, which the program exports at start-up so
//     that every process it starts (rooms get neither the option nor its working directory)
//     finds the same project and Saved folder;
//  3. the install layout: an executable in <project>/Binaries/Linux/ belongs to <project>, unless
//     <project> is a build tree: one that names its checkout in MarrowvaleCheckout.txt (written
//     by the configure step, wherever the tree is) or that sits at <checkout>/build/<preset>
//     belongs to the source checkout;
//  4. otherwise the working directory.
// Directory results end with '/'.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

class FPaths
{
public:
	static constexpr const char* ProjectDirEnvironmentVariable = "MARROWVALE_PROJECT_DIR";
	// Written by the configure step into a build tree: the path of the checkout it builds.
	static constexpr const TCHAR* BuildTreeCheckoutFile = TEXT("MarrowvaleCheckout.txt");

	CORE_API static FString ProjectDir();
	CORE_API static FString ProjectSavedDir();
	CORE_API static FString ProjectLogDir();
	CORE_API static FString ProjectConfigDir();
	CORE_API static FString ProjectContentDir();
	// The folder the program was installed or built from (step 3 of the project folder, else the
	// working directory), whatever -ProjectDir= says: where the shipped descriptors are.
	CORE_API static FString RootDir();
	// The LocalizationPaths of [Internationalization] in the Game configuration, each relative to
	// the project folder unless written absolute.
	CORE_API static TArray<FString> GetGameLocalizationPaths();
	// Puts the current ProjectDir into the environment so that child processes inherit it.
	// Call once at start-up, before other threads run.
	CORE_API static void ExportProjectDirToEnvironment();

	// Joins with one '/' between parts that do not already meet at a separator.
	template <typename... Types>
	static FString Combine(const FString& First, const Types&... Rest)
	{
		FString Result = First;
		(AppendPart(Result, FString(Rest)), ...);
		return Result;
	}

	// Backslashes become '/'.
	CORE_API static void NormalizeFilename(FString& InPath);
	// As NormalizeFilename, and a trailing '/' is removed (except for the root).
	CORE_API static void NormalizeDirectoryName(FString& InPath);
	// Removes "." parts and folds "x/.." pairs, by text alone (symbolic links are not followed).
	// False, leaving the path as it was, when ".." would climb above the start of the path.
	CORE_API static bool CollapseRelativeDirectories(FString& InPath);
	// Relative paths are taken from the working directory (or BasePath); the result is normalised
	// and collapsed.
	CORE_API static FString ConvertRelativePathToFull(const FString& InPath);
	CORE_API static FString ConvertRelativePathToFull(const FString& BasePath, const FString& InPath);
	CORE_API static bool IsRelative(const FString& InPath);
	// Rewrites InPath relative to the folder part of InRelativeTo (so a folder must end with '/').
	CORE_API static bool MakePathRelativeTo(FString& InPath, const TCHAR* InRelativeTo);
	// True when InPath, made full and collapsed, is InDirectory or lies inside it. Paths that
	// cannot be collapsed or climb out with ".." are refused. Links are not resolved, so callers
	// must not create links inside folders they guard.
	CORE_API static bool IsUnderDirectory(const FString& InPath, const FString& InDirectory);

	CORE_API static FString GetCleanFilename(const FString& InPath);
	CORE_API static FString GetBaseFilename(const FString& InPath, bool bRemovePath = true);
	// Without the dot unless bIncludeDot; empty when the file name has no '.'.
	CORE_API static FString GetExtension(const FString& InPath, bool bIncludeDot = false);
	// Everything before the last separator; empty when there is none.
	CORE_API static FString GetPath(const FString& InPath);

	// The characters file names may not hold on any platform the engine writes to.
	CORE_API static const FString& GetInvalidFileSystemChars();
	// Each invalid character replaced by InReplacementChar, or dropped when it is 0.
	CORE_API static FString MakeValidFileName(const FString& InString, const TCHAR InReplacementChar = 0);

	CORE_API static bool FileExists(const FString& InPath);
	CORE_API static bool DirectoryExists(const FString& InPath);

private:
	CORE_API static void AppendPart(FString& Result, const FString& Part);
};
