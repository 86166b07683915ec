/*
 * Looks up emoji by their code sequence and shows the matching frames in a pool of image widgets.
 * MakeKeyFromText turns text into a key, and key equality and hash work on the code sequence, so a
 * key holding one bare code finds the same entry as a sequence of that one code. Loading fills in
 * the sequence of older keys, and changes through the setters are broadcast on OnDataChange.
 * UpdateEmojiWidgets ties this together, trying the full sequence before the single code.
 */
#include "Fonts/VessaUIFontEmojiData.h"

#include "Core/VessaWidget.h"
#include "Serialization/Archive.h"
#include "Text/VessaTextLayoutResult.h"
#include "VessaGUICustomVersion.h"
#include "Visuals/VessaImageWidgetPool.h"
#include "Visuals/VessaSpriteBase.h"

#include <utility>

namespace
{
constexpr uint32 GoldenRatio = 0x9E3779B9u;

bool IsVariationSelector(uint32 Code)
{
	return Code == 0xFE0Eu || Code == 0xFE0Fu;
}
}

// VariantSelector takes no part, here or in the hash, so keys that differ only in it are the same
// key.
bool FVessaUIFontEmojiKey::operator==(const FVessaUIFontEmojiKey& Other) const
{
	// An empty sequence stands for the code alone, so both forms of a one-code key meet.
	const int32 CountA = Sequence.Num() > 0 ? Sequence.Num() : 1;
	const int32 CountB = Other.Sequence.Num() > 0 ? Other.Sequence.Num() : 1;
	if (CountA != CountB)
	{
		return false;
	}
	for (int32 I = 0; I < CountA; ++I)
	{
		const uint32 A = Sequence.Num() > 0 ? uint32(Sequence[I]) : EmojiCode;
		const uint32 B = Other.Sequence.Num() > 0 ? uint32(Other.Sequence[I]) : Other.EmojiCode;
		if (A != B)
		{
			return false;
		}
	}
	return true;
}

uint32 GetTypeHash(const FVessaUIFontEmojiKey& Key)
{
	if (Key.Sequence.Num() == 0)
	{
		// Must equal what the loop below gives for a one-code sequence, because such keys compare
		// equal. Starting from 0, the loop yields exactly the code plus the constant.
		return Key.EmojiCode + GoldenRatio;
	}
	uint32 Hash = 0;
	for (int32 Code : Key.Sequence)
	{
		Hash ^= (Hash << 6) + (Hash >> 2) + uint32(Code) + GoldenRatio;
	}
	return Hash;
}

void UVessaUIFontEmojiData::SetDataMap(const TMap<FVessaUIFontEmojiKey, FVessaUIFontEmojiDataItem>& Value)
{
	// Passing the data's own map skips the copy but still broadcasts, so a map edited in place can
	// be announced this way.
	if (&Value != &DataMap)
	{
		DataMap = Value;
	}
	OnDataChange.Broadcast();
}

void UVessaUIFontEmojiData::SetAnimationFps(float Value)
{
	AnimationFps = Value;
	OnDataChange.Broadcast();
}

const FVessaUIFontEmojiDataItem* UVessaUIFontEmojiData::FindItemByCode(uint32 Code) const
{
	if (Code == 0)
	{
		return nullptr;
	}
	FVessaUIFontEmojiKey Key;
	Key.EmojiCode = Code;
	return FindItem(Key);
}

FVessaUIFontEmojiKey UVessaUIFontEmojiData::MakeKeyFromText(const FString& Text)
{
	FVessaUIFontEmojiKey Key;
	const TCHAR* Units = *Text;
	const int32 Count = Text.Len();
	for (int32 I = 0; I < Count; ++I)
	{
		uint32 Code = uint32(Units[I]);
		if (Code >= 0xD800u && Code <= 0xDBFFu && I + 1 < Count && uint32(Units[I + 1]) >= 0xDC00u && uint32(Units[I + 1]) <= 0xDFFFu)
		{
			// Joins a surrogate pair into one code: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
			// 0x1F600. A surrogate without its partner is kept as a code of its own.
			Code = 0x10000u + ((Code - 0xD800u) << 10) + (uint32(Units[I + 1]) - 0xDC00u);
			++I;
		}
		if (IsVariationSelector(Code))
		{
			// The first selector is remembered, and none enters the sequence, so text with and
			// without FE0F leads to the same entry.
			if (Key.VariantSelector == 0)
			{
				Key.VariantSelector = uint16(Code);
			}
			continue;
		}
		Key.Sequence.Add(int32(Code));
	}
	Key.EmojiCode = Key.Sequence.Num() > 0 ? uint32(Key.Sequence[0]) : 0u;
	return Key;
}

const FVessaUIFontEmojiDataItem* UVessaUIFontEmojiData::FindItemByText(const FString& Text) const
{
	const FVessaUIFontEmojiKey Key = MakeKeyFromText(Text);
	// Empty text, or text made only of variation selectors, has no sequence and finds nothing.
	return Key.Sequence.Num() > 0 ? FindItem(Key) : nullptr;
}

void UVessaUIFontEmojiData::MigrateLoadedKeys(int32 SavedVersion)
{
	if (SavedVersion >= FVessaGUICustomVersion::EmojiKeySequences)
	{
		return;
	}
	bool bAny = false;
	for (const TPair<FVessaUIFontEmojiKey, FVessaUIFontEmojiDataItem>& Entry : DataMap)
	{
		// A key with code 0 has nothing to fill in. Once the sequences are filled this finds no
		// work, so the second call from PostLoad leaves the map alone.
		bAny |= Entry.Key.Sequence.Num() == 0 && Entry.Key.EmojiCode != 0;
	}
	if (!bAny)
	{
		return;
	}
	// The keys' identity is unchanged, but map keys are not edited in place: rebuild in order.
	TMap<FVessaUIFontEmojiKey, FVessaUIFontEmojiDataItem> Migrated;
	Migrated.Reserve(DataMap.Num());
	for (const TPair<FVessaUIFontEmojiKey, FVessaUIFontEmojiDataItem>& Entry : DataMap)
	{
		FVessaUIFontEmojiKey Key = Entry.Key;
		if (Key.Sequence.Num() == 0 && Key.EmojiCode != 0)
		{
			Key.Sequence.Add(int32(Key.EmojiCode));
		}
		Migrated.Add(Key, Entry.Value);
	}
	DataMap = std::move(Migrated);
}

void UVessaUIFontEmojiData::Serialize(FArchive& Ar)
{
	Ar.UsingCustomVersion(FVessaGUICustomVersion::GUID);
	Super::Serialize(Ar);
	if (Ar.IsLoading())
	{
		MigrateLoadedKeys(Ar.CustomVer(FVessaGUICustomVersion::GUID));
	}
}

void UVessaUIFontEmojiData::PostLoad()
{
	Super::PostLoad();
	MigrateLoadedKeys(GetLinkerCustomVersion(FVessaGUICustomVersion::GUID));
}

void UVessaUIFontEmojiData::UpdateEmojiWidgets(UVessaWidget* Owner, const TArray<FVessaUIText_Emoji>& Placements, TArray<UVessaWidget*>& Pool) const
{
	if (!IsValid(Owner)) return;
	// Sized to the placements so that widget K belongs to placement K.
	VessaImageWidgetPool::Resize(Owner, Pool, Placements.Num());
	for (int32 K = 0; K < Placements.Num(); ++K)
	{
		const FVessaUIText_Emoji& Placement = Placements[K];
		UVessaWidget* Widget = Pool[K];
		if (!IsValid(Widget)) continue;
		UVessaSpriteBase* Visual = VessaImageWidgetPool::EnsureSpriteVisual(Widget);
		Widget->SetDisplayName(FString::Printf(TEXT("[%d]"), int32(Placement.EmojiCode)));
		const FVessaUIFontEmojiDataItem* Item = FindItemByText(Placement.Sequence);
		// A sequence the data lacks, such as a joined group, falls back to the item of its single
		// code.
		if (!Item && Placement.EmojiCode != 0) Item = FindItemByCode(Placement.EmojiCode);
		// An emoji the data does not know keeps whatever its widget showed.
		if (Item) VessaImageWidgetPool::ShowFrames(Widget, Visual, Item->Frames, GetFramesPerSecond(*Item));
		// Applied whether or not an item was found, so the widget follows the text's layout either
		// way.
		Widget->SetAnchoredPosition(Placement.Position);
		Widget->SetSizeDelta(Placement.Size);
	}
}
