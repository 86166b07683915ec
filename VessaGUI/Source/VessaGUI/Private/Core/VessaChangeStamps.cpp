#include "Core/VessaChangeStamps.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "UObject/Object.h"

namespace
{
// By object index; grows to the highest index stamped. Never freed: objects torn down while
// the process exits still stamp themselves.
TArray<uint64>& VessaChangeStampsByIndex()
{
	static TArray<uint64>* Table = new TArray<uint64>();
	return *Table;
}

[[gnu::noinline]] uint64* VessaChangeStampSlotGrowing(int32 Index)
{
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

// The table has room for nearly every object noted, and a teardown notes each of its widgets
// three times: such a note reads the table as the inline reader does, without the growth path's
// calls and checks.
[[gnu::always_inline]] inline uint64* VessaChangeStampSlot(const UObject* Object)
{
	const int32 Index = Object ? Object->GetUniqueID() : INDEX_NONE;
	if (static_cast<uint32>(Index) < static_cast<uint32>(VessaGUI::GVessaChangeStampTable.Num))
	{
		return const_cast<uint64*>(VessaGUI::GVessaChangeStampTable.Data) + Index;
	}
	return VessaChangeStampSlotGrowing(Index);
}
}

namespace VessaGUI
{
FVessaChangeStampTable GVessaChangeStampTable;
FVessaChangeStampCounters GVessaChangeStampCounters;

uint64 GetChangeStamp(const UObject* Object)
{
	return Object ? GetChangeStampAt(Object->GetUniqueID()) : 0;
}

void NoteChange(const UObject* Object)
{
	if (uint64* Slot = VessaChangeStampSlot(Object))
	{
		*Slot = ++GVessaChangeStampCounters.Counter;
	}
}

void NoteInheritedChange(const UObject* Widget)
{
	// Not through NoteChange: an exported function's call is not inlined in a shared library.
	if (uint64* Slot = VessaChangeStampSlot(Widget))
	{
		*Slot = ++GVessaChangeStampCounters.Counter;
	}
	GVessaChangeStampCounters.InheritedEpoch = ++GVessaChangeStampCounters.Counter;
}

void NoteInheritedChanges(const UObject* Widget, int32 Count)
{
	if (Count <= 0)
	{
		return;
	}
	if (uint64* Slot = VessaChangeStampSlot(Widget))
	{
		NoteInheritedChangesInSlot(*Slot, Count);
		return;
	}
	// Without a slot each note takes a number for the epoch only.
	GVessaChangeStampCounters.Counter += static_cast<uint64>(Count);
	GVessaChangeStampCounters.InheritedEpoch = GVessaChangeStampCounters.Counter;
}

uint64 GetInheritedChangeEpoch()
{
	return GVessaChangeStampCounters.InheritedEpoch;
}

void NoteCanvasChange(const UVessaCanvas* Canvas)
{
	if (const UVessaWidget* Widget = Canvas ? Canvas->GetWidget() : nullptr)
	{
		NoteInheritedChange(Widget);
	}
	else
	{
		GVessaChangeStampCounters.InheritedEpoch = ++GVessaChangeStampCounters.Counter;
	}
}
}
