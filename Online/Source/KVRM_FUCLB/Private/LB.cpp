#include "LB.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "KVRM.h"
#include "UObject/UnrealType.h"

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

namespace
{
UKVRM* PayloadHolder(const UObject* Object)
{
	const UWorld* World = GEngine ? GEngine->GetWorldFromContextObject(Object) : (Object ? Object->GetWorld() : nullptr);
	return World ? UGameInstance::GetSubsystem<UKVRM>(World->GetGameInstance()) : nullptr;
}

bool TakesArguments(const UFunction* Function)
{
	for (TFieldIterator<FProperty> It(Function); It; ++It)
	{
		if (It->HasAnyPropertyFlags(CPF_Parm) && !It->HasAnyPropertyFlags(CPF_ReturnParm)) return true;
	}
	return false;
}
}

UKVRM::~UKVRM() = default;

bool ULB::CallFunctionByName(UObject* Object, const FString& FunctionName)
{
	if (FunctionName.IsEmpty()) return false;
	UKVRM* Holder = PayloadHolder(Object);
	if (!IsValid(Object) || Object->IsUnreachable()) return false;
	if (Holder)
	{
		int32 Slash = INDEX_NONE;
		if (!FunctionName.FindChar(TEXT('/'), Slash)) Holder->FucPayload.Reset();
		else
		{
			const FString Key = FunctionName.Left(Slash);
			Holder->FucPayload = (Key.IsEmpty() || Key.Equals(TEXT("_"), ESearchCase::IgnoreCase)) ? FunctionName.Mid(Slash + 1) : FString();
		}
	}
	// Looked up, never added: names carrying a payload differ on every call, and the name table
	// keeps every name it is given for the life of the process.
	const FName Name(*FunctionName, FNAME_Find);
	UFunction* Function = Name.IsNone() ? nullptr : Object->FindFunction(Name);
	if (!Function)
	{
		if (GEngine) GEngine->AddOnScreenDebugMessage(static_cast<uint64>(-1), 3.f, FColor::Red, FString::Printf(TEXT("函数不存在: %s"), *FunctionName));
		return false;
	}
	// No argument values exist to pass; running the function on an empty block would read garbage.
	if (TakesArguments(Function)) return false;
	if (Function->ParmsSize == 0)
	{
		Object->ProcessEvent(Function, nullptr);
		return true;
	}
	// Room for a return value, which nobody reads.
	TArray<uint8> Block;
	Block.SetNumZeroed(Function->ParmsSize);
	void* Parms = Block.GetData();
	for (TFieldIterator<FProperty> It(Function); It; ++It) It->InitializeValue_InContainer(Parms);
	Object->ProcessEvent(Function, Parms);
	for (TFieldIterator<FProperty> It(Function); It; ++It) It->DestroyValue_InContainer(Parms);
	return true;
}

bool ULB::IsInEditor() { return false; }

bool ULB::IsInPIE()
{
	if (!GEngine) return false;
	for (const FWorldContext* Context : GEngine->GetWorldContexts())
	{
		if (Context && Context->WorldType == EWorldType::PIE && Context->World()) return true;
	}
	return false;
}
