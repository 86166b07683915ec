// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERWIDGETSWITCHER_H
#define VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERWIDGETSWITCHER_H
// UVessaLayoutContainerWidgetSwitcher: shows exactly one of its children, chosen by index; the
// others are hidden by layout and get their authored rectangles back.
#include "CoreMinimal.h"
#include "Layout/VessaPanelLayoutBase.h"

class UVessaLayoutContainerWidgetSwitcher : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UVessaLayoutContainerWidgetSwitcher, UVessaPanelLayoutBase, VessaGUI)

public:
	void ArrangeChildren() override;
	FVector2D MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height) override;
	void OnDetached() override;

	UFUNCTION(GetActiveWidget, FUNC_BlueprintCallable)
	UVessaWidget* GetActiveWidget() const;
	UFUNCTION(GetActiveWidgetIndex, FUNC_BlueprintCallable)
	int32 GetActiveWidgetIndex() const { return ActiveWidgetIndex; }
	UFUNCTION(GetNumWidgets, FUNC_BlueprintCallable)
	int32 GetNumWidgets() const { return GetChildrenCount(); }
	UFUNCTION(GetWidgetAtIndex, FUNC_BlueprintCallable, "Index")
	UVessaWidget* GetWidgetAtIndex(int32 Index) const { return GetChildAt(Index); }
	UFUNCTION(SetActiveWidgetIndex, FUNC_BlueprintCallable, "Value")
	void SetActiveWidgetIndex(int32 Value);
	UFUNCTION(SetActiveWidget, FUNC_BlueprintCallable, "Value")
	bool SetActiveWidget(UVessaWidget* Value);
	UFUNCTION(SetPadding, FUNC_BlueprintCallable, "Value")
	void SetPadding(FMargin Value);

protected:
	UPROPERTY(ActiveWidgetIndex, CPF_Edit)
	int32 ActiveWidgetIndex = 0;
	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;

private:
	TWeakObjectPtr<UVessaWidget> ActiveChild;
};

#endif
