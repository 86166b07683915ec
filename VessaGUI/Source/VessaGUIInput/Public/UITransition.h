#pragma once
// UUITransition: a component for state transitions written in script. The script starts its
// tweens and hands them over, so that StopTransition can stop them all at once.
#include "CoreMinimal.h"
#include "Containers/Set.h"
#include "Core/VessaUIBehaviour.h"
#include "VessaTweener.h"

class UVessaTweener;

class UUITransition : public UVessaUIBehaviour
{
	UCLASS_BODY(UUITransition, UVessaUIBehaviour, VessaGUIInput, CLASS_Abstract)

public:
	UUITransition();

	// Kills every collected tween that still runs, without completing it, then forgets them.
	UFUNCTION(StopTransition, FUNC_BlueprintCallable)
	virtual void StopTransition();
	UFUNCTION(CollectTweener, FUNC_BlueprintCallable, "InItem")
	virtual void CollectTweener(UVessaTweener* InItem);
	UFUNCTION(CollectTweeners, FUNC_BlueprintCallable, "InItems")
	virtual void CollectTweeners(const TSet<UVessaTweener*>& InItems);

	UPROPERTY(TweenerCollection, CPF_Edit | CPF_EditConst | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	TArray<TObjectPtr<UVessaTweener>> TweenerCollection;
};
