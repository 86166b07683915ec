#pragma once
// A font's background raster queue: the font registers the bytes of its faces, posts requests,
// and collects the finished rasters on its next tick. One worker at a time drains it on the large
// thread pool; it opens its own FreeType faces over the registered bytes.
#include "CoreMinimal.h"
#include "Fonts/VessaGlyphRasterServices.h"
#include "Fonts/VessaSdfGlyph.h"
#include "HAL/CriticalSection.h"
#include "Templates/SharedPointer.h"

struct FT_LibraryRec_;
typedef struct FT_LibraryRec_* FT_Library;

struct FVessaGlyphRasterRequest
{
	// 0 distance field, 1 coverage, 2 colour.
	uint8 Kind = 0;
	uint32 FaceSlot = 0;
	uint32 GlyphIndex = 0;
	// Filed by the font with the result; the worker copies them unchanged.
	float FileSize = 0.f;
	float FileValue = 0.f;
	// Distance field: em size, spread and bold widening, in pixels.
	float EmSize = 0.f;
	float Spread = 0.f;
	float Bold = 0.f;
	FVessaCoverageRasterRequest Coverage;
	int32 ColorUnused = 0;
	FVessaColorRasterRequest Color;
};

struct FVessaGlyphRasterResult
{
	FVessaGlyphRasterRequest Request;
	// Only the record of the request's kind is filled.
	FVessaSdfGlyph Sdf;
	VessaUI::FVessaCoverageGlyph Coverage;
	FVessaColorGlyph Color;
	uint8 bSuccess = 0;
};

class VESSAGUI_API FVessaGlyphRasterQueue : public TSharedFromThis<FVessaGlyphRasterQueue>
{
public:
	FVessaGlyphRasterQueue() = default;
	~FVessaGlyphRasterQueue();
	FVessaGlyphRasterQueue(const FVessaGlyphRasterQueue&) = delete;
	FVessaGlyphRasterQueue& operator=(const FVessaGlyphRasterQueue&) = delete;

	// The worker reads the bytes in place: they must stay alive and unchanged while the queue
	// exists, so a font registers each slot once.
	void RegisterFace(uint32 FaceSlot, TSharedPtr<const TArray<uint8>> Bytes, int32 FaceIndex);
	bool HasEntriesFor(uint32 FaceSlot);
	// Copies the request; starts a worker when none runs. The queue must be held by a shared
	// reference.
	void Enqueue(const FVessaGlyphRasterRequest& Request);
	// Appends every finished result, in the order they finished.
	void TakeFinished(TArray<FVessaGlyphRasterResult>& OutResults);
	bool IsWorkerRunning();

	// The worker task's body.
	static void DrainRasterQueue(const TSharedRef<FVessaGlyphRasterQueue>& Queue);

private:
	// Worker only.
	FT_Face GetWorkerFace(uint32 FaceSlot);

	struct FRegisteredFace
	{
		TSharedPtr<const TArray<uint8>> Bytes;
		int32 FaceIndex = 0;
	};
	FCriticalSection Lock;
	TArray<FVessaGlyphRasterRequest> Pending;
	// The first entry of Pending not yet taken by the worker.
	int32 PendingHead = 0;
	TArray<FVessaGlyphRasterResult> Finished;
	TMap<uint32, FRegisteredFace> RegisteredFaces;
	bool bWorkerRunning = false;
	// Touched only by the one worker; a slot whose face failed to open keeps its null face.
	TMap<uint32, FT_Face> WorkerFaces;
	// The bytes each worker face reads, held beside it.
	TMap<uint32, TSharedPtr<const TArray<uint8>>> WorkerFaceBytes;
	FT_Library WorkerLibrary = nullptr;
};
