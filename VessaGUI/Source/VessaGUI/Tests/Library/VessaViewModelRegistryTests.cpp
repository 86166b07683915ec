/*
 * Tests the view model registry, reached through a world and its game instance, and the listeners
 * attached to a model's fields. The registry tests use a fixture that builds the instance and the
 * world, fetches the registry and logs each registration in Events. The listener tests need no
 * world: they create a model and a listener object, broadcast a field and look at what was heard.
 * Script listeners are bound by function name and native ones by field id and handle.
 */
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Library/VessaViewModel.h"

#include <gtest/gtest.h>

class UViewModelRegistryTests_Model : public UVessaViewModel
{
	UCLASS_BODY(UViewModelRegistryTests_Model, UVessaViewModel, VessaGUITests)

public:
	// The tests find this field by the text Gold, so a rename shows up only when they run.
	UPROPERTY(Gold, CPF_FieldNotify)
	int32 Gold = 0;
	UPROPERTY(Title, CPF_FieldNotify)
	FString Title;
};

// Adds nothing but a class of its own, which is enough to give it a separate key when registered
// without a name.
class UViewModelRegistryTests_Derived : public UViewModelRegistryTests_Model
{
	UCLASS_BODY(UViewModelRegistryTests_Derived, UViewModelRegistryTests_Model, VessaGUITests)
};

// The abstract flag is the point: FindOrCreate has to refuse this class.
class UViewModelRegistryTests_Abstract : public UViewModelRegistryTests_Model
{
	UCLASS_BODY(UViewModelRegistryTests_Abstract, UViewModelRegistryTests_Model, VessaGUITests, CLASS_Abstract)
};

// Hears field changes the way a script's bound function does.
class UViewModelRegistryTests_Listener : public UObject
{
	UCLASS_BODY(UViewModelRegistryTests_Listener, UObject, VessaGUITests)

public:
	// Bound through the text OnField at run time, so the name and the parameters must stay in step
	// with the delegate.
	UFUNCTION(OnField, FUNC_None, "Object", "Field")
	void OnField(UObject* Object, FFieldNotificationId Field)
	{
		Heard.Add(Field.GetFieldName());
		LastObject = Object;
	}
	// Grows by one entry per call, in order, so the length is the number of calls.
	TArray<FName> Heard;
	UObject* LastObject = nullptr;
};

namespace
{
// A game world whose game instance holds the registry.
struct FViewModelRegistryTests_World
{
	FViewModelRegistryTests_World()
	{
		// Gives each world in the test run a name of its own.
		static int32 Serial = 0;
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		// Rooted so that garbage collection cannot take it while only this struct's raw pointers
		// refer to it.
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("ViewModelRegistryWorld%d"), ++Serial)), GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		World->BeginPlay();
		// Fetched last, since the registry is reached through the world and the world must be
		// linked to its game instance first.
		Registry = UVessaViewModelSubsystem::Get(World);
		// The lambda captures this, so the struct must not be copied or moved once built.
		Registry->OnRegisteredNative.AddLambda([this](UObject* Model, FName Name) { Events.Add({Model, Name}); });
	}
	// The world goes first, while the game instance it was created with is still alive.
	~FViewModelRegistryTests_World()
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
	}
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UVessaViewModelSubsystem* Registry = nullptr;
	TArray<TPair<UObject*, FName>> Events;
};

// The cast is unchecked, so Class must derive from the test model.
UViewModelRegistryTests_Model* ViewModelRegistryTests_Make(UClass* Class = UViewModelRegistryTests_Model::StaticClass())
{
	return static_cast<UViewModelRegistryTests_Model*>(NewObject<UObject>(GetTransientPackage(), Class));
}
}

TEST(VessaViewModelRegistry, KeysAreNamesOrExactClassesAndLookupsFallBackToNamedEntries)
{
	FViewModelRegistryTests_World W;
	ASSERT_NE(W.Registry, nullptr);
	UClass* Model = UViewModelRegistryTests_Model::StaticClass();
	UViewModelRegistryTests_Model* A = ViewModelRegistryTests_Make();
	UViewModelRegistryTests_Model* B = ViewModelRegistryTests_Make();
	UViewModelRegistryTests_Model* Sub = ViewModelRegistryTests_Make(UViewModelRegistryTests_Derived::StaticClass());

	// Unnamed: B of A's exact class replaces A; a subclass gets its own entry.
	W.Registry->Register(A, NAME_None);
	W.Registry->Register(B, NAME_None);
	W.Registry->Register(Sub, NAME_None);
	// Three registrations leave two entries, because A and B share the key of their exact class.
	EXPECT_EQ(W.Registry->GetEntries().Num(), 2);
	EXPECT_EQ(W.Registry->Find(Model, NAME_None), B);
	EXPECT_EQ(W.Registry->Find(UViewModelRegistryTests_Derived::StaticClass(), NAME_None), Sub);

	// The same key again is no event.
	W.Events.Reset();
	W.Registry->Register(B, NAME_None);
	EXPECT_TRUE(W.Events.IsEmpty());

	// A name is a key whatever the class.
	W.Registry->Register(A, TEXT("Party"));
	W.Registry->Register(Sub, TEXT("Party"));
	// The lookup asks for the base class and gets the derived object: under a name, Sub has
	// replaced A.
	EXPECT_EQ(W.Registry->Find(Model, TEXT("Party")), Sub);
	// One event for A and one for Sub replacing it; the repeated registration of B added none.
	EXPECT_EQ(W.Events.Num(), 2);
	EXPECT_EQ(W.Events.Last().Key, Sub);
	EXPECT_EQ(W.Events.Last().Value, FName(TEXT("Party")));

	// With no unnamed entry of the class, a named one is found.
	W.Registry->Unregister(Sub);
	EXPECT_TRUE(W.Registry->Unregister(B));
	// B has no entry left, so the second call reports that nothing was removed.
	EXPECT_FALSE(W.Registry->Unregister(B));
	UViewModelRegistryTests_Model* Named = ViewModelRegistryTests_Make(UViewModelRegistryTests_Derived::StaticClass());
	W.Registry->Register(Named, TEXT("Guild"));
	// Unregistering Sub freed the key of the derived class, so the search falls back to the entry
	// named Guild.
	EXPECT_EQ(W.Registry->Find(UViewModelRegistryTests_Derived::StaticClass(), NAME_None), Named);
	EXPECT_EQ(W.Registry->Find(nullptr, NAME_None), nullptr);

	// A dead entry stays and is never returned.
	const int32 Entries = W.Registry->GetEntries().Num();
	Named->MarkAsGarbage();
	EXPECT_EQ(W.Registry->Find(UViewModelRegistryTests_Derived::StaticClass(), TEXT("Guild")), nullptr);
	// The count was taken before the object died, so equal numbers show that the failed lookup
	// removed nothing.
	EXPECT_EQ(W.Registry->GetEntries().Num(), Entries);
}

TEST(VessaViewModelRegistry, FindOrCreateMakesUsableClassesInTheGameInstance)
{
	FViewModelRegistryTests_World W;
	UObject* Made = W.Registry->FindOrCreate(UViewModelRegistryTests_Model::StaticClass(), TEXT("Shop"));
	ASSERT_NE(Made, nullptr);
	// The outer is the game instance and not the world, so the model does not hang on the world's
	// lifetime.
	EXPECT_EQ(Made->GetOuter(), W.GameInstance);
	EXPECT_EQ(W.Registry->FindOrCreate(UViewModelRegistryTests_Model::StaticClass(), TEXT("Shop")), Made);
	EXPECT_EQ(W.Registry->GetEntries().Num(), 1);

	// An abstract class cannot be instantiated, so the answer is null and no empty entry is left
	// under its key.
	EXPECT_EQ(W.Registry->FindOrCreate(UViewModelRegistryTests_Abstract::StaticClass(), NAME_None), nullptr);
	EXPECT_EQ(W.Registry->FindOrCreate(nullptr, NAME_None), nullptr);
	EXPECT_EQ(W.Registry->GetEntries().Num(), 1) << "nothing registered for them";

	// Shutting down empties the registry and drops its listeners.
	W.Registry->Deinitialize();
	EXPECT_TRUE(W.Registry->GetEntries().IsEmpty());
	// The listener in question is the lambda the fixture added in its constructor.
	EXPECT_FALSE(W.Registry->OnRegisteredNative.IsBound());
}

// A script listener whose object died is dropped at the field's next change: the field then has
// no listeners and its bit clears.
TEST(VessaViewModelRegistry, ScriptListenersWhoseObjectsDiedAreDropped)
{
	UViewModelRegistryTests_Model* Model = ViewModelRegistryTests_Make();
	// Used on its own here, not through a model's functions, so that IsEnabled can be asked
	// directly.
	FVessaFieldNotifyDelegates Listeners;
	const FFieldNotificationId Gold(TEXT("Gold"));
	const UE::FieldNotification::FFieldId GoldId = FVessaFieldNotifyDelegates::FindField(Model, TEXT("Gold"));
	ASSERT_TRUE(GoldId.IsValid());
	UViewModelRegistryTests_Listener* Alive = NewObject<UViewModelRegistryTests_Listener>();
	UViewModelRegistryTests_Listener* Dying = NewObject<UViewModelRegistryTests_Listener>();
	FVessaFieldValueChangedDynamicDelegate ToAlive, ToDying;
	ToAlive.BindUFunction(Alive, TEXT("OnField"));
	ToDying.BindUFunction(Dying, TEXT("OnField"));
	// The dying listener is the field's only one, so dropping it has to clear the bit.
	Listeners.AddScriptListener(Model, Gold, ToDying);
	Dying->MarkAsGarbage();
	Listeners.Broadcast(Model, GoldId);
	EXPECT_FALSE(Listeners.IsEnabled(GoldId)) << "only a dead listener was left";

	Listeners.AddScriptListener(Model, Gold, ToAlive);
	Listeners.Broadcast(Model, GoldId);
	EXPECT_TRUE(Listeners.IsEnabled(GoldId));
	// A single entry: this listener was added after the first broadcast.
	EXPECT_EQ(Alive->Heard, (TArray<FName>{TEXT("Gold")}));
}

TEST(VessaViewModelRegistry, FieldListenersKeepOneBitPerFieldWithListeners)
{
	UViewModelRegistryTests_Model* Model = ViewModelRegistryTests_Make();
	UViewModelRegistryTests_Listener* Listener = NewObject<UViewModelRegistryTests_Listener>();
	FVessaFieldValueChangedDynamicDelegate Delegate;
	Delegate.BindUFunction(Listener, TEXT("OnField"));
	const FFieldNotificationId Gold(TEXT("Gold"));
	const FFieldNotificationId Title(TEXT("Title"));

	// Nobody listens: nothing happens.
	Model->K2_BroadcastFieldValueChanged(Gold);
	EXPECT_TRUE(Listener->Heard.IsEmpty());

	Model->K2_AddFieldValueChangedDelegate(Gold, Delegate);
	// Uses the same delegate, so if the unknown name were attached to a real field, Heard would
	// gain an extra entry below.
	Model->K2_AddFieldValueChangedDelegate(FFieldNotificationId(TEXT("NotAField")), Delegate);
	int32 Native = 0;
	const UE::FieldNotification::FFieldId TitleId = FVessaFieldNotifyDelegates::FindField(Model, TEXT("Title"));
	const FDelegateHandle Handle = Model->AddFieldValueChangedDelegate(TitleId,
		INotifyFieldValueChanged::FFieldValueChangedDelegate::CreateLambda([&Native](UObject*, UE::FieldNotification::FFieldId) { ++Native; }));
	Model->K2_BroadcastFieldValueChanged(Gold);
	Model->K2_BroadcastFieldValueChanged(Title);
	// Title was broadcast too, but only the native counter listens to it.
	EXPECT_EQ(Listener->Heard, (TArray<FName>{TEXT("Gold")}));
	EXPECT_EQ(Listener->LastObject, Model);
	EXPECT_EQ(Native, 1);

	// The last listener removed clears the field; broadcasts then reach nobody.
	Model->K2_RemoveFieldValueChangedDelegate(Gold, Delegate);
	EXPECT_TRUE(Model->RemoveFieldValueChangedDelegate(TitleId, Handle));
	// The handle is already spent, so removing it again reports false.
	EXPECT_FALSE(Model->RemoveFieldValueChangedDelegate(TitleId, Handle));
	Model->K2_BroadcastFieldValueChanged(Gold);
	Model->BroadcastFieldValueChanged(TitleId);
	// Both counts stay at 1 from the earlier broadcasts.
	EXPECT_EQ(Listener->Heard.Num(), 1);
	EXPECT_EQ(Native, 1);
}
