#include "UObject/NoExportTypes.h"

#include <gtest/gtest.h>

namespace
{
struct FCoreValues
{
	USTRUCT_BODY(FCoreValues, CoreUObject)

	UPROPERTY(Id)
	FGuid Id;
	UPROPERTY(Range)
	FIntPoint Range = FIntPoint(1, 2);
	UPROPERTY(When)
	FDateTime When;
	UPROPERTY(Maps)
	TArray<FSoftObjectPath> Maps;
	UPROPERTY(Span)
	FTimespan Span;
};
}

TEST(NoExportTypesTests, CoreValueTypesAreReflectedStructsWithTheirFields)
{
	UScriptStruct* Struct = FCoreValues::StaticStruct();
	FStructProperty* Id = CastField<FStructProperty>(Struct->FindPropertyByName(TEXT("Id")));
	FStructProperty* Range = CastField<FStructProperty>(Struct->FindPropertyByName(TEXT("Range")));
	FStructProperty* When = CastField<FStructProperty>(Struct->FindPropertyByName(TEXT("When")));
	ASSERT_TRUE(Id && Range && When);
	EXPECT_NE(Id->Struct->FindPropertyByName(TEXT("D")), nullptr);
	EXPECT_NE(Range->Struct->FindPropertyByName(TEXT("Y")), nullptr);

	FCoreValues Values;
	Values.Id = FGuid(1, 2, 3, 4);
	Values.When = FDateTime(2026, 12, 18);
	FProperty* Ticks = When->Struct->FindPropertyByName(TEXT("Ticks"));
	ASSERT_NE(Ticks, nullptr);
	int64 Read = 0;
	Ticks->GetValue_InContainer(When->ContainerPtrToValuePtr<void>(&Values), &Read);
	EXPECT_EQ(Read, Values.When.GetTicks());
	uint32 D = 0;
	Id->Struct->FindPropertyByName(TEXT("D"))->GetValue_InContainer(Id->ContainerPtrToValuePtr<void>(&Values), &D);
	EXPECT_EQ(D, 4u);

	// Configuration text reaches the fields.
	ASSERT_NE(Range->ImportText_InContainer(TEXT("(X=57000,Y=57100)"), &Values, nullptr, 0), nullptr);
	EXPECT_EQ(Values.Range, FIntPoint(57000, 57100));
	ASSERT_NE(Id->ImportText_InContainer(TEXT("(A=9,B=8,C=7,D=6)"), &Values, nullptr, 0), nullptr);
	EXPECT_EQ(Values.Id, FGuid(9, 8, 7, 6));
}

TEST(NoExportTypesTests, SoftObjectPathsReadAndWriteThemselvesAsText)
{
	UScriptStruct* Struct = FCoreValues::StaticStruct();
	FProperty* Maps = Struct->FindPropertyByName(TEXT("Maps"));
	ASSERT_NE(Maps, nullptr);
	FCoreValues Values;
	ASSERT_NE(Maps->ImportText_InContainer(TEXT("(\"/Game/Maps/A.A\",/Game/Maps/B.B,None)"), &Values, nullptr, 0), nullptr);
	ASSERT_EQ(Values.Maps.Num(), 3);
	EXPECT_EQ(Values.Maps[0].GetLongPackageName(), FString(TEXT("/Game/Maps/A")));
	EXPECT_EQ(Values.Maps[1].GetAssetName(), FString(TEXT("B")));
	EXPECT_TRUE(Values.Maps[2].IsNull());
	FString Text;
	Maps->ExportText_InContainer(0, Text, &Values, nullptr, nullptr, 0);
	EXPECT_TRUE(Text.Contains(TEXT("/Game/Maps/A.A"))) << Text.ToUTF8();
	EXPECT_TRUE(Text.Contains(TEXT("None"))) << Text.ToUTF8();
}

namespace
{
struct FMathValues
{
	USTRUCT_BODY(FMathValues, CoreUObjectTests)
	UPROPERTY(Location)
	FVector Location = FVector(1, 2, 3);
	UPROPERTY(Pivot)
	FVector2D Pivot = FVector2D(0.5, 0.5);
	UPROPERTY(Tint)
	FLinearColor Tint;
	UPROPERTY(Packed)
	FColor Packed;
	UPROPERTY(Padding)
	FMargin Padding;
	UPROPERTY(Rotation)
	FRotator Rotation;
	UPROPERTY(Corners)
	FVector4f Corners = FVector4f(0, 0, 0, 0);
};
}

TEST(NoExportTypesTests, MathTypesReadAndWriteTheirIniForm)
{
	FMathValues Values;
	FStructProperty* Location = CastField<FStructProperty>(FMathValues::StaticStruct()->FindPropertyByName(TEXT("Location")));
	ASSERT_NE(Location, nullptr);
	EXPECT_EQ(Location->Struct->GetName(), FString(TEXT("Vector")));
	FString Text;
	Location->ExportText_InContainer(0, Text, &Values, nullptr, nullptr, PPF_None);
	EXPECT_EQ(Text, FString(TEXT("(X=1.0,Y=2.0,Z=3.0)")));
	const TCHAR* Input = TEXT("(Location=(X=4,Y=5,Z=6),Pivot=(X=0.25,Y=1),Tint=(R=1,G=0.5,B=0,A=1),Packed=(B=1,G=2,R=3,A=4),Padding=(Left=1,Top=2,Right=3,Bottom=4),Rotation=(Pitch=10,Yaw=20,Roll=30))");
	FStructProperty Outer(TEXT("Values"), CPF_None, 0, GetPropertyTypeOps<FMathValues>(), FMathValues::StaticStruct());
	ASSERT_NE(Outer.ImportText_Direct(Input, &Values, nullptr, PPF_None), nullptr);
	EXPECT_EQ(Values.Location, FVector(4, 5, 6));
	EXPECT_EQ(Values.Pivot, FVector2D(0.25, 1));
	EXPECT_FLOAT_EQ(Values.Tint.G, 0.5f);
	EXPECT_EQ(Values.Packed.R, 3);
	EXPECT_FLOAT_EQ(Values.Padding.Bottom, 4.f);
	EXPECT_DOUBLE_EQ(Values.Rotation.Yaw, 20.0);
}

TEST(NoExportTypesTests, TimespansAreReflectedAsTheirTicks)
{
	UScriptStruct* Struct = FCoreValues::StaticStruct();
	FStructProperty* Span = CastField<FStructProperty>(Struct->FindPropertyByName(TEXT("Span")));
	ASSERT_NE(Span, nullptr);
	FCoreValues Values;
	ASSERT_NE(Span->ImportText_InContainer(TEXT("(Ticks=-25000000)"), &Values, nullptr, 0), nullptr);
	EXPECT_EQ(Values.Span.GetTicks(), -25000000);
}
