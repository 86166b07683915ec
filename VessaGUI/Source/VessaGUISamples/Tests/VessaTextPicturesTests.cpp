// Text as a player reads it, small and large, in Latin, Chinese, Arabic, Hebrew and colour emoji,
// on the showcase's world-space screen and on the player's screen-space overlay, drawn through the
// renderer with the UI's default font (and its fallbacks) and compared with the reference pictures
// in Pictures/ beside this file.
#include "Core/VessaTextLayout.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidgetPresenterComponentBase.h"
#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "HAL/IConsoleManager.h"
#include "Modules/ModuleManager.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "Shapes/VessaRectBlock.h"
#include "Templates/Tuple.h"
#include "Text/VessaTextLayoutResult.h"
#include "UserWidget/VessaUserWidget.h"
#include "VessaGUISamplesModule.h"
#include "VessaPictureTest.h"
#include "Visuals/VessaText.h"

#include <gtest/gtest.h>

namespace VessaTextPictures
{
const TCHAR* const ReferenceFolder = TEXT("VessaGUI/Source/VessaGUISamples/Tests/Pictures");

struct FLine
{
	const TCHAR* Text;
	float Size;
};
// Each script small, then large.
const FLine Lines[] = {
	{TEXT("Marrowvale: quick brown fox 0123"), 14.f},
	{TEXT("Marrowvale: quick brown fox 0123"), 32.f},
	{TEXT("确认操作：取消、确定。かな カナ"), 14.f},
	{TEXT("确认操作：取消、确定。かな カナ"), 32.f},
	{TEXT("مرحبا بالعالم، كيف حالك؟"), 14.f},
	{TEXT("مرحبا بالعالم، كيف حالك؟"), 32.f},
	{TEXT("שלום עולם, מה שלומך?"), 14.f},
	{TEXT("שלום עולם, מה שלומך?"), 32.f},
	{TEXT("👍 👍🏽 👨‍👩‍👧 🇫🇷 😀"), 14.f},
	{TEXT("👍 👍🏽 👨‍👩‍👧 🇫🇷 😀"), 32.f},
};

// The lines under Parent, left-aligned from its centre-left, top line first, in light grey. Under
// a parent that is already part of a running screen, each line is registered and started as it
// arrives; otherwise the parent's own registration takes them in.
void AddLines(UVessaWidget* Parent, UWorld* World, bool bParentRunning)
{
	double Y = 160.0;
	for (const FLine& Line : Lines)
	{
		const double Height = Line.Size * 1.5;
		UVessaWidget* Row = NewObject<UVessaWidget>(World);
		Row->SetDisplayName(TEXT("TextPictureLine"));
		if (bParentRunning) Row->SetParent(Parent, false, -1);
		else Row->SetParentBeforeAwake(Parent);
		Row->SetAnchorMin(FVector2D(0.5, 0.5));
		Row->SetAnchorMax(FVector2D(0.5, 0.5));
		Row->SetPivot(FVector2D(0.0, 1.0));
		Row->SetWidth(600.f);
		Row->SetHeight(float(Height));
		Row->SetAnchoredPosition(FVector2D(-600.0, Y));
		auto* Text = Cast<UVessaText>(Row->CreateNewVisual(UVessaText::StaticClass()));
		ASSERT_NE(Text, nullptr);
		Text->SetText(FText::FromString(Line.Text));
		Text->SetFontSize(Line.Size);
		Text->SetColor(FColor(236, 236, 240, 255));
		Text->SetParagraphHorizontalAlignment(EVessaUITextParagraphHorizontalAlign::Left);
		if (bParentRunning)
		{
			UVessaWidget::RegisterHierarchy(Row);
			Row->Start();
		}
		Y -= Height + 2.0;
	}
}

// The part of the 1280 x 720 view the lines take (the world-space screen's picture keeps the top
// of the large emoji line only).
const FIntRect LinesRect(30, 190, 690, 550);
const FIntRect ScreenLinesRect(30, 190, 690, 570);

// A family, a profession with a skin tone, a flag with a variation selector, a heart on fire,
// and a lone emoji.
const TCHAR* const JoinedEmoji[] = {TEXT("👨‍👩‍👧"), TEXT("👩🏽‍🚀"), TEXT("🏳️‍🌈"), TEXT("❤️‍🔥"), TEXT("👍")};
const FIntRect JoinedEmojiRect(30, 320, 450, 400);
} // namespace VessaTextPictures

namespace VTP = VessaTextPictures;

class FVessaTextPictures : public testing::Test
{
protected:
	void SetUp() override
	{
		// Glyphs rasterised when they are asked for, unless a case is about the background
		// rasteriser: these pictures are about how each script and emoji draws.
		UVessaUISettings* UISettings = GetMutableDefault<UVessaUISettings>();
		bSavedAsyncGlyphs = UISettings->bAsyncGlyphRasterization;
		SavedSyncBudget = UISettings->AsyncGlyphSyncBudgetPerFrame;
		UISettings->bAsyncGlyphRasterization = bAsyncGlyphs;
		if (bAsyncGlyphs) UISettings->AsyncGlyphSyncBudgetPerFrame = 0;
		ASSERT_NE(FModuleManager::Get().LoadModule(VessaGUISamples::ModuleName), nullptr);
		Engine = NewObject<UEngine>(GetTransientPackage(), UGameEngine::StaticClass());
		Engine->AddToRoot();
		Engine->Init();
		GEngine = Engine;
		FString Error;
		ASSERT_TRUE(Engine->Start(FURL(TEXT("/VessaGUISamples/Maps/Showcase")), false, Error)) << TCHAR_TO_UTF8(*Error);
		World = Engine->GetGameInstance() ? Engine->GetGameInstance()->GetWorld() : nullptr;
		ASSERT_NE(World, nullptr);
		ASSERT_NE(Engine->GetGameViewport(), nullptr);
		Engine->GetGameViewport()->SetViewportSize(FIntPoint(1280, 720));
		Step();
		for (TActorIterator<AVessaWorldWidgetActor> It(World); It; ++It)
		{
			Panel = Cast<UVessaUserWidget>(It->GetWidgetComponent()->GetLoadedWidget());
		}
		ASSERT_NE(Panel, nullptr);
	}
	void TearDown() override
	{
		Engine->PreExit();
		Engine->RemoveFromRoot();
		GEngine = nullptr;
		CollectGarbage();
		GetMutableDefault<UVessaUISettings>()->bAsyncGlyphRasterization = bSavedAsyncGlyphs;
		GetMutableDefault<UVessaUISettings>()->AsyncGlyphSyncBudgetPerFrame = SavedSyncBudget;
	}
	bool bAsyncGlyphs = false;
	bool bSavedAsyncGlyphs = true;
	int32 SavedSyncBudget = 0;
	void Step(int32 Frames = 1)
	{
		for (int32 Index = 0; Index < Frames; ++Index) Engine->Tick(1.f / 60.f);
	}
	// The showcase's world-space screen with only the lines on it.
	void AddWorldLines()
	{
		UVessaWidget* Content = Panel->GetContentRoot();
		ASSERT_NE(Content, nullptr);
		for (UVessaWidget* Child : Content->GetChildren()) Child->SetWidgetActive(false);
		AddBackdrop(Content);
		VTP::AddLines(Content, World, true);
	}
	// The same lines on the player's screen-space overlay, over the world-space screen.
	void AddScreenLines()
	{
		UVessaScreenUISubsystem* Screens = UVessaScreenUISubsystem::GetForWorld(World);
		ASSERT_NE(Screens, nullptr);
		UVessaWidget* Root = Screens->GetOrCreateScreenRootForUserIndex(0);
		ASSERT_NE(Root, nullptr);
		ASSERT_TRUE(Root->IsScreenSpaceOverlayUI());
		AddBackdrop(Root);
		VTP::AddLines(Root, World, true);
	}
	// A backdrop of its own, so the picture does not hang on the screen's other parts.
	void AddBackdrop(UVessaWidget* Parent)
	{
		UVessaWidget* Backdrop = NewObject<UVessaWidget>(World);
		Backdrop->SetDisplayName(TEXT("TextPictureBackdrop"));
		Backdrop->SetParent(Parent, false, -1);
		Backdrop->SetAnchorMin(FVector2D(0.5, 0.5));
		Backdrop->SetAnchorMax(FVector2D(0.5, 0.5));
		Backdrop->SetWidth(1280.f);
		Backdrop->SetHeight(720.f);
		auto* Block = Cast<UVessaRectBlock>(Backdrop->CreateNewVisual(UVessaRectBlock::StaticClass()));
		ASSERT_NE(Block, nullptr);
		Block->SetBodyColor(FColor(40, 26, 58, 255));
		UVessaWidget::RegisterHierarchy(Backdrop);
		Backdrop->Start();
	}
	// One cell per joined sequence across the middle of the world-space screen, alone on it.
	TArray<UVessaText*> AddJoinedEmoji()
	{
		TArray<UVessaText*> Texts;
		UVessaWidget* Content = Panel->GetContentRoot();
		if (!Content) return Texts;
		for (UVessaWidget* Child : Content->GetChildren()) Child->SetWidgetActive(false);
		AddBackdrop(Content);
		double X = -600.0;
		for (const TCHAR* Sequence : VTP::JoinedEmoji)
		{
			UVessaWidget* Cell = NewObject<UVessaWidget>(World);
			Cell->SetDisplayName(TEXT("TextPictureEmoji"));
			Cell->SetParent(Content, false, -1);
			Cell->SetAnchorMin(FVector2D(0.5, 0.5));
			Cell->SetAnchorMax(FVector2D(0.5, 0.5));
			Cell->SetPivot(FVector2D(0.0, 0.5));
			Cell->SetWidth(80.f);
			Cell->SetHeight(60.f);
			Cell->SetAnchoredPosition(FVector2D(X, 0.0));
			auto* Text = Cast<UVessaText>(Cell->CreateNewVisual(UVessaText::StaticClass()));
			if (!Text) return Texts;
			Text->SetText(FText::FromString(Sequence));
			Text->SetFontSize(40.f);
			Text->SetParagraphHorizontalAlignment(EVessaUITextParagraphHorizontalAlign::Left);
			UVessaWidget::RegisterHierarchy(Cell);
			Cell->Start();
			Texts.Add(Text);
			X += 80.0;
		}
		return Texts;
	}
	// Each text laid out as one colour glyph of one emoji's width (the last, a lone emoji, sets it).
	static void ExpectOneColourGlyphEach(const TArray<UVessaText*>& Texts)
	{
		float SingleAdvance = 0.f;
		for (int32 Index = Texts.Num() - 1; Index >= 0; --Index)
		{
			SCOPED_TRACE(Index);
			TArray<const FVessaTextDisplayGlyph*> Drawn;
			const FVessaTextLayoutResult& Laid = Texts[Index]->GetLayout().GetResult();
			for (const FVessaTextDisplayGlyph& Glyph : Laid.Glyphs)
			{
				if (Glyph.bVisible && Glyph.Kind != 1) Drawn.Add(&Glyph);
			}
			ASSERT_EQ(Drawn.Num(), 1) << "one glyph for the whole sequence";
			EXPECT_TRUE(Laid.MetricsOf(*Drawn[0]).bColor) << "from the colour emoji font";
			EXPECT_NE(Laid.MetricsOf(*Drawn[0]).GlyphIndex, 0u);
			if (Index == Texts.Num() - 1) SingleAdvance = Drawn[0]->Advance;
			EXPECT_NEAR(Drawn[0]->Advance, SingleAdvance, 0.5f) << "one emoji's width";
		}
	}
	FString Reference(const TCHAR* Name) const { return VessaPictureTest::ReferencePath(VTP::ReferenceFolder, Name); }

	UEngine* Engine = nullptr;
	UWorld* World = nullptr;
	UVessaUserWidget* Panel = nullptr;
};

TEST_F(FVessaTextPictures, WorldSpaceTextReadsInEveryScript)
{
	AddWorldLines();
	Step(1);
	EXPECT_PICTURE(VessaPictureTest::CaptureViewport(World).Crop(VTP::LinesRect), Reference(TEXT("Text.World")));
}

// On the screen the 14-unit lines are small text: drawn from hinted coverage glyphs by default,
// from the distance field with coverage switched off; the 32-unit lines always from the field.
TEST_F(FVessaTextPictures, ScreenSpaceTextReadsInEveryScriptWithAndWithoutCoverageGlyphs)
{
	AddScreenLines();
	IConsoleVariable* Coverage = IConsoleManager::Get().FindConsoleVariable(TEXT("VessaGUI.Text.SmallTextCoverage"));
	ASSERT_NE(Coverage, nullptr);
	const FString Old = Coverage->GetString();
	const TPair<const TCHAR*, const TCHAR*> Cases[] = {{TEXT("-1"), TEXT("Text.Screen.Coverage")}, {TEXT("0"), TEXT("Text.Screen.Field")}};
	for (const TPair<const TCHAR*, const TCHAR*>& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Value));
		Coverage->Set(Case.Key);
		Step(1);
		EXPECT_PICTURE(VessaPictureTest::CaptureViewport(World).Crop(VTP::ScreenLinesRect), Reference(Case.Value));
	}
	Coverage->Set(*Old);
}

// Emoji joined by U+200D (a family, a profession with a skin tone, a flag with a variation
// selector, a heart on fire) are one glyph each in the colour emoji font: each shapes as one
// colour glyph of one emoji's width, and draws as the font's own picture of the whole sequence,
// never as its members side by side. (The colour emoji font draws families as silhouettes on a
// grey tile: that tile is the sequence's glyph, not a missing-glyph box.)
TEST_F(FVessaTextPictures, JoinedEmojiSequencesDrawAsTheColourFontsOneGlyphEach)
{
	const TArray<UVessaText*> Texts = AddJoinedEmoji();
	ASSERT_EQ(Texts.Num(), UE_ARRAY_COUNT(VTP::JoinedEmoji));
	Step(1);
	ExpectOneColourGlyphEach(Texts);
	EXPECT_PICTURE(VessaPictureTest::CaptureViewport(World).Crop(VTP::JoinedEmojiRect), Reference(TEXT("Text.JoinedEmoji")));
}

// Every glyph goes to the background rasteriser (no synchronous budget), so the emoji drawn on
// the first frame may still be on their way when it is captured: the capture waits for them,
// places them, redraws, and shows the same picture as when they were rasterised at once.
class FVessaTextPicturesBackgroundGlyphs : public FVessaTextPictures
{
protected:
	FVessaTextPicturesBackgroundGlyphs() { bAsyncGlyphs = true; }
};

TEST_F(FVessaTextPicturesBackgroundGlyphs, ColourEmojiDrawnOnTheFirstFrameAreInItsCapture)
{
	const TArray<UVessaText*> Texts = AddJoinedEmoji();
	ASSERT_EQ(Texts.Num(), UE_ARRAY_COUNT(VTP::JoinedEmoji));
	Step(1);
	EXPECT_PICTURE(VessaPictureTest::CaptureViewport(World).Crop(VTP::JoinedEmojiRect), Reference(TEXT("Text.JoinedEmoji")));
	ExpectOneColourGlyphEach(Texts);
	for (UVessaText* Text : Texts)
	{
		for (const FVessaTextDisplayGlyph& Glyph : Text->GetLayout().GetResult().Glyphs)
		{
			if (Glyph.bVisible && Glyph.Kind != 1)
			{
				EXPECT_TRUE(Glyph.bMetricsFinal) << "placed by the time of the capture";
			}
		}
	}
}
