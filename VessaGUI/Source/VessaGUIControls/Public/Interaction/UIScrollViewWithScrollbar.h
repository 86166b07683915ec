#pragma once
// UUIScrollViewWithScrollbar: a scroll view that drives one scrollbar per axis (its size is the
// visible share, its value the progress) and follows the bars when the player moves them. An
// AutoHide bar is hidden while the content fits.
#include "CoreMinimal.h"
#include "Delegates/IDelegateInstance.h"
#include "Interaction/UIScrollView.h"
#include "UObject/WeakObjectPtr.h"

class UUIScrollbar;

UENUM(EVessaUIScrollViewScrollbarVisibility, uint8, VessaGUIControls, Permanent, AutoHide)

class UUIScrollViewWithScrollbar : public UUIScrollView
{
	UCLASS_BODY(UUIScrollViewWithScrollbar, UUIScrollView, VessaGUIControls)

public:
	void UpdateHorizontalRange() override;
	void UpdateVerticalRange() override;
	bool CanDragWidget(UVessaWidget* Widget) const override;
	void UpdateProgress(bool bNotify) override;
	void OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged) override;

	UFUNCTION(GetViewport, FUNC_BlueprintCallable)
	UVessaWidget* GetViewport() const { return Viewport.Get(); }
	UFUNCTION(GetHorizontalScrollbar, FUNC_BlueprintCallable)
	UUIScrollbar* GetHorizontalScrollbar() const { return HorizontalScrollbar.Get(); }
	UFUNCTION(GetVerticalScrollbar, FUNC_BlueprintCallable)
	UUIScrollbar* GetVerticalScrollbar() const { return VerticalScrollbar.Get(); }
	UFUNCTION(GetHorizontalScrollbarVisibility, FUNC_BlueprintCallable)
	EVessaUIScrollViewScrollbarVisibility GetHorizontalScrollbarVisibility() const { return HorizontalScrollbarVisibility; }
	UFUNCTION(GetVerticalScrollbarVisibility, FUNC_BlueprintCallable)
	EVessaUIScrollViewScrollbarVisibility GetVerticalScrollbarVisibility() const { return VerticalScrollbarVisibility; }
	UFUNCTION(SetHorizontalScrollbarVisibility, FUNC_BlueprintCallable, "Value")
	void SetHorizontalScrollbarVisibility(EVessaUIScrollViewScrollbarVisibility Value);
	UFUNCTION(SetVerticalScrollbarVisibility, FUNC_BlueprintCallable, "Value")
	void SetVerticalScrollbarVisibility(EVessaUIScrollViewScrollbarVisibility Value);

	// Subscribes to the bars of the enabled axes not bound yet; true when every enabled axis has
	// a bar.
	bool EnsureScrollbarBindings();

	UPROPERTY(Viewport, CPF_Edit)
	TWeakObjectPtr<UVessaWidget> Viewport;
	UPROPERTY(HorizontalScrollbar, CPF_Edit)
	TWeakObjectPtr<UUIScrollbar> HorizontalScrollbar;
	UPROPERTY(HorizontalScrollbarVisibility, CPF_Edit)
	EVessaUIScrollViewScrollbarVisibility HorizontalScrollbarVisibility = EVessaUIScrollViewScrollbarVisibility::AutoHide;
	UPROPERTY(VerticalScrollbar, CPF_Edit)
	TWeakObjectPtr<UUIScrollbar> VerticalScrollbar;
	UPROPERTY(VerticalScrollbarVisibility, CPF_Edit)
	EVessaUIScrollViewScrollbarVisibility VerticalScrollbarVisibility = EVessaUIScrollViewScrollbarVisibility::AutoHide;
	UPROPERTY(HorizontalScrollbarWidget, CPF_Transient)
	TWeakObjectPtr<UVessaWidget> HorizontalScrollbarWidget;
	UPROPERTY(VerticalScrollbarWidget, CPF_Transient)
	TWeakObjectPtr<UVessaWidget> VerticalScrollbarWidget;

private:
	bool BindAxis(bool bHorizontalAxis);
	void OnBarValueChanged(bool bHorizontalAxis, float Value);
	// Shows or hides the axis's bar and gives it the visible share and the progress.
	void SyncBar(bool bHorizontalAxis);

	FDelegateHandle HorizontalBarHandle;
	FDelegateHandle VerticalBarHandle;
};

#include "Interaction/UIScrollbar.h"
