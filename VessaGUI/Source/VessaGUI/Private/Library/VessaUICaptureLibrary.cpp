#include "Library/VessaUICaptureLibrary.h"

#include "Core/VessaCanvas.h"
#include "Core/VessaGUILog.h"
#include "Core/VessaTextLayout.h"
#include "Core/VessaUIManagerWorldSubsystem.h"
#include "Core/VessaWidget.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/TextureRenderTarget2D.h"
#include "Engine/World.h"
#include "Fonts/VessaUIFontData_FreeTypeRender.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformTime.h"
#include "ImageUtils.h"
#include "Misc/DateTime.h"
#include "Misc/FileHelper.h"
#include "Misc/OutputDevice.h"
#include "Misc/Paths.h"
#include "RenderingThread.h"
#include "Text/VessaTextLayoutResult.h"
#include "TextureResource.h"
#include "UObject/UObjectIterator.h"
#include "Visuals/VessaText.h"

namespace
{
bool ReadRenderTargetPixels(UTextureRenderTarget2D* Target, TArray<FColor>& OutPixels, FIntPoint& OutSize)
{
	OutPixels.Reset();
	OutSize = FIntPoint(0, 0);
	if (!IsValid(Target)) return false;
	FTextureRenderTargetResource* Resource = Target->GameThread_GetRenderTargetResource();
	if (!Resource) return false;
	FlushRenderingCommands();
	const FIntPoint Size = Resource->GetSizeXY();
	if (Size.X <= 0 || Size.Y <= 0) return false;
	if (!Resource->ReadPixels(OutPixels)) return false;
	OutSize = Size;
	return OutPixels.Num() >= Size.X * Size.Y;
}

bool WritePixelsAsPng(const TArray<FColor>& Pixels, FIntPoint Size, const FString& Path)
{
	if (Size.X < 1 || Size.Y < 1 || Pixels.Num() < Size.X * Size.Y) return false;
	TArray<FColor> Exact;
	const TArray<FColor>* Source = &Pixels;
	if (Pixels.Num() != Size.X * Size.Y)
	{
		Exact.Append(Pixels.GetData(), Size.X * Size.Y);
		Source = &Exact;
	}
	TArray<uint8> Bytes;
	if (!FImageUtils::PNGCompressImageArray(Size.X, Size.Y, *Source, Bytes) || Bytes.IsEmpty()) return false;
	const FString Resolved = UVessaUICaptureLibrary::ResolveCapturePath(Path);
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(Resolved), true);
	return FFileHelper::SaveArrayToFile(Bytes, *Resolved);
}

FString UnderCaptureDirectory(const FString& Path)
{
	return FPaths::IsRelative(Path) ? FPaths::Combine(UVessaUICaptureLibrary::GetCaptureDirectory(), Path) : Path;
}

// How long a capture may wait, all its rounds together, for the background rasteriser to finish
// what it was given: the game thread stands still meanwhile. Long enough for a screen's worth of
// text on a busy machine; past it the pictures are taken as they are and the log says so.
constexpr double GlyphWaitSecondsCapture = 5.0;
// Rounds stop by themselves (idle workers and nothing placed, or only announcements); this only
// keeps a text that asks for new glyphs in every rebuild from holding the capture for good.
constexpr int32 MaxCaptureRounds = 1000;

// A text drawn before its glyphs came back from the background rasteriser leaves their places
// empty until a later frame places them, rebuilds the text and draws again. A capture taken in
// that gap (a run's -ExecCmds come right after its first frame) would keep the holes, so it first
// waits for the glyphs and runs the UI's update, without time passing, until the texts have them.
// Coverage glyphs of small text reach their texts by a notice of the atlas tick, which in a frame
// comes after the canvases were updated: placed in the frame before a capture, they are still
// unannounced, and the capture's rounds announce them first and rebuild the texts after.
// Coverage glyphs asked for while retired cells still filled the font's share wait for a later
// frame to free those cells: the frame before a capture was drawn in full, so the capture frees
// the cells no text draws any more itself and the glyphs get theirs in its rounds.
// Background results are placed by the atlas tick, which in a frame also comes after the
// canvases were updated: glyphs that arrive then are announced at once, and their texts drop their
// wait and mark themselves for a rebuild, but that rebuild is the next update's. Nothing is
// counted as pending any more, so the capture asks the texts themselves: one laid out with
// provisional glyphs that is no longer waiting has heard they came and has yet to draw them.
// True when the UI was updated, so the pictures must be drawn again.
bool TextsOfWorldLackGlyphs(const UWorld* World)
{
	for (TObjectIterator<UVessaText> It; It; ++It)
	{
		if (It->GetWorld() != World) continue;
		if (It->GetCoverageGlyphsPending() > 0) return true;
		if (It->IsAttached() && !It->IsAwaitingFontGlyphs() && It->GetLayout().GetResult().bGlyphsPending) return true;
	}
	return false;
}

bool FinishPendingGlyphs(UWorld* World)
{
	// A text that drew without some of its glyphs was told when they came, or cells freed, and
	// rebuilds in the next update: the capture runs that update itself.
	auto HasOutstanding = [World](int32 Pending) {
		return Pending > 0 || UVessaUIFontData_FreeTypeRender::HasCoverageChangesToAnnounce(World)
			|| UVessaUIFontData_FreeTypeRender::HasCoverageWaitingForCells(World) || TextsOfWorldLackGlyphs(World);
	};
	int32 Pending = UVessaUIFontData_FreeTypeRender::GetPendingRasterGlyphCount(World);
	if (!HasOutstanding(Pending)) return false;
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World);
	const double Start = FPlatformTime::Seconds();
	const double Deadline = Start + GlyphWaitSecondsCapture;
	// A text rebuilt with its glyphs may ask for new ones (a line broken anew, a fallback face),
	// and those are queued too, so the rounds go on while glyphs arrive; an
	// announcement that only ever brings more announcements stops after a few rounds.
	constexpr int32 MaxAnnounceOnlyRounds = 8;
	int32 AnnounceOnlyRounds = 0;
	bool bUpdated = false;
	for (int32 Round = 0; Round < MaxCaptureRounds && HasOutstanding(Pending) && AnnounceOnlyRounds < MaxAnnounceOnlyRounds; ++Round)
	{
		AnnounceOnlyRounds = Pending > 0 ? 0 : AnnounceOnlyRounds + 1;
		const bool bWorkersDone = UVessaUIFontData_FreeTypeRender::WaitForRasterWorkers(Deadline);
		if (UVessaUIFontData_FreeTypeRender::HasCoverageWaitingForCells(World))
		{
			// Nothing in flight may still read the cells about to be freed.
			FlushRenderingCommands();
			UVessaUIFontData_FreeTypeRender::ReleaseCoverageCellsOfDrawnFrame(World);
		}
		// Placing the results announces them: the texts waiting for them mark themselves for a
		// rebuild, which the update then makes.
		UVessaUIFontData_FreeTypeRender::TickFontAtlases();
		if (Manager)
		{
			Manager->Tick(0.f);
			Manager->OnPreEndOfFrameUpdates(World);
		}
		bUpdated = true;
		if (!bWorkersDone || FPlatformTime::Seconds() >= Deadline) break;
		// Idle workers and nothing placed: what is still counted will not come by waiting.
		const int32 Before = Pending;
		Pending = UVessaUIFontData_FreeTypeRender::GetPendingRasterGlyphCount(World);
		if (Pending > 0 && Pending == Before && UVessaUIFontData_FreeTypeRender::WaitForRasterWorkers(0.0)) break;
	}
	const int32 Left = UVessaUIFontData_FreeTypeRender::GetPendingRasterGlyphCount(World);
	if (Left > 0 || TextsOfWorldLackGlyphs(World))
	{
		UE_LOG(LogVessaGUI, Warning,
			TEXT("VessaUI.Capture: the texts of world '%s' were not ready after %.1f s (%d glyphs still being rasterised); the pictures lack those glyphs"),
			*World->GetName(), FPlatformTime::Seconds() - Start, Left);
	}
	return bUpdated;
}

bool RendersIntoTarget(UVessaCanvas* Canvas)
{
	return IsValid(Canvas) && Canvas->GetActualRenderMode() == EVessaRenderMode::RenderTarget && Canvas->GetActualRenderTarget();
}
}

FString UVessaUICaptureLibrary::GetCaptureDirectory()
{
	return FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("VessaUI"), TEXT("Captures")));
}

FString UVessaUICaptureLibrary::ResolveCapturePath(const FString& InPath)
{
	FString Path = UnderCaptureDirectory(InPath.IsEmpty() ? FString(TEXT("Capture")) : InPath);
	if (FPaths::GetExtension(Path).IsEmpty()) Path += TEXT(".png");
	return FPaths::ConvertRelativePathToFull(Path);
}

bool UVessaUICaptureLibrary::SaveRenderTargetToPng(UTextureRenderTarget2D* InTarget, const FString& InFilePath)
{
	TArray<FColor> Pixels;
	FIntPoint Size;
	return ReadRenderTargetPixels(InTarget, Pixels, Size) && WritePixelsAsPng(Pixels, Size, InFilePath);
}

bool UVessaUICaptureLibrary::SaveCanvasToPng(UVessaCanvas* InCanvas, const FString& InFilePath)
{
	if (!RendersIntoTarget(InCanvas)) return false;
	return SaveRenderTargetToPng(InCanvas->GetActualRenderTarget(), InFilePath);
}

bool UVessaUICaptureLibrary::SaveViewportToPng(UObject* InWorldContextObject, const FString& InFilePath)
{
	UWorld* World = GEngine ? GEngine->GetWorldFromContextObject(InWorldContextObject) : nullptr;
	UGameViewportClient* Client = GEngine ? GEngine->GetGameViewport() : nullptr;
	if (!World || !Client || Client->GetWorld() != World || !Client->Viewport) return false;
	FlushRenderingCommands();
	FViewport* Viewport = Client->Viewport;
	const FIntPoint Size = Viewport->GetSizeXY();
	if (!Viewport->GetRenderTargetTexture() || Size.X <= 0 || Size.Y <= 0) return false;
	TArray<FColor> Pixels;
	if (!Viewport->ReadPixels(Pixels) || Pixels.Num() < Size.X * Size.Y) return false;
	for (FColor& Pixel : Pixels) Pixel.A = 255;
	return WritePixelsAsPng(Pixels, Size, InFilePath);
}

namespace
{
TArray<FString> CaptureNow(UWorld* World, const FString& Directory, bool bFrameLeftToDraw)
{
	TArray<FString> Written;
	if (FinishPendingGlyphs(World) || bFrameLeftToDraw)
	{
		// The viewport still holds the frame drawn before the update, or the one before this frame.
		UGameViewportClient* Client = GEngine ? GEngine->GetGameViewport() : nullptr;
		if (Client && Client->GetWorld() == World && Client->Viewport) Client->Draw();
	}

	const FString ViewportPath = UVessaUICaptureLibrary::ResolveCapturePath(FPaths::Combine(Directory, TEXT("Viewport.png")));
	if (UVessaUICaptureLibrary::SaveViewportToPng(World, ViewportPath)) Written.Add(ViewportPath);

	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World);
	if (!Manager) return Written;
	TArray<TWeakObjectPtr<UVessaCanvas>> Canvases;
	for (UVessaCanvas* Canvas : Manager->GetRegisteredCanvases()) Canvases.Add(Canvas);
	TArray<FString> UsedNames;
	UsedNames.Add(TEXT("Viewport"));
	for (const TWeakObjectPtr<UVessaCanvas>& Weak : Canvases)
	{
		UVessaCanvas* Canvas = Weak.Get();
		if (!Canvas || !Canvas->IsRootCanvas() || Canvas->GetActualRenderMode() != EVessaRenderMode::RenderTarget) continue;
		const UVessaWidget* Widget = Canvas->GetWidget();
		FString Base = FPaths::MakeValidFileName(Widget ? Widget->GetDisplayName() : Canvas->GetName(), TEXT('_'));
		if (Base.IsEmpty()) Base = TEXT("Canvas");
		auto IsUsed = [&UsedNames](const FString& Name) {
			return UsedNames.IndexOfByPredicate([&Name](const FString& Used) { return Used.Equals(Name, ESearchCase::IgnoreCase); }) != INDEX_NONE;
		};
		FString Name = Base;
		for (int32 Suffix = 2; IsUsed(Name); ++Suffix) Name = FString::Printf(TEXT("%s_%d"), *Base, Suffix);
		UsedNames.Add(Name);
		const FString Path = UVessaUICaptureLibrary::ResolveCapturePath(FPaths::Combine(Directory, Name + TEXT(".png")));
		if (!Weak.IsValid() || !RendersIntoTarget(Canvas)) continue;
		if (UVessaUICaptureLibrary::SaveRenderTargetToPng(Canvas->GetActualRenderTarget(), Path)) Written.Add(Path);
	}
	return Written;
}
}

TArray<FString> UVessaUICaptureLibrary::CaptureAll(UObject* InWorldContextObject, const FString& InDirectory)
{
	UWorld* World = GEngine ? GEngine->GetWorldFromContextObject(InWorldContextObject) : nullptr;
	if (!World) return TArray<FString>();

	FString Directory;
	if (InDirectory.IsEmpty()) Directory = FPaths::Combine(GetCaptureDirectory(), FDateTime::Now().ToString(TEXT("%Y%m%d-%H%M%S")));
	else Directory = UnderCaptureDirectory(InDirectory);

	// Asked for from a behaviour's tick, the frame is half made: what the behaviours after it
	// change is not laid out or drawn yet, and the UI cannot be updated from inside its own walk.
	// The pictures are taken once this frame has been drawn.
	UVessaUIManagerWorldSubsystem* Manager = UVessaUIManagerWorldSubsystem::Get(World);
	if (Manager && Manager->GetCurrentTickIndex() >= 0)
	{
		UE_LOG(LogVessaGUI, Log, TEXT("VessaUI.Capture: asked for during the UI tick of world '%s'; the pictures are taken into %s once the frame is drawn"),
			*World->GetName(), *Directory);
		Manager->CallAfterEndOfFramePass([WeakWorld = TWeakObjectPtr<UWorld>(World), Directory]() {
			if (UWorld* Captured = WeakWorld.Get())
			{
				const TArray<FString> Written = CaptureNow(Captured, Directory, true);
				if (Written.IsEmpty()) UE_LOG(LogVessaGUI, Warning, TEXT("VessaUI.Capture wrote nothing into %s"), *Directory);
				for (const FString& Path : Written) UE_LOG(LogVessaGUI, Display, TEXT("VessaUI.Capture wrote %s"), *Path);
			}
		});
		return TArray<FString>();
	}
	return CaptureNow(World, Directory, false);
}

void UVessaUICaptureLibrary::RunCaptureCommand(const TArray<FString>& Args, UWorld* World, FOutputDevice& Ar)
{
	const TArray<FString> Written = CaptureAll(World, Args.IsEmpty() ? FString() : Args[0]);
	if (Written.IsEmpty())
	{
		Ar.Log(TEXT("VessaUI.Capture wrote nothing: see the log for why."));
		return;
	}
	for (const FString& Path : Written) Ar.Log(FString::Printf(TEXT("VessaUI.Capture wrote %s"), *Path));
}
