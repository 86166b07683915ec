#include "Core/Components/VessaNavigationSearch.h"
#include "HAL/ThreadScratch.h"
#include "Core/Components/VessaWidgetNavigation.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGeometryStamp.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Library/VessaUIPopupLayer.h"
#include "Event/VessaNavigationInterface.h"
#include "Library/VessaUIScrollRoutines.h"
#include "UObject/WeakObjectPtr.h"

#include <algorithm>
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

// A candidate in front of the search's start: its score, its place in the listing, and its
// entry, resolved again when its turn comes.
struct FNavSearchScored
{
	float Value;
	int32 Order;
	FWeakObjectPtr Entry;
};

// Heap order: the top is the highest score, the earliest listed among equal scores.
bool NavSearchScoresBelow(const FNavSearchScored& A, const FNavSearchScored& B)
{
	return A.Value < B.Value || (A.Value == B.Value && A.Order > B.Order);
}

// The scored list is kept from one search to the next so that a search over many widgets
// allocates nothing; a search started from inside another (a component's answer may navigate)
// gets a list of its own.
struct FNavSearchKeptList
{
	TArray<FNavSearchScored> List;
	bool bInUse = false;
};
constinit thread_local TThreadScratch<FNavSearchKeptList> NavSearchKept;

class FNavSearchScoredLease
{
public:
	FNavSearchScoredLease()
		: Kept(NavSearchKept.Get()), List(Kept.bInUse ? &Own : &Kept.List)
	{
		if (List == &Kept.List)
		{
			Kept.bInUse = true;
			List->Reset();
		}
	}
	~FNavSearchScoredLease()
	{
		if (List == &Kept.List)
		{
			List->Reset();
			Kept.bInUse = false;
		}
	}
	FNavSearchScoredLease(const FNavSearchScoredLease&) = delete;
	FNavSearchScoredLease& operator=(const FNavSearchScoredLease&) = delete;
	TArray<FNavSearchScored>& Get() { return *List; }

private:
	FNavSearchKeptList& Kept;
	TArray<FNavSearchScored> Own;
	TArray<FNavSearchScored>* List;
};

// Every listed candidate's centre in the world (the selectables, then the navigation rules
// components, in listing order), kept while no widget moved or changed size, no object was
// deleted and both lists read the same: a search then scores from one flat list instead of
// visiting every candidate's component and widget. An entry whose component or widget was
// already gone when the list was taken has no widget and never scores.
struct FNavSearchCentre
{
	FVector Centre;
	const UVessaUIBehaviour* Behaviour = nullptr;
	const UVessaWidget* Widget = nullptr;
};

struct FNavSearchCentres
{
	const UVessaUIManagerWorldSubsystem* Manager = nullptr;
	int64 GeometryStamp = 0;
	int64 DeletionEpoch = 0;
	int32 SelectableCount = 0;
	TArray<FWeakObjectPtr> Listed;
	TArray<FNavSearchCentre> Entries;
};
constinit thread_local TThreadScratch<FNavSearchCentres> NavSearchCentres;

template <typename T>
bool NavSearchListReads(const TArray<FWeakObjectPtr>& Listed, int32 First, const TArray<TWeakObjectPtr<T>>& List)
{
	for (int32 Index = 0; Index < List.Num(); ++Index)
	{
		if (!(Listed[First + Index] == List[Index].GetWeakPtr()))
		{
			return false;
		}
	}
	return true;
}

const FNavSearchCentres& NavSearchCentresFor(const UVessaUIManagerWorldSubsystem* Manager)
{
	static const TArray<TWeakObjectPtr<UVessaUIBehaviour>> NoSelectables;
	const TArray<TWeakObjectPtr<UVessaUIBehaviour>>& Selectables = Manager ? Manager->GetAllSelectableArray() : NoSelectables;
	const TArray<TWeakObjectPtr<UVessaWidgetNavigation>>& Rules = UVessaWidgetNavigation::GetRegisteredNavigations();
	FNavSearchCentres& Kept = NavSearchCentres.Get();
	// Read before the geometry is: a change made while the list is taken leaves it stale.
	const int64 Stamp = VessaGUI::GetGeometryStamp();
	const int64 Epoch = VessaGUI::EnsureObjectDeletionTracking();
	if (Epoch != 0 && Kept.Manager == Manager && Kept.GeometryStamp == Stamp && Kept.DeletionEpoch == Epoch
		&& Kept.SelectableCount == Selectables.Num() && Kept.Listed.Num() == Selectables.Num() + Rules.Num()
		&& NavSearchListReads(Kept.Listed, 0, Selectables) && NavSearchListReads(Kept.Listed, Selectables.Num(), Rules))
	{
		return Kept;
	}
	Kept.Manager = Manager;
	Kept.GeometryStamp = Stamp;
	Kept.DeletionEpoch = Epoch;
	Kept.SelectableCount = Selectables.Num();
	Kept.Listed.Reset();
	Kept.Entries.Reset();
	auto Take = [&Kept](const FWeakObjectPtr& Entry) {
		Kept.Listed.Add(Entry);
		FNavSearchCentre& Centre = Kept.Entries.AddDefaulted_GetRef();
		const UVessaUIBehaviour* Candidate = static_cast<const UVessaUIBehaviour*>(Entry.Get());
		const UVessaWidget* Other = IsValid(Candidate) ? Candidate->GetWidget() : nullptr;
		if (IsValid(Other))
		{
			Centre.Centre = CentreInWorld(Other);
			Centre.Behaviour = Candidate;
			Centre.Widget = Other;
		}
	};
	for (const TWeakObjectPtr<UVessaUIBehaviour>& Entry : Selectables)
	{
		Take(Entry.GetWeakPtr());
	}
	for (const TWeakObjectPtr<UVessaWidgetNavigation>& Entry : Rules)
	{
		Take(Entry.GetWeakPtr());
	}
	return Kept;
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

	// Two passes. The score depends on a candidate's centre alone, so the first pass scores
	// every listed candidate and keeps those in front of the start; it asks no component
	// anything, so it may walk the live lists. The second takes them best first (the earlier
	// listed first among equals) and asks the component and hierarchy questions, which cost
	// far more, until one qualifies: the same winner as keeping the best qualifying candidate
	// in listing order, for the price of the few that outscore it.
	FNavSearchScoredLease Lease;
	TArray<FNavSearchScored>& Scored = Lease.Get();
	const UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(Widget->GetWorld());
	const FNavSearchCentres& Centres = NavSearchCentresFor(Manager);
	const FNavSearchCentre* const Entries = Centres.Entries.GetData();
	const int32 Count = Centres.Entries.Num();
	for (int32 Listed = 0; Listed < Count; ++Listed)
	{
		const FNavSearchCentre& Entry = Entries[Listed];
		if (!Entry.Widget || Entry.Behaviour == Origin || Entry.Widget == Widget)
		{
			continue;
		}
		const FVector Delta = Entry.Centre - Start;
		const float Dot = static_cast<float>(FVector::DotProduct(Delta, Direction));
		if (!(Dot > 0.f))
		{
			continue;
		}
		const float Value = static_cast<float>(static_cast<double>(Dot) / Delta.SizeSquared());
		if (Value > -std::numeric_limits<float>::max())
		{
			Scored.Add(FNavSearchScored{Value, Listed, Centres.Listed[Listed]});
		}
	}

	UVessaUIBehaviour* Result = Origin;
	// A widget listed twice scores the same and is decided by the same component: asked once.
	TSet<const UVessaWidget*> Asked;
	FNavSearchScored* const First = Scored.GetData();
	FNavSearchScored* Last = First + Scored.Num();
	std::make_heap(First, Last, &NavSearchScoresBelow);
	while (First != Last)
	{
		std::pop_heap(First, Last, &NavSearchScoresBelow);
		--Last;
		// Re-resolved: the questions asked of earlier candidates may have destroyed this one.
		UVessaUIBehaviour* Candidate = static_cast<UVessaUIBehaviour*>(Last->Entry.Get());
		UVessaWidget* Other = IsValid(Candidate) ? Candidate->GetWidget() : nullptr;
		if (!IsValid(Other))
		{
			continue;
		}
		bool bAlreadyAsked = false;
		Asked.Add(Other, &bAlreadyAsked);
		if (bAlreadyAsked)
		{
			continue;
		}
		UVessaUIBehaviour* Navigable = FindNavigationComponent(Other);
		if (!Navigable || Navigable == Origin || !CanNavigateToComponent(Navigable))
		{
			continue;
		}
		if (!IsUsableCandidateWidget(Other, Widget, Root, LiveRestrict))
		{
			continue;
		}
		if (!Other->IsPointVisibleOnClip(CentreInWorld(Other)) && !VessaUIScroll::CanScrollIntoView(Other))
		{
			continue;
		}
		Result = Navigable;
		break;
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
