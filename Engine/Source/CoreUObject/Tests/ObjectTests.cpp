/*
 * Checks how objects are named, found, cast, iterated, collected and placed in memory. A typical
 * test makes objects under a package or another object, changes them by renaming, marking or
 * collecting, and compares what the lookups report with the pointers it holds. The object table
 * and the root set outlive a single test, so objects that must live through CollectGarbage are
 * rooted first and unrooted before the test ends. A pointer to an unrooted object must not be
 * followed after a collection, which is why names are saved or pointers replaced around those
 * calls.
 */
#include "ExampleClasses.h"

#include <gtest/gtest.h>

#include <functional>

TEST(ObjectTests, OuterAndPathNames)
{
	UPackage* Package = CreatePackage(TEXT("/Game/Maps/A"));
	UExampleWidget* Asset = NewObject<UExampleWidget>(Package, TEXT("A"));
	UExampleWidget* Sub = NewObject<UExampleWidget>(Asset, TEXT("Sub"));
	UExampleWidget* Deep = NewObject<UExampleWidget>(Sub, TEXT("Deep"));
	// The separator shows the level: a dot between package and asset, a colon before the first
	// object inside the asset, and dots again below that.
	EXPECT_EQ(Asset->GetPathName(), FString(TEXT("/Game/Maps/A.A")));
	EXPECT_EQ(Sub->GetPathName(), FString(TEXT("/Game/Maps/A.A:Sub")));
	EXPECT_EQ(Deep->GetPathName(), FString(TEXT("/Game/Maps/A.A:Sub.Deep")));
	// Given an outer to stop at, the path starts just below it, so neither the package nor the
	// asset appears.
	EXPECT_EQ(Deep->GetPathName(Asset), FString(TEXT("Sub.Deep")));
	EXPECT_EQ(Deep->GetFullName(), FString(TEXT("ExampleWidget /Game/Maps/A.A:Sub.Deep")));
	EXPECT_EQ(Deep->GetOutermost(), Package);
	EXPECT_EQ(Deep->GetTypedOuter<UPackage>(), Package);
	EXPECT_EQ(StaticFindObject(UExampleWidget::StaticClass(), nullptr, TEXT("/Game/Maps/A.A:Sub.Deep")), Deep);
	EXPECT_EQ(UExampleWidget::StaticClass()->GetPathName(), FString(TEXT("/Script/CoreUObjectTests.ExampleWidget")));
}

#include "UObject/UObjectHash.h"
#include "UObject/UObjectIterator.h"
#include "UObject/WeakInterfacePtr.h"

TEST(ObjectTests, IteratorSkipsDefaultsArchetypesAndGarbage)
{
	UExampleButton* Live = NewObject<UExampleButton>();
	UExampleButton* Gone = NewObject<UExampleButton>();
	UExampleButton* Archetype = NewObject<UExampleButton>(GetTransientPackage(), NAME_None, RF_ArchetypeObject);
	// Makes sure the class default object exists, so that the flag check below has something to
	// catch.
	GetDefault<UExampleButton>();
	// Marked but not collected: Gone still exists as an object, so the iterator has to skip it by
	// its state.
	Gone->MarkAsGarbage();
	TArray<UExampleButton*> Seen;
	for (TObjectIterator<UExampleButton> It; It; ++It) Seen.Add(*It);
	EXPECT_TRUE(Seen.Contains(Live));
	EXPECT_FALSE(Seen.Contains(Gone));
	EXPECT_FALSE(Seen.Contains(Archetype));
	for (UExampleButton* B : Seen) EXPECT_FALSE(B->HasAnyFlags(RF_ClassDefaultObject));
	int32 Widgets = 0;
	// Iterating the base class also reaches objects of derived classes: Live is a button, yet it
	// must turn up here exactly once.
	for (UExampleWidget* W : TObjectRange<UExampleWidget>()) Widgets += W == Live;
	EXPECT_EQ(Widgets, 1);
}

TEST(ObjectTests, ClassesCastsAndInterfacePointers)
{
	UExampleButton* Button = NewObject<UExampleButton>();
	UObject* AsObject = Button;
	EXPECT_EQ(Cast<UExampleWidget>(AsObject), Button);
	EXPECT_EQ(Cast<UExampleViewModel>(AsObject), nullptr);
	// The static_cast gives the null a pointer type from which the source class can be deduced.
	EXPECT_EQ(Cast<UExampleWidget>(static_cast<UObject*>(nullptr)), nullptr);
	EXPECT_TRUE(UExampleButton::StaticClass()->IsChildOf(UExampleWidget::StaticClass()));
	EXPECT_FALSE(UExampleWidget::StaticClass()->IsChildOf(UExampleButton::StaticClass()));
	EXPECT_EQ(UExampleButton::StaticClass()->GetSuperClass(), UExampleWidget::StaticClass());
	EXPECT_TRUE(UExampleButton::StaticClass()->HasAnyClassFlags(CLASS_Native));
	IExampleClickable* Clickable = Cast<IExampleClickable>(AsObject);
	ASSERT_NE(Clickable, nullptr);
	// An interface pointer may hold a different address from its object, so the way back goes
	// through _getUObject or Cast, not through comparing raw addresses.
	EXPECT_EQ(Clickable->_getUObject(), AsObject);
	EXPECT_EQ(Cast<UExampleButton>(Clickable), Button);

	TWeakInterfacePtr<IExampleClickable> Weak(Button);
	EXPECT_EQ(Weak.Get(), Clickable);
	// Marking alone must empty the weak pointer, through both of its getters; no collection runs
	// here.
	Button->MarkAsGarbage();
	EXPECT_EQ(Weak.Get(), nullptr);
	EXPECT_EQ(Weak.GetObject(), nullptr);
}

TEST(ObjectTests, NamesAndInnersHoldThroughManyObjectsAndCollections)
{
	UPackage* Package = CreatePackage(TEXT("/Game/ManyObjects"));
	UPackage* Elsewhere = CreatePackage(TEXT("/Game/ManyObjectsElsewhere"));
	Package->AddToRoot();
	Elsewhere->AddToRoot();
	// Made before the widgets in Package, which decides its place in the list once it is renamed
	// into that package.
	UExampleWidget* Early = NewObject<UExampleWidget>(Elsewhere, TEXT("Early"));
	Early->AddToRoot();
	// Enough objects to grow the indices several times, kept and dropped in an interleaved pattern.
	TArray<UExampleWidget*> Kept;
	TArray<FName> Dropped;
	// One in three is kept: 1000 rooted widgets, against 2000 dropped ones that have an inner
	// apiece.
	for (int32 I = 0; I < 3000; ++I)
	{
		UExampleWidget* W = NewObject<UExampleWidget>(Package);
		// Each dropped object has an inner of its own, freed in the same collection.
		if (I % 3 == 0)
		{
			Kept.Add(W);
			W->AddToRoot();
		}
		else
		{
			// The name is saved instead of the pointer, because the object is gone by the time the
			// name is looked up.
			Dropped.Add(W->GetFName());
			NewObject<UExampleWidget>(W, TEXT("Inner"));
		}
	}
	CollectGarbage();
	for (const FName& Name : Dropped) EXPECT_EQ(StaticFindObjectFast(nullptr, Package, Name), nullptr) << Name.ToString().ToUTF8();
	for (UExampleWidget* W : Kept) EXPECT_EQ(StaticFindObjectFast(nullptr, Package, W->GetFName()), W);

	// A renamed object takes its place among the inners by when it was made.
	ASSERT_TRUE(Early->Rename(TEXT("Early"), Package));
	EXPECT_EQ(FindObject<UExampleWidget>(Elsewhere, TEXT("Early")), nullptr);
	EXPECT_EQ(FindObject<UExampleWidget>(Package, TEXT("Early")), Early);
	TArray<UObject*> Inside;
	// Passing false leaves out nested objects, so just the direct inners are listed and the count
	// can be exact: 1000 kept plus Early.
	GetObjectsWithOuter(Package, Inside, false);
	ASSERT_EQ(Inside.Num(), Kept.Num() + 1);
	// Early was the last to arrive but the first to be made, so it leads; the kept widgets follow
	// in the order of the loop that made them.
	EXPECT_EQ(Inside[0], Early);
	for (int32 I = 0; I < Kept.Num(); ++I) EXPECT_EQ(Inside[I + 1], Kept[I]);

	// New objects reuse freed slots and start with no inners of their own.
	for (int32 I = 0; I < 100; ++I)
	{
		TArray<UObject*> Inners;
		GetObjectsWithOuter(NewObject<UExampleWidget>(Package), Inners);
		EXPECT_TRUE(Inners.IsEmpty());
	}
	for (UExampleWidget* W : Kept) W->RemoveFromRoot();
	Early->RemoveFromRoot();
	// The widgets are unrooted and can go, while Package stays rooted a little longer because it
	// is still the outer being searched.
	CollectGarbage();
	Inside.Reset();
	GetObjectsWithOuter(Package, Inside);
	EXPECT_TRUE(Inside.IsEmpty());
	Package->RemoveFromRoot();
	Elsewhere->RemoveFromRoot();
}

TEST(ObjectTests, WhetherAnObjectHasInnersIsKeptThroughMakingRenamingMarkingAndCollecting)
{
	UPackage* Package = CreatePackage(TEXT("/Game/HasInners"));
	Package->AddToRoot();
	UExampleWidget* A = NewObject<UExampleWidget>(Package, TEXT("A"));
	UExampleWidget* B = NewObject<UExampleWidget>(Package, TEXT("B"));
	A->AddToRoot();
	B->AddToRoot();
	UExampleWidget* First = nullptr;
	UExampleWidget* Second = nullptr;
	// The steps run in order and build on each other: the lambdas capture by reference, so what
	// one assigns to First, Second or B is what the next one sees. Name is printed when a check
	// fails.
	struct FStep
	{
		const char* Name;
		std::function<void()> Do;
	};
	const FStep Steps[] = {
		{"made without inners", []() {}},
		{"an inner made", [&]() { First = NewObject<UExampleWidget>(A, TEXT("First")); First->AddToRoot(); }},
		{"a second inner made", [&]() { Second = NewObject<UExampleWidget>(A, TEXT("Second")); Second->AddToRoot(); }},
		{"one inner renamed in place", [&]() { First->Rename(TEXT("Renamed"), nullptr); }},
		{"one inner moved to another outer", [&]() { First->Rename(nullptr, B); }},
		{"the last inner moved away", [&]() { Second->Rename(nullptr, B); }},
		{"an inner moved back", [&]() { Second->Rename(nullptr, A); }},
		{"an inner marked as garbage", [&]() { Second->RemoveFromRoot(); Second->MarkAsGarbage(); }},
		{"the garbage inner collected", [&]() { CollectGarbage(); Second = nullptr; }},
		{"an inner of an inner made", [&]() { NewObject<UExampleWidget>(First, TEXT("Deep")); }},
		{"a kept inner's own inner collected, and the outer it left", [&]() {
			 // First leaves B before B is unrooted, so the collection takes B and the unrooted
			 // Deep but spares First. B is then cleared because the checking loop would otherwise
			 // follow a dead pointer.
			 First->Rename(nullptr, A);
			 B->RemoveFromRoot();
			 CollectGarbage();
			 B = nullptr;
		 }},
		{"an outer collected with its inner, their slots taken anew", [&]() {
			 // Deep keeps First from being empty when both are collected. First and Second are
			 // then pointed at new objects under Package, which must not inherit a leftover mark
			 // of having inners.
			 NewObject<UExampleWidget>(First, TEXT("Deep"));
			 First->RemoveFromRoot();
			 CollectGarbage();
			 First = NewObject<UExampleWidget>(Package, TEXT("Fresh"));
			 First->AddToRoot();
			 Second = NewObject<UExampleWidget>(Package, TEXT("Fresher"));
			 Second->AddToRoot();
		 }},
	};
	for (const FStep& Step : Steps)
	{
		Step.Do();
		for (UObject* O : {static_cast<UObject*>(Package), static_cast<UObject*>(A), static_cast<UObject*>(B), static_cast<UObject*>(First), static_cast<UObject*>(Second)})
		{
			if (!O)
			{
				// A pointer is null before its object is made and after its step has cleared it.
				continue;
			}
			TArray<UObject*> Inners;
			GetObjectsWithOuter(O, Inners, false);
			// The quick answer is compared with a full listing of the direct inners, so a mark
			// that was not updated shows up at the step that caused it.
			EXPECT_EQ(HasObjectsWithOuter(O), !Inners.IsEmpty()) << Step.Name << ": " << O->GetName().ToUTF8();
		}
	}
	// At the end the two new objects are empty, A has lost First to the collection, and Package
	// holds A, First and Second.
	EXPECT_FALSE(HasObjectsWithOuter(First));
	EXPECT_FALSE(HasObjectsWithOuter(Second));
	EXPECT_FALSE(HasObjectsWithOuter(A));
	EXPECT_TRUE(HasObjectsWithOuter(Package));
	First->RemoveFromRoot();
	Second->RemoveFromRoot();
	A->RemoveFromRoot();
	Package->RemoveFromRoot();
	CollectGarbage();
}

#include <algorithm>
#include <cstdint>

namespace
{
// Sizes that take every way to an object's memory: small and large blocks, one too large to
// share a region, and an alignment wider than the others.
class USmallThing : public UObject
{
	UCLASS_BODY(USmallThing, UObject, CoreUObjectTests)

public:
	int32 Value = 0;
};
class UWideThing : public UObject
{
	UCLASS_BODY(UWideThing, UObject, CoreUObjectTests)

public:
	uint8 Bytes[1000] = {};
};
class UHugeThing : public UObject
{
	UCLASS_BODY(UHugeThing, UObject, CoreUObjectTests)

public:
	uint8 Bytes[100000] = {};
};
class UAlignedThing : public UObject
{
	UCLASS_BODY(UAlignedThing, UObject, CoreUObjectTests)

public:
	// Raises the alignment of the whole class to at least 64, above the floor of 16 that the test
	// applies to the other classes.
	alignas(64) uint8 Bytes[100] = {};
};
}

TEST(ObjectTests, ObjectsOfEverySizeHaveMemoryOfTheirOwnThroughMakingAndCollecting)
{
	UClass* const Classes[] = {USmallThing::StaticClass(), UWideThing::StaticClass(), UHugeThing::StaticClass(),
		UAlignedThing::StaticClass(), UExampleWidget::StaticClass()};
	TArray<UObject*> Kept;
	// A round makes 60 times 5 objects, 300 in all, and roots 60 of them. The fourth round
	// therefore starts with 180 survivors and checks 480 live objects together. Live is rebuilt
	// from Kept, so pointers to collected objects are not carried over.
	for (int32 Round = 0; Round < 4; ++Round)
	{
		TArray<UObject*> Live = Kept;
		// Interleaved, so that blocks of every size are freed among the others and taken again.
		for (int32 I = 0; I < 60; ++I)
		{
			for (UClass* Class : Classes)
			{
				UObject* Object = NewObject<UObject>(GetTransientPackage(), Class);
				ASSERT_NE(Object, nullptr);
				// Blocks are expected on a 16 byte boundary even when the class itself asks for
				// less.
				const SIZE_T Align = SIZE_T(std::max(Class->GetMinAlignment(), 16));
				EXPECT_EQ(reinterpret_cast<uintptr_t>(Object) % Align, 0u) << Class->GetName().ToUTF8();
				if (UWideThing* Wide = Cast<UWideThing>(Object))
				{
					// Made over a dropped one's block, it still starts clear; then it is marked to
					// the end, for the next one to find cleared again.
					EXPECT_TRUE(std::all_of(std::begin(Wide->Bytes), std::end(Wide->Bytes), [](uint8 B) { return B == 0; }));
					std::fill(std::begin(Wide->Bytes), std::end(Wide->Bytes), uint8(0xA5));
				}
				if (UHugeThing* Huge = Cast<UHugeThing>(Object))
				{
					// Touches the last byte, so the block has to be really usable to its end.
					Huge->Bytes[sizeof(Huge->Bytes) - 1] = 1;
				}
				Live.Add(Object);
				if ((I + Round) % 5 == 0)
				{
					Object->AddToRoot();
					Kept.Add(Object);
				}
			}
		}
		// No two live objects share a byte.
		Live.Sort([](const UObject* A, const UObject* B) { return std::less<const UObject*>()(A, B); });
		// Sorted by address, an object can overlap a later one only if it also runs past its
		// direct neighbour, so comparing neighbours covers every pair.
		for (int32 I = 1; I < Live.Num(); ++I)
		{
			const char* PreviousEnd = reinterpret_cast<const char*>(Live[I - 1]) + Live[I - 1]->GetClass()->GetPropertiesSize();
			// Equal addresses pass, since one block may begin exactly where the previous one ends.
			ASSERT_LE(PreviousEnd, reinterpret_cast<const char*>(Live[I])) << "round " << Round << ": "
				<< Live[I - 1]->GetClass()->GetName().ToUTF8() << " runs into " << Live[I]->GetClass()->GetName().ToUTF8();
		}
		CollectGarbage();
		for (UObject* Object : Kept) ASSERT_TRUE(IsValid(Object));
	}
	for (UObject* Object : Kept) Object->RemoveFromRoot();
	CollectGarbage();
}
