#pragma once
// Data tables: assets of named rows. Row structures derive from FTableRowBase so that tables
// know them as rows; a row handle names one row of one table, and settings and widgets store
// handles and look the row up when they need it.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectPtr.h"
#include "UObject/ReflectionBuilder.h"

class FJsonObject;

struct ENGINE_API FTableRowBase
{
	USTRUCT_BODY(FTableRowBase, Engine)

	FTableRowBase() = default;
	FTableRowBase(const FTableRowBase&) = default;
	FTableRowBase& operator=(const FTableRowBase&) = default;
	virtual ~FTableRowBase() = default;
};

class ENGINE_API UDataTable : public UObject
{
	UCLASS_BODY(UDataTable, UObject, Engine)

public:
	~UDataTable() override;

	// Setting another row structure empties the table: its rows were of the old one.
	void SetRowStruct(const UScriptStruct* InRowStruct);
	const UScriptStruct* GetRowStruct() const { return RowStruct; }

	// Adds or replaces a row. The value must be of the table's row structure or one derived
	// from it; false (and a log line) otherwise or for an empty name.
	template <typename T>
	bool AddRow(FName RowName, const T& Row)
	{
		return AddRowInternal(RowName, T::StaticStruct(), &Row);
	}
	bool RemoveRow(FName RowName);
	void EmptyTable();
	TArray<FName> GetRowNames() const;
	int32 GetNumRows() const { return Rows.Num(); }

	// The row, when the table's row structure is T or derived from it. ContextString names the
	// caller in the log lines a wrong structure or a missing row write.
	template <typename T>
	T* FindRow(FName RowName, const TCHAR* ContextString, bool bWarnIfRowMissing = true) const
	{
		return static_cast<T*>(FindRowChecked(RowName, T::StaticStruct(), ContextString, bWarnIfRowMissing));
	}
	// The row's memory without a structure check; null when missing.
	uint8* FindRowUnchecked(FName RowName) const;

	// The rows in a package entry, and back; a row that does not read is logged and left out.
	void ExportRowsToJson(FJsonObject& Entry) const;
	void ImportRowsFromJson(const FJsonObject& Entry, const FString& FileHint);

private:
	bool AddRowInternal(FName RowName, const UScriptStruct* ValueStruct, const void* Value);
	void* FindRowChecked(FName RowName, const UScriptStruct* Asked, const TCHAR* ContextString, bool bWarnIfRowMissing) const;
	uint8* AllocateRow() const;
	void FreeRow(uint8* Memory) const;

	const UScriptStruct* RowStruct = nullptr;
	TMap<FName, uint8*> Rows;
	TArray<FName> RowOrder;
};

struct FDataTableRowHandle
{
	USTRUCT_BODY(FDataTableRowHandle, Engine)

	bool IsNull() const { return DataTable == nullptr && RowName.IsNone(); }
	friend bool operator==(const FDataTableRowHandle& A, const FDataTableRowHandle& B)
	{
		return A.DataTable == B.DataTable && A.RowName == B.RowName;
	}

	template <typename T>
	T* GetRow(const TCHAR* ContextString) const
	{
		return DataTable ? DataTable->FindRow<T>(RowName, ContextString) : nullptr;
	}

	UPROPERTY(DataTable)
	TObjectPtr<UDataTable> DataTable;
	UPROPERTY(RowName)
	FName RowName;
};
