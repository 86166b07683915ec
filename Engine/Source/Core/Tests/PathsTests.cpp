#include "CoreMinimal.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "TempDirectory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
std::string U8(const FString& S) { return S.ToUTF8(); }

// Restores the command line and the project variable a test changed.
struct FProjectDirScope
{
	FProjectDirScope()
	{
		const char* Old = std::getenv(FPaths::ProjectDirEnvironmentVariable);
		bHadEnv = Old != nullptr;
		if (Old) OldEnv = Old;
		OldCommandLine = FCommandLine::Get();
	}
	~FProjectDirScope()
	{
		if (bHadEnv) setenv(FPaths::ProjectDirEnvironmentVariable, OldEnv.c_str(), 1);
		else unsetenv(FPaths::ProjectDirEnvironmentVariable);
		FCommandLine::Set(*OldCommandLine);
	}
	bool bHadEnv = false;
	std::string OldEnv;
	FString OldCommandLine;
};
}

TEST(FPathsTest, FilenamePartsAndCombine)
{
	struct FCase { const TCHAR* Path; const TCHAR* Clean; const TCHAR* Base; const TCHAR* BaseKeepPath; const TCHAR* Ext; const TCHAR* Dir; };
	const FCase Cases[] = {
		{TEXT("/a/b/Room_1.log"), TEXT("Room_1.log"), TEXT("Room_1"), TEXT("/a/b/Room_1"), TEXT("log"), TEXT("/a/b")},
		{TEXT("C:\\Games\\Marrowvale.exe"), TEXT("Marrowvale.exe"), TEXT("Marrowvale"), TEXT("C:\\Games\\Marrowvale"), TEXT("exe"), TEXT("C:\\Games")},
		{TEXT("a.b/c"), TEXT("c"), TEXT("c"), TEXT("a.b/c"), TEXT(""), TEXT("a.b")},
		{TEXT("archive.tar.gz"), TEXT("archive.tar.gz"), TEXT("archive.tar"), TEXT("archive.tar"), TEXT("gz"), TEXT("")},
		{TEXT("dir/"), TEXT(""), TEXT(""), TEXT("dir/"), TEXT(""), TEXT("dir")},
	};
	for (const FCase& C : Cases)
	{
		const FString P(C.Path);
		EXPECT_TRUE(FPaths::GetCleanFilename(P).Equals(C.Clean)) << U8(P);
		EXPECT_TRUE(FPaths::GetBaseFilename(P).Equals(C.Base)) << U8(P);
		EXPECT_TRUE(FPaths::GetBaseFilename(P, false).Equals(C.BaseKeepPath)) << U8(P);
		EXPECT_TRUE(FPaths::GetExtension(P).Equals(C.Ext)) << U8(P);
		EXPECT_TRUE(FPaths::GetPath(P).Equals(C.Dir)) << U8(P);
	}
	EXPECT_TRUE(FPaths::GetExtension(TEXT("x.json"), true).Equals(TEXT(".json")));

	EXPECT_TRUE(FPaths::Combine(TEXT("/p/Saved"), TEXT("Logs"), TEXT("Room_5.log")).Equals(TEXT("/p/Saved/Logs/Room_5.log")));
	EXPECT_TRUE(FPaths::Combine(TEXT("/p/Saved/"), TEXT("TarnNet")).Equals(TEXT("/p/Saved/TarnNet")));
	EXPECT_TRUE(FPaths::Combine(TEXT("C:\\p\\"), TEXT("x")).Equals(TEXT("C:\\p\\x")));
	EXPECT_TRUE(FPaths::Combine(TEXT(""), TEXT("x")).Equals(TEXT("x")));
	EXPECT_TRUE(FPaths::Combine(TEXT("a"), TEXT("")).Equals(TEXT("a/")));

	FString Dir(TEXT("C:\\Saved\\Logs\\"));
	FPaths::NormalizeDirectoryName(Dir);
	EXPECT_TRUE(Dir.Equals(TEXT("C:/Saved/Logs")));
	FString Root(TEXT("/"));
	FPaths::NormalizeDirectoryName(Root);
	EXPECT_TRUE(Root.Equals(TEXT("/")));
}

TEST(FPathsTest, CollapseRelativeDirectories)
{
	struct FCase { const TCHAR* In; bool bOk; const TCHAR* Out; };
	const FCase Cases[] = {
		{TEXT("a/b/../c"), true, TEXT("a/c")},
		{TEXT("/x/./y/"), true, TEXT("/x/y/")},
		{TEXT("/x//y/../../z"), true, TEXT("/z")},
		{TEXT("C:\\x\\..\\y"), true, TEXT("C:/y")},
		{TEXT("a/.."), true, TEXT("")},
		{TEXT("../a"), false, TEXT("../a")},
		{TEXT("a/../../b"), false, TEXT("a/../../b")},
		{TEXT("/../etc"), false, TEXT("/../etc")},
		{TEXT("C:/.."), false, TEXT("C:/..")},
		{TEXT("/a/..b/c"), true, TEXT("/a/..b/c")},
	};
	for (const FCase& C : Cases)
	{
		FString P(C.In);
		EXPECT_EQ(FPaths::CollapseRelativeDirectories(P), C.bOk) << U8(FString(C.In));
		EXPECT_TRUE(P.Equals(C.Out)) << U8(FString(C.In)) << " -> " << U8(P);
	}
	EXPECT_TRUE(FPaths::IsRelative(TEXT("Saved/x")));
	EXPECT_FALSE(FPaths::IsRelative(TEXT("/Saved")));
	EXPECT_FALSE(FPaths::IsRelative(TEXT("\\Saved")));
	EXPECT_FALSE(FPaths::IsRelative(TEXT("D:Saved")));
	EXPECT_TRUE(FPaths::ConvertRelativePathToFull(TEXT("/base/dir"), TEXT("../x/./y")).Equals(TEXT("/base/x/y")));
	EXPECT_TRUE(FPaths::ConvertRelativePathToFull(TEXT("/base"), TEXT("/abs/../p")).Equals(TEXT("/p")));
	char Cwd[4096];
	ASSERT_NE(getcwd(Cwd, sizeof(Cwd)), nullptr);
	EXPECT_TRUE(FPaths::ConvertRelativePathToFull(TEXT("rel/f.txt")).Equals(FString(Cwd) + TEXT("/rel/f.txt")));
}

TEST(FPathsTest, MakePathRelativeTo)
{
	struct FCase { const TCHAR* Path; const TCHAR* To; const TCHAR* Out; };
	const FCase Cases[] = {
		{TEXT("/p/Saved/Logs/a.log"), TEXT("/p/Saved/"), TEXT("Logs/a.log")},
		{TEXT("/p/Content/x.json"), TEXT("/p/Saved/"), TEXT("../Content/x.json")},
		{TEXT("/p/Content/x.json"), TEXT("/p/Saved/file.txt"), TEXT("../Content/x.json")},
		{TEXT("/p/saved/x"), TEXT("/p/Saved/"), TEXT("../saved/x")},
	};
	for (const FCase& C : Cases)
	{
		FString P(C.Path);
		EXPECT_TRUE(FPaths::MakePathRelativeTo(P, C.To));
		EXPECT_TRUE(P.Equals(C.Out)) << U8(FString(C.Path)) << " -> " << U8(P);
	}
}

TEST(FPathsTest, IsUnderDirectoryRefusesWhatLeaves)
{
	FTempDirectory Temp;
	const FString Saved = Temp / "Saved";
	std::filesystem::create_directories(Temp.Path + "/Saved/inner");
	// A link inside the folder that points out of it: the check is by text and does not follow it.
	std::filesystem::create_directory_symlink("/", Temp.Path + "/Saved/out");

	struct FCase { FString Path; bool bInside; };
	const FCase Cases[] = {
		{Saved + TEXT("/TarnNet/Accounts.json"), true},
		{Saved, true},
		{Saved + TEXT("/"), true},
		{Saved + TEXT("/./inner/../report.json"), true},
		{Saved + TEXT("\\inner\\x.json"), true},
		{Saved + TEXT("/out/../x.json"), true},
		{Saved + TEXT("/../Config/DefaultEngine.ini"), false},
		{Saved + TEXT("/inner/../../x"), false},
		{Saved + TEXT("\\..\\..\\x"), false},
		{Saved + TEXT("Evil/x.json"), false},
		{TEXT("/etc/passwd"), false},
		{TEXT("/../") + Saved, false},
		{FString(), false},
	};
	for (const FCase& C : Cases)
	{
		EXPECT_EQ(FPaths::IsUnderDirectory(C.Path, Saved), C.bInside) << U8(C.Path);
	}
	EXPECT_TRUE(FPaths::IsUnderDirectory(Saved + TEXT("/x"), Saved + TEXT("/inner/..")));
	// A relative folder is taken from the working directory, wherever the tests run (a build
	// tree may sit close to the root, where "../.." would hold everything).
	EXPECT_FALSE(FPaths::IsUnderDirectory(Saved + TEXT("/x"), TEXT("no-such-folder/../../no-such-other")));

	// Relative paths are taken from the working directory.
	char Cwd[4096];
	ASSERT_NE(getcwd(Cwd, sizeof(Cwd)), nullptr);
	ASSERT_EQ(chdir(Temp.Path.c_str()), 0);
	EXPECT_TRUE(FPaths::IsUnderDirectory(TEXT("Saved/a.json"), Saved));
	EXPECT_FALSE(FPaths::IsUnderDirectory(TEXT("Saved/../a.json"), TEXT("Saved")));
	EXPECT_TRUE(FPaths::IsUnderDirectory(Saved + TEXT("/a.json"), TEXT("Saved/")));
	ASSERT_EQ(chdir(Cwd), 0);
}

TEST(FPathsTest, FileAndDirectoryExist)
{
	FTempDirectory Temp;
	std::ofstream(Temp.Path + "/f.txt") << "x";
	EXPECT_TRUE(FPaths::FileExists(Temp / "f.txt"));
	EXPECT_FALSE(FPaths::DirectoryExists(Temp / "f.txt"));
	EXPECT_TRUE(FPaths::DirectoryExists(Temp.Dir()));
	EXPECT_FALSE(FPaths::FileExists(Temp.Dir()));
	EXPECT_FALSE(FPaths::FileExists(Temp / "missing"));
	EXPECT_FALSE(FPaths::FileExists(FString()));
}

TEST(FPathsTest, ProjectDirFromCommandLineThenEnvironmentThenLayout)
{
	FProjectDirScope Restore;
	FTempDirectory Temp;
	std::filesystem::create_directories(Temp.Path + "/from env");

	setenv(FPaths::ProjectDirEnvironmentVariable, (Temp.Path + "/from env").c_str(), 1);
	FCommandLine::Set(*(FString(TEXT("-log -ProjectDir=\"")) + Temp.Dir() + TEXT("/from cmd/\" -x")));
	EXPECT_TRUE(FPaths::ProjectDir().Equals(Temp.Dir() + TEXT("/from cmd/"))) << U8(FPaths::ProjectDir());
	EXPECT_TRUE(FPaths::ProjectSavedDir().Equals(Temp.Dir() + TEXT("/from cmd/Saved/")));
	EXPECT_TRUE(FPaths::ProjectLogDir().Equals(Temp.Dir() + TEXT("/from cmd/Saved/Logs/")));
	EXPECT_TRUE(FPaths::ProjectConfigDir().Equals(Temp.Dir() + TEXT("/from cmd/Config/")));
	EXPECT_TRUE(FPaths::ProjectContentDir().Equals(Temp.Dir() + TEXT("/from cmd/Content/")));

	FCommandLine::Set(TEXT("-log"));
	EXPECT_TRUE(FPaths::ProjectDir().Equals(Temp.Dir() + TEXT("/from env/")));

	// A child started by this process finds the same project through the environment.
	FCommandLine::Set(*(FString(TEXT("-ProjectDir=")) + Temp.Dir()));
	FPaths::ExportProjectDirToEnvironment();
	FCommandLine::Set(TEXT(""));
	EXPECT_TRUE(FPaths::ProjectDir().Equals(Temp.Dir() + TEXT("/")));

	// Without either, a binary of the build tree belongs to the source checkout.
	unsetenv(FPaths::ProjectDirEnvironmentVariable);
	const char* Source = std::getenv("MV_SOURCE_DIR");
	if (Source)
	{
		EXPECT_TRUE(FPaths::ProjectDir().Equals(FPaths::ConvertRelativePathToFull(FString(Source)) + TEXT("/")))
			<< U8(FPaths::ProjectDir());
	}
}

// Run by the next test as a child process from an installed copy of this program.
TEST(FPathsTest, PrintProjectDirForInstallLayoutChild)
{
	if (!std::getenv("MV_PRINT_PROJECT_DIR")) GTEST_SKIP() << "only run as the install-layout child";
	std::printf("PROJECT=%s\n", FPaths::ProjectDir().ToUTF8().c_str());
}

// Places a copy of this test program at <Bin>/CoreTests and runs it from another working
// directory, with no option and no inherited variable; returns what it printed.
static std::string RunCopyPrintingProjectDir(const std::string& Bin)
{
	std::filesystem::create_directories(Bin);
	std::error_code Error;
	std::filesystem::copy_file("/proc/self/exe", Bin + "/CoreTests", std::filesystem::copy_options::overwrite_existing, Error);
	if (Error) return "copy failed: " + Error.message();
	std::filesystem::permissions(Bin + "/CoreTests", std::filesystem::perms::owner_all);
	const std::string Command = "cd / && env -u " + std::string(FPaths::ProjectDirEnvironmentVariable) + " MV_PRINT_PROJECT_DIR=1 '" + Bin
		+ "/CoreTests' --gtest_filter=FPathsTest.PrintProjectDirForInstallLayoutChild";
	FILE* Pipe = popen(Command.c_str(), "r");
	if (!Pipe) return "popen failed";
	std::string Output;
	std::array<char, 512> Buffer;
	while (fgets(Buffer.data(), Buffer.size(), Pipe)) Output += Buffer.data();
	if (pclose(Pipe) != 0) Output += "(child failed)";
	return Output;
}

TEST(FPathsTest, InstalledExecutableFindsItsProject)
{
	FTempDirectory Temp;
	const std::string Output = RunCopyPrintingProjectDir(Temp.Path + "/Game/Binaries/Linux");
	EXPECT_NE(Output.find("PROJECT=" + Temp.Path + "/Game/\n"), std::string::npos) << Output;
}

TEST(FPathsTest, BuildTreeConfiguredAnywhereFindsItsCheckout)
{
	FTempDirectory Temp;
	const std::string Checkout = Temp.Path + "/checkout";
	const std::string Tree = Temp.Path + "/elsewhere/out";
	std::filesystem::create_directories(Checkout + "/Config");
	std::filesystem::create_directories(Tree);

	// The configure step's record names the checkout.
	std::ofstream(Tree + "/" + std::string(TCHAR_TO_UTF8(FPaths::BuildTreeCheckoutFile))) << Checkout << "\n";
	std::string Output = RunCopyPrintingProjectDir(Tree + "/Binaries/Linux");
	EXPECT_NE(Output.find("PROJECT=" + Checkout + "/\n"), std::string::npos) << Output;

	// A record naming a folder that is gone is not followed: the tree is its own project.
	std::filesystem::remove_all(Checkout);
	Output = RunCopyPrintingProjectDir(Tree + "/Binaries/Linux");
	EXPECT_NE(Output.find("PROJECT=" + Tree + "/\n"), std::string::npos) << Output;
}

TEST(Paths, MakeValidFileNameReplacesOrDropsEveryInvalidCharacter)
{
	EXPECT_EQ(FPaths::MakeValidFileName(TEXT("Main Menu: v1.2?"), TEXT('_')), FString(TEXT("Main_Menu__v1_2_")));
	EXPECT_EQ(FPaths::MakeValidFileName(TEXT("a/b\\c<d>e|f*g\"h"), 0), FString(TEXT("abcdefgh")));
	EXPECT_EQ(FPaths::MakeValidFileName(TEXT("Menu"), TEXT('_')), FString(TEXT("Menu")));
	EXPECT_EQ(FPaths::MakeValidFileName(TEXT(""), TEXT('_')), FString());
}
