#pragma once
// Tab order: with the hierarchy tab order, Next and Prev walk the tab stops of the UI in the
// order of the widget tree, refined by each widget's TabIndex, TabNavigation and bIsTabStop.
// A move first finds where it may go (the user's top popup, the user's confining navigation
// scope, or the widget's root canvas), lists the stops there around the current widget and
// takes the neighbour; groups marked Once count as one stop and are entered when reached.
// Nothing is kept between moves.
#include "CoreMinimal.h"
#include "UObject/WeakObjectPtr.h"

class UObject;
class UVessaUIBehaviour;
class UVessaWidget;

enum class EVessaTabScopeKind : uint8
{
	None = 0,
	Popup = 1,
	NavigationScope = 2,
	Root = 3,
};

struct FVessaTabScope
{
	EVessaTabScopeKind Kind = EVessaTabScopeKind::None;
	TWeakObjectPtr<UVessaWidget> Widget;
	int32 UserIndex = 0;
	// Moving past the last stop comes back at the first, and back.
	bool bWrap = false;
	// A popup that closes when tabbed out of, the move going on from its opener.
	bool bCloseAndContinue = false;
};

struct FVessaTabNavigationResult
{
	UVessaWidget* Widget = nullptr;
	UVessaUIBehaviour* NavigationComponent = nullptr;
	FVessaTabScope Scope;
	bool bClosedPopup = false;
	bool bEnteredByGroupHook = false;
};

// The working record of one listing of tab stops under a root.
struct FVessaTabCollection
{
	UVessaWidget* Origin = nullptr;
	// The origin and its ancestors up to the root (to the top when the root is not above it).
	TSet<const UVessaWidget*> OriginChain;
	TArray<UVessaWidget*> ExcludedTooltips;
	TArray<UVessaWidget*> ExcludedPopups;
	// Once the world's UI has started, only started widgets are stops.
	bool bRequireStarted = false;
	// 0: no limit; otherwise the listing ends once this many stops are listed.
	int32 Limit = 0;
	TArray<UVessaWidget*> Stops;
	int32 OriginIndex = -1;
	// Where the origin would stand when it is not a stop itself.
	int32 InsertIndex = -1;

	bool IsLimitReached() const { return Limit > 0 && Stops.Num() >= Limit; }
};

// What the current widget's own rules say about a Next or Prev move.
enum class EVessaTabMoveRule : uint8
{
	Default,
	Stop,
	Wrap,
	Target,
	Boundary,
};

struct FVessaTabMove
{
	EVessaTabMoveRule Rule = EVessaTabMoveRule::Default;
	UVessaWidget* Target = nullptr;
};

namespace VessaTabNavigation
{
// The whole move. bFromInput is set for the input user's move and clear for a selectable's
// lookup, which never closes popups.
FVessaTabNavigationResult ResolveTabNavigation(const UObject* WorldContextObject, int32 UserIndex, UVessaWidget* Current,
	bool bReverse, bool bFromInput);
FVessaTabScope ResolveTabScope(const UObject* WorldContextObject, int32 UserIndex, UVessaWidget* Current);
UVessaWidget* FindFirstTabStop(const FVessaTabScope& Scope);
UVessaWidget* FindLastTabStop(const FVessaTabScope& Scope);
UVessaWidget* FindAdjacentTabStop(const FVessaTabScope& Scope, UVessaWidget* Current, bool bReverse, bool bForceWrap,
	bool& bOutRanOffEnd);
UVessaWidget* EnterTabGroup(UVessaWidget* Widget, bool bReverse, bool bFromInput, bool& bOutEnteredByHook);

bool IsTabStop(UVessaWidget* Widget, const FVessaTabCollection& Collection);
bool IsExcludedFromTabOrder(UVessaWidget* Widget, const FVessaTabCollection& Collection);
bool HasTabStopInside(UVessaWidget* Widget, const FVessaTabCollection& Collection);
bool IsNavigableInside(UVessaWidget* Widget, UVessaWidget* ScopeWidget);
void CollectPopupExclusions(const UObject* WorldContextObject, UVessaWidget* Root, TArray<UVessaWidget*>& Out);

void InitTabCollection(FVessaTabCollection& Collection, UVessaWidget* Root, UVessaWidget* Origin);
void CollectTabStops(UVessaWidget* Widget, FVessaTabCollection& Collection);
void VisitTabCandidate(UVessaWidget* Widget, bool bForce, FVessaTabCollection& Collection);
UVessaWidget* ResolveTabOrigin(UVessaWidget* Widget);
FVessaTabMove GetTabMoveRule(UVessaWidget* Widget, bool bReverse, UVessaWidget* ScopeWidget);
}
