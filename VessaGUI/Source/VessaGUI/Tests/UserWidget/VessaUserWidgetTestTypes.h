#pragma once
// Fixtures of the user-widget tests: a native user widget with members for the tree's widgets,
// and generated classes built as an asset would build them.
#include "CoreMinimal.h"
#include "UObject/FieldNotification.h"
#include "UserWidget/VessaUserWidget.h"
#include "UserWidget/VessaWidgetGeneratedClass.h"

class UTestPanelWidget : public UVessaUserWidget
{
	UCLASS_BODY(UTestPanelWidget, UVessaUserWidget, VessaGUITests)

public:
	UPROPERTY(Title)
	TObjectPtr<UVessaWidget> Title;
	UPROPERTY(Body)
	TObjectPtr<UVessaWidget> Body;
	// Named like a widget of the tree but of a class the widget is not: left alone.
	UPROPERTY(Footer)
	TObjectPtr<UVessaUserWidget> Footer;
};

// An object that announces its reflected FieldNotify members to listeners.
class UTestFieldNotifyObject : public UObject, public INotifyFieldValueChanged
{
	UCLASS_BODY(UTestFieldNotifyObject, UObject, VessaGUITests)
	IMPLEMENTS_INTERFACE(INotifyFieldValueChanged)

public:
	void BroadcastFieldByName(const TCHAR* Name)
	{
		BroadcastFieldValueChanged(UE::FieldNotification::FReflectedClassDescriptor::Get().GetField(GetClass(), Name));
	}

	FDelegateHandle AddFieldValueChangedDelegate(UE::FieldNotification::FFieldId InFieldId, FFieldValueChangedDelegate InNewDelegate) override
	{
		return Delegates.Add(this, InFieldId, std::move(InNewDelegate));
	}
	bool RemoveFieldValueChangedDelegate(UE::FieldNotification::FFieldId InFieldId, FDelegateHandle InHandle) override
	{
		return Delegates.Remove(InFieldId, InHandle);
	}
	int32 RemoveAllFieldValueChangedDelegates(UE::FieldNotification::FFieldId InFieldId, const void* InUserObject) override
	{
		return Delegates.RemoveAll(InFieldId, InUserObject);
	}
	int32 RemoveAllFieldValueChangedDelegates(const void* InUserObject) override { return Delegates.RemoveAll(InUserObject); }
	const UE::FieldNotification::IClassDescriptor& GetFieldNotificationDescriptor() const override
	{
		return UE::FieldNotification::FReflectedClassDescriptor::Get();
	}
	void BroadcastFieldValueChanged(UE::FieldNotification::FFieldId InFieldId) override { Delegates.Broadcast(this, InFieldId); }

private:
	UE::FieldNotification::FFieldMulticastDelegate Delegates;
};

// A widget that refers to others of its tree in the ways the instantiation repairs.
class UTestLinkWidget : public UVessaWidget
{
	UCLASS_BODY(UTestLinkWidget, UVessaWidget, VessaGUITests)

public:
	UPROPERTY(Buddy)
	TObjectPtr<UVessaWidget> Buddy;
	UPROPERTY(BuddySlot)
	TObjectPtr<UVessaUIBehaviour> BuddySlot;
	UPROPERTY(ByName)
	TMap<FName, TObjectPtr<UVessaWidget>> ByName;
	UPROPERTY(Outside)
	TObjectPtr<UObject> Outside;
	// Names a widget the instance does not have: keeps pointing into the design tree.
	UPROPERTY(Stray)
	TObjectPtr<UVessaWidget> Stray;
};

namespace VessaUserWidgetTests
{
// Every event of the generated classes' script overrides, in order: "<display name>:<event>".
TArray<FString>& Events();

// A generated class on Parent whose design tree is Root → {Title, Body, Footer}; Body is the
// default named slot when bDefaultSlot. The script overrides record the lifecycle events.
UVessaWidgetGeneratedClass* MakePanelClass(const TCHAR* Name, UClass* Parent, bool bDefaultSlot);
// An archetype widget of the tree.
UVessaWidget* MakeArchetypeWidget(UObject* Outer, const TCHAR* DisplayName, UVessaWidget* Parent, UClass* Class = nullptr);
}
