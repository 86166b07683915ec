#include "HAL/PlatformProcess.h"
#include "HAL/ProcessJob.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef MV_PROCESS_TEST_CHILD
#error "the build names the helper child program"
#endif

namespace
{
const TCHAR* ChildPath()
{
	static const FString Path = FString(MV_PROCESS_TEST_CHILD);
	return *Path;
}

struct FChildRun
{
	bool bStarted = false;
	int32 ReturnCode = -1;
	FString Output;
};

// Runs the helper to its end, collecting what it prints.
FChildRun RunChild(const TCHAR* Parms, const TCHAR* WorkingDirectory = nullptr, const TCHAR* Program = ChildPath())
{
	FChildRun Run;
	void* ReadPipe = nullptr;
	void* WritePipe = nullptr;
	EXPECT_TRUE(FPlatformProcess::CreatePipe(ReadPipe, WritePipe));
	FProcHandle Handle = FPlatformProcess::CreateProc(Program, Parms, false, true, true, nullptr, 0, WorkingDirectory, WritePipe);
	Run.bStarted = Handle.IsValid();
	if (Run.bStarted)
	{
		const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
		while (FPlatformProcess::IsProcRunning(Handle) && std::chrono::steady_clock::now() < Deadline)
		{
			Run.Output += FPlatformProcess::ReadPipe(ReadPipe);
			FPlatformProcess::Sleep(0.002f);
		}
		Run.Output += FPlatformProcess::ReadPipe(ReadPipe);
		FPlatformProcess::GetProcReturnCode(Handle, &Run.ReturnCode);
		FPlatformProcess::CloseProc(Handle);
	}
	FPlatformProcess::ClosePipe(ReadPipe, WritePipe);
	return Run;
}

// Reads one line the still-running helper prints.
std::string ReadLine(void* ReadPipe)
{
	FString Text;
	for (int I = 0; I < 1000 && !Text.Contains(TEXT("\n")); ++I)
	{
		Text += FPlatformProcess::ReadPipe(ReadPipe);
		FPlatformProcess::Sleep(0.005f);
	}
	return Text.ToUTF8();
}

bool WaitUntilGone(uint32 Pid, double Seconds)
{
	const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
	while (FPlatformProcess::IsApplicationRunning(Pid))
	{
		if (std::chrono::steady_clock::now() > Deadline)
		{
			return false;
		}
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return true;
}

std::vector<uint32> ParsePids(const std::string& Text)
{
	std::vector<uint32> Pids;
	const char* P = Text.c_str();
	while (*P)
	{
		char* End = nullptr;
		const unsigned long Value = std::strtoul(P, &End, 10);
		if (End == P)
		{
			++P;
			continue;
		}
		Pids.push_back(static_cast<uint32>(Value));
		P = End;
	}
	return Pids;
}
}

TEST(PlatformProcess, ParametersReachTheChildAsSeparateArgumentsWithoutAShell)
{
	struct FCase
	{
		const TCHAR* Parms;
		const char* Expected; // each argument in brackets, one per line
	};
	const FCase Cases[] = {
		{TEXT("args a  b\tc"), "[a]\n[b]\n[c]\n"},
		{TEXT("args \"with space\" x"), "[with space]\n[x]\n"},
		{TEXT("args -RoomOwnerExe=\"/opt/my dir/Marrowvale\" -log"), "[-RoomOwnerExe=/opt/my dir/Marrowvale]\n[-log]\n"},
		{TEXT("args C:\\dir\\file a\\\\b"), "[C:\\dir\\file]\n[a\\\\b]\n"},
		{TEXT("args \"a\\\"b\""), "[a\"b]\n"},
		{TEXT("args a\\\\\"b c\""), "[a\\b c]\n"},
		{TEXT("args a\\\\\\\"b"), "[a\\\"b]\n"},
		{TEXT("args \"a\"\"b\" c"), "[a\"b]\n[c]\n"},
		{TEXT("args \"\" x"), "[]\n[x]\n"},
		{TEXT("args $HOME;echo|cat 'two words' `id`"), "[$HOME;echo|cat]\n['two]\n[words']\n[`id`]\n"},
		{TEXT("args Zo\u00eb \u5b57"), "[Zo\xc3\xab]\n[\xe5\xad\x97]\n"},
	};
	for (const FCase& Case : Cases)
	{
		const FChildRun Run = RunChild(Case.Parms);
		ASSERT_TRUE(Run.bStarted);
		EXPECT_EQ(Run.ReturnCode, 0);
		EXPECT_EQ(Run.Output.ToUTF8(), Case.Expected) << FString(Case.Parms).ToUTF8();
	}
}

TEST(PlatformProcess, PipeTextKeepsACharacterSplitAcrossReads)
{
	const FChildRun Run = RunChild(TEXT("split"));
	EXPECT_EQ(Run.Output.ToUTF8(), "\xc3\xa9!\n");
}

TEST(PlatformProcess, ExitCodeIsReapedOnceAndReadByEveryHandle)
{
	uint32 Pid = 0;
	FProcHandle Handle = FPlatformProcess::CreateProc(ChildPath(), TEXT("exit 7"), false, true, true, &Pid, 0, nullptr, nullptr);
	ASSERT_TRUE(Handle.IsValid());
	ASSERT_NE(Pid, 0u);
	FProcHandle Second = FPlatformProcess::OpenProcess(Pid);
	ASSERT_TRUE(Second.IsValid());

	int32 Code = 123;
	while (FPlatformProcess::IsProcRunning(Second))
	{
		FPlatformProcess::Sleep(0.001f);
	}
	// The liveness check reaped it; the code is not lost for the other handle nor for a second read.
	EXPECT_FALSE(FPlatformProcess::IsProcRunning(Handle));
	EXPECT_TRUE(FPlatformProcess::GetProcReturnCode(Handle, &Code));
	EXPECT_EQ(Code, 7);
	EXPECT_TRUE(FPlatformProcess::GetProcReturnCode(Handle, &Code));
	EXPECT_EQ(Code, 7);
	EXPECT_TRUE(FPlatformProcess::GetProcReturnCode(Second, &Code));
	EXPECT_EQ(Code, 7);
	int Status = 0;
	EXPECT_EQ(waitpid(static_cast<pid_t>(Pid), &Status, WNOHANG), -1);
	EXPECT_EQ(errno, ECHILD);
	FPlatformProcess::CloseProc(Handle);
	FPlatformProcess::CloseProc(Second);
	EXPECT_FALSE(Handle.IsValid());
	EXPECT_FALSE(FPlatformProcess::GetProcReturnCode(Handle, &Code));
	EXPECT_EQ(Code, -1);
}

TEST(PlatformProcess, RunningAndKilledProcessesReportTheirState)
{
	uint32 Pid = 0;
	FProcHandle Handle = FPlatformProcess::CreateProc(ChildPath(), TEXT("sleep"), false, true, true, &Pid, 0, nullptr, nullptr);
	ASSERT_TRUE(Handle.IsValid());
	int32 Code = 0;
	EXPECT_TRUE(FPlatformProcess::IsProcRunning(Handle));
	EXPECT_TRUE(FPlatformProcess::IsApplicationRunning(Pid));
	EXPECT_FALSE(FPlatformProcess::GetProcReturnCode(Handle, &Code));
	EXPECT_EQ(Code, -1);
	const FString Name = FPlatformProcess::GetApplicationName(Pid);
	EXPECT_TRUE(Name.EndsWith(TEXT("/ProcessTestChild"))) << Name.ToUTF8();

	FPlatformProcess::TerminateProc(Handle);
	FPlatformProcess::WaitForProc(Handle);
	EXPECT_FALSE(FPlatformProcess::IsProcRunning(Handle));
	EXPECT_TRUE(FPlatformProcess::GetProcReturnCode(Handle, &Code));
	EXPECT_EQ(Code, 128 + SIGKILL);
	EXPECT_FALSE(FPlatformProcess::IsApplicationRunning(Pid));
	EXPECT_FALSE(FPlatformProcess::OpenProcess(Pid).IsValid());
	// A second terminate of a reaped child must not reach whatever now has its id.
	FPlatformProcess::TerminateProc(Handle, true);
	FPlatformProcess::CloseProc(Handle);
}

TEST(PlatformProcess, FailedStartsGiveAnInvalidHandle)
{
	uint32 Pid = 99;
	EXPECT_FALSE(FPlatformProcess::CreateProc(TEXT("/nonexistent/program"), TEXT(""), false, true, true, &Pid, 0, nullptr, nullptr).IsValid());
	EXPECT_EQ(Pid, 0u);
	EXPECT_FALSE(FPlatformProcess::CreateProc(TEXT("no-such-program-on-path"), TEXT(""), false, true, true, &Pid, 0, nullptr, nullptr).IsValid());
	EXPECT_FALSE(FPlatformProcess::CreateProc(ChildPath(), TEXT("exit 0"), false, true, true, &Pid, 0, TEXT("/nonexistent/dir"), nullptr).IsValid());
	EXPECT_EQ(Pid, 0u);
	EXPECT_FALSE(FPlatformProcess::CreateProc(TEXT("/etc/hostname"), TEXT(""), false, true, true, &Pid, 0, nullptr, nullptr).IsValid());
}

TEST(PlatformProcess, WorkingDirectoryAndPathLookup)
{
	char Template[] = "/tmp/mvproc-XXXXXX";
	ASSERT_NE(mkdtemp(Template), nullptr);
	const FChildRun Run = RunChild(TEXT("cwd"), *FString(Template));
	EXPECT_EQ(Run.Output.ToUTF8(), std::string(Template) + "\n");
	rmdir(Template);

	// A bare name is found on PATH, as the platform's own loader would.
	FProcHandle Handle = FPlatformProcess::CreateProc(TEXT("true"), TEXT(""), false, true, true, nullptr, 0, nullptr, nullptr);
	ASSERT_TRUE(Handle.IsValid());
	FPlatformProcess::WaitForProc(Handle);
	int32 Code = -1;
	EXPECT_TRUE(FPlatformProcess::GetProcReturnCode(Handle, &Code));
	EXPECT_EQ(Code, 0);
}

TEST(PlatformProcess, ClosedHandlesDoNotLeaveZombies)
{
	uint32 Pid = 0;
	FProcHandle Handle = FPlatformProcess::CreateProc(ChildPath(), TEXT("exit 0"), false, true, true, &Pid, 0, nullptr, nullptr);
	ASSERT_TRUE(Handle.IsValid());
	FPlatformProcess::CloseProc(Handle);
	ASSERT_TRUE(WaitUntilGone(Pid, 5.0)); // exited, maybe a zombie still
	// The next call into the process layer reaps it.
	FPlatformProcess::CloseProc(Handle);
	int Status = 0;
	EXPECT_EQ(waitpid(static_cast<pid_t>(Pid), &Status, WNOHANG), -1);
	EXPECT_EQ(access(("/proc/" + std::to_string(Pid)).c_str(), F_OK), -1);
}

TEST(PlatformProcess, TreeKillTakesTheGrandchild)
{
	// The grandchild either shares its parent's group or was started into one of its own.
	for (const TCHAR* Parms : {TEXT("tree same"), TEXT("tree own")})
	{
		for (bool bKillTree : {false, true})
		{
			void* ReadPipe = nullptr;
			void* WritePipe = nullptr;
			ASSERT_TRUE(FPlatformProcess::CreatePipe(ReadPipe, WritePipe));
			uint32 Pid = 0;
			FProcHandle Handle = FPlatformProcess::CreateProc(ChildPath(), Parms, false, true, true, &Pid, 0, nullptr, WritePipe);
			ASSERT_TRUE(Handle.IsValid());
			const std::vector<uint32> Grandchild = ParsePids(ReadLine(ReadPipe));
			ASSERT_EQ(Grandchild.size(), 1u);
			ASSERT_TRUE(FPlatformProcess::IsApplicationRunning(Grandchild[0]));

			FPlatformProcess::TerminateProc(Handle, bKillTree);
			FPlatformProcess::WaitForProc(Handle);
			if (bKillTree)
			{
				EXPECT_TRUE(WaitUntilGone(Grandchild[0], 1.0)) << FString(Parms).ToUTF8();
			}
			else
			{
				std::this_thread::sleep_for(std::chrono::milliseconds(50));
				EXPECT_TRUE(FPlatformProcess::IsApplicationRunning(Grandchild[0])) << FString(Parms).ToUTF8();
				kill(static_cast<pid_t>(Grandchild[0]), SIGKILL);
			}
			FPlatformProcess::CloseProc(Handle);
			FPlatformProcess::ClosePipe(ReadPipe, WritePipe);
		}
	}
}

TEST(ProcessJob, KillingTheParentTakesItsJobButNotADetachedChild)
{
	void* ReadPipe = nullptr;
	void* WritePipe = nullptr;
	ASSERT_TRUE(FPlatformProcess::CreatePipe(ReadPipe, WritePipe));
	uint32 ParentPid = 0;
	FProcHandle Parent = FPlatformProcess::CreateProc(ChildPath(), TEXT("job"), false, true, true, &ParentPid, 0, nullptr, WritePipe);
	ASSERT_TRUE(Parent.IsValid());
	FString Text;
	for (int I = 0; I < 1000 && !Text.Contains(TEXT("free")); ++I)
	{
		Text += FPlatformProcess::ReadPipe(ReadPipe);
		FPlatformProcess::Sleep(0.005f);
	}
	const std::string Lines = Text.ToUTF8();
	const SIZE_T FreeAt = Lines.find("free");
	ASSERT_EQ(Lines.rfind("job ", 0), 0u) << Lines;
	ASSERT_NE(FreeAt, std::string::npos) << Lines;
	const std::vector<uint32> InJob = ParsePids(Lines.substr(0, FreeAt));
	const std::vector<uint32> Free = ParsePids(Lines.substr(FreeAt));
	ASSERT_EQ(InJob.size(), 4u) << Lines; // two sleepers, a child and its grandchild
	ASSERT_EQ(Free.size(), 1u) << Lines;
	for (uint32 Pid : InJob)
	{
		ASSERT_TRUE(FPlatformProcess::IsApplicationRunning(Pid)) << Pid;
	}

	kill(static_cast<pid_t>(ParentPid), SIGKILL);
	FPlatformProcess::WaitForProc(Parent);
	const auto Killed = std::chrono::steady_clock::now();
	for (uint32 Pid : InJob)
	{
		const double Left = 1.0 - std::chrono::duration<double>(std::chrono::steady_clock::now() - Killed).count();
		EXPECT_TRUE(WaitUntilGone(Pid, Left > 0 ? Left : 0)) << Pid;
	}
	std::this_thread::sleep_for(std::chrono::milliseconds(100));
	EXPECT_TRUE(FPlatformProcess::IsApplicationRunning(Free[0]));
	kill(static_cast<pid_t>(Free[0]), SIGKILL);
	FPlatformProcess::CloseProc(Parent);
	FPlatformProcess::ClosePipe(ReadPipe, WritePipe);
}

TEST(ProcessJob, ClosingTheJobEndsItsProcessesAndOnlyThose)
{
	FProcessJob Job;
	EXPECT_FALSE(Job.IsValid());
	FProcHandle Early = FPlatformProcess::CreateProc(ChildPath(), TEXT("sleep"), false, true, true, nullptr, 0, nullptr, nullptr);
	EXPECT_FALSE(Job.AssignProcess(Early)); // no job yet
	ASSERT_TRUE(Job.Create());
	EXPECT_TRUE(Job.IsValid());

	FProcHandle InJob = FPlatformProcess::CreateProc(ChildPath(), TEXT("sleep"), false, true, true, nullptr, 0, nullptr, nullptr);
	FProcHandle Outside = FPlatformProcess::CreateProc(ChildPath(), TEXT("sleep"), true, true, true, nullptr, 0, nullptr, nullptr);
	FProcHandle Ended = FPlatformProcess::CreateProc(ChildPath(), TEXT("exit 0"), false, true, true, nullptr, 0, nullptr, nullptr);
	EXPECT_TRUE(Job.AssignProcess(InJob));
	FPlatformProcess::WaitForProc(Ended);
	EXPECT_FALSE(Job.AssignProcess(Ended));
	EXPECT_FALSE(Job.AssignProcess(FProcHandle()));

	Job.Close();
	EXPECT_FALSE(Job.IsValid());
	FPlatformProcess::WaitForProc(InJob);
	int32 Code = 0;
	EXPECT_TRUE(FPlatformProcess::GetProcReturnCode(InJob, &Code));
	EXPECT_EQ(Code, 128 + SIGKILL);
	EXPECT_TRUE(FPlatformProcess::IsProcRunning(Outside));
	EXPECT_TRUE(FPlatformProcess::IsProcRunning(Early));
	for (FProcHandle* Handle : {&Early, &InJob, &Outside, &Ended})
	{
		FPlatformProcess::TerminateProc(*Handle, true);
		FPlatformProcess::WaitForProc(*Handle);
		FPlatformProcess::CloseProc(*Handle);
	}
}

TEST(PlatformProcess, ExecutableNamesAreTheNamesProcessesWereStartedBy)
{
	// The dedicated server is the game under a second name, a symbolic link; both it and those
	// who look at it must see that name, not the file the link leads to.
	char Template[] = "/tmp/mvproc-XXXXXX";
	ASSERT_NE(mkdtemp(Template), nullptr);
	const std::string Link = std::string(Template) + "/RenamedServer";
	ASSERT_EQ(symlink(FString(ChildPath()).ToUTF8().c_str(), Link.c_str()), 0);
	const FString LinkPath = FString(Link.c_str());

	EXPECT_EQ(RunChild(TEXT("exe"), nullptr, *LinkPath).Output.ToUTF8(), Link + "\n");
	uint32 Pid = 0;
	FProcHandle Handle = FPlatformProcess::CreateProc(*LinkPath, TEXT("sleep"), false, true, true, &Pid, 0, nullptr, nullptr);
	ASSERT_TRUE(Handle.IsValid());
	EXPECT_EQ(FPlatformProcess::GetApplicationName(Pid), LinkPath);
	FPlatformProcess::TerminateProc(Handle);
	FPlatformProcess::WaitForProc(Handle);
	FPlatformProcess::CloseProc(Handle);

	// Started by its own name.
	EXPECT_EQ(RunChild(TEXT("exe")).Output, FString(ChildPath()) + TEXT("\n"));
	EXPECT_FALSE(RunChild(TEXT("exe"), *FString(Template), TEXT("./RenamedServer")).bStarted)
		<< "a relative program is found from the parent's directory, not the child's";
	unlink(Link.c_str());
	rmdir(Template);
}

TEST(PlatformProcess, OwnProcessFacts)
{
	EXPECT_EQ(FPlatformProcess::GetCurrentProcessId(), static_cast<uint32>(getpid()));
	const FString Path = FPlatformProcess::ExecutablePath();
	EXPECT_TRUE(Path.StartsWith(TEXT("/")));
	EXPECT_TRUE(Path.EndsWith(TEXT("/CoreTests"))) << Path.ToUTF8();
	EXPECT_EQ(FString(FPlatformProcess::ExecutableName()), FString(TEXT("CoreTests")));
	EXPECT_EQ(FPlatformProcess::GetApplicationName(FPlatformProcess::GetCurrentProcessId()), Path);
	EXPECT_TRUE(FPlatformProcess::GetApplicationName(0).IsEmpty());
}
