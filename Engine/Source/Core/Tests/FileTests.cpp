/*
 * Exercises loading, saving, appending and folder handling on real files inside a temporary folder
 * per test, often checking raw bytes through ReadBytes and WriteBytes so that the tested code is
 * not its own witness. Two cases need separate processes: the parent test calls SpawnSelf to run
 * this binary again with a filter naming a child test, hands over a tag, path and count in the
 * environment, and collects the result with WaitExit. The child tests unpack these with ChildArgs
 * and skip themselves in an ordinary run.
 */
#include "CoreMinimal.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
using EEncodingOptions = FFileHelper::EEncodingOptions;

// A file that cannot be opened gives an empty string, the same as an empty file; the concurrent
// reader below counts on that before the first save.
std::string ReadBytes(const std::string& Path)
{
	std::ifstream In(Path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Replaces earlier content. The temporary stream closes at the end of the statement, so the file
// is written out before the return. Parent folders must exist.
void WriteBytes(const std::string& Path, const std::string& Bytes)
{
	std::ofstream(Path, std::ios::binary) << Bytes;
}

// Starts this test program again, running only Filter, with MV_FILE_CHILD=Mode in its environment.
pid_t SpawnSelf(const char* Filter, const std::string& Mode)
{
	const std::string FilterArg = std::string("--gtest_filter=") + Filter;
	const std::string ModeVar = "MV_FILE_CHILD=" + Mode;
	// Holds plain pointers into environ and ModeVar, which must stay alive until the spawn
	// returns, and ends with the null that posix_spawn needs as terminator.
	std::vector<char*> Env;
	for (char** E = environ; *E; ++E) Env.push_back(*E);
	Env.push_back(const_cast<char*>(ModeVar.c_str()));
	Env.push_back(nullptr);
	char* Argv[] = {const_cast<char*>("/proc/self/exe"), const_cast<char*>(FilterArg.c_str()), const_cast<char*>("--gtest_brief=1"), nullptr};
	pid_t Pid = -1;
	if (posix_spawn(&Pid, "/proc/self/exe", nullptr, nullptr, Argv, Env.data()) != 0) return -1;
	return Pid;
}

// Reaps the child. Death by a signal becomes 128 plus its number, so SIGKILL (9) gives 137,
// distinct from the 1 of a failed test run.
int WaitExit(pid_t Pid)
{
	int Status = 0;
	if (waitpid(Pid, &Status, 0) != Pid) return -1;
	return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

// "tag|path|count" from MV_FILE_CHILD, when this process is such a child.
bool ChildArgs(std::string& Tag, std::string& Path, int& Count)
{
	const char* Mode = std::getenv("MV_FILE_CHILD");
	if (!Mode) return false;
	const std::string S = Mode;
	// Splitting at the first and last bar lets the path contain bars. For "alpha|/t/x|3000" A is 5
	// and B is 10, so Path takes 4 characters from 6 and Count is read from 11.
	const size_t A = S.find('|'), B = S.rfind('|');
	Tag = S.substr(0, A);
	Path = S.substr(A + 1, B - A - 1);
	Count = std::atoi(S.c_str() + B + 1);
	return true;
}

// Depends only on its arguments, so the parent can rebuild each line a child wrote. The filler is
// 50 letters for index 0, 87 for 1 and 57 for 11, where 407 wraps to 7.
std::string AppendLine(const std::string& Tag, int Index)
{
	// Lines of varied length so a torn write could not line up by luck.
	return Tag + ":" + std::to_string(Index) + ":" + std::string(50 + (Index * 37) % 400, Tag[0]) + "\n";
}
}

TEST(FFileHelperTest, LoadDetectsByteOrderMarks)
{
	FTempDirectory Temp;
	struct FCase { const char* Name; std::string Bytes; std::u16string Expected; };
	// Explicit lengths keep the embedded zero bytes, which would otherwise end the text. Literals
	// are split where a following letter such as A would be read as part of the hex escape. In
	// oddtail the fifth byte is half a unit and is dropped; in utf16highhigh the first high
	// surrogate becomes U+FFFD and the second pairs with DCA1.
	const FCase Cases[] = {
		{"utf16le", std::string("\xFF\xFE" "A\0\xE9\0\x01\x4E", 8), u"A\u00E9\u4E01"},
		{"utf16be", std::string("\xFE\xFF" "\0A\0\xE9\x4E\x01", 8), u"A\u00E9\u4E01"},
		{"utf8bom", "\xEF\xBB\xBF" "A\xC3\xA9\xE4\xB8\x81", u"A\u00E9\u4E01"},
		{"utf8", "A\xC3\xA9\xE4\xB8\x81", u"A\u00E9\u4E01"},
		{"surrogates", "\xF0\x9F\x82\xA1", u"\U0001F0A1"},
		{"invalid", "a\xFF" "b", u"a\uFFFDb"},
		{"oddtail", std::string("\xFF\xFE" "A\0B", 5), u"A"},
		// Surrogates without their partner are no characters; a whole pair stays one.
		{"utf16pair", std::string("\xFE\xFF" "\xD8\x3C\xDC\xA1", 6), u"\U0001F0A1"},
		{"utf16lonelow", std::string("\xFE\xFF" "\xDF\xDF\0A", 6), u"\uFFFDA"},
		{"utf16lonehigh", std::string("\xFF\xFE" "A\0\x3C\xD8", 6), u"A\uFFFD"},
		{"utf16highhigh", std::string("\xFE\xFF" "\xD8\x3C\xD8\x3C\xDC\xA1", 8), u"\uFFFD\U0001F0A1"},
		{"empty", "", u""},
		{"markonly", "\xEF\xBB\xBF", u""},
	};
	for (const FCase& C : Cases)
	{
		const std::string Path = Temp.Path + "/" + C.Name;
		WriteBytes(Path, C.Bytes);
		// Starts non-empty so that the empty and mark-only files prove the old text is replaced.
		FString Loaded(TEXT("stale"));
		ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, *FString::FromUTF8(Path))) << C.Name;
		EXPECT_EQ(Loaded.GetStdString(), C.Expected) << C.Name;
	}
	FString Untouched(TEXT("kept"));
	EXPECT_FALSE(FFileHelper::LoadFileToString(Untouched, *(Temp / "missing")));
	EXPECT_FALSE(FFileHelper::LoadFileToString(Untouched, *Temp.Dir()));
	EXPECT_TRUE(Untouched.Equals(TEXT("kept")));
}

TEST(FFileHelperTest, SaveEncodingsAndReadBack)
{
	FTempDirectory Temp;
	const FString Ascii(TEXT("{\"version\": 1}\n"));
	const FString Chinese(TEXT("该账号已被封禁"));
	struct FCase { FString Text; EEncodingOptions Encoding; std::string Expected; };
	std::string ChineseUtf16("\xFF\xFE");
	// Low byte first to match the FF FE mark: 0x4E01 becomes 01 4E.
	for (TCHAR C : Chinese) { ChineseUtf16.push_back(static_cast<char>(C & 0xFF)); ChineseUtf16.push_back(static_cast<char>(C >> 8)); }
	// AutoDetect writes the ASCII text as single bytes and the other texts here as UTF-16 with a
	// mark. U+1F0A1 is stored as the units D83C DCA1, hence 3C D8 A1 DC.
	const FCase Cases[] = {
		{Ascii, EEncodingOptions::AutoDetect, "{\"version\": 1}\n"},
		{Chinese, EEncodingOptions::AutoDetect, ChineseUtf16},
		{Chinese, EEncodingOptions::ForceUnicode, ChineseUtf16},
		{Chinese, EEncodingOptions::ForceUTF8, "\xEF\xBB\xBF" + Chinese.ToUTF8()},
		{Chinese, EEncodingOptions::ForceUTF8WithoutBOM, Chinese.ToUTF8()},
		{Ascii, EEncodingOptions::ForceUnicode, std::string("\xFF\xFE{\0\"\0", 6)},
		{FString(TEXT("\U0001F0A1x")), EEncodingOptions::AutoDetect, std::string("\xFF\xFE\x3C\xD8\xA1\xDCx\0", 8)},
	};
	int Index = 0;
	for (const FCase& C : Cases)
	{
		const FString Path = Temp / (std::string("f").append(std::to_string(Index++))).c_str();
		ASSERT_TRUE(FFileHelper::SaveStringToFile(C.Text, *Path, C.Encoding));
		const std::string Bytes = ReadBytes(Path.ToUTF8());
		// Compares a prefix only, since the ForceUnicode ASCII case lists just the mark and two
		// characters; reading back covers the rest.
		EXPECT_EQ(Bytes.substr(0, C.Expected.size()), C.Expected) << Index;
		FString Back;
		ASSERT_TRUE(FFileHelper::LoadFileToString(Back, *Path));
		EXPECT_TRUE(Back.Equals(C.Text)) << Index << ": " << Back.ToUTF8();
	}
	// No line end is added, and the ANSI form is one byte a character.
	EXPECT_EQ(IFileManager::Get().FileSize(*(Temp / "f0")), Ascii.Len());

	// Missing folders are made on the way.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("x"), *(Temp / "a/b/c.txt")));
	EXPECT_EQ(ReadBytes(Temp.Path + "/a/b/c.txt"), "x");
	// The file was just created, so the no-replace flag has to turn this save down.
	EXPECT_FALSE(FFileHelper::SaveStringToFile(TEXT("x"), *(Temp / "a/b/c.txt"), EEncodingOptions::AutoDetect, &IFileManager::Get(),
		FILEWRITE_NoReplaceExisting));
}

TEST(FFileHelperTest, ArraysAndLines)
{
	FTempDirectory Temp;
	const TArray<uint8> Bytes = {0, 1, 0xFF, 0x0A, 0x0D};
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Bytes, *(Temp / "bin")));
	TArray<uint8> Back;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(Back, *(Temp / "bin")));
	EXPECT_EQ(Back, Bytes);
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(TArray<uint8>(), *(Temp / "empty")));
	EXPECT_EQ(IFileManager::Get().FileSize(*(Temp / "empty")), 0);
	EXPECT_FALSE(FFileHelper::LoadFileToArray(Back, *(Temp / "missing")));

	struct FCase { std::string Bytes; std::vector<std::u16string> Lines; };
	// CR LF, LF and a lone CR each end a line. Blank lines are kept, but a final line end opens no
	// extra one: a file of one LF gives one empty line and an empty file none. The last case shows
	// that UTF-16 is decoded before splitting.
	const FCase Cases[] = {
		{"a\r\nb\n\nc", {u"a", u"b", u"", u"c"}},
		{"a\nb\n", {u"a", u"b"}},
		{"a\rb\r\n", {u"a", u"b"}},
		{"", {}},
		{"\n", {u""}},
		{std::string("\xFF\xFE" "x\0\r\0\n\0y\0", 10), {u"x", u"y"}},
	};
	for (const FCase& C : Cases)
	{
		WriteBytes(Temp.Path + "/lines", C.Bytes);
		TArray<FString> Lines;
		ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, *(Temp / "lines")));
		ASSERT_EQ(Lines.Num(), static_cast<int32>(C.Lines.size())) << C.Bytes;
		for (int32 I = 0; I < Lines.Num(); ++I) EXPECT_EQ(Lines[I].GetStdString(), C.Lines[I]) << C.Bytes;
	}
}

TEST(FFileHelperTest, AppendAddsAMarkOnlyToAnEmptyFile)
{
	FTempDirectory Temp;
	const FString Path = Temp / "Logs/events.log";
	for (int I = 0; I < 2; ++I)
		ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("é\r\n"), *Path, EEncodingOptions::ForceUTF8, &IFileManager::Get(), FILEWRITE_Append));
	EXPECT_EQ(ReadBytes(Path.ToUTF8()), "\xEF\xBB\xBF\xC3\xA9\r\n\xC3\xA9\r\n");
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("plain"), *Path, EEncodingOptions::ForceUTF8WithoutBOM));
	EXPECT_EQ(ReadBytes(Path.ToUTF8()), "plain");
}

// Child of the next test: appends its lines one save at a time.
TEST(FFileHelperTest, AppendChild)
{
	std::string Tag, Path;
	int Count = 0;
	// Both child tests read the same variable; the tag atomic keeps each from acting on the
	// other's arguments, and an ordinary run without the variable skips.
	if (!ChildArgs(Tag, Path, Count) || Tag == "atomic") GTEST_SKIP() << "only run as a child";
	const FString File = FString::FromUTF8(Path);
	for (int I = 0; I < Count; ++I)
	{
		ASSERT_TRUE(FFileHelper::SaveStringToFile(FString::FromUTF8(AppendLine(Tag, I)), *File, EEncodingOptions::ForceUTF8WithoutBOM,
			&IFileManager::Get(), FILEWRITE_Append));
	}
}

TEST(FFileHelperTest, TwoProcessesAppendWithoutTornLines)
{
	FTempDirectory Temp;
	// Neither folder on this path exists yet, so both children may try to create them at once.
	const std::string Path = Temp.Path + "/Saved/TarnNet/Settlements.log";
	const int Count = 3000;
	const pid_t A = SpawnSelf("FFileHelperTest.AppendChild", "alpha|" + Path + "|" + std::to_string(Count));
	const pid_t B = SpawnSelf("FFileHelperTest.AppendChild", "beta|" + Path + "|" + std::to_string(Count));
	ASSERT_GT(A, 0);
	ASSERT_GT(B, 0);
	EXPECT_EQ(WaitExit(A), 0);
	EXPECT_EQ(WaitExit(B), 0);

	TArray<FString> Lines;
	ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Lines, *FString::FromUTF8(Path)));
	ASSERT_EQ(Lines.Num(), 2 * Count);
	// Index expected next from each writer. Lines of the two may interleave freely, but a lost,
	// repeated or torn line breaks the comparison with AppendLine.
	std::map<std::string, int> Next{{"alpha", 0}, {"beta", 0}};
	for (const FString& Line : Lines)
	{
		const std::string S = Line.ToUTF8();
		const std::string Tag = S.substr(0, S.find(':'));
		ASSERT_TRUE(Next.count(Tag)) << S.substr(0, 60);
		// Each writer's lines arrive whole and in its own order.
		ASSERT_EQ(S + "\n", AppendLine(Tag, Next[Tag])) << S.substr(0, 60);
		++Next[Tag];
	}
}

TEST(FFileHelperTest, AtomicWriteReplacesWholeAndFailsSafely)
{
	FTempDirectory Temp;
	const FString Path = Temp / "Saved/TarnNet/Accounts.json";
	ASSERT_TRUE(FFileHelper::SaveStringToFileAtomic(TEXT("{\"version\": 1}"), *Path));
	ASSERT_TRUE(FFileHelper::SaveStringToFileAtomic(TEXT("该账号已被封禁"), *Path));
	FString Back;
	ASSERT_TRUE(FFileHelper::LoadFileToString(Back, *Path));
	EXPECT_TRUE(Back.Equals(TEXT("该账号已被封禁")));
	EXPECT_FALSE(IFileManager::Get().FileExists(*(Path + TEXT(".tmp"))));

	// A crash before the rename leaves a half-written .tmp beside an intact file; the next write
	// goes through it.
	WriteBytes(Path.ToUTF8() + ".tmp", "{\"vers");
	ASSERT_TRUE(FFileHelper::LoadFileToString(Back, *Path));
	EXPECT_TRUE(Back.Equals(TEXT("该账号已被封禁")));
	const TArray<uint8> Image = {'F', 'P', 'R', 'C', 1, 0, 0, 0};
	ASSERT_TRUE(FFileHelper::SaveArrayToFileAtomic(Image, *Path));
	TArray<uint8> ImageBack;
	ASSERT_TRUE(FFileHelper::LoadFileToArray(ImageBack, *Path));
	EXPECT_EQ(ImageBack, Image);
	EXPECT_FALSE(IFileManager::Get().FileExists(*(Path + TEXT(".tmp"))));

	// A rename that fails (here the target is a folder) reports false and leaves no .tmp.
	const FString Folder = Temp / "Saved/Busy";
	// The inner folder keeps the target non-empty, so a rename cannot replace it.
	ASSERT_TRUE(IFileManager::Get().MakeDirectory(*(Folder + TEXT("/inside")), true));
	EXPECT_FALSE(FFileHelper::SaveStringToFileAtomic(TEXT("x"), *Folder));
	EXPECT_TRUE(IFileManager::Get().DirectoryExists(*(Folder + TEXT("/inside"))));
	EXPECT_FALSE(IFileManager::Get().FileExists(*(Folder + TEXT(".tmp"))));

	// A .tmp that cannot be created (its name is taken by a folder) fails before touching the target.
	const FString Guarded = Temp / "Saved/Guarded.json";
	ASSERT_TRUE(FFileHelper::SaveStringToFileAtomic(TEXT("old"), *Guarded));
	ASSERT_TRUE(IFileManager::Get().MakeDirectory(*(Guarded + TEXT(".tmp"))));
	EXPECT_FALSE(FFileHelper::SaveStringToFileAtomic(TEXT("new"), *Guarded));
	EXPECT_EQ(ReadBytes(Guarded.ToUTF8()), "old");
}

// Child of the next test: rewrites the file atomically until it is killed.
TEST(FFileHelperTest, AtomicChild)
{
	std::string Tag, Path;
	int Count = 0;
	if (!ChildArgs(Tag, Path, Count) || Tag != "atomic") GTEST_SKIP() << "only run as a child";
	const FString File = FString::FromUTF8(Path);
	// Has no exit of its own while saves succeed; the parent ends it with SIGKILL.
	for (int I = 0;; ++I)
	{
		// Bodies alternate between all a and all b, so leftovers of one save inside another would
		// be visible.
		const FString Body = FString::ChrN(Count, I % 2 ? u'b' : u'a');
		ASSERT_TRUE(FFileHelper::SaveStringToFileAtomic(Body, *File));
	}
}

TEST(FFileHelperTest, KilledWriterLeavesAWholeFile)
{
	FTempDirectory Temp;
	const std::string Path = Temp.Path + "/Saved/Devices.json";
	// 4 << 20 is 4194304 characters, one byte each, large enough to stretch a save so that a kill
	// can fall inside it.
	const int Size = 4 << 20;
	for (int Round = 0; Round < 6; ++Round)
	{
		const pid_t Child = SpawnSelf("FFileHelperTest.AtomicChild", "atomic|" + Path + "|" + std::to_string(Size));
		ASSERT_GT(Child, 0);
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
		// Only the first round really waits here; later ones find the file of the round before.
		// The deadline keeps a child that never saves from hanging the test.
		while (!std::filesystem::exists(Path) && std::chrono::steady_clock::now() < Deadline)
			std::this_thread::sleep_for(std::chrono::milliseconds(1));
		// Delays run 3, 10, 17 up to 38 ms, so the kills can land at different points of the
		// child's work.
		std::this_thread::sleep_for(std::chrono::milliseconds(3 + Round * 7));
		kill(Child, SIGKILL);
		EXPECT_EQ(WaitExit(Child), 128 + SIGKILL);
		const std::string Bytes = ReadBytes(Path);
		ASSERT_EQ(Bytes.size(), static_cast<size_t>(Size)) << "round " << Round;
		EXPECT_TRUE(Bytes == std::string(Size, 'a') || Bytes == std::string(Size, 'b')) << "round " << Round;
	}
}

// Writers that save one file at once (a snapshot written while the one before it is still being
// flushed): a reader always finds one writer's whole file, and every save succeeds.
TEST(FFileHelperTest, WritersOfOneFileAtOnceLeaveOneWholeFile)
{
	FTempDirectory Temp;
	const std::string Path = Temp.Path + "/Saved/Metrics/metrics.json";
	const int Size = 64 << 10;
	const FString File = FString::FromUTF8(Path);
	std::atomic<bool> bStop{false};
	std::atomic<int> Torn{0}, Failed{0};
	std::vector<std::thread> Writers;
	// Fill is copied because the loop variable changes; the other locals are captured by reference
	// and outlive the threads, which are joined below.
	for (const char Fill : {'a', 'b', 'c'})
		Writers.emplace_back([&, Fill] {
			const FString Body = FString::ChrN(Size, Fill);
			for (int I = 0; I < 60; ++I)
				if (!FFileHelper::SaveStringToFileAtomic(Body, *File)) ++Failed;
		});
	std::thread Reader([&] {
		while (!bStop)
		{
			const std::string Bytes = ReadBytes(Path);
			// Empty means no file yet. Otherwise the size must match and each byte equal the
			// first, since each writer uses one letter.
			if (!Bytes.empty() && (Bytes.size() != static_cast<size_t>(Size) || Bytes.find_first_not_of(Bytes[0]) != std::string::npos)) ++Torn;
		}
	});
	for (std::thread& W : Writers) W.join();
	// Set only after the writers are joined, so the reader keeps looking until all 180 saves are
	// done.
	bStop = true;
	Reader.join();
	EXPECT_EQ(Torn.load(), 0) << "a reader saw a file no writer wrote";
	EXPECT_EQ(Failed.load(), 0) << "a save reported failure";
	const std::string Last = ReadBytes(Path);
	ASSERT_EQ(Last.size(), static_cast<size_t>(Size));
	EXPECT_EQ(Last.find_first_not_of(Last[0]), std::string::npos);
	EXPECT_FALSE(std::filesystem::exists(Path + ".tmp"));
}

TEST(IFileManagerTest, DirectoriesSizesMovesAndDeletes)
{
	FTempDirectory Temp;
	IFileManager& FM = IFileManager::Get();
	// Without the tree flag a missing parent makes this fail; with it, a trailing slash and an
	// already existing folder are both accepted.
	EXPECT_FALSE(FM.MakeDirectory(*(Temp / "x/y/z")));
	EXPECT_TRUE(FM.MakeDirectory(*(Temp / "x/y/z/"), true));
	EXPECT_TRUE(FM.MakeDirectory(*(Temp / "x/y/z"), true));
	EXPECT_TRUE(FM.DirectoryExists(*(Temp / "x\\y")));
	WriteBytes(Temp.Path + "/x/file", "12345");
	EXPECT_FALSE(FM.MakeDirectory(*(Temp / "x/file")));
	EXPECT_EQ(FM.FileSize(*(Temp / "x/file")), 5);
	EXPECT_EQ(FM.FileSize(*(Temp / "x/none")), -1);
	EXPECT_EQ(FM.FileSize(*(Temp / "x")), -1);

	WriteBytes(Temp.Path + "/src", "new");
	WriteBytes(Temp.Path + "/dst", "old");
	// The destination comes first, the source second; without the replace flag an existing
	// destination stays.
	EXPECT_FALSE(FM.Move(*(Temp / "dst"), *(Temp / "src"), false));
	EXPECT_EQ(ReadBytes(Temp.Path + "/dst"), "old");
	std::filesystem::permissions(Temp.Path + "/dst", std::filesystem::perms::owner_read);
	EXPECT_TRUE(FM.Move(*(Temp / "dst"), *(Temp / "src"), true, true));
	EXPECT_EQ(ReadBytes(Temp.Path + "/dst"), "new");
	EXPECT_FALSE(FM.FileExists(*(Temp / "src")));
	EXPECT_TRUE(FM.Move(*(Temp / "deep/er/moved"), *(Temp / "dst")));
	EXPECT_EQ(ReadBytes(Temp.Path + "/deep/er/moved"), "new");
	EXPECT_FALSE(FM.Move(*(Temp / "a"), *(Temp / "missing")));

	// Deleting a missing file counts as done unless the second argument asks for it to exist. The
	// folder is refused, and the read-only file goes only with the third argument set.
	EXPECT_TRUE(FM.Delete(*(Temp / "missing")));
	EXPECT_FALSE(FM.Delete(*(Temp / "missing"), true));
	EXPECT_FALSE(FM.Delete(*(Temp / "x")));
	EXPECT_TRUE(FM.DirectoryExists(*(Temp / "x")));
	std::filesystem::permissions(Temp.Path + "/x/file", std::filesystem::perms::owner_read);
	EXPECT_TRUE(FM.IsReadOnly(*(Temp / "x/file")));
	EXPECT_FALSE(FM.Delete(*(Temp / "x/file")));
	EXPECT_TRUE(FM.Delete(*(Temp / "x/file"), true, true));
	EXPECT_FALSE(FM.FileExists(*(Temp / "x/file")));
}

TEST(IFileManagerTest, TimeStampsAndStatData)
{
	FTempDirectory Temp;
	IFileManager& FM = IFileManager::Get();
	const std::string Path = Temp.Path + "/stamp.txt";
	WriteBytes(Path, "abc");
	// 2025-12-21 12:00:00.25 UTC.
	const struct timespec Times[2] = {{1766318400, 250000000}, {1766318400, 250000000}};
	// Sets access and modification time alike; 250000000 ns are the 250 ms of Expected.
	ASSERT_EQ(utimensat(AT_FDCWD, Path.c_str(), Times, 0), 0);
	const FDateTime Expected(2025, 12, 21, 12, 0, 0, 250);
	EXPECT_EQ(FM.GetTimeStamp(*FString::FromUTF8(Path)), Expected);

	const FFileStatData File = FM.GetStatData(*FString::FromUTF8(Path));
	EXPECT_TRUE(File.bIsValid);
	EXPECT_FALSE(File.bIsDirectory);
	EXPECT_EQ(File.FileSize, 3);
	EXPECT_EQ(File.ModificationTime, Expected);
	const FFileStatData Dir = FM.GetStatData(*Temp.Dir());
	EXPECT_TRUE(Dir.bIsValid);
	EXPECT_TRUE(Dir.bIsDirectory);
	const FFileStatData None = FM.GetStatData(*(Temp / "none"));
	EXPECT_FALSE(None.bIsValid);
	EXPECT_EQ(None.FileSize, -1);
	EXPECT_EQ(FM.GetTimeStamp(*(Temp / "none")), FDateTime::MinValue());
}

TEST(IFileManagerTest, FindAndIterate)
{
	FTempDirectory Temp;
	IFileManager& FM = IFileManager::Get();
	for (const char* F : {"Profiles/B.json", "Profiles/a.JSON", "Profiles/c.profile", "Profiles/Sub/d.json", "Profiles/Sub/Deeper/e.json", "top.json"})
	{
		std::filesystem::create_directories(std::filesystem::path(Temp.Path + "/" + F).parent_path());
		WriteBytes(Temp.Path + "/" + F, "{}");
	}
	// The link leads back to Profiles, so a recursive search that followed it would list files
	// again or never end.
	std::filesystem::create_directory_symlink(Temp.Path + "/Profiles", Temp.Path + "/Profiles/Sub/loop");

	TArray<FString> Found;
	// The pattern ignores case, as a.JSON matches. Results are in byte order, capital B (66)
	// before a (97).
	FM.FindFiles(Found, *(Temp / "Profiles/*.json"), true, false);
	ASSERT_EQ(Found.Num(), 2);
	EXPECT_TRUE(Found[0].Equals(TEXT("B.json")));
	EXPECT_TRUE(Found[1].Equals(TEXT("a.JSON")));
	FM.FindFiles(Found, *(Temp / "Profiles/*"), false, true);
	ASSERT_EQ(Found.Num(), 3); // appended
	EXPECT_TRUE(Found[2].Equals(TEXT("Sub")));

	// Unlike FindFiles, this call drops what Found held: four results, not seven. Files of a
	// folder come before those of its subfolders.
	FM.FindFilesRecursive(Found, *(Temp / "Profiles"), TEXT("*.json"), true, false);
	const std::string Base = Temp.Path + "/Profiles/";
	const std::vector<std::string> Expected = {Base + "B.json", Base + "a.JSON", Base + "Sub/d.json", Base + "Sub/Deeper/e.json"};
	ASSERT_EQ(Found.Num(), static_cast<int32>(Expected.size()));
	for (size_t I = 0; I < Expected.size(); ++I) EXPECT_EQ(Found[static_cast<int32>(I)].ToUTF8(), Expected[I]);

	TArray<FString> Visited;
	EXPECT_TRUE(FM.IterateDirectory(*(Temp / "Profiles"), [&Visited](const TCHAR* Path, bool bIsDirectory)
	{
		Visited.Add(FString(Path) + (bIsDirectory ? TEXT("/") : TEXT("")));
		return true;
	}));
	// One level only, files and folders sorted together: B.json, Sub/, a.JSON, c.profile.
	ASSERT_EQ(Visited.Num(), 4);
	EXPECT_EQ(Visited[1].ToUTF8(), Base + "Sub/");
	EXPECT_EQ(Visited[3].ToUTF8(), Base + "c.profile");

	int32 Calls = 0;
	// The visitor returns true at 1 and false at 2, which stops the walk after two of four entries
	// and makes the call return false.
	EXPECT_FALSE(FM.IterateDirectory(*(Temp / "Profiles"), [&Calls](const TCHAR*, bool) { return ++Calls < 2; }));
	EXPECT_EQ(Calls, 2);
	EXPECT_FALSE(FM.IterateDirectory(*(Temp / "none"), [](const TCHAR*, bool) { return true; }));
}
