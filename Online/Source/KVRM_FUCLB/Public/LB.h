#pragma once
// Blueprint access to a fingerprint of this device: a SHA-256 digest (64 lower-case hex digits)
// of a text naming the machine by its strongest identity source ("dev", then "mac", then
// "login") and, for the device fingerprint, by its environment (platform, screen resolution,
// language, time zone). The functions store nothing and decide nothing.
//
// Source text: "KVRMFP/1|H|<identity item or ->|E|<environment items or ->", items written
// "name=<length>:value"; the online layer's device evidence uses the same builder.
#include "Kismet/BlueprintFunctionLibrary.h"

#ifndef KVRM_FUCLB_API
#define KVRM_FUCLB_API
#endif

class ULB : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(ULB, UBlueprintFunctionLibrary, KVRM_FUCLB)

public:
	// The identity with the environment; empty when the machine reports no identity source.
	UFUNCTION(GenerateDeviceFingerprint, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure)
	KVRM_FUCLB_API static FString GenerateDeviceFingerprint();
	// The identity alone, so it survives a change of resolution, language or time zone; empty
	// when the machine reports no identity source.
	UFUNCTION(GenerateHardwareFingerprint, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure)
	KVRM_FUCLB_API static FString GenerateHardwareFingerprint();
	// The unhashed source text of the device fingerprint; never empty.
	UFUNCTION(GetFingerprintSourceString, FUNC_Static | FUNC_BlueprintCallable)
	KVRM_FUCLB_API static FString GetFingerprintSourceString();
	// Every digest that may name this device: the hardware and device fingerprints, then one
	// per identity source; each once (ignoring case). Empty without an identity source.
	UFUNCTION(GetFingerprintCandidates, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure)
	KVRM_FUCLB_API static TArray<FString> GetFingerprintCandidates();
	// SHA-256 of the text's UTF-8 bytes, 64 lower-case hex digits.
	UFUNCTION(MakeFingerprint, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "Raw")
	KVRM_FUCLB_API static FString MakeFingerprint(const FString& Raw);
	// Exactly 64 hexadecimal digits, either case.
	UFUNCTION(IsFingerprintValid, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure, "Fingerprint")
	KVRM_FUCLB_API static bool IsFingerprintValid(const FString& Fingerprint);

	// Calls Object's function of that name with no argument values, after emptying the payload
	// of Object's game instance (UKVRM). A name "<key>/<payload>" whose key is empty or "_"
	// stores the payload instead, and no function bears such a name. False for an empty name, a
	// dead object, a missing function (with an on-screen message) or a function that takes
	// parameters, which is not called.
	UFUNCTION(CallFunctionByName, FUNC_Static | FUNC_BlueprintCallable, "Object", "FunctionName")
	KVRM_FUCLB_API static bool CallFunctionByName(UObject* Object, const FString& FunctionName);
	// The game build has no editor.
	UFUNCTION(IsInEditor, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure)
	KVRM_FUCLB_API static bool IsInEditor();
	// A play-in-editor world context holds a world.
	UFUNCTION(IsInPIE, FUNC_Static | FUNC_BlueprintCallable | FUNC_BlueprintPure)
	KVRM_FUCLB_API static bool IsInPIE();
};
