/*
 * Checks SHA-256 and HMAC-SHA-256 against fixed digests written as lower-case hex. Small helpers
 * run a byte string through one entry point, collect the 32 raw bytes in a local buffer and turn
 * them into hex, so that a failed comparison prints readable text. The standard vectors go through
 * both byte-level digest functions and the string form, which ties the three to one expected
 * value. The HMAC cases take the same path with a key added, and use the byte entry point where a
 * key is not text.
 */
#include "TarnSha256.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string U8Sha256(const FString& S) { return S.ToUTF8(); }

// Digest must point at 32 bytes, which come out as 64 hex digits.
std::string HexSha256(const uint8* Digest) { return U8Sha256(TarnBytesToLowerHex(Digest, 32)); }

std::string Streaming(const std::string& Bytes)
{
	uint8 Digest[32];
	// This entry point takes its length as int32, hence the cast; the one used by the next helper
	// is given the size as it is.
	TarnSha256(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()), Digest);
	return HexSha256(Digest);
}

std::string Buffered(const std::string& Bytes)
{
	uint8 Digest[32];
	TarnSha256Digest(reinterpret_cast<const uint8*>(Bytes.data()), Bytes.size(), Digest);
	return HexSha256(Digest);
}

std::string Hmac(const std::string& Key, const std::string& Message)
{
	uint8 Digest[32];
	TarnHmacSha256(reinterpret_cast<const uint8*>(Key.data()), static_cast<int32>(Key.size()),
		reinterpret_cast<const uint8*>(Message.data()), static_cast<int32>(Message.size()), Digest);
	return HexSha256(Digest);
}
}

TEST(TarnSha256, StandardVectorsThroughBothEntryPointsAndTheTextForm)
{
	struct FCase { std::string Input; const char* Digest; };
	const FCase Cases[] = {
		{"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
		{"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
		{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Streaming(Case.Input), Case.Digest) << Case.Input;
		EXPECT_EQ(Buffered(Case.Input), Case.Digest) << Case.Input;
		EXPECT_EQ(U8Sha256(TarnSha256Hex(FString::FromUTF8(Case.Input))), Case.Digest) << Case.Input;
	}
}

TEST(TarnSha256, BlockBoundariesGiveTheSameDigestInBothForms)
{
	// 55 bytes fit with their completion in one block, 56 and 64 need a second, 119/120 are
	// the same boundary one block later.
	struct FCase { size_t Length; const char* Digest; };
	// Every input is a run of 'a'. SHA-256 adds at least nine bytes, a 0x80 and an eight-byte
	// length: 55 + 9 = 64 fills one block exactly, 56 + 9 = 65 spills into a second, and 119 + 9 =
	// 128 is the same edge for two blocks.
	const FCase Cases[] = {
		{55, "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
		{56, "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
		{63, "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
		{64, "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
		{65, "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
		{119, "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
		{120, "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
		{1000, "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
	};
	for (const FCase& Case : Cases)
	{
		const std::string Input(Case.Length, 'a');
		EXPECT_EQ(Streaming(Input), Case.Digest) << Case.Length;
		EXPECT_EQ(Buffered(Input), Case.Digest) << Case.Length;
	}
}

TEST(TarnSha256, TextIsHashedAsUtf8)
{
	// "密钥" is six UTF-8 bytes, not two code units.
	EXPECT_EQ(U8Sha256(TarnSha256Hex(FString(u"密钥"))), "f67bca8f42bcf07373a9ed1eb3dcd45d527a18e3c2d1803d2b76d74234cb1403");
}

TEST(TarnHmacSha256, PublishedTextVectors)
{
	EXPECT_EQ(U8Sha256(TarnHmacSha256Hex(TEXT("key"), TEXT("The quick brown fox jumps over the lazy dog"))),
		"f7bc83f430538424b13298e6aa6fb143ef4d59a14946175997479dbc2d1a3cd8");
	EXPECT_EQ(U8Sha256(TarnHmacSha256Hex(TEXT("Jefe"), TEXT("what do ya want for nothing?"))),
		"5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
	// Key and message are both outside ASCII, so this value depends on each of them being turned
	// into UTF-8 first.
	EXPECT_EQ(U8Sha256(TarnHmacSha256Hex(FString(u"密钥"), FString(u"消息"))),
		"51785c6051c3d60392c441ada800662e64a027761ff96d71237c51da0eb25020");
}

TEST(TarnHmacSha256, Rfc4231ByteKeysThroughTheByteEntryPoint)
{
	std::string Key4;
	// The key is the 25 bytes 0x01 to 0x19, counting up.
	for (int I = 1; I <= 25; ++I) Key4.push_back(static_cast<char>(I));
	struct FCase { std::string Key; std::string Message; const char* Mac; };
	const FCase Cases[] = {
		{std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
		{"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
		{std::string(20, '\xaa'), std::string(50, '\xdd'), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
		{Key4, std::string(50, '\xcd'), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
		// Case 5 publishes only the first 128 bits.
		{std::string(20, '\x0c'), "Test With Truncation", "a3b6167473100ee06e0c796c2955552b"},
		{std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
			"60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
		{std::string(131, '\xaa'),
			"This is a test using a larger than block-size key and a larger than block-size data. The key needs to be hashed "
			"before being used by the HMAC algorithm.",
			"9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
	};
	for (const FCase& Case : Cases)
	{
		const std::string Mac = Hmac(Case.Key, Case.Message);
		// Only as many digits are compared as the expected text holds: 32 digits, or 16 bytes, for
		// the truncated case and the full 64 for the others.
		EXPECT_EQ(Mac.substr(0, std::strlen(Case.Mac)), Case.Mac) << Case.Message;
	}
	// The ASCII-only cases give the same result through the text form.
	EXPECT_EQ(U8Sha256(TarnHmacSha256Hex(TEXT("Jefe"), TEXT("what do ya want for nothing?"))), Hmac("Jefe", "what do ya want for nothing?"));
}

TEST(TarnHmacSha256, KeyOfSixtyFourBytesIsUsedAsItIsAndOneMoreIsHashed)
{
	// HMAC fills a key of up to one 64-byte block with zeros and replaces a longer key by its
	// digest. These two lengths sit on either side of that switch.
	EXPECT_EQ(Hmac(std::string(64, 'k'), "m"), "3b7a8d453e76edb519238a515105a57508d0f169f480ebeee120a9e7803289fa");
	EXPECT_EQ(Hmac(std::string(65, 'k'), "m"), "c2d7d4c2256ddb097409ec0c67e1d58fa1a007fc6932cac0d892a525d08af7cc");
	// A key longer than a block means the same as its digest.
	uint8 KeyDigest[32];
	const std::string LongKey(65, 'k');
	TarnSha256(reinterpret_cast<const uint8*>(LongKey.data()), 65, KeyDigest);
	// The raw digest bytes are the key here, not their hex form. The explicit length of 32
	// matters, because a zero byte inside the digest would otherwise end the string early.
	EXPECT_EQ(Hmac(std::string(reinterpret_cast<const char*>(KeyDigest), 32), "m"), Hmac(LongKey, "m"));
}
