/*
 * Places one content widget inside a padded border and colours the border's visual and its
 * content. Arranging positions the content, refreshes the brush colour and the mirror, then caches
 * the desired size. Setters that affect geometry request a rebuild, while colour setters write
 * straight to the widget. Attaching applies the colours and subscribes to the enabled state, and
 * detaching undoes both. The mirror component for right-to-left flow is made on demand and shared
 * through FlipModifier.
 */
#include "Layout/VessaLayoutContainerBorder.h"
#include "VessaSingleContent.h"
#include "Core/VessaMeshModifierMirror.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"

using namespace VessaLayout;

namespace
{
void Rebuild(UVessaWidget* Owner)
{
	if (Owner)
	{
		UVessaWidget::MarkLayoutForRebuild(Owner);
	}
}
}

void UVessaLayoutContainerBorder::CollectRequiredComponentClasses(TArray<UClass*>& InOutClasses) const
{
	AddContentWidgetClass(InOutClasses);
}

FVessaLayoutControlAnchor UVessaLayoutContainerBorder::GetLayoutControlAnchor(UVessaWidget* Widget) const
{
	return ContentControls(GetWidget(), Widget);
}

void UVessaLayoutContainerBorder::ArrangeChildren()
{
	UVessaWidget* Owner = GetWidget();
	UVessaWidget* Content = ApplySingleContentRule(Owner, false);
	if (IsContentLaidOut(Content))
	{
		// The slot is the owner's whole rectangle; Padding goes along as an argument and is not
		// taken off the size here.
		ArrangeChildInSlot(Content, FVector2D(0, 0), FVector2D(Owner->GetWidth(), Owner->GetHeight()), false, HorizontalAlignment, VerticalAlignment, Padding);
	}
	else
	{
		RestoreIgnoringContent(Content);
	}
	ApplyBrushColor();
	// Flow direction is read again on each arrange, since this class subscribes to no event that
	// would report a change of it.
	UpdateFlipModifier();
	SetCachedDesiredSize(MeasureSelfUnconstrained());
}

FVector2D UVessaLayoutContainerBorder::MeasureContent(const FVessaLayoutConstraint& Width, const FVessaLayoutConstraint& Height)
{
	UVessaWidget* Content = FindContent(GetWidget());
	// Without laid-out content the border still asks for its own padding.
	FVector2D Size(HorizontalTotal(Padding), VerticalTotal(Padding));
	if (IsContentLaidOut(Content))
	{
		const FMargin& SlotPadding = GetSlotOrDefault(Content)->GetPadding();
		// The border's padding and the slot's padding are both held back from the child's
		// constraint and added again to its answer. With totals of 20 and 10, PadX is 30, so
		// content 100 wide gives 130.
		const float PadX = HorizontalTotal(Padding) + HorizontalTotal(SlotPadding);
		const float PadY = VerticalTotal(Padding) + VerticalTotal(SlotPadding);
		Size = MeasureChild(Content, Reduced(Width, PadX), Reduced(Height, PadY)) + FVector2D(PadX, PadY);
	}
	// The scale is applied after the padding and so enlarges it too: 130 at a scale of 2 becomes
	// 260. A negative scale counts as 0.
	return FVector2D(FMath::Max(0.f, Safe(FMath::Max(0.0, DesiredSizeScale.X) * Size.X)), FMath::Max(0.f, Safe(FMath::Max(0.0, DesiredSizeScale.Y) * Size.Y)));
}

void UVessaLayoutContainerBorder::ApplyBrushColor()
{
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner) || !IsValid(Owner->GetVisual()))
	{
		return;
	}
	FLinearColor Color = BrushColor;
	if (bShowEffectWhenDisabled && !Owner->GetIsEnabledInHierarchy())
	{
		// Only the local copy is dimmed, so BrushColor keeps the authored alpha and enabling the
		// widget restores it. An alpha of 0.8 is shown as 0.36.
		Color.A *= 0.45f;
	}
	Owner->GetVisual()->SetColorMultiplier(Color);
}

void UVessaLayoutContainerBorder::ApplyContentColor()
{
	if (UVessaWidget* Owner = GetWidget(); IsValid(Owner))
	{
		Owner->SetContentTint(ContentColorAndOpacity);
	}
}

void UVessaLayoutContainerBorder::EnsureFlipModifier()
{
	UVessaWidget* Owner = GetWidget();
	const UWorld* World = IsValid(Owner) ? Owner->GetWorld() : nullptr;
	// The modifier is added in game worlds only, and an existing one is kept, so repeated calls do
	// not stack several mirrors on the widget.
	if (!bFlipForRightToLeftFlowDirection || FlipModifier.IsValid() || !World || !World->IsGameWorld())
	{
		return;
	}
	if (UVessaMeshModifierMirror* Mirror = Owner->AddComponent<UVessaMeshModifierMirror>())
	{
		// Transient keeps this runtime helper out of saved data. It starts disabled, and
		// UpdateFlipModifier decides when it takes effect.
		Mirror->SetFlags(RF_Transient);
		Mirror->SetMirrorHorizontally(true);
		Mirror->SetMirrorVertically(false);
		Mirror->SetEnable(false);
		FlipModifier = Mirror;
	}
}

void UVessaLayoutContainerBorder::UpdateFlipModifier()
{
	if (UVessaMeshModifierMirror* Mirror = FlipModifier.Get())
	{
		// Turning the option off leaves the component in place but disabled, ready to be switched
		// on again.
		Mirror->SetEnable(bFlipForRightToLeftFlowDirection && IsRightToLeft());
	}
}

void UVessaLayoutContainerBorder::OnWidgetStarted()
{
	EnsureFlipModifier();
	UpdateFlipModifier();
}

void UVessaLayoutContainerBorder::OnWidgetStopped()
{
	if (UVessaMeshModifierMirror* Mirror = FlipModifier.Get())
	{
		Mirror->DestroyComponent();
	}
	FlipModifier.Reset();
}

void UVessaLayoutContainerBorder::OnAttached()
{
	Super::OnAttached();
	UVessaWidget* Owner = GetWidget();
	if (!IsValid(Owner))
	{
		return;
	}
	// A visual still painted in the brush colour takes white: the colour now comes from the
	// multiplier and must not count twice.
	if (UVessaVisual* Visual = Owner->GetVisual(); IsValid(Visual))
	{
		const FLinearColor White(1, 1, 1, 1);
		const bool bNotWhite = FMath::Abs(BrushColor.R - White.R) >= 0.0001f || FMath::Abs(BrushColor.G - White.G) >= 0.0001f
			|| FMath::Abs(BrushColor.B - White.B) >= 0.0001f || FMath::Abs(BrushColor.A - White.A) >= 0.0001f;
		// The comparison uses the 8-bit sRGB form of the brush colour, the form in which a visual
		// stores it. A visual with a different colour keeps it and is multiplied by the brush.
		if (bNotWhite && Visual->GetColor() == BrushColor.ToFColor(true))
		{
			Visual->SetColor(FColor::White);
		}
	}
	ApplyBrushColor();
	ApplyContentColor();
	// The handle check keeps a repeated attach from subscribing twice.
	if (!EnabledChangedHandle.IsValid())
	{
		EnabledChangedHandle = Owner->OnEnabledChangedEvent.AddWeakLambda(this, [this](bool) { ApplyBrushColor(); });
	}
}

void UVessaLayoutContainerBorder::OnDetached()
{
	if (UVessaWidget* Owner = GetWidget(); IsValid(Owner))
	{
		if (EnabledChangedHandle.IsValid())
		{
			Owner->OnEnabledChangedEvent.Remove(EnabledChangedHandle);
		}
		if (UVessaVisual* Visual = Owner->GetVisual(); IsValid(Visual))
		{
			// White is the neutral multiplier and tint, so the widget is not left coloured by a
			// border it no longer has.
			Visual->SetColorMultiplier(FLinearColor(1, 1, 1, 1));
		}
		Owner->SetContentTint(FLinearColor(1, 1, 1, 1));
	}
	// The handle is cleared even when the owner is already gone; a stale one would stop the next
	// attach from subscribing.
	EnabledChangedHandle.Reset();
	if (UVessaMeshModifierMirror* Mirror = FlipModifier.Get())
	{
		Mirror->DestroyComponent();
	}
	FlipModifier.Reset();
	Super::OnDetached();
}

void UVessaLayoutContainerBorder::SetBrushColor(FLinearColor Value)
{
	BrushColor = Value;
	ApplyBrushColor();
}

void UVessaLayoutContainerBorder::SetShowEffectWhenDisabled(bool Value)
{
	bShowEffectWhenDisabled = Value;
	ApplyBrushColor();
}

void UVessaLayoutContainerBorder::SetContentColorAndOpacity(FLinearColor Value)
{
	ContentColorAndOpacity = Value;
	ApplyContentColor();
}

void UVessaLayoutContainerBorder::SetFlipForRightToLeftFlowDirection(bool Value)
{
	bFlipForRightToLeftFlowDirection = Value;
	// The option may be turned on after the widget has started, so the modifier is created here if
	// needed. When it is turned off this call returns early and the next one disables the mirror.
	EnsureFlipModifier();
	UpdateFlipModifier();
}

void UVessaLayoutContainerBorder::SetDesiredSizeScale(FVector2D Value)
{
	// Non-finite and negative values become 0 on each axis separately. A stored NaN would also
	// differ from itself and cause a rebuild on every call.
	const FVector2D Clean(std::isfinite(Value.X) ? FMath::Max(Value.X, 0.0) : 0.0, std::isfinite(Value.Y) ? FMath::Max(Value.Y, 0.0) : 0.0);
	if (Clean != DesiredSizeScale)
	{
		DesiredSizeScale = Clean;
		Rebuild(GetWidget());
	}
}

void UVessaLayoutContainerBorder::SetHorizontalAlignment(EVessaPanelHorizontalAlignment Value)
{
	if (Value != HorizontalAlignment)
	{
		HorizontalAlignment = Value;
		Rebuild(GetWidget());
	}
}

void UVessaLayoutContainerBorder::SetVerticalAlignment(EVessaPanelVerticalAlignment Value)
{
	if (Value != VerticalAlignment)
	{
		VerticalAlignment = Value;
		Rebuild(GetWidget());
	}
}

void UVessaLayoutContainerBorder::SetPadding(FMargin Value)
{
	// The value is cleaned before the comparison, so two inputs that clean to the same margin
	// cause no second rebuild.
	const FMargin Clean = SafeMargin(Value);
	if (!(Clean == Padding))
	{
		Padding = Clean;
		Rebuild(GetWidget());
	}
}
