/*
 * Checks the size and frame rate that rich text image data gives for an entry, and when it
 * announces a change. The size comes from the first frame alone, and an entry without a usable
 * first frame counts as not found.
 */
#include "Core/VessaUIRichTextImageData.h"

#include "Assets/VessaUISpriteData.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

namespace
{
UVessaUISpriteData* MakeSprite(uint16 Width, uint16 Height)
{
	UVessaUISpriteData* Sprite = NewObject<UVessaUISpriteData>();
	Sprite->SpriteInfo.Width = Width;
	Sprite->SpriteInfo.Height = Height;
	return Sprite;
}

// A negative rate, the default here, means that the rate of the data object applies.
FVessaUIRichTextImageItemData Item(std::initializer_list<UVessaUISpriteData_BaseObject*> Frames, float Fps = -1.f)
{
	FVessaUIRichTextImageItemData Entry;
	for (UVessaUISpriteData_BaseObject* Frame : Frames)
	{
		Entry.Frames.Add(Frame);
	}
	Entry.OverrideAnimationFps = Fps;
	return Entry;
}
}

TEST(VessaUIRichTextImageData, TheFirstFrameGivesTheSizeTheLayoutReserves)
{
	UVessaUIRichTextImageData* Data = NewObject<UVessaUIRichTextImageData>();
	UVessaUISpriteData* Dead = MakeSprite(8, 8);
	TMap<FName, FVessaUIRichTextImageItemData> Map;
	Map.Add(TEXT("icon"), Item({MakeSprite(24, 16), MakeSprite(2, 2)}));
	Map.Add(TEXT("empty"), Item({}));
	Map.Add(TEXT("dead"), Item({Dead}));
	// The null frame is not skipped in favour of the second one, so this entry has no size.
	Map.Add(TEXT("none"), Item({nullptr, MakeSprite(4, 4)}));
	Data->SetImageMap(Map);
	// Marked after the map was set, so the entry refers to a sprite that died later.
	Dead->MarkAsGarbage();

	struct FCase
	{
		const TCHAR* Tag;
		bool bFound;
		int32 Width, Height;
	};
	for (const FCase& C : {FCase{TEXT("icon"), true, 24, 16}, FCase{TEXT("empty"), false, 0, 0}, FCase{TEXT("dead"), false, 0, 0},
			 FCase{TEXT("none"), false, 0, 0}, FCase{TEXT("missing"), false, 0, 0}})
	{
		// Starting at -1 shows that a failed lookup writes 0 to both and does not leave them as
		// they were.
		int32 W = -1, H = -1;
		EXPECT_EQ(Data->GetImageSize(C.Tag, W, H), C.bFound) << TCHAR_TO_UTF8(C.Tag);
		EXPECT_EQ(W, C.Width) << TCHAR_TO_UTF8(C.Tag);
		EXPECT_EQ(H, C.Height) << TCHAR_TO_UTF8(C.Tag);
	}
}

TEST(VessaUIRichTextImageData, ChangesAreAnnouncedAndFrameRatesFallBackToTheAssets)
{
	UVessaUIRichTextImageData* Data = NewObject<UVessaUIRichTextImageData>();
	int32 Changes = 0;
	Data->OnDataChange.AddLambda([&Changes] { ++Changes; });
	EXPECT_EQ(Data->GetAnimationFps(), 4.f);
	EXPECT_EQ(Data->GetFramesPerSecond(Item({}, -1.f)), 4.f);
	EXPECT_EQ(Data->GetFramesPerSecond(Item({}, 0.f)), 0.f) << "0 is used as it is";
	EXPECT_EQ(Data->GetFramesPerSecond(Item({}, 12.f)), 12.f);

	Data->SetAnimationFps(10.f);
	EXPECT_EQ(Data->GetFramesPerSecond(Item({}, -1.f)), 10.f);
	TMap<FName, FVessaUIRichTextImageItemData> Map;
	Map.Add(TEXT("a"), Item({}));
	Data->SetImageMap(Map);
	Data->SetImageMap(Data->ImageMap);
	Data->BroadcastOnDataChange();
	// The three are the new rate, the new map and the explicit broadcast.
	EXPECT_EQ(Changes, 3) << "setting the map to itself announces nothing";
	EXPECT_EQ(Data->GetImageMap().Num(), 1);
}
