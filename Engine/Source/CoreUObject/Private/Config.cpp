/*
 * Copies values from the config cache into the config properties of an object, by way of text
 * import. UObject::LoadConfig passes to LoadConfigForObject, which picks the file and section and
 * hands each property flagged CPF_Config to LoadConfigProperty. Plain properties are imported
 * straight into the object, while containers are built aside first. ProcessNewlyLoadedUObjects
 * asks the config classes that are not abstract for their default objects.
 */
#include "ObjectSystem.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "Misc/ConfigCacheIni.h"
#include "Engine/DeveloperSettings.h"

using namespace UE::CoreUObject::Private;

void UObject::LoadConfig(UClass* ConfigClass, const TCHAR* Filename)
{
	LoadConfigForObject(this, ConfigClass ? ConfigClass : GetClass(), Filename);
}

namespace
{
// Values of a key, one per line; arrays, sets and maps take every line, others the last.
void LoadConfigProperty(UObject* Object, FProperty* P, const FConfigSection& Section, const FString& SectionName)
{
	const FName Key = P->GetFName();
	// A key absent from the section leaves the property as it was, so defaults need no entry in
	// the file.
	if (!Section.HasKey(Key)) return;
	TArray<FConfigValue> Values;
	Section.MultiFind(Key, Values);
	const bool bContainer = CastField<FArrayProperty>(P) || CastField<FSetProperty>(P) || CastField<FMapProperty>(P);
	if (!bContainer)
	{
		if (Values.IsEmpty()) return;
		if (!P->ImportText_InContainer(*Values.Last().GetValue(), Object, Object, PPF_ConfigOnly))
		{
			UE_LOG(LogUObject, Warning, TEXT("[%s] %s=%s is not a value of it; the default stays"), *SectionName, *Key.ToString(), *Values.Last().GetValue());
		}
		return;
	}
	// Build the whole container aside, then store it at once (through a setter when there is one).
	void* Scratch = ::operator new(static_cast<SIZE_T>(P->GetSize()), std::align_val_t(std::max(P->GetMinAlignment(), 8)));
	// The memory is raw, so the value must be initialised before a helper touches it, and
	// destroyed before the delete with the same alignment.
	P->InitializeValue(Scratch);
	bool bOk = true;
	if (const FArrayProperty* AP = CastField<FArrayProperty>(P))
	{
		FScriptArrayHelper H(AP, Scratch);
		for (const FConfigValue& V : Values)
		{
			const int32 Index = H.AddValue();
			if (!AP->Inner->ImportText_Direct(*V.GetValue(), H.GetRawPtr(Index), Object, PPF_ConfigOnly))
			{
				UE_LOG(LogUObject, Warning, TEXT("[%s] %s: entry '%s' is not a value of it and is left out"), *SectionName, *Key.ToString(), *V.GetValue());
				H.RemoveValues(Index, 1);
			}
		}
	}
	else if (const FSetProperty* SP = CastField<FSetProperty>(P))
	{
		for (const FConfigValue& V : Values)
		{
			FString Text = TEXT("(") + V.GetValue() + TEXT(")");
			void* One = ::operator new(static_cast<SIZE_T>(SP->GetSize()), std::align_val_t(std::max(SP->GetMinAlignment(), 8)));
			SP->InitializeValue(One);
			if (SP->ImportText_Direct(*Text, One, Object, PPF_ConfigOnly))
				SP->SetOps->ForEach(One, [&](void* E, void*) { SP->SetOps->AddEntry(Scratch, E, nullptr); });
			SP->DestroyValue(One);
			::operator delete(One, std::align_val_t(std::max(SP->GetMinAlignment(), 8)));
		}
	}
	else if (const FMapProperty* MP = CastField<FMapProperty>(P))
	{
		for (const FConfigValue& V : Values)
		{
			// A line is either the whole map "((k,v),(k,v))" or one pair "(k,v)".
			void* One = ::operator new(static_cast<SIZE_T>(MP->GetSize()), std::align_val_t(std::max(MP->GetMinAlignment(), 8)));
			MP->InitializeValue(One);
			bool bRead = MP->ImportText_Direct(*V.GetValue(), One, Object, PPF_ConfigOnly) != nullptr;
			// A lone pair (a,1) that fails as a map is tried again as ((a,1)). If both readings
			// fail, bOk drops and the whole map is given up, not just this line.
			if (!bRead) bRead = MP->ImportText_Direct(*(TEXT("(") + V.GetValue() + TEXT(")")), One, Object, PPF_ConfigOnly) != nullptr;
			if (bRead) MP->MapOps->ForEach(One, [&](void* K, void* Val) { MP->MapOps->AddEntry(Scratch, K, Val); });
			else bOk = false;
			MP->DestroyValue(One);
			::operator delete(One, std::align_val_t(std::max(MP->GetMinAlignment(), 8)));
		}
	}
	// Scratch began empty, so the lines replace the default contents instead of adding to them.
	if (bOk) P->SetValue_InContainer(Object, Scratch);
	else UE_LOG(LogUObject, Warning, TEXT("[%s] %s is not a map of its type; the default stays"), *SectionName, *Key.ToString());
	P->DestroyValue(Scratch);
	::operator delete(Scratch, std::align_val_t(std::max(P->GetMinAlignment(), 8)));
}
}

namespace UE::CoreUObject::Private
{
void LoadConfigForObject(UObject* Object, UClass* ConfigClass, const TCHAR* Filename)
{
	if (!GConfig || !Object || !ConfigClass) return;
	const FString ConfigName = Filename ? FString(Filename) : ConfigClass->GetConfigName().ToString();
	if (ConfigName.IsEmpty() || ConfigName == TEXT("None")) return;
	// The section follows ConfigClass, not the object's own class, so passing a parent class reads
	// the parent's section.
	const FString SectionName = ConfigClass->GetPathName();
	const FConfigSection* Section = GConfig->GetSectionPrivate(*SectionName, ConfigName);
	if (!Section) return;
	for (FProperty* P : ConfigClass->GetPropertyLink())
	{
		if (P->HasAnyPropertyFlags(CPF_Config)) LoadConfigProperty(Object, P, *Section, SectionName);
	}
}
}

void ProcessNewlyLoadedUObjects()
{
	for (UClass* Class : GetHashTables().AllClasses)
	{
		if (Class->IsConfigClass() && !Class->HasAnyClassFlags(CLASS_Abstract)) Class->GetDefaultObject();
	}
}
