#pragma once
// The base of data-table row structures: rows derive from it so that tables know them as rows.
#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ReflectionBuilder.h"

struct ENGINE_API FTableRowBase
{
	USTRUCT_BODY(FTableRowBase, Engine)

	FTableRowBase() = default;
	FTableRowBase(const FTableRowBase&) = default;
	FTableRowBase& operator=(const FTableRowBase&) = default;
	virtual ~FTableRowBase() = default;
};
