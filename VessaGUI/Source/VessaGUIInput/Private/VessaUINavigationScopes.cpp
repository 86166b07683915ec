/*
 * Decides which navigation scope is active for each user and moves the focus when that changes.
 * The stack is one list shared by the users of a world, and the last live entry of a user is that
 * user's active scope. Pushing a scope remembers the current focus, deactivates the scope below
 * and focuses a target in the new one; removing it runs the way back. Back input goes to text
 * editing, then popups, then the scopes from the top down. The same list answers which widget
 * navigation is confined to.
 */
#include "Core/Components/VessaNavigationSearch.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Engine/World.h"
#include "Library/VessaUIPopupLayer.h"
#include "Misc/App.h"
#include "UISelectable.h"
#include "VessaUIActionRouter.h"
#include "VessaEventSystem.h"
#include "VessaUINavigationScope.h"
#include "VessaUINavigationStack.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"
#include "VessaUINestedSurface.h"

namespace
{
bool IsInside(const UVessaWidget* Widget, const UVessaWidget* Area)
{
	// The area itself counts as inside, not just its children.
	return Widget && Area && (Widget == Area || Widget->IsChildOf(Area));
}

bool IsLiveScope(const UVessaUINavigationScope* Scope)
{
	return IsValid(Scope);
}

UUISelectable* FocusedSelectableOf(const UObject* Context, int32 UserIndex)
{
	const UVessaUIInputServices* Services = UVessaUIInputServices::Get(Context);
	return Services ? UUISelectable::GetSelectableOfWidget(Services->GetFocusedWidget(UserIndex)) : nullptr;
}
}

// Scope -------------------------------------------------------------------------------------------

int32 UVessaUINavigationScope::GetUserIndex() const
{
	// An index set on the scope wins; a negative one means the widget's owning player, or 0
	// without a widget.
	if (UserIndex >= 0)
	{
		return UserIndex;
	}
	const UVessaWidget* Widget = GetWidget();
	return Widget ? Widget->GetOwningPlayerIndex() : 0;
}

void UVessaUINavigationScope::ActivateScope()
{
	if (UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(this))
	{
		Stack->PushScope(this);
	}
}

void UVessaUINavigationScope::DeactivateScope()
{
	if (UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(this))
	{
		Stack->RemoveScope(this);
		return;
	}
	// Without a stack there is nothing to be removed from, but listeners still need the
	// deactivation event.
	RunDeactivationStep();
}

void UVessaUINavigationScope::RunActivationStep()
{
	// Makes the step safe to repeat: pushing an active scope again raises no second event. The
	// flag is set before the events, so a handler that pushes the scope again does not loop.
	if (bIsScopeActive)
	{
		return;
	}
	bIsScopeActive = true;
	ReceiveScopeActivated();
	OnScopeActivated.Broadcast(this);
}

void UVessaUINavigationScope::RunDeactivationStep()
{
	if (!bIsScopeActive)
	{
		return;
	}
	bIsScopeActive = false;
	ReceiveScopeDeactivated();
	OnScopeDeactivated.Broadcast(this);
}

void UVessaUINavigationScope::OnEnable()
{
	Super::OnEnable();
	if (bActivateWhenEnabled)
	{
		ActivateScope();
	}
}

void UVessaUINavigationScope::OnDisable()
{
	// Runs before the base class, so the scope leaves the stack and hands back the focus ahead of
	// the base's own disabling.
	DeactivateScope();
	Super::OnDisable();
}

void UVessaUINavigationScope::OnUnregister()
{
	// Usually a repeat of OnDisable; RemoveScope finds no entry the second time and returns.
	DeactivateScope();
	// Its actions go with it: the action bar would go on showing prompts nobody answers.
	if (UVessaUIActionRouter* Router = UVessaUIActionRouter::Get(this))
	{
		Router->UnregisterScope(this);
	}
	Super::OnUnregister();
}

void UVessaUINavigationScope::RememberFocus(UUISelectable* Selectable)
{
	// Focus outside this scope's widget is ignored, and so is null, which leaves the earlier
	// memory standing.
	if (IsValid(Selectable) && IsInside(Selectable->GetWidget(), GetWidget()))
	{
		RememberedFocus = Selectable;
	}
}

// Tries the remembered selectable if restoring is on, then the desired one, then the first found
// under the scope's widget. The first two must accept navigation at this moment, so a disabled
// button can be passed over for the next choice.
UUISelectable* UVessaUINavigationScope::ResolveFocusTarget() const
{
	auto Navigable = [](UUISelectable* Selectable) {
		return IsValid(Selectable) && IVessaNavigationInterface::Execute_CanNavigateHere(Selectable);
	};
	if (bRestoreLastFocus && Navigable(RememberedFocus.Get()))
	{
		return RememberedFocus.Get();
	}
	if (Navigable(DesiredFocusTarget.Get()))
	{
		return DesiredFocusTarget.Get();
	}
	UVessaWidget* Widget = GetWidget();
	return Widget ? UUISelectable::FindFirstSelectable(const_cast<UVessaUINavigationScope*>(this), Widget) : nullptr;
}

UVessaUINavigationScope* UVessaUINavigationScope::FindEnclosingScope(const UVessaUIBehaviour* Component)
{
	// Starts at the component's own widget and climbs, so the nearest scope wins over outer ones.
	for (UVessaWidget* Widget = Component ? Component->GetWidget() : nullptr; IsValid(Widget); Widget = Widget->GetParent())
	{
		if (UVessaUINavigationScope* Scope = Widget->GetComponent<UVessaUINavigationScope>(); IsValid(Scope))
		{
			return Scope;
		}
	}
	return nullptr;
}

// Stack -------------------------------------------------------------------------------------------

UVessaUINavigationStack* UVessaUINavigationStack::Get(const UObject* WorldContextObject)
{
	if (!IsValid(WorldContextObject))
	{
		return nullptr;
	}
	const UWorld* World = WorldContextObject->GetWorld();
	return World ? Cast<UVessaUINavigationStack>(World->GetSubsystemBase(UVessaUINavigationStack::StaticClass())) : nullptr;
}

// Installed as a plain function: it finds the stack through the widget's world and holds no
// pointer to a stack. The -1 accepts scopes of any user.
UVessaWidget* ResolveScopeNavigationRoot(UVessaWidget* Widget)
{
	const UVessaUINavigationStack* Stack = UVessaUINavigationStack::Get(Widget);
	return Stack ? Stack->GetNavigationRoot(Widget, -1) : nullptr;
}

bool UVessaUINavigationStack::ShouldCreateSubsystem(UObject* Outer) const
{
	return !IsRunningCommandlet() && Super::ShouldCreateSubsystem(Outer);
}

void UVessaUINavigationStack::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	// Brings the UI manager up before this stack registers for its shutdown.
	Collection.InitializeDependency<UVessaUIManagerWorldSubsystem>();
	UVessaUIManagerWorldSubsystem::AddShutdownListener(GetWorld(), this, this);
	VessaNavigation::SetNavigationRootResolver(&ResolveScopeNavigationRoot);
}

void UVessaUINavigationStack::Deinitialize()
{
	TeardownWorldUI();
	Super::Deinitialize();
}

void UVessaUINavigationStack::OnUIManagerTeardown(UWorld* World)
{
	(void)World;
	TeardownWorldUI();
}

void UVessaUINavigationStack::TeardownWorldUI()
{
	if (bTornDown)
	{
		return;
	}
	// The scopes stay as they are; only the stack forgets them.
	Scopes.Reset();
	bTornDown = true;
}

void UVessaUINavigationStack::PruneStaleScopes()
{
	// Entries are weak, so a destroyed scope stays in the list as a dead entry until a push or
	// removal clears it.
	Scopes.RemoveAll([](const TWeakObjectPtr<UVessaUINavigationScope>& Entry) { return !IsLiveScope(Entry.Get()); });
}

UVessaUINavigationScope* UVessaUINavigationStack::GetActiveScope(int32 InUserIndex) const
{
	// Searches from the end. With the scopes A of user 0, B of user 1 and C of user 0, user 0 gets
	// C and user 1 gets B.
	for (int32 Index = Scopes.Num() - 1; Index >= 0; --Index)
	{
		UVessaUINavigationScope* Scope = Scopes[Index].Get();
		if (IsLiveScope(Scope) && Scope->GetUserIndex() == InUserIndex)
		{
			return Scope;
		}
	}
	return nullptr;
}

EVessaUIScopeInputMode UVessaUINavigationStack::GetEffectiveInputMode(int32 InUserIndex) const
{
	if (const UVessaUINavigationScope* Scope = GetActiveScope(InUserIndex))
	{
		return Scope->GetInputMode();
	}
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	return Settings ? Settings->InputModeWithoutScope : EVessaUIScopeInputMode::All;
}

bool UVessaUINavigationStack::FocusSelectable(int32 UserIndex, UUISelectable* Selectable)
{
	UVessaWidget* Widget = IsValid(Selectable) ? Selectable->GetWidget() : nullptr;
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	if (!IsValid(Widget) || !Services)
	{
		return false;
	}
	return Services->SetFocusedWidget(Widget, UserIndex);
}

// Puts a scope on top, or moves it there if it is already listed, and then looks for a focus
// target. A second push of the active scope keeps the recorded focus and raises no event, but does
// choose the focus again; OpenModal relies on this.
void UVessaUINavigationStack::PushScope(UVessaUINavigationScope* Scope)
{
	if (!IsLiveScope(Scope))
	{
		return;
	}
	PruneStaleScopes();
	const int32 User = Scope->GetUserIndex();
	UVessaUINavigationScope* Active = GetActiveScope(User);
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	if (Scope != Active)
	{
		// Read before the old scope's deactivation, whose handlers may move the focus. The flag
		// tells later whether there was a focus at all, even if that widget has died by then.
		UVessaWidget* Focused = Services ? Services->GetFocusedWidget(User) : nullptr;
		Scope->FocusBeforeActivation = Focused;
		Scope->bHadFocusBeforeActivation = IsValid(Focused);
		if (Active)
		{
			// The covered scope stores its focused selectable now, so it can return there when
			// this scope goes.
			Active->RememberFocus(FocusedSelectableOf(this, User));
			Active->RunDeactivationStep();
		}
	}
	// Drops the old entry before adding, so a scope is listed once: pushing A onto A, B gives B,
	// A.
	Scopes.RemoveAll([Scope](const TWeakObjectPtr<UVessaUINavigationScope>& Entry) { return Entry.Get() == Scope; });
	Scopes.Add(Scope);
	Scope->RunActivationStep();

	// Setting the focus can run handlers that destroy the stack or the scope, hence the weak
	// pointers tested further down.
	const TWeakObjectPtr<UVessaUINavigationStack> WeakStack(this);
	const TWeakObjectPtr<UVessaUINavigationScope> WeakScope(Scope);
	if (UUISelectable* Target = Scope->ResolveFocusTarget())
	{
		FocusSelectable(User, Target);
		return;
	}
	// Reached when no navigable target was found. The token shows afterwards whether the focus
	// moved during the next attempt.
	const FVessaUIFocusToken Before = Services ? Services->GetFocusToken(User) : FVessaUIFocusToken();
	// Tries the remembered selectable even though it did not pass the navigation test above.
	if (Scope->GetRestoreLastFocus() && FocusSelectable(User, Scope->GetRememberedFocus()))
	{
		return;
	}
	UVessaUIInputServices* After = UVessaUIInputServices::Get(this);
	if (!WeakStack.IsValid() || !WeakScope.IsValid() || !After)
	{
		return;
	}
	// A changed token means that something else chose a focus meanwhile; that choice stands.
	if (!(After->GetFocusToken(User) == Before))
	{
		return;
	}
	FocusSelectable(User, Scope->GetDesiredFocusTarget());
}

void UVessaUINavigationStack::RemoveScope(UVessaUINavigationScope* Scope)
{
	if (!IsLiveScope(Scope))
	{
		return;
	}
	PruneStaleScopes();
	const int32 User = Scope->GetUserIndex();
	// Has to be read before the removal, after which another scope may be the active one.
	const bool bWasActive = GetActiveScope(User) == Scope;
	const int32 Removed = Scopes.RemoveAll([Scope](const TWeakObjectPtr<UVessaUINavigationScope>& Entry) { return Entry.Get() == Scope; });
	// A scope that is not listed has nothing to undo, which makes repeated calls harmless.
	if (Removed == 0)
	{
		return;
	}
	if (bWasActive)
	{
		// Memory first, since the deactivation event may move the focus.
		Scope->RememberFocus(FocusedSelectableOf(this, User));
		Scope->RunDeactivationStep();
		if (UVessaUINavigationScope* Next = GetActiveScope(User))
		{
			// The next scope is active before the focus goes back, so handlers of the focus change
			// already find it on top.
			Next->RunActivationStep();
		}
		RestoreFocusAfterRemove(Scope);
	}
	else
	{
		Scope->RunDeactivationStep();
	}
	// Cleared last, because the focus restore reads both fields.
	Scope->FocusBeforeActivation.Reset();
	Scope->bHadFocusBeforeActivation = false;
}

// Returns true if the focus went to the widget or moved anywhere else during the attempt, so that
// callers stop trying instead of overriding the newer choice. It also stops them when the input
// services are gone.
bool UVessaUINavigationStack::TryFocusWidget(int32 UserIndex, UVessaWidget* Widget, const UVessaWidget* Excluded)
{
	if (!IsValid(Widget) || IsInside(Widget, Excluded))
	{
		return false;
	}
	const UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(GetWorld());
	// After play has begun each widget up the chain must be started; before that, being awake is
	// enough. One unfit parent rules the widget out.
	const bool bStartedOnly = Manager && Manager->HasBegunPlay();
	for (const UVessaWidget* Current = Widget; Current; Current = Current->GetParent())
	{
		const EVessaWidgetLifecycleState State = Current->GetLifecycleState();
		const bool bUsable = bStartedOnly ? State == EVessaWidgetLifecycleState::Started : Current->IsAwakeOrStarted();
		if (!IsValid(Current) || !bUsable)
		{
			return false;
		}
	}
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	if (!Services)
	{
		return false;
	}
	const FVessaUIFocusToken Before = Services->GetFocusToken(UserIndex);
	const bool bFocused = Services->SetFocusedWidget(Widget, UserIndex);
	UVessaUIInputServices* After = UVessaUIInputServices::Get(this);
	return bFocused || !After || !(After->GetFocusToken(UserIndex) == Before);
}

void UVessaUINavigationStack::RestoreFocusAfterRemove(UVessaUINavigationScope* Removed)
{
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	if (!Services || !IsLiveScope(Removed))
	{
		return;
	}
	const int32 User = Removed->GetUserIndex();
	UVessaWidget* Focused = Services->GetFocusedWidget(User);
	const UVessaWidget* Area = Removed->GetWidget();
	const bool bInside = IsValid(Focused) && IsInside(Focused, Area);
	const bool bLost = !IsValid(Focused) && Removed->bHadFocusBeforeActivation;
	// A focus that sits outside the removed scope is left alone. Restoring is needed if it is
	// still inside, or if it was lost although there was one before the scope came.
	if (!bInside && !bLost)
	{
		return;
	}
	if (UVessaUINavigationScope* Next = GetActiveScope(User))
	{
		UUISelectable* Target = Next->ResolveFocusTarget();
		// The removed scope's widget may still stand, so targets inside it are excluded; otherwise
		// the focus could return to what is being closed.
		if (Target && TryFocusWidget(User, Target->GetWidget(), Area))
		{
			return;
		}
	}
	if (TryFocusWidget(User, Removed->FocusBeforeActivation.Get(), Area))
	{
		return;
	}
	// Nothing took the focus. It is cleared just when it still rests on the same widget inside the
	// removed scope.
	if (bInside && Services->GetFocusedWidget(User) == Focused)
	{
		Services->ClearFocus(Focused, User, 0);
	}
}

bool UVessaUINavigationStack::HandleBack(int32 InUserIndex)
{
	if (UVessaEventSystem* System = UVessaEventSystem::GetVessaEventSystemInstance(this, InUserIndex))
	{
		UVessaUIInputUser* User = System->GetInputUser();
		if (UVessaWidget* Focused = User ? User->GetFocusedWidget() : nullptr; IsValid(Focused))
		{
			for (UVessaUIBehaviour* Component : Focused->GetAllComponents())
			{
				IVessaUITextInputTarget* Text = IsValid(Component) ? Cast<IVessaUITextInputTarget>(Component) : nullptr;
				// Back ends text editing first and does no more, so one press does not also close
				// the dialog around the field.
				if (Text && Text->IsEditingText())
				{
					Text->StopEditingText();
					return true;
				}
			}
		}
	}
	if (UVessaUIPopupLayer* Popups = UVessaUIPopupLayer::Get(this); Popups && Popups->HandleBack(InUserIndex))
	{
		return true;
	}
	// A copy of weak entries, because back handlers may push, remove or destroy scopes during the
	// loop.
	TArray<TWeakObjectPtr<UVessaUINavigationScope>> Candidates;
	for (int32 Index = Scopes.Num() - 1; Index >= 0; --Index)
	{
		UVessaUINavigationScope* Scope = Scopes[Index].Get();
		if (IsLiveScope(Scope) && Scope->GetUserIndex() == InUserIndex)
		{
			Candidates.Add(Scope);
		}
	}
	for (const TWeakObjectPtr<UVessaUINavigationScope>& Entry : Candidates)
	{
		UVessaUINavigationScope* Scope = Entry.Get();
		if (!IsLiveScope(Scope))
		{
			continue;
		}
		if (Scope->HandleBackAction())
		{
			return true;
		}
		// Tested again, since the back action may have destroyed the scope. One that neither
		// handles back nor closes on it passes it to the scope below.
		if (IsLiveScope(Scope) && Scope->GetCloseOnBack())
		{
			Scope->DeactivateScope();
			return true;
		}
	}
	return false;
}

UVessaUINavigationScope* UVessaUINavigationStack::FindConfiningScope(const UVessaWidget* Widget, int32 UserIndex) const
{
	TSet<int32> SeenUsers;
	for (int32 Index = Scopes.Num() - 1; Index >= 0; --Index)
	{
		UVessaUINavigationScope* Scope = Scopes[Index].Get();
		if (!IsLiveScope(Scope))
		{
			continue;
		}
		const int32 Owner = Scope->GetUserIndex();
		if ((UserIndex != -1 && Owner != UserIndex) || SeenUsers.Contains(Owner))
		{
			continue;
		}
		// Noted before the confinement test, so just the top live scope of a user counts: a
		// confining scope beneath one that does not confine has no effect.
		SeenUsers.Add(Owner);
		if (Scope->GetConfineNavigation() && IsInside(Widget, Scope->GetWidget()))
		{
			return Scope;
		}
	}
	return nullptr;
}

UVessaWidget* UVessaUINavigationStack::GetNavigationRoot(const UVessaWidget* Widget, int32 UserIndex) const
{
	if (const UVessaUIPopupLayer* Popups = UVessaUIPopupLayer::Get(this))
	{
		// A popup containing the widget confines navigation ahead of the scopes.
		if (UVessaWidget* Popup = Popups->FindPopupContaining(const_cast<UVessaWidget*>(Widget), UserIndex))
		{
			return Popup;
		}
	}
	const UVessaUINavigationScope* Scope = FindConfiningScope(Widget, UserIndex);
	return Scope ? Scope->GetWidget() : nullptr;
}
