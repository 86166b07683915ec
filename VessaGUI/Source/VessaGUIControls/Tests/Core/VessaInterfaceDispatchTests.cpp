/*
 * Checks which implementation answers an interface call made through the static Execute_
 * functions: a script override, the native method, or neither. The native class returns one child
 * and a count of 3, while the script classes built here return another child and a count of 7, so
 * each result shows its source. A table of five cases runs both interfaces through the same
 * expectations.
 */
#include "Interaction/UIListView.h"
#include "Interaction/UIRecyclableScrollView.h"

#include "UObject/ScriptClass.h"
#include "VessaControlsTestWorld.h"

#include <gtest/gtest.h>

// A tree item with children of its own in native code.
class UDispatchTestNativeItem : public UObject, public IUITreeViewItem, public IUIRecyclableScrollViewDataSource
{
	UCLASS_BODY(UDispatchTestNativeItem, UObject, VessaGUIControlsTests)
	IMPLEMENTS_INTERFACE(IUITreeViewItem)
	IMPLEMENTS_INTERFACE(IUIRecyclableScrollViewDataSource)

public:
	// Appends instead of replacing, so an entry the caller already had stays in front.
	void GetTreeChildren_Implementation(TArray<UObject*>& OutChildren) const override { OutChildren.Add(Child); }
	int32 GetItemCount_Implementation() override { return 3; }
	UObject* Child = nullptr;
};

namespace
{
using FVessaInterfaceDispatchTest = FControlsWorld;

// Builds a script class on Parent whose two events answer with ScriptChild and 7. The lambda keeps
// the raw ScriptChild pointer, so that object must outlive calls on the class.
UBlueprintGeneratedClass* VessaInterfaceDispatchTests_ScriptClass(UClass* Parent, const TCHAR* Name, UObject* ScriptChild)
{
	UBlueprintGeneratedClass* Class = UE::CoreUObject::CreateScriptClass(Parent, Name);
	// A parent with the native interfaces passes them on by inheritance, so only a plain parent
	// needs them added. The tree interface alone decides for both, so a parent must have both or
	// neither.
	if (!Parent->ImplementsInterface(UUITreeViewItem::StaticClass()))
	{
		UE::CoreUObject::ImplementInterfaceInScript(Class, UUITreeViewItem::StaticClass());
		UE::CoreUObject::ImplementInterfaceInScript(Class, UUIRecyclableScrollViewDataSource::StaticClass());
	}
	UE::CoreUObject::OverrideEvent(Class, TEXT("GetTreeChildren"), [ScriptChild](UObject*, UFunction* F, void* Parms) {
		// Parameters are found by name in the call's parameter block, so these strings must match
		// the declared parameter names.
		F->GetParam<TArray<UObject*>>(Parms, TEXT("OutChildren"))->Add(ScriptChild);
	});
	UE::CoreUObject::OverrideEvent(Class, TEXT("GetItemCount"), [](UObject*, UFunction* F, void* Parms) {
		*F->GetParam<int32>(Parms, TEXT("ReturnValue")) = 7;
	});
	return Class;
}
}

// Script first, then the native implementation, else nothing: an object without either keeps
// what the caller passed in and counts no items.
TEST_F(FVessaInterfaceDispatchTest, TreeChildrenAndItemCountsComeFromScriptThenNativeCode)
{
	UObject* Existing = NewObject<UObject>(World);
	UObject* NativeChild = NewObject<UObject>(World);
	UObject* ScriptChild = NewObject<UObject>(World);

	UDispatchTestNativeItem* Native = NewObject<UDispatchTestNativeItem>(World);
	Native->Child = NativeChild;
	UObject* ScriptOnly = NewObject<UObject>(World, VessaInterfaceDispatchTests_ScriptClass(UObject::StaticClass(), TEXT("ScriptTreeItem"), ScriptChild));
	UDispatchTestNativeItem* Overridden = NewObject<UDispatchTestNativeItem>(
		World, VessaInterfaceDispatchTests_ScriptClass(UDispatchTestNativeItem::StaticClass(), TEXT("ScriptOverNativeItem"), ScriptChild));
	// The native child is set here too, so a call that wrongly reached native code would show
	// NativeChild instead of ScriptChild.
	Overridden->Child = NativeChild;
	UObject* Neither = NewObject<UObject>(World);

	struct FCase
	{
		const char* What;
		UObject* Object;
		TArray<UObject*> Children;
		int32 Count;
	};
	const FCase Cases[] = {
		{"native", Native, {Existing, NativeChild}, 3},
		{"script only", ScriptOnly, {Existing, ScriptChild}, 7},
		{"script over native", Overridden, {Existing, ScriptChild}, 7},
		{"neither", Neither, {Existing}, 0},
		{"null", nullptr, {Existing}, 0},
	};
	for (const FCase& Case : Cases)
	{
		// Seeded afresh for each case, so the result tells appended (two entries) from untouched
		// (one) and from overwritten (Existing gone).
		TArray<UObject*> Children = {Existing};
		IUITreeViewItem::Execute_GetTreeChildren(Case.Object, Children);
		EXPECT_EQ(Children, Case.Children) << Case.What;
		EXPECT_EQ(IUIRecyclableScrollViewDataSource::Execute_GetItemCount(Case.Object), Case.Count) << Case.What;
	}
}
