/*
 * Sends input and navigation events to objects that may answer them in reflection or in C++. Each
 * Execute_ function pairs an event name with the interface's _Implementation method, and all but
 * OnNavigate pass the pair to VessaEventDispatch::Dispatch. FindCallable decides whether an
 * object's reflected function may stand for the interface's: it must be the object's own version
 * and have the same parameter layout, which the helpers compare property by property. OnNavigate
 * does its own dispatch, because it also has a result to bring back to the caller.
 */
#include "Event/VessaEventDispatch.h"
#include "Event/VessaKeyInterface.h"
#include "Event/VessaPointerClickInterface.h"
#include "Event/VessaPointerDoubleClickInterface.h"
#include "Event/VessaPointerDownUpInterface.h"
#include "Event/VessaPointerDragDropInterface.h"
#include "Event/VessaPointerDragInterface.h"
#include "Event/VessaPointerEnterExitInterface.h"
#include "Event/VessaPointerGestureInterface.h"
#include "Event/VessaPointerLongPressInterface.h"
#include "Event/VessaPointerScrollInterface.h"
#include "Event/VessaPointerSelectDeselectInterface.h"
#include "Event/VessaNavigationInterface.h"
#include "UObject/UnrealType.h"

#include <typeinfo>

namespace VessaEventNames
{
// Built once, so that a dispatch does not have to look the text up in the name table each time.
// The text must match the interface function's name exactly, since functions are found by it. As
// these are ordinary statics, static initialisers in other files cannot count on them being ready.
const FName OnNavigate(TEXT("OnNavigate"));
const FName CanNavigateHere(TEXT("CanNavigateHere"));
const FName OnAnalogValueChanged(TEXT("OnAnalogValueChanged"));
const FName OnKeyChar(TEXT("OnKeyChar"));
const FName OnKeyUp(TEXT("OnKeyUp"));
const FName OnKeyDown(TEXT("OnKeyDown"));
const FName OnPointerClick(TEXT("OnPointerClick"));
const FName OnPointerDoubleClick(TEXT("OnPointerDoubleClick"));
const FName OnPointerUp(TEXT("OnPointerUp"));
const FName OnPointerDown(TEXT("OnPointerDown"));
const FName OnPointerDragDrop(TEXT("OnPointerDragDrop"));
const FName OnPointerEndDrag(TEXT("OnPointerEndDrag"));
const FName OnPointerDrag(TEXT("OnPointerDrag"));
const FName OnPointerBeginDrag(TEXT("OnPointerBeginDrag"));
const FName OnPointerExit(TEXT("OnPointerExit"));
const FName OnPointerEnter(TEXT("OnPointerEnter"));
const FName OnPointerSwipe(TEXT("OnPointerSwipe"));
const FName OnPointerPinch(TEXT("OnPointerPinch"));
const FName OnPointerLongPress(TEXT("OnPointerLongPress"));
const FName OnPointerScroll(TEXT("OnPointerScroll"));
const FName OnPointerDeselect(TEXT("OnPointerDeselect"));
const FName OnPointerSelect(TEXT("OnPointerSelect"));
}

namespace
{
// Collects the parameters in declaration order, the order in which SameSignature pairs them.
TArray<const FProperty*> ParametersOf(const UFunction* Function)
{
	TArray<const FProperty*> Result;
	for (const FProperty* Property : Function->GetPropertyLink())
	{
		// A function's property chain also holds its local variables, which are no part of the
		// caller's block. The return value carries this flag too, so it is kept and compared like
		// the rest.
		if (Property->HasAnyPropertyFlags(CPF_Parm))
		{
			Result.Add(Property);
		}
	}
	return Result;
}

// Whether a block laid out for one parameter is read and written the same way by the other.
bool SameParameter(const FProperty& A, const FProperty& B)
{
	// Tells an input from a value handed back: an int32 taken by value and an int32 out parameter
	// can agree in type, offset and size and differ only in these flags.
	constexpr EPropertyFlags Direction = (EPropertyFlags)(CPF_OutParm | CPF_ReturnParm);
	// The typeid test compares the actual property classes, so an int32 and a float differ
	// although both take four bytes. It also makes the static casts of B below valid: once it
	// passes, B has exactly the class that CastField finds in A.
	if (typeid(A) != typeid(B) || A.GetOffset_ForInternal() != B.GetOffset_ForInternal() || A.GetSize() != B.GetSize()
		|| (A.GetPropertyFlags() & Direction) != (B.GetPropertyFlags() & Direction))
	{
		return false;
	}
	if (const FObjectPropertyBase* Object = CastField<FObjectPropertyBase>(&A))
	{
		// The declared class must be identical. A parameter typed as a base or derived class is
		// refused, even though both are stored as the same kind of reference.
		return Object->PropertyClass == static_cast<const FObjectPropertyBase&>(B).PropertyClass;
	}
	if (const FInterfaceProperty* Interface = CastField<FInterfaceProperty>(&A))
	{
		return Interface->InterfaceClass == static_cast<const FInterfaceProperty&>(B).InterfaceClass;
	}
	if (const FEnumProperty* Enum = CastField<FEnumProperty>(&A))
	{
		return Enum->GetEnum() == static_cast<const FEnumProperty&>(B).GetEnum();
	}
	if (const FStructProperty* Struct = CastField<FStructProperty>(&A))
	{
		// Size alone is not enough here: FVector and FRotator are both three doubles, and only the
		// struct type keeps one from being read as the other.
		return Struct->Struct == static_cast<const FStructProperty&>(B).Struct;
	}
	return true;
}

// Two functions match when their parameters agree position by position. Names are not compared, so
// an override may rename its parameters; reordering parameters of different types breaks the
// match.
bool SameSignature(const UFunction* A, const UFunction* B)
{
	// A cheap test that turns away many mismatches before any list is built.
	if (A->ParmsSize != B->ParmsSize)
	{
		return false;
	}
	const TArray<const FProperty*> ParamsA = ParametersOf(A);
	const TArray<const FProperty*> ParamsB = ParametersOf(B);
	// Equal counts also keep the index into ParamsB in range in the loop below.
	if (ParamsA.Num() != ParamsB.Num())
	{
		return false;
	}
	for (int32 Index = 0; Index < ParamsA.Num(); ++Index)
	{
		if (!SameParameter(*ParamsA[Index], *ParamsB[Index]))
		{
			return false;
		}
	}
	return true;
}
}

// Finds the object's own reflected version of an interface function, or null when there is none
// that can be called with the interface's parameters. Object and InterfaceClass are used
// unchecked, so callers must pass both non-null.
UFunction* VessaEventDispatch::FindCallable(const UObject* Object, FName OperationName, UClass* InterfaceClass)
{
	UFunction* Found = Object->FindFunction(OperationName);
	if (Found == nullptr)
	{
		return nullptr;
	}
	UFunction* Operation = InterfaceClass->FindFunctionByName(OperationName, false);
	// Finding the interface's own declaration means that the object has no version of its own to
	// call. With no declaration on the interface, there is no signature to check against, so that
	// gives null as well.
	if (Found == Operation || Operation == nullptr)
	{
		return nullptr;
	}
	// An unrelated function may happen to share the event's name. Called with a block laid out for
	// other parameters, it would misread them, so it counts as not found.
	return SameSignature(Found, Operation) ? Found : nullptr;
}

// The template arguments name the interface and the return type. This query has no parameters, so
// nothing follows the method pointer, where the pointer events below add their event data.
bool IVessaNavigationInterface::Execute_CanNavigateHere(const UObject* Object)
{
	return VessaEventDispatch::Dispatch<IVessaNavigationInterface, bool>(Object, VessaEventNames::CanNavigateHere,
		&IVessaNavigationInterface::CanNavigateHere_Implementation);
}

// Tries the reflected function first and the C++ implementation second, so a Blueprint override
// wins over native code. Returns false, with result left as it was, for a null object or one that
// offers neither.
bool IVessaNavigationInterface::Execute_OnNavigate(const UObject* ConstObject, EVessaUINavigationDirection direction,
	TScriptInterface<IVessaNavigationInterface>& result)
{
	using namespace UE::CoreUObject::Private;
	// ProcessEvent is not a const method, and the handler may change the object, although callers
	// can hold it as const.
	UObject* Object = const_cast<UObject*>(ConstObject);
	if (Object == nullptr)
	{
		return false;
	}
	if (UFunction* Function = VessaEventDispatch::FindCallable(Object, VessaEventNames::OnNavigate, UVessaNavigationInterface::StaticClass()))
	{
		// The values must stand in the order of the function's parameters, with the return value
		// last: index 0 is the direction, 1 the result, 2 the return value. The last starts as
		// false, which is what the caller gets if the function never sets it.
		TParamBlock<EVessaUINavigationDirection, TScriptInterface<IVessaNavigationInterface>, bool> Block(direction, result, false);
		Object->ProcessEvent(Function, Block.GetData());
		// The called function writes into the block, so its result is carried back to the caller's
		// reference here, whether the return value is true or false.
		result = Block.Get<1>();
		return Block.Get<2>();
	}
	if (IVessaNavigationInterface* Native = VessaEventDispatch::NativeOf<IVessaNavigationInterface>(Object))
	{
		// The native method receives the caller's reference itself, so there is nothing to copy
		// back.
		return Native->OnNavigate_Implementation(direction, result);
	}
	return false;
}

bool IVessaPointerClickInterface::Execute_OnPointerClick(const UObject* Object, UVessaPointerEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerClickInterface, bool>(Object, VessaEventNames::OnPointerClick, &IVessaPointerClickInterface::OnPointerClick_Implementation, EventData);
}

bool IVessaPointerDoubleClickInterface::Execute_OnPointerDoubleClick(const UObject* Object, UVessaPointerEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerDoubleClickInterface, bool>(Object, VessaEventNames::OnPointerDoubleClick, &IVessaPointerDoubleClickInterface::OnPointerDoubleClick_Implementation, EventData);
}

// The name and the method pointer must belong to the same event. The up and down methods have the
// same signature, so a mixed-up pair would still compile and would send the reflected and the
// native handler different events.
bool IVessaPointerDownUpInterface::Execute_OnPointerUp(const UObject* Object, UVessaPointerEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerDownUpInterface, bool>(Object, VessaEventNames::OnPointerUp, &IVessaPointerDownUpInterface::OnPointerUp_Implementation, EventData);
}

bool IVessaPointerDownUpInterface::Execute_OnPointerDown(const UObject* Object, UVessaPointerEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerDownUpInterface, bool>(Object, VessaEventNames::OnPointerDown, &IVessaPointerDownUpInterface::OnPointerDown_Implementation, EventData);
}

// Dropping has an interface apart from dragging, so an object can receive drops without handling
// begin, drag and end.
bool IVessaPointerDragDropInterface::Execute_OnPointerDragDrop(const UObject* Object, UVessaPointerEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerDragDropInterface, bool>(Object, VessaEventNames::OnPointerDragDrop, &IVessaPointerDragDropInterface::OnPointerDragDrop_Implementation, EventData);
}

bool IVessaPointerDragInterface::Execute_OnPointerEndDrag(const UObject* Object, UVessaPointerEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerDragInterface, bool>(Object, VessaEventNames::OnPointerEndDrag, &IVessaPointerDragInterface::OnPointerEndDrag_Implementation, EventData);
}

bool IVessaPointerDragInterface::Execute_OnPointerDrag(const UObject* Object, UVessaPointerEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerDragInterface, bool>(Object, VessaEventNames::OnPointerDrag, &IVessaPointerDragInterface::OnPointerDrag_Implementation, EventData);
}

bool IVessaPointerDragInterface::Execute_OnPointerBeginDrag(const UObject* Object, UVessaPointerEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerDragInterface, bool>(Object, VessaEventNames::OnPointerBeginDrag, &IVessaPointerDragInterface::OnPointerBeginDrag_Implementation, EventData);
}

bool IVessaPointerEnterExitInterface::Execute_OnPointerExit(const UObject* Object, UVessaPointerEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerEnterExitInterface, bool>(Object, VessaEventNames::OnPointerExit, &IVessaPointerEnterExitInterface::OnPointerExit_Implementation, EventData);
}

bool IVessaPointerEnterExitInterface::Execute_OnPointerEnter(const UObject* Object, UVessaPointerEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerEnterExitInterface, bool>(Object, VessaEventNames::OnPointerEnter, &IVessaPointerEnterExitInterface::OnPointerEnter_Implementation, EventData);
}

// Gestures carry their own event data class. SameParameter wants the exact class, so a reflected
// OnPointerSwipe that takes UVessaPointerEventData does not pass as a match.
bool IVessaPointerGestureInterface::Execute_OnPointerSwipe(const UObject* Object, UVessaGestureEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerGestureInterface, bool>(Object, VessaEventNames::OnPointerSwipe, &IVessaPointerGestureInterface::OnPointerSwipe_Implementation, EventData);
}

bool IVessaPointerGestureInterface::Execute_OnPointerPinch(const UObject* Object, UVessaGestureEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerGestureInterface, bool>(Object, VessaEventNames::OnPointerPinch, &IVessaPointerGestureInterface::OnPointerPinch_Implementation, EventData);
}

bool IVessaPointerLongPressInterface::Execute_OnPointerLongPress(const UObject* Object, UVessaPointerEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerLongPressInterface, bool>(Object, VessaEventNames::OnPointerLongPress, &IVessaPointerLongPressInterface::OnPointerLongPress_Implementation, EventData);
}

bool IVessaPointerScrollInterface::Execute_OnPointerScroll(const UObject* Object, UVessaPointerEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerScrollInterface, bool>(Object, VessaEventNames::OnPointerScroll, &IVessaPointerScrollInterface::OnPointerScroll_Implementation, EventData);
}

// Selection events carry the base event class, so a handler must declare UVessaBaseEventData and
// not one of the more specific event types.
bool IVessaPointerSelectDeselectInterface::Execute_OnPointerDeselect(const UObject* Object, UVessaBaseEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerSelectDeselectInterface, bool>(Object, VessaEventNames::OnPointerDeselect, &IVessaPointerSelectDeselectInterface::OnPointerDeselect_Implementation, EventData);
}

bool IVessaPointerSelectDeselectInterface::Execute_OnPointerSelect(const UObject* Object, UVessaBaseEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaPointerSelectDeselectInterface, bool>(Object, VessaEventNames::OnPointerSelect, &IVessaPointerSelectDeselectInterface::OnPointerSelect_Implementation, EventData);
}

// Key events return nothing, so the caller does not learn whether one was handled. Returning a
// void call is legal C++ and lets these functions keep the form of the others.
void IVessaKeyInterface::Execute_OnAnalogValueChanged(const UObject* Object, UVessaKeyEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaKeyInterface, void>(Object, VessaEventNames::OnAnalogValueChanged, &IVessaKeyInterface::OnAnalogValueChanged_Implementation, EventData);
}

void IVessaKeyInterface::Execute_OnKeyChar(const UObject* Object, UVessaKeyEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaKeyInterface, void>(Object, VessaEventNames::OnKeyChar, &IVessaKeyInterface::OnKeyChar_Implementation, EventData);
}

void IVessaKeyInterface::Execute_OnKeyUp(const UObject* Object, UVessaKeyEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaKeyInterface, void>(Object, VessaEventNames::OnKeyUp, &IVessaKeyInterface::OnKeyUp_Implementation, EventData);
}

// The four key events share one signature; when adding another, change the name and the method
// pointer together.
void IVessaKeyInterface::Execute_OnKeyDown(const UObject* Object, UVessaKeyEventData* EventData)
{
	return VessaEventDispatch::Dispatch<IVessaKeyInterface, void>(Object, VessaEventNames::OnKeyDown, &IVessaKeyInterface::OnKeyDown_Implementation, EventData);
}
