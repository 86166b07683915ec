#pragma once
// Change stamps of widgets and visuals.
//
// Readers that keep what they worked out from a widget or a visual (the page stack's places,
// a block's last build) compare one stamp instead of reading the object's state again. Every
// setter of state such a reader depends on gives the object a fresh stamp; all stamps come from
// one counter, so a stamp is never handed out twice, and a widget or visual made where another
// one was starts with a fresh stamp of its own. The stamps are kept beside the objects, by
// their index in the object array. Game thread only, like the setters that move them.
#include "CoreMinimal.h"

class UObject;
class UVessaCanvas;

namespace VessaGUI
{
// The object's present stamp; 0 for none or for an object never stamped.
VESSAGUI_API uint64 GetChangeStamp(const UObject* Object);
// The stamps by object index, for the inline reader below.
struct FVessaChangeStampTable
{
	const uint64* Data = nullptr;
	int32 Num = 0;
};
extern VESSAGUI_API FVessaChangeStampTable GVessaChangeStampTable;

// The stamp of the object at an index of the object array, as GetUniqueID names it: for a
// reader that kept the index, so that the object itself is not read.
inline uint64 GetChangeStampAt(int32 ObjectIndex)
{
	return static_cast<uint32>(ObjectIndex) < static_cast<uint32>(GVessaChangeStampTable.Num) ? GVessaChangeStampTable.Data[ObjectIndex] : 0;
}
// A change of the object's own state: a fresh stamp.
VESSAGUI_API void NoteChange(const UObject* Object);
// A change of a widget that its descendants inherit (world transforms, tint, opacity, pixel
// snapping, state in hierarchy, parent, canvas, clip): a fresh stamp, and the epoch below moves.
VESSAGUI_API void NoteInheritedChange(const UObject* Widget);
// Count inherited-change notes of the widget in a row, as one call: the same stamp and epoch.
VESSAGUI_API void NoteInheritedChanges(const UObject* Widget, int32 Count);

// The counter every stamp and epoch is taken from, for the inline notes below.
struct FVessaChangeStampCounters
{
	uint64 Counter = 0;
	uint64 InheritedEpoch = 0;
};
extern VESSAGUI_API FVessaChangeStampCounters GVessaChangeStampCounters;

// Count inherited-change notes in a row into a widget's stamp slot: each note takes a number
// for the stamp and one for the epoch, so the stamp ends one below the epoch, as the last note
// left it. Count must be at least 1.
inline void NoteInheritedChangesInSlot(uint64& Slot, int32 Count)
{
	const uint64 Epoch = GVessaChangeStampCounters.Counter + 2 * static_cast<uint64>(Count);
	Slot = Epoch - 1;
	GVessaChangeStampCounters.Counter = Epoch;
	GVessaChangeStampCounters.InheritedEpoch = Epoch;
}

// NoteInheritedChanges(Widget, Count) for a widget whose index in the object array
// (GetUniqueID) is known, inline while the table already has room for it: a teardown notes
// every widget of a large tree, and each call of the exported function goes through the
// library's table. Count must be at least 1.
inline void NoteInheritedChangesAt(const UObject* Widget, int32 ObjectIndex, int32 Count)
{
	if (static_cast<uint32>(ObjectIndex) < static_cast<uint32>(GVessaChangeStampTable.Num))
	{
		NoteInheritedChangesInSlot(const_cast<uint64*>(GVessaChangeStampTable.Data)[ObjectIndex], Count);
		return;
	}
	NoteInheritedChanges(Widget, Count);
}
// Moves with every inherited change of any widget: what a widget took from its parents still
// holds while this reads as before.
VESSAGUI_API uint64 GetInheritedChangeEpoch();
// A setting of the canvas changed: an inherited change of the widget that holds it.
VESSAGUI_API void NoteCanvasChange(const UVessaCanvas* Canvas);
}
