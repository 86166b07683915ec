#include "Fonts/VessaUIFontEmojiData.h"

#include "Misc/PackageName.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
FVessaUIFontEmojiKey KeyOf(std::initializer_list<int32> Codes, uint32 Code = 0, uint16 Selector = 0)
{
	FVessaUIFontEmojiKey Key;
	Key.EmojiCode = Code;
	Key.VariantSelector = Selector;
	for (int32 C : Codes)
	{
		Key.Sequence.Add(C);
	}
	return Key;
}

FVessaUIFontEmojiDataItem ItemWithFps(float Fps)
{
	FVessaUIFontEmojiDataItem Item;
	Item.OverrideAnimationFps = Fps;
	return Item;
}

FString Utf16(std::initializer_list<char16_t> Units)
{
	FString Text;
	for (char16_t U : Units)
	{
		Text.AppendChar(TCHAR(U));
	}
	return Text;
}
}

TEST(VessaUIFontEmojiData, KeysAreTheirCodeListsWhateverTheSelector)
{
	// A code with no sequence and the one-code sequence are one key, hash included.
	const FVessaUIFontEmojiKey Code = KeyOf({}, 0x2764);
	const FVessaUIFontEmojiKey Sequence = KeyOf({0x2764}, 0x2764, 0xFE0F);
	EXPECT_TRUE(Code == Sequence);
	EXPECT_EQ(GetTypeHash(Code), GetTypeHash(Sequence));
	EXPECT_EQ(GetTypeHash(Code), 0x2764u + 0x9E3779B9u);
	uint32 Expected = 0;
	Expected ^= (Expected << 6) + (Expected >> 2) + 0x2764u + 0x9E3779B9u;
	EXPECT_EQ(GetTypeHash(Sequence), Expected);

	// The first code alone does not make a longer sequence's key; neither does another order.
	EXPECT_FALSE(KeyOf({0x1F468, 0x200D}) == KeyOf({}, 0x1F468));
	EXPECT_FALSE(KeyOf({0x1F468, 0x200D}) == KeyOf({0x200D, 0x1F468}));
	EXPECT_TRUE(KeyOf({1, 2, 3}, 9, 0xFE0E) == KeyOf({1, 2, 3}, 1));
}

TEST(VessaUIFontEmojiData, TextLookupsDropSelectorsAndKeepJoiners)
{
	UVessaUIFontEmojiData* Data = NewObject<UVessaUIFontEmojiData>();
	EXPECT_FLOAT_EQ(Data->AnimationFps, 4.f);
	// The heart stored under its code, with a text-presentation selector in the stored key.
	Data->DataMap.Add(KeyOf({}, 0x2764, 0xFE0E), ItemWithFps(1.f));
	// Man, woman, girl, boy joined by U+200D: seven codes, surrogate pairs in the text.
	Data->DataMap.Add(KeyOf({0x1F468, 0x200D, 0x1F469, 0x200D, 0x1F467, 0x200D, 0x1F466}, 0x1F468), ItemWithFps(2.f));

	const FVessaUIFontEmojiDataItem* Heart = Data->FindItemByText(Utf16({0x2764, 0xFE0F}));
	ASSERT_NE(Heart, nullptr);
	EXPECT_FLOAT_EQ(Heart->OverrideAnimationFps, 1.f);
	EXPECT_EQ(Data->FindItemByCode(0x2764), Heart);
	EXPECT_EQ(Data->FindItemByCode(0), nullptr);

	const FString Family = Utf16({0xD83D, 0xDC68, 0x200D, 0xD83D, 0xDC69, 0x200D, 0xD83D, 0xDC67, 0x200D, 0xD83D, 0xDC66});
	const FVessaUIFontEmojiKey FamilyKey = UVessaUIFontEmojiData::MakeKeyFromText(Family);
	EXPECT_EQ(FamilyKey.Sequence.Num(), 7);
	EXPECT_EQ(FamilyKey.EmojiCode, 0x1F468u);
	const FVessaUIFontEmojiDataItem* Found = Data->FindItemByText(Family);
	ASSERT_NE(Found, nullptr);
	EXPECT_FLOAT_EQ(Found->OverrideAnimationFps, 2.f);
	// The man alone is not the family.
	EXPECT_EQ(Data->FindItemByText(Utf16({0xD83D, 0xDC68})), nullptr);

	// Only selectors: no code points, nothing found. The first selector met is the key's.
	EXPECT_EQ(Data->FindItemByText(Utf16({0xFE0F, 0xFE0E})), nullptr);
	EXPECT_EQ(UVessaUIFontEmojiData::MakeKeyFromText(Utf16({0x2764, 0xFE0E, 0xFE0F})).VariantSelector, 0xFE0E);
	EXPECT_EQ(Data->FindItemByText(FString()), nullptr);
	// A lone surrogate stands for itself.
	EXPECT_EQ(UVessaUIFontEmojiData::MakeKeyFromText(Utf16({0xD83D, 0x41})).Sequence, TArray<int32>({0xD83D, 0x41}));
}

TEST(VessaUIFontEmojiData, EverySetterAnnounces)
{
	UVessaUIFontEmojiData* Data = NewObject<UVessaUIFontEmojiData>();
	int32 Changes = 0;
	Data->OnDataChange.AddLambda([&Changes]() { ++Changes; });
	Data->SetAnimationFps(4.f);
	EXPECT_EQ(Changes, 1);
	TMap<FVessaUIFontEmojiKey, FVessaUIFontEmojiDataItem> Map;
	Map.Add(KeyOf({}, 0x41), ItemWithFps(3.f));
	Data->SetDataMap(Map);
	EXPECT_EQ(Changes, 2);
	ASSERT_EQ(Data->GetDataMap().Num(), 1);
	Data->SetDataMap(Data->DataMap);
	EXPECT_EQ(Changes, 3);
	EXPECT_EQ(Data->DataMap.Num(), 1);
	Data->BroadcastOnDataChange();
	EXPECT_EQ(Changes, 4);
	// Both getters hand out copies.
	Data->GetMutableDataMap().Empty();
	EXPECT_EQ(Data->DataMap.Num(), 1);
	// The frame rate an item plays at: 0 is a rate of its own, negative defers.
	EXPECT_FLOAT_EQ(Data->GetFramesPerSecond(ItemWithFps(0.f)), 0.f);
	EXPECT_FLOAT_EQ(Data->GetFramesPerSecond(ItemWithFps(-1.f)), 4.f);
}

TEST(VessaUIFontEmojiData, OldAssetsGetOneCodeSequences)
{
	const std::filesystem::path Root = std::filesystem::temp_directory_path() / ("vessagui-emoji-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Root / "Emoji");
	FPackageName::RegisterMountPoint(TEXT("/EmojiTests/"), FString(Root.string().c_str()) + TEXT("/"));
	struct FCase
	{
		const char* Name;
		const char* Versions;
		bool bMigrated;
	};
	for (const FCase& Case : {FCase{"Old", R"("CustomVersions": { "VessaGUI": 4 },)", true}, FCase{"None", "", true},
			 FCase{"New", R"("CustomVersions": { "VessaGUI": 5 },)", false}})
	{
		SCOPED_TRACE(Case.Name);
		const std::string Text = std::string("{ ") + Case.Versions + R"( "Objects": [
			{ "Class": "/Script/VessaGUI.VessaUIFontEmojiData", "Name": "Data", "Properties": { "AnimationFps": 6.0, "DataMap": [
				[ { "EmojiCode": 10084, "VariantSelector": 65039 }, { "OverrideAnimationFps": 2.0 } ],
				[ { "EmojiCode": 0 }, { "OverrideAnimationFps": 3.0 } ],
				[ { "EmojiCode": 128104, "Sequence": [ 128104, 8205, 128105 ] }, { "OverrideAnimationFps": 5.0 } ] ] } } ] })";
		std::ofstream(Root / "Emoji" / (std::string(Case.Name) + ".json"), std::ios::binary) << Text;
		const FString Path = FString(TEXT("/EmojiTests/Emoji/")) + FString(Case.Name) + TEXT(".Data");
		UVessaUIFontEmojiData* Data = LoadObject<UVessaUIFontEmojiData>(nullptr, *Path);
		ASSERT_NE(Data, nullptr);
		EXPECT_FLOAT_EQ(Data->AnimationFps, 6.f);
		ASSERT_EQ(Data->DataMap.Num(), 3);
		TArray<FVessaUIFontEmojiKey> Keys;
		Data->DataMap.GetKeys(Keys);
		EXPECT_EQ(Keys[0].Sequence, Case.bMigrated ? TArray<int32>({10084}) : TArray<int32>());
		EXPECT_EQ(Keys[0].VariantSelector, 65039);
		// A key with no code has nothing to give its sequence.
		EXPECT_EQ(Keys[1].Sequence.Num(), 0);
		EXPECT_EQ(Keys[2].Sequence.Num(), 3);
		// Order and lookups survive the rebuild.
		const FVessaUIFontEmojiDataItem* Heart = Data->FindItemByCode(10084);
		ASSERT_NE(Heart, nullptr);
		EXPECT_FLOAT_EQ(Heart->OverrideAnimationFps, 2.f);
	}
	FPackageName::UnRegisterMountPoint(TEXT("/EmojiTests/"), FString(Root.string().c_str()) + TEXT("/"));
	std::filesystem::remove_all(Root);
}
