#pragma once
// FGuid: 128 bits held as four 32-bit words A, B, C, D. All zero means "no id".
// Text forms (words in order, each most significant digit first):
//   Digits                          00000000111111112222222233333333       (DigitsLower: a-f)
//   DigitsWithHyphens               00000000-1111-1111-2222-222233333333   (A, B>>16, B&0xFFFF, C>>16, C&0xFFFF, D)
//   DigitsWithHyphensInBraces       {00000000-1111-1111-2222-222233333333}
//   DigitsWithHyphensInParentheses  (00000000-1111-1111-2222-222233333333)
//   HexValuesInBraces               {0x00000000,0x1111,0x1111,{0x22,0x22,0x22,0x22,0x33,0x33,0x33,0x33}}
//   UniqueObjectGuid                00000000-11111111-22222222-33333333
//   Short                           22 characters: URL-safe Base64 of the 16 bytes, each word
//                                   big-endian, without padding
#include "CoreTypes.h"
#include "Containers/UnrealString.h"

enum class EGuidFormats
{
	Digits,
	DigitsLower,
	DigitsWithHyphens,
	DigitsWithHyphensLower,
	DigitsWithHyphensInBraces,
	DigitsWithHyphensInParentheses,
	HexValuesInBraces,
	UniqueObjectGuid,
	Short,
};

struct FGuid
{
	uint32 A = 0;
	uint32 B = 0;
	uint32 C = 0;
	uint32 D = 0;

	constexpr FGuid() = default;
	constexpr FGuid(uint32 InA, uint32 InB, uint32 InC, uint32 InD) : A(InA), B(InB), C(InC), D(InD) {}

	bool IsValid() const { return (A | B | C | D) != 0; }
	void Invalidate() { A = B = C = D = 0; }

	FString ToString(EGuidFormats Format = EGuidFormats::Digits) const;

	// A fresh id from the operating system's cryptographically strong generator; never all zero.
	static FGuid NewGuid();

	// The same id for the same path and seed in every process and on every machine, so that
	// objects which were saved without an id get a stable one when loaded.
	static FGuid NewDeterministicGuid(const FString& ObjectPath, uint64 Seed = 0);

	// Accepts every form above (hexadecimal digits in either case), told apart by length and
	// punctuation. OutGuid is written only on success.
	static bool Parse(const FString& GuidString, FGuid& OutGuid);
	// Accepts only the given form; Digits and DigitsLower (and the two hyphenated forms) read either case.
	static bool ParseExact(const FString& GuidString, EGuidFormats Format, FGuid& OutGuid);

	friend bool operator==(const FGuid& X, const FGuid& Y) { return ((X.A ^ Y.A) | (X.B ^ Y.B) | (X.C ^ Y.C) | (X.D ^ Y.D)) == 0; }
	friend bool operator!=(const FGuid& X, const FGuid& Y) { return !(X == Y); }
	friend bool operator<(const FGuid& X, const FGuid& Y)
	{
		if (X.A != Y.A) return X.A < Y.A;
		if (X.B != Y.B) return X.B < Y.B;
		if (X.C != Y.C) return X.C < Y.C;
		return X.D < Y.D;
	}

	// The low 32 bits of CityHash64 over the 16 bytes as they lie in memory.
	friend uint32 GetTypeHash(const FGuid& Guid);
};

inline FString LexToString(const FGuid& Guid) { return Guid.ToString(); }
