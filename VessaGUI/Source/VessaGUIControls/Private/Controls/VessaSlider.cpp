/*
 * Builds a slider control out of a track, a fill and a handle, and leaves dragging and key input
 * to a UUISlider component on the content root. DeclareParts and BuildDefaultParts meet through
 * part names; OnPartsBound then wires the component, and ApplyStyle turns style, direction and
 * tints into geometry and colours. The properties here are the lasting copy: setters write them
 * first, then forward to the component if there is one or rerun ApplyStyle. Value changes made by
 * the component come back through OnSliderValueChanged, which stores them and tells listeners.
 */
#include "Controls/VessaSlider.h"

#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidgetSpec.h"
#include "Shapes/VessaRectBlock.h"

#include <utility>

namespace VessaSliderInternal
{
// An image size component at or below this is not stated.
constexpr double UnstatedImageSize = 1e-4;
// Ranges this small count as empty, so GetNormalizedValue does not divide by zero.
constexpr float EmptyRange = 1e-8f;

// Stretches a part along the direction of travel and pins it to the middle across it. On the
// stretched axis SizeDelta is added to the parent's length, on the pinned axis it is the size
// itself: (-16, 16) on a horizontal slider 200 long gives a part 184 long and 16 thick.
void PlaceAcross(UVessaWidget* Widget, bool bHorizontal, FVector2D SizeDelta)
{
	if (!Widget)
	{
		return;
	}
	if (bHorizontal)
	{
		Widget->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.0, 0.5), FVector2D(1.0, 0.5), false, false);
	}
	else
	{
		Widget->SetHorizontalAndVerticalAnchorMinMax(FVector2D(0.5, 0.0), FVector2D(0.5, 1.0), false, false);
	}
	Widget->SetAnchoredPositionAndSizeDelta(FVector2D(0.0, 0.0), SizeDelta);
}

FVessaWidgetSpec MakeBlock(const TCHAR* Name)
{
	FVessaWidgetSpec Spec;
	Spec.Name = FName(Name);
	Spec.VisualClass = UVessaRectBlock::StaticClass();
	return Spec;
}

// An area states no visual class; it is a frame that its one child is placed against. The child
// spec is moved in, so the caller must not use it afterwards.
FVessaWidgetSpec MakeArea(const TCHAR* Name, FVessaWidgetSpec&& Child)
{
	FVessaWidgetSpec Spec;
	Spec.Name = FName(Name);
	Spec.AddChild(std::move(Child));
	return Spec;
}
}

void UVessaSlider::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	// These names must stay equal to the ones given in BuildDefaultParts, since the name is what
	// ties a widget to its node pointer.
	OutParts.Add({FName(TEXT("Track")), &TrackNode, true});
	OutParts.Add({FName(TEXT("FillArea")), &FillAreaNode, true});
	OutParts.Add({FName(TEXT("Fill")), &FillNode, true});
	OutParts.Add({FName(TEXT("HandleArea")), &HandleAreaNode, true});
	OutParts.Add({FName(TEXT("Handle")), &HandleNode, true});
}

void UVessaSlider::BuildDefaultParts()
{
	using namespace VessaSliderInternal;
	FVessaWidgetSpec Fill = MakeBlock(TEXT("Fill"));
	Fill.OnWidgetCreated(&VessaPartInit::StretchToParent);
	FVessaWidgetSpec Root;
	Root.Name = FName(TEXT("Slider"));
	Root.OnWidgetCreated(&VessaPartInit::StretchToParent);
	Root.AddChildren(MakeBlock(TEXT("Track")), MakeArea(TEXT("FillArea"), std::move(Fill)), MakeArea(TEXT("HandleArea"), MakeBlock(TEXT("Handle"))));
	UVessaWidget::BuildFromSpec(this, std::move(Root));
}

void UVessaSlider::OnPartsBound()
{
	// Cleared first, so that a missing content root leaves no component from an earlier binding in
	// use.
	SliderBehaviour = nullptr;
	if (UVessaWidget* ContentRoot = GetContentRoot())
	{
		// A slider component already on the content root is reused, and one is added only when
		// none is found.
		SliderBehaviour = ContentRoot->GetComponent<UUISlider>();
		if (!SliderBehaviour)
		{
			SliderBehaviour = ContentRoot->AddComponent<UUISlider>();
		}
	}
	if (!SliderBehaviour)
	{
		return;
	}
	SliderBehaviour->SetFill(FillNode);
	SliderBehaviour->SetHandle(HandleNode);
	// The handle's visual is what the state colours from ApplyStyle are shown on; the track and
	// fill are coloured directly.
	SliderBehaviour->SetTransitionTarget(HandleNode ? HandleNode->GetVisual() : nullptr);
	SliderBehaviour->SetAcceptedMouseButtons(1);
	SliderBehaviour->OnValueChangedNative.AddUObject(this, &UVessaSlider::OnSliderValueChanged);
	// The weak binding keeps the lambda from running on a destroyed control, although it captures
	// a raw this.
	SliderBehaviour->OnMouseCaptureBeginNative.AddWeakLambda(this, [this] {
		OnMouseCaptureBeginNative.Broadcast();
		OnMouseCaptureBegin.Broadcast();
	});
	SliderBehaviour->OnMouseCaptureEndNative.AddWeakLambda(this, [this] {
		OnMouseCaptureEndNative.Broadcast();
		OnMouseCaptureEnd.Broadcast();
	});
	SliderBehaviour->OnControllerCaptureBeginNative.AddWeakLambda(this, [this] {
		OnControllerCaptureBeginNative.Broadcast();
		OnControllerCaptureBegin.Broadcast();
	});
	SliderBehaviour->OnControllerCaptureEndNative.AddWeakLambda(this, [this] {
		OnControllerCaptureEndNative.Broadcast();
		OnControllerCaptureEnd.Broadcast();
	});
}

void UVessaSlider::OnSliderValueChanged(float NewValue)
{
	// Stored before the broadcasts, so a listener that reads the property back sees the new
	// number.
	Value = NewValue;
	OnValueChangedNative.Broadcast(NewValue);
	OnValueChanged.Broadcast(NewValue);
	OnValueChangedBP.Broadcast(NewValue);
}

void UVessaSlider::ApplyStyle_Implementation()
{
	using namespace VessaSliderInternal;
	FVessaSliderStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupSliderStyle);
	const bool bHorizontal = IsHorizontal();
	const float T = Resolved.TrackThickness;
	const FVector2D& ImageSize = Resolved.HandleBrush.ImageSize;
	// The brush's image size is taken whole as soon as either component is stated: (0, 12) is used
	// as it is, while (0, 0) falls back to the style's HandleSize.
	const FVector2D H = (FMath::Abs(ImageSize.X) > UnstatedImageSize || FMath::Abs(ImageSize.Y) > UnstatedImageSize) ? ImageSize : Resolved.HandleSize;

	// Zero along the travel means full length. A thickness of 4 gives (0, 4) when horizontal and
	// (4, 0) when vertical.
	const FVector2D Across = bHorizontal ? FVector2D(0.0, T) : FVector2D(T, 0.0);
	PlaceAcross(TrackNode, bHorizontal, Across);
	PlaceAcross(FillAreaNode, bHorizontal, Across);
	FVector2D HandleArea;
	if (bIndentHandle)
	{
		// With the indent, the area is shorter than the slider by one handle length, which leaves
		// room for the handle at the ends of its travel.
		HandleArea = bHorizontal ? FVector2D(-H.X, H.Y) : FVector2D(H.X, -H.Y);
	}
	else
	{
		HandleArea = bHorizontal ? FVector2D(0.0, H.Y) : FVector2D(H.X, 0.0);
	}
	PlaceAcross(HandleAreaNode, bHorizontal, HandleArea);
	if (HandleNode)
	{
		HandleNode->SetWidth(static_cast<float>(H.X));
		HandleNode->SetHeight(static_cast<float>(H.Y));
	}

	// Half the thickness rounds the ends fully: a track 4 thick gets a radius of 2. The handle
	// uses its shorter side for the same reason.
	VessaControls::SetUniformCornerRadius(TrackNode, T / 2.0f);
	VessaControls::SetUniformCornerRadius(FillNode, T / 2.0f);
	VessaControls::SetUniformCornerRadius(HandleNode, static_cast<float>(FMath::Min(H.X, H.Y) / 2.0));
	VessaControls::ApplyFaceBrush(TrackNode, Resolved.TrackBrush);
	VessaControls::ApplyFaceBrush(FillNode, Resolved.FillBrush);
	VessaControls::ApplyFaceBrush(HandleNode, Resolved.HandleBrush);
	if (UVessaVisual* TrackVisual = TrackNode ? TrackNode->GetVisual() : nullptr)
	{
		TrackVisual->SetColor(VessaControls::MultiplyColors(Resolved.TrackColor, SliderBarColor));
	}
	if (UVessaVisual* FillVisual = FillNode ? FillNode->GetVisual() : nullptr)
	{
		FillVisual->SetColor(Resolved.FillColor);
	}

	// Without the component the parts above are still laid out and painted, but Value stays
	// unchecked.
	if (!SliderBehaviour)
	{
		return;
	}
	// The handle tint is multiplied into each state colour, so it carries through hover, press,
	// disabled and focus.
	SliderBehaviour->SetNormalColor(VessaControls::MultiplyColors(Resolved.HandleNormal, SliderHandleColor));
	SliderBehaviour->SetHoveredColor(VessaControls::MultiplyColors(Resolved.HandleHovered, SliderHandleColor));
	SliderBehaviour->SetPressedColor(VessaControls::MultiplyColors(Resolved.HandlePressed, SliderHandleColor));
	SliderBehaviour->SetDisabledColor(VessaControls::MultiplyColors(Resolved.HandleDisabled, SliderHandleColor));
	SliderBehaviour->SetFocusedColor(VessaControls::MultiplyColors(Resolved.HandleFocused, SliderHandleColor));
	SliderBehaviour->SetUseFocusedVisuals(true);
	SliderBehaviour->SetAnimDuration(Resolved.TransitionDuration);
	SliderBehaviour->SetLocked(bLocked);
	SliderBehaviour->SetDirectionType(Direction);
	SliderBehaviour->SetWholeNumbers(bWholeNumbers);
	SliderBehaviour->SetNavigationChangeInterval(NavigationChangeInterval);
	// The property may hold a negative step if it was not set through SetStepSize; the component
	// is handed zero instead.
	SliderBehaviour->SetStepSize(FMath::Max(StepSize, 0.0f));
	SliderBehaviour->SetMouseUsesStep(bMouseUsesStep);
	SliderBehaviour->SetRequiresControllerLock(bRequiresControllerLock);
	SliderBehaviour->SetMinValue(MinValue, false, false);
	SliderBehaviour->SetMaxValue(MaxValue, false, false);
	// The value goes last, after whole numbers, step and range, because those decide what the
	// component accepts. It is then read back, so Value matches the component, and no change event
	// is raised.
	SliderBehaviour->SetValueWithoutNotify(Value);
	Value = SliderBehaviour->GetValue();
}

// Gives the position in the range: 15 between 10 and 30 is 0.25. A reversed range works too, as
// both differences change sign. The result is not clamped here.
float UVessaSlider::GetNormalizedValue() const
{
	const float Min = GetMinValue();
	const float Max = GetMaxValue();
	if (FMath::Abs(Min - Max) <= VessaSliderInternal::EmptyRange)
	{
		return 0.0f;
	}
	return (GetValue() - Min) / (Max - Min);
}

void UVessaSlider::SetValue(float InValue)
{
	Value = InValue;
	if (SliderBehaviour)
	{
		// The component may settle on another number; OnSliderValueChanged brings that back. With
		// no component the value is only stored, and ApplyStyle hands it over later.
		SliderBehaviour->SetValue(InValue);
	}
}

void UVessaSlider::SetMinValue(float InMinValue)
{
	MinValue = InMinValue;
	if (SliderBehaviour)
	{
		SliderBehaviour->SetMinValue(InMinValue, false, false);
		// Moving a bound can push the value along, so it is read back from the component.
		Value = SliderBehaviour->GetValue();
	}
}

void UVessaSlider::SetMaxValue(float InMaxValue)
{
	MaxValue = InMaxValue;
	if (SliderBehaviour)
	{
		SliderBehaviour->SetMaxValue(InMaxValue, false, false);
		Value = SliderBehaviour->GetValue();
	}
}

void UVessaSlider::SetWholeNumbers(bool bInWholeNumbers)
{
	bWholeNumbers = bInWholeNumbers;
	if (SliderBehaviour)
	{
		SliderBehaviour->SetWholeNumbers(bInWholeNumbers);
		Value = SliderBehaviour->GetValue();
	}
}

void UVessaSlider::SetStepSize(float InStepSize)
{
	// Written as a test for greater than zero, so a NaN becomes zero just as a negative step does.
	StepSize = InStepSize > 0.0f ? InStepSize : 0.0f;
	if (SliderBehaviour)
	{
		SliderBehaviour->StepSize = StepSize;
	}
}

void UVessaSlider::SetLocked(bool bInLocked)
{
	bLocked = bInLocked;
	if (SliderBehaviour)
	{
		SliderBehaviour->bLocked = bInLocked;
	}
}

void UVessaSlider::SetMouseUsesStep(bool bInMouseUsesStep)
{
	bMouseUsesStep = bInMouseUsesStep;
	if (SliderBehaviour)
	{
		SliderBehaviour->MouseUsesStep = bInMouseUsesStep;
	}
}

void UVessaSlider::SetNavigationChangeInterval(float InInterval)
{
	NavigationChangeInterval = InInterval;
	if (SliderBehaviour)
	{
		SliderBehaviour->SetNavigationChangeInterval(InInterval);
	}
}

void UVessaSlider::SetRequiresControllerLock(bool bInRequiresControllerLock)
{
	bRequiresControllerLock = bInRequiresControllerLock;
	if (SliderBehaviour)
	{
		SliderBehaviour->SetRequiresControllerLock(bInRequiresControllerLock);
	}
}

void UVessaSlider::SetDirection(EUISliderDirectionType InDirection)
{
	// Direction affects the anchors and sizes of the parts, so a real change needs the whole
	// ApplyStyle; an equal value skips that work.
	if (Direction != InDirection)
	{
		Direction = InDirection;
		ApplyStyle();
	}
}

void UVessaSlider::SetIndentHandle(bool bInIndentHandle)
{
	if (bIndentHandle != bInIndentHandle)
	{
		bIndentHandle = bInIndentHandle;
		ApplyStyle();
	}
}

void UVessaSlider::SetSliderBarColor(FColor InSliderBarColor)
{
	// The tint is kept apart from the style and multiplied in by ApplyStyle, so repeated calls do
	// not build up on each other.
	SliderBarColor = InSliderBarColor;
	ApplyStyle();
}

void UVessaSlider::SetSliderHandleColor(FColor InSliderHandleColor)
{
	SliderHandleColor = InSliderHandleColor;
	ApplyStyle();
}

void UVessaSlider::SetStyle(const FVessaSliderStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}
