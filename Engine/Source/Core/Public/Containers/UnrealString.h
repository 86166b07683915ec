/*
 * Wraps one std::u16string in the engine's string interface and converts it to and from UTF-8,
 * numbers and formatted text. Much of the class is thin: operators, Left, the Chop forms and the
 * Inline forms reduce to Mid, Find, Equals or Compare, so a change to one of those reaches many
 * callers. Printf turns each argument into a tagged FFormatArg and hands the array to
 * FormatPrintf, which knows nothing of the original types. The converter structs own their output,
 * and the macros over them lend out a pointer that lives only as long as the temporary.
 */
#pragma once
// FString: a string of UTF-16 code units. Every length and index is in code units.
// Comparison with == and < ignores ASCII case, as the engine's does; Equals takes the case rule.
#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Misc/CString.h"
#include "Templates/TypeHash.h"

#include <string>
#include <string_view>
#include <type_traits>

// FormatPrintf below names FString as its return type before the class is defined, which a
// declaration may do with an incomplete type.
class FString;

namespace UE::Core::Private
{
// One Printf argument with its static type reduced to a tag. String and pointer members are
// borrowed, so an FFormatArg must not outlive the call whose arguments it describes.
struct FFormatArg
{
	// Says which union member was written; reading a different one is undefined. Bools and enums
	// have no tag of their own and travel as Int.
	enum EType : uint8 { Int, UInt, Double, WStr, AStr, Ptr };
	EType Type;
	union
	{
		int64 I;
		uint64 U;
		double D;
		const TCHAR* W;
		const char* A;
		const void* P;
	};
};
FString FormatPrintf(const TCHAR* Fmt, const FFormatArg* Args, int32 NumArgs);
// Only declared here, because the body dereferences an FString and so has to come after the class
// is complete.
template <typename T>
FFormatArg MakeFormatArg(const T& Value);
}

class FString
{
public:
	using ElementType = TCHAR;

	FString() = default;
	// Null is accepted and gives an empty string, which is why the overloads that build
	// FString(Sub) or FString(Prefix) need no null test of their own.
	FString(const TCHAR* S) : Str(S ? S : u"") {}
	// Copies exactly Count units without looking for a terminator, so embedded nulls survive.
	// Count must not be negative: the cast would turn -1 into the largest SIZE_T. A null S gives
	// an empty string whatever Count says.
	FString(int32 Count, const TCHAR* S) : Str(S, S ? static_cast<SIZE_T>(Count) : 0) {}
	// Narrow text is taken as UTF-8.
	FString(const char* S);
	// Only the pointer is passed on, not the length, so the text ends at the first null byte in S.
	FString(const std::string& S) : FString(S.c_str()) {}
	explicit FString(std::u16string S) : Str(std::move(S)) {}
	explicit FString(std::u16string_view S) : Str(S) {}

	// Never null and always terminated. The pointer is good until the string is next modified or
	// destroyed.
	const TCHAR* operator*() const { return Str.c_str(); }
	int32 Len() const { return static_cast<int32>(Str.size()); }
	bool IsEmpty() const { return Str.empty(); }
	// Without slack this asks for the memory to be given back, while Reset keeps the capacity for
	// refilling.
	void Empty(int32 Slack = 0) { Str.clear(); if (Slack) Str.reserve(Slack); else Str.shrink_to_fit(); }
	void Reset(int32 Slack = 0) { Str.clear(); Str.reserve(Slack); }
	void Reserve(int32 Count) { Str.reserve(Count); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Len(); }
	// Len() itself is out of bounds here, although std::u16string would allow reading the
	// terminator: for "abc" the indices 0 to 2 pass and 3 aborts.
	TCHAR& operator[](int32 Index) { checkf(Index >= 0 && Index < Len(), "FString index out of bounds"); return Str[Index]; }
	const TCHAR& operator[](int32 Index) const { checkf(Index >= 0 && Index < Len(), "FString index out of bounds"); return Str[Index]; }
	SIZE_T GetAllocatedSize() const { return Str.capacity() * sizeof(TCHAR); }

	std::u16string& GetStdString() { return Str; }
	const std::u16string& GetStdString() const { return Str; }
	// Borrows the buffer, so the view is invalid once the string changes or goes away.
	std::u16string_view View() const { return Str; }
	std::string ToUTF8() const;
	static FString FromUTF8(std::string_view Utf8);
	static FString FromUTF8(const char* Utf8, int32 Length) { return FromUTF8(std::string_view(Utf8, Length)); }

	auto begin() { return Str.begin(); }
	auto end() { return Str.end(); }
	auto begin() const { return Str.begin(); }
	auto end() const { return Str.end(); }

	FString& operator+=(const FString& O) { Str += O.Str; return *this; }
	FString& operator+=(const TCHAR* O) { Str += (O ? O : u""); return *this; }
	FString& operator+=(TCHAR C) { Str.push_back(C); return *this; }
	FString& AppendChar(TCHAR C) { Str.push_back(C); return *this; }
	FString& Append(const FString& O) { Str += O.Str; return *this; }
	// Count units are read from O as they are; unlike += with a pointer, no empty text is
	// substituted for null.
	FString& Append(const TCHAR* O, int32 Count) { Str.append(O, Count); return *this; }
	FString& AppendChars(const TCHAR* O, int32 Count) { return Append(O, Count); }
	// Index may equal Len(), which appends. There is no check here as there is in operator[], so
	// the caller keeps Index within 0 to Len().
	void InsertAt(int32 Index, TCHAR C) { Str.insert(Str.begin() + Index, C); }
	void InsertAt(int32 Index, const FString& S) { Str.insert(Index, S.Str); }
	// A Count that runs past the end is cut to what is left: RemoveAt(3, 10) on "Hello" leaves
	// "Hel". An Index beyond Len() makes std::u16string throw.
	void RemoveAt(int32 Index, int32 Count = 1) { Str.erase(Index, Count); }
	// Returns nothing, so a caller that needs to know whether the prefix was there has to ask
	// StartsWith first.
	void RemoveFromStart(const FString& Prefix, ESearchCase::Type Case = ESearchCase::IgnoreCase);
	void RemoveFromEnd(const FString& Suffix, ESearchCase::Type Case = ESearchCase::IgnoreCase);

	friend FString operator+(const FString& A, const FString& B) { FString R(A); R.Str += B.Str; return R; }
	// Chosen when the left side is a temporary: it appends to that buffer instead of copying it,
	// so a chain such as A + B + C makes one copy of A. Returning by value rather than by
	// reference keeps the result valid after the temporary is gone.
	friend FString operator+(FString&& A, const FString& B) { A.Str += B.Str; return std::move(A); }
	friend FString operator+(const FString& A, const TCHAR* B) { FString R(A); R += B; return R; }
	friend FString operator+(FString&& A, const TCHAR* B) { A += B; return std::move(A); }
	friend FString operator+(const TCHAR* A, const FString& B) { FString R(A); R.Str += B.Str; return R; }
	friend FString operator+(const FString& A, TCHAR B) { FString R(A); R.Str.push_back(B); return R; }
	FString& operator/=(const FString& Path);
	friend FString operator/(const FString& A, const FString& B) { FString R(A); R /= B; return R; }
	friend FString operator/(const FString& A, const TCHAR* B) { FString R(A); R /= FString(B); return R; }

	// The default here is case-sensitive, the opposite of ==. For "Ab" and "aB", == is true while
	// Equals with no second argument is false.
	bool Equals(const FString& Other, ESearchCase::Type Case = ESearchCase::CaseSensitive) const;
	int32 Compare(const FString& Other, ESearchCase::Type Case = ESearchCase::CaseSensitive) const;
	friend bool operator==(const FString& A, const FString& B) { return A.Equals(B, ESearchCase::IgnoreCase); }
	// Compares the raw text without building an FString. A null B counts as empty text.
	friend bool operator==(const FString& A, const TCHAR* B) { return FCString::Stricmp(*A, B ? B : u"") == 0; }
	friend bool operator==(const TCHAR* A, const FString& B) { return B == A; }
	friend bool operator!=(const FString& A, const FString& B) { return !(A == B); }
	friend bool operator!=(const FString& A, const TCHAR* B) { return !(A == B); }
	friend bool operator!=(const TCHAR* A, const FString& B) { return !(B == A); }
	// Uses the same case rule as ==, so two strings that are equal also order as neither before
	// the other. Sorted containers depend on that agreement, and the three operators below are
	// derived from this one.
	friend bool operator<(const FString& A, const FString& B) { return A.Compare(B, ESearchCase::IgnoreCase) < 0; }
	friend bool operator>(const FString& A, const FString& B) { return B < A; }
	friend bool operator<=(const FString& A, const FString& B) { return !(B < A); }
	friend bool operator>=(const FString& A, const FString& B) { return !(A < B); }

	// Returns INDEX_NONE when nothing is found, which is what Contains tests for.
	int32 Find(const FString& Sub, ESearchCase::Type Case = ESearchCase::IgnoreCase,
		ESearchDir::Type Dir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const;
	int32 Find(const TCHAR* Sub, ESearchCase::Type Case = ESearchCase::IgnoreCase,
		ESearchDir::Type Dir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const
	{
		return Find(FString(Sub), Case, Dir, StartPosition);
	}
	bool Contains(const FString& Sub, ESearchCase::Type Case = ESearchCase::IgnoreCase, ESearchDir::Type Dir = ESearchDir::FromStart) const
	{
		return Find(Sub, Case, Dir) != INDEX_NONE;
	}
	bool Contains(const TCHAR* Sub, ESearchCase::Type Case = ESearchCase::IgnoreCase, ESearchDir::Type Dir = ESearchDir::FromStart) const
	{
		return Find(FString(Sub), Case, Dir) != INDEX_NONE;
	}
	bool FindChar(TCHAR C, int32& OutIndex) const;
	bool FindLastChar(TCHAR C, int32& OutIndex) const;
	bool StartsWith(const FString& Prefix, ESearchCase::Type Case = ESearchCase::IgnoreCase) const;
	bool EndsWith(const FString& Suffix, ESearchCase::Type Case = ESearchCase::IgnoreCase) const;
	bool StartsWith(const TCHAR* Prefix, ESearchCase::Type Case = ESearchCase::IgnoreCase) const { return StartsWith(FString(Prefix), Case); }
	bool EndsWith(const TCHAR* Suffix, ESearchCase::Type Case = ESearchCase::IgnoreCase) const { return EndsWith(FString(Suffix), Case); }
	bool MatchesWildcard(const FString& Wildcard, ESearchCase::Type Case = ESearchCase::IgnoreCase) const;

	// Callers here rely on a wide range of counts. The default is INT32_MAX, so adding Start and
	// Count would overflow for a positive Start, and LeftChop(5) on a string of length 3 passes
	// -2.
	FString Mid(int32 Start, int32 Count = INT32_MAX) const;
	FString Left(int32 Count) const { return Mid(0, Count); }
	FString Right(int32 Count) const;
	// Drops Count units from the end: "Hello".LeftChop(2) is Mid(0, 3), giving "Hel", while
	// RightChop(2) is Mid(2), giving "llo".
	FString LeftChop(int32 Count) const { return Mid(0, Len() - Count); }
	FString RightChop(int32 Count) const { return Mid(Count); }
	// The Inline forms build the new string first and then assign it, so they save typing rather
	// than an allocation, and pointers taken earlier with operator* must not be used afterwards.
	void LeftInline(int32 Count) { *this = Left(Count); }
	void LeftChopInline(int32 Count) { *this = LeftChop(Count); }
	void RightChopInline(int32 Count) { *this = RightChop(Count); }
	void MidInline(int32 Start, int32 Count = INT32_MAX) { *this = Mid(Start, Count); }

	bool Split(const FString& InS, FString* LeftS, FString* RightS, ESearchCase::Type Case = ESearchCase::IgnoreCase,
		ESearchDir::Type Dir = ESearchDir::FromStart) const;
	int32 ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delim, bool bCullEmpty = true) const;
	int32 ParseIntoArrayLines(TArray<FString>& OutArray, bool bCullEmpty = true) const;
	int32 ParseIntoArrayWS(TArray<FString>& OutArray, const TCHAR* ExtraDelim = nullptr, bool bCullEmpty = true) const;

	// White space here is one fixed set: space, tab, CR, LF, VT, FF and U+3000 / U+00A0.
	FString TrimStartAndEnd() const&;
	FString TrimStart() const&;
	FString TrimEnd() const&;
	void TrimStartAndEndInline() { *this = TrimStartAndEnd(); }
	void TrimStartInline() { *this = TrimStart(); }
	void TrimEndInline() { *this = TrimEnd(); }
	FString TrimQuotes(bool* bQuotesRemoved = nullptr) const;
	FString ToUpper() const;
	FString ToLower() const;
	void ToUpperInline() { *this = ToUpper(); }
	void ToLowerInline() { *this = ToLower(); }
	FString Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type Case = ESearchCase::IgnoreCase) const;
	int32 ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type Case = ESearchCase::IgnoreCase);
	FString Reverse() const;
	FString LeftPad(int32 ChCount) const;
	FString RightPad(int32 ChCount) const;
	bool IsNumeric() const { return FCString::IsNumeric(**this); }

	static FString Chr(TCHAR C) { return FString(std::u16string(1, C)); }
	// A negative Count gives an empty string; unclamped it would convert to an enormous size.
	static FString ChrN(int32 Count, TCHAR C) { return FString(std::u16string(Count > 0 ? Count : 0, C)); }
	static FString FromInt(int32 Value);
	// Shortest text that reads back as the same value, in fixed notation: 0.1f gives "0.1".
	static FString SanitizeFloat(double Value, int32 MinFractionalDigits = 1);
	// Kept apart from the double form because widening first would expose extra digits: 0.1f as a
	// double is shortest written as 0.10000000149011612.
	static FString SanitizeFloat(float Value, int32 MinFractionalDigits = 1);
	// Without this overload an integer argument would be ambiguous between double and float. It
	// goes through double, so integers beyond 2^53 may be rounded.
	template <typename IntType, typename = std::enable_if_t<std::is_integral_v<IntType>>>
	static FString SanitizeFloat(IntType Value, int32 MinFractionalDigits = 1) { return SanitizeFloat(static_cast<double>(Value), MinFractionalDigits); }
	static FString Join(const TArray<FString>& Items, const TCHAR* Separator);

	// C format semantics, '.' as the decimal point whatever the process locale, no fixed buffer.
	// %s takes an FString, a TCHAR* or (as UTF-8) a char*.
	template <typename... Types>
	static FString Printf(const TCHAR* Fmt, const Types&... Args)
	{
		// C++ has no arrays of length zero, so a call without arguments cannot build Packed and
		// passes null with a count of 0.
		if constexpr (sizeof...(Types) == 0)
		{
			return UE::Core::Private::FormatPrintf(Fmt, nullptr, 0);
		}
		else
		{
			// Packed may hold pointers into the arguments. They stay valid because Args are
			// references to objects that live until the caller's full expression ends.
			const UE::Core::Private::FFormatArg Packed[] = {UE::Core::Private::MakeFormatArg(Args)...};
			return UE::Core::Private::FormatPrintf(Fmt, Packed, static_cast<int32>(sizeof...(Types)));
		}
	}
	// The text is complete before anything is appended, so the string may safely be one of its own
	// arguments.
	template <typename... Types>
	FString& Appendf(const TCHAR* Fmt, const Types&... Args) { return Append(Printf(Fmt, Args...)); }

private:
	std::u16string Str;
};

namespace UE::Core::Private
{
// Picks the tag at compile time from the decayed type. A literal such as u"abc" arrives as an
// array and decays to TCHAR*, which is why the non-const pointer types are listed as well.
template <typename T>
FFormatArg MakeFormatArg(const T& Value)
{
	using D = std::decay_t<T>;
	FFormatArg A;
	// The order of tests matters. Strings come before the general pointer case, or they would be
	// passed as addresses, and bool comes before the integer cases, since it is an integral type
	// too. A TCHAR is an unsigned integral type and goes as UInt with its code unit value. For an
	// FString only the pointer is kept, not its length.
	if constexpr (std::is_same_v<D, FString>) { A.Type = FFormatArg::WStr; A.W = *Value; }
	else if constexpr (std::is_same_v<D, const TCHAR*> || std::is_same_v<D, TCHAR*>) { A.Type = FFormatArg::WStr; A.W = Value; }
	else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) { A.Type = FFormatArg::AStr; A.A = Value; }
	else if constexpr (std::is_same_v<D, bool>) { A.Type = FFormatArg::Int; A.I = Value ? 1 : 0; }
	else if constexpr (std::is_enum_v<D>) { A.Type = FFormatArg::Int; A.I = static_cast<int64>(Value); }
	else if constexpr (std::is_floating_point_v<D>) { A.Type = FFormatArg::Double; A.D = static_cast<double>(Value); }
	else if constexpr (std::is_integral_v<D> && std::is_signed_v<D>) { A.Type = FFormatArg::Int; A.I = static_cast<int64>(Value); }
	else if constexpr (std::is_integral_v<D>) { A.Type = FFormatArg::UInt; A.U = static_cast<uint64>(Value); }
	else if constexpr (std::is_pointer_v<D> || std::is_null_pointer_v<D>) { A.Type = FFormatArg::Ptr; A.P = static_cast<const void*>(Value); }
	else { static_assert(sizeof(D) == 0, "FString::Printf: unsupported argument type"); }
	return A;
}
}

// UTF-8 <-> UTF-16 with surrogate pairs; malformed input becomes U+FFFD.
struct FTCHARToUTF8
{
	explicit FTCHARToUTF8(const TCHAR* S);
	FTCHARToUTF8(const TCHAR* S, int32 Len);
	// Passes the length along, so text after an embedded null is still covered.
	explicit FTCHARToUTF8(const FString& S) : FTCHARToUTF8(*S, S.Len()) {}
	// Points into Buffer, so it is valid only while this converter exists and is unchanged.
	const char* Get() const { return Buffer.c_str(); }
	int32 Length() const { return static_cast<int32>(Buffer.size()); }
	std::string Buffer;
};
struct FUTF8ToTCHAR
{
	explicit FUTF8ToTCHAR(const char* S, int32 Len = -1);
	const TCHAR* Get() const { return Buffer.c_str(); }
	int32 Length() const { return static_cast<int32>(Buffer.size()); }
	std::u16string Buffer;
};
// The converter is a temporary that dies at the end of the full expression. Use the result
// directly as a function argument; a pointer stored in a variable would dangle on the next
// statement. Keep a named converter or call ToUTF8() for longer use.
#define TCHAR_TO_UTF8(s) (FTCHARToUTF8(s).Get())
#define UTF8_TO_TCHAR(s) (FUTF8ToTCHAR(s).Get())
// The ANSI names are UTF-8 as well, so one character outside ASCII becomes several bytes.
#define TCHAR_TO_ANSI(s) TCHAR_TO_UTF8(s)
#define ANSI_TO_TCHAR(s) UTF8_TO_TCHAR(s)

namespace UE::String
{
// Code-point level helpers used by the converters.
void AppendUTF8(std::string& Out, char32_t CodePoint);
// Appends a run of code units as UTF-8 (lone surrogate halves as U+FFFD).
void AppendUTF8(std::string& Out, const TCHAR* Units, int32 Count);
// Code points above U+FFFF take two units: U+1F600 becomes D83D DE00.
void AppendUTF16(std::u16string& Out, char32_t CodePoint);
}

// The identity case lets templates call LexToString on strings and numbers alike.
inline FString LexToString(const FString& S) { return S; }
FString LexToString(int32 V);
FString LexToString(int64 V);
FString LexToString(uint32 V);
FString LexToString(uint64 V);
FString LexToString(float V);
FString LexToString(double V);
FString LexToString(bool V);
// The type of Out selects the parser. Nothing is returned, so a caller gets no report of text that
// could not be read.
void LexFromString(int32& Out, const TCHAR* S);
void LexFromString(int64& Out, const TCHAR* S);
void LexFromString(float& Out, const TCHAR* S);
void LexFromString(double& Out, const TCHAR* S);
void LexFromString(bool& Out, const TCHAR* S);
void LexFromString(FString& Out, const TCHAR* S);
