// The element's life: its simulation components, their stepping and the bursts.
#include "VessaNiagaraSystem.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Logging/LogMacros.h"
#include "NiagaraComponent.h"
#include "NiagaraSystem.h"
#include "UObject/UObjectGlobals.h"
#include "VessaNiagaraAnalysis.h"
#include "VessaNiagaraSimulationComponent.h"

#include <cmath>

DEFINE_LOG_CATEGORY_STATIC(LogVessaNiagara, Log, All);

namespace
{
bool IsGameWorldType(const UWorld* World)
{
	if (!World) return false;
	const EWorldType::Type T = World->WorldType;
	return T == EWorldType::Game || T == EWorldType::PIE || T == EWorldType::GamePreview || T == EWorldType::GameRPC;
}

UWorld* WorldOf(const UVessaNiagaraSystem& Element)
{
	UVessaWidget* Widget = Element.GetWidget();
	return Widget ? Widget->GetWorld() : nullptr;
}

// The canvas reads the sections' materials and blend, and learns whether the element draws at
// all, only when it rebuilds its draw calls: a plain redraw would keep an element that had no
// system at the last rebuild out of the picture, and its old materials on screen.
void RedrawWithNewDrawCalls(UVessaNiagaraSystem& Element)
{
	Element.RequestRedraw();
	if (UVessaWidget* Widget = Element.GetWidget()) Widget->MarkWidgetDirty(true);
}
}

UVessaNiagaraSystem::UVessaNiagaraSystem() = default;
UVessaNiagaraSystem::~UVessaNiagaraSystem() = default;

// Decides who drives time. True means the components tick themselves; with a fixed step, or
// outside a game world, their ticks are off and StepSimulation advances them.
bool UVessaNiagaraSystem::IsSelfTicking() const
{
	return FixedTimeStep <= 0.0f && IsGameWorldType(WorldOf(*this));
}

void UVessaNiagaraSystem::BeginDestroy()
{
	Component = nullptr;
	Bursts.Reset();
	BurstComponents.Reset();
	Super::BeginDestroy();
}

void UVessaNiagaraSystem::OnAttached()
{
	Super::OnAttached();
	MarkSectionsDirty();
	EnsureSimulationComponent();
}

// Components go first, while the element is still attached.
void UVessaNiagaraSystem::OnDetached()
{
	DestroySimulationComponents();
	Super::OnDetached();
}

void UVessaNiagaraSystem::OnRenderCanvasChanged(UVessaCanvas* OldCanvas, UVessaCanvas* NewCanvas, UVessaWidget* Widget)
{
	Super::OnRenderCanvasChanged(OldCanvas, NewCanvas, Widget);
	MarkSectionsDirty();
}

// FlightSystem alone is enough, so fly-to bursts can draw on an element without a System.
bool UVessaNiagaraSystem::HaveValidData() const
{
	return (System || FlightSystem) && GetSectionCount() > 0;
}

// Does nothing if a component exists or if the system, widget or world is missing, so it can be
// called at any time. Component is assigned before Activate, which calls back here and must find
// it set.
void UVessaNiagaraSystem::EnsureSimulationComponent()
{
	if (Component || !System || !GetWidget() || !WorldOf(*this)) return;
	Component = CreateSimulationComponent(System, FVector2D::ZeroVector);
	if (Component && bAutoActivate) Activate(true);
}

// Builds and registers a component but does not start it: callers write its parameters first, then
// activate. Returns null without a world or a system. The main component and the bursts both come
// from here.
UNiagaraComponent* UVessaNiagaraSystem::CreateSimulationComponent(UNiagaraSystem* InSystem, FVector2D LocalPoint)
{
	UWorld* World = WorldOf(*this);
	if (!World || !InSystem) return nullptr;
	UVessaNiagaraSimulationComponent* C =
		NewObject<UVessaNiagaraSimulationComponent>(this, NAME_None, EObjectFlags(RF_Transient | RF_TextExportTransient | RF_DuplicateTransient));
	if (!C) return nullptr;
	C->SetAutoActivate(false);
	C->SetAutoDestroy(false);
	C->SetAllowScalability(false);
	// The element places the component in world space itself each paint; whatever it may be
	// attached to must not carry it off that place.
	C->SetAbsolute(true, true, true);
	C->SetAsset(InSystem, true);
	C->SetRandomSeedOffset(RandomSeedOffset);
	C->SetForceSolo(true);
	if (IsSelfTicking())
	{
		C->PrimaryComponentTick.bTickEvenWhenPaused = bTickWhenGamePaused;
		C->SetComponentTickEnabled(true);
		C->SetCustomTimeDilation(TimeDilation);
		C->SetPaused(bPaused);
	}
	else
	{
		C->SetComponentTickEnabled(false);
		// StepSimulation already multiplies its time by TimeDilation; setting it here as well
		// would apply it twice.
		C->SetCustomTimeDilation(1.0f);
	}
	PlaceSimulationComponent(C, LocalPoint);
	C->RegisterComponentWithWorld(World);
	return C;
}

// Ends the main simulation and all bursts. OnBurstFinished is not broadcast for bursts ended this
// way.
void UVessaNiagaraSystem::DestroySimulationComponents()
{
	if (Component)
	{
		Component->DestroyComponent(false);
		Component = nullptr;
	}
	for (UNiagaraComponent* C : BurstComponents)
		if (C) C->DestroyComponent(false);
	Bursts.Reset();
	BurstComponents.Reset();
}

void UVessaNiagaraSystem::Activate(bool bReset)
{
	EnsureSimulationComponent();
	// Remembered even when there is no component yet or it does not start; StepSimulation then
	// tries again with the same bReset.
	bActivationRequested = true;
	if (bReset) FixedStepAccumulator = 0.0f;
	bLastReset = bReset;
	if (!Component) return;
	// Written before activation so that the first simulated step already sees them.
	WriteUIParameters(Component, System, nullptr);
	if (bReset && Component->IsActive()) Component->DeactivateImmediate();
	Component->Activate(bReset);
	// Activation switches the tick back on. Left on, the component would advance by itself and by
	// StepSimulation as well.
	if (!IsSelfTicking() && Component->IsActive()) Component->SetComponentTickEnabled(false);
	// Runs the warmup at once, in steps of FixedTimeStep or 1/30 s: one second without a fixed
	// step makes 30 steps.
	if (WarmupTime > 0.0f && Component->IsActive()) Advance(WarmupTime, FixedTimeStep > 0.0f ? FixedTimeStep : 1.0f / 30.0f);
}

void UVessaNiagaraSystem::Deactivate()
{
	// Cleared so that StepSimulation does not start the component again.
	bActivationRequested = false;
	if (Component) Component->Deactivate();
}

void UVessaNiagaraSystem::ResetSystem()
{
	if (Component) Component->ResetSystem();
}

bool UVessaNiagaraSystem::IsActive() const
{
	return Component && Component->IsActive();
}

void UVessaNiagaraSystem::SetPaused(bool bInPaused)
{
	bPaused = bInPaused;
	// Without self-ticking there is nothing to pass on: StepSimulation reads bPaused itself.
	if (!IsSelfTicking()) return;
	if (Component) Component->SetPaused(bPaused);
	for (UNiagaraComponent* C : BurstComponents)
		if (C) C->SetPaused(bPaused);
}

void UVessaNiagaraSystem::SetTimeDilation(float InTimeDilation)
{
	TimeDilation = FMath::Max(InTimeDilation, 0.0f);
	// Here too the stored value is enough when StepSimulation drives the components.
	if (!IsSelfTicking()) return;
	if (Component) Component->SetCustomTimeDilation(TimeDilation);
	for (UNiagaraComponent* C : BurstComponents)
		if (C) C->SetCustomTimeDilation(TimeDilation);
}

void UVessaNiagaraSystem::SetPixelsPerUnit(float InPixelsPerUnit)
{
	// Written so that zero, negative values and NaN all end up as 0.001, which keeps divisions by
	// it finite.
	PixelsPerUnit = InPixelsPerUnit > 0.001f ? InPixelsPerUnit : 0.001f;
}

void UVessaNiagaraSystem::SetDefaultShading(EVessaNiagaraShading InShading)
{
	if (InShading == DefaultShading) return;
	DefaultShading = InShading;
	RedrawWithNewDrawCalls(*this);
}

void UVessaNiagaraSystem::SetBlendModeOverride(bool bInOverride, EVessaUIBlendMode InBlendMode)
{
	if (bInOverride == bOverrideBlendMode && InBlendMode == BlendMode) return;
	bOverrideBlendMode = bInOverride;
	BlendMode = InBlendMode;
	RedrawWithNewDrawCalls(*this);
}

void UVessaNiagaraSystem::SetMaterialMap(const TMap<TObjectPtr<UMaterialInterface>, TObjectPtr<UMaterialInterface>>& InMap)
{
	MaterialMap = InMap;
	RedrawWithNewDrawCalls(*this);
}

void UVessaNiagaraSystem::SetRendererOverrides(const TArray<FVessaNiagaraRendererOverride>& InOverrides)
{
	RendererOverrides = InOverrides;
	RedrawWithNewDrawCalls(*this);
}

void UVessaNiagaraSystem::SetPointerPositionOverride(FVector2D InLocalPosition, bool bInInside)
{
	bPointerOverride = true;
	bPointerOverrideInside = bInInside;
	PointerOverridePosition = InLocalPosition;
	// Reaches the main component at once; running bursts get their parameters again in
	// UpdateBursts.
	WriteUIParameters(Component, System, nullptr);
}

// These setters forward to the main component. A value set while there is none is not stored, and
// bursts do not receive it.
void UVessaNiagaraSystem::SetVariableBool(FName InName, bool bInValue) { if (Component) Component->SetVariableBool(InName, bInValue); }
void UVessaNiagaraSystem::SetVariableFloat(FName InName, float InValue) { if (Component) Component->SetVariableFloat(InName, InValue); }
void UVessaNiagaraSystem::SetVariableInt(FName InName, int32 InValue) { if (Component) Component->SetVariableInt(InName, InValue); }
void UVessaNiagaraSystem::SetVariableLinearColor(FName InName, FLinearColor InValue) { if (Component) Component->SetVariableLinearColor(InName, InValue); }
void UVessaNiagaraSystem::SetVariableObject(FName InName, UObject* InValue) { if (Component) Component->SetVariableObject(InName, InValue); }
void UVessaNiagaraSystem::SetVariableVec2(FName InName, FVector2D InValue) { if (Component) Component->SetVariableVec2(InName, InValue); }
void UVessaNiagaraSystem::SetVariableVec3(FName InName, FVector InValue) { if (Component) Component->SetVariableVec3(InName, InValue); }

// Advances the main component and the bursts by one frame's time when they do not tick themselves.
void UVessaNiagaraSystem::StepSimulation()
{
	if (IsSelfTicking()) return;
	const int64 Frame = int64(GFrameCounter);
	// Several calls in one engine frame advance the simulation once.
	if (Frame == LastSteppedFrame) return;
	// Retries an activation that did not take. It stands before the pause check, so a paused
	// element still gets started.
	if (bActivationRequested && Component && !Component->IsActive())
	{
		Component->Activate(bLastReset);
		if (Component->IsActive()) Component->SetComponentTickEnabled(false);
	}
	// Leaves before the frame is marked as stepped, so lifting the pause can still take effect in
	// the same frame.
	if (bPaused) return;
	LastSteppedFrame = Frame;
	UWorld* World = WorldOf(*this);
	float Dt = 0.0f;
	if (World && IsGameWorldType(World))
	{
		// A paused game world yields no time unless bTickWhenGamePaused asks for real time; worlds
		// of other kinds use real time throughout.
		if (!World->IsPaused()) Dt = World->GetDeltaSeconds();
		else Dt = bTickWhenGamePaused ? World->GetDeltaRealTimeSeconds() : 0.0f;
	}
	else if (World)
	{
		Dt = World->GetDeltaRealTimeSeconds();
	}
	Dt *= TimeDilation;
	if (Dt <= 0.0f) return;
	int32 Steps = 1;
	float StepLength = Dt;
	if (FixedTimeStep > 0.0f)
	{
		const float S = FixedTimeStep;
		// Whole steps are taken and the rest is carried over: 0.05 s at a step of 0.02 runs 2
		// steps and keeps 0.01. With 0.5 s saved up, 8 steps run and the remaining 0.34 is cut to
		// 0.02.
		FixedStepAccumulator += Dt;
		// Capped before the conversion: a tiny step would make the quotient too large for an int32.
		Steps = int32(FMath::Min(std::floor(FixedStepAccumulator / S), 8.0f));
		// Time beyond one step after the eighth is dropped, so a long frame cannot snowball.
		FixedStepAccumulator = FMath::Min(FMath::Max(FixedStepAccumulator - float(Steps) * S, 0.0f), S);
		StepLength = S;
	}
	if (Steps <= 0) return;
	if (Component && Component->IsActive()) Component->AdvanceSimulation(Steps, StepLength);
	for (const FVessaNiagaraBurst& B : Bursts)
		if (B.Component && B.Component->IsActive()) B.Component->AdvanceSimulation(Steps, StepLength);
}

// Moves the main component and the bursts forward by a span at once, whatever drives their normal
// time.
void UVessaNiagaraSystem::Advance(float InSeconds, float InStep)
{
	if (!(InSeconds > 0.0f) || !(InStep > 1e-8f)) return;
	// A long span in tiny steps would overflow the count and stall the game thread for hours:
	// past the cap the steps lengthen so that the whole span still passes.
	constexpr double MaxSteps = 10000.0;
	// The small addition keeps a quotient just under a whole number from losing a step. A
	// remainder shorter than a step is not simulated: 0.05 s in steps of 0.02 runs 2.
	const double Wanted = std::floor(double(InSeconds) / double(InStep) + 0.0001);
	// At least one step runs, at full length, even if the span is shorter than InStep.
	const int32 N = int32(FMath::Clamp(Wanted, 1.0, MaxSteps));
	// 1000 s in steps of 0.01 would need 100000 steps; it runs 10000 of 0.1 instead.
	const float Step = Wanted > MaxSteps ? float(double(InSeconds) / MaxSteps) : InStep;
	auto Run = [N, Step](UNiagaraComponent* C) {
		if (!C) return;
		// The pause is lifted for the advance and put back, so a paused component can be moved on
		// without resuming.
		if (C->IsPaused())
		{
			C->SetPaused(false);
			C->AdvanceSimulation(N, Step);
			C->SetPaused(true);
		}
		else
		{
			C->AdvanceSimulation(N, Step);
		}
	};
	Run(Component);
	for (const FVessaNiagaraBurst& B : Bursts) Run(B.Component);
}

void UVessaNiagaraSystem::ActivateBurstComponent(UNiagaraComponent* InComponent)
{
	InComponent->Activate(true);
	if (!IsSelfTicking() && InComponent->IsActive()) InComponent->SetComponentTickEnabled(false);
}

// Returns the burst's id, or -1 if no component could be made. A burst that does not start at once
// is still listed, and UpdateBursts retries it.
int32 UVessaNiagaraSystem::StartBurst(UNiagaraSystem* InSystem, FVector2D InLocalPosition, bool bFlight, UVessaWidget* InTarget)
{
	UNiagaraComponent* C = CreateSimulationComponent(InSystem, InLocalPosition);
	if (!C) return -1;
	FVessaNiagaraBurst& B = Bursts.AddDefaulted_GetRef();
	B.Id = NextBurstId++;
	B.Component = C;
	B.bFlight = bFlight;
	B.Position = InLocalPosition;
	B.Target = InTarget;
	B.Age = 0;
	const int32 Id = B.Id;
	// Must hold the same components as Bursts: pausing, time dilation and destruction walk this
	// list.
	BurstComponents.Add(C);
	WriteUIParameters(C, InSystem, &Bursts.Last());
	ActivateBurstComponent(C);
	Bursts.Last().bActivated = C->IsActive();
	return Id;
}

int32 UVessaNiagaraSystem::BurstAt(FVector2D InLocalPosition)
{
	if (!System || !WorldOf(*this)) return -1;
	return StartBurst(System, InLocalPosition, false, nullptr);
}

int32 UVessaNiagaraSystem::BurstTo(UVessaWidget* InTarget, FVector2D InLocalPosition)
{
	if (!InTarget || !WorldOf(*this)) return -1;
	// The preset is loaded on first use and kept. It adds sections of its own, hence the rebuild
	// and the new draw calls. A failed load is tried again on the next call.
	if (!FlightSystem)
	{
		UNiagaraSystem* Preset = LoadObject<UNiagaraSystem>(nullptr, FlyToPresetPath);
		if (!Preset)
		{
			UE_LOG(LogVessaNiagara, Warning, TEXT("The fly-to preset %s cannot be loaded: no fly-to burst"), FlyToPresetPath);
			return -1;
		}
		FlightSystem = Preset;
		MarkSectionsDirty();
		RedrawWithNewDrawCalls(*this);
	}
	return StartBurst(FlightSystem, InLocalPosition, true, InTarget);
}

void UVessaNiagaraSystem::SetSystem(UNiagaraSystem* InSystem)
{
	if (InSystem == System) return;
	// Also ends running bursts, fly-to ones included, before the system they were started from is
	// replaced.
	DestroySimulationComponents();
	System = InSystem;
	MarkSectionsDirty();
	if (!Component && InSystem && GetWidget() && WorldOf(*this))
	{
		Component = CreateSimulationComponent(InSystem, FVector2D::ZeroVector);
		if (Component && bAutoActivate) Activate(true);
	}
	RedrawWithNewDrawCalls(*this);
}

// Keeps each burst placed and supplied with parameters, and removes those that are done. Age
// counts calls of this method, not seconds.
void UVessaNiagaraSystem::UpdateBursts()
{
	// Told only once the list is settled: a handler may set a new system or detach the element,
	// which empties the list under the walk.
	TArray<int32> Finished;
	// Walks backwards so that RemoveAt does not shift entries still to be visited; finished bursts
	// are therefore reported from the end of the list.
	for (int32 I = Bursts.Num() - 1; I >= 0; --I)
	{
		FVessaNiagaraBurst& B = Bursts[I];
		++B.Age;
		UNiagaraComponent* C = B.Component;
		if (!B.bActivated && C)
		{
			ActivateBurstComponent(C);
			B.bActivated = C->IsActive();
		}
		// A burst that has not started is kept for 600 calls. A started one stays until its third
		// call whatever its state, then for as long as it is active and not complete.
		const bool bStays = C && ((!B.bActivated && B.Age <= 600) || (B.bActivated && (B.Age < 3 || (C->IsActive() && !C->IsComplete()))));
		if (bStays)
		{
			PlaceSimulationComponent(C, B.Position);
			const FVessaNiagaraBurst Copy = B;
			WriteUIParameters(C, B.bFlight ? FlightSystem.Get() : System.Get(), &Copy);
			continue;
		}
		// Taken before RemoveAt, after which B no longer refers to this burst.
		const int32 Id = B.Id;
		BurstComponents.Remove(C);
		if (C) C->DestroyComponent(false);
		Bursts.RemoveAt(I);
		Finished.Add(Id);
	}
	for (const int32 Id : Finished) OnBurstFinished.Broadcast(Id);
}
