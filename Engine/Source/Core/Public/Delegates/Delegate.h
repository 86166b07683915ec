/*
 * Stores callables behind a common instance interface so that code can call a target without
 * knowing its type. A Create function joins a callable and its extra arguments into one functor,
 * pairs it with an owner policy that tells whether the target may still be called, and puts both
 * in a heap instance owned by a TDelegate. TMulticastDelegate takes such instances over from
 * single delegates and keeps them in the order they were added. Its broadcast depth and pending
 * flag decide whether a removal erases at once or only marks, so that listeners may add and remove
 * while a broadcast runs.
 */
#pragma once
// Native delegates with the engine's names: TDelegate (one target, may return a value) and
// TMulticastDelegate (any number of listeners, no return value), and the DECLARE_ macros.
// Neither is thread-safe: bind, broadcast and remove on one thread, as the engine's are.
#include "Delegates/DelegateInstancesImpl.h"

#include <memory>
#include <vector>

// Only the function-type forms below are defined, so TDelegate<int> or a multicast delegate with a
// return value fails to compile as an incomplete type.
template <typename FuncType> class TDelegate;
template <typename FuncType> class TMulticastDelegate;

// Holds at most one binding, and a null Instance is the unbound state. Copies are deep, moves hand
// the instance over, and rebinding replaces the earlier target.
template <typename RetType, typename... ParamTypes>
class TDelegate<RetType(ParamTypes...)>
{
	using FNoOwner = FDelegateNoOwner;
	// bPassObject says whether the owner's object is handed to the functor. Method bindings set
	// it, since the method needs an object to be called on; lambdas tied to an object leave it off
	// and use the object only to decide whether to run.
	template <typename OwnerType, typename FunctorType, bool bPassObject>
	using TInstance = TOwnedDelegateInstance<RetType(ParamTypes...), OwnerType, FunctorType, bPassObject>;

	// The single place where a binding is allocated; the Create functions all end here. The
	// functor type is decayed so that the instance stores its own copy: a named lambda passed as
	// an lvalue would otherwise be kept as a reference and could dangle.
	template <typename OwnerType, bool bPassObject, typename FunctorType>
	static TDelegate Make(OwnerType Owner, FunctorType&& Functor)
	{
		TDelegate Result;
		Result.Instance.reset(new TInstance<OwnerType, std::decay_t<FunctorType>, bPassObject>(std::move(Owner), std::forward<FunctorType>(Functor)));
		return Result;
	}

	template <typename UserClass>
	static TSharedPtr<UserClass> SharedFromRaw(UserClass* Object)
	{
		// For BindSP(this, ...) inside a class deriving from TSharedFromThis.
		using FBase = std::remove_const_t<UserClass>;
		// AsShared() may give a pointer to a base class, so the aliasing constructor joins its
		// reference count but points at Object itself. No second count is started, which would
		// delete the object twice. The const is cast away for AsShared and put back by the final
		// cast when UserClass is const.
		return TSharedPtr<UserClass>(std::static_pointer_cast<UserClass>(std::shared_ptr<FBase>(const_cast<FBase*>(Object)->AsShared().GetStd(), const_cast<FBase*>(Object))));
	}

public:
	using FInstance = IBaseDelegateInstance<RetType(ParamTypes...)>;
	using FuncType = RetType(ParamTypes...);

	TDelegate() = default;
	TDelegate(std::nullptr_t) {}
	// Clones the instance, so unbinding or rebinding one delegate leaves the other as it was.
	TDelegate(const TDelegate& Other) : Instance(Other.Instance ? Other.Instance->Clone() : nullptr) {}
	TDelegate(TDelegate&&) noexcept = default;
	TDelegate& operator=(const TDelegate& Other)
	{
		// The clone is made before reset deletes the old instance, so if copying the callable
		// throws, the earlier binding is still in place.
		if (this != &Other) Instance.reset(Other.Instance ? Other.Instance->Clone() : nullptr);
		return *this;
	}
	TDelegate& operator=(TDelegate&&) noexcept = default;

	// Creation ---------------------------------------------------------------------------------
	template <typename FunctorType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateLambda(FunctorType&& Functor, VarTypes... Vars)
	{
		// No owner is recorded, so nothing notices when something the lambda captured by pointer
		// or reference goes away; the binding has to be dropped first. Vars are taken by value and
		// moved into the functor, so they are fixed at binding time and do not follow later
		// changes to the caller's variables.
		return Make<FNoOwner, false>(FNoOwner{}, UE::Delegates::Private::MakePayloadFunctor(std::forward<FunctorType>(Functor), std::move(Vars)...));
	}
	template <typename FunctionType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateStatic(FunctionType* Function, VarTypes... Vars)
	{
		// Caught while binding, where the call stack still shows who passed the null, rather than
		// at some later call.
		checkf(Function != nullptr, "Binding a delegate to a null function");
		return Make<FNoOwner, false>(FNoOwner{}, UE::Delegates::Private::MakePayloadFunctor(Function, std::move(Vars)...));
	}
	template <typename UserClass, typename MethodType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateRaw(UserClass* Object, MethodType Method, VarTypes... Vars)
	{
		using FOwner = TDelegateRawOwner<std::remove_const_t<UserClass>>;
		// A plain pointer cannot tell whether its object still exists, so the binding must be
		// removed before the object is destroyed. The const is cast away so that const and
		// non-const objects share one owner type.
		return Make<FOwner, true>(FOwner(const_cast<std::remove_const_t<UserClass>*>(Object)), UE::Delegates::Private::MakePayloadFunctor(Method, std::move(Vars)...));
	}
	template <typename UserClass, ESPMode::Type Mode, typename MethodType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSP(const TSharedPtr<UserClass, Mode>& Object, MethodType Method, VarTypes... Vars)
	{
		using FOwner = TDelegateSharedOwner<UserClass, Mode>;
		// Uses the same owner policy as CreateSPLambda, but passes the object on so that Method is
		// called on it.
		return Make<FOwner, true>(FOwner(Object), UE::Delegates::Private::MakePayloadFunctor(Method, std::move(Vars)...));
	}
	template <typename UserClass, ESPMode::Type Mode, typename MethodType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSP(const TSharedRef<UserClass, Mode>& Object, MethodType Method, VarTypes... Vars)
	{
		// Reduced to the pointer form, so both kinds of shared handle lead to the same owner type.
		return CreateSP(Object.ToSharedPtr(), Method, std::move(Vars)...);
	}
	template <typename UserClass, typename MethodType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSP(UserClass* Object, MethodType Method, VarTypes... Vars)
	{
		// UserClass has to offer AsShared(), or this overload does not compile.
		return CreateSP(SharedFromRaw(Object), Method, std::move(Vars)...);
	}
	template <typename ObjectType, typename MethodType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateThreadSafeSP(const ObjectType& Object, MethodType Method, VarTypes... Vars)
	{
		// Forwards to CreateSP and adds no locking of its own, so the one-thread rule for
		// delegates holds here too.
		return CreateSP(Object, Method, std::move(Vars)...);
	}
	// A lambda that runs only while the shared object lives (the object is not passed to it).
	template <typename UserClass, ESPMode::Type Mode, typename FunctorType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSPLambda(const TSharedPtr<UserClass, Mode>& Object, FunctorType&& Functor, VarTypes... Vars)
	{
		using FOwner = TDelegateSharedOwner<UserClass, Mode>;
		return Make<FOwner, false>(FOwner(Object), UE::Delegates::Private::MakePayloadFunctor(std::forward<FunctorType>(Functor), std::move(Vars)...));
	}
	template <typename UserClass, ESPMode::Type Mode, typename FunctorType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateSPLambda(const TSharedRef<UserClass, Mode>& Object, FunctorType&& Functor, VarTypes... Vars)
	{
		return CreateSPLambda(Object.ToSharedPtr(), std::forward<FunctorType>(Functor), std::move(Vars)...);
	}
	// Engine objects: need the object system's TDelegateObjectOwner (CoreUObject).
	template <typename UserClass, typename MethodType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateUObject(UserClass* Object, MethodType Method, VarTypes... Vars)
	{
		using FOwner = TDelegateObjectOwner<std::remove_const_t<UserClass>>;
		// Needs the full definition of TDelegateObjectOwner only where it is instantiated, so this
		// header can be used without the object system as long as nobody binds this way.
		return Make<FOwner, true>(FOwner(const_cast<std::remove_const_t<UserClass>*>(Object)), UE::Delegates::Private::MakePayloadFunctor(Method, std::move(Vars)...));
	}
	template <typename UserClass, typename FunctorType, typename... VarTypes>
	[[nodiscard]] static TDelegate CreateWeakLambda(UserClass* Object, FunctorType&& Functor, VarTypes... Vars)
	{
		using FOwner = TDelegateObjectOwner<std::remove_const_t<UserClass>>;
		// The object decides whether the lambda may run but is not passed to it; a lambda that
		// needs the object has to capture it.
		return Make<FOwner, false>(FOwner(const_cast<std::remove_const_t<UserClass>*>(Object)), UE::Delegates::Private::MakePayloadFunctor(std::forward<FunctorType>(Functor), std::move(Vars)...));
	}
	// For owner policies of other modules: bind with any policy that meets the contract in
	// DelegateInstancesImpl.h.
	template <typename OwnerType, bool bPassObject, typename FunctorType>
	[[nodiscard]] static TDelegate CreateOwned(OwnerType Owner, FunctorType&& Functor)
	{
		return Make<OwnerType, bPassObject>(std::move(Owner), std::forward<FunctorType>(Functor));
	}

	// Binding ----------------------------------------------------------------------------------
	template <typename... ArgTypes> void BindLambda(ArgTypes&&... Args) { *this = CreateLambda(std::forward<ArgTypes>(Args)...); }
	// Like the other Bind forms, builds the new delegate and then assigns it over this one. The
	// previous target is destroyed, not kept alongside.
	template <typename... ArgTypes> void BindStatic(ArgTypes&&... Args) { *this = CreateStatic(std::forward<ArgTypes>(Args)...); }
	template <typename... ArgTypes> void BindRaw(ArgTypes&&... Args) { *this = CreateRaw(std::forward<ArgTypes>(Args)...); }
	template <typename... ArgTypes> void BindSP(ArgTypes&&... Args) { *this = CreateSP(std::forward<ArgTypes>(Args)...); }
	template <typename... ArgTypes> void BindThreadSafeSP(ArgTypes&&... Args) { *this = CreateThreadSafeSP(std::forward<ArgTypes>(Args)...); }
	template <typename... ArgTypes> void BindSPLambda(ArgTypes&&... Args) { *this = CreateSPLambda(std::forward<ArgTypes>(Args)...); }
	template <typename... ArgTypes> void BindUObject(ArgTypes&&... Args) { *this = CreateUObject(std::forward<ArgTypes>(Args)...); }
	template <typename... ArgTypes> void BindWeakLambda(ArgTypes&&... Args) { *this = CreateWeakLambda(std::forward<ArgTypes>(Args)...); }
	// Destroys the callable at once, unlike a removal during a multicast broadcast. A lambda that
	// unbinds the delegate running it must not touch its captures afterwards.
	void Unbind() { Instance.reset(); }

	// Calling ----------------------------------------------------------------------------------
	// Bound and, for a weak binding, its object still alive.
	bool IsBound() const { return Instance && Instance->IsSafeToExecute(); }
	bool IsBoundToObject(const void* Object) const { return Instance && Instance->HasSameObject(Object); }
	// An unbound delegate gives a default handle, which Remove on a multicast delegate rejects.
	FDelegateHandle GetHandle() const { return Instance ? Instance->GetHandle() : FDelegateHandle(); }
	const void* GetOwnerObject() const { return Instance ? Instance->GetOwnerObject() : nullptr; }

	// Calling an unbound delegate is a programming error that stops the program; test IsBound().
	RetType Execute(ParamTypes... Params) const
	{
		checkf(IsBound(), "Executing an unbound delegate");
		// Forwarding by the declared types moves parameters taken by value and keeps references as
		// references. That is fine for a single target; Broadcast cannot do the same.
		return Instance->Execute(std::forward<ParamTypes>(Params)...);
	}
	// Exists only for void delegates, because one with a return type would have nothing to return
	// when unbound. R repeats RetType as a parameter of this template so that a mismatch removes
	// the overload instead of breaking the whole class.
	template <typename R = RetType, typename = std::enable_if_t<std::is_void_v<R>>>
	bool ExecuteIfBound(ParamTypes... Params) const
	{
		// False means that nothing was called, either because there is no binding or because its
		// object is gone.
		return Instance && Instance->ExecuteIfSafe(std::forward<ParamTypes>(Params)...);
	}

	// For the multicast delegate and other containers of bindings.
	const FInstance* GetDelegateInstance() const { return Instance.get(); }
	// Gives up ownership and leaves this delegate unbound. The caller must delete the instance or
	// wrap it at once, as TMulticastDelegate::Add does.
	FInstance* ReleaseDelegateInstance() { return Instance.release(); }

private:
	std::unique_ptr<FInstance> Instance;
};

// Listeners sit in Entries, oldest first. While BroadcastDepth is above zero, entries may be
// appended or marked but never erased, because running broadcasts hold indices into the vector.
template <typename... ParamTypes>
class TMulticastDelegate<void(ParamTypes...)>
{
public:
	using FDelegate = TDelegate<void(ParamTypes...)>;
	using FInstance = IBaseDelegateInstance<void(ParamTypes...)>;

	TMulticastDelegate() = default;
	// The copy gets its own instances and starts with a depth of zero, even if Other is being
	// broadcast at the time.
	TMulticastDelegate(const TMulticastDelegate& Other) { CopyFrom(Other); }
	TMulticastDelegate& operator=(const TMulticastDelegate& Other)
	{
		// The self test is essential: Clear would otherwise drop the very listeners about to be
		// copied. During a broadcast of this delegate, Clear only marks the old entries and the
		// copies land behind them, out of reach of the running loop.
		if (this != &Other) { Clear(); CopyFrom(Other); }
		return *this;
	}
	// Moving a delegate in the middle of its own broadcast is not supported.
	TMulticastDelegate(TMulticastDelegate&& Other) noexcept : Entries(std::move(Other.Entries)) {}
	TMulticastDelegate& operator=(TMulticastDelegate&& Other) noexcept
	{
		// Replacing Entries under a running loop would leave its indices pointing into other
		// contents, so this stops the program instead.
		if (this != &Other) { check(BroadcastDepth == 0); Entries = std::move(Other.Entries); }
		return *this;
	}

	// Adding: every form returns the handle that Remove takes. An unbound delegate adds nothing
	// and returns an invalid handle.
	FDelegateHandle Add(FDelegate Delegate)
	{
		// The raw pointer is kept because the handle is read after ownership has passed to
		// Entries.
		FInstance* Instance = Delegate.ReleaseDelegateInstance();
		if (Instance == nullptr) return FDelegateHandle();
		// Sweeps out bindings whose objects have died, so a delegate that gains listeners but is
		// seldom broadcast does not grow without end. Inside a broadcast this would shift indices
		// still in use, so it is left for later.
		if (BroadcastDepth == 0) CompactNow();
		// May reallocate the vector even during a broadcast. Only the owning pointers move; the
		// instances, including the one running, stay where they are.
		Entries.push_back(FEntry{std::unique_ptr<FInstance>(Instance), false});
		return Instance->GetHandle();
	}
	// Arguments go unchanged to the matching Create function, so its lifetime rules apply. Whoever
	// wants to remove just this listener later has to keep the handle.
	template <typename... ArgTypes> FDelegateHandle AddLambda(ArgTypes&&... Args) { return Add(FDelegate::CreateLambda(std::forward<ArgTypes>(Args)...)); }
	template <typename... ArgTypes> FDelegateHandle AddStatic(ArgTypes&&... Args) { return Add(FDelegate::CreateStatic(std::forward<ArgTypes>(Args)...)); }
	template <typename... ArgTypes> FDelegateHandle AddRaw(ArgTypes&&... Args) { return Add(FDelegate::CreateRaw(std::forward<ArgTypes>(Args)...)); }
	template <typename... ArgTypes> FDelegateHandle AddSP(ArgTypes&&... Args) { return Add(FDelegate::CreateSP(std::forward<ArgTypes>(Args)...)); }
	template <typename... ArgTypes> FDelegateHandle AddThreadSafeSP(ArgTypes&&... Args) { return Add(FDelegate::CreateThreadSafeSP(std::forward<ArgTypes>(Args)...)); }
	template <typename... ArgTypes> FDelegateHandle AddSPLambda(ArgTypes&&... Args) { return Add(FDelegate::CreateSPLambda(std::forward<ArgTypes>(Args)...)); }
	template <typename... ArgTypes> FDelegateHandle AddUObject(ArgTypes&&... Args) { return Add(FDelegate::CreateUObject(std::forward<ArgTypes>(Args)...)); }
	template <typename... ArgTypes> FDelegateHandle AddWeakLambda(ArgTypes&&... Args) { return Add(FDelegate::CreateWeakLambda(std::forward<ArgTypes>(Args)...)); }

	// Removing during a broadcast only marks the entry: it is not called if not yet reached, and
	// its callable (perhaps the one running now) lives until the outermost broadcast ends.
	bool Remove(FDelegateHandle Handle)
	{
		if (!Handle.IsValid()) return false;
		for (size_t Index = 0; Index < Entries.size(); ++Index)
		{
			FEntry& Entry = Entries[Index];
			// An entry already marked counts as gone, so removing the same handle twice within a
			// broadcast returns true and then false.
			if (!Entry.bRemoved && Entry.Instance->GetHandle() == Handle)
			{
				// Index may refer to a different entry after the erase, so the loop is left
				// straight away.
				RemoveAt(Index);
				return true;
			}
		}
		return false;
	}
	// Every listener bound to the object; returns how many.
	int32 RemoveAll(const void* Object)
	{
		// Null is never looked up; it removes nothing, whatever the bindings hold as their owner.
		if (Object == nullptr) return 0;
		int32 Removed = 0;
		// Walks backwards because an erase shifts only later entries, which have been examined
		// already: with three entries, erasing index 1 moves the old index 2 into its place, and
		// the walk goes on to 0. The test compares before it decrements, so an empty vector never
		// enters the loop.
		for (size_t Index = Entries.size(); Index-- > 0;)
		{
			if (!Entries[Index].bRemoved && Entries[Index].Instance->HasSameObject(Object))
			{
				RemoveAt(Index);
				++Removed;
			}
		}
		return Removed;
	}
	void Clear()
	{
		// Going from the end, each erase takes the last entry and nothing has to shift. During a
		// broadcast the entries are only marked, which still keeps those not yet reached from
		// being called.
		for (size_t Index = Entries.size(); Index-- > 0;)
		{
			if (!Entries[Index].bRemoved) RemoveAt(Index);
		}
	}

	bool IsBound() const
	{
		for (const FEntry& Entry : Entries)
		{
			// A listener whose object has died does not count, so this can be false while Entries
			// still holds instances.
			if (!Entry.bRemoved && Entry.Instance->IsSafeToExecute()) return true;
		}
		return false;
	}
	bool IsBoundToObject(const void* Object) const
	{
		for (const FEntry& Entry : Entries)
		{
			// Marked entries are left out even though their instances still exist until the
			// broadcast ends.
			if (!Entry.bRemoved && Entry.Instance->HasSameObject(Object)) return true;
		}
		return false;
	}

	// Last added is called first. A listener added during the broadcast is not called by it;
	// one removed before it is reached is not called; one whose object is gone is skipped.
	// Entries are compacted only once the outermost of nested broadcasts has finished, so
	// indices stay valid for every broadcast still running.
	void Broadcast(ParamTypes... Params) const
	{
		// Raised before the first call, so a listener that removes itself or another one marks the
		// entry instead of erasing it.
		++BroadcastDepth;
		// The size is read once, at the start. With three entries the loop visits 2, 1 and 0, and
		// a listener added meanwhile lands at index 3 and is not reached.
		for (size_t Index = Entries.size(); Index-- > 0;)
		{
			// Entries may grow while a listener runs; index again after each call.
			const FEntry& Entry = Entries[Index];
			if (Entry.bRemoved) continue;
			// Params are passed as plain lvalues, not forwarded: moving them into the first
			// listener would leave the next one with emptied arguments. A false result means the
			// listener could not run, so a sweep is requested. Entry may refer to freed vector
			// storage once the call returns, which is why only the flag is touched after it.
			if (!Entry.Instance->ExecuteIfSafe(Params...)) bCompactPending = true;
		}
		// A nested broadcast brings the depth from 2 to 1 and leaves the entries alone; the outer
		// one brings it to 0 and sweeps.
		if (--BroadcastDepth == 0 && bCompactPending) CompactNow();
	}

private:
	// The instance is held by pointer so that growth of the vector does not move a callable in the
	// middle of its own call.
	struct FEntry
	{
		std::unique_ptr<FInstance> Instance;
		bool bRemoved = false;
	};

	// Shared by Remove, RemoveAll and Clear, so the choice between marking and erasing is made in
	// one place. The caller passes a valid index of an entry that is not yet marked.
	void RemoveAt(size_t Index) const
	{
		if (BroadcastDepth > 0)
		{
			Entries[Index].bRemoved = true;
			bCompactPending = true;
		}
		else
		{
			// Outside a broadcast the callable is destroyed here, before the removing call
			// returns.
			Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(Index));
		}
	}
	void CompactNow() const
	{
		// Keeps the relative order of the survivors, so the calling order does not change. Must
		// run only at depth zero.
		std::erase_if(Entries, [](const FEntry& Entry) { return Entry.bRemoved || Entry.Instance->IsCompactable(); });
		bCompactPending = false;
	}
	void CopyFrom(const TMulticastDelegate& Other)
	{
		for (const FEntry& Entry : Other.Entries)
		{
			// Marked entries are skipped, since their removal has already been promised. The
			// clones are appended in the same order, behind whatever Entries still holds.
			if (!Entry.bRemoved) Entries.push_back(FEntry{std::unique_ptr<FInstance>(Entry.Instance->Clone()), false});
		}
	}

	// Mutable: a const broadcast still compacts, as the engine's does.
	mutable std::vector<FEntry> Entries;
	// The number of Broadcast calls on this delegate now on the stack, counting those started by
	// its own listeners.
	mutable int32 BroadcastDepth = 0;
	// Set when an entry was marked or could not run; it spares broadcasts that left nothing to
	// clean up from scanning the entries again.
	mutable bool bCompactPending = false;
};

// Events: multicast delegates that their owning class declares for others to listen to.
#define FUNC_DECLARE_EVENT(OwningType, EventName, ...) \
	class EventName : public TMulticastDelegate<void(__VA_ARGS__)> { friend class OwningType; };

// These macros declare aliases and bring their own semicolon. A parameter type with a comma in it,
// such as TMap<int32, FString>, would be split into two macro arguments, so give it an alias
// first.
#define DECLARE_DELEGATE(DelegateName) using DelegateName = TDelegate<void()>;
#define DECLARE_DELEGATE_OneParam(DelegateName, P1) using DelegateName = TDelegate<void(P1)>;
#define DECLARE_DELEGATE_TwoParams(DelegateName, P1, P2) using DelegateName = TDelegate<void(P1, P2)>;
#define DECLARE_DELEGATE_ThreeParams(DelegateName, P1, P2, P3) using DelegateName = TDelegate<void(P1, P2, P3)>;
#define DECLARE_DELEGATE_FourParams(DelegateName, P1, P2, P3, P4) using DelegateName = TDelegate<void(P1, P2, P3, P4)>;
#define DECLARE_DELEGATE_FiveParams(DelegateName, P1, P2, P3, P4, P5) using DelegateName = TDelegate<void(P1, P2, P3, P4, P5)>;
#define DECLARE_DELEGATE_SixParams(DelegateName, P1, P2, P3, P4, P5, P6) using DelegateName = TDelegate<void(P1, P2, P3, P4, P5, P6)>;
#define DECLARE_DELEGATE_SevenParams(DelegateName, P1, P2, P3, P4, P5, P6, P7) using DelegateName = TDelegate<void(P1, P2, P3, P4, P5, P6, P7)>;
#define DECLARE_DELEGATE_EightParams(DelegateName, P1, P2, P3, P4, P5, P6, P7, P8) using DelegateName = TDelegate<void(P1, P2, P3, P4, P5, P6, P7, P8)>;

// The return type comes first. Unless it is void, such delegates have no ExecuteIfBound, so
// callers test IsBound() and then call Execute.
#define DECLARE_DELEGATE_RetVal(R, DelegateName) using DelegateName = TDelegate<R()>;
#define DECLARE_DELEGATE_RetVal_OneParam(R, DelegateName, P1) using DelegateName = TDelegate<R(P1)>;
#define DECLARE_DELEGATE_RetVal_TwoParams(R, DelegateName, P1, P2) using DelegateName = TDelegate<R(P1, P2)>;
#define DECLARE_DELEGATE_RetVal_ThreeParams(R, DelegateName, P1, P2, P3) using DelegateName = TDelegate<R(P1, P2, P3)>;
#define DECLARE_DELEGATE_RetVal_FourParams(R, DelegateName, P1, P2, P3, P4) using DelegateName = TDelegate<R(P1, P2, P3, P4)>;
#define DECLARE_DELEGATE_RetVal_FiveParams(R, DelegateName, P1, P2, P3, P4, P5) using DelegateName = TDelegate<R(P1, P2, P3, P4, P5)>;
#define DECLARE_DELEGATE_RetVal_SixParams(R, DelegateName, P1, P2, P3, P4, P5, P6) using DelegateName = TDelegate<R(P1, P2, P3, P4, P5, P6)>;

// Being aliases, two names declared with the same parameters are the same type and can be assigned
// to each other.
#define DECLARE_MULTICAST_DELEGATE(DelegateName) using DelegateName = TMulticastDelegate<void()>;
#define DECLARE_MULTICAST_DELEGATE_OneParam(DelegateName, P1) using DelegateName = TMulticastDelegate<void(P1)>;
#define DECLARE_MULTICAST_DELEGATE_TwoParams(DelegateName, P1, P2) using DelegateName = TMulticastDelegate<void(P1, P2)>;
#define DECLARE_MULTICAST_DELEGATE_ThreeParams(DelegateName, P1, P2, P3) using DelegateName = TMulticastDelegate<void(P1, P2, P3)>;
#define DECLARE_MULTICAST_DELEGATE_FourParams(DelegateName, P1, P2, P3, P4) using DelegateName = TMulticastDelegate<void(P1, P2, P3, P4)>;
#define DECLARE_MULTICAST_DELEGATE_FiveParams(DelegateName, P1, P2, P3, P4, P5) using DelegateName = TMulticastDelegate<void(P1, P2, P3, P4, P5)>;
#define DECLARE_MULTICAST_DELEGATE_SixParams(DelegateName, P1, P2, P3, P4, P5, P6) using DelegateName = TMulticastDelegate<void(P1, P2, P3, P4, P5, P6)>;
#define DECLARE_MULTICAST_DELEGATE_SevenParams(DelegateName, P1, P2, P3, P4, P5, P6, P7) using DelegateName = TMulticastDelegate<void(P1, P2, P3, P4, P5, P6, P7)>;
#define DECLARE_MULTICAST_DELEGATE_EightParams(DelegateName, P1, P2, P3, P4, P5, P6, P7, P8) using DelegateName = TMulticastDelegate<void(P1, P2, P3, P4, P5, P6, P7, P8)>;

// Expands to the ordinary multicast delegate, so use from several threads needs the caller's own
// synchronization.
#define DECLARE_TS_MULTICAST_DELEGATE(DelegateName) DECLARE_MULTICAST_DELEGATE(DelegateName)

// Unlike the aliases above, each event is a class of its own, so two events with equal parameters
// remain different types. With no parameters the argument list is empty and the signature becomes
// void().
#define DECLARE_EVENT(OwningType, EventName) FUNC_DECLARE_EVENT(OwningType, EventName)
#define DECLARE_EVENT_OneParam(OwningType, EventName, P1) FUNC_DECLARE_EVENT(OwningType, EventName, P1)
#define DECLARE_EVENT_TwoParams(OwningType, EventName, P1, P2) FUNC_DECLARE_EVENT(OwningType, EventName, P1, P2)
#define DECLARE_EVENT_ThreeParams(OwningType, EventName, P1, P2, P3) FUNC_DECLARE_EVENT(OwningType, EventName, P1, P2, P3)
#define DECLARE_EVENT_FourParams(OwningType, EventName, P1, P2, P3, P4) FUNC_DECLARE_EVENT(OwningType, EventName, P1, P2, P3, P4)
#define DECLARE_EVENT_FiveParams(OwningType, EventName, P1, P2, P3, P4, P5) FUNC_DECLARE_EVENT(OwningType, EventName, P1, P2, P3, P4, P5)
