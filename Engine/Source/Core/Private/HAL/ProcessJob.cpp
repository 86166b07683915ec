#include "HAL/ProcessJob.h"
#include "HAL/ProcState.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>


namespace
{
// Room for the assigned processes of one job; the watchdog cannot grow its table after fork.
constexpr SIZE_T MaxJobEntries = 4096;

enum EJobOp : int32
{
	JobAddGroup = 1,
	JobAddProcess = 2,
	JobRemove = 3,
};

struct FJobRecord
{
	int32 Op;
	int32 Id;
};

std::mutex GJobsMutex;
std::vector<FProcessJob*> GJobs;

volatile sig_atomic_t GWatchdogStop = 0;

void OnWatchdogTerm(int)
{
	GWatchdogStop = 1;
}

// The watchdog: reads records until the stream ends (its owner has closed the job or is gone) or
// it is told to terminate, then kills everything on its list. Runs in a forked copy of a process
// that may have threads, so it makes only async-signal-safe calls and uses the table that was
// allocated before the fork.
[[noreturn]] void RunWatchdog(int Socket, int32* Table, int MaxFd)
{
	sigset_t Empty;
	sigemptyset(&Empty);
	sigprocmask(SIG_SETMASK, &Empty, nullptr);
	struct sigaction Action;
	std::memset(&Action, 0, sizeof(Action));
	Action.sa_handler = SIG_IGN;
	sigaction(SIGINT, &Action, nullptr);
	sigaction(SIGHUP, &Action, nullptr);
	sigaction(SIGPIPE, &Action, nullptr);
	sigaction(SIGQUIT, &Action, nullptr);
	Action.sa_handler = OnWatchdogTerm; // no SA_RESTART: recv returns and the job ends
	sigaction(SIGTERM, &Action, nullptr);
	setpgid(0, 0);

	for (int Fd = 0; Fd < 3; ++Fd)
	{
		if (Fd != Socket) close(Fd);
	}
	if (close_range(3, Socket > 3 ? Socket - 1 : 2, 0) != 0 && Socket > 3)
	{
		for (int Fd = 3; Fd < Socket; ++Fd) close(Fd);
	}
	if (close_range(Socket + 1, ~0U, 0) != 0)
	{
		for (int Fd = Socket + 1; Fd < MaxFd; ++Fd) close(Fd);
	}

	SIZE_T Count = 0; // Table holds pairs: id, 1 for a group / 0 for a single process
	char Buffer[sizeof(FJobRecord) * 64];
	SIZE_T Have = 0;
	while (!GWatchdogStop)
	{
		const ssize_t Got = recv(Socket, Buffer + Have, sizeof(Buffer) - Have, 0);
		if (Got < 0 && errno == EINTR)
		{
			continue;
		}
		if (Got <= 0)
		{
			break;
		}
		Have += static_cast<SIZE_T>(Got);
		SIZE_T Offset = 0;
		while (Have - Offset >= sizeof(FJobRecord))
		{
			FJobRecord Record;
			std::memcpy(&Record, Buffer + Offset, sizeof(Record));
			Offset += sizeof(Record);
			if ((Record.Op == JobAddGroup || Record.Op == JobAddProcess) && Count < MaxJobEntries && Record.Id > 0)
			{
				Table[Count * 2] = Record.Id;
				Table[Count * 2 + 1] = Record.Op == JobAddGroup ? 1 : 0;
				++Count;
			}
			else if (Record.Op == JobRemove)
			{
				for (SIZE_T Index = 0; Index < Count; ++Index)
				{
					if (Table[Index * 2] == Record.Id)
					{
						--Count;
						Table[Index * 2] = Table[Count * 2];
						Table[Index * 2 + 1] = Table[Count * 2 + 1];
						break;
					}
				}
			}
		}
		std::memmove(Buffer, Buffer + Offset, Have - Offset);
		Have -= Offset;
	}
	for (SIZE_T Index = 0; Index < Count; ++Index)
	{
		const pid_t Id = Table[Index * 2];
		kill(Table[Index * 2 + 1] ? -Id : Id, SIGKILL);
	}
	_exit(0);
}
}

FProcessJob::~FProcessJob()
{
	Close();
}

bool FProcessJob::Create()
{
	{
		std::lock_guard<std::mutex> Lock(Mutex);
		if (ControlSocket >= 0)
		{
			return true;
		}
		int Pair[2];
		if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Pair) != 0)
		{
			return false;
		}
		std::vector<int32> Table(MaxJobEntries * 2);
		const int MaxFd = static_cast<int>(sysconf(_SC_OPEN_MAX) > 0 ? sysconf(_SC_OPEN_MAX) : 1024);
		const pid_t Pid = fork();
		if (Pid < 0)
		{
			close(Pair[0]);
			close(Pair[1]);
			return false;
		}
		if (Pid == 0)
		{
			close(Pair[0]);
			RunWatchdog(Pair[1], Table.data(), MaxFd);
		}
		close(Pair[1]);
		ControlSocket = Pair[0];
		WatchdogPid = Pid;
		Entries.clear();
	}
	std::lock_guard<std::mutex> Lock(GJobsMutex);
	GJobs.push_back(this);
	return true;
}

bool FProcessJob::IsValid() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return ControlSocket >= 0;
}

void FProcessJob::SendLocked(int32 Op, int32 Id)
{
	const FJobRecord Record{Op, Id};
	const char* Data = reinterpret_cast<const char*>(&Record);
	SIZE_T Sent = 0;
	while (ControlSocket >= 0 && Sent < sizeof(Record))
	{
		const ssize_t Got = send(ControlSocket, Data + Sent, sizeof(Record) - Sent, MSG_NOSIGNAL);
		if (Got < 0 && errno == EINTR)
		{
			continue;
		}
		if (Got <= 0)
		{
			break;
		}
		Sent += static_cast<SIZE_T>(Got);
	}
}

void FProcessJob::PruneEmptyGroupsLocked()
{
	for (SIZE_T Index = 0; Index < Entries.size();)
	{
		const FEntry& Entry = Entries[Index];
		if (kill(Entry.bGroup ? -Entry.Id : Entry.Id, 0) != 0 && errno == ESRCH)
		{
			SendLocked(JobRemove, Entry.Id);
			Entries[Index] = Entries.back();
			Entries.pop_back();
		}
		else
		{
			++Index;
		}
	}
}

bool FProcessJob::AssignProcess(const FProcHandle& Process)
{
	if (!Process.State)
	{
		return false;
	}
	const pid_t Pid = Process.State->Pid;
	std::lock_guard<std::mutex> Lock(Mutex);
	if (ControlSocket < 0 || Pid <= 0)
	{
		return false;
	}
	const pid_t Group = getpgid(Pid);
	if (Group < 0)
	{
		return false;
	}
	for (const FEntry& Entry : Entries)
	{
		if (Entry.Id == Pid)
		{
			return true;
		}
	}
	PruneEmptyGroupsLocked();
	if (Entries.size() >= MaxJobEntries)
	{
		return false;
	}
	// Only a process leading its own group brings the group along; anything else could sweep in
	// unrelated processes, this one included.
	const bool bGroup = Group == Pid && Group != getpgrp();
	SendLocked(bGroup ? JobAddGroup : JobAddProcess, Pid);
	Entries.push_back(FEntry{Pid, bGroup});
	return true;
}

void FProcessJob::Close()
{
	{
		std::lock_guard<std::mutex> Lock(GJobsMutex);
		GJobs.erase(std::remove(GJobs.begin(), GJobs.end(), this), GJobs.end());
	}
	std::lock_guard<std::mutex> Lock(Mutex);
	if (ControlSocket < 0)
	{
		return;
	}
	for (const FEntry& Entry : Entries)
	{
		kill(Entry.bGroup ? -Entry.Id : Entry.Id, SIGKILL);
	}
	Entries.clear();
	close(ControlSocket);
	ControlSocket = -1;
	int Status;
	while (waitpid(WatchdogPid, &Status, 0) < 0 && errno == EINTR)
	{
	}
	WatchdogPid = 0;
}

void FProcessJob::NotifyProcessReaped(uint32 ProcessId)
{
	const int32 Id = static_cast<int32>(ProcessId);
	std::lock_guard<std::mutex> JobsLock(GJobsMutex);
	for (FProcessJob* Job : GJobs)
	{
		std::lock_guard<std::mutex> Lock(Job->Mutex);
		for (SIZE_T Index = 0; Index < Job->Entries.size(); ++Index)
		{
			const FEntry& Entry = Job->Entries[Index];
			if (Entry.Id != Id)
			{
				continue;
			}
			// A group outlives its leader while others of it still run.
			if (!Entry.bGroup || (kill(-Id, 0) != 0 && errno == ESRCH))
			{
				Job->SendLocked(JobRemove, Id);
				Job->Entries[Index] = Job->Entries.back();
				Job->Entries.pop_back();
			}
			break;
		}
	}
}
