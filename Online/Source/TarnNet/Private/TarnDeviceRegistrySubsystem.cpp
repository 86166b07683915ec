#include "TarnDeviceRegistrySubsystem.h"

#include "Engine/World.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "TarnStoreFiles.h"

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
	IFileManager& Files = IFileManager::Get();
	FString Path = DevicesFilePath;
	if (!Files.FileExists(*Path))
	{
		// The save deletes the old file before it moves the new one in; a stop between the two
		// leaves only the new one, whole, under the temporary name.
		const FString Temp = DevicesFilePath + TEXT(".tmp");
		FString Text;
		TMap<FString, FTarnDeviceRecord> Recovered;
		if (!Files.FileExists(*Temp) || !FFileHelper::LoadFileToString(Text, *Temp) || !TarnReadDevicesJson(Text, Recovered)) return true;
		Devices = std::move(Recovered);
	}
	else
	{
		FString Text;
		if (!FFileHelper::LoadFileToString(Text, *Path) || !TarnReadDevicesJson(Text, Devices))
		{
			Devices.Reset();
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
	const FString Text = TarnWriteDevicesJson(Devices);
	const std::string Utf8 = Text.ToUTF8();
	const TArray<uint8> Bytes(reinterpret_cast<const uint8*>(Utf8.data()), static_cast<int32>(Utf8.size()));
	switch (TarnWriteThroughTemp(DevicesFilePath, Bytes, /*bDeleteTargetFirst=*/true))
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
