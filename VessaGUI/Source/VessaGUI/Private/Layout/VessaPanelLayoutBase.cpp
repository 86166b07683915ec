/*
 * Measures and places the children of a panel widget. PerformLayout lets ArrangeChildren collect
 * placements into a batch, checks which of them rest on a guessed size, then applies the batch and
 * may ask for one follow-up pass. Measuring goes through MeasureChild, which caches results in the
 * layout queue, to ComputeNaturalSize, which combines the layout rule, container, visual and
 * children of a widget. A size of -1 means no answer until MeasureChild replaces it with the
 * current size. Panel slots keep the authored geometry, which is given back when the panel is
 * detached.
 */
#include "Layout/VessaPanelLayoutBase.h"
#include "Library/VessaUIPopupLayer.h"
#include "Core/VessaGUIConsoleVariables.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Layout/VessaLayoutContainerScaleBox.h"
#include "Layout/VessaLayoutSelf.h"

#include <algorithm>
#include <cmath>

using namespace VessaLayout;

namespace
{
// The widgets whose natural size is being computed, outermost first. A widget that shows up
// again while its own size is asked for is part of a cycle.
TArray<const UVessaWidget*>& NaturalSizeStack()
{
	// One stack serves all panels, so a cycle that runs through several containers is still found.
	static TArray<const UVessaWidget*> Stack;
	return Stack;
}

bool IsFiniteNonNegative(double Value)
{
	return std::isfinite(Value) && Value >= 0.0;
}

bool IsLaidOutPanelLayoutBase(const UVessaWidget* Widget)
{
	return Widget->GetWidgetActive() && Widget->GetVisibility() != EVessaWidgetVisibility::Collapsed;
}

// A constraint for a child stretched over Span of its parent: the parent's bound turned into
// the child's own.
FVessaLayoutConstraint ChildConstraint(const FVessaLayoutConstraint& Parent, double Span, double SizeDelta)
{
	// Without a span the child's size doesn't follow its parent's, so the bound is handed on
	// unchanged.
	if (Span <= 0.0001)
	{
		return Parent;
	}
	if (!Parent.IsConstrained())
	{
		return FVessaLayoutConstraint::Unconstrained();
	}
	// A parent bound of 400, a span of 0.5 and a SizeDelta of -20 give AtMost 180. The result is
	// AtMost whatever the parent's constrained mode was, since the child may be smaller.
	return FVessaLayoutConstraint::AtMost(static_cast<float>(FMath::Max(0.0, Parent.Value * Span + SizeDelta)));
}
}

UVessaWidget* UVessaPanelLayoutBase::GetLiveWidget() const
{
	UVessaWidget* Owner = GetWidget();
	// The lifecycle state is checked as well, because a widget can be marked destroyed while its
	// object still exists.
	if (!IsValid(Owner) || Owner->HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed)
		|| Owner->GetLifecycleState() == EVessaWidgetLifecycleState::Destroyed)
	{
		return nullptr;
	}
	return Owner;
}

bool UVessaPanelLayoutBase::IsRightToLeft() const
{
	const UVessaWidget* Owner = GetWidget();
	return IsValid(Owner) && Owner->GetResolvedFlowDirection() == EVessaFlowDirection::RightToLeft;
}

// The pass ------------------------------------------------------------------------------------

void UVessaPanelLayoutBase::PerformLayout()
{
	if (!bLayoutDirty)
	{
		return;
	}
	// Cleared before the work starts, so that a mark made while arranging isn't wiped at the end
	// of the pass.
	bLayoutDirty = false;
	UVessaWidget* Owner = GetLiveWidget();
	if (!Owner)
	{
		CachedDesiredSize = FVector2f(0.f, 0.f);
		return;
	}
	// Read and cleared here so that a follow-up pass can't order another one. This bounds the work
	// when a child's size keeps changing with each placement.
	const bool bWasFollowUp = bFollowUpPass;
	bFollowUpPass = false;

	FVessaLayoutQueue& Queue = Owner->GetLayoutQueue();
	// The queue may be in the middle of an outer pass, whose tracking state is put aside and must
	// come back unchanged.
	FVessaLayoutQueue::FContext Saved = Queue.SaveContext();
	Queue.CurrentContainer = Owner;
	Queue.CurrentMeasuredChild.Reset();
	Queue.FallbackChildren.Reset();
	Queue.FallbackSuspension = 0;

	FVessaChildPlacementBatch Batch;
	Queue.RaiseDepth();
	FVessaChildPlacementBatch* OuterBatch = CurrentBatch;
	// While a batch is set, SubmitPlacement only collects. Children keep their old sizes until all
	// of them are measured, and the comparison below depends on those old sizes.
	CurrentBatch = &Batch;
	ArrangeChildren();
	CurrentBatch = OuterBatch;
	Queue.LowerDepth();

	TArray<TWeakObjectPtr<UVessaWidget>> Guessed;
	for (const FVessaChildPlacement& Placement : Batch.Placements)
	{
		UVessaWidget* Child = Placement.Widget;
		// A guess matters only if the placement changes it: a child measured by its current width
		// of 100 and placed at 80 needs another look, one placed at 100 with its height unchanged
		// doesn't. This must run before RestoreContext, which replaces the fallback list, and
		// before ApplyPlacements, which changes the sizes.
		if (IsValid(Child) && Queue.IsFallbackChild(Child)
			&& (Child->GetWidth() != FMath::Max(Placement.Width, 0.f) || Child->GetHeight() != FMath::Max(Placement.Height, 0.f)))
		{
			Guessed.Add(Child);
		}
	}
	Queue.RestoreContext(std::move(Saved));
	// Applied after the context is restored, so that work set off by the setters doesn't record
	// into this pass's tracking state.
	ApplyPlacements(Batch);

	// A child measured by its current size gets one more pass now that its size is known.
	if (!bWasFollowUp && Guessed.Num() > 0)
	{
		// Set before the children are marked, so the pass those marks lead to already sees it.
		bFollowUpPass = true;
		for (const TWeakObjectPtr<UVessaWidget>& Entry : Guessed)
		{
			UVessaWidget::MarkLayoutForRebuild(Entry.Get());
		}
	}
}

FVector2D UVessaPanelLayoutBase::GetDesiredSize(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return SafeNonNegativeVector(MeasureContent(Width, Height));
	}
	FVessaLayoutQueue& Queue = Owner->GetLayoutQueue();
	// Keeps the cache alive across the whole measurement, so a child asked for twice under the
	// same constraints is computed once.
	Queue.RaiseDepth();
	const FVector2D Result = SafeNonNegativeVector(MeasureContent(Width, Height));
	Queue.LowerDepth();
	return Result;
}

FVector2D UVessaPanelLayoutBase::MeasureSelfUnconstrained()
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return MeasureContent(FVessaLayoutConstraint::Unconstrained(), FVessaLayoutConstraint::Unconstrained());
	}
	FVessaLayoutQueue& Queue = Owner->GetLayoutQueue();
	Queue.RaiseDepth();
	// Guesses made during this measurement are not recorded, so they can't cause a follow-up pass
	// for the container being arranged.
	++Queue.FallbackSuspension;
	const FVector2D Result = MeasureContent(FVessaLayoutConstraint::Unconstrained(), FVessaLayoutConstraint::Unconstrained());
	--Queue.FallbackSuspension;
	Queue.LowerDepth();
	return Result;
}

FVector2D UVessaPanelLayoutBase::GetChildDesiredSize(UVessaWidget* Child)
{
	return MeasureChild(Child, FVessaLayoutConstraint::Unconstrained(), FVessaLayoutConstraint::Unconstrained());
}

FVector2D UVessaPanelLayoutBase::MeasureChild(UVessaWidget* Child, const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	if (!IsValid(Child))
	{
		return FVector2D(0, 0);
	}
	UVessaWidget* Owner = GetWidget();
	// A panel without a valid widget has no queue of its own and borrows the child's.
	FVessaLayoutQueue& Queue = IsValid(Owner) ? Owner->GetLayoutQueue() : Child->GetLayoutQueue();
	FVector2D Size;
	if (Queue.FindMeasure(Child, Width, Height, Size))
	{
		return Size;
	}
	const TWeakObjectPtr<UVessaWidget> OuterMeasured = Queue.CurrentMeasuredChild;
	// Only the container whose pass is running names the measured child. A nested panel that
	// measures its own children leaves the name alone, so a guess deep in the tree is charged to
	// the direct child of the arranging panel.
	const bool bTracks = IsValid(Owner) && Queue.CurrentContainer.Get() == Owner;
	if (bTracks)
	{
		Queue.CurrentMeasuredChild = Child;
	}
	Size = ComputeNaturalSize(Child, Width, Height);
	bool bGuessed = false;
	// A negative length means that nothing could answer for this axis, so the current size stands
	// in and is noted as a guess.
	if (Size.X < 0.0)
	{
		Size.X = Child->GetWidth();
		bGuessed = true;
	}
	if (Size.Y < 0.0)
	{
		Size.Y = Child->GetHeight();
		bGuessed = true;
	}
	if (bGuessed)
	{
		Queue.RecordSizeDependency();
	}
	if (bTracks)
	{
		Queue.CurrentMeasuredChild = OuterMeasured;
	}
	// Cleaned before the slot sees it and again afterwards. The constraint is applied last, to the
	// size already limited by the slot.
	Size = SafeNonNegativeVector(Size);
	if (UVessaPanelSlot* Slot = Child->GetPanelSlot(); IsValid(Slot))
	{
		Size = SafeNonNegativeVector(Slot->ApplyDesiredSizeLimits(Size));
	}
	Size.X = FMath::Max(Width.Apply(static_cast<float>(Size.X)), 0.f);
	Size.Y = FMath::Max(Height.Apply(static_cast<float>(Size.Y)), 0.f);
	Queue.StoreMeasure(Child, Width, Height, Size);
	return Size;
}

FVector2D UVessaPanelLayoutBase::ComputeNaturalSize(UVessaWidget* Widget, const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	TArray<const UVessaWidget*>& Stack = NaturalSizeStack();
	// A widget met again inside its own measurement answers -1 on both axes, which ends the
	// recursion and makes the callers look elsewhere.
	if (!IsValid(Widget) || Stack.Contains(Widget))
	{
		return FVector2D(-1, -1);
	}
	// Every path from here must reach the Pop at the end. An early return would leave the widget
	// on the stack, and later measurements would take it for a cycle.
	Stack.Add(Widget);
	FVector2D Result(-1, -1);
	bool bWidthFixed = false;
	bool bHeightFixed = false;
	auto RaiseWidth = [&](double Value)
	{
		// Sources compete by maximum: a container of 120 and a visual of 150 give 150. Negative
		// and non-finite values are ignored, and a fixed axis takes no further values.
		if (!bWidthFixed && IsFiniteNonNegative(Value))
		{
			Result.X = FMath::Max(Result.X, Value);
		}
	};
	auto RaiseHeight = [&](double Value)
	{
		if (!bHeightFixed && IsFiniteNonNegative(Value))
		{
			Result.Y = FMath::Max(Result.Y, Value);
		}
	};

	UVessaLayoutSelf* Rule = Widget->GetLayoutSelf();
	if (IsValid(Rule) && !Rule->GetClass()->HasAnyClassFlags(CLASS_Abstract))
	{
		const FVessaLayoutControlAnchor Controls = Rule->GetLayoutControlAnchor(Widget);
		const FVector2D Desired = Rule->GetDesiredSize(Width, Height);
		// The rule is asked first and has priority: an axis it claims with a usable length is
		// closed to all later sources.
		if (Controls.bControlsWidth && IsFiniteNonNegative(Desired.X))
		{
			Result.X = Desired.X;
			bWidthFixed = true;
		}
		if (Controls.bControlsHeight && IsFiniteNonNegative(Desired.Y))
		{
			Result.Y = Desired.Y;
			bHeightFixed = true;
		}
	}

	UVessaLayoutContainer* Container = Widget->GetLayoutContainer();
	if (IsValid(Container))
	{
		const FVector2D Desired = Container->GetDesiredSize(Width, Height);
		if (const UVessaPanelLayoutBase* Panel = Cast<UVessaPanelLayoutBase>(Container))
		{
			const UVessaLayoutContainerSizeBox* SizeBox = Cast<UVessaLayoutContainerSizeBox>(Container);
			// An overridden size box width replaces the result instead of raising it, and closes
			// the axis, so a larger visual can't widen the box. A layout rule that fixed the width
			// earlier still wins.
			if (SizeBox && SizeBox->GetOverrideWidth())
			{
				if (!bWidthFixed)
				{
					Result.X = Desired.X;
					bWidthFixed = true;
				}
			}
			else if (!Panel->ScrollsAlongAxis(0))
			{
				// A panel that scrolls along this axis adds nothing here, so long content doesn't
				// enlarge the scrolling widget. Otherwise even 0 counts as an answer, so an empty
				// panel measures 0 and isn't guessed.
				RaiseWidth(Desired.X);
			}
			if (SizeBox && SizeBox->GetOverrideHeight())
			{
				if (!bHeightFixed)
				{
					Result.Y = Desired.Y;
					bHeightFixed = true;
				}
			}
			else if (!Panel->ScrollsAlongAxis(1))
			{
				RaiseHeight(Desired.Y);
			}
		}
		else
		{
			// For containers of other kinds 0 is taken as no answer, and the axis stays open for
			// the sources below.
			if (Desired.X > 0.0)
			{
				RaiseWidth(Desired.X);
			}
			if (Desired.Y > 0.0)
			{
				RaiseHeight(Desired.Y);
			}
		}
	}

	if (const UVessaVisual* Visual = Widget->GetVisual(); IsValid(Visual))
	{
		// A bounded width reaches the visual, so that a wrapping text answers its height there.
		const FVector2D Preferred =
			Visual->GetPreferredSize(Width.Mode != EVessaLayoutConstraintMode::None ? TOptional<float>(Width.Value) : TOptional<float>());
		RaiseWidth(Preferred.X);
		RaiseHeight(Preferred.Y);
	}

	if (!IsValid(Container))
	{
		// Without a container the widget must be large enough for its anchored children. Hidden,
		// inactive and ignoring children don't count.
		for (UVessaWidget* Child : Widget->GetChildren())
		{
			if (!IsValid(Child) || !IsLaidOutPanelLayoutBase(Child) || Child->GetIgnoreLayout())
			{
				continue;
			}
			const FVessaUIAnchorData& A = Child->GetAnchorData();
			const double SpanX = A.AnchorMax.X - A.AnchorMin.X;
			const double SpanY = A.AnchorMax.Y - A.AnchorMin.Y;
			// Recurses directly and not through MeasureChild, so neither the cache nor the slot
			// limits take part, and an unanswered axis stays -1.
			const FVector2D Natural = ComputeNaturalSize(Child, ChildConstraint(Width, SpanX, A.SizeDelta.X), ChildConstraint(Height, SpanY, A.SizeDelta.Y));
			// Reverses the sum in ChildConstraint: a child that needs 180 with a span of 0.5 and a
			// SizeDelta of -20 needs a parent of (180 + 20) / 0.5 = 400. A -1 passes through and
			// is ignored by RaiseWidth.
			const double ImpliedX = SpanX > 0.0001 && Natural.X >= 0.0 ? (Natural.X - A.SizeDelta.X) / SpanX : Natural.X;
			const double ImpliedY = SpanY > 0.0001 && Natural.Y >= 0.0 ? (Natural.Y - A.SizeDelta.Y) / SpanY : Natural.Y;
			RaiseWidth(ImpliedX);
			RaiseHeight(ImpliedY);
		}
	}

	const UVessaWidget* Parent = Widget->GetParent();
	const UVessaPanelSlot* Slot = Widget->GetPanelSlot();
	if (IsValid(Parent) && IsValid(Parent->GetLayoutContainer()) && Parent->GetLayoutContainer()->IsA<UVessaPanelLayoutBase>()
		&& IsValid(Slot) && Slot->HasAuthoredGeometry())
	{
		// The authored size is the last resort, used per axis for direct children of a panel when
		// everything above gave no answer.
		if (Result.X < 0.0)
		{
			Result.X = Slot->GetAuthoredDesiredSizeFallback().X;
		}
		if (Result.Y < 0.0)
		{
			Result.Y = Slot->GetAuthoredDesiredSizeFallback().Y;
		}
	}
	Stack.Pop();
	return Result;
}

// Children ------------------------------------------------------------------------------------

TArray<UVessaWidget*> UVessaPanelLayoutBase::CollectLayoutChildren(bool bEnsureSlots)
{
	TArray<UVessaWidget*> Result;
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return Result;
	}
	bool bHandledIgnoring = false;
	for (UVessaWidget* Child : Owner->GetChildren())
	{
		// Ignoring children pass this check even when collapsed, because their slots still need
		// the handling below.
		if (!IsValid(Child) || (!IsLaidOutPanelLayoutBase(Child) && !Child->GetIgnoreLayout()))
		{
			continue;
		}
		if (!Child->GetIgnoreLayout())
		{
			// With bEnsureSlots the call creates missing slots and touches authored geometry;
			// without it the children are only listed.
			if (!bEnsureSlots || IsValid(EnsureSlot(Child)))
			{
				Result.Add(Child);
			}
			continue;
		}
		if (!bEnsureSlots)
		{
			continue;
		}
		UVessaPanelSlot* Slot = Child->GetPanelSlot();
		if (IsValid(Slot) && Child->GetParent() == Owner)
		{
			bHandledIgnoring = true;
			// A child that began to ignore layout may still carry the panel's geometry, so its
			// authored rect is restored. If no panel geometry is applied, its rect is its own and
			// is captured instead.
			if (Slot->IsLayoutGeometryApplied())
			{
				Slot->RestoreAuthoredLayout(false);
			}
			else
			{
				Slot->CaptureAuthoredLayout(true);
			}
		}
	}
	if (bHandledIgnoring)
	{
		// Restoring or capturing may have affected the hierarchy, so children that are no longer
		// valid or no longer belong to this owner are dropped.
		Result.RemoveAll([Owner](UVessaWidget* Child) { return !IsValid(Child) || Child->GetParent() != Owner; });
	}
	return Result;
}

UVessaPanelSlot* UVessaPanelLayoutBase::EnsureSlot(UVessaWidget* Child)
{
	if (!IsValid(Child) || Child->HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed))
	{
		return nullptr;
	}
	if (UVessaPanelSlot* Slot = Child->GetPanelSlot(); IsValid(Slot))
	{
		// Both paths capture the authored layout before the slot is handed out, so it is taken
		// before the panel writes its own geometry.
		Slot->CaptureAuthoredLayout(false);
		return Slot;
	}
	UVessaPanelSlot* Slot = Child->CreateNewPanelSlot(UVessaPanelSlot::StaticClass());
	if (!IsValid(Slot))
	{
		return nullptr;
	}
	// Only a slot created here gets the centred defaults; the alignment of an existing slot is
	// left as it was.
	if (IsA<UVessaLayoutContainerScaleBox>())
	{
		Slot->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Center);
		Slot->SetVerticalAlignment(EVessaPanelVerticalAlignment::Center);
	}
	Slot->CaptureAuthoredLayout(false);
	return Slot;
}

UVessaPanelSlot* UVessaPanelLayoutBase::GetSlotOrDefault(const UVessaWidget* Child)
{
	if (IsValid(Child))
	{
		if (UVessaPanelSlot* Slot = Child->GetPanelSlot(); IsValid(Slot))
		{
			return Slot;
		}
		// An elevated popup keeps being laid out by the slot it had at home.
		if (UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(Child))
		{
			if (UVessaPanelSlot* Saved = Layer->GetSavedPanelSlot(const_cast<UVessaWidget*>(Child)))
			{
				return Saved;
			}
		}
	}
	// The class default object is shared by all callers, so it must only be read, never changed.
	return UVessaPanelSlot::StaticClass()->GetDefaultObject<UVessaPanelSlot>();
}

void UVessaPanelLayoutBase::ArrangeChildInSlot(UVessaWidget* Child, FVector2D Position, FVector2D Size, bool bForceFill,
	TOptional<EVessaPanelHorizontalAlignment> HorizontalOverride, TOptional<EVessaPanelVerticalAlignment> VerticalOverride, const FMargin& ExtraPadding)
{
	if (!IsValid(GetWidget()) || !IsValid(Child))
	{
		return;
	}
	UVessaPanelSlot* Slot = EnsureSlot(Child);
	if (!IsValid(Slot))
	{
		return;
	}
	// Comes after EnsureSlot, which has captured the authored rect that this control replaces.
	Slot->SetLayoutGeometryControl(true, true, true, true);
	Position = SafeVector(Position);
	Size = SafeNonNegativeVector(Size);
	const FMargin& SlotPadding = Slot->GetPadding();
	const float Left = Safe(SlotPadding.Left) + Safe(ExtraPadding.Left);
	const float Top = Safe(SlotPadding.Top) + Safe(ExtraPadding.Top);
	const float Right = Safe(SlotPadding.Right) + Safe(ExtraPadding.Right);
	const float Bottom = Safe(SlotPadding.Bottom) + Safe(ExtraPadding.Bottom);
	// A width of 200 with margins of 10 and 30 leaves 160. Margins larger than the size leave 0,
	// not a negative length.
	const double AvailableWidth = FMath::Max(0.0, Size.X - (Left + Right));
	const double AvailableHeight = FMath::Max(0.0, Size.Y - (Top + Bottom));
	const EVessaPanelHorizontalAlignment HAlign = HorizontalOverride.IsSet() ? HorizontalOverride.GetValue() : Slot->GetHorizontalAlignment();
	const EVessaPanelVerticalAlignment VAlign = VerticalOverride.IsSet() ? VerticalOverride.GetValue() : Slot->GetVerticalAlignment();
	const bool bFillX = bForceFill || HAlign == EVessaPanelHorizontalAlignment::Fill;
	const bool bFillY = bForceFill || VAlign == EVessaPanelVerticalAlignment::Fill;
	// A filled axis is measured as Exactly and the others as AtMost. This matters even for the
	// open axis, since a text's height can depend on the width it is given.
	const FVector2D Desired = SafeNonNegativeVector(MeasureChild(Child,
		FVessaLayoutConstraint::Make(static_cast<float>(AvailableWidth), bFillX ? EVessaLayoutConstraintMode::Exactly : EVessaLayoutConstraintMode::AtMost),
		FVessaLayoutConstraint::Make(static_cast<float>(AvailableHeight), bFillY ? EVessaLayoutConstraintMode::Exactly : EVessaLayoutConstraintMode::AtMost)));

	double X = Position.X + Left;
	double W = AvailableWidth;
	if (!bFillX)
	{
		// The child keeps its desired width but never exceeds the available one. Left alignment
		// needs no branch, as X already starts at the left margin.
		W = FMath::Min(AvailableWidth, Desired.X);
		if (HAlign == EVessaPanelHorizontalAlignment::Right)
		{
			X = Position.X + Left + (AvailableWidth - W);
		}
		else if (HAlign == EVessaPanelHorizontalAlignment::Center)
		{
			// Whole margins, not half of their difference: the engine's panels do the same.
			X = Position.X + (Size.X - W) * 0.5 + Left - Right;
		}
	}
	double Y = Position.Y + Top;
	double H = AvailableHeight;
	if (!bFillY)
	{
		H = FMath::Min(AvailableHeight, Desired.Y);
		if (VAlign == EVessaPanelVerticalAlignment::Bottom)
		{
			Y = Position.Y + Top + (AvailableHeight - H);
		}
		else if (VAlign == EVessaPanelVerticalAlignment::Center)
		{
			// A height of 100, a child of 40, Top 10 and Bottom 0 give 30 + 10 = 40, not the 35 of
			// a child centred in the remaining 90.
			Y = Position.Y + (Size.Y - H) * 0.5 + Top - Bottom;
		}
	}
	PlaceChild(Child, FVector2D(X, Y), FVector2D(W, H));
}

void UVessaPanelLayoutBase::PlaceChild(UVessaWidget* Child, FVector2D Position, FVector2D Size)
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner) || !IsValid(Child))
	{
		return;
	}
	const UVessaPanelSlot* Slot = GetSlotOrDefault(Child);
	double X = Safe(Position.X) + Safe(Slot->GetNudge().X);
	const double Y = Safe(Position.Y) + Safe(Slot->GetNudge().Y);
	const double W = FMath::Max(0.f, Safe(Size.X));
	const double H = FMath::Max(0.f, Safe(Size.Y));
	const double OwnerW = SafeNonNegative(Owner->GetWidth());
	const double OwnerH = SafeNonNegative(Owner->GetHeight());
	if (IsRightToLeft())
	{
		// Mirrors the rect after the nudge is added, so the horizontal nudge is mirrored too. In a
		// 300 wide owner, X 20 and W 50 become 230.
		X = OwnerW - (X + W);
	}
	// The position names where the child's pivot goes, so the pivot enters both axes. A 40 x 20
	// child with a centred pivot at the top-left of a 200 x 100 owner lands at (-80, 40).
	const FVector2D Pivot = Child->GetPivot();
	FVessaChildPlacement Placement;
	Placement.Widget = Child;
	// Layout space grows downwards from the top-left; the widget's grows upwards from the centre.
	Placement.Position = FVector2D(X - OwnerW * 0.5 + W * Pivot.X, OwnerH * 0.5 - Y - (1.0 - Pivot.Y) * H);
	Placement.Width = static_cast<float>(W);
	Placement.Height = static_cast<float>(H);
	Placement.bCenterAnchors = true;
	SubmitPlacement(Placement);
}

void UVessaPanelLayoutBase::SubmitPlacement(const FVessaChildPlacement& Placement)
{
	if (!IsValid(Placement.Widget))
	{
		return;
	}
	// During a pass the placement waits in the batch; outside one it is applied at once as a batch
	// of its own.
	if (CurrentBatch)
	{
		CurrentBatch->Placements.Add(Placement);
		return;
	}
	FVessaChildPlacementBatch Single;
	Single.Placements.Add(Placement);
	ApplyPlacements(Single);
}

void UVessaPanelLayoutBase::ApplyPlacements(const FVessaChildPlacementBatch& Batch)
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return;
	}
	// Lists the owner as arranging for as long as this function runs, so IsArranging answers true
	// to code reached from the setters below.
	FVessaArrangingScope Receiving(Owner->GetLayoutQueue(), Owner);
	// With "vessagui.LayoutTrace" on, one line for the arrange and one for every rect it commits:
	// the anchored position and the size the child is given.
	const bool bTrace = CVarVessaGUILayoutTrace.GetValueOnGameThread() != 0;
	if (bTrace)
	{
		UE_LOG(LogVessaGUI, Log, TEXT("Layout arrange %s: %d rects"), *Owner->GetPathDisplayName(), Batch.Placements.Num());
	}
	for (const FVessaChildPlacement& Placement : Batch.Placements)
	{
		UVessaWidget* Child = Placement.Widget;
		if (!IsValid(Child))
		{
			continue;
		}
		if (bTrace)
		{
			UE_LOG(LogVessaGUI, Log, TEXT("Layout rect %s: position (%.2f, %.2f) size %.2f x %.2f"), *Child->GetPathDisplayName(),
				Placement.Position.X, Placement.Position.Y, Placement.Width, Placement.Height);
		}
		if (Placement.bCenterAnchors)
		{
			// Anchors go first, because the position was computed from the parent's centre and has
			// to be read against centred anchors.
			Child->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.5, 0.5), FVector2D(0.5, 0.5), true, true);
		}
		Child->SetWidth(Placement.Width);
		Child->SetHeight(Placement.Height);
		if (Placement.bHasLayoutScale)
		{
			Child->SetLayoutScale(Placement.LayoutScale.X, Placement.LayoutScale.Y);
		}
		// A placement can resize a child and leave its position to someone else.
		if (!Placement.bKeepPosition)
		{
			Child->SetAnchoredPosition(Placement.Position);
		}
	}
}

void UVessaPanelLayoutBase::SortChildrenByZOrder(UVessaWidget* Widget, TArray<UVessaWidget*>& InOutChildren)
{
	if (InOutChildren.Num() < 2)
	{
		return;
	}
	auto ZOf = [](const UVessaWidget* Child) { return IsValid(Child) ? GetSlotOrDefault(Child)->GetZOrder() : 0; };
	// The sort is stable, so children with the same z-order keep their sibling order. Invalid
	// entries count as 0.
	std::stable_sort(InOutChildren.begin(), InOutChildren.end(), [&ZOf](const UVessaWidget* A, const UVessaWidget* B) { return ZOf(A) < ZOf(B); });
	if (!IsValid(Widget))
	{
		return;
	}
	TArray<UVessaWidget*> Order = Widget->GetChildren();
	int32 Next = 0;
	for (UVessaWidget*& Entry : Order)
	{
		// Only the places held by listed children are refilled, in sorted order. With siblings A,
		// X, B, where X isn't listed and B sorts before A, the result is B, X, A.
		if (Next < InOutChildren.Num() && InOutChildren.Contains(Entry))
		{
			Entry = InOutChildren[Next++];
		}
	}
	Widget->ReorderChildren(Order);
}

// Child API -----------------------------------------------------------------------------------

UVessaPanelSlot* UVessaPanelLayoutBase::AddChild(UVessaWidget* InChild, int32 InSiblingIndex)
{
	// The child functions work on the live widget, so a panel whose owner is gone answers null,
	// empty, -1 or false.
	UVessaWidget* Owner = GetLiveWidget();
	return Owner ? Owner->AddChild(InChild, InSiblingIndex) : nullptr;
}

void UVessaPanelLayoutBase::DestroyAllChildren()
{
	if (UVessaWidget* Owner = GetLiveWidget())
	{
		Owner->DestroyAllChildren();
	}
}

TArray<UVessaWidget*> UVessaPanelLayoutBase::GetAllChildren() const
{
	UVessaWidget* Owner = GetLiveWidget();
	return Owner ? Owner->GetChildren() : TArray<UVessaWidget*>();
}

UVessaWidget* UVessaPanelLayoutBase::GetChildAt(int32 InIndex) const
{
	const TArray<UVessaWidget*> All = GetAllChildren();
	return All.IsValidIndex(InIndex) ? All[InIndex] : nullptr;
}

int32 UVessaPanelLayoutBase::GetChildIndex(UVessaWidget* InChild) const
{
	UVessaWidget* Owner = GetLiveWidget();
	return Owner ? Owner->GetChildIndex(InChild) : -1;
}

int32 UVessaPanelLayoutBase::GetChildrenCount() const
{
	return GetAllChildren().Num();
}

bool UVessaPanelLayoutBase::HasAnyChildren() const
{
	const UVessaWidget* Owner = GetLiveWidget();
	return Owner && Owner->HasAnyChildren();
}

bool UVessaPanelLayoutBase::HasChild(UVessaWidget* InChild) const
{
	const UVessaWidget* Owner = GetLiveWidget();
	return Owner && Owner->HasChild(InChild);
}

bool UVessaPanelLayoutBase::RemoveChild(UVessaWidget* InChild)
{
	UVessaWidget* Owner = GetLiveWidget();
	// Only direct children are removed through this panel; a deeper descendant is refused.
	return Owner && IsValid(InChild) && InChild->GetParent() == Owner && Owner->RemoveChild(InChild);
}

bool UVessaPanelLayoutBase::RemoveChildAt(int32 InIndex)
{
	UVessaWidget* Owner = GetLiveWidget();
	return Owner && Owner->RemoveChildAt(InIndex);
}

bool UVessaPanelLayoutBase::ReplaceChildAt(int32 InIndex, UVessaWidget* InContent)
{
	UVessaWidget* Owner = GetLiveWidget();
	// An index equal to the child count is refused as well, so this call can't be used to append.
	if (!Owner || !IsValid(InContent) || InIndex < 0 || InIndex >= GetChildrenCount())
	{
		return false;
	}
	UVessaWidget* Current = GetChildAt(InIndex);
	if (Current == InContent)
	{
		return true;
	}
	// The old child must be gone before the new one is added, otherwise a failed removal would
	// leave both in the panel.
	if (IsValid(Current) && !Owner->RemoveChild(Current))
	{
		return false;
	}
	Owner->AddChild(InContent, InIndex);
	// Success is read from the hierarchy, since the new child counts as placed only if it really
	// ended up under this owner.
	return InContent->GetParent() == Owner;
}

void UVessaPanelLayoutBase::RequestLayoutRefresh()
{
	if (UVessaWidget* Owner = GetWidget())
	{
		UVessaWidget::MarkLayoutForRebuild(Owner);
	}
}

void UVessaPanelLayoutBase::OnDetached()
{
	if (UVessaWidget* Owner = GetWidget(); IsValid(Owner))
	{
		// Undoes what the panel did to its children: authored geometry comes back and the collapse
		// set by layout is lifted, as no panel would lift it later. The loop needs the owner, so
		// it runs before the base class detaches.
		for (UVessaWidget* Child : Owner->GetChildren())
		{
			if (!IsValid(Child))
			{
				continue;
			}
			if (UVessaPanelSlot* Slot = Child->GetPanelSlot(); IsValid(Slot))
			{
				Slot->RestoreAuthoredLayout(false);
			}
			Child->SetCollapsedByLayout(false);
		}
	}
	Super::OnDetached();
}
