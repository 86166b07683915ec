/*
 * Builds the generated widget classes that the tests instantiate and holds the list their script
 * overrides write to. MakePanelClass creates a class, gives it an archetype design tree made with
 * MakeArchetypeWidget, and overrides a fixed set of events. Each override appends one line to
 * Events() when an instance raises it, and the tests compare that list.
 */
#include "UserWidget/VessaUserWidgetTestTypes.h"
#include "Library/VessaNamedSlot.h"
#include "UObject/ScriptClass.h"

namespace VessaUserWidgetTests
{
TArray<FString>& Events()
{
	static TArray<FString> List;
	return List;
}

UVessaWidget* MakeArchetypeWidget(UObject* Outer, const TCHAR* DisplayName, UVessaWidget* Parent, UClass* Class)
{
	UVessaWidget* Widget = NewObject<UVessaWidget>(Outer, Class ? Class : UVessaWidget::StaticClass(), FName(DisplayName), RF_ArchetypeObject);
	Widget->SetDisplayName(DisplayName);
	if (Parent)
	{
		Widget->SetParentBeforeAwake(Parent);
	}
	return Widget;
}

UVessaWidgetGeneratedClass* MakePanelClass(const TCHAR* Name, UClass* Parent, bool bDefaultSlot)
{
	UVessaWidgetGeneratedClass* Class = static_cast<UVessaWidgetGeneratedClass*>(
		UE::CoreUObject::CreateScriptClass(Parent, Name, nullptr, UVessaWidgetGeneratedClass::StaticClass()));
	UVessaWidgetTree* Tree = NewObject<UVessaWidgetTree>(Class, FName(TEXT("WidgetTree")), RF_ArchetypeObject);
	Class->WidgetTree = Tree;
	UVessaWidget* Root = MakeArchetypeWidget(Tree, TEXT("Root"), nullptr);
	Tree->RootWidget = Root;
	MakeArchetypeWidget(Tree, TEXT("Title"), Root)->AddTag(TEXT("Tagged"));
	UVessaWidget* Body = MakeArchetypeWidget(Tree, TEXT("Body"), Root);
	UVessaNamedSlot* Slot = Body->AddComponent<UVessaNamedSlot>();
	// The widgets get the archetype flag when they are made; the added component has to be given
	// it separately.
	Slot->SetFlags(RF_ArchetypeObject);
	Slot->bIsDefaultSlot = bDefaultSlot;
	MakeArchetypeWidget(Tree, TEXT("Footer"), Root);
	for (const TCHAR* Event : {TEXT("PreConstruct"), TEXT("OnInitialized"), TEXT("OnSlotContentAttached"), TEXT("OnConstruct"),
			 TEXT("OnEnable"), TEXT("OnDisable"), TEXT("OnDestruct"), TEXT("OnPointerEnter"), TEXT("OnPointerClick"), TEXT("OnDragEnter"),
			 TEXT("OnEndDrag"), TEXT("OnDragCancelled")})
	{
		const FString EventName(Event);
		// EventName is captured by value because the lambda is called long after this loop pass
		// has ended.
		UE::CoreUObject::OverrideEvent(Class, FName(Event), [EventName](UObject* Object, UFunction* Function, void* Parms) {
			UVessaUserWidget* Widget = static_cast<UVessaUserWidget*>(Object);
			FString Line = Widget->GetDisplayName() + TEXT(":") + EventName;
			if (EventName == TEXT("PreConstruct"))
			{
				Line += *Function->GetParam<bool>(Parms, TEXT("bIsDesignTime")) ? TEXT("(true)") : TEXT("(false)");
				// Records whether the content root existed at that moment, as in
				// "Panel:PreConstruct(false) no root".
				Line += Widget->GetContentRoot() ? TEXT(" root") : TEXT(" no root");
			}
			Events().Add(Line);
		});
	}
	return Class;
}
}
