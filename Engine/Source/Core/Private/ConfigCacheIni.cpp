/*
 * Loads .ini settings and answers typed lookups on them. FConfigCacheIni builds a file on first
 * request by layering the project's default, the saved copy and the command-line overrides into
 * one FConfigFile, then keeps it for later lookups. A file holds named sections, and a section is
 * an ordered list of pairs in which a key may repeat. The number and boolean getters parse the
 * text that GetString finds and leave the caller's variable alone on failure.
 * InitializeConfigSystem has to run before GConfig can be used.
 */
#include "Misc/ConfigCacheIni.h"

#include "CoreGlobals.h"
#include "Misc/CommandLine.h"
#include "Misc/FileHelper.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Templates/Tuple.h"

#include <charconv>
#include <cmath>
#include <mutex>

// Null until InitializeConfigSystem has run.
FConfigCacheIni* GConfig = nullptr;
// These are bare names, not paths. BaseName reduces a path to the same form, so either can be
// passed as a Filename.
FString GEngineIni = TEXT("Engine");
FString GGameIni = TEXT("Game");
FString GEditorPerProjectIni = TEXT("EditorPerProjectUserSettings");

namespace
{
// Makes the lookup key for sections and files, so that "[Core]" and "[CORE]" are one section. Only
// ASCII letters are folded.
std::u16string Fold(const FString& Text)
{
	std::u16string Folded(*Text);
	for (char16_t& C : Folded)
	{
		if (C >= u'A' && C <= u'Z') C = static_cast<char16_t>(C + 32);
	}
	return Folded;
}

// A value wholly in quotes loses them, with \" and \\ unescaped; anything else stays as written.
FString UnquoteValue(const FString& Raw)
{
	const FString Value = Raw.TrimStartAndEnd();
	// The length test keeps a single quote character from serving as both the opening and the
	// closing one.
	if (Value.Len() < 2 || Value[0] != TEXT('"') || Value[Value.Len() - 1] != TEXT('"')) return Value;
	FString Result;
	for (int32 Index = 1; Index < Value.Len() - 1; ++Index)
	{
		const TCHAR C = Value[Index];
		if (C == TEXT('\\') && Index + 1 < Value.Len() - 1 && (Value[Index + 1] == TEXT('"') || Value[Index + 1] == TEXT('\\')))
		{
			Result += FString::Chr(Value[++Index]);
		}
		else if (C == TEXT('"'))
		{
			// An unescaped quote inside: not one quoted value ("a","b"), keep it as written.
			return Value;
		}
		else
		{
			Result += FString::Chr(C);
		}
	}
	return Result;
}

bool ParseDouble(const FString& In, double& Out)
{
	std::string Text = In.TrimStartAndEnd().ToUTF8();
	// std::from_chars accepts a leading minus but no plus, so the plus is removed first.
	if (!Text.empty() && Text[0] == '+') Text.erase(0, 1);
	if (Text.empty()) return false;
	double Value = 0;
	const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
	// "2.5f" is how float literals are often written in these files.
	const bool bTrailingF = End + 1 == Text.data() + Text.size() && (*End == 'f' || *End == 'F');
	// The whole text must be used up, so "1.5abc" fails. Infinity and NaN are refused as well,
	// although from_chars can read them.
	if (Error != std::errc() || (End != Text.data() + Text.size() && !bTrailingF) || !std::isfinite(Value)) return false;
	Out = Value;
	return true;
}

bool ParseInt64(const FString& In, int64& Out)
{
	std::string Text = In.TrimStartAndEnd().ToUTF8();
	if (!Text.empty() && Text[0] == '+') Text.erase(0, 1);
	if (Text.empty()) return false;
	int64 Value = 0;
	const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
	// Leftover characters reject the text, so "12.5" is no integer. A value beyond 64 bits arrives
	// here as an error too.
	if (Error != std::errc() || End != Text.data() + Text.size()) return false;
	Out = Value;
	return true;
}
}

// Section -------------------------------------------------------------------------------------

const FConfigValue* FConfigSection::Find(FName Key) const
{
	// The first match wins when a key repeats. The pointer leads into Pairs, so it must not be
	// kept across a change to the section.
	for (const FPair& Pair : Pairs)
	{
		if (Pair.Key == Key) return &Pair.Value;
	}
	return nullptr;
}

void FConfigSection::MultiFind(FName Key, TArray<FConfigValue>& OutValues) const
{
	for (const FPair& Pair : Pairs)
	{
		if (Pair.Key == Key) OutValues.Add(Pair.Value);
	}
}

bool FConfigSection::HasKey(FName Key) const
{
	// A cleared key counts as present although it has no values, which lets GetArray tell a list
	// emptied on purpose from one that was not mentioned.
	return Find(Key) != nullptr || WasCleared(Key);
}

bool FConfigSection::WasCleared(FName Key) const
{
	return ClearedKeys.Contains(Key);
}

void FConfigSection::Add(FName Key, const FString& Value)
{
	// Appends without looking for duplicates. A cleared mark on the key stays in place; only Set
	// removes it.
	Pairs.Add(FPair{Key, FConfigValue(Value)});
}

void FConfigSection::AddUnique(FName Key, const FString& Value)
{
	for (const FPair& Pair : Pairs)
	{
		if (Pair.Key == Key && Pair.Value.GetValue().Equals(Value)) return;
	}
	Add(Key, Value);
}

void FConfigSection::Set(FName Key, const FString& Value)
{
	// Keeps the key where it first appeared, so a section lists in a stable order.
	ClearedKeys.Remove(Key);
	bool bFound = false;
	// Overwrites the first pair with this key and deletes the rest: A=1, B=2, A=3 with A set to 9
	// becomes A=9, B=2. Index stands still after a removal because the next pair has moved into
	// its place.
	for (int32 Index = 0; Index < Pairs.Num();)
	{
		if (!(Pairs[Index].Key == Key)) { ++Index; continue; }
		if (bFound) { Pairs.RemoveAt(Index); continue; }
		Pairs[Index].Value = FConfigValue(Value);
		bFound = true;
		++Index;
	}
	if (!bFound) Add(Key, Value);
}

// Drops the pairs in which both key and value match. The key's other values stay, and unlike Clear
// this leaves no mark.
void FConfigSection::RemoveValue(FName Key, const FString& Value)
{
	Pairs.RemoveAll([&](const FPair& Pair) { return Pair.Key == Key && Pair.Value.GetValue().Equals(Value); });
}

void FConfigSection::Clear(FName Key)
{
	Pairs.RemoveAll([&](const FPair& Pair) { return Pair.Key == Key; });
	// Remembers the clearing, since an empty Pairs list alone could not show it.
	ClearedKeys.AddUnique(Key);
}

// File ----------------------------------------------------------------------------------------

const FConfigSection* FConfigFile::FindSection(const FString& SectionName) const
{
	auto Found = ByName.find(Fold(SectionName));
	return Found != ByName.end() ? &Found->second->Section : nullptr;
}

FConfigSection* FConfigFile::FindOrAddSection(const FString& SectionName)
{
	const std::u16string Key = Fold(SectionName);
	auto Found = ByName.find(Key);
	if (Found != ByName.end()) return &Found->second->Section;
	// Sections owns the objects in order of first appearance, and ByName only points at them. Each
	// one is its own heap object, so pointers handed out stay valid while the vector grows. The
	// name keeps its first spelling.
	Sections.push_back(std::make_unique<FNamedSection>(FNamedSection{SectionName, FConfigSection()}));
	ByName[Key] = Sections.back().get();
	return &Sections.back()->Section;
}

TArray<FString> FConfigFile::GetSectionNames() const
{
	TArray<FString> Names;
	for (const auto& Named : Sections) Names.Add(Named->Name);
	return Names;
}

// Value is written only when the key is found, so a default placed there beforehand survives a
// miss.
bool FConfigFile::GetString(const TCHAR* Section, const TCHAR* Key, FString& Value) const
{
	const FConfigSection* Found = FindSection(Section);
	if (Found == nullptr) return false;
	const FConfigValue* Entry = Found->Find(FName(Key));
	if (Entry == nullptr) return false;
	Value = Entry->GetValue();
	return true;
}

// Applies one file's lines on top of whatever the sections already hold, which is how a later
// layer modifies an earlier one. A faulty line is reported and skipped, and reading goes on.
void FConfigFile::ProcessInputFileContents(const FString& Contents, const FString& FileHint)
{
	TArray<FString> Lines;
	// Blank lines are kept so that LineIndex + 1 matches the line number in the file when a
	// warning is logged.
	Contents.ParseIntoArrayLines(Lines, false);
	FConfigSection* Current = nullptr;
	// Plain keys already set by this file: a repeat adds a value instead of replacing.
	TArray<TPair<FConfigSection*, FName>> SetHere;
	for (int32 LineIndex = 0; LineIndex < Lines.Num(); ++LineIndex)
	{
		const FString Line = Lines[LineIndex].TrimStartAndEnd();
		// Comments are recognised only at the start of a line; a ';' after a value belongs to the
		// value.
		if (Line.IsEmpty() || Line[0] == TEXT(';') || Line[0] == TEXT('#') || Line.StartsWith(TEXT("//"))) continue;

		if (Line[0] == TEXT('['))
		{
			if (Line[Line.Len() - 1] != TEXT(']'))
			{
				UE_LOG(LogConfig, Warning, TEXT("%s:%d: a section line must end with ']'; skipped until the next section"), *FileHint, LineIndex + 1);
				// Without this reset the lines that follow would land in the previous section.
				Current = nullptr;
				continue;
			}
			Current = FindOrAddSection(Line.Mid(1, Line.Len() - 2));
			continue;
		}

		const int32 Equals = Line.Find(TEXT("="), ESearchCase::CaseSensitive);
		// The first '=' separates key and value, so a value may contain more of them. Position 0
		// would mean an empty key.
		if (Equals <= 0)
		{
			UE_LOG(LogConfig, Warning, TEXT("%s:%d: not a Key=Value line; skipped"), *FileHint, LineIndex + 1);
			continue;
		}
		if (Current == nullptr)
		{
			UE_LOG(LogConfig, Warning, TEXT("%s:%d: a value outside any section; skipped"), *FileHint, LineIndex + 1);
			continue;
		}

		FString KeyText = Line.Left(Equals).TrimStartAndEnd();
		const FString Value = UnquoteValue(Line.Mid(Equals + 1));
		TCHAR Op = 0;
		// KeyText has at least one character here: the line was trimmed and its '=' is not at the
		// front. Reading index 0 is therefore valid.
		if (KeyText[0] == TEXT('+') || KeyText[0] == TEXT('-') || KeyText[0] == TEXT('!') || KeyText[0] == TEXT('.'))
		{
			Op = KeyText[0];
			KeyText = KeyText.Mid(1).TrimStartAndEnd();
		}
		// A line such as "+=5" has only its operator before the '=' and ends up here.
		if (KeyText.IsEmpty())
		{
			UE_LOG(LogConfig, Warning, TEXT("%s:%d: a line without a key; skipped"), *FileHint, LineIndex + 1);
			continue;
		}
		const FName Key(*KeyText);
		// '+' adds a value unless the key already has it, '.' adds it even then, '-' removes the
		// matching value, and '!' removes all the key's values and ignores the text after '='.
		switch (Op)
		{
		case TEXT('+'): Current->AddUnique(Key, Value); break;
		case TEXT('.'): Current->Add(Key, Value); break;
		case TEXT('-'): Current->RemoveValue(Key, Value); break;
		case TEXT('!'): Current->Clear(Key); break;
		default:
		{
			// SetHere starts empty for each file. If the default file has A=1 and A=2, both are
			// kept as a list; a saved file with A=3 then replaces the two with the single value 3,
			// because its first plain A goes through Set.
			const bool bSeen = SetHere.ContainsByPredicate([&](const TPair<FConfigSection*, FName>& P) { return P.Key == Current && P.Value == Key; });
			if (bSeen)
			{
				Current->Add(Key, Value);
			}
			else
			{
				Current->Set(Key, Value);
				SetHere.Add(TPair<FConfigSection*, FName>(Current, Key));
			}
		}
		}
	}
}

bool FConfigFile::Combine(const FString& Filename)
{
	// A missing file is no error and is not logged, since any layer may be absent.
	if (!FPaths::FileExists(Filename)) return false;
	FString Contents;
	if (!FFileHelper::LoadFileToString(Contents, *Filename))
	{
		UE_LOG(LogConfig, Warning, TEXT("Could not read %s"), *Filename);
		return false;
	}
	ProcessInputFileContents(Contents, Filename);
	return true;
}

void FConfigFile::ApplyCommandLineOverrides(const FString& Overrides)
{
	// "[Section]:Key=Value,[Other]:Key=Value": an entry ends where ",[" starts the next.
	int32 Start = 0;
	while (Start < Overrides.Len())
	{
		// A comma splits entries only when '[' follows it, so a value such as 1,2 stays whole.
		int32 End = Overrides.Find(TEXT(",["), ESearchCase::CaseSensitive, ESearchDir::FromStart, Start);
		if (End == INDEX_NONE) End = Overrides.Len();
		const FString Entry = Overrides.Mid(Start, End - Start);
		// Skips just the comma, leaving '[' as the first character of the next entry. After the
		// last entry Start lies beyond the end and the loop stops.
		Start = End + 1;

		const int32 Close = Entry.Find(TEXT("]:"), ESearchCase::CaseSensitive);
		// The search starts at the bracket, so an '=' inside the section name is not taken for the
		// separator.
		const int32 Equals = Close == INDEX_NONE ? INDEX_NONE : Entry.Find(TEXT("="), ESearchCase::CaseSensitive, ESearchDir::FromStart, Close);
		// The last test catches an empty key: in "[S]:=1" Close is 2 and Equals is 4.
		if (Entry.IsEmpty() || Entry[0] != TEXT('[') || Close == INDEX_NONE || Equals == INDEX_NONE || Equals == Close + 2)
		{
			UE_LOG(LogConfig, Warning, TEXT("Ignoring the configuration override '%s': it must read [Section]:Key=Value"), *Entry);
			continue;
		}
		const FString Section = Entry.Mid(1, Close - 1);
		// For "[S]:Key=1" Close is 2 and Equals is 7, so this takes 3 characters from position 4.
		const FString Key = Entry.Mid(Close + 2, Equals - Close - 2).TrimStartAndEnd();
		// Set replaces all the values the files gave this key, and a later override of the same
		// key replaces this one.
		FindOrAddSection(Section)->Set(FName(*Key), UnquoteValue(Entry.Mid(Equals + 1)));
	}
}

// Cache ---------------------------------------------------------------------------------------

FConfigCacheIni::FConfigCacheIni(const FString& InConfigDir, const FString& InSavedConfigDir, const FString& InCommandLine)
	: ConfigDir(InConfigDir), SavedConfigDir(InSavedConfigDir), CommandLine(InCommandLine)
{
}

void FConfigCacheIni::InitializeConfigSystem()
{
	if (GConfig != nullptr) return;
	// Never destroyed: settings are read until the very end of the program.
	GConfig = new FConfigCacheIni(FPaths::ProjectConfigDir(), FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Config")), FCommandLine::Get());
	// Loads these three up front; other files are loaded when first asked for.
	for (const TCHAR* Name : {TEXT("Engine"), TEXT("Game"), TEXT("EditorPerProjectUserSettings")})
	{
		GConfig->FindConfigFile(Name);
	}
}

FString FConfigCacheIni::BaseName(const FString& Filename)
{
	FString Name = FPaths::GetBaseFilename(Filename);
	// "DefaultGame.ini" becomes "Game", the name that LoadFile puts "Default" in front of again.
	// "Default" has 7 letters, so the length test keeps a plain "Default.ini" from ending up with
	// an empty name.
	if (Name.StartsWith(TEXT("Default"), ESearchCase::CaseSensitive) && Name.Len() > 7 && Filename.EndsWith(TEXT(".ini"))) Name = Name.Mid(7);
	return Name;
}

// The caller must hold Mutex exclusively, because this writes to Files. The order of the layers is
// the order of precedence: default file, saved file, command line. If neither file exists an empty
// FConfigFile is still stored, so later lookups do not go back to the disk.
FConfigFile* FConfigCacheIni::LoadFile(const FString& Name) const
{
	auto File = std::make_unique<FConfigFile>();
	File->Combine(FPaths::Combine(ConfigDir, FString(TEXT("Default")) + Name + TEXT(".ini")));
	File->Combine(FPaths::Combine(SavedConfigDir, Name + TEXT(".ini")));

	// For the name Engine this matches a token like -ini:Engine:[Section]:Key=Value; what follows
	// the second colon goes to ApplyCommandLineOverrides.
	const FString Prefix = FString(TEXT("-ini:")) + Name + TEXT(":");
	const TCHAR* Stream = *CommandLine;
	FString Token;
	while (FParse::Token(Stream, Token, false))
	{
		if (Token.StartsWith(Prefix, ESearchCase::IgnoreCase)) File->ApplyCommandLineOverrides(Token.Mid(Prefix.Len()));
	}
	// Taken before the move; the object itself does not move, so the pointer stays good.
	FConfigFile* Result = File.get();
	Files[Fold(Name)] = std::move(File);
	return Result;
}

const FConfigFile* FConfigCacheIni::FindConfigFile(const FString& Filename) const
{
	const FString Name = BaseName(Filename);
	if (Name.IsEmpty()) return nullptr;
	{
		// Files already loaded need only the shared lock, so readers do not block one another.
		std::shared_lock Lock(Mutex);
		auto Found = Files.find(Fold(Name));
		if (Found != Files.end()) return Found->second.get();
	}
	std::unique_lock Lock(Mutex);
	// Looked up again because another thread may have loaded the file between the two locks.
	// Loading it twice would replace the map entry and destroy an object whose pointer has already
	// been handed out.
	auto Found = Files.find(Fold(Name));
	if (Found != Files.end()) return Found->second.get();
	return LoadFile(Name);
}

FConfigFile* FConfigCacheIni::FindConfigFile(const FString& Filename)
{
	// Reuses the const lookup. LoadFile creates the objects as non-const, so casting the const
	// away is valid.
	return const_cast<FConfigFile*>(static_cast<const FConfigCacheIni*>(this)->FindConfigFile(Filename));
}

const FConfigSection* FConfigCacheIni::GetSectionPrivate(const TCHAR* Section, const FString& Filename) const
{
	const FConfigFile* File = FindConfigFile(Filename);
	return File ? File->FindSection(Section) : nullptr;
}

bool FConfigCacheIni::GetString(const TCHAR* Section, const TCHAR* Key, FString& Value, const FString& Filename) const
{
	const FConfigFile* File = FindConfigFile(Filename);
	return File && File->GetString(Section, Key, Value);
}

bool FConfigCacheIni::GetInt64(const TCHAR* Section, const TCHAR* Key, int64& Value, const FString& Filename) const
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename)) return false;
	int64 Parsed = 0;
	if (!ParseInt64(Text, Parsed))
	{
		UE_LOG(LogConfig, Warning, TEXT("[%s] %s=%s in %s is not a whole number; ignored"), Section, Key, *Text, *Filename);
		return false;
	}
	Value = Parsed;
	return true;
}

bool FConfigCacheIni::GetInt(const TCHAR* Section, const TCHAR* Key, int32& Value, const FString& Filename) const
{
	int64 Wide = 0;
	if (!GetInt64(Section, Key, Wide, Filename)) return false;
	// A value outside the range is refused, not wrapped: 3000000000 logs a warning and Value keeps
	// its old content.
	if (Wide < INT32_MIN || Wide > INT32_MAX)
	{
		UE_LOG(LogConfig, Warning, TEXT("[%s] %s in %s does not fit in 32 bits; ignored"), Section, Key, *Filename);
		return false;
	}
	Value = static_cast<int32>(Wide);
	return true;
}

bool FConfigCacheIni::GetDouble(const TCHAR* Section, const TCHAR* Key, double& Value, const FString& Filename) const
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename)) return false;
	double Parsed = 0;
	if (!ParseDouble(Text, Parsed))
	{
		UE_LOG(LogConfig, Warning, TEXT("[%s] %s=%s in %s is not a number; ignored"), Section, Key, *Text, *Filename);
		return false;
	}
	Value = Parsed;
	return true;
}

bool FConfigCacheIni::GetFloat(const TCHAR* Section, const TCHAR* Key, float& Value, const FString& Filename) const
{
	double Wide = 0;
	if (!GetDouble(Section, Key, Wide, Filename)) return false;
	Value = static_cast<float>(Wide);
	return true;
}

bool FConfigCacheIni::GetBool(const TCHAR* Section, const TCHAR* Key, bool& Value, const FString& Filename) const
{
	FString Text;
	if (!GetString(Section, Key, Text, Filename)) return false;
	for (const TCHAR* Word : {TEXT("true"), TEXT("yes"), TEXT("on")})
	{
		if (Text.Equals(Word, ESearchCase::IgnoreCase)) { Value = true; return true; }
	}
	for (const TCHAR* Word : {TEXT("false"), TEXT("no"), TEXT("off")})
	{
		if (Text.Equals(Word, ESearchCase::IgnoreCase)) { Value = false; return true; }
	}
	// Text that is none of the words may still be a number: "1" and "0.5" are true, "0" is false.
	double Number = 0;
	if (ParseDouble(Text, Number))
	{
		Value = Number != 0;
		return true;
	}
	UE_LOG(LogConfig, Warning, TEXT("[%s] %s=%s in %s is not True or False; ignored"), Section, Key, *Text, *Filename);
	return false;
}

int32 FConfigCacheIni::GetArray(const TCHAR* Section, const TCHAR* Key, TArray<FString>& Values, const FString& Filename) const
{
	const FConfigSection* Found = GetSectionPrivate(Section, Filename);
	// A key that was not mentioned leaves Values as it was. A cleared key goes on and empties
	// Values. Both return 0, so the count alone does not tell them apart.
	if (Found == nullptr || !Found->HasKey(FName(Key))) return 0;
	TArray<FConfigValue> Entries;
	Found->MultiFind(FName(Key), Entries);
	Values.Reset();
	for (const FConfigValue& Entry : Entries) Values.Add(Entry.GetValue());
	return Values.Num();
}

bool FConfigCacheIni::GetSection(const TCHAR* Section, TArray<FString>& Result, const FString& Filename) const
{
	const FConfigSection* Found = GetSectionPrivate(Section, Filename);
	if (Found == nullptr) return false;
	Result.Reset();
	// Gives one "Key=Value" string per pair in section order, so a repeated key appears once for
	// each value.
	for (const FConfigSection::FPair& Pair : *Found) Result.Add(Pair.Key.ToString() + TEXT("=") + Pair.Value.GetValue());
	return true;
}

void FConfigCacheIni::SetString(const TCHAR* Section, const TCHAR* Key, const TCHAR* Value, const FString& Filename)
{
	FConfigFile* File = FindConfigFile(Filename);
	// The lookup gives null only when Filename reduces to an empty name; otherwise a missing file
	// is created in memory.
	if (File == nullptr) return;
	// Adds the section if needed and changes only the loaded copy; nothing here writes to disk.
	File->FindOrAddSection(Section)->Set(FName(Key), Value);
}

// Hands each pair of a section to the console manager in order, so a repeated key is passed on
// once per value. It does nothing before the config system is up or when the section does not
// exist.
void ApplyCVarSettingsFromIni(const TCHAR* InSectionName, const TCHAR* InIniFilename, uint32 SetBy)
{
	if (GConfig == nullptr) return;
	const FConfigSection* Section = GConfig->GetSectionPrivate(InSectionName, InIniFilename);
	if (Section == nullptr) return;
	for (const FConfigSection::FPair& Pair : *Section)
	{
		// Only the set-by bits of SetBy are passed on; other flags in it are masked off.
		IConsoleManager::Get().SetOrDeferVariable(*Pair.Key.ToString(), *Pair.Value.GetValue(), static_cast<EConsoleVariableFlags>(SetBy & ECVF_SetByMask));
	}
}
