/*
 * Passes a canvas's custom scaling to script: each method looks up its event by name through
 * FindScriptEvent and runs it with a packed parameter block. The two position conversions share
 * CallConversion. Without an event the caller's outputs stay as they were, and a conversion
 * answers false.
 */
#include "Core/VessaCanvasCustomScale.h"
#include "Core/VessaCanvas.h"
#include "UObject/ParamBlock.h"

namespace
{
// The events are the whole behaviour of a script subclass; a native class has none to run.
UFunction* FindScriptEvent(UObject* Object, const TCHAR* Name)
{
	const UClass* Class = Object->GetClass();
	if (Class->IsNative() && !Cast<UBlueprintGeneratedClass>(Class))
	{
		return nullptr;
	}
	return Object->FindFunction(FName(Name));
}

// Both conversions: a position in, a position and an answer out.
bool CallConversion(UObject* Object, const TCHAR* EventName, const FVector2D& InPosition, FVector2D& OutResult)
{
	using namespace UE::CoreUObject::Private;
	if (UFunction* Event = FindScriptEvent(Object, EventName))
	{
		// The block's order must match the event's parameters: position in, position out, answer.
		// It starts with the caller's OutResult and false, which stand if the event writes
		// neither.
		TParamBlock<FVector2D, FVector2D, bool> Block(InPosition, OutResult, false);
		Object->ProcessEvent(Event, Block.GetData());
		OutResult = Block.Get<1>();
		return Block.Get<2>();
	}
	return false;
}
}

void UVessaCanvasCustomScale::Init(UVessaCanvas* InCanvas)
{
	using namespace UE::CoreUObject::Private;
	if (UFunction* Event = FindScriptEvent(this, TEXT("ReceiveInit")))
	{
		TParamBlock<UVessaCanvas*> Block(InCanvas);
		ProcessEvent(Event, Block.GetData());
	}
}

// Callers should fill both outputs with usable values first, since they are also the event's
// starting values and remain when there is no event.
void UVessaCanvasCustomScale::CalculateSizeAndScale(UVessaCanvas* InCanvas, const FIntPoint& InViewportSize, FIntPoint& OutCanvasSize, float& OutScale)
{
	using namespace UE::CoreUObject::Private;
	if (UFunction* Event = FindScriptEvent(this, TEXT("ReceiveCalculateSizeAndScale")))
	{
		TParamBlock<UVessaCanvas*, FIntPoint, FIntPoint, float> Block(InCanvas, InViewportSize, OutCanvasSize, OutScale);
		ProcessEvent(Event, Block.GetData());
		// Slots count from zero, so 2 and 3 are the two outputs after the canvas and viewport
		// size.
		OutCanvasSize = Block.Get<2>();
		OutScale = Block.Get<3>();
	}
}

bool UVessaCanvasCustomScale::ConvertPositionFromViewportToCanvas(const FVector2D& InPosition, FVector2D& OutResult)
{
	return CallConversion(this, TEXT("ReceiveConvertPositionFromViewportToCanvas"), InPosition, OutResult);
}

bool UVessaCanvasCustomScale::ConvertPositionFromCanvasToViewport(const FVector2D& InPosition, FVector2D& OutResult)
{
	return CallConversion(this, TEXT("ReceiveConvertPositionFromCanvasToViewport"), InPosition, OutResult);
}
