#pragma once
// Records the lines written to the log while it lives, for tests that assert exactly what a
// call logged:
//   FOutputDeviceCapture Capture;
//   DoSomething();
//   EXPECT_EQ(Capture.GetLinesUTF8(), (std::vector<std::string>{"LogNet: Warning: Port 7777 is taken"}));
// Lines are formatted as in the log file without the "[time][frame]" tag.
#include "Containers/Array.h"
#include "Misc/OutputDevice.h"

#include <mutex>
#include <string>
#include <vector>

class FOutputDeviceCapture : public FOutputDevice
{
public:
	struct FLine
	{
		FName Category;
		ELogVerbosity::Type Verbosity;
		FString Message;
	};

	// Attached to the log by default; detached again when destroyed.
	explicit FOutputDeviceCapture(bool bAttachToLog = true);
	~FOutputDeviceCapture() override;

	void Serialize(const TCHAR* Message, ELogVerbosity::Type Verbosity, const FName& Category) override;
	bool CanBeUsedOnAnyThread() const override { return true; }

	TArray<FLine> GetEntries() const;
	// Every line, or only those of one category.
	TArray<FString> GetLines(const FName& Category = NAME_None) const;
	// The same as UTF-8, for exact, case-sensitive comparisons (FString's == ignores case).
	std::vector<std::string> GetLinesUTF8(const FName& Category = NAME_None) const;
	// How many captured lines contain the text.
	int32 CountContaining(const TCHAR* Text) const;
	void Clear();

private:
	mutable std::mutex Mutex;
	TArray<FLine> Entries;
	bool bAttached = false;
};
