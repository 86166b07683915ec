#pragma once
// The directional navigation search: which component decides a widget's navigation, and
// which navigable component lies best in a direction from another, inside a root and a
// restrict area, with the restrict area's wrap and escape rules. Selectables and navigation
// rules components are its candidates.
#include "CoreMinimal.h"
#include "Event/VessaUIEventTypes.h"
#include "Templates/Function.h"

class UObject;
class UVessaUIBehaviour;
class UVessaWidget;

namespace VessaNavigation
{
// The component that decides the widget's navigation, or null.
VESSAGUI_API UVessaUIBehaviour* FindNavigationComponent(const UVessaWidget* Widget);
// Live, implementing the navigation interface and answering that navigation may land on it.
VESSAGUI_API bool CanNavigateToComponent(const UObject* Object);
// The unit axis of the direction in the widget's world frame; zero for None, Next, Prev.
VESSAGUI_API FVector GetDirectionVector(const UVessaWidget* Widget, EVessaUINavigationDirection Direction);
// The best component in the direction, or the origin itself when nothing qualifies.
VESSAGUI_API UVessaUIBehaviour* FindNavigationTargetInDirection(UVessaUIBehaviour* Origin, const FVector& Direction, UVessaWidget* Root,
	UVessaWidget* Restrict, int32 Depth = 0);
VESSAGUI_API UVessaUIBehaviour* FindClosestInDirection(UVessaUIBehaviour* Origin, const FVector& Direction, UVessaWidget* Root, UVessaWidget* Restrict);
VESSAGUI_API UVessaUIBehaviour* WrapInDirection(UVessaUIBehaviour* Origin, const FVector& Direction, UVessaWidget* Root, UVessaWidget* Restrict);
VESSAGUI_API UVessaUIBehaviour* FindSequential(UVessaUIBehaviour* Origin, EVessaUINavigationDirection Direction, UVessaWidget* Root, UVessaWidget* Restrict);
VESSAGUI_API UVessaUIBehaviour* WrapSequential(UVessaUIBehaviour* Origin, EVessaUINavigationDirection Direction, UVessaWidget* Root, UVessaWidget* Restrict);
// The area navigation from the widget stays in: the resolver's answer when one is installed
// and answers, else the widget's root canvas for screen and render-target UI; null for
// world-space UI.
VESSAGUI_API UVessaWidget* GetNavigationRoot(UVessaWidget* Widget);
// The input side installs the resolver (navigation scopes and popups); null removes it.
VESSAGUI_API void SetNavigationRootResolver(TFunction<UVessaWidget*(UVessaWidget*)> Resolver);
VESSAGUI_API bool HasNavigationRootResolver();
}
