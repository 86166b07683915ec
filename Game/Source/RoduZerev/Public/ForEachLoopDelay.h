#pragma once
// A script node that counts an index from a start to an end value, one step per period of a
// looping world timer, raising OnLoop for every index and OnFinish once the end is passed.
#include "CoreMinimal.h"
#include "Kismet/BlueprintAsyncActionBase.h"
#include "TimerManager.h"
#include "UObject/ScriptDelegates.h"
#include "UObject/WeakObjectPtr.h"

class UWorld;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(OnLoopDelegate, int32, Index);

class RODUZEREV_API UForEachLoopDelay : public UBlueprintAsyncActionBase
{
	UCLASS_BODY(UForEachLoopDelay, UBlueprintAsyncActionBase, RoduZerev)

public:
	UPROPERTY(OnLoop, CPF_BlueprintAssignable)
	OnLoopDelegate OnLoop;
	UPROPERTY(OnFinish, CPF_BlueprintAssignable)
	OnLoopDelegate OnFinish;

	FTimerHandle LoopTimerHandle;
	int32 CurrentIndex = 0;
	int32 EndIndex = 0;
	float LoopDuration = 0.f;
	bool bForceFirst = false;
	TWeakObjectPtr<UObject> LoopWorldContext;

	// Made in the transient package and kept by the context's game instance until it ends:
	// the node is never marked ready to destroy.
	UFUNCTION(Async_ForLoopDelay, FUNC_BlueprintCallable, "WorldContextObject", "InStart", "InEnd", "InDuration", "bInForce")
	static UForEachLoopDelay* Async_ForLoopDelay(UObject* WorldContextObject, int32 InStart, int32 InEnd, float InDuration, bool bInForce);

	void Activate() override;

	UFUNCTION(Break, FUNC_BlueprintCallable)
	void Break();

private:
	void LoopStep();
	// Stops the timer: in the context's world, or, once the context has gone, in the world the
	// timer was set in, so that a vanished context cannot leave the loop running past its end.
	void StopTimer();

	TWeakObjectPtr<UWorld> TimerWorld;
	bool bEnded = false;
	bool bBroken = false;
};
