/*
 * Finds what can scroll around a widget, either a scroll box layout container or a behaviour that
 * implements the scrollable interface, and drives it. Bringing a widget into view uses
 * CollectScrollContainers, which lists containers among the ancestors from the nearest outwards.
 * Scrolling by delta, page or edge uses FindScrollTarget, which starts at the widget itself and
 * settles on one target. Both kinds of target travel in FVessaScrollTarget, filled here with one
 * kind at a time, so callers branch on which pointer is set. No state is kept between calls.
 */
#include "Library/VessaUIScrollRoutines.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIScrollable.h"
#include "Core/VessaWidget.h"
#include "Layout/VessaLayoutContainerScrollBox.h"

namespace VessaUIScroll
{
namespace VessaUIScrollRoutinesPrivate
{
// Gives null for an invalid widget as well as for one whose layout container is of another type,
// so callers need no check of their own.
UVessaLayoutContainerScrollBox* ScrollBoxOf(UVessaWidget* Widget)
{
	return IsValid(Widget) ? Cast<UVessaLayoutContainerScrollBox>(Widget->GetLayoutContainer()) : nullptr;
}

// The first valid component that implements the interface wins; later ones on the same widget are
// ignored.
IVessaUIScrollable* ScrollableOf(UVessaWidget* Widget)
{
	if (!IsValid(Widget))
	{
		return nullptr;
	}
	for (UVessaUIBehaviour* Component : Widget->GetAllComponents())
	{
		if (IVessaUIScrollable* Scrollable = IsValid(Component) ? Cast<IVessaUIScrollable>(Component) : nullptr)
		{
			return Scrollable;
		}
	}
	return nullptr;
}

bool IsVertical(const UVessaLayoutContainerScrollBox* Box)
{
	return Box->GetOrientation() == EVessaPanelOrientation::Vertical;
}

// A scrollable counts as moved past a hundredth of a unit on either axis.
bool OffsetMoved(const FVector2D& Before, const FVector2D& After)
{
	return FMath::Abs(After.X - Before.X) > 0.01 || FMath::Abs(After.Y - Before.Y) > 0.01;
}
} // namespace VessaUIScrollRoutinesPrivate

// The walk begins at the parent, so a container on Widget itself is left out. An ancestor with
// both a scroll box and a scrollable adds two entries, box first. Callers depend on the
// inner-to-outer order. Out is emptied even when Widget is invalid.
void CollectScrollContainers(UVessaWidget* Widget, TArray<FVessaScrollTarget>& Out)
{
	using namespace VessaUIScrollRoutinesPrivate;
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
		if (IVessaUIScrollable* Scrollable = ScrollableOf(Ancestor))
		{
			FVessaScrollTarget Target;
			Target.Scrollable = Scrollable;
			Out.Add(Target);
		}
	}
}

// A scroll box hides a scrollable on the same widget, unlike in CollectScrollContainers, where
// both are listed.
FVessaScrollTarget GetScrollTargetOf(UVessaWidget* Widget)
{
	using namespace VessaUIScrollRoutinesPrivate;
	FVessaScrollTarget Target;
	Target.ScrollBox = ScrollBoxOf(Widget);
	if (!Target.ScrollBox)
	{
		Target.Scrollable = ScrollableOf(Widget);
	}
	return Target;
}

FVessaScrollTarget FindScrollTarget(UVessaWidget* Widget)
{
	for (UVessaWidget* Current = Widget; IsValid(Current); Current = Current->GetParent())
	{
		// A redirect is tried before the widget's own container. If the redirect has nothing to
		// scroll, the search falls back to this widget and then its parent. The redirect's own
		// redirect and parents are not followed.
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
			// Further out, the question is no longer about the original widget but about the
			// container that holds it. With a button in a list in a page, the list is asked about
			// the button and the page about the list.
			if (UVessaWidget* Owner = Target.ScrollBox->GetWidget())
			{
				Current = Owner;
			}
		}
		else if (Target.Scrollable)
		{
			if (Target.Scrollable->CanScrollWidgetIntoView(Current))
			{
				return true;
			}
			if (UVessaWidget* Scrolled = Target.Scrollable->GetScrollWidget())
			{
				Current = Scrolled;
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
		if (UVessaLayoutContainerScrollBox* Box = Target.ScrollBox)
		{
			if (Box->ScrollWhenFocusChanges != EVessaUIScrollWhenFocusChanges::NoScroll)
			{
				const bool bAnimate = bAllowAnimation && Box->ScrollWhenFocusChanges == EVessaUIScrollWhenFocusChanges::AnimatedScroll;
				// The call stands on the right of |=, which does not short-circuit, so outer
				// containers still scroll after an inner one has moved.
				bMoved |= Box->ScrollWidgetIntoView(Current, bAnimate, EVessaUIScrollDestination::Configured, -1.f);
			}
			if (UVessaWidget* Owner = Box->GetWidget())
			{
				Current = Owner;
			}
		}
		else if (IVessaUIScrollable* Scrollable = Target.Scrollable)
		{
			const EVessaUIScrollWhenFocusChanges Mode = Scrollable->GetScrollWhenFocusChanges();
			if (Mode != EVessaUIScrollWhenFocusChanges::NoScroll)
			{
				bMoved |= Scrollable->ScrollWidgetIntoViewOnFocus(Current, bAllowAnimation && Mode == EVessaUIScrollWhenFocusChanges::AnimatedScroll);
			}
			// Runs even in NoScroll mode, after any scrolling, and receives the originally focused
			// widget rather than Current.
			Scrollable->OnDescendantFocused(Widget);
			if (UVessaWidget* Scrolled = Scrollable->GetScrollWidget())
			{
				Current = Scrolled;
			}
		}
	}
	return bMoved;
}

bool ScrollByDelta(UVessaWidget* Widget, const FKey& Key, const FVector2D& Delta)
{
	using namespace VessaUIScrollRoutinesPrivate;
	if (!IsValid(Widget))
	{
		return false;
	}
	const FVessaScrollTarget Target = FindScrollTarget(Widget);
	if (!Target.IsSet())
	{
		return false;
	}
	if (Target.Scrollable && !Target.Scrollable->IsGamepadScrollingEnabled())
	{
		return false;
	}
	const FKey ContainerKey = Target.ScrollBox ? Target.ScrollBox->AnalogMouseWheelKey : Target.Scrollable->GetAnalogMouseWheelKey();
	// A container with no valid key set accepts input from any key; otherwise the names must
	// match.
	if (ContainerKey.IsValid() && ContainerKey.GetFName() != Key.GetFName())
	{
		return false;
	}
	if (!IsValid(Widget) || (FMath::Abs(Delta.X) <= 1e-4 && FMath::Abs(Delta.Y) <= 1e-4))
	{
		return false;
	}
	if (UVessaLayoutContainerScrollBox* Box = Target.ScrollBox)
	{
		// A box uses only the delta along its orientation, so (3, 0) on a vertical box passes on
		// 0.
		return Box->ScrollBy(static_cast<float>(IsVertical(Box) ? Delta.Y : Delta.X));
	}
	const FVector2D Before = Target.Scrollable->GetScrollOffset();
	Target.Scrollable->ScrollBy(Delta);
	return OffsetMoved(Before, Target.Scrollable->GetScrollOffset());
}

bool ScrollByPage(UVessaWidget* Widget, float Pages, bool bAnimated)
{
	using namespace VessaUIScrollRoutinesPrivate;
	// Written as a negated comparison so that NaN is rejected along with zero; the size checks
	// below do the same.
	if (!IsValid(Widget) || !(FMath::Abs(Pages) > 1e-8f))
	{
		return false;
	}
	const FVessaScrollTarget Target = FindScrollTarget(Widget);
	if (IVessaUIScrollable* Scrollable = Target.Scrollable)
	{
		const UVessaWidget* Scrolled = Scrollable->GetScrollWidget();
		// This answer alone picks the axis: when it is false, the page is measured by width and
		// applied to X. bAnimated has no effect on this branch.
		const bool bVertical = Scrollable->CanScroll(false);
		const float Size = IsValid(Scrolled) ? (bVertical ? Scrolled->GetHeight() : Scrolled->GetWidth()) : 0.f;
		if (!(Size > 0.f))
		{
			return false;
		}
		const double Amount = static_cast<double>(Size) * Pages;
		const FVector2D Before = Scrollable->GetScrollOffset();
		Scrollable->ScrollBy(bVertical ? FVector2D(0.0, Amount) : FVector2D(Amount, 0.0));
		return OffsetMoved(Before, Scrollable->GetScrollOffset());
	}
	UVessaLayoutContainerScrollBox* Box = Target.ScrollBox;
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
	// Clamping first makes the comparison below see the real travel. At offset 900 with a maximum
	// of 1000, a 400 page targets 1000 and moves 100; when already at 1000, the target equals the
	// offset and the result is false.
	const float TargetOffset = FMath::Clamp(Box->GetScrollOffset() + Amount, 0.f, Box->GetMaxScrollOffset());
	if (FMath::Abs(TargetOffset - Box->GetScrollOffset()) <= 1e-8f)
	{
		return false;
	}
	Box->SetScrollOffsetAnimated(TargetOffset);
	// True here means an animation was requested, not that the offset has already changed.
	return true;
}

bool ScrollToEdge(UVessaWidget* Widget, bool bToStart)
{
	using namespace VessaUIScrollRoutinesPrivate;
	const FVessaScrollTarget Target = IsValid(Widget) ? FindScrollTarget(Widget) : FVessaScrollTarget();
	if (IVessaUIScrollable* Scrollable = Target.Scrollable)
	{
		const FVector2D Before = Scrollable->GetScrollOffset();
		Scrollable->ScrollToEdge(bToStart);
		return OffsetMoved(Before, Scrollable->GetScrollOffset());
	}
	UVessaLayoutContainerScrollBox* Box = Target.ScrollBox;
	if (!Box)
	{
		return false;
	}
	const float Before = Box->GetScrollOffset();
	Box->SetScrollOffset(bToStart ? 0.f : Box->GetMaxScrollOffset());
	// Reading the offset back means a box already at the requested edge reports false.
	return FMath::Abs(Box->GetScrollOffset() - Before) > 1e-8f;
}
}
