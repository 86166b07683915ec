#pragma once
// The layout holder every text visual owns: the parameters of its text, the result of the last
// layout, whether a layout is due, the best-fit size search's cache and whether the text keeps
// the layout driver's incremental state. A colour change never costs a layout.
#include "CoreMinimal.h"
#include "Core/VessaTextLayoutParams.h"
#include "Misc/Optional.h"
#include "Text/VessaTextIncrementalLayoutState.h"
#include "Text/VessaTextLayoutResult.h"
#include "Visuals/VessaUITextCharProperty.h"

struct FVessaTextBuildParams;
struct FVessaUIGeometry;

class VESSAGUI_API FVessaTextLayout
{
public:
	// Texts this long (in UTF-16 units, and in elements at the last layout) may keep the state.
	static constexpr int32 IncrementalMinLength = 256;
	// Consecutive changed layouts of a long text before it keeps the state.
	static constexpr int32 IncrementalChangeStreak = 2;

	FVessaTextLayout() = default;
	FVessaTextLayout(const FVessaTextLayout&) = delete;
	FVessaTextLayout& operator=(const FVessaTextLayout&) = delete;

	// True when the set differs in more than its colour (a layout is now due); a colour-only
	// change is copied and answers whether a layout was due already.
	bool SetParams(const FVessaTextLayoutParams& NewParams);
	// The same for a set the caller gives up: a changed set is swapped in, so no long text is
	// copied, and the caller is left holding this layout's former set.
	bool SetParams(FVessaTextLayoutParams&& NewParams);
	// Lays out when due and a live font is set; true when it did.
	bool UpdateIfDirty();
	void Invalidate();
	// Lays out first when still due, then writes the geometry and the per-character ranges.
	void UpdateAndBuildGeometry(FVessaUIGeometry& Geometry, const FVessaTextBuildParams& BuildParams);

	TOptional<float> FindBestFitSize(const FVessaTextLayoutParams& InParams) const;
	void StoreBestFitSize(const FVessaTextLayoutParams& InParams, float Size);

	void SetIncrementalWanted(bool bWanted) { bWantsIncrementalLayout = bWanted; }

	const FVessaTextLayoutParams& GetParams() const { return Params; }
	const FVessaTextLayoutResult& GetResult() const { return Layout; }
	const TArray<TArray<FVessaTextCaretStop>>& GetLines() const { return Layout.Lines; }
	FVector2f GetTextSize() const { return Layout.TextSize; }
	const TArray<FVessaUIText_RichTextCustomTag>& GetCustomTags() const { return Layout.CustomTags; }
	const TArray<FVessaUIText_RichTextImageTag>& GetImageTags() const { return Layout.ImageTags; }
	const TArray<FVessaUIText_Emoji>& GetEmojis() const { return Layout.Emojis; }
	bool IsTruncated() const { return Layout.bTruncated; }
	const TArray<FVessaUITextCharProperty>& GetCharProperties() const { return CharProperties; }
	bool IsDirty() const { return bDirty; }
	int32 GetGeneration() const { return Generation; }
	const FVessaTextIncrementalLayoutState* GetIncrementalState() const { return IncrementalState.get(); }

private:
	// Whether this layout keeps the incremental state, from the text's length and how often it
	// changed.
	void DecideIncrementalState();

	FVessaTextLayoutParams Params;
	FVessaTextLayoutResult Layout;
	TArray<FVessaUITextCharProperty> CharProperties;
	TUniquePtr<FVessaTextLayoutParams> BestFitParams;
	float BestFitSize = 0.f;
	int32 Generation = 0;
	bool bDirty = true;
	bool bWantsIncrementalLayout = false;
	TUniquePtr<FVessaTextIncrementalLayoutState> IncrementalState;
	uint64 LastTextHash = 0;
	bool bHasTextHash = false;
	int32 ChangeStreak = 0;
	int32 LastElementCount = 0;
	bool bLongTextIncremental = false;
};
