#pragma once
// Latent actions: work an object started that finishes in a later frame and then calls a
// function of its callback target by name.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

struct FLatentActionInfo
{
	USTRUCT_BODY(FLatentActionInfo, Engine)

	UPROPERTY(Linkage)
	int32 Linkage = INDEX_NONE;
	UPROPERTY(UUID)
	int32 UUID = INDEX_NONE;
	UPROPERTY(ExecutionFunction)
	FName ExecutionFunction;
	UPROPERTY(CallbackTarget)
	TWeakObjectPtr<UObject> CallbackTarget;

	FLatentActionInfo() = default;
	FLatentActionInfo(int32 InLinkage, int32 InUUID, const TCHAR* InFunctionName, UObject* InCallbackTarget)
		: Linkage(InLinkage), UUID(InUUID), ExecutionFunction(InFunctionName), CallbackTarget(InCallbackTarget) {}
};

class FLatentResponse
{
public:
	explicit FLatentResponse(float InDeltaTime) : DeltaTime(InDeltaTime) {}
	FLatentResponse& DoneIf(bool Condition) { bRemoveAction |= Condition; return *this; }
	FLatentResponse& TriggerLink(FName ExecutionFunction, int32 Linkage, const FWeakObjectPtr& CallbackTarget)
	{
		Links.Add({ExecutionFunction, Linkage, CallbackTarget});
		return *this;
	}
	FLatentResponse& FinishAndTriggerIf(bool Condition, FName ExecutionFunction, int32 Linkage, const FWeakObjectPtr& CallbackTarget)
	{
		if (Condition)
		{
			bRemoveAction = true;
			TriggerLink(ExecutionFunction, Linkage, CallbackTarget);
		}
		return *this;
	}
	float ElapsedTime() const { return DeltaTime; }

private:
	struct FLink
	{
		FName Function;
		int32 Linkage;
		FWeakObjectPtr Target;
	};
	float DeltaTime;
	bool bRemoveAction = false;
	TArray<FLink> Links;
	friend class FLatentActionManager;
};

class FPendingLatentAction
{
public:
	virtual ~FPendingLatentAction() = default;
	virtual void UpdateOperation(FLatentResponse& Response) { Response.DoneIf(true); }
	// The object that started it is gone, or the world is going away.
	virtual void NotifyObjectDestroyed() {}
	virtual void NotifyActionAborted() {}
};

// The latent actions of one world, by object and UUID.
class FLatentActionManager
{
public:
	FLatentActionManager() = default;
	FLatentActionManager(const FLatentActionManager&) = delete;
	FLatentActionManager& operator=(const FLatentActionManager&) = delete;
	ENGINE_API ~FLatentActionManager();

	ENGINE_API void AddNewAction(UObject* InActionObject, int32 UUID, FPendingLatentAction* NewAction);
	template <typename T>
	T* FindExistingAction(UObject* InActionObject, int32 UUID) const { return static_cast<T*>(Find(InActionObject, UUID)); }
	ENGINE_API void RemoveActionsForObject(UObject* InObject);
	ENGINE_API int32 GetNumActionsForObject(UObject* InObject) const;
	// Updates every action in the order added; an action whose object is gone is told so and
	// dropped; finished actions trigger their links after the update.
	ENGINE_API void ProcessLatentActions(float DeltaTime);
	ENGINE_API void Clear();

private:
	FPendingLatentAction* Find(UObject* Object, int32 UUID) const;
	struct FEntry
	{
		FWeakObjectPtr Object;
		int32 UUID;
		FPendingLatentAction* Action;
	};
	TArray<FEntry> Actions;
	bool bProcessing = false;
};
