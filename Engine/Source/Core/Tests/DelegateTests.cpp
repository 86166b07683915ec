/*
 * Binds delegates, multicast delegates and function wrappers to small local targets, invokes them,
 * and compares return values, counters or a log of names. Weak binding is tried with two kinds of
 * owner: FListener, which dies with its last shared pointer, and FFakeObject, which stays in
 * memory but is declared dead through a flag that the TDelegateObjectOwner specialization reads.
 * The multicast tests let listeners write to one vector, so a single comparison checks both who
 * ran and in which order.
 */
#include "CoreMinimal.h"
#include "Delegates/Delegate.h"
#include "Templates/Function.h"
#include "Templates/UniquePtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct FListener : TSharedFromThis<FListener>
{
	std::vector<std::string>* Log = nullptr;
	std::string Name;
	int32 Sum = 0;
	void Add(int32 V) { Sum += V; if (Log) Log->push_back(Name); }
	int32 Twice(int32 V) const { return V * 2; }
	void AddWithPayload(int32 V, int32 Extra) { Sum += V * Extra; }
	// Passes a plain this, so the object must already be held by a shared pointer for BindSP to
	// find its owner.
	void BindSelf(TDelegate<void(int32)>& D) { D.BindSP(this, &FListener::Add); }
};

int32 Negate(int32 V) { return -V; }

// Stand-in for an engine object whose liveness the object system tracks, to prove that the
// object owner extension point gives weak UObject-style bindings.
struct FFakeObject
{
	bool bAlive = true;
	int32 Calls = 0;
	void Hit(int32 V) { Calls += V; }
};
}

// IsAlive reads through the stored pointer, so the FFakeObject itself must outlive its bindings
// even once it counts as dead. Pin yields null for a dead object, otherwise the plain pointer.
template <>
struct TDelegateObjectOwner<FFakeObject>
{
	explicit TDelegateObjectOwner(FFakeObject* In) : Object(In) {}
	bool IsAlive() const { return Object->bAlive; }
	const void* GetObject() const { return Object; }
	UE::Delegates::Private::TRawPin<FFakeObject> Pin() const { return {IsAlive() ? Object : nullptr}; }
	FFakeObject* Object;
};

DECLARE_DELEGATE_RetVal_OneParam(int32, FIntTransform, int32);
DECLARE_MULTICAST_DELEGATE_OneParam(FOnValue, int32);

TEST(DelegateTest, SingleCastBindingsCallTheirTargets)
{
	FIntTransform D;
	EXPECT_FALSE(D.IsBound());

	D.BindStatic(&Negate);
	EXPECT_EQ(D.Execute(4), -4);

	// The payload 10 is passed after the call's own argument: Execute(1) runs with V = 1 and
	// Offset = 10, giving 11.
	D.BindLambda([](int32 V, int32 Offset) { return V + Offset; }, 10);
	EXPECT_EQ(D.Execute(1), 11);

	FListener Raw;
	D.BindRaw(&Raw, &FListener::Twice);
	EXPECT_EQ(D.Execute(21), 42);
	EXPECT_TRUE(D.IsBoundToObject(&Raw));

	// Copies call the same target and keep the handle.
	FIntTransform Copy = D;
	EXPECT_EQ(Copy.Execute(2), 4);
	EXPECT_EQ(Copy.GetHandle(), D.GetHandle());

	D.Unbind();
	EXPECT_FALSE(D.IsBound());
	EXPECT_TRUE(Copy.IsBound());

	// A lambda keeps its own state between calls.
	TDelegate<int32()> Counter = TDelegate<int32()>::CreateLambda([N = 0]() mutable { return ++N; });
	Counter.Execute();
	EXPECT_EQ(Counter.Execute(), 2);
}

TEST(DelegateTest, SharedPointerBindingIsWeak)
{
	TDelegate<void(int32)> D;
	EXPECT_FALSE(D.ExecuteIfBound(1));
	TSharedPtr<FListener> Object = MakeShared<FListener>();
	D.BindSP(Object, &FListener::AddWithPayload, 3);
	EXPECT_TRUE(D.ExecuteIfBound(2));
	EXPECT_EQ(Object->Sum, 6);

	// From inside the object, through TSharedFromThis.
	Object->BindSelf(D);
	// Binding again replaced the payload binding: 6 + 5 = 11, where a leftover one would have
	// added another 15.
	D.Execute(5);
	EXPECT_EQ(Object->Sum, 11);

	TWeakPtr<FListener> Weak = Object;
	Object.Reset();
	// An expired weak pointer proves that D held no owning reference, and D then reports itself
	// unbound without a call to Unbind.
	EXPECT_FALSE(Weak.IsValid());
	EXPECT_FALSE(D.IsBound());
	EXPECT_FALSE(D.ExecuteIfBound(1));
}

TEST(DelegateTest, ObjectOwnerExtensionPointGivesWeakBindings)
{
	FFakeObject Object;
	TDelegate<void(int32)> Method;
	Method.BindUObject(&Object, &FFakeObject::Hit);
	TDelegate<void(int32)> Lambda;
	int32 LambdaCalls = 0;
	Lambda.BindWeakLambda(&Object, [&LambdaCalls](int32) { ++LambdaCalls; });
	FOnValue Multi;
	Multi.AddUObject(&Object, &FFakeObject::Hit);

	Method.Execute(1);
	Lambda.Execute(1);
	Multi.Broadcast(10);
	EXPECT_EQ(Object.Calls, 11);
	EXPECT_EQ(LambdaCalls, 1);

	Object.bAlive = false;
	EXPECT_FALSE(Method.IsBound());
	EXPECT_FALSE(Lambda.ExecuteIfBound(1));
	EXPECT_FALSE(Multi.IsBound());
	Multi.Broadcast(10);
	EXPECT_EQ(Object.Calls, 11);
	EXPECT_EQ(LambdaCalls, 1);
	EXPECT_EQ(Multi.RemoveAll(&Object), 0) << "the dead entry was compacted after the broadcast";
}

TEST(MulticastDelegateTest, BroadcastCallsLastAddedFirstAndSkipsDeadListeners)
{
	std::vector<std::string> Log;
	FOnValue Event;
	EXPECT_FALSE(Event.IsBound());
	// Listeners are added in the order lambda, raw, shared, static, single and called in reverse.
	// The static one logs nothing, so it leaves no entry in the expected lists.
	Event.AddLambda([&](int32) { Log.push_back("lambda"); });
	FListener Raw;
	Raw.Log = &Log;
	Raw.Name = "raw";
	Event.AddRaw(&Raw, &FListener::Add);
	TSharedPtr<FListener> Shared = MakeShared<FListener>();
	Shared->Log = &Log;
	Shared->Name = "shared";
	Event.AddSP(Shared, &FListener::Add);
	Event.AddStatic(+[](int32) {});
	FOnValue::FDelegate Single = FOnValue::FDelegate::CreateLambda([&](int32 V) { Log.push_back("single" + std::to_string(V)); });
	const FDelegateHandle SingleHandle = Event.Add(Single);
	EXPECT_EQ(SingleHandle, Single.GetHandle());

	Event.Broadcast(7);
	EXPECT_EQ(Log, (std::vector<std::string>{"single7", "shared", "raw", "lambda"}));

	Log.clear();
	Shared.Reset();
	Event.Broadcast(1);
	EXPECT_EQ(Log, (std::vector<std::string>{"single1", "raw", "lambda"}));

	EXPECT_EQ(Event.RemoveAll(&Raw), 1);
	EXPECT_TRUE(Event.Remove(SingleHandle));
	EXPECT_FALSE(Event.Remove(SingleHandle)) << "a handle removes once";
	EXPECT_FALSE(Event.Remove(FDelegateHandle()));
	Log.clear();
	Event.Broadcast(1);
	EXPECT_EQ(Log, (std::vector<std::string>{"lambda"}));
	Event.Clear();
	EXPECT_FALSE(Event.IsBound());
	EXPECT_FALSE(Event.Add(FOnValue::FDelegate()).IsValid()) << "an unbound delegate adds nothing";
}

TEST(MulticastDelegateTest, ChangesDuringBroadcast)
{
	std::vector<std::string> Log;
	FOnValue Event;
	// The lambdas capture these by reference and read them only when run, after the assignments
	// below have filled them in.
	FDelegateHandle A, B, C, Self;
	A = Event.AddLambda([&](int32) { Log.push_back("A"); });
	B = Event.AddLambda([&](int32) { Log.push_back("B"); });
	// Removes itself while running: its captures must survive until the call returns.
	std::string SelfName = "Self";
	Self = Event.AddLambda([&, SelfName](int32) {
		Event.Remove(Self);
		Log.push_back(SelfName);
	});
	// Reached before A and B: removes A (not yet reached) and adds a listener.
	C = Event.AddLambda([&](int32) {
		Log.push_back("C");
		Event.Remove(A);
		Event.AddLambda([&](int32) { Log.push_back("Added"); });
	});

	// Stored order is A, B, Self, C, so C runs first. A is gone before its turn, and the listener
	// C adds waits for the next broadcast.
	Event.Broadcast(0);
	EXPECT_EQ(Log, (std::vector<std::string>{"C", "Self", "B"}));

	Log.clear();
	Event.Remove(C);
	Event.Broadcast(0);
	EXPECT_EQ(Log, (std::vector<std::string>{"Added", "B"}));
}

TEST(MulticastDelegateTest, NestedBroadcastsCompactOnlyAfterTheOutermost)
{
	std::vector<std::string> Log;
	FOnValue Event;
	FDelegateHandle First = Event.AddLambda([&](int32 Depth) { Log.push_back("first" + std::to_string(Depth)); });
	FDelegateHandle Second;
	Second = Event.AddLambda([&](int32 Depth) { Log.push_back("second" + std::to_string(Depth)); });
	Event.AddLambda([&](int32 Depth) {
		Log.push_back("outer" + std::to_string(Depth));
		// Stops the recursion: the inner broadcast passes 1 and so starts no further one.
		if (Depth == 0)
		{
			// The inner broadcast removes an entry; the outer one must still find its own place.
			Event.Broadcast(1);
		}
	});
	Event.AddLambda([&](int32 Depth) {
		if (Depth == 1) Event.Remove(Second);
	});

	// The last listener ignores depth 0, then outer0 starts the inner broadcast. There the last
	// listener removes Second, and outer1 and first1 run. Back outside, Second is skipped and
	// first0 still runs once.
	Event.Broadcast(0);
	EXPECT_EQ(Log, (std::vector<std::string>{"outer0", "outer1", "first1", "first0"}));
	Log.clear();
	Event.Broadcast(2);
	EXPECT_EQ(Log, (std::vector<std::string>{"outer2", "first2"}));
	EXPECT_TRUE(Event.Remove(First));
}

TEST(MulticastDelegateTest, SharedListenerStaysAliveForItsOwnCall)
{
	struct FSelfDestroying : TSharedFromThis<FSelfDestroying>
	{
		TSharedPtr<FSelfDestroying>* Holder = nullptr;
		bool* bDestroyed = nullptr;
		bool bSawDestroyed = true;
		~FSelfDestroying() { *bDestroyed = true; }
		// Reset drops the last reference outside the broadcast, so the read after it relies on the
		// broadcast holding one of its own during the call.
		void Fire() { Holder->Reset(); bSawDestroyed = *bDestroyed; }
	};
	bool bDestroyed = false;
	TSharedPtr<FSelfDestroying> Holder = MakeShared<FSelfDestroying>();
	Holder->Holder = &Holder;
	Holder->bDestroyed = &bDestroyed;
	FSelfDestroying* Raw = Holder.Get();
	bool bSawDestroyed = true;
	TMulticastDelegate<void()> Event;
	Event.AddLambda([&] { bSawDestroyed = Raw->bSawDestroyed; });
	Event.AddSP(Holder, &FSelfDestroying::Fire);
	Event.Broadcast();
	EXPECT_TRUE(bDestroyed);
	EXPECT_FALSE(bSawDestroyed) << "the object died only after its method returned";
}

TEST(FunctionTest, OwningAndBorrowingCallables)
{
	TFunction<int32(int32)> F;
	EXPECT_FALSE(F.IsSet());
	F = [](int32 V) { return V + 1; };
	TFunction<int32(int32)> Copy = F;
	EXPECT_EQ(Copy(1), 2);
	F = static_cast<int32 (*)(int32)>(nullptr);
	EXPECT_FALSE(F.IsSet()) << "a null function pointer leaves it unset";

	TUniquePtr<int32> Owned = MakeUnique<int32>(41);
	// The closure owns a unique pointer and cannot be copied, hence the move-only wrapper.
	TUniqueFunction<int32()> Unique = [P = std::move(Owned)] { return *P + 1; };
	TUniqueFunction<int32()> Moved = std::move(Unique);
	EXPECT_FALSE(Unique.IsSet());
	EXPECT_EQ(Moved(), 42);

	// TFunctionRef only borrows: the lambda passed in below is a temporary that lives until the
	// full expression ends, which covers both calls.
	auto Sum = [](TFunctionRef<int32(int32)> Each) { return Each(1) + Each(2); };
	int32 Calls = 0;
	EXPECT_EQ(Sum([&Calls](int32 V) { ++Calls; return V * 10; }), 30);
	EXPECT_EQ(Calls, 2);
}
