#include "ObjectSystem.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

using namespace UE::CoreUObject::Private;

void UObject::LoadConfig(UClass* ConfigClass, const TCHAR* Filename)
{
	LoadConfigForObject(this, ConfigClass ? ConfigClass : GetClass(), Filename);
}

void UObject::SaveConfig(EPropertyFlags Flags, const TCHAR* Filename)
{
	(void)Flags;
	(void)Filename;
}

FString UObject::GetDefaultConfigFilename() const
{
	return FString::Printf(TEXT("Config/Default%s.ini"), *GetClass()->GetConfigName().ToString());
}

namespace UE::CoreUObject::Private
{
void LoadConfigForObject(UObject* Object, UClass* ConfigClass, const TCHAR* Filename)
{
	(void)Object;
	(void)ConfigClass;
	(void)Filename;
}
}

void ProcessNewlyLoadedUObjects()
{
	for (UClass* Class : GetHashTables().AllClasses)
	{
		if (Class->IsConfigClass() && !Class->HasAnyClassFlags(CLASS_Abstract)) Class->GetDefaultObject();
	}
}

UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename, uint32 LoadFlags)
{
	(void)Filename;
	(void)LoadFlags;
	return StaticFindObject(Class, InOuter, Name);
}

UClass* StaticLoadClass(UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename, uint32 LoadFlags)
{
	UClass* Class = Cast<UClass>(StaticLoadObject(UClass::StaticClass(), InOuter, Name, Filename, LoadFlags));
	return Class && (!BaseClass || Class->IsChildOf(BaseClass)) ? Class : nullptr;
}
