#pragma once
// What the canvas tests share: the UI statistics as running totals (a snapshot empties them) and
// a console variable set for the length of a scope.
#include "HAL/IConsoleManager.h"
#include "VessaUIStats.h"

namespace VessaCanvasTests
{
// Counter totals since the process started.
inline uint64 StatCount(EVessaUIStatCounter Counter)
{
	static uint64 Totals[FVessaUIStats::NumCounters] = {};
	const FVessaUIStats::FSnapshot Snapshot = FVessaUIStats::TakeSnapshot();
	for (int32 Index = 0; Index < FVessaUIStats::NumCounters; ++Index)
	{
		Totals[Index] += Snapshot.Counters[Index];
	}
	return Totals[static_cast<int32>(Counter)];
}

struct FScopedCVar
{
	FScopedCVar(TAutoConsoleVariable<int32>& InVariable, int32 Value)
		: Variable(InVariable), Old(InVariable.GetValueOnGameThread()), OldFlags(InVariable->GetFlags())
	{
		Variable->Set(Value);
	}
	// Who set it last goes back too, so the variable reads as never changed.
	~FScopedCVar()
	{
		Variable->Set(Old);
		Variable->SetFlags(OldFlags);
	}
	TAutoConsoleVariable<int32>& Variable;
	int32 Old;
	EConsoleVariableFlags OldFlags;
};
}
