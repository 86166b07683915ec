// The layout description of a container's widget and its direct children, for tools.
#include "Layout/VessaLayoutDebugInfo.h"
#include "Layout/VessaLayoutSelf.h"
#include "Layout/VessaPanelLayoutBase.h"
#include "Core/VessaWidget.h"

namespace
{
// A widget can still pass IsValid while it is being torn down, so the object flags and the
// lifecycle state are checked as well.
bool IsGone(const UVessaWidget* Widget)
{
	return !IsValid(Widget) || Widget->HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed)
		|| Widget->GetLifecycleState() == EVessaWidgetLifecycleState::Destroyed;
}

// Accepts the container's own widget and its direct children; deeper descendants are turned away.
bool IsDescribable(const UVessaWidget* Owner, const UVessaWidget* Widget)
{
	return !IsGone(Owner) && !IsGone(Widget) && (Widget == Owner || Widget->GetParent() == Owner);
}

// Names who controls each axis. With only X driven and the words Layout and Anchors, the text is
// "Layout X / Anchors Y"; with neither axis driven it is "Anchors X+Y".
FString OwnerText(bool bX, bool bY, const TCHAR* Driven, const TCHAR* Free)
{
	if (bX && bY)
	{
		return FString::Printf(TEXT("%s X+Y"), Driven);
	}
	if (bX)
	{
		return FString::Printf(TEXT("%s X / %s Y"), Driven, Free);
	}
	if (bY)
	{
		return FString::Printf(TEXT("%s Y / %s X"), Driven, Free);
	}
	return FString::Printf(TEXT("%s X+Y"), Free);
}

template <typename EnumType>
FString EnumText(EnumType Value, bool bDisplayName)
{
	const UEnum* Enum = StaticEnum<EnumType>();
	// A value the enum does not contain reads Unknown, so a bad value stays visible in the text.
	if (!Enum || !Enum->IsValidEnumValue(static_cast<int64>(Value)))
	{
		return TEXT("Unknown");
	}
	return bDisplayName ? Enum->GetDisplayNameStringByValue(static_cast<int64>(Value)) : Enum->GetNameStringByValue(static_cast<int64>(Value));
}

FString ClippingText(const UVessaWidget* Widget)
{
	const UEnum* Enum = StaticEnum<EVessaWidgetClipping>();
	return Enum ? Enum->GetNameStringByValue(static_cast<int64>(Widget->GetEffectiveClipping())) : FString();
}

void FillOwners(FVessaLayoutDebugInfo& Info, const FVessaLayoutControlAnchor& Controls, const TCHAR* Driven)
{
	Info.PositionOwner = OwnerText(Controls.bControlsPositionX, Controls.bControlsPositionY, Driven, TEXT("Anchors"));
	Info.SizeOwner = OwnerText(Controls.bControlsWidth, Controls.bControlsHeight, Driven, TEXT("Authored"));
}
}

bool UVessaLayoutContainer::GetLayoutDebugInfo(UVessaWidget* Widget, FVessaLayoutDebugInfo& Info)
{
	UVessaWidget* Owner = GetWidget();
	if (!IsDescribable(Owner, Widget))
	{
		return false;
	}
	// Reset only after the check: a refused widget leaves the caller's Info untouched, and an
	// accepted one keeps nothing from an earlier query.
	Info = FVessaLayoutDebugInfo();
	Info.Widget = Widget;
	Info.ArrangedPosition = Widget->GetAnchoredPosition();
	Info.ArrangedSize = FVector2D(Widget->GetWidth(), Widget->GetHeight());
	Info.AuthoredSize = Info.ArrangedSize;
	// This is the owner's full size, with no padding taken off.
	Info.ContentBounds = FVector2D(Owner->GetWidth(), Owner->GetHeight());
	Info.Algorithm = FString::Printf(TEXT("Legacy VessaGUI / %s"), *GetClass()->GetName());
	UVessaLayoutSelf* Rule = Widget->GetLayoutSelf();
	Info.SlotRule = IsValid(Rule) ? FString::Printf(TEXT("LayoutSelf: %s"), *Rule->GetClass()->GetName()) : FString(TEXT("Authored size"));
	Info.DesiredSize = Info.ArrangedSize;
	if (IsValid(Rule))
	{
		const FVector2D Desired = Rule->GetDesiredSize();
		const FVessaLayoutControlAnchor RuleControls = Rule->GetLayoutControlAnchor(Widget);
		// The self rule replaces the arranged size only on an axis it controls, and only with a
		// finite length of 0 or more. Otherwise the axis keeps its arranged length.
		if (RuleControls.bControlsWidth && std::isfinite(Desired.X) && Desired.X >= 0.0)
		{
			Info.DesiredSize.X = Desired.X;
		}
		if (RuleControls.bControlsHeight && std::isfinite(Desired.Y) && Desired.Y >= 0.0)
		{
			Info.DesiredSize.Y = Desired.Y;
		}
	}
	FillOwners(Info, GetLayoutControlAnchor(Widget), TEXT("Layout"));
	Info.Clipping = ClippingText(Widget);
	return true;
}

bool UVessaPanelLayoutBase::GetLayoutDebugInfo(UVessaWidget* Widget, FVessaLayoutDebugInfo& Info)
{
	UVessaWidget* Owner = GetWidget();
	if (!IsDescribable(Owner, Widget))
	{
		return false;
	}
	if (Widget == Owner)
	{
		if (!Super::GetLayoutDebugInfo(Widget, Info))
		{
			return false;
		}
		// These three fields are set after the base call, because that call resets Info and fills
		// them with its own values.
		Info.DesiredSize = MeasureSelfUnconstrained();
		Info.Algorithm = FString::Printf(TEXT("UMG Compatible / %s"), *GetClass()->GetName());
		Info.SlotRule = TEXT("Panel root");
		return true;
	}
	const UVessaPanelSlot* Slot = GetSlotOrDefault(Widget);
	Info = FVessaLayoutDebugInfo();
	Info.Widget = Widget;
	// Measured anew without constraints, so this is the size the child would like, which can
	// differ from the arranged size.
	Info.DesiredSize = MeasureChild(Widget, FVessaLayoutConstraint::Unconstrained(), FVessaLayoutConstraint::Unconstrained());
	Info.ArrangedPosition = Widget->GetAnchoredPosition();
	Info.ArrangedSize = FVector2D(Widget->GetWidth(), Widget->GetHeight());
	// When the slot holds no authored geometry, the arranged size stands in for it.
	Info.AuthoredSize = Slot->HasAuthoredGeometry() ? FVector2D(Slot->GetAuthoredDesiredSizeFallback()) : Info.ArrangedSize;
	Info.ContentBounds = FVector2D(Owner->GetWidth(), Owner->GetHeight());
	Info.Algorithm = FString::Printf(TEXT("UMG Compatible / %s"), *GetClass()->GetName());
	const FMargin& Pad = Slot->GetPadding();
	// The weight is shown with two decimals and the padding rounded to whole units: a weight of
	// 1.5 reads 1.50 and a padding of 4.6 reads 5.
	Info.SlotRule = FString::Printf(TEXT("%s %.2f | H:%s V:%s | Pad %.0f,%.0f,%.0f,%.0f"), *EnumText(Slot->GetSizeRule(), true), Slot->GetFillWeight(),
		*EnumText(Slot->GetHorizontalAlignment(), false), *EnumText(Slot->GetVerticalAlignment(), false), Pad.Left, Pad.Top, Pad.Right, Pad.Bottom);
	FillOwners(Info, GetLayoutControlAnchor(Widget), TEXT("Panel"));
	Info.Clipping = ClippingText(Widget);
	return true;
}
