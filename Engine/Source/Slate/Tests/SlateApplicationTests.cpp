#include "Framework/Application/SlateApplication.h"

#include <gtest/gtest.h>

TEST(SlateApplication, AnnouncementsReachTheSinkOnlyWhileAnApplicationRuns)
{
	EXPECT_FALSE(FSlateApplication::IsInitialized());
	FSlateApplication::Create();
	ASSERT_TRUE(FSlateApplication::IsInitialized());
	FSlateApplication::Get().GetAccessibleMessageHandler().MakeAccessibleAnnouncement(TEXT("Play"));
	FSlateApplication::Create();
	EXPECT_EQ(FSlateApplication::Get().GetAccessibleMessageHandler().GetAnnouncements(), TArray<FString>({TEXT("Play")}));
	FSlateApplication::Shutdown();
	EXPECT_FALSE(FSlateApplication::IsInitialized());
}
