/*
 * Gives the controls shared helpers for finding or adding components on a widget, putting a brush
 * or corner radius on its rectangle visual, and comparing strings or multiplying colours. The
 * widget helpers accept null and then return null or do nothing, so calls can be chained without
 * checks between them. The find-or-add helpers look for a component first, so repeated calls reuse
 * it instead of stacking a second one.
 */
#include "Core/VessaControlUtilities.h"

#include "Assets/VessaUISpriteData_BaseObject.h"
#include "Components/UIButton.h"
#include "Core/VessaWidget.h"
#include "Engine/Texture.h"
#include "Interaction/UIRecyclableScrollView.h"
#include "Interaction/UIScrollView.h"
#include "Interaction/UITextInput.h"
#include "Interaction/UIToggle.h"
#include "Shapes/VessaRectBlock.h"
#include "UIEventBlocker.h"
#include "UIEventTrigger.h"

namespace
{
bool IsLiveWidget(const UVessaWidget* Widget)
{
	return Widget && IsValid(Widget) && !Widget->IsUnreachable();
}
}

namespace VessaControls
{
// Folds only A to Z and ignores the locale: "OK" equals "ok", but accented letters must match
// exactly.
bool EqualsIgnoringAsciiCase(const FString& A, const FString& B)
{
	auto Fold = [](TCHAR C) { return (C >= 'A' && C <= 'Z') ? static_cast<TCHAR>(C - 'A' + 'a') : C; };
	// Besides being quick, this keeps the index within B in the loop below.
	if (A.Len() != B.Len())
	{
		return false;
	}
	for (int32 Index = 0; Index < A.Len(); ++Index)
	{
		if (Fold(A[Index]) != Fold(B[Index]))
		{
			return false;
		}
	}
	return true;
}

UUIButton* FindButtonComponent(UVessaWidget* Widget)
{
	return Widget ? Cast<UUIButton>(Widget->GetComponent(UUIButton::StaticClass())) : nullptr;
}

UUIButton* FindOrAddButtonComponent(UVessaWidget* Widget)
{
	if (!Widget)
	{
		return nullptr;
	}
	if (UUIButton* Found = FindButtonComponent(Widget))
	{
		return Found;
	}
	return Cast<UUIButton>(Widget->AddComponent(UUIButton::StaticClass()));
}

UUITextInput* FindOrAddTextInputComponent(UVessaWidget* Widget)
{
	if (!Widget)
	{
		return nullptr;
	}
	if (UUITextInput* Found = Cast<UUITextInput>(Widget->GetComponent(UUITextInput::StaticClass())))
	{
		return Found;
	}
	return Cast<UUITextInput>(Widget->AddComponent(UUITextInput::StaticClass()));
}

UUIScrollView* FindScrollViewComponent(UVessaWidget* Widget)
{
	return Widget ? Cast<UUIScrollView>(Widget->GetComponent(UUIScrollView::StaticClass())) : nullptr;
}

UUIRecyclableScrollView* FindRecyclableScrollViewComponent(UVessaWidget* Widget)
{
	return Widget ? Cast<UUIRecyclableScrollView>(Widget->GetComponent(UUIRecyclableScrollView::StaticClass())) : nullptr;
}

UUIToggle* FindToggleComponent(UVessaWidget* Widget)
{
	return Widget ? Cast<UUIToggle>(Widget->GetComponent(UUIToggle::StaticClass())) : nullptr;
}

UUIToggle* FindOrAddToggleComponent(UVessaWidget* Widget)
{
	if (!Widget)
	{
		return nullptr;
	}
	UUIToggle* Found = FindToggleComponent(Widget);
	return Found ? Found : Cast<UUIToggle>(Widget->AddComponent(UUIToggle::StaticClass()));
}

UUIEventTrigger* FindEventTriggerComponent(UVessaWidget* Widget)
{
	return Widget ? Cast<UUIEventTrigger>(Widget->GetComponent(UUIEventTrigger::StaticClass())) : nullptr;
}

UUIEventTrigger* FindOrAddEventTrigger(UVessaWidget* Widget)
{
	if (!Widget)
	{
		return nullptr;
	}
	if (UUIEventTrigger* Found = FindEventTriggerComponent(Widget))
	{
		return Found;
	}
	return Cast<UUIEventTrigger>(Widget->AddComponent(UUIEventTrigger::StaticClass()));
}

// Returns the nearest blocker on the way up. The walk ends with null at the root or at the first
// ancestor that is no longer live.
UUIEventBlocker* FindEventBlockerInParents(UVessaWidget* Widget, bool bIncludeSelf)
{
	// A null widget gives a null start, so the loop is skipped.
	UVessaWidget* Current = bIncludeSelf ? Widget : (Widget ? Widget->GetParent() : nullptr);
	while (IsLiveWidget(Current))
	{
		UUIEventBlocker* Blocker = Cast<UUIEventBlocker>(Current->GetComponent(UUIEventBlocker::StaticClass()));
		if (Blocker && IsValid(Blocker))
		{
			return Blocker;
		}
		Current = Current->GetParent();
	}
	return nullptr;
}

// Does nothing when the widget's visual is not a rectangle block.
void ApplyFaceBrush(UVessaWidget* Widget, const FVessaUIFaceBrush& Brush)
{
	UVessaRectBlock* Block = Widget ? Cast<UVessaRectBlock>(Widget->GetVisual()) : nullptr;
	if (!Block)
	{
		return;
	}
	UVessaUISpriteData_BaseObject* Sprite = Cast<UVessaUISpriteData_BaseObject>(Brush.Image.Get());
	// Both setters run each time, and the cast that fails passes null, which clears what an
	// earlier brush left there. With no image, both are cleared and the mode is Texture.
	Block->SetBodySpriteTexture(Sprite);
	Block->SetBodyTexture(Cast<UTexture>(Brush.Image.Get()));
	Block->SetBodyTextureMode(Sprite ? EVessaRectBlockTextureMode::Sprite : EVessaRectBlockTextureMode::Texture);
	Block->SetBodyTextureScaleMode(Brush.ScaleMode);
	Block->SetBodyTextureDrawMode(Brush.DrawMode);
	Block->SetBodyTextureMargin(Brush.Margin);
	Block->SetBodyColor(Brush.Tint);
}

void SetUniformCornerRadius(UVessaWidget* Widget, float Radius)
{
	if (UVessaRectBlock* Block = Widget ? Cast<UVessaRectBlock>(Widget->GetVisual()) : nullptr)
	{
		// Set along with the radius so that the number is read as a plain value, whatever unit
		// mode the block had before.
		Block->SetCornerRadiusUnitMode(EVessaRectBlockUnitMode::Value);
		Block->SetCornerRadius(FVector4f(Radius, Radius, Radius, Radius));
	}
}

// Multiplies channel by channel, alpha included, with 255 standing for one: white leaves the other
// colour unchanged and a zero channel stays zero.
FColor MultiplyColors(FColor A, FColor B)
{
	// The product can reach 255 * 255 = 65025, too much for a byte, so it is widened first. The
	// division rounds down: 128 * 128 / 255 gives 64.
	auto Channel = [](uint8 X, uint8 Y) { return static_cast<uint8>((static_cast<uint32>(X) * static_cast<uint32>(Y)) / 255u); };
	return FColor(Channel(A.R, B.R), Channel(A.G, B.G), Channel(A.B, B.B), Channel(A.A, B.A));
}
}
