#pragma once
// Settings of the room-process session module, in the Game configuration under
// [/Script/TarnSessionV1.EbbrookSessionProject]. Code reads the class default object through
// Get() and copes with null. A float that is not finite counts as its default (ReadFinite).
#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
#include "Math/IntPoint.h"

#ifndef TARNSESSIONV1_API
#define TARNSESSIONV1_API
#endif

class UEbbrookSessionProject : public UDeveloperSettings
{
	UCLASS_BODY(UEbbrookSessionProject, UDeveloperSettings, TarnSessionV1, CLASS_Config | CLASS_DefaultConfig, TEXT("Game"))

public:
	// The class default object, or null when there is none.
	TARNSESSIONV1_API static const UEbbrookSessionProject* Get();

	FName GetCategoryName() const override { return FName(TEXT("Ebbrook插件设置")); }
	FName GetSectionName() const override { return FName(TEXT("Ebbrook会话系统")); }

	// Address clients use to reach this host's rooms.
	UPROPERTY(PublicIP, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString PublicIP;
	// Full path of the executable started for each room.
	UPROPERTY(ServerProgramPath, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString ServerProgramPath;
	// The two ends of the port pool, in either order.
	UPROPERTY(GamePortRange, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FIntPoint GamePortRange = FIntPoint(10000, 65500);
	// Seconds a connect check retries when its caller gives a negative time-out.
	UPROPERTY(ConnectCheckTimeout, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float ConnectCheckTimeout = 15.f;
	// Seconds a room that has had a player may stay empty.
	UPROPERTY(EmptyRoomGraceSeconds, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float EmptyRoomGraceSeconds = 30.f;
	// Seconds a room may run without ever having a player.
	UPROPERTY(FirstPlayerTimeoutSeconds, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float FirstPlayerTimeoutSeconds = 180.f;
	// A client connection silent for longer no longer counts as a present player.
	UPROPERTY(PlayerSilenceTimeoutSeconds, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float PlayerSilenceTimeoutSeconds = 10.f;
	// Longest life of a room, in minutes.
	UPROPERTY(RoomMaxLifetimeMinutes, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float RoomMaxLifetimeMinutes = 180.f;
	// Seconds a new room may take to answer its first health poll.
	UPROPERTY(RoomStartupTimeoutSeconds, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float RoomStartupTimeoutSeconds = 120.f;
	// Seconds without a health reply after which a room is closed.
	UPROPERTY(RoomUnresponsiveSeconds, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float RoomUnresponsiveSeconds = 20.f;
	// Period of the owner's reaper and of its health polls.
	UPROPERTY(RoomReaperIntervalSeconds, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float RoomReaperIntervalSeconds = 2.f;
	// Put into each room's URL as "ConnectionTimeout=".
	UPROPERTY(RoomConnectionTimeoutSeconds, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	float RoomConnectionTimeoutSeconds = 20.f;
	// A room exits when its owner process is gone.
	UPROPERTY(bExitWhenOwnerProcessGone, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bExitWhenOwnerProcessGone = true;
	// Room executable used in local test mode.
	UPROPERTY(LocalTestServerProgramPath, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString LocalTestServerProgramPath;
	// Public address used in local test mode.
	UPROPERTY(LocalTestPublicIP, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	FString LocalTestPublicIP = TEXT("127.0.0.1");
	// Switches local test mode on.
	UPROPERTY(bForceLocalTestMode, CPF_Config | CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly)
	bool bForceLocalTestMode = false;
};

// Value when it is finite, else Default.
inline float EbbrookReadFinite(float Value, float Default) { return FMath::IsFinite(Value) ? Value : Default; }

// The owner's public address: PublicIP trimmed, or in local test mode LocalTestPublicIP trimmed
// ("127.0.0.1" when that is empty); empty without settings.
TARNSESSIONV1_API FString EbbrookSessionPublicAddress();
// The room executable: in local test mode LocalTestServerProgramPath when set, else
// ServerProgramPath, trimmed; empty without settings.
TARNSESSIONV1_API FString EbbrookSessionRoomProgram();
