/*
 * Turns pointer drags and wheel steps into movement of a scroll box. Begin, drag and end share
 * bDragging, LastDragWorldPoint and DragVelocity: begin decides whether the drag is taken, each
 * step moves the content and updates the velocity, and end hands that velocity over as inertia. A
 * handler returns true to let the event go on and false to keep it. Tick advances the box's
 * physics while it is scrolling.
 */
#include "Core/Components/VessaScrollBoxInputHandler.h"
#include "Layout/VessaLayoutContainerScrollBox.h"
#include "Engine/World.h"
#include "Event/VessaPointerEventData.h"

namespace
{
// Touch fingers have ids 100 to 999; every other pointer behaves like a mouse.
bool IsTouchPointer(int32 PointerID)
{
	return PointerID >= 100 && PointerID <= 999;
}
}

UVessaLayoutContainerScrollBox* UVessaScrollBoxInputHandler::GetLiveScrollBox() const
{
	UVessaLayoutContainerScrollBox* ScrollBox = TargetLayout.Get();
	return IsValid(ScrollBox) && !ScrollBox->IsUnreachable() ? ScrollBox : nullptr;
}

bool UVessaScrollBoxInputHandler::OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData)
{
	// Cleared before the checks, so a refused begin carries no speed over either.
	DragVelocity = 0.f;
	UVessaLayoutContainerScrollBox* ScrollBox = GetLiveScrollBox();
	if (!EventData || !ScrollBox)
	{
		bDragging = false;
		return true;
	}
	if (!IsTouchPointer(EventData->PointerID))
	{
		switch (EventData->MouseButtonType)
		{
		case EVessaUIMouseButtonType::Middle:
			bDragging = false;
			return true;
		case EVessaUIMouseButtonType::Right:
			// A right-button drag needs both the option and content that can scroll; otherwise the
			// event goes on.
			if (!(ScrollBox->bAllowRightClickDragScrolling && ScrollBox->IsScrollNeeded()))
			{
				bDragging = false;
				return true;
			}
			bDragging = true;
			break;
		default:
			bDragging = true;
			break;
		}
	}
	else
	{
		bDragging = ScrollBox->bEnableTouchScrolling;
		if (!bDragging)
		{
			return true;
		}
	}
	LastDragWorldPoint = EventData->GetWorldPointInPlane();
	// Looked up again after the call on the event; if the box is gone by now, the drag still
	// counts as taken.
	if ((ScrollBox = GetLiveScrollBox()) != nullptr)
	{
		ScrollBox->SetScrollVelocity(0.f);
		ScrollBox->SetDragging(true);
	}
	return false;
}

bool UVessaScrollBoxInputHandler::OnPointerDrag_Implementation(UVessaPointerEventData* EventData)
{
	UVessaLayoutContainerScrollBox* ScrollBox = GetLiveScrollBox();
	if (!EventData || !ScrollBox || !bDragging)
	{
		return true;
	}
	const FVector Point = EventData->GetWorldPointInPlane();
	const FVector Delta = Point - LastDragWorldPoint;
	LastDragWorldPoint = Point;
	// Into the pressed widget's space as a direction: scale and rotation, no translation.
	const FTransform& ToLocal = EventData->PressWorldToLocalTransform;
	const FVector Local = ToLocal.GetRotation().RotateVector(ToLocal.GetScale3D() * Delta);
	float Amount;
	if (ScrollBox->GetOrientation() == EVessaPanelOrientation::Vertical)
	{
		Amount = static_cast<float>(Local.Z);
	}
	else
	{
		// Horizontal drags count the other way: a local Y movement of 10 gives -10, or 10 when the
		// gesture is mirrored.
		Amount = static_cast<float>(-Local.Y);
		if (ScrollBox->IsScrollGestureMirrored())
		{
			Amount = -Amount;
		}
	}
	const UWorld* World = GetWorld();
	const float DeltaTime = World ? World->GetDeltaSeconds() : 0.f;
	// Moves halfway to this step's speed, which smooths uneven frames. From 0, an Amount of 10 in
	// 0.02 seconds is a speed of 500 and stores 250; the same step again stores 375. The floor on
	// DeltaTime avoids a division by zero, also when there is no world.
	DragVelocity += 0.5f * (Amount / FMath::Max(DeltaTime, 0.0001f) - DragVelocity);
	const float Before = ScrollBox->GetOverscroll();
	ScrollBox->ApplyDragDelta(Amount);
	const float After = ScrollBox->GetOverscroll();
	// The step that removes an existing overscroll completely lets the event go on.
	if (FMath::Abs(After) > 1e-8f)
	{
		return false;
	}
	// A step without overscroll before or after it returns false too, so plain scrolling keeps the
	// event.
	return FMath::Abs(Before) > 1e-8f;
}

bool UVessaScrollBoxInputHandler::OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData)
{
	(void)EventData;
	if (!bDragging)
	{
		return true;
	}
	bDragging = false;
	if (UVessaLayoutContainerScrollBox* ScrollBox = GetLiveScrollBox())
	{
		ScrollBox->SetDragging(false);
		if (ScrollBox->bEnableInertia)
		{
			ScrollBox->SetScrollVelocity(DragVelocity);
		}
	}
	DragVelocity = 0.f;
	return false;
}

bool UVessaScrollBoxInputHandler::OnPointerScroll_Implementation(UVessaPointerEventData* EventData)
{
	UVessaLayoutContainerScrollBox* ScrollBox = GetLiveScrollBox();
	if (!EventData || !ScrollBox)
	{
		return true;
	}
	const FVector2D Axis = EventData->ScrollAxisValue;
	if ((Axis.X == 0.0 && Axis.Y == 0.0) || ScrollBox->ConsumeMouseWheel == EVessaScrollBoxConsumeMouseWheel::Never)
	{
		return true;
	}
	const float Wheel = static_cast<float>(ScrollBox->GetOrientation() == EVessaPanelOrientation::Vertical ? Axis.Y : Axis.X);
	// A positive wheel value scrolls towards the start.
	const float Direction = ScrollBox->IsScrollGestureMirrored() ? 1.f : -1.f;
	// With multiplier 1, sensitivity 20 and no mirroring, a wheel value of 1 gives -20. A negative
	// multiplier counts as 0, so it stops the wheel instead of reversing it.
	const float Amount = FMath::Max(ScrollBox->WheelScrollMultiplier, 0.f) * Direction * (Wheel * ScrollBox->ScrollSensitivity);
	// Read before scrolling, because listeners run during it and the box may be gone afterwards.
	const EVessaScrollBoxConsumeMouseWheel Consume = ScrollBox->ConsumeMouseWheel;
	bool bChanged;
	if (ScrollBox->bAnimateWheelScrolling)
	{
		const float Target = ScrollBox->GetAnimatedScrollTarget();
		// Steps add to the target rather than to the current offset, so quick wheel steps
		// accumulate while the animation is still catching up.
		ScrollBox->SetScrollOffsetAnimated(Target + Amount);
		bChanged = FMath::Abs(Target - ScrollBox->GetAnimatedScrollTarget()) > 1e-8f;
		if (bChanged)
		{
			// Listeners hear where the content is, not where it is heading.
			ScrollBox->OnUserScrolled.Broadcast(ScrollBox->GetScrollOffset());
		}
	}
	else
	{
		// A box that did not survive its own scroll counts as unchanged.
		bChanged = ScrollBox->UserScrollBy(Amount) && GetLiveScrollBox() != nullptr;
	}
	if (Consume == EVessaScrollBoxConsumeMouseWheel::Always)
	{
		return false;
	}
	return !bChanged;
}

void UVessaScrollBoxInputHandler::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	UVessaLayoutContainerScrollBox* ScrollBox = GetLiveScrollBox();
	if (ScrollBox && ScrollBox->IsScrolling())
	{
		ScrollBox->TickScrollPhysics(DeltaTime);
	}
}
