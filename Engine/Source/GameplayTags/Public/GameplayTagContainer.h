#pragma once
// Gameplay tags as values: a tag is a dotted name ("Card.Attack"), a container a list of
// them. Assets read and write them through their reflected text forms,
// "(TagName="Card.Attack")" and "(GameplayTags=((TagName="A"),(TagName="B")))"; there is no
// tag table, so any name is accepted.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ReflectionBuilder.h"

struct GAMEPLAYTAGS_API FGameplayTag
{
	USTRUCT_BODY(FGameplayTag, GameplayTags)

	FGameplayTag() = default;
	explicit FGameplayTag(FName InTagName) : TagName(InTagName) {}

	bool IsValid() const { return !TagName.IsNone(); }
	FName GetTagName() const { return TagName; }
	FString ToString() const { return TagName.ToString(); }
	friend bool operator==(const FGameplayTag& A, const FGameplayTag& B) { return A.TagName == B.TagName; }
	friend bool operator!=(const FGameplayTag& A, const FGameplayTag& B) { return !(A == B); }
	friend uint32 GetTypeHash(const FGameplayTag& Tag) { return GetTypeHash(Tag.TagName); }

	UPROPERTY(TagName, CPF_Edit | CPF_SaveGame)
	FName TagName;
};

struct GAMEPLAYTAGS_API FGameplayTagContainer
{
	USTRUCT_BODY(FGameplayTagContainer, GameplayTags)

	int32 Num() const { return GameplayTags.Num(); }
	bool IsEmpty() const { return GameplayTags.IsEmpty(); }
	bool HasTagExact(const FGameplayTag& Tag) const { return Tag.IsValid() && GameplayTags.Contains(Tag); }
	// An invalid tag and a tag already held are not added.
	void AddTag(const FGameplayTag& Tag)
	{
		if (Tag.IsValid()) GameplayTags.AddUnique(Tag);
	}
	friend bool operator==(const FGameplayTagContainer& A, const FGameplayTagContainer& B) { return A.GameplayTags == B.GameplayTags; }
	friend bool operator!=(const FGameplayTagContainer& A, const FGameplayTagContainer& B) { return !(A == B); }

	UPROPERTY(GameplayTags, CPF_Edit | CPF_SaveGame)
	TArray<FGameplayTag> GameplayTags;
};
