// Turning widget specs into widgets. Everything built here is not awake yet: the widgets wake
// when the control's tree is registered, so attaching and configuring them sends no notices.
#include "Core/VessaWidgetSpec.h"

#include "Core/VessaUIBehaviour.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Layout/VessaLayoutContainer.h"
#include "Layout/VessaLayoutContainerOverlay.h"
#include "Layout/VessaLayoutContainerSizeBox.h"
#include "Layout/VessaLayoutContainerStackBox.h"
#include "Library/VessaNamedSlot.h"
#include "Layout/VessaLayoutSelf.h"
#include "Layout/VessaPanelSlot.h"
#include "UserWidget/VessaUserWidget.h"
#include "UserWidget/VessaWidgetTree.h"
#include "UObject/UObjectGlobals.h"

#include <utility>

// Collects a widget tree as data and callables, then builds it in one depth-first pass. The With,
// On and BindTo calls only queue work on the spec. CreateFromSpec, reached through CreateUnder and
// BuildFromSpec, makes one widget, attaches it, gives it its visual and components, runs the
// queued callables and then recurses into the children. Post-build callables are gathered in one
// list shared by the whole tree and run after the last widget exists. A build uses up its spec, so
// specs are moved from hand to hand.
FVessaWidgetSpec::FVessaWidgetSpec(FVessaWidgetSpec&& Other) noexcept
	: Name(std::exchange(Other.Name, NAME_None))
	, WidgetClass(std::exchange(Other.WidgetClass, nullptr))
	, VisualClass(std::exchange(Other.VisualClass, nullptr))
	, ObjectInitializers(std::move(Other.ObjectInitializers))
	, WidgetInitializers(std::move(Other.WidgetInitializers))
	, VisualInitializers(std::move(Other.VisualInitializers))
	, PanelSlotInitializers(std::move(Other.PanelSlotInitializers))
	, PostBuildInitializers(std::move(Other.PostBuildInitializers))
	, WidgetReferenceInitializers(std::move(Other.WidgetReferenceInitializers))
	, Children(std::move(Other.Children))
{
}

FVessaWidgetSpec& FVessaWidgetSpec::operator=(FVessaWidgetSpec&& Other) noexcept
{
	// Assigning a spec to itself must change nothing: without this test the first step would empty
	// the children that are about to be moved.
	if (this != &Other)
	{
		Children.Empty();
		// The moved arrays are left empty by their own move, but the name and the class pointers
		// are plain values and have to be reset by hand, so that the source reads as an unnamed
		// spec of the default class.
		Name = std::exchange(Other.Name, NAME_None);
		WidgetClass = std::exchange(Other.WidgetClass, nullptr);
		VisualClass = std::exchange(Other.VisualClass, nullptr);
		ObjectInitializers = std::move(Other.ObjectInitializers);
		WidgetInitializers = std::move(Other.WidgetInitializers);
		VisualInitializers = std::move(Other.VisualInitializers);
		PanelSlotInitializers = std::move(Other.PanelSlotInitializers);
		PostBuildInitializers = std::move(Other.PostBuildInitializers);
		WidgetReferenceInitializers = std::move(Other.WidgetReferenceInitializers);
		Children = std::move(Other.Children);
	}
	return *this;
}

FVessaWidgetSpec::~FVessaWidgetSpec()
{
	Children.Empty();
}

// Returns the parent spec, not the child, so a chained call goes on configuring the parent.
// Children are built in the order they were added.
FVessaWidgetSpec& FVessaWidgetSpec::AddChild(FVessaWidgetSpec&& Child)
{
	Children.Add(std::move(Child));
	return *this;
}

FVessaWidgetSpec& FVessaWidgetSpec::AddChildren(FVessaWidgetSpec&& A, FVessaWidgetSpec&& B)
{
	Children.Reserve(Children.Num() + 2);
	Children.Add(std::move(A));
	Children.Add(std::move(B));
	return *this;
}

FVessaWidgetSpec& FVessaWidgetSpec::AddChildren(FVessaWidgetSpec&& A, FVessaWidgetSpec&& B, FVessaWidgetSpec&& C)
{
	Children.Reserve(Children.Num() + 3);
	Children.Add(std::move(A));
	Children.Add(std::move(B));
	Children.Add(std::move(C));
	return *this;
}

FVessaWidgetSpec& FVessaWidgetSpec::AddChildren(FVessaWidgetSpec&& A, FVessaWidgetSpec&& B, FVessaWidgetSpec&& C, FVessaWidgetSpec&& D)
{
	Children.Reserve(Children.Num() + 4);
	Children.Add(std::move(A));
	Children.Add(std::move(B));
	Children.Add(std::move(C));
	Children.Add(std::move(D));
	return *this;
}

FVessaWidgetSpec& FVessaWidgetSpec::WithHorizontalBox()
{
	return WithComponent<UVessaLayoutContainerHorizontalBox>();
}

FVessaWidgetSpec& FVessaWidgetSpec::WithVerticalBox()
{
	return WithComponent<UVessaLayoutContainerVerticalBox>();
}

FVessaWidgetSpec& FVessaWidgetSpec::WithOverlayLayout()
{
	return WithComponent<UVessaLayoutContainerOverlay>();
}

FVessaWidgetSpec& FVessaWidgetSpec::WithSizeBox(TUniqueFunction<void(UVessaLayoutContainerSizeBox*)> Init)
{
	// An unset callable is turned into no callable at all, because calling an unset
	// TUniqueFunction asserts.
	if (!Init)
	{
		return WithComponent<UVessaLayoutContainerSizeBox>();
	}
	return WithComponent<UVessaLayoutContainerSizeBox>(std::move(Init));
}

FVessaWidgetSpec& FVessaWidgetSpec::WithNamedSlot(TUniqueFunction<void(UVessaNamedSlot*)> Init)
{
	if (!Init)
	{
		return WithComponent<UVessaNamedSlot>();
	}
	return WithComponent<UVessaNamedSlot>(std::move(Init));
}

// These callbacks run in the order they were added, when the widget has its parent, visual and
// components but none of its spec children yet. Work that needs the children belongs in a
// post-build callable.
FVessaWidgetSpec& FVessaWidgetSpec::OnWidgetCreated(TUniqueFunction<void(UVessaWidget*)> Callback)
{
	WidgetInitializers.Add(std::move(Callback));
	return *this;
}

// The callback is dropped silently when the widget has no panel slot and its parent takes none.
FVessaWidgetSpec& FVessaWidgetSpec::OnLayoutElementCreated(TUniqueFunction<void(UVessaPanelSlot*)> Callback)
{
	PanelSlotInitializers.Add(std::move(Callback));
	return *this;
}

// Only the address is kept here and the write happens during the build, so the target variable
// must still exist then. A null target is accepted and ignored.
FVessaWidgetSpec& FVessaWidgetSpec::BindTo(TObjectPtr<UVessaWidget>* Target)
{
	WidgetReferenceInitializers.Add([Target](UVessaWidget*& Widget) {
		if (Target)
		{
			*Target = Widget;
		}
	});
	return *this;
}

// The raw pointer written here does not keep the widget alive for the garbage collector.
FVessaWidgetSpec& FVessaWidgetSpec::BindTo(UVessaWidget** Target)
{
	WidgetReferenceInitializers.Add([Target](UVessaWidget*& Widget) {
		if (Target)
		{
			*Target = Widget;
		}
	});
	return *this;
}

namespace
{
// What an object initialiser's class adds to the widget, by the kind of the class. The layout
// container's own creation keeps the required components in step with the old and the new
// container, so nothing here repeats that.
UObject* AddObjectByKind(UVessaWidget* Widget, UClass* Class)
{
	// The first matching kind wins, so a layout class goes through its own creation call even if
	// it also counts as a UVessaUIBehaviour.
	if (Class->IsChildOf(UVessaLayoutContainer::StaticClass()))
	{
		return Widget->CreateNewLayoutContainer(Class);
	}
	if (Class->IsChildOf(UVessaLayoutSelf::StaticClass()))
	{
		return Widget->CreateNewLayoutSelf(Class);
	}
	if (Class->IsChildOf(UVessaUIBehaviour::StaticClass()))
	{
		return Widget->AddComponentInternal(Class, nullptr);
	}
	return nullptr;
}

void RunPostBuild(TArray<FVessaWidgetSpecPostBuild>& PostBuild)
{
	// By index: a callable may build more specs, but never into this list.
	for (int32 Index = 0; Index < PostBuild.Num(); ++Index)
	{
		FVessaWidgetSpecPostBuild& Entry = PostBuild[Index];
		// An earlier callable in the list may have destroyed this widget, so its validity is asked
		// again just before use.
		UVessaWidget* Widget = Entry.Widget.Get();
		if (IsValid(Widget) && Entry.Callable)
		{
			Entry.Callable(Widget);
		}
	}
}
}

// Builds one spec and, by recursion, everything below it. Null means that the outer is invalid or
// the widget could not be constructed, and then none of the spec's children are built either.
UVessaWidget* UVessaWidget::CreateFromSpec(UObject* Outer, FVessaWidgetSpec& Spec, UVessaWidget* Parent, TArray<FVessaWidgetSpecPostBuild>& PostBuild)
{
	if (!IsValid(Outer))
	{
		return nullptr;
	}
	UClass* Class = Spec.WidgetClass ? Spec.WidgetClass.Get() : UVessaWidget::StaticClass();
	UVessaWidget* Widget = UVessaWidgetTree::ConstructWidget(Outer, Class, NAME_None, FGuid());
	if (!IsValid(Widget))
	{
		return nullptr;
	}
	if (!Spec.Name.IsNone())
	{
		Widget->SetDisplayName(Spec.Name.ToString());
	}
	if (IsValid(Parent))
	{
		// The parent link comes before the visual, the components and the callables, so each of
		// those steps already finds the widget in its place in the tree.
		Widget->SetParentBeforeAwake(Parent);
	}
	if (Spec.VisualClass)
	{
		Widget->CreateNewVisual(Spec.VisualClass.Get());
	}
	for (FVessaWidgetSpecComponent& Entry : Spec.ObjectInitializers)
	{
		if (!Entry.ComponentClass)
		{
			continue;
		}
		UObject* Created = AddObjectByKind(Widget, Entry.ComponentClass);
		// A class of no known kind creates nothing, and an initialiser has nothing to set up.
		if (Entry.Init && Created)
		{
			Entry.Init(Created);
		}
	}
	for (TUniqueFunction<void(UVessaWidget*)>& Callable : Spec.WidgetInitializers)
	{
		if (Callable)
		{
			Callable(Widget);
		}
	}
	// The visual is looked up only now, so one that a widget initialiser has just created or
	// replaced is the one configured. Without a visual these callables are skipped.
	if (UVessaVisual* Visual = Widget->GetVisual(); IsValid(Visual))
	{
		for (TUniqueFunction<void(UVessaVisual*)>& Callable : Spec.VisualInitializers)
		{
			if (Callable)
			{
				Callable(Visual);
			}
		}
	}
	// References are handed out before the children are built, so a child's callables can already
	// use a pointer bound to this widget.
	for (TUniqueFunction<void(UVessaWidget*&)>& Callable : Spec.WidgetReferenceInitializers)
	{
		if (Callable)
		{
			// Each callable gets its own reference: one that rewrites it cannot redirect the build.
			UVessaWidget* Reference = Widget;
			Callable(Reference);
		}
	}
	if (Spec.PanelSlotInitializers.Num() > 0)
	{
		UVessaPanelSlot* PanelSlot = Widget->GetPanelSlot();
		// The parent's components were added before its children were started, so it can already
		// tell whether it uses panel slots. A slot that exists is kept; a plain one is created
		// only when there is none and a callable is waiting for it.
		if (!IsValid(PanelSlot) && IsValid(Parent) && Parent->HasPanelSlots())
		{
			PanelSlot = Widget->CreateNewPanelSlot(UVessaPanelSlot::StaticClass());
		}
		if (IsValid(PanelSlot))
		{
			for (TUniqueFunction<void(UVessaPanelSlot*)>& Callable : Spec.PanelSlotInitializers)
			{
				if (Callable)
				{
					Callable(PanelSlot);
				}
			}
		}
	}
	for (FVessaWidgetSpec& Child : Spec.Children)
	{
		// The result is not needed: a child that fails is left out with its own subtree, and its
		// siblings are still built.
		CreateFromSpec(Outer, Child, Widget, PostBuild);
	}
	// Queued after the recursion, so children come before their parent. For a root R with children
	// A and B, where A has a child A1, the callables run in the order A1, A, B, R.
	for (TUniqueFunction<void(UVessaWidget*)>& Callable : Spec.PostBuildInitializers)
	{
		if (Callable)
		{
			PostBuild.Add(FVessaWidgetSpecPostBuild{Widget, std::move(Callable)});
		}
	}
	return Widget;
}

UVessaWidget* FVessaWidgetSpec::CreateUnder(UObject* Outer, FVessaWidgetSpec Spec, UVessaWidget* Parent)
{
	if (!IsValid(Outer))
	{
		return nullptr;
	}
	TArray<FVessaWidgetSpecPostBuild> PostBuild;
	UVessaWidget* Root = UVessaWidget::CreateFromSpec(Outer, Spec, Parent, PostBuild);
	// Runs when the whole tree stands, so a callable may reach siblings and descendants. If the
	// root failed the list is empty and nothing runs.
	RunPostBuild(PostBuild);
	return Root;
}

UVessaWidget* UVessaWidget::BuildFromSpec(UVessaUserWidget* Control, FVessaWidgetSpec Spec)
{
	if (!IsValid(Control))
	{
		return nullptr;
	}
	if (!Control->WidgetTree)
	{
		// Named, because the engine refuses an unnamed sub-object while the control is still in
		// its constructor.
		const FName TreeName = MakeUniqueObjectName(Control, UVessaWidgetTree::StaticClass(), FName(TEXT("WidgetTree")));
		Control->WidgetTree = NewObject<UVessaWidgetTree>(Control, TreeName, Control->GetMaskedFlags(RF_Transactional));
	}
	// A tree the control already has is reused, so building again replaces only its root entry
	// below.
	UVessaWidgetTree* Tree = Control->WidgetTree;
	if (!IsValid(Tree))
	{
		return nullptr;
	}
	// The tree owns the new widgets as their outer, while the control is their parent in the
	// hierarchy.
	UVessaWidget* Root = FVessaWidgetSpec::CreateUnder(Tree, std::move(Spec), Control);
	// Post-build callables have run by now and may have destroyed the root. They also ran before
	// RootWidget is set, so they cannot find the new root through the tree.
	if (IsValid(Root))
	{
		Tree->RootWidget = Root;
	}
	return Root;
}
