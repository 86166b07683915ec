/*
 * Builds a clickable button from a face and a nested content slot, and keeps its look and input
 * settings on a button component attached to the face. OnPartsBound finds or adds that component
 * and forwards its events to the control's own delegates. Input setters store their value first
 * and pass it on when the component exists; ApplyStyle_Implementation pushes the stored values
 * again, so settings made before binding are not lost. Drag support is a separate component on the
 * same face, kept in step with bAllowDragDrop.
 */
#include "Controls/VessaButton.h"

#include "Core/VessaControlNames.h"
#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaWidgetSpec.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Layout/VessaPanelSlot.h"
#include "Shapes/VessaRectBlock.h"

#include <utility>

TArray<FName> UVessaButton::GetNativeSlotNames() const
{
	return {VessaControlNames::ButtonContentSlot};
}

FName UVessaButton::GetDefaultSlotName() const
{
	return VessaControlNames::ButtonContentSlot;
}

void UVessaButton::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Face")), &FaceNode, true});
	OutParts.Add({FName(TEXT("Content")), &ContentNode, false});
}

void UVessaButton::BuildDefaultParts()
{
	FVessaWidgetSpec Face;
	Face.Name = FName(TEXT("Face"));
	Face.VisualClass = UVessaRectBlock::StaticClass();
	Face.OnWidgetCreated(&VessaPartInit::StretchToParent).WithComponent<UVessaLayoutContainerSizeBox>();
	FVessaWidgetSpec Content;
	Content.Name = FName(TEXT("Content"));
	Content.OnWidgetCreated(VessaPartInit::SetSize(FVector2D(0.0, 0.0)))
		.WithOverlayLayout()
		.WithNamedSlot()
		.OnLayoutElementCreated(&VessaPartInit::SlotFillFill);
	// Content has to be fully configured by this point, because the move hands its spec over to
	// Face and Face's to the builder.
	UVessaWidget::BuildFromSpec(this, std::move(Face.AddChild(std::move(Content))));
}

void UVessaButton::OnPartsBound()
{
	// An alpha of 1 is skipped here, so binding leaves the current render opacity alone unless the
	// button is meant to be translucent.
	if (ColorAndOpacity.A < 1.0f)
	{
		SetRenderOpacity(ColorAndOpacity.A);
	}
	ButtonBehaviour = VessaControls::FindOrAddButtonComponent(FaceNode);
	if (ButtonBehaviour)
	{
		if (FaceNode)
		{
			ButtonBehaviour->SetTransitionTarget(FaceNode->GetVisual());
			// The weak binding stops the lambda from running once this button has been destroyed,
			// which is what makes capturing a plain this acceptable. In each handler the native
			// delegate fires before its counterpart.
			ButtonBehaviour->OnClickNative.AddWeakLambda(this, [this] {
				OnClickedNative.Broadcast();
				OnClicked.Broadcast();
			});
			ButtonBehaviour->OnPressedNative.AddWeakLambda(this, [this] {
				OnPressedNative.Broadcast();
				OnPressed.Broadcast();
			});
			ButtonBehaviour->OnReleasedNative.AddWeakLambda(this, [this] {
				OnReleasedNative.Broadcast();
				OnReleased.Broadcast();
			});
			ButtonBehaviour->OnHoveredNative.AddWeakLambda(this, [this] {
				OnHoveredNative.Broadcast();
				OnHovered.Broadcast();
			});
			ButtonBehaviour->OnUnhoveredNative.AddWeakLambda(this, [this] {
				OnUnhoveredNative.Broadcast();
				OnUnhovered.Broadcast();
			});
		}
		BindInteractiveFace(ButtonBehaviour, FaceNode, nullptr);
	}
	UpdateDragSource();
}

void UVessaButton::SetAllowDragDrop(bool bInAllowDragDrop)
{
	bAllowDragDrop = bInAllowDragDrop;
	UpdateDragSource();
}

// Turning dragging off destroys the component and clears the pointer. Turning it on looks the
// component up again on the current face and adds one only if none is found, so repeated calls do
// not stack drag sources.
void UVessaButton::UpdateDragSource()
{
	if (!bAllowDragDrop)
	{
		if (DragSource)
		{
			DragSource->DestroyComponent();
		}
		DragSource = nullptr;
		return;
	}
	DragSource = nullptr;
	if (FaceNode)
	{
		DragSource = FaceNode->GetComponent<UVessaUIDragSource>();
		if (!DragSource)
		{
			DragSource = FaceNode->AddComponent<UVessaUIDragSource>();
		}
	}
}

void UVessaButton::ApplyStyle_Implementation()
{
	FVessaButtonStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupButtonStyle);
	if (UVessaRectBlock* Block = FaceNode ? Cast<UVessaRectBlock>(FaceNode->GetVisual()) : nullptr)
	{
		Block->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Value);
		Block->SetCornerRadius(FVector4f(Resolved.CornerRadius, Resolved.CornerRadius, Resolved.CornerRadius, Resolved.CornerRadius));
	}
	SetStateFaceNormalPadding(Resolved.ContentPadding);
	if (UVessaLayoutContainerSizeBox* SizeBox = FaceNode ? Cast<UVessaLayoutContainerSizeBox>(FaceNode->GetLayoutContainer()) : nullptr)
	{
		SizeBox->SetPadding(Resolved.ContentPadding);
		// Zero width sets no minimum there, while the style height acts as a floor: with Height 32
		// the minimum is (0, 32).
		SizeBox->SetMinDesiredSize(FVector2D(0.0, Resolved.Height));
	}
	if (ButtonBehaviour)
	{
		ButtonBehaviour->SetNormalColor(Resolved.Normal);
		ButtonBehaviour->SetHoveredColor(Resolved.Hovered);
		ButtonBehaviour->SetPressedColor(Resolved.Pressed);
		ButtonBehaviour->SetDisabledColor(Resolved.Disabled);
		ButtonBehaviour->SetFocusedColor(Resolved.Focused);
		ButtonBehaviour->SetUseFocusedVisuals(true);
		ButtonBehaviour->SetAnimDuration(Resolved.TransitionDuration);
		CopyMethodsIntoButton();
	}
	SetStateFaceTint(BackgroundColor);
	ApplyFaceStyle(Resolved.StateFaces, Resolved.FaceBrush);
	SetHeight(Resolved.Height);
	// Comes after SetHeight so that the slot is synced with the new height already in place.
	if (UVessaPanelSlot* Slot = GetPanelSlot())
	{
		Slot->SyncAuthoredSize();
	}
}

// ButtonBehaviour is used without a null check, so a caller must have tested it first, as
// ApplyStyle_Implementation does.
void UVessaButton::CopyMethodsIntoButton()
{
	ButtonBehaviour->SetClickMethod(ClickMethod);
	ButtonBehaviour->SetTouchMethod(TouchMethod);
	ButtonBehaviour->SetPressMethod(PressMethod);
	ButtonBehaviour->SetAcceptedMouseButtons(AcceptedMouseButtons);
}

void UVessaButton::SetStyle(const FVessaButtonStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

void UVessaButton::SetBackgroundColor(FColor InBackgroundColor)
{
	BackgroundColor = InBackgroundColor;
	SetStateFaceTint(BackgroundColor);
}

void UVessaButton::SetColorAndOpacity(FLinearColor InColorAndOpacity)
{
	ColorAndOpacity = InColorAndOpacity;
	// Pushed even for an alpha of 1, unlike at binding, so going from 0.5 back to 1 restores full
	// opacity.
	SetRenderOpacity(ColorAndOpacity.A);
}

void UVessaButton::SetClickMethod(EVessaUIClickMethod InMethod)
{
	ClickMethod = InMethod;
	if (ButtonBehaviour)
	{
		ButtonBehaviour->SetClickMethod(InMethod);
	}
}

void UVessaButton::SetTouchMethod(EVessaUITouchMethod InMethod)
{
	TouchMethod = InMethod;
	if (ButtonBehaviour)
	{
		ButtonBehaviour->SetTouchMethod(InMethod);
	}
}

void UVessaButton::SetPressMethod(EVessaUIPressMethod InMethod)
{
	PressMethod = InMethod;
	if (ButtonBehaviour)
	{
		ButtonBehaviour->SetPressMethod(InMethod);
	}
}

void UVessaButton::SetAcceptedMouseButtons(int32 InAcceptedMouseButtons)
{
	AcceptedMouseButtons = InAcceptedMouseButtons;
	if (ButtonBehaviour)
	{
		ButtonBehaviour->SetAcceptedMouseButtons(InAcceptedMouseButtons);
	}
}

// Reads as not pressed while no button component is bound.
bool UVessaButton::IsPressed() const
{
	return ButtonBehaviour && ButtonBehaviour->GetCurrentSelectionState() == EUISelectableSelectionState::Pressed;
}
