/*
 * Presents a widget through a scene component. The base class decides when the widget is loaded
 * and unloaded, while the world component picks its class, canvas settings and rectangle. In a
 * game world loading waits for BeginPlay; in other presenting worlds it happens on registration,
 * and a widget whose class still matches survives re-registration. Setters store their value
 * before touching the live widget or canvas, so a value set with nothing loaded takes effect at
 * the next load. Loading starts by unloading, which keeps one widget per component.
 */
#include "Core/VessaWidgetPresenterComponentBase.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaWidget.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "LevelSequenceActor.h"
#include "Library/VessaUIBPLibrary.h"
#include "Event/UINavigationInputSelectionHandler.h"
#include "UserWidget/VessaUserWidget.h"
#include "UserWidget/VessaWidgetGeneratedClass.h"

namespace
{
bool IsPresentingWorld(const UWorld* World)
{
	return IsValid(World) && World->WorldType != EWorldType::None && World->WorldType != EWorldType::Inactive;
}

// Null gives false, so a component without an owner does not count as being destroyed.
bool IsGoingAway(const UObject* Object)
{
	return Object && (!IsValid(Object) || Object->HasAnyFlags(RF_BeginDestroyed));
}
}

// Base ---------------------------------------------------------------------------------------------

UVessaWidgetPresenterComponentBase::UVessaWidgetPresenterComponentBase()
{
	PrimaryComponentTick.bCanEverTick = false;
	PrimaryComponentTick.bStartWithTickEnabled = false;
}

UVessaWidget* UVessaWidgetPresenterComponentBase::GetLoadedWidget() const
{
	return LoadedWidget.Get();
}

UVessaCanvas* UVessaWidgetPresenterComponentBase::GetLoadedCanvas() const
{
	return RootCanvas.Get();
}

// May be called repeatedly: after the first call the pointers are null, so later ones destroy
// nothing. Teardown relies on this, since EndPlay and OnComponentDestroyed can both get here.
void UVessaWidgetPresenterComponentBase::UnloadWidget()
{
	if (UVessaWidget* Widget = LoadedWidget.Get())
	{
		Widget->DestroyWidget();
	}
	LoadedWidget = nullptr;
	RootCanvas = nullptr;
	OwnedTree = nullptr;
}

void UVessaWidgetPresenterComponentBase::SetWidgetOpacity(float Value)
{
	WidgetOpacity = Value;
	if (UVessaWidget* Widget = LoadedWidget.Get())
	{
		Widget->SetRenderOpacity(Value);
	}
}

void UVessaWidgetPresenterComponentBase::SetWidgetOffset(FVector Value)
{
	WidgetOffset = Value;
	if (UVessaWidget* Widget = LoadedWidget.Get())
	{
		Widget->SetRenderTranslation(Value);
	}
}

// Hiding deactivates the widget but keeps it loaded, so showing it again needs no new instance.
void UVessaWidgetPresenterComponentBase::SetWidgetVisible(bool Value)
{
	bWidgetVisible = Value;
	if (UVessaWidget* Widget = LoadedWidget.Get())
	{
		Widget->SetWidgetActive(Value);
	}
}

// Opacity 1, zero offset and visible count as unset and are not pushed. With opacity 1 a new
// widget keeps the opacity it was created with; with 0.5 that is overwritten.
void UVessaWidgetPresenterComponentBase::ApplyPresentationValues(UVessaWidget* Widget) const
{
	if (WidgetOpacity != 1.f)
	{
		Widget->SetRenderOpacity(WidgetOpacity);
	}
	if (!WidgetOffset.IsZero())
	{
		Widget->SetRenderTranslation(WidgetOffset);
	}
	if (!bWidgetVisible)
	{
		Widget->SetWidgetActive(false);
	}
}

// The reason makes no difference here: any release unloads the whole widget.
void UVessaWidgetPresenterComponentBase::ReleaseWidgetTree(uint8 Reason)
{
	(void)Reason;
	UnloadWidget();
}

void UVessaWidgetPresenterComponentBase::ReloadWidgetTree()
{
	// A component that is unregistered or being destroyed must not get a new widget, as its
	// teardown may already have passed the point where it would be unloaded.
	if (IsRegistered() && !IsBeingDestroyed() && IsValid(this) && !HasAnyFlags(RF_BeginDestroyed))
	{
		LoadWidget();
	}
}

void UVessaWidgetPresenterComponentBase::OnRegister()
{
	Super::OnRegister();
	const UWorld* World = GetWorld();
	if (!IsPresentingWorld(World))
	{
		return;
	}
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World))
	{
		// Runs on each registration, while the matching unregister waits for OnComponentDestroyed,
		// so the manager can receive the same component more than once.
		Manager->RegisterWidgetTreeHost(this);
	}
	if (World->IsGameWorld())
	{
		return;
	}
	// Outside play the widget is kept across re-registration while it is what the settings ask.
	UVessaWidget* Widget = LoadedWidget.Get();
	if (IsValid(Widget) && IsLoadedWidgetCurrent())
	{
		if (UVessaCanvas* Canvas = RootCanvas.Get())
		{
			// The kept widget skips LoadWidget, so its canvas has to be tied to this component
			// again here.
			Canvas->SetAttachedRootSceneComponent(this);
		}
		return;
	}
	LoadWidget();
}

void UVessaWidgetPresenterComponentBase::OnUnregister()
{
	Super::OnUnregister();
	const UWorld* World = GetWorld();
	// Outside play, components are also unregistered just to be registered again, so the widget
	// goes only when the component or its owner is really going away. Game worlds leave unloading
	// to EndPlay and OnComponentDestroyed.
	if (LoadedWidget.IsValid() && World && !World->IsGameWorld() && (IsGoingAway(this) || IsGoingAway(GetOwner())))
	{
		UnloadWidget();
	}
}

void UVessaWidgetPresenterComponentBase::BeginPlay()
{
	Super::BeginPlay();
	const UWorld* World = GetWorld();
	if (World && World->IsGameWorld())
	{
		LoadWidget();
	}
}

void UVessaWidgetPresenterComponentBase::EndPlay(EEndPlayReason::Type Reason)
{
	Super::EndPlay(Reason);
	// Once destruction has begun the widget is not touched; the pointers below are cleared either
	// way.
	if (!HasAnyFlags(RF_BeginDestroyed))
	{
		UnloadWidget();
	}
	LoadedWidget = nullptr;
	RootCanvas = nullptr;
}

void UVessaWidgetPresenterComponentBase::OnComponentDestroyed(bool bDestroyingHierarchy)
{
	UnloadWidget();
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(GetWorld()))
	{
		Manager->UnregisterWidgetTreeHost(this);
	}
	Super::OnComponentDestroyed(bDestroyingHierarchy);
}

void UVessaWidgetPresenterComponentBase::BeginDestroy()
{
	// Drops references without calling DestroyWidget, because during garbage collection the widget
	// may be on its way out too.
	LoadedWidget = nullptr;
	RootCanvas = nullptr;
	OwnedTree = nullptr;
	Super::BeginDestroy();
}

// World widget component --------------------------------------------------------------------------

FVector2D UVessaWorldWidgetComponent::GetDesignSize(const UClass* Class)
{
	// The nearest generated class wins, so a subclass's own design size hides its parent's. A null
	// class, or one with no generated class in its chain, falls through to 1920 by 1080.
	for (const UClass* It = Class; It; It = It->GetSuperClass())
	{
		if (const UVessaWidgetGeneratedClass* Generated = Cast<UVessaWidgetGeneratedClass>(It))
		{
			return FVector2D(Generated->DesignSize.X, Generated->DesignSize.Y);
		}
	}
	return FVector2D(1920, 1080);
}

UClass* UVessaWorldWidgetComponent::GetUserWidgetClass() const
{
	UClass* Class = WidgetClass;
	return Class && Class->IsChildOf(UVessaUserWidget::StaticClass()) ? Class : nullptr;
}

void UVessaWorldWidgetComponent::SetWidgetClass(UClass* InClass)
{
	UClass* Resolved = InClass && InClass->IsChildOf(UVessaUserWidget::StaticClass()) ? InClass : nullptr;
	// Compares resolved classes, so going from null to a class that is not a user widget changes
	// nothing: both resolve to null. Passing null while a valid class is set goes on to
	// LoadWidget, which unloads and stops.
	if (Resolved == GetUserWidgetClass())
	{
		return;
	}
	WidgetClass = InClass;
	if (bUseDesignSize)
	{
		DrawSize = GetDesignSize(Resolved);
	}
	LoadWidget();
}

void UVessaWorldWidgetComponent::SetBackend(EVessaWorldWidgetBackend InBackend)
{
	if (Backend != InBackend)
	{
		Backend = InBackend;
		ApplyCanvasSettings();
	}
}

void UVessaWorldWidgetComponent::SetDrawSize(FVector2D InSize)
{
	// Must be switched off, or ApplyWidgetAnchors would go on using the design size and ignore
	// InSize.
	bUseDesignSize = false;
	DrawSize = InSize;
	ApplyWidgetAnchors();
}

FVector2D UVessaWorldWidgetComponent::GetDrawSize() const
{
	return bUseDesignSize ? GetDesignSize(GetUserWidgetClass()) : DrawSize;
}

void UVessaWorldWidgetComponent::SetPivot(FVector2D InPivot)
{
	// Moving X from 0.5 to 0.50005 is ignored as noise; 0.5 to 0.501 is applied.
	if (FMath::Abs(InPivot.X - Pivot.X) > 1e-4 || FMath::Abs(InPivot.Y - Pivot.Y) > 1e-4)
	{
		Pivot = InPivot;
		ApplyWidgetAnchors();
	}
}

void UVessaWorldWidgetComponent::SetSortOrder(int32 InSortOrder)
{
	if (SortOrder != InSortOrder)
	{
		SortOrder = InSortOrder;
		ApplyCanvasSettings();
	}
}

void UVessaWorldWidgetComponent::SetTraceChannel(uint8 InChannel)
{
	if (TraceChannel != InChannel)
	{
		TraceChannel = InChannel;
		ApplyCanvasSettings();
	}
}

void UVessaWorldWidgetComponent::SetUseDesignSize(bool bInUse)
{
	if (bUseDesignSize == bInUse)
	{
		return;
	}
	bUseDesignSize = bInUse;
	if (bUseDesignSize)
	{
		// Storing the design size means that switching the option off later keeps this size until
		// SetDrawSize changes it.
		DrawSize = GetDesignSize(GetUserWidgetClass());
	}
	ApplyWidgetAnchors();
}

bool UVessaWorldWidgetComponent::IsLoadedWidgetCurrent() const
{
	const UVessaWidget* Widget = LoadedWidget.Get();
	// Needs the exact class; a subclass does not match. With no usable class set this is false, so
	// OnRegister goes on to LoadWidget and the old widget is removed.
	return Widget && Widget->GetClass() == GetUserWidgetClass();
}

namespace VessaPresenter
{
// Level sequences keep what their bindings found; one that looked for this widget before it
// existed would otherwise never find it.
void InvalidateSequenceBindings(UWorld* World)
{
	if (!World || !World->IsGameWorld())
	{
		return;
	}
	for (TActorIterator<ALevelSequenceActor> It(World); It; ++It)
	{
		ULevelSequencePlayer* Player = IsValid(*It) ? It->GetSequencePlayer() : nullptr;
		UMovieSceneSequence* Sequence = Player ? Player->GetSequence() : nullptr;
		const UMovieScene* Scene = Sequence ? Sequence->GetMovieScene() : nullptr;
		if (!Scene)
		{
			continue;
		}
		for (const FMovieSceneBinding& Binding : Scene->GetBindings())
		{
			// Forgets the cached result so the next lookup searches again. Only bindings of the
			// root sequence are covered.
			Player->State.Invalidate(Binding.ObjectGuid, MovieSceneSequenceID::Root);
		}
	}
}
}

void UVessaWorldWidgetComponent::LoadWidget()
{
	// Comes before the checks, so an unusable class or world leaves the component empty instead of
	// showing the old widget. It also has to precede creation, because it clears the RootCanvas
	// that HandleWidgetCreated sets.
	UnloadWidget();
	UClass* Class = GetUserWidgetClass();
	if (!Class || !IsValid(Class) || !IsPresentingWorld(GetWorld()))
	{
		return;
	}
	UVessaWidgetTree* Tree = nullptr;
	UVessaUserWidget* Widget = UVessaUserWidget::CreateWidgetInstance(this, Class, Tree, [this](UVessaUserWidget* Made) { HandleWidgetCreated(Made); });
	LoadedWidget = Widget;
	OwnedTree = Tree;
	if (!IsValid(Widget))
	{
		return;
	}
	// Needs LoadedWidget, so it cannot move above the assignment.
	ApplyWidgetAnchors();
	UVessaUIBPLibrary::AttachWidgetToSceneComponent(Widget, this);
	ApplyPresentationValues(Widget);
	VessaPresenter::InvalidateSequenceBindings(GetWorld());
}

void UVessaWorldWidgetComponent::BeginPlay()
{
	// The base call loads the widget; the rest only prepares input for it.
	Super::BeginPlay();
	UWorld* World = GetWorld();
	if (!World || !World->IsGameWorld())
	{
		return;
	}
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	if (!Services)
	{
		return;
	}
	// Pointers of every local player reach world widgets through a world-space raycaster.
	const UGameInstance* GameInstance = World->GetGameInstance();
	const int32 Players = GameInstance ? GameInstance->GetNumLocalPlayers() : 0;
	// User 0 is set up even when no local player exists yet: 0 players gives index 0, 3 players
	// give 0, 1 and 2.
	for (int32 Index = 0; Index < FMath::Max(Players, 1); ++Index)
	{
		Services->EnsureEventSystemForUser(Index, true);
	}
}

void UVessaWorldWidgetComponent::HandleWidgetCreated(UVessaUserWidget* Widget)
{
	UVessaCanvas* Canvas = Widget->GetComponent<UVessaCanvas>();
	// A canvas already on the widget is reused, and one is added only if there is none. The
	// settings are then applied through RootCanvas, so this step does not depend on LoadedWidget
	// being assigned.
	RootCanvas = Canvas ? Canvas : Widget->AddCanvasComponent();
	ApplyCanvasSettings();
}

void UVessaWorldWidgetComponent::ApplyCanvasSettings()
{
	UVessaCanvas* Canvas = RootCanvas.Get();
	if (!Canvas)
	{
		return;
	}
	Canvas->SetRenderMode(Backend == EVessaWorldWidgetBackend::UERenderer ? EVessaRenderMode::WorldSpace : EVessaRenderMode::WorldSpace_VessaUI);
	Canvas->SetSortOrder(SortOrder, true);
	Canvas->SetTraceChannel(TraceChannel);
}

void UVessaWorldWidgetComponent::ApplyWidgetAnchors()
{
	UVessaWidget* Widget = LoadedWidget.Get();
	if (!Widget)
	{
		return;
	}
	FVessaUIAnchorData Anchors;
	Anchors.Pivot = Pivot;
	// Both anchors share one point, so the widget does not stretch and SizeDelta is its size: a
	// DrawSize of 400 by 200 gives a 400 by 200 rectangle.
	Anchors.AnchorMin = FVector2D(0.5, 0.5);
	Anchors.AnchorMax = FVector2D(0.5, 0.5);
	Anchors.AnchoredPosition = FVector2D(0, 0);
	Anchors.SizeDelta = bUseDesignSize ? GetDesignSize(GetUserWidgetClass()) : DrawSize;
	Widget->SetAnchorData(Anchors);
}

// Actor ------------------------------------------------------------------------------------------

AVessaWorldWidgetActor::AVessaWorldWidgetActor()
{
	PrimaryActorTick.bCanEverTick = false;
	WidgetComponent = CreateDefaultSubobject<UVessaWorldWidgetComponent>(TEXT("WidgetComponent"));
	SetRootComponent(WidgetComponent);
}

UUINavigationInputSelectionHandler* UVessaWidgetPresenterComponentBase::GetNavigationSelection()
{
	// Built on first request and reused while it lives. If it is destroyed along with the
	// presented widget, the next call builds another.
	if (NavigationSelection.IsValid())
	{
		return NavigationSelection.Get();
	}
	// The component's own class takes priority; the project settings are consulted only when it is
	// unset or not a user widget.
	UClass* Class = NavigationSelectionClass && NavigationSelectionClass->IsChildOf(UVessaUserWidget::StaticClass()) ? NavigationSelectionClass.Get() : nullptr;
	if (!Class)
	{
		const UVessaGUISettings* Settings = UVessaGUISettings::Get();
		if (Settings && !Settings->NavigationSelectionClass.IsNull())
		{
			// Loads synchronously, so the first request can block while the class is read.
			Class = Cast<UClass>(Settings->NavigationSelectionClass.LoadSynchronous());
		}
	}
	// The highlight lives inside the presented widget, so it moves and draws with it.
	if (UVessaUserWidget* Highlight = Class ? UVessaUserWidget::CreateWidgetInstance(GetWorld(), Class, GetLoadedWidget()) : nullptr)
	{
		NavigationSelection = UUINavigationInputSelectionHandler::EnsureOnWidget(Highlight);
	}
	// Null when no class was found or the highlight could not be created; callers must check.
	return NavigationSelection.Get();
}
