#pragma once
// The enumerations that input events carry. The numbering of the pointer event kinds has gaps
// (9, 10, 14): stored assets and scripts compare against these values, so they never move.
#include "CoreMinimal.h"
#include "UObject/Object.h"

UENUM(EVessaUIPointerEventType, uint8, VessaGUI, Click = 0, Enter = 1, Exit = 2, Down = 3, Up = 4, BeginDrag = 5, Drag = 6,
	EndDrag = 7, Scroll = 8, DragDrop = 11, Select = 12, Deselect = 13, DoubleClick = 15, LongPress = 16, Pinch = 17, Swipe = 18)
UENUM(EVessaUIPointerInputType, uint8, VessaGUI, Pointer, Navigation)
UENUM(EVessaUIMouseButtonType, uint8, VessaGUI, Left, Middle, Right, UserDefined1, UserDefined2, UserDefined3, UserDefined4,
	UserDefined5, UserDefined6, UserDefined7, UserDefined8)
UENUM(EVessaUIKeyEventType, uint8, VessaGUI, KeyDown, KeyUp, KeyChar, AnalogValueChanged)
UENUM(EVessaUIGestureType, uint8, VessaGUI, None, Pinch, Swipe)
UENUM(EVessaUINavigationDirection, uint8, VessaGUI, None, Left, Right, Up, Down, Next, Prev)
