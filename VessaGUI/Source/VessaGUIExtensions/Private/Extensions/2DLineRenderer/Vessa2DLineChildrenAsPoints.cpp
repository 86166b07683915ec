/*
 * Draws a line through the relative positions of a widget's children. A child's transform event
 * marks the vertex positions dirty, and the next geometry update calls CalculatePoints, which
 * reads the locations again. SynchroniseSubscriptions matches the subscribed list to the present
 * children on attaching, on a size change and on recalculation.
 */
#include "Extensions/2DLineRenderer/Vessa2DLineChildrenAsPoints.h"

#include "Core/VessaWidget.h"

void UVessa2DLineChildrenAsPoints::UnsubscribeAll()
{
	for (const TWeakObjectPtr<UVessaWidget>& Weak : SubscribedChildren)
	{
		if (UVessaWidget* Child = Weak.Get())
		{
			Child->GetTransformChangedEvent().RemoveAll(this);
		}
	}
	SubscribedChildren.Reset();
}

void UVessa2DLineChildrenAsPoints::SynchroniseSubscriptions()
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		UnsubscribeAll();
		return;
	}
	// The children's order is the order of the points, and CalculatePoints reads the list right
	// after this.
	Widget->EnsureChildrenSorted();
	// Goes backwards so that RemoveAt does not shift entries still to be visited.
	for (int32 i = SubscribedChildren.Num() - 1; i >= 0; --i)
	{
		UVessaWidget* Child = SubscribedChildren[i].Get();
		if (!Child)
		{
			SubscribedChildren.RemoveAt(i);
		}
		else if (Child->GetParent() != Widget)
		{
			// A child that is going away takes its event, and this handler, with it.
			if (IsValid(Child))
			{
				Child->GetTransformChangedEvent().RemoveAll(this);
			}
			SubscribedChildren.RemoveAt(i);
		}
	}
	for (UVessaWidget* Child : Widget->GetChildren())
	{
		if (!IsValid(Child) || SubscribedChildren.Contains(TWeakObjectPtr<UVessaWidget>(Child)))
		{
			continue;
		}
		// Bound to this object so that RemoveAll(this) finds it; the Contains test above keeps a
		// child from being bound twice.
		Child->GetTransformChangedEvent().AddWeakLambda(this, [this]() { OnChildTransformChanged(); });
		SubscribedChildren.Add(Child);
	}
}

void UVessa2DLineChildrenAsPoints::OnChildTransformChanged()
{
	if (IsValid(this))
	{
		MarkVertexPositionDirty();
	}
}

void UVessa2DLineChildrenAsPoints::CalculatePoints()
{
	SynchroniseSubscriptions();
	CurrentPointArray.Reset();
	if (UVessaWidget* Widget = GetWidget())
	{
		for (UVessaWidget* Child : Widget->GetChildren())
		{
			if (Child)
			{
				const FVector Location = Child->GetRelativeLocation();
				// The line lies in the YZ plane: a child at (5, 20, 30) gives the point (20, 30).
				CurrentPointArray.Add(FVector2D(Location.Y, Location.Z));
			}
		}
	}
}

void UVessa2DLineChildrenAsPoints::OnAttached()
{
	Super::OnAttached();
	SynchroniseSubscriptions();
}

void UVessa2DLineChildrenAsPoints::OnDetached()
{
	UnsubscribeAll();
	Super::OnDetached();
}

void UVessa2DLineChildrenAsPoints::OnSizeChanged(bool bPivotChanged, bool bWidthChanged, bool bHeightChanged)
{
	Super::OnSizeChanged(bPivotChanged, bWidthChanged, bHeightChanged);
	SynchroniseSubscriptions();
	MarkVertexPositionDirty();
}
