#pragma once
// Data tables: assets of named rows. Row structures derive from FTableRowBase so that tables
// know them as rows; a row handle names one row of one table, and settings and widgets store
// handles and look the row up when they need it.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectPtr.h"
#include "UObject/ReflectionBuilder.h"

struct ENGINE_API FTableRowBase
{
	USTRUCT_BODY(FTableRowBase, Engine)

	FTableRowBase() = default;
	FTableRowBase(const FTableRowBase&) = default;
	FTableRowBase& operator=(const FTableRowBase&) = default;
	virtual ~FTableRowBase() = default;
};

class UDataTable : public UObject
{
	UCLASS_BODY(UDataTable, UObject, Engine)
};

struct FDataTableRowHandle
{
	USTRUCT_BODY(FDataTableRowHandle, Engine)

	bool IsNull() const { return DataTable == nullptr && RowName.IsNone(); }
	friend bool operator==(const FDataTableRowHandle& A, const FDataTableRowHandle& B)
	{
		return A.DataTable == B.DataTable && A.RowName == B.RowName;
	}

	UPROPERTY(DataTable)
	TObjectPtr<UDataTable> DataTable;
	UPROPERTY(RowName)
	FName RowName;
};
