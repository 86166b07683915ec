#pragma once
// The editor's per-user login slots (EditorPerProjectUserSettings configuration).
#include "CoreMinimal.h"
#include "Engine/DeveloperSettings.h"
#include "TarnAccountRecords.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

class UTarnEditorAccountSettings : public UDeveloperSettings
{
	UCLASS_BODY(UTarnEditorAccountSettings, UDeveloperSettings, TarnNet, CLASS_Config, TEXT("EditorPerProjectUserSettings"))

public:
	TARNNET_API static const UTarnEditorAccountSettings* Get();

	FName GetContainerName() const override { return FName(TEXT("Editor")); }
	FName GetCategoryName() const override { return FName(TEXT("Plugins")); }
	FName GetSectionName() const override { return FName(TEXT("TarnNet 登录")); }
	// Per play-in-editor instance: user, token and player id of its last login.
	UPROPERTY(Slots, CPF_Config | CPF_Edit)
	TArray<FTarnEditorSessionSlot> Slots;
};
