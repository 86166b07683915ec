/*
 * Maps tag names to sprite frames and serves a rich text in two steps: the layout asks for an
 * image's size, then the text hands over the placements so that its child widgets match them. Both
 * steps answer for the same tag names, and the inherited change delegate tells texts to lay out
 * again.
 */
#pragma once
// Images for rich-text tags by name: one sprite, or several shown in turn at a frame rate.
#include "CoreMinimal.h"
#include "Assets/VessaUISpriteData_BaseObject.h"
#include "Core/VessaUIRichTextImageData_BaseObject.h"

struct VESSAGUI_API FVessaUIRichTextImageItemData
{
	USTRUCT_BODY(FVessaUIRichTextImageItemData, VessaGUI)

	UPROPERTY(Frames, CPF_Edit)
	TArray<TObjectPtr<UVessaUISpriteData_BaseObject>> Frames;
	// Below 0: the asset's AnimationFps.
	UPROPERTY(OverrideAnimationFps, CPF_Edit)
	float OverrideAnimationFps = -1.f;
};

class VESSAGUI_API UVessaUIRichTextImageData : public UVessaUIRichTextImageData_BaseObject
{
	UCLASS_BODY(UVessaUIRichTextImageData, UVessaUIRichTextImageData_BaseObject, VessaGUI)

public:
	// FName keys compare without case, so tags differing only in case share one entry.
	UPROPERTY(ImageMap, CPF_Edit)
	TMap<FName, FVessaUIRichTextImageItemData> ImageMap;
	UPROPERTY(AnimationFps, CPF_Edit)
	float AnimationFps = 4.f;

	UFUNCTION(GetImageMap, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TMap<FName, FVessaUIRichTextImageItemData> GetImageMap() const { return ImageMap; }
	// Returns a copy, so edits to the result reach the asset only when passed to SetImageMap.
	UFUNCTION(GetMutableImageMap, FUNC_BlueprintCallable)
	TMap<FName, FVessaUIRichTextImageItemData> GetMutableImageMap() const { return ImageMap; }
	UFUNCTION(SetImageMap, FUNC_BlueprintCallable, "value")
	void SetImageMap(const TMap<FName, FVessaUIRichTextImageItemData>& Value);
	UFUNCTION(GetAnimationFps, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetAnimationFps() const { return AnimationFps; }
	UFUNCTION(SetAnimationFps, FUNC_BlueprintCallable, "value")
	void SetAnimationFps(float Value);
	UFUNCTION(BroadcastOnDataChange, FUNC_BlueprintCallable)
	void BroadcastOnDataChange() { OnDataChange.Broadcast(); }

	// The frame rate an entry plays at.
	float GetFramesPerSecond(const FVessaUIRichTextImageItemData& Item) const
	{
		// Zero counts as an override: with AnimationFps at 4, an override of -1 gives 4 but 0
		// gives 0, so a caller dividing by the rate must handle zero.
		return Item.OverrideAnimationFps >= 0.f ? Item.OverrideAnimationFps : AnimationFps;
	}

	virtual void UpdateRichTextImageObjects(UVessaWidget* Owner, const TArray<FVessaUIText_RichTextImageTag>& Placements,
		TArray<UVessaWidget*>& Created) override;
	virtual bool GetImageSize(FName TagName, int32& OutWidth, int32& OutHeight) const override;
};
