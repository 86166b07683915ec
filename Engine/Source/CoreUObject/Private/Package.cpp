/*
 * Keeps packages as JSON text files: it maps long package names to file paths, writes a package's
 * objects to text and builds them again from it. Loading runs in fixed stages: LoadPackage parses
 * the file, CreateObjects makes the objects and queues their saved values, then the values, the
 * class hooks and PostLoad each run over the whole queue. Saving goes the other way, with
 * ExportObjectJson walking the tree of inner objects. ExportJson and ImportJson convert single
 * property values and have to agree on the JSON shape of each property type. The mount points and
 * the hook registry are process-wide tables that the other functions read.
 */
#include "ObjectSystem.h"
#include "UObject/SavePackage.h"
#include "UObject/PackageJsonHooks.h"
#include "Serialization/Archive.h"
#include "UObject/UnrealType.h"
#include "UObject/ScriptClass.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/ScriptInterface.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "Misc/FileHelper.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "Policies/PrettyJsonPrintPolicy.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <utility>

using namespace UE::CoreUObject::Private;

// Mount points --------------------------------------------------------------------------------

namespace
{
std::map<std::u16string, FString>& MountPoints()
{
	// Allocated once and not deleted, so code that runs during static destruction can still use
	// the map.
	static auto* Points = new std::map<std::u16string, FString>();
	return *Points;
}

FString RootOf(const FString& LongName)
{
	// "/Game/Maps/A" -> "/Game/"
	const int32 Second = LongName.Find(TEXT("/"), ESearchCase::CaseSensitive, ESearchDir::FromStart, 1);
	// The search starts at index 1 to step over the leading slash. A name with a single slash,
	// such as "/Game", has no root and gives an empty string, which IsValidLongPackageName takes
	// as a refusal.
	return Second == INDEX_NONE ? FString() : LongName.Left(Second + 1);
}
}

void FPackageName::RegisterMountPoint(const FString& RootPath, const FString& ContentPath)
{
	// Registering a root a second time replaces its content path.
	MountPoints()[RootPath.GetStdString()] = ContentPath;
}

void FPackageName::UnRegisterMountPoint(const FString& RootPath, const FString& ContentPath)
{
	// The entry goes only when it still holds this content path, so a late unregister cannot
	// remove a mount that has since replaced it.
	auto It = MountPoints().find(RootPath.GetStdString());
	if (It != MountPoints().end() && It->second == ContentPath) MountPoints().erase(It);
}

const FString& FPackageName::GetAssetPackageExtension()
{
	static const FString Extension(TEXT(".json"));
	return Extension;
}

bool FPackageName::IsValidLongPackageName(const FString& LongPackageName)
{
	// "/Game/A" passes; "/Game" fails because it has no second slash, and "/Game/" because it ends
	// in one.
	if (!LongPackageName.StartsWith(TEXT("/")) || LongPackageName.EndsWith(TEXT("/")) || RootOf(LongPackageName).IsEmpty()) return false;
	for (TCHAR C : LongPackageName)
	{
		// Dots and colons separate the object and sub-object parts of an object path, so a package
		// name holding one could not be told apart from such a path.
		if (C == TEXT('.') || C == TEXT(':') || C == TEXT('\\') || C == TEXT('"') || C == TEXT('\'') || C < 0x20) return false;
	}
	// No climbing out of the content folder.
	return !LongPackageName.Contains(TEXT("/../")) && !LongPackageName.Contains(TEXT("//"));
}

bool FPackageName::TryConvertLongPackageNameToFilename(const FString& LongPackageName, FString& OutFilename, const FString& Extension)
{
	// Script packages live in code and have no file. On every false return OutFilename keeps what
	// the caller had in it.
	if (IsScriptPackage(LongPackageName) || !IsValidLongPackageName(LongPackageName)) return false;
	const FString Root = RootOf(LongPackageName);
	FString Content;
	// A registered mount is looked up first and so overrides the built-in rules, also for
	// "/Game/". Without a mount, "/Engine/" has no files, and any other root is taken as a folder
	// of the project: for "/Plug/", Mid(1, 4) gives "Plug" and the content folder is Plug/Content
	// under the project directory.
	auto It = MountPoints().find(Root.GetStdString());
	if (It != MountPoints().end()) Content = It->second;
	else if (Root == TEXT("/Game/")) Content = FPaths::ProjectContentDir();
	else if (Root == TEXT("/Engine/")) return false;
	else Content = FPaths::Combine(FPaths::ProjectDir(), Root.Mid(1, Root.Len() - 2), FString(TEXT("Content")));
	// The root is cut off by its length: "/Plug/Maps/A" loses six characters and leaves "Maps/A"
	// below the content folder.
	OutFilename = FPaths::Combine(Content, LongPackageName.Mid(Root.Len())) + Extension;
	return true;
}

FString FPackageName::LongPackageNameToFilename(const FString& LongPackageName, const FString& Extension)
{
	FString Result;
	// The result flag is dropped on purpose of the signature: a name that has no file comes back
	// as an empty string, which callers can test for.
	TryConvertLongPackageNameToFilename(LongPackageName, Result, Extension);
	return Result;
}

FString FPackageName::ObjectPathToPackageName(const FString& ObjectPath)
{
	// Text that does not parse to a path with a package is handed back unchanged, so a plain
	// package name or a bare object name passes through.
	FString Path = FSoftObjectPath(ObjectPath).GetLongPackageName();
	return Path.IsEmpty() || Path == TEXT("None") ? ObjectPath : Path;
}

FString FPackageName::GetShortName(const FString& LongName)
{
	int32 Slash = INDEX_NONE;
	// "/Game/Maps/A" gives "A"; a name without a slash is already short and is returned whole.
	return LongName.FindLastChar(TEXT('/'), Slash) ? LongName.Mid(Slash + 1) : LongName;
}

bool FPackageName::DoesPackageExist(const FString& LongPackageName)
{
	// Asks the disk only: a package that exists just in memory, or a script package, counts as not
	// existing here.
	FString Filename;
	return TryConvertLongPackageNameToFilename(LongPackageName, Filename) && FPaths::FileExists(Filename);
}

// Property values as JSON ------------------------------------------------------------------------

namespace
{
// From this size on a double no longer holds every integer: 2^53 + 1 rounds to 2^53. ExportJson
// writes such values as text instead.
constexpr double MaxExactInteger = 9007199254740992.0; // 2^53

// Declared ahead because structs and values export each other recursively.
TSharedPtr<FJsonValue> ExportJson(const FProperty* P, const void* Value);

// Writes the fields of a struct as one JSON object. With Defaults given, fields equal to it are
// left out; with null, every field that is not transient is written. Value and Defaults both point
// to the start of a container of type Struct.
TSharedPtr<FJsonValue> ExportStructJson(const UStruct* Struct, const void* Value, const void* Defaults)
{
	TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
	for (FProperty* Field : Struct->GetPropertyLink())
	{
		if (Field->HasAnyPropertyFlags(CPF_Transient | CPF_TextExportTransient)) continue;
		if (Defaults && Field->Identical_InContainer(Value, Defaults)) continue;
		Object->SetField(Field->GetName(), ExportJson(Field, Field->ContainerPtrToValuePtr(Value)));
	}
	return MakeShared<FJsonValueObject>(Object);
}

// Picks the JSON shape by property type; ImportJson has to accept each shape produced here. The
// order of the tests matters, since some property classes derive from others.
TSharedPtr<FJsonValue> ExportJson(const FProperty* P, const void* Value)
{
	if (const FBoolProperty* BP = CastField<FBoolProperty>(P)) return MakeShared<FJsonValueBoolean>(BP->GetPropertyValue(Value));
	if (const FEnumProperty* EP = CastField<FEnumProperty>(P))
	{
		FString Text;
		EP->ExportTextItem_Direct(Text, Value, nullptr, nullptr, PPF_None);
		return MakeShared<FJsonValueString>(Text);
	}
	// Tested before the numeric case, because a byte property is numeric too and an enum value
	// would otherwise be saved as a bare number instead of its name.
	if (const FByteProperty* ByteP = CastField<FByteProperty>(P); ByteP && ByteP->Enum)
	{
		FString Text;
		ByteP->ExportTextItem_Direct(Text, Value, nullptr, nullptr, PPF_None);
		return MakeShared<FJsonValueString>(Text);
	}
	if (const FNumericProperty* NP = CastField<FNumericProperty>(P))
	{
		if (NP->IsFloatingPoint())
		{
			// The shortest text of the stored width, so a float keeps the digits it was given.
			double Number = 0;
			// Widening the float 0.1 directly would save 0.10000000149011612; going through its
			// text gives the double nearest to 0.1.
			LexFromString(Number, *NP->GetNumericPropertyValueToString(Value));
			return MakeShared<FJsonValueNumber>(Number);
		}
		const double Number = static_cast<double>(NP->GetSignedIntPropertyValue(Value));
		// The comparison is strict, so a value that was rounded to exactly 2^53 also takes the
		// text route. ImportJson reads that text back through the property's own text import.
		if (std::fabs(Number) < MaxExactInteger) return MakeShared<FJsonValueNumber>(Number);
		return MakeShared<FJsonValueString>(NP->GetNumericPropertyValueToString(Value));
	}
	if (const FStructProperty* SP = CastField<FStructProperty>(P))
	{
		// A struct with a text form of its own is saved as that string and comes back through the
		// string branch of ImportJson; other structs become JSON objects with all their fields.
		if (SP->Struct->GetCppStructOps().ExportTextItem)
		{
			FString Text;
			SP->ExportTextItem_Direct(Text, Value, nullptr, nullptr, PPF_None);
			return MakeShared<FJsonValueString>(Text);
		}
		return ExportStructJson(SP->Struct, Value, nullptr);
	}
	if (const FArrayProperty* AP = CastField<FArrayProperty>(P))
	{
		TArray<TSharedPtr<FJsonValue>> Items;
		FScriptArrayHelper H(AP, Value);
		for (int32 I = 0; I < H.Num(); ++I) Items.Add(ExportJson(AP->Inner, H.GetRawPtr(I)));
		return MakeShared<FJsonValueArray>(Items);
	}
	if (const FSetProperty* SetP = CastField<FSetProperty>(P))
	{
		TArray<TSharedPtr<FJsonValue>> Items;
		// The cast is there only because ForEach takes a mutable pointer; the callback just reads
		// the elements.
		SetP->SetOps->ForEach(const_cast<void*>(Value), [&](void* E, void*) { Items.Add(ExportJson(SetP->ElementProp, E)); });
		return MakeShared<FJsonValueArray>(Items);
	}
	if (const FMapProperty* MP = CastField<FMapProperty>(P))
	{
		TArray<TSharedPtr<FJsonValue>> Items;
		// Entries are written as [key, value] arrays, since the names in a JSON object can only be
		// strings while a map key may be of any property type.
		MP->MapOps->ForEach(const_cast<void*>(Value), [&](void* K, void* V)
		{
			TArray<TSharedPtr<FJsonValue>> Pair{ExportJson(MP->KeyProp, K), ExportJson(MP->ValueProp, V)};
			Items.Add(MakeShared<FJsonValueArray>(Pair));
		});
		return MakeShared<FJsonValueArray>(Items);
	}
	// Bindings are not saved. The null keeps the field present, and ImportJson accepts nothing but
	// null for these types.
	if (CastField<FDelegateProperty>(P) || CastField<FMulticastDelegateProperty>(P)) return MakeShared<FJsonValueNull>();
	// Names, strings, texts, references: their text form without quotes; null for none.
	FString Text;
	P->ExportTextItem_Direct(Text, Value, nullptr, nullptr, PPF_None);
	const bool bReference = CastField<FObjectPropertyBase>(P) || CastField<FInterfaceProperty>(P);
	// Only references turn into null; a name property holding "None" stays a string.
	if (bReference && Text == TEXT("None")) return MakeShared<FJsonValueNull>();
	return MakeShared<FJsonValueString>(Text);
}

bool ImportJson(const FProperty* P, const TSharedPtr<FJsonValue>& Json, void* Value, UObject* Owner);

// Applies the named values to a container and leaves unnamed fields as they are. Unknown names and
// values that do not fit are logged and passed over, and the result is still true, so a nested
// struct with one bad member keeps its good ones.
bool ImportStructJson(const UStruct* Struct, const FJsonObject& Object, void* Value, UObject* Owner)
{
	for (const auto& Pair : Object.Values)
	{
		FProperty* Field = Struct->FindPropertyByName(FName(*Pair.Key));
		if (!Field)
		{
			UE_LOG(LogUObject, Warning, TEXT("%s has no property %s; its value is skipped"), *Struct->GetName(), *Pair.Key);
			continue;
		}
		if (Field->HasSetter())
		{
			// The alignment passed here must be repeated in the matching delete, as aligned new
			// and delete have to agree on it.
			void* Scratch = ::operator new(static_cast<SIZE_T>(Field->GetSize()), std::align_val_t(std::max(Field->GetMinAlignment(), 8)));
			Field->InitializeValue(Scratch);
			// The scratch value starts from what the getter returns, so a JSON object that names
			// only some members of a struct changes just those. The setter then runs once with the
			// complete value, and not at all when the import fails.
			Field->GetValue_InContainer(Value, Scratch);
			const bool bOk = ImportJson(Field, Pair.Value, Scratch, Owner);
			if (bOk) Field->SetValue_InContainer(Value, Scratch);
			Field->DestroyValue(Scratch);
			::operator delete(Scratch, std::align_val_t(std::max(Field->GetMinAlignment(), 8)));
			if (!bOk) UE_LOG(LogUObject, Warning, TEXT("%s.%s: the saved value does not fit; the default stays"), *Struct->GetName(), *Pair.Key);
		}
		else if (!ImportJson(Field, Pair.Value, Field->ContainerPtrToValuePtr(Value), Owner))
		{
			UE_LOG(LogUObject, Warning, TEXT("%s.%s: the saved value does not fit; the default stays"), *Struct->GetName(), *Pair.Key);
		}
	}
	return true;
}

// Reads one JSON value into an initialized property value. Returns false, with Value untouched,
// when the JSON type or the value itself does not suit the property. Owner is handed to the text
// import as the object the value belongs to.
bool ImportJson(const FProperty* P, const TSharedPtr<FJsonValue>& Json, void* Value, UObject* Owner)
{
	if (!Json.IsValid()) return false;
	// Everything goes into a scratch value first: a value that does not fit changes nothing.
	void* Scratch = ::operator new(static_cast<SIZE_T>(std::max(P->GetSize(), 1)), std::align_val_t(std::max(P->GetMinAlignment(), 8)));
	P->InitializeValue(Scratch);
	// Starting from the current value is what lets a partial struct object merge into it;
	// containers are emptied below and so are replaced instead.
	P->CopyCompleteValue(Scratch, Value);
	bool bOk = false;
	if (const FBoolProperty* BP = CastField<FBoolProperty>(P))
	{
		bool B = false;
		// A bool property takes this branch whatever the JSON type is, so the string "true" is
		// refused and does not reach the text import.
		if (Json->Type == EJson::Boolean && Json->TryGetBool(B)) { BP->SetPropertyValue(Scratch, B); bOk = true; }
	}
	else if (const FNumericProperty* NP = CastField<FNumericProperty>(P);
		NP && Json->Type == EJson::Number && !(CastField<FByteProperty>(P) && CastField<FByteProperty>(P)->Enum))
	{
		double D = 0;
		Json->TryGetNumber(D);
		// Integer properties take only whole numbers within their range: 3.5 is refused for an
		// int32, and 300 for a uint8.
		if (NP->IsFloatingPoint()) { NP->SetFloatingPointPropertyValue(Scratch, D); bOk = true; }
		else if (D == std::floor(D) && NP->CanHoldValue(static_cast<int64>(D))) { NP->SetIntPropertyValue(Scratch, static_cast<int64>(D)); bOk = true; }
	}
	else if (const FStructProperty* SP = CastField<FStructProperty>(P); SP && Json->Type == EJson::Object)
	{
		bOk = ImportStructJson(SP->Struct, *Json->AsObject(), Scratch, Owner);
	}
	else if (const FArrayProperty* AP = CastField<FArrayProperty>(P); AP && Json->Type == EJson::Array)
	{
		FScriptArrayHelper H(AP, Scratch);
		H.EmptyValues();
		bOk = true;
		for (const TSharedPtr<FJsonValue>& Item : Json->AsArray())
		{
			// The element's address is asked for after AddValue, since growing the array can move
			// its storage. One item that does not fit fails the whole array, and the half-filled
			// scratch is then dropped.
			const int32 Index = H.AddValue();
			bOk &= ImportJson(AP->Inner, Item, H.GetRawPtr(Index), Owner);
		}
	}
	else if (const FSetProperty* SetP = CastField<FSetProperty>(P); SetP && Json->Type == EJson::Array)
	{
		SetP->SetOps->Empty(Scratch);
		bOk = true;
		void* Element = ::operator new(static_cast<SIZE_T>(SetP->ElementProp->GetSize()), std::align_val_t(std::max(SetP->ElementProp->GetMinAlignment(), 8)));
		for (const TSharedPtr<FJsonValue>& Item : Json->AsArray())
		{
			// One buffer serves all items, so it is initialized and destroyed around each of them;
			// no item sees what the previous one left. The element is complete before AddEntry
			// because its place in the set depends on its value.
			SetP->ElementProp->InitializeValue(Element);
			if (ImportJson(SetP->ElementProp, Item, Element, Owner)) SetP->SetOps->AddEntry(Scratch, Element, nullptr);
			else bOk = false;
			SetP->ElementProp->DestroyValue(Element);
		}
		::operator delete(Element, std::align_val_t(std::max(SetP->ElementProp->GetMinAlignment(), 8)));
	}
	else if (const FMapProperty* MP = CastField<FMapProperty>(P); MP && Json->Type == EJson::Array)
	{
		MP->MapOps->Empty(Scratch);
		bOk = true;
		void* Key = ::operator new(static_cast<SIZE_T>(MP->KeyProp->GetSize()), std::align_val_t(std::max(MP->KeyProp->GetMinAlignment(), 8)));
		void* Val = ::operator new(static_cast<SIZE_T>(MP->ValueProp->GetSize()), std::align_val_t(std::max(MP->ValueProp->GetMinAlignment(), 8)));
		for (const TSharedPtr<FJsonValue>& Item : Json->AsArray())
		{
			// Both halves start fresh for each pair, so a failed import cannot carry values over
			// into the next entry.
			MP->KeyProp->InitializeValue(Key);
			MP->ValueProp->InitializeValue(Val);
			// An entry must be an array of exactly two items, the shape ExportJson writes. A
			// malformed pair, or a key or value that does not fit, refuses the map as a whole.
			const bool bPair = Item->Type == EJson::Array && Item->AsArray().Num() == 2 &&
				ImportJson(MP->KeyProp, Item->AsArray()[0], Key, Owner) && ImportJson(MP->ValueProp, Item->AsArray()[1], Val, Owner);
			if (bPair) MP->MapOps->AddEntry(Scratch, Key, Val);
			else bOk = false;
			MP->KeyProp->DestroyValue(Key);
			MP->ValueProp->DestroyValue(Val);
		}
		::operator delete(Key, std::align_val_t(std::max(MP->KeyProp->GetMinAlignment(), 8)));
		::operator delete(Val, std::align_val_t(std::max(MP->ValueProp->GetMinAlignment(), 8)));
	}
	else if (CastField<FDelegateProperty>(P) || CastField<FMulticastDelegateProperty>(P))
	{
		// Accepting null leaves the scratch as the copy it started as, so the existing binding
		// survives the load.
		bOk = Json->IsNull();
	}
	else if (Json->IsNull() && (CastField<FObjectPropertyBase>(P) || CastField<FInterfaceProperty>(P)))
	{
		// The reverse of the null that ExportJson writes for an empty reference: the text import
		// clears the reference from "None".
		bOk = P->ImportText_Direct(TEXT("None"), Scratch, Owner, PPF_None) != nullptr;
	}
	else if (Json->Type == EJson::String)
	{
		FString Text;
		Json->TryGetString(Text);
		// Serves enums, names, strings, texts, references, structs with a text form and the large
		// integers saved as text. A null return means the text could not be parsed.
		bOk = P->ImportText_Direct(*Text, Scratch, Owner, PPF_None) != nullptr;
	}
	// The only place that writes to Value, reached with a complete scratch value.
	if (bOk) P->CopyCompleteValue(Value, Scratch);
	P->DestroyValue(Scratch);
	::operator delete(Scratch, std::align_val_t(std::max(P->GetMinAlignment(), 8)));
	return bOk;
}

// Script-class members ----------------------------------------------------------------------------

// The type text of a script class's own variable in a package ("int32", "Object:/Script/M.C"),
// empty for the types a package cannot describe.
FString ScriptMemberType(const FProperty* P)
{
	if (CastField<FBoolProperty>(P)) return TEXT("bool");
	if (CastField<FIntProperty>(P)) return TEXT("int32");
	if (CastField<FInt64Property>(P)) return TEXT("int64");
	// A byte with an enum has no spelling here, because the type text has no room for the enum's
	// identity.
	if (const FByteProperty* Byte = CastField<FByteProperty>(P)) return Byte->Enum ? FString() : FString(TEXT("uint8"));
	if (CastField<FFloatProperty>(P)) return TEXT("float");
	if (CastField<FDoubleProperty>(P)) return TEXT("double");
	if (CastField<FStrProperty>(P)) return TEXT("FString");
	if (CastField<FNameProperty>(P)) return TEXT("FName");
	if (CastField<FTextProperty>(P)) return TEXT("FText");
	// Has to come before the object case: a class property is an object property too and would be
	// saved as a plain "Object:" member.
	if (CastField<FClassProperty>(P)) return FString();
	if (const FObjectProperty* Object = CastField<FObjectProperty>(P))
	{
		return Object->PropertyClass ? TEXT("Object:") + Object->PropertyClass->GetPathName() : FString();
	}
	return FString();
}

// Adds the variable a package describes to a script class; null for a type it cannot make.
FProperty* AddScriptMember(UClass* Class, FName Name, const FString& Type, EPropertyFlags Flags)
{
	using UE::CoreUObject::AddScriptProperty;
	// These spellings must match those ScriptMemberType returns; a type added to only one of the
	// two would be saved and not read, or the reverse.
	if (Type == TEXT("bool")) return AddScriptProperty<bool>(Class, Name, Flags);
	if (Type == TEXT("int32")) return AddScriptProperty<int32>(Class, Name, Flags);
	if (Type == TEXT("int64")) return AddScriptProperty<int64>(Class, Name, Flags);
	if (Type == TEXT("uint8")) return AddScriptProperty<uint8>(Class, Name, Flags);
	if (Type == TEXT("float")) return AddScriptProperty<float>(Class, Name, Flags);
	if (Type == TEXT("double")) return AddScriptProperty<double>(Class, Name, Flags);
	if (Type == TEXT("FString")) return AddScriptProperty<FString>(Class, Name, Flags);
	if (Type == TEXT("FName")) return AddScriptProperty<FName>(Class, Name, Flags);
	if (Type == TEXT("FText")) return AddScriptProperty<FText>(Class, Name, Flags);
	static const FString ObjectPrefix(TEXT("Object:"));
	if (Type.StartsWith(ObjectPrefix, ESearchCase::CaseSensitive))
	{
		const FString HeldPath = Type.Mid(ObjectPrefix.Len());
		// A class already in memory is preferred. Otherwise its package is loaded, which can start
		// a nested LoadPackage in the middle of the current one.
		UClass* Held = FindFirstClass(*HeldPath);
		if (!Held) Held = StaticLoadClass(UObject::StaticClass(), nullptr, *HeldPath);
		if (!Held) return nullptr;
		FProperty* Property = AddScriptProperty<TObjectPtr<UObject>>(Class, Name, Flags);
		// The member is created as a reference to any UObject and then narrowed to the class the
		// text names.
		if (FObjectPropertyBase* Object = CastField<FObjectPropertyBase>(Property)) Object->SetPropertyClass(Held);
		return Property;
	}
	return nullptr;
}

// Reads "Members": [{"Name", "Type", "Flags"}]; a member that cannot be made is logged and left
// out, the rest of the class still loads.
void ImportScriptMembers(UClass* Script, const FJsonObject& Entry, const FString& FileHint)
{
	const TArray<TSharedPtr<FJsonValue>>* Members = nullptr;
	if (!Entry.TryGetArrayField(TEXT("Members"), Members)) return;
	for (const TSharedPtr<FJsonValue>& Value : *Members)
	{
		const TSharedPtr<FJsonObject>* Member = nullptr;
		FString Name, Type, FlagsText;
		if (!Value.IsValid() || !Value->TryGetObject(Member) || !(*Member)->TryGetStringField(TEXT("Name"), Name) || Name.IsEmpty()
			|| !(*Member)->TryGetStringField(TEXT("Type"), Type))
		{
			UE_LOG(LogUObject, Warning, TEXT("%s: script class %s has a member entry without a name or type"), *FileHint, *Script->GetName());
			continue;
		}
		(*Member)->TryGetStringField(TEXT("Flags"), FlagsText);
		// Flags travel as decimal text because they are 64 bits wide and a JSON number read as a
		// double could lose low bits. Missing flags mean 0.
		const EPropertyFlags Flags = (EPropertyFlags)(FlagsText.IsEmpty() ? 0ull : std::strtoull(TCHAR_TO_UTF8(*FlagsText), nullptr, 10));
		// The first member of a name wins; a later entry with the same name is logged and skipped.
		if (Script->FindPropertyByName(FName(*Name)))
		{
			UE_LOG(LogUObject, Warning, TEXT("%s: script class %s already has a member %s"), *FileHint, *Script->GetName(), *Name);
			continue;
		}
		if (!AddScriptMember(Script, FName(*Name), Type, Flags))
		{
			UE_LOG(LogUObject, Warning, TEXT("%s: script class %s: member %s has a type that cannot be made: %s"), *FileHint, *Script->GetName(), *Name, *Type);
		}
	}
}

void ExportScriptMembers(UClass* Script, FJsonObject& Entry)
{
	TArray<TSharedPtr<FJsonValue>> Members;
	for (FProperty* P : Script->GetPropertyLink())
	{
		// Inherited members are left out, as they come back with the parent class the entry names.
		if (P->GetOwnerStruct() != Script) continue;
		const FString Type = ScriptMemberType(P);
		if (Type.IsEmpty())
		{
			UE_LOG(LogUObject, Warning, TEXT("Script class %s: member %s is of a type a package cannot describe and is not saved"), *Script->GetName(), *P->GetName());
			continue;
		}
		TSharedPtr<FJsonObject> Member = MakeShared<FJsonObject>();
		Member->SetStringField(TEXT("Name"), P->GetName());
		Member->SetStringField(TEXT("Type"), Type);
		Member->SetStringField(TEXT("Flags"), FString::Printf(TEXT("%llu"), static_cast<unsigned long long>(P->GetPropertyFlags())));
		Members.Add(MakeShared<FJsonValueObject>(Member));
	}
	if (!Members.IsEmpty()) Entry.SetArrayField(TEXT("Members"), Members);
}

// Package files ----------------------------------------------------------------------------------

struct FPendingObject
{
	// An object that exists but has not received its saved values. Properties is null when the
	// entry had none; Entry is null for class objects, which keeps the import hooks from running
	// on them.
	UObject* Object;
	TSharedPtr<FJsonObject> Properties;
	TSharedPtr<FJsonObject> Entry;
};

TMap<FString, FPackageJsonHooks>& PackageJsonHookRegistry()
{
	static TMap<FString, FPackageJsonHooks> Registry;
	return Registry;
}

// Finds the hooks registered for the class or its nearest ancestor, so one registration covers
// subclasses until a closer one overrides it. The result points into the registry and holds only
// until the next registration.
const FPackageJsonHooks* FindPackageJsonHooks(const UClass* Class)
{
	const TMap<FString, FPackageJsonHooks>& Registry = PackageJsonHookRegistry();
	// Leaves before any path name is built, as this is asked for every object that is loaded or
	// saved.
	if (Registry.IsEmpty())
	{
		return nullptr;
	}
	for (const UClass* Step = Class; Step; Step = Step->GetSuperClass())
	{
		if (const FPackageJsonHooks* Found = Registry.Find(Step->GetPathName()))
		{
			return Found;
		}
	}
	return nullptr;
}

// Makes the objects of one entry list under Outer, then those of their "SubObjects", so an outer
// always exists and is queued before its inners. Values are only queued in Out, except for script
// class defaults, which are set at once. A false return ends the whole load, and LoadPackage
// disposes of what was made.
bool CreateObjects(UObject* Outer, const TArray<TSharedPtr<FJsonValue>>& Entries, const FString& FileHint, TArray<FPendingObject>& Out)
{
	for (const TSharedPtr<FJsonValue>& EntryValue : Entries)
	{
		const TSharedPtr<FJsonObject>* EntryPtr = nullptr;
		if (!EntryValue.IsValid() || !EntryValue->TryGetObject(EntryPtr))
		{
			UE_LOG(LogUObject, Warning, TEXT("%s: an object entry is not a JSON object"), *FileHint);
			return false;
		}
		const FJsonObject& Entry = **EntryPtr;
		FString ClassPath, Name, ParentPath;
		Entry.TryGetStringField(TEXT("Name"), Name);
		if (Name.IsEmpty())
		{
			UE_LOG(LogUObject, Warning, TEXT("%s: an object without a name"), *FileHint);
			return false;
		}
		UObject* Object = nullptr;
		// The presence of "ParentClass" is what marks an entry as a class definition;
		// ExportObjectJson writes it for script classes alone.
		if (Entry.TryGetStringField(TEXT("ParentClass"), ParentPath))
		{
			// A script class defined by the asset.
			UClass* Parent = FindFirstClass(*ParentPath);
			if (!Parent) Parent = StaticLoadClass(UObject::StaticClass(), nullptr, *ParentPath);
			// "Class" names the class object's own class when it is a subclass that carries
			// members of its own ("Properties") and sub-objects.
			UClass* ClassObjectClass = nullptr;
			if (Entry.TryGetStringField(TEXT("Class"), ClassPath))
			{
				ClassObjectClass = FindFirstClass(*ClassPath);
				if (!ClassObjectClass || !ClassObjectClass->IsChildOf(UBlueprintGeneratedClass::StaticClass()))
				{
					UE_LOG(LogUObject, Warning, TEXT("%s: script class %s has an unknown class object type %s"), *FileHint, *Name, *ClassPath);
					return false;
				}
			}
			Object = Parent ? UE::CoreUObject::CreateScriptClass(Parent, *Name, Outer, ClassObjectClass) : nullptr;
			if (!Object)
			{
				UE_LOG(LogUObject, Warning, TEXT("%s: script class %s has no parent class %s"), *FileHint, *Name, *ParentPath);
				return false;
			}
			// Members are added before "Defaults" is read, since the defaults may name them and
			// unknown names are skipped.
			ImportScriptMembers(static_cast<UClass*>(Object), Entry, FileHint);
			const TSharedPtr<FJsonObject>* ClassProperties = nullptr;
			if (ClassObjectClass && Entry.TryGetObjectField(TEXT("Properties"), ClassProperties))
			{
				// Only a class object of a special type has values of its own to queue. They are
				// applied to the class object itself, not to its default object.
				Out.Add(FPendingObject{Object, *ClassProperties, TSharedPtr<FJsonObject>()});
			}
			const TSharedPtr<FJsonObject>* Defaults = nullptr;
			if (Entry.TryGetObjectField(TEXT("Defaults"), Defaults))
			{
				UClass* Script = static_cast<UClass*>(Object);
				UObject* CDO = Script->GetDefaultObject();
				// Defaults are not queued like other values: objects of this class later in the
				// list start from its default object, so it has to be filled in before they are
				// made.
				ImportStructJson(Script, **Defaults, CDO, CDO);
				for (const auto& Pair : (*Defaults)->Values)
				{
					FProperty* P = Script->FindPropertyByName(FName(*Pair.Key));
					if (!P) continue;
					TArray<TArray<FName>> Paths;
					TArray<FName> Prefix;
					// For a struct given as a JSON object, the member paths it names are recorded,
					// so members the file did not mention are not taken as set by the script.
					// Every other value is recorded whole.
					const bool bMembers = Pair.Value && Pair.Value->Type == EJson::Object
						&& UE::CoreUObject::Private::CollectMemberPaths(P, *Pair.Value->AsObject(), Prefix, Paths);
					UE::CoreUObject::Private::RecordScriptDefault(Script, P, bMembers ? &Paths : nullptr);
				}
			}
		}
		else
		{
			Entry.TryGetStringField(TEXT("Class"), ClassPath);
			UClass* Class = FindFirstClass(*ClassPath);
			if (!Class) Class = StaticLoadClass(UObject::StaticClass(), nullptr, *ClassPath);
			if (!Class)
			{
				UE_LOG(LogUObject, Warning, TEXT("%s: object %s has an unknown class %s"), *FileHint, *Name, *ClassPath);
				return false;
			}
			// Files written before default objects were left out list the default object of
			// their own script class; the class makes that one itself.
			if (Class->GetOuter() == Outer && !Class->IsNative() && FName(*Name) == Class->GetDefaultObjectName())
			{
				// This passes over the entry's "SubObjects" as well.
				continue;
			}
			FStaticConstructObjectParameters Params(Class);
			Params.Outer = Outer;
			Params.Name = FName(*Name);
			Params.SetFlags = (EObjectFlags)(RF_Public | RF_WasLoaded | RF_LoadCompleted);
			// What a class object holds (and all below it) is an archetype its instances copy.
			if (Cast<UClass>(Outer) || Outer->HasAnyFlags(RF_ArchetypeObject))
			{
				// The flag spreads downwards: an object directly in a class gets it from the first
				// test, and anything deeper from its outer's flags.
				Params.SetFlags = (EObjectFlags)(Params.SetFlags | RF_ArchetypeObject);
			}
			// A sub-object its outer's constructor already made is the one the saved values belong to.
			UObject* Made = StaticFindObjectFast(Class, Outer, Params.Name);
			// Only a default sub-object is reused this way. The flags are added to those it has,
			// and its queued values are later laid over what the constructor set.
			if (Made && Made->HasAnyFlags(RF_DefaultSubObject))
			{
				Made->SetFlags(Params.SetFlags);
				Object = Made;
			}
			else
			{
				Object = StaticConstructObject_Internal(Params);
			}
			if (!Object) return false;
			const TSharedPtr<FJsonObject>* Properties = nullptr;
			Entry.TryGetObjectField(TEXT("Properties"), Properties);
			// The whole entry is kept beside its properties so that an import hook can read the
			// extra fields its export hook wrote.
			Out.Add(FPendingObject{Object, Properties ? *Properties : TSharedPtr<FJsonObject>(), *EntryPtr});
		}
		const TArray<TSharedPtr<FJsonValue>>* Inner = nullptr;
		if (Entry.TryGetArrayField(TEXT("SubObjects"), Inner) && !CreateObjects(Object, *Inner, FileHint, Out)) return false;
	}
	return true;
}

// Builds the entry of an object and, recursively, of its inner objects. Script classes are written
// as a definition with parent, members and defaults; everything else, native classes included, as
// an instance with the values that differ from its class's default object.
TSharedPtr<FJsonObject> ExportObjectJson(UObject* Object)
{
	TSharedPtr<FJsonObject> Entry = MakeShared<FJsonObject>();
	UClass* AsClass = Cast<UClass>(Object);
	if (AsClass && !AsClass->IsNative())
	{
		Entry->SetStringField(TEXT("Name"), Object->GetName());
		Entry->SetStringField(TEXT("ParentClass"), AsClass->GetSuperClass()->GetPathName());
		ExportScriptMembers(AsClass, *Entry);
		if (!AsClass->ScriptDefaultProperties.IsEmpty())
		{
			TSharedPtr<FJsonObject> Defaults = MakeShared<FJsonObject>();
			UObject* CDO = AsClass->GetDefaultObject();
			// Writes the properties recorded as set by the script, even where the value equals the
			// parent's, so the record can be rebuilt on loading.
			for (FProperty* P : AsClass->ScriptDefaultProperties) Defaults->SetField(P->GetName(), ExportJson(P, P->ContainerPtrToValuePtr(CDO)));
			Entry->SetObjectField(TEXT("Defaults"), Defaults);
		}
		if (Object->GetClass() != UBlueprintGeneratedClass::StaticClass())
		{
			Entry->SetStringField(TEXT("Class"), Object->GetClass()->GetPathName());
			TSharedPtr<FJsonObject> Properties = MakeShared<FJsonObject>();
			for (FProperty* P : Object->GetClass()->GetPropertyLink())
			{
				// Keeps only properties declared below UBlueprintGeneratedClass, that is, the ones
				// the special class object type adds. Those of UBlueprintGeneratedClass itself and
				// of its bases are left out.
				const UStruct* Owner = P->GetOwnerStruct();
				if (P->HasAnyPropertyFlags(CPF_Transient | CPF_SkipSerialization) || !Owner
					|| !static_cast<const UClass*>(Owner)->IsChildOf(UBlueprintGeneratedClass::StaticClass())
					|| Owner == UBlueprintGeneratedClass::StaticClass())
				{
					continue;
				}
				Properties->SetField(P->GetName(), ExportJson(P, P->ContainerPtrToValuePtr(Object)));
			}
			if (!Properties->Values.IsEmpty()) Entry->SetObjectField(TEXT("Properties"), Properties);
		}
	}
	else
	{
		Entry->SetStringField(TEXT("Class"), Object->GetClass()->GetPathName());
		Entry->SetStringField(TEXT("Name"), Object->GetName());
		UObject* CDO = Object->GetClass()->GetDefaultObject();
		TSharedPtr<FJsonObject> Properties = MakeShared<FJsonObject>();
		for (FProperty* P : Object->GetClass()->GetPropertyLink())
		{
			if (P->HasAnyPropertyFlags(CPF_Transient | CPF_SkipSerialization)) continue;
			void* Scratch = ::operator new(static_cast<SIZE_T>(std::max(P->GetSize(), 1)), std::align_val_t(std::max(P->GetMinAlignment(), 8)));
			P->InitializeValue(Scratch);
			// The value is read through the getter where there is one, then compared with the
			// default object's. Equal values are left out, because a newly made object already
			// starts with them; as a result a later change of the class default also reaches
			// objects saved this way.
			P->GetValue_InContainer(Object, Scratch);
			const bool bDefault = CDO && P->Identical(Scratch, P->ContainerPtrToValuePtr(CDO));
			if (!bDefault) Properties->SetField(P->GetName(), ExportJson(P, Scratch));
			P->DestroyValue(Scratch);
			::operator delete(Scratch, std::align_val_t(std::max(P->GetMinAlignment(), 8)));
		}
		if (!Properties->Values.IsEmpty()) Entry->SetObjectField(TEXT("Properties"), Properties);
		// Runs after the standard fields are in place, so a hook can add to the entry or change
		// it.
		if (const FPackageJsonHooks* Hooks = FindPackageJsonHooks(Object->GetClass()); Hooks && Hooks->Export) Hooks->Export(Object, *Entry);
	}
	TArray<UObject*> Inner;
	// Asks for direct inner objects only, since the recursion below handles deeper levels; asking
	// for all would write them twice.
	GetObjectsWithOuter(Object, Inner, false, RF_Transient);
	TArray<TSharedPtr<FJsonValue>> Sub;
	for (UObject* O : Inner)
	{
		// A class's functions and its default object are not saved as sub-objects. Passing false
		// asks for the default object without creating one.
		if (IsValid(O) && !(AsClass && (O->IsA(UFunction::StaticClass()) || O == AsClass->GetDefaultObject(false)))) Sub.Add(MakeShared<FJsonValueObject>(ExportObjectJson(O)));
	}
	if (!Sub.IsEmpty()) Entry->SetArrayField(TEXT("SubObjects"), Sub);
	return Entry;
}
}

// Returns the package of that name, reading its file when needed, or null when there is no usable
// file. All objects are made before any value is set, and all values are set before the first
// PostLoad.
UPackage* LoadPackage(UPackage* InOuter, const TCHAR* InLongPackageName, uint32 LoadFlags)
{
	(void)InOuter;
	(void)LoadFlags;
	const FString LongName(InLongPackageName);
	if (UPackage* Existing = FindPackage(nullptr, *LongName))
	{
		// A package that exists only because something created it in memory lacks RF_WasLoaded and
		// goes on to the file.
		if (FPackageName::IsScriptPackage(LongName) || Existing->HasAnyFlags(RF_WasLoaded)) return Existing;
	}
	FString Filename;
	if (!FPackageName::TryConvertLongPackageNameToFilename(LongName, Filename)) return nullptr;
	FString Text;
	if (!FPaths::FileExists(Filename) || !FFileHelper::LoadFileToString(Text, *Filename)) return nullptr;
	TSharedPtr<FJsonObject> Root;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Root) || !Root.IsValid())
	{
		UE_LOG(LogUObject, Warning, TEXT("%s is not a JSON package"), *Filename);
		return nullptr;
	}
	const TArray<TSharedPtr<FJsonValue>>* Entries = nullptr;
	if (!Root->TryGetArrayField(TEXT("Objects"), Entries))
	{
		UE_LOG(LogUObject, Warning, TEXT("%s has no Objects list"), *Filename);
		return nullptr;
	}
	// Created only once the file has parsed and has an object list, so an unreadable file leaves
	// no empty package behind.
	UPackage* Package = CreatePackage(*LongName);
	TArray<FPendingObject> Pending;
	if (!CreateObjects(Package, *Entries, Filename, Pending))
	{
		// A damaged package leaves nothing half-made behind for others to find.
		TArray<UObject*> Made;
		GetObjectsWithOuter(Package, Made);
		for (UObject* O : Made) O->MarkAsGarbage();
		Package->MarkAsGarbage();
		return nullptr;
	}
	Package->FileName = Filename;
	// Set before the values are applied: a request for this same package during the steps below
	// then gets this one back instead of reading the file again.
	Package->SetFlags(RF_WasLoaded);
	Package->LinkerCustomVersions.Empty();
	const TSharedPtr<FJsonObject>* Versions = nullptr;
	if (Root->TryGetObjectField(TEXT("CustomVersions"), Versions))
	{
		for (const auto& Pair : (*Versions)->Values)
		{
			// The file names versions by friendly name while the package stores them by key, so
			// each name is looked up among the registered versions. They are in place before
			// values, hooks and PostLoad run, which can ask for them through
			// GetLinkerCustomVersion.
			const FName Friendly(*Pair.Key);
			const FCustomVersion* Known = nullptr;
			for (const FCustomVersion& V : FCustomVersionContainer::GetRegistered().GetAllVersions())
			{
				if (V.FriendlyName == Friendly) Known = &V;
			}
			double Number = 0;
			if (!Known || !Pair.Value.IsValid() || !Pair.Value->TryGetNumber(Number))
			{
				UE_LOG(LogUObject, Warning, TEXT("%s: custom version %s is unknown or not a number; it is ignored"), *Filename, *Pair.Key);
				continue;
			}
			Package->LinkerCustomVersions.SetVersion(Known->Key, int32(Number), Known->FriendlyName);
		}
	}
	// Properties once every object exists, so references inside the package resolve.
	for (const FPendingObject& P : Pending)
	{
		if (P.Properties.IsValid()) ImportStructJson(P.Object->GetClass(), *P.Properties, P.Object, P.Object);
	}
	for (const FPendingObject& P : Pending)
	{
		const FPackageJsonHooks* Hooks = P.Entry.IsValid() ? FindPackageJsonHooks(P.Object->GetClass()) : nullptr;
		if (Hooks && Hooks->Import) Hooks->Import(P.Object, *P.Entry, Filename);
	}
	// Comes last and in a loop of its own, so PostLoad of one object can read any other object of
	// the package with its values and hook data in place.
	for (const FPendingObject& P : Pending) P.Object->PostLoad();
	return Package;
}

void UE::CoreUObject::RegisterPackageJsonHooks(const TCHAR* ClassPath, FPackageJsonHooks Hooks)
{
	// Registering the same class path again replaces its hooks.
	PackageJsonHookRegistry().Add(FString(ClassPath), std::move(Hooks));
}

TSharedPtr<FJsonObject> UE::CoreUObject::ExportStructToJson(const UStruct* Struct, const void* Value)
{
	const TSharedPtr<FJsonValue> Exported = ExportStructJson(Struct, Value, nullptr);
	const TSharedPtr<FJsonObject>* Object = nullptr;
	// The caller gets an object in either case: an empty one stands in should the export not yield
	// a JSON object.
	return Exported.IsValid() && Exported->TryGetObject(Object) ? *Object : MakeShared<FJsonObject>();
}

// Differs from ImportStructJson in two ways: it writes fields directly without calling setters,
// and it returns false when a value does not fit. Unknown names are only logged and do not affect
// the result. Fields that did fit stay changed even when the result is false.
bool UE::CoreUObject::ImportStructFromJson(const UStruct* Struct, const FJsonObject& Object, void* Value, UObject* Owner)
{
	bool bAllFit = true;
	for (const auto& Pair : Object.Values)
	{
		FProperty* Field = Struct->FindPropertyByName(FName(*Pair.Key));
		if (!Field)
		{
			UE_LOG(LogUObject, Warning, TEXT("%s has no property %s; its value is skipped"), *Struct->GetName(), *Pair.Key);
			continue;
		}
		if (!ImportJson(Field, Pair.Value, Field->ContainerPtrToValuePtr(Value), Owner))
		{
			UE_LOG(LogUObject, Warning, TEXT("%s.%s: the value does not fit"), *Struct->GetName(), *Pair.Key);
			bAllFit = false;
		}
	}
	return bAllFit;
}

int32 UObject::GetLinkerCustomVersion(const FGuid& Key) const
{
	const UPackage* Package = GetOutermost();
	const FCustomVersion* Version = Package ? Package->LinkerCustomVersions.GetVersion(Key) : nullptr;
	// No package and no recorded version both read as 0, the same as data saved before the version
	// was introduced.
	return Version ? Version->Version : 0;
}

UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename, uint32 LoadFlags)
{
	(void)Filename;
	// Memory is searched first, so a file is read only for an object that is not there yet.
	if (UObject* Found = StaticFindObject(Class, InOuter, Name)) return Found;
	// Only full paths can lead to a file; a name relative to an outer is looked up in memory and
	// nowhere else.
	if (InOuter || Name == nullptr) return nullptr;
	FSoftObjectPath Path{FString(Name)};
	if (Path.IsNull() || FPackageName::IsScriptPackage(Path.GetLongPackageName())) return nullptr;
	if (!LoadPackage(nullptr, *Path.GetLongPackageName(), LoadFlags)) return nullptr;
	// The package being loaded does not mean the object is in it, so the search is repeated and
	// may still give null, also when the object is of another class.
	return StaticFindObject(Class, nullptr, *Path.ToString());
}

UClass* StaticLoadClass(UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename, uint32 LoadFlags)
{
	UClass* Class = Cast<UClass>(StaticLoadObject(UClass::StaticClass(), InOuter, Name, Filename, LoadFlags));
	// A class outside BaseClass gives null although it stays loaded; a null BaseClass accepts any
	// class.
	return Class && (!BaseClass || Class->IsChildOf(BaseClass)) ? Class : nullptr;
}

namespace UE::CoreUObject
{
namespace
{
// A saving archive that keeps nothing: running an object's Serialize through it tells which
// custom versions the object writes its data with.
class FCustomVersionCollector final : public FArchive
{
public:
	FCustomVersionCollector()
	{
		// Objects declare their custom versions on the archive while serializing. Marking it as
		// saving and persistent makes them take the path they use for writing lasting data.
		SetIsSaving(true);
		SetIsPersistent(true);
	}
	void Serialize(void*, int64) override {}
	FString GetArchiveName() const override { return TEXT("FCustomVersionCollector"); }
};
}

// Produces the complete text of a package file, including the trailing newline. Nothing is written
// to disk, but each object's Serialize is run, so its side effects happen here too.
FString ExportPackageToJson(UPackage* Package)
{
	TSharedPtr<FJsonObject> Root = MakeShared<FJsonObject>();
	TArray<UObject*> Top;
	// Top-level objects only; ExportObjectJson adds everything below them.
	GetObjectsWithOuter(Package, Top, false, RF_Transient);
	TArray<TSharedPtr<FJsonValue>> Entries;
	for (UObject* O : Top)
	{
		// A class's default object is its class's to make: written as an object of its own it
		// would load as a second object beside the one the class makes.
		if (IsValid(O) && !O->HasAnyFlags(RF_ClassDefaultObject)) Entries.Add(MakeShared<FJsonValueObject>(ExportObjectJson(O)));
	}
	// The versions the objects are written with, so that loading the file again runs no
	// migration meant for older data.
	TArray<UObject*> All;
	// Nested objects are included this time, since any of them may use a custom version that no
	// top-level object uses.
	GetObjectsWithOuter(Package, All, true, RF_Transient);
	FCustomVersionCollector Collector;
	for (UObject* O : All)
	{
		if (IsValid(O) && !O->IsTemplate(RF_ClassDefaultObject)) O->Serialize(Collector);
	}
	TArray<FCustomVersion> Used = Collector.GetCustomVersions().GetAllVersions();
	if (Used.Num() > 0)
	{
		// Sorted by name so that saving unchanged content gives the same order each time.
		Used.Sort([](const FCustomVersion& A, const FCustomVersion& B) { return A.FriendlyName.ToString() < B.FriendlyName.ToString(); });
		TSharedPtr<FJsonObject> Versions = MakeShared<FJsonObject>();
		for (const FCustomVersion& Version : Used)
		{
			// The friendly name is the key LoadPackage searches by, so renaming a registered
			// version makes it unknown in files already saved.
			Versions->SetNumberField(Version.FriendlyName.ToString(), Version.Version);
		}
		Root->SetObjectField(TEXT("CustomVersions"), Versions);
	}
	Root->SetArrayField(TEXT("Objects"), Entries);
	FString Text;
	FJsonSerializer::Serialize(Root.ToSharedRef(), TJsonWriterFactory<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>::Create(&Text));
	Text += TEXT("\n");
	return Text;
}

bool SavePackage(UPackage* Package, const TCHAR* Filename)
{
	if (!Package || !Filename) return false;
	// The text is complete before the file is touched, and the atomic write keeps the previous
	// file intact if writing fails.
	const bool bSaved = FFileHelper::SaveStringToFileAtomic(ExportPackageToJson(Package), Filename, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
	if (!bSaved) UE_LOG(LogUObject, Error, TEXT("Could not save %s to %s"), *Package->GetName(), Filename);
	return bSaved;
}
}
