// The lobby's metrics: a periodic snapshot of the instance table and the settlement and
// reconnect counters, as one-line JSON and as Prometheus text, optionally written to files.
#include "Async/Async.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformTime.h"
#include "Misc/DateTime.h"
#include "Misc/Paths.h"
#include "TarnEventLog.h"
#include "TarnMatcherSubsystem.h"
#include "TarnNetSettings.h"
#include "TarnServerTextLog.h"
#include "TarnSessionSubsystem.h"

namespace
{
const TCHAR* const SessionCategoryMetrics = TEXT("Session");

struct FMetric
{
	// Serves both the JSON object and the key=value log line; Name is used in the Prometheus text
	// alone.
	const TCHAR* JsonKey;
	const TCHAR* Name;
	// Chooses the Prometheus type: counter for running totals, gauge for values that can fall
	// again.
	bool bCounter;
	int32 Value;
};
}

// Meant to be called often: it returns early until the interval has passed, then counts, formats,
// logs, stores and exports one snapshot.
void UTarnSessionSubsystem::TickMetrics()
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	// A configured 0.2 becomes 1.0 second; with no settings object the interval is 10 seconds.
	const double Interval = Settings ? FMath::Max(static_cast<double>(Settings->MetricsIntervalSeconds), 1.0) : 10.0;
	const double Now = FPlatformTime::Seconds();
	// A LastMetricsTime of zero means no snapshot yet, so the first call goes straight through.
	if (LastMetricsTime > 0.0 && Now - LastMetricsTime < Interval) return;

	int32 Spawning = 0, Ready = 0, Playing = 0, Closed = 0;
	for (const auto& Pair : RoomInstances)
	{
		switch (Pair.Value.Record.State)
		{
		case ETarnInstanceState::Spawning: ++Spawning; break;
		case ETarnInstanceState::Ready: ++Ready; break;
		case ETarnInstanceState::Playing: ++Playing; break;
		case ETarnInstanceState::Closed: ++Closed; break;
		}
	}
	const UTarnMatcherSubsystem* Matcher = UTarnMatcherSubsystem::GetForGameInstance(GetGameInstance());
	// Reported as 0 when there is no matcher or no world, so the metric stays present in each
	// snapshot.
	const int32 Queue = Matcher && GetWorld() ? Matcher->GetQueueCount() : 0;
	// Instances leaves out closed ones: 1 spawning, 2 ready, 3 playing and 4 closed give instances
	// 6 and closed 4.
	const FMetric Metrics[] = {
		{TEXT("queue"), TEXT("tarn_queue"), false, Queue},
		{TEXT("instances"), TEXT("tarn_instances"), false, Spawning + Ready + Playing},
		{TEXT("closed"), TEXT("tarn_instances_closed"), false, Closed},
		{TEXT("ready"), TEXT("tarn_instances_ready"), false, Ready},
		{TEXT("playing"), TEXT("tarn_instances_playing"), false, Playing},
		{TEXT("spawning"), TEXT("tarn_instances_spawning"), false, Spawning},
		{TEXT("activeSessions"), TEXT("tarn_active_sessions"), false, ControllersByPlayer.Num()},
		{TEXT("settlements"), TEXT("tarn_settlements"), true, SettlementCount},
		{TEXT("duplicates"), TEXT("tarn_settlement_duplicates"), true, DuplicateSettlementCount},
		{TEXT("missing"), TEXT("tarn_settlement_missing"), true, MissingSettlements},
		{TEXT("reconnects"), TEXT("tarn_reconnects"), true, ReconnectCount},
	};

	FString Line = FString::Printf(TEXT("[%s] event=%s"), SessionCategoryMetrics, TEXT("MetricsSnapshot"));
	// The timestamp opens the object without a trailing comma, because each metric below brings
	// its own leading one.
	FString Json = FString::Printf(TEXT("{\"timestamp\":\"%s\""), *FDateTime::UtcNow().ToIso8601());
	FString Text;
	for (const FMetric& Metric : Metrics)
	{
		Line += FString::Printf(TEXT(" %s=%d"), Metric.JsonKey, Metric.Value);
		Json += FString::Printf(TEXT(",\"%s\":%d"), Metric.JsonKey, Metric.Value);
		// A queue of 3 adds the two lines "# TYPE tarn_queue gauge" and "tarn_queue 3", each ended
		// by a newline as the text format wants.
		Text += FString::Printf(TEXT("# TYPE %s %s\n%s %d\n"), Metric.Name, Metric.bCounter ? TEXT("counter") : TEXT("gauge"), Metric.Name, Metric.Value);
	}
	Json += TEXT("}");
	TarnLogEvent(SessionCategoryMetrics, Line);
	LastMetricsJson = Json;
	LastMetricsPrometheus = Text;
	ExportMetrics(LastMetricsJson, LastMetricsPrometheus);
	// Now was read at the start, so the interval runs from start to start and excludes the time
	// spent here.
	LastMetricsTime = Now;
}

void UTarnSessionSubsystem::ExportMetrics(const FString& Json, const FString& Text)
{
	const UTarnNetSettings* Settings = UTarnNetSettings::Get();
	if (!Settings) return;
	FString Directory = Settings->MetricsExportDir;
	// A relative directory is placed under the project's Saved directory; an absolute one is used
	// as given.
	if (FPaths::IsRelative(Directory)) Directory = FPaths::ProjectSavedDir() / Directory;
	IFileManager::Get().MakeDirectory(*Directory, true);
	// 0 writes JSON, 1 writes Prometheus text, 2 writes both.
	const int32 Format = static_cast<int32>(Settings->MetricsFormat);
	const bool bJson = Format == 0 || Format == 2;
	const bool bProm = Format == 1 || Format == 2;
	// Each task owns its copy; a failed write is tried again by the next snapshot.
	if (bJson) Async(EAsyncExecution::ThreadPool, [Json, Path = Directory / TEXT("metrics.json")]() { TarnWriteTextFileTask(Json, Path); });
	if (bProm) Async(EAsyncExecution::ThreadPool, [Text, Path = Directory / TEXT("metrics.prom")]() { TarnWriteTextFileTask(Text, Path); });
	TarnLogEvent(SessionCategoryMetrics, FString::Printf(TEXT("[%s] event=%s dir=%s format=%d json=%s prom=%s"), SessionCategoryMetrics, TEXT("MetricsExported"), *Directory,
		Format, bJson ? TEXT("1") : TEXT("0"), bProm ? TEXT("1") : TEXT("0")));
}
