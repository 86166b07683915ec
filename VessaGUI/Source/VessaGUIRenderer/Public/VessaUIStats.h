#pragma once
// What the UI's frames cost: process-wide stage timers and counters that the game thread, the
// task-graph workers and the render thread add to with one atomic add each, and the
// "VessaUI.Stats" command that prints them per frame and starts counting again.
#include "CoreTypes.h"
#include "Containers/UnrealString.h"

#ifndef VESSAGUIRENDERER_API
#define VESSAGUIRENDERER_API
#endif

class FOutputDevice;

enum class EVessaUIStatStage : uint8
{
	ManagerTick,
	CanvasUpdate,
	Batching,
	DrawCallSubmit,
	RenderRecord,
	Num
};

enum class EVessaUIStatCounter : uint8
{
	BatchesRecorded,
	VerticesRecorded,
	SectionUploads,
	UploadedBytes,
	DataTextureUpdates,
	GeometryCopies,
	SectionReuses,
	WidgetsUpdated,
	SectionPatches,
	DrawCallRebuilds,
	InPlaceRefreshes,
	RenderLayerMoves,
	RenderLayerPromotions,
	RenderLayerDemotions,
	TextPaints,
	TextMoveRepaints,
	SmallTextPlacements,
	SharpenSweepTexts,
	SharpenRepaints,
	CoverageItemsDrawn,
	CoverageGlyphLookups,
	CoverageRastersSync,
	CoverageJobs,
	CoverageFlushes,
	FontAtlasUploadBytes,
	GroupsComposited,
	BackdropCopies,
	Num
};

struct VESSAGUIRENDERER_API FVessaUIStats
{
	static constexpr int32 NumStages = static_cast<int32>(EVessaUIStatStage::Num);
	static constexpr int32 NumCounters = static_cast<int32>(EVessaUIStatCounter::Num);

	// What one report prints.
	struct FSnapshot
	{
		uint64 Frames = 0;
		double StageSeconds[NumStages] = {};
		uint64 StageRuns[NumStages] = {};
		uint64 Counters[NumCounters] = {};
	};

	// Indices past the tables are ignored: callers pass raw bytes from hot loops.
	static void AddCounter(uint8 Counter, uint64 Amount);
	static void AddCounter(EVessaUIStatCounter Counter, uint64 Amount) { AddCounter(static_cast<uint8>(Counter), Amount); }
	// Ticks of FPlatformTime::Cycles64 taken around the timed work; one run per call.
	static void AddStageTime(uint8 Stage, uint64 Ticks);
	static void AddStageTime(EVessaUIStatStage Stage, uint64 Ticks) { AddStageTime(static_cast<uint8>(Stage), Ticks); }

	// Takes every value (frames since the last report) and writes the report to Ar.
	static void PrintAndReset(FOutputDevice& Ar);
	// Takes every value without reporting it.
	static FSnapshot TakeSnapshot();
	static FString FormatReport(const FSnapshot& Snapshot);

	static const char* GetStageName(int32 Stage);
	static const char* GetCounterName(int32 Counter);
};

// Times a scope into one stage.
class FVessaUIStageTimer
{
public:
	explicit FVessaUIStageTimer(EVessaUIStatStage InStage);
	~FVessaUIStageTimer();
	FVessaUIStageTimer(const FVessaUIStageTimer&) = delete;
	FVessaUIStageTimer& operator=(const FVessaUIStageTimer&) = delete;

private:
	EVessaUIStatStage Stage;
	uint64 Start;
};

// "vessagui.DumpMaterialDraws": whether the screen-space material draws log their branch.
VESSAGUIRENDERER_API bool VessaUIDumpMaterialDraws();
