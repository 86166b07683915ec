#pragma once
// UVessaUICaptureLibrary: PNG pictures of what the UI shows, for diagnostics and tooling: the
// game viewport and every root canvas that renders into a target. "VessaUI.Capture" runs
// CaptureAll for its world.
#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"

class UVessaCanvas;
class UTextureRenderTarget2D;

class UVessaUICaptureLibrary : public UBlueprintFunctionLibrary
{
	UCLASS_BODY(UVessaUICaptureLibrary, UBlueprintFunctionLibrary, VessaGUI)

public:
	// Writes "Viewport.png" and one picture per render-target root canvas into the directory
	// (a new time-stamped one under the capture directory when empty; relative ones go under
	// it); answers the full paths written, in writing order. Glyphs the world's texts still wait
	// for are finished first (for a few seconds at most) and the UI redrawn with them, so the
	// pictures show the texts whole. Asked for from a behaviour's tick, the pictures are taken
	// once the frame has been drawn, the paths go to the log, and the answer is empty.
	UFUNCTION(CaptureAll, FUNC_BlueprintCallable, "InWorldContextObject", "InDirectory")
	static TArray<FString> CaptureAll(UObject* InWorldContextObject, const FString& InDirectory);
	// The full path of Saved/VessaUI/Captures.
	UFUNCTION(GetCaptureDirectory, FUNC_BlueprintCallable)
	static FString GetCaptureDirectory();
	UFUNCTION(SaveViewportToPng, FUNC_BlueprintCallable, "InWorldContextObject", "InFilePath")
	static bool SaveViewportToPng(UObject* InWorldContextObject, const FString& InFilePath);
	// False unless the canvas is live, renders into a target and has one.
	UFUNCTION(SaveCanvasToPng, FUNC_BlueprintCallable, "InCanvas", "InFilePath")
	static bool SaveCanvasToPng(UVessaCanvas* InCanvas, const FString& InFilePath);
	UFUNCTION(SaveRenderTargetToPng, FUNC_BlueprintCallable, "InTarget", "InFilePath")
	static bool SaveRenderTargetToPng(UTextureRenderTarget2D* InTarget, const FString& InFilePath);

	// "Capture" for an empty path; relative paths under the capture directory; ".png" when
	// there is no extension; always a full path.
	static FString ResolveCapturePath(const FString& InPath);
	// The body of "VessaUI.Capture": one line per file written, or one line for nothing.
	static void RunCaptureCommand(const TArray<FString>& Args, UWorld* World, FOutputDevice& Ar);
};

// The classes the reflected members above name: their registration needs them complete by
// the end of any file that includes this one, and including them last keeps include cycles harmless.
#include "Engine/TextureRenderTarget2D.h"
#include "Core/VessaCanvas.h"
