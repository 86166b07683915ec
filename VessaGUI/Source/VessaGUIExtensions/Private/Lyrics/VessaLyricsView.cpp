/*
 * Shows timed lyrics as one text widget per line, with an optional translation widget, and
 * scrolls, scales, fades, blurs and fills them as time advances. Setting lyrics only stores them
 * and raises flags; the next Tick rebuilds the widgets, picks the active line, measures heights,
 * sets layout targets and then steps each line's animation. Lyrics.Lines and LineEntries share one
 * index, so an entry is added for each line even when its widget could not be made. CurrentTime
 * drives everything, whether Tick advances it or a caller sets it. The snap flag makes one update
 * jump to its targets instead of easing.
 */
#include "Lyrics/VessaLyricsView.h"

#include "Core/VessaWidget.h"
#include "Library/VessaUIBPLibrary.h"
#include "Lyrics/VessaLyricsLibrary.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaTextFillSegment.h"

#include <cmath>

namespace VessaLyricsViewImpl
{
constexpr float Pi = 3.14159265358979323846f;
constexpr float HeightTolerance = 0.5f;
constexpr float TargetTolerance = 0.01f;

// Characters as the text visual counts them: a surrogate pair is one.
int32 CountCharacters(const FString& Text)
{
	int32 Count = 0;
	for (const TCHAR Unit : Text.View())
	{
		if (Unit < 0xDC00 || Unit > 0xDFFF)
		{
			++Count;
		}
	}
	return Count;
}

FVessaSpringParams MakeSpring(float Stiffness, float Damping)
{
	FVessaSpringParams Params;
	Params.Mass = 1.0f;
	Params.Stiffness = Stiffness;
	Params.Damping = Damping;
	Params.RestDistance = 0.01f;
	Params.RestVelocity = 0.01f;
	return Params;
}

// Keeps a widget's height to its text's preferred height; writes only a real change.
float FitHeight(UVessaWidget* Widget, const UVessaText* Text)
{
	if (!Widget || !Text)
	{
		return 0.0f;
	}
	const float Preferred = FMath::Max(Text->GetPreferredHeight(), 0.0f);
	if (FMath::Abs(Widget->GetHeight() - Preferred) > HeightTolerance)
	{
		Widget->SetHeight(Preferred);
	}
	return Preferred;
}
} // namespace VessaLyricsViewImpl

namespace LVI = VessaLyricsViewImpl;

UVessaLyricsView::UVessaLyricsView()
{
	TextStyle.GlowColor = FColor(255, 255, 255, 110);
	TextStyle.GlowWidth = 0.05f;
	TextStyle.GlowPower = 2.0f;
	TextStyle.FillDimAlpha = 0.35f;
	TextStyle.FillFadeWidth = 0.25f;
	PositionSpring = LVI::MakeSpring(120.0f, 18.0f);
	ScaleSpring = LVI::MakeSpring(150.0f, 20.0f);
}

// Interface ----------------------------------------------------------------------------------

void UVessaLyricsView::SetLyrics(const FVessaLyrics& InLyrics)
{
	Lyrics = InLyrics;
	bRebuildPending = true;
	bSnapNextUpdate = true;
	ActiveLineIndex = -1;
}

// Parses into a local, so text that fails to parse leaves the lyrics on display untouched.
bool UVessaLyricsView::LoadLRC(const FString& Text)
{
	FVessaLyrics Read;
	if (!UVessaLyricsLibrary::ParseLRC(Text, Read))
	{
		return false;
	}
	SetLyrics(Read);
	return true;
}

bool UVessaLyricsView::LoadTTML(const FString& Xml)
{
	FVessaLyrics Read;
	FString Error;
	if (!UVessaLyricsLibrary::ParseTTML(Xml, Read, Error))
	{
		return false;
	}
	SetLyrics(Read);
	return true;
}

// Jumps without scrolling through the lines between, unlike SetTime, after which lines ease to
// their new places. The comparison also turns NaN into 0.
void UVessaLyricsView::Seek(float Seconds)
{
	CurrentTime = Seconds > 0.0f ? Seconds : 0.0f;
	bSnapNextUpdate = true;
}

void UVessaLyricsView::SetTime(float Seconds) { CurrentTime = Seconds > 0.0f ? Seconds : 0.0f; }

UVessaText* UVessaLyricsView::GetLineText(int32 LineIndex) const
{
	return LineEntries.IsValidIndex(LineIndex) ? LineEntries[LineIndex].Text.Get() : nullptr;
}

// Line widgets -----------------------------------------------------------------------------

void UVessaLyricsView::ClearLineWidgets()
{
	for (FVessaLyricLineEntry& Entry : LineEntries)
	{
		for (UVessaWidget* Widget : {Entry.Widget.Get(), Entry.TranslationWidget.Get()})
		{
			if (IsValid(Widget))
			{
				Widget->DestroyWidget();
			}
		}
	}
	LineEntries.Reset();
}

// The pivot sits on the top edge, at the right for secondary lines and the left for others, so
// scaling keeps the aligned edge in place. The FontSize height is only a start; Tick replaces it
// with the measured one.
UVessaText* UVessaLyricsView::MakeLineWidget(UVessaWidget* Owner, const FString& Name, const FVessaLyricLine& Line, float Size, UVessaWidget*& OutWidget)
{
	OutWidget = UVessaUIBPLibrary::ConstructWidget(Owner, Name, UVessaText::StaticClass());
	if (!OutWidget)
	{
		return nullptr;
	}
	OutWidget->SetParent(Owner, false, -1);
	OutWidget->SetAnchorMin(FVector2D(0.0, 1.0));
	OutWidget->SetAnchorMax(FVector2D(1.0, 1.0));
	OutWidget->SetPivot(Line.bSecondary ? FVector2D(1.0, 1.0) : FVector2D(0.0, 1.0));
	OutWidget->SetSizeDelta(FVector2D(-2.0 * HorizontalPadding, FontSize));
	OutWidget->SetAnchoredPosition(FVector2D(0.0, 0.0));
	OutWidget->SetRaycastable(EVessaWidgetRaycastableType::Disabled);
	UVessaText* Text = Cast<UVessaText>(OutWidget->GetVisual());
	if (Text)
	{
		if (Font)
		{
			Text->SetFont(Font);
		}
		Text->SetFontSize(Line.bBackground ? Size * BackgroundLineScale : Size);
		Text->SetColor(TextColor);
		Text->SetOverflowType(EVessaUITextOverflowType::VerticalOverflow);
		Text->SetPhraseWrap(EVessaTextPhraseWrap::CJKDictionary);
		Text->SetParagraphHorizontalAlignment(Line.bSecondary ? EVessaUITextParagraphHorizontalAlign::Right : EVessaUITextParagraphHorizontalAlign::Left);
		Text->SetParagraphVerticalAlignment(EVessaUITextParagraphVerticalAlign::Top);
		Text->SetTextStyle(TextStyle);
		Text->SetRichText(false);
	}
	OutWidget->SetWidgetActive(true);
	return Text;
}

// Without an owner widget it returns with bRebuildPending still set, so the next Tick tries again.
void UVessaLyricsView::RebuildLines()
{
	ClearLineWidgets();
	UVessaWidget* Owner = GetWidget();
	if (!Owner)
	{
		return;
	}
	for (int32 I = 0; I < Lyrics.Lines.Num(); ++I)
	{
		const FVessaLyricLine& Line = Lyrics.Lines[I];
		FVessaLyricLineEntry& Entry = LineEntries.AddDefaulted_GetRef();
		UVessaWidget* Widget = nullptr;
		UVessaText* Text = MakeLineWidget(Owner, FString::Printf(TEXT("LyricLine_%d"), I), Line, FontSize, Widget);
		Entry.Widget = Widget;
		Entry.Text = Text;
		FString Whole;
		int32 Characters = 0;
		for (const FVessaLyricWord& Word : Line.Words)
		{
			// Running starts plus one closing total: words of 3, 0 and 2 characters give 0, 3, 3,
			// 5. Word W then covers the range from entry W up to entry W + 1.
			Entry.WordCharStarts.Add(Characters);
			Characters += LVI::CountCharacters(Word.Text);
			Whole += Word.Text;
		}
		Entry.WordCharStarts.Add(Characters);
		if (Text)
		{
			Text->SetText(FText::FromString(Whole));
		}
		if (bShowTranslation && !Line.Translation.IsEmpty())
		{
			UVessaWidget* TranslationWidget = nullptr;
			UVessaText* TranslationText =
				MakeLineWidget(Owner, FString::Printf(TEXT("LyricLine_%d_Translation"), I), Line, FontSize * TranslationScale, TranslationWidget);
			Entry.TranslationWidget = TranslationWidget;
			Entry.TranslationText = TranslationText;
			if (TranslationText)
			{
				TranslationText->SetText(FText::FromString(Line.Translation));
			}
		}
		Entry.Scale.Value = InactiveScale;
		Entry.Scale.Target = InactiveScale;
		Entry.Alpha = InactiveAlpha;
	}
	bRebuildPending = false;
	bSnapNextUpdate = true;
	// Resetting to -1 makes the coming update announce its active line again, even if the index is
	// the same as before the rebuild.
	ActiveLineIndex = -1;
}

// Frame update -----------------------------------------------------------------------------

float UVessaLyricsView::TargetAlphaOf(int32 Index) const
{
	if (ActiveLineIndex < 0)
	{
		return InactiveAlpha;
	}
	if (Index == ActiveLineIndex)
	{
		return 1.0f;
	}
	return Index < ActiveLineIndex ? SungAlpha : InactiveAlpha;
}

// Targets count downward from the top of the view. They are recomputed on each evaluated frame,
// since a changed height moves the other lines too.
void UVessaLyricsView::UpdateLayoutTargets(bool bSnap)
{
	if (!GetWidget() || LineEntries.IsEmpty())
	{
		return;
	}
	// With no active line yet, -1 clamps to 0 and the first line takes the anchor position.
	const int32 Anchor = FMath::Clamp(ActiveLineIndex, 0, LineEntries.Num() - 1);
	TArray<float> Offsets;
	Offsets.SetNumUninitialized(LineEntries.Num());
	float Running = 0.0f;
	for (int32 J = 0; J < LineEntries.Num(); ++J)
	{
		Offsets[J] = Running;
		Running += LineEntries[J].Height + LineSpacing;
	}
	const float Top = GetWidget()->GetHeight() * ActiveLineAnchor - Offsets[Anchor];
	for (int32 J = 0; J < LineEntries.Num(); ++J)
	{
		FVessaLyricLineEntry& Entry = LineEntries[J];
		const float Target = Top + Offsets[J];
		Entry.Scale.Target = J == ActiveLineIndex ? 1.0f : InactiveScale;
		if (bSnap)
		{
			Entry.Position.Value = Target;
			Entry.Position.Target = Target;
			Entry.Position.Velocity = 0.0f;
			Entry.bStaggerPending = false;
			Entry.Scale.Value = Entry.Scale.Target;
			Entry.Scale.Velocity = 0.0f;
			Entry.Alpha = TargetAlphaOf(J);
			continue;
		}
		const bool bMoved = FMath::Abs(Target - Entry.Position.Target) > LVI::TargetTolerance;
		// Catches a target that returns to where the line already heads while a different one is
		// still waiting; otherwise the outdated move would fire later.
		const bool bPendingElsewhere = Entry.bStaggerPending && FMath::Abs(Entry.PendingTarget - Target) > LVI::TargetTolerance;
		if (!bMoved && !bPendingElsewhere)
		{
			continue;
		}
		// Lines further from the anchor start later, up to a cap; the anchor line has no delay and
		// moves at once.
		const float Delay = float(FMath::Min(FMath::Abs(J - Anchor), StaggerMaxLines)) * StaggerSeconds;
		if (Delay > 0.0f)
		{
			// A waiting line still holds its old Position.Target, so it comes through here every
			// frame. Taking the smaller value keeps the countdown running: 0.05 left stays 0.05
			// instead of restarting at 0.12.
			Entry.StaggerDelay = Entry.bStaggerPending ? FMath::Min(Entry.StaggerDelay, Delay) : Delay;
			Entry.PendingTarget = Target;
			Entry.bStaggerPending = true;
		}
		else
		{
			Entry.Position.Target = Target;
			Entry.bStaggerPending = false;
		}
	}
}

// A line being sung gets one fill segment per word; before and after that, one uniform value
// serves the whole line.
void UVessaLyricsView::UpdateLineFill(int32 Index)
{
	FVessaLyricLineEntry& Entry = LineEntries[Index];
	UVessaText* Text = Entry.Text.Get();
	if (!Text || !Lyrics.Lines.IsValidIndex(Index))
	{
		return;
	}
	const FVessaLyricLine& Line = Lyrics.Lines[Index];
	const bool bSinging = Line.StartTime <= CurrentTime && CurrentTime < Line.EndTime;
	// The count check matters when Lyrics has been replaced but LineEntries not yet rebuilt, as
	// WordCharStarts is indexed up to W + 1.
	if (bSinging && !Line.Words.IsEmpty() && Entry.WordCharStarts.Num() == Line.Words.Num() + 1)
	{
		TArray<FVessaTextFillSegment> Segments;
		for (int32 W = 0; W < Line.Words.Num(); ++W)
		{
			const int32 Start = Entry.WordCharStarts[W];
			const int32 Next = Entry.WordCharStarts[W + 1];
			// An empty word has no characters, and its inclusive end index would fall before its
			// start.
			if (Next <= Start)
			{
				continue;
			}
			const FVessaLyricWord& Word = Line.Words[W];
			const float Duration = FMath::Max(Word.EndTime - Word.StartTime, 0.0f);
			FVessaTextFillSegment& Segment = Segments.AddDefaulted_GetRef();
			Segment.StartCharIndex = Start;
			Segment.EndCharIndex = Next - 1;
			if (Duration > 0.0f)
			{
				// A word from 10.0 to 12.0 at time 10.5 is filled to 0.25.
				Segment.Progress = FMath::Clamp((CurrentTime - Word.StartTime) / Duration, 0.0f, 1.0f);
			}
			else
			{
				Segment.Progress = CurrentTime >= Word.StartTime ? 1.0f : 0.0f;
			}
			const bool bGlows = Duration >= EmphasisMinDuration && Segment.Progress > 0.0f && Segment.Progress < 1.0f;
			// Half a sine wave, so the glow rises from zero, peaks midway through the word and
			// returns to zero without a jump.
			Segment.GlowBoost = bGlows ? std::sin(Segment.Progress * LVI::Pi) * EmphasisGlowBoost : 0.0f;
		}
		Text->SetFillSegments(Segments);
		Entry.bFillSegmentsApplied = true;
		// Neither uniform value equals -1, so the first uniform fill after the segments is sure to
		// be written.
		Entry.LastUniformFill = -1.0f;
		return;
	}
	if (Entry.bFillSegmentsApplied)
	{
		Text->ClearFillSegments();
		Entry.bFillSegmentsApplied = false;
	}
	const float Fill = CurrentTime >= Line.EndTime ? 1.0f : 0.0f;
	if (Fill != Entry.LastUniformFill)
	{
		Text->SetFillProgress(Fill);
		Entry.LastUniformFill = Fill;
	}
}

void UVessaLyricsView::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	bEvaluatedLastUpdate = false;
	if (bRebuildPending)
	{
		RebuildLines();
	}
	if (LineEntries.IsEmpty())
	{
		return;
	}
	if (bPlaying || bSnapNextUpdate || LastEvaluatedTime != CurrentTime)
	{
		// Stored before the time advances, so the first frame after a pause still sees a
		// difference and evaluates the final time.
		LastEvaluatedTime = CurrentTime;
		IdleTime = 0.0f;
		if (bPlaying)
		{
			CurrentTime += DeltaTime * PlaybackRate;
		}
	}
	else
	{
		IdleTime += DeltaTime;
		// A settled, paused view costs nothing.
		if (IdleTime > 4.0f * AlphaSmoothing + 0.25f)
		{
			return;
		}
	}
	bEvaluatedLastUpdate = true;

	const int32 PreviousActive = ActiveLineIndex;
	int32 Candidate = -1;
	// Picks the last non-background line already started, and it stays active through a gap until
	// the next begins: starts 5, 9, 14 at time 12 give index 1. The early break relies on lines
	// being sorted by start time.
	for (int32 I = 0; I < Lyrics.Lines.Num(); ++I)
	{
		const FVessaLyricLine& Line = Lyrics.Lines[I];
		if (Line.bBackground)
		{
			continue;
		}
		if (Line.StartTime > CurrentTime)
		{
			break;
		}
		Candidate = I;
	}
	ActiveLineIndex = Candidate;

	// Must precede the layout, which adds up these heights.
	for (FVessaLyricLineEntry& Entry : LineEntries)
	{
		Entry.Height = LVI::FitHeight(Entry.Widget.Get(), Entry.Text.Get()) + LVI::FitHeight(Entry.TranslationWidget.Get(), Entry.TranslationText.Get());
	}

	const bool bSnap = bSnapNextUpdate;
	UpdateLayoutTargets(bSnap);
	// Cleared before the broadcast, so a handler that calls Seek or SetLyrics keeps its snap for
	// the next update. The local copy still serves the fade below.
	bSnapNextUpdate = false;

	if (ActiveLineIndex != PreviousActive)
	{
		OnActiveLineChanged.Broadcast(ActiveLineIndex);
	}

	// Fraction of the remaining fade covered this frame: 0.016 s with smoothing 0.24 gives 0.2.
	// The clamp stops a long frame from overshooting, and the floor avoids dividing by zero.
	const float K = bSnap ? 1.0f : FMath::Clamp(DeltaTime / FMath::Max(AlphaSmoothing, 0.01f) * 3.0f, 0.0f, 1.0f);
	for (int32 I = 0; I < LineEntries.Num(); ++I)
	{
		FVessaLyricLineEntry& Entry = LineEntries[I];
		if (Entry.bStaggerPending)
		{
			Entry.StaggerDelay -= DeltaTime;
			if (!(Entry.StaggerDelay > 0.0f))
			{
				Entry.Position.Target = Entry.PendingTarget;
				Entry.bStaggerPending = false;
			}
		}
		StepSpring(PositionSpring, Entry.Position, DeltaTime);
		StepSpring(ScaleSpring, Entry.Scale, DeltaTime);
		Entry.Alpha += (TargetAlphaOf(I) - Entry.Alpha) * K;

		const int32 Steps = ActiveLineIndex < 0 ? BlurMaxLines : FMath::Min(FMath::Abs(ActiveLineIndex - I), BlurMaxLines);
		// Restyles only when the distance step changes. Each style starts from a fresh copy of
		// TextStyle, so softness does not pile up.
		if (Steps != Entry.AppliedBlurSteps)
		{
			FVessaTextStyle Blurred = TextStyle;
			Blurred.FaceSoftness += float(Steps) * BlurPerLine;
			for (UVessaText* Text : {Entry.Text.Get(), Entry.TranslationText.Get()})
			{
				if (Text)
				{
					Text->SetTextStyle(Blurred);
				}
			}
			Entry.AppliedBlurSteps = Steps;
		}

		UpdateLineFill(I);

		const float S = Entry.Scale.Value;
		UVessaText* Text = Entry.Text.Get();
		if (UVessaWidget* Widget = Entry.Widget.Get())
		{
			// Position grows downward while the widget's y grows upward, hence the minus.
			Widget->SetAnchoredPosition(FVector2D(0.0, -Entry.Position.Value));
			Widget->SetRelativeScale(FVector(S, S, S));
			if (Text)
			{
				Text->SetAlpha(Entry.Alpha);
			}
		}
		if (UVessaWidget* Translation = Entry.TranslationWidget.Get())
		{
			const float LineHeight = Text ? FMath::Max(Text->GetPreferredHeight(), 0.0f) : 0.0f;
			// The line shrinks toward its top edge, so its translation follows the scaled height:
			// position 100, height 40 and scale 0.9 put it at -136.
			Translation->SetAnchoredPosition(FVector2D(0.0, -(Entry.Position.Value + LineHeight * S)));
			Translation->SetRelativeScale(FVector(S, S, S));
			if (UVessaText* TranslationText = Entry.TranslationText.Get())
			{
				TranslationText->SetAlpha(Entry.Alpha);
			}
		}
	}
}

// Lifecycle --------------------------------------------------------------------------------

void UVessaLyricsView::Awake()
{
	Super::Awake();
	bRebuildPending = true;
	bSnapNextUpdate = true;
}

void UVessaLyricsView::OnDestroy()
{
	ClearLineWidgets();
	Super::OnDestroy();
}
