// The samples' native halves in a real game world: the module's package, the dialog's records, the
// showcase's demo model and modal round trip, and the gallery's event log.
#include "Assets/VessaUISpriteData.h"
#include "Controls/VessaDropdown.h"
#include "Controls/VessaRingMenu.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaScriptPackages.h"
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "Engine/World.h"
#include "Library/VessaUIUtils.h"
#include "Modules/ModuleManager.h"
#include "RenderingThread.h"
#include "Shapes/VessaRectBlock.h"
#include "UObject/ScriptClass.h"
#include "UserWidget/VessaWidgetGeneratedClass.h"
#include "UserWidget/VessaWidgetTree.h"
#include "VessaGUISamplesModule.h"
#include "VessaUIControlsGalleryPanel.h"
#include "VessaUIModalSubsystem.h"
#include "VessaUIShowcaseDialog.h"
#include "VessaUIShowcasePanel.h"
#include "VessaUIShowcaseTrack.h"

#include <gtest/gtest.h>

namespace VessaGUISamplesTests
{
// The panels are abstract: screens derive from them. These stand in for those screens.
class UShowcaseScreen : public UVessaUIShowcasePanel
{
	UCLASS_BODY(UShowcaseScreen, UVessaUIShowcasePanel, VessaGUISamplesTests)
};

class UGalleryScreen : public UVessaUIControlsGalleryPanel
{
	UCLASS_BODY(UGalleryScreen, UVessaUIControlsGalleryPanel, VessaGUISamplesTests)
};

// Makes an opaque white square texture. PF_B8G8R8A8 stores four bytes a texel in FColor's own
// layout, which is why the locked mip can be written as an FColor array; a Size of 4 writes 16
// texels.
UTexture2D* MakeWhite(int32 Size)
{
	UTexture2D* Texture = UTexture2D::CreateTransient(Size, Size, PF_B8G8R8A8);
	FColor* Texels = static_cast<FColor*>(Texture->GetPlatformData()->Mips[0].BulkData.Lock(LOCK_READ_WRITE));
	for (int32 I = 0; I < Size * Size; ++I)
	{
		Texels[I] = FColor(255, 255, 255, 255);
	}
	// The unlock has to come before UpdateResource, which builds the render resource from the
	// mip's data.
	Texture->GetPlatformData()->Mips[0].BulkData.Unlock();
	Texture->UpdateResource();
	return Texture;
}

// A gallery screen whose tree holds, under Root, one archetype per (name, class) pair.
UClass* MakeGalleryScreen(const TCHAR* Name, std::initializer_list<TPair<const TCHAR*, UClass*>> Children)
{
	// The last argument makes the new class an instance of UVessaWidgetGeneratedClass, and the
	// static_cast depends on that.
	auto* Class = static_cast<UVessaWidgetGeneratedClass*>(UE::CoreUObject::CreateScriptClass(
		UVessaUIControlsGalleryPanel::StaticClass(), Name, nullptr, UVessaWidgetGeneratedClass::StaticClass()));
	// The class owns the tree and the tree owns the widgets, all flagged as archetypes: they are
	// the pattern for a screen's widgets, not live ones.
	UVessaWidgetTree* Tree = NewObject<UVessaWidgetTree>(Class, FName(TEXT("WidgetTree")), RF_ArchetypeObject);
	Class->WidgetTree = Tree;
	UVessaWidget* Root = NewObject<UVessaWidget>(Tree, UVessaWidget::StaticClass(), FName(TEXT("Root")), RF_ArchetypeObject);
	Root->SetDisplayName(TEXT("Root"));
	Tree->RootWidget = Root;
	for (const TPair<const TCHAR*, UClass*>& Child : Children)
	{
		// The key serves as both object name and display name. Keys must differ from each other
		// and from Root, because NewObject doesn't make a second object under a name already taken
		// in the same outer.
		UVessaWidget* Widget = NewObject<UVessaWidget>(Tree, Child.Value, FName(Child.Key), RF_ArchetypeObject);
		Widget->SetDisplayName(Child.Key);
		Widget->SetParentBeforeAwake(Root);
	}
	return Class;
}

// CastChecked demands a track: an entry of another class is a fatal error in checked builds, not a
// failed expectation.
FString LabelOf(UObject* Track) { return CastChecked<UVessaUIShowcaseTrack>(Track)->Label.ToString(); }
} // namespace VessaGUISamplesTests

namespace VST = VessaGUISamplesTests;

// Gives each test its own engine, default UI assets, game instance and running world. The assets
// go into the settings before the world exists, so that widgets made in it find them, and TearDown
// takes the world and game instance down before the assets and the engine.
class FVessaSamplesWorld : public testing::Test
{
protected:
	void SetUp() override
	{
		Engine = NewObject<UEngine>(GetTransientPackage(), UEngine::StaticClass());
		// The fixture isn't a UObject, so the garbage collector doesn't see its pointers. The
		// objects its members own are rooted by hand, and each needs its RemoveFromRoot in
		// TearDown.
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
		White = NewObject<UVessaUISpriteData>(GetTransientPackage());
		White->SpriteTexture = VST::MakeWhite(4);
		White->SpriteInfo.Width = 4;
		White->SpriteInfo.Height = 4;
		White->AddToRoot();
		WhiteTexture = VST::MakeWhite(2);
		WhiteTexture->AddToRoot();
		BlockData = NewObject<UVessaRectBlockData>(GetTransientPackage());
		BlockData->AddToRoot();
		// Get hands out a const view of settings shared by the whole process, so what is written
		// here lasts until TearDown undoes it.
		UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
		// Put back at tear-down, so that later tests in the process find the shipped defaults.
		SavedSprite = Settings->DefaultWhiteSolidSprite;
		SavedTexture = Settings->DefaultWhiteSolidTexture;
		SavedBlockData = Settings->DefaultRectBlockData;
		Settings->DefaultWhiteSolidSprite = White;
		Settings->DefaultWhiteSolidTexture = WhiteTexture;
		Settings->DefaultRectBlockData = BlockData;
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
		World->AddToRoot();
		// The game instance is given its world before play begins, so code run by BeginPlay can
		// already reach it from there.
		GameInstance->SetWorld(World);
		World->BeginPlay();
	}
	void TearDown() override
	{
		UVessaGUISettings* Settings = const_cast<UVessaGUISettings*>(UVessaGUISettings::Get());
		Settings->DefaultWhiteSolidSprite = SavedSprite;
		Settings->DefaultWhiteSolidTexture = SavedTexture;
		Settings->DefaultRectBlockData = SavedBlockData;
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		for (UObject* Default : {static_cast<UObject*>(White), static_cast<UObject*>(WhiteTexture), static_cast<UObject*>(BlockData)})
		{
			Default->RemoveFromRoot();
			// Leaving the root set only lets a later collection free these objects; marking them
			// as garbage makes validity checks treat them as gone at once.
			Default->MarkAsGarbage();
		}
		// The results of these two calls are dropped: they run for their effect, with the saved
		// settings back in place and the fixture's assets already marked as garbage.
		UVessaUISpriteData::GetDefaultWhiteSolid();
		FVessaUIUtils::GetDefaultWhiteTexture();
		// Waits for the render thread to finish its queued commands, which may still use this
		// test's resources, before the engine shuts down.
		FlushRenderingCommands();
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
	}
	template <typename T>
	T* MakeScreen()
	{
		// The cast is unchecked and relies on the instance being of the class passed in. A null
		// result passes through unchanged.
		return static_cast<T*>(UVessaUserWidget::CreateWidgetInstance(World, T::StaticClass()));
	}

	UEngine* Engine = nullptr;
	UVessaUISpriteData* White = nullptr;
	UTexture2D* WhiteTexture = nullptr;
	UVessaRectBlockData* BlockData = nullptr;
	// Taking the types from the settings' own declarations lets the values be saved and restored
	// without conversion.
	decltype(UVessaGUISettings::DefaultWhiteSolidSprite) SavedSprite;
	decltype(UVessaGUISettings::DefaultWhiteSolidTexture) SavedTexture;
	decltype(UVessaGUISettings::DefaultRectBlockData) SavedBlockData;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
};

TEST(VessaGUISamplesModule, ListsItsScriptPackageWhileLoaded)
{
	const FName Module = VessaGUISamples::ModuleName;
	ASSERT_TRUE(FModuleManager::Get().IsModuleRegistered(Module));
	// The package list has to follow the module's state: the package is in it after this load and
	// gone after the unload below, which also leaves the module unloaded for whatever runs next.
	ASSERT_NE(FModuleManager::Get().LoadModule(Module), nullptr);
	EXPECT_TRUE(VessaGUI::GetScriptPackages().Contains(FName(TEXT("/Script/VessaGUISamples"))));
	EXPECT_EQ(UVessaUIShowcaseTrack::StaticClass()->GetOutermost()->GetFName(), FName(TEXT("/Script/VessaGUISamples")));
	EXPECT_TRUE(FModuleManager::Get().UnloadModule(Module));
	EXPECT_FALSE(VessaGUI::GetScriptPackages().Contains(FName(TEXT("/Script/VessaGUISamples"))));
}

TEST(VessaUIShowcaseDialog, AsksWithCancelThenAPrimaryConfirm)
{
	// The class default object is enough here: title, message and buttons can be read without a
	// world or an open dialog.
	const UVessaUIShowcaseDialog* Dialog = GetDefault<UVessaUIShowcaseDialog>();
	EXPECT_EQ(Dialog->GetTitle().ToString(), TEXT("确认操作"));
	EXPECT_EQ(FTextInspector::GetKey(Dialog->GetTitle()).Get(FString()), TEXT("ShowcaseDialogTitle"));
	EXPECT_EQ(FTextInspector::GetNamespace(Dialog->GetMessage()).Get(FString()), TEXT("VessaUIShowcase"));
	const TArray<FVessaDialogButton> Buttons = Dialog->GetButtons();
	ASSERT_EQ(Buttons.Num(), 2);
	EXPECT_EQ(Buttons[0].Label.ToString(), TEXT("取消"));
	EXPECT_EQ(Buttons[0].Result, FName(TEXT("Cancel")));
	EXPECT_FALSE(Buttons[0].bIsPrimary);
	EXPECT_EQ(Buttons[1].Label.ToString(), TEXT("确定"));
	EXPECT_EQ(Buttons[1].Result, FName(TEXT("Confirm")));
	EXPECT_TRUE(Buttons[1].bIsPrimary);
}

TEST_F(FVessaSamplesWorld, DemoDataFillsUpToEightTracksAndAlwaysThreeHistoryEntries)
{
	auto* Panel = MakeScreen<VST::UShowcaseScreen>();
	ASSERT_NE(Panel, nullptr);
	EXPECT_EQ(Panel->GetTrackCount(), 6) << "initialisation fills the empty lists";
	EXPECT_EQ(Panel->GetNowPlaying().ToString(), TEXT("Now playing · Lanterns on the Weir — The Marrow Choir"));
	struct FCase
	{
		int32 Requested;
		int32 Tracks;
	};
	// Requests are held to the range 0 to 8, so 20 gives 8 and -2 gives 0. The cases share one
	// panel, which also shows that each call replaces the lists: the history stays at three
	// instead of growing.
	for (const FCase& Case : {FCase{0, 0}, FCase{20, 8}, FCase{-2, 0}, FCase{3, 3}})
	{
		Panel->PopulateDemoData(Case.Requested);
		EXPECT_EQ(Panel->GetTrackCount(), Case.Tracks) << Case.Requested;
		const TArray<UObject*> History = Panel->GetHistory();
		ASSERT_EQ(History.Num(), 3) << Case.Requested;
		EXPECT_EQ(VST::LabelOf(History[0]), TEXT("Yesterday · Paper Kingdoms"));
		EXPECT_EQ(VST::LabelOf(History[2]), TEXT("Yesterday · The Long Shuffle"));
	}
	EXPECT_EQ(VST::LabelOf(Panel->Tracks[1]), TEXT("Copper Tide — Eda Vance"));
	Panel->PopulateDemoData(0);
	EXPECT_EQ(Panel->GetNowPlaying().ToString(), TEXT("Nothing playing"));
	// The track list was emptied just above, so the dialog lands at index 0, the entry
	// GetNowPlaying names.
	Panel->Tracks.Add(NewObject<UVessaUIShowcaseDialog>(Panel));
	EXPECT_TRUE(Panel->GetNowPlaying().IsEmpty()) << "a first entry of another class names nothing";

	EXPECT_FLOAT_EQ(Panel->GetFade(), 1.0f);
	// The field is set directly, with no call to announce it, and the next GetFade has to follow
	// it.
	Panel->bMuted = true;
	EXPECT_FLOAT_EQ(Panel->GetFade(), 0.0f);
	Panel->HandleChipDropped(nullptr);
	Panel->HandleConfirm();
	EXPECT_EQ(Panel->DropCount, 1);
	EXPECT_EQ(Panel->ConfirmCount, 1);
}

TEST_F(FVessaSamplesWorld, TheModalDialogReportsHowItWasClosed)
{
	auto* Panel = MakeScreen<VST::UShowcaseScreen>();
	UVessaUIModalSubsystem* Modals = UVessaUIModalSubsystem::Get(World);
	ASSERT_NE(Modals, nullptr);
	Panel->ModalDialogClass = nullptr;
	Panel->HandleOpenModal();
	EXPECT_EQ(Modals->GetActiveModalWidget(0), nullptr) << "no class, no dialog";

	Panel->ModalDialogClass = UVessaUIShowcaseDialog::StaticClass();
	Panel->HandleOpenModal();
	UVessaUIShowcaseDialog* Dialog = Cast<UVessaUIShowcaseDialog>(Modals->GetActiveModalWidget(0));
	ASSERT_NE(Dialog, nullptr);
	// No frame is ticked between this call and the checks: the result reaches LastModalResult and
	// the dialog stops being the active one within Close itself.
	Dialog->Close(FName(TEXT("Confirm")));
	EXPECT_EQ(Panel->LastModalResult, FName(TEXT("Confirm")));
	EXPECT_EQ(Modals->GetActiveModalWidget(0), nullptr);
}

TEST_F(FVessaSamplesWorld, TheGalleryKeepsItsFourNewestEventsNumbered)
{
	auto* Gallery = MakeScreen<VST::UGalleryScreen>();
	ASSERT_NE(Gallery, nullptr);
	EXPECT_EQ(Gallery->GetTrackCount(), 6);
	EXPECT_EQ(Gallery->GetEventLogText().ToString(), TEXT("interact with anything below…"));
	Gallery->OnGalleryToggle(true);
	EXPECT_EQ(Gallery->EventLines[0], TEXT("01 · Toggle -> on"));
	Gallery->HandleGallerySpin(2.5f);
	// The line logged for a pick shows the tag, Attack, and not the index 3.
	Gallery->OnGalleryWheelPick(3, FName(TEXT("Attack")));
	Gallery->OnGalleryButton();
	Gallery->OnGalleryChipDropped(nullptr);
	// Five events compete for four places: the toggle's 01 has dropped off the end. Numbers aren't
	// reused, so the oldest line left is 02.
	EXPECT_EQ(Gallery->EventLines,
		(TArray<FString>{TEXT("05 · Chip landed in the well"), TEXT("04 · Button A clicked"), TEXT("03 · RingMenu -> Attack"), TEXT("02 · SpinBox -> 2.5")}));
	// This total counts the dropped event too, so it can't be taken from the number of lines kept.
	EXPECT_EQ(Gallery->GetClickTotalText().ToString(), TEXT("events: 5"));
	EXPECT_EQ(Gallery->GetEventLogText().ToString(),
		TEXT("05 · Chip landed in the well\n04 · Button A clicked\n03 · RingMenu -> Attack\n02 · SpinBox -> 2.5"));
}

TEST_F(FVessaSamplesWorld, TheGalleryFillsOnlyTheControlsItsNamesFind)
{
	// Each control under the other's name: neither is of the class its name asks for.
	UClass* Swapped = VST::MakeGalleryScreen(TEXT("SwappedGallery_C"),
		{{TEXT("NativeDropdown"), UVessaRingMenu::StaticClass()}, {TEXT("GalleryWheel"), UVessaDropdown::StaticClass()}});
	auto* Gallery = Cast<UVessaUIControlsGalleryPanel>(UVessaUserWidget::CreateWidgetInstance(World, Swapped));
	ASSERT_NE(Gallery, nullptr);
	// These casts confirm that both widgets exist under the swapped names, so the zero counts
	// below mean the panel left them unfilled, not that they were absent.
	auto* Ring = Cast<UVessaRingMenu>(Gallery->GetWidgetFromName(TEXT("NativeDropdown")));
	auto* Dropdown = Cast<UVessaDropdown>(Gallery->GetWidgetFromName(TEXT("GalleryWheel")));
	ASSERT_TRUE(Ring && Dropdown);
	EXPECT_EQ(Ring->GetItemCount(), 0);
	EXPECT_EQ(Dropdown->GetOptionCount(), 0);
	EXPECT_EQ(Gallery->GetTrackCount(), 6) << "the demo data does not hang on the controls";

	// Neither present: the screen still comes up with its demo data.
	UClass* Bare = VST::MakeGalleryScreen(TEXT("BareGallery_C"), {{TEXT("Other"), UVessaWidget::StaticClass()}});
	auto* Plain = Cast<UVessaUIControlsGalleryPanel>(UVessaUserWidget::CreateWidgetInstance(World, Bare));
	ASSERT_NE(Plain, nullptr);
	EXPECT_EQ(Plain->GetTrackCount(), 6);
	EXPECT_EQ(Plain->History.Num(), 3);
}
