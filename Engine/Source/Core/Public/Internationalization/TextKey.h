#pragma once
// The namespace and key of a localized text. Unlike FString's ==, they compare exactly: "Play"
// and "play" are two texts.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"

#include <utility>

class FTextKey
{
public:
	FTextKey() = default;
	FTextKey(const FString& InStr) : Str(InStr) {}
	FTextKey(FString&& InStr) : Str(std::move(InStr)) {}
	FTextKey(const TCHAR* InStr) : Str(InStr ? InStr : TEXT("")) {}

	const FString& GetString() const { return Str; }
	FString ToString() const { return Str; }
	bool IsEmpty() const { return Str.IsEmpty(); }

	friend bool operator==(const FTextKey& A, const FTextKey& B) { return A.Str.Equals(B.Str, ESearchCase::CaseSensitive); }
	friend bool operator!=(const FTextKey& A, const FTextKey& B) { return !(A == B); }
	friend CORE_API uint32 GetTypeHash(const FTextKey& Key);

private:
	FString Str;
};

// One localized text: its namespace and key.
class FTextId
{
public:
	FTextId() = default;
	FTextId(const FTextKey& InNamespace, const FTextKey& InKey) : Namespace(InNamespace), Key(InKey) {}

	const FTextKey& GetNamespace() const { return Namespace; }
	const FTextKey& GetKey() const { return Key; }

	friend bool operator==(const FTextId& A, const FTextId& B) { return A.Namespace == B.Namespace && A.Key == B.Key; }
	friend bool operator!=(const FTextId& A, const FTextId& B) { return !(A == B); }
	friend CORE_API uint32 GetTypeHash(const FTextId& Id);

private:
	FTextKey Namespace;
	FTextKey Key;
};
