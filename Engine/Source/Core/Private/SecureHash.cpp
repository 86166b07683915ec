#include "Misc/SecureHash.h"

#include <cstring>

namespace
{
uint32 Rol(uint32 V, int Bits) { return (V << Bits) | (V >> (32 - Bits)); }
}

FString FSHAHash::ToString() const
{
	static const char Digits[] = "0123456789ABCDEF";
	std::u16string Out;
	Out.reserve(40);
	for (uint8 B : Hash)
	{
		Out.push_back(Digits[B >> 4]);
		Out.push_back(Digits[B & 15]);
	}
	return FString(std::move(Out));
}

bool operator==(const FSHAHash& X, const FSHAHash& Y) { return std::memcmp(X.Hash, Y.Hash, sizeof(X.Hash)) == 0; }

void FSHA1::Reset()
{
	State[0] = 0x67452301;
	State[1] = 0xEFCDAB89;
	State[2] = 0x98BADCFE;
	State[3] = 0x10325476;
	State[4] = 0xC3D2E1F0;
	TotalBytes = 0;
	BufferUsed = 0;
	bFinal = false;
	std::memset(Digest, 0, sizeof(Digest));
}

void FSHA1::Transform(const uint8* Block)
{
	uint32 W[80];
	for (int I = 0; I < 16; ++I)
	{
		W[I] = (uint32(Block[I * 4]) << 24) | (uint32(Block[I * 4 + 1]) << 16) | (uint32(Block[I * 4 + 2]) << 8) | Block[I * 4 + 3];
	}
	for (int I = 16; I < 80; ++I)
	{
		W[I] = Rol(W[I - 3] ^ W[I - 8] ^ W[I - 14] ^ W[I - 16], 1);
	}
	uint32 A = State[0], B = State[1], C = State[2], D = State[3], E = State[4];
	for (int I = 0; I < 80; ++I)
	{
		uint32 F, K;
		if (I < 20) { F = (B & C) | (~B & D); K = 0x5A827999; }
		else if (I < 40) { F = B ^ C ^ D; K = 0x6ED9EBA1; }
		else if (I < 60) { F = (B & C) | (B & D) | (C & D); K = 0x8F1BBCDC; }
		else { F = B ^ C ^ D; K = 0xCA62C1D6; }
		const uint32 T = Rol(A, 5) + F + E + K + W[I];
		E = D;
		D = C;
		C = Rol(B, 30);
		B = A;
		A = T;
	}
	State[0] += A;
	State[1] += B;
	State[2] += C;
	State[3] += D;
	State[4] += E;
}

void FSHA1::Update(const uint8* Data, uint64 Length)
{
	checkf(!bFinal, "FSHA1::Update after Final without Reset");
	if (!Data || Length == 0) return;
	TotalBytes += Length;
	if (BufferUsed > 0)
	{
		const uint64 Take = Length < 64 - BufferUsed ? Length : 64 - BufferUsed;
		std::memcpy(Buffer + BufferUsed, Data, Take);
		BufferUsed += static_cast<uint32>(Take);
		Data += Take;
		Length -= Take;
		if (BufferUsed < 64) return;
		Transform(Buffer);
		BufferUsed = 0;
	}
	while (Length >= 64)
	{
		Transform(Data);
		Data += 64;
		Length -= 64;
	}
	if (Length > 0)
	{
		std::memcpy(Buffer, Data, Length);
		BufferUsed = static_cast<uint32>(Length);
	}
}

void FSHA1::Final()
{
	if (bFinal) return;
	const uint64 BitLength = TotalBytes * 8;
	Buffer[BufferUsed++] = 0x80;
	if (BufferUsed > 56)
	{
		std::memset(Buffer + BufferUsed, 0, 64 - BufferUsed);
		Transform(Buffer);
		BufferUsed = 0;
	}
	std::memset(Buffer + BufferUsed, 0, 56 - BufferUsed);
	for (int I = 0; I < 8; ++I)
	{
		Buffer[56 + I] = static_cast<uint8>(BitLength >> (56 - 8 * I));
	}
	Transform(Buffer);
	BufferUsed = 0;
	for (int I = 0; I < 5; ++I)
	{
		Digest[I * 4] = static_cast<uint8>(State[I] >> 24);
		Digest[I * 4 + 1] = static_cast<uint8>(State[I] >> 16);
		Digest[I * 4 + 2] = static_cast<uint8>(State[I] >> 8);
		Digest[I * 4 + 3] = static_cast<uint8>(State[I]);
	}
	bFinal = true;
}

void FSHA1::GetHash(uint8* OutHash) const
{
	checkf(bFinal, "FSHA1::GetHash before Final");
	std::memcpy(OutHash, Digest, sizeof(Digest));
}

void FSHA1::HashBuffer(const void* Data, uint64 DataSize, uint8* OutHash)
{
	FSHA1 Sha;
	Sha.Update(static_cast<const uint8*>(Data), DataSize);
	Sha.Final();
	Sha.GetHash(OutHash);
}

FSHAHash FSHA1::HashBuffer(const void* Data, uint64 DataSize)
{
	FSHAHash Result;
	HashBuffer(Data, DataSize, Result.Hash);
	return Result;
}
