/*
 * Implements a UTF-16 string's searching, slicing, splitting, trimming and number formatting, with
 * its UTF-8 conversions and hash. Case-insensitive searches go through EqualUnits, which folds
 * ASCII letters four units at a time, and GetTypeHash uses the same folding so that equality and
 * hashing agree. The slicing and splitting methods mostly come down to Mid, which clamps the range
 * and returns a copy. FormatPrintf reads a format into an FConversionSpec, takes arguments in
 * order and hands each to a helper that appends to one output buffer. Integers and ordinary floats
 * are built directly, while the remaining numeric and pointer forms go through snprintf under a
 * temporary C locale.
 */
#include "Containers/UnrealString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace
{
// The one-unit counterpart of FoldAscii4, used by MatchesWildcard; the two must fold the same
// letters or wildcard matching and Equals would disagree.
TCHAR FoldAsciiUnrealString(TCHAR C) { return (C >= u'A' && C <= u'Z') ? static_cast<TCHAR>(C + 32) : C; }

// Four code units at once: A..Z become a..z, every other unit (any non-ASCII one too) stays.
uint64 FoldAscii4(uint64 Units)
{
	// A one in each 16-bit lane, so multiplying by it copies a 16-bit constant into all four
	// lanes.
	constexpr uint64 Lanes = 0x0001000100010001ull;
	constexpr uint64 High = 0x8000 * Lanes;
	// Clearing bit 15 leaves each lane at most 0x7FFF, which is what keeps the two additions below
	// inside their lanes.
	const uint64 Low = Units & ~High;
	// Bit 15 of a lane says "at least 'A'" and "past 'Z'"; no lane carries into the next.
	const uint64 AtLeastA = Low + (0x8000 - 0x41) * Lanes;
	// For 'Z' the sum is 0x5A + 0x7FA5 = 0x7FFF, so bit 15 stays clear; for the next unit, 0x5B,
	// it becomes 0x8000.
	const uint64 PastZ = Low + (0x8000 - 0x5B) * Lanes;
	// The ~Units term drops units whose own bit 15 was set: 0x8041 looks like 'A' once that bit is
	// masked off, but must not be folded.
	const uint64 Upper = AtLeastA & ~PastZ & ~Units & High;
	// Moving bit 15 down by ten gives bit 5, value 0x20, the difference between an upper and a
	// lower case ASCII letter: 0x41 becomes 0x61.
	return Units | (Upper >> 10);
}

// Reads exactly four units, so the caller must have checked that four remain. The copy through
// memcpy allows any alignment, which matters because Find compares from arbitrary offsets.
uint64 LoadUnits(const TCHAR* P)
{
	uint64 Units;
	std::memcpy(&Units, P, sizeof Units);
	return Units;
}

// The last one to three units of a string, zero-filled.
uint64 LoadTail(const TCHAR* P, int32 Count)
{
	// The unused lanes stay zero and nothing past Count is read. Zero lanes are unchanged by
	// folding, so they never make two tails of equal length differ.
	uint64 Units = 0;
	for (int32 I = 0; I < Count; ++I) Units |= static_cast<uint64>(P[I]) << (16 * I);
	return Units;
}

// Both pointers must have N readable units; callers check lengths first. Ignoring case covers
// ASCII letters only, so accented capitals differ from their small forms.
bool EqualUnits(const TCHAR* A, const TCHAR* B, int32 N, ESearchCase::Type Case)
{
	if (Case == ESearchCase::CaseSensitive) return std::char_traits<TCHAR>::compare(A, B, N) == 0;
	int32 I = 0;
	for (; I + 4 <= N; I += 4)
	{
		const uint64 X = LoadUnits(A + I), Y = LoadUnits(B + I);
		// Identical blocks skip the folding; only blocks that differ as they stand pay for it.
		if (X != Y && FoldAscii4(X) != FoldAscii4(Y)) return false;
	}
	if (I < N)
	{
		const uint64 X = LoadTail(A + I, N - I), Y = LoadTail(B + I, N - I);
		if (X != Y && FoldAscii4(X) != FoldAscii4(Y)) return false;
	}
	return true;
}

// Besides the ASCII blanks this accepts the no-break space and the ideographic space. Trimming and
// ParseIntoArrayWS share it, so a change here alters both.
bool IsTrimSpace(TCHAR C)
{
	return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n' || C == u'\v' || C == u'\f' || C == 0x00A0 || C == 0x3000;
}

// Formatting runs under the C numeric locale, whatever the process has set.
struct FCNumericLocale
{
	FCNumericLocale()
	{
		// Created on first use and kept for the life of the process, so each later conversion only
		// pays for the switch.
		static locale_t CLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
		// uselocale affects the calling thread alone, so other threads keep their locale. The
		// earlier one is saved for the destructor, which also restores it on an early return.
		Previous = uselocale(CLocale);
	}
	~FCNumericLocale() { uselocale(Previous); }
	locale_t Previous;
};
}

namespace UE::String
{
// Expects a Unicode scalar value; the range is not checked here. For example U+20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUTF8(std::string& Out, char32_t C)
{
	if (C < 0x80) Out.push_back(static_cast<char>(C));
	else if (C < 0x800)
	{
		Out.push_back(static_cast<char>(0xC0 | (C >> 6)));
		Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
	}
	else if (C < 0x10000)
	{
		Out.push_back(static_cast<char>(0xE0 | (C >> 12)));
		Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
		Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
	}
	else
	{
		Out.push_back(static_cast<char>(0xF0 | (C >> 18)));
		Out.push_back(static_cast<char>(0x80 | ((C >> 12) & 0x3F)));
		Out.push_back(static_cast<char>(0x80 | ((C >> 6) & 0x3F)));
		Out.push_back(static_cast<char>(0x80 | (C & 0x3F)));
	}
}

void AppendUTF16(std::u16string& Out, char32_t C)
{
	if (C < 0x10000) Out.push_back(static_cast<char16_t>(C));
	else
	{
		// Removing 0x10000 leaves 20 bits, split ten and ten over the pair: U+1F600 leaves 0xF600,
		// giving D83D and then DE00.
		C -= 0x10000;
		Out.push_back(static_cast<char16_t>(0xD800 + (C >> 10)));
		Out.push_back(static_cast<char16_t>(0xDC00 + (C & 0x3FF)));
	}
}
}

FTCHARToUTF8::FTCHARToUTF8(const TCHAR* S) : FTCHARToUTF8(S, FCString::Strlen(S)) {}

FTCHARToUTF8::FTCHARToUTF8(const TCHAR* S, int32 Len)
{
	// A null pointer or a length of zero or less leaves Buffer empty.
	if (S && Len > 0) UE::String::AppendUTF8(Buffer, S, Len);
}

void UE::String::AppendUTF8(std::string& Buffer, const TCHAR* S, int32 Len)
{
	if (Len <= 0) return;
	// Written in place: at most three bytes per code unit (a pair's four come from two units).
	const SIZE_T At = Buffer.size();
	// Sized for the worst case so the loop can write without capacity checks; the resize at the
	// end cuts off what was not used.
	Buffer.resize(At + static_cast<SIZE_T>(Len) * 3);
	char* Out = Buffer.data() + At;
	for (int32 I = 0; I < Len; ++I)
	{
		// Four ASCII units at a time: most text is.
		while (I + 4 <= Len)
		{
			uint64 Units;
			std::memcpy(&Units, S + I, sizeof Units);
			// The mask covers bits 7 to 15 of each unit, so any unit of 0x80 or more ends the fast
			// path and is handled singly below.
			if (Units & 0xFF80FF80FF80FF80ull) break;
			// The units sit at bits 0, 16, 32 and 48; shifting them by 0, 8, 16 and 24 packs their
			// low bytes side by side into four output bytes.
			const uint32 Bytes = static_cast<uint32>((Units & 0xFF) | ((Units >> 8) & 0xFF00) | ((Units >> 16) & 0xFF0000) | ((Units >> 24) & 0xFF000000));
			std::memcpy(Out, &Bytes, sizeof Bytes);
			Out += 4;
			I += 4;
		}
		// The fast loop may have used up the text, in which case S[I] must not be read.
		if (I >= Len) break;
		char32_t C = S[I];
		if (C < 0x80)
		{
			*Out++ = static_cast<char>(C);
			continue;
		}
		if (FChar::IsHighSurrogate(S[I]) && I + 1 < Len && FChar::IsLowSurrogate(S[I + 1]))
		{
			C = 0x10000 + ((static_cast<char32_t>(S[I]) - 0xD800) << 10) + (static_cast<char32_t>(S[I + 1]) - 0xDC00);
			++I;
		}
		else if (FChar::IsHighSurrogate(S[I]) || FChar::IsLowSurrogate(S[I]))
		{
			// A lone half of a pair has no UTF-8 form.
			C = 0xFFFD;
		}
		// The branches write everything but the last byte; that continuation byte has the same
		// form for all lengths and is written once after them.
		if (C < 0x800)
		{
			*Out++ = static_cast<char>(0xC0 | (C >> 6));
		}
		else if (C < 0x10000)
		{
			*Out++ = static_cast<char>(0xE0 | (C >> 12));
			*Out++ = static_cast<char>(0x80 | ((C >> 6) & 0x3F));
		}
		else
		{
			*Out++ = static_cast<char>(0xF0 | (C >> 18));
			*Out++ = static_cast<char>(0x80 | ((C >> 12) & 0x3F));
			*Out++ = static_cast<char>(0x80 | ((C >> 6) & 0x3F));
		}
		*Out++ = static_cast<char>(0x80 | (C & 0x3F));
	}
	Buffer.resize(static_cast<SIZE_T>(Out - Buffer.data()));
}

// A negative Len means the text is zero-terminated and gets measured; otherwise exactly Len bytes
// are read, embedded zeros included. Malformed input never fails: it turns into U+FFFD and
// decoding goes on.
FUTF8ToTCHAR::FUTF8ToTCHAR(const char* S, int32 Len)
{
	if (!S) return;
	const unsigned char* P = reinterpret_cast<const unsigned char*>(S);
	const unsigned char* End = P + (Len < 0 ? std::char_traits<char>::length(S) : static_cast<SIZE_T>(Len));
	// Written in place: never more code units than bytes.
	Buffer.resize(static_cast<SIZE_T>(End - P));
	TCHAR* Out = Buffer.data();
	while (P < End)
	{
		// Eight ASCII bytes at a time: most text is.
		while (End - P >= 8)
		{
			uint64 Bytes;
			std::memcpy(&Bytes, P, sizeof Bytes);
			if (Bytes & 0x8080808080808080ull) break;
			for (int32 I = 0; I < 8; ++I) Out[I] = static_cast<TCHAR>((Bytes >> (8 * I)) & 0xFF);
			Out += 8;
			P += 8;
		}
		if (P >= End) break;
		const unsigned char B = *P;
		if (B < 0x80)
		{
			*Out++ = B;
			++P;
			continue;
		}
		// The lead byte's high bits tell how many continuation bytes follow, and its low bits
		// start the value. A stray continuation byte or an impossible lead byte becomes one U+FFFD
		// and is stepped over.
		int32 Extra = 0;
		char32_t C = 0;
		if ((B & 0xE0) == 0xC0) { C = B & 0x1F; Extra = 1; }
		else if ((B & 0xF0) == 0xE0) { C = B & 0x0F; Extra = 2; }
		else if ((B & 0xF8) == 0xF0) { C = B & 0x07; Extra = 3; }
		else { *Out++ = 0xFFFD; ++P; continue; }
		++P;
		bool bValid = true;
		for (int32 I = 0; I < Extra; ++I)
		{
			// The offending byte is not consumed, so it is decoded afresh: E2 82 41 gives one
			// U+FFFD followed by 'A', and no good character is swallowed.
			if (P >= End || (*P & 0xC0) != 0x80) { bValid = false; break; }
			C = (C << 6) | (*P & 0x3F);
			++P;
		}
		static const char32_t MinFor[] = {0, 0x80, 0x800, 0x10000};
		// MinFor is the smallest value that needs this many bytes, which rejects overlong forms:
		// C0 AF decodes to 0x2F, below 0x80. Values past U+10FFFF and encoded surrogates are
		// replaced too.
		if (!bValid || C < MinFor[Extra] || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) C = 0xFFFD;
		if (C < 0x10000) *Out++ = static_cast<TCHAR>(C);
		else
		{
			// Four bytes were read and two units are written, so the output still cannot outgrow
			// the buffer sized by byte count.
			C -= 0x10000;
			*Out++ = static_cast<TCHAR>(0xD800 + (C >> 10));
			*Out++ = static_cast<TCHAR>(0xDC00 + (C & 0x3FF));
		}
	}
	Buffer.resize(static_cast<SIZE_T>(Out - Buffer.data()));
}

FString::FString(const char* S) : Str(FUTF8ToTCHAR(S).Buffer) {}

// The converter is a temporary, so its buffer can be moved out instead of copied.
std::string FString::ToUTF8() const { return std::move(FTCHARToUTF8(Str.data(), Len()).Buffer); }

FString FString::FromUTF8(std::string_view Utf8)
{
	// ASCII (most text) widens unit for unit, in one allocation.
	bool bAscii = true;
	// Deliberately without an early exit: the loop only accumulates a flag. An empty view counts
	// as ASCII and gives an empty string.
	for (const char C : Utf8) bAscii &= static_cast<unsigned char>(C) < 0x80;
	if (bAscii) return FString(std::u16string(Utf8.begin(), Utf8.end()));
	return FString(std::move(FUTF8ToTCHAR(Utf8.data(), static_cast<int32>(Utf8.size())).Buffer));
}

bool FString::Equals(const FString& Other, ESearchCase::Type Case) const
{
	// Equality of UTF-16 units is equality of their bytes: the library's unit-by-unit compare of
	// char16_t is several times slower on long texts (a text field compares its whole text).
	if (Case == ESearchCase::CaseSensitive && Len() >= 32)
	{
		// The length test must come first, since memcmp reads Len() units from both strings.
		return Len() == Other.Len() && std::memcmp(Str.data(), Other.Str.data(), size_t(Len()) * sizeof(TCHAR)) == 0;
	}
	return Len() == Other.Len() && EqualUnits(Str.data(), Other.Str.data(), Len(), Case);
}

int32 FString::Compare(const FString& Other, ESearchCase::Type Case) const
{
	return Case == ESearchCase::CaseSensitive ? FCString::Strcmp(**this, *Other) : FCString::Stricmp(**this, *Other);
}

// Returns the index of the match or INDEX_NONE. An empty Sub is found at the clamped start
// position when searching forward, and never when searching from the end.
int32 FString::Find(const FString& Sub, ESearchCase::Type Case, ESearchDir::Type Dir, int32 StartPosition) const
{
	const int32 N = Len(), M = Sub.Len();
	if (M == 0 || M > N) return M == 0 && Dir == ESearchDir::FromStart ? (StartPosition == INDEX_NONE ? 0 : std::clamp(StartPosition, 0, N)) : INDEX_NONE;
	if (Dir == ESearchDir::FromStart)
	{
		const int32 Start = StartPosition == INDEX_NONE ? 0 : std::max(StartPosition, 0);
		// A start beyond the last possible match makes the loop end at once, so callers such as
		// ReplaceInline may pass a position equal to the length.
		for (int32 I = Start; I + M <= N; ++I)
			if (EqualUnits(Str.data() + I, Sub.Str.data(), M, Case)) return I;
	}
	else
	{
		// From the end, a start position limits where a match may begin (before it).
		int32 Start = N - M;
		// The whole match must end at or before StartPosition. Searching "abcabc" for "abc" from
		// the end with position 5 starts at min(3, 2) = 2 and finds index 0, not 3.
		if (StartPosition != INDEX_NONE) Start = std::min(Start, StartPosition - M);
		for (int32 I = Start; I >= 0; --I)
			if (EqualUnits(Str.data() + I, Sub.Str.data(), M, Case)) return I;
	}
	return INDEX_NONE;
}

bool FString::FindChar(TCHAR C, int32& OutIndex) const
{
	const SIZE_T P = Str.find(C);
	OutIndex = P == std::u16string::npos ? INDEX_NONE : static_cast<int32>(P);
	return OutIndex != INDEX_NONE;
}

bool FString::FindLastChar(TCHAR C, int32& OutIndex) const
{
	const SIZE_T P = Str.rfind(C);
	OutIndex = P == std::u16string::npos ? INDEX_NONE : static_cast<int32>(P);
	return OutIndex != INDEX_NONE;
}

bool FString::StartsWith(const FString& Prefix, ESearchCase::Type Case) const
{
	// An empty prefix never matches, and EndsWith treats an empty suffix the same way. The length
	// check keeps EqualUnits within this string.
	return !Prefix.IsEmpty() && Prefix.Len() <= Len() && EqualUnits(Str.data(), Prefix.Str.data(), Prefix.Len(), Case);
}

bool FString::EndsWith(const FString& Suffix, ESearchCase::Type Case) const
{
	return !Suffix.IsEmpty() && Suffix.Len() <= Len() &&
		EqualUnits(Str.data() + Len() - Suffix.Len(), Suffix.Str.data(), Suffix.Len(), Case);
}

void FString::RemoveFromStart(const FString& Prefix, ESearchCase::Type Case)
{
	if (StartsWith(Prefix, Case)) Str.erase(0, Prefix.Len());
}

void FString::RemoveFromEnd(const FString& Suffix, ESearchCase::Type Case)
{
	if (EndsWith(Suffix, Case)) Str.erase(Len() - Suffix.Len());
}

// The pattern must cover the whole string, not just a part of it. Both sides are walked to their
// terminating zero.
bool FString::MatchesWildcard(const FString& Wildcard, ESearchCase::Type Case) const
{
	// '*' any run, '?' one unit; iterative with one backtrack point.
	const TCHAR* S = Str.c_str();
	const TCHAR* W = *Wildcard;
	// StarW is the pattern just after the latest '*', and StarS is where the text resumes for it.
	// On a mismatch that star takes one more unit and matching restarts from there; earlier stars
	// never need another try.
	const TCHAR *StarW = nullptr, *StarS = nullptr;
	auto Same = [Case](TCHAR A, TCHAR B) { return Case == ESearchCase::CaseSensitive ? A == B : FoldAsciiUnrealString(A) == FoldAsciiUnrealString(B); };
	while (*S)
	{
		// The star is tested before the literal compare, so a '*' in the text cannot use up a
		// pattern star as an ordinary character.
		if (*W == u'*') { StarW = ++W; StarS = S; }
		else if (*W == u'?' || (*W && Same(*W, *S))) { ++W; ++S; }
		else if (StarW) { W = StarW; S = ++StarS; }
		else return false;
	}
	while (*W == u'*') ++W;
	// Once the text has run out, only trailing stars may remain in the pattern, as they match an
	// empty run.
	return *W == 0;
}

FString FString::Mid(int32 Start, int32 Count) const
{
	const int32 N = Len();
	// Units before the string count towards Count: Mid(-2, 5) becomes start 0, count 3. INT32_MAX
	// means "to the end" and is left alone.
	if (Start < 0) { Count = (Count == INT32_MAX) ? Count : Count + Start; Start = 0; }
	if (Start > N || Count <= 0) return FString();
	// Comparing against N - Start rather than adding Start to Count avoids overflow when Count is
	// INT32_MAX.
	Count = std::min(Count, N - Start);
	return FString(std::u16string(Str, Start, Count));
}

FString FString::Right(int32 Count) const
{
	const int32 N = Len();
	if (Count <= 0) return FString();
	// A Count larger than the string gives the whole string, because the start is held at zero.
	return Mid(std::max(0, N - Count));
}

FString& FString::operator/=(const FString& Path)
{
	if (!Path.IsEmpty())
	{
		// A slash is added only when neither side supplies one and this string is not empty, so
		// appending to an empty path does not make it absolute.
		if (!Str.empty() && Str.back() != u'/' && Path.Str.front() != u'/') Str.push_back(u'/');
		Str += Path.Str;
	}
	return *this;
}

bool FString::Split(const FString& InS, FString* LeftS, FString* RightS, ESearchCase::Type Case, ESearchDir::Type Dir) const
{
	const int32 Pos = Find(InS, Case, Dir);
	// On failure neither output is touched.
	if (Pos == INDEX_NONE || InS.IsEmpty()) return false;
	// Either output may be this string itself (Str.Split(D, &Str, &Rest)): cut both first.
	FString L = Left(Pos), R = Mid(Pos + InS.Len());
	if (LeftS) *LeftS = std::move(L);
	if (RightS) *RightS = std::move(R);
	return true;
}

int32 FString::ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delim, bool bCullEmpty) const
{
	OutArray.Reset();
	const int32 DL = FCString::Strlen(Delim);
	// An empty source or delimiter gives no parts at all, even when empty parts are kept.
	if (DL == 0 || IsEmpty()) return 0;
	int32 Start = 0;
	for (;;)
	{
		const SIZE_T P = Str.find(std::u16string_view(Delim, DL), Start);
		const int32 End = P == std::u16string::npos ? Len() : static_cast<int32>(P);
		// With empty parts kept, "a,,b" gives "a", "" and "b", and "a," gives "a" and "".
		// Delimiters are matched exactly, with case.
		if (!bCullEmpty || End > Start) OutArray.Emplace(Mid(Start, End - Start));
		if (P == std::u16string::npos) break;
		Start = End + DL;
	}
	return OutArray.Num();
}

int32 FString::ParseIntoArrayLines(TArray<FString>& OutArray, bool bCullEmpty) const
{
	OutArray.Reset();
	int32 Start = 0;
	const int32 N = Len();
	for (int32 I = 0; I <= N; ++I)
	{
		if (I == N || Str[I] == u'\n' || Str[I] == u'\r')
		{
			if (!bCullEmpty || I > Start) OutArray.Emplace(Mid(Start, I - Start));
			// Stepping over the '\n' of a "\r\n" makes the pair one line end; otherwise each such
			// pair would add an empty line.
			if (I < N && Str[I] == u'\r' && I + 1 < N && Str[I + 1] == u'\n') ++I;
			Start = I + 1;
		}
	}
	return OutArray.Num();
}

int32 FString::ParseIntoArrayWS(TArray<FString>& OutArray, const TCHAR* ExtraDelim, bool bCullEmpty) const
{
	OutArray.Reset();
	// Returns the length of the delimiter at I, or zero for none, so the caller can step over it
	// whole. Each blank is a delimiter of its own: "a  b" has an empty part between the two when
	// empties are kept.
	auto IsDelim = [&](int32 I) {
		if (IsTrimSpace(Str[I])) return 1;
		const int32 EL = FCString::Strlen(ExtraDelim);
		if (EL && Str.compare(I, EL, ExtraDelim) == 0) return EL;
		return 0;
	};
	int32 Start = 0;
	const int32 N = Len();
	for (int32 I = 0; I < N;)
	{
		const int32 D = IsDelim(I);
		if (D)
		{
			if (!bCullEmpty || I > Start) OutArray.Emplace(Mid(Start, I - Start));
			I += D;
			Start = I;
		}
		else ++I;
	}
	if (!bCullEmpty || N > Start) OutArray.Emplace(Mid(Start, N - Start));
	return OutArray.Num();
}

FString FString::TrimStart() const&
{
	int32 I = 0;
	while (I < Len() && IsTrimSpace(Str[I])) ++I;
	return Mid(I);
}

FString FString::TrimEnd() const&
{
	int32 N = Len();
	while (N > 0 && IsTrimSpace(Str[N - 1])) --N;
	return Left(N);
}

FString FString::TrimStartAndEnd() const& { return TrimStart().TrimEnd(); }

FString FString::TrimQuotes(bool* bQuotesRemoved) const
{
	// The length test keeps a lone quote from serving as both the opening and the closing one.
	// Only one pair is removed.
	if (Len() >= 2 && Str.front() == u'"' && Str.back() == u'"')
	{
		if (bQuotesRemoved) *bQuotesRemoved = true;
		return Mid(1, Len() - 2);
	}
	if (bQuotesRemoved) *bQuotesRemoved = false;
	return *this;
}

FString FString::ToUpper() const
{
	FString R(*this);
	for (TCHAR& C : R.Str) C = FChar::ToUpper(C);
	return R;
}

FString FString::ToLower() const
{
	FString R(*this);
	for (TCHAR& C : R.Str) C = FChar::ToLower(C);
	return R;
}

FString FString::Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type Case) const
{
	FString R(*this);
	R.ReplaceInline(From, To, Case);
	return R;
}

int32 FString::ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type Case)
{
	// Both arguments are copied before Str changes. A null To means the matches are deleted.
	const FString F(From), T(To ? To : u"");
	if (F.IsEmpty() || IsEmpty()) return 0;
	std::u16string Out;
	int32 Count = 0, Pos = 0;
	for (;;)
	{
		const int32 Hit = Find(F, Case, ESearchDir::FromStart, Pos);
		if (Hit == INDEX_NONE) break;
		Out.append(Str, Pos, Hit - Pos);
		Out += T.Str;
		// The search resumes after the match in the original text, so inserted text is never
		// searched again: replacing "a" by "aa" ends and doubles each 'a'.
		Pos = Hit + F.Len();
		++Count;
	}
	// Without a match Str is left as it is, and the partly built result is not needed.
	if (Count)
	{
		Out.append(Str, Pos, std::u16string::npos);
		Str = std::move(Out);
	}
	return Count;
}

FString FString::Reverse() const
{
	FString R(*this);
	std::reverse(R.Str.begin(), R.Str.end());
	return R;
}

FString FString::LeftPad(int32 ChCount) const
{
	const int32 Pad = ChCount - Len();
	return Pad > 0 ? ChrN(Pad, u' ') + *this : *this;
}

FString FString::RightPad(int32 ChCount) const
{
	const int32 Pad = ChCount - Len();
	return Pad > 0 ? *this + ChrN(Pad, u' ') : *this;
}

FString FString::FromInt(int32 Value) { return Printf(u"%d", Value); }

namespace
{
// Shortest fixed-notation text that reads back as the same value (never an exponent, as the
// engine's "%f"-based form has none), then at least MinFractionalDigits fraction digits.
template <typename FloatType>
FString SanitizeFloatImpl(FloatType Value, int32 MinFractionalDigits)
{
	// Negative zero compares equal to zero, so this assignment drops its sign.
	if (Value == 0) Value = 0; // no "-0.0"
	// Shortest fixed notation of a double stays under 400 characters even for the smallest
	// magnitudes, so the conversion always fits.
	char Buf[1100];
	// Shortest is judged for the argument's own type, hence the template: 0.1f gives "0.1", while
	// the same value widened to double would need many more digits.
	const std::to_chars_result R = std::to_chars(Buf, Buf + sizeof Buf, Value, std::chars_format::fixed);
	std::u16string S(Buf, R.ptr);
	// Infinity and NaN are returned as text before any ".0" could be added to them.
	if (!std::isfinite(Value)) return FString(std::move(S));
	SIZE_T Dot = S.find(u'.');
	if (Dot == std::u16string::npos)
	{
		if (MinFractionalDigits <= 0) return FString(std::move(S));
		S.push_back(u'.');
		Dot = S.size() - 1;
	}
	const int32 Frac = static_cast<int32>(S.size() - Dot - 1);
	if (Frac < MinFractionalDigits) S.append(static_cast<SIZE_T>(MinFractionalDigits - Frac), u'0');
	return FString(std::move(S));
}
}

FString FString::SanitizeFloat(double Value, int32 MinFractionalDigits) { return SanitizeFloatImpl(Value, MinFractionalDigits); }
FString FString::SanitizeFloat(float Value, int32 MinFractionalDigits) { return SanitizeFloatImpl(Value, MinFractionalDigits); }

FString FString::Join(const TArray<FString>& Items, const TCHAR* Separator)
{
	FString R;
	for (int32 I = 0; I < Items.Num(); ++I)
	{
		if (I) R += Separator;
		R += Items[I];
	}
	return R;
}

namespace UE::Core::Private
{
namespace
{
struct FConversionSpec
{
	// The flags and sizes of one conversion. A Width or Precision of -1 means not given, which
	// differs from zero: "%.0d" prints nothing for the value 0.
	bool bMinus = false, bPlus = false, bSpace = false, bZero = false, bHash = false;
	int32 Width = -1;
	int32 Precision = -1;
};

void AppendAscii(std::u16string& Out, const char* Text, SIZE_T Length)
{
	const SIZE_T At = Out.size();
	Out.resize(At + Length);
	for (SIZE_T I = 0; I < Length; ++I) Out[At + I] = static_cast<unsigned char>(Text[I]);
}

// One conversion through the C library (the forms not built here), with no fixed limit on
// what a width or precision makes.
template <typename ValueType>
void AppendC(std::u16string& Out, const FConversionSpec& S, const char* Length, char Conv, ValueType Value)
{
	// The longest form fits: '%', five flags, ten width digits, a point, ten precision digits, a
	// two-letter length modifier, the conversion and the final zero make 31.
	char Spec[48];
	char* P = Spec;
	*P++ = '%';
	if (S.bMinus) *P++ = '-';
	if (S.bPlus) *P++ = '+';
	if (S.bSpace) *P++ = ' ';
	if (S.bZero) *P++ = '0';
	if (S.bHash) *P++ = '#';
	if (S.Width >= 0) P = std::to_chars(P, Spec + 20, S.Width).ptr;
	if (S.Precision >= 0)
	{
		*P++ = '.';
		P = std::to_chars(P, Spec + 36, S.Precision).ptr;
	}
	while (*Length) *P++ = *Length++;
	*P++ = Conv;
	*P = 0;
	FCNumericLocale Locale;
	char Small[256];
	// snprintf reports the length it needed even when the text was cut, so a second call with N +
	// 1 bytes, the extra one for the terminator, gets it whole.
	const int N = std::snprintf(Small, sizeof Small, Spec, Value);
	if (N <= 0) return;
	if (N < static_cast<int>(sizeof Small))
	{
		AppendAscii(Out, Small, static_cast<SIZE_T>(N));
		return;
	}
	std::string Big(static_cast<SIZE_T>(N) + 1, '\0');
	std::snprintf(Big.data(), Big.size(), Spec, Value);
	AppendAscii(Out, Big.data(), static_cast<SIZE_T>(N));
}

void Pad(std::u16string& Out, const TCHAR* Body, int32 N, int32 Width, bool bLeft)
{
	if (!bLeft && Width > N) Out.append(Width - N, u' ');
	Out.append(Body, static_cast<SIZE_T>(N));
	if (bLeft && Width > N) Out.append(Width - N, u' ');
}

// A number's sign, then its digits, padded to the width as C pads: zeros go between the two.
void AppendNumber(std::u16string& Out, char Sign, const char* Digits, int32 NumDigits, const FConversionSpec& S, bool bZeroPad)
{
	// "%05d" with -42 has N = 3 and a fill of 2, giving "-0042"; without the zero flag the two
	// blanks go before the sign. Left alignment overrides zero padding.
	const int32 N = NumDigits + (Sign ? 1 : 0);
	const int32 Fill = S.Width > N ? S.Width - N : 0;
	if (Fill && !S.bMinus && !bZeroPad) Out.append(Fill, u' ');
	if (Sign) Out.push_back(static_cast<TCHAR>(Sign));
	if (Fill && !S.bMinus && bZeroPad) Out.append(Fill, u'0');
	AppendAscii(Out, Digits, static_cast<SIZE_T>(NumDigits));
	if (Fill && S.bMinus) Out.append(Fill, u' ');
}

void AppendInteger(std::u16string& Out, const FConversionSpec& S, bool bNegative, uint64 Magnitude, int Base, bool bUpper, bool bSigned)
{
	// 22 digits hold any 64-bit value in octal; a larger precision pads with zeros.
	char Digits[24];
	int32 NumDigits = 0;
	// As in C, a precision of zero with the value zero yields no digits at all; the sign and width
	// still apply.
	if (!(S.Precision == 0 && Magnitude == 0))
	{
		NumDigits = static_cast<int32>(std::to_chars(Digits, Digits + sizeof Digits, Magnitude, Base).ptr - Digits);
		if (bUpper)
			for (int32 I = 0; I < NumDigits; ++I) Digits[I] = static_cast<char>(std::toupper(static_cast<unsigned char>(Digits[I])));
	}
	const char Sign = !bSigned ? 0 : bNegative ? '-' : S.bPlus ? '+' : S.bSpace ? ' ' : 0;
	if (S.Precision > NumDigits)
	{
		// Leading zeros from the precision are digits: no zero padding from the width then.
		std::string Wide(static_cast<SIZE_T>(S.Precision - NumDigits), '0');
		// For "%08.3d" and 5 this makes "005", which is then padded with blanks to the width of 8.
		Wide.append(Digits, static_cast<SIZE_T>(NumDigits));
		AppendNumber(Out, Sign, Wide.data(), static_cast<int32>(Wide.size()), S, false);
		return;
	}
	// The zero flag counts only when no precision was given, as C requires for integers.
	AppendNumber(Out, Sign, Digits, NumDigits, S, S.bZero && S.Precision < 0);
}

// Fixed, exponent and general forms of a finite value; false when the C library must do it.
bool AppendFloat(std::u16string& Out, const FConversionSpec& S, TCHAR Conv, double Value)
{
	if (S.bHash || !std::isfinite(Value)) return false;
	// Setting bit 5 gives the lower case letter, so one test serves both cases; upper case is
	// applied to the finished digits.
	const TCHAR Lower = Conv | 0x20;
	const std::chars_format Format = Lower == u'f' ? std::chars_format::fixed : Lower == u'e' ? std::chars_format::scientific : std::chars_format::general;
	char Digits[512];
	// Formatting the absolute value leaves the sign to AppendNumber, so zeros can go between it
	// and the digits. Six is C's default precision.
	const std::to_chars_result R = std::to_chars(Digits, Digits + sizeof Digits, std::fabs(Value), Format, S.Precision < 0 ? 6 : S.Precision);
	// The buffer was too small, as with 1e300 at precision 300, which needs about 600 characters.
	// Nothing has been appended yet, so the caller can fall back to AppendC.
	if (R.ec != std::errc()) return false;
	const int32 NumDigits = static_cast<int32>(R.ptr - Digits);
	if (Conv != Lower)
		for (int32 I = 0; I < NumDigits; ++I) Digits[I] = static_cast<char>(std::toupper(static_cast<unsigned char>(Digits[I])));
	// signbit rather than a comparison with zero, so that -0.0 keeps its minus sign as in C.
	const char Sign = std::signbit(Value) ? '-' : S.bPlus ? '+' : S.bSpace ? ' ' : 0;
	AppendNumber(Out, Sign, Digits, NumDigits, S, S.bZero);
	return true;
}
}

FString FormatPrintf(const TCHAR* Fmt, const FFormatArg* Args, int32 NumArgs)
{
	if (!Fmt) return FString();
	std::u16string Out;
	Out.reserve(std::char_traits<TCHAR>::length(Fmt) + 16 * static_cast<SIZE_T>(NumArgs));
	int32 ArgIndex = 0;
	// Yields null once the arguments run out; the conversions then print a zero, an empty string
	// or a null pointer instead of reading past the array.
	auto Next = [&]() -> const FFormatArg* { return ArgIndex < NumArgs ? &Args[ArgIndex++] : nullptr; };
	auto AsInt = [](const FFormatArg* A) -> int64 {
		if (!A) return 0;
		switch (A->Type)
		{
		case FFormatArg::Int: return A->I;
		case FFormatArg::UInt: return static_cast<int64>(A->U);
		// The cast drops the fraction, so 2.9 printed with "%d" shows 2.
		case FFormatArg::Double: return static_cast<int64>(A->D);
		default: return 0;
		}
	};
	for (const TCHAR* P = Fmt; *P; ++P)
	{
		if (*P != u'%')
		{
			// Copies a whole run of literal text at once and stops on its last unit, because the
			// loop's own ++P moves on to the '%' or the end.
			const TCHAR* Run = P;
			while (P[1] && P[1] != u'%') ++P;
			Out.append(Run, static_cast<SIZE_T>(P - Run + 1));
			continue;
		}
		const TCHAR* SpecStart = P;
		++P;
		if (*P == u'%') { Out.push_back(u'%'); continue; }
		FConversionSpec S;
		for (;; ++P)
		{
			if (*P == u'-') S.bMinus = true;
			else if (*P == u'+') S.bPlus = true;
			else if (*P == u' ') S.bSpace = true;
			else if (*P == u'0') S.bZero = true;
			else if (*P == u'#') S.bHash = true;
			else break;
		}
		// The width for '*' is taken before the value, in argument order. A negative one means
		// left alignment with the positive width, as in C.
		if (*P == u'*') { S.Width = static_cast<int32>(AsInt(Next())); ++P; if (S.Width < 0) { S.bMinus = true; S.Width = -S.Width; } }
		else if (*P >= u'0' && *P <= u'9') { S.Width = 0; while (*P >= u'0' && *P <= u'9') S.Width = S.Width * 10 + (*P++ - u'0'); }
		if (*P == u'.')
		{
			++P;
			S.Precision = 0;
			if (*P == u'*') { S.Precision = static_cast<int32>(AsInt(Next())); ++P; }
			else while (*P >= u'0' && *P <= u'9') S.Precision = S.Precision * 10 + (*P++ - u'0');
		}
		// Length modifiers carry no meaning here: each argument knows its own type.
		while (*P == u'h' || *P == u'l' || *P == u'L' || *P == u'z' || *P == u'j' || *P == u't' || *P == u'q') ++P;
		if (P[0] == u'I' && P[1] == u'6' && P[2] == u'4') P += 3;
		const TCHAR Conv = *P;
		// The format ended inside a conversion: its text is printed as it stands, and the loop
		// must stop here so that ++P does not step past the terminator.
		if (!Conv) { Out.append(SpecStart, P); break; }
		// A negative precision counts as none, as in C.
		if (S.Precision < -1) S.Precision = -1;
		switch (Conv)
		{
		case u's':
		case u'S':
		{
			const FFormatArg* A = Next();
			if (A && A->Type == FFormatArg::AStr && A->A)
			{
				const FUTF8ToTCHAR Wide(A->A);
				// Precision limits UTF-16 units after decoding, not bytes of the UTF-8 source.
				const int32 N = S.Precision >= 0 ? std::min(S.Precision, Wide.Length()) : Wide.Length();
				Pad(Out, Wide.Get(), N, S.Width, S.bMinus);
				break;
			}
			// Reached for wide strings, null narrow strings and arguments that are not strings;
			// the last print a marker, so their bits are never read as a pointer.
			const TCHAR* Body = !A ? u"" : A->Type == FFormatArg::WStr ? (A->W ? A->W : u"(null)") : A->Type == FFormatArg::AStr ? u"(null)" : u"<?>";
			int32 N = static_cast<int32>(std::char_traits<TCHAR>::length(Body));
			if (S.Precision >= 0 && N > S.Precision) N = S.Precision;
			Pad(Out, Body, N, S.Width, S.bMinus);
			break;
		}
		case u'c':
		{
			const int64 C = AsInt(Next());
			std::u16string Body;
			// A code point above U+FFFF becomes a surrogate pair, which counts as two units
			// towards the width.
			UE::String::AppendUTF16(Body, static_cast<char32_t>(C));
			Pad(Out, Body.data(), static_cast<int32>(Body.size()), S.Width, S.bMinus);
			break;
		}
		case u'd':
		case u'i':
		{
			const FFormatArg* A = Next();
			// An unsigned argument keeps its full value under "%d" instead of wrapping to a
			// negative number.
			if (A && A->Type == FFormatArg::UInt) AppendInteger(Out, S, false, A->U, 10, false, true);
			else
			{
				const int64 V = AsInt(A);
				// Negating in unsigned arithmetic gives the right magnitude even for the smallest
				// int64, whose signed negation would overflow.
				AppendInteger(Out, S, V < 0, V < 0 ? 0 - static_cast<uint64>(V) : static_cast<uint64>(V), 10, false, true);
			}
			break;
		}
		case u'u':
		case u'x':
		case u'X':
		case u'o':
		{
			const FFormatArg* A = Next();
			uint64 V = 0;
			// -1 under "%x" prints ffffffff. Values below INT32_MIN do not fit in 32 bits and show
			// their full 64-bit pattern.
			if (A && A->Type == FFormatArg::Int)
			{
				// A negative int printed unsigned shows its 32-bit pattern, as the platform's %u/%x do.
				V = (A->I < 0 && A->I >= INT32_MIN) ? static_cast<uint64>(static_cast<uint32>(A->I)) : static_cast<uint64>(A->I);
			}
			else if (A) V = A->Type == FFormatArg::UInt ? A->U : static_cast<uint64>(AsInt(A));
			if (S.bHash)
			{
				// The "ll" must go with the cast to unsigned long long, since snprintf trusts the
				// modifier for the argument's size.
				AppendC(Out, S, "ll", static_cast<char>(Conv), static_cast<unsigned long long>(V));
				break;
			}
			const int Base = Conv == u'u' ? 10 : Conv == u'o' ? 8 : 16;
			AppendInteger(Out, S, false, V, Base, Conv == u'X', false);
			break;
		}
		case u'f':
		case u'F':
		case u'e':
		case u'E':
		case u'g':
		case u'G':
		case u'a':
		case u'A':
		{
			const FFormatArg* A = Next();
			double V = 0;
			if (A) V = A->Type == FFormatArg::Double ? A->D : (A->Type == FFormatArg::UInt ? static_cast<double>(A->U) : static_cast<double>(AsInt(A)));
			// AppendFloat appends nothing when it returns false, so the fallback cannot print the
			// number twice. Hexadecimal floats go straight to the C library.
			if ((Conv | 0x20) == u'a' || !AppendFloat(Out, S, Conv, V)) AppendC(Out, S, "", static_cast<char>(Conv), V);
			break;
		}
		case u'p':
		{
			const FFormatArg* A = Next();
			// An argument that is not a pointer prints as a null pointer.
			AppendC(Out, S, "", 'p', A && A->Type == FFormatArg::Ptr ? A->P : nullptr);
			break;
		}
		default:
			// An unknown conversion is printed as written and takes no value argument, so later
			// conversions stay in step.
			Out.append(SpecStart, P + 1);
			break;
		}
	}
	return FString(std::move(Out));
}
}

FString LexToString(int32 V) { return FString::Printf(u"%d", V); }
FString LexToString(int64 V) { return FString::Printf(u"%lld", V); }
FString LexToString(uint32 V) { return FString::Printf(u"%u", V); }
FString LexToString(uint64 V) { return FString::Printf(u"%llu", V); }
FString LexToString(float V) { return FString::SanitizeFloat(V); } // the float overload: 0.1f is "0.1"
FString LexToString(double V) { return FString::SanitizeFloat(V); }
FString LexToString(bool V) { return V ? FString(u"true") : FString(u"false"); }
void LexFromString(int32& Out, const TCHAR* S) { Out = FCString::Atoi(S); }
void LexFromString(int64& Out, const TCHAR* S) { Out = FCString::Atoi64(S); }
void LexFromString(float& Out, const TCHAR* S) { Out = FCString::Atof(S); }
void LexFromString(double& Out, const TCHAR* S) { Out = FCString::Atod(S); }
void LexFromString(bool& Out, const TCHAR* S) { Out = FCString::ToBool(S); }
void LexFromString(FString& Out, const TCHAR* S) { Out = S; }

uint32 GetTypeHash(const FString& S)
{
	// Over ASCII-folded code units, four at a time, so that keys equal under == hash alike.
	const TCHAR* P = S.GetStdString().data();
	const int32 N = S.Len();
	// The length is part of the seed because the tail is zero-filled: without it, a string and the
	// same string with a zero unit appended could mix identical blocks.
	uint64 H = 0x9E3779B97F4A7C15ull ^ static_cast<uint64>(N);
	auto Mix = [&H](uint64 Units)
	{
		H = (H ^ FoldAscii4(Units)) * 0xff51afd7ed558ccdull;
		H ^= H >> 32;
	};
	int32 I = 0;
	for (; I + 4 <= N; I += 4) Mix(LoadUnits(P + I));
	// Reads just the remaining units, so the hash never depends on what lies beyond the string.
	if (I < N) Mix(LoadTail(P + I, N - I));
	// Only the low 32 bits are returned, so these last steps carry the influence of the high bits
	// down into them.
	H ^= H >> 29;
	H *= 0xc4ceb9fe1a85ec53ull;
	H ^= H >> 32;
	return static_cast<uint32>(H);
}
