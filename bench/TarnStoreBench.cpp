// Store writes per second: the device file with 1,000 devices, a player's binary profile of the
// seven built-in blocks and an accounts file of 10,000 accounts, each beside the floor of the
// same bytes written plainly (write the temporary file, fsync, rename), so the cost of building
// the document shows against the file work.
#include "TarnBenchProject.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Serialization/MemoryWriter.h"
#include "TarnAccountSubsystem.h"
#include "TarnDeviceRegistrySubsystem.h"
#include "TarnProfileStores.h"
#include "TarnStoreFiles.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// The folder is created on the first call and removed when statics are destroyed at normal exit,
// so all benchmarks in one run share it.
FTarnBenchProject& Project()
{
	static FTarnBenchProject Instance;
	// Initialised after Instance because it needs its Path, and once only. The plain writers open
	// files directly under these folders, and O_CREAT makes a missing file but not a missing
	// folder.
	static const bool bFolders = std::filesystem::create_directories(Instance.Path + "/Saved/TarnNet/Profiles");
	(void)bFolders;
	return Instance;
}

// Four 64-bit products, each padded to 16 hex digits, give 64 characters. The unsigned products
// wrap on overflow, and the odd multipliers keep different seeds from giving the same text. Seed 0
// starts with 9e3779b97f4a7c15.
FString Hex64(int32 Seed)
{
	return FString::Printf(TEXT("%016llx%016llx%016llx%016llx"), 0x9e3779b97f4a7c15ull * (Seed + 1), 0xbf58476d1ce4e5b9ull * (Seed + 7),
		0x94d049bb133111ebull * (Seed + 3), 0x2545f4914f6cdd1dull * (Seed + 5));
}

// Seeds come from separate ranges so no two values coincide: keys use 0 to 999, composite keys
// 100000 to 100999, and candidates start at 200000.
TMap<FString, FTarnDeviceRecord> MakeDevices()
{
	TMap<FString, FTarnDeviceRecord> Devices;
	for (int32 I = 0; I < 1000; ++I)
	{
		FTarnDeviceRecord D;
		D.Key = Hex64(I);
		D.CompositeKey = Hex64(I + 100000);
		D.Platform = TEXT("Linux");
		// The step of 10 leaves room for three candidates per device: device 1 takes seeds 200010
		// to 200012.
		for (int32 C = 0; C < 3; ++C) D.Candidates.Add(Hex64(I * 10 + C + 200000));
		D.Accounts.Add(FGuid(I, 1, 2, 3).ToString(EGuidFormats::DigitsLower));
		// Dividing by 250 keeps both parts within a byte and each pair unique: device 999 gets 3
		// and 249.
		D.LastIps.Add(FString::Printf(TEXT("10.0.%d.%d"), I / 250, I % 250));
		D.FirstSeen = 1760000000 + I;
		D.LastSeen = 1770000000 + I;
		Devices.Add(D.Key, D);
	}
	return Devices;
}

FTarnProfileData MakeProfile()
{
	FTarnProfileData Profile;
	auto Add = [&Profile](const TCHAR* Id, const UScriptStruct* Type) {
		// The type is known only through its reflection data, so the value lives in raw storage of
		// the reported size. It must be initialised before serialising, destroyed before the
		// storage is released, and released with the same alignment of 16.
		void* Value = ::operator new(static_cast<size_t>(Type->GetPropertiesSize()), std::align_val_t(16));
		Type->InitializeStruct(Value);
		FTarnProfileBlock Block;
		FMemoryWriter Writer(Block.Payload);
		Type->SerializeItem(Writer, Value);
		Type->DestroyStruct(Value);
		::operator delete(Value, std::align_val_t(16));
		Block.Header.BlockId = FName(Id);
		Block.Header.Version = 1;
		// Read only after SerializeItem, since the writer fills Payload and the size is zero
		// before that.
		Block.Header.SizeBytes = Block.Payload.Num();
		Profile.Add(Block.Header.BlockId, Block);
	};
	Add(TEXT("Basic"), FTarnBasicProfile::StaticStruct());
	Add(TEXT("Test"), FTarnTestProfileBlock::StaticStruct());
	Add(TEXT("MatchHistory"), FTarnMatchHistoryProfile::StaticStruct());
	Add(TEXT("Indi"), FTarnIndiProfile::StaticStruct());
	Add(TEXT("Inventory"), FTarnInventoryProfile::StaticStruct());
	Add(TEXT("World"), FTarnWorldProfile::StaticStruct());
	Add(TEXT("Guild"), FTarnGuildProfile::StaticStruct());
	return Profile;
}

TMap<FString, FTarnAccountRecord> MakeAccounts()
{
	TMap<FString, FTarnAccountRecord> Accounts;
	for (int32 I = 0; I < 10000; ++I)
	{
		FTarnAccountRecord R;
		R.User = FString::Printf(TEXT("player%05d"), I);
		R.PasswordHash = Hex64(I).Left(40);
		R.PlayerId = FGuid(I + 1, 2, 3, 4);
		// Creation and last login share the minute offset a year apart, so a login never precedes
		// its account. Account 9999 is created 9,999 minutes in, on 7 January 2025 at 22:39.
		R.CreatedAt = FDateTime(2025, 1, 1) + FTimespan::FromMinutes(I);
		R.LastLoginAt = FDateTime(2026, 1, 1) + FTimespan::FromMinutes(I);
		R.LastIp = TEXT("192.168.1.20");
		FTarnAccountToken Token;
		Token.Value = Hex64(I + 50000);
		Token.IssuedAt = R.LastLoginAt;
		Token.ExpiresAt = FDateTime::MaxValue();
		R.Tokens.Add(Token);
		Accounts.Add(R.User, R);
	}
	return Accounts;
}

// The floor: the same bytes through a temporary file, flushed to disk, renamed into place.
void PlainWrite(const std::string& Path, const TArray<uint8>& Bytes)
{
	// Kept beside the target so that the rename stays within one file system and replaces the old
	// file in one step.
	const std::string Temp = Path + ".tmp";
	const int Fd = open(Temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
	if (Fd < 0) return;
	const ssize_t Written = write(Fd, Bytes.GetData(), static_cast<size_t>(Bytes.Num()));
	// Flushed before the rename, so the final name is not given to contents still waiting to reach
	// the disk.
	fsync(Fd);
	close(Fd);
	// A failed or short write leaves the previous file in place.
	if (Written == Bytes.Num()) std::rename(Temp.c_str(), Path.c_str());
}

TArray<uint8> Utf8(const FString& Text)
{
	const std::string Bytes = Text.ToUTF8();
	// The length is the UTF-8 byte count, which exceeds the character count for non-ASCII text; no
	// terminating zero is included.
	return TArray<uint8>(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()));
}

void BM_SaveDevices1000(benchmark::State& State)
{
	Project();
	UTarnDeviceRegistrySubsystem* Registry = NewObject<UTarnDeviceRegistrySubsystem>();
	// Only a local pointer holds the registry, so rooting it keeps garbage collection from
	// reclaiming it until RemoveFromRoot.
	Registry->AddToRoot();
	Registry->Devices = MakeDevices();
	Registry->DevicesFilePath = TarnStoreDir() / TEXT("Devices.json");
	FString Error;
	for (auto _ : State)
		if (!Registry->SaveDevices(Error)) State.SkipWithError("save failed");
	State.SetItemsProcessed(State.iterations());
	Registry->RemoveFromRoot();
}
BENCHMARK(BM_SaveDevices1000)->UseRealTime();

void BM_PlainWriteDevices1000(benchmark::State& State)
{
	// Built before the loop, so the timing covers file work alone.
	const TArray<uint8> Bytes = Utf8(TarnWriteDevicesJson(MakeDevices()));
	const std::string Path = Project().Path + "/Saved/TarnNet/PlainDevices.json";
	for (auto _ : State) PlainWrite(Path, Bytes);
	State.SetItemsProcessed(State.iterations());
	State.SetBytesProcessed(State.iterations() * Bytes.Num());
}
// Real time is used because a thread waiting in fsync consumes almost no CPU time, which would
// inflate a CPU-based rate.
BENCHMARK(BM_PlainWriteDevices1000)->UseRealTime();

void BM_SaveFileProfile7Blocks(benchmark::State& State)
{
	Project();
	FTarnFileProfileStore Store;
	const FTarnProfileData Profile = MakeProfile();
	const FGuid Player(1, 2, 3, 4);
	for (auto _ : State)
		if (!Store.SaveProfile(Player, Profile)) State.SkipWithError("save failed");
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_SaveFileProfile7Blocks)->UseRealTime();

void BM_PlainWriteProfile7Blocks(benchmark::State& State)
{
	const TArray<uint8> Bytes = TarnSerializeBinaryProfile(MakeProfile());
	// A name of its own, in the folder that Project creates.
	const std::string Path = Project().Path + "/Saved/TarnNet/Profiles/Plain.profile";
	for (auto _ : State) PlainWrite(Path, Bytes);
	State.SetItemsProcessed(State.iterations());
	State.SetBytesProcessed(State.iterations() * Bytes.Num());
}
BENCHMARK(BM_PlainWriteProfile7Blocks)->UseRealTime();

void BM_SaveAccounts10000(benchmark::State& State)
{
	Project();
	const TMap<FString, FTarnAccountRecord> Accounts = MakeAccounts();
	const FString Path = TarnStoreDir() / TEXT("Accounts.json");
	for (auto _ : State)
		if (!TarnSaveAccountsFile(Path, Accounts)) State.SkipWithError("save failed");
	State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_SaveAccounts10000)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PlainWriteAccounts10000(benchmark::State& State)
{
	// Both the JSON text and its encoding are prepared outside the timed loop.
	const TArray<uint8> Bytes = TarnEncodeStoreText(TarnWriteAccountsJson(MakeAccounts()));
	const std::string Path = Project().Path + "/Saved/TarnNet/PlainAccounts.json";
	for (auto _ : State) PlainWrite(Path, Bytes);
	State.SetItemsProcessed(State.iterations());
	State.SetBytesProcessed(State.iterations() * Bytes.Num());
}
BENCHMARK(BM_PlainWriteAccounts10000)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_MAIN();
