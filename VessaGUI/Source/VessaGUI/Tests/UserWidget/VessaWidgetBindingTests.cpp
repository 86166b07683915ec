/*
 * Checks how a widget's property and event bindings are resolved, evaluated and reported.
 * MakeBindingClass builds a generated class with script members, reader functions and a small
 * design tree; finishing a widget of that class resolves its bindings and evaluates them once.
 * Afterwards a binding runs on a field broadcast, on the manager's tick or not at all, depending
 * on what is known of its dependencies. The target widgets log the values they receive and a
 * shared set of counters records the function calls, so the tests can see exactly which bindings
 * ran.
 */
#include "UserWidget/VessaUserWidgetTestTypes.h"

#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Engine/World.h"
#include "Event/VessaUIEventDelegate.h"
#include "HAL/IConsoleManager.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/StringOutputDevice.h"
#include "UObject/FieldNotification.h"
#include "UObject/ScriptClass.h"
#include "UObject/UnrealType.h"
#include "UserWidget/VessaUIForAdapter.h"

#include <gtest/gtest.h>

using namespace VessaUserWidgetTests;
using UE::FieldNotification::FFieldId;
using UE::FieldNotification::FReflectedClassDescriptor;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FBindingTargetClicked);

namespace
{
// What the bindings read: a value that announces its change, one that does not, and a child of
// the same kind.
class UBindingViewModel : public UTestFieldNotifyObject
{
	UCLASS_BODY(UBindingViewModel, UTestFieldNotifyObject, VessaGUITests)

public:
	UPROPERTY(Health, CPF_FieldNotify)
	int32 Health = 10;
	// Lacks CPF_FieldNotify, so a dependency path that ends here cannot be subscribed to and its
	// binding has to be polled.
	UPROPERTY(Plain)
	int32 Plain = 0;

	// The value is stored before the broadcast because bound functions read Health while the
	// broadcast runs; the other way round they would pick up the old value.
	void SetHealth(int32 Value)
	{
		Health = Value;
		BroadcastFieldByName(TEXT("Health"));
	}
};

// A plain widget that takes values through setters and raises events.
class UBindingTargetWidget : public UVessaWidget
{
	UCLASS_BODY(UBindingTargetWidget, UVessaWidget, VessaGUITests)

public:
	// Appends instead of overwriting, so a test sees how often the setter ran and in what order,
	// even when the same value arrives twice. The Value property itself is not written.
	UFUNCTION(SetValue, FUNC_BlueprintCallable, "InValue")
	void SetValue(float InValue) { Values.Add(InValue); }
	UPROPERTY(Value)
	float Value = 0.f;
	UPROPERTY(OnTyped)
	FVessaUIEventDelegate OnTyped;
	UPROPERTY(OnClicked)
	FBindingTargetClicked OnClicked;
	TArray<float> Values;
};

// A nested user widget whose properties bindings write directly.
class UBindingTargetUserWidget : public UVessaUserWidget
{
	UCLASS_BODY(UBindingTargetUserWidget, UVessaUserWidget, VessaGUITests)

public:
	// Announces its changes while Other does not, so a listener on Score hears nothing of writes
	// to Other.
	UPROPERTY(Score, CPF_FieldNotify)
	int32 Score = 0;
	UPROPERTY(Other)
	int32 Other = 0;
};

// The members carry the names of widgets in the tree that MakeBindingClass builds. They are filled
// when the widget is built, and the tests then read them directly.
class UBindingHostWidget : public UVessaUserWidget
{
	UCLASS_BODY(UBindingHostWidget, UVessaUserWidget, VessaGUITests)

public:
	UPROPERTY(Label)
	TObjectPtr<UBindingTargetWidget> Label;
	UPROPERTY(Inner)
	TObjectPtr<UBindingTargetUserWidget> Inner;
	UPROPERTY(Items)
	TObjectPtr<UVessaWidget> Items;
};

struct FCalls
{
	int32 ReadHealth = 0;
	int32 ReadCounter = 0;
	int32 Clicked = 0;
};
// One shared instance, because the script functions are lambdas without captures and have no other
// place to count. MakeBindingClass resets it.
FCalls& Calls()
{
	static FCalls Value;
	return Value;
}

// Reaches a member that exists only on the generated class. Gives null when the class has no such
// property; T must be the type the property was added with, since nothing here checks it.
template <typename T>
T* ScriptMember(UObject* Object, const TCHAR* Name)
{
	FProperty* Property = Object->GetClass()->FindPropertyByName(Name);
	return Property ? Property->ContainerPtrToValuePtr<T>(Object) : nullptr;
}

// Segments run from the host's own member outward: {"ViewModel", "Health"} means Health on the
// object held in ViewModel.
FVessaWidgetBindingPath Path(std::initializer_list<const TCHAR*> Segments)
{
	FVessaWidgetBindingPath Result;
	for (const TCHAR* Segment : Segments)
	{
		Result.Segments.Add(Segment);
	}
	return Result;
}

// A null Setter leaves the setter name empty, which asks for a direct write to the property.
// Without Recorded() around it the binding carries no dependency information and is handled as a
// legacy one.
FVessaWidgetPropertyBinding Binding(const TCHAR* Widget, const TCHAR* Property, const TCHAR* Setter, const TCHAR* Function)
{
	FVessaWidgetPropertyBinding Result;
	Result.WidgetName = Widget;
	Result.PropertyName = Property;
	Result.SetterName = Setter ? FName(Setter) : FName();
	Result.FunctionName = Function;
	return Result;
}

// An empty list means two different things: with bComplete true the expression depends on nothing
// and is constant, with bComplete false its dependencies are not fully known and it must be
// polled.
FVessaWidgetPropertyBinding Recorded(FVessaWidgetPropertyBinding Result, TArray<FVessaWidgetBindingPath> Dependencies, bool bComplete = true)
{
	Result.Dependencies = std::move(Dependencies);
	Result.bDependenciesRecorded = true;
	Result.bDependenciesComplete = bComplete;
	return Result;
}

// A generated class on UBindingHostWidget whose tree is Root → {Label, Inner, Items}, with the
// script members ViewModel and Counter (both announce their changes) and the binding functions.
UVessaWidgetGeneratedClass* MakeBindingClass(const TCHAR* Name, TArray<FVessaWidgetPropertyBinding> Bindings)
{
	// The cast holds because the last argument makes the new class object a
	// UVessaWidgetGeneratedClass.
	UVessaWidgetGeneratedClass* Class = static_cast<UVessaWidgetGeneratedClass*>(
		UE::CoreUObject::CreateScriptClass(UBindingHostWidget::StaticClass(), Name, nullptr, UVessaWidgetGeneratedClass::StaticClass()));
	UE::CoreUObject::AddScriptProperty<TObjectPtr<UBindingViewModel>>(Class, TEXT("ViewModel"), CPF_FieldNotify);
	UE::CoreUObject::AddScriptProperty<int32>(Class, TEXT("Counter"), CPF_FieldNotify);
	UVessaWidgetTree* Tree = NewObject<UVessaWidgetTree>(Class, FName(TEXT("WidgetTree")), RF_ArchetypeObject);
	Class->WidgetTree = Tree;
	UVessaWidget* Root = MakeArchetypeWidget(Tree, TEXT("Root"), nullptr);
	Tree->RootWidget = Root;
	MakeArchetypeWidget(Tree, TEXT("Label"), Root, UBindingTargetWidget::StaticClass());
	MakeArchetypeWidget(Tree, TEXT("Inner"), Root, UBindingTargetUserWidget::StaticClass());
	MakeArchetypeWidget(Tree, TEXT("Items"), Root);

	// Returns -1 without a view model, so an evaluation that ran without one still leaves a
	// visible value.
	UFunction* ReadHealth = UE::CoreUObject::AddScriptFunction(Class, TEXT("ReadHealth"), [](UObject* Object, UFunction* Function, void* Parms) {
		++Calls().ReadHealth;
		UBindingViewModel* ViewModel = *ScriptMember<TObjectPtr<UBindingViewModel>>(Object, TEXT("ViewModel"));
		*Function->GetParam<int32>(Parms, TEXT("ReturnValue")) = ViewModel ? ViewModel->Health : -1;
	});
	UE::CoreUObject::AddScriptFunctionReturn<int32>(ReadHealth);
	UFunction* ReadCounter = UE::CoreUObject::AddScriptFunction(Class, TEXT("ReadCounter"), [](UObject* Object, UFunction* Function, void* Parms) {
		++Calls().ReadCounter;
		*Function->GetParam<int32>(Parms, TEXT("ReturnValue")) = *ScriptMember<int32>(Object, TEXT("Counter"));
	});
	UE::CoreUObject::AddScriptFunctionReturn<int32>(ReadCounter);
	// Returns text that looks like a number on purpose: if strings were parsed for numeric
	// targets, 12 would show up there.
	UFunction* ReadName = UE::CoreUObject::AddScriptFunction(Class, TEXT("ReadName"), [](UObject*, UFunction* Function, void* Parms) {
		*Function->GetParam<FString>(Parms, TEXT("ReturnValue")) = TEXT("12");
	});
	UE::CoreUObject::AddScriptFunctionReturn<FString>(ReadName);
	UE::CoreUObject::AddScriptFunction(Class, TEXT("HandleClicked"), [](UObject*, UFunction*, void*) { ++Calls().Clicked; });
	Class->PropertyBindings = std::move(Bindings);
	// Counting starts anew with each class made, so the evaluations during a widget's build are
	// counted from zero. Making a second class also clears the counts of the first.
	Calls() = FCalls();
	return Class;
}

struct FBindingWorld
{
	UWorld* World = nullptr;
	explicit FBindingWorld(const TCHAR* Name)
	{
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(Name));
		World->BeginPlay();
	}
	~FBindingWorld() { World->DestroyWorld(false); }
	UVessaUIManagerWorldSubsystem* Manager() const { return UVessaUIManagerWorldSubsystem::Get(World); }
};

// A widget of the class whose ViewModel is set before its bindings resolve.
UBindingHostWidget* MakeHost(UWorld* World, UClass* Class, UBindingViewModel* ViewModel)
{
	// Creation is split so that the view model is in place before FinishDeferredBuild runs the
	// first evaluation; set any later, ReadHealth would have returned -1 there.
	UVessaUserWidget* Widget = UVessaUserWidget::CreateWidget(World, Class);
	*ScriptMember<TObjectPtr<UBindingViewModel>>(Widget, TEXT("ViewModel")) = ViewModel;
	return static_cast<UBindingHostWidget*>(UVessaUserWidget::FinishDeferredBuild(Widget));
}

// Index counts resolved bindings, not declared ones: a declaration that does not resolve takes up
// no position. It must be below the number of resolved bindings.
EVessaBindingUpdateMode ModeOf(const UVessaUserWidget* Widget, int32 Index)
{
	return Widget->GetResolvedPropertyBindings()[Index].Mode;
}

// Collects every log line while it is in scope, whatever its verbosity. The destructor has to
// unregister it, as the redirector was given a pointer to this object.
struct FLogCapture : public FOutputDevice
{
	FLogCapture() { FOutputDeviceRedirector::Get()->AddOutputDevice(this); }
	~FLogCapture() override { FOutputDeviceRedirector::Get()->RemoveOutputDevice(this); }
	void Serialize(const TCHAR* Message, ELogVerbosity::Type, const FName&) override { Lines.Add(Message); }
	TArray<FString> Lines;
};
}

TEST(VessaWidgetBindings, EachBindingTakesTheModeItsDependenciesCallFor)
{
	FBindingWorld Setup(TEXT("BindingModes"));
	UBindingViewModel* ViewModel = NewObject<UBindingViewModel>();
	UVessaWidgetGeneratedClass* Class = MakeBindingClass(TEXT("WBP_BindingModes"), {
		Recorded(Binding(TEXT("Label"), TEXT("Value"), TEXT("SetValue"), TEXT("ReadHealth")), {Path({TEXT("ViewModel"), TEXT("Health")})}),
		Recorded(Binding(TEXT("Label"), TEXT("Value"), TEXT("SetValue"), TEXT("ReadHealth")), {}),
		Recorded(Binding(TEXT("Label"), TEXT("Value"), TEXT("SetValue"), TEXT("ReadHealth")), {Path({TEXT("ViewModel"), TEXT("Plain")})}),
		Recorded(Binding(TEXT("Label"), TEXT("Value"), TEXT("SetValue"), TEXT("ReadHealth")), {}, false),
		// A plain widget without a setter takes no direct writes: not resolved.
		Recorded(Binding(TEXT("Label"), TEXT("Value"), nullptr, TEXT("ReadHealth")), {}),
		Recorded(Binding(TEXT("Nobody"), TEXT("Value"), TEXT("SetValue"), TEXT("ReadHealth")), {}),
	});
	UBindingHostWidget* Host = MakeHost(Setup.World, Class, ViewModel);
	ASSERT_NE(Host, nullptr);
	// Six are declared. The fifth has no setter on a plain widget and the sixth names a widget
	// that is not in the tree, so four remain, with indices 0 to 3.
	ASSERT_EQ(Host->GetResolvedPropertyBindings().Num(), 4);
	// Record 0 watches a path of announcing members. Record 1 depends on nothing, record 2 ends in
	// a member that does not announce, and record 3 is marked incomplete.
	EXPECT_EQ(ModeOf(Host, 0), EVessaBindingUpdateMode::Subscribed);
	EXPECT_EQ(ModeOf(Host, 1), EVessaBindingUpdateMode::Constant);
	EXPECT_EQ(ModeOf(Host, 2), EVessaBindingUpdateMode::Polled);
	EXPECT_EQ(ModeOf(Host, 3), EVessaBindingUpdateMode::Polled);
	EXPECT_TRUE(Host->GetResolvedPropertyBindings()[3].bIncomplete);
	EXPECT_EQ(Host->GetPolledBindingCount(), 2);
	// Each resolved binding was evaluated once at initialisation, through the setter.
	EXPECT_EQ(Host->Label->Values, TArray<float>({10.f, 10.f, 10.f, 10.f}));

	// A change of the watched member evaluates the subscribed record alone.
	Host->Label->Values.Reset();
	// Only record 0 listens to Health. The polled records also read it but wait for the tick, so a
	// single 25 arrives.
	ViewModel->SetHealth(25);
	EXPECT_EQ(Host->Label->Values, TArray<float>({25.f}));

	// The manager's tick evaluates the two polled records; the constant one never again.
	Host->Label->Values.Reset();
	Setup.Manager()->Tick(0.016f);
	EXPECT_EQ(Host->Label->Values, TArray<float>({25.f, 25.f}));

	// A path that no longer resolves writes nothing; the explicit evaluation covers the rest.
	Host->Label->Values.Reset();
	*ScriptMember<TObjectPtr<UBindingViewModel>>(Host, TEXT("ViewModel")) = nullptr;
	// The member was cleared without a broadcast, so nothing has run yet. Records 0 and 2 have
	// paths through ViewModel and are skipped; records 1 and 3 have none, so they run and each
	// passes on the -1 from ReadHealth.
	Host->EvaluatePropertyBindings();
	EXPECT_EQ(Host->Label->Values, TArray<float>({-1.f, -1.f}));

	// A destructed widget leaves the poll list.
	Host->DestroyWidget();
	// Cleared after the destruction, so anything found below could only come from the tick.
	Host->Label->Values.Reset();
	Setup.Manager()->Tick(0.016f);
	EXPECT_TRUE(Host->Label->Values.IsEmpty());
}

TEST(VessaWidgetBindings, ValuesConvertBetweenNumbersOnly)
{
	FBindingWorld Setup(TEXT("BindingConversions"));
	UVessaWidgetGeneratedClass* Class = MakeBindingClass(TEXT("WBP_BindingConversions"), {
		Recorded(Binding(TEXT("Label"), TEXT("Value"), TEXT("SetValue"), TEXT("ReadName")), {}),
		Recorded(Binding(TEXT("Label"), TEXT("Value"), TEXT("SetValue"), TEXT("ReadCounter")), {}),
		Recorded(Binding(TEXT("Inner"), TEXT("Score"), nullptr, TEXT("ReadName")), {}),
	});
	// Built in two steps by hand because Counter must hold 7 before the first evaluation, and
	// MakeHost sets only ViewModel.
	UVessaUserWidget* Widget = UVessaUserWidget::CreateWidget(Setup.World, Class);
	*ScriptMember<int32>(Widget, TEXT("Counter")) = 7;
	UBindingHostWidget* Host = static_cast<UBindingHostWidget*>(UVessaUserWidget::FinishDeferredBuild(Widget));
	// The string is passed to no float setter; the integer arrives converted.
	EXPECT_EQ(Host->Label->Values, TArray<float>({7.f}));
	// The direct write refuses the string as well: 12 would mean it had been parsed.
	EXPECT_EQ(Host->Inner->Score, 0);
}

TEST(VessaWidgetBindings, LegacyBindingsShareOneSubscriptionPerField)
{
	FBindingWorld Setup(TEXT("BindingLegacy"));
	FVessaWidgetPropertyBinding Score = Binding(TEXT("Inner"), TEXT("Score"), nullptr, TEXT("ReadCounter"));
	// A legacy binding names one field of the host in place of recorded paths; that field's
	// broadcast drives it.
	Score.NotifyField = TEXT("Counter");
	FVessaWidgetPropertyBinding Other = Binding(TEXT("Inner"), TEXT("Other"), nullptr, TEXT("ReadCounter"));
	Other.NotifyField = TEXT("Counter");
	// Driven by no field: polled every frame.
	FVessaWidgetPropertyBinding Unannounced = Binding(TEXT("Label"), TEXT("Value"), TEXT("SetValue"), TEXT("ReadCounter"));
	UVessaWidgetGeneratedClass* Class = MakeBindingClass(TEXT("WBP_BindingLegacy"), {Score, Other, Unannounced});
	UBindingHostWidget* Host = MakeHost(Setup.World, Class, nullptr);
	ASSERT_EQ(Host->GetResolvedPropertyBindings().Num(), 3);
	EXPECT_EQ(Host->GetPolledBindingCount(), 1);
	// Each of the three bindings ran once while the widget was built, the polled one included.
	EXPECT_EQ(Calls().ReadCounter, 3);

	// The inner widget announces what a binding wrote into it, and only a change.
	int32 InnerNotices = 0;
	const FFieldId InnerScore = FReflectedClassDescriptor::Get().GetField(Host->Inner->GetClass(), TEXT("Score"));
	ASSERT_TRUE(InnerScore.IsValid());
	Host->Inner->AddFieldValueChangedDelegate(InnerScore, INotifyFieldValueChanged::FFieldValueChangedDelegate::CreateLambda(
		[&InnerNotices](UObject*, FFieldId) { ++InnerNotices; }));

	*ScriptMember<int32>(Host, TEXT("Counter")) = 5;
	Calls().ReadCounter = 0;
	Host->BroadcastFieldValueChangedByName(TEXT("Counter"));
	// The broadcast runs Score and Other. The label's binding reads Counter too but names no
	// field, so it waits for the tick.
	EXPECT_EQ(Calls().ReadCounter, 2);
	EXPECT_EQ(Host->Inner->Score, 5);
	EXPECT_EQ(Host->Inner->Other, 5);
	// Score went from 0 to 5, which is one change. The second broadcast below writes 5 over 5 and
	// is not announced.
	EXPECT_EQ(InnerNotices, 1);
	Host->BroadcastFieldValueChangedByName(TEXT("Counter"));
	EXPECT_EQ(InnerNotices, 1);

	Calls().ReadCounter = 0;
	Setup.Manager()->Tick(0.016f);
	// Only the unannounced binding is polled; the two driven by the field do not run on a tick.
	EXPECT_EQ(Calls().ReadCounter, 1);
	EXPECT_EQ(Host->Label->Values.Last(), 5.f);
}

TEST(VessaWidgetBindings, TheDumpNamesWhatKeepsEachBindingPolled)
{
	FBindingWorld Setup(TEXT("BindingDump"));
	IConsoleVariable* ForcePoll = IConsoleManager::Get().FindConsoleVariable(TEXT("VessaUI.Binding.ForcePoll"));
	ASSERT_NE(ForcePoll, nullptr);
	UBindingViewModel* ViewModel = NewObject<UBindingViewModel>();
	// The property names differ so that each dump line can be matched to its binding. Width,
	// Height and Legacy are not properties of the target; these bindings resolve through the
	// setter.
	const TArray<FVessaWidgetPropertyBinding> Bindings = {
		Recorded(Binding(TEXT("Label"), TEXT("Value"), TEXT("SetValue"), TEXT("ReadHealth")), {Path({TEXT("ViewModel"), TEXT("Plain")})}),
		Recorded(Binding(TEXT("Label"), TEXT("Width"), TEXT("SetValue"), TEXT("ReadHealth")), {}, false),
		Recorded(Binding(TEXT("Label"), TEXT("Height"), TEXT("SetValue"), TEXT("ReadHealth")), {Path({TEXT("ViewModel"), TEXT("Health")})}),
		Binding(TEXT("Label"), TEXT("Legacy"), TEXT("SetValue"), TEXT("ReadHealth")),
	};
	UBindingHostWidget* Plain = MakeHost(Setup.World, MakeBindingClass(TEXT("WBP_BindingDump"), Bindings), ViewModel);
	// Switched on only while the second widget is built, so the two hosts differ in nothing else
	// that affects their modes.
	ForcePoll->Set(1);
	UBindingHostWidget* Forced = MakeHost(Setup.World, MakeBindingClass(TEXT("WBP_BindingDumpForced"), Bindings), ViewModel);
	ForcePoll->Set(0);
	// The family's listing expects its variables as registered.
	ForcePoll->ClearFlags(ECVF_SetByMask);
	// Read once at set-up: what it says later changes nothing for a widget already made.
	EXPECT_EQ(ModeOf(Plain, 2), EVessaBindingUpdateMode::Subscribed);
	EXPECT_EQ(ModeOf(Forced, 2), EVessaBindingUpdateMode::Polled);
	// Forcing replaces the mode of recorded bindings only; a legacy one keeps its own.
	EXPECT_EQ(ModeOf(Forced, 3), EVessaBindingUpdateMode::Legacy);

	// Created after both widgets, so it holds the dump's lines and none from the set-up. The dump
	// is read from the log, not from Out.
	FLogCapture Log;
	FStringOutputDevice Out;
	ASSERT_TRUE(IConsoleManager::Get().ProcessUserConsoleInput(TEXT("VessaUI.Binding.Dump"), Out, nullptr));
	// Compares whole lines, so the expected texts must match the dump word for word.
	auto Has = [&Log](const FString& Text) { return Log.Lines.Contains(Text); };
	EXPECT_TRUE(Has(TEXT("Label.Value: 'Plain' on BindingViewModel is not FieldNotify")));
	EXPECT_TRUE(Has(TEXT("Label.Width: the expression reads more than its member paths (a call with arguments)")));
	int32 ForcedLines = 0;
	for (const FString& Line : Log.Lines)
	{
		ForcedLines += Line.EndsWith(TEXT(": VessaUI.Binding.ForcePoll was on when it resolved")) ? 1 : 0;
	}
	// Value, Width and Height of the forced widget. Its legacy binding is not blamed on the
	// variable, and neither is any binding of the other widget.
	EXPECT_EQ(ForcedLines, 3);
	EXPECT_TRUE(Has(TEXT("Label.Height: VessaUI.Binding.ForcePoll was on when it resolved")));
	EXPECT_FALSE(Has(TEXT("Label.Legacy: VessaUI.Binding.ForcePoll was on when it resolved")));
	bool bCounted = false;
	for (const FString& Line : Log.Lines)
	{
		// For the widget built without forcing: Height is subscribed, Value and Width are polled,
		// and Legacy is the legacy one.
		bCounted |= Line.StartsWith(Plain->GetPathName()) && Line.Contains(TEXT("1 subscribed, 2 polled, 0 constant, 1 legacy"));
	}
	EXPECT_TRUE(bCounted);
}

TEST(VessaWidgetBindings, EventBindingsReachTheUserWidgetsFunction)
{
	FBindingWorld Setup(TEXT("BindingEvents"));
	UVessaWidgetGeneratedClass* Class = MakeBindingClass(TEXT("WBP_BindingEvents"), {});
	FVessaWidgetEventBinding Typed;
	Typed.WidgetName = TEXT("Label");
	Typed.EventName = TEXT("OnTyped");
	Typed.FunctionName = TEXT("HandleClicked");
	// Copies the widget and function names from Typed and changes only the event; Missing is made
	// the same way with another function name.
	FVessaWidgetEventBinding Clicked = Typed;
	Clicked.EventName = TEXT("OnClicked");
	FVessaWidgetEventBinding Missing = Typed;
	Missing.FunctionName = TEXT("NoSuchFunction");
	// Declared twice: the typed event delegate keeps one entry.
	Class->EventBindings = {Typed, Clicked, Typed, Missing};
	UBindingHostWidget* Host = MakeHost(Setup.World, Class, nullptr);
	// One call although the binding is declared twice. The entry with the unknown function adds no
	// call and does not stop the others from being bound.
	Host->Label->OnTyped.FireEvent();
	EXPECT_EQ(Calls().Clicked, 1);
	Host->Label->OnClicked.Broadcast();
	EXPECT_EQ(Calls().Clicked, 2);
}

TEST(VessaWidgetBindings, FieldListenersAreCountedPerField)
{
	FBindingWorld Setup(TEXT("BindingFields"));
	UBindingHostWidget* Host = MakeHost(Setup.World, MakeBindingClass(TEXT("WBP_BindingFields"), {}), nullptr);
	// Looked up on the generated class, which is where Counter was added.
	const FFieldId Counter = Host->GetFieldNotificationDescriptor().GetField(Host->GetClass(), TEXT("Counter"));
	ASSERT_TRUE(Counter.IsValid());
	// The native class declares no fields.
	EXPECT_FALSE(Host->GetFieldNotificationDescriptor().GetField(UVessaUserWidget::StaticClass(), TEXT("WidgetTree")).IsValid());
	int32 Notices = 0;
	const FDelegateHandle First = Host->AddFieldValueChangedDelegate(Counter, INotifyFieldValueChanged::FFieldValueChangedDelegate::CreateLambda(
		[&Notices](UObject*, FFieldId) { ++Notices; }));
	// Adds 10 where the first adds 1, so the sum shows who was called: 11 for both, then 21 once
	// only this one is left.
	const FDelegateHandle Second = Host->AddFieldValueChangedDelegate(Counter, INotifyFieldValueChanged::FFieldValueChangedDelegate::CreateLambda(
		[&Notices](UObject*, FFieldId) { Notices += 10; }));
	Host->K2_BroadcastFieldValueChanged(FFieldNotificationId(TEXT("Counter")));
	EXPECT_EQ(Notices, 11);
	EXPECT_TRUE(Host->RemoveFieldValueChangedDelegate(Counter, First));
	// The handle was used up by the first removal, so the second finds nothing and reports it.
	EXPECT_FALSE(Host->RemoveFieldValueChangedDelegate(Counter, First));
	Host->BroadcastFieldValueChanged(Counter);
	EXPECT_EQ(Notices, 21);
	EXPECT_TRUE(Host->RemoveFieldValueChangedDelegate(Counter, Second));
	Host->BroadcastFieldValueChanged(Counter);
	EXPECT_EQ(Notices, 21);
	// A field without listeners: removing does nothing.
	Host->K2_RemoveFieldValueChangedDelegate(FFieldNotificationId(TEXT("ViewModel")), FVessaFieldValueChangedDynamicDelegate());
	// An unknown name is ignored. There is no value to check here; the test passes by getting
	// through both calls.
	Host->K2_BroadcastFieldValueChanged(FFieldNotificationId(TEXT("NoSuchField")));
}

TEST(VessaWidgetBindings, RefreshingEachBindingsWithoutAnyDoesNothing)
{
	FBindingWorld Setup(TEXT("BindingEach"));
	UBindingHostWidget* Host = MakeHost(Setup.World, MakeBindingClass(TEXT("WBP_BindingEach"), {}), nullptr);
	// With no each-bindings declared there is no source to read and no adapter is made.
	Host->RefreshEachBindings();
	EXPECT_TRUE(Host->GetEachAdapters().IsEmpty());
}
