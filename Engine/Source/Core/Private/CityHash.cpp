/*
 * Computes the 64-bit CityHash of a byte buffer. CityHash64 chooses a routine by length: up to 16,
 * 32 or 64 bytes are hashed by reads taken from both ends, and longer input runs through a loop
 * over 64-byte blocks. The constants, the rotations and the order of steps all define the result,
 * so changing one of them changes the hashes.
 */
#include "Hash/CityHash.h"

#include <cstring>
#include <utility>

namespace
{
constexpr uint64 K0 = 0xc3a5c85c97cb3127ULL;
constexpr uint64 K1 = 0xb492b66fbe98f273ULL;
constexpr uint64 K2 = 0x9ae16a3b2f90404fULL;

// The published values assume little-endian reads, which is what this platform does.
uint64 Fetch64(const char* P)
{
	uint64 V;
	// memcpy allows a read from any alignment, which a pointer cast would not.
	std::memcpy(&V, P, sizeof(V));
	return V;
}

uint32 Fetch32(const char* P)
{
	uint32 V;
	std::memcpy(&V, P, sizeof(V));
	return V;
}

// A shift of 0 is handled apart because V << 64 is undefined.
uint64 Rotate(uint64 V, int Shift) { return Shift == 0 ? V : ((V >> Shift) | (V << (64 - Shift))); }

uint64 ShiftMix(uint64 V) { return V ^ (V >> 47); }

// Folds two words into one. Multiplication carries changes only towards the high bits, so the
// shifts by 47 bring them back down to the low ones.
uint64 HashLen16(uint64 U, uint64 V, uint64 Mul)
{
	uint64 A = (U ^ V) * Mul;
	A ^= (A >> 47);
	uint64 B = (V ^ A) * Mul;
	B ^= (B >> 47);
	B *= Mul;
	return B;
}

uint64 HashLen16(uint64 U, uint64 V) { return HashLen16(U, V, 0x9ddfea08eb382d69ULL); }

uint64 HashLen0to16(const char* S, uint64 Len)
{
	if (Len >= 8)
	{
		const uint64 Mul = K2 + Len * 2;
		const uint64 A = Fetch64(S) + K2;
		// The last 8 bytes overlap the first when Len is below 16, which covers each byte without
		// a loop: for Len 10 the reads take bytes 0-7 and 2-9.
		const uint64 B = Fetch64(S + Len - 8);
		const uint64 C = Rotate(B, 37) * Mul + A;
		const uint64 D = (Rotate(A, 25) + B) * Mul;
		return HashLen16(C, D, Mul);
	}
	if (Len >= 4)
	{
		const uint64 Mul = K2 + Len * 2;
		const uint64 A = Fetch32(S);
		return HashLen16(Len + (A << 3), Fetch32(S + Len - 4), Mul);
	}
	if (Len > 0)
	{
		const uint8 A = static_cast<uint8>(S[0]);
		// First, middle and last byte: a length of 3 reads bytes 0, 1 and 2, and a length of 1
		// reads byte 0 three times. Mixing in Len below keeps such repeats apart from longer
		// input.
		const uint8 B = static_cast<uint8>(S[Len >> 1]);
		const uint8 C = static_cast<uint8>(S[Len - 1]);
		const uint32 Y = static_cast<uint32>(A) + (static_cast<uint32>(B) << 8);
		const uint32 Z = static_cast<uint32>(Len) + (static_cast<uint32>(C) << 2);
		return ShiftMix(Y * K2 ^ Z * K0) * K2;
	}
	// Empty input gets a fixed value, and S is not read.
	return K2;
}

// Reads the first 16 and the last 16 bytes; for Len 20 these are 0-15 and 4-19.
uint64 HashLen17to32(const char* S, uint64 Len)
{
	const uint64 Mul = K2 + Len * 2;
	const uint64 A = Fetch64(S) * K1;
	const uint64 B = Fetch64(S + 8);
	const uint64 C = Fetch64(S + Len - 8) * Mul;
	const uint64 D = Fetch64(S + Len - 16) * K2;
	return HashLen16(Rotate(A + B, 43) + Rotate(C, 30) + D, A + Rotate(B + K2, 18) + C, Mul);
}

// Mixes 32 bytes into a pair of seeds using only additions and rotations. The block loop relies on
// the multiplications around it, and on the final HashLen16 calls, for stronger mixing.
std::pair<uint64, uint64> WeakHashLen32WithSeeds(uint64 W, uint64 X, uint64 Y, uint64 Z, uint64 A, uint64 B)
{
	A += W;
	B = Rotate(B + A + Z, 21);
	const uint64 C = A;
	A += X;
	A += Y;
	B += Rotate(A, 44);
	return {A + Z, B + C};
}

std::pair<uint64, uint64> WeakHashLen32WithSeeds(const char* S, uint64 A, uint64 B)
{
	return WeakHashLen32WithSeeds(Fetch64(S), Fetch64(S + 8), Fetch64(S + 16), Fetch64(S + 24), A, B);
}

// The same scheme with the first and last 32 bytes; for Len 40 these are 0-31 and 8-39.
uint64 HashLen33to64(const char* S, uint64 Len)
{
	const uint64 Mul = K2 + Len * 2;
	uint64 A = Fetch64(S) * K2;
	uint64 B = Fetch64(S + 8);
	const uint64 C = Fetch64(S + Len - 24);
	const uint64 D = Fetch64(S + Len - 32);
	const uint64 E = Fetch64(S + 16) * K2;
	const uint64 F = Fetch64(S + 24) * 9;
	const uint64 G = Fetch64(S + Len - 8);
	const uint64 H = Fetch64(S + Len - 16) * Mul;
	const uint64 U = Rotate(A + G, 43) + (Rotate(B, 30) + C) * 9;
	const uint64 V = ((A + G) ^ D) + F + 1;
	const uint64 W = __builtin_bswap64((U + V) * Mul) + H;
	const uint64 X = Rotate(E + F, 42) + C;
	const uint64 Y = (__builtin_bswap64((V + W) * Mul) + G) * Mul;
	const uint64 Z = E + F + C;
	A = __builtin_bswap64((X + Z) * Mul + Y) + B;
	B = ShiftMix((Z + A) * Mul + D + H) * Mul;
	return B + X;
}
}

uint64 CityHash64(const char* S, uint32 Length)
{
	uint64 Len = Length;
	if (Len <= 32)
	{
		return Len <= 16 ? HashLen0to16(S, Len) : HashLen17to32(S, Len);
	}
	if (Len <= 64)
	{
		return HashLen33to64(S, Len);
	}

	// Longer input: the hash keeps 56 bytes of state, seeded from the tail and mixed 64 bytes at a time.
	uint64 X = Fetch64(S + Len - 40);
	uint64 Y = Fetch64(S + Len - 16) + Fetch64(S + Len - 56);
	uint64 Z = HashLen16(Fetch64(S + Len - 48) + Len, Fetch64(S + Len - 24));
	std::pair<uint64, uint64> V = WeakHashLen32WithSeeds(S + Len - 64, Len, Z);
	std::pair<uint64, uint64> W = WeakHashLen32WithSeeds(S + Len - 32, Y + K1, X);
	X = X * K1 + Fetch64(S);

	// Rounds down to whole blocks. The -1 leaves the last block of an exact multiple to the tail
	// already read above: 65 and 128 both give 64, and 129 gives 128. Len is above 64 here, so the
	// loop has at least one block.
	Len = (Len - 1) & ~static_cast<uint64>(63);
	do
	{
		X = Rotate(X + Y + V.first + Fetch64(S + 8), 37) * K1;
		Y = Rotate(Y + V.second + Fetch64(S + 48), 42) * K1;
		X ^= W.second;
		Y += V.first + Fetch64(S + 40);
		Z = Rotate(Z + W.first, 33) * K1;
		V = WeakHashLen32WithSeeds(S, V.second * K1, X + W.first);
		W = WeakHashLen32WithSeeds(S + 32, Z + W.second, Y + Fetch64(S + 16));
		std::swap(Z, X);
		S += 64;
		Len -= 64;
	} while (Len != 0);
	return HashLen16(HashLen16(V.first, W.first) + ShiftMix(Y) * K1 + Z, HashLen16(V.second, W.second) + X);
}
