#pragma once
// The game-thread side of a data texture: rows of 32-bit or byte elements that the UI shaders
// read by row number. Updates are queued per frame while a batch is open and handed to the
// texture when it is flushed.
#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "Engine/Texture.h"


struct FVessaUIDataRowUpdate
{
	int32 X = 0;
	int32 Row = 0;
	int32 Count = 0;
	int32 NumRows = 1;
	TArray<uint8> Data;
};

class UVessaUIDataAsTexture : public UDataAsset
{
	UCLASS_BODY(UVessaUIDataAsTexture, UDataAsset, VessaGUI)

public:
	// Writes Count elements of one data row from element X, now or at the next flush.
	void QueueRowUpdate(int32 X, int32 Row, TArray<uint8>&& Data, int32 Count);
	void BeginBatch() { bBatching = true; }
	void FlushPendingRowUpdates();
	bool IsBatching() const { return bBatching; }
	const TArray<FVessaUIDataRowUpdate>& GetPendingUpdates() const { return PendingUpdates; }

protected:
	UPROPERTY(Texture, CPF_Transient)
	TObjectPtr<UTexture> Texture;
	TArray<FVessaUIDataRowUpdate> PendingUpdates;
	bool bBatching = false;
};
