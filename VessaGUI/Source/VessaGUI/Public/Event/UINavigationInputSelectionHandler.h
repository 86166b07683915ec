#pragma once
// UUINavigationInputSelectionHandler: lives on the highlight widget (the selection frame) and
// glides it onto the widget that key or gamepad navigation selects. Screen UI has one
// highlight per root canvas, made on the first selection from the settings' class.
#include "CoreMinimal.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaWidget.h"

class UVessaCanvas;
class UVessaTweener;

class UUINavigationInputSelectionHandler : public UVessaUIBehaviour
{
	UCLASS_BODY(UUINavigationInputSelectionHandler, UVessaUIBehaviour, VessaGUI)

public:
	// The handler serving the widget's UI, made when missing; null without one.
	static UUINavigationInputSelectionHandler* GetForWidget(UVessaWidget* Widget);
	// The same without making one.
	static UUINavigationInputSelectionHandler* FindForWidget(const UVessaWidget* Widget);
	// The handler of the highlight widget, added when it has none; prepares the widget.
	static UUINavigationInputSelectionHandler* EnsureOnWidget(UVessaWidget* Highlight);

	UFUNCTION(SelectWidget, FUNC_BlueprintCallable, "InSelected")
	virtual void SelectWidget(UVessaWidget* InSelected);
	UFUNCTION(SelectNone, FUNC_BlueprintCallable)
	virtual void SelectNone();
	UEVENT(ReceiveSelectWidget, "InSelected")
	virtual void ReceiveSelectWidget_Implementation(UVessaWidget* InSelected) { (void)InSelected; }
	UEVENT(ReceiveSelectNone)
	virtual void ReceiveSelectNone_Implementation() {}

	UVessaWidget* GetCurrentSelected() const { return CurrentSelected.Get(); }
	// The highlight's position near the target, in the new parent's space.
	static FVector ComputeHighlightPosition(const UVessaWidget* Target, const UVessaWidget* NewParent);
	static UVessaWidget* ParentHighlightNear(UVessaWidget* Highlight, UVessaWidget* Target);

	UPROPERTY(AnimDuration, CPF_Edit)
	float AnimDuration = 0.25f;
	TWeakObjectPtr<UVessaCanvas> ThisCanvas;

private:
	void KillTweens();
	void Track(UVessaTweener* Tweener);
	void FadeTo(float Opacity);

	TWeakObjectPtr<UVessaWidget> CurrentSelected;
	TArray<TWeakObjectPtr<UVessaTweener>> TweenerCollection;
};
