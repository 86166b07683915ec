// The widget's side of focus, hover and capture, navigation settings, the owning player and
// accessibility announcements. Focus itself lives in the world's input services.
#include "Core/VessaWidget.h"
#include "Core/Components/VessaWidgetNavigation.h"
#include "Core/VessaUIInputServices.h"
#include "Engine/GameInstance.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "TimerManager.h"
#include "UserWidget/VessaUserWidget.h"

namespace
{
// The widget may take focus only while it is shown and can be interacted with.
bool PassesFocusableTest(const UVessaWidget* Widget)
{
	return Widget->GetIsFocusable() && Widget->GetRenderVisibleInHierarchy() && Widget->GetInteractableInHierarchy();
}

// Asks about every user the services know, in their order; the first yes answers.
template <typename PredicateType>
bool AnyUser(const UVessaWidget* Widget, PredicateType&& Predicate)
{
	const UVessaUIInputServices* Services = UVessaUIInputServices::Get(Widget);
	if (!Services)
	{
		return false;
	}
	TArray<int32> Users;
	Services->GetUserIndices(Users);
	for (int32 User : Users)
	{
		if (Predicate(*Services, User))
		{
			return true;
		}
	}
	return false;
}
}

// The index is the player's place in the game instance's list of local players, so a second
// split-screen player gets 1. Null, a controller with no local player and a player not in the list
// give 0, which callers cannot tell from the first player.
int32 UVessaWidget::GetLocalPlayerIndex(const APlayerController* PlayerController)
{
	const ULocalPlayer* LocalPlayer = IsValid(PlayerController) ? PlayerController->GetLocalPlayer() : nullptr;
	const UGameInstance* GameInstance = LocalPlayer ? LocalPlayer->GetGameInstance() : nullptr;
	if (!GameInstance)
	{
		return 0;
	}
	const int32 Index = GameInstance->GetLocalPlayers().IndexOfByKey(LocalPlayer);
	return Index == INDEX_NONE ? 0 : Index;
}

// Tries at once and, if that fails, once more on the next tick. A return of false can therefore
// mean that focus still arrives later. There is no second try if bIsFocusable is off, the world is
// missing or being torn down, or the widget is no longer valid.
bool UVessaWidget::SetFocus(int32 UserIndex, int32 PointerId)
{
	if (!bIsFocusable)
	{
		return false;
	}
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	if (PassesFocusableTest(this) && Services && Services->SetFocusedWidgetForPointer(this, UserIndex, PointerId))
	{
		return true;
	}
	UWorld* World = GetWorld();
	if (!World || World->IsTearingDown() || !IsValid(this))
	{
		return false;
	}
	// The request may be honoured once the widget is shown or interactable again, but only if
	// nobody moved that user's focus meanwhile: the token remembers the user's focus as it is now.
	const FVessaUIFocusToken Token = Services ? Services->GetFocusToken(UserIndex) : FVessaUIFocusToken();
	// The timer outlives this call, so the lambda holds the widget weakly and does nothing if it
	// is gone by then.
	const TWeakObjectPtr<UVessaWidget> WeakThis(this);
	World->GetTimerManager().SetTimerForNextTick([WeakThis, UserIndex, PointerId, Token]()
	{
		UVessaWidget* Widget = WeakThis.Get();
		if (!Widget)
		{
			return;
		}
		UVessaUIInputServices* LaterServices = UVessaUIInputServices::Get(Widget);
		if (!LaterServices || !PassesFocusableTest(Widget))
		{
			return;
		}
		// With a record in the token, the user's focus must compare equal to what it was at the
		// request. With none, for instance because there were no services then, the retry goes on
		// only if the user has no focused widget now.
		if (Token.InputRecord.IsValid())
		{
			if (!(LaterServices->GetFocusToken(UserIndex) == Token))
			{
				return;
			}
		}
		else if (LaterServices->GetFocusedWidget(UserIndex) != nullptr)
		{
			return;
		}
		LaterServices->SetFocusedWidgetForPointer(Widget, UserIndex, PointerId);
	});
	return false;
}

bool UVessaWidget::SetKeyboardFocus()
{
	return SetFocus(GetOwningPlayerIndex(), 0);
}

bool UVessaWidget::SetUserFocus(APlayerController* InPlayerController)
{
	return SetFocus(GetLocalPlayerIndex(InPlayerController), 0);
}

void UVessaWidget::ClearFocus(int32 UserIndex, int32 PointerId)
{
	if (UVessaUIInputServices* Services = UVessaUIInputServices::Get(this))
	{
		Services->ClearFocus(this, UserIndex, PointerId);
	}
}

void UVessaWidget::ClearKeyboardFocus()
{
	ClearFocus(GetOwningPlayerIndex(), 0);
}

// Focus is kept per user: PointerId has no effect on the answer.
bool UVessaWidget::HasFocus(int32 UserIndex, int32 PointerId) const
{
	(void)PointerId;
	const UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	return Services && Services->IsFocusedWidget(this, UserIndex);
}

bool UVessaWidget::HasKeyboardFocus() const
{
	return HasFocus(GetOwningPlayerIndex(), 0);
}

bool UVessaWidget::HasUserFocus(APlayerController* InPlayerController) const
{
	return HasFocus(GetLocalPlayerIndex(InPlayerController), 0);
}

bool UVessaWidget::HasAnyUserFocus() const
{
	return AnyUser(this, [this](const UVessaUIInputServices& Services, int32 User) { return Services.IsFocusedWidget(this, User); });
}

// Unlike HasAnyUserFocus, which asks about this exact widget, this asks HasFocusWithin. AnyUser
// stops at the first user for whom it holds, and no services means false.
bool UVessaWidget::HasFocusedDescendants() const
{
	return AnyUser(this, [this](const UVessaUIInputServices& Services, int32 User) { return Services.HasFocusWithin(this, User); });
}

bool UVessaWidget::HasUserFocusedDescendants(APlayerController* InPlayerController) const
{
	const UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	return Services && Services->HasFocusWithin(this, GetLocalPlayerIndex(InPlayerController));
}

bool UVessaWidget::IsHovered() const
{
	const UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	return Services && Services->IsHovered(this, GetOwningPlayerIndex());
}

bool UVessaWidget::HasMouseCapture() const
{
	return HasMouseCaptureByUser(GetOwningPlayerIndex(), -1);
}

bool UVessaWidget::HasMouseCaptureByUser(int32 InUserIndex, int32 InPointerIndex) const
{
	const UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	return Services && Services->IsPressed(this, InUserIndex, InPointerIndex);
}

void UVessaWidget::SetIsFocusable(bool Value)
{
	if (Value == bIsFocusable)
	{
		return;
	}
	// The flag changes before focus is cleared, so a listener that answers the loss by calling
	// SetFocus on this widget is refused.
	bIsFocusable = Value;
	// Only the first user's keyboard focus is dropped here; a widget that stops being visible
	// or interactable loses every user's focus through the in-hierarchy state refresh.
	if (!Value)
	{
		if (UVessaUIInputServices* Services = UVessaUIInputServices::Get(this))
		{
			Services->ClearFocus(this, 0, 0);
		}
	}
}

// The widget itself counts, so the result is the nearest restricting widget from here up to the
// root, or null if there is none.
UVessaWidget* UVessaWidget::GetRestrictNavigationAreaWidget() const
{
	const UVessaWidget* Current = this;
	while (Current)
	{
		if (Current->bRestrictNavigationArea)
		{
			return const_cast<UVessaWidget*>(Current);
		}
		// A parent link that no longer leads to a live widget ends the walk as the root does.
		Current = Current->Parent.Get();
	}
	return nullptr;
}

UVessaWidgetNavigation* UVessaWidget::GetNavigation() const
{
	return GetComponent<UVessaWidgetNavigation>();
}

// A new one goes through AddComponentInternal, so it is registered and activated to match the
// widget's lifecycle state and sends the component event. Later calls find and return it.
UVessaWidgetNavigation* UVessaWidget::GetOrCreateNavigation()
{
	if (UVessaWidgetNavigation* Existing = GetNavigation())
	{
		return Existing;
	}
	return Cast<UVessaWidgetNavigation>(AddComponentInternal(UVessaWidgetNavigation::StaticClass(), nullptr));
}

// The search starts at the parent, so a user widget does not answer for itself here. The nearest
// user widget above decides, even if its answer is null; the world's first player controller is
// used only when there is none above.
APlayerController* UVessaWidget::GetOwningPlayer() const
{
	for (const UVessaWidget* Ancestor = Parent.Get(); Ancestor; Ancestor = Ancestor->Parent.Get())
	{
		if (const UVessaUserWidget* UserWidget = Cast<UVessaUserWidget>(Ancestor))
		{
			return UserWidget->GetOwningPlayer();
		}
	}
	const UWorld* World = GetWorld();
	return World ? World->GetFirstPlayerController() : nullptr;
}

ULocalPlayer* UVessaWidget::GetOwningLocalPlayer() const
{
	APlayerController* Player = GetOwningPlayer();
	return IsValid(Player) ? Player->GetLocalPlayer() : nullptr;
}

int32 UVessaWidget::GetOwningPlayerIndex() const
{
	return GetLocalPlayerIndex(GetOwningPlayer());
}

UGameInstance* UVessaWidget::GetGameInstance() const
{
	const UWorld* World = GetWorld();
	return World ? World->GetGameInstance() : nullptr;
}

void UVessaWidget::BroadcastFocusLost(int32 UserIndex, int32 PointerId)
{
	OnFocusLost.Broadcast(UserIndex, PointerId);
}

// Listeners run first, and the announcement then uses the texts as they left them. The empty text
// makes AnnounceAccessibleText choose the widget's own wording.
void UVessaWidget::BroadcastFocusReceived(int32 UserIndex, int32 PointerId)
{
	OnFocusReceived.Broadcast(UserIndex, PointerId);
	if (AccessibleBehavior != EVessaAccessibleBehavior::NotAccessible && FSlateApplication::IsInitialized())
	{
		AnnounceAccessibleText(FText::GetEmpty());
	}
}

// Takes the first text that is not empty: the given one, then the summary or the accessible text
// depending on the behaviour, then DisplayName. In summary mode an empty summary goes straight to
// DisplayName, and AccessibleText is not tried. With nothing to say, no announcement is made.
void UVessaWidget::AnnounceAccessibleText(const FText& Announcement)
{
	if (!FSlateApplication::IsInitialized())
	{
		return;
	}
	FString Spoken = Announcement.ToString();
	if (Spoken.IsEmpty())
	{
		Spoken = (AccessibleBehavior == EVessaAccessibleBehavior::Summary ? AccessibleSummaryText : AccessibleText).ToString();
	}
	if (Spoken.IsEmpty())
	{
		Spoken = DisplayName;
	}
	if (Spoken.IsEmpty())
	{
		return;
	}
	FSlateApplication::Get().GetAccessibleMessageHandler().MakeAccessibleAnnouncement(Spoken);
}
