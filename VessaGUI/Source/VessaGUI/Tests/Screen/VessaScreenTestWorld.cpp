#include "VessaScreenTestWorld.h"
#include "Misc/PackageName.h"
#include "UObject/SavePackage.h"
#include "UObject/UObjectGlobals.h"

#include <fstream>
#include <string>
#include <unistd.h>

bool UScreenTestInputServices::ShouldCreateSubsystem(UObject* Outer) const
{
	return Outer && Outer->GetFName().ToString().StartsWith(TEXT("ScreenWorld"));
}

void UScreenTestInputServices::EnsureScreenRaycasterForCanvas(UVessaCanvas* Canvas, int32 UserIndex)
{
	ScreenCanvases.Add(TPair<TWeakObjectPtr<UVessaCanvas>, int32>(Canvas, UserIndex));
}

void UScreenEventJournal::Watch(UVessaScreenUISubsystem* Screen)
{
	Screen->OnPageCreated.AddDynamic(this, &UScreenEventJournal::HandleCreated);
	Screen->OnPageShown.AddDynamic(this, &UScreenEventJournal::HandleShown);
	Screen->OnPageHidden.AddDynamic(this, &UScreenEventJournal::HandleHidden);
	Screen->OnPageRemoved.AddDynamic(this, &UScreenEventJournal::HandleRemoved);
	Screen->OnStackChanged.AddDynamic(this, &UScreenEventJournal::HandleStack);
}

FVessaUIScreenPageAsyncCallback UScreenEventJournal::Callback()
{
	FVessaUIScreenPageAsyncCallback Made;
	Made.BindDynamic(this, &UScreenEventJournal::HandleLoaded);
	return Made;
}

TArray<FString> UScreenEventJournal::Take()
{
	TArray<FString> Out = std::move(Entries);
	Entries.Reset();
	return Out;
}

void UScreenEventJournal::HandleCreated(FName PageName, UVessaWidget*)
{
	Entries.Add(TEXT("Created:") + PageName.ToString());
}

void UScreenEventJournal::HandleShown(FName PageName, UVessaWidget*)
{
	Entries.Add(TEXT("Shown:") + PageName.ToString());
	if (OnShown)
	{
		OnShown(PageName);
	}
}

void UScreenEventJournal::HandleHidden(FName PageName, UVessaWidget*)
{
	Entries.Add(TEXT("Hidden:") + PageName.ToString());
}

void UScreenEventJournal::HandleRemoved(FName PageName, UVessaWidget*)
{
	Entries.Add(TEXT("Removed:") + PageName.ToString());
}

void UScreenEventJournal::HandleStack(FName PreviousTop, FName NewTop)
{
	Entries.Add(FString::Printf(TEXT("Stack:%s>%s"), *PreviousTop.ToString(), *NewTop.ToString()));
}

void UScreenEventJournal::HandleLoaded(FName PageName, UVessaWidget* Page, bool bSuccess)
{
	Entries.Add(FString::Printf(TEXT("Loaded:%s:%d"), *PageName.ToString(), bSuccess ? 1 : 0));
	LoadedPages.Add(Page);
}

FVessaScreenTestWorld::FVessaScreenTestWorld(const TCHAR* Name, int32 NumPlayers, EWorldType::Type Type)
{
	GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
	GameInstance->AddToRoot();
	GameInstance->Init();
	World = UWorld::CreateWorld(Type, false, FName(Name), GameInstance);
	World->AddToRoot();
	GameInstance->SetWorld(World);
	for (int32 Index = 0; Index < NumPlayers; ++Index)
	{
		FString Error;
		ULocalPlayer* Player = GameInstance->CreateLocalPlayer(Index, Error, false);
		APlayerController* Controller = World->SpawnActor<APlayerController>();
		if (Player && Controller)
		{
			Player->PlayerController = Controller;
			Controller->SetPlayer(Player);
		}
		Controllers.Add(Controller);
	}
	World->BeginPlay();
	Screen = UVessaScreenUISubsystem::GetForWorld(World);
	Journal = NewObject<UScreenEventJournal>(GetTransientPackage());
	Journal->AddToRoot();
	if (Screen)
	{
		Journal->Watch(Screen);
	}
}

FVessaScreenTestWorld::~FVessaScreenTestWorld()
{
	Journal->RemoveFromRoot();
	World->DestroyWorld(false);
	World->RemoveFromRoot();
	GameInstance->Shutdown();
	GameInstance->RemoveFromRoot();
	CollectGarbage();
}

UVessaWidget* FVessaScreenTestWorld::Widget(const TCHAR* Name)
{
	UVessaWidget* W = NewObject<UVessaWidget>(World);
	W->SetDisplayName(Name);
	UVessaWidget::RegisterHierarchy(W);
	return W;
}

UVessaUserWidget* FVessaScreenTestWorld::UserWidget(const TCHAR* Name)
{
	UVessaUserWidget* W = UVessaUserWidget::CreateWidgetInstance(World, UVessaUserWidget::StaticClass());
	if (W)
	{
		W->SetDisplayName(Name);
	}
	return W;
}

void FVessaScreenTestWorld::Frame(float DeltaSeconds)
{
	World->Tick(LEVELTICK_All, DeltaSeconds);
	ProcessAsyncLoading();
}

int32 FVessaScreenTestWorld::SortOrderOf(const UVessaWidget* Page) const
{
	const UVessaCanvas* Canvas = Page ? Page->GetComponent<UVessaCanvas>() : nullptr;
	return Canvas ? Canvas->GetSortOrder() : INT32_MIN;
}

FScreenTestProject::FScreenTestProject()
{
	Root = std::filesystem::temp_directory_path() / ("screen-project-" + std::to_string(::getpid()));
	std::filesystem::create_directories(Root / "Content" / "UI");
	Mount = FString((Root / "Content").string().c_str()) + TEXT("/");
	FPackageName::RegisterMountPoint(TEXT("/ScreenTests/"), Mount);
}

FScreenTestProject::~FScreenTestProject()
{
	FPackageName::UnRegisterMountPoint(TEXT("/ScreenTests/"), Mount);
	std::filesystem::remove_all(Root);
}

FSoftObjectPath FScreenTestProject::WritePageClass(const TCHAR* Name, const TCHAR* ParentClass)
{
	const std::string File = std::string(TCHAR_TO_UTF8(Name)) + ".json";
	std::ofstream(Root / "Content" / "UI" / File) << "{ \"Objects\": [ { \"ParentClass\": \"" << TCHAR_TO_UTF8(ParentClass) << "\", \"Name\": \""
												   << TCHAR_TO_UTF8(Name) << "_C\" } ] }\n";
	return FSoftObjectPath(FString::Printf(TEXT("/ScreenTests/UI/%s.%s_C"), Name, Name));
}
