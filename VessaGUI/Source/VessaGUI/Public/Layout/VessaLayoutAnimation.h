#pragma once
// UVessaLayoutAnimation: moves a container's children from where they were before a layout
// flush to where the flush put them. The container hands it one snapshot per child after the
// flush; it starts one tween per child and returns the tweens so the container can stop them.
// Script subclasses supply their own tweens through ReceiveOnApplyLayoutResults.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/NoExportTypes.h"
#include "UObject/WeakObjectPtr.h"

class UVessaWidget;
class UVessaTweener;
class UVessaLayoutContainer;

struct FLayoutAnimationSnapshotData
{
	USTRUCT_BODY(FLayoutAnimationSnapshotData, VessaGUI)

	UPROPERTY(Widget)
	TObjectPtr<UVessaWidget> Widget;
	// The anchored position and (width, height) before the flush.
	UPROPERTY(Position)
	FVector2D Position = FVector2D(0, 0);
	UPROPERTY(Size)
	FVector2D Size = FVector2D(0, 0);
};

class UVessaLayoutAnimation : public UObject
{
	UCLASS_BODY(UVessaLayoutAnimation, UObject, VessaGUI, CLASS_Abstract)

public:
	UVessaLayoutAnimation();

	virtual void OnApplyLayoutResults(const TArray<FLayoutAnimationSnapshotData>& Snapshots, TArray<TWeakObjectPtr<UVessaTweener>>& InOutTweeners);

	UFUNCTION(GetLayoutContainer, FUNC_BlueprintCallable)
	UVessaLayoutContainer* GetLayoutContainer();

	UEVENT(ReceiveOnApplyLayoutResults, "SnapshotDataArray")
	virtual TArray<UVessaTweener*> ReceiveOnApplyLayoutResults_Implementation(const TArray<FLayoutAnimationSnapshotData>& SnapshotDataArray)
	{
		(void)SnapshotDataArray;
		return TArray<UVessaTweener*>();
	}

	bool IsScriptClass() const { return bIsScriptClass; }

protected:
	UPROPERTY(OwnerLayoutContainer, CPF_Transient)
	TObjectPtr<UVessaLayoutContainer> OwnerLayoutContainer;

private:
	bool bIsScriptClass = false;
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Layout/VessaLayoutContainer.h"
#include "VessaTweener.h"
#include "Core/VessaWidget.h"
