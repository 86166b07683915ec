/*
 * Leans and scales a widget after a pointer or a set tilt, with a damped spring on each axis and
 * on the scale. On a tick FindTarget gives the goal, UpdateTilt moves the springs and
 * ApplyToWidget writes the result as render rotation and scale. AppliedOffset and AppliedScale
 * hold this component's own share, so a write swaps the old share for the new one and leaves other
 * rotation and scaling in place.
 */
#include "CardEffects/VessaTiltCard.h"

#include "CardEffects/VessaCardPointer.h"
#include "Core/VessaWidget.h"

void UVessaTiltCard::SetEnabled(bool value)
{
	if (bEnabled == value)
	{
		return;
	}
	bEnabled = value;
	if (!bEnabled)
	{
		// Once disabled, FindTarget answers with no tilt and a scale of 1, and the zero delta
		// snaps the widget there at once.
		UpdateTilt(0.0f);
	}
}

void UVessaTiltCard::SetTargetTilt(FVector2D value)
{
	TargetTilt = FVector2D(FMath::Clamp(value.X, -1.0, 1.0), FMath::Clamp(value.Y, -1.0, 1.0));
}

void UVessaTiltCard::FindTarget(FVector2D& OutTilt, float& OutScale) const
{
	OutTilt = FVector2D::ZeroVector;
	OutScale = 1.0f;
	if (!bEnabled)
	{
		return;
	}
	if (!bFollowPointer)
	{
		OutTilt = TargetTilt;
		// A set tilt counts as hovering as soon as either axis is off zero.
		OutScale = (FMath::Abs(TargetTilt.X) > 1e-4 || FMath::Abs(TargetTilt.Y) > 1e-4) ? HoverScale : 1.0f;
		return;
	}
	const UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	// Found on the parent and brought into the widget's frame without its render transform,
	// so that the tilt does not move the point it follows.
	FVector Local;
	bool bFound = false;
	if (const UVessaWidget* Parent = Widget->GetParent())
	{
		FVector OnParent;
		if (VessaCardPointer::GetPointerLocalPosition(Parent, UserIndex, PointerId, OnParent))
		{
			Local = Widget->GetRelativeTransform().InverseTransformPosition(OnParent);
			bFound = true;
		}
	}
	else
	{
		bFound = VessaCardPointer::GetPointerLocalPosition(Widget, UserIndex, PointerId, Local);
	}
	if (!bFound)
	{
		return;
	}
	const FVector2D Centre = Widget->GetLocalSpaceCenter();
	// The edge lies at 1, and a pointer beyond it leaves the rest values set at the top. On a card
	// 200 wide, a pointer 50 from the centre gives 0.5.
	const double X = (Local.Y - Centre.X) / FMath::Max(double(Widget->GetWidth()) * 0.5, 1.0);
	const double Y = (Local.Z - Centre.Y) / FMath::Max(double(Widget->GetHeight()) * 0.5, 1.0);
	if (FMath::Abs(X) <= 1.0 && FMath::Abs(Y) <= 1.0)
	{
		OutTilt = FVector2D(X, Y);
		OutScale = HoverScale;
	}
}

int32 UVessaTiltCard::UpdateTilt(float DeltaTime)
{
	// Off a widget there is nothing to lean; the spring waits where it was.
	if (!GetWidget()) return 0;
	FVector2D Target;
	float TargetScale = 1.0f;
	FindTarget(Target, TargetScale);
	int32 Steps = 0;
	if (DeltaTime <= 0.0f)
	{
		Tilt = Target;
		Scale = TargetScale;
		TiltVelocity = FVector2D::ZeroVector;
		ScaleVelocity = 0.0f;
	}
	else
	{
		// A long frame is cut short and split into small steps, because one big step could make
		// the spring overshoot and grow. Within the limit and with StepSeconds at 0.01, 0.025 s
		// runs as 0.01, 0.01 and 0.005 and returns 3.
		float Remaining = FMath::Min(DeltaTime, MaxDeltaSeconds);
		while (Remaining > 0.0f)
		{
			const float H = FMath::Min(Remaining, StepSeconds);
			// The new velocity is used for the move that follows. From rest and 1 away, with
			// stiffness 100, damping 10 and a step of 0.01, the velocity becomes 1 and the tilt
			// 0.01.
			TiltVelocity.X += ((Target.X - Tilt.X) * Stiffness - Damping * TiltVelocity.X) * H;
			Tilt.X += TiltVelocity.X * H;
			TiltVelocity.Y += ((Target.Y - Tilt.Y) * Stiffness - Damping * TiltVelocity.Y) * H;
			Tilt.Y += TiltVelocity.Y * H;
			ScaleVelocity += ((TargetScale - Scale) * Stiffness - Damping * ScaleVelocity) * H;
			Scale += ScaleVelocity * H;
			Remaining -= H;
			++Steps;
		}
	}
	ApplyToWidget();
	return Steps;
}

void UVessaTiltCard::ApplyToWidget()
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	const FRotator Offset(float(-MaxAngle * Tilt.Y), float(-MaxAngle * Tilt.X), 0.0f);
	FRotator Rotation = Widget->GetRenderRotation();
	// If the pitch is 25 and 5 of it is ours, a new offset of 8 gives 28.
	Rotation.Pitch = Rotation.Pitch - AppliedOffset.Pitch + Offset.Pitch;
	Rotation.Yaw = Rotation.Yaw - AppliedOffset.Yaw + Offset.Yaw;
	Widget->SetRenderRotation(Rotation);
	AppliedOffset = Offset;

	FVector RenderScale = Widget->GetRenderScale();
	// The scale is swapped by ratio: a widget of scale 2, shown at 2.1 with 1.05 applied, goes to
	// 2.2 when Scale becomes 1.1.
	const double Factor = AppliedScale > 1e-4f ? double(Scale) / double(AppliedScale) : double(Scale);
	RenderScale.Y *= Factor;
	RenderScale.Z *= Factor;
	Widget->SetRenderScale(RenderScale);
	AppliedScale = Scale;
}

// Forgets the applied share without touching the widget, so OnUnregister has to take it off first.
// On registering, the widget's present rotation and scale become the base.
void UVessaTiltCard::ResetApplied()
{
	Tilt = FVector2D::ZeroVector;
	TiltVelocity = FVector2D::ZeroVector;
	Scale = 1.0f;
	ScaleVelocity = 0.0f;
	AppliedOffset = FRotator::ZeroRotator;
	AppliedScale = 1.0f;
}

void UVessaTiltCard::OnRegister()
{
	Super::OnRegister();
	ResetApplied();
}

void UVessaTiltCard::OnUnregister()
{
	if (UVessaWidget* Widget = GetWidget())
	{
		FRotator Rotation = Widget->GetRenderRotation();
		Rotation.Pitch -= AppliedOffset.Pitch;
		Rotation.Yaw -= AppliedOffset.Yaw;
		Widget->SetRenderRotation(Rotation);
		if (AppliedScale > 1e-4f)
		{
			FVector RenderScale = Widget->GetRenderScale();
			RenderScale.Y /= AppliedScale;
			RenderScale.Z /= AppliedScale;
			Widget->SetRenderScale(RenderScale);
		}
	}
	ResetApplied();
	Super::OnUnregister();
}

void UVessaTiltCard::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	UpdateTilt(DeltaTime);
}
