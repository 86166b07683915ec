/*
 * Passes the lifecycle, pointer, key and navigation calls that reach a behaviour on to the
 * handlers of the user widget it sits on. The widget is looked up anew for each call; without one,
 * pointer events answer true, navigation answers false and key events stay unhandled. Tick also
 * compares the pointer's place with that of the last sample, kept in LastPointerPoint and
 * bHasLastPoint, and so raises mouse move and drag over, which no incoming call here delivers.
 */
#include "UserWidget/VessaUserWidgetEventBridge.h"
#include "Core/VessaUIInputServices.h"
#include "Core/VessaWidget.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerController.h"
#include "UserWidget/VessaUserWidget.h"
#include <cmath>

UVessaUserWidgetEventBridge::UVessaUserWidgetEventBridge()
{
	bStartWithTickEnabled = false;
	RecordCanExecuteTick(false);
	SkipNativeTransformNotify(StaticClass());
}

UVessaUserWidget* UVessaUserWidgetEventBridge::GetUserWidget() const
{
	return Cast<UVessaUserWidget>(GetWidget());
}

void UVessaUserWidgetEventBridge::ApplyWantsTick(bool bValue)
{
	bStartWithTickEnabled = bValue;
	// Only an enabled bridge switches its tick through SetCanExecuteTick; a disabled one just
	// records the wish. bStartWithTickEnabled follows in both cases.
	if (IsEnabled())
	{
		SetCanExecuteTick(bValue);
	}
	else
	{
		RecordCanExecuteTick(bValue);
	}
}

void UVessaUserWidgetEventBridge::Awake()
{
	Super::Awake();
	if (UVessaUserWidget* Owner = GetUserWidget())
	{
		// Copied before NativeConstruct, so a call to ApplyWantsTick during construction is the
		// last write to the flag.
		bStartWithTickEnabled = Owner->GetWantsTick();
		Owner->NativeConstruct();
	}
}

void UVessaUserWidgetEventBridge::OnEnable()
{
	Super::OnEnable();
	if (UVessaUserWidget* Owner = GetUserWidget())
	{
		Owner->NativeOnEnable();
	}
}

void UVessaUserWidgetEventBridge::Tick(float DeltaTime)
{
	Super::Tick(DeltaTime);
	if (UVessaUserWidget* Owner = GetUserWidget())
	{
		Owner->NativeTick(DeltaTime);
		SampleHover(Owner);
	}
}

void UVessaUserWidgetEventBridge::OnDisable()
{
	Super::OnDisable();
	if (UVessaUserWidget* Owner = GetUserWidget())
	{
		Owner->NativeOnDisable();
	}
}

void UVessaUserWidgetEventBridge::OnDestroy()
{
	Super::OnDestroy();
	if (UVessaUserWidget* Owner = GetUserWidget())
	{
		Owner->NativeDestruct();
	}
}

void UVessaUserWidgetEventBridge::SampleHover(UVessaUserWidget* Owner)
{
	UVessaUIInputServices* Services = (Owner->GetStateFlags() & UVessaUserWidget::StateScriptMouseMove) ? UVessaUIInputServices::Get(this) : nullptr;
	UVessaPointerEventData* EventData = Services ? Services->FindPointerEventData(Owner->GetOwningPlayerIndex(), 0) : nullptr;
	if (!EventData || !EventData->EnterWidgetStack.Contains(Owner))
	{
		// Forgetting the point makes the next entry start from a new baseline instead of reporting
		// a move from where the pointer left.
		bHasLastPoint = false;
		return;
	}
	const FVector Point = EventData->WorldPoint;
	// Each axis has its own tolerance, and LastPointerPoint stays put on a small step, so slow
	// drift adds up: two steps of 0.00006 along X make 0.00012, and the second one is reported.
	if (bHasLastPoint && std::abs(Point.X - LastPointerPoint.X) <= 0.0001 && std::abs(Point.Y - LastPointerPoint.Y) <= 0.0001
		&& std::abs(Point.Z - LastPointerPoint.Z) <= 0.0001)
	{
		return;
	}
	const bool bHadPoint = bHasLastPoint;
	LastPointerPoint = Point;
	bHasLastPoint = true;
	if (!bHadPoint)
	{
		// The first sample after entering only sets the baseline, since there is no earlier point
		// to have moved from.
		return;
	}
	Owner->NativeOnMouseMove(EventData);
	// Reached only after a move, so a drag held still raises no drag over.
	if (EventData->bIsDragging && EventData->DragOperation)
	{
		Owner->NativeOnDragOver(EventData, EventData->DragOperation);
	}
}

bool UVessaUserWidgetEventBridge::OnPointerExit_Implementation(UVessaPointerEventData* EventData)
{
	UVessaUserWidget* Owner = GetUserWidget();
	if (!Owner)
	{
		return true;
	}
	// A running drag is told first, then the plain exit. Null event data skips the drag part but
	// is still handed to NativeOnPointerExit.
	if (EventData && EventData->bIsDragging && EventData->DragOperation)
	{
		Owner->NativeOnDragLeave(EventData, EventData->DragOperation);
	}
	return Owner->NativeOnPointerExit(EventData);
}

bool UVessaUserWidgetEventBridge::OnPointerEnter_Implementation(UVessaPointerEventData* EventData)
{
	UVessaUserWidget* Owner = GetUserWidget();
	if (!Owner)
	{
		return true;
	}
	if (EventData && EventData->bIsDragging && EventData->DragOperation)
	{
		Owner->NativeOnDragEnter(EventData, EventData->DragOperation);
	}
	return Owner->NativeOnPointerEnter(EventData);
}

// DataType varies because swipe and pinch carry gesture data rather than pointer data.
#define VESSA_BRIDGE_FORWARD(Operation, DataType, Handler) \
	bool UVessaUserWidgetEventBridge::Operation##_Implementation(DataType* EventData) \
	{ \
		UVessaUserWidget* Owner = GetUserWidget(); \
		return Owner ? Owner->Handler(EventData) : true; \
	}
VESSA_BRIDGE_FORWARD(OnPointerUp, UVessaPointerEventData, NativeOnPointerUp)
VESSA_BRIDGE_FORWARD(OnPointerDown, UVessaPointerEventData, NativeOnPointerDown)
VESSA_BRIDGE_FORWARD(OnPointerClick, UVessaPointerEventData, NativeOnPointerClick)
VESSA_BRIDGE_FORWARD(OnPointerEndDrag, UVessaPointerEventData, NativeOnEndDrag)
VESSA_BRIDGE_FORWARD(OnPointerDrag, UVessaPointerEventData, NativeOnDrag)
VESSA_BRIDGE_FORWARD(OnPointerBeginDrag, UVessaPointerEventData, NativeOnBeginDrag)
VESSA_BRIDGE_FORWARD(OnPointerDragDrop, UVessaPointerEventData, NativeOnDrop)
VESSA_BRIDGE_FORWARD(OnPointerScroll, UVessaPointerEventData, NativeOnMouseWheel)
VESSA_BRIDGE_FORWARD(OnPointerDoubleClick, UVessaPointerEventData, NativeOnDoubleClick)
VESSA_BRIDGE_FORWARD(OnPointerLongPress, UVessaPointerEventData, NativeOnLongPress)
VESSA_BRIDGE_FORWARD(OnPointerSwipe, UVessaGestureEventData, NativeOnSwipe)
VESSA_BRIDGE_FORWARD(OnPointerPinch, UVessaGestureEventData, NativeOnPinch)
#undef VESSA_BRIDGE_FORWARD

bool UVessaUserWidgetEventBridge::OnNavigate_Implementation(EVessaUINavigationDirection direction, TScriptInterface<IVessaNavigationInterface>& result)
{
	UVessaUserWidget* Owner = GetUserWidget();
	if (!Owner)
	{
		return false;
	}
	UVessaWidget* Target = Owner->NativeOnNavigate(direction);
	if (IsValid(Target))
	{
		if (UVessaUIBehaviour* Component = Target->GetComponentByInterface(UVessaNavigationInterface::StaticClass()))
		{
			result.SetObject(Component);
			result.SetInterface(Cast<IVessaNavigationInterface>(Component));
		}
	}
	// True even when no usable target was found; result then keeps what the caller passed in.
	return true;
}

bool UVessaUserWidgetEventBridge::CanNavigateHere_Implementation() const
{
	const UVessaUserWidget* Owner = GetUserWidget();
	return Owner && Owner->GetCanNavigateHere() && Owner->GetWidgetActiveInHierarchy() && Owner->GetInteractableInHierarchy();
}

// These calls return nothing, so a handler's true is recorded on the event with SetHandled. Null
// event data stops here, unlike in the pointer forwards above.
#define VESSA_BRIDGE_KEY(Operation, Handler) \
	void UVessaUserWidgetEventBridge::Operation##_Implementation(UVessaKeyEventData* EventData) \
	{ \
		UVessaUserWidget* Owner = GetUserWidget(); \
		if (Owner && EventData && Owner->Handler(EventData)) \
		{ \
			EventData->SetHandled(); \
		} \
	}
VESSA_BRIDGE_KEY(OnAnalogValueChanged, NativeOnAnalogValueChanged)
VESSA_BRIDGE_KEY(OnKeyChar, NativeOnKeyChar)
VESSA_BRIDGE_KEY(OnKeyUp, NativeOnKeyUp)
VESSA_BRIDGE_KEY(OnKeyDown, NativeOnKeyDown)
#undef VESSA_BRIDGE_KEY
