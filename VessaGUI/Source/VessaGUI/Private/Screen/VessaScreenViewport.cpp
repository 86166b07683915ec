// Widgets put on a player's screen the way a widget is added to the viewport: registered pages
// under generated names that never enter the page stack.
#include "GameFramework/PlayerController.h"
#include "Screen/VessaScreenUISubsystem.h"

// A widget that is already a registered page is moved and activated under its own name; any other
// is registered under a generated one. Screen roots are refused, since a root can't be placed on a
// root.
void UVessaScreenUISubsystem::AddToViewport(UVessaWidget* InRoot, int32 InSortOrder)
{
	if (!IsLiveWidgetOfWorld(InRoot) || IsScreenRoot(InRoot))
	{
		return;
	}
	const FName Registered = FindPageNameOfWidget(InRoot);
	if (!Registered.IsNone())
	{
		const int32 PlayerIndex = ResolvePlayerIndexForWidget(InRoot);
		FVessaUIScreenPage* Page = Pages.Find(Registered);
		Page->PlayerIndex = PlayerIndex;
		// The flag is copied out and the page looked up again after placement, because placing the
		// widget may change Pages and leave the pointer stale.
		const bool bCustomPlacement = Page->bCustomPlacement;
		PlaceOnScreenRoot(InRoot, InSortOrder, PlayerIndex, bCustomPlacement);
		if (FVessaUIScreenPage* Placed = Pages.Find(Registered))
		{
			Placed->SortOrder = InSortOrder;
		}
		SetPageActive(Registered, true);
		return;
	}
	FName Name;
	// The counter moves on past names already taken.
	do
	{
		Name = FName(*FString::Printf(TEXT("__Viewport_%d"), ViewportNameCounter++));
	} while (Pages.Contains(Name));
	const int32 PlayerIndex = ResolvePlayerIndexForWidget(InRoot);
	// Read before registration, so RefreshStack receives the top page as it was.
	const FName PreviousTop = GetTopPageName(PlayerIndex);
	RegisterPageInternal(Name, InRoot, InSortOrder, EVessaUIScreenPageCachePolicy::DestroyOnPop, TSoftClassPtr<UVessaUserWidget>(), true, PlayerIndex);
	RefreshStack(PlayerIndex, PreviousTop);
}

void UVessaScreenUISubsystem::AddToPlayerScreen(UVessaWidget* InRoot, APlayerController* InOwningPlayer, int32 InSortOrder)
{
	if (UVessaUserWidget* User = Cast<UVessaUserWidget>(InRoot))
	{
		// The owner has to be set first: AddToViewport picks the screen by walking up from the
		// widget, and the stored owner is what it finds there.
		User->SetOwningPlayer(InOwningPlayer);
		AddToViewport(InRoot, InSortOrder);
		return;
	}
	AddToViewport(InRoot, InSortOrder);
	if (!IsLiveWidgetOfWorld(InRoot))
	{
		return;
	}
	FVessaUIScreenPage* Page = Pages.Find(FindPageNameOfWidget(InRoot));
	if (!Page)
	{
		return;
	}
	// Other widgets store no owner, so they are added first and then moved to the requested
	// player's root.
	Page->PlayerIndex = ResolvePlayerIndex(InOwningPlayer);
	const FVessaUIScreenPage Placed = *Page;
	PlaceOnScreenRoot(InRoot, Placed.SortOrder, Placed.PlayerIndex, Placed.bCustomPlacement);
}

UVessaUserWidget* UVessaScreenUISubsystem::CreateWidgetOnScreen(TSubclassOf<UVessaUserWidget> InWidgetClass, int32 InSortOrder,
	APlayerController* InOwningPlayer)
{
	UClass* Class = InWidgetClass.Get();
	if (!IsValid(Class))
	{
		return nullptr;
	}
	int32 PlayerIndex = 0;
	UVessaUserWidget* Widget = CreatePageWidget(Class, InOwningPlayer, PlayerIndex);
	if (!Widget)
	{
		return nullptr;
	}
	AddToViewport(Widget, InSortOrder);
	return Widget;
}

// Removes pages registered under their own name too, not just generated ones.
void UVessaScreenUISubsystem::RemoveFromViewport(UVessaWidget* InRoot)
{
	const FName Name = FindPageNameOfWidget(InRoot);
	if (!Name.IsNone())
	{
		RemoveUI(Name);
	}
}

bool UVessaScreenUISubsystem::IsInViewport(UVessaWidget* InRoot) const
{
	return IsLiveWidgetOfWorld(InRoot) && !FindPageNameOfWidget(InRoot).IsNone();
}
