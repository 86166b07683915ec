#include "CoreMinimal.h"

#include <gtest/gtest.h>

TEST(FStringTest, PrintfBasicForms)
{
	EXPECT_EQ(FString::Printf(TEXT("%s=%d"), FString(TEXT("a")), 5), FString(TEXT("a=5")));
	EXPECT_EQ(FString::Printf(TEXT("%08X"), 0xBEEFu), FString(TEXT("0000BEEF")));
	EXPECT_EQ(FString::Printf(TEXT("%.2f"), 1.005), FString(TEXT("1.00")));
	EXPECT_EQ(FString::Printf(TEXT("%-4s|"), TEXT("ab")), FString(TEXT("ab  |")));
}

TEST(FNameTest, CaseAndNumberIdentity)
{
	EXPECT_EQ(FName(TEXT("Alpha")), FName(TEXT("alpha")));
	EXPECT_EQ(FName(TEXT("alpha")).ToString(), FString(TEXT("Alpha")));
	EXPECT_NE(FName(TEXT("A_1")), FName(TEXT("A_2")));
	EXPECT_EQ(FName(TEXT("A_1")).GetPlainNameString(), FString(TEXT("A")));
	EXPECT_EQ(FName().ToString(), FString(TEXT("None")));
	EXPECT_TRUE(FName(TEXT("")).IsNone());
}
