/*
 * Collects timings and counts from UI code in lock-free totals and prints them on a console
 * command. FVessaUIStageTimer measures a scope and passes its ticks to AddStageTime, while
 * AddCounter takes plain amounts. PrintAndReset then drains the totals through TakeSnapshot and
 * formats the result, so a report covers just the time since the one before it. The console
 * variable for logging material draws is separate from these totals.
 */
#include "VessaUIStats.h"

#include "CoreGlobals.h"
#include "HAL/IConsoleManager.h"
#include "HAL/PlatformTime.h"
#include "Misc/OutputDevice.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace
{
// Plain statics with constant initialisation: usable from any static initialiser and thread.
std::atomic<uint64> GStageTicks[FVessaUIStats::NumStages];
std::atomic<uint64> GStageRuns[FVessaUIStats::NumStages];
std::atomic<uint64> GCounters[FVessaUIStats::NumCounters];
std::atomic<uint64> GLastPrintFrame{0};

// Indexed by stage number, so the order must follow the stage enumeration. A missing name would
// leave a null pointer that FormatReport hands to %s.
const char* const GStageNames[FVessaUIStats::NumStages] = {"ManagerTick", "CanvasUpdate", "Batching", "DrawCallSubmit", "RenderRecord"};
const char* const GCounterNames[FVessaUIStats::NumCounters] = {"BatchesRecorded", "VerticesRecorded", "SectionUploads",
	"UploadedBytes", "DataTextureUpdates", "GeometryCopies", "SectionReuses", "WidgetsUpdated", "SectionPatches", "DrawCallRebuilds",
	"InPlaceRefreshes", "RenderLayerMoves", "RenderLayerPromotions", "RenderLayerDemotions", "TextPaints", "TextMoveRepaints",
	"SmallTextPlacements", "SharpenSweepTexts", "SharpenRepaints", "CoverageItemsDrawn", "CoverageGlyphLookups", "CoverageRastersSync",
	"CoverageJobs", "CoverageFlushes", "FontAtlasUploadBytes", "GroupsComposited", "BackdropCopies"};

TAutoConsoleVariable<int32> CVarDumpMaterialDraws(TEXT("vessagui.DumpMaterialDraws"), 0,
	TEXT("1: log one line per screen-space material draw attempt (which branch/exit it took). Stays on until set back to 0."),
	ECVF_RenderThreadSafe);

FAutoConsoleCommandWithOutputDevice GStatsCommand(TEXT("VessaUI.Stats"),
	TEXT("Prints what VessaGUI's frames cost since the last VessaUI.Stats -- milliseconds per frame for each stage, and what was drawn and "
		 "uploaded -- and starts counting again."),
	FConsoleCommandWithOutputDeviceDelegate::CreateStatic(&FVessaUIStats::PrintAndReset));

void AppendLine(std::string& Out, const char* Format, auto... Args)
{
	// Longer lines are cut: snprintf returns the length it wanted, so a 200-character result still
	// appends just the 159 characters that fit before the terminator.
	char Line[160];
	const int Length = std::snprintf(Line, sizeof(Line), Format, Args...);
	if (Length > 0) Out.append(Line, Length < int(sizeof(Line)) ? size_t(Length) : sizeof(Line) - 1);
	Out += '\n';
}
}

void FVessaUIStats::AddCounter(uint8 Counter, uint64 Amount)
{
	// Relaxed order is enough because the totals are independent sums that publish no other data.
	// An index out of range is dropped.
	if (Counter < NumCounters) GCounters[Counter].fetch_add(Amount, std::memory_order_relaxed);
}

void FVessaUIStats::AddStageTime(uint8 Stage, uint64 Ticks)
{
	if (Stage >= NumStages) return;
	GStageTicks[Stage].fetch_add(Ticks, std::memory_order_relaxed);
	GStageRuns[Stage].fetch_add(1, std::memory_order_relaxed);
}

void FVessaUIStats::PrintAndReset(FOutputDevice& Ar)
{
	Ar.Log(FormatReport(TakeSnapshot()));
}

FVessaUIStats::FSnapshot FVessaUIStats::TakeSnapshot()
{
	// Each value is exchanged on its own: an add racing the report lands in this one or the next.
	FSnapshot Snapshot;
	const uint64 Frame = GFrameCounter;
	// Storing the current frame starts the next interval. With 1000 stored and 1120 now, Frames is
	// 120; a second report within the same frame gets 0.
	const uint64 Previous = GLastPrintFrame.exchange(Frame);
	Snapshot.Frames = Frame > Previous ? Frame - Previous : 0;
	for (int32 Stage = 0; Stage < NumStages; ++Stage)
	{
		// Ticks are summed as integers and turned into seconds only here, so adding stays cheap
		// and exact.
		Snapshot.StageSeconds[Stage] = static_cast<double>(GStageTicks[Stage].exchange(0)) * FPlatformTime::GetSecondsPerCycle64();
		Snapshot.StageRuns[Stage] = GStageRuns[Stage].exchange(0);
	}
	for (int32 Counter = 0; Counter < NumCounters; ++Counter) Snapshot.Counters[Counter] = GCounters[Counter].exchange(0);
	return Snapshot;
}

FString FVessaUIStats::FormatReport(const FSnapshot& Snapshot)
{
	std::string Out;
	const double Frames = static_cast<double>(Snapshot.Frames);
	AppendLine(Out, "VessaGUI over %llu frame(s):", static_cast<unsigned long long>(Snapshot.Frames));
	for (int32 Stage = 0; Stage < NumStages; ++Stage)
	{
		// Guards the division when no frame has passed. For example, 0.24 seconds over 120 frames
		// gives 2 ms per frame.
		const double MsPerFrame = Snapshot.Frames ? Snapshot.StageSeconds[Stage] * 1000.0 / Frames : 0.0;
		AppendLine(Out, "  %-16s %8.3f ms/frame  (%llu run(s))", GStageNames[Stage], MsPerFrame,
			static_cast<unsigned long long>(Snapshot.StageRuns[Stage]));
	}
	for (int32 Counter = 0; Counter < NumCounters; ++Counter)
	{
		const double PerFrame = Snapshot.Frames ? static_cast<double>(Snapshot.Counters[Counter]) / Frames : 0.0;
		// The casts make the argument types match the format, which a variadic call does not
		// convert by itself.
		AppendLine(Out, "  %-21s %12.1f /frame  (%lld in all)", GCounterNames[Counter], PerFrame,
			static_cast<long long>(Snapshot.Counters[Counter]));
	}
	return FString(Out);
}

const char* FVessaUIStats::GetStageName(int32 Stage)
{
	// An index out of range yields an empty string rather than null, so the result can be printed
	// directly.
	return Stage >= 0 && Stage < NumStages ? GStageNames[Stage] : "";
}

const char* FVessaUIStats::GetCounterName(int32 Counter)
{
	return Counter >= 0 && Counter < NumCounters ? GCounterNames[Counter] : "";
}

FVessaUIStageTimer::FVessaUIStageTimer(EVessaUIStatStage InStage) : Stage(InStage), Start(FPlatformTime::Cycles64())
{
}

FVessaUIStageTimer::~FVessaUIStageTimer()
{
	// Runs on every way out of the scope, early returns included. Nested timers each count the
	// inner time, so stage times may overlap.
	FVessaUIStats::AddStageTime(Stage, FPlatformTime::Cycles64() - Start);
}

bool VessaUIDumpMaterialDraws()
{
	return CVarDumpMaterialDraws.GetValueOnAnyThread() != 0;
}
