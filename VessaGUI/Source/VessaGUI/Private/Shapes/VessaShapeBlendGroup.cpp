/*
 * Merges the rectangles of a widget's children into one blended shape and hands its data to a
 * single child, the target. A refresh picks the first qualifying child as target, records the
 * qualifying children in that child's rectangle, packs the records into rows and passes them on
 * through SetSharedPaint. Registration, child changes, the setters and each tick all lead to this
 * refresh, which stops early when target, rows and bounds equal the stored ones. Hit tests read
 * the stored rows, while a query for some other widget's space gathers afresh.
 */
#include "Shapes/VessaShapeBlendGroup.h"

#include "Core/VessaWidget.h"
#include "Shapes/VessaLayerStyle.h"
#include "Shapes/VessaRectBlock.h"

#include <cstring>

namespace
{
bool IsLiveShapeBlendGroup(const UObject* Object)
{
	return Object && IsValid(Object) && !Object->IsUnreachable();
}

// A child that takes part: live, active in hierarchy and drawn by a rect block.
UVessaRectBlock* QualifyingBlock(UVessaWidget* Child)
{
	if (!IsLiveShapeBlendGroup(Child) || !Child->GetWidgetActiveInHierarchy())
	{
		return nullptr;
	}
	UVessaRectBlock* Block = Cast<UVessaRectBlock>(Child->GetVisual());
	return IsLiveShapeBlendGroup(Block) ? Block : nullptr;
}

uint32 PackColor(const FColor& Color)
{
	// Alpha sits in the top byte, then red, green and blue, so opaque red packs to 0xFFFF0000.
	// DecodeColor in the blend set unpacks the same layout, so both must change together.
	return (uint32(Color.A) << 24) | (uint32(Color.R) << 16) | (uint32(Color.G) << 8) | uint32(Color.B);
}
} // namespace

UVessaShapeBlendGroup::UVessaShapeBlendGroup()
{
	SkipNativeTransformNotify(StaticClass());
}

void UVessaShapeBlendGroup::SetSmoothness(float Value)
{
	const float Clamped = FMath::Max(Value, 0.0f);
	if (Clamped < Smoothness || Clamped > Smoothness)
	{
		Smoothness = Clamped;
		Refresh();
	}
}

void UVessaShapeBlendGroup::SetBlendEnabled(bool Value)
{
	if (Value != bBlendEnabled)
	{
		bBlendEnabled = Value;
		Refresh();
	}
}

bool UVessaShapeBlendGroup::IsActive() const
{
	// Depends on the Target that Refresh last stored, unlike CanGather, which Refresh can ask
	// before any target exists.
	return bBlendEnabled && IsRegistered() && IsLiveShapeBlendGroup(Target.Get());
}

bool UVessaShapeBlendGroup::CanGather() const
{
	return bBlendEnabled && IsRegistered() && IsLiveShapeBlendGroup(GetWidget());
}

void UVessaShapeBlendGroup::Gather(const UVessaWidget* Space, TArray<FVessaShapeBlendShape>& OutShapes,
	TArray<TWeakObjectPtr<UVessaRectBlock>>* OutMembers) const
{
	UVessaWidget* Holder = GetWidget();
	if (!Space || !Holder)
	{
		return;
	}
	// Records live in Space's rectangle: X to the right, Y downwards, origin at its centre.
	const FMatrix ToSpace = Space->GetInverseRenderMatrix();
	const FVector2D SpaceCentre = Space->GetLocalSpaceCenter();
	for (UVessaWidget* Child : Holder->GetChildren())
	{
		// Qualifying children beyond the limit get no record and do not become members.
		if (OutShapes.Num() >= FVessaShapeBlendSet::MaxShapes)
		{
			break;
		}
		UVessaRectBlock* Block = QualifyingBlock(Child);
		if (!Block)
		{
			continue;
		}
		// Vectors multiply from the left, so this takes child space to world space and then into
		// Space.
		const FMatrix M = Child->GetRenderMatrix() * ToSpace;
		const FVector2D ChildCentre = Child->GetLocalSpaceCenter();
		const FVector4 P = M.TransformPosition(FVector(0.0, ChildCentre.X, ChildCentre.Y));
		FVessaShapeBlendShape& Shape = OutShapes.AddDefaulted_GetRef();
		// Local Z points up while record Y points down, hence the swapped subtraction for the
		// second component.
		Shape.Center = FVector2f(float(P.Y - SpaceCentre.X), float(SpaceCentre.Y - P.Z));
		// The axes are the child's right and down directions in record space, with scale kept in
		// their lengths. The down axis is flipped twice, so its second component stays positive:
		// an unrotated, unscaled child gives (1, 0) and (0, 1).
		Shape.AxisX = FVector2f(float(M.M[1][1]), float(-M.M[1][2]));
		Shape.AxisY = FVector2f(float(-M.M[2][1]), float(M.M[2][2]));
		Shape.HalfSize = FVector2f(Child->GetWidth() * 0.5f, Child->GetHeight() * 0.5f);
		Shape.CornerRadii = Block->GetCornerRadiusInLocalUnits();
		Shape.Operation = Block->GetShapeBlendOperation();
		Shape.Color = PackColor(Block->GetBodyColor());
		if (OutMembers)
		{
			// Added in step with OutShapes, so a member's index equals its shape index.
			// HitTestMember relies on that match.
			OutMembers->Add(Block);
		}
	}
}

void UVessaShapeBlendGroup::Refresh()
{
	UVessaRectBlock* PreviousTarget = Target.Get();
	TArray<TWeakObjectPtr<UVessaRectBlock>> NewMembers;
	TArray<FVessaShapeBlendShape> Shapes;
	UVessaRectBlock* NewTarget = nullptr;
	if (CanGather())
	{
		// Uses the same filter and child order as Gather, so the target is also the first child
		// recorded. It has to be known beforehand because its widget defines the space of the
		// records.
		for (UVessaWidget* Child : GetWidget()->GetChildren())
		{
			if (UVessaRectBlock* Block = QualifyingBlock(Child))
			{
				NewTarget = Block;
				break;
			}
		}
		if (NewTarget)
		{
			Gather(NewTarget->GetWidget(), Shapes, &NewMembers);
		}
	}
	// Blocks that dropped out of the group are detached here, while the old member list still
	// exists. Those that stay are left alone, so an unchanged group causes no repaint calls.
	for (const TWeakObjectPtr<UVessaRectBlock>& Old : Members)
	{
		UVessaRectBlock* Block = Old.Get();
		if (IsLiveShapeBlendGroup(Block) && !NewMembers.Contains(Old))
		{
			Block->SetSharedPaint(nullptr, false, nullptr, nullptr);
		}
	}
	Members = std::move(NewMembers);
	Target = NewTarget;

	const FVessaShapeBlendSet Set(Shapes);
	TArray<FVector4f> Rows;
	// Without shapes the rows stay empty instead of holding a header with a zero count, and
	// HitTestMember tests for that.
	if (Shapes.Num() > 0)
	{
		Set.PackShapeRows(Smoothness, Rows);
	}
	const FBox2f Box = Set.ComputeBounds(Smoothness);
	const FVector4f Bounds = Box.bIsValid ? FVector4f(Box.Min.X, Box.Min.Y, Box.Max.X, Box.Max.Y) : FVector4f(0.f, 0.f, 0.f, 0.f);
	// Rows are compared as bytes because a packed colour stored in a float can be a NaN pattern,
	// for instance opaque white, 0xFFFFFFFF. A float comparison would then report a change on
	// every tick.
	const bool bChanged = NewTarget != PreviousTarget || Rows.Num() != ShapeRows.Num()
		|| (Rows.Num() > 0 && std::memcmp(Rows.GetData(), ShapeRows.GetData(), size_t(Rows.Num()) * sizeof(FVector4f)) != 0)
		|| Bounds.X != ShapeBounds.X || Bounds.Y != ShapeBounds.Y || Bounds.Z != ShapeBounds.Z || Bounds.W != ShapeBounds.W;
	ShapeRows = std::move(Rows);
	ShapeBounds = Bounds;
	bHasBounds = Box.bIsValid;
	if (!bChanged)
	{
		return;
	}
	for (const TWeakObjectPtr<UVessaRectBlock>& Entry : Members)
	{
		UVessaRectBlock* Block = Entry.Get();
		if (!IsLiveShapeBlendGroup(Block))
		{
			continue;
		}
		// The target alone receives rows and bounds; the other members get the group with null
		// data.
		const bool bTarget = Block == NewTarget;
		Block->SetSharedPaint(this, bTarget, bTarget ? &ShapeRows : nullptr, bTarget && bHasBounds ? &ShapeBounds : nullptr);
	}
	NotifyLayerStyle();
}

void UVessaShapeBlendGroup::NotifyLayerStyle() const
{
	if (UVessaLayerStyle* Style = UVessaLayerStyle::FindOnWidget(GetWidget()); Style && Style->IsEnabled())
	{
		Style->NotifyEffectsChanged();
	}
}

bool UVessaShapeBlendGroup::HitTestMember(const UVessaVisual* Visual, const FVector& WorldPoint) const
{
	const UVessaRectBlock* TargetBlock = Target.Get();
	// The rounding test passes once the header counts at least one shape: a count of 1 gives 2.5,
	// rounded to 3, while 0 gives 0.5, rounded to 1, and fails.
	if (!bBlendEnabled || !IsRegistered() || !IsLiveShapeBlendGroup(TargetBlock) || ShapeRows.Num() == 0 || !(FMath::RoundToInt(2.0f * ShapeRows[0].X + 0.5f) > 1))
	{
		return false;
	}
	const int32 Member = Members.IndexOfByPredicate([Visual](const TWeakObjectPtr<UVessaRectBlock>& Entry) { return Entry.Get() == Visual; });
	const UVessaWidget* Space = TargetBlock->GetWidget();
	if (Member == INDEX_NONE || !Space)
	{
		return false;
	}
	// The point must go through the same centre shift and Y flip as the records in Gather, or it
	// would be measured in a different space.
	const FVector4 Local = Space->GetInverseRenderMatrix().TransformPosition(WorldPoint);
	const FVector2D Centre = Space->GetLocalSpaceCenter();
	int32 Owner = -1;
	const float Distance = FVessaShapeBlendSet::EvaluateDistance(ShapeRows, FVector2f(float(Local.Y - Centre.X), float(Centre.Y - Local.Z)), nullptr, &Owner);
	// A point on the edge, at distance 0, counts as a hit. Owner is the nearest shape that does
	// not subtract, so overlapping members do not both claim a point and a subtracting member
	// claims none.
	return !(Distance > 0.0f) && Owner == Member;
}

void UVessaShapeBlendGroup::GetShapeForTarget(const UVessaWidget* Widget, TArray<FVector4f>& OutRows, FVector4f* OutBounds) const
{
	// Outputs are cleared first, so each early return leaves empty rows and zero bounds.
	OutRows.Reset();
	if (OutBounds)
	{
		*OutBounds = FVector4f(0.f, 0.f, 0.f, 0.f);
	}
	if (!bBlendEnabled || !IsRegistered() || !IsLiveShapeBlendGroup(Target.Get()))
	{
		return;
	}
	TArray<FVessaShapeBlendShape> Shapes;
	// Records are rebuilt relative to Widget, since the stored rows are valid just in the target's
	// rectangle.
	Gather(Widget, Shapes, nullptr);
	if (Shapes.Num() == 0)
	{
		return;
	}
	const FVessaShapeBlendSet Set(Shapes);
	Set.PackShapeRows(Smoothness, OutRows);
	if (OutBounds)
	{
		const FBox2f Box = Set.ComputeBounds(Smoothness);
		if (Box.bIsValid)
		{
			*OutBounds = FVector4f(Box.Min.X, Box.Min.Y, Box.Max.X, Box.Max.Y);
		}
	}
}

void UVessaShapeBlendGroup::OnRegister()
{
	Super::OnRegister();
	Refresh();
}

void UVessaShapeBlendGroup::OnUnregister()
{
	for (const TWeakObjectPtr<UVessaRectBlock>& Entry : Members)
	{
		if (UVessaRectBlock* Block = Entry.Get(); IsLiveShapeBlendGroup(Block))
		{
			Block->SetSharedPaint(nullptr, false, nullptr, nullptr);
		}
	}
	Members.Reset();
	Target.Reset();
	ShapeRows.Reset();
	ShapeBounds = FVector4f(0.f, 0.f, 0.f, 0.f);
	bHasBounds = false;
	Super::OnUnregister();
	// Comes after the reset, so IsActive already returns false when the style is told.
	NotifyLayerStyle();
}

void UVessaShapeBlendGroup::OnWidgetChildAdded(UVessaWidget* Child)
{
	Super::OnWidgetChildAdded(Child);
	Refresh();
}

void UVessaShapeBlendGroup::OnWidgetChildRemoved(UVessaWidget* Child)
{
	Super::OnWidgetChildRemoved(Child);
	Refresh();
}

void UVessaShapeBlendGroup::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	// Moves, resizes, recolours and visibility changes of children have no handler here, so they
	// are picked up by gathering again each tick.
	Refresh();
}
