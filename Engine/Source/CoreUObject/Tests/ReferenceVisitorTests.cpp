/*
 * Walks the object references held by an object and replaces them through the sites handed to a
 * callback. The first test puts one object in each kind of holder and checks which sites are seen,
 * which accept a new value and which stay untouched; the second checks refusal by type and a null
 * object.
 */
#include "ExampleClasses.h"
#include "UObject/ReferenceVisitor.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/WeakObjectPtr.h"

#include <gtest/gtest.h>

namespace
{
// References in every place the walk looks, and in the two it passes over.
class UReferenceHolder : public UObject
{
	UCLASS_BODY(UReferenceHolder, UObject, CoreUObjectTests)

public:
	UPROPERTY(Direct)
	TObjectPtr<UObject> Direct;
	UPROPERTY(Weak)
	TWeakObjectPtr<UObject> Weak;
	UPROPERTY(Record)
	FExampleRecord Record;
	UPROPERTY(List)
	TArray<TObjectPtr<UObject>> List;
	UPROPERTY(ByName)
	TMap<FName, TObjectPtr<UObject>> ByName;
	UPROPERTY(ByObject)
	TMap<TObjectPtr<UObject>, int32> ByObject;
	// Set elements and map keys are placed by their hash, so overwriting one where it lies would
	// leave it unfindable; their sites are read-only.
	UPROPERTY(Members)
	TSet<TObjectPtr<UObject>> Members;
	UPROPERTY(Soft)
	TSoftObjectPtr<UObject> Soft;
	UPROPERTY(Kind)
	TObjectPtr<UClass> Kind;
};
}

TEST(ReferenceVisitor, ListsAndReplacesReferencesWhereverTheyAreHeld)
{
	UReferenceHolder* Holder = NewObject<UReferenceHolder>();
	UObject* Old = NewObject<UObject>();
	UObject* New = NewObject<UObject>();
	Holder->Direct = Old;
	Holder->Weak = Old;
	Holder->Record.Target = Old;
	// The null between the two references checks that replacing leaves empty entries empty.
	Holder->List = {Old, nullptr, Old};
	Holder->ByName.Add(TEXT("A"), Old);
	Holder->ByObject.Add(Old, 1);
	Holder->Members.Add(Old);
	Holder->Soft = Old;
	Holder->Kind = UObject::StaticClass();

	int32 Seen = 0;
	int32 ReadOnly = 0;
	UE::CoreUObject::ForEachObjectReference(Holder, [&](const UE::CoreUObject::FObjectReferenceSite& Site) {
		// Sites holding anything else, such as an empty reference, are passed over and not
		// counted.
		if (Site.Get() != Old)
		{
			return;
		}
		++Seen;
		ReadOnly += Site.bReadOnly ? 1 : 0;
		// Set reports whether it wrote: true for the six writable sites, false for the two
		// read-only ones.
		EXPECT_EQ(Site.Set(New), !Site.bReadOnly);
	});
	// Direct, Weak, Record.Target, two in List, the map value; the map key and the set element
	// are seen but left alone; the soft and class references are not visited.
	EXPECT_EQ(Seen, 8);
	EXPECT_EQ(ReadOnly, 2);
	EXPECT_EQ(Holder->Direct, New);
	EXPECT_EQ(Holder->Weak.Get(), New);
	EXPECT_EQ(Holder->Record.Target, New);
	EXPECT_EQ(Holder->List, TArray<TObjectPtr<UObject>>({New, nullptr, New}));
	EXPECT_EQ(Holder->ByName[TEXT("A")], New);
	EXPECT_TRUE(Holder->ByObject.Contains(Old));
	EXPECT_TRUE(Holder->Members.Contains(Old));
	EXPECT_EQ(Holder->Soft.Get(), Old);
}

TEST(ReferenceVisitor, RefusesAnObjectTheReferenceCannotHold)
{
	UExampleButton* Button = NewObject<UExampleButton>();
	UExampleWidget* Label = NewObject<UExampleWidget>();
	Button->Label = Label;
	UObject* Other = NewObject<UObject>();
	int32 Refused = 0;
	UE::CoreUObject::ForEachObjectReference(Button, [&](const UE::CoreUObject::FObjectReferenceSite& Site) {
		if (Site.Get() == Label)
		{
			// Label is a widget reference and Other a plain UObject, so Set must return false and
			// leave the old value in place.
			Refused += Site.Set(Other) ? 0 : 1;
		}
	});
	EXPECT_EQ(Refused, 1);
	EXPECT_EQ(Button->Label, Label);
	bool bVisited = false;
	// A null object gives an empty walk, without a single call of the callback.
	UE::CoreUObject::ForEachObjectReference(nullptr, [&](const UE::CoreUObject::FObjectReferenceSite&) { bVisited = true; });
	EXPECT_FALSE(bVisited);
}
