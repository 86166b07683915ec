#pragma once
// A texture whose rows carry shader data. Its render resource keeps a CPU copy of every texel so
// that rows can be patched, and the texture grown, without reading anything back.
#include "CoreMinimal.h"
#include "Engine/Texture.h"

// One write of rows: Count elements from element X of NumRows rows from Row. Row k's bytes
// start at k * Count * bytes per element.
struct FVessaUIDataRowUpdate
{
	int32 X = 0;
	int32 Row = 0;
	int32 Count = 0;
	int32 NumRows = 1;
	TArray<uint8> Data;
};

class UVessaUIDataTexture : public UTexture
{
	UCLASS_BODY(UVessaUIDataTexture, UTexture, VessaGUI)

public:
	// Sets the size and format once; bad sizes and PF_Unknown leave the texture unset.
	void InitializeTexture(int32 InWidth, int32 InHeight, EPixelFormat InPixelFormat, int32 InBytesPerTexel);
	// Grows the texture to at least RowCount rows, keeping every row written before.
	void EnsureHeight(int32 RowCount);
	// Hands the updates to the render thread; without a resource they are dropped.
	void UpdateRows(TArray<FVessaUIDataRowUpdate>&& Updates);

	int32 GetWidth() const { return Width; }
	int32 GetHeight() const { return Height; }
	int32 GetBytesPerTexel() const { return BytesPerTexel; }
	EPixelFormat GetPixelFormat() const { return EPixelFormat(PixelFormat); }
	float GetSurfaceWidth() const override { return float(Width); }
	float GetSurfaceHeight() const override { return float(Height); }

protected:
	FTextureResource* CreateResource() override;

	UPROPERTY(Width)
	int32 Width = 0;
	UPROPERTY(Height)
	int32 Height = 0;
	UPROPERTY(BytesPerTexel)
	int32 BytesPerTexel = 0;
	UPROPERTY(PixelFormat)
	uint8 PixelFormat = PF_Unknown;
};
