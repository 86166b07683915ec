#include "HAL/PlatformMisc.h"

#include <gtest/gtest.h>

TEST(PlatformMiscTest, MachineFactsHaveTheirFormsAndCanBeReplaced)
{
	const FString Login = FPlatformMisc::GetLoginId();
	EXPECT_TRUE(Login.IsEmpty() || Login.Len() == 32) << TCHAR_TO_UTF8(*Login);
	const TArray<uint8> Mac = FPlatformMisc::GetMacAddress();
	EXPECT_TRUE(Mac.IsEmpty() || Mac.Num() == 6);
	EXPECT_TRUE(FPlatformMisc::GetDeviceId().IsEmpty());

	FPlatformMisc::FTestOverrides O;
	O.MacAddress = TArray<uint8>({0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e});
	O.LoginId = FString(u"");
	O.DeviceId = FString(u" Dev-1 ");
	FPlatformMisc::SetTestOverrides(O);
	EXPECT_EQ(FPlatformMisc::GetDeviceId(), FString(u" Dev-1 "));
	EXPECT_EQ(FPlatformMisc::GetMacAddress().Num(), 6);
	EXPECT_EQ(FPlatformMisc::GetMacAddress()[5], 0x5e);
	EXPECT_TRUE(FPlatformMisc::GetLoginId().IsEmpty());
	EXPECT_EQ(FPlatformMisc::GetPlatformName(), FString(u"Linux"));
	FPlatformMisc::ClearTestOverrides();
	EXPECT_EQ(FPlatformMisc::GetLoginId(), Login);
	EXPECT_TRUE(FPlatformMisc::GetDeviceId().IsEmpty());
}

TEST(PlatformMiscTest, ExitRequestIsAFlagUntilCancelled)
{
	EXPECT_FALSE(FPlatformMisc::IsRequestingExit());
	FPlatformMisc::RequestExit(false);
	EXPECT_TRUE(FPlatformMisc::IsRequestingExit());
	FPlatformMisc::CancelRequestExit();
	EXPECT_FALSE(FPlatformMisc::IsRequestingExit());
}
