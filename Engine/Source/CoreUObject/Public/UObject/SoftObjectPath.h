#pragma once
// FSoftObjectPath: the path of an object that need not be loaded, as a long package path:
// "/Game/Maps/A.A", "/<Plugin>/Font.Font", a
// sub-object after ':' ("/Game/A.A:Sub"). The export form Class'/Game/A.A' is accepted too.
#include "CoreMinimal.h"

class UObject;
class UClass;

struct FSoftObjectPath
{
	FSoftObjectPath() = default;
	FSoftObjectPath(const FString& Path) { SetPath(Path); }
	FSoftObjectPath(const TCHAR* Path) { SetPath(FString(Path)); }
	FSoftObjectPath(std::nullptr_t) {}
	FSoftObjectPath(const UObject* Object);

	void SetPath(const FString& Path);
	void Reset() { PackageName = FName(); AssetName = FName(); SubPathString.Empty(); }
	FString ToString() const;
	// Package and asset, without the sub-object path.
	FString GetAssetPathString() const;
	FString GetLongPackageName() const { return PackageName.ToString(); }
	FName GetLongPackageFName() const { return PackageName; }
	FString GetAssetName() const { return AssetName.ToString(); }
	FName GetAssetFName() const { return AssetName; }
	const FString& GetSubPathString() const { return SubPathString; }
	bool IsNull() const { return PackageName.IsNone(); }
	bool IsValid() const { return !IsNull(); }
	bool IsAsset() const { return !IsNull() && SubPathString.IsEmpty(); }
	bool IsSubobject() const { return !SubPathString.IsEmpty(); }
	// The object when it is in memory and live; never loads.
	UObject* ResolveObject() const;
	// Loads the package when the object is not in memory; null (and no message) on failure.
	UObject* TryLoad() const;

	// Text forms for reflection and configuration: the path (quoted or bare), "None" or nothing
	// for a null path. Import reads one value and leaves Buffer after it.
	bool ExportTextItem(FString& ValueStr, const FSoftObjectPath& DefaultValue, UObject* Parent, int32 PortFlags, UObject* ExportRootScope) const;
	bool ImportTextItem(const TCHAR*& Buffer, int32 PortFlags, UObject* Parent, class FOutputDevice* ErrorText);

	friend bool operator==(const FSoftObjectPath& A, const FSoftObjectPath& B)
	{
		return A.PackageName == B.PackageName && A.AssetName == B.AssetName && A.SubPathString == B.SubPathString;
	}
	friend bool operator!=(const FSoftObjectPath& A, const FSoftObjectPath& B) { return !(A == B); }
	friend uint32 GetTypeHash(const FSoftObjectPath& P)
	{
		return HashCombineFast(HashCombineFast(GetTypeHash(P.PackageName), GetTypeHash(P.AssetName)), static_cast<uint32>(P.SubPathString.Len()));
	}

private:
	FName PackageName;
	FName AssetName;
	FString SubPathString;
};

using FSoftClassPath = FSoftObjectPath;
