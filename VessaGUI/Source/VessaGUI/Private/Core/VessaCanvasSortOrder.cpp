// Sort order of canvases that draw separately (roots and nested canvases that override
// sorting). The order is stored in 16 bits; values that do not fit are never wrapped.
#include "Core/VessaCanvas.h"
#include "Core/VessaChangeStamps.h"

#include "Core/VessaGUILog.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaUIMeshComponent.h"
#include "Core/VessaWidget.h"

#include <limits>

namespace
{
constexpr int32 MinSortOrder = std::numeric_limits<int16>::min();
constexpr int32 MaxSortOrder = std::numeric_limits<int16>::max();
}

int32 UVessaCanvas::GetActualSortOrder()
{
	UVessaCanvas* Root = GetRootCanvas();
	UVessaCanvas* Current = this;
	TSet<const UVessaCanvas*> Visited;
	while (Current != Root && !Visited.Contains(Current))
	{
		Visited.Add(Current);
		UVessaCanvas* Parent = Current->ParentCanvas.Get();
		if (Current->bOverrideSorting || !IsValid(Parent))
		{
			return Current->SortOrder;
		}
		Current = Parent;
	}
	if (!Root)
	{
		return Current->SortOrder;
	}
	return Root->bOverrideSorting ? Root->SortOrder : 0;
}

void UVessaCanvas::ReportSortOrderOutOfRange(const TCHAR* Function, int32 Line)
{
	const FText Where = FText::FromString(FString::Printf(TEXT("[%s].%d"), Function, Line));
	LastSortOrderReport = FText::Format(NSLOCTEXT("VessaCanvas", "SortOrderOutOfRange",
											"{0} sortOrder out of range!\nNOTE! sortOrder value is stored with int16 type, so valid range is -32768 to 32767"),
		Where);
	UE_LOG(LogVessaGUI, Warning, TEXT("%s"), *LastSortOrderReport.ToString());
}

void UVessaCanvas::MarkRootForResort()
{
	if (!UpdateRootCanvas(false))
	{
		return;
	}
	UVessaCanvas* Root = GetRootCanvas();
	if (!Root)
	{
		return;
	}
	Root->AddDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort);
	if (Root->OwningManager && !Root->HasDirtyFlags(EVessaCanvasDirtyFlags::InResortList))
	{
		Root->AddDirtyFlags(EVessaCanvasDirtyFlags::InResortList);
		Root->OwningManager->AddCanvasToResort(Root);
	}
}

void UVessaCanvas::SetSortOrder(int32 Value, bool PropagateToChildrenCanvas)
{
	VessaGUI::NoteCanvasChange(this);
	if (Value == SortOrder)
	{
		return;
	}
	MarkRootForResort();
	AddDirtyFlags(EVessaCanvasDirtyFlags::Update);
	RequestFullUpdate();
	if (PropagateToChildrenCanvas)
	{
		// In 64 bits: a value near the int32 limits would overflow the difference. Any difference
		// that the clamp changes lies far outside the 16-bit order and is refused as such.
		const int64 Difference = int64(Value) - int64(SortOrder);
		SetSortOrderAdditionalValueRecursive(int32(FMath::Clamp<int64>(Difference, std::numeric_limits<int32>::min(), std::numeric_limits<int32>::max())));
	}
	else
	{
		if (Value < MinSortOrder || Value > MaxSortOrder)
		{
			ReportSortOrderOutOfRange(TEXT("UVessaCanvas::SetSortOrder"), __LINE__);
		}
		const int16 Old = SortOrder;
		SortOrder = static_cast<int16>(FMath::Clamp(Value, MinSortOrder, MaxSortOrder));
		if (SortOrder != Old)
		{
			NotifyVisualsOfSettingsChange();
		}
	}
	MarkRootForResort();
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(this))
	{
		// What lies on top changed for every pointer over the UI.
		Manager->BumpRevision();
	}
}

void UVessaCanvas::SetSortOrderAdditionalValueRecursive(int32 Difference)
{
	VessaGUI::NoteCanvasChange(this);
	const int64 NewValue = int64(SortOrder) + int64(Difference);
	if (NewValue < MinSortOrder || NewValue > MaxSortOrder)
	{
		ReportSortOrderOutOfRange(TEXT("UVessaCanvas::SetSortOrderAdditionalValueRecursive"), __LINE__);
		return;
	}
	if (Difference != 0)
	{
		SortOrder = static_cast<int16>(NewValue);
		NotifyVisualsOfSettingsChange();
	}
	for (const TWeakObjectPtr<UVessaCanvas>& Weak : TArray<TWeakObjectPtr<UVessaCanvas>>(ChildrenCanvasArray))
	{
		UVessaCanvas* Child = Weak.Get();
		if (IsValid(Child) && !Child->bForceRenderToTarget)
		{
			Child->SetSortOrderAdditionalValueRecursive(Difference);
		}
	}
}

void UVessaCanvas::GetSortOrderRangeRecursive(int32& Min, int32& Max)
{
	const int32 Actual = GetActualSortOrder();
	Min = FMath::Min(Min, Actual);
	Max = FMath::Max(Max, Actual);
	for (const TWeakObjectPtr<UVessaCanvas>& Weak : TArray<TWeakObjectPtr<UVessaCanvas>>(ChildrenCanvasArray))
	{
		UVessaCanvas* Child = Weak.Get();
		if (IsValid(Child) && !Child->bForceRenderToTarget)
		{
			Child->GetSortOrderRangeRecursive(Min, Max);
		}
	}
}

void UVessaCanvas::SetSortOrderToHighestOfHierarchy(bool PropagateToChildrenCanvas)
{
	VessaGUI::NoteCanvasChange(this);
	int32 Min = std::numeric_limits<int32>::max();
	int32 Max = std::numeric_limits<int32>::min();
	// The canvas counts itself, so a canvas already on top still moves one step further.
	GetSortOrderRangeRecursive(Min, Max);
	SetSortOrder(int32(FMath::Min<int64>(int64(Max) + 1, std::numeric_limits<int32>::max())), PropagateToChildrenCanvas);
}

void UVessaCanvas::SetSortOrderToLowestOfHierarchy(bool PropagateToChildrenCanvas)
{
	VessaGUI::NoteCanvasChange(this);
	int32 Min = std::numeric_limits<int32>::max();
	int32 Max = std::numeric_limits<int32>::min();
	GetSortOrderRangeRecursive(Min, Max);
	SetSortOrder(int32(FMath::Max<int64>(int64(Min) - 1, std::numeric_limits<int32>::min())), PropagateToChildrenCanvas);
}

void UVessaCanvas::SetOverrideSorting(bool Value)
{
	VessaGUI::NoteCanvasChange(this);
	if (Value == bOverrideSorting)
	{
		return;
	}
	bOverrideSorting = Value;
	UVessaCanvas* Parent = ParentCanvas.Get();
	if (IsValid(UIMesh) && IsValid(Parent))
	{
		// Drawn inline in the parent before, or from now on: either way the parent's mesh no
		// longer owns this one until its next rebuild hands the section back.
		UIMesh->ResetOwnerIfMatches(Parent->UIMesh);
	}
	MarkRootForResort();
	AddDirtyFlags(EVessaCanvasDirtyFlags::Update);
	RequestFullUpdate();
	if (IsValid(Parent))
	{
		Parent->MarkWidgetDirty(GetWidget(), true);
	}
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(this))
	{
		Manager->BumpRevision();
	}
	NotifyVisualsOfSettingsChange();
}

void UVessaCanvas::ApplyPendingResort()
{
	if (!HasDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort))
	{
		return;
	}
	if (CachedRootCanvas.Get() != this)
	{
		UpdateRootCanvas(false);
		if (CachedRootCanvas.Get() != this && !bOverrideSorting)
		{
			// Drawn inline: its order follows its parent's, which its next batch result applies.
			return;
		}
	}
	ClearDirtyFlags(EVessaCanvasDirtyFlags::NeedsResort);
	ApplySectionOrder();
}
