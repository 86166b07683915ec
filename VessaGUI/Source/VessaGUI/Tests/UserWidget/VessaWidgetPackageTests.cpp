/*
 * Covers widget classes and design trees that pass through package files in a temporary project
 * folder. The first test builds a class in code, saves it, discards it and loads it again by soft
 * path, then checks both the loaded data and a working instance. The second writes a damaged tree
 * by hand and checks that loading removes the entries that would form a parent loop. Both need the
 * project folder redirected before any package name is turned into a file name.
 */
#include "UserWidget/VessaUserWidgetTestTypes.h"

#include "Engine/World.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/PackageName.h"
#include "Misc/Paths.h"
#include "UObject/FieldNotification.h"
#include "UObject/SavePackage.h"
#include "UObject/ScriptClass.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

using namespace VessaUserWidgetTests;

DECLARE_DYNAMIC_MULTICAST_DELEGATE(FPackagedButtonClicked);

namespace
{
// A widget of the design tree that takes a bound value through its setter and raises an event.
class UPackagedButtonWidget : public UVessaWidget
{
	UCLASS_BODY(UPackagedButtonWidget, UVessaWidget, VessaGUITests)

public:
	// Appends each value, so the log shows the evaluation at build time and every later one in
	// order.
	UFUNCTION(SetValue, FUNC_BlueprintCallable, "InValue")
	void SetValue(float InValue) { Values.Add(InValue); }
	UPROPERTY(Value)
	float Value = 0.f;
	UPROPERTY(OnClicked)
	FPackagedButtonClicked OnClicked;
	TArray<float> Values;
};

// The native parent of the saved class: what a script cannot keep in a package (functions, an
// array source) lives here, the rest is the class's own.
class UPackagedPanelWidget : public UVessaUserWidget
{
	UCLASS_BODY(UPackagedPanelWidget, UVessaUserWidget, VessaGUITests)

public:
	// The source of the each-binding, which finds it by this name and makes one row per element.
	UPROPERTY(Items)
	TArray<TObjectPtr<UObject>> Items;
	UFUNCTION(HandleClicked, FUNC_BlueprintCallable)
	void HandleClicked() { ++Clicks; }
	// Counter is not a native member but is added to the generated class, so it is looked up by
	// name on the object's real class. A result of -1 means that class has no such property.
	UFUNCTION(ReadCounter, FUNC_BlueprintCallable)
	int32 ReadCounter() const
	{
		const FProperty* Counter = GetClass()->FindPropertyByName(TEXT("Counter"));
		return Counter ? *Counter->ContainerPtrToValuePtr<int32>(this) : -1;
	}
	int32 Clicks = 0;
};

// Points the project at a fresh temporary folder for the test's lifetime.
struct FWidgetPackageTests_Project
{
	std::filesystem::path Dir;
	std::string OldEnv;
	bool bHadEnv = false;
	// The process id in the folder name keeps test processes that run at the same time apart. The
	// old value of the variable is copied before it is overwritten, so the destructor can put it
	// back.
	FWidgetPackageTests_Project()
	{
		Dir = std::filesystem::temp_directory_path() / ("vessa-widget-package-" + std::to_string(::getpid()));
		std::filesystem::create_directories(Dir / "Content" / "UI");
		if (const char* Old = std::getenv(FPaths::ProjectDirEnvironmentVariable))
		{
			bHadEnv = true;
			OldEnv = Old;
		}
		setenv(FPaths::ProjectDirEnvironmentVariable, (Dir.string() + "/").c_str(), 1);
	}
	~FWidgetPackageTests_Project()
	{
		// A variable that was not set before is removed rather than set to an empty string, since
		// the two are different states.
		if (bHadEnv) setenv(FPaths::ProjectDirEnvironmentVariable, OldEnv.c_str(), 1);
		else unsetenv(FPaths::ProjectDirEnvironmentVariable);
		// The overload taking an error code reports a failure instead of throwing, which matters
		// because an exception leaving a destructor ends the process.
		std::error_code Ignored;
		std::filesystem::remove_all(Dir, Ignored);
	}
};

// Gives null when the class has no property of that name. T must be the property's declared type,
// as nothing here checks it.
template <typename T>
T* WidgetPackageTests_Member(UObject* Object, const TCHAR* Name)
{
	FProperty* Property = Object->GetClass()->FindPropertyByName(Name);
	return Property ? Property->ContainerPtrToValuePtr<T>(Object) : nullptr;
}

// WBP_Packaged_C in /Game/UI/WBP_Packaged: members Counter (announced), Caption (a default),
// Title, List and Row (widgets of the tree); the tree Root → {Title, List → Row → Text}; Title's
// value bound to ReadCounter through Counter, its click to HandleClicked, Row repeated per item.
UVessaWidgetGeneratedClass* WidgetPackageTests_MakeClass(UPackage* Package)
{
	UVessaWidgetGeneratedClass* Class = static_cast<UVessaWidgetGeneratedClass*>(UE::CoreUObject::CreateScriptClass(
		UPackagedPanelWidget::StaticClass(), TEXT("WBP_Packaged_C"), Package, UVessaWidgetGeneratedClass::StaticClass()));
	if (!Class)
	{
		return nullptr;
	}
	UE::CoreUObject::AddScriptProperty<int32>(Class, TEXT("Counter"), CPF_FieldNotify);
	UE::CoreUObject::AddScriptProperty<FString>(Class, TEXT("Caption"), CPF_Edit);
	UE::CoreUObject::AddScriptProperty<TObjectPtr<UPackagedButtonWidget>>(Class, TEXT("Title"));
	UE::CoreUObject::AddScriptProperty<TObjectPtr<UVessaWidget>>(Class, TEXT("List"));
	UE::CoreUObject::AddScriptProperty<TObjectPtr<UVessaWidget>>(Class, TEXT("Row"));
	// Has to follow AddScriptProperty for Caption, because the default belongs to a property that
	// already exists.
	UE::CoreUObject::SetScriptDefault(Class, TEXT("Caption"), TEXT("Welcome"));

	UVessaWidgetTree* Tree = NewObject<UVessaWidgetTree>(Class, FName(TEXT("WidgetTree")), RF_ArchetypeObject);
	Class->WidgetTree = Tree;
	UVessaWidget* Root = MakeArchetypeWidget(Tree, TEXT("Root"), nullptr);
	Tree->RootWidget = Root;
	// Title, List and Row repeat the names of object members added above, which is how an instance
	// fills those members from its own tree. Root and Text have no member.
	MakeArchetypeWidget(Tree, TEXT("Title"), Root, UPackagedButtonWidget::StaticClass());
	UVessaWidget* List = MakeArchetypeWidget(Tree, TEXT("List"), Root);
	UVessaWidget* Row = MakeArchetypeWidget(Tree, TEXT("Row"), List);
	MakeArchetypeWidget(Tree, TEXT("Text"), Row);

	FVessaWidgetPropertyBinding Value;
	Value.WidgetName = TEXT("Title");
	Value.PropertyName = TEXT("Value");
	Value.SetterName = TEXT("SetValue");
	Value.FunctionName = TEXT("ReadCounter");
	FVessaWidgetBindingPath CounterPath;
	CounterPath.Segments.Add(TEXT("Counter"));
	// A path of one segment refers to the widget's own member. Counter announces its changes, so
	// the reloaded binding can be subscribed instead of polled.
	Value.Dependencies.Add(CounterPath);
	Value.bDependenciesRecorded = true;
	Value.bDependenciesComplete = true;
	Class->PropertyBindings.Add(Value);

	FVessaWidgetEventBinding Click;
	Click.WidgetName = TEXT("Title");
	Click.EventName = TEXT("OnClicked");
	Click.FunctionName = TEXT("HandleClicked");
	Class->EventBindings.Add(Click);

	// Ties three names together: Row is the template inside List, repeated for the elements of
	// Items. The array lives on the native parent; the class stores only its name.
	FVessaWidgetEachBinding Each;
	Each.HostWidgetName = TEXT("List");
	Each.TemplateWidgetName = TEXT("Row");
	Each.SourceName = TEXT("Items");
	Each.bInPanel = true;
	Class->EachBindings.Add(Each);

	Class->DesignSize = FIntPoint(1280, 720);
	return Class;
}
}

TEST(VessaWidgetPackage, ASavedWidgetClassLoadsAgainByItsSoftPathAndItsInstancesWork)
{
	FWidgetPackageTests_Project Project;
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false, FName(TEXT("WidgetPackageReload")));
	// The world outlives the collection below.
	World->AddToRoot();
	World->BeginPlay();

	UPackage* Package = CreatePackage(TEXT("/Game/UI/WBP_Packaged"));
	UVessaWidgetGeneratedClass* Made = WidgetPackageTests_MakeClass(Package);
	ASSERT_NE(Made, nullptr);
	const FString File = FPackageName::LongPackageNameToFilename(TEXT("/Game/UI/WBP_Packaged"));
	// Stops the test before anything is written if the name does not resolve into the temporary
	// folder.
	ASSERT_TRUE(File.StartsWith(FString(UTF8_TO_TCHAR(Project.Dir.string().c_str())))) << TCHAR_TO_UTF8(*File);
	ASSERT_TRUE(UE::CoreUObject::SavePackage(Package, *File));
	ASSERT_TRUE(std::filesystem::exists(Project.Dir / "Content" / "UI" / "WBP_Packaged.json"));

	// The made class leaves its package and is collected: what loads next comes from the file.
	ASSERT_TRUE(Made->Rename(TEXT("WBP_Packaged_C_Made"), GetTransientPackage()));
	// Made is not rooted and has left the package, so from here on its pointer may be compared but
	// not followed.
	CollectGarbage();

	const TSoftClassPtr<UVessaUserWidget> Path(FSoftObjectPath(TEXT("/Game/UI/WBP_Packaged.WBP_Packaged_C")));
	// The path is resolved by name. With the old class renamed away nothing in memory answers to
	// it, so the package is read from its file.
	UVessaWidgetGeneratedClass* Loaded = Cast<UVessaWidgetGeneratedClass>(Path.LoadSynchronous());
	ASSERT_NE(Loaded, nullptr);
	EXPECT_NE(Loaded, Made);
	EXPECT_TRUE(Loaded->IsChildOf(UPackagedPanelWidget::StaticClass()));
	EXPECT_EQ(Loaded->DesignSize, FIntPoint(1280, 720));
	// The count is asserted before the first element is read; an expectation that merely records a
	// failure would let the index run past an empty array.
	ASSERT_EQ(Loaded->PropertyBindings.Num(), 1);
	EXPECT_EQ(Loaded->PropertyBindings[0].Dependencies.Num(), 1);
	ASSERT_EQ(Loaded->EventBindings.Num(), 1);
	ASSERT_EQ(Loaded->EachBindings.Num(), 1);
	EXPECT_TRUE(Loaded->EachBindings[0].bInPanel);
	const FProperty* Counter = Loaded->FindPropertyByName(TEXT("Counter"));
	ASSERT_NE(Counter, nullptr);
	EXPECT_TRUE(Counter->HasAnyPropertyFlags(CPF_FieldNotify));
	// An object member has to come back with its class as well as its name, or the instance's
	// Title could not be typed.
	const FObjectPropertyBase* TitleMember = CastField<FObjectPropertyBase>(Loaded->FindPropertyByName(TEXT("Title")));
	ASSERT_NE(TitleMember, nullptr);
	EXPECT_EQ(TitleMember->PropertyClass, UPackagedButtonWidget::StaticClass());

	// The design tree came back whole: archetypes, in their order, the root's children linked.
	ASSERT_NE(Loaded->WidgetTree, nullptr);
	EXPECT_EQ(Loaded->WidgetTree->GetOuter(), Loaded);
	EXPECT_TRUE(Loaded->WidgetTree->HasAnyFlags(RF_ArchetypeObject));
	UVessaWidget* ArchetypeRoot = Loaded->WidgetTree->RootWidget;
	ASSERT_NE(ArchetypeRoot, nullptr);
	EXPECT_TRUE(ArchetypeRoot->HasAnyFlags(RF_ArchetypeObject));
	TArray<FString> Names;
	// Every widget is owned directly by the tree, however deep it sits, so nesting comes from the
	// child lists alone. The expected order puts each parent before its children.
	for (UVessaWidget* Widget : Loaded->WidgetTree->GetAllWidgets())
	{
		Names.Add(Widget->GetDisplayName());
		EXPECT_EQ(Widget->GetOuter(), Loaded->WidgetTree);
	}
	EXPECT_EQ(Names, TArray<FString>({TEXT("Root"), TEXT("Title"), TEXT("List"), TEXT("Row"), TEXT("Text")}));

	// An instance: defaults, members filled from its own tree, the three kinds of binding.
	UVessaUserWidget* Deferred = UVessaUserWidget::CreateWidget(World, Loaded);
	ASSERT_NE(Deferred, nullptr);
	UPackagedPanelWidget* Panel = static_cast<UPackagedPanelWidget*>(Deferred);
	*WidgetPackageTests_Member<int32>(Panel, TEXT("Counter")) = 4;
	// Items and Counter are set before the build is finished, because that step evaluates the
	// bindings and creates the rows.
	Panel->Items = {NewObject<UObject>(World), NewObject<UObject>(World)};
	ASSERT_EQ(UVessaUserWidget::FinishDeferredBuild(Deferred), Deferred);
	EXPECT_EQ(*WidgetPackageTests_Member<FString>(Panel, TEXT("Caption")), TEXT("Welcome"));
	UPackagedButtonWidget* Title = Cast<UPackagedButtonWidget>(*WidgetPackageTests_Member<TObjectPtr<UPackagedButtonWidget>>(Panel, TEXT("Title")));
	ASSERT_NE(Title, nullptr);
	// The instance holds a copy of the archetype, not the archetype itself.
	EXPECT_FALSE(Title->HasAnyFlags(RF_ArchetypeObject));
	EXPECT_EQ(Title->GetParent(), Panel->GetContentRoot());
	EXPECT_EQ(Title, Panel->GetWidgetFromName(TEXT("Title")));

	ASSERT_EQ(Panel->GetResolvedPropertyBindings().Num(), 1);
	EXPECT_EQ(Panel->GetResolvedPropertyBindings()[0].Mode, EVessaBindingUpdateMode::Subscribed);
	EXPECT_EQ(Title->Values, TArray<float>({4.f}));
	*WidgetPackageTests_Member<int32>(Panel, TEXT("Counter")) = 9;
	Panel->BroadcastFieldValueChangedByName(TEXT("Counter"));
	// The 4 comes from the evaluation at build time, the 9 from the broadcast; the write to
	// Counter did nothing until it was announced.
	EXPECT_EQ(Title->Values, TArray<float>({4.f, 9.f}));

	Title->OnClicked.Broadcast();
	EXPECT_EQ(Panel->Clicks, 1);

	// One copy of Row per item beside the template, which stays hidden in the list.
	UVessaWidget* List = *WidgetPackageTests_Member<TObjectPtr<UVessaWidget>>(Panel, TEXT("List"));
	ASSERT_NE(List, nullptr);
	EXPECT_EQ(Panel->GetEachAdapters().Num(), 1);
	// Two items give two copies, and the template makes three.
	EXPECT_EQ(List->GetChildrenCount(), 3);

	World->DestroyWorld(false);
	World->RemoveFromRoot();
}

namespace
{
struct FWidgetPackageTests_LogCapture : public FOutputDevice
{
	FWidgetPackageTests_LogCapture() { FOutputDeviceRedirector::Get()->AddOutputDevice(this); }
	~FWidgetPackageTests_LogCapture() override { FOutputDeviceRedirector::Get()->RemoveOutputDevice(this); }
	// Keeps messages of exactly the Error level; warnings and other levels are dropped, so the
	// count taken later is of errors alone.
	void Serialize(const TCHAR* Message, ELogVerbosity::Type Verbosity, const FName&) override
	{
		if (Verbosity == ELogVerbosity::Error) Errors.Add(Message);
	}
	TArray<FString> Errors;
};

// The number of parents above a widget, or -1 when the walk does not end within Limit steps.
int32 WidgetPackageTests_Depth(const UVessaWidget* Widget, int32 Limit)
{
	int32 Depth = 0;
	// Starts at the parent, so a widget without one has depth 0. The limit makes the walk end on a
	// loop too: with a limit of 16 a depth of 16 is still returned, and the 17th step gives -1.
	for (const UVessaWidget* W = Widget->GetParent(); W; W = W->GetParent())
	{
		if (++Depth > Limit) return -1;
	}
	return Depth;
}
}

// A damaged design tree: B lists its own parent A as a child, and C lists itself. Loading it links
// what it can, drops the two entries that would close a parent loop with an error naming them,
// and keeps every other child where the file put it.
TEST(VessaWidgetPackage, ATreeWhoseChildListsFormALoopLoadsWithoutIt)
{
	FWidgetPackageTests_Project Project;
	const FString File = FPackageName::LongPackageNameToFilename(TEXT("/Game/UI/LoopTree"));
	{
		// The inner block closes the stream at its end, so the text is fully written before
		// LoadObject reads the file.
		std::ofstream Out(TCHAR_TO_UTF8(*File));
		const char* P = "/Game/UI/LoopTree.Tree:";
		// Builds one object entry whose children are full object paths made from the prefix P. For
		// A with {"B", "C"} the list holds the paths of B and C, separated by a comma; D gets an
		// empty list.
		auto Widget = [P](const char* Name, std::initializer_list<const char*> Kids) {
			std::string Entry = std::string("{\"Class\": \"/Script/VessaGUI.VessaWidget\", \"Name\": \"") + Name + "\", \"Properties\": {\"Children\": [";
			bool bFirst = true;
			for (const char* Kid : Kids)
			{
				Entry += std::string(bFirst ? "" : ", ") + "\"" + P + Kid + "\"";
				bFirst = false;
			}
			return Entry + "]}}";
		};
		// All five widgets sit side by side under the tree and are nested only through their
		// Children lists. Root names A before A's own entry appears, so the loader also has to
		// deal with references to later entries.
		Out << "{\"Objects\": [{\"Class\": \"/Script/VessaGUI.VessaWidgetTree\", \"Name\": \"Tree\", \"Properties\": {\"RootWidget\": \"" << P
			<< "Root\"}, \"SubObjects\": [" << Widget("Root", {"A"}) << ", " << Widget("A", {"B", "C"}) << ", " << Widget("B", {"A", "D"}) << ", "
			<< Widget("C", {"C"}) << ", " << Widget("D", {}) << "]}]}";
	}
	// Must exist before the load, since the errors are logged while the tree is being linked.
	FWidgetPackageTests_LogCapture Log;
	UVessaWidgetTree* Tree = LoadObject<UVessaWidgetTree>(nullptr, TEXT("/Game/UI/LoopTree.Tree"));
	ASSERT_NE(Tree, nullptr);
	UVessaWidget* Root = Tree->RootWidget;
	ASSERT_NE(Root, nullptr);
	ASSERT_EQ(Root->GetChildrenCount(), 1);
	UVessaWidget* A = Root->GetChildByIndex(0);
	ASSERT_NE(A, nullptr);
	ASSERT_EQ(A->GetChildrenCount(), 2);
	// Positions follow the file's list: A names B first and C second.
	UVessaWidget* B = A->GetChildByIndex(0);
	UVessaWidget* C = A->GetChildByIndex(1);
	ASSERT_TRUE(B && C);
	EXPECT_EQ(B->GetName(), TEXT("B"));
	EXPECT_EQ(C->GetName(), TEXT("C"));
	// B lists A and D. The first would make A a child of its own child and is dropped, so D moves
	// up to index 0.
	ASSERT_EQ(B->GetChildrenCount(), 1) << "the entry naming B's own parent is gone";
	UVessaWidget* D = B->GetChildByIndex(0);
	ASSERT_NE(D, nullptr);
	EXPECT_EQ(D->GetName(), TEXT("D"));
	EXPECT_EQ(C->GetChildrenCount(), 0) << "the entry naming C itself is gone";

	EXPECT_EQ(A->GetParent(), Root);
	EXPECT_EQ(B->GetParent(), A);
	EXPECT_EQ(C->GetParent(), A);
	EXPECT_EQ(D->GetParent(), B);
	// From D the walk passes B, A and Root, which is 3; from C it passes A and Root, which is 2. A
	// loop left in place would give -1.
	EXPECT_EQ(WidgetPackageTests_Depth(D, 16), 3) << "every walk up the parents ends at the root";
	EXPECT_EQ(WidgetPackageTests_Depth(C, 16), 2);
	// Holds across several levels, as B and A lie between D and Root. The reverse check shows that
	// A did not end up below B.
	EXPECT_TRUE(D->IsChildOf(Root));
	EXPECT_FALSE(A->IsChildOf(B));

	// One error for each dropped entry, and none for the valid links. Each message names the
	// widget that holds the list first, then the child it listed.
	ASSERT_EQ(Log.Errors.Num(), 2);
	EXPECT_TRUE(Log.Errors.ContainsByPredicate([](const FString& L) { return L.Contains(TEXT("LoopTree.Tree:B' lists '/Game/UI/LoopTree.Tree:A'")); }))
		<< TCHAR_TO_UTF8(*FString::Join(Log.Errors, TEXT("\n")));
	EXPECT_TRUE(Log.Errors.ContainsByPredicate([](const FString& L) { return L.Contains(TEXT("LoopTree.Tree:C' lists '/Game/UI/LoopTree.Tree:C'")); }));
}
