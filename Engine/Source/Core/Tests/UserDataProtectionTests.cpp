#include "HAL/UserDataProtection.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace
{
// Points the key at a folder of the test's own and puts the old setting back afterwards.
struct FConfigHome
{
	FConfigHome()
	{
		const char* Old = std::getenv("XDG_CONFIG_HOME");
		bHadOld = Old != nullptr;
		if (Old) OldValue = Old;
		setenv("XDG_CONFIG_HOME", Temp.Path.c_str(), 1);
	}
	~FConfigHome()
	{
		if (bHadOld) setenv("XDG_CONFIG_HOME", OldValue.c_str(), 1);
		else unsetenv("XDG_CONFIG_HOME");
	}
	std::string KeyPath() const { return Temp.Path + "/Marrowvale/UserDataKey"; }

	FTempDirectory Temp;
	bool bHadOld = false;
	std::string OldValue;
};

TArray<uint8> Bytes(const char* Text)
{
	TArray<uint8> Out;
	for (const char* C = Text; *C; ++C) Out.Add(static_cast<uint8>(*C));
	return Out;
}

mode_t ModeOf(const std::string& Path)
{
	struct stat St;
	return stat(Path.c_str(), &St) == 0 ? (St.st_mode & 0777) : 0;
}
}

TEST(UserDataProtection, RoundTripsAndMakesAPrivateKeyOnFirstUse)
{
	FConfigHome Home;
	EXPECT_EQ(FUserDataProtection::GetKeyPath(), FString::FromUTF8(Home.KeyPath()));
	const TArray<uint8> Plain = Bytes("login-token-0123456789");
	TArray<uint8> Sealed;
	ASSERT_TRUE(FUserDataProtection::Protect(Plain, Sealed));
	EXPECT_EQ(ModeOf(Home.Temp.Path + "/Marrowvale"), 0700u);
	EXPECT_EQ(ModeOf(Home.KeyPath()), 0600u);
	EXPECT_EQ(std::filesystem::file_size(Home.KeyPath()), 32u);
	// The sealed value does not hold the secret's text.
	const std::string SealedText(reinterpret_cast<const char*>(Sealed.GetData()), Sealed.Num());
	EXPECT_EQ(SealedText.find("login-token"), std::string::npos);

	TArray<uint8> Back;
	ASSERT_TRUE(FUserDataProtection::Unprotect(Sealed, Back));
	EXPECT_EQ(Back, Plain);

	// Two protections of one value differ (fresh nonce) and both open.
	TArray<uint8> Again;
	ASSERT_TRUE(FUserDataProtection::Protect(Plain, Again));
	EXPECT_NE(Again, Sealed);
	ASSERT_TRUE(FUserDataProtection::Unprotect(Again, Back));
	EXPECT_EQ(Back, Plain);
}

TEST(UserDataProtection, RefusesAlteredShortAndForeignValues)
{
	TArray<uint8> Sealed;
	{
		FConfigHome Home;
		ASSERT_TRUE(FUserDataProtection::Protect(Bytes("secret"), Sealed));
		TArray<uint8> Out;
		TArray<uint8> Altered = Sealed;
		Altered.Last() ^= 1;
		EXPECT_FALSE(FUserDataProtection::Unprotect(Altered, Out));
		EXPECT_EQ(Out.Num(), 0);
		EXPECT_FALSE(FUserDataProtection::Unprotect(Bytes("secret"), Out));
		EXPECT_FALSE(FUserDataProtection::Unprotect(TArray<uint8>(), Out));
	}
	// Another key (another user's, or a lost one) cannot open it.
	FConfigHome Other;
	TArray<uint8> Out;
	EXPECT_FALSE(FUserDataProtection::Unprotect(Sealed, Out));
}

TEST(UserDataProtection, AKeyOthersCanReadOrThatIsNoKeyIsNotUsed)
{
	FConfigHome Home;
	TArray<uint8> Sealed;
	ASSERT_TRUE(FUserDataProtection::Protect(Bytes("secret"), Sealed));
	chmod(Home.KeyPath().c_str(), 0644);
	TArray<uint8> Out;
	EXPECT_FALSE(FUserDataProtection::Protect(Bytes("secret"), Out));
	EXPECT_FALSE(FUserDataProtection::Unprotect(Sealed, Out));
	// The key is left as it was: fixing the permissions makes it usable again.
	chmod(Home.KeyPath().c_str(), 0600);
	EXPECT_TRUE(FUserDataProtection::Unprotect(Sealed, Out));

	// A truncated key is no key, and is not silently replaced.
	std::filesystem::resize_file(Home.KeyPath(), 31);
	EXPECT_FALSE(FUserDataProtection::Protect(Bytes("secret"), Out));
	EXPECT_EQ(std::filesystem::file_size(Home.KeyPath()), 31u);
}
