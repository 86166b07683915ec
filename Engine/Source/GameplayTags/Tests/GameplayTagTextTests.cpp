/*
 * Checks that tags and tag containers survive a trip through reflected text: a holder struct is
 * exported, compared with the exact expected string, then imported into a fresh holder.
 */
#include "GameplayTagContainer.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

namespace
{
struct FTagHolder
{
	USTRUCT_BODY(FTagHolder, GameplayTagsTests)

	UPROPERTY(Tag)
	FGameplayTag Tag;
	UPROPERTY(Tags)
	FGameplayTagContainer Tags;
};

// Built on the first call and kept for the whole run. It describes a whole FTagHolder at offset 0,
// so callers pass the struct's own address.
const FProperty& HolderProperty()
{
	static const FProperty* Property = UE::CoreUObject::Private::MakeProperty<FTagHolder>(FName(TEXT("Holder")), CPF_None, 0);
	return *Property;
}

FString Export(const FTagHolder& Value)
{
	FString Text;
	HolderProperty().ExportTextItem_Direct(Text, &Value, nullptr, nullptr, PPF_None);
	return Text;
}
}

TEST(GameplayTagText, TagsAndContainersRoundTripThroughStructText)
{
	FTagHolder Value;
	Value.Tag = FGameplayTag(FName(TEXT("Card.Attack")));
	Value.Tags.AddTag(FGameplayTag(FName(TEXT("Status.Burn"))));
	Value.Tags.AddTag(FGameplayTag(FName(TEXT("Status.Burn"))));
	Value.Tags.AddTag(FGameplayTag());
	Value.Tags.AddTag(FGameplayTag(FName(TEXT("Status.Stun"))));
	// Four adds leave two tags: the repeated Status.Burn and the empty tag are dropped.
	ASSERT_EQ(Value.Tags.Num(), 2);

	const FString Text = Export(Value);
	EXPECT_EQ(std::string(TCHAR_TO_UTF8(*Text)),
		"(Tag=(TagName=\"Card.Attack\"),Tags=(GameplayTags=((TagName=\"Status.Burn\"),(TagName=\"Status.Stun\"))))");

	FTagHolder Back;
	ASSERT_NE(HolderProperty().ImportText_Direct(*Text, &Back, nullptr, PPF_None), nullptr);
	EXPECT_EQ(Back.Tag, Value.Tag);
	EXPECT_EQ(Back.Tags, Value.Tags);
	// FName comparison ignores case, so the lower-case spelling matches.
	EXPECT_TRUE(Back.Tags.HasTagExact(FGameplayTag(FName(TEXT("status.stun")))));
	// Matching is exact: a parent name does not match its children.
	EXPECT_FALSE(Back.Tags.HasTagExact(FGameplayTag(FName(TEXT("Status")))));
	EXPECT_EQ(FGameplayTag::StaticStruct()->GetPathName(), TEXT("/Script/GameplayTags.GameplayTag"));
}
