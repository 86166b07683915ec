/*
 * Decides where navigation goes from a widget, with one rule per direction. OnNavigate settles
 * Stop, Explicit and Custom through ResolveRuleTarget; the other rules run a search, and Wrap and
 * CustomBoundary act when it finds nothing. Escape stands for having no rule and first offers the
 * decision to another navigable component on the widget. Registered components share one static
 * list that the search also reads for candidates, so OnRegister and OnUnregister have to stay
 * paired.
 */
#include "Core/Components/VessaWidgetNavigation.h"
#include "Core/Components/VessaNavigationSearch.h"
#include "Animation/VessaWidgetAnimation.h"
#include "Core/VessaWidget.h"

namespace
{
// The entries are weak and keep no component alive, so a reader has to resolve each one before
// using it.
TArray<TWeakObjectPtr<UVessaWidgetNavigation>>& Registry()
{
	static TArray<TWeakObjectPtr<UVessaWidgetNavigation>> Registered;
	return Registered;
}

TScriptInterface<IVessaNavigationInterface> AsNavigationInterface(UVessaUIBehaviour* Component)
{
	TScriptInterface<IVessaNavigationInterface> Result;
	if (Component)
	{
		// The object is set separately because the cast gives null for a component that implements
		// the interface only in Blueprint.
		Result.SetObject(Component);
		Result.SetInterface(Cast<IVessaNavigationInterface>(Component));
	}
	return Result;
}

// The component navigation lands on for the target, when it accepts being landed on.
UVessaUIBehaviour* AcceptedComponentOf(UVessaWidget* Target)
{
	UVessaUIBehaviour* Component = VessaNavigation::FindNavigationComponent(Target);
	return VessaNavigation::CanNavigateToComponent(Component) ? Component : nullptr;
}
}

void UVessaWidgetNavigation::OnRegister()
{
	Super::OnRegister();
	if (UVessaWidget* Widget = GetWidget())
	{
		// CanNavigateHere refuses a widget that is not focusable, so without this the component
		// could not be landed on.
		Widget->SetIsFocusable(true);
	}
	TArray<TWeakObjectPtr<UVessaWidgetNavigation>>& Registered = Registry();
	// Registering twice must not list the component twice as a candidate.
	if (!Registered.Contains(TWeakObjectPtr<UVessaWidgetNavigation>(this)))
	{
		Registered.Add(this);
	}
}

void UVessaWidgetNavigation::OnUnregister()
{
	Registry().Remove(TWeakObjectPtr<UVessaWidgetNavigation>(this));
	Super::OnUnregister();
}

const TArray<TWeakObjectPtr<UVessaWidgetNavigation>>& UVessaWidgetNavigation::GetRegisteredNavigations()
{
	// This is the live list, not a copy: registering or unregistering a component while walking it
	// changes it underfoot.
	return Registry();
}

FVessaWidgetNavigationData* UVessaWidgetNavigation::FindData(EVessaUINavigationDirection Direction)
{
	// Shares the const lookup; removing const is allowed because this object is not const here.
	return const_cast<FVessaWidgetNavigationData*>(static_cast<const UVessaWidgetNavigation*>(this)->FindData(Direction));
}

const FVessaWidgetNavigationData* UVessaWidgetNavigation::FindData(EVessaUINavigationDirection Direction) const
{
	switch (Direction)
	{
	// None has no data, so callers have to test for null.
	case EVessaUINavigationDirection::None: return nullptr;
	case EVessaUINavigationDirection::Left: return &Left;
	case EVessaUINavigationDirection::Right: return &Right;
	case EVessaUINavigationDirection::Down: return &Down;
	case EVessaUINavigationDirection::Next: return &Next;
	case EVessaUINavigationDirection::Prev: return &Previous;
	// Values past the last direction read as Up, as stored files may carry them.
	default: return &Up;
	}
}

bool UVessaWidgetNavigation::HasAnyRule() const
{
	for (const FVessaWidgetNavigationData* Data : {&Up, &Down, &Left, &Right, &Next, &Previous})
	{
		if (Data->Rule != EVessaUINavigationRule::Escape)
		{
			return true;
		}
	}
	return false;
}

bool UVessaWidgetNavigation::HasRuleFor(EVessaUINavigationDirection InDirection) const
{
	const FVessaWidgetNavigationData* Data = FindData(InDirection);
	return Data && Data->Rule != EVessaUINavigationRule::Escape;
}

void UVessaWidgetNavigation::SetRule(EVessaUINavigationDirection InDirection, EVessaUINavigationRule InRule)
{
	if (FVessaWidgetNavigationData* Data = FindData(InDirection))
	{
		Data->Rule = InRule;
	}
}

void UVessaWidgetNavigation::SetAllNavigationRules(EVessaUINavigationRule InRule, FName InWidgetToFocus)
{
	for (FVessaWidgetNavigationData* Data : {&Up, &Down, &Left, &Right, &Next, &Previous})
	{
		Data->Rule = InRule;
		// Widget and CustomDelegate keep their values, so an Explicit rule set here still prefers
		// a live Widget over this name.
		Data->WidgetToFocus = InWidgetToFocus;
	}
}

void UVessaWidgetNavigation::SetExplicitTarget(EVessaUINavigationDirection InDirection, UVessaWidget* InTarget)
{
	if (FVessaWidgetNavigationData* Data = FindData(InDirection))
	{
		Data->Widget = InTarget;
		// An invalid target switches the rule off; left at Explicit, it would fall back to the
		// WidgetToFocus name.
		Data->Rule = IsValid(InTarget) ? EVessaUINavigationRule::Explicit : EVessaUINavigationRule::Escape;
	}
}

void UVessaWidgetNavigation::SetDelegateRule(EVessaUINavigationDirection Direction, const FVessaCustomWidgetNavigationDelegate& Delegate,
	EVessaUINavigationRule Rule)
{
	if (FVessaWidgetNavigationData* Data = FindData(Direction))
	{
		Data->CustomDelegate = Delegate;
		// An unbound delegate likewise resets the direction to Escape.
		Data->Rule = Delegate.IsBound() ? Rule : EVessaUINavigationRule::Escape;
	}
}

void UVessaWidgetNavigation::SetCustomDelegate(EVessaUINavigationDirection InDirection, FVessaCustomWidgetNavigationDelegate InDelegate)
{
	SetDelegateRule(InDirection, InDelegate, EVessaUINavigationRule::Custom);
}

void UVessaWidgetNavigation::SetNavigationRuleCustomBoundary(EVessaUINavigationDirection InDirection, FVessaCustomWidgetNavigationDelegate InDelegate)
{
	SetDelegateRule(InDirection, InDelegate, EVessaUINavigationRule::CustomBoundary);
}

FVessaWidgetNavigationData UVessaWidgetNavigation::GetDataForDirection(EVessaUINavigationDirection Direction) const
{
	const FVessaWidgetNavigationData* Data = FindData(Direction);
	// Returns a copy, so changing it does not affect the component; None yields default data.
	return Data ? *Data : FVessaWidgetNavigationData();
}

bool UVessaWidgetNavigation::CanNavigateHere_Implementation() const
{
	const UVessaWidget* Widget = GetWidget();
	return bCanNavigateHere && IsValid(Widget) && Widget->GetIsFocusable() && Widget->GetRenderVisibleInHierarchy()
		&& Widget->GetInteractableInHierarchy();
}

// bOutHandled tells two null results apart: Stop gives null with true, meaning navigation ends
// here, while Wrap gives null with false, meaning no fixed target was asked for.
UVessaWidget* UVessaWidgetNavigation::ResolveRuleTarget(EVessaUINavigationDirection Direction, bool& bOutHandled) const
{
	bOutHandled = false;
	UVessaWidget* Widget = GetWidget();
	const FVessaWidgetNavigationData* Data = FindData(Direction);
	if (!IsValid(Widget) || !Data)
	{
		return nullptr;
	}
	switch (Data->Rule)
	{
	case EVessaUINavigationRule::Stop: bOutHandled = true; return nullptr;
	case EVessaUINavigationRule::Explicit:
		bOutHandled = true;
		// A live widget reference wins; the name is looked up only without one.
		return Data->Widget.IsValid() ? Data->Widget.Get() : VessaNavigation::FindWidgetToFocus(Widget, Data->WidgetToFocus);
	case EVessaUINavigationRule::Custom:
		bOutHandled = true;
		return Data->CustomDelegate.IsBound() ? Data->CustomDelegate.Execute(Direction) : nullptr;
	default: return nullptr;
	}
}

UVessaWidget* UVessaWidgetNavigation::InvokeCustomBoundary(EVessaUINavigationDirection Direction) const
{
	const FVessaWidgetNavigationData* Data = FindData(Direction);
	if (!Data || Data->Rule != EVessaUINavigationRule::CustomBoundary || !Data->CustomDelegate.IsBound())
	{
		return nullptr;
	}
	return Data->CustomDelegate.Execute(Direction);
}

// Returning true with an empty Result means the request was handled but leads nowhere. Without
// data for the direction or a valid widget it returns false and leaves Result alone.
bool UVessaWidgetNavigation::OnNavigate_Implementation(EVessaUINavigationDirection Direction, TScriptInterface<IVessaNavigationInterface>& Result)
{
	UVessaWidget* Widget = GetWidget();
	const FVessaWidgetNavigationData* Data = FindData(Direction);
	if (!Data || !IsValid(Widget))
	{
		return false;
	}
	const EVessaUINavigationRule Rule = Data->Rule;
	if (Rule == EVessaUINavigationRule::Escape)
	{
		// Without a rule of its own the widget's other navigable component decides.
		for (UVessaUIBehaviour* Other : Widget->GetAllComponents())
		{
			// Other rules components are skipped as well: two with Escape on one widget would hand
			// the decision back and forth without end.
			if (!IsValid(Other) || Other == this || Other->IsA<UVessaWidgetNavigation>())
			{
				continue;
			}
			if (Other->GetClass()->ImplementsInterface(UVessaNavigationInterface::StaticClass())
				&& IVessaNavigationInterface::Execute_CanNavigateHere(Other))
			{
				// The first component that accepts navigation gives the final answer; if none
				// does, the search below runs.
				return IVessaNavigationInterface::Execute_OnNavigate(Other, Direction, Result);
			}
		}
	}
	if (Rule == EVessaUINavigationRule::Stop || Rule == EVessaUINavigationRule::Explicit || Rule == EVessaUINavigationRule::Custom)
	{
		bool bHandled = false;
		// A target that refuses to be landed on gives an empty Result, and no search replaces it.
		Result = AsNavigationInterface(AcceptedComponentOf(ResolveRuleTarget(Direction, bHandled)));
		return true;
	}

	UVessaWidget* Root = VessaNavigation::GetNavigationRoot(Widget);
	UVessaWidget* Restrict = Widget->GetRestrictNavigationAreaWidget();
	const FVector Vector = VessaNavigation::GetDirectionVector(Widget, Direction);
	UVessaUIBehaviour* Found = nullptr;
	// Next and Prev have no direction vector and come back as zero, which sends them to the
	// sequential search.
	if (FMath::Abs(Vector.X) > 1e-4 || FMath::Abs(Vector.Y) > 1e-4 || FMath::Abs(Vector.Z) > 1e-4)
	{
		Found = VessaNavigation::FindNavigationTargetInDirection(this, Vector, Root, Restrict, 0);
		if (Found == this && Rule == EVessaUINavigationRule::Wrap)
		{
			// Wrapping walks backwards as far as it can: in a row A, B, C, going Right from C
			// steps to B, then A, and lands on A.
			Found = VessaNavigation::WrapInDirection(this, Vector, Root, Restrict);
		}
	}
	else
	{
		Found = VessaNavigation::FindSequential(this, Direction, Root, Restrict);
		if (Found == this && Rule == EVessaUINavigationRule::Wrap)
		{
			Found = VessaNavigation::WrapSequential(this, Direction, Root, Restrict);
		}
	}
	// The searches return their origin when they find nothing; turning that into null lets the
	// boundary delegate run and keeps navigation from landing on itself.
	if (Found == this)
	{
		Found = nullptr;
	}
	if (!Found && Rule == EVessaUINavigationRule::CustomBoundary && Data->CustomDelegate.IsBound())
	{
		Found = VessaNavigation::FindNavigationComponent(Data->CustomDelegate.Execute(Direction));
	}
	Result = AsNavigationInterface(Found);
	return true;
}

namespace VessaNavigation
{
// Searches the whole tree from its topmost parent, so the named widget need not be below the given
// one.
UVessaWidget* FindWidgetToFocus(UVessaWidget* Widget, FName Name)
{
	if (!IsValid(Widget) || Name.IsNone())
	{
		return nullptr;
	}
	const FString Wanted = Name.ToString();
	UVessaWidget* Top = Widget;
	while (UVessaWidget* Parent = Top->GetParent())
	{
		Top = Parent;
	}
	TArray<UVessaWidget*> Stack;
	Stack.Add(Top);
	while (Stack.Num() > 0)
	{
		UVessaWidget* Current = Stack.Pop();
		if (!IsValid(Current))
		{
			continue;
		}
		if (VessaUI::NamesEqual(Current->GetDisplayName(), Wanted))
		{
			return Current;
		}
		// Sorted first because child order decides which of several equal names is found.
		Current->EnsureChildrenSorted();
		for (UVessaWidget* Child : Current->GetChildren())
		{
			// The stack takes the last child first, so if siblings A and B both match, B is
			// returned.
			Stack.Add(Child);
		}
	}
	return nullptr;
}
}
