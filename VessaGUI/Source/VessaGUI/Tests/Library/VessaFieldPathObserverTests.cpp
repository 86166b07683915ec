/*
 * Exercises an observer that follows a path of members from a root object, subscribes to each
 * member that can announce changes, and tells listener ids when something on the path changes. The
 * observer tests link a few models, wrap the root in the fixture, add paths, activate, and then
 * change members through the models' setters. A setter broadcasts through the model's own delegate
 * list, the observer rebinds what follows the changed member, and the fixture's callback records
 * the ids for comparison. Other tests call the free functions that validate paths, walk them and
 * read arrays by name, without an observer.
 */
#include "Library/VessaFieldPathObserver.h"

#include "UObject/Class.h"
#include "UObject/FieldNotification.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

// A struct to stand in the middle of a path. It has a Score of its own but is no object, so a path
// that goes on through it must be refused.
struct FObserverTestRecord
{
	USTRUCT_BODY(FObserverTestRecord, VessaGUITests)

	UPROPERTY(Score)
	int32 Score = 0;
};

// A view model whose members announce their changes, with one member that does not.
class UObserverTestModel : public UObject, public INotifyFieldValueChanged
{
	UCLASS_BODY(UObserverTestModel, UObject, VessaGUITests)
	IMPLEMENTS_INTERFACE(INotifyFieldValueChanged)

public:
	// The member has the model's own type, so models can be chained and a path can name Child
	// several times. CPF_FieldNotify is what path validation asks for; the observer itself still
	// walks through a member without it.
	UPROPERTY(Child, CPF_FieldNotify)
	TObjectPtr<UObserverTestModel> Child;
	UPROPERTY(Score, CPF_FieldNotify)
	int32 Score = 0;
	UPROPERTY(Record, CPF_FieldNotify)
	FObserverTestRecord Record;
	// Holds an object but cannot announce that it changed.
	UPROPERTY(Plain)
	TObjectPtr<UObserverTestModel> Plain;
	// Items and Scores serve the named array test: one holds objects, the other numbers, which
	// must give an empty result.
	UPROPERTY(Items)
	TArray<TObjectPtr<UObject>> Items;
	UPROPERTY(Scores)
	TArray<int32> Scores;

	UFUNCTION(ItemsNamed, FUNC_BlueprintCallable, "Filter")
	TArray<TObjectPtr<UObject>> ItemsNamed(const FString& Filter) const
	{
		TArray<TObjectPtr<UObject>> Found;
		for (UObject* Item : Items)
		{
			// An empty filter lets every entry through, nulls included. With a filter, the pointer
			// is tested before its name is read, so a null is skipped.
			if (Filter.IsEmpty() || (Item && Item->GetName().Contains(Filter))) Found.Add(Item);
		}
		return Found;
	}
	// Can be called by name but returns a number, which makes it the case of a function whose
	// result is not an array.
	UFUNCTION(CountItems, FUNC_BlueprintCallable)
	int32 CountItems() const { return Items.Num(); }

	// The value is stored before the broadcast because the observer reads the member again while
	// it handles the change; the other way round it would bind the rest of the path to the old
	// object. Assigning the member directly, as the tests do when they link models, announces
	// nothing.
	void SetChild(UObserverTestModel* Value) { Child = Value; Notify(TEXT("Child")); }
	void SetScore(int32 Value) { Score = Value; Notify(TEXT("Score")); }
	// Counts the delegates registered on this object over all its fields, so zero shows that the
	// observer has let go of it.
	int32 NumListeners() const { return Delegates.Num(); }

	FDelegateHandle AddFieldValueChangedDelegate(UE::FieldNotification::FFieldId InFieldId, FFieldValueChangedDelegate InNewDelegate) override
	{
		return Delegates.Add(this, InFieldId, std::move(InNewDelegate));
	}
	bool RemoveFieldValueChangedDelegate(UE::FieldNotification::FFieldId InFieldId, FDelegateHandle InHandle) override
	{
		return Delegates.Remove(InFieldId, InHandle);
	}
	int32 RemoveAllFieldValueChangedDelegates(UE::FieldNotification::FFieldId InFieldId, const void* InUserObject) override
	{
		return Delegates.RemoveAll(InFieldId, InUserObject);
	}
	int32 RemoveAllFieldValueChangedDelegates(const void* InUserObject) override { return Delegates.RemoveAll(InUserObject); }
	const UE::FieldNotification::IClassDescriptor& GetFieldNotificationDescriptor() const override
	{
		return UE::FieldNotification::FReflectedClassDescriptor::Get();
	}
	void BroadcastFieldValueChanged(UE::FieldNotification::FFieldId InFieldId) override { Delegates.Broadcast(this, InFieldId); }

private:
	// Looks the field up by its text in the object's class. A name that does not match a declared
	// property still compiles, so keep these strings in step with the UPROPERTY names.
	void Notify(const TCHAR* Field)
	{
		BroadcastFieldValueChanged(GetFieldNotificationDescriptor().GetField(GetClass(), Field));
	}
	UE::FieldNotification::FFieldMulticastDelegate Delegates;
};

// An object without field notification.
class UObserverTestPlain : public UObject
{
	UCLASS_BODY(UObserverTestPlain, UObject, VessaGUITests)

public:
	// An object member on a class without the interface: validation then blames the class, not the
	// missing mark on the member.
	UPROPERTY(Child)
	TObjectPtr<UObserverTestModel> Child;
};

namespace
{
// Keeps order and repeats, so Child, Child, Score gives three names.
TArray<FName> Path(std::initializer_list<const TCHAR*> Members)
{
	TArray<FName> Result;
	for (const TCHAR* Member : Members) Result.Add(FName(Member));
	return Result;
}

// Names only help reading the tests; the objects get unique ones.
UObserverTestModel* Model(const TCHAR*)
{
	return NewObject<UObserverTestModel>(GetTransientPackage());
}

// An observer whose callback records the listener ids it is told, with an optional hook.
struct FObserverFixture
{
	FObserverFixture(UObject* Root, UObject* Owner = nullptr)
	{
		Holder = FVessaFieldPathObserverHolder::Create();
		// The lambda holds the fixture's address, so a fixture has to stay where it was built for
		// as long as its observer can call back.
		TFunction<void(int32)> Callback = [this](int32 Listener)
		{
			// The id is recorded before the hook runs, so a hook that stops the observer still
			// leaves its own call in the list.
			Heard.Add(Listener);
			if (OnHeard) OnHeard(Listener);
		};
		Holder->Configure(Root, Owner, Callback);
		// A callback that tests false here has been moved from, which shows that Configure took it
		// over rather than copying it.
		bCallbackTaken = !Callback;
	}
	~FObserverFixture() { FVessaFieldPathObserverHolder::Destroy(Holder); }
	FVessaFieldPathObserver& Observer() const { return Holder->GetObserver(); }
	// Matches by object and member, not by handle. The result points into the Subscriptions array
	// and is good only until that array changes, so the tests look it up again after each change.
	const FVessaFieldSubscription* Find(UObject* Object, const TCHAR* Member) const
	{
		for (const FVessaFieldSubscription& S : Observer().Subscriptions)
			if (S.Object.Get() == Object && S.Field.GetName() == FName(Member)) return &S;
		return nullptr;
	}

	FVessaFieldPathObserverHolder* Holder = nullptr;
	TArray<int32> Heard;
	TFunction<void(int32)> OnHeard;
	bool bCallbackTaken = false;
};
}

// Two paths end at Score on the same object: Child.Score for listeners 1 and 2, Plain.Score for
// listener 3. The test follows that one shared subscription while the first path moves away from
// it.
TEST(VessaFieldPathObserver, EqualPathsShareAnEntryAndPathsShareSubscriptions)
{
	UObserverTestModel* Root = Model(TEXT("Root"));
	UObserverTestModel* Shared = Model(TEXT("Shared"));
	UObserverTestModel* Other = Model(TEXT("Other"));
	Root->Child = Shared;
	Root->Plain = Shared;

	FObserverFixture F(Root);
	EXPECT_TRUE(F.bCallbackTaken);
	F.Holder->AddPath(Path({TEXT("Child"), TEXT("Score")}), 1);
	F.Holder->AddPath(Path({TEXT("Child"), TEXT("Score")}), 2);
	// Listener 1 is already on this entry and is not added twice. Together with the empty path,
	// which is dropped, five calls leave two entries.
	F.Holder->AddPath(Path({TEXT("Child"), TEXT("Score")}), 1);
	// The member that cannot announce a change gets no subscription, but the walk goes on.
	F.Holder->AddPath(Path({TEXT("Plain"), TEXT("Score")}), 3);
	F.Holder->AddPath({}, 4);
	ASSERT_EQ(F.Observer().Paths.Num(), 2);
	EXPECT_EQ(F.Observer().Paths[0].Listeners, TArray<int32>({1, 2}));
	EXPECT_TRUE(F.Observer().Subscriptions.IsEmpty()) << "nothing is subscribed before activation";

	F.Holder->Activate();
	EXPECT_TRUE(F.Holder->IsActive());
	// Handle 0 means that the hop has no subscription. The next hop still finds Shared, because
	// the value of Plain is read even though it cannot be listened to.
	EXPECT_EQ(F.Observer().Paths[1].Hops[0].Handle, 0);
	EXPECT_EQ(F.Observer().Paths[1].Hops[1].Object.Get(), Shared);
	ASSERT_NE(F.Find(Shared, TEXT("Score")), nullptr);
	EXPECT_EQ(F.Find(Shared, TEXT("Score"))->RefCount, 2);
	// Three of the four hops can subscribe, but two of them are the same member of the same
	// object: Root's Child, and Shared's Score counted twice.
	EXPECT_EQ(F.Observer().Subscriptions.Num(), 2);

	Shared->SetScore(5);
	// One broadcast reaches both entries in the order they were added, and the listeners of an
	// entry in their own order.
	EXPECT_EQ(F.Heard, TArray<int32>({1, 2, 3}));

	// Replacing the child in the first path keeps the shared subscription for the second.
	F.Heard.Reset();
	Root->SetChild(Other);
	EXPECT_EQ(F.Heard, TArray<int32>({1, 2}));
	ASSERT_NE(F.Find(Shared, TEXT("Score")), nullptr);
	EXPECT_EQ(F.Find(Shared, TEXT("Score"))->RefCount, 1);
	// The count fell from 2 to 1, so the delegate must stay registered, and just once.
	EXPECT_EQ(Shared->NumListeners(), 1);
	F.Heard.Reset();
	Shared->SetScore(6);
	EXPECT_EQ(F.Heard, TArray<int32>({3}));
	F.Heard.Reset();
	Other->SetScore(7);
	EXPECT_EQ(F.Heard, TArray<int32>({1, 2}));

	F.Holder->Deactivate();
	EXPECT_TRUE(F.Observer().Subscriptions.IsEmpty());
	// The delegates must be gone from the models as well, not just from the observer's list; the
	// sum shows if one was left on any of the three.
	EXPECT_EQ(Root->NumListeners() + Shared->NumListeners() + Other->NumListeners(), 0);
	F.Heard.Reset();
	Other->SetScore(8);
	EXPECT_TRUE(F.Heard.IsEmpty());
}

// Hop 0 listens on Root, hop 1 on Middle and hop 2 on Leaf. Both listeners name the same path and
// so share one entry.
TEST(VessaFieldPathObserver, ReplacingTheMiddleObjectMovesTheRestOfThePath)
{
	UObserverTestModel* Root = Model(TEXT("Root"));
	UObserverTestModel* Middle = Model(TEXT("Middle"));
	UObserverTestModel* Leaf = Model(TEXT("Leaf"));
	UObserverTestModel* NewLeaf = Model(TEXT("NewLeaf"));
	Root->Child = Middle;
	Middle->Child = Leaf;

	FObserverFixture F(Root);
	F.Holder->AddPath(Path({TEXT("Child"), TEXT("Child"), TEXT("Score")}), 10);
	F.Holder->AddPath(Path({TEXT("Child"), TEXT("Child"), TEXT("Score")}), 11);
	F.Holder->Activate();
	ASSERT_NE(F.Find(Leaf, TEXT("Score")), nullptr);

	Middle->SetChild(NewLeaf);
	EXPECT_EQ(F.Heard, TArray<int32>({10, 11}));
	EXPECT_EQ(F.Find(Leaf, TEXT("Score")), nullptr);
	EXPECT_EQ(Leaf->NumListeners(), 0);
	ASSERT_NE(F.Find(NewLeaf, TEXT("Score")), nullptr);
	EXPECT_EQ(F.Observer().Paths[0].Hops[2].Object.Get(), NewLeaf);

	F.Heard.Reset();
	// Leaf is still alive, so the silence comes from the removed subscription and not from a dead
	// object.
	Leaf->SetScore(1);
	EXPECT_TRUE(F.Heard.IsEmpty());
	NewLeaf->SetScore(2);
	EXPECT_EQ(F.Heard, TArray<int32>({10, 11}));

	// A null in the middle leaves the later hops without objects until an earlier change.
	F.Heard.Reset();
	Root->SetChild(nullptr);
	EXPECT_EQ(F.Heard, TArray<int32>({10, 11}));
	EXPECT_EQ(F.Observer().Paths[0].Hops[1].Object.Get(), nullptr);
	EXPECT_EQ(F.Observer().Paths[0].Hops[2].Handle, 0);
	// Only Root's Child is left: with no object at hop 1 there is none at hop 2, and Middle and
	// NewLeaf are both released.
	EXPECT_EQ(F.Observer().Subscriptions.Num(), 1);
	// Going back to Middle picks up its present child, NewLeaf, and not the leaf the path began
	// with.
	Root->SetChild(Middle);
	EXPECT_NE(F.Find(NewLeaf, TEXT("Score")), nullptr);

	// A new root rebinds every path from the start.
	UObserverTestModel* OtherRoot = Model(TEXT("OtherRoot"));
	const int32 Generation = F.Observer().Generation;
	F.Holder->SetRoot(OtherRoot);
	// One change of root moves the generation on by exactly one.
	EXPECT_EQ(F.Observer().Generation, Generation + 1);
	EXPECT_EQ(Root->NumListeners() + Middle->NumListeners() + NewLeaf->NumListeners(), 0);
	EXPECT_NE(F.Find(OtherRoot, TEXT("Child")), nullptr);
}

// Listeners 1 and 2 wait for the same change. The hook acts during the call to 1, after which 2
// must no longer be called.
TEST(VessaFieldPathObserver, CallbacksStopOnceAListenerStopsTheObserver)
{
	UObserverTestModel* Root = Model(TEXT("Root"));
	FObserverFixture F(Root);
	F.Holder->AddPath(Path({TEXT("Score")}), 1);
	F.Holder->AddPath(Path({TEXT("Score")}), 2);
	F.Holder->AddPath(Path({TEXT("Child")}), 3);
	F.Holder->Activate();

	// Rebuilding the observer from a callback (deactivate and activate again) counts too.
	F.OnHeard = [&F](int32) { F.Holder->Deactivate(); F.Holder->Activate(); };
	// The observer is active again when the hook returns, so its active state cannot tell that the
	// round in progress is stale. The generation can, since it moves on with each activation.
	Root->SetScore(1);
	EXPECT_EQ(F.Heard, TArray<int32>({1}));

	F.Heard.Reset();
	F.OnHeard = [&F](int32) { F.Holder->Deactivate(); };
	Root->SetScore(2);
	EXPECT_EQ(F.Heard, TArray<int32>({1}));
	EXPECT_FALSE(F.Holder->IsActive());
	EXPECT_EQ(Root->NumListeners(), 0);
}

TEST(VessaFieldPathObserver, DelegatesFallSilentWithTheirOwnerAndTheirObserver)
{
	UObserverTestModel* Root = Model(TEXT("Root"));
	UObserverTestModel* Owner = Model(TEXT("Owner"));
	FObserverFixture F(Root, Owner);
	F.Holder->AddPath(Path({TEXT("Score")}), 1);
	F.Holder->Activate();
	Root->SetScore(1);
	EXPECT_EQ(F.Heard, TArray<int32>({1}));
	// The test unregisters nothing here; the owner's state alone has to silence the callback, so
	// the list keeps its single id.
	Owner->MarkAsGarbage();
	Root->SetScore(2);
	EXPECT_EQ(F.Heard, TArray<int32>({1}));

	// A delegate left registered past its observer (its subscription forgotten, so destruction
	// cannot remove it) finds no observer to call.
	UObserverTestModel* Other = Model(TEXT("Other"));
	{
		FObserverFixture G(Other);
		G.Holder->AddPath(Path({TEXT("Score")}), 7);
		G.Holder->Activate();
		ASSERT_EQ(G.Observer().Subscriptions.Num(), 1);
		G.Observer().Subscriptions.Empty();
	}
	ASSERT_EQ(Other->NumListeners(), 1);
	// The delegate is still registered, so this broadcast reaches it after G and its list are
	// gone. Nothing can be compared any more: the test passes by coming through the call.
	Other->SetScore(3);
}

// NextHandle is set by hand to bring the counter to its edges. Zero is taken by "no subscription",
// so the step after -1 is 1, and the step after 2147483647 is the lowest int32.
TEST(VessaFieldPathObserver, HandlesSkipZeroAndWrapThroughTheNegatives)
{
	struct FCase
	{
		int32 Start;
		int32 First;
		int32 Second;
	};
	// The lowest int32 is written as a difference because 2147483648 does not fit an int32 and the
	// minus sign is not part of the literal.
	const FCase Cases[] = {
		{1, 1, 2},
		{2147483647, 2147483647, -2147483647 - 1},
		{-2, -2, -1},
		{-1, -1, 1},
	};
	for (const FCase& Case : Cases)
	{
		UObserverTestModel* Root = Model(TEXT("Root"));
		FObserverFixture F(Root);
		F.Observer().NextHandle = Case.Start;
		F.Holder->AddPath(Path({TEXT("Score")}), 1);
		F.Holder->AddPath(Path({TEXT("Child")}), 2);
		F.Holder->Activate();
		// Activation gives out handles path by path, so Score gets the start value and Child the
		// one after it.
		EXPECT_EQ(F.Observer().Paths[0].Hops[0].Handle, Case.First) << Case.Start;
		EXPECT_EQ(F.Observer().Paths[1].Hops[0].Handle, Case.Second) << Case.Start;
		EXPECT_NE(F.Observer().NextHandle, 0);
		Root->SetScore(1);
		// Delivery must work under negative handles too: a handle is live when it is not zero, not
		// when it is above zero.
		EXPECT_EQ(F.Heard, TArray<int32>({1})) << Case.Start;
	}
}

TEST(VessaFieldPathObserver, ValidatingPathsNamesTheMemberAtFault)
{
	struct FCase
	{
		const UClass* Class;
		TArray<FName> Members;
		const TCHAR* Error;
	};
	// An empty path is valid even without a class. Record announces changes but holds no object,
	// so the fault falls on the member after it; with no class at all the first member gets the
	// same message.
	const FCase Cases[] = {
		{UObserverTestModel::StaticClass(), {}, nullptr},
		{nullptr, {}, nullptr},
		{UObserverTestModel::StaticClass(), Path({TEXT("Child"), TEXT("Child"), TEXT("Score")}), nullptr},
		{UObserverTestModel::StaticClass(), Path({TEXT("Record"), TEXT("Score")}), TEXT("'Score' follows a member that holds no object")},
		{UObserverTestModel::StaticClass(), Path({TEXT("Child"), TEXT("Plain")}), TEXT("'Plain' on ObserverTestModel is not FieldNotify")},
		{UObserverTestModel::StaticClass(), Path({TEXT("Missing")}), TEXT("'Missing' on ObserverTestModel is not FieldNotify")},
		{UObserverTestPlain::StaticClass(), Path({TEXT("Child")}),
			TEXT("ObserverTestPlain does not implement INotifyFieldValueChanged, so its 'Child' cannot announce a change")},
		{nullptr, Path({TEXT("Score")}), TEXT("'Score' follows a member that holds no object")},
	};
	for (const FCase& Case : Cases)
	{
		FString Error;
		const bool bValid = VessaValidateBindingPath(Case.Class, Case.Members, Error);
		EXPECT_EQ(bValid, Case.Error == nullptr) << TCHAR_TO_UTF8(*Error);
		// A valid path has to leave the message empty, so the result and the text cannot disagree.
		EXPECT_EQ(Error, Case.Error ? FString(Case.Error) : FString());
	}
}

TEST(VessaFieldPathObserver, PathWalksFollowLiveObjectMembersOnly)
{
	UObserverTestModel* Root = Model(TEXT("Root"));
	UObserverTestModel* Child = Model(TEXT("Child"));
	UObserverTestModel* Dead = Model(TEXT("Dead"));
	Root->Child = Child;
	Child->Plain = Dead;
	// The pointer in Plain is still set, so a null check alone would walk into this object.
	Dead->MarkAsGarbage();

	EXPECT_EQ(GetObjectPropertyValue(Root, TEXT("Child")), Child);
	EXPECT_EQ(GetObjectPropertyValue(Root, TEXT("Score")), nullptr) << "not an object member";
	EXPECT_EQ(GetObjectPropertyValue(Root, NAME_None), nullptr);
	EXPECT_EQ(GetObjectPropertyValue(Child, TEXT("Plain")), nullptr) << "a dead value";
	EXPECT_EQ(GetObjectPropertyValue(nullptr, TEXT("Child")), nullptr);

	// Resolving gives the object that holds the last member, not that member's value: Score alone
	// gives Root, Child.Score gives Child, and an empty path gives the root itself.
	EXPECT_EQ(ResolvePropertyPath(Root, Path({TEXT("Score")})), Root);
	EXPECT_EQ(ResolvePropertyPath(Root, {}), Root);
	EXPECT_EQ(ResolvePropertyPath(Root, Path({TEXT("Child"), TEXT("Score")})), Child);
	EXPECT_EQ(ResolvePropertyPath(Root, Path({TEXT("Child"), TEXT("Plain"), TEXT("Score")})), nullptr);
	EXPECT_EQ(ResolvePropertyPath(Dead, Path({TEXT("Score")})), nullptr);
	// The second Child is null, but as the last member it needs only a live holder. With Score
	// behind it the same null is a step on the way, and the path fails.
	EXPECT_TRUE(IsPropertyPathResolvable(Root, Path({TEXT("Child"), TEXT("Child")})));
	EXPECT_FALSE(IsPropertyPathResolvable(Root, Path({TEXT("Child"), TEXT("Child"), TEXT("Score")})));
	EXPECT_FALSE(IsPropertyPathResolvable(nullptr, {}));
}

TEST(VessaFieldPathObserver, NamedArraysGiveTheirObjectsInOrderNullsIncluded)
{
	UObserverTestModel* Root = Model(TEXT("Root"));
	UObserverTestModel* Alpha = Model(TEXT("ItemAlpha"));
	UObserverTestModel* Beta = Model(TEXT("ItemBeta"));
	Root->Items = {Alpha, nullptr, Beta};
	Root->Scores = {1, 2};

	// Starts with a stray entry, because the result must replace what the array held and not be
	// added to it.
	TArray<UObject*> Out = {Root};
	GetObjectsOfNamedArray(Root, TEXT("Items"), false, Out);
	// The null keeps its place, so an index in the result is the same index in Items.
	EXPECT_EQ(Out, TArray<UObject*>({Alpha, nullptr, Beta}));
	// The function runs with an empty filter: its string parameter starts as a real empty string.
	GetObjectsOfNamedArray(Root, TEXT("ItemsNamed"), true, Out);
	EXPECT_EQ(Out, TArray<UObject*>({Alpha, nullptr, Beta}));

	struct FCase
	{
		UObject* Object;
		const TCHAR* Name;
		bool bUseFunction;
	};
	const FCase Empty[] = {
		{Root, TEXT("Scores"), false},     // not an array of objects
		{Root, TEXT("Missing"), false},
		{Root, TEXT("Items"), true},       // no function of that name
		{Root, TEXT("CountItems"), true},  // returns no array
		{Root, nullptr, false},
		{nullptr, TEXT("Items"), false},
	};
	for (const FCase& Case : Empty)
	{
		// Filled again for each case, so a call that returned early without clearing the array
		// would be caught.
		Out = {Root};
		GetObjectsOfNamedArray(Case.Object, Case.Name ? FName(Case.Name) : FName(), Case.bUseFunction, Out);
		EXPECT_TRUE(Out.IsEmpty()) << (Case.Name ? TCHAR_TO_UTF8(Case.Name) : "none");
	}
}

// Activating at the highest int32 steps to the lowest without trouble, and changes are still
// heard. Generations can therefore be compared for equality but not for order.
TEST(VessaFieldPathObserver, TheGenerationWrapsRound)
{
	UObserverTestModel* Root = Model(TEXT("Root"));
	FObserverFixture F(Root);
	F.Holder->AddPath(Path({TEXT("Score")}), 1);
	F.Observer().Generation = 2147483647;
	F.Holder->Activate();
	EXPECT_EQ(F.Observer().Generation, -2147483647 - 1);
	Root->SetScore(1);
	EXPECT_EQ(F.Heard, TArray<int32>({1}));
}
