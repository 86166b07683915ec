// What a script sees of the tween package: the functions found by name with their parameter
// names and marks, the whole function list of each class whose script surface is fixed, the
// spring queries called through ProcessEvent, and the references kept alive by reflection.
#include "ScriptSurfaceTest.h"
#include "VessaTweenBPLibrary.h"
#include "VessaTweenManager.h"
#include "VessaTweener.h"
#include "VessaTweenerSequence.h"
#include "VessaTweenerSpring.h"
#include "UObject/UnrealType.h"
#include "VessaTweenTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(VessaTweenScriptSurface, FunctionsAreFoundByNameWithTheirParametersAndMarks)
{
	const EFunctionFlags StaticCall = FUNC_Static | FUNC_BlueprintCallable;
	const ScriptSurface::FFunctionCase Cases[] = {
		{UVessaTweener::StaticClass(), "SetLoop", {"newLoopType", "newLoopCount"}, FUNC_BlueprintCallable, FUNC_Static},
		{UVessaTweener::StaticClass(), "SetEase", {"easetype"}, FUNC_BlueprintCallable, FUNC_Static},
		{UVessaTweener::StaticClass(), "OnUpdate", {"newUpdate"}, FUNC_BlueprintCallable, FUNC_Static},
		{UVessaTweener::StaticClass(), "Kill", {"callComplete"}, FUNC_BlueprintCallable, FUNC_Static},
		{UVessaTweener::StaticClass(), "GetProgress", {}, FUNC_BlueprintCallable, FUNC_Static},
		{UVessaTweenManager::StaticClass(), "GetVessaTweenInstance", {"WorldContextObject"}, StaticCall, FUNC_None},
		{UVessaTweenBPLibrary::StaticClass(), "FloatTo", {"WorldContextObject", "setter", "startValue", "endValue", "duration", "delay", "ease"}, StaticCall, FUNC_BlueprintPure},
		// The queries are pure and still reachable from a script's call node.
		{UVessaTweenBPLibrary::StaticClass(), "IsTweening", {"WorldContextObject", "inTweener"}, StaticCall | FUNC_BlueprintPure, FUNC_None},
		{UVessaSpringLibrary::StaticClass(), "IsSpringAtRest", {"Params", "State"}, StaticCall | FUNC_BlueprintPure, FUNC_None},
		{UVessaSpringLibrary::StaticClass(), "StepSpring", {"Params", "State", "DeltaTime"}, StaticCall, FUNC_BlueprintPure},
	};
	ScriptSurface::ExpectFunctions(Cases, ScriptSurface::ENameSpelling::AnyCase);

	// Every function a script may call on these classes carries the callable mark.
	for (UClass* Class : {UVessaTweener::StaticClass(), UVessaTweenManager::StaticClass(), UVessaTweenerSequence::StaticClass(),
			 UVessaTweenerSpring::StaticClass(), UVessaSpringLibrary::StaticClass(), UVessaTweenBPLibrary::StaticClass()})
	{
		for (const UFunction* Function : Class->GetOwnFunctions())
			EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_BlueprintCallable)) << Class->GetName().ToUTF8() << "." << Function->GetName().ToUTF8();
	}
}

TEST(VessaTweenScriptSurface, ClassesOfferExactlyTheirScriptFunctions)
{
	struct FCase
	{
		UClass* Class;
		int32 Count;
	};
	const FCase Cases[] = {
		{UVessaTweener::StaticClass(), 37},
		{UVessaTweenManager::StaticClass(), 6},
		{UVessaTweenerSequence::StaticClass(), 8},
		{UVessaTweenerSpring::StaticClass(), 6},
		{UVessaSpringLibrary::StaticClass(), 2},
		// Value tweens (11), calls, sequences and queries (10), widget and material tweens (20),
		// position tweens (16), rotation and scale tweens (13).
		{UVessaTweenBPLibrary::StaticClass(), 70},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Class->GetName().ToUTF8());
		EXPECT_EQ(Case.Class->GetOwnFunctions().Num(), Case.Count);
	}
}

TEST(VessaTweenScriptSurface, SpringQueriesCalledByNameAnswerAsTheirNativeForms)
{
	UObject* Library = UVessaSpringLibrary::StaticClass()->GetDefaultObject();
	FVessaSpringParams Params;
	struct FAtRestParms
	{
		FVessaSpringParams Params;
		FVessaSpringState State;
		bool ReturnValue = false;
	};
	UFunction* IsSpringAtRest = Library->FindFunction(TEXT("IsSpringAtRest"));
	ASSERT_NE(IsSpringAtRest, nullptr);
	ASSERT_EQ(IsSpringAtRest->ParmsSize, static_cast<int32>(sizeof(FAtRestParms)));
	FVessaSpringState Settled;
	Settled.Value = 1.0f;
	Settled.Target = 1.0f;
	FVessaSpringState Away;
	Away.Target = 10.0f;
	for (const FVessaSpringState& State : {Settled, Away})
	{
		FAtRestParms Parms{Params, State, false};
		Library->ProcessEvent(IsSpringAtRest, &Parms);
		EXPECT_EQ(Parms.ReturnValue, ::IsSpringAtRest(Params, State));
	}

	// The state travels back to the caller as the step leaves it.
	struct FStepParms
	{
		FVessaSpringParams Params;
		FVessaSpringState State;
		float DeltaTime = 0.0f;
		bool ReturnValue = false;
	};
	UFunction* StepSpring = Library->FindFunction(TEXT("StepSpring"));
	ASSERT_NE(StepSpring, nullptr);
	ASSERT_EQ(StepSpring->ParmsSize, static_cast<int32>(sizeof(FStepParms)));
	FStepParms Step{Params, Away, 0.1f, false};
	Library->ProcessEvent(StepSpring, &Step);
	FVessaSpringState Native = Away;
	EXPECT_EQ(Step.ReturnValue, ::StepSpring(Params, Native, 0.1f));
	EXPECT_TRUE(Step.ReturnValue);
	EXPECT_FLOAT_EQ(Step.State.Value, Native.Value);
	EXPECT_FLOAT_EQ(Step.State.Velocity, Native.Velocity);
	EXPECT_GT(Step.State.Value, 0.0f);
}

TEST(VessaTweenScriptSurface, ReferencesKeptAliveByReflection)
{
	struct FCase
	{
		UStruct* Owner;
		const TCHAR* Field;
	};
	const FCase Cases[] = {
		{UVessaTweener::StaticClass(), TEXT("curveFloat")},
		{UVessaTweener::StaticClass(), TEXT("runtimeExternalCurve")},
		{UVessaTweenManager::StaticClass(), TEXT("tweenerList")},
		{UVessaTweenerSequence::StaticClass(), TEXT("tweenerList")},
		{UVessaTweenerSequence::StaticClass(), TEXT("finishedTweenerList")},
	};
	for (const FCase& Case : Cases)
		EXPECT_NE(Case.Owner->FindPropertyByName(FName(Case.Field)), nullptr) << FString(Case.Field).ToUTF8();
	// The callback lists are native; scripts reach them through the six callback functions.
	EXPECT_EQ(UVessaTweener::StaticClass()->FindPropertyByName(FName(TEXT("onCompleteDelegate"))), nullptr);
}

using VessaTweenScriptSurfaceInWorld = FTweenWorldTest;

// A script node leaves its advanced parameters unset; whoever builds the call fills them from
// the function's notes, so the notes must be there and must mean what the native default means.
TEST_F(VessaTweenScriptSurfaceInWorld, ParametersAScriptLeavesUnsetTakeTheirDefaultsFromTheFunctionsNotes)
{
	struct FCase
	{
		UClass* Class;
		const TCHAR* Function;
		const TCHAR* Param;
		const TCHAR* Text;
	};
	const FCase Cases[] = {
		// A default-built spring: mass 1, stiffness 100, damping 10, rest distance and velocity 0.01.
		{UVessaTweenBPLibrary::StaticClass(), TEXT("SpringFloat"), TEXT("params"), TEXT("()")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FString::Printf(TEXT("%s.%s"), Case.Function, Case.Param).ToUTF8());
		const UFunction* Function = Case.Class->FindFunctionByName(FName(Case.Function));
		ASSERT_NE(Function, nullptr);
		ASSERT_NE(Function->FindPropertyByName(FName(Case.Param)), nullptr);
		EXPECT_EQ(Function->GetMetaData(FName(FString(TEXT("CPP_Default_")) + Case.Param)).ToUTF8(), FString(Case.Text).ToUTF8());
	}

	// The scene-component tweens offer delay and ease as parameters a node may leave unset.
	const TCHAR* const SceneTweens[] = {TEXT("LocalPositionTo"), TEXT("WorldPositionTo"), TEXT("LocalPositionTo_Sweep"),
		TEXT("WorldPositionTo_Sweep"), TEXT("LocalPositionXTo"), TEXT("LocalPositionYTo"), TEXT("LocalPositionZTo"),
		TEXT("WorldPositionXTo"), TEXT("WorldPositionYTo"), TEXT("WorldPositionZTo"), TEXT("LocalPositionXTo_Sweep"),
		TEXT("LocalPositionYTo_Sweep"), TEXT("LocalPositionZTo_Sweep"), TEXT("WorldPositionXTo_Sweep"),
		TEXT("WorldPositionYTo_Sweep"), TEXT("WorldPositionZTo_Sweep"), TEXT("LocalRotateEulerAngleTo"),
		TEXT("WorldRotateEulerAngleTo"), TEXT("LocalRotateEulerAngleTo_Sweep"), TEXT("WorldRotateEulerAngleTo_Sweep"),
		TEXT("LocalRotationQuaternionTo"), TEXT("WorldRotationQuaternionTo"), TEXT("LocalRotationQuaternionTo_Sweep"),
		TEXT("WorldRotationQuaternionTo_Sweep"), TEXT("LocalRotatorTo"), TEXT("WorldRotatorTo"), TEXT("LocalRotatorTo_Sweep"),
		TEXT("WorldRotatorTo_Sweep"), TEXT("LocalScaleTo")};
	for (const TCHAR* Name : SceneTweens)
	{
		const UFunction* Function = UVessaTweenBPLibrary::StaticClass()->FindFunctionByName(FName(Name));
		ASSERT_NE(Function, nullptr) << FString(Name).ToUTF8();
		EXPECT_TRUE(Function->HasMetaData(TEXT("CPP_Default_delay"))) << FString(Name).ToUTF8();
		EXPECT_TRUE(Function->HasMetaData(TEXT("CPP_Default_ease"))) << FString(Name).ToUTF8();
	}

	// A spring started by name with only its start, target and setter given: every other
	// parameter comes from its note, and the spring settles as the default spring does (a unit
	// step from rest at 60 steps a second rests after 65 steps, exactly on the target).
	UObject* Library = UVessaTweenBPLibrary::StaticClass()->GetDefaultObject();
	UFunction* SpringFloat = Library->FindFunction(TEXT("SpringFloat"));
	ASSERT_NE(SpringFloat, nullptr);
	std::vector<std::max_align_t> Storage((SpringFloat->ParmsSize + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t) + 1);
	void* Parms = Storage.data();
	for (TFieldIterator<FProperty> It(SpringFloat); It; ++It)
	{
		It->InitializeValue_InContainer(Parms);
		if (const FString* Text = SpringFloat->FindMetaData(FName(FString(TEXT("CPP_Default_")) + It->GetName())))
		{
			ASSERT_NE(It->ImportText_Direct(**Text, It->ContainerPtrToValuePtr<void>(Parms), nullptr, PPF_None), nullptr) << It->GetName().ToUTF8();
		}
	}
	*SpringFloat->GetParam<UObject*>(Parms, TEXT("WorldContextObject")) = Target;
	*SpringFloat->GetParam<float>(Parms, TEXT("startValue")) = 0.0f;
	*SpringFloat->GetParam<float>(Parms, TEXT("target")) = 1.0f;
	SpringFloat->GetParam<FVessaTweenFloatSetterDynamic>(Parms, TEXT("setter"))->BindUFunction(Target, FName(TEXT("SetValue")));
	Library->ProcessEvent(SpringFloat, Parms);
	UVessaTweenerSpring* Spring = *SpringFloat->GetReturnProperty()->ContainerPtrToValuePtr<UVessaTweenerSpring*>(Parms);
	for (TFieldIterator<FProperty> It(SpringFloat); It; ++It) It->DestroyValue_InContainer(Parms);
	ASSERT_NE(Spring, nullptr);
	Spring->SetTickType(EVessaTweenTickType::Manual);
	bool bCompleted = false;
	Spring->onCompleteDelegate.AddLambda([&bCompleted]() { bCompleted = true; });
	int32 Steps = 0;
	for (; !bCompleted && Steps < 200; ++Steps) Manager->ManualTick(1.0f / 60.0f);
	EXPECT_EQ(Steps, 65);
	EXPECT_EQ(Target->Value, 1.0f);
}

// Parameter defaults are checked against their types when a class is first used; using every
// class here keeps a slip in one no other test touches from reaching the game.
TEST(VessaTweenScriptSurface, EveryClassRegistersWithParameterDefaultsThatReadAsTheirTypes)
{
	EXPECT_GT(ScriptSurface::RegisterEveryClassOf(TEXT("VessaTween")), 0) << "no class of the module was found";
}
