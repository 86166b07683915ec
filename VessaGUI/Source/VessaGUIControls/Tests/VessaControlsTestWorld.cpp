/*
 * Builds and tears down the engine, game instance, world and default assets that control tests run
 * in, and makes textures, archetype widgets and designed classes for them. SetUp puts the defaults
 * into the shared settings object before the world exists; StartTree then brings widgets under
 * Root to life. The journal is one process-wide list that controls and script overrides write to.
 */
#include "VessaControlsTestWorld.h"

#include "Geometry/VessaUIDataTextureResource.h"
#include "Library/VessaUIUtils.h"
#include "RenderingThread.h"

namespace VessaControlsTests
{
TArray<FString>& Journal()
{
	// Outlives each test, which is why SetUp empties it.
	static TArray<FString> Lines;
	return Lines;
}

UTexture2D* MakeTexture(int32 Width, int32 Height)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(Width, Height, PF_B8G8R8A8);
	FColor* Texels = static_cast<FColor*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	for (int32 Index = 0; Index < Width * Height; ++Index)
	{
		Texels[Index] = FColor(255, 255, 255, 255);
	}
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	// Comes after the fill and the unlock, so the render resource is created from the white
	// texels.
	Texture->UpdateResource();
	return Texture;
}

UVessaWidget* MakeArchetypeWidget(UObject* Outer, const TCHAR* DisplayName, UVessaWidget* Parent, UClass* Class)
{
	// The display name doubles as the object name, so it has to be unique within Outer. In
	// MakeDesignedClass every widget shares the tree as its outer, which rules out a child called
	// Root.
	UVessaWidget* Widget = NewObject<UVessaWidget>(Outer, Class ? Class : UVessaWidget::StaticClass(), FName(DisplayName), RF_ArchetypeObject);
	Widget->SetDisplayName(DisplayName);
	if (Parent)
	{
		Widget->SetParentBeforeAwake(Parent);
	}
	return Widget;
}

UVessaWidgetGeneratedClass* MakeDesignedClass(const TCHAR* Name, UClass* Parent, std::initializer_list<const TCHAR*> Children)
{
	// The cast holds because the last argument asks for a class object of this very type.
	UVessaWidgetGeneratedClass* Class = static_cast<UVessaWidgetGeneratedClass*>(
		UE::CoreUObject::CreateScriptClass(Parent, Name, nullptr, UVessaWidgetGeneratedClass::StaticClass()));
	UVessaWidgetTree* Tree = NewObject<UVessaWidgetTree>(Class, FName(TEXT("WidgetTree")), RF_ArchetypeObject);
	Class->WidgetTree = Tree;
	UVessaWidget* TreeRoot = MakeArchetypeWidget(Tree, TEXT("Root"), nullptr);
	Tree->RootWidget = TreeRoot;
	for (const TCHAR* Child : Children)
	{
		MakeArchetypeWidget(Tree, Child, TreeRoot);
	}
	return Class;
}

void RecordScriptEvents(UClass* Class)
{
	for (const TCHAR* Event : {TEXT("OnInitialized"), TEXT("OnControlReady")})
	{
		// Captured by value below, as the event fires long after this loop variable is gone.
		const FString EventName(Event);
		UE::CoreUObject::OverrideEvent(Class, FName(Event), [EventName](UObject* Object, UFunction*, void*) {
			// Unchecked cast: the class given to RecordScriptEvents must derive from
			// UVessaUIControl.
			const UVessaUIControl* Control = static_cast<UVessaUIControl*>(Object);
			Journal().Add(FString::Printf(TEXT("%s:%s"), *EventName, *Control->GetDisplayName()));
		});
	}
}
}

void FControlsWorld::SetUp()
{
	VessaControlsTests::Journal().Reset();
	Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
	// The fixture's raw pointers do not keep objects from garbage collection; the root set does
	// until TearDown.
	Engine->AddToRoot();
	Engine->Init();
	GEngine = Engine;
	White = NewObject<UVessaUISpriteData>(GetTransientPackage());
	White->SpriteTexture = VessaControlsTests::MakeTexture(4, 4);
	White->SpriteInfo.Width = 4;
	White->SpriteInfo.Height = 4;
	White->AddToRoot();
	WhiteTexture = VessaControlsTests::MakeTexture(2, 2);
	WhiteTexture->AddToRoot();
	BlockData = NewObject<UVessaRectBlockData>(GetTransientPackage());
	BlockData->AddToRoot();
	UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
	Settings->DefaultWhiteSolidSprite = White;
	Settings->DefaultWhiteSolidTexture = WhiteTexture;
	Settings->DefaultRectBlockData = BlockData;
	Settings->DefaultStyleSheet = nullptr;

	GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
	GameInstance->AddToRoot();
	GameInstance->Init();
	World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
	World->AddToRoot();
	GameInstance->SetWorld(World);
	World->BeginPlay();

	Root = NewObject<UVessaWidget>(World);
	Root->SetDisplayName(TEXT("Root"));
	Root->AddCanvasComponent();
	Root->SetWidth(800.0f);
	Root->SetHeight(600.0f);
}

void FControlsWorld::StartTree()
{
	// Registration covers the whole tree before the first Start. The widgets are gathered in a
	// local array, so a Start that adds children does not disturb the loop. MakeControl runs this
	// for every control, so widgets from earlier calls that are still under Root receive Start
	// again.
	UVessaWidget::RegisterHierarchy(Root);
	TArray<UVessaWidget*> All;
	Root->CollectDescendants(All, true);
	for (UVessaWidget* Widget : All)
	{
		Widget->Start();
	}
}

void FControlsWorld::TearDown()
{
	UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
	// The settings object is shared by all tests and must not keep pointing at assets released
	// below.
	Settings->DefaultWhiteSolidSprite = nullptr;
	Settings->DefaultWhiteSolidTexture = nullptr;
	Settings->DefaultRectBlockData = nullptr;
	Settings->DefaultStyleSheet = nullptr;
	World->DestroyWorld(false);
	World->RemoveFromRoot();
	GameInstance->Shutdown();
	GameInstance->RemoveFromRoot();
	for (UObject* Default : {static_cast<UObject*>(White), static_cast<UObject*>(WhiteTexture), static_cast<UObject*>(BlockData)})
	{
		Default->RemoveFromRoot();
		Default->MarkAsGarbage();
	}
	// The plug-in's caches let go of the dead defaults before a later collection frees them.
	UVessaUISpriteData::GetDefaultWhiteSolid();
	FVessaUIUtils::GetDefaultWhiteTexture();
	// Lets queued render commands finish before the engine shuts down.
	FlushRenderingCommands();
	Engine->PreExit();
	Engine->RemoveFromRoot();
	GEngine = nullptr;
}
