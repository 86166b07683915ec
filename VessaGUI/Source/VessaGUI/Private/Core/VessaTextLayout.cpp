/*
 * Keeps a text layout and runs it again only when its parameters have changed or it was
 * invalidated. SetParams marks the layout dirty, UpdateIfDirty runs it, and UpdateAndBuildGeometry
 * turns the result into geometry.
 */
#include "Core/VessaTextLayout.h"

#include "Hash/CityHash.h"
#include "Text/VessaTextGeometryBuilder.h"
#include "Text/VessaTextLayoutContext.h"

#include <utility>

bool FVessaTextLayout::SetParams(const FVessaTextLayoutParams& NewParams)
{
	if (NewParams == Params)
	{
		// Equality ignores colour, so a new colour is stored here without causing a layout; the
		// return value tells whether one is still due.
		Params.Color = NewParams.Color;
		return bDirty;
	}
	Params = NewParams;
	bDirty = true;
	return true;
}

bool FVessaTextLayout::SetParams(FVessaTextLayoutParams&& NewParams)
{
	if (NewParams == Params)
	{
		Params.Color = NewParams.Color;
		return bDirty;
	}
	// The swap leaves the old parameters in the caller's object, where their string storage can be
	// reused.
	std::swap(Params, NewParams);
	bDirty = true;
	return true;
}

bool FVessaTextLayout::UpdateIfDirty()
{
	// Without a live font the layout stays due, to run as soon as a font is set.
	if (!bDirty || !Params.Font.IsValid())
	{
		return false;
	}
	++Generation;
	bDirty = false;
	// Must come before LayoutText, which takes the state chosen here; the element count it reads
	// is from the previous run.
	DecideIncrementalState();
	VessaUI::LayoutText(Params, Layout, IncrementalState ? &IncrementalState : nullptr);
	LastElementCount = Layout.ElementCount;
	return true;
}

void FVessaTextLayout::DecideIncrementalState()
{
	if (!VessaUI::IsIncrementalLayoutEnabled())
	{
		VessaUI::DestroyIncrementalLayoutState(IncrementalState);
		bLongTextIncremental = false;
		ChangeStreak = 0;
		bHasTextHash = false;
		return;
	}
	const FString& Text = Params.Text;
	bool bCandidate = false;
	if (Text.Len() < IncrementalMinLength)
	{
		ChangeStreak = 0;
		bHasTextHash = false;
	}
	else
	{
		const uint64 Hash = CityHash64(reinterpret_cast<const char*>(*Text), uint32(Text.Len() * sizeof(TCHAR)));
		// Counts successive layouts with changed text: A, B, C gives 0, 1, 2, and a repeated text
		// sets it back to 0.
		ChangeStreak = (bHasTextHash && Hash != LastTextHash) ? ChangeStreak + 1 : 0;
		LastTextHash = Hash;
		bHasTextHash = true;
		// Once on, this mode no longer needs the streak, but it still ends when the text or the
		// last element count gets too short.
		bCandidate = (bLongTextIncremental || ChangeStreak >= IncrementalChangeStreak) && LastElementCount >= IncrementalMinLength;
	}
	bLongTextIncremental = bCandidate;
	if (!bWantsIncrementalLayout && !bLongTextIncremental)
	{
		VessaUI::DestroyIncrementalLayoutState(IncrementalState);
	}
	else if (!IncrementalState)
	{
		VessaUI::CreateIncrementalLayoutState(IncrementalState);
	}
}

void FVessaTextLayout::UpdateAndBuildGeometry(FVessaUIGeometry& Geometry, const FVessaTextBuildParams& BuildParams)
{
	UpdateIfDirty();
	VessaUI::BuildTextGeometry(Layout, BuildParams, Geometry, CharProperties);
}

void FVessaTextLayout::Invalidate()
{
	// Meant for changes the parameters cannot show, since equal parameters would otherwise keep
	// both the layout and the best-fit size.
	bDirty = true;
	BestFitParams.reset();
	VessaUI::DiscardIncrementalLayoutState(IncrementalState);
}

TOptional<float> FVessaTextLayout::FindBestFitSize(const FVessaTextLayoutParams& InParams) const
{
	if (BestFitParams && *BestFitParams == InParams)
	{
		return BestFitSize;
	}
	return TOptional<float>();
}

void FVessaTextLayout::StoreBestFitSize(const FVessaTextLayoutParams& InParams, float Size)
{
	if (!BestFitParams)
	{
		BestFitParams = MakeUnique<FVessaTextLayoutParams>();
	}
	*BestFitParams = InParams;
	BestFitSize = Size;
}
