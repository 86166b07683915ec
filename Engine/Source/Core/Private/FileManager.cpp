/*
 * Wraps the POSIX file calls behind a single shared IFileManager that keeps no state of its own in
 * these methods. Paths are first normalised and turned into UTF-8, then handed to small helpers
 * for stat, folder creation, copying and listing. Failures come back as false, -1, the minimum
 * date or an unchanged list, not as exceptions or error codes. Listings are sorted by name, and
 * the searches and directory visits are built on them.
 */
#include "HAL/FileManager.h"
#include "Misc/Paths.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string ToNativeFileManager(const TCHAR* Path)
{
	FString Normal(Path ? Path : u"");
	FPaths::NormalizeFilename(Normal);
	return Normal.ToUTF8();
}

bool StatPath(const std::string& Path, struct stat& Info)
{
	// Follows links, so what is reported is the target; a dangling link counts as missing.
	return !Path.empty() && stat(Path.c_str(), &Info) == 0;
}

bool MakeTree(const std::string& Path)
{
	if (Path.empty()) return false;
	struct stat Info;
	// Something that exists but is not a folder is a failure, as nothing can be created below it.
	if (stat(Path.c_str(), &Info) == 0) return S_ISDIR(Info.st_mode);
	// The search starts before the last character, so a closing slash is not taken for the
	// separator: "a/b/" has the parent "a".
	const size_t Slash = Path.find_last_of('/', Path.size() > 1 ? Path.size() - 2 : 0);
	// The result can be ignored: if the parent could not be made, the mkdir below fails too.
	if (Slash != std::string::npos && Slash > 0) MakeTree(Path.substr(0, Slash));
	if (mkdir(Path.c_str(), 0777) == 0) return true;
	// Another process may have made it meanwhile.
	return errno == EEXIST && stat(Path.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

bool CopyFileContents(const std::string& From, const std::string& To)
{
	const int In = open(From.c_str(), O_RDONLY | O_CLOEXEC);
	if (In < 0) return false;
	const int Out = open(To.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
	if (Out < 0)
	{
		close(In);
		return false;
	}
	bool bOk = true;
	char Buffer[65536];
	for (;;)
	{
		const ssize_t Got = read(In, Buffer, sizeof(Buffer));
		if (Got == 0) break;
		if (Got < 0)
		{
			if (errno == EINTR) continue;
			bOk = false;
			break;
		}
		// A write may take only part of the buffer, so the rest is offered again until the block
		// is done.
		for (ssize_t Done = 0; Done < Got;)
		{
			const ssize_t Put = write(Out, Buffer + Done, static_cast<size_t>(Got - Done));
			if (Put < 0 && errno == EINTR) continue;
			if (Put <= 0) { bOk = false; break; }
			Done += Put;
		}
		if (!bOk) break;
	}
	// Move renames this copy over the target and then removes the source, so the data has to be on
	// disk first.
	if (fsync(Out) != 0) bOk = false;
	close(In);
	if (close(Out) != 0) bOk = false;
	// A partial copy is never left behind.
	if (!bOk) unlink(To.c_str());
	return bOk;
}

struct FEntry
{
	std::string Name;
	bool bIsDirectory;
};

// Sorted, so every listing is the same on every machine.
bool ListDirectory(const std::string& Dir, std::vector<FEntry>& Out)
{
	// An empty path stands for the current folder.
	DIR* Handle = opendir(Dir.empty() ? "." : Dir.c_str());
	if (!Handle) return false;
	while (const dirent* Entry = readdir(Handle))
	{
		const std::string Name = Entry->d_name;
		if (Name == "." || Name == "..") continue;
		bool bIsDirectory = Entry->d_type == DT_DIR;
		// Some file systems do not report a type, and for a link the type of its target matters. A
		// link to a folder is listed as a folder, a dangling link as a file.
		if (Entry->d_type == DT_UNKNOWN || Entry->d_type == DT_LNK)
		{
			struct stat Info;
			bIsDirectory = stat((Dir + "/" + Name).c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
		}
		Out.push_back({Name, bIsDirectory});
	}
	closedir(Handle);
	// Compares raw UTF-8 bytes, independent of locale, so "B" sorts before "a".
	std::sort(Out.begin(), Out.end(), [](const FEntry& A, const FEntry& B) { return A.Name < B.Name; });
	return true;
}

FDateTime ToDateTime(const struct timespec& Time)
{
	// Whole seconds go through the Unix conversion; the nanoseconds are added as ticks of 100
	// each.
	return FDateTime(FDateTime::FromUnixTimestamp(static_cast<int64>(Time.tv_sec)).GetTicks() + static_cast<int64>(Time.tv_nsec) / 100);
}

std::string JoinNative(const std::string& Dir, const std::string& Name)
{
	// Adds a slash only where one is needed: "/" and "usr" give "/usr", and an empty folder leaves
	// the bare name.
	if (Dir.empty()) return Name;
	return Dir.back() == '/' ? Dir + Name : Dir + "/" + Name;
}
}

IFileManager& IFileManager::Get()
{
	// Created on the first call; C++ guarantees that concurrent first calls construct it once.
	static IFileManager Instance;
	return Instance;
}

bool IFileManager::MakeDirectory(const TCHAR* Path, bool Tree)
{
	std::string Native = ToNativeFileManager(Path);
	while (Native.size() > 1 && Native.back() == '/') Native.pop_back();
	if (Native.empty()) return false;
	if (Tree) return MakeTree(Native);
	struct stat Info;
	if (mkdir(Native.c_str(), 0777) == 0) return true;
	// A folder that already exists counts as success. Without Tree the parent must exist,
	// otherwise mkdir fails.
	return errno == EEXIST && stat(Native.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

bool IFileManager::Move(const TCHAR* Dest, const TCHAR* Src, bool Replace, bool EvenIfReadOnly, bool, bool)
{
	const std::string To = ToNativeFileManager(Dest);
	const std::string From = ToNativeFileManager(Src);
	struct stat Info;
	if (!StatPath(From, Info) || To.empty()) return false;
	struct stat DestInfo;
	if (StatPath(To, DestInfo))
	{
		if (!Replace) return false;
		// An existing folder is never replaced, even with Replace set.
		if (S_ISDIR(DestInfo.st_mode)) return false;
		// rename asks for write access to the folder, not to the file it replaces, so without this
		// check a read-only target would vanish silently.
		if (!EvenIfReadOnly && access(To.c_str(), W_OK) != 0 && (DestInfo.st_mode & S_IWUSR) == 0) return false;
	}
	const size_t Slash = To.find_last_of('/');
	if (Slash != std::string::npos && Slash > 0) MakeTree(To.substr(0, Slash));
	if (rename(From.c_str(), To.c_str()) == 0) return true;
	// EXDEV means source and target are on different file systems. Only that case is worth a copy,
	// and folders are not copied.
	if (errno != EXDEV || S_ISDIR(Info.st_mode)) return false;
	// Another file system: copy beside the target, then rename, so the target is never half written.
	const std::string Temp = To + ".move";
	if (!CopyFileContents(From, Temp)) return false;
	if (rename(Temp.c_str(), To.c_str()) != 0)
	{
		unlink(Temp.c_str());
		return false;
	}
	// The source goes last, once the target is complete, so a failure earlier on never loses the
	// data.
	unlink(From.c_str());
	return true;
}

bool IFileManager::Delete(const TCHAR* Filename, bool RequireExists, bool EvenReadOnly, bool)
{
	const std::string Native = ToNativeFileManager(Filename);
	struct stat Info;
	// lstat looks at the link itself, so a link is deleted instead of its target and a dangling
	// one can still be removed. A missing file is a failure only if RequireExists is set.
	if (lstat(Native.c_str(), &Info) != 0) return !RequireExists;
	if (S_ISDIR(Info.st_mode)) return false;
	// The mode bits of a link say nothing about its target, so links are exempt from the read-only
	// check.
	if (!EvenReadOnly && (Info.st_mode & S_IWUSR) == 0 && !S_ISLNK(Info.st_mode)) return false;
	return unlink(Native.c_str()) == 0;
}

bool IFileManager::FileExists(const TCHAR* Filename)
{
	struct stat Info;
	// True for regular files and links to them; folders, pipes and devices give false.
	return StatPath(ToNativeFileManager(Filename), Info) && S_ISREG(Info.st_mode);
}

bool IFileManager::DirectoryExists(const TCHAR* InDirectory)
{
	struct stat Info;
	return StatPath(ToNativeFileManager(InDirectory), Info) && S_ISDIR(Info.st_mode);
}

bool IFileManager::IsReadOnly(const TCHAR* Filename)
{
	struct stat Info;
	// Looks at the owner's write bit, not at whether this process may write. A missing path gives
	// false.
	return StatPath(ToNativeFileManager(Filename), Info) && (Info.st_mode & S_IWUSR) == 0;
}

int64 IFileManager::FileSize(const TCHAR* Filename)
{
	struct stat Info;
	// -1 tells a missing path or a folder from an empty file, which gives 0.
	if (!StatPath(ToNativeFileManager(Filename), Info) || !S_ISREG(Info.st_mode)) return -1;
	return static_cast<int64>(Info.st_size);
}

FDateTime IFileManager::GetTimeStamp(const TCHAR* Path)
{
	struct stat Info;
	if (!StatPath(ToNativeFileManager(Path), Info)) return FDateTime::MinValue();
	return ToDateTime(Info.st_mtim);
}

FFileStatData IFileManager::GetStatData(const TCHAR* FilenameOrDirectory)
{
	FFileStatData Data;
	struct stat Info;
	// A failed stat returns the default data; bIsValid is set only after the other fields have
	// been filled.
	if (!StatPath(ToNativeFileManager(FilenameOrDirectory), Info)) return Data;
	Data.CreationTime = ToDateTime(Info.st_ctim);
	Data.AccessTime = ToDateTime(Info.st_atim);
	Data.ModificationTime = ToDateTime(Info.st_mtim);
	Data.bIsDirectory = S_ISDIR(Info.st_mode);
	Data.FileSize = Data.bIsDirectory ? -1 : static_cast<int64>(Info.st_size);
	Data.bIsReadOnly = (Info.st_mode & S_IWUSR) == 0;
	Data.bIsValid = true;
	return Data;
}

// Lists one folder without descending. The last part of Filename is the wildcard, and the matches
// are added to FileNames as bare names, after whatever it already holds.
void IFileManager::FindFiles(TArray<FString>& FileNames, const TCHAR* Filename, bool Files, bool Directories)
{
	FString Pattern(Filename ? Filename : u"");
	FPaths::NormalizeFilename(Pattern);
	const FString Dir = FPaths::GetPath(Pattern);
	FString Wildcard = FPaths::GetCleanFilename(Pattern);
	// A path that ends in a slash names no pattern and matches everything.
	if (Wildcard.IsEmpty()) Wildcard = TEXT("*");
	std::vector<FEntry> Entries;
	const FString ListDir = Dir.IsEmpty() && Pattern.StartsWith(TEXT("/")) ? FString(TEXT("/")) : Dir;
	if (!ListDirectory(ListDir.ToUTF8(), Entries)) return;
	for (const FEntry& Entry : Entries)
	{
		// Picks the flag that belongs to the kind of entry and skips the entry if that flag is
		// off.
		if (Entry.bIsDirectory ? !Directories : !Files) continue;
		const FString Name = FString::FromUTF8(Entry.Name);
		if (Name.MatchesWildcard(Wildcard)) FileNames.Add(Name);
	}
}

// Unlike FindFiles, the results carry the path from StartDirectory on, and the wildcard is a
// separate argument; null or empty means everything.
void IFileManager::FindFilesRecursive(TArray<FString>& FileNames, const TCHAR* StartDirectory, const TCHAR* Filename,
	bool Files, bool Directories, bool bClearFileNames)
{
	if (bClearFileNames) FileNames.Reset();
	const FString Wildcard(Filename && *Filename ? Filename : u"*");
	std::vector<std::string> Pending{ToNativeFileManager(StartDirectory)};
	// Depth first, in name order, without recursion: deep trees cannot exhaust the stack.
	while (!Pending.empty())
	{
		const std::string Dir = Pending.back();
		Pending.pop_back();
		std::vector<FEntry> Entries;
		// A folder that cannot be opened is skipped and the search goes on with the rest.
		if (!ListDirectory(Dir, Entries)) continue;
		std::vector<std::string> SubDirs;
		for (const FEntry& Entry : Entries)
		{
			const std::string Full = JoinNative(Dir, Entry.Name);
			// The wildcard is tested against the name alone and decides only what is reported: a
			// folder that does not match is still searched.
			if ((Entry.bIsDirectory ? Directories : Files) && FString::FromUTF8(Entry.Name).MatchesWildcard(Wildcard))
				FileNames.Add(FString::FromUTF8(Full));
			if (Entry.bIsDirectory)
			{
				// Links to folders are not followed: a loop would never end.
				struct stat Info;
				if (lstat(Full.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode)) SubDirs.push_back(Full);
			}
		}
		// Pushed in reverse because Pending is taken from the back: for "a" and "b", "b" goes in
		// first and "a" is visited next.
		for (auto It = SubDirs.rbegin(); It != SubDirs.rend(); ++It) Pending.push_back(*It);
	}
}

bool IFileManager::IterateDirectory(const TCHAR* Directory, FDirectoryVisitor& Visitor)
{
	// Capturing by reference is enough, as the lambda is used only while this call runs.
	return IterateDirectory(Directory, [&Visitor](const TCHAR* Path, bool bIsDirectory) { return Visitor.Visit(Path, bIsDirectory); });
}

bool IFileManager::IterateDirectory(const TCHAR* Directory, FDirectoryVisitorFunc Visitor)
{
	const std::string Dir = ToNativeFileManager(Directory);
	std::vector<FEntry> Entries;
	// The listing is complete before the first visit, so a visitor may delete or create entries
	// without disturbing the loop.
	if (!ListDirectory(Dir, Entries)) return false;
	for (const FEntry& Entry : Entries)
	{
		const FString Full = FString::FromUTF8(JoinNative(Dir, Entry.Name));
		// The visitor stops the walk by returning false. The caller then gets false as well, the
		// same answer as for a folder that cannot be opened.
		if (!Visitor(*Full, Entry.bIsDirectory)) return false;
	}
	return true;
}
