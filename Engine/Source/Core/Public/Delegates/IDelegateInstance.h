#pragma once
// What every delegate binding is, whatever it calls: a handle that names it, whether it may
// still run, and the object it belongs to. Bindings that hold their object weakly (shared
// pointers here, engine objects in CoreUObject) answer IsSafeToExecute() false once that
// object is gone, and the delegates then skip them instead of calling into freed memory.
#include "CoreTypes.h"

#include <cstddef>

class FDelegateHandle
{
public:
	enum EGenerateNewHandleType { GenerateNewHandle };

	FDelegateHandle() = default;
	explicit FDelegateHandle(EGenerateNewHandleType) : ID(GenerateNewID()) {}

	bool IsValid() const { return ID != 0; }
	void Reset() { ID = 0; }

	friend bool operator==(const FDelegateHandle& A, const FDelegateHandle& B) { return A.ID == B.ID; }
	friend bool operator!=(const FDelegateHandle& A, const FDelegateHandle& B) { return A.ID != B.ID; }
	friend uint32 GetTypeHash(const FDelegateHandle& H) { return static_cast<uint32>(H.ID ^ (H.ID >> 32)); }

private:
	// Process-wide and never reused, so a stale handle can never remove someone else's binding.
	static uint64 GenerateNewID();
	uint64 ID = 0;
};

class IDelegateInstance
{
public:
	virtual ~IDelegateInstance() = default;

	// False once the object this binding is weak on has gone; such a binding is never called.
	virtual bool IsSafeToExecute() const = 0;
	// The object the binding was made for (RemoveAll and IsBoundToObject match it), or null for
	// static functions and plain lambdas. Only compared, never dereferenced: it may already be gone.
	virtual const void* GetOwnerObject() const = 0;

	bool HasSameObject(const void* Object) const { return Object != nullptr && GetOwnerObject() == Object; }
	bool IsCompactable() const { return !IsSafeToExecute(); }
	FDelegateHandle GetHandle() const { return Handle; }

protected:
	IDelegateInstance() : Handle(FDelegateHandle::GenerateNewHandle) {}
	IDelegateInstance(const IDelegateInstance&) = default;

private:
	FDelegateHandle Handle;
};

template <typename FuncType> class IBaseDelegateInstance;

template <typename RetType, typename... ParamTypes>
class IBaseDelegateInstance<RetType(ParamTypes...)> : public IDelegateInstance
{
public:
	// Callers test IsSafeToExecute() first; a weak owner that dies in between stops the program.
	virtual RetType Execute(ParamTypes... Params) const = 0;
	// Calls only when the owner is alive (holding it alive for the call); the result is discarded.
	virtual bool ExecuteIfSafe(ParamTypes... Params) const = 0;
	// Copies keep the handle: a copied delegate added to a multicast is removed by the same handle.
	virtual IBaseDelegateInstance* Clone() const = 0;
	// A copy made in the Size bytes at Storage, for a holder that keeps small bindings beside its
	// own data; null, with nothing made, when the copy does not fit there or at its alignment.
	// Such a copy is destroyed in place, never deleted.
	virtual IBaseDelegateInstance* CloneInto(void* Storage, std::size_t Size) const = 0;
};
