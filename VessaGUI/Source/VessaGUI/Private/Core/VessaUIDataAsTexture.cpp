#include "Core/VessaUIDataAsTexture.h"

#include <utility>

void UVessaUIDataAsTexture::QueueRowUpdate(int32 X, int32 Row, TArray<uint8>&& Data, int32 Count)
{
	FVessaUIDataRowUpdate Update;
	Update.X = X;
	Update.Row = Row;
	Update.Count = Count;
	Update.NumRows = 1;
	Update.Data = std::move(Data);
	if (bBatching)
	{
		PendingUpdates.Add(std::move(Update));
	}
	// Without a texture there is nothing to write into; the owner's next full write restores it.
}

void UVessaUIDataAsTexture::FlushPendingRowUpdates()
{
	bBatching = false;
	PendingUpdates.Reset();
}
