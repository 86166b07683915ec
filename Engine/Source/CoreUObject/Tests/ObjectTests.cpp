#include "ExampleClasses.h"

#include <gtest/gtest.h>

TEST(ObjectTests, OuterAndPathNames)
{
	UPackage* Package = CreatePackage(TEXT("/Game/Maps/A"));
	UExampleWidget* Asset = NewObject<UExampleWidget>(Package, TEXT("A"));
	UExampleWidget* Sub = NewObject<UExampleWidget>(Asset, TEXT("Sub"));
	UExampleWidget* Deep = NewObject<UExampleWidget>(Sub, TEXT("Deep"));
	EXPECT_EQ(Asset->GetPathName(), FString(TEXT("/Game/Maps/A.A")));
	EXPECT_EQ(Sub->GetPathName(), FString(TEXT("/Game/Maps/A.A:Sub")));
	EXPECT_EQ(Deep->GetPathName(), FString(TEXT("/Game/Maps/A.A:Sub.Deep")));
	EXPECT_EQ(Deep->GetPathName(Asset), FString(TEXT("Sub.Deep")));
	EXPECT_EQ(Deep->GetFullName(), FString(TEXT("ExampleWidget /Game/Maps/A.A:Sub.Deep")));
	EXPECT_EQ(Deep->GetOutermost(), Package);
	EXPECT_EQ(Deep->GetTypedOuter<UPackage>(), Package);
	EXPECT_EQ(StaticFindObject(UExampleWidget::StaticClass(), nullptr, TEXT("/Game/Maps/A.A:Sub.Deep")), Deep);
	EXPECT_EQ(UExampleWidget::StaticClass()->GetPathName(), FString(TEXT("/Script/CoreUObjectTests.ExampleWidget")));
}
