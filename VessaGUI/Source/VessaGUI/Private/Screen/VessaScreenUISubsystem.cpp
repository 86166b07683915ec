// The subsystem's life, the player index rules, the screen roots and the placement of a widget
// on a root.
#include "Screen/VessaScreenUISubsystem.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/StreamableManager.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "UObject/UObjectGlobals.h"

// Finds the controller's position in the game instance's list of local players. Each failure, such
// as a null controller, one being destroyed or one without a local player, ends in 0, so 0 means
// either the first player or an unknown one.
int32 VessaUI::GetLocalPlayerIndex(const APlayerController* PlayerController)
{
	if (!IsValid(PlayerController) || PlayerController->IsActorBeingDestroyed())
	{
		return 0;
	}
	const ULocalPlayer* LocalPlayer = PlayerController->GetLocalPlayer();
	if (!LocalPlayer)
	{
		return 0;
	}
	const UWorld* World = PlayerController->GetWorld();
	// The world's game instance comes first; the local player's own serves when the world is null
	// or has none.
	const UGameInstance* GameInstance = World && World->GetGameInstance() ? World->GetGameInstance() : LocalPlayer->GetGameInstance();
	if (!GameInstance)
	{
		return 0;
	}
	const int32 Index = GameInstance->GetLocalPlayers().IndexOfByKey(LocalPlayer);
	return Index == INDEX_NONE ? 0 : Index;
}

UVessaScreenUISubsystem::~UVessaScreenUISubsystem() = default;

UVessaScreenUISubsystem* UVessaScreenUISubsystem::GetVessaScreenUISubsystem(const UObject* WorldContextObject)
{
	return GetForWorld(WorldContextObject ? WorldContextObject->GetWorld() : nullptr);
}

UVessaScreenUISubsystem* UVessaScreenUISubsystem::GetForWorld(const UWorld* World)
{
	if (!World || !IsValid(World))
	{
		return nullptr;
	}
	return Cast<UVessaScreenUISubsystem>(World->GetSubsystemBase(UVessaScreenUISubsystem::StaticClass()));
}

bool UVessaScreenUISubsystem::DoesSupportWorldType(EWorldType::Type WorldType) const
{
	return WorldType == EWorldType::Game || WorldType == EWorldType::PIE || WorldType == EWorldType::GamePreview;
}

void UVessaScreenUISubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// The manager has to exist before the next line, which registers this subsystem with it as a
	// shutdown listener.
	Collection.InitializeDependency<UVessaUIManagerWorldSubsystem>();
	UVessaUIManagerWorldSubsystem::AddShutdownListener(GetWorld(), this, this);
}

void UVessaScreenUISubsystem::Deinitialize()
{
	// Covers a world that ends without the manager's notice having arrived. If the notice came
	// first, bTornDown is already set and the work isn't repeated.
	if (!bTornDown && GetWorld())
	{
		TearDown();
	}
	Super::Deinitialize();
}

void UVessaScreenUISubsystem::OnUIManagerTeardown(UWorld* World)
{
	(void)World;
	TearDown();
}

// Runs once, whether called by the manager's notice or by Deinitialize. Pages are removed before
// the roots, and of the roots just those made here are destroyed; adopted ones are merely
// forgotten.
void UVessaScreenUISubsystem::TearDown()
{
	if (bTornDown)
	{
		return;
	}
	bTornDown = true;
	// The world is going: loads still in flight are dropped without answering anyone.
	TMap<FName, FVessaUIScreenPendingLoad> Loads = std::move(PendingPageLoads);
	// The loads were moved to a local map, so the member is already empty while handles are
	// cancelled and nothing run by a cancel can change the map being walked.
	PendingPageLoads.Reset();
	for (auto& Pair : Loads)
	{
		if (Pair.Value.Handle.IsValid())
		{
			Pair.Value.Handle->CancelHandle();
		}
	}
	PageClasses.Reset();
	RemoveAllUI();
	// Roots are gathered before any is destroyed, so ScreenRoots isn't iterated while
	// DestroyWidget runs. Validity is tested again below because destroying one root may affect
	// another.
	TArray<UVessaWidget*> Created;
	for (const auto& Pair : ScreenRoots)
	{
		UVessaWidget* Root = Pair.Value.Get();
		if (CreatedRootIndices.Contains(Pair.Key) && IsLiveWidgetOfWorld(Root))
		{
			Created.Add(Root);
		}
	}
	for (UVessaWidget* Root : Created)
	{
		if (IsValid(Root))
		{
			Root->DestroyWidget();
		}
	}
	ScreenRoots.Reset();
	CreatedRootIndices.Reset();
}

// The test the other methods use before they touch a widget: it must be valid, awake or started,
// and belong to this subsystem's world.
bool UVessaScreenUISubsystem::IsLiveWidgetOfWorld(const UVessaWidget* Widget) const
{
	if (!IsValid(Widget) || !Widget->IsAwakeOrStarted())
	{
		return false;
	}
	// A widget made directly in the world answers from its outer; others take the outer walk.
	const UWorld* World = GetWorld();
	return (World && Widget->GetOuter() == World && !Widget->HasAnyFlags(RF_ClassDefaultObject)) || Widget->GetWorld() == World;
}

bool UVessaScreenUISubsystem::IsScreenRoot(const UVessaWidget* Widget) const
{
	// ScreenRoots can hold null entries, left by GetOrCreateScreenRootInternal when there is no
	// world. Without this early return a null widget would match one of them.
	if (!Widget)
	{
		return false;
	}
	for (const auto& Pair : ScreenRoots)
	{
		if (Pair.Value.Get() == Widget)
		{
			return true;
		}
	}
	return false;
}

int32 UVessaScreenUISubsystem::GetPrimaryPlayerIndex() const
{
	const UWorld* World = GetWorld();
	return World ? VessaUI::GetLocalPlayerIndex(World->GetFirstPlayerController()) : 0;
}

// A null or dying controller stands for the primary player. A valid controller without a local
// player still gets 0 from the lookup, not the primary index.
int32 UVessaScreenUISubsystem::ResolvePlayerIndex(APlayerController* PlayerController) const
{
	if (IsValid(PlayerController) && !PlayerController->IsActorBeingDestroyed())
	{
		return VessaUI::GetLocalPlayerIndex(PlayerController);
	}
	return GetPrimaryPlayerIndex();
}

// Climbs from the widget through its parents, and the nearest answer wins: a screen root gives its
// key, a user widget its stored owner. A user widget owned by player 0 but hanging under the root
// of player 1 therefore gives 0, since its owner is met before the root.
int32 UVessaScreenUISubsystem::ResolvePlayerIndexForWidget(UVessaWidget* Widget) const
{
	for (UVessaWidget* It = Widget; IsValid(It); It = It->GetParent())
	{
		for (const auto& Pair : ScreenRoots)
		{
			if (Pair.Value.Get() == It)
			{
				return Pair.Key;
			}
		}
		if (const UVessaUserWidget* User = Cast<UVessaUserWidget>(It))
		{
			APlayerController* Owner = User->GetStoredOwningPlayer();
			if (IsValid(Owner) && !Owner->IsActorBeingDestroyed())
			{
				return VessaUI::GetLocalPlayerIndex(Owner);
			}
		}
	}
	return GetPrimaryPlayerIndex();
}

UVessaWidget* UVessaScreenUISubsystem::GetOrCreateScreenRoot(APlayerController* InOwningPlayer)
{
	return GetOrCreateScreenRootInternal(ResolvePlayerIndex(InOwningPlayer));
}

UVessaWidget* UVessaScreenUISubsystem::GetOrCreateScreenRootForUserIndex(int32 InUserIndex)
{
	// Negative indices are treated as 0, so -1 gives the root of player 0.
	return GetOrCreateScreenRootInternal(FMath::Max(InUserIndex, 0));
}

UVessaWidget* UVessaScreenUISubsystem::GetOrCreateScreenRootForWidget(UVessaWidget* InContextWidget)
{
	return GetOrCreateScreenRootInternal(ResolvePlayerIndexForWidget(InContextWidget));
}

// Only looks up and never creates a root, so the result may be null.
UVessaWidget* UVessaScreenUISubsystem::GetScreenRoot(APlayerController* InOwningPlayer) const
{
	const TObjectPtr<UVessaWidget>* Found = ScreenRoots.Find(ResolvePlayerIndex(InOwningPlayer));
	return Found ? Found->Get() : nullptr;
}

UVessaCanvas* UVessaScreenUISubsystem::GetScreenCanvas(APlayerController* InOwningPlayer) const
{
	UVessaWidget* Root = GetScreenRoot(InOwningPlayer);
	// The stored root may have been destroyed since it was recorded, so it is checked before its
	// canvas is asked for.
	return IsLiveWidgetOfWorld(Root) ? Root->GetComponent<UVessaCanvas>() : nullptr;
}

UVessaWidget* UVessaScreenUISubsystem::GetScreenRootOfPlayerIndex(int32 PlayerIndex) const
{
	const TObjectPtr<UVessaWidget>* Found = ScreenRoots.Find(PlayerIndex);
	return Found ? Found->Get() : nullptr;
}

TArray<int32> UVessaScreenUISubsystem::GetScreenPlayerIndices() const
{
	TArray<int32> Indices;
	for (const auto& Pair : ScreenRoots)
	{
		Indices.Add(Pair.Key);
	}
	// Map order isn't dependable, so the keys are sorted to give callers a stable order.
	Indices.Sort();
	return Indices;
}

void UVessaScreenUISubsystem::RegisterScreenCanvasWithInput(UVessaCanvas* Canvas, int32 PlayerIndex)
{
	if (!IsValid(Canvas))
	{
		return;
	}
	if (UVessaUIInputServices* Services = UVessaUIInputServices::Get(this))
	{
		Services->EnsureScreenRaycasterForCanvas(Canvas, PlayerIndex);
	}
}

// Tries three sources in turn: the recorded root if it is still usable, for the primary player an
// overlay canvas already registered in the world, and last a new root widget. Each success also
// registers the canvas with the input services, so a returned root has gone through that step.
UVessaWidget* UVessaScreenUISubsystem::GetOrCreateScreenRootInternal(int32 PlayerIndex)
{
	auto IsUsableRootCanvas = [](UVessaCanvas* Canvas)
	{
		return IsValid(Canvas) && Canvas->IsRootCanvas() && Canvas->GetRenderMode() == EVessaRenderMode::ScreenSpaceOverlay;
	};

	UVessaWidget* Existing = ScreenRoots.FindOrAdd(PlayerIndex).Get();
	if (IsLiveWidgetOfWorld(Existing))
	{
		UVessaCanvas* Canvas = Existing->GetComponent<UVessaCanvas>();
		if (IsUsableRootCanvas(Canvas))
		{
			RegisterScreenCanvasWithInput(Canvas, PlayerIndex);
			return Existing;
		}
	}
	// A root that lost its canvas, or whose canvas no longer covers the screen, is replaced;
	// the old widget is left to whoever else holds it.
	ScreenRoots.FindOrAdd(PlayerIndex) = nullptr;
	// The mark goes together with the root. If it stayed, a root adopted below under the same
	// index would count as created here and be destroyed by TearDown.
	CreatedRootIndices.Remove(PlayerIndex);

	UWorld* World = GetWorld();
	// Only the primary player adopts a canvas found in the world; other indices go straight to
	// creation.
	if (World && PlayerIndex == GetPrimaryPlayerIndex())
	{
		if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World))
		{
			const TArray<UVessaCanvas*> Canvases = Manager->GetRegisteredCanvases();
			for (UVessaCanvas* Canvas : Canvases)
			{
				if (!IsUsableRootCanvas(Canvas))
				{
					continue;
				}
				UVessaWidget* Owner = Canvas->GetWidget();
				// A canvas that already serves as some player's root is passed over, so two
				// players don't share one.
				if (!Owner || IsScreenRoot(Owner))
				{
					continue;
				}
				// CreatedRootIndices is left alone on purpose: an adopted widget isn't owned here
				// and must outlive TearDown.
				ScreenRoots.FindOrAdd(PlayerIndex) = Owner;
				RegisterScreenCanvasWithInput(Canvas, PlayerIndex);
				return Owner;
			}
		}
	}
	if (!World)
	{
		return nullptr;
	}

	const FName BaseName(*FString::Printf(TEXT("VessaScreenRoot_P%d"), PlayerIndex));
	// A replaced root may still exist under the same outer, so the name is made unique. The
	// transient flag keeps the root out of saved data.
	UVessaWidget* Root = NewObject<UVessaWidget>(this, UVessaWidget::StaticClass(), MakeUniqueObjectName(this, UVessaWidget::StaticClass(), BaseName),
		RF_Transient);
	if (!Root)
	{
		// Drops the null entry made above, so GetScreenPlayerIndices doesn't report a player
		// without a root.
		ScreenRoots.Remove(PlayerIndex);
		return nullptr;
	}
	Root->SetDisplayName(FString::Printf(TEXT("[VessaScreenRoot P%d]"), PlayerIndex));
	// The design size the pages are laid out for; the canvas scales it to the player's view.
	Root->SetSizeDelta(FVector2D(1920, 1080));
	Root->Awake();
	UVessaCanvas* Canvas = Root->AddCanvasComponent();
	if (!Canvas)
	{
		Root->DestroyWidget();
		ScreenRoots.Remove(PlayerIndex);
		return nullptr;
	}
	Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
	Canvas->SetViewportPlayerIndex(PlayerIndex);
	ScreenRoots.FindOrAdd(PlayerIndex) = Root;
	CreatedRootIndices.Add(PlayerIndex);
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World);
	// Before play begins the root is only awakened here; Start is called at once only when the
	// manager has already begun play.
	if (Manager && Manager->HasBegunPlay())
	{
		Root->Start();
	}
	Root->MarkTransformDirty(true);
	RegisterScreenCanvasWithInput(Canvas, PlayerIndex);
	return Root;
}

// Parents the widget to the player's root and gives it a canvas with its own sort order. The root
// is fetched first, so it may be created even when the widget is then refused. A widget that is
// already under the root isn't parented again.
void UVessaScreenUISubsystem::PlaceOnScreenRoot(UVessaWidget* Widget, int32 SortOrder, int32 PlayerIndex, bool bCustomPlacement)
{
	UVessaWidget* Root = GetOrCreateScreenRootInternal(PlayerIndex);
	if (!IsLiveWidgetOfWorld(Widget) || !IsLiveWidgetOfWorld(Root) || Widget == Root)
	{
		return;
	}
	if (Widget->GetParent() != Root)
	{
		Widget->SetParent(Root, false, -1);
	}
	if (!bCustomPlacement)
	{
		// Anchors from 0 to 1 with no offset and no extra size stretch the page over the whole
		// root. Pages with custom placement skip this and keep their own layout.
		Widget->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0, 0), FVector2D(1, 1), false, false);
		Widget->SetAnchoredPosition(FVector2D(0, 0));
		Widget->SetSizeDelta(FVector2D(0, 0));
	}
	UVessaCanvas* Canvas = Widget->GetComponent<UVessaCanvas>();
	if (!Canvas)
	{
		Canvas = Widget->AddCanvasComponent();
	}
	if (!Canvas)
	{
		return;
	}
	// Without the override the page's own order wouldn't take effect under the root canvas. The
	// order is held to the signed 16-bit range, so 40000 becomes 32767.
	Canvas->SetOverrideSorting(true);
	// Canvases inside the page keep their order relative to it.
	Canvas->SetSortOrder(FMath::Clamp(SortOrder, -32768, 32767), true);
}
