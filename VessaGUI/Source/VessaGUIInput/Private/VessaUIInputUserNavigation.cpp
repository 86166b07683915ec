// The input user's navigation step: from the focused widget to the navigable component in a
// direction, or to where navigation starts when nothing is focused.
#include "Core/Components/VessaNavigationSearch.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Event/VessaNavigationInterface.h"
#include "GameFramework/PlayerController.h"
#include "Library/VessaUIScrollRoutines.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "UISelectable.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"
#include "VessaUINavigationScope.h"
#include "VessaUINavigationStack.h"
#include "VessaUITabNavigation.h"

// Finds the component that stands for a widget in navigation. The widget and its ancestors are
// tried first, nearest first, so a label inside a button resolves to the button. If none fits, the
// descendants are searched depth first in child order. Null or an invalid widget gives null.
UVessaUIBehaviour* UVessaUIInputUser::FindNavigableComponentForWidget(UVessaWidget* Widget)
{
	if (!IsValid(Widget))
	{
		return nullptr;
	}
	for (UVessaWidget* Current = Widget; IsValid(Current); Current = Current->GetParent())
	{
		UVessaUIBehaviour* Component = VessaNavigation::FindNavigationComponent(Current);
		if (VessaNavigation::CanNavigateToComponent(Component))
		{
			return Component;
		}
	}
	TArray<UVessaWidget*> Stack;
	for (UVessaWidget* Child : Widget->GetChildren())
	{
		// Inserting at the front reverses the children, so Pop returns the first child first: A,
		// B, C is stored as C, B, A and A comes out. The widget itself is left out, as the walk
		// upwards has tested it.
		Stack.Insert(Child, 0);
	}
	while (Stack.Num() > 0)
	{
		UVessaWidget* Current = Stack.Pop();
		if (!IsValid(Current))
		{
			continue;
		}
		UVessaUIBehaviour* Component = VessaNavigation::FindNavigationComponent(Current);
		if (VessaNavigation::CanNavigateToComponent(Component))
		{
			return Component;
		}
		// An inactive widget ends the search in its branch, so nothing below it is offered as a
		// target.
		if (!Current->GetWidgetActiveInHierarchy())
		{
			continue;
		}
		const TArray<UVessaWidget*> Children = Current->GetChildren();
		for (int32 Index = Children.Num() - 1; Index >= 0; --Index)
		{
			Stack.Add(Children[Index]);
		}
	}
	return nullptr;
}

// Collects the widgets under which a user's navigation may start, best first. The output is
// emptied at the start, so a missing world or manager leaves an empty list and not an old one.
void UVessaUIInputUser::GatherUserNavigationRoots(const UObject* WorldContextObject, int32 UserIndex, TArray<UVessaWidget*>& OutRoots)
{
	OutRoots.Reset();
	UWorld* World = WorldContextObject ? WorldContextObject->GetWorld() : nullptr;
	if (!World)
	{
		return;
	}
	// A script user navigates the screens of the first player.
	if (const UVessaUIInputSubsystem* Input = UVessaUIInputSubsystem::Get(World))
	{
		UserIndex = Input->ResolveControllerIndex(UserIndex);
	}
	// A player's screen root belongs to that player whoever owns the widget, and navigation
	// starts there before any other canvas of the player.
	TMap<const UVessaWidget*, int32> ScreenOwners;
	if (const UVessaScreenUISubsystem* Screens = UVessaScreenUISubsystem::GetForWorld(World))
	{
		APlayerController* FirstController = World->GetFirstPlayerController();
		if (const UVessaWidget* FirstRoot = Screens->GetScreenRoot(FirstController))
		{
			ScreenOwners.Add(FirstRoot, VessaUI::GetLocalPlayerIndex(FirstController));
		}
		for (const int32 PlayerIndex : Screens->GetScreenPlayerIndices())
		{
			if (const UVessaWidget* Root = Screens->GetScreenRootOfPlayerIndex(PlayerIndex))
			{
				// If the first player's root appears here too, Add replaces its entry, so the
				// index listed by the subsystem wins.
				ScreenOwners.Add(Root, PlayerIndex);
			}
		}
	}
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World);
	if (!Manager)
	{
		return;
	}
	struct FCandidate
	{
		UVessaWidget* Widget;
		int32 SortOrder;
		bool bScreenRoot;
	};
	TArray<FCandidate> Candidates;
	Manager->ForEachRootCanvas(true, [&](UVessaCanvas* Canvas) {
		UVessaWidget* Widget = IsValid(Canvas) ? Canvas->GetWidget() : nullptr;
		// Just active root canvases drawn as screen space overlay qualify; canvases in other
		// render modes are left out as starting points.
		if (!IsValid(Widget) || !Canvas->IsRootCanvas() || Canvas->GetActualRenderMode() != EVessaRenderMode::ScreenSpaceOverlay
			|| !Widget->GetWidgetActiveInHierarchy())
		{
			return;
		}
		const int32* MappedOwner = ScreenOwners.Find(Widget);
		// A mapped screen root is judged by its screen's player, another canvas by the owner of
		// its widget. This keeps a screen root from being lost to its player because of a
		// different owner.
		if ((MappedOwner ? *MappedOwner : Widget->GetOwningPlayerIndex()) != UserIndex)
		{
			return;
		}
		Candidates.Add({Widget, Canvas->GetActualSortOrder(), MappedOwner != nullptr});
	});
	// Screen roots come first whatever their sort order, then higher sort orders. A screen root
	// with order 0 and canvases with 5 and 10 end up as root, 10, 5; the stable sort keeps equal
	// entries in the order they were found.
	Candidates.StableSort([](const FCandidate& A, const FCandidate& B) {
		if (A.bScreenRoot != B.bScreenRoot)
		{
			return A.bScreenRoot;
		}
		return A.SortOrder > B.SortOrder;
	});
	for (const FCandidate& Candidate : Candidates)
	{
		OutRoots.AddUnique(Candidate.Widget);
	}
}

// Where navigation starts without a focus. The focus target of the active scope comes first; if
// there is no scope or it yields none, the first selectable under the gathered roots is used, in
// their order.
UVessaWidget* UVessaUIInputUser::FindDefaultFirstSelectable() const
{
	if (const UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(this))
	{
		if (const UVessaUINavigationScope* Scope = Stack->GetActiveScope(UserIndex))
		{
			if (UUISelectable* Target = Scope->ResolveFocusTarget())
			{
				return Target->GetWidget();
			}
		}
	}
	TArray<UVessaWidget*> Roots;
	GatherUserNavigationRoots(this, UserIndex, Roots);
	for (UVessaWidget* Root : Roots)
	{
		if (UUISelectable* First = UUISelectable::FindFirstSelectable(const_cast<UVessaUIInputUser*>(this), Root))
		{
			return First->GetWidget();
		}
	}
	return nullptr;
}

// Works out the widget that a navigation step lands on and writes it as if a ray had hit it, so
// the navigation pointer can be handled like other pointers. False means that there is no target,
// and OutResult is then left as it was.
bool UVessaUIInputUser::ResolveNavigationTarget(EVessaUINavigationDirection Direction, UVessaPointerEventData* Data, FVessaPointerRaycastResult& OutResult)
{
	UVessaWidget* Current = IsValid(FocusedWidget.Get()) ? FocusedWidget.Get() : nullptr;
	UVessaUIBehaviour* Selected = FindNavigableComponentForWidget(Current);
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	const bool bTab = Direction == EVessaUINavigationDirection::Next || Direction == EVessaUINavigationDirection::Prev;
	const bool bHierarchyTabs = bTab && Settings && Settings->TabOrder == EVessaUITabOrder::Hierarchy;
	UVessaWidget* Target = nullptr;
	if (!bHierarchyTabs)
	{
		if (Selected && Direction != EVessaUINavigationDirection::None)
		{
			TScriptInterface<IVessaNavigationInterface> Answer;
			// The selected component may name its own neighbour. An empty answer keeps Selected,
			// so at the edge of a layout the move lands on the widget it started from and still
			// counts as a target.
			IVessaNavigationInterface::Execute_OnNavigate(Selected, Direction, Answer);
			if (UVessaUIBehaviour* Next = Cast<UVessaUIBehaviour>(Answer.GetObject()))
			{
				Selected = Next;
			}
		}
		if (Selected)
		{
			Target = Selected->GetWidget();
		}
		else if (Direction != EVessaUINavigationDirection::None)
		{
			// Direction None without a selected component finds no target, so a mere refresh does
			// not jump to a starting widget.
			Target = FindDefaultFirstSelectable();
		}
	}
	else
	{
		// The last argument is true here, unlike in the queries of CanNavigate, so this real move
		// may close a popup. That is why the focus is read again below instead of using Current.
		const FVessaTabNavigationResult Tab = VessaTabNavigation::ResolveTabNavigation(this, UserIndex, Current,
			Direction == EVessaUINavigationDirection::Prev, true);
		if (IsValid(Tab.Widget))
		{
			Target = Tab.Widget;
		}
		else if (Tab.bClosedPopup)
		{
			// The popup closed under the focus: the move lands wherever the focus went.
			UVessaWidget* Focused = IsValid(FocusedWidget.Get()) ? FocusedWidget.Get() : nullptr;
			UVessaUIBehaviour* Landing = FindNavigableComponentForWidget(Focused);
			Target = Landing ? Landing->GetWidget() : nullptr;
		}
		else if (Selected)
		{
			Target = Selected->GetWidget();
		}
		else if (!Current)
		{
			Target = FindDefaultFirstSelectable();
		}
	}
	if (!IsValid(Target))
	{
		return false;
	}
	OutResult.Hit = FVessaUIHitResult::MakeForHit();
	OutResult.Hit.HitWidget = Target;
	OutResult.Hit.Location = Target->GetWorldLocation();
	FVector Normal = Target->GetWorldTransform().TransformVector(FVector(0, 0, 1));
	// The transform includes scale, so the vector needs normalising. The limit is on the squared
	// length, so 1e-8 stands for a length of 0.0001; a shorter vector is kept as it is.
	if (Normal.SizeSquared() > 1e-8)
	{
		Normal.Normalize();
	}
	OutResult.Hit.Normal = Normal;
	// No ray was cast, so the raycaster and the list of hit widgets are cleared in case OutResult
	// still holds those of an earlier trace.
	OutResult.Raycaster.Reset();
	OutResult.HitWidgets.Reset();
	if (Data)
	{
		Data->SetHighlightedWidgetForNavigation(Target);
	}
	// Scrolling goes with real moves; a refresh with None must not shift the view under the user.
	if (Direction != EVessaUINavigationDirection::None && bScrollNavigationTargetIntoView)
	{
		VessaUIScroll::ScrollFocusedIntoView(Target, bAnimateNavigationScroll);
	}
	return true;
}
