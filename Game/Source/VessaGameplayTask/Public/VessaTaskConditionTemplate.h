#pragma once
// One completion condition of a task: a count from 0 up to CompletedCount. Every change of
// the count is announced and tells the owning task, which completes itself when its
// conditions are complete.
#include "VessaTaskTypes.h"

class VESSAGAMEPLAYTASK_API UVessaTaskConditionTemplate : public UObject
{
	UCLASS_BODY(UVessaTaskConditionTemplate, UObject, VessaGameplayTask, CLASS_Abstract | CLASS_EditInlineNew)

public:
	UPROPERTY(ConditionDisplayName, CPF_Edit)
	FText ConditionDisplayName = FText::FromString(TEXT("New Condition"));
	UPROPERTY(ConditionDesc, CPF_Edit)
	FText ConditionDesc = FText::FromString(TEXT("This is a new condition."));
	UPROPERTY(Count, CPF_Edit)
	int32 Count = 0;
	UPROPERTY(CompletedCount, CPF_Edit)
	int32 CompletedCount = 1;
	UPROPERTY(bTaskMustBeCompleted, CPF_Edit)
	bool bTaskMustBeCompleted = false;
	UPROPERTY(OwnerTask, CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TObjectPtr<UVessaTask> OwnerTask;
	UPROPERTY(OnConditionUpdate)
	FTaskConditionNumDelegate OnConditionUpdate;

	UFUNCTION(GetCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetCount() const { return Count; }
	UFUNCTION(GetCompletedCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetCompletedCount() const { return CompletedCount; }
	UFUNCTION(MustTaskBeCompleted, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool MustTaskBeCompleted() const { return bTaskMustBeCompleted; }
	UFUNCTION(IsCompleted, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool IsCompleted() const { return Count >= CompletedCount; }

	// Scripts may ask this; the system's own completion checks use IsCompleted.
	UEVENT(BP_CompletedCondition)
	virtual bool BP_CompletedCondition_Implementation() { return IsCompleted(); }

	UFUNCTION(InitializeCondition, FUNC_BlueprintCallable, "InTask")
	void InitializeCondition(UVessaTask* InTask) { OwnerTask = InTask; }
	UFUNCTION(Update, FUNC_BlueprintCallable)
	void Update();
	UFUNCTION(SetCount, FUNC_BlueprintCallable, "InValue")
	void SetCount(int32 InValue);
	UFUNCTION(SetCompletedCount, FUNC_BlueprintCallable, "InValue")
	void SetCompletedCount(int32 InValue);
	UFUNCTION(Reset, FUNC_BlueprintCallable)
	void Reset();

	// Stores the value clamped to [0, CompletedCount] (the upper bound first) and runs the
	// progress notification.
	void StoreCount(int32 InValue);

	// Container operations.
	// Complete conditions, or -1 as soon as a required one is incomplete.
	static int32 ConditionCompletedCount(const FVessaTaskConditionContainer& Container);
	static bool IsConditionsCompleted(const FVessaTaskConditionContainer& Container);
	static UVessaTaskConditionTemplate* GetConditionByName(const FVessaTaskConditionContainer& Container, FName InConditionName);
	static bool UpdateConditionByName(FVessaTaskConditionContainer& Container, FName InConditionName);
	static void ResetConditionContainer(FVessaTaskConditionContainer& Container);
	static TArray<UVessaTaskConditionTemplate*> GetConditions(const FVessaTaskConditionContainer& Container);

private:
	void NotifyProgress();
};
