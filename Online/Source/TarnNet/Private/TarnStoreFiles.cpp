#include "TarnStoreFiles.h"

#include "HAL/ThreadScratch.h"
#include "Dom/JsonObject.h"
#include "HAL/FileManager.h"
#include "HAL/UserDataProtection.h"
#include "Misc/Base64.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "TarnAccountSubsystem.h"
#include "TarnDeviceRegistrySubsystem.h"

#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <fcntl.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
using FJsonValues = TArray<TSharedPtr<FJsonValue>>;

TSharedPtr<FJsonObject> ParseObject(const FString& Text)
{
	TSharedPtr<FJsonObject> Root;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Root)) return nullptr;
	return Root;
}

FString WriteJson(const TSharedRef<FJsonObject>& Root)
{
	FString Out;
	FJsonSerializer::Serialize(Root, TJsonWriterFactory<TCHAR>::Create(&Out));
	return Out;
}

// Text of a member, empty when it is missing or holds no text (objects, arrays, null).
FString StringField(const FJsonObject& Object, const TCHAR* Key)
{
	FString Value;
	Object.TryGetStringField(Key, Value);
	return Value;
}

bool BoolField(const FJsonObject& Object, const TCHAR* Key, bool bDefault = false)
{
	bool Value = bDefault;
	return Object.TryGetBoolField(Key, Value) ? Value : bDefault;
}

// Numbers are truncated toward zero; a missing or non-numeric member gives the default.
int64 IntegerField(const FJsonObject& Object, const TCHAR* Key, int64 Default = 0)
{
	double Value = 0.0;
	if (!Object.TryGetNumberField(Key, Value) || !(Value == Value)) return Default;
	if (Value >= 9.2e18) return INT64_MAX;
	if (Value <= -9.2e18) return INT64_MIN;
	return static_cast<int64>(Value);
}

int32 Int32Field(const FJsonObject& Object, const TCHAR* Key, int32 Default = 0)
{
	const int64 Value = IntegerField(Object, Key, Default);
	return static_cast<int32>(FMath::Clamp<int64>(Value, INT32_MIN, INT32_MAX));
}

TSharedPtr<FJsonValue> StringValue(const FString& Text) { return MakeShared<FJsonValueString>(Text); }

FJsonValues StringValues(const TArray<FString>& Texts)
{
	FJsonValues Out;
	for (const FString& Text : Texts) Out.Add(StringValue(Text));
	return Out;
}

// The texts of an array member in order, skipping empty ones and repeats (ignoring case).
TArray<FString> DistinctStrings(const FJsonObject& Object, const TCHAR* Key, bool bNormalise)
{
	TArray<FString> Out;
	const FJsonValues* Values = nullptr;
	if (!Object.TryGetArrayField(Key, Values) || !Values) return Out;
	for (const TSharedPtr<FJsonValue>& Value : *Values)
	{
		FString Text;
		if (!Value.IsValid() || !Value->TryGetString(Text)) continue;
		if (bNormalise) Text = Text.TrimStartAndEnd().ToLower();
		if (Text.IsEmpty()) continue;
		const bool bSeen = Out.ContainsByPredicate([&Text](const FString& Taken) { return Taken.Equals(Text, ESearchCase::IgnoreCase); });
		if (!bSeen) Out.Add(std::move(Text));
	}
	return Out;
}

bool LoadText(const FString& Path, FString& OutText) { return FFileHelper::LoadFileToString(OutText, *Path); }

bool IsHex64(const FString& Text) { return TarnIsHexKey64(Text); }

// The little-endian fields of a binary profile. Reading past the end gives zeros and marks the
// reader as exhausted; nothing is read from beyond the image.
class FProfileImageReader
{
public:
	explicit FProfileImageReader(const TArray<uint8>& InImage) : Image(InImage) {}

	int64 Remaining() const { return Image.Num() - Offset; }

	uint32 ReadU32()
	{
		uint8 Bytes[4] = {0, 0, 0, 0};
		ReadBytes(Bytes, 4);
		return static_cast<uint32>(Bytes[0]) | static_cast<uint32>(Bytes[1]) << 8 | static_cast<uint32>(Bytes[2]) << 16 | static_cast<uint32>(Bytes[3]) << 24;
	}
	int32 ReadI32() { return static_cast<int32>(ReadU32()); }

	// The engine's archive form: n > 0 single-byte characters, n < 0 UTF-16LE code units, each
	// counting a closing NUL. A string longer than what is left reads as empty.
	FString ReadString()
	{
		const int32 Count = ReadI32();
		if (Count == 0) return FString();
		const bool bWide = Count < 0;
		const int64 Units = bWide ? -static_cast<int64>(Count) : Count;
		const int64 Bytes = bWide ? Units * 2 : Units;
		if (Bytes > Remaining())
		{
			Offset = Image.Num();
			return FString();
		}
		FString Out;
		for (int64 I = 0; I < Units; ++I)
		{
			const TCHAR C = bWide ? static_cast<TCHAR>(Image[static_cast<int32>(Offset + 2 * I)] | Image[static_cast<int32>(Offset + 2 * I + 1)] << 8)
								  : static_cast<TCHAR>(Image[static_cast<int32>(Offset + I)]);
			if (C == 0) break;
			Out.AppendChar(C);
		}
		Offset += Bytes;
		return Out;
	}

	// Copies what the image still holds; the rest of Out stays as it is (zero-filled by the caller).
	void ReadBytes(uint8* Out, int64 Count)
	{
		const int64 Available = FMath::Min(Count, Remaining());
		if (Available > 0) std::memcpy(Out, Image.GetData() + Offset, static_cast<size_t>(Available));
		Offset += Available;
	}
	void SkipBytes(int64 Count) { Offset += FMath::Max<int64>(0, FMath::Min(Count, Remaining())); }

private:
	const TArray<uint8>& Image;
	int64 Offset = 0;
};

void AppendU32(TArray<uint8>& Out, uint32 Value)
{
	for (int32 Shift = 0; Shift < 32; Shift += 8) Out.Add(static_cast<uint8>(Value >> Shift));
}

void AppendString(TArray<uint8>& Out, const FString& Text)
{
	if (Text.IsEmpty())
	{
		AppendU32(Out, 0);
		return;
	}
	bool bAscii = true;
	for (int32 I = 0; I < Text.Len(); ++I) bAscii &= Text[I] <= 127;
	const int32 Units = Text.Len() + 1;
	AppendU32(Out, static_cast<uint32>(bAscii ? Units : -Units));
	for (int32 I = 0; I < Text.Len(); ++I)
	{
		Out.Add(static_cast<uint8>(Text[I]));
		if (!bAscii) Out.Add(static_cast<uint8>(Text[I] >> 8));
	}
	Out.Add(0);
	if (!bAscii) Out.Add(0);
}

TArray<uint8> Utf8Bytes(const FString& Text)
{
	const std::string Utf8 = Text.ToUTF8();
	TArray<uint8> Out;
	Out.Append(reinterpret_cast<const uint8*>(Utf8.data()), static_cast<int32>(Utf8.size()));
	return Out;
}

FString ProtectToken(const FString& Token)
{
	if (Token.IsEmpty()) return FString();
	TArray<uint8> Sealed;
	if (!FUserDataProtection::Protect(Utf8Bytes(Token), Sealed)) return FString();
	return FBase64::Encode(Sealed);
}

// The bytes are on disk before the move makes them the file: a power cut after the move must
// not leave an empty or half-written file in its place.
bool WriteAndFlush(const FString& Path, const uint8* Data, size_t Num)
{
	const std::string Native = Path.ToUTF8();
	const int Fd = open(Native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
	if (Fd < 0) return false;
	bool bOk = true;
	for (size_t Done = 0; bOk && Done < Num;)
	{
		const ssize_t Wrote = write(Fd, Data + Done, Num - Done);
		if (Wrote < 0 && errno == EINTR) continue;
		bOk = Wrote > 0;
		Done += Wrote > 0 ? static_cast<size_t>(Wrote) : 0;
	}
	bOk = bOk && fsync(Fd) == 0;
	bOk = close(Fd) == 0 && bOk;
	return bOk;
}

ETarnStoreWrite WriteThroughTemp(const FString& Path, const uint8* Data, size_t Num)
{
	const FString Temp = Path + TEXT(".tmp");
	IFileManager& Files = IFileManager::Get();
	Files.MakeDirectory(*FPaths::GetPath(Path), /*Tree=*/true);
	if (!WriteAndFlush(Temp, Data, Num)) return ETarnStoreWrite::TempFailed;
	// One rename replaces the old file: at every moment one whole copy is on disk under the
	// file's name, so a kill anywhere in a save leaves the last saved store.
	return Files.Move(*Path, *Temp, /*Replace=*/true, /*EvenIfReadOnly=*/true) ? ETarnStoreWrite::Written : ETarnStoreWrite::MoveFailed;
}

FString UnprotectToken(const FString& Stored)
{
	TArray<uint8> Sealed;
	TArray<uint8> Plain;
	if (Stored.IsEmpty() || !FBase64::Decode(Stored, Sealed) || !FUserDataProtection::Unprotect(Sealed, Plain)) return Stored;
	return FString::FromUTF8(reinterpret_cast<const char*>(Plain.GetData()), Plain.Num());
}
}

FString TarnStoreDir() { return FPaths::ProjectSavedDir() / TEXT("TarnNet/"); }

FString TarnStoreIdText(const FGuid& Id) { return Id.IsValid() ? Id.ToString(EGuidFormats::DigitsWithHyphens) : FString(); }

FGuid TarnStoreParseId(const FString& Text)
{
	FGuid Id;
	if (Text.IsEmpty() || !FGuid::Parse(Text, Id)) return FGuid();
	return Id;
}

FString TarnStoreTimeText(const FDateTime& Time) { return Time.GetTicks() == 0 ? FString() : Time.ToIso8601(); }

FDateTime TarnStoreParseTime(const FString& Text)
{
	FDateTime Time;
	if (Text.IsEmpty() || !FDateTime::ParseIso8601(*Text, Time)) return FDateTime();
	return Time;
}

// --- accounts ---

FString TarnWriteAccountsJson(const TMap<FString, FTarnAccountRecord>& Accounts)
{
	// Written straight through the writer, member by member in the order a document of the same
	// fields would hold them: a store of many accounts is saved without building one object per
	// field first.
	FString Out;
	// Room for the whole text up front: growing a string of megabytes copies it again each time.
	int64 Expected = 64;
	for (const auto& Pair : Accounts)
		Expected += 300 + Pair.Value.User.Len() + Pair.Value.PasswordHash.Len() + Pair.Value.LastIp.Len() + Pair.Value.BanReason.Len()
			+ 160 * Pair.Value.Tokens.Num();
	Out.GetStdString().reserve(static_cast<size_t>(Expected));
	const TSharedRef<TJsonWriter<TCHAR>> Writer = TJsonWriterFactory<TCHAR>::Create(&Out);
	const FString UserKey(TEXT("user")), HashKey(TEXT("hash")), PlayerIdKey(TEXT("playerId")), CreatedKey(TEXT("created")),
		LastLoginKey(TEXT("lastLogin")), IpKey(TEXT("ip")), BannedKey(TEXT("banned")), BanReasonKey(TEXT("banReason")), TokensKey(TEXT("tokens")),
		ValueKey(TEXT("value")), IssuedKey(TEXT("issued")), ExpiresKey(TEXT("expires"));
	Writer->WriteObjectStart();
	Writer->WriteValue(FString(TEXT("version")), 1.0);
	Writer->WriteArrayStart(FString(TEXT("accounts")));
	for (const auto& Pair : Accounts)
	{
		const FTarnAccountRecord& Record = Pair.Value;
		Writer->WriteObjectStart();
		Writer->WriteValue(UserKey, Record.User);
		Writer->WriteValue(HashKey, Record.PasswordHash);
		Writer->WriteValue(PlayerIdKey, TarnStoreIdText(Record.PlayerId));
		Writer->WriteValue(CreatedKey, TarnStoreTimeText(Record.CreatedAt));
		Writer->WriteValue(LastLoginKey, TarnStoreTimeText(Record.LastLoginAt));
		Writer->WriteValue(IpKey, Record.LastIp);
		Writer->WriteValue(BannedKey, Record.bBanned);
		Writer->WriteValue(BanReasonKey, Record.BanReason);
		if (Record.Tokens.Num() > 0)
		{
			Writer->WriteArrayStart(TokensKey);
			for (const FTarnAccountToken& Token : Record.Tokens)
			{
				Writer->WriteObjectStart();
				Writer->WriteValue(ValueKey, Token.Value);
				Writer->WriteValue(IssuedKey, TarnStoreTimeText(Token.IssuedAt));
				Writer->WriteValue(ExpiresKey, TarnStoreTimeText(Token.ExpiresAt));
				Writer->WriteObjectEnd();
			}
			Writer->WriteArrayEnd();
		}
		Writer->WriteObjectEnd();
	}
	Writer->WriteArrayEnd();
	Writer->WriteObjectEnd();
	Writer->Close();
	return Out;
}

bool TarnReadAccountsJson(const FString& Text, TMap<FString, FTarnAccountRecord>& Out)
{
	Out.Reset();
	const TSharedPtr<FJsonObject> Root = ParseObject(Text);
	if (!Root.IsValid()) return false;
	const FJsonValues* Entries = nullptr;
	if (!Root->TryGetArrayField(TEXT("accounts"), Entries) || !Entries) return true;
	for (const TSharedPtr<FJsonValue>& Value : *Entries)
	{
		const TSharedPtr<FJsonObject>* EntryPtr = nullptr;
		if (!Value.IsValid() || !Value->TryGetObject(EntryPtr) || !EntryPtr || !EntryPtr->IsValid()) continue;
		const FJsonObject& Entry = **EntryPtr;
		FTarnAccountRecord Record;
		Record.User = StringField(Entry, TEXT("user"));
		Record.PasswordHash = StringField(Entry, TEXT("hash"));
		Record.PlayerId = TarnStoreParseId(StringField(Entry, TEXT("playerId")));
		if (!TarnIsValidUserName(Record.User) || !Record.PlayerId.IsValid()) continue;
		Record.CreatedAt = TarnStoreParseTime(StringField(Entry, TEXT("created")));
		Record.LastLoginAt = TarnStoreParseTime(StringField(Entry, TEXT("lastLogin")));
		Record.LastIp = StringField(Entry, TEXT("ip"));
		Record.bBanned = BoolField(Entry, TEXT("banned"));
		Record.BanReason = StringField(Entry, TEXT("banReason"));
		const FJsonValues* Tokens = nullptr;
		if (Entry.TryGetArrayField(TEXT("tokens"), Tokens) && Tokens)
		{
			for (const TSharedPtr<FJsonValue>& TokenValue : *Tokens)
			{
				const TSharedPtr<FJsonObject>* TokenPtr = nullptr;
				if (!TokenValue.IsValid() || !TokenValue->TryGetObject(TokenPtr) || !TokenPtr || !TokenPtr->IsValid()) continue;
				FTarnAccountToken Token;
				Token.Value = StringField(**TokenPtr, TEXT("value"));
				if (Token.Value.IsEmpty()) continue;
				// An older file kept the token itself: from now on only its digest is held.
				if (!IsHex64(Token.Value)) Token.Value = TarnTokenDigest(Token.Value);
				Token.IssuedAt = TarnStoreParseTime(StringField(**TokenPtr, TEXT("issued")));
				Token.ExpiresAt = TarnStoreParseTime(StringField(**TokenPtr, TEXT("expires")));
				Record.Tokens.Add(std::move(Token));
			}
		}
		const FString Key = TarnAccountKey(Record.User);
		// A later entry of the same name replaces the earlier one (and its key's spelling).
		Out.Remove(Key);
		Out.Add(Key, std::move(Record));
	}
	return true;
}

bool TarnLoadAccountsFile(const FString& Path, TMap<FString, FTarnAccountRecord>& Out)
{
	Out.Reset();
	if (!IFileManager::Get().FileExists(*Path)) return true;
	FString Text;
	return LoadText(Path, Text) && TarnReadAccountsJson(Text, Out);
}

namespace TarnStoreBytes
{
// True when one of the four UTF-16 units packed in Word is a control character, a quote or a
// backslash. A borrow only carries out of a lane that already matched, so "any" is exact.
inline bool AnyToEscape(uint64 Word)
{
	constexpr uint64 Ones = 0x0001000100010001ull;
	constexpr uint64 Highs = 0x8000800080008000ull;
	const uint64 Quote = Word ^ (0x22 * Ones);
	const uint64 Backslash = Word ^ (0x5C * Ones);
	const uint64 Control = (Word - 0x20 * Ones) & ~Word;
	return (((Quote - Ones) & ~Quote) | ((Backslash - Ones) & ~Backslash) | Control) & Highs;
}

// A store document written straight as the bytes an all-ASCII text encodes to, laid out exactly
// as the JSON writer lays it out (tabs, LF, "key": value). A store of many records is megabytes:
// building it as UTF-16 first and narrowing it afterwards costs more than writing the file.
// The buffer the last writer of this thread left behind. A save of megabytes into fresh memory
// spends more in the kernel's page faults than in writing the file; the next save of the same
// store reuses the pages instead. Only a buffer up to KeptBytes is kept.
struct FScratch
{
	static constexpr size_t KeptBytes = size_t(16) << 20;
	std::unique_ptr<char[]> Buffer;
	size_t Capacity = 0;
};
constinit thread_local TThreadScratch<FScratch> StoreScratchOfThread;

#if defined(__SSE2__)
// Lanes of the eight UTF-16 units that are past ASCII, control characters, quotes or backslashes
// set to all ones. Units from 0x8000 up compare below 0x20 as signed numbers, and are past ASCII
// anyway.
inline __m128i NeedsMoreThanCopy(__m128i Units)
{
	const __m128i PastAscii = _mm_xor_si128(_mm_cmpeq_epi16(_mm_and_si128(Units, _mm_set1_epi16(static_cast<short>(0xFF80))), _mm_setzero_si128()),
		_mm_set1_epi16(-1));
	const __m128i Control = _mm_cmplt_epi16(Units, _mm_set1_epi16(0x20));
	const __m128i Quote = _mm_cmpeq_epi16(Units, _mm_set1_epi16(0x22));
	const __m128i Backslash = _mm_cmpeq_epi16(Units, _mm_set1_epi16(0x5C));
	return _mm_or_si128(_mm_or_si128(PastAscii, Control), _mm_or_si128(Quote, Backslash));
}
#endif

class FWriter
{
public:
	explicit FWriter(size_t Expected)
	{
		FScratch& StoreScratch = StoreScratchOfThread.Get();
		if (StoreScratch.Buffer && StoreScratch.Capacity >= Expected)
		{
			Buffer = std::move(StoreScratch.Buffer);
			Capacity = StoreScratch.Capacity;
			StoreScratch.Capacity = 0;
		}
		else
		{
			Buffer.reset(new char[Expected]);
			Capacity = Expected;
		}
	}
	~FWriter()
	{
		FScratch& StoreScratch = StoreScratchOfThread.Get();
		if (Capacity <= FScratch::KeptBytes && Capacity >= StoreScratch.Capacity)
		{
			StoreScratch.Buffer = std::move(Buffer);
			StoreScratch.Capacity = Capacity;
		}
	}
	FWriter(const FWriter&) = delete;
	FWriter& operator=(const FWriter&) = delete;

	// Appends the quoted JSON form of the text with the writer's escapes; false when the text
	// holds a unit outside ASCII (the whole file is then written as UTF-16).
	bool Quoted(const FString& Text)
	{
		static const char Hex[] = "0123456789abcdef";
		const TCHAR* P = Text.GetStdString().data();
		const TCHAR* const End = P + Text.Len();
		char* Out = Room(6 * static_cast<size_t>(End - P) + 2);
		*Out++ = '"';
		while (P < End)
		{
#if defined(__SSE2__)
			// Sixteen units at a time while none is past ASCII or needs an escape: nearly every
			// text of the file is plain, and the keys and digests are 64 units long.
			while (End - P >= 16)
			{
				const __m128i Low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
				const __m128i High = _mm_loadu_si128(reinterpret_cast<const __m128i*>(P + 8));
				if (_mm_movemask_epi8(_mm_or_si128(NeedsMoreThanCopy(Low), NeedsMoreThanCopy(High))) != 0) break;
				_mm_storeu_si128(reinterpret_cast<__m128i*>(Out), _mm_packus_epi16(Low, High));
				Out += 16;
				P += 16;
			}
#endif
			// Four units at a time while none is past ASCII or needs an escape.
			while (End - P >= 4)
			{
				uint64 Word;
				std::memcpy(&Word, P, sizeof(Word));
				if ((Word & 0xFF80FF80FF80FF80ull) || AnyToEscape(Word)) break;
				Out[0] = static_cast<char>(Word);
				Out[1] = static_cast<char>(Word >> 16);
				Out[2] = static_cast<char>(Word >> 32);
				Out[3] = static_cast<char>(Word >> 48);
				Out += 4;
				P += 4;
			}
			if (P == End) break;
			const TCHAR C = *P++;
			if (C >= 0x80) return false;
			if (C >= 0x20 && C != u'"' && C != u'\\')
			{
				*Out++ = static_cast<char>(C);
				continue;
			}
			*Out++ = '\\';
			switch (C)
			{
			case u'"': *Out++ = '"'; break;
			case u'\\': *Out++ = '\\'; break;
			case u'\b': *Out++ = 'b'; break;
			case u'\f': *Out++ = 'f'; break;
			case u'\n': *Out++ = 'n'; break;
			case u'\r': *Out++ = 'r'; break;
			case u'\t': *Out++ = 't'; break;
			default:
				*Out++ = 'u';
				*Out++ = '0';
				*Out++ = '0';
				*Out++ = Hex[C >> 4];
				*Out++ = Hex[C & 15];
			}
		}
		*Out++ = '"';
		Used = static_cast<size_t>(Out - Buffer.get());
		return true;
	}
	// The quoted store form of a time (TarnStoreTimeText), its digits written in place.
	bool Time(const FDateTime& Value)
	{
		if (Value.GetTicks() == 0)
		{
			Raw("\"\"", 2);
			return true;
		}
		int32 Year, Month, Day;
		Value.GetDate(Year, Month, Day);
		// Ticks set by hand can lie outside the calendar's four-digit years: those take the
		// date writer's own form.
		if (Year < 0 || Year > 9999) return Quoted(TarnStoreTimeText(Value));
		const int64 InDay = ((Value.GetTicks() % ETimespan::TicksPerDay) + ETimespan::TicksPerDay) % ETimespan::TicksPerDay;
		char* Out = Room(26);
		const auto Put = [](char* At, int64 Number, int32 Width) {
			for (int32 I = Width - 1; I >= 0; --I, Number /= 10) At[I] = static_cast<char>('0' + Number % 10);
		};
		Out[0] = '"';
		Put(Out + 1, Year, 4);
		Out[5] = '-';
		Put(Out + 6, Month, 2);
		Out[8] = '-';
		Put(Out + 9, Day, 2);
		Out[11] = 'T';
		Put(Out + 12, InDay / ETimespan::TicksPerHour, 2);
		Out[14] = ':';
		Put(Out + 15, InDay % ETimespan::TicksPerHour / ETimespan::TicksPerMinute, 2);
		Out[17] = ':';
		Put(Out + 18, InDay % ETimespan::TicksPerMinute / ETimespan::TicksPerSecond, 2);
		Out[20] = '.';
		Put(Out + 21, InDay % ETimespan::TicksPerSecond / ETimespan::TicksPerMillisecond, 3);
		Out[24] = 'Z';
		Out[25] = '"';
		Used += 26;
		return true;
	}
	// A number as the JSON writer prints a double: whole values below 1e21 in plain digits, any
	// other in the shortest form that reads back the same.
	void Number(double Value)
	{
		if (Value == 0.0)
		{
			Raw("0", 1);
			return;
		}
		char* Out = Room(64);
		const std::to_chars_result Result = Value == std::trunc(Value) && std::fabs(Value) < 1e21
			? std::to_chars(Out, Out + 64, Value, std::chars_format::fixed)
			: std::to_chars(Out, Out + 64, Value);
		Used += static_cast<size_t>(Result.ptr - Out);
	}
	void Bool(bool bValue)
	{
		if (bValue) Raw("true", 4);
		else Raw("false", 5);
	}
	void Raw(const char* Text, size_t Len)
	{
		std::memcpy(Room(Len), Text, Len);
		Used += Len;
	}
	// A line break and the indent of the level.
	void Line(int32 Tabs)
	{
		char* Out = Room(1 + static_cast<size_t>(Tabs));
		*Out++ = '\n';
		std::memset(Out, '\t', static_cast<size_t>(Tabs));
		Used += 1 + static_cast<size_t>(Tabs);
	}
	// The lead of a member: a comma after a sibling, the line and indent, "key": .
	template <size_t N>
	void Key(bool bFirst, int32 Tabs, const char (&Name)[N])
	{
		if (!bFirst) Raw(",", 1);
		Line(Tabs);
		char* Out = Room(N + 3);
		Out[0] = '"';
		std::memcpy(Out + 1, Name, N - 1);
		std::memcpy(Out + N, "\": ", 3);
		Used += N + 3;
	}
	template <size_t N>
	bool Field(bool bFirst, int32 Tabs, const char (&Name)[N], const FString& Value)
	{
		Key(bFirst, Tabs, Name);
		return Quoted(Value);
	}
	template <size_t N>
	bool TimeField(bool bFirst, int32 Tabs, const char (&Name)[N], const FDateTime& Value)
	{
		Key(bFirst, Tabs, Name);
		return Time(Value);
	}
	TArray<uint8> Take() const { return TArray<uint8>(reinterpret_cast<const uint8*>(Buffer.get()), static_cast<int32>(Used)); }
	const uint8* Data() const { return reinterpret_cast<const uint8*>(Buffer.get()); }
	size_t Num() const { return Used; }

private:
	char* Room(size_t Count)
	{
		if (Capacity - Used < Count)
		{
			const size_t Grown = FMath::Max(Capacity * 2, Used + Count);
			std::unique_ptr<char[]> Larger(new char[Grown]);
			std::memcpy(Larger.get(), Buffer.get(), Used);
			Buffer = std::move(Larger);
			Capacity = Grown;
		}
		return Buffer.get() + Used;
	}

	// Not zero-filled: every byte up to Used is written before it counts.
	std::unique_ptr<char[]> Buffer;
	size_t Capacity = 0;
	size_t Used = 0;
};

}

namespace TarnAccountsBytes
{
using TarnStoreBytes::FWriter;

// The file's bytes; false when some text needs more than ASCII.
bool Encode(const TMap<FString, FTarnAccountRecord>& Accounts, TArray<uint8>& OutBytes)
{
	size_t Expected = 64;
	for (const auto& Pair : Accounts)
		Expected += 330 + static_cast<size_t>(Pair.Value.User.Len() + Pair.Value.PasswordHash.Len() + Pair.Value.LastIp.Len() + Pair.Value.BanReason.Len())
			+ 200 * static_cast<size_t>(Pair.Value.Tokens.Num());
	FWriter Out(Expected);
	Out.Raw("{", 1);
	Out.Key(true, 1, "version");
	Out.Raw("1", 1);
	Out.Key(false, 1, "accounts");
	Out.Raw("[", 1);
	bool bFirstAccount = true;
	for (const auto& Pair : Accounts)
	{
		const FTarnAccountRecord& Record = Pair.Value;
		if (!bFirstAccount) Out.Raw(",", 1);
		bFirstAccount = false;
		Out.Line(2);
		Out.Raw("{", 1);
		if (!Out.Field(true, 3, "user", Record.User) || !Out.Field(false, 3, "hash", Record.PasswordHash)
			|| !Out.Field(false, 3, "playerId", TarnStoreIdText(Record.PlayerId)) || !Out.TimeField(false, 3, "created", Record.CreatedAt)
			|| !Out.TimeField(false, 3, "lastLogin", Record.LastLoginAt) || !Out.Field(false, 3, "ip", Record.LastIp))
		{
			return false;
		}
		Out.Key(false, 3, "banned");
		Out.Bool(Record.bBanned);
		if (!Out.Field(false, 3, "banReason", Record.BanReason)) return false;
		if (Record.Tokens.Num() > 0)
		{
			Out.Key(false, 3, "tokens");
			Out.Raw("[", 1);
			bool bFirstToken = true;
			for (const FTarnAccountToken& Token : Record.Tokens)
			{
				if (!bFirstToken) Out.Raw(",", 1);
				bFirstToken = false;
				Out.Line(4);
				Out.Raw("{", 1);
				if (!Out.Field(true, 5, "value", Token.Value) || !Out.TimeField(false, 5, "issued", Token.IssuedAt)
					|| !Out.TimeField(false, 5, "expires", Token.ExpiresAt))
				{
					return false;
				}
				Out.Line(4);
				Out.Raw("}", 1);
			}
			Out.Line(3);
			Out.Raw("]", 1);
		}
		Out.Line(2);
		Out.Raw("}", 1);
	}
	if (!bFirstAccount) Out.Line(1);
	Out.Raw("]", 1);
	Out.Line(0);
	Out.Raw("}", 1);
	OutBytes = Out.Take();
	return true;
}
}

bool TarnSaveAccountsFile(const FString& Path, const TMap<FString, FTarnAccountRecord>& Accounts)
{
	TArray<uint8> Bytes;
	if (!TarnAccountsBytes::Encode(Accounts, Bytes)) Bytes = TarnEncodeStoreText(TarnWriteAccountsJson(Accounts));
	const ETarnStoreWrite Result = TarnWriteThroughTemp(Path, Bytes);
	if (Result == ETarnStoreWrite::MoveFailed) IFileManager::Get().Delete(*(Path + TEXT(".tmp")), false, true, true);
	return Result == ETarnStoreWrite::Written;
}

// --- client session ---

bool TarnLoadClientSessionFile(const FString& Path, FTarnClientSessionFile& Out)
{
	Out = FTarnClientSessionFile();
	if (!IFileManager::Get().FileExists(*Path)) return false;
	FString Text;
	if (!LoadText(Path, Text)) return false;
	const TSharedPtr<FJsonObject> Root = ParseObject(Text);
	if (!Root.IsValid()) return false;
	Out.User = StringField(*Root, TEXT("user"));
	Out.PlayerId = TarnStoreParseId(StringField(*Root, TEXT("playerId")));
	Out.Server = StringField(*Root, TEXT("server"));
	Out.Token = UnprotectToken(StringField(*Root, TEXT("token")));
	Out.SavedAt = StringField(*Root, TEXT("savedAt"));
	return true;
}

bool TarnSaveClientSessionFile(const FString& Path, const FTarnClientSessionFile& Session)
{
	TSharedRef<FJsonObject> Root = MakeShared<FJsonObject>();
	Root->SetStringField(TEXT("user"), Session.User);
	Root->SetStringField(TEXT("playerId"), TarnStoreIdText(Session.PlayerId));
	Root->SetStringField(TEXT("server"), Session.Server);
	Root->SetStringField(TEXT("token"), ProtectToken(Session.Token));
	Root->SetStringField(TEXT("savedAt"), Session.SavedAt);
	return TarnWriteThroughTemp(Path, TarnEncodeStoreText(WriteJson(Root))) != ETarnStoreWrite::TempFailed;
}

// --- local accounts ---

bool TarnLoadLocalAccountsFile(const FString& Path, TArray<FString>& Out)
{
	Out.Reset();
	if (!IFileManager::Get().FileExists(*Path)) return false;
	FString Text;
	if (!LoadText(Path, Text)) return false;
	const TSharedPtr<FJsonObject> Root = ParseObject(Text);
	if (!Root.IsValid()) return false;
	Out = DistinctStrings(*Root, TEXT("accounts"), /*bNormalise=*/false);
	return true;
}

bool TarnSaveLocalAccountsFile(const FString& Path, const TArray<FString>& Names)
{
	TSharedRef<FJsonObject> Root = MakeShared<FJsonObject>();
	Root->SetArrayField(TEXT("accounts"), StringValues(Names));
	return TarnWriteThroughTemp(Path, TarnEncodeStoreText(WriteJson(Root))) != ETarnStoreWrite::TempFailed;
}

// --- devices ---

FString TarnWriteDevicesJson(const TMap<FString, FTarnDeviceRecord>& Devices)
{
	// Written straight through the writer, member by member in the order a document of the same
	// fields would hold them, as the accounts file is: a registry of many devices is saved
	// without building one object per field first.
	FString Out;
	int64 Expected = 64;
	for (const auto& Pair : Devices)
	{
		const FTarnDeviceRecord& D = Pair.Value;
		Expected += 360 + D.Key.Len() + D.CompositeKey.Len() + D.Platform.Len() + D.BanReason.Len() + D.BanOperator.Len();
		for (const TArray<FString>* List : {&D.Candidates, &D.Accounts, &D.LastIps})
			for (const FString& Text : *List) Expected += 8 + Text.Len();
	}
	Out.GetStdString().reserve(static_cast<size_t>(Expected));
	const TSharedRef<TJsonWriter<TCHAR>> Writer = TJsonWriterFactory<TCHAR>::Create(&Out);
	const FString KeyKey(TEXT("key")), CompositeKey(TEXT("composite")), PlatformKey(TEXT("platform")), WeakKey(TEXT("weak")),
		VersionKey(TEXT("version")), FirstSeenKey(TEXT("firstSeen")), LastSeenKey(TEXT("lastSeen")), BannedKey(TEXT("banned")),
		ReasonKey(TEXT("reason")), OperatorKey(TEXT("operator")), UntilKey(TEXT("until")), CandidatesKey(TEXT("candidates")),
		AccountsKey(TEXT("accounts")), IpsKey(TEXT("ips"));
	const auto WriteTexts = [&Writer](const FString& Key, const TArray<FString>& Texts) {
		Writer->WriteArrayStart(Key);
		for (const FString& Text : Texts) Writer->WriteValue(Text);
		Writer->WriteArrayEnd();
	};
	Writer->WriteObjectStart();
	Writer->WriteValue(VersionKey, 1.0);
	Writer->WriteArrayStart(FString(TEXT("devices")));
	for (const auto& Pair : Devices)
	{
		const FTarnDeviceRecord& D = Pair.Value;
		Writer->WriteObjectStart();
		Writer->WriteValue(KeyKey, D.Key);
		Writer->WriteValue(CompositeKey, D.CompositeKey);
		Writer->WriteValue(PlatformKey, D.Platform);
		Writer->WriteValue(WeakKey, D.bWeak);
		Writer->WriteValue(VersionKey, static_cast<double>(D.Version));
		Writer->WriteValue(FirstSeenKey, static_cast<double>(D.FirstSeen));
		Writer->WriteValue(LastSeenKey, static_cast<double>(D.LastSeen));
		Writer->WriteValue(BannedKey, D.bBanned);
		Writer->WriteValue(ReasonKey, D.BanReason);
		Writer->WriteValue(OperatorKey, D.BanOperator);
		Writer->WriteValue(UntilKey, static_cast<double>(D.BanUntil));
		WriteTexts(CandidatesKey, D.Candidates);
		WriteTexts(AccountsKey, D.Accounts);
		WriteTexts(IpsKey, D.LastIps);
		Writer->WriteObjectEnd();
	}
	Writer->WriteArrayEnd();
	Writer->WriteObjectEnd();
	Writer->Close();
	return Out;
}

namespace TarnDevicesBytes
{
using TarnStoreBytes::FWriter;

template <size_t N>
bool Texts(FWriter& Out, const char (&Name)[N], const TArray<FString>& List)
{
	Out.Key(false, 3, Name);
	Out.Raw("[", 1);
	bool bFirst = true;
	for (const FString& Text : List)
	{
		if (!bFirst) Out.Raw(",", 1);
		bFirst = false;
		Out.Line(4);
		if (!Out.Quoted(Text)) return false;
	}
	if (!bFirst) Out.Line(3);
	Out.Raw("]", 1);
	return true;
}

size_t ExpectedSize(const TMap<FString, FTarnDeviceRecord>& Devices)
{
	size_t Expected = 64;
	for (const auto& Pair : Devices)
	{
		const FTarnDeviceRecord& D = Pair.Value;
		Expected += 400 + static_cast<size_t>(D.Key.Len() + D.CompositeKey.Len() + D.Platform.Len() + D.BanReason.Len() + D.BanOperator.Len());
		for (const TArray<FString>* List : {&D.Candidates, &D.Accounts, &D.LastIps})
			for (const FString& Text : *List) Expected += 8 + static_cast<size_t>(Text.Len());
	}
	return Expected;
}

// The file's bytes, the UTF-8 of TarnWriteDevicesJson's text; false when some text needs more
// than ASCII.
bool Encode(const TMap<FString, FTarnDeviceRecord>& Devices, FWriter& Out)
{
	Out.Raw("{", 1);
	Out.Key(true, 1, "version");
	Out.Raw("1", 1);
	Out.Key(false, 1, "devices");
	Out.Raw("[", 1);
	bool bFirstDevice = true;
	for (const auto& Pair : Devices)
	{
		const FTarnDeviceRecord& D = Pair.Value;
		if (!bFirstDevice) Out.Raw(",", 1);
		bFirstDevice = false;
		Out.Line(2);
		Out.Raw("{", 1);
		if (!Out.Field(true, 3, "key", D.Key) || !Out.Field(false, 3, "composite", D.CompositeKey) || !Out.Field(false, 3, "platform", D.Platform))
			return false;
		Out.Key(false, 3, "weak");
		Out.Bool(D.bWeak);
		Out.Key(false, 3, "version");
		Out.Number(static_cast<double>(D.Version));
		Out.Key(false, 3, "firstSeen");
		Out.Number(static_cast<double>(D.FirstSeen));
		Out.Key(false, 3, "lastSeen");
		Out.Number(static_cast<double>(D.LastSeen));
		Out.Key(false, 3, "banned");
		Out.Bool(D.bBanned);
		if (!Out.Field(false, 3, "reason", D.BanReason) || !Out.Field(false, 3, "operator", D.BanOperator)) return false;
		Out.Key(false, 3, "until");
		Out.Number(static_cast<double>(D.BanUntil));
		if (!Texts(Out, "candidates", D.Candidates) || !Texts(Out, "accounts", D.Accounts) || !Texts(Out, "ips", D.LastIps)) return false;
		Out.Line(2);
		Out.Raw("}", 1);
	}
	if (!bFirstDevice) Out.Line(1);
	Out.Raw("]", 1);
	Out.Line(0);
	Out.Raw("}", 1);
	return true;
}
}

ETarnStoreWrite TarnSaveDevicesFile(const FString& Path, const TMap<FString, FTarnDeviceRecord>& Devices)
{
	{
		TarnStoreBytes::FWriter Out(TarnDevicesBytes::ExpectedSize(Devices));
		if (TarnDevicesBytes::Encode(Devices, Out)) return WriteThroughTemp(Path, Out.Data(), Out.Num());
	}
	const TArray<uint8> Bytes = Utf8Bytes(TarnWriteDevicesJson(Devices));
	return WriteThroughTemp(Path, Bytes.GetData(), static_cast<size_t>(Bytes.Num()));
}

bool TarnReadDevicesJson(const FString& Text, TMap<FString, FTarnDeviceRecord>& Out)
{
	Out.Reset();
	const TSharedPtr<FJsonObject> Root = ParseObject(Text);
	if (!Root.IsValid()) return false;
	const FJsonValues* Entries = nullptr;
	if (!Root->TryGetArrayField(TEXT("devices"), Entries) || !Entries) return true;
	for (const TSharedPtr<FJsonValue>& Value : *Entries)
	{
		const TSharedPtr<FJsonObject>* EntryPtr = nullptr;
		if (!Value.IsValid() || !Value->TryGetObject(EntryPtr) || !EntryPtr || !EntryPtr->IsValid()) continue;
		const FJsonObject& Entry = **EntryPtr;
		FTarnDeviceRecord D;
		D.Key = StringField(Entry, TEXT("key")).TrimStartAndEnd().ToLower();
		if (!TarnIsHexKey64(D.Key)) continue;
		D.CompositeKey = StringField(Entry, TEXT("composite"));
		D.Platform = StringField(Entry, TEXT("platform"));
		D.bWeak = BoolField(Entry, TEXT("weak"));
		D.Version = Int32Field(Entry, TEXT("version"), 1);
		D.FirstSeen = IntegerField(Entry, TEXT("firstSeen"));
		D.LastSeen = IntegerField(Entry, TEXT("lastSeen"));
		D.bBanned = BoolField(Entry, TEXT("banned"));
		D.BanReason = StringField(Entry, TEXT("reason"));
		D.BanOperator = StringField(Entry, TEXT("operator"));
		D.BanUntil = IntegerField(Entry, TEXT("until"));
		D.Candidates = DistinctStrings(Entry, TEXT("candidates"), /*bNormalise=*/true);
		D.Accounts = DistinctStrings(Entry, TEXT("accounts"), /*bNormalise=*/true);
		D.LastIps = DistinctStrings(Entry, TEXT("ips"), /*bNormalise=*/false);
		FTarnDeviceRecord::TrimLists(D);
		const FString Key = D.Key;
		Out.Remove(Key);
		Out.Add(Key, std::move(D));
	}
	return true;
}

// --- local player ids ---

bool TarnReadPlayerIdFile(const FString& Path, FGuid& OutId)
{
	OutId = FGuid();
	FString Text;
	if (!IFileManager::Get().FileExists(*Path) || !LoadText(Path, Text)) return false;
	FGuid Id;
	if (!FGuid::Parse(Text.TrimStartAndEnd(), Id) || !Id.IsValid()) return false;
	OutId = Id;
	return true;
}

void TarnWritePlayerIdFile(const FString& Path, const FGuid& Id)
{
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), /*Tree=*/true);
	FFileHelper::SaveStringToFile(Id.ToString(EGuidFormats::Digits), *Path, FFileHelper::EEncodingOptions::AutoDetect);
}

// --- profiles ---

TArray<uint8> TarnSerializeBinaryProfile(const FTarnProfileData& Profile)
{
	TArray<uint8> Out;
	int64 Size = 12;
	for (const auto& Pair : Profile) Size += 4 + 2 * (Pair.Key.ToString().Len() + 1) + 12 + Pair.Value.Payload.Num();
	Out.Reserve(static_cast<int32>(FMath::Min<int64>(Size, INT32_MAX)));
	Out.Append(reinterpret_cast<const uint8*>("FPRC"), 4);
	AppendU32(Out, 1);
	AppendU32(Out, static_cast<uint32>(Profile.Num()));
	for (const auto& Pair : Profile)
	{
		const FTarnProfileBlock& Block = Pair.Value;
		AppendString(Out, Pair.Key.ToString());
		AppendU32(Out, static_cast<uint32>(Block.Header.Version));
		AppendU32(Out, static_cast<uint32>(Block.Header.SchemaVersion));
		AppendU32(Out, static_cast<uint32>(Block.Payload.Num()));
		Out.Append(Block.Payload);
	}
	return Out;
}

bool TarnReadBinaryProfile(const TArray<uint8>& Image, FTarnProfileData& Profile)
{
	if (Image.Num() < 12) return false;
	FProfileImageReader Reader(Image);
	if (Reader.ReadU32() != 0x43525046u || Reader.ReadI32() != 1) return false;
	const int32 Count = Reader.ReadI32();
	if (Count > TarnProfileMaxFileBlocks) return false;
	{
		// The declared sizes first, read as the blocks will be, without keeping anything.
		FProfileImageReader Sizes(Image);
		Sizes.SkipBytes(12);
		int64 Declared = 0;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Sizes.ReadString();
			Sizes.SkipBytes(8);
			const uint32 Size = Sizes.ReadU32();
			if (Size > TarnProfileMaxFileBlockBytes) break;
			Declared += Size;
			if (Declared > TarnProfileMaxFileTotalBytes) return false;
			Sizes.SkipBytes(Size);
		}
	}
	for (int32 Index = 0; Index < Count; ++Index)
	{
		FTarnProfileBlock Block;
		const FString Id = Reader.ReadString();
		Block.Header.Version = Reader.ReadI32();
		Block.Header.SchemaVersion = Reader.ReadI32();
		const uint32 Size = Reader.ReadU32();
		if (Size > TarnProfileMaxFileBlockBytes) return false;
		Block.Header.BlockId = FName(*Id);
		Block.Header.SizeBytes = static_cast<int32>(Size);
		Block.Payload.SetNumZeroed(static_cast<int32>(Size));
		Reader.ReadBytes(Block.Payload.GetData(), Size);
		Profile.Add(Block.Header.BlockId, std::move(Block));
	}
	return true;
}

FString TarnWriteJsonProfile(const FGuid& PlayerId, const FTarnProfileData& Profile)
{
	TSharedRef<FJsonObject> Blocks = MakeShared<FJsonObject>();
	for (const auto& Pair : Profile)
	{
		TSharedRef<FJsonObject> Block = MakeShared<FJsonObject>();
		Block->SetNumberField(TEXT("version"), Pair.Value.Header.Version);
		Block->SetNumberField(TEXT("schema"), Pair.Value.Header.SchemaVersion);
		Block->SetStringField(TEXT("payload"), Pair.Value.Payload.Num() > 0 ? FBase64::Encode(Pair.Value.Payload) : FString());
		Blocks->SetObjectField(Pair.Key.ToString(), Block);
	}
	TSharedRef<FJsonObject> Root = MakeShared<FJsonObject>();
	Root->SetStringField(TEXT("player"), PlayerId.ToString(EGuidFormats::Digits));
	Root->SetObjectField(TEXT("blocks"), Blocks);
	return WriteJson(Root);
}

bool TarnReadJsonProfile(const FString& Text, FTarnProfileData& Profile)
{
	const TSharedPtr<FJsonObject> Root = ParseObject(Text);
	const TSharedPtr<FJsonObject>* Blocks = nullptr;
	if (!Root.IsValid() || !Root->TryGetObjectField(TEXT("blocks"), Blocks) || !Blocks || !Blocks->IsValid()) return false;
	for (const auto& Pair : (*Blocks)->Values)
	{
		const TSharedPtr<FJsonObject>* EntryPtr = nullptr;
		if (!Pair.Value.IsValid() || !Pair.Value->TryGetObject(EntryPtr) || !EntryPtr || !EntryPtr->IsValid()) continue;
		const FJsonObject& Entry = **EntryPtr;
		FTarnProfileBlock Block;
		Block.Header.BlockId = FName(*Pair.Key);
		Block.Header.Version = Int32Field(Entry, TEXT("version"));
		Block.Header.SchemaVersion = Int32Field(Entry, TEXT("schema"));
		const FString Payload = StringField(Entry, TEXT("payload"));
		if (!Payload.IsEmpty()) FBase64::Decode(Payload, Block.Payload);
		Block.Header.SizeBytes = Block.Payload.Num();
		Profile.Add(Block.Header.BlockId, std::move(Block));
	}
	return true;
}

// --- writing through a temporary file ---

TArray<uint8> TarnEncodeStoreText(const FString& Text)
{
	const TCHAR* const Units = *Text;
	const int32 Len = Text.Len();
	// One branch-free pass tells ASCII from the rest, and the bytes are narrowed through a small
	// buffer into an array sized once: a store file is megabytes, and a second full-size buffer
	// or a byte-at-a-time add costs more than writing the file.
	TCHAR Wide = 0;
	for (int32 I = 0; I < Len; ++I) Wide |= Units[I];
	const bool bAscii = Wide <= 127;
	TArray<uint8> Bytes;
	Bytes.Reserve(bAscii ? Len : 2 + 2 * Len);
	constexpr int32 ChunkUnits = 2048;
	uint8 Chunk[2 * ChunkUnits];
	if (!bAscii)
	{
		const uint8 Bom[2] = {0xFF, 0xFE};
		Bytes.Append(Bom, 2);
	}
	for (int32 From = 0; From < Len; From += ChunkUnits)
	{
		const int32 Count = FMath::Min(ChunkUnits, Len - From);
		const TCHAR* const In = Units + From;
		if (bAscii)
		{
			for (int32 I = 0; I < Count; ++I) Chunk[I] = static_cast<uint8>(In[I]);
			Bytes.Append(Chunk, Count);
		}
		else
		{
			for (int32 I = 0; I < Count; ++I)
			{
				Chunk[2 * I] = static_cast<uint8>(In[I] & 0xFF);
				Chunk[2 * I + 1] = static_cast<uint8>(In[I] >> 8);
			}
			Bytes.Append(Chunk, 2 * Count);
		}
	}
	return Bytes;
}

ETarnStoreWrite TarnWriteThroughTemp(const FString& Path, const TArray<uint8>& Bytes)
{
	return WriteThroughTemp(Path, Bytes.GetData(), static_cast<size_t>(Bytes.Num()));
}
