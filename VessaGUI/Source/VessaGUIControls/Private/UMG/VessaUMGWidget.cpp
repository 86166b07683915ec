/*
 * Hosts a UMG or Slate widget in a virtual Slate window and draws that window into a render
 * target, which a Vessa widget shows as its texture. An update tweener calls UpdateHost, which
 * syncs the content through RefreshWindowContent, asks IsDrawDue and then draws through
 * DrawHostedWindow. Tick mode, visibility and redraw requests start and stop that tweener through
 * SetTickingOn. CurrentDrawSizeX and CurrentDrawSizeY tie window, render target and the mapping of
 * pointer hits together. Drawing fills the window's hit-test grid, so hits resolve against the
 * last drawn layout.
 */
#include "UMG/VessaUMGWidget.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Engine/WorldRenderTime.h"
#include "Framework/Application/SlateApplication.h"
#include "Geometry/VessaUIImageGeometry.h"
#include "HAL/PlatformTime.h"
#include "RHI.h"
#include "VessaTweenBPLibrary.h"
#include "Widgets/SVirtualWindow.h"

namespace
{
bool VessaUMGWidget_IsLive(const UObject* Object) { return Object && IsValid(Object) && !Object->IsUnreachable(); }

// The window holding a widget among the application's top-level windows.
TSharedPtr<SWindow> VessaUMGWidget_FindWindowOf(const TSharedPtr<SWidget>& Widget)
{
	if (!Widget || !FSlateApplication::IsInitialized())
	{
		return nullptr;
	}
	for (const TSharedRef<SWindow>& Window : FSlateApplication::Get().GetInteractiveTopLevelWindows())
	{
		// Matches by address against the window's direct overlays; deeper children are not
		// searched.
		for (const TSharedRef<SWidget>& Overlay : Window->GetOverlays())
		{
			if (&Overlay.Get() == Widget.Get())
			{
				return Window.ToSharedPtr();
			}
		}
	}
	return nullptr;
}
}

UVessaUMGWidget::UVessaUMGWidget() = default;
UVessaUMGWidget::~UVessaUMGWidget() = default;

// Lifecycle --------------------------------------------------------------------------------------

void UVessaUMGWidget::OnWidgetStarted()
{
	Super::OnWidgetStarted();
	MarkAllVerticesDirty();
	SetTickingOn(TickMode != ETickMode::Disabled);
	CreateHostedWidget();
}

void UVessaUMGWidget::OnWidgetStopped()
{
	Super::OnWidgetStopped();
	// The update tweener is among the tweens on this host; none of them completes.
	UVessaTweenBPLibrary::KillAllTweensOnTarget(this, this, false);
	// The kill above has already ended the tweener, so the state is reset by hand instead of
	// through SetTickingOn(false).
	UpdateTweener = nullptr;
	bTickingOn = false;
	ReleaseHostResources();
}

void UVessaUMGWidget::OnAttached()
{
	Super::OnAttached();
	if (!WorldNoticeHandle.IsValid())
	{
		WorldNoticeHandle = FWorldDelegates::LevelRemovedFromWorld.AddUObject(this, &UVessaUMGWidget::OnLevelRemovedFromWorld);
	}
	// With a null RHI no renderer is made, and DrawHostedWindow returns before it would need one.
	if (!WidgetRenderer && !GUsingNullRHI)
	{
		WidgetRenderer = MakeUnique<FWidgetRenderer>(bApplyGammaCorrection, true);
	}
}

void UVessaUMGWidget::OnDetached()
{
	Super::OnDetached();
	if (WorldNoticeHandle.IsValid())
	{
		FWorldDelegates::LevelRemovedFromWorld.Remove(WorldNoticeHandle);
		WorldNoticeHandle.Reset();
	}
}

void UVessaUMGWidget::OnLevelRemovedFromWorld(ULevel* Level, UWorld* InWorld)
{
	// No level: the whole world goes away, and the window with it.
	if (!Level && InWorld && InWorld == GetWorld())
	{
		ReleaseHostResources();
	}
}

// Repeats the cleanup of OnWidgetStopped and OnDetached for an object destroyed without them;
// after them it finds nothing left to release.
void UVessaUMGWidget::BeginDestroy()
{
	ReleaseHostResources();
	if (WorldNoticeHandle.IsValid())
	{
		FWorldDelegates::LevelRemovedFromWorld.Remove(WorldNoticeHandle);
		WorldNoticeHandle.Reset();
	}
	Super::BeginDestroy();
}

void UVessaUMGWidget::CreateHostedWidget()
{
	UWorld* World = GetWorld();
	// An existing UmgWidget is kept, so one given through SetWidget before the start is not
	// replaced by an instance of WidgetClass.
	if (!FSlateApplication::IsInitialized() || !World || !WidgetClass.Get() || UmgWidget || World->IsTearingDown())
	{
		return;
	}
	// The window does not take the widget here; the next UpdateHost hands it over through
	// RefreshWindowContent.
	UmgWidget = CreateWidget<UUserWidget>(World, WidgetClass);
	SetTickingOn(TickMode != ETickMode::Disabled);
}

void UVessaUMGWidget::ReleaseHostResources()
{
	UnbindVisibilityListener();
	UmgWidget = nullptr;
	SlateWidget.Reset();
	WidgetRenderer.reset();
	if (VirtualWindow && FSlateApplication::IsInitialized())
	{
		// Has to come before the reset below, because unregistering needs the window itself.
		FSlateApplication::Get().UnregisterVirtualWindow(VirtualWindow.ToSharedRef());
	}
	VirtualWindow.Reset();
	CurrentSlateContent.Reset();
}

// Content ----------------------------------------------------------------------------------------

void UVessaUMGWidget::SetWidget(UUserWidget* Widget)
{
	// User widget and Slate widget exclude each other: a non-null one here drops the Slate widget,
	// and SetHostedSlateWidget clears the user widget.
	if (Widget)
	{
		SlateWidget.Reset();
	}
	if (UmgWidget != Widget)
	{
		// The listener sits on the outgoing widget, which must no longer wake this host.
		UnbindVisibilityListener();
	}
	UmgWidget = Widget;
	RefreshWindowContent();
}

void UVessaUMGWidget::SetHostedSlateWidget(TSharedPtr<SWidget> InSlateWidget)
{
	if (UmgWidget)
	{
		SetWidget(nullptr);
	}
	SlateWidget = InSlateWidget;
	RefreshWindowContent();
}

// Setting the same class again keeps the running instance and its state. A null class leaves Made
// null and so removes the user widget. Before Slate is up the class is just stored, for
// CreateHostedWidget to use later.
void UVessaUMGWidget::SetWidgetClass(TSubclassOf<UUserWidget> InWidgetClass)
{
	if (WidgetClass.Get() == InWidgetClass.Get())
	{
		return;
	}
	WidgetClass = InWidgetClass;
	if (!FSlateApplication::IsInitialized())
	{
		return;
	}
	UUserWidget* Made = nullptr;
	if (WidgetClass.Get())
	{
		if (UWorld* World = GetWorld())
		{
			Made = CreateWidget<UUserWidget>(World, WidgetClass);
		}
	}
	SetWidget(Made);
}

// Brings the virtual window in line with the wanted content, making and registering the window if
// there is none. UpdateHost calls this on each update, so unchanged content leaves early without
// another SetContent.
void UVessaUMGWidget::RefreshWindowContent()
{
	if (!FSlateApplication::IsInitialized() || HasBegunDestroy())
	{
		return;
	}
	TSharedPtr<SWidget> NewContent;
	if (UmgWidget)
	{
		// TakeWidget builds the Slate widget if there is none yet and otherwise returns the
		// existing one, so the comparison with CurrentSlateContent below stays stable between
		// updates.
		NewContent = UmgWidget->TakeWidget().ToSharedPtr();
	}
	bool bCreated = false;
	if (!VirtualWindow)
	{
		VirtualWindow = MakeShared<SVirtualWindow>(FVector2D(CurrentDrawSizeX, CurrentDrawSizeY)).ToSharedPtr();
		VirtualWindow->SetIsFocusable(bWindowFocusable);
		VirtualWindow->SetSelfHitTestVisible(WindowVisibility == EWindowVisibility::Visible);
		FSlateApplication::Get().RegisterVirtualWindow(VirtualWindow.ToSharedRef());
		UWorld* World = GetWorld();
		if (UmgWidget && World && World->IsGameWorld() && GEngine && GEngine->GetGameViewport())
		{
			VirtualWindow->AssignParentWidget(VessaUMGWidget_FindWindowOf(GEngine->GetGameViewport()->GetGameViewportWidget()));
		}
		bCreated = true;
	}
	VirtualWindow->Resize(FVector2D(CurrentDrawSizeX, CurrentDrawSizeY));

	bool bContentChanged = false;
	const TSharedPtr<SWidget> Wanted = UmgWidget ? NewContent : SlateWidget;
	if (Wanted)
	{
		// A new window needs its content set even if the widget is the same as before.
		if (Wanted != CurrentSlateContent.Pin() || bCreated)
		{
			VirtualWindow->SetContent(Wanted.ToSharedRef());
			CurrentSlateContent = Wanted;
			bEmptyContentDrawn = false;
			bContentChanged = true;
		}
		else
		{
			return;
		}
	}
	else
	{
		VirtualWindow->SetContent(SNullWidget::NullWidget);
		// Without live content to take out or a new window nothing has changed; otherwise an empty
		// host would switch its ticking on at each refresh.
		bContentChanged = CurrentSlateContent.IsValid() || bCreated;
		CurrentSlateContent.Reset();
		if (bCreated)
		{
			bEmptyContentDrawn = false;
		}
	}
	if (bCreated || bContentChanged)
	{
		// Switched on whatever the tick mode; in Disabled mode UpdateHost switches it off again
		// unless a redraw is requested.
		SetTickingOn(true);
	}
}

// Ticking ----------------------------------------------------------------------------------------

void UVessaUMGWidget::SetTickingOn(bool bOn)
{
	// Callers may repeat themselves: without this check a second call with true would leave two
	// tweeners driving UpdateHost. Without a world neither direction does anything.
	if (bOn == bTickingOn || !GetWorld())
	{
		return;
	}
	if (bOn)
	{
		UVessaTweenerUpdate* Tweener = UVessaTweenBPLibrary::CreateUpdateTweener(this);
		if (!Tweener)
		{
			return;
		}
		// The lambda holds the host weakly, so a callback that outlives it does nothing.
		TWeakObjectPtr<UVessaUMGWidget> WeakThis(this);
		Tweener->onUpdateDelegate.AddLambda([WeakThis](float DeltaSeconds) {
			if (UVessaUMGWidget* Self = WeakThis.Get())
			{
				Self->UpdateHost(DeltaSeconds);
			}
		});
		UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(GetWidget(), Tweener);
		UpdateTweener = Tweener;
		bTickingOn = true;
	}
	else
	{
		if (UVessaTweener* Tweener = UpdateTweener.Get())
		{
			UVessaTweenBPLibrary::KillIfIsTweening(this, Tweener, false);
		}
		UpdateTweener = nullptr;
		bTickingOn = false;
	}
}

void UVessaUMGWidget::SetTickMode(ETickMode InTickMode)
{
	TickMode = InTickMode;
	SetTickingOn(InTickMode != ETickMode::Disabled);
}

// In Disabled mode the tweener is started just for this request and stopped after the draw; in the
// other modes the request waits for the next update.
void UVessaUMGWidget::RequestRenderUpdate()
{
	bRedrawRequested = true;
	if (TickMode == ETickMode::Disabled)
	{
		SetTickingOn(true);
	}
}

void UVessaUMGWidget::UpdateHost(float /*DeltaSeconds*/)
{
	RefreshWindowContent();
	if (UmgWidget)
	{
		// Except in Enabled mode, a hidden user widget stops the updates, and the visibility
		// listener takes over the job of starting them again. The code runs on, so a draw that is
		// due still happens in this pass.
		if (TickMode != ETickMode::Enabled && !IsWidgetVisible())
		{
			SetTickingOn(false);
			BindVisibilityListener();
		}
	}
	else if (!SlateWidget && bEmptyContentDrawn)
	{
		// One draw of the empty window is enough; RefreshWindowContent clears the flag when
		// content arrives or a new window is made.
		return;
	}
	if (TickMode == ETickMode::Disabled && !bRedrawRequested)
	{
		SetTickingOn(false);
		return;
	}
	if (!IsDrawDue())
	{
		return;
	}
	const double Now = GetHostNow();
	// Before the first draw LastRenderTime has no meaning, so the time step is 0 instead of the
	// whole clock value.
	DrawHostedWindow(bHasDrawn ? static_cast<float>(Now - LastRenderTime) : 0.0f);
	if (!UmgWidget && !SlateWidget)
	{
		bEmptyContentDrawn = true;
	}
}

void UVessaUMGWidget::BindVisibilityListener()
{
	if (bVisibilityListenerBound || !UmgWidget)
	{
		return;
	}
	VisibilityListenerHandle = UmgWidget->OnNativeVisibilityChanged.AddUObject(this, &UVessaUMGWidget::OnUserWidgetVisibilityChanged);
	ListenedUserWidget = UmgWidget.Get();
	bVisibilityListenerBound = true;
}

void UVessaUMGWidget::UnbindVisibilityListener()
{
	if (!bVisibilityListenerBound)
	{
		return;
	}
	// Asks the remembered widget and not UmgWidget, since the handle belongs to the widget it was
	// bound on.
	if (UUserWidget* Listened = ListenedUserWidget.Get())
	{
		Listened->OnNativeVisibilityChanged.Remove(VisibilityListenerHandle);
	}
	VisibilityListenerHandle.Reset();
	ListenedUserWidget = nullptr;
	bVisibilityListenerBound = false;
}

void UVessaUMGWidget::OnUserWidgetVisibilityChanged(ESlateVisibility InVisibility)
{
	if (InVisibility == ESlateVisibility::Collapsed || InVisibility == ESlateVisibility::Hidden)
	{
		return;
	}
	if (TickMode != ETickMode::Disabled || bRedrawRequested)
	{
		SetTickingOn(true);
	}
	// One wake-up is enough; UpdateHost binds the listener again when it next stops for a hidden
	// widget.
	UnbindVisibilityListener();
}

// Draw pacing and time step share this clock. Game time stands still while the game is paused, so
// RedrawTime does not run down then.
double UVessaUMGWidget::GetHostNow() const
{
	const UWorld* World = GetWorld();
	if (TimingPolicy == EWidgetTimingPolicy::GameTime && World)
	{
		return World->GetTimeSeconds();
	}
	return FPlatformTime::Seconds();
}

bool UVessaUMGWidget::IsDrawDue() const
{
	const UVessaWidget* Widget = GetWidget();
	if (!Widget || !Widget->GetRenderCanvas())
	{
		return false;
	}
	const UWorld* World = GetWorld();
	// The world counts as off-screen when its last render is more than half a second of world time
	// ago: at 20.0 with a last render at 19.25 the gap is 0.75 and no draw is due.
	if (!TickWhenOffscreen && (!World || World->GetTimeSeconds() - GetWorldLastRenderTime(World) > 0.5))
	{
		return false;
	}
	const double Now = GetHostNow();
	const double SinceLast = bHasDrawn ? Now - LastRenderTime : Now;
	// With RedrawTime 0.25 and a last draw at 10.0, 10.125 is too early and 10.25 is due. A manual
	// request does not skip this interval, it is needed on top of it.
	return SinceLast >= RedrawTime && (!bManuallyRedraw || bRedrawRequested);
}

void UVessaUMGWidget::DrawHostedWindow(float DeltaSeconds)
{
	if (GUsingNullRHI || !VirtualWindow || !WidgetRenderer)
	{
		return;
	}
	const UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	// A width of 300.5 at a scale of 1.5 gives 450.75, cut to 450 pixels. Results below 1 are not
	// drawn, and each axis is capped on its own.
	int32 X = static_cast<int32>(Widget->GetWidth() * ResolutionScale);
	int32 Y = static_cast<int32>(Widget->GetHeight() * ResolutionScale);
	if (X < 1 || Y < 1)
	{
		return;
	}
	X = FMath::Min(X, GMaxTextureDimensions);
	Y = FMath::Min(Y, GMaxTextureDimensions);
	CurrentDrawSizeX = X;
	CurrentDrawSizeY = Y;
	VirtualWindow->Resize(FVector2D(X, Y));
	// The prepass computes the desired sizes that GetPreferredWidth and GetPreferredHeight read.
	VirtualWindow->SlatePrepass(1.0f);
	WidgetRenderer->SetIsPrepassNeeded(true);
	EnsureRenderTarget(X, Y);
	if (!RenderTarget)
	{
		return;
	}
	// Cleared this late so that the returns above leave the request pending for a later update.
	bRedrawRequested = false;
	WidgetRenderer->DrawWindow(RenderTarget, VirtualWindow->GetHittestGrid(), VirtualWindow.ToSharedRef(), 1.0f, FVector2D(X, Y), DeltaSeconds);
	LastRenderTime = GetHostNow();
	bHasDrawn = true;
	if (TickMode == ETickMode::Disabled && bTickingOn)
	{
		SetTickingOn(false);
	}
}

void UVessaUMGWidget::EnsureRenderTarget(int32 X, int32 Y)
{
	if (X == 0 || Y == 0)
	{
		return;
	}
	if (RenderTarget)
	{
		// A mismatch reinitialises the same object in place, so the pointer
		// GetTextureToCreateGeometry returns does not change; the dirty marks further down are for
		// a newly made target.
		if (RenderTarget->ClearColor == BackgroundColor && RenderTarget->SizeX == X && RenderTarget->SizeY == Y)
		{
			return;
		}
		RenderTarget->ClearColor = BackgroundColor;
		RenderTarget->InitCustomFormat(uint32(X), uint32(Y), PF_B8G8R8A8, false);
		RenderTarget->UpdateResourceImmediate(true);
		return;
	}
	RenderTarget = NewObject<UTextureRenderTarget2D>(this, UTextureRenderTarget2D::StaticClass(), NAME_None, RF_Transient);
	RenderTarget->ClearColor = BackgroundColor;
	const EPixelFormat Format =
		FSlateApplication::IsInitialized() ? FSlateApplication::Get().GetRenderer()->GetSlateRecommendedColorFormat() : PF_B8G8R8A8;
	RenderTarget->InitCustomFormat(uint32(X), uint32(Y), Format, false);
	RenderTarget->UpdateResourceImmediate(true);
	MarkTextureDirty();
	MarkMaterialDirty();
}

// Settings ---------------------------------------------------------------------------------------

void UVessaUMGWidget::SetWindowFocusable(bool bInWindowFocusable)
{
	bWindowFocusable = bInWindowFocusable;
	if (VirtualWindow)
	{
		VirtualWindow->SetIsFocusable(bInWindowFocusable);
	}
}

void UVessaUMGWidget::SetWindowVisibility(EWindowVisibility InVisibility)
{
	WindowVisibility = InVisibility;
	if (VirtualWindow)
	{
		VirtualWindow->SetSelfHitTestVisible(InVisibility == EWindowVisibility::Visible);
	}
	// The change may end a wait for visibility, so the wake-up rule of
	// OnUserWidgetVisibilityChanged applies here too.
	if (IsWidgetVisible())
	{
		if (TickMode != ETickMode::Disabled || bRedrawRequested)
		{
			SetTickingOn(true);
		}
		UnbindVisibilityListener();
	}
}

void UVessaUMGWidget::SetBackgroundColor(const FLinearColor NewBackgroundColor)
{
	if (NewBackgroundColor != BackgroundColor)
	{
		// The render target takes the new colour at the next draw, when EnsureRenderTarget
		// compares it with ClearColor.
		BackgroundColor = NewBackgroundColor;
		MarkColorDirty();
	}
}

bool UVessaUMGWidget::IsWidgetVisible() const
{
	const UVessaWidget* Widget = GetWidget();
	if (!Widget || !Widget->IsVisible() || !VirtualWindow || !VirtualWindow->IsVisible())
	{
		return false;
	}
	if (UmgWidget)
	{
		return UmgWidget->IsVisible();
	}
	return SlateWidget && SlateWidget->IsVisible();
}

// Drawing and mapping ----------------------------------------------------------------------------

float UVessaUMGWidget::GetPreferredWidth() const
{
	const TSharedPtr<SWidget> Content = SlateWidget ? SlateWidget : (UmgWidget ? UmgWidget->GetCachedWidget() : nullptr);
	const SLayoutWidget* Layout = dynamic_cast<const SLayoutWidget*>(Content.Get());
	// The result is -1 while the content is missing, is no SLayoutWidget or has no measured width.
	if (!Layout || Layout->GetDesiredSize().X <= 0.0)
	{
		return -1.0f;
	}
	// Desired sizes are in window pixels, so the draw scale is taken out again: 600 pixels at a
	// ResolutionScale of 2 give a width of 300.
	return static_cast<float>(Layout->GetDesiredSize().X) / (ResolutionScale > 0.0f ? ResolutionScale : 1.0f);
}

float UVessaUMGWidget::GetPreferredHeight() const
{
	const TSharedPtr<SWidget> Content = SlateWidget ? SlateWidget : (UmgWidget ? UmgWidget->GetCachedWidget() : nullptr);
	const SLayoutWidget* Layout = dynamic_cast<const SLayoutWidget*>(Content.Get());
	if (!Layout || Layout->GetDesiredSize().Y <= 0.0)
	{
		return -1.0f;
	}
	return static_cast<float>(Layout->GetDesiredSize().Y) / (ResolutionScale > 0.0f ? ResolutionScale : 1.0f);
}

UTexture* UVessaUMGWidget::GetTextureToCreateGeometry()
{
	return RenderTarget;
}

void UVessaUMGWidget::OnUpdateGeometry(FVessaUIGeometry& G, bool bTriangles, bool bPositions, bool bUVs, bool bColors)
{
	// A live custom mesh supplies its own geometry; otherwise the host is one quad over the
	// widget's rectangle.
	if (VessaUMGWidget_IsLive(CustomMesh))
	{
		Super::OnUpdateGeometry(G, bTriangles, bPositions, bUVs, bColors);
		return;
	}
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	const FVessaUISpriteInfo WholeTexture;
	const FVector2D Pivot = Widget->GetPivot();
	FVessaUIImageGeometry::BuildSimpleQuad(G, Widget->GetWidth(), Widget->GetHeight(), FVector2f(float(Pivot.X), float(Pivot.Y)), WholeTexture,
		Widget->GetRenderCanvas(), this, GetFinalColor(), bTriangles, bPositions, bUVs, bColors);
}

// OutPixels is written only when the hit can be mapped. On a mesh miss, a missing widget or a zero
// size it keeps the caller's value, so callers should fill it beforehand.
void UVessaUMGWidget::MapHitToWindowPixels(int32 FaceIndex, const FVector& WorldHitPoint, const FVector& LineStart, const FVector& LineEnd, FVector2D& OutPixels)
{
	if (VessaUMGWidget_IsLive(CustomMesh))
	{
		FVector2D UV;
		if (CustomMesh->GetHitUV(this, FaceIndex, WorldHitPoint, LineStart, LineEnd, UV))
		{
			OutPixels = FVector2D(UV.X * CurrentDrawSizeX, UV.Y * CurrentDrawSizeY);
		}
		return;
	}
	const UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	const FTransform World = Widget->GetWorldTransform();
	const FVector Rotated = World.GetRotation().UnrotateVector(WorldHitPoint - World.GetTranslation());
	const FVector Scale = World.GetScale3D();
	// Local space is (depth, x, y); a flattened axis maps everything onto 0.
	const double LocalX = FMath::Abs(Scale.Y) < 1e-8 ? 0.0 : Rotated.Y / Scale.Y;
	const double LocalY = FMath::Abs(Scale.Z) < 1e-8 ? 0.0 : Rotated.Z / Scale.Z;
	const double Width = Widget->GetWidth();
	const double Height = Widget->GetHeight();
	if (Width == 0.0 || Height == 0.0)
	{
		return;
	}
	OutPixels.X = CurrentDrawSizeX * (LocalX - Widget->GetLocalSpaceLeft()) / Width;
	// Window Y grows downwards while local Y grows upwards, hence the flip. With a window 100
	// pixels high, a widget 50 high and its bottom at -25, local Y 25 gives 100 * (1 - 50 / 50) =
	// 0, the top edge, and local Y 0 gives 50.
	OutPixels.Y = CurrentDrawSizeY * (1.0 - (LocalY - Widget->GetLocalSpaceBottom()) / Height);
}

TArray<FWidgetAndPointer> UVessaUMGWidget::FindWidgetsAtWindowPoint(const FVector2D& WindowPosition, const FVector2D& LastWindowPosition) const
{
	TArray<FWidgetAndPointer> Path;
	if (!VirtualWindow)
	{
		return Path;
	}
	Path = VirtualWindow->GetHittestGrid().GetBubblePath(WindowPosition, 0.0f, false, INDEX_NONE);
	for (FWidgetAndPointer& Entry : Path)
	{
		// Both positions go into each entry, so the movement can be read from the path as well.
		Entry.PointerPosition = FVirtualPointerPosition(WindowPosition, LastWindowPosition);
	}
	return Path;
}
