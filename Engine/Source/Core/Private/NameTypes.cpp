/*
 * Interns name text in one process-wide table, so a name is just an index and a number. Lookups
 * use a case-folded key, while the first spelling seen is the one kept for display. Entries are
 * never removed, so an index stays valid once handed out.
 */
#include "UObject/NameTypes.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
struct FNameTable
{
	std::mutex Mutex;
	// Slot 0 and the "none" key below must agree: index 0 is the None name.
	std::vector<std::u16string> Entries{std::u16string(u"None")};
	std::unordered_map<std::u16string, uint32> ByFolded{{u"none", 0}};

	static std::u16string Fold(std::u16string_view S)
	{
		std::u16string R(S);
		// Only ASCII letters fold, so names that differ in the case of an accented letter stay
		// distinct.
		for (char16_t& C : R)
			if (C >= u'A' && C <= u'Z') C = static_cast<char16_t>(C + 32);
		return R;
	}
	static FNameTable& Get()
	{
		static FNameTable* Table = new FNameTable; // never destroyed: names outlive static teardown
		return *Table;
	}
	bool Find(std::u16string_view Plain, EFindName Type, uint32& Out)
	{
		// Held across both lookup and insertion, so two threads cannot add the same name twice.
		std::lock_guard Lock(Mutex);
		const std::u16string Key = Fold(Plain);
		auto It = ByFolded.find(Key);
		if (It != ByFolded.end()) { Out = It->second; return true; }
		if (Type == FNAME_Find) return false;
		Out = static_cast<uint32>(Entries.size());
		Entries.emplace_back(Plain);
		ByFolded.emplace(Key, Out);
		return true;
	}
	// Returns a copy, because a later insertion may move the stored strings once the lock is
	// released.
	std::u16string Plain(uint32 Index)
	{
		std::lock_guard Lock(Mutex);
		return Index < Entries.size() ? Entries[Index] : std::u16string(u"None");
	}
};

// "Name_12" splits into "Name" and 12 (stored 13); a leading zero or a lone "_" does not split.
void SplitNumber(std::u16string_view S, std::u16string_view& Plain, int32& Number)
{
	Plain = S;
	Number = NAME_NO_NUMBER_INTERNAL;
	const SIZE_T Us = S.rfind(u'_');
	if (Us == std::u16string_view::npos || Us + 1 >= S.size()) return;
	const std::u16string_view Digits = S.substr(Us + 1);
	// At most ten digits are read, so V cannot overflow its 64 bits.
	if (Digits.size() > 10 || (Digits.size() > 1 && Digits[0] == u'0')) return;
	int64 V = 0;
	for (char16_t C : Digits)
	{
		if (C < u'0' || C > u'9') return;
		V = V * 10 + (C - u'0');
	}
	// The stored number is one higher, so 2147483646 is the largest that still fits.
	if (V >= INT32_MAX) return;
	Plain = S.substr(0, Us);
	Number = static_cast<int32>(NAME_EXTERNAL_TO_INTERNAL(V));
}
}

FName::FName(const TCHAR* Name, EFindName FindType)
{
	if (!Name || !*Name) return;
	std::u16string_view Plain;
	int32 Num;
	SplitNumber(Name, Plain, Num);
	// "_5" would leave no plain part, so the whole text becomes the name.
	if (Plain.empty()) { Plain = Name; Num = 0; }
	uint32 Found = 0;
	if (FNameTable::Get().Find(Plain, FindType, Found))
	{
		Index = Found;
		Number = Num;
	}
}

FName::FName(const char* Name, EFindName FindType) : FName(*FString(Name), FindType) {}

// The text is not split, and InNumber is the stored form: "Name" with 13 prints as "Name_12".
FName::FName(const TCHAR* Name, int32 InNumber)
{
	if (!Name || !*Name) return;
	FNameTable::Get().Find(Name, FNAME_Add, Index);
	Number = InNumber;
}

FString FName::GetPlainNameString() const { return FString(FNameTable::Get().Plain(Index)); }

FString FName::ToString() const
{
	FString S = GetPlainNameString();
	if (Number != NAME_NO_NUMBER_INTERNAL) S += FString::Printf(u"_%d", NAME_INTERNAL_TO_EXTERNAL(Number));
	return S;
}

bool FName::operator==(const TCHAR* Other) const
{
	// The text form, number included, compared as names compare: ignoring ASCII case.
	if (!Other || !*Other) return IsNone();
	return FCString::Stricmp(*ToString(), Other) == 0;
}

int32 FName::Compare(FName Other) const
{
	if (Index != Other.Index)
	{
		const int32 C = FCString::Stricmp(*GetPlainNameString(), *Other.GetPlainNameString());
		if (C != 0) return C;
	}
	// Numbers order by value, so "Item_2" sorts before "Item_10".
	return Number - Other.Number;
}

bool FName::LexicalLess(FName Other) const { return Compare(Other) < 0; }
