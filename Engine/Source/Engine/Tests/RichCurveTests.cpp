/*
 * Checks curve evaluation between, at and beyond the keys, first on bare curves and then through
 * the float, runtime and colour curves built on them.
 */
#include "Curves/RichCurve.h"

#include <gtest/gtest.h>

TEST(RichCurveTest, CubicAutoTangentsLinearAndConstant)
{
	FRichCurve Arch;
	Arch.AddKey(0.0f, 0.0f, RCIM_Cubic);
	Arch.AddKey(0.5f, 1.0f, RCIM_Cubic);
	Arch.AddKey(1.0f, 0.0f, RCIM_Cubic);
	// Flat at the ends and at the peak, so the arch is a smooth-step each side.
	EXPECT_FLOAT_EQ(Arch.Keys[1].ArriveTangent, 0.0f);
	EXPECT_FLOAT_EQ(Arch.Eval(0.25f), 0.5f);
	EXPECT_FLOAT_EQ(Arch.Eval(0.5f), 1.0f);
	// A quarter of the way from 0 to 0.5, smooth-step gives 3 x 0.0625 - 2 x 0.015625 = 0.15625.
	EXPECT_NEAR(Arch.Eval(0.125f), 0.15625f, 1e-6);
	// Outside its keys a curve holds the nearest key's value.
	EXPECT_FLOAT_EQ(Arch.Eval(-1.0f), 0.0f);
	EXPECT_FLOAT_EQ(Arch.Eval(2.0f), 0.0f);

	FRichCurve Ramp;
	Ramp.AddKey(1.0f, 10.0f);
	Ramp.AddKey(0.0f, 0.0f); // inserted in time order
	EXPECT_FLOAT_EQ(Ramp.Keys[0].Time, 0.0f);
	EXPECT_FLOAT_EQ(Ramp.Eval(0.25f), 2.5f);
	// A key's mode governs the stretch after it, so the value stays 0 until the key at time 1.
	Ramp.SetKeyInterpMode(0, RCIM_Constant);
	EXPECT_FLOAT_EQ(Ramp.Eval(0.99f), 0.0f);

	FRichCurve Empty;
	// Without keys, the second argument comes back.
	EXPECT_FLOAT_EQ(Empty.Eval(0.3f, 7.0f), 7.0f);
}

#include "Curves/CurveFloat.h"

TEST(RichCurveTest, CurveAssetsAndTheRuntimeCurveThatPrefersOne)
{
	UCurveFloat* Asset = NewObject<UCurveFloat>();
	Asset->FloatCurve.AddKey(0.0f, 10.0f);
	Asset->FloatCurve.AddKey(1.0f, 20.0f);
	EXPECT_FLOAT_EQ(Asset->GetFloatValue(0.5f), 15.0f);

	FRuntimeFloatCurve Runtime;
	Runtime.EditorCurveData.AddKey(0.0f, 1.0f);
	EXPECT_FLOAT_EQ(Runtime.Eval(0.5f), 1.0f);
	Runtime.ExternalCurve = Asset;
	// The asset now wins over the curve's own key: halfway from 10 to 20.
	EXPECT_FLOAT_EQ(Runtime.Eval(0.5f), 15.0f);

	// The keys are reflected, so a curve reads from struct text like any asset property.
	const UScriptStruct* KeyStruct = FRichCurveKey::StaticStruct();
	ASSERT_NE(KeyStruct->FindPropertyByName(TEXT("InterpMode")), nullptr);
	ASSERT_NE(KeyStruct->FindPropertyByName(TEXT("LeaveTangent")), nullptr);

	UCurveLinearColor* Colour = NewObject<UCurveLinearColor>();
	Colour->FloatCurves[0].AddKey(0.0f, 0.0f);
	Colour->FloatCurves[0].AddKey(2.0f, 1.0f);
	const FLinearColor C = Colour->GetLinearColorValue(1.0f);
	EXPECT_FLOAT_EQ(C.R, 0.5f);
	// A channel without keys reads 0, but alpha reads 1.
	EXPECT_FLOAT_EQ(C.G, 0.0f);
	EXPECT_FLOAT_EQ(C.A, 1.0f);
	float Lo, Hi;
	Colour->GetTimeRange(Lo, Hi);
	EXPECT_FLOAT_EQ(Hi, 2.0f);
}
