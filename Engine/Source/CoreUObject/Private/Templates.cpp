#include "ObjectSystem.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "UObject/ScriptInterface.h"
#include "UObject/ObjectDuplication.h"

#include <unordered_map>

using namespace UE::CoreUObject::Private;

namespace
{
using FRemap = std::unordered_map<const UObject*, UObject*>;

// Visits every object reference held in a value of the property; the visitor returns the
// reference to store instead (or the same one). bInstanced says the reference owns its object.
template <typename VisitorType>
void VisitReferences(const FProperty* P, void* Value, bool bInstanced, VisitorType& Visit)
{
	bInstanced = bInstanced || P->HasAnyPropertyFlags(CPF_InstancedReference);
	if (const FClassProperty* CP = dynamic_cast<const FClassProperty*>(P))
	{
		(void)CP;
		return;
	}
	if (const FObjectProperty* OP = dynamic_cast<const FObjectProperty*>(P))
	{
		UObject* Current = OP->GetObjectPropertyValue(Value);
		if (Current)
		{
			UObject* Replacement = Visit(Current, bInstanced);
			if (Replacement != Current) OP->SetObjectPropertyValue(Value, Replacement);
		}
	}
	else if (const FWeakObjectProperty* WP = dynamic_cast<const FWeakObjectProperty*>(P))
	{
		UObject* Current = static_cast<FWeakObjectPtr*>(Value)->Get(true);
		if (Current)
		{
			UObject* Replacement = Visit(Current, false);
			if (Replacement != Current) WP->SetObjectPropertyValue(Value, Replacement);
		}
	}
	else if (const FInterfaceProperty* IP = dynamic_cast<const FInterfaceProperty*>(P))
	{
		FScriptInterface& Interface = *static_cast<FScriptInterface*>(Value);
		UObject* Current = Interface.GetObject();
		if (Current)
		{
			UObject* Replacement = Visit(Current, bInstanced);
			if (Replacement != Current)
			{
				Interface.SetObject(Replacement);
				Interface.SetInterface(Replacement ? Replacement->GetInterfaceAddress(IP->InterfaceClass) : nullptr);
			}
		}
	}
	else if (const FArrayProperty* AP = dynamic_cast<const FArrayProperty*>(P))
	{
		FScriptArrayHelper H(AP, Value);
		for (int32 I = 0; I < H.Num(); ++I) VisitReferences(AP->Inner, H.GetRawPtr(I), bInstanced, Visit);
	}
	else if (const FStructProperty* SP = dynamic_cast<const FStructProperty*>(P))
	{
		for (FProperty* Field : SP->Struct->GetPropertyLink()) VisitReferences(Field, Field->ContainerPtrToValuePtr(Value), bInstanced, Visit);
	}
	else if (const FMapProperty* MP = dynamic_cast<const FMapProperty*>(P))
	{
		MP->MapOps->ForEach(Value, [&](void*, void* V) { VisitReferences(MP->ValueProp, V, bInstanced, Visit); });
	}
}

bool ShouldCopyForDuplication(const FProperty* P)
{
	return !P->HasAnyPropertyFlags(CPF_Transient | CPF_DuplicateTransient);
}

void CopyPropertiesForDuplication(UObject* Dest, const UObject* Src)
{
	for (FProperty* P : Src->GetClass()->GetPropertyLink())
	{
		if (ShouldCopyForDuplication(P)) P->CopyCompleteValue_InContainer(Dest, Src);
	}
}

void RemapReferences(UObject* Object, const FRemap& Map)
{
	auto Visit = [&](UObject* Current, bool) -> UObject*
	{
		auto It = Map.find(Current);
		return It != Map.end() ? It->second : Current;
	};
	for (FProperty* P : Object->GetClass()->GetPropertyLink()) VisitReferences(P, P->ContainerPtrToValuePtr(Object), false, Visit);
}

// Makes Object's own copies of the template's instanced sub-objects, reusing a sub-object of
// the same name the constructor already made. Scope is the outermost template: an instanced
// reference to anything inside it is copied, also when the referenced object is not inside
// the nearer template that holds the reference (a tree whose widgets all live in the tree
// object and reference each other as children). A copy's outer is the copy of the original's
// outer when there is one, so the copied objects keep the template's nesting.
void InstanceSubobjects(UObject* Object, [[maybe_unused]] UObject* Template, FRemap& Map, const UClass* Shared, const UObject* Scope)
{
	auto Visit = [&](UObject* Current, bool bInstanced) -> UObject*
	{
		auto Known = Map.find(Current);
		if (Known != Map.end()) return Known->second;
		if (!bInstanced || !Current->IsIn(Scope)) return Current;
		auto MappedOuter = Map.find(Current->GetOuter());
		UObject* Outer = MappedOuter != Map.end() ? MappedOuter->second : Object;
		UObject* Instance = StaticFindObjectFast(nullptr, Outer, Current->GetFName(), false);
		if (Instance && Instance->GetClass() == Current->GetClass())
		{
			for (FProperty* P : Current->GetClass()->GetPropertyLink()) P->CopyCompleteValue_InContainer(Instance, Current);
			Map[Current] = Instance;
		}
		else
		{
			const EObjectFlags Flags = (EObjectFlags)(Current->GetFlags() & (RF_Public | RF_Transient | RF_Transactional | RF_DefaultSubObject) & ~RF_ArchetypeObject);
			FStaticConstructObjectParameters Params(Current->GetClass());
			Params.Outer = Outer;
			Params.Name = Instance ? FName() : Current->GetFName();
			Params.SetFlags = (EObjectFlags)(Flags | (Object->GetFlags() & RF_ArchetypeObject));
			Params.Template = Current;
			Instance = StaticConstructObject_Internal(Params);
			Map[Current] = Instance;
		}
		// References the copy still holds into the scope (those its own construction did not
		// copy because they lie outside its template).
		InstanceSubobjects(Instance, Current, Map, Current->GetClass(), Scope);
		return Instance;
	};
	for (FProperty* P : Shared->GetPropertyLink()) VisitReferences(P, P->ContainerPtrToValuePtr(Object), false, Visit);
}

bool HasConfigProperties(const UClass* Class)
{
	for (FProperty* P : Class->GetPropertyLink())
	{
		if (P->HasAnyPropertyFlags(CPF_Config)) return true;
	}
	return false;
}
}

namespace UE::CoreUObject::Private
{
void InitPropertiesFromTemplate(UObject* Object, UObject* Template, UClass* Class)
{
	if (Template && Template != Class->GetDefaultObject(false))
	{
		// Copy what both classes have: the template may be of the class or of a parent.
		const UClass* Shared = Object->IsA(Template->GetClass()) ? Template->GetClass() : (Template->IsA(Class) ? Class : nullptr);
		if (!Shared)
		{
			UE_LOG(LogUObject, Warning, TEXT("Template %s does not fit class %s; its values are not copied"), *Template->GetPathName(), *Class->GetName());
			return;
		}
		for (FProperty* P : Shared->GetPropertyLink()) P->CopyCompleteValue_InContainer(Object, Template);
		FRemap Map;
		Map[Template] = Object;
		InstanceSubobjects(Object, Template, Map, Shared, Template);
		return;
	}
	const bool bScript = !Class->IsNative();
	if (!bScript && !HasConfigProperties(Class)) return;
	UObject* CDO = Class->GetDefaultObject();
	if (!CDO || CDO == Object) return;
	for (FProperty* P : Class->GetPropertyLink())
	{
		if (P->HasAnyPropertyFlags(CPF_Config)) P->CopyCompleteValue_InContainer(Object, CDO);
	}
	// A script class's defaults overwrite only the fields that script class set.
	for (UClass* C = Class; C && !C->IsNative(); C = C->GetSuperClass())
	{
		for (FProperty* P : C->ScriptDefaultProperties) UE::CoreUObject::Private::CopyScriptDefault(C, P, Object, CDO);
	}
}
}

UObject* StaticDuplicateObjectEx(FObjectDuplicationParameters& Parameters)
{
	UObject* Source = Parameters.SourceObject;
	if (!Source)
	{
		return nullptr;
	}
	UObject* DestOuter = Parameters.DestOuter ? Parameters.DestOuter : GetTransientPackage();
	if (DestOuter == Source || DestOuter->IsIn(Source))
	{
		UE_LOG(LogUObject, Error, TEXT("Cannot duplicate %s into itself"), *Source->GetPathName());
		return nullptr;
	}
	// The source and every inner object that duplication does not leave out.
	TArray<UObject*> Originals;
	Originals.Add(Source);
	TArray<UObject*> Inners;
	GetObjectsWithOuter(Source, Inners, true);
	const EObjectFlags Skip = Parameters.bDuplicateForPIE ? RF_DuplicateTransient : (EObjectFlags)(RF_DuplicateTransient | RF_NonPIEDuplicateTransient);
	for (UObject* Inner : Inners)
	{
		bool bSkipped = false;
		for (UObject* O = Inner; O && O != Source; O = O->GetOuter()) bSkipped |= O->HasAnyFlags(Skip);
		if (!bSkipped && IsValid(Inner)) Originals.Add(Inner);
	}

	FRemap Map;
	TArray<UObject*> Copies;
	for (UObject* Original : Originals)
	{
		FStaticConstructObjectParameters Params(Original == Source && Parameters.DestClass ? Parameters.DestClass : Original->GetClass());
		Params.Outer = Original == Source ? DestOuter : Map[Original->GetOuter()];
		Params.Name = Original == Source ? Parameters.DestName : Original->GetFName();
		Params.SetFlags = (EObjectFlags)(Original->GetFlags() & ~(RF_ClassDefaultObject | RF_ArchetypeObject | RF_WasLoaded | RF_BeginDestroyed | RF_FinishDestroyed) & Parameters.FlagMask);
		if (Original == Source) Params.SetFlags = (EObjectFlags)(Params.SetFlags | Parameters.ApplyFlags);
		UObject* Copy = StaticConstructObject_Internal(Params);
		if (!Copy) return nullptr;
		Map[Original] = Copy;
		Copies.Add(Copy);
	}
	for (int32 I = 0; I < Originals.Num(); ++I) CopyPropertiesForDuplication(Copies[I], Originals[I]);
	for (UObject* Copy : Copies) RemapReferences(Copy, Map);
	if (Parameters.CreatedObjects)
	{
		for (const auto& Entry : Map) Parameters.CreatedObjects->Add(const_cast<UObject*>(Entry.first), Entry.second);
	}
	for (UObject* Copy : Copies) Copy->PostDuplicate(Parameters.bDuplicateForPIE);
	return Copies[0];
}

UObject* StaticDuplicateObject(const UObject* SourceObject, UObject* DestOuter, const FName DestName, EObjectFlags FlagMask, UClass* DestClass)
{
	FObjectDuplicationParameters Parameters(const_cast<UObject*>(SourceObject), DestOuter);
	Parameters.DestName = DestName;
	Parameters.FlagMask = FlagMask;
	Parameters.DestClass = DestClass;
	return StaticDuplicateObjectEx(Parameters);
}
