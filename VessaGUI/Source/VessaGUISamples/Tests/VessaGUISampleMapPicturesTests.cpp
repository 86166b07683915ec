// The samples' maps as a player sees them: each map's screen after its first frame, drawn through
// the renderer and compared, at a quarter of its size, with the reference pictures in Pictures/
// beside this file; then what the first clicks open, at full size: the gallery's controls after a
// player used them, cropped to the control, and the Showcase's dialog.
#include "Components/UIButton.h"
#include "Controls/VessaDropdown.h"
#include "Core/VessaUISettings.h"
#include "CoreGlobals.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "HAL/IConsoleManager.h"
#include "Event/VessaPointerEventData.h"
#include "Interaction/UIDropdown.h"
#include "Interaction/UIScrollView.h"
#include "Interaction/UIToggle.h"
#include "Modules/ModuleManager.h"
#include "UserWidget/VessaUserWidget.h"
#include "VessaGUISamplesModule.h"
#include "VessaPictureTest.h"
#include "Core/VessaWidgetPresenterComponentBase.h"
#include "Visuals/VessaText.h"

#include <gtest/gtest.h>

namespace VessaSampleMapPictures
{
const TCHAR* const ReferenceFolder = TEXT("VessaGUI/Source/VessaGUISamples/Tests/Pictures");

// The gallery's dropdown with room for its open list below it, and its toggle, on the 1280 x 720
// screen.
const FIntRect DropdownRect(FIntPoint(70, 106), FIntPoint(410, 396));
const FIntRect ToggleRect(FIntPoint(70, 406), FIntPoint(410, 514));

// A widget's rectangle on the screen, in pixels from the top left: the gallery's screen shows one
// screen unit to a pixel, centred on its root.
FBox2D PixelRectOf(UVessaWidget* Widget, UVessaWidget* ScreenRoot)
{
	FBox2D Rect(ForceInit);
	const FTransform ToScreen = ScreenRoot->GetWorldTransform();
	for (const double U : {0.0, 1.0})
	{
		for (const double V : {0.0, 1.0})
		{
			const double X = Widget->GetLocalSpaceLeft() + (Widget->GetLocalSpaceRight() - Widget->GetLocalSpaceLeft()) * U;
			const double Y = Widget->GetLocalSpaceBottom() + (Widget->GetLocalSpaceTop() - Widget->GetLocalSpaceBottom()) * V;
			const FVector OnScreen = ToScreen.InverseTransformPosition(Widget->GetWorldTransform().TransformPosition(FVector(0.0, X, Y)));
			Rect += FVector2D(OnScreen.Y + 640.0, 360.0 - OnScreen.Z);
		}
	}
	return Rect;
}
// The Showcase's dialog on the 1280 x 720 view: its panel with title, message and buttons.
const FIntRect DialogRect(430, 260, 850, 460);

// Sets whether glyphs are rasterised in the background for the life of the object.
class FScopedAsyncGlyphs
{
public:
	explicit FScopedAsyncGlyphs(bool bAsync) : Settings(GetMutableDefault<UVessaUISettings>()), bSaved(Settings->bAsyncGlyphRasterization)
	{
		Settings->bAsyncGlyphRasterization = bAsync;
	}
	~FScopedAsyncGlyphs() { Settings->bAsyncGlyphRasterization = bSaved; }
	FScopedAsyncGlyphs(const FScopedAsyncGlyphs&) = delete;
	FScopedAsyncGlyphs& operator=(const FScopedAsyncGlyphs&) = delete;

private:
	UVessaUISettings* Settings;
	bool bSaved;
};

// Sets a console variable for the life of the object and puts its old value back after.
class FScopedConsoleValue
{
public:
	FScopedConsoleValue(const TCHAR* Name, const TCHAR* Value) : Variable(IConsoleManager::Get().FindConsoleVariable(Name))
	{
		if (!Variable) return;
		Old = Variable->GetString();
		Variable->Set(Value);
	}
	~FScopedConsoleValue()
	{
		if (Variable) Variable->Set(*Old);
	}
	FScopedConsoleValue(const FScopedConsoleValue&) = delete;
	FScopedConsoleValue& operator=(const FScopedConsoleValue&) = delete;
	bool IsFound() const { return Variable != nullptr; }

private:
	IConsoleVariable* Variable = nullptr;
	FString Old;
};

} // namespace VessaSampleMapPictures

namespace VSMP = VessaSampleMapPictures;

class FVessaSampleMapPictures : public testing::Test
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
	UVessaUserWidget* Open(const TCHAR* Map)
	{
		FString Error;
		EXPECT_TRUE(Engine->Start(FURL(Map), false, Error)) << TCHAR_TO_UTF8(*Error);
		World = Engine->GetGameInstance() ? Engine->GetGameInstance()->GetWorld() : nullptr;
		if (!World || !Engine->GetGameViewport()) return nullptr;
		// The size the samples are made for, one screen unit to a pixel.
		Engine->GetGameViewport()->SetViewportSize(FIntPoint(1280, 720));
		Step();
		for (TActorIterator<AVessaWorldWidgetActor> It(World); It; ++It)
		{
			return Cast<UVessaUserWidget>(It->GetWidgetComponent()->GetLoadedWidget());
		}
		return nullptr;
	}
	void Step(int32 Frames = 1)
	{
		for (int32 Index = 0; Index < Frames; ++Index) Engine->Tick(1.f / 60.f);
	}
	// Frames as the engine loop runs them, counted, so that the tweens of a control (a fade, a
	// toggle's tick) advance once a frame.
	void Frames(int32 Count)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Engine->Tick(1.f / 60.f);
			++GFrameCounter;
		}
	}
	UVessaPointerEventData* Pointer() const { return NewObject<UVessaPointerEventData>(World); }
	VessaPictureTest::FPicture Screen() const { return VessaPictureTest::CaptureViewport(World); }
	FString Reference(const TCHAR* Name) const { return VessaPictureTest::ReferencePath(VSMP::ReferenceFolder, Name); }

	UEngine* Engine = nullptr;
	UWorld* World = nullptr;
};

TEST_F(FVessaSampleMapPictures, EachMapsScreenDrawsAsItsReferenceAfterItsFirstFrame)
{
	for (const TCHAR* Map : {TEXT("ControlsGallery"), TEXT("Showcase")})
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Map));
		if (World)
		{
			TearDown();
			SetUp();
			World = nullptr;
		}
		ASSERT_NE(Open(*FString::Printf(TEXT("/VessaGUISamples/Maps/%s"), Map)), nullptr);
		const VessaPictureTest::FPicture First = Screen();
		ASSERT_EQ(First.Size, FIntPoint(1280, 720));
		EXPECT_PICTURE(First.Shrink(4), Reference(*FString::Printf(TEXT("%s.FirstFrame"), Map)));
	}
}

// The dropdown opens with one row per option stacked under its field, on the frame it opens; a
// wheel step over the list scrolls the rows inside it while the list stays under the field.
TEST_F(FVessaSampleMapPictures, TheGalleryDropdownListsItsRowsUnderItsFieldBeforeAndAfterAWheelStep)
{
	UVessaUserWidget* Panel = Open(TEXT("/VessaGUISamples/Maps/ControlsGallery"));
	ASSERT_NE(Panel, nullptr);
	UVessaWidget* ScreenRoot = Panel->GetContentRoot();
	auto* Dropdown = Cast<UVessaDropdown>(Panel->GetWidgetFromName(TEXT("NativeDropdown")));
	ASSERT_TRUE(ScreenRoot && Dropdown);
	Dropdown->GetDropdownBehaviour()->OnPointerClick_Implementation(Pointer());
	Frames(1);
	ASSERT_TRUE(Dropdown->IsOpen());

	const FBox2D Field = VSMP::PixelRectOf(Dropdown->GetFaceNode(), ScreenRoot);
	UVessaWidget* List = Dropdown->GetListNode();
	const TArray<UVessaWidget*> Rows = Dropdown->CollectRows();
	ASSERT_EQ(Rows.Num(), 8);
	// Rows as a player reads them: each under the one before, the width of the field, the first
	// one starting at the field's lower edge, the list showing six of them.
	auto ExpectRowsFrom = [&](double FirstTop) {
		const FBox2D ListRect = VSMP::PixelRectOf(List, ScreenRoot);
		EXPECT_NEAR(ListRect.Min.Y, Field.Max.Y, 0.01) << "the list starts at the field's lower edge";
		EXPECT_NEAR(ListRect.Min.X, Field.Min.X, 0.01);
		EXPECT_NEAR(ListRect.Max.X, Field.Max.X, 0.01);
		EXPECT_NEAR(ListRect.GetSize().Y, 180.0, 0.01);
		for (int32 Index = 0; Index < Rows.Num(); ++Index)
		{
			const FBox2D Row = VSMP::PixelRectOf(Rows[Index], ScreenRoot);
			EXPECT_NEAR(Row.Min.Y, FirstTop + 30.0 * Index, 0.01) << "row " << Index;
			EXPECT_NEAR(Row.GetSize().Y, 30.0, 0.01) << "row " << Index;
			EXPECT_NEAR(Row.Min.X, Field.Min.X, 0.01) << "row " << Index;
			EXPECT_NEAR(Row.Max.X, Field.Max.X, 0.01) << "row " << Index;
		}
	};
	ExpectRowsFrom(Field.Max.Y);
	// The list has faded in: every label reads on its own row.
	Frames(15);
	ExpectRowsFrom(Field.Max.Y);
	EXPECT_PICTURE(Screen().Crop(VSMP::DropdownRect), Reference(TEXT("ControlsGallery.Dropdown.Open")));

	UUIScrollView* Scroll = List->GetComponent<UUIScrollView>();
	ASSERT_NE(Scroll, nullptr);
	UVessaPointerEventData* Wheel = Pointer();
	Wheel->EnterWidget = Rows[2];
	Wheel->ScrollAxisValue = FVector2D(0.0, -1.0);
	Scroll->OnPointerScroll_Implementation(Wheel);
	Frames(15);
	// One step of 40 screen units, within the 60 the two hidden rows leave.
	ExpectRowsFrom(Field.Max.Y - 40.0);
	EXPECT_PICTURE(Screen().Crop(VSMP::DropdownRect), Reference(TEXT("ControlsGallery.Dropdown.Scrolled")));
}

// The gallery's toggle starts off; on and off show as the styled toggle shows them, a tick in its
// box or an empty box.
TEST_F(FVessaSampleMapPictures, TheGalleryToggleShowsWhetherItIsOn)
{
	UVessaUserWidget* Panel = Open(TEXT("/VessaGUISamples/Maps/ControlsGallery"));
	ASSERT_NE(Panel, nullptr);
	UVessaWidget* Toggle = Panel->GetWidgetFromName(TEXT("GalleryToggle"));
	UUIToggle* Switch = Toggle ? Toggle->GetComponent<UUIToggle>() : nullptr;
	UVessaWidget* Tick = Toggle ? Toggle->FindChildByDisplayName(TEXT("GalleryToggleTick"), true) : nullptr;
	ASSERT_TRUE(Switch && Tick);
	EXPECT_FALSE(Switch->GetValue());
	EXPECT_EQ(Tick->GetVisual()->GetColor().A, 0);

	struct FCase
	{
		bool bOn;
		const TCHAR* Reference;
		uint8 TickAlpha;
	};
	for (const FCase& Case : {FCase{true, TEXT("ControlsGallery.Toggle.On"), 255}, FCase{false, TEXT("ControlsGallery.Toggle.Off"), 0}})
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Reference));
		Switch->SetIsOn(Case.bOn);
		Frames(15);
		EXPECT_EQ(Tick->GetVisual()->GetColor().A, Case.TickAlpha);
		EXPECT_PICTURE(Screen().Crop(VSMP::ToggleRect), Reference(Case.Reference));
	}
}

// "Confirm..." opens the dialog whose title, message and button labels are small screen-space
// text (under the small-text limit): drawn from hinted coverage glyphs by default and from the
// distance field with coverage switched off, they read cleanly either way.
TEST_F(FVessaSampleMapPictures, TheShowcaseDialogsSmallTextReadsCleanlyWithAndWithoutCoverageGlyphs)
{
	struct FCase
	{
		const TCHAR* Coverage;
		const TCHAR* Reference;
	};
	for (const FCase& Case : {FCase{TEXT("-1"), TEXT("Showcase.Dialog.Coverage")}, FCase{TEXT("0"), TEXT("Showcase.Dialog.Field")}})
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Reference));
		if (World)
		{
			TearDown();
			SetUp();
			World = nullptr;
		}
		VSMP::FScopedConsoleValue Coverage(TEXT("VessaGUI.Text.SmallTextCoverage"), Case.Coverage);
		// Glyphs rasterised when they are asked for, so that the picture does not hang on how
		// soon the background rasteriser's results reach the texts.
		VSMP::FScopedAsyncGlyphs SyncGlyphs(false);
		ASSERT_TRUE(Coverage.IsFound());
		UVessaUserWidget* Panel = Open(TEXT("/VessaGUISamples/Maps/Showcase"));
		ASSERT_NE(Panel, nullptr);
		UVessaWidget* OpenButton = Panel->GetWidgetFromName(TEXT("OpenModalButton"));
		ASSERT_NE(OpenButton, nullptr);
		OpenButton->GetComponent<UUIButton>()->OnClickBP.Broadcast();
		Step(1);
		EXPECT_PICTURE(Screen().Crop(VSMP::DialogRect), Reference(Case.Reference));
	}
}

// With glyphs rasterised in the background, a capture taken on the frame the dialog opens, while
// its small glyphs are still on their way (queued, or waiting for coverage cells), shows the
// dialog as the frames after it settle to: every letter, as the synchronous picture has it.
TEST_F(FVessaSampleMapPictures, ACaptureRightAfterTheDialogOpensWithBackgroundGlyphsShowsEveryLetter)
{
	VSMP::FScopedConsoleValue Coverage(TEXT("VessaGUI.Text.SmallTextCoverage"), TEXT("-1"));
	VSMP::FScopedAsyncGlyphs AsyncGlyphs(true);
	ASSERT_TRUE(Coverage.IsFound());
	UVessaUserWidget* Panel = Open(TEXT("/VessaGUISamples/Maps/Showcase"));
	ASSERT_NE(Panel, nullptr);
	UVessaWidget* OpenButton = Panel->GetWidgetFromName(TEXT("OpenModalButton"));
	ASSERT_NE(OpenButton, nullptr);
	OpenButton->GetComponent<UUIButton>()->OnClickBP.Broadcast();
	Step(1);
	EXPECT_PICTURE(Screen().Crop(VSMP::DialogRect), Reference(TEXT("Showcase.Dialog.Coverage")));
}
