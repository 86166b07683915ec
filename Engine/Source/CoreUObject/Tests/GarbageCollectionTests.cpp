/*
 * Exercises the collector and the object services that depend on it: reachability, weak pointers,
 * garbage marks, naming, templates, duplication and the validity serial. Tests build small object
 * graphs from UExampleWidget, whose properties offer an array, a map, a struct and a weak
 * reference to hang objects on, then collect and look at what is left. All tests share one global
 * object array, so objects left over from one test are still there in the next until a collection
 * takes them. Roots added by hand are therefore removed before a test ends.
 */
#include "ExampleClasses.h"
#include "UObject/GCObject.h"
#include "UObject/GarbageMarks.h"
#include "UObject/ObjectValiditySerial.h"
#include "UObject/StrongObjectPtr.h"
#include "UObject/UObjectArray.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Registers itself for its own lifetime, so it records the deletions of collections run while it
// is in scope. The stored pointers outlive their objects and may only be compared by address,
// never followed.
struct FDeletionRecorder : FUObjectArray::FUObjectDeleteListener
{
	FDeletionRecorder() { GUObjectArray.AddUObjectDeleteListener(this); }
	~FDeletionRecorder() override { GUObjectArray.RemoveUObjectDeleteListener(this); }
	void NotifyUObjectDeleted(const UObjectBase* Object, int32 Index) override { Deleted.Add(Object); Indices.Add(Index); }
	void OnUObjectArrayShutdown() override {}
	TArray<const UObjectBase*> Deleted;
	TArray<int32> Indices;
};

// Stands for native code outside the object graph that keeps an object alive by reporting it to
// the collector. Setting Held to null gives the object up at the next collection.
struct FHolder : FGCObject
{
	void AddReferencedObjects(FReferenceCollector& Collector) override { Collector.AddReferencedObject(Held); }
	UObject* Held = nullptr;
};
}

TEST(GarbageCollectionTests, CollectsUnreachableAndFollowsArraysMapsAndStructs)
{
	UExampleWidget* Root = NewObject<UExampleWidget>();
	// The root set is what keeps Root alive; everything else in this test survives only through
	// Root or Holder.
	Root->AddToRoot();
	UExampleWidget* InArray = NewObject<UExampleWidget>();
	UExampleWidget* InMap = NewObject<UExampleWidget>();
	UExampleWidget* InStruct = NewObject<UExampleWidget>();
	UExampleWidget* Chained = NewObject<UExampleWidget>();
	UExampleWidget* Held = NewObject<UExampleWidget>();
	UExampleWidget* Lost = NewObject<UExampleWidget>();
	// Only an object inside it is referenced: a reachable inner object keeps its outer.
	UExampleWidget* OnlyOuter = NewObject<UExampleWidget>();
	UExampleWidget* Inner = NewObject<UExampleWidget>(OnlyOuter, TEXT("Inner"));
	// Nothing references it: being inside a live object does not keep an object alive.
	UExampleWidget* Unreferenced = NewObject<UExampleWidget>(Root, TEXT("Unreferenced"));
	Root->Children.Add(InArray);
	Root->Named.Add(TEXT("m"), InMap);
	Root->Records.AddDefaulted_GetRef().Target = InStruct;
	Root->Named.Add(TEXT("inner"), Inner);
	// Chained is two steps from the root, through the struct's Target and then InStruct's array,
	// so the collector has to go on from objects it has just reached.
	InStruct->Children.Add(Chained);
	FHolder Holder;
	Holder.Held = Held;

	const TWeakObjectPtr<UExampleWidget> WeakLost(Lost);
	const TWeakObjectPtr<UExampleWidget> WeakInner(Inner);
	const TWeakObjectPtr<UExampleWidget> WeakUnreferenced(Unreferenced);
	FDeletionRecorder Recorder;
	CollectGarbage();

	EXPECT_FALSE(WeakUnreferenced.IsValid());
	for (UExampleWidget* Kept : {Root, InArray, InMap, InStruct, Chained, Held, Inner, OnlyOuter}) EXPECT_TRUE(IsValid(Kept)) << Kept->GetName().ToUTF8();
	EXPECT_TRUE(WeakInner.IsValid());
	EXPECT_FALSE(WeakLost.IsValid());
	EXPECT_EQ(WeakLost.Get(), nullptr);
	EXPECT_TRUE(WeakLost.IsStale());
	EXPECT_TRUE(Recorder.Deleted.Contains(static_cast<const UObjectBase*>(Lost)));

	// Dropping the last reference makes the object and the objects inside it go.
	Root->Children.Empty();
	Root->Named.Empty();
	Root->Records.Empty();
	Holder.Held = nullptr;
	// Cleared so that the count below covers the second collection only.
	Recorder.Deleted.Empty();
	CollectGarbage();
	EXPECT_FALSE(WeakInner.IsValid());
	// The seven are InArray, InMap, InStruct, Chained, Held, Inner and OnlyOuter. Root is still
	// rooted, and Lost and Unreferenced went in the first pass.
	EXPECT_EQ(Recorder.Deleted.Num(), 7);
	Root->RemoveFromRoot();
}

TEST(GarbageCollectionTests, MarkAsGarbageIsInvalidAtOnceAndClearsReferences)
{
	TStrongObjectPtr<UExampleWidget> Owner(NewObject<UExampleWidget>());
	UExampleWidget* Doomed = NewObject<UExampleWidget>();
	Owner->Children.Add(Doomed);
	const TWeakObjectPtr<UExampleWidget> Weak(Doomed);
	Doomed->MarkAsGarbage();
	EXPECT_FALSE(IsValid(Doomed));
	EXPECT_EQ(Weak.Get(), nullptr);
	// The mark hides the object from a plain Get at once, but the memory is still there and
	// Get(true) reaches it until the collection below.
	EXPECT_EQ(Weak.Get(true), Doomed);
	// Still addressable until the collector frees it.
	EXPECT_EQ(Doomed->GetName().IsEmpty(), false);
	CollectGarbage();
	EXPECT_EQ(Weak.Get(true), nullptr);
	// The array keeps its length and the element becomes null, so code that walks such an array
	// after a collection has to expect null entries.
	ASSERT_EQ(Owner->Children.Num(), 1);
	EXPECT_EQ(Owner->Children[0], nullptr);
	EXPECT_TRUE(IsValid(Owner.Get()));
}

TEST(GarbageCollectionTests, MarkingObjectsTogetherLeavesEachAsMarkingItAloneWould)
{
	// One starting state. Prepare is applied to two fresh objects, one to be marked alone and one
	// to be marked in a batch.
	struct FCase
	{
		const char* Name;
		std::function<void(UObject*)> Prepare;
	};
	const FCase Cases[] = {
		{"live", [](UObject*) {}},
		{"in the root set", [](UObject* O) { O->AddToRoot(); }},
		{"already garbage", [](UObject* O) { O->MarkAsGarbage(); }},
	};
	// The collector does not see these local arrays, so no collection may run before the
	// comparisons are done. Cases, Alone and Together share one index.
	TArray<UObject*> Alone;
	TArray<UObject*> Together;
	for (const FCase& Case : Cases)
	{
		Alone.Add(NewObject<UExampleWidget>());
		Together.Add(NewObject<UExampleWidget>());
		Case.Prepare(Alone.Last());
		Case.Prepare(Together.Last());
	}
	for (UObject* O : Alone)
	{
		O->MarkAsGarbage();
	}
	MarkObjectsAsGarbage(Together.GetData(), Together.Num());
	for (int32 Index = 0; Index < Together.Num(); ++Index)
	{
		const FWeakObjectPtr A(Alone[Index]);
		const FWeakObjectPtr B(Together[Index]);
		// Compared four ways, since a batch mark could set the flag and yet leave weak pointers
		// seeing something else.
		EXPECT_EQ(IsValid(Alone[Index]), IsValid(Together[Index])) << Cases[Index].Name;
		EXPECT_EQ(Alone[Index]->IsGarbage(), Together[Index]->IsGarbage()) << Cases[Index].Name;
		EXPECT_EQ(A.Get() != nullptr, B.Get() != nullptr) << Cases[Index].Name;
		EXPECT_EQ(A.Get(true) != nullptr, B.Get(true) != nullptr) << Cases[Index].Name;
		// Called on every pair although only the second was rooted; without it those two would
		// stay in the root set for all later tests.
		Alone[Index]->RemoveFromRoot();
		Together[Index]->RemoveFromRoot();
	}
	EXPECT_TRUE(Together[0]->IsGarbage());
	// Being in the root set wins over the mark: the rooted object is left as it was.
	EXPECT_FALSE(Together[1]->IsGarbage());
	CollectGarbage();
}

TEST(GarbageCollectionTests, WeakPointersCompareByIdentityAfterTheObjectIsGone)
{
	UExampleWidget* A = NewObject<UExampleWidget>();
	UExampleWidget* B = NewObject<UExampleWidget>();
	const TWeakObjectPtr<UExampleWidget> A1(A), A2(A), B1(B);
	EXPECT_EQ(A1, A2);
	EXPECT_NE(A1, B1);
	// Equal weak pointers must hash equally, or they could not serve as keys in a set or map.
	EXPECT_EQ(GetTypeHash(A1), GetTypeHash(A2));
	// Nothing references A or B, so both are freed. The comparisons after this rest on what the
	// weak pointers recorded, not on the objects; two stale pointers to different objects must not
	// become equal merely because both resolve to null.
	CollectGarbage();
	EXPECT_EQ(A1, A2);
	EXPECT_NE(A1, B1);
	EXPECT_FALSE(A1.IsValid());
	// A new object in the reused slot is not the old one.
	UExampleWidget* C = NewObject<UExampleWidget>();
	const TWeakObjectPtr<UExampleWidget> C1(C);
	EXPECT_NE(A1, C1);
	EXPECT_EQ(A1.Get(), nullptr);
}

TEST(GarbageCollectionTests, UniqueNamesAndNameClashes)
{
	UPackage* Package = CreatePackage(TEXT("/Game/UniqueNames"));
	UExampleWidget* First = NewObject<UExampleWidget>(Package);
	UExampleWidget* Second = NewObject<UExampleWidget>(Package);
	EXPECT_NE(First->GetFName(), Second->GetFName());
	EXPECT_TRUE(First->GetName().StartsWith(TEXT("ExampleWidget_")));
	const FName Based = MakeUniqueObjectName(Package, UExampleWidget::StaticClass(), TEXT("Root_P0"));
	EXPECT_TRUE(Based.ToString().StartsWith(TEXT("Root_P0")));
	UExampleWidget* Taken = NewObject<UExampleWidget>(Package, TEXT("Taken"));
	// A second object asked for a name in use gets another; the first stays where it was.
	UExampleWidget* Clash = NewObject<UExampleWidget>(Package, TEXT("Taken"));
	ASSERT_NE(Clash, nullptr);
	EXPECT_NE(Clash, Taken);
	EXPECT_NE(Clash->GetFName(), Taken->GetFName());
	EXPECT_EQ(FindObject<UExampleWidget>(Package, TEXT("Taken")), Taken);
	TArray<UObject*> Inside;
	GetObjectsWithOuter(Package, Inside);
	// First, Second, Taken and Clash. MakeUniqueObjectName only returned a name and created no
	// object, so it adds nothing here.
	EXPECT_EQ(Inside.Num(), 4);
	EXPECT_EQ(Inside[0], First);
}

TEST(GarbageCollectionTests, DefaultObjectsAndTemplates)
{
	const UExampleWidget* CDO = GetDefault<UExampleWidget>();
	ASSERT_NE(CDO, nullptr);
	EXPECT_TRUE(CDO->HasAnyFlags(RF_ClassDefaultObject));
	EXPECT_EQ(CDO->GetName(), FString(TEXT("Default__ExampleWidget")));
	UExampleWidget* Template = NewObject<UExampleWidget>();
	Template->Title = TEXT("From template");
	UExampleWidget* Child = NewObject<UExampleWidget>(Template, TEXT("Child"));
	// Differs from the class default, so finding it in the copy shows that the child was built
	// from this one and not from the default object.
	Child->Title = TEXT("Child title");
	Template->Children.Add(Child);
	UExampleWidget* Copy = NewObject<UExampleWidget>(GetTransientPackage(), UExampleWidget::StaticClass(), NAME_None, RF_NoFlags, Template);
	EXPECT_EQ(Copy->Title, FString(TEXT("From template")));
	ASSERT_EQ(Copy->Children.Num(), 1);
	// The instanced child is the copy's own.
	EXPECT_NE(Copy->Children[0], Child);
	EXPECT_EQ(Copy->Children[0]->GetOuter(), Copy);
	EXPECT_EQ(Copy->Children[0]->Title, FString(TEXT("Child title")));
}

TEST(GarbageCollectionTests, DuplicateCopiesInstancedSubobjectsAndRemapsReferences)
{
	UExampleWidget* Source = NewObject<UExampleWidget>(GetTransientPackage(), TEXT("DupSource"));
	Source->Title = TEXT("Source");
	// CachedArea is transient, so the 9 must not reach the duplicate, which keeps the default 0.
	Source->CachedArea = 9.f;
	UExampleWidget* A = NewObject<UExampleWidget>(Source, TEXT("A"));
	UExampleWidget* B = NewObject<UExampleWidget>(Source, TEXT("B"));
	UExampleWidget* Outside = NewObject<UExampleWidget>();
	Source->Children = {A, B};
	// A refers to B through a map value and B refers back to A through a struct in an array. The
	// duplicates must point at each other by both routes, whichever of them is made first.
	A->Named.Add(TEXT("sibling"), B);
	A->Named.Add(TEXT("outside"), Outside);
	A->Parent = Source;
	B->Records.AddDefaulted_GetRef().Target = A;

	UExampleWidget* Dup = DuplicateObject(Source, GetTransientPackage(), TEXT("DupCopy"));
	ASSERT_NE(Dup, nullptr);
	EXPECT_EQ(Dup->Title, FString(TEXT("Source")));
	EXPECT_EQ(Dup->CachedArea, 0.f);
	ASSERT_EQ(Dup->Children.Num(), 2);
	UExampleWidget* DA = Dup->Children[0];
	UExampleWidget* DB = Dup->Children[1];
	EXPECT_NE(DA, A);
	EXPECT_EQ(DA->GetOuter(), Dup);
	EXPECT_EQ(DA->GetName(), FString(TEXT("A")));
	EXPECT_EQ(DA->Named[TEXT("sibling")], DB);
	// Outside does not lie within Source, so it is not duplicated and the copy shares the original
	// pointer.
	EXPECT_EQ(DA->Named[TEXT("outside")], Outside);
	EXPECT_EQ(DB->Records[0].Target, DA);
	// Duplicate-transient: not copied.
	EXPECT_FALSE(DA->Parent.IsValid());
}

TEST(GarbageCollectionTests, AGarbageObjectGivesUpItsNameToANewOne)
{
	UPackage* Package = CreatePackage(TEXT("/Game/NameReuse"));
	UExampleWidget* Old = NewObject<UExampleWidget>(Package, TEXT("Screen"));
	// Without this mark the second request for the name would clash and New would get a different
	// one.
	Old->MarkAsGarbage();
	UExampleWidget* New = NewObject<UExampleWidget>(Package, TEXT("Screen"));
	EXPECT_EQ(New->GetName(), FString(TEXT("Screen")));
	// Old can still be asked for its name because no collection has run since it was marked.
	EXPECT_NE(Old->GetName(), FString(TEXT("Screen")));
	EXPECT_EQ(FindObject<UExampleWidget>(Package, TEXT("Screen")), New);
}

TEST(GarbageCollectionTests, AnOuterWhoseInnersWereCollectedTakesNewInnersInTheirFreedSlots)
{
	TStrongObjectPtr<UExampleWidget> Outer(NewObject<UExampleWidget>());
	// Each round after the first can take slots freed by the one before, so stale entries in the
	// outer's list of inners would show up as a wrong count.
	for (int32 Round = 0; Round < 4; ++Round)
	{
		TArray<UExampleWidget*> Inners;
		for (int32 I = 0; I < 5000; ++I)
		{
			Inners.Add(NewObject<UExampleWidget>(Outer.Get()));
			// Objects made between the inners take slots of their own, elsewhere in the array.
			if (I % 7 == 0) NewObject<UExampleWidget>();
		}
		int32 Listed = 0;
		// The final false leaves out objects nested deeper; only direct inners are counted.
		ForEachObjectWithOuter(Outer.Get(), [&Listed](UObject*) { ++Listed; }, false);
		EXPECT_EQ(Listed, 5000) << "round " << Round;
		// Half go as garbage, half as no longer referenced.
		for (int32 I = 0; I < Inners.Num(); ++I)
		{
			// Odd indices, 2500 of them, are marked. The 2500 even ones go into Children, which
			// holds them through the first collection; emptying the array then leaves them to the
			// second.
			if (I % 2) Inners[I]->MarkAsGarbage();
			else Outer->Children.Add(Inners[I]);
		}
		CollectGarbage();
		Outer->Children.Empty();
		CollectGarbage();
		Listed = 0;
		ForEachObjectWithOuter(Outer.Get(), [&Listed](UObject*) { ++Listed; }, false);
		EXPECT_EQ(Listed, 0) << "round " << Round;
	}
}

TEST(GarbageCollectionTests, TheValiditySerialMovesWheneverAnObjectMayChangeValidityOrOuter)
{
	using UE::CoreUObject::GetObjectValiditySerial;
	TStrongObjectPtr<UExampleWidget> Kept(NewObject<UExampleWidget>());
	CollectGarbage(); // whatever earlier tests left behind goes now

	// One action and whether it is expected to move the serial. Actions run in table order and
	// build on the state the earlier ones left.
	struct FStep
	{
		const char* Name;
		std::function<void()> Do;
		bool bMoves;
	};
	UExampleWidget* Marked = NewObject<UExampleWidget>();
	// Keeps Marked alive through the collection step. Its mark is cleared again before any later
	// collection, which would otherwise free it while later steps still use it.
	Kept->Children.Add(Marked);
	UExampleWidget* Rooted = NewObject<UExampleWidget>();
	Rooted->AddToRoot();
	const FStep Steps[] = {
		{"objects made", [&Kept]() { Kept->Children.Add(NewObject<UExampleWidget>()); }, false},
		{"a collection that frees nothing", []() { CollectGarbage(); }, false},
		{"an object marked as garbage", [Marked]() { Marked->MarkAsGarbage(); }, true},
		{"the mark cleared again", [Marked]() { Marked->ClearGarbage(); }, true},
		{"objects marked as garbage together", []() {
			 UObject* Together[] = {NewObject<UExampleWidget>(), NewObject<UExampleWidget>()};
			 MarkObjectsAsGarbage(Together, 2);
		 },
			true},
		{"only rooted objects offered to mark together", [Rooted]() {
			 UObject* Offered[] = {Rooted};
			 MarkObjectsAsGarbage(Offered, 1);
		 },
			false},
		{"renamed under the same outer", [Marked]() { Marked->Rename(TEXT("Renamed"), nullptr); }, false},
		{"moved to another outer", [Marked, &Kept]() { Marked->Rename(nullptr, Kept.Get()); }, true},
		{"an unreferenced object collected", []() {
			 NewObject<UExampleWidget>();
			 CollectGarbage();
		 },
			true},
	};
	for (const FStep& Step : Steps)
	{
		// Read afresh for each step, so an expected move in one step does not count in the next.
		const uint64 Before = GetObjectValiditySerial();
		Step.Do();
		EXPECT_EQ(GetObjectValiditySerial() != Before, Step.bMoves) << Step.Name;
	}
	EXPECT_TRUE(IsValid(Rooted));
	Rooted->RemoveFromRoot();

	// The collector's hooks already see the serial moved for the objects it found unreachable.
	NewObject<UExampleWidget>();
	const uint64 BeforeCollection = GetObjectValiditySerial();
	// Starts at the old value, so the test also fails if the hook never runs.
	uint64 SeenByHook = BeforeCollection;
	const FDelegateHandle Hook = FCoreUObjectDelegates::GetPostReachabilityAnalysis().AddLambda([&SeenByHook]() { SeenByHook = GetObjectValiditySerial(); });
	CollectGarbage();
	// The lambda refers to a local variable, so it has to be gone before this function returns and
	// another collection calls it.
	FCoreUObjectDelegates::GetPostReachabilityAnalysis().Remove(Hook);
	EXPECT_NE(SeenByHook, BeforeCollection);
}
