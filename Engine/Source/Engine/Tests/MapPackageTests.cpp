// A map whose package places actors: loading it spawns them, with their components' values,
// into the new world before the players log in; a package that does not load keeps the old world.
#include "Components/SceneComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/PlayerController.h"
#include "Misc/PackageName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

// The two properties cover two kinds of loaded value: plain text, and a reference that the map
// writes as an object path and that must end up on a component of the same spawned actor.
class UTestPlacedComponent : public USceneComponent
{
	UCLASS_BODY(UTestPlacedComponent, USceneComponent, EngineTests)

public:
	UPROPERTY(Colour)
	FString Colour;
	UPROPERTY(Sibling)
	TObjectPtr<USceneComponent> Sibling;
};

// Both components are made in the constructor, so a map entry only has to override what differs.
// Yard gives no attachment for the lamp, yet the test expects Lamp under Body, which comes from
// here.
class ATestPlacedActor : public AActor
{
	UCLASS_BODY(ATestPlacedActor, AActor, EngineTests)

public:
	ATestPlacedActor()
	{
		// The names "Body" and "Lamp" are also the SubObjects names in Yard and part of its
		// Sibling path. Renaming one here means renaming it there too.
		Body = CreateDefaultSubobject<UTestPlacedComponent>(TEXT("Body"));
		// With Body as root, its RelativeLocation is the actor's location, so the package's 100,
		// 20, -5 can be checked through GetActorLocation.
		SetRootComponent(Body);
		Lamp = CreateDefaultSubobject<UTestPlacedComponent>(TEXT("Lamp"));
		Lamp->SetupAttachment(Body);
	}
	void BeginPlay() override
	{
		Super::BeginPlay();
		// The label and colour are read at this moment, so an entry such as "BeginPlay gate red"
		// proves the package's values were in place before play began.
		Seen.Add(FString::Printf(TEXT("BeginPlay %s %s"), *Label, *Body->Colour));
	}

	// Shared by every instance and kept across worlds, so entries pile up until SetUp resets them.
	static TArray<FString> Seen;
	UPROPERTY(Label)
	FString Label;
	UPROPERTY(Body)
	TObjectPtr<UTestPlacedComponent> Body;
	UPROPERTY(Lamp)
	TObjectPtr<UTestPlacedComponent> Lamp;
};
TArray<FString> ATestPlacedActor::Seen;

namespace
{
class MapPackageTest : public testing::Test
{
protected:
	void SetUp() override
	{
		ATestPlacedActor::Seen.Reset();
		// The process id keeps parallel runs apart. Tests within one process reuse the same
		// folder, so each relies on TearDown having emptied it.
		Root = std::filesystem::temp_directory_path() / ("map-package-" + std::to_string(::getpid()));
		std::filesystem::create_directories(Root / "Maps");
		Mount = FString(Root.string().c_str()) + TEXT("/");
		FPackageName::RegisterMountPoint(TEXT("/MapTests/"), Mount);
		Engine = NewObject<UEngine>(GetTransientPackage(), UGameEngine::StaticClass());
		// The fixture's raw pointer is invisible to the garbage collector, so the root set is what
		// keeps the engine alive between here and TearDown.
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
	}
	void TearDown() override
	{
		// The engine shuts down while still rooted. Only after it is unrooted and GEngine is
		// cleared can the collection below reclaim it, and the mount and its files go last.
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
		CollectGarbage();
		FPackageName::UnRegisterMountPoint(TEXT("/MapTests/"), Mount);
		std::filesystem::remove_all(Root);
	}
	// The stream is a temporary, so the file is flushed and closed when the statement ends and can
	// be loaded straight afterwards.
	void Write(const char* Name, const char* Text) { std::ofstream(Root / "Maps" / Name) << Text; }
	ATestPlacedActor* Find(UWorld* World, const TCHAR* Name)
	{
		for (TActorIterator<ATestPlacedActor> It(World); It; ++It)
			if (It->GetName() == Name) return *It;
		return nullptr;
	}

	std::filesystem::path Root;
	FString Mount;
	UEngine* Engine = nullptr;
};

// Gate sets values on both components, and its Body refers to Lamp before Lamp's own entry
// appears. Well lists no SubObjects, so its components keep the constructor's state and an empty
// Colour.
const char* const Yard = R"({
	"Objects": [
		{
			"Class": "/Script/EngineTests.TestPlacedActor",
			"Name": "Gate",
			"Properties": { "Label": "gate" },
			"SubObjects": [
				{
					"Class": "/Script/EngineTests.TestPlacedComponent",
					"Name": "Body",
					"Properties": {
						"Colour": "red",
						"RelativeLocation": { "X": 100, "Y": 20, "Z": -5 },
						"Sibling": "/MapTests/Maps/Yard.Gate:Lamp"
					}
				},
				{
					"Class": "/Script/EngineTests.TestPlacedComponent",
					"Name": "Lamp",
					"Properties": { "Colour": "amber" }
				}
			]
		},
		{
			"Class": "/Script/EngineTests.TestPlacedActor",
			"Name": "Well",
			"Properties": { "Label": "well" }
		}
	]
})";
} // namespace

TEST_F(MapPackageTest, TheLevelsActorsArriveWithTheirValuesBeforeThePlayers)
{
	Write("Yard.json", Yard);
	TArray<FString> AtLogin;
	const FDelegateHandle H = FGameModeEvents::GameModePostLoginEvent.AddLambda([&](AGameModeBase* Mode, APlayerController*) {
		for (TActorIterator<ATestPlacedActor> It(Mode->GetWorld()); It; ++It) AtLogin.Add(It->Label);
	});
	FString Error;
	const bool bStarted = Engine->Start(FURL(TEXT("/MapTests/Maps/Yard")), false, Error);
	// Removed before the first assertion that can leave the test: the event is static and the
	// lambda holds a reference to the local AtLogin.
	FGameModeEvents::GameModePostLoginEvent.Remove(H);
	ASSERT_TRUE(bStarted) << TCHAR_TO_UTF8(*Error);
	UWorld* World = Engine->GetGameInstance()->GetWorld();
	EXPECT_EQ(World->GetMapName(), FString(TEXT("Yard")));
	// Labels present at login show that the actors were already spawned and filled in; the order
	// is that of the package's Objects.
	EXPECT_EQ(AtLogin, TArray<FString>({TEXT("gate"), TEXT("well")}));

	ATestPlacedActor* Gate = Find(World, TEXT("Gate"));
	ASSERT_NE(Gate, nullptr);
	EXPECT_EQ(Gate->GetWorld(), World);
	EXPECT_EQ(Gate->Body->Colour, TEXT("red"));
	EXPECT_EQ(Gate->Lamp->Colour, TEXT("amber"));
	EXPECT_EQ(Gate->GetActorLocation(), FVector(100, 20, -5));
	// The reference between its components points at its own lamp, not at the package's.
	EXPECT_EQ(Gate->Body->Sibling.Get(), Gate->Lamp.Get());
	EXPECT_EQ(Gate->Lamp->GetAttachParent(), Gate->Body.Get());
	EXPECT_TRUE(Gate->Body->IsRegistered());
	EXPECT_TRUE(Gate->HasActorBegunPlay());
	// The entry for Well ends in a space because the format puts one before the Colour, which is
	// empty there. This must be checked before the second load adds its own entries.
	EXPECT_EQ(ATestPlacedActor::Seen, TArray<FString>({TEXT("BeginPlay gate red"), TEXT("BeginPlay well ")}));

	// Loaded again, the map places fresh copies; the written actors stay as written.
	FWorldContext* Context = Engine->GetWorldContexts()[0];
	ASSERT_TRUE(Engine->LoadMap(*Context, FURL(TEXT("/MapTests/Maps/Yard")), Error)) << TCHAR_TO_UTF8(*Error);
	ATestPlacedActor* Again = Find(Context->World(), TEXT("Gate"));
	ASSERT_NE(Again, nullptr);
	// Gate belonged to the world just replaced, so only its address is compared.
	EXPECT_NE(Again, Gate);
	EXPECT_EQ(Again->Body->Colour, TEXT("red"));
	EXPECT_EQ(Again->Body->Sibling.Get(), Again->Lamp.Get());
}

TEST_F(MapPackageTest, AMapPackageThatDoesNotLoadKeepsTheWorldThatWas)
{
	FString Error;
	ASSERT_TRUE(Engine->Start(FURL(TEXT("/Game/Maps/Empty")), false, Error)) << "a project's map without a package is an empty level";
	FWorldContext* Context = Engine->GetWorldContexts()[0];
	UWorld* Before = Context->World();
	EXPECT_EQ(Before->GetMapName(), FString(TEXT("Empty")));

	// This is well-formed JSON in a file that exists, so the failure comes from the unknown class
	// and not from parsing or a missing package.
	Write("Broken.json", "{ \"Objects\": [ { \"Class\": \"/Script/EngineTests.NoSuchActor\", \"Name\": \"Gate\" } ] }");
	EXPECT_FALSE(Engine->LoadMap(*Context, FURL(TEXT("/MapTests/Maps/Broken")), Error));
	EXPECT_TRUE(Error.Contains(TEXT("/MapTests/Maps/Broken"))) << TCHAR_TO_UTF8(*Error);
	EXPECT_EQ(Context->World(), Before);
	EXPECT_NE(Engine->GetGameInstance()->GetFirstLocalPlayerController(), nullptr) << "the player stays in the old world";
}

// Outside the project's own content a map is what its package holds: a name with no package is
// told, by its name, and neither taken for an empty level nor let go of the world that was.
TEST_F(MapPackageTest, AMapOutsideTheProjectThatNamesNoPackageIsAnError)
{
	FString Error;
	// Start succeeds and still fills Error: the text about the requested map is checked below,
	// next to the world that was opened in its place.
	ASSERT_TRUE(Engine->Start(FURL(TEXT("/MapTests/Maps/Missing")), false, Error)) << "the run opens the default map instead: " << TCHAR_TO_UTF8(*Error);
	FWorldContext* Context = Engine->GetWorldContexts()[0];
	UWorld* Entry = Context->World();
	ASSERT_NE(Entry, nullptr);
	EXPECT_EQ(Entry->GetMapName(), FString(TEXT("Entry")));
	EXPECT_TRUE(Error.Contains(TEXT("/MapTests/Maps/Missing"))) << TCHAR_TO_UTF8(*Error);

	// The lookup fails in two ways: the first path has a registered root but no file, the second
	// has a root that was never registered.
	for (const TCHAR* Map : {TEXT("/MapTests/Maps/Missing"), TEXT("/NotMounted/Maps/Missing")})
	{
		// Start's message already names the first map, so without this reset the Contains check
		// could pass on old text.
		Error.Reset();
		EXPECT_FALSE(Engine->LoadMap(*Context, FURL(Map), Error)) << TCHAR_TO_UTF8(Map);
		EXPECT_TRUE(Error.Contains(Map)) << TCHAR_TO_UTF8(*Error);
		EXPECT_EQ(Context->World(), Entry) << TCHAR_TO_UTF8(Map);
	}
}
