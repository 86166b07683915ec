#pragma once
// Fixtures of the screen UI tests: a game world with a game instance, two local players and
// their controllers; input services that record the screen canvases handed to them; a journal
// of the subsystem's events; and a temporary project whose JSON packages define page classes.
#include "CoreMinimal.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "Templates/Function.h"
#include "UserWidget/VessaUserWidget.h"

#include <filesystem>
#include <ostream>

// The screen test worlds' input services: they note every screen canvas handed over.
class UScreenTestInputServices : public UVessaUIInputServices
{
	UCLASS_BODY(UScreenTestInputServices, UVessaUIInputServices, VessaGUITests)

public:
	bool ShouldCreateSubsystem(UObject* Outer) const override;
	void EnsureScreenRaycasterForCanvas(UVessaCanvas* Canvas, int32 UserIndex) override;
	TArray<TPair<TWeakObjectPtr<UVessaCanvas>, int32>> ScreenCanvases;
};

// Writes the subsystem's events as "Created:A", "Shown:A", "Hidden:A", "Removed:A" and
// "Stack:A>B", and the load callbacks as "Loaded:A:1" (or 0 on failure).
class UScreenEventJournal : public UObject
{
	UCLASS_BODY(UScreenEventJournal, UObject, VessaGUITests)

public:
	void Watch(UVessaScreenUISubsystem* Screen);
	FVessaUIScreenPageAsyncCallback Callback();
	TArray<FString> Take();

	UFUNCTION(HandleCreated, FUNC_None, "PageName", "Page")
	void HandleCreated(FName PageName, UVessaWidget* Page);
	UFUNCTION(HandleShown, FUNC_None, "PageName", "Page")
	void HandleShown(FName PageName, UVessaWidget* Page);
	UFUNCTION(HandleHidden, FUNC_None, "PageName", "Page")
	void HandleHidden(FName PageName, UVessaWidget* Page);
	UFUNCTION(HandleRemoved, FUNC_None, "PageName", "Page")
	void HandleRemoved(FName PageName, UVessaWidget* Page);
	UFUNCTION(HandleStack, FUNC_None, "PreviousTop", "NewTop")
	void HandleStack(FName PreviousTop, FName NewTop);
	UFUNCTION(HandleLoaded, FUNC_None, "PageName", "Page", "bSuccess")
	void HandleLoaded(FName PageName, UVessaWidget* Page, bool bSuccess);

	TArray<FString> Entries;
	// The pages the load callbacks were given, in order.
	TArray<TWeakObjectPtr<UVessaWidget>> LoadedPages;
	// Runs inside the handler of OnPageShown.
	TFunction<void(FName)> OnShown;
};

class FVessaScreenTestWorld
{
public:
	// With no players the world has no player controller at all.
	explicit FVessaScreenTestWorld(const TCHAR* Name, int32 NumPlayers = 2, EWorldType::Type Type = EWorldType::Game);
	~FVessaScreenTestWorld();
	FVessaScreenTestWorld(const FVessaScreenTestWorld&) = delete;
	FVessaScreenTestWorld& operator=(const FVessaScreenTestWorld&) = delete;

	// A registered, parentless widget of the world.
	UVessaWidget* Widget(const TCHAR* Name);
	UVessaUserWidget* UserWidget(const TCHAR* Name);
	// One frame: the world's tick and the asynchronous loads that are due.
	void Frame(float DeltaSeconds = 0.05f);
	int32 SortOrderOf(const UVessaWidget* Page) const;
	TArray<FString> Take() { return Journal->Take(); }

	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	TArray<APlayerController*> Controllers;
	UVessaScreenUISubsystem* Screen = nullptr;
	UScreenEventJournal* Journal = nullptr;
};

// A temporary project directory mounted under "/ScreenTests/" for page-class packages.
class FScreenTestProject
{
public:
	FScreenTestProject();
	~FScreenTestProject();
	// Writes Content/UI/<Name>.json defining the script class <Name>_C on the parent class and
	// returns the soft path of that class.
	FSoftObjectPath WritePageClass(const TCHAR* Name, const TCHAR* ParentClass = TEXT("/Script/VessaGUI.VessaUserWidget"));

private:
	std::filesystem::path Root;
	FString Mount;
};

// Journals print as their entries when a comparison fails.
inline void PrintTo(const TArray<FString>& Entries, std::ostream* Out)
{
	*Out << "[";
	for (int32 I = 0; I < Entries.Num(); ++I)
	{
		*Out << (I ? ", " : "") << TCHAR_TO_UTF8(*Entries[I]);
	}
	*Out << "]";
}
