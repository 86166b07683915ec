#pragma once
// Layout objects as the widget core sees them: a container arranges a widget's children, a
// layout-self rule sizes or places the widget itself, and a panel slot carries the settings a
// panel container keeps per child. How each container measures and arranges is its own.
#include "CoreMinimal.h"
#include "Core/VessaWidgetSubObjectBehaviour.h"
#include "Core/VessaWidgetTypes.h"

class UVessaWidget;
class UVessaUIBehaviour;

class UVessaLayout : public UVessaWidgetSubObjectBehaviour
{
	UCLASS_BODY(UVessaLayout, UVessaWidgetSubObjectBehaviour, VessaGUI, CLASS_Abstract)

public:
	// Asks the next layout pass to measure and arrange again.
	virtual void MarkLayoutDirty() { bLayoutDirty = true; }
	bool IsLayoutDirty() const { return bLayoutDirty; }
	void ClearLayoutDirty() { bLayoutDirty = false; }
	virtual void OnWidgetTransformChanged() {}
	virtual void OnWidgetDimensionsChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged)
	{
		(void)bPivotChanged;
		(void)bWidthChanged;
		(void)bHeightChanged;
	}

private:
	bool bLayoutDirty = true;
};

class UVessaLayoutContainer : public UVessaLayout
{
	UCLASS_BODY(UVessaLayoutContainer, UVessaLayout, VessaGUI)

public:
	// The most children the container takes; negative for no limit.
	virtual int32 GetChildCapacity() const { return -1; }
	virtual void GetRequiredComponentClasses(TArray<UClass*>& OutClasses) const { (void)OutClasses; }
	virtual void OnChildArrivedDuringLayout() {}
	virtual FVector2D GetChildDesiredSize(UVessaWidget* Child) const;
	// Lays the children out; the base leaves them where they are.
	virtual void ArrangeChildren() { ClearLayoutDirty(); }
	// Before the container's first layout in a layout cycle of its world, and after the cycle.
	virtual void OnLayoutCycleBegin() {}
	virtual void OnLayoutCycleEnd() {}
};

class UVessaLayoutSelf : public UVessaLayout
{
	UCLASS_BODY(UVessaLayoutSelf, UVessaLayout, VessaGUI)

public:
	// True once when an apply is due; asking clears it.
	virtual bool ConsumePendingApply()
	{
		const bool bPending = IsLayoutDirty();
		ClearLayoutDirty();
		return bPending;
	}
	virtual void Apply() {}
};

// Containers that give each child a panel slot.
class UVessaPanelLayoutBase : public UVessaLayoutContainer
{
	UCLASS_BODY(UVessaPanelLayoutBase, UVessaLayoutContainer, VessaGUI)
};

class UVessaLayoutContainerScaleBox : public UVessaPanelLayoutBase
{
	UCLASS_BODY(UVessaLayoutContainerScaleBox, UVessaPanelLayoutBase, VessaGUI)

public:
	int32 GetChildCapacity() const override { return 1; }
};

UENUM(EVessaPanelHorizontalAlignment, uint8, VessaGUI, Fill, Left, Center, Right)
UENUM(EVessaPanelVerticalAlignment, uint8, VessaGUI, Fill, Top, Center, Bottom)

// What a child looked like before a panel started driving it, so it can be given back.
struct FVessaAuthoredLayout
{
	USTRUCT_BODY(FVessaAuthoredLayout, VessaGUI)

	UPROPERTY(AnchorMin)
	FVector2D AnchorMin = FVector2D(0.5, 0.5);
	UPROPERTY(AnchorMax)
	FVector2D AnchorMax = FVector2D(0.5, 0.5);
	UPROPERTY(Pivot)
	FVector2D Pivot = FVector2D(0.5, 0.5);
	UPROPERTY(AnchoredPosition)
	FVector2D AnchoredPosition = FVector2D(0, 0);
	UPROPERTY(Width)
	float Width = 100.f;
	UPROPERTY(Height)
	float Height = 100.f;
};

class UVessaPanelSlot : public UVessaWidgetSubObjectBehaviour
{
	UCLASS_BODY(UVessaPanelSlot, UVessaWidgetSubObjectBehaviour, VessaGUI)

public:
	void CaptureAuthoredLayout(bool bForce);
	void SyncAuthoredSize();
	bool RestoreAuthoredLayout(bool bFlag);
	void ForgetCapturedLayout();
	void SetHorizontalAlignment(EVessaPanelHorizontalAlignment Value);
	void SetVerticalAlignment(EVessaPanelVerticalAlignment Value);
	EVessaPanelHorizontalAlignment GetHorizontalAlignment() const { return HorizontalAlignment; }
	EVessaPanelVerticalAlignment GetVerticalAlignment() const { return VerticalAlignment; }
	bool HasCapturedLayout() const { return bCaptured; }
	const FVessaAuthoredLayout& GetAuthoredLayout() const { return Authored; }

protected:
	UPROPERTY(HorizontalAlignment, CPF_Edit)
	EVessaPanelHorizontalAlignment HorizontalAlignment = EVessaPanelHorizontalAlignment::Fill;
	UPROPERTY(VerticalAlignment, CPF_Edit)
	EVessaPanelVerticalAlignment VerticalAlignment = EVessaPanelVerticalAlignment::Fill;
	UPROPERTY(Authored)
	FVessaAuthoredLayout Authored;
	UPROPERTY(bCaptured)
	bool bCaptured = false;
};
