/*
 * Scrolls the children of a widget along one axis and runs the motion after a gesture.
 * ArrangeChildren measures the content and sets the scroll limit; SetScrollOffset clamps to that
 * limit and asks for a new layout when the offset really moves. Drags enter through
 * ApplyDragDelta, which turns what the ends refuse into Overscroll. TickScrollPhysics then
 * advances, in this order of precedence, a running animation, inertia, or the return from
 * overscroll.
 */
#include "Core/Layout/VessaLayoutContainerScrollBox.h"
#include "Core/Components/VessaScrollBoxInputHandler.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "VessaTweenEase.h"

#include <cfloat>

namespace
{
// NaN and infinity become 0 and the rest is held within 1e9 either way, so a bad input cannot
// stick in the scroll state.
float SanitizeLength(float Value)
{
	return FMath::IsFinite(Value) ? FMath::Clamp(Value, -1e9f, 1e9f) : 0.f;
}

float SignOf(float Value)
{
	return Value > 0.f ? 1.f : (Value < 0.f ? -1.f : 0.f);
}
}

float UVessaLayoutContainerScrollBox::AxisLength(const UVessaWidget* Widget) const
{
	return Orientation == EVessaPanelOrientation::Vertical ? Widget->GetHeight() : Widget->GetWidth();
}

void UVessaLayoutContainerScrollBox::OnWidgetStarted()
{
	UVessaWidget* Widget = GetWidget();
	const UWorld* World = Widget ? Widget->GetWorld() : nullptr;
	if (!IsValid(Widget) || !World || !World->IsGameWorld())
	{
		return;
	}
	if (!InputHandler.IsValid())
	{
		// A handler already on the widget is taken over rather than doubled; OnWidgetStopped
		// destroys it in either case.
		UVessaScrollBoxInputHandler* Handler = Widget->GetComponent<UVessaScrollBoxInputHandler>();
		if (!Handler)
		{
			Handler = Widget->AddComponent<UVessaScrollBoxInputHandler>();
		}
		if (Handler)
		{
			Handler->TargetLayout = this;
			InputHandler = Handler;
		}
	}
}

void UVessaLayoutContainerScrollBox::OnWidgetStopped()
{
	if (UVessaScrollBoxInputHandler* Handler = InputHandler.Get())
	{
		Handler->DestroyComponent();
	}
	InputHandler.Reset();
}

// Sums the lengths of the children that take part in layout. Three children of 50 with a gap of 10
// in a viewport of 100 give 170 of content and a limit of 70; each pad flag adds another 100 to
// both.
void UVessaLayoutContainerScrollBox::ArrangeChildren()
{
	ClearLayoutDirty();
	UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget))
	{
		return;
	}
	const bool bVertical = Orientation == EVessaPanelOrientation::Vertical;
	const float PaddingAlong = bVertical ? Padding.Top + Padding.Bottom : Padding.Left + Padding.Right;
	ViewportLength = FMath::Max(0.f, AxisLength(Widget) - PaddingAlong);
	const float Gap = FMath::Max(SanitizeLength(Spacing), 0.f);
	float Content = 0.f;
	int32 Count = 0;
	for (UVessaWidget* Child : Widget->GetChildren())
	{
		if (IsValid(Child) && !Child->GetIgnoreLayout() && Child->GetVisibility() != EVessaWidgetVisibility::Collapsed)
		{
			Content += FMath::Max(AxisLength(Child), 0.f);
			++Count;
		}
	}
	Content += Count > 1 ? Gap * static_cast<float>(Count - 1) : 0.f;
	Content += (bBackPadScrolling ? ViewportLength : 0.f) + (bFrontPadScrolling ? ViewportLength : 0.f);
	ContentLength = Content;
	MaxScrollOffset = FMath::Max(0.f, ContentLength - ViewportLength);
	if (!bExtentValid)
	{
		// An offset written before the first layout (by an asset, say) is applied now.
		RequestedOffset = FMath::Max(SanitizeLength(ScrollOffset), 0.f);
		bExtentValid = true;
	}
	// Clamps the offset asked for, not the current one: a request of 300 shows as 100 while the
	// limit is 100, and as 300 again once the limit allows it.
	ScrollOffset = FMath::Clamp(RequestedOffset, 0.f, MaxScrollOffset);
	if (MaxScrollOffset <= 1e-4f && Overscroll != 0.f)
	{
		Overscroll = 0.f;
		Velocity = 0.f;
	}
}

void UVessaLayoutContainerScrollBox::RequestRelayout()
{
	MarkLayoutDirty();
	UVessaWidget* Widget = GetWidget();
	if (IsValid(Widget))
	{
		if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(Widget->GetWorld()))
		{
			Manager->AddPendingWidget(Widget);
		}
	}
}

void UVessaLayoutContainerScrollBox::SetScrollOffset(float Value)
{
	// Before the first layout the limit is unknown, so only negative values are cut off.
	const float Limit = bExtentValid ? MaxScrollOffset : FLT_MAX;
	const float Wanted = FMath::Max(SanitizeLength(Value), 0.f);
	// The offset asked for survives content changes: a list that grows back restores it.
	RequestedOffset = Wanted;
	const float NewOffset = FMath::Min(Wanted, Limit);
	if (FMath::Abs(ScrollOffset - NewOffset) > 1e-8f)
	{
		ScrollOffset = NewOffset;
		RequestRelayout();
	}
}

// Starts from the visible offset, so it replaces a larger request kept from before the content
// shrank. Returns false when an end stops the whole move.
bool UVessaLayoutContainerScrollBox::ScrollBy(float Delta)
{
	const float Before = ScrollOffset;
	SetScrollOffset(ScrollOffset + Delta);
	return FMath::Abs(ScrollOffset - Before) > 1e-8f;
}

bool UVessaLayoutContainerScrollBox::UserScrollBy(float Delta)
{
	const bool bMoved = ScrollBy(Delta);
	if (bMoved)
	{
		OnUserScrolled.Broadcast(ScrollOffset);
	}
	return bMoved;
}

// Only records start and target; TickScrollPhysics does the moving. A target within 0.05 is
// applied at once.
void UVessaLayoutContainerScrollBox::SetScrollOffsetAnimated(float Value)
{
	const float Limit = bExtentValid ? MaxScrollOffset : FLT_MAX;
	const float Target = FMath::Max(FMath::Min(SanitizeLength(Value), Limit), 0.f);
	if (FMath::Abs(Target - ScrollOffset) <= 0.05f)
	{
		bAnimating = false;
		SetScrollOffset(Target);
		return;
	}
	AnimationTarget = Target;
	Velocity = 0.f;
	AnimationElapsed = 0.f;
	AnimationStart = ScrollOffset;
	bAnimating = true;
}

void UVessaLayoutContainerScrollBox::SetScrollVelocity(float Value)
{
	Velocity = SanitizeLength(Value);
}

void UVessaLayoutContainerScrollBox::StopScrolling()
{
	const bool bHadOverscroll = Overscroll != 0.f;
	Velocity = 0.f;
	Overscroll = 0.f;
	bAnimating = false;
	// The offset itself did not change, so SetScrollOffset would not have asked for this layout.
	if (bHadOverscroll)
	{
		RequestRelayout();
	}
}

bool UVessaLayoutContainerScrollBox::IsScrolling() const
{
	return bAnimating || FMath::Abs(Velocity) > 1e-8f || FMath::Abs(Overscroll) > 1e-8f;
}

bool UVessaLayoutContainerScrollBox::IsScrollGestureMirrored() const
{
	const UVessaWidget* Widget = GetWidget();
	return Orientation == EVessaPanelOrientation::Horizontal && IsValid(Widget)
		&& Widget->GetResolvedFlowDirection() == EVessaFlowDirection::RightToLeft;
}

void UVessaLayoutContainerScrollBox::ApplyDragDelta(float InDelta)
{
	const float Delta = SanitizeLength(InDelta);
	if (FMath::Abs(Delta) <= 1e-8f)
	{
		return;
	}
	bAnimating = false;
	if (!bAllowOverscroll || OverscrollLimit <= 1e-4f || !bExtentValid || MaxScrollOffset <= 1e-4f)
	{
		UserScrollBy(Delta);
		return;
	}
	const float Limit = FMath::Max(OverscrollLimit, 1e-4f);
	// Up to half a unit of overscroll counts as none and is dropped below.
	if (FMath::Abs(Overscroll) > 0.5f)
	{
		// Overscroll is positive past the far end and negative past the start. If the offset no
		// longer rests at that end, the stretch is stale.
		const bool bStaleEnd = Overscroll > 0.f && ScrollOffset < MaxScrollOffset - 1e-4f;
		const bool bStaleStart = Overscroll < 0.f && ScrollOffset > 1e-4f;
		if (bStaleEnd || bStaleStart)
		{
			Overscroll = 0.f;
		}
		else
		{
			// Pulling further out gets harder near the limit, pulling back does not. With a limit
			// of 100 and an overscroll of 50, a delta of 20 gives 60 and a delta of -20 gives 30.
			const float Resistance = FMath::Clamp(1.f - FMath::Abs(Overscroll) / Limit, 0.f, 1.f);
			const float New = SignOf(Delta) != SignOf(Overscroll) ? Overscroll + Delta : Overscroll + Resistance * Delta;
			if (FMath::Abs(New) > 1e-8f && SignOf(New) != SignOf(Overscroll))
			{
				// Dragged back through the end: the rest scrolls the content.
				Overscroll = 0.f;
				UserScrollBy(New);
			}
			else
			{
				Overscroll = FMath::Clamp(New, -Limit, Limit);
			}
			RequestRelayout();
			return;
		}
	}
	if (FMath::Abs(Overscroll) > 1e-8f)
	{
		Overscroll = 0.f;
	}
	const float Before = ScrollOffset;
	UserScrollBy(Delta);
	// The part the end refused: at offset 95 of 100 a delta of 20 moves 5 and leaves an overscroll
	// of 15.
	const float Rest = Delta - (ScrollOffset - Before);
	if (FMath::Abs(Rest) > 0.5f)
	{
		Overscroll = FMath::Clamp(Rest, -Limit, Limit);
		RequestRelayout();
	}
}

void UVessaLayoutContainerScrollBox::TickScrollPhysics(float DeltaTime)
{
	if (DeltaTime <= 0.f || bDragging)
	{
		return;
	}
	if (bAnimating)
	{
		if (ScrollAnimationMode == EVessaScrollAnimationMode::EaseCurve)
		{
			AnimationElapsed += DeltaTime;
			const float Duration = FMath::Max(ScrollAnimationDuration, 1e-4f);
			const float T = FMath::Min(AnimationElapsed, Duration);
			const FVessaEaseFunction Ease = MakeEaseFunction(ScrollAnimationEase);
			const float Change = AnimationTarget - AnimationStart;
			SetScrollOffset(Ease ? Ease(Change, AnimationStart, T, Duration) : AnimationStart + (T / Duration) * Change);
			if (AnimationElapsed >= Duration)
			{
				SetScrollOffset(AnimationTarget);
				bAnimating = false;
			}
		}
		else
		{
			const float Speed = ScrollAnimationInterpolationSpeed;
			const float Diff = AnimationTarget - ScrollOffset;
			// Covers a share of the remaining distance: speed 10 and a step of 0.02 s give 20
			// percent. A speed of zero or less jumps to the target.
			const float Next = Speed > 0.f && Diff * Diff >= 1e-8f ? ScrollOffset + FMath::Clamp(Speed * DeltaTime, 0.f, 1.f) * Diff : AnimationTarget;
			SetScrollOffset(Next);
			if (FMath::Abs(ScrollOffset - AnimationTarget) <= 0.05f)
			{
				SetScrollOffset(AnimationTarget);
				bAnimating = false;
			}
		}
		return;
	}
	if (FMath::Abs(Overscroll) <= 1e-8f)
	{
		if (bEnableInertia && FMath::Abs(Velocity) > 1e-8f)
		{
			// Clamping the share to 1 keeps a long frame from reversing the velocity. A rate of
			// 0.1 over 0.02 s takes 10 percent off, so 1000 becomes 900 and the step is 18.
			Velocity -= FMath::Clamp(DecelerationRate * 50.f * DeltaTime, 0.f, 1.f) * Velocity;
			if (FMath::Abs(Velocity) > 1e-8f)
			{
				const float Step = Velocity * DeltaTime;
				const float Before = ScrollOffset;
				ScrollBy(Step);
				const float Rest = Step - (ScrollOffset - Before);
				if (FMath::Abs(Rest) > 0.5f)
				{
					// Hit an end.
					if (bAllowOverscroll && OverscrollLimit > 1e-4f && bExtentValid && MaxScrollOffset > 1e-4f)
					{
						// Velocity is kept, so the next tick enters the overscroll branch with
						// matching signs and brakes there.
						Overscroll = Rest;
					}
					else
					{
						Velocity = 0.f;
					}
				}
				RequestRelayout();
				return;
			}
		}
		Velocity = 0.f;
		return;
	}
	if (FMath::Abs(Velocity) > 1e-8f && SignOf(Velocity) == SignOf(Overscroll))
	{
		// Braking grows with the stretch: velocity 1000, overscroll 10 and 0.01 s give 950, then
		// an overscroll of 19.5. Once the velocity changes sign, the other branch takes over.
		Velocity -= SignOf(Velocity) * 500.f * FMath::Abs(Overscroll) * DeltaTime;
		Overscroll += Velocity * DeltaTime;
	}
	else
	{
		Velocity = 0.f;
		// Eases back by a share of what is left, which alone would not reach zero, hence the
		// cut-off at 0.1.
		Overscroll -= FMath::Clamp(10.f * DeltaTime, 0.f, 1.f) * Overscroll;
		if (FMath::Abs(Overscroll) < 0.1f)
		{
			Overscroll = 0.f;
		}
	}
	RequestRelayout();
}
