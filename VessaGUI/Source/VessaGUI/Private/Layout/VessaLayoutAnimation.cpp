/*
 * Turns a finished layout pass into motion by starting one progress tween per widget, whose setter
 * blends position and size from a start state to an end state. The end state is read from the live
 * widget, so the handlers have to run after the new layout has been written. The common tween
 * starts from the geometry in the snapshot, while the slide-in starts from configured offsets to
 * the end state. The base handler has no motion of its own and passes the snapshots to a script
 * event, for script classes only. Started tweens go into the caller's array as weak pointers,
 * through which the caller can stop them later.
 */
#include "Layout/VessaLayoutAnimation.h"
#include "Layout/VessaLayoutAnimation_CommonTween.h"
#include "Layout/VessaLayoutAnimation_SlideIn.h"
#include "Layout/VessaLayoutContainer.h"
#include "Core/VessaWidget.h"
#include "VessaTweenBPLibrary.h"
#include "VessaValueTweeners.h"

namespace
{
FVector2D Lerp(const FVector2D& From, const FVector2D& To, float Alpha)
{
	// The weight is not clamped, so an ease that overshoots carries the widget past its target:
	// from 10 to 20 at 1.1 gives 21.
	return From + (To - From) * static_cast<double>(Alpha);
}

// Starts the 0-to-1 progress tween whose setter places the widget; the setter holds the widget
// weakly, so a tween that outlives it writes nothing.
UVessaTweener* StartProgressTween(UVessaLayoutAnimation* Handler, UVessaWidget* Widget, float Duration, TFunction<void(UVessaWidget*, float)> Step)
{
	const TWeakObjectPtr<UVessaWidget> Weak(Widget);
	// A fixed start of 0 and a target of 1 make the tweened value the blend weight itself; the
	// step closure turns it into geometry.
	const FVessaTweenFloatGetterFunction Getter = FVessaTweenFloatGetterFunction::CreateLambda([]() { return 0.f; });
	const FVessaTweenFloatSetterFunction Setter = FVessaTweenFloatSetterFunction::CreateWeakLambda(Widget, [Weak, Step](float Alpha)
	{
		if (UVessaWidget* Target = Weak.Get())
		{
			Step(Target, Alpha);
		}
	});
	return UVessaTweenBPLibrary::FloatTo(Handler, Getter, Setter, 1.f, Duration);
}

void FinishTween(UVessaTweener* Tweener, UVessaWidget* Widget, EVessaTweenEase Ease, const FRuntimeFloatCurve& Curve, TArray<TWeakObjectPtr<UVessaTweener>>& Out)
{
	Tweener->SetEase(Ease);
	// The curve is handed over only for the curve ease; with other eases it has no effect.
	if (Ease == EVessaTweenEase::CurveFloat)
	{
		Tweener->SetRuntimeFloatCurve(Curve);
	}
	UVessaWidget::SetWidgetTweenerAffectByGamePauseAndTimeDilation(Widget, Tweener);
	Out.Add(Tweener);
}
}

UVessaLayoutAnimation::UVessaLayoutAnimation()
{
	// A class that is not native comes from a script: its tweens come from the script event.
	const UClass* Class = GetClass();
	bIsScriptClass = Class && (!Class->IsNative() || Class->IsA<UBlueprintGeneratedClass>());
}

UVessaLayoutContainer* UVessaLayoutAnimation::GetLayoutContainer()
{
	if (IsValid(OwnerLayoutContainer))
	{
		return OwnerLayoutContainer;
	}
	// The first container on the outer chain is cached, so the walk is not repeated while that
	// container stays valid. CreateNewLayoutAnimation makes the container the outer of its
	// handler, which is what this search relies on.
	for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
	{
		if (UVessaLayoutContainer* Container = Cast<UVessaLayoutContainer>(Outer))
		{
			OwnerLayoutContainer = Container;
			return Container;
		}
	}
	return nullptr;
}

void UVessaLayoutAnimation::OnApplyLayoutResults(const TArray<FLayoutAnimationSnapshotData>& Snapshots, TArray<TWeakObjectPtr<UVessaTweener>>& InOutTweeners)
{
	if (!bIsScriptClass)
	{
		return;
	}
	// The event works on a copy, so it is not disturbed if the script makes the container reset
	// the array that was passed in.
	const TArray<FLayoutAnimationSnapshotData> Copy = Snapshots;
	for (UVessaTweener* Tweener : ReceiveOnApplyLayoutResults(Copy))
	{
		if (Tweener)
		{
			InOutTweeners.Add(Tweener);
		}
	}
}

void UVessaLayoutAnimation_CommonTween::OnApplyLayoutResults(const TArray<FLayoutAnimationSnapshotData>& Snapshots, TArray<TWeakObjectPtr<UVessaTweener>>& InOutTweeners)
{
	for (const FLayoutAnimationSnapshotData& Snapshot : Snapshots)
	{
		UVessaWidget* Widget = Snapshot.Widget;
		if (!IsValid(Widget))
		{
			continue;
		}
		const FVector2D OldPosition = Snapshot.Position;
		const FVector2D NewPosition = Widget->GetAnchoredPosition();
		// Sizes go through sizeDelta: the delta that gives the old width and height under the
		// anchors the widget has now.
		const FVector2D CurrentSize(Widget->GetWidth(), Widget->GetHeight());
		const FVector2D NewSizeDelta = Widget->GetSizeDelta();
		// With an old width of 100, a current width of 150 and a sizeDelta of -50, the anchors
		// contribute 200, so the old delta is 100 - 200 = -100.
		const FVector2D OldSizeDelta = Snapshot.Size - (CurrentSize - NewSizeDelta);
		UVessaTweener* Tweener = StartProgressTween(this, Widget, Duration, [OldPosition, NewPosition, OldSizeDelta, NewSizeDelta](UVessaWidget* Target, float Alpha)
		{
			Target->SetPositionAndSizeForLayoutAnimation(Lerp(OldPosition, NewPosition, Alpha), Lerp(OldSizeDelta, NewSizeDelta, Alpha));
		});
		if (!Tweener)
		{
			continue;
		}
		// The widget goes back to its old place only once a tween exists to bring it forward
		// again. Without a tween it has to stay in its final layout, or it would be stuck at the
		// old one.
		Widget->SetPositionAndSizeForLayoutAnimation(OldPosition, OldSizeDelta);
		FinishTween(Tweener, Widget, Ease, EaseCurve, InOutTweeners);
	}
}

void UVessaLayoutAnimation_SlideIn::OnApplyLayoutResults(const TArray<FLayoutAnimationSnapshotData>& Snapshots, TArray<TWeakObjectPtr<UVessaTweener>>& InOutTweeners)
{
	UVessaLayoutContainer* Container = GetLayoutContainer();
	const UVessaWidget* ContainerWidget = IsValid(Container) ? Container->GetWidget() : nullptr;
	for (const FLayoutAnimationSnapshotData& Snapshot : Snapshots)
	{
		UVessaWidget* Widget = Snapshot.Widget;
		// The snapshots can include the container's own widget, which must not slide with its
		// children. Without a container the comparison is against null, so no valid widget is
		// skipped by it.
		if (!IsValid(Widget) || Widget == ContainerWidget)
		{
			continue;
		}
		const FVector2D EndPosition = Widget->GetAnchoredPosition();
		const FVector2D EndSize = Widget->GetSizeDelta();
		const float EndOpacity = Widget->GetRenderOpacity();
		// The snapshot's old geometry is not used here. An end opacity of 1 with an OpacityOffset
		// of -1 fades from 0 to 1.
		const FVector2D StartPosition = EndPosition + PositionOffset;
		const FVector2D StartSize = EndSize + SizeOffset;
		const float StartOpacity = EndOpacity + OpacityOffset;
		UVessaTweener* Tweener = StartProgressTween(this, Widget, Duration,
			[StartPosition, EndPosition, StartSize, EndSize, StartOpacity, EndOpacity](UVessaWidget* Target, float Alpha)
			{
				Target->SetPositionAndSizeForLayoutAnimation(Lerp(StartPosition, EndPosition, Alpha), Lerp(StartSize, EndSize, Alpha));
				Target->SetRenderOpacity(StartOpacity + (EndOpacity - StartOpacity) * Alpha);
			});
		if (!Tweener)
		{
			continue;
		}
		Widget->SetPositionAndSizeForLayoutAnimation(StartPosition, StartSize);
		// The start state is written at once, so the widget does not show at its end state before
		// the tween's first step.
		Widget->SetRenderOpacity(StartOpacity);
		FinishTween(Tweener, Widget, Ease, EaseCurve, InOutTweeners);
	}
}
