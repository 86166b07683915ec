/*
 * Loads and saves whole files as bytes or text. Loading reads the file into memory, then picks the
 * text decoding by its leading byte order mark. Saving first encodes the text into a mark and a
 * body, then takes one of two routes: WriteBytes opens the target itself and can append, while
 * WriteAtomically fills a locked temporary beside the target and renames it into place. With the
 * second route a reader sees either the old content or the new, never a part.
 */
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using EEncodingOptions = FFileHelper::EEncodingOptions;

// A null path becomes an empty string, which both write routes refuse.
std::string ToNative(const TCHAR* Path)
{
	FString Normal(Path ? Path : u"");
	FPaths::NormalizeFilename(Normal);
	return Normal.ToUTF8();
}

void MakeParentFolder(const std::string& Path)
{
	// A bare file name or a file directly under the root has no folder to make. The result of
	// MakeDirectory is not looked at, because the open that follows fails if the folder is
	// missing.
	const size_t Slash = Path.find_last_of('/');
	if (Slash != std::string::npos && Slash > 0)
		IFileManager::Get().MakeDirectory(*FString::FromUTF8(Path.substr(0, Slash)), true);
}

bool WriteAll(int Fd, const uint8* Data, size_t Size)
{
	size_t Done = 0;
	while (Done < Size)
	{
		// The kernel may take fewer bytes than offered, so the loop goes on from Done. An
		// interrupted call is repeated; a call that writes nothing counts as failure, as the loop
		// might otherwise never end.
		const ssize_t Put = write(Fd, Data + Done, Size - Done);
		if (Put < 0 && errno == EINTR) continue;
		if (Put <= 0) return false;
		Done += static_cast<size_t>(Put);
	}
	return true;
}

std::string AsBytes(const TArray<uint8>& Array)
{
	// An empty array is handled apart, so no string is built from a data pointer that may be null.
	return Array.Num() ? std::string(reinterpret_cast<const char*>(Array.GetData()), static_cast<size_t>(Array.Num())) : std::string();
}

bool NeedsWideEncoding(const FString& S)
{
	for (TCHAR C : S)
		if (C > 127) return true;
	return false;
}

void AppendUTF16LE(std::string& Out, const FString& S)
{
	Out.reserve(Out.size() + static_cast<size_t>(S.Len()) * 2);
	for (TCHAR C : S)
	{
		// Low byte first: U+20AC is stored as AC 20.
		Out.push_back(static_cast<char>(C & 0xFF));
		Out.push_back(static_cast<char>(C >> 8));
	}
}

// The mark and the body separately: an append writes the mark only into an empty file.
void Encode(const FString& S, EEncodingOptions Encoding, std::string& OutMark, std::string& OutBody)
{
	// Pure ASCII text is stored as one byte per character without a mark; a single character above
	// 127 switches the whole file to UTF-16 with a mark.
	if (Encoding == EEncodingOptions::AutoDetect)
		Encoding = NeedsWideEncoding(S) ? EEncodingOptions::ForceUnicode : EEncodingOptions::ForceAnsi;
	switch (Encoding)
	{
	case EEncodingOptions::ForceUnicode:
		OutMark = "\xFF\xFE";
		AppendUTF16LE(OutBody, S);
		break;
	case EEncodingOptions::ForceUTF8:
		OutMark = "\xEF\xBB\xBF";
		OutBody = S.ToUTF8();
		break;
	case EEncodingOptions::ForceUTF8WithoutBOM:
		OutBody = S.ToUTF8();
		break;
	default:
		OutBody.reserve(static_cast<size_t>(S.Len()));
		// One byte per code unit: U+00E9 becomes the byte E9, while U+20AC does not fit and
		// becomes a question mark.
		for (TCHAR C : S) OutBody.push_back(C <= 255 ? static_cast<char>(C) : '?');
		break;
	}
}

bool WriteBytes(const std::string& Path, const std::string& Mark, const std::string& Body, uint32 WriteFlags)
{
	if (Path.empty()) return false;
	MakeParentFolder(Path);
	const bool bAppend = (WriteFlags & FILEWRITE_Append) != 0;
	int Flags = O_WRONLY | O_CREAT | O_CLOEXEC | (bAppend ? O_APPEND : O_TRUNC);
	// O_EXCL makes the existence check part of the creation itself, so no other process can slip a
	// file in between.
	if (WriteFlags & FILEWRITE_NoReplaceExisting) Flags |= O_EXCL;
	int Fd = open(Path.c_str(), Flags, 0666);
	// Write permission is added only after the open was denied and the caller asked for it. The
	// mode stays changed afterwards.
	if (Fd < 0 && errno == EACCES && (WriteFlags & FILEWRITE_EvenIfReadOnly))
	{
		chmod(Path.c_str(), 0666);
		Fd = open(Path.c_str(), Flags, 0666);
	}
	if (Fd < 0) return false;

	std::string Bytes;
	const std::string* Out = &Body;
	struct stat Info;
	// Size is taken from the open descriptor. An append to a file that already holds text gets no
	// second mark in its middle.
	const bool bWriteMark = !Mark.empty() && (!bAppend || (fstat(Fd, &Info) == 0 && Info.st_size == 0));
	if (bWriteMark)
	{
		Bytes = Mark + Body;
		Out = &Bytes;
	}
	// One write call: with O_APPEND the kernel places it at the end as one piece.
	bool bOk = WriteAll(Fd, reinterpret_cast<const uint8*>(Out->data()), Out->size());
	// Some file systems report a failed write only at close, so its result counts too.
	if (close(Fd) != 0) bOk = false;
	return bOk;
}

// Writers of one file, in threads or processes, take turns at its temporary: each locks the one
// it opened and keeps it only while that is still the file under the name. A writer before it may
// have renamed it into place meanwhile, and emptying it then would tear the saved file.
int OpenLockedTemporary(const std::string& Temp)
{
	for (;;)
	{
		// Opened without O_TRUNC on purpose: another writer may hold the lock and be filling this
		// file. It is emptied further down, once the lock is held and the name is confirmed.
		const int Fd = open(Temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
		if (Fd < 0) return -1;
		int Locked;
		// Blocks until the current holder closes its descriptor; a signal merely restarts the
		// wait.
		do Locked = flock(Fd, LOCK_EX);
		while (Locked != 0 && errno == EINTR);
		struct stat Held, Named;
		if (Locked != 0 || fstat(Fd, &Held) != 0)
		{
			close(Fd);
			return -1;
		}
		// Device and inode together identify a file. If they differ, or the name is gone, the
		// locked file is no longer the temporary, so it is closed and the loop opens the name
		// afresh.
		if (stat(Temp.c_str(), &Named) == 0 && Named.st_dev == Held.st_dev && Named.st_ino == Held.st_ino)
		{
			if (ftruncate(Fd, 0) == 0) return Fd;
			close(Fd);
			return -1;
		}
		close(Fd);
	}
}

bool WriteAtomically(const std::string& Path, const std::string& Bytes)
{
	if (Path.empty()) return false;
	MakeParentFolder(Path);
	// Beside the target, so both are normally on one file system and the rename can replace the
	// target in a single step.
	const std::string Temp = Path + ".tmp";
	// The lock is held until the close, after the rename.
	const int Fd = OpenLockedTemporary(Temp);
	if (Fd < 0) return false;
	bool bOk = WriteAll(Fd, reinterpret_cast<const uint8*>(Bytes.data()), Bytes.size());
	// The data must be on disk before the rename makes it the file; otherwise a power cut could
	// leave a renamed but empty file.
	if (bOk && fsync(Fd) != 0) bOk = false;
	if (bOk && rename(Temp.c_str(), Path.c_str()) != 0) bOk = false;
	// Done before the close, while the lock is still held, so it cannot remove a temporary that
	// the next writer has started to fill.
	if (!bOk) unlink(Temp.c_str());
	if (close(Fd) != 0) bOk = false;
	if (!bOk) return false;
	const size_t Slash = Path.find_last_of('/');
	const std::string Folder = Slash == std::string::npos ? std::string(".") : (Slash == 0 ? std::string("/") : Path.substr(0, Slash));
	// The rename is an entry in the folder, so the folder is synced as well to make it survive a
	// power cut. A failure here does not change the result, as the new file is already in place.
	const int DirFd = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (DirFd >= 0)
	{
		fsync(DirFd);
		close(DirFd);
	}
	return true;
}

bool ReadAll(const std::string& Path, std::string& Out)
{
	const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
	if (Fd < 0) return false;
	struct stat Info;
	// Folders, pipes and devices are refused; reading a pipe could block forever.
	if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode))
	{
		close(Fd);
		return false;
	}
	Out.clear();
	// The size is just a hint for the reservation. The loop reads until the end, so a file that
	// grows meanwhile or reports size 0 is still read.
	Out.reserve(static_cast<size_t>(Info.st_size));
	char Buffer[65536];
	for (;;)
	{
		const ssize_t Got = read(Fd, Buffer, sizeof(Buffer));
		if (Got == 0) break;
		if (Got < 0)
		{
			if (errno == EINTR) continue;
			close(Fd);
			return false;
		}
		Out.append(Buffer, static_cast<size_t>(Got));
	}
	close(Fd);
	return true;
}

void DecodeUTF16(FString& Result, const uint8* Data, int32 Size, bool bBigEndian)
{
	std::u16string Units;
	Units.reserve(static_cast<size_t>(Size / 2));
	// A trailing odd byte is not a code unit and is dropped.
	for (int32 I = 0; I + 1 < Size; I += 2)
	{
		const uint16 Unit = bBigEndian ? static_cast<uint16>((Data[I] << 8) | Data[I + 1]) : static_cast<uint16>(Data[I] | (Data[I + 1] << 8));
		Units.push_back(static_cast<char16_t>(Unit));
	}
	// A surrogate without its partner is no character: it becomes U+FFFD here, as any UTF-8 save
	// of the text would make it, so a file read, saved and read again reads the same.
	for (size_t I = 0; I < Units.size(); ++I)
	{
		const char16_t Unit = Units[I];
		const bool bHigh = Unit >= 0xD800 && Unit <= 0xDBFF;
		const bool bLow = Unit >= 0xDC00 && Unit <= 0xDFFF;
		// A high surrogate followed by a low one is a valid pair, and both units are stepped over
		// unchanged.
		if (bHigh && I + 1 < Units.size() && Units[I + 1] >= 0xDC00 && Units[I + 1] <= 0xDFFF)
		{
			++I;
			continue;
		}
		if (bHigh || bLow) Units[I] = u'\uFFFD';
	}
	Result = FString(std::move(Units));
}
}

bool FFileHelper::LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename, uint32)
{
	std::string Bytes;
	// Result keeps its old content when the file cannot be read.
	if (!ReadAll(ToNative(Filename), Bytes)) return false;
	Result = TArray<uint8>(reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()));
	return true;
}

void FFileHelper::BufferToString(FString& Result, const uint8* Buffer, int32 Size)
{
	// The marks are told apart by their first bytes and are not part of the text. Without a mark
	// the bytes are read as UTF-8, which covers plain ASCII.
	if (Size >= 2 && Buffer[0] == 0xFF && Buffer[1] == 0xFE)
		DecodeUTF16(Result, Buffer + 2, Size - 2, false);
	else if (Size >= 2 && Buffer[0] == 0xFE && Buffer[1] == 0xFF)
		DecodeUTF16(Result, Buffer + 2, Size - 2, true);
	else if (Size >= 3 && Buffer[0] == 0xEF && Buffer[1] == 0xBB && Buffer[2] == 0xBF)
		Result = FString::FromUTF8(reinterpret_cast<const char*>(Buffer + 3), Size - 3);
	else
		Result = FString::FromUTF8(reinterpret_cast<const char*>(Buffer), Size);
}

bool FFileHelper::LoadFileToString(FString& Result, const TCHAR* Filename, EHashOptions, uint32)
{
	std::string Bytes;
	if (!ReadAll(ToNative(Filename), Bytes)) return false;
	BufferToString(Result, reinterpret_cast<const uint8*>(Bytes.data()), static_cast<int32>(Bytes.size()));
	return true;
}

// Splits at \n, \r or \r\n. "a\r\n\r\nb\n" gives "a", an empty line and "b": blank lines are kept,
// but the final line break adds no extra entry. Result is emptied even when loading fails.
bool FFileHelper::LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename)
{
	Result.Reset();
	FString Text;
	if (!LoadFileToString(Text, Filename)) return false;
	const std::u16string& S = Text.GetStdString();
	size_t Start = 0;
	for (size_t I = 0; I < S.size(); ++I)
	{
		if (S[I] != u'\n' && S[I] != u'\r') continue;
		Result.Add(FString(std::u16string_view(S).substr(Start, I - Start)));
		// Steps over the \n of a \r\n pair, which would otherwise count as a second, empty line.
		if (S[I] == u'\r' && I + 1 < S.size() && S[I + 1] == u'\n') ++I;
		Start = I + 1;
	}
	if (Start < S.size()) Result.Add(FString(std::u16string_view(S).substr(Start)));
	return true;
}

bool FFileHelper::SaveArrayToFile(const TArray<uint8>& Array, const TCHAR* Filename, IFileManager*, uint32 WriteFlags)
{
	return WriteBytes(ToNative(Filename), std::string(), AsBytes(Array),
		WriteFlags);
}

bool FFileHelper::SaveStringToFile(const FString& String, const TCHAR* Filename, EEncodingOptions EncodingOptions, IFileManager*, uint32 WriteFlags)
{
	std::string Mark, Body;
	Encode(String, EncodingOptions, Mark, Body);
	return WriteBytes(ToNative(Filename), Mark, Body, WriteFlags);
}

bool FFileHelper::SaveArrayToFileAtomic(const TArray<uint8>& Array, const TCHAR* Filename)
{
	return WriteAtomically(ToNative(Filename), AsBytes(Array));
}

bool FFileHelper::SaveStringToFileAtomic(const FString& String, const TCHAR* Filename, EEncodingOptions EncodingOptions)
{
	std::string Mark, Body;
	Encode(String, EncodingOptions, Mark, Body);
	// The whole file is replaced, so the mark, if the encoding has one, is always written.
	return WriteAtomically(ToNative(Filename), Mark + Body);
}
