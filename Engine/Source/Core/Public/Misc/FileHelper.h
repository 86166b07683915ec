#pragma once
// Whole-file reads and writes, with the text encodings the game's files use.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "HAL/FileManager.h"

struct FFileHelper
{
	enum class EHashOptions
	{
		None = 0,
	};

	enum class EEncodingOptions
	{
		// One byte per character when every code unit is at most 127, else FF FE and UTF-16LE.
		AutoDetect,
		// One byte per code unit; a code unit above 255 is written as '?'.
		ForceAnsi,
		// FF FE, then UTF-16LE.
		ForceUnicode,
		// EF BB BF, then UTF-8.
		ForceUTF8,
		ForceUTF8WithoutBOM,
	};

	CORE_API static bool LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename, uint32 Flags = 0);
	// FF FE is UTF-16LE, FE FF UTF-16BE, EF BB BF UTF-8 (each mark is dropped); anything else is
	// UTF-8. Malformed sequences become U+FFFD.
	CORE_API static bool LoadFileToString(FString& Result, const TCHAR* Filename, EHashOptions VerifyFlags = EHashOptions::None,
		uint32 ReadFlags = 0);
	// The text split at LF, CRLF or CR. Empty lines are kept; a final line break adds no line.
	CORE_API static bool LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename);
	CORE_API static void BufferToString(FString& Result, const uint8* Buffer, int32 Size);

	// Missing folders are created. With FILEWRITE_Append the bytes go out in one O_APPEND write,
	// and a byte-order mark only when the file was empty.
	CORE_API static bool SaveArrayToFile(const TArray<uint8>& Array, const TCHAR* Filename, IFileManager* FileManager = &IFileManager::Get(),
		uint32 WriteFlags = 0);
	CORE_API static bool SaveStringToFile(const FString& String, const TCHAR* Filename, EEncodingOptions EncodingOptions = EEncodingOptions::AutoDetect,
		IFileManager* FileManager = &IFileManager::Get(), uint32 WriteFlags = 0);

	// Replaces the file as a whole: writes "<Filename>.tmp", flushes it to disk, renames it over
	// Filename and flushes the folder. A crash or a failure at any step leaves the old file as it
	// was (a failed attempt removes its .tmp; one left by a crash is overwritten next time).
	CORE_API static bool SaveArrayToFileAtomic(const TArray<uint8>& Array, const TCHAR* Filename);
	CORE_API static bool SaveStringToFileAtomic(const FString& String, const TCHAR* Filename,
		EEncodingOptions EncodingOptions = EEncodingOptions::AutoDetect);
};
