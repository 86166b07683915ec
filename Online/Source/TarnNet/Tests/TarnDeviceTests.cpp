/*
 * Pins down how a machine's fingerprint is computed and how the server's registry stores, bans and
 * finds devices by it. The evidence test fixes every input with FScopedMachine and a test clock,
 * then compares against digests worked out beforehand. The registry tests build an FRegistry,
 * which empties its own folder, switches the world to a dedicated server and loads from that
 * folder. Log checks read the Device category by date, so each test that looks at the log runs on
 * a day of its own.
 */
#include "TarnDeviceFingerprintLibrary.h"
#include "TarnDeviceRegistrySubsystem.h"
#include "TarnStoreFiles.h"
#include "TarnTestProject.h"
#include "TarnWorldFixture.h"

#include "Engine/Engine.h"
#include "HAL/PlatformMisc.h"
#include "Internationalization/Culture.h"
#include "Internationalization/Internationalization.h"
#include "Misc/TestClock.h"
#include "TarnSha256.h"
#include "TarnUnixTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace
{
std::string U8Device(const FString& S) { return S.ToUTF8(); }

// SHA-256 of "001122334455" and of the hardware text of that adapter, made with sha256sum.
const std::string MacDigest = "a9b2ad6f4919c2ddcc2e04825227372ce079c0fe392d636d293d9f048a2c7926";
const std::string HardwareKey = "d412a8d5df75bb085daf2e231774b9856282ef6e52faec0db5411c93b5d55818";
// The third candidate the evidence test expects, after the hardware key and the composite key.
const std::string MacSourceKey = "9ffc48e3bfe6cffb9f675e1b0df15364568d18a28f155551ae09be04fafc4868";

// Counts lines, not occurrences, so comparing with 1u shows that an event was logged once and not
// repeated.
size_t CountDevice(const std::vector<std::string>& Lines, const std::string& Needle)
{
	return static_cast<size_t>(std::count_if(Lines.begin(), Lines.end(), [&](const std::string& L) { return L.find(Needle) != std::string::npos; }));
}

// Fixes the adapter, login id, culture and engine that the evidence is computed from. All of these
// are process-wide, so the destructor puts them back. It clears the platform overrides rather than
// restoring earlier ones, so two of these must not be nested.
struct FScopedMachine
{
	FScopedMachine()
	{
		FPlatformMisc::FTestOverrides O;
		// These six bytes written as hex are the text "001122334455" that MacDigest was made from.
		// Changing them means new digests above.
		O.MacAddress = TArray<uint8>({0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
		O.LoginId = FString(TEXT("00000000000000000000000000000000"));
		FPlatformMisc::SetTestOverrides(O);
		OldCulture = FInternationalization::Get().GetCurrentCulture()->GetName();
		FInternationalization::Get().SetCurrentCulture(TEXT("zh-Hans"));
		OldEngine = GEngine;
		Engine = NewObject<UEngine>();
		// Rooted because a raw pointer in a plain struct does not keep a UObject from garbage
		// collection.
		Engine->AddToRoot();
		GEngine = Engine;
	}
	~FScopedMachine()
	{
		// GEngine goes back first, so it does not point at an engine that has lost its root.
		GEngine = OldEngine;
		Engine->RemoveFromRoot();
		FInternationalization::Get().SetCurrentCulture(OldCulture);
		FPlatformMisc::ClearTestOverrides();
	}
	FString OldCulture;
	UEngine* OldEngine = nullptr;
	UEngine* Engine = nullptr;
};

// A server's registry whose file lives in a folder of the test's own.
struct FRegistry
{
	// Starts from an empty folder, so a devices file from an earlier run cannot leak in. The two
	// registries of one test need different names, or the second would delete the first one's
	// file.
	explicit FRegistry(const std::string& Name) : Dir(TarnSharedTestProject() / ("Devices/" + Name))
	{
		std::filesystem::remove_all(Dir);
		std::filesystem::create_directories(Dir);
		Fixture.World->SetNetMode(NM_DedicatedServer);
		Registry = UTarnDeviceRegistrySubsystem::GetForGameInstance(Fixture.GameInstance);
		// The path must be set before LoadDevices, which reads from it.
		Registry->DevicesFilePath = FString::FromUTF8(Dir + "/Devices.json");
		Registry->LoadDevices();
	}
	FTarnWorldFixture Fixture;
	std::string Dir;
	UTarnDeviceRegistrySubsystem* Registry = nullptr;
};

// The same number gives the same well-formed key, so tests can name devices as 0, 1, 2 and compare
// them later.
FString Key(int I) { return TarnSha256Hex(FString::Printf(TEXT("key %d"), I)); }
}

TEST(TarnDevices, EvidenceHashesTheAdapterWithAndWithoutTheEnvironment)
{
	FScopedMachine Machine;
	// The eight-hour offset appears in the composite text in minutes: 8 * 60 gives "+480".
	UE::Test::FTestClock Clock(FDateTime(2026, 6, 1, 9, 0, 0), FTimespan::FromHours(8));
	const FTarnDeviceEvidence Evidence = UTarnDeviceFingerprintLibrary::GenerateEvidence();
	EXPECT_FALSE(Evidence.bWeak);
	EXPECT_EQ(Evidence.Version, 1);
	EXPECT_EQ(U8Device(Evidence.Platform), "Linux");
	EXPECT_EQ(U8Device(Evidence.HardwareKey), HardwareKey);
	// Each value is preceded by its length: "linux" is 5, "1920x1080" is 9, "zh-hans" is 7 and
	// "+480" is 4. The hardware part comes first and the environment after it, with platform and
	// language in lower case.
	EXPECT_EQ(U8Device(Evidence.CompositeKey),
		U8Device(TarnSha256Hex(FString::FromUTF8("TRNDEV/1|H|mac=64:" + MacDigest + "|E|platform=5:linux|res=9:1920x1080|lang=7:zh-hans|tz=4:+480"))));
	EXPECT_EQ(Evidence.Candidates, (TArray<FString>{Evidence.HardwareKey, Evidence.CompositeKey, FString::FromUTF8(MacSourceKey)}));

	// Off the game thread: the same hardware key, another composite key.
	FTarnDeviceEvidence Worker;
	// Joined at once, so Worker is completely written before it is read.
	std::thread([&]() { Worker = UTarnDeviceFingerprintLibrary::GenerateEvidence(); }).join();
	EXPECT_EQ(Worker.HardwareKey, Evidence.HardwareKey);
	EXPECT_NE(Worker.CompositeKey, Evidence.CompositeKey);

	EXPECT_TRUE(UTarnDeviceFingerprintLibrary::IsFingerprintValid(Evidence.HardwareKey.ToUpper()));
	// Validation accepts upper case but no surrounding space, while NormalizeFingerprint trims and
	// lowers. Text from outside therefore has to be normalized before it is validated.
	EXPECT_FALSE(UTarnDeviceFingerprintLibrary::IsFingerprintValid(Evidence.HardwareKey.ToUpper() + TEXT(" ")));
	EXPECT_EQ(UTarnDeviceFingerprintLibrary::NormalizeFingerprint(TEXT(" ") + Evidence.HardwareKey.ToUpper() + TEXT(" ")), Evidence.HardwareKey);
}

TEST(TarnDevices, WeakEvidenceCannotBeRegistered)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 6, 2, 9, 0, 0));
	FPlatformMisc::FTestOverrides O;
	O.MacAddress = TArray<uint8>();
	O.LoginId = FString(TEXT("00000000000000000000000000000000"));
	FPlatformMisc::SetTestOverrides(O);
	const FTarnDeviceEvidence Evidence = UTarnDeviceFingerprintLibrary::GenerateEvidence();
	// The evidence is already held by value, so the overrides can go before the registry is built.
	FPlatformMisc::ClearTestOverrides();
	EXPECT_TRUE(Evidence.bWeak);
	EXPECT_TRUE(Evidence.HardwareKey.IsEmpty());
	EXPECT_EQ(Evidence.Candidates.Num(), 0);
	FRegistry R("Weak");
	const FGuid Player(1, 2, 3, 4);
	FString Error;
	EXPECT_FALSE(R.Registry->RegisterDevice(Player, Evidence, TEXT("127.0.0.1:5000"), Error));
	EXPECT_EQ(U8Device(Error), "invalid_hardware_key");
	EXPECT_EQ(CountDevice(TarnEventLines("Device", "2026.06.02"), "[Device] event=RegisterFailed reason=invalid_hardware_key player=" + U8Device(Player.ToString())), 1u);
}

TEST(TarnDevices, RegistrationKeepsTheNewestCandidatesAccountsAndAddresses)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 6, 3, 9, 0, 0));
	FRegistry R("Register");
	// The AB in the id makes letter case visible: the account is stored in lower-case digits.
	const FGuid Player(0xAB, 0, 0, 1);
	FTarnDeviceEvidence Evidence;
	// Padded and in upper case, to show that the registry normalizes the key before it stores the
	// record under it.
	Evidence.HardwareKey = TEXT(" ") + Key(0).ToUpper() + TEXT(" ");
	Evidence.CompositeKey = Key(100);
	Evidence.Platform = TEXT("Linux");
	// Nine valid candidates against a limit of eight. The malformed one added after them must be
	// dropped without pushing out a valid one.
	for (int I = 1; I <= 9; ++I) Evidence.Candidates.Add(Key(I));
	Evidence.Candidates.Add(TEXT("not a key"));
	FString Error;
	ASSERT_TRUE(R.Registry->RegisterDevice(Player, Evidence, TEXT("127.0.0.1:1"), Error)) << U8Device(Error);
	// Four more accounts on the same hardware key, each with its own address. They bring no
	// candidates, and the candidates stored by the first registration must survive that.
	for (int I = 2; I <= 5; ++I)
	{
		FTarnDeviceEvidence Again = Evidence;
		Again.Candidates = {};
		ASSERT_TRUE(R.Registry->RegisterDevice(FGuid(0xAB, 0, 0, I), Again, FString::Printf(TEXT("127.0.0.1:%d"), I), Error));
	}
	const FTarnDeviceRecord* Record = R.Registry->FindDevice(Key(0).ToUpper());
	ASSERT_NE(Record, nullptr);
	EXPECT_EQ(Record->Key, Key(0));
	EXPECT_EQ(Record->CompositeKey, Key(100));
	// The ninth candidate pushed out the first; the fifth address the first address.
	ASSERT_EQ(Record->Candidates.Num(), 8);
	EXPECT_EQ(Record->Candidates[0], Key(2));
	EXPECT_EQ(Record->Candidates[7], Key(9));
	EXPECT_EQ(Record->LastIps, (TArray<FString>{TEXT("127.0.0.1:2"), TEXT("127.0.0.1:3"), TEXT("127.0.0.1:4"), TEXT("127.0.0.1:5")}));
	// Accounts are not cut to four as the addresses are: all five stay, oldest first.
	ASSERT_EQ(Record->Accounts.Num(), 5);
	EXPECT_EQ(Record->Accounts[0], Player.ToString(EGuidFormats::DigitsLower));
	// Exact equality holds because the test clock stands still between registration and check.
	EXPECT_EQ(Record->FirstSeen, TarnNowUnixSeconds());

	FString Latest;
	EXPECT_TRUE(R.Registry->FindLatestDeviceKeyForAccount(Player, Latest));
	EXPECT_EQ(Latest, Key(0));
	EXPECT_FALSE(R.Registry->FindLatestDeviceKeyForAccount(FGuid(9, 9, 9, 9), Latest));

	// What was saved reads back the same.
	FRegistry Reader("RegisterRead");
	// Pointed at the first registry's file only after construction, since the constructor empties
	// the folder it is given.
	Reader.Registry->DevicesFilePath = R.Registry->DevicesFilePath;
	ASSERT_TRUE(Reader.Registry->LoadDevices());
	ASSERT_NE(Reader.Registry->FindDevice(Key(0)), nullptr);
	EXPECT_EQ(Reader.Registry->FindDevice(Key(0))->Candidates, Record->Candidates);
	EXPECT_EQ(CountDevice(TarnEventLines("Device", "2026.06.03"), "[Device] event=Registered player=" + U8Device(Player.ToString()) + " key=" + U8Device(Key(0)) + " weak=0 saved=1"), 1u);
}

TEST(TarnDevices, BansRunForTheirMinutesAndAnUnknownUnbanIsQuiet)
{
	UE::Test::FTestClock Clock(FDateTime(2026, 6, 4, 9, 0, 0));
	FRegistry R("Bans");
	FString Error;
	// A device can be banned before it was ever seen; banned devices still register.
	ASSERT_TRUE(R.Registry->BanDevice(Key(1), 90, TEXT("ops"), TEXT("cheat"), Error));
	// This pointer is used before the next change only; later checks look the device up again.
	const FTarnDeviceRecord* Record = R.Registry->FindDevice(Key(1));
	ASSERT_NE(Record, nullptr);
	EXPECT_TRUE(Record->bBanned);
	// 90 minutes are 90 * 60 = 5400 seconds from now.
	EXPECT_EQ(Record->BanUntil, TarnNowUnixSeconds() + 5400);
	EXPECT_EQ(Record->BanReason, TEXT("cheat"));
	ASSERT_TRUE(R.Registry->BanDevice(Key(2), 0, TEXT("ops"), TEXT(""), Error));
	// Zero minutes stores 0 as the end, not the current time.
	EXPECT_EQ(R.Registry->FindDevice(Key(2))->BanUntil, 0);
	FTarnDeviceEvidence Evidence;
	Evidence.HardwareKey = Key(1);
	EXPECT_TRUE(R.Registry->RegisterDevice(FGuid(1, 1, 1, 1), Evidence, TEXT(""), Error));
	// Registering a banned device succeeds and leaves its ban in place.
	EXPECT_TRUE(R.Registry->FindDevice(Key(1))->bBanned);

	EXPECT_FALSE(R.Registry->BanDevice(TEXT("short"), 5, TEXT("ops"), TEXT(""), Error));
	EXPECT_EQ(U8Device(Error), "invalid_hardware_key");
	ASSERT_TRUE(R.Registry->UnbanDevice(TEXT(" ") + Key(1).ToUpper(), TEXT("lead"), Error));
	EXPECT_FALSE(R.Registry->FindDevice(Key(1))->bBanned);
	// Lifting a ban replaces the operator with whoever lifted it and clears the reason.
	EXPECT_EQ(R.Registry->FindDevice(Key(1))->BanOperator, TEXT("lead"));
	EXPECT_TRUE(R.Registry->FindDevice(Key(1))->BanReason.IsEmpty());
	EXPECT_FALSE(R.Registry->UnbanDevice(Key(3), TEXT("lead"), Error));
	EXPECT_EQ(U8Device(Error), "not_found");

	const std::vector<std::string> Lines = TarnEventLines("Device", "2026.06.04");
	EXPECT_EQ(CountDevice(Lines, "[Device] event=Banned key=" + U8Device(Key(1)) + " until=" + std::to_string(TarnNowUnixSeconds() + 5400) + " operator=ops saved=1"), 1u);
	EXPECT_EQ(CountDevice(Lines, "[Device] event=BanFailed reason=invalid_hardware_key key=short"), 1u);
	EXPECT_EQ(CountDevice(Lines, "event=Unbanned"), 1u);
	// An unban of an unknown device returns not_found but leaves no trace of the key in the log.
	EXPECT_EQ(CountDevice(Lines, U8Device(Key(3))), 0u);
}

TEST(TarnDevices, ANetworkClientKeepsNoRegistry)
{
	FRegistry R("Client");
	// Switched after the registry was fetched and loaded, so the refusals come from a check made
	// in each call and not from a missing registry.
	R.Fixture.World->SetNetMode(NM_Client);
	FString Error;
	FTarnDeviceEvidence Evidence;
	Evidence.HardwareKey = Key(1);
	EXPECT_FALSE(R.Registry->RegisterDevice(FGuid(1, 1, 1, 1), Evidence, TEXT(""), Error));
	EXPECT_EQ(U8Device(Error), "server_only");
	EXPECT_FALSE(R.Registry->BanDevice(Key(1), 1, TEXT(""), TEXT(""), Error));
	EXPECT_FALSE(R.Registry->UnbanDevice(Key(1), TEXT(""), Error));
	EXPECT_EQ(U8Device(Error), "server_only");
}
