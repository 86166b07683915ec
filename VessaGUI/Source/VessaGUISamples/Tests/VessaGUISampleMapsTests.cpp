// The samples' maps as a player opens them: each map's level puts its screen (the shipped widget
// tree over its native panel) in front of the player's view, with the controls bound to the
// panel's handlers.
#include "Components/UIButton.h"
#include "Controls/VessaDropdown.h"
#include "Controls/VessaRingMenu.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidgetPresenterComponentBase.h"
#include "Containers/Set.h"
#include "CoreGlobals.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Fonts/VessaUIFontData_DistanceField.h"
#include "Fonts/VessaUIFontData_FreeTypeRender.h"
#include "HAL/PlatformTime.h"
#include "ImageUtils.h"
#include "Event/VessaPointerEventData.h"
#include "GameFramework/PlayerController.h"
#include "Interaction/UIDropdown.h"
#include "Interaction/UIToggle.h"
#include "Library/VessaUICaptureLibrary.h"
#include "Library/VessaUIPopupLayer.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "RHIQuadShading.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "Text/VessaClusterFontSelection.h"
#include "UserWidget/VessaWidgetGeneratedClass.h"
#include "VessaGUISamplesModule.h"
#include "VessaUIControlsGalleryPanel.h"
#include "VessaUIModalSubsystem.h"
#include "VessaUIShowcaseDialog.h"
#include "VessaUIShowcasePanel.h"
#include "Visuals/VessaText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
class FVessaSampleMap : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(FModuleManager::Get().LoadModule(VessaGUISamples::ModuleName), nullptr);
		Engine = NewObject<UEngine>(GetTransientPackage(), UGameEngine::StaticClass());
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
	}
	void TearDown() override
	{
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
		CollectGarbage();
	}
	// Opens the map and answers the screen its level shows.
	UVessaUserWidget* Open(const TCHAR* Map)
	{
		FString Error;
		EXPECT_TRUE(Engine->Start(FURL(Map), false, Error)) << TCHAR_TO_UTF8(*Error);
		World = Engine->GetGameInstance() ? Engine->GetGameInstance()->GetWorld() : nullptr;
		if (!World)
		{
			return nullptr;
		}
		Step();
		for (TActorIterator<AVessaWorldWidgetActor> It(World); It; ++It)
		{
			Screen = *It;
			return Cast<UVessaUserWidget>(It->GetWidgetComponent()->GetLoadedWidget());
		}
		return nullptr;
	}
	void Step() { Engine->Tick(1.f / 60.f); }
	UVessaPointerEventData* Pointer() const { return NewObject<UVessaPointerEventData>(World); }
	// The screen stands where its actor stands and shows the player its front: a widget is seen
	// from the front by a view that looks along the widget's forward axis.
	void ExpectFacesThePlayer(UVessaUserWidget* Panel)
	{
		FVector ViewLocation;
		FRotator ViewRotation;
		World->GetFirstPlayerController()->GetPlayerViewPoint(ViewLocation, ViewRotation);
		EXPECT_TRUE(Panel->GetWorldLocation().Equals(Screen->GetActorLocation(), 1e-6));
		EXPECT_NEAR(FVector::DotProduct(Panel->GetForwardVector(), ViewRotation.Vector()), 1.0, 1e-9) << "the back of the screen shows";
	}
	FString TextOf(UVessaUserWidget* Panel, const TCHAR* Name)
	{
		UVessaWidget* Widget = Panel->GetWidgetFromName(Name);
		UVessaText* Text = Widget ? Cast<UVessaText>(Widget->GetVisual()) : nullptr;
		return Text ? Text->GetText().ToString() : FString(TEXT("(no text)"));
	}

	UEngine* Engine = nullptr;
	UWorld* World = nullptr;
	AVessaWorldWidgetActor* Screen = nullptr;
};
} // namespace

TEST_F(FVessaSampleMap, TheGalleryMapShowsTheGalleryFacingThePlayerAndLogsItsControls)
{
	UVessaUserWidget* Panel = Open(TEXT("/VessaGUISamples/Maps/ControlsGallery"));
	ASSERT_NE(Panel, nullptr);
	auto* Gallery = Cast<UVessaUIControlsGalleryPanel>(Panel);
	ASSERT_NE(Gallery, nullptr);
	const UVessaWidgetGeneratedClass* Class = Cast<UVessaWidgetGeneratedClass>(Panel->GetClass());
	ASSERT_NE(Class, nullptr);
	EXPECT_EQ(Class->GetName(), TEXT("WBP_ControlsGallery_C"));
	EXPECT_EQ(Class->DesignSize, FIntPoint(1280, 720));
	EXPECT_TRUE(Screen->GetWidgetComponent()->GetUseDesignSize());
	EXPECT_EQ(Screen->GetWidgetComponent()->GetBackend(), EVessaWorldWidgetBackend::VessaUIRenderer);

	// Half the design width ahead of the player's 90-degree view: the screen fills it.
	FVector ViewLocation;
	FRotator ViewRotation;
	World->GetFirstPlayerController()->GetPlayerViewPoint(ViewLocation, ViewRotation);
	const FVector Ahead = Screen->GetActorLocation() - ViewLocation;
	EXPECT_NEAR(Ahead.X, 640.0, 1e-6);
	EXPECT_NEAR(Ahead.Y, 0.0, 1e-6);
	EXPECT_NEAR(Ahead.Z, 0.0, 1e-6);
	EXPECT_FLOAT_EQ(World->GetFirstPlayerController()->FOV, 90.f);
	ExpectFacesThePlayer(Panel);

	EXPECT_EQ(TextOf(Panel, TEXT("EventLog")), TEXT("interact with anything below…"));
	EXPECT_EQ(TextOf(Panel, TEXT("ClickTotal")), TEXT("events: 0"));
	UVessaWidget* ButtonA = Panel->GetWidgetFromName(TEXT("GalleryButtonA"));
	UVessaWidget* ButtonB = Panel->GetWidgetFromName(TEXT("GalleryButtonB"));
	UVessaWidget* Toggle = Panel->GetWidgetFromName(TEXT("GalleryToggle"));
	ASSERT_TRUE(ButtonA && ButtonB && Toggle);
	ButtonA->GetComponent<UUIButton>()->OnClickBP.Broadcast();
	ButtonB->GetComponent<UUIButton>()->OnClickBP.Broadcast();
	UUIToggle* Switch = Toggle->GetComponent<UUIToggle>();
	Switch->SetIsOnWithoutNotify(false);
	Switch->SetIsOn(true);
	EXPECT_EQ(Gallery->EventLines, (TArray<FString>{TEXT("03 · Toggle -> on"), TEXT("02 · Button B clicked"), TEXT("01 · Button A clicked")}));
	Step();
	EXPECT_EQ(TextOf(Panel, TEXT("EventLog")), TEXT("03 · Toggle -> on\n02 · Button B clicked\n01 · Button A clicked"));
	EXPECT_EQ(TextOf(Panel, TEXT("ClickTotal")), TEXT("events: 3"));
}

TEST_F(FVessaSampleMap, TheShowcaseMapShowsWhatPlaysAndOpensTheShippedDialog)
{
	UVessaUserWidget* Panel = Open(TEXT("/VessaGUISamples/Maps/Showcase"));
	ASSERT_NE(Panel, nullptr);
	auto* Showcase = Cast<UVessaUIShowcasePanel>(Panel);
	ASSERT_NE(Showcase, nullptr);
	EXPECT_EQ(Panel->GetClass()->GetName(), TEXT("WBP_Showcase_C"));
	ExpectFacesThePlayer(Panel);
	EXPECT_EQ(TextOf(Panel, TEXT("NowPlaying")), TEXT("Now playing · Lanterns on the Weir — The Marrow Choir"));

	ASSERT_NE(Showcase->ModalDialogClass.Get(), nullptr);
	EXPECT_TRUE(Showcase->ModalDialogClass->IsChildOf(UVessaUIShowcaseDialog::StaticClass()));
	EXPECT_EQ(Showcase->ModalDialogClass->GetName(), TEXT("WBP_ShowcaseDialog_C"));
	UVessaWidget* Open = Panel->GetWidgetFromName(TEXT("OpenModalButton"));
	ASSERT_NE(Open, nullptr);
	Open->GetComponent<UUIButton>()->OnClickBP.Broadcast();
	UVessaUIModalSubsystem* Modals = UVessaUIModalSubsystem::Get(World);
	ASSERT_NE(Modals, nullptr);
	UVessaUIShowcaseDialog* Dialog = Cast<UVessaUIShowcaseDialog>(Modals->GetActiveModalWidget(0));
	ASSERT_NE(Dialog, nullptr);
	EXPECT_EQ(Dialog->GetClass(), Showcase->ModalDialogClass.Get());
	Dialog->Close(FName(TEXT("Confirm")));
	EXPECT_EQ(Showcase->LastModalResult, FName(TEXT("Confirm")));
}

namespace
{
// The widget's rectangle on the screen's plane: (horizontal, vertical) min and max in world units.
FBox2D ScreenRectOf(const UVessaWidget* Widget)
{
	FBox2D Rect(ForceInit);
	for (const double U : {0.0, 1.0})
	{
		for (const double V : {0.0, 1.0})
		{
			const double X = Widget->GetLocalSpaceLeft() + (Widget->GetLocalSpaceRight() - Widget->GetLocalSpaceLeft()) * U;
			const double Y = Widget->GetLocalSpaceBottom() + (Widget->GetLocalSpaceTop() - Widget->GetLocalSpaceBottom()) * V;
			const FVector Corner = Widget->GetWorldTransform().TransformPosition(FVector(0.0, X, Y));
			Rect += FVector2D(Corner.Y, Corner.Z);
		}
	}
	return Rect;
}
} // namespace

TEST_F(FVessaSampleMap, TheGalleryMapFillsItsDropdownAndWheelAndLogsTheWheelsPicks)
{
	UVessaUserWidget* Panel = Open(TEXT("/VessaGUISamples/Maps/ControlsGallery"));
	auto* Gallery = Cast<UVessaUIControlsGalleryPanel>(Panel);
	ASSERT_NE(Gallery, nullptr);
	auto* Dropdown = Cast<UVessaDropdown>(Panel->GetWidgetFromName(TEXT("NativeDropdown")));
	auto* Wheel = Cast<UVessaRingMenu>(Panel->GetWidgetFromName(TEXT("GalleryWheel")));
	ASSERT_NE(Dropdown, nullptr);
	ASSERT_NE(Wheel, nullptr);

	// Both sit in room of their own: the screen's other controls and panels stay uncovered.
	UVessaWidget* Root = Panel->GetContentRoot();
	ASSERT_NE(Root, nullptr);
	for (UVessaWidget* Added : {static_cast<UVessaWidget*>(Dropdown), static_cast<UVessaWidget*>(Wheel)})
	{
		EXPECT_EQ(Added->GetParent(), Root);
		const FBox2D Rect = ScreenRectOf(Added);
		EXPECT_TRUE(ScreenRectOf(Root).IsInside(Rect)) << TCHAR_TO_UTF8(*Added->GetDisplayName());
		for (UVessaWidget* Other : Root->GetChildren())
		{
			if (Other != Dropdown && Other != Wheel)
			{
				EXPECT_FALSE(Rect.Intersect(ScreenRectOf(Other))) << TCHAR_TO_UTF8(*Added->GetDisplayName()) << " over " << TCHAR_TO_UTF8(*Other->GetDisplayName());
			}
		}
	}

	// The dropdown offers the eight quality levels and shows the first; a pick stays the
	// dropdown's own (the gallery has no handler for it), so the log is left alone.
	const TArray<FString> Levels = {TEXT("Low"), TEXT("Medium"), TEXT("High"), TEXT("Ultra"), TEXT("Epic"), TEXT("Cinematic"), TEXT("Custom"), TEXT("Auto")};
	TArray<FString> Options;
	for (const FText& Option : Dropdown->GetOptions())
	{
		Options.Add(Option.ToString());
	}
	EXPECT_EQ(Options, Levels);
	auto Caption = [Dropdown] { return CastChecked<UVessaText>(Dropdown->GetCaptionNode()->GetVisual())->GetText().ToString(); };
	EXPECT_EQ(Caption(), TEXT("Low"));
	Dropdown->GetDropdownBehaviour()->OnPointerClick_Implementation(Pointer());
	Step();
	ASSERT_TRUE(Dropdown->IsOpen());
	EXPECT_TRUE(UVessaUIPopupLayer::Get(World)->IsPopupOpen(Dropdown->GetListNode()));
	const TArray<UUIDropdownItemComponent*> Rows = Dropdown->GetDropdownBehaviour()->GetCreatedItemArray();
	ASSERT_EQ(Rows.Num(), Levels.Num());
	Rows[5]->GetWidget()->GetComponent<UUIToggle>()->OnPointerClick_Implementation(Pointer());
	Step();
	EXPECT_FALSE(Dropdown->IsOpen());
	EXPECT_EQ(Dropdown->GetSelectedIndex(), 5);
	EXPECT_EQ(Caption(), TEXT("Cinematic"));
	EXPECT_EQ(Gallery->GalleryClickTotal, 0);

	// The wheel's five actions, "Item" twice as wide, "Flee" shown but not pickable.
	struct FItem
	{
		const TCHAR* Label;
		const TCHAR* Tag;
		float Weight;
		bool bEnabled;
	};
	const FItem Expected[] = {
		{TEXT("攻击"), TEXT("Attack"), 1.f, true},
		{TEXT("防御"), TEXT("Defend"), 1.f, true},
		{TEXT("道具"), TEXT("Item"), 2.f, true},
		{TEXT("逃跑"), TEXT("Flee"), 1.f, false},
		{TEXT("等待"), TEXT("Wait"), 1.f, true},
	};
	const TArray<FVessaRingMenuItem>& Items = Wheel->GetItems();
	ASSERT_EQ(Items.Num(), int32(UE_ARRAY_COUNT(Expected)));
	for (int32 Index = 0; Index < Items.Num(); ++Index)
	{
		EXPECT_EQ(Items[Index].Label.ToString(), Expected[Index].Label) << Index;
		EXPECT_EQ(Items[Index].Tag, FName(Expected[Index].Tag)) << Index;
		EXPECT_FLOAT_EQ(Items[Index].Weight, Expected[Index].Weight) << Index;
		EXPECT_EQ(Items[Index].bEnabled, Expected[Index].bEnabled) << Index;
		EXPECT_FALSE(Items[Index].bOverrideColor) << Index;
		EXPECT_EQ(Items[Index].Payload, nullptr) << Index;
	}
	EXPECT_FLOAT_EQ(Wheel->GetItemSweepAngle(2), 2.f * Wheel->GetItemSweepAngle(0));
	EXPECT_EQ(Wheel->GetHighlightedIndex(), -1);

	// Clicking wedges: each enabled one reaches OnGalleryWheelPick with its tag.
	auto ClickWedge = [&](int32 Index) {
		UVessaWidget* Wedge = Wheel->GetWedgeWidget(Index);
		UUIButton* Button = Wedge ? Wedge->GetComponent<UUIButton>() : nullptr;
		ASSERT_NE(Button, nullptr) << Index;
		Button->OnPointerClick_Implementation(Pointer());
	};
	ClickWedge(1);
	ClickWedge(3);
	ClickWedge(4);
	EXPECT_EQ(Gallery->EventLines, (TArray<FString>{TEXT("02 · RingMenu -> Wait"), TEXT("01 · RingMenu -> Defend")}));
	EXPECT_EQ(Wheel->GetSelectedIndex(), 4);
	Step();
	EXPECT_EQ(TextOf(Panel, TEXT("EventLog")), TEXT("02 · RingMenu -> Wait\n01 · RingMenu -> Defend"));
	EXPECT_EQ(TextOf(Panel, TEXT("ClickTotal")), TEXT("events: 2"));
}

TEST_F(FVessaSampleMap, TheWheelsChineseLabelsDrawFromTheSamplesCjkFallbackFont)
{
	UVessaUserWidget* Panel = Open(TEXT("/VessaGUISamples/Maps/ControlsGallery"));
	ASSERT_NE(Panel, nullptr);
	auto* Wheel = Cast<UVessaRingMenu>(Panel->GetWidgetFromName(TEXT("GalleryWheel")));
	ASSERT_NE(Wheel, nullptr);
	Step();

	// The samples' font reaches its fallback through the shipped packages alone.
	UVessaUIFontData_FreeTypeRender* Primary = nullptr;
	for (int32 Index = 0; Index < Wheel->GetItems().Num(); ++Index)
	{
		UVessaWidget* Wedge = Wheel->GetWedgeWidget(Index);
		UVessaWidget* Content = Wedge ? Wedge->FindChildByDisplayName(TEXT("Content")) : nullptr;
		UVessaWidget* Label = Content ? Content->FindChildByDisplayName(TEXT("Label")) : nullptr;
		UVessaText* Text = Label ? Cast<UVessaText>(Label->GetVisual()) : nullptr;
		ASSERT_NE(Text, nullptr) << Index;
		const FString Shown = Text->GetText().ToString();
		EXPECT_EQ(Shown, Wheel->GetItems()[Index].Label.ToString()) << Index;
		auto* Font = Cast<UVessaUIFontData_FreeTypeRender>(Text->GetFont());
		ASSERT_NE(Font, nullptr) << Index;
		EXPECT_EQ(Font->GetPathName(), TEXT("/VessaGUISamples/Fonts/SamplesFont.SamplesFont")) << Index;
		ASSERT_EQ(Font->Fallbacks.Num(), 2);
		ASSERT_NE(Font->Fallbacks[0].Font, nullptr) << "the fallback package did not load";
		EXPECT_EQ(Font->Fallbacks[0].Font->GetPathName(), TEXT("/VessaGUISamples/Fonts/SamplesFontCJK.SamplesFontCJK"));
		ASSERT_NE(Font->Fallbacks[1].Font, nullptr) << "the emoji fallback package did not load";
		EXPECT_EQ(Font->Fallbacks[1].Font->GetPathName(), TEXT("/VessaGUISamples/Fonts/SamplesFontEmoji.SamplesFontEmoji"));
		Primary = Font;
		// Each character is a real glyph of the fallback (index 1), never the primary's missing glyph.
		for (const TCHAR Char : Shown)
		{
			const FVessaUICharData Glyph = Font->GetCharData(uint32(Char), Text->GetFontSize(), false);
			EXPECT_EQ(Glyph.FontIndex, 1) << Index << " U+" << std::hex << uint32(Char);
			EXPECT_NE(Glyph.GlyphIndex, 0u) << Index << " U+" << std::hex << uint32(Char);
			EXPECT_GT(Glyph.Advance, 0.f) << Index << " U+" << std::hex << uint32(Char);
		}
	}
	ASSERT_NE(Primary, nullptr);
	// Latin text keeps drawing from the primary, and laying the screen out noted nothing missing.
	EXPECT_EQ(Primary->GetCharData(uint32('A'), 15.f, false).FontIndex, 0);
	EXPECT_EQ(Primary->GetCharData(0x1F44Du, 15.f, false).FontIndex, 2) << "emoji draw from the colour emoji fallback";
	EXPECT_FALSE(VessaUI::HasNotedMissingCharacter(Primary));
}

namespace
{
TArray<FColor> ReadPicture(const FString& Path, int32& OutWidth, int32& OutHeight)
{
	TArray<uint8> Bytes;
	TArray<FColor> Pixels;
	OutWidth = OutHeight = 0;
	if (FFileHelper::LoadFileToArray(Bytes, *Path)) FImageUtils::PNGDecompressImage(Bytes, OutWidth, OutHeight, Pixels);
	return Pixels;
}

int32 CountDifferentPixels(const TArray<FColor>& A, const TArray<FColor>& B)
{
	int32 Count = 0;
	for (int32 Index = 0; Index < FMath::Min(A.Num(), B.Num()); ++Index) Count += A[Index] != B[Index] ? 1 : 0;
	return Count + FMath::Abs(A.Num() - B.Num());
}
} // namespace

// A capture taken straight after the frame that first drew a text, while the background rasteriser
// still works on its glyphs, shows the text as it looks once they have arrived, not with holes.
TEST_F(FVessaSampleMap, ACaptureRightAfterANewTextsFirstFrameHoldsAllItsGlyphs)
{
	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("vessa-samples-capture-" + std::to_string(::getpid()));
	std::filesystem::remove_all(Dir);
	const FString Root(Dir.string().c_str());
	UVessaUserWidget* Panel = Open(TEXT("/VessaGUISamples/Maps/ControlsGallery"));
	ASSERT_NE(Panel, nullptr);
	ASSERT_NE(Engine->GetGameViewport(), nullptr);
	for (int32 Frame = 0; Frame < 3; ++Frame) Step();
	UVessaWidget* Title = Panel->GetWidgetFromName(TEXT("Title"));
	UVessaText* Text = Title ? Cast<UVessaText>(Title->GetVisual()) : nullptr;
	ASSERT_NE(Text, nullptr);

	// A font of its own, so none of these glyphs was drawn before, and more of them than one
	// frame rasterises at once.
	UVessaUIFontData_DistanceField* Font = NewObject<UVessaUIFontData_DistanceField>();
	Font->SetFontFilePath(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), false);
	Text->SetFont(Font);
	Text->SetText(FText::FromString(TEXT("αβγδεζηθικλμνξοπρστυφχψω ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ")));
	Step();
	const FString Drawn = Root + TEXT("/Drawn.png");
	ASSERT_TRUE(UVessaUICaptureLibrary::SaveViewportToPng(World, Drawn));
	const TArray<FString> Written = UVessaUICaptureLibrary::CaptureAll(World, Root + TEXT("/AtOnce"));
	ASSERT_FALSE(Written.IsEmpty());
	EXPECT_EQ(UVessaUIFontData_FreeTypeRender::GetPendingRasterGlyphCount(World), 0);

	// The same screen once the frames have placed every glyph.
	for (int32 Frame = 0; Frame < 600 && (UVessaUIFontData_FreeTypeRender::GetPendingRasterGlyphCount(World) > 0 || Frame < 3); ++Frame)
	{
		UVessaUIFontData_FreeTypeRender::WaitForRasterWorkers(FPlatformTime::Seconds() + 5.0);
		Step();
	}
	const FString Settled = Root + TEXT("/Settled.png");
	ASSERT_TRUE(UVessaUICaptureLibrary::SaveViewportToPng(World, Settled));

	int32 W = 0, H = 0;
	const TArray<FColor> SettledPixels = ReadPicture(Settled, W, H);
	ASSERT_GT(W * H, 0);
	// The frame itself lacked glyphs: what the capture had to make up for.
	EXPECT_GT(CountDifferentPixels(ReadPicture(Drawn, W, H), SettledPixels), 0);
	EXPECT_EQ(CountDifferentPixels(ReadPicture(Written[0], W, H), SettledPixels), 0);
	std::filesystem::remove_all(Dir);
}

// Small screen-space text draws from coverage glyphs, whose cells are few: a screen that needs
// more of them than the limit retires the cells and asks again, and glyphs asked for while the
// retired cells still count wait for a later frame to free them; the texts that drew without
// them are told and rebuild in the frame after. A capture taken in between, with the background
// rasteriser on, still shows every letter: what the next frames settle to.
TEST_F(FVessaSampleMap, ACaptureShowsSmallTextWhoseCoverageGlyphsWaitForCells)
{
	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("vessa-samples-coverage-capture-" + std::to_string(::getpid()));
	std::filesystem::remove_all(Dir);
	const FString Root(Dir.string().c_str());
	UVessaUISettings* Settings = GetMutableDefault<UVessaUISettings>();
	const bool bSavedAsync = Settings->bAsyncGlyphRasterization;
	const int32 SavedCells = Settings->MaxCoverageCells;
	Settings->bAsyncGlyphRasterization = true;
	// One cell: the lines below need two.
	Settings->MaxCoverageCells = 1;
	UVessaUserWidget* Panel = Open(TEXT("/VessaGUISamples/Maps/ControlsGallery"));
	ASSERT_NE(Panel, nullptr);
	auto NextFrame = [this] {
		UVessaUIFontData_FreeTypeRender::WaitForRasterWorkers(FPlatformTime::Seconds() + 5.0);
		++GFrameCounter;
		Step();
	};
	for (int32 Frame = 0; Frame < 3; ++Frame) NextFrame();
	UVessaScreenUISubsystem* Screens = UVessaScreenUISubsystem::GetForWorld(World);
	ASSERT_NE(Screens, nullptr);
	UVessaWidget* ScreenRoot = Screens->GetOrCreateScreenRootForUserIndex(0);
	ASSERT_NE(ScreenRoot, nullptr);
	UVessaUIFontData_DistanceField* Font = NewObject<UVessaUIFontData_DistanceField>();
	Font->SetFontFilePath(TEXT("/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"), false);
	TArray<UVessaText*> Texts;
	// Ideographs at every size up to the small-text limit, two lines of each: few glyphs to shape,
	// but a coverage glyph for each size, more than one cell holds. The second set comes once the
	// first has settled and retires the cells again.
	auto AddLines = [&](int32 FirstCode, double Y, double X) {
		FString Lines[2];
		for (int32 Code = FirstCode; Code < FirstCode + 32; ++Code)
		{
			Lines[0].AppendChar(TCHAR(Code));
			Lines[1].AppendChar(TCHAR(Code + 32));
		}
		for (int32 Index = 0; Index < 24; ++Index)
		{
			const int32 Size = 8 + Index / 2;
			UVessaWidget* Row = NewObject<UVessaWidget>(World);
			Row->SetDisplayName(TEXT("CoverageCaptureLine"));
			Row->SetParent(ScreenRoot, false, -1);
			Row->SetWidth(620.f);
			Row->SetHeight(float(Size) * 1.8f);
			Row->SetAnchoredPosition(FVector2D(X, Y));
			auto* Text = Cast<UVessaText>(Row->CreateNewVisual(UVessaText::StaticClass()));
			ASSERT_NE(Text, nullptr);
			Text->SetFont(Font);
			Text->SetFontSize(float(Size));
			Text->SetText(FText::FromString(Lines[Index % 2]));
			UVessaWidget::RegisterHierarchy(Row);
			Row->Start();
			Texts.Add(Text);
			Y -= Size * 1.8;
		}
	};
	AddLines(0x4E00, 300.0, -320.0);
	for (int32 Frame = 0; Frame < 20; ++Frame) NextFrame();
	AddLines(0x4E00 + 64, 300.0, 320.0);
	// Frames until one drew texts without glyphs that no worker has and no notice announces.
	auto WaitsOnlyForARebuild = [&] {
		return UVessaUIFontData_FreeTypeRender::GetPendingRasterGlyphCount(World) == 0
			&& !UVessaUIFontData_FreeTypeRender::HasCoverageChangesToAnnounce(World)
			&& Texts.ContainsByPredicate([](const UVessaText* Text) { return Text->GetCoverageGlyphsPending() > 0; });
	};
	bool bFound = false;
	for (int32 Frame = 0; Frame < 60 && !bFound; ++Frame)
	{
		NextFrame();
		bFound = WaitsOnlyForARebuild();
	}
	ASSERT_TRUE(bFound) << "no frame drew texts waiting for their coverage glyphs";
	const TArray<FString> Written = UVessaUICaptureLibrary::CaptureAll(World, Root + TEXT("/AtOnce"));
	ASSERT_FALSE(Written.IsEmpty());

	// The same screen once frames have placed every glyph and the cells have settled.
	for (int32 Frame = 0; Frame < 12; ++Frame) NextFrame();
	const FString Settled = Root + TEXT("/Settled.png");
	ASSERT_TRUE(UVessaUICaptureLibrary::SaveViewportToPng(World, Settled));
	int32 W = 0, H = 0;
	const TArray<FColor> SettledPixels = ReadPicture(Settled, W, H);
	ASSERT_GT(W * H, 0);
	EXPECT_EQ(CountDifferentPixels(ReadPicture(Written[0], W, H), SettledPixels), 0);
	Settings->bAsyncGlyphRasterization = bSavedAsync;
	Settings->MaxCoverageCells = SavedCells;
	std::filesystem::remove_all(Dir);
}

// The UI shader shades a quad of pixels at once where it can; the gallery's rounded blocks, texts,
// images and clips must come out the very bytes the pixel-by-pixel entry draws.
TEST_F(FVessaSampleMap, TheGalleryDrawsTheSameBytesShadedByQuadsAsPixelByPixel)
{
	const std::filesystem::path Dir = std::filesystem::temp_directory_path() / ("vessa-samples-quad-shading-" + std::to_string(::getpid()));
	std::filesystem::remove_all(Dir);
	const FString Root(Dir.string().c_str());
	UVessaUserWidget* Panel = Open(TEXT("/VessaGUISamples/Maps/ControlsGallery"));
	ASSERT_NE(Panel, nullptr);
	for (int32 Frame = 0; Frame < 600 && (UVessaUIFontData_FreeTypeRender::GetPendingRasterGlyphCount(World) > 0 || Frame < 3); ++Frame)
	{
		UVessaUIFontData_FreeTypeRender::WaitForRasterWorkers(FPlatformTime::Seconds() + 5.0);
		Step();
	}
	ASSERT_TRUE(RHIShader::IsQuadShadingEnabled());
	UGameViewportClient* Client = Engine->GetGameViewport();
	ASSERT_NE(Client, nullptr);
	// The viewport drawn again from the same state, once each way.
	const FString ByQuads = Root + TEXT("/ByQuads.png");
	const FString ByPixels = Root + TEXT("/ByPixels.png");
	Client->Draw();
	ASSERT_TRUE(UVessaUICaptureLibrary::SaveViewportToPng(World, ByQuads));
	RHIShader::SetQuadShadingEnabled(false);
	Client->Draw();
	const bool bSavedByPixels = UVessaUICaptureLibrary::SaveViewportToPng(World, ByPixels);
	RHIShader::SetQuadShadingEnabled(true);
	ASSERT_TRUE(bSavedByPixels);
	int32 W = 0, H = 0;
	const TArray<FColor> Quads = ReadPicture(ByQuads, W, H);
	ASSERT_GT(W * H, 0);
	// A picture of something: many colours, not one cleared target.
	TSet<uint32> Colours;
	for (const FColor& C : Quads) Colours.Add(C.ToPackedARGB());
	EXPECT_GT(Colours.Num(), 64);
	EXPECT_EQ(CountDifferentPixels(Quads, ReadPicture(ByPixels, W, H)), 0);
	std::filesystem::remove_all(Dir);
}
