#pragma once
// A declarative description of a widget and its subtree, which controls use to build their
// default content in code. A spec carries callables that may own state, so it is moved, never
// copied, and the operation that builds it consumes it.
#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "UObject/Object.h"
#include "Templates/Casts.h"
#include "Templates/Function.h"
#include "Templates/SubclassOf.h"
#include "UObject/NameTypes.h"
#include "UObject/WeakObjectPtr.h"

class UVessaWidget;
class UVessaVisual;
class UVessaPanelSlot;
class UVessaLayoutContainerSizeBox;
class UVessaNamedSlot;
// Components of the controls module; the builders that name them are templates, resolved where
// a control calls them.
class UUIButton;
class UUIScrollView;

// One object to add to the created widget: a layout container, a layout self or a behaviour
// component, by the kind of the class; the callable then receives what was created (null for a
// class of any other kind).
struct FVessaWidgetSpecComponent
{
	UClass* ComponentClass = nullptr;
	TUniqueFunction<void(UObject*)> Init;
};

// A post-build callable waiting for the whole tree, with the widget it belongs to.
struct FVessaWidgetSpecPostBuild
{
	TWeakObjectPtr<UVessaWidget> Widget;
	TUniqueFunction<void(UVessaWidget*)> Callable;
};

struct FVessaWidgetSpec
{
	FVessaWidgetSpec() = default;
	FVessaWidgetSpec(const FVessaWidgetSpec&) = delete;
	FVessaWidgetSpec& operator=(const FVessaWidgetSpec&) = delete;
	// The source is left empty, its name and classes included.
	FVessaWidgetSpec(FVessaWidgetSpec&& Other) noexcept;
	FVessaWidgetSpec& operator=(FVessaWidgetSpec&& Other) noexcept;
	// Children go first: a child's callables may hold what a parent's callables refer to.
	~FVessaWidgetSpec();

	// Builds the spec with Outer owning the new objects and Parent receiving the root widget,
	// then runs the post-build callables of widgets still live. Null for a dead outer.
	static UVessaWidget* CreateUnder(UObject* Outer, FVessaWidgetSpec Spec, UVessaWidget* Parent);

	// Builders: each appends to the spec and returns it, so that a control writes its default
	// parts as one chained expression; entries keep the order of the calls. Typed initialisers
	// are skipped when the object made for them is not of their type (or was not made at all).
	FVessaWidgetSpec& AddChild(FVessaWidgetSpec&& Child);
	FVessaWidgetSpec& AddChildren(FVessaWidgetSpec&& A, FVessaWidgetSpec&& B);
	FVessaWidgetSpec& AddChildren(FVessaWidgetSpec&& A, FVessaWidgetSpec&& B, FVessaWidgetSpec&& C);
	FVessaWidgetSpec& AddChildren(FVessaWidgetSpec&& A, FVessaWidgetSpec&& B, FVessaWidgetSpec&& C, FVessaWidgetSpec&& D);
	FVessaWidgetSpec& WithHorizontalBox();
	FVessaWidgetSpec& WithVerticalBox();
	FVessaWidgetSpec& WithOverlayLayout();
	FVessaWidgetSpec& WithSizeBox(TUniqueFunction<void(UVessaLayoutContainerSizeBox*)> Init);
	FVessaWidgetSpec& WithNamedSlot(TUniqueFunction<void(UVessaNamedSlot*)> Init = nullptr);
	template <typename TComponent, typename FInit>
	FVessaWidgetSpec& WithComponent(FInit&& Init)
	{
		ObjectInitializers.Add({TComponent::StaticClass(), [Fn = std::forward<FInit>(Init)](UObject* Made) mutable {
			if (TComponent* Typed = Cast<TComponent>(Made))
			{
				Fn(Typed);
			}
		}});
		return *this;
	}
	template <typename TComponent>
	FVessaWidgetSpec& WithComponent()
	{
		ObjectInitializers.Add({TComponent::StaticClass(), nullptr});
		return *this;
	}
	template <typename TScrollView = UUIScrollView, typename FInit>
	FVessaWidgetSpec& WithScrollView(FInit&& Init)
	{
		return WithComponent<TScrollView>(std::forward<FInit>(Init));
	}
	template <typename TButton = UUIButton>
	FVessaWidgetSpec& WithButton()
	{
		return WithComponent<TButton>();
	}
	FVessaWidgetSpec& OnWidgetCreated(TUniqueFunction<void(UVessaWidget*)> Callback);
	// The callable expects one visual type; it only runs when the created visual is of it.
	template <typename TVisual, typename FCallback>
	FVessaWidgetSpec& OnVisualCreated(FCallback&& Callback)
	{
		VisualInitializers.Add([Fn = std::forward<FCallback>(Callback)](UVessaVisual* Visual) mutable {
			if (TVisual* Typed = Cast<TVisual>(Visual))
			{
				Fn(Typed);
			}
		});
		return *this;
	}
	template <typename TVisual>
	FVessaWidgetSpec& OnVisualCreated(void (*Callback)(TVisual*))
	{
		return OnVisualCreated<TVisual>([Callback](TVisual* Visual) { Callback(Visual); });
	}
	FVessaWidgetSpec& OnLayoutElementCreated(TUniqueFunction<void(UVessaPanelSlot*)> Callback);
	// Stores the created widget into the member (or local) once it exists.
	FVessaWidgetSpec& BindTo(TObjectPtr<UVessaWidget>* Target);
	FVessaWidgetSpec& BindTo(UVessaWidget** Target);

	// Display name of the widget; None keeps the one its construction gave it.
	FName Name;
	// Null builds a plain UVessaWidget.
	TSubclassOf<UVessaWidget> WidgetClass;
	TSubclassOf<UVessaVisual> VisualClass;
	TArray<FVessaWidgetSpecComponent> ObjectInitializers;
	TArray<TUniqueFunction<void(UVessaWidget*)>> WidgetInitializers;
	TArray<TUniqueFunction<void(UVessaVisual*)>> VisualInitializers;
	TArray<TUniqueFunction<void(UVessaPanelSlot*)>> PanelSlotInitializers;
	// Run once the outermost build has made the whole tree, so they may look up relatives.
	TArray<TUniqueFunction<void(UVessaWidget*)>> PostBuildInitializers;
	// Receive the created widget by reference, as a control stores its parts.
	TArray<TUniqueFunction<void(UVessaWidget*&)>> WidgetReferenceInitializers;
	TArray<FVessaWidgetSpec> Children;
};
