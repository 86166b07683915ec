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
