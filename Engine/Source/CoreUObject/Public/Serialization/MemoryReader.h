#pragma once
// FMemoryReader: an archive that reads from a byte array it does not own. Reading past the
// end sets the error flag and yields zero bytes.
#include "Serialization/Archive.h"

class FMemoryReader : public FArchive
{
public:
	explicit FMemoryReader(const TArray<uint8>& InBytes, bool bIsPersistent = false)
		: Bytes(InBytes.GetData()), Size(InBytes.Num())
	{
		ArIsLoading = true;
		ArIsPersistent = bIsPersistent;
	}
	FMemoryReader(const uint8* InBytes, int64 InSize, bool bIsPersistent = false) : Bytes(InBytes), Size(InSize)
	{
		ArIsLoading = true;
		ArIsPersistent = bIsPersistent;
	}
	void Serialize(void* Data, int64 Num) override;
	int64 Tell() override { return Offset; }
	int64 TotalSize() override { return Size; }
	void Seek(int64 InPos) override { Offset = InPos < 0 ? 0 : (InPos > Size ? Size : InPos); }
	FString GetArchiveName() const override { return TEXT("FMemoryReader"); }
	// Stops reads at this many bytes from the start (for a sub-range such as one tagged value).
	void SetLimitSize(int64 NewLimit) { if (NewLimit < Size) Size = NewLimit; }

private:
	const uint8* Bytes;
	int64 Size;
	int64 Offset = 0;
};
