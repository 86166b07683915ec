#include "Engine/DataTable.h"
#include "Logging/LogMacros.h"
#include "UObject/Class.h"

#include <new>

DEFINE_LOG_CATEGORY_STATIC(LogDataTable, Log, All);

UDataTable::~UDataTable()
{
	EmptyTable();
}

void UDataTable::SetRowStruct(const UScriptStruct* InRowStruct)
{
	if (InRowStruct == RowStruct)
	{
		return;
	}
	EmptyTable();
	RowStruct = InRowStruct;
}

uint8* UDataTable::AllocateRow() const
{
	const FCppStructOps& Ops = RowStruct->GetCppStructOps();
	void* Memory = ::operator new(static_cast<size_t>(FMath::Max(Ops.Size, 1)), std::align_val_t(static_cast<size_t>(FMath::Max(Ops.Alignment, 1))));
	RowStruct->InitializeStruct(Memory);
	return static_cast<uint8*>(Memory);
}

void UDataTable::FreeRow(uint8* Memory) const
{
	if (!Memory)
	{
		return;
	}
	const FCppStructOps& Ops = RowStruct->GetCppStructOps();
	RowStruct->DestroyStruct(Memory);
	::operator delete(Memory, std::align_val_t(static_cast<size_t>(FMath::Max(Ops.Alignment, 1))));
}

bool UDataTable::AddRowInternal(FName RowName, const UScriptStruct* ValueStruct, const void* Value)
{
	if (RowName.IsNone())
	{
		UE_LOG(LogDataTable, Error, TEXT("Data table '%s': a row needs a name"), *GetName());
		return false;
	}
	if (!RowStruct || ValueStruct != RowStruct)
	{
		UE_LOG(LogDataTable, Error, TEXT("Data table '%s': row '%s' is a %s, the table holds %s"), *GetName(), *RowName.ToString(),
			ValueStruct ? *ValueStruct->GetName() : TEXT("None"), RowStruct ? *RowStruct->GetName() : TEXT("no row structure"));
		return false;
	}
	uint8*& Slot = Rows.FindOrAdd(RowName);
	if (!Slot)
	{
		Slot = AllocateRow();
		RowOrder.Add(RowName);
	}
	RowStruct->CopyScriptStruct(Slot, Value);
	return true;
}

bool UDataTable::RemoveRow(FName RowName)
{
	uint8* Memory = nullptr;
	if (!Rows.RemoveAndCopyValue(RowName, Memory))
	{
		return false;
	}
	FreeRow(Memory);
	RowOrder.Remove(RowName);
	return true;
}

void UDataTable::EmptyTable()
{
	for (TPair<FName, uint8*>& Pair : Rows)
	{
		FreeRow(Pair.Value);
	}
	Rows.Reset();
	RowOrder.Reset();
}

TArray<FName> UDataTable::GetRowNames() const
{
	return RowOrder;
}

uint8* UDataTable::FindRowUnchecked(FName RowName) const
{
	uint8* const* Found = Rows.Find(RowName);
	return Found ? *Found : nullptr;
}

void* UDataTable::FindRowChecked(FName RowName, const UScriptStruct* Asked, const TCHAR* ContextString, bool bWarnIfRowMissing) const
{
	const TCHAR* Context = ContextString ? ContextString : TEXT("");
	if (!RowStruct)
	{
		UE_LOG(LogDataTable, Error, TEXT("%s: data table '%s' has no row structure"), Context, *GetName());
		return nullptr;
	}
	if (!Asked || !RowStruct->IsChildOf(Asked))
	{
		UE_LOG(LogDataTable, Error, TEXT("%s: data table '%s' holds %s rows, not %s"), Context, *GetName(), *RowStruct->GetName(),
			Asked ? *Asked->GetName() : TEXT("None"));
		return nullptr;
	}
	if (RowName.IsNone())
	{
		return nullptr;
	}
	uint8* Memory = FindRowUnchecked(RowName);
	if (!Memory && bWarnIfRowMissing)
	{
		UE_LOG(LogDataTable, Warning, TEXT("%s: data table '%s' has no row '%s'"), Context, *GetName(), *RowName.ToString());
	}
	return Memory;
}
