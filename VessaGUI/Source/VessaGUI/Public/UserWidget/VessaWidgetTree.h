#pragma once
// The widget tree of a user widget, the binding records its generated class stores, and the
// helpers the binding machinery reads the class chain with.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include <functional>

class UVessaWidget;
class UVessaUserWidget;
class UVessaWidgetGeneratedClass;
class FProperty;

UENUM(EVessaWidgetBindingTarget, uint8, VessaGUI, Widget = 0, Visual = 1, Behaviour = 2)
UENUM(EVessaViewModelSource, uint8, VessaGUI, Host = 0, New = 1, Global = 2, Parent = 3)

struct FVessaWidgetBindingPath
{
	USTRUCT_BODY(FVessaWidgetBindingPath, VessaGUI)

	UPROPERTY(Segments)
	TArray<FName> Segments;
};

struct FVessaWidgetPropertyBinding
{
	USTRUCT_BODY(FVessaWidgetPropertyBinding, VessaGUI)

	UPROPERTY(WidgetName)
	FName WidgetName;
	UPROPERTY(Target)
	EVessaWidgetBindingTarget Target = EVessaWidgetBindingTarget::Widget;
	UPROPERTY(BehaviourIndex)
	int32 BehaviourIndex = 0;
	UPROPERTY(PropertyName)
	FName PropertyName;
	UPROPERTY(SetterName)
	FName SetterName;
	UPROPERTY(FunctionName)
	FName FunctionName;
	UPROPERTY(NotifyField)
	FName NotifyField;
	UPROPERTY(Dependencies)
	TArray<FVessaWidgetBindingPath> Dependencies;
	UPROPERTY(bDependenciesRecorded)
	bool bDependenciesRecorded = false;
	UPROPERTY(bDependenciesComplete)
	bool bDependenciesComplete = false;
};

struct FVessaWidgetEventBinding
{
	USTRUCT_BODY(FVessaWidgetEventBinding, VessaGUI)

	UPROPERTY(WidgetName)
	FName WidgetName;
	UPROPERTY(Target)
	EVessaWidgetBindingTarget Target = EVessaWidgetBindingTarget::Widget;
	UPROPERTY(BehaviourIndex)
	int32 BehaviourIndex = 0;
	UPROPERTY(EventName)
	FName EventName;
	UPROPERTY(FunctionName)
	FName FunctionName;
};

struct FVessaWidgetEntryBinding
{
	USTRUCT_BODY(FVessaWidgetEntryBinding, VessaGUI)

	UPROPERTY(TargetWidgetDisplayName)
	FName TargetWidgetDisplayName;
	UPROPERTY(Target)
	EVessaWidgetBindingTarget Target = EVessaWidgetBindingTarget::Widget;
	UPROPERTY(BehaviourIndex)
	int32 BehaviourIndex = 0;
	UPROPERTY(PropertyName)
	FName PropertyName;
	UPROPERTY(SetterName)
	FName SetterName;
	UPROPERTY(ItemMember)
	FName ItemMember;
};

struct FVessaWidgetEntryRoute
{
	USTRUCT_BODY(FVessaWidgetEntryRoute, VessaGUI)

	UPROPERTY(TargetWidgetDisplayName)
	FName TargetWidgetDisplayName;
	UPROPERTY(Target)
	EVessaWidgetBindingTarget Target = EVessaWidgetBindingTarget::Widget;
	UPROPERTY(BehaviourIndex)
	int32 BehaviourIndex = 0;
	UPROPERTY(EventName)
	FName EventName;
	UPROPERTY(ItemFunction)
	FName ItemFunction;
	UPROPERTY(bCallWithoutArguments)
	bool bCallWithoutArguments = false;
};

struct FVessaWidgetEachBinding
{
	USTRUCT_BODY(FVessaWidgetEachBinding, VessaGUI)

	UPROPERTY(HostWidgetName)
	FName HostWidgetName;
	UPROPERTY(TemplateWidgetName)
	FName TemplateWidgetName;
	UPROPERTY(ContentWidgetName)
	FName ContentWidgetName;
	UPROPERTY(SourceName)
	FName SourceName;
	UPROPERTY(bSourceIsFunction)
	bool bSourceIsFunction = false;
	UPROPERTY(SourcePath)
	TArray<FName> SourcePath;
	UPROPERTY(LoopVariable)
	FName LoopVariable;
	UPROPERTY(bInPanel)
	bool bInPanel = false;
	UPROPERTY(EntryBindings)
	TArray<FVessaWidgetEntryBinding> EntryBindings;
	UPROPERTY(EntryRoutes)
	TArray<FVessaWidgetEntryRoute> EntryRoutes;
};

struct FVessaWidgetViewModelSlot
{
	USTRUCT_BODY(FVessaWidgetViewModelSlot, VessaGUI)

	UPROPERTY(VariableName)
	FName VariableName;
	UPROPERTY(Class)
	TObjectPtr<UClass> Class;
	UPROPERTY(Source)
	EVessaViewModelSource Source = EVessaViewModelSource::Host;
	UPROPERTY(SourceName)
	FName SourceName;
};

class UVessaWidgetTree : public UObject
{
	UCLASS_BODY(UVessaWidgetTree, UObject, VessaGUI)

public:
	// Every widget once, depth first: a widget, its children in sibling order, then the
	// named-slot contents that belong to this tree.
	void ForEachWidget(const std::function<void(UVessaWidget*)>& Callback) const;
	UFUNCTION(CountWidgets, FUNC_BlueprintCallable)
	int32 CountWidgets() const;
	UFUNCTION(FindWidgetByVariableName, FUNC_BlueprintCallable, "InVariableName")
	UVessaWidget* FindWidgetByVariableName(FName InVariableName) const;
	UFUNCTION(GetAllWidgets, FUNC_BlueprintCallable)
	TArray<UVessaWidget*> GetAllWidgets() const;
	UFUNCTION(GetRootWidget, FUNC_BlueprintCallable)
	UVessaWidget* GetRootWidget() const { return RootWidget; }

	void PostLoad() override;

	// A widget of the class in Outer; a GUID of four zero words gets a fresh one.
	static UVessaWidget* ConstructWidget(UObject* Outer, UClass* WidgetClass, FName Name, const FGuid& Guid);

	UPROPERTY(RootWidget, CPF_Instanced)
	TObjectPtr<UVessaWidget> RootWidget;
};

namespace VessaUI
{
// The design tree of the first generated class of the super chain that has one.
VESSAGUI_API UVessaWidgetTree* FindWidgetTreeInClassHierarchy(const UClass* Class);
// Records of every generated class of the chain, the most basic class first.
VESSAGUI_API void CollectPropertyBindings(const UClass* Class, TArray<FVessaWidgetPropertyBinding>& Out);
VESSAGUI_API void CollectEventBindings(const UClass* Class, TArray<FVessaWidgetEventBinding>& Out);
VESSAGUI_API void CollectEachBindings(const UClass* Class, TArray<FVessaWidgetEachBinding>& Out);
// A derived class's slot replaces the base slot of the same name in the base's position.
VESSAGUI_API void CollectViewModelEntries(const UClass* Class, TArray<FVessaWidgetViewModelSlot>& Out);

VESSAGUI_API UObject* ResolveBindingTarget(UVessaWidget* Widget, EVessaWidgetBindingTarget Target, int32 Index);
// Both hold values of one type: a copy between them needs no conversion.
VESSAGUI_API bool IsSamePropertyType(const FProperty* A, const FProperty* B);
// Copies a value between properties of the same type, or converts between plain numbers.
VESSAGUI_API bool ConvertPropertyValue(const FProperty* Source, const void* SourceValue, const FProperty* Destination, void* DestinationValue);
VESSAGUI_API FString SanitizeVariableName(const FString& Name);
VESSAGUI_API FName MakeWidgetVariableName(const UVessaWidget* Widget);
// The nearest UVessaWidgetTree among the object's outers.
VESSAGUI_API UVessaWidgetTree* FindEnclosingWidgetTree(const UObject* Object);
}

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Core/VessaWidget.h"
