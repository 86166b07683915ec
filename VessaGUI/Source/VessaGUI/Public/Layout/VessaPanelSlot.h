// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSAPANELSLOT_H
#define VESSAGUI_LAYOUT_VESSAPANELSLOT_H
// UVessaPanelSlot: the per-child settings a panel container reads (padding, alignment, size
// rule, grid cell, z-order, size limits, wrap flags, nudge) and a snapshot of the child's own
// rectangle from before a container drove it, so the child can get it back when it leaves the
// container, is switched away or starts to ignore layout. One class serves every container.
#include "CoreMinimal.h"
#include "Core/VessaWidgetSubObjectBehaviour.h"
#include "Core/VessaWidgetTypes.h"
#include "Layout/VessaLayoutTypes.h"
#include "Widgets/Layout/Anchors.h"

class UVessaPanelSlot : public UVessaWidgetSubObjectBehaviour
{
	UCLASS_BODY(UVessaPanelSlot, UVessaWidgetSubObjectBehaviour, VessaGUI)

public:
	void OnAttached() override { CaptureAuthoredLayout(false); }

	// The snapshot --------------------------------------------------------------------------------
	void CaptureAuthoredLayout(bool bForce);
	// A container now drives the parts flagged here.
	void SetLayoutGeometryControl(bool bX, bool bY, bool bWidth, bool bHeight);
	void ResetAuthoredGeometry();
	// Re-records only the fallback size, from the child's current size.
	void SyncAuthoredSize();
	// Puts back the captured parts the container drove; false when nothing was written.
	bool RestoreAuthoredLayout(bool bForce);
	// The size clamped by the slot's limits, the minimum applied last so it wins.
	FVector2D ApplyDesiredSizeLimits(const FVector2D& Size) const;

	bool HasAuthoredGeometry() const { return bHasAuthoredGeometry; }
	bool IsLayoutGeometryApplied() const { return bLayoutGeometryApplied; }
	uint8 GetLayoutGeometryControlMask() const { return LayoutGeometryControlMask; }
	const FVessaUIAnchorData& GetAuthoredAnchorData() const { return AuthoredAnchorData; }
	FVector2f GetAuthoredDesiredSizeFallback() const { return AuthoredDesiredSizeFallback; }

	// Widget-derived getters ---------------------------------------------------------------------
	UFUNCTION(GetAlignment, FUNC_BlueprintCallable)
	FVector2D GetAlignment() const;
	UFUNCTION(GetAnchors, FUNC_BlueprintCallable)
	FAnchors GetAnchors() const;
	UFUNCTION(GetLayout, FUNC_BlueprintCallable)
	FVessaUIAnchorData GetLayout() const;
	UFUNCTION(GetOffsets, FUNC_BlueprintCallable)
	FMargin GetOffsets() const;
	UFUNCTION(GetPosition, FUNC_BlueprintCallable)
	FVector2D GetPosition() const;
	UFUNCTION(GetSize, FUNC_BlueprintCallable)
	FVector2D GetSize() const;
	UFUNCTION(GetZOrder, FUNC_BlueprintCallable)
	int32 GetZOrder() const { return ZOrder; }
	UFUNCTION(GetLayer, FUNC_BlueprintCallable)
	int32 GetLayer() const { return ZOrder; }
	UFUNCTION(GetAutoSize, FUNC_BlueprintCallable)
	bool GetAutoSize() const { return bAutoSize; }

	const FMargin& GetPadding() const { return Padding; }
	EVessaPanelHorizontalAlignment GetHorizontalAlignment() const { return HorizontalAlignment; }
	EVessaPanelVerticalAlignment GetVerticalAlignment() const { return VerticalAlignment; }
	EVessaPanelSizeRule GetSizeRule() const { return SizeRule; }
	float GetFillWeight() const { return FillWeight; }
	int32 GetRow() const { return Row; }
	int32 GetColumn() const { return Column; }
	int32 GetRowSpan() const { return RowSpan; }
	int32 GetColumnSpan() const { return ColumnSpan; }
	FVector2D GetMinDesiredSize() const { return MinDesiredSize; }
	FVector2D GetMaxDesiredSize() const { return MaxDesiredSize; }
	bool GetFillEmptySpace() const { return bFillEmptySpace; }
	float GetFillSpanWhenLessThan() const { return FillSpanWhenLessThan; }
	bool GetNewLine() const { return bForceNewLine; }
	FVector2D GetNudge() const { return Nudge; }

	// Setters of the slot's own fields ----------------------------------------------------------
	UFUNCTION(SetPadding, FUNC_BlueprintCallable, "Value")
	void SetPadding(FMargin Value);
	UFUNCTION(SetHorizontalAlignment, FUNC_BlueprintCallable, "Value")
	void SetHorizontalAlignment(EVessaPanelHorizontalAlignment Value);
	UFUNCTION(SetVerticalAlignment, FUNC_BlueprintCallable, "Value")
	void SetVerticalAlignment(EVessaPanelVerticalAlignment Value);
	UFUNCTION(SetSizeRule, FUNC_BlueprintCallable, "Value")
	void SetSizeRule(EVessaPanelSizeRule Value);
	UFUNCTION(SetFillWeight, FUNC_BlueprintCallable, "Value")
	void SetFillWeight(float Value);
	UFUNCTION(SetRow, FUNC_BlueprintCallable, "Value")
	void SetRow(int32 Value);
	UFUNCTION(SetColumn, FUNC_BlueprintCallable, "Value")
	void SetColumn(int32 Value);
	UFUNCTION(SetRowSpan, FUNC_BlueprintCallable, "Value")
	void SetRowSpan(int32 Value);
	UFUNCTION(SetColumnSpan, FUNC_BlueprintCallable, "Value")
	void SetColumnSpan(int32 Value);
	UFUNCTION(SetZOrder, FUNC_BlueprintCallable, "Value")
	void SetZOrder(int32 Value);
	UFUNCTION(SetLayer, FUNC_BlueprintCallable, "InLayer")
	void SetLayer(int32 InLayer) { SetZOrder(InLayer); }
	UFUNCTION(SetAutoSize, FUNC_BlueprintCallable, "Value")
	void SetAutoSize(bool Value);
	UFUNCTION(SetMinDesiredSize, FUNC_BlueprintCallable, "Value")
	void SetMinDesiredSize(FVector2D Value);
	UFUNCTION(SetMaxDesiredSize, FUNC_BlueprintCallable, "Value")
	void SetMaxDesiredSize(FVector2D Value);
	UFUNCTION(SetFillEmptySpace, FUNC_BlueprintCallable, "Value")
	void SetFillEmptySpace(bool Value);
	UFUNCTION(SetFillSpanWhenLessThan, FUNC_BlueprintCallable, "Value")
	void SetFillSpanWhenLessThan(float Value);
	UFUNCTION(SetNewLine, FUNC_BlueprintCallable, "Value")
	void SetNewLine(bool Value);
	UFUNCTION(SetNudge, FUNC_BlueprintCallable, "Value")
	void SetNudge(FVector2D Value);
	UFUNCTION(NotifySlotChanged, FUNC_BlueprintCallable, "Reason")
	void NotifySlotChanged(EVessaLayoutInvalidation Reason);

	// Setters that write the child's own rectangle ----------------------------------------------
	UFUNCTION(SetAlignment, FUNC_BlueprintCallable, "InAlignment")
	void SetAlignment(FVector2D InAlignment);
	UFUNCTION(SetAnchors, FUNC_BlueprintCallable, "InAnchors")
	void SetAnchors(FAnchors InAnchors);
	UFUNCTION(SetMinimum, FUNC_BlueprintCallable, "InMinimumAnchors")
	void SetMinimum(FVector2D InMinimumAnchors);
	UFUNCTION(SetMaximum, FUNC_BlueprintCallable, "InMaximumAnchors")
	void SetMaximum(FVector2D InMaximumAnchors);
	UFUNCTION(SetLayout, FUNC_BlueprintCallable, "InLayout")
	void SetLayout(const FVessaUIAnchorData& InLayout);
	UFUNCTION(SetOffsets, FUNC_BlueprintCallable, "InOffsets")
	void SetOffsets(FMargin InOffsets);
	UFUNCTION(SetPosition, FUNC_BlueprintCallable, "InPosition")
	void SetPosition(FVector2D InPosition);
	UFUNCTION(SetSize, FUNC_BlueprintCallable, "InSize")
	void SetSize(FVector2D InSize);

protected:
	UPROPERTY(AuthoredAnchorData)
	FVessaUIAnchorData AuthoredAnchorData;
	UPROPERTY(AuthoredDesiredSizeFallback)
	FVector2f AuthoredDesiredSizeFallback = FVector2f(0.f, 0.f);
	UPROPERTY(bHasAuthoredGeometry)
	bool bHasAuthoredGeometry = false;
	UPROPERTY(bLayoutGeometryApplied)
	bool bLayoutGeometryApplied = false;
	UPROPERTY(LayoutGeometryControlMask)
	uint8 LayoutGeometryControlMask = 0;
	UPROPERTY(Padding, CPF_Edit)
	FMargin Padding;
	UPROPERTY(HorizontalAlignment, CPF_Edit)
	EVessaPanelHorizontalAlignment HorizontalAlignment = EVessaPanelHorizontalAlignment::Fill;
	UPROPERTY(VerticalAlignment, CPF_Edit)
	EVessaPanelVerticalAlignment VerticalAlignment = EVessaPanelVerticalAlignment::Fill;
	UPROPERTY(SizeRule, CPF_Edit)
	EVessaPanelSizeRule SizeRule = EVessaPanelSizeRule::Auto;
	UPROPERTY(FillWeight, CPF_Edit)
	float FillWeight = 1.f;
	UPROPERTY(Row, CPF_Edit)
	int32 Row = 0;
	UPROPERTY(Column, CPF_Edit)
	int32 Column = 0;
	UPROPERTY(RowSpan, CPF_Edit)
	int32 RowSpan = 1;
	UPROPERTY(ColumnSpan, CPF_Edit)
	int32 ColumnSpan = 1;
	UPROPERTY(ZOrder, CPF_Edit)
	int32 ZOrder = 0;
	UPROPERTY(bAutoSize, CPF_Edit)
	bool bAutoSize = false;
	UPROPERTY(MinDesiredSize, CPF_Edit)
	FVector2D MinDesiredSize = FVector2D(0, 0);
	UPROPERTY(MaxDesiredSize, CPF_Edit)
	FVector2D MaxDesiredSize = FVector2D(0, 0);
	UPROPERTY(bFillEmptySpace, CPF_Edit)
	bool bFillEmptySpace = false;
	UPROPERTY(FillSpanWhenLessThan, CPF_Edit)
	float FillSpanWhenLessThan = 0.f;
	UPROPERTY(bForceNewLine, CPF_Edit)
	bool bForceNewLine = false;
	UPROPERTY(Nudge, CPF_Edit)
	FVector2D Nudge = FVector2D(0, 0);

private:
	// Measure marks the child's parent for a full pass; Arrange re-arranges without re-measuring.
	void Invalidate(EVessaLayoutInvalidation Reason);
};

#endif
