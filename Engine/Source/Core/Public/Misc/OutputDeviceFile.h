#pragma once
// A log file. The file is created with its folders when the device is made, so that a run
// that logs nothing still leaves its log; a previous file of the same name is kept as
// "<name>-backup-<UTC time>.<ext>" unless backups are off or lines are appended to it. Each
// line is one append-mode write of UTF-8 (no byte-order mark), so a crash loses at most the
// line being written and two processes writing one file never tear each other's lines.
#include "Misc/OutputDevice.h"

#include <mutex>

class FOutputDeviceFile : public FOutputDevice
{
public:
	explicit FOutputDeviceFile(const TCHAR* InFilename, bool bDisableBackup = false, bool bAppendIfExists = false);
	~FOutputDeviceFile() override;

	void Serialize(const TCHAR* Message, ELogVerbosity::Type Verbosity, const FName& Category) override;
	void Flush() override;
	void TearDown() override;
	bool CanBeUsedOnAnyThread() const override { return true; }

	const FString& GetFilename() const { return Filename; }
	// False when the file could not be opened (the reason went to standard error).
	bool IsOpened() const { return Handle >= 0; }
	// Without "[time][frame]" before each line (files that are not logs).
	void SetSuppressEventTag(bool bSuppress) { bSuppressEventTag = bSuppress; }

private:
	void WriteRaw(const std::string& Utf8);

	FString Filename;
	int Handle = -1;
	bool bSuppressEventTag = false;
	std::mutex Mutex;
};
