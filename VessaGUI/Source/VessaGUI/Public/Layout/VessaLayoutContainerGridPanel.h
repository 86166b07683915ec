// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERGRIDPANEL_H
#define VESSAGUI_LAYOUT_VESSALAYOUTCONTAINERGRIDPANEL_H
// UVessaLayoutContainerGridPanel: rows and columns sized by their children's desired sizes,
// optionally replaced by fill coefficients that share the free space; children may span
// several rows and columns and are drawn in z-order.
#include "CoreMinimal.h"
#include "Layout/VessaPanelLayoutBase.h"

class UVessaLayoutContainerGridPanel : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UVessaLayoutContainerGridPanel, UVessaPanelLayoutBase, VessaGUI)

public:
	static constexpr int32 MaxTracks = 8192;

	void ArrangeChildren() override;
	FVector2D MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height) override;

	UFUNCTION(ClearFill, FUNC_BlueprintCallable)
	void ClearFill();
	UFUNCTION(SetColumnFill, FUNC_BlueprintCallable, "Value")
	void SetColumnFill(const TArray<float>& Value);
	UFUNCTION(SetRowFill, FUNC_BlueprintCallable, "Value")
	void SetRowFill(const TArray<float>& Value);
	UFUNCTION(SetColumnFillAt, FUNC_BlueprintCallable, "InColumnIndex", "InCoefficient")
	void SetColumnFillAt(int32 InColumnIndex, float InCoefficient);
	UFUNCTION(SetRowFillAt, FUNC_BlueprintCallable, "InRowIndex", "InCoefficient")
	void SetRowFillAt(int32 InRowIndex, float InCoefficient);
	UFUNCTION(SetPadding, FUNC_BlueprintCallable, "Value")
	void SetPadding(FMargin Value);
	UFUNCTION(SetSpacing, FUNC_BlueprintCallable, "Value")
	void SetSpacing(FVector2D Value);
	const TArray<float>& GetColumnFill() const { return ColumnFill; }
	const TArray<float>& GetRowFill() const { return RowFill; }

	// Spreads a child's need over the tracks it spans.
	static void DistributeTrackSize(TArray<double>& Tracks, int32 Start, int32 Span, double Needed, double Gap);
	// Desired sizes with the fill tracks given their share of the free space instead.
	static TArray<double> ResolveTrackSizes(const TArray<double>& Desired, const TArray<float>& Fill, double Available);

protected:
	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;
	UPROPERTY(Spacing, CPF_Edit)
	FVector2D Spacing = FVector2D(0, 0);
	UPROPERTY(ColumnFill, CPF_Edit)
	TArray<float> ColumnFill;
	UPROPERTY(RowFill, CPF_Edit)
	TArray<float> RowFill;

private:
	void ComputeTracks(const TArray<UVessaWidget*>& Children, TArray<double>& OutColumns, TArray<double>& OutRows);
};

#endif
