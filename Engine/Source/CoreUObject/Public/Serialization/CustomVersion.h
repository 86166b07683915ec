#pragma once
// Custom versions: a GUID-keyed version number a system registers at static initialisation
// and writes its data with, so readers can migrate older data.
#include "CoreMinimal.h"

class FArchive;

struct FCustomVersion
{
	FGuid Key;
	int32 Version = 0;
	FName FriendlyName;
	friend bool operator==(const FCustomVersion& A, const FCustomVersion& B) { return A.Key == B.Key && A.Version == B.Version; }
};

class FCustomVersionContainer
{
public:
	const FCustomVersion* GetVersion(const FGuid& Key) const;
	void SetVersion(const FGuid& Key, int32 Version, FName FriendlyName);
	const TArray<FCustomVersion>& GetAllVersions() const { return Versions; }
	void Empty() { Versions.Empty(); }
	// int32 count, then each key (four uint32) and version, sorted by key so the bytes are stable.
	void Serialize(FArchive& Ar);
	// The versions registered in this process (the latest of each).
	static const FCustomVersionContainer& GetRegistered();

private:
	friend struct FCustomVersionRegistration;
	TArray<FCustomVersion> Versions;
};

// Registers a custom version for the life of the program (a static object).
struct FCustomVersionRegistration
{
	FCustomVersionRegistration(FGuid InKey, int32 Version, const TCHAR* FriendlyName);
	FCustomVersionRegistration(const FCustomVersionRegistration&) = delete;
	FCustomVersionRegistration& operator=(const FCustomVersionRegistration&) = delete;
};
