#include "TarnDeviceFingerprintLibrary.h"

#include "Engine/Engine.h"
#include "GameFramework/GameUserSettings.h"
#include "HAL/PlatformMisc.h"
#include "Internationalization/Culture.h"
#include "Internationalization/Internationalization.h"
#include "Tasks/Task.h"
#include "TarnSha256.h"

namespace
{
const TCHAR* const EvidenceTag = TEXT("TRNDEV/1");

FString AsciiLower(const FString& Text)
{
	FString Out = Text;
	for (int32 I = 0; I < Out.Len(); ++I)
		if (Out[I] >= TEXT('A') && Out[I] <= TEXT('Z')) Out[I] = static_cast<TCHAR>(Out[I] - TEXT('A') + TEXT('a'));
	return Out;
}

FString JoinOrDash(const TArray<FString>& Items)
{
	if (Items.Num() == 0) return TEXT("-");
	FString Out;
	for (const FString& Item : Items)
	{
		if (!Out.IsEmpty()) Out += TEXT("|");
		Out += Item;
	}
	return Out;
}

void AddUnique(TArray<FString>& List, const FString& Key)
{
	if (!Key.IsEmpty() && !List.ContainsByPredicate([&Key](const FString& K) { return K.Equals(Key, ESearchCase::IgnoreCase); })) List.Add(Key);
}
}

FString TarnFingerprintItem(const FString& Name, const FString& Value) { return FString::Printf(TEXT("%s=%d:%s"), *Name, Value.Len(), *Value); }

FString TarnNormalizeIdentifier(const FString& Raw)
{
	const FString Value = Raw.TrimStartAndEnd().ToLower();
	static const TCHAR* const Placeholders[] = {TEXT("0"), TEXT("00000000-0000-0000-0000-000000000000"), TEXT("0000000000000000"), TEXT("unknown"),
		TEXT("invalid"), TEXT("none"), TEXT("null"), TEXT("n/a")};
	for (const TCHAR* Placeholder : Placeholders)
		if (Value.Equals(Placeholder, ESearchCase::CaseSensitive)) return FString();
	return Value;
}

FString TarnTimeZoneOffsetText(const FTimespan& LocalMinusUtc)
{
	const double Minutes = static_cast<double>(LocalMinusUtc.GetTicks()) / static_cast<double>(ETimespan::TicksPerMinute);
	const int64 Rounded = static_cast<int64>(FMath::FloorToDouble(Minutes / 15.0 + 0.5)) * 15;
	return FString::Printf(TEXT("%s%lld"), Rounded >= 0 ? TEXT("+") : TEXT("-"), static_cast<long long>(Rounded >= 0 ? Rounded : -Rounded));
}

FTarnFingerprintSources TarnReadFingerprintSources()
{
	FTarnFingerprintSources Sources;
	Sources.Dev = TarnNormalizeIdentifier(FPlatformMisc::GetDeviceId());
	const TArray<uint8> Mac = FPlatformMisc::GetMacAddress();
	if (Mac.Num() > 0) Sources.Mac = TarnSha256Hex(TarnBytesToLowerHex(Mac.GetData(), Mac.Num()));
	Sources.Login = TarnNormalizeIdentifier(FPlatformMisc::GetLoginId());
	// The login id is a GUID, and the zero GUID is the engine's "none"; shorter runs of zeros are
	// ids like any other unless they are one of the placeholders.
	if (Sources.Login == TEXT("00000000000000000000000000000000")) Sources.Login.Empty();

	Sources.Environment.Add(TarnFingerprintItem(TEXT("platform"), FPlatformMisc::GetPlatformName().TrimStartAndEnd().ToLower()));
	// The user settings belong to the game thread.
	if (IsInGameThread() && GEngine)
	{
		if (const UGameUserSettings* User = GEngine->GetGameUserSettings())
		{
			const FIntPoint Resolution = User->GetScreenResolution();
			if (Resolution.X > 0 && Resolution.Y > 0) Sources.Environment.Add(TarnFingerprintItem(TEXT("res"), FString::Printf(TEXT("%dx%d"), Resolution.X, Resolution.Y)));
		}
	}
	const FString Language = FInternationalization::Get().GetCurrentCulture()->GetName().TrimStartAndEnd().ToLower();
	if (!Language.IsEmpty()) Sources.Environment.Add(TarnFingerprintItem(TEXT("lang"), Language));
	Sources.Environment.Add(TarnFingerprintItem(TEXT("tz"), TarnTimeZoneOffsetText(FDateTime::Now() - FDateTime::UtcNow())));
	return Sources;
}

FString FTarnFingerprintSources::PrimaryItem() const
{
	if (!Dev.IsEmpty()) return TarnFingerprintItem(TEXT("dev"), Dev);
	if (!Mac.IsEmpty()) return TarnFingerprintItem(TEXT("mac"), Mac);
	if (!Login.IsEmpty()) return TarnFingerprintItem(TEXT("login"), Login);
	return FString();
}

TArray<FString> FTarnFingerprintSources::IdentifierItems() const
{
	TArray<FString> Items;
	if (!Dev.IsEmpty()) Items.Add(TarnFingerprintItem(TEXT("dev"), Dev));
	if (!Mac.IsEmpty()) Items.Add(TarnFingerprintItem(TEXT("mac"), Mac));
	if (!Login.IsEmpty()) Items.Add(TarnFingerprintItem(TEXT("login"), Login));
	return Items;
}

FString TarnFingerprintText(const FString& Tag, const TArray<FString>& IdentityItems, const TArray<FString>& EnvironmentItems)
{
	return FString::Printf(TEXT("%s|H|%s|E|%s"), *Tag, *JoinOrDash(IdentityItems), *JoinOrDash(EnvironmentItems));
}

FString TarnFingerprintSourceText(const FString& Tag, const FString& Item) { return Tag + TEXT("|S|") + Item; }

bool TarnIsFingerprintValid(const FString& Fingerprint)
{
	if (Fingerprint.Len() != 64) return false;
	for (const TCHAR C : Fingerprint)
		if (!((C >= TEXT('0') && C <= TEXT('9')) || (C >= TEXT('a') && C <= TEXT('f')) || (C >= TEXT('A') && C <= TEXT('F')))) return false;
	return true;
}

FTarnDeviceEvidence UTarnDeviceFingerprintLibrary::GenerateEvidence()
{
	FTarnDeviceEvidence Evidence;
	Evidence.Platform = FPlatformMisc::GetPlatformName();
	Evidence.Version = 1;
	const FTarnFingerprintSources Sources = TarnReadFingerprintSources();
	const FString Primary = Sources.PrimaryItem();
	if (Primary.IsEmpty())
	{
		Evidence.bWeak = true;
		return Evidence;
	}
	Evidence.HardwareKey = TarnSha256Hex(TarnFingerprintText(EvidenceTag, {Primary}, {}));
	Evidence.CompositeKey = TarnSha256Hex(TarnFingerprintText(EvidenceTag, {Primary}, Sources.Environment));
	AddUnique(Evidence.Candidates, Evidence.HardwareKey);
	AddUnique(Evidence.Candidates, Evidence.CompositeKey);
	for (const FString& Item : Sources.IdentifierItems()) AddUnique(Evidence.Candidates, TarnSha256Hex(TarnFingerprintSourceText(EvidenceTag, Item)));
	return Evidence;
}

bool UTarnDeviceFingerprintLibrary::IsFingerprintValid(const FString& Fingerprint) { return TarnIsFingerprintValid(Fingerprint); }

FString UTarnDeviceFingerprintLibrary::NormalizeFingerprint(const FString& Fingerprint) { return AsciiLower(Fingerprint.TrimStartAndEnd()); }
