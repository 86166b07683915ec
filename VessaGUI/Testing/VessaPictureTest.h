#pragma once
// Picture tests: what the UI draws, read back from the real renderer and compared with a small
// reference PNG kept beside the test.
//
// A comparison counts a pixel as differing when any of its channels (alpha included) is further
// from the reference than the tolerance allows, and fails when more than the allowed share of
// pixels differ, or the sizes differ, or there is no reference. A failure writes, next to the
// reference, "<name>.actual.png" (what was drawn) and, when the sizes agree, "<name>.diff.png"
// (differing pixels in magenta over a dimmed grey copy of the reference), so that a person can
// look at both. A passing comparison removes those two files if an earlier run left them.
//
// References change only on purpose: with the environment variable MV_UPDATE_REFERENCES set to
// anything but "" or "0", every comparison that does not match writes the drawn picture as the
// new reference and passes (scripts/update-references runs the picture tests that way).
// Matching references are left untouched, so a regeneration only changes what really changed.
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/IntRect.h"

#include <gtest/gtest.h>

class UObject;
class UTextureRenderTarget2D;
class UVessaCanvas;
class UVessaWidget;

namespace VessaPictureTest
{
// Eight-bit pixels row by row from the top.
struct FPicture
{
	FIntPoint Size = FIntPoint(0, 0);
	TArray<FColor> Pixels;

	bool IsEmpty() const { return Size.X <= 0 || Size.Y <= 0 || Pixels.Num() < Size.X * Size.Y; }
	FColor At(int32 X, int32 Y) const { return Pixels[Y * Size.X + X]; }
	// The part of the picture inside Rect (clamped to the picture).
	FPicture Crop(const FIntRect& Rect) const;
	// Each Factor x Factor block averaged into one pixel (edges that do not fill a block are
	// dropped), so that a whole screen fits a small reference.
	FPicture Shrink(int32 Factor) const;
};

struct FTolerance
{
	// The largest difference in one channel (0-255) that still counts as the same pixel.
	int32 Channel = 3;
	// The share of pixels (0-1) that may differ by more than Channel.
	double DifferingShare = 0.002;
};

// True while the references are being regenerated (MV_UPDATE_REFERENCES).
bool IsUpdatingReferences();

// Where a reference lives: Folder relative to the checkout (the project folder of a test run in
// a build tree), or absolute. Name gets ".png" unless it ends so (names may hold dots: "Button.Hovered").
FString ReferencePath(const FString& Folder, const FString& Name);

// Compares Drawn with the reference PNG at ReferencePngPath (see above).
testing::AssertionResult MatchesReference(const FPicture& Drawn, const FString& ReferencePngPath, const FTolerance& Tolerance = FTolerance());

bool LoadPng(const FString& Path, FPicture& OutPicture);
bool SavePng(const FPicture& Picture, const FString& Path);

// Linear or sRGB-encoded float pixels (as the renderer's float targets hold them) to eight bits.
FPicture FromFloatPixels(const TArray<FLinearColor>& Pixels, FIntPoint Size, bool bEncodeSrgb);

// What a render target holds now (render commands are flushed first); empty when it has none.
FPicture ReadRenderTarget(UTextureRenderTarget2D* Target);

// The game viewport of the world as "VessaUI.Capture" writes it: glyphs still being rasterised
// are finished and the frame redrawn first; alpha is opaque. Empty without a viewport.
FPicture CaptureViewport(UObject* WorldContext);

// A root canvas that renders into a render target, as "VessaUI.Capture" writes it (glyphs
// finished first); alpha as the target holds it. Empty for any other canvas.
FPicture CaptureCanvas(UVessaCanvas* Canvas);

// Makes the canvas of Root (a root widget carrying a canvas) draw into a target of its own every
// frame: Root is sized to Size, one canvas unit to a pixel, and the target stores sRGB, so that
// its pixels are the colours a screen shows. Null without a canvas.
UTextureRenderTarget2D* DrawRootIntoTarget(UVessaWidget* Root, FIntPoint Size);
} // namespace VessaPictureTest

// EXPECT_PICTURE(Drawn, Path[, Tolerance]): the drawn picture matches the reference at Path.
#define EXPECT_PICTURE(Drawn, ...) EXPECT_TRUE(::VessaPictureTest::MatchesReference(Drawn, __VA_ARGS__))
