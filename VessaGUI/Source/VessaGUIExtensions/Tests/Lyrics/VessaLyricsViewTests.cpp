// The lyrics view on a real widget of a game world, ticked by the world's UI manager: which line
// is active, where the lines go, how they fill, and when the view stops working.
#include "Lyrics/VessaLyricsView.h"
#include "VessaExtensionsTestWorld.h"
#include "Visuals/VessaText.h"

namespace VessaLyricsViewTests
{
// Records each index the view broadcasts, in order, so a test can check both which lines came up
// and that no event was raised twice.
class ULyricsLineListener : public UObject
{
	UCLASS_BODY(ULyricsLineListener, UObject, VessaGUIExtensionsTests)

public:
	UFUNCTION(OnLine, FUNC_None, "LineIndex")
	void OnLine(int32 LineIndex) { Lines.Add(LineIndex); }

	TArray<int32> Lines;
};

// The stamps are out of order and the chorus carries two, so the view has to sort and repeat:
// Hello at 1 s, Third at 3 s, Chorus at 10 s and again at 60 s. The title tag and the empty stamp
// at 5 s give no entry, hence the 4 lines expected below.
const TCHAR* const SongLrc = TEXT("[ti:Song]\n[00:10.00][01:00.00]Chorus\n[00:01.00]<00:01.00>Hel<00:01.50>lo\n[00:05.00]\n[00:03.00]Third\n");

// One word spans the whole line, so the fill of that word is also the progress of the line.
// Translation and bSecondary keep their defaults; a test that needs them sets them afterwards.
FVessaLyricLine MakeLine(const TCHAR* Text, float Start, float End, bool bBackground = false)
{
	FVessaLyricLine Line;
	Line.StartTime = Start;
	Line.EndTime = End;
	Line.bBackground = bBackground;
	FVessaLyricWord& Word = Line.Words.AddDefaulted_GetRef();
	Word.Text = Text;
	Word.StartTime = Start;
	Word.EndTime = End;
	return Line;
}
} // namespace VessaLyricsViewTests

namespace LVT = VessaLyricsViewTests;

class FVessaLyricsViewWorld : public VessaExtensionsTests::FExtensionsWorld
{
protected:
	UVessaLyricsView* MakeView()
	{
		Owner = VessaExtensionsTests::MakeWidget(World, TEXT("Lyrics"));
		Root->AddChild(Owner);
		Owner->SetWidth(400.0f);
		Owner->SetHeight(400.0f);
		UVessaLyricsView* View = Owner->AddComponent<UVessaLyricsView>();
		VessaExtensionsTests::StartTree(Root);
		return View;
	}
	// Line positions count downwards while the widget's anchored Y counts upwards, so a line at
	// position 100 reads -100 here.
	static float AnchoredY(const TWeakObjectPtr<UVessaWidget>& Widget) { return float(Widget->GetAnchoredPosition().Y); }

	UVessaWidget* Owner = nullptr;
};

TEST_F(FVessaLyricsViewWorld, TheActiveLineFollowsTimeAndRaisesOneEventPerChange)
{
	UVessaLyricsView* View = MakeView();
	ASSERT_TRUE(View->LoadLRC(LVT::SongLrc));
	// A failed load must leave the earlier song in place: the 4 lines counted after the first
	// frame come from the load before it.
	EXPECT_FALSE(View->LoadLRC(TEXT("")));
	EXPECT_EQ(View->GetLineCount(), 0) << "no lines before the first update";
	auto* Listener = NewObject<LVT::ULyricsLineListener>(World);
	FScriptDelegate Handler;
	Handler.BindUFunction(Listener, TEXT("OnLine"));
	// Bound before the first frame, so an event raised while the lines are first built would be
	// caught as well.
	View->OnActiveLineChanged.Add(Handler);

	View->SetTime(0.5f);
	Frame(0.016f);
	ASSERT_EQ(View->GetLineCount(), 4);
	// 0.5 s is before the first line starts at 1 s.
	EXPECT_EQ(View->GetActiveLineIndex(), -1);
	EXPECT_TRUE(Listener->Lines.IsEmpty()) << "-1 was already the state";
	// Nothing active: every line dimmed, shrunk and fully blurred, line 0 at the anchor height.
	for (const FVessaLyricLineEntry& Entry : View->GetLineEntries())
	{
		EXPECT_FLOAT_EQ(Entry.Alpha, 0.55f);
		EXPECT_FLOAT_EQ(Entry.Scale.Value, 0.92f);
		EXPECT_FLOAT_EQ(Entry.Text->GetTextStyle().FaceSoftness, 4 * 0.04f);
	}
	EXPECT_FLOAT_EQ(AnchoredY(View->GetLineEntries()[0].Widget), -100.0f);
	EXPECT_EQ(View->GetLineEntries()[0].Widget->GetDisplayName(), TEXT("LyricLine_0"));
	EXPECT_EQ(View->GetLineText(0)->GetText().ToString(), TEXT("Hello"));
	// One past the last index gives null instead of failing.
	EXPECT_EQ(View->GetLineText(4), nullptr);

	View->SetTime(1.2f);
	Frame(0.016f);
	EXPECT_EQ(View->GetActiveLineIndex(), 0);
	// "Hel" runs from 1.0 to 1.5: 0.4 of it is sung.
	const TArray<FVessaTextFillSegment> Segments = View->GetLineText(0)->GetFillSegments();
	// One segment per timed word. The end index is inclusive: "Hel" covers 0 to 2 and "lo" starts
	// at 3.
	ASSERT_EQ(Segments.Num(), 2);
	EXPECT_EQ(Segments[0].StartCharIndex, 0);
	EXPECT_EQ(Segments[0].EndCharIndex, 2);
	EXPECT_NEAR(Segments[0].Progress, 0.4f, 1e-5f);
	EXPECT_EQ(Segments[1].StartCharIndex, 3);
	EXPECT_FLOAT_EQ(Segments[1].Progress, 0.0f);
	EXPECT_FLOAT_EQ(Segments[0].GlowBoost, 0.0f) << "a half-second word does not glow";

	View->SetTime(3.5f);
	Frame(0.016f);
	EXPECT_EQ(View->GetActiveLineIndex(), 1);
	// Only the active line is filled word by word. The others drop their segments and use one fill
	// value for the whole text.
	EXPECT_TRUE(View->GetLineText(0)->GetFillSegments().IsEmpty());
	EXPECT_FLOAT_EQ(View->GetLineText(0)->GetFillProgress(), 1.0f) << "a line whose time has passed is full";
	EXPECT_FLOAT_EQ(View->GetLineText(2)->GetFillProgress(), 0.0f) << "a line not yet reached is empty";
	EXPECT_EQ(Listener->Lines, (TArray<int32>{0, 1}));

	// New lyrics bring the active line up again at the next update.
	ASSERT_TRUE(View->LoadLRC(LVT::SongLrc));
	Frame(0.016f);
	// The index is still 1, yet the event comes again, because loading forgets the active line
	// while the time stays at 3.5.
	EXPECT_EQ(Listener->Lines, (TArray<int32>{0, 1, 1}));
}

TEST_F(FVessaLyricsViewWorld, BackgroundLinesNeitherBecomeActiveNorEndTheSearch)
{
	UVessaLyricsView* View = MakeView();
	FVessaLyrics Song;
	// "(ooh)" lies inside the span of "one", and "two" starts at the very moment "one" ends, with
	// no end time of its own.
	Song.Lines = {LVT::MakeLine(TEXT("one"), 0.0f, 4.0f), LVT::MakeLine(TEXT("(ooh)"), 2.0f, 3.0f, true), LVT::MakeLine(TEXT("two"), 4.0f, 0.0f)};
	Song.Lines[1].bSecondary = true;
	Song.Lines[2].Translation = TEXT("deux");
	View->SetLyrics(Song);
	// 2.5 falls inside the background line and 3.9 after it. Picking the line that started last
	// would give 1 both times.
	for (const float Time : {2.5f, 3.9f})
	{
		View->Seek(Time);
		Frame(0.016f);
		EXPECT_EQ(View->GetActiveLineIndex(), 0) << Time;
	}
	// A start time belongs to its own line: at exactly 4.0 the new line wins over the one ending
	// there.
	View->Seek(4.0f);
	Frame(0.016f);
	EXPECT_EQ(View->GetActiveLineIndex(), 2);
	// A line without an end time is never being sung: it shows full once reached.
	EXPECT_FLOAT_EQ(View->GetLineText(2)->GetFillProgress(), 1.0f);

	// Secondary lines hang from the right; translations only where there is one.
	const FVessaLyricLineEntry& Secondary = View->GetLineEntries()[1];
	EXPECT_EQ(Secondary.Widget->GetPivot(), FVector2D(1.0, 1.0));
	EXPECT_EQ(Secondary.Text->GetParagraphHorizontalAlignment(), EVessaUITextParagraphHorizontalAlign::Right);
	// No font size is set in the test, so 36 is the view's default and the background line gets
	// 25.2.
	EXPECT_FLOAT_EQ(Secondary.Text->GetFontSize(), 36.0f * 0.7f) << "background lines are smaller";
	EXPECT_FALSE(Secondary.TranslationWidget.IsValid());
	const FVessaLyricLineEntry& Translated = View->GetLineEntries()[2];
	ASSERT_TRUE(Translated.TranslationWidget.IsValid());
	EXPECT_EQ(Translated.TranslationWidget->GetDisplayName(), TEXT("LyricLine_2_Translation"));
	EXPECT_FLOAT_EQ(Translated.TranslationText->GetFontSize(), 36.0f * 0.6f);
	EXPECT_EQ(Owner->FindChildByDisplayName(TEXT("LyricLine_2_Translation")), Translated.TranslationWidget.Get());

	View->bShowTranslation = false;
	// Takes effect without a frame. Secondary and Translated refer into the old entries, so they
	// must not be read after this call; the checks below fetch the entry anew.
	View->RebuildLines();
	EXPECT_FALSE(View->GetLineEntries()[2].TranslationWidget.IsValid());
	EXPECT_EQ(Owner->FindChildByDisplayName(TEXT("LyricLine_2_Translation")), nullptr) << "the old widgets are gone";
}

TEST_F(FVessaLyricsViewWorld, SeekJumpsWhileSetTimeStaggersTheColumnOnSprings)
{
	UVessaLyricsView* View = MakeView();
	FVessaLyrics Song;
	for (int32 I = 0; I < 6; ++I)
	{
		Song.Lines.Add(LVT::MakeLine(TEXT("line"), float(I * 2), float(I * 2 + 2)));
	}
	View->SetLyrics(Song);
	View->Seek(-3.0f);
	EXPECT_FLOAT_EQ(View->GetTime(), 0.0f);
	View->SetTime(-3.0f);
	EXPECT_FLOAT_EQ(View->GetTime(), 0.0f);
	Frame(0.016f);
	ASSERT_EQ(View->GetActiveLineIndex(), 0);

	View->SetTime(2.5f);
	Frame(0.016f);
	ASSERT_EQ(View->GetActiveLineIndex(), 1);
	// A reference, not a copy: the checks after later frames read the current state through it.
	const TArray<FVessaLyricLineEntry>& Lines = View->GetLineEntries();
	// Each line's measured height plus the spacing.
	const float Step = Lines[0].Height + 24.0f;
	ASSERT_GT(Lines[0].Height, 0.0f);
	// The anchor line moves at once; the others wait 0.04 s per line of distance.
	EXPECT_FALSE(Lines[1].bStaggerPending);
	EXPECT_FLOAT_EQ(Lines[1].Position.Target, 100.0f);
	ASSERT_TRUE(Lines[4].bStaggerPending);
	EXPECT_NEAR(Lines[4].StaggerDelay, 3 * 0.04f - 0.016f, 1e-5f);
	EXPECT_NEAR(Lines[5].StaggerDelay, 4 * 0.04f - 0.016f, 1e-5f);
	// It started one step below the anchor and has to be somewhere between the two after one
	// frame.
	EXPECT_LT(Lines[1].Position.Value, 100.0f + Step) << "on its way";
	EXPECT_GT(Lines[1].Position.Value, 100.0f);
	// 150 frames are 2.4 s. The longest wait is 0.16 s, which leaves the springs over 2 s to
	// settle.
	for (int32 K = 0; K < 150; ++K)
	{
		Frame(0.016f);
	}
	for (int32 I = 0; I < Lines.Num(); ++I)
	{
		EXPECT_NEAR(Lines[I].Position.Value, 100.0f + Step * float(I - 1), 0.05f) << I;
	}
	EXPECT_FLOAT_EQ(Lines[1].Scale.Value, 1.0f);
	EXPECT_NEAR(Lines[0].Alpha, 0.35f, 1e-3f) << "sung lines fade to the sung alpha";
	EXPECT_NEAR(AnchoredY(Lines[3].Widget), -(100.0f + 2.0f * Step), 0.05f);

	// A seek lands everything in one update.
	View->Seek(10.5f);
	Frame(0.016f);
	EXPECT_EQ(View->GetActiveLineIndex(), 5);
	for (int32 I = 0; I < Lines.Num(); ++I)
	{
		EXPECT_FLOAT_EQ(Lines[I].Position.Value, 100.0f + Step * float(I - 5)) << I;
		EXPECT_FALSE(Lines[I].bStaggerPending);
	}
	EXPECT_FLOAT_EQ(Lines[5].Alpha, 1.0f);
}

TEST_F(FVessaLyricsViewWorld, LongWordsGlowMostAtTheirMiddleAndAPausedViewGoesQuiet)
{
	UVessaLyricsView* View = MakeView();
	FVessaLyrics Song;
	// The emoji takes two 16-bit units, so the text has four units but three characters, and the
	// last index is 2.
	Song.Lines.Add(LVT::MakeLine(TEXT("\U0001F600ah"), 0.0f, 2.0f));
	View->SetLyrics(Song);
	View->SetTime(1.0f);
	Frame(0.016f);
	const TArray<FVessaTextFillSegment> Segments = View->GetLineText(0)->GetFillSegments();
	ASSERT_EQ(Segments.Num(), 1);
	EXPECT_EQ(Segments[0].EndCharIndex, 2) << "a surrogate pair is one character";
	EXPECT_FLOAT_EQ(Segments[0].Progress, 0.5f);
	EXPECT_NEAR(Segments[0].GlowBoost, 3.0f, 1e-5f);

	// Paused and unchanged: it keeps blending for 4 x 0.25 + 0.25 s, then stops.
	float Quiet = 0.0f;
	// The limit of 60 frames, 3 s, makes a view that never goes quiet fail the check below instead
	// of hanging the test.
	for (int32 K = 0; K < 60 && View->EvaluatedLastUpdate(); ++K)
	{
		Frame(0.05f);
		Quiet += 0.05f;
	}
	EXPECT_FALSE(View->EvaluatedLastUpdate());
	// The frame that finds the view quiet is counted too: 1.25 s of blending in steps of 0.05 plus
	// that frame gives 1.3, with one frame of tolerance.
	EXPECT_NEAR(Quiet, 1.3f, 0.051f);
	View->SetTime(1.5f);
	Frame(0.05f);
	EXPECT_TRUE(View->EvaluatedLastUpdate()) << "a new time wakes it";
	View->Play();
	Frame(0.5f);
	// 1.5 + 0.5: the paused frame of 0.05 s before Play added nothing.
	EXPECT_NEAR(View->GetTime(), 2.0f, 1e-5f);
}
