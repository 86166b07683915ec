// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTCONTAINER_H
#define VESSAGUI_LAYOUT_VESSALAYOUTCONTAINER_H
// UVessaLayoutContainer: a layout object that takes over the rectangles of its widget's
// children. The widget core runs PerformLayout when the container is dirty; the UI manager asks
// it for animation snapshots before a layout flush and lets it play its animation after.
#include "CoreMinimal.h"
#include "Layout/VessaLayout.h"
#include "Layout/VessaLayoutAnimation.h"
#include "Layout/VessaLayoutDebugInfo.h"
#include "UObject/WeakObjectPtr.h"

class UVessaTweener;

class UVessaLayoutContainer : public UVessaLayout
{
	UCLASS_BODY(UVessaLayoutContainer, UVessaLayout, VessaGUI, CLASS_Abstract)

public:
	// All four parts of a direct child that does not ignore layout; nothing for anyone else.
	FVessaLayoutControlAnchor GetLayoutControlAnchor(UVessaWidget* Widget) const override;
	UFUNCTION(GetLayoutDebugInfo, FUNC_BlueprintCallable, "Widget", "Info")
	virtual bool GetLayoutDebugInfo(UVessaWidget* Widget, FVessaLayoutDebugInfo& Info);
	// The most children the container takes; negative for no limit.
	virtual int32 GetMaxChildren() const { return -1; }
	virtual void CollectRequiredComponentClasses(TArray<UClass*>& InOutClasses) const { (void)InOutClasses; }
	// Before the container's first layout in a flush, and after the flush.
	virtual void CaptureAnimationSnapshots();
	virtual void PlayLayoutAnimation();
	virtual void PerformLayout() {}

	void OnAttached() override;
	void OnDetached() override;
	// A child was parented while a pass ran: the container must look again.
	void OnChildArrivedDuringLayout() { InvalidateLayout(); }
	// The child's desired size under no constraints; the base answers with its current size.
	virtual FVector2D GetChildDesiredSize(UVessaWidget* Child);

	UFUNCTION(CreateNewLayoutAnimation, FUNC_BlueprintCallable, "Class")
	UVessaLayoutAnimation* CreateNewLayoutAnimation(UClass* Class);
	UFUNCTION(GetUseAnimation, FUNC_BlueprintCallable)
	bool GetUseAnimation() const { return bUseAnimation; }
	UFUNCTION(SetUseAnimation, FUNC_BlueprintCallable, "Value")
	void SetUseAnimation(bool Value) { bUseAnimation = Value; }
	UFUNCTION(SetAnimationHandler, FUNC_BlueprintCallable, "InAnimationHandler")
	void SetAnimationHandler(UVessaLayoutAnimation* InAnimationHandler) { AnimationHandler = InAnimationHandler; }
	UFUNCTION(SetLayoutAnimation, FUNC_BlueprintCallable, "Value")
	void SetLayoutAnimation(UVessaLayoutAnimation* Value) { AnimationHandler = Value; }
	UVessaLayoutAnimation* GetAnimationHandler() const { return AnimationHandler; }
	const TArray<FLayoutAnimationSnapshotData>& GetPendingSnapshots() const { return PendingSnapshots; }
	const TArray<TWeakObjectPtr<UVessaTweener>>& GetRunningTweeners() const { return RunningTweeners; }
	// Stops the running animation where it stands (or at its end with bComplete).
	void KillAnimationTweeners(bool bComplete);

protected:
	UPROPERTY(bUseAnimation, CPF_Edit)
	bool bUseAnimation = false;
	UPROPERTY(AnimationHandler, CPF_Edit | CPF_Instanced)
	TObjectPtr<UVessaLayoutAnimation> AnimationHandler;
	// The children always come from the owning widget; this list stays empty.
	UPROPERTY(Children, CPF_Transient)
	TArray<TObjectPtr<UVessaWidget>> Children;

	TArray<FLayoutAnimationSnapshotData> PendingSnapshots;
	TArray<TWeakObjectPtr<UVessaTweener>> RunningTweeners;
};

#endif
