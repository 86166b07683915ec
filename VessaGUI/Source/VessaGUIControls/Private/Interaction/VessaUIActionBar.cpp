/*
 * Shows a user's current action bindings as a row of entry widgets whose buttons run the action.
 * Subscribe listens for changed bindings, input device and gamepad model, and each of these leads
 * to Rebuild, which destroys the old entries and creates new ones. RebuildGeneration lets a pass
 * notice that another one has overtaken it while it was creating entries. Disabling or
 * unregistering drops both subscriptions and entries.
 */
#include "Interaction/VessaUIActionBar.h"

#include "Components/UIButton.h"
#include "Core/VessaGUISettings.h"
#include "Core/VessaWidget.h"
#include "Interaction/VessaUIActionBarEntry.h"
#include "VessaEventSystem.h"
#include "VessaUIInputSubsystem.h"
#include "VessaUIInputUser.h"

namespace VessaUIActionBarLocal
{
// The widget itself first, then its descendants in sibling order.
UUIButton* FindButtonDepthFirst(UVessaWidget* Widget)
{
	// The stack hands out the last item first, so children are pushed in reverse. For children A
	// and B, A and all its descendants are visited before B.
	TArray<UVessaWidget*> Stack;
	Stack.Add(Widget);
	while (Stack.Num() > 0)
	{
		UVessaWidget* Current = Stack.Pop();
		if (!IsValid(Current))
		{
			continue;
		}
		if (UUIButton* Button = Current->GetComponent<UUIButton>(); IsValid(Button))
		{
			return Button;
		}
		const TArray<UVessaWidget*> Children = Current->GetChildren();
		for (int32 Index = Children.Num() - 1; Index >= 0; --Index)
		{
			Stack.Add(Children[Index]);
		}
	}
	return nullptr;
}

// Gamepad users get the first gamepad key; keyboard and touch users the first key that is
// neither gamepad nor touch.
FKey PickTabKey(const TArray<FKey>& Keys, bool bGamepad)
{
	for (const FKey& Key : Keys)
	{
		if (Key.IsValid() && Key.IsGamepadKey() == bGamepad && !Key.IsTouch())
		{
			return Key;
		}
	}
	return FKey();
}
}

UVessaUIActionBar::UVessaUIActionBar()
{
	bStartWithTickEnabled = false;
	SkipNativeTick(StaticClass());
	SkipNativeTransformNotify(StaticClass());
}

void UVessaUIActionBar::OnEnable()
{
	Super::OnEnable();
	Subscribe();
	Rebuild();
}

void UVessaUIActionBar::OnDisable()
{
	DropSubscriptions();
	DestroySpawnedEntries();
	Super::OnDisable();
}

void UVessaUIActionBar::OnUnregister()
{
	// Repeats the clean-up of OnDisable; if that has already run, there is nothing left to remove
	// or destroy.
	DropSubscriptions();
	DestroySpawnedEntries();
	Super::OnUnregister();
}

TArray<UVessaWidget*> UVessaUIActionBar::GetEntryWidgets() const
{
	TArray<UVessaWidget*> Out;
	Out.Reserve(EntryWidgets.Num());
	for (UVessaWidget* Entry : EntryWidgets)
	{
		Out.Add(Entry);
	}
	return Out;
}

// A negative UserIndex stands for the player who owns the widget, or user 0 without a valid
// widget.
int32 UVessaUIActionBar::GetUserIndex() const
{
	if (UserIndex >= 0)
	{
		return UserIndex;
	}
	const UVessaWidget* Widget = GetWidget();
	return IsValid(Widget) ? Widget->GetOwningPlayerIndex() : 0;
}

void UVessaUIActionBar::SetUserIndex(int32 Value)
{
	if (Value == UserIndex)
	{
		return;
	}
	DropSubscriptions();
	UserIndex = Value;
	// Must follow the assignment, because the event system to listen to is looked up by the new
	// index.
	Subscribe();
	Rebuild();
}

void UVessaUIActionBar::Subscribe()
{
	DropSubscriptions();
	if (UVessaUIActionRouter* Router = UVessaUIActionRouter::Get(this))
	{
		SubscribedRouter = Router;
		BindingsChangedHandle = Router->OnBindingsChanged.AddWeakLambda(this, [this](int32 InUserIndex) { HandleBindingsChanged(InUserIndex); });
	}
	UVessaEventSystem* EventSystem = UVessaEventSystem::GetVessaEventSystemInstance(this, GetUserIndex());
	if (!IsValid(EventSystem))
	{
		return;
	}
	SubscribedEventSystem = EventSystem;
	// Remembered so that DropSubscriptions can take the handles off this same user, even if the
	// event system has another one by then.
	SubscribedInputUser = EventSystem->GetInputUser();
	InputDeviceChangedHandle = EventSystem->GetNativeInputDeviceChangedEvent().AddWeakLambda(this, [this](EVessaUIInputDevice) { Rebuild(); });
	GamepadModelChangedHandle = EventSystem->GetNativeGamepadModelChangedEvent().AddWeakLambda(this, [this](EVessaUIGamepadModel) { Rebuild(); });
}

void UVessaUIActionBar::DropSubscriptions()
{
	if (UVessaUIActionRouter* Router = SubscribedRouter.Get())
	{
		Router->OnBindingsChanged.Remove(BindingsChangedHandle);
	}
	// IsExplicitlyNull tells a user that was never recorded from one that has since been
	// destroyed. Only when none was recorded are the handles removed through the event system.
	if (UVessaUIInputUser* User = SubscribedInputUser.Get())
	{
		User->NativeInputDeviceChangedEvent.Remove(InputDeviceChangedHandle);
		User->NativeGamepadModelChangedEvent.Remove(GamepadModelChangedHandle);
	}
	else if (UVessaEventSystem* EventSystem = SubscribedEventSystem.Get(); EventSystem && SubscribedInputUser.IsExplicitlyNull())
	{
		EventSystem->GetNativeInputDeviceChangedEvent().Remove(InputDeviceChangedHandle);
		EventSystem->GetNativeGamepadModelChangedEvent().Remove(GamepadModelChangedHandle);
	}
	SubscribedRouter = nullptr;
	SubscribedEventSystem = nullptr;
	SubscribedInputUser = nullptr;
	BindingsChangedHandle.Reset();
	InputDeviceChangedHandle.Reset();
	GamepadModelChangedHandle.Reset();
}

void UVessaUIActionBar::HandleBindingsChanged(int32 InUserIndex)
{
	if (InUserIndex == GetUserIndex())
	{
		Rebuild();
	}
}

void UVessaUIActionBar::DestroySpawnedEntries()
{
	// Tells a Rebuild that is still in its loop that its entries are out of date.
	++RebuildGeneration;
	// The lists are emptied before anything is destroyed, so a call that comes back here from
	// DestroyWidget finds nothing to destroy twice.
	const TArray<TObjectPtr<UVessaWidget>> Spawned = SpawnedEntries;
	SpawnedEntries.Reset();
	EntryWidgets.Reset();
	for (UVessaWidget* Entry : Spawned)
	{
		if (IsValid(Entry))
		{
			Entry->DestroyWidget();
		}
	}
}

void UVessaUIActionBar::AppendTabPrompts(int32 InUserIndex, TArray<FVessaUIActionBinding>& InOutPrompts) const
{
	const UVessaUIInputSubsystem* Input = UVessaUIInputSubsystem::Get(this);
	const UVessaUIInputUser* User = Input ? Input->FindInputUser(InUserIndex) : nullptr;
	// Tab prompts appear only while the user has a tab target to switch.
	if (!User || !User->FindTabSwitchTarget())
	{
		return;
	}
	const bool bGamepad = User->GetCurrentInputDevice() == EVessaUIInputDevice::Gamepad;
	const UVessaGUISettings* Settings = UVessaGUISettings::Get();
	const FKey Previous = VessaUIActionBarLocal::PickTabKey(Settings->PreviousTabKeys, bGamepad);
	if (Previous.IsValid())
	{
		// The handle stays at its default, since this prompt only names a key.
		FVessaUIActionBinding& Prompt = InOutPrompts.AddDefaulted_GetRef();
		Prompt.Key = Previous;
		Prompt.DisplayName = NSLOCTEXT("VessaUIActionBar", "PreviousTab", "Previous tab");
	}
	const FKey Next = VessaUIActionBarLocal::PickTabKey(Settings->NextTabKeys, bGamepad);
	if (Next.IsValid())
	{
		FVessaUIActionBinding& Prompt = InOutPrompts.AddDefaulted_GetRef();
		Prompt.Key = Next;
		Prompt.DisplayName = NSLOCTEXT("VessaUIActionBar", "NextTab", "Next tab");
	}
}

void UVessaUIActionBar::Rebuild()
{
	DestroySpawnedEntries();
	Prompts.Reset();
	UVessaWidget* Widget = GetWidget();
	UVessaUIActionRouter* Router = UVessaUIActionRouter::Get(this);
	if (!IsValid(Widget) || !Router)
	{
		return;
	}
	const int32 User = GetUserIndex();
	TArray<FVessaUIActionBinding> List;
	Router->GetDisplayBindings(User, List);
	AppendTabPrompts(User, List);
	// The front is kept, so the router's bindings win over the tab prompts.
	const int32 Limit = FMath::Max(MaxEntries, 1);
	// A limit below 1 counts as 1. With 6 bindings, 2 tab prompts and a limit of 7, the "Next tab"
	// prompt falls away.
	if (List.Num() > Limit)
	{
		List.SetNum(Limit);
	}
	// Stored even if no entry class is set. The loop below walks the local list, because a nested
	// Rebuild replaces Prompts.
	Prompts = List;

	UClass* Class = EntryClass.Get();
	if (!Class || !Class->IsChildOf(UVessaUserWidget::StaticClass()))
	{
		return;
	}
	UWorld* World = GetWorld();
	// Read after DestroySpawnedEntries has raised it. If creating an entry sets off another
	// Rebuild, the number moves on, say from 5 to 6, and this pass stops.
	const int64 Generation = RebuildGeneration;
	const TWeakObjectPtr<UVessaUIActionBar> WeakThis(this);
	for (const FVessaUIActionBinding& Prompt : List)
	{
		UVessaUserWidget* Entry = UVessaUserWidget::CreateWidgetInstance(World, Class, Widget, [&Prompt](UVessaUserWidget* New) {
			if (UVessaUIActionBarEntry* Component = New->GetComponent<UVessaUIActionBarEntry>(); IsValid(Component))
			{
				Component->SetBinding(Prompt);
			}
		});
		// The weak pointer is tested first, since reading RebuildGeneration needs a living bar.
		if (!WeakThis.IsValid() || Generation != RebuildGeneration)
		{
			// A newer pass owns the bar now; this pass's entry would be left over beside its own.
			if (IsValid(Entry))
			{
				Entry->DestroyWidget();
			}
			return;
		}
		if (!IsValid(Entry))
		{
			continue;
		}
		SpawnedEntries.Add(Entry);
		EntryWidgets.Add(Entry);
		// An Id of -1 marks a prompt without an action; it is shown but gets no click handler.
		if (Prompt.Handle.Id == -1)
		{
			continue;
		}
		if (UUIButton* Button = VessaUIActionBarLocal::FindButtonDepthFirst(Entry))
		{
			// Copied into the handler because the list is gone by the time of the click.
			const FVessaUIActionHandle Handle = Prompt.Handle;
			// The router is looked up at click time: the action runs for whoever clicked.
			Button->OnClickNative.AddWeakLambda(Button, [WeakThis, Handle]() {
				UVessaUIActionBar* Bar = WeakThis.Get();
				if (!IsValid(Bar))
				{
					return;
				}
				if (UVessaUIActionRouter* ClickRouter = UVessaUIActionRouter::Get(Bar))
				{
					ClickRouter->ExecuteAction(Handle);
				}
			});
		}
	}
}
