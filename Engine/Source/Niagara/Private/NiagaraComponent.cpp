/*
 * Ties a particle simulation to the life of a component: activation creates it, ticks launch its
 * steps on a worker, and the component turns itself off when the simulation has run out. The
 * outcome of a launched step is settled at the next wait, where the system instance calls back
 * into FinalizeStep. Methods that change or query the simulation therefore wait first. User values
 * stay in a map on the component and reach the simulation when inputs are captured, so a running
 * step does not see a change.
 */
#include "NiagaraComponent.h"
#include "Engine/World.h"
#include "Logging/LogMacros.h"

DEFINE_LOG_CATEGORY_STATIC(LogNiagara, Log, All);

UNiagaraComponent::UNiagaraComponent()
{
	PrimaryComponentTick.bCanEverTick = true;
	bAutoActivate = true;
}

void UNiagaraComponent::SetAsset(UNiagaraSystem* InAsset, bool bResetExistingOverrideParameters)
{
	// Setting the same asset again does nothing, so it does not restart the effect or clear the
	// overrides.
	if (InAsset == Asset.Get()) return;
	if (SystemInstance) SystemInstance->WaitForConcurrentTickAndFinalize();
	// Read after the wait, because finalizing the last step may just have deactivated the
	// component.
	const bool bWasActive = IsActive();
	SystemInstance.reset();
	Asset = InAsset;
	if (bResetExistingOverrideParameters) UserValues.Reset();
	if (bWasActive)
	{
		// The base version is called directly, since this class's Deactivate returns early without
		// an instance. Activate then builds one for the new asset; with a null asset it returns
		// and the component stays inactive.
		UActorComponent::Deactivate();
		Activate(true);
	}
}

void UNiagaraComponent::EnsureInstance()
{
	if (!SystemInstance && Asset) SystemInstance = std::make_unique<FNiagaraSystemInstance>(*this, *Asset, RandomSeedOffset);
}

void UNiagaraComponent::Activate(bool bReset)
{
	if (!Asset)
	{
		UE_LOG(LogNiagara, Verbose, TEXT("%s: no system to activate"), *GetName());
		return;
	}
	EnsureInstance();
	SystemInstance->WaitForConcurrentTickAndFinalize();
	// An active component whose emitters have all stopped spawning gets past this line.
	// Activate(false) below then restarts them and keeps the particles still alive, whereas an
	// inactive component starts from a full reset.
	if (IsActive() && !bReset && SystemInstance->HasActiveEmitter()) return;
	SystemInstance->Activate(bReset || !IsActive());
	// A system without a runnable emitter has nothing to do and never becomes active.
	if (!SystemInstance->HasActiveEmitter()) return;
	Super::Activate(bReset);
}

void UNiagaraComponent::Deactivate()
{
	if (!SystemInstance) return;
	SystemInstance->WaitForConcurrentTickAndFinalize();
	SystemInstance->Deactivate(false);
	// Live particles keep the component active until they are gone.
	if (SystemInstance->IsComplete()) UActorComponent::Deactivate();
}

void UNiagaraComponent::DeactivateImmediate()
{
	if (!SystemInstance) return;
	SystemInstance->WaitForConcurrentTickAndFinalize();
	SystemInstance->Deactivate(true);
	UActorComponent::Deactivate();
}

// The active flag is read before it is cleared. A component that had already finished starts again
// only if it is set to activate by itself.
void UNiagaraComponent::ResetSystem()
{
	const bool bWasActive = IsActive();
	DeactivateImmediate();
	if (bWasActive || bAutoActivate) Activate(true);
}

// Although const, this can deactivate or even destroy the component, because the wait finalizes a
// pending step. Without an instance there is nothing left to run, so the answer is true.
bool UNiagaraComponent::IsComplete() const
{
	if (!SystemInstance) return true;
	SystemInstance->WaitForConcurrentTickAndFinalize();
	return SystemInstance->IsComplete();
}

// Runs its steps synchronously: 10 ticks of 0.1 advance one second before it returns. The inputs
// are captured once for the whole batch, and the step length is used as given, without
// CustomTimeDilation.
void UNiagaraComponent::AdvanceSimulation(int32 NumTicks, float TickDeltaSeconds)
{
	if (bPaused || NumTicks <= 0 || !(TickDeltaSeconds > 0.0f) || !SystemInstance) return;
	SystemInstance->WaitForConcurrentTickAndFinalize();
	// The same inputs a concurrent tick copies, taken here on the game thread.
	SystemInstance->CaptureInputs();
	for (int32 I = 0; I < NumTicks; ++I) SystemInstance->Simulate(TickDeltaSeconds);
	FinalizeStep();
}

void UNiagaraComponent::TickComponent(float DeltaTime, ELevelTick TickType, FActorComponentTickFunction* ThisTickFunction)
{
	Super::TickComponent(DeltaTime, TickType, ThisTickFunction);
	if (bPaused || !SystemInstance || !IsActive()) return;
	const float Dt = DeltaTime * CustomTimeDilation;
	// Written as a negation so that a NaN is turned away along with zero and negative steps.
	if (!(Dt > 0.0f)) return;
	SystemInstance->LaunchConcurrentTick(Dt);
}

// Reached from the wait for a concurrent step and from AdvanceSimulation. The IsActive test keeps
// a component that is already off from being deactivated or destroyed again.
void UNiagaraComponent::FinalizeStep()
{
	if (!SystemInstance || !IsActive() || !SystemInstance->IsComplete()) return;
	UActorComponent::Deactivate();
	if (bAutoDestroy) DestroyComponent(false);
}

namespace
{
// Replaces the whole slot, whatever kind it had, and clears the object so that none lingers from
// an earlier value. SetCount rises even when the value is unchanged.
FNiagaraUserValue& Store(TMap<FName, FNiagaraUserValue>& Values, FName Name, ENiagaraUserValueKind Kind, const FVector4& V)
{
	FNiagaraUserValue& Slot = Values.FindOrAdd(Name);
	Slot.Kind = Kind;
	Slot.Value = V;
	Slot.Object = nullptr;
	++Slot.SetCount;
	return Slot;
}
}

void UNiagaraComponent::SetVariableBool(FName Name, bool bValue) { Store(UserValues, Name, ENiagaraUserValueKind::Bool, FVector4(bValue ? 1.0 : 0.0, 0.0, 0.0, 0.0)); }
void UNiagaraComponent::SetVariableFloat(FName Name, float Value) { Store(UserValues, Name, ENiagaraUserValueKind::Float, FVector4(Value, 0.0, 0.0, 0.0)); }
void UNiagaraComponent::SetVariableInt(FName Name, int32 Value) { Store(UserValues, Name, ENiagaraUserValueKind::Int, FVector4(double(Value), 0.0, 0.0, 0.0)); }
void UNiagaraComponent::SetVariableLinearColor(FName Name, const FLinearColor& V) { Store(UserValues, Name, ENiagaraUserValueKind::LinearColor, FVector4(V.R, V.G, V.B, V.A)); }
// Store has just cleared the object, so it is assigned afterwards through the returned reference.
void UNiagaraComponent::SetVariableObject(FName Name, UObject* Object) { Store(UserValues, Name, ENiagaraUserValueKind::Object, FVector4(0.0, 0.0, 0.0, 0.0)).Object = Object; }
void UNiagaraComponent::SetVariableVec2(FName Name, FVector2D V) { Store(UserValues, Name, ENiagaraUserValueKind::Vec2, FVector4(V.X, V.Y, 0.0, 0.0)); }
void UNiagaraComponent::SetVariableVec3(FName Name, FVector V) { Store(UserValues, Name, ENiagaraUserValueKind::Vec3, FVector4(V.X, V.Y, V.Z, 0.0)); }
void UNiagaraComponent::SetVariablePosition(FName Name, FVector V) { Store(UserValues, Name, ENiagaraUserValueKind::Position, FVector4(V.X, V.Y, V.Z, 0.0)); }

// Waits before the base class unregisters, so that no step is still running at that point.
void UNiagaraComponent::OnUnregister()
{
	if (SystemInstance) SystemInstance->WaitForConcurrentTickAndFinalize();
	Super::OnUnregister();
}

// Destroying the instance waits for a pending step but does not finalize it, so no call to
// FinalizeStep comes back into a component that is being torn down.
void UNiagaraComponent::BeginDestroy()
{
	SystemInstance.reset();
	Super::BeginDestroy();
}
