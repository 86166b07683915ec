#pragma once
// UVessaListView: the plain list control. It is the list base with an inline list style, which
// it resolves against the project style sheet like every other control.
#include "Lists/VessaListViewBase.h"

class UVessaListView : public UVessaListViewBase
{
	UCLASS_BODY(UVessaListView, UVessaListViewBase, VessaGUIControls)

public:
	UVessaListView() = default;

	void GetListStyle(FVessaListStyle& OutStyle) const override;

	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaListStyle GetStyle() const { return Style; }
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaListStyle& InStyle);

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaListStyle Style;
};
