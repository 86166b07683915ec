#pragma once
// Standard output, for -log: every log line as it is written to the log file.
#include "Misc/OutputDevice.h"

class FOutputDeviceStdOutput : public FOutputDevice
{
public:
	void Serialize(const TCHAR* Message, ELogVerbosity::Type Verbosity, const FName& Category) override;
	void Flush() override;
	bool CanBeUsedOnAnyThread() const override { return true; }
};
