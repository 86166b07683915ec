/*
 * Exercises the three ways a user widget fills a view-model slot: making its own object, taking
 * one from the registry behind the game instance, and following an ancestor widget. Each test sets
 * up a world, builds a generated class whose slots are declared before any widget is made from it,
 * then creates the widget and reads the slot back. Later stores and registrations show which slots
 * keep following their source and which have settled.
 */
#include "UserWidget/VessaUserWidgetTestTypes.h"

#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Library/VessaViewModel.h"
#include "UObject/ScriptClass.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

using namespace VessaUserWidgetTests;

namespace
{
class UTestViewModel : public UVessaViewModel
{
	UCLASS_BODY(UTestViewModel, UVessaViewModel, VessaGUITests)

public:
	UPROPERTY(Health, CPF_FieldNotify)
	int32 Health = 0;
};

// A sibling of UTestViewModel: neither class derives from the other, so an object of this one does
// not fit a slot declared for the other.
class UTestOtherViewModel : public UVessaViewModel
{
	UCLASS_BODY(UTestOtherViewModel, UVessaViewModel, VessaGUITests)
};

// A game world whose game instance holds the view-model registry.
struct FViewModelWorld
{
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	// The game instance is initialised before the world is created with it, and the two are linked
	// in both directions before play begins. The registry is reached from the world, so both must
	// exist before Registry() is called.
	explicit FViewModelWorld(const TCHAR* Name)
	{
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		// The struct holds raw pointers that the garbage collector does not see, so rooting is
		// what keeps the instance, and below it the world, alive.
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(Name), GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		World->BeginPlay();
	}
	// Teardown runs in the reverse order: the world goes first, while its game instance is still
	// up, and each object is unrooted only after its own shutdown.
	~FViewModelWorld()
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
	}
	UVessaViewModelSubsystem* Registry() const { return UVessaViewModelSubsystem::Get(World); }
};

// SourceName is the key looked up at the source: the registered name for a Global slot, such as
// "Party", or the ancestor's member for a Parent slot, such as "Second". NAME_None leaves the
// source unnamed.
FVessaWidgetViewModelSlot Slot(const TCHAR* Name, UClass* Class, EVessaViewModelSource Source, FName SourceName = NAME_None)
{
	FVessaWidgetViewModelSlot Result;
	Result.VariableName = Name;
	Result.Class = Class;
	Result.Source = Source;
	Result.SourceName = SourceName;
	return Result;
}

// A panel class with a view-model member "Model" (announcing its changes) and the given slot.
UVessaWidgetGeneratedClass* MakeViewModelClass(const TCHAR* Name, const FVessaWidgetViewModelSlot& ModelSlot, UClass* Parent = nullptr)
{
	UVessaWidgetGeneratedClass* Class = MakePanelClass(Name, Parent ? Parent : UVessaUserWidget::StaticClass(), false);
	// The property name has to equal the slot's VariableName, because the slot is read and written
	// by that name.
	UE::CoreUObject::AddScriptProperty<TObjectPtr<UTestViewModel>>(Class, TEXT("Model"), CPF_FieldNotify);
	Class->ViewModelSlots.Add(ModelSlot);
	return Class;
}

// The cast gives null both for an empty slot and for an object of another class, so a null result
// alone does not tell the two apart.
UTestViewModel* ModelOf(UVessaUserWidget* Widget)
{
	return Cast<UTestViewModel>(Widget->GetViewModel(TEXT("Model")));
}
}

TEST(VessaUserWidgetViewModels, NewSlotsMakeTheirOwnAndTheHostSetsWhatFits)
{
	FViewModelWorld Setup(TEXT("ViewModelsNew"));
	UVessaUserWidget* Widget = UVessaUserWidget::CreateWidgetInstance(Setup.World,
		MakeViewModelClass(TEXT("WBP_ViewModelNew"), Slot(TEXT("Model"), UTestViewModel::StaticClass(), EVessaViewModelSource::New)));
	ASSERT_NE(Widget, nullptr);
	UTestViewModel* Made = ModelOf(Widget);
	ASSERT_NE(Made, nullptr);
	EXPECT_EQ(Made->GetOuter(), Widget);
	EXPECT_TRUE(Made->HasAnyFlags(RF_Transient));
	EXPECT_FALSE(Made->IsDesignTimeInstance());

	// Counts announcements of "Model". The refused object adds none and the two stores of Made add
	// one each, hence 2; the listener is added after creation, so the initial fill is not counted.
	int32 Notices = 0;
	Widget->AddFieldValueChangedDelegate(FVessaFieldNotifyDelegates::FindField(Widget, TEXT("Model")),
		INotifyFieldValueChanged::FFieldValueChangedDelegate::CreateLambda([&Notices](UObject*, UE::FieldNotification::FFieldId) { ++Notices; }));
	// Another class than the slot's is refused and changes nothing; the same object again is
	// stored again and announced again.
	EXPECT_FALSE(Widget->SetViewModel(TEXT("Model"), NewObject<UTestOtherViewModel>()));
	EXPECT_EQ(ModelOf(Widget), Made);
	EXPECT_TRUE(Widget->SetViewModel(TEXT("Model"), Made));
	EXPECT_TRUE(Widget->SetViewModel(TEXT("Model"), Made));
	EXPECT_EQ(Notices, 2);
	// The object would fit, but no slot has this name, so the call is refused.
	EXPECT_FALSE(Widget->SetViewModel(TEXT("Undeclared"), Made));
	// Null passes the class check and empties the slot.
	EXPECT_TRUE(Widget->SetViewModel(TEXT("Model"), nullptr));
	EXPECT_EQ(Widget->GetViewModel(TEXT("Model")), nullptr);
}

TEST(VessaUserWidgetViewModels, GlobalSlotsTakeWhatTheRegistryHoldsNowOrLater)
{
	FViewModelWorld Setup(TEXT("ViewModelsGlobal"));
	UVessaViewModelSubsystem* Registry = Setup.Registry();
	ASSERT_NE(Registry, nullptr);
	UTestViewModel* Shared = NewObject<UTestViewModel>();
	// Registered before the widget is created, under the name its slot asks for, so the slot is
	// filled during creation.
	Registry->Register(Shared, TEXT("Party"));
	UVessaWidgetGeneratedClass* Class =
		MakeViewModelClass(TEXT("WBP_ViewModelGlobal"), Slot(TEXT("Model"), UTestViewModel::StaticClass(), EVessaViewModelSource::Global, TEXT("Party")));
	UVessaUserWidget* Early = UVessaUserWidget::CreateWidgetInstance(Setup.World, Class);
	EXPECT_EQ(ModelOf(Early), Shared);

	UVessaWidgetGeneratedClass* LateClass =
		MakeViewModelClass(TEXT("WBP_ViewModelGlobalLate"), Slot(TEXT("Model"), UTestViewModel::StaticClass(), EVessaViewModelSource::Global, TEXT("Guild")));
	// Nothing is registered as "Guild" yet, so the slot starts out null. The later Register call
	// fills it without any call on the widget.
	UVessaUserWidget* Late = UVessaUserWidget::CreateWidgetInstance(Setup.World, LateClass);
	EXPECT_EQ(ModelOf(Late), nullptr);
	UTestViewModel* Guild = NewObject<UTestViewModel>();
	Registry->Register(Guild, TEXT("Guild"));
	EXPECT_EQ(ModelOf(Late), Guild);
	// Once filled the widget no longer listens.
	Registry->Register(NewObject<UTestViewModel>(), TEXT("Guild"));
	EXPECT_EQ(ModelOf(Late), Guild);

	// The registry: a name is a key; unnamed entries are one per exact class.
	UTestViewModel* A = NewObject<UTestViewModel>();
	UTestViewModel* B = NewObject<UTestViewModel>();
	Registry->Register(A, NAME_None);
	Registry->Register(B, NAME_None);
	// B was registered second under the same class and no name, so it has taken A's place.
	EXPECT_EQ(Registry->Find(UTestViewModel::StaticClass(), NAME_None), B);
	EXPECT_EQ(Registry->Find(UTestOtherViewModel::StaticClass(), NAME_None), nullptr);
	EXPECT_TRUE(Registry->Unregister(B));
	// With B gone A does not come back. The unnamed lookup falls back to an entry of the class
	// that has a name: Shared, held under "Party".
	EXPECT_EQ(Registry->Find(UTestViewModel::StaticClass(), NAME_None), Shared);
}

TEST(VessaUserWidgetViewModels, ParentSlotsFollowTheAncestorsViewModel)
{
	FViewModelWorld Setup(TEXT("ViewModelsParent"));
	UVessaWidgetGeneratedClass* InnerClass =
		MakeViewModelClass(TEXT("WBP_ViewModelInner"), Slot(TEXT("Model"), UTestViewModel::StaticClass(), EVessaViewModelSource::Parent));
	UVessaWidgetGeneratedClass* OuterClass =
		MakeViewModelClass(TEXT("WBP_ViewModelOuter"), Slot(TEXT("Model"), UTestViewModel::StaticClass(), EVessaViewModelSource::New));
	// The nested widget must be in the design tree before Outer is created, since the instance's
	// tree is built from it.
	MakeArchetypeWidget(OuterClass->WidgetTree, TEXT("Inner"), OuterClass->WidgetTree->RootWidget, InnerClass);
	UVessaUserWidget* Outer = UVessaUserWidget::CreateWidgetInstance(Setup.World, OuterClass);
	UVessaUserWidget* Inner = Cast<UVessaUserWidget>(Outer->GetWidgetFromName(TEXT("Inner")));
	ASSERT_NE(Inner, nullptr);
	ASSERT_NE(ModelOf(Outer), nullptr);
	EXPECT_EQ(ModelOf(Inner), ModelOf(Outer));
	UTestViewModel* Replacement = NewObject<UTestViewModel>();
	// Only the outer widget is touched; the new object reaches Inner because its slot watches the
	// ancestor's.
	ASSERT_TRUE(Outer->SetViewModel(TEXT("Model"), Replacement));
	EXPECT_EQ(ModelOf(Inner), Replacement);

	// Without an ancestor that declares a fitting slot the member stays as it was.
	UVessaUserWidget* Alone = UVessaUserWidget::CreateWidget(Setup.World, InnerClass);
	UTestViewModel* Preset = NewObject<UTestViewModel>();
	// Stored between creation and the end of the build, so the slot already holds a value when its
	// source is looked up. A failed lookup must not overwrite it with null.
	Alone->SetViewModel(TEXT("Model"), Preset);
	UVessaUserWidget::FinishDeferredBuild(Alone);
	EXPECT_EQ(ModelOf(Alone), Preset);
}

// A host that sets one parent-fed view model leaves the others following their ancestor, also
// after the widget is constructed again.
TEST(VessaUserWidgetViewModels, SettingOneParentSlotLeavesTheOthersFollowing)
{
	FViewModelWorld Setup(TEXT("ViewModelsParentTwo"));
	// Both slots want the same class, so each one names the ancestor member it follows; the class
	// alone could not tell them apart.
	UVessaWidgetGeneratedClass* InnerClass = MakeViewModelClass(
		TEXT("WBP_ViewModelInnerTwo"), Slot(TEXT("Model"), UTestViewModel::StaticClass(), EVessaViewModelSource::Parent, TEXT("Model")));
	UE::CoreUObject::AddScriptProperty<TObjectPtr<UTestViewModel>>(InnerClass, TEXT("Second"), CPF_FieldNotify);
	InnerClass->ViewModelSlots.Add(Slot(TEXT("Second"), UTestViewModel::StaticClass(), EVessaViewModelSource::Parent, TEXT("Second")));
	UVessaWidgetGeneratedClass* OuterClass =
		MakeViewModelClass(TEXT("WBP_ViewModelOuterTwo"), Slot(TEXT("Model"), UTestViewModel::StaticClass(), EVessaViewModelSource::New));
	UE::CoreUObject::AddScriptProperty<TObjectPtr<UTestViewModel>>(OuterClass, TEXT("Second"), CPF_FieldNotify);
	OuterClass->ViewModelSlots.Add(Slot(TEXT("Second"), UTestViewModel::StaticClass(), EVessaViewModelSource::New));
	MakeArchetypeWidget(OuterClass->WidgetTree, TEXT("Inner"), OuterClass->WidgetTree->RootWidget, InnerClass);
	UVessaUserWidget* Outer = UVessaUserWidget::CreateWidgetInstance(Setup.World, OuterClass);
	UVessaUserWidget* Inner = Cast<UVessaUserWidget>(Outer->GetWidgetFromName(TEXT("Inner")));
	ASSERT_NE(Inner, nullptr);
	ASSERT_NE(Outer->GetViewModel(TEXT("Second")), nullptr);
	EXPECT_EQ(Inner->GetViewModel(TEXT("Second")), Outer->GetViewModel(TEXT("Second")));

	UTestViewModel* Hosted = NewObject<UTestViewModel>();
	// Setting the slot on Inner itself detaches that one slot from Outer.
	ASSERT_TRUE(Inner->SetViewModel(TEXT("Model"), Hosted));
	UTestViewModel* Later = NewObject<UTestViewModel>();
	ASSERT_TRUE(Outer->SetViewModel(TEXT("Second"), Later));
	EXPECT_EQ(Inner->GetViewModel(TEXT("Second")), Later) << "the other slot still follows its ancestor";
	ASSERT_TRUE(Outer->SetViewModel(TEXT("Model"), NewObject<UTestViewModel>()));
	EXPECT_EQ(ModelOf(Inner), Hosted) << "the hosted slot no longer follows";

	// Constructed again: the kept watchers still report to the right slot.
	Inner->NativeDestruct();
	Inner->NativeConstruct();
	UTestViewModel* Again = NewObject<UTestViewModel>();
	ASSERT_TRUE(Outer->SetViewModel(TEXT("Second"), Again));
	EXPECT_EQ(Inner->GetViewModel(TEXT("Second")), Again);
	// Constructing again does not hand the detached slot back to the ancestor.
	EXPECT_EQ(ModelOf(Inner), Hosted);
}
