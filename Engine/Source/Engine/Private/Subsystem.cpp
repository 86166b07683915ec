/*
 * Creates, orders and tears down the subsystems that belong to one outer object. Initialize makes
 * an instance of each concrete class derived from BaseType, and a subsystem can pull in another
 * early through InitializeDependency. Ordered records the order in which initialisation finished,
 * and Deinitialize walks it backwards.
 */
#include "Subsystems/Subsystem.h"

#include "Engine/World.h"
#include "Subsystems/EngineSubsystem.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Subsystems/WorldSubsystem.h"
#include "UObject/GCObject.h"

void FSubsystemCollectionBase::Initialize(UObject* NewOuter)
{
	// A second call does nothing until Deinitialize has cleared Outer.
	if (Outer || !NewOuter) return;
	Outer = NewOuter;
	TArray<UClass*> Classes;
	GetDerivedClasses(BaseType, Classes, true);
	for (UClass* Class : Classes)
	{
		if (Class->HasAnyClassFlags(CLASS_Abstract)) continue;
		AddAndInitializeSubsystem(Class);
	}
	// Runs after the main loop, so each subsystem can find the others. The copy keeps the loop
	// valid if PostInitialize adds to Ordered.
	if (BaseType->IsChildOf(UWorldSubsystem::StaticClass()))
		for (USubsystem* S : TArray<USubsystem*>(Ordered)) static_cast<UWorldSubsystem*>(S)->PostInitialize();
}

USubsystem* FSubsystemCollectionBase::AddAndInitializeSubsystem(UClass* SubsystemClass)
{
	for (USubsystem* Existing : Ordered)
		if (Existing->GetClass() == SubsystemClass) return Existing;
	// A dependency asked for while it is being initialised: the cycle gets nothing.
	if (Initializing.Contains(SubsystemClass)) return nullptr;
	// The class default object answers, because no instance exists yet.
	const USubsystem* Default = static_cast<const USubsystem*>(SubsystemClass->GetDefaultObject());
	if (!Default || !Default->ShouldCreateSubsystem(Outer)) return nullptr;
	USubsystem* Subsystem = NewObject<USubsystem>(Outer, SubsystemClass);
	if (!Subsystem) return nullptr;
	Initializing.Add(SubsystemClass);
	Subsystem->Initialize(*this);
	Initializing.RemoveSingle(SubsystemClass);
	Subsystem->bInitialized = true;
	// Added only after its own Initialize, so dependencies come first. If A asks for B, Ordered
	// holds B, A and teardown runs A, B.
	Ordered.Add(Subsystem);
	return Subsystem;
}

USubsystem* FSubsystemCollectionBase::InitializeDependency(UClass* SubsystemClass)
{
	if (!Outer || !SubsystemClass || !SubsystemClass->IsChildOf(BaseType) || SubsystemClass->HasAnyClassFlags(CLASS_Abstract)) return nullptr;
	return AddAndInitializeSubsystem(SubsystemClass);
}

void FSubsystemCollectionBase::Deinitialize()
{
	for (int32 I = Ordered.Num() - 1; I >= 0; --I)
	{
		USubsystem* S = Ordered[I];
		S->Deinitialize();
		S->bInitialized = false;
	}
	Ordered.Reset();
	Outer = nullptr;
}

USubsystem* FSubsystemCollectionBase::GetSubsystemInternal(UClass* SubsystemClass) const
{
	if (!SubsystemClass) return nullptr;
	// IsA also matches derived classes, so asking for a base class returns the subsystem that was
	// initialised first.
	for (USubsystem* S : Ordered)
		if (S->IsA(SubsystemClass)) return S;
	return nullptr;
}

void FSubsystemCollectionBase::AddReferencedObjects(FReferenceCollector& Collector, const UObject* Referencer)
{
	for (USubsystem*& S : Ordered) Collector.AddReferencedObject(S, Referencer);
	// The collector may set references to null; such entries are dropped because other loops use
	// them unchecked.
	Ordered.RemoveAll([](USubsystem* S) { return S == nullptr; });
}

UWorld* UWorldSubsystem::GetWorld() const { return GetTypedOuter<UWorld>(); }

UWorld& UWorldSubsystem::GetWorldRef() const
{
	UWorld* World = GetWorld();
	check(World);
	return *World;
}

bool UWorldSubsystem::ShouldCreateSubsystem(UObject* Outer) const
{
	UWorld* World = Cast<UWorld>(Outer);
	return World && DoesSupportWorldType(World->WorldType);
}

bool UWorldSubsystem::DoesSupportWorldType(EWorldType::Type WorldType) const
{
	return WorldType == EWorldType::Game || WorldType == EWorldType::Editor || WorldType == EWorldType::PIE;
}

ETickableTickType UTickableWorldSubsystem::GetTickableTickType() const
{
	// The class default object never ticks.
	return HasAnyFlags(RF_ClassDefaultObject) ? ETickableTickType::Never : ETickableTickType::Conditional;
}
