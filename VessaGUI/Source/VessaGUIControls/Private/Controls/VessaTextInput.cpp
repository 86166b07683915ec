#include "Controls/VessaTextInput.h"

#include "Controls/VessaEditableText.h"
#include "Core/VessaControlUtilities.h"
#include "Core/VessaPartInit.h"
#include "Core/VessaWidgetSpec.h"
#include "Shapes/VessaRectBlock.h"

#include <utility>

void UVessaTextInput::DeclareParts(TArray<FVessaPartDeclaration>& OutParts)
{
	OutParts.Add({FName(TEXT("Background")), &BackgroundNode, true});
}

void UVessaTextInput::BuildDefaultParts()
{
	FVessaWidgetSpec Background;
	Background.Name = FName(TEXT("Background"));
	Background.VisualClass = UVessaRectBlock::StaticClass();
	Background.OnWidgetCreated(&VessaPartInit::StretchToParent).WithComponent<UUITextInput>();
	UVessaWidget::BuildFromSpec(this, std::move(Background));
}

void UVessaTextInput::OnPartsBound()
{
	InputBehaviour = BackgroundNode ? BackgroundNode->GetComponent<UUITextInput>() : nullptr;
	if (!InputBehaviour && BackgroundNode)
	{
		InputBehaviour = BackgroundNode->AddComponent<UUITextInput>();
	}
}

void UVessaTextInput::ApplyStyle()
{
	FVessaTextInputStyle Resolved;
	ResolveStyle(Resolved, Style, &VessaControls::LookupTextInputStyle);
	if (UVessaRectBlock* Block = BackgroundNode ? Cast<UVessaRectBlock>(BackgroundNode->GetVisual()) : nullptr)
	{
		Block->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Value);
		Block->SetCornerRadius(FVector4f(Resolved.CornerRadius, Resolved.CornerRadius, Resolved.CornerRadius, Resolved.CornerRadius));
	}
	VessaControls::ApplyFaceBrush(BackgroundNode, Resolved.BackgroundBrush);
	if (UVessaVisual* Visual = BackgroundNode ? BackgroundNode->GetVisual() : nullptr)
	{
		Visual->SetColor(Resolved.Background);
	}
	if (InputBehaviour)
	{
		InputBehaviour->SetNormalColor(Resolved.Background);
		InputBehaviour->SetHoveredColor(Resolved.BackgroundHovered);
		InputBehaviour->SetPressedColor(Resolved.BackgroundFocused);
		InputBehaviour->SetDisabledColor(Resolved.BackgroundDisabled);
		InputBehaviour->SetFocusedColor(Resolved.BackgroundFocused);
		InputBehaviour->SetUseFocusedVisuals(true);
		InputBehaviour->SetAnimDuration(Resolved.TransitionDuration);
	}
}

void UVessaTextInput::SetStyle(const FVessaTextInputStyle& InStyle)
{
	Style = InStyle;
	ApplyStyle();
}

void UVessaEditableText::ApplyStyle()
{
	Super::ApplyStyle();
	if (BackgroundNode && Cast<UVessaRectBlock>(BackgroundNode->GetVisual()))
	{
		VessaControls::ApplyFaceBrush(BackgroundNode, FVessaUIFaceBrush());
	}
	if (UVessaVisual* Visual = BackgroundNode ? BackgroundNode->GetVisual() : nullptr)
	{
		Visual->SetColor(FColor(0, 0, 0, 0));
	}
	if (InputBehaviour)
	{
		const FColor Clear(0, 0, 0, 0);
		InputBehaviour->SetNormalColor(Clear);
		InputBehaviour->SetHoveredColor(Clear);
		InputBehaviour->SetPressedColor(Clear);
		InputBehaviour->SetDisabledColor(Clear);
		InputBehaviour->SetFocusedColor(Clear);
		InputBehaviour->SetUseFocusedVisuals(true);
		InputBehaviour->SetAnimDuration(0.0f);
	}
}
