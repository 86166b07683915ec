#pragma once
// The layout bookkeeping of a world: which widgets a running layout pass is arranging and how
// deep the pass is nested.
#include "CoreMinimal.h"
#include "Containers/Set.h"
#include "UObject/WeakObjectPtr.h"

class UVessaWidget;

struct FVessaLayoutQueue
{
	// Raised by ApplyLayout while it arranges; above 0 the hierarchy code treats a pass as pending.
	int32 Depth = 0;
	TArray<TWeakObjectPtr<UVessaWidget>> Arranging;

	bool IsLayoutPending() const { return Depth > 0; }
	bool IsArranging(const UVessaWidget* Widget) const;
};

// Held while a layout container arranges a widget's children: the widget counts as being
// arranged, so layout marks from inside the pass do not climb past it.
class FVessaArrangingScope
{
public:
	FVessaArrangingScope(FVessaLayoutQueue& InQueue, UVessaWidget* InWidget);
	~FVessaArrangingScope();
	FVessaArrangingScope(const FVessaArrangingScope&) = delete;
	FVessaArrangingScope& operator=(const FVessaArrangingScope&) = delete;

private:
	FVessaLayoutQueue& Queue;
	TWeakObjectPtr<UVessaWidget> Widget;
	bool bListed = false;
};

#include "Core/VessaWidget.h"
