#pragma once
// The account flow's settings (Game configuration, [/Script/TarnNet.TarnAccountSettings]).
#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
#include "TarnAccountRecords.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UTarnAccountSettings : public UDeveloperSettings
{
	UCLASS_BODY(UTarnAccountSettings, UDeveloperSettings, TarnNet, CLASS_Config | CLASS_DefaultConfig, TEXT("Game"))

public:
	TARNNET_API static const UTarnAccountSettings* Get();

	FName GetCategoryName() const override { return FName(TEXT("Game")); }
	FName GetSectionName() const override { return FName(TEXT("TarnNet 账号")); }
	// Accounts used by play-in-editor sessions.
	UPROPERTY(PieAccounts, CPF_Config | CPF_Edit)
	TArray<FTarnPieAccountEntry> PieAccounts;
	// Play-in-editor sessions log in by themselves.
	UPROPERTY(bAutoLoginInPIE, CPF_Config | CPF_Edit)
	bool bAutoLoginInPIE = true;
	// Server address offered by the login flow.
	UPROPERTY(DefaultServerAddress, CPF_Config | CPF_Edit)
	FString DefaultServerAddress;
	// Lifetime of login tokens in days (0: they do not expire).
	UPROPERTY(TokenLifetimeDays, CPF_Config | CPF_Edit)
	int32 TokenLifetimeDays = 0;
	// Seed the account store with debug accounts.
	UPROPERTY(bSeedDebugAccounts, CPF_Config | CPF_Edit)
	bool bSeedDebugAccounts = true;
	// Accounts remembered on one client.
	UPROPERTY(MaxLocalAccounts, CPF_Config | CPF_Edit)
	int32 MaxLocalAccounts = 8;
	// Whether the account store may be written when no command-line switch decides. Read-only
	// by default: only the login server writes accounts, every other server reads them.
	UPROPERTY(bAccountsReadOnly, CPF_Config | CPF_Edit)
	bool bAccountsReadOnly = true;
};
