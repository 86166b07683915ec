#include "LB.h"

#include "TarnDeviceFingerprintLibrary.h"
#include "TarnSha256.h"

namespace
{
const TCHAR* const FingerprintTag = TEXT("KVRMFP/1");

TArray<FString> Identity(const FString& Primary) { return Primary.IsEmpty() ? TArray<FString>() : TArray<FString>{Primary}; }

void AddUnique(TArray<FString>& List, const FString& Digest)
{
	if (!Digest.IsEmpty() && !List.ContainsByPredicate([&Digest](const FString& D) { return D.Equals(Digest, ESearchCase::IgnoreCase); })) List.Add(Digest);
}
}

FString ULB::MakeFingerprint(const FString& Raw) { return TarnSha256Hex(Raw); }

bool ULB::IsFingerprintValid(const FString& Fingerprint) { return TarnIsFingerprintValid(Fingerprint); }

FString ULB::GenerateDeviceFingerprint()
{
	const FTarnFingerprintSources Sources = TarnReadFingerprintSources();
	const FString Primary = Sources.PrimaryItem();
	return Primary.IsEmpty() ? FString() : MakeFingerprint(TarnFingerprintText(FingerprintTag, {Primary}, Sources.Environment));
}

FString ULB::GenerateHardwareFingerprint()
{
	const FString Primary = TarnReadFingerprintSources().PrimaryItem();
	return Primary.IsEmpty() ? FString() : MakeFingerprint(TarnFingerprintText(FingerprintTag, {Primary}, {}));
}

FString ULB::GetFingerprintSourceString()
{
	const FTarnFingerprintSources Sources = TarnReadFingerprintSources();
	return TarnFingerprintText(FingerprintTag, Identity(Sources.PrimaryItem()), Sources.Environment);
}

TArray<FString> ULB::GetFingerprintCandidates()
{
	// One reading of the machine serves every candidate, so they agree with each other.
	const FTarnFingerprintSources Sources = TarnReadFingerprintSources();
	const FString Primary = Sources.PrimaryItem();
	TArray<FString> Candidates;
	if (!Primary.IsEmpty())
	{
		AddUnique(Candidates, MakeFingerprint(TarnFingerprintText(FingerprintTag, {Primary}, {})));
		AddUnique(Candidates, MakeFingerprint(TarnFingerprintText(FingerprintTag, {Primary}, Sources.Environment)));
	}
	for (const FString& Item : Sources.IdentifierItems()) AddUnique(Candidates, MakeFingerprint(TarnFingerprintSourceText(FingerprintTag, Item)));
	return Candidates;
}
