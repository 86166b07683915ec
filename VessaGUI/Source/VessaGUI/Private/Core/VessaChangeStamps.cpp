#include "Core/VessaChangeStamps.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "UObject/Object.h"

namespace
{
uint64 GVessaChangeStampCounter = 0;
uint64 GVessaInheritedChangeEpoch = 0;
// By object index; grows to the highest index stamped. Never freed: objects torn down while
// the process exits still stamp themselves.
TArray<uint64>& VessaChangeStampsByIndex()
{
	static TArray<uint64>* Table = new TArray<uint64>();
	return *Table;
}

uint64* VessaChangeStampSlot(const UObject* Object)
{
	const int32 Index = Object ? Object->GetUniqueID() : INDEX_NONE;
	if (Index < 0)
	{
		return nullptr;
	}
	TArray<uint64>& Table = VessaChangeStampsByIndex();
	if (Index >= Table.Num())
	{
		Table.SetNumZeroed(FMath::Max(Index + 1, Table.Num() * 2));
		VessaGUI::GVessaChangeStampTable.Data = Table.GetData();
		VessaGUI::GVessaChangeStampTable.Num = Table.Num();
	}
	return &Table[Index];
}
}

namespace VessaGUI
{
FVessaChangeStampTable GVessaChangeStampTable;

uint64 GetChangeStamp(const UObject* Object)
{
	return Object ? GetChangeStampAt(Object->GetUniqueID()) : 0;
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
