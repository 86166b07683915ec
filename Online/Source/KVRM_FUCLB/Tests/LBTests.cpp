#include "LB.h"

#include "Engine/Engine.h"
#include "HAL/PlatformMisc.h"
#include "Internationalization/Culture.h"
#include "Internationalization/Internationalization.h"
#include "Misc/TestClock.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
std::string U8(const FString& S) { return S.ToUTF8(); }

// SHA-256 of "001122334455", made with sha256sum.
const std::string MacDigest = "a9b2ad6f4919c2ddcc2e04825227372ce079c0fe392d636d293d9f048a2c7926";

// A machine of known facts: adapter 00:11:22:33:44:55, a zero login id, 1920x1080, zh-Hans,
// UTC+8 unless a test says otherwise.
struct FMachine
{
	explicit FMachine(FTimespan LocalOffset = FTimespan::FromHours(8)) : Clock(FDateTime(2026, 5, 1, 12, 0, 0), LocalOffset)
	{
		Overrides.MacAddress = TArray<uint8>({0x00, 0x11, 0x22, 0x33, 0x44, 0x55});
		Overrides.LoginId = FString(TEXT("00000000000000000000000000000000"));
		Apply();
		OldCulture = FInternationalization::Get().GetCurrentCulture()->GetName();
		EXPECT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("zh-Hans")));
		OldEngine = GEngine;
		Engine = NewObject<UEngine>();
		Engine->AddToRoot();
		GEngine = Engine;
	}
	~FMachine()
	{
		GEngine = OldEngine;
		Engine->RemoveFromRoot();
		FInternationalization::Get().SetCurrentCulture(OldCulture);
		FPlatformMisc::ClearTestOverrides();
	}
	void Apply() { FPlatformMisc::SetTestOverrides(Overrides); }

	UE::Test::FTestClock Clock;
	FPlatformMisc::FTestOverrides Overrides;
	FString OldCulture;
	UEngine* OldEngine = nullptr;
	UEngine* Engine = nullptr;
};
}

TEST(KVRMFingerprint, TheSourceTextNamesTheAdapterAndTheEnvironment)
{
	FMachine Machine;
	const std::string Source = "KVRMFP/1|H|mac=64:" + MacDigest + "|E|platform=5:linux|res=9:1920x1080|lang=7:zh-hans|tz=4:+480";
	EXPECT_EQ(U8(ULB::GetFingerprintSourceString()), Source);
	// Digests made with sha256sum of the two texts.
	EXPECT_EQ(U8(ULB::GenerateDeviceFingerprint()), "d0a502f61b1ed38e133681538221782e88cbb01a2b46a320e768e6dd1516067a");
	EXPECT_EQ(U8(ULB::GenerateHardwareFingerprint()), "0893f6ac0a1824d0824c2801186a6c9e8cd3fc6d8d74f51123a6454b1acd92ed");
	// The zero login id is no source, so the adapter stands alone.
	const TArray<FString> Candidates = ULB::GetFingerprintCandidates();
	ASSERT_EQ(Candidates.Num(), 3);
	EXPECT_EQ(Candidates[0], ULB::GenerateHardwareFingerprint());
	EXPECT_EQ(Candidates[1], ULB::GenerateDeviceFingerprint());
	EXPECT_EQ(Candidates[2], ULB::MakeFingerprint(FString::FromUTF8("KVRMFP/1|S|mac=64:" + MacDigest)));

	// With a login id too: four digests, the login's last.
	Machine.Overrides.LoginId = FString(TEXT(" 0123456789ABCDEF0123456789ABCDEF "));
	Machine.Apply();
	const TArray<FString> Four = ULB::GetFingerprintCandidates();
	ASSERT_EQ(Four.Num(), 4);
	EXPECT_EQ(Four[3], ULB::MakeFingerprint(TEXT("KVRMFP/1|S|login=32:0123456789abcdef0123456789abcdef")));
	EXPECT_EQ(U8(ULB::GetFingerprintSourceString()), Source);

	// A device id outranks the adapter once it is a real value.
	Machine.Overrides.DeviceId = FString(TEXT(" Dev-42 "));
	Machine.Apply();
	EXPECT_EQ(U8(ULB::GetFingerprintSourceString()).rfind("KVRMFP/1|H|dev=6:dev-42|E|", 0), 0u);
	EXPECT_EQ(ULB::GetFingerprintCandidates().Num(), 5);

	// The hardware fingerprint ignores the environment, the device fingerprint does not.
	const FString Hardware = ULB::GenerateHardwareFingerprint();
	const FString Device = ULB::GenerateDeviceFingerprint();
	Machine.Clock.SetLocalOffset(FTimespan::FromHours(-5));
	EXPECT_EQ(ULB::GenerateHardwareFingerprint(), Hardware);
	EXPECT_NE(ULB::GenerateDeviceFingerprint(), Device);
}

TEST(KVRMFingerprint, PlaceholdersCountAsAbsent)
{
	FMachine Machine;
	// The same value as a device id and as a login id; only the login id knows the zero GUID.
	// Without an adapter address, a login id that counts is what names the machine.
	Machine.Overrides.MacAddress = TArray<uint8>();
	const struct
	{
		const TCHAR* Value;
		bool bDevPresent;
		bool bLoginPresent;
	} Cases[] = {{TEXT("00000000-0000-0000-0000-000000000000"), false, false}, {TEXT("N/A"), false, false}, {TEXT("Unknown "), false, false},
		{TEXT("0"), false, false}, {TEXT("NULL"), false, false}, {TEXT("0000"), true, true}, {TEXT("0-0"), true, true}, {TEXT(""), false, false},
		{TEXT("00000000000000000000000000000000"), true, false}};
	for (const auto& C : Cases)
	{
		Machine.Overrides.DeviceId = FString(C.Value);
		Machine.Overrides.LoginId = FString();
		Machine.Apply();
		EXPECT_EQ(U8(ULB::GetFingerprintSourceString()).find("|H|dev=") != std::string::npos, C.bDevPresent) << U8(FString(C.Value));
		Machine.Overrides.DeviceId = FString();
		Machine.Overrides.LoginId = FString(C.Value);
		Machine.Apply();
		EXPECT_EQ(U8(ULB::GetFingerprintSourceString()).find("|H|login=") != std::string::npos, C.bLoginPresent) << U8(FString(C.Value));
	}
}

TEST(KVRMFingerprint, TimeZonesRoundToQuarterHours)
{
	const struct
	{
		FTimespan Offset;
		const char* Item;
	} Cases[] = {{FTimespan::FromMinutes(345), "|tz=4:+345"}, {FTimespan::FromMinutes(-210), "|tz=4:-210"}, {FTimespan::Zero(), "|tz=2:+0"},
		{FTimespan::FromMinutes(-300), "|tz=4:-300"}, {FTimespan::FromMinutes(7.5), "|tz=3:+15"}, {FTimespan::FromMinutes(-7.5), "|tz=2:+0"},
		{FTimespan::FromMinutes(-8), "|tz=3:-15"}};
	for (const auto& C : Cases)
	{
		FMachine Machine(C.Offset);
		const std::string Source = U8(ULB::GetFingerprintSourceString());
		EXPECT_EQ(Source.substr(Source.size() - std::string(C.Item).size()), C.Item) << Source;
	}
}

TEST(KVRMFingerprint, AMachineWithoutSourcesHasOnlyItsEnvironment)
{
	FMachine Machine;
	Machine.Overrides.MacAddress = TArray<uint8>();
	Machine.Overrides.LoginId = FString();
	Machine.Apply();
	EXPECT_TRUE(ULB::GenerateDeviceFingerprint().IsEmpty());
	EXPECT_TRUE(ULB::GenerateHardwareFingerprint().IsEmpty());
	EXPECT_EQ(ULB::GetFingerprintCandidates().Num(), 0);
	EXPECT_EQ(U8(ULB::GetFingerprintSourceString()), "KVRMFP/1|H|-|E|platform=5:linux|res=9:1920x1080|lang=7:zh-hans|tz=4:+480");
}

TEST(KVRMFingerprint, OffTheGameThreadTheResolutionIsLeftOut)
{
	FMachine Machine;
	FString Source;
	FString Device;
	std::thread Worker([&]() {
		Source = ULB::GetFingerprintSourceString();
		Device = ULB::GenerateDeviceFingerprint();
	});
	Worker.join();
	EXPECT_EQ(U8(Source), "KVRMFP/1|H|mac=64:" + MacDigest + "|E|platform=5:linux|lang=7:zh-hans|tz=4:+480");
	EXPECT_NE(Device, ULB::GenerateDeviceFingerprint());
}

TEST(KVRMFingerprint, ValidityIsSixtyFourHexDigitsAndTheDigestIsSha256)
{
	const FString Upper = FString::FromUTF8(MacDigest).ToUpper();
	EXPECT_TRUE(ULB::IsFingerprintValid(Upper));
	EXPECT_TRUE(ULB::IsFingerprintValid(FString::FromUTF8(MacDigest)));
	EXPECT_FALSE(ULB::IsFingerprintValid(Upper.Left(63)));
	EXPECT_FALSE(ULB::IsFingerprintValid(Upper + TEXT("0")));
	EXPECT_FALSE(ULB::IsFingerprintValid(Upper.Left(63) + TEXT("g")));
	EXPECT_FALSE(ULB::IsFingerprintValid(Upper.Left(63) + TEXT(" ")));
	EXPECT_EQ(U8(ULB::MakeFingerprint(TEXT(""))), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
	EXPECT_EQ(U8(ULB::MakeFingerprint(TEXT("001122334455"))), MacDigest);
}
