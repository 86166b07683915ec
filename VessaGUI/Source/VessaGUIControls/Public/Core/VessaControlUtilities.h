#pragma once
// How controls reach the interaction components on their part widgets, and how they paint a
// part from a face brush. No state of its own.
#include "CoreMinimal.h"
#include "Style/VessaUIFaceBrush.h"

class UVessaWidget;
class UUIEventTrigger;
class UUIEventBlocker;
class UUIButton;
class UUIScrollView;
class UUIRecyclableScrollView;
class UUIToggle;
class UUITextInput;

#ifndef VESSAGUICONTROLS_API
#define VESSAGUICONTROLS_API
#endif

namespace VessaControls
{
// Part and button names are authored by hand; only ASCII letters fold, everything else must
// match exactly.
VESSAGUICONTROLS_API bool EqualsIgnoringAsciiCase(const FString& A, const FString& B);

// The widget's first button component (or a subclass); null without a widget.
VESSAGUICONTROLS_API UUIButton* FindButtonComponent(UVessaWidget* Widget);
// The same, adding one when there is none; null for a null widget.
VESSAGUICONTROLS_API UUIButton* FindOrAddButtonComponent(UVessaWidget* Widget);
// The widget's first text input component (or a subclass), adding one when there is none; null
// for a null widget.
VESSAGUICONTROLS_API UUITextInput* FindOrAddTextInputComponent(UVessaWidget* Widget);
// The widget's first scroll view, recyclable scroll view or toggle component (or a subclass);
// null without a widget.
VESSAGUICONTROLS_API UUIScrollView* FindScrollViewComponent(UVessaWidget* Widget);
VESSAGUICONTROLS_API UUIRecyclableScrollView* FindRecyclableScrollViewComponent(UVessaWidget* Widget);
VESSAGUICONTROLS_API UUIToggle* FindToggleComponent(UVessaWidget* Widget);
// The same, adding a toggle when there is none; null for a null widget.
VESSAGUICONTROLS_API UUIToggle* FindOrAddToggleComponent(UVessaWidget* Widget);
// The widget's first event trigger (or a subclass); the widget must exist.
VESSAGUICONTROLS_API UUIEventTrigger* FindEventTriggerComponent(UVessaWidget* Widget);
// The same, adding one when there is none; null for a null widget.
VESSAGUICONTROLS_API UUIEventTrigger* FindOrAddEventTrigger(UVessaWidget* Widget);
// The first live blocker on the widget (when bIncludeSelf) or up its parent chain; the walk
// ends at the root or at the first widget being destroyed.
VESSAGUICONTROLS_API UUIEventBlocker* FindEventBlockerInParents(UVessaWidget* Widget, bool bIncludeSelf);

// Subscribes Method of Subscriber to an event that carries a one-byte state and a flag, holding
// the subscriber weakly.
template <typename TEvent, typename TSubscriber, typename TMethod>
auto BindStateDelegate(TEvent& Event, TSubscriber* Subscriber, TMethod Method)
{
	return Event.AddUObject(Subscriber, Method);
}

// Paints the widget's rect-block visual from the brush (image, modes, margin, tint); a widget
// without a rect block is left as it is. The brush's image size is not used.
VESSAGUICONTROLS_API void ApplyFaceBrush(UVessaWidget* Widget, const FVessaUIFaceBrush& Brush);
// Rounds all four corners of the widget's rect-block visual by Radius, in units rather than as a
// share of the size; a widget without a rect block is left as it is.
VESSAGUICONTROLS_API void SetUniformCornerRadius(UVessaWidget* Widget, float Radius);
// A tint applied to a style colour, channel by channel with alpha, each a * b / 255 rounded down
// so that a white tint leaves the colour exactly as it was.
VESSAGUICONTROLS_API FColor MultiplyColors(FColor A, FColor B);
}
