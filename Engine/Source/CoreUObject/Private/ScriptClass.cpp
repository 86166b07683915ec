/*
 * Builds classes, properties, functions and interface entries at run time for script, and tracks
 * which defaults script has set. A class is created first, then given its properties, and only
 * then its defaults, because no property can be added once the default object exists.
 * SetScriptDefault imports text into that object and records either the whole property or just the
 * struct members named in the text. CopyScriptDefault later uses that record to copy only those
 * parts from one container to another.
 */
#include "ObjectSystem.h"
#include "UObject/ScriptClass.h"
#include "UObject/UnrealType.h"
#include "Dom/JsonObject.h"
#include "Misc/StructText.h"

using namespace UE::CoreUObject::Private;

namespace UE::CoreUObject::Private
{
namespace
{
// Returns null for anything that must be treated as one value, which makes CollectPaths stop there
// and the level above record the member whole.
const FStructProperty* MemberwiseStruct(const FProperty* Property)
{
	const FStructProperty* Struct = CastField<FStructProperty>(Property);
	// A struct that reads its own text is one value, not a set of members.
	return Struct && Struct->Struct && !Struct->Struct->GetCppStructOps().ImportTextItem ? Struct : nullptr;
}

// Shared walk behind both CollectMemberPaths overloads: ForEachField feeds it names from text or
// JSON, and Prefix holds the path down to the current struct. For a struct with a member Pos, the
// input (Pos=(X=1)) gives the single path [Pos, X], while (Pos=5) gives [Pos].
template <typename FieldVisitor>
bool CollectPaths(const FProperty* Property, TArray<FName>& Prefix, TArray<TArray<FName>>& OutPaths, FieldVisitor&& ForEachField)
{
	const FStructProperty* Struct = MemberwiseStruct(Property);
	if (!Struct) return false;
	bool bAny = false;
	const bool bNamed = ForEachField([&](const FString& Name, auto&& Recurse)
	{
		FProperty* Member = Name.IsEmpty() ? nullptr : Struct->Struct->FindPropertyByName(FName(*Name));
		// One unnamed or unknown field fails the whole level, so a value is never recorded by only
		// some of its members.
		if (!Member) return false;
		Prefix.Add(Member->GetFName());
		// A false result from Recurse means the member has no usable members of its own, so the
		// path ends here. A repeated field adds its path once.
		if (!Recurse(Member)) OutPaths.AddUnique(Prefix);
		Prefix.Pop();
		bAny = true;
		return true;
	});
	// An empty group names no member and so counts as a failure, which makes the level above
	// record the property whole.
	return bNamed && bAny;
}
}

bool CollectMemberPaths(const FProperty* Property, const FStructTextValue& Text, TArray<FName>& Prefix, TArray<TArray<FName>>& OutPaths)
{
	if (!Text.IsGroup()) return false;
	const int32 Start = OutPaths.Num();
	const bool bOk = CollectPaths(Property, Prefix, OutPaths, [&](auto&& Visit)
	{
		for (const FStructTextField& Field : Text.GetFields())
		{
			const FStructTextValue& Value = Field.Value;
			if (!Visit(Field.Name, [&](const FProperty* Member) { return CollectMemberPaths(Member, Value, Prefix, OutPaths); })) return false;
		}
		return true;
	});
	// Drops paths added before the failure. The caller may then add the shorter path to the member
	// itself, and leftover deeper ones would sit beside it.
	if (!bOk) OutPaths.SetNum(Start);
	return bOk;
}

bool CollectMemberPaths(const FProperty* Property, const FJsonObject& Json, TArray<FName>& Prefix, TArray<TArray<FName>>& OutPaths)
{
	const int32 Start = OutPaths.Num();
	const bool bOk = CollectPaths(Property, Prefix, OutPaths, [&](auto&& Visit)
	{
		for (const auto& Pair : Json.Values)
		{
			const TSharedPtr<FJsonValue>& Value = Pair.Value;
			// A null or non-object JSON value ends the path at this member; only nested objects
			// are followed further.
			if (!Visit(Pair.Key, [&](const FProperty* Member)
				{ return Value && Value->Type == EJson::Object && CollectMemberPaths(Member, *Value->AsObject(), Prefix, OutPaths); }))
				return false;
		}
		return true;
	});
	if (!bOk) OutPaths.SetNum(Start);
	return bOk;
}

// Keeps two records on the class: the list of properties set by script, and, for those set only in
// part, their member paths. A listed property without paths counts as set whole. A null
// MemberPaths means the whole value was set and wipes earlier paths.
void RecordScriptDefault(UClass* Class, FProperty* Property, const TArray<TArray<FName>>* MemberPaths)
{
	// Read before AddUnique, which would make every property look known and turn a first member
	// default into a whole one.
	const bool bKnown = Class->ScriptDefaultProperties.Contains(Property);
	Class->ScriptDefaultProperties.AddUnique(Property);
	if (!MemberPaths)
	{
		Class->ScriptDefaultMembers.Remove(Property);
		return;
	}
	// Once set whole, later member defaults do not narrow it.
	if (bKnown && !Class->ScriptDefaultMembers.Contains(Property)) return;
	TArray<TArray<FName>>& Paths = Class->ScriptDefaultMembers.FindOrAdd(Property);
	// Paths from separate calls add up: setting X and later Y leaves both [X] and [Y].
	for (const TArray<FName>& Path : *MemberPaths) Paths.AddUnique(Path);
}

// Dest and Src are containers that both hold Property, not pointers to its value. Without recorded
// paths the whole value is copied; otherwise members outside the paths keep what Dest already has.
void CopyScriptDefault(const UClass* Class, FProperty* Property, void* Dest, const void* Src)
{
	const TArray<TArray<FName>>* Paths = Class->ScriptDefaultMembers.Find(Property);
	if (!Paths)
	{
		Property->CopyCompleteValue_InContainer(Dest, Src);
		return;
	}
	for (const TArray<FName>& Path : *Paths)
	{
		const FProperty* Leaf = Property;
		void* To = Property->ContainerPtrToValuePtr(Dest);
		const void* From = Property->ContainerPtrToValuePtr(Src);
		// Both pointers step down together, each member's offset being applied to the struct
		// reached so far. For [Pos, X] they move from the property to Pos and then to X, and only
		// X is copied.
		for (const FName& Name : Path)
		{
			const FStructProperty* Struct = CastField<FStructProperty>(Leaf);
			Leaf = Struct ? Struct->Struct->FindPropertyByName(Name) : nullptr;
			// A name that no longer resolves leaves Leaf null, so this path is skipped and the
			// others still copy.
			if (!Leaf) break;
			To = Leaf->ContainerPtrToValuePtr(To);
			From = Leaf->ContainerPtrToValuePtr(From);
		}
		if (Leaf) Leaf->CopyCompleteValue(To, From);
	}
}
}

namespace UE::CoreUObject
{
// Returns null, with an error logged, for a wrong class type, a missing parent or a name already
// taken in Outer. A null Outer means the transient package, and a null ClassObjectClass means the
// plain blueprint-generated type.
UBlueprintGeneratedClass* CreateScriptClass(UClass* Parent, const TCHAR* Name, UObject* Outer, UClass* ClassObjectClass)
{
	if (ClassObjectClass && !ClassObjectClass->IsChildOf(UBlueprintGeneratedClass::StaticClass()))
	{
		UE_LOG(LogUObject, Error, TEXT("Cannot make script class %s: %s is not a blueprint-generated class type"), Name, *ClassObjectClass->GetName());
		return nullptr;
	}
	if (!Parent)
	{
		UE_LOG(LogUObject, Error, TEXT("A script class needs a parent class"));
		return nullptr;
	}
	if (!Outer) Outer = GetTransientPackage();
	if (GetHashTables().ByName.Contains(FNameKey{Outer, FName(Name)}))
	{
		UE_LOG(LogUObject, Error, TEXT("Cannot make script class %s: the name is taken in %s"), Name, *Outer->GetPathName());
		return nullptr;
	}
	// Linked first because the parent's size and alignment are copied below as the start of the
	// new layout.
	Parent->EnsureLinked();
	UBlueprintGeneratedClass* Class = NewObject<UBlueprintGeneratedClass>(
		Outer, ClassObjectClass ? ClassObjectClass : UBlueprintGeneratedClass::StaticClass(), FName(Name), RF_Public);
	Class->SetSuperStruct(Parent);
	// The parent's other flags carry over, but a script class made from an abstract or native
	// parent is not marked so itself.
	Class->ClassFlags = (EClassFlags)((Parent->ClassFlags & ~(CLASS_Native | CLASS_Abstract | CLASS_Intrinsic | CLASS_Interface)) | CLASS_Constructed);
	Class->ClassConfigName = Parent->ClassConfigName;
	Class->ClassGeneratedBy = Parent->GetNativeClass();
	Class->SetPropertiesSize(Parent->GetPropertiesSize(), Parent->GetMinAlignment());
	// Rooted so garbage collection does not take a class that nothing refers to yet.
	Class->AddToRoot();
	GetHashTables().AllClasses.push_back(Class);
	return Class;
}

// Takes ownership of Property: on failure it is deleted, so the caller must not touch it after a
// null result.
FProperty* AddScriptPropertyImpl(UClass* Class, FProperty* Property, int32 Size, int32 Alignment)
{
	// Once a default object exists its memory has the old size, and a new property would lie
	// beyond its end.
	if (!Class || Class->IsNative() || Class->HasDefaultObject())
	{
		UE_LOG(LogUObject, Error, TEXT("Property %s can only be added to a script class before its first object"), *Property->GetName());
		delete Property;
		return nullptr;
	}
	Class->EnsureLinked();
	// Rounds the current size up to the alignment. With size 41 and alignment 8 the offset is 48,
	// and a 4-byte property then makes the class 52 bytes.
	const int32 Offset = (Class->GetPropertiesSize() + Alignment - 1) / Alignment * Alignment;
	Property->SetOffset_Internal(Offset);
	Class->AddCppProperty(Property);
	Class->SetPropertiesSize(Offset + Size, std::max(Class->GetMinAlignment(), Alignment));
	return Property;
}

// Needs the default object, after which AddScriptPropertyImpl refuses this class, so add all
// properties before setting defaults.
bool SetScriptDefault(UClass* Class, FName PropertyName, const TCHAR* ValueText)
{
	FProperty* Property = Class ? Class->FindPropertyByName(PropertyName) : nullptr;
	if (!Property || Class->IsNative())
	{
		UE_LOG(LogUObject, Warning, TEXT("No script default %s on %s"), *PropertyName.ToString(), Class ? *Class->GetName() : TEXT("None"));
		return false;
	}
	UObject* CDO = Class->GetDefaultObject();
	// A failed import returns before anything is recorded.
	if (!CDO || !Property->ImportText_InContainer(ValueText, CDO, CDO, PPF_None)) return false;
	FStructTextValue Parsed;
	TArray<TArray<FName>> Paths;
	TArray<FName> Prefix;
	// Text that is not a group of known members, such as a plain number, is recorded as setting
	// the whole property.
	const bool bMembers = FStructText::Parse(FString(ValueText), Parsed) && Private::CollectMemberPaths(Property, Parsed, Prefix, Paths);
	Private::RecordScriptDefault(Class, Property, bMembers ? &Paths : nullptr);
	return true;
}

// The new function has no parameters; AddScriptFunctionParamImpl adds them one by one in call
// order.
UFunction* AddScriptFunction(UClass* Class, FName FunctionName, UFunction::FScriptCallable Callable)
{
	if (!Class || Class->IsNative() || Class->FindFunctionByName(FunctionName))
	{
		UE_LOG(LogUObject, Error, TEXT("Cannot add function %s: the class is native or already has one of that name"), *FunctionName.ToString());
		return nullptr;
	}
	UFunction* Function = NewObject<UFunction>(Class, FunctionName, RF_Public);
	Function->FunctionFlags = FUNC_Public | FUNC_BlueprintCallable;
	Function->SetScriptCallable(std::move(Callable));
	Function->AddToRoot();
	Class->AddFunction(Function);
	return Function;
}

// Owns Property as AddScriptPropertyImpl does, deleting it on failure. The return value must be
// added last, since nothing is accepted after it.
FProperty* AddScriptFunctionParamImpl(UFunction* Function, FProperty* Property, int32 Size, int32 Alignment)
{
	// An override has a super function and takes its parameter layout from there, so it cannot get
	// parameters of its own.
	const bool bScript = Function && Function->IsScriptFunction() && !Function->GetSuperFunction();
	if (!bScript || Function->GetReturnProperty() || Function->FindPropertyByName(Property->GetFName()))
	{
		UE_LOG(LogUObject, Error, TEXT("Cannot add parameter %s: the function is not a script function of its own, already has it or already returns"),
			*Property->GetName());
		delete Property;
		return nullptr;
	}
	Function->EnsureLinked();
	// With ParmsSize 1, a 4-byte parameter of alignment 4 goes to offset 4 and ParmsSize becomes
	// 8.
	const int32 Offset = (Function->ParmsSize + Alignment - 1) / Alignment * Alignment;
	Property->SetOffset_Internal(Offset);
	Function->AddCppProperty(Property);
	Function->ParmsSize = static_cast<uint16>(Offset + Size);
	Function->SetPropertiesSize(Offset + Size, std::max(Function->GetMinAlignment(), Alignment));
	++Function->NumParms;
	if (Property->HasAnyPropertyFlags(CPF_ReturnParm))
	{
		Function->ReturnValueOffset = static_cast<uint16>(Offset);
	}
	return Property;
}

UFunction* OverrideEvent(UClass* Class, FName EventName, UFunction::FScriptCallable Callable)
{
	// The superclass is searched first, then the interfaces listed on this class, where the first
	// match wins. An interface must therefore be added with ImplementInterfaceInScript before its
	// events can be overridden.
	UFunction* Parent = Class && Class->GetSuperClass() ? Class->GetSuperClass()->FindFunctionByName(EventName) : nullptr;
	if (!Parent && Class)
	{
		for (const FImplementedInterface& I : Class->Interfaces)
		{
			if (I.Class && (Parent = I.Class->FindFunctionByName(EventName))) break;
		}
	}
	if (!Class || Class->IsNative() || !Parent)
	{
		UE_LOG(LogUObject, Error, TEXT("Cannot override %s: no such event on the parent class"), *EventName.ToString());
		return nullptr;
	}
	UFunction* Function = NewObject<UFunction>(Class, EventName, RF_Public);
	Function->SetSuperStruct(Parent);
	Function->FunctionFlags = (EFunctionFlags)(Parent->FunctionFlags & ~FUNC_Native);
	// The parameter layout is the parent's, so arguments laid out for the parent function fit the
	// override too.
	Function->ParmsSize = Parent->ParmsSize;
	Function->NumParms = Parent->NumParms;
	Function->ReturnValueOffset = Parent->ReturnValueOffset;
	Function->SetScriptCallable(std::move(Callable));
	Function->AddToRoot();
	Class->AddFunction(Function);
	return Function;
}

void ImplementInterfaceInScript(UClass* Class, UClass* InterfaceClass)
{
	// Null arguments and interfaces the class already implements are ignored, so repeated calls
	// add no second entry.
	if (!Class || !InterfaceClass || Class->ImplementsInterface(InterfaceClass)) return;
	FImplementedInterface Entry;
	Entry.Class = InterfaceClass;
	Class->Interfaces.Add(Entry);
}
}
