// The widget's own lifecycle (None, Awake, Started, Destroyed) and the destruction of a subtree.
#include "Layout/VessaPanelLayoutBase.h"
#include "Core/VessaChangeStamps.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaObjectDeletionEpoch.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Components/ActorComponent.h"

namespace
{
bool IsBeingDestroyed(const UObject* Object)
{
	return Object->HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed);
}

bool IsUsable(const UObject* Object)
{
	return Object && !IsBeingDestroyed(Object) && !Object->IsUnreachable();
}
}

void UVessaWidget::Awake()
{
	VessaGUI::NoteInheritedChange(this);
	if (LifecycleState != EVessaWidgetLifecycleState::None)
	{
		return;
	}
	LifecycleState = EVessaWidgetLifecycleState::Awake;
	UpdateHasRenderTransform();
	UpdatePerspectiveInHierarchy();
	UpdateShearInHierarchy();

	bool bCreatedSlot = false;
	UVessaWidget* P = GetLiveParent();
	if (P && IsValid(P->LayoutContainer) && P->LayoutContainer->IsA<UVessaPanelLayoutBase>())
	{
		if (IsValid(PanelSlot))
		{
			PanelSlot->CaptureAuthoredLayout(false);
		}
		else
		{
			bCreatedSlot = P->EnsureChildPanelSlot(this, false);
		}
	}
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(this))
	{
		OwningUIManager = Manager;
		Manager->RegisterWidget(this);
	}
	SetRootWidget(nullptr);
	if (!P)
	{
		UpdateActiveInHierarchy();
		UpdateVisibleInHierarchy();
		UpdateRaycastableInHierarchy();
		UpdateInteractableInHierarchy();
	}
	if (IsValid(LayoutContainer))
	{
		LayoutContainer->Attach();
	}
	if (IsValid(LayoutSelf))
	{
		LayoutSelf->Attach();
	}
	if (IsValid(PanelSlot) && !bCreatedSlot)
	{
		PanelSlot->Attach();
	}
	if (IsValid(Visual))
	{
		Visual->Attach();
		if (UVessaCanvas* Canvas = RenderCanvas.Get())
		{
			Canvas->RegisterWidgetDataRow(Visual);
		}
	}
	for (int32 Index = Components.Num() - 1; Index >= 0; --Index)
	{
		if (!Components[Index])
		{
			Components.RemoveAt(Index);
		}
	}
	const TArray<TObjectPtr<UVessaUIBehaviour>> Snapshot = Components;
	for (UVessaUIBehaviour* Component : Snapshot)
	{
		if (IsValid(Component) && Components.Contains(Component) && !Component->IsRegistered())
		{
			Component->EnsureRegistered();
		}
	}
}

void UVessaWidget::Start()
{
	VessaGUI::NoteInheritedChange(this);
	if (LifecycleState != EVessaWidgetLifecycleState::Awake)
	{
		return;
	}
	LifecycleState = EVessaWidgetLifecycleState::Started;
	const TArray<TObjectPtr<UVessaUIBehaviour>> Snapshot = Components;
	for (UVessaUIBehaviour* Component : Snapshot)
	{
		if (IsValid(Component) && Components.Contains(Component) && Component->GetWidget())
		{
			Component->ActivateWithWidget();
		}
	}
	UVessaWidgetSubObjectBehaviour* SubObjects[] = {LayoutContainer, LayoutSelf, PanelSlot, Visual};
	for (UVessaWidgetSubObjectBehaviour* SubObject : SubObjects)
	{
		if (IsValid(SubObject))
		{
			SubObject->OnWidgetStarted();
		}
	}
}

void UVessaWidget::Stop()
{
	VessaGUI::NoteInheritedChange(this);
	if (LifecycleState != EVessaWidgetLifecycleState::Started)
	{
		return;
	}
	LifecycleState = EVessaWidgetLifecycleState::Awake;
	const TArray<TObjectPtr<UVessaUIBehaviour>> Snapshot = Components;
	for (UVessaUIBehaviour* Component : Snapshot)
	{
		if (IsValid(Component) && Components.Contains(Component))
		{
			Component->TeardownLifecycle();
		}
	}
	UVessaWidgetSubObjectBehaviour* SubObjects[] = {LayoutContainer, LayoutSelf, PanelSlot, Visual};
	for (UVessaWidgetSubObjectBehaviour* SubObject : SubObjects)
	{
		if (IsValid(SubObject))
		{
			SubObject->OnWidgetStopped();
		}
	}
}

void UVessaWidget::Unregister()
{
	VessaGUI::NoteInheritedChange(this);
	if (LifecycleState != EVessaWidgetLifecycleState::Awake)
	{
		return;
	}
	LifecycleState = EVessaWidgetLifecycleState::None;
	VessaGUI::BumpObjectDeletionEpoch();
	UVessaUIManagerWorldSubsystem* Manager = OwningUIManager.Get();
	OwningUIManager.Reset();
	const TArray<TObjectPtr<UVessaUIBehaviour>> Snapshot = Components;
	for (UVessaUIBehaviour* Component : Snapshot)
	{
		if (IsUsable(Component) && Components.Contains(Component))
		{
			Component->TeardownLifecycle();
		}
	}
	for (UVessaUIBehaviour* Component : Snapshot)
	{
		if (IsUsable(Component) && Components.Contains(Component) && Component->IsRegistered())
		{
			Component->EnsureUnregistered();
		}
	}
	UVessaWidgetSubObjectBehaviour* SubObjects[] = {LayoutContainer, LayoutSelf, PanelSlot};
	for (UVessaWidgetSubObjectBehaviour* SubObject : SubObjects)
	{
		if (IsUsable(SubObject))
		{
			SubObject->Detach();
		}
	}
	if (IsUsable(Visual))
	{
		Visual->Detach();
		UVessaCanvas* Canvas = RenderCanvas.Get(true);
		if (IsUsable(Canvas))
		{
			Canvas->MarkVisualDirty(Visual);
			Canvas->UnregisterWidgetDataRow(Visual);
		}
	}
	if (!Manager)
	{
		Manager = UVessaUIManagerWorldSubsystem::GetForObject(this);
	}
	if (Manager)
	{
		Manager->ForgetDestroyedWidget(this);
	}
}

void UVessaWidget::RegisterHierarchy(UVessaWidget* Widget)
{
	if (!IsValid(Widget))
	{
		return;
	}
	TArray<UVessaWidget*> Subtree;
	Widget->CollectDescendants(Subtree, true);
	for (UVessaWidget* W : Subtree)
	{
		if (IsValid(W))
		{
			W->Awake();
		}
	}
	UVessaWidget* P = Widget->GetLiveParent();
	if (P)
	{
		Widget->RefreshAllInHierarchyStates();
	}
	else
	{
		Widget->MarkTransformDirty(true);
	}
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(Widget);
	if (Manager)
	{
		// Hand the ancestors to the manager's bookkeeping: they may need a layout pass for the
		// newcomer.
		int32 Count = 0;
		TSet<const UVessaWidget*> Visited;
		for (UVessaWidget* A = P; A && Count < 256 && !Visited.Contains(A); A = A->GetLiveParent(), ++Count)
		{
			Visited.Add(A);
			Manager->InvalidateLayoutOrderOf(A);
		}
		if (P)
		{
			Manager->AddPendingWidget(P);
		}
	}
	if (Manager && Manager->HasBegunPlay())
	{
		for (UVessaWidget* W : Subtree)
		{
			if (IsValid(W) && W->LifecycleState == EVessaWidgetLifecycleState::Awake)
			{
				W->Start();
			}
		}
	}
}

namespace
{
void GatherOwnedObjects(UObject* Outer, TArray<UObject*>& Out, TSet<UObject*>& Seen)
{
	TArray<UObject*> Inner;
	GetObjectsWithOuter(Outer, Inner, false);
	for (UObject* Object : Inner)
	{
		if (!Object || Seen.Contains(Object))
		{
			continue;
		}
		Seen.Add(Object);
		// Child widgets go through the widget walk; what the world has registered is the
		// world's to remove.
		if (Object->IsA<UVessaWidget>() || Object->IsRooted() || Object->HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)
			|| IsBeingDestroyed(Object) || !IsValid(Object))
		{
			continue;
		}
		if (const UActorComponent* Component = Cast<UActorComponent>(Object))
		{
			if (Component->IsRegistered())
			{
				continue;
			}
		}
		Out.Add(Object);
		GatherOwnedObjects(Object, Out, Seen);
	}
}
}

void UVessaWidget::DestroyWidget()
{
	VessaGUI::NoteInheritedChange(this);
	TArray<UVessaWidget*> List;
	TSet<UVessaWidget*> Visited;
	// Each widget once, parents before children, walking the children lists in place: the
	// passes below walk every widget's children up to four times, and a copy of each list each
	// time was most of the walk. Collecting runs no handler, so no list changes under it.
	struct FCollector
	{
		TArray<UVessaWidget*>& List;
		TSet<UVessaWidget*>& Visited;
		void Once(UVessaWidget* Widget)
		{
			if (!Widget || Widget->HasAnyFlags(RF_FinishDestroyed) || Visited.Contains(Widget))
			{
				return;
			}
			Visited.Add(Widget);
			List.Add(Widget);
			Children(Widget);
		}
		void Children(UVessaWidget* Widget)
		{
			Widget->EnsureChildrenSorted();
			for (int32 Index = 0; Index < Widget->Children.Num(); ++Index)
			{
				Once(Widget->Children[Index]);
			}
		}
	};
	FCollector Collector{List, Visited};
	Collector.Once(this);
	auto Live = [](UVessaWidget* W) { return IsValid(W) && W->LifecycleState != EVessaWidgetLifecycleState::Destroyed; };

	for (int32 Index = 0; Index < List.Num(); ++Index)
	{
		UVessaWidget* W = List[Index];
		if (!Live(W))
		{
			continue;
		}
		W->Stop();
		if (Live(W))
		{
			Collector.Children(W);
		}
	}
	int32 Cursor = 0;
	auto UnregisterPass = [&]()
	{
		for (; Cursor < List.Num(); ++Cursor)
		{
			UVessaWidget* W = List[Cursor];
			if (!Live(W))
			{
				continue;
			}
			W->Stop();
			W->Unregister();
			if (Live(W))
			{
				Collector.Children(W);
			}
		}
	};
	UnregisterPass();
	TrySetParent(nullptr, true, -1);
	SiblingIndex = -1;
	for (int32 Index = 0, Count = List.Num(); Index < Count; ++Index)
	{
		if (IsValid(List[Index]))
		{
			Collector.Children(List[Index]);
		}
	}
	UnregisterPass();

	TArray<UVessaWidget*> Doomed;
	for (UVessaWidget* W : List)
	{
		if (IsValid(W) && (W == this || W->IsChildOf(this)))
		{
			Doomed.Add(W);
		}
	}
	for (UVessaWidget* W : Doomed)
	{
		W->LifecycleState = EVessaWidgetLifecycleState::Destroyed;
	}
	if (IsGarbageCollecting())
	{
		return;
	}
	TArray<UVessaWidget*> Garbage;
	for (UVessaWidget* W : Doomed)
	{
		if (IsValid(W) && !W->IsRooted() && !IsBeingDestroyed(W))
		{
			Garbage.Add(W);
		}
	}
	TArray<UObject*> Owned;
	TSet<UObject*> Seen;
	for (UVessaWidget* W : Garbage)
	{
		GatherOwnedObjects(W, Owned, Seen);
	}
	for (UVessaWidget* W : Garbage)
	{
		W->MarkAsGarbage();
	}
	for (UObject* Object : Owned)
	{
		Object->MarkAsGarbage();
	}
	VessaGUI::BumpObjectDeletionEpoch();
	for (UVessaWidget* W : List)
	{
		if (IsValid(W) && W->LifecycleState == EVessaWidgetLifecycleState::None)
		{
			UVessaWidget* P = W->GetLiveParent();
			if (P && P->IsAwakeOrStarted())
			{
				RegisterHierarchy(W);
			}
		}
	}
}
