/*
 * Edits single characters of a laid-out text through the mesh modifier helper and compares vertex
 * positions and colours with copies taken before. The fixture builds a world, a canvas and the
 * text, runs one frame, rebuilds the geometry and then binds the helper to it. Its accessors read
 * that live geometry through each character's vertex range. In these positions x is depth, y runs
 * horizontally and z is height. Edits add up within a test, so each step takes a new copy first.
 */
#include "Core/VessaCanvas.h"
#include "CoreGlobals.h"
#include "Engine/World.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "Library/VessaVisualBatchMeshModifierHelper.h"
#include "RHI.h"
#include "Visuals/VessaText.h"
#include "Visuals/VessaUITextCharProperty.h"
#include "VessaWidgetTestTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A text whose geometry a test can build directly.
class UModifierHelperTests_Text : public UVessaText
{
	UCLASS_BODY(UModifierHelperTests_Text, UVessaText, VessaGUITests)

public:
	// Sets each update flag, so the geometry is built in full whatever has changed since the last
	// frame.
	void BuildNow() { OnUpdateGeometry(*Geometry, true, true, true, true); }
};

namespace
{
// "AB" laid out by a real font on a 200 x 50 widget; the helper is bound to its geometry as the
// script hook binds it.
class VessaModifierHelperText : public ::testing::Test
{
protected:
	void SetUp() override
	{
		static int32 Serial = 0;
		// The layer limit is a global, so TearDown has to put it back for other tests.
		SavedLayers = GMaxTextureArrayLayers;
		GMaxTextureArrayLayers = 256;
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("ModifierHelperWorld%d"), ++Serial)));
		// Keeps the world from garbage collection while the fixture holds it by raw pointer.
		World->AddToRoot();
		World->BeginPlay();
		UVessaWidget* Root = VessaWidgetTests::MakeWidget(World, TEXT("Root"));
		Widget = VessaWidgetTests::MakeWidget(World, TEXT("Text"));
		Root->AddChild(Widget);
		Widget->SetWidth(200.0f);
		Widget->SetHeight(50.0f);
		Text = static_cast<UModifierHelperTests_Text*>(Widget->CreateNewVisual(UModifierHelperTests_Text::StaticClass()));
		UVessaUIFontData_Bitmap* Font = NewObject<UVessaUIFontData_Bitmap>();
		Font->SetFontFilePath(TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), false);
		Text->SetFont(Font);
		Text->SetText(FText::FromString(TEXT("AB")));
		UVessaWidget::RegisterHierarchy(Root);
		UVessaCanvas* Canvas = Root->AddComponent<UVessaCanvas>();
		Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
		// The engine loop normally advances this counter. It is done by hand here, so that work
		// keyed to the frame number sees a new frame.
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
		Text->BuildNow();
		Helper = NewObject<UVessaVisualBatchMeshModifierHelper>();
		// The helper gets a raw pointer, so binding follows the rebuild and is good only while the
		// text keeps this geometry.
		Helper->BindGeometry(Text->GetGeometry().Get());
	}
	void TearDown() override
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GMaxTextureArrayLayers = SavedLayers;
	}

	// Returns the live array, so an edit by the helper is visible at once without another fetch.
	TArray<FVessaUILocalVertex>& Vertices() { return Text->GetGeometry()->LocalVertices; }
	TArray<FVessaUIVertexAttribute>& Attributes() { return Text->GetGeometry()->VertexAttributes; }
	// The index goes straight into the array, so for this text it must be 0 or 1.
	const FVessaUITextCharProperty& Char(int32 Index) { return Text->GetCharPropertyArray()[Index]; }
	// The plain average over the character's vertices, used as its horizontal middle: y values of
	// 0, 0, 10 and 10 give 5. It divides by VertCount, so the character must have vertices.
	float MeanY(int32 Index)
	{
		float Sum = 0.0f;
		for (int32 v = Char(Index).StartVertIndex; v < Char(Index).StartVertIndex + Char(Index).VertCount; ++v) Sum += Vertices()[v].Position.Y;
		return Sum / float(Char(Index).VertCount);
	}
	FVector3f Centroid(int32 Index)
	{
		FVector3f Sum(0, 0, 0);
		for (int32 v = Char(Index).StartVertIndex; v < Char(Index).StartVertIndex + Char(Index).VertCount; ++v) Sum += Vertices()[v].Position;
		return Sum / float(Char(Index).VertCount);
	}
	// The positions of character 0 before an edit, to compare with after it.
	TArray<FVector3f> Before(int32 Index)
	{
		// Holds copies, so later edits do not change them. Called again after an edit, the same
		// function gives the new positions.
		TArray<FVector3f> Out;
		for (int32 v = Char(Index).StartVertIndex; v < Char(Index).StartVertIndex + Char(Index).VertCount; ++v) Out.Add(Vertices()[v].Position);
		return Out;
	}
	static void ExpectNear(const FVector3f& A, const FVector3f& B, const char* What)
	{
		EXPECT_NEAR(A.X, B.X, 1e-3f) << What;
		EXPECT_NEAR(A.Y, B.Y, 1e-3f) << What;
		EXPECT_NEAR(A.Z, B.Z, 1e-3f) << What;
	}

	int32 SavedLayers = 0;
	UWorld* World = nullptr;
	UVessaWidget* Widget = nullptr;
	UModifierHelperTests_Text* Text = nullptr;
	UVessaVisualBatchMeshModifierHelper* Helper = nullptr;
};
}

TEST_F(VessaModifierHelperText, AlphaKeepsTheLowEightBitsOfTheTruncatedValue)
{
	// Fatal checks, because the rest of the test indexes both characters and their first vertices.
	ASSERT_EQ(Text->GetCharPropertyArray().Num(), 2);
	ASSERT_GT(Char(0).VertCount, 0);
	ASSERT_GT(Char(1).VertCount, 0);
	const float NaN = std::numeric_limits<float>::quiet_NaN();
	// The value is cut to an integer and its low byte kept: 300 - 256 = 44, and -1 has a low byte
	// of 255. 1e12 stops at the largest int32, whose low byte is 255, and -1e12 at the smallest,
	// whose low byte is 0. NaN becomes 0.
	const struct
	{
		float In;
		uint8 Out;
	} Cases[] = {{128.0f, 128}, {300.0f, 44}, {255.9f, 255}, {-1.0f, 255}, {NaN, 0}, {1e12f, 255}, {-1e12f, 0}};
	for (const auto& C : Cases)
	{
		Helper->UITextHelperFunction_ModifyCharGeometry_Alpha(Text, 0, C.In);
		for (int32 v = Char(0).StartVertIndex; v < Char(0).StartVertIndex + Char(0).VertCount; ++v)
		{
			EXPECT_EQ(Attributes()[v].Color.A, C.Out) << C.In;
		}
	}
	// The other character's colour is its own.
	const FColor Second = Attributes()[Char(1).StartVertIndex].Color;
	Helper->UITextHelperFunction_ModifyCharGeometry_Color(Text, 0, FColor(10, 20, 30, 40));
	EXPECT_EQ(Attributes()[Char(0).StartVertIndex].Color, FColor(10, 20, 30, 40));
	EXPECT_EQ(Attributes()[Char(1).StartVertIndex].Color, Second);
}

TEST_F(VessaModifierHelperText, PositionScaleRotateAndTransformMoveOneCharacter)
{
	// Compared only at the very end, so one check covers the edits in between.
	const TArray<FVector3f> Other = Before(1);
	const float Ym = MeanY(0);

	// Starts with values that differ from the result, so the zeros in x and z must have been
	// written by the call.
	FVector Where(1.0, -1.0, -1.0);
	Helper->UITextHelperFunction_GetCharGeometry_AbsolutePosition(Text, 0, Where);
	EXPECT_EQ(Where, FVector(0.0, double(Ym), 0.0));
	float Ratio = -1.0f;
	Helper->UITextHelperFunction_GetCharHorizontalPositionRatio01(Text, 0, Ratio);
	// Distance from the widget's left edge over its width of 200: with an edge at -100, a middle
	// at -50 gives 50 / 200 = 0.25.
	EXPECT_NEAR(Ratio, (Ym - Widget->GetLocalSpaceLeft()) / 200.0f, 1e-6f);

	// Absolute puts the centroid on the position.
	Helper->UITextHelperFunction_ModifyCharGeometry_Position(Text, 0, FVector(3.0, 40.0, -5.0), EVessaUIMeshModifierHelper_TextPositionType::Absolute);
	ExpectNear(Centroid(0), FVector3f(3.0f, 40.0f, -5.0f), "absolute position");
	// Relative adds.
	TArray<FVector3f> P = Before(0);
	Helper->UITextHelperFunction_ModifyCharGeometry_Position(Text, 0, FVector(1.0, 2.0, 3.0), EVessaUIMeshModifierHelper_TextPositionType::Relative);
	ExpectNear(Before(0)[0], P[0] + FVector3f(1, 2, 3), "relative position");

	// Scale: depth and height about 0, the horizontal axis about the character's middle.
	P = Before(0);
	// The middle is measured before the edit, since it is the fixed point of the scaling. It is 42
	// by now, so a vertex at y 45 goes to (45 - 42) x 3 + 42 = 51.
	float Y0 = MeanY(0);
	Helper->UITextHelperFunction_ModifyCharGeometry_Scale(Text, 0, FVector(2.0, 3.0, 0.5));
	for (int32 i = 0; i < P.Num(); ++i)
	{
		ExpectNear(Before(0)[i], FVector3f(P[i].X * 2.0f, (P[i].Y - Y0) * 3.0f + Y0, P[i].Z * 0.5f), "scale");
	}

	// A half turn about the depth axis through (0, Ym, 0) mirrors y about Ym and negates z.
	P = Before(0);
	Y0 = MeanY(0);
	// The third rotator component turns about x. With the middle at 42, a vertex at y 45 lands on
	// 84 - 45 = 39.
	Helper->UITextHelperFunction_ModifyCharGeometry_Rotate(Text, 0, FRotator(0.0, 0.0, 180.0));
	for (int32 i = 0; i < P.Num(); ++i)
	{
		ExpectNear(Before(0)[i], FVector3f(P[i].X, 2.0f * Y0 - P[i].Y, -P[i].Z), "rotate");
	}

	// Transform, Absolute: x and z are offset, only y is placed; no turn, no scale.
	P = Before(0);
	Y0 = MeanY(0);
	// The middle is still at 42, so each vertex shifts by 70 - 42 = 28 in y, while x and z simply
	// gain 1 and 2.
	Helper->UITextHelperFunction_ModifyCharGeometry_Transform(Text, 0, EVessaUIMeshModifierHelper_TextPositionType::Absolute, FVector(1.0, 70.0, 2.0),
		FRotator(0.0, 0.0, 0.0), FVector(1.0, 1.0, 1.0));
	for (int32 i = 0; i < P.Num(); ++i)
	{
		ExpectNear(Before(0)[i], P[i] + FVector3f(1.0f, 70.0f - Y0, 2.0f), "transform");
	}
	// Then scaled about the given position.
	P = Before(0);
	// The position serves as offset and as centre of the scaling: y 70 moves to 80, lies 70 away
	// from the centre at 10, and ends at 70 x 2 + 10 = 150.
	Helper->UITextHelperFunction_ModifyCharGeometry_Transform(Text, 0, EVessaUIMeshModifierHelper_TextPositionType::Relative, FVector(0.0, 10.0, 0.0),
		FRotator(0.0, 0.0, 0.0), FVector(1.0, 2.0, 1.0));
	for (int32 i = 0; i < P.Num(); ++i)
	{
		ExpectNear(Before(0)[i], FVector3f(P[i].X, (P[i].Y + 10.0f - 10.0f) * 2.0f + 10.0f, P[i].Z), "transform scale");
	}

	EXPECT_EQ(Before(1), Other) << "the second character did not move";
}

TEST_F(VessaModifierHelperText, OutOfRangeIndicesAndAnUnboundHelperChangeNothing)
{
	const TArray<FVector3f> First = Before(0);
	const TArray<FVector3f> Second = Before(1);
	// One below the range, the first index past the two characters, and one far beyond.
	for (const int32 Index : {-1, 2, 1000})
	{
		Helper->UITextHelperFunction_ModifyCharGeometry_Position(Text, Index, FVector(5.0, 5.0, 5.0), EVessaUIMeshModifierHelper_TextPositionType::Relative);
		Helper->UITextHelperFunction_ModifyCharGeometry_Alpha(Text, Index, 0.0f);
	}
	Helper->UITextHelperFunction_ModifyCharGeometry_Position(nullptr, 0, FVector(5.0, 5.0, 5.0), EVessaUIMeshModifierHelper_TextPositionType::Relative);
	// Unbound only after the null text has been tried, so each refusal has a single cause.
	Helper->BindGeometry(nullptr);
	Helper->UITextHelperFunction_ModifyCharGeometry_Scale(Text, 0, FVector(9.0, 9.0, 9.0));
	// A getter that cannot answer must leave the caller's value as it was.
	FVector Out(4.0, 4.0, 4.0);
	Helper->UITextHelperFunction_GetCharGeometry_AbsolutePosition(Text, 0, Out);
	EXPECT_EQ(Out, FVector(4.0, 4.0, 4.0));
	EXPECT_EQ(Before(0), First);
	EXPECT_EQ(Before(1), Second);
	// The loop asked for an alpha of 0, so a non-zero value shows that no bad index fell on the
	// first character.
	EXPECT_NE(Attributes()[Char(0).StartVertIndex].Color.A, 0);
}
