// Behaviour components and the four single-slot sub-objects of a widget.
#include "Layout/VessaPanelLayoutBase.h"
#include "Core/VessaChangeStamps.h"
#include "Layout/VessaLayoutContainerScaleBox.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaMeshModifierBase.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"

#include <algorithm>

namespace
{
// Null is ruled out before IsValid, and Base itself passes, since IsChildOf counts a class as its
// own child. Abstract, deprecated and superseded classes are refused here, so the CreateNew
// functions can return null before they touch the slot's current object.
bool IsInstantiableClass(const UClass* Class, const UClass* Base)
{
	return Class && IsValid(Class) && Class->IsChildOf(Base)
		&& !Class->HasAnyClassFlags(CLASS_Abstract | CLASS_Deprecated | CLASS_NewerVersionExists);
}

// A sub-object is transactional exactly when its widget is, so undo records both or neither.
EObjectFlags SubObjectFlags(const UVessaWidget* Widget)
{
	return static_cast<EObjectFlags>(RF_Public | Widget->GetMaskedFlags(RF_Transactional));
}
}

UVessaUIBehaviour* UVessaWidget::AddComponent(TSubclassOf<UVessaUIBehaviour> ComponentClass)
{
	return AddComponentInternal(ComponentClass.Get(), nullptr);
}

// Shared path for adding a behaviour. The new component goes into the list first, is registered if
// the widget is already awake, is activated if the widget has started, and is announced last. A
// refused class or template returns null with the list unchanged.
UVessaUIBehaviour* UVessaWidget::AddComponentInternal(UClass* ComponentClass, UObject* Template)
{
	VessaGUI::NoteInheritedChange(this);
	if (!ComponentClass || !ComponentClass->IsChildOf(UVessaUIBehaviour::StaticClass()) || ComponentClass->HasAnyClassFlags(CLASS_Abstract))
	{
		return nullptr;
	}
	if (Template && Template->GetClass() != ComponentClass)
	{
		return nullptr;
	}
	EObjectFlags Flags = SubObjectFlags(this);
	// On a template widget the flags are replaced, not extended, so RF_Transactional is dropped
	// and the component becomes part of the archetype.
	if (IsTemplate())
	{
		Flags = static_cast<EObjectFlags>(RF_Public | RF_ArchetypeObject | RF_DefaultSubObject);
	}
	const FName Name = MakeUniqueObjectName(this, ComponentClass, ComponentClass->GetFName());
	UVessaUIBehaviour* Component = NewObject<UVessaUIBehaviour>(this, ComponentClass, Name, Flags, Template);
	if (!Component)
	{
		return nullptr;
	}
	Components.Add(Component);
	if (IsAwakeOrStarted())
	{
		Component->EnsureRegistered();
	}
	if (LifecycleState == EVessaWidgetLifecycleState::Started)
	{
		Component->ActivateWithWidget();
	}
	OnComponentsChangedEvent.Broadcast(EVessaComponentsChange::Added);
	return Component;
}

// Index must be in range; RemoveComponent gets it from Find. The entry leaves the list before the
// teardown, so code that runs during the teardown no longer finds the component. A null entry is
// dropped with no teardown, but the event is still sent.
void UVessaWidget::RemoveComponentEntry(int32 Index)
{
	VessaGUI::NoteInheritedChange(this);
	UVessaUIBehaviour* Component = Components[Index];
	Components.RemoveAt(Index);
	if (Component)
	{
		Component->TeardownLifecycle();
		Component->EnsureUnregistered();
	}
	OnComponentsChangedEvent.Broadcast(EVessaComponentsChange::Removed);
}

void UVessaWidget::RemoveComponent(UVessaUIBehaviour* Component)
{
	VessaGUI::NoteInheritedChange(this);
	const int32 Index = Components.Find(Component);
	if (Index != INDEX_NONE)
	{
		RemoveComponentEntry(Index);
	}
}

// NewIndex is the position the component ends up at, clamped to the list. With [A, B, C], moving A
// to 5 clamps to 2; removing A leaves [B, C], and inserting at 2 gives [B, C, A]. An unknown
// component or an unchanged position sends no event.
void UVessaWidget::MoveComponentToIndex(UVessaUIBehaviour* Component, int32 NewIndex)
{
	VessaGUI::NoteInheritedChange(this);
	const int32 Index = Components.Find(Component);
	if (Index == INDEX_NONE)
	{
		return;
	}
	const int32 Clamped = std::clamp(NewIndex, 0, Components.Num() - 1);
	if (Clamped == Index)
	{
		return;
	}
	Components.RemoveAt(Index);
	Components.Insert(Component, std::clamp(Clamped, 0, Components.Num()));
	OnComponentsChangedEvent.Broadcast(EVessaComponentsChange::Moved);
}

UVessaUIBehaviour* UVessaWidget::GetComponent(UClass* ComponentClass) const
{
	if (!ComponentClass || !IsValid(ComponentClass) || !ComponentClass->IsChildOf(UVessaUIBehaviour::StaticClass()))
	{
		return nullptr;
	}
	for (UVessaUIBehaviour* Component : Components)
	{
		if (IsValid(Component) && Component->IsA(ComponentClass))
		{
			return Component;
		}
	}
	return nullptr;
}

TArray<UVessaUIBehaviour*> UVessaWidget::GetComponents(UClass* ComponentClass) const
{
	TArray<UVessaUIBehaviour*> Result;
	if (!ComponentClass || !IsValid(ComponentClass) || !ComponentClass->IsChildOf(UVessaUIBehaviour::StaticClass()))
	{
		return Result;
	}
	for (UVessaUIBehaviour* Component : Components)
	{
		if (IsValid(Component) && Component->IsA(ComponentClass))
		{
			Result.Add(Component);
		}
	}
	return Result;
}

UVessaUIBehaviour* UVessaWidget::GetComponentByInterface(UClass* InterfaceClass) const
{
	if (!InterfaceClass || !IsValid(InterfaceClass) || !InterfaceClass->HasAnyClassFlags(CLASS_Interface))
	{
		return nullptr;
	}
	for (UVessaUIBehaviour* Component : Components)
	{
		if (IsValid(Component) && Component->GetClass()->ImplementsInterface(InterfaceClass))
		{
			return Component;
		}
	}
	return nullptr;
}

// Null entries are kept, so positions match GetComponentIndex; PairSubObjects relies on this to
// compare two widgets place by place.
TArray<UVessaUIBehaviour*> UVessaWidget::GetAllComponents() const
{
	TArray<UVessaUIBehaviour*> Result;
	for (UVessaUIBehaviour* Component : Components)
	{
		Result.Add(Component);
	}
	return Result;
}

int32 UVessaWidget::GetComponentIndex(const UVessaUIBehaviour* Component) const
{
	for (int32 Index = 0; Index < Components.Num(); ++Index)
	{
		if (Components[Index] == Component)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

UVessaCanvas* UVessaWidget::AddCanvasComponent()
{
	return static_cast<UVessaCanvas*>(AddComponentInternal(UVessaCanvas::StaticClass(), nullptr));
}

// Counterpart of Attach followed by OnWidgetStarted: the stop is sent only if the widget has
// started, and before the detach. Null is accepted, so callers pass the content of an empty slot
// unchecked.
void UVessaWidget::StopSubObject(UVessaWidgetSubObjectBehaviour* SubObject)
{
	if (!IsValid(SubObject))
	{
		return;
	}
	if (LifecycleState == EVessaWidgetLifecycleState::Started)
	{
		SubObject->OnWidgetStopped();
	}
	SubObject->Detach();
}

UVessaVisual* UVessaWidget::CreateNewVisual(UClass* VisualClass)
{
	VessaGUI::NoteInheritedChange(this);
	if (!IsInstantiableClass(VisualClass, UVessaVisual::StaticClass()))
	{
		return nullptr;
	}
	UVessaVisual* Old = Visual;
	UVessaVisual* New = NewObject<UVessaVisual>(this, VisualClass, NAME_None, SubObjectFlags(this));
	// The canvas rows are swapped first, while the old visual is still attached: it is marked
	// dirty and then unregistered. With no render canvas this is left to SetRenderCanvas, which
	// registers the visual when a canvas arrives.
	if (UVessaCanvas* Canvas = RenderCanvas.Get())
	{
		if (IsValid(Old))
		{
			Canvas->MarkVisualDirty(Old);
			Canvas->UnregisterWidgetDataRow(Old);
		}
		if (New)
		{
			Canvas->RegisterWidgetDataRow(New);
		}
	}
	StopSubObject(Old);
	if (New)
	{
		New->Attach();
		if (LifecycleState == EVessaWidgetLifecycleState::Started)
		{
			New->OnWidgetStarted();
		}
	}
	// Until here Visual still names the old object, even while the old one stops and the new one
	// starts. The slot is switched before the modifiers below are visited.
	Visual = New;
	// Mesh modifiers belong to the widget's visual: left on the replaced one, they would change
	// a mesh that no longer draws and never the new one.
	for (UVessaUIBehaviour* Component : TArray<TObjectPtr<UVessaUIBehaviour>>(Components))
	{
		if (UVessaMeshModifierBase* Modifier = Cast<UVessaMeshModifierBase>(Component); IsValid(Modifier))
		{
			Modifier->GetVisualBatchMesh();
		}
	}
	return New;
}

// The new container is created and checked before the old one is stopped, so a failure leaves the
// widget as it was. Then the slot is switched, the children's panel slots follow the new
// container's kind, and required components are synchronised before layout is asked for.
UVessaLayoutContainer* UVessaWidget::CreateNewLayoutContainer(UClass* Class)
{
	VessaGUI::NoteInheritedChange(this);
	if (!IsInstantiableClass(Class, UVessaLayoutContainer::StaticClass()))
	{
		return nullptr;
	}
	// The limit is read from the class default object, before anything is created. A negative
	// value means no limit; a limit of 1 with two live children refuses the container, while dead
	// entries are not counted.
	const int32 Capacity = Class->GetDefaultObject<UVessaLayoutContainer>()->GetMaxChildren();
	if (Capacity >= 0)
	{
		int32 Live = 0;
		for (UVessaWidget* Child : Children)
		{
			Live += IsValid(Child) ? 1 : 0;
		}
		if (Live > Capacity)
		{
			return nullptr;
		}
	}
	UVessaLayoutContainer* Old = LayoutContainer;
	UVessaLayoutContainer* New = NewObject<UVessaLayoutContainer>(this, Class, NAME_None, SubObjectFlags(this));
	if (!IsValid(New))
	{
		return nullptr;
	}
	const bool bBringsScaleBox = New->IsA<UVessaLayoutContainerScaleBox>() && !(IsValid(Old) && Old->IsA<UVessaLayoutContainerScaleBox>());
	StopSubObject(Old);
	New->Attach();
	if (LifecycleState == EVessaWidgetLifecycleState::Started)
	{
		New->OnWidgetStarted();
	}
	LayoutContainer = New;
	if (New->IsA<UVessaPanelLayoutBase>())
	{
		for (UVessaWidget* Child : TArray<TObjectPtr<UVessaWidget>>(Children))
		{
			if (!IsValid(Child))
			{
				continue;
			}
			// Existing slots are centred here, and only on a change from another kind of container
			// to a scale box. A child with no slot gets a centred one in EnsureChildPanelSlot,
			// which looks at LayoutContainer and so needs it to be the new one by now.
			if (bBringsScaleBox && IsValid(Child->PanelSlot))
			{
				Child->PanelSlot->SetHorizontalAlignment(EVessaPanelHorizontalAlignment::Center);
				Child->PanelSlot->SetVerticalAlignment(EVessaPanelVerticalAlignment::Center);
			}
			EnsureChildPanelSlot(Child, true);
		}
	}
	else
	{
		for (UVessaWidget* Child : TArray<TObjectPtr<UVessaWidget>>(Children))
		{
			if (IsValid(Child))
			{
				Child->ReleasePanelSlot();
			}
		}
	}
	SyncRequiredComponents(Old, New);
	MarkLayoutForRebuild(this);
	NotifyDimensionsChanged(false, true, true);
	if (UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager())
	{
		Manager->InvalidateLayoutOrderCache();
	}
	return New;
}

UVessaLayoutSelf* UVessaWidget::CreateNewLayoutSelf(UClass* Class)
{
	VessaGUI::NoteInheritedChange(this);
	if (!IsInstantiableClass(Class, UVessaLayoutSelf::StaticClass()))
	{
		return nullptr;
	}
	UVessaLayoutSelf* Old = LayoutSelf;
	UVessaLayoutSelf* New = NewObject<UVessaLayoutSelf>(this, Class, NAME_None, SubObjectFlags(this));
	if (!IsValid(New))
	{
		return nullptr;
	}
	StopSubObject(Old);
	New->Attach();
	if (LifecycleState == EVessaWidgetLifecycleState::Started)
	{
		New->OnWidgetStarted();
	}
	LayoutSelf = New;
	MarkLayoutForRebuild(this);
	if (UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager())
	{
		Manager->InvalidateLayoutOrderCache();
	}
	return New;
}

// A null class or one that is not a panel slot falls back to the base slot class. An abstract slot
// class gets no such fallback and returns null.
UVessaPanelSlot* UVessaWidget::CreateNewPanelSlot(UClass* SlotClass)
{
	VessaGUI::NoteInheritedChange(this);
	UClass* Class = (SlotClass && IsValid(SlotClass) && SlotClass->IsChildOf(UVessaPanelSlot::StaticClass())) ? SlotClass : UVessaPanelSlot::StaticClass();
	if (!IsInstantiableClass(Class, UVessaPanelSlot::StaticClass()))
	{
		return nullptr;
	}
	UVessaPanelSlot* Old = PanelSlot;
	UVessaPanelSlot* New = NewObject<UVessaPanelSlot>(this, Class, NAME_None, SubObjectFlags(this));
	if (!IsValid(New))
	{
		return nullptr;
	}
	if (IsValid(Old))
	{
		// The old slot puts the authored layout back before it goes, so that the new one does not
		// take geometry set by the container for the widget's own.
		Old->RestoreAuthoredLayout(false);
		StopSubObject(Old);
	}
	PanelSlot = New;
	New->Attach();
	if (LifecycleState == EVessaWidgetLifecycleState::Started)
	{
		New->OnWidgetStarted();
	}
	UVessaWidget* P = GetLiveParent();
	MarkLayoutForRebuild(P ? P : this);
	return New;
}

void UVessaWidget::RemoveVisual()
{
	VessaGUI::NoteInheritedChange(this);
	UVessaVisual* Old = Visual;
	Visual = nullptr;
	StopSubObject(Old);
	if (UVessaCanvas* Canvas = RenderCanvas.Get())
	{
		if (IsValid(Old))
		{
			Canvas->MarkVisualDirty(Old);
			Canvas->UnregisterWidgetDataRow(Old);
		}
	}
}

void UVessaWidget::RemoveLayoutContainer()
{
	VessaGUI::NoteInheritedChange(this);
	UVessaLayoutContainer* Old = LayoutContainer;
	LayoutContainer = nullptr;
	StopSubObject(Old);
	for (UVessaWidget* Child : TArray<TObjectPtr<UVessaWidget>>(Children))
	{
		if (IsValid(Child) && IsValid(Child->PanelSlot))
		{
			Child->ReleasePanelSlot();
		}
	}
	SyncRequiredComponents(Old, nullptr);
	MarkLayoutForRebuild(this);
	NotifyDimensionsChanged(false, true, true);
	if (UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager())
	{
		Manager->InvalidateLayoutOrderCache();
	}
}

void UVessaWidget::RemoveLayoutSelf()
{
	VessaGUI::NoteInheritedChange(this);
	UVessaLayoutSelf* Old = LayoutSelf;
	LayoutSelf = nullptr;
	StopSubObject(Old);
	MarkLayoutForRebuild(this);
	if (UVessaUIManagerWorldSubsystem* Manager = GetWorldUIManager())
	{
		Manager->InvalidateLayoutOrderCache();
	}
}

// Compares what the two containers require and applies the difference. An old class is kept if a
// new one is its base or its subclass. If the old list has Base and the new one Derived, the Base
// component stays and a Derived is added; the other way round, the existing Derived already
// satisfies Base and nothing changes. Otherwise the components of the old class go, including ones
// added by hand.
bool UVessaWidget::SyncRequiredComponents(UVessaLayoutContainer* OldContainer, UVessaLayoutContainer* NewContainer)
{
	if (IsTemplate())
	{
		return false;
	}
	TArray<UClass*> NewList;
	TArray<UClass*> OldList;
	if (IsValid(NewContainer))
	{
		NewContainer->CollectRequiredComponentClasses(NewList);
	}
	if (OldContainer)
	{
		OldContainer->CollectRequiredComponentClasses(OldList);
	}
	const UClass* BehaviourClass = UVessaUIBehaviour::StaticClass();
	TArray<UVessaUIBehaviour*> ToRemove;
	for (UClass* OldClass : OldList)
	{
		if (!OldClass || !IsValid(OldClass) || !OldClass->IsChildOf(BehaviourClass))
		{
			continue;
		}
		bool bStillWanted = false;
		for (UClass* NewClass : NewList)
		{
			bStillWanted = bStillWanted || (NewClass && (NewClass->IsChildOf(OldClass) || OldClass->IsChildOf(NewClass)));
		}
		if (bStillWanted)
		{
			continue;
		}
		for (UVessaUIBehaviour* Component : GetComponents(OldClass))
		{
			if (!ToRemove.Contains(Component))
			{
				ToRemove.Add(Component);
			}
		}
	}
	// This is worked out while the components to be removed are still listed. None of them can
	// satisfy a new class: with single inheritance the two classes would then be related, and the
	// old one would have been kept.
	TArray<UClass*> ToAdd;
	for (UClass* NewClass : NewList)
	{
		if (NewClass && IsValid(NewClass) && NewClass->IsChildOf(BehaviourClass) && !NewClass->HasAnyClassFlags(CLASS_Abstract)
			&& !GetComponent(NewClass) && !ToAdd.Contains(NewClass))
		{
			ToAdd.Add(NewClass);
		}
	}
	for (UVessaUIBehaviour* Component : ToRemove)
	{
		RemoveComponent(Component);
	}
	for (UClass* Class : ToAdd)
	{
		AddComponentInternal(Class, nullptr);
	}
	return ToRemove.Num() > 0 || ToAdd.Num() > 0;
}
