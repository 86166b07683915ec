/*
 * Keeps one action registered with the action router while its widget can take input, and can
 * click that widget through a made-up pointer event. The enable, start, disable, unregister and
 * interactable hooks and both setters go through RegisterWithRouter and UnregisterFromRouter.
 * RegisteredHandle is the state they share: -1 means not registered, so either call can be
 * repeated without a second registration or removal.
 */
#include "VessaUIActionTrigger.h"

#include "Core/VessaWidget.h"
#include "VessaEventSystem.h"
#include "VessaUIActionRouter.h"
#include "VessaUINavigationScope.h"

int32 UVessaUIActionTrigger::GetUserIndex() const
{
	// A negative index leaves the choice to the widget's owning player; without a valid widget the
	// result is 0.
	if (UserIndex >= 0)
	{
		return UserIndex;
	}
	const UVessaWidget* Widget = GetWidget();
	return IsValid(Widget) ? Widget->GetOwningPlayerIndex() : 0;
}

void UVessaUIActionTrigger::SetAction(FDataTableRowHandle InAction)
{
	if (InAction == Action)
	{
		return;
	}
	// The old registration has to go first: RegisterWithRouter returns early while a handle is
	// held, so the new action would not be taken up.
	UnregisterFromRouter();
	Action = InAction;
	if (IsEnabled())
	{
		RegisterWithRouter();
	}
}

void UVessaUIActionTrigger::SetUserIndex(int32 Value)
{
	if (Value == UserIndex)
	{
		return;
	}
	UnregisterFromRouter();
	UserIndex = Value;
	if (IsEnabled())
	{
		RegisterWithRouter();
	}
}

void UVessaUIActionTrigger::RegisterWithRouter()
{
	if (RegisteredHandle != -1 || Action.IsNull())
	{
		return;
	}
	// An inactive or non-interactable widget answers no action until it can take input again.
	const UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget) || !Widget->GetWidgetActiveInHierarchy() || !Widget->GetInteractableInHierarchy())
	{
		return;
	}
	UVessaUIActionRouter* Router = UVessaUIActionRouter::Get(this);
	if (!Router)
	{
		return;
	}
	FVessaUIActionExecutedDelegate Callback;
	// The handler is bound by name, so this string has to change together with the function's
	// name.
	Callback.BindUFunction(this, FName(TEXT("HandleActionExecuted")));
	UVessaUINavigationScope* Scope = bBindGlobally ? nullptr : UVessaUINavigationScope::FindEnclosingScope(this);
	RegisteredHandle = Router->RegisterAction(Scope, Action, Callback, GetUserIndex(), bDisplayInActionBar).Id;
}

void UVessaUIActionTrigger::UnregisterFromRouter()
{
	if (RegisteredHandle == -1)
	{
		return;
	}
	if (UVessaUIActionRouter* Router = UVessaUIActionRouter::Get(this))
	{
		Router->UnregisterAction(FVessaUIActionHandle(RegisteredHandle));
	}
	// The handle is dropped even when no router is found, so a later enable can register again.
	RegisteredHandle = -1;
}

void UVessaUIActionTrigger::OnEnable()
{
	Super::OnEnable();
	RegisterWithRouter();
}

// Enabling can come before the widget's hierarchy is active and interactable (a tree being built
// under an inactive parent); the first start tries again, so such a trigger still answers its action.
void UVessaUIActionTrigger::Start()
{
	Super::Start();
	RegisterWithRouter();
}

void UVessaUIActionTrigger::OnDisable()
{
	UnregisterFromRouter();
	Super::OnDisable();
}

void UVessaUIActionTrigger::OnUnregister()
{
	UnregisterFromRouter();
	Super::OnUnregister();
}

void UVessaUIActionTrigger::OnInteractableChanged(bool Interactable)
{
	Super::OnInteractableChanged(Interactable);
	if (Interactable)
	{
		RegisterWithRouter();
	}
	else
	{
		UnregisterFromRouter();
	}
}

void UVessaUIActionTrigger::TriggerAction()
{
	UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget) || !Widget->GetRenderVisibleInHierarchy() || !Widget->GetInteractableInHierarchy())
	{
		return;
	}
	// One event object serves repeated triggers, so the fields below are written afresh on each
	// call.
	if (!IsValid(SyntheticPointerEvent))
	{
		SyntheticPointerEvent = NewObject<UVessaPointerEventData>(this);
	}
	UVessaPointerEventData* Event = SyntheticPointerEvent;
	Event->PointerID = -1;
	Event->UserIndex = GetUserIndex();
	Event->PressWidget = Widget;
	Event->EnterWidget = Widget;
	Event->PointerPosition = Widget->GetWorldLocation();
	Event->PressPointerPosition = Event->PointerPosition;
	UVessaEventSystem::ExecuteEvent_OnPointerClick(Widget, Event, true);
	ReceiveOnActionTriggered();
}
