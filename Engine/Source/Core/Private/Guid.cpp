/*
 * Makes 128-bit ids and turns them into text and back. An id is four 32-bit words, and the text
 * forms write A, B, C and D in that order, most significant digit first. New ids come from system
 * randomness or from a hash of a path and a seed; both build 16 bytes that are read as big-endian
 * words. Parse picks a format by text length and hands over to ParseExact, which checks the text
 * against a pattern or decodes the 22-character form.
 */
#include "Misc/Guid.h"

#include "Hash/CityHash.h"
#include "Misc/Base64.h"
#include "Misc/SecureHash.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <sys/random.h>

namespace
{
// 'h' stands for one hexadecimal digit; anything else must appear as it is.
const char16_t* const DigitsPattern = u"hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh";
const char16_t* const HyphensPattern = u"hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh";
const char16_t* const BracesPattern = u"{hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh}";
const char16_t* const ParenthesesPattern = u"(hhhhhhhh-hhhh-hhhh-hhhh-hhhhhhhhhhhh)";
// The 'x' of each prefix is matched literally, so "0X" is refused although the digits themselves
// may be of either case.
const char16_t* const HexValuesPattern = u"{0xhhhhhhhh,0xhhhh,0xhhhh,{0xhh,0xhh,0xhh,0xhh,0xhh,0xhh,0xhh,0xhh}}";
const char16_t* const UniqueObjectPattern = u"hhhhhhhh-hhhhhhhh-hhhhhhhh-hhhhhhhh";

int32 HexValue(TCHAR C)
{
	if (C >= u'0' && C <= u'9') return C - u'0';
	if (C >= u'A' && C <= u'F') return C - u'A' + 10;
	if (C >= u'a' && C <= u'f') return C - u'a' + 10;
	return -1;
}

// The hexadecimal digits of every pattern spell A, B, C and D in order, so one reader serves all.
bool MatchPattern(const FString& Text, const char16_t* Pattern, FGuid& OutGuid)
{
	const int32 Len = static_cast<int32>(std::char_traits<char16_t>::length(Pattern));
	if (Text.Len() != Len) return false;
	uint32 Words[4] = {};
	int32 Digit = 0;
	for (int32 I = 0; I < Len; ++I)
	{
		const TCHAR C = Text[I];
		if (Pattern[I] == u'h')
		{
			const int32 V = HexValue(C);
			if (V < 0) return false;
			// Each digit shifts its word left by four bits, so eight digits fill one: digits 0 to
			// 7 go to Words[0], digit 8 starts Words[1]. A pattern must hold exactly 32 'h', as
			// more would index past Words[3] and fewer would leave a word short.
			Words[Digit / 8] = (Words[Digit / 8] << 4) | static_cast<uint32>(V);
			++Digit;
		}
		else if (C != Pattern[I])
		{
			return false;
		}
	}
	// Written only once the whole text has matched, so a failed match leaves OutGuid as it was.
	OutGuid = FGuid(Words[0], Words[1], Words[2], Words[3]);
	return true;
}

// Shifts rather than a memory copy keep the order independent of the host: A = 0x01020304 always
// gives 01 02 03 04.
void ToBigEndianBytes(const FGuid& Guid, uint8 (&Bytes)[16])
{
	const uint32 Words[4] = {Guid.A, Guid.B, Guid.C, Guid.D};
	for (int32 W = 0; W < 4; ++W)
	{
		for (int32 I = 0; I < 4; ++I)
		{
			Bytes[W * 4 + I] = static_cast<uint8>(Words[W] >> (24 - 8 * I));
		}
	}
}

// Inverse of ToBigEndianBytes. Reads exactly 16 bytes, so a longer buffer such as a SHA-1 digest
// is simply cut.
FGuid FromBigEndianBytes(const uint8* Bytes)
{
	uint32 Words[4];
	for (int32 W = 0; W < 4; ++W)
	{
		Words[W] = (uint32(Bytes[W * 4]) << 24) | (uint32(Bytes[W * 4 + 1]) << 16) | (uint32(Bytes[W * 4 + 2]) << 8) | Bytes[W * 4 + 3];
	}
	return FGuid(Words[0], Words[1], Words[2], Words[3]);
}

bool ParseShort(const FString& Text, FGuid& OutGuid)
{
	// 16 bytes are 128 bits; at 6 bits a character, 21 characters hold only 126, so 22 are needed
	// when no padding is written.
	if (Text.Len() != 22) return false;
	TArray<uint8> Bytes;
	if (!FBase64::Decode(Text, Bytes, EBase64Mode::UrlSafe) || Bytes.Num() != 16) return false;
	OutGuid = FromBigEndianBytes(Bytes.GetData());
	return true;
}

void FillRandom(uint8* Out, SIZE_T Size)
{
	SIZE_T Done = 0;
	while (Done < Size)
	{
		// May deliver fewer bytes than asked or be interrupted by a signal; the loop then carries
		// on from Done. Any other error leaves the rest to the fallback below.
		const ssize_t Got = getrandom(Out + Done, Size - Done, 0);
		if (Got > 0)
		{
			Done += static_cast<SIZE_T>(Got);
		}
		else if (Got < 0 && errno != EINTR)
		{
			break;
		}
	}
	if (Done == Size) return;
	// Kernels without getrandom still have the device; random_device reads it too.
	std::random_device Device;
	// Starts at Done, so bytes already obtained are kept.
	for (; Done < Size; ++Done)
	{
		Out[Done] = static_cast<uint8>(Device());
	}
}
}

namespace
{
// Hex digits written into a fixed buffer in place of a formatted print: ids are written for
// every record of a store.
char16_t* GuidPutHex(char16_t* Out, uint32 Value, int32 Digits, const char16_t* Hex)
{
	// Fills from the last place backwards, since the lowest four bits are the last digit: 0x1A2B
	// with 4 digits writes B, 2, A, 1 from right to left. Leading zeros are kept, bits beyond
	// Digits are dropped, and no terminator is written.
	for (int32 I = Digits - 1; I >= 0; --I, Value >>= 4) Out[I] = Hex[Value & 15];
	return Out + Digits;
}

const char16_t* GuidHexDigits(bool bLower) { return bLower ? u"0123456789abcdef" : u"0123456789ABCDEF"; }

FString GuidHyphenated(const FGuid& Id, bool bLower, char16_t Open, char16_t Close)
{
	const char16_t* const Hex = GuidHexDigits(bLower);
	// Room for 32 digits, 4 hyphens and 2 brackets; the string is assigned by length, so no
	// terminator is needed.
	char16_t Text[38];
	char16_t* P = Text;
	// Zero stands for no bracket.
	if (Open) *P++ = Open;
	P = GuidPutHex(P, Id.A, 8, Hex);
	*P++ = u'-';
	P = GuidPutHex(P, Id.B >> 16, 4, Hex);
	*P++ = u'-';
	P = GuidPutHex(P, Id.B & 0xFFFF, 4, Hex);
	*P++ = u'-';
	P = GuidPutHex(P, Id.C >> 16, 4, Hex);
	*P++ = u'-';
	// The last group has 12 digits: the low half of C, then all of D with no hyphen between.
	P = GuidPutHex(P, Id.C & 0xFFFF, 4, Hex);
	P = GuidPutHex(P, Id.D, 8, Hex);
	if (Close) *P++ = Close;
	FString Result;
	Result.GetStdString().assign(Text, static_cast<size_t>(P - Text));
	return Result;
}

FString GuidDigits(const FGuid& Id, bool bLower, char16_t Separator)
{
	const char16_t* const Hex = GuidHexDigits(bLower);
	// 32 digits and up to 3 separators.
	char16_t Text[35];
	char16_t* P = Text;
	const uint32 Parts[4] = {Id.A, Id.B, Id.C, Id.D};
	for (int32 I = 0; I < 4; ++I)
	{
		if (I > 0 && Separator) *P++ = Separator;
		P = GuidPutHex(P, Parts[I], 8, Hex);
	}
	FString Result;
	Result.GetStdString().assign(Text, static_cast<size_t>(P - Text));
	return Result;
}
}

FString FGuid::ToString(EGuidFormats Format) const
{
	switch (Format)
	{
	case EGuidFormats::DigitsLower: return GuidDigits(*this, true, 0);
	case EGuidFormats::DigitsWithHyphens: return GuidHyphenated(*this, false, 0, 0);
	case EGuidFormats::DigitsWithHyphensLower: return GuidHyphenated(*this, true, 0, 0);
	case EGuidFormats::DigitsWithHyphensInBraces: return GuidHyphenated(*this, false, u'{', u'}');
	case EGuidFormats::DigitsWithHyphensInParentheses: return GuidHyphenated(*this, false, u'(', u')');
	case EGuidFormats::HexValuesInBraces:
		return FString::Printf(TEXT("{0x%08X,0x%04X,0x%04X,{0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X}}"),
			A, B >> 16, B & 0xFFFF, C >> 24, (C >> 16) & 0xFF, (C >> 8) & 0xFF, C & 0xFF,
			D >> 24, (D >> 16) & 0xFF, (D >> 8) & 0xFF, D & 0xFF);
	case EGuidFormats::UniqueObjectGuid: return GuidDigits(*this, false, u'-');
	case EGuidFormats::Short:
	{
		uint8 Bytes[16];
		ToBigEndianBytes(*this, Bytes);
		return FBase64::Encode(Bytes, sizeof(Bytes), EBase64Mode::UrlSafe);
	}
	case EGuidFormats::Digits:
	default:
		return GuidDigits(*this, false, 0);
	}
}

FGuid FGuid::NewGuid()
{
	FGuid Result;
	// Draws again in the unlikely case that the random bytes form an invalid id.
	do
	{
		uint8 Bytes[16];
		FillRandom(Bytes, sizeof(Bytes));
		Result = FromBigEndianBytes(Bytes);
	} while (!Result.IsValid());
	return Result;
}

FGuid FGuid::NewDeterministicGuid(const FString& ObjectPath, uint64 Seed)
{
	// Name-based: SHA-1 over the path's UTF-8 bytes and the seed, little-endian; the first 16
	// bytes of the digest make the id.
	const std::string Utf8 = ObjectPath.ToUTF8();
	uint8 SeedBytes[8];
	// A fixed byte order gives the same id on every host; a seed of 0x0102 is hashed as 02 01
	// followed by six zeros.
	for (int32 I = 0; I < 8; ++I) SeedBytes[I] = static_cast<uint8>(Seed >> (8 * I));
	FSHA1 Sha;
	Sha.Update(reinterpret_cast<const uint8*>(Utf8.data()), Utf8.size());
	Sha.Update(SeedBytes, sizeof(SeedBytes));
	Sha.Final();
	uint8 Digest[FSHA1::DigestSize];
	Sha.GetHash(Digest);
	FGuid Result = FromBigEndianBytes(Digest);
	// Zero means "no id"; a path must always get a real one.
	if (!Result.IsValid()) Result.D = 1;
	return Result;
}

bool FGuid::ParseExact(const FString& GuidString, EGuidFormats Format, FGuid& OutGuid)
{
	switch (Format)
	{
	case EGuidFormats::Digits:
	case EGuidFormats::DigitsLower:
		// Upper and lower case formats share a pattern because HexValue takes both, even mixed in
		// one text.
		return MatchPattern(GuidString, DigitsPattern, OutGuid);
	case EGuidFormats::DigitsWithHyphens:
	case EGuidFormats::DigitsWithHyphensLower:
		return MatchPattern(GuidString, HyphensPattern, OutGuid);
	case EGuidFormats::DigitsWithHyphensInBraces:
		return MatchPattern(GuidString, BracesPattern, OutGuid);
	case EGuidFormats::DigitsWithHyphensInParentheses:
		return MatchPattern(GuidString, ParenthesesPattern, OutGuid);
	case EGuidFormats::HexValuesInBraces:
		return MatchPattern(GuidString, HexValuesPattern, OutGuid);
	case EGuidFormats::UniqueObjectGuid:
		return MatchPattern(GuidString, UniqueObjectPattern, OutGuid);
	case EGuidFormats::Short:
		return ParseShort(GuidString, OutGuid);
	}
	return false;
}

bool FGuid::Parse(const FString& GuidString, FGuid& OutGuid)
{
	// No blanks are trimmed, so a surrounding space changes the length and the text fails or is
	// tried as another format.
	switch (GuidString.Len())
	{
	case 32:
		return ParseExact(GuidString, EGuidFormats::Digits, OutGuid);
	case 36:
		return ParseExact(GuidString, EGuidFormats::DigitsWithHyphens, OutGuid);
	case 38:
		// Two formats are 38 long, so the first character decides; anything but '(' goes to the
		// braces pattern, which rejects it unless it is '{'.
		return GuidString[0] == u'('
			? ParseExact(GuidString, EGuidFormats::DigitsWithHyphensInParentheses, OutGuid)
			: ParseExact(GuidString, EGuidFormats::DigitsWithHyphensInBraces, OutGuid);
	case 68:
		return ParseExact(GuidString, EGuidFormats::HexValuesInBraces, OutGuid);
	case 35:
		return ParseExact(GuidString, EGuidFormats::UniqueObjectGuid, OutGuid);
	case 22:
		return ParseExact(GuidString, EGuidFormats::Short, OutGuid);
	default:
		return false;
	}
}

uint32 GetTypeHash(const FGuid& Guid)
{
	// Hashes the words as they lie in memory and keeps the low 32 bits, so the value depends on
	// the host's byte order, unlike the text forms.
	return static_cast<uint32>(CityHash64(reinterpret_cast<const char*>(&Guid), sizeof(FGuid)));
}
