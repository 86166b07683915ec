/*
 * Plays a sprite sheet by moving a texture visual's UV rectangle from cell to cell, row by row.
 * Cell sizes are computed in OnPrepareAnimation, which must run before frames are shown and again
 * when a count changes.
 */
#include "Extensions/UISpriteSheetTexturePlayer.h"

#include "Core/VessaWidget.h"
#include "Visuals/VessaTexture.h"

// Looked up afresh on each call, so a visual swapped on the widget is picked up; Texture becomes
// null if it isn't a texture visual.
UVessaTexture* UUISpriteSheetTexturePlayer::ResolveTexture()
{
	UVessaWidget* Widget = GetWidget();
	UVessaTexture* Visual = Widget ? Cast<UVessaTexture>(Widget->GetVisual()) : nullptr;
	Texture = Visual;
	return Visual;
}

bool UUISpriteSheetTexturePlayer::CanPlay()
{
	const UVessaTexture* Visual = ResolveTexture();
	return IsValid(Visual) && Visual->GetTexture() && WidthCount >= 1 && HeightCount >= 1;
}

void UUISpriteSheetTexturePlayer::OnPrepareAnimation()
{
	CellWidth = 1.0f / float(WidthCount);
	CellHeight = 1.0f / float(HeightCount);
}

float UUISpriteSheetTexturePlayer::GetDuration() const
{
	// A 4 by 2 sheet at 8 frames per second lasts one second.
	return float(WidthCount * HeightCount) / Fps;
}

void UUISpriteSheetTexturePlayer::OnUpdateAnimation(int32 Frame)
{
	UVessaTexture* Visual = ResolveTexture();
	// A missing visual only skips this frame: the clock keeps running, so frames show again
	// once a texture visual is back on the widget.
	if (!IsValid(Visual) || WidthCount < 1 || HeightCount < 1)
	{
		return;
	}
	// With four columns, frame 5 is row 1, column 1. Row clamping keeps a frame number past the
	// end inside the last row.
	const int32 Row = FMath::Max(FMath::Min(Frame / WidthCount, HeightCount - 1), 0);
	const int32 Column = FMath::Max(FMath::Min(Frame % WidthCount, WidthCount - 1), 0);
	// The rectangle is given as origin and size, not as two corners.
	Visual->SetUVRect(FVector4f(float(Column) * CellWidth, float(Row) * CellHeight, CellWidth, CellHeight));
}

void UUISpriteSheetTexturePlayer::SetWidthCount(int32 value)
{
	WidthCount = value;
	OnCountChanged();
}

void UUISpriteSheetTexturePlayer::SetHeightCount(int32 value)
{
	HeightCount = value;
	OnCountChanged();
}

void UUISpriteSheetTexturePlayer::OnCountChanged()
{
	// Stops before OnPrepareAnimation can divide by a zero count.
	if (WidthCount < 1 || HeightCount < 1)
	{
		Stop();
		return;
	}
	OnPrepareAnimation();
	if (bPlaying)
	{
		CachedDuration = GetDuration();
	}
}
