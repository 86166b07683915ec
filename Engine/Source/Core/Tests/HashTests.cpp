/*
 * Checks the hashes and Base64 against known answers, since stored or exchanged values depend on
 * the exact bits. CityHash64 runs over generated data, and CRC-32 and SHA-1 over short texts, both
 * in one call and in pieces that must give the same result. Base64 is encoded and decoded in its
 * standard and URL-safe alphabets, followed by texts the decoder must refuse while leaving its
 * output alone.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The length comes from strlen, so a test text cannot contain a zero byte; bytes such as 0xFB pass
// through unchanged.
TArray<uint8> Bytes(const char* Text) { return TArray<uint8>(reinterpret_cast<const uint8*>(Text), static_cast<int32>(std::strlen(Text))); }

// FSHAHash prints its digits in upper case; this allows comparison with a digest written in lower
// case.
FString ToLowerHex(const FSHAHash& Hash) { return Hash.ToString().ToLower(); }
}

TEST(CityHashTest, PublishedTestInput)
{
	// The input of CityHash's own test program: 1 MiB from this generator, and row i hashes the
	// i bytes at offset i * i. The rows cover each length class: 0-16, 17-32, 33-64 and the
	// 64-byte block loop.
	const uint64 K0 = 0xc3a5c85c97cb3127ULL;
	std::vector<char> Data(1 << 20);
	uint64 A = 9, B = 777;
	for (int32 I = 0; I < static_cast<int32>(Data.size()); ++I)
	{
		A += B;
		B += A;
		A = (A ^ (A >> 41)) * K0;
		B = (B ^ (B >> 41)) * K0 + I;
		Data[I] = static_cast<char>(static_cast<uint8>(B >> 37));
	}
	const struct { uint32 Row; uint64 Hash; } Rows[] = {
		{0, 0x9ae16a3b2f90404fULL}, {1, 0x541150e87f415e96ULL}, {2, 0x0f3786a4b25827c1ULL},
		{3, 0xef923a7a1af78eabULL}, {4, 0x11df592596f41d88ULL}, {8, 0xa0f10149a0e538d6ULL},
		{16, 0x03ead5f21d344056ULL}, {17, 0x6abbfde37ee03b5bULL}, {32, 0x0782fa1b08b475e7ULL},
		{33, 0xc5dc19b876d37a80ULL}, {48, 0x584f28543864844fULL}, {64, 0xe88419922b87176fULL},
		{65, 0x105191e0ec8f7f60ULL}, {100, 0x6369163565814de6ULL}, {128, 0xb2e23e8116c2ba9fULL},
		{199, 0x94dc6971e3cf071aULL}, {299, 0x76a01ca05ae918b5ULL},
	};
	for (const auto& R : Rows)
	{
		// The largest row, 299, starts at 89401 and ends before 89700, well inside the 1048576
		// bytes.
		EXPECT_EQ(CityHash64(Data.data() + R.Row * R.Row, R.Row), R.Hash) << "row " << R.Row;
	}
	// With no bytes to hash the pointer does not matter: null gives the same value as row 0.
	EXPECT_EQ(CityHash64(nullptr, 0), 0x9ae16a3b2f90404fULL);
}

TEST(CrcTest, MemCrc32MatchesZlib)
{
	const struct { const char* Text; uint32 Crc; } Cases[] = {
		{"", 0x00000000u},
		{"a", 0xE8B7BE43u},
		{"123456789", 0xCBF43926u},
		{"The quick brown fox jumps over the lazy dog", 0x414FA339u},
	};
	for (const auto& C : Cases)
	{
		EXPECT_EQ(FCrc::MemCrc32(C.Text, static_cast<int32>(std::strlen(C.Text))), C.Crc) << C.Text;
	}
	// Feeding the running value back in hashes the pieces as one buffer.
	EXPECT_EQ(FCrc::MemCrc32("6789", 4, FCrc::MemCrc32("12345", 5)), 0xCBF43926u);
	// A null buffer adds nothing, whatever the length says, and the starting value comes back
	// unchanged.
	EXPECT_EQ(FCrc::MemCrc32(nullptr, 5, 0x1234u), 0x1234u);
	// A negative length counts as no data, which leaves the default starting value of 0.
	EXPECT_EQ(FCrc::MemCrc32("abc", -1), 0u);
}

TEST(SecureHashTest, Sha1KnownAnswers)
{
	// SHA-1 appends one marker byte and an 8-byte length. 55 + 9 = 64 still fits one block, while
	// 56 spills into a second; likewise 119 + 9 = 128 fills two blocks and 120 needs a third.
	const struct { std::string Message; const TCHAR* Hex; } Cases[] = {
		{"", TEXT("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709")},
		{"abc", TEXT("A9993E364706816ABA3E25717850C26C9CD0D89D")},
		{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", TEXT("84983E441C3BD26EBAAE4AA1F95129E5E54670F1")},
		{"The quick brown fox jumps over the lazy dog", TEXT("2FD4E1C67A2D28FCED849EE1BB76E7391B93EB12")},
		// Lengths around the padding boundary of a 64-byte block.
		{std::string(55, 'a'), TEXT("C1C8BBDC22796E28C0E15163D20899B65621D65A")},
		{std::string(56, 'a'), TEXT("C2DB330F6083854C99D4B5BFB6E8F29F201BE699")},
		{std::string(57, 'a'), TEXT("F08F24908D682555111BE7FF6F004E78283D989A")},
		{std::string(63, 'a'), TEXT("03F09F5B158A7A8CDAD920BDDC29B81C18A551F5")},
		{std::string(64, 'a'), TEXT("0098BA824B5C16427BD7A1122A5A442A25EC644D")},
		{std::string(65, 'a'), TEXT("11655326C708D70319BE2610E8A57D9A5B959D3B")},
		{std::string(119, 'a'), TEXT("EE971065AAA017E0632A8CA6C77BB3BF8B1DFC56")},
		{std::string(120, 'a'), TEXT("F34C1488385346A55709BA056DDD08280DD4C6D6")},
	};
	for (const auto& C : Cases)
	{
		EXPECT_EQ(FSHA1::HashBuffer(C.Message.data(), C.Message.size()).ToString(), FString(C.Hex)) << C.Message.size();

		// The same digest fed a byte at a time.
		FSHA1 Sha;
		// Single bytes make the hasher collect partial blocks itself, which the one-call form
		// above hardly exercises.
		for (char Ch : C.Message) Sha.Update(reinterpret_cast<const uint8*>(&Ch), 1);
		// Final adds the padding and the length, so the digest is read only after it.
		Sha.Final();
		FSHAHash Incremental;
		Sha.GetHash(Incremental.Hash);
		EXPECT_EQ(Incremental.ToString(), FString(C.Hex)) << C.Message.size();
	}
}

TEST(SecureHashTest, Sha1MillionAInUnevenPiecesAndReset)
{
	const std::string Million(1000000, 'a');
	FSHA1 Sha;
	Sha.Update(reinterpret_cast<const uint8*>("junk"), 4);
	// The four bytes fed before must leave no trace, in the state or in the length count.
	Sha.Reset();
	SIZE_T Offset = 0;
	// Piece sizes run 1, 4, 13, 40, 121, 364, 93 and so on, ending blocks at ever different
	// places. The + 1 keeps a piece from being empty, so the loop always moves on.
	for (SIZE_T Piece = 1; Offset < Million.size(); Piece = Piece * 3 % 1000 + 1)
	{
		// The last piece is cut to what remains.
		const SIZE_T Take = std::min(Piece, Million.size() - Offset);
		Sha.Update(reinterpret_cast<const uint8*>(Million.data() + Offset), Take);
		Offset += Take;
	}
	Sha.Final();
	uint8 Digest[FSHA1::DigestSize];
	Sha.GetHash(Digest);
	FSHAHash Hash;
	std::memcpy(Hash.Hash, Digest, sizeof(Digest));
	EXPECT_EQ(ToLowerHex(Hash), FString(TEXT("34aa973cd4c4daa4f61eeb2bdbad27316534016f")));
	EXPECT_EQ(Hash, FSHA1::HashBuffer(Million.data(), Million.size()));
	EXPECT_NE(Hash, FSHA1::HashBuffer("a", 1));
}

TEST(Base64Test, Rfc4648VectorsInBothAlphabets)
{
	// The last two rows are chosen for sextets 62 and 63, where the alphabets differ: FB EF FF
	// splits into 62, 62, 63, 63, giving "++//" or "--__".
	const struct { const char* Plain; const TCHAR* Standard; const TCHAR* UrlSafe; } Cases[] = {
		{"", TEXT(""), TEXT("")},
		{"f", TEXT("Zg=="), TEXT("Zg")},
		{"fo", TEXT("Zm8="), TEXT("Zm8")},
		{"foo", TEXT("Zm9v"), TEXT("Zm9v")},
		{"foob", TEXT("Zm9vYg=="), TEXT("Zm9vYg")},
		{"fooba", TEXT("Zm9vYmE="), TEXT("Zm9vYmE")},
		{"foobar", TEXT("Zm9vYmFy"), TEXT("Zm9vYmFy")},
		{"\xFB\xEF\xFF", TEXT("++//"), TEXT("--__")},
		{"\xFB\xFF", TEXT("+/8="), TEXT("-_8")},
	};
	for (const auto& C : Cases)
	{
		const TArray<uint8> Plain = Bytes(C.Plain);
		EXPECT_EQ(FBase64::Encode(Plain), FString(C.Standard)) << C.Plain;
		EXPECT_EQ(FBase64::Encode(Plain, EBase64Mode::UrlSafe), FString(C.UrlSafe)) << C.Plain;
		// The size must match the real text length, padding included: 4 bytes take 8 characters in
		// standard form and 6 in URL-safe form.
		EXPECT_EQ(FBase64::GetEncodedDataSize(Plain.Num()), FString(C.Standard).Len());
		EXPECT_EQ(FBase64::GetEncodedDataSize(Plain.Num(), EBase64Mode::UrlSafe), FString(C.UrlSafe).Len());

		TArray<uint8> Decoded;
		EXPECT_TRUE(FBase64::Decode(FString(C.Standard), Decoded)) << C.Plain;
		EXPECT_EQ(Decoded, Plain) << C.Plain;
		// Decoded still holds the first result here, so decoding has to replace the array's
		// content rather than append to it.
		EXPECT_TRUE(FBase64::Decode(FString(C.UrlSafe), Decoded, EBase64Mode::UrlSafe)) << C.Plain;
		EXPECT_EQ(Decoded, Plain) << C.Plain;
	}
	// URL-safe text may still carry correct padding.
	TArray<uint8> Padded;
	EXPECT_TRUE(FBase64::Decode(FString(TEXT("Zm9vYg==")), Padded, EBase64Mode::UrlSafe));
	EXPECT_EQ(Padded, Bytes("foob"));
}

TEST(Base64Test, StrictDecodingFailsCleanly)
{
	const struct { const TCHAR* Text; EBase64Mode Mode; } Bad[] = {
		{TEXT("Zg"), EBase64Mode::Standard},        // standard text must be padded
		{TEXT("Zg="), EBase64Mode::Standard},
		{TEXT("Z==="), EBase64Mode::Standard},      // one character cannot make a byte
		{TEXT("Z"), EBase64Mode::UrlSafe},
		{TEXT("Zg="), EBase64Mode::UrlSafe},        // padding must complete the quantum
		{TEXT("Zh=="), EBase64Mode::Standard},      // stray bits below the last byte
		{TEXT("Zm9=v"), EBase64Mode::Standard},     // padding inside
		{TEXT("Zm=9"), EBase64Mode::Standard},
		{TEXT("Zm9v YmFy"), EBase64Mode::Standard}, // white space is not skipped
		{TEXT("Zm9v\nYmFy"), EBase64Mode::Standard},
		{TEXT("-_8="), EBase64Mode::Standard},      // the other alphabet
		{TEXT("+/8"), EBase64Mode::UrlSafe},
		{TEXT("Zm9v\u00e9mFy"), EBase64Mode::Standard},
		{TEXT("===="), EBase64Mode::Standard},
	};
	for (const auto& C : Bad)
	{
		// Known content shows whether a failed decode touched the array.
		TArray<uint8> Out = {1, 2, 3};
		EXPECT_FALSE(FBase64::Decode(FString(C.Text), Out, C.Mode)) << FString(C.Text).ToUTF8();
		// The extra parentheses keep the macro from splitting the braced list at its commas.
		EXPECT_EQ(Out, (TArray<uint8>{1, 2, 3})) << FString(C.Text).ToUTF8();
	}
	// An embedded NUL is a bad character, not the end of the text.
	const TCHAR WithNul[] = {u'Z', u'm', u'9', 0, u'Y', u'm', u'F', u'y'};
	TArray<uint8> Out;
	// The array has no terminator, so the count of 8 tells where the text ends.
	EXPECT_FALSE(FBase64::Decode(WithNul, 8, Out));
}
