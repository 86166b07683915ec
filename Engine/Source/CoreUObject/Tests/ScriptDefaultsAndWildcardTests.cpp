/*
 * Checks how text defaults reach objects of script classes created at run time or loaded from JSON
 * packages, and how wildcard values are read back by type. UStampedThing is the native parent
 * throughout: its constructor draws a fresh stamp from a shared counter, so a default that
 * overwrote more than it named would show up as a repeated stamp or a lost Corner.Y. The package
 * tests mount a temporary directory as /Game/, write or save a file there, load the class by path,
 * then unmount and delete the directory. The mount has to be in place before the load and must not
 * outlast its directory.
 */
#include "Misc/PackageName.h"
#include "UObject/NoExportTypes.h"
#include "UObject/SavePackage.h"
#include "UObject/ScriptClass.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WildcardValue.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
// Shared by every UStampedThing constructed in this process and not reset between tests, so stamps
// are compared with one another and not with fixed numbers. It is incremented before use, so the
// first stamp is 1 and 0 means no constructor has set one.
int32 NextStamp = 0;
}

struct FStampedRecord
{
	// The order of the members matters to text without names: "(4,5)" fills Limit and then Stamp.
	USTRUCT_BODY(FStampedRecord, CoreUObjectTests)

	UPROPERTY(Limit)
	int32 Limit = 0;
	UPROPERTY(Stamp)
	int32 Stamp = 0;
	UPROPERTY(Corner)
	FIntPoint Corner = FIntPoint(0, 0);
};

// Every object, its default object included, gets a stamp of its own from its constructor.
class UStampedThing : public UObject
{
	UCLASS_BODY(UStampedThing, UObject, CoreUObjectTests)

public:
	UStampedThing()
	{
		Record.Stamp = ++NextStamp;
		// Y is not zero, so a Corner that was rebuilt from scratch can be told from one where only
		// X was written.
		Record.Corner = FIntPoint(0, 7);
	}
	UPROPERTY(Record)
	FStampedRecord Record;
	UPROPERTY(Title)
	FString Title;
	UPROPERTY(ByClass)
	TMap<TSubclassOf<UObject>, FString> ByClass;
};

TEST(ScriptDefaults, AStructDefaultWritesOnlyTheMembersItNames)
{
	// Each test gives its script classes names of their own, so that defaults set in one do not
	// reach objects made in another.
	UClass* Script = UE::CoreUObject::CreateScriptClass(UStampedThing::StaticClass(), TEXT("StampedThing_Members_C"));
	ASSERT_NE(Script, nullptr);
	// Names Limit and Corner.X only. Stamp and Corner.Y have to come through as the constructor
	// left them, which turns the constructor's (0, 7) into (3, 7).
	ASSERT_TRUE(UE::CoreUObject::SetScriptDefault(Script, TEXT("Record"), TEXT("(Limit=10,Corner=(X=3))")));
	ASSERT_TRUE(UE::CoreUObject::SetScriptDefault(Script, TEXT("Title"), TEXT("Scripted")));
	UStampedThing* A = NewObject<UStampedThing>(nullptr, Script);
	UStampedThing* B = NewObject<UStampedThing>(nullptr, Script);
	EXPECT_EQ(A->Record.Limit, 10);
	EXPECT_EQ(A->Record.Corner, FIntPoint(3, 7)) << "Y was not named";
	EXPECT_EQ(A->Title, TEXT("Scripted"));
	// Were the struct copied whole from the default object, A and B would both carry that object's
	// stamp. The next check rules out the same thing against the default object itself.
	EXPECT_NE(A->Record.Stamp, B->Record.Stamp) << "each object keeps its constructor's stamp";
	EXPECT_NE(A->Record.Stamp, Script->GetDefaultObject<UStampedThing>()->Record.Stamp);

	// A later default adds its members; a child script class inherits them.
	ASSERT_TRUE(UE::CoreUObject::SetScriptDefault(Script, TEXT("Record"), TEXT("(Corner=(Y=1))")));
	// The child sets no default of its own. Limit 10 and X 3 come from the parent's first Record
	// default and Y 1 from its second, so the second call has to merge with the first instead of
	// replacing it.
	UClass* Child = UE::CoreUObject::CreateScriptClass(Script, TEXT("StampedThing_Members_Child_C"));
	UStampedThing* C = NewObject<UStampedThing>(nullptr, Child);
	EXPECT_EQ(C->Record.Limit, 10);
	EXPECT_EQ(C->Record.Corner, FIntPoint(3, 1));
	EXPECT_NE(C->Record.Stamp, Child->GetDefaultObject<UStampedThing>()->Record.Stamp);

	// Values without names set the struct whole.
	UClass* Whole = UE::CoreUObject::CreateScriptClass(UStampedThing::StaticClass(), TEXT("StampedThing_Whole_C"));
	ASSERT_TRUE(UE::CoreUObject::SetScriptDefault(Whole, TEXT("Record"), TEXT("(4,5)")));
	UStampedThing* D = NewObject<UStampedThing>(nullptr, Whole);
	EXPECT_EQ(D->Record.Limit, 4);
	// Here the stamp is the 5 from the text and not the constructor's number, because a positional
	// value covers Stamp too.
	EXPECT_EQ(D->Record.Stamp, 5);
}

TEST(ScriptDefaults, PackageDefinedScriptClassesKeepUnnamedMembersToo)
{
	// The process id keeps test processes running at the same time out of each other's
	// directories.
	const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("script-defaults-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Root / "Tests");
	// With this mount, /Game/Tests/Stamped stands for Tests/Stamped.json under Root. The slash
	// added to the path matches the one that ends the mount name.
	FPackageName::RegisterMountPoint(TEXT("/Game/"), FString((Root.string() + "/").c_str()));
	// The stream is a temporary, destroyed at the end of this statement, so the file is flushed
	// and closed before the load opens it.
	std::ofstream(Root / "Tests" / "Stamped.json") << R"({"Objects": [{"Name": "BP_Stamped_C", "ParentClass": "/Script/CoreUObjectTests.StampedThing",
		"Defaults": {"Record": {"Limit": 4, "Corner": {"X": 2}}}}]})";
	UClass* Loaded = LoadObject<UClass>(nullptr, TEXT("/Game/Tests/Stamped.BP_Stamped_C"));
	// Unmounting and deleting come before the assertion on Loaded, since a failed ASSERT returns
	// from the test at once and would leave the mount behind for later tests.
	FPackageName::UnRegisterMountPoint(TEXT("/Game/"), FString((Root.string() + "/").c_str()));
	std::filesystem::remove_all(Root);
	ASSERT_NE(Loaded, nullptr);
	UStampedThing* A = NewObject<UStampedThing>(nullptr, Loaded);
	UStampedThing* B = NewObject<UStampedThing>(nullptr, Loaded);
	EXPECT_EQ(A->Record.Limit, 4);
	// X is the file's 2 and Y the constructor's 7: nested JSON objects merge by member just as the
	// text form does.
	EXPECT_EQ(A->Record.Corner, FIntPoint(2, 7));
	EXPECT_NE(A->Record.Stamp, B->Record.Stamp);
}

TEST(ScriptDefaults, PackageDefinedScriptClassesDeclareTheirOwnMembers)
{
	const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("script-members-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Root / "Tests");
	FPackageName::RegisterMountPoint(TEXT("/Game/"), FString((Root.string() + "/").c_str()));
	// The five members each try a different case: a plain number with a flag, an object reference
	// to a named class, a type that is not supported, an entry without a name, and a name the
	// parent already uses. The class still has to load with the odd entries among them.
	std::ofstream(Root / "Tests" / "Members.json") << R"({"Objects": [{"Name": "BP_Members_C", "ParentClass": "/Script/CoreUObjectTests.StampedThing",
		"Members": [{"Name": "Count", "Type": "int32", "Flags": "1"}, {"Name": "Other", "Type": "Object:/Script/CoreUObjectTests.StampedThing"},
			{"Name": "Odd", "Type": "FVector"}, {"Type": "int32"}, {"Name": "Title", "Type": "FString"}],
		"Defaults": {"Count": 5}}]})";
	UClass* Loaded = LoadObject<UClass>(nullptr, TEXT("/Game/Tests/Members.BP_Members_C"));
	FPackageName::UnRegisterMountPoint(TEXT("/Game/"), FString((Root.string() + "/").c_str()));
	std::filesystem::remove_all(Root);
	ASSERT_NE(Loaded, nullptr);
	const FProperty* Count = Loaded->FindPropertyByName(TEXT("Count"));
	ASSERT_NE(Count, nullptr);
	// The file's Flags value "1" arrives as CPF_Edit.
	EXPECT_TRUE(Count->HasAnyPropertyFlags(CPF_Edit));
	const FObjectPropertyBase* Other = CastField<FObjectPropertyBase>(Loaded->FindPropertyByName(TEXT("Other")));
	ASSERT_NE(Other, nullptr);
	EXPECT_EQ(Other->PropertyClass, UStampedThing::StaticClass());
	// A type a package cannot describe is left out; the member of the parent keeps its own type.
	EXPECT_EQ(Loaded->FindPropertyByName(TEXT("Odd")), nullptr);
	EXPECT_NE(CastField<FStrProperty>(Loaded->FindPropertyByName(TEXT("Title"))), nullptr);
	UObject* Object = NewObject<UStampedThing>(nullptr, Loaded);
	// Count has no C++ member behind it, so its value is reached through the property, which finds
	// it inside the object. The 5 shows that a default can be given for a member declared in the
	// same file.
	EXPECT_EQ(*Count->ContainerPtrToValuePtr<int32>(Object), 5);
}

TEST(ScriptDefaults, SavedScriptClassesLoadAgainWithTheirMembers)
{
	const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("script-members-saved-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Root / "Tests");
	FPackageName::RegisterMountPoint(TEXT("/Game/"), FString((Root.string() + "/").c_str()));
	UPackage* Package = CreatePackage(TEXT("/Game/Tests/Saved"));
	UClass* Made = UE::CoreUObject::CreateScriptClass(UStampedThing::StaticClass(), TEXT("BP_Saved_C"), Package);
	ASSERT_NE(Made, nullptr);
	UE::CoreUObject::AddScriptProperty<int32>(Made, TEXT("Count"), CPF_Edit);
	UE::CoreUObject::AddScriptProperty<FText>(Made, TEXT("Caption"));
	UE::CoreUObject::AddScriptProperty<TObjectPtr<UStampedThing>>(Made, TEXT("Buddy"));
	UE::CoreUObject::AddScriptProperty<TArray<int32>>(Made, TEXT("Numbers"));
	ASSERT_TRUE(UE::CoreUObject::SetScriptDefault(Made, TEXT("Count"), TEXT("9")));
	const std::filesystem::path File = Root / "Tests" / "Saved.json";
	ASSERT_TRUE(UE::CoreUObject::SavePackage(Package, UTF8_TO_TCHAR(File.string().c_str())));
	// Moves the class out of the package under another name, so that the load below cannot find it
	// in memory by its old path and has to read the file.
	ASSERT_TRUE(Made->Rename(TEXT("BP_Saved_C_Made"), GetTransientPackage()));
	CollectGarbage();
	UClass* Loaded = LoadObject<UClass>(nullptr, TEXT("/Game/Tests/Saved.BP_Saved_C"));
	FPackageName::UnRegisterMountPoint(TEXT("/Game/"), FString((Root.string() + "/").c_str()));
	std::filesystem::remove_all(Root);
	ASSERT_NE(Loaded, nullptr);
	// Two distinct class objects show that Loaded was built from the file.
	EXPECT_NE(Loaded, Made);
	const FProperty* Count = Loaded->FindPropertyByName(TEXT("Count"));
	ASSERT_NE(Count, nullptr);
	EXPECT_TRUE(Count->HasAnyPropertyFlags(CPF_Edit));
	EXPECT_NE(CastField<FTextProperty>(Loaded->FindPropertyByName(TEXT("Caption"))), nullptr);
	const FObjectPropertyBase* Buddy = CastField<FObjectPropertyBase>(Loaded->FindPropertyByName(TEXT("Buddy")));
	ASSERT_NE(Buddy, nullptr);
	EXPECT_EQ(Buddy->PropertyClass, UStampedThing::StaticClass());
	// An array member is of a type a package does not describe: it is left out with a log line.
	EXPECT_EQ(Loaded->FindPropertyByName(TEXT("Numbers")), nullptr);
	UObject* Object = NewObject<UStampedThing>(nullptr, Loaded);
	EXPECT_EQ(*Count->ContainerPtrToValuePtr<int32>(Object), 9);
}

// A package's script class and its default object, as the package's own top-level objects.
FString ScriptDefaultsTests_TopLevel(UPackage* Package)
{
	TArray<UObject*> Top;
	// The false leaves out nested objects, so only those directly in the package are listed.
	GetObjectsWithOuter(Package, Top, false);
	FString Result;
	for (UObject* Object : Top)
	{
		// Gives names parted by commas, with default objects marked, such as
		// "BP_Once_C,Default__BP_Once_C(CDO)". An empty package gives an empty string.
		Result += (Result.IsEmpty() ? TEXT("") : TEXT(",")) + Object->GetName() + (Object->HasAnyFlags(RF_ClassDefaultObject) ? TEXT("(CDO)") : TEXT(""));
	}
	return Result;
}

TEST(ScriptDefaults, AScriptClassKeepsOneDefaultObjectThroughSaveMoveAndLoad)
{
	const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("script-cdo-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Root / "Tests");
	const FString Mount = FString((Root.string() + "/").c_str());
	FPackageName::RegisterMountPoint(TEXT("/Game/"), Mount);

	UPackage* Package = CreatePackage(TEXT("/Game/Tests/Once"));
	UClass* Made = UE::CoreUObject::CreateScriptClass(UStampedThing::StaticClass(), TEXT("BP_Once_C"), Package);
	ASSERT_NE(Made, nullptr);
	UE::CoreUObject::AddScriptProperty<int32>(Made, TEXT("Count"));
	ASSERT_TRUE(UE::CoreUObject::SetScriptDefault(Made, TEXT("Count"), TEXT("3")));
	// Asking for the default object before the save makes sure there is one that the save could
	// wrongly write out as an entry of its own.
	UObject* MadeDefaults = Made->GetDefaultObject();
	const std::filesystem::path File = Root / "Tests" / "Once.json";
	ASSERT_TRUE(UE::CoreUObject::SavePackage(Package, UTF8_TO_TCHAR(File.string().c_str())));
	// The temporary ifstream lives until the string is built, because both iterators are used
	// within the same full expression.
	std::string Text((std::istreambuf_iterator<char>(std::ifstream(File).rdbuf())), std::istreambuf_iterator<char>());
	EXPECT_EQ(Text.find("Default__"), std::string::npos) << Text;

	// The default object moves with its class and takes the class's new name.
	ASSERT_TRUE(Made->Rename(TEXT("BP_Once_C_Made"), GetTransientPackage()));
	EXPECT_EQ(MadeDefaults->GetOuter(), GetTransientPackage());
	EXPECT_EQ(MadeDefaults->GetName(), TEXT("Default__BP_Once_C_Made"));
	EXPECT_EQ(ScriptDefaultsTests_TopLevel(Package), FString());
	// The emptied package may go with the collection: the load makes the one it needs.
	CollectGarbage();

	UClass* Loaded = LoadObject<UClass>(nullptr, TEXT("/Game/Tests/Once.BP_Once_C"));
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(ScriptDefaultsTests_TopLevel(Loaded->GetOutermost()), TEXT("BP_Once_C,Default__BP_Once_C(CDO)"));
	// The default object found by its path has to be the very one the class hands out, not merely
	// one with the same name.
	EXPECT_EQ(StaticFindObject(nullptr, nullptr, TEXT("/Game/Tests/Once.Default__BP_Once_C")), Loaded->GetDefaultObject());

	// A file that still lists the default object as an object of its own loads without a second one.
	std::ofstream(Root / "Tests" / "Listed.json") << R"({"Objects": [{"Name": "BP_Listed_C", "ParentClass": "/Script/CoreUObjectTests.StampedThing"},
		{"Class": "/Game/Tests/Listed.BP_Listed_C", "Name": "Default__BP_Listed_C"}]})";
	UClass* Listed = LoadObject<UClass>(nullptr, TEXT("/Game/Tests/Listed.BP_Listed_C"));
	ASSERT_NE(Listed, nullptr);
	// Asks for the default object after the load, so that if the listed entry had not become the
	// class's own, a second one would be made here and appear in the list below.
	Listed->GetDefaultObject();
	EXPECT_EQ(ScriptDefaultsTests_TopLevel(Listed->GetOutermost()), TEXT("BP_Listed_C,Default__BP_Listed_C(CDO)"));

	FPackageName::UnRegisterMountPoint(TEXT("/Game/"), Mount);
	std::filesystem::remove_all(Root);
}

TEST(ScriptDefaults, MapsKeyedByClassRoundTripAsText)
{
	UStampedThing* A = NewObject<UStampedThing>();
	A->ByClass.Add(UStampedThing::StaticClass(), TEXT("self"));
	A->ByClass.Add(UObject::StaticClass(), TEXT("base"));
	const FProperty* Property = UStampedThing::StaticClass()->FindPropertyByName(TEXT("ByClass"));
	ASSERT_NE(Property, nullptr);
	FString Text;
	Property->ExportText_InContainer(0, Text, A, nullptr, nullptr, PPF_None);
	UStampedThing* B = NewObject<UStampedThing>();
	// A null result means the text could not be parsed. B starts with an empty map, so whatever it
	// holds afterwards came from the text.
	ASSERT_NE(Property->ImportText_InContainer(*Text, B, B, PPF_None), nullptr) << TCHAR_TO_UTF8(*Text);
	ASSERT_EQ(B->ByClass.Num(), 2) << TCHAR_TO_UTF8(*Text);
	EXPECT_EQ(B->ByClass[UStampedThing::StaticClass()], TEXT("self"));
	EXPECT_TRUE(B->ByClass.Contains(UObject::StaticClass()));
	// A class name that did not resolve on import could end up as a null key, which the count of 2
	// alone would not reveal.
	EXPECT_FALSE(B->ByClass.Contains(nullptr));
}

TEST(WildcardValue, TellsTypesApartByTheirProperties)
{
	// Single and Double hold the same number, so only the type can make a read succeed or fail.
	const float Single = 1.5f;
	const double Double = 1.5;
	const int32 Whole = 3;
	const TArray<FString> Strings{TEXT("a")};
	const TArray<FText> Texts{FText::FromString(TEXT("a"))};
	const FIntPoint Point(1, 2);
	const FIntVector Vector(1, 2, 3);

	EXPECT_EQ(*FWildcardValue::Of(Single).GetIf<float>(), 1.5f);
	EXPECT_EQ(FWildcardValue::Of(Double).GetIf<float>(), nullptr);
	EXPECT_EQ(FWildcardValue::Of(Single).GetIf<double>(), nullptr);
	// Nothing is converted: an int32 is not widened to int64, nor read as uint32 although the two
	// have the same size.
	EXPECT_EQ(FWildcardValue::Of(Whole).GetIf<int64>(), nullptr);
	EXPECT_EQ(FWildcardValue::Of(Whole).GetIf<uint32>(), nullptr);
	EXPECT_EQ(*FWildcardValue::Of(Whole).GetIf<int32>(), 3);
	// Arrays have to agree in their element type as well, even where both hold the same single
	// letter.
	EXPECT_EQ(FWildcardValue::Of(Strings).GetIf<TArray<FText>>(), nullptr);
	EXPECT_EQ(FWildcardValue::Of(Texts).GetIf<TArray<FString>>(), nullptr);
	EXPECT_EQ(FWildcardValue::Of(Texts).GetIf<TArray<FText>>()->Num(), 1);
	EXPECT_EQ(*FWildcardValue::Of(Point).GetIf<FIntPoint>(), Point);
	// FIntVector begins with the same two integers as Point, yet a struct is only read as its own
	// type.
	EXPECT_EQ(FWildcardValue::Of(Vector).GetIf<FIntPoint>(), nullptr);
	EXPECT_EQ(FWildcardValue().GetIf<int32>(), nullptr);

	// A value described by a reflected field of an object reads the same way.
	UStampedThing* Thing = NewObject<UStampedThing>();
	Thing->Title = TEXT("t");
	const FProperty* Title = UStampedThing::StaticClass()->FindPropertyByName(TEXT("Title"));
	// Pairs the property with the address of Title inside Thing, where the earlier values took
	// their type from the C++ argument.
	const FWildcardValue FromField(Title, Title->ContainerPtrToValuePtr<void>(Thing));
	EXPECT_EQ(*FromField.GetIf<FString>(), TEXT("t"));
	EXPECT_EQ(FromField.GetIf<FName>(), nullptr);
}
