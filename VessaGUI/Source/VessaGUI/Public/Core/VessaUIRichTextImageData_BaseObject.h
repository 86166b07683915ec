#pragma once
// Images for rich-text tags: the layout reserves their size and the text then places one small
// widget per image. Subclasses say which image a tag names.
#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "Text/VessaTextLayoutResult.h"

class UVessaWidget;

class VESSAGUI_API UVessaUIRichTextImageData_BaseObject : public UDataAsset
{
	UCLASS_BODY(UVessaUIRichTextImageData_BaseObject, UDataAsset, VessaGUI, CLASS_Abstract)

public:
	DECLARE_MULTICAST_DELEGATE(FOnDataChange);
	// Texts using the asset lay out again when they hear it.
	FOnDataChange OnDataChange;

	// After each layout the text keeps one child widget per placed image: Created is its list of
	// them, grown, trimmed and refreshed to match the placements.
	virtual void UpdateRichTextImageObjects(UVessaWidget* /*Owner*/, const TArray<FVessaUIText_RichTextImageTag>& /*Placements*/,
		TArray<UVessaWidget*>& /*Created*/)
	{
	}
	// The size the layout reserves for the tag; false when the asset has no image for it.
	virtual bool GetImageSize(FName /*TagName*/, int32& OutWidth, int32& OutHeight) const
	{
		OutWidth = 0;
		OutHeight = 0;
		return false;
	}
};
