/*
 * Keeps a write position apart from the array, so moving Offset leaves TotalSize, the array's
 * current length, unchanged.
 */
#pragma once
// FMemoryWriter: an archive that writes into a byte array it does not own.
#include "Serialization/Archive.h"

class FMemoryWriter : public FArchive
{
public:
	// With bSetOffset an array already holding 10 bytes starts at Offset 10; without it the
	// position starts at 0.
	explicit FMemoryWriter(TArray<uint8>& InBytes, bool bIsPersistent = false, bool bSetOffset = false, FName InArchiveName = NAME_None)
		: Bytes(InBytes), Offset(bSetOffset ? InBytes.Num() : 0), ArchiveName(InArchiveName)
	{
		ArIsSaving = true;
		ArIsPersistent = bIsPersistent;
	}
	void Serialize(void* Data, int64 Num) override;
	int64 Tell() override { return Offset; }
	int64 TotalSize() override { return Bytes.Num(); }
	void Seek(int64 InPos) override { Offset = InPos; }
	FString GetArchiveName() const override { return ArchiveName.IsNone() ? FString(TEXT("FMemoryWriter")) : ArchiveName.ToString(); }

private:
	// Held by reference, so the caller's array must outlive this archive.
	TArray<uint8>& Bytes;
	int64 Offset;
	FName ArchiveName;
};
