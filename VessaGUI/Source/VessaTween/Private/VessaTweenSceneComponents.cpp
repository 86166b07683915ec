// The library's tweens of scene components: positions, rotations and scale, in parent and in
// world space, with and without sweeps. None sets a replace target: two tweens on one
// component run side by side.
#include "Components/SceneComponent.h"
#include "Templates/SharedPointer.h"
#include "VessaTweenBPLibrary.h"

namespace
{
// False for null and also for a component already marked for destruction. The tween builders call
// it before they bind any delegate to the component.
bool IsLiveComponent(const USceneComponent* Component) { return ::IsValid(Component); }

// TeleportPhysics moves a physics body without turning the jump into velocity; None treats the
// step as ordinary movement.
ETeleportType TeleportFromFlag(bool bTeleport) { return bTeleport ? ETeleportType::TeleportPhysics : ETeleportType::None; }

UVessaTweener* WithDelayAndEaseTweenSceneComponents(UVessaTweener* Tweener, float Delay, EVessaTweenEase Ease)
{
	// The factory calls below may give null, and the chained calls need a real tweener.
	if (!Tweener) return nullptr;
	return Tweener->SetDelay(Delay)->SetEase(Ease);
}

// One axis of a location: which one, and which space.
enum class ETweenAxis : uint8 { X, Y, Z };

// Z is the fallback branch and isn't tested for, so a new enum value would silently read Z here
// and write Z in WithAxis.
double GetAxis(const FVector& V, ETweenAxis Axis) { return Axis == ETweenAxis::X ? V.X : (Axis == ETweenAxis::Y ? V.Y : V.Z); }

// V is taken by value, so the caller's vector stays as it was. The conditional picks a component
// to assign to: (1, 2, 3) with axis Y and value 9 gives back (1, 9, 3).
FVector WithAxis(FVector V, ETweenAxis Axis, double Value)
{
	(Axis == ETweenAxis::X ? V.X : (Axis == ETweenAxis::Y ? V.Y : V.Z)) = Value;
	return V;
}

// The other two axes are read anew on every step, so that other code may move them meanwhile.
// With a sweep the setter owns one hit record for the life of the tween.
UVessaTweener* AxisTween(USceneComponent* Target, ETweenAxis Axis, bool bWorld, double EndValue, bool bSweep, bool bTeleport, bool bSweepForm, float Duration,
	float Delay, EVessaTweenEase Ease)
{
	// Must come before the delegates are made, since they capture the raw pointer and are bound to
	// it.
	if (!IsLiveComponent(Target)) return nullptr;
	const auto Getter = FVessaTweenDoubleGetterFunction::CreateWeakLambda(Target, [Target, Axis, bWorld]() {
		return GetAxis(bWorld ? Target->GetComponentLocation() : Target->GetRelativeLocation(), Axis);
	});
	FVessaTweenDoubleSetterFunction Setter;
	// bSweepForm tells which family of functions was called, while bSweep is the caller's wish
	// within it. A _Sweep function called with sweep false still comes through here, because its
	// teleport flag has to be honoured.
	if (bSweepForm)
	{
		// The shared pointer is captured by value, so the record lives as long as the setter or a
		// copy of it, well after this function has returned.
		TSharedPtr<FHitResult> Hit = MakeShared<FHitResult>();
		Setter = FVessaTweenDoubleSetterFunction::CreateWeakLambda(Target, [Target, Hit, bSweep, bTeleport, Axis, bWorld](double Value) {
			// Without a sweep there is nothing to record, so the engine gets null.
			FHitResult* Record = bSweep ? Hit.Get() : nullptr;
			// With the component at (10, 20, 30) and an X tween giving 15, the write is (15, 20,
			// 30). If other code then moves Y to 25, the next step with X at 16 writes (16, 25,
			// 30). Tweens on different axes of one component can therefore run together without
			// undoing each other.
			if (bWorld)
				Target->SetWorldLocation(WithAxis(Target->GetComponentLocation(), Axis, Value), bSweep, Record, TeleportFromFlag(bTeleport));
			else
				Target->SetRelativeLocation(WithAxis(Target->GetRelativeLocation(), Axis, Value), bSweep, Record, TeleportFromFlag(bTeleport));
		});
	}
	else
	{
		// The plain form leaves sweep, hit record and teleport to the engine's default arguments.
		Setter = FVessaTweenDoubleSetterFunction::CreateWeakLambda(Target, [Target, Axis, bWorld](double Value) {
			if (bWorld)
				Target->SetWorldLocation(WithAxis(Target->GetComponentLocation(), Axis, Value));
			else
				Target->SetRelativeLocation(WithAxis(Target->GetRelativeLocation(), Axis, Value));
		});
	}
	// Target is passed first as the context object and is also what both delegates are bound to.
	return WithDelayAndEaseTweenSceneComponents(UVessaTweenBPLibrary::DoubleTo(Target, Getter, Setter, EndValue, Duration), Delay, Ease);
}

// Writes the whole vector on each step, unlike AxisTween, so movement by other code is overwritten
// on all three axes while the tween runs.
UVessaTweener* PositionTween(USceneComponent* Target, bool bWorld, const FVector& EndValue, bool bSweep, bool bTeleport, float Duration, float Delay,
	EVessaTweenEase Ease)
{
	if (!IsLiveComponent(Target)) return nullptr;
	// Relative location is measured from the attach parent, so bWorld must be the same in getter
	// and setter; otherwise the start value would be read in one space and written in the other.
	const auto Getter = FVessaTweenPositionGetterFunction::CreateWeakLambda(Target, [Target, bWorld]() {
		return bWorld ? Target->GetComponentLocation() : Target->GetRelativeLocation();
	});
	// Sweep, hit record and teleport arrive as arguments on each call and aren't captured. Their
	// values are those given to PositionTo below.
	const auto Setter = FVessaTweenPositionSetterFunction::CreateWeakLambda(Target, [Target, bWorld](const FVector& Value, bool Sweep, FHitResult* Hit, ETeleportType Teleport) {
		if (bWorld)
			Target->SetWorldLocation(Value, Sweep, Hit, Teleport);
		else
			Target->SetRelativeLocation(Value, Sweep, Hit, Teleport);
	});
	// The null is the hit record: a swept position tween reports no hit to the caller.
	return WithDelayAndEaseTweenSceneComponents(UVessaTweenBPLibrary::PositionTo(Target, Getter, Setter, EndValue, Duration, bSweep, nullptr, bTeleport), Delay, Ease);
}

// Relative rotation as a quaternion comes from the conversion cache, untouched; the world one
// goes through its rotator form once.
FVessaTweenRotationQuatGetterFunction MakeQuatGetter(USceneComponent* Target, bool bWorld)
{
	// Shared by the quaternion and the Euler tweens, so a change here affects both. The caller
	// must have checked Target already.
	return FVessaTweenRotationQuatGetterFunction::CreateWeakLambda(Target, [Target, bWorld]() {
		return bWorld ? Target->GetComponentRotation().Quaternion() : Target->GetRelativeRotationCache().GetCachedQuat();
	});
}

FVessaTweenRotationQuatSetterFunction MakeQuatSetter(USceneComponent* Target, bool bWorld)
{
	return FVessaTweenRotationQuatSetterFunction::CreateWeakLambda(Target, [Target, bWorld](const FQuat& Value, bool Sweep, FHitResult* Hit, ETeleportType Teleport) {
		// The relative branch passes the current relative location back in, so only the rotation
		// changes and a position tween running on the same component keeps its progress.
		if (bWorld)
			Target->SetWorldRotation(Value, Sweep, Hit, Teleport);
		else
			Target->SetRelativeLocationAndRotation(Target->GetRelativeLocation(), Value, Sweep, Hit, Teleport);
	});
}

// The end value goes on as a quaternion, so it can't express whole turns: a yaw of 370 degrees is
// the same end value as 10.
UVessaTweener* QuaternionTween(USceneComponent* Target, bool bWorld, const FQuat& EndValue, bool bSweep, bool bTeleport, float Duration, float Delay,
	EVessaTweenEase Ease)
{
	if (!IsLiveComponent(Target)) return nullptr;
	return WithDelayAndEaseTweenSceneComponents(UVessaTweenBPLibrary::RotationQuatTo(Target, MakeQuatGetter(Target, bWorld), MakeQuatSetter(Target, bWorld), EndValue, Duration, bSweep,
								nullptr, bTeleport),
		Delay, Ease);
}

// Differs from QuaternionTween only in the factory it calls: the angles are handed over as a plain
// vector, unconverted, while reading and writing still use quaternions.
UVessaTweener* EulerTween(USceneComponent* Target, bool bWorld, const FVector& EulerAngle, bool bSweep, bool bTeleport, float Duration, float Delay,
	EVessaTweenEase Ease)
{
	if (!IsLiveComponent(Target)) return nullptr;
	return WithDelayAndEaseTweenSceneComponents(UVessaTweenBPLibrary::RotationEulerTo(Target, MakeQuatGetter(Target, bWorld), MakeQuatSetter(Target, bWorld), EulerAngle, Duration,
								bSweep, nullptr, bTeleport),
		Delay, Ease);
}

// Pitch, yaw and roll each on its own, or (shortestPath) the quaternion form along the shorter
// arc. bSweepForm: the _Sweep names, whose rotator setter owns one hit record.
UVessaTweener* RotatorTween(USceneComponent* Target, bool bWorld, const FRotator& EndValue, bool bShortestPath, bool bSweep, bool bTeleport, bool bSweepForm,
	float Duration, float Delay, EVessaTweenEase Ease)
{
	if (!IsLiveComponent(Target)) return nullptr;
	// This branch leaves before any hit record is made, and it passes bSweep and bTeleport on
	// without looking at bSweepForm. That works because the plain functions pass false for both.
	if (bShortestPath) return QuaternionTween(Target, bWorld, EndValue.Quaternion(), bSweep, bTeleport, Duration, Delay, Ease);
	// The world rotator is derived from the component's transform and comes back normalised, so a
	// world yaw set to 270 reads as -90. The relative one is read from the component's stored
	// rotation.
	const auto Getter = FVessaTweenRotatorGetterFunction::CreateWeakLambda(Target, [Target, bWorld]() {
		return bWorld ? Target->GetComponentRotation() : Target->GetRelativeRotation();
	});
	TSharedPtr<FHitResult> Hit;
	// For the plain form Hit stays an empty pointer and nothing is allocated.
	if (bSweepForm) Hit = MakeShared<FHitResult>();
	// Both settings are worked out once and then captured. The plain form gives no sweep and None
	// whatever the flags say; the sweep form with sweep false and teleport true gives an unswept
	// move with TeleportPhysics.
	const bool bPassSweep = bSweepForm && bSweep;
	const ETeleportType Teleport = bSweepForm ? TeleportFromFlag(bTeleport) : ETeleportType::None;
	// One setter serves both forms, since the captured values already carry the difference.
	// Capturing Hit by value keeps the record alive for as long as the setter.
	const auto Setter = FVessaTweenRotatorSetterFunction::CreateWeakLambda(Target, [Target, bWorld, Hit, bPassSweep, Teleport](const FRotator& Value) {
		FHitResult* Record = bPassSweep ? Hit.Get() : nullptr;
		if (bWorld)
			Target->SetWorldRotation(Value, bPassSweep, Record, Teleport);
		else
			Target->SetRelativeRotation(Value, bPassSweep, Record, Teleport);
	});
	return WithDelayAndEaseTweenSceneComponents(UVessaTweenBPLibrary::RotatorTo(Target, Getter, Setter, EndValue, Duration), Delay, Ease);
}
}

UVessaTweener* UVessaTweenBPLibrary::LocalPositionTo(USceneComponent* target, const FVector& endValue, float duration, float delay, EVessaTweenEase ease)
{
	// The two false values after endValue are sweep and teleport, so the component goes straight
	// through whatever is in its way.
	return PositionTween(target, false, endValue, false, false, duration, delay, ease);
}
UVessaTweener* UVessaTweenBPLibrary::LocalPositionTo_Sweep(USceneComponent* target, const FVector& endValue, bool sweep, bool teleport, float duration, float delay, EVessaTweenEase ease)
{
	return PositionTween(target, false, endValue, sweep, teleport, duration, delay, ease);
}
UVessaTweener* UVessaTweenBPLibrary::WorldPositionTo(USceneComponent* target, const FVector& endValue, float duration, float delay, EVessaTweenEase ease)
{
	return PositionTween(target, true, endValue, false, false, duration, delay, ease);
}
UVessaTweener* UVessaTweenBPLibrary::WorldPositionTo_Sweep(USceneComponent* target, const FVector& endValue, bool sweep, bool teleport, float duration, float delay, EVessaTweenEase ease)
{
	// The flag after the target chooses world space; it is the only difference from the local
	// form.
	return PositionTween(target, true, endValue, sweep, teleport, duration, delay, ease);
}

// Each use defines two members, the plain one and one with _Sweep joined to its name:
// LocalPositionXTo also yields LocalPositionXTo_Sweep. The sixth and seventh arguments to
// AxisTween are teleport and bSweepForm, so only the second function passes true for the latter.
// Both names must be declared in the class with exactly these parameters.
#define VESSA_AXIS_TWEEN(Name, Axis, bWorld) \
	UVessaTweener* UVessaTweenBPLibrary::Name(USceneComponent* target, double endValue, float duration, float delay, EVessaTweenEase ease) \
	{ \
		return AxisTween(target, Axis, bWorld, endValue, false, false, false, duration, delay, ease); \
	} \
	UVessaTweener* UVessaTweenBPLibrary::Name##_Sweep(USceneComponent* target, double endValue, bool sweep, bool teleport, float duration, float delay, EVessaTweenEase ease) \
	{ \
		return AxisTween(target, Axis, bWorld, endValue, sweep, teleport, true, duration, delay, ease); \
	}
// The last argument is bWorld: false works in the parent's space, true in world space.
VESSA_AXIS_TWEEN(LocalPositionXTo, ETweenAxis::X, false)
VESSA_AXIS_TWEEN(LocalPositionYTo, ETweenAxis::Y, false)
VESSA_AXIS_TWEEN(LocalPositionZTo, ETweenAxis::Z, false)
VESSA_AXIS_TWEEN(WorldPositionXTo, ETweenAxis::X, true)
VESSA_AXIS_TWEEN(WorldPositionYTo, ETweenAxis::Y, true)
VESSA_AXIS_TWEEN(WorldPositionZTo, ETweenAxis::Z, true)
#undef VESSA_AXIS_TWEEN

UVessaTweener* UVessaTweenBPLibrary::LocalRotateEulerAngleTo(USceneComponent* target, const FVector& eulerAngle, float duration, float delay, EVessaTweenEase ease)
{
	return EulerTween(target, false, eulerAngle, false, false, duration, delay, ease);
}
UVessaTweener* UVessaTweenBPLibrary::LocalRotateEulerAngleTo_Sweep(USceneComponent* target, const FVector& eulerAngle, bool sweep, bool teleport, float duration, float delay, EVessaTweenEase ease)
{
	// Sweep and teleport go through to RotationEulerTo, with no hit record behind them.
	return EulerTween(target, false, eulerAngle, sweep, teleport, duration, delay, ease);
}
UVessaTweener* UVessaTweenBPLibrary::WorldRotateEulerAngleTo(USceneComponent* target, const FVector& eulerAngle, float duration, float delay, EVessaTweenEase ease)
{
	return EulerTween(target, true, eulerAngle, false, false, duration, delay, ease);
}
UVessaTweener* UVessaTweenBPLibrary::WorldRotateEulerAngleTo_Sweep(USceneComponent* target, const FVector& eulerAngle, bool sweep, bool teleport, float duration, float delay, EVessaTweenEase ease)
{
	return EulerTween(target, true, eulerAngle, sweep, teleport, duration, delay, ease);
}
UVessaTweener* UVessaTweenBPLibrary::LocalRotationQuaternionTo(USceneComponent* target, const FQuat& endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Takes the end value as it stands; nothing here normalises it.
	return QuaternionTween(target, false, endValue, false, false, duration, delay, ease);
}
UVessaTweener* UVessaTweenBPLibrary::LocalRotationQuaternionTo_Sweep(USceneComponent* target, const FQuat& endValue, bool sweep, bool teleport, float duration, float delay, EVessaTweenEase ease)
{
	return QuaternionTween(target, false, endValue, sweep, teleport, duration, delay, ease);
}
UVessaTweener* UVessaTweenBPLibrary::WorldRotationQuaternionTo(USceneComponent* target, const FQuat& endValue, float duration, float delay, EVessaTweenEase ease)
{
	return QuaternionTween(target, true, endValue, false, false, duration, delay, ease);
}
UVessaTweener* UVessaTweenBPLibrary::WorldRotationQuaternionTo_Sweep(USceneComponent* target, const FQuat& endValue, bool sweep, bool teleport, float duration, float delay, EVessaTweenEase ease)
{
	return QuaternionTween(target, true, endValue, sweep, teleport, duration, delay, ease);
}
UVessaTweener* UVessaTweenBPLibrary::LocalRotatorTo(USceneComponent* target, const FRotator& endValue, bool shortestPath, float duration, float delay, EVessaTweenEase ease)
{
	// The three false values are sweep, teleport and bSweepForm, in that order. They are all plain
	// bools, so a swapped pair would still compile.
	return RotatorTween(target, false, endValue, shortestPath, false, false, false, duration, delay, ease);
}
UVessaTweener* UVessaTweenBPLibrary::LocalRotatorTo_Sweep(USceneComponent* target, const FRotator& endValue, bool shortestPath, bool sweep, bool teleport, float duration, float delay,
	EVessaTweenEase ease)
{
	// The final true marks the sweep form and matters only when shortestPath is false, because the
	// quaternion route never sees it.
	return RotatorTween(target, false, endValue, shortestPath, sweep, teleport, true, duration, delay, ease);
}
UVessaTweener* UVessaTweenBPLibrary::WorldRotatorTo(USceneComponent* target, const FRotator& endValue, bool shortestPath, float duration, float delay, EVessaTweenEase ease)
{
	return RotatorTween(target, true, endValue, shortestPath, false, false, false, duration, delay, ease);
}
UVessaTweener* UVessaTweenBPLibrary::WorldRotatorTo_Sweep(USceneComponent* target, const FRotator& endValue, bool shortestPath, bool sweep, bool teleport, float duration, float delay,
	EVessaTweenEase ease)
{
	return RotatorTween(target, true, endValue, shortestPath, sweep, teleport, true, duration, delay, ease);
}

UVessaTweener* UVessaTweenBPLibrary::LocalScaleTo(USceneComponent* target, const FVector& endValue, float duration, float delay, EVessaTweenEase ease)
{
	// Scale has no shared builder above, so this function makes its own check before binding the
	// delegates.
	if (!IsLiveComponent(target)) return nullptr;
	const auto Getter = FVessaTweenVector3GetterFunction::CreateWeakLambda(target, [target]() { return target->GetRelativeScale3D(); });
	// Sets all three scale factors at once, relative to the parent. Scale has no sweep form here,
	// so the value is the only thing passed.
	const auto Setter = FVessaTweenVector3SetterFunction::CreateWeakLambda(target, [target](const FVector& Value) { target->SetRelativeScale3D(Value); });
	return WithDelayAndEaseTweenSceneComponents(Vector3To(target, Getter, Setter, endValue, duration), delay, ease);
}
