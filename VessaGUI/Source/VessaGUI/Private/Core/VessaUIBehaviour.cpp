/*
 * Drives a UI behaviour through its life on a widget and forwards the widget's events to
 * overridable hooks, whose defaults call script events. Registration binds to the widget's events;
 * activation then runs Awake and OnEnable, and the world's UI manager takes over for Start and
 * ticking. Events that arrive before Awake wait in one slot per kind and are replayed by
 * AwakeComponent. The flags bRegistered, bAwake, bEnabled and bStarted record how far the object
 * has come, and teardown undoes enabling before it undoes waking.
 */
#include "Core/VessaUIBehaviour.h"
#include "Animation/VessaWidgetAnimationComponent.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "UObject/WeakObjectPtr.h"

namespace
{
bool IsScriptClass(const UClass* Class)
{
	return Class && (Cast<UBlueprintGeneratedClass>(Class) != nullptr || !Class->IsNative());
}
}

UVessaUIBehaviour::UVessaUIBehaviour()
{
	UClass* Class = GetClass();
	if (IsScriptClass(Class))
	{
		bBlueprintClass = true;
		// Looked up once here, because Tick would otherwise search for the function on every call.
		bBlueprintTick = IsScriptDeclared(TEXT("ReceiveTick"));
	}
	// Deliver indexes this array by slot, so it needs its full size before any event can arrive.
	PendingEvents.SetNum(SlotCount);
}

bool UVessaUIBehaviour::IsScriptDeclared(const TCHAR* FunctionName) const
{
	// The lookup also finds the native declaration of the event. The class that owns the found
	// function tells the two apart: only an override made in script has a script class as its
	// outer.
	const UFunction* Function = GetClass()->FindFunctionByName(FName(FunctionName));
	return Function && IsScriptClass(Cast<UClass>(Function->GetOuter()));
}

void UVessaUIBehaviour::SkipNativeTick(UClass* Class)
{
	// Applies only when the object's native class is exactly the one named, so a call naming a
	// base class leaves a native subclass ticking.
	if (GetClass()->GetNativeClass() == Class)
	{
		bNativeTickUnneeded = true;
	}
}

// Works like SkipNativeTick. ShouldSubscribeToTransform reads the flag, so it has to be set before
// OnRegister to save the subscription.
void UVessaUIBehaviour::SkipNativeTransformNotify(UClass* Class)
{
	if (GetClass()->GetNativeClass() == Class)
	{
		bNativeTransformNoticeUnneeded = true;
	}
}

void UVessaUIBehaviour::BeginDestroy()
{
	VessaGUI::BumpObjectDeletionEpoch();
	Super::BeginDestroy();
}

void UVessaUIBehaviour::PostDuplicate(bool bDuplicateForPIE)
{
	Super::PostDuplicate(bDuplicateForPIE);
	if (bDuplicateForPIE)
	{
		UVessaUIManagerWorldSubsystem::NoteDuplicatedForPIE(this);
	}
}

UWorld* UVessaUIBehaviour::GetWorld() const
{
	UVessaWidget* Widget = GetWidget();
	return Widget ? Widget->GetWorld() : nullptr;
}

UVessaWidget* UVessaUIBehaviour::GetWidget() const
{
	// A cached widget that is still the direct outer is accepted without a validity check, so
	// callers that need a usable widget test the result with IsValid themselves. Any other cached
	// widget must be valid, or the outer chain is searched again.
	if (CacheWidget && (CacheWidget.Get() == GetOuter() || IsValid(CacheWidget.Get())))
	{
		return CacheWidget;
	}
	CacheWidget = GetTypedOuter<UVessaWidget>();
	return CacheWidget;
}

UVessaUIManagerWorldSubsystem* UVessaUIBehaviour::FindUIManager() const
{
	UVessaWidget* Widget = GetWidget();
	if (Widget)
	{
		if (UVessaUIManagerWorldSubsystem* Manager = Widget->GetUIManager())
		{
			return Manager;
		}
	}
	// Without a widget, or when the widget knows no manager, the lookup goes by this object
	// instead.
	return UVessaUIManagerWorldSubsystem::GetForObject(this);
}

FString UVessaUIBehaviour::GetPathDisplayName() const
{
	UVessaWidget* Widget = GetWidget();
	return (Widget ? Widget->GetPathDisplayName() : FString()) + GetName();
}

void UVessaUIBehaviour::DestroyComponent()
{
	if (UVessaWidget* Widget = GetWidget())
	{
		Widget->RemoveComponent(this);
	}
}

// Subscriptions -----------------------------------------------------------------------------------

template <typename FunctorType>
void UVessaUIBehaviour::Deliver(EPendingSlot Slot, FunctorType&& Call)
{
	if (bAwake)
	{
		Call(this);
		return;
	}
	// Not awake yet: keep only the latest event of this kind, replayed just before Awake.
	TWeakObjectPtr<UVessaUIBehaviour> Weak(this);
	// A newer event replaces the older one and is not merged with it: a width change followed by a
	// height change replays only the height change. The weak pointer turns the replay into a no-op
	// if the behaviour is gone by then.
	PendingEvents[Slot] = [Weak, Call = std::forward<FunctorType>(Call)]()
	{
		if (UVessaUIBehaviour* Self = Weak.Get())
		{
			Call(Self);
		}
	};
}

bool UVessaUIBehaviour::ShouldSubscribeToTransform() const
{
	// A native class that opted out is still subscribed when its script overrides the event.
	return !bNativeTransformNoticeUnneeded || (bBlueprintClass && IsScriptDeclared(TEXT("ReceiveOnTransformChanged")));
}

void UVessaUIBehaviour::OnRegister()
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	// Bound directly and not through Deliver, because this event can itself wake the behaviour.
	Widget->OnActiveInHierarchyChangedEvent.AddWeakLambda(this, [this](bool bActive) { HandleActiveInHierarchyChanged(bActive); });
	if (ShouldSubscribeToTransform())
	{
		Widget->NoteTransformListener();
		VessaBumpChangeCounter();
		Widget->OnTransformChangedEvent.AddWeakLambda(this, [this]() { Deliver(SlotTransform, [](UVessaUIBehaviour* Self) { Self->OnTransformChanged(); }); });
		bSubscribedToTransform = true;
	}
	Widget->OnDimensionsChangedEvent.AddWeakLambda(this, [this](bool P, bool W, bool H)
	{
		Deliver(SlotDimensions, [P, W, H](UVessaUIBehaviour* Self) { Self->OnDimensionsChanged(P, W, H); });
	});
	Widget->OnChildDimensionsChangedEvent.AddWeakLambda(this, [this](UVessaWidget* Child, bool P, bool W, bool H)
	{
		// The replay may come after the child was destroyed; the hook then receives null.
		TWeakObjectPtr<UVessaWidget> WeakChild(Child);
		Deliver(SlotChildDimensions, [WeakChild, P, W, H](UVessaUIBehaviour* Self) { Self->OnChildDimensionsChanged(WeakChild.Get(), P, W, H); });
	});
	Widget->OnAttachmentChangedEvent.AddWeakLambda(this, [this]() { Deliver(SlotAttachment, [](UVessaUIBehaviour* Self) { Self->OnAttachmentChanged(); }); });
	Widget->OnSiblingIndexChangedEvent.AddWeakLambda(this, [this]() { Deliver(SlotSiblingIndex, [](UVessaUIBehaviour* Self) { Self->OnSiblingIndexChanged(); }); });
	Widget->OnInteractableChangedEvent.AddWeakLambda(this, [this](bool bValue)
	{
		Deliver(SlotInteractable, [bValue](UVessaUIBehaviour* Self) { Self->OnInteractableChanged(bValue); });
	});
	Widget->OnRaycastableChangedEvent.AddWeakLambda(this, [this](bool bValue)
	{
		Deliver(SlotRaycastable, [bValue](UVessaUIBehaviour* Self) { Self->OnRaycastableChanged(bValue); });
	});
}

void UVessaUIBehaviour::OnUnregister()
{
	VessaGUI::BumpObjectDeletionEpoch();
	// Reads the cache and not GetWidget(), which could resolve another widget that holds none of
	// these bindings.
	UVessaWidget* Widget = CacheWidget;
	if (IsValid(Widget))
	{
		Widget->OnActiveInHierarchyChangedEvent.RemoveAll(this);
		Widget->OnTransformChangedEvent.RemoveAll(this);
		Widget->OnDimensionsChangedEvent.RemoveAll(this);
		Widget->OnChildDimensionsChangedEvent.RemoveAll(this);
		Widget->OnAttachmentChangedEvent.RemoveAll(this);
		Widget->OnSiblingIndexChangedEvent.RemoveAll(this);
		Widget->OnInteractableChangedEvent.RemoveAll(this);
		Widget->OnRaycastableChangedEvent.RemoveAll(this);
		// The flag now only means "look at the bindings": there may be none left.
		Widget->NoteTransformListener();
		VessaBumpChangeCounter();
	}
	bSubscribedToTransform = false;
	AnimationPlayer = nullptr;
}

void UVessaUIBehaviour::EnsureRegistered()
{
	if (!bRegistered)
	{
		// Set before the call, so a nested EnsureRegistered cannot bind the events twice.
		bRegistered = true;
		OnRegister();
	}
}

void UVessaUIBehaviour::EnsureUnregistered()
{
	if (bRegistered)
	{
		bRegistered = false;
		OnUnregister();
	}
}

// Lifecycle ----------------------------------------------------------------------------------------

void UVessaUIBehaviour::AwakeComponent()
{
	// The queue is moved out and rebuilt before the replay. bAwake is still false here, so an
	// event raised by a replayed call is stored in the new slots and does not alter the array
	// being walked. The replay follows slot order, not the order of arrival.
	TArray<TFunction<void()>> Pending = std::move(PendingEvents);
	PendingEvents.Reset();
	PendingEvents.SetNum(SlotCount);
	for (TFunction<void()>& Call : Pending)
	{
		if (Call)
		{
			Call();
		}
	}
	// Set before Awake, so events raised inside it are delivered at once.
	bAwake = true;
	Awake();
}

void UVessaUIBehaviour::EnableComponent()
{
	bEnabled = true;
	OnEnable();
	UVessaUIManagerWorldSubsystem* Manager = FindUIManager();
	if (!Manager)
	{
		return;
	}
	// Start is still due on the first enable, so the behaviour is queued for it. Once started,
	// later enables go straight to the ticking list, and only if ticking is wanted.
	if (!bStarted)
	{
		UVessaUIManagerWorldSubsystem::AddBehaviourToStart(this);
	}
	else if (bCanExecuteTick && IsTickingEligible())
	{
		Manager->AddTickingBehaviour(this);
	}
}

void UVessaUIBehaviour::DisableComponent()
{
	bEnabled = false;
	OnDisable();
	UVessaUIManagerWorldSubsystem* Manager = FindUIManager();
	if (!Manager)
	{
		return;
	}
	// Mirrors EnableComponent: a behaviour that has not started is withdrawn from the manager, a
	// started one only leaves the ticking list.
	if (!bStarted)
	{
		Manager->RemoveBehaviour(this);
	}
	else if (bCanExecuteTick && IsTickingEligible())
	{
		Manager->RemoveTickingBehaviour(this);
	}
}

void UVessaUIBehaviour::StartComponent()
{
	// Set before Start, so that SetCanExecuteTick called from inside it already reaches the
	// manager.
	bStarted = true;
	Start();
}

void UVessaUIBehaviour::TeardownLifecycle()
{
	// OnDisable comes before OnDestroy, and each runs only if its counterpart did. bStarted stays
	// set, so waking the object again does not queue a second Start.
	if (bEnabled)
	{
		DisableComponent();
	}
	if (bAwake)
	{
		bAwake = false;
		OnDestroy();
	}
}

void UVessaUIBehaviour::ActivateWithWidget()
{
	UVessaWidget* Widget = GetWidget();
	if (!Widget)
	{
		return;
	}
	// Called to fill the AnimationPlayer cache before Awake runs.
	GetAnimationPlayer();
	if (!bAwake)
	{
		AwakeComponent();
	}
	// Waking does not depend on the widget being active, enabling does. An inactive widget leaves
	// the behaviour awake but disabled until HandleActiveInHierarchyChanged reports it active.
	if (Widget->GetWidgetActiveInHierarchy() && !bEnabled)
	{
		// Replaces whatever value the tick flag had, including one set during Awake.
		bCanExecuteTick = bStartWithTickEnabled;
		EnableComponent();
	}
}

void UVessaUIBehaviour::HandleActiveInHierarchyChanged(bool bActive)
{
	if (bAwake)
	{
		if (!bActive && bEnabled)
		{
			DisableComponent();
		}
		else if (bActive && !bEnabled)
		{
			EnableComponent();
		}
		return;
	}
	UVessaWidget* Widget = GetWidget();
	// A behaviour that is not awake is woken here only by activation, and only while its widget
	// has not reached Started.
	if ((Widget && Widget->GetLifecycleState() == EVessaWidgetLifecycleState::Started) || !bActive)
	{
		return;
	}
	AwakeComponent();
	// Tested again because the replayed events or Awake may already have enabled it.
	if (!bEnabled)
	{
		EnableComponent();
	}
}

void UVessaUIBehaviour::SetCanExecuteTick(bool Value)
{
	if (Value == bCanExecuteTick)
	{
		return;
	}
	bCanExecuteTick = Value;
	// Before Start only the flag changes; the ticking list is for started behaviours.
	if (!bStarted || !IsTickingEligible())
	{
		return;
	}
	if (UVessaUIManagerWorldSubsystem* Manager = FindUIManager())
	{
		if (Value)
		{
			Manager->AddTickingBehaviour(this);
		}
		else
		{
			Manager->RemoveTickingBehaviour(this);
		}
	}
}

// Finds the animation component that serves this widget: the cached one if it still holds, then
// the widget's own, then that of the nearest ancestor. The result is null when there is none.
UVessaWidgetAnimationComponent* UVessaUIBehaviour::GetAnimationPlayer()
{
	UVessaWidget* Widget = GetWidget();
	if (!IsValid(Widget))
	{
		AnimationPlayer = nullptr;
		return nullptr;
	}
	if (IsValid(AnimationPlayer.Get()))
	{
		// The cached player counts only while its holder is this widget or an ancestor and still
		// returns that same component. Reparenting or removing the component therefore leads to a
		// new search.
		UVessaWidget* Holder = AnimationPlayer->GetWidget();
		if (IsValid(Holder) && (Holder == Widget || Widget->IsChildOf(Holder))
			&& Holder->GetComponent(UVessaWidgetAnimationComponent::StaticClass()) == AnimationPlayer.Get())
		{
			return static_cast<UVessaWidgetAnimationComponent*>(AnimationPlayer.Get());
		}
	}
	if (UVessaUIBehaviour* Own = Widget->GetComponent(UVessaWidgetAnimationComponent::StaticClass()))
	{
		AnimationPlayer = static_cast<UVessaWidgetAnimationComponent*>(Own);
		return static_cast<UVessaWidgetAnimationComponent*>(Own);
	}
	AnimationPlayer = nullptr;
	// Ends the walk if the parent chain ever loops.
	TSet<const UVessaWidget*> Visited;
	for (UVessaWidget* A = Widget->GetParent(); IsValid(A) && !Visited.Contains(A); A = A->GetParent())
	{
		Visited.Add(A);
		if (UVessaUIBehaviour* Found = A->GetComponent(UVessaWidgetAnimationComponent::StaticClass()))
		{
			AnimationPlayer = static_cast<UVessaWidgetAnimationComponent*>(Found);
			break;
		}
	}
	return static_cast<UVessaWidgetAnimationComponent*>(AnimationPlayer.Get());
}

// Default hooks: the script event, for script classes only --------------------------------------------

void UVessaUIBehaviour::Awake()
{
	// The default hooks call the script event only for script classes, so a purely native
	// behaviour skips the script call. A native override that leaves out the base call also leaves
	// out the script event.
	if (bBlueprintClass)
	{
		ReceiveAwake();
	}
}

void UVessaUIBehaviour::OnEnable()
{
	if (bBlueprintClass)
	{
		ReceiveOnEnable();
	}
}

void UVessaUIBehaviour::Start()
{
	if (bBlueprintClass)
	{
		ReceiveStart();
	}
}

void UVessaUIBehaviour::Tick(float DeltaTime)
{
	if (bBlueprintClass && bBlueprintTick)
	{
		ReceiveTick(DeltaTime);
	}
}

void UVessaUIBehaviour::OnDisable()
{
	if (bBlueprintClass)
	{
		ReceiveOnDisable();
	}
}

void UVessaUIBehaviour::OnDestroy()
{
	if (bBlueprintClass)
	{
		ReceiveOnDestroy();
	}
}

void UVessaUIBehaviour::OnTransformChanged()
{
	// The subscription may exist for native code alone, so the script override is checked again
	// here.
	if (bBlueprintClass && IsScriptDeclared(TEXT("ReceiveOnTransformChanged")))
	{
		ReceiveOnTransformChanged();
	}
}

void UVessaUIBehaviour::OnDimensionsChanged(bool PivotChanged, bool WidthChanged, bool HeightChanged)
{
	if (bBlueprintClass)
	{
		ReceiveOnDimensionsChanged(PivotChanged, WidthChanged, HeightChanged);
	}
}

void UVessaUIBehaviour::OnChildDimensionsChanged(UVessaWidget* Child, bool PivotChanged, bool WidthChanged, bool HeightChanged)
{
	if (bBlueprintClass)
	{
		ReceiveOnChildDimensionsChanged(Child, PivotChanged, WidthChanged, HeightChanged);
	}
}

void UVessaUIBehaviour::OnAttachmentChanged()
{
	if (bBlueprintClass)
	{
		ReceiveOnAttachmentChanged();
	}
}

void UVessaUIBehaviour::OnSiblingIndexChanged()
{
	if (bBlueprintClass)
	{
		ReceiveOnSiblingIndexChanged();
	}
}

void UVessaUIBehaviour::OnInteractableChanged(bool Interactable)
{
	if (bBlueprintClass)
	{
		ReceiveOnInteractableChanged(Interactable);
	}
}

void UVessaUIBehaviour::OnRaycastableChanged(bool Raycastable)
{
	if (bBlueprintClass)
	{
		ReceiveOnRaycastableChanged(Raycastable);
	}
}
