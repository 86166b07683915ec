#pragma once
// View models: data objects that user widgets bind to, announcing changes of their field-notify
// properties; and the game instance's registry of shared view models, found by class and name.
#include "CoreMinimal.h"
#include "Library/VessaFieldNotifyDelegates.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "UObject/FieldNotification.h"

class UVessaViewModel : public UObject, public INotifyFieldValueChanged
{
	UCLASS_BODY(UVessaViewModel, UObject, VessaGUI, CLASS_Abstract)
	IMPLEMENTS_INTERFACE(INotifyFieldValueChanged)

public:
	UFUNCTION(IsDesignTimeInstance, FUNC_BlueprintCallable)
	bool IsDesignTimeInstance() const { return bDesignTimeInstance; }
	void SetDesignTimeInstance(bool bValue) { bDesignTimeInstance = bValue; }

	UFUNCTION(K2_AddFieldValueChangedDelegate, FUNC_BlueprintCallable, "FieldId", "Delegate")
	void K2_AddFieldValueChangedDelegate(FFieldNotificationId FieldId, FVessaFieldValueChangedDynamicDelegate Delegate) { Listeners.AddScriptListener(this, FieldId, Delegate); }
	UFUNCTION(K2_RemoveFieldValueChangedDelegate, FUNC_BlueprintCallable, "FieldId", "Delegate")
	void K2_RemoveFieldValueChangedDelegate(FFieldNotificationId FieldId, FVessaFieldValueChangedDynamicDelegate Delegate) { Listeners.RemoveScriptListener(this, FieldId, Delegate); }
	UFUNCTION(K2_BroadcastFieldValueChanged, FUNC_BlueprintCallable, "FieldId")
	void K2_BroadcastFieldValueChanged(FFieldNotificationId FieldId) { Listeners.BroadcastByName(this, FieldId.GetFieldName()); }

	FDelegateHandle AddFieldValueChangedDelegate(UE::FieldNotification::FFieldId InFieldId, FFieldValueChangedDelegate InNewDelegate) override
	{
		return Listeners.Add(this, InFieldId, std::move(InNewDelegate));
	}
	bool RemoveFieldValueChangedDelegate(UE::FieldNotification::FFieldId InFieldId, FDelegateHandle InHandle) override { return Listeners.Remove(InFieldId, InHandle); }
	int32 RemoveAllFieldValueChangedDelegates(UE::FieldNotification::FFieldId InFieldId, const void* InUserObject) override
	{
		return Listeners.RemoveAll(this, InFieldId, InUserObject);
	}
	int32 RemoveAllFieldValueChangedDelegates(const void* InUserObject) override { return Listeners.RemoveAll(this, InUserObject); }
	const UE::FieldNotification::IClassDescriptor& GetFieldNotificationDescriptor() const override
	{
		return UE::FieldNotification::FReflectedClassDescriptor::Get();
	}
	void BroadcastFieldValueChanged(UE::FieldNotification::FFieldId InFieldId) override { Listeners.Broadcast(this, InFieldId); }

private:
	bool bDesignTimeInstance = false;
	FVessaFieldNotifyDelegates Listeners;
};

struct FVessaViewModelRegistryEntry
{
	USTRUCT_BODY(FVessaViewModelRegistryEntry, VessaGUI)

	UPROPERTY(ViewModel)
	TObjectPtr<UObject> ViewModel;
	UPROPERTY(Name)
	FName Name;
};

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FVessaViewModelRegisteredEvent, UObject*, ViewModel, FName, Name);

class UVessaViewModelSubsystem : public UGameInstanceSubsystem
{
	UCLASS_BODY(UVessaViewModelSubsystem, UGameInstanceSubsystem, VessaGUI)

public:
	// The subsystem of the object's world's game instance; null without one.
	static UVessaViewModelSubsystem* Get(const UObject* WorldContextObject);

	// An entry under the name holding an object of the class; with no name an unnamed entry
	// first, then one of any name.
	UFUNCTION(Find, FUNC_BlueprintCallable, "Class", "Name")
	UObject* Find(UClass* Class, FName Name) const;
	// Finds, or makes one in the game instance and registers it; null for a class that cannot be
	// made (abstract, deprecated or superseded).
	UFUNCTION(FindOrCreate, FUNC_BlueprintCallable, "Class", "Name")
	UObject* FindOrCreate(UClass* Class, FName Name);
	// A name is a unique key; an unnamed registration is unique per exact class.
	UFUNCTION(Register, FUNC_BlueprintCallable, "ViewModel", "Name")
	void Register(UObject* ViewModel, FName Name);
	UFUNCTION(Unregister, FUNC_BlueprintCallable, "ViewModel")
	bool Unregister(UObject* ViewModel);

	void Deinitialize() override;

	UPROPERTY(OnRegistered, CPF_BlueprintAssignable)
	FVessaViewModelRegisteredEvent OnRegistered;
	TMulticastDelegate<void(UObject*, FName)> OnRegisteredNative;

	const TArray<FVessaViewModelRegistryEntry>& GetEntries() const { return Entries; }

private:
	// In registration order; entries whose objects died stay until unregistered.
	UPROPERTY(Entries, CPF_Transient)
	TArray<FVessaViewModelRegistryEntry> Entries;
};
