/*
 * Holds the images that rich text tags can name and shows them in widgets at the places the text
 * gives. Replacing the map or the animation rate broadcasts a change, and an update pass then fits
 * one pooled widget to each placement.
 */
#include "Core/VessaUIRichTextImageData.h"

#include "Core/VessaWidget.h"
#include "Visuals/VessaImageWidgetPool.h"
#include "Visuals/VessaSpriteBase.h"

void UVessaUIRichTextImageData::SetImageMap(const TMap<FName, FVessaUIRichTextImageItemData>& Value)
{
	if (&Value == &ImageMap)
	{
		return;
	}
	ImageMap = Value;
	OnDataChange.Broadcast();
}

void UVessaUIRichTextImageData::SetAnimationFps(float Value)
{
	AnimationFps = Value;
	OnDataChange.Broadcast();
}

// The first frame alone decides the size. An unknown tag, an empty frame list or an invalid first
// frame returns false with both sizes at zero.
bool UVessaUIRichTextImageData::GetImageSize(FName TagName, int32& OutWidth, int32& OutHeight) const
{
	OutWidth = 0;
	OutHeight = 0;
	const FVessaUIRichTextImageItemData* Item = ImageMap.Find(TagName);
	if (!Item || Item->Frames.Num() == 0 || !IsValid(Item->Frames[0].Get()))
	{
		return false;
	}
	const FVessaUISpriteInfo& Info = Item->Frames[0]->GetSpriteInfo();
	OutWidth = Info.Width;
	OutHeight = Info.Height;
	return true;
}

void UVessaUIRichTextImageData::UpdateRichTextImageObjects(UVessaWidget* Owner, const TArray<FVessaUIText_RichTextImageTag>& Placements,
	TArray<UVessaWidget*>& Created)
{
	if (!IsValid(Owner)) return;
	// Resizing first lets index K pair each placement with its own widget in the loop.
	VessaImageWidgetPool::Resize(Owner, Created, Placements.Num());
	for (int32 K = 0; K < Placements.Num(); ++K)
	{
		const FVessaUIText_RichTextImageTag& Placement = Placements[K];
		UVessaWidget* Widget = Created[K];
		if (!IsValid(Widget)) continue;
		UVessaSpriteBase* Visual = VessaImageWidgetPool::EnsureSpriteVisual(Widget);
		Widget->SetDisplayName(FString::Printf(TEXT("[%s]"), *Placement.TagName.ToString()));
		// A tag the map does not name keeps whatever sprite its widget had.
		if (const FVessaUIRichTextImageItemData* Item = ImageMap.Find(Placement.TagName))
		{
			VessaImageWidgetPool::ShowFrames(Widget, Visual, Item->Frames, GetFramesPerSecond(*Item));
		}
		if (Visual) Visual->SetColor(Placement.TintColor);
		Widget->SetAnchoredPosition(Placement.Position);
		Widget->SetSizeDelta(Placement.Size);
	}
}
