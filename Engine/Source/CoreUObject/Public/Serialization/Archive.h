#pragma once
// FArchive: one interface for writing and reading binary forms. Numbers are little-endian.
// FString (and FName): int32 length counting the terminator - positive for one byte a
// character (every unit below 0x80), negative for UTF-16 units, 0 for empty - then the
// characters and the terminator. FText: a byte (0 plain, 1 with namespace and key), then the
// namespace and key when present, then the source string.
// A reader that runs out of data or meets a malformed length sets the error flag and yields
// zero values; callers check IsError() and keep their data when it is set.
#include "CoreMinimal.h"
#include "Serialization/CustomVersion.h"

#include <type_traits>

class UObject;
struct FSoftObjectPath;
struct FWeakObjectPtr;

class FArchive
{
public:
	FArchive() = default;
	virtual ~FArchive() = default;
	FArchive(const FArchive&) = default;
	FArchive& operator=(const FArchive&) = default;

	// Raw bytes in the archive's direction.
	virtual void Serialize(void* Data, int64 Num) = 0;
	virtual int64 Tell() { return INDEX_NONE; }
	virtual int64 TotalSize() { return INDEX_NONE; }
	virtual void Seek(int64 InPos) { (void)InPos; }
	bool AtEnd() { const int64 Pos = Tell(); return Pos != INDEX_NONE && Pos >= TotalSize(); }
	virtual FString GetArchiveName() const { return TEXT("FArchive"); }

	virtual FArchive& operator<<(FName& Value);
	// An object as its path; loading finds (or loads) it, null when there is none.
	virtual FArchive& operator<<(UObject*& Value);
	virtual FArchive& operator<<(FText& Value);
	virtual FArchive& operator<<(FSoftObjectPath& Value);
	virtual FArchive& operator<<(FWeakObjectPtr& Value);

	bool IsLoading() const { return ArIsLoading; }
	bool IsSaving() const { return ArIsSaving; }
	bool IsPersistent() const { return ArIsPersistent; }
	bool IsError() const { return ArIsError; }
	bool GetError() const { return ArIsError; }
	void SetError() { ArIsError = true; }
	void ClearError() { ArIsError = false; }
	void SetIsLoading(bool b) { ArIsLoading = b; ArIsSaving = !b; }
	void SetIsSaving(bool b) { ArIsSaving = b; ArIsLoading = !b; }
	void SetIsPersistent(bool b) { ArIsPersistent = b; }
	uint32 GetPortFlags() const { return ArPortFlags; }
	void SetPortFlags(uint32 Flags) { ArPortFlags = Flags; }
	bool HasAnyPortFlags(uint32 Flags) const { return (ArPortFlags & Flags) != 0; }
	// Bytes a reader may still deliver (unbounded for writers and unknown sizes).
	int64 RemainingBytes();

	// Custom versions: a saver declares the versions it writes with; a loader is given the
	// versions the data was written with (SetCustomVersions, from wherever the data keeps them).
	void UsingCustomVersion(const FGuid& Key);
	// The version of Key for this archive: the data's when loading, the registered (latest)
	// when saving; -1 when unknown.
	int32 CustomVer(const FGuid& Key) const;
	void SetCustomVersion(const FGuid& Key, int32 Version, FName FriendlyName);
	const FCustomVersionContainer& GetCustomVersions() const { return CustomVersions; }
	void SetCustomVersions(const FCustomVersionContainer& Versions) { CustomVersions = Versions; }

	// Primitive forms.
	friend FArchive& operator<<(FArchive& Ar, int8& V) { Ar.Serialize(&V, 1); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, uint8& V) { Ar.Serialize(&V, 1); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, int16& V) { Ar.Serialize(&V, 2); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, uint16& V) { Ar.Serialize(&V, 2); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, int32& V) { Ar.Serialize(&V, 4); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, uint32& V) { Ar.Serialize(&V, 4); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, int64& V) { Ar.Serialize(&V, 8); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, uint64& V) { Ar.Serialize(&V, 8); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, float& V) { Ar.Serialize(&V, 4); return Ar; }
	friend FArchive& operator<<(FArchive& Ar, double& V) { Ar.Serialize(&V, 8); return Ar; }
	// A bool is four bytes, 0 or 1; anything else read is an error.
	friend FArchive& operator<<(FArchive& Ar, bool& V);
	friend FArchive& operator<<(FArchive& Ar, FString& V);
	friend FArchive& operator<<(FArchive& Ar, FGuid& V) { return Ar << V.A << V.B << V.C << V.D; }
	template <typename T>
	friend FArchive& operator<<(FArchive& Ar, TArray<T>& Array)
	{
		int32 Num = Array.Num();
		Ar << Num;
		if (Ar.IsLoading())
		{
			if (Num < 0 || (Ar.RemainingBytes() >= 0 && Num > Ar.RemainingBytes())) { Ar.SetError(); return Ar; }
			Array.Empty(Num);
			Array.SetNum(Num);
		}
		// Plain numbers are their own little-endian bytes: one call for the lot, the same bytes
		// as item by item. A read that would run short goes item by item, so what arrived
		// before the end is kept as it would be.
		if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
		{
			const int64 Bytes = static_cast<int64>(Array.Num()) * static_cast<int64>(sizeof(T));
			if (!Ar.IsLoading() || (Ar.RemainingBytes() >= 0 && Bytes <= Ar.RemainingBytes()))
			{
				if (Bytes > 0) Ar.Serialize(Array.GetData(), Bytes);
				return Ar;
			}
		}
		for (T& Item : Array)
		{
			Ar << Item;
			if (Ar.IsError()) break;
		}
		return Ar;
	}

protected:
	bool ArIsLoading = false;
	bool ArIsSaving = false;
	bool ArIsPersistent = false;
	bool ArIsError = false;
	uint32 ArPortFlags = 0;
	FCustomVersionContainer CustomVersions;
};
