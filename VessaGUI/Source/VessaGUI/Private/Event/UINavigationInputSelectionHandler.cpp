/*
 * Moves, resizes and fades one highlight widget over whichever widget is selected. A world
 * widget's highlight comes from its presenter; for a screen widget it comes from a weak map keyed
 * by root canvas widget, filled on demand with the class named in the settings. Selecting stops
 * the running tweens, attaches the highlight near the target, then glides from the previous target
 * or snaps into place when there was none. Selecting none fades the highlight out and destroys it.
 * A Blueprint subclass replaces both selection steps with its own events.
 */
#include "Event/UINavigationInputSelectionHandler.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaWidget.h"
#include "Core/VessaWidgetPresenterComponentBase.h"
#include "Engine/World.h"
#include "UserWidget/VessaUserWidget.h"
#include "VessaTweenBPLibrary.h"
#include "VessaTweener.h"

namespace
{
// The screen highlights of the process, one per root canvas widget.
TMap<TWeakObjectPtr<UVessaWidget>, TWeakObjectPtr<UUINavigationInputSelectionHandler>>& Registry()
{
	// Weak on both sides: an entry keeps neither the canvas widget nor the handler alive, and may
	// outlast them until GetForWidget sweeps it out.
	static TMap<TWeakObjectPtr<UVessaWidget>, TWeakObjectPtr<UUINavigationInputSelectionHandler>> Map;
	return Map;
}

UVessaWidget* RootCanvasWidgetOf(const UVessaWidget* Widget)
{
	const UVessaCanvas* Root = IsValid(Widget) ? Widget->GetRootCanvas() : nullptr;
	return Root ? Root->GetWidget() : nullptr;
}

// Reciprocal per axis, with a near-zero scale mapped to 0 instead of being divided by: (2, 0.5, 0)
// gives (0.5, 2, 0), so a flattened axis yields 0 and not infinity.
FVector SafeInverseScale(const FVector& Scale)
{
	auto Inverse = [](double V) { return FMath::Abs(V) <= 1e-8 ? 0.0 : 1.0 / V; };
	return FVector(Inverse(Scale.X), Inverse(Scale.Y), Inverse(Scale.Z));
}

UVessaWidgetPresenterComponentBase* PresenterOf(const UVessaWidget* Widget)
{
	return IsValid(Widget) ? Cast<UVessaWidgetPresenterComponentBase>(Widget->GetAttachedRootSceneComponent()) : nullptr;
}
}

UUINavigationInputSelectionHandler* UUINavigationInputSelectionHandler::FindForWidget(const UVessaWidget* Widget)
{
	// World widgets keep their highlight on their presenter, made there on demand.
	if (const UVessaWidgetPresenterComponentBase* Presenter = PresenterOf(Widget))
	{
		return Presenter->FindNavigationSelection();
	}
	// This path only looks up and creates nothing: no root canvas, no entry, or an entry whose
	// handler is gone all give null.
	UVessaWidget* Root = RootCanvasWidgetOf(Widget);
	const TWeakObjectPtr<UUINavigationInputSelectionHandler>* Found = Root ? Registry().Find(Root) : nullptr;
	return Found ? Found->Get() : nullptr;
}

UUINavigationInputSelectionHandler* UUINavigationInputSelectionHandler::GetForWidget(UVessaWidget* Widget)
{
	if (!IsValid(Widget))
	{
		return nullptr;
	}
	if (UVessaWidgetPresenterComponentBase* Presenter = PresenterOf(Widget))
	{
		return Presenter->GetNavigationSelection();
	}
	// A new screen highlight needs a root canvas and a game world, so a widget in an editor world
	// gets null.
	UVessaWidget* Root = RootCanvasWidgetOf(Widget);
	UWorld* World = Widget->GetWorld();
	if (!Root || !World || !World->IsGameWorld())
	{
		return nullptr;
	}
	if (UUINavigationInputSelectionHandler* Existing = FindForWidget(Widget); IsValid(Existing))
	{
		return Existing;
	}
	// Dead entries are swept only once no live highlight was found, so a call that finds one skips
	// the walk.
	bool bDropped = false;
	for (auto It = Registry().CreateIterator(); It; ++It)
	{
		if (!It->Key.IsValid() || !It->Value.IsValid())
		{
			It.RemoveCurrent();
			bDropped = true;
		}
	}
	// Screens come and go for the whole session: the freed slots and hash go with them.
	if (bDropped)
	{
		Registry().Compact();
	}
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	// The load blocks until the class is in memory. An unset class, or one not derived from the
	// user widget, gives null and registers nothing.
	UClass* Class = Settings ? Cast<UClass>(Settings->NavigationSelectionClass.LoadSynchronous()) : nullptr;
	if (!Class || !Class->IsChildOf(UVessaUserWidget::StaticClass()))
	{
		return nullptr;
	}
	UVessaUserWidget* Highlight = UVessaUserWidget::CreateWidgetInstance(World, Class, nullptr);
	UUINavigationInputSelectionHandler* Handler = Highlight ? EnsureOnWidget(Highlight) : nullptr;
	if (!Handler)
	{
		if (Highlight)
		{
			// The widget already exists at this point, so it is destroyed instead of being left
			// without a handler or a map entry.
			Highlight->DestroyWidget();
		}
		return nullptr;
	}
	Registry().Add(Root, Handler);
	return Handler;
}

// Can run again on the same widget: an existing handler and its canvas are kept, and only what is
// missing is added.
UUINavigationInputSelectionHandler* UUINavigationInputSelectionHandler::EnsureOnWidget(UVessaWidget* Highlight)
{
	if (!IsValid(Highlight))
	{
		return nullptr;
	}
	UUINavigationInputSelectionHandler* Handler = Highlight->GetComponent<UUINavigationInputSelectionHandler>();
	if (!Handler)
	{
		Handler = Highlight->AddComponent<UUINavigationInputSelectionHandler>();
	}
	if (!Handler)
	{
		return nullptr;
	}
	if (!Handler->ThisCanvas.IsValid())
	{
		// A highlight with a canvas of its own is raised above its hierarchy on each selection.
		Handler->ThisCanvas = Highlight->GetComponent<UVessaCanvas>();
	}
	// The highlight lies over the widget it marks, so it must not take the pointer's hits, be
	// placed by its parent's layout or become a tab stop itself.
	Highlight->SetRaycastable(EVessaWidgetRaycastableType::Disabled);
	Highlight->SetIgnoreLayout(true);
	Highlight->SetIsTabStop(false);
	const float Width = Highlight->GetWidth();
	const float Height = Highlight->GetHeight();
	// With a frame of zero size every centred child would pass the size test below, so the
	// stretching needs a measurable frame.
	if (!Handler->IsBlueprintClass() && Width > 1e-4f && Height > 1e-4f)
	{
		// A centred child of the frame's size stretches with it, so that it follows the frame
		// onto targets of every size.
		for (UVessaWidget* Child : Highlight->GetChildren())
		{
			if (!IsValid(Child))
			{
				continue;
			}
			const FVector2D Centre(0.5, 0.5);
			const bool bCentred = Child->GetAnchorMin().Equals(Centre, 1e-4) && Child->GetAnchorMax().Equals(Centre, 1e-4);
			// Half a unit of slack: in a frame 100 wide, a centred child 99.6 wide is stretched,
			// while one 99 wide keeps its size.
			if (bCentred && Width <= Child->GetWidth() + 0.5f && Height <= Child->GetHeight() + 0.5f)
			{
				Child->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0, 0), FVector2D(1, 1), true, true);
			}
		}
	}
	return Handler;
}

// Runs before new tweens start, so that an old move and a new one do not write the same property
// together.
void UUINavigationInputSelectionHandler::KillTweens()
{
	for (const TWeakObjectPtr<UVessaTweener>& Weak : TweenerCollection)
	{
		if (UVessaTweener* Tweener = Weak.Get())
		{
			UVessaTweenBPLibrary::KillIfIsTweening(this, Tweener, false);
		}
	}
	TweenerCollection.Reset();
}

void UUINavigationInputSelectionHandler::Track(UVessaTweener* Tweener)
{
	if (Tweener)
	{
		TweenerCollection.Add(Tweener);
	}
}

// Ends at the same opacity with or without a tween. The widget is used unchecked, so callers test
// it first.
void UUINavigationInputSelectionHandler::FadeTo(float Opacity)
{
	UVessaWidget* Highlight = GetWidget();
	UVessaTweener* Tweener = Highlight->RenderOpacityTo(Opacity, AnimDuration, 0.f, EVessaTweenEase::Linear);
	if (Tweener)
	{
		Track(Tweener);
	}
	else
	{
		Highlight->SetRenderOpacity(Opacity);
	}
}

// Climbs from the target to the first widget that accepts the highlight as a child. The result is
// that widget only if the attachment really took hold; null means no new parent can be relied on.
UVessaWidget* UUINavigationInputSelectionHandler::ParentHighlightNear(UVessaWidget* Highlight, UVessaWidget* Target)
{
	for (UVessaWidget* Current = Target; Current; Current = Current->GetParent())
	{
		if (!IsValid(Current))
		{
			return nullptr;
		}
		if (Current->CanAcceptChild(Highlight))
		{
			Highlight->SetParent(Current, true, -1);
			return Highlight->GetParent() == Current ? Current : nullptr;
		}
	}
	return nullptr;
}

// Gives the target's centre in the new parent's local space. Widgets lie in the Y/Z plane, so the
// 2D centre (X, Y) becomes (0, X, Y).
FVector UUINavigationInputSelectionHandler::ComputeHighlightPosition(const UVessaWidget* Target, const UVessaWidget* NewParent)
{
	const FVector2D Centre = Target->GetLocalSpaceCenter();
	const FVector Point(0, Centre.X, Centre.Y);
	if (!NewParent || NewParent == Target)
	{
		return Point;
	}
	const FVector InRoot = Target->GetTransformToRootCanvas().TransformPosition(Point);
	const FTransform ParentToRoot = NewParent->GetTransformToRootCanvas();
	// Undoes the parent's transform in reverse order: translation, rotation, then scale. A point
	// at (0, 300, 200) under an unrotated parent at (0, 100, 100) with scale 2 becomes (0, 100,
	// 50).
	const FVector Unrotated = ParentToRoot.GetRotation().UnrotateVector(InRoot - ParentToRoot.GetTranslation());
	return Unrotated * SafeInverseScale(ParentToRoot.GetScale3D());
}

void UUINavigationInputSelectionHandler::SelectWidget(UVessaWidget* InSelected)
{
	if (IsBlueprintClass())
	{
		ReceiveSelectWidget(InSelected);
		return;
	}
	UVessaWidget* Highlight = GetWidget();
	if (!Highlight)
	{
		return;
	}
	KillTweens();
	// Read before it is overwritten, since a live previous target decides between gliding and
	// snapping.
	UVessaWidget* Previous = CurrentSelected.Get();
	CurrentSelected = InSelected;
	if (!InSelected)
	{
		// A null target only hides the highlight; unlike SelectNone, it keeps the widget for the
		// next selection.
		if (IsValid(Previous))
		{
			FadeTo(0.f);
		}
		return;
	}
	const FVector2D Size(InSelected->GetWidth(), InSelected->GetHeight());
	if (IsValid(Previous))
	{
		// The fade just stopped may have left the opacity part way, so it is taken up again here.
		if (Highlight->GetRenderOpacity() < 1.f)
		{
			FadeTo(1.f);
		}
		// Attached first, because the position below is relative to the new parent.
		UVessaWidget* Parent = ParentHighlightNear(Highlight, InSelected);
		const FVector Position = ComputeHighlightPosition(InSelected, Parent);
		UVessaTweener* Move = Highlight->LocalPositionTo(Position, AnimDuration, 0.f, EVessaTweenEase::InOutSine);
		UVessaTweener* Resize = Highlight->SizeDeltaTo(Size, AnimDuration, 0.f, EVessaTweenEase::InOutSine);
		UVessaTweener* Turn = Highlight->LocalRotationQuaternionTo(FQuat::Identity, AnimDuration, 0.f, EVessaTweenEase::InOutSine);
		// Where a tween could not be made, its end value is set at once.
		Move ? Track(Move) : Highlight->SetRelativeLocation(Position);
		Resize ? Track(Resize) : Highlight->SetSizeDelta(Size);
		Turn ? Track(Turn) : Highlight->SetRelativeRotation(FQuat::Identity);
	}
	else
	{
		FadeTo(1.f);
		UVessaWidget* Parent = ParentHighlightNear(Highlight, InSelected);
		Highlight->SetRelativeLocation(ComputeHighlightPosition(InSelected, Parent));
		Highlight->SetSizeDelta(Size);
		Highlight->SetRelativeRotation(FQuat::Identity);
	}
	if (UVessaCanvas* Canvas = ThisCanvas.Get())
	{
		Canvas->SetSortOrderToHighestOfHierarchy(false);
	}
}

void UUINavigationInputSelectionHandler::SelectNone()
{
	if (IsBlueprintClass())
	{
		ReceiveSelectNone();
		return;
	}
	UVessaWidget* Highlight = GetWidget();
	// Without a live selection nothing happens, so a second call in a row does not start another
	// fade.
	if (!Highlight || !IsValid(CurrentSelected.Get()))
	{
		return;
	}
	KillTweens();
	CurrentSelected.Reset();
	UVessaTweener* Fade = Highlight->RenderOpacityTo(0.f, AnimDuration, 0.f, EVessaTweenEase::Linear);
	if (!Fade)
	{
		// No tween means no completion to wait for, so the widget goes now.
		Highlight->DestroyWidget();
		return;
	}
	Track(Fade);
	const TWeakObjectPtr<UVessaWidget> WeakHighlight(Highlight);
	// The highlight may be destroyed before the fade ends; the weak pointer turns a late
	// completion into a no-op.
	Fade->onCompleteDelegate.AddLambda([WeakHighlight]() {
		if (UVessaWidget* Live = WeakHighlight.Get(); IsValid(Live))
		{
			Live->DestroyWidget();
		}
	});
}
