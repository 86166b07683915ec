/*
 * Implements three log devices: one writes to a file descriptor, one to standard output, and one
 * keeps lines in memory for later queries. The first two format each line as it arrives, while the
 * capture stores the parts and formats them when asked. The file device and the capture each guard
 * their state with a mutex of their own.
 */
#include "Misc/OutputDeviceCapture.h"
#include "Misc/OutputDeviceFile.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/OutputDeviceStdOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
FString FormatLocalNow(const char* Format)
{
	const std::time_t Now = std::time(nullptr);
	std::tm Local{};
	localtime_r(&Now, &Local);
	// The formatted text must fit in 63 characters plus the terminator; strftime leaves the
	// contents unspecified otherwise.
	char Buffer[64];
	std::strftime(Buffer, sizeof(Buffer), Format, &Local);
	return FString(Buffer);
}

// The name the previous log is kept under: its own last-write time, so each backup says
// when that run ended.
std::filesystem::path BackupPathFor(const std::filesystem::path& Path)
{
	struct stat Info{};
	std::time_t When = std::time(nullptr);
	if (::stat(Path.c_str(), &Info) == 0) When = Info.st_mtime;
	std::tm Utc{};
	gmtime_r(&When, &Utc);
	char Stamp[32];
	std::strftime(Stamp, sizeof(Stamp), "%Y.%m.%d-%H.%M.%S", &Utc);
	std::filesystem::path Backup = Path.parent_path() / (Path.stem().string() + "-backup-" + Stamp + Path.extension().string());
	// Two runs can end in the same second, and a rename onto an existing file would replace it, so
	// _1, _2 and so on are tried until a name is free.
	for (int32 Suffix = 1; std::filesystem::exists(Backup); ++Suffix)
	{
		Backup = Path.parent_path() / (Path.stem().string() + "-backup-" + Stamp + "_" + std::to_string(Suffix) + Path.extension().string());
	}
	return Backup;
}
}

// File ----------------------------------------------------------------------------------------

FOutputDeviceFile::FOutputDeviceFile(const TCHAR* InFilename, bool bDisableBackup, bool bAppendIfExists)
	: Filename(InFilename ? InFilename : TEXT(""))
{
	const std::filesystem::path Path(Filename.ToUTF8());
	std::error_code Error;
	if (Path.has_parent_path()) std::filesystem::create_directories(Path.parent_path(), Error);
	// With backups disabled, the old contents are cut by O_TRUNC below. Appending keeps the file
	// in place, whatever the backup flag says.
	if (!bAppendIfExists && !bDisableBackup && std::filesystem::exists(Path, Error))
	{
		std::filesystem::rename(Path, BackupPathFor(Path), Error);
	}
	// Close-on-exec: processes the game starts must not keep its log open.
	const int Flags = O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (bAppendIfExists ? 0 : O_TRUNC);
	Handle = ::open(Path.c_str(), Flags, 0644);
	if (Handle < 0)
	{
		// Handle stays negative, which turns WriteRaw and TearDown into no-ops, so the device can
		// still be used and drops its lines.
		std::fprintf(stderr, "Could not open the log file %s: %s\n", Path.c_str(), std::strerror(errno));
		return;
	}
	WriteRaw((FString(TEXT("Log file open, ")) + FormatLocalNow("%m/%d/%y %H:%M:%S")).ToUTF8() + "\n");
}

FOutputDeviceFile::~FOutputDeviceFile()
{
	TearDown();
}

void FOutputDeviceFile::WriteRaw(const std::string& Utf8)
{
	// Takes no lock itself: Serialize and TearDown call it with Mutex held, and the constructor
	// calls it before the object is shared.
	if (Handle < 0) return;
	const char* Data = Utf8.data();
	size_t Left = Utf8.size();
	while (Left > 0)
	{
		// A write may take only part of the data: if 600 of 1000 bytes go out, the loop continues
		// with the other 400. An interrupted call is retried; any other error drops the rest of
		// the line.
		const ssize_t Written = ::write(Handle, Data, Left);
		if (Written < 0)
		{
			if (errno == EINTR) continue;
			return;
		}
		Data += Written;
		Left -= static_cast<size_t>(Written);
	}
}

void FOutputDeviceFile::Serialize(const TCHAR* Message, ELogVerbosity::Type Verbosity, const FName& Category)
{
	// Formatted before the lock is taken, to keep the hold short. The newline is part of the same
	// string, so lines from different threads do not mix.
	const std::string Line = FOutputDeviceHelper::FormatLogLine(Verbosity, Category, Message, !bSuppressEventTag).ToUTF8() + "\n";
	std::lock_guard Lock(Mutex);
	WriteRaw(Line);
}

void FOutputDeviceFile::Flush()
{
	// Each line is written straight to the file; there is no buffer of our own to empty.
}

void FOutputDeviceFile::TearDown()
{
	std::lock_guard Lock(Mutex);
	if (Handle < 0) return;
	WriteRaw((FString(TEXT("Log file closed, ")) + FormatLocalNow("%m/%d/%y %H:%M:%S")).ToUTF8() + "\n");
	::close(Handle);
	// Marks the device closed, so a second TearDown, such as the destructor's, does nothing and
	// late lines are not written to a descriptor number that may have been reused.
	Handle = -1;
}

// Standard output -----------------------------------------------------------------------------

void FOutputDeviceStdOutput::Serialize(const TCHAR* Message, ELogVerbosity::Type Verbosity, const FName& Category)
{
	const std::string Line = FOutputDeviceHelper::FormatLogLine(Verbosity, Category, Message, true).ToUTF8() + "\n";
	// One write per line and flushed at once, so a parent reading our pipe sees whole lines promptly.
	std::fwrite(Line.data(), 1, Line.size(), stdout);
	std::fflush(stdout);
}

void FOutputDeviceStdOutput::Flush()
{
	std::fflush(stdout);
}

// Capture -------------------------------------------------------------------------------------

FOutputDeviceCapture::FOutputDeviceCapture(bool bAttachToLog)
	: bAttached(bAttachToLog)
{
	// The redirector keeps this address, so an attached capture must stay where it was built until
	// its destructor removes it.
	if (bAttached) FOutputDeviceRedirector::Get()->AddOutputDevice(this);
}

FOutputDeviceCapture::~FOutputDeviceCapture()
{
	if (bAttached) FOutputDeviceRedirector::Get()->RemoveOutputDevice(this);
}

void FOutputDeviceCapture::Serialize(const TCHAR* Message, ELogVerbosity::Type Verbosity, const FName& Category)
{
	std::lock_guard Lock(Mutex);
	Entries.Add(FLine{Category, Verbosity, FString(Message)});
}

TArray<FOutputDeviceCapture::FLine> FOutputDeviceCapture::GetEntries() const
{
	std::lock_guard Lock(Mutex);
	// Returns a copy made under the lock, so the caller can walk it while new lines arrive.
	return Entries;
}

TArray<FString> FOutputDeviceCapture::GetLines(const FName& Category) const
{
	std::lock_guard Lock(Mutex);
	TArray<FString> Lines;
	for (const FLine& Line : Entries)
	{
		// A None category selects every line. The time and frame are left out, so the same message
		// gives the same text in each run.
		if (Category.IsNone() || Line.Category == Category) Lines.Add(FOutputDeviceHelper::FormatLogLine(Line.Verbosity, Line.Category, *Line.Message, false));
	}
	return Lines;
}

std::vector<std::string> FOutputDeviceCapture::GetLinesUTF8(const FName& Category) const
{
	std::vector<std::string> Result;
	// GetLines takes the lock, so it is not taken here as well.
	for (const FString& Line : GetLines(Category)) Result.push_back(Line.ToUTF8());
	return Result;
}

int32 FOutputDeviceCapture::CountContaining(const TCHAR* Text) const
{
	std::lock_guard Lock(Mutex);
	int32 Count = 0;
	for (const FLine& Line : Entries)
	{
		// Counts lines, not occurrences, and searches only the message, not the category or level.
		if (Line.Message.Contains(Text, ESearchCase::CaseSensitive)) ++Count;
	}
	return Count;
}

void FOutputDeviceCapture::Clear()
{
	std::lock_guard Lock(Mutex);
	Entries.Empty();
}
