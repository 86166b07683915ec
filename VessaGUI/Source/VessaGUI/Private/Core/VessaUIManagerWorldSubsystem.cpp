#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Event/VessaBaseRaycaster.h"
#include "Fonts/VessaUIFontData_FreeTypeRender.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUISettings.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"

#include <algorithm>
#include <mutex>

namespace
{

template <typename T>
void RemoveDead(TArray<TWeakObjectPtr<T>>& List)
{
	for (int32 Index = List.Num() - 1; Index >= 0; --Index)
	{
		if (!List[Index].IsValid())
		{
			List.RemoveAt(Index);
		}
	}
}

template <typename T>
bool Holds(const TArray<TWeakObjectPtr<T>>& List, const T* Object)
{
	for (const TWeakObjectPtr<T>& Entry : List)
	{
		if (Entry.Get() == Object)
		{
			return true;
		}
	}
	return false;
}

std::mutex GPIEPackagesLock;
TSet<FName>& PIEPackages()
{
	static TSet<FName> Packages;
	return Packages;
}
}

UVessaUIManagerWorldSubsystem* UVessaUIManagerWorldSubsystem::Get(const UWorld* World)
{
	if (!World || !IsValid(World))
	{
		return nullptr;
	}
	return World->GetSubsystem<UVessaUIManagerWorldSubsystem>();
}

UVessaUIManagerWorldSubsystem* UVessaUIManagerWorldSubsystem::GetForObject(const UObject* Object)
{
	if (!Object)
	{
		return nullptr;
	}
	if (UVessaUIManagerWorldSubsystem* Manager = Get(Object->GetWorld()))
	{
		return Manager;
	}
	// Widgets made through a manager live inside it.
	UVessaUIManagerWorldSubsystem* Outer = Object->GetTypedOuter<UVessaUIManagerWorldSubsystem>();
	return IsValid(Outer) ? Outer : nullptr;
}

void UVessaUIManagerWorldSubsystem::AddPendingWidget(UVessaWidget* Widget)
{
	if (!IsValid(Widget))
	{
		return;
	}
	const TWeakObjectPtr<UVessaWidget> Weak(Widget);
	if (PendingSet.Contains(Weak))
	{
		return;
	}
	PendingSet.Add(Weak);
	PendingWidgets.Add(Weak);
}

void UVessaUIManagerWorldSubsystem::AddPendingStart(UVessaUIBehaviour* Component)
{
	if (IsValid(Component) && !Holds(StartList, Component))
	{
		StartList.Add(Component);
	}
}

void UVessaUIManagerWorldSubsystem::AddTickingBehaviour(UVessaUIBehaviour* Component)
{
	if (IsValid(Component) && !Holds(TickList, Component))
	{
		TickList.Add(Component);
	}
}

void UVessaUIManagerWorldSubsystem::RemoveBehaviour(UVessaUIBehaviour* Component)
{
	const bool bLeaveForWalk = bWalkingStartList && Component && Component->IsStarted();
	if (!bLeaveForWalk)
	{
		for (int32 Index = 0; Index < StartList.Num(); ++Index)
		{
			if (StartList[Index].Get(true) == Component)
			{
				StartList.RemoveAt(Index);
				break;
			}
		}
	}
	if (!bWalkingStartList)
	{
		RemoveDead(StartList);
	}
}

void UVessaUIManagerWorldSubsystem::RemoveTickingBehaviour(UVessaUIBehaviour* Component)
{
	for (int32 Index = 0; Index < TickList.Num(); ++Index)
	{
		if (TickList[Index].Get(true) != Component)
		{
			continue;
		}
		if (TickWalkIndex >= 0 && Index > TickWalkIndex)
		{
			// The walk has not reached it: taking it out now would shift the walk's place.
			DeferredTickRemovals.Add(Component);
		}
		else
		{
			TickList.RemoveAt(Index);
			if (TickWalkIndex >= 0 && Index <= TickWalkIndex)
			{
				--TickWalkIndex;
			}
		}
		break;
	}
	if (TickWalkIndex < 0)
	{
		RemoveDead(TickList);
	}
}

void UVessaUIManagerWorldSubsystem::InvalidateLayoutSet()
{
	if (bInUpdate)
	{
		bLayoutSetInvalidationPending = true;
		return;
	}
	LayoutQueue.LayoutSet.Empty();
}

bool UVessaUIManagerWorldSubsystem::IsDeferringTransformNotices() const
{
	return !bFlushingNotices && CVarVessaUIDeferTransformNotifications.GetValueOnGameThread() != 0;
}

void UVessaUIManagerWorldSubsystem::QueueTransformNotice(UVessaWidget* Widget)
{
	TransformNotices.Add(Widget);
}

void UVessaUIManagerWorldSubsystem::FlushTransformNotices()
{
	bFlushingNotices = true;
	// Notices may move other widgets; those are announced at once while the flush runs.
	for (int32 Index = 0; Index < TransformNotices.Num(); ++Index)
	{
		if (UVessaWidget* Widget = TransformNotices[Index].Get())
		{
			Widget->FlushTransformNotices();
		}
	}
	TransformNotices.Reset();
	bFlushingNotices = false;
}

void UVessaUIManagerWorldSubsystem::LayoutImmediately(UVessaWidget* Widget)
{
	if (!IsValid(Widget))
	{
		return;
	}
	TArray<UVessaWidget*> Subtree;
	Widget->CollectDescendants(Subtree, true);
	for (UVessaWidget* W : Subtree)
	{
		if (IsValid(W))
		{
			W->ApplyLayout();
		}
	}
}

void UVessaUIManagerWorldSubsystem::QueueRemovedChild(UVessaWidget* Widget)
{
	if (!IsValid(Widget))
	{
		return;
	}
	for (const FVessaParkedWidget& Entry : ParkedWidgets)
	{
		if (Entry.Widget.Get() == Widget)
		{
			return;
		}
	}
	FVessaParkedWidget Entry;
	Entry.Widget = Widget;
	Entry.ParkedAtSeconds = GetWorldTimeSeconds();
	ParkedWidgets.Add(Entry);
	Widget->SetParked(true);
}

bool UVessaUIManagerWorldSubsystem::UnqueueRemovedChild(UVessaWidget* Widget)
{
	if (!IsValid(Widget))
	{
		return false;
	}
	for (int32 Index = 0; Index < ParkedWidgets.Num(); ++Index)
	{
		if (ParkedWidgets[Index].Widget.Get() == Widget)
		{
			ParkedWidgets.RemoveAt(Index);
			Widget->SetParked(false);
			return true;
		}
	}
	return false;
}

void UVessaUIManagerWorldSubsystem::RegisterWidget(UVessaWidget* Widget)
{
	// Entries of unregistered or dead widgets are dropped in batches, keeping the order of the
	// rest, so that registering and unregistering a large tree stays linear.
	if (AwakeWidgets.Num() > 2 * AwakeSet.Num() + 16)
	{
		TArray<TWeakObjectPtr<UVessaWidget>> Kept;
		Kept.Reserve(AwakeSet.Num());
		for (const TWeakObjectPtr<UVessaWidget>& Entry : AwakeWidgets)
		{
			if (Entry.IsValid() && AwakeSet.Contains(Entry))
			{
				Kept.Add(Entry);
			}
		}
		AwakeWidgets = std::move(Kept);
	}
	const TWeakObjectPtr<UVessaWidget> Weak(Widget);
	if (Widget && !AwakeSet.Contains(Weak))
	{
		AwakeSet.Add(Weak);
		AwakeWidgets.Add(Weak);
	}
}

void UVessaUIManagerWorldSubsystem::UnregisterWidget(UVessaWidget* Widget)
{
	for (int32 Index = ParkedWidgets.Num() - 1; Index >= 0; --Index)
	{
		if (ParkedWidgets[Index].Widget.Get(true) == Widget)
		{
			ParkedWidgets.RemoveAt(Index);
		}
	}
	AwakeSet.Remove(TWeakObjectPtr<UVessaWidget>(Widget));
}

void UVessaUIManagerWorldSubsystem::RegisterRootWidget(UVessaWidget* Widget)
{
	if (!IsValid(Widget) || Widget->GetParent() || !Widget->IsAwakeOrStarted() || Holds(RootWidgets, Widget))
	{
		return;
	}
	const UObject* Owner = Widget->GetOuter();
	const bool bAcceptable = Owner == this || Cast<UVessaWidget>(Owner) || Cast<UPackage>(Owner)
		|| Cast<UWorld>(Owner);
	if (bAcceptable)
	{
		RootWidgets.Add(Widget);
	}
}

void UVessaUIManagerWorldSubsystem::UnregisterRootWidget(UVessaWidget* Widget)
{
	for (int32 Index = 0; Index < RootWidgets.Num(); ++Index)
	{
		if (RootWidgets[Index].Get(true) == Widget)
		{
			RootWidgets.RemoveAt(Index);
			return;
		}
	}
}

void UVessaUIManagerWorldSubsystem::DestroyExpiredParkedWidgets()
{
	const float Lifetime = GetDefault<UVessaUISettings>()->ParkedWidgetLifetimeSeconds;
	if (!(Lifetime > 0.f))
	{
		return;
	}
	const double Now = GetWorldTimeSeconds();
	TArray<UVessaWidget*> Expired;
	for (const FVessaParkedWidget& Entry : ParkedWidgets)
	{
		UVessaWidget* Widget = Entry.Widget.Get();
		if (Widget && Now - Entry.ParkedAtSeconds >= Lifetime)
		{
			Expired.Add(Widget);
		}
	}
	for (UVessaWidget* Widget : Expired)
	{
		Widget->DestroyWidget();
	}
}

void UVessaUIManagerWorldSubsystem::BeginPlay()
{
	bStarted = true;
	const TArray<TWeakObjectPtr<UVessaWidget>> Snapshot = AwakeWidgets;
	for (const TWeakObjectPtr<UVessaWidget>& Entry : Snapshot)
	{
		UVessaWidget* Widget = Entry.Get();
		if (Widget && AwakeSet.Contains(Entry) && Widget->GetLifecycleState() == EVessaWidgetLifecycleState::Awake)
		{
			Widget->Start();
		}
	}
}

bool UVessaUIManagerWorldSubsystem::IsWorldPaused() const
{
	const UWorld* World = GetWorld();
	return World && World->IsPaused();
}

double UVessaUIManagerWorldSubsystem::GetWorldTimeSeconds() const
{
	const UWorld* World = GetWorld();
	return World ? World->GetTimeSeconds() : 0.0;
}

void UVessaUIManagerWorldSubsystem::OnWorldBeginPlay(UWorld& InWorld)
{
	Super::OnWorldBeginPlay(InWorld);
	BeginPlay();
}

void UVessaUIManagerWorldSubsystem::RunStartWalk()
{
	bWalkingStartList = true;
	// By index: components started here may add others, which start in the same walk.
	for (int32 Index = 0; Index < StartList.Num(); ++Index)
	{
		UVessaUIBehaviour* Component = StartList[Index].Get();
		if (!Component)
		{
			continue;
		}
		Component->StartComponent();
		if (IsValid(Component) && Component->IsEnabled() && Component->CanExecuteTick() && Component->IsTickingEligible())
		{
			AddTickingBehaviour(Component);
		}
	}
	StartList.Reset();
	bWalkingStartList = false;
}

bool UVessaUIManagerWorldSubsystem::ShouldTick(UVessaUIBehaviour* Component, bool bPaused) const
{
	if (!bPaused)
	{
		return true;
	}
	const UVessaUISettings* Settings = GetDefault<UVessaUISettings>();
	UVessaWidget* Widget = Component->GetWidget();
	if (!Widget)
	{
		return Component->GetTickEvenWhenPaused();
	}
	return Widget->IsScreenSpaceOverlayUI() ? !Settings->bScreenSpaceUIAffectByGamePause : !Settings->bWorldSpaceUIAffectByGamePause;
}

void UVessaUIManagerWorldSubsystem::RunTickWalk(float DeltaTime)
{
	const bool bPaused = IsWorldPaused();
	for (TickWalkIndex = 0; TickWalkIndex < TickList.Num(); ++TickWalkIndex)
	{
		UVessaUIBehaviour* Component = TickList[TickWalkIndex].Get();
		if (Component && !DeferredTickRemovals.Contains(TickList[TickWalkIndex]) && ShouldTick(Component, bPaused))
		{
			Component->Tick(DeltaTime);
		}
	}
	TickWalkIndex = -1;
	for (const TWeakObjectPtr<UVessaUIBehaviour>& Removed : DeferredTickRemovals)
	{
		TickList.Remove(Removed);
	}
	DeferredTickRemovals.Reset();
	RemoveDead(TickList);
}

void UVessaUIManagerWorldSubsystem::Tick(float DeltaTime)
{
	bInUpdate = true;
	RunStartWalk();
	RunTickWalk(DeltaTime);
	FlushTransformNotices();
	// Glyphs asked for during the tick reach their atlas textures before anything draws.
	UVessaUIFontData_FreeTypeRender::TickFontAtlases();
	bInUpdate = false;
	if (bLayoutSetInvalidationPending)
	{
		bLayoutSetInvalidationPending = false;
		LayoutQueue.LayoutSet.Empty();
	}
}

void UVessaUIManagerWorldSubsystem::NoteDuplicatedForPIE(const UObject* Object)
{
	if (!Object)
	{
		return;
	}
	std::lock_guard<std::mutex> Guard(GPIEPackagesLock);
	PIEPackages().Add(Object->GetOutermost() ? Object->GetOutermost()->GetFName() : NAME_None);
}

bool UVessaUIManagerWorldSubsystem::AddShutdownListener(UWorld* World, UObject* Object, IVessaUIManagerTeardownListener* Listener)
{
	UVessaUIManagerWorldSubsystem* Manager = Get(World);
	if (!Manager)
	{
		return false;
	}
	if (!Object || !Listener)
	{
		return true;
	}
	for (const FShutdownListenerEntry& Entry : Manager->ShutdownListeners)
	{
		if (Entry.Object.Get(true) == Object)
		{
			return true;
		}
	}
	Manager->ShutdownListeners.Add({TWeakObjectPtr<UObject>(Object), Listener});
	return true;
}

void UVessaUIManagerWorldSubsystem::Shutdown()
{
	if (bShutDown)
	{
		return;
	}
	bShutDown = true;
	TArray<FShutdownListenerEntry> Listeners = std::move(ShutdownListeners);
	ShutdownListeners.Reset();
	TArray<IVessaUIManagerTeardownListener*> Live;
	for (const FShutdownListenerEntry& Entry : Listeners)
	{
		if (Entry.Object.IsValid())
		{
			Live.Add(Entry.Listener);
		}
	}
	std::stable_sort(Live.begin(), Live.end(), [](const IVessaUIManagerTeardownListener* A, const IVessaUIManagerTeardownListener* B)
		{ return A->GetTeardownPriority() > B->GetTeardownPriority(); });
	UWorld* World = GetWorld();
	for (IVessaUIManagerTeardownListener* Listener : Live)
	{
		Listener->OnUIManagerTeardown(World);
	}
	DestroyAllWidgets();
	ParkedWidgets.Reset();
	TransformNotices.Reset();
}

void UVessaUIManagerWorldSubsystem::DestroyAllWidgets()
{
	TArray<UVessaWidget*> Registered;
	Registered.Reserve(AwakeWidgets.Num());
	for (const TWeakObjectPtr<UVessaWidget>& Entry : AwakeWidgets)
	{
		if (UVessaWidget* Widget = Entry.Get(); Widget && AwakeSet.Contains(Entry))
		{
			Registered.Add(Widget);
		}
	}
	// Roots first, so that each tree goes down in one destroy walk; whatever a root's walk
	// did not reach (a widget left awake elsewhere) is destroyed on its own afterwards.
	TArray<TWeakObjectPtr<UVessaWidget>> Roots;
	for (UVessaWidget* Widget : Registered)
	{
		UVessaWidget* Root = Widget->GetRootWidgetInHierarchy();
		const TWeakObjectPtr<UVessaWidget> Weak(Root ? Root : Widget);
		if (!Roots.Contains(Weak))
		{
			Roots.Add(Weak);
		}
	}
	for (const TWeakObjectPtr<UVessaWidget>& Root : Roots)
	{
		if (UVessaWidget* Widget = Root.Get(); IsValid(Widget))
		{
			Widget->DestroyWidget();
		}
	}
	for (const TWeakObjectPtr<UVessaWidget>& Entry : AwakeWidgets)
	{
		UVessaWidget* Widget = Entry.Get();
		if (IsValid(Widget) && Widget->IsAwakeOrStarted())
		{
			Widget->DestroyWidget();
		}
	}
	RootWidgets.Reset();
}

void UVessaUIManagerWorldSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	WorldCleanupHandle = FWorldDelegates::OnWorldCleanup.AddUObject(this, &UVessaUIManagerWorldSubsystem::HandleWorldCleanup);
}

void UVessaUIManagerWorldSubsystem::HandleWorldCleanup(UWorld* InWorld, bool bSessionEnded, bool bCleanupResources)
{
	(void)bSessionEnded;
	if (InWorld && InWorld == GetWorld() && bCleanupResources)
	{
		Shutdown();
	}
}

void UVessaUIManagerWorldSubsystem::Deinitialize()
{
	Shutdown();
	FWorldDelegates::OnWorldCleanup.Remove(WorldCleanupHandle);
	WorldCleanupHandle.Reset();
	Super::Deinitialize();
}

void UVessaUIManagerWorldSubsystem::AddRaycaster(UVessaBaseRaycaster* Raycaster)
{
	const TWeakObjectPtr<UVessaBaseRaycaster> Entry(Raycaster);
	if (!AllRaycasterArray.Contains(Entry))
	{
		AllRaycasterArray.Add(Entry);
	}
	BumpRevision();
}

void UVessaUIManagerWorldSubsystem::RemoveRaycaster(UVessaBaseRaycaster* Raycaster)
{
	AllRaycasterArray.Remove(TWeakObjectPtr<UVessaBaseRaycaster>(Raycaster));
	BumpRevision();
}

void UVessaUIManagerWorldSubsystem::AddSelectable(UVessaUIBehaviour* Selectable)
{
	const TWeakObjectPtr<UVessaUIBehaviour> Entry(Selectable);
	if (!AllSelectableArray.Contains(Entry))
	{
		AllSelectableArray.Add(Entry);
	}
}

void UVessaUIManagerWorldSubsystem::RemoveSelectable(UVessaUIBehaviour* Selectable)
{
	AllSelectableArray.Remove(TWeakObjectPtr<UVessaUIBehaviour>(Selectable));
}

void UVessaUIManagerWorldSubsystem::AddCanvas(UVessaCanvas* Canvas)
{
	if (!Canvas) return;
	AllCanvasArray.AddUnique(Canvas);
	BumpRevision();
}

void UVessaUIManagerWorldSubsystem::RemoveCanvas(UVessaCanvas* Canvas)
{
	AllCanvasArray.Remove(Canvas);
	BumpRevision();
}

const TArray<UVessaCanvas*>& UVessaUIManagerWorldSubsystem::GetRegisteredCanvases()
{
	KeptRegisteredCanvases.Reset();
	for (const TWeakObjectPtr<UVessaCanvas>& Canvas : AllCanvasArray) KeptRegisteredCanvases.Add(Canvas.Get());
	return KeptRegisteredCanvases;
}
