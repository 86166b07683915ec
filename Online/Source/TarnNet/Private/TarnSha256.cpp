/*
 * Hashes bytes with SHA-256, builds HMAC-SHA256 tags on top of that, and renders digests as
 * lowercase hex. Every digest starts from a fresh copy of InitialState and passes 64-byte blocks
 * in order through TarnSha256Transform, which chains each block into the state. The last block or
 * two carry the 0x80 marker, zeros and the message's bit length. TarnSha256 reads full blocks in
 * place and pads on the stack, while TarnSha256Digest pads a heap copy and takes a 64-bit length;
 * both give the same digest for the same bytes. Nothing is kept between calls.
 */
#include "TarnSha256.h"

#include <cstring>
#include <vector>

namespace
{
constexpr uint32 InitialState[8] = {
	0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au, 0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};

constexpr uint32 RoundConstants[64] = {
	0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
	0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
	0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
	0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u, 0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
	0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
	0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
	0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
	0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u};

// N must stay within 1 to 31, since shifting a 32-bit value by 32 is undefined.
inline uint32 Rotr(uint32 X, int N) { return (X >> N) | (X << (32 - N)); }

// Stores the message length in bits, most significant byte first: 3 bytes give 24, so the last
// byte is 0x18 and the other seven are 0.
void PutBitLength(uint8* End8, uint64 ByteCount)
{
	const uint64 Bits = ByteCount * 8u;
	for (int I = 0; I < 8; ++I) End8[I] = static_cast<uint8>(Bits >> (56 - 8 * I));
}

void WriteDigest(const uint32 State[8], uint8 OutDigest[32])
{
	for (int I = 0; I < 8; ++I)
	{
		OutDigest[4 * I + 0] = static_cast<uint8>(State[I] >> 24);
		OutDigest[4 * I + 1] = static_cast<uint8>(State[I] >> 16);
		OutDigest[4 * I + 2] = static_cast<uint8>(State[I] >> 8);
		OutDigest[4 * I + 3] = static_cast<uint8>(State[I]);
	}
}
}

void TarnSha256Transform(uint32 State[8], const uint8 Block[64])
{
	uint32 W[64];
	for (int I = 0; I < 16; ++I)
	{
		// Each byte is widened before the shift: as a promoted signed int, 0x80 or more shifted by
		// 24 would reach the sign bit.
		W[I] = (uint32(Block[4 * I]) << 24) | (uint32(Block[4 * I + 1]) << 16) | (uint32(Block[4 * I + 2]) << 8) | uint32(Block[4 * I + 3]);
	}
	for (int I = 16; I < 64; ++I)
	{
		const uint32 S0 = Rotr(W[I - 15], 7) ^ Rotr(W[I - 15], 18) ^ (W[I - 15] >> 3);
		const uint32 S1 = Rotr(W[I - 2], 17) ^ Rotr(W[I - 2], 19) ^ (W[I - 2] >> 10);
		// Sums here and in the rounds rely on unsigned wraparound modulo 2^32.
		W[I] = W[I - 16] + S0 + W[I - 7] + S1;
	}
	uint32 A = State[0], B = State[1], C = State[2], D = State[3], E = State[4], F = State[5], G = State[6], H = State[7];
	for (int I = 0; I < 64; ++I)
	{
		const uint32 S1 = Rotr(E, 6) ^ Rotr(E, 11) ^ Rotr(E, 25);
		const uint32 Ch = (E & F) ^ (~E & G);
		const uint32 T1 = H + S1 + Ch + RoundConstants[I] + W[I];
		const uint32 S0 = Rotr(A, 2) ^ Rotr(A, 13) ^ Rotr(A, 22);
		const uint32 Maj = (A & B) ^ (A & C) ^ (B & C);
		const uint32 T2 = S0 + Maj;
		// The shift runs from H down to A so that each variable takes its neighbour's old value;
		// the reverse order would spread one value through all of them.
		H = G; G = F; F = E; E = D + T1; D = C; C = B; B = A; A = T1 + T2;
	}
	State[0] += A; State[1] += B; State[2] += C; State[3] += D;
	State[4] += E; State[5] += F; State[6] += G; State[7] += H;
}

void TarnSha256(const uint8* Data, int32 Count, uint8 OutDigest[32])
{
	// Null or negative input gives the digest of the empty message.
	if (Count < 0 || !Data) Count = 0;
	uint32 State[8];
	std::memcpy(State, InitialState, sizeof(State));
	const int32 FullBlocks = Count / 64;
	for (int32 I = 0; I < FullBlocks; ++I) TarnSha256Transform(State, Data + 64 * I);

	// The zero fill supplies the padding between the 0x80 marker and the length.
	uint8 Tail[128] = {};
	const int32 Remainder = Count - 64 * FullBlocks;
	if (Remainder > 0) std::memcpy(Tail, Data + 64 * FullBlocks, Remainder);
	Tail[Remainder] = 0x80;
	// The length is computed in 64 bits so inputs of 256 MiB and more still get their true length.
	const int32 TailBlocks = Remainder + 9 <= 64 ? 1 : 2;
	// Marker and length need 9 bytes: a remainder of 55 fills one block exactly, while 56 needs a
	// second, with the length at Tail + 120.
	PutBitLength(Tail + 64 * TailBlocks - 8, static_cast<uint64>(Count));
	for (int32 I = 0; I < TailBlocks; ++I) TarnSha256Transform(State, Tail + 64 * I);
	WriteDigest(State, OutDigest);
}

void TarnSha256Digest(const uint8* Data, uint64 Length, uint8 OutDigest[32])
{
	if (!Data) Length = 0;
	// (Length + 72) rounded down to whole blocks always leaves room for 0x80 and the 8 length bytes.
	const uint64 Padded = (Length + 72) & ~uint64(63);
	// A Length of 55 gives 64 bytes and 56 gives 128, all zeroed so that only data, marker and
	// length need writing.
	std::vector<uint8> Buffer(Padded, 0);
	if (Length) std::memcpy(Buffer.data(), Data, Length);
	Buffer[Length] = 0x80;
	PutBitLength(Buffer.data() + Padded - 8, Length);
	uint32 State[8];
	std::memcpy(State, InitialState, sizeof(State));
	for (uint64 Offset = 0; Offset < Padded; Offset += 64) TarnSha256Transform(State, Buffer.data() + Offset);
	WriteDigest(State, OutDigest);
}

// Writes the high nibble first, so 0x0f becomes "0f"; a Count of zero or less gives an empty
// string.
FString TarnBytesToLowerHex(const uint8* Bytes, int32 Count)
{
	static constexpr char Digits[] = "0123456789abcdef";
	std::u16string Out;
	Out.reserve(Count > 0 ? Count * 2 : 0);
	for (int32 I = 0; I < Count; ++I)
	{
		Out.push_back(static_cast<TCHAR>(Digits[Bytes[I] >> 4]));
		Out.push_back(static_cast<TCHAR>(Digits[Bytes[I] & 15]));
	}
	return FString(std::move(Out));
}

FString TarnSha256Hex(const FString& Text)
{
	// The digest covers the UTF-8 bytes, not the string's in-memory units.
	const std::string Utf8 = Text.ToUTF8();
	uint8 Digest[32];
	TarnSha256(reinterpret_cast<const uint8*>(Utf8.data()), static_cast<int32>(Utf8.size()), Digest);
	return TarnBytesToLowerHex(Digest, 32);
}

void TarnHmacSha256(const uint8* Key, int32 KeyLength, const uint8* Message, int32 MessageLength, uint8 OutDigest[32])
{
	if (KeyLength < 0 || !Key) KeyLength = 0;
	if (MessageLength < 0 || !Message) MessageLength = 0;

	uint8 K0[64] = {};
	// A key over 64 bytes is replaced by its 32-byte digest; shorter results keep K0's trailing
	// zeros, and a key of exactly 64 bytes is used unchanged.
	if (KeyLength > 64) TarnSha256Digest(Key, static_cast<uint64>(KeyLength), K0);
	else if (KeyLength > 0) std::memcpy(K0, Key, KeyLength);

	// Widening before the addition keeps 64 + MessageLength from overflowing int32, and the digest
	// call below takes the 64-bit size.
	std::vector<uint8> Inner(64 + static_cast<size_t>(MessageLength));
	for (int I = 0; I < 64; ++I) Inner[I] = K0[I] ^ 0x36;
	if (MessageLength) std::memcpy(Inner.data() + 64, Message, MessageLength);
	uint8 InnerDigest[32];
	TarnSha256Digest(Inner.data(), Inner.size(), InnerDigest);

	uint8 Outer[64 + 32];
	for (int I = 0; I < 64; ++I) Outer[I] = K0[I] ^ 0x5c;
	std::memcpy(Outer + 64, InnerDigest, 32);
	// The outer hash covers the padded key followed by the inner digest, 96 bytes in all.
	TarnSha256(Outer, static_cast<int32>(sizeof(Outer)), OutDigest);
}

FString TarnHmacSha256Hex(const FString& Key, const FString& Message)
{
	const std::string KeyUtf8 = Key.ToUTF8();
	const std::string MessageUtf8 = Message.ToUTF8();
	uint8 Digest[32];
	TarnHmacSha256(reinterpret_cast<const uint8*>(KeyUtf8.data()), static_cast<int32>(KeyUtf8.size()),
		reinterpret_cast<const uint8*>(MessageUtf8.data()), static_cast<int32>(MessageUtf8.size()), Digest);
	return TarnBytesToLowerHex(Digest, 32);
}
