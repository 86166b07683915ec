/*
 * Checks which gradient a text paint ends up with and how a gradient name becomes a gradient. A
 * paint prefers its preset asset to its own gradient while that asset is valid. A name is looked
 * up in the style data, then in the settings' presets, then parsed as gradient text itself. The
 * second test edits the shared settings object, so it copies the presets first and puts them back
 * at the end.
 */
#include "Core/VessaTextPaint.h"

#include "Core/VessaGUISettings.h"
#include "Core/VessaUIRichTextCustomStyleData.h"
#include "Library/VessaGradientAsset.h"

#include <gtest/gtest.h>

namespace
{
// A text that fails to parse is recorded as a failure without stopping the test, and G is still
// returned.
FVessaGradient Gradient(const TCHAR* Text)
{
	FVessaGradient G;
	EXPECT_TRUE(FVessaGradient::ParseText(Text, G)) << TCHAR_TO_UTF8(Text);
	return G;
}
}

TEST(VessaTextPaint, APresetIsUsedOnlyWhileItLives)
{
	UVessaGradientAsset* Preset = NewObject<UVessaGradientAsset>(GetTransientPackage());
	EXPECT_EQ(Preset->Gradient, FVessaGradient()) << "the asset starts with the gradient's own default";
	int32 Heard = 0;
	Preset->OnGradientChangedEvent.AddLambda([&Heard] { ++Heard; });
	// Scripts reach the gradient through the asset's two functions.
	UFunction* Set = Preset->FindFunction(FName(TEXT("SetGradient")));
	UFunction* Get = Preset->FindFunction(FName(TEXT("GetGradient")));
	ASSERT_NE(Set, nullptr);
	ASSERT_NE(Get, nullptr);
	// ProcessEvent takes its arguments as one raw block, so this struct must match the parameters
	// of SetGradient in type and order.
	struct
	{
		FVessaGradient Value;
	} SetParms{Gradient(TEXT("linear-gradient(gold, navy)"))};
	Preset->ProcessEvent(Set, &SetParms);
	EXPECT_EQ(Heard, 1);
	struct
	{
		FVessaGradient ReturnValue;
	} GetParms;
	Preset->ProcessEvent(Get, &GetParms);
	EXPECT_EQ(GetParms.ReturnValue, SetParms.Value);

	FVessaTextPaint Paint;
	Paint.bEnabled = true;
	Paint.Gradient = Gradient(TEXT("linear-gradient(red)"));
	Paint.Preset = Preset;
	EXPECT_EQ(Paint.GetEffectiveGradient().Stops[0].Color, FColor(255, 215, 0, 255));
	EXPECT_TRUE(Paint.HasGradient());

	Preset->MarkAsGarbage();
	// Comparing addresses rules out a copy of equal content. Preset is still set here; marking the
	// asset as garbage is enough to disqualify it.
	EXPECT_EQ(&Paint.GetEffectiveGradient(), &Paint.Gradient) << "a destroyed preset falls back to the paint's own gradient";
	EXPECT_TRUE(Paint.HasGradient());
	Paint.bEnabled = false;
	EXPECT_FALSE(Paint.HasGradient()) << "a disabled paint has no gradient whatever it holds";
}

TEST(VessaTextPaint, NamedGradientsResolveFromStyleThenPresetsThenTheNameItself)
{
	UVessaGUISettings* Settings = GetMutableDefault<UVessaGUISettings>();
	const TMap<FName, FString> Saved = Settings->GradientPresets;
	Settings->GradientPresets.Add(TEXT("Ember"), TEXT("linear-gradient(orange, maroon)"));
	Settings->GradientPresets.Add(TEXT("Hollow"), TEXT("linear-gradient()"));
	Settings->GradientPresets.Add(TEXT("Shared"), TEXT("linear-gradient(teal)"));

	UVessaUIRichTextCustomStyleData* Styles = NewObject<UVessaUIRichTextCustomStyleData>(GetTransientPackage());
	// Fill this entry before the next Add, which may move the map's elements and leave the
	// reference dangling.
	FVessaUIRichTextCustomStyleItemData& SetPaint = Styles->DataMap.Add(TEXT("Shared"));
	SetPaint.paintType = EVessaUIRichTextCustomStyleData_PaintType::Set;
	SetPaint.paint.Gradient = Gradient(TEXT("linear-gradient(pink)"));
	FVessaUIRichTextCustomStyleItemData& Kept = Styles->DataMap.Add(TEXT("Ember"));
	// KeepOrigin makes the lookup pass over this entry, so "ember" reaches the settings and gives
	// orange, not pink. It matches "Ember" because FName comparison ignores case.
	Kept.paintType = EVessaUIRichTextCustomStyleData_PaintType::KeepOrigin;
	Kept.paint.Gradient = Gradient(TEXT("linear-gradient(pink)"));

	struct FCase
	{
		const TCHAR* Name;
		bool bWithStyles;
		bool bResolves;
		FColor First;
	};
	// "Shared" is pink with the styles and teal without them, which shows the style data winning.
	// "Hollow" is found but has no stops, and that counts as a failure.
	const FCase Cases[] = {
		{TEXT("Shared"), true, true, FColor(255, 192, 203, 255)},
		{TEXT("Shared"), false, true, FColor(0, 128, 128, 255)},
		{TEXT("ember"), true, true, FColor(255, 165, 0, 255)},
		{TEXT("linear-gradient(red, blue)"), false, true, FColor(255, 0, 0, 255)},
		{TEXT("none"), false, false, FColor()},
		{TEXT("Hollow"), false, false, FColor()},
		{TEXT("Missing"), true, false, FColor()},
		{TEXT(""), true, false, FColor()},
	};
	for (const FCase& Case : Cases)
	{
		FVessaGradient Out;
		// A marker value, so that a failed lookup that writes to Out shows up below.
		Out.Angle = 12.f;
		const bool bResolved = ResolveNamedTextGradient(FName(Case.Name), Case.bWithStyles ? Styles : nullptr, Out);
		EXPECT_EQ(bResolved, Case.bResolves) << TCHAR_TO_UTF8(Case.Name);
		if (bResolved)
		{
			ASSERT_FALSE(Out.Stops.IsEmpty());
			EXPECT_EQ(Out.Stops[0].Color, Case.First) << TCHAR_TO_UTF8(Case.Name);
		}
		else
		{
			EXPECT_EQ(Out.Angle, 12.f) << "a failure leaves the output alone";
		}
	}
	Settings->GradientPresets = Saved;
}
