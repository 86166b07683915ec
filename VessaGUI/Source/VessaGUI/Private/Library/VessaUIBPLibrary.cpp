/*
 * Static functions that scripts use to drive the UI: firing and binding events, creating,
 * duplicating and attaching widgets, showing them on screen, finding components on actors, reading
 * sprite data and feeding controller input to Slate. Widgets created without a parent pass through
 * FinishCreation, which wakes them and hands them to the world's manager, while those meant for
 * the screen get the screen root at creation. The deferred pair splits creation in two, so that
 * the caller can set the widget up in between. Component references go through Resolve, which
 * looks the target up from the helper data and keeps it in the reference.
 */
#include "Library/VessaUIBPLibrary.h"
#include "Components/SceneComponent.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Assets/VessaUISpriteInfo.h"
#include "Components/ActorComponent.h"
#include "Core/VessaVisual.h"
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"
#include "GenericPlatform/GenericPlatformInputDeviceMapper.h"
#include "Library/VessaUIUtils.h"
#include "Screen/VessaScreenUISubsystem.h"
#include "UserWidget/VessaUserWidget.h"

namespace
{
// Strings and texts are copied before firing: a target may change the caller's original.
template <typename EventType, typename ValueType>
void FireCopy(EventType& Event, const ValueType& Value)
{
	const ValueType Copy = Value;
	Event.FireEvent(Copy);
}
// Chosen over the copying template for pointer arguments because it is more specialised. Only the
// pointer is passed on; the object behind it is shared with the targets.
template <typename EventType, typename ValueType>
void FireCopy(EventType& Event, ValueType* Value)
{
	Event.FireEvent(Value);
}
// More specialised still, so actors take this overload and reach the event as UObject pointers,
// the same way as the Object variant.
template <typename EventType>
void FireCopy(EventType& Event, AActor* Value)
{
	Event.FireEvent(static_cast<UObject*>(Value));
}

// Bridges a script delegate to a native event. The lambda holds its own copy of the delegate, so
// the caller's may go out of scope, and ExecuteIfBound turns a call into nothing once the bound
// object is gone. The parameter pack lets one template serve the Empty event as well as the typed
// ones. The returned wrapper carries the handle that the Unregister functions need.
template <typename EventType, typename DynamicType>
FVessaUIDelegateHandleWrapper RegisterScript(EventType& Event, const DynamicType& Script)
{
	return FVessaUIDelegateHandleWrapper(Event.RegisterLambda([Script](auto&&... Value) { Script.ExecuteIfBound(Value...); }));
}
}

// Defines the function that fires the general event with one type of parameter. FireCopy's
// overloads decide whether the value is copied first.
#define VESSA_UI_EXECUTE_FUNCTION(TypeName, ParamType) \
	void UVessaUIBPLibrary::VessaUIEventDelegateExecute##TypeName(FVessaUIEventDelegate& InEvent, ParamType InParameter) \
	{ \
		FireCopy(InEvent, InParameter); \
	}

// Defines register, unregister and execute for one typed event. ExecuteName shapes only the name
// of the execute function; the event and delegate types come from TypeName, so the two names may
// differ.
#define VESSA_UI_TYPED_FUNCTIONS(TypeName, ExecuteName, ParamType) \
	FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_##TypeName##_Register(FVessaUIEventDelegate_##TypeName& InEvent, \
		const FVessaUIEventDelegate_##TypeName##_DynamicDelegate& InDelegate) \
	{ \
		return RegisterScript(InEvent, InDelegate); \
	} \
	void UVessaUIBPLibrary::VessaUIEventDelegate_##TypeName##_Unregister(FVessaUIEventDelegate_##TypeName& InEvent, \
		const FVessaUIDelegateHandleWrapper& InDelegateHandle) \
	{ \
		InEvent.Unregister(InDelegateHandle.DelegateHandle); \
	} \
	void UVessaUIBPLibrary::VessaUIEventDelegate_##ExecuteName##_Execute(FVessaUIEventDelegate_##TypeName& InEvent, ParamType InParameter) \
	{ \
		FireCopy(InEvent, InParameter); \
	}

void UVessaUIBPLibrary::VessaUIEventDelegateExecuteEmpty(FVessaUIEventDelegate& InEvent)
{
	InEvent.FireEvent();
}
// Actor, Class, Object and PointerEvent take the pointer overloads of FireCopy; the other types
// are copied before the event fires.
VESSA_UI_EXECUTE_FUNCTION(Actor, AActor*)
VESSA_UI_EXECUTE_FUNCTION(Bool, bool)
VESSA_UI_EXECUTE_FUNCTION(Class, UClass*)
VESSA_UI_EXECUTE_FUNCTION(Color, const FColor&)
VESSA_UI_EXECUTE_FUNCTION(Float, float)
VESSA_UI_EXECUTE_FUNCTION(Int32, int32)
VESSA_UI_EXECUTE_FUNCTION(LinearColor, const FLinearColor&)
VESSA_UI_EXECUTE_FUNCTION(Name, const FName&)
VESSA_UI_EXECUTE_FUNCTION(Object, UObject*)
VESSA_UI_EXECUTE_FUNCTION(PointerEvent, UVessaPointerEventData*)
VESSA_UI_EXECUTE_FUNCTION(Quaternion, const FQuat&)
VESSA_UI_EXECUTE_FUNCTION(Rotator, const FRotator&)
VESSA_UI_EXECUTE_FUNCTION(String, const FString&)
VESSA_UI_EXECUTE_FUNCTION(Text, const FText&)
VESSA_UI_EXECUTE_FUNCTION(UInt8, uint8)
VESSA_UI_EXECUTE_FUNCTION(Vector2, const FVector2D&)
VESSA_UI_EXECUTE_FUNCTION(Vector3, const FVector&)
VESSA_UI_EXECUTE_FUNCTION(Vector4, const FVector4&)

FVessaUIDelegateHandleWrapper UVessaUIBPLibrary::VessaUIEventDelegate_Empty_Register(FVessaUIEventDelegate_Empty& InEvent,
	const FVessaUIEventDelegate_Empty_DynamicDelegate& InDelegate)
{
	return RegisterScript(InEvent, InDelegate);
}

void UVessaUIBPLibrary::VessaUIEventDelegate_Empty_Unregister(FVessaUIEventDelegate_Empty& InEvent, const FVessaUIDelegateHandleWrapper& InDelegateHandle)
{
	InEvent.Unregister(InDelegateHandle.DelegateHandle);
}

void UVessaUIBPLibrary::VessaUIEventDelegate_Empty_Execute(FVessaUIEventDelegate_Empty& InEvent)
{
	InEvent.FireEvent();
}

// The list macro applies the given macro to the typed delegates. The Empty event is written out by
// hand above because its execute function has no parameter to pass.
VESSA_UI_FOR_EACH_TYPED_DELEGATE(VESSA_UI_TYPED_FUNCTIONS)

#undef VESSA_UI_EXECUTE_FUNCTION
#undef VESSA_UI_TYPED_FUNCTIONS

UVessaWidget* UVessaUIBPLibrary::DuplicateWidget(UObject*, UVessaWidget* Target, UVessaWidget* Parent)
{
	if (!IsValid(Parent) || !IsValid(Target))
	{
		return nullptr;
	}
	// The new parent's outer is passed on, not the target's, so the copy can belong to the tree it
	// joins.
	return UVessaUserWidget::CloneWidget(Parent->GetOuter(), Target, Parent);
}

// Ties a root widget to a scene component through its canvas. A widget that has a parent or lacks
// a canvas is refused, and nothing is changed in that case.
bool UVessaUIBPLibrary::AttachWidgetToSceneComponent(UVessaWidget* InRoot, USceneComponent* InSceneComponent)
{
	if (!IsValid(InRoot) || !IsValid(InSceneComponent) || InRoot->GetParent())
	{
		return false;
	}
	UVessaCanvas* Canvas = InRoot->GetComponent<UVessaCanvas>();
	if (!IsValid(Canvas))
	{
		return false;
	}
	Canvas->SetAttachedRootSceneComponent(InSceneComponent);
	// FinishCreation queues a new widget with the manager until it gets a parent. An attached root
	// stays without one, so it has to be taken out of that queue here.
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::GetForObject(InRoot))
	{
		Manager->UnqueueRemovedChild(InRoot);
	}
	return true;
}

namespace VessaUIBPLibrary
{
// Returns null for an invalid context, so callers need to test only the result. The context's own
// GetWorld is asked only while there is no engine object.
UWorld* FindWorld(const UObject* WorldContextObject)
{
	if (!IsValid(WorldContextObject))
	{
		return nullptr;
	}
	return GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::LogAndReturnNull) : WorldContextObject->GetWorld();
}

bool IsUsableUserWidgetClass(const UClass* Class)
{
	return IsValid(Class) && Class->IsChildOf(UVessaUserWidget::StaticClass());
}

// Wakes the new widget, starts it when the manager already runs, and parks it until it gets a
// parent; a world without a manager cannot keep it.
template <typename WidgetType>
WidgetType* FinishCreation(UWorld* World, WidgetType* Widget)
{
	if (!IsValid(Widget))
	{
		return nullptr;
	}
	// Awake runs before the manager is looked up, so its side effects have already happened when a
	// world without a manager makes the widget be destroyed again.
	Widget->Awake();
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World);
	if (!Manager)
	{
		Widget->DestroyWidget();
		return nullptr;
	}
	// The state check keeps Start from running twice on a widget that was started on the way here.
	// While the manager has not begun play, no Start is made from here.
	if (Manager->HasBegunPlay() && Widget->GetLifecycleState() != EVessaWidgetLifecycleState::Started)
	{
		Widget->Start();
	}
	Manager->QueueRemovedChild(Widget);
	return Widget;
}

// Prefers the manager as the outer of new widgets. The world is a stand-by that lets construction
// proceed; FinishCreation then destroys the widget if there is still no manager.
UObject* CreationOuter(UWorld* World)
{
	if (UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World))
	{
		return Manager;
	}
	return World;
}

// Searches depth first, an actor before the actors attached to it. An excluded actor cuts off its
// whole branch, not just itself. Single mode takes any entry in Out as a find and stops there, so
// Out must be empty when the search begins.
void FindInChildren(AActor* Actor, UClass* ComponentClass, const TSet<AActor*>& Exclude, bool bSingle, TArray<UActorComponent*>& Out)
{
	if (!Actor || Exclude.Contains(Actor))
	{
		return;
	}
	if (bSingle)
	{
		UActorComponent* Found = Actor->FindComponentByClass(ComponentClass);
		if (IsValid(Found))
		{
			Out.Add(Found);
			return;
		}
	}
	else
	{
		for (UActorComponent* Component : Actor->GetComponents())
		{
			if (IsValid(Component) && Component->IsA(ComponentClass))
			{
				Out.Add(Component);
			}
		}
	}
	// This yields only the directly attached actors; deeper levels are reached by the recursion.
	TArray<AActor*> Attached;
	Actor->GetAttachedActors(Attached);
	for (AActor* Child : Attached)
	{
		FindInChildren(Child, ComponentClass, Exclude, bSingle, Out);
		if (bSingle && Out.Num() > 0)
		{
			return;
		}
	}
}

// Entry point for both search modes. With IncludeSelf, an excluded InActor gives an empty result,
// as its whole branch is cut off. Without it the search begins at the attached actors, and InActor
// itself is not tested against Exclude.
TArray<UActorComponent*> SearchChildren(AActor* InActor, UClass* ComponentClass, bool IncludeSelf, const TSet<AActor*>& Exclude, bool bSingle)
{
	TArray<UActorComponent*> Out;
	if (!IsValid(InActor) || !ComponentClass)
	{
		return Out;
	}
	if (IncludeSelf)
	{
		FindInChildren(InActor, ComponentClass, Exclude, bSingle, Out);
		return Out;
	}
	TArray<AActor*> Attached;
	InActor->GetAttachedActors(Attached);
	for (AActor* Child : Attached)
	{
		FindInChildren(Child, ComponentClass, Exclude, bSingle, Out);
		if (bSingle && Out.Num() > 0)
		{
			break;
		}
	}
	return Out;
}

// Keeps a target that is still valid; otherwise looks through the helper actor's components of the
// helper class. A lone candidate is taken whatever its name. Among several the name decides, and
// with no name or no match the reference stays unresolved. With candidates Left and Right and the
// name Right, Right is chosen; with Left alone, Left is chosen in spite of the name.
bool Resolve(const FVessaUIComponentReference& Reference)
{
	if (IsValid(Reference.TargetComp.Get()))
	{
		return true;
	}
	AActor* Actor = Reference.HelperActor.Get();
	UClass* Class = Reference.HelperClass.Get();
	if (!IsValid(Actor) || !IsValid(Class))
	{
		return false;
	}
	TArray<UActorComponent*> Candidates;
	for (UActorComponent* Component : Actor->GetComponents())
	{
		if (Component && Component->IsA(Class))
		{
			Candidates.Add(Component);
		}
	}
	if (Candidates.Num() == 1)
	{
		// Written even though the reference is const, so later calls return at the first check for
		// as long as the component lives.
		Reference.TargetComp = Candidates[0];
	}
	else if (Candidates.Num() > 1 && !Reference.HelperComponentName.IsNone())
	{
		for (UActorComponent* Component : Candidates)
		{
			if (Component->GetFName() == Reference.HelperComponentName)
			{
				Reference.TargetComp = Component;
				break;
			}
		}
	}
	// Tested again because the branches above may have assigned nothing, leaving an old or empty
	// target in place.
	return IsValid(Reference.TargetComp.Get());
}
} // namespace VessaUIBPLibrary

// More than a plain check: it may look the component up and store it in TargetComp.
bool FVessaUIComponentReference::IsValid() const
{
	return VessaUIBPLibrary::Resolve(*this);
}

UVessaWidget* UVessaUIBPLibrary::ConstructWidget(UObject* WorldContextObject, const FString& DisplayName, UClass* VisualClass)
{
	UWorld* World = VessaUIBPLibrary::FindWorld(WorldContextObject);
	if (!World)
	{
		return nullptr;
	}
	UVessaWidget* Widget = NewObject<UVessaWidget>(VessaUIBPLibrary::CreationOuter(World), UVessaWidget::StaticClass(), NAME_None, RF_Public);
	Widget->SetDisplayName(DisplayName.IsEmpty() ? FString(TEXT("Widget")) : DisplayName);
	// An unsuitable class is no failure here. If it is null, abstract or not a visual, the widget
	// is still created, just without a visual.
	if (VisualClass && VisualClass->IsChildOf(UVessaVisual::StaticClass()) && !VisualClass->HasAnyClassFlags(CLASS_Abstract))
	{
		Widget->CreateNewVisual(VisualClass);
	}
	return VessaUIBPLibrary::FinishCreation(World, Widget);
}

UVessaUserWidget* UVessaUIBPLibrary::CreateVessaWidgetOfClass(UObject* WorldContextObject, UClass* InWidgetClass)
{
	if (!VessaUIBPLibrary::IsUsableUserWidgetClass(InWidgetClass))
	{
		return nullptr;
	}
	UWorld* World = VessaUIBPLibrary::FindWorld(WorldContextObject);
	if (!World)
	{
		return nullptr;
	}
	UVessaUserWidget* Widget = UVessaUserWidget::CreateWidgetInstance(World, InWidgetClass);
	return IsValid(Widget) ? VessaUIBPLibrary::FinishCreation(World, Widget) : nullptr;
}

// First half of a deferred creation: FinishCreation has not run when the widget is returned, so
// the caller can still set properties. It must then go through FinishDeferredCreateVessaWidget. A
// valid owning player has to be a local controller, while a null one is accepted and leaves the
// owner unset.
UVessaUserWidget* UVessaUIBPLibrary::BeginDeferredCreateVessaWidget(UObject* WorldContextObject, UClass* WidgetType, APlayerController* OwningPlayer)
{
	if (!VessaUIBPLibrary::IsUsableUserWidgetClass(WidgetType) || (IsValid(OwningPlayer) && !OwningPlayer->IsLocalController()))
	{
		return nullptr;
	}
	UWorld* World = VessaUIBPLibrary::FindWorld(WorldContextObject);
	if (!World)
	{
		return nullptr;
	}
	UVessaUserWidget* Widget = UVessaUserWidget::CreateWidget(World, WidgetType);
	if (Widget && IsValid(OwningPlayer))
	{
		Widget->SetOwningPlayer(OwningPlayer);
	}
	return Widget;
}

UVessaUserWidget* UVessaUIBPLibrary::FinishDeferredCreateVessaWidget(UVessaUserWidget* Widget)
{
	if (!UVessaUserWidget::FinishDeferredBuild(Widget))
	{
		return nullptr;
	}
	// The world is taken from the widget itself, since this second half receives no context
	// object.
	return VessaUIBPLibrary::FinishCreation(Widget->GetWorld(), Widget);
}

// Nothing is cloned here; only the target is noted. Copies made later therefore show the target as
// it is at the time of duplication, not as it was when prepared.
void UVessaUIBPLibrary::PrepareDuplicateData(UVessaWidget* Target, FVessaUIDuplicateDataContainer& Data)
{
	Data.Template = Target;
	Data.bIsValid = IsValid(Target);
}

UVessaWidget* UVessaUIBPLibrary::DuplicateWidgetWithPreparedData(UObject* WorldContextObject, const FVessaUIDuplicateDataContainer& Data, UVessaWidget* Parent)
{
	if (!Data.bIsValid)
	{
		return nullptr;
	}
	// bIsValid tells only how things stood at preparation. DuplicateWidget checks the target
	// again, as it may have been destroyed since.
	return DuplicateWidget(WorldContextObject, Data.Template.Get(), Parent);
}

// Creates a widget for the screen root of user index 0 and adds it to the viewport with the given
// sort order. The root is obtained first, so nothing is created when there is no screen to show it
// on. FinishCreation is not used on this path, so the widget is not queued here as one without a
// parent.
UVessaUserWidget* UVessaUIBPLibrary::AddWidgetOfClassToScreen(UObject* WorldContextObject, UClass* InWidgetClass,
	const FVessaUIWidgetCreatedDynamicDelegate& InCallbackBeforeAlive, int32 SortOrder)
{
	if (!VessaUIBPLibrary::IsUsableUserWidgetClass(InWidgetClass))
	{
		return nullptr;
	}
	UVessaScreenUISubsystem* Screens = UVessaScreenUISubsystem::GetVessaScreenUISubsystem(WorldContextObject);
	UVessaWidget* ScreenRoot = Screens ? Screens->GetOrCreateScreenRootForUserIndex(0) : nullptr;
	if (!ScreenRoot)
	{
		return nullptr;
	}
	UVessaUserWidget::FSetupCallback Setup;
	// Setup stays empty when no callback is bound. Otherwise the lambda carries its own copy of
	// the delegate and does not depend on the caller's reference.
	if (InCallbackBeforeAlive.IsBound())
	{
		Setup = [InCallbackBeforeAlive](UVessaUserWidget* Created) { InCallbackBeforeAlive.ExecuteIfBound(Created); };
	}
	UVessaUserWidget* Widget = UVessaUserWidget::CreateWidgetInstance(Screens->GetWorld(), InWidgetClass, ScreenRoot, Setup);
	if (Widget)
	{
		Screens->AddToViewport(Widget, SortOrder);
	}
	return Widget;
}

UVessaUserWidget* UVessaUIBPLibrary::AddWidgetOfClassToViewport(UObject* WorldContextObject, UClass* InWidgetClass, int32 SortOrder)
{
	return AddWidgetOfClassToScreen(WorldContextObject, InWidgetClass, FVessaUIWidgetCreatedDynamicDelegate(), SortOrder);
}

void UVessaUIBPLibrary::RemoveFromViewport(UObject* WorldContextObject, UVessaWidget* InRoot)
{
	if (UVessaScreenUISubsystem* Screens = UVessaScreenUISubsystem::GetVessaScreenUISubsystem(WorldContextObject))
	{
		Screens->RemoveFromViewport(InRoot);
	}
}

bool UVessaUIBPLibrary::IsInViewport(UObject* WorldContextObject, UVessaWidget* InRoot)
{
	const UVessaScreenUISubsystem* Screens = UVessaScreenUISubsystem::GetVessaScreenUISubsystem(WorldContextObject);
	return Screens && Screens->IsInViewport(InRoot);
}

UVessaWidget* UVessaUIBPLibrary::GetOrCreateScreenSpaceUIRoot(UObject* WorldContextObject)
{
	UVessaScreenUISubsystem* Screens = UVessaScreenUISubsystem::GetVessaScreenUISubsystem(WorldContextObject);
	return Screens ? Screens->GetOrCreateScreenRootForUserIndex(0) : nullptr;
}

bool UVessaUIBPLibrary::IsWidgetParked(UVessaWidget* InWidget)
{
	const UVessaUIManagerWorldSubsystem* Manager = IsValid(InWidget) ? UVessaUIManagerWorldSubsystem::GetForObject(InWidget) : nullptr;
	return Manager && Manager->IsWidgetParked(InWidget);
}

// Hands the widget to the manager's layout root queue, whereas InvalidateLayout adds it to the
// pending widgets. Both do nothing for an invalid widget or one without a manager.
void UVessaUIBPLibrary::ForceLayoutPrepass(UVessaWidget* InWidget)
{
	if (UVessaUIManagerWorldSubsystem* Manager = IsValid(InWidget) ? UVessaUIManagerWorldSubsystem::GetForObject(InWidget) : nullptr)
	{
		Manager->QueueLayoutRoot(InWidget);
	}
}

void UVessaUIBPLibrary::InvalidateLayout(UVessaWidget* InWidget)
{
	if (UVessaUIManagerWorldSubsystem* Manager = IsValid(InWidget) ? UVessaUIManagerWorldSubsystem::GetForObject(InWidget) : nullptr)
	{
		Manager->AddPendingWidget(InWidget);
	}
}

UActorComponent* UVessaUIBPLibrary::GetComponentInChildren(AActor* InActor, UClass* ComponentClass, bool IncludeSelf, const TSet<AActor*>& InExcludeNode)
{
	const TArray<UActorComponent*> Found = VessaUIBPLibrary::SearchChildren(InActor, ComponentClass, IncludeSelf, InExcludeNode, true);
	// Single mode puts at most one component into Found, so the first entry is the whole result.
	return Found.Num() > 0 ? Found[0] : nullptr;
}

TArray<UActorComponent*> UVessaUIBPLibrary::GetComponentsInChildren(AActor* InActor, UClass* ComponentClass, bool IncludeSelf,
	const TSet<AActor*>& InExcludeNode)
{
	return VessaUIBPLibrary::SearchChildren(InActor, ComponentClass, IncludeSelf, InExcludeNode, false);
}

// Climbs the attachment chain and returns the nearest match. InStopNode is exclusive: with a hand
// attached to an arm attached to a body, and the body as stop node, only the arm is searched, plus
// the hand if IncludeSelf is set. If InActor is itself the stop node and included, the result is
// null. Without a stop node the climb ends at the topmost actor.
UActorComponent* UVessaUIBPLibrary::GetComponentInParent(AActor* InActor, UClass* ComponentClass, bool IncludeSelf, AActor* InStopNode)
{
	if (!IsValid(InActor) || !ComponentClass)
	{
		return nullptr;
	}
	for (AActor* Actor = IncludeSelf ? InActor : InActor->GetAttachParentActor(); Actor && Actor != InStopNode; Actor = Actor->GetAttachParentActor())
	{
		if (UActorComponent* Found = Actor->FindComponentByClass(ComponentClass))
		{
			return Found;
		}
	}
	return nullptr;
}

UActorComponent* UVessaUIBPLibrary::VessaUICompRef_GetComponent(const FVessaUIComponentReference& InVessaUIComponentReference, UClass* InComponentType)
{
	if (!VessaUIBPLibrary::Resolve(InVessaUIComponentReference))
	{
		return nullptr;
	}
	UActorComponent* Component = InVessaUIComponentReference.TargetComp.Get();
	// The class has to match exactly; a component of a derived class gives null.
	return Component->GetClass() == InComponentType ? Component : nullptr;
}

void UVessaUIBPLibrary::K2_VessaUICompRef_GetComponent(const FVessaUIComponentReference& InVessaUICompRef, UActorComponent*& OutResult)
{
	// No class is compared here, so the resolved component is returned whatever its type.
	OutResult = VessaUIBPLibrary::Resolve(InVessaUICompRef) ? InVessaUICompRef.TargetComp.Get() : nullptr;
}

AActor* UVessaUIBPLibrary::VessaUICompRef_GetActor(const FVessaUIComponentReference& InVessaUIComponentReference)
{
	// Reads the stored helper actor without resolving anything, so a reference that holds only a
	// target component gives null.
	return InVessaUIComponentReference.HelperActor.Get();
}

void UVessaUIBPLibrary::GetSpriteSize(const FVessaUISpriteInfo& InSpriteInfo, int32& width, int32& height)
{
	width = InSpriteInfo.Width;
	height = InSpriteInfo.Height;
}

void UVessaUIBPLibrary::GetSpriteBorderSize(const FVessaUISpriteInfo& InSpriteInfo, int32& borderLeft, int32& borderRight, int32& borderTop,
	int32& borderBottom)
{
	borderLeft = TruncateToInt32Saturating(InSpriteInfo.Border.Left);
	borderRight = TruncateToInt32Saturating(InSpriteInfo.Border.Right);
	borderTop = TruncateToInt32Saturating(InSpriteInfo.Border.Top);
	borderBottom = TruncateToInt32Saturating(InSpriteInfo.Border.Bottom);
}

void UVessaUIBPLibrary::GetSpriteUV(const FVessaUISpriteInfo& InSpriteInfo, float& UV0X, float& UV0Y, float& UV3X, float& UV3Y)
{
	// UV0 joins the smallest X with the largest Y, and UV3 the largest X with the smallest Y.
	// MinUV (0.25, 0) and MaxUV (0.5, 1) give UV0 (0.25, 1) and UV3 (0.5, 0).
	UV0X = static_cast<float>(InSpriteInfo.MinUV.X);
	UV0Y = static_cast<float>(InSpriteInfo.MaxUV.Y);
	UV3X = static_cast<float>(InSpriteInfo.MaxUV.X);
	UV3Y = static_cast<float>(InSpriteInfo.MinUV.Y);
}

void UVessaUIBPLibrary::GetSpriteBorderUV(const FVessaUISpriteInfo& InSpriteInfo, float& borderUV0X, float& borderUV0Y, float& borderUV3X, float& borderUV3Y)
{
	GetSpriteUV(InSpriteInfo, borderUV0X, borderUV0Y, borderUV3X, borderUV3Y);
}

void UVessaUIBPLibrary::VessaGUIExecuteControllerInputAction(const FKey& inputKey, bool pressOrRelease)
{
	// Slate does not exist in some processes, such as a dedicated server, and its Get may be
	// called only after initialisation.
	if (!inputKey.IsValid() || !FSlateApplication::IsInitialized())
	{
		return;
	}
	const IPlatformInputDeviceMapper& Mapper = IPlatformInputDeviceMapper::Get();
	FGenericApplicationMessageHandler& Handler = FSlateApplication::Get().GetMessageHandler();
	// The event enters through Slate's message handler, as input from the platform does, and
	// counts for the primary user on the default device. The final false marks it as no key
	// repeat.
	if (pressOrRelease)
	{
		Handler.OnControllerButtonPressed(inputKey.GetFName(), Mapper.GetPrimaryPlatformUser(), Mapper.GetDefaultInputDevice(), false);
	}
	else
	{
		Handler.OnControllerButtonReleased(inputKey.GetFName(), Mapper.GetPrimaryPlatformUser(), Mapper.GetDefaultInputDevice(), false);
	}
}

void UVessaUIBPLibrary::VessaUIExecuteControllerInputAxis(const FKey& inputKey, float value)
{
	if (!inputKey.IsValid() || !FSlateApplication::IsInitialized())
	{
		return;
	}
	const IPlatformInputDeviceMapper& Mapper = IPlatformInputDeviceMapper::Get();
	// The value goes on as given, without clamping or a dead zone being applied here.
	FSlateApplication::Get().GetMessageHandler().OnControllerAnalog(inputKey.GetFName(), Mapper.GetPrimaryPlatformUser(), Mapper.GetDefaultInputDevice(), value);
}
