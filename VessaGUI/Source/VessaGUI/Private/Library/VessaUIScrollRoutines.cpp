#include "Library/VessaUIScrollRoutines.h"
#include "Core/VessaWidget.h"
#include "Layout/VessaLayoutContainerScrollBox.h"

namespace VessaUIScroll
{
namespace
{
UVessaLayoutContainerScrollBox* ScrollBoxOf(UVessaWidget* Widget)
{
	return IsValid(Widget) ? Cast<UVessaLayoutContainerScrollBox>(Widget->GetLayoutContainer()) : nullptr;
}

bool IsVertical(const UVessaLayoutContainerScrollBox* Box)
{
	return Box->GetOrientation() == EVessaPanelOrientation::Vertical;
}
}

void CollectScrollContainers(UVessaWidget* Widget, TArray<FVessaScrollTarget>& Out)
{
	Out.Reset();
	if (!IsValid(Widget))
	{
		return;
	}
	for (UVessaWidget* Ancestor = Widget->GetParent(); Ancestor; Ancestor = Ancestor->GetParent())
	{
		if (!IsValid(Ancestor))
		{
			break;
		}
		if (UVessaLayoutContainerScrollBox* Box = ScrollBoxOf(Ancestor))
		{
			FVessaScrollTarget Target;
			Target.ScrollBox = Box;
			Out.Add(Target);
		}
	}
}

FVessaScrollTarget GetScrollTargetOf(UVessaWidget* Widget)
{
	FVessaScrollTarget Target;
	Target.ScrollBox = ScrollBoxOf(Widget);
	return Target;
}

FVessaScrollTarget FindScrollTarget(UVessaWidget* Widget)
{
	for (UVessaWidget* Current = Widget; IsValid(Current); Current = Current->GetParent())
	{
		UVessaWidget* Delegate = Current->GetScrollableRedirect();
		if (IsValid(Delegate) && Delegate != Current)
		{
			const FVessaScrollTarget Redirected = GetScrollTargetOf(Delegate);
			if (Redirected.IsSet())
			{
				return Redirected;
			}
		}
		const FVessaScrollTarget Own = GetScrollTargetOf(Current);
		if (Own.IsSet())
		{
			return Own;
		}
	}
	return FVessaScrollTarget();
}

bool CanScrollIntoView(UVessaWidget* Widget)
{
	TArray<FVessaScrollTarget> Containers;
	CollectScrollContainers(Widget, Containers);
	UVessaWidget* Current = Widget;
	for (const FVessaScrollTarget& Target : Containers)
	{
		if (Target.ScrollBox)
		{
			if (Target.ScrollBox->CanScrollWidgetIntoView(Current))
			{
				return true;
			}
			if (UVessaWidget* Owner = Target.ScrollBox->GetWidget())
			{
				Current = Owner;
			}
		}
	}
	return false;
}

bool ScrollFocusedIntoView(UVessaWidget* Widget, bool bAllowAnimation)
{
	TArray<FVessaScrollTarget> Containers;
	CollectScrollContainers(Widget, Containers);
	UVessaWidget* Current = Widget;
	bool bMoved = false;
	for (const FVessaScrollTarget& Target : Containers)
	{
		UVessaLayoutContainerScrollBox* Box = Target.ScrollBox;
		if (!Box)
		{
			continue;
		}
		if (Box->ScrollWhenFocusChanges != EVessaUIScrollWhenFocusChanges::NoScroll)
		{
			const bool bAnimate = bAllowAnimation && Box->ScrollWhenFocusChanges == EVessaUIScrollWhenFocusChanges::AnimatedScroll;
			bMoved |= Box->ScrollWidgetIntoView(Current, bAnimate, EVessaUIScrollDestination::Configured, -1.f);
		}
		if (UVessaWidget* Owner = Box->GetWidget())
		{
			Current = Owner;
		}
	}
	return bMoved;
}

bool ScrollByDelta(UVessaWidget* Widget, const FKey& Key, const FVector2D& Delta)
{
	if (!IsValid(Widget))
	{
		return false;
	}
	const FVessaScrollTarget Target = FindScrollTarget(Widget);
	UVessaLayoutContainerScrollBox* Box = Target.ScrollBox;
	if (!Box)
	{
		return false;
	}
	if (Box->AnalogMouseWheelKey.IsValid() && Box->AnalogMouseWheelKey.GetFName() != Key.GetFName())
	{
		return false;
	}
	if (FMath::Abs(Delta.X) <= 1e-4 && FMath::Abs(Delta.Y) <= 1e-4)
	{
		return false;
	}
	return Box->ScrollBy(static_cast<float>(IsVertical(Box) ? Delta.Y : Delta.X));
}

bool ScrollByPage(UVessaWidget* Widget, float Pages, bool bAnimated)
{
	if (!IsValid(Widget) || !(FMath::Abs(Pages) > 1e-8f))
	{
		return false;
	}
	UVessaLayoutContainerScrollBox* Box = FindScrollTarget(Widget).ScrollBox;
	UVessaWidget* Owner = Box ? Box->GetWidget() : nullptr;
	if (!IsValid(Owner))
	{
		return false;
	}
	const float Size = IsVertical(Box) ? Owner->GetHeight() : Owner->GetWidth();
	if (!(Size > 0.f))
	{
		return false;
	}
	const float Amount = Size * Pages;
	if (!bAnimated)
	{
		return Box->ScrollBy(Amount);
	}
	const float TargetOffset = FMath::Clamp(Box->GetScrollOffset() + Amount, 0.f, Box->GetMaxScrollOffset());
	if (FMath::Abs(TargetOffset - Box->GetScrollOffset()) <= 1e-8f)
	{
		return false;
	}
	Box->SetScrollOffsetAnimated(TargetOffset);
	return true;
}

bool ScrollToEdge(UVessaWidget* Widget, bool bToStart)
{
	UVessaLayoutContainerScrollBox* Box = IsValid(Widget) ? FindScrollTarget(Widget).ScrollBox : nullptr;
	if (!Box)
	{
		return false;
	}
	const float Before = Box->GetScrollOffset();
	Box->SetScrollOffset(bToStart ? 0.f : Box->GetMaxScrollOffset());
	return FMath::Abs(Box->GetScrollOffset() - Before) > 1e-8f;
}
}
