#include "Core/VessaChangeStamps.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "UObject/Object.h"

namespace
{
uint64 GVessaChangeStampCounter = 0;
uint64 GVessaInheritedChangeEpoch = 0;
// By object index; grows to the highest index stamped.
TArray<uint64> GVessaChangeStampsByIndex;

uint64* VessaChangeStampSlot(const UObject* Object)
{
	const int32 Index = Object ? Object->GetUniqueID() : INDEX_NONE;
	if (Index < 0)
	{
		return nullptr;
	}
	if (Index >= GVessaChangeStampsByIndex.Num())
	{
		GVessaChangeStampsByIndex.SetNumZeroed(FMath::Max(Index + 1, GVessaChangeStampsByIndex.Num() * 2));
	}
	return &GVessaChangeStampsByIndex[Index];
}
}

namespace VessaGUI
{
uint64 GetChangeStamp(const UObject* Object)
{
	const int32 Index = Object ? Object->GetUniqueID() : INDEX_NONE;
	return Index >= 0 && Index < GVessaChangeStampsByIndex.Num() ? GVessaChangeStampsByIndex[Index] : 0;
}

uint64 GetChangeStampAt(int32 ObjectIndex)
{
	return ObjectIndex >= 0 && ObjectIndex < GVessaChangeStampsByIndex.Num() ? GVessaChangeStampsByIndex[ObjectIndex] : 0;
}

void NoteChange(const UObject* Object)
{
	if (uint64* Slot = VessaChangeStampSlot(Object))
	{
		*Slot = ++GVessaChangeStampCounter;
	}
}

void NoteInheritedChange(const UObject* Widget)
{
	NoteChange(Widget);
	GVessaInheritedChangeEpoch = ++GVessaChangeStampCounter;
}

uint64 GetInheritedChangeEpoch()
{
	return GVessaInheritedChangeEpoch;
}

void NoteCanvasChange(const UVessaCanvas* Canvas)
{
	if (const UVessaWidget* Widget = Canvas ? Canvas->GetWidget() : nullptr)
	{
		NoteInheritedChange(Widget);
	}
	else
	{
		GVessaInheritedChangeEpoch = ++GVessaChangeStampCounter;
	}
}
}
