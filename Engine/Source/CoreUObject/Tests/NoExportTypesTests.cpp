/*
 * Checks that core value types such as guids, dates, vectors, colours and matrices can be reached
 * through reflection: their fields found by name, read and written as text, and passed to
 * functions called by name. Three fixtures carry them: two structs with a property per type, and a
 * class that adds maps, soft references and callable functions. The usual path goes from a
 * StaticStruct or StaticClass to a property found by name, then to a value inside an instance,
 * with the result compared against the plain C++ member.
 */
#include "UObject/NoExportTypes.h"

#include <gtest/gtest.h>

namespace
{
// A container for the value types under test. The tests use its properties to get at the reflected
// struct behind each type, and its instances as the memory to read and write.
struct FCoreValues
{
	USTRUCT_BODY(FCoreValues, CoreUObject)

	UPROPERTY(Id)
	FGuid Id;
	// The default differs from the imported 57000 and 57100, so an import that did nothing would
	// be noticed.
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
	// CastField yields null for a missing property or one of another kind, so this has to hold
	// before any Struct is followed.
	ASSERT_TRUE(Id && Range && When);
	// Named fields stand for the whole struct: D is the fourth part of the guid, so finding it and
	// later reading 4 from FGuid(1, 2, 3, 4) checks its place as well as its name.
	EXPECT_NE(Id->Struct->FindPropertyByName(TEXT("D")), nullptr);
	EXPECT_NE(Range->Struct->FindPropertyByName(TEXT("Y")), nullptr);

	FCoreValues Values;
	Values.Id = FGuid(1, 2, 3, 4);
	Values.When = FDateTime(2026, 12, 18);
	FProperty* Ticks = When->Struct->FindPropertyByName(TEXT("Ticks"));
	ASSERT_NE(Ticks, nullptr);
	int64 Read = 0;
	// Two steps of addressing: the outer property turns the address of Values into that of When,
	// and that in turn is the container in which Ticks is looked up.
	Ticks->GetValue_InContainer(When->ContainerPtrToValuePtr<void>(&Values), &Read);
	EXPECT_EQ(Read, Values.When.GetTicks());
	uint32 D = 0;
	Id->Struct->FindPropertyByName(TEXT("D"))->GetValue_InContainer(Id->ContainerPtrToValuePtr<void>(&Values), &D);
	EXPECT_EQ(D, 4u);

	// Configuration text reaches the fields.
	ASSERT_NE(Range->ImportText_InContainer(TEXT("(X=57000,Y=57100)"), &Values, nullptr, 0), nullptr);
	EXPECT_EQ(Values.Range, FIntPoint(57000, 57100));
	// Import returns null when the text cannot be read, so the assertion stops the test before a
	// value left unchanged is compared.
	ASSERT_NE(Id->ImportText_InContainer(TEXT("(A=9,B=8,C=7,D=6)"), &Values, nullptr, 0), nullptr);
	EXPECT_EQ(Values.Id, FGuid(9, 8, 7, 6));
}

TEST(NoExportTypesTests, SoftObjectPathsReadAndWriteThemselvesAsText)
{
	UScriptStruct* Struct = FCoreValues::StaticStruct();
	FProperty* Maps = Struct->FindPropertyByName(TEXT("Maps"));
	ASSERT_NE(Maps, nullptr);
	FCoreValues Values;
	// Three spellings in one list: a quoted path, a bare path and None, which gives a null path
	// but still takes up an element.
	ASSERT_NE(Maps->ImportText_InContainer(TEXT("(\"/Game/Maps/A.A\",/Game/Maps/B.B,None)"), &Values, nullptr, 0), nullptr);
	ASSERT_EQ(Values.Maps.Num(), 3);
	// The part before the dot is the package and the part after it the asset, so /Game/Maps/B.B
	// has the asset name B.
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
// One property per math type, so that a single line of text can fill them all. Corners is not
// named in that text.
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
	// The reflected name is Vector, without the F of the C++ type.
	EXPECT_EQ(Location->Struct->GetName(), FString(TEXT("Vector")));
	FString Text;
	Location->ExportText_InContainer(0, Text, &Values, nullptr, nullptr, PPF_None);
	EXPECT_EQ(Text, FString(TEXT("(X=1.0,Y=2.0,Z=3.0)")));
	const TCHAR* Input = TEXT("(Location=(X=4,Y=5,Z=6),Pivot=(X=0.25,Y=1),Tint=(R=1,G=0.5,B=0,A=1),Packed=(B=1,G=2,R=3,A=4),Padding=(Left=1,Top=2,Right=3,Bottom=4),Rotation=(Pitch=10,Yaw=20,Roll=30))");
	// This property is built by hand at offset 0 with the whole struct as its value, so the text
	// can be read in one go. ImportText_Direct accordingly takes the address of the value itself,
	// not that of a container.
	FStructProperty Outer(TEXT("Values"), CPF_None, 0, GetPropertyTypeOps<FMathValues>(), FMathValues::StaticStruct());
	ASSERT_NE(Outer.ImportText_Direct(Input, &Values, nullptr, PPF_None), nullptr);
	EXPECT_EQ(Values.Location, FVector(4, 5, 6));
	EXPECT_EQ(Values.Pivot, FVector2D(0.25, 1));
	EXPECT_FLOAT_EQ(Values.Tint.G, 0.5f);
	// Fields are matched by name and not by position: R comes third in the text, and its 3 must
	// land in R.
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
	// A tick is 100 nanoseconds, so this is minus 2.5 seconds; the sign has to survive the import.
	ASSERT_NE(Span->ImportText_InContainer(TEXT("(Ticks=-25000000)"), &Values, nullptr, 0), nullptr);
	EXPECT_EQ(Values.Span.GetTicks(), -25000000);
}

namespace
{
// A class whose script surface passes a matrix, a map and soft references.
class UMatrixAndMapUser : public UObject
{
	UCLASS_BODY(UMatrixAndMapUser, UObject, CoreUObjectTests)

public:
	UPROPERTY(Projection, CPF_Edit)
	FMatrix Projection;
	UPROPERTY(Weights, CPF_BlueprintVisible)
	TMap<FName, int32> Weights;
	UPROPERTY(PreviewClass, CPF_Edit)
	TSoftClassPtr<UMatrixAndMapUser> PreviewClass;
	UPROPERTY(Sample, CPF_Edit)
	TSoftObjectPtr<UObject> Sample;

	// With row vectors the product applies A first and then B.
	UFUNCTION(Multiply, FUNC_BlueprintCallable | FUNC_BlueprintPure, "A", "B")
	FMatrix Multiply(const FMatrix& A, const FMatrix& B) const { return A * B; }
	UFUNCTION(SetWeights, FUNC_BlueprintCallable, "InWeights")
	void SetWeights(const TMap<FName, int32>& InWeights) { Weights = InWeights; }
	UFUNCTION(GetWeights, FUNC_BlueprintCallable | FUNC_BlueprintPure, "OutWeights")
	void GetWeights(TMap<FName, int32>& OutWeights) const { OutWeights = Weights; }
	UFUNCTION(IsPreviewSet, FUNC_BlueprintCallable | FUNC_BlueprintPure, "InClass")
	bool IsPreviewSet(TSoftClassPtr<UMatrixAndMapUser> InClass) const { return !InClass.IsNull(); }
};
}

TEST(NoExportTypesTests, MatricesAreReflectedAsFourRowPlanes)
{
	FStructProperty* Projection = CastField<FStructProperty>(UMatrixAndMapUser::StaticClass()->FindPropertyByName(TEXT("Projection")));
	ASSERT_NE(Projection, nullptr);
	EXPECT_EQ(Projection->Struct->GetName(), FString(TEXT("Matrix")));
	UMatrixAndMapUser* User = NewObject<UMatrixAndMapUser>();
	// The first index picks the plane and the second its component: M[3][0] is WPlane.X and
	// M[1][2] is YPlane.Z. The remaining values in the exported text show that a default matrix is
	// the identity.
	User->Projection.M[3][0] = 5; // translation row
	User->Projection.M[1][2] = -2;
	FString Text;
	Projection->ExportText_InContainer(0, Text, User, nullptr, nullptr, PPF_None);
	EXPECT_EQ(Text, FString(TEXT("(XPlane=(X=1.0,Y=0.0,Z=0.0,W=0.0),YPlane=(X=0.0,Y=1.0,Z=-2.0,W=0.0),ZPlane=(X=0.0,Y=0.0,Z=1.0,W=0.0),WPlane=(X=5.0,Y=0.0,Z=0.0,W=1.0))")));
	// The planes come out of order and XPlane names a single component, so the import must go by
	// name and leave everything unnamed alone.
	ASSERT_NE(Projection->ImportText_InContainer(TEXT("(WPlane=(X=1,Y=2,Z=3,W=1),XPlane=(X=2))"), User, nullptr, PPF_None), nullptr);
	EXPECT_EQ(User->Projection.M[3][1], 2.0);
	EXPECT_EQ(User->Projection.M[3][2], 3.0);
	EXPECT_EQ(User->Projection.M[0][0], 2.0);
	EXPECT_EQ(User->Projection.M[1][2], -2.0) << "rows not named keep their values";

	// Through a call by name, in and out.
	const UFunction* Multiply = User->FindFunction(FName(TEXT("Multiply")));
	ASSERT_NE(Multiply, nullptr);
	// FUNC_Const is not among the flags given in the declaration; it follows from Multiply being a
	// const method.
	EXPECT_TRUE(Multiply->HasAllFunctionFlags(FUNC_BlueprintPure | FUNC_Const));
	ASSERT_NE(Multiply->FindPropertyByName(TEXT("A")), nullptr);
	EXPECT_TRUE(CastField<FStructProperty>(Multiply->FindPropertyByName(TEXT("ReturnValue"))) != nullptr);
	// The call works on this memory directly, so the members must follow the parameter order, with
	// the result last.
	struct FParms
	{
		FMatrix A;
		FMatrix B;
		FMatrix ReturnValue;
	} Parms;
	Parms.A.M[3][0] = 1; // translate by X = 1, then scale by 2
	Parms.B.M[0][0] = 2;
	Parms.B.M[1][1] = 2;
	Parms.B.M[2][2] = 2;
	User->ProcessEvent(const_cast<UFunction*>(Multiply), &Parms);
	// Row 3 of A is (1,0,0,1) and column 0 of B is (2,0,0,0), which gives 1 * 2 = 2. The opposite
	// order, B * A, would give 1, so this also pins down the order of the arguments.
	EXPECT_EQ(Parms.ReturnValue.M[3][0], 2.0);
	EXPECT_EQ(Parms.ReturnValue.M[0][0], 2.0);
}

TEST(NoExportTypesTests, MapsAndSoftReferencesTravelAsParametersAndProperties)
{
	UClass* Class = UMatrixAndMapUser::StaticClass();
	const UFunction* SetWeights = Class->FindFunctionByName(FName(TEXT("SetWeights")));
	const UFunction* GetWeights = Class->FindFunctionByName(FName(TEXT("GetWeights")));
	ASSERT_TRUE(SetWeights && GetWeights);
	const FMapProperty* In = CastField<FMapProperty>(SetWeights->FindPropertyByName(TEXT("InWeights")));
	const FMapProperty* Out = CastField<FMapProperty>(GetWeights->FindPropertyByName(TEXT("OutWeights")));
	ASSERT_TRUE(In && Out);
	EXPECT_TRUE(CastField<FNameProperty>(In->KeyProp) != nullptr);
	EXPECT_TRUE(CastField<FIntProperty>(In->ValueProp) != nullptr);
	// A const reference is an input that carries the const and reference flags, while the
	// non-const reference in GetWeights counts as an out parameter and also sets FUNC_HasOutParms
	// on its function.
	EXPECT_TRUE(In->HasAllPropertyFlags(CPF_Parm | CPF_ConstParm | CPF_ReferenceParm));
	EXPECT_TRUE(Out->HasAllPropertyFlags(CPF_Parm | CPF_OutParm));
	EXPECT_TRUE(GetWeights->HasAnyFunctionFlags(FUNC_HasOutParms));

	UMatrixAndMapUser* User = NewObject<UMatrixAndMapUser>();
	struct FSetParms
	{
		TMap<FName, int32> InWeights;
	} SetParms;
	SetParms.InWeights.Add(FName(TEXT("Gold")), 3);
	SetParms.InWeights.Add(FName(TEXT("Iron")), 1);
	User->ProcessEvent(const_cast<UFunction*>(SetWeights), &SetParms);
	struct FGetParms
	{
		TMap<FName, int32> OutWeights;
	} GetParms;
	// OutWeights starts empty and the function fills it in place, so the two entries can only have
	// come from the map stored by SetWeights.
	User->ProcessEvent(const_cast<UFunction*>(GetWeights), &GetParms);
	ASSERT_EQ(GetParms.OutWeights.Num(), 2);
	EXPECT_EQ(GetParms.OutWeights[FName(TEXT("Gold"))], 3);

	// Soft references are soft class and soft object properties of their classes.
	const FSoftClassProperty* Preview = CastField<FSoftClassProperty>(Class->FindPropertyByName(TEXT("PreviewClass")));
	ASSERT_NE(Preview, nullptr);
	EXPECT_EQ(Preview->MetaClass, Class);
	EXPECT_TRUE(CastField<FSoftObjectProperty>(Class->FindPropertyByName(TEXT("Sample"))) != nullptr);
	// The path names a class that is already in memory, so Get finds it even before
	// LoadSynchronous is called.
	ASSERT_NE(Preview->ImportText_InContainer(TEXT("/Script/CoreUObjectTests.MatrixAndMapUser"), User, nullptr, PPF_None), nullptr);
	EXPECT_EQ(User->PreviewClass.Get(), Class);
	EXPECT_EQ(User->PreviewClass.LoadSynchronous(), Class);

	const UFunction* IsPreviewSet = Class->FindFunctionByName(FName(TEXT("IsPreviewSet")));
	ASSERT_NE(IsPreviewSet, nullptr);
	EXPECT_TRUE(CastField<FSoftClassProperty>(IsPreviewSet->FindPropertyByName(TEXT("InClass"))) != nullptr);
	struct FIsSetParms
	{
		TSoftClassPtr<UMatrixAndMapUser> InClass;
		// Starts as true so that the false expected from the first call, made with a null InClass,
		// must really have been written. The second call reuses the struct and has to turn it back
		// to true.
		bool ReturnValue = true;
	} IsSetParms;
	User->ProcessEvent(const_cast<UFunction*>(IsPreviewSet), &IsSetParms);
	EXPECT_FALSE(IsSetParms.ReturnValue);
	IsSetParms.InClass = User->PreviewClass;
	User->ProcessEvent(const_cast<UFunction*>(IsPreviewSet), &IsSetParms);
	EXPECT_TRUE(IsSetParms.ReturnValue);
}
