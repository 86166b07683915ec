#pragma once
// The game-thread side of a data texture: a row allocator with a free list, a per-frame queue of
// row writes and the policy that doubles the rows when they run out, up to the largest texture
// the renderer makes. It creates and owns one UVessaUIDataTexture.
#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "Engine/Texture.h"
#include "Geometry/VessaUIDataTexture.h"

UENUM(EVessaUIDataAsTexturePixelFormat, uint8, VessaGUI, R8 = 0, R16 = 1, R32 = 2, R8G8B8A8 = 3, R16G16B16A16 = 4, R32G32B32A32 = 5)

class UVessaUIDataAsTexture : public UDataAsset
{
	UCLASS_BODY(UVessaUIDataAsTexture, UDataAsset, VessaGUI)

public:
	// What one element of a format is stored as.
	static int32 GetBytesPerElement(EVessaUIDataAsTexturePixelFormat InFormat);
	static EPixelFormat GetTexturePixelFormat(EVessaUIDataAsTexturePixelFormat InFormat);
	static TextureCompressionSettings GetCompressionSettings(EVessaUIDataAsTexturePixelFormat InFormat);

	// Sets the layout once and creates the texture.
	void InitializeLayout(int32 InRowSizeInBytes, EVessaUIDataAsTexturePixelFormat InFormat, int32 InitialRowCount);
	// A freed row, else a new one (growing the texture when the rows run out); INDEX_NONE, with
	// an error, when every row is taken and the texture cannot grow.
	int32 AllocateRow();
	// Rows never handed out, and rows already free, are ignored.
	void FreeRow(int32 Row);
	// Writes Count elements of one data row from element X, now or at the next flush.
	void QueueRowUpdate(int32 X, int32 Row, const void* Data, int32 NumBytes, int32 Count);
	void QueueRowUpdate(int32 X, int32 Row, const TArray<uint8>& Data, int32 Count) { QueueRowUpdate(X, Row, Data.GetData(), Data.Num(), Count); }
	void BeginBatch() { bBatching = true; }
	void FlushPendingRowUpdates();
	// Doubles the rows when the renderer allows a texture that tall.
	bool ExpandTexture();

	bool IsBatching() const { return bBatching; }
	const TArray<FVessaUIDataRowUpdate>& GetPendingUpdates() const { return PendingUpdates.GetUpdates(); }
	// The queued writes with their bytes.
	const FVessaUIDataRowBatch& GetPendingBatch() const { return PendingUpdates; }
	UTexture* GetTexture() const { return Texture; }
	UVessaUIDataTexture* GetDataTexture() const;
	bool IsLayoutInitialized() const { return bLayoutInitialized; }
	EVessaUIDataAsTexturePixelFormat GetFormat() const { return Format; }
	int32 GetBytesPerElement() const { return BytesPerElement; }
	int32 GetRowSizeInBytes() const { return RowSizeInBytes; }
	int32 GetElementsPerRow() const { return ElementsPerRow; }
	int32 GetTextureWidth() const { return TextureWidth; }
	int32 GetRowCapacity() const { return RowCapacity; }
	int32 GetNextUnusedRow() const { return NextUnusedRow; }
	const TArray<int32>& GetFreeRows() const { return FreeRows; }
	// The growth warning last reported (empty before any).
	const FText& GetLastGrowthWarning() const { return LastGrowthWarning; }

protected:
	void CreateTexture();

	UPROPERTY(Texture, CPF_Transient)
	TObjectPtr<UTexture> Texture;
	EVessaUIDataAsTexturePixelFormat Format = EVessaUIDataAsTexturePixelFormat::R8;
	int32 BytesPerElement = 4;
	int32 RowSizeInBytes = 4;
	int32 ElementsPerRow = 1;
	int32 TextureWidth = 1;
	int32 RowCapacity = 1;
	int32 NextUnusedRow = 0;
	bool bLayoutInitialized = false;
	TArray<int32> FreeRows;
	// Per handed-out row: whether it is in FreeRows.
	TArray<bool> bRowIsFree;
	FVessaUIDataRowBatch PendingUpdates;
	bool bBatching = false;
	FText LastGrowthWarning;
};
