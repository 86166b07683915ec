/*
 * Moves a float toward a target as a damped spring instead of along a timed ease. Advance waits
 * out the delay, reads the start value through the getter on the first active frame, then passes
 * the frame's step to StepSpring and the result to the setter. A settled spring ends if autoKill
 * is set, and otherwise pauses until SetTarget gives it somewhere new to go.
 */
#include "VessaTweenerSpring.h"

#include <cmath>

namespace
{
bool IsAway(const FVessaSpringParams& P, const FVessaSpringState& S)
{
	// Both limits count: a spring crossing its target at speed is close but not at rest.
	return FMath::Abs(S.Value - S.Target) > P.RestDistance || FMath::Abs(S.Velocity) > P.RestVelocity;
}
}

bool IsSpringAtRest(const FVessaSpringParams& Params, const FVessaSpringState& State) { return !IsAway(Params, State); }

// Evaluates the exact solution of the damped spring over the whole step, so a long frame adds no
// integration error. Returns whether the spring is still moving.
bool StepSpring(const FVessaSpringParams& Params, FVessaSpringState& State, float DeltaTime)
{
	if (DeltaTime <= 0.0f) return IsAway(Params, State);
	if (!IsAway(Params, State))
	{
		State.Value = State.Target;
		State.Velocity = 0.0f;
		return false;
	}
	const double k = FMath::Max(static_cast<double>(Params.Stiffness), 0.0001);
	const double m = FMath::Max(static_cast<double>(Params.Mass), 0.0001);
	const double dt = DeltaTime;
	const double Omega0 = std::sqrt(k / m);
	// The damping ratio picks the case below: stiffness 100 and mass 1 give Omega0 10, so damping
	// 10 yields 0.5 and an oscillating spring, while damping 20 yields 1 and is critical.
	const double Zeta = static_cast<double>(Params.Damping) * 0.5 / std::sqrt(k * m);
	const double X0 = static_cast<double>(State.Value) - static_cast<double>(State.Target);
	const double V0 = State.Velocity;
	const double A = Zeta * Omega0;
	double X = 0.0, V = 0.0;
	// The narrow band around 1 goes to the critical formula, since OmegaD and R1 - R2 approach
	// zero there and the other two branches divide by them.
	if (Zeta < 0.999999)
	{
		const double OmegaD = Omega0 * std::sqrt(1.0 - Zeta * Zeta);
		const double E = std::exp(-A * dt);
		const double B = (A * X0 + V0) / OmegaD;
		const double Cos = std::cos(OmegaD * dt), Sin = std::sin(OmegaD * dt);
		X = E * (X0 * Cos + B * Sin);
		V = E * ((B * OmegaD - A * X0) * Cos - (B * A + OmegaD * X0) * Sin);
	}
	else if (Zeta >= 1.000001)
	{
		const double Root = Omega0 * std::sqrt(Zeta * Zeta - 1.0);
		const double R1 = -A + Root, R2 = -A - Root;
		const double C1 = (V0 - R2 * X0) / (R1 - R2);
		const double C2 = X0 - C1;
		const double E1 = std::exp(R1 * dt), E2 = std::exp(R2 * dt);
		X = C1 * E1 + C2 * E2;
		V = R1 * C1 * E1 + R2 * C2 * E2;
	}
	else
	{
		const double E = std::exp(-Omega0 * dt);
		const double B = V0 + Omega0 * X0;
		X = (X0 + B * dt) * E;
		V = (B - Omega0 * (X0 + B * dt)) * E;
	}
	State.Value = static_cast<float>(static_cast<double>(State.Target) + X);
	State.Velocity = static_cast<float>(V);
	if (IsAway(Params, State)) return true;
	State.Value = State.Target;
	State.Velocity = 0.0f;
	return false;
}

// A settled spring stays alive by default so that SetTarget can wake it.
UVessaTweenerSpring::UVessaTweenerSpring() { autoKill = false; }

void UVessaTweenerSpring::SetInitialValue(const FVessaTweenFloatGetterFunction& newGetter, const FVessaTweenFloatSetterFunction& newSetter, float newTarget,
	const FVessaSpringParams& newParams)
{
	getter = newGetter;
	setter = newSetter;
	springState.Target = newTarget;
	springParams = newParams;
}

UVessaTweenerSpring* UVessaTweenerSpring::SetSpringParams(const FVessaSpringParams& InParams)
{
	springParams = InParams;
	return this;
}

UVessaTweenerSpring* UVessaTweenerSpring::SetTarget(float InTarget)
{
	springState.Target = InTarget;
	// Only the pause the spring made on settling is lifted; one requested while it was still
	// moving stays.
	if (atRest && IsAway(springParams, springState))
	{
		atRest = false;
		paused = false;
	}
	return this;
}

UVessaTweenerSpring* UVessaTweenerSpring::SetVelocity(float InVelocity)
{
	springState.Velocity = InVelocity;
	return this;
}

void UVessaTweenerSpring::OnStartGetValue()
{
	if (getter.IsBound()) springState.Value = getter.Execute();
}

void UVessaTweenerSpring::TweenAndApplyValue(float)
{
	springState.Value = springState.Target;
	springState.Velocity = 0.0f;
	setter.ExecuteIfBound(springState.Value);
}

float UVessaTweenerSpring::GetProgress() const { return IsAway(springParams, springState) ? 0.0f : 1.0f; }

bool UVessaTweenerSpring::Advance(float dilatedDeltaTime, float realDeltaTime)
{
	if (killed || removedFromManager || IsInvalidTweener()) return false;
	if (IsWorldPausedForMe()) return true;
	if (paused) return true;
	const float Step = (affectByTimeDilation ? dilatedDeltaTime : realDeltaTime) * timeScale;
	elapsedTime += Step;
	if (elapsedTime <= delay) return true;
	const int32 Generation = generation;
	if (!started)
	{
		started = true;
		OnStartGetValue();
		onCycleStartDelegate.Broadcast();
		if (generation != Generation) return IsStillRunning();
		onStartDelegate.Broadcast();
		if (generation != Generation) return IsStillRunning();
	}
	const bool bMoving = StepSpring(springParams, springState, Step);
	setter.ExecuteIfBound(springState.Value);
	// A callback may have restarted the spring, which raises the generation; going on would report
	// on a run that has ended.
	if (generation != Generation) return IsStillRunning();
	onUpdateDelegate.Broadcast(bMoving ? 0.0f : 1.0f);
	if (generation != Generation) return IsStillRunning();
	if (bMoving) return true;
	onCycleCompleteDelegate.Broadcast();
	if (generation != Generation) return IsStillRunning();
	onCompleteDelegate.Broadcast();
	if (generation != Generation) return IsStillRunning();
	if (killed) return false;
	// Asked again because a completion callback may have set a new target; the spring then keeps
	// moving and is not paused.
	if (IsSpringAtRest(springParams, springState))
	{
		atRest = !autoKill;
		if (autoKill) return false;
		paused = true;
	}
	return true;
}

// The value is not put back: clearing started makes the next active frame read it from the getter
// again, and the delay is waited out anew.
void UVessaTweenerSpring::Restart()
{
	if (elapsedTime == 0.0f || removedFromManager || IsInvalidTweener()) return;
	++generation;
	atRest = false;
	killed = paused = false;
	elapsedTime = 0.0f;
	loopCycleCount = loopCycleBase = 0;
	started = false;
	springState.Velocity = 0.0f;
}
