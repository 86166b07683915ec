#include "HAL/PlatformProcess.h"
#include "HAL/ProcessJob.h"
#include "HAL/ProcessCommandLine.h"
#include "HAL/ProcState.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <climits>
#include <cstdlib>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

extern char** environ;

namespace UE::Core::Private
{

TArray<FString> SplitProcessParameters(const TCHAR* Parms)
{
	TArray<FString> Args;
	if (!Parms)
	{
		return Args;
	}
	const std::u16string_view S(Parms);
	const SIZE_T N = S.size();
	SIZE_T I = 0;
	while (true)
	{
		while (I < N && (S[I] == u' ' || S[I] == u'\t'))
		{
			++I;
		}
		if (I >= N)
		{
			break;
		}
		FString Arg;
		bool bInQuotes = false;
		while (I < N)
		{
			const TCHAR C = S[I];
			if (!bInQuotes && (C == u' ' || C == u'\t'))
			{
				break;
			}
			if (C == u'\\')
			{
				SIZE_T J = I;
				while (J < N && S[J] == u'\\')
				{
					++J;
				}
				const SIZE_T Count = J - I;
				if (J < N && S[J] == u'"')
				{
					for (SIZE_T K = 0; K < Count / 2; ++K)
					{
						Arg.AppendChar(u'\\');
					}
					if (Count % 2 == 1)
					{
						Arg.AppendChar(u'"');
						I = J + 1;
					}
					else
					{
						I = J; // the quote groups; handled below
					}
				}
				else
				{
					for (SIZE_T K = 0; K < Count; ++K)
					{
						Arg.AppendChar(u'\\');
					}
					I = J;
				}
				continue;
			}
			if (C == u'"')
			{
				if (bInQuotes && I + 1 < N && S[I + 1] == u'"')
				{
					Arg.AppendChar(u'"');
					I += 2;
				}
				else
				{
					bInQuotes = !bInQuotes;
					++I;
				}
				continue;
			}
			Arg.AppendChar(C);
			++I;
		}
		Args.Add(std::move(Arg));
	}
	return Args;
}
}

using UE::Core::Private::FProcState;

namespace
{
// Children we started and have not reaped yet, by pid. A child whose handles are all closed
// stays here until it ends, so it is reaped instead of lingering as a zombie.
std::mutex GChildrenMutex;
std::unordered_map<pid_t, std::shared_ptr<FProcState>> GChildren;

int32 DecodeStatus(int Status)
{
	if (WIFEXITED(Status))
	{
		return WEXITSTATUS(Status);
	}
	if (WIFSIGNALED(Status))
	{
		return 128 + WTERMSIG(Status);
	}
	return -1;
}

void ForgetChild(pid_t Pid)
{
	{
		std::lock_guard<std::mutex> Lock(GChildrenMutex);
		GChildren.erase(Pid);
	}
	FProcessJob::NotifyProcessReaped(static_cast<uint32>(Pid));
}

// Reaps the child when it has ended. True when it has ended (now or earlier).
bool TryReap(FProcState& State)
{
	pid_t Reaped = 0;
	{
		std::lock_guard<std::mutex> Lock(State.Mutex);
		if (State.bReaped)
		{
			return true;
		}
		int Status = 0;
		pid_t R;
		do
		{
			R = waitpid(State.Pid, &Status, WNOHANG);
		} while (R < 0 && errno == EINTR);
		if (R == 0)
		{
			return false;
		}
		State.bReaped = true;
		// ECHILD: something else in the process waited for it; it has ended but its code is lost.
		State.ReturnCode = R == State.Pid ? DecodeStatus(Status) : -1;
		Reaped = State.Pid;
	}
	ForgetChild(Reaped);
	return true;
}

void SweepClosedChildren()
{
	std::vector<std::shared_ptr<FProcState>> Orphans;
	{
		std::lock_guard<std::mutex> Lock(GChildrenMutex);
		for (auto& [Pid, State] : GChildren)
		{
			if (State.use_count() == 1)
			{
				Orphans.push_back(State);
			}
		}
	}
	for (auto& State : Orphans)
	{
		TryReap(*State);
	}
}

struct FProcStat
{
	char State = 0;
	pid_t ParentPid = 0;
	pid_t GroupId = 0;
	uint64 StartTime = 0;
};

bool ReadProcStat(pid_t Pid, FProcStat& Out)
{
	char Path[64];
	std::snprintf(Path, sizeof(Path), "/proc/%d/stat", static_cast<int>(Pid));
	FILE* File = std::fopen(Path, "re");
	if (!File)
	{
		return false;
	}
	char Buffer[1024];
	const size_t Len = std::fread(Buffer, 1, sizeof(Buffer) - 1, File);
	std::fclose(File);
	Buffer[Len] = 0;
	// The command name may hold blanks and parentheses; the fields start after the last ')'.
	const char* P = std::strrchr(Buffer, ')');
	if (!P)
	{
		return false;
	}
	P += 1;
	std::vector<std::string> Fields;
	while (*P)
	{
		while (*P == ' ')
		{
			++P;
		}
		const char* Start = P;
		while (*P && *P != ' ')
		{
			++P;
		}
		if (P > Start)
		{
			Fields.emplace_back(Start, P - Start);
		}
	}
	// Fields from the state on: 0 state, 1 ppid, 2 pgrp, ..., 19 start time.
	if (Fields.size() < 20)
	{
		return false;
	}
	Out.State = Fields[0][0];
	Out.ParentPid = static_cast<pid_t>(std::strtol(Fields[1].c_str(), nullptr, 10));
	Out.GroupId = static_cast<pid_t>(std::strtol(Fields[2].c_str(), nullptr, 10));
	Out.StartTime = std::strtoull(Fields[19].c_str(), nullptr, 10);
	return true;
}

bool IsLiveStat(const FProcStat& Stat)
{
	return Stat.State != 'Z' && Stat.State != 'X' && Stat.State != 'x';
}

bool IsStrangerRunning(const FProcState& State)
{
	FProcStat Stat;
	return ReadProcStat(State.Pid, Stat) && IsLiveStat(Stat) && (State.StartTime == 0 || Stat.StartTime == State.StartTime);
}

std::string ToUtf8(const TCHAR* S)
{
	return S ? FString(S).ToUTF8() : std::string();
}

std::string ResolveExecutable(const std::string& Exe)
{
	if (Exe.empty())
	{
		return {};
	}
	if (Exe.find('/') != std::string::npos)
	{
		// The child may change directory before it starts; a relative path means the parent's.
		if (Exe[0] == '/')
		{
			return Exe;
		}
		char Cwd[4096];
		if (!getcwd(Cwd, sizeof(Cwd)))
		{
			return {};
		}
		std::string Absolute(Cwd);
		Absolute.push_back('/');
		Absolute.append(Exe);
		return Absolute;
	}
	const char* PathEnv = std::getenv("PATH");
	std::string Path = PathEnv ? PathEnv : "/usr/local/bin:/usr/bin:/bin";
	SIZE_T Start = 0;
	while (Start <= Path.size())
	{
		SIZE_T End = Path.find(':', Start);
		if (End == std::string::npos)
		{
			End = Path.size();
		}
		std::string Dir = Path.substr(Start, End - Start);
		if (Dir.empty())
		{
			Dir.assign(1, '.');
		}
		std::string Candidate = Dir;
		Candidate.push_back('/');
		Candidate.append(Exe);
		struct stat St;
		if (stat(Candidate.c_str(), &St) == 0 && S_ISREG(St.st_mode) && access(Candidate.c_str(), X_OK) == 0)
		{
			return ResolveExecutable(Candidate);
		}
		Start = End + 1;
	}
	return {};
}

struct FPipe
{
	int Fd = -1;
	// The start of a character whose remaining bytes have not arrived yet.
	std::string Partial;
};

// How many bytes at the end of Bytes begin a UTF-8 sequence that is not complete yet.
SIZE_T IncompleteUtf8Tail(const std::string& Bytes)
{
	const SIZE_T Size = Bytes.size();
	for (SIZE_T Back = 1; Back <= 3 && Back <= Size; ++Back)
	{
		const unsigned char C = static_cast<unsigned char>(Bytes[Size - Back]);
		if ((C & 0xC0) == 0x80)
		{
			continue; // a continuation byte: look further back for the lead
		}
		const SIZE_T Needed = (C & 0xE0) == 0xC0 ? 2 : (C & 0xF0) == 0xE0 ? 3 : (C & 0xF8) == 0xF0 ? 4 : 1;
		return Needed > Back ? Back : 0;
	}
	return 0;
}

int PipeFd(void* Pipe)
{
	return Pipe ? static_cast<FPipe*>(Pipe)->Fd : -1;
}

int NiceForPriority(int32 PriorityModifier)
{
	if (PriorityModifier <= -2) return 10;
	if (PriorityModifier == -1) return 5;
	if (PriorityModifier == 0) return 0;
	if (PriorityModifier == 1) return -5;
	return -10;
}

void CloseFdsFrom(int First, int Keep, int MaxFd)
{
	// Only async-signal-safe calls here: this runs between fork and exec.
	if (Keep >= First)
	{
		if (Keep > First && close_range(First, Keep - 1, 0) != 0)
		{
			for (int Fd = First; Fd < Keep; ++Fd) close(Fd);
		}
		if (close_range(Keep + 1, ~0U, 0) != 0)
		{
			for (int Fd = Keep + 1; Fd < MaxFd; ++Fd) close(Fd);
		}
	}
	else if (close_range(First, ~0U, 0) != 0)
	{
		for (int Fd = First; Fd < MaxFd; ++Fd) close(Fd);
	}
}

[[noreturn]] void ChildFailed(int ErrorFd)
{
	const int Error = errno;
	ssize_t Ignored = write(ErrorFd, &Error, sizeof(Error));
	(void)Ignored;
	_exit(127);
}

[[noreturn]] void RunChild(const char* ExePath, char* const* Argv, const char* WorkDir, bool bDetached, int Nice,
	int InFd, int OutFd, int ErrorFd, int MaxFd)
{
	sigset_t Empty;
	sigemptyset(&Empty);
	sigprocmask(SIG_SETMASK, &Empty, nullptr);
	struct sigaction Default;
	std::memset(&Default, 0, sizeof(Default));
	Default.sa_handler = SIG_DFL;
	for (int Sig = 1; Sig < NSIG; ++Sig)
	{
		if (Sig != SIGKILL && Sig != SIGSTOP)
		{
			sigaction(Sig, &Default, nullptr);
		}
	}

	if (bDetached)
	{
		setsid();
	}
	else
	{
		setpgid(0, 0);
	}
	if (Nice != 0)
	{
		setpriority(PRIO_PROCESS, 0, Nice);
	}

	// Lift the sources above the standard descriptors first so no dup2 overwrites one still needed.
	const int NullFd = open("/dev/null", O_RDWR | O_CLOEXEC);
	const int In = fcntl(InFd >= 0 ? InFd : NullFd, F_DUPFD_CLOEXEC, 3);
	const int Out = fcntl(OutFd >= 0 ? OutFd : NullFd, F_DUPFD_CLOEXEC, 3);
	if (In < 0 || Out < 0 || dup2(In, 0) < 0 || dup2(Out, 1) < 0 || dup2(Out, 2) < 0)
	{
		ChildFailed(ErrorFd);
	}
	// Nothing else of the parent's leaks into the child: an inherited listening socket would keep
	// a port bound long after the parent closed it.
	CloseFdsFrom(3, ErrorFd, MaxFd);

	if (WorkDir && WorkDir[0] && chdir(WorkDir) != 0)
	{
		ChildFailed(ErrorFd);
	}
	execve(ExePath, Argv, environ);
	ChildFailed(ErrorFd);
}

std::string ReadLinkUtf8(const std::string& Path)
{
	char Buffer[4096];
	const ssize_t Len = readlink(Path.c_str(), Buffer, sizeof(Buffer) - 1);
	if (Len <= 0)
	{
		return {};
	}
	std::string Target(Buffer, static_cast<SIZE_T>(Len));
	static const std::string Deleted = " (deleted)";
	if (Target.size() > Deleted.size() && Target.compare(Target.size() - Deleted.size(), Deleted.size(), Deleted) == 0)
	{
		Target.resize(Target.size() - Deleted.size());
	}
	return Target;
}

// Drops "." segments, empty segments and resolves ".." against what precedes it.
std::string NormalisePath(const std::string& Path)
{
	std::vector<std::string> Parts;
	SIZE_T Start = 0;
	while (Start <= Path.size())
	{
		SIZE_T End = Path.find('/', Start);
		if (End == std::string::npos)
		{
			End = Path.size();
		}
		const std::string Part = Path.substr(Start, End - Start);
		if (Part == "..")
		{
			if (!Parts.empty()) Parts.pop_back();
		}
		else if (!Part.empty() && Part != ".")
		{
			Parts.push_back(Part);
		}
		Start = End + 1;
	}
	std::string Result;
	for (const std::string& Part : Parts)
	{
		Result.push_back('/');
		Result.append(Part);
	}
	return Result.empty() ? std::string(1, '/') : Result;
}

// The executable of a process under the name it was started by. The kernel's link resolves
// symbolic links, but a program started through one (the dedicated server is the game under
// another name) must report that name, as it would where the callers were written. The name
// the process was started by is trusted only when it leads to the same file.
std::string ExecutableOf(const std::string& ProcDir, const std::string& StartedAs)
{
	const std::string Target = ReadLinkUtf8(ProcDir + "/exe");
	if (Target.empty() || StartedAs.find('/') == std::string::npos)
	{
		return Target;
	}
	std::string Absolute = StartedAs;
	if (Absolute[0] != '/')
	{
		const std::string Cwd = ReadLinkUtf8(ProcDir + "/cwd");
		if (Cwd.empty())
		{
			return Target;
		}
		Absolute = Cwd + "/" + StartedAs;
	}
	Absolute = NormalisePath(Absolute);
	char Resolved[PATH_MAX];
	if (realpath(Absolute.c_str(), Resolved) && Target == Resolved)
	{
		return Absolute;
	}
	return Target;
}

std::u16string ToUtf16(const std::string& Utf8)
{
	const FString Text = FString::FromUTF8(Utf8);
	return std::u16string(*Text, Text.Len());
}
}

namespace
{
// The path is worked out at load, while the working directory is still the one the program
// started in (a relative start name is resolved against it).
[[maybe_unused]] const TCHAR* const GExecutablePathAtLoad = FPlatformProcess::ExecutablePath();
}

void FPlatformProcess::Sleep(float Seconds)
{
	SleepNoStats(Seconds);
}

void FPlatformProcess::SleepNoStats(float Seconds)
{
	if (!(Seconds > 0.0f))
	{
		YieldThread();
		return;
	}
	const double Total = Seconds;
	timespec Request;
	Request.tv_sec = static_cast<time_t>(Total);
	Request.tv_nsec = static_cast<long>((Total - static_cast<double>(Request.tv_sec)) * 1e9);
	timespec Remaining;
	while (nanosleep(&Request, &Remaining) != 0 && errno == EINTR)
	{
		Request = Remaining;
	}
}

void FPlatformProcess::YieldThread()
{
	sched_yield();
}

FProcHandle FPlatformProcess::CreateProc(const TCHAR* URL, const TCHAR* Parms, bool bLaunchDetached, bool bLaunchHidden,
	bool bLaunchReallyHidden, uint32* OutProcessID, int32 PriorityModifier, const TCHAR* OptionalWorkingDirectory,
	void* PipeWriteChild, void* PipeReadChild)
{
	(void)bLaunchHidden;
	(void)bLaunchReallyHidden;
	if (OutProcessID)
	{
		*OutProcessID = 0;
	}
	SweepClosedChildren();

	const std::string Exe = ToUtf8(URL);
	const std::string ExePath = ResolveExecutable(Exe);
	if (ExePath.empty())
	{
		return FProcHandle();
	}

	// Everything the child needs is built before fork: after it only async-signal-safe calls run.
	std::vector<std::string> ArgStore;
	ArgStore.push_back(ExePath);
	for (const FString& Arg : UE::Core::Private::SplitProcessParameters(Parms))
	{
		ArgStore.push_back(Arg.ToUTF8());
	}
	std::vector<char*> Argv;
	for (std::string& Arg : ArgStore)
	{
		Argv.push_back(Arg.data());
	}
	Argv.push_back(nullptr);
	const std::string WorkDir = ToUtf8(OptionalWorkingDirectory);
	const int Nice = NiceForPriority(PriorityModifier);
	const int MaxFd = static_cast<int>(sysconf(_SC_OPEN_MAX) > 0 ? sysconf(_SC_OPEN_MAX) : 1024);

	int ErrorPipe[2];
	if (pipe2(ErrorPipe, O_CLOEXEC) != 0)
	{
		return FProcHandle();
	}
	const pid_t Pid = fork();
	if (Pid < 0)
	{
		close(ErrorPipe[0]);
		close(ErrorPipe[1]);
		return FProcHandle();
	}
	if (Pid == 0)
	{
		close(ErrorPipe[0]);
		RunChild(ExePath.c_str(), Argv.data(), WorkDir.empty() ? nullptr : WorkDir.c_str(), bLaunchDetached, Nice,
			PipeFd(PipeReadChild), PipeFd(PipeWriteChild), ErrorPipe[1], MaxFd);
	}
	close(ErrorPipe[1]);

	// The error pipe closes at a successful exec; by then the child's process group exists, so a
	// tree kill right after this call cannot miss it.
	int ChildError = 0;
	ssize_t Got;
	do
	{
		Got = read(ErrorPipe[0], &ChildError, sizeof(ChildError));
	} while (Got < 0 && errno == EINTR);
	close(ErrorPipe[0]);
	if (Got == static_cast<ssize_t>(sizeof(ChildError)))
	{
		int Status;
		while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR)
		{
		}
		return FProcHandle();
	}

	auto State = std::make_shared<FProcState>();
	State->Pid = Pid;
	State->bIsChild = true;
	{
		std::lock_guard<std::mutex> Lock(GChildrenMutex);
		GChildren[Pid] = State;
	}
	if (OutProcessID)
	{
		*OutProcessID = static_cast<uint32>(Pid);
	}
	return FProcHandle(std::move(State));
}

bool FPlatformProcess::IsProcRunning(FProcHandle& ProcessHandle)
{
	if (!ProcessHandle.State)
	{
		return false;
	}
	FProcState& State = *ProcessHandle.State;
	return State.bIsChild ? !TryReap(State) : IsStrangerRunning(State);
}

bool FPlatformProcess::IsApplicationRunning(uint32 ProcessId)
{
	FProcStat Stat;
	return ProcessId != 0 && ReadProcStat(static_cast<pid_t>(ProcessId), Stat) && IsLiveStat(Stat);
}

void FPlatformProcess::WaitForProc(FProcHandle& ProcessHandle)
{
	if (!ProcessHandle.State)
	{
		return;
	}
	FProcState& State = *ProcessHandle.State;
	if (!State.bIsChild)
	{
		while (IsStrangerRunning(State))
		{
			Sleep(0.01f);
		}
		return;
	}
	// Wait without reaping so concurrent waiters and IsProcRunning agree on one reap.
	while (!TryReap(State))
	{
		siginfo_t Info;
		if (waitid(P_PID, static_cast<id_t>(State.Pid), &Info, WEXITED | WNOWAIT) != 0 && errno != EINTR)
		{
			TryReap(State);
			return;
		}
	}
}

void FPlatformProcess::TerminateProc(FProcHandle& ProcessHandle, bool KillTree)
{
	if (!ProcessHandle.State)
	{
		return;
	}
	FProcState& State = *ProcessHandle.State;
	{
		// A reaped child's id may already be someone else's.
		std::lock_guard<std::mutex> Lock(State.Mutex);
		if (State.bReaped)
		{
			return;
		}
	}
	if (!State.bIsChild && !IsStrangerRunning(State))
	{
		return;
	}
	const pid_t Pid = State.Pid;
	const pid_t OwnGroup = getpgrp();
	if (KillTree)
	{
		// Collect the descendants before killing anything: once a parent dies its children are
		// re-parented and the links are gone.
		std::unordered_map<pid_t, std::vector<pid_t>> ChildrenOf;
		std::unordered_map<pid_t, pid_t> GroupOf;
		if (DIR* Dir = opendir("/proc"))
		{
			while (dirent* Entry = readdir(Dir))
			{
				char* End = nullptr;
				const long Value = std::strtol(Entry->d_name, &End, 10);
				if (Value <= 0 || (End && *End))
				{
					continue;
				}
				FProcStat Stat;
				if (ReadProcStat(static_cast<pid_t>(Value), Stat))
				{
					ChildrenOf[Stat.ParentPid].push_back(static_cast<pid_t>(Value));
					GroupOf[static_cast<pid_t>(Value)] = Stat.GroupId;
				}
			}
			closedir(Dir);
		}
		std::vector<pid_t> Tree{Pid};
		for (SIZE_T Index = 0; Index < Tree.size(); ++Index)
		{
			auto Found = ChildrenOf.find(Tree[Index]);
			if (Found != ChildrenOf.end())
			{
				Tree.insert(Tree.end(), Found->second.begin(), Found->second.end());
			}
		}
		const pid_t Self = getpid();
		for (pid_t Member : Tree)
		{
			if (Member == Self)
			{
				continue;
			}
			auto Group = GroupOf.find(Member);
			if (Group != GroupOf.end() && Group->second == Member && Member != OwnGroup)
			{
				kill(-Member, SIGKILL);
			}
			kill(Member, SIGKILL);
		}
		const pid_t TargetGroup = getpgid(Pid);
		if (TargetGroup == Pid && TargetGroup != OwnGroup)
		{
			kill(-Pid, SIGKILL);
		}
	}
	kill(Pid, SIGKILL);
}

bool FPlatformProcess::GetProcReturnCode(FProcHandle& ProcHandle, int32* ReturnCode)
{
	int32 Code = -1;
	bool bKnown = false;
	if (ProcHandle.State && ProcHandle.State->bIsChild && TryReap(*ProcHandle.State))
	{
		std::lock_guard<std::mutex> Lock(ProcHandle.State->Mutex);
		Code = ProcHandle.State->ReturnCode;
		bKnown = Code != -1;
	}
	if (ReturnCode)
	{
		*ReturnCode = Code;
	}
	return bKnown;
}

void FPlatformProcess::CloseProc(FProcHandle& ProcessHandle)
{
	if (ProcessHandle.State && ProcessHandle.State->bIsChild)
	{
		TryReap(*ProcessHandle.State);
	}
	ProcessHandle.Reset();
	SweepClosedChildren();
}

FProcHandle FPlatformProcess::OpenProcess(uint32 ProcessID)
{
	if (ProcessID == 0 || ProcessID > 0x7fffffffu)
	{
		return FProcHandle();
	}
	const pid_t Pid = static_cast<pid_t>(ProcessID);
	{
		std::lock_guard<std::mutex> Lock(GChildrenMutex);
		auto Found = GChildren.find(Pid);
		if (Found != GChildren.end())
		{
			return FProcHandle(Found->second);
		}
	}
	FProcStat Stat;
	if (!ReadProcStat(Pid, Stat) || !IsLiveStat(Stat))
	{
		return FProcHandle();
	}
	auto State = std::make_shared<FProcState>();
	State->Pid = Pid;
	State->StartTime = Stat.StartTime;
	return FProcHandle(std::move(State));
}

FString FPlatformProcess::GetApplicationName(uint32 ProcessId)
{
	if (ProcessId == 0)
	{
		return FString();
	}
	const std::string ProcDir = "/proc/" + std::to_string(ProcessId);
	std::string StartedAs;
	if (FILE* File = std::fopen((ProcDir + "/cmdline").c_str(), "re"))
	{
		char Buffer[4096];
		const size_t Len = std::fread(Buffer, 1, sizeof(Buffer) - 1, File);
		std::fclose(File);
		Buffer[Len] = 0;
		StartedAs = Buffer; // the first argument
	}
	return FString(ToUtf16(ExecutableOf(ProcDir, StartedAs)));
}

uint32 FPlatformProcess::GetCurrentProcessId()
{
	return static_cast<uint32>(getpid());
}

const TCHAR* FPlatformProcess::ExecutablePath()
{
	static const std::u16string Path = []
	{
		const char* StartedAs = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
		return ToUtf16(ExecutableOf("/proc/self", StartedAs ? StartedAs : ""));
	}();
	return Path.c_str();
}

const TCHAR* FPlatformProcess::ExecutableName(bool bRemoveExtension)
{
	static const std::u16string WithExtension = []
	{
		std::u16string Path = ExecutablePath();
		const SIZE_T Slash = Path.find_last_of(u'/');
		return Slash == std::u16string::npos ? Path : Path.substr(Slash + 1);
	}();
	static const std::u16string WithoutExtension = []
	{
		const SIZE_T Dot = WithExtension.find_last_of(u'.');
		return Dot == std::u16string::npos || Dot == 0 ? WithExtension : WithExtension.substr(0, Dot);
	}();
	return bRemoveExtension ? WithoutExtension.c_str() : WithExtension.c_str();
}

bool FPlatformProcess::CreatePipe(void*& ReadPipe, void*& WritePipe)
{
	ReadPipe = nullptr;
	WritePipe = nullptr;
	int Fds[2];
	if (pipe2(Fds, O_CLOEXEC) != 0)
	{
		return false;
	}
	fcntl(Fds[0], F_SETFL, fcntl(Fds[0], F_GETFL) | O_NONBLOCK);
	ReadPipe = new FPipe{Fds[0], {}};
	WritePipe = new FPipe{Fds[1], {}};
	return true;
}

FString FPlatformProcess::ReadPipe(void* ReadPipe)
{
	if (!ReadPipe)
	{
		return FString();
	}
	FPipe& Pipe = *static_cast<FPipe*>(ReadPipe);
	std::string Bytes = std::move(Pipe.Partial);
	Pipe.Partial.clear();
	char Buffer[4096];
	bool bEnded = false;
	while (true)
	{
		const ssize_t Got = read(Pipe.Fd, Buffer, sizeof(Buffer));
		if (Got > 0)
		{
			Bytes.append(Buffer, static_cast<SIZE_T>(Got));
			continue;
		}
		if (Got < 0 && errno == EINTR)
		{
			continue;
		}
		bEnded = Got == 0;
		break;
	}
	// Keep a character split across reads whole for the next call, unless no more is coming.
	const SIZE_T Tail = bEnded ? 0 : IncompleteUtf8Tail(Bytes);
	Pipe.Partial.assign(Bytes, Bytes.size() - Tail, Tail);
	Bytes.resize(Bytes.size() - Tail);
	return FString::FromUTF8(Bytes);
}

void FPlatformProcess::ClosePipe(void* ReadPipe, void* WritePipe)
{
	for (void* Pipe : {ReadPipe, WritePipe})
	{
		if (Pipe)
		{
			close(static_cast<FPipe*>(Pipe)->Fd);
			delete static_cast<FPipe*>(Pipe);
		}
	}
}
