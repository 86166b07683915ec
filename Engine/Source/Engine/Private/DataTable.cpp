/*
 * Stores table rows as raw memory blocks whose layout is known only through RowStruct, and reads
 * and writes them as package JSON. Rows maps each name to its block and owns it, while RowOrder
 * keeps the order of insertion; both must change together. Blocks come from AllocateRow and go
 * back through FreeRow, which needs the RowStruct they were made with. Hooks registered during
 * static initialization connect the JSON import and export to the package code.
 */
#include "Engine/DataTable.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Logging/LogMacros.h"
#include "UObject/Class.h"
#include "UObject/PackageJsonHooks.h"
#include "UObject/UObjectGlobals.h"

#include <new>
#include <utility>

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
	// The old rows must go first: FreeRow takes the destructor and alignment from RowStruct, and
	// the new structure would be the wrong one for them.
	EmptyTable();
	RowStruct = InRowStruct;
}

uint8* UDataTable::AllocateRow() const
{
	const FCppStructOps& Ops = RowStruct->GetCppStructOps();
	// Size and alignment are raised to at least 1. FreeRow has to pass the same alignment to the
	// matching operator delete.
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
	// The match must be exact, and even a derived structure is refused, because a block has just
	// the size of RowStruct.
	if (!RowStruct || ValueStruct != RowStruct)
	{
		UE_LOG(LogDataTable, Error, TEXT("Data table '%s': row '%s' is a %s, the table holds %s"), *GetName(), *RowName.ToString(),
			ValueStruct ? *ValueStruct->GetName() : TEXT("None"), RowStruct ? *RowStruct->GetName() : TEXT("no row structure"));
		return false;
	}
	uint8*& Slot = Rows.FindOrAdd(RowName);
	// An existing row keeps its block and its place in the order; only its values are overwritten,
	// so pointers from earlier lookups stay valid.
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
	// Pointers handed out by the find methods dangle after this, as they do for a single row after
	// RemoveRow.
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
	// Reading is looser than adding: rows may be asked for as a parent of RowStruct.
	if (!Asked || !RowStruct->IsChildOf(Asked))
	{
		UE_LOG(LogDataTable, Error, TEXT("%s: data table '%s' holds %s rows, not %s"), Context, *GetName(), *RowStruct->GetName(),
			Asked ? *Asked->GetName() : TEXT("None"));
		return nullptr;
	}
	// An empty name yields null without a log entry, even when bWarnIfRowMissing is set.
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

// In a package a table is its row structure's path and its rows in order, each a name and the
// row's values: {"RowStruct": "/Script/Module.Row", "Rows": [{"Name": "A", "Values": {...}}]}.
void UDataTable::ExportRowsToJson(FJsonObject& Entry) const
{
	if (!RowStruct)
	{
		return;
	}
	Entry.SetStringField(TEXT("RowStruct"), RowStruct->GetPathName());
	TArray<TSharedPtr<FJsonValue>> Items;
	for (const FName& Name : RowOrder)
	{
		TSharedPtr<FJsonObject> Item = MakeShared<FJsonObject>();
		Item->SetStringField(TEXT("Name"), Name.ToString());
		// Relies on each name in RowOrder having a block in Rows.
		Item->SetObjectField(TEXT("Values"), UE::CoreUObject::ExportStructToJson(RowStruct, Rows.FindRef(Name)));
		Items.Add(MakeShared<FJsonValueObject>(Item));
	}
	Entry.SetArrayField(TEXT("Rows"), Items);
}

void UDataTable::ImportRowsFromJson(const FJsonObject& Entry, const FString& FileHint)
{
	FString StructPath;
	if (!Entry.TryGetStringField(TEXT("RowStruct"), StructPath))
	{
		// Export writes no such field for a table without a structure, so its absence leaves the
		// table as it is.
		return;
	}
	const UScriptStruct* Struct = FindObject<UScriptStruct>(nullptr, *StructPath);
	if (!Struct || !Struct->IsChildOf(FTableRowBase::StaticStruct()))
	{
		UE_LOG(LogDataTable, Error, TEXT("%s: data table '%s' names %s, which is no row structure; the table stays empty"), *FileHint, *GetName(),
			*StructPath);
		// Has to precede the reset of RowStruct, which FreeRow dereferences.
		EmptyTable();
		RowStruct = nullptr;
		return;
	}
	SetRowStruct(Struct);
	// SetRowStruct returns early when the structure is unchanged, so old rows would otherwise
	// survive a repeated import.
	EmptyTable();
	const TArray<TSharedPtr<FJsonValue>>* Items = nullptr;
	if (!Entry.TryGetArrayField(TEXT("Rows"), Items))
	{
		return;
	}
	for (const TSharedPtr<FJsonValue>& ItemValue : *Items)
	{
		const TSharedPtr<FJsonObject>* Item = nullptr;
		FString Name;
		if (!ItemValue.IsValid() || !ItemValue->TryGetObject(Item) || !(*Item)->TryGetStringField(TEXT("Name"), Name) || Name.IsEmpty())
		{
			UE_LOG(LogDataTable, Error, TEXT("%s: data table '%s' has a row without a name; it is skipped"), *FileHint, *GetName());
			continue;
		}
		const FName RowName(*Name);
		if (Rows.Contains(RowName))
		{
			UE_LOG(LogDataTable, Error, TEXT("%s: data table '%s' has row '%s' twice; the first stays"), *FileHint, *GetName(), *Name);
			continue;
		}
		// A row whose values do not fit is left out whole rather than kept half-read.
		uint8* Memory = AllocateRow();
		const TSharedPtr<FJsonObject>* Values = nullptr;
		// A row without a "Values" object is kept with the structure's initial values. On a failed
		// import Rows does not own the block yet, so it is freed here.
		if ((*Item)->TryGetObjectField(TEXT("Values"), Values) && !UE::CoreUObject::ImportStructFromJson(RowStruct, **Values, Memory, this))
		{
			UE_LOG(LogDataTable, Error, TEXT("%s: data table '%s' row '%s' has values that do not fit; the row is skipped"), *FileHint, *GetName(),
				*Name);
			FreeRow(Memory);
			continue;
		}
		Rows.Add(RowName, Memory);
		RowOrder.Add(RowName);
	}
}

namespace DataTablePackageJson
{
// Initializing this constant runs the registration. The casts in the hooks are unchecked and rely
// on being called for UDataTable objects only.
const bool bRegistered = []()
{
	FPackageJsonHooks Hooks;
	Hooks.Export = [](const UObject* Object, FJsonObject& Entry) { static_cast<const UDataTable*>(Object)->ExportRowsToJson(Entry); };
	Hooks.Import = [](UObject* Object, const FJsonObject& Entry, const FString& FileHint)
	{ static_cast<UDataTable*>(Object)->ImportRowsFromJson(Entry, FileHint); };
	UE::CoreUObject::RegisterPackageJsonHooks(TEXT("/Script/Engine.DataTable"), std::move(Hooks));
	return true;
}();
}
