#include "UserWidget/VessaUserWidgetTestTypes.h"

#include "Core/VessaUIBehaviour.h"

#include "Containers/Ticker.h"
#include "Engine/World.h"
#include "Event/VessaUIEventDelegate.h"
#include "Library/VessaUIBPLibrary.h"
#include "UObject/FieldNotification.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/UnrealType.h"
#include "UserWidget/VessaEachBindingWatcher.h"
#include "UserWidget/VessaUIForAdapter.h"

#include <functional>
#include <gtest/gtest.h>

using UE::FieldNotification::FFieldId;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FAdapterValueEvent, float, Value);
DECLARE_DYNAMIC_DELEGATE(FAdapterSingleEvent);

namespace
{
// An item that announces its Label.
class UAdapterItem : public UTestFieldNotifyObject
{
	UCLASS_BODY(UAdapterItem, UTestFieldNotifyObject, VessaGUITests)

public:
	UPROPERTY(Label, CPF_FieldNotify)
	FString Label;
	UPROPERTY(Count)
	int32 Count = 0;
	UFUNCTION(HandleClick, FUNC_BlueprintCallable)
	void HandleClick() { ++Clicks; }
	UFUNCTION(HandleValue, FUNC_BlueprintCallable, "InValue")
	void HandleValue(float InValue) { Received = InValue; }
	int32 Clicks = 0;
	float Received = 0.f;

	void SetLabel(const FString& Value)
	{
		Label = Value;
		BroadcastFieldByName(TEXT("Label"));
	}
};

// An item that announces nothing.
class UAdapterPlainItem : public UObject
{
	UCLASS_BODY(UAdapterPlainItem, UObject, VessaGUITests)

public:
	UPROPERTY(Label)
	FString Label;
};

std::function<void()>& OnSetCount()
{
	static std::function<void()> Hook;
	return Hook;
}

class UAdapterRowWidget : public UVessaWidget
{
	UCLASS_BODY(UAdapterRowWidget, UVessaWidget, VessaGUITests)

public:
	UPROPERTY(Label)
	FString Label;
	UFUNCTION(SetCount, FUNC_BlueprintCallable, "InCount")
	void SetCount(int32 InCount)
	{
		Counts.Add(InCount);
		if (OnSetCount())
		{
			OnSetCount()();
		}
	}
	UPROPERTY(OnTyped)
	FVessaUIEventDelegate OnTyped;
	UPROPERTY(OnValue)
	FAdapterValueEvent OnValue;
	UPROPERTY(OnSingle)
	FAdapterSingleEvent OnSingle;
	TArray<int32> Counts;
};

// Holds its widget to a number of children, as a single-content slot does to one.
class UAdapterChildLimit : public UVessaUIBehaviour
{
	UCLASS_BODY(UAdapterChildLimit, UVessaUIBehaviour, VessaGUITests)

public:
	int32 GetChildCapacityLimit() const override { return Limit; }
	int32 Limit = -1;
};

class UAdapterOwnerWidget : public UVessaUserWidget
{
	UCLASS_BODY(UAdapterOwnerWidget, UVessaUserWidget, VessaGUITests)

public:
	UPROPERTY(Items)
	TArray<TObjectPtr<UObject>> Items;
};

class UAdapterTargetUserWidget : public UVessaUserWidget
{
	UCLASS_BODY(UAdapterTargetUserWidget, UVessaUserWidget, VessaGUITests)

public:
	UPROPERTY(Label, CPF_FieldNotify)
	FString Label;
};

FVessaWidgetEntryBinding EntryBinding(const TCHAR* Widget, const TCHAR* Property, const TCHAR* Member, const TCHAR* Setter = nullptr)
{
	FVessaWidgetEntryBinding Result;
	Result.TargetWidgetDisplayName = Widget;
	Result.PropertyName = Property;
	Result.ItemMember = Member;
	Result.SetterName = Setter ? FName(Setter) : FName();
	return Result;
}

FVessaWidgetEntryRoute EntryRoute(const TCHAR* Widget, const TCHAR* Event, const TCHAR* Function, bool bWithoutArguments = false)
{
	FVessaWidgetEntryRoute Result;
	Result.TargetWidgetDisplayName = Widget;
	Result.EventName = Event;
	Result.ItemFunction = Function;
	Result.bCallWithoutArguments = bWithoutArguments;
	return Result;
}

// An owner with a list: List → {Header, Row → {Text}}, Row being the template repeated per item.
struct FAdapterSetup
{
	UWorld* World = nullptr;
	UAdapterOwnerWidget* Owner = nullptr;
	UVessaWidget* List = nullptr;
	UVessaWidget* Header = nullptr;
	UVessaWidget* Row = nullptr;
	FVessaWidgetEachBinding Binding;

	explicit FAdapterSetup(const TCHAR* Name)
	{
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(Name));
		World->BeginPlay();
		Owner = NewObject<UAdapterOwnerWidget>(World);
		List = NewObject<UVessaWidget>(World);
		List->SetDisplayName(TEXT("List"));
		Header = NewObject<UVessaWidget>(World);
		Header->SetDisplayName(TEXT("Header"));
		Header->SetParentBeforeAwake(List);
		Row = NewObject<UVessaWidget>(World);
		Row->SetDisplayName(TEXT("Row"));
		Row->SetParentBeforeAwake(List);
		UAdapterRowWidget* Text = NewObject<UAdapterRowWidget>(World);
		Text->SetDisplayName(TEXT("Text"));
		Text->SetParentBeforeAwake(Row);
		Binding.HostWidgetName = TEXT("List");
		Binding.TemplateWidgetName = TEXT("Row");
		Binding.SourceName = TEXT("Items");
		Binding.bInPanel = true;
		Binding.EntryBindings.Add(EntryBinding(TEXT("Text"), TEXT("Label"), TEXT("Label")));
		Binding.EntryRoutes.Add(EntryRoute(TEXT("Text"), TEXT("OnTyped"), TEXT("HandleClick")));
	}
	~FAdapterSetup()
	{
		OnSetCount() = nullptr;
		World->DestroyWorld(false);
	}

	UAdapterItem* Item(const TCHAR* Label)
	{
		UAdapterItem* Result = NewObject<UAdapterItem>(World);
		Result->Label = Label;
		return Result;
	}
	UVessaUIForAdapter* MakeAdapter()
	{
		UVessaUIForAdapter* Adapter = NewObject<UVessaUIForAdapter>(Owner);
		Adapter->Initialize(Owner, Binding, List, Row);
		return Adapter;
	}
	// The display names and labels of the list's children in order: "Row", "Row:A", ...
	TArray<FString> Rows() const
	{
		TArray<FString> Result;
		for (UVessaWidget* Child : List->GetChildren())
		{
			if (!IsValid(Child))
			{
				continue;
			}
			FString Line = Child->GetDisplayName();
			if (Child != Row && Child->GetChildrenCount() > 0)
			{
				if (const UAdapterRowWidget* Text = Cast<UAdapterRowWidget>(Child->GetChildByIndex(0)))
				{
					Line += TEXT(":") + Text->Label;
				}
			}
			Result.Add(Line);
		}
		return Result;
	}
};

UAdapterRowWidget* TextOf(UVessaWidget* Copy)
{
	return Copy && Copy->GetChildrenCount() > 0 ? Cast<UAdapterRowWidget>(Copy->GetChildByIndex(0)) : nullptr;
}
}

TEST(VessaUIForAdapter, CopiesFollowTheItemsAndAreKeptByItem)
{
	FAdapterSetup Setup(TEXT("AdapterItems"));
	UAdapterItem* A = Setup.Item(TEXT("A"));
	UAdapterItem* B = Setup.Item(TEXT("B"));
	UAdapterItem* C = Setup.Item(TEXT("C"));
	Setup.Owner->Items = {A, B, C};
	UVessaUIForAdapter* Adapter = Setup.MakeAdapter();
	EXPECT_EQ(Setup.Rows(), TArray<FString>({TEXT("Header"), TEXT("Row"), TEXT("Row:A"), TEXT("Row:B"), TEXT("Row:C")}));
	EXPECT_EQ(Setup.Row->GetVisibility(), EVessaWidgetVisibility::Collapsed);
	ASSERT_EQ(Adapter->GetCopies().Num(), 3);
	UVessaWidget* CopyA = Adapter->GetCopies()[0];
	UVessaWidget* CopyB = Adapter->GetCopies()[1];
	UVessaWidget* CopyC = Adapter->GetCopies()[2];
	EXPECT_EQ(CopyA->GetVisibility(), EVessaWidgetVisibility::Visible);
	// The copy's route reaches its own item only.
	TextOf(CopyB)->OnTyped.FireEvent();
	EXPECT_EQ(A->Clicks + B->Clicks * 10 + C->Clicks * 100, 10);

	// [C, A]: both copies kept and moved right after the template, B's destroyed, none made.
	Setup.Owner->Items = {C, A};
	Adapter->Refresh();
	EXPECT_EQ(Setup.Rows(), TArray<FString>({TEXT("Header"), TEXT("Row"), TEXT("Row:C"), TEXT("Row:A")}));
	EXPECT_EQ(Adapter->GetCopies(), TArray<TObjectPtr<UVessaWidget>>({CopyC, CopyA}));
	EXPECT_FALSE(IsValid(CopyB));
	EXPECT_EQ(Adapter->GetWatcher().GetRecordCount(), 2);

	// Unchanged items: nothing made or moved, the bindings are applied again.
	TextOf(CopyA)->Label = TEXT("edited");
	Adapter->Refresh();
	EXPECT_EQ(Adapter->GetCopies(), TArray<TObjectPtr<UVessaWidget>>({CopyC, CopyA}));
	EXPECT_EQ(TextOf(CopyA)->Label, TEXT("A"));
	EXPECT_EQ(Setup.List->GetChildrenCount(), 4);

	// The same object twice gets two copies, both kept on the next pass.
	Setup.Owner->Items = {A, A};
	Adapter->Refresh();
	ASSERT_EQ(Adapter->GetCopies().Num(), 2);
	EXPECT_EQ(Adapter->GetCopies()[0], CopyA);
	UVessaWidget* SecondA = Adapter->GetCopies()[1];
	EXPECT_NE(SecondA, CopyA);
	EXPECT_FALSE(IsValid(CopyC));
	Adapter->Refresh();
	EXPECT_EQ(Adapter->GetCopies(), TArray<TObjectPtr<UVessaWidget>>({CopyA, SecondA}));

	// A changed item's announcement re-applies its binding in every copy that shows it.
	A->SetLabel(TEXT("A2"));
	EXPECT_EQ(TextOf(CopyA)->Label, TEXT("A2"));
	EXPECT_EQ(TextOf(SecondA)->Label, TEXT("A2"));

	// A new adapter over the same tree adopts the copies named like the template.
	UVessaUIForAdapter* Again = NewObject<UVessaUIForAdapter>(Setup.Owner);
	Setup.Owner->Items = {A, A};
	Again->Initialize(Setup.Owner, Setup.Binding, Setup.List, Setup.Row);
	EXPECT_EQ(Again->GetCopies(), TArray<TObjectPtr<UVessaWidget>>({CopyA, SecondA}));

	// Without an owner the next pass removes every copy.
	Again->Owner = nullptr;
	Again->Refresh();
	EXPECT_TRUE(Again->GetCopies().IsEmpty());
	EXPECT_FALSE(IsValid(CopyA));
}

TEST(VessaUIForAdapter, ItemsPastTheParentsChildLimitGetNoCopyUntilThereIsRoom)
{
	FAdapterSetup Setup(TEXT("AdapterLimit"));
	// Header and template take two of four places: two copies fit.
	UAdapterChildLimit* Limit = Setup.List->AddComponent<UAdapterChildLimit>();
	Limit->Limit = 4;
	UAdapterItem* A = Setup.Item(TEXT("A"));
	UAdapterItem* B = Setup.Item(TEXT("B"));
	UAdapterItem* C = Setup.Item(TEXT("C"));
	UAdapterItem* D = Setup.Item(TEXT("D"));
	Setup.Owner->Items = {A, B, C, D};
	UVessaUIForAdapter* Adapter = Setup.MakeAdapter();
	EXPECT_EQ(Setup.Rows(), TArray<FString>({TEXT("Header"), TEXT("Row"), TEXT("Row:A"), TEXT("Row:B")}));
	ASSERT_EQ(Adapter->GetCopies().Num(), 4) << "one entry per item";
	EXPECT_NE(Adapter->GetCopies()[1], nullptr);
	EXPECT_EQ(Adapter->GetCopies()[2], nullptr);
	EXPECT_EQ(Adapter->GetCopies()[3], nullptr);
	EXPECT_EQ(Adapter->GetWatcher().GetRecordCount(), 2) << "null entries are not tracked";

	// A removed item frees a place, which the next pass gives to the first item without a copy.
	UVessaWidget* CopyA = Adapter->GetCopies()[0];
	Setup.Owner->Items = {B, C, D};
	Adapter->Refresh();
	EXPECT_FALSE(IsValid(CopyA));
	EXPECT_EQ(Setup.Rows(), TArray<FString>({TEXT("Header"), TEXT("Row"), TEXT("Row:B"), TEXT("Row:C")}));
	ASSERT_EQ(Adapter->GetCopies().Num(), 3);
	EXPECT_EQ(Adapter->GetCopies()[2], nullptr);

	// With the limit lifted, the missing copy is made on the next pass.
	Limit->Limit = -1;
	Adapter->Refresh();
	EXPECT_EQ(Setup.Rows(), TArray<FString>({TEXT("Header"), TEXT("Row"), TEXT("Row:B"), TEXT("Row:C"), TEXT("Row:D")}));
}

TEST(VessaUIForAdapter, RequestsDuringAPassAreFoldedIntoAtMostFourPasses)
{
	FAdapterSetup Setup(TEXT("AdapterPasses"));
	Setup.Binding.EntryBindings = {EntryBinding(TEXT("Text"), TEXT("Count"), TEXT("Count"), TEXT("SetCount"))};
	Setup.Owner->Items = {Setup.Item(TEXT("A"))};
	UVessaUIForAdapter* Adapter = Setup.MakeAdapter();
	ASSERT_EQ(Adapter->GetCopies().Num(), 1);
	UAdapterRowWidget* Text = TextOf(Adapter->GetCopies()[0]);
	// The setter runs on every application, even for an unchanged value.
	EXPECT_EQ(Text->Counts, TArray<int32>({0}));
	Text->Counts.Reset();
	// Every application asks for another refresh: the call runs four passes, the fifth request
	// is dropped.
	OnSetCount() = [Adapter]() { Adapter->Refresh(); };
	Adapter->Refresh();
	OnSetCount() = nullptr;
	EXPECT_EQ(Text->Counts.Num(), 4);
}

TEST(VessaUIForAdapter, WaitsForNestedUserWidgetsAtMostFourTimes)
{
	FAdapterSetup Setup(TEXT("AdapterReady"));
	// A nested user widget that has its tree but never initialises.
	UVessaUserWidget* Nested = NewObject<UVessaUserWidget>(Setup.World);
	Nested->SetDisplayName(TEXT("Nested"));
	UVessaWidgetTree* Tree = NewObject<UVessaWidgetTree>(Nested);
	Tree->RootWidget = NewObject<UVessaWidget>(Tree);
	FObjectProperty* TreeProperty = CastField<FObjectProperty>(UVessaUserWidget::StaticClass()->FindPropertyByName(TEXT("WidgetTree")));
	ASSERT_NE(TreeProperty, nullptr);
	TreeProperty->SetObjectPropertyValue_InContainer(Nested, Tree);
	ASSERT_FALSE(Nested->IsInitialized());
	Nested->SetParentBeforeAwake(Setup.Row);
	Setup.Owner->Items = {Setup.Item(TEXT("A"))};

	UVessaUIForAdapter* Adapter = Setup.MakeAdapter();
	EXPECT_EQ(Adapter->GetRetryCount(), 1);
	EXPECT_TRUE(Adapter->GetCopies().IsEmpty());
	// The next tick of the core ticker retries.
	FTSTicker::GetCoreTicker().Tick(0.f);
	EXPECT_EQ(Adapter->GetRetryCount(), 2);
	Adapter->Refresh();
	Adapter->Refresh();
	EXPECT_EQ(Adapter->GetRetryCount(), 4);
	EXPECT_TRUE(Adapter->GetCopies().IsEmpty());
	EXPECT_FALSE(Adapter->IsReady());
	// The fifth gives up waiting and regenerates.
	Adapter->Refresh();
	EXPECT_TRUE(Adapter->IsReady());
	EXPECT_EQ(Adapter->GetCopies().Num(), 1);
	Adapter->Reset();
	FTSTicker::GetCoreTicker().Tick(0.f);
}

TEST(VessaUIForAdapter, DesignedVisibilityShapesTheCopies)
{
	FAdapterSetup Setup(TEXT("AdapterVisibility"));
	Setup.Row->SetVisibility(EVessaWidgetVisibility::Hidden);
	Setup.Owner->Items = {Setup.Item(TEXT("A"))};
	UVessaUIForAdapter* Adapter = Setup.MakeAdapter();
	EXPECT_EQ(Adapter->GetCopyVisibility(), EVessaWidgetVisibility::Hidden);
	ASSERT_EQ(Adapter->GetCopies().Num(), 1);
	EXPECT_EQ(Adapter->GetCopies()[0]->GetVisibility(), EVessaWidgetVisibility::Hidden);
	// Re-initialised over a collapsed template: copies show.
	Adapter->Initialize(Setup.Owner, Setup.Binding, Setup.List, Setup.Row);
	EXPECT_EQ(Adapter->GetCopyVisibility(), EVessaWidgetVisibility::Visible);

	// DuplicateWidget needs a live parent and target, and attaches under the parent.
	EXPECT_EQ(UVessaUIBPLibrary::DuplicateWidget(Setup.World, Setup.Row, nullptr), nullptr);
	EXPECT_EQ(UVessaUIBPLibrary::DuplicateWidget(Setup.World, nullptr, Setup.List), nullptr);
	UVessaWidget* Copy = UVessaUIBPLibrary::DuplicateWidget(Setup.World, Setup.Header, Setup.List);
	ASSERT_NE(Copy, nullptr);
	EXPECT_EQ(Copy->GetParent(), Setup.List);
	EXPECT_EQ(Copy->GetDisplayName(), TEXT("Header"));
	EXPECT_EQ(Copy->GetOuter(), Setup.List->GetOuter());

}

TEST(VessaEachBindingRuntime, CopiesAreSearchedByDisplayNameOutsideNestedTrees)
{
	FAdapterSetup Setup(TEXT("EachNames"));
	UVessaWidget* Copy = NewObject<UVessaWidget>(Setup.World);
	Copy->SetDisplayName(TEXT("Copy"));
	UAdapterRowWidget* First = NewObject<UAdapterRowWidget>(Setup.World);
	First->SetDisplayName(TEXT("Text"));
	First->SetParentBeforeAwake(Copy);
	UAdapterRowWidget* Second = NewObject<UAdapterRowWidget>(Setup.World);
	Second->SetDisplayName(TEXT("Text"));
	Second->SetParentBeforeAwake(Copy);
	UVessaUserWidget* Panel = UVessaUserWidget::CreateWidgetInstance(Setup.World,
		VessaUserWidgetTests::MakePanelClass(TEXT("WBP_EachNames"), UVessaUserWidget::StaticClass(), false));
	Panel->SetDisplayName(TEXT("Panel"));
	Panel->SetParent(Copy);
	ASSERT_NE(Panel->GetWidgetFromName(TEXT("Title")), nullptr);
	// Content placed into the panel's slot sits under the widget that hosts the slot.
	UVessaWidget* Body = Panel->FindSlotWidget(TEXT("Body"));
	ASSERT_NE(Body, nullptr);
	UVessaWidget* Content = NewObject<UVessaWidget>(Setup.World);
	Content->SetDisplayName(TEXT("Content"));
	Content->SetParentBeforeAwake(Body);

	TArray<UVessaWidget*> Widgets;
	VessaUI::CollectBindableWidgets(Copy, Widgets);
	const TMap<FName, UVessaWidget*> Map = VessaUI::BuildNameMap(Widgets);
	EXPECT_EQ(Map.FindRef(TEXT("Text")), First);
	EXPECT_EQ(Map.FindRef(TEXT("Content")), Content);
	// The panel's own tree is not searched; the widget hosting its slot is.
	EXPECT_FALSE(Map.Contains(TEXT("Title")));
	EXPECT_TRUE(Map.Contains(TEXT("Body")));

	// A binding reaches the first of two widgets of one name only.
	FVessaEachBindingWatcher Watcher;
	FVessaWidgetEachBinding Binding;
	Binding.EntryRoutes.Add(EntryRoute(TEXT("Text"), TEXT("OnTyped"), TEXT("HandleClick")));
	UAdapterItem* Item = Setup.Item(TEXT("A"));
	Watcher.Bind(Setup.Owner, FVessaOnEntryBindingChanged());
	Watcher.Track(Copy, Item, Binding, Map);
	First->OnTyped.FireEvent();
	Second->OnTyped.FireEvent();
	EXPECT_EQ(Item->Clicks, 1);
	Watcher.UntrackAll(true);
}

TEST(VessaEachBindingRuntime, EntryBindingsWriteConvertAndAnnounce)
{
	FAdapterSetup Setup(TEXT("EachApply"));
	UAdapterItem* Item = Setup.Item(TEXT("A"));
	Item->Count = 7;
	UAdapterRowWidget* Row = NewObject<UAdapterRowWidget>(Setup.World);
	TSet<UVessaUserWidget*> Dirty;
	EXPECT_TRUE(VessaUI::ApplyEntryBinding(EntryBinding(TEXT("Text"), TEXT("Label"), TEXT("Label")), Row, Item, Dirty));
	EXPECT_EQ(Row->Label, TEXT("A"));
	// An identical value of the same type is no change; the setter runs every time.
	EXPECT_FALSE(VessaUI::ApplyEntryBinding(EntryBinding(TEXT("Text"), TEXT("Label"), TEXT("Label")), Row, Item, Dirty));
	EXPECT_TRUE(VessaUI::ApplyEntryBinding(EntryBinding(TEXT("Text"), TEXT("Count"), TEXT("Count"), TEXT("SetCount")), Row, Item, Dirty));
	EXPECT_TRUE(VessaUI::ApplyEntryBinding(EntryBinding(TEXT("Text"), TEXT("Count"), TEXT("Count"), TEXT("SetCount")), Row, Item, Dirty));
	EXPECT_EQ(Row->Counts, TArray<int32>({7, 7}));
	// Missing members, setters and targets, and values that do not convert.
	EXPECT_FALSE(VessaUI::ApplyEntryBinding(EntryBinding(TEXT("Text"), TEXT("Label"), TEXT("Nothing")), Row, Item, Dirty));
	EXPECT_FALSE(VessaUI::ApplyEntryBinding(EntryBinding(TEXT("Text"), TEXT("Nothing"), TEXT("Label")), Row, Item, Dirty));
	EXPECT_FALSE(VessaUI::ApplyEntryBinding(EntryBinding(TEXT("Text"), TEXT("Label"), TEXT("Label"), TEXT("NoSetter")), Row, Item, Dirty));
	EXPECT_FALSE(VessaUI::ApplyEntryBinding(EntryBinding(TEXT("Text"), TEXT("Label"), TEXT("Count")), Row, Item, Dirty));
	EXPECT_FALSE(VessaUI::ApplyEntryBinding(EntryBinding(TEXT("Text"), TEXT("Label"), TEXT("Label")), Row, nullptr, Dirty));
	EXPECT_TRUE(Dirty.IsEmpty());

	// A user widget written directly is announced and marked; an unchanged one is neither.
	UAdapterTargetUserWidget* User = NewObject<UAdapterTargetUserWidget>(Setup.World);
	int32 Notices = 0;
	User->AddFieldValueChangedDelegate(User->GetFieldNotificationDescriptor().GetField(User->GetClass(), TEXT("Label")),
		INotifyFieldValueChanged::FFieldValueChangedDelegate::CreateLambda([&Notices](UObject*, FFieldId) { ++Notices; }));
	EXPECT_TRUE(VessaUI::ApplyEntryBinding(EntryBinding(TEXT("User"), TEXT("Label"), TEXT("Label")), User, Item, Dirty));
	EXPECT_EQ(Notices, 1);
	EXPECT_TRUE(Dirty.Contains(User));
	Dirty.Reset();
	EXPECT_FALSE(VessaUI::ApplyEntryBinding(EntryBinding(TEXT("User"), TEXT("Label"), TEXT("Label")), User, Item, Dirty));
	EXPECT_EQ(Notices, 1);
	EXPECT_TRUE(Dirty.IsEmpty());
}

TEST(VessaEachBindingRuntime, RoutesBindWhereTheFunctionFits)
{
	FAdapterSetup Setup(TEXT("EachRoutes"));
	UAdapterItem* Item = Setup.Item(TEXT("A"));
	UAdapterRowWidget* Row = NewObject<UAdapterRowWidget>(Setup.World);
	const UClass* Class = Row->GetClass();
	UFunction* Click = Item->FindFunction(TEXT("HandleClick"));
	UFunction* Value = Item->FindFunction(TEXT("HandleValue"));
	struct FCase
	{
		const TCHAR* Event;
		UFunction* Function;
		bool bWithoutArguments;
		bool bBinds;
	};
	const FCase Cases[] = {
		{TEXT("OnTyped"), Click, false, true},
		// The typed delegate carries no value: a function taking one does not fit.
		{TEXT("OnTyped"), Value, false, false},
		{TEXT("OnTyped"), Value, true, false},
		{TEXT("OnValue"), Click, false, true},
		{TEXT("OnValue"), Click, true, true},
		{TEXT("OnValue"), Value, false, true},
		{TEXT("OnValue"), Value, true, false},
		{TEXT("OnSingle"), Click, true, true},
		{TEXT("Label"), Click, false, false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(VessaUI::BindRoute(Row, Class->FindPropertyByName(Case.Event), Item, Case.Function, Case.bWithoutArguments), Case.bBinds)
			<< TCHAR_TO_UTF8(Case.Event) << " " << TCHAR_TO_UTF8(*Case.Function->GetName()) << " " << Case.bWithoutArguments;
	}
	EXPECT_TRUE(Row->OnValue.Contains(Item, TEXT("HandleValue")));
	Row->OnValue.Broadcast(2.5f);
	EXPECT_EQ(Item->Received, 2.5f);
	EXPECT_EQ(Row->OnSingle.GetUObject(), Item);

	// Unbinding by name removes every object's binding; by item only that item's.
	UAdapterItem* Other = Setup.Item(TEXT("B"));
	VessaUI::BindRoute(Row, Class->FindPropertyByName(TEXT("OnValue")), Other, Click, false);
	VessaUI::UnbindRoute(Row, Class->FindPropertyByName(TEXT("OnValue")), Item, TEXT("HandleClick"));
	EXPECT_FALSE(Row->OnValue.Contains(Item, TEXT("HandleClick")));
	EXPECT_TRUE(Row->OnValue.Contains(Other, TEXT("HandleClick")));
	VessaUI::UnbindRoutesNamed(Row, Class->FindPropertyByName(TEXT("OnValue")), TEXT("HandleValue"));
	EXPECT_FALSE(Row->OnValue.Contains(Item, TEXT("HandleValue")));
	// Single-cast: named removal leaves it alone; the item's own removal clears it.
	VessaUI::UnbindRoutesNamed(Row, Class->FindPropertyByName(TEXT("OnSingle")), TEXT("HandleClick"));
	EXPECT_TRUE(Row->OnSingle.IsBound());
	VessaUI::UnbindRoute(Row, Class->FindPropertyByName(TEXT("OnSingle")), Other, TEXT("HandleClick"));
	EXPECT_TRUE(Row->OnSingle.IsBound());
	VessaUI::UnbindRoute(Row, Class->FindPropertyByName(TEXT("OnSingle")), Item, TEXT("HandleClick"));
	EXPECT_FALSE(Row->OnSingle.IsBound());
}

TEST(VessaEachBindingRuntime, TrackingMovesRoutesAndWatchesOnlyAnnouncingItems)
{
	FAdapterSetup Setup(TEXT("EachTrack"));
	UVessaWidget* Copy = NewObject<UVessaWidget>(Setup.World);
	UAdapterRowWidget* Text = NewObject<UAdapterRowWidget>(Setup.World);
	Text->SetDisplayName(TEXT("Text"));
	Text->SetParentBeforeAwake(Copy);
	TArray<UVessaWidget*> Widgets;
	VessaUI::CollectBindableWidgets(Copy, Widgets);
	const TMap<FName, UVessaWidget*> Map = VessaUI::BuildNameMap(Widgets);
	FVessaWidgetEachBinding Binding;
	Binding.EntryBindings.Add(EntryBinding(TEXT("Text"), TEXT("Label"), TEXT("Label")));
	Binding.EntryRoutes.Add(EntryRoute(TEXT("Text"), TEXT("OnValue"), TEXT("HandleValue")));

	TArray<int32> Changes;
	FVessaEachBindingWatcher Watcher;
	Watcher.Bind(Setup.Owner, FVessaOnEntryBindingChanged::CreateLambda([&Changes](UVessaWidget*, int32 Index) { Changes.Add(Index); }));
	// A route the template carried is removed when the copy is first tracked.
	UAdapterItem* Template = Setup.Item(TEXT("T"));
	Text->OnValue.Add([&] { FScriptDelegate D; D.BindUFunction(Template, TEXT("HandleValue")); return D; }());

	UAdapterItem* A = Setup.Item(TEXT("A"));
	Watcher.Track(Copy, A, Binding, Map);
	EXPECT_FALSE(Text->OnValue.Contains(Template, TEXT("HandleValue")));
	EXPECT_TRUE(Text->OnValue.Contains(A, TEXT("HandleValue")));
	EXPECT_EQ(Watcher.FindItemOfCopy(Copy), A);
	ASSERT_NE(Watcher.FindRecord(Copy), nullptr);
	EXPECT_NE(Watcher.FindRecord(Copy)->FieldWatch, nullptr);
	A->SetLabel(TEXT("A2"));
	EXPECT_EQ(Changes, TArray<int32>({0}));

	// The same item again changes nothing; another moves the route and the watch.
	Watcher.Track(Copy, A, Binding, Map);
	EXPECT_EQ(Text->OnValue.Num(), 1);
	UAdapterItem* B = Setup.Item(TEXT("B"));
	Watcher.Track(Copy, B, Binding, Map);
	EXPECT_FALSE(Text->OnValue.Contains(A, TEXT("HandleValue")));
	EXPECT_TRUE(Text->OnValue.Contains(B, TEXT("HandleValue")));
	A->SetLabel(TEXT("A3"));
	B->SetLabel(TEXT("B2"));
	EXPECT_EQ(Changes, TArray<int32>({0, 0}));

	// An item that announces nothing gets no watch.
	FVessaEachBindingWatcher Plain;
	Plain.Bind(Setup.Owner, FVessaOnEntryBindingChanged());
	Plain.Track(Copy, NewObject<UAdapterPlainItem>(Setup.World), Binding, Map);
	ASSERT_NE(Plain.FindRecord(Copy), nullptr);
	EXPECT_EQ(Plain.FindRecord(Copy)->FieldWatch, nullptr);

	// A copy that dies leaves with its record; untracking unbinds its routes.
	Watcher.Untrack(Copy, true);
	EXPECT_EQ(Text->OnValue.Num(), 0);
	Copy->MarkAsGarbage();
	Plain.RemoveDeadCopies();
	EXPECT_EQ(Plain.GetRecordCount(), 0);
}
