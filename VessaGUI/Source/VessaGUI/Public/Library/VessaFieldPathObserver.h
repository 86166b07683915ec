#pragma once
// Watches member paths of view models (an object member, then a member of that object, ...)
// through field notification, so that property bindings learn which of their listeners may
// read a new value. Everything runs on the game thread.
#include "CoreMinimal.h"
#include "Templates/Function.h"
#include "Templates/SharedPointer.h"
#include "UObject/FieldNotification.h"
#include "UObject/WeakObjectPtr.h"

struct FVessaFieldPathHop
{
	// The object that holds this hop's member, and the subscription to its change (0: none).
	TWeakObjectPtr<UObject> Object;
	int32 Handle = 0;
};

struct FVessaFieldPath
{
	TArray<FName> Members;
	TArray<int32> Listeners;
	TArray<FVessaFieldPathHop> Hops;
};

struct FVessaFieldSubscription
{
	int32 Handle = 0;
	TWeakObjectPtr<UObject> Object;
	UE::FieldNotification::FFieldId Field;
	FDelegateHandle DelegateHandle;
	// How many hops of all paths use it: paths through the same object and member share one.
	int32 RefCount = 0;
};

class VESSAGUI_API FVessaFieldPathObserver : public TSharedFromThis<FVessaFieldPathObserver>
{
public:
	// Lets change delegates reach the observer only while it exists.
	TWeakPtr<FVessaFieldPathObserver> SelfReference;
	TWeakObjectPtr<UObject> Root;
	// The delegates are bound weakly to the owner, so that they fall silent once it is gone.
	TWeakObjectPtr<UObject> Owner;
	TFunction<void(int32)> Callback;
	TArray<FVessaFieldPath> Paths;
	TArray<FVessaFieldSubscription> Subscriptions;
	int32 NextHandle = 1;
	// Moves with every activation, deactivation and root change, so that a callback run can tell
	// that a listener rebuilt or stopped the observer under it.
	int32 Generation = 0;
	bool bActive = false;

	void AddPath(const TArray<FName>& Members, int32 Listener);
	void SetRoot(UObject* Object);
	void Activate();
	void Deactivate();
	bool IsActive() const { return bActive; }

	void RebindPath(int32 PathIndex, int32 FirstHop, UObject* Object);
	int32 Subscribe(UObject* Object, FName Member);
	void OnFieldChanged(int32 Handle);

	// The handle that follows Handle: never 0, and after -1 the count starts again at 1.
	static int32 HandleAfter(int32 Handle);

private:
	void Release(int32 Handle);
	void BumpGeneration();
};

// What an owner keeps: it owns the one strong reference to its observer, so the observer dies
// with the holder while stray delegates only hold weak references.
class VESSAGUI_API FVessaFieldPathObserverHolder
{
public:
	static FVessaFieldPathObserverHolder* Create();
	// Deactivates the observer, then lets go of it and deletes the holder.
	static void Destroy(FVessaFieldPathObserverHolder* Holder);

	// Takes over the callback (the caller's is left empty); rebinds nothing.
	void Configure(UObject* InRoot, UObject* InOwner, TFunction<void(int32)>& InCallback);
	void AddPath(const TArray<FName>& Members, int32 Listener) { Observer->AddPath(Members, Listener); }
	void SetRoot(UObject* Object) { Observer->SetRoot(Object); }
	void Activate() { Observer->Activate(); }
	void Deactivate() { Observer->Deactivate(); }
	bool IsActive() const { return Observer->IsActive(); }

	FVessaFieldPathObserver& GetObserver() const { return *Observer; }

private:
	FVessaFieldPathObserverHolder() = default;
	TSharedPtr<FVessaFieldPathObserver> Observer;
};

// Checks, before a binding is made, that every member of the path can announce its changes on
// the class that holds it. An empty path is valid.
VESSAGUI_API bool VessaValidateBindingPath(const UClass* Class, const TArray<FName>& Path, FString& OutError);

// The field-notification id the class declares for the member, asked of its default object;
// invalid when the class does not implement INotifyFieldValueChanged or has no such field.
VESSAGUI_API UE::FieldNotification::FFieldId FindFieldNotifyId(const UClass* Class, FName Member);
// The value of the reflected object property of that name on the object (its class and
// supers); null for a dead object, no such property or a value that is not live.
VESSAGUI_API UObject* GetObjectPropertyValue(const UObject* Object, FName Member);
// The object that holds the path's last member (the start itself for a path of one member).
VESSAGUI_API UObject* ResolvePropertyPath(UObject* Object, const TArray<FName>& Path);
VESSAGUI_API bool IsPropertyPathResolvable(UObject* Object, const TArray<FName>& Path);
// The objects of an array of objects: the value of the array property of that name, or with
// bUseFunction the result of calling the function of that name without arguments.
VESSAGUI_API void GetObjectsOfNamedArray(UObject* Object, FName Name, bool bUseFunction, TArray<UObject*>& OutObjects);
