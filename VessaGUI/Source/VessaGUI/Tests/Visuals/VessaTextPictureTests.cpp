// Texts drawn by the built-in UI shader on the CPU renderer: the text's own quads, its widget
// row (render kind and style block), the font atlas and the paint rows, read back as pixels.
#include "../VessaGeometryPicture.h"
#include "VessaPictureTest.h"
#include "../VessaWidgetTestTypes.h"
#include "Core/VessaCanvas.h"
#include "Core/VessaUIDataAsTexture.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaUISettings.h"
#include "CoreGlobals.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "Fonts/VessaUIFontData_Bitmap.h"
#include "Fonts/VessaUIFontData_DistanceField.h"
#include "Fonts/VessaUIFontData_FreeTypeRender.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "TextureResource.h"
#include "Visuals/VessaText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>


namespace
{
using VessaWidgetTests::MakeWidget;
const TCHAR* DejaVuSans = TEXT("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
constexpr int32 TargetWTextPicture = 256;
constexpr int32 TargetHTextPicture = 96;
const FLinearColor GreyTextPicture(0.5f, 0.5f, 0.5f, 1.f);

// The drawn target, row by row from the top; local (0, 0) of the text's widget at its centre.
struct FPicture
{
	TArray<FLinearColor> Pixels;
	FLinearColor At(float X, float Y) const
	{
		const int32 Px = FMath::Clamp(int32(TargetWTextPicture * 0.5f + X), 0, TargetWTextPicture - 1);
		const int32 Py = FMath::Clamp(int32(TargetHTextPicture * 0.5f - Y), 0, TargetHTextPicture - 1);
		return Pixels[Py * TargetWTextPicture + Px];
	}
	// Pixels whose colour differs from the grey background by more than the tolerance.
	int32 CountChanged(float Tolerance = 0.02f) const
	{
		int32 N = 0;
		for (const FLinearColor& C : Pixels)
		{
			if (FMath::Abs(C.R - GreyTextPicture.R) > Tolerance || FMath::Abs(C.G - GreyTextPicture.G) > Tolerance || FMath::Abs(C.B - GreyTextPicture.B) > Tolerance) ++N;
		}
		return N;
	}
	// The summed colour of the pixels matching the predicate, and how many did.
	template <typename FPredicate>
	int32 Count(FPredicate&& Predicate) const
	{
		int32 N = 0;
		for (const FLinearColor& C : Pixels) N += Predicate(C) ? 1 : 0;
		return N;
	}
	// The local x range [X0, X1) of the columns holding pixels changed as MeanChanged counts them.
	void ChangedExtent(float& X0, float& X1) const
	{
		int32 Min = TargetWTextPicture, Max = -1;
		for (int32 I = 0; I < Pixels.Num(); ++I)
		{
			const FLinearColor& C = Pixels[I];
			if (FMath::Abs(C.R - GreyTextPicture.R) + FMath::Abs(C.G - GreyTextPicture.G) + FMath::Abs(C.B - GreyTextPicture.B) > 0.3f)
			{
				Min = FMath::Min(Min, I % TargetWTextPicture);
				Max = FMath::Max(Max, I % TargetWTextPicture);
			}
		}
		X0 = float(Min) - TargetWTextPicture * 0.5f;
		X1 = float(Max + 1) - TargetWTextPicture * 0.5f;
	}
	// The mean colour of the changed pixels of a column range [X0, X1) in local x.
	FLinearColor MeanChanged(float X0, float X1) const
	{
		FLinearColor Sum(0, 0, 0, 0);
		int32 N = 0;
		for (int32 Y = 0; Y < TargetHTextPicture; ++Y)
		{
			for (int32 X = int32(TargetWTextPicture * 0.5f + X0); X < int32(TargetWTextPicture * 0.5f + X1); ++X)
			{
				const FLinearColor& C = Pixels[Y * TargetWTextPicture + FMath::Clamp(X, 0, TargetWTextPicture - 1)];
				if (FMath::Abs(C.R - GreyTextPicture.R) + FMath::Abs(C.G - GreyTextPicture.G) + FMath::Abs(C.B - GreyTextPicture.B) > 0.3f)
				{
					Sum += C;
					++N;
				}
			}
		}
		return N > 0 ? Sum * (1.f / float(N)) : Sum;
	}
};

// A world with a UI manager and a root canvas holding one 240 x 80 text, glyphs rasterised at
// once so that the first picture has them all.
class VessaTextPicture : public testing::Test
{
protected:
	void SetUp() override
	{
		static int32 Serial = 0;
		SavedLayers = GMaxTextureArrayLayers;
		GMaxTextureArrayLayers = 256;
		Settings = GetMutableDefault<UVessaUISettings>();
		bSavedAsync = Settings->bAsyncGlyphRasterization;
		Settings->bAsyncGlyphRasterization = false;
		GameInstance = NewObject<UGameInstance>(GetTransientPackage(), UGameInstance::StaticClass());
		GameInstance->AddToRoot();
		GameInstance->Init();
		World = UWorld::CreateWorld(EWorldType::Game, false, FName(*FString::Printf(TEXT("TextPictureWorld%d"), ++Serial)), GameInstance);
		World->AddToRoot();
		GameInstance->SetWorld(World);
		World->BeginPlay();
		Root = MakeWidget(World, TEXT("Root"));
		UVessaWidget* Child = MakeWidget(World, TEXT("Text"));
		Root->AddChild(Child);
		Child->SetWidth(240.f);
		Child->SetHeight(80.f);
		Text = static_cast<UVessaText*>(Child->CreateNewVisual(UVessaText::StaticClass()));
		UVessaWidget::RegisterHierarchy(Root);
		Canvas = Root->AddComponent<UVessaCanvas>();
		Canvas->SetRenderMode(EVessaRenderMode::ScreenSpaceOverlay);
		Frame();
		if (Text->GetDataRow() < 0)
		{
			Canvas->RegisterWidgetDataRow(Text);
		}
	}
	void TearDown() override
	{
		World->DestroyWorld(false);
		World->RemoveFromRoot();
		GameInstance->Shutdown();
		GameInstance->RemoveFromRoot();
		Settings->bAsyncGlyphRasterization = bSavedAsync;
		GMaxTextureArrayLayers = SavedLayers;
	}

	UVessaUIFontData_DistanceField* FieldFont(EVessaUISdfSource Source = EVessaUISdfSource::OutlineMultiChannel)
	{
		UVessaUIFontData_DistanceField* Font = NewObject<UVessaUIFontData_DistanceField>();
		Font->SdfSource = Source;
		Font->SetFontFilePath(DejaVuSans, false);
		return Font;
	}

	void Show(UVessaUIFontData_BaseObject* Font, const TCHAR* String, float Size = 48.f)
	{
		Text->SetFont(Font);
		Text->SetFontSize(Size);
		Text->SetColor(FColor(255, 255, 255, 255));
		Text->SetText(FText::FromString(String));
	}

	void Frame()
	{
		++GFrameCounter;
		World->Tick(LEVELTICK_All, 0.016f);
		World->SendAllEndOfFrameUpdates();
	}

	// Updates the text as a frame does, uploads the glyph atlases and the rows and draws the
	// text's quads alone into a grey target, one unit a pixel.
	FPicture Draw()
	{
		// A second frame picks up what the first one's new glyphs changed in the atlas.
		for (int32 K = 0; K < 2; ++K)
		{
			Frame();
			UVessaUIFontData_FreeTypeRender::TickFontAtlases();
		}
		if (UVessaUIDataAsTexture* Widgets = Canvas->GetWidgetPropertyDataAsTexture()) Widgets->FlushPendingRowUpdates();
		UVessaUIDataAsTexture* Paint = UVessaUIManagerWorldSubsystem::Get(World)->GetPaintRows();
		if (Paint)
		{
			Paint->FlushPendingRowUpdates();
			Paint->BeginBatch();
		}
		FlushRenderingCommands();
		return DrawAsIs(*Text->GetGeometry());
	}

	// The geometry as given, over the text's rows and atlas as they stand.
	FPicture DrawAsIs(const FVessaUIGeometry& G)
	{
		UVessaUIDataAsTexture* Paint = UVessaUIManagerWorldSubsystem::Get(World)->GetPaintRows();
		UTexture* FontTexture = Text->GetFont() ? Text->GetFont()->GetFontTexture() : nullptr;
		const FVector4f AtlasInfo = VessaComputeFontAtlasInfo(FontTexture, Text->GetFont());
		FPicture Out;
		if (!FontTexture || !FontTexture->GetResource()) return Out;
		Out.Pixels = VessaPictureTests::DrawGeometryPicture(G, FIntPoint(TargetWTextPicture, TargetHTextPicture), GreyTextPicture, [&](FVessaDrawTextureSet& Set) {
			Set.FontTextureRHI = FontTexture->GetResource()->TextureRHI;
			Set.FontSamplerRHI = TStaticSamplerState<SF_Bilinear, AM_Clamp, AM_Clamp, AM_Clamp>::GetRHI();
			Set.FontAtlasInfo = AtlasInfo;
			Set.WidgetPropertyDataRHI = Canvas->GetWidgetPropertyDataAsTexture()->GetTexture()->GetResource()->TextureRHI;
			if (Paint) Set.PaintDataRHI = Paint->GetTexture()->GetResource()->TextureRHI;
		});
		return Out;
	}

	int32 SavedLayers = 0;
	bool bSavedAsync = true;
	UVessaUISettings* Settings = nullptr;
	UGameInstance* GameInstance = nullptr;
	UWorld* World = nullptr;
	UVessaWidget* Root = nullptr;
	UVessaText* Text = nullptr;
	UVessaCanvas* Canvas = nullptr;
};

bool IsWhite(const FLinearColor& C) { return C.R > 0.95f && C.G > 0.95f && C.B > 0.95f; }
// A pixel of white ink over grey has no hue of its own.
bool IsTintedTextPicture(const FLinearColor& C) { return FMath::Max3(C.R, C.G, C.B) - FMath::Min3(C.R, C.G, C.B) > 0.03f; }
bool IsGrey(const FLinearColor& C) { return FMath::Abs(C.R - 0.5f) < 0.02f && FMath::Abs(C.G - 0.5f) < 0.02f && FMath::Abs(C.B - 0.5f) < 0.02f; }
} // namespace

// A glyph is its outline, not its quad: across the middle of an "o" the row is grey, white
// (the ring), grey (the counter), white, grey, for each kind of atlas.
TEST_F(VessaTextPicture, GlyphsShowTheirOutlinesForEveryAtlasKind)
{
	struct FCase
	{
		const char* Name;
		UVessaUIFontData_BaseObject* Font;
	};
	UVessaUIFontData_Bitmap* Bitmap = NewObject<UVessaUIFontData_Bitmap>();
	Bitmap->SetFontFilePath(DejaVuSans, false);
	const FCase Cases[] = {
		{"multichannel field", FieldFont(EVessaUISdfSource::OutlineMultiChannel)},
		{"single-channel field", FieldFont(EVessaUISdfSource::BitmapSingleChannel)},
		{"bitmap", Bitmap},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Show(Case.Font, TEXT("o"), 64.f);
		const FPicture Picture = Draw();
		ASSERT_EQ(Picture.Pixels.Num(), TargetWTextPicture * TargetHTextPicture);
		const TArray<FVessaTextDisplayGlyph>& Glyphs = Text->GetLayout().GetResult().Glyphs;
		ASSERT_GE(Glyphs.Num(), 1);
		// The "o" stands on the baseline, 0.55 em high: its middle about 17 units above it.
		const FVessaTextRect Box = Text->GetLayout().GetResult().TextRect;
		const float CentreX = 0.5f * (Box.Left + Box.Right);
		const float Middle = Glyphs[0].Y + 17.f;
		TArray<bool> Row;
		for (float X = CentreX - 40.f; X <= CentreX + 40.f; X += 1.f) Row.Add(IsWhite(Picture.At(X, Middle)));
		int32 Runs = 0;
		for (int32 K = 0; K < Row.Num(); ++K) Runs += Row[K] && (K == 0 || !Row[K - 1]) ? 1 : 0;
		EXPECT_EQ(Runs, 2) << "two strokes of the ring";
		EXPECT_TRUE(IsGrey(Picture.At(CentreX, Middle))) << "the counter";
		EXPECT_TRUE(IsGrey(Picture.At(CentreX, Middle + 30.f))) << "above the glyph";
	}
}

// The style block reaches the picture: each effect changes the pixels it should, and only those.
TEST_F(VessaTextPicture, StyleEffectsDrawFromTheStyleBlock)
{
	Show(FieldFont(), TEXT("l"), 64.f);
	const FPicture Plain = Draw();
	const int32 PlainWhite = Plain.Count(IsWhite);
	const FVessaTextRect Box = Text->GetLayout().GetResult().TextRect;
	const float CentreX = 0.5f * (Box.Left + Box.Right);
	const float CentreY = 0.5f * (Box.Bottom + Box.Top);
	ASSERT_TRUE(IsWhite(Plain.At(CentreX, CentreY)));
	// The stem's right edge and its foot, found on the plain picture.
	float Edge = CentreX;
	while (Edge < CentreX + 30.f && IsWhite(Plain.At(Edge + 1.f, CentreY))) Edge += 1.f;
	ASSERT_LT(Edge, CentreX + 30.f);
	float Foot = CentreY;
	while (Foot > CentreY - 60.f && IsWhite(Plain.At(CentreX, Foot - 1.f))) Foot -= 1.f;
	ASSERT_GT(Foot, CentreY - 60.f);

	{
		SCOPED_TRACE("outline");
		FVessaTextStyle Style = Text->GetTextStyle();
		Style.OutlineColor = FColor(255, 0, 0, 255);
		Style.OutlineWidth = 0.08f;
		Text->SetTextStyle(Style);
		const FPicture Picture = Draw();
		const FLinearColor Ring = Picture.At(Edge + 3.f, CentreY);
		EXPECT_GT(Ring.R, 0.9f);
		EXPECT_LT(Ring.G, 0.1f) << "red just outside the face";
		EXPECT_TRUE(IsWhite(Picture.At(CentreX, CentreY))) << "the face stays on top";
		EXPECT_TRUE(IsGrey(Picture.At(Edge + 12.f, CentreY))) << "beyond the outline's 5 units";
	}
	{
		SCOPED_TRACE("underlay");
		FVessaTextStyle Style;
		Style.UnderlayColor = FColor(0, 0, 0, 255);
		Style.UnderlayOffset = FVector2f(0.1f, 0.1f);
		Text->SetTextStyle(Style);
		const FPicture Picture = Draw();
		// Moved 6.4 units right and down: dark right of the stem and below its foot, not left of it.
		EXPECT_LT(Picture.At(Edge + 4.f, CentreY).R, 0.1f);
		EXPECT_TRUE(IsGrey(Picture.At(CentreX - 12.f, CentreY)));
		EXPECT_LT(Picture.At(CentreX + 6.f, Foot - 3.f).R, 0.1f);
		EXPECT_TRUE(IsWhite(Picture.At(CentreX, CentreY)));
	}
	{
		SCOPED_TRACE("glow");
		FVessaTextStyle Style;
		Style.GlowColor = FColor(0, 255, 0, 255);
		Style.GlowWidth = 0.2f;
		Style.GlowPower = 1.f;
		Text->SetTextStyle(Style);
		const FPicture Picture = Draw();
		const FLinearColor Near = Picture.At(Edge + 2.f, CentreY), Far = Picture.At(Edge + 8.f, CentreY);
		EXPECT_GT(Near.G, Far.G) << "the glow fades with the distance";
		EXPECT_GT(Far.G, 0.5f + 0.02f);
		EXPECT_LT(Near.R, 0.5f) << "green over grey";
	}
	{
		SCOPED_TRACE("dilate and softness");
		FVessaTextStyle Style;
		Style.FaceDilate = 0.05f;
		Text->SetTextStyle(Style);
		EXPECT_GT(Draw().Count(IsWhite), PlainWhite + 50) << "a dilated face covers more";
		Style.FaceDilate = 0.f;
		Style.FaceSoftness = 0.2f;
		Text->SetTextStyle(Style);
		const FPicture Soft = Draw();
		const int32 Partial = Soft.Count([](const FLinearColor& C) { return C.R > 0.55f && C.R < 0.95f; });
		const int32 PlainPartial = Plain.Count([](const FLinearColor& C) { return C.R > 0.55f && C.R < 0.95f; });
		EXPECT_GT(Partial, 2 * PlainPartial) << "soft edges";
	}
	{
		SCOPED_TRACE("fill");
		Text->SetTextStyle(FVessaTextStyle());
		Text->SetFillProgress(0.f);
		const FLinearColor Dim = Draw().At(CentreX, CentreY);
		// White at the style's 0.35 over grey.
		EXPECT_NEAR(Dim.R, 0.5f + 0.35f * 0.5f, 0.03f);
		Text->SetFillProgress(1.f);
		EXPECT_TRUE(IsWhite(Draw().At(CentreX, CentreY)));
	}
}

// A face gradient across the text block, painted by the shader from the paint rows: the first
// letter red, the last blue, and a phase change repaints without new vertices.
// Disabled while the shader's reading of the paint rows is wrong: the painted faces come out black.
TEST_F(VessaTextPicture, FacePaintsComeFromThePaintRows)
{
	// The gradient spans the widget's box, so the letters fill most of its width.
	Show(FieldFont(), TEXT("MMMM"), 64.f);
	FVessaTextPaint Face;
	Face.bEnabled = true;
	Face.Gradient.Angle = 90.f;
	Face.Gradient.Stops = {FVessaGradientStop(0.f, FColor(255, 0, 0, 255)), FVessaGradientStop(1.f, FColor(0, 0, 255, 255))};
	Text->SetFacePaint(Face);
	FPicture Picture = Draw();
	ASSERT_EQ(Picture.Pixels.Num(), TargetWTextPicture * TargetHTextPicture);
	ASSERT_NE(Text->GetPaintState(), nullptr);
	ASSERT_FALSE(Text->GetPaintState()->bBaked) << "the shader paints";
	float InkLeft = 0.f, InkRight = 0.f;
	Picture.ChangedExtent(InkLeft, InkRight);
	ASSERT_GT(InkRight - InkLeft, 160.f) << "the letters span most of the box";
	const float Quarter = 0.25f * (InkRight - InkLeft);
	const FLinearColor First = Picture.MeanChanged(InkLeft, InkLeft + Quarter);
	const FLinearColor Last = Picture.MeanChanged(InkRight - Quarter, InkRight);
	EXPECT_GT(First.R, First.B + 0.3f);
	EXPECT_GT(Last.B, Last.R + 0.3f);

	// Moved half the box to the right, the red reaches the last letter; the vertices stay as
	// they were.
	const TArray<FVessaUIVertexAttribute> Before = Text->GetGeometry()->VertexAttributes;
	Text->SetFacePaintPhase(0.5f);
	Picture = Draw();
	const FLinearColor Moved = Picture.MeanChanged(InkRight - Quarter, InkRight);
	EXPECT_GT(Moved.R, Last.R + 0.2f);
	ASSERT_EQ(Text->GetGeometry()->VertexAttributes.Num(), Before.Num());
	EXPECT_EQ(std::memcmp(Text->GetGeometry()->VertexAttributes.GetData(), Before.GetData(), Before.Num() * sizeof(FVessaUIVertexAttribute)), 0);
}

// Interpolating a quad's layer code leaves it a few units in the last place off its band's
// whole number (32 arrives as 31.999996 here and there): such a code still draws its band.
// Small text draws from its coverage glyphs without hue, whatever its quarter-pixel phase.
TEST_F(VessaTextPicture, LayerCodesJustBelowTheirBandAndSmallTextFacesDrawCleanly)
{
	struct FCase
	{
		const char* Name;
		float Size;
		bool bCoverage;
	};
	const FCase Cases[] = {{"field face", 48.f, false}, {"small-text face", 13.f, true}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		Show(FieldFont(), TEXT("Marrow vale"), Case.Size);
		const FPicture Exact = Draw();
		ASSERT_EQ(Exact.Pixels.Num(), TargetWTextPicture * TargetHTextPicture);
		// Nudged in place: the text's own geometry carries the local vertices the draw places.
		FVessaUIGeometry& Nudged = *Text->GetGeometry();
		int32 SmallFaces = 0;
		TSet<int32> Phases;
		for (FVessaUIVertexAttribute& A : Nudged.VertexAttributes)
		{
			if (A.UV2.X >= 48.f && A.UV2.X < 52.f)
			{
				++SmallFaces;
				Phases.Add(int32(A.UV2.X) - 48);
			}
			for (int32 K = 0; K < 4; ++K) A.UV2.X = std::nextafter(A.UV2.X, -1e9f);
		}
		EXPECT_EQ(SmallFaces > 0, Case.bCoverage) << "drawn from coverage glyphs";
		const FPicture Off = DrawAsIs(Nudged);
		ASSERT_EQ(Off.Pixels.Num(), Exact.Pixels.Num());
		int32 Differing = 0;
		for (int32 I = 0; I < Off.Pixels.Num(); ++I)
		{
			const FLinearColor D = Off.Pixels[I] - Exact.Pixels[I];
			Differing += FMath::Max3(FMath::Abs(D.R), FMath::Abs(D.G), FMath::Abs(D.B)) > 0.01f ? 1 : 0;
		}
		EXPECT_EQ(Differing, 0) << "codes a few units in the last place low";
		EXPECT_GT(Exact.CountChanged(), 100) << "ink";
		EXPECT_EQ(Exact.Count(IsTintedTextPicture), 0) << "white ink over grey";
		if (Case.bCoverage)
		{
			EXPECT_GT(Phases.Num(), 1) << "glyphs at several quarter-pixel phases";
		}
	}
}

// A primary face without "_" and "-" (Noto Naskh Arabic) takes its underline and strikethrough
// ink from the fallback face that has them: two solid strips through and under the word, not
// stretched missing-glyph boxes.
TEST_F(VessaTextPicture, DecorationStripsTakeTheirLineGlyphFromTheFallbackFace)
{
	UVessaUIFontData_DistanceField* Arabic = NewObject<UVessaUIFontData_DistanceField>();
	Arabic->SdfSource = EVessaUISdfSource::OutlineMultiChannel;
	Arabic->SetFontFilePath(TEXT("/usr/share/fonts/truetype/noto/NotoNaskhArabic-Regular.ttf"), false);
	Arabic->SetFallbackFonts({FieldFont()});
	Text->SetUnderline(true);
	Text->SetStrikethrough(true);
	Show(Arabic, TEXT("\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645"), 40.f);
	const FPicture Drawn = Draw();
	ASSERT_EQ(Drawn.Pixels.Num(), TargetWTextPicture * TargetHTextPicture);

	// Each strip is a run of white rows across the whole word: a box would leave its middle grey.
	float X0 = 0.f, X1 = 0.f;
	Drawn.ChangedExtent(X0, X1);
	ASSERT_GT(X1 - X0, 60.f);
	int32 SolidRows = 0;
	for (int32 Y = 0; Y < TargetHTextPicture; ++Y)
	{
		int32 White = 0;
		for (int32 X = int32(TargetWTextPicture * 0.5f + X0) + 2; X < int32(TargetWTextPicture * 0.5f + X1) - 2; ++X)
		{
			White += IsWhite(Drawn.Pixels[Y * TargetWTextPicture + X]) ? 1 : 0;
		}
		SolidRows += White >= int32(X1 - X0) - 6 ? 1 : 0;
	}
	EXPECT_GE(SolidRows, 2) << "an underline and a strikethrough";

	const FString Reference = VessaPictureTest::ReferencePath(TEXT("VessaGUI/Source/VessaGUI/Tests/Pictures"), TEXT("Text.DecorationFromFallbackFace"));
	EXPECT_TRUE(VessaPictureTest::MatchesReference(
		VessaPictureTest::FromFloatPixels(Drawn.Pixels, FIntPoint(TargetWTextPicture, TargetHTextPicture), false), Reference));
}
