#pragma once
// SHA-1 (FIPS 180-4). Fed in pieces with Update and closed with Final, or in one go with HashBuffer.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"

struct FSHAHash
{
	uint8 Hash[20] = {};

	// 40 upper-case hexadecimal digits.
	FString ToString() const;

	friend bool operator==(const FSHAHash& X, const FSHAHash& Y);
	friend bool operator!=(const FSHAHash& X, const FSHAHash& Y) { return !(X == Y); }
};

class FSHA1
{
public:
	enum { DigestSize = 20 };

	FSHA1() { Reset(); }

	void Reset();
	void Update(const uint8* Data, uint64 Length);
	// Pads and closes the message; GetHash may then be called. Update must not follow without Reset.
	void Final();
	void GetHash(uint8* OutHash) const;

	static void HashBuffer(const void* Data, uint64 DataSize, uint8* OutHash);
	static FSHAHash HashBuffer(const void* Data, uint64 DataSize);

private:
	void Transform(const uint8* Block);

	uint32 State[5];
	uint64 TotalBytes;
	uint8 Buffer[64];
	uint32 BufferUsed;
	uint8 Digest[20];
	bool bFinal;
};
