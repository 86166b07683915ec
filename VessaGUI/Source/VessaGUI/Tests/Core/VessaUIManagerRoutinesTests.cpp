/*
 * Checks how a stack of stylize layers is packed into the fixed block of rows, and which objects
 * count as transactional. Accepted layers take consecutive slots of three rows, so slot n starts
 * at row 3n, and the first value of that row is the kind's number. The packer also adds up the
 * layers' reach into one capture margin. Pack builds the block for the tests and ExpectRow
 * compares one row with a small float tolerance.
 */
#include "Core/VessaUIManagerRoutines.h"

#include "UObject/Object.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
FVessaStylizeLayer Layer(EVessaStylizeType Type)
{
	FVessaStylizeLayer L;
	L.Type = Type;
	return L;
}

FVessaUIStylizeData Pack(const TArray<FVessaStylizeLayer>& Layers, float Opacity = 1.f, float BurstTime = 0.f,
	float BurstDuration = 0.f, float BurstIntensity = 0.f)
{
	// Filling the object byte by byte works only while the type is plain data; a member that owns
	// memory would be corrupted.
	FVessaUIStylizeData Data;
	// Garbage first, so that a field the packer forgets to reset shows.
	std::memset(static_cast<void*>(&Data), 0x7f, sizeof(Data));
	VessaGUI::PackStylizeLayers(Layers, Opacity, 5, BurstTime, BurstDuration, BurstIntensity, Data);
	return Data;
}

void ExpectRow(const FVessaUIStylizeData::FRow& Row, float X, float Y, float Z, float W)
{
	EXPECT_FLOAT_EQ(Row.X, X);
	EXPECT_FLOAT_EQ(Row.Y, Y);
	EXPECT_FLOAT_EQ(Row.Z, Z);
	EXPECT_FLOAT_EQ(Row.W, W);
}
} // namespace

TEST(VessaStylizePack, EmptyStackClearsTheWholeBlock)
{
	const FVessaUIStylizeData Data = Pack({}, 0.5f);
	EXPECT_EQ(Data.LayerCount, 0);
	for (const FVessaUIStylizeData::FRow& Row : Data.Rows)
	{
		ExpectRow(Row, 0, 0, 0, 0);
	}
	EXPECT_EQ(Data.CaptureMargin, 0.f);
	EXPECT_EQ(Data.Opacity, 0.5f);
	EXPECT_EQ(Data.EffectBlendMode, 5);
}

TEST(VessaStylizePack, OpacityIsClampedToUnit)
{
	EXPECT_EQ(Pack({}, 1.7f).Opacity, 1.f);
	EXPECT_EQ(Pack({}, -0.2f).Opacity, 0.f);
	EXPECT_EQ(Pack({}, std::numeric_limits<float>::quiet_NaN()).Opacity, 0.f) << "no number is no opacity";
}

TEST(VessaStylizePack, AtMostEightLayersAndSkippedOnesTakeNoSlot)
{
	TArray<FVessaStylizeLayer> Grain;
	for (int32 i = 0; i < 10; ++i)
	{
		FVessaStylizeLayer L = Layer(EVessaStylizeType::FilmGrain);
		L.GrainIntensity = float(i);
		Grain.Add(L);
	}
	const FVessaUIStylizeData Full = Pack(Grain);
	EXPECT_EQ(Full.LayerCount, 8);
	// Row 21 is the first row of slot 7, the eighth layer, whose intensity is 7. The layers with
	// intensities 8 and 9 find no slot and are dropped.
	ExpectRow(Full.Rows[21], 6, 7, 1, 1);

	FVessaStylizeLayer Disabled = Layer(EVessaStylizeType::CRT);
	Disabled.bEnabled = false;
	FVessaStylizeLayer Unknown = Layer(EVessaStylizeType(9));
	FVessaStylizeLayer Posterize = Layer(EVessaStylizeType::Posterize);
	Posterize.Levels = 16;
	// Three of the four layers are skipped, so Posterize lands in slot 0 and rows 0 to 2, and row
	// 3 already belongs to an unused slot.
	const FVessaUIStylizeData Data = Pack({Disabled, Layer(EVessaStylizeType::None), Unknown, Posterize});
	EXPECT_EQ(Data.LayerCount, 1);
	ExpectRow(Data.Rows[0], 8, 16, 0, 0);
	// Rows a kind does not fill read as (0, 0, 0, 1); slots no layer took stay clear.
	ExpectRow(Data.Rows[1], 0, 0, 0, 1);
	ExpectRow(Data.Rows[2], 0, 0, 0, 1);
	ExpectRow(Data.Rows[3], 0, 0, 0, 0);
}

TEST(VessaStylizePack, ExtentsSumAndNegativeOnesCountAsNone)
{
	FVessaStylizeLayer Glitch = Layer(EVessaStylizeType::Glitch);
	Glitch.GlitchIntensity = -1.f;
	Glitch.LineJitter = 1.f;
	Glitch.BlockShift = 2.f;
	Glitch.ColorSplit = 3.f;
	Glitch.Seed = 7;
	FVessaStylizeLayer Aberration = Layer(EVessaStylizeType::ChromaticAberration);
	Aberration.AberrationAmount = -5.f;
	FVessaStylizeLayer Halftone = Layer(EVessaStylizeType::Halftone);
	Halftone.CellSize = 6.f;

	const FVessaUIStylizeData Data = Pack({Glitch, Aberration}, 1.f, 10.f, 0.5f, 2.f);
	// The glitch reaches 1 + 2 + 3 = 6, times the burst intensity 2, which makes 12. Its own
	// intensity of -1 and the aberration's -5 add nothing to the margin, yet both are still
	// written to their rows unchanged.
	EXPECT_FLOAT_EQ(Data.CaptureMargin, 12.f);
	ExpectRow(Data.Rows[0], 2, 16, 2, 12);
	ExpectRow(Data.Rows[1], 3, 1, 0.1f, 7);
	ExpectRow(Data.Rows[2], 10, 0.5f, 2, -1);
	ExpectRow(Data.Rows[3], 3, -5, 0, 90);

	// The glitch gives 12 again, even with a burst duration of 0, and the halftone adds its cell
	// size of 6.
	EXPECT_FLOAT_EQ(Pack({Glitch, Halftone}, 1.f, 0.f, 0.f, 2.f).CaptureMargin, 18.f);
}

TEST(VessaStylizePack, RowsOfEachKind)
{
	FVessaStylizeLayer Dither = Layer(EVessaStylizeType::Dither);
	Dither.MatrixSize = 7;
	Dither.Levels = 1;
	Dither.PixelSize = 3.f;
	FVessaStylizeLayer Dither8 = Dither;
	Dither8.MatrixSize = 8;
	Dither8.Levels = 16;
	FVessaStylizeLayer Halftone = Layer(EVessaStylizeType::Halftone);
	Halftone.HalftoneShape = EVessaHalftoneShape::Lines;
	Halftone.bCMYK = true;
	Halftone.PaperColor = FColor(255, 128, 0, 255);
	FVessaStylizeLayer Vignette = Layer(EVessaStylizeType::Vignette);
	Vignette.VignetteColor = FColor(0, 255, 1, 255);
	FVessaStylizeLayer Aberration = Layer(EVessaStylizeType::ChromaticAberration);
	Aberration.AberrationMode = EVessaChromaticAberrationMode::Directional;

	const FVessaUIStylizeData Data =
		Pack({Dither, Dither8, Layer(EVessaStylizeType::CRT), Halftone, Vignette, Aberration});
	ASSERT_EQ(Data.LayerCount, 6);
	// Out-of-range settings are corrected while packing: a matrix size of 7 becomes 4 and a single
	// level becomes 2. The second dither's 8 and 16 pass unchanged.
	ExpectRow(Data.Rows[0], 5, 4, 2, 3);
	ExpectRow(Data.Rows[3], 5, 8, 16, 3);
	ExpectRow(Data.Rows[6], 1, 0.35f, 3, 0.2f);
	ExpectRow(Data.Rows[7], 0.25f, 1, 0.03f, 30);
	ExpectRow(Data.Rows[9], 4, 6, 45, 1);
	// The channel products are those of the single-precision constant, not of a division.
	EXPECT_EQ(Data.Rows[10].Y, 255 * 0.003921569f);
	EXPECT_EQ(Data.Rows[10].Z, 128 * 0.003921569f);
	EXPECT_EQ(Data.Rows[10].X, 1.f);
	ExpectRow(Data.Rows[12], 7, 0.5f, 0.5f, 0.5f);
	// The vignette colour's blue is 1, so the constant itself comes out.
	EXPECT_EQ(Data.Rows[13].W, 0.003921569f);
	ExpectRow(Data.Rows[15], 3, 3, 1, 90);
	// The halftone's default cell size is 6 and the aberration's default amount is 3; the other
	// four layers need no margin.
	EXPECT_FLOAT_EQ(Data.CaptureMargin, 6.f + 3.f);
}

TEST(VessaUIManagerRoutines, TransactionalNotTransient)
{
	UObject* Plain = NewObject<UObject>(GetTransientPackage(), NAME_None, RF_NoFlags);
	UObject* Transactional = NewObject<UObject>(GetTransientPackage(), NAME_None, RF_Transactional);
	// Transient overrides transactional when both flags are set. The object's own flags decide:
	// the second object passes although it lives in the transient package.
	UObject* Both = NewObject<UObject>(GetTransientPackage(), NAME_None, RF_Transactional | RF_Transient);
	EXPECT_FALSE(VessaGUI::IsTransactionalNotTransient(Plain));
	EXPECT_TRUE(VessaGUI::IsTransactionalNotTransient(Transactional));
	EXPECT_FALSE(VessaGUI::IsTransactionalNotTransient(Both));
	EXPECT_FALSE(VessaGUI::IsTransactionalNotTransient(nullptr));
}
