#pragma once
// Shows a lyrics record as a column of text lines inside its widget: the active line sits at a set
// height, the column scrolls there on springs (lines farther from it start later), lines fade,
// shrink and blur with their distance from it, and the line being sung fills word by word. Time
// comes from the view's own clock (Play, Pause, Seek) or from outside (SetTime every frame).
#include "CoreMinimal.h"
#include "Core/VessaTextStyle.h"
#include "Core/VessaUIBehaviour.h"
#include "Lyrics/VessaLyricsTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "VessaTweenerSpring.h"

class UVessaText;
class UVessaUIFontData_BaseObject;
class UVessaWidget;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FVessaLyricsLineChangedEvent, int32, LineIndex);

// One displayed line; the widgets belong to the owner's tree.
struct FVessaLyricLineEntry
{
	TWeakObjectPtr<UVessaWidget> Widget;
	TWeakObjectPtr<UVessaText> Text;
	TWeakObjectPtr<UVessaWidget> TranslationWidget;
	TWeakObjectPtr<UVessaText> TranslationText;
	// Where each word starts, in characters, then the line's character count.
	TArray<int32> WordCharStarts;
	FVessaSpringState Position;
	FVessaSpringState Scale;
	float Alpha = 0.0f;
	float Height = 0.0f;
	bool bStaggerPending = false;
	float PendingTarget = 0.0f;
	float StaggerDelay = 0.0f;
	int32 AppliedBlurSteps = -1;
	float LastUniformFill = -1.0f;
	bool bFillSegmentsApplied = false;
};

class UVessaLyricsView : public UVessaUIBehaviour
{
	UCLASS_BODY(UVessaLyricsView, UVessaUIBehaviour, VessaGUIExtensions)

public:
	UVessaLyricsView();

	UFUNCTION(SetLyrics, FUNC_BlueprintCallable, "InLyrics")
	void SetLyrics(const FVessaLyrics& InLyrics);
	// False (and nothing changed) when the text does not read.
	UFUNCTION(LoadLRC, FUNC_BlueprintCallable, "Text")
	bool LoadLRC(const FString& Text);
	UFUNCTION(LoadTTML, FUNC_BlueprintCallable, "Xml")
	bool LoadTTML(const FString& Xml);
	UFUNCTION(RebuildLines, FUNC_BlueprintCallable)
	void RebuildLines();
	UFUNCTION(Play, FUNC_BlueprintCallable)
	void Play() { bPlaying = true; }
	UFUNCTION(Pause, FUNC_BlueprintCallable)
	void Pause() { bPlaying = false; }
	// Jumps: the next update places everything without animation.
	UFUNCTION(Seek, FUNC_BlueprintCallable, "Seconds")
	void Seek(float Seconds);
	// Moves: the view animates to the new state.
	UFUNCTION(SetTime, FUNC_BlueprintCallable, "Seconds")
	void SetTime(float Seconds);
	UFUNCTION(GetTime, FUNC_BlueprintCallable)
	float GetTime() const { return CurrentTime; }
	UFUNCTION(GetActiveLineIndex, FUNC_BlueprintCallable)
	int32 GetActiveLineIndex() const { return ActiveLineIndex; }
	UFUNCTION(GetLineCount, FUNC_BlueprintCallable)
	int32 GetLineCount() const { return LineEntries.Num(); }
	UFUNCTION(GetLineText, FUNC_BlueprintCallable, "LineIndex")
	UVessaText* GetLineText(int32 LineIndex) const;

	const TArray<FVessaLyricLineEntry>& GetLineEntries() const { return LineEntries; }
	// False once a settled, paused view has stopped evaluating.
	bool EvaluatedLastUpdate() const { return bEvaluatedLastUpdate; }

	void Awake() override;
	void Tick(float DeltaTime) override;
	void OnDestroy() override;

	UPROPERTY(Lyrics, CPF_Edit | CPF_BlueprintVisible)
	FVessaLyrics Lyrics;
	UPROPERTY(Font, CPF_Edit | CPF_BlueprintVisible)
	TObjectPtr<UVessaUIFontData_BaseObject> Font;
	UPROPERTY(FontSize, CPF_Edit | CPF_BlueprintVisible)
	float FontSize = 36.0f;
	UPROPERTY(BackgroundLineScale, CPF_Edit | CPF_BlueprintVisible)
	float BackgroundLineScale = 0.7f;
	UPROPERTY(TextColor, CPF_Edit | CPF_BlueprintVisible)
	FColor TextColor = FColor(255, 255, 255, 255);
	UPROPERTY(TextStyle, CPF_Edit | CPF_BlueprintVisible)
	FVessaTextStyle TextStyle;
	UPROPERTY(EmphasisGlowBoost, CPF_Edit | CPF_BlueprintVisible)
	float EmphasisGlowBoost = 3.0f;
	UPROPERTY(EmphasisMinDuration, CPF_Edit | CPF_BlueprintVisible)
	float EmphasisMinDuration = 1.0f;
	UPROPERTY(bShowTranslation, CPF_Edit | CPF_BlueprintVisible)
	bool bShowTranslation = true;
	UPROPERTY(TranslationScale, CPF_Edit | CPF_BlueprintVisible)
	float TranslationScale = 0.6f;
	UPROPERTY(ActiveLineAnchor, CPF_Edit | CPF_BlueprintVisible)
	float ActiveLineAnchor = 0.25f;
	UPROPERTY(LineSpacing, CPF_Edit | CPF_BlueprintVisible)
	float LineSpacing = 24.0f;
	UPROPERTY(HorizontalPadding, CPF_Edit | CPF_BlueprintVisible)
	float HorizontalPadding = 16.0f;
	UPROPERTY(PositionSpring, CPF_Edit | CPF_BlueprintVisible)
	FVessaSpringParams PositionSpring;
	UPROPERTY(ScaleSpring, CPF_Edit | CPF_BlueprintVisible)
	FVessaSpringParams ScaleSpring;
	UPROPERTY(StaggerSeconds, CPF_Edit | CPF_BlueprintVisible)
	float StaggerSeconds = 0.04f;
	UPROPERTY(StaggerMaxLines, CPF_Edit | CPF_BlueprintVisible)
	int32 StaggerMaxLines = 8;
	UPROPERTY(InactiveScale, CPF_Edit | CPF_BlueprintVisible)
	float InactiveScale = 0.92f;
	UPROPERTY(InactiveAlpha, CPF_Edit | CPF_BlueprintVisible)
	float InactiveAlpha = 0.55f;
	UPROPERTY(SungAlpha, CPF_Edit | CPF_BlueprintVisible)
	float SungAlpha = 0.35f;
	UPROPERTY(BlurPerLine, CPF_Edit | CPF_BlueprintVisible)
	float BlurPerLine = 0.04f;
	UPROPERTY(BlurMaxLines, CPF_Edit | CPF_BlueprintVisible)
	int32 BlurMaxLines = 4;
	UPROPERTY(AlphaSmoothing, CPF_Edit | CPF_BlueprintVisible)
	float AlphaSmoothing = 0.25f;
	UPROPERTY(bPlaying, CPF_Edit | CPF_BlueprintVisible)
	bool bPlaying = false;
	UPROPERTY(PlaybackRate, CPF_Edit | CPF_BlueprintVisible)
	float PlaybackRate = 1.0f;
	UPROPERTY(OnActiveLineChanged, CPF_BlueprintAssignable)
	FVessaLyricsLineChangedEvent OnActiveLineChanged;

protected:
	void ClearLineWidgets();
	void UpdateLayoutTargets(bool bSnap);
	void UpdateLineFill(int32 Index);
	float TargetAlphaOf(int32 Index) const;
	// A line widget with its text visual, set up under the owner; none when it cannot be made.
	UVessaText* MakeLineWidget(UVessaWidget* Owner, const FString& Name, const FVessaLyricLine& Line, float Size, UVessaWidget*& OutWidget);

	TArray<FVessaLyricLineEntry> LineEntries;
	float CurrentTime = 0.0f;
	int32 ActiveLineIndex = -1;
	bool bRebuildPending = true;
	bool bSnapNextUpdate = true;
	float IdleTime = 0.0f;
	float LastEvaluatedTime = 0.0f;
	bool bEvaluatedLastUpdate = false;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Visuals/VessaText.h"
#include "Fonts/VessaUIFontData_BaseObject.h"
