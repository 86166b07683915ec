// Pages made from user-widget classes: given directly, or registered by name as soft class
// references and loaded in the background on demand.
#include "Engine/AssetManager.h"
#include "Engine/StreamableManager.h"
#include "GameFramework/PlayerController.h"
#include "Screen/VessaScreenUISubsystem.h"

namespace
{
// Null, a class marked as garbage and a class outside UVessaUserWidget all fail.
bool IsUsablePageClass(const UClass* Class)
{
	return IsValid(Class) && Class->IsChildOf(UVessaUserWidget::StaticClass());
}

// The registered class when it is in memory already, without loading it.
UClass* ResolvePageClass(const TSoftClassPtr<UVessaUserWidget>& PageClass)
{
	// ResolveObject only finds what is in memory. For PushPageAsync null means a load is needed;
	// for OnPageClassLoaded it means the load gave no usable class.
	UClass* Class = Cast<UClass>(PageClass.ToSoftObjectPath().ResolveObject());
	return IsUsablePageClass(Class) ? Class : nullptr;
}

// Compares paths, so nothing is loaded. An unset path matches nothing, so a page registered from a
// bare widget is not reused for a class push.
bool IsSameClass(const TSoftClassPtr<UVessaUserWidget>& PageClass, const UClass* Class)
{
	return !PageClass.IsNull() && Class && PageClass.ToSoftObjectPath() == FSoftObjectPath(Class);
}
}

void UVessaScreenUISubsystem::AnswerCallbacks(const TArray<FVessaUIScreenPageAsyncCallback>& Callbacks, FName InName, UVessaWidget* Page, bool bSuccess)
{
	for (const FVessaUIScreenPageAsyncCallback& Callback : Callbacks)
	{
		Callback.ExecuteIfBound(InName, Page, bSuccess);
	}
}

bool UVessaScreenUISubsystem::RegisterPageClass(FName InName, TSoftClassPtr<UVessaUserWidget> InWidgetClass, EVessaUIScreenPageCachePolicy InCachePolicy)
{
	if (InName.IsNone() || InWidgetClass.IsNull())
	{
		return false;
	}
	const FVessaUIScreenPageClass* Before = PageClasses.Find(InName);
	// Compared before the assignment below, which overwrites the entry Before points to.
	const bool bPathChanged = Before && Before->PageClass != InWidgetClass;
	FVessaUIScreenPageClass& Registration = PageClasses.FindOrAdd(InName);
	Registration.PageClass = InWidgetClass;
	Registration.CachePolicy = InCachePolicy;
	if (bPathChanged)
	{
		// Cancelling answers the waiting callbacks, and one of them may register or unregister
		// this name, hence the fresh look-up.
		CancelPageLoad(InName);
		const FVessaUIScreenPageClass* Now = PageClasses.Find(InName);
		if (!Now || Now->PageClass != InWidgetClass)
		{
			// A callback has already replaced or dropped this registration, and its later choice
			// stands.
			return true;
		}
		const FVessaUIScreenPage* Page = Pages.Find(InName);
		// A page without a class was given as a widget and is left alone.
		if (Page && !Page->PageClass.IsNull() && Page->PageClass != InWidgetClass)
		{
			RemoveUI(InName);
		}
	}
	if (FVessaUIScreenPage* Page = Pages.Find(InName); Page && Page->PageClass == InWidgetClass)
	{
		Page->CachePolicy = InCachePolicy;
	}
	return true;
}

void UVessaScreenUISubsystem::UnregisterPageClass(FName InName, bool bRemoveLoadedPage)
{
	// Removed before the cancel, so a callback that asks for the page again gets a failure instead
	// of starting a new load.
	PageClasses.Remove(InName);
	CancelPageLoad(InName);
	if (bRemoveLoadedPage)
	{
		RemoveUI(InName);
	}
}

TSoftClassPtr<UVessaUserWidget> UVessaScreenUISubsystem::GetPageClass(FName InName) const
{
	const FVessaUIScreenPageClass* Registration = PageClasses.Find(InName);
	return Registration ? Registration->PageClass : TSoftClassPtr<UVessaUserWidget>();
}

TArray<FName> UVessaScreenUISubsystem::GetRegisteredPageNames() const
{
	TArray<FName> Names;
	PageClasses.GetKeys(Names);
	VessaUI::SortNamesByFoldedText(Names);
	return Names;
}

EVessaUIScreenPageState UVessaScreenUISubsystem::GetPageState(FName InName) const
{
	// A pending load wins over any page still held under the name.
	if (PendingPageLoads.Contains(InName))
	{
		return EVessaUIScreenPageState::Loading;
	}
	const FVessaUIScreenPage* Page = Pages.Find(InName);
	if (!Page || !IsLiveWidgetOfWorld(Page->Widget.Get()))
	{
		return EVessaUIScreenPageState::Unloaded;
	}
	// Read from the widget itself, not the stored State, so an active page whose visibility is
	// Hidden answers Inactive.
	return IsPageShowing(Page->Widget.Get()) ? EVessaUIScreenPageState::Active : EVessaUIScreenPageState::Inactive;
}

bool UVessaScreenUISubsystem::CancelPageLoad(FName InName)
{
	FVessaUIScreenPendingLoad Load;
	// The entry leaves the map before any callback runs. A late completion then finds nothing, no
	// callback is answered twice, and a callback may request the same name again.
	if (!PendingPageLoads.RemoveAndCopyValue(InName, Load))
	{
		return false;
	}
	if (Load.Handle.IsValid())
	{
		Load.Handle->CancelHandle();
	}
	AnswerCallbacks(Load.Callbacks, InName, nullptr, false);
	return true;
}

UVessaUserWidget* UVessaScreenUISubsystem::CreatePageWidget(UClass* WidgetClass, APlayerController* OwningPlayer, int32& OutPlayerIndex)
{
	OutPlayerIndex = ResolvePlayerIndex(OwningPlayer);
	UVessaWidget* Root = GetOrCreateScreenRootInternal(OutPlayerIndex);
	if (!Root)
	{
		return nullptr;
	}
	// A player being destroyed still goes into the index look-up above but is not set as owner.
	const bool bOwnerLive = IsValid(OwningPlayer) && !OwningPlayer->IsActorBeingDestroyed();
	// The owner is known before the widget is built, so its construction already sees it.
	return UVessaUserWidget::CreateWidgetInstance(GetWorld(), WidgetClass, Root,
		[OwningPlayer, bOwnerLive](UVessaUserWidget* Made)
		{
			if (bOwnerLive)
			{
				Made->SetOwningPlayer(OwningPlayer);
			}
		});
}

UVessaUserWidget* UVessaScreenUISubsystem::PushWidgetOfClass(FName InName, TSubclassOf<UVessaUserWidget> InWidgetClass,
	EVessaUIScreenPageCachePolicy InCachePolicy, bool bHidePrevious, APlayerController* InOwningPlayer)
{
	UClass* Class = InWidgetClass.Get();
	if (InName.IsNone() || !IsUsablePageClass(Class))
	{
		return nullptr;
	}
	if (const FVessaUIScreenPage* Page = Pages.Find(InName))
	{
		UVessaWidget* Widget = Page->Widget.Get();
		// A live page of the same class is reused and moved to the top; InOwningPlayer is not
		// consulted on this path.
		if (IsSameClass(Page->PageClass, Class) && IsLiveWidgetOfWorld(Widget))
		{
			PushUI(InName, Widget, InCachePolicy, bHidePrevious);
			return Cast<UVessaUserWidget>(Widget);
		}
		RemoveUI(InName);
	}
	int32 PlayerIndex = 0;
	UVessaUserWidget* Widget = CreatePageWidget(Class, InOwningPlayer, PlayerIndex);
	if (!Widget)
	{
		return nullptr;
	}
	// Taken before the page joins the stack, so that RefreshStack can tell whether the top
	// changed.
	const FName PreviousTop = GetTopPageName(PlayerIndex);
	const int32 Depth = GetPlayerStack(PlayerIndex).Num();
	// Registered inactive; RefreshStack shows it once its place is settled. With two pages in the
	// player's stack the order is 1000 + 10 * 2 = 1020.
	RegisterPageInternal(InName, Widget, 1000 + 10 * Depth, InCachePolicy, TSoftClassPtr<UVessaUserWidget>(Class), false, PlayerIndex);
	// Removing first keeps a name in the stack at most once, which PopTopPage relies on.
	UIStack.Remove(InName);
	UIStack.Add(InName);
	// Looked up again because registration broadcasts events whose handlers may remove the page. A
	// new entry starts with bHidePrevious true, so the caller's value is set here.
	if (FVessaUIScreenPage* Page = Pages.Find(InName))
	{
		Page->bHidePrevious = bHidePrevious;
	}
	RefreshStack(PlayerIndex, PreviousTop);
	return Widget;
}

UVessaUserWidget* UVessaScreenUISubsystem::ShowWidgetOfClass(FName InName, TSubclassOf<UVessaUserWidget> InWidgetClass, int32 InSortOrder,
	APlayerController* InOwningPlayer)
{
	UClass* Class = InWidgetClass.Get();
	if (InName.IsNone() || !IsUsablePageClass(Class))
	{
		return nullptr;
	}
	int32 PlayerIndex = 0;
	UVessaUserWidget* Widget = CreatePageWidget(Class, InOwningPlayer, PlayerIndex);
	if (!Widget)
	{
		return nullptr;
	}
	const FName PreviousTop = GetTopPageName(PlayerIndex);
	// The page is activated directly and not added to UIStack, so it keeps InSortOrder and stack
	// pages do not hide it. An earlier page of this name is removed.
	RegisterPageInternal(InName, Widget, InSortOrder, EVessaUIScreenPageCachePolicy::DestroyOnPop, TSoftClassPtr<UVessaUserWidget>(Class), true,
		PlayerIndex);
	RefreshStack(PlayerIndex, PreviousTop);
	return Widget;
}

void UVessaScreenUISubsystem::PushPageAsync(FName InName, FVessaUIScreenPageAsyncCallback OnComplete, bool bHidePrevious)
{
	const FVessaUIScreenPageClass* Registration = InName.IsNone() ? nullptr : PageClasses.Find(InName);
	if (!Registration || Registration->PageClass.IsNull())
	{
		OnComplete.ExecuteIfBound(InName, nullptr, false);
		return;
	}
	if (const FVessaUIScreenPage* Page = Pages.Find(InName); Page && IsLiveWidgetOfWorld(Page->Widget.Get()))
	{
		UVessaWidget* Widget = Page->Widget.Get();
		if (!Page->PageClass.IsNull() && Page->PageClass == Registration->PageClass)
		{
			PushUI(InName, Widget, Registration->CachePolicy, bHidePrevious);
			OnComplete.ExecuteIfBound(InName, Widget, true);
			return;
		}
		RemoveUI(InName);
		// RemoveUI runs handlers that may alter the registry, so the old pointer cannot be used.
		Registration = PageClasses.Find(InName);
		if (!Registration || Registration->PageClass.IsNull())
		{
			OnComplete.ExecuteIfBound(InName, nullptr, false);
			return;
		}
	}
	if (FVessaUIScreenPendingLoad* Pending = PendingPageLoads.Find(InName))
	{
		// Requests for a name already loading share one load: each bound callback is kept, and the
		// last bHidePrevious wins.
		Pending->bHidePrevious = bHidePrevious;
		if (OnComplete.IsBound())
		{
			Pending->Callbacks.Add(OnComplete);
		}
		return;
	}
	// Copies, because handlers run by the push may change or remove the registry entry.
	const TSoftClassPtr<UVessaUserWidget> PageClass = Registration->PageClass;
	const EVessaUIScreenPageCachePolicy CachePolicy = Registration->CachePolicy;
	if (UClass* Loaded = ResolvePageClass(PageClass))
	{
		UVessaUserWidget* Widget = PushWidgetOfClass(InName, Loaded, CachePolicy, bHidePrevious, nullptr);
		OnComplete.ExecuteIfBound(InName, Widget, Widget != nullptr);
		return;
	}
	// Stored before the request, so a completion delivered before RequestAsyncLoad returns would
	// still find it.
	FVessaUIScreenPendingLoad& Pending = PendingPageLoads.FindOrAdd(InName);
	Pending = FVessaUIScreenPendingLoad();
	Pending.bHidePrevious = bHidePrevious;
	if (OnComplete.IsBound())
	{
		Pending.Callbacks.Add(OnComplete);
	}
	// Weak, so a load that outlives the subsystem does nothing.
	const TWeakObjectPtr<UVessaScreenUISubsystem> WeakThis(this);
	TSharedPtr<FStreamableHandle> Handle = UAssetManager::Get().GetStreamableManager().RequestAsyncLoad(PageClass.ToSoftObjectPath(),
		FStreamableDelegate::CreateLambda(
			[WeakThis, InName]()
			{
				if (UVessaScreenUISubsystem* Subsystem = WeakThis.Get())
				{
					Subsystem->OnPageClassLoaded(InName);
				}
			}),
		0, false, false, FString::Printf(TEXT("VessaUI Page %s"), *InName.ToString()));
	if (!Handle.IsValid())
	{
		FVessaUIScreenPendingLoad Failed;
		if (PendingPageLoads.RemoveAndCopyValue(InName, Failed))
		{
			AnswerCallbacks(Failed.Callbacks, InName, nullptr, false);
		}
		return;
	}
	// The entry may be gone by now. The handle is kept for CancelPageLoad.
	if (FVessaUIScreenPendingLoad* Stored = PendingPageLoads.Find(InName))
	{
		Stored->Handle = Handle;
	}
}

void UVessaScreenUISubsystem::OnPageClassLoaded(FName InName)
{
	FVessaUIScreenPendingLoad Load;
	// No entry means the load was cancelled or already answered.
	if (!PendingPageLoads.RemoveAndCopyValue(InName, Load))
	{
		return;
	}
	UVessaUserWidget* Widget = nullptr;
	if (const FVessaUIScreenPageClass* Registration = PageClasses.Find(InName))
	{
		// Read now, not at request time: registering the same path with another policy leaves the
		// load running, and the new policy applies.
		const EVessaUIScreenPageCachePolicy CachePolicy = Registration->CachePolicy;
		if (UClass* Loaded = ResolvePageClass(Registration->PageClass))
		{
			Widget = PushWidgetOfClass(InName, Loaded, CachePolicy, Load.bHidePrevious, nullptr);
		}
	}
	// Runs after the push, so callbacks find the page registered; a null widget reports failure.
	AnswerCallbacks(Load.Callbacks, InName, Widget, Widget != nullptr);
}
