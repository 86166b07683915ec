/*
 * Supplies the recording listeners and the world helpers that the interaction tests share. Each
 * listener appends to a list owned by the fixture, and the helpers create widgets, pointer events
 * and frames in the fixture's world.
 */
#include "VessaInteractionTestTypes.h"

#include "CoreGlobals.h"
#include "Event/VessaPointerEventData.h"

void UInteractionListener::OnEvent()
{
	Events->Add(Tag);
	// Runs after the tag is written, so entries the hook causes follow it.
	if (Hook)
	{
		Hook();
	}
}

void UInteractionListener::OnBool(bool Value)
{
	Events->Add(FString::Printf(TEXT("%s:%s"), *Tag, Value ? TEXT("true") : TEXT("false")));
}

void UInteractionListener::OnInt(int32 Value)
{
	Events->Add(FString::Printf(TEXT("%s:%d"), *Tag, Value));
}

void UInteractionListener::OnFloat(float Value)
{
	Events->Add(FString::Printf(TEXT("%s:%g"), *Tag, Value));
}

UVessaWidget* FInteractionWorld::AddWidget(const TCHAR* Name, UVessaWidget* Parent)
{
	UVessaWidget* Widget = NewObject<UVessaWidget>(World);
	Widget->SetDisplayName(Name);
	// Without a parent, the widget goes under the root.
	Widget->SetParent(Parent ? Parent : Root);
	return Widget;
}

UVessaPointerEventData* FInteractionWorld::Pointer(int32 PointerId)
{
	UVessaPointerEventData* Data = NewObject<UVessaPointerEventData>(World);
	Data->PointerID = PointerId;
	return Data;
}

void FInteractionWorld::Frame(float DeltaSeconds)
{
	World->Tick(LEVELTICK_All, DeltaSeconds);
	// The world tick does not advance the engine's frame counters, so both are moved on here to
	// keep frames distinct.
	++GFrameCounter;
	GFrameNumber = static_cast<uint32>(GFrameCounter);
}
