#pragma once
// The configuration cache. Each configuration is known by its base name ("Engine", "Game",
// a plug-in's name, ...) and is read, the first time it is asked for, from
//   1. <project>/Config/Default<Name>.ini
//   2. <project>/Saved/Config/<Name>.ini, over it
//   3. -ini:<Name>:[Section]:Key=Value[,[Section]:Key=Value...] options of the command line.
// File syntax, per line:
//   [Section]          a section (any text, e.g. [/Script/Module.SettingsClass])
//   Key=Value          sets; the first line of a key in a file replaces what lower files gave,
//                      later lines of the same key in that file add values (arrays)
//   +Key=Value         adds the value unless the key already holds it
//   .Key=Value         adds the value even if the key already holds it
//   -Key=Value         removes that value
//   !Key=              removes every value (the key is remembered as cleared)
//   ; # //             comments
// A value wholly in double quotes loses them (\" and \\ inside are unescaped); anything else,
// struct text "(A=1,B="x")" included, is kept as written, without surrounding blanks.
// Getters return false and leave their output as it was when the section or key is missing.
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "HAL/IConsoleManager.h"
#include "UObject/NameTypes.h"

#include <map>
#include <memory>
#include <shared_mutex>

class FConfigValue
{
public:
	FConfigValue() = default;
	explicit FConfigValue(const FString& InValue) : Value(InValue) {}
	const FString& GetValue() const { return Value; }
	const FString& GetSavedValue() const { return Value; }

private:
	FString Value;
};

// Keys in the order they first appeared; a key may hold several values.
class FConfigSection
{
public:
	struct FPair
	{
		FName Key;
		FConfigValue Value;
	};

	const FConfigValue* Find(FName Key) const;
	void MultiFind(FName Key, TArray<FConfigValue>& OutValues) const;
	int32 Num() const { return Pairs.Num(); }
	// True when a file mentioned the key, even if "!Key=" then emptied it: a settings loader
	// must then empty the array instead of keeping its default.
	bool HasKey(FName Key) const;
	bool WasCleared(FName Key) const;

	void Add(FName Key, const FString& Value);
	void AddUnique(FName Key, const FString& Value);
	void Set(FName Key, const FString& Value);
	void RemoveValue(FName Key, const FString& Value);
	void Clear(FName Key);

	const FPair* begin() const { return Pairs.begin(); }
	const FPair* end() const { return Pairs.end(); }

private:
	TArray<FPair> Pairs;
	TArray<FName> ClearedKeys;
};

class FConfigFile
{
public:
	// Applies one file's text over what is already there. FileHint names it in log lines.
	void ProcessInputFileContents(const FString& Contents, const FString& FileHint);
	// Reads a file from disk over what is there; false when it does not exist.
	bool Combine(const FString& Filename);
	// Applies the overrides of one -ini: option's text after "<Name>:".
	void ApplyCommandLineOverrides(const FString& Overrides);

	const FConfigSection* FindSection(const FString& SectionName) const;
	FConfigSection* FindOrAddSection(const FString& SectionName);
	// Section names in the order they first appeared.
	TArray<FString> GetSectionNames() const;

	bool GetString(const TCHAR* Section, const TCHAR* Key, FString& Value) const;

private:
	struct FNamedSection
	{
		FString Name;
		FConfigSection Section;
	};
	std::vector<std::unique_ptr<FNamedSection>> Sections;
	std::map<std::u16string, FNamedSection*> ByName;
};

class FConfigCacheIni
{
public:
	// ConfigDir holds Default<Name>.ini; SavedConfigDir holds <Name>.ini; CommandLine gives -ini: overrides.
	FConfigCacheIni(const FString& InConfigDir, const FString& InSavedConfigDir, const FString& InCommandLine);

	// Makes GConfig for the project (FPaths) and command line (FCommandLine); loads the
	// program's configurations. Call once at start-up.
	CORE_API static void InitializeConfigSystem();

	// Accepts a base name ("Game") or a file path whose base name is meant (".../Game.ini").
	const FConfigFile* FindConfigFile(const FString& Filename) const;
	FConfigFile* FindConfigFile(const FString& Filename);

	bool GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename) const;
	// Values that are not numbers are refused with a log line (false, output unchanged).
	bool GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value, const FString& Filename) const;
	bool GetInt64(const TCHAR* Section, const TCHAR* Key, int64& Value, const FString& Filename) const;
	bool GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value, const FString& Filename) const;
	bool GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value, const FString& Filename) const;
	// True, Yes, On or a non-zero number; False, No, Off or 0. Anything else is refused.
	bool GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value, const FString& Filename) const;
	// Every value of the key; returns how many. A key never mentioned leaves the output as it
	// was; a cleared key empties it.
	int32 GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Values, const FString& Filename) const;
	// Every "Key=Value" of the section in order; false when the section is missing.
	bool GetSection(const TCHAR* Section, TArray<FString>& Result, const FString& Filename) const;
	const FConfigSection* GetSectionPrivate(const TCHAR* Section, const FString& Filename) const;

	// Changes in memory only (tests, and settings a program applies for its own run); on the
	// game thread, while nothing else reads that configuration.
	void SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const FString& Filename);

private:
	static FString BaseName(const FString& Filename);
	FConfigFile* LoadFile(const FString& Name) const;

	FString ConfigDir;
	FString SavedConfigDir;
	FString CommandLine;
	mutable std::shared_mutex Mutex;
	mutable std::map<std::u16string, std::unique_ptr<FConfigFile>> Files;
};

// Sets console variables from a section ("ConsoleVariables" of Engine): each Key=Value names a
// variable; one not registered yet gets the value when it registers.
CORE_API void ApplyCVarSettingsFromIni(const TCHAR* InSectionName, const TCHAR* InIniFilename, uint32 SetBy);

extern CORE_API FConfigCacheIni* GConfig;
// The names of the program's configurations, for GConfig's Filename arguments.
extern CORE_API FString GEngineIni;
extern CORE_API FString GGameIni;
extern CORE_API FString GEditorPerProjectIni;
