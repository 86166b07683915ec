/*
 * Runs per-frame tick functions for the objects in a level. A function belongs to one level at a
 * time: registering and unregistering keep its Level pointer and that level's TickFunctions list
 * in step. RunTickGroup walks the list, filters it and calls RunTick, which applies the interval
 * and hands on to ExecuteTick, where the actor's own time dilation comes in.
 */
#include "Engine/EngineBaseTypes.h"

#include "Components/ActorComponent.h"
#include "Engine/Level.h"
#include "GameFramework/Actor.h"
#include "Misc/App.h"

FTickFunction::~FTickFunction() { UnRegisterTickFunction(); }

void FTickFunction::RegisterTickFunction(ULevel* InLevel)
{
	if (!InLevel || Level == InLevel) return;
	// Leaves the old level first, so the function does not end up in two lists.
	UnRegisterTickFunction();
	InLevel->AddTickFunction(this);
	Level = InLevel;
	TimeSinceLastCall = 0.0f;
}

void FTickFunction::UnRegisterTickFunction()
{
	if (!Level) return;
	Level->RemoveTickFunction(this);
	Level = nullptr;
}

void FTickFunction::SetTickFunctionEnable(bool bInEnabled)
{
	// Only a switch from off to on restarts the interval; enabling it again while on keeps the
	// time gathered so far.
	if (bInEnabled && !bEnabled) TimeSinceLastCall = 0.0f;
	bEnabled = bInEnabled;
}

void FTickFunction::RunTick(float DeltaTime, ELevelTick TickType)
{
	if (TickInterval > 0.0f)
	{
		// With an interval, a call gets the whole time since the last one.
		TimeSinceLastCall += DeltaTime;
		if (TimeSinceLastCall < TickInterval) return;
		// With a TickInterval of 0.1 and frames of 0.04, the third frame reaches 0.12 and passes
		// 0.12 on; the excess of 0.02 is not carried over.
		DeltaTime = TimeSinceLastCall;
		TimeSinceLastCall = 0.0f;
	}
	ExecuteTick(DeltaTime, TickType);
}

void FActorTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
	if (Target && IsValid(Target) && !Target->IsActorBeingDestroyed()) Target->TickActor(DeltaTime * Target->CustomTimeDilation, TickType, *this);
}

FString FActorTickFunction::DiagnosticMessage() { return Target ? Target->GetFullName() + TEXT("[TickActor]") : FString(TEXT("[TickActor]")); }

void FActorComponentTickFunction::ExecuteTick(float DeltaTime, ELevelTick TickType)
{
	if (!Target || !IsValid(Target) || Target->IsBeingDestroyed() || !Target->IsRegistered()) return;
	AActor* Owner = Target->GetOwner();
	// The component follows its owner's dilation, or runs at 1 without an owner.
	const float Dilation = Owner ? Owner->CustomTimeDilation : 1.0f;
	Target->TickComponent(DeltaTime * Dilation, TickType, this);
}

FString FActorComponentTickFunction::DiagnosticMessage() { return Target ? Target->GetFullName() + TEXT("[TickComponent]") : FString(TEXT("[TickComponent]")); }

bool ULevel::IsPersistentLevel() const { return OwningWorld && OwningWorld->PersistentLevel == this; }

void ULevel::AddTickFunction(FTickFunction* Function) { TickFunctions.Add(Function); }

void ULevel::RemoveTickFunction(FTickFunction* Function) { TickFunctions.RemoveSingle(Function); }

void ULevel::ReleaseTickFunctions()
{
	// Clears the back pointers, so a function that outlives the level does not call
	// RemoveTickFunction on it from its own destructor.
	for (FTickFunction* F : TickFunctions) F->Level = nullptr;
	TickFunctions.Reset();
}

void ULevel::BeginDestroy()
{
	ReleaseTickFunctions();
	Super::BeginDestroy();
}

ULevel::~ULevel() { ReleaseTickFunctions(); }

void ULevel::RunTickGroup(ETickingGroup Group, float DeltaSeconds, ELevelTick TickType, bool bIsPaused)
{
	// A snapshot: functions registered during the walk wait for the next frame, unregistered
	// ones are skipped (their owners stay addressable until the collector runs).
	const TArray<FTickFunction*> Snapshot = TickFunctions;
	const bool bDedicated = IsRunningDedicatedServer();
	for (FTickFunction* F : Snapshot)
	{
		if (F->Level != this || F->TickGroup != Group || !F->bEnabled) continue;
		if (bIsPaused && !F->bTickEvenWhenPaused) continue;
		if (bDedicated && !F->bAllowTickOnDedicatedServer) continue;
		F->RunTick(DeltaSeconds, TickType);
	}
}
