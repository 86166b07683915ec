/*
 * Turns the JSON of plug-in and project descriptors into structs and reports the first problem as
 * text. Load reads a file and passes its text to Read, which parses the object, takes the optional
 * fields and leaves the module list to FModuleDescriptor::ReadArray. Host types and loading phases
 * are matched by name against two tables that run parallel to their enums. Members are filled as
 * reading goes on, so after a false return a descriptor may be partly changed.
 */
#include "ModuleDescriptor.h"
#include "PluginDescriptor.h"
#include "ProjectDescriptor.h"

#include "Misc/App.h"
#include "Dom/JsonObject.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

namespace
{
// The index of a name is the value of its enumerator, so both tables must keep the enum's order
// and have exactly Max entries. Add a name and its enumerator together, at the same position.
const TCHAR* const HostTypeNames[] = {TEXT("Runtime"), TEXT("RuntimeNoCommandlet"), TEXT("ClientOnly"), TEXT("ServerOnly"), TEXT("Editor"), TEXT("Program")};
const TCHAR* const LoadingPhaseNames[] = {TEXT("EarliestPossible"), TEXT("PostConfigInit"), TEXT("PreEarlyLoadingScreen"), TEXT("PreLoadingScreen"),
	TEXT("PreDefault"), TEXT("Default"), TEXT("PostDefault"), TEXT("PostEngineInit"), TEXT("None")};

// N comes from the array itself, so the loop follows the table's size. Case is ignored:
// "clientonly" matches entry 2 of HostTypeNames. Text that matches nothing gives Missing.
template <typename E, size_t N>
E DescriptorEnumFromString(const TCHAR* const (&Names)[N], const FString& Text, E Missing)
{
	for (size_t I = 0; I < N; ++I)
		if (Text.Equals(Names[I], ESearchCase::IgnoreCase)) return static_cast<E>(I);
	return Missing;
}

bool ParseDescriptorObject(const FString& Text, TSharedPtr<FJsonObject>& Out, FString& OutFailReason)
{
	// The second test also turns down a parse that succeeds without yielding an object.
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Out) || !Out)
	{
		OutFailReason = TEXT("the descriptor is not a JSON object");
		return false;
	}
	return true;
}

bool LoadDescriptorText(const FString& FileName, FString& OutText, FString& OutFailReason)
{
	if (FFileHelper::LoadFileToString(OutText, *FileName)) return true;
	OutFailReason = FString::Printf(TEXT("cannot read %s"), *FileName);
	return false;
}
}

// Max is the table's size as well as the mark for an unknown value, so it must never be used as an
// index.
const TCHAR* EHostType::ToString(Type Value) { return Value < Max ? HostTypeNames[Value] : TEXT("Max"); }
EHostType::Type EHostType::FromString(const FString& Text) { return DescriptorEnumFromString(HostTypeNames, Text, Max); }
const TCHAR* ELoadingPhase::ToString(Type Value) { return Value < Max ? LoadingPhaseNames[Value] : TEXT("Max"); }
ELoadingPhase::Type ELoadingPhase::FromString(const FString& Text) { return DescriptorEnumFromString(LoadingPhaseNames, Text, Max); }

// "Name" and "Type" are required, "LoadingPhase" is optional. The messages carry the module's name
// once it is known.
bool FModuleDescriptor::Read(const FJsonObject& Object, FString& OutFailReason)
{
	FString NameText;
	if (!Object.TryGetStringField(TEXT("Name"), NameText) || NameText.IsEmpty())
	{
		OutFailReason = TEXT("a module entry has no \"Name\"");
		return false;
	}
	Name = FName(*NameText);
	FString TypeText;
	if (!Object.TryGetStringField(TEXT("Type"), TypeText))
	{
		OutFailReason = FString::Printf(TEXT("module %s has no \"Type\""), *NameText);
		return false;
	}
	Type = EHostType::FromString(TypeText);
	if (Type == EHostType::Max)
	{
		OutFailReason = FString::Printf(TEXT("module %s has an unknown type \"%s\""), *NameText, *TypeText);
		return false;
	}
	FString PhaseText;
	// Set before the lookup, so that a descriptor read a second time does not keep its earlier
	// phase.
	LoadingPhase = ELoadingPhase::Default;
	if (Object.TryGetStringField(TEXT("LoadingPhase"), PhaseText))
	{
		LoadingPhase = ELoadingPhase::FromString(PhaseText);
		// A phase that is given but unknown is an error and does not fall back to Default.
		if (LoadingPhase == ELoadingPhase::Max)
		{
			OutFailReason = FString::Printf(TEXT("module %s has an unknown loading phase \"%s\""), *NameText, *PhaseText);
			return false;
		}
	}
	return true;
}

bool FModuleDescriptor::ReadArray(const FJsonObject& Object, const TCHAR* Name, TArray<FModuleDescriptor>& Out, FString& OutFailReason)
{
	Out.Reset();
	const TArray<TSharedPtr<FJsonValue>>* Entries = nullptr;
	// A missing field means no modules and counts as success; a field of another type fails below.
	// Out is already empty by then.
	if (!Object.HasField(Name)) return true;
	if (!Object.TryGetArrayField(Name, Entries))
	{
		OutFailReason = FString::Printf(TEXT("\"%s\" is not an array"), Name);
		return false;
	}
	for (const TSharedPtr<FJsonValue>& Entry : *Entries)
	{
		const TSharedPtr<FJsonObject>* EntryObject = nullptr;
		if (!Entry || !Entry->TryGetObject(EntryObject) || !EntryObject || !*EntryObject)
		{
			OutFailReason = FString::Printf(TEXT("an entry of \"%s\" is not an object"), Name);
			return false;
		}
		FModuleDescriptor Module;
		// The first bad entry ends the reading, and entries before it stay in Out.
		if (!Module.Read(**EntryObject, OutFailReason)) return false;
		Out.Add(Module);
	}
	return true;
}

// On a dedicated server ServerOnly modules load and ClientOnly ones do not; elsewhere it is the
// reverse. Editor modules fall under default and are not loaded.
bool FModuleDescriptor::IsLoadedInCurrentConfiguration() const
{
	switch (Type)
	{
	case EHostType::Runtime:
	case EHostType::RuntimeNoCommandlet:
	case EHostType::Program: return true;
	case EHostType::ClientOnly: return !IsRunningDedicatedServer();
	case EHostType::ServerOnly: return IsRunningDedicatedServer();
	default: return false;
	}
}

bool FPluginDescriptor::Read(const FString& Text, FString& OutFailReason)
{
	TSharedPtr<FJsonObject> Json;
	if (!ParseDescriptorObject(Text, Json, OutFailReason)) return false;
	// The results are ignored because these fields are optional: a missing one leaves the member
	// as it was.
	Json->TryGetStringField(TEXT("FriendlyName"), FriendlyName);
	Json->TryGetBoolField(TEXT("CanContainContent"), bCanContainContent);
	Json->TryGetBoolField(TEXT("EnabledByDefault"), bEnabledByDefault);
	return FModuleDescriptor::ReadArray(*Json, TEXT("Modules"), Modules, OutFailReason);
}

bool FPluginDescriptor::Load(const FString& FileName, FString& OutFailReason)
{
	FString Text;
	// When the file can't be read, && skips Read and the reason from loading stands.
	return LoadDescriptorText(FileName, Text, OutFailReason) && Read(Text, OutFailReason);
}

bool FProjectDescriptor::Read(const FString& Text, FString& OutFailReason)
{
	TSharedPtr<FJsonObject> Json;
	if (!ParseDescriptorObject(Text, Json, OutFailReason)) return false;
	if (!FModuleDescriptor::ReadArray(*Json, TEXT("Modules"), Modules, OutFailReason)) return false;
	Plugins.Reset();
	const TArray<TSharedPtr<FJsonValue>>* Entries = nullptr;
	// Without a "Plugins" field Entries stays null, the loop is skipped and the result is an empty
	// list.
	if (Json->HasField(TEXT("Plugins")) && !Json->TryGetArrayField(TEXT("Plugins"), Entries))
	{
		OutFailReason = TEXT("\"Plugins\" is not an array");
		return false;
	}
	if (Entries)
	{
		for (const TSharedPtr<FJsonValue>& Entry : *Entries)
		{
			const TSharedPtr<FJsonObject>* EntryObject = nullptr;
			FPluginReferenceDescriptor Ref;
			// The order matters, as each test guards the dereference in the next. An entry that is
			// not an object gets the same message as one without a name.
			if (!Entry || !Entry->TryGetObject(EntryObject) || !EntryObject || !*EntryObject || !(*EntryObject)->TryGetStringField(TEXT("Name"), Ref.Name) || Ref.Name.IsEmpty())
			{
				OutFailReason = TEXT("a plug-in entry has no \"Name\"");
				return false;
			}
			(*EntryObject)->TryGetBoolField(TEXT("Enabled"), Ref.bEnabled);
			Plugins.Add(Ref);
		}
	}
	return true;
}

bool FProjectDescriptor::Load(const FString& FileName, FString& OutFailReason)
{
	FString Text;
	return LoadDescriptorText(FileName, Text, OutFailReason) && Read(Text, OutFailReason);
}

// Gives an empty string when the folder has no project file. Otherwise the first name in sorted
// order wins, so the choice does not depend on the file system's listing order.
FString FProjectDescriptor::FindProjectFile(const FString& Dir)
{
	TArray<FString> Found;
	IFileManager::Get().FindFiles(Found, *FPaths::Combine(Dir, TEXT("*.uproject")), true, false);
	if (Found.Num() == 0) return FString();
	Found.Sort();
	// FindFiles returns bare file names, so the folder is put in front again.
	return FPaths::Combine(Dir, Found[0]);
}
