/*
 * Builds and tears down the world the input tests run in, and turns what widgets hear into text.
 * Input goes through the module and is handled in Frame(), where the raycaster answers with hits
 * from its rectangle list. Recorders and focus journals then append to one static journal, which a
 * test empties with TakeJournal(). Because that journal is shared by the whole process, the
 * constructor clears it and two worlds alive at once would mix their entries.
 */
#include "VessaInputTestWorld.h"
#include "CoreGlobals.h"
#include "UObject/UObjectGlobals.h"

namespace VessaInputTests
{
TArray<FString>& Journal()
{
	static TArray<FString> Entries;
	return Entries;
}
}

bool UEventRecorder::Note(const TCHAR* What, UVessaBaseEventData* Data)
{
	UVessaWidget* Owner = GetWidget();
	// Written before the hook runs, so events the hook causes stand after this one in the journal.
	// A Down on widget A reads "A:Down".
	VessaInputTests::Journal().Add(FString::Printf(TEXT("%s:%s"), Owner ? *Owner->GetDisplayName() : TEXT("?"), What));
	if (Hook && HookEvent == What)
	{
		Hook(Data);
	}
	return bBubble;
}

void UFocusJournal::Watch(UVessaWidget* Widget)
{
	// Each call makes and binds a new journal object, so watching a widget twice doubles its
	// entries. The name is copied here, and a later rename does not show.
	UFocusJournal* Journal = NewObject<UFocusJournal>(Widget);
	Journal->Name = Widget->GetDisplayName();
	Widget->OnFocusReceived.AddDynamic(Journal, &UFocusJournal::HandleReceived);
	Widget->OnFocusLost.AddDynamic(Journal, &UFocusJournal::HandleLost);
}

void UFocusJournal::HandleReceived(int32, int32)
{
	VessaInputTests::Journal().Add(Name + TEXT(":Received"));
}

void UFocusJournal::HandleLost(int32, int32)
{
	VessaInputTests::Journal().Add(Name + TEXT(":Lost"));
}

void UTestRectRaycaster::AddRect(UVessaWidget* Widget, float Left, float Top, float Right, float Bottom, float Distance)
{
	Rects.Add({Widget, Left, Top, Right, Bottom, Distance});
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(GetWorld()))
	{
		Manager->BumpRevision();
	}
}

void UTestRectRaycaster::Raycast(UVessaPointerEventData* EventData, FVector& OutRayOrigin, FVector& OutRayDirection, FVector& OutRayEnd,
	TArray<FVessaUIHitResult>& OutHits)
{
	++Calls;
	OutRayOrigin = FVector(EventData->PointerPosition.X, EventData->PointerPosition.Y, 0);
	OutRayDirection = FVector(0, 0, 1);
	OutRayEnd = OutRayOrigin + OutRayDirection * RayLength;
	SetRememberedRay(OutRayOrigin, OutRayDirection);
	const double X = EventData->PointerPosition.X;
	const double Y = EventData->PointerPosition.Y;
	// Walked from the last rectangle to the first, so with two rectangles over the same pixel the
	// hit for index 1 is added before the one for index 0. Distance plays no part in this order.
	for (int32 Index = Rects.Num() - 1; Index >= 0; --Index)
	{
		const FRect& R = Rects[Index];
		// Null once the widget is gone; its rectangle stays in the list but stops producing hits.
		UVessaWidget* W = R.Widget.Get();
		// Half-open, as view rectangles are.
		if (IsValid(W) && X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom)
		{
			FVessaUIHitResult Hit = FVessaUIHitResult::MakeForHit();
			Hit.HitWidget = W;
			Hit.Distance = R.Distance;
			Hit.Location = FVector(X, Y, R.Distance);
			OutHits.Add(Hit);
		}
	}
}

FVessaInputTestWorld::FVessaInputTestWorld(UClass* EventSystemActorClass)
{
	VessaInputTests::Journal().Reset();
	GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
	// The fixture is not a UObject, so its pointers keep nothing alive; the root set holds the
	// game instance, and likewise the world, through garbage collection.
	GameInstance->AddToRoot();
	GameInstance->Init();
	World = UWorld::CreateWorld(EWorldType::Game, false, NAME_None, GameInstance);
	World->AddToRoot();
	GameInstance->SetWorld(World);
	FString Error;
	ULocalPlayer* Player = GameInstance->CreateLocalPlayer(0, Error, false);
	// If creation hands back no player but the instance already has one, that one is used.
	if (!Player && GameInstance->GetNumLocalPlayers() > 0)
	{
		Player = GameInstance->GetLocalPlayerByIndex(0);
	}
	Controller = World->SpawnActor<APlayerController>();
	if (Player && Controller)
	{
		Player->PlayerController = Controller;
		Controller->SetPlayer(Player);
	}
	World->BeginPlay();
	Subsystem = UVessaUIInputSubsystem::Get(World);
	if (EventSystemActorClass)
	{
		EventSystemActor = World->SpawnActor(EventSystemActorClass, nullptr, FActorSpawnParameters());
		for (UActorComponent* Component : EventSystemActor->GetComponents())
		{
			// The first component of each type is kept; further ones are ignored.
			EventSystem = EventSystem ? EventSystem : Cast<UVessaEventSystem>(Component);
			Module = Module ? Module : Cast<UVessaStandaloneInputModule>(Component);
		}
		AddRaycaster();
		return;
	}
	EventSystemActor = World->SpawnActor<AActor>();
	EventSystem = NewObject<UVessaEventSystem>(EventSystemActor);
	EventSystemActor->AddInstanceComponent(EventSystem);
	EventSystem->RegisterComponent();
	Module = NewObject<UVessaStandaloneInputModule>(EventSystemActor);
	EventSystemActor->AddInstanceComponent(Module);
	Module->RegisterComponent();
	Module->RegisterInputModuleToEventSystem(EventSystem);
	AddRaycaster();
}

FVessaInputTestWorld::~FVessaInputTestWorld()
{
	// The world goes before the game instance it belongs to. Collection comes last, when both have
	// left the root set and can be reclaimed before the next test.
	World->DestroyWorld(false);
	World->RemoveFromRoot();
	GameInstance->Shutdown();
	GameInstance->RemoveFromRoot();
	CollectGarbage();
}

UTestRectRaycaster* FVessaInputTestWorld::AddRaycaster(UVessaWidget* RootWidget)
{
	// Every raycaster gets an actor of its own, so a test can destroy one without touching the
	// event system or the others. Only the first made becomes the Raycaster member; later ones are
	// reached through the return value.
	AActor* Host = World->SpawnActor<AActor>();
	UTestRectRaycaster* Made = NewObject<UTestRectRaycaster>(Host);
	Host->AddInstanceComponent(Made);
	Made->RegisterComponent();
	if (RootWidget)
	{
		Made->SetRootCanvas(RootWidget->GetComponent<UVessaCanvas>());
	}
	if (!Raycaster)
	{
		Raycaster = Made;
	}
	return Made;
}

UVessaWidget* FVessaInputTestWorld::Widget(const TCHAR* Name, UVessaWidget* Parent, bool bRecorder)
{
	UVessaWidget* W = NewObject<UVessaWidget>(World);
	W->SetDisplayName(Name);
	if (bRecorder)
	{
		W->AddComponent<UEventRecorder>();
	}
	if (Parent)
	{
		W->SetParent(Parent);
	}
	UVessaWidget::RegisterHierarchy(W);
	return W;
}

UVessaWidget* FVessaInputTestWorld::Root(const TCHAR* Name, int32 SortOrder)
{
	UVessaWidget* W = Widget(Name, nullptr, true);
	UVessaCanvas* Canvas = W->AddComponent<UVessaCanvas>();
	// Canvases render in the world unless told otherwise; these roots are screen overlays.
	Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
	Canvas->SetOverrideSorting(true);
	Canvas->SetSortOrder(SortOrder);
	// Widget() registered the hierarchy before the canvas existed, so it is registered again with
	// the canvas in place and its sorting set.
	UVessaWidget::RegisterHierarchy(W);
	return W;
}

UEventRecorder* FVessaInputTestWorld::Recorder(UVessaWidget* W) const
{
	return W ? W->GetComponent<UEventRecorder>() : nullptr;
}

void FVessaInputTestWorld::Frame(float DeltaSeconds)
{
	World->Tick(LEVELTICK_All, DeltaSeconds);
	// As the engine loop does after each frame: per-frame guards (the tween manager's among
	// them) run again only in a new frame.
	++GFrameCounter;
	GFrameNumber = static_cast<uint32>(GFrameCounter);
}

TArray<FString> FVessaInputTestWorld::TakeJournal()
{
	TArray<FString> Out = std::move(VessaInputTests::Journal());
	VessaInputTests::Journal().Reset();
	return Out;
}
