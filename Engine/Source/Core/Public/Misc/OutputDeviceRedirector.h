#pragma once
// The log: hands each line to every device it holds (the log file, standard output with
// -log, a test's capture), under one lock, so lines from any thread arrive whole and in order.
// Until the executable has set up its devices, lines are kept and replayed to each device
// added, so nothing logged during start-up is lost from the log file.
#include "Containers/Array.h"
#include "Misc/OutputDevice.h"

#include <mutex>

class FOutputDeviceRedirector : public FOutputDevice
{
public:
	static FOutputDeviceRedirector* Get();

	void AddOutputDevice(FOutputDevice* Device);
	void RemoveOutputDevice(FOutputDevice* Device);
	bool IsRedirectingTo(FOutputDevice* Device) const;

	// Keeping lines for devices added later; switched off once the devices are set up.
	void EnableBacklog(bool bEnable);
	void SerializeBacklog(FOutputDevice* Device);

	void Serialize(const TCHAR* Message, ELogVerbosity::Type Verbosity, const FName& Category) override;
	void Flush() override;
	void TearDown() override;
	bool CanBeUsedOnAnyThread() const override { return true; }

private:
	FOutputDeviceRedirector();

	struct FBacklogLine
	{
		FString Message;
		ELogVerbosity::Type Verbosity;
		FName Category;
	};

	mutable std::recursive_mutex Mutex;
	TArray<FOutputDevice*> Devices;
	TArray<FBacklogLine> Backlog;
	bool bBacklogEnabled = true;
};

// How every device writes a line: "[2026.12.21-15.38.29:123][  7]LogNet: Warning: text", with
// the time in UTC and the frame counter modulo 1000. Log-level lines leave out "Log: ", lines
// without a category leave out the category, as the engine's logs do.
struct FOutputDeviceHelper
{
	CORE_API static FString FormatLogLine(ELogVerbosity::Type Verbosity, const FName& Category, const TCHAR* Message, bool bWithTimeAndFrame);
	// "[2026.12.21-15.38.29:123][  7]" for now.
	CORE_API static FString FormatTimeAndFrame();
};
