/*
 * Checks that the widget type registry offers the module's six visual types in a fixed order, and
 * that asking a factory for its class creates no object. The test picks the module's entries out
 * of the registry, compares them by position with a table, and counts the live UVessaVisualEmpty
 * objects before and after.
 */
#include "Core/VessaWidgetTypeRegistry.h"

#include "Shapes/VessaRectBlock.h"
#include "Visuals/VessaImage.h"
#include "Visuals/VessaSprite.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaTexture.h"
#include "Visuals/VessaVisualEmpty.h"
#include "UObject/UObjectIterator.h"

#include <gtest/gtest.h>

namespace
{
int32 CountEmptyVisuals()
{
	int32 Count = 0;
	for (TObjectIterator<UVessaVisualEmpty> It; It; ++It) ++Count;
	return Count;
}
}

// Each test runs in a process of its own: the registry holds what static initialisation put in.
TEST(VessaCoreWidgetTypes, StaticInitialisationOffersTheSixVisualTypesInOrder)
{
	const struct
	{
		const TCHAR* TypeName;
		UClass* Class;
	} Expected[] = {
		{TEXT("Image"), UVessaImage::StaticClass()},
		{TEXT("RectBlock"), UVessaRectBlock::StaticClass()},
		{TEXT("Sprite"), UVessaSprite::StaticClass()},
		{TEXT("Text"), UVessaText::StaticClass()},
		{TEXT("Texture"), UVessaTexture::StaticClass()},
		{TEXT("Empty"), UVessaVisualEmpty::StaticClass()},
	};
	TArray<const FVessaWidgetTypeEntry*> Core;
	for (const FVessaWidgetTypeEntry& Entry : FVessaWidgetTypeRegistry::GetEntries())
	{
		// Entries of other modules are passed over, so they affect neither the count nor the
		// positions.
		if (Entry.Module == FName(TEXT("VessaGUI"))) Core.Add(&Entry);
	}
	// Ends the test on another count, since the loop below indexes up to 5.
	ASSERT_EQ(Core.Num(), 6);
	const int32 EmptyVisualsBefore = CountEmptyVisuals();
	for (int32 Index = 0; Index < 6; ++Index)
	{
		const FVessaWidgetTypeEntry& Entry = *Core[Index];
		EXPECT_EQ(Entry.TypeName, FName(Expected[Index].TypeName));
		EXPECT_TRUE(Entry.Category.IsNone());
		EXPECT_EQ(Entry.Flags, 1);
		ASSERT_NE(Entry.Factory, nullptr);
		EXPECT_EQ(Entry.Factory(), Expected[Index].Class) << Entry.TypeName.ToString().ToUTF8();
	}
	EXPECT_EQ(CountEmptyVisuals(), EmptyVisualsBefore) << "a factory names a class and constructs nothing";
}
