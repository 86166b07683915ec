/*
 * Converts bytes to Base64 text and back, either in the standard alphabet with padding or in the
 * URL-safe one without. Encode reserves its buffer from GetEncodedDataSize. Decode is strict and
 * touches OutDest only after the whole input has been accepted.
 */
#include "Misc/Base64.h"

namespace
{
const char StandardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char UrlSafeAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Returns the 6-bit value, or -1 for a character outside the mode's alphabet: '-' is refused in
// standard mode and '+' in the URL-safe one.
int32 DecodeChar(TCHAR C, EBase64Mode Mode)
{
	if (C >= u'A' && C <= u'Z') return C - u'A';
	if (C >= u'a' && C <= u'z') return C - u'a' + 26;
	if (C >= u'0' && C <= u'9') return C - u'0' + 52;
	if (Mode == EBase64Mode::Standard)
	{
		if (C == u'+') return 62;
		if (C == u'/') return 63;
	}
	else
	{
		if (C == u'-') return 62;
		if (C == u'_') return 63;
	}
	return -1;
}
}

int32 FBase64::GetEncodedDataSize(uint32 NumBytes, EBase64Mode Mode)
{
	const uint64 Full = (static_cast<uint64>(NumBytes) / 3) * 4;
	const uint32 Rest = NumBytes % 3;
	if (Rest == 0) return static_cast<int32>(Full);
	// One or two spare bytes need 2 or 3 characters, which standard mode pads to 4. So 5 bytes
	// take 4 + 4 = 8 characters, or 4 + 3 = 7 when URL-safe.
	return static_cast<int32>(Full + (Mode == EBase64Mode::Standard ? 4 : Rest + 1));
}

FString FBase64::Encode(const uint8* Source, uint32 Length, EBase64Mode Mode)
{
	const char* Alphabet = Mode == EBase64Mode::Standard ? StandardAlphabet : UrlSafeAlphabet;
	std::u16string Out;
	if (!Source || Length == 0) return FString();
	Out.reserve(GetEncodedDataSize(Length, Mode));
	uint32 I = 0;
	for (; I + 3 <= Length; I += 3)
	{
		const uint32 V = (uint32(Source[I]) << 16) | (uint32(Source[I + 1]) << 8) | Source[I + 2];
		Out.push_back(Alphabet[(V >> 18) & 63]);
		Out.push_back(Alphabet[(V >> 12) & 63]);
		Out.push_back(Alphabet[(V >> 6) & 63]);
		Out.push_back(Alphabet[V & 63]);
	}
	const uint32 Rest = Length - I;
	if (Rest > 0)
	{
		// Absent bytes count as zero. The single byte 0xFF gives the values 63 and 48, written
		// "/w==" in standard mode.
		uint32 V = uint32(Source[I]) << 16;
		if (Rest == 2) V |= uint32(Source[I + 1]) << 8;
		Out.push_back(Alphabet[(V >> 18) & 63]);
		Out.push_back(Alphabet[(V >> 12) & 63]);
		if (Rest == 2) Out.push_back(Alphabet[(V >> 6) & 63]);
		if (Mode == EBase64Mode::Standard)
		{
			Out.append(Rest == 1 ? u"==" : u"=");
		}
	}
	return FString(std::move(Out));
}

bool FBase64::Decode(const TCHAR* Source, int32 Length, TArray<uint8>& OutDest, EBase64Mode Mode)
{
	if (Length < 0 || (Length > 0 && !Source)) return false;

	// Strip the padding, which may only stand at the end and only make a whole quantum.
	int32 DataLen = Length;
	int32 Pad = 0;
	while (DataLen > 0 && Source[DataLen - 1] == u'=' && Pad < 2)
	{
		--DataLen;
		++Pad;
	}
	if (Mode == EBase64Mode::Standard || Pad > 0)
	{
		if (Length % 4 != 0) return false;
	}
	const int32 Tail = DataLen % 4;
	// A lone last character carries 6 bits, too few for a byte.
	if (Tail == 1) return false;
	// The padding must complete the last group of four: 2 data characters need "==", 3 need "=". A
	// Tail of 0 would need 4, so padding after complete groups is refused.
	if (Pad > 0 && Pad != 4 - Tail) return false;

	TArray<uint8> Bytes;
	Bytes.Reserve(DataLen / 4 * 3 + 2);
	uint32 Acc = 0;
	int32 Bits = 0;
	for (int32 I = 0; I < DataLen; ++I)
	{
		const int32 V = DecodeChar(Source[I], Mode);
		if (V < 0) return false;
		Acc = (Acc << 6) | static_cast<uint32>(V);
		Bits += 6;
		if (Bits >= 8)
		{
			Bits -= 8;
			Bytes.Add(static_cast<uint8>(Acc >> Bits));
			// Drops the bits just written out, so after the loop Acc holds only the 0, 2 or 4 bits
			// left over.
			Acc &= (1u << Bits) - 1;
		}
	}
	// Leftover bits are the encoder's zero fill; anything else is not text an encoder wrote.
	if (Acc != 0) return false;
	OutDest = std::move(Bytes);
	return true;
}
