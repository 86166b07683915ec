#pragma once
// Base64 of RFC 4648 in its two alphabets: the standard one ('+', '/') always padded with '=',
// and the URL-safe one ('-', '_') written without padding.
// Decoding is strict: a character outside the mode's alphabet, misplaced or wrong padding, a
// length no encoder writes, or stray bits in the last character make it fail, and a failed
// decode leaves the output untouched. Text that any other encoder would read differently is
// refused rather than guessed at.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

enum class EBase64Mode : uint8
{
	Standard,
	UrlSafe,
};

struct FBase64
{
	static FString Encode(const uint8* Source, uint32 Length, EBase64Mode Mode = EBase64Mode::Standard);
	static FString Encode(const TArray<uint8>& Source, EBase64Mode Mode = EBase64Mode::Standard)
	{
		return Encode(Source.GetData(), static_cast<uint32>(Source.Num()), Mode);
	}

	// URL-safe text may carry correct padding; standard text must.
	static bool Decode(const TCHAR* Source, int32 Length, TArray<uint8>& OutDest, EBase64Mode Mode = EBase64Mode::Standard);
	static bool Decode(const FString& Source, TArray<uint8>& OutDest, EBase64Mode Mode = EBase64Mode::Standard)
	{
		return Decode(*Source, Source.Len(), OutDest, Mode);
	}

	static int32 GetEncodedDataSize(uint32 NumBytes, EBase64Mode Mode = EBase64Mode::Standard);
};
