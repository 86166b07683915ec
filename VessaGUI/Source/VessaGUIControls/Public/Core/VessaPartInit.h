#pragma once
// The small initialisers the controls share when they describe their default parts: widget
// callbacks, panel-slot callbacks, text-visual callbacks, a size-box and a scroll-view
// initialiser. Each is a plain function so that a spec can name it; SetSize and SetAnchors make
// a callable that carries its values.
#include "CoreMinimal.h"
#include "Templates/Function.h"

class UVessaWidget;
class UVessaPanelSlot;
class UVessaText;
class UVessaLayoutContainerSizeBox;
class UUIScrollView;

#ifndef VESSAGUICONTROLS_API
#define VESSAGUICONTROLS_API
#endif

namespace VessaPartInit
{
// Widget callbacks.
VESSAGUICONTROLS_API void Deactivate(UVessaWidget* Widget);
VESSAGUICONTROLS_API void ClipToBounds(UVessaWidget* Widget);
VESSAGUICONTROLS_API void StretchToParent(UVessaWidget* Widget);
VESSAGUICONTROLS_API void PivotHalfOne(UVessaWidget* Widget);
VESSAGUICONTROLS_API void IgnoreLayoutAndClip(UVessaWidget* Widget);
// Width first, then height.
VESSAGUICONTROLS_API TUniqueFunction<void(UVessaWidget*)> SetSize(FVector2D Size);
// Anchors without keeping size or position.
VESSAGUICONTROLS_API TUniqueFunction<void(UVessaWidget*)> SetAnchors(FVector2D AnchorMin, FVector2D AnchorMax);

// Panel-slot callbacks.
VESSAGUICONTROLS_API void SlotFillFill(UVessaPanelSlot* Slot);
VESSAGUICONTROLS_API void SlotGrowFillVertical(UVessaPanelSlot* Slot);
VESSAGUICONTROLS_API void SlotGrowFillHorizontal(UVessaPanelSlot* Slot);
VESSAGUICONTROLS_API void SlotGrowFillBoth(UVessaPanelSlot* Slot);
VESSAGUICONTROLS_API void SlotAutoFillHorizontal(UVessaPanelSlot* Slot);
VESSAGUICONTROLS_API void SlotAutoFillBoth(UVessaPanelSlot* Slot);
VESSAGUICONTROLS_API void SlotLeftCenterPadLeft8(UVessaPanelSlot* Slot);
VESSAGUICONTROLS_API void SlotRightCenterPadRight8(UVessaPanelSlot* Slot);
VESSAGUICONTROLS_API void SlotRightFillPadRight8(UVessaPanelSlot* Slot);
VESSAGUICONTROLS_API void SlotAutoCenterPadRight8(UVessaPanelSlot* Slot);
VESSAGUICONTROLS_API void SlotFillPad10And24(UVessaPanelSlot* Slot);
VESSAGUICONTROLS_API void SlotFillPad10And10(UVessaPanelSlot* Slot);

// Text-visual callbacks.
VESSAGUICONTROLS_API void TextCheckMark(UVessaText* Text);
VESSAGUICONTROLS_API void TextDropArrow(UVessaText* Text);
VESSAGUICONTROLS_API void TextLeftMiddle(UVessaText* Text);
VESSAGUICONTROLS_API void TextCentered(UVessaText* Text);
VESSAGUICONTROLS_API void TextLeftTop(UVessaText* Text);

// Size-box initialiser.
VESSAGUICONTROLS_API void SizeBoxOverrideHeight(UVessaLayoutContainerSizeBox* SizeBox);

// Scroll-view initialiser.
VESSAGUICONTROLS_API void ScrollVerticalOnly(UUIScrollView* ScrollView);
}
