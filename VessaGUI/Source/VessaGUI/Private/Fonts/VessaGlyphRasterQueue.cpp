#include "Fonts/VessaGlyphRasterQueue.h"

#include "Async/Async.h"
#include "Misc/ScopeLock.h"

#include <ft2build.h>
#include FT_FREETYPE_H

FVessaGlyphRasterQueue::~FVessaGlyphRasterQueue()
{
	// A running worker holds a shared reference, so nothing else touches the faces by now.
	for (TPair<uint32, FT_Face>& Entry : WorkerFaces)
	{
		if (Entry.Value)
		{
			FT_Done_Face(Entry.Value);
		}
	}
	WorkerFaces.Empty();
	WorkerFaceBytes.Empty();
	if (WorkerLibrary)
	{
		FT_Done_FreeType(WorkerLibrary);
		WorkerLibrary = nullptr;
	}
}

void FVessaGlyphRasterQueue::RegisterFace(uint32 FaceSlot, TSharedPtr<const TArray<uint8>> Bytes, int32 FaceIndex)
{
	FScopeLock Guard(&Lock);
	FRegisteredFace& Entry = RegisteredFaces.FindOrAdd(FaceSlot);
	Entry.Bytes = std::move(Bytes);
	Entry.FaceIndex = FaceIndex;
}

bool FVessaGlyphRasterQueue::HasEntriesFor(uint32 FaceSlot)
{
	FScopeLock Guard(&Lock);
	const FRegisteredFace* Entry = RegisteredFaces.Find(FaceSlot);
	return Entry && Entry->Bytes.IsValid() && Entry->Bytes->Num() > 0;
}

bool FVessaGlyphRasterQueue::IsWorkerRunning()
{
	FScopeLock Guard(&Lock);
	return bWorkerRunning;
}

void FVessaGlyphRasterQueue::Enqueue(const FVessaGlyphRasterRequest& Request)
{
	bool bStart = false;
	{
		FScopeLock Guard(&Lock);
		Pending.Add(Request);
		if (!bWorkerRunning)
		{
			bWorkerRunning = true;
			bStart = true;
		}
	}
	if (bStart)
	{
		// The task's reference keeps the queue alive until it ends, even if the font lets go.
		// Nobody waits for it, so its future is dropped.
		TSharedRef<FVessaGlyphRasterQueue> Self = AsShared();
		Async(EAsyncExecution::LargeThreadPool, [Self]() { DrainRasterQueue(Self); });
	}
}

void FVessaGlyphRasterQueue::TakeFinished(TArray<FVessaGlyphRasterResult>& OutResults)
{
	FScopeLock Guard(&Lock);
	for (FVessaGlyphRasterResult& Result : Finished)
	{
		OutResults.Add(std::move(Result));
	}
	Finished.Empty();
}

FT_Face FVessaGlyphRasterQueue::GetWorkerFace(uint32 FaceSlot)
{
	if (FT_Face* Known = WorkerFaces.Find(FaceSlot))
	{
		return *Known;
	}
	FRegisteredFace Registration;
	{
		FScopeLock Guard(&Lock);
		if (const FRegisteredFace* Entry = RegisteredFaces.Find(FaceSlot))
		{
			Registration = *Entry;
		}
	}
	FT_Face Opened = nullptr;
	if (Registration.Bytes.IsValid() && Registration.Bytes->Num() > 0)
	{
		if (!WorkerLibrary && FT_Init_FreeType(&WorkerLibrary) != 0)
		{
			WorkerLibrary = nullptr;
		}
		if (WorkerLibrary
			&& FT_New_Memory_Face(WorkerLibrary, Registration.Bytes->GetData(), FT_Long(Registration.Bytes->Num()), Registration.FaceIndex, &Opened) != 0)
		{
			Opened = nullptr;
		}
	}
	// Remembered either way: a slot that failed is not tried again.
	WorkerFaces.Add(FaceSlot, Opened);
	if (Opened)
	{
		WorkerFaceBytes.Add(FaceSlot, Registration.Bytes);
	}
	return Opened;
}

void FVessaGlyphRasterQueue::DrainRasterQueue(const TSharedRef<FVessaGlyphRasterQueue>& QueueRef)
{
	FVessaGlyphRasterQueue& Queue = *QueueRef;
	for (;;)
	{
		FVessaGlyphRasterResult Result;
		{
			FScopeLock Guard(&Queue.Lock);
			if (Queue.PendingHead >= Queue.Pending.Num())
			{
				Queue.Pending.Reset();
				Queue.PendingHead = 0;
				// Cleared under the lock Enqueue tests it under: no request is left behind.
				Queue.bWorkerRunning = false;
				return;
			}
			// Taken from a moving head: removing the first entry would shift the whole backlog
			// once per request. The taken part is dropped once it is the larger half.
			Result.Request = Queue.Pending[Queue.PendingHead++];
			if (Queue.PendingHead >= 64 && Queue.PendingHead * 2 >= Queue.Pending.Num())
			{
				Queue.Pending.RemoveAt(0, Queue.PendingHead, false);
				Queue.PendingHead = 0;
			}
		}
		if (FT_Face Face = Queue.GetWorkerFace(Result.Request.FaceSlot))
		{
			const FVessaGlyphRasterRequest& R = Result.Request;
			bool bOk = false;
			switch (R.Kind)
			{
			case 0:
				bOk = VessaUI::GenerateSdfGlyph(Face, R.GlyphIndex, R.EmSize, R.Spread, R.Bold, Result.Sdf);
				break;
			case 1:
				bOk = VessaUI::RenderCoverageGlyph(Face, R.GlyphIndex, R.Coverage, Result.Coverage);
				break;
			case 2:
				bOk = VessaUI::RenderColorGlyph(Face, R.GlyphIndex, R.Color, Result.Color);
				break;
			default:
				break;
			}
			Result.bSuccess = bOk ? 1 : 0;
		}
		FScopeLock Guard(&Queue.Lock);
		Queue.Finished.Add(std::move(Result));
	}
}
