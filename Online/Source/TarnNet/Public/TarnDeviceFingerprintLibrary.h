#pragma once
// How a machine describes itself: the identifier items of its strongest identity source and of
// its environment, the evidence text made of them, and the SHA-256 keys hashed from it.
//
// The text is "<tag>|H|<identity items>|E|<environment items>", each item "name=<length>:value"
// and "-" for an empty side. The online layer's device evidence uses the tag "TRNDEV/1"; the
// blueprint fingerprint library the tag "KVRMFP/1", from the same builder.
#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "TarnAccountRecords.h"

#ifndef TARNNET_API
#define TARNNET_API
#endif

// What the machine reports, read afresh on every call. Empty identifiers are unavailable.
struct FTarnFingerprintSources
{
	// The platform's device id, trimmed, lower-cased, placeholders cleared.
	FString Dev;
	// SHA-256 hex of the first adapter's hardware address in lower-case hex.
	FString Mac;
	// The machine's login id, trimmed, lower-cased, placeholders (and the zero id) cleared.
	FString Login;
	// "platform", "res" (on the game thread only), "lang", "tz" items, in that order.
	TArray<FString> Environment;

	// The item of the first non-empty of dev, mac and login; empty when there is none.
	TARNNET_API FString PrimaryItem() const;
	// The items of every non-empty identifier, in the order dev, mac, login.
	TARNNET_API TArray<FString> IdentifierItems() const;
};

// "name=<length in characters>:value".
TARNNET_API FString TarnFingerprintItem(const FString& Name, const FString& Value);
// Trimmed and lower-cased; empty when the result is one of the placeholders ("0", the zero
// GUID, "unknown", "n/a" and the like).
TARNNET_API FString TarnNormalizeIdentifier(const FString& Raw);
// "+" or "-" and the absolute offset in minutes, brought to the nearest multiple of 15 (an exact
// half goes up): +05:45 gives "+345", -03:30 "-210", UTC "+0".
TARNNET_API FString TarnTimeZoneOffsetText(const FTimespan& LocalMinusUtc);
TARNNET_API FTarnFingerprintSources TarnReadFingerprintSources();
// "<Tag>|H|<identity items or ->|E|<environment items or ->".
TARNNET_API FString TarnFingerprintText(const FString& Tag, const TArray<FString>& IdentityItems, const TArray<FString>& EnvironmentItems);
// "<Tag>|S|<item>": names one identifier alone.
TARNNET_API FString TarnFingerprintSourceText(const FString& Tag, const FString& Item);
// Exactly 64 hexadecimal digits of either case, nothing trimmed.
TARNNET_API bool TarnIsFingerprintValid(const FString& Fingerprint);

class UTarnDeviceFingerprintLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UTarnDeviceFingerprintLibrary, UBlueprintFunctionLibrary, TarnNet)

public:
	// The evidence of this machine; weak, with no keys, when it has no identifier at all.
	UFUNCTION(GenerateEvidence, FUNC_Static | FUNC_BlueprintCallable)
	TARNNET_API static FTarnDeviceEvidence GenerateEvidence();
	UFUNCTION(IsFingerprintValid, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "Fingerprint")
	TARNNET_API static bool IsFingerprintValid(const FString& Fingerprint);
	// Blanks trimmed at both ends, ASCII letters lower-cased.
	UFUNCTION(NormalizeFingerprint, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "Fingerprint")
	TARNNET_API static FString NormalizeFingerprint(const FString& Fingerprint);
};
