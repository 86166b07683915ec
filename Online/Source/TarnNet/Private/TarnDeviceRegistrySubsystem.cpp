#include "TarnDeviceRegistrySubsystem.h"

#include "Engine/World.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "TarnEventLog.h"
#include "TarnNetLog.h"
#include "TarnStoreFiles.h"
#include "TarnUnixTime.h"

bool TarnIsHexKey64(const FString& Key)
{
	if (Key.Len() != 64) return false;
	for (int32 I = 0; I < Key.Len(); ++I)
	{
		const TCHAR C = Key[I];
		const bool bHex = (C >= TEXT('0') && C <= TEXT('9')) || (C >= TEXT('a') && C <= TEXT('f')) || (C >= TEXT('A') && C <= TEXT('F'));
		if (!bHex) return false;
	}
	return true;
}

void FTarnDeviceRecord::TrimLists(FTarnDeviceRecord& Record)
{
	auto Trim = [](TArray<FString>& List, int32 Max) {
		if (List.Num() > Max) List.RemoveAt(0, List.Num() - Max);
	};
	Trim(Record.Candidates, MaxCandidates);
	Trim(Record.Accounts, MaxAccounts);
	Trim(Record.LastIps, MaxLastIps);
}

void UTarnDeviceRegistrySubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	DevicesFilePath = TarnStoreDir() / TEXT("Devices.json");
	const UWorld* World = GetWorld();
	if (World && World->GetNetMode() == NM_Client) return;
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(DevicesFilePath), /*Tree=*/true);
	LoadDevices();
}

bool UTarnDeviceRegistrySubsystem::LoadDevices()
{
	Devices.Reset();
	AccountDevices.Reset();
	bDevicesFileRefused = false;
	bDevicesOnlyInTemp = false;
	IFileManager& Files = IFileManager::Get();
	FString Path = DevicesFilePath;
	if (!Files.FileExists(*Path))
	{
		// Saves of earlier versions deleted the old file before moving the new one in; a stop
		// between the two left the only copy, whole, under the temporary name. It goes back under
		// the file's name at once: the next save rewrites the temporary file, and a stop during
		// that rewrite would otherwise leave no whole copy at all.
		const FString Temp = DevicesFilePath + TEXT(".tmp");
		FString Text;
		TMap<FString, FTarnDeviceRecord> Recovered;
		if (!Files.FileExists(*Temp) || !FFileHelper::LoadFileToString(Text, *Temp) || !TarnReadDevicesJson(Text, Recovered)) return true;
		Devices = std::move(Recovered);
		if (!Files.Move(*Path, *Temp, /*Replace=*/true, /*EvenIfReadOnly=*/true))
		{
			bDevicesOnlyInTemp = true;
			UE_LOG(LogTarnNet, Warning, TEXT("The device registry was read from %s, which cannot be moved to %s; saves wait until it can."), *Temp, *Path);
		}
	}
	else
	{
		FString Text;
		if (!FFileHelper::LoadFileToString(Text, *Path) || !TarnReadDevicesJson(Text, Devices))
		{
			Devices.Reset();
			bDevicesFileRefused = true;
			UE_LOG(LogTarnNet, Warning, TEXT("The device file %s cannot be read; the registry starts empty and the file is kept as %s.refused at the next save."),
				*Path, *Path);
			return false;
		}
	}
	for (const auto& Pair : Devices)
	{
		for (const FString& Account : Pair.Value.Accounts)
		{
			TArray<FString>& Keys = AccountDevices.FindOrAdd(Account);
			if (!Keys.ContainsByPredicate([&Pair](const FString& K) { return K.Equals(Pair.Key, ESearchCase::IgnoreCase); })) Keys.Add(Pair.Key);
		}
	}
	return true;
}

bool UTarnDeviceRegistrySubsystem::SaveDevices(FString& OutError)
{
	OutError.Empty();
	// Writing the temporary file would truncate the only whole copy of the store.
	if (bDevicesOnlyInTemp)
	{
		if (!IFileManager::Get().Move(*DevicesFilePath, *(DevicesFilePath + TEXT(".tmp")), /*Replace=*/true, /*EvenIfReadOnly=*/true))
		{
			OutError = TEXT("move_failed");
			return false;
		}
		bDevicesOnlyInTemp = false;
	}
	if (bDevicesFileRefused)
	{
		IFileManager& Files = IFileManager::Get();
		if (Files.FileExists(*DevicesFilePath) &&
			!Files.Move(*(DevicesFilePath + TEXT(".refused")), *DevicesFilePath, /*Replace=*/true, /*EvenIfReadOnly=*/true))
		{
			OutError = TEXT("save_failed");
			return false;
		}
		bDevicesFileRefused = false;
	}
	switch (TarnSaveDevicesFile(DevicesFilePath, Devices))
	{
	case ETarnStoreWrite::TempFailed:
		OutError = TEXT("save_failed");
		return false;
	case ETarnStoreWrite::MoveFailed:
		OutError = TEXT("move_failed");
		return false;
	case ETarnStoreWrite::Written:
		break;
	}
	bDevicesDirty = false;
	return true;
}

bool UTarnDeviceRegistrySubsystem::ShouldSaveDevicesAtShutdown() const
{
	const UWorld* World = GetWorld();
	return bDevicesDirty && !(World && World->GetNetMode() == NM_Client);
}

namespace
{
const TCHAR* const DeviceCategory = TEXT("Device");

void LogDevice(const FString& Line) { TarnLogEvent(DeviceCategory, Line); }

FString KeyOf(const FString& Key) { return Key.TrimStartAndEnd().ToLower(); }

void AppendOnce(TArray<FString>& List, const FString& Value, int32 Max)
{
	if (!List.ContainsByPredicate([&Value](const FString& V) { return V.Equals(Value, ESearchCase::IgnoreCase); })) List.Add(Value);
	if (List.Num() > Max) List.RemoveAt(0, List.Num() - Max);
}
}

bool UTarnDeviceRegistrySubsystem::IsNetClient() const
{
	const UWorld* World = GetWorld();
	return World && World->GetNetMode() == NM_Client;
}

FTarnDeviceRecord& UTarnDeviceRegistrySubsystem::FindOrAddDevice(const FString& Key, int64 Now)
{
	FTarnDeviceRecord& Record = Devices.FindOrAdd(Key);
	if (Record.Key.IsEmpty())
	{
		Record.Key = Key;
		Record.FirstSeen = Now;
	}
	return Record;
}

bool UTarnDeviceRegistrySubsystem::RegisterDevice(FGuid PlayerId, const FTarnDeviceEvidence& Evidence, const FString& Ip, FString& OutError)
{
	OutError.Empty();
	const FString PlayerText = PlayerId.ToString(EGuidFormats::Digits);
	if (IsNetClient())
	{
		OutError = TEXT("server_only");
		LogDevice(FString::Printf(TEXT("[%s] event=%s reason=%s"), DeviceCategory, TEXT("RegisterFailed"), *OutError));
		return false;
	}
	const FString Key = KeyOf(Evidence.HardwareKey);
	if (!TarnIsHexKey64(Key))
	{
		OutError = TEXT("invalid_hardware_key");
		LogDevice(FString::Printf(TEXT("[%s] event=%s reason=%s player=%s"), DeviceCategory, TEXT("RegisterFailed"), *OutError, *PlayerText));
		return false;
	}
	const int64 Now = TarnNowUnixSeconds();
	FTarnDeviceRecord& Record = FindOrAddDevice(Key, Now);
	Record.LastSeen = Now;
	Record.Version = Evidence.Version;
	Record.bWeak = Evidence.bWeak;
	Record.Platform = Evidence.Platform;
	if (TarnIsHexKey64(Evidence.CompositeKey.TrimStartAndEnd())) Record.CompositeKey = KeyOf(Evidence.CompositeKey);
	for (const FString& Candidate : Evidence.Candidates)
	{
		const FString Clean = KeyOf(Candidate);
		if (TarnIsHexKey64(Clean) && !Record.Candidates.Contains(Clean)) Record.Candidates.Add(Clean);
	}
	if (Record.Candidates.Num() > FTarnDeviceRecord::MaxCandidates) Record.Candidates.RemoveAt(0, Record.Candidates.Num() - FTarnDeviceRecord::MaxCandidates);
	if (PlayerId.IsValid())
	{
		const FString Account = PlayerId.ToString(EGuidFormats::DigitsLower);
		AppendOnce(Record.Accounts, Account, FTarnDeviceRecord::MaxAccounts);
		TArray<FString>& Keys = AccountDevices.FindOrAdd(Account);
		if (!Keys.Contains(Key)) Keys.Add(Key);
	}
	if (!Ip.IsEmpty()) AppendOnce(Record.LastIps, Ip, FTarnDeviceRecord::MaxLastIps);
	bDevicesDirty = true;
	const bool bSaved = SaveDevices(OutError);
	LogDevice(FString::Printf(TEXT("[%s] event=%s player=%s key=%s weak=%d saved=%d"), DeviceCategory, TEXT("Registered"), *PlayerText, *Key,
		Evidence.bWeak ? 1 : 0, bSaved ? 1 : 0));
	return bSaved;
}

bool UTarnDeviceRegistrySubsystem::BanDevice(const FString& Key, int32 DurationMinutes, const FString& Operator, const FString& Reason, FString& OutError)
{
	OutError.Empty();
	if (IsNetClient())
	{
		OutError = TEXT("server_only");
		LogDevice(FString::Printf(TEXT("[%s] event=%s reason=%s"), DeviceCategory, TEXT("BanFailed"), *OutError));
		return false;
	}
	const FString Clean = KeyOf(Key);
	if (!TarnIsHexKey64(Clean))
	{
		OutError = TEXT("invalid_hardware_key");
		LogDevice(FString::Printf(TEXT("[%s] event=%s reason=%s key=%s"), DeviceCategory, TEXT("BanFailed"), *OutError, *Key));
		return false;
	}
	const int64 Now = TarnNowUnixSeconds();
	FTarnDeviceRecord& Record = FindOrAddDevice(Clean, Now);
	Record.LastSeen = Now;
	Record.bBanned = true;
	Record.BanReason = Reason;
	Record.BanOperator = Operator;
	Record.BanUntil = DurationMinutes >= 1 ? Now + 60 * static_cast<int64>(DurationMinutes) : 0;
	bDevicesDirty = true;
	const bool bSaved = SaveDevices(OutError);
	LogDevice(FString::Printf(TEXT("[%s] event=%s key=%s until=%lld operator=%s saved=%d"), DeviceCategory, TEXT("Banned"), *Clean,
		static_cast<long long>(Record.BanUntil), *Operator, bSaved ? 1 : 0));
	return bSaved;
}

bool UTarnDeviceRegistrySubsystem::UnbanDevice(const FString& Key, const FString& Operator, FString& OutError)
{
	OutError.Empty();
	if (IsNetClient())
	{
		OutError = TEXT("server_only");
		LogDevice(FString::Printf(TEXT("[%s] event=%s reason=%s"), DeviceCategory, TEXT("UnbanFailed"), *OutError));
		return false;
	}
	FTarnDeviceRecord* Record = FindDevice(Key);
	if (!Record)
	{
		OutError = TEXT("not_found");
		return false;
	}
	Record->bBanned = false;
	Record->BanReason.Empty();
	Record->BanOperator = Operator;
	Record->BanUntil = 0;
	bDevicesDirty = true;
	const bool bSaved = SaveDevices(OutError);
	LogDevice(FString::Printf(TEXT("[%s] event=%s key=%s operator=%s saved=%d"), DeviceCategory, TEXT("Unbanned"), *Key, *Operator, bSaved ? 1 : 0));
	return bSaved;
}

FTarnDeviceRecord* UTarnDeviceRegistrySubsystem::FindDevice(const FString& Key) { return Devices.Find(KeyOf(Key)); }

bool UTarnDeviceRegistrySubsystem::FindLatestDeviceKeyForAccount(const FGuid& PlayerId, FString& OutKey) const
{
	const TArray<FString>* Keys = AccountDevices.Find(PlayerId.ToString(EGuidFormats::DigitsLower));
	if (!Keys || Keys->Num() == 0) return false;
	OutKey = Keys->Last();
	return true;
}

TArray<FTarnDeviceRecord> UTarnDeviceRegistrySubsystem::ListDevices(bool bBannedOnly) const
{
	TArray<FTarnDeviceRecord> Out;
	for (const TPair<FString, FTarnDeviceRecord>& Entry : Devices)
	{
		if (!bBannedOnly || Entry.Value.bBanned) Out.Add(Entry.Value);
	}
	return Out;
}
