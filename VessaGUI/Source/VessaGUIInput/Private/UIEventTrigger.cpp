#include "UIEventTrigger.h"

UUIEventTrigger::UUIEventTrigger()
	: OnPointerEnter(EVessaUIEventDelegateParameterType::PointerEvent),
	OnPointerExit(EVessaUIEventDelegateParameterType::PointerEvent),
	OnPointerDown(EVessaUIEventDelegateParameterType::PointerEvent),
	OnPointerUp(EVessaUIEventDelegateParameterType::PointerEvent),
	OnPointerClick(EVessaUIEventDelegateParameterType::PointerEvent),
	OnPointerDoubleClick(EVessaUIEventDelegateParameterType::PointerEvent),
	OnPointerBeginDrag(EVessaUIEventDelegateParameterType::PointerEvent),
	OnPointerDrag(EVessaUIEventDelegateParameterType::PointerEvent),
	OnPointerEndDrag(EVessaUIEventDelegateParameterType::PointerEvent),
	OnPointerDragDrop(EVessaUIEventDelegateParameterType::PointerEvent),
	OnPointerScroll(EVessaUIEventDelegateParameterType::PointerEvent),
	OnPointerSelect(EVessaUIEventDelegateParameterType::Asset),
	OnPointerDeselect(EVessaUIEventDelegateParameterType::Asset)
{
}

bool UUIEventTrigger::OnPointerEnter_Implementation(UVessaPointerEventData* EventData)
{
	NativeOnPointerEnter.Broadcast(EventData);
	OnPointerEnterBP.Broadcast(EventData);
	OnPointerEnter.FireEvent(EventData);
	return AllowEventBubbleUp;
}

bool UUIEventTrigger::OnPointerExit_Implementation(UVessaPointerEventData* EventData)
{
	NativeOnPointerExit.Broadcast(EventData);
	OnPointerExitBP.Broadcast(EventData);
	OnPointerExit.FireEvent(EventData);
	return AllowEventBubbleUp;
}

bool UUIEventTrigger::OnPointerDown_Implementation(UVessaPointerEventData* EventData)
{
	NativeOnPointerDown.Broadcast(EventData);
	OnPointerDownBP.Broadcast(EventData);
	OnPointerDown.FireEvent(EventData);
	return AllowEventBubbleUp;
}

bool UUIEventTrigger::OnPointerUp_Implementation(UVessaPointerEventData* EventData)
{
	NativeOnPointerUp.Broadcast(EventData);
	OnPointerUpBP.Broadcast(EventData);
	OnPointerUp.FireEvent(EventData);
	return AllowEventBubbleUp;
}

bool UUIEventTrigger::OnPointerClick_Implementation(UVessaPointerEventData* EventData)
{
	NativeOnPointerClick.Broadcast(EventData);
	OnPointerClickBP.Broadcast(EventData);
	OnPointerClick.FireEvent(EventData);
	return AllowEventBubbleUp;
}

bool UUIEventTrigger::OnPointerDoubleClick_Implementation(UVessaPointerEventData* EventData)
{
	NativeOnPointerDoubleClick.Broadcast(EventData);
	OnPointerDoubleClickBP.Broadcast(EventData);
	OnPointerDoubleClick.FireEvent(EventData);
	return AllowEventBubbleUp;
}

bool UUIEventTrigger::OnPointerBeginDrag_Implementation(UVessaPointerEventData* EventData)
{
	NativeOnPointerBeginDrag.Broadcast(EventData);
	OnPointerBeginDragBP.Broadcast(EventData);
	OnPointerBeginDrag.FireEvent(EventData);
	return AllowEventBubbleUp;
}

bool UUIEventTrigger::OnPointerDrag_Implementation(UVessaPointerEventData* EventData)
{
	NativeOnPointerDrag.Broadcast(EventData);
	OnPointerDragBP.Broadcast(EventData);
	OnPointerDrag.FireEvent(EventData);
	return AllowEventBubbleUp;
}

bool UUIEventTrigger::OnPointerEndDrag_Implementation(UVessaPointerEventData* EventData)
{
	NativeOnPointerEndDrag.Broadcast(EventData);
	OnPointerEndDragBP.Broadcast(EventData);
	OnPointerEndDrag.FireEvent(EventData);
	return AllowEventBubbleUp;
}

bool UUIEventTrigger::OnPointerDragDrop_Implementation(UVessaPointerEventData* EventData)
{
	NativeOnPointerDragDrop.Broadcast(EventData);
	OnPointerDragDropBP.Broadcast(EventData);
	OnPointerDragDrop.FireEvent(EventData);
	return AllowEventBubbleUp;
}

bool UUIEventTrigger::OnPointerScroll_Implementation(UVessaPointerEventData* EventData)
{
	NativeOnPointerScroll.Broadcast(EventData);
	OnPointerScrollBP.Broadcast(EventData);
	OnPointerScroll.FireEvent(EventData);
	return AllowEventBubbleUp;
}

bool UUIEventTrigger::OnPointerSelect_Implementation(UVessaBaseEventData* EventData)
{
	NativeOnPointerSelect.Broadcast(EventData);
	OnPointerSelectBP.Broadcast(EventData);
	OnPointerSelect.FireEvent(static_cast<UObject*>(EventData));
	return AllowEventBubbleUp;
}

bool UUIEventTrigger::OnPointerDeselect_Implementation(UVessaBaseEventData* EventData)
{
	NativeOnPointerDeselect.Broadcast(EventData);
	OnPointerDeselectBP.Broadcast(EventData);
	OnPointerDeselect.FireEvent(static_cast<UObject*>(EventData));
	return AllowEventBubbleUp;
}
