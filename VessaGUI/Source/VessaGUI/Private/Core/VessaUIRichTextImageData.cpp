#include "Core/VessaUIRichTextImageData.h"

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
