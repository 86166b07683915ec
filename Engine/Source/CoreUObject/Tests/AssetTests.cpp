/*
 * Exercises JSON packages from disk to live objects and back: loading by soft path, saving,
 * damaged input, PostLoad order and asynchronous requests. Tests that need files create an
 * FContentDir, which mounts a temporary directory as /Game/, write package text into it and then
 * load by object path. Asynchronous requests advance only as the test calls ProcessAsyncLoading(),
 * so the number of calls before each check is part of what is tested.
 */
#include "ExampleClasses.h"
#include "Engine/StreamableManager.h"
#include "Misc/FileHelper.h"
#include "Misc/PackageName.h"
#include "UObject/SavePackage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// A package as the saver writes it: only values that differ from the class defaults, inner
// objects nested, references by path.
const char* const SamplePackage = R"({
	"Objects": [
		{
			"Class": "/Script/CoreUObjectTests.ExampleWidget",
			"Name": "Sample",
			"Properties":
			{
				"Title": "Sample title",
				"Width": 2.5,
				"Records": [
					{
						"Count": 3,
						"Label": "first",
						"Shape": "Square",
						"Target": "/Game/Tests/Sample.Sample:Child"
					}
				],
				"Children": [
					"/Game/Tests/Sample.Sample:Child"
				],
				"Named": [
					[
						"self",
						"/Game/Tests/Sample.Sample"
					]
				]
			},
			"SubObjects": [
				{
					"Class": "/Script/CoreUObjectTests.ExampleWidget",
					"Name": "Child",
					"Properties":
					{
						"Title": "child"
					}
				}
			]
		}
	]
}
)";

// Owns the temporary content directory and its /Game/ mount for one test. Declare it before
// anything that loads from /Game/; its destructor removes both the mount and the files.
struct FContentDir
{
	FContentDir()
	{
		// The process id keeps test runs in parallel processes apart. Within one process the name
		// repeats, so two instances must not be alive together.
		Root = std::filesystem::temp_directory_path() / ("coreuobject-content-" + std::to_string(::getpid()));
		std::filesystem::create_directories(Root / "Tests");
		// Appending an empty component gives the root a trailing separator, so the mounted
		// directory ends in a slash just as /Game/ does. The destructor passes the same pair.
		FPackageName::RegisterMountPoint(TEXT("/Game/"), Path(""));
	}
	~FContentDir()
	{
		FPackageName::UnRegisterMountPoint(TEXT("/Game/"), Path(""));
		std::filesystem::remove_all(Root);
	}
	FString Path(const char* Sub) const { return FString((Root / Sub).string().c_str()); }
	// Binary mode prevents newline translation, which the byte comparison after saving relies on.
	// The temporary stream closes at the end of the statement, so the text is on disk before a
	// load starts.
	void Write(const char* Sub, const char* Text) const { std::ofstream(Root / Sub, std::ios::binary) << Text; }
	std::string Read(const char* Sub) const
	{
		std::ifstream In(Root / Sub, std::ios::binary);
		std::stringstream S;
		S << In.rdbuf();
		return S.str();
	}
	std::filesystem::path Root;
};

// Copies Title during PostLoad, so a test can tell whether the properties were already filled in
// at that moment.
class UExampleLoaded : public UExampleWidget
{
	UCLASS_BODY(UExampleLoaded, UExampleWidget, CoreUObjectTests)
public:
	void PostLoad() override
	{
		Super::PostLoad();
		LoadedTitle = Title;
	}
	FString LoadedTitle;
};
}

TEST(AssetTests, PackageLoadsThroughSoftPathAndSavesBackByteEqual)
{
	FContentDir Content;
	Content.Write("Tests/Sample.json", SamplePackage);
	TSoftObjectPtr<UExampleWidget> Soft(FSoftObjectPath(TEXT("/Game/Tests/Sample.Sample")));
	// The path is set but nothing is loaded yet: pending, and Get() does not trigger a load.
	EXPECT_TRUE(Soft.IsPending());
	EXPECT_EQ(Soft.Get(), nullptr);
	UExampleWidget* Sample = Soft.LoadSynchronous();
	ASSERT_NE(Sample, nullptr);
	EXPECT_EQ(Sample->Title, FString(TEXT("Sample title")));
	EXPECT_FLOAT_EQ(Sample->Width, 2.5f);
	// Exactly one call shows that Width was applied through its setter and not applied twice.
	EXPECT_EQ(Sample->SetWidthCalls, 1);
	ASSERT_EQ(Sample->Children.Num(), 1);
	UExampleWidget* Child = Sample->Children[0];
	EXPECT_EQ(Child->GetOuter(), Sample);
	EXPECT_EQ(Child->Title, FString(TEXT("child")));
	// Child is described under SubObjects, after the Properties that name it, so this reference
	// must resolve to an object that appears later in the text.
	EXPECT_EQ(Sample->Records[0].Target, Child);
	EXPECT_EQ(Sample->Records[0].Shape, EExampleShape::Square);
	EXPECT_EQ(Sample->Named[TEXT("self")], Sample);
	EXPECT_TRUE(Sample->HasAnyFlags(RF_WasLoaded));
	EXPECT_EQ(Soft.Get(), Sample);

	ASSERT_TRUE(UE::CoreUObject::SavePackage(Sample->GetOutermost(), *Content.Path("Tests/Saved.json")));
	// Property order, tabs and the final newline all count here. A change to the saver's layout
	// needs the same change in SamplePackage.
	EXPECT_EQ(Content.Read("Tests/Saved.json"), std::string(SamplePackage));
}

TEST(AssetTests, MissingAndDamagedPackagesGiveNull)
{
	FContentDir Content;
	// Two kinds of damage: well-formed JSON naming an unknown class, and text that is not JSON at
	// all.
	Content.Write("Tests/Broken.json", "{ \"Objects\": [ { \"Class\": \"/Script/CoreUObjectTests.NoSuchClass\", \"Name\": \"Broken\" } ] }");
	Content.Write("Tests/NotJson.json", "Objects: none");
	EXPECT_EQ(TSoftObjectPtr<UExampleWidget>(FSoftObjectPath(TEXT("/Game/Tests/Missing.Missing"))).LoadSynchronous(), nullptr);
	EXPECT_EQ(LoadObject<UExampleWidget>(nullptr, TEXT("/Game/Tests/Broken.Broken")), nullptr);
	EXPECT_EQ(LoadObject<UExampleWidget>(nullptr, TEXT("/Game/Tests/NotJson.NotJson")), nullptr);
	// A path that climbs out of the mount with dot segments must give null too.
	EXPECT_EQ(LoadObject<UExampleWidget>(nullptr, TEXT("/Game/../../etc/passwd.passwd")), nullptr);
	EXPECT_TRUE(TSoftObjectPtr<UExampleWidget>().IsNull());
}

TEST(AssetTests, PostLoadRunsAfterPropertiesAndNativeClassesResolve)
{
	FContentDir Content;
	// One good value sits beside an unknown property and a Width of the wrong type. Neither bad
	// entry may fail the load: Title still arrives and Width reads 0.
	Content.Write("Tests/Loaded.json", R"({ "Objects": [ { "Class": "/Script/CoreUObjectTests.ExampleLoaded", "Name": "Loaded",
		"Properties": { "Title": "ready", "NoSuchProperty": 1, "Width": "not a number" } } ] })");
	UExampleLoaded* Loaded = LoadObject<UExampleLoaded>(nullptr, TEXT("/Game/Tests/Loaded.Loaded"));
	ASSERT_NE(Loaded, nullptr);
	EXPECT_EQ(Loaded->LoadedTitle, FString(TEXT("ready")));
	EXPECT_FLOAT_EQ(Loaded->Width, 0.f);
	EXPECT_EQ(TSoftClassPtr<UExampleWidget>(FSoftObjectPath(TEXT("/Script/CoreUObjectTests.ExampleLoaded"))).LoadSynchronous(), UExampleLoaded::StaticClass());
	// The class exists but is not a UExampleButton, so the typed soft pointer gives null.
	EXPECT_EQ(TSoftClassPtr<UExampleButton>(FSoftObjectPath(TEXT("/Script/CoreUObjectTests.ExampleLoaded"))).LoadSynchronous(), nullptr);
}

TEST(AssetTests, AsyncLoadOfNothingGivesNoHandleAndNoCallback)
{
	FStreamableManager Manager;
	int32 Calls = 0;
	const auto Count = [&Calls] { ++Calls; };
	EXPECT_EQ(Manager.RequestAsyncLoad(TArray<FSoftObjectPath>(), FStreamableDelegate::CreateLambda(Count)), nullptr);
	EXPECT_EQ(Manager.RequestAsyncLoad(FSoftObjectPath(), FStreamableDelegate::CreateLambda(Count)), nullptr);
	// Two passes, because a real request calls back on the second one; a single pass would prove
	// nothing.
	ProcessAsyncLoading();
	ProcessAsyncLoading();
	EXPECT_EQ(Calls, 0);
}

TEST(AssetTests, AsyncLoadCallsBackInALaterFrameUnlessCancelled)
{
	FContentDir Content;
	Content.Write("Tests/Async.json", R"({ "Objects": [ { "Class": "/Script/CoreUObjectTests.ExampleWidget", "Name": "Async" } ] })");
	FStreamableManager Manager;
	int32 Calls = 0;
	int32 CancelledCalls = 0;
	TSharedPtr<FStreamableHandle> Handle = Manager.RequestAsyncLoad(FSoftObjectPath(TEXT("/Game/Tests/Async.Async")),
		FStreamableDelegate::CreateLambda([&Calls] { ++Calls; }));
	// A second request for the same asset. Cancelling it must silence its own callback and leave
	// the first request running.
	TSharedPtr<FStreamableHandle> Cancelled = Manager.RequestAsyncLoad(FSoftObjectPath(TEXT("/Game/Tests/Async.Async")),
		FStreamableDelegate::CreateLambda([&CancelledCalls] { ++CancelledCalls; }));
	Cancelled->CancelHandle();
	EXPECT_EQ(Calls, 0);
	ProcessAsyncLoading();
	// The first pass must not call back yet; the delegate runs in the second.
	EXPECT_EQ(Calls, 0);
	ProcessAsyncLoading();
	EXPECT_EQ(Calls, 1);
	EXPECT_TRUE(Handle->HasLoadCompleted());
	ASSERT_NE(Handle->GetLoadedAsset(), nullptr);
	EXPECT_EQ(Handle->GetLoadedAsset()->GetName(), FString(TEXT("Async")));
	// The handle keeps what it loaded.
	CollectGarbage();
	EXPECT_TRUE(IsValid(Handle->GetLoadedAsset()));
	// Another pass after completion must not repeat the callback.
	ProcessAsyncLoading();
	EXPECT_EQ(Calls, 1);
	EXPECT_EQ(CancelledCalls, 0);
	EXPECT_TRUE(Cancelled->WasCanceled());
}
