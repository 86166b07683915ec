/*
 * Checks how bindings between objects behave when their targets die, do not match or are removed.
 * Most objects come from UExampleViewModel, whose HandleChanged and SetHealth leave visible traces
 * (LastValue, LastWhy, Health) that show whether a call arrived. Dynamic delegates find functions
 * by name, native ones hold member functions or lambdas, and field notifications pass through the
 * model's own delegate list. Raw local pointers do not keep an object alive, so the place of
 * MarkAsGarbage and CollectGarbage in a test decides which objects may still be read afterwards.
 */
#include "ExampleClasses.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

TEST(DelegateTests, DynamicMulticastBindsByNameAndSkipsDeadObjects)
{
	UExampleViewModel* Source = NewObject<UExampleViewModel>();
	UExampleViewModel* Listener = NewObject<UExampleViewModel>();
	UExampleViewModel* Doomed = NewObject<UExampleViewModel>();
	Source->OnChanged.AddDynamic(Listener, &UExampleViewModel::HandleChanged);
	// Adding the same object and function again is ignored, so with Doomed the count is 2, not 3.
	Source->OnChanged.AddDynamic(Listener, &UExampleViewModel::HandleChanged);
	Source->OnChanged.AddDynamic(Doomed, &UExampleViewModel::HandleChanged);
	EXPECT_EQ(Source->OnChanged.Num(), 2);
	EXPECT_TRUE(Source->OnChanged.IsAlreadyBound(Listener, &UExampleViewModel::HandleChanged));
	// Marked only after the count was taken: the broadcast must pass over this binding while
	// Listener's still runs, so Doomed's LastValue stays at its initial 0.
	Doomed->MarkAsGarbage();
	Source->OnChanged.Broadcast(7, FString(TEXT("hit")));
	EXPECT_EQ(Listener->LastValue, 7);
	EXPECT_EQ(Listener->LastWhy, FString(TEXT("hit")));
	EXPECT_EQ(Doomed->LastValue, 0);
	Source->OnChanged.RemoveDynamic(Listener, &UExampleViewModel::HandleChanged);
	Source->OnChanged.Broadcast(9, FString(TEXT("again")));
	EXPECT_EQ(Listener->LastValue, 7);

	// A binding to a function the object does not have is not bound.
	FScriptDelegate Missing;
	Missing.BindUFunction(Listener, TEXT("NoSuchFunction"));
	EXPECT_FALSE(Missing.IsBound());
	FScriptDelegate Good;
	Good.BindUFunction(Listener, TEXT("HandleChanged"));
	EXPECT_TRUE(Good.IsBound());
}

TEST(DelegateTests, NativeDelegatesBoundToObjectsAreWeak)
{
	UExampleViewModel* Target = NewObject<UExampleViewModel>();
	TMulticastDelegate<void(int32)> Event;
	int32 LambdaCalls = 0;
	Event.AddUObject(Target, &UExampleViewModel::SetHealth);
	// The lambda's life is tied to Target although it never touches it; that is why LambdaCalls
	// stops at 1 together with Health at 50 once Target is garbage.
	Event.AddWeakLambda(Target, [&LambdaCalls](int32) { ++LambdaCalls; });
	Event.Broadcast(50);
	EXPECT_EQ(Target->Health, 50);
	EXPECT_EQ(LambdaCalls, 1);
	Target->MarkAsGarbage();
	EXPECT_FALSE(Event.IsBound());
	Event.Broadcast(10);
	EXPECT_EQ(Target->Health, 50);
	EXPECT_EQ(LambdaCalls, 1);

	TDelegate<void(int32)> Single;
	UExampleViewModel* Other = NewObject<UExampleViewModel>();
	Single.BindUObject(Other, &UExampleViewModel::SetHealth);
	EXPECT_TRUE(Single.ExecuteIfBound(3));
	EXPECT_EQ(Other->Health, 3);
	// Only a raw local pointer and the weak binding refer to Other, so this frees it. Other must
	// not be read from here on.
	CollectGarbage();
	EXPECT_FALSE(Single.IsBound());
	EXPECT_FALSE(Single.ExecuteIfBound(4));
}

TEST(DelegateTests, FieldNotifySubscriptionAndRemoval)
{
	UExampleViewModel* Model = NewObject<UExampleViewModel>();
	UExampleViewModel* Watcher = NewObject<UExampleViewModel>();
	const auto& Descriptor = Model->GetFieldNotificationDescriptor();
	const UE::FieldNotification::FFieldId Health = Descriptor.GetField(Model->GetClass(), TEXT("Health"));
	const UE::FieldNotification::FFieldId Name = Descriptor.GetField(Model->GetClass(), TEXT("Name"));
	// Indices count the CPF_FieldNotify properties in declaration order: Health is 0 and Name is
	// 1. OnChanged is a property without that flag, so it gets no valid id and the total is 2.
	EXPECT_EQ(Health.GetIndex(), 0);
	EXPECT_EQ(Name.GetIndex(), 1);
	EXPECT_FALSE(Descriptor.GetField(Model->GetClass(), TEXT("OnChanged")).IsValid());
	EXPECT_EQ(Descriptor.GetNumberOfField(Model->GetClass()), 2);

	TArray<FName> Seen;
	INotifyFieldValueChanged* Notify = Cast<INotifyFieldValueChanged>(Model);
	ASSERT_NE(Notify, nullptr);
	const FDelegateHandle H1 = Notify->AddFieldValueChangedDelegate(Health,
		INotifyFieldValueChanged::FFieldValueChangedDelegate::CreateWeakLambda(Watcher, [&Seen](UObject*, UE::FieldNotification::FFieldId Id) { Seen.Add(Id.GetName()); }));
	const FDelegateHandle H2 = Notify->AddFieldValueChangedDelegate(Name,
		INotifyFieldValueChanged::FFieldValueChangedDelegate::CreateLambda([&Seen](UObject*, UE::FieldNotification::FFieldId Id) { Seen.Add(Id.GetName()); }));
	EXPECT_TRUE(H1.IsValid());
	EXPECT_NE(H1, H2);
	Model->SetHealth(5);
	Notify->BroadcastFieldValueChanged(Name);
	EXPECT_EQ(Seen, (TArray<FName>{TEXT("Health"), TEXT("Name")}));
	// A handle is looked up under its own field. H1 belongs to Health, so asking under Name
	// removes nothing and the next line can still succeed.
	EXPECT_FALSE(Notify->RemoveFieldValueChangedDelegate(Name, H1));
	EXPECT_TRUE(Notify->RemoveFieldValueChangedDelegate(Health, H1));
	Model->SetHealth(6);
	EXPECT_EQ(Seen.Num(), 2);
	// Nothing is left for Watcher: H1 is already gone, and H2 came from CreateLambda, which
	// records no user object.
	EXPECT_EQ(Notify->RemoveAllFieldValueChangedDelegates(Watcher), 0);
}

TEST(DelegateTests, GetterOnlyPropertyReadsThroughItsGetter)
{
	UExampleViewModel* Model = NewObject<UExampleViewModel>();
	// The field is set directly and Doubled itself still holds 0, so reading 42 (21 * 2) proves
	// that GetDoubled ran instead of a plain memory read.
	Model->Health = 21;
	FProperty* Doubled = Model->GetClass()->FindPropertyByName(TEXT("Doubled"));
	ASSERT_TRUE(Doubled->HasGetter());
	EXPECT_FALSE(Doubled->HasSetter());
	int32 Value = 0;
	Doubled->GetValue_InContainer(Model, &Value);
	EXPECT_EQ(Value, 42);
	FString Text;
	Doubled->ExportText_InContainer(0, Text, Model, nullptr, Model, PPF_None);
	EXPECT_EQ(Text, FString(TEXT("42")));
}

TEST(DelegateTests, MismatchedBindingsAndForeignFunctionsAreRefused)
{
	UExampleViewModel* Source = NewObject<UExampleViewModel>();
	UExampleWidget* Widget = NewObject<UExampleWidget>();
	// Scale takes (float, FString) and returns a float: not the delegate's (int32, FString).
	FScriptDelegate Wrong;
	Wrong.BindUFunction(Widget, TEXT("Scale"));
	// Had Scale run, it would have stored the broadcast's text in LastLabel, so an empty label
	// shows that no call was made.
	Source->OnChanged.AddUnique(Wrong);
	Source->OnChanged.Broadcast(1, FString(TEXT("x")));
	EXPECT_TRUE(Widget->LastLabel.IsEmpty());

	// A function of one class is not run on an object of another.
	UFunction* HandleChanged = Source->FindFunction(TEXT("HandleChanged"));
	// ProcessEvent reads the parameters from raw memory, so the members must keep the types and
	// order of HandleChanged's parameters.
	struct { int32 NewValue; FString Why; } Parms{5, TEXT("y")};
	Widget->ProcessEvent(HandleChanged, &Parms);
	Source->ProcessEvent(HandleChanged, &Parms);
	EXPECT_EQ(Source->LastValue, 5);
}

#include "UObject/ScriptClass.h"

TEST(DelegateTests, ScriptClassNotifyFieldsFollowTheNativeOnesAndSetsKeepObjects)
{
	UClass* Script = UE::CoreUObject::CreateScriptClass(UExampleViewModel::StaticClass(), TEXT("ExampleViewModel_Script_C"));
	UE::CoreUObject::AddScriptProperty<int32>(Script, TEXT("Score"), CPF_FieldNotify);
	const auto& Descriptor = UE::FieldNotification::FReflectedClassDescriptor::Get();
	// Inherited fields keep their indices (Health 0, Name 1) and the added one comes next. The
	// native class must not see Score.
	EXPECT_EQ(Descriptor.GetField(Script, TEXT("Score")).GetIndex(), 2);
	EXPECT_EQ(Descriptor.GetField(Script, TEXT("Health")).GetIndex(), 0);
	EXPECT_FALSE(Descriptor.GetField(UExampleViewModel::StaticClass(), TEXT("Score")).IsValid());

	UExampleViewModel* Model = NewObject<UExampleViewModel>(nullptr, Script);
	// Keep holds Model, and Model's set is then the only thing that holds Watcher through the
	// first collection.
	TStrongObjectPtr<UExampleViewModel> Keep(Model);
	UExampleWidget* Watcher = NewObject<UExampleWidget>();
	Model->Watchers.Add(Watcher);
	const TWeakObjectPtr<UExampleWidget> Weak(Watcher);
	CollectGarbage();
	EXPECT_TRUE(Weak.IsValid());
	// A set element cannot be cleared without breaking the set: marked garbage, it stays
	// allocated (though not live) until the set lets it go.
	Watcher->MarkAsGarbage();
	CollectGarbage();
	EXPECT_FALSE(Weak.IsValid());
	// Passing true also returns objects marked as garbage, which tells "marked but still
	// allocated" from "freed".
	EXPECT_EQ(Weak.Get(true), Watcher);
	EXPECT_TRUE(Model->Watchers.Contains(Watcher));
	Model->Watchers.Empty();
	CollectGarbage();
	EXPECT_EQ(Weak.Get(true), nullptr);
}
