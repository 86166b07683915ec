#pragma once
// Subsystems: objects made and owned by an outer (the engine, a game instance, a world), one
// per class, for as long as the outer lives.
#include "CoreMinimal.h"
#include "UObject/Object.h"

class FSubsystemCollectionBase;

class USubsystem : public UObject
{
	UCLASS_BODY(USubsystem, UObject, Engine, CLASS_Abstract)

public:
	// Asked of the class default object before one is made for Outer.
	virtual bool ShouldCreateSubsystem(UObject* Outer) const { (void)Outer; return true; }
	virtual void Initialize(FSubsystemCollectionBase& Collection) { (void)Collection; }
	virtual void Deinitialize() {}
	bool IsInitialized() const { return bInitialized; }

private:
	bool bInitialized = false;
	friend class FSubsystemCollectionBase;
};

// The subsystems of one outer. Made at the outer's start, in class registration order; a
// subsystem may ask for another to be initialised first.
class FSubsystemCollectionBase
{
public:
	explicit FSubsystemCollectionBase(UClass* InBaseType) : BaseType(InBaseType) {}
	virtual ~FSubsystemCollectionBase() = default;
	FSubsystemCollectionBase(const FSubsystemCollectionBase&) = delete;
	FSubsystemCollectionBase& operator=(const FSubsystemCollectionBase&) = delete;

	void Initialize(UObject* NewOuter);
	// Deinitialises in reverse order of initialisation and lets the subsystems go.
	void Deinitialize();
	bool IsInitialized() const { return Outer != nullptr; }
	UObject* GetOuter() const { return Outer; }

	// Called from a subsystem's Initialize: the dependency is initialised now if it was not.
	USubsystem* InitializeDependency(UClass* SubsystemClass);
	template <typename T>
	T* InitializeDependency() { return static_cast<T*>(InitializeDependency(T::StaticClass())); }

	// The first subsystem whose class is the class or derives from it.
	USubsystem* GetSubsystemInternal(UClass* SubsystemClass) const;
	const TArray<USubsystem*>& GetSubsystemArray() const { return Ordered; }
	void AddReferencedObjects(FReferenceCollector& Collector, const UObject* Referencer);

private:
	USubsystem* AddAndInitializeSubsystem(UClass* SubsystemClass);
	UClass* BaseType;
	UObject* Outer = nullptr;
	TArray<USubsystem*> Ordered;
	TArray<UClass*> Initializing;
};

template <typename TBaseType>
class FSubsystemCollection : public FSubsystemCollectionBase
{
public:
	FSubsystemCollection() : FSubsystemCollectionBase(TBaseType::StaticClass()) {}
	template <typename T>
	T* GetSubsystem() const { return static_cast<T*>(GetSubsystemInternal(T::StaticClass())); }
	USubsystem* GetSubsystem(UClass* Class) const { return GetSubsystemInternal(Class); }
};
