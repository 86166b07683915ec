#pragma once
// 2D textures and texture arrays with CPU-side mips (platform data), and their resources.
#include "CoreMinimal.h"
#include "Engine/Texture.h"

enum EBulkDataLockFlags : uint32 { LOCK_READ_ONLY = 1, LOCK_READ_WRITE = 2 };

// The bytes of one mip. A lock hands out the bytes; read-only locks promise not to write.
class FByteBulkData
{
public:
	ENGINE_API void* Lock(uint32 LockFlags);
	ENGINE_API const void* LockReadOnly() const;
	ENGINE_API void Unlock() const;
	ENGINE_API void* Realloc(int64 NumBytes);
	int64 GetBulkDataSize() const { return int64(Bytes.Num()); }
	bool IsLocked() const { return LockState != 0; }
	uint32 GetLockState() const { return LockState; }

private:
	TArray<uint8> Bytes;
	mutable uint32 LockState = 0;
};

struct FTexture2DMipMap
{
	int32 SizeX = 0;
	int32 SizeY = 0;
	int32 SizeZ = 1;
	FByteBulkData BulkData;
};

struct FTexturePlatformData
{
	int32 SizeX = 0;
	int32 SizeY = 0;
	int32 NumSlices = 1;
	EPixelFormat PixelFormat = PF_Unknown;
	TArray<FTexture2DMipMap> Mips;
	int32 GetNumSlices() const { return NumSlices; }
};

struct FUpdateTextureRegion2D;

class UTexture2D : public UTexture
{
	UCLASS_BODY(UTexture2D, UTexture, Engine)

public:
	// A texture that is no asset: in the transient package, its mips zeroed. Null (with a log
	// line) for a bad size or format.
	static UTexture2D* CreateTransient(int32 InSizeX, int32 InSizeY, EPixelFormat InFormat = PF_B8G8R8A8, FName InName = NAME_None,
		int32 InNumMips = 1);

	FTexturePlatformData* GetPlatformData() { return &PlatformData; }
	const FTexturePlatformData* GetPlatformData() const { return &PlatformData; }
	int32 GetSizeX() const { return PlatformData.SizeX; }
	int32 GetSizeY() const { return PlatformData.SizeY; }
	int32 GetNumMips() const { return PlatformData.Mips.Num(); }
	EPixelFormat GetPixelFormat() const { return PlatformData.PixelFormat; }
	float GetSurfaceWidth() const override { return float(GetSizeX()); }
	float GetSurfaceHeight() const override { return float(GetSizeY()); }

	// Copies regions of source texels into the resource's texture on the render thread (the
	// platform data is not changed); the cleanup runs there once they are copied.
	void UpdateTextureRegions(int32 MipIndex, uint32 NumRegions, const FUpdateTextureRegion2D* Regions, uint32 SrcPitch, uint32 SrcBpp,
		uint8* SrcData, TFunction<void(uint8* SrcData, const FUpdateTextureRegion2D* Regions)> DataCleanupFunc = nullptr);

	// A texture asset names a PNG file beside its package; loading decodes it into the
	// platform data and makes the resource.
	UPROPERTY(SourceFile)
	FString SourceFile;
	void PostLoad() override;
	// Fills the platform data from a PNG file; false (with a log line) leaves it untouched.
	bool ImportPNGFile(const FString& Filename);

protected:
	FTextureResource* CreateResource() override;

private:
	FTexturePlatformData PlatformData;
};

class UTexture2DArray : public UTexture
{
	UCLASS_BODY(UTexture2DArray, UTexture, Engine)

public:
	static UTexture2DArray* CreateTransient(int32 InSizeX, int32 InSizeY, int32 InArraySize, EPixelFormat InFormat = PF_B8G8R8A8,
		FName InName = NAME_None);

	// Each mip's bulk data holds every slice, one after the other.
	FTexturePlatformData* GetPlatformData() { return &PlatformData; }
	const FTexturePlatformData* GetPlatformData() const { return &PlatformData; }
	int32 GetSizeX() const { return PlatformData.SizeX; }
	int32 GetSizeY() const { return PlatformData.SizeY; }
	int32 GetArraySize() const { return PlatformData.NumSlices; }
	EPixelFormat GetPixelFormat() const { return PlatformData.PixelFormat; }
	float GetSurfaceWidth() const override { return float(GetSizeX()); }
	float GetSurfaceHeight() const override { return float(GetSizeY()); }

protected:
	FTextureResource* CreateResource() override;

private:
	FTexturePlatformData PlatformData;
};
