/*
 * Finds the widget that a forward or reverse Tab move should reach for one user.
 * ResolveTabNavigation drives it: it settles the origin, picks the scope that bounds the move,
 * asks the origin for a rule of its own, and otherwise steps through the collected tab order. That
 * order comes from a mutual recursion in which VisitTabCandidate judges one widget and
 * CollectTabStops feeds it the children, both writing to one FVessaTabCollection that
 * InitTabCollection must prepare first. If the target is a group that counts as one stop,
 * EnterTabGroup then picks a widget within it. The outcome is returned as a result rather than
 * focused here, though a real input may close a popup on the way.
 */
#include "VessaUITabNavigation.h"

#include "Core/Components/VessaNavigationSearch.h"
#include "Core/Components/VessaWidgetNavigation.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Event/VessaUIScrollbarInterface.h"
#include "Library/VessaUIPopupLayer.h"
#include "Library/VessaUIScrollRoutines.h"
#include "UISelectable.h"
#include "UserWidget/VessaUserWidget.h"
#include "VessaUIInputUser.h"
#include "VessaUINavigationScope.h"
#include "VessaUINavigationStack.h"
#include "VessaUITooltipSubsystem.h"

#include <algorithm>

namespace VessaUITabNavigationImpl
{
// Group entry follows nested Once groups this deep and no deeper, so that a cycle of entry
// hooks or a pathological tree cannot hold the frame.
constexpr int32 MaxGroupEntryDepth = 8;

// Walks from Widget up through its parents. A null on either side gives false, which lets
// ResolveTabNavigation pass a null origin and land in its "outside the scope" branch.
bool IsInsideOrSame(const UVessaWidget* Widget, const UVessaWidget* Ancestor)
{
	if (!IsValid(Widget) || !IsValid(Ancestor))
	{
		return false;
	}
	for (const UVessaWidget* Step = Widget; IsValid(Step); Step = Step->GetParent())
	{
		if (Step == Ancestor)
		{
			return true;
		}
	}
	return false;
}

bool IsNavigableWidget(const UVessaWidget* Widget)
{
	return IsValid(Widget) && VessaNavigation::CanNavigateToComponent(VessaNavigation::FindNavigationComponent(Widget));
}

EVessaUINavigationDirection DirectionOf(bool bReverse)
{
	return bReverse ? EVessaUINavigationDirection::Prev : EVessaUINavigationDirection::Next;
}

namespace Popups
{
bool IsTopCloseAndContinue(const UVessaUIPopupLayer* Layer, int32 UserIndex)
{
	return Layer && Layer->GetTopPopupTabBehavior(UserIndex) == EVessaPopupTabBehavior::CloseAndContinue;
}

UVessaWidget* CloseTopForTab(UVessaUIPopupLayer* Layer, int32 UserIndex)
{
	return Layer ? Layer->CloseForTab(UserIndex) : nullptr;
}
}

// Prefers the widget of the root canvas and climbs to the topmost parent only when there is no
// such canvas. Widget is dereferenced at once, so the caller must have checked it.
UVessaWidget* ScopeRootOf(UVessaWidget* Widget)
{
	if (UVessaCanvas* RootCanvas = Widget->GetRootCanvas(); IsValid(RootCanvas) && IsValid(RootCanvas->GetWidget()))
	{
		return RootCanvas->GetWidget();
	}
	UVessaWidget* Top = Widget;
	while (IsValid(Top->GetParent()))
	{
		Top = Top->GetParent();
	}
	return Top;
}

// The visit is forced, so a Root that is itself a Once group is searched inside instead of being
// counted as a single stop. With a Limit of 1 the walk ends at the first stop found.
UVessaWidget* FirstStopUnder(UVessaWidget* Root, int32 Limit)
{
	FVessaTabCollection Collection;
	VessaTabNavigation::InitTabCollection(Collection, Root, nullptr);
	Collection.Limit = Limit;
	VessaTabNavigation::VisitTabCandidate(Root, true, Collection);
	return Collection.Stops.Num() > 0 ? Collection.Stops[0] : nullptr;
}

bool WrapsAtScreenEnd()
{
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	return Settings && Settings->bTabWrapsAtScreenEnd;
}

// Depth first in plain child order: tab indices, visibility and the tab-stop flag play no part. It
// only needs to find a widget that can carry navigation rules, not a tab stop.
UVessaWidget* FirstNavigableBelow(UVessaWidget* Widget)
{
	for (UVessaWidget* Child : Widget->GetChildren())
	{
		// A nested user widget is a screen part of its own: its entry is its own business.
		if (!IsValid(Child) || Child->IsA<UVessaUserWidget>())
		{
			continue;
		}
		if (IsNavigableWidget(Child))
		{
			return Child;
		}
		if (UVessaWidget* Found = FirstNavigableBelow(Child))
		{
			return Found;
		}
	}
	return nullptr;
}
}

namespace VessaTabNavigation
{
namespace Impl = VessaUITabNavigationImpl;

// Gate for targets named by rules and boundary callbacks: such a target counts only if it lies in
// the scope and can be navigated to, so a rule cannot lead the move out of an open popup.
bool IsNavigableInside(UVessaWidget* Widget, UVessaWidget* ScopeWidget)
{
	return IsValid(ScopeWidget) && Impl::IsInsideOrSame(Widget, ScopeWidget) && Impl::IsNavigableWidget(Widget);
}

bool IsTabStop(UVessaWidget* Widget, const FVessaTabCollection& Collection)
{
	if (!IsValid(Widget) || !Widget->GetIsFocusable() || !Widget->GetIsTabStop())
	{
		return false;
	}
	const bool bStarted = Widget->GetLifecycleState() == EVessaWidgetLifecycleState::Started;
	// Once the world has begun play a stop must be started. Before that, with bRequireStarted
	// false, a widget that is merely awake is accepted too.
	if (!bStarted && (Collection.bRequireStarted || !Widget->IsAwakeOrStarted()))
	{
		return false;
	}
	if (!Widget->GetInteractableInHierarchy() || !Impl::IsNavigableWidget(Widget))
	{
		return false;
	}
	const FVector2D LocalCentre = Widget->GetLocalSpaceCenter();
	// The rectangle lies in the local Y-Z plane: X is depth.
	const FVector Centre = Widget->GetWorldTransform().TransformPosition(FVector(0, LocalCentre.X, LocalCentre.Y));
	// The centre point decides visibility under clipping. A clipped widget still counts if
	// scrolling can reveal it, otherwise Tab would end at the visible edge of a scrolling list.
	return Widget->IsPointVisibleOnClip(Centre) || VessaUIScroll::CanScrollIntoView(Widget);
}

// An excluded widget takes its whole subtree out of the order, because VisitTabCandidate returns
// before visiting the children. IsTabStop is weaker: failing it drops only the widget itself.
bool IsExcludedFromTabOrder(UVessaWidget* Widget, const FVessaTabCollection& Collection)
{
	if (!Widget->GetWidgetActiveInHierarchy() || !Widget->IsVisible() || Widget->IsParked()
		|| Widget->GetTabNavigation() == EVessaWidgetTabNavigation::None)
	{
		return true;
	}
	if (Widget->GetComponentByInterface(UVessaUIScrollbarInterface::StaticClass()))
	{
		return true;
	}
	return Collection.ExcludedTooltips.Contains(Widget) || Collection.ExcludedPopups.Contains(Widget);
}

// Probes the subtree with a collection of its own, so the caller's Stops and indices stay
// untouched. It copies the exclusions and the start requirement to judge by the same rules, and
// stops at the first hit. Widget itself is not tested, only what lies below it.
bool HasTabStopInside(UVessaWidget* Widget, const FVessaTabCollection& Collection)
{
	FVessaTabCollection Inner;
	Inner.ExcludedTooltips = Collection.ExcludedTooltips;
	Inner.ExcludedPopups = Collection.ExcludedPopups;
	Inner.bRequireStarted = Collection.bRequireStarted;
	Inner.Limit = 1;
	CollectTabStops(Widget, Inner);
	return Inner.Stops.Num() > 0;
}

// Gathers the open popups of every user the input services list, not just the one who moves, so
// that a walk over the screen does not stray into them. With no popup open it leaves Out as it
// was.
void CollectPopupExclusions(const UObject* WorldContextObject, UVessaWidget* Root, TArray<UVessaWidget*>& Out)
{
	const UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(WorldContextObject);
	const UVessaUIInputServices* Services = UVessaUIInputServices::Get(WorldContextObject);
	if (!Layer || !Services || Layer->GetNumPopups() == 0)
	{
		return;
	}
	TArray<int32> Users;
	Services->GetUserIndices(Users);
	TArray<UVessaWidget*> UserPopups;
	for (const int32 User : Users)
	{
		Layer->GetOpenPopupWidgets(User, UserPopups);
		for (UVessaWidget* Popup : UserPopups)
		{
			// The popup a move runs in is no exclusion there, nor one that holds it.
			if (IsValid(Root) && Impl::IsInsideOrSame(Root, Popup))
			{
				continue;
			}
			Out.AddUnique(Popup);
		}
	}
}

// Prepares the exclusions and the origin chain but leaves Stops, OriginIndex, InsertIndex and
// Limit alone, so it expects a freshly constructed collection. A limit can be set afterwards, as
// FirstStopUnder does.
void InitTabCollection(FVessaTabCollection& Collection, UVessaWidget* Root, UVessaWidget* Origin)
{
	const UVessaUIManagerWorldSubsystem* Manager = IsValid(Root) ? Root->GetUIManager() : nullptr;
	Collection.bRequireStarted = Manager && Manager->HasBegunPlay();
	Collection.ExcludedTooltips.Reset();
	Collection.ExcludedPopups.Reset();
	if (IsValid(Root))
	{
		const UVessaUITooltipSubsystem* Tooltips = UVessaUITooltipSubsystem::Get(Root);
		const UVessaUIInputServices* Services = UVessaUIInputServices::Get(Root);
		if (Tooltips && Services)
		{
			TArray<int32> Users;
			Services->GetUserIndices(Users);
			for (const int32 User : Users)
			{
				if (UVessaWidget* Holder = Tooltips->FindTooltipHolder(User))
				{
					Collection.ExcludedTooltips.AddUnique(Holder);
				}
			}
		}
		CollectPopupExclusions(Root, Root, Collection.ExcludedPopups);
	}
	Collection.Origin = IsValid(Origin) ? Origin : nullptr;
	Collection.OriginChain.Reset();
	// The chain holds the origin and its ancestors up to Root. It lets the walk recognise a group
	// or an excluded branch that contains the origin without searching down into it.
	for (const UVessaWidget* Step = Collection.Origin; IsValid(Step); Step = Step->GetParent())
	{
		Collection.OriginChain.Add(Step);
		if (Step == Root)
		{
			break;
		}
	}
}

void CollectTabStops(UVessaWidget* Widget, FVessaTabCollection& Collection)
{
	TArray<UVessaWidget*> Children = Widget->GetChildren();
	// Sorting is needed only when some child has a nonzero index. Children A, B, C, D with indices
	// 2, 0, 1, 0 are visited as B, D, C, A: the stable sort keeps B before D. The array is a local
	// copy, so the hierarchy keeps its order.
	const bool bIndexed = Children.ContainsByPredicate([](const UVessaWidget* Child) { return IsValid(Child) && Child->GetTabIndex() != 0; });
	if (bIndexed)
	{
		// The comparator dereferences both sides, so invalid children must go before the sort.
		// Without sorting they may stay, since VisitTabCandidate skips them.
		Children.RemoveAll([](const UVessaWidget* Child) { return !IsValid(Child); });
		std::stable_sort(Children.begin(), Children.end(),
			[](const UVessaWidget* A, const UVessaWidget* B) { return A->GetTabIndex() < B->GetTabIndex(); });
	}
	for (UVessaWidget* Child : Children)
	{
		if (Collection.IsLimitReached())
		{
			return;
		}
		VisitTabCandidate(Child, false, Collection);
	}
}

// Adds a widget before its descendants, giving a pre-order list. bForce opens a Once group and is
// meant for the root of a walk; children are visited unforced, so a nested Once group adds at most
// one entry. Along the way it records where the origin stands.
void VisitTabCandidate(UVessaWidget* Widget, bool bForce, FVessaTabCollection& Collection)
{
	if (!IsValid(Widget) || Collection.IsLimitReached())
	{
		return;
	}
	const bool bOnOriginChain = Collection.OriginChain.Contains(Widget);
	// Remembers the gap where an origin that is no stop would have stood. The first mark wins, and
	// none is made once OriginIndex is known. If two stops were collected before the origin,
	// InsertIndex is 2: forward then takes Stops[2] and reverse Stops[1].
	auto MarkInsertPoint = [&Collection]()
	{
		if (Collection.OriginIndex < 0 && Collection.InsertIndex < 0)
		{
			Collection.InsertIndex = Collection.Stops.Num();
		}
	};
	if (IsExcludedFromTabOrder(Widget, Collection))
	{
		// The origin may sit in a branch that was hidden or excluded while it had focus. Marking
		// the gap here lets the move go on from that place instead of restarting at an end.
		if (bOnOriginChain)
		{
			MarkInsertPoint();
		}
		return;
	}
	if (bForce || Widget->GetTabNavigation() != EVessaWidgetTabNavigation::Once)
	{
		if (IsTabStop(Widget, Collection))
		{
			if (Widget == Collection.Origin)
			{
				Collection.OriginIndex = Collection.Stops.Num();
			}
			Collection.Stops.Add(Widget);
			if (Collection.IsLimitReached())
			{
				return;
			}
		}
		else if (Widget == Collection.Origin)
		{
			MarkInsertPoint();
		}
		CollectTabStops(Widget, Collection);
		return;
	}
	// A group that counts as one stop: it stands for its whole subtree.
	if (IsTabStop(Widget, Collection) || HasTabStopInside(Widget, Collection))
	{
		// An origin anywhere inside the group is given the group's own index, so the next step
		// goes to the group's neighbours and not to another member.
		if (bOnOriginChain)
		{
			Collection.OriginIndex = Collection.Stops.Num();
		}
		Collection.Stops.Add(Widget);
	}
	else if (bOnOriginChain)
	{
		MarkInsertPoint();
	}
}

// A user widget that cannot be navigated to itself is replaced by the first navigable widget
// inside it, so that rules and neighbours are looked up from there. If none is found, the widget
// is returned unchanged.
UVessaWidget* ResolveTabOrigin(UVessaWidget* Widget)
{
	if (!IsValid(Widget) || !Widget->IsA<UVessaUserWidget>() || Impl::IsNavigableWidget(Widget))
	{
		return Widget;
	}
	UVessaWidget* Inner = Impl::FirstNavigableBelow(Widget);
	return Inner ? Inner : Widget;
}

// Asks the widget's navigation rules first and its selectable second. A rule with no case in the
// switch falls through to the selectable, whereas Explicit and Custom return at once even when
// their target is unusable.
FVessaTabMove GetTabMoveRule(UVessaWidget* Widget, bool bReverse, UVessaWidget* ScopeWidget)
{
	FVessaTabMove Move;
	if (!IsValid(Widget))
	{
		return Move;
	}
	const EVessaUINavigationDirection Direction = Impl::DirectionOf(bReverse);
	if (const UVessaWidgetNavigation* Rules = Cast<UVessaWidgetNavigation>(VessaNavigation::FindNavigationComponent(Widget));
		Rules && Rules->HasRuleFor(Direction))
	{
		const EVessaUINavigationRule Rule = Rules->GetDataForDirection(Direction).Rule;
		switch (Rule)
		{
		case EVessaUINavigationRule::Stop: Move.Rule = EVessaTabMoveRule::Stop; return Move;
		case EVessaUINavigationRule::Wrap: Move.Rule = EVessaTabMoveRule::Wrap; return Move;
		case EVessaUINavigationRule::CustomBoundary: Move.Rule = EVessaTabMoveRule::Boundary; return Move;
		case EVessaUINavigationRule::Explicit:
		case EVessaUINavigationRule::Custom:
		{
			bool bHandled = false;
			UVessaWidget* Target = Rules->ResolveRuleTarget(Direction, bHandled);
			if (IsNavigableInside(Target, ScopeWidget))
			{
				Move.Rule = EVessaTabMoveRule::Target;
				Move.Target = Target;
			}
			else
			{
				// An unusable target means different things here: a Custom rule that yields none
				// holds the move in place, while an Explicit one gives way to the normal tab
				// order.
				Move.Rule = Rule == EVessaUINavigationRule::Custom ? EVessaTabMoveRule::Stop : EVessaTabMoveRule::Default;
			}
			return Move;
		}
		default: break;
		}
	}
	if (const UUISelectable* Selectable = UUISelectable::GetSelectableOfWidget(Widget))
	{
		switch (Selectable->GetNavigationMode(Direction))
		{
		case EUISelectableNavigationMode::None: Move.Rule = EVessaTabMoveRule::Stop; break;
		case EUISelectableNavigationMode::Explicit:
		{
			const UUISelectable* Followed = UUISelectable::FollowExplicitNavigation(Selectable->GetNavigationExplicit(Direction), Direction);
			UVessaWidget* Target = Followed ? Followed->GetWidget() : nullptr;
			// An explicit target outside the scope, or a missing one, leaves Move at its initial
			// value instead of stopping the move.
			if (IsNavigableInside(Target, ScopeWidget))
			{
				Move.Rule = EVessaTabMoveRule::Target;
				Move.Target = Target;
			}
			break;
		}
		default: break;
		}
	}
	return Move;
}

// Tries the scopes from the most to the least confining: the user's top popup, an active
// navigation scope that confines, the root around the current widget, and last the user's
// navigation roots. The first that fits wins, and Kind stays at its initial value if there are no
// roots either.
FVessaTabScope ResolveTabScope(const UObject* WorldContextObject, int32 UserIndex, UVessaWidget* Current)
{
	FVessaTabScope Scope;
	Scope.UserIndex = UserIndex;
	const bool bCurrentLive = IsValid(Current);
	if (const UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(WorldContextObject))
	{
		UVessaWidget* Popup = Layer->GetTopPopupWidget(UserIndex);
		// A current widget that lies above the popup is not pulled back into it; the later scopes
		// are tried instead.
		if (IsValid(Popup) && !(bCurrentLive && Layer->IsAbovePopup(Current, Popup)))
		{
			Scope.Kind = EVessaTabScopeKind::Popup;
			Scope.Widget = Popup;
			Scope.bWrap = true;
			Scope.bCloseAndContinue = Impl::Popups::IsTopCloseAndContinue(Layer, UserIndex);
			return Scope;
		}
	}
	if (const UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(WorldContextObject))
	{
		const UVessaUINavigationScope* Active = Stack->GetActiveScope(UserIndex);
		if (IsValid(Active) && Active->GetConfineNavigation() && IsValid(Active->GetWidget()))
		{
			Scope.Kind = EVessaTabScopeKind::NavigationScope;
			Scope.Widget = Active->GetWidget();
			Scope.bWrap = true;
			return Scope;
		}
	}
	if (bCurrentLive)
	{
		Scope.Kind = EVessaTabScopeKind::Root;
		Scope.Widget = Impl::ScopeRootOf(Current);
		Scope.bWrap = Impl::WrapsAtScreenEnd();
		return Scope;
	}
	TArray<UVessaWidget*> Roots;
	UVessaUIInputUser::GatherUserNavigationRoots(WorldContextObject, UserIndex, Roots);
	if (Roots.Num() == 0)
	{
		return Scope;
	}
	// Takes the first root that has a tab stop, or simply the first root when none has, so the
	// scope is still filled in.
	UVessaWidget* Chosen = Roots[0];
	for (UVessaWidget* Root : Roots)
	{
		if (Impl::FirstStopUnder(Root, 1))
		{
			Chosen = Root;
			break;
		}
	}
	Scope.Kind = EVessaTabScopeKind::Root;
	Scope.Widget = Chosen;
	Scope.bWrap = Impl::WrapsAtScreenEnd();
	return Scope;
}

UVessaWidget* FindFirstTabStop(const FVessaTabScope& Scope)
{
	UVessaWidget* Root = Scope.Widget.Get();
	return IsValid(Root) ? Impl::FirstStopUnder(Root, 1) : nullptr;
}

UVessaWidget* FindLastTabStop(const FVessaTabScope& Scope)
{
	UVessaWidget* Root = Scope.Widget.Get();
	if (!IsValid(Root))
	{
		return nullptr;
	}
	FVessaTabCollection Collection;
	InitTabCollection(Collection, Root, nullptr);
	VisitTabCandidate(Root, true, Collection);
	return Collection.Stops.Num() > 0 ? Collection.Stops.Last() : nullptr;
}

// Returns the neighbour of Current in tab order, or null when there is none. bOutRanOffEnd reports
// that the step passed an end, even when wrapping still supplied a target, so that the caller can
// offer a boundary callback.
UVessaWidget* FindAdjacentTabStop(const FVessaTabScope& Scope, UVessaWidget* Current, bool bReverse, bool bForceWrap, bool& bOutRanOffEnd)
{
	bOutRanOffEnd = false;
	UVessaWidget* ScopeWidget = Scope.Widget.Get();
	if (!IsValid(ScopeWidget) || !IsValid(Current))
	{
		return nullptr;
	}
	// Inside a group that counts as one stop, the move runs among the group's neighbours.
	UVessaWidget* Start = Current;
	// There is no break, so the outermost Once group below the scope decides. With scope > group A
	// > group B > button, both groups Once, Start ends at A's parent. Cycle or Contained widgets
	// inside A then have no say in the move.
	for (UVessaWidget* Step = Current; IsValid(Step) && Step != ScopeWidget; Step = Step->GetParent())
	{
		if (Step->GetTabNavigation() == EVessaWidgetTabNavigation::Once)
		{
			Start = Step->GetParent();
		}
	}
	bool bWrap = Scope.bWrap;
	switch (ScopeWidget->GetTabNavigation())
	{
	case EVessaWidgetTabNavigation::Cycle: bWrap = true; break;
	case EVessaWidgetTabNavigation::Contained: bWrap = false; break;
	default: break;
	}
	UVessaWidget* CycleRoot = ScopeWidget;
	// The nearest Cycle or Contained ancestor, Start included, narrows the walk to its own subtree
	// and replaces the wrap setting taken from the scope.
	for (UVessaWidget* Step = Start; IsValid(Step) && Step != ScopeWidget; Step = Step->GetParent())
	{
		const EVessaWidgetTabNavigation Mode = Step->GetTabNavigation();
		if (Mode == EVessaWidgetTabNavigation::Cycle || Mode == EVessaWidgetTabNavigation::Contained)
		{
			CycleRoot = Step;
			bWrap = Mode == EVessaWidgetTabNavigation::Cycle;
			break;
		}
	}
	FVessaTabCollection Collection;
	InitTabCollection(Collection, CycleRoot, Current);
	VisitTabCandidate(CycleRoot, true, Collection);
	const int32 Count = Collection.Stops.Num();
	if (Count == 0)
	{
		return nullptr;
	}
	int32 Index;
	if (Collection.OriginIndex >= 0)
	{
		// With 4 stops and the origin at 3, forward gives 4, which is past the end; with the
		// origin at 0, reverse gives -1. Both fall out of the range check below.
		Index = Collection.OriginIndex + (bReverse ? -1 : 1);
	}
	else if (Collection.InsertIndex >= 0)
	{
		// The origin sits in a gap, not on a stop, so the stop at InsertIndex is already the next
		// one and forward adds nothing.
		Index = bReverse ? Collection.InsertIndex - 1 : Collection.InsertIndex;
	}
	else
	{
		return bReverse ? Collection.Stops.Last() : Collection.Stops[0];
	}
	if (Index >= 0 && Index < Count)
	{
		return Collection.Stops[Index];
	}
	bOutRanOffEnd = true;
	if (!bWrap && !bForceWrap)
	{
		return nullptr;
	}
	// With a single stop this may be the origin again, which ResolveTabNavigation treats as no
	// move.
	return bReverse ? Collection.Stops.Last() : Collection.Stops[0];
}

// Turns a Once group into a widget inside it, taking the last stop when moving in reverse. If
// group A's first stop is group B and B's is a button, rounds one and two descend and round three
// returns the button. A widget that is no Once group, or null, comes back as given.
UVessaWidget* EnterTabGroup(UVessaWidget* Widget, bool bReverse, bool bFromInput, bool& bOutEnteredByHook)
{
	bOutEnteredByHook = false;
	for (int32 Round = 0; Round < Impl::MaxGroupEntryDepth; ++Round)
	{
		if (!IsValid(Widget) || Widget->GetTabNavigation() != EVessaWidgetTabNavigation::Once)
		{
			return Widget;
		}
		// The entry hook runs for real input only. A hook result must be a navigable descendant of
		// the group; otherwise the collected order decides. An accepted one is returned as it is,
		// without descending further.
		if (bFromInput)
		{
			UVessaWidget* Entry = Widget->GetTabNavigationEntry(!bReverse);
			if (IsValid(Entry) && Entry != Widget && Impl::IsInsideOrSame(Entry, Widget) && Impl::IsNavigableWidget(Entry))
			{
				bOutEnteredByHook = true;
				return Entry;
			}
		}
		FVessaTabCollection Collection;
		InitTabCollection(Collection, Widget, nullptr);
		VisitTabCandidate(Widget, true, Collection);
		if (Collection.Stops.Num() == 0)
		{
			return nullptr;
		}
		UVessaWidget* Next = bReverse ? Collection.Stops.Last() : Collection.Stops[0];
		// The group's own widget can be the chosen stop, since the forced visit tests it as well.
		// Returning here avoids repeating the same round up to the depth limit.
		if (Next == Widget)
		{
			return Widget;
		}
		Widget = Next;
	}
	return Widget;
}

// With bFromInput false no popup is closed and no entry hook is called, though custom rules and
// boundary callbacks may still run. Scope is filled in before the early returns, so the result
// carries it even when Widget stays unset.
FVessaTabNavigationResult ResolveTabNavigation(const UObject* WorldContextObject, int32 UserIndex, UVessaWidget* Current, bool bReverse,
	bool bFromInput)
{
	FVessaTabNavigationResult Result;
	if (!IsValid(Current))
	{
		Current = nullptr;
	}
	UVessaWidget* Origin = ResolveTabOrigin(Current);
	FVessaTabScope Scope = ResolveTabScope(WorldContextObject, UserIndex, Origin);
	if (bFromInput && Scope.Kind == EVessaTabScopeKind::Popup && Scope.bCloseAndContinue)
	{
		UVessaUIPopupLayer* Layer = UVessaUIPopupLayer::Get(WorldContextObject);
		UVessaWidget* ContinueFrom = Layer ? Impl::Popups::CloseTopForTab(Layer, UserIndex) : nullptr;
		// The popup may still be open after the close call. In that case the move goes on inside
		// it with the scope found earlier.
		if (!Layer || !Layer->IsPopupOpen(Scope.Widget.Get()))
		{
			Result.bClosedPopup = true;
			if (!IsValid(ContinueFrom))
			{
				const UVessaUIInputServices* Services = UVessaUIInputServices::Get(WorldContextObject);
				ContinueFrom = Services ? Services->GetFocusedWidget(UserIndex) : nullptr;
			}
			Current = IsValid(ContinueFrom) ? ContinueFrom : nullptr;
			// Closing the popup has changed both the place to continue from and the set of open
			// layers, so origin and scope must be worked out again before the step.
			Origin = ResolveTabOrigin(Current);
			Scope = ResolveTabScope(WorldContextObject, UserIndex, Origin);
		}
	}
	Result.Scope = Scope;
	UVessaWidget* ScopeWidget = Scope.Widget.Get();
	if (Scope.Kind == EVessaTabScopeKind::None || !IsValid(ScopeWidget))
	{
		return Result;
	}
	UVessaWidget* Target = nullptr;
	if (Impl::IsInsideOrSame(Origin, ScopeWidget))
	{
		const FVessaTabMove Move = GetTabMoveRule(Origin, bReverse, ScopeWidget);
		if (Move.Rule == EVessaTabMoveRule::Stop)
		{
			return Result;
		}
		if (Move.Rule == EVessaTabMoveRule::Target)
		{
			Target = Move.Target;
		}
		else
		{
			bool bRanOffEnd = false;
			Target = FindAdjacentTabStop(Scope, Origin, bReverse, Move.Rule == EVessaTabMoveRule::Wrap, bRanOffEnd);
			// The boundary callback is asked only when the step ran off an end. Its widget
			// replaces a wrapped target, but an unusable answer leaves the target as it was.
			if (bRanOffEnd && Move.Rule == EVessaTabMoveRule::Boundary)
			{
				const UVessaWidgetNavigation* Rules = Cast<UVessaWidgetNavigation>(VessaNavigation::FindNavigationComponent(Origin));
				UVessaWidget* Boundary = Rules ? Rules->InvokeCustomBoundary(Impl::DirectionOf(bReverse)) : nullptr;
				if (IsNavigableInside(Boundary, ScopeWidget))
				{
					Target = Boundary;
				}
			}
		}
	}
	else
	{
		// The origin is missing or outside the scope, for instance behind a popup that has just
		// opened, so the move enters the scope at its first or last stop.
		Target = bReverse ? FindLastTabStop(Scope) : FindFirstTabStop(Scope);
	}
	bool bByHook = false;
	Target = EnterTabGroup(Target, bReverse, bFromInput, bByHook);
	if (!Target || Target == Origin)
	{
		return Result;
	}
	if (UVessaUIBehaviour* Component = VessaNavigation::FindNavigationComponent(Target))
	{
		Result.Widget = Target;
		Result.NavigationComponent = Component;
		Result.bEnteredByGroupHook = bByHook;
	}
	return Result;
}
}
