#pragma once
// The game instance: lives from engine start to exit, across worlds. It holds the local
// players and the game-instance subsystems, and keeps registered objects alive.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Subsystems/GameInstanceSubsystem.h"

class ULocalPlayer;
class UWorld;
class APlayerController;
class UEngine;

class UGameInstance : public UObject
{
	UCLASS_BODY(UGameInstance, UObject, Engine)

public:
	// Makes the subsystems; the engine calls it once after making the instance.
	virtual void Init();
	// Lets the local players and subsystems go; the engine calls it once at exit.
	virtual void Shutdown();
	bool IsShutDown() const { return bShutDown; }

	UWorld* GetWorld() const override { return World; }
	void SetWorld(UWorld* InWorld) { World = InWorld; }
	UEngine* GetEngine() const;

	// Local players -------------------------------------------------------------------------
	// A new local player for the controller id (refused with a reason when the id is taken);
	// with bSpawnPlayerController and a world that has begun play, its controller is spawned.
	ULocalPlayer* CreateLocalPlayer(int32 ControllerId, FString& OutError, bool bSpawnPlayerController);
	int32 AddLocalPlayer(ULocalPlayer* NewPlayer, int32 ControllerId);
	bool RemoveLocalPlayer(ULocalPlayer* ExistingPlayer);
	int32 GetNumLocalPlayers() const { return LocalPlayers.Num(); }
	ULocalPlayer* GetLocalPlayerByIndex(int32 Index) const;
	ULocalPlayer* GetFirstGamePlayer() const { return GetLocalPlayerByIndex(0); }
	const TArray<TObjectPtr<ULocalPlayer>>& GetLocalPlayers() const { return LocalPlayers; }
	APlayerController* GetFirstLocalPlayerController(const UWorld* InWorld = nullptr) const;
	DECLARE_MULTICAST_DELEGATE_OneParam(FOnLocalPlayerEvent, ULocalPlayer*);
	FOnLocalPlayerEvent OnLocalPlayerAddedEvent;
	FOnLocalPlayerEvent OnLocalPlayerRemovedEvent;

	// Subsystems ----------------------------------------------------------------------------
	template <typename T>
	T* GetSubsystem() const { return SubsystemCollection.GetSubsystem<T>(); }
	USubsystem* GetSubsystemBase(UClass* Class) const { return SubsystemCollection.GetSubsystem(Class); }
	template <typename T>
	static T* GetSubsystem(const UGameInstance* GameInstance) { return GameInstance ? GameInstance->GetSubsystem<T>() : nullptr; }

	// Objects kept alive for as long as the instance lives, or until unregistered.
	void RegisterReferencedObject(UObject* ObjectToReference);
	void UnregisterReferencedObject(UObject* ObjectToReference);
	bool IsReferencedObject(const UObject* Object) const { return ReferencedObjects.Contains(const_cast<UObject*>(Object)); }

	static void AddReferencedObjects(UObject* InThis, FReferenceCollector& Collector);

	UEVENT(ReceiveInit)
	virtual void ReceiveInit_Implementation() {}
	UEVENT(ReceiveShutdown)
	virtual void ReceiveShutdown_Implementation() {}

private:
	UPROPERTY(LocalPlayers, CPF_Transient)
	TArray<TObjectPtr<ULocalPlayer>> LocalPlayers;
	UPROPERTY(ReferencedObjects, CPF_Transient)
	TArray<TObjectPtr<UObject>> ReferencedObjects;
	UWorld* World = nullptr;
	FSubsystemCollection<UGameInstanceSubsystem> SubsystemCollection;
	bool bShutDown = false;
};

#include "Engine/LocalPlayer.h"
