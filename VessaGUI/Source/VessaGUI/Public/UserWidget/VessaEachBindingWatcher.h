#pragma once
// Ties each copy of a repeated template to its item: entry bindings copy item members into
// widgets of the copy, entry routes connect events of those widgets to item functions, and a
// watch over the item's announcing members re-applies a binding when its member changes.
// Game thread only.
#include "CoreMinimal.h"
#include "Containers/Set.h"
#include "Delegates/Delegate.h"
#include "UObject/WeakObjectPtr.h"
#include "UserWidget/VessaWidgetTree.h"

class FProperty;
class FVessaFieldPathObserverHolder;
class UFunction;
class UVessaUserWidget;
class UVessaWidget;

DECLARE_DELEGATE_TwoParams(FVessaOnEntryBindingChanged, UVessaWidget* /*Copy*/, int32 /*EntryBindingIndex*/);

struct FVessaBoundEntryRoute
{
	TWeakObjectPtr<UObject> TargetObject;
	FName EventName;
	FName ItemFunction;
};

struct FVessaEachBindingCopyRecord
{
	TWeakObjectPtr<UVessaWidget> Copy;
	TWeakObjectPtr<UObject> Item;
	// Owned; null while the item's class announces none of the bound members.
	FVessaFieldPathObserverHolder* FieldWatch = nullptr;
	TArray<FVessaBoundEntryRoute> BoundRoutes;
};

class VESSAGUI_API FVessaEachBindingWatcher
{
public:
	FVessaEachBindingWatcher() = default;
	~FVessaEachBindingWatcher();
	FVessaEachBindingWatcher(const FVessaEachBindingWatcher&) = delete;
	FVessaEachBindingWatcher& operator=(const FVessaEachBindingWatcher&) = delete;

	void Bind(UObject* InOwnerObject, FVessaOnEntryBindingChanged&& InOnEntryBindingChanged);
	// Records the copy's item, moves its routes when the item changed and watches the item.
	void Track(UVessaWidget* Copy, UObject* Item, const FVessaWidgetEachBinding& Binding, const TMap<FName, UVessaWidget*>& NameMap);
	void Untrack(UVessaWidget* Copy, bool bUnbindRoutes);
	void UntrackAll(bool bUnbindRoutes);
	void RemoveDeadCopies();
	UObject* FindItemOfCopy(const UVessaWidget* Copy) const;
	void StopAll();

	int32 GetRecordCount() const { return CopyRecords.Num(); }
	const FVessaEachBindingCopyRecord* FindRecord(const UVessaWidget* Copy) const;

private:
	void BindEntryRoutes(FVessaEachBindingCopyRecord& Record, UObject* Item, const FVessaWidgetEachBinding& Binding,
		const TMap<FName, UVessaWidget*>& NameMap, bool bNewRecord);
	static void UnbindRecordedRoutes(FVessaEachBindingCopyRecord& Record);
	bool CanWatchItemClass(const UClass* Class, const FVessaWidgetEachBinding& Binding);
	void OnItemFieldChanged(const TWeakObjectPtr<UVessaWidget>& Copy, int32 EntryBindingIndex);
	void ReleaseWatch(FVessaFieldPathObserverHolder*& Watch);

	TMap<TWeakObjectPtr<UVessaWidget>, FVessaEachBindingCopyRecord> CopyRecords;
	TWeakObjectPtr<UObject> OwnerObject;
	FVessaOnEntryBindingChanged OnEntryBindingChanged;
	TArray<FVessaFieldPathObserverHolder*> DeferredWatchDeletes;
	int32 DispatchDepth = 0;
	TWeakObjectPtr<UClass> CachedItemClass;
	bool bCachedItemClassNotifies = false;
};

namespace VessaUI
{
// Appends the widgets addressable from a copy: the copy's subtree, where a nested user widget
// is entered only through the content placed into its named slots.
VESSAGUI_API void CollectBindableWidgets(UVessaWidget* Widget, TArray<UVessaWidget*>& Out);
// Display name to widget; the first widget of a name wins.
VESSAGUI_API TMap<FName, UVessaWidget*> BuildNameMap(const TArray<UVessaWidget*>& Widgets);
// Writes the item's member into the target (or calls the binding's setter with it); user widgets
// written directly are announced and added to DirtyUserWidgets. False when nothing was written.
VESSAGUI_API bool ApplyEntryBinding(const FVessaWidgetEntryBinding& Binding, UObject* Target, UObject* Item,
	TSet<UVessaUserWidget*>& DirtyUserWidgets);
// Lets user widgets that took new values carry them on to their own bindings and repeaters.
VESSAGUI_API void FlushDirtyUserWidgets(const TSet<UVessaUserWidget*>& DirtyUserWidgets);
// Binds the item function to the event property of the target; false when it does not fit.
VESSAGUI_API bool BindRoute(UObject* Target, const FProperty* EventProperty, UObject* Item, const UFunction* ItemFunction,
	bool bCallWithoutArguments);
// Removes every binding of that function name from the event, whatever its object (single-cast
// delegates are left alone).
VESSAGUI_API void UnbindRoutesNamed(UObject* Target, const FProperty* EventProperty, FName FunctionName);
// Removes the item's binding of that function name from the event.
VESSAGUI_API void UnbindRoute(UObject* Target, const FProperty* EventProperty, UObject* Item, FName FunctionName);
}

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Core/VessaWidget.h"
