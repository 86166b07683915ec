/*
 * Gets pictures from render targets, canvases or the viewport and compares them with reference PNG
 * files. A picture is a size with its pixels row by row, and an empty picture is how the reading
 * functions report failure; MatchesReference turns that into a failed assertion, so callers can
 * pass a result straight on. A mismatch leaves the drawn picture beside the reference, with a
 * difference picture if the sizes agree. When updating is switched on through the environment, a
 * mismatch rewrites the reference instead.
 */
#include "VessaPictureTest.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaWidget.h"
#include "Engine/TextureRenderTarget2D.h"
#include "HAL/FileManager.h"
#include "ImageUtils.h"
#include "Library/VessaUICaptureLibrary.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "RenderingThread.h"
#include "TextureResource.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <unistd.h>

namespace VessaPictureTest
{
namespace
{
// "<dir>/<name>.png" -> "<dir>/<name><Suffix>" ("<name>.actual.png", "<name>.diff.png").
FString SiblingOfPicture(const FString& ReferencePngPath, const TCHAR* Suffix)
{
	return FPaths::Combine(FPaths::GetPath(ReferencePngPath), FPaths::GetBaseFilename(ReferencePngPath) + Suffix);
}

// The largest difference in any one channel, alpha included: (10, 20, 30, 255) against (12, 20,
// 25, 255) gives 5.
int32 ChannelDistance(const FColor& A, const FColor& B)
{
	return FMath::Max(FMath::Max(FMath::Abs(int32(A.R) - int32(B.R)), FMath::Abs(int32(A.G) - int32(B.G))),
		FMath::Max(FMath::Abs(int32(A.B) - int32(B.B)), FMath::Abs(int32(A.A) - int32(B.A))));
}

// A folder of the run's own for the capture library's files; they are read back and removed.
FString ScratchCaptureFolder()
{
	// The process id keeps test programs running side by side apart, and the counter does the same
	// for captures within one run. The folder is only named here, not created.
	static int32 Counter = 0;
	const std::filesystem::path Dir =
		std::filesystem::temp_directory_path() / ("vessa-picture-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter));
	return FString(Dir.string().c_str());
}

void RemoveFolder(const FString& Folder)
{
	// With an error code the call does not throw, so a folder that is missing or cannot be removed
	// does not fail the test.
	std::error_code Ignored;
	std::filesystem::remove_all(std::filesystem::path(TCHAR_TO_UTF8(*Folder)), Ignored);
}
} // namespace

// Cuts the rectangle down to the part inside the picture: columns 90 to 130 of a picture 100 wide
// give 10 columns. The far corner is clamped against the near one, so a reversed or outside
// rectangle gives size 0 and never a negative size.
FPicture FPicture::Crop(const FIntRect& Rect) const
{
	FPicture Out;
	const int32 X0 = FMath::Clamp(Rect.Min.X, 0, Size.X), Y0 = FMath::Clamp(Rect.Min.Y, 0, Size.Y);
	const int32 X1 = FMath::Clamp(Rect.Max.X, X0, Size.X), Y1 = FMath::Clamp(Rect.Max.Y, Y0, Size.Y);
	Out.Size = FIntPoint(X1 - X0, Y1 - Y0);
	Out.Pixels.Reserve(Out.Size.X * Out.Size.Y);
	for (int32 Y = Y0; Y < Y1; ++Y)
	{
		for (int32 X = X0; X < X1; ++X) Out.Pixels.Add(At(X, Y));
	}
	return Out;
}

// Averages blocks of Factor x Factor pixels. Columns and rows that do not fill a block are
// dropped: 101 pixels at factor 2 become 50. A factor of 1 or less returns the picture unchanged,
// which also keeps 0 out of the divisions.
FPicture FPicture::Shrink(int32 Factor) const
{
	if (Factor <= 1 || IsEmpty()) return *this;
	FPicture Out;
	Out.Size = FIntPoint(Size.X / Factor, Size.Y / Factor);
	Out.Pixels.Reserve(Out.Size.X * Out.Size.Y);
	const int32 Count = Factor * Factor;
	for (int32 Y = 0; Y < Out.Size.Y; ++Y)
	{
		for (int32 X = 0; X < Out.Size.X; ++X)
		{
			int32 Sum[4] = {0, 0, 0, 0};
			for (int32 V = 0; V < Factor; ++V)
			{
				for (int32 U = 0; U < Factor; ++U)
				{
					const FColor& C = At(X * Factor + U, Y * Factor + V);
					Sum[0] += C.R;
					Sum[1] += C.G;
					Sum[2] += C.B;
					Sum[3] += C.A;
				}
			}
			// Adding half of Count rounds to the nearest value: a sum of 7 over 4 pixels gives (7
			// + 2) / 4 = 2, where plain division would give 1.
			Out.Pixels.Add(FColor(uint8((Sum[0] + Count / 2) / Count), uint8((Sum[1] + Count / 2) / Count), uint8((Sum[2] + Count / 2) / Count),
				uint8((Sum[3] + Count / 2) / Count)));
		}
	}
	return Out;
}

bool IsUpdatingReferences()
{
	const char* Value = std::getenv("MV_UPDATE_REFERENCES");
	// Unset, empty and exactly "0" mean no; any other text, even "false", means yes.
	return Value && *Value && std::string(Value) != "0";
}

FString ReferencePath(const FString& Folder, const FString& Name)
{
	// A relative folder is taken from the project folder, so the result does not depend on where
	// the tests are started.
	const FString Base = FPaths::IsRelative(Folder) ? FPaths::Combine(FPaths::ProjectDir(), Folder) : Folder;
	FString Path = FPaths::Combine(Base, Name);
	// The check ignores case, so a name ending in ".PNG" does not get a second extension.
	if (!Path.EndsWith(TEXT(".png"), ESearchCase::IgnoreCase)) Path += TEXT(".png");
	return FPaths::ConvertRelativePathToFull(Path);
}

bool LoadPng(const FString& Path, FPicture& OutPicture)
{
	// Cleared first, and the size is set only after decoding has succeeded, so a failed load does
	// not leave the caller's earlier picture in place.
	OutPicture = FPicture();
	TArray<uint8> Bytes;
	int32 Width = 0, Height = 0;
	if (!FFileHelper::LoadFileToArray(Bytes, *Path) || !FImageUtils::PNGDecompressImage(Bytes, Width, Height, OutPicture.Pixels)) return false;
	OutPicture.Size = FIntPoint(Width, Height);
	return !OutPicture.IsEmpty();
}

bool SavePng(const FPicture& Picture, const FString& Path)
{
	TArray<uint8> Bytes;
	if (Picture.IsEmpty() || !FImageUtils::PNGCompressImageArray(Picture.Size.X, Picture.Size.Y, Picture.Pixels, Bytes)) return false;
	// Creates missing parent folders too, so the first reference in a new folder can be written.
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), true);
	return FFileHelper::SaveArrayToFile(Bytes, *Path);
}

// Two limits apply: Channel says when a single pixel counts as different, and DifferingShare says
// how large a part of all pixels may be different. With 25 differing pixels in a 100 x 100 picture
// the share is 0.0025.
testing::AssertionResult MatchesReference(const FPicture& Drawn, const FString& ReferencePngPath, const FTolerance& Tolerance)
{
	const FString ActualPath = SiblingOfPicture(ReferencePngPath, TEXT(".actual.png"));
	const FString DiffPath = SiblingOfPicture(ReferencePngPath, TEXT(".diff.png"));
	const std::string Name = TCHAR_TO_UTF8(*FPaths::GetCleanFilename(ReferencePngPath));
	if (Drawn.IsEmpty())
	{
		return testing::AssertionFailure() << "nothing was drawn for " << Name;
	}

	FPicture Reference;
	const bool bHasReference = LoadPng(ReferencePngPath, Reference);
	int32 Differing = 0, Largest = 0;
	// Pixels are compared by index, which pairs the same positions only if both sizes are equal.
	bool bSameSize = bHasReference && Reference.Size == Drawn.Size;
	if (bSameSize)
	{
		for (int32 Index = 0; Index < Drawn.Size.X * Drawn.Size.Y; ++Index)
		{
			const int32 Distance = ChannelDistance(Drawn.Pixels[Index], Reference.Pixels[Index]);
			// Largest also takes in differences within the tolerance, while Differing counts just
			// those above it; a distance equal to Channel still passes.
			Largest = FMath::Max(Largest, Distance);
			Differing += Distance > Tolerance.Channel ? 1 : 0;
		}
	}
	const double Share = bSameSize ? double(Differing) / double(Drawn.Size.X * Drawn.Size.Y) : 1.0;
	const bool bMatches = bSameSize && Share <= Tolerance.DifferingShare;

	// Files left by an earlier failure are deleted on both paths. A matching picture returns
	// before the save, so an update run leaves references that are still within tolerance
	// untouched.
	if (bMatches || IsUpdatingReferences())
	{
		IFileManager::Get().Delete(*ActualPath);
		IFileManager::Get().Delete(*DiffPath);
		if (bMatches) return testing::AssertionSuccess();
		if (!SavePng(Drawn, ReferencePngPath)) return testing::AssertionFailure() << "could not write the reference " << TCHAR_TO_UTF8(*ReferencePngPath);
		std::cout << "[ reference ] wrote " << TCHAR_TO_UTF8(*ReferencePngPath) << std::endl;
		return testing::AssertionSuccess();
	}

	// Saved before the causes are told apart, because each of the messages below names this file.
	SavePng(Drawn, ActualPath);
	testing::AssertionResult Failure = testing::AssertionFailure();
	if (!bHasReference)
	{
		return Failure << "no reference picture " << TCHAR_TO_UTF8(*ReferencePngPath) << " (drawn: " << TCHAR_TO_UTF8(*ActualPath)
					   << "; scripts/update-references makes one)";
	}
	if (!bSameSize)
	{
		// Pictures of different sizes get no difference picture, so one from an earlier run must
		// not stay behind and mislead.
		IFileManager::Get().Delete(*DiffPath);
		return Failure << Name << ": drawn " << Drawn.Size.X << "x" << Drawn.Size.Y << ", reference " << Reference.Size.X << "x" << Reference.Size.Y
					   << " (drawn: " << TCHAR_TO_UTF8(*ActualPath) << ")";
	}
	FPicture Diff;
	Diff.Size = Drawn.Size;
	Diff.Pixels.SetNum(Drawn.Size.X * Drawn.Size.Y);
	for (int32 Index = 0; Index < Diff.Pixels.Num(); ++Index)
	{
		const FColor& R = Reference.Pixels[Index];
		// The sum of three channels divided by 9 is a third of their average, at most 85; adding
		// 40 gives a dim grey from 40 to 125, on which the magenta pixels stand out.
		const uint8 Grey = uint8((int32(R.R) + int32(R.G) + int32(R.B)) / 9 + 40);
		Diff.Pixels[Index] = ChannelDistance(Drawn.Pixels[Index], R) > Tolerance.Channel ? FColor(255, 0, 255, 255) : FColor(Grey, Grey, Grey, 255);
	}
	SavePng(Diff, DiffPath);
	return Failure << Name << ": " << Differing << " of " << Drawn.Size.X * Drawn.Size.Y << " pixels (" << Share * 100.0 << "%) differ by more than "
				   << Tolerance.Channel << " (largest " << Largest << "), allowed " << Tolerance.DifferingShare * 100.0 << "%; drawn "
				   << TCHAR_TO_UTF8(*ActualPath) << ", difference " << TCHAR_TO_UTF8(*DiffPath);
}

FPicture FromFloatPixels(const TArray<FLinearColor>& Pixels, FIntPoint Size, bool bEncodeSrgb)
{
	FPicture Out;
	// Too few pixels for the size give an empty picture; surplus ones are ignored.
	if (Size.X <= 0 || Size.Y <= 0 || Pixels.Num() < Size.X * Size.Y) return Out;
	Out.Size = Size;
	Out.Pixels.Reserve(Size.X * Size.Y);
	for (int32 Index = 0; Index < Size.X * Size.Y; ++Index) Out.Pixels.Add(Pixels[Index].ToFColor(bEncodeSrgb));
	return Out;
}

FPicture ReadRenderTarget(UTextureRenderTarget2D* Target)
{
	FPicture Out;
	if (!IsValid(Target)) return Out;
	FTextureRenderTargetResource* Resource = Target->GameThread_GetRenderTargetResource();
	if (!Resource) return Out;
	// Waits for the render thread to work through the queued drawing, so that the pixels read
	// below include it.
	FlushRenderingCommands();
	const FIntPoint Size = Resource->GetSizeXY();
	if (Size.X <= 0 || Size.Y <= 0 || !Resource->ReadPixels(Out.Pixels) || Out.Pixels.Num() < Size.X * Size.Y)
	{
		return FPicture();
	}
	// Trims any surplus, so that the number of pixels agrees with Size.
	Out.Pixels.SetNum(Size.X * Size.Y);
	Out.Size = Size;
	return Out;
}

FPicture CaptureViewport(UObject* WorldContext)
{
	// Through the capture command's own path, so a test sees what a user's capture shows.
	const FString Folder = ScratchCaptureFolder();
	FPicture Out;
	const TArray<FString> Written = UVessaUICaptureLibrary::CaptureAll(WorldContext, Folder);
	for (const FString& Path : Written)
	{
		// The capture may write several files; if none has this name, the result stays empty.
		if (FPaths::GetCleanFilename(Path) == TEXT("Viewport.png")) LoadPng(Path, Out);
	}
	RemoveFolder(Folder);
	return Out;
}

FPicture CaptureCanvas(UVessaCanvas* Canvas)
{
	// Checked before the capture runs: a canvas that is not a root, or does not draw into a render
	// target, has no target of its own to read and gives an empty picture.
	if (!IsValid(Canvas) || !Canvas->IsRootCanvas() || Canvas->GetActualRenderMode() != EVessaRenderMode::RenderTarget) return FPicture();
	// The capture finishes pending glyphs and redraws; its files are not needed.
	const FString Folder = ScratchCaptureFolder();
	UVessaUICaptureLibrary::CaptureAll(Canvas, Folder);
	RemoveFolder(Folder);
	// Has to follow the capture, since it reads the target that the capture has just redrawn.
	return ReadRenderTarget(Canvas->GetActualRenderTarget());
}

// Sets the canvas up to draw into a new target and returns that target, or null if the root is
// invalid or has no canvas. Size must be positive, as it is converted to unsigned for the target.
// The pixels are fetched separately, for example with CaptureCanvas.
UTextureRenderTarget2D* DrawRootIntoTarget(UVessaWidget* Root, FIntPoint Size)
{
	UVessaCanvas* Canvas = IsValid(Root) ? Root->GetCanvasComponent() : nullptr;
	if (!IsValid(Canvas)) return nullptr;
	// The canvas sizes its target by its widget, so both get the picture's size.
	Root->SetWidth(float(Size.X));
	Root->SetHeight(float(Size.Y));
	// The canvas is the target's outer. The format has eight bits a channel in the same order as
	// FColor, which is what ReadRenderTarget fills.
	UTextureRenderTarget2D* Target = NewObject<UTextureRenderTarget2D>(Canvas);
	Target->InitCustomFormat(uint32(Size.X), uint32(Size.Y), PF_B8G8R8A8, false);
	Target->UpdateResourceImmediate(true);
	Canvas->SetRenderTargetUpdateMode(EVessaCanvasRenderTargetUpdateMode::Always);
	Canvas->SetRenderMode(EVessaRenderMode::RenderTarget);
	Canvas->SetRenderTarget(Target);
	return Target;
}
} // namespace VessaPictureTest
