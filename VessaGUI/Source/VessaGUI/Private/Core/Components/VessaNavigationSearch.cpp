#include "Core/Components/VessaNavigationSearch.h"
#include "Core/Components/VessaWidgetNavigation.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Library/VessaUIPopupLayer.h"
#include "Event/VessaNavigationInterface.h"
#include "Library/VessaUIScrollRoutines.h"

#include <limits>

namespace VessaNavigation
{
namespace
{
TFunction<UVessaWidget*(UVessaWidget*)>& RootResolver()
{
	static TFunction<UVessaWidget*(UVessaWidget*)> Resolver;
	return Resolver;
}

// Escape areas nest at most this deep before the search gives up leaving them.
constexpr int32 MaxEscapeDepth = 8;

FVector LocalPointToWorld(const UVessaWidget* Widget, double X, double Y)
{
	// The UI plane is the Y-Z plane of a widget's local space.
	return Widget->GetWorldTransform().TransformPosition(FVector(0, X, Y));
}

FVector CentreInWorld(const UVessaWidget* Widget)
{
	const FVector2D Centre = Widget->GetLocalSpaceCenter();
	return LocalPointToWorld(Widget, Centre.X, Centre.Y);
}

bool IsUsableCandidateWidget(const UVessaWidget* Candidate, const UVessaWidget* Origin, const UVessaWidget* Root, const UVessaWidget* Restrict)
{
	if (IsValid(Root) && !Candidate->IsChildOf(Root))
	{
		return false;
	}
	if (!Candidate->GetInteractableInHierarchy() || Candidate->IsWorldSpaceUI() != Origin->IsWorldSpaceUI())
	{
		return false;
	}
	return !Restrict || Candidate->IsChildOf(Restrict);
}
}

UVessaUIBehaviour* FindNavigationComponent(const UVessaWidget* Widget)
{
	if (!IsValid(Widget))
	{
		return nullptr;
	}
	UVessaWidgetNavigation* Rules = nullptr;
	TArray<UVessaUIBehaviour*> Interfaces;
	for (UVessaUIBehaviour* Component : Widget->GetAllComponents())
	{
		if (!Component)
		{
			continue;
		}
		if (UVessaWidgetNavigation* AsRules = Cast<UVessaWidgetNavigation>(Component))
		{
			Rules = AsRules;
		}
		else if (Component->GetClass()->ImplementsInterface(UVessaNavigationInterface::StaticClass()))
		{
			Interfaces.Add(Component);
		}
	}
	UVessaUIBehaviour* Chosen = nullptr;
	if (Interfaces.Num() == 1)
	{
		Chosen = Interfaces[0];
	}
	else if (Interfaces.Num() > 1)
	{
		Chosen = Interfaces[0];
		for (UVessaUIBehaviour* Candidate : Interfaces)
		{
			if (IsValid(Candidate) && IVessaNavigationInterface::Execute_CanNavigateHere(Candidate))
			{
				Chosen = Candidate;
				break;
			}
		}
	}
	// A rules component without any rule leaves the decision to the widget's other navigable
	// component, so adding one to a selectable changes nothing until a rule is set.
	if (Rules && (Interfaces.IsEmpty() || Rules->HasAnyRule()))
	{
		return Rules;
	}
	return Chosen;
}

bool CanNavigateToComponent(const UObject* Object)
{
	return IsValid(Object) && Object->GetClass()->ImplementsInterface(UVessaNavigationInterface::StaticClass())
		&& IVessaNavigationInterface::Execute_CanNavigateHere(Object);
}

FVector GetDirectionVector(const UVessaWidget* Widget, EVessaUINavigationDirection Direction)
{
	if (!IsValid(Widget))
	{
		return FVector::ZeroVector;
	}
	switch (Direction)
	{
	case EVessaUINavigationDirection::Right: return Widget->GetRightVector();
	case EVessaUINavigationDirection::Left: return -Widget->GetRightVector();
	case EVessaUINavigationDirection::Up: return Widget->GetUpVector();
	case EVessaUINavigationDirection::Down: return -Widget->GetUpVector();
	default: return FVector::ZeroVector;
	}
}

UVessaUIBehaviour* FindClosestInDirection(UVessaUIBehaviour* Origin, const FVector& Direction, UVessaWidget* Root, UVessaWidget* Restrict)
{
	if (!IsValid(Origin))
	{
		return nullptr;
	}
	UVessaWidget* Widget = Origin->GetWidget();
	if (!IsValid(Widget))
	{
		return Origin;
	}
	// The search starts on the origin's edge in the direction of travel.
	const FVector Local = Widget->GetWorldRotation().UnrotateVector(Direction);
	double H = Local.Y;
	double U = Local.Z;
	if (H != 0.0 || U != 0.0)
	{
		const double Largest = FMath::Max(FMath::Abs(H), FMath::Abs(U));
		H /= Largest;
		U /= Largest;
	}
	const FVector2D Centre = Widget->GetLocalSpaceCenter();
	const FVector Start = LocalPointToWorld(Widget, Centre.X + H * Widget->GetWidth() / 2.0, Centre.Y + U * Widget->GetHeight() / 2.0);
	UVessaWidget* LiveRestrict = IsValid(Restrict) ? Restrict : nullptr;

	float Best = -std::numeric_limits<float>::max();
	UVessaUIBehaviour* Result = Origin;
	TSet<const UVessaWidget*> Visited;
	Visited.Add(Widget);
	auto Score = [&](UVessaUIBehaviour* Candidate) {
		if (!IsValid(Candidate) || Candidate == Origin)
		{
			return;
		}
		UVessaWidget* Other = Candidate->GetWidget();
		if (!IsValid(Other))
		{
			return;
		}
		// The score depends on the centre alone, and the best only rises: a widget behind the
		// start or no better than the best so far cannot win now nor when listed again, so it
		// is dropped before the component and hierarchy questions, which cost far more.
		const FVector Point = CentreInWorld(Other);
		const FVector Delta = Point - Start;
		const float Dot = static_cast<float>(FVector::DotProduct(Delta, Direction));
		if (!(Dot > 0.f))
		{
			return;
		}
		const float Value = static_cast<float>(static_cast<double>(Dot) / Delta.SizeSquared());
		if (!(Value > Best) || Visited.Contains(Other))
		{
			return;
		}
		Visited.Add(Other);
		UVessaUIBehaviour* Navigable = FindNavigationComponent(Other);
		if (!Navigable || Navigable == Origin || !CanNavigateToComponent(Navigable))
		{
			return;
		}
		if (!IsUsableCandidateWidget(Other, Widget, Root, LiveRestrict))
		{
			return;
		}
		if (!Other->IsPointVisibleOnClip(Point) && !VessaUIScroll::CanScrollIntoView(Other))
		{
			return;
		}
		Best = Value;
		Result = Navigable;
	};
	if (const UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(Widget->GetWorld()))
	{
		// A copy: scoring asks components questions that may change the list.
		const TArray<TWeakObjectPtr<UVessaUIBehaviour>> Selectables = Manager->GetAllSelectableArray();
		for (const TWeakObjectPtr<UVessaUIBehaviour>& Entry : Selectables)
		{
			Score(Entry.Get());
		}
	}
	const TArray<TWeakObjectPtr<UVessaWidgetNavigation>> Rules = UVessaWidgetNavigation::GetRegisteredNavigations();
	for (const TWeakObjectPtr<UVessaWidgetNavigation>& Entry : Rules)
	{
		Score(Entry.Get());
	}
	return Result;
}

UVessaUIBehaviour* FindNavigationTargetInDirection(UVessaUIBehaviour* Origin, const FVector& Direction, UVessaWidget* Root, UVessaWidget* Restrict,
	int32 Depth)
{
	UVessaWidget* Area = Restrict;
	for (;;)
	{
		UVessaUIBehaviour* Found = FindClosestInDirection(Origin, Direction, Root, Area);
		if (Found != Origin)
		{
			return Found;
		}
		if (!IsValid(Area))
		{
			return Origin;
		}
		switch (Area->GetNavigationBoundaryRule())
		{
		case EVessaUINavigationBoundaryRule::Wrap: return WrapInDirection(Origin, Direction, Root, Area);
		case EVessaUINavigationBoundaryRule::Escape:
		{
			if (Depth >= MaxEscapeDepth)
			{
				return Origin;
			}
			UVessaWidget* Parent = Area->GetParent();
			UVessaWidget* Outer = IsValid(Parent) ? Parent->GetRestrictNavigationAreaWidget() : nullptr;
			if (!IsValid(Outer))
			{
				return FindClosestInDirection(Origin, Direction, Root, nullptr);
			}
			Area = Outer;
			++Depth;
			break;
		}
		default: return Origin;
		}
	}
}

UVessaUIBehaviour* WrapInDirection(UVessaUIBehaviour* Origin, const FVector& Direction, UVessaWidget* Root, UVessaWidget* Restrict)
{
	UVessaUIBehaviour* Current = Origin;
	TSet<UVessaUIBehaviour*> Visited;
	Visited.Add(Origin);
	for (;;)
	{
		UVessaUIBehaviour* Next = FindClosestInDirection(Current, -Direction, Root, Restrict);
		if (!Next || Next == Current || Visited.Contains(Next))
		{
			return Current;
		}
		Visited.Add(Next);
		Current = Next;
	}
}

UVessaUIBehaviour* FindSequential(UVessaUIBehaviour* Origin, EVessaUINavigationDirection Direction, UVessaWidget* Root, UVessaWidget* Restrict)
{
	if (!IsValid(Origin))
	{
		return nullptr;
	}
	UVessaWidget* Widget = Origin->GetWidget();
	if (!IsValid(Widget))
	{
		return Origin;
	}
	const bool bNext = Direction == EVessaUINavigationDirection::Next;
	UVessaUIBehaviour* Found = FindClosestInDirection(Origin,
		GetDirectionVector(Widget, bNext ? EVessaUINavigationDirection::Right : EVessaUINavigationDirection::Left), Root, Restrict);
	if (Found != Origin)
	{
		return Found;
	}
	return FindClosestInDirection(Origin, GetDirectionVector(Widget, bNext ? EVessaUINavigationDirection::Down : EVessaUINavigationDirection::Up),
		Root, Restrict);
}

UVessaUIBehaviour* WrapSequential(UVessaUIBehaviour* Origin, EVessaUINavigationDirection Direction, UVessaWidget* Root, UVessaWidget* Restrict)
{
	const EVessaUINavigationDirection Opposite =
		Direction == EVessaUINavigationDirection::Next ? EVessaUINavigationDirection::Prev : EVessaUINavigationDirection::Next;
	UVessaUIBehaviour* Current = Origin;
	TSet<UVessaUIBehaviour*> Visited;
	Visited.Add(Origin);
	for (;;)
	{
		UVessaUIBehaviour* Next = FindSequential(Current, Opposite, Root, Restrict);
		if (!Next || Next == Current || Visited.Contains(Next))
		{
			return Current;
		}
		Visited.Add(Next);
		Current = Next;
	}
}

UVessaWidget* GetNavigationRoot(UVessaWidget* Widget)
{
	if (!IsValid(Widget))
	{
		return nullptr;
	}
	if (const TFunction<UVessaWidget*(UVessaWidget*)>& Resolver = RootResolver())
	{
		if (UVessaWidget* Resolved = Resolver(Widget))
		{
			return Resolved;
		}
	}
	if (const UVessaUIPopupLayer* Popups = UVessaUIPopupLayer::Get(Widget))
	{
		if (UVessaWidget* Popup = Popups->FindPopupContaining(Widget, -1))
		{
			return Popup;
		}
	}
	if (Widget->IsScreenSpaceOverlayUI() || Widget->IsRenderTargetUI())
	{
		const UVessaCanvas* RootCanvas = Widget->GetRootCanvas();
		return RootCanvas ? RootCanvas->GetWidget() : nullptr;
	}
	return nullptr;
}

void SetNavigationRootResolver(TFunction<UVessaWidget*(UVessaWidget*)> Resolver)
{
	RootResolver() = std::move(Resolver);
}

bool HasNavigationRootResolver()
{
	return static_cast<bool>(RootResolver());
}
}
