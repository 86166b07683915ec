#pragma once
// Files and folders on the local disk. Paths are engine text ('/' or '\'), stored as UTF-8.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/DateTime.h"
#include "Templates/Function.h"

enum EFileWrite
{
	FILEWRITE_None = 0x00,
	FILEWRITE_NoFail = 0x01,
	FILEWRITE_NoReplaceExisting = 0x02,
	FILEWRITE_EvenIfReadOnly = 0x04,
	// Each save is one write to a file opened with O_APPEND, so concurrent appenders, even in
	// other processes, never interleave inside one save.
	FILEWRITE_Append = 0x08,
	FILEWRITE_AllowRead = 0x10,
	FILEWRITE_Silent = 0x20,
};

enum EFileRead
{
	FILEREAD_None = 0x00,
	FILEREAD_NoFail = 0x01,
	FILEREAD_Silent = 0x02,
	FILEREAD_AllowWrite = 0x04,
};

// What stat tells about a file or folder. Times are UTC; bIsValid is false when there is no such entry.
struct FFileStatData
{
	FDateTime CreationTime = FDateTime::MinValue();
	FDateTime AccessTime = FDateTime::MinValue();
	FDateTime ModificationTime = FDateTime::MinValue();
	int64 FileSize = -1;
	bool bIsDirectory = false;
	bool bIsReadOnly = false;
	bool bIsValid = false;
};

class IFileManager
{
public:
	CORE_API static IFileManager& Get();

	// Succeeds when the folder exists afterwards; Tree also creates the missing parents.
	CORE_API bool MakeDirectory(const TCHAR* Path, bool Tree = false);
	// Renames Src to Dest, creating Dest's folder; across file systems it copies and deletes.
	// Without Replace an existing Dest makes it fail.
	CORE_API bool Move(const TCHAR* Dest, const TCHAR* Src, bool Replace = true, bool EvenIfReadOnly = false,
		bool Attributes = false, bool bDoNotRetryOrError = false);
	// A missing file succeeds unless RequireExists. Folders are never deleted here.
	CORE_API bool Delete(const TCHAR* Filename, bool RequireExists = false, bool EvenReadOnly = false, bool Quiet = false);
	CORE_API bool FileExists(const TCHAR* Filename);
	CORE_API bool DirectoryExists(const TCHAR* InDirectory);
	CORE_API bool IsReadOnly(const TCHAR* Filename);
	// -1 when there is no such file.
	CORE_API int64 FileSize(const TCHAR* Filename);
	// The last modification, UTC; FDateTime::MinValue() when there is no such file or folder.
	CORE_API FDateTime GetTimeStamp(const TCHAR* Path);
	CORE_API FFileStatData GetStatData(const TCHAR* FilenameOrDirectory);

	// Names (not paths) of the entries of one folder matching a wildcard such as "Dir/*.json",
	// appended to FileNames in name order. Matching ignores case.
	CORE_API void FindFiles(TArray<FString>& FileNames, const TCHAR* Filename, bool Files, bool Directories);
	// Full paths of matching entries below StartDirectory: each folder's matches in name order,
	// then its sub-folders one by one.
	CORE_API void FindFilesRecursive(TArray<FString>& FileNames, const TCHAR* StartDirectory, const TCHAR* Filename,
		bool Files, bool Directories, bool bClearFileNames = true);

	class FDirectoryVisitor
	{
	public:
		virtual ~FDirectoryVisitor() = default;
		// Returns false to stop the iteration.
		virtual bool Visit(const TCHAR* FilenameOrDirectory, bool bIsDirectory) = 0;
	};
	using FDirectoryVisitorFunc = TFunctionRef<bool(const TCHAR*, bool)>;
	// Visits the entries of one folder (not below it) with their full paths, in name order.
	// False when the folder cannot be read or the visitor stopped early.
	CORE_API bool IterateDirectory(const TCHAR* Directory, FDirectoryVisitor& Visitor);
	CORE_API bool IterateDirectory(const TCHAR* Directory, FDirectoryVisitorFunc Visitor);
};
