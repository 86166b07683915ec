#pragma once
// A timeline of child tweeners. Each child's delay is its start on the sequence's own time
// axis; the sequence moves every pending child to its local time each frame, so only the
// sequence drives them (they leave the manager when added).
#include "CoreMinimal.h"
#include "VessaTweener.h"

class VESSATWEEN_API UVessaTweenerSequence : public UVessaTweener
{
	UCLASS_BODY(UVessaTweenerSequence, UVessaTweener, VessaTween)

public:
	// Children not yet completed in this cycle, and those that completed, in completion order.
	UPROPERTY(tweenerList)
	TArray<TObjectPtr<UVessaTweener>> tweenerList;
	UPROPERTY(finishedTweenerList)
	TArray<TObjectPtr<UVessaTweener>> finishedTweenerList;
	float lastInsertTime = 0.0f;
	int32 nestingDepth = 0;

	UFUNCTION(Append, FUNC_BlueprintCallable, "WorldContextObject", "tweener")
	UVessaTweenerSequence* Append(UObject* WorldContextObject, UVessaTweener* tweener);
	UFUNCTION(Insert, FUNC_BlueprintCallable, "WorldContextObject", "timePosition", "tweener")
	UVessaTweenerSequence* Insert(UObject* WorldContextObject, float timePosition, UVessaTweener* tweener);
	UFUNCTION(Join, FUNC_BlueprintCallable, "WorldContextObject", "tweener")
	UVessaTweenerSequence* Join(UObject* WorldContextObject, UVessaTweener* tweener);
	UFUNCTION(Prepend, FUNC_BlueprintCallable, "WorldContextObject", "tweener")
	UVessaTweenerSequence* Prepend(UObject* WorldContextObject, UVessaTweener* tweener);
	UFUNCTION(AppendInterval, FUNC_BlueprintCallable, "WorldContextObject", "interval")
	UVessaTweenerSequence* AppendInterval(UObject* WorldContextObject, float interval);
	UFUNCTION(PrependInterval, FUNC_BlueprintCallable, "WorldContextObject", "interval")
	UVessaTweenerSequence* PrependInterval(UObject* WorldContextObject, float interval);
	UFUNCTION(AppendCallback, FUNC_BlueprintCallable, "callback")
	UVessaTweenerSequence* AppendCallback(const FVessaTweenSimpleDynamicDelegate& callback);
	UFUNCTION(InsertCallback, FUNC_BlueprintCallable, "timePosition", "callback")
	UVessaTweenerSequence* InsertCallback(float timePosition, const FVessaTweenSimpleDynamicDelegate& callback);
	UVessaTweenerSequence* InsertCallbackNative(float time, TFunction<void()> callable);

	// Whether taking the candidate would put this sequence inside itself.
	bool WouldFormCycle(const UVessaTweener* candidate) const;
	void CompactChildLists();
	void ResetChildren();

	void Restart() override;
	void Goto(float timePoint) override;
	void OnStartGetValue() override {}
	void TweenAndApplyValue(float localTime) override;
	void SetValueForIncremental() override;
	void SetOriginValueForRestart() override;
	void OnYoyoLoopEnd() override;
	void OnRestartLoopEnd() override;

private:
	// Refusals shared by every way of adding a child (bCheckTime: the time must be finite).
	bool CanAdd(const UVessaTweener* Child, float Time, bool bCheckTime) const;
	UVessaTweenerSequence* AddChildAt(UVessaTweener* Child, float Time);
	void PrepareChild(UVessaTweener* Child);
	void TurnFinishedChildren(bool bIncremental);
};
