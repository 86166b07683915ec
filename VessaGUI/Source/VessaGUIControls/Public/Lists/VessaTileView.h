#pragma once
// UVessaTileView: the list base laid out as a grid of equal tiles. The list's orientation is the
// scrolling axis; a line holds as many tiles of TileWidth as fit across the viewport, and the
// tiles of a line share its free room by TileAlignment. Arrow keys move through the grid.
#include "Lists/VessaListViewBase.h"

UENUM(EVessaTileAlignment, uint8, VessaGUIControls, EvenlyDistributed = 0, EvenlySize = 1, EvenlyWide = 2, LeftAligned = 3, RightAligned = 4,
	CenterAligned = 5, Fill = 6)

class UVessaTileView : public UVessaListViewBase
{
	UCLASS_BODY(UVessaTileView, UVessaListViewBase, VessaGUIControls)

public:
	UVessaTileView() = default;

	void GetListStyle(FVessaListStyle& OutStyle) const override;
	int32 GetItemsPerLine() const override;
	void LayoutRow(UVessaWidget* Row, int32 DisplayIndex, const FVessaListStyle& InStyle) override;
	// The display index reached from InDisplayIndex, -1 for none. Next and Prev step by one.
	UFUNCTION(GetNavigationTarget, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InDisplayIndex", "InDirection")
	int32 GetNavigationTarget(int32 InDisplayIndex, EVessaUINavigationDirection InDirection) const override;

	// The tile style in effect: the sheet's, the sheet's under the inline overrides, or the inline one.
	void GetTileStyle(FVessaTileViewStyle& OutStyle) const;

	UFUNCTION(GetColumnCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetColumnCount() const { return GetItemsPerLine(); }
	UFUNCTION(GetRowLineCount, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	int32 GetRowLineCount() const;
	UFUNCTION(GetEntryWidth, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetEntryWidth() const;
	UFUNCTION(GetEntryHeight, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	float GetEntryHeight() const;
	// Both switch the style source to Inline, so that the size set is the size shown.
	UFUNCTION(SetEntryWidth, FUNC_BlueprintCallable, "InWidth")
	void SetEntryWidth(float InWidth);
	UFUNCTION(SetEntryHeight, FUNC_BlueprintCallable, "InHeight")
	void SetEntryHeight(float InHeight);
	UFUNCTION(GetTileAlignment, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	EVessaTileAlignment GetTileAlignment() const { return TileAlignment; }
	UFUNCTION(SetTileAlignment, FUNC_BlueprintCallable, "InAlignment")
	void SetTileAlignment(EVessaTileAlignment InAlignment);
	UFUNCTION(GetWrapHorizontalNavigation, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	bool GetWrapHorizontalNavigation() const { return bWrapHorizontalNavigation; }
	UFUNCTION(SetWrapHorizontalNavigation, FUNC_BlueprintCallable, "bInWrap")
	void SetWrapHorizontalNavigation(bool bInWrap) { bWrapHorizontalNavigation = bInWrap; }
	UFUNCTION(GetStyle, FUNC_BlueprintCallable | FUNC_BlueprintPure)
	FVessaTileViewStyle GetStyle() const { return Style; }
	UFUNCTION(SetStyle, FUNC_BlueprintCallable, "InStyle")
	void SetStyle(const FVessaTileViewStyle& InStyle);

	UPROPERTY(Style, CPF_Edit | CPF_BlueprintVisible)
	FVessaTileViewStyle Style;
	UPROPERTY(TileAlignment, CPF_Edit | CPF_BlueprintVisible)
	EVessaTileAlignment TileAlignment = EVessaTileAlignment::LeftAligned;
	UPROPERTY(bWrapHorizontalNavigation, CPF_Edit | CPF_BlueprintVisible)
	bool bWrapHorizontalNavigation = false;

private:
	int32 ItemsPerLineFor(const FVessaTileViewStyle& InStyle) const;
};
