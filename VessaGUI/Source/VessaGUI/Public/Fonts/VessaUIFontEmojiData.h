#pragma once
// Animated emoji images a font draws in place of emoji characters: a code point sequence maps to
// sprite frames and a frame rate. Fonts listen to its change event to pass the news on to their
// texts; the text visual places one child widget per emoji through UpdateEmojiWidgets.
#include "CoreMinimal.h"
#include "Assets/VessaUISpriteData_BaseObject.h"
#include "Delegates/Delegate.h"
#include "UObject/Object.h"

class UVessaWidget;
struct FVessaUIText_Emoji;

struct VESSAGUI_API FVessaUIFontEmojiKey
{
	USTRUCT_BODY(FVessaUIFontEmojiKey, VessaGUI)

	// The first code point; the whole key when Sequence is empty.
	UPROPERTY(EmojiCode, CPF_Edit)
	uint32 EmojiCode = 0;
	// U+FE0E or U+FE0F as written with the emoji, 0 for none. Kept for the record only: the same
	// emoji is found whichever presentation the text asked for.
	UPROPERTY(VariantSelector, CPF_Edit)
	uint16 VariantSelector = 0;
	// Every code point but the variation selectors, joiners included.
	UPROPERTY(Sequence, CPF_Edit)
	TArray<int32> Sequence;

	bool operator==(const FVessaUIFontEmojiKey& Other) const;
	friend VESSAGUI_API uint32 GetTypeHash(const FVessaUIFontEmojiKey& Key);
};

struct VESSAGUI_API FVessaUIFontEmojiDataItem
{
	USTRUCT_BODY(FVessaUIFontEmojiDataItem, VessaGUI)

	UPROPERTY(Frames, CPF_Edit)
	TArray<TObjectPtr<UVessaUISpriteData_BaseObject>> Frames;
	// Negative: the asset's AnimationFps.
	UPROPERTY(OverrideAnimationFps, CPF_Edit)
	float OverrideAnimationFps = -1.f;
};

class VESSAGUI_API UVessaUIFontEmojiData : public UObject
{
	UCLASS_BODY(UVessaUIFontEmojiData, UObject, VessaGUI)

public:
	UPROPERTY(DataMap, CPF_Edit)
	TMap<FVessaUIFontEmojiKey, FVessaUIFontEmojiDataItem> DataMap;
	UPROPERTY(AnimationFps, CPF_Edit)
	float AnimationFps = 4.f;

	DECLARE_MULTICAST_DELEGATE(FOnDataChange);
	FOnDataChange OnDataChange;

	UFUNCTION(GetDataMap, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	TMap<FVessaUIFontEmojiKey, FVessaUIFontEmojiDataItem> GetDataMap() const { return DataMap; }
	UFUNCTION(GetMutableDataMap, FUNC_BlueprintCallable)
	TMap<FVessaUIFontEmojiKey, FVessaUIFontEmojiDataItem> GetMutableDataMap() const { return DataMap; }
	UFUNCTION(SetDataMap, FUNC_BlueprintCallable, "Value")
	void SetDataMap(const TMap<FVessaUIFontEmojiKey, FVessaUIFontEmojiDataItem>& Value);
	UFUNCTION(GetAnimationFps, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetAnimationFps() const { return AnimationFps; }
	// Announces even an unchanged value: listeners may have edited the map in place first.
	UFUNCTION(SetAnimationFps, FUNC_BlueprintCallable, "Value")
	void SetAnimationFps(float Value);
	UFUNCTION(BroadcastOnDataChange, FUNC_BlueprintCallable)
	void BroadcastOnDataChange() { OnDataChange.Broadcast(); }

	const FVessaUIFontEmojiDataItem* FindItem(const FVessaUIFontEmojiKey& Key) const { return DataMap.Find(Key); }
	const FVessaUIFontEmojiDataItem* FindItemByCode(uint32 Code) const;
	// The emoji a cluster's text spells, variation selectors ignored.
	const FVessaUIFontEmojiDataItem* FindItemByText(const FString& Text) const;
	static FVessaUIFontEmojiKey MakeKeyFromText(const FString& Text);

	// Keeps one child widget of Owner per placed emoji in Pool, each showing the emoji's frames.
	void UpdateEmojiWidgets(UVessaWidget* Owner, const TArray<FVessaUIText_Emoji>& Placements, TArray<UVessaWidget*>& Pool) const;

	// The frame rate an item plays at: its own when 0 or more.
	float GetFramesPerSecond(const FVessaUIFontEmojiDataItem& Item) const
	{
		return Item.OverrideAnimationFps >= 0.f ? Item.OverrideAnimationFps : AnimationFps;
	}

	// Keys saved before sequences were written stood for their code alone; give them the
	// one-code sequence they mean.
	void MigrateLoadedKeys(int32 SavedVersion);
	virtual void Serialize(FArchive& Ar) override;
	virtual void PostLoad() override;
};
