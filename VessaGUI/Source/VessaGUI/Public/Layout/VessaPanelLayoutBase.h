// The widget header comes before this file's guard: it pulls in the layout classes in the order
// they build on each other, whichever of them a file includes first.
#include "Core/VessaWidget.h"
#ifndef VESSAGUI_LAYOUT_VESSAPANELLAYOUTBASE_H
#define VESSAGUI_LAYOUT_VESSAPANELLAYOUTBASE_H
// UVessaPanelLayoutBase: the layout pass machinery every panel container shares. PerformLayout
// runs the container's ArrangeChildren with a placement batch installed, then writes the batch
// into the children in one go; measuring goes through a per-pass cache; a child whose size
// could only be guessed from its current size gets one follow-up pass, never more.
#include "CoreMinimal.h"
#include "Containers/ContainerAllocationPolicies.h"
#include "Layout/VessaLayoutContainer.h"
#include "Layout/VessaPanelSlot.h"

class UVessaPanelLayoutBase : public UVessaLayoutContainer
{
	UCLASS_BODY(UVessaPanelLayoutBase, UVessaLayoutContainer, VessaGUI, CLASS_Abstract)

public:
	// Layout pass ----------------------------------------------------------------------------------
	void PerformLayout() override;
	FVector2D GetDesiredSize(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height) override;
	FVector2D GetDesiredSize() override
	{
		return GetDesiredSize(FVessaLayoutConstraint::Unconstrained(), FVessaLayoutConstraint::Unconstrained());
	}
	FVector2D GetChildDesiredSize(UVessaWidget* Child) override;
	bool GetLayoutDebugInfo(UVessaWidget* Widget, FVessaLayoutDebugInfo& Info) override;
	void OnDetached() override;

	virtual void GetDefaultSlotAlignment(EVessaPanelHorizontalAlignment& OutHorizontal, EVessaPanelVerticalAlignment& OutVertical) const
	{
		OutHorizontal = EVessaPanelHorizontalAlignment::Fill;
		OutVertical = EVessaPanelVerticalAlignment::Fill;
	}
	// The size the container needs for its children under the constraints, padding included.
	virtual FVector2D MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
	{
		(void)Width;
		(void)Height;
		return FVector2D(0, 0);
	}
	// Axis 0 horizontal, 1 vertical.
	virtual bool ScrollsAlongAxis(int32 Axis) const
	{
		(void)Axis;
		return false;
	}
	virtual void ArrangeChildren() {}

	// Child API --------------------------------------------------------------------------------
	UFUNCTION(AddChild, FUNC_BlueprintCallable, "InChild", "InSiblingIndex=-1")
	UVessaPanelSlot* AddChild(UVessaWidget* InChild, int32 InSiblingIndex = -1);
	UFUNCTION(DestroyAllChildren, FUNC_BlueprintCallable)
	void DestroyAllChildren();
	UFUNCTION(GetAllChildren, FUNC_BlueprintCallable)
	TArray<UVessaWidget*> GetAllChildren() const;
	UFUNCTION(GetChildAt, FUNC_BlueprintCallable, "InIndex")
	UVessaWidget* GetChildAt(int32 InIndex) const;
	UFUNCTION(GetChildIndex, FUNC_BlueprintCallable, "InChild")
	int32 GetChildIndex(UVessaWidget* InChild) const;
	UFUNCTION(GetChildrenCount, FUNC_BlueprintCallable)
	int32 GetChildrenCount() const;
	UFUNCTION(HasAnyChildren, FUNC_BlueprintCallable)
	bool HasAnyChildren() const;
	UFUNCTION(HasChild, FUNC_BlueprintCallable, "InChild")
	bool HasChild(UVessaWidget* InChild) const;
	UFUNCTION(RemoveChild, FUNC_BlueprintCallable, "InChild")
	bool RemoveChild(UVessaWidget* InChild);
	UFUNCTION(RemoveChildAt, FUNC_BlueprintCallable, "InIndex")
	bool RemoveChildAt(int32 InIndex);
	UFUNCTION(ReplaceChildAt, FUNC_BlueprintCallable, "InIndex", "InContent")
	bool ReplaceChildAt(int32 InIndex, UVessaWidget* InContent);
	UFUNCTION(RequestLayoutRefresh, FUNC_BlueprintCallable)
	void RequestLayoutRefresh();

	// Shared operations of the containers --------------------------------------------------------
	TArray<UVessaWidget*> CollectLayoutChildren(bool bEnsureSlots);
	UVessaPanelSlot* EnsureSlot(UVessaWidget* Child);
	static UVessaPanelSlot* GetSlotOrDefault(const UVessaWidget* Child);
	FVector2D MeasureChild(UVessaWidget* Child, const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height);
	// Aligns the child inside an allotted rectangle of the container's layout space.
	void ArrangeChildInSlot(UVessaWidget* Child, FVector2D Position, FVector2D Size, bool bForceFill = false,
		TOptional<EVessaPanelHorizontalAlignment> HorizontalOverride = {}, TOptional<EVessaPanelVerticalAlignment> VerticalOverride = {},
		const FMargin& ExtraPadding = FMargin());
	void PlaceChild(UVessaWidget* Child, FVector2D Position, FVector2D Size);
	void SubmitPlacement(const FVessaChildPlacement& Placement);
	void ApplyPlacements(const FVessaChildPlacementBatch& Batch);
	void SortChildrenByZOrder(UVessaWidget* Widget, TArray<UVessaWidget*>& InOutChildren);
	FVector2D MeasureSelfUnconstrained();
	bool IsRightToLeft() const;
	FVector2D GetCachedDesiredSize() const { return FVector2D(CachedDesiredSize); }

	// The natural size of a widget: its rule, container, visual and children, or (−1, −1) per
	// axis when nothing knows it. A widget met twice on the way (a cycle) knows nothing.
	static FVector2D ComputeNaturalSize(UVessaWidget* Widget, const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height);

protected:
	// The owning widget when it is there and not being destroyed.
	UVessaWidget* GetLiveWidget() const;
	void SetCachedDesiredSize(const FVector2D& Size) { CachedDesiredSize = FVector2f(static_cast<float>(Size.X), static_cast<float>(Size.Y)); }
	// A short list walked by the single-content containers.
	using FShortChildList = TArray<UVessaWidget*, TInlineAllocator<16>>;

	UPROPERTY(CachedDesiredSize, CPF_Transient)
	FVector2f CachedDesiredSize = FVector2f(0.f, 0.f);

private:
	static FVector2D ComputeNaturalSizeVisited(UVessaWidget* Widget, const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height, TSet<const UVessaWidget*>& Visited);

	FVessaChildPlacementBatch* CurrentBatch = nullptr;
	bool bFollowUpPass = false;
};

#endif
