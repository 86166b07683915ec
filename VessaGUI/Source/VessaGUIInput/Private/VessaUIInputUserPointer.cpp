// The per-pointer half of the input user: what lies under a pointer, the hover chain, and the
// press, click and drag events that follow from the pointer's state.
#include "Core/VessaCanvas.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Event/VessaPointerClickInterface.h"
#include "Event/VessaPointerSelectDeselectInterface.h"
#include "GameFramework/Actor.h"
#include "VessaEventSystem.h"
#include "VessaScreenSpaceRaycaster.h"
#include "VessaDispatchGuard.h"
#include "VessaUIInputUser.h"
#include "Library/VessaUIPopupLayer.h"
#include "VessaUINestedSurface.h"
#include "VessaUIRouting.h"

#include <cmath>

namespace
{
bool IsAlive(const UObject* Object)
{
	return IsValid(Object);
}

// A hit without a widget or a canvas counts as order 0, so canvases with a negative order rank
// behind it.
int32 SortOrderOf(const FVessaPointerRaycastResult& Result)
{
	UVessaWidget* Target = Result.Hit.GetWidget();
	UVessaCanvas* Canvas = Target ? Target->GetRenderCanvas() : nullptr;
	return Canvas ? Canvas->GetActualSortOrder() : 0;
}

// Tells the screen space results from the rest by the type of their raycaster; a raycaster that is
// gone counts as not screen space.
bool IsScreenSpace(const FVessaPointerRaycastResult& Result)
{
	return Cast<UVessaScreenSpaceRaycaster>(Result.Raycaster.Get()) != nullptr;
}

// Ranks screen space results before others, then by higher canvas order among themselves, and last
// by the shorter distance. A canvas of order 5 thus beats one of order 2 even if its hit lies
// further away.
bool ResultBefore(const FVessaPointerRaycastResult& A, const FVessaPointerRaycastResult& B)
{
	const bool bScreenA = IsScreenSpace(A);
	const bool bScreenB = IsScreenSpace(B);
	if (bScreenA != bScreenB)
	{
		return bScreenA;
	}
	if (bScreenA)
	{
		const int32 OrderA = SortOrderOf(A);
		const int32 OrderB = SortOrderOf(B);
		if (OrderA != OrderB)
		{
			return OrderA > OrderB;
		}
	}
	// A distance that is not a number sorts first, so that a broken hit is never hidden
	// behind the ones it may cover.
	if (std::isnan(A.Hit.Distance) || std::isnan(B.Hit.Distance))
	{
		return true;
	}
	return A.Hit.Distance < B.Hit.Distance;
}

// False when either side is null, so an unset widget does not count as its own descendant.
bool IsSameOrDescendant(const UVessaWidget* Widget, const UVessaWidget* Ancestor)
{
	return Widget && Ancestor && (Widget == Ancestor || Widget->IsChildOf(Ancestor));
}

// Identity stands in when the scale is near zero on all three axes, where an inverse would carry
// no usable scale. A transform with just one flat axis still goes to Inverse.
FTransform InverseOrIdentity(const FTransform& Transform)
{
	const FVector Scale = Transform.GetScale3D();
	if (FMath::Abs(Scale.X) <= 1e-8 && FMath::Abs(Scale.Y) <= 1e-8 && FMath::Abs(Scale.Z) <= 1e-8)
	{
		return FTransform::Identity;
	}
	return Transform.Inverse();
}
}

void UVessaUIInputUser::SortResults(TArray<FVessaPointerRaycastResult>& Results) const
{
	// Pairs first, then runs of doubling width merged in place. The predicate is not a strict
	// weak order (a NaN distance sorts before everything from either side), so the order this
	// merge gives is the one callers rely on; equal results keep their raycaster order.
	const int32 Count = Results.Num();
	for (int32 Width = 1; Width < Count; Width *= 2)
	{
		// With five results, width 1 orders the pairs 0-1 and 2-3, width 2 merges those into 0-3,
		// and width 4 merges in result 4. A left run without a partner is skipped until a later
		// width reaches it.
		for (int32 Left = 0; Left + Width < Count; Left += 2 * Width)
		{
			int32 Mid = Left + Width;
			const int32 End = FMath::Min(Left + 2 * Width, Count);
			int32 I = Left;
			while (I < Mid && Mid < End)
			{
				// The right result is tested against the left one, so a tie leaves the left one in
				// front.
				if (ResultBefore(Results[Mid], Results[I]))
				{
					// The right result is lifted out, the ones between move up by one place, and
					// it drops in at I. Mid then moves on with the shifted end of the left run.
					FVessaPointerRaycastResult Moving = std::move(Results[Mid]);
					for (int32 K = Mid; K > I; --K)
					{
						Results[K] = std::move(Results[K - 1]);
					}
					Results[I] = std::move(Moving);
					++Mid;
				}
				++I;
			}
		}
	}
}

// Finds what lies under a pointer, from the cache if nothing relevant has changed, else by asking
// the user's raycasters, sorting their results and following a world hit into a nested surface. It
// also rebuilds the pointer's hover list and, on a fresh trace, may renew its drag ray. False
// means that nothing was hit.
bool UVessaUIInputUser::RaycastPointer(UVessaPointerEventData* Data, FVessaPointerRaycastResult& OutResult)
{
	UWorld* World = GetWorld();
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World);
	if (!World || !Manager || !Data)
	{
		return false;
	}
	const bool bPaused = World->IsPaused();
	// The cache serves just an idle pointer. During a press or a drag the raycasters must run,
	// since they also supply the drag ray.
	if (Data->InputType == EVessaUIPointerInputType::Pointer && !Data->bPressed && !Data->bWasPressed && !Data->bIsDragging)
	{
		if (const FVessaPointerRaycastCacheEntry* Entry = RaycastCache.Find(Data->PointerID))
		{
			// A kept answer holds while the manager's revision, the pause state and the pointer
			// position are unchanged; the checks below add that the objects it names are still
			// alive.
			bool bUsable = Entry->ManagerRevision == Manager->GetRevision() && Entry->bWorldPaused == bPaused
				&& Entry->PointerPosition == Data->PointerPosition;
			if (bUsable && Entry->bHadResult && !Entry->Result.Raycaster.IsValid())
			{
				bUsable = false;
			}
			// An explicitly null widget was empty from the start, as for a world hit, and is fine.
			// One that was set and has died makes the entry unusable.
			if (bUsable && !Entry->Result.RawWidget.IsExplicitlyNull() && !Entry->Result.RawWidget.IsValid())
			{
				bUsable = false;
			}
			for (const TWeakObjectPtr<UVessaWidget>& Hover : Entry->HoverWidgets)
			{
				bUsable = bUsable && Hover.IsValid();
			}
			if (bUsable)
			{
				Data->HoverComponentArray.Reset();
				for (const TWeakObjectPtr<UVessaWidget>& Hover : Entry->HoverWidgets)
				{
					Data->HoverComponentArray.Add(Hover.Get());
				}
				if (Entry->bHadResult)
				{
					OutResult = Entry->Result;
					OutResult.HitWidgets = Entry->HoverWidgets;
				}
				return Entry->bHadResult;
			}
		}
	}
	++RaycastCount;
	FrameResults.Reset();
	Data->HoverComponentArray.Reset();
	const TArray<TWeakObjectPtr<UVessaBaseRaycaster>> Raycasters = Manager->GetAllRaycasterArray();
	bool bCacheAllowed = true;
	// Another user's popup sheet must not stop this user's pointer.
	const UVessaUIPopupLayer* PopupFilter = UVessaUIPopupLayer::Get(this);
	if (PopupFilter && PopupFilter->GetNumPopups() == 0)
	{
		PopupFilter = nullptr;
	}
	for (const TWeakObjectPtr<UVessaBaseRaycaster>& Weak : Raycasters)
	{
		UVessaBaseRaycaster* Raycaster = Weak.Get();
		// A raycaster takes part if it serves this user, is bound to this pointer or to none (-1),
		// and is not one that stops while the world is paused.
		if (!IsAlive(Raycaster) || Raycaster->GetUserIndex() != UserIndex
			|| (Raycaster->GetPointerID() != -1 && Raycaster->GetPointerID() != Data->PointerID)
			|| (bPaused && Raycaster->GetAffectByGamePause()))
		{
			continue;
		}
		// One raycaster of another type is enough to rule out caching for this trace, since the
		// world it looks at can change without the pointer or the manager's revision changing.
		bCacheAllowed = bCacheAllowed && Cast<UVessaScreenSpaceRaycaster>(Raycaster) != nullptr;
		FVector Origin, Direction, End;
		TArray<FVessaUIHitResult> Hits;
		Raycaster->Raycast(Data, Origin, Direction, End, Hits);
		if (Raycaster == Data->PressRaycaster.Get())
		{
			Data->DragRayOrigin = Origin;
			Data->DragRayDirection = Direction;
			// The raycaster's own remembered ray is whichever pointer it traced last.
			Data->bUseDragRayOverride = true;
		}
		if (Data->bIsDragging)
		{
			UVessaWidget* Dragged = Data->DragWidget.Get();
			// The dragged widget lies under the pointer itself. Without taking out its hits and
			// those of its descendants, it would hide the widget to drop on.
			Hits.RemoveAll([Dragged](const FVessaUIHitResult& Hit) { return Dragged && IsSameOrDescendant(Hit.GetWidget(), Dragged); });
		}
		if (PopupFilter)
		{
			const int32 User = UserIndex;
			Hits.RemoveAll([PopupFilter, User](const FVessaUIHitResult& Hit) { return PopupFilter->IsOtherUsersSheet(Hit.GetWidget(), User); });
		}
		if (Hits.Num() == 0)
		{
			continue;
		}
		UVessaWidget* Raw = Hits[0].GetWidget();
		UVessaWidget* Target = Raw;
		// A hit on a widget that is not interactable goes to its nearest interactable ancestor. If
		// there is none, this raycaster yields no result at all, even if it has further hits.
		if (Raw && !Raw->GetInteractableInHierarchy())
		{
			Target = nullptr;
			for (UVessaWidget* P = Raw->GetParent(); P && IsAlive(P); P = P->GetParent())
			{
				if (P->GetInteractableInHierarchy())
				{
					Target = P;
					break;
				}
			}
			if (!Target)
			{
				continue;
			}
		}
		FVessaPointerRaycastResult Result;
		Result.Hit = Hits[0];
		Result.Hit.HitWidget = Target;
		Result.RayOrigin = Origin;
		Result.RayDirection = Direction;
		Result.RayEnd = End;
		Result.Raycaster = Raycaster;
		// Result.Hit names the widget that gets the events, while RawWidget keeps the one really
		// hit, which ProcessPointer reports as HitWidgetIgnoringEnabled.
		Result.RawWidget = Raw;
		const bool bFirstIsTarget = Raw == Target;
		for (const FVessaUIHitResult& Hit : Hits)
		{
			UVessaWidget* Widget = Hit.GetWidget();
			// If the first hit is the target itself, the live widgets hit are listed without a
			// further test. If an ancestor took its place, just the interactable ones are.
			if (IsAlive(Widget) && (bFirstIsTarget || Widget->GetInteractableInHierarchy()))
			{
				Result.HitWidgets.Add(Widget);
			}
		}
		FrameResults.Add(std::move(Result));
	}
	const bool bFound = FrameResults.Num() > 0;
	bool bNested = false;
	if (bFound)
	{
		SortResults(FrameResults);
		// The hover list joins the widgets of the sorted results, so the front result's widgets
		// come first.
		for (const FVessaPointerRaycastResult& Result : FrameResults)
		{
			for (const TWeakObjectPtr<UVessaWidget>& Widget : Result.HitWidgets)
			{
				Data->HoverComponentArray.Add(Widget.Get());
			}
		}
		OutResult = FrameResults[0];
		UVessaBaseRaycaster* BestRaycaster = OutResult.Raycaster.Get();
		// A hit without a widget may lie on a component in the world. Its actor is then searched
		// for a nested surface that carries the ray on into its own UI.
		UObject* HitObject = !OutResult.Hit.GetWidget() && BestRaycaster ? BestRaycaster->FindWorldHitComponent(OutResult.Hit) : nullptr;
		UActorComponent* HitComponent = Cast<UActorComponent>(HitObject);
		if (AActor* Owner = HitComponent ? HitComponent->GetOwner() : nullptr)
		{
			for (UActorComponent* Component : Owner->GetComponents())
			{
				IVessaUINestedSurface* Surface = Component ? Cast<IVessaUINestedSurface>(Component) : nullptr;
				FVessaPointerRaycastResult Nested;
				if (Surface && Surface->RaycastNested(OutResult, Data, Nested))
				{
					if (Nested.Raycaster.Get() == Data->PressRaycaster.Get())
					{
						Data->DragRayOrigin = Nested.RayOrigin;
						Data->DragRayDirection = Nested.RayDirection;
						Data->bUseDragRayOverride = true;
					}
					// The nested result replaces the outer one just when it has a live widget. If
					// the surface answered without one, the outer hit stays, and the call still
					// returns true.
					if (IsAlive(Nested.Hit.GetWidget()))
					{
						Data->HoverComponentArray.Reset();
						for (const TWeakObjectPtr<UVessaWidget>& Widget : Nested.HitWidgets)
						{
							Data->HoverComponentArray.Add(Widget.Get());
						}
						OutResult = Nested;
					}
					bNested = true;
					break;
				}
			}
		}
	}
	if (bNested)
	{
		// A nested answer is not kept; dropping the old entry also prevents the next idle call
		// from returning an earlier, outer result.
		RaycastCache.Remove(Data->PointerID);
		return true;
	}
	if (bCacheAllowed)
	{
		FVessaPointerRaycastCacheEntry& Entry = RaycastCache.FindOrAdd(Data->PointerID);
		Entry.PointerPosition = Data->PointerPosition;
		Entry.ManagerRevision = Manager->GetRevision();
		Entry.bWorldPaused = bPaused;
		Entry.bHadResult = bFound;
		// A miss is stored as well, so a pointer resting over nothing does not trace again while
		// the entry holds.
		Entry.Result = bFound ? OutResult : FVessaPointerRaycastResult();
		Entry.HoverWidgets.Reset();
		for (UVessaWidget* Widget : Data->HoverComponentArray)
		{
			Entry.HoverWidgets.Add(Widget);
		}
	}
	else
	{
		RaycastCache.Remove(Data->PointerID);
	}
	return bFound;
}

// Senders ------------------------------------------------------------------------------------

namespace
{
// Common path of the widget events. It routes the event to the widget, bubbling if asked, and then
// broadcasts it on the user. A dead widget or null data sends nothing, so callers may pass a
// pointer that has since been cleared.
void Send(UVessaUIInputUser* User, UVessaWidget* Widget, UVessaBaseEventData* Data, EVessaUIPointerEventType Type, bool bBubble)
{
	if (!IsAlive(Widget) || !Data)
	{
		return;
	}
	FVessaDispatchGuard Guard(User);
	VessaUIRouting::Route(Widget, Data, Type, bBubble);
	// A handler may destroy the user during the routing, so the user must be checked before it is
	// touched again.
	if (Guard.User.IsValid())
	{
		User->BroadcastInputEvent(Data);
	}
}
}

void UVessaUIInputUser::SendPointerDown(UVessaWidget* W, UVessaPointerEventData* D) { Send(this, W, D, EVessaUIPointerEventType::Down, true); }
void UVessaUIInputUser::SendPointerUp(UVessaWidget* W, UVessaPointerEventData* D) { Send(this, W, D, EVessaUIPointerEventType::Up, true); }
void UVessaUIInputUser::SendPointerClick(UVessaWidget* W, UVessaPointerEventData* D) { Send(this, W, D, EVessaUIPointerEventType::Click, true); }
void UVessaUIInputUser::SendPointerDoubleClick(UVessaWidget* W, UVessaPointerEventData* D) { Send(this, W, D, EVessaUIPointerEventType::DoubleClick, true); }
void UVessaUIInputUser::SendPointerLongPress(UVessaWidget* W, UVessaPointerEventData* D) { Send(this, W, D, EVessaUIPointerEventType::LongPress, true); }
void UVessaUIInputUser::SendPointerBeginDrag(UVessaWidget* W, UVessaPointerEventData* D) { Send(this, W, D, EVessaUIPointerEventType::BeginDrag, true); }
void UVessaUIInputUser::SendPointerDrag(UVessaWidget* W, UVessaPointerEventData* D) { Send(this, W, D, EVessaUIPointerEventType::Drag, true); }
void UVessaUIInputUser::SendPointerEndDrag(UVessaWidget* W, UVessaPointerEventData* D) { Send(this, W, D, EVessaUIPointerEventType::EndDrag, true); }
void UVessaUIInputUser::SendPointerDragDrop(UVessaWidget* W, UVessaPointerEventData* D) { Send(this, W, D, EVessaUIPointerEventType::DragDrop, true); }
void UVessaUIInputUser::SendPointerScroll(UVessaWidget* W, UVessaPointerEventData* D) { Send(this, W, D, EVessaUIPointerEventType::Scroll, true); }
// Select does not bubble, so ancestors of the selected widget do not hear of it.
void UVessaUIInputUser::SendSelectEvent(UVessaWidget* W, UVessaBaseEventData* D) { Send(this, W, D, EVessaUIPointerEventType::Select, false); }
void UVessaUIInputUser::SendPointerPinch(UVessaWidget* W, UVessaGestureEventData* D) { Send(this, W, D, EVessaUIPointerEventType::Pinch, true); }
void UVessaUIInputUser::SendPointerSwipe(UVessaWidget* W, UVessaGestureEventData* D) { Send(this, W, D, EVessaUIPointerEventType::Swipe, true); }

// Counterpart of Send for world actors. The actor and then its components are called, and the
// event climbs to the attach parent as long as no call has returned false. The broadcast at the
// end happens even if no receiver was found.
void UVessaUIInputUser::SendEventToActor(AActor* Actor, UVessaPointerEventData* Data, EVessaUIPointerEventType Type, bool bBubble)
{
	UClass* Interface = VessaUIRouting::InterfaceFor(Type);
	if (!Data || !Interface)
	{
		return;
	}
	FVessaDispatchGuard Guard(this);
	Data->EventType = Type;
	while (IsAlive(Actor))
	{
		if (Actor->GetClass()->ImplementsInterface(Interface) && !VessaUIRouting::CallOn(Actor, Data, Type))
		{
			// A false answer stops the climb but not the present actor: its components still get
			// the event.
			bBubble = false;
		}
		// The loop works on a copy, because a handler may add or remove components of the actor.
		const TArray<TObjectPtr<UActorComponent>> Components = Actor->GetComponents();
		for (UActorComponent* Component : Components)
		{
			if (IsAlive(Component) && Component->GetClass()->ImplementsInterface(Interface) && !VessaUIRouting::CallOn(Component, Data, Type))
			{
				bBubble = false;
			}
		}
		if (!bBubble || !IsAlive(Actor))
		{
			break;
		}
		Actor = Actor->GetAttachParentActor();
	}
	if (Guard.User.IsValid())
	{
		BroadcastInputEvent(Data);
	}
}

// Gives the nearest widget, starting with the given one, that has a component with the interface.
// ProcessPointer uses it to decide what a click belongs to and whether a press leaves the focus
// alone.
UVessaWidget* UVessaUIInputUser::FindHandlerWidget(UVessaWidget* Widget, UClass* InterfaceClass)
{
	for (UVessaWidget* W = Widget; W && IsAlive(W); W = W->GetParent())
	{
		for (UVessaUIBehaviour* Component : W->GetAllComponents())
		{
			if (IsAlive(Component) && Component->GetClass()->ImplementsInterface(InterfaceClass))
			{
				return W;
			}
		}
	}
	return nullptr;
}

// Hover --------------------------------------------------------------------------------------

bool UVessaUIInputUser::NeedsHoverRefresh(const UVessaPointerEventData* Data) const
{
	// Navigation pointers always qualify; others must be listed in MovedPointers. A resting
	// pointer thus does not take the highlight from navigation when widgets move under it.
	return Data->InputType == EVessaUIPointerInputType::Navigation || MovedPointers.Contains(Data->PointerID);
}

// Moves the hover from one widget to another. EnterWidgetStack holds the entered widgets from the
// outermost to the innermost; it is unwound from its end down to the common ancestor and then
// extended to the new widget. Widgets that contain both get neither Exit nor Enter.
void UVessaUIInputUser::UpdateEnterExit(UVessaPointerEventData* Data, UVessaWidget* OldWidget, UVessaWidget* NewWidget)
{
	if (OldWidget == NewWidget || !Data)
	{
		return;
	}
	// The flag is read before it is set below, so a nested call during an Exit does not send
	// further Exits in the same step.
	const bool bSuppress = Data->bPointerExitDelivered;
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	struct FRefreshCursor
	{
		UVessaUIInputUser* User;
		TWeakObjectPtr<UVessaUIInputUser> Weak;
		UVessaPointerEventData* Data;
		// The destructor refreshes the cursor on each way out of the method, including the early
		// returns, as long as the user still exists.
		~FRefreshCursor()
		{
			if (Weak.IsValid())
			{
				User->ApplyHoverCursor(Data);
			}
		}
	} Refresh{this, WeakThis, Data};

	auto EnterChain = [&](UVessaWidget* New, UVessaWidget* Common) {
		// Base marks the end of the part that stays entered. The new widget is appended and its
		// ancestors are inserted at Base one after another: from Root, entering C inside B inside
		// A gives Root C, then Root B C, then Root A B C.
		const int32 Base = Data->EnterWidgetStack.Num();
		Send(this, New, Data, EVessaUIPointerEventType::Enter, false);
		// A widget that died in its own Enter ends the walk: neither it nor its ancestors are
		// entered or recorded.
		if (!WeakThis.IsValid() || !IsAlive(New))
		{
			return;
		}
		if (NeedsHoverRefresh(Data))
		{
			Data->SetHighlightedWidgetForNavigation(New);
		}
		Data->EnterWidgetStack.Add(New);
		for (UVessaWidget* P = New->GetParent(); P && IsAlive(P) && P != Common; P = P->GetParent())
		{
			Send(this, P, Data, EVessaUIPointerEventType::Enter, false);
			if (!WeakThis.IsValid() || !IsAlive(P))
			{
				return;
			}
			// A handler may have shortened the stack, so the position is limited to its present
			// length.
			Data->EnterWidgetStack.Insert(P, FMath::Min(Base, Data->EnterWidgetStack.Num()));
		}
	};

	if (IsAlive(OldWidget) && IsAlive(NewWidget))
	{
		UVessaWidget* Common = nullptr;
		// The first ancestor of the old widget that is also an ancestor of the new one is the
		// nearest common one. It stays null for widgets in separate trees, and then the whole
		// stack is left.
		for (UVessaWidget* A = OldWidget; A && !Common; A = A->GetParent())
		{
			for (UVessaWidget* B = NewWidget; B; B = B->GetParent())
			{
				if (A == B)
				{
					Common = A;
					break;
				}
			}
		}
		Data->bPointerExitDelivered = true;
		for (int32 Index = Data->EnterWidgetStack.Num() - 1; Index >= 0; --Index)
		{
			// Exit handlers can shorten the stack while it is walked, so the index is checked
			// again here and before the removal.
			if (Index >= Data->EnterWidgetStack.Num())
			{
				continue;
			}
			UVessaWidget* Element = Data->EnterWidgetStack[Index].Get();
			if (Element == Common)
			{
				break;
			}
			if (!bSuppress && IsAlive(Element))
			{
				Send(this, Element, Data, EVessaUIPointerEventType::Exit, false);
				if (!WeakThis.IsValid())
				{
					return;
				}
			}
			if (Index < Data->EnterWidgetStack.Num())
			{
				Data->EnterWidgetStack.RemoveAt(Index);
			}
		}
		Data->EnterWidget = NewWidget;
		// When the pointer moves from a child to its parent, the parent is the common ancestor and
		// is already entered, so there is nothing to enter.
		if (Common != NewWidget)
		{
			EnterChain(NewWidget, Common);
		}
		return;
	}
	if (IsAlive(OldWidget) || Data->EnterWidgetStack.Num() > 0)
	{
		Data->bPointerExitDelivered = true;
		for (int32 Index = Data->EnterWidgetStack.Num() - 1; Index >= 0; --Index)
		{
			if (Index >= Data->EnterWidgetStack.Num())
			{
				continue;
			}
			UVessaWidget* Element = Data->EnterWidgetStack[Index].Get();
			if (!bSuppress && IsAlive(Element))
			{
				Send(this, Element, Data, EVessaUIPointerEventType::Exit, false);
				if (!WeakThis.IsValid())
				{
					return;
				}
			}
		}
		Data->EnterWidgetStack.Reset();
		Data->EnterWidget = nullptr;
	}
	if (IsAlive(NewWidget))
	{
		if (Data->EnterWidgetStack.Contains(NewWidget))
		{
			return;
		}
		Data->EnterWidget = NewWidget;
		EnterChain(NewWidget, nullptr);
	}
}

// Sends just the Exit of the actor that was hovered. ProcessPointer sends the Enter of the new one
// later, after the widgets have had their hover events, so the old actor is left before anything
// else is entered.
void UVessaUIInputUser::UpdateHoveredActor(UVessaPointerEventData* Data, AActor* NewActor)
{
	FVessaUIPointerTargets* Targets = PointerTargets.Find(Data->PointerID);
	if (!Targets)
	{
		return;
	}
	AActor* Old = Targets->HoverTarget.Get();
	if (Targets->HoverTarget.IsExplicitlyNull() || Old == NewActor)
	{
		return;
	}
	// The target is cleared before the event, so a handler that looks at the state finds the actor
	// already left.
	Targets->HoverTarget.Reset();
	if (IsAlive(Old))
	{
		SendEventToActor(Old, Data, EVessaUIPointerEventType::Exit, false);
	}
}

// Press, click and drag ----------------------------------------------------------------------

void UVessaUIInputUser::CancelPointerPress(UVessaPointerEventData* Data)
{
	// The press is ended without a click and, for a drag, without a drop: EndDrag comes first,
	// then Up. Without a press from the last step there is nothing to cancel.
	if (!Data || !Data->bWasPressed)
	{
		return;
	}
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	if (Data->bIsDragging)
	{
		Data->bIsDragging = false;
		if (!Data->bEndDragDelivered)
		{
			// The flag is set and the widget cleared before the event goes out, so a handler that
			// cancels again does not cause a second EndDrag.
			Data->bEndDragDelivered = true;
			UVessaWidget* Dragged = Data->DragWidget.Get();
			if (IsAlive(Dragged))
			{
				Data->DragWidget = nullptr;
				SendPointerEndDrag(Dragged, Data);
			}
			else if (UVessaDragDropOperation* Operation = Data->DragOperation.Get())
			{
				Operation->Cancel();
			}
		}
		Data->DragOperation = nullptr;
	}
	if (!WeakThis.IsValid())
	{
		return;
	}
	if (!Data->bPointerUpDelivered)
	{
		Data->bPointerUpDelivered = true;
		UVessaWidget* Pressed = Data->PressWidget.Get();
		if (IsAlive(Pressed))
		{
			Data->PressWidget = nullptr;
			SendPointerUp(Pressed, Data);
		}
		if (WeakThis.IsValid())
		{
			// A press may belong to a world actor instead of a widget. Passing false gives that
			// actor its Up without a Click.
			ReleaseComponentPress(Data, false);
		}
	}
	Data->bPressed = false;
	Data->bWasPressed = false;
}

// Called on release while PressWidget is still set. It compares the release with the press and
// sends a Swipe if the way was long enough and the time short enough. A limit of zero or less
// turns swipes off.
void UVessaUIInputUser::DetectSwipe(UVessaPointerEventData* Data)
{
	if (!Data || Data->InputType == EVessaUIPointerInputType::Navigation || SwipeMinDistance <= 0.f || SwipeMaxDuration <= 0.f)
	{
		return;
	}
	const double Elapsed = Data->ReleaseTime - Data->PressTime;
	const double Dx = Data->PointerPosition.X - Data->PressPointerPosition.X;
	const double Dy = Data->PointerPosition.Y - Data->PressPointerPosition.Y;
	UVessaWidget* Pressed = Data->PressWidget.Get();
	if (Elapsed < 0.0 || Elapsed > SwipeMaxDuration || FMath::Sqrt(Dx * Dx + Dy * Dy) < SwipeMinDistance || !IsAlive(Pressed))
	{
		return;
	}
	UVessaGestureEventData* Gesture = NewObject<UVessaGestureEventData>(this);
	Gesture->GestureType = EVessaUIGestureType::Swipe;
	Gesture->UserIndex = Data->UserIndex;
	Gesture->PointerIDs = {Data->PointerID};
	Gesture->ScreenPosition = FVector2D(Data->PointerPosition.X, Data->PointerPosition.Y);
	Gesture->Widget = Pressed;
	Gesture->SwipeDelta = FVector2D(Dx, Dy);
	Gesture->SwipeDuration = static_cast<float>(Elapsed);
	// The longer axis decides, and a tie counts as horizontal. A movement of 30 by -80 is a swipe
	// Up, since 80 is the larger part and y is negative.
	if (FMath::Abs(Dx) >= FMath::Abs(Dy))
	{
		Gesture->SwipeDirection = Dx >= 0 ? EVessaUINavigationDirection::Right : EVessaUINavigationDirection::Left;
	}
	else
	{
		// Screen y grows downwards.
		Gesture->SwipeDirection = Dy >= 0 ? EVessaUINavigationDirection::Down : EVessaUINavigationDirection::Up;
	}
	SendPointerSwipe(Pressed, Gesture);
}

// Press on a world actor, used when the hit has no live widget. It needs the HoverTarget that
// ProcessPointer set earlier in the step, stores where the press happened, and sends Down or
// DoubleClick.
void UVessaUIInputUser::ProcessComponentPress(UVessaPointerEventData* Data, const FVessaPointerRaycastResult& Result)
{
	FVessaUIPointerTargets* Targets = PointerTargets.Find(Data->PointerID);
	AActor* Hovered = Targets ? Targets->HoverTarget.Get() : nullptr;
	if (!IsAlive(Hovered))
	{
		return;
	}
	Data->WorldPoint = Data->PressWorldPoint = Result.Hit.Location;
	Data->WorldNormal = Data->PressWorldNormal = Result.Hit.Normal;
	Data->PressDistance = Result.Hit.Distance;
	Data->PressRayOrigin = Result.RayOrigin;
	Data->PressRayDirection = Result.RayDirection;
	Data->PressRaycaster = Result.Raycaster.Get();
	UVessaBaseRaycaster* Raycaster = Result.Raycaster.Get();
	USceneComponent* HitComponent = Raycaster ? Cast<USceneComponent>(Raycaster->FindWorldHitComponent(Result.Hit)) : nullptr;
	if (!HitComponent && !Raycaster)
	{
		HitComponent = Hovered->GetRootComponent();
	}
	Data->PressWorldToLocalTransform = HitComponent ? InverseOrIdentity(HitComponent->GetComponentTransform()) : FTransform::Identity;
	Data->bLongPressDelivered = false;
	const double Now = GetPointerClock();
	// A repeat click needs the same actor and button within DoubleClickTime. The null widget and
	// the matching click times make sure that the last click went to this actor and not to a
	// widget, as both kinds share ClickCount and ClickTime.
	const bool bCandidate = Data->ClickCount >= 1 && !Data->LastClickWidget && Targets->LastClickTarget.Get() == Hovered
		&& Data->ClickTime == Targets->LastClickTime && Data->LastClickMouseButtonType == Data->MouseButtonType
		&& DoubleClickTime > 0.f && Now - Data->ClickTime <= DoubleClickTime;
	bool bDoubleClick = false;
	if (!bCandidate || (IsAlive(Raycaster) && !Raycaster->IsPointerWithinDragThreshold(Data)))
	{
		Data->ClickCount = 1;
	}
	else
	{
		++Data->ClickCount;
		// Even counts are double clicks: presses 1, 2, 3, 4 in quick succession send Down,
		// DoubleClick, Down, DoubleClick. For input that is not of the Pointer type the count
		// grows too, but Down is sent.
		bDoubleClick = Data->ClickCount % 2 == 0 && Data->InputType == EVessaUIPointerInputType::Pointer;
	}
	Targets->PressTarget = Hovered;
	SendEventToActor(Hovered, Data, bDoubleClick ? EVessaUIPointerEventType::DoubleClick : EVessaUIPointerEventType::Down, true);
}

// Ends an actor's press with Up, followed by Click if asked. With no pressed actor it does
// nothing, so it can be called after widget presses as well.
void UVessaUIInputUser::ReleaseComponentPress(UVessaPointerEventData* Data, bool bIsClick)
{
	FVessaUIPointerTargets* Targets = PointerTargets.Find(Data->PointerID);
	if (!Targets || Targets->PressTarget.IsExplicitlyNull())
	{
		return;
	}
	AActor* Target = Targets->PressTarget.Get();
	// Clearing the target before the events keeps a nested release from sending Up a second time.
	Targets->PressTarget.Reset();
	if (!IsAlive(Target))
	{
		return;
	}
	if (bIsClick)
	{
		// The history is written before the handlers run. The null widget and the equal times are
		// what ProcessComponentPress later looks for to recognise a second click on an actor.
		Data->LastClickWidget = nullptr;
		Data->LastClickMouseButtonType = Data->MouseButtonType;
		Data->LastClickPressPointerPosition = Data->PressPointerPosition;
		Data->LastClickPressWorldPoint = Data->PressWorldPoint;
		Data->ClickTime = GetPointerClock();
		Targets->LastClickTarget = Target;
		Targets->LastClickTime = Data->ClickTime;
	}
	Data->bPointerUpDelivered = true;
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	SendEventToActor(Target, Data, EVessaUIPointerEventType::Up, true);
	if (bIsClick && WeakThis.IsValid())
	{
		SendEventToActor(Target, Data, EVessaUIPointerEventType::Click, true);
	}
}

// True means that a live actor is pressed, not that a long press was sent; ProcessPointer uses it
// to report the pointer as handled while it is held. The event goes out once per press.
bool UVessaUIInputUser::CheckActorLongPress(UVessaPointerEventData* Data)
{
	FVessaUIPointerTargets* Targets = PointerTargets.Find(Data->PointerID);
	AActor* Pressed = Targets ? Targets->PressTarget.Get() : nullptr;
	if (!IsAlive(Pressed))
	{
		return false;
	}
	if (!Data->bLongPressDelivered && LongPressTime > 0.f && GetPointerClock() - Data->PressTime >= LongPressTime)
	{
		Data->bLongPressDelivered = true;
		SendEventToActor(Pressed, Data, EVessaUIPointerEventType::LongPress, true);
	}
	return true;
}

// Runs one step of a pointer: hover first, then press, hold or release, chosen from bPressed now
// and bWasPressed from the last step. Hover must come first, because the press goes to EnterWidget
// or HoverTarget, which the hover part has just updated.
void UVessaUIInputUser::ProcessPointer(UVessaPointerEventData* Data, bool bHit, const FVessaPointerRaycastResult& Result,
	bool& bOutHandled, FVessaUIHitResult& OutHit)
{
	OutHit = Result.Hit;
	bOutHandled = bHit;
	if (!Data)
	{
		return;
	}
	const TWeakObjectPtr<UVessaUIInputUser> WeakThis(this);
	const TWeakObjectPtr<UVessaPointerEventData> WeakData(Data);
	// Handlers may destroy the user or the event data, so this is tested after events before
	// either is used again.
	auto Gone = [&]() { return !WeakThis.IsValid() || !WeakData.IsValid(); };

	// These three flags cover one step. They are shared with CancelPointerPress, so a handler that
	// cancels the press does not lead to a second Up or EndDrag here.
	Data->bPointerUpDelivered = false;
	Data->bPointerExitDelivered = false;
	Data->bEndDragDelivered = false;
	Data->FaceIndex = Result.Hit.FaceIndex;
	Data->Raycaster = Result.Raycaster.Get();
	Data->HitWidgetIgnoringEnabled = !bHit ? nullptr : (Result.RawWidget.Get() ? Result.RawWidget.Get() : Result.Hit.GetWidget());

	// The world actor under the pointer, when its raycaster's world trace gave this hit.
	AActor* WorldTarget = nullptr;
	UVessaBaseRaycaster* ResultRaycaster = Result.Raycaster.Get();
	if (bHit && IsAlive(ResultRaycaster))
	{
		if (UActorComponent* Component = Cast<UActorComponent>(ResultRaycaster->FindWorldHitComponent(Result.Hit)))
		{
			WorldTarget = Component->GetOwner();
		}
	}
	UpdateHoveredActor(Data, WorldTarget);
	if (Gone())
	{
		return;
	}
	if (bHit)
	{
		Data->WorldPoint = Result.Hit.Location;
		Data->WorldNormal = Result.Hit.Normal;
		UVessaWidget* HitWidget = Result.Hit.GetWidget();
		if (HitWidget != Data->EnterWidget.Get())
		{
			UpdateEnterExit(Data, Data->EnterWidget.Get(), HitWidget);
			if (Gone())
			{
				return;
			}
		}
		if (IsAlive(WorldTarget))
		{
			FVessaUIPointerTargets& Targets = PointerTargets.FindOrAdd(Data->PointerID);
			if (Targets.HoverTarget.Get() != WorldTarget)
			{
				Targets.HoverTarget = WorldTarget;
				SendEventToActor(WorldTarget, Data, EVessaUIPointerEventType::Enter, false);
				if (Gone())
				{
					return;
				}
			}
		}
	}
	else if (IsAlive(Data->EnterWidget.Get()) || Data->EnterWidgetStack.Num() > 0)
	{
		UpdateEnterExit(Data, Data->EnterWidget.Get(), nullptr);
		if (Gone())
		{
			return;
		}
	}

	const double Now = GetPointerClock();
	if (Data->bPressed && !Data->bWasPressed)
	{
		UVessaWidget* Entered = Data->EnterWidget.Get();
		UVessaUIPopupLayer* Popups = UVessaUIPopupLayer::Get(this);
		// Popups see the press first. A press that hits no live widget is passed as null, which is
		// how a press outside the UI reaches them.
		if (Popups && Popups->HandlePointerPress(UserIndex, bHit && IsAlive(Entered) ? Entered : nullptr))
		{
			// A press that closed popups from outside them is used up there.
			Data->PressWidget = nullptr;
		}
		else if (bHit && !IsAlive(Entered))
		{
			ProcessComponentPress(Data, Result);
		}
		else if (bHit)
		{
			Data->WorldPoint = Data->PressWorldPoint = Result.Hit.Location;
			Data->WorldNormal = Data->PressWorldNormal = Result.Hit.Normal;
			Data->PressDistance = Result.Hit.Distance;
			Data->PressRayOrigin = Result.RayOrigin;
			Data->PressRayDirection = Result.RayDirection;
			Data->DragRayOrigin = Result.RayOrigin;
			Data->DragRayDirection = Result.RayDirection;
			Data->PressRaycaster = ResultRaycaster;
			// The inverse is taken at press time, so later points can be turned into the widget's
			// space as it was when the press began, even if the widget moves.
			Data->PressWorldToLocalTransform = InverseOrIdentity(Entered->GetWorldTransform());
			Data->PressWidget = Entered;
			Data->bLongPressDelivered = false;
			const bool bCandidate = Data->ClickCount >= 1 && Data->LastClickWidget.Get() == Entered
				&& Data->LastClickMouseButtonType == Data->MouseButtonType && DoubleClickTime > 0.f
				&& Now - Data->ClickTime <= DoubleClickTime;
			bool bSent = false;
			if (!bCandidate || (IsAlive(ResultRaycaster) && !ResultRaycaster->IsPointerWithinDragThreshold(Data)))
			{
				Data->ClickCount = 1;
			}
			else
			{
				++Data->ClickCount;
				// As for actors, each second quick press is a double click. It replaces Down and
				// leaves the selection as it is.
				if (Data->ClickCount % 2 == 0 && Data->InputType == EVessaUIPointerInputType::Pointer)
				{
					SendPointerDoubleClick(Entered, Data);
					bSent = true;
				}
			}
			if (!bSent)
			{
				UVessaWidget* SelectTarget = FindHandlerWidget(Entered, UVessaPointerSelectDeselectInterface::StaticClass());
				// Pressing outside the selected widget clears the selection. If the nearest widget
				// with a select handler already has the focus, the selection stays.
				if (SelectTarget != FocusedWidget.Get())
				{
					SetSelectComponent(nullptr, Data, CauseForEventData(Data));
				}
				if (!Gone())
				{
					// PressWidget is read again, because the deselection above may have run
					// handlers that cleared it; Send ignores null.
					SendPointerDown(Data->PressWidget.Get(), Data);
				}
			}
		}
	}
	else if (Data->bPressed && Data->bWasPressed)
	{
		if (Data->bIsDragging)
		{
			UVessaWidget* Dragged = Data->DragWidget.Get();
			if (IsAlive(Dragged))
			{
				SendPointerDrag(Dragged, Data);
				OutHit.Distance = Data->PressDistance;
				bOutHandled = true;
			}
			else
			{
				// The dragged widget died during the drag, so nothing can receive an EndDrag, and
				// the operation is cancelled instead.
				Data->bIsDragging = false;
				if (UVessaDragDropOperation* Operation = Data->DragOperation.Get())
				{
					Operation->Cancel();
				}
				Data->DragOperation = nullptr;
			}
		}
		else
		{
			UVessaWidget* Pressed = Data->PressWidget.Get();
			if (Data->InputType == EVessaUIPointerInputType::Navigation && IsAlive(Pressed))
			{
				UVessaWidget* ClickTarget = FindHandlerWidget(Pressed, UVessaPointerClickInterface::StaticClass());
				ClickTarget = ClickTarget ? ClickTarget : Pressed;
				UVessaWidget* Entered = Data->EnterWidget.Get();
				// A navigation pointer that moves off the click target while the key is held ends
				// the press with Up. PressWidget is cleared, so the later release sends no click.
				if (!IsAlive(Entered) || !IsSameOrDescendant(Entered, ClickTarget))
				{
					Data->PressWidget = nullptr;
					if (!Data->bPointerUpDelivered)
					{
						Data->bPointerUpDelivered = true;
						SendPointerUp(Pressed, Data);
						if (Gone())
						{
							return;
						}
					}
					Pressed = nullptr;
				}
			}
			if (IsAlive(Pressed))
			{
				UVessaBaseRaycaster* PressRaycaster = Data->PressRaycaster.Get();
				if (IsAlive(PressRaycaster) && PressRaycaster->ShouldStartDrag(Data))
				{
					// The state is set before BeginDrag so that handlers see a drag in progress.
					// The first Drag event follows in the next step, and a press that has become a
					// drag gets no long press.
					Data->bIsDragging = true;
					Data->DragWidget = Pressed;
					SendPointerBeginDrag(Pressed, Data);
					if (Gone())
					{
						return;
					}
				}
				if (!Data->bIsDragging && !Data->bLongPressDelivered && LongPressTime > 0.f && GetWorld()
					&& Now - Data->PressTime >= LongPressTime)
				{
					Data->bLongPressDelivered = true;
					SendPointerLongPress(Pressed, Data);
					if (Gone())
					{
						return;
					}
				}
				// While a widget is pressed the pointer counts as handled at the distance of the
				// press, even if it now points at nothing.
				OutHit.Distance = Data->PressDistance;
				bOutHandled = true;
			}
			else if (CheckActorLongPress(Data))
			{
				OutHit.Distance = Data->PressDistance;
				bOutHandled = true;
			}
		}
	}
	else if (!Data->bPressed && Data->bWasPressed)
	{
		// This has to come before the branches below, as they clear PressWidget, which the swipe
		// needs.
		DetectSwipe(Data);
		if (Gone())
		{
			return;
		}
		if (Data->bIsDragging)
		{
			Data->bIsDragging = false;
			UVessaWidget* Pressed = Data->PressWidget.Get();
			if (IsAlive(Pressed) && !Data->bPointerUpDelivered)
			{
				// The end of a drag runs Up, then DragDrop on the widget under the pointer, then
				// EndDrag. The drag operation is let go after these, so drop handlers can still
				// read it, and no widget click follows.
				Data->bPointerUpDelivered = true;
				SendPointerUp(Pressed, Data);
				if (Gone())
				{
					return;
				}
			}
			Data->PressWidget = nullptr;
			UVessaWidget* Entered = Data->EnterWidget.Get();
			// No drop is sent when the pointer is over nothing or over the dragged widget itself.
			if (bHit && IsAlive(Entered) && Entered != Data->DragWidget.Get())
			{
				SendPointerDragDrop(Entered, Data);
				if (Gone())
				{
					return;
				}
			}
			UVessaWidget* Dragged = Data->DragWidget.Get();
			if (IsAlive(Dragged))
			{
				if (!Data->bEndDragDelivered)
				{
					Data->bEndDragDelivered = true;
					SendPointerEndDrag(Dragged, Data);
					if (Gone())
					{
						return;
					}
				}
				Data->DragWidget = nullptr;
			}
			else if (UVessaDragDropOperation* Operation = Data->DragOperation.Get())
			{
				Operation->Cancel();
			}
			Data->DragOperation = nullptr;
		}
		else if (UVessaWidget* Pressed = Data->PressWidget.Get(); IsAlive(Pressed))
		{
			if (!Data->bPointerUpDelivered)
			{
				Data->bPointerUpDelivered = true;
				SendPointerUp(Pressed, Data);
				if (Gone())
				{
					return;
				}
			}
			// The Up handler may have cleared or changed the press, so it is read again before a
			// click is considered.
			Pressed = Data->PressWidget.Get();
			UVessaWidget* Entered = Data->EnterWidget.Get();
			if (IsAlive(Pressed) && IsAlive(Entered))
			{
				UVessaWidget* ClickTarget = FindHandlerWidget(Pressed, UVessaPointerClickInterface::StaticClass());
				ClickTarget = ClickTarget ? ClickTarget : Pressed;
				// A click needs the pointer to be within the widget that handles clicks, not on
				// the exact widget pressed. Pressing a button's icon and releasing on its label
				// still clicks the button.
				if (IsSameOrDescendant(Entered, ClickTarget))
				{
					// The click is noted before it is sent, so the next press can be counted even
					// if a handler ends this step early.
					Data->LastClickWidget = Pressed;
					Data->LastClickMouseButtonType = Data->MouseButtonType;
					Data->LastClickPressPointerPosition = Data->PressPointerPosition;
					Data->LastClickPressWorldPoint = Data->PressWorldPoint;
					Data->ClickTime = Now;
					SendPointerClick(Pressed, Data);
					if (Gone())
					{
						return;
					}
				}
			}
			Data->PressWidget = nullptr;
		}
		FVessaUIPointerTargets* Targets = PointerTargets.Find(Data->PointerID);
		// For an actor a click means that the actor pressed is still the one hovered; otherwise it
		// gets just Up.
		const bool bIsClick = Targets && Targets->PressTarget.IsValid() && Targets->PressTarget == Targets->HoverTarget;
		ReleaseComponentPress(Data, bIsClick);
		if (Gone())
		{
			return;
		}
	}
	// The next step compares against this value. Leaving it out would make a held button look like
	// a new press each time.
	Data->bWasPressed = Data->bPressed;
}

// Bookkeeping --------------------------------------------------------------------------------

void UVessaUIInputUser::RememberPressRaycaster(UVessaPointerEventData* Data)
{
	// Keeps the press raycaster per pointer while the button is down. If it has died during the
	// press, the entry is left as it is; just a release removes it.
	UVessaBaseRaycaster* Raycaster = Data->PressRaycaster.Get();
	if (Data->bPressed && IsAlive(Raycaster))
	{
		PressRaycasters.Add(Data->PointerID, Raycaster);
	}
	else if (!Data->bPressed)
	{
		PressRaycasters.Remove(Data->PointerID);
	}
}

// Stores the pressed widget with its ancestors, nearest first, for as long as the press lasts. The
// chain is taken once per pressed widget and not renewed, so it keeps the parents of that moment
// even if the widget is moved or removed later.
void UVessaUIInputUser::RememberPressedChain(UVessaPointerEventData* Data)
{
	UVessaWidget* Pressed = Data->PressWidget.Get();
	if (!Data->bPressed || !IsAlive(Pressed))
	{
		PressedChains.Remove(Data->PointerID);
		return;
	}
	FVessaPressedChain* Existing = PressedChains.Find(Data->PointerID);
	if (Existing && Existing->Widget.Get() == Pressed)
	{
		return;
	}
	FVessaPressedChain Chain;
	Chain.Widget = Pressed;
	for (UVessaWidget* P = Pressed->GetParent(); P; P = P->GetParent())
	{
		Chain.Ancestors.Add(P);
	}
	PressedChains.Add(Data->PointerID, std::move(Chain));
}

// Copies the click state, both the part in the event data and the actor part in PointerTargets,
// under the pointer's ID. A count of zero removes the entry, so no outdated history remains.
void UVessaUIInputUser::RememberClickHistory(UVessaPointerEventData* Data)
{
	if (Data->ClickCount <= 0)
	{
		ClickHistories.Remove(Data->PointerID);
		return;
	}
	FVessaSavedClickHistory History;
	History.ClickCount = Data->ClickCount;
	History.ClickTime = Data->ClickTime;
	History.LastClickWidget = Data->LastClickWidget.Get();
	History.LastClickMouseButtonType = Data->LastClickMouseButtonType;
	History.LastClickPressPointerPosition = Data->LastClickPressPointerPosition;
	History.LastClickPressWorldPoint = Data->LastClickPressWorldPoint;
	if (const FVessaUIPointerTargets* Targets = PointerTargets.Find(Data->PointerID))
	{
		History.PressTarget = Targets->PressTarget;
		History.LastClickTarget = Targets->LastClickTarget;
		History.LastClickTime = Targets->LastClickTime;
	}
	ClickHistories.Add(Data->PointerID, std::move(History));
}

// Click, double click and long press times come from this one clock, so the differences between
// them are meaningful.
double UVessaUIInputUser::GetPointerClock() const
{
	return UVessaEventSystem::GetPointerClockSeconds(this);
}
