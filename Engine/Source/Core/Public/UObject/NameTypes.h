#pragma once
// FName: an interned name. Compares and hashes ignoring case, keeps the spelling it was
// first made with, and carries a number suffix ("Name_3") as part of its identity.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"

enum EName : uint32 { NAME_None = 0 };
enum EFindName { FNAME_Find, FNAME_Add };

// Stored numbers are the suffix plus one, so 0 means "no suffix".
#define NAME_NO_NUMBER_INTERNAL 0
#define NAME_INTERNAL_TO_EXTERNAL(x) ((x) - 1)
#define NAME_EXTERNAL_TO_INTERNAL(x) ((x) + 1)

class FName
{
public:
	FName() = default;
	FName(EName) {}
	FName(const TCHAR* Name, EFindName FindType = FNAME_Add);
	FName(const char* Name, EFindName FindType = FNAME_Add);
	FName(const FString& Name, EFindName FindType = FNAME_Add) : FName(*Name, FindType) {}
	// Number is the internal form (suffix + 1).
	FName(const TCHAR* Name, int32 InNumber);
	FName(FName Other, int32 InNumber) : Index(Other.Index), Number(InNumber) {}

	FString ToString() const;
	void ToString(FString& Out) const { Out = ToString(); }
	void AppendString(FString& Out) const { Out += ToString(); }
	FString GetPlainNameString() const;
	int32 GetNumber() const { return Number; }
	void SetNumber(int32 InNumber) { Number = InNumber; }
	uint32 GetComparisonIndex() const { return Index; }
	bool IsNone() const { return Index == 0 && Number == 0; }
	bool IsValid() const { return true; }

	friend bool operator==(FName A, FName B) { return A.Index == B.Index && A.Number == B.Number; }
	friend bool operator!=(FName A, FName B) { return !(A == B); }
	friend bool operator==(FName A, EName) { return A.IsNone(); }
	bool operator==(const TCHAR* Other) const;
	bool operator!=(const TCHAR* Other) const { return !(*this == Other); }
	// Order of interning; fast but not alphabetical.
	bool FastLess(FName Other) const { return Index != Other.Index ? Index < Other.Index : Number < Other.Number; }
	// Alphabetical, ignoring case, then by number.
	bool LexicalLess(FName Other) const;
	int32 Compare(FName Other) const;
	friend bool operator<(FName A, FName B) { return A.LexicalLess(B); }
	friend uint32 GetTypeHash(FName N) { return N.Index * 0x9E3779B1u + static_cast<uint32>(N.Number); }

private:
	uint32 Index = 0;
	int32 Number = NAME_NO_NUMBER_INTERNAL;
};

inline FString LexToString(FName N) { return N.ToString(); }
