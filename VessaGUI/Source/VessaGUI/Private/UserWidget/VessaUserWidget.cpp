/*
 * Creates user widgets, fills them from their class's archetype tree, places slot content and
 * passes lifecycle, pointer, key and focus events on to script hooks. Creation runs in a fixed
 * order: object, Initialize, parent, setup callback, RegisterHierarchy; CreateWidget stops after
 * the object and FinishDeferredBuild does the rest. CloneWidget duplicates an existing subtree
 * instead and goes through InitializeWithRoot, which skips the archetype and slot steps. Both ways
 * end in RunInitializeSteps, and a bit in StateFlags lets a widget pass through it once.
 */
#include "UserWidget/VessaUserWidget.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIBehaviour.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "Kismet/GameplayStatics.h"
#include "Library/VessaNamedSlot.h"
#include "UObject/ReferenceVisitor.h"
#include "UObject/UnrealType.h"
#include "Core/VessaVisual.h"
#include "UserWidget/VessaUserWidgetEventBridge.h"
#include "UserWidget/VessaWidgetGeneratedClass.h"

namespace
{
bool IsLiveWorld(const UWorld* World)
{
	return IsValid(World);
}

// Only these two flags are carried over: an owner that is transactional and public gives a tree
// that is just transactional.
EObjectFlags TreeFlagsFor(const UObject* Owner)
{
	EObjectFlags Flags = RF_NoFlags;
	if (Owner->HasAnyFlags(RF_Transactional))
	{
		Flags = Flags | RF_Transactional;
	}
	if (Owner->HasAnyFlags(RF_Transient))
	{
		Flags = Flags | RF_Transient;
	}
	return Flags;
}

bool IsUsableUserWidgetClass(const UClass* Class)
{
	return Class && IsValid(Class) && Class->IsChildOf(UVessaUserWidget::StaticClass()) && !Class->HasAnyClassFlags(CLASS_Abstract);
}

// The creation step: in the parent's outer when there is a live parent with one, else as the
// root of a new tree made in Outer.
UVessaUserWidget* CreateInstanceObject(UObject* Outer, UClass* Class, UVessaWidget* Parent, UVessaWidgetTree** OutTree)
{
	if (!IsUsableUserWidgetClass(Class))
	{
		return nullptr;
	}
	if (IsValid(Parent) && Parent->GetOuter())
	{
		// The widget joins the tree its parent lives in, so no new tree is made and OutTree is
		// left as the caller set it.
		return NewObject<UVessaUserWidget>(Parent->GetOuter(), Class);
	}
	UVessaWidgetTree* Tree = NewObject<UVessaWidgetTree>(Outer, NAME_None, RF_Transient | RF_TextExportTransient | RF_DuplicateTransient);
	// The widget takes part in undo only if Outer does, and not when Outer is transient or a
	// world.
	const bool bTransactional = Outer->HasAnyFlags(RF_Transactional) && !Outer->HasAnyFlags(RF_Transient) && !Outer->IsA<UWorld>();
	UVessaUserWidget* Widget = NewObject<UVessaUserWidget>(Tree, Class, NAME_None, bTransactional ? RF_Transactional : RF_NoFlags);
	Tree->RootWidget = Widget;
	if (OutTree)
	{
		*OutTree = Tree;
	}
	return Widget;
}

// The world's UI manager is preferred as outer; the world itself serves only when there is no
// manager.
UObject* WorldOuter(UWorld* World)
{
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World))
	{
		return Manager;
	}
	return World;
}
}

UVessaUserWidget::UVessaUserWidget()
{
	// Clears the low five bits and keeps the upper three, so 0xE3 becomes 0xE0.
	StateFlags &= static_cast<uint8>(~0x1Fu);
}

// Creation ----------------------------------------------------------------------------------------

UVessaUserWidget* UVessaUserWidget::CreateWidgetInstance(UWorld* World, UClass* Class, UVessaWidget* Parent, const FSetupCallback& Setup)
{
	if (!IsLiveWorld(World))
	{
		return nullptr;
	}
	UVessaUserWidget* Widget = CreateInstanceObject(WorldOuter(World), Class, Parent, nullptr);
	if (!Widget)
	{
		return nullptr;
	}
	// The tree is built before the parent is set, and the setup callback runs before
	// RegisterHierarchy, so the callback sees a complete widget that is not registered yet.
	Widget->Initialize();
	if (IsValid(Parent))
	{
		Widget->SetParentBeforeAwake(Parent);
	}
	if (Setup)
	{
		Setup(Widget);
	}
	RegisterHierarchy(Widget);
	return Widget;
}

UVessaUserWidget* UVessaUserWidget::CreateWidgetInstance(UObject* Owner, UClass* Class, UVessaWidgetTree*& OutTree, const FSetupCallback& Setup)
{
	// Cleared first so that a failed call leaves the caller with null and not an old tree.
	OutTree = nullptr;
	if (!IsValid(Owner) || !Owner->GetWorld())
	{
		return nullptr;
	}
	UVessaUserWidget* Widget = CreateInstanceObject(Owner, Class, nullptr, &OutTree);
	if (!Widget)
	{
		return nullptr;
	}
	Widget->Initialize();
	if (Setup)
	{
		Setup(Widget);
	}
	RegisterHierarchy(Widget);
	return Widget;
}

// The returned widget is neither initialized nor registered. The caller can still change it, then
// has to pass it to FinishDeferredBuild.
UVessaUserWidget* UVessaUserWidget::CreateWidget(UWorld* World, UClass* Class)
{
	if (!IsLiveWorld(World))
	{
		return nullptr;
	}
	return CreateInstanceObject(WorldOuter(World), Class, nullptr, nullptr);
}

UVessaUserWidget* UVessaUserWidget::FinishDeferredBuild(UVessaUserWidget* Widget)
{
	// Accepts only a widget that is still untouched: one that is initialized, awake or already
	// under a parent gets null back and is not changed.
	if (!IsValid(Widget) || Widget->IsInitialized() || Widget->IsAwakeOrStarted() || Widget->GetParent())
	{
		return nullptr;
	}
	Widget->Initialize();
	RegisterHierarchy(Widget);
	return Widget;
}

namespace
{
// Held weakly because initializing one copy runs its hooks, which may destroy others; pairs that
// are gone by then are skipped.
struct FUserWidgetPair
{
	TWeakObjectPtr<UVessaUserWidget> Source;
	TWeakObjectPtr<UVessaUserWidget> Copy;
};

// Index is left one past the returned child, so repeated calls walk the live children and null
// ends the walk.
UVessaWidget* NextLiveChild(UVessaWidget* Widget, int32& Index)
{
	while (Index < Widget->GetChildrenCount())
	{
		UVessaWidget* Child = Widget->GetChildByIndex(Index++);
		if (IsValid(Child))
		{
			return Child;
		}
	}
	return nullptr;
}

// Children are matched by their position among the live ones: source children a, null, b and copy
// children a', b' pair as a with a' and b with b'. If one side has fewer, the rest stay unpaired.
void PairClone(UVessaWidget* Source, UVessaWidget* Copy, TMap<UObject*, UObject*>& CloneMap, TArray<FUserWidgetPair>& Pairs)
{
	// Parents before children, in child order, on a stack of our own: a deep tree must not
	// exhaust the thread's stack, and a widget already paired is not walked again.
	TArray<TPair<UVessaWidget*, UVessaWidget*>> Stack;
	Stack.Add({Source, Copy});
	TArray<TPair<UVessaWidget*, UVessaWidget*>> Children;
	while (Stack.Num() > 0)
	{
		const TPair<UVessaWidget*, UVessaWidget*> Pair = Stack.Pop(false);
		if (CloneMap.Contains(Pair.Key))
		{
			continue;
		}
		CloneMap.Add(Pair.Key, Pair.Value);
		UVessaUserWidget* SourceUser = Cast<UVessaUserWidget>(Pair.Key);
		UVessaUserWidget* CopyUser = Cast<UVessaUserWidget>(Pair.Value);
		if (SourceUser && CopyUser)
		{
			Pairs.Add({SourceUser, CopyUser});
		}
		Children.Reset();
		int32 SourceIndex = 0;
		int32 CopyIndex = 0;
		while (true)
		{
			UVessaWidget* SourceChild = NextLiveChild(Pair.Key, SourceIndex);
			if (!SourceChild)
			{
				break;
			}
			UVessaWidget* CopyChild = NextLiveChild(Pair.Value, CopyIndex);
			if (!CopyChild)
			{
				break;
			}
			Children.Add({SourceChild, CopyChild});
		}
		// Added last to first, because the stack hands back the newest entry first.
		for (int32 Index = Children.Num() - 1; Index >= 0; --Index)
		{
			Stack.Add(Children[Index]);
		}
	}
}
}

// Outer may be null, in which case the source's own outer is used. The steps are duplicate, pair
// up, carry over the behaviour targets, initialize, attach and register, and the order matters
// because each step relies on the one before.
UVessaWidget* UVessaUserWidget::CloneWidget(UObject* Outer, UVessaWidget* Source, UVessaWidget* NewParent)
{
	if (!IsValid(Source))
	{
		return nullptr;
	}
	if (!Outer)
	{
		Outer = Source->GetOuter();
	}
	if (!Outer)
	{
		return nullptr;
	}
	UVessaWidget* Copy = DuplicateSubtree(Outer, Source);
	if (!IsValid(Copy))
	{
		return nullptr;
	}
	TMap<UObject*, UObject*> CloneMap;
	TArray<FUserWidgetPair> Pairs;
	PairClone(Source, Copy, CloneMap, Pairs);
	for (const FUserWidgetPair& Pair : Pairs)
	{
		UVessaUserWidget* SourceUser = Pair.Source.Get();
		UVessaUserWidget* CopyUser = Pair.Copy.Get();
		if (!SourceUser || !CopyUser)
		{
			continue;
		}
		CopyUser->BehaviourTargets.Reset();
		for (const TPair<FName, FBehaviourTargets>& Entry : SourceUser->BehaviourTargets)
		{
			FBehaviourTargets& Target = CopyUser->BehaviourTargets.Add(Entry.Key);
			// The list keeps the source's length, so a component without a match leaves an empty
			// slot. If the second of three fails, slots 0 and 2 still hold the right components
			// and indices into the list keep their meaning.
			Target.Components.SetNum(Entry.Value.Components.Num());
			UVessaWidget* SourceWidget = Entry.Value.Widget.Get();
			UObject* const* Found = SourceWidget ? CloneMap.Find(SourceWidget) : nullptr;
			UVessaWidget* CopyWidget = Found ? Cast<UVessaWidget>(*Found) : nullptr;
			if (!IsValid(CopyWidget))
			{
				continue;
			}
			Target.Widget = CopyWidget;
			const TArray<UVessaUIBehaviour*> SourceComponents = SourceWidget->GetAllComponents();
			const TArray<UVessaUIBehaviour*> CopyComponents = CopyWidget->GetAllComponents();
			for (int32 Slot = 0; Slot < Entry.Value.Components.Num(); ++Slot)
			{
				UVessaUIBehaviour* SourceComponent = Entry.Value.Components[Slot].Get();
				if (!SourceComponent || SourceComponent->GetWidget() != SourceWidget)
				{
					continue;
				}
				const int32 Index = SourceComponents.Find(SourceComponent);
				if (Index == INDEX_NONE || !CopyComponents.IsValidIndex(Index))
				{
					continue;
				}
				UVessaUIBehaviour* CopyComponent = CopyComponents[Index];
				// The same index is not enough: the class must match too, or a component of
				// another kind would end up in the slot.
				if (IsValid(CopyComponent) && CopyComponent->GetWidget() == CopyWidget && CopyComponent->GetClass() == SourceComponent->GetClass())
				{
					Target.Components[Slot] = CopyComponent;
				}
			}
		}
	}
	// A second loop, so that all copies have their behaviour targets before the first one sets up
	// bindings and runs hooks.
	for (const FUserWidgetPair& Pair : Pairs)
	{
		UVessaUserWidget* SourceUser = Pair.Source.Get();
		UVessaUserWidget* CopyUser = Pair.Copy.Get();
		if (!SourceUser || !CopyUser || !IsValid(SourceUser->WidgetTree) || !IsValid(SourceUser->WidgetTree->RootWidget))
		{
			continue;
		}
		// Source trees whose root lies outside the cloned subtree have no entry in the map, and
		// their copies are not initialized here.
		UObject* const* CopiedRoot = CloneMap.Find(SourceUser->WidgetTree->RootWidget);
		if (CopiedRoot && IsValid(*CopiedRoot))
		{
			CopyUser->InitializeWithRoot(Cast<UVessaWidget>(*CopiedRoot));
		}
	}
	if (NewParent)
	{
		Copy->SetParentBeforeAwake(NewParent);
	}
	RegisterHierarchy(Copy);
	return Copy;
}

// Initialisation ----------------------------------------------------------------------------------

void UVessaUserWidget::Initialize()
{
	Initialize(VessaUI::FindWidgetTreeInClassHierarchy(GetClass()));
}

void UVessaUserWidget::Initialize(UVessaWidgetTree* ArchetypeTree)
{
	// A second call does nothing, and template objects are not built at all.
	if (IsInitialized() || IsTemplate())
	{
		return;
	}
	// Set before any work, so a hook that calls Initialize again returns at once instead of
	// building a second tree.
	StateFlags |= StateInitialized;
	PreConstruct(IsDesignTime());
	HostSuppliedChildren.Reset();
	// Recorded before the tree is made, since the tree's root also becomes a child of this widget
	// and must not be taken for a child supplied by the host.
	for (int32 Index = 0; Index < GetChildrenCount(); ++Index)
	{
		HostSuppliedChildren.Add(GetChildByIndex(Index));
	}
	if (ArchetypeTree)
	{
		InstantiateWidgetTree(this, GetClass(), ArchetypeTree);
	}
	RunInitializeSteps(true);
}

// Wraps a root that already exists in a new tree owned by this widget. Nothing is instantiated
// from the class's archetype, so the copied widgets keep the state they were duplicated with.
void UVessaUserWidget::InitializeWithRoot(UVessaWidget* Root)
{
	if (IsInitialized() || IsTemplate() || !IsValid(Root))
	{
		return;
	}
	StateFlags |= StateInitialized;
	WidgetTree = NewObject<UVessaWidgetTree>(this, NAME_None, TreeFlagsFor(this));
	WidgetTree->RootWidget = Root;
	EachAdapters.Reset();
	RunInitializeSteps(false);
}

void UVessaUserWidget::RunInitializeSteps(bool bFromArchetype)
{
	if (bFromArchetype)
	{
		ResolveViewModelSlots(false);
	}
	// The bridge comes before the script flags, because UpdateScriptHookFlags may turn ticking on
	// and SetWantsTick passes that on to the bridge.
	EnsureEventBridge();
	BindFocusEvents();
	UpdateScriptHookFlags();
	if (!bFromArchetype)
	{
		// A copy's view models were copied with it; the ones made for the source are replaced.
		ResolveViewModelSlots(true);
	}
	// Runs before slot content is placed, so content that the hook assigns to a named slot is
	// still picked up below.
	NativeOnInitialized();
	// A copy takes no slot content: its content was copied with it.
	if (bFromArchetype)
	{
		ApplyNamedSlotContent();
		ApplyHostSuppliedChildren();
		NativeOnSlotContentAttached();
		HostSuppliedChildren.Reset();
	}
	// Comes last, when the tree, the view models and the slot content are in place.
	SetUpBindings();
}

void UVessaUserWidget::EnsureEventBridge()
{
	const UWorld* World = GetWorld();
	// Outside a game world no bridge is added, and one that is already there is kept, so repeated
	// calls do not stack up components.
	if (!World || !World->IsGameWorld() || GetEventBridge())
	{
		return;
	}
	if (UVessaUIBehaviour* Bridge = AddComponent(UVessaUserWidgetEventBridge::StaticClass()))
	{
		Bridge->SetFlags(RF_Transient);
	}
}

UVessaUserWidgetEventBridge* UVessaUserWidget::GetEventBridge() const
{
	return GetComponent<UVessaUserWidgetEventBridge>();
}

void UVessaUserWidget::BindFocusEvents()
{
	// Added as unique, so binding the same handler again does not make it fire twice.
	OnFocusReceived.AddUniqueDynamic(this, &UVessaUserWidget::HandleFocusReceivedBroadcast);
	OnFocusLost.AddUniqueDynamic(this, &UVessaUserWidget::HandleFocusLostBroadcast);
}

void UVessaUserWidget::UpdateScriptHookFlags()
{
	// The lookup finds the most derived function; if the class that holds it is not native, a
	// script class has overridden the hook.
	auto DeclaredInScript = [this](const TCHAR* Name) {
		const UFunction* Function = GetClass()->FindFunctionByName(FName(Name));
		const UClass* Owner = Function ? Cast<UClass>(Function->GetOuter()) : nullptr;
		return Owner && !Owner->IsNative();
	};
	StateFlags = static_cast<uint8>(DeclaredInScript(TEXT("OnTick")) ? (StateFlags | StateScriptTick) : (StateFlags & ~StateScriptTick));
	StateFlags = static_cast<uint8>(DeclaredInScript(TEXT("OnMouseMove")) ? (StateFlags | StateScriptMouseMove) : (StateFlags & ~StateScriptMouseMove));
	// A script OnMouseMove needs ticking as well as OnTick does. Ticking is only ever turned on
	// here, so a widget that asked for it without either hook keeps it.
	if ((StateFlags & (StateScriptTick | StateScriptMouseMove)) != 0 && !bWantsTick)
	{
		SetWantsTick(true);
	}
}

namespace
{
// Starts at the object's outer, so a widget passed in yields the widget around it and not itself.
UVessaWidget* NearestEnclosingWidget(const UObject* Object)
{
	for (UObject* Outer = Object ? Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter())
	{
		if (UVessaWidget* Widget = Cast<UVessaWidget>(Outer))
		{
			return Widget;
		}
	}
	return nullptr;
}

// The object of the instance tree that plays the archetype object's part: the widget of the
// same variable name, its visual, or its component at the same index and of the same class.
UObject* FindCounterpartInTree(UObject* ArchetypeObject, const UVessaWidgetTree* Tree)
{
	UVessaWidget* AsWidget = Cast<UVessaWidget>(ArchetypeObject);
	UVessaWidget* Owner = AsWidget ? AsWidget : NearestEnclosingWidget(ArchetypeObject);
	UVessaWidget* Found = Owner ? Tree->FindWidgetByVariableName(VessaUI::MakeWidgetVariableName(Owner)) : nullptr;
	if (!Found || AsWidget)
	{
		return Found;
	}
	if (ArchetypeObject->IsA<UVessaVisual>())
	{
		return Found->GetVisual();
	}
	// Find compares pointers only. An object that is not one of the owner's components gives
	// INDEX_NONE and so has no counterpart.
	const int32 Index = Owner->GetAllComponents().Find(static_cast<UVessaUIBehaviour*>(ArchetypeObject));
	const TArray<UVessaUIBehaviour*> Components = Found->GetAllComponents();
	if (Index == INDEX_NONE || !Components.IsValidIndex(Index) || !Components[Index] || Components[Index]->GetClass() != ArchetypeObject->GetClass())
	{
		return nullptr;
	}
	return Components[Index];
}

// The template copy leaves plain references between archetype objects pointing into the
// archetype; each is moved to its counterpart in the instance. One without a counterpart keeps
// pointing into the archetype.
void RemapWidgetReferences(const UVessaWidgetTree* Archetype, UVessaWidgetTree* Tree)
{
	auto RemapObjectReferences = [Archetype, Tree](UObject* Object) {
		UE::CoreUObject::ForEachObjectReference(Object, [Archetype, Tree](const UE::CoreUObject::FObjectReferenceSite& Site) {
			UObject* Referenced = Site.Get();
			// References to objects outside the archetype, such as shared assets, and to the
			// archetype tree itself are left as they are.
			if (Referenced && Referenced != Archetype && Referenced->IsIn(Archetype))
			{
				if (UObject* Counterpart = FindCounterpartInTree(Referenced, Tree))
				{
					Site.Set(Counterpart);
				}
			}
		});
	};
	for (UVessaWidget* Widget : Tree->GetAllWidgets())
	{
		RemapObjectReferences(Widget);
		TArray<UObject*> Inner;
		GetObjectsWithOuter(Widget, Inner, true);
		for (UObject* Object : Inner)
		{
			// An inner object is handled only for the widget nearest to it. Without this test an
			// object inside a nested widget would be visited again for each widget around it.
			if (IsValid(Object) && !Object->IsA<UVessaWidget>() && !Object->IsA<UVessaWidgetTree>() && NearestEnclosingWidget(Object) == Widget)
			{
				RemapObjectReferences(Object);
			}
		}
	}
}
}

void UVessaUserWidget::InstantiateWidgetTree(UVessaUserWidget* Widget, UClass* Class, UVessaWidgetTree* ArchetypeTree)
{
	if (!IsValid(Widget) || Widget->IsTemplate() || !Class || !ArchetypeTree)
	{
		return;
	}
	// The archetype serves as the template of the new tree, so the instance starts with the
	// archetype's values.
	UVessaWidgetTree* Tree = NewObject<UVessaWidgetTree>(Widget, ArchetypeTree->GetClass(), NAME_None, TreeFlagsFor(Widget), ArchetypeTree);
	Widget->WidgetTree = Tree;
	if (!Tree)
	{
		return;
	}
	if (IsValid(Tree->RootWidget))
	{
		// Child links are put right before anything below walks the tree.
		Tree->RootWidget->RelinkChildrenRecursive();
	}
	RemapWidgetReferences(ArchetypeTree, Tree);
	// The member variables a class below UVessaUserWidget declares, by name.
	TMap<FName, FObjectPropertyBase*> Members;
	for (TFieldIterator<FProperty> It(Class); It; ++It)
	{
		FObjectPropertyBase* Property = CastField<FObjectPropertyBase>(*It);
		// Members declared by UVessaUserWidget itself or by its bases are left out, so a designed
		// widget that happens to share such a name cannot overwrite them.
		const UClass* Owner = Property ? Cast<UClass>(Property->GetOwnerStruct()) : nullptr;
		if (!Property || Property->HasAnyPropertyFlags(CPF_Deprecated) || !Owner || Owner == UVessaUserWidget::StaticClass()
			|| !Owner->IsChildOf(UVessaUserWidget::StaticClass()))
		{
			continue;
		}
		Members.Add(Property->GetFName(), Property);
	}
	Widget->BindAnimationMembers(Widget, Members);
	const TArray<UVessaWidget*> Widgets = Tree->GetAllWidgets();
	// Recorded before nested widgets are initialized, since that may add an event bridge; the
	// lists hold just the components of the fresh copy.
	Widget->RecordBindingComponentLists(Widgets);
	for (UVessaWidget* Listed : Widgets)
	{
		// Widgets that belong to the tree of a nested user widget are that widget's business.
		if (!IsValid(Listed) || VessaUI::FindEnclosingWidgetTree(Listed) != Tree)
		{
			continue;
		}
		if (FObjectPropertyBase** Member = Members.Find(VessaUI::MakeWidgetVariableName(Listed)))
		{
			// A widget whose class does not fit the member's type is not assigned, so the member
			// keeps its value.
			if (Listed->IsA((*Member)->PropertyClass))
			{
				(*Member)->SetObjectPropertyValue_InContainer(Widget, Listed);
			}
		}
		Widget->BindAnimationMembers(Listed, Members);
		if (UVessaUserWidget* Nested = Cast<UVessaUserWidget>(Listed); Nested && Nested != Widget)
		{
			// Each nested user widget builds its own class's tree in turn, at a point where this
			// tree's root is not attached to Widget yet.
			Nested->Initialize();
		}
	}
	if (IsValid(Tree->RootWidget))
	{
		Tree->RootWidget->SetParentBeforeAwake(Widget);
	}
}

// Collects the widget names that property or event bindings aim at with a Behaviour target, then
// stores the component list of each widget so named. With no such binding the map stays empty and
// the widgets are not searched.
void UVessaUserWidget::RecordBindingComponentLists(const TArray<UVessaWidget*>& Widgets)
{
	BehaviourTargets.Reset();
	TSet<FName> Names;
	TArray<FVessaWidgetPropertyBinding> PropertyBindings;
	VessaUI::CollectPropertyBindings(GetClass(), PropertyBindings);
	for (const FVessaWidgetPropertyBinding& Binding : PropertyBindings)
	{
		if (Binding.Target == EVessaWidgetBindingTarget::Behaviour)
		{
			Names.Add(Binding.WidgetName);
		}
	}
	TArray<FVessaWidgetEventBinding> EventBindings;
	VessaUI::CollectEventBindings(GetClass(), EventBindings);
	for (const FVessaWidgetEventBinding& Binding : EventBindings)
	{
		if (Binding.Target == EVessaWidgetBindingTarget::Behaviour)
		{
			Names.Add(Binding.WidgetName);
		}
	}
	if (Names.Num() == 0)
	{
		return;
	}
	for (UVessaWidget* Listed : Widgets)
	{
		// The tree test applies only while WidgetTree is set; without a tree every valid listed
		// widget is considered.
		if (!IsValid(Listed) || (WidgetTree && VessaUI::FindEnclosingWidgetTree(Listed) != WidgetTree))
		{
			continue;
		}
		const FName Name = VessaUI::MakeWidgetVariableName(Listed);
		if (!Names.Contains(Name))
		{
			continue;
		}
		// A later widget of the same name replaces the entry, as it replaces the member: the two
		// must name the same widget or the name's bindings find no target.
		FBehaviourTargets& Entry = BehaviourTargets.FindOrAdd(Name);
		Entry.Widget = Listed;
		Entry.Components.Reset();
		for (UVessaUIBehaviour* Component : Listed->GetAllComponents())
		{
			Entry.Components.Add(Component);
		}
	}
}

// Tree and slots ----------------------------------------------------------------------------------

UVessaWidget* UVessaUserWidget::GetContentRoot() const
{
	return IsValid(WidgetTree) ? WidgetTree->RootWidget.Get() : nullptr;
}

// The tree's variable names come first, then a search by display name. A name that fits both kinds
// gives the variable's widget.
UVessaWidget* UVessaUserWidget::GetWidgetFromName(FName InVariableName) const
{
	if (IsValid(WidgetTree))
	{
		if (UVessaWidget* Found = WidgetTree->FindWidgetByVariableName(InVariableName))
		{
			return Found;
		}
	}
	return FindChildByDisplayName(InVariableName.ToString(), true);
}

namespace
{
// A slot goes by the variable name of the widget that carries the slot component. A widget without
// that component gives the none name, which callers take as "not a slot".
FName SlotNameOf(const UVessaWidget* Widget, const UVessaNamedSlot** OutSlot = nullptr)
{
	const UVessaNamedSlot* Slot = IsValid(Widget) ? Widget->GetComponent<UVessaNamedSlot>() : nullptr;
	if (OutSlot)
	{
		*OutSlot = Slot;
	}
	return Slot ? VessaUI::MakeWidgetVariableName(Widget) : FName();
}
}

// With a tree, the first match in the tree's walk wins. Without one the children are walked by
// hand.
UVessaWidget* UVessaUserWidget::FindSlotWidget(FName InSlotName) const
{
	if (InSlotName.IsNone())
	{
		return nullptr;
	}
	if (IsValid(WidgetTree))
	{
		UVessaWidget* Found = nullptr;
		// The walk is not stopped early, so the test on Found is what keeps the first match from
		// being replaced.
		WidgetTree->ForEachWidget([&](UVessaWidget* Widget) {
			if (!Found && SlotNameOf(Widget) == InSlotName)
			{
				Found = Widget;
			}
		});
		return Found;
	}
	TArray<UVessaWidget*> Stack;
	UVessaUserWidget* Self = const_cast<UVessaUserWidget*>(this);
	for (int32 Index = 0; Index < Self->GetChildrenCount(); ++Index)
	{
		Stack.Add(Self->GetChildByIndex(Index));
	}
	while (Stack.Num() > 0)
	{
		UVessaWidget* Widget = Stack.Pop();
		if (!IsValid(Widget))
		{
			continue;
		}
		if (SlotNameOf(Widget) == InSlotName)
		{
			return Widget;
		}
		// Tested after the name: a nested user widget can be the slot itself, but slots inside it
		// belong to it and are not searched.
		if (Widget->IsA<UVessaUserWidget>())
		{
			continue;
		}
		for (int32 Index = 0; Index < Widget->GetChildrenCount(); ++Index)
		{
			Stack.Add(Widget->GetChildByIndex(Index));
		}
	}
	return nullptr;
}

UVessaWidget* UVessaUserWidget::GetContentForNamedSlot(FName InSlotName) const
{
	const TObjectPtr<UVessaWidget>* Found = NamedSlotContent.Find(InSlotName);
	return Found && IsValid(*Found) ? Found->Get() : nullptr;
}

// Only records the content; ApplyNamedSlotContent moves it during initialization. Null content
// clears the entry and counts as success even if there was none.
bool UVessaUserWidget::SetContentForNamedSlot(FName InSlotName, UVessaWidget* InContent)
{
	if (InSlotName.IsNone())
	{
		return false;
	}
	if (!InContent)
	{
		NamedSlotContent.Remove(InSlotName);
		return true;
	}
	// Content that is this widget or one of its ancestors would end up below itself.
	if (InContent == this || IsChildOf(InContent))
	{
		return false;
	}
	// Content from another tree is refused, and the slot's earlier entry stays.
	if (VessaUI::FindEnclosingWidgetTree(InContent) != VessaUI::FindEnclosingWidgetTree(this))
	{
		return false;
	}
	NamedSlotContent.Add(InSlotName, InContent);
	return true;
}

// Reads the class's archetype and default object instead of this instance's tree, so it gives the
// same answer before and after initialization. A name found in both is listed once.
TArray<FName> UVessaUserWidget::K2_GetDeclaredSlotNames() const
{
	TArray<FName> Names;
	if (const UVessaWidgetTree* Archetype = VessaUI::FindWidgetTreeInClassHierarchy(GetClass()))
	{
		Archetype->ForEachWidget([&Names](UVessaWidget* Widget) {
			const FName Name = SlotNameOf(Widget);
			if (!Name.IsNone())
			{
				Names.AddUnique(Name);
			}
		});
	}
	for (const FName Name : GetClass()->GetDefaultObject<UVessaUserWidget>()->GetNativeSlotNames())
	{
		if (!Name.IsNone())
		{
			Names.AddUnique(Name);
		}
	}
	return Names;
}

FName UVessaUserWidget::GetDefaultSlotName() const
{
	FName Result;
	if (IsValid(WidgetTree))
	{
		WidgetTree->ForEachWidget([&Result](UVessaWidget* Widget) {
			const UVessaNamedSlot* Slot = nullptr;
			const FName Name = SlotNameOf(Widget, &Slot);
			// The test on Result keeps the first default slot if several are marked.
			if (Result.IsNone() && Slot && Slot->bIsDefaultSlot)
			{
				Result = Name;
			}
		});
	}
	return Result;
}

void UVessaUserWidget::MoveUnder(UVessaWidget* Content, UVessaWidget* NewParent)
{
	// A widget that is already awake needs the regular reparenting call; the other one is meant
	// for widgets that have not woken up.
	if (Content->IsAwakeOrStarted())
	{
		Content->SetParent(NewParent, false, -1);
	}
	else
	{
		Content->SetParentBeforeAwake(NewParent);
	}
}

void UVessaUserWidget::ApplyNamedSlotContent()
{
	// An entry whose slot is not found, or whose content is gone, is passed over and stays in the
	// map.
	for (const TPair<FName, TObjectPtr<UVessaWidget>>& Entry : NamedSlotContent)
	{
		UVessaWidget* Content = Entry.Value;
		UVessaWidget* Slot = IsValid(Content) ? FindSlotWidget(Entry.Key) : nullptr;
		if (IsValid(Slot))
		{
			MoveUnder(Content, Slot);
		}
	}
}

// Without a default slot, the children the host supplied stay directly under this widget.
void UVessaUserWidget::ApplyHostSuppliedChildren()
{
	const FName SlotName = GetDefaultSlotName();
	if (SlotName.IsNone() || HostSuppliedChildren.Num() == 0)
	{
		return;
	}
	UVessaWidget* Slot = FindSlotWidget(SlotName);
	if (!IsValid(Slot))
	{
		return;
	}
	// Works on a copy of the list, so a change to it during a move cannot disturb the loop.
	for (UVessaWidget* Child : TArray<TObjectPtr<UVessaWidget>>(HostSuppliedChildren))
	{
		// A child that named slot content has already moved no longer has this widget as its
		// parent and is left there. The other two tests keep a child from being moved into a slot
		// inside itself.
		if (IsValid(Child) && Child->GetParent() == this && !Slot->IsChildOf(Child) && Slot != Child)
		{
			MoveUnder(Child, Slot);
		}
	}
}

// Level counts how many user widgets deep an entry belongs, and only level 0 is matched. The
// inside of a nested user widget is at 1, and what its slot holds drops back to 0, because this
// widget supplied it. Below one of this widget's own slots the level becomes -1: that content
// belongs to the host, so the walk stops there.
TArray<UVessaWidget*> UVessaUserWidget::GetWidgetsByTag(FName InTag) const
{
	TArray<UVessaWidget*> Result;
	if (InTag.IsNone())
	{
		return Result;
	}
	struct FEntry
	{
		UVessaWidget* Widget;
		int32 Level;
	};
	TArray<FEntry> Stack;
	// Children are pushed last to first so that they come off in child order. Except is the one
	// child that gets a level of its own.
	auto PushChildren = [&Stack](UVessaWidget* Widget, int32 Level, const UVessaWidget* Except, int32 ExceptLevel) {
		for (int32 Index = Widget->GetChildrenCount() - 1; Index >= 0; --Index)
		{
			UVessaWidget* Child = Widget->GetChildByIndex(Index);
			Stack.Add({Child, Child == Except ? ExceptLevel : Level});
		}
	};
	if (UVessaWidget* Root = GetContentRoot())
	{
		Stack.Add({Root, 0});
	}
	else
	{
		PushChildren(const_cast<UVessaUserWidget*>(this), 0, nullptr, 0);
	}
	TSet<const UVessaWidget*> Visited;
	while (Stack.Num() > 0)
	{
		const FEntry Entry = Stack.Pop();
		if (!IsValid(Entry.Widget) || Visited.Contains(Entry.Widget))
		{
			continue;
		}
		Visited.Add(Entry.Widget);
		// Tested before the slot lowers the level, so this widget's own slot widget can match
		// although its content cannot.
		if (Entry.Level == 0 && Entry.Widget->GetTags().Contains(InTag))
		{
			Result.Add(Entry.Widget);
		}
		const int32 Level = Entry.Widget->GetComponent<UVessaNamedSlot>() ? Entry.Level - 1 : Entry.Level;
		if (Level < 0)
		{
			continue;
		}
		UVessaUserWidget* Nested = Cast<UVessaUserWidget>(Entry.Widget);
		if (Nested && Nested != this && Nested->IsInitialized())
		{
			UVessaWidget* NestedRoot = Nested->GetContentRoot();
			if (NestedRoot)
			{
				// The nested root holds the nested widget's inside and goes one level deeper; its
				// other children were put there from outside and stay at the current level.
				PushChildren(Nested, Level, NestedRoot, Level + 1);
			}
			else
			{
				PushChildren(Nested, Level + 1, nullptr, 0);
			}
		}
		else if (Nested && Nested != this)
		{
			// This nested widget has not placed its content yet, so children and assigned slot
			// content are both taken from where they wait, at the current level. A widget found in
			// both is reported once thanks to Visited.
			TArray<FEntry> Pending;
			for (int32 Index = 0; Index < Nested->GetChildrenCount(); ++Index)
			{
				Pending.Add({Nested->GetChildByIndex(Index), Level});
			}
			for (const TPair<FName, TObjectPtr<UVessaWidget>>& Slot : Nested->NamedSlotContent)
			{
				Pending.Add({Slot.Value, Level});
			}
			for (int32 Index = Pending.Num() - 1; Index >= 0; --Index)
			{
				Stack.Add(Pending[Index]);
			}
		}
		else
		{
			PushChildren(Entry.Widget, Level, nullptr, 0);
		}
	}
	return Result;
}

// Placement and owner -----------------------------------------------------------------------------

FBox2D UVessaUserWidget::GetScreenSpaceRect() const
{
	// Without a canvas the result is the empty, invalid box.
	if (!IsValid(GetRenderCanvas()))
	{
		return FBox2D(ForceInit);
	}
	const FVector2D Pivot = GetPivot();
	const FVector2D Size = GetLocalSize();
	// A pivot of (0.5, 0.5) and a size of (200, 100) give Min (-100, -50) and Max (100, 50). All
	// four corners are transformed because rotation can make any of them the outermost.
	const FVector2D Min = -Pivot * Size;
	const FVector2D Max = (FVector2D(1, 1) - Pivot) * Size;
	const FTransform Transform = GetWorldTransform();
	FBox2D Box(ForceInit);
	// The rectangle lies in the widget's Y-Z plane (X is depth), so its corners are (0, x, y) and
	// the box is taken across Y and Z.
	for (const FVector2D& Corner : {Min, Max, FVector2D(Min.X, Max.Y), FVector2D(Max.X, Min.Y)})
	{
		const FVector World = Transform.TransformPosition(FVector(0, Corner.X, Corner.Y));
		Box += FVector2D(World.Y, World.Z);
	}
	return Box;
}

APlayerController* UVessaUserWidget::GetOwningPlayer() const
{
	// A player set on this widget goes before the one the base class finds, and is held weakly, so
	// the base class takes over once it is gone.
	if (APlayerController* Owner = OwningPlayer.Get())
	{
		return Owner;
	}
	return Super::GetOwningPlayer();
}

APawn* UVessaUserWidget::GetOwningPlayerPawn() const
{
	APlayerController* Controller = GetOwningPlayer();
	return IsValid(Controller) ? Controller->GetPawn() : nullptr;
}

// Input actions -----------------------------------------------------------------------------------

FVessaUIActionHandle UVessaUserWidget::ListenForInputAction(FDataTableRowHandle InAction, FVessaUIActionExecutedDelegate InCallback, bool bDisplayInActionBar)
{
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	if (!Services || !Services->HasActionRouter())
	{
		// An id of -1 marks a failed registration, here and in the test below, and is not stored.
		return FVessaUIActionHandle(-1);
	}
	// The router keys its users by local player position, which need not be the controller id.
	const FVessaUIActionHandle Handle = Services->RegisterAction(this, InAction, InCallback, GetOwningPlayerIndex(), bDisplayInActionBar);
	if (Handle.Id != -1)
	{
		InputActionHandles.Add(Handle.Id);
	}
	return Handle;
}

void UVessaUserWidget::StopListeningForInputAction(FVessaUIActionHandle InHandle)
{
	if (UVessaUIInputServices* Services = UVessaUIInputServices::Get(this))
	{
		Services->UnregisterAction(InHandle);
	}
	// The id is forgotten even if the services are no longer there.
	InputActionHandles.Remove(InHandle.Id);
}

void UVessaUserWidget::StopListeningForAllInputActions()
{
	// Moved out before unregistering, so changes to the member list during these calls do not
	// touch the list being walked.
	const TArray<int32> Handles = std::move(InputActionHandles);
	InputActionHandles.Reset();
	UVessaUIInputServices* Services = UVessaUIInputServices::Get(this);
	for (const int32 Id : Handles)
	{
		if (Services)
		{
			Services->UnregisterAction(FVessaUIActionHandle(Id));
		}
	}
}

bool UVessaUserWidget::IsListeningForInputAction(FVessaUIActionHandle InHandle) const
{
	return InputActionHandles.Contains(InHandle.Id);
}

// Switches ----------------------------------------------------------------------------------------

void UVessaUserWidget::SetWantsTick(bool Value)
{
	// Setting the value it already has does not reach the bridge.
	if (Value == bWantsTick)
	{
		return;
	}
	bWantsTick = Value;
	if (UVessaUserWidgetEventBridge* Bridge = GetEventBridge())
	{
		Bridge->ApplyWantsTick(Value);
	}
}

bool UVessaUserWidget::IsDesignTime() const
{
	const UWorld* World = GetWorld();
	// A widget without a world counts as being in design, so PreConstruct is told so for it too.
	return !World || !World->IsGameWorld();
}

void UVessaUserWidget::PlaySound(USoundBase* InSound, float InVolumeMultiplier, float InPitchMultiplier)
{
	UWorld* World = GetWorld();
	if (!InSound || !IsValid(World) || !World->IsGameWorld())
	{
		return;
	}
	UGameplayStatics::PlaySound2D(this, InSound, InVolumeMultiplier, InPitchMultiplier);
}

// Climbs the parent chain to the nearest user widget. A root that is not attached yet has no
// parent, as when nested widgets are initialized, so the owner of its tree is tried next.
UVessaUserWidget* UVessaUserWidget::FindParentUserWidget(const UVessaWidget* Widget)
{
	if (!Widget)
	{
		return nullptr;
	}
	const UVessaWidget* Current = Widget;
	// The limit ends the climb even if the parent links form a loop.
	for (int32 Step = 0; Step < 4096; ++Step)
	{
		UVessaWidget* Parent = Current->GetParent();
		if (!Parent)
		{
			break;
		}
		if (UVessaUserWidget* UserWidget = Cast<UVessaUserWidget>(Parent))
		{
			return UserWidget;
		}
		Current = Parent;
	}
	// The steps ran out before the top was reached, so Current is no root and its outer would tell
	// nothing.
	if (Current->GetParent())
	{
		return nullptr;
	}
	UVessaWidgetTree* Tree = Cast<UVessaWidgetTree>(Current->GetOuter());
	UVessaUserWidget* Owner = Tree ? Cast<UVessaUserWidget>(Tree->GetOuter()) : nullptr;
	// The owner counts only while this tree is still its current one, and a widget is never its
	// own parent.
	return Owner && Owner != Widget && Owner->WidgetTree == Tree ? Owner : nullptr;
}

// Lifecycle ---------------------------------------------------------------------------------------

void UVessaUserWidget::HandleFocusReceivedBroadcast(int32 UserIndex, int32 PointerId)
{
	NativeOnFocusReceived(UserIndex, PointerId);
}

void UVessaUserWidget::HandleFocusLostBroadcast(int32 UserIndex, int32 PointerId)
{
	NativeOnFocusLost(UserIndex, PointerId);
}

void UVessaUserWidget::NativeOnInitialized()
{
	OnInitialized();
}

void UVessaUserWidget::NativeOnSlotContentAttached()
{
	OnSlotContentAttached();
}

void UVessaUserWidget::NativeConstruct()
{
	// Set before the view models and the script hook, so code they run already finds the widget
	// marked as constructed.
	StateFlags |= StateConstructed;
	if (IsValid(this))
	{
		UVessaUIManagerWorldSubsystem::RegisterVessaUICultureChangedEvent(this);
	}
	ResolvePendingParentViewModels();
	SubscribeForPendingGlobalViewModels();
	OnConstruct();
}

void UVessaUserWidget::NativeDestruct()
{
	StateFlags = static_cast<uint8>(StateFlags & ~StateConstructed);
	// The script hook runs before the input actions are released, so it still finds its handles
	// registered.
	OnDestruct();
	StopListeningForAllInputActions();
	UVessaUIManagerWorldSubsystem::UnregisterVessaUICultureChangedEvent(this);
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(this))
	{
		Manager->RemoveBindingPollWidget(this);
	}
}

void UVessaUserWidget::OnCultureChanged_Implementation()
{
	// Only widgets that inherit their direction pass the culture's on to their children.
	TArray<UVessaWidget*> Stack{this};
	while (Stack.Num() > 0)
	{
		UVessaWidget* Widget = Stack.Pop();
		if (!IsValid(Widget))
		{
			continue;
		}
		if (Widget->GetFlowDirectionPreference() == EVessaFlowDirectionPreference::Culture)
		{
			// Such a widget refreshes itself and its children are not pushed, so the walk ends at
			// this branch.
			Widget->RefreshCultureFlowDirection();
			continue;
		}
		// This widget's own preference does not stop the walk; a descendant with a fixed direction
		// shields everything below it.
		if (Widget != this && Widget->GetFlowDirectionPreference() != EVessaFlowDirectionPreference::Inherit)
		{
			continue;
		}
		for (int32 Index = Widget->GetChildrenCount() - 1; Index >= 0; --Index)
		{
			Stack.Add(Widget->GetChildByIndex(Index));
		}
	}
}

void UVessaUserWidget::NativeOnEnable()
{
	OnEnable();
}

void UVessaUserWidget::NativeOnDisable()
{
	OnDisable();
}

void UVessaUserWidget::NativeTick(float DeltaTime)
{
	// Without a script OnTick there is nothing to raise, whatever bWantsTick says.
	if (StateFlags & StateScriptTick)
	{
		OnTick(DeltaTime);
	}
}

// Each handler raises its script event first and reads bAllowEventBubbleUp afterwards, so a hook
// that changes the switch affects the event in progress.
#define VESSA_USER_WIDGET_BUBBLING_HANDLER(Handler, DataType, Event) \
	bool UVessaUserWidget::Handler(DataType* EventData) \
	{ \
		Event(EventData); \
		return bAllowEventBubbleUp; \
	}
VESSA_USER_WIDGET_BUBBLING_HANDLER(NativeOnPointerEnter, UVessaPointerEventData, OnPointerEnter)
VESSA_USER_WIDGET_BUBBLING_HANDLER(NativeOnPointerExit, UVessaPointerEventData, OnPointerExit)
VESSA_USER_WIDGET_BUBBLING_HANDLER(NativeOnPointerDown, UVessaPointerEventData, OnPointerDown)
VESSA_USER_WIDGET_BUBBLING_HANDLER(NativeOnPointerUp, UVessaPointerEventData, OnPointerUp)
VESSA_USER_WIDGET_BUBBLING_HANDLER(NativeOnPointerClick, UVessaPointerEventData, OnPointerClick)
VESSA_USER_WIDGET_BUBBLING_HANDLER(NativeOnBeginDrag, UVessaPointerEventData, OnBeginDrag)
VESSA_USER_WIDGET_BUBBLING_HANDLER(NativeOnDrag, UVessaPointerEventData, OnDrag)
VESSA_USER_WIDGET_BUBBLING_HANDLER(NativeOnDrop, UVessaPointerEventData, OnDrop)
VESSA_USER_WIDGET_BUBBLING_HANDLER(NativeOnMouseWheel, UVessaPointerEventData, OnMouseWheel)
VESSA_USER_WIDGET_BUBBLING_HANDLER(NativeOnDoubleClick, UVessaPointerEventData, OnDoubleClick)
VESSA_USER_WIDGET_BUBBLING_HANDLER(NativeOnLongPress, UVessaPointerEventData, OnLongPress)
VESSA_USER_WIDGET_BUBBLING_HANDLER(NativeOnPinch, UVessaGestureEventData, OnPinch)
VESSA_USER_WIDGET_BUBBLING_HANDLER(NativeOnSwipe, UVessaGestureEventData, OnSwipe)
#undef VESSA_USER_WIDGET_BUBBLING_HANDLER

bool UVessaUserWidget::NativeOnEndDrag(UVessaPointerEventData* EventData)
{
	OnEndDrag(EventData);
	// Checked after OnEndDrag, so that hook can still mark the drop as handled and avoid the
	// cancel. Without a drag operation there is nothing to cancel.
	if (EventData && EventData->DragOperation && !EventData->DragOperation->bDropWasHandled)
	{
		NativeOnDragCancelled(EventData->DragOperation);
	}
	return bAllowEventBubbleUp;
}

void UVessaUserWidget::NativeOnMouseMove(UVessaPointerEventData* EventData)
{
	OnMouseMove(EventData);
}

void UVessaUserWidget::NativeOnDragEnter(UVessaPointerEventData* EventData, UVessaDragDropOperation* Operation)
{
	OnDragEnter(EventData, Operation);
}

void UVessaUserWidget::NativeOnDragOver(UVessaPointerEventData* EventData, UVessaDragDropOperation* Operation)
{
	OnDragOver(EventData, Operation);
}

void UVessaUserWidget::NativeOnDragLeave(UVessaPointerEventData* EventData, UVessaDragDropOperation* Operation)
{
	OnDragLeave(EventData, Operation);
}

void UVessaUserWidget::NativeOnDragCancelled(UVessaDragDropOperation* Operation)
{
	OnDragCancelled(Operation);
}

bool UVessaUserWidget::NativeOnKeyDown(UVessaKeyEventData* EventData)
{
	// The key and analog handlers return the hook's own answer and do not consult
	// bAllowEventBubbleUp.
	return ReceiveKeyDown(EventData);
}

bool UVessaUserWidget::NativeOnKeyUp(UVessaKeyEventData* EventData)
{
	return ReceiveKeyUp(EventData);
}

bool UVessaUserWidget::NativeOnKeyChar(UVessaKeyEventData* EventData)
{
	return ReceiveKeyChar(EventData);
}

bool UVessaUserWidget::NativeOnAnalogValueChanged(UVessaKeyEventData* EventData)
{
	return ReceiveAnalogValueChanged(EventData);
}

UVessaWidget* UVessaUserWidget::NativeOnNavigate(EVessaUINavigationDirection Direction)
{
	return OnNavigate(Direction);
}

void UVessaUserWidget::NativeOnFocusReceived(int32 UserIndex, int32 PointerId)
{
	ReceiveFocusReceived(UserIndex, PointerId);
}

void UVessaUserWidget::NativeOnFocusLost(int32 UserIndex, int32 PointerId)
{
	ReceiveFocusLost(UserIndex, PointerId);
}

void UVessaUserWidget::BeginDestroy()
{
	// Watchers and the view model subscription are let go before the base class starts its own
	// teardown, including the watcher each pending parent record holds.
	DependencyWatcher.reset();
	SourceWatcher.reset();
	for (FPendingParentViewModel& Record : PendingParentViewModels)
	{
		Record.Watcher.reset();
	}
	DropViewModelSubscription();
	Super::BeginDestroy();
}
