/*
 * Keeps a per-game-instance registry of view models, looked up by class and optional name.
 * Registration either fills a matching slot or adds one, then notifies native listeners before the
 * other delegate. Creation goes through the same registration path, so listeners hear of created
 * models too.
 */
#include "Library/VessaViewModel.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"

UVessaViewModelSubsystem* UVessaViewModelSubsystem::Get(const UObject* WorldContextObject)
{
	const UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	const UGameInstance* GameInstance = World ? World->GetGameInstance() : nullptr;
	return GameInstance ? GameInstance->GetSubsystem<UVessaViewModelSubsystem>() : nullptr;
}

// An exact name match wins. Only a lookup with no name falls back to any entry of a fitting class,
// in registry order.
UObject* UVessaViewModelSubsystem::Find(UClass* Class, FName Name) const
{
	if (!Class)
	{
		return nullptr;
	}
	auto Fits = [Class](const FVessaViewModelRegistryEntry& Entry) { return IsValid(Entry.ViewModel) && Entry.ViewModel->IsA(Class); };
	for (const FVessaViewModelRegistryEntry& Entry : Entries)
	{
		if (Entry.Name == Name && Fits(Entry))
		{
			return Entry.ViewModel;
		}
	}
	if (!Name.IsNone())
	{
		return nullptr;
	}
	for (const FVessaViewModelRegistryEntry& Entry : Entries)
	{
		if (Fits(Entry))
		{
			return Entry.ViewModel;
		}
	}
	return nullptr;
}

UObject* UVessaViewModelSubsystem::FindOrCreate(UClass* Class, FName Name)
{
	if (UObject* Found = Find(Class, Name))
	{
		return Found;
	}
	if (!Class || Class->HasAnyClassFlags(CLASS_Abstract | CLASS_Deprecated | CLASS_NewerVersionExists))
	{
		return nullptr;
	}
	// The new object shares this subsystem's outer, so it is not nested under the subsystem
	// itself.
	UObject* Made = NewObject<UObject>(GetOuter(), Class);
	Register(Made, Name);
	return Made;
}

void UVessaViewModelSubsystem::Register(UObject* ViewModel, FName Name)
{
	if (!IsValid(ViewModel))
	{
		return;
	}
	// A named entry is matched by name alone, whatever its class. Unnamed entries hold one model
	// per exact class, so a subclass gets its own slot.
	FVessaViewModelRegistryEntry* Slot = Entries.FindByPredicate([&](const FVessaViewModelRegistryEntry& Entry) {
		if (!Name.IsNone())
		{
			return Entry.Name == Name;
		}
		return Entry.Name.IsNone()
			&& (Entry.ViewModel == ViewModel || (IsValid(Entry.ViewModel) && Entry.ViewModel->GetClass() == ViewModel->GetClass()));
	});
	// Registering the same model again broadcasts nothing.
	if (Slot && Slot->ViewModel == ViewModel)
	{
		return;
	}
	if (Slot)
	{
		Slot->ViewModel = ViewModel;
	}
	else
	{
		Entries.Add({ViewModel, Name});
	}
	OnRegisteredNative.Broadcast(ViewModel, Name);
	OnRegistered.Broadcast(ViewModel, Name);
}

bool UVessaViewModelSubsystem::Unregister(UObject* ViewModel)
{
	return ViewModel && Entries.RemoveAll([ViewModel](const FVessaViewModelRegistryEntry& Entry) { return Entry.ViewModel == ViewModel; }) > 0;
}

void UVessaViewModelSubsystem::Deinitialize()
{
	Entries.Reset();
	OnRegisteredNative.Clear();
	OnRegistered.Clear();
	Super::Deinitialize();
}
